#pragma once
// The program's data module opened on a large bench database (see
// generator.h), in a temporary home folder, with a prompter that shows
// nothing and answers every save dialog with a file of that home. For the
// benchmarks that drive windows or the program's functions.
//
//   rvbench::BenchSession s;
//   if (!s.open(rvbench::DataSize::full(), &error)) ...   // the cached file itself
//   if (!s.openCopy(size, &error)) ...                     // a private copy of it
//   if (!s.openServer(size, &error)) ...                   // a new filled PostgreSQL database
//   rv::ChargingDialog w;   // works on the large database
//
// A benchmark that works on both engines keeps one fixture at a time with
// fixtureOf() (below).
#include "bench/support/generator.h"
#include "platform/quietprompter.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace rv {
class Database;
}

namespace rvbench {

class SavingPrompter : public rv::QuietPrompter {
public:
    QString saveAs;   // what every save dialog answers
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override { return saveAs; }
};

class BenchSession {
public:
    BenchSession();
    ~BenchSession();
    // The cached SQLite file of `size` itself: for benchmarks that only read
    // or that take back what they write.
    bool open(const DataSize& size, QString* error);
    // A private copy of the cached SQLite file of `size` in the session's home.
    bool openCopy(const DataSize& size, QString* error);
    // A new database on the server of RAVADAZA_TEST_PG filled with `size`,
    // dropped when the session ends.
    bool openServer(const DataSize& size, QString* error);
    // A new database on that server copied from the database `from`, dropped
    // when the session ends.
    bool openServerCopy(const QString& from, QString* error);
    // A database of `engine` of the session's own: openCopy(sqliteSize) or
    // openServer(serverSize).
    bool openPrivate(rv::Engine engine, const DataSize& sqliteSize, const DataSize& serverSize, QString* error);
    // A new database of `engine` with nothing but the rows of a new database:
    // a file in the session's home, or a database on the server of
    // RAVADAZA_TEST_PG dropped when the session ends.
    bool openNew(rv::Engine engine, QString* error);

    // The session of the full-size cached file, opened at the first call and
    // kept to the end of the program; null (the benchmark skipped with the
    // reason) when it does not open.
    static BenchSession* shared(benchmark::State& state);
    rv::Database& db() { return *dm_; }
    QString homeFile(const QString& name) const { return dir_.filePath(name); }
    SavingPrompter prompter;

private:
    // The home folder, the settings file and the prompter of the session.
    void enterHome();
    // Opens `c` / the SQLite file `file` as the program's database.
    bool connect(const rv::ConnectionSettings& c, QString* error);
    bool openFile(const QString& file, QString* error);
    // The server of RAVADAZA_TEST_PG and the name of a new database of this
    // session on it; false when no server is named.
    bool takeServerName(QString* error);
    // Opens the server database made by `made` (its settings, nullopt on failure).
    bool openOnServer(const std::optional<rv::ConnectionSettings>& made, QString* error);

    QTemporaryDir dir_;
    std::unique_ptr<rv::Database> dm_;
    std::optional<rv::ConnectionSettings> server_;   // where serverDatabase_ is
    QString serverDatabase_;                          // dropped at the end
};

// The fixture of the engine a benchmark needs, one at a time (the windows work
// on the one data module of the process): made on first use with
// F::open(engine, &error), kept for the following benchmarks of that engine,
// replaced when a benchmark of the other engine comes, and gone with the
// application, before the connections' drivers are. Null, with the benchmark
// skipped, when it cannot be made.
template <class F>
F* fixtureOf(benchmark::State& state, rv::Engine engine)
{
    static std::unique_ptr<F> fixture;
    static rv::Engine current = rv::Engine::Sqlite;
    static const bool dropAtExit = [] {
        qAddPostRoutine([] { fixture.reset(); });
        return true;
    }();
    (void)dropAtExit;
    if (fixture && current != engine)
        fixture.reset();
    if (!fixture) {
        auto made = std::make_unique<F>();
        QString error;
        if (!made->open(engine, &error)) {
            state.SkipWithError(error.isEmpty() ? "cannot set the database up" : error.toStdString().c_str());
            return nullptr;
        }
        fixture = std::move(made);
        current = engine;
    }
    return fixture.get();
}

} // namespace rvbench
