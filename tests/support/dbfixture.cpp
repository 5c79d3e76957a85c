/*
 * Gives each test a temporary home, a scripted prompter and a new database. On SQLite that
 * database is a file; on PostgreSQL it is a uniquely named database created over an admin
 * connection, given the schema and saved as the connection. The data module is opened only after
 * that, and TearDown releases everything in reverse and drops the PostgreSQL database. exec,
 * scalar and rows run formatted statements and fail the test on any error.
 */
#include "tests/support/dbfixture.h"

#include "data/operator.h"
#include "data/dates.h"
#include "data/newdb.h"
#include "platform/osservices.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace rvtest {

namespace {
// Makes database and connection names unique within the process; the pid makes them unique across
// processes.
std::atomic<int> g_counter{0};

rv::NewDatabase testInfo()
{
    rv::NewDatabase info;
    info.schoolName = QStringLiteral("禾木桥驾校");
    info.adminLogin = testAdminLogin();
    info.adminPassword = testAdminPassword();
    return info;
}
} // namespace

std::string engineName(const ::testing::TestParamInfo<rv::Engine>& info)
{
    return info.param == rv::Engine::Sqlite ? "SQLite" : "PostgreSQL";
}

std::optional<rv::ConnectionSettings> testServer()
{
    return rv::serverFromText(qEnvironmentVariable("RAVADAZA_TEST_PG"));
}

bool DbTest::createFreshDatabase(rv::Engine engine, QString* pgName, QString* error)
{
    if (engine == rv::Engine::Sqlite) {
        // The settings point at the embedded connection before the file is created, so the data
        // module opened in SetUp uses it.
        rv::saveConnection(rv::embeddedConnection());
        return rv::createDatabaseFile(rv::defaultDatabaseFile(), testInfo(), error);
    }
    auto server = testServer();
    if (!server) {
        *error = QStringLiteral("no PostgreSQL server for the tests: set RAVADAZA_TEST_PG (tools/test.sh does)");
        return false;
    }
    *pgName = QStringLiteral("rvt_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_counter);
    const QString admin = QStringLiteral("rvt_admin_%1").arg(g_counter.load());
    bool ok = false;
    {
        QSqlDatabase a;
        if (!rv::openDatabase(a, *server, admin, error))
            return false;
        QSqlQuery q(a);
        // Removes a leftover database of the same name before creating it.
        q.exec(QStringLiteral("drop database if exists ") + *pgName);
        // template0 lets the UTF8 encoding be chosen whatever encoding template1 has.
        ok = q.exec(QStringLiteral("create database ") + *pgName + QStringLiteral(" encoding 'UTF8' template template0"));
        if (!ok)
            *error = q.lastError().text();
        // The query is released and the connection closed before removeDatabase below, which needs
        // no live query on that connection.
        q = QSqlQuery();
        a.close();
    }
    QSqlDatabase::removeDatabase(admin);
    if (!ok)
        return false;
    rv::ConnectionSettings c = *server;
    c.database = *pgName;
    // A second connection, to the new database itself, creates the schema.
    const QString conn = QStringLiteral("rvt_schema_%1").arg(g_counter.load());
    {
        QSqlDatabase db;
        ok = rv::openDatabase(db, c, conn, error) && rv::createSchema(db, rv::Engine::Postgres, testInfo(), error);
        db.close();
    }
    QSqlDatabase::removeDatabase(conn);
    // The settings are changed only when creation and schema both succeeded.
    if (ok)
        rv::saveConnection(c);
    return ok;
}

void DbTest::dropDatabase(const QString& pgName)
{
    auto server = testServer();
    // SQLite runs have no PostgreSQL name, so there is nothing to drop.
    if (pgName.isEmpty() || !server)
        return;
    const QString admin = QStringLiteral("rvt_drop_%1").arg(++g_counter);
    {
        QSqlDatabase a;
        QString error;
        if (rv::openDatabase(a, *server, admin, &error)) {
            QSqlQuery q(a);
            // with (force) ends sessions still connected to that database before dropping it.
            q.exec(QStringLiteral("drop database if exists ") + pgName + QStringLiteral(" with (force)"));
            q = QSqlQuery();
        }
        a.close();
    }
    QSqlDatabase::removeDatabase(admin);
}

void DbTest::SetUp()
{
    home_ = std::make_unique<TempHome>();
    prompter_ = std::make_unique<ScriptedPrompter>();
    QString error;
    // A fatal failure in SetUp stops the test before its body runs.
    ASSERT_TRUE(createFreshDatabase(engine(), &pgDatabase_, &error)) << error.toStdString();
    dm_ = std::make_unique<rv::Database>();
    dm_->open();
    ASSERT_TRUE(dm_->isOpen()) << "the data module did not open the fresh database";
    rv::currentOperator() = rv::Operator{QStringLiteral("测试员"), 1, testAdminLogin()};
}

void DbTest::TearDown()
{
    // The data module closes first so its connection is gone before the drop. The prompter is
    // destroyed next, which checks for leftover answers, and the home folder goes last.
    dm_.reset();
    prompter_.reset();
    dropDatabase(pgDatabase_);
    home_.reset();
}

int DbTest::exec(const QString& pattern, const rv::SqlArgs& args)
{
    rv::SqlQuery q(dm_->connection());
    const int n = rv::runSqlFormat(q, pattern, args, false, false);
    EXPECT_TRUE(rv::lastRunError().isEmpty()) << rv::lastRunError().toStdString();
    return n;
}

QVariant DbTest::scalar(const QString& pattern, const rv::SqlArgs& args)
{
    rv::SqlQuery q(dm_->connection());
    const int n = rv::runSqlFormat(q, pattern, args, true, false);
    EXPECT_TRUE(rv::lastRunError().isEmpty()) << rv::lastRunError().toStdString();
    // No row gives an invalid QVariant, which converts to "" or 0.
    return n > 0 ? q.value(0) : QVariant();
}

QStringList DbTest::rows(const QString& pattern, const rv::SqlArgs& args)
{
    rv::SqlQuery q(dm_->connection());
    const int n = rv::runSqlFormat(q, pattern, args, true, false);
    EXPECT_TRUE(rv::lastRunError().isEmpty()) << rv::lastRunError().toStdString();
    QStringList out;
    // runSqlFormat leaves q on the first row (scalar reads it without next()), so next() is called
    // after each row is read.
    for (int r = 0; r < n; ++r, q.next()) {
        QStringList cols;
        for (int c = 0; c < q.columnCount(); ++c)
            cols << q.str(c);
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

qint64 DbTest::addStudent(const QString& name, const QString& stage, const QString& phone)
{
    // Every student gets the same 学号 and identity number; only name, phone and stage (进度状态)
    // differ. 禁考状态 is '0' and 分校学员 is 'F'.
    exec(QStringLiteral("insert into 学员信息表(姓名,总学时,学号,联系电话,报名日期,状态,报名序列,性别,经办人,驾照类型,"
                        "身份证号码,进度状态,禁考状态,特例类型,分校学员,分校编号,录入日期,理论消耗学时,倒桩消耗学时,"
                        "场内消耗学时,场外消耗学时) values('%s',60,'%s','%s','%s','00000','%s','0','测试员','C1','%s','%s',"
                        "'0','2','F',0,'%s',1,0,0,0)"),
         {name, QStringLiteral("26121100001"), phone, rv::todayText(), rv::enrolmentMonth(QDate::currentDate()),
          QStringLiteral("110101199001011237"), stage, rv::nowText()});
    // The newest id is taken to be this row's.
    return scalar(QStringLiteral("select max(id) from 学员信息表")).toLongLong();
}

} // namespace rvtest
