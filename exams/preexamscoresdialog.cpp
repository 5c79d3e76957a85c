/*
 * Records the school's own pre-exam result of one subject, either for a student found by name in
 * the dialog or, as passed, for every identity number of a workbook. Both paths use the same two
 * statements from preExamWrites: a delete of the student's rows for the subject, then an insert of
 * the new result. search fills the grid model aquery, and the grid's current row drives the stage
 * label and what recordCurrent writes. The batch button hands preExamBatch to runBatchCommand
 * together with the dialog's progress bar.
 */
#include "exams/preexamscoresdialog.h"

#include "data/codes.h"
#include "data/database.h"
#include "platform/prompter.h"
#include "students/picker.h"
#include "widgets/windowutil.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

StudentWrites preExamWrites(const QString& subject, const QString& result)
{
    // The delete must come before the insert so that recording again replaces the result; in the
    // other order the new row would be deleted with the old ones. Both lambdas capture subject and
    // result by value, so the statements stay usable after this function returns, which is when
    // the batch runs them.
    return {{QStringLiteral("delete from 预考成绩表 where 学员=%d and 进度状态='%s'"),
             [subject](qint64 id) { return SqlArgs{id, subject}; }},
            {QStringLiteral("insert into 预考成绩表(学员,进度状态,预考成绩)values(%d,'%s','%s')"),
             [subject, result](qint64 id) { return SqlArgs{id, subject, result}; }}};
}

bool recordPreExam(qint64 id, const QString& subject, const QString& result)
{
    QString error;
    // showError is false here; runStudentWrites stops at the first failing statement, and
    // returning false rolls back, so a failed insert cannot leave the delete standing alone.
    const bool committed = db().inTransaction([&] {
        if (runStudentWrites(preExamWrites(subject, result), id, false))
            return true;
        error = lastRunError();
        return false;
    });
    // error is only set on failure, so a committed write shows nothing here.
    if (!error.isEmpty())   // told once the transaction is over
        prompter().message(error, QStringLiteral("出错"), Icon::Error);
    return committed;
}

BatchCommand preExamBatch(const QString& subject)
{
    BatchCommand c;
    // Besides the identity number, the student's 进度状态 must equal the subject, so a student at
    // another stage counts as not found. The batch upper-cases the numbers first.
    c.lookup = QStringLiteral("select id from 学员信息表 where 身份证号码='%s' and 进度状态='%s'");
    c.lookupArgs = [subject](const QString& n) { return SqlArgs{n, subject}; };
    // Every student found once in the batch gets the passed code; the batch never writes a failed
    // result.
    c.writes = preExamWrites(subject, codes::kPassed);
    c.notFound = [](const QString& n) {
        return QStringLiteral("没有找到登记身份证号码为") + n + QStringLiteral("的学员，无法执行操作");
    };
    c.notUnique = [](const QString& n) {
        return QStringLiteral("身份证号码为:") + n + QStringLiteral("的学员不唯一，无法执行操作");
    };
    return c;
}

PreExamScoresDialog::PreExamScoresDialog(const QString& subject, QWidget* parent) : QDialog(parent), subject_(subject)
{
    setObjectName(QStringLiteral("frmjxyk"));
    setWindowTitle(QStringLiteral("记录驾校预考成绩"));

    PickerOptions po;
    po.kinds = PickerKinds::NameOnly;
    po.editName = QStringLiteral("edtxm");
    picker = new StudentPicker(this, po);
    picker->edtssxm->setMaxLength(10);
    connect(picker->btnss, &QPushButton::clicked, this, &PreExamScoresDialog::search);

    StaticText1 = makeGreenLabel(this, "StaticText1", QStringLiteral("进度"));
    aquery = new QSqlQueryModel(this);
    aquery->setObjectName(QStringLiteral("aquery"));
    DBGrid1 = makeListGrid(this, aquery, "DBGrid1", QStringLiteral("查找结果"));
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PreExamScoresDialog::showCurrentStage);

    RadioGroup1 = makeAnswerGroup(this, "RadioGroup1", QStringLiteral("是否合格"),
                                  {QStringLiteral("合格"), QStringLiteral("不合格")});
    btnjl = named(new QPushButton(QStringLiteral("记录"), this), "btnjl");
    btnclose = named(new QPushButton(QStringLiteral("关闭"), this), "btnclose");
    btnplgx = named(new QPushButton(QStringLiteral("批量更新.."), this), "btnplgx");
    pgbdrjd = named(new QProgressBar(this), "pgbdrjd");
    pgbdrjd->setAccessibleName(QStringLiteral("批量更新进度"));
    pgbdrjd->setValue(0);
    // With auto-default off, pressing Enter in the name field does not press any of these buttons.
    for (QPushButton* b : {btnjl, btnclose, btnplgx})
        b->setAutoDefault(false);
    connect(btnjl, &QPushButton::clicked, this, &PreExamScoresDialog::recordCurrent);
    connect(btnclose, &QPushButton::clicked, this, &QDialog::close);
    connect(btnplgx, &QPushButton::clicked, this, &PreExamScoresDialog::recordFromWorkbook);

    // The picker's own layout becomes the top row, with the name label put in front of its fields.
    auto* top = picker->layout();
    top->insertWidget(0, labelFor(QStringLiteral("姓名"), picker->edtssxm, this));
    top->addWidget(StaticText1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RadioGroup1.box, 1);
    buttons->addWidget(btnjl);
    buttons->addWidget(btnclose);
    auto* batch = new QHBoxLayout;
    batch->addWidget(pgbdrjd, 1);
    batch->addWidget(btnplgx);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(buttons);
    layout->addLayout(batch);
    resize(620, 420);
}

void PreExamScoresDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The picker is refilled each time the program shows the dialog (stages 1 to 4, 分校编号 0), not
    // when the window system shows it again.
    if (!e->spontaneous())
        picker->fill(QStringLiteral("进度状态 between '1' and '4' and 分校编号=0"));
}

void PreExamScoresDialog::search()
{
    const PickerSearch s = picker->search();
    // An empty search leaves the grid as it was.
    if (s.text.isEmpty())
        return;
    // The id column is what recordCurrent writes for; 进度状态 feeds the stage label.
    showFoundRows(DBGrid1, aquery,
                  QStringLiteral("select id,姓名,身份证号码,联系电话,进度状态 from 学员信息表 where 姓名 ='%s' and 进度状态='%s' order by id"),
                  {s.text, subject_});
}

void PreExamScoresDialog::showCurrentStage()
{
    const int row = DBGrid1->currentIndex().row();
    // Guards against no current row (-1) and an index beyond the model's rows.
    if (row < 0 || row >= aquery->rowCount())
        return;
    StaticText1->setText(stageNameOf(aquery->record(row).value(QStringLiteral("进度状态")).toString()));
}

void PreExamScoresDialog::recordCurrent()
{
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= aquery->rowCount())
        return;
    const QSqlRecord r = aquery->record(row);
    // The result is the chosen button's index as text, matching the header's codes: '0' for the
    // first button 合格, '1' for 不合格.
    const QString result = QString::number(RadioGroup1.chosen());
    // The subject comes from the row, which search limited to subject_.
    if (recordPreExam(r.value(QStringLiteral("id")).toLongLong(), r.value(QStringLiteral("进度状态")).toString(), result))
        prompter().message(QStringLiteral("已记录"), QStringLiteral("提示"), Icon::Information);
}

void PreExamScoresDialog::recordFromWorkbook()
{
    // true upper-cases the identity numbers read from column A before they are looked up.
    runBatchCommand(pgbdrjd, QStringLiteral("批量更新"), true, preExamBatch(subject_));
}

} // namespace rv
