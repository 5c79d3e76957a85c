/*
 * One dialog serves both the retrieval and the filing of archive papers; the action fixed at
 * construction chooses its texts and what is written. 查找 builds a query that joins students to
 * their archive rows and keeps it, so the grid can be run again later. The chosen archive type,
 * the person, the date and the operator then go with the selected student's id to moveArchive, and
 * its outcome decides the message. The date and the operator are reset each time the program shows
 * the window.
 */
#include "archives/archivemovementdialog.h"

#include "archives/archivetypechoice.h"
#include "data/clock.h"
#include "data/operator.h"
#include "platform/prompter.h"
#include "widgets/windowutil.h"

#include <QComboBox>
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

namespace {

// The words of one of the two windows.
struct MovementTexts {
    // The window's object name, read with fromLatin1; the other fields hold Chinese text and are
    // read with fromUtf8.
    const char* formName;
    const char* caption;
    // The object name given to the person field.
    const char* personName;
    const char* person;
    const char* day;
    const char* button;
    const char* personRequired;
    const char* done;
};

// Any action other than Retrieve gets the filing texts. Both tables are static, so the returned
// reference stays valid for the life of the program.
const MovementTexts& textsOf(ArchiveAction action)
{
    static const MovementTexts retrieve{"frmtqdoc", "提取档案", "edttdr", "提档人", "提档日期", "提档", "提档人是必填项",
                                        "已经写入提档记录"};
    static const MovementTexts file{"frmgddoc", "归档", "edtgdr", "归档人", "归档日期", "归档", "归档人是必填项",
                                    "已经写入归档记录"};
    return action == ArchiveAction::Retrieve ? retrieve : file;
}

} // namespace

ArchiveMovementDialog::ArchiveMovementDialog(ArchiveAction action, QWidget* parent) : QDialog(parent), action_(action)
{
    const MovementTexts& t = textsOf(action);
    setObjectName(QString::fromLatin1(t.formName));
    setWindowTitle(QString::fromUtf8(t.caption));

    PickerOptions po;
    po.kinds = PickerKinds::NameIdPhoneArchive;
    picker = new StudentPicker(this, po);
    picker->cmbcztj->setCurrentIndex(-1);   // nothing chosen: the name is searched
    connect(picker->btnss, &QPushButton::clicked, this, &ArchiveMovementDialog::search);

    aq = new QSqlQueryModel(this);
    aq->setObjectName(QStringLiteral("aq"));
    DBGrid1 = makeListGrid(this, aq, "DBGrid1", QStringLiteral("档案"));
    rdgdalx = new ArchiveTypeChoice(this);
    personEdit = named(new QLineEdit(this), t.personName);
    dtprq = named(new QDateEdit(this), "dtprq");
    dtprq->setCalendarPopup(true);
    dtprq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edtjbr = named(new QLineEdit(this), "edtjbr");
    edtjbr->setReadOnly(true);
    Button1 = named(new QPushButton(QString::fromUtf8(t.button), this), "Button1");
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &ArchiveMovementDialog::recordMovement);

    auto* fields = new QGridLayout;
    // The type choice takes the first column across all three field rows.
    fields->addWidget(rdgdalx, 0, 0, 3, 1);
    fields->addWidget(labelFor(QString::fromUtf8(t.person), personEdit, this), 0, 1);
    fields->addWidget(personEdit, 0, 2);
    fields->addWidget(labelFor(QString::fromUtf8(t.day), dtprq, this), 1, 1);
    fields->addWidget(dtprq, 1, 2);
    fields->addWidget(labelFor(QStringLiteral("经办人"), edtjbr, this), 2, 1);
    fields->addWidget(edtjbr, 2, 2);
    fields->addWidget(Button1, 2, 3);
    fields->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(picker->layout());
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(fields);
    resize(620, 440);
}

ArchiveMovementDialog::~ArchiveMovementDialog()
{
    aq->clear();   // its query goes before the connection may close
}

void ArchiveMovementDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        prepareForm();
}

void ArchiveMovementDialog::prepareForm()
{
    dtprq->setDate(today());
    edtjbr->setText(currentOperator().name);
    picker->fill(QStringLiteral("进度状态 between '1' and '4'"));
}

int ArchiveMovementDialog::runSearch()
{
    return showFoundRows(DBGrid1, aq, pattern_, args_);
}

void ArchiveMovementDialog::search()
{
    PickerSearch s;
    if (!archiveSearch(*picker, &s))
        return;
    // The condition is appended right after "a.", so its column is read from the student table;
    // its placeholders are filled from s.args.
    pattern_ = QStringLiteral("select a.id,a.姓名,b.存放位置,b.档案编号 from 学员信息表 a,学员档案信息表 b where a.") + s.condition
               + QStringLiteral(" and a.id=b.学员 order by a.id,b.档案编号,b.存放位置");
    // The pattern and arguments are kept, so runSearch can repeat exactly this search after a
    // NoArchive outcome.
    args_ = s.args;
    // A result of zero, taken as no rows listed, means that no matched student has an archive row.
    if (runSearch() == 0)
        prompter().message(QStringLiteral("没有该学员的档案信息"), QStringLiteral("提示"), Icon::Information);
}

void ArchiveMovementDialog::recordMovement()
{
    const MovementTexts& t = textsOf(action_);
    Prompter& p = prompter();
    const int row = DBGrid1->currentIndex().row();
    if (aq->rowCount() == 0 || row < 0) {
        p.message(QStringLiteral("没有记录，不能执行该操作"), QStringLiteral("提示"), Icon::Information);
        return;
    }
    if (personEdit->text().trimmed().isEmpty()) {
        p.message(QString::fromUtf8(t.personRequired), QStringLiteral("提示"), Icon::Information);
        personEdit->setFocus();
        return;
    }
    // The grid's id is the student's id (a.id), not an archive row's, so moveArchive changes every
    // archive row of that student.
    const qint64 student = aq->record(row).value(QStringLiteral("id")).toLongLong();
    // The type is read from the choice at click time, and the date and operator from the fields as
    // they stand then.
    const ArchiveMoveOutcome o = moveArchive(action_, student, personEdit->text(), dtprq->date(), rdgdalx->type(), edtjbr->text());
    if (o == ArchiveMoveOutcome::Done) {
        p.message(QString::fromUtf8(t.done), QStringLiteral("提示"), Icon::Information);
    } else if (o == ArchiveMoveOutcome::NoArchive) {
        // The student's archive rows are gone since the search, so the list is refreshed before
        // saying so. A Failed outcome shows nothing here, because the failure was already shown.
        runSearch();
        p.message(QStringLiteral("没有该学员的档案信息"), QStringLiteral("提示"), Icon::Information);
    }
}

} // namespace rv
