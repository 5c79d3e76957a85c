// 预约学员: the checks before a booking, in their order; booking, deleting,
// exporting the bookings.
#include "scheduling/carbookingsdialog.h"
#include "students/picker.h"
#include "tests/scheduling/schedfixture.h"
#include "data/clock.h"
#include "platform/spreadsheetreader.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStringListModel>
#include <QTableView>

using namespace admintest;

namespace {

// Fixture for the 预约学员 dialog: on top of the shared scheduling database it fixes today at
// 2026-03-10 and adds one stage-2 student, zhang, with an identity number and the phone
// 13700000001, so searches by name, identity number and phone can all find him.
class CarBookingsTest : public schedtest::SchedTest {
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        // Kept for the whole test, so every "today" the dialog uses is 2026-03-10: the default
        // threshold in dtpsjfz and the 记录日期 of every booking it writes.
        clock = std::make_unique<rv::FixedClock>(QDate(2026, 3, 10));
        zhang = addStudent(QStringLiteral("张三"), QStringLiteral("2"), QStringLiteral("13700000001"));
        // The identity number is set by a direct update; it reappears in the grid's second column,
        // in the kind-1 search and in the export.
        exec(QStringLiteral("update 学员信息表 set 身份证号码='43010419900101123X' where id=%d"), {zhang});
    }
    void TearDown() override
    {
        w.reset();   // the window goes before its database
        SchedTest::TearDown();
    }
    // Each call builds a new dialog, which reads the tables once. Rows a test adds before open()
    // are shown; rows added after it are not, until the dialog reloads (see the empty grid before
    // the duplicate check).
    void open()
    {
        w = std::make_unique<rv::CarBookingsDialog>();
        w->show();
    }
    // kind is the index in cmbcztj. Index 0 types into the name field edtssxm; any other index
    // types into edtqttj. The tests use 1 for the identity number and 2 for the phone. btnss then
    // runs the search.
    void find(const QString& name, int kind = 0)
    {
        w->picker->cmbcztj->setCurrentIndex(kind);
        (kind == 0 ? w->picker->edtssxm : w->picker->edtqttj)->setText(name);
        w->picker->btnss->click();
    }
    // 添加 (btnxg) works on the student the last search left in the picker, so booking is always a
    // search followed by the click.
    void book(const QString& name)
    {
        find(name);
        click(*w, "btnxg");
    }
    // rows() joins the columns of each row with '|'. For example, "id|2026-03-10|1|1|2026-01-05"
    // is 学员|记录日期|进度状态|时段类型|时间阀.
    QStringList bookings()
    {
        return rows(QStringLiteral("select 学员,记录日期,进度状态,时段类型,时间阀 from 预约学员信息表 order by 学员"));
    }
    // Counts the rows the named grid's model holds now, not the rows in the table.
    int gridRowsOf(const char* grid) { return child<QTableView>(*w, grid)->model()->rowCount(); }
    std::unique_ptr<rv::FixedClock> clock;
    std::unique_ptr<rv::CarBookingsDialog> w;
    qint64 zhang = 0;
};

// Only zhang reaches the name list: the branch student (分校学员='T') and the stage-5 student are left
// out, as the single-entry list asserts.
TEST_P(CarBookingsTest, OpeningShowsTodayTheMainSchoolNamesAndTheBookings)
{
    const qint64 branch = addStudent(QStringLiteral("分校生"), QStringLiteral("2"));
    exec(QStringLiteral("update 学员信息表 set 分校编号=2,分校学员='T' where id=%d"), {branch});
    addStudent(QStringLiteral("已毕业"), QStringLiteral("5"));
    // The arguments are student, stage, 时段类型, threshold and record date, as the grid row below
    // shows. For example, "2","1","2026-03-12","2026-03-09" comes back as stage 2, period 1,
    // threshold 2026-03-12, recorded 2026-03-09.
    addBooking(zhang, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2026-03-12"), QStringLiteral("2026-03-09"));
    open();
    EXPECT_EQ(w->objectName(), QStringLiteral("frmyyxyxx"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("预约学员"));
    EXPECT_EQ(w->dtpsjfz->date(), QDate(2026, 3, 10));
    EXPECT_EQ(w->rgbsjdItems->checkedButton()->text(), QStringLiteral("周一至周五"));
    const auto* names = static_cast<QStringListModel*>(w->picker->lsbjs->model());
    EXPECT_EQ(names->stringList(), QStringList{QStringLiteral("张三")});
    const QAbstractItemModel* grid = w->DBGrid1->model();
    ASSERT_EQ(grid->rowCount(), 1);
    QStringList cells;
    for (int c = 0; c < grid->columnCount(); ++c)
        cells << grid->index(0, c).data().toString();
    // Grid column order: name, identity number, student id, record date, stage, period, threshold.
    EXPECT_EQ(cells, (QStringList{QStringLiteral("张三"), QStringLiteral("43010419900101123X"), QString::number(zhang),
                                  QStringLiteral("2026-03-09"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2026-03-12")}));
}

TEST_P(CarBookingsTest, ASearchNeedsSomethingToLookFor)
{
    open();
    // Two spaces count as an empty name, so the text is trimmed before the check. The name search
    // and the other-criterion search each have their own message.
    find(QStringLiteral("  "));
    find(QString(), 1);
    EXPECT_EQ(prompter().messageTexts(),
              (QStringList{QStringLiteral("请先输入学员的姓名再执行查找"), QStringLiteral("请先输入检索条件再执行查找")}));
    prompter().clear();
    // Kind 1 matches the identity number and kind 2 the phone; each finds zhang without any
    // message.
    find(QStringLiteral("43010419900101123X"), 1);
    EXPECT_EQ(gridRowsOf("dbgrdxy"), 1);
    find(QStringLiteral("13700000001"), 2);
    EXPECT_EQ(gridRowsOf("dbgrdxy"), 1);
    EXPECT_TRUE(prompter().said.empty());
}

// Each case's student meets exactly one refusal. The first case also fails the second and third
// checks, so its message shows that the branch check comes first.
TEST_P(CarBookingsTest, TheChecksRefuseInTheirOrder)
{
    struct Case {
        QString name;
        QString update;   // makes the student what the case needs
        QString message;
    };
    const Case cases[] = {
        // A branch student is refused before his ban or his stage is looked at.
        {QStringLiteral("分校-生!"), QStringLiteral("update 学员信息表 set 分校编号=1,禁考状态='1',进度状态='1' where id=%d"),
         QStringLiteral("分校学员不允许约车")},
        {QStringLiteral("王_禁"), QStringLiteral("update 学员信息表 set 禁考状态='2',进度状态='1' where id=%d"),
         QStringLiteral("学员:王_禁被禁止约车")},
        {QStringLiteral("李理论"), QStringLiteral("update 学员信息表 set 进度状态='1' where id=%d"),
         QStringLiteral("理论阶段的学员不允许约车")},
    };
    // The stage refusal below runs with this parameter at "F". The booking test sets it to "T",
    // and there a stage-"1" student is booked.
    db().setParam(QStringLiteral("12"), QStringLiteral("F"));
    for (const Case& c : cases)
        exec(c.update, {addStudent(c.name, QStringLiteral("2"))});
    open();
    for (const Case& c : cases) {
        prompter().clear();
        book(c.name);
        EXPECT_EQ(prompter().messageTexts(), QStringList{c.message}) << c.name.toStdString();
        // Every refusal is captioned 提示.
        EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
        // The search text is selected for the next name.
        EXPECT_EQ(w->picker->edtssxm->selectedText(), c.name);
    }
    // Booked on another day (or by another workstation since the window
    // opened): the table says so even though the list does not show it.
    addBooking(zhang, QStringLiteral("2"));
    // The dialog loaded before this booking existed, so its grid is still empty. The duplicate
    // check must therefore ask the table itself.
    EXPECT_EQ(gridRowsOf("DBGrid1"), 0);
    prompter().clear();
    book(QStringLiteral("张三"));
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("该学员已经预约了")});
    // The refused click added no second row.
    EXPECT_EQ(bookings().size(), 1);
}

// Traced: the radio button with id 1 gives 时段类型 1, the date edit gives threshold 2026-01-05, the
// clock gives 记录日期 2026-03-10, and the student's own stage gives 进度状态 1.
TEST_P(CarBookingsTest, AStudentIsBookedWithPeriodThresholdAndStage)
{
    const qint64 li = addStudent(QStringLiteral("李理论"), QStringLiteral("1"));
    db().setParam(QStringLiteral("12"), QStringLiteral("T"));
    open();
    w->rgbsjdItems->button(1)->click();
    w->dtpsjfz->setDate(QDate(2026, 1, 5));   // a threshold in the past is stored as chosen
    book(QStringLiteral("李理论"));
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("添加成功")});
    EXPECT_EQ(bookings(), QStringList{QString::number(li) + QStringLiteral("|2026-03-10|1|1|2026-01-05")});
    // After a success the dialog's grid holds the new booking without reopening the window.
    EXPECT_EQ(gridRowsOf("DBGrid1"), 1);
    EXPECT_EQ(w->picker->edtssxm->selectedText(), QStringLiteral("李理论"));
}

// Between the search and 添加 another workstation changes the student: the
// booking follows him as stored now.
TEST_P(CarBookingsTest, TheStudentIsReadAgainWhenBooked)
{
    // The booking is checked and written from the student's row as it is at the click, not as the
    // search found it.
    open();
    find(QStringLiteral("张三"));
    exec(QStringLiteral("update 学员信息表 set 进度状态='3' where id=%d"), {zhang});   // his exam was recorded
    click(*w, "btnxg");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("添加成功")});
    // Stage 3 is taken from the updated row. Period 0 comes from the default 周一至周五 button, and the
    // threshold is today because dtpsjfz starts there.
    EXPECT_EQ(bookings(), QStringList{QString::number(zhang) + QStringLiteral("|2026-03-10|3|0|2026-03-10")});

    // Cleared so that the duplicate check does not refuse the next click before the ban is
    // reached.
    exec(QStringLiteral("delete from 预约学员信息表"));
    exec(QStringLiteral("update 学员信息表 set 禁考状态='1' where id=%d"), {zhang});   // banned meanwhile
    prompter().clear();
    click(*w, "btnxg");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("学员:张三被禁止约车")});
    EXPECT_TRUE(bookings().isEmpty());

    exec(QStringLiteral("delete from 学员信息表 where id=%d"), {zhang});   // deregistered meanwhile
    prompter().clear();
    click(*w, "btnxg");
    // Once the student row is gone, the click gets the same message as a click made before any
    // search.
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("没有学员记录不能执行该操作")});
    EXPECT_TRUE(bookings().isEmpty());
}

// With no search yet, 添加 reports a missing student. After a search that found nobody it says
// nothing and writes nothing.
TEST_P(CarBookingsTest, NothingToBookBeforeASearchOrWhenItFoundNobody)
{
    open();
    click(*w, "btnxg");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("没有学员记录不能执行该操作")});
    prompter().clear();
    book(QStringLiteral("无此人"));
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_TRUE(bookings().isEmpty());
}

// zhang already has a lesson at his current stage 2, so 添加 asks first. "No" writes nothing but
// still selects the search text; "yes" books him.
TEST_P(CarBookingsTest, PracticeAlreadyHadInTheStageIsBookedOnlyAfterYes)
{
    addCoachRow(QStringLiteral("王-强!"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-01"), zhang, QStringLiteral("2"), QString());
    open();
    // The answer is queued before the click that asks the question.
    prompter().no();
    book(QStringLiteral("张三"));
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("该学员在他的当前阶段已经有过约车记录了，是否允许该学员继续约车?"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
    EXPECT_TRUE(bookings().isEmpty());
    EXPECT_EQ(w->picker->edtssxm->selectedText(), QStringLiteral("张三"));
    prompter().clear();
    prompter().yes();
    book(QStringLiteral("张三"));
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("添加成功")});
    EXPECT_EQ(bookings().size(), 1);
}

// The check for an existing booking passes before the question is asked. The other workstation's
// row, inserted while the question is open, makes the insert fail on the unique index, and the
// dialog reports it as a duplicate, not as 添加成功.
TEST_P(CarBookingsTest, ABookingRefusedByTheUniqueIndexIsNoSuccess)
{
    addCoachRow(QStringLiteral("王-强!"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-01"), zhang, QStringLiteral("2"), QString());
    open();
    find(QStringLiteral("张三"));
    {
        // While the operator answers, another workstation books him.
        schedtest::WatchingPrompter other(prompter(), [&](const QString&) { addBooking(zhang, QStringLiteral("3")); });
        // WatchingPrompter runs its callback when the question is asked, before this queued "yes"
        // is returned.
        prompter().yes();
        click(*w, "btnxg");
    }
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("该学员已经预约了")});
    // Only the other workstation's row exists: stage 3, with both dates left at 2026-01-01.
    EXPECT_EQ(bookings(), QStringList{QString::number(zhang) + QStringLiteral("|2026-01-01|3|0|2026-01-01")});
    // The grid is reloaded after the failed insert and shows that row.
    EXPECT_EQ(gridRowsOf("DBGrid1"), 1);
}

// 删除 (btnsc) names the student of the current grid row and asks under the caption 询问. "No" keeps
// the row; "yes" deletes it, says 已删除 and empties the grid.
TEST_P(CarBookingsTest, DeletingABookingAsksFirst)
{
    addBooking(zhang, QStringLiteral("2"));
    open();
    prompter().no();
    click(*w, "btnsc");
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要删除张三的约车记录吗？"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("询问"));
    EXPECT_EQ(bookings().size(), 1);
    prompter().clear();
    prompter().yes();
    click(*w, "btnsc");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已删除")});
    EXPECT_TRUE(bookings().isEmpty());
    EXPECT_EQ(gridRowsOf("DBGrid1"), 0);
    prompter().clear();
    click(*w, "btnsc");   // nothing left: nothing asked
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(CarBookingsTest, TheBookingsAreExportedWithTheirStageNames)
{
    open();
    click(*w, "Button1");   // no bookings: nothing happens
    EXPECT_TRUE(prompter().said.empty());

    const qint64 li = addStudent(QStringLiteral("李_四,五"), QStringLiteral("4"), QStringLiteral("13900000002"));
    addBooking(zhang, QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-02"));
    addBooking(li, QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("2026-03-01"), QStringLiteral("2026-03-01"));
    // Closed and reopened so that the new dialog loads the two bookings added after the first
    // open.
    w->close();
    open();
    const QString path = home().file(QStringLiteral("约车.xls"));
    // The fake prompter answers the save-file question with this path.
    prompter().file(path);
    click(*w, "Button1");
    // Only this reminder is shown as a message. The workbook is then written and opened, as
    // asserted at the end.
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("导出之前请关闭所有打开的Excel文件！")});
    QString error;
    const std::optional<rv::Sheet> sheet = rv::SheetReader::readFirstSheet(path, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    // Reads the five columns of row r. Cells are 1-based, and row 1 holds the headers.
    auto row = [&](int r) {
        QStringList out;
        for (int c = 1; c <= 5; ++c)
            out << sheet->cell(r, c);
        return out;
    };
    EXPECT_EQ(row(1), (QStringList{QStringLiteral("姓名"), QStringLiteral("身份证号码"), QStringLiteral("联系电话"),
                                   QStringLiteral("进度"), QStringLiteral("记录日期")}));
    // The stored stage is written as its name: 4 becomes 科三 here and 2 becomes 科二桩杆 below. The
    // 记录日期 column is the booking's record date.
    EXPECT_EQ(row(2), (QStringList{QStringLiteral("李_四,五"), QStringLiteral("110101199001011237"), QStringLiteral("13900000002"),
                                   QStringLiteral("科三"), QStringLiteral("2026-03-01")}));
    EXPECT_EQ(row(3), (QStringList{QStringLiteral("张三"), QStringLiteral("43010419900101123X"), QStringLiteral("13700000001"),
                                   QStringLiteral("科二桩杆"), QStringLiteral("2026-03-02")}));
    // The header plus one row per booking, nothing more.
    EXPECT_EQ(sheet->rowCount(), 3);
    // The exported file is opened exactly once, by its local path.
    ASSERT_EQ(prompter().opened.size(), 1u);
    EXPECT_EQ(prompter().opened[0].toLocalFile(), path);
}

RV_DB_TEST_SUITE(CarBookingsTest);

} // namespace
