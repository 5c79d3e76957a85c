#pragma once
// The splash window shown for two seconds at start.
#include <QDialog>

class QTimer;

namespace rv {

class Tfrmhyhm : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmhyhm(QWidget* parent = nullptr);
    QTimer* Timer1;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
};

} // namespace rv
