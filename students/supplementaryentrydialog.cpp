/*
 * Lets the operator find a student through the picker, list the matches in a grid, load the
 * current row into the edit fields and write back the skill number, card number and theory pass
 * date, with the current time and operator. searchPattern_ and searchArgs_ keep the last search,
 * so runSearch can run it again after a save and show what was stored. The hidden edtbh holds the
 * id of the loaded row. When it is empty, saveChanges refuses. prepareForm runs on each show the
 * program asks for, and it resets the picker, the clerk and the results.
 */
#include "students/supplementaryentrydialog.h"

#include "widgets/maskeddateedit.h"
#include "data/operator.h"
#include "data/database.h"
#include "widgets/windowutil.h"
#include "data/dates.h"
#include "platform/prompter.h"
#include "students/picker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

int saveSupplement(qint64 id, const QString& skillNumber, const QString& cardNumber, const QString& theoryDate,
                   const QString& clerk)
{
    // Skill and card numbers are trimmed, the theory date goes in as given, and 补录日期 takes the
    // current time from nowText().
    const int n = runSqlFormat(*db().secondQuery,
        QStringLiteral("update 学员信息表 set 技能编号 ='%s',卡号='%s',补录日期='%s',补录经办人='%s',理论通过日期='%s'"
                       " where id=%d"),
        {skillNumber.trimmed(), cardNumber.trimmed(), nowText(), clerk, theoryDate, id}, false, true);
    // A recorded run error gives −1. Otherwise n is the count of updated rows, and 0 means no row
    // has this id any more.
    return lastRunError().isEmpty() ? n : -1;
}


SupplementaryEntryDialog::SupplementaryEntryDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmxgxy"));
    setWindowTitle(QStringLiteral("补录学员信息"));

    PickerOptions po;
    po.kinds = PickerKinds::NameIdPhone;
    // Substring matching, where UnbanStudentDialog uses Exact.
    po.match = PickerMatch::Substring;
    picker = new StudentPicker(this, po);
    connect(picker->btnss, &QPushButton::clicked, this, &SupplementaryEntryDialog::search);

    aqxg = new QSqlQueryModel(this);
    aqxg->setObjectName(QStringLiteral("aqxg"));
    DBGrid1 = makeListGrid(this, aqxg, "DBGrid1", QStringLiteral("查找结果"));
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &SupplementaryEntryDialog::showCurrentStudent);

    edtxm = named(new QLineEdit(this), "edtxm");
    edtxm->setReadOnly(true);
    edtkh = named(new QLineEdit(this), "edtkh");
    edtjnbh = named(new QLineEdit(this), "edtjnbh");
    dtpkytgsj = named(new MaskedDateEdit(this), "dtpkytgsj");
    edtbljbr = named(new QLineEdit(this), "edtbljbr");
    edtbljbr->setReadOnly(true);
    // The hidden id of the loaded student. An empty text means no row is loaded, and saveChanges
    // and runSearch depend on that.
    edtbh = named(new QLineEdit(this), "edtbh");
    edtbh->hide();
    btnxg = named(new QPushButton(QStringLiteral("保存"), this), "btnxg");
    btnxg->setAutoDefault(false);
    connect(btnxg, &QPushButton::clicked, this, &SupplementaryEntryDialog::saveChanges);

    auto* form = new QGridLayout;
    const std::pair<QString, QWidget*> fields[] = {
        {QStringLiteral("姓名"), edtxm},           {QStringLiteral("卡号"), edtkh},
        {QStringLiteral("技能编号"), edtjnbh},     {QStringLiteral("理论通过时间"), dtpkytgsj},
        {QStringLiteral("经办人"), edtbljbr},
    };
    // Two fields per grid row. For example, i = 3 puts the label at row 1, column 2 and the widget
    // at row 1, column 3. The fifth field (i = 4) starts row 2.
    int i = 0;
    for (const auto& [label, w] : fields) {
        auto* l = new QLabel(label, this);
        l->setBuddy(w);
        form->addWidget(l, i / 2, (i % 2) * 2);
        form->addWidget(w, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnxg);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(picker->layout());
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(680, 460);
}

void SupplementaryEntryDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only non-spontaneous shows reset the form. Shows that come from the window system, such as
    // restoring a minimised window, keep the search and the loaded student.
    if (!e->spontaneous())
        prepareForm();
}

void SupplementaryEntryDialog::prepareForm()
{
    // The picker offers only students whose 进度状态 is between '1' and '4'.
    picker->fill(QStringLiteral("进度状态 between '1' and '4'"));
    edtbljbr->setText(currentOperator().name);
    aqxg->clear();
    searchPattern_.clear();
    searchArgs_.clear();
}

int SupplementaryEntryDialog::runSearch()
{
    // With no rows (n <= 0) the id is cleared, so a later save is refused. Otherwise the first
    // row's data fills the fields.
    const int n = showFoundRows(DBGrid1, aqxg, searchPattern_, searchArgs_);
    if (n <= 0)
        edtbh->clear();
    else
        loadRow(0);
    return n;
}

void SupplementaryEntryDialog::search()
{
    const PickerSearch s = picker->search();
    searchPattern_ =
        QStringLiteral("select id,姓名,驾照类型,身份证号码,学号,联系电话,技能编号,卡号,理论通过日期 from 学员信息表 where ")
        + s.condition + QStringLiteral(" order by id");
    searchArgs_ = s.args;
    runSearch();
}

void SupplementaryEntryDialog::showCurrentStudent()
{
    const int row = DBGrid1->currentIndex().row();
    // This guards the empty model and the "no current index" case, where row() is −1.
    if (aqxg->rowCount() == 0 || row < 0) {
        edtbh->clear();
        return;
    }
    loadRow(row);
}

void SupplementaryEntryDialog::loadRow(int row)
{
    const QSqlRecord r = aqxg->record(row);
    auto v = [&r](const char* column) { return r.value(QString::fromUtf8(column)).toString(); };
    edtxm->setText(v("姓名"));
    edtbh->setText(v("id"));
    edtjnbh->setText(v("技能编号"));
    edtkh->setText(v("卡号"));
    // The stored date is trimmed before it is handed to the date field.
    dtpkytgsj->setDateText(v("理论通过日期").trimmed());
}

void SupplementaryEntryDialog::saveChanges()
{
    Prompter& p = prompter();
    if (edtbh->text().isEmpty()) {
        p.message(QStringLiteral("没有记录可修改"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    const MaskedDate theory = dtpkytgsj->date();
    // Only an Invalid date stops the save. The field is then emptied and focused for retyping.
    if (theory.state == MaskedDateState::Invalid) {
        p.message(QStringLiteral("理论通过日期不是合法的日期"), QStringLiteral("警告"), Icon::Warning);
        dtpkytgsj->clearDate();
        dtpkytgsj->setFocus();
        return;
    }
    const qint64 id = edtbh->text().toLongLong();
    const int changed = saveSupplement(id, edtjnbh->text(), edtkh->text(), theory.text, currentOperator().name);
    if (changed < 0)
        return;   // the runner has said why
    // The typed name is the fallback. If the saved row is still among the refreshed results, its
    // stored name is used instead.
    QString name = edtxm->text();
    runSearch();
    // A negative result means the id is no longer among the results, and then the fields keep what
    // was typed.
    if (const int r = selectRowWithId(DBGrid1, aqxg, id); r >= 0) {
        loadRow(r);
        name = edtxm->text();
    }
    if (changed == 0) {
        // Removed meanwhile (another workstation): nothing was saved.
        p.message(QStringLiteral("没有记录可修改"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    p.message(QStringLiteral("学员") + name + QStringLiteral("已更新。"), QStringLiteral("提示"), Icon::Information);
}

} // namespace rv
