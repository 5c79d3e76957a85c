#pragma once
// The data module: the one connection of the program and its shared queries.
#include "app/connection.h"
#include "app/sqlrunner.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <functional>
#include <memory>

namespace rv {

class TdbMaccess : public QObject {
    Q_OBJECT
public:
    explicit TdbMaccess(QObject* parent = nullptr);
    ~TdbMaccess() override;

    // The connection sequence: opens the connection in force; when that
    // fails and `interactive` is set, the connection dialog lets the operator
    // pick a database file or enter a server until one opens or he cancels.
    void DataModuleCreate(bool interactive = true);

    // Opens `c` (closing what was open); false with the reason in `error`. A
    // database without this program's tables (of this schema version) is
    // refused like one that does not open.
    bool connectTo(const ConnectionSettings& c, QString* error = nullptr);
    // Closes the shared queries and the connection / opens it again with the
    // same settings.
    void closeConnection();
    bool reopen(QString* error = nullptr);
    bool isOpen() const { return adoConn.isOpen(); }
    const ConnectionSettings& connection() const { return settings_; }
    Engine engine() const { return settings_.engine; }

    // A parameter of 参数表 ("" when missing) and writing one.
    QString param(const QString& code);
    bool setParam(const QString& code, const QString& value);

    // Transactions on the connection.
    bool beginTrans();
    bool commitTrans();
    bool rollbackTrans();
    // Runs `work` (statements through the runner, which reports their
    // failures) in one transaction: committed when it returns true, rolled
    // back when it returns false. A transaction that cannot be begun or
    // committed is reported (nothing runs / everything is rolled back). True
    // when committed.
    bool inTransaction(const std::function<bool()>& work);

    QSqlDatabase adoConn;
    SqlQuery* adoQmain = nullptr;
    SqlQuery* adoQ2 = nullptr;
    SqlQuery* adoQyuyue = nullptr;
    QSqlQueryModel* dscSource = nullptr;

private:
    void makeQueries();
    void dropQueries();
    QString connName_;
    ConnectionSettings settings_;
};

// The data module of the program (null before it is made).
TdbMaccess* dbMaccess();
// Same, for callers that run after start-up.
inline TdbMaccess& dm() { return *dbMaccess(); }

// Opens a QSqlDatabase for `c` under `connectionName` (probing that the file
// is a database); used by the data module and by maintenance.
bool openDatabase(QSqlDatabase& db, const ConnectionSettings& c, const QString& connectionName, QString* error);

} // namespace rv
