/*
 * Sends each student of one practice day an SMS naming the day, ground, coach, car and coach's
 * phone, and flags each lesson as notified. On each program-driven show the window resets to today
 * and to real sending, reloads a day searched before, and then probes the SMS service, which may
 * switch it to simulation. A search loads the picked day's lessons whose flag is still '0'.
 * Sending runs a batch from the list cursor and flags lessons as rows are attempted; it then
 * either reloads the day or leaves the cursor where the batch stopped.
 */
#include "scheduling/practicenoticedialog.h"

#include "data/database.h"
#include "data/dates.h"
#include "scheduling/querycontrols.h"
#include "widgets/windowutil.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace rv {

namespace {
const QString kWindow = QStringLiteral("Tfrmycxymsg");
const QString kSendText = QStringLiteral("发短信通知");
const QString kSimulateText = QStringLiteral("模拟发送");
} // namespace

// The parts follow in a fixed order: student, a space, the day as dateText gives it, the ground,
// the coach, the car number, the coach's phone and, last, the school name.
QString practiceNoticeText(const PracticeNotice& n, const QString& school)
{
    return n.student + QLatin1Char(' ') + QStringLiteral("请你于") + dateText(n.day) + QStringLiteral("到") + n.ground
           + QStringLiteral("找") + n.coach + QStringLiteral("车号:") + n.car + QStringLiteral("如不能按时练车，请于开课前拨")
           + n.coachPhone + QStringLiteral("和教练联系，否则不予约车，谢谢配合！ ") + school;
}

PracticeOpening practiceOpening(const SmsProbe& probe)
{
    // Every probe state but Balance opens in simulation; an unreadable account or a failed call
    // shows the probe's own error text.
    switch (probe.state) {
    case SmsProbe::NoNetwork:
        return {true, QStringLiteral("未连接到网络，无法发送短信..")};
    case SmsProbe::NoAccount:
        return {true, smstext::kNotOpened};
    case SmsProbe::AccountUnreadable:
    case SmsProbe::CallFailed:
        // The service cannot be used: the window simulates and says why.
        return {true, probe.error};
    case SmsProbe::Balance:
        break;
    }
    // Only a positive balance allows real sending: a balance of 5 gives {false, kCanSend}, while 0
    // or less gives simulation with the arrears text.
    if (probe.balance > 0)
        return {false, smstext::kCanSend};
    return {true, smstext::kArrears};
}

void markPracticeNotified(qint64 lessonId)
{
    SqlQuery q(db().connection());
    // Flag '1' keeps the lesson out of loadDay, which selects only flag '0'.
    runSqlFormat(q, QStringLiteral("update 排课记录 set 约车短信标示 = '1' where id=%d"), {lessonId}, false, true);
}

PracticeNoticeDialog::PracticeNoticeDialog(QWidget* parent) : SmsDialog(parent)
{
    setObjectName(QStringLiteral("frmycxymsg"));
    setWindowTitle(QStringLiteral("短信通知学员练车"));

    DateTimePicker1 = datePicker(this, "DateTimePicker1");
    DateTimePicker1->setDate(today());
    Button1 = named(new QPushButton(QStringLiteral("查找"), this), "Button1");
    aqxueyuan = new QSqlQueryModel(this);
    DBGrid1 = makeListGrid(this, aqxueyuan, "DBGrid1", QStringLiteral("待通知的练车学员"));
    cursor_ = new SmsListCursor(DBGrid1);
    btnmsg = named(new QPushButton(kSendText, this), "btnmsg");
    Button3 = named(new QPushButton(QStringLiteral("关闭"), this), "Button3");
    const SmsListParts parts = makeSmsListParts(this);
    sstate = parts.sstate;
    memsm = parts.memsm;
    pbsend = parts.pbsend;
    ckuse = named(new QCheckBox(QStringLiteral("可用"), this), "ckuse");
    // The hidden box holds the mode: ticked means real sending, and simulation() is its negation.
    ckuse->setChecked(true);
    ckuse->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(labelFor(QStringLiteral("约车日期"), DateTimePicker1, this));
    top->addWidget(DateTimePicker1);
    top->addWidget(Button1);
    top->addStretch();
    top->addWidget(ckuse);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(memsm, 1);
    layout->addLayout(smsButtonRow(parts, {btnmsg, Button3}));
    resize(760, 480);

    connect(Button1, &QPushButton::clicked, this, &PracticeNoticeDialog::search);
    connect(btnmsg, &QPushButton::clicked, this, &PracticeNoticeDialog::sendNotices);
    connect(Button3, &QPushButton::clicked, this, &QDialog::close);
}

PracticeNoticeDialog::~PracticeNoticeDialog()
{
    aqxueyuan->clear();   // its query goes before the connection may close
}

bool PracticeNoticeDialog::simulation() const { return !ckuse->isChecked(); }

void PracticeNoticeDialog::setSimulation(bool on)
{
    ckuse->setChecked(!on);
    // The box and the button text change together, so the button names what a click will do.
    btnmsg->setText(on ? kSimulateText : kSendText);
}

void PracticeNoticeDialog::showEvent(QShowEvent* e)
{
    SmsDialog::showEvent(e);
    if (e->spontaneous())
        return;
    DateTimePicker1->setDate(today());
    // Real sending is assumed until the probe decides otherwise.
    setSimulation(false);
    // The window is kept between openings: a list searched earlier is read
    // again, so that lessons notified meanwhile (here or at another
    // workstation) drop out.
    if (searchedDay_.isValid())
        loadDay(searchedDay_);
    // openingDone_ stays false until checkServiceOnShow has set the mode and the status.
    openingDone_ = false;
    runWhenShown(this, [this] { checkServiceOnShow(); });
}

void PracticeNoticeDialog::checkServiceOnShow()
{
    const SmsProbe probe = probeSmsServiceShowing(sstate, this);
    if (probe.state != SmsProbe::NoNetwork)
        sstate->setText(QStringLiteral("网络连接正常，可发送.."));
    if (probe.state == SmsProbe::Balance)
        smsRemaining(kWindow) = int(qBound(qint64(0), probe.balance, qint64(INT_MAX)));
    const PracticeOpening o = practiceOpening(probe);
    setSimulation(o.simulation);
    // The opening's status replaces the text set just above.
    sstate->setText(o.status);
    openingDone_ = true;
}

void PracticeNoticeDialog::loadDay(const QDate& day)
{
    // The select's column order is what sendNotices reads: 0 student name, 1 student phone, 2
    // lesson id, 3 coach, 4 car, 5 coach phone, 6 ground. Coaches are joined by name, not by id.
    setGridQuery(aqxueyuan,
                 QStringLiteral("select a.姓名,a.联系电话,b.id,b.教练,b.教练车,c.联系电话 as 教练手机,c.训练场地 "
                                "from 学员信息表 a,排课记录 b,教练信息表 c where a.id=b.学员 and b.教练=c.姓名  and  "
                                "b.预约日期='%s' and  b.约车短信标示='0' order by b.id"),
                 {dateText(day)});
    memsm->hide();
    DBGrid1->show();
    // Each load rewinds the cursor, so a following send starts at the top of the new list.
    cursor_->rewind();
}

void PracticeNoticeDialog::search()
{
    // The notices name the day searched, whatever the picker shows later.
    searchedDay_ = DateTimePicker1->date();
    loadDay(searchedDay_);
}

void PracticeNoticeDialog::sendNotices()
{
    // The day comes from the last search, not from the picker, so it matches the rows in the list.
    const QDate day = searchedDay_;
    SmsBatch b;
    b.window = kWindow;
    b.rowCount = aqxueyuan->rowCount();
    b.startRow = cursor_->row();
    b.emptyMessage = QStringLiteral("没有学员信息不能执行该操作");
    b.message = [this, day](int row, const QString& school) {
        const QSqlRecord r = aqxueyuan->record(row);
        const PracticeNotice n{r.value(0).toString(), day, r.value(6).toString(), r.value(3).toString(),
                               r.value(4).toString(), r.value(5).toString()};
        // The SMS goes to the student's phone, which is column 1.
        return SmsMessage{r.value(1).toString(), practiceNoticeText(n, school)};
    };
    // After each row is attempted, its lesson is flagged by the id in column 2.
    b.afterAttempt = [this](int row) { markPracticeNotified(aqxueyuan->record(row).value(2).toLongLong()); };
    b.closingMessage = QStringLiteral("发送完毕");
    b.requireAccount = false;
    if (simulation()) {
        b.simulationPrefix = QStringLiteral("模拟：");
        // In simulation the batch gets a prefix and the pause set in simulationPauseMs.
        b.simulationPauseMs = simulationPauseMs;
    }
    const SmsBatchOutcome o = runSmsBatch(b, SmsBatchUi{this, btnmsg, sstate, memsm, DBGrid1, pbsend});
    switch (o.end) {
    case SmsBatchOutcome::Finished:
    case SmsBatchOutcome::Exhausted:
    case SmsBatchOutcome::CallFailed:
        // Notified lessons drop out of the list.
        memsm->clear();
        loadDay(day);
        break;
    default:
        // Otherwise the list stays as it is and the cursor moves to the row the batch would take
        // next, where a following send begins.
        cursor_->moveTo(o.nextRow);
        break;
    }
}

} // namespace rv
