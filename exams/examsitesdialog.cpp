/*
 * Shows every exam site in an editable TableGrid over 考点信息表 keyed by id. The name, address and
 * limit cells are edited in place through SiteCellDelegate, which applies the same rules as
 * checkSite. The entry fields below the grid add a site; 删除 deletes the current row after a
 * confirmation; 修改 saves pending grid edits and opens ExamSiteEditDialog for that row. Each of
 * these reloads the grid afterwards, so it shows the table as it is, whether or not the write was
 * refused.
 */
#include "exams/examsitesdialog.h"

#include "data/database.h"
#include "exams/examsiteeditdialog.h"
#include "exams/examsites.h"
#include "platform/prompter.h"
#include "widgets/tablegrid.h"
#include "widgets/windowutil.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace rv {

namespace {

// The cells of the grid take what the add fields take: the limit in up to
// three digits, no blank value. A value refused is not stored and the reason
// is shown once the editor is gone.
class SiteCellDelegate : public QStyledItemDelegate {
public:
    // Parented to the grid, so the delegate lives exactly as long as the grid does.
    explicit SiteCellDelegate(TableGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        // The limit cell gets the same digit and length restriction as the edtxbrs entry field.
        if (isLimit(index))
            acceptOnly(editor, QStringLiteral("0-9"), 3);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString text = static_cast<QLineEdit*>(editor)->text().trimmed();
        SiteProblem problem = text.isEmpty() ? SiteProblem::Blank : SiteProblem::None;
        // An empty text is refused in every column; a non-empty text is also parsed in the limit
        // column, so "abc" there reports Limit.
        if (problem == SiteProblem::None && isLimit(index) && !siteLimit(text))
            problem = SiteProblem::Limit;
        if (problem != SiteProblem::None) {
            const QString message = siteProblemText(problem);
            // The message is queued on the grid so it appears after the editor has closed, not in
            // the middle of committing it; returning without setData keeps the cell's old value.
            QMetaObject::invokeMethod(grid_, [message] { prompter().info(message); }, Qt::QueuedConnection);
            return;
        }
        // The limit is stored as a number, so " 007" is saved as 7; other columns store the
        // trimmed text.
        model->setData(index, isLimit(index) ? QVariant(siteLimit(text).value_or(0)) : QVariant(text), Qt::EditRole);
    }

private:
    bool isLimit(const QModelIndex& index) const
    {
        // The column is looked up by name on each call, so it follows the limit column if the
        // select's order changes.
        return index.column() == grid_->grid()->columnIndex(QStringLiteral("限报人数"));
    }
    TableGrid* grid_;
};

SiteFields fieldsOf(const QLineEdit* name, const QPlainTextEdit* address, const QLineEdit* limit)
{
    return {name->text().trimmed(), address->toPlainText().trimmed(), limit->text().trimmed()};
}

} // namespace

ExamSitesDialog::ExamSitesDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmksdd"));
    setWindowTitle(QStringLiteral("车管所指定考试地点信息"));

    DBGrid1 = new TableGrid(QStringLiteral("考点信息表"), QStringLiteral("id"), this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setAccessibleName(QStringLiteral("考点列表"));
    // id is selected last and is not editable; deleteCurrentSite and editCurrentSite read it
    // through current("id").
    DBGrid1->setSelect(QStringLiteral("select 考点名称,地址,限报人数,id from 考点信息表 where 1=1 order by id"));
    DBGrid1->setEditableColumns({QStringLiteral("考点名称"), QStringLiteral("地址"), QStringLiteral("限报人数")});
    // The delegate replaces the default one for all columns, and the non-limit columns get its
    // blank check too.
    DBGrid1->setItemDelegate(new SiteCellDelegate(DBGrid1));

    edtkdmc = named(new QLineEdit(this), "edtkdmc");
    edtdz = named(new QPlainTextEdit(this), "edtdz");
    edtdz->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtdz->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtdz->setLineWrapMode(QPlainTextEdit::NoWrap);
    edtdz->setTabChangesFocus(true);
    edtdz->setMaximumHeight(90);
    edtxbrs = named(new QLineEdit(this), "edtxbrs");
    acceptOnly(edtxbrs, QStringLiteral("0-9"), 3);
    btnadd = named(new QPushButton(QStringLiteral("添加"), this), "btnadd");
    btndelete = named(new QPushButton(QStringLiteral("删除"), this), "btndelete");
    btnedit = named(new QPushButton(QStringLiteral("修改"), this), "btnedit");
    btnedit->setToolTip(QStringLiteral("请在表格里直接修改"));
    for (QPushButton* b : {btnadd, btndelete, btnedit})
        b->setAutoDefault(false);
    connect(btnadd, &QPushButton::clicked, this, &ExamSitesDialog::addSite);
    connect(btndelete, &QPushButton::clicked, this, &ExamSitesDialog::deleteCurrentSite);
    connect(btnedit, &QPushButton::clicked, this, &ExamSitesDialog::editCurrentSite);

    auto* entry = new QGridLayout;
    entry->addWidget(labelFor(QStringLiteral("名称"), edtkdmc, this), 0, 0);
    entry->addWidget(edtkdmc, 0, 1);
    entry->addWidget(labelFor(QStringLiteral("限报人数"), edtxbrs, this), 0, 2);
    entry->addWidget(edtxbrs, 0, 3);
    entry->addWidget(labelFor(QStringLiteral("地址"), edtdz, this), 1, 0, Qt::AlignTop);
    entry->addWidget(edtdz, 1, 1, 1, 3);
    entry->setColumnStretch(1, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(btnadd);
    buttons->addWidget(btndelete);
    buttons->addWidget(btnedit);
    buttons->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(entry, 1);
    bottom->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);
    resize(640, 460);
}

void ExamSitesDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Program-driven shows reload the grid, so sites changed elsewhere appear each time the dialog
    // is opened.
    if (!e->spontaneous())
        DBGrid1->reload();
}

void ExamSitesDialog::addSite()
{
    const SiteFields f = fieldsOf(edtkdmc, edtdz, edtxbrs);
    if (const SiteProblem p = checkSite(f); p != SiteProblem::None) {
        prompter().info(siteProblemText(p));
        return;
    }
    const int added = addExamSite(f);
    // The reload comes before the result check, so the grid reflects the table even when the
    // insert was refused.
    DBGrid1->reload();
    if (added <= 0)
        return;   // the runner has said why
    // On success a message box is shown, the entry fields are cleared with focus back on the name,
    // and then 已添加 is shown.
    prompter().message(QStringLiteral("添加了一条信息记录"), QStringLiteral("提示"), Icon::None);
    edtkdmc->clear();
    edtdz->clear();
    edtxbrs->clear();
    edtkdmc->setFocus();
    prompter().info(QStringLiteral("已添加"));
}

void ExamSitesDialog::deleteCurrentSite()
{
    // With no current row there is nothing to delete.
    if (DBGrid1->currentRowIndex() < 0)
        return;
    const QString name = DBGrid1->current(QStringLiteral("考点名称")).toString();
    const qint64 id = DBGrid1->current(QStringLiteral("id")).toLongLong();
    if (!prompter().ask(QStringLiteral("你确认要删除") + name + QStringLiteral("吗?"), QStringLiteral("询问")))
        return;
    // The count is not checked; a refusal is reported by the runner, and the reload shows what is
    // really in the table.
    deleteExamSite(id);
    DBGrid1->reload();
}

void ExamSitesDialog::editCurrentSite()
{
    if (DBGrid1->currentRowIndex() < 0)
        return;
    // Pending cell edits are written first; the editor loads the row from the database, so unsaved
    // grid edits would be missing there and lost in the reload that follows.
    DBGrid1->saveEdits();
    const qint64 id = DBGrid1->current(QStringLiteral("id")).toLongLong();
    // The editor is modal, so the reload only runs once it is closed.
    ExamSiteEditDialog editor(id, this);
    editor.exec();
    DBGrid1->reload();
}

} // namespace rv
