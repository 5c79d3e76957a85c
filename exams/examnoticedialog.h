#pragma once
// 短信通知学员参加考试: every booked student whose exam lies ahead and who
// was not told yet gets an SMS with the day, the site and its address; the
// booking is marked once its message was attempted. When the SMS service
// cannot be used the window only shows what it would send (simulation).
#include "messaging/smschannel.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

// "<name> 请你于<date>到<site> 参加考试。地址：<address> <school>"
QString examNoticeText(const QString& name, const QString& date, const QString& site, const QString& address,
                       const QString& school);
// Marks a booking as told (短信标示 '1').
void markExamNotified(qint64 bookingId);

// How the window opens after the service was probed: real sending or
// simulation, and the status text. A balance above 0 becomes the window's
// remaining count; a balance of 0 or below (an arrears or an error code of
// the service) means simulation with the arrears status, and the count keeps
// its earlier value. A failed call or an unreadable account is shown as the
// channel shows errors.
struct ExamNoticeMode {
    bool simulation = true;
    QString status;
};
ExamNoticeMode examNoticeMode(const SmsProbe& probe, const QString& window);

class ExamNoticeDialog : public SmsDialog {
    Q_OBJECT
public:
    explicit ExamNoticeDialog(QWidget* parent = nullptr);
    ~ExamNoticeDialog() override;

    QTableView* DBGrid1;
    QPushButton* btntongzhi;  // 发短信通知 / 模拟发送
    QPushButton* btngb;       // 关闭
    QLabel* sstate;
    QPlainTextEdit* memsm;
    QCheckBox* ckuse;         // 可用: ticked = real sending (hidden)
    QProgressBar* pbsend;
    QSqlQueryModel* aq;

    // The pause after each simulated message.
    int simulationPauseMs = 1000;

    bool openingDone() const { return openingDone_; }
    SmsListCursor* cursor() const { return cursor_; }

public slots:
    void loadBookings();
    void checkServiceOnShow();
    void sendNotices();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void setSimulation(bool on);
    SmsListCursor* cursor_;
    bool openingDone_ = false;
};

} // namespace rv
