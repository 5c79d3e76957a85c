// The bench database on a PostgreSQL server, made once per size and generator.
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
    bool ok = false;
    {
        QSqlDatabase db;
        ok = rv::openDatabase(db, c, name, error) && work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

std::optional<rv::ConnectionSettings> cachedBenchServerDatabase(const rv::ConnectionSettings& server,
                                                                const DataSize& size, QString* error)
{
    rv::ConnectionSettings target = server;
    target.database = QStringLiteral("ravadaza_bench_%1_%2_%3").arg(size.students).arg(size.seed).arg(benchDataKey());
    rv::ConnectionSettings admin = server;
    admin.database = QStringLiteral("postgres");
    bool exists = false;
    if (!onServer(admin, QStringLiteral("bench_admin"), error, [&](QSqlDatabase& db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select 1 from pg_database where datname=?"));
            q.addBindValue(target.database);
            if (!q.exec()) {
                *error = q.lastError().text();
                return false;
            }
            exists = q.next();
            return true;
        }))
        return std::nullopt;
    if (exists)
        return target;
    // Made under another name and renamed when whole, so an interrupted run
    // leaves no half-filled database behind under the final name.
    rv::ConnectionSettings part = target;
    part.database = target.database + QStringLiteral("_part");
    auto adminRun = [&](const QString& sql) {
        return onServer(admin, QStringLiteral("bench_admin"), error, [&](QSqlDatabase& db) {
            QSqlQuery q(db);
            if (q.exec(sql))
                return true;
            *error = q.lastError().text();
            return false;
        });
    };
    if (!adminRun(QStringLiteral("drop database if exists %1 with (force)").arg(part.database))
        || !adminRun(QStringLiteral("create database %1").arg(part.database)))
        return std::nullopt;
    rv::NewDatabase info;
    info.schoolName = QStringLiteral("基准测试驾校");
    info.adminLogin = QStringLiteral("admin");
    info.adminPassword = QStringLiteral("bench-only-password");
    if (!onServer(part, QStringLiteral("bench_fill_server"), error, [&](QSqlDatabase& db) {
            if (!rv::createSchema(db, rv::Engine::Postgres, info, error) || !fillDatabase(db, size, error))
                return false;
            QSqlQuery(db).exec(QStringLiteral("vacuum analyze"));
            return true;
        }))
        return std::nullopt;
    if (!adminRun(QStringLiteral("alter database %1 rename to %2").arg(part.database, target.database)))
        return std::nullopt;
    return target;
}

} // namespace rvbench
