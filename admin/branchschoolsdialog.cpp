/*
 * Manages the branch schools. New branches get the smallest number that no branch and no student
 * is using. Existing branches are renamed in the grid and deleted, optionally together with their
 * students inside one transaction. The dialog instance lives on between openings, so showEvent
 * clears the check box and reloads the grid each time. nextBranchNumber and insertUnderFreeNumber
 * both use kUsedBranchNumbers, so they see the same set of taken numbers.
 */
#include "admin/branchschoolsdialog.h"

#include "widgets/windowutil.h"
#include "widgets/tablegrid.h"
#include "data/database.h"
#include "data/numbering.h"
#include "data/studentdeletion.h"
#include "platform/prompter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rv {

namespace {
// Every branch number in use: a branch deleted without its students keeps
// its number while they hold it, so a new branch never takes them over.
const QString kUsedBranchNumbers = QStringLiteral(
    "select 编号 from 分校信息表 where 编号>0 union select 分校编号 from 学员信息表 where 分校编号>0 order by 1");
} // namespace

// Example: branches hold 1 and 3, and students still hold 2 from a deleted branch. The union then
// yields 1, 2 and 3, so the next number is 4.
int nextBranchNumber() { return nextFreeNumber(kUsedBranchNumbers, 1); }

bool deleteBranch(int number, bool withStudents)
{
    // When the lambda returns false, the transaction is rolled back, so students deleted before a
    // failing branch delete are restored.
    return writeInOneTransaction([&](WriteBatch& w) {
        if (withStudents) {
            // The students with every row that goes with a student.
            const int n = w.select(QStringLiteral("select id from 学员信息表 where 分校编号=%d order by id"), {number});
            QList<qint64> ids;
            // The loop stops at the row count or at the first failed seek, whichever comes first.
            for (int r = 0; r < n && w.query().seek(r); ++r)
                ids << w.query().integer(0);
            // n is checked after the loop, which does not run when n is negative. A branch without
            // students passes an empty id list to the cascade.
            if (n < 0 || deleteStudentCascade(w, ids) < 0)
                return false;
        }
        // The branch row is deleted last, inside the same batch. Without withStudents its students
        // keep their 分校编号, and that is why the number stays reserved.
        return w.run(QStringLiteral("delete from 分校信息表 where 编号=%d"), {number}) >= 0;
    });
}

BranchSchoolsDialog::BranchSchoolsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmxfinfo"));
    setWindowTitle(QStringLiteral("分校信息"));

    edtfxmc = new QLineEdit(this);
    edtfxmc->setObjectName(QStringLiteral("edtfxmc"));
    btnadd = new QPushButton(QStringLiteral("添加"), this);
    btnadd->setObjectName(QStringLiteral("btnadd"));
    btndelete = new QPushButton(QStringLiteral("删除"), this);
    btndelete->setObjectName(QStringLiteral("btndelete"));
    btnedit = new QPushButton(QStringLiteral("更新"), this);
    btnedit->setObjectName(QStringLiteral("btnedit"));
    btnedit->setToolTip(QStringLiteral("请在表格里直接修改"));
    for (QPushButton* b : {btnadd, btndelete, btnedit})
        b->setAutoDefault(false);
    CheckBox1 = new QCheckBox(QStringLiteral("同时删除该校的学员"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(false);

    DBGrid1 = new TableGrid(QStringLiteral("分校信息表"), QStringLiteral("编号"), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelect(QStringLiteral("select 编号,学校名称 from 分校信息表 where 1=1 order by 编号"));
    // Students refer to their branch by its number: only the name is edited.
    DBGrid1->setEditableColumns({QStringLiteral("学校名称")});

    auto* entry = new QGridLayout;
    entry->addWidget(labelFor(QStringLiteral("名称"), edtfxmc, this), 0, 0);
    entry->addWidget(edtfxmc, 0, 1);
    entry->addWidget(btnadd, 0, 2);
    entry->addWidget(btndelete, 0, 3);
    entry->addWidget(btnedit, 0, 4);
    entry->addWidget(CheckBox1, 1, 1, 1, 4);
    entry->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addWidget(DBGrid1, 1);
    resize(480, 360);

    connect(btnadd, &QPushButton::clicked, this, &BranchSchoolsDialog::addBranch);
    connect(btndelete, &QPushButton::clicked, this, &BranchSchoolsDialog::deleteSelectedBranch);
    connect(btnedit, &QPushButton::clicked, this, &BranchSchoolsDialog::saveGridEdits);
}

void BranchSchoolsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example when the window is restored from
    // minimized, and they keep the current state. Only show() or exec() reset the dialog.
    if (!event->spontaneous()) {
        // The window is kept between openings: each one starts as the first,
        // without the students' deletion chosen from an earlier one.
        CheckBox1->setChecked(false);
        DBGrid1->reload();
        edtfxmc->setFocus();
    }
}

void BranchSchoolsDialog::addBranch()
{
    // The name is trimmed, so a name of only blanks is refused.
    const QString name = edtfxmc->text().trimmed();
    if (name.isEmpty()) {
        prompter().message(QStringLiteral("分校名称为必填内容!"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    // The lambda counts as successful only when exactly one row was inserted under the number it
    // is given. An empty optional means the insert failed.
    const bool ok = insertUnderFreeNumber(QStringLiteral("分校信息表"), kUsedBranchNumbers, 1, [&](WriteBatch& w, int number) {
                        return w.run(QStringLiteral("insert into 分校信息表(学校名称,编号)values('%s',%d)"), {name, number}) == 1;
                    }).has_value();
    DBGrid1->reload();
    edtfxmc->setFocus();
    // On failure the typed name stays in the field so it can be corrected.
    if (!ok)
        return;
    edtfxmc->clear();
    prompter().message(QStringLiteral("已添加"), QStringLiteral("提示"), Icon::Information);
}

void BranchSchoolsDialog::deleteSelectedBranch()
{
    if (DBGrid1->currentRowIndex() < 0)
        return;
    const QString name = DBGrid1->current(QStringLiteral("学校名称")).toString();
    const int number = DBGrid1->current(QStringLiteral("编号")).toInt();
    if (!prompter().ask(QStringLiteral("你确认要删除") + name + QStringLiteral("吗?"), QStringLiteral("询问")))
        return;
    // The check box is read only after the first confirmation, and the backup warning appears only
    // when students would be deleted as well.
    const bool withStudents = CheckBox1->isChecked();
    if (withStudents
        && !prompter().ask(QStringLiteral("你选择了同时删除学员，建议你先备份数据再操作，确认继续吗？"),
                           QStringLiteral("警告"), Icon::Warning))
        return;
    // The result is not used here; the reload shows whatever the transaction left.
    deleteBranch(number, withStudents);
    DBGrid1->reload();
}

void BranchSchoolsDialog::saveGridEdits()
{
    // saveEdits returns how many edits were saved, so nothing is announced when there were none.
    if (DBGrid1->saveEdits() > 0)
        prompter().message(QStringLiteral("已更新"), QStringLiteral("提示"), Icon::Information);
}

} // namespace rv
