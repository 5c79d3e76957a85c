// Students leaving the school, on a private copy of the large database
// (100,000 students, 1,000,000 lessons): one deregistration of a student
// with a typical history (goal under 100 ms), the purge list and its export
// (goals 1 s and 3 s), and the purge of 10,000 students with their lessons
// (goal under 10 s on SQLite, progress at least once a second). SQLite, and
// PostgreSQL when RAVADAZA_TEST_PG names a server.
#include "bench/support/benchsession.h"
#include "data/clock.h"
#include "data/database.h"
#include "platform/spreadsheetexport.h"
#include "students/deregisterstudentdialog.h"
#include "students/oldstudents.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

namespace {

const rvbench::DataSize kSize = rvbench::DataSize::ofStudents(100000);
constexpr int kPurged = 10000;

// The large database on the server, made once per run from the generator:
// each benchmark works on a copy of it.
QString pgTemplate(QString* error)
{
    static QString name;
    if (name.isEmpty()) {
        const QString wanted = QStringLiteral("rvbench_leaving_template");
        const auto server = rvbench::benchServer();
        if (!server)
            *error = QStringLiteral("no PostgreSQL server (set RAVADAZA_TEST_PG)");
        else if (rvbench::createServerDatabase(*server, wanted, kSize, error))
            name = wanted;
    }
    return name;
}

// A private copy of the large database with the program's data module open on it.
struct LargeDatabase {
    rvbench::BenchSession session;

    bool open(rv::Engine engine, QString* error)
    {
        if (engine == rv::Engine::Sqlite)
            return session.openCopy(kSize, error);
        const QString from = pgTemplate(error);
        return !from.isEmpty() && session.openServerCopy(from, error);
    }
    QList<qint64> ids(const QString& sql)
    {
        QList<qint64> out;
        QSqlQuery q(session.db().connection());
        q.setForwardOnly(true);
        q.exec(sql);
        while (q.next())
            out << q.value(0).toLongLong();
        return out;
    }
    qint64 count(const QString& sql)
    {
        QSqlQuery q(session.db().connection());
        return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
    }
};

bool openOrSkip(LargeDatabase& db, rv::Engine engine, benchmark::State& state)
{
    QString error;
    if (db.open(engine, &error))
        return true;
    state.SkipWithError(error.toStdString().c_str());
    return false;
}

// One deregistration: the log row and the student with his lessons, charges,
// exam rows and archive, in one transaction; a new student each time.
void deregisterOne(benchmark::State& state, rv::Engine engine)
{
    LargeDatabase db;
    if (!openOrSkip(db, engine, state))
        return;
    // Students in training with a typical number of lessons.
    const QList<qint64> ids = db.ids(QStringLiteral("select 学员 from 排课记录 group by 学员 having count(*) between 8 and 12 order by 学员"));
    qsizetype next = 0;
    rv::DeregistrationRecord r{QStringLiteral("测试员"), QStringLiteral("退学"), QStringLiteral("某人"), QStringLiteral("13800000000"),
                               QStringLiteral("幸福路1号")};
    for (auto _ : state) {
        if (next >= ids.size() || rv::deregisterStudent(ids[next++], r) != rv::DeregistrationOutcome::Done) {
            state.SkipWithError("a deregistration failed");
            break;
        }
    }
    state.counters["log_rows"] = double(db.count(QStringLiteral("select count(*) from 注销记录表")));
}
void BM_DeregisterOne_SQLite(benchmark::State& s) { deregisterOne(s, rv::Engine::Sqlite); }
void BM_DeregisterOne_PostgreSQL(benchmark::State& s) { deregisterOne(s, rv::Engine::Postgres); }
BENCHMARK(BM_DeregisterOne_SQLite)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_DeregisterOne_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3)->ReportAggregatesOnly(true);

// The purge window's list: the statement and the check of every date.
void purgeList(benchmark::State& state, rv::Engine engine)
{
    LargeDatabase db;
    if (!openOrSkip(db, engine, state))
        return;
    qsizetype n = 0;
    for (auto _ : state)
        n = rv::listOldStudents(rv::purgeCutoff(rv::today())).size();
    state.counters["students"] = double(n);
}
void BM_PurgeList_SQLite(benchmark::State& s) { purgeList(s, rv::Engine::Sqlite); }
void BM_PurgeList_PostgreSQL(benchmark::State& s) { purgeList(s, rv::Engine::Postgres); }
BENCHMARK(BM_PurgeList_SQLite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PurgeList_PostgreSQL)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Its export: the workbook of the listed students written to a file.
void BM_PurgeListExport(benchmark::State& state)
{
    LargeDatabase db;
    if (!openOrSkip(db, rv::Engine::Sqlite, state))
        return;
    const QList<QStringList> rows = rv::oldStudentRows(rv::listOldStudents(rv::purgeCutoff(rv::today())));
    const QString path = db.session.homeFile(QStringLiteral("历史学员.xls"));
    for (auto _ : state) {
        QString error;
        if (!rv::writeList(path, rv::oldStudentHeadings(), rows, &error)) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
    }
    state.counters["rows"] = double(rows.size());
}
BENCHMARK(BM_PurgeListExport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The purge of the 10,000 students who collected their licence first, with
// all their rows, in batches of 500 with the window's progress (which lets
// the window repaint); the longest gap between two progress updates is a
// counter. Each repetition on a fresh copy.
void purge(benchmark::State& state, rv::Engine engine)
{
    LargeDatabase db;
    if (!openOrSkip(db, engine, state))
        return;
    const QList<qint64> ids = db.ids(
        QStringLiteral("select b.学员 from 学员领证记录表 b,学员信息表 a where a.id=b.学员 and a.进度状态='5' and b.领证日期<>'' "
                       "order by b.领证日期,b.学员 limit %1")
            .arg(kPurged));
    const qint64 lessonsBefore = db.count(QStringLiteral("select count(*) from 排课记录"));
    double longestGap = 0;
    for (auto _ : state) {
        QElapsedTimer total, gap;
        total.start();
        gap.start();
        auto shown = [&] {
            longestGap = std::max(longestGap, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        };
        const rv::PurgeOutcome o = rv::purgeStudents(
            ids,
            [&](int, int) {
                shown();
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            },
            rv::kPurgeBatch, [&](int, int) { shown(); });
        state.SetIterationTime(double(total.nsecsElapsed()) / 1e9);
        if (!o.complete || o.deleted != ids.size())
            state.SkipWithError("the purge did not complete");
    }
    state.counters["students"] = double(ids.size());
    state.counters["lessons"] = double(lessonsBefore - db.count(QStringLiteral("select count(*) from 排课记录")));
    state.counters["longest_progress_gap_ms"] = longestGap;
}
void BM_Purge10000_SQLite(benchmark::State& s) { purge(s, rv::Engine::Sqlite); }
void BM_Purge10000_PostgreSQL(benchmark::State& s) { purge(s, rv::Engine::Postgres); }
BENCHMARK(BM_Purge10000_SQLite)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime()->ReportAggregatesOnly(true);
BENCHMARK(BM_Purge10000_PostgreSQL)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseManualTime()->ReportAggregatesOnly(true);

} // namespace
