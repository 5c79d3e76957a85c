#include "data/database.h"

#include "data/newdb.h"
#include "data/schemaupgrade.h"
#include "platform/prompter.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace rv {

namespace {
Database* g_dm = nullptr;
std::atomic<int> g_serial{0};
} // namespace

Database* currentDatabase() { return g_dm; }

bool openDatabase(QSqlDatabase& db, const ConnectionSettings& c, const QString& connectionName, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        db.close();
        return false;
    };
    if (c.engine == Engine::Sqlite) {
        // QSQLITE would create a missing file; a missing database is a failure.
        if (!QFileInfo(c.file).isFile())
            return fail(QStringLiteral("数据库文件“%1”不存在").arg(c.file));
        db = QSqlDatabase::contains(connectionName) ? QSqlDatabase::database(connectionName, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(c.file);
        db.setPassword(c.password);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    } else {
        db = QSqlDatabase::contains(connectionName) ? QSqlDatabase::database(connectionName, false)
                                                    : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(c.host);
        db.setPort(c.port);
        db.setDatabaseName(c.database);
        db.setUserName(c.user);
        db.setPassword(c.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    }
    if (!db.open())
        return fail(db.lastError().text());
    QSqlQuery probe(db);
    if (c.engine == Engine::Sqlite) {
        if (!probe.exec(QStringLiteral("select count(*) from sqlite_master")))
            return fail(probe.lastError().text());
        probe.exec(QStringLiteral("pragma journal_mode=wal"));
    } else {
        if (!probe.exec(QStringLiteral("select 1")))
            return fail(probe.lastError().text());
        probe.exec(QStringLiteral("set client_min_messages to warning"));
    }
    return true;
}

Database::Database(QObject* parent)
    : QObject(parent), connName_(QStringLiteral("ravadaza_%1").arg(++g_serial))
{
    g_dm = this;
    makeQueries();
}

Database::~Database()
{
    dropQueries();
    connection_.close();
    connection_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connName_);
    if (g_dm == this)
        g_dm = nullptr;
}

void Database::makeQueries()
{
    mainQuery = new SqlQuery(connection_);
    secondQuery = new SqlQuery(connection_);
    bookingQuery = new SqlQuery(connection_);
    sourceModel = new QSqlQueryModel(this);
}

void Database::dropQueries()
{
    delete mainQuery;
    delete secondQuery;
    delete bookingQuery;
    mainQuery = secondQuery = bookingQuery = nullptr;
    if (sourceModel)
        sourceModel->clear();
}

void Database::open(const ConnectionChooser& chooseAnother)
{
    ConnectionSettings c = currentConnection();
    QString error;
    if (connectTo(c, &error) || !chooseAnother)
        return;
    // Opening failed: the operator picks another database file or a server.
    for (;;) {
        const std::optional<ConnectionSettings> chosen = chooseAnother(c, error);
        if (!chosen)
            return;
        c = *chosen;
        if (connectTo(c, &error)) {
            saveConnection(c);
            return;
        }
    }
}

bool Database::connectTo(const ConnectionSettings& c, QString* error)
{
    closeConnection();
    settings_ = c;
    bool ok = openDatabase(connection_, c, connName_, error);
    if (ok) {
        // A database that opens but is not this program's (an empty server
        // database, another program's file) would fail every statement and
        // never lead back to the connection window: it counts as not opened.
        // A database of an earlier release is brought up to date first.
        QString why;
        if (!upgradeSchema(connection_, c.engine, &why)) {
            if (error)
                *error = why;
            connection_.close();
            ok = false;
        }
    }
    mainQuery->setDatabase(connection_);
    secondQuery->setDatabase(connection_);
    bookingQuery->setDatabase(connection_);
    return ok;
}

void Database::closeConnection()
{
    if (mainQuery) {
        mainQuery->close();
        secondQuery->close();
        bookingQuery->close();
    }
    if (sourceModel)
        sourceModel->clear();
    if (connection_.isValid())
        connection_.close();
}

bool Database::reopen(QString* error)
{
    const ConnectionSettings c = settings_;
    return connectTo(c, error);
}

QString Database::param(const QString& code)
{
    if (runSqlFormat(*mainQuery, QStringLiteral("select 参数内容 from 参数表 where 参数编号='%s'"), {code}, true, true) <= 0)
        return {};
    return mainQuery->str(QStringLiteral("参数内容"));
}

bool Database::setParam(const QString& code, const QString& value)
{
    return runSqlFormat(*mainQuery, QStringLiteral("update 参数表 set 参数内容='%s' where 参数编号='%s'"), {value, code}, false, true) > 0;
}

bool beginWriteTransaction(QSqlDatabase& db, QString* error)
{
    if (db.driverName() != QLatin1String("QSQLITE")) {
        if (db.transaction())
            return true;
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // SQLite: take the write lock now. A deferred transaction that reads
    // first and writes later fails at its first write when another
    // workstation has committed meanwhile (its snapshot is stale, and the
    // busy timeout cannot help); an immediate one waits its turn instead.
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("begin immediate")))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

bool Database::beginTransaction()
{
    QString error;
    if (!beginWriteTransaction(connection_, &error)) {
        transactionError_ = error;
        return false;
    }
    transactionError_.clear();
    holdRunnerMessages(true);
    return true;
}

bool Database::endTransaction(bool commit)
{
    // SQLite's transaction was begun by a statement of ours, so it ends by one.
    bool ok;
    if (engine() == Engine::Sqlite) {
        QSqlQuery q(connection_);
        ok = q.exec(commit ? QStringLiteral("commit") : QStringLiteral("rollback"));
        transactionError_ = ok ? QString() : q.lastError().text();
    } else {
        ok = commit ? connection_.commit() : connection_.rollback();
        transactionError_ = ok ? QString() : connection_.lastError().text();
    }
    // A commit that failed leaves the transaction open for the rollback.
    if (ok || !commit)
        holdRunnerMessages(false);
    return ok;
}

bool Database::commitTransaction() { return endTransaction(true); }

bool Database::rollbackTransaction() { return endTransaction(false); }

bool Database::inTransaction(const std::function<bool()>& work)
{
    if (!beginTransaction()) {
        prompter().message(QStringLiteral("无法开始事务：%1").arg(transactionError_), QStringLiteral("出错"), Icon::Error);
        return false;
    }
    if (!work()) {
        rollbackTransaction();
        return false;
    }
    if (commitTransaction())
        return true;
    // Rolled back before the message: a failed commit leaves the transaction
    // open, and nothing is shown while one is.
    const QString why = transactionError_;
    rollbackTransaction();
    prompter().message(QStringLiteral("无法提交事务：%1").arg(why), QStringLiteral("出错"), Icon::Error);
    return false;
}

} // namespace rv
