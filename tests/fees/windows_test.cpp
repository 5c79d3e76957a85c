// The windows of fees and of the statistics as the main menu opens them.
#include "app/mainwindow.h"
#include "tests/support/dbfixture.h"
#include "widgets/windowregistry.h"

#include <QAction>

using rvtest::DbTest;

class FeesWindowsTest : public DbTest {
protected:
    // The hook is static, and the test's hook captures a local list, so it is cleared before the
    // next test runs.
    void TearDown() override
    {
        rv::MainWindow::modalHook() = nullptr;
        DbTest::TearDown();
    }
};

TEST_P(FeesWindowsTest, TheMenuOpensEveryFeeAndStatisticsWindow)
{
    QStringList opened;
    // Each window the menu opens passes through the hook, which records "objectName|title" and
    // schedules the dialog for deletion.
    rv::MainWindow::modalHook() = [&](QDialog* d) {
        opened << d->objectName() + QLatin1Char('|') + d->windowTitle();
        d->deleteLater();
    };
    rv::MainWindow w;
    w.show();
    // The menu paths to trigger, in the order whose windows the expected list below names.
    for (const char* path : {"信息维护/收费", "设置/设置收费项目", "设置/设置收费标准", "查询统计/收费详单查询",
                             "查询统计/综合", "查询统计/学员详细信息"}) {
        QAction* item = w.menuAction(QString::fromUtf8(path));
        ASSERT_TRUE(item) << path;
        EXPECT_TRUE(item->isEnabled()) << path;
        item->trigger();
    }
    // One window per menu item, in trigger order, each identified by its object name and title.
    EXPECT_EQ(opened, (QStringList{"frmsfjl|收费记录", "frmsfxm|收费项目", "frmsfbz|收费标准", "frmsfxd|收费详单",
                                   "frmtongji|统计", "frmssxy|学员信息"}));
    rv::WindowRegistry r;
    rv::registerFeesWindows(r);
    rv::registerStatisticsWindows(r);
    // Each fee and statistics window is registered with keep set to false.
    for (const char* name : {"Tfrmsfjl", "Tfrmsfxm", "Tfrmsfbz", "Tfrmsfxd", "Tfrmtongji", "Tfrmssxy"})
        EXPECT_FALSE(r.find(QString::fromLatin1(name))->keep) << name;
    // Opening all six windows shows no message.
    EXPECT_TRUE(prompter().said.empty());
}

RV_DB_TEST_SUITE(FeesWindowsTest);
