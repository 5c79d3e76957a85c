/*
 * Maintains the school's cars in 车辆信息表 through an editable grid keyed on id. A plate typed below
 * the grid is inserted as a new row. A deletion asks for confirmation and then reselects the row
 * that stood before the deleted one. Edits made in the grid are written back only when Button1 is
 * pressed.
 */
#include "scheduling/carsdialog.h"

#include "data/database.h"
#include "platform/prompter.h"
#include "widgets/tablegrid.h"
#include "widgets/windowutil.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rv {

CarsDialog::CarsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmcheliang"));
    setWindowTitle(QStringLiteral("车辆信息"));

    // The grid works on 车辆信息表 with id as its key, which deletion and reselection rely on.
    DBGrid1 = named(new TableGrid(QStringLiteral("车辆信息表"), QStringLiteral("id"), this), "DBGrid1");
    DBGrid1->setSelect(QStringLiteral("select id, 车辆编号 from 车辆信息表 where 1=1 order by id"));
    DBGrid1->grid()->setColumnTitle(QStringLiteral("车辆编号"), QStringLiteral("车牌号"));
    // Only the plate can be edited in the grid; the id column stays read-only.
    DBGrid1->setEditableColumns({QStringLiteral("车辆编号")});
    DBGrid1->setAccessibleName(QStringLiteral("车辆"));

    edtcph = named(new QLineEdit(this), "edtcph");
    // A plate is at most 10 characters.
    edtcph->setMaxLength(10);
    btnadd = named(new QPushButton(QStringLiteral("添加"), this), "btnadd");
    btndele = named(new QPushButton(QStringLiteral("删除"), this), "btndele");
    Button1 = named(new QPushButton(QStringLiteral("更新"), this), "Button1");
    Button1->setToolTip(QStringLiteral("请在表格里直接修改"));
    for (QPushButton* b : {btnadd, btndele, Button1})
        b->setAutoDefault(false);

    auto* entry = new QHBoxLayout;
    entry->addWidget(labelFor(QStringLiteral("车牌号"), edtcph, this));
    entry->addWidget(edtcph, 1);
    entry->addWidget(btnadd);
    entry->addWidget(btndele);
    entry->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(entry);
    resize(420, 380);

    connect(btnadd, &QPushButton::clicked, this, &CarsDialog::addCar);
    connect(btndele, &QPushButton::clicked, this, &CarsDialog::deleteCurrentCar);
    connect(Button1, &QPushButton::clicked, this, &CarsDialog::saveGridEdits);
}

void CarsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    DBGrid1->reload();
    // The id column is hidden after each reload but stays in the model for current() and key().
    DBGrid1->setColumnHidden(0, true);
}

void CarsDialog::addCar()
{
    // Surrounding spaces are dropped, so a plate made only of spaces is refused.
    const QString plate = edtcph->text().trimmed();
    if (plate.isEmpty()) {
        prompter().message(QStringLiteral("请填写车牌号!"), QStringLiteral("提示"), Icon::Information);
        edtcph->setFocus();
        return;
    }
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q, QStringLiteral("insert into 车辆信息表 (车辆编号)values('%s')"), {plate}, false, true);
    if (n != 1)
        return;   // the runner has said why
    edtcph->clear();
    edtcph->setFocus();
    // Repainting is paused during the reload so the grid does not flicker.
    DBGrid1->setUpdatesEnabled(false);
    DBGrid1->reload();
    DBGrid1->setUpdatesEnabled(true);
    prompter().message(QStringLiteral("已添加"), QStringLiteral("提示"), Icon::Information);
}

void CarsDialog::deleteCurrentCar()
{
    const int row = DBGrid1->currentRowIndex();
    if (row < 0)
        return;
    // The plate and id are read before the question, while the row is still current.
    const QString plate = DBGrid1->current(QStringLiteral("车辆编号")).toString();
    const qint64 id = DBGrid1->current(QStringLiteral("id")).toLongLong();
    if (!prompter().ask(QStringLiteral("你确认要删除") + plate + QStringLiteral("吗？"), QStringLiteral("询问")))
        return;
    // Afterwards the grid stands on the row before the deleted one.
    const QVariant before = row > 0 ? DBGrid1->grid()->key(row - 1) : QVariant();
    SqlQuery q(db().connection());
    // The grid is reloaded whether or not the delete succeeded, and the runner reports any
    // failure.
    runSqlFormat(q, QStringLiteral("delete from 车辆信息表 where id=%d"), {id}, false, true);
    DBGrid1->reload();
    if (before.isValid())
        DBGrid1->selectKey(before);
}

void CarsDialog::saveGridEdits()
{
    // The message appears only when at least one edited row was saved.
    if (DBGrid1->saveEdits() > 0)
        prompter().message(QStringLiteral("已更新"), QStringLiteral("提示"), Icon::Information);
}

} // namespace rv
