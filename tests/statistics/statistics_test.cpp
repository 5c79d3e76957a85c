// "统计": the stage counts of the home school and of a branch, all
// registered students, and the detail export of one stage.
#include "platform/spreadsheetreader.h"
#include "statistics/stagecounts.h"
#include "statistics/statisticsdialog.h"
#include "tests/support/dbfixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using rvtest::DbTest;

class StatisticsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("insert into 分校信息表(编号,学校名称) values(2,'第二分校')"));
        exec(QStringLiteral("insert into 分校信息表(编号,学校名称) values(1,'第一分校')"));
        // (branch, stage) of each student; the home school is branch 0.
        const std::vector<std::pair<int, const char*>> students = {
            {0, "1"}, {0, "1"}, {0, "2"}, {0, "4"}, {0, "5"}, {1, "1"}, {1, "3"}, {1, "3"}, {2, "2"}};
        // n numbers the students from 1 to 9. It fills the name 学员n, the last digit of the phone
        // and the day of 报名日期, so the ninth student registers on 2026-01-09 and the day always
        // stays one digit.
        int n = 0;
        for (const auto& [branch, stage] : students) {
            ++n;
            const qint64 id = addStudent(QStringLiteral("学员%1").arg(n), QString::fromLatin1(stage),
                                         QStringLiteral("0137000000%1").arg(n));
            // exec fills the %d and %s markers from the list in order. Home-school students
            // (branch 0) get 分校学员 'F' and branch students get 'T'.
            exec(QStringLiteral("update 学员信息表 set 分校编号=%d,分校学员='%s',报名日期='2026-01-0%d' where id=%d"),
                 {branch, branch ? QStringLiteral("T") : QStringLiteral("F"), n, id});
        }
        dlg = std::make_unique<rv::StatisticsDialog>();
        dlg->show();
    }
    void TearDown() override
    {
        // The dialog is destroyed before the base fixture's own teardown runs.
        dlg.reset();
        DbTest::TearDown();
    }
    // Clicks each of the four stage rows' count buttons in turn and collects the label texts. A
    // row whose button only shows a message keeps its label text unchanged.
    QStringList counts(const std::array<rv::StatisticsDialog::StageRow, 4>& rows)
    {
        QStringList out;
        for (const auto& r : rows) {
            r.countButton->click();
            out << r.count->text();
        }
        return out;
    }
    void chooseBranch(const QString& name)
    {
        // The name must match exactly and only once. A failed ASSERT here returns only from this
        // helper, so the calling test goes on.
        const auto found = dlg->lsbfxmc->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        dlg->lsbfxmc->setCurrentItem(found[0]);
    }
    std::unique_ptr<rv::StatisticsDialog> dlg;
};

TEST_P(StatisticsTest, CountsOfTheHomeSchoolAndOfABranch)
{
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("统计"));
    EXPECT_EQ(dlg->stcrs->text(), QStringLiteral("0"));
    ASSERT_EQ(dlg->lsbfxmc->count(), 2);
    EXPECT_EQ(dlg->lsbfxmc->item(0)->text(), QStringLiteral("第一分校"));
    EXPECT_EQ(dlg->lsbfxmc->item(1)->data(Qt::UserRole).toInt(), 2);

    // Home students are in stages 1, 1, 2, 4 and 5, which gives 2, 1, 0 and 1 for the four rows.
    // The stage-5 student appears in none of them.
    EXPECT_EQ(counts(dlg->home), (QStringList{"2", "1", "0", "1"}));
    // No branch chosen: each 分校 button says so and counts nothing.
    EXPECT_EQ(counts(dlg->branch), (QStringList{"", "", "", ""}));
    EXPECT_EQ(prompter().messageTexts(), QStringList(4, QStringLiteral("请选择分校后再统计")));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
    prompter().clear();
    chooseBranch(QStringLiteral("第一分校"));
    // Branch 1 holds stages 1, 3 and 3, which gives 1, 0, 2 and 0.
    EXPECT_EQ(counts(dlg->branch), (QStringList{"1", "0", "2", "0"}));
    chooseBranch(QStringLiteral("第二分校"));
    // Branch 2 holds one stage-2 student, which gives 0, 1, 0 and 0.
    EXPECT_EQ(counts(dlg->branch), (QStringList{"0", "1", "0", "0"}));
    dlg->btndjrs->click();
    // The total covers every student of every branch and stage, including the stage-5 one that no
    // row counts: nine.
    EXPECT_EQ(dlg->stcrs->text(), QStringLiteral("9"));
    EXPECT_TRUE(prompter().said.empty());
    // A branch number with no students counts 0 rather than failing.
    EXPECT_EQ(rv::countStageStudents(7, QStringLiteral("1")), 0);
}

TEST_P(StatisticsTest, TheDetailExportOfAStage)
{
    // These two updates shape the 已使用学时 column below: 学员1 exports 2, and 学员2, whose 场外消耗学时 is
    // null, exports an empty cell.
    exec(QStringLiteral("update 学员信息表 set 倒桩消耗学时=1 where 姓名='学员1'"));
    exec(QStringLiteral("update 学员信息表 set 场外消耗学时=null where 姓名='学员2'"));
    const QString path = home().file(QStringLiteral("理论.xls"));
    // Scripts the answer of the save dialog with this path.
    prompter().file(path);
    // Stage 1 of the home school holds 学员1 and 学员2, the two data rows expected below.
    dlg->home[0].exportButton->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已成功导出!")});
    // A successful export reports it but does not open the written file.
    EXPECT_TRUE(prompter().opened.empty());
    QString error;
    const auto sheet = rv::SheetReader::readFirstSheet(path, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    QStringList got;
    // Sheet rows and columns are counted from 1. Row 1 is the heading, and only the first five
    // columns are compared.
    for (int r = 1; r <= sheet->rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c <= 5; ++c)
            cells << sheet->cell(r, c);
        got << cells.join(QLatin1Char('|'));
    }
    EXPECT_EQ(got, (QStringList{"姓名|报名日期|已使用学时|联系电话|驾照类型", "学员1|2026-01-01|2|01370000001|C1",
                                "学员2|2026-01-02||01370000002|C1"}));

    // A branch's stage without students: the heading row only.
    chooseBranch(QStringLiteral("第一分校"));
    prompter().clear();
    const QString empty = home().file(QStringLiteral("空.xls"));
    prompter().file(empty);
    // Stage 2 of 第一分校 has no students, so the file holds the heading row only.
    dlg->branch[1].exportButton->click();
    const auto none = rv::SheetReader::readFirstSheet(empty, &error);
    ASSERT_TRUE(none) << error.toStdString();
    EXPECT_EQ(none->rowCount(), 1);
    EXPECT_EQ(none->cell(1, 3), QStringLiteral("已使用学时"));
    // The branch's own students, compared by number as the counts do.
    const auto rows = rv::stageDetailRows(1, QStringLiteral("3"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 2);
}

TEST_P(StatisticsTest, ExportsWithoutABranchOrAFileDoNothing)
{
    // With no branch chosen, the branch export refuses, and its message text differs from the one
    // the count buttons show.
    dlg->branch[0].exportButton->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("请选择分校后在执行操作")});
    prompter().clear();
    // An empty path stands for a cancelled save dialog: nothing is written and nothing is said.
    prompter().file(QString());   // the save dialog cancelled
    dlg->home[3].exportButton->click();
    EXPECT_TRUE(prompter().messageTexts().isEmpty());
    // The scripted empty answer was consumed, which proves the save dialog was asked.
    EXPECT_TRUE(prompter().scriptUsedUp());
}

RV_DB_TEST_SUITE(StatisticsTest);
