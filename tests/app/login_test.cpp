/*
 * Drives LoginDialog the way a user would: it finds the fields and buttons by object name, fills
 * them, clicks, and then checks the dialog's result, the global currentOperator and what the test
 * prompter recorded. The login helper builds a fresh dialog for every attempt. So anything that
 * outlasts an attempt, such as the login id the window starts with or an upgraded stored password,
 * must be kept outside the dialog object. The cases cover exact matching of id and password,
 * plain-text rows being rehashed, an unreachable database and moving between fields with the
 * keyboard.
 */
#include "data/operator.h"
#include "app/logindialog.h"
#include "platform/passwords.h"
#include "tests/support/dbfixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using rvtest::DbTest;

class LoginTest : public DbTest {
protected:
    // Types into the login window and presses "登陆"; true when it closed accepted.
    bool login(const QString& id, const QString& password)
    {
        rv::LoginDialog dlg;
        dlg.show();
        auto* edtdlh = dlg.findChild<QLineEdit*>(QStringLiteral("edtdlh"));
        auto* pw = dlg.findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
        edtdlh->setText(id);
        pw->setText(password);
        // click() runs the handler before it returns, so result() is already final. A refused try
        // leaves the window open, and QDialog's result starts at Rejected (0), so a refusal reads
        // as false.
        dlg.findChild<QPushButton*>(QStringLiteral("btnlog"))->click();
        return dlg.result() == QDialog::Accepted;
    }
};

TEST_P(LoginTest, StartsWithAdminAndAnEmptyPassword)
{
    rv::LoginDialog dlg;
    EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("edtdlh"))->text(), QStringLiteral("admin"));
    EXPECT_TRUE(dlg.findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))->text().isEmpty());
    EXPECT_EQ(dlg.findChild<QLineEdit*>(QStringLiteral("MaskEdit1"))->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.findChild<QPushButton*>(QStringLiteral("btnlog"))->text(), QStringLiteral("登陆"));
    EXPECT_EQ(dlg.findChild<QPushButton*>(QStringLiteral("btnqx"))->text(), QStringLiteral("取消"));
}

TEST_P(LoginTest, TheRightPasswordFillsTheOperator)
{
    // Resets the global operator so the checks below can only pass if this login filled it.
    rv::currentOperator() = {};
    EXPECT_TRUE(login(QStringLiteral("admin"), rvtest::testAdminPassword()));
    EXPECT_EQ(rv::currentOperator().name, QStringLiteral("系统管理员"));
    EXPECT_EQ(rv::currentOperator().role, 1);
    EXPECT_EQ(rv::currentOperator().loginId, QStringLiteral("admin"));
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(LoginTest, TheWindowStartsWithTheLastLoginIdThatSucceededHere)
{
    // The account is stored with a hashed password, in the same form as the rows a normal login
    // checks.
    exec(QStringLiteral("insert into 管理员信息表(姓名,登录号,密码,角色) values('老板','boss','%s',1)"),
         {rv::hashPassword(QStringLiteral("boss pw"))});
    // Each call builds a new dialog, so the id it starts with cannot come from an earlier dialog
    // object; it must come from state saved by the last successful login.
    auto startsWith = [] { return rv::LoginDialog().findChild<QLineEdit*>(QStringLiteral("edtdlh"))->text(); };
    EXPECT_EQ(startsWith(), QStringLiteral("admin"));
    EXPECT_TRUE(login(QStringLiteral("boss"), QStringLiteral("boss pw")));
    EXPECT_EQ(startsWith(), QStringLiteral("boss"));
    // A failed try changes nothing.
    EXPECT_FALSE(login(QStringLiteral("nobody"), QStringLiteral("x")));
    EXPECT_EQ(startsWith(), QStringLiteral("boss"));
    EXPECT_TRUE(login(QStringLiteral("admin"), rvtest::testAdminPassword()));
    EXPECT_EQ(startsWith(), QStringLiteral("admin"));
}

TEST_P(LoginTest, WrongInputIsRefusedAndTheWindowStaysForAnotherTry)
{
    const QString hint = QStringLiteral("密码或登录号错误，请重新输入");
    struct Case { const char* id; QString password; };
    // Together these show that neither the id nor the password is trimmed or case-folded, and that
    // quotes and comment marks typed into the id do not widen the lookup to other rows.
    const Case cases[] = {
        {"admin", QStringLiteral("wrong")},
        {"admin", QStringLiteral(" ") + rvtest::testAdminPassword()},     // blanks count
        {"admin", rvtest::testAdminPassword() + QStringLiteral(" ")},
        {"ADMIN", rvtest::testAdminPassword()},                            // case counts
        {"' or '1'='1", QStringLiteral("' or '1'='1")},
        {"admin' --", QStringLiteral("x")},
        {"nobody", rvtest::testAdminPassword()},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so each refusal must add exactly one message of its own.
        prompter().clear();
        EXPECT_FALSE(login(QString::fromUtf8(c.id), c.password)) << c.id;
        ASSERT_EQ(prompter().said.size(), 1u) << c.id;
        EXPECT_EQ(prompter().said[0].text, hint);
        EXPECT_EQ(prompter().said[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(prompter().said[0].icon, rv::Icon::Information);
    }
    // Unlimited tries: the right one still works.
    EXPECT_TRUE(login(QStringLiteral("admin"), rvtest::testAdminPassword()));
}

TEST_P(LoginTest, APasswordStoredInTheClearIsUpgradedAtItsFirstLogin)
{
    // The password goes in as plain text, including its surrounding blanks, not as a hash.
    exec(QStringLiteral("insert into 管理员信息表(姓名,登录号,密码,角色) values('王五','wang',' old pw ',2)"));
    // Without the blanks the comparison fails, so a plain-text row is also matched exactly.
    EXPECT_FALSE(login(QStringLiteral("wang"), QStringLiteral("old pw")));
    prompter().clear();
    EXPECT_TRUE(login(QStringLiteral("wang"), QStringLiteral(" old pw ")));
    // After that first success the column holds a hash of the same password, and logging in
    // against the hash works again with the row's role.
    const QString stored = scalar(QStringLiteral("select 密码 from 管理员信息表 where 登录号='wang'")).toString();
    EXPECT_TRUE(rv::isPasswordHash(stored));
    EXPECT_TRUE(rv::checkPassword(stored, QStringLiteral(" old pw ")).ok);
    EXPECT_TRUE(login(QStringLiteral("wang"), QStringLiteral(" old pw ")));
    EXPECT_EQ(rv::currentOperator().role, 2);
}

TEST_P(LoginTest, AnUnreachableDatabaseIsReportedAndTheLoginRefused)
{
    // With the connection closed, the lookup fails. Two messages follow in order: the SQL error,
    // whose text must not contain the typed password, and then the usual refusal.
    db().closeConnection();
    EXPECT_FALSE(login(QStringLiteral("admin"), rvtest::testAdminPassword()));
    ASSERT_EQ(prompter().said.size(), 2u);
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("出错"));
    EXPECT_TRUE(prompter().said[0].text.startsWith(QStringLiteral("运行Sql语句“select 姓名,角色,密码,id from 管理员信息表 where 登录号='admin'”时出错：")))
        << prompter().said[0].text.toStdString();
    EXPECT_FALSE(prompter().said[0].text.contains(rvtest::testAdminPassword()));
    EXPECT_EQ(prompter().said[1].text, QStringLiteral("密码或登录号错误，请重新输入"));
    // After reopening, the same login succeeds, so the failure left nothing behind.
    ASSERT_TRUE(db().reopen());
    EXPECT_TRUE(login(QStringLiteral("admin"), rvtest::testAdminPassword()));
}

TEST_P(LoginTest, EnterMovesFromTheLoginIdToThePassword)
{
    rv::LoginDialog dlg;
    dlg.show();
    // Focus checks such as hasFocus need the window to be the active one.
    QApplication::setActiveWindow(&dlg);
    auto* edtdlh = dlg.findChild<QLineEdit*>(QStringLiteral("edtdlh"));
    auto* pw = dlg.findChild<QLineEdit*>(QStringLiteral("MaskEdit1"));
    edtdlh->setFocus();
    // Return in the id field moves focus to the password field and leaves the id unchanged.
    QTest::keyClick(edtdlh, Qt::Key_Return);
    EXPECT_TRUE(pw->hasFocus());
    EXPECT_EQ(edtdlh->text(), QStringLiteral("admin"));
}

TEST_P(LoginTest, CancelRejects)
{
    rv::LoginDialog dlg;
    dlg.show();
    dlg.findChild<QPushButton*>(QStringLiteral("btnqx"))->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

RV_DB_TEST_SUITE(LoginTest);
