/*
 * Deregisters a student. The dialog lists students whose name exactly matches the picker's text.
 * The deregister button takes the current grid row, asks for confirmation and requires a reason,
 * then calls deregisterStudent, which writes the log row and the cascading delete in one
 * transaction. searchedName_ keeps the last searched name so the list can be refreshed after each
 * deregistration without reading the picker again. prepareForm fills the clerk field with the
 * current operator's name, and the log row takes that name.
 */
#include "students/deregisterstudentdialog.h"

#include "data/clock.h"
#include "data/operator.h"
#include "data/studentdeletion.h"
#include "platform/prompter.h"
#include "students/picker.h"
#include "widgets/windowutil.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

// hh with no AP marker gives a 24-hour clock, so the text is a four-digit year, then two-digit
// month, day, hour and minute, with no seconds.
QString deregistrationMoment() { return now().toString(QStringLiteral("yyyy-MM-dd hh:mm")); }

DeregistrationOutcome deregisterStudent(qint64 id, const DeregistrationRecord& r)
{
    // Set inside the batch so the caller can tell a missing student (zero rows deleted) from any
    // other reason the batch did not commit.
    bool gone = false;
    const bool committed = writeInOneTransaction([&](WriteBatch& w) {
        w.run(QStringLiteral("insert into 注销记录表(注销经办人,注销原因,学员姓名,联系电话,家庭住址,注销日期) "
                             "values('%s','%s','%s','%s','%s','%s')"),
              {r.clerk, r.reason, r.name, r.phone, r.address, deregistrationMoment()});
        const int deleted = deleteStudentCascade(w, {id});
        // Deleted meanwhile (another workstation): no log of a deregistration
        // that did not happen here.
        gone = deleted == 0;
        // The lambda's result decides the commit: any count other than one leaves committed false.
        // Only exactly zero is reported as StudentGone, so a database failure or more than one
        // deleted row ends as Failed.
        return deleted == 1;
    });
    if (committed)
        return DeregistrationOutcome::Done;
    return gone ? DeregistrationOutcome::StudentGone : DeregistrationOutcome::Failed;
}

DeregisterStudentDialog::DeregisterStudentDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmscxy"));
    setWindowTitle(QStringLiteral("注销学员"));

    PickerOptions po;
    po.kinds = PickerKinds::NameOnly;
    po.match = PickerMatch::Exact;
    picker = new StudentPicker(this, po);
    connect(picker->btnss, &QPushButton::clicked, this, &DeregisterStudentDialog::search);

    btndele = named(new QPushButton(QStringLiteral("注销"), this), "btndele");
    // Off so that Enter typed in the reason field does not press the deregister button.
    btndele->setAutoDefault(false);
    connect(btndele, &QPushButton::clicked, this, &DeregisterStudentDialog::deregisterCurrentStudent);
    edtjbr = named(new QLineEdit(this), "edtjbr");
    edtjbr->setReadOnly(true);
    edtzxyy = named(new QLineEdit(this), "edtzxyy");

    aq = new QSqlQueryModel(this);
    aq->setObjectName(QStringLiteral("aq"));
    DBGrid1 = makeListGrid(this, aq, "DBGrid1", QStringLiteral("查找结果"));

    auto* top = new QHBoxLayout;
    top->addWidget(labelFor(QStringLiteral("姓名(拼音首字母)"), picker->edtssxm, this));
    top->addLayout(picker->layout(), 1);
    auto* fields = new QGridLayout;
    fields->addWidget(labelFor(QStringLiteral("经办人"), edtjbr, this), 0, 0);
    fields->addWidget(edtjbr, 0, 1);
    fields->addWidget(labelFor(QStringLiteral("注销原因"), edtzxyy, this), 1, 0);
    fields->addWidget(edtzxyy, 1, 1);
    fields->addWidget(btndele, 1, 2);
    fields->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(fields);
    resize(720, 420);
}

DeregisterStudentDialog::~DeregisterStudentDialog()
{
    aq->clear();   // its query goes before the connection may close
}

void DeregisterStudentDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous shows come from the window system, such as restoring a minimised window. Only a
    // show made by the program resets the clerk and refills the picker.
    if (!e->spontaneous())
        prepareForm();
}

void DeregisterStudentDialog::prepareForm()
{
    edtjbr->setText(currentOperator().name);
    picker->fill(QStringLiteral("进度状态 between '1' and '5'"));
}

void DeregisterStudentDialog::runSearch()
{
    // Repeats the last exact-name search from searchedName_, so a call after a deletion lists the
    // database's current rows.
    showFoundRows(DBGrid1, aq,
                  QStringLiteral("select id,姓名,身份证号码,家庭住址,联系电话,报名日期,结业日期 from 学员信息表 "
                                 "where 姓名 = '%s' order by id"),
                  {searchedName_});
}

void DeregisterStudentDialog::search()
{
    const QString name = picker->search().text;
    // An empty pick leaves both searchedName_ and the grid as they were.
    if (name.isEmpty())
        return;
    searchedName_ = name;
    runSearch();
}

void DeregisterStudentDialog::deregisterCurrentStudent()
{
    Prompter& p = prompter();
    const int row = DBGrid1->currentIndex().row();
    if (aq->rowCount() == 0 || row < 0)
        return;
    const QSqlRecord r = aq->record(row);
    const qint64 id = r.value(QStringLiteral("id")).toLongLong();
    if (!p.ask(QStringLiteral("真的要删除") + r.value(QStringLiteral("姓名")).toString()
                   + QStringLiteral("的所有信息记录吗？不可恢复！"),
               QStringLiteral("提示")))
        return;
    // Afterwards the grid returns to the row before this one.
    const qint64 returnTo = aq->record(row > 0 ? row - 1 : row).value(QStringLiteral("id")).toLongLong();
    const QString reason = edtzxyy->text().trimmed();
    // The reason is checked only after the question has been answered yes, so an empty reason ends
    // with this message after the confirmation.
    if (reason.isEmpty()) {
        p.message(QStringLiteral("请填写注销原因"), QStringLiteral("提示"), Icon::Information);
        edtzxyy->setFocus();
        return;
    }
    DeregistrationRecord record;
    record.clerk = edtjbr->text();
    record.reason = reason;
    record.name = r.value(QStringLiteral("姓名")).toString();
    record.phone = r.value(QStringLiteral("联系电话")).toString();
    record.address = r.value(QStringLiteral("家庭住址")).toString();
    const DeregistrationOutcome outcome = deregisterStudent(id, record);
    // Refreshed whatever the outcome, so after StudentGone the vanished row drops out too. Failed
    // adds no message here because the header states the failure was already shown.
    runSearch();
    selectRowWithId(DBGrid1, aq, returnTo);
    if (outcome == DeregistrationOutcome::Done)
        p.message(QStringLiteral("已注销！"), QStringLiteral("提示"), Icon::Information);
    else if (outcome == DeregistrationOutcome::StudentGone)
        p.message(QStringLiteral("该学员已不存在，没有注销"), QStringLiteral("提示"), Icon::Information);
}

} // namespace rv
