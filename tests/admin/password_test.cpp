/*
 * Tests the password change dialog for the current operator: refusals, storing a hash, accepting
 * an older clear-text password, and an operator without an account row. change fills the three
 * edits, presses btnedit, expects exactly one prompt captioned 提示 and returns its text, so each
 * case comes down to comparing one message. tryLogin then confirms which password works after each
 * change.
 */
#include "admin/changepassworddialog.h"
#include "data/operator.h"
#include "app/logindialog.h"
#include "platform/passwords.h"
#include "tests/admin/admintest.h"

using namespace admintest;
using rvtest::DbTest;

class PasswordChangeTest : public DbTest {
protected:
    QString storedPassword()
    {
        // Reads admin's stored value, which the tests check for staying unchanged or becoming a
        // hash.
        return scalar(QStringLiteral("select 密码 from 管理员信息表 where 登录号='admin'")).toString();
    }
    // Fills the three edits, presses "更新" and returns what was said.
    QString change(rv::ChangePasswordDialog& w, const QString& oldPw, const QString& newPw, const QString& again)
    {
        prompter().clear();
        type(w, "edtOldPws", oldPw);
        type(w, "edtNewPws", newPw);
        type(w, "edtAgian", again);
        click(w, "btnedit");
        // EXPECT rather than ASSERT, so the helper still returns a value; the check below avoids
        // indexing an empty list.
        EXPECT_EQ(prompter().said.size(), 1u);
        if (prompter().said.empty())
            return {};
        EXPECT_EQ(prompter().said[0].caption, QStringLiteral("提示"));
        return prompter().said[0].text;
    }
};

TEST_P(PasswordChangeTest, RefusalsWriteNothing)
{
    rv::ChangePasswordDialog w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("修改密码"));
    for (const char* e : {"edtOldPws", "edtNewPws", "edtAgian"})
        EXPECT_EQ(child<QLineEdit>(w, e)->echoMode(), QLineEdit::Password) << e;
    const QString before = storedPassword();
    const QString right = rvtest::testAdminPassword();
    struct Case {
        QString oldPw, newPw, again;
        const char* message;
    };
    // Nothing is trimmed: a trailing blank on the repeat or on the old password counts as a
    // different password.
    const Case cases[] = {
        {right, QString(), QString(), "不允许空密码"},
        {right, QStringLiteral("new1"), QStringLiteral("new2"), "两次输入的密码不相同"},
        {right, QStringLiteral("new1"), QStringLiteral("new1 "), "两次输入的密码不相同"},
        {QStringLiteral("wrong"), QStringLiteral("new1"), QStringLiteral("new1"), "你输入的旧密码错误"},
        {right + QStringLiteral(" "), QStringLiteral("new1"), QStringLiteral("new1"), "你输入的旧密码错误"},
        {QString(), QStringLiteral("new1"), QStringLiteral("new1"), "你输入的旧密码错误"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(change(w, c.oldPw, c.newPw, c.again), QString::fromUtf8(c.message)) << c.message;
    // None of the refused cases changed the stored value.
    EXPECT_EQ(storedPassword(), before);
}

TEST_P(PasswordChangeTest, TheNewPasswordIsStoredHashedAndTheWindowStays)
{
    rv::ChangePasswordDialog w;
    w.show();
    EXPECT_EQ(change(w, rvtest::testAdminPassword(), QStringLiteral("Neu 2026"), QStringLiteral("Neu 2026")),
              QStringLiteral("已更新!"));
    // A successful change leaves the dialog open.
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(rv::isPasswordHash(storedPassword()));
    EXPECT_FALSE(rv::tryLogin(QStringLiteral("admin"), rvtest::testAdminPassword()));
    EXPECT_TRUE(rv::tryLogin(QStringLiteral("admin"), QStringLiteral("Neu 2026")));

    // Blanks only are a password too; the old one is checked against the new hash.
    EXPECT_EQ(change(w, QStringLiteral("Neu 2026"), QStringLiteral("   "), QStringLiteral("   ")), QStringLiteral("已更新!"));
    EXPECT_TRUE(rv::tryLogin(QStringLiteral("admin"), QStringLiteral("   ")));

    // Only btnclose hides it.
    click(w, "btnclose");
    EXPECT_FALSE(w.isVisible());
}

TEST_P(PasswordChangeTest, AnOlderClearPasswordIsCheckedAndReplacedByAHash)
{
    // wang's password is stored as the plain text 'old', not as a hash.
    exec(QStringLiteral("insert into 管理员信息表(姓名,登录号,密码,角色) values('王五','wang','old',2)"));
    // Makes 王五 the operator whose password the dialog changes.
    rv::currentOperator() = rv::Operator{QStringLiteral("王五"), 2, QStringLiteral("wang")};
    rv::ChangePasswordDialog w;
    w.show();
    // A prefix of the clear password is refused; the whole value must match.
    EXPECT_EQ(change(w, QStringLiteral("ol"), QStringLiteral("n"), QStringLiteral("n")), QStringLiteral("你输入的旧密码错误"));
    EXPECT_EQ(change(w, QStringLiteral("old"), QStringLiteral("n"), QStringLiteral("n")), QStringLiteral("已更新!"));
    EXPECT_TRUE(rv::isPasswordHash(scalar(QStringLiteral("select 密码 from 管理员信息表 where 登录号='wang'")).toString()));
    EXPECT_TRUE(rv::isPasswordHash(storedPassword()));   // admin's own is untouched
    EXPECT_TRUE(rv::tryLogin(QStringLiteral("admin"), rvtest::testAdminPassword()));
}

TEST_P(PasswordChangeTest, AnOperatorWithoutAnAccountCannotSetOne)
{
    // The login 'nobody' has no row in 管理员信息表, so no old password can match and no row is created.
    rv::currentOperator() = rv::Operator{QStringLiteral("无"), 2, QStringLiteral("nobody")};
    rv::ChangePasswordDialog w;
    w.show();
    EXPECT_EQ(change(w, QString(), QStringLiteral("n"), QStringLiteral("n")), QStringLiteral("你输入的旧密码错误"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 管理员信息表")).toInt(), 1);
}

RV_DB_TEST_SUITE(PasswordChangeTest);
