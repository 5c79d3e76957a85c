/*
 * Drives the branch-school dialog and the free functions nextBranchNumber and deleteBranch against
 * a test database. Each test checks what an action writes to 分校信息表, 学员信息表 and 约考成绩表, and what the
 * prompter records. The fixture's helpers seed branches and branch students directly through SQL,
 * so each test starts from rows it built itself. Answers to questions are scripted with yes() and
 * no() before a click. Every question or message is then read back from prompter().said, which
 * holds its text, caption and icon.
 */
#include "admin/branchschoolsdialog.h"
#include "tests/admin/admintest.h"
#include "tests/support/studentrows.h"
#include "widgets/windowutil.h"

#include <QCheckBox>
#include <QPushButton>

using namespace admintest;
using rvtest::DbTest;

// The helpers write rows with exec, filling %d and %s placeholders from the argument list, so
// setup never goes through the dialog under test.
class BranchesTest : public DbTest {
protected:
    // The caller picks the number, which lets tests leave gaps such as 1 and 3 for the numbering
    // checks.
    void addBranch(int number, const QString& name)
    {
        exec(QStringLiteral("insert into 分校信息表(编号,学校名称) values(%d,'%s')"), {number, name});
    }
    // A student of branch `branch` with one exam result; returns its id.
    qint64 addBranchStudent(const QString& name, int branch)
    {
        const qint64 id = addStudent(name);
        // Ties the student to the branch; later tests check whether 分校编号 survives the branch or
        // the whole row goes with it.
        exec(QStringLiteral("update 学员信息表 set 分校编号=%d,分校学员='T' where id=%d"), {branch, id});
        // One 约考成绩表 row per student lets deletion tests see whether exam results follow their
        // student.
        exec(QStringLiteral("insert into 约考成绩表(学员,进度状态,考试日期,通过标志) values(%d,'1','2026-01-05','1')"), {id});
        return id;
    }
    // Converts the first value of the result to int, so it serves both count(*) and single columns
    // such as 分校编号.
    int count(const QString& pattern, const rv::SqlArgs& args = {}) { return scalar(pattern, args).toInt(); }
};

TEST_P(BranchesTest, AddingTakesTheSmallestFreeNumberFromOne)
{
    struct Case {
        QList<int> branches;
        int expected;
    };
    // Each case lists the existing numbers and the expected next one. {1,3} gives 2, the first
    // gap. {1,2,3} gives 4, past the end. {2} gives 1, because the search starts at 1 and not at
    // the smallest existing number.
    const Case cases[] = {{{}, 1}, {{1, 3}, 2}, {{1, 2, 4}, 3}, {{1, 2, 3}, 4}, {{2}, 1}};
    for (const Case& c : cases) {
        // The table is emptied for each case so numbers from the previous case do not leak in.
        exec(QStringLiteral("delete from 分校信息表"));
        for (int n : c.branches)
            addBranch(n, QStringLiteral("分校%1").arg(n));
        EXPECT_EQ(rv::nextBranchNumber(), c.expected);
    }

    exec(QStringLiteral("delete from 分校信息表"));
    addBranch(1, QStringLiteral("东城"));
    addBranch(3, QStringLiteral("西城"));
    rv::BranchSchoolsDialog w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("分校信息"));
    EXPECT_FALSE(child<QCheckBox>(w, "CheckBox1")->isChecked());
    // btnedit only carries this tooltip; its saving of grid edits is tested further down.
    EXPECT_EQ(child<QPushButton>(w, "btnedit")->toolTip(), QStringLiteral("请在表格里直接修改"));
    // gridRows renders each row as its columns joined by '|', number first, then name.
    EXPECT_EQ(gridRows(w), (QStringList{QStringLiteral("1|东城"), QStringLiteral("3|西城")}));

    // The surrounding blanks are trimmed before storing, so '南城' is saved under 2, the gap between
    // 1 and 3.
    type(w, "edtfxmc", QStringLiteral("  南城 "));
    click(w, "btnadd");
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("已添加"));
    EXPECT_EQ(scalar(QStringLiteral("select 学校名称 from 分校信息表 where 编号=2")).toString(), QStringLiteral("南城"));
    // After a successful add the name edit is cleared and the grid reloads to three rows.
    EXPECT_TRUE(child<QLineEdit>(w, "edtfxmc")->text().isEmpty());
    EXPECT_EQ(gridRows(w).size(), 3);

    prompter().clear();
    // Blanks only count as empty after trimming, so this add is refused with a single prompt and
    // no new row.
    type(w, "edtfxmc", QStringLiteral("   "));
    click(w, "btnadd");
    ASSERT_EQ(prompter().said.size(), 1u);
    EXPECT_EQ(prompter().said[0].text, QStringLiteral("分校名称为必填内容!"));
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 分校信息表")), 3);
}

TEST_P(BranchesTest, DeletingWithoutItsStudentsLeavesThemWithTheNumber)
{
    addBranch(1, QStringLiteral("东城"));
    addBranch(2, QStringLiteral("西城"));
    const qint64 s = addBranchStudent(QStringLiteral("王一"), 1);
    rv::BranchSchoolsDialog w;
    w.show();
    ASSERT_TRUE(selectRow(w, QStringLiteral("编号"), QStringLiteral("1")));

    // no() answers the confirmation question, so the branch must survive this click.
    prompter().no();
    click(w, "btndelete");
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要删除东城吗?"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("询问"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 分校信息表")), 2);

    // With CheckBox1 unchecked, yes removes only the branch row; the student keeps 分校编号 1 and his
    // exam result.
    prompter().yes();
    click(w, "btndelete");
    EXPECT_EQ(count(QStringLiteral("select count(*) from 分校信息表 where 编号=1")), 0);
    EXPECT_EQ(count(QStringLiteral("select 分校编号 from 学员信息表 where id=%d"), {s}), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 约考成绩表 where 学员=%d"), {s}), 1);
    EXPECT_EQ(gridRows(w), (QStringList{QStringLiteral("2|西城")}));
    // Number 1 stays taken while 王一 holds it: a new branch does not take him over.
    type(w, "edtfxmc", QStringLiteral("南城"));
    click(w, "btnadd");
    // 3 rather than 1 shows that a number still used in 学员信息表 counts as taken, not only numbers in
    // 分校信息表.
    EXPECT_EQ(gridRows(w), (QStringList{QStringLiteral("2|西城"), QStringLiteral("3|南城")}));
}

TEST_P(BranchesTest, DeletingWithItsStudentsRemovesThemAndTheirExamResults)
{
    addBranch(1, QStringLiteral("东城"));
    addBranch(2, QStringLiteral("西城"));
    // Two students of branch 1, one of branch 2 and one without a branch, so the checks can tell
    // exactly which rows go.
    const qint64 a = addBranchStudent(QStringLiteral("王一"), 1);
    const qint64 b = addBranchStudent(QStringLiteral("王二"), 1);
    const qint64 other = addBranchStudent(QStringLiteral("李三"), 2);
    const qint64 home = addStudent(QStringLiteral("赵四"));
    rv::BranchSchoolsDialog w;
    w.show();
    ASSERT_TRUE(selectRow(w, QStringLiteral("编号"), QStringLiteral("1")));
    // Checking CheckBox1 adds a second, warning prompt after the first confirmation.
    child<QCheckBox>(w, "CheckBox1")->setChecked(true);

    // No to the warning: nothing at all is deleted.
    prompter().yes().no();
    // The first yes answers the delete question; the no answers the warning, and all four students
    // remain.
    click(w, "btndelete");
    const rvtest::Said& warning = prompter().said.back();
    EXPECT_EQ(warning.text, QStringLiteral("你选择了同时删除学员，建议你先备份数据再操作，确认继续吗？"));
    EXPECT_EQ(warning.caption, QStringLiteral("警告"));
    EXPECT_EQ(warning.icon, rv::Icon::Warning);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 分校信息表")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 学员信息表")), 4);

    // Both prompts are answered yes, and scriptUsedUp confirms both scripted answers were
    // consumed.
    prompter().yes().yes();
    click(w, "btndelete");
    EXPECT_TRUE(prompter().scriptUsedUp());
    EXPECT_EQ(count(QStringLiteral("select count(*) from 分校信息表 where 编号=1")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 学员信息表 where id in (%d,%d)"), {a, b}), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 约考成绩表 where 学员 in (%d,%d)"), {a, b}), 0);
    // Students outside branch 1, whether in branch 2 or without a branch, keep their rows and
    // their results.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 学员信息表 where id in (%d,%d)"), {other, home}), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 约考成绩表 where 学员=%d"), {other}), 1);
}

TEST_P(BranchesTest, DeletingWithItsStudentsTakesEveryRowThatGoesWithAStudent)
{
    addBranch(1, QStringLiteral("东城"));
    const qint64 a = addBranchStudent(QStringLiteral("王一"), 1);
    // 李三 is put in branch 2, which has no 分校信息表 row here; his rows serve as the control.
    const qint64 other = addBranchStudent(QStringLiteral("李三"), 2);
    // The results from addBranchStudent are cleared so giveEveryRow fills the related tables for
    // both students from a known state.
    exec(QStringLiteral("delete from 约考成绩表"));
    for (qint64 id : {a, other})
        rvtest::giveEveryRow(id);

    // A table that refuses halfway: nothing of the branch or its students goes.
    const QString trigger = rvtest::refuse(engine(), QStringLiteral("delete"), QStringLiteral("课程表"));
    // deleteBranch is called without the dialog; it reports failure as false together with an 出错
    // message.
    EXPECT_FALSE(rv::deleteBranch(1, true));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("出错"));
    // expectedRows(false) is the full set giveEveryRow wrote, so an unchanged result shows that
    // the deletes done before the refusal were undone.
    EXPECT_EQ(rvtest::rowsOfStudent(a), rvtest::expectedRows(false));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 分校信息表")), 1);

    rvtest::stopRefusing(engine(), trigger, QStringLiteral("课程表"));
    // Once the refusal is removed the same call succeeds; expectedRows(true) is what is left of a
    // student whose rows were deleted.
    EXPECT_TRUE(rv::deleteBranch(1, true));
    EXPECT_EQ(rvtest::rowsOfStudent(a), rvtest::expectedRows(true));
    EXPECT_EQ(rvtest::rowsOfStudent(other), rvtest::expectedRows(false));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 分校信息表")), 0);
}

TEST_P(BranchesTest, AFailedDeletionLeavesNothingHalfDeleted)
{
    addBranch(1, QStringLiteral("东城"));
    addBranchStudent(QStringLiteral("王一"), 1);
    // The branch row cannot be deleted: the students and results before it must stay.
    exec(QStringLiteral("drop table 分校信息表"));
    EXPECT_FALSE(rv::deleteBranch(1, true));
    ASSERT_FALSE(prompter().said.empty());
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("出错"));
    // One student and one result remaining shows that the deletes done before the failing
    // branch-row delete were undone.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 学员信息表")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 约考成绩表")), 1);
}

TEST_P(BranchesTest, ANameChangedInTheGridIsSavedByUpdate)
{
    addBranch(1, QStringLiteral("东城"));
    addBranch(2, QStringLiteral("西城"));
    rv::BranchSchoolsDialog w;
    w.show();
    auto* grid = child<rv::TableGrid>(w, "DBGrid1");
    // Column 0 holds the branch number, which the grid keeps read-only.
    EXPECT_FALSE(grid->grid()->flags(grid->grid()->index(0, 0)) & Qt::ItemIsEditable);   // the number

    click(w, "btnedit");   // nothing changed: nothing said
    EXPECT_TRUE(prompter().said.empty());

    ASSERT_TRUE(selectRow(w, QStringLiteral("编号"), QStringLiteral("2")));
    // editCell changes only the grid; the database keeps 西城 until btnedit saves.
    editCell(w, QStringLiteral("学校名称"), QStringLiteral("西城分校"));
    EXPECT_EQ(scalar(QStringLiteral("select 学校名称 from 分校信息表 where 编号=2")).toString(), QStringLiteral("西城"));
    click(w, "btnedit");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已更新")});
    EXPECT_EQ(scalar(QStringLiteral("select 学校名称 from 分校信息表 where 编号=2")).toString(), QStringLiteral("西城分校"));
    // Only the edited row is written; branch 1 keeps its name.
    EXPECT_EQ(scalar(QStringLiteral("select 学校名称 from 分校信息表 where 编号=1")).toString(), QStringLiteral("东城"));

    // A branch deleted at another workstation while its name is edited: said,
    // not "已更新".
    ASSERT_TRUE(selectRow(w, QStringLiteral("编号"), QStringLiteral("2")));
    editCell(w, QStringLiteral("学校名称"), QStringLiteral("西城二校"));
    // With the row gone, the update matches nothing; the dialog reports recordGoneMessage and
    // inserts no row in its place.
    exec(QStringLiteral("delete from 分校信息表 where 编号=2"));
    prompter().clear();
    click(w, "btnedit");
    EXPECT_EQ(prompter().messageTexts(), QStringList{rv::recordGoneMessage()});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 分校信息表 where 学校名称='西城二校'")).toInt(), 0);

    // A change still pending when the window closes is kept too.
    ASSERT_TRUE(selectRow(w, QStringLiteral("编号"), QStringLiteral("1")));
    editCell(w, QStringLiteral("学校名称"), QStringLiteral("东城分校"));
    // Closing the window writes the pending edit without any button press.
    w.close();
    EXPECT_EQ(scalar(QStringLiteral("select 学校名称 from 分校信息表 where 编号=1")).toString(), QStringLiteral("东城分校"));
}

TEST_P(BranchesTest, TheKeptWindowShowsTheListAfreshEachTime)
{
    // One dialog object is shown, closed and shown again, to check that each show reloads the grid
    // and resets the checkbox.
    rv::BranchSchoolsDialog w;
    w.show();
    EXPECT_TRUE(gridRows(w).isEmpty());
    child<QCheckBox>(w, "CheckBox1")->setChecked(true);
    w.close();
    // The branch is added while the window is closed, so only a reload on show can make it appear.
    addBranch(1, QStringLiteral("东城"));
    w.show();
    EXPECT_EQ(gridRows(w), QStringList{QStringLiteral("1|东城")});
    // Deleting the students too is chosen afresh at each opening.
    EXPECT_FALSE(child<QCheckBox>(w, "CheckBox1")->isChecked());
}

RV_DB_TEST_SUITE(BranchesTest);
