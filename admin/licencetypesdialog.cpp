/*
 * Maintains the list of licence types. New types come from Edit1, existing ones are renamed in the
 * grid and saved with the update button, and the selected one is deleted after a confirmation.
 * Each change is written to 驾照类型表 at once, and the grid is read again afterwards.
 */
#include "admin/licencetypesdialog.h"

#include "widgets/windowutil.h"
#include "widgets/tablegrid.h"
#include "data/database.h"
#include "platform/prompter.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rv {

LicenceTypesDialog::LicenceTypesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmjzlx"));
    setWindowTitle(QStringLiteral("驾照类型"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    btntj = new QPushButton(QStringLiteral("添加"), this);
    btntj->setObjectName(QStringLiteral("btntj"));
    btnxg = new QPushButton(QStringLiteral("更新"), this);
    btnxg->setObjectName(QStringLiteral("btnxg"));
    btnsc = new QPushButton(QStringLiteral("删除"), this);
    btnsc->setObjectName(QStringLiteral("btnsc"));
    for (QPushButton* b : {btntj, btnxg, btnsc})
        b->setAutoDefault(false);

    DBGrid1 = new TableGrid(QStringLiteral("驾照类型表"), QStringLiteral("id"), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelect(QStringLiteral("select id,驾照类型 from 驾照类型表 where 1=1 order by id"));
    DBGrid1->setEditableColumns({QStringLiteral("驾照类型")});

    auto* entry = new QGridLayout;
    entry->addWidget(labelFor(QStringLiteral("驾照类型"), Edit1, this), 0, 0);
    entry->addWidget(Edit1, 0, 1);
    entry->addWidget(btntj, 0, 2);
    entry->addWidget(btnxg, 0, 3);
    entry->addWidget(btnsc, 0, 4);
    entry->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(DBGrid1, 1);
    resize(440, 340);

    connect(btntj, &QPushButton::clicked, this, &LicenceTypesDialog::addType);
    connect(btnxg, &QPushButton::clicked, this, &LicenceTypesDialog::saveGridEdits);
    connect(btnsc, &QPushButton::clicked, this, &LicenceTypesDialog::deleteSelectedType);

    DBGrid1->reload();
    Edit1->setFocus();
}

void LicenceTypesDialog::addType()
{
    if (Edit1->text().isEmpty()) {
        prompter().message(QStringLiteral("必填项不能为空"), QStringLiteral("提示"), Icon::Information);
        Edit1->setFocus();
        return;
    }
    // Edits still pending in the grid are saved before the insert, so the reload after it does not
    // discard them.
    DBGrid1->saveEdits();
    SqlQuery q(db().connection());
    runSqlFormat(q, QStringLiteral("insert into 驾照类型表(驾照类型) values('%s')"), {Edit1->text().trimmed()}, false, true);
    // On failure the grid is not reloaded and the typed text stays in Edit1.
    if (!lastRunError().isEmpty())
        return;
    DBGrid1->reload();
    // The new row, as after appending it to the list.
    const QList<int> ids = readIntegers(QStringLiteral("select max(id) from 驾照类型表"));
    if (!ids.isEmpty())
        DBGrid1->selectKey(ids.first());
    Edit1->clear();
    prompter().message(QStringLiteral("操作成功"), QStringLiteral("提示"), Icon::None);
}

void LicenceTypesDialog::saveGridEdits()
{
    if (DBGrid1->saveEdits() > 0)
        prompter().message(QStringLiteral("已更新"), QStringLiteral("提示"), Icon::Information);
}

void LicenceTypesDialog::deleteSelectedType()
{
    if (DBGrid1->currentRowIndex() < 0)
        return;
    const QString type = DBGrid1->current(QStringLiteral("驾照类型")).toString();
    const qint64 id = DBGrid1->current(QStringLiteral("id")).toLongLong();
    if (!prompter().ask(QStringLiteral("你确认要删除") + type + QStringLiteral("吗"), QStringLiteral("提示")))
        return;
    // The row is deleted by its id, so other rows with the same type name stay.
    runSqlFormat(*db().mainQuery, QStringLiteral("delete from 驾照类型表 where id=%d"), {id}, false, true);
    DBGrid1->reload();
}

} // namespace rv
