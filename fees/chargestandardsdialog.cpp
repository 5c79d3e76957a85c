/*
 * Keeps the 收费标准表 rows, each giving the fee of a charge item for a licence type, and changes one
 * row's fee in a separate modal window. The list dialog refills its item and licence-type combos
 * and its grid each time the program shows it. Adding, deleting and editing all go through free
 * functions, and each is followed by a reload of the grid from the join with 收费项目表, so the grid
 * shows the database rather than the edit fields. EditStandardDialog gets the row's id and shown
 * values from the grid; when it closes, the list reloads and selects that id again.
 */
#include "fees/chargestandardsdialog.h"

#include "data/database.h"
#include "fees/chargeitems.h"
#include "fees/money.h"
#include "platform/prompter.h"
#include "widgets/windowutil.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

// Allows only the digits 0-9, up to kFeeDigits of them, so the text never has a sign or a decimal
// point; whether it is empty is for the callers to check through typedAmount.
void makeFeeField(QLineEdit* edit) { acceptOnly(edit, QStringLiteral("0-9"), kFeeDigits); }

// ------------------------------------------------------------ 收费标准

ChargeStandardsDialog::ChargeStandardsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmsfbz"));
    setWindowTitle(QStringLiteral("收费标准"));

    cmbsfxm = named(new QComboBox(this), "cmbsfxm");
    cmbjzlx = named(new QComboBox(this), "cmbjzlx");
    // Editable so a licence type can be typed, while NoInsert keeps typed text out of the list;
    // prepareForm keeps the typed text across a refill.
    cmbjzlx->setEditable(true);
    cmbjzlx->setInsertPolicy(QComboBox::NoInsert);
    edtfy = named(new QLineEdit(this), "edtfy");
    makeFeeField(edtfy);
    btntj = named(new QPushButton(QStringLiteral("添加"), this), "btntj");
    btnsc = named(new QPushButton(QStringLiteral("删除"), this), "btnsc");
    btnxg = named(new QPushButton(QStringLiteral("修改"), this), "btnxg");
    // No button becomes the dialog's default, so Enter in an edit field does not add, delete or
    // edit by accident.
    for (QPushButton* b : {btntj, btnsc, btnxg})
        b->setAutoDefault(false);
    aqbz = new QSqlQueryModel(this);
    DBGrid1 = makeListGrid(this, aqbz, "DBGrid1", QStringLiteral("收费标准"));

    auto* entry = new QGridLayout;
    entry->addWidget(labelFor(QStringLiteral("收费项目"), cmbsfxm, this), 0, 0);
    entry->addWidget(cmbsfxm, 0, 1);
    entry->addWidget(labelFor(QStringLiteral("驾照类型"), cmbjzlx, this), 0, 2);
    entry->addWidget(cmbjzlx, 0, 3);
    entry->addWidget(labelFor(QStringLiteral("费用"), edtfy, this), 0, 4);
    entry->addWidget(edtfy, 0, 5);
    entry->setColumnStretch(1, 2);
    entry->setColumnStretch(3, 1);
    entry->setColumnStretch(5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btntj);
    buttons->addWidget(btnsc);
    buttons->addWidget(btnxg);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(entry);
    layout->addLayout(buttons);
    layout->addWidget(DBGrid1, 1);
    resize(600, 420);

    connect(btntj, &QPushButton::clicked, this, &ChargeStandardsDialog::addStandard);
    connect(btnsc, &QPushButton::clicked, this, &ChargeStandardsDialog::deleteCurrentStandard);
    connect(btnxg, &QPushButton::clicked, this, &ChargeStandardsDialog::editCurrentStandard);
}

// Drops the model's query while the dialog still exists, before the database connection can be
// closed.
ChargeStandardsDialog::~ChargeStandardsDialog() { aqbz->clear(); }

void ChargeStandardsDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only shows sent by the program refill the form; a spontaneous show, such as a restore after
    // minimising, keeps what the user has entered.
    if (!e->spontaneous())
        prepareForm();
}

void ChargeStandardsDialog::prepareForm()
{
    cmbsfxm->clear();
    for (const ChargeItem& item : chargeItems())
        cmbsfxm->addItem(item.name, item.number);
    // With index -1 no item is preselected, so addStandard refuses to run until an item has been
    // chosen.
    cmbsfxm->setCurrentIndex(-1);
    // The typed licence type is saved before clear() and put back afterwards, even if it is not in
    // the refilled list.
    const QString typed = cmbjzlx->currentText();
    cmbjzlx->clear();
    SqlQuery q(db().connection());
    const int n = runSql(q, QStringLiteral("select 驾照类型 from 驾照类型表 where 1=1 order by id"), true, true);
    // n is the row count the runner returns; the loop also stops if seek fails.
    for (int r = 0; r < n && q.seek(r); ++r)
        cmbjzlx->addItem(q.str(0));
    cmbjzlx->setCurrentText(typed);
    reloadGrid();
}

void ChargeStandardsDialog::reloadGrid()
{
    setGridQuery(aqbz, QStringLiteral("select b.收费项目,a.驾照类型,a.费用,a.id from 收费标准表 a inner join 收费项目表 b "
                                      "on a.收费项目 = b.编号 where 1=1 order by b.编号,a.驾照类型,a.id"),
                 {});
    // Row 0 is made current so currentId has a row; with an empty result the index stays invalid
    // and currentId returns 0.
    if (aqbz->rowCount() > 0)
        DBGrid1->setCurrentIndex(aqbz->index(0, 0));
}

qint64 ChargeStandardsDialog::currentId() const
{
    const int row = DBGrid1->currentIndex().row();
    // Guards against a current index left over from an earlier, longer result.
    if (row < 0 || row >= aqbz->rowCount())
        return 0;
    return aqbz->record(row).value(QStringLiteral("id")).toLongLong();
}

void ChargeStandardsDialog::addStandard()
{
    Prompter& p = prompter();
    const QString licence = cmbjzlx->currentText().trimmed();
    // Index -1 means no item is chosen; the text check also refuses an item whose name is blank.
    if (cmbsfxm->currentIndex() < 0 || cmbsfxm->currentText().trimmed().isEmpty()) {
        p.info(QStringLiteral("收费项目为必填项"));
        return;
    }
    if (licence.isEmpty()) {
        p.info(QStringLiteral("驾照类型为必填项"));
        return;
    }
    const std::optional<qint64> fee = typedAmount(edtfy->text());
    if (!fee) {
        p.info(QStringLiteral("费用为必填项"));
        return;
    }
    // The grid reloads whether or not the add succeeded; the fee is cleared only on success, so a
    // refused fee can be corrected in place.
    const bool added = addChargeStandard(cmbsfxm->currentData().toInt(), licence, *fee);
    reloadGrid();
    if (added)
        edtfy->clear();
}

void ChargeStandardsDialog::deleteCurrentStandard()
{
    const qint64 id = currentId();
    if (id == 0)
        return;
    // The item name for the question comes from the same current row whose id is deleted.
    const QString item = aqbz->record(DBGrid1->currentIndex().row()).value(QStringLiteral("收费项目")).toString();
    if (!prompter().ask(QStringLiteral("你确认要删除") + item + QStringLiteral("吗？"), QStringLiteral("询问")))
        return;
    deleteChargeStandard(id);
    reloadGrid();
}

void ChargeStandardsDialog::editCurrentStandard()
{
    const qint64 id = currentId();
    // editOpen_ prevents a second edit window from starting while exec() of the first is still
    // running its event loop.
    if (id == 0 || editOpen_)
        return;
    const QSqlRecord r = aqbz->record(DBGrid1->currentIndex().row());
    EditStandardDialog dialog(id, r.value(QStringLiteral("收费项目")).toString(), r.value(QStringLiteral("驾照类型")).toString(),
                              r.value(QStringLiteral("费用")).toLongLong(), this);
    editOpen_ = true;
    dialog.exec();
    editOpen_ = false;
    reloadGrid();
    // The reload made row 0 current, so the edited standard is found again by id; if it has gone,
    // row 0 stays current.
    for (int row = 0; row < aqbz->rowCount(); ++row) {
        if (aqbz->record(row).value(QStringLiteral("id")).toLongLong() == id) {
            DBGrid1->setCurrentIndex(aqbz->index(row, 0));
            break;
        }
    }
}

// ------------------------------------------------------------ 修改收费标准

EditStandardDialog::EditStandardDialog(qint64 id, const QString& item, const QString& licenceType, qint64 fee,
                                       QWidget* parent)
    : QDialog(parent), id_(id)
{
    setObjectName(QStringLiteral("frmxgbz"));
    setWindowTitle(QStringLiteral("修改收费标准"));

    sctxm = named(new QLabel(item, this), "sctxm");
    sctjz = named(new QLabel(licenceType, this), "sctjz");
    edtfy = named(new QLineEdit(this), "edtfy");
    makeFeeField(edtfy);
    edtfy->setText(QString::number(fee));
    Button1 = named(new QPushButton(QStringLiteral("保存"), this), "Button1");
    Button1->setAutoDefault(false);

    auto* form = new QGridLayout;
    sctxm->setAccessibleName(QStringLiteral("收费项目"));
    sctjz->setAccessibleName(QStringLiteral("驾照类型"));
    form->addWidget(new QLabel(QStringLiteral("收费项目"), this), 0, 0);
    form->addWidget(sctxm, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("驾照类型"), this), 1, 0);
    form->addWidget(sctjz, 1, 1);
    form->addWidget(labelFor(QStringLiteral("费用"), edtfy, this), 2, 0);
    form->addWidget(edtfy, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &EditStandardDialog::save);
}

void EditStandardDialog::save()
{
    const std::optional<qint64> fee = typedAmount(edtfy->text());
    if (!fee) {
        prompter().info(QStringLiteral("费用为必填项"));
        edtfy->setFocus();
        return;
    }
    // The result is the count of changed rows: negative when the runner failed, 0 when the id no
    // longer exists.
    const int changed = updateChargeStandardFee(id_, *fee);
    if (changed < 0)
        return;   // the runner has said why; the window stays
    if (changed == 0)
        prompter().info(recordGoneMessage());   // deleted at another workstation meanwhile
    // It also accepts on 0, so the caller's reload removes the vanished row from the grid.
    accept();
}

} // namespace rv
