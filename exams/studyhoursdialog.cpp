/*
 * Sets one subject's study-hour flag column in 学员信息表, either for the student picked in the grid or
 * in bulk from a workbook of card numbers. Both paths build their update from studyHourWrites, so
 * the column goes in as an Ident and the value as a number. forSubject builds the dialog with the
 * column taken from the subject table. search stores its statement and arguments so that runSearch
 * can repeat the query after an update. updateCurrent writes only when the chosen answer differs
 * from the value shown in the grid.
 */
#include "exams/studyhoursdialog.h"

#include "data/database.h"
#include "exams/subjects.h"
#include "platform/prompter.h"
#include "students/picker.h"
#include "widgets/windowutil.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

StudentWrites studyHourWrites(const QString& column, int value)
{
    // The arguments follow the placeholders in order: the column identifier, the value, then the
    // student id.
    return {{QStringLiteral("update 学员信息表 set %s=%d where id=%d"),
             [column, value](qint64 id) { return SqlArgs{Ident{column}, value, id}; }}};
}

int setStudyHourFlag(qint64 id, const QString& column, int value)
{
    // studyHourWrites builds a list with exactly one statement, so front() is that update.
    const StudentStatement write = studyHourWrites(column, value).front();
    // A refusal is judged only by lastRunError, which turns any count into −1.
    const int n = runSqlFormat(*db().mainQuery, write.pattern, write.args(id), false, true);
    return lastRunError().isEmpty() ? n : -1;
}

BatchCommand studyHourBatch(const QString& column)
{
    BatchCommand c;
    // Each workbook number is looked up by card number. notFound and notUnique supply the texts
    // for zero matching students and for several.
    c.lookup = QStringLiteral("select id from 学员信息表 where 卡号='%s'");
    c.lookupArgs = [](const QString& n) { return SqlArgs{n}; };
    // The batch always writes 1, so a workbook can only mark students as met, never clear the
    // flag.
    c.writes = studyHourWrites(column, 1);
    c.notFound = [](const QString& n) {
        return QStringLiteral("没有找到学时卡号为") + n + QStringLiteral("的学员，无法执行操作");
    };
    c.notUnique = [](const QString& n) {
        return QStringLiteral("学时卡编号为") + n + QStringLiteral("的学员不唯一，无法执行操作");
    };
    return c;
}

StudyHoursDialog* StudyHoursDialog::forSubject(const QString& subject, QWidget* parent)
{
    // Only a code that examSubject does not know gives null. A known code opens with whatever
    // column the subject lookup filled in.
    const std::optional<ExamSubject> s = examSubject(subject);
    if (!s)
        return nullptr;
    return new StudyHoursDialog(s->code, s->studyHourColumn, parent);
}

StudyHoursDialog::StudyHoursDialog(const QString& subject, const QString& column, QWidget* parent)
    : QDialog(parent), subject_(subject), column_(column)
{
    setObjectName(QStringLiteral("frmlrxxs"));
    setWindowTitle(QStringLiteral("录入学时数"));

    PickerOptions po;
    po.kinds = PickerKinds::NameIdPhone;
    picker = new StudentPicker(this, po);
    connect(picker->btnss, &QPushButton::clicked, this, &StudyHoursDialog::search);

    aq = new QSqlQueryModel(this);
    aq->setObjectName(QStringLiteral("aq"));
    DBGrid1 = makeListGrid(this, aq, "DBGrid1", QStringLiteral("查找结果"));
    // chosen() returns the index of the choice, and that index is written as the flag value, so 否
    // is 0 and 是 is 1.
    RadioGroup1 = makeAnswerGroup(this, "RadioGroup1", QStringLiteral("学时是否达到最少限制"),
                                  {QStringLiteral("否"), QStringLiteral("是")}, 1);
    btnxg = named(new QPushButton(QStringLiteral("更新"), this), "btnxg");
    btnpldr = named(new QPushButton(QStringLiteral("批量录入.."), this), "btnpldr");
    btngb = named(new QPushButton(QStringLiteral("关闭"), this), "btngb");
    prbjdt = named(new QProgressBar(this), "prbjdt");
    prbjdt->setAccessibleName(QStringLiteral("批量录入进度"));
    prbjdt->setValue(0);
    // Not auto-default, so pressing Enter in the picker does not trigger one of these buttons.
    for (QPushButton* b : {btnxg, btnpldr, btngb})
        b->setAutoDefault(false);
    connect(btnxg, &QPushButton::clicked, this, &StudyHoursDialog::updateCurrent);
    connect(btnpldr, &QPushButton::clicked, this, &StudyHoursDialog::markFromWorkbook);
    connect(btngb, &QPushButton::clicked, this, &QDialog::close);

    auto* answer = new QHBoxLayout;
    answer->addWidget(RadioGroup1.box, 1);
    answer->addWidget(btnxg);
    auto* batch = new QHBoxLayout;
    batch->addWidget(prbjdt, 1);
    batch->addWidget(btnpldr);
    batch->addWidget(btngb);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(picker->layout());
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(answer);
    layout->addLayout(batch);
    resize(620, 420);
}

void StudyHoursDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only a show asked for by the program refills the picker, limited to stages 1 to 4; a show
    // that comes from the window system does not.
    if (!e->spontaneous())
        picker->fill(QStringLiteral("进度状态 between '1' and '4'"));
}

int StudyHoursDialog::runSearch() { return showFoundRows(DBGrid1, aq, searchPattern_, searchArgs_); }

void StudyHoursDialog::search()
{
    const PickerSearch s = picker->search();
    if (searchTextMissing(s))
        return;
    // The placeholders run in this order: the flag column, then those of the picker's condition,
    // then the stage. The args are assembled in that same order below.
    searchPattern_ = QStringLiteral("select id,姓名,联系电话,学号,%s from 学员信息表 where ") + s.condition
                     + QStringLiteral(" and 进度状态='%s' order by id");
    searchArgs_ = SqlArgs{Ident{column_}};
    searchArgs_.insert(searchArgs_.end(), s.args.begin(), s.args.end());
    searchArgs_.push_back(subject_);
    runSearch();
}

void StudyHoursDialog::updateCurrent()
{
    // With no current row the index is −1, which the range check catches, as it does a row left
    // behind after the model shrank.
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= aq->rowCount()) {
        prompter().info(QStringLiteral("没有学员记录可更新"));
        return;
    }
    const QSqlRecord r = aq->record(row);
    const qint64 id = r.value(QStringLiteral("id")).toLongLong();
    const int chosen = RadioGroup1.chosen();
    // The stored flag is compared as text with the choice. A student already at that value gets
    // 已更新 without any write.
    if (r.value(column_).toString().trimmed() != QString::number(chosen)) {
        const int changed = setStudyHourFlag(id, column_, chosen);
        if (changed < 0)
            return;   // the runner has said why
        // Rerunning the search and reselecting by id keeps the edited student current even if his
        // row has moved.
        runSearch();
        selectRowWithId(DBGrid1, aq, id);
        if (changed == 0) {
            // Removed meanwhile (another workstation).
            prompter().info(QStringLiteral("没有学员记录可更新"));
            return;
        }
    }
    prompter().info(QStringLiteral("已更新"));
    picker->btnss->setFocus(Qt::OtherFocusReason);
}

void StudyHoursDialog::markFromWorkbook()
{
    runBatchCommand(prbjdt, QStringLiteral("批量录入"), false, studyHourBatch(column_));
}

} // namespace rv
