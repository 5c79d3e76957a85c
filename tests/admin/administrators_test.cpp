/*
 * Tests the administrators dialog against a test database. Each test finds controls by object
 * name, fills and clicks them, then checks the stored rows, the grid and what the prompter said.
 * SetUp adds roles 2 and 3 to what DbTest prepares, and the tests expect only those two in the
 * role box. The suite is parameterised and registered through RV_DB_TEST_SUITE, so every test runs
 * once per fixture parameter.
 */
#include "admin/administratorsdialog.h"
#include "admin/rolesdialog.h"
#include "data/operator.h"
#include "app/logindialog.h"
#include "platform/passwords.h"
#include "tests/admin/admintest.h"

#include <QComboBox>
#include <QKeyEvent>

using namespace admintest;
using rvtest::DbTest;

class AdministratorsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("insert into 角色信息表(编号,名称) values(2,'教练组')"));
        exec(QStringLiteral("insert into 角色信息表(编号,名称) values(3,'财务')"));
    }
    // The role is chosen with findText, so a name that is not in the box leaves no role selected
    // (index −1).
    static void fill(rv::AdministratorsDialog& w, const QString& name, const QString& login, const QString& role,
                     const QString& password)
    {
        type(w, "edtxm", name);
        type(w, "edtdlh", login);
        auto* cmb = child<QComboBox>(w, "cmbjs");
        cmb->setCurrentIndex(cmb->findText(role));
        type(w, "edtmm", password);
    }
};

TEST_P(AdministratorsTest, AnAddedAdministratorIsStoredHashedAndCanLogIn)
{
    rv::AdministratorsDialog w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("维护管理员"));
    auto* cmb = child<QComboBox>(w, "cmbjs");
    ASSERT_EQ(cmb->count(), 2);   // never the built-in role
    EXPECT_FALSE(cmb->isEditable());
    EXPECT_EQ(child<QLineEdit>(w, "edtdlh")->toolTip(), QStringLiteral("登录号不能有重复值"));
    // One administrator already exists with role 1. The empty grid shows that such administrators
    // are not listed.
    EXPECT_TRUE(gridRows(w).isEmpty());   // the first administrator has role 1

    fill(w, QStringLiteral("李四"), QStringLiteral("lisi"), QStringLiteral("财务"), QStringLiteral("abc123"));
    click(w, "btntj");
    EXPECT_TRUE(prompter().said.empty()) << prompter().lastMessage().toStdString();
    const QStringList stored = rows(QStringLiteral("select 姓名,角色,密码 from 管理员信息表 where 登录号='lisi'"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].startsWith(QStringLiteral("李四|3|")));
    // The third '|'-separated field is the stored password. It must be recognised as a hash and
    // must not contain the typed text.
    const QString hash = stored[0].section(QLatin1Char('|'), 2);
    EXPECT_TRUE(rv::isPasswordHash(hash));
    EXPECT_FALSE(hash.contains(QStringLiteral("abc123")));
    for (const char* e : {"edtxm", "edtdlh", "edtmm"})
        EXPECT_TRUE(child<QLineEdit>(w, e)->text().isEmpty()) << e;

    // The grid: name, id and role, never the password.
    auto* grid = child<rv::TableGrid>(w, "DBGrid1");
    EXPECT_EQ(grid->grid()->columns(), (QStringList{"姓名", "id", "角色"}));
    const QStringList shown = gridRows(w);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("李四|")));
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("|3")));

    // A password one character short fails. The right one logs in and makes the new administrator
    // the current operator, with role 3.
    EXPECT_FALSE(rv::tryLogin(QStringLiteral("lisi"), QStringLiteral("abc12")));
    ASSERT_TRUE(rv::tryLogin(QStringLiteral("lisi"), QStringLiteral("abc123")));
    EXPECT_EQ(rv::currentOperator().name, QStringLiteral("李四"));
    EXPECT_EQ(rv::currentOperator().role, 3);
}

TEST_P(AdministratorsTest, ARoleDeletedMeanwhileIsNotGiven)
{
    rv::AdministratorsDialog w;
    w.show();
    fill(w, QStringLiteral("李四"), QStringLiteral("lisi"), QStringLiteral("财务"), QStringLiteral("abc123"));
    // The role disappears between choosing it and clicking. The add is refused, and the box is
    // reloaded with the single remaining role and nothing chosen.
    exec(QStringLiteral("delete from 角色信息表 where 编号=3"));   // at another workstation
    click(w, "btntj");
    EXPECT_EQ(prompter().messageTexts(), QStringList{rv::roleGoneMessage()});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 管理员信息表 where 登录号='lisi'")).toInt(), 0);
    auto* cmb = child<QComboBox>(w, "cmbjs");
    EXPECT_EQ(cmb->count(), 1);   // the roles as they are now
    EXPECT_EQ(cmb->currentIndex(), -1);
}

TEST_P(AdministratorsTest, ADuplicateLoginIdIsRefusedByTheDatabaseWithoutShowingTheHash)
{
    rv::AdministratorsDialog w;
    w.show();
    fill(w, QStringLiteral("李四"), QStringLiteral("lisi"), QStringLiteral("财务"), QStringLiteral("abc123"));
    click(w, "btntj");
    fill(w, QStringLiteral("李五"), QStringLiteral("lisi"), QStringLiteral("教练组"), QStringLiteral("xyz"));
    click(w, "btntj");
    // The duplicate insert fails in the database. Exactly one error is shown, with the SQL text,
    // the password masked as "******" and no hash text.
    ASSERT_EQ(prompter().said.size(), 1u);
    const rvtest::Said& said = prompter().said[0];
    EXPECT_EQ(said.caption, QStringLiteral("出错"));
    EXPECT_TRUE(said.text.startsWith(QStringLiteral("运行Sql语句“insert into 管理员信息表"))) << said.text.toStdString();
    EXPECT_TRUE(said.text.contains(QStringLiteral("******")));
    EXPECT_FALSE(said.text.contains(QStringLiteral("$argon2")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 管理员信息表 where 登录号='lisi'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select 姓名 from 管理员信息表 where 登录号='lisi'")).toString(), QStringLiteral("李四"));
    // What was typed stays, to be corrected.
    EXPECT_EQ(child<QLineEdit>(w, "edtxm")->text(), QStringLiteral("李五"));
    EXPECT_EQ(gridRows(w).size(), 1);
}

TEST_P(AdministratorsTest, RequiredFieldsAreCheckedInOrder)
{
    struct Case {
        const char* name;
        const char* login;
        const char* role;
        const char* password;
        const char* message;
        const char* focus;
    };
    // The cases add one required field at a time, so each stops at the next check in order: name,
    // role, login id, password. A name of blanks counts as empty. The role case has no focus
    // expectation.
    const Case cases[] = {
        {"  ", "", "", "", "姓名为必填项!", "edtxm"},
        {"王", "", "", "", "必须为管理员分配一个角色", nullptr},
        {"王", " ", "财务", "", "登录号为必填项!", "edtdlh"},
        {"王", "wang", "财务", "   ", "不允许使用空密码!", "edtmm"},
    };
    for (const Case& c : cases) {
        // A fresh dialog and a cleared prompter for each case, so exactly one message is expected.
        rv::AdministratorsDialog w;
        w.show();
        prompter().clear();
        type(w, "edtxm", QString::fromUtf8(c.name));
        child<QLineEdit>(w, "edtdlh")->setText(QString::fromUtf8(c.login));
        auto* cmb = child<QComboBox>(w, "cmbjs");
        cmb->setCurrentIndex(cmb->findText(QString::fromUtf8(c.role)));
        child<QLineEdit>(w, "edtmm")->setText(QString::fromUtf8(c.password));
        click(w, "btntj");
        ASSERT_EQ(prompter().said.size(), 1u) << c.message;
        EXPECT_EQ(prompter().said[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompter().said[0].caption, QStringLiteral("提示"));
        if (c.focus) {
            EXPECT_EQ(w.focusWidget(), child<QLineEdit>(w, c.focus)) << c.message;
        }
    }
    // A role whose name is blank passes the choice but not the name check.
    exec(QStringLiteral("insert into 角色信息表(编号,名称) values(4,' ')"));
    rv::AdministratorsDialog w;
    prompter().clear();
    // The count stays 1, only the built-in administrator, so the blank-named role added nothing.
    fill(w, QStringLiteral("王"), QStringLiteral("wang"), QStringLiteral(" "), QStringLiteral("pw"));
    click(w, "btntj");
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("角色为必填项!"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 管理员信息表")).toInt(), 1);
}

TEST_P(AdministratorsTest, LoginIdAndPasswordTakeOnlyDigitsAndLowerCaseLetters)
{
    rv::AdministratorsDialog w;
    w.show();
    for (const char* name : {"edtdlh", "edtmm"}) {
        auto* e = child<QLineEdit>(w, name);
        // Capitals, space, '-', '_' and '.' are all dropped, leaving "a3z9". A non-Latin character
        // sent as a key event is dropped too, and Backspace still edits.
        QTest::keyClicks(e, QStringLiteral("aB3 -z_Q9.A"));
        QKeyEvent chinese(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("中"));
        QApplication::sendEvent(e, &chinese);
        EXPECT_EQ(e->text(), QStringLiteral("a3z9")) << name;
        QTest::keyClick(e, Qt::Key_Backspace);
        EXPECT_EQ(e->text(), QStringLiteral("a3z")) << name;
    }
    EXPECT_EQ(child<QLineEdit>(w, "edtmm")->echoMode(), QLineEdit::Password);
}

TEST_P(AdministratorsTest, DeletingAndRenamingInTheGrid)
{
    // Two administrators with non-built-in roles, so both are listed.
    exec(QStringLiteral("insert into 管理员信息表(姓名,登录号,密码,角色) values('张三','zhang','x',2)"));
    exec(QStringLiteral("insert into 管理员信息表(姓名,登录号,密码,角色) values('赵六','zhao','y',3)"));
    rv::AdministratorsDialog w;
    w.show();
    ASSERT_EQ(gridRows(w).size(), 2);

    ASSERT_TRUE(selectRow(w, QStringLiteral("姓名"), QStringLiteral("张三")));
    // The renamed cell is checked after another row becomes current. Only the name changes, and
    // the password stays "x".
    editCell(w, QStringLiteral("姓名"), QStringLiteral("张三丰"));
    ASSERT_TRUE(selectRow(w, QStringLiteral("姓名"), QStringLiteral("赵六")));
    EXPECT_EQ(scalar(QStringLiteral("select 姓名 from 管理员信息表 where 登录号='zhang'")).toString(), QStringLiteral("张三丰"));
    EXPECT_EQ(scalar(QStringLiteral("select 密码 from 管理员信息表 where 登录号='zhang'")).toString(), QStringLiteral("x"));

    // The queued yes answers the delete question, which has an empty caption. Only the selected
    // row goes, and the role-1 administrator remains.
    prompter().yes();
    click(w, "btnsc");
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要删除赵六吗？"));
    EXPECT_TRUE(prompter().said.back().caption.isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 管理员信息表 where 登录号='zhao'")).toInt(), 0);
    EXPECT_EQ(gridRows(w).size(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 管理员信息表 where 角色=1")).toInt(), 1);
}

RV_DB_TEST_SUITE(AdministratorsTest);
