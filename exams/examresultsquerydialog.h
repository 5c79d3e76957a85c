#pragma once
// 学员考试情况: the students who passed, or failed, the exam of one subject on
// one date, and the passed-student roster of what the grid shows, in 考试合格.
#include "exams/examquerydialog.h"
#include "exams/rosterpages.h"

namespace rv {

class RadioGroup;

// The grid's rows as roster lines (columns 姓名, 身份证号码, 联系电话, 驾照类型, 技能编号).
QList<RosterLine> rosterLinesOf(const QSqlQueryModel& model);

class ExamResultsQueryDialog : public ExamQueryDialog {
    Q_OBJECT
public:
    explicit ExamResultsQueryDialog(QWidget* parent = nullptr);

    QDateEdit* dtpqsrq;       // 考试日期
    RadioGroup* RadioGroup1;  // 通过 / 未通过
    RadioGroup* rgbjd;        // 进度
    QPushButton* Button1;     // 查看
    QPushButton* Button2;     // 导出

public slots:
    void prepareForm() override;
    void showResults();
    void exportPassedRoster();

private:
    QString school_;
    // What the grid shows: the date and subject of the last 查看.
    struct Shown {
        QString date;
        QString subjectName;
    } shown_;
};

} // namespace rv
