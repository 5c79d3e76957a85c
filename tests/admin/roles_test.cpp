/*
 * Tests the role editor: the number it proposes for a new role, adding, refusing blank names,
 * deleting together with the role's grants, and saving a name edited in the grid. The fixture adds
 * roles by SQL with chosen numbers, so gaps can be set up. shownNumber reads the read-only edtbh,
 * where the proposed number is displayed. Role 1 is kept in every case and never appears in the
 * grid.
 */
#include "admin/rolesdialog.h"
#include "tests/admin/admintest.h"

#include <QLineEdit>

using namespace admintest;
using rvtest::DbTest;

class RolesTest : public DbTest {
protected:
    void addRole(int number, const QString& name)
    {
        exec(QStringLiteral("insert into 角色信息表(编号,名称) values(%d,'%s')"), {number, name});
    }
    QString shownNumber(rv::RolesDialog& w) { return child<QLineEdit>(w, "edtbh")->text(); }
};

TEST_P(RolesTest, TheNextNumberFillsTheFirstGapFromTwo)
{
    struct Case {
        QList<int> roles;   // besides the built-in role 1
        const char* expected;
    };
    // The search starts at 2 and takes the first unused number: {2,4} gives 3, {2,3,5} gives 4,
    // {3,5} gives 2, and {2,3} gives 4, past the end.
    const Case cases[] = {{{}, "2"}, {{2, 4}, "3"}, {{2, 3}, "4"}, {{2, 3, 5}, "4"}, {{3, 5}, "2"}};
    for (const Case& c : cases) {
        // Every role except 1 is removed for each case.
        exec(QStringLiteral("delete from 角色信息表 where 编号>1"));
        for (int n : c.roles)
            addRole(n, QStringLiteral("角色%1").arg(n));
        // The number is already computed when the dialog is built, before any show.
        rv::RolesDialog w;
        EXPECT_EQ(shownNumber(w), QString::fromLatin1(c.expected)) << c.roles.size() << " roles";
        EXPECT_TRUE(child<QLineEdit>(w, "edtbh")->isReadOnly());
    }
}

TEST_P(RolesTest, AddingTakesTheShownNumberAndMovesOn)
{
    addRole(2, QStringLiteral("教练组"));
    addRole(4, QStringLiteral("财务"));
    rv::RolesDialog w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("编辑角色"));
    // Each grid row reads name then number, and role 1 is not among them.
    EXPECT_EQ(gridRows(w), (QStringList{QStringLiteral("教练组|2"), QStringLiteral("财务|4")}));   // never role 1

    // The name is stored untrimmed, as ' 前台 ', under 3; the next proposal skips the existing 4 and
    // becomes 5.
    type(w, "edtjsmc", QStringLiteral(" 前台 "));
    click(w, "btntj");
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_EQ(scalar(QStringLiteral("select 名称 from 角色信息表 where 编号=3")).toString(), QStringLiteral(" 前台 "));
    EXPECT_EQ(shownNumber(w), QStringLiteral("5"));
    EXPECT_TRUE(child<QLineEdit>(w, "edtjsmc")->text().isEmpty());
    EXPECT_EQ(gridRows(w).size(), 3);

    // A name already used is taken again: nothing forbids it.
    type(w, "edtjsmc", QStringLiteral("财务"));
    click(w, "btntj");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 角色信息表 where 名称='财务'")).toInt(), 2);
    // The duplicate took 5, so 6 is proposed next.
    EXPECT_EQ(shownNumber(w), QStringLiteral("6"));
}

TEST_P(RolesTest, ABlankNameIsRefused)
{
    rv::RolesDialog w;
    w.show();
    // A null string and blanks are both refused, so the emptiness check trims even though the
    // stored name is not trimmed.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        prompter().clear();
        type(w, "edtjsmc", blank);
        click(w, "btntj");
        ASSERT_EQ(prompter().said.size(), 1u);
        EXPECT_EQ(prompter().said[0].text, QStringLiteral("角色名称不能为空值。"));
        EXPECT_EQ(prompter().said[0].caption, QStringLiteral("提示"));
    }
    // Only role 1 remains.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 角色信息表")).toInt(), 1);
}

TEST_P(RolesTest, DeletingARoleRemovesItsGrantsButNotItsAdministrators)
{
    addRole(2, QStringLiteral("教练组"));
    addRole(3, QStringLiteral("财务"));
    addRole(5, QStringLiteral("前台"));
    for (int p : {1, 4, 39})
        exec(QStringLiteral("insert into 角色权限表(角色,权限编号) values(2,%d)"), {p});
    exec(QStringLiteral("insert into 角色权限表(角色,权限编号) values(3,4)"));
    // 张三 holds role 2, which keeps number 2 taken after the role is deleted.
    exec(QStringLiteral("insert into 管理员信息表(姓名,登录号,密码,角色) values('张三','zhang','x',2)"));

    rv::RolesDialog w;
    w.show();
    // With roles 1, 2, 3 and 5 present, 4 is the first gap.
    EXPECT_EQ(shownNumber(w), QStringLiteral("4"));
    ASSERT_TRUE(selectRow(w, QStringLiteral("编号"), QStringLiteral("2")));

    prompter().no();
    click(w, "btncs");
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要删除教练组这个角色吗？"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("询问"));
    EXPECT_EQ(prompter().said.back().icon, rv::Icon::Question);
    // Answering no leaves all three grants of role 2.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 角色权限表 where 角色=2")).toInt(), 3);

    prompter().yes();
    click(w, "btncs");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 角色信息表 where 编号=2")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 角色权限表 where 角色=2")).toInt(), 0);
    // Role 3's grant is untouched; only the rows of the deleted role go.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 角色权限表 where 角色=3")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select 角色 from 管理员信息表 where 登录号='zhang'")).toInt(), 2);
    // Number 2 stays taken while 张三 holds it: a new role does not give him its rights.
    EXPECT_EQ(shownNumber(w), QStringLiteral("4"));
    EXPECT_EQ(gridRows(w), (QStringList{QStringLiteral("财务|3"), QStringLiteral("前台|5")}));
}

TEST_P(RolesTest, DeleteWithAnEmptyListDoesNothing)
{
    rv::RolesDialog w;
    w.show();
    click(w, "btncs");   // no question is scripted: asking would fail the test
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 角色信息表")).toInt(), 1);
}

TEST_P(RolesTest, ANameCorrectedInTheGridIsWrittenWhenTheRowIsLeft)
{
    addRole(2, QStringLiteral("教练组"));
    addRole(3, QStringLiteral("财务"));
    rv::RolesDialog w;
    w.show();
    ASSERT_TRUE(selectRow(w, QStringLiteral("编号"), QStringLiteral("2")));
    // The edit stays in the grid until the selection moves.
    editCell(w, QStringLiteral("名称"), QStringLiteral("教练"));
    auto* grid = child<rv::TableGrid>(w, "DBGrid1");
    // The number is not editable in place.
    EXPECT_FALSE(grid->grid()->flags(grid->grid()->index(0, grid->grid()->columnIndex(QStringLiteral("编号"))))
                 & Qt::ItemIsEditable);
    // Leaving the row writes the new name, and the unchanged count shows that an update was made,
    // not an insert.
    ASSERT_TRUE(selectRow(w, QStringLiteral("编号"), QStringLiteral("3")));
    EXPECT_EQ(scalar(QStringLiteral("select 名称 from 角色信息表 where 编号=2")).toString(), QStringLiteral("教练"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 角色信息表")).toInt(), 3);
}

RV_DB_TEST_SUITE(RolesTest);
