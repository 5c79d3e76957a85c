/*
 * Makes dated copies of the program's database and prunes old ones, either in the background or
 * from a command. backupPolicy reads the folder and retention counts from settings.
 * makeDatedBackup opens its own connection, writes the copy through writeBackup, and only then
 * deletes the files backupsToRemove picks by daily and monthly retention. rememberBackup stores
 * the last attempt, the last good backup and the last error in settings; backupRecord reads them
 * back for automaticBackupDue and backupStatusLine. AutomaticBackup runs one backup at a time on a
 * worker thread, while backupCommand runs one synchronously and reports on its out and err texts.
 */
#include "data/autobackup.h"

#include "data/clock.h"
#include "data/database.h"
#include "data/maintenance.h"
#include "data/newdb.h"
#include "platform/home.h"
#include "platform/osservices.h"
#include "platform/quietprompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>

namespace rv {

namespace {

// Used both to write and to parse file names, so the two round-trip. Minute precision means two
// backups in the same minute get the same name.
const QString kStamp = QStringLiteral("yyyy-MM-dd_HHmm");

QString settingText(const char* key) { return setting(QString::fromLatin1(key)).toString(); }

// A non-numeric or negative setting gives `fallback`; zero is accepted.
int settingCount(const char* key, int fallback)
{
    bool ok = false;
    const int n = setting(QString::fromLatin1(key), fallback).toInt(&ok);
    return ok && n >= 0 ? n : fallback;
}

} // namespace

BackupPolicy backupPolicy(Engine engine)
{
    BackupPolicy p;
    const QString folder = settingText("backup/folder").trimmed();
    // An empty setting gives the 备份 folder under home; a relative one is resolved against
    // homeDir().
    p.folder = folder.isEmpty() ? homePath(QStringLiteral("备份")) : QDir(homeDir()).absoluteFilePath(folder);
    p.keepDaily = settingCount("backup/keepDaily", 30);
    p.keepMonthly = settingCount("backup/keepMonthly", 12);
    // Unless set, automatic backups are on only for SQLite.
    p.automatic = setting(QStringLiteral("backup/automatic"), engine == Engine::Sqlite).toBool();
    return p;
}

QString datedBackupName(const QString& school, const QDateTime& at)
{
    // The school name goes through safeFileName here and in datedBackupMoment, so both build the
    // same prefix.
    return safeFileName(school) + QLatin1Char('_') + at.toString(kStamp) + QStringLiteral(".mdb");
}

QDateTime datedBackupMoment(const QString& fileName, const QString& school)
{
    const QString prefix = safeFileName(school) + QLatin1Char('_');
    if (!fileName.startsWith(prefix) || !fileName.endsWith(QLatin1String(".mdb")))
        return {};
    // The stamp lies between the prefix and the four characters of ".mdb". The shape test rejects
    // other files that share the prefix; those give an invalid moment, which callers skip.
    const QString stamp = fileName.mid(prefix.size(), fileName.size() - prefix.size() - 4);
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{4}$"));
    if (!shape.match(stamp).hasMatch())
        return {};
    return QDateTime::fromString(stamp, kStamp);
}

QStringList backupsToRemove(const QStringList& fileNames, const QString& school, int keepDaily, int keepMonthly)
{
    // The school's backups, newest first.
    QList<std::pair<QDateTime, QString>> ours;
    for (const QString& name : fileNames) {
        const QDateTime at = datedBackupMoment(name, school);
        if (at.isValid())
            ours.append({at, name});
    }
    // Newest first, with ties broken by name so the order never depends on the input order.
    std::sort(ours.begin(), ours.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second > b.second;
    });
    if (ours.isEmpty())
        return {};
    // The newest backup always stays, whatever the counts say: it is the one
    // the side bar names.
    QSet<QString> keep{ours.first().second};
    // The newest of each of the last `keepDaily` days that have a backup.
    QSet<QDate> days;
    // Since the list runs newest first, the first file seen on each day is that day's newest. For
    // example, keepDaily = 2 with backups on three days keeps the newest of the two latest days.
    // keepDaily = 0 keeps nothing beyond the newest backup.
    for (const auto& [at, name] : ours) {
        if (days.contains(at.date()))
            continue;
        if (days.size() >= keepDaily)
            break;
        days.insert(at.date());
        keep.insert(name);
    }
    // The newest of each of the last `keepMonthly` calendar months, counted
    // back from the month of the newest backup.
    const QDate newest = ours.first().first.date();
    // A month index of year * 12 + month - 1 makes differences cross year ends: January minus the
    // December before it gives 1.
    const int newestMonth = newest.year() * 12 + newest.month() - 1;
    QSet<int> months;
    for (const auto& [at, name] : ours) {
        const int month = at.date().year() * 12 + at.date().month() - 1;
        // With keepMonthly = 12, months 0 to 11 back from the newest backup's month are kept, each
        // by its newest file.
        if (newestMonth - month >= keepMonthly || months.contains(month))
            continue;
        months.insert(month);
        keep.insert(name);
    }
    QStringList remove;
    // Only files that parse as this school's backups can be listed, so other files in the folder
    // are never touched.
    for (const auto& [at, name] : ours)
        if (!keep.contains(name))
            remove << name;
    return remove;
}

BackupOutcome makeDatedBackup(const ConnectionSettings& c, const QString& school, const QString& folder,
                              const QDateTime& at, int keepDaily, int keepMonthly)
{
    BackupOutcome out;
    if (!QDir().mkpath(folder)) {
        out.error = QStringLiteral("无法建立备份文件夹“%1”").arg(QDir::toNativeSeparators(folder));
        return out;
    }
    const QString target = QDir(folder).absoluteFilePath(datedBackupName(school, at));
    // Each call gets its own connection name, so a worker's backup and a command's backup never
    // share one.
    static std::atomic<int> serial{0};
    const QString name = QStringLiteral("ravadaza_backup_%1").arg(++serial);
    {
        QSqlDatabase connection;
        QString error;
        if (!openDatabase(connection, c, name, &error)) {
            out.error = QStringLiteral("无法连接数据库：%1").arg(error);
        } else if (c.engine == Engine::Sqlite && !QFileInfo(c.file).isFile()) {
            out.error = QStringLiteral("数据库文件不存在");
        } else if (writeBackup(connection, c.engine, target, &error)) {
            out.ok = true;
            out.file = target;
        } else {
            out.error = error;
        }
        // The handle is closed and destroyed before removeDatabase drops the named connection.
        connection.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Pruning happens only after a good backup, so a failed one never deletes older copies.
    if (!out.ok)
        return out;
    const QDir dir(folder);
    // A file that cannot be removed is reported in notRemoved; it does not make the outcome a
    // failure.
    for (const QString& old : backupsToRemove(dir.entryList(QDir::Files), school, keepDaily, keepMonthly)) {
        if (QFile::remove(dir.absoluteFilePath(old)))
            out.removed << old;
        else
            out.notRemoved << old;
    }
    return out;
}

BackupRecord backupRecord()
{
    BackupRecord r;
    // A missing or malformed setting gives an invalid QDateTime, which the callers treat as
    // "never".
    r.lastGood = QDateTime::fromString(settingText("backup/lastGood"), Qt::ISODate);
    r.lastGoodFile = settingText("backup/lastGoodFile");
    r.lastAttempt = QDateTime::fromString(settingText("backup/lastAttempt"), Qt::ISODate);
    r.lastError = settingText("backup/lastError");
    return r;
}

void rememberBackup(const BackupOutcome& outcome, const QDateTime& at)
{
    // The attempt time is always stored. A failure keeps the previous good backup and file and
    // only replaces the error.
    setSetting(QStringLiteral("backup/lastAttempt"), at.toString(Qt::ISODate));
    if (outcome.ok) {
        setSetting(QStringLiteral("backup/lastGood"), at.toString(Qt::ISODate));
        setSetting(QStringLiteral("backup/lastGoodFile"), outcome.file);
        setSetting(QStringLiteral("backup/lastError"), QString());
    } else {
        setSetting(QStringLiteral("backup/lastError"), outcome.error);
    }
}

bool automaticBackupDue(const BackupRecord& record, const QDate& today)
{
    // A failed attempt leaves lastGood unchanged, so a backup stays due and a later call on the
    // same day tries again.
    return !record.lastGood.isValid() || record.lastGood.date() < today;
}

BackupStatusLine backupStatusLine(const BackupRecord& record, const QDateTime& now)
{
    BackupStatusLine line;
    const QString when = record.lastGood.isValid() ? record.lastGood.toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                                                   : QStringLiteral("还没有");
    line.text = QStringLiteral("上次备份：%1").arg(when);
    // A warning is shown only when the error is at least as recent as the last good backup. For
    // example, a good backup at 9:00 followed by a failed attempt at 10:00 warns.
    const bool failed = !record.lastError.isEmpty() && record.lastAttempt.isValid()
                        && (!record.lastGood.isValid() || record.lastAttempt >= record.lastGood);
    // A good backup four or more days old triggers the staleness warning; a failure warning takes
    // precedence over it.
    const bool old = record.lastGood.isValid() && record.lastGood.daysTo(now) > 3;
    if (failed) {
        line.warning = true;
        line.text += QStringLiteral("\n备份失败：%1").arg(record.lastError);
    } else if (old) {
        line.warning = true;
        line.text += QStringLiteral("\n已经超过三天没有备份");
    }
    return line;
}

// ---------------------------------------------------------------------------
// In the background

class AutomaticBackup::Worker : public QThread {
public:
    Worker(ConnectionSettings c, QString school, BackupPolicy policy, QDateTime at)
        : c_(std::move(c)), school_(std::move(school)), policy_(std::move(policy)), at_(std::move(at))
    {
    }
    // Runs on the worker thread. `outcome` is read only after the thread has finished.
    void run() override
    {
        outcome = makeDatedBackup(c_, school_, policy_.folder, at_, policy_.keepDaily, policy_.keepMonthly);
    }
    BackupOutcome outcome;
    const QDateTime& at() const { return at_; }

private:
    ConnectionSettings c_;
    QString school_;
    BackupPolicy policy_;
    QDateTime at_;
};

AutomaticBackup::AutomaticBackup(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<rv::BackupOutcome>();
}

// Waits for a running worker before deleting it.
AutomaticBackup::~AutomaticBackup()
{
    // A backup under way is finished before the program goes: an
    // interrupted one would only leave its temporary file behind.
    if (worker_) {
        worker_->wait();
        delete worker_;
    }
}

// Starts nothing while a backup runs, when automatic backups are off, or when one already
// succeeded today. A finished earlier worker is waited on and deleted before the new one starts.
bool AutomaticBackup::startIfDue(const ConnectionSettings& c, const QString& school)
{
    if (running_)
        return false;
    const BackupPolicy policy = backupPolicy(c.engine);
    if (!policy.automatic || !automaticBackupDue(backupRecord(), today()))
        return false;
    if (worker_) {
        worker_->wait();
        delete worker_;
    }
    worker_ = new Worker(c, school, policy, now());
    running_ = true;
    // With `this` as context, the handler runs in this object's thread after the worker's run()
    // has returned. It clears running_, stores the outcome in settings and reports it.
    connect(worker_, &QThread::finished, this, [this] {
        running_ = false;
        const BackupOutcome outcome = worker_->outcome;
        rememberBackup(outcome, worker_->at());
        emit finished(outcome);
    });
    worker_->start(QThread::LowPriority);
    emit started();
    return true;
}

namespace {
// Messages of an unattended run go to the command's error output.
class CommandPrompter : public QuietPrompter {
public:
    explicit CommandPrompter(QString* err) : err_(err) {}
    void message(const QString& text, const QString& caption, Icon icon) override
    {
        QuietPrompter::message(text, caption, icon);
        *err_ += text + QLatin1Char('\n');
    }

private:
    QString* err_;
};
} // namespace

int backupCommand(const QString& toFolder, QString* out, QString* err)
{
    // Messages go to `err` for as long as this function runs; Restore uninstalls the prompter on
    // every return path.
    CommandPrompter quiet(err);
    installPrompter(&quiet);
    struct Restore {
        ~Restore() { installPrompter(nullptr); }
    } restore;
    // A connection of the command's own: the program's database (when there
    // is one, as in a test) stays the one in force.
    const ConnectionSettings c = currentConnection();
    QString school;
    QString why;
    const QString name = QStringLiteral("ravadaza_backup_command");
    bool opened;
    {
        QSqlDatabase connection;
        // A stored schema version above zero tells this program's databases from other ones. `why`
        // is set only when opening itself gave no reason.
        opened = openDatabase(connection, c, name, &why) && storedSchemaVersion(connection) > 0;
        if (opened) {
            QSqlQuery q(connection);
            // Parameter 10 supplies the school name used in the file name. When it is missing,
            // `school` stays empty.
            q.prepare(QStringLiteral("select 参数内容 from 参数表 where 参数编号=?"));
            q.addBindValue(QStringLiteral("10"));
            if (q.exec() && q.next())
                school = q.value(0).toString();
        } else if (why.isEmpty()) {
            why = QStringLiteral("不是本程序的数据库");
        }
        connection.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!opened) {
        *err += QStringLiteral("无法打开数据库，没有备份：%1").arg(why);
        return 1;
    }
    BackupPolicy policy = backupPolicy(c.engine);
    // An explicit folder replaces the policy's, and such a one-off copy is not recorded as the
    // last backup.
    if (!toFolder.isEmpty())
        policy.folder = QDir(toFolder).absolutePath();
    const QDateTime at = now();
    const BackupOutcome outcome = makeDatedBackup(c, school, policy.folder, at, policy.keepDaily, policy.keepMonthly);
    if (toFolder.isEmpty())
        rememberBackup(outcome, at);
    // The command returns 1 on failure and 0 on success.
    if (!outcome.ok) {
        *err += QStringLiteral("备份失败：%1").arg(outcome.error);
        return 1;
    }
    *out = QStringLiteral("已备份到 %1").arg(QDir::toNativeSeparators(outcome.file));
    for (const QString& name : outcome.removed)
        *out += QStringLiteral("\n已删除旧备份 %1").arg(name);
    for (const QString& name : outcome.notRemoved)
        *out += QStringLiteral("\n无法删除旧备份 %1").arg(name);
    return 0;
}

} // namespace rv
