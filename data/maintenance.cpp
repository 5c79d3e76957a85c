/*
 * Backs up and restores the program's database, and compacts or checks SQLite files. A backup
 * first goes to a hidden temporary file beside the target: for SQLite through "vacuum into", for a
 * server by creating every table in a new SQLite file and copying rows from a read-only snapshot.
 * The file is checked with checkDatabaseFile and renamed into place only if the target still does
 * not exist. A restore checks a private copy of the chosen file, closes the shared queries, then
 * deletes and re-copies every table and resets the key counters in one write transaction.
 * FileConnection gives each step its own named connection, and TempFile deletes partial files
 * unless they are kept.
 */
#include "data/maintenance.h"

#include "data/database.h"
#include "data/newdb.h"
#include "data/schemaupgrade.h"
#include "platform/home.h"
#include "platform/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <atomic>
#include <memory>

namespace rv {

namespace {

// A table of 5000 rows reports progress at rows 2000 and 4000, which keeps the window live without
// a callback for every row.
constexpr int kRowsBetweenProgress = 2000;

// A connection of its own to an SQLite file, removed when it goes.
class FileConnection {
public:
    FileConnection(const QString& file, bool readOnly)
    {
        // The counter gives each connection a distinct name (maintenance_1, maintenance_2, …).
        // vacuumInto holds two connections at once, so shared names would clash in Qt's registry
        // of connections.
        static std::atomic<int> serial{0};
        name_ = QStringLiteral("maintenance_%1").arg(++serial);
        db_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db_.setDatabaseName(file);
        // SQLite waits up to 5000 ms for another workstation's lock before it fails as busy.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
        if (readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db_.setConnectOptions(options);
    }
    ~FileConnection()
    {
        db_.close();
        // The handle is dropped before removeDatabase, so no QSqlDatabase of this name is still
        // alive when the name is removed.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    FileConnection(const FileConnection&) = delete;
    FileConnection& operator=(const FileConnection&) = delete;

    bool open(QString* error)
    {
        if (db_.open())
            return true;
        if (error)
            *error = db_.lastError().text();
        return false;
    }
    QSqlDatabase& db() { return db_; }

private:
    QString name_;
    QSqlDatabase db_;
};

// A file that is removed when it goes, unless kept.
class TempFile {
public:
    explicit TempFile(const QString& path) : path_(path) {}
    ~TempFile()
    {
        if (!kept_)
            removeWithJournal(path_);
    }
    const QString& path() const { return path_; }
    void keep() { kept_ = true; }
    static void removeWithJournal(const QString& path)
    {
        QFile::remove(path);
        // The SQLite side files go too, so a half-written file leaves no journal or WAL behind.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
    }

private:
    QString path_;
    bool kept_ = false;
};

// A name beside `file` that nobody uses.
QString tempNameBeside(const QString& file, const QString& tag)
{
    const QFileInfo fi(file);
    // For /x/b.mdb with tag "part" this gives /x/.b.mdb.part-<12 hex digits>: hidden and in the
    // target's own folder, so moveIntoPlace only renames within that folder.
    return fi.absolutePath() + QLatin1Char('/') + QLatin1Char('.') + fi.fileName() + QLatin1Char('.') + tag +
           QLatin1Char('-') + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

} // namespace

QString databaseErrorText(const QSqlError& e)
{
    // The engine part is the database text, with the driver text appended unless it is already
    // contained in it.
    QString engine = e.databaseText().trimmed();
    const QString driver = e.driverText().trimmed();
    if (engine.isEmpty())
        engine = driver;
    else if (!driver.isEmpty() && !engine.contains(driver))
        engine += QLatin1Char(' ') + driver;
    const QString native = e.nativeErrorCode();
    bool numeric = false;
    const int code = native.toInt(&numeric);
    QString reason;
    // A short numeric code is read as an SQLite result code, masked to its low byte: an extended
    // code such as 2067 gives 19.
    if (numeric && native.size() < 5) {
        // SQLite's result codes (the low byte of an extended code).
        switch (code & 0xFF) {
        case 5:  // SQLITE_BUSY
        case 6:  // SQLITE_LOCKED
            reason = QStringLiteral("数据库正被其他工作站使用，请稍后再试");
            break;
        case 8: reason = QStringLiteral("数据库文件只能读，不能写"); break;            // SQLITE_READONLY
        case 10: reason = QStringLiteral("读写数据库文件时出错"); break;               // SQLITE_IOERR
        case 11: reason = QStringLiteral("数据库文件已损坏"); break;                   // SQLITE_CORRUPT
        case 13: reason = QStringLiteral("磁盘已满"); break;                           // SQLITE_FULL
        case 14: reason = QStringLiteral("无法打开数据库文件"); break;                 // SQLITE_CANTOPEN
        case 19: reason = QStringLiteral("数据不符合数据库的约束（如重复的记录）"); break;   // SQLITE_CONSTRAINT
        case 26: reason = QStringLiteral("文件不是数据库文件"); break;                 // SQLITE_NOTADB
        default: break;
        }
    } else if (native.size() == 5) {
        // PostgreSQL's SQLSTATE, by its class.
        const QString cls = native.left(2);
        if (cls == QLatin1String("23"))
            reason = QStringLiteral("数据不符合数据库的约束（如重复的记录）");
        else if (cls == QLatin1String("53"))
            reason = QStringLiteral("数据库服务器的磁盘或内存不足");
        else if (cls == QLatin1String("08") || cls == QLatin1String("57"))
            reason = QStringLiteral("与数据库服务器的连接中断");
        else if (cls == QLatin1String("40") || native == QLatin1String("55P03"))
            reason = QStringLiteral("数据库正被其他工作站使用，请稍后再试");
    }
    if (reason.isEmpty())
        reason = QStringLiteral("数据库报告错误");
    // The result is the reason, followed by the engine text in brackets when there is any; an
    // unrecognised code gets the generic reason.
    return engine.isEmpty() ? reason : QStringLiteral("%1（%2）").arg(reason, engine);
}

namespace {

// Returns false so that callers can write "return fail(...)" and still set the message when one is
// asked for.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

bool run(QSqlQuery& q, const QString& sql, QString* error)
{
    if (q.exec(sql))
        return true;
    return fail(error, QStringLiteral("执行“%1”时出错：%2").arg(sql, databaseErrorText(q.lastError())));
}

QStringList columnNames(const Table& t)
{
    QStringList out;
    for (const Column& c : t.columns)
        out << c.name;
    return out;
}

bool hasKey(const Table& t)
{
    for (const Column& c : t.columns)
        if (c.type == ColumnType::Key)
            return true;
    return false;
}

// A value read from one engine, made ready for the column of the other.
QVariant forColumn(const QVariant& v, ColumnType type)
{
    switch (type) {
    case ColumnType::Key:
    case ColumnType::Int: {
        if (v.isNull())
            return QVariant(QMetaType::fromType<qlonglong>());
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        return ok ? QVariant(n) : v;   // not a number: the database decides
    }
    case ColumnType::Text:
    case ColumnType::Memo:
        return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(v.toString());
    case ColumnType::Image:
        return v.isNull() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(v.toByteArray());
    }
    return v;
}

// There is one progress step per table, so the progress maximum equals the table count.
int totalSteps() { return int(tables().size()); }

// Copies every row of table `t` from `from` to `to` (same columns on both),
// inserting with `dst`, a query of `to` that the caller keeps until its
// transaction has ended (PostgreSQL cannot free a statement of an aborted one).
bool copyTable(QSqlDatabase& from, QSqlQuery& dst, const Table& t, int step, const MaintenanceProgress& progress,
               QString* error)
{
    const QStringList cols = columnNames(t);
    QSqlQuery src(from);
    // Forward-only reading walks the rows once, in order, without the driver keeping the whole
    // table.
    src.setForwardOnly(true);
    // Table and column names come from the program's own description of the tables.
    if (!run(src, QStringLiteral("select %1 from %2").arg(cols.join(QLatin1Char(',')), t.name), error))
        return false;
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("insert into %1(%2) values(%3)")
                               .arg(t.name, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    // The insert is prepared once per table and reused for every row, with values bound by
    // position.
    if (!dst.prepare(insert))
        return fail(error, QStringLiteral("写入数据表“%1”时出错：%2").arg(t.name, databaseErrorText(dst.lastError())));
    int rows = 0;
    while (src.next()) {
        for (int i = 0; i < cols.size(); ++i)
            dst.bindValue(i, forColumn(src.value(i), t.columns[size_t(i)].type));
        if (!dst.exec())
            return fail(error, QStringLiteral("写入数据表“%1”时出错：%2").arg(t.name, databaseErrorText(dst.lastError())));
        if (++rows % kRowsBetweenProgress == 0 && progress)
            progress(step, totalSteps());
    }
    // next() returning false can mean either the end of the rows or a read failure; lastError
    // tells the two apart.
    if (src.lastError().isValid())
        return fail(error, QStringLiteral("读取数据表“%1”时出错：%2").arg(t.name, databaseErrorText(src.lastError())));
    return true;
}

// The largest key of table `t` that anything refers to, as a select. For
// 学员信息表 that is also every 学员 column of the other tables: a student
// deleted after his rows of 预约学员信息表, 约考学员信息表 or 学员领证记录表
// were written leaves them behind, and his id must never go to a newcomer.
QString largestKeySelect(const Table& t)
{
    // For an ordinary table this gives "(select coalesce(max(m), 0) from (select max(id) as m from
    // T) as used)", which is 0 on an empty table.
    QStringList parts{QStringLiteral("select max(id) as m from %1").arg(t.name)};
    if (t.name == QStringLiteral("学员信息表"))
        for (const Table& other : tables())
            for (const Column& c : other.columns)
                if (c.name == QStringLiteral("学员"))
                    parts << QStringLiteral("select max(学员) as m from %1").arg(other.name);
    return QStringLiteral("(select coalesce(max(m), 0) from (%1) as used)").arg(parts.join(QStringLiteral(" union all ")));
}

// The key counters continue after the largest id in use.
bool resetKeyCounters(QSqlDatabase& db, Engine engine, QString* error)
{
    QSqlQuery q(db);
    for (const Table& t : tables()) {
        if (!hasKey(t))
            continue;
        QStringList statements;
        if (engine == Engine::Postgres) {
            // setval with is_called false makes the next nextval return the value itself: a
            // largest key of 57 gives the next id 58.
            statements << QStringLiteral("select setval(pg_get_serial_sequence(?, 'id'), %1 + 1, false)").arg(largestKeySelect(t));
        } else {
            // A table that never had a row has no counter row yet.
            statements << QStringLiteral("delete from sqlite_sequence where name=?")
                       << QStringLiteral("insert into sqlite_sequence(name, seq) values(?, %1)").arg(largestKeySelect(t));
        }
        for (const QString& sql : statements) {
            if (!q.prepare(sql))
                return fail(error, QStringLiteral("执行“%1”时出错：%2").arg(sql, databaseErrorText(q.lastError())));
            // Each statement is prepared afresh, and its single placeholder takes the table name.
            q.addBindValue(t.name);
            if (!q.exec())
                return fail(error, QStringLiteral("执行“%1”时出错：%2").arg(sql, databaseErrorText(q.lastError())));
        }
    }
    return true;
}

// Renames the finished temporary file to `target` without replacing a file
// that appeared there meanwhile; the copy is readable by its owner only.
bool moveIntoPlace(TempFile& temp, const QString& target, QString* error)
{
    // Permissions are narrowed before the file becomes visible under the target name.
    QFile::setPermissions(temp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // QFile::rename also refuses to replace an existing file, so a target that appears between
    // this check and the rename is not overwritten either.
    if (QFileInfo::exists(target))
        return fail(error, QStringLiteral("文件“%1”已经存在").arg(target));
    if (!QFile::rename(temp.path(), target))
        return fail(error, QStringLiteral("无法写入文件“%1”").arg(target));
    // The file is kept only after a successful rename; on any earlier return TempFile deletes it.
    temp.keep();
    return true;
}

// The embedded database: "vacuum into" writes a compacted copy in one step.
bool vacuumInto(const QString& databaseFile, const QString& copy, QString* error)
{
    if (!QFileInfo(databaseFile).isFile())
        return fail(error, QStringLiteral("数据库文件不存在！"));
    FileConnection c(databaseFile, false);
    if (!c.open(error))
        return false;
    {
        // The statement lives in its own block, so it is finished before the copy is opened by a
        // second connection.
        QSqlQuery q(c.db());
        if (!q.prepare(QStringLiteral("vacuum into ?")))
            return fail(error, databaseErrorText(q.lastError()));
        q.addBindValue(copy);
        if (!q.exec())
            return fail(error, databaseErrorText(q.lastError()));
    }
    // The copy travels alone: a rollback journal, no -wal beside it.
    FileConnection out(copy, false);
    if (!out.open(error))
        return false;
    QSqlQuery q(out.db());
    return run(q, QStringLiteral("pragma journal_mode=delete"), error);
}

// A server: a new embedded file with every table, and every row copied in.
bool copyServerInto(const QSqlDatabase& server, const QString& copy, QString* error, const MaintenanceProgress& progress)
{
    {
        QFile f(copy);
        // The file is created empty first, so it exists with owner-only permissions before SQLite
        // writes anything into it.
        if (!f.open(QIODevice::WriteOnly))
            return fail(error, QStringLiteral("无法创建文件“%1”：%2").arg(copy, f.errorString()));
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QSqlDatabase from = server;
    // Every table from one snapshot: rows written by other workstations while
    // the copy runs are all in it or all out of it.
    if (!from.transaction())
        return fail(error, databaseErrorText(from.lastError()));
    struct EndRead {
        QSqlDatabase& db;
        // Rolls back the read transaction on every return path; it wrote nothing, so the rollback
        // loses nothing and only ends the snapshot.
        ~EndRead() { db.rollback(); }
    } endRead{from};
    {
        QSqlQuery snapshot(from);
        // This is the first statement of the transaction, which PostgreSQL requires for "set
        // transaction".
        if (!run(snapshot, QStringLiteral("set transaction isolation level repeatable read, read only"), error))
            return false;
    }
    // The version is read inside the snapshot. A server without one is stamped with this program's
    // version.
    int version = storedSchemaVersion(from);
    if (version <= 0)
        version = kSchemaVersion;
    FileConnection out(copy, false);
    if (!out.open(error))
        return false;
    QSqlDatabase& to = out.db();
    if (!to.transaction())
        return fail(error, databaseErrorText(to.lastError()));
    bool ok = true;
    {
        QSqlQuery q(to);
        for (const QString& st : createStatements(Engine::Sqlite))
            if (!(ok = run(q, st, error)))
                break;
        int step = 0;
        // One insert query serves all the tables and stays alive until the commit or rollback
        // below, as copyTable requires.
        QSqlQuery dst(to);
        for (const Table& t : tables()) {
            if (!ok)
                break;
            if (progress)
                progress(step, totalSteps());
            ok = copyTable(from, dst, t, step++, progress, error);
        }
        if (ok) {
            // The version row is written last, so a copy that failed earlier has none.
            ok = q.prepare(QStringLiteral("insert into schema_version(version) values(?)"));
            q.addBindValue(version);
            ok = ok && q.exec();
            if (!ok && error)
                *error = q.lastError().text();
        }
    }
    if (ok && !to.commit())
        ok = fail(error, databaseErrorText(to.lastError()));
    // After a rollback the half-filled file is left to the caller's TempFile to delete.
    if (!ok)
        to.rollback();
    return ok;
}

} // namespace

// The leftover is always temp.mdb in the given folder; removeLeftover deletes it and its journal
// files when it exists.
QString leftoverFile(const QString& folder) { return QDir(folder).filePath(QStringLiteral("temp.mdb")); }

void removeLeftover(const QString& folder)
{
    const QString f = leftoverFile(folder);
    if (QFileInfo::exists(f))
        TempFile::removeWithJournal(f);
}

bool compactDatabase(const QString& file)
{
    // A missing file is the only case that returns false. A failed open or vacuum is shown as a
    // warning and the function still returns true.
    if (!QFileInfo(file).isFile()) {
        prompter().message(QStringLiteral("数据库文件不存在！"), QStringLiteral("ravadaza"), Icon::Information);
        return false;
    }
    removeLeftover(QFileInfo(file).absolutePath());
    FileConnection c(file, false);
    QString error;
    if (c.open(&error)) {
        QSqlQuery q(c.db());
        run(q, QStringLiteral("vacuum"), &error);
    }
    if (!error.isEmpty())
        prompter().message(error, QStringLiteral("ravadaza"), Icon::Warning);
    return true;
}

QString checkDatabaseFile(const QString& file)
{
    const QFileInfo fi(file);
    if (!fi.isFile())
        return QStringLiteral("文件“%1”不存在").arg(file);
    {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return QStringLiteral("无法读取文件“%1”：%2").arg(file, f.errorString());
        // A database file starts with the 16-byte SQLite header string, including its final NUL
        // byte; anything else is refused before SQLite opens the file.
        if (f.read(16) != QByteArray("SQLite format 3\0", 16))
            return QStringLiteral("文件“%1”不是数据库文件").arg(fi.fileName());
    }
    // Read-write: a file in WAL mode cannot be opened read-only without its
    // -shm; only private copies are checked, never the operator's own file.
    FileConnection c(file, false);
    QString error;
    if (!c.open(&error))
        return QStringLiteral("无法打开文件“%1”：%2").arg(fi.fileName(), error);
    QSqlQuery q(c.db());
    if (!q.exec(QStringLiteral("pragma integrity_check")))
        return QStringLiteral("数据库文件已损坏：%1").arg(databaseErrorText(q.lastError()));
    // integrity_check returns the single row "ok" when the file is sound; otherwise its first row
    // describes the damage and is shown.
    if (!q.next() || q.value(0).toString() != QStringLiteral("ok"))
        return QStringLiteral("数据库文件已损坏，完整性检查未通过（%1）").arg(q.value(0).toString().trimmed());
    // The statement is released before the upgrade writes to the file.
    q.finish();
    // A backup made by an earlier release is brought up to this version
    // first (only private copies are ever checked).
    if (const int older = storedSchemaVersion(c.db()); older > 0 && older < kSchemaVersion) {
        QString why;
        if (!upgradeSchema(c.db(), Engine::Sqlite, &why))
            return QStringLiteral("文件“%1”是旧版本的数据库，无法升级：%2").arg(fi.fileName(), why);
    }
    // The expected set is every table with its columns, plus the version table. Extra tables or
    // columns in the file are allowed; only missing ones are refused.
    std::vector<std::pair<QString, QStringList>> wanted;
    for (const Table& t : tables())
        wanted.emplace_back(t.name, columnNames(t));
    wanted.emplace_back(schemaVersionTable(), QStringList{QStringLiteral("version")});
    for (const auto& [table, cols] : wanted) {
        QSqlQuery info(c.db());
        info.prepare(QStringLiteral("select name from pragma_table_info(?)"));
        info.addBindValue(table);
        if (!info.exec())
            return QStringLiteral("数据库文件已损坏：%1").arg(databaseErrorText(info.lastError()));
        QStringList have;
        while (info.next())
            have << info.value(0).toString();
        if (have.isEmpty())
            return QStringLiteral("文件“%1”不是本系统的数据库：缺少数据表“%2”").arg(fi.fileName(), table);
        for (const QString& col : cols)
            if (!have.contains(col))
                return QStringLiteral("文件“%1”不是本系统的数据库：数据表“%2”缺少列“%3”").arg(fi.fileName(), table, col);
    }
    const int version = storedSchemaVersion(c.db());
    if (version <= 0)
        return QStringLiteral("文件“%1”不是本系统的数据库：没有版本信息").arg(fi.fileName());
    if (version != kSchemaVersion)
        return QStringLiteral("文件“%1”的数据库版本是 %2，本程序的版本是 %3").arg(fi.fileName()).arg(version).arg(kSchemaVersion);
    // An empty text means the file passed every check.
    return {};
}

bool writeBackup(const QSqlDatabase& db, Engine engine, const QString& target, QString* error,
                 const MaintenanceProgress& progress)
{
    // The checks run in this order: existing target, missing folder, copy, check, rename. Any
    // failure leaves the target untouched and the temporary file deleted.
    if (QFileInfo::exists(target))
        return fail(error, QStringLiteral("文件“%1”已经存在").arg(target));
    if (!QFileInfo(QFileInfo(target).absolutePath()).isDir())
        return fail(error, QStringLiteral("文件夹“%1”不存在").arg(QFileInfo(target).absolutePath()));
    TempFile temp(tempNameBeside(target, QStringLiteral("part")));
    const bool copied = engine == Engine::Sqlite ? vacuumInto(db.databaseName(), temp.path(), error)
                                                 : copyServerInto(db, temp.path(), error, progress);
    if (!copied)
        return false;
    if (progress)
        progress(totalSteps(), totalSteps());
    const QString why = checkDatabaseFile(temp.path());
    if (!why.isEmpty())
        return fail(error, QStringLiteral("备份文件检查未通过：%1").arg(why));
    return moveIntoPlace(temp, target, error);
}

bool restoreRows(QSqlDatabase& db, Engine engine, const QString& source, QString* error,
                 const MaintenanceProgress& progress)
{
    // The source is opened read-write; it is a private copy, and the read-write open suits a file
    // in WAL mode.
    FileConnection in(source, false);
    if (!in.open(error))
        return false;
    // All the deletes and inserts share this one transaction, so any failure rolls back to the old
    // data.
    if (!beginWriteTransaction(db, error))
        return false;
    bool ok = true;
    {
        QSqlQuery del(db);
        QSqlQuery dst(db);
        int step = 0;
        for (const Table& t : tables()) {
            if (progress)
                progress(step, totalSteps());
            // The && skips the copy when the delete fails, and the loop stops at the first failing
            // table.
            ok = run(del, QStringLiteral("delete from %1").arg(t.name), error) &&
                 copyTable(in.db(), dst, t, step++, progress, error);
            if (!ok)
                break;
        }
        // The counters are reset only after every row is in, so new ids follow the restored data.
        ok = ok && resetKeyCounters(db, engine, error);
        if (ok && !db.commit())
            ok = fail(error, databaseErrorText(db.lastError()));
        if (!ok)
            db.rollback();
    }
    // The bar is filled even after a failure, so the window ends complete before it closes.
    if (progress)
        progress(totalSteps(), totalSteps());
    return ok;
}

namespace {

const QString kTip = QStringLiteral("提示");

// A progress window for the long copies; the window stays responsive.
class ProgressWindow {
public:
    ProgressWindow(QWidget* parent, const QString& label)
    {
        // Without a cancel button the copy cannot be interrupted; the 500 ms minimum duration
        // keeps quick copies from showing the window at all.
        dlg_ = std::make_unique<QProgressDialog>(label, QString(), 0, totalSteps(), parent);
        dlg_->setWindowTitle(QStringLiteral("数据库维护"));
        dlg_->setWindowModality(Qt::WindowModal);
        dlg_->setCancelButton(nullptr);
        dlg_->setMinimumDuration(500);
        dlg_->setValue(0);
    }
    MaintenanceProgress callback()
    {
        // The callback captures this, so it may only be used while the ProgressWindow lives, as
        // inside the blocks below.
        return [this](int done, int total) {
            dlg_->setMaximum(total);
            dlg_->setValue(done);
            // User input is excluded, so the window repaints but the operator cannot start another
            // command during the copy.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    }

private:
    std::unique_ptr<QProgressDialog> dlg_;
};

// The program's connection is open after every command, whatever happened.
void ensureOpen(Database& d)
{
    if (!d.isOpen())
        d.reopen();
}

// The shared queries hold no statement while the tables are rewritten.
void releaseSharedQueries(Database& d)
{
    // The shared queries are closed so none still holds a statement on the tables while their rows
    // are deleted.
    for (SqlQuery* q : {d.mainQuery, d.secondQuery, d.bookingQuery})
        if (q)
            q->close();
    if (d.sourceModel)
        d.sourceModel->clear();
}

// The folder of the database: the embedded file's, or the home folder for a server.
QString databaseFolder(Database& d)
{
    return d.engine() == Engine::Sqlite ? QFileInfo(d.settings().file).absolutePath() : homeDir();
}

} // namespace

void backupDatabase(QWidget* parent)
{
    Database& d = db();
    QString target = prompter().saveFileName(QStringLiteral("备份数据库"), homeDir(), QStringLiteral("access数据库(*.mdb)"),
                                             QStringLiteral("mdb"));
    if (target.isEmpty())
        return;
    // A name without a suffix gets one: "backup" becomes "backup.mdb".
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".mdb");
    // Checked here so the operator hears of it before any work starts; writeBackup checks it
    // again.
    if (QFileInfo::exists(target)) {
        prompter().message(QStringLiteral("文件“%1”已经存在，备份不会覆盖已有的文件。请另选一个文件名。").arg(target), kTip,
                           Icon::Warning);
        return;
    }
    ensureOpen(d);
    if (d.engine() == Engine::Sqlite && !QFileInfo(d.settings().file).isFile()) {
        prompter().message(QStringLiteral("数据库文件不存在！"), QStringLiteral("ravadaza"), Icon::Information);
        return;
    }
    removeLeftover(databaseFolder(d));
    QString error;
    bool ok;
    {
        // The block closes the progress window before the result message appears.
        ProgressWindow progress(parent, QStringLiteral("正在备份数据库……"));
        ok = writeBackup(d.connection(), d.engine(), target, &error, progress.callback());
    }
    ensureOpen(d);
    if (ok)
        prompter().message(QStringLiteral("数据库已经成功备份！"), kTip, Icon::Information);
    else
        prompter().message(QStringLiteral("数据库备份失败：%1").arg(error), kTip, Icon::Warning);
}

void restoreDatabase(QWidget* parent)
{
    Database& d = db();
    if (!prompter().ask(QStringLiteral("你确认要还原吗?"), kTip))
        return;
    const QString source = prompter().openFileName(QStringLiteral("还原数据库"), homeDir(),
                                                   QStringLiteral("access数据库文件(*.mdb)"));
    if (source.isEmpty())
        return;
    ensureOpen(d);
    // Read from a private copy: the chosen file may lie on a read-only medium
    // or change while it is read; what is checked is what is restored.
    TempFile work(tempNameBeside(homePath(QStringLiteral("restore.mdb")), QStringLiteral("work")));
    if (!QFile::copy(source, work.path())) {
        prompter().message(QStringLiteral("文件恢复失败\n无法读取文件“%1”").arg(source), kTip, Icon::Information);
        return;
    }
    QFile::setPermissions(work.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString why = checkDatabaseFile(work.path());
    if (!why.isEmpty()) {
        // The work copy's file name in the reason is replaced by the chosen file's name, so the
        // message names the operator's own file.
        prompter().message(QStringLiteral("不能用“%1”还原，当前数据库没有改动。\n%2")
                               .arg(QFileInfo(source).fileName(), why.replace(QFileInfo(work.path()).fileName(),
                                                                               QFileInfo(source).fileName())),
                           kTip, Icon::Warning);
        return;
    }
    // The shared queries are released only after the file has passed its check, just before the
    // rows are rewritten.
    releaseSharedQueries(d);
    QString error;
    bool ok;
    {
        ProgressWindow progress(parent, QStringLiteral("正在还原数据库……"));
        ok = restoreRows(d.connection(), d.engine(), work.path(), &error, progress.callback());
    }
    ensureOpen(d);
    if (ok)
        prompter().message(QStringLiteral("数据库已恢复"), kTip, Icon::Information);
    else
        prompter().message(QStringLiteral("文件恢复失败\n%1").arg(error), kTip, Icon::Information);
}

} // namespace rv
