/*
 * Edits which permissions a role holds with two lists: lsbsyqx holds the permissions it lacks and
 * lsbjsqx the ones it holds. Each item carries its permission number under NumberRole. Choosing a
 * role in cmbjiaose rebuilds both lists from the tables. Each move first writes to 角色权限表, and the
 * item moves only when the statement succeeded, so the lists follow the table. Role numbers of 1
 * or below, and no choice at all, disable every list and button.
 */
#include "admin/grantsdialog.h"

#include "admin/rolesdialog.h"
#include "widgets/windowutil.h"
#include "data/database.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace rv {

namespace {
constexpr int NumberRole = Qt::UserRole;

// An item without that data reads as 0, since toInt of an empty QVariant gives 0.
int numberOf(const QListWidgetItem* item) { return item->data(NumberRole).toInt(); }

void addPermission(QListWidget* list, const QString& name, int number)
{
    auto* item = new QListWidgetItem(name, list);
    item->setData(NumberRole, number);
}

// Moves `item` to the end of `to`.
void moveItem(QListWidgetItem* item, QListWidget* to)
{
    // takeItem detaches the item without deleting it, and addItem hands ownership to `to`, so the
    // same item object moves across.
    QListWidget* from = item->listWidget();
    from->takeItem(from->row(item));
    to->addItem(item);
}
} // namespace

GrantsDialog::GrantsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmfpqx"));
    setWindowTitle(QStringLiteral("分配角色权限"));

    cmbjiaose = new QComboBox(this);
    cmbjiaose->setObjectName(QStringLiteral("cmbjiaose"));
    lsbsyqx = new QListWidget(this);
    lsbsyqx->setObjectName(QStringLiteral("lsbsyqx"));
    lsbjsqx = new QListWidget(this);
    lsbjsqx->setObjectName(QStringLiteral("lsbjsqx"));
    const struct {
        QPushButton** button;
        const char* name;
        const char* text;
    } buttons[] = {{&btnfp, "btnfp", ">"}, {&btnqc, "btnqc", "<"}, {&btnqbfp, "btnqbfp", ">>"}, {&btnqbqc, "btnqbqc", "<<"}};
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    for (const auto& b : buttons) {
        *b.button = new QPushButton(QString::fromLatin1(b.text), this);
        (*b.button)->setObjectName(QString::fromLatin1(b.name));
        (*b.button)->setAutoDefault(false);
        middle->addWidget(*b.button);
    }
    middle->addStretch();

    auto* top = new QHBoxLayout;
    top->addWidget(labelFor(QStringLiteral("角色"), cmbjiaose, this));
    top->addWidget(cmbjiaose, 1);
    auto* lists = new QGridLayout;
    lists->addWidget(labelFor(QStringLiteral("权限列表"), lsbsyqx, this), 0, 0);
    lists->addWidget(labelFor(QStringLiteral("角色权限列表"), lsbjsqx, this), 0, 2);
    lists->addWidget(lsbsyqx, 1, 0);
    lists->addLayout(middle, 1, 1);
    lists->addWidget(lsbjsqx, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    resize(520, 420);

    // The combo box is filled before its signal is connected, so filling it does not call
    // roleChosen.
    fillRoleChoices(cmbjiaose);

    connect(cmbjiaose, &QComboBox::currentIndexChanged, this, &GrantsDialog::roleChosen);
    connect(btnfp, &QPushButton::clicked, this, &GrantsDialog::grantSelected);
    connect(btnqc, &QPushButton::clicked, this, &GrantsDialog::revokeSelected);
    connect(btnqbfp, &QPushButton::clicked, this, &GrantsDialog::grantAll);
    connect(btnqbqc, &QPushButton::clicked, this, &GrantsDialog::revokeAll);
    connect(lsbsyqx, &QListWidget::itemDoubleClicked, this, &GrantsDialog::availableDoubleClicked);
    connect(lsbjsqx, &QListWidget::itemDoubleClicked, this, &GrantsDialog::grantedDoubleClicked);
    enableActions();
}

int GrantsDialog::currentRole() const
{
    // The index test covers the empty combo box; in that case there is no item data to read.
    return cmbjiaose->currentIndex() < 0 ? 0 : cmbjiaose->currentData().toInt();
}

void GrantsDialog::enableActions()
{
    // Nothing can be granted or revoked before a role is chosen.
    const bool chosen = currentRole() > 1;
    // The list type is spelled out because QListWidget* and QPushButton* in one braced list cannot
    // be deduced to a single type.
    for (QWidget* w : std::initializer_list<QWidget*>{lsbsyqx, lsbjsqx, btnfp, btnqc, btnqbfp, btnqbqc})
        w->setEnabled(chosen);
}

void GrantsDialog::fillAllPermissions()
{
    // The list is cleared first, so repeated calls do not add the permissions twice.
    lsbsyqx->clear();
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q, QStringLiteral("select 名称,编号 from 权限信息表 where 1=1 order by 编号"), {}, true, true);
    for (int r = 0; r < n && q.seek(r); ++r)
        addPermission(lsbsyqx, q.str(0), static_cast<int>(q.integer(1)));
}

void GrantsDialog::roleChosen()
{
    enableActions();
    // Both lists are cleared even for a role of 1 or below, so no list from a previous role stays
    // visible.
    lsbsyqx->clear();
    lsbjsqx->clear();
    const int role = currentRole();
    if (role <= 1)
        return;
    // All permissions are listed first and the held ones removed afterwards. Example: permissions
    // 1, 2 and 3 with 2 held leave 1 and 3 available and 2 granted.
    fillAllPermissions();
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q,
        QStringLiteral("select a.权限编号,b.名称 from 角色权限表 a inner join 权限信息表 b on a.权限编号=b.编号 "
                       "where a.角色=%d order by a.权限编号"),
        {role}, true, true);
    QSet<int> held;
    for (int r = 0; r < n && q.seek(r); ++r) {
        const int number = static_cast<int>(q.integer(0));
        addPermission(lsbjsqx, q.str(1), number);
        held.insert(number);
    }
    // The rows are walked backwards, so takeItem never shifts a row not yet visited. The taken
    // item is deleted because takeItem leaves it unowned.
    for (int r = lsbsyqx->count() - 1; r >= 0; --r)
        if (held.contains(numberOf(lsbsyqx->item(r))))
            delete lsbsyqx->takeItem(r);
}

int GrantsDialog::grant(QListWidgetItem* item)
{
    // Only for a role that is still there: a role deleted at another
    // workstation meanwhile gets no grants that a later role of its number
    // would inherit.
    const int n = runSqlFormat(*db().mainQuery,
                               QStringLiteral("insert into 角色权限表(角色,权限编号) select 编号,%d from 角色信息表 where 编号=%d"),
                               {numberOf(item), currentRole()}, false, true);
    // A reported error overrides the row count and gives -1, so a failed statement is never
    // mistaken for a gone role.
    return lastRunError().isEmpty() ? n : -1;
}

void GrantsDialog::roleGone()
{
    prompter().info(roleGoneMessage());
    fillRoleChoices(cmbjiaose);
}

bool GrantsDialog::revoke(QListWidgetItem* item)
{
    // Only the error is checked, so deleting a grant that is already gone still counts as success
    // and moves the item.
    runSqlFormat(*db().mainQuery, QStringLiteral("delete from 角色权限表 where 角色=%d and 权限编号=%d"),
              {currentRole(), numberOf(item)}, false, true);
    return lastRunError().isEmpty();
}

// currentItem may be null when nothing is selected; the double-click slot ignores a null item.
void GrantsDialog::grantSelected() { availableDoubleClicked(lsbsyqx->currentItem()); }

void GrantsDialog::revokeSelected() { grantedDoubleClicked(lsbjsqx->currentItem()); }

void GrantsDialog::availableDoubleClicked(QListWidgetItem* item)
{
    if (currentRole() <= 1 || !item)
        return;
    // On -1 the failure has already been reported, and the item stays where it is.
    const int n = grant(item);
    if (n == 0)
        roleGone();
    else if (n > 0)
        moveItem(item, lsbjsqx);
}

void GrantsDialog::grantedDoubleClicked(QListWidgetItem* item)
{
    if (currentRole() <= 1 || !item)
        return;
    if (revoke(item))
        moveItem(item, lsbsyqx);
}

void GrantsDialog::grantAll()
{
    if (currentRole() <= 1 || lsbsyqx->count() == 0)
        return;
    // All or nothing: the lists keep showing what the table holds.
    bool gone = false;
    // gone is overwritten on each pass, so after the loop it describes the grant that stopped it.
    const bool granted = db().inTransaction([&] {
        for (int r = 0; r < lsbsyqx->count(); ++r) {
            const int n = grant(lsbsyqx->item(r));
            gone = n == 0;
            // Any count other than 1 ends the transaction, whether the role is gone (0) or the
            // statement failed (-1).
            if (n != 1)
                return false;
        }
        return true;
    });
    // The role message is shown after the transaction has ended, not while it is still open.
    if (gone)
        roleGone();
    if (!granted)
        return;
    // Each move removes row 0 from lsbsyqx, so taking row 0 repeatedly moves every item in its
    // order.
    while (lsbsyqx->count() > 0)
        moveItem(lsbsyqx->item(0), lsbjsqx);
}

void GrantsDialog::revokeAll()
{
    const int role = currentRole();
    if (role <= 1)
        return;
    // One statement removes every grant of the role.
    runSqlFormat(*db().mainQuery, QStringLiteral("delete from 角色权限表 where 角色=%d"), {role}, false, true);
    if (!lastRunError().isEmpty())
        return;
    lsbjsqx->clear();
    // The available list is read again from the table instead of moving the items back.
    fillAllPermissions();
}

} // namespace rv
