// The comprehensive statistics and the student details as the main menu
// opens them.
#include "app/mainwindow.h"
#include "tests/support/dbfixture.h"

#include <QAction>

using rvtest::DbTest;

class StatisticsWindowsTest : public DbTest {
protected:
    void TearDown() override
    {
        // The hook captures the local list of the test by reference, so it is cleared here;
        // otherwise a later dialog would write into a destroyed list.
        rv::MainWindow::modalHook() = nullptr;
        DbTest::TearDown();
    }
};

TEST_P(StatisticsWindowsTest, TheMenuOpensTheStatisticsAndTheStudentDetails)
{
    QStringList opened;
    // The hook takes the place of running each dialog modally. It records "objectName|title" and
    // schedules the dialog's deletion, so trigger() returns at once.
    rv::MainWindow::modalHook() = [&](QDialog* d) {
        opened << d->objectName() + QLatin1Char('|') + d->windowTitle();
        d->deleteLater();
    };
    rv::MainWindow w;
    w.show();
    for (const char* caption : {"查询统计/综合", "查询统计/学员详细信息"}) {
        QAction* item = w.menuAction(QString::fromUtf8(caption));
        ASSERT_TRUE(item) << caption;
        EXPECT_TRUE(item->isEnabled()) << caption;
        item->trigger();
    }
    // The order follows the order of the triggered menu items.
    EXPECT_EQ(opened, (QStringList{"frmtongji|统计", "frmssxy|学员信息"}));
    EXPECT_TRUE(prompter().said.empty());
}

RV_DB_TEST_SUITE(StatisticsWindowsTest);
