#pragma once
// The licence-collection notice: students whose licence was issued within a
// date range and who were not told yet get an SMS and are marked as told.
#include "messaging/smschannel.h"

class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

// The text of the notice to one student.
QString licenceNoticeText(const QString& name, const QString& school);
// Marks a student as told (领证短信标示 '1').
void markLicenceNotified(qint64 studentId);

class LicenceNoticeDialog : public SmsDialog {
    Q_OBJECT
public:
    explicit LicenceNoticeDialog(QWidget* parent = nullptr);
    ~LicenceNoticeDialog() override;

    QTableView* DBGrid1;
    QDateEdit* dtprq;        // 起始日期
    QDateEdit* dtpjzrq;      // 截止日期
    QPushButton* btnqrlz;    // 查找
    QPushButton* Button1;    // 发短信通知
    QPushButton* Button3;    // 导出..
    QPushButton* Button2;    // 关闭
    QLabel* sstate;
    QPlainTextEdit* memsm;
    QProgressBar* pbsend;
    QSqlQueryModel* aqxueyuan;

    SmsListCursor* cursor() const { return cursor_; }
    bool openingDone() const { return openingDone_; }

public slots:
    void checkServiceOnShow();
    void search();
    void sendNotices();
    void exportFoundStudents();

protected:
    void showEvent(QShowEvent* e) override;

private:
    SmsListCursor* cursor_;
    bool openingDone_ = false;
};

} // namespace rv
