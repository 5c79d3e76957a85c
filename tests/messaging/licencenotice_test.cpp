// The licence-collection notice over the web-service channel, against a fake service.
#include "messaging/smschannel.h"
#include "messaging/licencenoticedialog.h"
#include "platform/osservices.h"
#include "platform/spreadsheetreader.h"
#include "tests/messaging/fakesms.h"
#include "tests/support/dbfixture.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

using rvtest::DbTest;
using rvtest::FakeReply;
using rvtest::FakeSmsService;
using rvtest::SoapRequest;

namespace {

// The fixed notice, two trailing spaces included. A sent text is the name, a space, this notice
// and then the value of db parameter "10", as school() reads it.
const QString kNotice = QStringLiteral("祝贺你！你已经取得驾驶资格证，请尽快到我驾校领取。  ");

// Each test runs against its own fake service with account SDK-1 / pw&1. TearDown stops it, and
// any request the service found malformed fails the test.
class LicenceNoticeTest : public DbTest {
protected:
    std::unique_ptr<FakeSmsService> service;

    void SetUp() override
    {
        DbTest::SetUp();
        // The password holds "&", and the send test expects it to arrive unchanged as the Pwd
        // parameter.
        service = rvtest::startSmsService(QStringLiteral("SDK-1"), QStringLiteral("pw&1"));
    }
    void TearDown() override
    {
        rvtest::stopSmsService(service);
        DbTest::TearDown();
    }
    // Adds a student, then sets the issue date and the told flag ('0' untold, '1' told) through
    // the %s/%d placeholders of exec.
    qint64 student(const QString& name, const QString& phone, const QString& issued, const QString& told = "0")
    {
        const qint64 id = addStudent(name, QStringLiteral("5"), phone);
        exec(QStringLiteral("update 学员信息表 set 下证日期='%s', 领证短信标示='%s' where id=%d"), {issued, told, id});
        return id;
    }
    // Polls the event loop every 5 ms until openingDone() reports true, giving up after 10 s. A
    // timeout fails the test.
    void open(rv::LicenceNoticeDialog& w)
    {
        w.show();
        QElapsedTimer t;
        t.start();
        while (!w.openingDone() && t.elapsed() < 10000)
            QTest::qWait(5);
        ASSERT_TRUE(w.openingDone());
    }
    // Sets the start and end dates, then presses the search button.
    void search(rv::LicenceNoticeDialog& w, const QDate& from, const QDate& to)
    {
        w.dtprq->setDate(from);
        w.dtpjzrq->setDate(to);
        QTest::mouseClick(w.btnqrlz, Qt::LeftButton);
    }
    // Names of the students flagged as told, in id order.
    QStringList told() { return rows(QStringLiteral("select 姓名 from 学员信息表 where 领证短信标示='1' order by id")); }
    QString school() { return db().param(QStringLiteral("10")); }
};

TEST_P(LicenceNoticeTest, OpeningCheckSetsStatusAndRemainingCount)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* status;
        bool canSend;
    };
    // The arrangements add up and nothing restores them: once the account file is removed it stays
    // gone, so the last case also runs without it. The order of the cases matters.
    const Case cases[] = {
        {"balance above 0", [&] { service->balanceValue = 12; }, "可发送短信。", true},
        {"balance 0", [&] { service->balanceValue = 0; }, "已欠费，请充值。具体充值方式请查看通告", false},
        {"no account file", [&] { QFile::remove(rv::accountFilePath()); }, "短信服务还没有开通，请联系松石坊工作室开通服务。", false},
        {"no service configured", [&] { rv::setSetting(QStringLiteral("sms/endpoint"), QString()); }, "未连接网络..", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        rv::LicenceNoticeDialog w;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("通知学员领证"));
        // Before show() the status reads 状态 and the log is hidden.
        EXPECT_EQ(w.sstate->text(), QStringLiteral("状态"));
        EXPECT_TRUE(w.memsm->isHidden());
        open(w);
        EXPECT_EQ(w.dtprq->date(), QDate::currentDate());
        EXPECT_EQ(w.dtpjzrq->date(), QDate::currentDate());
        EXPECT_EQ(w.sstate->text(), QString::fromUtf8(c.status));
        // Send is enabled only when the balance is above 0. Search stays enabled in every case.
        EXPECT_EQ(w.Button1->isEnabled(), c.canSend);
        EXPECT_TRUE(w.btnqrlz->isEnabled());
    }
    // The count was set by the first opening only (balance 0 keeps the older count).
    EXPECT_EQ(rv::smsRemaining(QStringLiteral("Tfrmxylz")), 12);
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(LicenceNoticeTest, SearchFindsUntoldStudentsIssuedInTheRange)
{
    // Both range ends count: 05-01 and 05-31 are found. 丙 (06-01) is outside the range, and 丁 is
    // already flagged, so two rows remain. Column 0 holds the name and column 2 the issue date.
    student(QStringLiteral("甲"), "13800000001", "2012-05-01");
    student(QStringLiteral("乙"), "13800000002", "2012-05-31");
    student(QStringLiteral("丙"), "13800000003", "2012-06-01");
    student(QStringLiteral("丁"), "13800000004", "2012-05-10", "1");
    rv::LicenceNoticeDialog w;
    open(w);
    search(w, QDate(2012, 5, 1), QDate(2012, 5, 31));
    ASSERT_EQ(w.aqxueyuan->rowCount(), 2);
    EXPECT_EQ(w.aqxueyuan->record(0).value(0).toString(), QStringLiteral("甲"));
    EXPECT_EQ(w.aqxueyuan->record(1).value(2).toString(), QStringLiteral("2012-05-31"));
    EXPECT_EQ(w.cursor()->row(), 0);
    search(w, QDate(2012, 6, 1), QDate(2012, 5, 1));
    EXPECT_EQ(w.aqxueyuan->rowCount(), 0) << "a start after the end finds nobody";
}

TEST_P(LicenceNoticeTest, FiveStudentsWithTwoMessagesLeft)
{
    // With a balance of 2, the first two sends use up the count. The run then stops with the
    // exhausted message, followed by the submitted message. Students 3 to 5 are neither sent nor
    // marked.
    service->balanceValue = 2;
    for (int i = 1; i <= 5; ++i)
        student(QStringLiteral("学员%1").arg(i), QStringLiteral("1380000000%1").arg(i), "2012-05-02");
    rv::LicenceNoticeDialog w;
    open(w);
    search(w, QDate(2012, 5, 1), QDate(2012, 5, 31));
    ASSERT_EQ(w.aqxueyuan->rowCount(), 5);
    prompter().yes();
    QTest::mouseClick(w.Button1, Qt::LeftButton);

    EXPECT_EQ(service->mobiles(), (QStringList{"13800000001", "13800000002"}));
    EXPECT_EQ(service->contents().value(0), QStringLiteral("学员1 ") + kNotice + school());
    EXPECT_EQ(service->requests.back().params.value("Sn"), QStringLiteral("SDK-1"));
    EXPECT_EQ(service->requests.back().params.value("Pwd"), QStringLiteral("pw&1"));
    EXPECT_EQ(prompter().messageTexts(), (QStringList{"短信费用已耗尽，请充值后再发", "数据已经提交到短信发送系统，稍后即可发送.."}));
    EXPECT_EQ(told(), (QStringList{"学员1", "学员2"})) << "the student reached after the count ran out is not marked";
    EXPECT_EQ(rv::smsRemaining(QStringLiteral("Tfrmxylz")), 0);
    EXPECT_TRUE(w.memsm->isVisible());
    // The log opens with 准备发送...... and then adds one 发送成功: line per sent text.
    EXPECT_EQ(w.memsm->toPlainText(), QStringLiteral("准备发送......\n发送成功:学员1 ") + kNotice + school()
                                          + QStringLiteral("\n发送成功:学员2 ") + kNotice + school());
}

TEST_P(LicenceNoticeTest, AFailedSendStillMarksAndASecondPressSendsNothing)
{
    service->balanceValue = 10;
    // The service answers the three mt calls with 0, 3 and 0. Only 0 counts as sent: 乙 is logged
    // as failed and the count drops 10 to 8. All three students are still marked.
    service->mtResults = {0, 3, 0};
    student(QStringLiteral("甲"), "13800000001", "2012-05-02");
    student(QStringLiteral("乙"), "13800000002", "2012-05-02");
    student(QStringLiteral("丙"), "13800000003", "2012-05-02");
    rv::LicenceNoticeDialog w;
    open(w);
    search(w, QDate(2012, 5, 1), QDate(2012, 5, 31));
    prompter().yes();
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(service->count("mt"), 3);
    EXPECT_EQ(told(), (QStringList{"甲", "乙", "丙"}));
    EXPECT_TRUE(w.memsm->toPlainText().contains(QStringLiteral("发送失败:乙 ")));
    EXPECT_EQ(rv::smsRemaining(QStringLiteral("Tfrmxylz")), 8) << "a failed send does not lower the count";
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("数据已经提交到短信发送系统，稍后即可发送.."));

    // Again without a new search: the list stands after its end.
    prompter().clear();
    prompter().yes();
    // The cursor stands past the last row, so the press makes no mt call and shows only the
    // closing message.
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(service->count("mt"), 3);
    EXPECT_EQ(prompter().messageTexts(), QStringList{"数据已经提交到短信发送系统，稍后即可发送.."});

    // The told students are not found again.
    search(w, QDate(2012, 5, 1), QDate(2012, 5, 31));
    EXPECT_EQ(w.aqxueyuan->rowCount(), 0);
    // A search that finds nobody hides the log again.
    EXPECT_TRUE(w.memsm->isHidden());
}

TEST_P(LicenceNoticeTest, AConnectionDroppedDuringASendEndsTheBatchWithOneMessageSentOnce)
{
    service->balanceValue = 10;
    // Balance gets a 10 answer. Every other request sees its connection closed without a reply.
    service->handler = [&](const SoapRequest& r) {
        FakeReply reply;
        if (r.operation == QStringLiteral("balance"))
            reply.body = FakeSmsService::resultBody(QStringLiteral("http://sms.example.com/"), r.operation, "10");
        else
            reply.drop = true;
        return reply;
    };
    student(QStringLiteral("甲"), "13800000001", "2012-05-02");
    student(QStringLiteral("乙"), "13800000002", "2012-05-02");
    rv::LicenceNoticeDialog w;
    open(w);
    search(w, QDate(2012, 5, 1), QDate(2012, 5, 31));
    prompter().yes();
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    // Gives a retried call 300 ms to reach the service before the checks. Exactly one mt for 甲 and
    // one connection message are expected.
    QTest::qWait(300);
    EXPECT_EQ(service->mobiles(), QStringList{"13800000001"});
    const QStringList said = prompter().messageTexts();
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.filter(QStringLiteral("无法连接短信服务")).size(), 1) << said.join('\n').toStdString();
}

TEST_P(LicenceNoticeTest, SendingStartsAtTheCurrentRow)
{
    student(QStringLiteral("甲"), "13800000001", "2012-05-02");
    student(QStringLiteral("乙"), "13800000002", "2012-05-02");
    student(QStringLiteral("丙"), "13800000003", "2012-05-02");
    rv::LicenceNoticeDialog w;
    open(w);
    search(w, QDate(2012, 5, 1), QDate(2012, 5, 31));
    // Making row 1 current starts the run at 乙 and runs it to the end, so 甲 is skipped.
    w.DBGrid1->setCurrentIndex(w.aqxueyuan->index(1, 0));
    prompter().yes();
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(service->mobiles(), (QStringList{"13800000002", "13800000003"}));
}

TEST_P(LicenceNoticeTest, EmptyListDeclinedQuestionAndMissingAccount)
{
    rv::LicenceNoticeDialog w;
    open(w);
    // With no rows, the send button shows a message captioned 提示 and nothing else happens.
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("没有学员信息无法执行该操作"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));

    student(QStringLiteral("甲"), "13800000001", "2012-05-02");
    search(w, QDate(2012, 5, 1), QDate(2012, 5, 31));
    prompter().no();
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(service->count("mt"), 0);
    EXPECT_TRUE(w.memsm->isHidden());

    // The account is checked again at send time. Without the file the press turns send off, shows
    // the not-open status, and neither sends nor marks anyone.
    QFile::remove(rv::accountFilePath());
    prompter().yes();
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(service->count("mt"), 0);
    EXPECT_FALSE(w.Button1->isEnabled());
    EXPECT_EQ(w.sstate->text(), QStringLiteral("短信服务还没有开通，请联系松石坊工作室开通服务。"));
    EXPECT_TRUE(told().isEmpty());
}

TEST_P(LicenceNoticeTest, AFailingCallEndsTheBatchWithItsErrorAndWithoutHanging)
{
    struct Case {
        const char* what;
        FakeReply reply;
        const char* errorContains;
    };
    // The cases are a SOAP fault carrying its text, an HTTP 500 with a non-SOAP body, a request
    // never answered, and unreadable bytes. Each case expects a message containing the given
    // words.
    const Case cases[] = {
        {"fault", {500, FakeSmsService::faultBody(QStringLiteral("余额查询失败")), false}, "余额查询失败"},
        {"HTTP 500", {500, "oops", false}, "HTTP错误 500"},
        {"no answer", {200, {}, true}, "没有应答"},
        {"garbage", {200, "\x01\x02garbage", false}, "无法识别"},
    };
    service->balanceValue = 10;
    student(QStringLiteral("甲"), "13800000001", "2012-05-02");
    student(QStringLiteral("乙"), "13800000002", "2012-05-02");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears every flag so both students are found again in each case.
        exec(QStringLiteral("update 学员信息表 set 领证短信标示='0'"));
        rv::LicenceNoticeDialog w;
        open(w);
        search(w, QDate(2012, 5, 1), QDate(2012, 5, 31));
        // The first message goes out, the second call fails.
        int calls = 0;
        // Set after open(), so the opening balance check still sees balanceValue 10. calls counts
        // this case's mt requests: the first (甲) succeeds and the second (乙) gets the failing
        // reply.
        service->handler = [&](const SoapRequest& r) {
            if (r.operation == QStringLiteral("mt") && ++calls == 2)
                return c.reply;
            return FakeReply{200, FakeSmsService::resultBody(r.ns, r.operation, "0"), false};
        };
        prompter().clear();
        prompter().yes();
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(w.Button1, Qt::LeftButton);
        // The unanswered case must end within 5 s, so the call's own time limit ends it.
        EXPECT_LT(t.elapsed(), 5000);
        ASSERT_EQ(prompter().messageTexts().size(), 1) << "no closing message after a failed call";
        EXPECT_TRUE(prompter().lastMessage().contains(QString::fromUtf8(c.errorContains))) << prompter().lastMessage().toStdString();
        EXPECT_EQ(prompter().said.back().icon, rv::Icon::Error);
        EXPECT_EQ(told(), QStringList{"甲"}) << "the student whose call failed is not marked";
        EXPECT_TRUE(w.Button1->isEnabled() && w.btnqrlz->isEnabled()) << "the commands come back after the batch";
        // The list stands at the student not reached: a new press tries him again.
        EXPECT_EQ(w.cursor()->row(), 1);
        // Cleared so the next case's opening uses balanceValue again.
        service->handler = nullptr;
    }
}

TEST_P(LicenceNoticeTest, TheWindowCannotBeClosedWhileACallRuns)
{
    service->balanceValue = 10;
    student(QStringLiteral("甲"), "13800000001", "2012-05-02");
    rv::LicenceNoticeDialog w;
    open(w);
    search(w, QDate(2012, 5, 1), QDate(2012, 5, 31));
    // Every request after the opening hangs, so the mt call never returns within the test.
    service->handler = [](const SoapRequest&) { return FakeReply{200, {}, true}; };
    bool stillOpen = false, commandsOff = false;
    // The timer must fire while the send is still waiting. There it records whether all three
    // buttons are off, tries both close() and reject(), and checks that the window is still
    // visible.
    QTimer::singleShot(100, &w, [&] {
        commandsOff = !w.Button1->isEnabled() && !w.Button2->isEnabled() && !w.btnqrlz->isEnabled();
        w.close();
        w.reject();
        stillOpen = w.isVisible();
    });
    prompter().yes();
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_TRUE(commandsOff);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(w.isVisible());
}

TEST_P(LicenceNoticeTest, ExportWritesTheListWithPhonesAsText)
{
    student(QStringLiteral("甲"), "13800000001", "2012-05-02");
    student(QStringLiteral("乙"), "013800000002", "2012-05-03");
    rv::LicenceNoticeDialog w;
    open(w);
    // Nothing listed: nothing happens.
    QTest::mouseClick(w.Button3, Qt::LeftButton);
    EXPECT_TRUE(prompter().said.empty());

    search(w, QDate(2012, 5, 1), QDate(2012, 5, 31));
    const QString path = home().file(QStringLiteral("领证.xls"));
    prompter().file(path);
    // Makes the open-after-export request report success.
    prompter().openUrlResult = true;
    QTest::mouseClick(w.Button3, Qt::LeftButton);
    EXPECT_EQ(prompter().messageTexts().value(0), QStringLiteral("导出之前请关闭所有打开的Excel文件！"));
    QString error;
    const auto sheet = rv::SheetReader::readFirstSheet(path, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    EXPECT_EQ(sheet->rowCount(), 3);
    EXPECT_EQ(sheet->cell(1, 1), QStringLiteral("姓名"));
    EXPECT_EQ(sheet->cell(1, 2), QStringLiteral("联系电话"));
    EXPECT_EQ(sheet->cell(1, 3), QStringLiteral("下证日期"));
    EXPECT_EQ(sheet->cell(3, 1), QStringLiteral("乙"));
    // The leading zero survives, so the phone was written as text. The file holds a header row
    // plus one row per student: 3 rows and 3 columns.
    EXPECT_EQ(sheet->cell(3, 2), QStringLiteral("013800000002"));
    EXPECT_EQ(sheet->cell(3, 3), QStringLiteral("2012-05-03"));
    EXPECT_EQ(sheet->columnCount(), 3);
}

RV_DB_TEST_SUITE(LicenceNoticeTest);

} // namespace
