#pragma once
// The splash window shown for two seconds at start.
#include <QDialog>

class QTimer;

namespace rv {

class SplashScreen : public QDialog {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);
    QTimer* Timer1;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
};

} // namespace rv
