#include "widgets/enterfocus.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QToolButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace rv {

EnterMovesFocus::EnterMovesFocus(QWidget* window) : QObject(window), window_(window) {}

bool EnterMovesFocus::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return false;
    // A push button is pressed; a check box or radio button is passed like
    // any other control (Enter never ticks anything by the way).
    if (qobject_cast<QPushButton*>(w) || qobject_cast<QToolButton*>(w)) {
        static_cast<QAbstractButton*>(w)->click();
        return true;
    }
    // The focus moves on from the control itself: an editable combo box's
    // line edit hands its focus to the combo box.
    while (w->focusProxy())
        w = w->focusProxy();
    if (QWidget* next = nextFocusTarget(window_, w))
        next->setFocus(Qt::TabFocusReason);
    return true;
}

QWidget* nextFocusTarget(QWidget* window, QWidget* from)
{
    for (QWidget* next = from->nextInFocusChain(); next && next != from; next = next->nextInFocusChain()) {
        if (!(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled() || !next->isVisibleTo(window)
            || !window->isAncestorOf(next))
            continue;
        // A part of a control that passes its focus on (the line edit of an
        // editable combo box to the combo box itself): setting the focus there
        // would land on a control already passed, so it is no stop.
        if (next->focusProxy())
            continue;
        // A read-only field shows, it takes nothing typed.
        if (auto* e = qobject_cast<QLineEdit*>(next); e && e->isReadOnly())
            continue;
        return next;
    }
    return nullptr;
}

void installEnterMovesFocus(QWidget* window)
{
    auto* filter = new EnterMovesFocus(window);
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus)
            w->installEventFilter(filter);
}

} // namespace rv
