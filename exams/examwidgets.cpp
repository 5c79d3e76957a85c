/*
 * Small helpers the exam windows share: radio-button answer groups, green labels, the empty-search
 * check, dialog centring and selecting a search edit. They keep no state between calls.
 */
#include "exams/examwidgets.h"

#include "data/clock.h"
#include "data/database.h"
#include "platform/prompter.h"
#include "students/picker.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace rv {

// Qt's checkedId gives −1 when no button is checked.
int AnswerGroup::chosen() const { return buttons->checkedId(); }

void AnswerGroup::choose(int index)
{
    // An index with no button leaves the current choice as it is.
    if (QAbstractButton* b = buttons->button(index))
        b->setChecked(true);
}

AnswerGroup makeAnswerGroup(QWidget* parent, const char* name, const QString& title, const QStringList& items, int chosen)
{
    AnswerGroup g;
    g.box = new QGroupBox(title, parent);
    g.box->setObjectName(QString::fromLatin1(name));
    // The button group is a child of the box, so both are deleted together.
    g.buttons = new QButtonGroup(g.box);
    auto* grid = new QGridLayout(g.box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), g.box);
        g.buttons->addButton(b, i);
        // Two per row: item 3 goes to row 1, column 1.
        grid->addWidget(b, i / 2, i % 2);
    }
    g.choose(chosen);
    return g;
}

QLabel* makeGreenLabel(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAccessibleName(accessibleName);
    label->setStyleSheet(QStringLiteral("color: green;"));
    return label;
}



bool searchTextMissing(const PickerSearch& s)
{
    // Only an empty text counts as missing; the text is not trimmed here.
    if (!s.text.isEmpty())
        return false;
    prompter().info(s.kind == PickerSearch::Name ? QStringLiteral("请先输入学员的姓名再执行查找")
                                                 : QStringLiteral("请先输入检索条件再执行查找"));
    return true;
}

void centreOnParentWindow(QDialog* dialog)
{
    if (QWidget* parent = dialog->parentWidget())
        dialog->move(parent->window()->geometry().center() - dialog->rect().center());
}

void selectAndFocus(QLineEdit* edit)
{
    edit->selectAll();
    // The text is selected first, so typing after a refusal replaces it.
    edit->setFocus(Qt::OtherFocusReason);
}

} // namespace rv
