#pragma once
// "Enter moves on": in windows that preview their keys, Enter in an input
// control moves the focus to the next control instead of being typed; on a
// button it presses the button.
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

// Installs the filter on every child of `window` that takes focus.
void installEnterMovesFocus(QWidget* window);

} // namespace rv
