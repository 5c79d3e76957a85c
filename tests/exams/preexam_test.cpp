// "记录驾校预考成绩": one student's pre-exam and the batch of identity
// numbers, through the window on both engines.
#include "exams/preexamscoresdialog.h"
#include "students/picker.h"
#include "tests/exams/examtest.h"

#include "platform/spreadsheetreader.h"

#include <QFile>
#include <QLabel>
#include <QProgressBar>

using namespace rvtest;

// Tests the pre-exam score window for one subject (进度状态). The single path searches a student by
// exact name within that subject and records the chosen radio answer into 预考成绩表, one row per
// student and subject. The batch path reads identity numbers from column A of a workbook that the
// prompter supplies as the chosen file. It records a pass (score 0) for each number that matches
// exactly one student of the subject, and reports the other numbers in one message before "处理完毕".
// results() reads the table as student|subject|score. The last test checks batchNumbers on a sheet
// directly.
class PreExamTest : public ExamTest {
protected:
    void open(const QString& subject)
    {
        dlg = std::make_unique<rv::PreExamScoresDialog>(subject);
        dlg->show();
    }
    void find(const QString& name)
    {
        child<QLineEdit>(dlg.get(), "edtxm")->setText(name);
        child<QPushButton>(dlg.get(), "btnss")->click();
    }
    QStringList results() { return rows(QStringLiteral("select 学员,进度状态,预考成绩 from 预考成绩表 order by 学员,进度状态")); }
    QTableView* grid() { return child<QTableView>(dlg.get(), "DBGrid1"); }
    void batch(const QString& file)
    {
        prompter().file(file);
        child<QPushButton>(dlg.get(), "btnplgx")->click();
    }
    std::unique_ptr<rv::PreExamScoresDialog> dlg;
};

TEST_P(PreExamTest, RecordingReplacesTheResultOfTheSubject)
{
    // Two students share the name, in subjects 3 and 2. The subject-3 student already has a
    // subject-2 result, which must survive.
    const qint64 wang = student(QStringLiteral("王-强!"), QStringLiteral("3"), QStringLiteral("430104199001011111"));
    student(QStringLiteral("王-强!"), QStringLiteral("2"), QStringLiteral("430104199001012222"));
    exec(QStringLiteral("insert into 预考成绩表(学员,进度状态,预考成绩)values(%d,'2','0')"), {wang});
    open(QStringLiteral("3"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("记录驾校预考成绩"));
    // The name is trimmed before the search, and its punctuation is matched as given.
    find(QStringLiteral(" 王-强! "));
    ASSERT_EQ(grid()->model()->rowCount(), 1);   // only the student of this subject
    EXPECT_EQ(child<QLabel>(dlg.get(), "StaticText1")->text(), QStringLiteral("科二项目路"));

    // Answer 1 and then answer 0 are each recorded. The second replaces the first, leaving a
    // single subject-3 row with 0.
    chooseAnswer(dlg.get(), "RadioGroup1", 1);
    child<QPushButton>(dlg.get(), "btnjl")->click();
    chooseAnswer(dlg.get(), "RadioGroup1", 0);
    child<QPushButton>(dlg.get(), "btnjl")->click();
    EXPECT_EQ(prompter().messageTexts(), (QStringList{QStringLiteral("已记录"), QStringLiteral("已记录")}));
    // One row per subject, holding the last answer; the other subject's row stays.
    EXPECT_EQ(results(), (QStringList{QStringLiteral("%1|2|0").arg(wang), QStringLiteral("%1|3|0").arg(wang)}));
}

TEST_P(PreExamTest, NothingIsRecordedWithoutAFoundStudent)
{
    student(QStringLiteral("李四"), QStringLiteral("2"), QStringLiteral("430104199001013333"));
    open(QStringLiteral("2"));
    // Clicking record before any search, after a blank search, or after a partial name matches
    // nothing, so no row is written and no message is shown.
    child<QPushButton>(dlg.get(), "btnjl")->click();   // before any search
    find(QStringLiteral("   "));                        // blank: no search
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    find(QStringLiteral("李"));                          // names are matched whole
    child<QPushButton>(dlg.get(), "btnjl")->click();
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_TRUE(results().isEmpty());
}

TEST_P(PreExamTest, TheNameListHoldsMainSchoolStudentsInTraining)
{
    student(QStringLiteral("甲"), QStringLiteral("1"), QStringLiteral("1"));
    student(QStringLiteral("乙"), QStringLiteral("4"), QStringLiteral("2"));
    student(QStringLiteral("丙"), QStringLiteral("5"), QStringLiteral("3"));
    StudentSpec branch;
    branch.name = QStringLiteral("丁");
    branch.idNumber = QStringLiteral("4");
    branch.branch = 2;
    student(branch);
    open(QStringLiteral("2"));
    // The stage-5 student and the branch student (分校编号 2) are left out; the names come in the
    // order the picker gives.
    EXPECT_EQ(dlg->picker->names(), (QStringList{QStringLiteral("乙"), QStringLiteral("甲")}));
}

TEST_P(PreExamTest, TheBatchPassesEveryNumberFoundOnceAndNamesTheRest)
{
    const qint64 a = student(QStringLiteral("甲"), QStringLiteral("2"), QStringLiteral("43010419900101001X"));
    const qint64 b = student(QStringLiteral("乙"), QStringLiteral("2"), QStringLiteral("430104199001010028"));
    student(QStringLiteral("丙"), QStringLiteral("2"), QStringLiteral("430104199001010036"));
    student(QStringLiteral("丁"), QStringLiteral("2"), QStringLiteral("430104199001010036"));
    const qint64 other = student(QStringLiteral("戊"), QStringLiteral("3"), QStringLiteral("430104199001010044"));
    const qint64 late = student(QStringLiteral("己"), QStringLiteral("2"), QStringLiteral("430104199001010052"));
    exec(QStringLiteral("insert into 预考成绩表(学员,进度状态,预考成绩)values(%d,'2','1')"), {b});
    open(QStringLiteral("2"));
    // The lowercase x matches the stored uppercase X. The row after the blank is never read, and
    // the repeated first number adds no row or message.
    batch(columnWorkbook({QStringLiteral("43010419900101001x"),    // found (upper-cased)
                          QStringLiteral("430104199001010028"),    // found: failed becomes passed
                          QStringLiteral("430104199001019999"),    // nobody
                          QStringLiteral("430104199001010036"),    // two students
                          QStringLiteral("430104199001010044"),    // another subject
                          QStringLiteral("43010419900101001X"),    // the first again
                          QString(),                               // a blank ends the list
                          QStringLiteral("430104199001010052")}));
    // Only 甲 and 乙 get rows. 乙's earlier score of 1 is replaced by 0, while 丁 and 丙 share a number
    // and neither is written.
    EXPECT_EQ(results(), (QStringList{QStringLiteral("%1|2|0").arg(a), QStringLiteral("%1|2|0").arg(b)}));
    // All problems go in one message, one line each ending in "\n", followed by the separate
    // finishing message.
    EXPECT_EQ(prompter().messageTexts(),
              (QStringList{QStringLiteral("没有找到登记身份证号码为430104199001019999的学员，无法执行操作\n"
                                          "身份证号码为:430104199001010036的学员不唯一，无法执行操作\n"
                                          "没有找到登记身份证号码为430104199001010044的学员，无法执行操作\n"),
                           QStringLiteral("处理完毕")}));
    EXPECT_EQ(prompter().said.front().icon, rv::Icon::None);
    auto* bar = child<QProgressBar>(dlg.get(), "pgbdrjd");
    // The bar counts the 6 numbers read before the blank, the repeat included.
    EXPECT_EQ(bar->maximum(), 6);
    EXPECT_EQ(bar->value(), bar->maximum());
    (void)other;
    (void)late;
}

TEST_P(PreExamTest, AnEmptyOrUnreadableWorkbook)
{
    student(QStringLiteral("甲"), QStringLiteral("2"), QStringLiteral("430104199001010010"));
    open(QStringLiteral("2"));
    // A blank first number ends the list at once: nothing is written, and only the finishing
    // message is shown.
    batch(columnWorkbook({QString(), QStringLiteral("430104199001010010")}));
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("处理完毕")});
    EXPECT_TRUE(results().isEmpty());

    prompter().clear();
    QFile bad(home().file(QStringLiteral("坏.xls")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a workbook at all");
    bad.close();
    // A file that is not a workbook and a missing file both get the same refusal under the 提示
    // caption.
    batch(bad.fileName());
    batch(home().file(QStringLiteral("不存在.xls")));
    EXPECT_EQ(prompter().messageTexts(), (QStringList{QStringLiteral("无法打开文件"), QStringLiteral("无法打开文件")}));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));

    prompter().clear();
    // An empty chosen path counts as cancelled and is silent.
    prompter().file(QString());   // cancelled
    child<QPushButton>(dlg.get(), "btnplgx")->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{});
}

// A row the database refuses is rolled back on its own and named in the
// problem text; the rows around it are kept.
TEST_P(PreExamTest, ARefusedRowLosesOnlyItself)
{
    const qint64 a = student(QStringLiteral("甲"), QStringLiteral("2"), QStringLiteral("430104199001010010"));
    const qint64 b = student(QStringLiteral("乙"), QStringLiteral("2"), QStringLiteral("430104199001010028"));
    const qint64 c = student(QStringLiteral("丙"), QStringLiteral("2"), QStringLiteral("430104199001010036"));
    // The trigger refuses only student b's insert: SQLite raises abort inside the trigger, and
    // PostgreSQL needs a plpgsql function for its trigger.
    if (engine() == rv::Engine::Sqlite) {
        exec(QStringLiteral("create trigger refuse_one before insert on 预考成绩表 when new.学员=%1 "
                            "begin select raise(abort, 'refused by test'); end").arg(b));
    } else {
        exec(QStringLiteral("create function refuse_one() returns trigger language plpgsql as $$ begin "
                            "if new.学员 = %1 then raise exception 'refused by test'; end if; return new; end $$").arg(b));
        exec(QStringLiteral("create trigger refuse_one before insert on 预考成绩表 for each row execute function refuse_one()"));
    }
    open(QStringLiteral("2"));
    batch(columnWorkbook({QStringLiteral("430104199001010010"), QStringLiteral("430104199001010028"),
                          QStringLiteral("430104199001010036")}));
    EXPECT_EQ(results(), (QStringList{QStringLiteral("%1|2|0").arg(a), QStringLiteral("%1|2|0").arg(c)}));
    const QStringList said = prompter().messageTexts();
    ASSERT_EQ(said.size(), 2);   // the problem text and "处理完毕": no error box per row
    EXPECT_TRUE(said[0].contains(QStringLiteral("refused by test"))) << said[0].toStdString();
    // The problem text opens with the refused statement and carries the database's own error text.
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("运行Sql语句“insert into 预考成绩表"))) << said[0].toStdString();
    EXPECT_EQ(said[1], QStringLiteral("处理完毕"));
}

// Only rows 2 to 1001 are read; a number in row 1002 is reported as unread.
TEST_P(PreExamTest, RowsAfter1001AreNotRead)
{
    QStringList numbers;
    // The numbers N0000 to N1000 fill rows 2 to 1002. The last one, in row 1002, belongs to 甲 and
    // is never read, so only 乙, in row 2, is recorded.
    for (int i = 0; i < 1001; ++i)
        numbers << QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0'));
    const qint64 last = student(QStringLiteral("甲"), QStringLiteral("2"), numbers.back());
    const qint64 first = student(QStringLiteral("乙"), QStringLiteral("2"), numbers.front());
    open(QStringLiteral("2"));
    batch(columnWorkbook(numbers));
    EXPECT_EQ(results(), QStringList{QStringLiteral("%1|2|0").arg(first)});
    const QStringList said = prompter().messageTexts();
    ASSERT_EQ(said.size(), 2);
    EXPECT_TRUE(said[0].endsWith(rv::unreadRowsText() + QLatin1Char('\n')));
    EXPECT_EQ(said[0].count(QLatin1Char('\n')), 1000);   // 999 numbers nobody has, and the unread rows
    (void)last;
}

TEST(PreExamBatchNumbers, ColumnAUpToTheFirstBlank)
{
    rv::Sheet s;
    // Row 1 is a heading and is skipped. The empty row 4 ends the list, so "C" in row 5 is not
    // read, and a blank ending is not counted as more rows.
    s.set(1, 1, QStringLiteral("身份证号码"));
    s.set(2, 1, QStringLiteral(" 12345x "));
    s.set(3, 1, QStringLiteral("B"));
    s.set(5, 1, QStringLiteral("C"));
    // The flag chooses upper-casing; the surrounding spaces are trimmed either way.
    EXPECT_EQ(rv::batchNumbers(s, true).numbers, (QStringList{QStringLiteral("12345X"), QStringLiteral("B")}));
    EXPECT_EQ(rv::batchNumbers(s, false).numbers, (QStringList{QStringLiteral("12345x"), QStringLiteral("B")}));
    EXPECT_FALSE(rv::batchNumbers(s, false).moreRows);
    rv::Sheet full;
    // Rows 2 to 1001 are exactly the 1000 rows read, so a full range alone sets no moreRows. A
    // value in row 1002 sets it, and the numbers stay capped at 1000.
    for (int r = 2; r <= 1001; ++r)
        full.set(r, 1, QString::number(r));
    EXPECT_FALSE(rv::batchNumbers(full, false).moreRows);
    full.set(1002, 1, QStringLiteral("x"));
    const rv::BatchNumbers n = rv::batchNumbers(full, false);
    EXPECT_TRUE(n.moreRows);
    EXPECT_EQ(n.numbers.size(), 1000);
}

RV_DB_TEST_SUITE(PreExamTest);
