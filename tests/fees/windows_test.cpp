// The fee windows as the main menu opens them.
#include "app/mainwindow.h"
#include "tests/support/dbfixture.h"
#include "widgets/windowregistry.h"

#include <QAction>

using rvtest::DbTest;

class FeesWindowsTest : public DbTest {
protected:
    void TearDown() override
    {
        rv::MainWindow::modalHook() = nullptr;
        DbTest::TearDown();
    }
};

TEST_P(FeesWindowsTest, TheMenuOpensEveryFeeWindow)
{
    QStringList opened;
    rv::MainWindow::modalHook() = [&](QDialog* d) {
        opened << d->objectName() + QLatin1Char('|') + d->windowTitle();
        d->deleteLater();
    };
    rv::MainWindow w;
    w.show();
    for (const char* caption : {"信息维护/收费", "设置/设置收费项目", "设置/设置收费标准", "查询统计/收费详单查询"}) {
        QAction* item = w.menuAction(QString::fromUtf8(caption));
        ASSERT_TRUE(item) << caption;
        EXPECT_TRUE(item->isEnabled()) << caption;
        item->trigger();
    }
    EXPECT_EQ(opened, (QStringList{"frmsfjl|收费记录", "frmsfxm|收费项目", "frmsfbz|收费标准", "frmsfxd|收费详单"}));
    rv::WindowRegistry r;
    rv::registerFeesWindows(r);
    for (const char* name : {"Tfrmsfjl", "Tfrmsfxm", "Tfrmsfbz", "Tfrmsfxd"})
        EXPECT_FALSE(r.find(QString::fromLatin1(name))->keep) << name;
    EXPECT_TRUE(prompter().said.empty());
}

RV_DB_TEST_SUITE(FeesWindowsTest);
