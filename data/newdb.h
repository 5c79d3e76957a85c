#pragma once
// A new database: every table and the rows the program needs from the start.
#include "data/schema.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace rv {

struct NewDatabase {
    QString schoolName;       // parameter '10'
    QString adminLogin;       // the first administrator's login id
    QString adminPassword;    // stored as a hash
    QString adminName = QStringLiteral("系统管理员");
};

// The permission numbers with their command names.
const std::vector<std::pair<int, QString>>& permissionRows();
// The daily tips of a new database.
QStringList dailyTips();

// Creates every table and the required rows on an open, empty database, in
// one transaction. False with the reason in `error`.
bool createSchema(QSqlDatabase& db, Engine engine, const NewDatabase& info, QString* error);

// Creates a new embedded database file at `file` (readable by its owner only).
// It is built under a temporary name and renamed at the end, so a failure
// leaves nothing. Refuses to overwrite an existing file.
bool createDatabaseFile(const QString& file, const NewDatabase& info, QString* error);

// The schema version stored in an open database (0 when none).
int storedSchemaVersion(QSqlDatabase& db);

} // namespace rv
