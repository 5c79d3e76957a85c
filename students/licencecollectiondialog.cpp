/*
 * Records the day a student collected his licence. The picker is filled from students whose 进度状态
 * is '5' and searches by name, identity number or phone with exact matching. The current grid
 * row's id is kept in the hidden edtbh. Saving checks licenceRecordCount for an existing row, asks
 * before overwriting it, and writes through recordLicenceCollection.
 */
#include "students/licencecollectiondialog.h"

#include "data/clock.h"
#include "data/database.h"
#include "data/dates.h"
#include "data/operator.h"
#include "data/studentdeletion.h"
#include "data/writebatch.h"
#include "platform/prompter.h"
#include "students/picker.h"
#include "widgets/windowutil.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

int licenceRecordCount(qint64 id)
{
    const int n = runSqlFormat(*db().mainQuery, QStringLiteral("select 学员 from 学员领证记录表 where 学员=%d"), {id}, true, true);
    // Folds the runner's row count into −1 for a refused query, 1 for one or more rows and 0 for
    // none; two rows, for example, give 1.
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

bool recordLicenceCollection(qint64 id, const QDate& day, const QString& clerk, bool replace)
{
    return writeInOneTransaction([&](WriteBatch& w) {
        // The delete and the insert share one transaction, so when the insert writes nothing the
        // false result keeps the old row.
        if (replace)
            w.run(QStringLiteral("delete from 学员领证记录表 where 学员=%d"), {id});
        // Only for a student who is still there: one deregistered or purged
        // at another workstation meanwhile gets no row that belongs to nobody.
        const int n = w.run(QStringLiteral("insert into 学员领证记录表(学员,领证日期,经办人) "
                                           "select id,'%s','%s' from 学员信息表 where id=%d"),
                            {dateText(day), clerk, id});
        if (n == 0)
            w.fail(studentGoneMessage());
        // Only exactly one inserted row lets the batch commit.
        return n == 1;
    });
}

LicenceCollectionDialog::LicenceCollectionDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmjlxylz"));
    setWindowTitle(QStringLiteral("记录学员领证"));

    PickerOptions po;
    po.kinds = PickerKinds::NameIdPhone;
    po.match = PickerMatch::Exact;
    picker = new StudentPicker(this, po);
    connect(picker->btnss, &QPushButton::clicked, this, &LicenceCollectionDialog::search);

    dtplzrq = named(new QDateEdit(this), "dtplzrq");
    dtplzrq->setCalendarPopup(true);
    dtplzrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtbljbr = named(new QLineEdit(this), "edtbljbr");
    // Read-only: prepareForm fills it from the current operator.
    edtbljbr->setReadOnly(true);
    edtbh = named(new QLineEdit(this), "edtbh");
    edtbh->hide();
    Button1 = named(new QPushButton(QStringLiteral("保存"), this), "Button1");
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &LicenceCollectionDialog::saveCollection);

    aq = new QSqlQueryModel(this);
    aq->setObjectName(QStringLiteral("aq"));
    DBGrid1 = makeListGrid(this, aq, "DBGrid1", QStringLiteral("查找结果"));
    // Each change of current row copies its id into edtbh, so the save acts on the row under the
    // cursor.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &LicenceCollectionDialog::showCurrentStudent);

    auto* fields = new QGridLayout;
    fields->addWidget(labelFor(QStringLiteral("领证日期"), dtplzrq, this), 0, 0);
    fields->addWidget(dtplzrq, 0, 1);
    fields->addWidget(labelFor(QStringLiteral("经办人"), edtbljbr, this), 0, 2);
    fields->addWidget(edtbljbr, 0, 3);
    fields->addWidget(Button1, 0, 4);
    fields->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(picker->layout());
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(fields);
    resize(680, 400);
}

LicenceCollectionDialog::~LicenceCollectionDialog()
{
    aq->clear();   // its query goes before the connection may close
}

void LicenceCollectionDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        prepareForm();
}

void LicenceCollectionDialog::prepareForm()
{
    dtplzrq->setDate(today());
    picker->fill(QStringLiteral("进度状态 ='5'"));
    edtbljbr->setText(currentOperator().name);
    // Clearing the grid and edtbh on each show leaves no id from an earlier visit for
    // saveCollection to act on.
    aq->clear();
    edtbh->clear();
}

void LicenceCollectionDialog::search()
{
    const PickerSearch s = picker->search();
    // A name search lists no 学号 column; the other kinds add it.
    const QString columns = s.kind == PickerSearch::Name ? QStringLiteral("id,姓名,驾照类型,身份证号码,联系电话")
                                                         : QStringLiteral("id,姓名,驾照类型,身份证号码,学号,联系电话");
    // Cleared first so a failed query leaves no stale id. The showCurrentStudent call below sets
    // it again from whatever row is current after the refill, without waiting for a row change.
    edtbh->clear();
    showFoundRows(DBGrid1, aq,
                  QStringLiteral("select ") + columns + QStringLiteral(" from 学员信息表 where ") + s.condition
                      + QStringLiteral(" order by id"),
                  s.args);
    showCurrentStudent();
}

void LicenceCollectionDialog::showCurrentStudent()
{
    const int row = DBGrid1->currentIndex().row();
    // Any row outside the model, including −1 for no current index, means there is no student to
    // save.
    if (row < 0 || row >= aq->rowCount()) {
        edtbh->clear();
        return;
    }
    edtbh->setText(aq->record(row).value(QStringLiteral("id")).toString());
}

void LicenceCollectionDialog::saveCollection()
{
    Prompter& p = prompter();
    if (edtbh->text().isEmpty()) {
        p.message(QStringLiteral("没有记录可保存"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    const qint64 id = edtbh->text().toLongLong();
    const int existing = licenceRecordCount(id);
    // A negative count means the runner already showed the failure, so nothing more is said.
    if (existing < 0)
        return;
    if (existing > 0 && !p.ask(QStringLiteral("该学员已存在领证记录,是否覆盖原来的记录?"), QStringLiteral("询问")))
        return;
    // The replace flag follows the count read just before, so a licence row present then is
    // deleted inside the same transaction as the new insert.
    if (recordLicenceCollection(id, dtplzrq->date(), edtbljbr->text(), existing > 0))
        p.message(QStringLiteral("已经录"), QStringLiteral("提示"), Icon::Information);
}

} // namespace rv
