#pragma once
// The main window: the picture, the side bar and the main menu from which
// every command opens its window.
#include "widgets/windowregistry.h"

#include <QHash>
#include <QList>
#include <QMainWindow>

class QLabel;
#include <QPointer>
#include <QTimer>
#include <functional>

class QAction;
class QMenu;
class QPushButton;
class QFrame;

namespace rv {

class AutomaticBackup;

// One line of the main menu.
struct MenuLine {
    int level;            // 0 top-level menu, 1 item, 2 sub-item
    const char* name;     // the action's object name (N<n>)
    const char* caption;
    int tag;              // permission number; separators and unnumbered items 0
    const char* window;   // the window class it opens ("" none)
    const char* subject;  // subject code for the exam windows
    bool hidden;          // invisible for every role
};
// The whole main menu, in order ("-" captions are separators).
const QList<MenuLine>& mainMenuLines();

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The permission numbers of the operator's role, read from the database.
    static QList<int> readPermissions(int role);
    // Hides every item and sub-item whose tag is not in `granted`.
    void applyPermissions(const QList<int>& granted);

    // Opens the window of `className` as a menu item does.
    void openWindow(const QString& className, const QString& subject = QString());
    // The live instance of a window class (null when none).
    QDialog* instanceOf(const QString& className) const { return instances_.value(className); }
    // The action of a menu item by its caption path ("信息维护/登记新学员").
    QAction* menuAction(const QString& path) const;

    // Tests replace the modal wait: the hook gets the window instead of exec().
    static std::function<void(QDialog*)>& modalHook();

    QMenuBar* MainMenu1() const;
    QTimer* Timer1;
    QFrame* suiSideChannel1;
    QPushButton* suiButton1;
    QPushButton* suiButton2;
    QPushButton* suiButton3;
    QLabel* lblbackup;   // when the last good backup was made, red when it is overdue or failed
    bool shown() const { return shown_; }

    // The automatic backup of the day, after the login; the window stays usable.
    AutomaticBackup* automaticBackup() const { return autoBackup_; }
    void startAutomaticBackup();

public slots:
    void prepareFirstShow();
    void openDailyTipOnce();
    void backupFromMenu();    // 备份数据库
    void restoreFromMenu();    // 还原数据库
    void openDemoPage();   // 在线演示

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildMenu();
    void buildCentre();
    void itemTriggered(QAction* a);
    void showBackupStatus();
    WindowRegistry registry_;
    AutomaticBackup* autoBackup_ = nullptr;
    QHash<QString, QPointer<QDialog>> instances_;
    QHash<QString, QAction*> actionsByPath_;
    bool shown_ = false;
};

// The address of the online demonstration page (a setting).
QString demoPageUrl();

} // namespace rv
