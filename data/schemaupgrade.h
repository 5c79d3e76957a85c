#pragma once
// Bringing a database of an older schema version up to this program's: the
// database of a school that ran an earlier release, or a backup made by one.
#include "data/schema.h"

#include <QSqlDatabase>
#include <QString>

namespace rv {

// Upgrades the database open on `db` from its stored version to
// kSchemaVersion in one transaction; nothing changes when it fails (false
// with the reason). A database already at this version is left alone.
bool upgradeSchema(QSqlDatabase& db, Engine engine, QString* error);

// The indexes of the description that the database lacks, matched by their
// table and columns whatever they are called there.
std::vector<IndexDef> missingIndexes(QSqlDatabase& db, Engine engine, QString* error = nullptr);

} // namespace rv
