// 自主预排课: the lists, the day boxes, and the run — asked before anything is
// written, written in one transaction, nothing written on No or on a failure.
#include "scheduling/schedulingdialog.h"
#include "scheduling/choicegroup.h"
#include "scheduling/schedulingrun.h"
#include "tests/scheduling/schedfixture.h"
#include "data/clock.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>

using namespace admintest;

namespace {

// Today is fixed at 2026-03-10; the dialog is held so the fixture can destroy it in TearDown.
class SchedulingTest : public schedtest::SchedTest {
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        clock = std::make_unique<rv::FixedClock>(QDate(2026, 3, 10));
    }
    void TearDown() override
    {
        w.reset();   // the window goes before its database
        SchedTest::TearDown();
    }
    // The dialog prepares its day boxes when it opens, so any clock a test wants must exist before
    // this call.
    void open()
    {
        w = std::make_unique<rv::SchedulingDialog>();
        w->show();
    }
    // Matches on the "code" property, not the caption, because captions are stage labels. A
    // missing code records a failure and the test goes on.
    static void clickCode(QButtonGroup* g, const QString& code)
    {
        for (QAbstractButton* b : g->buttons())
            if (b->property("code").toString() == code) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no choice " << code.toStdString();
    }
    void chooseStage(const char* code) { clickCode(w->RadioGroup2Items, QString::fromLatin1(code)); }
    // Picks the first choice of RadioGroup3Items, which the tests use as overwrite; the window
    // opens on 追加记录.
    void overwrite() { w->RadioGroup3Items->button(0)->click(); }
    static QStringList texts(const QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    // Ticks only the first entry with that text.
    static void tick(QListWidget* l, const QString& text)
    {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text() == text) {
                l->item(i)->setCheckState(Qt::Checked);
                return;
            }
        ADD_FAILURE() << "no entry " << text.toStdString();
    }
    // Day d is box ck[d-1], so day 18 is ck[17].
    void tickDays(std::initializer_list<int> days)
    {
        for (int d : days)
            w->ck[static_cast<size_t>(d - 1)]->setChecked(true);
    }
    // Rows come back in the same d|coach|car|student|stage form that row() builds.
    QStringList records()
    {
        return rows(QStringLiteral("select 预约日期,教练,教练车,学员,进度状态 from 排课记录 order by 预约日期,学员,id"));
    }
    QStringList timetable()
    {
        return rows(QStringLiteral("select 训练日期,教练,教练车,学员,进度状态 from 课程表 order by 训练日期,学员,教练"));
    }
    QStringList bookedIds() { return rows(QStringLiteral("select 学员 from 预约学员信息表 order by 学员")); }

    // Students A..E booked for stage 3 on weekdays, duty coaches P (car X) and
    // Q (car Y) in stage 3, daily count 2.
    void setUpTheOfficesExample()
    {
        // With a daily count of 2 and two coaches, one day takes four students: P gets A and B, Q
        // gets C and D, and E is left over.
        setDailyCount(QStringLiteral("3"), 2);
        for (const char* n : {"A", "B", "C", "D", "E"}) {
            const qint64 id = addStudent(QString::fromLatin1(n), QStringLiteral("3"));
            // ids keeps A..E in order so row() and the tests can name students by index 0..4.
            ids << id;
            addBooking(id, QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("2026-03-01"));
        }
        addCoachRow(QStringLiteral("P"), QStringLiteral("X"));
        addCoachRow(QStringLiteral("Q"), QStringLiteral("Y"));
        putOnDuty(QStringLiteral("P"), QStringLiteral("3"));
        putOnDuty(QStringLiteral("Q"), QStringLiteral("3"));
    }
    void tickEverything()
    {
        // spbqx ticks every student and SpeedButton1 every coach; both toggle, so a second click
        // unticks.
        w->spbqx->click();
        w->SpeedButton1->click();
    }
    // The first arg() fills %1..%3, the next the student id and the last the stage. An index
    // beyond ids yields 0.
    QString row(const char* day, const char* coach, const char* car, int student, const char* stage = "3")
    {
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(QString::fromLatin1(day), QString::fromUtf8(coach), QString::fromUtf8(car))
            .arg(ids.value(student))
            .arg(QString::fromLatin1(stage));
    }

    std::unique_ptr<rv::FixedClock> clock;
    std::unique_ptr<rv::SchedulingDialog> w;
    QList<qint64> ids;
};

TEST_P(SchedulingTest, OpeningPreparesTheDaysOfThisMonthFromToday)
{
    open();
    EXPECT_EQ(w->objectName(), QStringLiteral("frmapk"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("自主预排课"));
    EXPECT_EQ(w->dtpsjf->date(), QDate(2026, 3, 10));
    // March has 31 days; days 1 to 9 lie before today and stay disabled.
    for (int d = 1; d <= 31; ++d)
        EXPECT_EQ(w->ck[static_cast<size_t>(d - 1)]->isEnabled(), d >= 10) << d;
    QStringList stages;
    for (QAbstractButton* b : w->RadioGroup2Items->buttons())
        stages << b->property("code").toString() + b->text();
    EXPECT_EQ(stages, (QStringList{QStringLiteral("1科目一"), QStringLiteral("2科二桩杆"), QStringLiteral("3科二项目路"),
                                   QStringLiteral("4科三")}));
    // No stage is chosen on opening, so both lists are empty and a run is refused for lack of
    // students first.
    EXPECT_EQ(w->RadioGroup2Items->checkedButton(), nullptr);
    EXPECT_EQ(w->rdgsdlxItems->checkedButton()->text(), QStringLiteral("周一至周五"));
    EXPECT_EQ(w->RadioGroup3Items->checkedButton()->text(), QStringLiteral("追加记录"));
    EXPECT_EQ(w->stcrs->text(), QStringLiteral("总人数"));
    EXPECT_EQ(w->spbqx->toolTip(), QStringLiteral("全选"));
    // No stage: no lists, and a run is refused.
    EXPECT_EQ(w->cklsbxy->count(), 0);
    click(*w, "btnpk");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("没有选择学员不能执行排课操作")});

    // In February of 2026 there is no 29th.
    w.reset();
    rv::FixedClock february(QDate(2026, 2, 27));
    open();
    for (int d = 1; d <= 31; ++d)
        EXPECT_EQ(w->ck[static_cast<size_t>(d - 1)]->isEnabled(), d == 27 || d == 28) << d;
}

TEST_P(SchedulingTest, TheListsFollowStagePeriodAndThresholdDay)
{
    setDailyCount(QStringLiteral("2"), 3);
    // The order: theory pass day (none first), name, id.
    const qint64 late = addStudent(QStringLiteral("甲"), QStringLiteral("2"));
    exec(QStringLiteral("update 学员信息表 set 理论通过日期='2026-02-01' where id=%d"), {late});
    const qint64 early = addStudent(QStringLiteral("乙"), QStringLiteral("2"));
    exec(QStringLiteral("update 学员信息表 set 理论通过日期='2026-01-15' where id=%d"), {early});
    const qint64 none1 = addStudent(QStringLiteral("丙"), QStringLiteral("2"));
    const qint64 none2 = addStudent(QStringLiteral("丙"), QStringLiteral("2"));
    // none1 keeps addStudent's default and none2 gets an empty string. Both come before the dated
    // students and tie on the name 丙, so the id decides.
    exec(QStringLiteral("update 学员信息表 set 理论通过日期='' where id=%d"), {none2});
    const qint64 weekend = addStudent(QStringLiteral("周末"), QStringLiteral("2"));
    const qint64 later = addStudent(QStringLiteral("后来"), QStringLiteral("2"));
    const qint64 other = addStudent(QStringLiteral("场内"), QStringLiteral("3"));
    // Only bookings whose 时间阀 is on or before the chosen day are listed; `later`, at 03-12, waits
    // for the day to move.
    for (qint64 id : {late, early, none1, none2})
        addBooking(id, QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("2026-03-10"));
    addBooking(weekend, QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2026-03-01"));
    addBooking(later, QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("2026-03-12"));
    addBooking(other, QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("2026-03-01"));
    // Covers a name and a car containing hyphens and marks, a coach without a car (shown as
    // "无车-"), and one on duty only in stage 3, who stays off the stage-2 list.
    addCoachRow(QStringLiteral("王-强!"), QStringLiteral("湘A-1!"));
    addCoachRow(QStringLiteral("无车"), QString());
    addCoachRow(QStringLiteral("不执勤"), QStringLiteral("湘B"));
    putOnDuty(QStringLiteral("王-强!"), QStringLiteral("2"));
    putOnDuty(QStringLiteral("无车"), QStringLiteral("2"));
    putOnDuty(QStringLiteral("不执勤"), QStringLiteral("3"));
    // Only the stage-2 lessons of this month mark days, 3 and 21; the 03-22 lesson is stage 3 and
    // the April one is another month. A day before today is still marked.
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-03"), other, QStringLiteral("2"), QString());
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-21"), other, QStringLiteral("2"), QString());
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-22"), other, QStringLiteral("3"), QString());
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-04-05"), other, QStringLiteral("2"), QString());

    open();
    chooseStage("2");
    EXPECT_EQ(texts(w->cklsbxy), (QStringList{QStringLiteral("丙"), QStringLiteral("丙"), QStringLiteral("乙"), QStringLiteral("甲")}));
    QList<qint64> listed;
    for (int i = 0; i < w->cklsbxy->count(); ++i) {
        listed << w->cklsbxy->item(i)->data(Qt::UserRole).toLongLong();
        EXPECT_EQ(w->cklsbxy->item(i)->checkState(), Qt::Unchecked);
    }
    EXPECT_EQ(listed, (QList<qint64>{none1, none2, early, late}));
    EXPECT_EQ(w->stcrs->text(), QStringLiteral("4"));
    EXPECT_EQ(texts(w->cklsbjl), (QStringList{QStringLiteral("王-强!-湘A-1!"), QStringLiteral("无车-")}));
    EXPECT_EQ(w->cklsbjl->item(0)->data(Qt::UserRole).toString(), QStringLiteral("王-强!"));
    EXPECT_EQ(w->cklsbjl->item(0)->data(rv::SchedulingDialog::kCarRole).toString(), QStringLiteral("湘A-1!"));
    // Days of this month with lessons of the stage are marked; other stages
    // and months are not.
    for (int d = 1; d <= 31; ++d)
        EXPECT_EQ(w->dayMarked(d), d == 3 || d == 21) << d;

    // The other period; a later threshold day lists the later booking too.
    w->rdgsdlxItems->button(1)->click();
    EXPECT_EQ(texts(w->cklsbxy), QStringList{QStringLiteral("周末")});
    w->rdgsdlxItems->button(0)->click();
    w->dtpsjf->setDate(QDate(2026, 3, 12));
    EXPECT_EQ(texts(w->cklsbxy).size(), 5);
    EXPECT_TRUE(texts(w->cklsbxy).contains(QStringLiteral("后来")));

    // 全选 ticks and unticks; the ticked count follows.
    w->spbqx->click();
    EXPECT_EQ(w->stcyx->text(), QStringLiteral("5"));
    w->spbqx->click();
    EXPECT_EQ(w->stcyx->text(), QStringLiteral("0"));
    EXPECT_TRUE(prompter().said.empty());
}

// Each refusal names the first missing choice (coach, then day); nothing is written and the run
// button stays usable.
TEST_P(SchedulingTest, ARunNeedsStudentsCoachesAndDays)
{
    setUpTheOfficesExample();
    open();
    chooseStage("3");
    w->spbqx->click();
    click(*w, "btnpk");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("没有选择教练不能执行排课操作")});
    prompter().clear();
    w->SpeedButton1->click();
    click(*w, "btnpk");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("你还没有选择日期")});
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(w->btnpk->isEnabled());
}

TEST_P(SchedulingTest, TheOfficesExampleOnYes)
{
    setUpTheOfficesExample();
    // F was scheduled in stage 3 earlier within the chosen days and has been
    // booked again since; he is not ticked in this run and keeps his booking.
    const qint64 f = addStudent(QStringLiteral("F"), QStringLiteral("3"));
    // F is booked for period "1", so the period-0 list never shows him and this run cannot consume
    // his booking.
    addLesson(QStringLiteral("P"), QStringLiteral("2026-03-19"), f, QStringLiteral("3"), QStringLiteral("X"));
    addBooking(f, QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2026-03-01"));
    open();
    chooseStage("3");
    tickEverything();
    tickDays({20, 18});
    // Starts true so the check fails unless the probe ran and found no open transaction.
    bool transactionOpen = true;
    {
        // While the question waits, no transaction holds the database.
        schedtest::WatchingPrompter watch(prompter(), [&](const QString&) {
            // A second connection to the same database; on SQLite a zero busy timeout makes a held
            // lock fail the begin at once instead of waiting.
            QSqlDatabase other = QSqlDatabase::cloneDatabase(db().connection(), QStringLiteral("probe"));
            if (engine() == rv::Engine::Sqlite)
                other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
            ASSERT_TRUE(other.open());
            {
                QSqlQuery q(other);
                if (engine() == rv::Engine::Sqlite) {
                    // Another workstation could begin writing at once.
                    transactionOpen = !q.exec(QStringLiteral("begin immediate"));
                    q.exec(QStringLiteral("rollback"));
                } else {
                    // On PostgreSQL, a session left idle in a transaction in this database shows
                    // that a transaction is open.
                    ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from pg_stat_activity where datname=current_database() "
                                                      "and state like 'idle in transaction%'")));
                    q.next();
                    transactionOpen = q.value(0).toInt() > 0;
                }
            }
            other.close();
            // Only F's earlier lesson exists while the question waits, so nothing was written
            // before the answer.
            EXPECT_EQ(count(QStringLiteral("select count(*) from 课程表")), 1);
        });
        prompter().yes();
        click(*w, "btnpk");
    }
    // The connection name is removed only after the callback's handle has gone out of scope.
    QSqlDatabase::removeDatabase(QStringLiteral("probe"));
    EXPECT_FALSE(transactionOpen);
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("本次操作产生的记录是否作为最终的排课记录？"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("询问"));
    EXPECT_EQ(prompter().messageTexts(), QStringList{});
    const QString fRow = QStringLiteral("2026-03-19|P|X|%1|3").arg(f);
    // Days 20 and 18 were ticked out of order but rows come out by date; each day repeats P with A
    // and B and Q with C and D, and F's 03-19 lesson sits between them.
    const QStringList expected = {row("2026-03-18", "P", "X", 0), row("2026-03-18", "P", "X", 1), row("2026-03-18", "Q", "Y", 2),
                                  row("2026-03-18", "Q", "Y", 3), fRow,
                                  row("2026-03-20", "P", "X", 0), row("2026-03-20", "P", "X", 1), row("2026-03-20", "Q", "Y", 2),
                                  row("2026-03-20", "Q", "Y", 3)};
    EXPECT_EQ(records(), expected);
    EXPECT_EQ(timetable(), expected);
    // A to D leave the list and their bookings; E stays ticked; F keeps his booking.
    EXPECT_EQ(texts(w->cklsbxy), QStringList{QStringLiteral("E")});
    EXPECT_EQ(w->cklsbxy->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(w->stcrs->text(), QStringLiteral("1"));
    // A–D's bookings are consumed; E's and F's remain.
    EXPECT_EQ(bookedIds(), (QStringList{QString::number(ids[4]), QString::number(f)}));
    // Day 19 is marked by F's earlier lesson, 18 and 20 by this run.
    EXPECT_TRUE(w->dayMarked(18) && w->dayMarked(19) && w->dayMarked(20));
    EXPECT_TRUE(w->btnpk->isEnabled() && w->cklsbxy->isEnabled() && w->grpsj->isEnabled());
}

TEST_P(SchedulingTest, NoWritesNothingAndKeepsTheOldLessonsWhenOverwriting)
{
    setUpTheOfficesExample();
    const qint64 old = addStudent(QStringLiteral("旧"), QStringLiteral("3"));
    addLesson(QStringLiteral("Q"), QStringLiteral("2026-03-18"), old, QStringLiteral("3"), QStringLiteral("Y"));
    addLesson(QStringLiteral("Q"), QStringLiteral("2026-03-18"), old, QStringLiteral("2"), QStringLiteral("Y"));
    const QStringList before = records();
    open();
    chooseStage("3");
    overwrite();
    tickEverything();
    tickDays({18});
    // On No nothing is written and the bookings and list are unchanged.
    prompter().no();
    click(*w, "btnpk");
    EXPECT_EQ(records(), before);
    EXPECT_EQ(timetable(), before);
    EXPECT_EQ(bookedIds().size(), 5);
    EXPECT_EQ(texts(w->cklsbxy).size(), 5);
    EXPECT_TRUE(w->btnpk->isEnabled());

    // Yes: the day's lessons of the stage (from any run) are replaced; other
    // stages stay.
    prompter().yes();
    click(*w, "btnpk");
    EXPECT_EQ(records(), (QStringList{row("2026-03-18", "P", "X", 0), row("2026-03-18", "P", "X", 1),
                                      row("2026-03-18", "Q", "Y", 2), row("2026-03-18", "Q", "Y", 3),
                                      QStringLiteral("2026-03-18|Q|Y|%1|2").arg(old)}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 课程表 where 进度状态='3'")), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 课程表 where 进度状态='2'")), 1);
}

TEST_P(SchedulingTest, AppendingAddsASecondSetForTheSameDay)
{
    setUpTheOfficesExample();
    open();
    chooseStage("3");
    for (int run = 0; run < 2; ++run) {
        // Both tick-all buttons toggle, so they are reset first so that the click ticks again.
        w->spbqx->setChecked(false);
        w->SpeedButton1->setChecked(false);
        tickEverything();
        tickDays({25});
        prompter().yes();
        click(*w, "btnpk");
        // The served students left; book them again for the second run.
        if (run == 0) {
            // The first run consumed A–D's bookings; choosing the stage again rereads the list
            // after they are booked once more.
            for (int i = 0; i < 4; ++i)
                addBooking(ids[i], QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("2026-03-01"));
            chooseStage("3");
        }
    }
    // Appending keeps the first four rows and adds four more for the same day.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 排课记录 where 预约日期='2026-03-25'")), 8);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 课程表 where 训练日期='2026-03-25'")), 8);
}

TEST_P(SchedulingTest, AFailureMidRunLeavesEverythingAsItWas)
{
    setUpTheOfficesExample();
    const qint64 old = addStudent(QStringLiteral("旧"), QStringLiteral("3"));
    addLesson(QStringLiteral("Q"), QStringLiteral("2026-03-18"), old, QStringLiteral("3"), QStringLiteral("Y"));
    // The lesson table refuses D's row (the third lesson written).
    QSqlQuery ddl(db().connection());
    if (engine() == rv::Engine::Sqlite) {
        ASSERT_TRUE(ddl.exec(QStringLiteral("create trigger refuse_d before insert on 课程表 when new.学员=%1 "
                                            "begin select raise(abort, 'refused'); end").arg(ids[3])))
            << ddl.lastError().text().toStdString();
    } else {
        // PostgreSQL needs a trigger function; it raises the same text as the SQLite trigger.
        ASSERT_TRUE(ddl.exec(QStringLiteral("create function refuse_d() returns trigger language plpgsql as $$ begin "
                                            "if new.学员 = %1 then raise exception 'refused'; end if; return new; end $$")
                                 .arg(ids[3])))
            << ddl.lastError().text().toStdString();
        ASSERT_TRUE(ddl.exec(QStringLiteral("create trigger refuse_d before insert on 课程表 for each row execute function refuse_d()")));
    }
    const QStringList before = records();
    open();
    chooseStage("3");
    overwrite();
    tickEverything();
    tickDays({18, 19});
    prompter().yes();
    click(*w, "btnpk");
    // Reported once, in the runner's form.
    ASSERT_EQ(prompter().messageTexts().size(), 1);
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("出错"));
    EXPECT_TRUE(prompter().lastMessage().contains(QStringLiteral("课程表")));
    EXPECT_TRUE(prompter().lastMessage().contains(QStringLiteral("refused")));
    EXPECT_EQ(records(), before);
    EXPECT_EQ(timetable(), before);
    EXPECT_EQ(bookedIds().size(), 5);
    EXPECT_EQ(texts(w->cklsbxy).size(), 5);
    // The ticks survive the failure, so the operator can rerun without ticking again.
    EXPECT_EQ(rv::tickedRows(w->cklsbxy).size(), 5);
    EXPECT_TRUE(w->btnpk->isEnabled());
}

TEST_P(SchedulingTest, ABookingThatWentWhileTheQuestionWasOpenStopsTheRun)
{
    setUpTheOfficesExample();
    open();
    chooseStage("3");
    tickEverything();
    tickDays({18});
    // While the operator answers, another workstation schedules B (his
    // booking is used up) and D's booking is cancelled.
    prompter().whileAsking = [&](const QString&) {
        exec(QStringLiteral("delete from 预约学员信息表 where 学员=%d"), {ids[1]});
        exec(QStringLiteral("delete from 预约学员信息表 where 学员=%d"), {ids[3]});
    };
    prompter().yes();
    click(*w, "btnpk");
    // Only B is named, the first of the vanished bookings in list order; nothing is written and
    // A's, C's and E's bookings stay.
    EXPECT_EQ(prompter().messageTexts(), QStringList{rv::bookingGoneMessage(QStringLiteral("B"))});
    EXPECT_TRUE(records().isEmpty());
    EXPECT_TRUE(timetable().isEmpty());
    EXPECT_EQ(bookedIds(), (QStringList{QString::number(ids[0]), QString::number(ids[2]), QString::number(ids[4])}));
    // The list is read again as it is now.
    EXPECT_EQ(texts(w->cklsbxy), (QStringList{QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("E")}));
    EXPECT_TRUE(w->btnpk->isEnabled());

    // Run again on the fresh list: A and C with P, E with Q.
    prompter().whileAsking = nullptr;
    prompter().clear();
    w->spbqx->setChecked(false);
    w->SpeedButton1->setChecked(false);
    tickEverything();
    tickDays({18});
    prompter().yes();
    click(*w, "btnpk");
    EXPECT_TRUE(prompter().messageTexts().isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from 排课记录 where 预约日期='2026-03-18'")), 3);
    EXPECT_TRUE(bookedIds().isEmpty());
}

TEST_P(SchedulingTest, ADayThatChangedBeforeTheRunIsChosenAgain)
{
    setUpTheOfficesExample();
    open();
    chooseStage("3");
    tickEverything();
    tickDays({10, 12});
    // Five seconds past midnight on the 11th: the prepared day is now stale.
    rv::setFixedNow(QDateTime(QDate(2026, 3, 11), QTime(0, 0, 5)));
    click(*w, "btnpk");
    // The run is refused and the days are prepared again: the 10th is disabled, the tick on the
    // 12th is cleared and nothing is written.
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("日期已经变为2026-03-11，请重新选择排课日期")});
    EXPECT_EQ(w->preparedDay(), QDate(2026, 3, 11));
    EXPECT_FALSE(w->ck[9]->isEnabled());
    EXPECT_FALSE(w->ck[11]->isChecked());
    EXPECT_TRUE(records().isEmpty());

    // A new month: its own days.
    rv::setFixedNow(QDateTime(QDate(2026, 4, 1), QTime(8, 0)));
    click(*w, "btnpk");
    for (int d = 1; d <= 31; ++d)
        EXPECT_EQ(w->ck[static_cast<size_t>(d - 1)]->isEnabled(), d <= 30) << d;
    prompter().clear();
    tickDays({2});
    prompter().yes();
    click(*w, "btnpk");
    // With the same daily count and coaches, April 2 gets four rows.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 排课记录 where 预约日期='2026-04-02'")), 4);
}

TEST_P(SchedulingTest, CoachNamesWithHyphensAndMarksArePassedWhole)
{
    setDailyCount(QStringLiteral("4"), 1);
    const qint64 s = addStudent(QStringLiteral("学员"), QStringLiteral("4"));
    addBooking(s, QStringLiteral("4"));
    addCoachRow(QStringLiteral("王-强!"), QStringLiteral("湘A-12_3!"));
    putOnDuty(QStringLiteral("王-强!"), QStringLiteral("4"));
    open();
    chooseStage("4");
    tickEverything();
    tickDays({15});
    prompter().yes();
    click(*w, "btnpk");
    // The coach and car are stored exactly as typed, hyphens and marks included.
    const QString expected = QStringLiteral("2026-03-15|王-强!|湘A-12_3!|%1|4").arg(s);
    EXPECT_EQ(records(), QStringList{expected});
    EXPECT_EQ(timetable(), QStringList{expected});
}

TEST_P(SchedulingTest, ADailyCountThatIsNoNumberSchedulesNobody)
{
    setUpTheOfficesExample();
    // A null daily count cannot be read as a number.
    exec(QStringLiteral("update 进度状态表 set xlrs=null where bh='3'"));
    open();
    chooseStage("3");
    tickEverything();
    tickDays({15});
    prompter().yes();
    click(*w, "btnpk");
    // The question is still asked; the conversion error then stops the run, and the bookings and
    // list stay as they were.
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("转换错误")});
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("本次操作产生的记录是否作为最终的排课记录？"));
    EXPECT_TRUE(records().isEmpty());
    EXPECT_EQ(bookedIds().size(), 5);
    EXPECT_EQ(texts(w->cklsbxy).size(), 5);
}

RV_DB_TEST_SUITE(SchedulingTest);

} // namespace
