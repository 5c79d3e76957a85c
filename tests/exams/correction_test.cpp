// "修正约考记录": withdrawing a booked student back to the waiting list,
// through the window on both engines.
#include "exams/exambookingcorrectiondialog.h"
#include "exams/sittings.h"
#include "tests/exams/examtest.h"

#include <QComboBox>
#include <QDateEdit>

using namespace rvtest;

// Sets up a fixed clock, one student booked on two days and the open correction window.
class CorrectionTest : public ExamTest {
protected:
    void SetUp() override
    {
        ExamTest::SetUp();
        // The clock is fixed before the window is built, so the date picker starts on the clock's
        // day.
        clock = std::make_unique<rv::FixedClock>(QDate(2026, 3, 5));
        booked = student(QStringLiteral("王-强!"), QStringLiteral("2"), QStringLiteral("43010419900101001X"));
        // The subject 2 booking is on the default search day; the earlier subject 1 booking must
        // survive every withdrawal.
        sitting(booked, QStringLiteral("2"), QStringLiteral("2026-03-10"));
        sitting(booked, QStringLiteral("1"), QStringLiteral("2026-01-10"));
        dlg = std::make_unique<rv::ExamBookingCorrectionDialog>();
        dlg->show();
    }
    // `kind` picks the search condition: 0 reads the name box, other kinds the general box, which
    // the tests fill with the ID number for 1 and the phone for 2.
    void find(int kind, const QString& text, const QDate& day = QDate(2026, 3, 10))
    {
        child<QDateEdit>(dlg.get(), "dtpksrq")->setDate(day);
        child<QComboBox>(dlg.get(), "cmbcztj")->setCurrentIndex(kind);
        child<QLineEdit>(dlg.get(), kind == 0 ? "edtssxm" : "edtqttj")->setText(text);
        child<QPushButton>(dlg.get(), "btnss")->click();
    }
    void withdraw() { child<QPushButton>(dlg.get(), "btnxz")->click(); }
    QStringList grid() { return gridRows(child<QTableView>(dlg.get(), "DBGrid1")); }
    QStringList bookings() { return rows(QStringLiteral("select 学员,考试日期 from 约考记录表 order by 考试日期")); }
    QStringList waiting() { return rows(QStringLiteral("select 学员,记录日期 from 约考学员信息表 order by 学员")); }
    // Kept in the fixture so that the fixed time lasts through each test.
    std::unique_ptr<rv::FixedClock> clock;
    qint64 booked = 0;
    std::unique_ptr<rv::ExamBookingCorrectionDialog> dlg;
};

TEST_P(CorrectionTest, AWithdrawnStudentGoesBackToTheWaitingList)
{
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("修正约考记录"));
    EXPECT_EQ(child<QPushButton>(dlg.get(), "btnss")->text(), QStringLiteral("检索"));
    EXPECT_EQ(child<QDateEdit>(dlg.get(), "dtpksrq")->date(), QDate(2026, 3, 5));
    // The student's name changed since the booking copied it: the student's own is searched.
    exec(QStringLiteral("update 学员信息表 set 姓名='王强' where id=%d"), {booked});
    // The spaces around the name are ignored by the search.
    find(0, QStringLiteral(" 王强 "));
    ASSERT_EQ(grid().size(), 1);
    // Answering No first must leave both bookings in place.
    prompter().no();
    withdraw();
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要移除王强的约考记录吗"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("询问"));
    EXPECT_EQ(bookings().size(), 2);
    prompter().yes();
    withdraw();
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("已经移除"));
    // The waiting row is dated to the clock's day.
    EXPECT_EQ(waiting(), QStringList{QStringLiteral("%1|2026-03-05").arg(booked)});
    EXPECT_EQ(bookings(), QStringList{QStringLiteral("%1|2026-01-10").arg(booked)});   // other days untouched
    // The sitting's result and absence rows stay, empty.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 约考成绩表 where 考试日期='2026-03-10' and 通过标志 is null")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 约考未参加学员表 where 考试日期='2026-03-10'")), 1);
    EXPECT_TRUE(grid().isEmpty());
}

// A student already on the waiting list keeps his one row there.
TEST_P(CorrectionTest, AStudentAlreadyWaitingIsNotAddedTwice)
{
    // The existing waiting row has an earlier date, which must be kept rather than replaced.
    exec(QStringLiteral("insert into 约考学员信息表(学员,记录日期)values(%d,'2026-02-01')"), {booked});
    find(1, QStringLiteral("43010419900101001X"));
    prompter().yes();
    withdraw();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已经移除")});
    EXPECT_EQ(waiting(), QStringList{QStringLiteral("%1|2026-02-01").arg(booked)});
    EXPECT_EQ(bookings().size(), 1);
}

TEST_P(CorrectionTest, NothingToWithdrawOnAnotherDay)
{
    // Withdrawing with nothing found shows the no-record message, as does the empty grid on the
    // next day.
    withdraw();   // before any search
    find(0, QStringLiteral("王-强!"), QDate(2026, 3, 11));
    EXPECT_TRUE(grid().isEmpty());
    withdraw();
    // A blank name and a blank other condition each give their own message and run no search.
    find(0, QStringLiteral(" "));
    find(2, QStringLiteral(" "));
    EXPECT_EQ(prompter().messageTexts(),
              (QStringList{QStringLiteral("没有学员记录，不能执行该操作"), QStringLiteral("没有学员记录，不能执行该操作"),
                           QStringLiteral("请先输入学员的姓名再执行查找"), QStringLiteral("请先输入检索条件再执行查找")}));
    EXPECT_EQ(bookings().size(), 2);
    EXPECT_TRUE(waiting().isEmpty());
}

// The day the grid was searched with is the day withdrawn, and a booking
// withdrawn meanwhile elsewhere changes nothing.
TEST_P(CorrectionTest, TheSearchedDayIsWithdrawn)
{
    const QString phone = scalar(QStringLiteral("select 联系电话 from 学员信息表 where id=%d"), {booked}).toString();
    // Searching by phone fills the grid for the default day; the picker is then moved and that
    // day's booking deleted elsewhere, so the withdraw uses the searched day, finds nothing and
    // leaves the other booking alone.
    find(2, phone);
    child<QDateEdit>(dlg.get(), "dtpksrq")->setDate(QDate(2026, 1, 10));
    exec(QStringLiteral("delete from 约考记录表 where 考试日期='2026-03-10'"));
    prompter().yes();
    withdraw();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("没有学员记录，不能执行该操作")});
    EXPECT_EQ(bookings(), QStringList{QStringLiteral("%1|2026-01-10").arg(booked)});
    EXPECT_TRUE(waiting().isEmpty());
    // withdrawBooking called directly removes the remaining booking.
    EXPECT_EQ(rv::withdrawBooking(booked, QStringLiteral("2026-01-10")), rv::WithdrawOutcome::Withdrawn);
    EXPECT_TRUE(bookings().isEmpty());
}

RV_DB_TEST_SUITE(CorrectionTest);
