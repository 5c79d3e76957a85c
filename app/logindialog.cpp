/*
 * Logs an administrator in. tryLogin looks the login id up in 管理员信息表, checks the typed password
 * against the stored value and fills the current operator. The dialog calls tryLogin and, on
 * success, saves the login id as a setting so the next start offers it again.
 */
#include "app/logindialog.h"

#include "widgets/enterfocus.h"
#include "data/operator.h"
#include "data/database.h"
#include "platform/osservices.h"
#include "platform/passwords.h"
#include "platform/prompter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

namespace {
const QString kLastLoginKey = QStringLiteral("login/lastLoginId");
}

QString lastLoginId() { return setting(kLastLoginKey, QStringLiteral("admin")).toString(); }

bool tryLogin(const QString& loginId, const QString& password)
{
    Database& d = db();
    // A count that is not above zero, such as an unknown login id, refuses the login before any
    // password check.
    if (runSqlFormat(*d.mainQuery, QStringLiteral("select 姓名,角色,密码,id from 管理员信息表 where 登录号='%s'"),
                  {loginId}, true, true) <= 0)
        return false;
    // The values are read from the first row that matched.
    const QString stored = d.mainQuery->str(QStringLiteral("密码"));
    const PasswordCheck check = checkPassword(stored, password);
    // On a mismatch the current operator stays untouched.
    if (!check.ok)
        return false;
    // The operator fields and the id are read before the upgrade update, because that update
    // reuses mainQuery and the row's values would be lost.
    Operator& op = currentOperator();
    op.name = d.mainQuery->str(QStringLiteral("姓名"));
    op.role = static_cast<int>(d.mainQuery->integer(QStringLiteral("角色")));
    op.loginId = loginId;
    const qint64 id = d.mainQuery->integer(QStringLiteral("id"));
    // The password is rewritten with hashPassword only when checkPassword flags the stored form.
    // Login succeeds whatever the update returns.
    if (check.needsUpgrade)
        runSqlFormat(*d.mainQuery, QStringLiteral("update 管理员信息表 set 密码='%s' where id=%d"),
                  {hashPassword(password), id}, false, true);
    return true;
}

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmlogin"));
    setWindowTitle(QStringLiteral("登录系统"));
    // Without a frame, the stylesheet's border is the only visible edge of the window.
    setWindowFlag(Qt::FramelessWindowHint);
    setMinimumSize(206, 185);
    setStyleSheet(QStringLiteral("#frmlogin { border: 1px solid #6a8caf; background: #eef3f8; }"));

    auto* title = new QLabel(QStringLiteral("禾木桥驾校助手"), this);
    title->setAlignment(Qt::AlignCenter);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.2);
    title->setFont(f);

    // The last login id that succeeded on this workstation; "admin" the first time.
    edtdlh = new QLineEdit(lastLoginId(), this);
    edtdlh->setObjectName(QStringLiteral("edtdlh"));
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setEchoMode(QLineEdit::Password);
    auto* lbldlh = new QLabel(QStringLiteral("登录号"), this);
    lbldlh->setBuddy(edtdlh);
    auto* lblmm = new QLabel(QStringLiteral("密码"), this);
    lblmm->setBuddy(MaskEdit1);

    btnlog = new QPushButton(QStringLiteral("登陆"), this);
    btnlog->setObjectName(QStringLiteral("btnlog"));
    btnqx = new QPushButton(QStringLiteral("取消"), this);
    btnqx->setObjectName(QStringLiteral("btnqx"));
    btnlog->setAutoDefault(false);
    btnqx->setAutoDefault(false);

    auto* form = new QFormLayout;
    form->addRow(lbldlh, edtdlh);
    form->addRow(lblmm, MaskEdit1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnlog);
    buttons->addWidget(btnqx);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(btnlog, &QPushButton::clicked, this, &LoginDialog::logIn);
    connect(btnqx, &QPushButton::clicked, this, &LoginDialog::cancelLogin);
    installEnterMovesFocus(this);
    // Focus starts on the password, because the login id field is already filled.
    MaskEdit1->setFocus();
}

void LoginDialog::logIn()
{
    if (!tryLogin(edtdlh->text(), MaskEdit1->text())) {
        prompter().message(QStringLiteral("密码或登录号错误，请重新输入"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    // The login id is remembered only after a successful login.
    setSetting(kLastLoginKey, edtdlh->text());
    accept();
}

void LoginDialog::cancelLogin() { reject(); }

} // namespace rv
