// Databases and backups of the first release are brought up to date.
#include "data/schemaupgrade.h"
#include "data/maintenance.h"
#include "data/newdb.h"
#include "tests/support/dbfixture.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

using rvtest::DbTest;

namespace {

// Turns a database of this version back into one of the first release: the
// charges without their key, without the indexes added since, version 1.
void makeFirstRelease(QSqlDatabase& db, rv::Engine engine)
{
    // Each step reports the failing SQL together with the driver's error text.
    QSqlQuery q(db);
    auto exec = [&](const QString& sql) { ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString(); };
    // The charges table is rebuilt without its id column, so its rows only get ids from the
    // upgrade; the first test expects 1, 2 and 3 in insertion order.
    exec(QStringLiteral("drop table 其他收费表"));
    exec(QStringLiteral("create table 其他收费表 (收费项 text, 收费额 integer, 学员 integer, 经办人 text, 日期 text)"));
    exec(QStringLiteral("create index ix_9 on 其他收费表 (学员)"));
    exec(QStringLiteral("create index ix_10 on 其他收费表 (日期)"));
    exec(QStringLiteral("insert into 其他收费表 values('报名费', 3000, 1, '王芳', '2026-12-01')"));
    exec(QStringLiteral("insert into 其他收费表 values('资料费', 50, 1, '王芳', '2026-12-01')"));
    exec(QStringLiteral("insert into 其他收费表 values('报名费', 3500, 2, '李强', '2026-11-30')"));
    // The indexes added since the first release are dropped, so missingIndexes has something to
    // report before the upgrade.
    for (const char* name : {"ix_学员信息表_姓名_进度状态", "ix_学员信息表_进度状态_姓名", "ix_排课记录_教练车_预约日期",
                             "ix_约考成绩表_负责教练_进度状态_考试日期", "ix_学员信息表_理论通过日期"})
        exec(QStringLiteral("drop index %1").arg(QString::fromUtf8(name)));
    // The old index is recreated under its first-release name.
    exec(QStringLiteral("create index ix_3 on 学员信息表 (姓名)"));   // as the first release named it
    // Setting the stored version to 1 makes the next open take the upgrade path.
    exec(QStringLiteral("delete from schema_version"));
    exec(QStringLiteral("insert into schema_version(version) values(1)"));
    (void)engine;
}

} // namespace

// Uses the DbTest fixture's connection, engine and query helpers unchanged.
class SchemaUpgradeTest : public DbTest {};

TEST_P(SchemaUpgradeTest, AFirstReleaseDatabaseOpensUpgradedWithItsChargesInOrder)
{
    // The fixture's own database is downgraded in place, and the reopen then runs the upgrade.
    makeFirstRelease(db().connection(), engine());
    EXPECT_FALSE(rv::missingIndexes(db().connection(), engine()).empty());
    ASSERT_TRUE(db().reopen());
    EXPECT_EQ(rv::storedSchemaVersion(db().connection()), rv::kSchemaVersion);
    // The upgraded ids follow the old insertion order, so ordering by id gives back the three
    // charges as they were inserted.
    EXPECT_EQ(rows(QStringLiteral("select id,收费项,收费额,学员 from 其他收费表 order by id")),
              (QStringList{QStringLiteral("1|报名费|3000|1"), QStringLiteral("2|资料费|50|1"), QStringLiteral("3|报名费|3500|2")}));
    EXPECT_TRUE(rv::missingIndexes(db().connection(), engine()).empty());
    // New charges continue after the old ones.
    exec(QStringLiteral("insert into 其他收费表(收费项,收费额,学员,经办人,日期) values('补考费',100,2,'李强','2026-12-13')"));
    // The next charge gets id 4, one past the three upgraded rows, so new ids do not collide with
    // the old ones.
    EXPECT_EQ(scalar(QStringLiteral("select id from 其他收费表 where 收费项='补考费'")).toInt(), 4);
    // Opening it again changes nothing.
    ASSERT_TRUE(db().reopen());
    // A second open at the current version must not add another schema_version row.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from schema_version where version=%d"), {rv::kSchemaVersion}).toInt(), 1);
}

TEST_P(SchemaUpgradeTest, ANewerDatabaseIsRefusedAndLeftAlone)
{
    // One version above the current one is stored, so connectTo must refuse the database and
    // explain why in `error`.
    exec(QStringLiteral("insert into schema_version(version) values(%d)"), {rv::kSchemaVersion + 1});
    QString error;
    EXPECT_FALSE(db().connectTo(db().settings(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("本程序的版本"))) << error.toStdString();
}

TEST_P(SchemaUpgradeTest, ABackupOfTheFirstReleaseRestores)
{
    addStudent(QStringLiteral("覃沁"));
    const QString file = home().file(QStringLiteral("旧备份.mdb"));
    QString error;
    // The backup is written by the current code and then downgraded as its own SQLite file under a
    // separate connection name, so the fixture's connection is not touched.
    ASSERT_TRUE(rv::writeBackup(db().connection(), engine(), file, &error)) << error.toStdString();
    {
        QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("first_release"));
        old.setDatabaseName(file);
        ASSERT_TRUE(old.open());
        makeFirstRelease(old, rv::Engine::Sqlite);
        old.close();
    }
    // The connection is removed only after the block's QSqlDatabase has gone out of scope, since
    // Qt warns when a connection that is still in use is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("first_release"));
    // Emptying the students shows that the student row comes back from the backup.
    exec(QStringLiteral("delete from 学员信息表"));

    // The prompter answers the confirmation with Yes and offers the backup file when it is asked
    // for one.
    prompter().yes().file(file);
    rv::restoreDatabase(nullptr);
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("数据库已恢复")});
    EXPECT_EQ(rows(QStringLiteral("select 姓名 from 学员信息表")), QStringList{QStringLiteral("覃沁")});
    EXPECT_EQ(rows(QStringLiteral("select 收费项,收费额 from 其他收费表 order by id")),
              (QStringList{QStringLiteral("报名费|3000"), QStringLiteral("资料费|50"), QStringLiteral("报名费|3500")}));
}

RV_DB_TEST_SUITE(SchemaUpgradeTest);
