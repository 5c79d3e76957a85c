// Deleting students with their rows, and a deleted student's id never going
// to a newcomer.
#include "data/maintenance.h"
#include "data/studentdeletion.h"
#include "platform/home.h"
#include "tests/support/dbfixture.h"
#include "tests/support/studentrows.h"

using rvtest::DbTest;

class StudentDeletionTest : public DbTest {
protected:
    // Deletes `ids` in one transaction; the number deleted, −1 when rolled back.
    int deleteInOneTransaction(const QList<qint64>& ids)
    {
        int deleted = -1;
        const bool committed = rv::writeInOneTransaction([&](rv::WriteBatch& w) {
            deleted = rv::deleteStudentCascade(w, ids);
            return deleted >= 0;
        });
        return committed ? deleted : -1;
    }
};

TEST_P(StudentDeletionTest, EveryTableLosesTheStudentsRowsExceptBookingsWaitingListAndLicence)
{
    const qint64 a = addStudent(QStringLiteral("王-强!"));
    const qint64 b = addStudent(QStringLiteral("李_四,"));
    const qint64 stays = addStudent(QStringLiteral("赵六"));
    for (qint64 id : {a, b, stays})
        rvtest::giveEveryRow(id);

    EXPECT_EQ(deleteInOneTransaction({a, b}), 2);
    EXPECT_EQ(rvtest::rowsOfStudent(a), rvtest::expectedRows(true));
    EXPECT_EQ(rvtest::rowsOfStudent(b), rvtest::expectedRows(true));
    EXPECT_EQ(rvtest::rowsOfStudent(stays), rvtest::expectedRows(false));
    EXPECT_TRUE(prompter().said.empty());

    // Gone already: nothing to delete, and no failure either.
    EXPECT_EQ(deleteInOneTransaction({a}), 0);
    EXPECT_EQ(deleteInOneTransaction({}), 0);
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(StudentDeletionTest, AFailureHalfwayLeavesEveryRowOfEveryStudentAndIsShownAfterTheRollback)
{
    const qint64 a = addStudent(QStringLiteral("王一"));
    const qint64 b = addStudent(QStringLiteral("王二"));
    for (qint64 id : {a, b})
        rvtest::giveEveryRow(id);
    // The sixth of the ten tables refuses: five were deleted from before it.
    rvtest::refuse(engine(), QStringLiteral("delete"), QStringLiteral("约考记录表"));

    EXPECT_EQ(deleteInOneTransaction({a, b}), -1);
    EXPECT_EQ(rvtest::rowsOfStudent(a), rvtest::expectedRows(false));
    EXPECT_EQ(rvtest::rowsOfStudent(b), rvtest::expectedRows(false));
    ASSERT_EQ(prompter().said.size(), 1u);
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("出错"));
    EXPECT_TRUE(prompter().said[0].text.contains(QStringLiteral("约考记录表"))) << prompter().said[0].text.toStdString();
    EXPECT_TRUE(prompter().said[0].text.contains(QStringLiteral("refused")));
    // The connection is usable afterwards: no transaction was left open.
    EXPECT_EQ(exec(QStringLiteral("update 学员信息表 set 备注='x' where id=%d"), {a}), 1);
}

TEST_P(StudentDeletionTest, LongListsAreDeletedInPartsAndOnlyTheListedStudentsGo)
{
    // More students than two statements take.
    const int n = 2 * rv::kIdsPerStatement + 3;
    QList<qint64> ids;
    ASSERT_TRUE(db().inTransaction([&] {
        for (int i = 0; i < n; ++i) {
            ids << addStudent(QStringLiteral("学员%1").arg(i));
            exec(QStringLiteral("insert into 课程表(教练,训练日期,学员,进度状态,教练车) values('李','2026-01-05',%d,'2','粤A')"),
                 {ids.last()});
        }
        return true;
    }));
    const qint64 kept = ids.takeAt(700);
    ids << 999999;   // never was
    EXPECT_EQ(deleteInOneTransaction(ids), n - 1);
    EXPECT_EQ(rows(QStringLiteral("select id from 学员信息表")), QStringList{QString::number(kept)});
    EXPECT_EQ(rows(QStringLiteral("select 学员 from 课程表")), QStringList{QString::number(kept)});
}

TEST_P(StudentDeletionTest, ARestoreNeverHandsADeletedStudentsIdToANewcomer)
{
    addStudent(QStringLiteral("张三"));
    const qint64 highest = addStudent(QStringLiteral("王五"));
    rvtest::giveEveryRow(highest);
    // The highest student leaves; his booking, waiting-list and licence rows stay.
    ASSERT_EQ(deleteInOneTransaction({highest}), 1);
    const QString file = home().file(QStringLiteral("backup.mdb"));
    QString error;
    ASSERT_TRUE(rv::writeBackup(db().connection(), engine(), file, &error)) << error.toStdString();
    ASSERT_TRUE(rv::restoreRows(db().connection(), engine(), file, &error)) << error.toStdString();

    const qint64 newcomer = addStudent(QStringLiteral("新学员"));
    EXPECT_GT(newcomer, highest);
    // The newcomer's own booking is not refused by the kept one.
    EXPECT_EQ(exec(QStringLiteral("insert into 预约学员信息表(学员,记录日期,进度状态,时段类型,时间阀) "
                                  "values(%d,'2026-02-01','2','0','2026-02-02')"),
                   {newcomer}),
              1);
    // Other tables still continue after their own largest id.
    exec(QStringLiteral("insert into 注销记录表(注销经办人,注销原因,学员姓名,联系电话,家庭住址,注销日期) "
                        "values('甲','乙','丙','1','2','2026-01-01 10:00')"));
    EXPECT_EQ(scalar(QStringLiteral("select max(id) from 注销记录表")).toLongLong(), 1);
}

RV_DB_TEST_SUITE(StudentDeletionTest);
