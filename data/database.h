#pragma once
// The database of the program: the one connection, its shared queries,
// parameters and transactions.
#include "data/connection.h"
#include "data/sqlrunner.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <functional>
#include <memory>
#include <optional>

namespace rv {

class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    // Asked for another connection when the one in force does not open: given
    // the connection that failed and the reason, returns the operator's choice
    // or nothing when he gives up (the start-up's connection window).
    using ConnectionChooser =
        std::function<std::optional<ConnectionSettings>(const ConnectionSettings& failed, const QString& error)>;

    // The connection sequence: opens the connection in force; when that
    // fails and a chooser is given, asks it for another until one opens or
    // it gives up. A connection that opens after choosing is saved.
    void open(const ConnectionChooser& chooseAnother = {});

    // Opens `c` (closing what was open); false with the reason in `error`. A
    // database without this program's tables (of this schema version) is
    // refused like one that does not open.
    bool connectTo(const ConnectionSettings& c, QString* error = nullptr);
    // Closes the shared queries and the connection / opens it again with the
    // same settings.
    void closeConnection();
    bool reopen(QString* error = nullptr);
    bool isOpen() const { return connection_.isOpen(); }
    // The one connection; queries and grids of the windows are made on it.
    QSqlDatabase& connection() { return connection_; }
    const ConnectionSettings& settings() const { return settings_; }
    Engine engine() const { return settings_.engine; }

    // A parameter of 参数表 ("" when missing) and writing one.
    QString param(const QString& code);
    bool setParam(const QString& code, const QString& value);

    // Write transactions on the connection (on SQLite "begin immediate": the
    // write lock is taken at once, waiting under the busy timeout while
    // another workstation writes). While one is open the runner's failure
    // messages are held back and shown when it ends: no message box may be
    // open while other workstations wait for the lock. Never ask the
    // operator anything between begin and commit/rollback.
    bool beginTransaction();
    bool commitTransaction();
    bool rollbackTransaction();
    // Runs `work` (statements through the runner, which reports their
    // failures) in one transaction: committed when it returns true, rolled
    // back when it returns false. A transaction that cannot be begun or
    // committed is reported (nothing runs / everything is rolled back). True
    // when committed.
    bool inTransaction(const std::function<bool()>& work);
    // Why the last begin or commit failed.
    QString transactionError() const { return transactionError_; }

    // Shared queries: the general one, a second one for lookups while the
    // first is being read, and the one the booking windows keep open.
    SqlQuery* mainQuery = nullptr;
    SqlQuery* secondQuery = nullptr;
    SqlQuery* bookingQuery = nullptr;
    QSqlQueryModel* sourceModel = nullptr;

private:
    bool endTransaction(bool commit);
    void makeQueries();
    void dropQueries();
    QSqlDatabase connection_;
    QString connName_;
    ConnectionSettings settings_;
    QString transactionError_;
};

// The data module of the program (null before it is made).
Database* currentDatabase();
// Same, for callers that run after start-up.
inline Database& db() { return *currentDatabase(); }

// Begins a write transaction on `db` ("begin immediate" on SQLite).
bool beginWriteTransaction(QSqlDatabase& db, QString* error = nullptr);

// Opens a QSqlDatabase for `c` under `connectionName` (probing that the file
// is a database); used by the data module and by maintenance.
bool openDatabase(QSqlDatabase& db, const ConnectionSettings& c, const QString& connectionName, QString* error);

} // namespace rv
