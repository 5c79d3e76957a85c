// 短信通知学员参加考试 against the fake SMS service: the opening with its
// simulation mode, the text, the future-only list and the batch.
#include "data/clock.h"
#include "exams/examnoticedialog.h"
#include "messaging/smsaccount.h"
#include "platform/osservices.h"
#include "tests/exams/bookingfixture.h"
#include "tests/messaging/fakesms.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using namespace bookingtest;
using rvtest::FakeSmsService;

namespace {

// Drives the exam-notice dialog against a fake SMS service and checks its opening, which picks
// real or simulated sending from the service's balance, the account file and the endpoint setting;
// the message text; which bookings are offered; how a run marks them; and how the
// remaining-message count stops a run. SetUp starts the service after the booking fixture and
// TearDown stops it first, so each test gets a fresh service. A test pins the date with
// FixedClock, adds bookings through booked(), opens the dialog with open(), confirms through the
// prompter and clicks the send button. Results are read from the service's recorded requests, the
// 短信标示 flag through told(), and the dialog's log and grid.
const QString kWindow = QStringLiteral("Tfrmmsgkaoshi");
// The closing message expected after every run, in real and simulated mode alike, and also after a
// run the remaining count stopped early.
const QString kClosing = QStringLiteral("已将数据提交到短信系统，短信稍后即可发送。。");

class ExamNoticeTest : public BookingTest {
protected:
    std::unique_ptr<FakeSmsService> service;

    void SetUp() override
    {
        BookingTest::SetUp();
        service = rvtest::startSmsService(QStringLiteral("SDK-9"), QStringLiteral("pw"));
    }
    void TearDown() override
    {
        rvtest::stopSmsService(service);
        BookingTest::TearDown();
    }
    void open(rv::ExamNoticeDialog& w)
    {
        // Set before show(), so it is already in place when the opening starts.
        w.simulationPauseMs = 5;
        w.show();
        QElapsedTimer t;
        t.start();
        // Polls for up to 10 s in 5 ms waits that let the event loop run. The ASSERT below returns
        // only from this helper, so the calling test goes on after a failure.
        while (!w.openingDone() && t.elapsed() < 10000)
            QTest::qWait(5);
        ASSERT_TRUE(w.openingDone());
    }
    // A booking of `name` (his phone) for `date`; `told` its flag.
    qint64 booked(const QString& name, const QString& phone, const QString& date, const QString& told = "0")
    {
        const qint64 id = addStudentWith({name, phone});
        addSitting(id, date, QStringLiteral("2"), QStringLiteral("一号考场"), QStringLiteral("东门路1号"));
        // The %s and %d placeholders are filled from the list in order. The default flag "0"
        // leaves the booking unnotified, and "1" marks it as already told.
        exec(QStringLiteral("update 约考记录表 set 短信标示='%s' where 学员=%d"), {told, id});
        // Looks the booking up by student, so it relies on this student having exactly one row in
        // 约考记录表.
        return scalar(QStringLiteral("select id from 约考记录表 where 学员=%d"), {id}).toLongLong();
    }
    // Lists names flagged '1' in id order, so a student with two bookings shows up twice.
    QStringList told() { return rows(QStringLiteral("select 姓名 from 约考记录表 where 短信标示='1' order by id")); }
    static QStringList listed(const QSqlQueryModel* m)
    {
        QStringList out;
        // Columns 0 and 3 are joined with '|', giving rows such as "今天|2012-05-20" in the test
        // below.
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->record(r).value(0).toString() + QLatin1Char('|') + m->record(r).value(3).toString();
        return out;
    }
};

TEST_P(ExamNoticeTest, ThePartsExampleText)
{
    rv::FixedClock clock(QDate(2012, 5, 18));
    // The value stored under "10" is the school name that ends the message text in the expected
    // string below.
    ASSERT_TRUE(db().setParam(QStringLiteral("10"), QStringLiteral("某驾校")));
    booked(QStringLiteral("张三"), QStringLiteral("13912345678"), QStringLiteral("2012-05-20"));
    rv::ExamNoticeDialog w;
    EXPECT_EQ(w.objectName(), QStringLiteral("frmmsgkaoshi"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("短信通知学员参加考试"));
    open(w);
    EXPECT_EQ(w.sstate->text(), QStringLiteral("可发送短信。"));
    EXPECT_EQ(w.btntongzhi->text(), QStringLiteral("发短信通知"));
    EXPECT_TRUE(w.ckuse->isChecked());
    EXPECT_TRUE(w.ckuse->isHidden());
    // The count starts at 100 here, and the single successful send lowers it to 99.
    EXPECT_EQ(rv::smsRemaining(kWindow), 100);
    prompter().yes();
    w.btntongzhi->click();

    // The text is built from name, date, site, address and the school name, in that order and with
    // those separators.
    const QString text = QStringLiteral("张三 请你于2012-05-20到一号考场 参加考试。地址：东门路1号 某驾校");
    EXPECT_EQ(service->contents(), QStringList{text});
    EXPECT_EQ(service->mobiles(), QStringList{"13912345678"});
    EXPECT_EQ(service->requests.back().params.value("Sn"), QStringLiteral("SDK-9"));
    EXPECT_EQ(prompter().said.front().text, QStringLiteral("你确认要发送短信通知吗？"));
    EXPECT_EQ(prompter().said.front().caption, QStringLiteral("询问"));
    EXPECT_EQ(prompter().messageTexts(), QStringList{kClosing});
    EXPECT_EQ(told(), QStringList{"张三"});
    EXPECT_TRUE(w.memsm->isVisible());
    EXPECT_TRUE(w.DBGrid1->isHidden());
    // The log holds a header line, then one "发送成功:" line for each text sent.
    EXPECT_EQ(w.memsm->toPlainText(), QStringLiteral("准备发送......\n发送成功:") + text);
    EXPECT_EQ(rv::smsRemaining(kWindow), 99);
    // The grid keeps its row after the send even though the booking is now flagged.
    EXPECT_EQ(w.aq->rowCount(), 1) << "the grid is not read again";
}

TEST_P(ExamNoticeTest, OnlyExamsFromTodayOnAreOffered)
{
    rv::FixedClock clock(QDate(2012, 5, 20));
    booked(QStringLiteral("昨天"), "13800000001", "2012-05-19");
    booked(QStringLiteral("今天"), "13800000002", "2012-05-20");
    booked(QStringLiteral("明年"), "13800000003", "2013-01-02");
    booked(QStringLiteral("已通知"), "13800000004", "2012-05-21", "1");
    const qint64 twice = addStudentWith({QStringLiteral("两场"), "13800000005"});
    addSitting(twice, "2012-05-22", "2", "一号考场");
    addSitting(twice, "2012-05-29", "3", "二号考场");
    rv::ExamNoticeDialog w;
    open(w);
    // Rows come in date order, not insertion order, so 两场's two sittings fall between 今天 and 明年.
    // 昨天 is before the fixed date, and 已通知 already carries '1'.
    EXPECT_EQ(listed(w.aq), (QStringList{"今天|2012-05-20", "两场|2012-05-22", "两场|2012-05-29", "明年|2013-01-02"}));
    prompter().yes();
    w.btntongzhi->click();
    EXPECT_EQ(service->count("mt"), 4) << "a student booked for two sittings gets two messages";
    // told() orders by booking id: 已通知 keeps its earlier '1', and the four sent bookings are now
    // flagged too.
    EXPECT_EQ(told(), (QStringList{"今天", "明年", "已通知", "两场", "两场"})) << "昨天 is never told";

    // A second opening lists only what was not attempted.
    rv::ExamNoticeDialog again;
    // Every booking is now flagged or in the past, so the list is empty, and a click only shows
    // the hint under the "提示" caption.
    open(again);
    EXPECT_EQ(again.aq->rowCount(), 0);
    prompter().clear();
    again.btntongzhi->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{"没有学员目标可发送!"});
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
}

TEST_P(ExamNoticeTest, OpeningModes)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* status;
        bool simulation;
        // The count is reset to 7 before each case. Only a positive balance replaces it (12 here);
        // every other case leaves 7.
        int remaining;   // the count afterwards (it starts at 7)
        bool errorShown = false;
    };
    const Case cases[] = {
        {"balance above 0", [&] { service->balanceValue = 12; }, "可发送短信。", false, 12},
        {"balance 0", [&] { service->balanceValue = 0; }, "已欠费，请充值。具体充值方式请查看通告", true, 7},
        {"an error code", [&] { service->balanceValue = -4; }, "已欠费，请充值。具体充值方式请查看通告", true, 7},
        {"a fault of the call",
         [&] {
             service->handler = [](const rvtest::SoapRequest&) {
                 return rvtest::FakeReply{500, FakeSmsService::faultBody(QStringLiteral("服务暂停"))};
             };
         },
         nullptr, true, 7, true},
        {"no account file", [&] { QFile::remove(rv::accountFilePath()); }, "短信服务还没有开通，请联系松石坊工作室开通服务。", true, 7},
        {"no network", [&] { rv::setSetting(QStringLiteral("sms/endpoint"), QString()); }, "未连接到网络，无法发送短信..", true, 7},
    };
    // In this order: each case keeps what the earlier ones changed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // smsRemaining returns something assignable, so the count can be seeded per window.
        rv::smsRemaining(kWindow) = 7;
        c.arrange();
        rv::ExamNoticeDialog w;
        // Before the opening has run, the status label shows its initial text.
        EXPECT_EQ(w.sstate->text(), QStringLiteral("状态"));
        prompter().clear();
        open(w);
        if (c.status)
            EXPECT_EQ(w.sstate->text(), QString::fromUtf8(c.status));
        if (c.errorShown) {
            ASSERT_EQ(prompter().messageTexts().size(), 1);
            EXPECT_EQ(prompter().said.back().icon, rv::Icon::Error);
            // A call fault shows one error message, and the same text becomes the status.
            EXPECT_EQ(w.sstate->text(), prompter().lastMessage()) << "the error is the status";
        } else {
            EXPECT_TRUE(prompter().said.empty());
        }
        EXPECT_EQ(w.btntongzhi->text(), c.simulation ? QStringLiteral("模拟发送") : QStringLiteral("发短信通知"));
        // ckuse is checked exactly when sending is real.
        EXPECT_EQ(w.ckuse->isChecked(), !c.simulation);
        EXPECT_TRUE(w.btntongzhi->isEnabled()) << "the send button is never disabled";
        EXPECT_EQ(rv::smsRemaining(kWindow), c.remaining);
    }
}

TEST_P(ExamNoticeTest, SimulationListsWithoutSendingOrMarking)
{
    rv::FixedClock clock(QDate(2012, 5, 18));
    booked(QStringLiteral("甲"), "13800000001", "2012-05-20");
    booked(QStringLiteral("乙"), "13800000002", "2012-05-21");
    rv::smsRemaining(kWindow) = 5;
    // Without the account file the dialog opens in simulation, as the assert checks.
    QFile::remove(rv::accountFilePath());
    rv::ExamNoticeDialog w;
    open(w);
    ASSERT_EQ(w.btntongzhi->text(), QStringLiteral("模拟发送"));
    prompter().yes();
    w.btntongzhi->click();
    EXPECT_EQ(service->count("mt"), 0);
    EXPECT_TRUE(told().isEmpty());
    // With no school-name parameter set here, the text ends with whatever name the fixture stored.
    EXPECT_EQ(w.memsm->toPlainText(),
              QStringLiteral("准备发送......\n模拟发送:甲 请你于2012-05-20到一号考场 参加考试。地址：东门路1号 禾木桥驾校"
                             "\n模拟发送:乙 请你于2012-05-21到一号考场 参加考试。地址：东门路1号 禾木桥驾校"));
    EXPECT_EQ(prompter().messageTexts(), QStringList{kClosing});
    // Simulated sends do not lower the count.
    EXPECT_EQ(rv::smsRemaining(kWindow), 5);
}

TEST_P(ExamNoticeTest, TheRemainingCountStopsTheRunInBothModes)
{
    rv::FixedClock clock(QDate(2012, 5, 18));
    for (int i = 1; i <= 5; ++i)
        booked(QStringLiteral("学员%1").arg(i), QStringLiteral("1380000000%1").arg(i), "2012-05-20");

    // Two messages left, five bookings, every send succeeds.
    service->balanceValue = 2;
    {
        rv::ExamNoticeDialog w;
        open(w);
        prompter().yes();
        w.btntongzhi->click();
        EXPECT_EQ(service->mobiles(), (QStringList{"13800000001", "13800000002"}));
        EXPECT_EQ(prompter().messageTexts(), (QStringList{"短信费用已耗尽，请充值后再发", kClosing}));
        EXPECT_EQ(told(), (QStringList{"学员1", "学员2"}));
    }
    // Balance 0 at the first opening of the process: a simulated run stops at once too.
    rv::resetSmsRemaining();
    service->balanceValue = 0;
    prompter().clear();
    rv::ExamNoticeDialog w;
    open(w);
    ASSERT_EQ(w.btntongzhi->text(), QStringLiteral("模拟发送"));
    prompter().yes();
    w.btntongzhi->click();
    EXPECT_EQ(prompter().messageTexts(), (QStringList{"短信费用已耗尽，请充值后再发", kClosing}));
    // The log holds only its header: the run stops before the first simulated line.
    EXPECT_EQ(w.memsm->toPlainText(), QStringLiteral("准备发送......"));
    // The earlier flags stay: a simulated run marks nothing.
    EXPECT_EQ(told(), (QStringList{"学员1", "学员2"}));
}

TEST_P(ExamNoticeTest, AFailedSendIsLoggedAndStillMarked)
{
    rv::FixedClock clock(QDate(2012, 5, 18));
    booked(QStringLiteral("甲"), "13800000001", "2012-05-20");
    booked(QStringLiteral("乙"), "13800000002", "2012-05-20");
    // The first send answers 7 and is logged as failed; the second answers 0 and succeeds. Both
    // bookings are flagged anyway.
    service->mtResults = {7, 0};
    rv::ExamNoticeDialog w;
    open(w);
    prompter().yes();
    w.btntongzhi->click();
    EXPECT_EQ(told(), (QStringList{"甲", "乙"}));
    EXPECT_TRUE(w.memsm->toPlainText().contains(QStringLiteral("发送失败:甲 请你于")));
    EXPECT_TRUE(w.memsm->toPlainText().contains(QStringLiteral("发送成功:乙 请你于")));
    // Only the one success lowers the count from 100 to 99.
    EXPECT_EQ(rv::smsRemaining(kWindow), 99);
}

RV_DB_TEST_SUITE(ExamNoticeTest);

} // namespace
