/*
 * Tests MainWindow's menus, permission gating, first-show effects, daily tip, window opening and
 * shortcut, and then DailyTipDialog on its own. SetUp installs MainWindow::modalHook so that every
 * dialog the window would run modally is recorded by class name in opened and kept in lastOpened,
 * and the test does not block. TearDown clears the hook so later suites run dialogs for real.
 * Gating depends on rows in 角色权限表 for the role set on currentOperator before the window is built.
 * visibleItems flattens what a role can see into "top/item" captions for comparison.
 */
#include "data/operator.h"
#include "app/mainwindow.h"
#include "online/dailytipdialog.h"
#include "tests/support/dbfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using rvtest::DbTest;

class MainWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        rv::MainWindow::modalHook() = [this](QDialog* d) { opened << d->metaObject()->className(); lastOpened = d; };
    }
    void TearDown() override
    {
        rv::MainWindow::modalHook() = nullptr;
        DbTest::TearDown();
    }
    // Adds one permission row per number for the role.
    void grant(int role, const QList<int>& numbers)
    {
        for (int n : numbers)
            exec(QStringLiteral("insert into 角色权限表(角色,权限编号) values(%d,%d)"), {role, n});
    }
    // Captions of the visible items (and sub-items) of every top-level menu.
    static QStringList visibleItems(rv::MainWindow& w)
    {
        QStringList out;
        for (QAction* top : w.menuBar()->actions()) {
            // A top-level action with no menu contributes no items.
            if (!top->menu())
                continue;
            for (QAction* item : top->menu()->actions()) {
                // Only one level below each top menu is walked; a submenu appears under its own
                // caption. Separators are written as "-", so their visibility is compared as well.
                if (item->isVisible())
                    out << top->text() + QLatin1Char('/') + (item->isSeparator() ? QStringLiteral("-") : item->text());
            }
        }
        return out;
    }
    QStringList opened;
    QDialog* lastOpened = nullptr;
};

TEST_P(MainWindowTest, AMenuOfEveryCommandInOrder)
{
    rv::MainWindow w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("禾木桥驾校助手"));
    QStringList tops;
    for (QAction* a : w.menuBar()->actions())
        tops << a->text();
    EXPECT_EQ(tops, (QStringList{"信息维护", "排课", "约考", "档案", "查询统计", "设置", "数据库维护", "在线更新", "退出"}));
    // menuAction looks an entry up by a slash path of captions. Each action carries its permission
    // number in the tag property; the two 排课 items share tag 12.
    EXPECT_EQ(w.menuAction(QStringLiteral("约考/录入考试成绩/科三"))->property("tag").toInt(), 55);
    EXPECT_EQ(w.menuAction(QStringLiteral("约考/录入考试成绩/科三"))->property("subject").toString(), QStringLiteral("4"));
    EXPECT_EQ(w.menuAction(QStringLiteral("排课/学员约车"))->property("tag").toInt(), 12);
    EXPECT_EQ(w.menuAction(QStringLiteral("排课/取消约车"))->property("tag").toInt(), 12);
    // Unnumbered items carry tag 0, which the gating test below treats as permission 0.
    EXPECT_EQ(w.menuAction(QStringLiteral("约考/记录驾校预考成绩/理论44"))->property("tag").toInt(), 0);
    // These start hidden; the top-role check below shows one of them staying hidden.
    for (const char* hidden : {"查询统计/查看领证记录", "设置/约考规则", "数据库维护/修复数据库"})
        EXPECT_FALSE(w.menuAction(QString::fromUtf8(hidden))->isVisible()) << hidden;
    // The side bar.
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("suiButton1"))->text(), QStringLiteral("通告"));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("suiButton2"))->text(), QStringLiteral("升级"));
    EXPECT_EQ(w.findChild<QPushButton*>(QStringLiteral("suiButton3"))->text(), QStringLiteral("演示"));
}

TEST_P(MainWindowTest, ARoleWithoutPermissionsSeesOnlyTheTopMenus)
{
    exec(QStringLiteral("insert into 角色信息表(编号,名称) values(5,'空角色')"));
    rv::currentOperator().role = 5;
    rv::MainWindow w;
    w.show();
    // A role with no rows loses every item and separator, yet all nine top menus stay visible.
    EXPECT_TRUE(visibleItems(w).isEmpty()) << visibleItems(w).join(QLatin1Char(' ')).toStdString();
    QStringList tops;
    for (QAction* a : w.menuBar()->actions())
        if (a->isVisible())
            tops << a->text();
    EXPECT_EQ(tops.size(), 9);
    EXPECT_TRUE(tops.contains(QStringLiteral("退出")));
}

TEST_P(MainWindowTest, PermissionsOneAndThirtyNineShowExactlyTheirTwoItems)
{
    // With exactly these two numbers granted, no separator and no other item survives.
    grant(6, {1, 39});
    rv::currentOperator().role = 6;
    rv::MainWindow w;
    w.show();
    EXPECT_EQ(visibleItems(w), (QStringList{"信息维护/登记新学员", "信息维护/修改学员信息"}));
}

TEST_P(MainWindowTest, SubItemsAreGatedByTheirOwnTags)
{
    // Sub-items are decided one by one by their own tags: 55 shows 科三 while its sibling 科目一 stays
    // hidden.
    grant(7, {38, 55, 43});
    rv::currentOperator().role = 7;
    rv::MainWindow w;
    w.show();
    EXPECT_TRUE(w.menuAction(QStringLiteral("约考/录入考试成绩/科三"))->isVisible());
    EXPECT_FALSE(w.menuAction(QStringLiteral("约考/录入考试成绩/科目一"))->isVisible());
    // Without permission 0, unnumbered items and separators stay hidden.
    EXPECT_FALSE(w.menuAction(QStringLiteral("约考/记录驾校预考成绩/理论44"))->isVisible());
    EXPECT_FALSE(w.menuAction(QStringLiteral("档案/分派给教练13"))->isVisible());
    // Gating only hides: the hidden items stay hidden for the top role.
    rv::currentOperator().role = 1;
    rv::MainWindow top;
    top.show();
    EXPECT_TRUE(top.menuAction(QStringLiteral("约考/记录驾校预考成绩/理论44"))->isVisible());
    EXPECT_FALSE(top.menuAction(QStringLiteral("设置/约考规则"))->isVisible());
}

TEST_P(MainWindowTest, FirstShowPutsALauncherOnTheDesktopOnce)
{
    {
        rv::MainWindow w;
        w.show();
        EXPECT_TRUE(w.shown());
    }
    // The first show writes a launcher into the test home's Desktop. Once it is removed, another
    // window's show does not write it again, so the once-only mark is kept outside the window
    // object.
    const QString launcher = home().file(QStringLiteral("Desktop/禾木桥驾校助手.desktop"));
    ASSERT_TRUE(QFile::exists(launcher));
    QFile::remove(launcher);
    rv::MainWindow again;
    again.show();
    EXPECT_FALSE(QFile::exists(launcher));
}

TEST_P(MainWindowTest, TheDailyTipOpensAfterShowWhenAskedAndItsMenuItemAlways)
{
    rv::MainWindow w;
    w.openDailyTipOnce();               // before the window is shown: nothing
    EXPECT_TRUE(opened.isEmpty());
    w.show();
    // QTRY keeps the event loop running while polling, giving the delayed open up to 3 s. Timer1
    // must have stopped once it fired.
    QTRY_COMPARE_WITH_TIMEOUT(opened, QStringList{QStringLiteral("rv::DailyTipDialog")}, 3000);
    EXPECT_FALSE(w.Timer1->isActive());
    // Deleted here so the recorded dialog does not outlive the test.
    delete lastOpened;

    // With parameter 19 set to F, showing the window opens nothing even after 1.3 s, but the menu
    // item still opens the tip straight away.
    db().setParam(QStringLiteral("19"), QStringLiteral("F"));
    opened.clear();
    rv::MainWindow w2;
    w2.show();
    QTest::qWait(1300);
    EXPECT_TRUE(opened.isEmpty());
    w2.menuAction(QStringLiteral("在线更新/每日一贴"))->trigger();
    EXPECT_EQ(opened, QStringList{QStringLiteral("rv::DailyTipDialog")});
}

TEST_P(MainWindowTest, WindowsAreMadeAfreshEachTimeUnlessKept)
{
    rv::MainWindow w;
    // openWindow builds the dialog from its class name. An entry that is not kept gets
    // WA_DeleteOnClose, so closing it and flushing deferred deletes destroys it and clears the
    // QPointer.
    w.openWindow(QStringLiteral("Tfrmmryt"));
    QPointer<QDialog> first = lastOpened;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->testAttribute(Qt::WA_DeleteOnClose));
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_TRUE(w.menuAction(QStringLiteral("在线更新/每日一贴"))->isEnabled());
}

TEST_P(MainWindowTest, ShiftAltBackspaceShowsTheCopyright)
{
    rv::MainWindow w;
    w.show();
    QTest::keyClick(&w, Qt::Key_Backspace, Qt::ShiftModifier | Qt::AltModifier);
    ASSERT_NE(prompter().lastSaid(rvtest::Said::Message), nullptr);
    EXPECT_EQ(prompter().lastSaid(rvtest::Said::Message)->caption, QStringLiteral("版权声明"));
}

RV_DB_TEST_SUITE(MainWindowTest);

class DailyTipTest : public DbTest {};

TEST_P(DailyTipTest, NextWrapsAndTheSwitchIsSavedOnClosing)
{
    // Emptied first so the two rows below are the only tips, shown in insert order.
    exec(QStringLiteral("delete from 每日一贴表"));
    exec(QStringLiteral("insert into 每日一贴表(内容) values('一')"));
    exec(QStringLiteral("insert into 每日一贴表(内容) values('二')"));
    {
        rv::DailyTipDialog dlg;
        auto* text = dlg.findChild<QTextEdit*>(QStringLiteral("memtip"));
        auto* next = dlg.findChild<QPushButton*>(QStringLiteral("suiButton1"));
        auto* box = dlg.findChild<QCheckBox*>(QStringLiteral("suiCheckBox1"));
        EXPECT_TRUE(box->isChecked());
        EXPECT_EQ(text->toPlainText(), QStringLiteral("一"));
        // Next goes to the following row and wraps from the last one back to the first.
        next->click();
        EXPECT_EQ(text->toPlainText(), QStringLiteral("二"));
        next->click();
        EXPECT_EQ(text->toPlainText(), QStringLiteral("一"));
        box->setChecked(false);
        dlg.accept();
    }
    // Once the dialog is accepted and gone, the unchecked box has been saved as F in parameter 19.
    EXPECT_EQ(db().param(QStringLiteral("19")), QStringLiteral("F"));
    exec(QStringLiteral("delete from 每日一贴表"));
    rv::DailyTipDialog empty;
    // With no tips, Next leaves the text empty instead of failing.
    empty.findChild<QPushButton*>(QStringLiteral("suiButton1"))->click();
    EXPECT_TRUE(empty.findChild<QTextEdit*>(QStringLiteral("memtip"))->toPlainText().isEmpty());
}

RV_DB_TEST_SUITE(DailyTipTest);
