/*
 * Checks the role-permission dialog: which roles it offers, how it splits the permissions between
 * lsbsyqx and lsbjsqx, and that each move writes 角色权限表 at once. SetUp adds roles 2 and 3 and
 * records how many rows 权限信息表 holds, so list sizes can be compared with the whole permission list.
 * The helpers read the number each list item keeps under Qt::UserRole, and the granted numbers
 * from the database, so screen and table are compared side by side. The last test shows that a
 * grant reaches the menu only through a fresh login.
 */
#include "admin/grantsdialog.h"
#include "admin/rolesdialog.h"
#include "app/logindialog.h"
#include "app/mainwindow.h"
#include "tests/admin/admintest.h"

#include <QAction>
#include <QComboBox>
#include <algorithm>
#include <QListWidget>
#include <QPushButton>

using namespace admintest;
using rvtest::DbTest;

class GrantsTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base setup runs first, so the permission count below reflects the seeded 权限信息表.
        DbTest::SetUp();
        exec(QStringLiteral("insert into 角色信息表(编号,名称) values(2,'教练组')"));
        exec(QStringLiteral("insert into 角色信息表(编号,名称) values(3,'财务')"));
        permissions = scalar(QStringLiteral("select count(*) from 权限信息表")).toInt();
    }
    static void chooseRole(rv::GrantsDialog& w, const QString& name)
    {
        auto* cmb = child<QComboBox>(w, "cmbjiaose");
        // The role is selected by its visible text; a name not found gives -1, which clears the
        // selection instead of failing.
        cmb->setCurrentIndex(cmb->findText(name));
    }
    // Returns permission numbers in list order, read from Qt::UserRole, so order checks do not
    // depend on display text.
    static QList<int> numbers(QListWidget* list)
    {
        QList<int> out;
        for (int r = 0; r < list->count(); ++r)
            out << list->item(r)->data(Qt::UserRole).toInt();
        return out;
    }
    QList<int> granted(int role)
    {
        QList<int> out;
        // Ordered by 权限编号 so the result can be compared with a sorted list.
        for (const QString& r : rows(QStringLiteral("select 权限编号 from 角色权限表 where 角色=%d order by 权限编号"), {role}))
            out << r.toInt();
        return out;
    }
    // The size of 权限信息表; a role with no grants shows this many items on the left.
    int permissions = 0;
};

TEST_P(GrantsTest, OnlyRolesFromTwoAreOfferedAndNothingShowsBeforeOneIsChosen)
{
    rv::GrantsDialog w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("分配角色权限"));
    auto* cmb = child<QComboBox>(w, "cmbjiaose");
    // Only roles 2 and 3 are listed, and each item keeps its role number as item data.
    ASSERT_EQ(cmb->count(), 2);
    EXPECT_EQ(cmb->itemText(0), QStringLiteral("教练组"));
    EXPECT_EQ(cmb->itemData(1).toInt(), 3);
    // No role is selected at first, so both lists stay empty and all four move buttons are
    // disabled.
    EXPECT_EQ(cmb->currentIndex(), -1);
    EXPECT_EQ(child<QListWidget>(w, "lsbsyqx")->count(), 0);
    EXPECT_EQ(child<QListWidget>(w, "lsbjsqx")->count(), 0);
    for (const char* b : {"btnfp", "btnqc", "btnqbfp", "btnqbqc"})
        EXPECT_FALSE(child<QPushButton>(w, b)->isEnabled()) << b;
    const QStringList texts{child<QPushButton>(w, "btnfp")->text(), child<QPushButton>(w, "btnqc")->text(),
                            child<QPushButton>(w, "btnqbfp")->text(), child<QPushButton>(w, "btnqbqc")->text()};
    EXPECT_EQ(texts, (QStringList{">", "<", ">>", "<<"}));
}

TEST_P(GrantsTest, ChoosingARoleSplitsThePermissionsIntoHeldAndNotHeld)
{
    // Inserted out of order; the held list still comes back sorted as 1, 4, 39.
    for (int p : {39, 1, 4})
        exec(QStringLiteral("insert into 角色权限表(角色,权限编号) values(2,%d)"), {p});
    rv::GrantsDialog w;
    w.show();
    chooseRole(w, QStringLiteral("教练组"));
    auto* left = child<QListWidget>(w, "lsbsyqx");
    auto* right = child<QListWidget>(w, "lsbjsqx");
    EXPECT_EQ(numbers(right), (QList<int>{1, 4, 39}));
    EXPECT_EQ(right->item(0)->text(), QStringLiteral("登记新学员"));
    // The left list holds every other permission, sorted, and none of the held ones.
    EXPECT_EQ(left->count(), permissions - 3);
    EXPECT_FALSE(numbers(left).contains(4));
    const QList<int> l = numbers(left);
    EXPECT_TRUE(std::is_sorted(l.begin(), l.end()));

    // Switching role rebuilds both lists; role 3 holds nothing, so every permission is on the
    // left.
    chooseRole(w, QStringLiteral("财务"));
    EXPECT_EQ(right->count(), 0);
    EXPECT_EQ(left->count(), permissions);
}

TEST_P(GrantsTest, GrantAllThenRevokeOneLeavesExactlyOneRowFewer)
{
    rv::GrantsDialog w;
    w.show();
    chooseRole(w, QStringLiteral("教练组"));
    auto* left = child<QListWidget>(w, "lsbsyqx");
    auto* right = child<QListWidget>(w, "lsbjsqx");
    const QList<int> all = numbers(left);

    // btnqbfp grants everything: the left list empties, and the table holds the same numbers in
    // the same order.
    click(w, "btnqbfp");
    EXPECT_EQ(left->count(), 0);
    EXPECT_EQ(numbers(right), all);
    EXPECT_EQ(granted(2), all);

    // Row 2 of the held list is revoked with btnqc; role 2 ends with exactly one row fewer, and
    // that number alone moves to the left.
    right->setCurrentRow(2);
    const int revoked = numbers(right)[2];
    click(w, "btnqc");
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 角色权限表 where 角色=2")).toInt(), permissions - 1);
    EXPECT_FALSE(granted(2).contains(revoked));
    EXPECT_EQ(numbers(left), (QList<int>{revoked}));
    EXPECT_FALSE(numbers(right).contains(revoked));
    EXPECT_TRUE(granted(3).isEmpty());   // the other role is untouched
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(GrantsTest, SingleMovesByButtonAndDoubleClickAndRevokeAll)
{
    rv::GrantsDialog w;
    w.show();
    chooseRole(w, QStringLiteral("财务"));
    auto* left = child<QListWidget>(w, "lsbsyqx");
    auto* right = child<QListWidget>(w, "lsbjsqx");

    // The last left item is granted by button, then the first by double-click.
    left->setCurrentRow(left->count() - 1);
    const int last = numbers(left).last();
    click(w, "btnfp");
    left->setCurrentRow(0);
    const int first = numbers(left).first();
    emit left->itemDoubleClicked(left->item(0));
    EXPECT_EQ(numbers(right), (QList<int>{last, first}));   // appended in the order granted
    QList<int> expected{first, last};
    std::sort(expected.begin(), expected.end());
    // Read ordered by number, the table holds the same two permissions whatever the grant order.
    EXPECT_EQ(granted(3), expected);

    // Right row 0 is last, the first one granted; double-clicking revokes it, and it goes back to
    // the end of the left list.
    emit right->itemDoubleClicked(right->item(0));
    EXPECT_EQ(granted(3), (QList<int>{first}));
    EXPECT_EQ(numbers(left).last(), last);   // back at the end of the left list

    // btnqbqc revokes everything and restores the full left list.
    click(w, "btnqbqc");
    EXPECT_TRUE(granted(3).isEmpty());
    EXPECT_EQ(right->count(), 0);
    EXPECT_EQ(left->count(), permissions);

    // ">" without a current item grants nothing.
    left->setCurrentRow(-1);
    click(w, "btnfp");
    EXPECT_TRUE(granted(3).isEmpty());
}

// The role is deleted at another workstation while the window shows it:
// nothing is granted to a number a later role would take over.
TEST_P(GrantsTest, ARoleDeletedMeanwhileGetsNoGrants)
{
    rv::GrantsDialog w;
    w.show();
    // Runs once for single grant and once for grant-all; role 4 is recreated and the combo
    // refilled on each pass because the previous pass removed it.
    for (const char* button : {"btnfp", "btnqbfp"}) {
        SCOPED_TRACE(button);
        exec(QStringLiteral("insert into 角色信息表(编号,名称) values(4,'前台')"));
        rv::fillRoleChoices(child<QComboBox>(w, "cmbjiaose"));
        chooseRole(w, QStringLiteral("前台"));
        auto* left = child<QListWidget>(w, "lsbsyqx");
        left->setCurrentRow(0);
        // The role is deleted after the lists were filled, so the dialog still shows it when the
        // button is pressed.
        exec(QStringLiteral("delete from 角色信息表 where 编号=4"));
        prompter().clear();
        click(w, button);
        EXPECT_EQ(prompter().messageTexts(), QStringList{rv::roleGoneMessage()});
        EXPECT_TRUE(granted(4).isEmpty());
        // After the refusal the dialog drops the role from the combo and empties the held list.
        EXPECT_EQ(child<QComboBox>(w, "cmbjiaose")->findText(QStringLiteral("前台")), -1);
        EXPECT_EQ(child<QListWidget>(w, "lsbjsqx")->count(), 0);
    }
}

TEST_P(GrantsTest, AGrantTakesEffectAtTheNextLogin)
{
    // 张三 gets role 2, which holds no permission at this point.
    exec(QStringLiteral("insert into 管理员信息表(姓名,登录号,密码,角色) values('张三','zhang','pw',2)"));
    const QString item = QStringLiteral("信息维护/修改密码");
    // Logging in first lets MainWindow build its menu from 张三's role.
    ASSERT_TRUE(rv::tryLogin(QStringLiteral("zhang"), QStringLiteral("pw")));
    rv::MainWindow running;
    running.show();
    ASSERT_NE(running.menuAction(item), nullptr);
    EXPECT_FALSE(running.menuAction(item)->isVisible());

    rv::GrantsDialog w;
    w.show();
    chooseRole(w, QStringLiteral("教练组"));
    auto* left = child<QListWidget>(w, "lsbsyqx");
    // The row of permission 58, the one this test ties to the menu item, is found by its number
    // rather than its position.
    left->setCurrentRow(numbers(left).indexOf(58));
    click(w, "btnfp");
    EXPECT_EQ(granted(2), QList<int>{58});
    EXPECT_FALSE(running.menuAction(item)->isVisible());   // this run keeps the menu it started with

    // A second login rereads the grants, and a new MainWindow shows the item.
    ASSERT_TRUE(rv::tryLogin(QStringLiteral("zhang"), QStringLiteral("pw")));
    rv::MainWindow next;
    next.show();
    EXPECT_TRUE(next.menuAction(item)->isVisible());
}

RV_DB_TEST_SUITE(GrantsTest);
