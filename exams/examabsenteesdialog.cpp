/*
 * Looks up students by name among those at this dialog's subject stage and shows the chosen
 * student's recorded absences below. It also records a new absence for the date in the entry row.
 * The upper grid (aq1) drives the lower grid (aq2) through the current-row signal. Recording
 * re-runs the last name search and makes the same student current again by id. A successful record
 * can be followed by a ban, which is asked about separately.
 */
#include "exams/examabsenteesdialog.h"

#include "data/clock.h"
#include "data/codes.h"
#include "data/database.h"
#include "exams/examwidgets.h"
#include "exams/sittings.h"
#include "platform/prompter.h"
#include "students/picker.h"
#include "widgets/windowutil.h"

#include <QCheckBox>
#include <QDateEdit>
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

// subject_ is applied to every search: only students whose 进度状态 equals it are listed.
ExamAbsenteesDialog::ExamAbsenteesDialog(const QString& subject, QWidget* parent) : QDialog(parent), subject_(subject)
{
    setObjectName(QStringLiteral("frmwckxy"));
    setWindowTitle(QStringLiteral("未参加考试学员"));

    PickerOptions po;
    po.kinds = PickerKinds::NameOnly;
    picker = new StudentPicker(this, po);
    // The picker offers only the name kind, which matches the 姓名= filter that runSearch applies.
    connect(picker->btnss, &QPushButton::clicked, this, &ExamAbsenteesDialog::search);

    stcjdzt = makeGreenLabel(this, "stcjdzt", QStringLiteral("进度"));
    aq1 = new QSqlQueryModel(this);
    aq1->setObjectName(QStringLiteral("aq1"));
    DBGrid1 = makeListGrid(this, aq1, "DBGrid1", QStringLiteral("学员信息"));
    // Moving the current row of the student grid reloads both the absence grid and the stage label
    // for that student.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ExamAbsenteesDialog::showCurrentStudent);
    aq2 = new QSqlQueryModel(this);
    aq2->setObjectName(QStringLiteral("aq2"));
    DBGrid2 = makeListGrid(this, aq2, "DBGrid2", QStringLiteral("没有参加考试记录"));

    dtpkssj = makeDatePicker(this, "dtpkssj");
    CheckBox1 = named(new QCheckBox(QStringLiteral("禁止约考、约车"), this), "CheckBox1");
    btnjl = named(new QPushButton(QStringLiteral("添加记录"), this), "btnjl");
    btnclose = named(new QPushButton(QStringLiteral("关闭"), this), "btnclose");
    // Neither button is auto-default, so pressing Enter in the name field does not add a record or
    // close the dialog.
    for (QPushButton* b : {btnjl, btnclose})
        b->setAutoDefault(false);
    connect(btnjl, &QPushButton::clicked, this, &ExamAbsenteesDialog::recordCurrentAbsence);
    connect(btnclose, &QPushButton::clicked, this, &QDialog::close);

    // The picker's own row is reused as the top row, with the name label put in front and the
    // stage label after it.
    auto* top = picker->layout();
    top->insertWidget(0, labelFor(QStringLiteral("姓名"), picker->edtssxm, this));
    top->addWidget(stcjdzt);
    auto* entry = new QHBoxLayout;
    entry->addWidget(labelFor(QStringLiteral("考试日期"), dtpkssj, this));
    entry->addWidget(dtpkssj);
    entry->addWidget(CheckBox1);
    entry->addStretch(1);
    entry->addWidget(btnjl);
    entry->addWidget(btnclose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("学员信息"), this));
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(new QLabel(QStringLiteral("没有参加考试记录"), this));
    layout->addWidget(DBGrid2, 1);
    layout->addLayout(entry);
    resize(640, 480);
}

void ExamAbsenteesDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only a show requested by the program refills the picker with students at stages '1' to '4'
    // and resets the exam date to today. A show from the window system, such as restoring a
    // minimised window, does neither.
    if (!e->spontaneous()) {
        picker->fill(QStringLiteral("进度状态 between '1' and '4'"));
        dtpkssj->setDate(today());
    }
}

int ExamAbsenteesDialog::runSearch()
{
    // The name and the stage are both matched exactly, and rows come in id order.
    const int n = showFoundRows(DBGrid1, aq1,
                                QStringLiteral("select id,姓名,身份证号码,联系电话,进度状态 from 学员信息表 where 姓名='%s' "
                                               "and 进度状态 ='%s' order by id"),
                                {searchedName_, subject_});
    // When nothing is listed, showCurrentStudent finds no valid current row and empties the
    // absence grid.
    if (n <= 0)
        showCurrentStudent();
    return n;
}

void ExamAbsenteesDialog::search()
{
    const PickerSearch s = picker->search();
    // An empty search text leaves the grid and searchedName_ as they were.
    if (s.text.isEmpty())
        return;
    searchedName_ = s.text;
    runSearch();
}

void ExamAbsenteesDialog::showCurrentStudent()
{
    const int row = DBGrid1->currentIndex().row();
    // A missing current row, or one past the model's end, empties the absence grid.
    if (row < 0 || row >= aq1->rowCount()) {
        aq2->clear();
        return;
    }
    const QSqlRecord r = aq1->record(row);
    // Absences are ordered by exam date and then by stage, and the join with 进度状态表 shows each
    // stage by its name.
    setGridQuery(aq2,
                 QStringLiteral("select b.statename as 进度状态,a.记录日期 from 约考未参加学员表 a inner join 进度状态表 b "
                                "on a.进度状态=b.bh where a.学员=%d order by a.考试日期,a.进度状态"),
                 {r.value(QStringLiteral("id")).toLongLong()});
    stcjdzt->setText(stageNameOf(r.value(QStringLiteral("进度状态")).toString()));
}

void ExamAbsenteesDialog::recordCurrentAbsence()
{
    // This is the same row check as in showCurrentStudent; without a student nothing happens and
    // nothing is shown.
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= aq1->rowCount())
        return;
    const QSqlRecord r = aq1->record(row);
    const qint64 id = r.value(QStringLiteral("id")).toLongLong();
    // The result is a row count: negative on failure, and zero when the student has no booking to
    // record the absence against.
    const int changed = recordAbsence(id, r.value(QStringLiteral("进度状态")).toString(), dtpkssj->date());
    if (changed < 0)
        return;   // the runner has said why
    if (changed == 0) {
        prompter().info(QStringLiteral("该学员没有约考记录不能执行该操作！"));
        return;
    }
    // The absence is recorded; the ban is a question of its own.
    if (CheckBox1->isChecked()
        && prompter().ask(r.value(QStringLiteral("姓名")).toString() + QStringLiteral("将不能再约课、约考，你确认吗？"),
                          QStringLiteral("询问")))
        banStudent(id, codes::kBanByAbsence);
    // The search is re-run so both grids show the new state. The student is then made current
    // again by id, because his row may have moved.
    runSearch();
    selectRowWithId(DBGrid1, aq1, id);
}

} // namespace rv
