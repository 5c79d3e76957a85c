#pragma once
// The daily backup the program makes by itself.
//
// At the first start of a day (after the login, on a thread of its own, so
// the window stays usable) the database is written to the backup folder as
// "<school>_<yyyy-mm-dd_hhmm>.mdb" through the same checked backup as the
// menu command (a temporary file, the integrity check, owner-only, rename).
// Then the folder is thinned out: the newest backup of each of the last
// `keepDaily` days that have one, and the newest of each of the last
// `keepMonthly` calendar months, stay; the program's other backups go. Only
// files whose names the program gives its backups (the school's name, a date
// and a time) are ever removed.
//
// On the embedded database every workstation backs up; on a server, where
// several workstations share one database, only one whose setting
// `backup/automatic` is on (off by default there).
//
// Settings (per workstation): backup/folder (default 备份 in the home
// folder), backup/keepDaily (30), backup/keepMonthly (12), backup/automatic;
// the outcome is kept in backup/lastGood, backup/lastGoodFile,
// backup/lastAttempt and backup/lastError.
#include "data/connection.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

namespace rv {

struct BackupPolicy {
    QString folder;
    int keepDaily = 30;
    int keepMonthly = 12;
    bool automatic = true;
};
// The policy of this workstation for a database on `engine`.
BackupPolicy backupPolicy(Engine engine);

// "<school>_<yyyy-mm-dd_hhmm>.mdb", the school's name made safe for a file name.
QString datedBackupName(const QString& school, const QDateTime& at);
// The moment in a name that datedBackupName gave for `school`; invalid for
// any other name.
QDateTime datedBackupMoment(const QString& fileName, const QString& school);

// Of the file names in a backup folder, those the retention rule removes:
// only the school's dated backups, never another file.
QStringList backupsToRemove(const QStringList& fileNames, const QString& school, int keepDaily, int keepMonthly);

struct BackupOutcome {
    bool ok = false;
    QString file;           // the backup written (absolute path)
    QString error;          // the reason when it failed
    QStringList removed;    // old backups removed by the retention rule
    QStringList notRemoved; // old backups that could not be removed
};

// Writes a dated backup of the database `c` (on a connection of its own, so
// it may run on any thread) into `folder` (made when missing), then applies
// the retention rule there.
BackupOutcome makeDatedBackup(const ConnectionSettings& c, const QString& school, const QString& folder,
                              const QDateTime& at, int keepDaily, int keepMonthly);

// What this workstation remembers of its backups.
struct BackupRecord {
    QDateTime lastGood;
    QString lastGoodFile;
    QDateTime lastAttempt;
    QString lastError;      // "" when the last attempt succeeded
};
BackupRecord backupRecord();
void rememberBackup(const BackupOutcome& outcome, const QDateTime& at);

// Whether the automatic backup is due: none succeeded today.
bool automaticBackupDue(const BackupRecord& record, const QDate& today);

// The side bar's line: "上次备份：yyyy-mm-dd hh:mm", and a warning (shown in
// red) when the last good backup is older than three days or the last
// attempt failed.
struct BackupStatusLine {
    QString text;
    bool warning = false;
};
BackupStatusLine backupStatusLine(const BackupRecord& record, const QDateTime& now);

// Runs one automatic backup on a worker thread; `finished` is emitted on the
// object's thread with the outcome (already remembered).
class AutomaticBackup : public QObject {
    Q_OBJECT
public:
    explicit AutomaticBackup(QObject* parent = nullptr);
    ~AutomaticBackup() override;
    // Starts when due and enabled for `c`; false when nothing was started.
    bool startIfDue(const ConnectionSettings& c, const QString& school);
    bool running() const { return running_; }

signals:
    void started();
    void finished(const rv::BackupOutcome& outcome);

private:
    bool running_ = false;
    class Worker;
    Worker* worker_ = nullptr;
};

// `ravadaza --backup [--to FOLDER]`: one dated backup of the database in
// force into FOLDER (or the policy's folder), without windows. The exit code;
// messages go to `out` / `err`.
int backupCommand(const QString& toFolder, QString* out, QString* err);

} // namespace rv

Q_DECLARE_METATYPE(rv::BackupOutcome)
