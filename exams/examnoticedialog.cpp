/*
 * Sends exam-day SMS notices for bookings that are not yet marked as told. Each show that the
 * program triggers switches back to real sending, reloads the unsent bookings from today on, and
 * hands the service probe to runWhenShown. examNoticeMode turns the probe into either simulation
 * or real sending, plus a status text. sendNotices packs the loaded rows into an SmsBatch, whose
 * callbacks build each message and mark each booking, and runs it. The list cursor then moves to
 * the row the batch returns, so the next press starts there. The hidden 可用 box carries the chosen
 * mode from the probe to sendNotices.
 */
#include "exams/examnoticedialog.h"

#include "data/database.h"
#include "data/dates.h"
#include "widgets/windowutil.h"

#include <QCheckBox>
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
// The key under which smsRemaining keeps this window's remaining message count; the same key goes
// into each batch.
const QString kWindow = QStringLiteral("Tfrmmsgkaoshi");
const QString kSendText = QStringLiteral("发短信通知");
const QString kSimulateText = QStringLiteral("模拟发送");
} // namespace

QString examNoticeText(const QString& name, const QString& date, const QString& site, const QString& address,
                       const QString& school)
{
    return name + QLatin1Char(' ') + QStringLiteral("请你于") + date + QStringLiteral("到") + site
           + QStringLiteral(" 参加考试。地址：") + address + QLatin1Char(' ') + school;
}

void markExamNotified(qint64 bookingId)
{
    SqlQuery q(db().connection());
    // The booking id is filled into the %d placeholder, so only that one row is marked.
    runSqlFormat(q, QStringLiteral("update 约考记录表 set 短信标示 ='1' where id=%d"), {bookingId}, false, true);
}

ExamNoticeMode examNoticeMode(const SmsProbe& probe, const QString& window)
{
    // Only the Balance state goes on to the balance check. Every other state returns simulation at
    // once with its own status, and the two error states also show the error through showSmsError.
    switch (probe.state) {
    case SmsProbe::NoNetwork:
        return {true, QStringLiteral("未连接到网络，无法发送短信..")};
    case SmsProbe::NoAccount:
        return {true, smstext::kNotOpened};
    case SmsProbe::AccountUnreadable:
    case SmsProbe::CallFailed:
        showSmsError(probe.error);
        return {true, probe.error};
    case SmsProbe::Balance:
        break;
    }
    if (probe.balance <= 0)
        return {true, smstext::kArrears};
    // The count is an int, so the balance is clamped first: a balance of 5000000000 is stored as
    // INT_MAX.
    smsRemaining(window) = static_cast<int>(qMin<qint64>(probe.balance, INT_MAX));
    return {false, smstext::kCanSend};
}

ExamNoticeDialog::ExamNoticeDialog(QWidget* parent) : SmsDialog(parent)
{
    setObjectName(QStringLiteral("frmmsgkaoshi"));
    setWindowTitle(QStringLiteral("短信通知学员参加考试"));

    aq = new QSqlQueryModel(this);
    aq->setObjectName(QStringLiteral("aq"));
    DBGrid1 = makeListGrid(this, aq, "DBGrid1", QStringLiteral("待通知学员"));
    // Remembers the grid row that sending continues from, between presses of the send button.
    cursor_ = new SmsListCursor(DBGrid1);
    btntongzhi = named(new QPushButton(kSendText, this), "btntongzhi");
    btngb = named(new QPushButton(QStringLiteral("关闭"), this), "btngb");
    for (QPushButton* b : {btntongzhi, btngb})
        b->setAutoDefault(false);
    sstate = named(new QLabel(QStringLiteral("状态"), this), "sstate");
    sstate->setStyleSheet(QStringLiteral("color: green"));
    sstate->setWordWrap(true);
    memsm = named(new QPlainTextEdit(this), "memsm");
    memsm->setReadOnly(true);
    memsm->setAccessibleName(QStringLiteral("发送记录"));
    memsm->setStyleSheet(QStringLiteral("QPlainTextEdit { color: white; background: #202020; }"));
    memsm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memsm->hide();
    ckuse = named(new QCheckBox(QStringLiteral("可用"), this), "ckuse");
    ckuse->hide();
    pbsend = named(new QProgressBar(this), "pbsend");
    pbsend->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sstate, 1);
    buttons->addWidget(pbsend);
    buttons->addWidget(btntongzhi);
    buttons->addWidget(btngb);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(memsm, 1);
    layout->addWidget(ckuse);
    layout->addLayout(buttons);
    resize(720, 460);

    connect(btntongzhi, &QPushButton::clicked, this, &ExamNoticeDialog::sendNotices);
    connect(btngb, &QPushButton::clicked, this, &QDialog::close);
}

ExamNoticeDialog::~ExamNoticeDialog()
{
    aq->clear();   // its query goes before the connection may close
}

void ExamNoticeDialog::showEvent(QShowEvent* e)
{
    SmsDialog::showEvent(e);
    if (e->spontaneous())
        return;
    // Real sending and an unfinished opening are set before the probe, so openingDone() stays
    // false until checkServiceOnShow has chosen the real mode.
    setSimulation(false);
    openingDone_ = false;
    loadBookings();
    runWhenShown(this, [this] { checkServiceOnShow(); });
}

void ExamNoticeDialog::setSimulation(bool on)
{
    // A ticked box means real sending; sendNotices adds the simulation prefix only when it is
    // unticked.
    ckuse->setChecked(!on);
    btntongzhi->setText(on ? kSimulateText : kSendText);
}

void ExamNoticeDialog::checkServiceOnShow()
{
    const SmsProbe probe = probeSmsServiceShowing(sstate, this);
    // This text stands only until mode.status replaces it a few lines below, for instance while
    // showSmsError shows an error.
    if (probe.state != SmsProbe::NoNetwork)
        sstate->setText(QStringLiteral("网络连接正常，可发送.."));
    const ExamNoticeMode mode = examNoticeMode(probe, kWindow);
    sstate->setText(mode.status);
    setSimulation(mode.simulation);
    openingDone_ = true;
}

void ExamNoticeDialog::loadBookings()
{
    // Only exams from today on: an old unsent booking would tell the student
    // to come on a day that is gone.
    setGridQuery(aq,
                 QStringLiteral("select 姓名,联系电话,考点名称,考试日期,地址,id from 约考记录表  where 短信标示='0' "
                                "and 考试日期>='%s' order by 考试日期,id"),
                 {todayText()});
    // After a reload, sending starts again at the first row of the new list.
    cursor_->rewind();
}

void ExamNoticeDialog::sendNotices()
{
    SmsBatch b;
    b.window = kWindow;
    // The record indexes below follow the select's column order (0 name, 1 phone, 2 site, 3 date,
    // 4 address, 5 id). Reordering the select breaks them.
    b.rowCount = aq->rowCount();
    b.startRow = cursor_->row();
    b.emptyMessage = QStringLiteral("没有学员目标可发送!");
    b.message = [this](int row, const QString& school) {
        const QSqlRecord r = aq->record(row);
        return SmsMessage{r.value(1).toString(),
                          examNoticeText(r.value(0).toString(), r.value(3).toString(), r.value(2).toString(),
                                         r.value(4).toString(), school)};
    };
    // Each attempted row is set to 短信标示 '1', so loadBookings, which selects only '0', will not
    // list it again.
    b.afterAttempt = [this](int row) { markExamNotified(aq->record(row).value(5).toLongLong()); };
    b.closingMessage = QStringLiteral("已将数据提交到短信系统，短信稍后即可发送。。");
    b.requireAccount = false;
    if (!ckuse->isChecked())
        b.simulationPrefix = QStringLiteral("模拟发送:");
    b.simulationPauseMs = simulationPauseMs;
    const SmsBatchOutcome o = runSmsBatch(b, SmsBatchUi{this, btntongzhi, sstate, memsm, DBGrid1, pbsend});
    // The next press resumes at the row where this batch stopped.
    cursor_->moveTo(o.nextRow);
}

} // namespace rv
