#pragma once
// Backup, restore and compaction of the database.
//
// A backup is always an embedded database file (SQLite, the same format as
// hmSVdatabase.mdb), whichever engine the program runs on: the embedded file
// is copied with "vacuum into" (a compacted copy in one step), a server's
// tables are copied row by row into a new file. A restore replaces the rows of
// every table by those of such a file inside one transaction, so one backup
// moves a school between engines and a failed restore changes nothing.
// Every file is written under a temporary name beside its target, checked,
// and only then renamed into place; an existing target is never overwritten.
#include "data/schema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <functional>

class QWidget;

namespace rv {

// A database failure for the operator: the reason in Chinese, the engine's
// own text after it in brackets ("数据库文件已损坏（database disk image is
// malformed Unable to execute statement）").
QString databaseErrorText(const QSqlError& e);

// Whether the two commands are available in the menu.
constexpr bool kMaintenanceCommandsReady = true;

// Compacts the embedded database file in place (on a connection of its own;
// the program's connection stays open). A leftover "temp.mdb" beside it is
// removed first. False only when the file does not exist.
bool compactDatabase(const QString& file);

// "temp.mdb" in `folder`, the leftover of an interrupted compaction.
QString leftoverFile(const QString& folder);
// Removes it when present.
void removeLeftover(const QString& folder);

// Called between tables and every few thousand rows: `done` of `total` steps.
using MaintenanceProgress = std::function<void(int done, int total)>;

// Whether `file` is a sound database file of this system: an SQLite file that
// passes the integrity check and holds every table with every column and the
// schema version of this program. "" when it is, else the reason. A file of
// an earlier schema version is upgraded in place first. The file is opened
// read-write (a file in WAL mode needs that, and so does the upgrade), so give
// it a private copy.
QString checkDatabaseFile(const QString& file);

// Writes a compacted copy of the database open on `db` to `target`, which
// must not exist: through a temporary file beside it that is checked before
// it is renamed. False with the reason in `error`; nothing is left behind.
bool writeBackup(const QSqlDatabase& db, Engine engine, const QString& target, QString* error,
                 const MaintenanceProgress& progress = {});

// Replaces the rows of every table of the database open on `db` by those of
// the backup file `source` (checked with checkDatabaseFile first), keeping
// their ids, in one transaction; the key counters continue after the largest
// restored id (for students: the largest id any 学员 column still names).
// False with the reason in `error`, the database unchanged.
bool restoreRows(QSqlDatabase& db, Engine engine, const QString& source, QString* error,
                 const MaintenanceProgress& progress = {});

// The menu commands 备份数据库 and 还原数据库.
void backupDatabase(QWidget* parent);
void restoreDatabase(QWidget* parent);

} // namespace rv
