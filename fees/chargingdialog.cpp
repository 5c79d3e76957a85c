/*
 * Takes one payment from one student. The picker searches 学员信息表 by name, and choosing a row shows
 * that student's note, licence type and existing charges. Choosing an item prices it from the
 * charge standard for that licence type. For an item priced per class hour, ExtraHoursDialog asks
 * for the hours; the amount becomes price × hours, and the hours are kept in pending_, bound to
 * that student and item, and cleared on any new search, student or item. confirmCharge hands all
 * of this to saveCharge, then may offer to lift the ban, print a receipt, and reload the charge
 * grid with the new row selected. price_ and amount_ are kept apart so the one-hour price survives
 * after the amount is multiplied.
 */
#include "fees/chargingdialog.h"

#include "data/database.h"
#include "data/dates.h"
#include "data/operator.h"
#include "fees/chargeitems.h"
#include "fees/extrahoursdialog.h"
#include "fees/money.h"
#include "platform/prompter.h"
#include "students/picker.h"
#include "students/unbanstudentdialog.h"
#include "widgets/enterfocus.h"
#include "widgets/windowutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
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

namespace {
const QString kCaption = QStringLiteral("提示");
// The charge grid columns copied into the charge list report, in this order; they must match the
// aliases selected in loadCharges.
const QStringList kChargeColumns{QStringLiteral("收费项"), QStringLiteral("收费额"), QStringLiteral("经办人")};
} // namespace

ChargingDialog::ChargingDialog(QWidget* parent) : QDialog(parent), showReport(previewIn(this))
{
    setObjectName(QStringLiteral("frmsfjl"));
    setWindowTitle(QStringLiteral("收费记录"));

    PickerOptions po;
    po.kinds = PickerKinds::NameOnly;
    po.match = PickerMatch::Substring;
    picker = new StudentPicker(this, po);
    connect(picker->btnss, &QPushButton::clicked, this, &ChargingDialog::search);

    stcjzlx = named(new QLabel(QStringLiteral("--"), this), "stcjzlx");
    stcjzlx->setAccessibleName(QStringLiteral("驾照类型"));
    edtbz = named(new QLineEdit(this), "edtbz");
    // Note, amount and operator are filled only by code; the amount comes from the price and the
    // hours, never from typing.
    edtbz->setReadOnly(true);
    cmbxm = named(new QComboBox(this), "cmbxm");
    edtje = named(new QLineEdit(this), "edtje");
    edtje->setReadOnly(true);
    edtje->setMaxLength(10);
    edtjbr = named(new QLineEdit(this), "edtjbr");
    edtjbr->setReadOnly(true);
    btnsave = named(new QPushButton(QStringLiteral("确认收费"), this), "btnsave");
    CheckBox2 = named(new QCheckBox(QStringLiteral("打印收据"), this), "CheckBox2");
    CheckBox2->setChecked(false);
    Button2 = named(new QPushButton(QStringLiteral("打印详单"), this), "Button2");
    for (QPushButton* b : {btnsave, Button2})
        b->setAutoDefault(false);

    aqxueyuan = new QSqlQueryModel(this);
    DBGrid1 = makeListGrid(this, aqxueyuan, "DBGrid1", QStringLiteral("学员信息"));
    aqsf = new QSqlQueryModel(this);
    DBGsf = makeListGrid(this, aqsf, "DBGsf", QStringLiteral("收费记录"));

    auto* students = new QGroupBox(QStringLiteral("学员信息"), this);
    {
        auto* l = new QVBoxLayout(students);
        auto* top = picker->layout();
        top->insertWidget(0, labelFor(QStringLiteral("姓名(拼音首字母)"), picker->edtssxm, students));
        top->addSpacing(12);
        top->addWidget(new QLabel(QStringLiteral("驾照类型"), students));
        top->addWidget(stcjzlx);
        top->addStretch();
        l->addLayout(top);
        l->addWidget(DBGrid1, 1);
    }
    auto* form = new QGridLayout;
    form->addWidget(labelFor(QStringLiteral("备注"), edtbz, this), 0, 0);
    form->addWidget(edtbz, 0, 1, 1, 3);
    form->addWidget(labelFor(QStringLiteral("项  目"), cmbxm, this), 1, 0);
    form->addWidget(cmbxm, 1, 1);
    form->addWidget(labelFor(QStringLiteral("金额"), edtje, this), 1, 2);
    {
        auto* money = new QHBoxLayout;
        money->addWidget(edtje, 1);
        money->addWidget(new QLabel(QStringLiteral("￥"), this));
        form->addLayout(money, 1, 3);
    }
    form->addWidget(labelFor(QStringLiteral("经办人"), edtjbr, this), 2, 0);
    form->addWidget(edtjbr, 2, 1);
    {
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(CheckBox2);
        buttons->addWidget(btnsave);
        buttons->addWidget(Button2);
        form->addLayout(buttons, 2, 2, 1, 2);
    }
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    auto* charges = new QGroupBox(QStringLiteral("收费记录"), this);
    {
        auto* l = new QVBoxLayout(charges);
        l->addWidget(DBGsf);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(students, 3);
    layout->addLayout(form);
    layout->addWidget(charges, 2);
    resize(680, 620);

    // Every change of the current student row, whether by click or by a new search, goes through
    // showCurrentStudent.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ChargingDialog::showCurrentStudent);
    // Programmatic changes also arrive here, including the resets to -1, which clear pending
    // hours.
    connect(cmbxm, &QComboBox::currentIndexChanged, this, &ChargingDialog::itemChosen);
    connect(btnsave, &QPushButton::clicked, this, &ChargingDialog::confirmCharge);
    connect(Button2, &QPushButton::clicked, this, &ChargingDialog::printChargeList);

    // Enter moves on, except in the search edit, where it confirms the name.
    auto* enter = new EnterMovesFocus(this);
    for (QWidget* w : findChildren<QWidget*>())
        if (w->focusPolicy() != Qt::NoFocus && w != picker->edtssxm)
            w->installEventFilter(enter);
}

ChargingDialog::~ChargingDialog()
{
    // Their queries go before the connection may close.
    aqxueyuan->clear();
    aqsf->clear();
}

void ChargingDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        prepareForm();
}

void ChargingDialog::prepareForm()
{
    // The picker only offers students whose 进度状态 is between '1' and '4', compared as strings.
    picker->fill(QStringLiteral("进度状态 between '1' and '4'"));
    {
        // Blocked so the refill does not call itemChosen, which would price an item and could open
        // the hours window.
        const QSignalBlocker block(cmbxm);
        cmbxm->clear();
        for (const ChargeItem& item : pricedChargeItems())
            cmbxm->addItem(item.name, item.number);
        cmbxm->setCurrentIndex(-1);
    }
    pending_.clear();
    school_ = db().param(QStringLiteral("10"));
    // This name is shown as 经办人, saved as the charge's operator and printed on the receipt.
    edtjbr->setText(currentOperator().name);
}

qint64 ChargingDialog::currentStudentId() const
{
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= aqxueyuan->rowCount())
        return 0;
    // The id is read through the 编号 alias given in the search select.
    return aqxueyuan->record(row).value(QStringLiteral("编号")).toLongLong();
}

QString ChargingDialog::currentStudentField(const char* column) const
{
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= aqxueyuan->rowCount())
        return {};
    // Callers pass Chinese column names as UTF-8 literals.
    return aqxueyuan->record(row).value(QString::fromUtf8(column)).toString();
}

std::optional<int> ChargingDialog::currentItem() const
{
    if (cmbxm->currentIndex() < 0)
        return std::nullopt;
    return cmbxm->currentData().toInt();
}

void ChargingDialog::setAmount(const std::optional<qint64>& amount)
{
    // Keeping both together makes the read-only edit always show exactly what confirmCharge will
    // save.
    amount_ = amount;
    edtje->setText(amountText(amount));
}

void ChargingDialog::search()
{
    const PickerSearch s = picker->search();
    // An empty search leaves the earlier list and the current student in place.
    if (s.text.isEmpty())
        return;
    cmbxm->setCurrentIndex(-1);
    pending_.clear();
    // Nothing here sets searched_ back, so after the first search confirmCharge is always allowed
    // past its first check.
    searched_ = true;
    const int n = showFoundRows(DBGrid1, aqxueyuan,
        QStringLiteral("select id as 编号,姓名,驾照类型,禁考状态,备注 from 学员信息表 where ") + s.condition
            + QStringLiteral(" order by id"),
        s.args);
    if (n <= 0) {
        // Nobody current: nothing of an earlier student stays on show.
        stcjzlx->clear();
        edtbz->clear();
        aqsf->clear();
    }
}

void ChargingDialog::showCurrentStudent()
{
    // Clearing on every row change means hours entered for one student are never offered for
    // another; hoursFor checks this as well.
    pending_.clear();
    const qint64 id = currentStudentId();
    if (id == 0)
        return;
    edtbz->setText(currentStudentField("备注"));
    loadCharges(id);
    stcjzlx->setText(currentStudentField("驾照类型"));
    priceCurrentItem();
}

void ChargingDialog::loadCharges(qint64 student)
{
    setGridQuery(aqsf, QStringLiteral("select 收费项,收费额,经办人,id from 其他收费表 where 学员=%d order by 日期,收费项,id"),
                 {student});
    DBGsf->setColumnHidden(3, true);
}

void ChargingDialog::priceCurrentItem()
{
    const std::optional<int> item = currentItem();
    if (!item || currentStudentId() == 0)
        return;
    // A student without a licence type has no price.
    price_ = lookUpFee(*item, currentStudentField("驾照类型").trimmed());
    // This also resets the amount to one hour's fee, discarding any earlier price × hours.
    setAmount(price_);
}

void ChargingDialog::itemChosen(int index)
{
    pending_.clear();
    if (index < 0)
        return;
    priceCurrentItem();
    // Opens only when a fee was found for an item priced per hour and no hours window is already
    // open, since the window's exec() runs its own event loop.
    if (amount_ && price_ && isPricedPerHour(cmbxm->currentText()) && !hoursOpen_)
        askHours();
}

void ChargingDialog::askHours()
{
    const qint64 student = currentStudentId();
    const std::optional<int> item = currentItem();
    if (student == 0 || !item || !price_)
        return;
    ExtraHoursDialog dialog(*price_, this);
    hoursOpen_ = true;
    const int outcome = dialog.exec();
    hoursOpen_ = false;
    switch (outcome) {
    case ExtraHoursDialog::Confirmed:
        // For example, a price of 80 and 5 hours gives pending_ {student, item, 5} and an amount
        // of 400; ExtraHoursDialog has already checked that the product fits.
        pending_ = PendingHours{student, *item, dialog.hours()};
        setAmount(amountForHours(*price_, dialog.hours()));
        break;
    case ExtraHoursDialog::Cancelled:
        // Cancelling drops both the amount and the item; setting the index to -1 re-enters
        // itemChosen, which clears pending hours and returns.
        setAmount(std::nullopt);
        cmbxm->setCurrentIndex(-1);
        break;
    default:
        // Closed: the price of one hour stays, nothing is pending.
        pending_.clear();
        break;
    }
}

void ChargingDialog::confirmCharge()
{
    Prompter& p = prompter();
    if (!searched_) {
        p.info(QStringLiteral("请先查找要收费的学员,然后再进行添加"));
        return;
    }
    const qint64 student = currentStudentId();
    if (student == 0)
        return;
    const std::optional<int> item = currentItem();
    const QString itemName = cmbxm->currentText().trimmed();
    // amount_ is empty when the student's licence type has no standard for the item.
    if (!item || itemName.isEmpty() || !amount_) {
        p.info(QStringLiteral("你还没有填写收费项或金额，请填写完整后再添加。"));
        return;
    }
    const QString studentName = currentStudentField("姓名");
    ChargeToSave c;
    c.student = student;
    c.itemName = itemName;
    c.amount = *amount_;
    // Gives 0 unless the pending hours belong to this exact student and item, so an old top-up is
    // never added to a different charge.
    c.hours = pending_.hoursFor(student, *item);
    c.operatorName = edtjbr->text();
    c.day = todayText();
    const SavedCharge saved = rv::saveCharge(c);
    if (!saved.saved) {
        // A student who is gone gets an information message, other errors get an error message,
        // and an empty error shows nothing.
        if (saved.error == studentGoneText())
            p.info(saved.error);
        else if (!saved.error.isEmpty())
            p.error(saved.error);
        return;
    }
    // Cleared only after a successful save, so a failed save can be retried with the same hours.
    pending_.clear();

    // Any state other than "0", including an empty one, offers to lift the ban; only a positive
    // result from liftBan is reported as done.
    if (saved.banState != QStringLiteral("0")
        && p.ask(QStringLiteral("该学员被禁止约考、约车是否解禁？"), kCaption) && liftBan(student) > 0)
        p.info(QStringLiteral("禁止状态已解除"));

    if (CheckBox2->isChecked())
        printReceipt(studentName, cmbxm->currentText());

    loadCharges(student);
    // The grid is searched from the last row for the id returned by the save; if it is not found,
    // nothing is selected.
    for (int r = aqsf->rowCount() - 1; r >= 0; --r) {
        if (aqsf->record(r).value(QStringLiteral("id")).toLongLong() == saved.chargeId) {
            DBGsf->setCurrentIndex(aqsf->index(r, 0));
            break;
        }
    }
    // Resetting the item clears pending hours through itemChosen.
    cmbxm->setCurrentIndex(-1);
}

void ChargingDialog::printReceipt(const QString& student, const QString& item)
{
    Report r;
    if (!loadReportTemplate(r, QStringLiteral("sfxd.fr3"), QStringLiteral("收据报表文件丢失！")))
        return;
    // The receipt uses the amount and operator texts as they stand at print time.
    fillReceipt(r, ReceiptFields{student, item, edtje->text(), edtjbr->text(), school_});
    showReport(r);
}

void ChargingDialog::printChargeList()
{
    if (aqsf->rowCount() == 0) {
        prompter().info(QStringLiteral("没有收费记录不能执行该操作"));
        return;
    }
    Report r;
    if (!loadReportTemplate(r, QStringLiteral("xysfxd.fr3"), QStringLiteral("收费详单报表文件丢失")))
        return;
    QList<QStringList> rows;
    for (int i = 0; i < aqsf->rowCount(); ++i) {
        const QSqlRecord rec = aqsf->record(i);
        QStringList cells;
        // Only the listed columns go into the report, so the hidden id is left out.
        for (const QString& column : kChargeColumns)
            cells << rec.value(column).toString();
        rows << cells;
    }
    fillChargeList(r, kChargeColumns, rows);
    showReport(r);
}

} // namespace rv
