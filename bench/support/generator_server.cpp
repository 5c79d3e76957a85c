// The bench databases on a PostgreSQL server: a new one filled by the
// generator, and the cached one made once per size and generator.
#include "bench/support/generator.h"

#include "data/database.h"
#include "data/newdb.h"

#include <QSqlError>
#include <QSqlQuery>

namespace rvbench {

namespace {

// Runs `work` on a connection of its own to `c`.
template <class F>
bool onServer(const rv::ConnectionSettings& c, const QString& name, QString* error, F work)
{
    // Runs `work` only if opening succeeded. The QSqlDatabase handle lives in its own block
    // because it must be destroyed before removeDatabase drops the named connection. Calls that
    // use the same `name` must not overlap.
    bool ok = false;
    {
        QSqlDatabase db;
        ok = rv::openDatabase(db, c, name, error) && work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A copy of the server settings that points at another database on the same server.
rv::ConnectionSettings withDatabase(const rv::ConnectionSettings& server, const QString& database)
{
    rv::ConnectionSettings c = server;
    c.database = database;
    return c;
}

// Create, drop and rename statements run from the maintenance database, because PostgreSQL cannot
// drop or rename the database a session is connected to.
rv::ConnectionSettings adminOf(const rv::ConnectionSettings& server)
{
    return withDatabase(server, QStringLiteral("postgres"));
}

} // namespace

std::optional<rv::ConnectionSettings> benchServer()
{
    return rv::serverFromText(qEnvironmentVariable("RAVADAZA_TEST_PG"));
}

// Every call uses the connection name "bench_admin", the same name cachedBenchServerDatabase uses
// for its check.
bool runOnServer(const rv::ConnectionSettings& c, const QString& sql, QString* error)
{
    return onServer(c, QStringLiteral("bench_admin"), error, [&](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (q.exec(sql))
            return true;
        if (error)
            *error = q.lastError().text();
        return false;
    });
}

bool dropServerDatabase(const rv::ConnectionSettings& server, const QString& name, QString* error)
{
    // `name` is spliced into the SQL unquoted, so it must be a plain identifier. "with (force)"
    // ends the other sessions on the database before dropping it.
    return runOnServer(adminOf(server), QStringLiteral("drop database if exists %1 with (force)").arg(name), error);
}

std::optional<rv::ConnectionSettings> createServerDatabase(const rv::ConnectionSettings& server, const QString& name,
                                                           const std::optional<DataSize>& fill, QString* error)
{
    const rv::ConnectionSettings target = withDatabase(server, name);
    // Dropping first makes the call repeatable. Creating from template0 allows the UTF8 encoding
    // to be chosen freely.
    if (!dropServerDatabase(server, name, error)
        || !runOnServer(adminOf(server), QStringLiteral("create database %1 encoding 'UTF8' template template0").arg(name),
                        error))
        return std::nullopt;
    // The schema and the rows are written over a connection to the new database itself. "analyze"
    // refreshes the planner's statistics after the bulk load, and its result is not checked.
    if (!onServer(target, QStringLiteral("bench_fill_server"), error, [&](QSqlDatabase& db) {
            if (!rv::createSchema(db, rv::Engine::Postgres, benchSchool(), error))
                return false;
            if (!fill)
                return true;
            if (!fillDatabase(db, *fill, error))
                return false;
            QSqlQuery(db).exec(QStringLiteral("analyze"));
            return true;
        }))
        return std::nullopt;
    return target;
}

std::optional<rv::ConnectionSettings> copyServerDatabase(const rv::ConnectionSettings& server, const QString& from,
                                                         const QString& name, QString* error)
{
    // PostgreSQL copies `from` only while no session is connected to it.
    if (!dropServerDatabase(server, name, error)
        || !runOnServer(adminOf(server), QStringLiteral("create database %1 template %2").arg(name, from), error))
        return std::nullopt;
    return withDatabase(server, name);
}

std::optional<rv::ConnectionSettings> cachedBenchServerDatabase(const rv::ConnectionSettings& server,
                                                                const DataSize& size, QString* error)
{
    // The cache is keyed by the student count, the seed and benchDataKey().
    const QString name = QStringLiteral("ravadaza_bench_%1_%2_%3").arg(size.students).arg(size.seed).arg(benchDataKey());
    bool exists = false;
    // Looks the name up in pg_database from the maintenance database.
    if (!onServer(adminOf(server), QStringLiteral("bench_admin"), error, [&](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select 1 from pg_database where datname=?"));
            q.addBindValue(name);
            if (!q.exec()) {
                *error = q.lastError().text();
                return false;
            }
            exists = q.next();
            return true;
        }))
        return std::nullopt;
    if (exists)
        return withDatabase(server, name);
    // Made under another name and renamed when whole, so an interrupted run
    // leaves no half-filled database behind under the final name.
    const QString part = name + QStringLiteral("_part");
    const auto filled = createServerDatabase(server, part, size, error);
    // The filled database is vacuumed on its own connection, then renamed from the maintenance
    // database. If any step fails, the _part database is left behind; the next
    // createServerDatabase for the same name drops it first.
    if (!filled || !runOnServer(*filled, QStringLiteral("vacuum"), error)
        || !runOnServer(adminOf(server), QStringLiteral("alter database %1 rename to %2").arg(part, name), error))
        return std::nullopt;
    return withDatabase(server, name);
}

} // namespace rvbench
