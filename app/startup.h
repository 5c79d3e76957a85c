#pragma once
// The program's entry sequence.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QApplication;
class QDialog;
class QTranslator;

namespace rv {

class MainWindow;
class Database;

struct StartOptions {
    QString home;             // --home
    bool createDatabase = false;
    bool writeSmsAccount = false;   // --write-sms-account
    bool backup = false;      // --backup
    QString backupTo;         // --to
    QString school;           // --school
    QString admin;            // --admin
    bool help = false;
    QString error;            // a bad command line
};
StartOptions parseCommandLine(const QStringList& args);

// --create-database: creates the embedded database of the home folder, or the
// tables in the configured server's database when a server is configured
// (never in one that already holds them), with the administrator's password
// read from `passwordInput` (one line). Returns the exit code; messages go to
// `out` / `err`.
int createDatabaseCommand(const StartOptions& o, const QString& passwordInput, QString* out, QString* err);

// Copies what the home folder needs and lacks (shebei.ini, default.jpg, the
// report templates in 报表) from the executable's folder.
void layOutHomeFolder();

// Installs Qt's own Chinese translation (qtbase_zh_CN from Qt's translations
// folder) whatever the locale, so that standard buttons and file dialogs speak
// Chinese. The translator belongs to the application; null when the file is
// missing (the buttons then stay English).
QTranslator* installQtTranslation();

// Whether a display is there to show windows on.
bool haveDisplay();

// The windowed sequence after QApplication exists: splash, main window, data
// module (with the first-start dialog when there is no database yet), login,
// then the main window maximised. `execDialog` runs each modal window (tests
// replace it). Null when the operator cancelled (nothing is shown then).
struct Session {
    std::unique_ptr<MainWindow> main;
    std::unique_ptr<Database> data;
    ~Session();
};
std::unique_ptr<Session> startSession(const std::function<int(QDialog*)>& execDialog, bool showSplash = true);

// The whole program: returns the exit code.
int runProgram(int argc, char** argv);

} // namespace rv
