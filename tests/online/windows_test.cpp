#include "app/uVehandstu.h"
#include "online/uGuanYu.h"
#include "online/utonggao.h"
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
        closed.listen(QHostAddress::LocalHost);
        rv::setSetting(QStringLiteral("online/notice"), QStringLiteral("http://127.0.0.1:%1/").arg(closed.serverPort()));
        rv::TfrmVehAndStu::modalHook() = [this](QDialog* d) {
            opened << d->metaObject()->className();
            d->deleteLater();
        };
    }
    void TearDown() override
    {
        rv::TfrmVehAndStu::modalHook() = nullptr;
        DbTest::TearDown();
    }
    QStringList opened;
};

TEST_P(OnlineWindowsTest, TheMenuAndTheSideBarOpenTheNoticesAndTheAboutBox)
{
    rv::TfrmVehAndStu w;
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
    EXPECT_EQ(opened, (QStringList{QStringLiteral("rv::Tfrmtonggao"), QStringLiteral("rv::Tfrmruanjian"),
                                   QStringLiteral("rv::Tfrmruanjian")}));
}

RV_DB_TEST_SUITE(OnlineWindowsTest);
