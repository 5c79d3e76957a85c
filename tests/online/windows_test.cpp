/*
 * Checks that the side buttons and the menu item of the main window open the notices window and
 * the about box. A modal hook records each dialog's class name and deletes the dialog instead of
 * running it. The suite runs through the database fixture's RV_DB_TEST_SUITE.
 */
#include "app/mainwindow.h"
#include "online/aboutdialog.h"
#include "online/noticesdialog.h"
#include "platform/osservices.h"
#include "tests/support/dbfixture.h"

#include <QAction>
#include <QPushButton>
#include <QTcpServer>

using rvtest::DbTest;

class OnlineWindowsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The notice window opened below must not reach out to the vendor.
        QTcpServer closed;
        // The server is destroyed when SetUp returns, so the stored port has no listener and the
        // notice window's fetch fails locally.
        closed.listen(QHostAddress::LocalHost);
        rv::setSetting(QStringLiteral("online/notice"), QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
        rv::MainWindow::modalHook() = [this](QDialog* d) {
            opened << d->metaObject()->className();
            // deleteLater lets the dialog go once control returns to the event loop, so none stays
            // open.
            d->deleteLater();
        };
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is cleared before the fixture goes away.
        rv::MainWindow::modalHook() = nullptr;
        DbTest::TearDown();
    }
    QStringList opened;
};

TEST_P(OnlineWindowsTest, TheMenuAndTheSideBarOpenTheNoticesAndTheAboutBox)
{
    rv::MainWindow w;
    w.show();
    auto* notices = w.findChild<QPushButton*>(QStringLiteral("suiButton1"));
    auto* upgrade = w.findChild<QPushButton*>(QStringLiteral("suiButton2"));
    ASSERT_TRUE(notices && upgrade);
    EXPECT_TRUE(notices->isEnabled());
    EXPECT_TRUE(upgrade->isEnabled());
    notices->click();
    upgrade->click();
    QAction* item = w.menuAction(QStringLiteral("在线更新/升级"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    // The order is: the notices button, then the upgrade button, then the menu item, and the last
    // two both open the about box.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("rv::NoticesDialog"), QStringLiteral("rv::AboutDialog"),
                                   QStringLiteral("rv::AboutDialog")}));
}

RV_DB_TEST_SUITE(OnlineWindowsTest);
