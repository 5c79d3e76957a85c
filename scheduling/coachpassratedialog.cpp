/*
 * Counts how many of one coach's exam sittings in a date range passed, per stage and over all
 * stages, then shows and prints the result. The free functions do the work: coachPassCount runs
 * two counts for each stage, stagePassRateLines and overallPassRateLines turn those counts into
 * text lines, and fillPassRateReport copies a PassRatePrintout into a loaded report. The dialog
 * loads its coach choices, school and default range whenever it is shown by the program rather
 * than by the window system. The printout is read back from the four memos and from the coach of
 * the last calculation, so calculate has to run first for printResults to have any figures.
 */
#include "scheduling/coachpassratedialog.h"

#include "data/database.h"
#include "data/dates.h"
#include "platform/home.h"
#include "platform/prompter.h"
#include "platform/report.h"
#include "platform/spreadsheet.h"
#include "scheduling/querycontrols.h"
#include "widgets/windowutil.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rv {

namespace {

const QString kTemplate = QStringLiteral("报表/jiaolian.fr3");

// Returns the first column of the first row as an int, or 0 when runSqlFormat yields no row. A
// missing count therefore reads the same as a count of zero.
int countOf(const QString& pattern, const SqlArgs& args)
{
    SqlQuery q(db().connection());
    return runSqlFormat(q, pattern, args, true, true) > 0 ? int(q.integer(0)) : 0;
}

QStringList linesOf(const QPlainTextEdit* memo)
{
    const QString text = memo->toPlainText();
    // An empty memo gives an empty list rather than one empty line. Without this, the report would
    // get a blank cross-table line under each heading.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

} // namespace

bool anyExamBetween(const QDate& from, const QDate& to)
{
    // The same column as the counts: an exam sat in the range counts, passed or not.
    return countOf(QStringLiteral("select count(*) as 考试记录 from 约考成绩表 where 考试日期 between '%s' and '%s'"),
                   {dateText(from), dateText(to)})
           > 0;
}

PassCount coachPassCount(const QString& coach, const QString& stage, const QDate& from, const QDate& to)
{
    // Both counts share one argument list, so the placeholders must stay in the same order in both
    // patterns: from, to, stage, coach.
    const SqlArgs args{dateText(from), dateText(to), stage, coach.trimmed()};
    PassCount c;
    c.total = countOf(QStringLiteral("select count(学员) as 考试人数 from 约考成绩表 where 考试日期 between '%s' and '%s' "
                                     "and 进度状态='%s' and 负责教练='%s'"),
                      args);
    // The filter is the same as for total, plus 通过标志='0'. This makes passed a subset of total, and
    // the rate 100% at most.
    c.passed = countOf(QStringLiteral("select count(学员) as 通过人数 from 约考成绩表 where 考试日期 between '%s' and '%s' "
                                      "and 进度状态='%s' and 通过标志='0' and 负责教练='%s'"),
                       args);
    return c;
}

QString passRatePercent(const PassCount& c)
{
    // Callers in this file call this only when total is non-zero. For example, passed 7 of total 9
    // gives 77.777… as number text.
    return numberText(double(c.passed) / double(c.total) * 100);
}

QStringList stagePassRateLines(const PassCount& c)
{
    // A stage with no sittings shows "无记录" in place of a rate. This avoids dividing by a zero
    // total.
    return {QStringLiteral("考试总人数%1").arg(c.total), QStringLiteral("考试通过人数%1").arg(c.passed),
            c.total == 0 ? QStringLiteral("合格率：无记录")
                         : QStringLiteral("合格率") + passRatePercent(c) + QLatin1Char('%')};
}

QStringList overallPassRateLines(const QList<PassCount>& stages)
{
    // Adds up the per-stage counts before dividing, so the overall rate is weighted by sittings.
    // For example, 1/2 and 9/10 give 10/12, about 83.3%, not the mean of 50% and 90%, which is
    // 70%.
    PassCount all;
    for (const PassCount& c : stages) {
        all.total += c.total;
        all.passed += c.passed;
    }
    if (all.total == 0)
        return {QStringLiteral("无记录")};
    return {QStringLiteral("总人数：%1").arg(all.total), QStringLiteral("总的通过人数%1").arg(all.passed),
            QStringLiteral("综合合格率") + passRatePercent(all) + QLatin1Char('%')};
}

void fillPassRateReport(Report& report, const PassRatePrintout& p)
{
    report.setField(QStringLiteral("mjiaolian"), p.coach);
    report.setField(QStringLiteral("mjiaxiao"), p.school);
    ReportCrossTable& t = report.crossTable();
    // Clears the cross table first so that lines loaded with the template are not kept above the
    // four sections.
    t.clear();
    t.addLine(QStringLiteral("倒桩合格率统计："));
    t.addLines(p.stakes);
    t.addLine(QStringLiteral("场内合格率统计："));
    t.addLines(p.course);
    t.addLine(QStringLiteral("场外合格率统计："));
    t.addLines(p.road);
    t.addLine(QStringLiteral("综合合格率统计："));
    t.addLines(p.overall);
}

CoachPassRateDialog::CoachPassRateDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmjlcp"));
    setWindowTitle(QStringLiteral("教练培训学员合格率"));

    dtpqzrq = datePicker(this, "dtpqzrq");
    dtpjzrq = datePicker(this, "dtpjzrq");
    cmbjl = named(new QComboBox(this), "cmbjl");
    // The combo box is editable so a coach can be typed, but NoInsert keeps typed names out of the
    // list. calculate reads currentText, not the index.
    cmbjl->setEditable(true);
    cmbjl->setInsertPolicy(QComboBox::NoInsert);
    btnjs = named(new QPushButton(QStringLiteral("计算"), this), "btnjs");
    btndy = named(new QPushButton(QStringLiteral("打印结果"), this), "btndy");

    auto* results = new QGridLayout;
    // Each memo is read-only and sits in its own titled box in the 2×2 results grid. The memo is
    // returned so it can be stored in a member.
    auto memo = [this, results](const char* name, const QString& title, int row, int column) {
        auto* m = named(new QPlainTextEdit(this), name);
        m->setReadOnly(true);
        m->setAccessibleName(title);
        auto* box = new QGroupBox(title, this);
        auto* l = new QVBoxLayout(box);
        l->addWidget(m);
        results->addWidget(box, row, column);
        return m;
    };
    memdz = memo("memdz", QStringLiteral("倒桩"), 0, 0);
    memcn = memo("memcn", QStringLiteral("场内"), 0, 1);
    memcw = memo("memcw", QStringLiteral("场外"), 1, 0);
    mzonghe = memo("mzonghe", QStringLiteral("综合"), 1, 1);

    auto* top = new QGridLayout;
    top->addWidget(labelFor(QStringLiteral("起止日期"), dtpqzrq, this), 0, 0);
    top->addWidget(dtpqzrq, 0, 1);
    top->addWidget(labelFor(QStringLiteral("截止日期"), dtpjzrq, this), 0, 2);
    top->addWidget(dtpjzrq, 0, 3);
    top->addWidget(labelFor(QStringLiteral("教练"), cmbjl, this), 1, 0);
    top->addWidget(cmbjl, 1, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnjs);
    buttons->addWidget(btndy);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(results, 1);
    layout->addLayout(buttons);
    resize(520, 440);

    connect(btnjs, &QPushButton::clicked, this, &CoachPassRateDialog::calculate);
    connect(btndy, &QPushButton::clicked, this, &CoachPassRateDialog::printResults);
}

void CoachPassRateDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Shows caused by the window system, such as a restore from minimised, return here. This keeps
    // the chosen coach and dates instead of reloading them.
    if (e->spontaneous())
        return;
    fillChoices(cmbjl, QStringLiteral("select 姓名 from 教练信息表 where 1=1 order by id"));
    school_ = db().param(QStringLiteral("10"));
    // The default range is the last 15 days up to today.
    dtpqzrq->setDate(today().addDays(-15));
    dtpjzrq->setDate(today());
}

void CoachPassRateDialog::calculate()
{
    const QDate from = dtpqzrq->date();
    const QDate to = dtpjzrq->date();
    // The date range is checked before the coach, so an empty range is reported even when no coach
    // has been chosen.
    if (!anyExamBetween(from, to)) {
        prompter().info(QStringLiteral("该段时间内没有任何考试记录"));
        return;
    }
    const QString coach = cmbjl->currentText().trimmed();
    if (coach.isEmpty()) {
        prompter().info(QStringLiteral("还没有填写教练"));
        cmbjl->setFocus();
        return;
    }
    QList<PassCount> counts;
    QPlainTextEdit* memos[] = {memdz, memcn, memcw};
    // Stage codes are paired by index with the memos: '2' with 倒桩, '3' with 场内, '4' with 场外.
    // Reordering either array moves figures into the wrong box.
    const QString stages[] = {QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")};
    for (int i = 0; i < 3; ++i) {
        counts << coachPassCount(coach, stages[i], from, to);
        memos[i]->setPlainText(stagePassRateLines(counts.last()).join(QLatin1Char('\n')));
    }
    mzonghe->setPlainText(overallPassRateLines(counts).join(QLatin1Char('\n')));
    // Set only after every memo is written, so printout pairs the name with the figures actually
    // shown.
    calculatedCoach_ = coach;
}

PassRatePrintout CoachPassRateDialog::printout() const
{
    // The coach the figures were calculated for, whoever is chosen since.
    return {calculatedCoach_, school_, linesOf(memdz), linesOf(memcn), linesOf(memcw), linesOf(mzonghe)};
}

void CoachPassRateDialog::printResults()
{
    const QString path = homePath(kTemplate);
    // A missing template is reported separately. load then reports its own error text for a file
    // that exists but cannot be read.
    if (!Report::exists(path)) {
        prompter().info(QStringLiteral("收据报表文件丢失！"));
        return;
    }
    Report report;
    QString error;
    if (!report.load(path, &error)) {
        prompter().error(error);
        return;
    }
    fillPassRateReport(report, printout());
    report.preview(this);
}

} // namespace rv
