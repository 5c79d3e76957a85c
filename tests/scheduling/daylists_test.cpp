// 输出课程表: one .xls day list per ticked coach with lessons, read back with
// an independent reader (python3-xlrd).
#include "scheduling/daylist.h"
#include "scheduling/daylistsdialog.h"
#include "tests/scheduling/schedfixture.h"
#include "data/clock.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

using namespace admintest;

namespace {

// What xlrd finds in the first sheet of an .xls file.
QJsonObject firstSheetByXlrd(const QString& path)
{
    // Runs the fixture script xls_dump.py under python3 on the file, so the written .xls is
    // checked by a reader other than the code that wrote it, and then parses the script's standard
    // output as JSON.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {rvtest::fixturePath(QStringLiteral("xls_dump.py")), path});
    // The wait allows up to two minutes. A timeout only fails this expectation, and the function
    // still goes on to read whatever output there is.
    EXPECT_TRUE(p.waitForFinished(120000));
    // A nonzero exit fails the test and attaches the script's standard error, so a crash inside
    // the reader shows why it happened.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonObject dump = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    // Any warning text from the reader fails the test, so a file that xlrd can read only with
    // complaints counts as wrong.
    EXPECT_TRUE(dump[QStringLiteral("warnings")].toString().isEmpty()) << dump[QStringLiteral("warnings")].toString().toStdString();
    // Only the first sheet is returned. A missing or empty sheets array gives an empty object, and
    // every later lookup on it then yields empty values.
    return dump[QStringLiteral("sheets")].toArray().at(0).toObject();
}

// Cell (row, column), counted from 1.
QJsonObject cellOf(const QJsonObject& sheet, int row, int column)
{
    // Both indices drop by one because the dump stores zero-based rows of zero-based cells. For
    // example, cellOf(sheet, 5, 2) reads cells[4][1], which is the 姓名 heading.
    return sheet[QStringLiteral("cells")].toArray().at(row - 1).toArray().at(column - 1).toObject();
}

// Each test starts with the clock fixed and three coaches in place. The third coach's name carries
// path characters so that the file-name rule is exercised.
class DayListsTest : public schedtest::SchedTest {
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        // Today is pinned to 2026-03-10. The picker's default and the file names in the tests
        // without a chosen date depend on this.
        clock = std::make_unique<rv::FixedClock>(QDate(2026, 3, 10));
        addCoachRow(QStringLiteral("王-强!"), QStringLiteral("湘A1"));
        addCoachRow(QStringLiteral("李四"), QStringLiteral("湘A2"));
        // This name holds "../", ":" and "*", so an export for this coach shows how the name is
        // turned into a file name that stays inside 排课表.
        addCoachRow(QStringLiteral("../坏:名*"), QStringLiteral("湘A3"));
    }
    void TearDown() override
    {
        // The dialog is dropped before the base tear-down runs, so it is gone before anything the
        // base releases.
        w.reset();
        SchedTest::TearDown();
    }
    qint64 student(const QString& name, const QString& sex, const QString& id, const QString& phone)
    {
        // The student is added first. Sex and identity number are then set by id in a separate
        // statement, because addStudent takes only the name, "3" and the phone.
        const qint64 s = addStudent(name, QStringLiteral("3"), phone);
        exec(QStringLiteral("update 学员信息表 set 性别='%s',身份证号码='%s' where id=%d"), {sex, id, s});
        return s;
    }
    void open()
    {
        // The dialog is built only here, after each test has added its rows, so whatever it loads
        // when it is made includes those rows.
        w = std::make_unique<rv::DayListsDialog>();
        w->show();
    }
    void tick(const QString& coach)
    {
        // The match is on the item's UserRole data, not on the text shown. Every item whose data
        // equals the coach is ticked, and an unknown name ticks nothing.
        for (int i = 0; i < w->cklsbzqjl->count(); ++i)
            if (w->cklsbzqjl->item(i)->data(Qt::UserRole).toString() == coach)
                w->cklsbzqjl->item(i)->setCheckState(Qt::Checked);
    }
    QString listFile(const QString& name) { return home().file(QStringLiteral("排课表/") + name); }
    QStringList filesWritten()
    {
        // Hidden files are listed too, sorted by name, so a stray dot-file from the export would
        // show up. A folder that does not exist gives an empty list.
        return QDir(home().file(QStringLiteral("排课表"))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    std::unique_ptr<rv::FixedClock> clock;
    std::unique_ptr<rv::DayListsDialog> w;
};

TEST_P(DayListsTest, OpeningListsEveryCoachAndTodayAndTheSchool)
{
    open();
    EXPECT_EQ(w->objectName(), QStringLiteral("frmcoutpkb"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("输出课程表"));
    QStringList names;
    for (int i = 0; i < w->cklsbzqjl->count(); ++i) {
        names << w->cklsbzqjl->item(i)->text();
        EXPECT_EQ(w->cklsbzqjl->item(i)->checkState(), Qt::Unchecked);
    }
    // The coaches appear in the order SetUp added them, including the one whose name holds path
    // characters.
    EXPECT_EQ(names, (QStringList{QStringLiteral("王-强!"), QStringLiteral("李四"), QStringLiteral("../坏:名*")}));
    EXPECT_EQ(w->dtpqsrq->date(), QDate(2026, 3, 10));
    // The default stage is 科二桩杆. This text ends up in file names such as ..._2026-03-10科二桩杆.xls.
    EXPECT_EQ(w->rgpjdItems->checkedButton()->text(), QStringLiteral("科二桩杆"));
    EXPECT_EQ(w->schoolName(), QStringLiteral("禾木桥驾校"));
    EXPECT_EQ(w->StaticText2->text(), QStringLiteral("导出的文件放置在排课表文件夹下"));
    // spbqx toggles: the first click ticks every coach and the second unticks them all, as item 2
    // shows.
    w->spbqx->click();
    EXPECT_EQ(w->cklsbzqjl->item(2)->checkState(), Qt::Checked);
    w->spbqx->click();
    EXPECT_EQ(w->cklsbzqjl->item(2)->checkState(), Qt::Unchecked);

    // Nobody ticked: nothing written, and the run says it is done.
    click(*w, "btndc");
    // Even with nobody ticked, the run ends with the closing message, and the folder stays empty.
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已将所有排课表导出到“排课表”文件夹下")});
    EXPECT_TRUE(filesWritten().isEmpty());
}

TEST_P(DayListsTest, TheDayListHasItsFixedLayout)
{
    const qint64 a = student(QStringLiteral("张_三,"), QStringLiteral("0"), QStringLiteral("430104199001011234"),
                             QStringLiteral("13800000001"));
    const qint64 b = student(QStringLiteral("李梅"), QStringLiteral("1"), QStringLiteral("43010419900101123X"),
                             QStringLiteral("13800000002"));
    // This student has an empty sex and an identity number with a leading zero. The expected rows
    // show the empty sex written as 女 and "000123" kept as text.
    const qint64 c = student(QStringLiteral("无性别"), QString(), QStringLiteral("000123"), QStringLiteral("0731-1"));
    for (qint64 s : {a, b, c})
        addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-12"), s, QStringLiteral("3"), QStringLiteral("湘A1"));
    // Another stage, another day: not on this list.
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-12"), a, QStringLiteral("2"), QStringLiteral("湘A1"));
    // This lesson is on 2026-03-13, the day after the list's day, so it is left out just like the
    // stage-2 lesson above.
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-13"), b, QStringLiteral("3"), QStringLiteral("湘A1"));
    open();
    tick(QStringLiteral("王-强!"));
    w->dtpqsrq->setDate(QDate(2026, 3, 12));
    // The button with id 1 gives the 科二项目路 list. That list takes the stage-3 lessons and leaves
    // out the stage-2 lesson of the same day.
    w->rgpjdItems->button(1)->click();
    click(*w, "btndc");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已将所有排课表导出到“排课表”文件夹下")});
    // The name is the coach, an underscore, the day, then the stage text and .xls. The "!" and "-"
    // in the coach's name are kept as they are.
    const QString path = listFile(QStringLiteral("王-强!_2026-03-12科二项目路.xls"));
    // If the file is missing, the failure message lists the files that were actually written, to
    // show what name the rule produced.
    ASSERT_TRUE(QFile::exists(path)) << filesWritten().join(QLatin1Char(' ')).toStdString();

    const QJsonObject sheet = firstSheetByXlrd(path);
    // There is exactly one merged range. In xlrd's order (first row, row after last, first column,
    // column after last), it spans A1:F3, where the title sits.
    EXPECT_EQ(sheet[QStringLiteral("merged")].toArray(), (QJsonArray{QJsonArray{0, 3, 0, 6}}));
    const QJsonObject title = cellOf(sheet, 1, 1);
    EXPECT_EQ(title[QStringLiteral("v")].toString(), QStringLiteral("2026-03-12 王-强!科二项目路练车学员名单"));
    EXPECT_TRUE(title[QStringLiteral("hc")].toBool());
    // F4 holds the school name. This is row 4, column 6, just above the heading row.
    EXPECT_EQ(cellOf(sheet, 4, 6)[QStringLiteral("v")].toString(), QStringLiteral("禾木桥驾校"));
    const QStringList headings = {QStringLiteral("序号"), QStringLiteral("姓名"), QStringLiteral("性别"),
                                  QStringLiteral("车型"), QStringLiteral("身份证号"), QStringLiteral("电话")};
    for (int col = 1; col <= 6; ++col)
        EXPECT_EQ(cellOf(sheet, 5, col)[QStringLiteral("v")].toString(), headings[col - 1]);
    // In the order of the names; digit strings stay text; the number is a number.
    const QList<QStringList> expected = {
        {QStringLiteral("张_三,"), QStringLiteral("男"), QStringLiteral("C1"), QStringLiteral("430104199001011234"), QStringLiteral("13800000001")},
        {QStringLiteral("无性别"), QStringLiteral("女"), QStringLiteral("C1"), QStringLiteral("000123"), QStringLiteral("0731-1")},
        {QStringLiteral("李梅"), QStringLiteral("女"), QStringLiteral("C1"), QStringLiteral("43010419900101123X"), QStringLiteral("13800000002")},
    };
    // Eight rows: three title rows, the school row, the heading row, and one row for each of the
    // three students.
    ASSERT_EQ(sheet[QStringLiteral("nrows")].toInt(), 8);
    for (int r = 0; r < expected.size(); ++r) {
        const QJsonObject number = cellOf(sheet, 6 + r, 1);
        // Among xlrd's cell types, 2 is a number and 1 is text. The serial numbers 1, 2 and 3 must
        // therefore be real numbers.
        EXPECT_EQ(number[QStringLiteral("t")].toInt(), 2);
        EXPECT_EQ(number[QStringLiteral("v")].toDouble(), r + 1);
        for (int col = 2; col <= 6; ++col) {
            const QJsonObject cell = cellOf(sheet, 6 + r, col);
            // The identity numbers and phones must be text cells. As numbers, "000123" would lose
            // its zeros and "43010419900101123X" could not be stored.
            EXPECT_EQ(cell[QStringLiteral("t")].toInt(), 1) << r << "," << col;
            EXPECT_EQ(cell[QStringLiteral("v")].toString(), expected[r][col - 2]) << r << "," << col;
        }
    }
    // Thin borders round every cell of A1:F8.
    for (int r = 1; r <= 8; ++r)
        for (int col = 1; col <= 6; ++col)
            EXPECT_EQ(cellOf(sheet, r, col)[QStringLiteral("border")].toArray(), (QJsonArray{1, 1, 1, 1})) << r << "," << col;
    // Columns fitted: the identity numbers' column is wider than the numbers'.
    const QJsonObject cols = sheet[QStringLiteral("cols")].toObject();
    // The cols keys are zero-based column indices. "4" is column E, which holds the identity
    // numbers, and "0" is column A, which holds the serial numbers.
    EXPECT_GT(cols[QStringLiteral("4")].toInt(), cols[QStringLiteral("0")].toInt());
}

TEST_P(DayListsTest, CoachesWithoutLessonsAreToldAndNamesStayInTheFolder)
{
    const qint64 a = student(QStringLiteral("甲"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"));
    // Both lessons are stage 2 on the dialog's default day. The default 科二桩杆 list picks them up,
    // so these two coaches get files.
    addLesson(QStringLiteral("../坏:名*"), QStringLiteral("2026-03-10"), a, QStringLiteral("2"), QStringLiteral("湘A3"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-10"), a, QStringLiteral("2"), QStringLiteral("湘A1"));
    // A change in 排课记录 alone does not make a lesson of the day list.
    exec(QStringLiteral("insert into 排课记录(教练,预约日期,学员,进度状态,教练车) values('李四','2026-03-10',%d,'2','湘A2')"), {a});
    open();
    w->spbqx->click();
    click(*w, "btndc");
    // Each ticked coach without lessons gets one message naming him, the day and the stage. The
    // closing message comes last.
    EXPECT_EQ(prompter().messageTexts(), (QStringList{QStringLiteral("李四在2026-03-10所选进度下，没有排课记录。"),
                                                      QStringLiteral("已将所有排课表导出到“排课表”文件夹下")}));
    // "/", ":" and "*" each become "_". So "../坏:名*" gives ".._坏_名_", followed by the joining "_"
    // and the day. The dots stay, but the file stays in 排课表.
    EXPECT_EQ(filesWritten(), (QStringList{QStringLiteral(".._坏_名__2026-03-10科二桩杆.xls"), QStringLiteral("王-强!_2026-03-10科二桩杆.xls")}));
    // No .xls lands in the home folder itself, so the name rule never lets a path climb out of
    // 排课表.
    EXPECT_EQ(QDir(home().path()).entryList(QDir::Files).filter(QStringLiteral(".xls")), QStringList{});

    // The same list again: the file is written anew.
    prompter().clear();
    click(*w, "btndc");
    // A second run over the same day and stage still leaves two files, because each existing file
    // is replaced, not added alongside.
    EXPECT_EQ(filesWritten().size(), 2);
    // After a completed run, the progress bar stands at its maximum.
    EXPECT_EQ(w->prbdczt->value(), w->prbdczt->maximum());
}

TEST_P(DayListsTest, AFailedSaveStopsTheRunAndSaysWhy)
{
    const qint64 a = student(QStringLiteral("甲"), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-10"), a, QStringLiteral("2"), QStringLiteral("湘A1"));
    addLesson(QStringLiteral("李四"), QStringLiteral("2026-03-10"), a, QStringLiteral("2"), QStringLiteral("湘A2"));
    // The folder cannot be made: a file has its name.
    QFile blocker(home().file(QStringLiteral("排课表")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    open();
    w->spbqx->click();
    click(*w, "btndc");
    // Exactly one message: the run stops at the first failed save and skips the closing message.
    ASSERT_EQ(prompter().messageTexts().size(), 1);
    EXPECT_NE(prompter().lastMessage(), QStringLiteral("已将所有排课表导出到“排课表”文件夹下"));
    EXPECT_FALSE(prompter().lastMessage().isEmpty());
    EXPECT_EQ(prompter().said.back().icon, rv::Icon::Warning);
    // After the failure, the export button, the date and the stage group are all usable again for
    // another try.
    EXPECT_TRUE(w->btndc->isEnabled());
    EXPECT_TRUE(w->dtpqsrq->isEnabled());
    EXPECT_TRUE(w->rgpjd->isEnabled());
}

TEST_P(DayListsTest, TheFileNameRuleKeepsListsInTheirFolder)
{
    struct Case {
        QString coach, expectedName;
    };
    const Case cases[] = {
        {QStringLiteral("王-强!"), QStringLiteral("王-强!_2026-03-10科三.xls")},
        {QStringLiteral("../../etc"), QStringLiteral(".._.._etc_2026-03-10科三.xls")},
        {QStringLiteral("a\\b:c"), QStringLiteral("a_b_c_2026-03-10科三.xls")},
    };
    for (const Case& c : cases) {
        // The list is built directly with the coach, the day, the stage text and an empty last
        // member, so dayListPath is tested without the dialog.
        const rv::DayList list{c.coach, QStringLiteral("2026-03-10"), QStringLiteral("科三"), {}};
        const QString path = rv::dayListPath(list);
        // "/" and "\" become "_", as does ":". So "../../etc" gives ".._.._etc" as a plain file
        // name, not a path.
        EXPECT_EQ(QFileInfo(path).fileName(), c.expectedName);
        // Whatever the coach's name, each path's directory is the 排课表 folder itself.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(home().file(QStringLiteral("排课表"))).absoluteFilePath());
    }
}

RV_DB_TEST_SUITE(DayListsTest);

} // namespace
