/*
 * Parses the command line and takes one of four paths. Three are console commands (write the SMS
 * account, back up, create the database), and each needs only a QCoreApplication. The fourth is
 * the windowed program: it checks for a display, then sets up QApplication, translation, the home
 * folder and fonts. startSession then runs the splash, the first-start dialog, database opening
 * with a connection-retry callback and the login, each through an injectable execDialog. It
 * returns a Session that owns the main window and the database, and a null session ends the
 * program before the event loop starts.
 */
#include "app/startup.h"

#include "data/connection.h"
#include "data/database.h"
#include "app/logindialog.h"
#include "app/firststartdialog.h"
#include "app/splashscreen.h"
#include "app/mainwindow.h"
#include "app/connectiondialog.h"
#include "data/autobackup.h"
#include "data/newdb.h"
#include "messaging/smsaccount.h"
#include "platform/home.h"
#include "platform/prompter.h"
#include "platform/report.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>
#include <QTextStream>
#include <cstdio>

namespace rv {

// Members would be destroyed data first, so resetting main first tears the window down while the
// database still exists.
Session::~Session()
{
    main.reset();
    data.reset();
}

// Walks the arguments from index 1, skipping the program name, and stops at the first error with
// the options parsed so far kept. Example: {"prog","--to"} sets the error "--to needs a value" and
// leaves backupTo empty.
StartOptions parseCommandLine(const QStringList& args)
{
    StartOptions o;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        // Consumes the next argument as the value and advances i past it; at the end of the list
        // it records an error instead, which the check after the chain turns into a break.
        auto value = [&](QString* into) {
            if (i + 1 >= args.size()) {
                o.error = QStringLiteral("%1 needs a value").arg(a);
                return;
            }
            *into = args[++i];
        };
        if (a == QStringLiteral("--home"))
            value(&o.home);
        else if (a.startsWith(QStringLiteral("--home=")))
            o.home = a.mid(7);
        else if (a == QStringLiteral("--create-database"))
            o.createDatabase = true;
        else if (a == QStringLiteral("--write-sms-account"))
            o.writeSmsAccount = true;
        else if (a == QStringLiteral("--backup"))
            o.backup = true;
        else if (a == QStringLiteral("--to"))
            value(&o.backupTo);
        else if (a == QStringLiteral("--school"))
            value(&o.school);
        else if (a == QStringLiteral("--admin"))
            value(&o.admin);
        else if (a == QStringLiteral("--help") || a == QStringLiteral("-h"))
            o.help = true;
        else if (a.startsWith(QStringLiteral("-platform")) || a.startsWith(QStringLiteral("-style")))
            ++i;   // Qt's own options
        else
            o.error = QStringLiteral("unknown option %1").arg(a);
        if (!o.error.isEmpty())
            break;
    }
    return o;
}

// Returns 2 for usage errors (missing school or admin, bad login id, empty password), 1 when
// creation fails, and 0 on success with the message in out.
int createDatabaseCommand(const StartOptions& o, const QString& passwordInput, QString* out, QString* err)
{
    if (o.school.trimmed().isEmpty() || o.admin.isEmpty()) {
        *err = QStringLiteral("--create-database needs --school NAME and --admin LOGIN (the password is read from standard input)");
        return 2;
    }
    if (!isValidLoginId(o.admin)) {
        *err = QStringLiteral("the login id may hold only digits and the lower-case letters a to z");
        return 2;
    }
    QString password = passwordInput;
    // Only trailing line endings are stripped, so inner and leading spaces stay part of the
    // password: "abc\r\n" becomes "abc", while a password of only spaces is rejected below.
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    if (password.trimmed().isEmpty()) {
        *err = QStringLiteral("no password on standard input");
        return 2;
    }
    NewDatabase info;
    info.schoolName = o.school.trimmed();
    info.adminLogin = o.admin;
    info.adminPassword = password;
    QString error;
    // Uses a temporary named connection. A stored schema version above 0 means the tables exist,
    // so ok turns false and the && short-circuit skips createSchema.
    if (const auto server = configuredServer()) {
        // The configured server takes precedence: its (empty) database gets the tables.
        const QString name = QStringLiteral("create_database");
        bool ok;
        {
            QSqlDatabase db;
            ok = openDatabase(db, *server, name, &error);
            if (ok && storedSchemaVersion(db) > 0) {
                error = QStringLiteral("the database %1 on %2 already holds the tables; nothing was changed")
                            .arg(server->database, server->host);
                ok = false;
            }
            ok = ok && createSchema(db, Engine::Postgres, info, &error);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        if (!ok) {
            *err = error;
            return 1;
        }
        *out = QStringLiteral("created the tables in %1 on %2").arg(server->database, server->host);
        return 0;
    }
    // Without a server, the embedded database file is created at its default place.
    const QString file = defaultDatabaseFile();
    if (!createDatabaseFile(file, info, &error)) {
        *err = error;
        return 1;
    }
    *out = QStringLiteral("created %1").arg(file);
    return 0;
}

// Nothing is copied when the defaults folder is the home folder itself. Otherwise each of the two
// files is copied only when it is missing, so copies already in the home folder are kept, and copy
// failures are not reported.
void layOutHomeFolder()
{
    const QString from = defaultFilesDir();
    if (QDir(from).absolutePath() == QDir(homeDir()).absolutePath())
        return;
    for (const char* name : {"shebei.ini", "default.jpg"}) {
        const QString target = homePath(QString::fromLatin1(name));
        if (!QFileInfo::exists(target))
            QFile::copy(from + QLatin1Char('/') + QString::fromLatin1(name), target);
    }
    installDefaultReportTemplates();
}

// The translator is parented to the application instance, so one must exist before the call; on a
// failed load it is deleted and null is returned.
QTranslator* installQtTranslation()
{
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return nullptr;
    }
    QCoreApplication::installTranslator(t);
    return t;
}

// On Linux and FreeBSD a display counts as present when DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM is set, the last covering an explicitly chosen platform plugin; elsewhere this
// is always true.
bool haveDisplay()
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

// Any modal step whose result is not Accepted returns null, and the dropped session destroys the
// main window unseen. The main window exists before the database opens, but it is only shown after
// a successful login.
std::unique_ptr<Session> startSession(const std::function<int(QDialog*)>& execDialog, bool showSplash)
{
    if (showSplash) {
        SplashScreen splash;
        execDialog(&splash);
    }
    QApplication::setApplicationName(QStringLiteral("ravadaza"));
    auto session = std::make_unique<Session>();
    session->main = std::make_unique<MainWindow>();

    // First start: no database anywhere yet.
    if (!configuredServer() && !QFileInfo::exists(embeddedConnection().file)) {
        FirstStartDialog first(embeddedConnection().file);
        if (execDialog(&first) != QDialog::Accepted)
            return nullptr;
    }
    session->data = std::make_unique<Database>();
    // The callback shows the connection window for the failed settings and error, and hands back
    // the operator's new settings, or nullopt when the window is cancelled.
    session->data->open([&execDialog](const ConnectionSettings& failed, const QString& error) -> std::optional<ConnectionSettings> {
        ConnectionDialog dlg(failed, error);
        if (execDialog(&dlg) != QDialog::Accepted)
            return std::nullopt;
        return dlg.settings();
    });
    // The connection window cancelled: there is nothing to log in to.
    if (!session->data->isOpen())
        return nullptr;

    LoginDialog login;
    if (execDialog(&login) != QDialog::Accepted)
        return nullptr;
    // Fill the screen even where no window manager maximises the window.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        session->main->setGeometry(screen->availableGeometry());
    session->main->showMaximized();
    // The daily backup starts only once login has succeeded and the window is up.
    session->main->startAutomaticBackup();
    return session;
}

// The command flags are checked in a fixed order: SMS account, backup, create database. With
// several flags only the first one runs, so "--backup --create-database" makes only a backup.
int runProgram(int argc, char** argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const StartOptions o = parseCommandLine(args);
    QTextStream err(stderr);
    QTextStream out(stdout);
    if (!o.error.isEmpty() || o.help) {
        (o.help ? out : err) << "usage: ravadaza [--home DIR]\n"
                                "       ravadaza --create-database [--home DIR] --school NAME --admin LOGIN < password\n"
                                "       ravadaza --write-sms-account [--home DIR] < account   (line 1: Sn, line 2: Pwd)\n"
                                "       ravadaza --backup [--home DIR] [--to FOLDER]\n";
        if (!o.error.isEmpty())
            err << o.error << "\n";
        return o.help ? 0 : 2;
    }
    if (o.writeSmsAccount) {
        // Each console command builds its own QCoreApplication and applies --home before touching
        // files, so the paths it uses follow that folder.
        QCoreApplication app(argc, argv);
        if (!o.home.isEmpty())
            setHomeDir(o.home);
        const QString input = QTextStream(stdin).readAll();
        QString message, error;
        const int code = writeAccountCommand(input, accountFilePath(), &message, &error);
        (code == 0 ? out : err) << (code == 0 ? message : error) << "\n";
        return code;
    }
    if (o.backup) {
        QCoreApplication app(argc, argv);
        if (!o.home.isEmpty())
            setHomeDir(o.home);
        QString message, error;
        const int code = backupCommand(o.backupTo, &message, &error);
        if (!message.isEmpty())
            out << message << "\n";
        if (!error.isEmpty())
            err << error << (error.endsWith(QLatin1Char('\n')) ? "" : "\n");
        return code;
    }
    if (o.createDatabase) {
        QCoreApplication app(argc, argv);
        if (!o.home.isEmpty())
            setHomeDir(o.home);
        layOutHomeFolder();
        QTextStream in(stdin);
        // Only the first line of standard input is read as the password.
        const QString password = in.readLine();
        QString message, error;
        const int code = createDatabaseCommand(o, password, &message, &error);
        if (code == 0)
            out << message << "\n";
        else
            err << error << "\n";
        return code;
    }
    // This is checked before any QApplication is built, so a missing display is reported as text
    // with exit code 2.
    if (!haveDisplay()) {
        err << "ravadaza needs a graphical display (X11 or Wayland) to show its windows, and none is set "
               "(DISPLAY and WAYLAND_DISPLAY are empty). Start it from a desktop session.\n";
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ravadaza"));
    QApplication::setApplicationDisplayName(QStringLiteral("ravadaza"));
    installQtTranslation();
    if (!o.home.isEmpty())
        setHomeDir(o.home);
    layOutHomeFolder();
    // Chinese text needs a font that has it.
    QFont f = QApplication::font();
    // The current application family comes first, followed by two families with Chinese glyphs as
    // fallbacks.
    f.setFamilies({f.family(), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    QApplication::setFont(f);

    // Real exec() runs each dialog. A cancelled start returns 0 without entering the event loop.
    auto session = startSession([](QDialog* d) { return d->exec(); });
    if (!session)
        return 0;
    // The session lives on this frame during the event loop, which keeps the window and database
    // alive until exit.
    return app.exec();
}

} // namespace rv
