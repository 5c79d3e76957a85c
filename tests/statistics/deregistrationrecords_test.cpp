// "已注销学员信息": the log of deregistrations, its export and its clearing.
#include "statistics/deregistrationrecordsdialog.h"
#include "tests/support/windowtest.h"
#include "tests/support/xlsvalues.h"
#include "widgets/windowregistry.h"

#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>


// The two log rows are written before open(), so the dialog's first load already shows them.
class DeregistrationRecordsTest : public rvtest::WindowTest<rv::DeregistrationRecordsDialog> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The name, leading-zero phone, and comma and underscore in the address test that values
        // pass through unchanged.
        logRow(QStringLiteral("管理员"), QStringLiteral("2026-01-05 09:30"), QStringLiteral("王-强!"), QStringLiteral("0138000"),
               QStringLiteral("幸福路_1号,东"), QStringLiteral("出国"));
        // An empty address must show and export as an empty cell.
        logRow(QStringLiteral("测试员"), QStringLiteral("2026-01-04 16:00"), QStringLiteral("李四"), QStringLiteral("13900139000"),
               QString(), QStringLiteral("搬家"));
        open();
    }
    void logRow(const QString& clerk, const QString& when, const QString& name, const QString& phone, const QString& address,
                const QString& reason)
    {
        exec(QStringLiteral("insert into 注销记录表(注销经办人,注销日期,学员姓名,联系电话,家庭住址,注销原因) "
                            "values('%s','%s','%s','%s','%s','%s')"),
             {clerk, when, name, phone, address, reason});
    }
    // The rows shown, columns joined by "|" (the hidden id left out).
    QStringList shown()
    {
        QStringList out;
        for (int r = 0; r < dlg->aq->rowCount(); ++r) {
            QStringList cells;
            // Hidden columns are skipped, so the id never shows in the joined text.
            for (int c = 0; c < dlg->aq->columnCount(); ++c)
                if (!dlg->DBGrid1->isColumnHidden(c))
                    cells << dlg->aq->record(r).value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Buttons are found by object name; a missing name would give a null pointer.
    void click(const char* name) { dlg->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
    int logged() { return scalar(QStringLiteral("select count(*) from 注销记录表")).toInt(); }
};

TEST_P(DeregistrationRecordsTest, TheLogIsListedInTheOrderItWasWritten)
{
    rv::WindowRegistry registry;
    rv::registerStatisticsWindows(registry);
    ASSERT_TRUE(registry.has(QStringLiteral("Tfrmyzxxy")));
    EXPECT_EQ(dlg->objectName(), QStringLiteral("frmyzxxy"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("已注销学员信息"));
    // Rows come in insertion order, not date order: 01-05 comes before 01-04.
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("管理员|2026-01-05 09:30|王-强!|0138000|幸福路_1号,东|出国"),
                                    QStringLiteral("测试员|2026-01-04 16:00|李四|13900139000||搬家")}));
    click("Button1");
    EXPECT_FALSE(dlg->isVisible());
}

TEST_P(DeregistrationRecordsTest, TheExportWarnsFirstAndWritesEveryRowAsText)
{
    const QString path = home().file(QStringLiteral("注销.xls"));
    prompter().file(path);
    click("btndc");
    // The warning comes first, and exactly one file is opened after the export.
    EXPECT_EQ(prompter().messageTexts().first(), QStringLiteral("导出之前请关闭所有打开的Excel文件！"));
    ASSERT_EQ(prompter().opened.size(), 1u);
    const QList<rvtest::XlsSheet> sheets = rvtest::readXlsValues(path);
    ASSERT_EQ(sheets.size(), 1);
    // The header says 姓名 where the table says 学员姓名, and every value, including the leading zero,
    // is written as text.
    EXPECT_EQ(sheets[0].rows,
              (QList<QStringList>{
                  {QStringLiteral("注销经办人"), QStringLiteral("注销日期"), QStringLiteral("姓名"), QStringLiteral("联系电话"),
                   QStringLiteral("家庭住址"), QStringLiteral("注销原因")},
                  {QStringLiteral("管理员"), QStringLiteral("2026-01-05 09:30"), QStringLiteral("王-强!"), QStringLiteral("0138000"),
                   QStringLiteral("幸福路_1号,东"), QStringLiteral("出国")},
                  {QStringLiteral("测试员"), QStringLiteral("2026-01-04 16:00"), QStringLiteral("李四"),
                   QStringLiteral("13900139000"), QString(), QStringLiteral("搬家")}}));

    // An empty list exports nothing and asks nothing.
    exec(QStringLiteral("delete from 注销记录表"));
    // The model is reloaded so it sees the deletion; otherwise it would still hold the two rows.
    dlg->reload();
    prompter().clear();
    click("btndc");
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(DeregistrationRecordsTest, ClearingAsksAndRemovesOnlyTheRowsShown)
{
    prompter().no();
    click("btnclear");
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要执行清除记录的操作吗？"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("询问"));
    // Declining the confirmation keeps both rows.
    EXPECT_EQ(logged(), 2);

    // Another workstation logs a deregistration after the list was read.
    logRow(QStringLiteral("甲"), QStringLiteral("2026-01-06 08:00"), QStringLiteral("赵六"), QString(), QString(),
           QStringLiteral("退学"));
    prompter().clear();
    prompter().yes();
    click("btnclear");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已清除")});
    EXPECT_EQ(rows(QStringLiteral("select 学员姓名 from 注销记录表")), QStringList{QStringLiteral("赵六")});
    // After clearing, the list is reloaded and shows only 赵六.
    EXPECT_EQ(shown().size(), 1);

    // Clearing with the list reloaded: the rest goes; an empty log still says 已清除.
    for (int round = 0; round < 2; ++round) {
        prompter().clear();
        prompter().yes();
        click("btnclear");
        EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已清除")});
        EXPECT_EQ(logged(), 0);
    }
}

TEST_P(DeregistrationRecordsTest, AFailedClearingSaysSoAndNotCleared)
{
    // With the table renamed the delete fails, and the dialog must show an 出错 message instead of
    // 已清除.
    exec(QStringLiteral("alter table 注销记录表 rename to 注销记录表旧"));
    prompter().yes();
    click("btnclear");
    ASSERT_FALSE(prompter().messageTexts().isEmpty());
    EXPECT_FALSE(prompter().saidText(QStringLiteral("已清除")));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("出错"));
}

RV_DB_TEST_SUITE(DeregistrationRecordsTest);
