#pragma once
// "Enter moves on": in windows that preview their keys, Enter in an input
// control moves the focus to the next control instead of being typed; on a
// push button it presses the button.
#include <QObject>

class QWidget;

namespace rv {

class EnterMovesFocus : public QObject {
public:
    explicit EnterMovesFocus(QWidget* window);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};

// The control Enter moves to from `from`: the next one in the window's tab
// order that takes the focus by keyboard, is enabled and shown, does not pass
// its focus on to another (the line edit inside an editable combo box) and is
// no read-only field; null when there is none.
QWidget* nextFocusTarget(QWidget* window, QWidget* from);

// Installs the filter on every child of `window` that takes focus.
void installEnterMovesFocus(QWidget* window);

} // namespace rv
