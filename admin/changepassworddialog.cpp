/*
 * Lets the logged-in administrator change his own password. changeOwnPassword passes the current
 * operator's login id and the three fields to changePassword, then turns the PasswordChange result
 * into a message. changePassword checks the new password first, then reads the stored hash,
 * verifies the old password against it and writes the new hash.
 */
#include "admin/changepassworddialog.h"

#include "widgets/windowutil.h"
#include "data/operator.h"
#include "data/database.h"
#include "platform/passwords.h"
#include "platform/prompter.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

PasswordChange changePassword(const QString& loginId, const QString& oldPassword, const QString& newPassword,
                              const QString& repeated)
{
    // The two checks on the new password come before any query, so an empty or mismatched entry
    // never reaches the database. An empty new password is reported even when the repeat differs.
    if (newPassword.isEmpty())
        return PasswordChange::EmptyNew;
    if (newPassword != repeated)
        return PasswordChange::Mismatch;
    SqlQuery q(db().connection());
    // The select leaves its row in q, and q.str(0) reads the stored hash from it below.
    const int n = runSqlFormat(q, QStringLiteral("select 密码 from 管理员信息表 where 登录号='%s'"), {loginId}, true, true);
    if (n < 0)
        return PasswordChange::Failed;
    // No account under this login id: nothing to compare with, so no match.
    if (n == 0 || !checkPassword(q.str(0), oldPassword).ok)
        return PasswordChange::WrongOld;
    // The select is closed before q is reused for the update.
    q.close();
    const QString hash = hashPassword(newPassword);
    const int changed = runSqlHidingSecret(q, QStringLiteral("update 管理员信息表 set 密码='%s' where 登录号='%s'"),
                                           {hash, loginId}, hash);
    // An update that changes 0 rows also counts as Failed, for example when the account was
    // removed between the read and the write.
    return changed > 0 ? PasswordChange::Changed : PasswordChange::Failed;
}

ChangePasswordDialog::ChangePasswordDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmeditPws"));
    setWindowTitle(QStringLiteral("修改密码"));

    // Each entry holds the address of a member pointer, so the loop creates the edit and stores it
    // in its member.
    const struct {
        QLineEdit** edit;
        const char* name;
        const char* label;
    } edits[] = {{&edtOldPws, "edtOldPws", "输入旧密码"},
                 {&edtNewPws, "edtNewPws", "输入新密码"},
                 {&edtAgian, "edtAgian", "再输入一次"}};
    auto* form = new QFormLayout;
    for (const auto& e : edits) {
        *e.edit = new QLineEdit(this);
        (*e.edit)->setObjectName(QString::fromLatin1(e.name));
        (*e.edit)->setEchoMode(QLineEdit::Password);
        // The labels are UTF-8 literals and the object names are ASCII, hence fromUtf8 here and
        // fromLatin1 above.
        form->addRow(labelFor(QString::fromUtf8(e.label), *e.edit, this), *e.edit);
    }
    btnedit = new QPushButton(QStringLiteral("更新"), this);
    btnedit->setObjectName(QStringLiteral("btnedit"));
    btnclose = new QPushButton(QStringLiteral("退出"), this);
    btnclose->setObjectName(QStringLiteral("btnclose"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnedit);
    buttons->addWidget(btnclose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(btnedit, &QPushButton::clicked, this, &ChangePasswordDialog::changeOwnPassword);
    connect(btnclose, &QPushButton::clicked, this, &ChangePasswordDialog::closeWindow);
    edtOldPws->setFocus();
}

void ChangePasswordDialog::changeOwnPassword()
{
    QString text;
    switch (changePassword(currentOperator().loginId, edtOldPws->text(), edtNewPws->text(), edtAgian->text())) {
    case PasswordChange::EmptyNew: text = QStringLiteral("不允许空密码"); break;
    case PasswordChange::Mismatch: text = QStringLiteral("两次输入的密码不相同"); break;
    case PasswordChange::WrongOld: text = QStringLiteral("你输入的旧密码错误"); break;
    // After a change the three fields keep their text.
    case PasswordChange::Changed: text = QStringLiteral("已更新!"); break;
    case PasswordChange::Failed: return;   // the runner has said why
    }
    prompter().message(text, QStringLiteral("提示"), Icon::Information);
}

void ChangePasswordDialog::closeWindow() { close(); }

} // namespace rv
