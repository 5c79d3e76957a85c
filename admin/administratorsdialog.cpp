/*
 * Maintains the administrator accounts. The dialog collects a name, login id, role and password,
 * checks them with checkNewAdministrator and writes them through addAdministrator. It lists the
 * accounts in a grid whose names can be edited in place. After every add or delete the grid is
 * read again from the table, so it shows the database rather than the form. A failed add keeps the
 * form filled and reads the role list again, because the chosen role may have been deleted
 * elsewhere.
 */
#include "admin/administratorsdialog.h"

#include "admin/rolesdialog.h"
#include "widgets/windowutil.h"
#include "widgets/tablegrid.h"
#include "widgets/enterfocus.h"
#include "data/database.h"
#include "platform/passwords.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

// The checks run in a fixed order and the first one that fails wins, so a wholly empty form
// reports the name first. A name of only blanks such as "  " counts as empty. A passing form gets
// a default AdminCheck, with an empty message and AdminField::None.
AdminCheck checkNewAdministrator(const QString& name, int roleIndex, const QString& loginId,
                                 const QString& password, const QString& roleText)
{
    if (name.trimmed().isEmpty())
        return {QStringLiteral("姓名为必填项!"), AdminField::Name};
    // roleIndex is the combo box index, so -1 means no role is chosen, for instance when the role
    // list is empty.
    if (roleIndex < 0)
        return {QStringLiteral("必须为管理员分配一个角色"), AdminField::Role};
    if (loginId.trimmed().isEmpty())
        return {QStringLiteral("登录号为必填项!"), AdminField::LoginId};
    if (password.trimmed().isEmpty())
        return {QStringLiteral("不允许使用空密码!"), AdminField::Password};
    // A chosen index whose text is blank is refused too, and it is reported against the role combo
    // box.
    if (roleText.trimmed().isEmpty())
        return {QStringLiteral("角色为必填项!"), AdminField::Role};
    return {};
}

bool addAdministrator(const NewAdministrator& a)
{
    if (a.role <= 1)
        return false;   // the built-in role is never given here
    // The hash is computed once, so the same string is both inserted and passed as the secret to
    // hide.
    const QString hash = hashPassword(a.password);
    // Only with a role that is still there (not deleted at another
    // workstation since the list was read).
    const int n = runSqlHidingSecret(*db().mainQuery,
                                     QStringLiteral("insert into 管理员信息表(姓名,登录号,角色,密码) "
                                                    "select '%s','%s',编号,'%s' from 角色信息表 where 编号=%d"),
                                     {a.name, a.loginId, hash, a.role}, hash);
    // The error is checked before the row count: a failing statement, such as one with a duplicate
    // login id, returns here without the role message.
    if (!lastRunError().isEmpty())
        return false;
    // The insert-select adds one row for each role row matching the number, so 0 rows means the
    // role is gone. For example, if role 5 was deleted after the list was read, the select finds
    // nothing and n is 0.
    if (n == 0) {
        prompter().info(roleGoneMessage());
        return false;
    }
    return true;
}

AdministratorsDialog::AdministratorsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmglry"));
    setWindowTitle(QStringLiteral("维护管理员"));

    edtxm = new QLineEdit(this);
    edtxm->setObjectName(QStringLiteral("edtxm"));
    edtdlh = new QLineEdit(this);
    edtdlh->setObjectName(QStringLiteral("edtdlh"));
    edtdlh->setToolTip(QStringLiteral("登录号不能有重复值"));
    cmbjs = new QComboBox(this);
    cmbjs->setObjectName(QStringLiteral("cmbjs"));
    cmbjs->setEditable(false);
    edtmm = new QLineEdit(this);
    edtmm->setObjectName(QStringLiteral("edtmm"));
    edtmm->setEchoMode(QLineEdit::Password);
    // Login ids and passwords: digits and lower-case letters only.
    acceptOnly(edtdlh, QStringLiteral("0-9a-z"));
    acceptOnly(edtmm, QStringLiteral("0-9a-z"));
    btntj = new QPushButton(QStringLiteral("添加"), this);
    btntj->setObjectName(QStringLiteral("btntj"));
    btnsc = new QPushButton(QStringLiteral("删除"), this);
    btnsc->setObjectName(QStringLiteral("btnsc"));
    // Without auto-default the buttons never become the dialog's default button, so Enter does not
    // click Add or Delete.
    for (QPushButton* b : {btntj, btnsc})
        b->setAutoDefault(false);

    // The grid is keyed on id, which deleteSelected reads to name the row it deletes.
    DBGrid1 = new TableGrid(QStringLiteral("管理员信息表"), QStringLiteral("id"), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The password column is never read into the grid.
    DBGrid1->setSelect(QStringLiteral("select 姓名,id,角色 from 管理员信息表 where 角色>1 order by id"));
    // Only the name is editable in place; the id and role columns stay read-only.
    DBGrid1->setEditableColumns({QStringLiteral("姓名")});

    auto* entry = new QGridLayout;
    entry->addWidget(labelFor(QStringLiteral("姓名"), edtxm, this), 0, 0);
    entry->addWidget(edtxm, 0, 1);
    entry->addWidget(labelFor(QStringLiteral("登录号"), edtdlh, this), 0, 2);
    entry->addWidget(edtdlh, 0, 3);
    entry->addWidget(labelFor(QStringLiteral("角色"), cmbjs, this), 1, 0);
    entry->addWidget(cmbjs, 1, 1);
    entry->addWidget(labelFor(QStringLiteral("密码"), edtmm, this), 1, 2);
    entry->addWidget(edtmm, 1, 3);
    entry->addWidget(btntj, 0, 4);
    entry->addWidget(btnsc, 1, 4);
    entry->setColumnStretch(1, 1);
    entry->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(DBGrid1, 1);
    resize(520, 380);

    fillRoleChoices(cmbjs);

    connect(btntj, &QPushButton::clicked, this, &AdministratorsDialog::addFromForm);
    connect(btnsc, &QPushButton::clicked, this, &AdministratorsDialog::deleteSelected);
    installEnterMovesFocus(this);

    DBGrid1->reload();
    edtxm->setFocus();
}

void AdministratorsDialog::addFromForm()
{
    // Both the index and the text of the role are passed, because checkNewAdministrator tests each
    // of them separately.
    const AdminCheck check = checkNewAdministrator(edtxm->text(), cmbjs->currentIndex(), edtdlh->text(),
                                                   edtmm->text(), cmbjs->currentText());
    if (!check.message.isEmpty()) {
        prompter().message(check.message, QStringLiteral("提示"), Icon::Information);
        // A role failure has no focus branch, so the focus stays where it was.
        if (check.field == AdminField::Name)
            edtxm->setFocus();
        else if (check.field == AdminField::LoginId)
            edtdlh->setFocus();
        else if (check.field == AdminField::Password)
            edtmm->setFocus();
        return;
    }
    // The role is sent as the item's data (the role number), not as the combo box index.
    const bool ok = addAdministrator({edtxm->text(), edtdlh->text(), cmbjs->currentData().toInt(), edtmm->text()});
    // The grid is reloaded on both outcomes, so a row written before a later failure still shows.
    DBGrid1->reload();
    if (!ok) {
        // The roles as they are now (the chosen one may be gone), the choice kept.
        const QVariant role = cmbjs->currentData();
        fillRoleChoices(cmbjs);
        // findData gives -1 when the kept role no longer exists, which leaves no role chosen, so
        // the next check stops at the role.
        cmbjs->setCurrentIndex(cmbjs->findData(role));
        edtdlh->setFocus();   // most likely a login id already in use: correct it
        return;
    }
    // The role choice is kept for the next entry; only the text fields are cleared.
    edtxm->clear();
    edtdlh->clear();
    edtmm->clear();
    edtxm->setFocus();
}

void AdministratorsDialog::deleteSelected()
{
    // With no row selected there is nothing to delete.
    if (DBGrid1->currentRowIndex() < 0)
        return;
    const QString name = DBGrid1->current(QStringLiteral("姓名")).toString();
    const qint64 id = DBGrid1->current(QStringLiteral("id")).toLongLong();
    if (!prompter().ask(QStringLiteral("你确认要删除") + name + QStringLiteral("吗？"), QString()))
        return;
    // The 角色>1 condition keeps the delete away from accounts of the built-in role, even for an id
    // that belongs to one.
    runSqlFormat(*db().mainQuery, QStringLiteral("delete from 管理员信息表 where id=%d and 角色>1"), {id}, false, true);
    DBGrid1->reload();
}

} // namespace rv
