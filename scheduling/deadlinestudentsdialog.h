#pragma once
// 预超期学员查询: students whose training deadline comes near, with an SMS
// notice to each and an export of the list.
#include "messaging/smschannel.h"

#include <QDate>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace rv {

// The days of warning of the four choices: 6, 5, 4 and 3 months.
int deadlineWarningDays(int choice);

// The range of the deadline list on `day`: special cases from the day to the
// day + N (their own 限定日期); ordinary students, whose deadline is 730 days
// after passing theory, from the day − 730 to that + N (理论通过日期).
struct DateRange {
    QDate from;
    QDate to;
};
DateRange deadlineRange(int choice, bool specialCases, const QDate& day);

// The notice to one student.
QString deadlineNoticeText(const QString& name, const QString& school);

class DeadlineStudentsDialog : public SmsDialog {
    Q_OBJECT
public:
    explicit DeadlineStudentsDialog(QWidget* parent = nullptr);
    ~DeadlineStudentsDialog() override;

    QGroupBox* rgbsj;            // 预超期时间长度
    QButtonGroup* rgbsjItems;
    QGroupBox* rgbxylx;          // 正常学员 / 特例学员
    QButtonGroup* rgbxylxItems;
    QGroupBox* RadioGroup3;      // 特例学员: 学生 / 外地人员
    QButtonGroup* RadioGroup3Items;
    QLabel* StaticText1;
    QTableView* DBGrid1;
    QSqlQueryModel* aqxueyuan;
    QPushButton* btnfsdx;        // 发送短信通知
    QPushButton* btndc;          // 导出..
    QLabel* sstate;
    QPlainTextEdit* memsm;
    QProgressBar* pbsend;

    SmsListCursor* cursor() const { return cursor_; }
    bool openingDone() const { return openingDone_; }

public slots:
    void checkServiceOnShow();
    void loadList(int choice);
    void sendNotices();
    void exportList();

protected:
    void showEvent(QShowEvent* e) override;

private:
    SmsListCursor* cursor_;
    bool listLoaded_ = false;
    bool openingDone_ = false;
};

} // namespace rv
