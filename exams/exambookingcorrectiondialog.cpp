/*
 * Finds students by name, ID number or phone who hold a booking on the chosen exam date, and
 * withdraws one of them from that day after confirmation. search() stores the built query and its
 * arguments so runSearch() can repeat exactly that search after a withdrawal. The date is captured
 * at search time, so changing the date picker afterwards does not change which day a withdrawal
 * applies to.
 */
#include "exams/exambookingcorrectiondialog.h"

#include "data/clock.h"
#include "data/database.h"
#include "data/dates.h"
#include "exams/examwidgets.h"
#include "exams/sittings.h"
#include "platform/prompter.h"
#include "students/picker.h"
#include "widgets/windowutil.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

ExamBookingCorrectionDialog::ExamBookingCorrectionDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmxzykjl"));
    setWindowTitle(QStringLiteral("修正约考记录"));

    PickerOptions po;
    po.kinds = PickerKinds::NameIdPhone;
    picker = new StudentPicker(this, po);
    picker->btnss->setText(QStringLiteral("检索"));
    // The picker's button is relabelled and runs search().
    connect(picker->btnss, &QPushButton::clicked, this, &ExamBookingCorrectionDialog::search);

    dtpksrq = makeDatePicker(this, "dtpksrq");
    btnxz = named(new QPushButton(QStringLiteral("移除学员"), this), "btnxz");
    btnxz->setAutoDefault(false);
    connect(btnxz, &QPushButton::clicked, this, &ExamBookingCorrectionDialog::withdrawCurrentStudent);

    aq = new QSqlQueryModel(this);
    aq->setObjectName(QStringLiteral("aq"));
    DBGrid1 = makeListGrid(this, aq, "DBGrid1", QStringLiteral("约考学员"));

    auto* top = picker->layout();
    // The date label and picker go at positions 2 and 3 of the picker's row; the withdraw button
    // is added at its end.
    top->insertWidget(2, labelFor(QStringLiteral("考试日期"), dtpksrq, this));
    top->insertWidget(3, dtpksrq);
    top->addWidget(btnxz);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    resize(680, 400);
}

void ExamBookingCorrectionDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only a show requested by the program refills the picker and resets the date to today;
    // restoring the window keeps both.
    if (!e->spontaneous()) {
        picker->fill(QStringLiteral("进度状态 between '1' and '4'"));
        dtpksrq->setDate(today());
    }
}

int ExamBookingCorrectionDialog::runSearch() { return showFoundRows(DBGrid1, aq, searchPattern_, searchArgs_); }

void ExamBookingCorrectionDialog::search()
{
    const PickerSearch s = picker->search();
    if (searchTextMissing(s))
        return;
    // The booking record has columns of the same names: the student's are meant.
    searchDate_ = dateText(dtpksrq->date());
    // distinct leaves one row per student when he has several booking rows on that date. a.%s is
    // the column the picker chose, passed as an identifier rather than as a quoted value.
    searchPattern_ = QStringLiteral("select distinct a.id,a.姓名,a.身份证号码,a.联系电话,a.技能编号 from 学员信息表 a,约考记录表 b "
                                    "where a.id =b.学员 and a.%s='%s' and b.考试日期='%s' order by a.id");
    searchArgs_ = {Ident{s.column}, s.text, searchDate_};
    runSearch();
}

void ExamBookingCorrectionDialog::withdrawCurrentStudent()
{
    Prompter& p = prompter();
    const int row = DBGrid1->currentIndex().row();
    // Without a current row, the same message is shown as when the booking has already gone.
    if (row < 0 || row >= aq->rowCount()) {
        p.info(QStringLiteral("没有学员记录，不能执行该操作"));
        return;
    }
    const QSqlRecord r = aq->record(row);
    if (!p.ask(QStringLiteral("你确认要移除") + r.value(QStringLiteral("姓名")).toString() + QStringLiteral("的约考记录吗"),
               QStringLiteral("询问")))
        return;
    const WithdrawOutcome outcome = withdrawBooking(r.value(QStringLiteral("id")).toLongLong(), searchDate_);
    // The grid is refreshed before the outcome is reported, in every case including failure, so a
    // withdrawn student disappears from it.
    runSearch();
    switch (outcome) {
    case WithdrawOutcome::Withdrawn:
        p.info(QStringLiteral("已经移除"));
        break;
    case WithdrawOutcome::NoBooking:   // withdrawn meanwhile (another workstation)
        p.info(QStringLiteral("没有学员记录，不能执行该操作"));
        break;
    case WithdrawOutcome::Failed:
        break;   // the database's reason has been shown
    }
}

} // namespace rv
