// The SMS centre and the registration of the messaging windows.
#include "widgets/windowregistry.h"
#include "messaging/smscentredialog.h"
#include "platform/osservices.h"
#include "tests/messaging/fakesms.h"
#include "tests/support/scriptedprompter.h"
#include "tests/support/temphome.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using rvtest::FakeReply;
using rvtest::FakeSmsService;
using rvtest::SoapRequest;

namespace {

// Each SMS centre test gets its own temporary home, a prompter that records what would have been
// shown, and a fake SMS service.
class SmsCentreTest : public ::testing::Test {
protected:
    rvtest::TempHome home;
    rvtest::ScriptedPrompter prompter;
    FakeSmsService service;

    void SetUp() override
    {
        service.configure(800);
        // The account file carries the serial "SDK-9", which the send test later finds as the Sn
        // parameter of the request; the test without an account deletes this file again.
        ASSERT_TRUE(rv::writeAccountFile(QStringLiteral("SDK-9"), QStringLiteral("pw")));
    }
    // Any entry the fake service put into `problems` fails the test, and the entries are printed
    // one per line.
    void TearDown() override { EXPECT_TRUE(service.problems.isEmpty()) << service.problems.join('\n').toStdString(); }
    // Shows the dialog and polls every 5 ms, for at most 10 s, until openingDone() turns true.
    void open(rv::SmsCentreDialog& w)
    {
        w.show();
        QElapsedTimer t;
        t.start();
        while (!w.openingDone() && t.elapsed() < 10000)
            QTest::qWait(5);
        // An ASSERT inside a void helper returns only from the helper, so a dialog that never
        // finishes opening fails the test while the caller still goes on.
        ASSERT_TRUE(w.openingDone());
    }
};

TEST_F(SmsCentreTest, ShowsTheBalanceAndSendsATestMessage)
{
    service.balanceValue = 4321;
    // The fake answers the first mt call with 0 and the second with 1, so the first click below
    // shows "发送成功" and the second shows "发送失败".
    service.mtResults = {0, 1};
    rv::SmsCentreDialog w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("短信中心设置"));
    EXPECT_EQ(w.sstate->text(), QStringLiteral("。"));
    // The phone field takes at most 12 characters and the message at most 100; both limits are set
    // before the dialog is shown.
    EXPECT_EQ(w.edtphone->maxLength(), 12);
    EXPECT_EQ(w.edtmsg->maxLength(), 100);
    open(w);
    EXPECT_TRUE(w.btnxsye->isEnabled());
    EXPECT_TRUE(w.btnfs->isEnabled());

    QTest::mouseClick(w.btnxsye, Qt::LeftButton);
    EXPECT_EQ(w.edtyu->text(), QStringLiteral("4321"));

    // Number and text carry blanks on both sides, and the text holds XML-special characters; the
    // service must receive both trimmed and with those characters unchanged.
    w.edtphone->setText(QStringLiteral(" 13800138000 "));
    w.edtmsg->setText(QStringLiteral("  测试<&>\"短信\"  "));
    QTest::mouseClick(w.btnfs, Qt::LeftButton);
    EXPECT_EQ(w.sstate->text(), QStringLiteral("发送成功"));
    ASSERT_EQ(service.count("mt"), 1);
    EXPECT_EQ(service.mobiles().value(0), QStringLiteral("13800138000"));
    EXPECT_EQ(service.contents().value(0), QStringLiteral("测试<&>\"短信\""));
    EXPECT_EQ(service.requests.back().params.value("Sn"), QStringLiteral("SDK-9"));

    QTest::mouseClick(w.btnfs, Qt::LeftButton);
    EXPECT_EQ(w.sstate->text(), QStringLiteral("发送失败"));
    // A non-zero result changes only the status label; no prompt is raised.
    EXPECT_TRUE(prompter.said.empty());
}

TEST_F(SmsCentreTest, WithoutAccountFileEachCommandSaysSoAndIsDisabled)
{
    // With the account file gone, both buttons still start enabled. Each button is disabled only
    // after its own click, and no request reaches the service.
    QFile::remove(rv::accountFilePath());
    rv::SmsCentreDialog w;
    open(w);
    QTest::mouseClick(w.btnxsye, Qt::LeftButton);
    EXPECT_FALSE(w.btnxsye->isEnabled());
    EXPECT_TRUE(w.btnfs->isEnabled());
    EXPECT_EQ(w.sstate->text(), QStringLiteral("短信服务还没有开通，请联系松石坊工作室开通服务。"));
    QTest::mouseClick(w.btnfs, Qt::LeftButton);
    EXPECT_FALSE(w.btnfs->isEnabled());
    EXPECT_TRUE(service.requests.empty());
}

TEST_F(SmsCentreTest, WithoutNetworkBothCommandsAreOffUntilItComesBack)
{
    // An empty endpoint leaves the service unconfigured, so both commands are off as soon as the
    // dialog opens.
    rv::setSetting(QStringLiteral("sms/endpoint"), QString());
    rv::SmsCentreDialog w;
    open(w);
    EXPECT_FALSE(w.btnxsye->isEnabled());
    EXPECT_FALSE(w.btnfs->isEnabled());
    EXPECT_EQ(w.sstate->text(), QStringLiteral("未连接网络.."));
    w.hide();

    // The instance is kept: the next opening checks again.
    service.configure(800);
    open(w);
    EXPECT_TRUE(w.btnxsye->isEnabled());
    EXPECT_TRUE(w.btnfs->isEnabled());
    EXPECT_EQ(w.sstate->text(), QStringLiteral("。"));
}

TEST_F(SmsCentreTest, ErrorsOfTheCallAreShownAndTheCommandsComeBack)
{
    rv::SmsCentreDialog w;
    open(w);
    // The handler overrides the fake's normal answers. An HTTP 500 carrying a SOAP fault appears
    // as an error prompt with the fault text, and edtyu stays empty.
    service.handler = [](const SoapRequest&) { return FakeReply{500, FakeSmsService::faultBody(QStringLiteral("帐号已停用")), false}; };
    QTest::mouseClick(w.btnxsye, Qt::LeftButton);
    EXPECT_EQ(prompter.lastMessage(), QStringLiteral("短信服务报告错误：帐号已停用"));
    EXPECT_EQ(prompter.said.back().icon, rv::Icon::Error);
    EXPECT_TRUE(w.edtyu->text().isEmpty());
    // The third field makes the fake send no answer. The call ends with the "没有应答" message, and
    // the status label and both buttons return to their idle state.
    service.handler = [](const SoapRequest&) { return FakeReply{200, {}, true}; };
    QTest::mouseClick(w.btnfs, Qt::LeftButton);
    EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("没有应答")));
    EXPECT_EQ(w.sstate->text(), QStringLiteral("。"));
    EXPECT_TRUE(w.btnxsye->isEnabled());
    EXPECT_TRUE(w.btnfs->isEnabled());

    // An account file that cannot be read stops with the read error.
    QFile f(rv::accountFilePath());
    // Growing the file to 100 bytes makes its content unusable as an account. The next command
    // stops with an error that names MessageKey.db, and it makes no call.
    ASSERT_TRUE(f.resize(100));
    prompter.clear();
    QTest::mouseClick(w.btnxsye, Qt::LeftButton);
    EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("MessageKey.db")));
}

TEST(MessagingWindows, AreRegisteredForTheMenuAndTheCentreIsKept)
{
    rv::WindowRegistry r;
    rv::registerMessagingWindows(r);
    for (const char* name : {"Tfrmdxzx", "Tfrmzdydx", "Tfrmxylz", "Tfrmwzsb"})
        EXPECT_TRUE(r.has(QString::fromLatin1(name))) << name;
    // Of the four registered names, only Tfrmdxzx has keep set.
    EXPECT_TRUE(r.find(QStringLiteral("Tfrmdxzx"))->keep);
    EXPECT_FALSE(r.find(QStringLiteral("Tfrmxylz"))->keep);
    EXPECT_FALSE(r.find(QStringLiteral("Tfrmzdydx"))->keep);
    EXPECT_FALSE(r.find(QStringLiteral("Tfrmwzsb"))->keep);
}

} // namespace
