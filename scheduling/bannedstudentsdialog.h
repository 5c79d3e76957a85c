#pragma once
// 禁考学员名单: the students banned from booking exams and practice, with an
// SMS notice to each and an export of the list.
#include "messaging/smschannel.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

// The notice to one student; `moment` is the time of the click.
QString bannedNoticeText(const QString& name, const QString& school, const QString& moment);

class BannedStudentsDialog : public SmsDialog {
    Q_OBJECT
public:
    explicit BannedStudentsDialog(QWidget* parent = nullptr);
    ~BannedStudentsDialog() override;

    QTableView* DBGrid1;
    QSqlQueryModel* aqxueyuan;
    QPushButton* Button1;   // 短信通知学员
    QPushButton* btndc;     // 导出..
    QPushButton* Button2;   // 关闭
    QLabel* sstate;
    QPlainTextEdit* memsm;
    QProgressBar* pbsend;

    SmsListCursor* cursor() const { return cursor_; }
    bool openingDone() const { return openingDone_; }

public slots:
    void loadList();
    void checkServiceOnShow();
    void sendNotices();
    void exportList();

protected:
    void showEvent(QShowEvent* e) override;

private:
    SmsListCursor* cursor_;
    bool openingDone_ = false;
};

} // namespace rv
