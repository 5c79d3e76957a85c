/*
 * Builds the main window from one static menu table. Each row becomes a menu, a submenu, a
 * separator or a command, and a command with a window class opens that dialog through the window
 * registry, one live instance per class. On the first show, the items whose tag the operator's
 * role is not granted are hidden. A one-second timer then opens the daily tip at most once. A side
 * panel holds shortcut buttons and the automatic-backup status line, which startAutomaticBackup
 * and the backup's finished signal keep current. modalHook lets other code take over showing
 * dialogs in place of exec().
 */
#include "app/mainwindow.h"

#include "data/autobackup.h"
#include "data/clock.h"
#include "data/maintenance.h"
#include "data/operator.h"
#include "data/database.h"
#include "platform/home.h"
#include "platform/osservices.h"
#include "platform/prompter.h"
#include "platform/soapclient.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

// Each row reads as level, object name, caption, permission tag, window class, subject passed to
// the window, and starts-hidden. Level 0 is a menu-bar entry, level 1 an item, and level 2 a
// subitem of the nearest level-1 row above it, so the order of rows matters. A "-" caption makes a
// separator.
const QList<MenuLine>& mainMenuLines()
{
    static const QList<MenuLine> lines = {
        {0, "N1", "信息维护", 0, "", "", false},
        {1, "N2", "登记新学员", 1, "Tfrmtjxy", "", false},
        {1, "N3", "修改学员信息", 39, "TfrmModifyXueYuan", "", false},
        {1, "N4", "补录学员信息", 2, "Tfrmxgxy", "", false},
        {1, "N5", "注销学员", 3, "Tfrmscxy", "", false},
        {1, "N6", "-", 0, "", "", false},
        {1, "N7", "解禁学员", 29, "Tfrmjcjz", "", false},
        {1, "N8", "收费", 4, "Tfrmsfjl", "", false},
        {1, "N9", "短信通知领证", 61, "Tfrmxylz", "", false},
        {1, "N10", "学员领证", 62, "Tfrmjlxylz", "", false},
        {1, "N11", "-", 0, "", "", false},
        {1, "N12", "删除历史数据", 8, "Tfrmsjwh", "", false},
        {1, "N13", "修改密码", 58, "TfrmeditPws", "", false},
        {0, "N14", "排课", 0, "", "", false},
        {1, "N15", "设置执勤教练", 42, "Tfrmyszpkb", "", false},
        {1, "N16", "学员约车", 12, "Tfrmyyxyxx", "", false},
        {1, "N17", "排课", 9, "Tfrmapk", "", false},
        {1, "N18", "输出排课表", 11, "Tfrmcoutpkb", "", false},
        {1, "N19", "取消约车", 12, "Tfrmqxyy", "", false},
        {1, "N20", "短信通知学员练车", 74, "Tfrmycxymsg", "", false},
        {1, "N21", "教练替班", 17, "Tfrmjltb", "", false},
        {1, "N22", "教练信息", 6, "Tfrmjiaolian", "", false},
        {1, "N23", "车辆信息", 7, "Tfrmcheliang", "", false},
        {0, "N24", "约考", 0, "", "", false},
        {1, "N25", "记录驾校预考成绩", 43, "", "", false},
        {2, "N26", "理论44", 0, "Tfrmjxyk", "1", false},
        {2, "N27", "科二桩杆", 45, "Tfrmjxyk", "2", false},
        {2, "N28", "科二项目路", 46, "Tfrmjxyk", "3", false},
        {2, "N29", "科三", 47, "Tfrmjxyk", "4", false},
        {1, "N30", "学员约考", 63, "Tfrmtjykxy", "", false},
        {1, "N31", "生成约考单", 32, "", "", false},
        {2, "N32", "科目一", 77, "Tfrmykd", "1", false},
        {2, "N33", "科二桩杆", 78, "Tfrmykd", "2", false},
        {2, "N34", "科二项目路", 79, "Tfrmykd", "3", false},
        {2, "N36", "科三", 80, "Tfrmykd", "4", false},
        {1, "N38", "记录未考试学员", 33, "", "", false},
        {2, "N39", "科目一", 48, "Tfrmwckxy", "1", false},
        {2, "N40", "科二桩杆", 49, "Tfrmwckxy", "2", false},
        {2, "N41", "科二项目路", 50, "Tfrmwckxy", "3", false},
        {2, "N42", "科三", 51, "Tfrmwckxy", "4", false},
        {1, "N43", "录入考试成绩", 38, "", "", false},
        {2, "N44", "科目一", 52, "Tfrmkscj", "1", false},
        {2, "N45", "科二桩杆", 53, "Tfrmkscj", "2", false},
        {2, "N46", "科二项目路", 54, "Tfrmkscj", "3", false},
        {2, "N47", "科三", 55, "Tfrmkscj", "4", false},
        {1, "N48", "学时", 64, "", "", false},
        {2, "N49", "科二桩杆", 65, "Tfrmlrxxs", "2", false},
        {2, "N50", "科二项目路", 66, "Tfrmlrxxs", "3", false},
        {2, "N51", "科三", 67, "Tfrmlrxxs", "4", false},
        {1, "N52", "修正约考学员记录", 86, "Tfrmxzykjl", "", false},
        {1, "N53", "短信通知学员考试", 75, "Tfrmmsgkaoshi", "", false},
        {0, "N54", "档案", 0, "", "", false},
        {1, "N55", "分派给教练13", 0, "Tfrmfpxy", "", false},
        {1, "N56", "录入档案信息", 70, "Tfrmlrdoc", "", false},
        {1, "N57", "提档", 71, "Tfrmtqdoc", "", false},
        {1, "N58", "归档", 72, "Tfrmgddoc", "", false},
        {1, "N59", "查看档案信息", 73, "Tfrmxydocinf", "", false},
        {0, "N60", "查询统计", 0, "", "", false},
        {1, "N61", "综合", 14, "Tfrmtongji", "", false},
        {1, "N62", "学员详细信息", 15, "Tfrmssxy", "", false},
        {1, "N63", "-", 0, "", "", false},
        {1, "N64", "发短信", 24, "Tfrmzdydx", "", false},
        {1, "N65", "收费详单查询", 16, "Tfrmsfxd", "", false},
        {1, "N66", "预超期学员查询", 40, "Tfrmycqxy", "", false},
        {1, "N67", "查看禁考学员", 41, "Tfrmjkxy", "", false},
        {1, "N68", "查看注销信息", 57, "Tfrmyzxxy", "", false},
        {1, "N69", "教练所带学员通过率", 68, "Tfrmjlcp", "", false},
        {1, "N70", "查看领证记录", 25, "", "", true},
        {1, "N71", "查看车辆使用情况", 69, "Tfrmclsyqk", "", false},
        {1, "N72", "统计约车学员", 81, "Tfrmtjyueche", "", false},
        {1, "N73", "统计考试未到学员", 82, "Tfrmkswd", "", false},
        {1, "N74", "查看学员考试成绩", 83, "Tfrmxyksqk", "", false},
        {1, "N75", "查看学员学时情况", 84, "Tfrmxyxsqk", "", false},
        {1, "N76", "查看学员补考记录", 85, "Tfrmbkxy", "", false},
        {0, "N77", "设置", 0, "", "", false},
        {1, "N78", "其他设置", 18, "Tfrmdcrs", "", false},
        {1, "N79", "添加角色", 26, "Tfrmjiaose", "", false},
        {1, "N80", "分配角色权限", 27, "Tfrmfpqx", "", false},
        {1, "N81", "添加管理员", 28, "Tfrmglry", "", false},
        {1, "N82", "设置收费项目", 30, "Tfrmsfxm", "", false},
        {1, "N83", "设置收费标准", 31, "Tfrmsfbz", "", false},
        {1, "N84", "约考规则", 35, "Tfrmykgz", "", true},
        {1, "N85", "我的短信中心", 36, "Tfrmdxzx", "", false},
        {1, "N86", "外接设备", 37, "Tfrmwzsb", "", false},
        {1, "N87", "维护训练场地信息", 23, "Tfrmwhxlcd", "", false},
        {1, "N88", "维护分校信息", 56, "Tfrmxfinfo", "", false},
        {1, "nkd", "维护考点信息", 60, "Tfrmksdd", "", false},
        {1, "N89", "维护驾照类型", 76, "Tfrmjzlx", "", false},
        {0, "N90", "数据库维护", 0, "", "", false},
        {1, "N35", "备份数据库", 87, "", "", false},
        {1, "N91", "修复数据库", 0, "", "", true},
        {1, "N37", "还原数据库", 88, "", "", false},
        {0, "N92", "在线更新", 0, "", "", false},
        {1, "N93", "升级", 21, "Tfrmruanjian", "", false},
        {1, "N94", "每日一贴", 59, "Tfrmmryt", "", false},
        {1, "N95", "在线演示", 89, "", "", false},
        {0, "N96", "退出", 0, "", "", false},
    };
    return lines;
}

QString demoPageUrl()
{
    // The setting online/demo, when present, overrides the built-in address.
    return setting(QStringLiteral("online/demo"), QStringLiteral("https://www.hemuqiao.cn/demo")).toString();
}

namespace {

// The picture on the right of the main window.
class MainPicture : public QWidget {
public:
    explicit MainPicture(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("Image1")); }

protected:
    // Every shape is scaled from the widget's size, so the picture fits any size. The title's
    // pixel size is height/12 but at least 24; for example, 600 px high gives 50 and 240 px gives
    // 24.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(32, 96, 160));
        g.setColorAt(1, QColor(160, 210, 240));
        p.fillRect(rect(), g);
        // A road running into the distance.
        QPolygonF road;
        road << QPointF(width() * 0.30, height()) << QPointF(width() * 0.48, height() * 0.45)
             << QPointF(width() * 0.52, height() * 0.45) << QPointF(width() * 0.70, height());
        p.setBrush(QColor(70, 70, 80, 200));
        p.setPen(Qt::NoPen);
        p.drawPolygon(road);
        p.setPen(QPen(QColor(255, 255, 255, 220), 4, Qt::DashLine));
        p.drawLine(QPointF(width() * 0.5, height()), QPointF(width() * 0.5, height() * 0.47));
        QFont f = font();
        f.setPixelSize(qMax(24, height() / 12));
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRect(0, height() / 10, width(), height() / 4), Qt::AlignCenter, QStringLiteral("禾木桥驾校助手"));
    }
};

} // namespace

// A function-local static that starts empty. When it is set, openWindow passes each dialog to it
// and does not call exec(), so no modal loop runs.
std::function<void(QDialog*)>& MainWindow::modalHook()
{
    static std::function<void(QDialog*)> hook;
    return hook;
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmVehAndStu"));
    setWindowTitle(QStringLiteral("禾木桥驾校助手"));
    QFont f = font();
    f.setPixelSize(14);
    setFont(f);
    smsService();   // the web-service client lives as long as the main window
    // The registry must be filled before buildMenu, which enables each command only when its
    // window class is registered.
    registerAllWindows(registry_);
    buildMenu();
    buildCentre();
    // Ticks every second until openDailyTipOnce finds the window shown and stops it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &MainWindow::openDailyTipOnce);
    Timer1->start();
}

MainWindow::~MainWindow()
{
    // Dialogs that are still alive are deleted here. Entries already deleted on close are null
    // QPointers, and deleting null does nothing.
    for (auto& d : instances_)
        delete d.data();
    releaseSmsService();
}

QMenuBar* MainWindow::MainMenu1() const { return menuBar(); }

void MainWindow::buildMenu()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* top = nullptr;
    QMenu* item = nullptr;
    QString topCaption;
    QString itemCaption;
    const auto& lines = mainMenuLines();
    for (int i = 0; i < lines.size(); ++i) {
        const MenuLine& l = lines[i];
        const QString caption = QString::fromUtf8(l.caption);
        if (l.level == 0) {
            // 退出 is a level-0 row without items, so it becomes a plain menu-bar action that closes
            // the window. Its path key is the caption alone.
            if (caption == QStringLiteral("退出")) {
                // A top-level command without items: always there.
                QAction* quit = menuBar()->addAction(caption);
                quit->setObjectName(QString::fromLatin1(l.name));
                connect(quit, &QAction::triggered, this, &QWidget::close);
                actionsByPath_.insert(caption, quit);
                continue;
            }
            top = menuBar()->addMenu(caption);
            top->menuAction()->setObjectName(QString::fromLatin1(l.name));
            topCaption = caption;
            continue;
        }
        // A level-2 row goes into the submenu that the latest level-1 row with subitems created.
        QMenu* parentMenu = l.level == 1 ? top : item;
        QAction* a;
        // A level-1 row has subitems when the next row is level 2. For example, 记录驾校预考成绩 (N25) is
        // followed by N26 to N29, so it becomes a submenu and gets no handler.
        const bool hasSubItems = l.level == 1 && i + 1 < lines.size() && lines[i + 1].level == 2;
        if (caption == QStringLiteral("-")) {
            a = parentMenu->addSeparator();
        } else if (hasSubItems) {
            item = parentMenu->addMenu(caption);
            a = item->menuAction();
            itemCaption = caption;
        } else {
            a = parentMenu->addAction(caption);
        }
        a->setObjectName(QString::fromLatin1(l.name));
        // applyPermissions reads the tag property, and itemTriggered reads the window and subject
        // properties.
        a->setProperty("tag", l.tag);
        a->setProperty("window", QString::fromLatin1(l.window));
        a->setProperty("subject", QString::fromLatin1(l.subject));
        if (l.hidden)
            a->setVisible(false);
        // Keys look like "约考/生成约考单/科三" or "排课/排课"; menuAction() looks actions up by these keys.
        // Separators are left out.
        const QString path = topCaption + QLatin1Char('/') + (l.level == 2 ? itemCaption + QLatin1Char('/') : QString()) + caption;
        if (caption != QStringLiteral("-"))
            actionsByPath_.insert(path, a);
        if (caption == QStringLiteral("-") || hasSubItems)
            continue;
        const QString window = QString::fromLatin1(l.window);
        if (!window.isEmpty()) {
            // A command whose window class is not registered stays disabled.
            a->setEnabled(registry_.has(window));
            connect(a, &QAction::triggered, this, [this, a] { itemTriggered(a); });
        } else if (caption == QStringLiteral("备份数据库")) {
            a->setEnabled(kMaintenanceCommandsReady);
            connect(a, &QAction::triggered, this, &MainWindow::backupFromMenu);
        } else if (caption == QStringLiteral("还原数据库")) {
            a->setEnabled(kMaintenanceCommandsReady);
            connect(a, &QAction::triggered, this, &MainWindow::restoreFromMenu);
        } else if (caption == QStringLiteral("在线演示")) {
            connect(a, &QAction::triggered, this, &MainWindow::openDemoPage);
        } else {
            // Any other command without a window, such as 修复数据库, is disabled.
            a->setEnabled(false);
        }
    }
}

void MainWindow::buildCentre()
{
    auto* centre = new QWidget(this);
    auto* layout = new QHBoxLayout(centre);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    suiSideChannel1 = new QFrame(centre);
    suiSideChannel1->setObjectName(QStringLiteral("suiSideChannel1"));
    suiSideChannel1->setFixedWidth(129);
    suiSideChannel1->setFrameShape(QFrame::StyledPanel);
    suiSideChannel1->setStyleSheet(QStringLiteral("#suiSideChannel1 { background: #e4ecf5; }"));
    auto* side = new QVBoxLayout(suiSideChannel1);
    auto* caption = new QLabel(QStringLiteral("便签"), suiSideChannel1);
    caption->setAlignment(Qt::AlignCenter);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    side->addWidget(caption);
    suiButton1 = new QPushButton(QStringLiteral("通告"), suiSideChannel1);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    suiButton2 = new QPushButton(QStringLiteral("升级"), suiSideChannel1);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    suiButton3 = new QPushButton(QStringLiteral("演示"), suiSideChannel1);
    suiButton3->setObjectName(QStringLiteral("suiButton3"));
    side->addWidget(suiButton1);
    side->addWidget(suiButton2);
    side->addWidget(suiButton3);
    side->addStretch();
    lblbackup = new QLabel(suiSideChannel1);
    lblbackup->setObjectName(QStringLiteral("lblbackup"));
    lblbackup->setWordWrap(true);
    lblbackup->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    lblbackup->setVisible(false);
    side->addWidget(lblbackup);
    suiButton1->setEnabled(registry_.has(QStringLiteral("Tfrmtonggao")));
    suiButton2->setEnabled(registry_.has(QStringLiteral("Tfrmruanjian")));
    connect(suiButton1, &QPushButton::clicked, this, [this] { openWindow(QStringLiteral("Tfrmtonggao")); });
    connect(suiButton2, &QPushButton::clicked, this, [this] { openWindow(QStringLiteral("Tfrmruanjian")); });
    connect(suiButton3, &QPushButton::clicked, this, &MainWindow::openDemoPage);

    layout->addWidget(suiSideChannel1);
    layout->addWidget(new MainPicture(centre), 1);
    setCentralWidget(centre);
}

void MainWindow::startAutomaticBackup()
{
    Database* d = currentDatabase();
    if (!d || !d->isOpen())
        return;
    // When the backup policy of the database's engine is not automatic, the status line is hidden
    // and no backup starts.
    if (!backupPolicy(d->engine()).automatic) {
        lblbackup->setVisible(false);
        return;
    }
    // The AutomaticBackup object is created once and kept. Its finished signal refreshes the
    // status line.
    if (!autoBackup_) {
        autoBackup_ = new AutomaticBackup(this);
        connect(autoBackup_, &AutomaticBackup::finished, this, &MainWindow::showBackupStatus);
    }
    lblbackup->setVisible(true);
    // The status is shown first. When startIfDue, given the connection settings and parameter
    // '10', starts a backup, the in-progress note is appended below that status.
    showBackupStatus();
    if (autoBackup_->startIfDue(d->settings(), d->param(QStringLiteral("10"))))
        lblbackup->setText(lblbackup->text() + QStringLiteral("\n正在备份……"));
}

void MainWindow::showBackupStatus()
{
    // backupStatusLine turns the last backup record and the current time into text and a warning
    // flag. The warning makes the label red and bold and is also exposed as the "warning"
    // property.
    const BackupStatusLine line = backupStatusLine(backupRecord(), now());
    lblbackup->setText(line.text);
    lblbackup->setToolTip(line.text);
    lblbackup->setStyleSheet(line.warning ? QStringLiteral("color: #c00000; font-weight: bold;") : QString());
    lblbackup->setProperty("warning", line.warning);
}

QAction* MainWindow::menuAction(const QString& path) const { return actionsByPath_.value(path); }

void MainWindow::itemTriggered(QAction* a)
{
    openWindow(a->property("window").toString(), a->property("subject").toString());
}

void MainWindow::openWindow(const QString& className, const QString& subject)
{
    const WindowEntry* entry = registry_.find(className);
    if (!entry)
        return;
    // operator[] inserts an empty QPointer for a new class, so the first call creates the dialog
    // and later calls reuse it while it lives. Without keep, the dialog deletes itself on close,
    // the QPointer becomes null, and the next call creates a fresh dialog.
    QPointer<QDialog>& instance = instances_[className];
    if (!instance) {
        instance = entry->create(this, subject);
        // A factory may return null, in which case nothing is shown.
        if (!instance)
            return;
        if (!entry->keep)
            instance->setAttribute(Qt::WA_DeleteOnClose);
    }
    if (modalHook()) {
        modalHook()(instance);
        return;
    }
    instance->exec();
}

QList<int> MainWindow::readPermissions(int role)
{
    QList<int> out;
    Database* d = currentDatabase();
    if (!d)
        return out;
    // Reads through bookingQuery, stepping with next() after each value, and closes the query
    // before returning. Without a database the list is empty.
    const int n = runSqlFormat(*d->bookingQuery, QStringLiteral("select 权限编号 from 角色权限表 where 角色=%d"), {role}, true, true);
    for (int i = 0; i < n; ++i) {
        out << static_cast<int>(d->bookingQuery->integer(0));
        d->bookingQuery->next();
    }
    d->bookingQuery->close();
    return out;
}

void MainWindow::applyPermissions(const QList<int>& granted)
{
    // Only hides items and never shows them, so rows hidden by the table stay hidden. Separators
    // and 理论44 carry tag 0, so they are hidden too unless 0 is granted. A submenu entry and each
    // of its subitems are checked separately.
    for (QAction* topAction : menuBar()->actions()) {
        QMenu* top = topAction->menu();
        if (!top)
            continue;   // "退出"
        for (QAction* item : top->actions()) {
            if (!granted.contains(item->property("tag").toInt()))
                item->setVisible(false);
            if (QMenu* sub = item->menu())
                for (QAction* subItem : sub->actions())
                    if (!granted.contains(subItem->property("tag").toInt()))
                        subItem->setVisible(false);
        }
    }
}

void MainWindow::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    // shown_ limits the permissions and the shortcut to the first show; later shows, such as after
    // a minimise, skip them.
    if (!shown_)
        prepareFirstShow();
}

void MainWindow::prepareFirstShow()
{
    // Uses the role that tryLogin set when the operator logged in.
    applyPermissions(readPermissions(currentOperator().role));
    // The setting is written after the call, so the shortcut is attempted only once for this user
    // of the workstation.
    if (!setting(QStringLiteral("desktop/shortcutDone"), false).toBool()) {
        createDesktopShortcut(QStringLiteral("禾木桥驾校助手"), QApplication::applicationFilePath(),
                              homeDir());
        setSetting(QStringLiteral("desktop/shortcutDone"), true);
    }
    shown_ = true;
}

void MainWindow::openDailyTipOnce()
{
    // Until the first show the timer keeps ticking. After that it stops, so the tip opens at most
    // once per run, and only when parameter '19' is "T".
    if (!shown_)
        return;
    Timer1->stop();
    Database* d = currentDatabase();
    if (d && d->param(QStringLiteral("19")) == QStringLiteral("T"))
        openWindow(QStringLiteral("Tfrmmryt"));
}

void MainWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Backspace && e->modifiers().testFlag(Qt::ShiftModifier)
        && e->modifiers().testFlag(Qt::AltModifier)) {
        prompter().message(QStringLiteral("禾木桥驾校助手 ravadaza %1\n本软件受著作权法保护，未经许可不得复制、传播或用于商业用途。")
                               .arg(QStringLiteral(RAVADAZA_VERSION)),
                           QStringLiteral("版权声明"), Icon::Information);
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void MainWindow::backupFromMenu() { backupDatabase(this); }

void MainWindow::restoreFromMenu() { restoreDatabase(this); }

void MainWindow::openDemoPage() { prompter().openUrl(QUrl(demoPageUrl())); }

} // namespace rv
