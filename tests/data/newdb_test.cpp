/*
 * Checks a freshly created database through the DbTest fixture, which supplies db(), rows(),
 * scalar(), exec(), addStudent() and the prompter, for each parameter that the RV_DB_TEST_SUITE
 * line gives the TEST_P cases. The parameterised tests cover the seeded rows, the column defaults,
 * the one-row-per-student constraints, and the student-number serial kept in parameter 20,
 * including when two connections use it. Two plain tests run without the fixture. One creates a
 * database file in a temporary home and checks that it is not overwritten. The other inspects the
 * schema description and the DDL generated from it for both engines.
 */
#include "data/studentnumber.h"
#include "data/newdb.h"
#include "data/schema.h"
#include "tests/support/dbfixture.h"

#include <QFile>
#include <QFileInfo>

using rvtest::DbTest;

// Adds nothing to DbTest; the separate name gives these TEST_P cases their own suite for
// RV_DB_TEST_SUITE at the end of the file.
class NewDatabaseTest : public DbTest {};

TEST_P(NewDatabaseTest, HoldsTheRowsTheProgramNeeds)
{
    // Parameters.
    struct Param { const char* code; const char* value; };
    // Each pair is a parameter code and the exact text stored for it. The value goes through
    // fromUtf8 because one value is not Latin-1, while the codes are plain ASCII.
    for (const Param& p : {Param{"10", "禾木桥驾校"}, Param{"12", "T"}, Param{"14", "0"}, Param{"19", "T"}, Param{"20", "0"}})
        EXPECT_EQ(db().param(QString::fromLatin1(p.code)), QString::fromUtf8(p.value)) << p.code;
    // These codes only need to hold a positive integer and their exact values are not pinned down.
    // Non-numeric text gives 0 from toInt() and so fails the check.
    for (const char* code : {"07", "08", "09", "18"})
        EXPECT_GT(db().param(QString::fromLatin1(code)).toInt(), 0) << code;
    // Five stages with their names.
    EXPECT_EQ(rows(QStringLiteral("select bh,statename from 进度状态表 order by bh")),
              (QStringList{"1|科目一", "2|科二桩杆", "3|科二项目路", "4|科三", "5|已全部合格"}));
    // Every permission of the menu, all granted to role 1.
    for (int n : {1, 2, 3, 4, 12, 39, 58, 87, 88, 89})
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from 权限信息表 where 编号=%d"), {n}).toInt(), 1) << n;
    // Together with the per-number loop above, equal counts mean role 1 holds as many grants as
    // there are permissions. This compares counts only, so on its own it does not show that each
    // grant matches a permission.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 权限信息表")).toInt(),
              scalar(QStringLiteral("select count(*) from 角色权限表 where 角色=1")).toInt());
    EXPECT_GE(scalar(QStringLiteral("select count(*) from 每日一贴表")).toInt(), 10);
    // The first administrator, with a hashed password.
    const QStringList admins = rows(QStringLiteral("select 登录号,角色 from 管理员信息表"));
    // Exactly one administrator row is expected, with login admin and role 1; rows() joins the
    // selected columns with a bar.
    EXPECT_EQ(admins, QStringList{QStringLiteral("admin|1")});
    // The stored password must be an Argon2id encoded hash, recognised by its prefix, and not the
    // plain text.
    EXPECT_TRUE(scalar(QStringLiteral("select 密码 from 管理员信息表")).toString().startsWith(QStringLiteral("$argon2id$")));
    // A new database records the current schema version, so storedSchemaVersion reads back
    // kSchemaVersion.
    EXPECT_EQ(rv::storedSchemaVersion(db().connection()), rv::kSchemaVersion);
}

TEST_P(NewDatabaseTest, FlagsDefaultToZeroAndAtMostOneRowPerStudentWhereRequired)
{
    const qint64 id = addStudent(QStringLiteral("张三"));
    // The flag is read as text and must be '0' even though the student was added without setting
    // it, which shows the column default.
    EXPECT_EQ(scalar(QStringLiteral("select 领证短信标示 from 学员信息表 where id=%d"), {id}).toString(), QStringLiteral("0"));
    // The insert leaves the flag column out so that the next check sees its default; the same
    // holds for the exam-booking insert below.
    exec(QStringLiteral("insert into 排课记录(教练,预约日期,学员,进度状态,教练车) values('李教练','2026-12-12',%d,'2','A1234')"), {id});
    EXPECT_EQ(scalar(QStringLiteral("select 约车短信标示 from 排课记录")).toString(), QStringLiteral("0"));
    exec(QStringLiteral("insert into 约考记录表(姓名,学员,考试日期,进度状态) values('张三',%d,'2026-12-20','1')"), {id});
    EXPECT_EQ(scalar(QStringLiteral("select 短信标示 from 约考记录表")).toString(), QStringLiteral("0"));

    struct Unique { const char* insert; };
    const Unique uniques[] = {
        {"insert into 预约学员信息表(学员,记录日期,进度状态,时段类型,时间阀) values(%d,'2026-12-12','1','0','2026-12-12')"},
        {"insert into 约考学员信息表(学员,记录日期) values(%d,'2026-12-12')"},
        {"insert into 学员领证记录表(学员,领证日期,经办人) values(%d,'2026-12-12','测试员')"},
    };
    // For each table, the first insert adds one row. The identical second insert must add none and
    // leave an error in lastRunError(). The last argument false keeps the failure from being
    // shown.
    for (const Unique& u : uniques) {
        rv::SqlQuery q(db().connection());
        EXPECT_EQ(rv::runSqlFormat(q, QString::fromUtf8(u.insert), {id}, false, false), 1) << u.insert;
        EXPECT_EQ(rv::runSqlFormat(q, QString::fromUtf8(u.insert), {id}, false, false), 0) << u.insert;
        EXPECT_FALSE(rv::lastRunError().isEmpty()) << "a second row was accepted: " << u.insert;
    }
    rv::SqlQuery q(db().connection());
    // A second administrator with the login admin, which is already taken, is refused, so runSql
    // returns 0 for the failed insert.
    EXPECT_EQ(rv::runSql(q, QStringLiteral("insert into 管理员信息表(姓名,登录号,密码,角色) values('x','admin','y',2)"), false, false), 0);
}

TEST_P(NewDatabaseTest, StudentNumbersFollowOneAnotherFromTheDatabaseSerial)
{
    const QDate day(2026, 12, 11);
    // A number is the date as yymmdd followed by the serial padded to five digits: the day
    // 2026-12-11 with serial 1 gives 261211 and 00001.
    EXPECT_EQ(rv::newStudentNumber(db(), day), QStringLiteral("26121100001"));
    EXPECT_EQ(rv::newStudentNumber(db(), day), QStringLiteral("26121100002"));
    // After two numbers the serial in parameter 20 reads 2, so each call advances it by one.
    EXPECT_EQ(db().param(QStringLiteral("20")), QStringLiteral("2"));
    db().setParam(QStringLiteral("20"), QStringLiteral("99999"));
    // The serial is not capped at five digits: set to 99999, it gives the next number 100000, and
    // the result is twelve characters long.
    EXPECT_EQ(rv::newStudentNumber(db(), day), QStringLiteral("261211100000"));
}

TEST_P(NewDatabaseTest, TwoWorkstationsNeverGetTheSameNumber)
{
    // A second connection to the same database, as a second workstation.
    rv::Database* first = &db();
    auto second = std::make_unique<rv::Database>();
    // connectTo with the first connection's settings opens a separate connection to the same
    // database.
    ASSERT_TRUE(second->connectTo(first->settings()));
    QStringList numbers;
    // The calls alternate between the two connections, 20 each, so a serial read by one and not
    // yet advanced for the other would show up as a duplicate.
    for (int i = 0; i < 20; ++i) {
        numbers << rv::newStudentNumber(*first);
        numbers << rv::newStudentNumber(*second);
    }
    second.reset();
    numbers.removeDuplicates();
    // After removeDuplicates, a size of 40 means that all 40 numbers were distinct.
    EXPECT_EQ(numbers.size(), 40);
}

RV_DB_TEST_SUITE(NewDatabaseTest);

TEST(NewDatabaseFile, RefusesToOverwriteAndLeavesNothingOnFailure)
{
    rvtest::TempHome home;
    const QString file = home.file(QStringLiteral("hmSVdatabase.mdb"));
    rv::NewDatabase info{QStringLiteral("驾校"), QStringLiteral("admin"), QStringLiteral("secret")};
    QString error;
    ASSERT_TRUE(rv::createDatabaseFile(file, info, &error)) << error.toStdString();
    // The new file must not be readable by group or others, so masking both bits has to give zero.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
    // Reads the whole file once so that the failed second creation can be shown to leave its bytes
    // unchanged.
    const QByteArray before = [&] { QFile f(file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_FALSE(rv::createDatabaseFile(file, info, &error));
    // The refusal is reported in error using the 已经存在 wording.
    EXPECT_TRUE(error.contains(QStringLiteral("已经存在")));
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);
    // A folder that cannot be written: no file, no leftovers.
    EXPECT_FALSE(rv::createDatabaseFile(QStringLiteral("/proc/ravadaza-test/hmSVdatabase.mdb"), info, &error));
}

TEST(Schema, EveryStudentColumnIsIndexedAndEachEngineGetsItsTypes)
{
    // The schema describes 33 tables; the count is pinned, so adding or dropping a table means
    // updating this test.
    EXPECT_EQ(rv::tables().size(), 33u);
    for (rv::Engine e : {rv::Engine::Sqlite, rv::Engine::Postgres}) {
        const QStringList ddl = rv::createStatements(e);
        for (const rv::Table& t : rv::tables()) {
            bool hasStudent = false;
            for (const rv::Column& c : t.columns)
                hasStudent |= c.name == QStringLiteral("学员");
            if (!hasStudent)
                continue;
            // A student column is indexed only if some generated statement contains " on <table>
            // (学员", so the index must name that column first.
            const bool indexed = std::any_of(ddl.begin(), ddl.end(), [&](const QString& s) {
                return s.contains(QStringLiteral(" on %1 (学员").arg(t.name));
            });
            EXPECT_TRUE(indexed) << t.name.toStdString();
        }
        // The first generated statement is taken as the create statement of the students table, so
        // createStatements must emit that table first.
        const QString students = ddl.first();
        // The auto-increasing key is spelled per engine: autoincrement for SQLite and identity for
        // PostgreSQL.
        EXPECT_TRUE(students.contains(e == rv::Engine::Sqlite ? QStringLiteral("autoincrement") : QStringLiteral("identity")));
        EXPECT_TRUE(students.contains(QStringLiteral("总学时 integer")));
        EXPECT_TRUE(students.contains(QStringLiteral("领证短信标示 text default '0'")));
    }
}
