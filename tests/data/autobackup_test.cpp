/*
 * Exercises automatic backups at two levels. First come the pure helpers: the dated file name and
 * the moment read back from it, the choice of which old backups to delete, the side-bar status
 * line, and the check for whether today's backup is due. Then come database-backed tests. They
 * cover writing a dated backup and restoring its rows, and thinning a folder while other files
 * stay. They also cover the main window's background backup and how its label reports success or a
 * failing folder, which workstation backs up against a server, and the command-line backup
 * command.
 */
#include "data/autobackup.h"
#include "app/mainwindow.h"
#include "data/clock.h"
#include "data/maintenance.h"
#include "platform/home.h"
#include "platform/osservices.h"
#include "tests/support/dbfixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using rvtest::DbTest;

namespace {

// The slash must come out as an underscore in the file name, as the first check of the name test
// shows, so the backup cannot land in a subfolder.
const QString kSchool = QStringLiteral("禾木桥/驾校");   // a separator that must not leave the folder

// Builds the file name a dated backup of kSchool gets for a given day and hhmm time, so tests can
// list expected files without calling the code under test.
QString nameAt(const QString& date, const QString& time = QStringLiteral("0802"))
{
    return QStringLiteral("禾木桥_驾校_%1_%2.mdb").arg(date, time);
}

// Sorts a copy, so lists can be compared whatever order the code under test returns them in.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

// Creates a one-byte file. Only its name matters to the tests that call it.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

// A name counts as one of ours only if it has the exact school prefix, a real calendar date, a
// four-digit time and a final ".mdb". Any other name gives an invalid moment.
TEST(BackupNames, TheSchoolsNameIsMadeSafeAndTheMomentReadBack)
{
    const QDateTime at(QDate(2026, 12, 13), QTime(8, 2));
    EXPECT_EQ(rv::datedBackupName(kSchool, at), QStringLiteral("禾木桥_驾校_2026-12-13_0802.mdb"));
    EXPECT_EQ(rv::datedBackupMoment(rv::datedBackupName(kSchool, at), kSchool), at);
    struct Case {
        const char* name;
        bool ours;
    } cases[] = {
        {"禾木桥_驾校_2026-12-13_0802.mdb", true},
        {"禾木桥_驾校_2026-12-13_0802.mdb.bak", false},
        {"禾木桥_驾校_2026-13-01_0802.mdb", false},      // no such month
        {"禾木桥_驾校_2026-12-13_08022.mdb", false},
        {"禾木桥_驾校_2026-12-13.mdb", false},
        {"别的驾校_2026-12-13_0802.mdb", false},
        {"禾木桥_驾校_手工备份.mdb", false},
        {"hmSVdatabase.mdb", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rv::datedBackupMoment(QString::fromUtf8(c.name), kSchool).isValid(), c.ours) << c.name;
}

// With two backups a day over 74 days and one a month before that, the expected kept set is 41
// files. That is 30 daily ones, the 17:30 files of 2026-11-30 and 2026-10-31, and the
// first-of-month files for January to September. Every 2025 file is removed.
TEST(BackupRetention, KeepsThirtyDaysAndOnePerMonthForAYearAndNothingElseOfOurs)
{
    QStringList files;
    // Two a day from 2026-10-01 to 2026-12-13 (the later of each day is the newest).
    for (QDate d(2026, 10, 1); d <= QDate(2026, 12, 13); d = d.addDays(1)) {
        files << nameAt(d.toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("0802"))
              << nameAt(d.toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("1730"));
    }
    // One on the 1st of each month back to 2025-06.
    for (QDate d(2025, 6, 1); d < QDate(2026, 10, 1); d = d.addMonths(1))
        files << nameAt(d.toString(QStringLiteral("yyyy-MM-dd")));
    const QStringList foreign{QStringLiteral("别的驾校_2020-01-01_0000.mdb"), QStringLiteral("notes.txt"),
                              QStringLiteral("禾木桥_驾校_2020-01-01_0000.mdb.part"),
                              QStringLiteral("hmSVdatabase.mdb")};
    // The last two arguments are the number of days and the number of months to keep. The result
    // lists only names to delete, never the files to keep.
    const QStringList removed = rv::backupsToRemove(files + foreign, kSchool, 30, 12);

    QStringList kept;
    for (const QString& f : files)
        if (!removed.contains(f))
            kept << f;
    QStringList expected;
    // The newest of each of the last 30 days: 2026-11-14 .. 2026-12-13 at 17:30.
    for (QDate d(2026, 11, 14); d <= QDate(2026, 12, 13); d = d.addDays(1))
        expected << nameAt(d.toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("1730"));
    // The newest of each of the 12 months 2026-01 .. 2026-12 (December's is already among the days).
    expected << nameAt(QStringLiteral("2026-11-30"), QStringLiteral("1730")) << nameAt(QStringLiteral("2026-10-31"), QStringLiteral("1730"));
    for (int m = 1; m <= 9; ++m)
        expected << nameAt(QDate(2026, m, 1).toString(QStringLiteral("yyyy-MM-dd")));
    expected.removeDuplicates();
    EXPECT_EQ(sorted(kept), sorted(expected));
    for (const QString& f : foreign)
        EXPECT_FALSE(removed.contains(f)) << f.toStdString();
}

// With three backups from 12-11 to 12-13, any setting that keeps nothing beyond one day or one
// month still leaves 12-13. Only the two older files come back for removal.
TEST(BackupRetention, SettingsOfZeroAndFewFiles)
{
    const QStringList three{nameAt(QStringLiteral("2026-12-11")), nameAt(QStringLiteral("2026-12-12")),
                            nameAt(QStringLiteral("2026-12-13"))};
    EXPECT_TRUE(rv::backupsToRemove(three, kSchool, 30, 12).isEmpty());
    // No daily backups kept: the newest of the month still stays.
    EXPECT_EQ(sorted(rv::backupsToRemove(three, kSchool, 0, 12)), sorted(three.mid(0, 2)));
    EXPECT_EQ(sorted(rv::backupsToRemove(three, kSchool, 1, 0)), sorted(three.mid(0, 2)));
    // Nothing kept by the counts: the newest, just written, still stays.
    EXPECT_EQ(sorted(rv::backupsToRemove(three, kSchool, 0, 0)), sorted(three.mid(0, 2)));
    // An empty folder gives nothing to remove, whatever the counts.
    EXPECT_TRUE(rv::backupsToRemove({}, kSchool, 30, 12).isEmpty());
}

// The cases use `now` 12-13 09:00. A good backup three days old shows no warning, but one four
// days old adds the overdue line. A failed attempt adds the error line even when no backup has
// ever succeeded.
TEST(BackupStatus, TheSideBarLine)
{
    const QDateTime now(QDate(2026, 12, 13), QTime(9, 0));
    struct Case {
        const char* what;
        QDateTime good;
        QDateTime attempt;
        const char* error;
        const char* text;
        bool warning;
    } cases[] = {
        {"never", {}, {}, "", "上次备份：还没有", false},
        {"this morning", QDateTime(QDate(2026, 12, 13), QTime(8, 2)), QDateTime(QDate(2026, 12, 13), QTime(8, 2)), "",
         "上次备份：2026-12-13 08:02", false},
        {"three days", QDateTime(QDate(2026, 12, 10), QTime(8, 2)), QDateTime(QDate(2026, 12, 10), QTime(8, 2)), "",
         "上次备份：2026-12-10 08:02", false},
        {"four days", QDateTime(QDate(2026, 12, 9), QTime(8, 2)), QDateTime(QDate(2026, 12, 9), QTime(8, 2)), "",
         "上次备份：2026-12-09 08:02\n已经超过三天没有备份", true},
        {"failed today", QDateTime(QDate(2026, 12, 12), QTime(8, 2)), QDateTime(QDate(2026, 12, 13), QTime(8, 0)),
         "磁盘已满", "上次备份：2026-12-12 08:02\n备份失败：磁盘已满", true},
        {"failed first", {}, QDateTime(QDate(2026, 12, 13), QTime(8, 0)), "磁盘已满",
         "上次备份：还没有\n备份失败：磁盘已满", true},
    };
    for (const Case& c : cases) {
        rv::BackupRecord r;
        r.lastGood = c.good;
        r.lastAttempt = c.attempt;
        r.lastError = QString::fromUtf8(c.error);
        const rv::BackupStatusLine line = rv::backupStatusLine(r, now);
        EXPECT_EQ(line.text, QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(line.warning, c.warning) << c.what;
    }
    rv::BackupRecord r;
    // A backup is due when there has never been a good one, or when the last good one falls on an
    // earlier calendar date. Only the date is compared, so 23:59 yesterday is due and 00:01 today
    // is not.
    EXPECT_TRUE(rv::automaticBackupDue(r, now.date()));
    r.lastGood = QDateTime(QDate(2026, 12, 12), QTime(23, 59));
    EXPECT_TRUE(rv::automaticBackupDue(r, now.date()));   // ran past midnight: the next start backs up
    r.lastGood = QDateTime(QDate(2026, 12, 13), QTime(0, 1));
    EXPECT_FALSE(rv::automaticBackupDue(r, now.date()));
}

class AutoBackupTest : public DbTest {
protected:
    // Backups made in these tests go to a 备份 folder under the test's home directory.
    QString folder() { return home().file(QStringLiteral("备份")); }
    // Lists only .mdb files, sorted by name, so a temporary file with another suffix would not
    // show here.
    QStringList backups() { return QDir(folder()).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name); }
};

// The remark contains a single quote and a percent sign. A restore that mangled either would make
// the compared rows differ.
TEST_P(AutoBackupTest, ABackupOfEachEngineRestoresToTheSameRows)
{
    const qint64 id = addStudent(QStringLiteral("覃沁"));
    exec(QStringLiteral("update 学员信息表 set 备注='%s' where id=%d"), {QStringLiteral("引号' 和 %"), id});
    const QStringList before = rows(QStringLiteral("select id,姓名,备注,进度状态 from 学员信息表 order by id"));
    const QDateTime at(QDate(2026, 12, 13), QTime(8, 2));
    // makeDatedBackup takes the connection settings, the school, the folder, the moment for the
    // name, and the day and month counts passed on to the thinning.
    const rv::BackupOutcome o = rv::makeDatedBackup(db().settings(), kSchool, folder(), at, 30, 12);
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(QFileInfo(o.file).fileName(), QStringLiteral("禾木桥_驾校_2026-12-13_0802.mdb"));
    // The backup must not be readable by the group or by others.
    EXPECT_EQ(QFileInfo(o.file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(backups(), QStringList{QFileInfo(o.file).fileName()});   // no temporary file left

    exec(QStringLiteral("delete from 学员信息表"));
    addStudent(QStringLiteral("后来的"));
    QString error;
    // restoreRows replaces the current rows with the backup's. The student added after the backup
    // disappears, and the deleted rows come back.
    ASSERT_TRUE(rv::restoreRows(db().connection(), engine(), o.file, &error)) << error.toStdString();
    EXPECT_EQ(rows(QStringLiteral("select id,姓名,备注,进度状态 from 学员信息表 order by id")), before);
}

// Keeping 2 days and 1 month, the new 12-13 backup and 12-02 survive as the two newest days.
// December's newest is already 12-13, so 12-01 and 11-05 go. Files not named for this school are
// left alone.
TEST_P(AutoBackupTest, TheFolderIsThinnedAndForeignFilesStay)
{
    QDir().mkpath(folder());
    const QStringList old{nameAt(QStringLiteral("2026-12-01")), nameAt(QStringLiteral("2026-12-02")),
                          nameAt(QStringLiteral("2026-11-05"))};
    for (const QString& f : old + QStringList{QStringLiteral("自己的备份.mdb"), QStringLiteral("别的驾校_2026-12-01_0802.mdb")})
        touch(folder() + QLatin1Char('/') + f);
    const rv::BackupOutcome o =
        rv::makeDatedBackup(db().settings(), kSchool, folder(), QDateTime(QDate(2026, 12, 13), QTime(8, 2)), 2, 1);
    ASSERT_TRUE(o.ok) << o.error.toStdString();
    EXPECT_EQ(sorted(o.removed), sorted({nameAt(QStringLiteral("2026-12-01")), nameAt(QStringLiteral("2026-11-05"))}));
    EXPECT_EQ(sorted(backups()), sorted({nameAt(QStringLiteral("2026-12-02")), nameAt(QStringLiteral("2026-12-13")),
                                         QStringLiteral("自己的备份.mdb"), QStringLiteral("别的驾校_2026-12-01_0802.mdb")}));
}

// The fixed clock decides both the file name's moment and whether a backup is due. The setting is
// needed even on a server (see the last test but one).
TEST_P(AutoBackupTest, TheFirstLoginOfTheDayBacksUpInTheBackgroundAndTheSideBarShowsIt)
{
    rv::FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(8, 2)));
    rv::setSetting(QStringLiteral("backup/automatic"), true);   // also on the server
    rv::MainWindow w;
    w.show();
    // Starting returns at once with the backup running. QTRY_VERIFY waits, up to 30 seconds, for
    // it to finish.
    w.startAutomaticBackup();
    ASSERT_NE(w.automaticBackup(), nullptr);
    EXPECT_TRUE(w.lblbackup->isVisible());
    EXPECT_TRUE(w.automaticBackup()->running());
    EXPECT_TRUE(w.lblbackup->text().contains(QStringLiteral("正在备份")));
    QTRY_VERIFY_WITH_TIMEOUT(!w.automaticBackup()->running(), 30000);
    EXPECT_EQ(w.lblbackup->text(), QStringLiteral("上次备份：2026-12-13 08:02"));
    EXPECT_FALSE(w.lblbackup->property("warning").toBool());
    EXPECT_EQ(backups().size(), 1);

    // A second start the same day makes none; the next day's does.
    w.startAutomaticBackup();
    EXPECT_FALSE(w.automaticBackup()->running());
    // A second fixed clock moves today to the next morning, so the third start finds the backup
    // due again.
    rv::FixedClock tomorrow(QDateTime(QDate(2026, 12, 14), QTime(7, 55)));
    w.startAutomaticBackup();
    QTRY_VERIFY_WITH_TIMEOUT(!w.automaticBackup()->running(), 30000);
    EXPECT_EQ(backups().size(), 2);
    EXPECT_TRUE(prompter().said.empty());
}

// The folder setting names a path beneath a regular file, so the folder cannot be created and the
// backup fails.
TEST_P(AutoBackupTest, AFolderThatCannotBeWrittenShowsRedAndTheWorkGoesOn)
{
    touch(home().file(QStringLiteral("a-file")));
    rv::setSetting(QStringLiteral("backup/folder"), home().file(QStringLiteral("a-file/备份")));
    rv::setSetting(QStringLiteral("backup/automatic"), true);
    rv::MainWindow w;
    w.show();
    w.startAutomaticBackup();
    // The label must signal the failure through its warning property, its text and a red style
    // sheet, without any message box.
    QTRY_VERIFY_WITH_TIMEOUT(w.automaticBackup() && !w.automaticBackup()->running(), 30000);
    EXPECT_TRUE(w.lblbackup->property("warning").toBool());
    EXPECT_TRUE(w.lblbackup->text().contains(QStringLiteral("备份失败")));
    EXPECT_TRUE(w.lblbackup->styleSheet().contains(QStringLiteral("#c00000")));
    EXPECT_TRUE(prompter().said.empty());   // nothing interrupts the operator
    // The database is untouched and still in use.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 参数表 where 参数编号='10'")).toInt(), 1);
}

// No automatic setting is made here. On Postgres no backup object is created and the label stays
// hidden. On SQLite a backup runs anyway.
TEST_P(AutoBackupTest, OnAServerOnlyTheWorkstationThatIsToldToBacksUp)
{
    rv::MainWindow w;
    w.show();
    w.startAutomaticBackup();
    if (engine() == rv::Engine::Postgres) {
        EXPECT_EQ(w.automaticBackup(), nullptr);
        EXPECT_FALSE(w.lblbackup->isVisible());
    } else {
        ASSERT_NE(w.automaticBackup(), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!w.automaticBackup()->running(), 30000);
        EXPECT_EQ(backups().size(), 1);
    }
}

// backupCommand returns 0 with a confirmation in `out` on success, and 1 with the failure in
// `err`. The second target lies beneath a regular file, so it cannot be written.
TEST_P(AutoBackupTest, TheBackupCommand)
{
    QString out, err;
    EXPECT_EQ(rv::backupCommand(home().file(QStringLiteral("到这里")), &out, &err), 0) << err.toStdString();
    EXPECT_EQ(QDir(home().file(QStringLiteral("到这里"))).entryList({QStringLiteral("*.mdb")}, QDir::Files).size(), 1);
    EXPECT_TRUE(out.contains(QStringLiteral("已备份到")));

    touch(home().file(QStringLiteral("a-file")));
    out.clear();
    err.clear();
    EXPECT_EQ(rv::backupCommand(home().file(QStringLiteral("a-file/x")), &out, &err), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("备份失败"))) << err.toStdString();
    EXPECT_TRUE(rv::currentDatabase() == &db());   // the command's own connection does not replace the program's
}

RV_DB_TEST_SUITE(AutoBackupTest);
