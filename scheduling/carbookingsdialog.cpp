/*
 * Books found students for car practice, lists the current bookings, and deletes or exports them.
 * Search fills the upper grid from the picker's condition. Adding rereads the chosen student,
 * applies bookingRefusal, and asks for confirmation when he already has practice in his stage. It
 * then inserts through bookPractice with the chosen period and threshold day. The lower grid shows
 * 预约学员信息表 joined to 学员信息表 and is reloaded after every write, including refused or failed ones
 * where the table may have changed.
 */
#include "scheduling/carbookingsdialog.h"

#include "data/codes.h"
#include "data/database.h"
#include "data/dates.h"
#include "platform/prompter.h"
#include "platform/spreadsheetexport.h"
#include "scheduling/choicegroup.h"
#include "students/picker.h"
#include "widgets/windowutil.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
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

namespace {
const QString kCaption = QStringLiteral("提示");

// The join leaves out bookings whose student row no longer exists.
const QString kBookingsSelect = QStringLiteral(
    "select b.姓名,b.身份证号码,a.学员,a.记录日期,a.进度状态,a.时段类型,a.时间阀 from 预约学员信息表 a,学员信息表 b "
    "where a.学员=b.id order by a.记录日期,a.学员");

// A failed count returns 0, the same as no booking.
int bookingsOf(qint64 student)
{
    SqlQuery q(db().connection());
    if (runSqlFormat(q, QStringLiteral("select count(*) from 预约学员信息表 where 学员=%d"), {student}, true, true) <= 0)
        return 0;
    return static_cast<int>(q.integer(0));
}
} // namespace

QString bookingRefusal(const BookingCandidate& s)
{
    // The first rule that applies decides the text: branch, then ban, then theory stage, then an
    // existing booking.
    if (s.branch.trimmed() != QStringLiteral("0"))
        return QStringLiteral("分校学员不允许约车");
    if (s.ban.trimmed() != codes::kBanNone)
        return QStringLiteral("学员:") + s.name + QStringLiteral("被禁止约车");
    // This rule applies only when parameter '12' reads 'F' after trimming; any other value lets
    // theory-stage students book.
    if (s.stage.trimmed() == codes::kStageTheory && db().param(QStringLiteral("12")).trimmed() == QStringLiteral("F"))
        return QStringLiteral("理论阶段的学员不允许约车");
    // The table decides, not the list on the screen: another workstation
    // may have booked him since.
    if (bookingsOf(s.id) > 0)
        return alreadyBookedText();
    return {};
}

// A failed query returns false, so no confirmation is asked for.
bool hasPracticeInStage(qint64 student, const QString& stage)
{
    SqlQuery q(db().connection());
    if (runSqlFormat(q, QStringLiteral("select count(id) as ycjl from 排课记录  where 学员=%d and 进度状态='%s'"),
                     {student, stage.trimmed()}, true, true) <= 0)
        return false;
    return q.integer(0) > 0;
}

BookingWrite bookPractice(const NewBooking& b)
{
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q, QStringLiteral("insert into 预约学员信息表(学员,记录日期,进度状态,时段类型,时间阀)"
                                                 "values(%d,'%s','%s','%s','%s')"),
                               {b.student, todayText(), b.stage, b.period, b.threshold}, false, false);
    const QString error = lastRunError();
    // Success needs both no error and exactly one inserted row.
    if (error.isEmpty() && n == 1)
        return BookingWrite::Done;
    // Refused by the one-booking-per-student index: he was booked meanwhile.
    if (bookingsOf(b.student) > 0)
        return BookingWrite::AlreadyBooked;
    // When there is no error but the row count is not 1, the result is Failed and no message is
    // shown.
    if (!error.isEmpty())
        prompter().message(error, QStringLiteral("出错"), Icon::Error);
    return BookingWrite::Failed;
}

CarBookingsDialog::CarBookingsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmyyxyxx"));
    setWindowTitle(QStringLiteral("预约学员"));

    // The picker searches by name, id card or phone, matches exactly, and confirms with the
    // right-arrow key.
    PickerOptions po;
    po.kinds = PickerKinds::NameIdPhone;
    po.match = PickerMatch::Exact;
    po.confirm = PickerConfirm::RightArrow;
    picker = new StudentPicker(this, po);
    connect(picker->btnss, &QPushButton::clicked, this, &CarBookingsDialog::search);

    btnxg = named(new QPushButton(QStringLiteral("添加"), this), "btnxg");
    btnsc = named(new QPushButton(QStringLiteral("删除"), this), "btnsc");
    Button1 = named(new QPushButton(QStringLiteral("导出.."), this), "Button1");
    // None of these buttons becomes the default when focused, so Enter does not trigger an add or
    // a delete.
    for (QPushButton* b : {btnxg, btnsc, Button1})
        b->setAutoDefault(false);

    rgbsjd = named(new QGroupBox(QStringLiteral("练车时段"), this), "rgbsjd");
    // The chosen item's code, kWeekdays or kWeekend, becomes the booking's 时段类型 through
    // chosenCode.
    rgbsjdItems = makeChoiceGroup(rgbsjd,
                                  {{codes::kWeekdays, QStringLiteral("周一至周五")}, {codes::kWeekend, QStringLiteral("周六至周日")}},
                                  2, 0);
    // This date becomes the booking's 时间阀, and every program show resets it to today.
    dtpsjfz = makeDatePicker(this, "dtpsjfz");

    aqxueyuan = new QSqlQueryModel(this);
    dbgrdxy = makeListGrid(this, aqxueyuan, "dbgrdxy", QStringLiteral("查找结果"));
    aqyuyue = new QSqlQueryModel(this);
    DBGrid1 = makeListGrid(this, aqyuyue, "DBGrid1", QStringLiteral("约车学员"));

    auto* top = picker->layout();
    top->addWidget(btnxg);
    top->addWidget(btnsc);
    top->addWidget(Button1);
    auto* options = new QHBoxLayout;
    options->addWidget(rgbsjd);
    options->addWidget(labelFor(QStringLiteral("时间阀点"), dtpsjfz, this));
    options->addWidget(dtpsjfz);
    options->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(options);
    layout->addWidget(dbgrdxy, 1);
    layout->addWidget(new QLabel(QStringLiteral("已约车学员"), this));
    layout->addWidget(DBGrid1, 2);
    resize(760, 560);

    connect(btnxg, &QPushButton::clicked, this, &CarBookingsDialog::bookCurrentStudent);
    connect(btnsc, &QPushButton::clicked, this, &CarBookingsDialog::deleteCurrentBooking);
    connect(Button1, &QPushButton::clicked, this, &CarBookingsDialog::exportBookings);
}

CarBookingsDialog::~CarBookingsDialog()
{
    // The grids' queries go before the connection may close.
    aqxueyuan->clear();
    aqyuyue->clear();
}

void CarBookingsDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // The threshold day is reset before the picker is filled and the bookings reloaded.
    dtpsjfz->setDate(today());
    // The picker uses the same student filter as the cancel dialog: stages '1' to '4', main school
    // only.
    picker->fill(QStringLiteral("进度状态 between '1' and '4' and 分校编号=0"));
    reloadBookings();
}

void CarBookingsDialog::reloadBookings() { showFoundRows(DBGrid1, aqyuyue, kBookingsSelect, {}); }

void CarBookingsDialog::refuse(const QString& text)
{
    prompter().message(text, kCaption, Icon::Information);
    selectSearchText();
}

void CarBookingsDialog::selectSearchText()
{
    // The text selected for the next entry is in whichever edit the picker searches with.
    QLineEdit* edit = picker->searchesByName() ? picker->edtssxm : picker->edtqttj;
    edit->selectAll();
    edit->setFocus();
}

void CarBookingsDialog::search()
{
    const PickerSearch s = picker->search();
    // An empty search is refused with wording that depends on the kind of search, and searched_
    // stays as it was.
    if (s.text.isEmpty()) {
        prompter().message(s.kind == PickerSearch::Name ? QStringLiteral("请先输入学员的姓名再执行查找")
                                                        : QStringLiteral("请先输入检索条件再执行查找"),
                           kCaption, Icon::Information);
        return;
    }
    // Once a search has run, searched_ stays true for the life of the dialog.
    searched_ = true;
    showFoundRows(dbgrdxy, aqxueyuan,
                  QStringLiteral("select id,姓名,身份证号码,学号,联系电话,进度状态,禁考状态 as 被禁学员,分校编号 from 学员信息表 where ")
                      + s.condition + QStringLiteral(" order by id"),
                  s.args);
}

void CarBookingsDialog::bookCurrentStudent()
{
    if (!searched_) {
        prompter().message(QStringLiteral("没有学员记录不能执行该操作"), kCaption, Icon::Information);
        return;
    }
    const int row = dbgrdxy->currentIndex().row();
    // An empty result or no current row does nothing, without a message.
    if (aqxueyuan->rowCount() == 0 || row < 0)
        return;
    // The student as stored now, not as the search found him: a ban or a
    // stage recorded at another workstation since counts.
    std::optional<BookingCandidate> found =
        readBookingCandidate(aqxueyuan->record(row).value(QStringLiteral("id")).toLongLong());
    if (!found) {
        // A read that failed has already been reported by the runner, so only a missing student
        // gets the refusal.
        if (lastRunError().isEmpty())
            refuse(QStringLiteral("没有学员记录不能执行该操作"));
        return;
    }
    BookingCandidate& s = *found;
    // The stage is trimmed once, so the refusal rules, the practice check and the stored booking
    // all use the same value.
    s.stage = s.stage.trimmed();
    if (const QString refusal = bookingRefusal(s); !refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    // Earlier practice in the same stage does not block booking; declining the question only
    // returns focus to the search text.
    if (hasPracticeInStage(s.id, s.stage)
        && !prompter().ask(QStringLiteral("该学员在他的当前阶段已经有过约车记录了，是否允许该学员继续约车?"), kCaption)) {
        selectSearchText();
        return;
    }
    const NewBooking b{s.id, s.stage, chosenCode(rgbsjdItems), dateText(dtpsjfz->date())};
    switch (bookPractice(b)) {
    case BookingWrite::Done:
        reloadBookings();
        prompter().message(QStringLiteral("添加成功"), kCaption, Icon::Information);
        selectSearchText();
        break;
    // Another workstation booked him first, so the grid is reloaded to show that booking before
    // the refusal.
    case BookingWrite::AlreadyBooked:
        reloadBookings();
        refuse(alreadyBookedText());
        break;
    // bookPractice has already shown any database error.
    case BookingWrite::Failed:
        break;
    }
}

void CarBookingsDialog::deleteCurrentBooking()
{
    const int row = DBGrid1->currentIndex().row();
    if (aqyuyue->rowCount() == 0 || row < 0)
        return;
    const QSqlRecord r = aqyuyue->record(row);
    if (!prompter().ask(QStringLiteral("你确认要删除") + r.value(QStringLiteral("姓名")).toString() + QStringLiteral("的约车记录吗？"),
                        QStringLiteral("询问")))
        return;
    SqlQuery q(db().connection());
    // The delete is by student, not by row, so every booking of that student is removed.
    const int n = runSqlFormat(q, QStringLiteral("delete from 预约学员信息表 where 学员=%d"),
                               {r.value(QStringLiteral("学员")).toLongLong()}, false, true);
    // The grid is reloaded even when the delete failed, so it shows what the table holds.
    reloadBookings();
    if (n > 0)
        prompter().message(QStringLiteral("已删除"), kCaption, Icon::Information);
}

void CarBookingsDialog::exportBookings()
{
    if (aqyuyue->rowCount() == 0)
        return;
    SqlQuery q(db().connection());
    // The export joins 进度状态表 to get the stage name, so a booking whose stage has no row there is
    // missing from the file even though the grid shows it.
    const int n = runSqlFormat(q,
                               QStringLiteral("select a.姓名,a.身份证号码,a.联系电话,b.statename,c.记录日期  from 学员信息表 a,"
                                              "进度状态表 b,预约学员信息表 c where a.id=c.学员 and c.进度状态 = b.bh "
                                              "order by c.记录日期,c.学员"),
                               {}, true, true);
    // A failed query exports nothing; zero rows still pass on to exportList.
    if (n < 0)
        return;
    QList<QStringList> rows;
    for (int i = 0; i < n && q.seek(i); ++i)
        rows << QStringList{q.str(0), q.str(1), q.str(2), q.str(3), q.str(4)};
    // The query is closed before the export dialog opens.
    q.close();
    ListExportOptions options;
    options.warnFirst = true;
    exportList({QStringLiteral("姓名"), QStringLiteral("身份证号码"), QStringLiteral("联系电话"), QStringLiteral("进度"),
                QStringLiteral("记录日期")},
               rows, options);
}

} // namespace rv
