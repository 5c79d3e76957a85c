#pragma once
// 短信通知学员练车: tells each student of one practice day by SMS when, where
// and with whom he practises, and marks the lesson as notified. When the SMS
// service cannot be used the window runs in simulation mode and only lists
// the messages it would send. The window keeps its instance; each opening
// checks the service again.
#include "messaging/smschannel.h"

#include <QDate>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

// What one lesson's notice says.
struct PracticeNotice {
    QString student;
    QDate day;
    QString ground;
    QString coach;
    QString car;
    QString coachPhone;
};
QString practiceNoticeText(const PracticeNotice& n, const QString& school);

// How the window opens after the service was probed: real sending or
// simulation, and the status text. A balance, also 0, becomes the window's
// remaining count.
struct PracticeOpening {
    bool simulation = false;
    QString status;
};
PracticeOpening practiceOpening(const SmsProbe& probe);

// Marks a lesson as notified (约车短信标示 '1').
void markPracticeNotified(qint64 lessonId);

class PracticeNoticeDialog : public SmsDialog {
    Q_OBJECT
public:
    explicit PracticeNoticeDialog(QWidget* parent = nullptr);
    ~PracticeNoticeDialog() override;

    QDateEdit* DateTimePicker1;  // 约车日期
    QPushButton* Button1;        // 查找
    QTableView* DBGrid1;
    QSqlQueryModel* aqxueyuan;
    QPushButton* btnmsg;         // 发短信通知 / 模拟发送
    QPushButton* Button3;        // 关闭
    QLabel* sstate;
    QPlainTextEdit* memsm;
    QProgressBar* pbsend;
    QCheckBox* ckuse;            // 可用: ticked = real sending

    // The pause after each simulated message.
    int simulationPauseMs = 1000;

    SmsListCursor* cursor() const { return cursor_; }
    bool openingDone() const { return openingDone_; }
    bool simulation() const;
    // The day the list was searched for (invalid before the first search).
    QDate searchedDay() const { return searchedDay_; }

public slots:
    void checkServiceOnShow();
    void search();
    void sendNotices();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void setSimulation(bool on);
    void loadDay(const QDate& day);
    SmsListCursor* cursor_;
    QDate searchedDay_;
    bool openingDone_ = false;
};

} // namespace rv
