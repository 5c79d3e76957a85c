/*
 * Finds students, puts one on the exam waiting list 约考学员信息表 when checkExamBooking allows it, and
 * lists, removes and exports waiting entries. The path of an addition runs from search through the
 * current found row to readBookingCandidate, checkExamBooking, addToWaitingList and
 * loadWaitingList. searched_ and listOpen_ record whether the last query of each grid ran; they
 * gate adding and removing. The free functions use their own queries on the connection and can be
 * called without the dialog.
 */
#include "exams/examwaitinglistdialog.h"

#include "data/codes.h"
#include "data/database.h"
#include "data/dates.h"
#include "exams/examwidgets.h"
#include "platform/prompter.h"
#include "platform/spreadsheetexport.h"
#include "students/picker.h"
#include "widgets/windowutil.h"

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

// Null cells become empty strings in the export.
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

} // namespace

bool isWaiting(qint64 id)
{
    // A query of its own leaves db().mainQuery and its results untouched.
    SqlQuery q(db().connection());
    return runSqlFormat(q, QStringLiteral("select 学员 from 约考学员信息表 where 学员=%d"), {id}, true, true) > 0;
}

BookingCheck checkExamBooking(const BookingCandidate& c)
{
    // Any ban code other than codes::kBanNone, after trimming, refuses the student.
    if (c.ban.trimmed() != codes::kBanNone)
        return BookingCheck::Banned;
    // Study hours are only checked when parameter "14" equals codes::kFlagOn; the flag is picked
    // by stage, and other stages get an empty flag.
    if (db().param(QStringLiteral("14")).trimmed() == codes::kFlagOn) {
        const QString flag = c.stage == codes::kStageStakes   ? c.stakesFlag
                             : c.stage == codes::kStageCourse ? c.courseFlag
                             : c.stage == codes::kStageRoad   ? c.roadFlag
                                                              : QString();
        // Example: stage codes::kStageCourse with courseFlag equal to codes::kFlagOff gives
        // StudyHours; any other flag value goes on to the next rule.
        if (flag.trimmed() == codes::kFlagOff)   // an empty flag passes
            return BookingCheck::StudyHours;
    }
    // Students with branch "0" need a pre-exam row for their stage, except in the theory stage.
    if (c.branch.trimmed() == QStringLiteral("0") && c.stage != codes::kStageTheory) {
        SqlQuery q(db().connection());
        const int n = runSqlFormat(q, QStringLiteral("select 预考成绩 from  预考成绩表 where 学员=%d and 进度状态='%s'"),
                                   {c.id, c.stage}, true, true);
        // Both no matching row and a failed query give NoPreExam; otherwise the first row's score
        // is compared with codes::kFailed.
        if (n <= 0)
            return BookingCheck::NoPreExam;
        if (q.str(0).trimmed() == codes::kFailed)
            return BookingCheck::FailedPreExam;
    }
    // The list is checked last, so a banned student who is already waiting reports Banned.
    if (isWaiting(c.id))
        return BookingCheck::AlreadyWaiting;
    return BookingCheck::Allowed;
}

QString bookingCheckText(BookingCheck check, const QString& name)
{
    switch (check) {
    case BookingCheck::Banned: return QStringLiteral("学员:") + name + QStringLiteral("被禁止约考");
    case BookingCheck::StudyHours: return QStringLiteral("该学员没有达到学时数要求不能约考");
    case BookingCheck::NoPreExam: return QStringLiteral("该学员还没有参加预考不能约考");
    case BookingCheck::FailedPreExam: return QStringLiteral("该学员没有通过预考不能约考");
    case BookingCheck::AlreadyWaiting: return QStringLiteral("该学员已经约考了");
    case BookingCheck::Allowed: break;
    }
    return {};
}

WaitingAdd addToWaitingList(qint64 id)
{
    SqlQuery q(db().connection());
    // The count is not used; success is judged by lastRunError.
    runSqlFormat(q, QStringLiteral("insert into 约考学员信息表(学员,记录日期)values(%d,'%s')"), {id, todayText()}, false, false);
    const QString error = lastRunError();
    if (error.isEmpty())
        return WaitingAdd::Added;
    // The list holds a student once: a refusal while he is on it is the
    // unique index speaking.
    if (isWaiting(id))
        return WaitingAdd::AlreadyWaiting;
    // Any other refusal is shown here as an error, so Failed means the user has already been told.
    prompter().message(error, QStringLiteral("出错"), Icon::Error);
    return WaitingAdd::Failed;
}

ExamWaitingListDialog::ExamWaitingListDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmtjykxy"));
    setWindowTitle(QStringLiteral("添加约考学员"));

    PickerOptions po;
    po.kinds = PickerKinds::NameIdPhone;
    po.confirm = PickerConfirm::RightArrow;
    picker = new StudentPicker(this, po);
    // The picker's own search button runs this dialog's search.
    connect(picker->btnss, &QPushButton::clicked, this, &ExamWaitingListDialog::search);

    btnxg = named(new QPushButton(QStringLiteral("添加"), this), "btnxg");
    btnsc = named(new QPushButton(QStringLiteral("删除"), this), "btnsc");
    btndc = named(new QPushButton(QStringLiteral("导出约考学员"), this), "btndc");
    for (QPushButton* b : {btnxg, btnsc, btndc})
        b->setAutoDefault(false);
    connect(btnxg, &QPushButton::clicked, this, &ExamWaitingListDialog::addCurrentStudent);
    connect(btnsc, &QPushButton::clicked, this, &ExamWaitingListDialog::removeCurrentEntry);
    connect(btndc, &QPushButton::clicked, this, &ExamWaitingListDialog::exportWaitingList);

    aqxy = new QSqlQueryModel(this);
    aqxy->setObjectName(QStringLiteral("aqxy"));
    // Found students go in the upper grid and the waiting list in the lower one, stretched 1 to 2.
    dbgrdxy = makeListGrid(this, aqxy, "dbgrdxy", QStringLiteral("查找结果"));
    aqyyxy = new QSqlQueryModel(this);
    aqyyxy->setObjectName(QStringLiteral("aqyyxy"));
    DBGrid1 = makeListGrid(this, aqyyxy, "DBGrid1", QStringLiteral("约考学员"));

    // The picker's row is reused as the top row, with 添加 appended to it.
    auto* top = picker->layout();
    top->addWidget(btnxg);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(new QLabel(QStringLiteral("约考学员"), this));
    listButtons->addStretch(1);
    listButtons->addWidget(btnsc);
    listButtons->addWidget(btndc);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dbgrdxy, 1);
    layout->addLayout(listButtons);
    layout->addWidget(DBGrid1, 2);
    resize(760, 520);
}

void ExamWaitingListDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous()) {
        // Only program-driven shows refill the picker and reload the list; the picker is filled
        // with the condition 进度状态 between '1' and '4'.
        picker->fill(QStringLiteral("进度状态 between '1' and '4'"));
        loadWaitingList();
    }
}

void ExamWaitingListDialog::loadWaitingList()
{
    // listOpen_ is true whenever the query ran, even with no rows; the row check in
    // removeCurrentEntry covers an empty list.
    listOpen_ = showFoundRows(DBGrid1, aqyyxy,
                              QStringLiteral("select b.姓名,b.身份证号码,a.学员,a.记录日期 from 约考学员信息表 a,学员信息表 b "
                                             "where a.学员 =b.id order by a.记录日期,a.学员"),
                              {})
                >= 0;
}

void ExamWaitingListDialog::search()
{
    const PickerSearch s = picker->search();
    if (searchTextMissing(s))
        return;
    // The picker's condition and its args fill the where clause, further limited by 进度状态<'5'; the
    // id column is what addCurrentStudent reads.
    searched_ = showFoundRows(dbgrdxy, aqxy,
                              QStringLiteral("select id,姓名,学号,联系电话,进度状态,禁考状态 as 被禁学员,倒桩消耗学时,场内消耗学时,"
                                             "场外消耗学时,分校编号 from 学员信息表 where ")
                                  + s.condition + QStringLiteral(" and 进度状态<'5' order by id"),
                              s.args)
                >= 0;
}

void ExamWaitingListDialog::refuse(const QString& text)
{
    prompter().info(text);
    // The edit that gets the focus is the one the picker searches with: the name edit, or the
    // other-condition edit.
    selectAndFocus(picker->searchesByName() ? picker->edtssxm : picker->edtqttj);
}

void ExamWaitingListDialog::addCurrentStudent()
{
    if (!searched_) {
        prompter().info(QStringLiteral("没有学员，不能执行该操作"));
        return;
    }
    const int row = dbgrdxy->currentIndex().row();
    // A row outside the model, or a student readBookingCandidate cannot read, gives no candidate
    // and is refused.
    const std::optional<BookingCandidate> c = row >= 0 && row < aqxy->rowCount()
                                                  ? readBookingCandidate(aqxy->record(row).value(QStringLiteral("id")).toLongLong())
                                                  : std::nullopt;
    if (!c) {
        refuse(QStringLiteral("不存在学员记录，不能执行该操作"));
        return;
    }
    if (const BookingCheck check = checkExamBooking(*c); check != BookingCheck::Allowed) {
        refuse(bookingCheckText(check, c->name));
        return;
    }
    // Both Added and AlreadyWaiting reload the list; AlreadyWaiting means another insert got there
    // between the check and this insert.
    switch (addToWaitingList(c->id)) {
    case WaitingAdd::Added:
        loadWaitingList();
        // refuse is used for success too, so the search text is selected for the next student.
        refuse(QStringLiteral("添加成功"));
        break;
    case WaitingAdd::AlreadyWaiting:
        loadWaitingList();
        refuse(bookingCheckText(BookingCheck::AlreadyWaiting, c->name));
        break;
    case WaitingAdd::Failed:
        break;   // the runner's message has been shown
    }
}

void ExamWaitingListDialog::removeCurrentEntry()
{
    if (!listOpen_) {
        prompter().info(QStringLiteral("没有学员，不能执行该操作"));
        return;
    }
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= aqyyxy->rowCount()) {
        prompter().info(QStringLiteral("不存在学员记录，不能执行该操作"));
        return;
    }
    const QSqlRecord r = aqyyxy->record(row);
    if (!prompter().ask(QStringLiteral("你确认要删除") + r.value(QStringLiteral("姓名")).toString()
                            + QStringLiteral("的约考记录吗？"),
                        QStringLiteral("询问")))
        return;
    // Every row of this student is deleted, keyed by 学员 rather than by the grid row.
    const int removed = runSqlFormat(*db().mainQuery, QStringLiteral("delete from 约考学员信息表 where 学员=%d"),
                                     {r.value(QStringLiteral("学员")).toLongLong()}, false, true);
    // The error is read before loadWaitingList runs another query.
    const bool ok = lastRunError().isEmpty();
    loadWaitingList();
    if (ok && removed > 0)
        prompter().info(QStringLiteral("已删除"));
}

void ExamWaitingListDialog::exportWaitingList()
{
    // An empty grid means nothing to export; otherwise the list is queried again to add the stage
    // name from 进度状态表. The inner join leaves out students whose 进度状态 has no row there.
    if (aqyyxy->rowCount() == 0)
        return;
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q,
                               QStringLiteral("select a.姓名,a.身份证号码,a.联系电话,b.statename,c.记录日期  from 学员信息表 a,"
                                              "进度状态表 b,约考学员信息表 c where a.id=c.学员 and a.进度状态 = b.bh "
                                              "order by c.记录日期,c.学员"),
                               {}, true, true);
    if (n < 0)
        return;
    QList<QStringList> rows;
    // seek stops the loop early if fewer rows can be reached than the count.
    for (int r = 0; r < n && q.seek(r); ++r) {
        QStringList row;
        // Five values per row, in the order of the five headings.
        for (int c = 0; c < 5; ++c)
            row << text(q.value(c));
        rows << row;
    }
    // The query is closed before exportList opens its dialog.
    q.close();
    ListExportOptions options;
    options.warnFirst = true;
    options.dialogCaption = QStringLiteral("导出约考学员");
    exportList({QStringLiteral("姓名"), QStringLiteral("身份证号码"), QStringLiteral("联系电话"), QStringLiteral("进度"),
                QStringLiteral("记录日期")},
               rows, options);
}

} // namespace rv
