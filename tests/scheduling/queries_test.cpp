// The scheduling-side queries without SMS: open booking counts, the use of
// one car, a coach's pass rates and their printout.
#include "data/dates.h"
#include "platform/report.h"
#include "scheduling/bookingcountsdialog.h"
#include "scheduling/carusagedialog.h"
#include "scheduling/coachpassratedialog.h"
#include "tests/support/dbfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using rvtest::DbTest;

namespace {

// Fixed date every test's clock reports; the dialogs default their range to 15 days earlier,
// 2026-03-05 through 2026-03-20, so a row dated 2026-03-04 falls just outside.
const QDate kToday(2026, 3, 20);

// Adds a fixed clock to the database fixture, plus helpers that insert lesson and exam rows
// straight into the tables the dialogs read.
class SchedulingQueriesTest : public DbTest {
protected:
    std::unique_ptr<rv::FixedClock> clock;
    void SetUp() override
    {
        DbTest::SetUp();
        clock = std::make_unique<rv::FixedClock>(kToday);
    }
    void TearDown() override
    {
        // Dropped before the base teardown, the reverse of the order SetUp built things in.
        clock.reset();
        DbTest::TearDown();
    }
    // Inserts one 排课记录 row for an existing student; the car usage query joins it to the student's
    // name and shows the stage by its label.
    void lesson(qint64 student, const QString& day, const QString& car, const QString& stage = "2",
                const QString& coach = QStringLiteral("王教练"))
    {
        exec(QStringLiteral("insert into 排课记录(教练,预约日期,学员,进度状态,教练车) values('%s','%s',%d,'%s','%s')"),
             {coach, day, student, stage, car});
    }
    // One exam sitting: stage, day sat, passed or failed, coach.
    void sitting(const QString& stage, const QString& day, bool passed, const QString& coach)
    {
        // Static, so ids keep rising across every test in the process (1001, 1002, …) and each
        // sitting gets its own student.
        static qint64 student = 1000;
        // 通过标志 '0' marks a pass and '1' a fail; a failed sitting gets an empty 通过日期, so it has
        // only an exam day.
        exec(QStringLiteral("insert into 约考成绩表(学员,进度状态,考试日期,考点名称,通过标志,通过日期,负责教练) "
                            "values(%d,'%s','%s','考点1','%s','%s','%s')"),
             {++student, stage, day, passed ? QStringLiteral("0") : QStringLiteral("1"), passed ? day : QString(), coach});
    }
    // Made absolute so the template installer receives a full path whatever the working directory
    // is.
    QString templatesDir() const
    {
        return QDir(QString::fromUtf8(RAVADAZA_FIXTURES "/../../resources/home/报表")).absolutePath();
    }
};

// Stages 1,2,2,3,4,4,4 give two in stage 2 (edtdz), one in stage 3 (edtcn) and three in stage 4
// (edtcw); stage 1 has no box. The deleted student's stage-3 booking would make edtcn read 2.
TEST_P(SchedulingQueriesTest, BookingCountsPerStageOfExistingStudents)
{
    const QString stages[] = {"1", "2", "2", "3", "4", "4", "4"};
    for (const QString& s : stages) {
        const qint64 id = addStudent(QStringLiteral("学员") + s, s);
        exec(QStringLiteral("insert into 预约学员信息表(学员,记录日期,进度状态,时段类型,时间阀) values(%d,'2026-03-01','%s','0','2026-03-01')"),
             {id, s});
    }
    // A booking whose student was deleted stays in the table but is not counted.
    const qint64 gone = addStudent(QStringLiteral("已删除"), "3");
    exec(QStringLiteral("insert into 预约学员信息表(学员,记录日期,进度状态,时段类型,时间阀) values(%d,'2026-03-01','3','0','2026-03-01')"),
         {gone});
    exec(QStringLiteral("delete from 学员信息表 where id=%d"), {gone});

    rv::BookingCountsDialog w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("约车学员统计"));
    EXPECT_EQ(w.edtdz->text(), QStringLiteral("2"));
    EXPECT_EQ(w.edtcn->text(), QStringLiteral("1"));
    EXPECT_EQ(w.edtcw->text(), QStringLiteral("3"));
    // Button4 closes the window without saying anything.
    QTest::mouseClick(w.Button4, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(prompter().said.empty());
}

// Both ends of the range count: 03-05 and 03-20 are listed, 03-04 and the other car's lesson are
// not.
TEST_P(SchedulingQueriesTest, CarUsageWithinTheRange)
{
    exec(QStringLiteral("insert into 车辆信息表(车辆编号) values('粤A1001学')"));
    exec(QStringLiteral("insert into 车辆信息表(车辆编号) values('粤A1002学')"));
    const qint64 a = addStudent(QStringLiteral("张三"), "2");
    const qint64 b = addStudent(QStringLiteral("王-强!"), "3");
    lesson(a, "2026-03-05", "粤A1001学", "2");       // the first day, included
    lesson(b, "2026-03-20", "粤A1001学", "3");       // the last day, included
    lesson(a, "2026-03-10", "粤A1001学", "2");
    lesson(a, "2026-03-04", "粤A1001学", "2");       // before the range
    lesson(b, "2026-03-10", "粤A1002学", "3");       // another car

    rv::CarUsageDialog w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("车辆使用情况"));
    EXPECT_EQ(w.dtpqsrq->date(), kToday.addDays(-15));
    EXPECT_EQ(w.dtpjzrq->date(), kToday);
    // The car box is filled from the two 车辆信息表 rows.
    ASSERT_EQ(w.cmbcl->count(), 2);
    EXPECT_EQ(w.cmbcl->itemText(0), QStringLiteral("粤A1001学"));

    // No car given: refused, the car box has the focus.
    w.cmbcl->setEditText(QStringLiteral("  "));
    w.dtpqsrq->setFocus();
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(prompter().messageTexts(), QStringList{"请输入要检索的车辆信息"});
    EXPECT_TRUE(w.focusWidget() == w.cmbcl || w.focusWidget() == w.cmbcl->lineEdit());

    // Surrounding spaces are trimmed. The result is a count line and one line per lesson in date
    // order: day, student name, stage label.
    w.cmbcl->setEditText(QStringLiteral(" 粤A1001学 "));
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(w.memxy->toPlainText(), QStringLiteral("共有3条记录信息\n2026-03-05 张三 科二桩杆\n2026-03-10 张三 科二桩杆\n"
                                                     "2026-03-20 王-强! 科二项目路"));

    // An unknown car only reports a zero count, so the message count stays at the one refusal.
    w.cmbcl->setEditText(QStringLiteral("粤B9999"));
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(w.memxy->toPlainText(), QStringLiteral("共有0条记录信息"));
    EXPECT_EQ(prompter().messageTexts().size(), 1);
}

// Rates carry up to 15 significant digits and drop a trailing .0: 2/3 gives 66.6666666666667, 1/7
// gives 14.2857142857143, 4/4 gives 100, 1/8 gives 12.5. Zero sitters give a no-record line
// instead of a division. The overall lines sum the stages: 3+0+3=6 sat, 2 passed,
// 33.3333333333333%; when all are zero they collapse to one line.
TEST(PassRateText, NumbersAsTheGeneralFormatWritesThem)
{
    EXPECT_EQ(rv::stagePassRateLines({3, 2}), (QStringList{"考试总人数3", "考试通过人数2", "合格率66.6666666666667%"}));
    EXPECT_EQ(rv::stagePassRateLines({0, 0}), (QStringList{"考试总人数0", "考试通过人数0", "合格率：无记录"}));
    EXPECT_EQ(rv::stagePassRateLines({7, 1}).last(), QStringLiteral("合格率14.2857142857143%"));
    EXPECT_EQ(rv::stagePassRateLines({4, 4}).last(), QStringLiteral("合格率100%"));
    EXPECT_EQ(rv::stagePassRateLines({8, 1}).last(), QStringLiteral("合格率12.5%"));
    EXPECT_EQ(rv::overallPassRateLines({{0, 0}, {0, 0}, {0, 0}}), QStringList{"无记录"});
    EXPECT_EQ(rv::overallPassRateLines({{3, 2}, {0, 0}, {3, 0}}), (QStringList{"总人数：6", "总的通过人数2", "综合合格率33.3333333333333%"}));
}

// In the range 03-05..03-20 this coach has three stage-2 sittings (two passed) and one failed
// stage-4 sitting. That makes 4 sat and 2 passed overall, 50%. The 03-04 sitting and the other
// coach's stage-3 pass are excluded.
TEST_P(SchedulingQueriesTest, CoachPassRatesForAFixedSetOfSittings)
{
    exec(QStringLiteral("insert into 教练信息表(姓名,教练车,联系电话,训练场地) values('王教练','粤A1001学','139','一号场')"));
    exec(QStringLiteral("insert into 教练信息表(姓名,教练车,联系电话,训练场地) values('李教练','粤A1002学','139','一号场')"));
    // Stage 2: two of three passed; stage 3: none sat; stage 4: one failed sitting.
    sitting("2", "2026-03-05", true, "王教练");
    sitting("2", "2026-03-12", false, "王教练");
    sitting("2", "2026-03-20", true, "王教练");
    sitting("4", "2026-03-10", false, "王教练");
    sitting("2", "2026-03-04", true, "王教练");    // before the range
    sitting("3", "2026-03-10", true, "李教练");    // another coach

    rv::CoachPassRateDialog w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("教练培训学员合格率"));
    EXPECT_EQ(w.dtpqzrq->date(), kToday.addDays(-15));
    EXPECT_EQ(w.dtpjzrq->date(), kToday);
    // The coach box lists the two 教练信息表 rows.
    ASSERT_EQ(w.cmbjl->count(), 2);

    // No coach named.
    w.cmbjl->setEditText(QStringLiteral(" "));
    QTest::mouseClick(w.btnjs, Qt::LeftButton);
    EXPECT_EQ(prompter().messageTexts(), QStringList{"还没有填写教练"});

    w.cmbjl->setEditText(QStringLiteral(" 王教练 "));
    QTest::mouseClick(w.btnjs, Qt::LeftButton);
    EXPECT_EQ(w.memdz->toPlainText(), QStringLiteral("考试总人数3\n考试通过人数2\n合格率66.6666666666667%"));
    EXPECT_EQ(w.memcn->toPlainText(), QStringLiteral("考试总人数0\n考试通过人数0\n合格率：无记录"));
    EXPECT_EQ(w.memcw->toPlainText(), QStringLiteral("考试总人数1\n考试通过人数0\n合格率0%"));
    EXPECT_EQ(w.mzonghe->toPlainText(), QStringLiteral("总人数：4\n总的通过人数2\n综合合格率50%"));
    // printout() keeps the coach of the last calculation, not the one currently typed in the box.
    EXPECT_EQ(w.printout().coach, QStringLiteral("王教练"));
    // Another coach chosen but not calculated: the printout still names the
    // coach of the figures.
    w.cmbjl->setEditText(QStringLiteral("李教练"));
    EXPECT_EQ(w.printout().coach, QStringLiteral("王教练"));

    // Exams in the range, none of this coach.
    w.cmbjl->setEditText(QStringLiteral("赵教练"));
    QTest::mouseClick(w.btnjs, Qt::LeftButton);
    for (QPlainTextEdit* m : {w.memdz, w.memcn, w.memcw})
        EXPECT_TRUE(m->toPlainText().endsWith(QStringLiteral("合格率：无记录")));
    EXPECT_EQ(w.mzonghe->toPlainText(), QStringLiteral("无记录"));
    EXPECT_EQ(prompter().messageTexts().size(), 1);
}

// Both sittings failed and have no pass day, yet they count, so the range test must use the exam
// day.
TEST_P(SchedulingQueriesTest, TheRangeCheckLooksAtTheExamDay)
{
    exec(QStringLiteral("insert into 教练信息表(姓名,教练车,联系电话,训练场地) values('王教练','粤A1001学','139','一号场')"));
    // Only failed sittings in the range: no pass day, but exams were sat.
    sitting("3", "2026-03-10", false, "王教练");
    sitting("3", "2026-03-11", false, "王教练");
    rv::CoachPassRateDialog w;
    w.show();
    w.cmbjl->setEditText(QStringLiteral("王教练"));
    QTest::mouseClick(w.btnjs, Qt::LeftButton);
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_EQ(w.memcn->toPlainText(), QStringLiteral("考试总人数2\n考试通过人数0\n合格率0%"));

    // A range without any sitting.
    w.dtpqzrq->setDate(QDate(2025, 1, 1));
    w.dtpjzrq->setDate(QDate(2025, 1, 31));
    QTest::mouseClick(w.btnjs, Qt::LeftButton);
    EXPECT_EQ(prompter().messageTexts(), QStringList{"该段时间内没有任何考试记录"});
    EXPECT_EQ(w.memcn->toPlainText(), QStringLiteral("考试总人数2\n考试通过人数0\n合格率0%")) << "the results stay";
}

// Runs pdftotext to standard output, waits up to 60 s, and strips all whitespace so comparisons
// ignore how lines were broken.
QString pdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    QString s = QString::fromUtf8(p.readAllStandardOutput());
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

TEST_P(SchedulingQueriesTest, ThePrintoutShowsCoachSchoolAndTheResultsInOrder)
{
    exec(QStringLiteral("insert into 教练信息表(姓名,教练车,联系电话,训练场地) values('王教练','粤A1001学','139','一号场')"));
    sitting("2", "2026-03-05", true, "王教练");
    sitting("2", "2026-03-06", false, "王教练");
    sitting("2", "2026-03-07", true, "王教练");
    // The value stored under parameter "10" is the one the printout's mjiaxiao field shows below.
    db().setParam(QStringLiteral("10"), QStringLiteral("禾木桥驾校"));

    rv::CoachPassRateDialog w;
    w.show();
    // Without the template.
    QTest::mouseClick(w.btndy, Qt::LeftButton);
    EXPECT_EQ(prompter().messageTexts(), QStringList{"收据报表文件丢失！"});

    // Copies the report templates into the home report folder; at least one must be copied.
    ASSERT_GT(rv::installReportTemplates(templatesDir(), home().file(QStringLiteral("报表"))), 0);
    w.cmbjl->setEditText(QStringLiteral("王教练"));
    QTest::mouseClick(w.btnjs, Qt::LeftButton);

    // The preview opens on the filled template.
    QString previewTitle;
    // The timer is armed before the click so that it fires while the preview is open, records its
    // title and rejects it, which lets the click return.
    QTimer::singleShot(200, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(top); d && d->isVisible()) {
                previewTitle = d->windowTitle();
                d->reject();
            }
    });
    QTest::mouseClick(w.btndy, Qt::LeftButton);
    EXPECT_TRUE(previewTitle.contains(QStringLiteral("教练合格率统计"))) << previewTitle.toStdString();
    EXPECT_EQ(prompter().messageTexts().size(), 1);

    // Loads the installed template independently and fills it from the dialog's printout, so its
    // fields and table can be checked without the preview.
    rv::Report r;
    QString error;
    ASSERT_TRUE(r.load(home().file(QStringLiteral("报表/jiaolian.fr3")), &error)) << error.toStdString();
    rv::fillPassRateReport(r, w.printout());
    EXPECT_EQ(r.field(QStringLiteral("mjiaolian")), QStringLiteral("王教练"));
    EXPECT_EQ(r.field(QStringLiteral("mjiaxiao")), QStringLiteral("禾木桥驾校"));
    // Sixteen rows are four blocks of four, each a heading and three figure lines; row 0 starts
    // stage 2's block and row 4 starts stage 3's.
    ASSERT_EQ(r.crossTable().rowCount(), 16);
    EXPECT_EQ(r.crossTable().rows().at(0), QStringList{"倒桩合格率统计："});
    EXPECT_EQ(r.crossTable().rows().at(4), QStringList{"场内合格率统计："});
    const QString pdf = home().file(QStringLiteral("jiaolian.pdf"));
    ASSERT_TRUE(r.exportPdf(pdf, &error)) << error.toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("驾校：禾木桥驾校"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("教练：")) && text.contains(QStringLiteral("王教练"))) << text.toStdString();
    // Whitespace-free because pdfText strips it. The overall figures equal stage 2's, 3 sat and 2
    // passed, since no other stage has sittings.
    const QString expected = QStringLiteral(
        "倒桩合格率统计：考试总人数3考试通过人数2合格率66.6666666666667%"
        "场内合格率统计：考试总人数0考试通过人数0合格率：无记录"
        "场外合格率统计：考试总人数0考试通过人数0合格率：无记录"
        "综合合格率统计：总人数：3总的通过人数2综合合格率66.6666666666667%");
    EXPECT_TRUE(text.contains(expected)) << text.toStdString();
}

RV_DB_TEST_SUITE(SchedulingQueriesTest);

} // namespace
