#pragma once
// 考试未到学员: the recorded absences of one subject within a date range,
// exported as the approval form 预约未到程序处理审批表.
#include "exams/absenteeapprovalform.h"
#include "exams/examquerydialog.h"

namespace rv {

class RadioGroup;

// The grid's rows (姓名, 身份证号码, 考试日期, 考点名称) as the form's rows.
QList<AbsenteeRow> absenteeRowsOf(const QSqlQueryModel& model);

class AbsenteeStatisticsDialog : public ExamQueryDialog {
    Q_OBJECT
public:
    explicit AbsenteeStatisticsDialog(QWidget* parent = nullptr);

    QDateEdit* dtpqsrq;    // 起始日期
    QDateEdit* dtpjzrq;    // 截止日期
    RadioGroup* rgpjd;     // 进度
    QPushButton* btnck;    // 查看
    QPushButton* btndc;    // 导出..
    QPushButton* Button1;  // 关闭

public slots:
    void prepareForm() override;
    void showAbsentees();
    void exportApprovalForm();

private:
    QString school_;
    // The subject of the last 查看, whose rows (of its date range) the grid shows.
    QString shownSubject_;
};

} // namespace rv
