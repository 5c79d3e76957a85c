/*
 * Lists the students of a chosen stage who missed exams between two dates, and exports them as the
 * approval form. showAbsentees fills the grid aq and remembers the stage's text.
 * exportApprovalForm reads the grid back through absenteeRowsOf, so the form holds what the last
 * successful 查看 showed.
 */
#include "exams/absenteestatisticsdialog.h"

#include "data/database.h"
#include "data/dates.h"
#include "exams/radiogroup.h"
#include "platform/prompter.h"
#include "platform/spreadsheetexport.h"
#include "widgets/windowutil.h"

#include <QDateEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace rv {

// Columns are read by position, in the order of showAbsentees' select: name, ID number, exam date,
// site.
QList<AbsenteeRow> absenteeRowsOf(const QSqlQueryModel& model)
{
    QList<AbsenteeRow> rows;
    rows.reserve(model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r) {
        const QSqlRecord rec = model.record(r);
        rows.append(AbsenteeRow{rec.value(0).toString(), rec.value(1).toString(), rec.value(2).toString(),
                                rec.value(3).toString()});
    }
    return rows;
}

AbsenteeStatisticsDialog::AbsenteeStatisticsDialog(QWidget* parent)
    : ExamQueryDialog("frmkswd", QStringLiteral("考试未到学员"), QStringLiteral("考试未到学员"), parent)
{
    dtpqsrq = dateEdit("dtpqsrq");
    dtpjzrq = dateEdit("dtpjzrq");
    // The start defaults to yesterday; prepareForm sets both dates again.
    dtpqsrq->setDate(today().addDays(-1));
    rgpjd = named(new RadioGroup(QStringLiteral("进度"), 2, this), "rgpjd");
    btnck = button("btnck", QStringLiteral("查看"));
    btndc = button("btndc", QStringLiteral("导出.."));
    Button1 = button("Button1", QStringLiteral("关闭"));

    layOut(rangeBeside(QStringLiteral("起始日期"), dtpqsrq, QStringLiteral("截止日期"), dtpjzrq, rgpjd), false,
           {btnck, btndc, Button1});

    connect(btnck, &QPushButton::clicked, this, &AbsenteeStatisticsDialog::showAbsentees);
    connect(btndc, &QPushButton::clicked, this, &AbsenteeStatisticsDialog::exportApprovalForm);
    connect(Button1, &QPushButton::clicked, this, &QDialog::close);
}

void AbsenteeStatisticsDialog::prepareForm()
{
    dtpqsrq->setDate(today().addDays(-1));
    dtpjzrq->setDate(today());
    // Offers the stages whose bh is below '5' as text; index -1 selects none, so the operator must
    // choose one before 查看.
    rgpjd->fillStages(QStringLiteral("bh<'5'"));
    rgpjd->setItemIndex(-1);
    // The school's name comes from parameter '10' and is printed on the form.
    school_ = db().param(QStringLiteral("10"));
}

void AbsenteeStatisticsDialog::showAbsentees()
{
    const QString code = rgpjd->code();
    if (code.isEmpty()) {
        prompter().info(QStringLiteral("请选择进度"));
        return;
    }
    // All three values sit in quoted markers, so they are bound. Only rows with a non-empty 记录日期
    // are listed, ordered by exam date, name and id.
    const int n = setGridQuery(aq,
                               QStringLiteral("select a.姓名,a.身份证号码,b.考试日期,b.考点名称 from 学员信息表 a,约考未参加学员表 b "
                                              "where a.id=b.学员 and b.进度状态 ='%s' and b.考试日期 between '%s' and '%s' "
                                              "and b.记录日期<>'' order by b.考试日期,a.姓名,a.id"),
                               {code, dateText(dtpqsrq->date()), dateText(dtpjzrq->date())});
    // The subject is updated only when the query succeeded, so changing the selection without a
    // new 查看 does not change the form's subject.
    if (n >= 0)
        shownSubject_ = rgpjd->text();
}

void AbsenteeStatisticsDialog::exportApprovalForm()
{
    // An empty grid exports nothing, silently.
    if (aq->rowCount() == 0)
        return;
    Prompter& p = prompter();
    p.info(kCloseExcelFirst);
    const QString path = p.saveFileName(QStringLiteral("导出"), QString(), xlsSaveFilter(), QStringLiteral("xls"));
    if (path.isEmpty())
        return;
    // The form is of what the grid shows: the rows and subject of its 查看.
    const Workbook form = absenteeApprovalForm(absenteeRowsOf(*aq), todayText(), shownSubject_, school_);
    QString error;
    if (!form.save(path, &error)) {
        p.warn(error);
        return;
    }
    // When the saved file cannot be opened, the operator is told kNoExcel.
    if (!p.openLocalFile(path))
        p.info(kNoExcel);
}

} // namespace rv
