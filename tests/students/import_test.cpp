// The bulk import of students from a spreadsheet, through the button
// "批量导入.." of the window "添加学员信息", on both engines. The workbooks
// are written at test time with the program's own .xls writer, with Perl's
// Spreadsheet::WriteExcel (and .xlsx with openpyxl where it is installed).
#include "platform/spreadsheet.h"
#include "platform/spreadsheetreader.h"
#include "students/importstudents.h"
#include "students/registerstudentdialog.h"
#include "tests/students/importsheet.h"
#include "tests/support/dbfixture.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>

using rvtest::DbTest;
using rvtest::studentRow;
using rvtest::writeXls;

namespace {

// kAllImported closes an import in which no row failed; rows skipped by the operator's no still
// end with it.
const QString kAllImported = QStringLiteral("所有学员信息都被准确导入。");
// kBadDate is shown once per bad date cell, before the closing message, so a row with two bad
// dates produces two warnings.
const QString kBadDate = QStringLiteral("不是有效的日期格式,格式样式:2012-2-15,该条没有被导入");
} // namespace

class ImportTest : public DbTest {
protected:
    // Imports `file` through the window's button.
    void importThroughWindow(const QString& file)
    {
        // Each call uses a fresh dialog, and the file answer is queued after any answers the test
        // has already scripted; scriptUsedUp then requires that every one of them was consumed.
        rv::RegisterStudentDialog dlg;
        dlg.show();
        prompter().file(file);
        dlg.findChild<QPushButton*>(QStringLiteral("btndr"))->click();
        EXPECT_TRUE(prompter().scriptUsedUp());
    }
    // xls always writes to the same 导入.xls under the test home, so each call replaces the previous
    // workbook.
    QString xls(const QList<QStringList>& rows) { return writeXls(home().file(QStringLiteral("导入.xls")), rows); }
    // names lists the stored names in insertion order, which shows which rows got in and in what
    // order.
    QStringList names() { return rows(QStringLiteral("select 姓名 from 学员信息表 order by id")); }
};

TEST_P(ImportTest, RowsAreStoredWithTheirConversionsAndDefaults)
{
    QStringList a = studentRow(QStringLiteral("张三"), 1);
    // The quote and the percent sign check that the text reaches the database unchanged.
    a[4] = QStringLiteral("长沙市 '河西' 100%");
    a[8] = QStringLiteral("3");
    a[9] = QStringLiteral("1");
    // The unpadded "2027-2-1" is stored padded as 2027-02-01, like every other converted date.
    a[10] = QStringLiteral("2027-2-1");
    a[11] = QStringLiteral("女");
    a[13] = QStringLiteral("2026-12-31");
    QStringList b = studentRow(QStringLiteral("O'Neil 50%"), 2);
    // Both empty date cells come back empty, and so do the empty 限定日期 and 下证日期 that studentRow
    // leaves blank.
    b[1] = b[3] = QString();      // every date cell empty
    b[11] = QStringLiteral("男");
    // The progress cell is stored as given (5); row a keeps studentRow's 2.
    b[12] = QStringLiteral("5");
    importThroughWindow(xls({a, b}));
    EXPECT_EQ(prompter().messageTexts(), QStringList{kAllImported});
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
    // The open-file request is the one said item that is not a message, and its filter offers both
    // *.xls and *.xlsx.
    const rvtest::Said* open = prompter().lastSaid(rvtest::Said::OpenFile);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(open->text.contains(QStringLiteral("*.xls")));
    EXPECT_TRUE(open->text.contains(QStringLiteral("*.xlsx")));

    const QString columns = QStringLiteral(
        "姓名,理论通过日期,报名日期,出生日期,家庭住址,联系电话,驾照类型,身份证号码,分校编号,特例类型,限定日期,性别,进度状态,"
        "下证日期,卡号,技能编号,学号,禁考状态,分校学员");
    const QStringList stored = rows(QStringLiteral("select ") + columns + QStringLiteral(" from 学员信息表 order by id"));
    ASSERT_EQ(stored.size(), 2);
    // Row a: branch 3 is stored with the branch flag T, 女 is stored as 1, and 禁考状态 becomes 0
    // although the sheet has no such column.
    EXPECT_EQ(stored[0].toStdString(), QStringList({QStringLiteral("张三"), QStringLiteral("2026-01-05"), QStringLiteral("2025-12-20"),
        QStringLiteral("1990-03-15"), QStringLiteral("长沙市 '河西' 100%"), QStringLiteral("13900000001"), QStringLiteral("C1"),
        QStringLiteral("430104199003150001"), QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2027-02-01"),
        QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("2026-12-31"), QStringLiteral("K1"), QStringLiteral("J1"),
        QStringLiteral("25122000001"), QStringLiteral("0"), QStringLiteral("T")}).join(QLatin1Char('|')).toStdString());
    // Row b: branch 0 gives F, 男 is stored as 0, and the empty dates stay empty while 报名日期 is
    // kept.
    EXPECT_EQ(stored[1].toStdString(), QStringList({QStringLiteral("O'Neil 50%"), QString(), QStringLiteral("2025-12-20"), QString(),
        QStringLiteral("长沙市2号"), QStringLiteral("13900000002"), QStringLiteral("C1"), QStringLiteral("430104199003150002"),
        QStringLiteral("0"), QStringLiteral("2"), QString(), QStringLiteral("0"), QStringLiteral("5"), QString(),
        QStringLiteral("K2"), QStringLiteral("J2"), QStringLiteral("25122000002"), QStringLiteral("0"), QStringLiteral("F")})
        .join(QLatin1Char('|')).toStdString());
    // The columns the sheet does not name: as a registered student has them.
    EXPECT_EQ(rows(QStringLiteral("select 总学时,状态,报名序列,经办人,理论消耗学时,倒桩消耗学时,场内消耗学时,场外消耗学时,"
                                  "领证短信标示 from 学员信息表 order by id")),
              QStringList(2, QStringLiteral("60|00000|202512|测试员|1|0|0|0|0")));
    // 录入日期 begins with today's date followed by a space, so the pattern is today's yyyy-MM-dd plus
    // " %".
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学员信息表 where 录入日期 like '%s'"),
                     {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" %")}).toInt(), 2);
}

TEST_P(ImportTest, BadDatesRefuseTheirRowsAndTheListNamesThemLastFirst)
{
    QStringList a = studentRow(QStringLiteral("甲"), 1);
    // 1990-02-30 has a valid shape, but the day does not exist, so it is still refused.
    a[3] = QStringLiteral("1990-02-30");           // birth date: one message
    QStringList ok1 = studentRow(QStringLiteral("乙"), 2);
    QStringList b = studentRow(QStringLiteral("丙"), 3);
    // The slash-separated date and the text "明年" are both refused, so this one row adds two
    // kBadDate warnings.
    b[1] = QStringLiteral("2026/1/5");             // theory date and
    b[13] = QStringLiteral("明年");                 // licence date: two messages
    QStringList c = studentRow(QStringLiteral("丁"), 4);
    c[10] = QStringLiteral("2026-13-01");          // deadline
    QStringList ok2 = studentRow(QStringLiteral("戊"), 5);
    // Rows 甲, 丙 and 丁 are bad; 乙 and 戊 are good and are written in sheet order.
    importThroughWindow(xls({a, ok1, b, c, ok2}));
    // 1 + 2 + 1 = 4 date warnings, then the refused names from the last refused row to the first,
    // each followed by 、.
    QStringList expected(4, kBadDate);
    expected << QStringLiteral("丁、丙、甲、的信息没有导入请检查信息格式");
    EXPECT_EQ(prompter().messageTexts(), expected);
    // said[0] is the open-file request, so said[1] is the first warning, shown with a warning
    // icon.
    const rvtest::Said& first = prompter().said[1];   // after the file dialog
    EXPECT_EQ(first.text, kBadDate);
    EXPECT_EQ(first.caption, QStringLiteral("提示"));
    EXPECT_EQ(first.icon, rv::Icon::Warning);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("乙"), QStringLiteral("戊")}));
}

TEST_P(ImportTest, BranchNumberDecidesTheBranchFlag)
{
    struct Case { const char* cell; const char* stored; };   // stored "" = refused
    // "0" or an empty cell gives 0|F, and a positive integer gives itself with T; "abc" and "1.5"
    // refuse their rows.
    const Case cases[] = {{"0", "0|F"}, {"", "0|F"}, {"2", "2|T"}, {"12", "12|T"}, {"abc", ""}, {"1.5", ""}};
    QList<QStringList> sheet;
    int n = 0;
    for (const Case& c : cases) {
        // n is incremented inside the argument, so the rows are named 分校1 to 分校6 with numbers 1 to
        // 6.
        QStringList r = studentRow(QStringLiteral("分校%1").arg(++n), n);
        r[8] = QString::fromUtf8(c.cell);
        sheet << r;
    }
    importThroughWindow(xls(sheet));
    // Only 分校6 and 分校5 are listed, last first, and no kBadDate warning comes before them.
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("分校6、分校5、的信息没有导入请检查信息格式")});
    n = 0;
    for (const Case& c : cases) {
        const QStringList got = rows(QStringLiteral("select 分校编号,分校学员 from 学员信息表 where 姓名='%s'"),
                                     {QStringLiteral("分校%1").arg(++n)});
        // got.value(0) is empty when the row was refused, which matches the "" of those cases.
        EXPECT_EQ(got.value(0), QString::fromUtf8(c.stored)) << c.cell;
    }
}

TEST_P(ImportTest, ADuplicateIsImportedOnlyWhenTheOperatorAgrees)
{
    // Already registered: the same identity number and student number.
    exec(QStringLiteral("insert into 学员信息表(姓名,身份证号码,学号) values('旧张三','430104199003150001','25122000001')"));
    // Same identity number, other student number: no question.
    exec(QStringLiteral("insert into 学员信息表(姓名,身份证号码,学号) values('旧李四','430104199003150002','99999999999')"));
    const QStringList a = studentRow(QStringLiteral("张三"), 1);
    const QStringList b = studentRow(QStringLiteral("李四"), 2);
    const QString file = xls({a, b});

    // The single scripted no answers the question about 张三.
    prompter().no();
    importThroughWindow(file);
    EXPECT_EQ(prompter().said.size(), 3u);   // open file, the question, the closing message
    const rvtest::Said* q = prompter().lastSaid(rvtest::Said::Question);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->text, QStringLiteral("发现学员:张三有重复记录,要导入该条数据吗？"));
    EXPECT_EQ(q->caption, QStringLiteral("询问"));
    // Skipped by choice is not a failure.
    EXPECT_EQ(prompter().lastMessage(), kAllImported);
    // 张三 is skipped and 李四 is appended after the two old rows.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("旧张三"), QStringLiteral("旧李四"), QStringLiteral("李四")}));

    prompter().clear();
    // Now 张三 and 李四 are both registered: two questions, answered yes.
    prompter().yes().yes();
    importThroughWindow(file);
    EXPECT_EQ(prompter().lastMessage(), kAllImported);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("旧张三"), QStringLiteral("旧李四"), QStringLiteral("李四"),
                                    QStringLiteral("张三"), QStringLiteral("李四")}));
}

TEST_P(ImportTest, ARowTheDatabaseRefusesLosesOnlyItselfAndIsListed)
{
    // The database refuses one name, as it would refuse any value it cannot store.
    if (engine() == rv::Engine::Postgres) {
        exec(QStringLiteral("alter table 学员信息表 add constraint 测试拒绝 check (姓名 <> '坏行')"));
    } else {
        exec(QStringLiteral("create trigger 测试拒绝 before insert on 学员信息表 when new.姓名 = '坏行' "
                            "begin select raise(abort, 'refused'); end"));
    }
    QList<QStringList> sheet;
    for (int i = 1; i <= 5; ++i)
        sheet << studentRow(i == 3 ? QStringLiteral("坏行") : QStringLiteral("学员%1").arg(i), i);
    importThroughWindow(xls(sheet));
    // The database error is shown when the insert fails, and the run then goes on to rows 4 and 5.
    ASSERT_EQ(prompter().said.size(), 3u);   // open file, the database's error, the closing message
    EXPECT_EQ(prompter().said[1].caption, QStringLiteral("出错"));
    // The error quotes the failed statement, including the refused value.
    EXPECT_TRUE(prompter().said[1].text.startsWith(QStringLiteral("运行Sql语句“insert into 学员信息表")));
    EXPECT_TRUE(prompter().said[1].text.contains(QStringLiteral("'坏行'")));
    // A row the database refuses is listed like a row with a bad format, and no kBadDate warning
    // is shown.
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("坏行、的信息没有导入请检查信息格式"));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("学员1"), QStringLiteral("学员2"), QStringLiteral("学员4"),
                                    QStringLiteral("学员5")}));
    // Nothing is left open: the connection takes the next statement.
    EXPECT_TRUE(db().beginTransaction());
    EXPECT_TRUE(db().rollbackTransaction());
}

TEST_P(ImportTest, ReadingStopsAtTheFirstEmptyNameAndAfterRow1001)
{
    // Row 2 empty: nothing at all.
    importThroughWindow(xls({QStringList{}, studentRow(QStringLiteral("甲"), 1)}));
    EXPECT_EQ(prompter().lastMessage(), kAllImported);
    EXPECT_TRUE(names().isEmpty());

    // A blank name ends the rows too.
    prompter().clear();
    // A name of only spaces counts as empty, so 乙 after it is never read.
    QStringList blank = studentRow(QStringLiteral("  "), 2);
    importThroughWindow(xls({studentRow(QStringLiteral("甲"), 1), blank, studentRow(QStringLiteral("乙"), 3)}));
    EXPECT_EQ(names(), QStringList{QStringLiteral("甲")});

    // 1001 data rows: the last one (row 1002) is never read.
    exec(QStringLiteral("delete from 学员信息表"));
    QList<QStringList> many;
    for (int i = 1; i <= 1001; ++i)
        many << studentRow(QStringLiteral("学员%1").arg(i), i);
    // The sheet is built in memory and passed to importStudents directly, with no window and no
    // file; its data starts at row 2, as writeXls does.
    rv::Sheet sheet;
    for (int r = 0; r < many.size(); ++r)
        for (int c = 0; c < many[r].size(); ++c)
            sheet.set(r + 2, c + 1, many[r][c]);
    std::vector<std::pair<int, int>> progress;
    int reading = 0;   // the ticks while the sheet is read and checked
    // importStudents reports total 0 while it reads and checks, then calls once per stored row
    // with (done, total).
    const rv::StudentImportResult result = rv::importStudents(db(), sheet, [&](int done, int total) {
        if (total == 0)
            ++reading;
        else
            progress.emplace_back(done, total);
    });
    EXPECT_GT(reading, 0);
    // Only rows 2 to 1001 are read, which is 1000 rows, so 学员1001 in row 1002 is never stored.
    EXPECT_EQ(result.read, 1000);
    EXPECT_EQ(result.imported, 1000);
    EXPECT_EQ(rv::importClosingText(result), kAllImported);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学员信息表")).toInt(), 1000);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学员信息表 where 姓名='学员1001'")).toInt(), 0);
    // One tick per stored row, from (1, 1000) to (1000, 1000).
    ASSERT_EQ(progress.size(), 1000u);
    EXPECT_EQ(progress.front(), std::make_pair(1, 1000));
    EXPECT_EQ(progress.back(), std::make_pair(1000, 1000));
}

TEST_P(ImportTest, AFileThatIsNoWorkbookIsRefusedAndCancelDoesNothing)
{
    const QString bad = home().file(QStringLiteral("名单.xls"));
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file holds comma-separated text under an .xls name, so the workbook reader rejects it
    // and the window says "请选择excel文件".
    f.write("姓名,电话\n张三,13912345678\n");
    f.close();
    importThroughWindow(bad);
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("请选择excel文件")});
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));

    prompter().clear();
    // An empty file answer produces no message and imports nothing.
    importThroughWindow(QString());   // cancelled
    EXPECT_TRUE(prompter().messageTexts().isEmpty());
    EXPECT_TRUE(names().isEmpty());
}

TEST_P(ImportTest, AnXlsxWorkbookFromAnotherProgramImportsToo)
{
    // The test is skipped when python3 is missing at that path or when the script exits non-zero,
    // for example because openpyxl cannot be imported.
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "no /usr/bin/python3";
    const QString path = home().file(QStringLiteral("导入.xlsx"));
    const QString script = QStringLiteral(
        "import sys, datetime, openpyxl\n"
        "wb = openpyxl.Workbook(); ws = wb.active\n"
        "ws.append(['姓名','理论通过日期','报名日期','出生日期','家庭住址','联系电话','驾照类型','身份证号码','分校编号',"
        "'特例类型','限定日期','性别','进度状态','下证日期','卡号','技能编号','学号'])\n"
        "ws.append(['钱七', datetime.date(2026,1,5), '2025-12-20', datetime.date(1990,3,15), '长沙', 13912345678, 'C1',"
        " '43010419900315123X', 0, '2', None, '女', '1', None, 'K7', 'J7', '25122000007'])\n"
        "ws['B2'].number_format = 'yyyy-mm-dd'; ws['D2'].number_format = 'yyyy/m/d'\n"
        "wb.save(sys.argv[1])\n");
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    // The wait is capped at 30 seconds.
    ASSERT_TRUE(py.waitForFinished(30000));
    if (py.exitCode() != 0)
        GTEST_SKIP() << "openpyxl not available: " << py.readAllStandardError().toStdString();
    importThroughWindow(path);
    EXPECT_EQ(prompter().messageTexts(), QStringList{kAllImported});
    // Real date cells come back as yyyy-MM-dd whatever their number format, the numeric phone
    // comes back without a decimal part, branch 0 gives F and 女 gives 1.
    EXPECT_EQ(rows(QStringLiteral("select 姓名,理论通过日期,出生日期,联系电话,分校编号,分校学员,性别 from 学员信息表")),
              QStringList{QStringLiteral("钱七|2026-01-05|1990-03-15|13912345678|0|F|1")});
}

// An intake sheet written by Perl's Spreadsheet::WriteExcel with empty text
// cells (the former .xls reader refused such a file as "no Excel file").
TEST_P(ImportTest, AWriteExcelSheetWithEmptyTextCellsImports)
{
    // This is the same path xls() uses, so a leftover workbook there is overwritten.
    const QString path = home().file(QStringLiteral("导入.xls"));
    QProcess perl;
    // The header comes from importHeader joined with spaces and split again in Perl. The theory
    // date is a real date cell and the birth date is the text "1990-3-15"; address, deadline and
    // licence date are written as empty strings.
    perl.start(QStringLiteral("/usr/bin/perl"), {QStringLiteral("-e"), QStringLiteral(
        "use utf8; use Spreadsheet::WriteExcel;"
        "my $b = Spreadsheet::WriteExcel->new($ARGV[0]) or die; my $s = $b->add_worksheet('学员');"
        "my @h = split / /, '%1'; $s->write_string(0, $_, $h[$_]) for 0 .. $#h;"
        "my $d = $b->add_format(num_format => 'yyyy-mm-dd');"
        "$s->write_string(1, 0, '钱七'); $s->write_date_time(1, 1, '2026-01-05T', $d); $s->write_string(1, 2, '2025-12-20');"
        "$s->write_string(1, 3, '1990-3-15'); $s->write_string(1, 4, ''); $s->write_number(1, 5, 13912345678);"
        "$s->write_string(1, 6, 'C1'); $s->write_string(1, 7, '43010419900315123X'); $s->write_number(1, 8, 0);"
        "$s->write_string(1, 9, '2'); $s->write_string(1, 10, ''); $s->write_string(1, 11, '女');"
        "$s->write_string(1, 12, '1'); $s->write_string(1, 13, ''); $s->write_string(1, 14, 'K7');"
        "$s->write_string(1, 15, 'J7'); $s->write_string(1, 16, '25122000007'); $b->close() or die;").arg(rvtest::importHeader().join(QLatin1Char(' '))),
        path});
    ASSERT_TRUE(perl.waitForFinished(30000));
    // A missing Perl or Spreadsheet::WriteExcel fails this test rather than skipping it.
    ASSERT_EQ(perl.exitCode(), 0) << perl.readAllStandardError().toStdString();
    importThroughWindow(path);
    EXPECT_EQ(prompter().messageTexts(), QStringList{kAllImported});
    // The empty-string address comes back empty, and the text "1990-3-15" comes back padded as
    // 1990-03-15.
    EXPECT_EQ(rows(QStringLiteral("select 姓名,理论通过日期,报名日期,出生日期,家庭住址,联系电话,身份证号码,性别 from 学员信息表")),
              QStringList{QStringLiteral("钱七|2026-01-05|2025-12-20|1990-03-15||13912345678|43010419900315123X|1")});
}

// convertImportRow is tested on its own, without a database or a window.
TEST(ImportRow, ConversionsOnTheirOwn)
{
    QList<int> bad;
    bool badBranch = false;
    QStringList cells = studentRow(QStringLiteral(" 张三 "), 9);
    cells[1] = QStringLiteral("2026-1-5");
    cells[3] = QStringLiteral("x");
    cells[10] = QStringLiteral("2026-2-30");
    cells[11] = QStringLiteral("男 ");
    // bad collects the 1-based columns of refused dates: "x" in column 4 and 2026-2-30 in column
    // 11. The theory date "2026-1-5" converts, and badBranch stays false for branch "0".
    const rv::ImportedStudent s = rv::convertImportRow(cells, &bad, &badBranch);
    // The name is trimmed of its surrounding spaces.
    EXPECT_EQ(s.name, QStringLiteral("张三"));
    EXPECT_EQ(s.theoryDate, QStringLiteral("2026-01-05"));
    EXPECT_EQ(bad, (QList<int>{4, 11}));
    EXPECT_FALSE(badBranch);
    // "男 " is trimmed and gives sex 0, and branch 0 gives F.
    EXPECT_EQ(s.sex, QStringLiteral("0"));
    EXPECT_EQ(s.branchFlag, QStringLiteral("F"));
    // Missing cells read as empty.
    bad.clear();
    // A row with only a name has every other cell empty; an empty sex cell gives "1", the same as
    // 女.
    const rv::ImportedStudent t = rv::convertImportRow({QStringLiteral("李四")}, &bad, &badBranch);
    EXPECT_TRUE(bad.isEmpty());
    EXPECT_EQ(t.sex, QStringLiteral("1"));
    EXPECT_TRUE(t.studentNumber.isEmpty());
}

RV_DB_TEST_SUITE(ImportTest);
