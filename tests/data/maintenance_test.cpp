/*
 * Tests the database maintenance commands: backup and restore from the menu, with every dialog
 * scripted through the prompter. A backup must be a sound, private, single-snapshot copy that
 * never overwrites a file. A restore asks first, refuses unsound or mismatched files without
 * touching the database, and changes nothing when writing fails partway. Further tests cover
 * restoring across the two engines, removal of a compaction leftover, compaction itself, and the
 * Chinese error texts built from driver errors.
 */
#include "data/maintenance.h"
#include "app/mainwindow.h"
#include "data/connection.h"
#include "data/newdb.h"
#include "platform/home.h"
#include "tests/support/dbfixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSqlQuery>

using rvtest::DbTest;

namespace {

// Fifteen fixed bytes, some of them zero, that a photo column must carry through a backup and
// restore unchanged.
const QByteArray kPhoto("\xff\xd8\xff\xe0\x00\x10JFIF\x00'\\\"", 15);

// The files of a folder, hidden ones included.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray readAll(const QString& path)
{
    // A file that cannot be opened reads as an empty array.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Runs statements on a connection of its own to an SQLite file.
void onFile(const QString& file, const QStringList& statements)
{
    {
        // The connection and query live in the inner block so both are destroyed before
        // removeDatabase. Qt warns about removing a connection that is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit_backup"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& st : statements)
            ASSERT_TRUE(q.exec(st)) << st.toStdString() << ": " << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit_backup"));
}

} // namespace

class MaintenanceTest : public DbTest {
protected:
    QStringList names() { return rows(QStringLiteral("select 姓名 from 学员信息表 order by id")); }

    // Binds the bytes through a prepared query so they are stored as a binary value, not spliced
    // into SQL text.
    void setPhoto(qint64 student, const QByteArray& bytes)
    {
        QSqlQuery q(db().connection());
        q.prepare(QStringLiteral("update 学员信息表 set 照片=? where id=?"));
        q.addBindValue(bytes);
        q.addBindValue(student);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    QByteArray photo(qint64 student)
    {
        QSqlQuery q(db().connection());
        q.prepare(QStringLiteral("select 照片 from 学员信息表 where id=?"));
        q.addBindValue(student);
        // Gives an empty array when the query fails or the student has no row.
        return q.exec() && q.next() ? q.value(0).toByteArray() : QByteArray();
    }

    // Backs up through the menu command; true when it reported success.
    bool backup(const QString& target)
    {
        // The prompter is cleared first so lastMessage reflects only this backup. file() scripts
        // the answer to the save dialog.
        prompter().clear();
        prompter().file(target);
        rv::backupDatabase(nullptr);
        return prompter().lastMessage() == QStringLiteral("数据库已经成功备份！");
    }
    // Restores through the menu command; the last message.
    QString restore(const QString& source)
    {
        prompter().clear();
        // yes() answers the confirmation question and file() answers the open dialog that follows
        // it.
        prompter().yes().file(source);
        rv::restoreDatabase(nullptr);
        return prompter().lastMessage();
    }
    // A working backup of the current database.
    QString makeBackup(const QString& name)
    {
        // The target is in the test's home directory. A failed backup is recorded as a test
        // failure but the path is still returned.
        const QString target = home().file(name);
        EXPECT_TRUE(backup(target)) << prompter().lastMessage().toStdString();
        return target;
    }
};

TEST_P(MaintenanceTest, TheMenuCommandsAreAvailable)
{
    rv::MainWindow w;
    EXPECT_TRUE(w.menuAction(QStringLiteral("数据库维护/备份数据库"))->isEnabled());
    EXPECT_TRUE(w.menuAction(QStringLiteral("数据库维护/还原数据库"))->isEnabled());
}

TEST_P(MaintenanceTest, ABackupIsACheckedPrivateCopyAndAnExistingFileIsNeverOverwritten)
{
    addStudent(QStringLiteral("张三"));
    // No suffix given: ".mdb" is added. The save dialog gets the filter in Qt's form.
    ASSERT_TRUE(backup(home().file(QStringLiteral("周一备份"))));
    const QString target = home().file(QStringLiteral("周一备份.mdb"));
    ASSERT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(prompter().lastSaid(rvtest::Said::SaveFile)->text, QStringLiteral("access数据库(*.mdb)"));
    EXPECT_EQ(prompter().lastSaid(rvtest::Said::Message)->caption, QStringLiteral("提示"));
    // checkDatabaseFile returns an empty string for a sound file, and a reason otherwise.
    EXPECT_EQ(rv::checkDatabaseFile(target), QString());
    EXPECT_EQ(QFile::permissions(target) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_TRUE(db().isOpen());

    // Both an earlier backup and any other file keep their contents.
    const QByteArray before = readAll(target);
    const QString other = home().file(QStringLiteral("notes.mdb"));
    writeAll(other, "keep me");
    const QStringList filesBefore = filesIn(home().path());
    addStudent(QStringLiteral("李四"));
    // Both an earlier backup and an unrelated file are refused with a message saying the file
    // already exists.
    for (const QString& existing : {target, other}) {
        EXPECT_FALSE(backup(existing));
        EXPECT_TRUE(prompter().lastMessage().contains(QStringLiteral("已经存在"))) << prompter().lastMessage().toStdString();
    }
    EXPECT_EQ(readAll(target), before);
    EXPECT_EQ(readAll(other), QByteArray("keep me"));
    EXPECT_EQ(filesIn(home().path()), filesBefore);   // no temporary file left behind

    // Cancelling the file dialog does nothing.
    prompter().clear();
    // An empty name is how the prompter answers a cancelled dialog. No message follows.
    prompter().file(QString());
    rv::backupDatabase(nullptr);
    EXPECT_TRUE(prompter().messageTexts().isEmpty());
}

// Another workstation writes while the backup runs: the backup is the
// database as it was when it began, not a mixture of before and after.
TEST_P(MaintenanceTest, ABackupIsOneSnapshotWhileOthersWrite)
{
    addStudent(QStringLiteral("张三"));
    const QString target = home().file(QStringLiteral("快照.mdb"));
    bool wrote = false;
    {
        // A second, separate connection stands for the other workstation.
        QSqlDatabase other;
        QString error;
        ASSERT_TRUE(rv::openDatabase(other, rv::currentConnection(), QStringLiteral("other_workstation"), &error))
            << error.toStdString();
        // The callback is run while the copy is in progress. On its first call only, the other
        // connection inserts 李四, so the write falls in the middle of the backup.
        ASSERT_TRUE(rv::writeBackup(db().connection(), engine(), target, &error, [&](int, int) {
            if (wrote)
                return;
            wrote = true;
            QSqlQuery q(other);
            EXPECT_TRUE(q.exec(QStringLiteral("insert into 学员信息表(姓名) values('李四')")))
                << q.lastError().text().toStdString();
        })) << error.toStdString();
        other.close();
    }
    // Removed only after the inner block has closed and destroyed the connection object.
    QSqlDatabase::removeDatabase(QStringLiteral("other_workstation"));
    EXPECT_TRUE(wrote);
    EXPECT_EQ(names(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    QStringList inBackup;
    {
        QSqlDatabase f = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("read_backup"));
        f.setDatabaseName(target);
        ASSERT_TRUE(f.open());
        QSqlQuery q(f);
        ASSERT_TRUE(q.exec(QStringLiteral("select 姓名 from 学员信息表 order by id")));
        while (q.next())
            inBackup << q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("read_backup"));
    // The backup holds only the row that existed when it began, although the live table now has
    // both.
    EXPECT_EQ(inBackup, QStringList{QStringLiteral("张三")});
}

TEST_P(MaintenanceTest, ARestoreBringsBackTheRowsOfTheBackupAndTheConnectionWorksAfterwards)
{
    const qint64 zhang = addStudent(QStringLiteral("张三"));
    const qint64 wang = addStudent(QStringLiteral("王五"));
    setPhoto(zhang, kPhoto);
    // A booking row tests that rows of a table other than the students are restored too.
    exec(QStringLiteral("insert into 预约学员信息表(学员,记录日期,进度状态,时段类型,时间阀) values(%d,'2026-03-01','2','1','2026-03-05')"),
         {zhang});
    const QString file = makeBackup(QStringLiteral("backup.mdb"));

    // After the backup: a new student, one deleted, a parameter changed.
    addStudent(QStringLiteral("李四"));
    exec(QStringLiteral("delete from 学员信息表 where id=%d"), {wang});
    exec(QStringLiteral("delete from 预约学员信息表 where 1=1"));
    // Parameter 19 is changed after the backup. The check after the restore expects the backup's
    // value again.
    db().setParam(QStringLiteral("19"), QStringLiteral("F"));
    // A connection closed by an earlier fault is opened again, not left closed.
    db().closeConnection();

    EXPECT_EQ(restore(file), QStringLiteral("数据库已恢复"));
    const rvtest::Said* asked = prompter().lastSaid(rvtest::Said::Question);
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->text, QStringLiteral("你确认要还原吗?"));
    EXPECT_EQ(asked->caption, QStringLiteral("提示"));
    EXPECT_EQ(prompter().lastSaid(rvtest::Said::OpenFile)->text, QStringLiteral("access数据库文件(*.mdb)"));
    // The confirmation is the first thing said, before any file dialog.
    EXPECT_EQ(prompter().said.front().kind, rvtest::Said::Question);   // asked before the file dialog

    ASSERT_TRUE(db().isOpen());
    EXPECT_EQ(names(), (QStringList{QStringLiteral("张三"), QStringLiteral("王五")}));
    EXPECT_EQ(scalar(QStringLiteral("select id from 学员信息表 where 姓名='王五'")).toLongLong(), wang);
    EXPECT_EQ(photo(zhang), kPhoto);
    EXPECT_EQ(rows(QStringLiteral("select 学员 from 预约学员信息表")), QStringList{QString::number(zhang)});
    EXPECT_EQ(db().param(QStringLiteral("19")), QStringLiteral("T"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 管理员信息表")).toInt(), 1);
    // New rows continue after the largest restored id (李四's id is not handed out twice either way).
    EXPECT_EQ(addStudent(QStringLiteral("赵六")), wang + 1);
    // No working copy stays in the home folder.
    EXPECT_EQ(filesIn(home().path()).filter(QStringLiteral(".work-")), QStringList());
}

TEST_P(MaintenanceTest, RestoreAsksFirstAndStopsOnNoOrACancelledDialog)
{
    addStudent(QStringLiteral("张三"));
    // Answering no must end the command. Answering yes and then cancelling the file dialog must
    // also change nothing.
    prompter().no();
    rv::restoreDatabase(nullptr);   // no file dialog follows (an unscripted one fails the test)
    EXPECT_TRUE(prompter().messageTexts().isEmpty());
    prompter().yes().file(QString());
    rv::restoreDatabase(nullptr);
    EXPECT_TRUE(prompter().messageTexts().isEmpty());
    EXPECT_EQ(names(), QStringList{QStringLiteral("张三")});
}

TEST_P(MaintenanceTest, FilesThatAreNotSoundBackupsAreRefusedAndTheDatabaseIsUntouched)
{
    addStudent(QStringLiteral("张三"));
    const QString good = makeBackup(QStringLiteral("good.mdb"));
    const QByteArray goodBytes = readAll(good);
    addStudent(QStringLiteral("李四"));

    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        const char* says;   // a part of the message
    };
    // Each case writes one bad file: plain text, an empty file, half of a good backup, a good
    // backup with pages overwritten, a foreign SQLite database, and good backups edited to lose
    // the version table, lose a column or claim a newer version.
    const std::vector<Case> cases = {
        {"text.mdb", [](const QString& p) { writeAll(p, "学员名单\n张三 13800000000\n"); }, "不是数据库文件"},
        {"empty.mdb", [](const QString& p) { writeAll(p, {}); }, "不是数据库文件"},
        {"truncated.mdb", [&](const QString& p) { writeAll(p, goodBytes.left(goodBytes.size() / 2)); }, "已损坏"},
        {"damaged.mdb",
         [&](const QString& p) {
             QByteArray b = goodBytes;
             for (qsizetype i = 4096 + 8; i < 4096 * 3; ++i)   // the second and third page scribbled over
                 b[i] = char(0x5a);
             writeAll(p, b);
         },
         "已损坏"},
        {"other.mdb", [](const QString& p) { onFile(p, {QStringLiteral("create table 联系人(姓名 text)")}); }, "缺少数据表"},
        {"noversion.mdb",
         [&](const QString& p) {
             writeAll(p, goodBytes);
             onFile(p, {QStringLiteral("drop table schema_version")});
         },
         "缺少数据表“schema_version”"},
        {"nocolumn.mdb",
         [&](const QString& p) {
             writeAll(p, goodBytes);
             onFile(p, {QStringLiteral("alter table 学员信息表 drop column 照片")});
         },
         "缺少列“照片”"},
        {"newer.mdb",
         [&](const QString& p) {
             writeAll(p, goodBytes);
             onFile(p, {QStringLiteral("update schema_version set version=99")});
         },
         "版本"},
    };
    // For every case the message starts with the chosen file's name and includes the reason. The
    // database keeps both students and stays open, and the chosen file is byte for byte unchanged.
    for (const Case& c : cases) {
        const QString path = home().file(QString::fromUtf8(c.name));
        c.make(path);
        const QByteArray bytes = readAll(path);
        const QString said = restore(path);
        EXPECT_TRUE(said.startsWith(QStringLiteral("不能用“%1”还原，当前数据库没有改动。").arg(QString::fromUtf8(c.name))))
            << c.name << ": " << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << c.name << ": " << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral(".work-"))) << said.toStdString();   // names the operator's file
        EXPECT_EQ(names(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")})) << c.name;
        EXPECT_EQ(readAll(path), bytes) << c.name << ": the chosen file itself is not touched";
        EXPECT_TRUE(db().isOpen());
    }
    // A file that does not exist gives a different message, which names the full path.
    EXPECT_EQ(restore(home().file(QStringLiteral("missing.mdb"))), QStringLiteral("文件恢复失败\n无法读取文件“%1”").arg(home().file(QStringLiteral("missing.mdb"))));
    EXPECT_EQ(names(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
}

// This test checks that a restore which fails partway leaves everything as it was.
TEST_P(MaintenanceTest, ARestoreThatFailsHalfwayChangesNothing)
{
    const qint64 zhang = addStudent(QStringLiteral("张三"));
    const QString file = makeBackup(QStringLiteral("dup.mdb"));
    addStudent(QStringLiteral("李四"));
    // A sound file whose rows break a rule of the database (one booking per
    // student): the last tables are written after the first were emptied.
    QStringList drops;
    {
        QSqlDatabase f = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("find_index"));
        f.setDatabaseName(file);
        ASSERT_TRUE(f.open());
        QSqlQuery q(f);
        // Dropping every index on the booking table lets the backup hold two bookings for one
        // student, which the live database does not allow.
        q.exec(QStringLiteral("select name from sqlite_master where type='index' and tbl_name='预约学员信息表'"));
        while (q.next())
            drops << QStringLiteral("drop index ") + q.value(0).toString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("find_index"));
    const QString booking = QStringLiteral("insert into 预约学员信息表(学员,记录日期,进度状态,时段类型,时间阀) values(%1,'2026-03-01','2','1','2026-03-05')").arg(zhang);
    onFile(file, drops + QStringList{booking, booking});
    // The edited file still passes the file check, so the failure happens only while its rows are
    // being written.
    ASSERT_EQ(rv::checkDatabaseFile(file), QString());

    const QString said = restore(file);
    // The failure names the table being written and the constraint reason from databaseErrorText.
    EXPECT_TRUE(said.startsWith(QStringLiteral("文件恢复失败\n写入数据表“预约学员信息表”时出错：数据不符合数据库的约束（")))
        << said.toStdString();
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(names(), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    // The permissions table still has rows, so tables emptied before the failing one were put back
    // as well.
    EXPECT_GT(scalar(QStringLiteral("select count(*) from 权限信息表")).toInt(), 0);
}

TEST_P(MaintenanceTest, ABackupOfTheOtherEngineRestoresHere)
{
    // Another school's database on the other engine, with rows of its own.
    rv::ConnectionSettings other;
    QString pgName;
    // On a SQLite run the other database is a new Postgres one. On a Postgres run it is a new
    // SQLite file with its own school and administrator.
    if (engine() == rv::Engine::Sqlite) {
        QString error;
        ASSERT_TRUE(createFreshDatabase(rv::Engine::Postgres, &pgName, &error)) << error.toStdString();
        other = *rvtest::testServer();
        other.database = pgName;
    } else {
        rv::NewDatabase info;
        info.schoolName = QStringLiteral("分校");
        info.adminLogin = QStringLiteral("boss");
        info.adminPassword = QStringLiteral("Another pw 9");
        other.file = home().file(QStringLiteral("other/hmSVdatabase.mdb"));
        QString error;
        ASSERT_TRUE(rv::createDatabaseFile(other.file, info, &error)) << error.toStdString();
    }
    const QString file = home().file(QStringLiteral("moved.mdb"));
    {
        QSqlDatabase o;
        QString error;
        ASSERT_TRUE(rv::openDatabase(o, other, QStringLiteral("other_engine"), &error)) << error.toStdString();
        {
            QSqlQuery q(o);
            // Explicit ids 41 and 40, a null remark, binary photo bytes and an address with both
            // quote kinds test that values and ids cross engines unchanged.
            ASSERT_TRUE(q.exec(QStringLiteral("insert into 学员信息表(id,姓名,总学时,进度状态,禁考状态) values(41,'周七',72,'3','0')")));
            ASSERT_TRUE(q.exec(QStringLiteral("insert into 学员信息表(id,姓名,总学时,进度状态,禁考状态,备注) values(40,'吴八',60,'1','1',null)")));
            q.prepare(QStringLiteral("update 学员信息表 set 照片=?, 家庭住址=? where id=41"));
            q.addBindValue(kPhoto);
            q.addBindValue(QStringLiteral("O'Brien路 \"3\"号"));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            ASSERT_TRUE(q.exec(QStringLiteral("insert into 收费标准表(收费项目,驾照类型,费用) values(1,'C1',3800)")));
        }
        ASSERT_TRUE(rv::writeBackup(o, other.engine, file, &error)) << error.toStdString();
        o.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other_engine"));
    if (!pgName.isEmpty())
        dropDatabase(pgName);
    ASSERT_EQ(rv::checkDatabaseFile(file), QString());

    addStudent(QStringLiteral("张三"));
    EXPECT_EQ(restore(file), QStringLiteral("数据库已恢复"));
    EXPECT_EQ(rows(QStringLiteral("select id, 姓名, 总学时, 进度状态, 禁考状态, 家庭住址 from 学员信息表 order by id")),
              (QStringList{QStringLiteral("40|吴八|60|1|1|"), QStringLiteral("41|周七|72|3|0|O'Brien路 \"3\"号")}));
    EXPECT_TRUE(scalar(QStringLiteral("select 备注 from 学员信息表 where id=40")).isNull());
    EXPECT_EQ(photo(41), kPhoto);
    EXPECT_EQ(rows(QStringLiteral("select 收费项目, 驾照类型, 费用 from 收费标准表")), QStringList{QStringLiteral("1|C1|3800")});
    // Parameter 10 comes from the backup, so it is the other database's school name: the fresh
    // Postgres database's name on a SQLite run, 分校 on a Postgres run.
    EXPECT_EQ(db().param(QStringLiteral("10")), engine() == rv::Engine::Sqlite ? QStringLiteral("禾木桥驾校") : QStringLiteral("分校"));
    // After restoring ids 40 and 41, the next student gets 42.
    EXPECT_EQ(addStudent(QStringLiteral("郑九")), 42);
    exec(QStringLiteral("insert into 收费标准表(收费项目,驾照类型,费用) values(2,'C2',4000)"));
    // The fee table's counter also follows the restored row, so the new row gets id 2.
    EXPECT_EQ(scalar(QStringLiteral("select max(id) from 收费标准表")).toInt(), 2);
}

TEST_P(MaintenanceTest, ALeftoverOfAnEarlierCompactionIsRemoved)
{
    // The leftover is looked for next to the database file on SQLite, and in the home directory on
    // Postgres.
    const QString folder = engine() == rv::Engine::Sqlite ? QFileInfo(db().settings().file).absolutePath() : rv::homeDir();
    writeAll(rv::leftoverFile(folder), "half a compaction");
    ASSERT_TRUE(QFileInfo::exists(folder + QStringLiteral("/temp.mdb")));
    // Making a backup removes the leftover named by leftoverFile.
    makeBackup(QStringLiteral("b.mdb"));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/temp.mdb")));
}

TEST_P(MaintenanceTest, CompactingAFileKeepsItsRowsAndAMissingFileIsReported)
{
    for (int i = 0; i < 200; ++i)
        addStudent(QStringLiteral("学员%1").arg(i));
    // Deleting all but three of 200 students leaves free space for the compaction to reclaim.
    exec(QStringLiteral("delete from 学员信息表 where id > 3"));
    const QString file = makeBackup(QStringLiteral("compact.mdb"));
    // A leftover temp.mdb in the home directory must be removed by the compaction, without any
    // message.
    writeAll(home().file(QStringLiteral("temp.mdb")), "leftover");

    prompter().clear();
    EXPECT_TRUE(rv::compactDatabase(file));
    EXPECT_TRUE(prompter().messageTexts().isEmpty()) << prompter().lastMessage().toStdString();
    EXPECT_FALSE(QFileInfo::exists(home().file(QStringLiteral("temp.mdb"))));
    EXPECT_EQ(rv::checkDatabaseFile(file), QString());
    // The compacted file must still pass the check and restore the three remaining students.
    EXPECT_EQ(restore(file), QStringLiteral("数据库已恢复"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学员信息表")).toInt(), 3);

    prompter().clear();
    // A missing file makes compactDatabase return false with a single message.
    EXPECT_FALSE(rv::compactDatabase(home().file(QStringLiteral("nothing.mdb"))));
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("数据库文件不存在！")});
}

RV_DB_TEST_SUITE(MaintenanceTest);

// Both SQLite codes, including extended ones, and Postgres SQLSTATE codes map to the same Chinese
// reasons, and codes not listed get the general reason. The text is the reason followed, in
// full-width parentheses, by the database text and then the driver text.
TEST(MaintenanceText, DatabaseFailuresGiveTheReasonInChineseWithTheEnginesTextAfter)
{
    struct Case {
        const char* code;
        const char* databaseText;
        const char* reason;
    };
    const Case cases[] = {
        {"11", "database disk image is malformed", "数据库文件已损坏"},
        {"267", "database disk image is malformed", "数据库文件已损坏"},   // SQLITE_CORRUPT_VTAB, an extended code
        {"26", "file is not a database", "文件不是数据库文件"},
        {"5", "database is locked", "数据库正被其他工作站使用，请稍后再试"},
        {"517", "database is locked", "数据库正被其他工作站使用，请稍后再试"},
        {"13", "database or disk is full", "磁盘已满"},
        {"2067", "UNIQUE constraint failed: 参数表.参数编号", "数据不符合数据库的约束（如重复的记录）"},
        {"23505", "duplicate key value violates unique constraint", "数据不符合数据库的约束（如重复的记录）"},
        {"08006", "server closed the connection unexpectedly", "与数据库服务器的连接中断"},
        {"1", "no such table: x", "数据库报告错误"},
        {"42P01", "relation \"x\" does not exist", "数据库报告错误"},
    };
    for (const Case& c : cases) {
        // QSqlError's arguments are the driver text, the database text, the error type and the
        // code.
        const QSqlError e(QStringLiteral("Unable to execute statement"), QString::fromUtf8(c.databaseText),
                          QSqlError::StatementError, QString::fromLatin1(c.code));
        EXPECT_EQ(rv::databaseErrorText(e), QStringLiteral("%1（%2 Unable to execute statement）")
                                                .arg(QString::fromUtf8(c.reason), QString::fromUtf8(c.databaseText)))
            << c.code;
    }
}
