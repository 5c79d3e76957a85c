/*
 * Opens SQLite or PostgreSQL connections and wraps one uniquely named connection in a data module
 * reachable through a global pointer. openDatabase configures and probes a connection. TdbMaccess
 * builds three queries and a model on its connection, and connectTo opens it, rejects a database
 * whose schema version differs, then rebinds the queries. Parameters are read and written through
 * the main query, and inTransaction brackets work with begin and commit, rolling back on failure.
 */
#include "app/uDBMaccess.h"

#include "app/uconnect.h"
#include "data/newdb.h"
#include "platform/prompter.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace rv {

namespace {
// Points to the most recently constructed module; only that same module's destructor clears it.
TdbMaccess* g_dm = nullptr;
// Numbers the connection names so each module gets its own, for example adoConn_1 and then
// adoConn_2.
std::atomic<int> g_serial{0};
} // namespace

TdbMaccess* dbMaccess() { return g_dm; }

// On any failure the reason goes to error when one is given and db is closed. A connection already
// registered under the name is reused rather than added again.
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
        // Opening alone does not read an SQLite file; counting sqlite_master fails when the file
        // is not a readable database.
        if (!probe.exec(QStringLiteral("select count(*) from sqlite_master")))
            return fail(probe.lastError().text());
        // This is best effort: its result does not affect the outcome.
        probe.exec(QStringLiteral("pragma journal_mode=wal"));
    } else {
        if (!probe.exec(QStringLiteral("select 1")))
            return fail(probe.lastError().text());
        probe.exec(QStringLiteral("set client_min_messages to warning"));
    }
    return true;
}

// Registers itself as the global module, then builds queries on a connection that is not open yet,
// so connectTo must run before they are used.
TdbMaccess::TdbMaccess(QObject* parent)
    : QObject(parent), connName_(QStringLiteral("adoConn_%1").arg(++g_serial))
{
    g_dm = this;
    makeQueries();
}

// The queries are deleted and adoConn is reset to an empty handle before removeDatabase, so no
// handle to the name remains.
TdbMaccess::~TdbMaccess()
{
    dropQueries();
    adoConn.close();
    adoConn = QSqlDatabase();
    QSqlDatabase::removeDatabase(connName_);
    if (g_dm == this)
        g_dm = nullptr;
}

void TdbMaccess::makeQueries()
{
    adoQmain = new SqlQuery(adoConn);
    adoQ2 = new SqlQuery(adoConn);
    adoQyuyue = new SqlQuery(adoConn);
    dscSource = new QSqlQueryModel(this);
}

void TdbMaccess::dropQueries()
{
    delete adoQmain;
    delete adoQ2;
    delete adoQyuyue;
    adoQmain = adoQ2 = adoQyuyue = nullptr;
    if (dscSource)
        dscSource->clear();
}

// A non-interactive call makes one attempt. Interactively, the connection window repeats until a
// connection succeeds, and then its settings are saved, or until it is cancelled; success on the
// first try saves nothing.
void TdbMaccess::DataModuleCreate(bool interactive)
{
    ConnectionSettings c = currentConnection();
    QString error;
    if (connectTo(c, &error) || !interactive)
        return;
    // Opening failed: the operator picks another database file or a server.
    for (;;) {
        TfrmConnect dlg(c, error);
        if (dlg.exec() != QDialog::Accepted)
            return;
        c = dlg.settings();
        if (connectTo(c, &error)) {
            saveConnection(c);
            return;
        }
    }
}

// settings_ records the attempt even when it fails, so reopen retries the last settings tried, not
// the last good ones. The queries are rebound whether or not opening succeeded.
bool TdbMaccess::connectTo(const ConnectionSettings& c, QString* error)
{
    closeConnection();
    settings_ = c;
    bool ok = openDatabase(adoConn, c, connName_, error);
    if (ok) {
        // A database that opens but is not this program's (an empty server
        // database, another program's file) would fail every statement and
        // never lead back to the connection window: it counts as not opened.
        const int version = storedSchemaVersion(adoConn);
        // Example: a stored version of 0 reports missing tables, while a stored 3 against a
        // program version of 4 reports both numbers.
        if (version != kSchemaVersion) {
            if (error)
                *error = version <= 0 ? QStringLiteral("这个数据库里没有本系统的数据表")
                                      : QStringLiteral("数据库的版本是 %1，本程序的版本是 %2").arg(version).arg(kSchemaVersion);
            adoConn.close();
            ok = false;
        }
    }
    adoQmain->setDatabase(adoConn);
    adoQ2->setDatabase(adoConn);
    adoQyuyue->setDatabase(adoConn);
    return ok;
}

// Checking adoQmain stands for all three queries, since makeQueries and dropQueries create and
// delete them together.
void TdbMaccess::closeConnection()
{
    if (adoQmain) {
        adoQmain->close();
        adoQ2->close();
        adoQyuyue->close();
    }
    if (dscSource)
        dscSource->clear();
    if (adoConn.isValid())
        adoConn.close();
}

bool TdbMaccess::reopen(QString* error)
{
    const ConnectionSettings c = settings_;
    return connectTo(c, error);
}

// Returns an empty string when RunSqlFmt returns 0 or less, as it does for a missing row or a
// failed query.
QString TdbMaccess::param(const QString& code)
{
    if (RunSqlFmt(*adoQmain, QStringLiteral("select 参数内容 from 参数表 where 参数编号='%s'"), {code}, true, true) <= 0)
        return {};
    return adoQmain->str(QStringLiteral("参数内容"));
}

// True only when RunSqlFmt reports more than 0; a code with no row gives false, because the update
// adds no row.
bool TdbMaccess::setParam(const QString& code, const QString& value)
{
    return RunSqlFmt(*adoQmain, QStringLiteral("update 参数表 set 参数内容='%s' where 参数编号='%s'"), {value, code}, false, true) > 0;
}

bool TdbMaccess::beginTrans() { return adoConn.transaction(); }
bool TdbMaccess::commitTrans() { return adoConn.commit(); }
bool TdbMaccess::rollbackTrans() { return adoConn.rollback(); }

// A failed begin or commit shows an error message, and a failed commit is also rolled back. When
// the work returns false it is rolled back without a message here.
bool TdbMaccess::inTransaction(const std::function<bool()>& work)
{
    if (!beginTrans()) {
        prompter().message(QStringLiteral("无法开始事务：%1").arg(adoConn.lastError().text()), QStringLiteral("出错"),
                           Icon::Error);
        return false;
    }
    if (!work()) {
        rollbackTrans();
        return false;
    }
    if (commitTrans())
        return true;
    prompter().message(QStringLiteral("无法提交事务：%1").arg(adoConn.lastError().text()), QStringLiteral("出错"), Icon::Error);
    rollbackTrans();
    return false;
}

} // namespace rv
