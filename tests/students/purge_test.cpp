// "删除领证日期超过三年的学员": the list, its export and the purge of exactly
// the students listed.
#include "data/clock.h"
#include "data/dates.h"
#include "students/deletehistoricaldatadialog.h"
#include "students/oldstudents.h"
#include "tests/support/windowtest.h"
#include "tests/support/studentrows.h"
#include "tests/support/xlsvalues.h"
#include "widgets/windowregistry.h"

#include <algorithm>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {
// Fixed today. daysAgo and every expected cutoff derive from it.
const QDate kToday(2026, 6, 15);
}

class PurgeTest : public rvtest::WindowTest<rv::DeleteHistoricalDataDialog> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The dialog reads this fixed day, so its cutoff text shows 2026-06-15.
        clock = std::make_unique<rv::FixedClock>(kToday);
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        // The clock is reset only after the base TearDown has run.
        clock.reset();
    }
    // A student at `stage` with a row in every table and the licence day
    // `licence` (no licence row when null).
    qint64 student(const QString& name, const QString& stage, const QVariant& licence)
    {
        const qint64 id = addStudent(name, stage);
        // Gives the student a row in every table. The licence row is then removed or given its
        // date.
        rvtest::giveEveryRow(id);
        if (licence.isNull())
            exec(QStringLiteral("delete from 学员领证记录表 where 学员=%d"), {id});
        else
            exec(QStringLiteral("update 学员领证记录表 set 领证日期='%s' where 学员=%d"), {licence.toString(), id});
        // 学号 is "2301" plus the id padded to 7 digits, so id 12 gives 23010000012. 身份证号码 is "0101"
        // plus 14 digits. The export test rebuilds both values the same way.
        exec(QStringLiteral("update 学员信息表 set 学号='%s',身份证号码='%s' where id=%d"),
             {QStringLiteral("2301%1").arg(id, 7, 10, QLatin1Char('0')), QStringLiteral("0101%1").arg(id, 14, 10, QLatin1Char('0')), id});
        return id;
    }
    // From 2026-06-15, daysAgo(1095) is 2023-06-16, the cutoff itself, which is not listed.
    // daysAgo(1096) is 2023-06-15, one day earlier, which is listed.
    QString daysAgo(int n) { return rv::dateText(kToday.addDays(-n)); }
    void click(const char* name) { dlg->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
    std::unique_ptr<rv::FixedClock> clock;
};

TEST_P(PurgeTest, OnlyRealDatesMoreThan1095DaysBackAreListedAndTheCutoffIsShown)
{
    struct Case {
        const char* what;
        QString stage;
        QVariant licence;
        bool listed;
    };
    // Only stage 5 with a real, zero-padded yyyy-MM-dd date and nothing more counts. Any other
    // form, a missing row or a day that does not exist is skipped.
    const std::vector<Case> cases = {
        {"1096 days ago", QStringLiteral("5"), daysAgo(1096), true},
        {"1095 days ago", QStringLiteral("5"), daysAgo(1095), false},
        {"empty date", QStringLiteral("5"), QString(), false},
        {"no zero padding", QStringLiteral("5"), QStringLiteral("2020-1-5"), false},
        {"other separator", QStringLiteral("5"), QStringLiteral("2020/01/05"), false},
        {"no such day", QStringLiteral("5"), QStringLiteral("2021-02-30"), false},
        {"with a time", QStringLiteral("5"), QStringLiteral("2020-01-05 10:00"), false},
        {"no licence row", QStringLiteral("5"), QVariant(), false},
        {"still in training", QStringLiteral("4"), daysAgo(2000), false},
        {"long ago", QStringLiteral("5"), QStringLiteral("2015-03-01"), true},
    };
    QStringList expected;
    // The students are created in case order. Prepending works because the later of the two listed
    // ones, 2015-03-01, is also the older.
    for (const Case& c : cases) {
        const qint64 id = student(QString::fromUtf8(c.what), c.stage, c.licence);
        if (c.listed)
            expected.prepend(QString::number(id));   // the oldest collection first
    }
    open();
    QStringList listed;
    for (qint64 id : dlg->listedIds())
        listed << QString::number(id);
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(rv::purgeCutoff(kToday), QDate(2023, 6, 16));
    EXPECT_EQ(dlg->findChild<QLabel*>(QStringLiteral("lblcutoff"))->text(),
              QStringLiteral("列出领证日期早于 2023-06-16 的学员（今天是 2026-06-15，往前推 1095 天）"));
    // Column 5 of aq holds the licence date, and the oldest is in row 0.
    EXPECT_EQ(dlg->aq->index(0, 5).data().toString(), QStringLiteral("2015-03-01"));
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(PurgeTest, TheExportHasAHeadingRowAndOneRowPerStudent)
{
    rv::WindowRegistry registry;
    rv::registerStudentsWindows(registry);
    // The window is registered under Tfrmsjwh.
    ASSERT_TRUE(registry.has(QStringLiteral("Tfrmsjwh")));
    open();
    EXPECT_EQ(dlg->objectName(), QStringLiteral("frmsjwh"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("删除领证日期超过三年的学员"));
    // With an empty list, the export asks for nothing.
    click("btndc");   // empty: nothing asked
    EXPECT_TRUE(prompter().said.empty());

    // The names and the address carry hyphens, punctuation, underscores and commas, which must
    // reach the sheet unchanged.
    const qint64 a = student(QStringLiteral("王-强!"), QStringLiteral("5"), daysAgo(1200));
    const qint64 b = student(QStringLiteral("李_四,"), QStringLiteral("5"), daysAgo(1100));
    exec(QStringLiteral("update 学员信息表 set 家庭住址='幸福路_1号,东' where id=%d"), {a});
    // These students were added after open, so the list is read again.
    dlg->reload();
    const QString path = home().file(QStringLiteral("历史学员.xls"));
    // The prompter hands this path to the save-file question.
    prompter().file(path);
    click("btndc");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已导出")});
    // The exported file is not opened afterwards.
    EXPECT_TRUE(prompter().opened.empty());
    const QList<rvtest::XlsSheet> sheets = rvtest::readXlsValues(path);
    ASSERT_EQ(sheets.size(), 1);
    // One heading row is followed by the two students, oldest first: 1200 days before 1100.
    ASSERT_EQ(sheets[0].rows.size(), 3);
    EXPECT_EQ(sheets[0].rows[0], rv::oldStudentHeadings());
    EXPECT_EQ(sheets[0].rows[0][2], QStringLiteral("档案编号"));
    EXPECT_EQ(sheets[0].rows[1],
              (QStringList{QStringLiteral("王-强!"), QStringLiteral("0101%1").arg(a, 14, 10, QLatin1Char('0')),
                           QStringLiteral("2301%1").arg(a, 7, 10, QLatin1Char('0')), QStringLiteral("幸福路_1号,东"),
                           QStringLiteral("13800000000"), daysAgo(1200)}));
    EXPECT_EQ(sheets[0].rows[2][0], QStringLiteral("李_四,"));
    EXPECT_EQ(sheets[0].rows[2][5], daysAgo(1100));
    (void)b;
}

TEST_P(PurgeTest, TheStudentsSeenAndConfirmedAreDeletedAndNoOthers)
{
    const qint64 a = student(QStringLiteral("王一"), QStringLiteral("5"), daysAgo(1500));
    const qint64 b = student(QStringLiteral("王二"), QStringLiteral("5"), daysAgo(1096));
    const qint64 recent = student(QStringLiteral("王三"), QStringLiteral("5"), daysAgo(30));
    open();
    // Answering No leaves every row of a in place.
    prompter().no();
    click("btnsc");
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要删除这些学员的所有信息吗？删除后数据不可恢复。"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("询问"));
    EXPECT_EQ(rvtest::rowsOfStudent(a), rvtest::expectedRows(false));

    // After the list was read, another workstation adds a student who also
    // qualifies: he was not seen, so he stays.
    const qint64 unseen = student(QStringLiteral("王四"), QStringLiteral("5"), daysAgo(2000));
    prompter().clear();
    prompter().yes();
    click("btnsc");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已删除完毕")});
    for (qint64 id : {a, b})
        EXPECT_EQ(rvtest::rowsOfStudent(id), rvtest::expectedRows(true));
    for (qint64 id : {recent, unseen})
        EXPECT_EQ(rvtest::rowsOfStudent(id), rvtest::expectedRows(false));
    auto* bar = dlg->findChild<QProgressBar*>(QStringLiteral("prgscjd"));
    // The bar's maximum is the number of listed students, a and b.
    EXPECT_EQ(bar->maximum(), 2);
    EXPECT_EQ(bar->value(), 2);
    // The list read again shows the newcomer now (the kept licence rows of
    // the deleted ones no longer join).
    EXPECT_EQ(dlg->listedIds(), QList<qint64>{unseen});
}

TEST_P(PurgeTest, AnEmptyListDeletesNothingAndAsksNothing)
{
    student(QStringLiteral("王三"), QStringLiteral("5"), daysAgo(30));
    open();
    click("btnsc");
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学员信息表")).toInt(), 1);
}

TEST_P(PurgeTest, AFailingSecondBatchKeepsTheFirstDeletedAndTheRestIntact)
{
    QList<qint64> ids;
    for (int i = 0; i < 5; ++i)
        ids << student(QStringLiteral("学员%1").arg(i), QStringLiteral("5"), daysAgo(1200 + i));
    // The engine refuses to delete the 学员信息表 row whose id is ids[3].
    rvtest::refuse(engine(), QStringLiteral("delete"), QStringLiteral("学员信息表"), QStringLiteral("id"), ids[3]);
    QList<QPair<int, int>> progress;
    QList<int> inBatch;
    // With a batch size of 2, the batches are {0,1}, {2,3} and {4}. The second batch fails at
    // ids[3], so ids[2] keeps its rows too and the third batch never runs. The outer callback
    // reports (0,5) before the first batch and (2,5) after it.
    const rv::PurgeOutcome o = rv::purgeStudents(
        ids, [&](int done, int total) { progress << qMakePair(done, total); }, 2,
        [&](int done, int total) {
            EXPECT_EQ(total, 5);
            inBatch << done;
        });
    EXPECT_EQ(o.deleted, 2);
    // Inside the batches the bar moves on statement by statement, never back.
    EXPECT_TRUE(std::is_sorted(inBatch.begin(), inBatch.end()));
    ASSERT_FALSE(inBatch.isEmpty());
    EXPECT_EQ(inBatch.first(), 0);
    EXPECT_GE(inBatch.size(), 11);
    // The inner callback only counts up, from 0, and reaches 2 at its eleventh call.
    EXPECT_EQ(inBatch.at(10), 2);   // the first batch's eleventh statement ends it
    EXPECT_FALSE(o.complete);
    EXPECT_EQ(rv::purgeClosingText(o), QStringLiteral("已删除 2 名，其余未删除"));
    EXPECT_EQ(progress, (QList<QPair<int, int>>{{0, 5}, {2, 5}}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rvtest::rowsOfStudent(ids[i]), rvtest::expectedRows(i < 2)) << i;
    ASSERT_EQ(prompter().said.size(), 1u);
    // The failure shows exactly one message, captioned 出错.
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("出错"));
    // A complete outcome gives the plain closing text, whatever the count.
    EXPECT_EQ(rv::purgeClosingText({7, true}), QStringLiteral("已删除完毕"));
}

TEST_P(PurgeTest, TheWindowDeletesInBatchesOf500AndSaysHowManyWhenOneFails)
{
    // This is three students more than one batch.
    const int n = rv::kPurgeBatch + 3;
    QList<qint64> ids;
    // All rows are inserted in one transaction.
    ASSERT_TRUE(db().inTransaction([&] {
        for (int i = 0; i < n; ++i) {
            ids << addStudent(QStringLiteral("学员%1").arg(i), QStringLiteral("5"));
            // The licence dates cycle through 1100 to 1106 days back, so every student is listed.
            exec(QStringLiteral("insert into 学员领证记录表(学员,领证日期,经办人) values(%d,'%s','测试员')"),
                 {ids.last(), daysAgo(1100 + i % 7)});
            exec(QStringLiteral("insert into 排课记录(教练,预约日期,学员,进度状态,教练车) values('李','2022-01-05',%d,'2','粤A')"),
                 {ids.last()});
        }
        return true;
    }));
    open();
    ASSERT_EQ(dlg->listedIds().size(), n);
    // The second batch refuses at one of its students.
    const qint64 refusing = dlg->listedIds().at(rv::kPurgeBatch + 1);
    rvtest::refuse(engine(), QStringLiteral("delete"), QStringLiteral("学员信息表"), QStringLiteral("id"), refusing);
    prompter().yes();
    click("btnsc");
    EXPECT_EQ(prompter().messageTexts().last(), QStringLiteral("已删除 500 名，其余未删除"));
    EXPECT_FALSE(prompter().saidText(QStringLiteral("已删除完毕")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学员信息表")).toInt(), 3);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 排课记录")).toInt(), 3);
    EXPECT_EQ(dlg->listedIds().size(), 3);
    EXPECT_TRUE(dlg->listedIds().contains(refusing));
}

RV_DB_TEST_SUITE(PurgeTest);
