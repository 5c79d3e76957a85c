/*
 * Lists the students with a chosen result (通过 or 未通过) in the exam of one stage on one date, and
 * exports the rows shown as roster pages. prepareForm sets the date to today, reads school_ from
 * database parameter "10" and fills the stage group with nothing chosen. showResults runs the
 * query into the grid model aq and, only when it runs, records the date and stage name in shown_.
 * exportPassedRoster names its files and headings from shown_ rather than from the controls, so
 * the export matches the grid even after the controls change.
 */
#include "exams/examresultsquerydialog.h"

#include "data/database.h"
#include "data/dates.h"
#include "exams/radiogroup.h"
#include "platform/home.h"
#include "platform/prompter.h"
#include "platform/spreadsheetexport.h"
#include "widgets/windowutil.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace rv {

// Builds one RosterLine per grid row from columns 0, 1, 3, 4, 2 in that order, so the phone number
// (column 2 of the query) is passed last.
QList<RosterLine> rosterLinesOf(const QSqlQueryModel& model)
{
    QList<RosterLine> lines;
    // The row count is known, so the list is sized once.
    lines.reserve(model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r) {
        const QSqlRecord rec = model.record(r);
        lines.append(RosterLine{rec.value(0).toString(), rec.value(1).toString(), rec.value(3).toString(),
                                rec.value(4).toString(), rec.value(2).toString()});
    }
    return lines;
}

ExamResultsQueryDialog::ExamResultsQueryDialog(QWidget* parent)
    : ExamQueryDialog("frmxyksqk", QStringLiteral("学员考试情况"), QStringLiteral("学员"), parent)
{
    dtpqsrq = dateEdit("dtpqsrq");
    // The codes "0" and "1" are what showResults compares with 通过标志; index 0 is chosen up front,
    // so a result is always set.
    RadioGroup1 = named(new RadioGroup(QString(), 2, this), "RadioGroup1");
    RadioGroup1->setItems({QStringLiteral("通过"), QStringLiteral("未通过")}, {QStringLiteral("0"), QStringLiteral("1")});
    RadioGroup1->setItemIndex(0);
    RadioGroup1->setAccessibleName(QStringLiteral("考试结果"));
    // Empty until prepareForm fills it with stages.
    rgbjd = named(new RadioGroup(QStringLiteral("进度"), 2, this), "rgbjd");
    Button1 = button("Button1", QStringLiteral("查看"));
    Button2 = button("Button2", QStringLiteral("导出"));

    auto* top = new QHBoxLayout;
    top->addWidget(labelFor(QStringLiteral("考试日期"), dtpqsrq, this));
    top->addWidget(dtpqsrq);
    top->addWidget(RadioGroup1);
    top->addWidget(rgbjd, 1);
    layOut(top, true, {Button1, Button2});

    connect(Button1, &QPushButton::clicked, this, &ExamResultsQueryDialog::showResults);
    connect(Button2, &QPushButton::clicked, this, &ExamResultsQueryDialog::exportPassedRoster);
}

void ExamResultsQueryDialog::prepareForm()
{
    dtpqsrq->setDate(today());
    school_ = db().param(QStringLiteral("10"));
    // The stages are filled under the condition bh<'5', and index −1 leaves none chosen, so
    // showResults refuses until the user picks one.
    rgbjd->fillStages(QStringLiteral("bh<'5'"));
    rgbjd->setItemIndex(-1);
}

void ExamResultsQueryDialog::showResults()
{
    // An empty code means no stage is chosen.
    if (rgbjd->code().isEmpty()) {
        prompter().info(QStringLiteral("请选择进度"));
        return;
    }
    const QString date = dateText(dtpqsrq->date());
    // The three %s slots take the result code, the date text and the stage code in that order.
    const int n = setGridQuery(aq,
                               QStringLiteral("select a.姓名,a.身份证号码,a.联系电话,a.驾照类型,a.技能编号 from 学员信息表 a,约考成绩表 b "
                                              "where b.学员=a.id and b.通过标志='%s' and b.考试日期='%s' and b.进度状态='%s' "
                                              "order by a.姓名,a.id"),
                               {RadioGroup1->code(), date, rgbjd->code()});
    // A negative count leaves shown_ unchanged, so an export still names the last view that did
    // run.
    if (n >= 0)
        shown_ = Shown{date, rgbjd->text()};
}

void ExamResultsQueryDialog::exportPassedRoster()
{
    Prompter& p = prompter();
    // With no rows there is nothing to write.
    if (aq->rowCount() == 0) {
        p.info(QStringLiteral("没有数据不能执行该操作"));
        return;
    }
    p.info(kCloseExcelFirst);
    // The roster is of what the grid shows: the date and subject of its 查看.
    const Shown s = shown_;
    const QString folder = homePath(QStringLiteral("考试合格"));
    QString error;
    // Pages are written into folder, each named by the callback from the shown date, page number
    // and stage name; on failure the text put in error is shown as a warning and the folder is not
    // opened.
    if (!writeRosterPages(passedRosterLayout(school_, s.subjectName, s.date), rosterLinesOf(*aq), folder,
                          [&](int page) { return passedRosterFileName(s.date, page, s.subjectName); }, nullptr, &error)) {
        p.warn(error);
        return;
    }
    p.info(QStringLiteral("已生成excel报表文件！即将打开文件夹"));
    p.openLocalFile(folder);
}

} // namespace rv
