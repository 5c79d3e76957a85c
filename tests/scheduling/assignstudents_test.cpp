// Splitting an intake list into coach groups, through the window: the
// spreadsheet import, the dealing over the ticked coaches and the group files.
#include "platform/spreadsheet.h"
#include "scheduling/assignstudentsdialog.h"
#include "scheduling/coachgroups.h"
#include "tests/support/dbfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using rvtest::DbTest;

namespace {

// One intake row: name, age, sex, phone, ID number, date.
using Row = QStringList;

// Each test starts with four coaches inserted in a fixed order, so the dialog's coach list has
// four entries and the first is 教练甲. The scratch table 分派学员表 is shared between runs and only
// changed by the dialog.
class AssignStudentsTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the database exists before the coach rows are inserted.
        DbTest::SetUp();
        // The four coaches differ only by name. The window lists them in insertion order, which
        // lets tickCoaches pick coaches by position.
        for (const char* c : {"教练甲", "教练乙", "教练丙", "教练丁"})
            exec(QStringLiteral("insert into 教练信息表(姓名,教练车,联系电话,训练场地) values('%s','粤A0001学','13900000000','一号场')"),
                 {QString::fromUtf8(c)});
    }
    // Builds a workbook whose header sits in row 1 and whose students start in row 2, with 1-based
    // cells. Field c of row r lands at (r + 2, c + 1), so the first student's name is cell (2, 1).
    QString xls(const QString& name, const QList<Row>& rows)
    {
        rv::Workbook book;
        rv::Worksheet& s = book.firstSheet();
        const QStringList head{"姓名", "年龄", "性别", "电话", "身份证号码", "日期"};
        for (int c = 0; c < head.size(); ++c)
            s.setText(1, c + 1, head[c]);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                s.setText(r + 2, c + 1, rows[r][c]);
        // The file goes into the fixture's home folder, which is also where the dialog writes its
        // group files.
        const QString path = home().file(name);
        // EXPECT rather than ASSERT, so a failed save still returns the path and the import step
        // then reports what it finds.
        EXPECT_TRUE(book.save(path));
        return path;
    }
    // The prompter is loaded first because the dialog asks for the file only after Button6 is
    // clicked. An empty path is how a cancelled file choice is played.
    void import(rv::AssignStudentsDialog& w, const QString& path)
    {
        prompter().file(path);
        QTest::mouseClick(w.Button6, Qt::LeftButton);
    }
    // Ticks the first n coaches in list order. n must not exceed the four coaches from SetUp, or
    // item(i) runs past the list.
    void tickCoaches(rv::AssignStudentsDialog& w, int n)
    {
        for (int i = 0; i < n; ++i)
            w.cklsbjl->item(i)->setCheckState(Qt::Checked);
    }
    // Returns the text of every intake entry in list order, as the window shows them.
    QStringList entries(const rv::AssignStudentsDialog& w) const
    {
        QStringList out;
        for (int i = 0; i < w.cklsbxy->count(); ++i)
            out << w.cklsbxy->item(i)->text();
        return out;
    }
    // A missing file yields "<missing>" rather than empty bytes, so it can never equal the " \r\n"
    // of an empty group file.
    QByteArray groupBytes(int i)
    {
        QFile f(home().file(rv::groupFileName(i)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The names in group file i, in file order.
    QStringList groupNames(int i)
    {
        QStringList out;
        // Lines are split on CR LF. Index 0 is skipped because each file opens with a header line.
        // The empty piece after the last CR LF is dropped by the isEmpty check.
        const QStringList lines = QString::fromUtf8(groupBytes(i)).split(QStringLiteral("\r\n"));
        for (int l = 1; l < lines.size(); ++l)
            if (!lines[l].isEmpty())
                out << lines[l].section(QLatin1Char(','), 0, 0);
        return out;
    }
    QString successText(int m) const
    {
        // The group count m fills both %1 places, so m = 2 reads "…平均分为：2组…第1组到第2组…".
        return QStringLiteral("学员被平均分为：%1组,分派结果已保存到txt文件中，请打开第1组到第%1组查看分派结果").arg(m);
    }
};

// Students named by class and place: M1 male 18-35, O older male, F female
// 18-35, G older female.
Row student(const QString& name, const QString& age, const QString& sex)
{
    // Phone and ID are built from the name, so "M1" gets "138M1" and "IDM1". Every student shares
    // one date, so a row can be told apart by its name alone.
    return {name, age, sex, QStringLiteral("138") + name, QStringLiteral("ID") + name, QStringLiteral("2026-03-01")};
}

// The students are sorted into four classes by age and sex: male 18–35, older male, female 18–35,
// older female. Age 35 still counts as young (M3, F1), while 36 counts as older (O1).
TEST_P(AssignStudentsTest, DealingOrderOverTwoAndThreeCoaches)
{
    // The classes interleaved in the list: the dealing keeps list order within a class.
    const QList<Row> intake = {
        student("M1", "18", "0"), student("F1", "35", "1"), student("O1", "36", "0"), student("M2", "20", "0"),
        student("G1", "60", "1"), student("M3", "35", "0"), student("F2", "22", "1"), student("O2", "50", "0"),
        student("M4", "25", "0"), student("F3", "30", "1"), student("F4", "19", "1"), student("O3", "40", "0"),
        student("G2", "45", "1"),
    };
    // The expected names of each group file, in file order, for one coach count.
    struct Case {
        int coaches;
        std::vector<QStringList> groups;
    };
    // Trace for two coaches: M1→1, M2→2, M3→1, M4→2. The older men run backwards: O1→2, O2→1,
    // O3→2. The women go F1→1, F2→2, F3→1, F4→2, and the older women run backwards: G1→2, G2→1.
    const Case cases[] = {
        // Classes 1 and 3 go 1..m, classes 2 and 4 go m..1, each round anew.
        {2, {{"M1", "M3", "O2", "F1", "F3", "G2"}, {"M2", "M4", "O1", "O3", "F2", "F4", "G1"}}},
        {3, {{"M1", "M4", "O3", "F1", "F4"}, {"M2", "O2", "F2", "G2"}, {"M3", "O1", "F3", "G1"}}},
    };
    // Each case builds a fresh dialog and imports again, so no ticks carry over from the case
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coaches);
        rv::AssignStudentsDialog w;
        w.show();
        import(w, xls(QStringLiteral("intake.xls"), intake));
        // All 13 rows must be read before the dealing result means anything.
        ASSERT_EQ(w.cklsbxy->count(), intake.size());
        // spbqx ticks every student; clicking it again releases the ticks, as a later test shows.
        QTest::mouseClick(w.spbqx, Qt::LeftButton);
        tickCoaches(w, c.coaches);
        // Clearing drops the import's prompts, so only the messages of this dealing run are
        // counted.
        prompter().clear();
        QTest::mouseClick(w.Button5, Qt::LeftButton);
        EXPECT_EQ(prompter().messageTexts(), QStringList{successText(c.coaches)});
        // Exactly one thing is opened after success. Comparing it as a QDir makes it equal to the
        // home folder regardless of how the path is spelled.
        ASSERT_EQ(prompter().opened.size(), 1u);
        EXPECT_EQ(QDir(prompter().opened[0].toLocalFile()), QDir(home().path()));
        for (int g = 0; g < c.coaches; ++g)
            EXPECT_EQ(groupNames(g + 1), c.groups[g]) << "group " << g + 1;
        // Every one of the 13 students is stored in 分派学员表, whichever group they fell into.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from 分派学员表")).toInt(), intake.size());
    }
}

// The classes here are four young men (a–d), two older men (e, f), four young women (g–j) and one
// older woman (k). Over three coaches: a→1, b→2, c→3, d→1; e→3, f→2; g→1, h→2, i→3, j→1; k→3. That
// gives groups of 4, 3 and 4.
TEST(CoachGroups, TheExampleOfFourTwoFourOneOverThreeCoaches)
{
    // Calls the dealing directly, with no window and no database, so a plain TEST is enough.
    rv::CoachGroups g = rv::dealIntoGroups(
        {rv::IntakeEntry::fromFields(student("a", "20", "0")), rv::IntakeEntry::fromFields(student("b", "20", "0")),
         rv::IntakeEntry::fromFields(student("c", "20", "0")), rv::IntakeEntry::fromFields(student("d", "20", "0")),
         rv::IntakeEntry::fromFields(student("e", "40", "0")), rv::IntakeEntry::fromFields(student("f", "40", "0")),
         rv::IntakeEntry::fromFields(student("g", "20", "1")), rv::IntakeEntry::fromFields(student("h", "20", "1")),
         rv::IntakeEntry::fromFields(student("i", "20", "1")), rv::IntakeEntry::fromFields(student("j", "20", "1")),
         rv::IntakeEntry::fromFields(student("k", "40", "1"))},
        3);
    ASSERT_EQ(g.groups.size(), 3);
    EXPECT_EQ(g.groups[0].size(), 4);
    EXPECT_EQ(g.groups[1].size(), 3);
    EXPECT_EQ(g.groups[2].size(), 4);
    EXPECT_EQ(g.leftOut, 0);
}

TEST_P(AssignStudentsTest, UnderscoresCommasAndLineBreaksInsideFields)
{
    // The first row has an empty age, a comma inside the phone and underscores everywhere. The
    // second has a line break inside the name and a comma inside the ID.
    const QList<Row> intake = {
        {"王-强_1", "", "0", "138,0000_1", "ID_1", "2026_03_01"},
        {"李\n四", "30", "1", "139 0000", "ID,2", "2026-03-02"},
    };
    rv::AssignStudentsDialog w;
    import(w, xls(QStringLiteral("名单_2026,春.xls"), intake));
    // An empty age reads as 18; the list shows the six fields joined by "_".
    EXPECT_EQ(entries(w).value(0), QStringLiteral("王-强_1_18_0_138,0000_1_ID_1_2026_03_01"));
    // All students ticked and one coach, so both rows go to group 1.
    QTest::mouseClick(w.spbqx, Qt::LeftButton);
    tickCoaches(w, 1);
    QTest::mouseClick(w.Button5, Qt::LeftButton);
    EXPECT_EQ(prompter().messageTexts(), QStringList{successText(1)});
    // The fields travel whole: UTF-8, CR LF, a line break in a field becomes a blank.
    EXPECT_EQ(groupBytes(1), QStringLiteral(" \r\n王-强_1,138,0000_1,ID_1,2026_03_01\r\n李 四,139 0000,ID,2,2026-03-02\r\n").toUtf8());
    // The stored row keeps the defaulted age 18 and the raw fields. rows() joins columns with "|".
    EXPECT_EQ(rows(QStringLiteral("select 姓名,年龄,性别,电话,身份证号码,日期 from 分派学员表 where 年龄=18")),
              QStringList{QStringLiteral("王-强_1|18|0|138,0000_1|ID_1|2026_03_01")});
}

TEST_P(AssignStudentsTest, AnAgeThatIsNoWholeNumberRefusesTheRunBeforeAnythingIsWritten)
{
    // A row left from an earlier run. It must survive every refused run, which shows the refusal
    // comes before the table is touched.
    exec(QStringLiteral("insert into 分派学员表(姓名,年龄,性别,电话,身份证号码,日期) values('上次',20,'0','','','')"));
    // The refused ages are a Chinese numeral, a decimal, a number with a suffix, and an 11-digit
    // value above the 32-bit int range.
    for (const char* bad : {"二十", "20.5", "20岁", "99999999999"}) {
        SCOPED_TRACE(bad);
        rv::AssignStudentsDialog w;
        import(w, xls(QStringLiteral("bad.xls"), {student("张三", "20", "0"), student("李四", QString::fromUtf8(bad), "1")}));
        QTest::mouseClick(w.spbqx, Qt::LeftButton);
        tickCoaches(w, 2);
        // Clearing here keeps only the refusal, so the size check can prove no success message
        // followed it.
        prompter().clear();
        QTest::mouseClick(w.Button5, Qt::LeftButton);
        ASSERT_EQ(prompter().messageTexts().size(), 1);
        EXPECT_EQ(prompter().lastMessage(),
                  QStringLiteral("学员“李四”的年龄“%1”不是整数，请改正后再分派").arg(QString::fromUtf8(bad)));
        // Refused runs open nothing, write no group file and leave 分派学员表 as it was.
        EXPECT_TRUE(prompter().opened.empty());
        EXPECT_FALSE(QFile::exists(home().file(rv::groupFileName(1))));
        EXPECT_EQ(rows(QStringLiteral("select 姓名 from 分派学员表")), QStringList{"上次"});
    }
}

// 小明 (17) and 李四 (-3) are too young, and 某人's sex "男" is neither "0" nor "1": three left out. 张三
// (18, male) is the first young man, so group 1. 王五 (36, female) is the first older woman, dealt
// from the back, so group 2.
TEST_P(AssignStudentsTest, StudentsOfNoClassAreCountedInTheClosingMessage)
{
    rv::AssignStudentsDialog w;
    import(w, xls(QStringLiteral("a.xls"), {student("小明", "17", "0"), student("张三", "18", "0"), student("某人", "30", "男"),
                                            student("李四", "-3", "1"), student("王五", "36", "1")}));
    QTest::mouseClick(w.spbqx, Qt::LeftButton);
    tickCoaches(w, 2);
    QTest::mouseClick(w.Button5, Qt::LeftButton);
    EXPECT_EQ(prompter().lastMessage(), successText(2) + QStringLiteral("\n有3名学员不满18岁或性别不明，未分派到任何一组"));
    EXPECT_EQ(groupNames(1), QStringList{"张三"});
    EXPECT_EQ(groupNames(2), QStringList{"王五"});
    // All five rows are stored, including the three that went to no group.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 分派学员表")).toInt(), 5);
}

TEST_P(AssignStudentsTest, NoCoachNoStudentAndOlderFilesBeyondTheGroups)
{
    rv::AssignStudentsDialog w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("分派学员给教练"));
    // The coach list is filled when the window is built, from the four SetUp rows.
    ASSERT_EQ(w.cklsbjl->count(), 4);
    EXPECT_EQ(w.cklsbjl->item(0)->text(), QStringLiteral("教练甲"));
    // A stale row in the scratch table. After the refused run the count is 0, so the table is
    // emptied before the coach check refuses.
    exec(QStringLiteral("insert into 分派学员表(姓名,年龄,性别) values('上次',20,'0')"));
    import(w, xls(QStringLiteral("a.xls"), {student("甲", "20", "0"), student("乙", "20", "0"), student("丙", "20", "0"),
                                            student("丁", "20", "0")}));

    // No coach ticked: refused, and the scratch table is emptied all the same.
    QTest::mouseClick(w.spbqx, Qt::LeftButton);
    QTest::mouseClick(w.Button5, Qt::LeftButton);
    EXPECT_EQ(prompter().messageTexts(), QStringList{"你还没有选择教练"});
    // The refusal carries the caption 提示.
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 分派学员表")).toInt(), 0);
    EXPECT_FALSE(QFile::exists(home().file(rv::groupFileName(1))));

    // Four coaches with every student ticked, then three coaches without a student ticked.
    QTest::mouseClick(w.SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(w.Button5, Qt::LeftButton);
    EXPECT_EQ(groupNames(4), QStringList{"丁"});
    QTest::mouseClick(w.spbqx, Qt::LeftButton);   // released: every student unticked
    // Unticking coach 4 leaves three groups. With no student ticked, each of the three files is
    // just the header line.
    w.cklsbjl->item(3)->setCheckState(Qt::Unchecked);
    prompter().clear();
    QTest::mouseClick(w.Button5, Qt::LeftButton);
    EXPECT_EQ(prompter().messageTexts(), QStringList{successText(3)});
    for (int g = 1; g <= 3; ++g)
        EXPECT_EQ(groupBytes(g), QByteArray(" \r\n"));
    // Only files 1 to m are rewritten, so 第4组 from the four-coach run keeps 丁.
    EXPECT_EQ(groupNames(4), QStringList{"丁"}) << "the fourth file of the earlier run stays";
    // With no student ticked, nothing is stored in the scratch table.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 分派学员表")).toInt(), 0);
}

TEST_P(AssignStudentsTest, ImportReplacesOrAppendsAndRefusesOtherFiles)
{
    rv::AssignStudentsDialog w;
    import(w, xls(QStringLiteral("a.xls"), {student("张三", "20", "0"), {"", "30", "1"}, student("李四", "30", "1")}));
    EXPECT_EQ(entries(w), QStringList{"张三_20_0_138张三_ID张三_2026-03-01"}) << "reading stops at an empty name";
    // The open-file prompt's text carries the filter, which must offer both .xls and .xlsx.
    const rvtest::Said* open = prompter().lastSaid(rvtest::Said::OpenFile);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->text.contains(QStringLiteral("*.xls")));
    EXPECT_TRUE(open->text.contains(QStringLiteral("*.xlsx")));
    // Imported entries start unticked.
    EXPECT_EQ(w.cklsbxy->item(0)->checkState(), Qt::Unchecked);

    // CheckBox1 on: the import appends (1 + 1 = 2). Off: the import replaces the list (1).
    w.CheckBox1->setChecked(true);
    import(w, xls(QStringLiteral("b.xls"), {student("王五", "40", "1")}));
    EXPECT_EQ(w.cklsbxy->count(), 2);
    w.CheckBox1->setChecked(false);
    import(w, xls(QStringLiteral("c.xls"), {student("赵六", "40", "1")}));
    EXPECT_EQ(w.cklsbxy->count(), 1);

    // A file with an .xls name but no workbook inside. It is refused with "请选择excel文件" and the
    // list is kept.
    QFile junk(home().file(QStringLiteral("junk.xls")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    import(w, junk.fileName());
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("请选择excel文件"));
    EXPECT_EQ(w.cklsbxy->count(), 1);
    import(w, QString());   // cancelled
    EXPECT_EQ(w.cklsbxy->count(), 1);

    // 1,001 rows: the first 1,000 are read.
    QList<Row> many;
    // 1,001 rows are written but only 1,000 entries appear, so reading caps at 1,000 rows.
    for (int i = 0; i < 1001; ++i)
        many << student(QStringLiteral("学员%1").arg(i), "20", "0");
    import(w, xls(QStringLiteral("many.xls"), many));
    EXPECT_EQ(w.cklsbxy->count(), 1000);
}

TEST_P(AssignStudentsTest, AnXlsxIntakeFromAnotherProgram)
{
    const QString path = home().file(QStringLiteral("intake.xlsx"));
    // openpyxl stores the age 23, the phone 13912345678 and the sex 1 as numbers, and the age None
    // as an empty cell. The import must still read them as plain text, with the empty age becoming
    // 18.
    const QString script = QStringLiteral(
        "import sys, openpyxl\n"
        "wb = openpyxl.Workbook(); ws = wb.active\n"
        "ws.append(['姓名','年龄','性别','电话','身份证号码','日期'])\n"
        "ws.append(['钱七', 23, '0', 13912345678, '43010419900315123X', '2026-03-01'])\n"
        "ws.append(['孙八', None, 1, '13912345679', '430104199003151234', '2026-03-02'])\n"
        "wb.save(sys.argv[1])\n");
    QProcess py;
    // Runs the system python3 and waits up to 30 seconds.
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(py.waitForFinished(30000));
    // A non-zero exit, such as openpyxl failing to import, skips the test instead of failing it.
    if (py.exitCode() != 0)
        GTEST_SKIP() << "openpyxl not available: " << py.readAllStandardError().toStdString();
    rv::AssignStudentsDialog w;
    import(w, path);
    // The numeric phone must read back as its digits, with no decimal point or exponent.
    EXPECT_EQ(entries(w), (QStringList{"钱七_23_0_13912345678_43010419900315123X_2026-03-01",
                                       "孙八_18_1_13912345679_430104199003151234_2026-03-02"}));
}

TEST_P(AssignStudentsTest, AGroupFileThatCannotBeWrittenIsReportedInsteadOfSuccess)
{
    // A folder named like the second group file makes writing that file fail while the first can
    // still be written.
    ASSERT_TRUE(QDir(home().path()).mkdir(rv::groupFileName(2)));   // a folder where the file should go
    rv::AssignStudentsDialog w;
    import(w, xls(QStringLiteral("a.xls"), {student("张三", "20", "0"), student("李四", "20", "0")}));
    QTest::mouseClick(w.spbqx, Qt::LeftButton);
    tickCoaches(w, 2);
    QTest::mouseClick(w.Button5, Qt::LeftButton);
    // Only the write failure is reported: one message naming 第2组.txt, with a warning icon, and no
    // folder is opened.
    ASSERT_EQ(prompter().messageTexts().size(), 1);
    EXPECT_TRUE(prompter().lastMessage().startsWith(QStringLiteral("无法保存分派结果“第2组.txt”："))) << prompter().lastMessage().toStdString();
    EXPECT_EQ(prompter().said.back().icon, rv::Icon::Warning);
    EXPECT_TRUE(prompter().opened.empty());
}

RV_DB_TEST_SUITE(AssignStudentsTest);

} // namespace
