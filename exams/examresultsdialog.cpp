/*
 * Records exam results for one subject. The picker searches by exact name among students whose
 * stage equals that subject. The found grid's current row drives the stage label and the second
 * grid, which lists that student's earlier results. recordResult reads the current row, builds an
 * ExamResult from the pass choice, the date and the ban box, and passes it to recordExamResult,
 * whose outcome decides the message shown. Each show the program triggers refills the picker with
 * stages '1' to '4' and resets the date to today.
 */
#include "exams/examresultsdialog.h"

#include "data/clock.h"
#include "data/codes.h"
#include "data/database.h"
#include "exams/sittings.h"
#include "platform/prompter.h"
#include "students/picker.h"
#include "widgets/windowutil.h"

#include <QCheckBox>
#include <QDateEdit>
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

ExamResultsDialog::ExamResultsDialog(const QString& subject, QWidget* parent) : QDialog(parent), subject_(subject)
{
    setObjectName(QStringLiteral("frmkscj"));
    setWindowTitle(QStringLiteral("录入考试成绩"));

    PickerOptions po;
    po.kinds = PickerKinds::NameOnly;
    picker = new StudentPicker(this, po);
    picker->edtssxm->setMaxLength(10);
    connect(picker->btnss, &QPushButton::clicked, this, &ExamResultsDialog::search);

    StaticText1 = makeGreenLabel(this, "StaticText1", QStringLiteral("进度"));
    aquery = new QSqlQueryModel(this);
    aquery->setObjectName(QStringLiteral("aquery"));
    DBGrid1 = makeListGrid(this, aquery, "DBGrid1", QStringLiteral("查找结果"));
    // Each change of the current row refreshes the stage label and the record grid for the new
    // row.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ExamResultsDialog::showCurrentStudent);
    aqinfor = new QSqlQueryModel(this);
    aqinfor->setObjectName(QStringLiteral("aqinfor"));
    DBGrid2 = makeListGrid(this, aqinfor, "DBGrid2", QStringLiteral("考试记录"));

    RadioGroup1 = makeAnswerGroup(this, "RadioGroup1", QStringLiteral("是否通过考试"),
                                  {QStringLiteral("通过"), QStringLiteral("未通过")});
    DateTimePicker1 = makeDatePicker(this, "DateTimePicker1");
    ckjzzt = named(new QCheckBox(QStringLiteral("禁止约考、约车"), this), "ckjzzt");
    btnjl = named(new QPushButton(QStringLiteral("记录"), this), "btnjl");
    btncolse = named(new QPushButton(QStringLiteral("关闭"), this), "btncolse");
    for (QPushButton* b : {btnjl, btncolse})
        b->setAutoDefault(false);
    connect(btnjl, &QPushButton::clicked, this, &ExamResultsDialog::recordResult);
    connect(btncolse, &QPushButton::clicked, this, &QDialog::close);

    auto* top = picker->layout();
    top->insertWidget(0, labelFor(QStringLiteral("姓名"), picker->edtssxm, this));
    top->addWidget(StaticText1);
    auto* entry = new QGridLayout;
    entry->addWidget(RadioGroup1.box, 0, 0, 2, 1);
    entry->addWidget(labelFor(QStringLiteral("通过日期"), DateTimePicker1, this), 0, 1);
    entry->addWidget(DateTimePicker1, 0, 2);
    entry->addWidget(ckjzzt, 1, 1, 1, 2);
    entry->addWidget(btnjl, 0, 3);
    entry->addWidget(btncolse, 1, 3);
    entry->setColumnStretch(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(DBGrid2, 1);
    layout->addLayout(entry);
    resize(640, 480);
}

void ExamResultsDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) {
        // The stages are compared as text, so only the codes '1', '2', '3' and '4' fall inside
        // this range.
        picker->fill(QStringLiteral("进度状态 between '1' and '4'"));
        DateTimePicker1->setDate(today());
    }
}

void ExamResultsDialog::search()
{
    const PickerSearch s = picker->search();
    if (s.text.isEmpty())
        return;
    // searched_ becomes true when showFoundRows returns 0 or more; a negative return sets it
    // false, and recordResult then refuses to write.
    searched_ = showFoundRows(DBGrid1, aquery,
                              QStringLiteral("select id,姓名,家庭住址,进度状态 from 学员信息表 where 姓名 ='%s' and 进度状态='%s' order by id"),
                              {s.text, subject_})
                >= 0;
    // With no rows found, the record grid is cleared here rather than left showing an earlier
    // student.
    if (aquery->rowCount() == 0)
        aqinfor->clear();
}

void ExamResultsDialog::showCurrentStudent()
{
    const int row = DBGrid1->currentIndex().row();
    // A grid with no current row gives -1, which clears the records instead of reading a missing
    // record.
    if (row < 0 || row >= aquery->rowCount()) {
        aqinfor->clear();
        return;
    }
    const QSqlRecord r = aquery->record(row);
    StaticText1->setText(stageNameOf(r.value(QStringLiteral("进度状态")).toString()));
    setGridQuery(aqinfor,
                 QStringLiteral("select b.statename as 进度状态,a.考试成绩,a.通过日期 from 约考成绩表 a,进度状态表 b "
                                "where a.进度状态=b.bh and a.学员=%d order by a.考试日期,a.进度状态"),
                 {r.value(QStringLiteral("id")).toLongLong()});
}

void ExamResultsDialog::recordResult()
{
    Prompter& p = prompter();
    if (!searched_) {
        p.info(QStringLiteral("请先确定目标学员再填写"));
        return;
    }
    const int row = DBGrid1->currentIndex().row();
    // With no current row, nothing is written and no message is shown.
    if (row < 0 || row >= aquery->rowCount())
        return;
    const QSqlRecord found = aquery->record(row);
    ExamResult r;
    r.id = found.value(QStringLiteral("id")).toLongLong();
    r.stage = found.value(QStringLiteral("进度状态")).toString();   // as read by the search
    // Choice 0 is 通过, the first option given to makeAnswerGroup in the constructor.
    r.passed = RadioGroup1.chosen() == 0;
    r.examDate = DateTimePicker1->date();
    // Only a pass at the road stage needs the licence interval from parameter '18'. If it cannot
    // be read, a warning is shown and nothing is recorded, not even the ban.
    if (r.passed && r.stage == codes::kStageRoad) {
        // The licence day is worked out before anything is written.
        const std::optional<int> days = licenceInterval(db().param(QStringLiteral("18")));
        if (!days) {
            p.warn(badLicenceIntervalText());
            return;
        }
        r.licenceDays = *days;
    }
    // Declining the question cancels the whole record, not only the ban.
    if (ckjzzt->isChecked()) {
        if (!p.ask(QStringLiteral("该学员将被禁止约考、约车你确认执行该操作吗？"), QStringLiteral("询问"), Icon::Information))
            return;
        r.ban = true;
    }
    r.coach = responsibleCoach(r.id, subject_);
    switch (recordExamResult(r)) {
    case ResultOutcome::Recorded:
        p.info(QStringLiteral("已记录！"));
        // After a success the choice goes back to 通过; the date and the ban box keep their values
        // for the next student.
        RadioGroup1.choose(0);
        break;
    case ResultOutcome::NoSitting:
        p.info(QStringLiteral("该学员没有约考记录不能登记成绩！"));
        break;
    case ResultOutcome::Failed:
        break;   // the database's reason has been shown
    }
}

} // namespace rv
