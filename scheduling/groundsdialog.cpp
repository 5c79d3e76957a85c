/*
 * Maintains the list of training grounds in 训练场地表. A grid shows each id and name, the line edit
 * adds a new name, the grid's own edits rename, and the current row can be deleted after
 * confirmation. The grid is reloaded on each program-driven show and after every successful add or
 * any delete attempt, so it shows the table as it is after each change.
 */
#include "scheduling/groundsdialog.h"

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

TrainingGroundsDialog::TrainingGroundsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmwhxlcd"));
    setWindowTitle(QStringLiteral("训练场地"));

    DBGrid1 = named(new TableGrid(QStringLiteral("训练场地表"), QStringLiteral("id"), this), "DBGrid1");
    DBGrid1->setSelect(QStringLiteral("select id,场地 from 训练场地表 where 1=1 order by id"));
    // The key is shown but stays the database's.
    DBGrid1->setEditableColumns({QStringLiteral("场地")});
    DBGrid1->setAccessibleName(QStringLiteral("训练场地"));

    edtcd = named(new QLineEdit(this), "edtcd");
    btnzj = named(new QPushButton(QStringLiteral("添加"), this), "btnzj");
    btnxg = named(new QPushButton(QStringLiteral("更新"), this), "btnxg");
    btnsc = named(new QPushButton(QStringLiteral("删除"), this), "btnsc");
    for (QPushButton* b : {btnzj, btnxg, btnsc})
        b->setAutoDefault(false);

    auto* entry = new QHBoxLayout;
    entry->addWidget(labelFor(QStringLiteral("场地"), edtcd, this));
    entry->addWidget(edtcd, 1);
    entry->addWidget(btnzj);
    entry->addWidget(btnxg);
    entry->addWidget(btnsc);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(entry);
    resize(420, 380);

    connect(btnzj, &QPushButton::clicked, this, &TrainingGroundsDialog::addGround);
    connect(btnxg, &QPushButton::clicked, this, &TrainingGroundsDialog::saveGridEdits);
    connect(btnsc, &QPushButton::clicked, this, &TrainingGroundsDialog::deleteCurrentGround);
}

void TrainingGroundsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A show from the window system, such as un-minimising, keeps the grid as it is.
    if (!event->spontaneous())
        DBGrid1->reload();
}

void TrainingGroundsDialog::addGround()
{
    // Surrounding spaces are dropped, so a name made only of spaces counts as empty.
    const QString name = edtcd->text().trimmed();
    if (name.isEmpty()) {
        prompter().message(QStringLiteral("训练场地不能为空"), QStringLiteral("提示"), Icon::Information);
        edtcd->setFocus();
        return;
    }
    SqlQuery q(db().connection());
    // The name is formatted into the insert by runSqlFormat; any result other than 1 leaves the
    // field and the grid unchanged.
    if (runSqlFormat(q, QStringLiteral("insert into 训练场地表(场地)values('%s')"), {name}, false, true) != 1)
        return;   // the runner has said why
    DBGrid1->reload();
    // Clearing and refocusing lets the next name be typed at once.
    edtcd->clear();
    edtcd->setFocus();
    prompter().message(QStringLiteral("添加成功"), QStringLiteral("提示"), Icon::Information);
}

void TrainingGroundsDialog::saveGridEdits()
{
    // Only a positive count of saved rows is announced; zero or a failure stays silent here.
    if (DBGrid1->saveEdits() > 0)
        prompter().message(QStringLiteral("已更新"), QStringLiteral("提示"), Icon::Information);
}

void TrainingGroundsDialog::deleteCurrentGround()
{
    // With no current row there is nothing to delete.
    if (DBGrid1->currentRowIndex() < 0)
        return;
    // Name and id are read before the question is asked, so the row confirmed is the row deleted;
    // the delete goes by id, so another ground with the same name stays.
    const QString name = DBGrid1->current(QStringLiteral("场地")).toString();
    const qint64 id = DBGrid1->current(QStringLiteral("id")).toLongLong();
    if (!prompter().ask(QStringLiteral("你确认要删除") + name + QStringLiteral("吗?"), QStringLiteral("询问")))
        return;
    SqlQuery q(db().connection());
    runSqlFormat(q, QStringLiteral("delete from 训练场地表 where id=%d"), {id}, false, true);
    // The grid is reloaded whatever the delete's result.
    DBGrid1->reload();
}

} // namespace rv
