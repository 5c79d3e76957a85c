/*
 * Covers the road from launch to the main window: the connection string format and its parser, the
 * saved connection settings, database creation from the command line, and startSession with its
 * splash, first-start, connection, login and main windows. startSession is given a callable that
 * receives each dialog and returns a result code. StartupScript records each dialog's class name
 * and lets a test answer it, so the order of windows is checked without user input. TempHome gives
 * each test its own home for settings and database files, and ScriptedPrompter captures messages
 * and file choices. One test needs a PostgreSQL server named by RAVADAZA_TEST_PG.
 */
#include "data/schema.h"
#include "data/connection.h"
#include "app/startup.h"
#include "data/database.h"
#include "app/logindialog.h"
#include "app/connectiondialog.h"
#include "app/firststartdialog.h"
#include "app/splashscreen.h"
#include "app/mainwindow.h"
#include "data/newdb.h"
#include "platform/home.h"
#include "platform/osservices.h"

#include "platform/prompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include "tests/support/dbfixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

TEST(ConnectionString, PiecesAppendedAndReadBack)
{
    rv::ConnectionSettings file;
    file.file = QStringLiteral("/srv/驾校/hmSVdatabase.mdb");
    file.password = QStringLiteral("58203947mpv");
    const QString s = rv::connectionString(file);
    // The SQLite form is semicolon-separated: Driver, Data Source, a quoted Password, Busy Timeout
    // and Journal Mode. The password must appear exactly once.
    EXPECT_EQ(s, QStringLiteral("Driver=QSQLITE;Data Source=/srv/驾校/hmSVdatabase.mdb;Password=\"58203947mpv\";"
                                "Busy Timeout=5000;Journal Mode=WAL"));
    EXPECT_EQ(s.count(QStringLiteral("58203947mpv")), 1);
    auto back = rv::parseConnectionString(s);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->file, file.file);
    EXPECT_EQ(back->password, file.password);

    rv::ConnectionSettings server;
    server.engine = rv::Engine::Postgres;
    server.host = QStringLiteral("10.0.0.5");
    server.port = 5433;
    server.database = QStringLiteral("jx");
    server.user = QStringLiteral("office");
    // A semicolon and a double quote in the password check that quoting survives the round trip.
    server.password = QStringLiteral("a;b\"c");
    auto parsed = rv::parseConnectionString(rv::connectionString(server));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->engine, rv::Engine::Postgres);
    EXPECT_EQ(parsed->host, server.host);
    EXPECT_EQ(parsed->port, 5433);
    EXPECT_EQ(parsed->database, server.database);
    EXPECT_EQ(parsed->user, server.user);
    EXPECT_EQ(parsed->password, server.password);
    // The parser rejects an empty string, an unknown driver, a server form with an empty Host and
    // a SQLite form with no Data Source.
    for (const char* bad : {"", "Driver=ODBC;Data Source=x", "Driver=QPSQL;Host=;Database=x", "Driver=QSQLITE;"})
        EXPECT_FALSE(rv::parseConnectionString(QString::fromLatin1(bad))) << bad;
}

TEST(ConnectionSettings, TheDatabasePasswordIsASettingAndAServerTakesPrecedence)
{
    rvtest::TempHome home;
    // With nothing saved, the current connection is the embedded SQLite file in the home, using
    // the built-in database password.
    rv::ConnectionSettings c = rv::currentConnection();
    EXPECT_EQ(c.engine, rv::Engine::Sqlite);
    EXPECT_EQ(c.file, home.file(QStringLiteral("hmSVdatabase.mdb")));
    EXPECT_EQ(c.password, QStringLiteral("58203947mpv"));
    rv::ConnectionSettings server;
    server.engine = rv::Engine::Postgres;
    server.host = QStringLiteral("127.0.0.1");
    server.database = QStringLiteral("jx");
    server.password = QStringLiteral("secret");
    // Saving a server makes it current. The settings file, which now holds a password, must not be
    // readable by group or others.
    rv::saveConnection(server);
    EXPECT_EQ(rv::currentConnection().engine, rv::Engine::Postgres);
    EXPECT_EQ(QFile::permissions(rv::settingsFile()) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    // Saving the embedded connection switches back to SQLite.
    rv::saveConnection(rv::embeddedConnection());
    EXPECT_EQ(rv::currentConnection().engine, rv::Engine::Sqlite);
}

TEST(CommandLine, CreateDatabaseReadsThePasswordFromInputAndNeverOverwrites)
{
    rvtest::TempHome home;
    // --home sets where files go; --school and --admin give the school name and the admin's login
    // id.
    rv::StartOptions o = rv::parseCommandLine({"ravadaza", "--create-database", "--home", home.path(), "--school",
                                               "禾木桥驾校", "--admin", "boss"});
    ASSERT_TRUE(o.error.isEmpty());
    EXPECT_TRUE(o.createDatabase);
    EXPECT_EQ(o.home, home.path());
    QString out, err;
    // The admin password is the first line of the input text. Empty input returns 2 and writes no
    // file. A password returns 0. A second run over the existing file returns 1 and keeps the
    // first password, as the logins below show.
    EXPECT_EQ(rv::createDatabaseCommand(o, QString(), &out, &err), 2);   // no password
    EXPECT_FALSE(QFile::exists(rv::defaultDatabaseFile()));
    EXPECT_EQ(rv::createDatabaseCommand(o, QStringLiteral("s3cret\n"), &out, &err), 0) << err.toStdString();
    EXPECT_TRUE(QFile::exists(rv::defaultDatabaseFile()));
    EXPECT_EQ(rv::createDatabaseCommand(o, QStringLiteral("other\n"), &out, &err), 1);
    {
        rv::Database d;
        d.open();
        ASSERT_TRUE(d.isOpen());
        // Parameter 10 receives the --school value.
        EXPECT_EQ(d.param(QStringLiteral("10")), QStringLiteral("禾木桥驾校"));
        rvtest::ScriptedPrompter p;
        EXPECT_TRUE(rv::tryLogin(QStringLiteral("boss"), QStringLiteral("s3cret")));
        EXPECT_FALSE(rv::tryLogin(QStringLiteral("boss"), QStringLiteral("other")));
    }
    // An unknown option, and --home without a value, each set error; --write-sms-account sets its
    // own flag.
    EXPECT_FALSE(rv::parseCommandLine({"ravadaza", "--bogus"}).error.isEmpty());
    EXPECT_TRUE(rv::parseCommandLine({"ravadaza", "--write-sms-account"}).writeSmsAccount);
    EXPECT_FALSE(rv::parseCommandLine({"ravadaza", "--home"}).error.isEmpty());
    o.admin = QStringLiteral("Bad Id");
    // An admin id containing a blank gets the same code 2 as a missing password.
    EXPECT_EQ(rv::createDatabaseCommand(o, QStringLiteral("x\n"), &out, &err), 2);
}

TEST(CommandLine, CreateDatabaseFillsTheConfiguredServersEmptyDatabaseOnce)
{
    // Without a configured server the assertion fails the test instead of skipping it.
    const auto server = rvtest::testServer();
    ASSERT_TRUE(server) << "no PostgreSQL server for the tests: set RAVADAZA_TEST_PG";
    rvtest::TempHome home;
    // The process id in the name keeps concurrent runs from sharing a database.
    const QString name = QStringLiteral("rvt_create_%1").arg(QCoreApplication::applicationPid());
    // Runs one statement through a separate connection name. The inner scope ends the QSqlDatabase
    // and QSqlQuery before removeDatabase, which Qt needs to remove a connection that is no longer
    // in use.
    auto onServer = [&](const QString& sql) {
        {
            QSqlDatabase a;
            QString error;
            ASSERT_TRUE(rv::openDatabase(a, *server, QStringLiteral("rvt_create_admin"), &error)) << error.toStdString();
            QSqlQuery q(a);
            EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("rvt_create_admin"));
    };
    onServer(QStringLiteral("drop database if exists ") + name);
    // template0 with UTF8 gives a completely empty database.
    onServer(QStringLiteral("create database ") + name + QStringLiteral(" encoding 'UTF8' template template0"));
    rv::ConnectionSettings c = *server;
    c.database = name;
    // With the server saved as current, creation fills that database and writes no default file,
    // as checked below.
    rv::saveConnection(c);

    const rv::StartOptions o = rv::parseCommandLine({"ravadaza", "--create-database", "--school", "禾木桥驾校", "--admin", "boss"});
    QString out, err;
    EXPECT_EQ(rv::createDatabaseCommand(o, QStringLiteral("s3cret\n"), &out, &err), 0) << err.toStdString();
    EXPECT_FALSE(QFile::exists(rv::defaultDatabaseFile()));
    {
        rv::Database d;
        d.open();
        ASSERT_TRUE(d.isOpen());
        EXPECT_EQ(d.engine(), rv::Engine::Postgres);
        EXPECT_EQ(d.param(QStringLiteral("10")), QStringLiteral("禾木桥驾校"));
        rvtest::ScriptedPrompter p;
        EXPECT_TRUE(rv::tryLogin(QStringLiteral("boss"), QStringLiteral("s3cret")));
    }
    // A database that holds the tables is never touched again.
    EXPECT_EQ(rv::createDatabaseCommand(o, QStringLiteral("other\n"), &out, &err), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("already holds the tables"))) << err.toStdString();
    {
        rv::Database d;
        d.open();
        rvtest::ScriptedPrompter p;
        EXPECT_TRUE(rv::tryLogin(QStringLiteral("boss"), QStringLiteral("s3cret")));
        EXPECT_FALSE(rv::tryLogin(QStringLiteral("boss"), QStringLiteral("other")));
    }
    // "with (force)" drops the database even if sessions are still connected.
    onServer(QStringLiteral("drop database ") + name + QStringLiteral(" with (force)"));
}

namespace {
// Runs the start-up with the windows answered by `answer`.
struct StartupScript {
    QStringList shown;
    std::function<int(QDialog*)> answer;
    // Records each dialog's class in order, then lets answer decide the result code.
    int operator()(QDialog* d)
    {
        shown << d->metaObject()->className();
        return answer(d);
    }
};
} // namespace

TEST(Startup, CancellingTheFirstStartLeavesNothing)
{
    rvtest::TempHome home;
    rvtest::ScriptedPrompter p;
    StartupScript script;
    // Only the first-start window is rejected. The home must then hold no files at all, so nothing
    // is written before that window is accepted. With true, the splash comes first.
    script.answer = [](QDialog* d) { return qobject_cast<rv::FirstStartDialog*>(d) ? int(QDialog::Rejected) : int(QDialog::Accepted); };
    // std::ref makes startSession call this very object, so shown fills in the test's instance
    // rather than a copy.
    auto session = rv::startSession(std::ref(script), true);
    EXPECT_FALSE(session);
    EXPECT_EQ(script.shown, (QStringList{"rv::SplashScreen", "rv::FirstStartDialog"}));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList());
}

TEST(Startup, FirstStartCreatesTheDatabaseThenCancellingLoginEndsWithoutTheMainWindow)
{
    rvtest::TempHome home;
    rvtest::ScriptedPrompter p;
    StartupScript script;
    script.answer = [](QDialog* d) {
        // The first click, with differing passwords, is refused with one message and keeps the
        // window open. The second, with matching passwords, accepts it, and result() passes that
        // on.
        if (auto* first = qobject_cast<rv::FirstStartDialog*>(d)) {
            first->findChild<QLineEdit*>(QStringLiteral("edtjxmc"))->setText(QStringLiteral("禾木桥驾校"));
            first->findChild<QLineEdit*>(QStringLiteral("edtdlh"))->setText(QStringLiteral("admin"));
            first->findChild<QLineEdit*>(QStringLiteral("edtmm"))->setText(QStringLiteral("pw1"));
            first->findChild<QLineEdit*>(QStringLiteral("edtqrmm"))->setText(QStringLiteral("pw2"));
            first->findChild<QPushButton*>(QStringLiteral("btnok"))->click();   // refused: they differ
            first->findChild<QLineEdit*>(QStringLiteral("edtqrmm"))->setText(QStringLiteral("pw1"));
            first->findChild<QPushButton*>(QStringLiteral("btnok"))->click();
            return first->result();
        }
        if (qobject_cast<rv::LoginDialog*>(d))
            return int(QDialog::Rejected);
        return int(QDialog::Accepted);
    };
    // With false there is no splash. The database file from the first-start window remains even
    // though login is cancelled.
    auto session = rv::startSession(std::ref(script), false);
    EXPECT_FALSE(session);
    EXPECT_EQ(script.shown, (QStringList{"rv::FirstStartDialog", "rv::LoginDialog"}));
    EXPECT_EQ(p.messageTexts(), QStringList{QStringLiteral("两次输入的密码不一致。")});
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("hmSVdatabase.mdb"))));
    // No MainWindow may be visible among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<rv::MainWindow*>(w) && w->isVisible());
}

TEST(Startup, ALoginShowsTheMainWindowMaximised)
{
    rvtest::TempHome home;
    rvtest::ScriptedPrompter p;
    QString error;
    // A ready database file makes startSession skip first start and go to login. The answer fills
    // only the password and relies on the id the login window starts with.
    ASSERT_TRUE(rv::createDatabaseFile(rv::defaultDatabaseFile(),
                                       {QStringLiteral("驾校"), QStringLiteral("admin"), QStringLiteral("pw")}, &error));
    StartupScript script;
    script.answer = [](QDialog* d) {
        if (auto* login = qobject_cast<rv::LoginDialog*>(d)) {
            login->findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))->setText(QStringLiteral("pw"));
            login->findChild<QPushButton*>(QStringLiteral("btnlog"))->click();
            return login->result();
        }
        return int(QDialog::Accepted);
    };
    // An empty hook swallows any dialog the main window would run modally, such as the daily tip,
    // so the session does not block.
    rv::MainWindow::modalHook() = [](QDialog*) {};
    auto session = rv::startSession(std::ref(script), false);
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->main->isVisible());
    EXPECT_TRUE(session->main->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_TRUE(session->main->shown());
    // The session is destroyed before the hook is cleared.
    session.reset();
    rv::MainWindow::modalHook() = nullptr;
}

namespace {
// Text where the program looks for its database file.
bool writeTextAsTheDatabase()
{
    QFile f(rv::defaultDatabaseFile());
    // Plain text at the database path, so opening it as SQLite fails.
    return f.open(QIODevice::WriteOnly)
           && f.write("this is not a database, just some text that fills the header and more text to be sure") > 0;
}
} // namespace

TEST(Startup, AnUnreadableDatabaseOffersTheConnectionWindowPrefilled)
{
    rvtest::TempHome home;
    rvtest::ScriptedPrompter p;
    ASSERT_TRUE(writeTextAsTheDatabase());
    rv::Database d;
    QString error;
    // The connection window is built from the failing settings and their error. It starts on the
    // file option with the path filled in.
    EXPECT_FALSE(d.connectTo(rv::currentConnection(), &error));
    rv::ConnectionDialog dlg(rv::currentConnection(), error);
    EXPECT_TRUE(dlg.findChild<QRadioButton*>(QStringLiteral("rbfile"))->isChecked());
    EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("edtfile"))->text(), rv::defaultDatabaseFile());
    // Picking a good database file opens it.
    const QString other = home.file(QStringLiteral("other.mdb"));
    ASSERT_TRUE(rv::createDatabaseFile(other, {QStringLiteral("驾校"), QStringLiteral("admin"), QStringLiteral("pw")}, &error));
    // The scripted prompter answers the file chooser with the good file. Browse then changes the
    // file and keeps the database password.
    p.file(other);
    dlg.findChild<QPushButton*>(QStringLiteral("btnbrowse"))->click();
    EXPECT_EQ(dlg.settings().file, other);
    EXPECT_EQ(dlg.settings().password, QStringLiteral("58203947mpv"));
    EXPECT_TRUE(d.connectTo(dlg.settings(), &error)) << error.toStdString();
}

TEST(Startup, CancellingTheConnectionWindowEndsWithoutALogin)
{
    rvtest::TempHome home;
    rvtest::ScriptedPrompter p;
    ASSERT_TRUE(writeTextAsTheDatabase());
    StartupScript script;
    script.answer = [](QDialog* d) {
        // Only the connection window appears; after its cancel, no splash, first-start or login
        // follows.
        return qobject_cast<rv::ConnectionDialog*>(d) ? int(QDialog::Rejected) : int(QDialog::Accepted);
    };
    auto session = rv::startSession(std::ref(script), false);
    EXPECT_FALSE(session);
    EXPECT_EQ(script.shown, QStringList{"rv::ConnectionDialog"});
}

TEST(Startup, ADatabaseWithoutTheProgramsTablesIsNotTakenForOne)
{
    rvtest::TempHome home;
    rvtest::ScriptedPrompter p;
    rv::Database d;
    QString error;
    // Another program's database file, and one of a later release.
    const QString foreign = home.file(QStringLiteral("foreign.mdb"));
    const QString later = home.file(QStringLiteral("later.mdb"));
    ASSERT_TRUE(rv::createDatabaseFile(later, {QStringLiteral("驾校"), QStringLiteral("admin"), QStringLiteral("pw")}, &error));
    {
        // A raw Qt connection writes one file with an unrelated table, then reopens on the later
        // file and raises its schema_version by one.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(foreign);
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("create table notes (text text)"));
        db.setDatabaseName(later);
        db.close();
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec(QStringLiteral("update schema_version set version=version+1"));
        db.close();
    }
    // Called after the QSqlDatabase has left scope, so the connection is no longer in use.
    QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    rv::ConnectionSettings c = rv::embeddedConnection();
    c.file = foreign;
    // A file without the program's tables is refused and left closed. A version above
    // kSchemaVersion is refused with a message that starts with that version.
    EXPECT_FALSE(d.connectTo(c, &error));
    EXPECT_EQ(error, QStringLiteral("这个数据库里没有本系统的数据表"));
    EXPECT_FALSE(d.isOpen());
    c.file = later;
    EXPECT_FALSE(d.connectTo(c, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("数据库的版本是 %1").arg(rv::kSchemaVersion + 1))) << error.toStdString();
    // The program's own database opens.
    c.file = home.file(QStringLiteral("own.mdb"));
    ASSERT_TRUE(rv::createDatabaseFile(c.file, {QStringLiteral("驾校"), QStringLiteral("admin"), QStringLiteral("pw")}, &error));
    EXPECT_TRUE(d.connectTo(c, &error)) << error.toStdString();
    // None of the refusals went to the prompter; errors came back only through the out parameter.
    EXPECT_TRUE(p.said.empty());
}

TEST(Startup, TheSplashIsSmallRoundedAndClosesByItself)
{
    rv::SplashScreen splash;
    // The window size is fixed, the timer is 2 s, and the opacity is 180 of 255. The splash must
    // hide itself within 4 s of showing.
    EXPECT_EQ(splash.size(), QSize(387, 286));
    EXPECT_EQ(splash.Timer1->interval(), 2000);
    EXPECT_NEAR(splash.windowOpacity(), 180.0 / 255.0, 0.01);
    splash.show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 4000));
}

TEST(Startup, StandardButtonsAndFileDialogsSpeakChinese)
{
    // A null return means Qt's Chinese translation is missing, and the test fails with a hint.
    QTranslator* t = rv::installQtTranslation();
    ASSERT_NE(t, nullptr) << "qtbase_zh_CN is not installed (package qt6-translations-l10n)";
    // Reads the buttons of the box the Qt prompter opens, then closes it.
    QStringList buttons;
    auto readButtonsThenClose = [&] {
        // singleShot(0) fires once the box's modal loop is running, so the box is the active modal
        // widget. Closing it lets ask or message return.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
                buttons << b->text();
            box->close();
        });
    };
    rv::QtPrompter qt;
    readButtonsThenClose();
    qt.ask(QStringLiteral("你确认要还原吗?"), QStringLiteral("提示"));
    // Sorted because findChildren gives no fixed order.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("否(&N)"), QStringLiteral("是(&Y)")}));
    buttons.clear();
    readButtonsThenClose();
    qt.message(QStringLiteral("数据库已恢复"), QStringLiteral("提示"), rv::Icon::Information);
    EXPECT_EQ(buttons, QStringList{QStringLiteral("确定")});
    // The file dialog's own words.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), QStringLiteral("文件名称(&N)："));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
    // Removed before deletion so that later tests see the untranslated texts.
    QCoreApplication::removeTranslator(t);
    delete t;
}
