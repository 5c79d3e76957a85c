/*
 * Opens the program's data module for a benchmark inside a private temporary home. enterHome()
 * points the home folder, the settings file and the prompter at that temporary folder. The session
 * then either opens an embedded SQLite file, which is the cached bench file, a copy of it or a new
 * file, or it opens a new PostgreSQL database whose name comes from takeServerName(). connect()
 * saves the connection settings, opens them through a new rv::Database and sets the current
 * operator. The destructor undoes this state and drops any server database the session named.
 */
#include "bench/support/benchsession.h"

#include "data/database.h"
#include "data/operator.h"
#include "platform/home.h"
#include "platform/osservices.h"

#include <QFile>

namespace rvbench {

BenchSession::BenchSession() = default;

BenchSession::~BenchSession()
{
    // The data module is released first, so the session holds no connection to the server database
    // while it is dropped; the prompter and the settings file are then set back to none.
    dm_.reset();
    if (server_ && !serverDatabase_.isEmpty())
        dropServerDatabase(*server_, serverDatabase_, nullptr);
    rv::installPrompter(nullptr);
    rv::setSettingsFile(QString());
}

BenchSession* BenchSession::shared(benchmark::State& state)
{
    static QString error;
    // The lambda runs once per process, and its result is kept even on failure. When the first
    // open fails, every later call skips its benchmark with the same stored error. The opened
    // session is never deleted.
    static BenchSession* s = [] {
        auto* opened = new BenchSession;
        return opened->open(DataSize::full(), &error) ? opened : nullptr;
    }();
    if (!s)
        state.SkipWithError(error.toStdString().c_str());
    return s;
}

void BenchSession::enterHome()
{
    rv::setHomeDir(dir_.path());
    rv::setSettingsFile(dir_.filePath(QStringLiteral("ravadaza.conf")));
    rv::installPrompter(&prompter);
    prompter.saveAs = dir_.filePath(QStringLiteral("export.xls"));
}

bool BenchSession::connect(const rv::ConnectionSettings& c, QString* error)
{
    rv::saveConnection(c);
    dm_ = std::make_unique<rv::Database>();
    QString why;
    if (!dm_->connectTo(c, &why)) {
        if (error)
            *error = QStringLiteral("the data module did not open the database: %1").arg(why);
        return false;
    }
    // The operator is set only after the database has opened, so a failed connect leaves the
    // current operator unchanged.
    rv::currentOperator() = rv::Operator{QStringLiteral("基准测试"), 1, QStringLiteral("admin")};
    return true;
}

bool BenchSession::openFile(const QString& file, QString* error)
{
    rv::ConnectionSettings c = rv::embeddedConnection();
    c.file = file;
    return connect(c, error);
}

bool BenchSession::takeServerName(QString* error)
{
    static int made = 0;
    server_ = benchServer();
    if (!server_) {
        if (error)
            *error = QStringLiteral("no PostgreSQL server (set RAVADAZA_TEST_PG)");
        return false;
    }
    // The process id keeps the names of parallel runs apart, and the counter keeps the names
    // within one run apart. For example, the second call in process 4242 names rvbench_4242_2. The
    // name is kept even if creating the database later fails, so the destructor still tries to
    // drop it.
    serverDatabase_ = QStringLiteral("rvbench_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    return true;
}

bool BenchSession::openOnServer(const std::optional<rv::ConnectionSettings>& made, QString* error)
{
    if (!made)
        return false;
    enterHome();
    return connect(*made, error);
}

bool BenchSession::open(const DataSize& size, QString* error)
{
    const QString file = cachedBenchDatabase(size, error);
    if (file.isEmpty())
        return false;
    enterHome();
    return openFile(file, error);
}

bool BenchSession::openCopy(const DataSize& size, QString* error)
{
    const QString cached = cachedBenchDatabase(size, error);
    if (cached.isEmpty())
        return false;
    enterHome();
    // enterHome() runs first, so defaultDatabaseFile() is looked up with the session's home
    // already set. QFile::copy does not overwrite an existing file, so the copy fails when that
    // file is already there.
    const QString file = rv::defaultDatabaseFile();
    if (!QFile::copy(cached, file)) {
        if (error)
            *error = QStringLiteral("cannot copy %1 to %2").arg(cached, file);
        return false;
    }
    return openFile(file, error);
}

bool BenchSession::openServer(const DataSize& size, QString* error)
{
    // The && ensures that createServerDatabase runs only after takeServerName() has set server_.
    // Dereferencing server_ before that would be invalid.
    return takeServerName(error) && openOnServer(createServerDatabase(*server_, serverDatabase_, size, error), error);
}

bool BenchSession::openServerCopy(const QString& from, QString* error)
{
    return takeServerName(error) && openOnServer(copyServerDatabase(*server_, from, serverDatabase_, error), error);
}

bool BenchSession::openPrivate(rv::Engine engine, const DataSize& sqliteSize, const DataSize& serverSize, QString* error)
{
    return engine == rv::Engine::Sqlite ? openCopy(sqliteSize, error) : openServer(serverSize, error);
}

bool BenchSession::openNew(rv::Engine engine, QString* error)
{
    if (engine == rv::Engine::Postgres)
        return takeServerName(error) && openOnServer(createServerDatabase(*server_, serverDatabase_, std::nullopt, error), error);
    enterHome();
    const QString file = rv::defaultDatabaseFile();
    return rv::createDatabaseFile(file, benchSchool(), error) && openFile(file, error);
}

} // namespace rvbench
