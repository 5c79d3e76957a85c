// "录入考试成绩" and "未参加考试学员": results and absences of sittings, the
// stage moving on, the licence day and bans, through the windows on both
// engines.
#include "exams/examabsenteesdialog.h"
#include "exams/examresultsdialog.h"
#include "exams/sittings.h"
#include "tests/exams/examtest.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>

using namespace rvtest;

namespace {
// Drives the exam results window and the absentees window against a database, checking what each
// button writes to the student, sitting and absence tables and which messages the prompter
// records. ResultsTest seeds a student, a sitting, optional lessons and parameter 18, fills the
// results window and compares the stored rows as '|'-joined strings; it also calls
// responsibleCoach, licenceInterval and recordExamResult directly. AbsenteesTest starts every test
// from one student with two sittings, and its record() sets the day and ban box before pressing
// 记录. Both windows act only on the student their last search found.
const QString kRecorded = QStringLiteral("已记录！");
const QString kNoSitting = QStringLiteral("该学员没有约考记录不能登记成绩！");
const QString kBadInterval = QStringLiteral("领证间隔天数（参数18）设置有误");
const QString kBanQuestion = QStringLiteral("该学员将被禁止约考、约车你确认执行该操作吗？");
} // namespace

class ResultsTest : public ExamTest {
protected:
    // Lessons of the student: the first of the subject is 张教练's; an earlier
    // one of another subject is 李教练's.
    void lessons(qint64 id, const QString& subject)
    {
        // The other subject is 3 for subject 2 and 2 for every other code, so a stage-1 or stage-4
        // student's 李教练 lesson falls under subject 2.
        const QString other = subject == QStringLiteral("2") ? QStringLiteral("3") : QStringLiteral("2");
        // All three lessons share one booking day, so 张教练 comes before 王教练 only by insertion
        // order, and TheCoachIsTheFirstOfTheSubject expects 张教练.
        for (const auto& [coach, stage] : {std::pair{QStringLiteral("李教练"), other}, {QStringLiteral("张教练"), subject},
                                           {QStringLiteral("王教练"), subject}})
            exec(QStringLiteral("insert into 排课记录(教练,预约日期,学员,进度状态,教练车)values('%s','2012-04-01',%d,'%s','湘A1234')"),
                 {coach, id, stage});
    }
    QString studentRow(qint64 id)
    {
        return rows(QStringLiteral("select 进度状态,禁考状态,理论通过日期,下证日期 from 学员信息表 where id=%d"), {id}).value(0);
    }
    QString resultRow(qint64 id)
    {
        // A sitting with nothing recorded reads as "||" (a row with no flag, date or coach); an
        // empty string would mean no result row at all.
        return rows(QStringLiteral("select 通过标志,通过日期,负责教练 from 约考成绩表 where 学员=%d"), {id}).value(0);
    }
};

// The result table: each case a student with one sitting on 2012-05-20.
TEST_P(ResultsTest, ResultsMoveTheStageAndSetTheirDates)
{
    rv::FixedClock clock(QDate(2012, 5, 25));
    const struct Case {
        const char* name;
        const char* stage;
        bool pass;
        const char* picked;     // the date in the window
        bool lessons;
        bool ban;
        int answer;             // to the ban question: 1 yes, 0 no
        // Only a passing subject-4 result reads this value, so 'abc' in the stage-1 case and 'x'
        // in the failing stage-4 case still record. The accepted range includes 0 and 99 but not
        // -1 or 100.
        const char* param18;
        const char* message;    // "" none
        const char* student;    // 进度状态|禁考状态|理论通过日期|下证日期 afterwards
        const char* result;     // 通过标志|通过日期|负责教练 afterwards
    } cases[] = {
        {"科一通过", "1", true, "2012-05-20", true, false, 0, "10", "已记录！", "2|0|2012-05-20|", "0|2012-05-20|张教练"},
        {"桩杆通过", "2", true, "2012-05-20", true, false, 0, "10", "已记录！", "3|0||", "0|2012-05-20|张教练"},
        {"项目路通过", "3", true, "2012-05-20", false, false, 0, "10", "已记录！", "4|0||", "0|2012-05-20|"},
        {"科三通过", "4", true, "2012-05-20", true, false, 0, "30", "已记录！", "5|0||2012-06-19", "0|2012-05-20|张教练"},
        {"参数带空格", "4", true, "2012-05-20", true, false, 0, " 7 ", "已记录！", "5|0||2012-05-27", "0|2012-05-20|张教练"},
        {"未通过", "2", false, "2012-05-20", true, false, 0, "10", "已记录！", "2|0||", "1||张教练"},
        {"没有约考", "3", true, "2012-05-21", true, false, 0, "10", "该学员没有约考记录不能登记成绩！", "3|0||", "||"},
        {"禁考是", "2", false, "2012-05-20", true, true, 1, "10", "已记录！", "2|1||", "1||张教练"},
        {"禁考否", "2", true, "2012-05-20", true, true, 0, "10", "", "2|0||", "||"},
        {"参数为空", "4", true, "2012-05-20", true, true, 1, "", "领证间隔天数（参数18）设置有误", "4|0||", "||"},
        {"参数字母", "4", true, "2012-05-20", true, false, 0, "abc", "领证间隔天数（参数18）设置有误", "4|0||", "||"},
        {"参数三位", "4", true, "2012-05-20", true, false, 0, "100", "领证间隔天数（参数18）设置有误", "4|0||", "||"},
        {"科一不看参数", "1", true, "2012-05-20", true, false, 0, "abc", "已记录！", "2|0|2012-05-20|", "0|2012-05-20|张教练"},
        {"科三未通过不看参数", "4", false, "2012-05-20", true, false, 0, "x", "已记录！", "4|0||", "1||张教练"},
    };
    // Worked example, 科三通过: a stage-4 pass on the sitting day with '30' moves the student to stage
    // 5, leaves 理论通过日期 empty and sets 下证日期 thirty days after the exam; ' 7 ' is trimmed to seven
    // days. 禁考否 answers No to the ban question and nothing is stored, while 参数为空 is refused on the
    // parameter before any question.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString stage = QString::fromLatin1(c.stage);
        const qint64 id = student(QString::fromUtf8(c.name), stage, QString::fromUtf8(c.name));
        sitting(id, stage, QStringLiteral("2012-05-20"));
        if (c.lessons)
            lessons(id, stage);
        exec(QStringLiteral("update 参数表 set 参数内容='%s' where 参数编号='18'"), {QString::fromLatin1(c.param18)});
        rv::ExamResultsDialog dlg(stage);
        dlg.show();
        EXPECT_EQ(child<QDateEdit>(&dlg, "DateTimePicker1")->date(), QDate(2012, 5, 25));
        child<QLineEdit>(&dlg, "edtssxm")->setText(QString::fromUtf8(c.name));
        child<QPushButton>(&dlg, "btnss")->click();
        chooseAnswer(&dlg, "RadioGroup1", c.pass ? 0 : 1);
        // The picked day must equal a sitting's day; 没有约考 picks the day after and is refused.
        child<QDateEdit>(&dlg, "DateTimePicker1")->setDate(QDate::fromString(QString::fromLatin1(c.picked), Qt::ISODate));
        child<QCheckBox>(&dlg, "ckjzzt")->setChecked(c.ban);
        // The ban question comes only when the box is ticked and the parameter check has not
        // already refused the record.
        const bool asked = c.ban && QString::fromUtf8(c.message) != kBadInterval;
        // Queued before the click so the question finds it; scriptUsedUp below proves it was
        // consumed.
        if (asked)
            prompter().answer(c.answer ? QMessageBox::Yes : QMessageBox::No);
        prompter().clear();
        child<QPushButton>(&dlg, "btnjl")->click();
        // An empty message in a case means no message box at all.
        EXPECT_EQ(prompter().messageTexts(), *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
        EXPECT_EQ(prompter().saidText(kBanQuestion), asked);
        EXPECT_TRUE(prompter().scriptUsedUp());
        EXPECT_EQ(studentRow(id), QString::fromUtf8(c.student));
        EXPECT_EQ(resultRow(id), QString::fromUtf8(c.result));
    }
}

// A pass recorded twice from the same search uses the stage read then:
// the student moves one stage on, not two.
TEST_P(ResultsTest, APassRecordedTwiceMovesOneStage)
{
    const qint64 id = student(QStringLiteral("两次"), QStringLiteral("2"), QStringLiteral("X"));
    sitting(id, QStringLiteral("2"), QStringLiteral("2012-05-20"));
    rv::ExamResultsDialog dlg(QStringLiteral("2"));
    dlg.show();
    child<QLineEdit>(&dlg, "edtssxm")->setText(QStringLiteral("两次"));
    child<QPushButton>(&dlg, "btnss")->click();
    // The stage read here is the one every later record in this window starts from.
    EXPECT_EQ(child<QLabel>(&dlg, "StaticText1")->text(), QStringLiteral("科二桩杆"));
    child<QDateEdit>(&dlg, "DateTimePicker1")->setDate(QDate(2012, 5, 20));
    chooseAnswer(&dlg, "RadioGroup1", 1);
    child<QPushButton>(&dlg, "btnjl")->click();   // failed ...
    EXPECT_EQ(resultRow(id), QStringLiteral("1||"));
    // ... and the answer is back on "通过" for the next.
    child<QPushButton>(&dlg, "btnjl")->click();
    // Two passes after the fail are each acknowledged; both start from the searched stage 2, so
    // the student ends on 3, not 4.
    child<QPushButton>(&dlg, "btnjl")->click();
    EXPECT_EQ(prompter().messageTexts(), (QStringList{kRecorded, kRecorded, kRecorded}));
    EXPECT_EQ(studentRow(id), QStringLiteral("3|0||"));
    EXPECT_EQ(resultRow(id), QStringLiteral("0|2012-05-20|"));
}

// A result recorded from a search made before another workstation moved the
// student on: the sitting gets its result, the student keeps his stage and
// his licence day.
TEST_P(ResultsTest, AStudentMovedOnMeanwhileNeverGoesBack)
{
    // Subject 2 is moved on to 4 with no licence day, subject 4 to 5 with one, between the search
    // and the record.
    for (const auto& [subject, now, licenceDay] : {std::tuple{"2", "4", ""}, std::tuple{"4", "5", "2012-06-01"}}) {
        SCOPED_TRACE(subject);
        const QString name = QStringLiteral("早查") + QString::fromLatin1(subject);
        const qint64 id = student(name, QString::fromLatin1(subject), QStringLiteral("X"));
        sitting(id, QString::fromLatin1(subject), QStringLiteral("2012-05-20"));
        rv::ExamResultsDialog dlg(QString::fromLatin1(subject));
        dlg.show();
        child<QLineEdit>(&dlg, "edtssxm")->setText(name);
        child<QPushButton>(&dlg, "btnss")->click();
        child<QDateEdit>(&dlg, "DateTimePicker1")->setDate(QDate(2012, 5, 20));
        exec(QStringLiteral("update 学员信息表 set 进度状态='%s',下证日期='%s' where id=%d"),
             {QString::fromLatin1(now), QString::fromLatin1(licenceDay), id});
        prompter().clear();
        child<QPushButton>(&dlg, "btnjl")->click();
        EXPECT_EQ(prompter().messageTexts(), QStringList{kRecorded});
        // The newer stage and licence day survive; only the result row changes.
        EXPECT_EQ(studentRow(id), QStringLiteral("%1|0||%2").arg(QString::fromLatin1(now), QString::fromLatin1(licenceDay)));
        EXPECT_EQ(resultRow(id), QStringLiteral("0|2012-05-20|"));
    }
}

// Recording with no search, searching from a stage-3 window for a stage-2 student, then recording
// again produce one message in all.
TEST_P(ResultsTest, NothingToRecordWithoutAFoundStudent)
{
    student(QStringLiteral("某人"), QStringLiteral("2"), QStringLiteral("X"));
    rv::ExamResultsDialog dlg(QStringLiteral("3"));
    dlg.show();
    child<QPushButton>(&dlg, "btnjl")->click();
    child<QLineEdit>(&dlg, "edtssxm")->setText(QStringLiteral("某人"));   // in another stage
    child<QPushButton>(&dlg, "btnss")->click();
    child<QPushButton>(&dlg, "btnjl")->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("请先确定目标学员再填写")});
}

// With no lessons there is no coach. After lessons(), subject 2 gives 张教练 ahead of 王教练 on the same
// day, and subject 3 gives 李教练, its only lesson. value_or(-1) turns a refused interval into -1.
TEST_P(ResultsTest, TheCoachIsTheFirstOfTheSubject)
{
    const qint64 id = student(QStringLiteral("学员"), QStringLiteral("2"), QStringLiteral("X"));
    EXPECT_EQ(rv::responsibleCoach(id, QStringLiteral("2")), QString());
    lessons(id, QStringLiteral("2"));
    EXPECT_EQ(rv::responsibleCoach(id, QStringLiteral("2")), QStringLiteral("张教练"));
    EXPECT_EQ(rv::responsibleCoach(id, QStringLiteral("3")), QStringLiteral("李教练"));
    EXPECT_EQ(rv::licenceInterval(QStringLiteral("0")).value_or(-1), 0);
    EXPECT_EQ(rv::licenceInterval(QStringLiteral("99")).value_or(-1), 99);
    EXPECT_FALSE(rv::licenceInterval(QStringLiteral("-1")));
}

// A refused write leaves the student as he was: the result, ban and stage are one.
TEST_P(ResultsTest, ARefusedWriteKeepsNothing)
{
    const qint64 id = student(QStringLiteral("拒绝"), QStringLiteral("4"), QStringLiteral("X"));
    sitting(id, QStringLiteral("4"), QStringLiteral("2012-05-20"));
    // SQLite aborts the update with raise() inside the trigger; PostgreSQL needs a plpgsql trigger
    // function first.
    if (engine() == rv::Engine::Sqlite) {
        exec(QStringLiteral("create trigger refuse_day before update of 下证日期 on 学员信息表 "
                            "begin select raise(abort, 'refused by test'); end"));
    } else {
        exec(QStringLiteral("create function refuse_day() returns trigger language plpgsql as $$ begin "
                            "raise exception 'refused by test'; end $$"));
        exec(QStringLiteral("create trigger refuse_day before update of 下证日期 on 学员信息表 for each row "
                            "execute function refuse_day()"));
    }
    // Built directly, bypassing the window and its ban question; the Failed outcome shows its
    // write reached 下证日期 and met the trigger.
    rv::ExamResult r;
    r.id = id;
    r.stage = QStringLiteral("4");
    r.examDate = QDate(2012, 5, 20);
    r.ban = true;
    r.licenceDays = 10;
    EXPECT_EQ(rv::recordExamResult(r), rv::ResultOutcome::Failed);
    ASSERT_EQ(prompter().messageTexts().size(), 1);
    EXPECT_TRUE(prompter().messageTexts()[0].contains(QStringLiteral("refused by test")));
    EXPECT_EQ(studentRow(id), QStringLiteral("4|0||"));
    EXPECT_EQ(resultRow(id), QStringLiteral("||"));
}

// Each test starts from stage-3 student 缺考 with a stage-3 sitting and an older stage-2 sitting;
// open() must run before record(), which dereferences dlg.
class AbsenteesTest : public ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        id = student(QStringLiteral("缺考"), QStringLiteral("3"), QStringLiteral("X"));
        sitting(id, QStringLiteral("3"), QStringLiteral("2012-05-20"));
        sitting(id, QStringLiteral("2"), QStringLiteral("2012-04-01"));
    }
    void open()
    {
        dlg = std::make_unique<rv::ExamAbsenteesDialog>(QStringLiteral("3"));
        dlg->show();
        child<QLineEdit>(dlg.get(), "edtssxm")->setText(QStringLiteral("缺考"));
        child<QPushButton>(dlg.get(), "btnss")->click();
    }
    void record(const QDate& day, bool ban)
    {
        child<QDateEdit>(dlg.get(), "dtpkssj")->setDate(day);
        child<QCheckBox>(dlg.get(), "CheckBox1")->setChecked(ban);
        child<QPushButton>(dlg.get(), "btnjl")->click();
    }
    // Ordered by exam day, so value(0) is the stage-2 sitting and value(1) the stage-3 one; an
    // unrecorded absence has an empty 记录日期.
    QStringList absences() { return rows(QStringLiteral("select 进度状态,考试日期,记录日期 from 约考未参加学员表 order by 考试日期")); }
    QString ban() { return scalar(QStringLiteral("select 禁考状态 from 学员信息表 where id=%d"), {id}).toString(); }
    qint64 id = 0;
    std::unique_ptr<rv::ExamAbsenteesDialog> dlg;
};

TEST_P(AbsenteesTest, AnAbsenceIsRecordedOnTheSittingOfThatDay)
{
    {
        // Scoped so a later clock can replace it; the window's default day and the stored 记录日期
        // both come from it.
        rv::FixedClock clock(QDate(2012, 5, 22));
        open();
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("未参加考试学员"));
        EXPECT_EQ(child<QLabel>(dlg.get(), "stcjdzt")->text(), QStringLiteral("科二项目路"));
        EXPECT_EQ(child<QDateEdit>(dlg.get(), "dtpkssj")->date(), QDate(2012, 5, 22));
        record(QDate(2012, 5, 21), false);
        EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("该学员没有约考记录不能执行该操作！")});
        // Only that sitting's row gets 记录日期, and no further message is shown.
        record(QDate(2012, 5, 20), false);
        EXPECT_EQ(prompter().messageTexts().size(), 1);
        EXPECT_EQ(absences(), (QStringList{QStringLiteral("2|2012-04-01|"), QStringLiteral("3|2012-05-20|2012-05-22")}));
        EXPECT_EQ(gridRows(child<QTableView>(dlg.get(), "DBGrid2")),
                  (QStringList{QStringLiteral("科二桩杆|"), QStringLiteral("科二项目路|2012-05-22")}));
    }
    rv::FixedClock later(QDate(2012, 5, 23));
    record(QDate(2012, 5, 20), false);   // again: the later day
    EXPECT_EQ(absences().value(1), QStringLiteral("3|2012-05-20|2012-05-23"));
    EXPECT_EQ(ban(), QStringLiteral("0"));
}

TEST_P(AbsenteesTest, TheBanIsAskedAfterTheAbsence)
{
    open();
    prompter().no();
    record(QDate(2012, 5, 20), true);
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("缺考将不能再约课、约考，你确认吗？"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("询问"));
    // The absence is written before the question is asked, so refusing the ban still leaves 记录日期
    // filled.
    EXPECT_FALSE(absences().value(1).endsWith(QLatin1Char('|')));   // the absence stays recorded
    EXPECT_EQ(ban(), QStringLiteral("0"));
    prompter().yes();
    record(QDate(2012, 5, 20), true);
    EXPECT_EQ(ban(), QStringLiteral("2"));
    EXPECT_EQ(prompter().messageTexts(), QStringList{});
    // No sitting that day: no question.
    record(QDate(2012, 6, 1), true);
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("该学员没有约考记录不能执行该操作！")});
}

TEST_P(AbsenteesTest, ABlankSearchFindsNobody)
{
    open();
    child<QLineEdit>(dlg.get(), "edtssxm")->setText(QStringLiteral("  "));
    child<QPushButton>(dlg.get(), "btnss")->click();
    // A blank search changes nothing and says nothing; the grid keeps the previous search's one
    // row.
    EXPECT_EQ(child<QTableView>(dlg.get(), "DBGrid1")->model()->rowCount(), 1);   // the last search stays
    // A stage-2 window finds no stage-3 student, and pressing 记录 without a found student shows
    // nothing either.
    auto other = std::make_unique<rv::ExamAbsenteesDialog>(QStringLiteral("2"));
    other->show();
    child<QLineEdit>(other.get(), "edtssxm")->setText(QStringLiteral("缺考"));   // in stage 3, not 2
    child<QPushButton>(other.get(), "btnss")->click();
    child<QPushButton>(other.get(), "btnjl")->click();
    EXPECT_EQ(child<QTableView>(other.get(), "DBGrid1")->model()->rowCount(), 0);
    EXPECT_TRUE(prompter().said.empty());
}

RV_DB_TEST_SUITE(ResultsTest);
RV_DB_TEST_SUITE(AbsenteesTest);
