/*
 * Manages the roles in 角色信息表. The dialog lists the roles numbered from 2 in an editable grid. It
 * adds a role under a free number that no role, administrator or grant still uses, and it deletes
 * a role together with its grants in one transaction. After each add or delete it reloads the grid
 * and recomputes the shown next number, because another workstation may have changed the table
 * meanwhile. The free functions serve other windows: they fill a role combo box, supply the
 * deleted-role message and give the next number.
 */
#include "admin/rolesdialog.h"

#include "widgets/windowutil.h"
#include "widgets/tablegrid.h"
#include "widgets/enterfocus.h"
#include "data/database.h"
#include "data/numbering.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

namespace {
// Every role number in use: a deleted role's number stays taken while an
// administrator or a grant still names it, so a new role never inherits them.
const QString kUsedRoleNumbers = QStringLiteral(
    "select 编号 from 角色信息表 where 编号>1 union select 角色 from 管理员信息表 where 角色>1 "
    "union select 角色 from 角色权限表 where 角色>1 order by 1");
} // namespace

// Searches upward from 2 over the numbers that kUsedRoleNumbers returns.
int nextRoleNumber() { return nextFreeNumber(kUsedRoleNumbers, 2); }

void fillRoleChoices(QComboBox* box)
{
    box->clear();
    SqlQuery q(db().connection());
    // The row count bounds the loop, and a failed seek(r) also ends it. The where clause leaves
    // role 1 out of the choices.
    const int n = runSqlFormat(q, QStringLiteral("select 名称,编号 from 角色信息表 where 编号>1 order by 编号"), {}, true, true);
    for (int r = 0; r < n && q.seek(r); ++r)
        box->addItem(q.str(0), static_cast<int>(q.integer(1)));
    // An index of -1 leaves no role chosen, so the caller must have the operator pick one.
    box->setCurrentIndex(-1);
}

QString roleGoneMessage() { return QStringLiteral("该角色已被删除（可能是其他工作站），没有保存"); }

bool deleteRole(int role)
{
    // Roles 1 and below are refused before any statement runs; false here means nothing changed.
    if (role <= 1)
        return false;
    Database& d = db();
    // Grants are deleted before the role, inside one transaction. The lambda returns false as soon
    // as lastRunError is set, so the role row is not deleted after a failed grant delete. The
    // result of inTransaction is returned as it is.
    return d.inTransaction([&] {
        for (const char* statement : {"delete from 角色权限表 where 角色=%d", "delete from 角色信息表 where 编号=%d"}) {
            runSqlFormat(*d.mainQuery, QString::fromUtf8(statement), {role}, false, true);
            if (!lastRunError().isEmpty())
                return false;
        }
        return true;
    });
}

RolesDialog::RolesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmjiaose"));
    setWindowTitle(QStringLiteral("编辑角色"));

    edtjsmc = new QLineEdit(this);
    edtjsmc->setObjectName(QStringLiteral("edtjsmc"));
    edtbh = new QLineEdit(this);
    edtbh->setObjectName(QStringLiteral("edtbh"));
    edtbh->setReadOnly(true);
    btntj = new QPushButton(QStringLiteral("添加"), this);
    btntj->setObjectName(QStringLiteral("btntj"));
    btncs = new QPushButton(QStringLiteral("删除"), this);
    btncs->setObjectName(QStringLiteral("btncs"));
    for (QPushButton* b : {btntj, btncs})
        b->setAutoDefault(false);

    // The grid reads and edits 角色信息表, and identifies each row by 编号.
    DBGrid1 = new TableGrid(QStringLiteral("角色信息表"), QStringLiteral("编号"), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelect(QStringLiteral("select 名称,编号 from 角色信息表 where 编号>1 order by 编号"));
    // The name can be corrected in place; the number ties the grants and
    // administrators to the role and stays.
    DBGrid1->setEditableColumns({QStringLiteral("名称")});

    auto* entry = new QGridLayout;
    entry->addWidget(labelFor(QStringLiteral("角色名称"), edtjsmc, this), 0, 0);
    entry->addWidget(edtjsmc, 0, 1);
    entry->addWidget(labelFor(QStringLiteral("编号"), edtbh, this), 0, 2);
    entry->addWidget(edtbh, 0, 3);
    entry->addWidget(btntj, 0, 4);
    entry->addWidget(btncs, 0, 5);
    entry->setColumnStretch(1, 2);
    entry->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(DBGrid1, 1);
    resize(460, 340);

    connect(btntj, &QPushButton::clicked, this, &RolesDialog::addRole);
    connect(btncs, &QPushButton::clicked, this, &RolesDialog::deleteChosenRole);
    installEnterMovesFocus(this);

    // The shown number is only for display; addRole draws its own number when it writes the row.
    showNextNumber();
    DBGrid1->reload();
    edtjsmc->setFocus();
}

void RolesDialog::showNextNumber() { edtbh->setText(QString::number(nextRoleNumber())); }

void RolesDialog::addRole()
{
    if (edtjsmc->text().trimmed().isEmpty()) {
        prompter().message(QStringLiteral("角色名称不能为空值。"), QStringLiteral("提示"), Icon::Information);
        edtjsmc->setFocus();
        return;
    }
    // The number is drawn afresh as the row is written: another workstation
    // may have added a role since it was shown.
    const QString name = edtjsmc->text();
    // insertUnderFreeNumber hands the lambda a free number. The insert counts only when exactly
    // one row is affected, and the optional result is reduced to success or failure.
    const bool ok = insertUnderFreeNumber(QStringLiteral("角色信息表"), kUsedRoleNumbers, 2, [&](WriteBatch& w, int number) {
                        return w.run(QStringLiteral("insert into 角色信息表(名称,编号)values('%s',%d)"), {name, number}) == 1;
                    }).has_value();
    // The grid is reloaded either way. The name is cleared only on success, so a failed name stays
    // in the field to retry.
    DBGrid1->reload();
    if (ok)
        edtjsmc->clear();
    showNextNumber();
    edtjsmc->setFocus();
}

void RolesDialog::deleteChosenRole()
{
    // A current row of -1 means no role is selected, so nothing is asked or deleted.
    const int row = DBGrid1->currentRowIndex();
    if (row < 0)
        return;
    const QString name = DBGrid1->current(QStringLiteral("名称")).toString();
    const int role = DBGrid1->current(QStringLiteral("编号")).toInt();
    if (!prompter().ask(QStringLiteral("你确认要删除") + name + QStringLiteral("这个角色吗？"), QStringLiteral("询问")))
        return;
    // The reload and the new number follow whatever deleteRole did, so the screen shows the
    // table's actual state.
    deleteRole(role);
    DBGrid1->reload();
    showNextNumber();
}

} // namespace rv
