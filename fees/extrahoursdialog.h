#pragma once
// "追加课时数": the number of class hours bought with an item priced per hour.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace rv {

class ExtraHoursDialog : public QDialog {
    Q_OBJECT
public:
    // How the window was left: 确认 with a number of hours, 取消, or closed
    // with the window's close box (or Esc).
    enum Outcome { Confirmed = QDialog::Accepted, Closed = QDialog::Rejected, Cancelled = 2 };

    // `pricePerHour`: the product of price and hours must fit the amount
    // columns.
    ExtraHoursDialog(qint64 pricePerHour, QWidget* parent = nullptr);

    // The hours confirmed (1..9999), 0 before.
    int hours() const { return hours_; }

    QLineEdit* Edit1;
    QPushButton* Button1;
    QPushButton* Button2;

public slots:
    void confirm();

private:
    qint64 price_;
    int hours_ = 0;
};

} // namespace rv
