/*
 * A dialog that enters a student's paper archive. The picker's search fills the grid with matching
 * students, and moving the current row copies that student's 学号 into the read-only archive number.
 * 录入 checks the form, then hands the row's id, the number, the place and the operator name to
 * enterArchive. The operator name and the picker are refilled each time the program shows the
 * dialog.
 */
#include "archives/archiveentrydialog.h"

#include "archives/archives.h"
#include "data/operator.h"
#include "platform/prompter.h"
#include "students/picker.h"
#include "widgets/windowutil.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

ArchiveEntryDialog::ArchiveEntryDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmlrdoc"));
    setWindowTitle(QStringLiteral("录入档案信息"));

    PickerOptions po;
    po.kinds = PickerKinds::NameIdPhone;
    picker = new StudentPicker(this, po);
    connect(picker->btnss, &QPushButton::clicked, this, &ArchiveEntryDialog::search);

    aq = new QSqlQueryModel(this);
    aq->setObjectName(QStringLiteral("aq"));
    DBGrid1 = makeListGrid(this, aq, "DBGrid1", QStringLiteral("学员"));
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &ArchiveEntryDialog::showCurrentStudent);

    edtdcbh = named(new QLineEdit(this), "edtdcbh");
    edtdcbh->setReadOnly(true);
    edtcfwz = named(new QLineEdit(this), "edtcfwz");
    edtlry = named(new QLineEdit(this), "edtlry");
    edtlry->setReadOnly(true);
    btnlr = named(new QPushButton(QStringLiteral("录入"), this), "btnlr");
    btnlr->setAutoDefault(false);
    connect(btnlr, &QPushButton::clicked, this, &ArchiveEntryDialog::enterCurrentArchive);

    auto* fields = new QGridLayout;
    fields->addWidget(labelFor(QStringLiteral("档案编号"), edtdcbh, this), 0, 0);
    fields->addWidget(edtdcbh, 0, 1);
    fields->addWidget(labelFor(QStringLiteral("存放位置"), edtcfwz, this), 1, 0);
    fields->addWidget(edtcfwz, 1, 1);
    fields->addWidget(labelFor(QStringLiteral("录入员"), edtlry, this), 2, 0);
    fields->addWidget(edtlry, 2, 1);
    fields->addWidget(btnlr, 2, 2);
    fields->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(picker->layout());
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(fields);
    resize(600, 420);
}

ArchiveEntryDialog::~ArchiveEntryDialog()
{
    aq->clear();   // its query goes before the connection may close
}

void ArchiveEntryDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only a show the program asks for refreshes the form. A show the window system sends, such as
    // after restoring from minimized, is spontaneous and leaves the picker as the operator left
    // it.
    if (!e->spontaneous())
        prepareForm();
}

void ArchiveEntryDialog::prepareForm()
{
    edtlry->setText(currentOperator().name);
    picker->fill(QStringLiteral("进度状态 between '1' and '4'"));
}

void ArchiveEntryDialog::search()
{
    PickerSearch s;
    if (!archiveSearch(*picker, &s))
        return;
    // Cleared first, so an earlier student's 学号 does not stay when the new search leaves no
    // current row.
    edtdcbh->clear();
    showFoundRows(DBGrid1, aq, QStringLiteral("select id,姓名,学号,联系电话 from 学员信息表 where ") + s.condition
                                   + QStringLiteral(" order by id"),
                  s.args);
    // Fills the number for whatever row is current after the refresh; with no current row the
    // field stays empty.
    showCurrentStudent();
}

void ArchiveEntryDialog::showCurrentStudent()
{
    const int row = DBGrid1->currentIndex().row();
    // The range check covers row -1 of an empty or unselected grid and an index beyond a refreshed
    // model.
    if (row >= 0 && row < aq->rowCount())
        edtdcbh->setText(aq->record(row).value(QStringLiteral("学号")).toString());
}

void ArchiveEntryDialog::enterCurrentArchive()
{
    Prompter& p = prompter();
    const int row = DBGrid1->currentIndex().row();
    // The checks run in the order rows, number, place. The first one that fails shows its message,
    // and for a missing field it also moves the focus there.
    if (aq->rowCount() == 0 || row < 0) {
        p.message(QStringLiteral("没有学员信息，不能执行该操作"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    if (edtdcbh->text().trimmed().isEmpty()) {
        p.message(QStringLiteral("档案编号为必填项"), QStringLiteral("提示"), Icon::Information);
        edtdcbh->setFocus();
        return;
    }
    if (edtcfwz->text().trimmed().isEmpty()) {
        p.message(QStringLiteral("存放位置为必填项"), QStringLiteral("提示"), Icon::Information);
        edtcfwz->setFocus();
        return;
    }
    // The archive is entered for the id of the selected row. On false the operator has already
    // been told by enterArchive or its runner, so no second message follows.
    if (enterArchive(aq->record(row).value(QStringLiteral("id")).toLongLong(), edtdcbh->text(), edtcfwz->text(),
                     edtlry->text()))
        p.message(QStringLiteral("录入成功"), QStringLiteral("提示"), Icon::Information);
}

} // namespace rv
