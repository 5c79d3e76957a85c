/*
 * Lets the user add and delete charge items and rename them in an editable grid. The read-only
 * number field shows the number the next item would get. After each add or delete, both the grid
 * and that number are reloaded, since the free number may have changed. addChargeItem finds its
 * own free number when it inserts, so the number shown is never what gets written.
 */
#include "fees/chargeitemsdialog.h"

#include "fees/chargeitems.h"
#include "platform/prompter.h"
#include "widgets/enterfocus.h"
#include "widgets/tablegrid.h"
#include "widgets/windowutil.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rv {

ChargeItemsDialog::ChargeItemsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmsfxm"));
    setWindowTitle(QStringLiteral("收费项目"));

    edtmc = named(new QLineEdit(this), "edtmc");
    edtbh = named(new QLineEdit(this), "edtbh");
    // Read-only: the number shown is never passed to addChargeItem.
    edtbh->setReadOnly(true);
    btntj = named(new QPushButton(QStringLiteral("添加"), this), "btntj");
    Button2 = named(new QPushButton(QStringLiteral("删除"), this), "Button2");
    for (QPushButton* b : {btntj, Button2})
        b->setAutoDefault(false);

    DBGrid1 = new TableGrid(QStringLiteral("收费项目表"), QStringLiteral("编号"), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("收费项目"));
    DBGrid1->setSelect(QStringLiteral("select 编号,收费项目 from 收费项目表 where 1=1 order by 编号"));
    // Standards and charging refer to an item by its number: only the name is edited.
    DBGrid1->setEditableColumns({QStringLiteral("收费项目")});

    auto* entry = new QGridLayout;
    entry->addWidget(labelFor(QStringLiteral("项目名称"), edtmc, this), 0, 0);
    entry->addWidget(edtmc, 0, 1);
    entry->addWidget(labelFor(QStringLiteral("编号"), edtbh, this), 0, 2);
    entry->addWidget(edtbh, 0, 3);
    entry->addWidget(btntj, 0, 4);
    entry->addWidget(Button2, 0, 5);
    entry->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(DBGrid1, 1);
    resize(520, 380);

    connect(btntj, &QPushButton::clicked, this, &ChargeItemsDialog::addItem);
    connect(Button2, &QPushButton::clicked, this, &ChargeItemsDialog::deleteCurrentItem);
    installEnterMovesFocus(this);
}

void ChargeItemsDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only a show asked for by the program reloads the form; a show that comes from the window
    // system leaves it as it is.
    if (!e->spontaneous())
        prepareForm();
}

void ChargeItemsDialog::prepareForm()
{
    showNextNumber();
    DBGrid1->reload();
    // The number column is hidden but kept, because deleteCurrentItem reads 编号 from the current
    // row.
    DBGrid1->setColumnHidden(0, true);
}

void ChargeItemsDialog::showNextNumber() { edtbh->setText(QString::number(nextChargeItemNumber())); }

void ChargeItemsDialog::addItem()
{
    const QString name = edtmc->text().trimmed();
    if (name.isEmpty()) {
        prompter().info(QStringLiteral("收费项目为必填项"));
        return;
    }
    // The grid and the number are refreshed even on failure, but the name is kept so the add can
    // be tried again.
    const bool added = addChargeItem(name).has_value();
    DBGrid1->reload();
    showNextNumber();
    if (added)
        edtmc->clear();
    edtmc->setFocus();
}

void ChargeItemsDialog::deleteCurrentItem()
{
    // With no current row there is nothing to delete, and no message is shown.
    if (DBGrid1->currentRowIndex() < 0)
        return;
    const QString name = DBGrid1->current(QStringLiteral("收费项目")).toString();
    const int number = DBGrid1->current(QStringLiteral("编号")).toInt();
    if (!prompter().ask(QStringLiteral("你确认要删除") + name + QStringLiteral("吗？"), QStringLiteral("询问")))
        return;
    // The count is not checked: a refusal is reported by the runner, and the reload shows what
    // remains.
    deleteChargeItem(number);
    DBGrid1->reload();
    showNextNumber();
}

} // namespace rv
