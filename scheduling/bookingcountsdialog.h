#pragma once
// 约车学员统计: how many open car bookings each practice stage has.
#include <QDialog>

#include <array>

class QLineEdit;
class QPushButton;

namespace rv {

// The open bookings of stages '2', '3' and '4' whose student still exists
// (-1 for a count the database refused, which the runner has reported).
std::array<int, 3> openBookingCounts();

class BookingCountsDialog : public QDialog {
    Q_OBJECT
public:
    explicit BookingCountsDialog(QWidget* parent = nullptr);

    QLineEdit* edtdz;     // 科二桩杆
    QLineEdit* edtcn;     // 科二项目路
    QLineEdit* edtcw;     // 科三
    QPushButton* Button4; // 关闭

public slots:
    void showCounts();

protected:
    void showEvent(QShowEvent* e) override;
};

} // namespace rv
