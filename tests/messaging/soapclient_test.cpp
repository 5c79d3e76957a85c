// The SOAP client of the SMS service against a fake service on 127.0.0.1.
#include "platform/osservices.h"
#include "platform/soapclient.h"
#include "tests/messaging/fakesms.h"
#include "tests/support/temphome.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using rvtest::FakeReply;
using rvtest::FakeSmsService;
using rvtest::SoapRequest;

namespace {

// Each SOAP client test runs against a fake service inside a temporary home; leftover problems of
// the fake fail the test in TearDown.
class SoapClientTest : public ::testing::Test {
protected:
    rvtest::TempHome home;
    FakeSmsService service;
    void SetUp() override { service.configure(500); }
    void TearDown() override { EXPECT_TRUE(service.problems.isEmpty()) << service.problems.join('\n').toStdString(); }
};

TEST_F(SoapClientTest, BalanceAndMtSendTheAccountAndMessageAsTheServiceExpects)
{
    service.balanceValue = 37;
    service.mtResults = {0, 7};
    // Every test calls the same rv::smsService(). Where it connects follows the sms/endpoint
    // setting, as the last test of the fixture shows.
    rv::SmsService& s = rv::smsService();

    // The password holds &, < and >. The fake must parse it back exactly, so the client has to
    // escape it inside the XML.
    const rv::SoapResult b = s.balance(QStringLiteral("SN-1"), QStringLiteral("p&w<d>"));
    ASSERT_TRUE(b.ok) << b.error.toStdString();
    EXPECT_EQ(b.value, 37);

    // The text mixes markup, an already-escaped "&amp;", both kinds of quote and Chinese, and it
    // must arrive character for character.
    const QString text = QStringLiteral("张三 <b>&amp; \"quoted\" 'single' 5>3 驾校");
    const rv::SoapResult m = s.mt(QStringLiteral("SN-1"), QStringLiteral("pw"), QStringLiteral("13800138000"), text);
    ASSERT_TRUE(m.ok) << m.error.toStdString();
    // The raw result code is passed through as value: 0 and 7 both come back with ok set, so a
    // non-zero code is no error at this level.
    EXPECT_EQ(m.value, 0);
    const rv::SoapResult m2 = s.mt(QStringLiteral("SN-1"), QStringLiteral("pw"), QStringLiteral("139"), QStringLiteral("x"));
    ASSERT_TRUE(m2.ok);
    EXPECT_EQ(m2.value, 7);

    // Three requests in call order: balance, then two mt calls.
    ASSERT_EQ(service.requests.size(), 3u);
    const SoapRequest& r0 = service.requests[0];
    EXPECT_EQ(r0.operation, QStringLiteral("balance"));
    // The SOAPAction header is the service namespace followed by the operation name, wrapped in
    // double quotes.
    EXPECT_EQ(r0.soapAction, QStringLiteral("\"http://sms.example.com/balance\""));
    EXPECT_EQ(r0.params.value("Sn"), QStringLiteral("SN-1"));
    EXPECT_EQ(r0.params.value("Pwd"), QStringLiteral("p&w<d>"));
    const SoapRequest& r1 = service.requests[1];
    EXPECT_EQ(r1.soapAction, QStringLiteral("\"http://sms.example.com/mt\""));
    EXPECT_EQ(r1.params.value("mobile"), QStringLiteral("13800138000"));
    EXPECT_EQ(r1.params.value("content"), text);
}

TEST_F(SoapClientTest, EveryKindOfFailureIsAnErrorOfTheCallAndNoneHangs)
{
    struct Case {
        const char* what;
        FakeReply reply;
        const char* errorContains;
    };
    const QString ns = QStringLiteral("http://sms.example.com/");
    // Each case pairs a reply of the fake with a fragment that the error text must contain.
    const std::vector<Case> cases = {
        {"SOAP fault", {500, FakeSmsService::faultBody(QStringLiteral("帐号或密码错误")), false}, "帐号或密码错误"},
        {"HTTP 500 without a fault", {500, "Internal Server Error", false}, "HTTP错误 500"},
        {"HTTP 404", {404, "<html>not found</html>", false}, "HTTP错误 404"},
        {"garbage", {200, "this is not xml at all", false}, "无法识别"},
        {"XML of another shape", {200, "<?xml version=\"1.0\"?><a><b>0</b></a>", false}, "无法识别"},
        {"answer of another operation", {200, FakeSmsService::resultBody(ns, QStringLiteral("balance"), "5"), false}, "无法识别"},
        {"a result that is no number", {200, FakeSmsService::resultBody(ns, QStringLiteral("mt"), "OK"), false}, "无法识别"},
        {"truncated XML", {200, FakeSmsService::resultBody(ns, QStringLiteral("mt"), "0").left(150), false}, "无法识别"},
        {"no answer within the timeout", {200, {}, true}, "没有应答"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The handler captures c by reference. This holds because mt() has finished before the
        // loop moves to the next case.
        service.handler = [&](const SoapRequest&) { return c.reply; };
        QElapsedTimer t;
        t.start();
        const rv::SoapResult r = rv::smsService().mt("a", "b", "1", "x");
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.errorContains))) << r.error.toStdString();
        // With the fake set up as in SetUp, every failure, including a silent service, returns in
        // under 5 s.
        EXPECT_LT(t.elapsed(), 5000);
    }
}

TEST_F(SoapClientTest, AConnectionDroppedBeforeTheAnswerSendsTheMessageOnceAndFailsOnce)
{
    // The service reads the request and closes the connection without a word:
    // it may well have sent the message, so it must not get the call again.
    service.handler = [](const SoapRequest&) {
        FakeReply r;
        r.drop = true;
        return r;
    };
    const rv::SoapResult r = rv::smsService().mt("SN", "pw", "13800138000", QStringLiteral("明天九点练车"));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("无法连接短信服务："))) << r.error.toStdString();
    // If the client repeated the mt call after the dropped connection, the repeat would arrive
    // within these 300 ms and the count would be 2.
    QTest::qWait(300);   // time for a repeat to arrive, if one were sent
    EXPECT_EQ(service.count(QStringLiteral("mt")), 1);

    // The next call goes out on a connection of its own and is answered.
    service.handler = nullptr;
    EXPECT_TRUE(rv::smsService().mt("SN", "pw", "13800138001", "x").ok);
    EXPECT_EQ(service.count(QStringLiteral("mt")), 2);
}

TEST_F(SoapClientTest, AnswersInEveryFramingAreRead)
{
    const QString ns = QStringLiteral("http://sms.example.com/");
    struct Case {
        const char* what;
        bool chunked;
        bool keepAlive;
    };
    // The cases cover three framings: Content-Length then close, Content-Length with the
    // connection kept open, and chunked transfer.
    const Case cases[] = {{"length, closed", false, false}, {"length, kept open", false, true}, {"chunked", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.handler = [&](const SoapRequest&) {
            FakeReply r;
            r.body = FakeSmsService::resultBody(ns, QStringLiteral("balance"), QStringLiteral("4321"));
            r.chunked = c.chunked;
            r.keepAlive = c.keepAlive;
            return r;
        };
        QElapsedTimer t;
        t.start();
        const rv::SoapResult r = rv::smsService().balance("a", "b");
        ASSERT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_EQ(r.value, 4321);
        // The 400 ms bound means the client ends the body at Content-Length or at the last chunk,
        // not when the connection closes or a timeout fires.
        EXPECT_LT(t.elapsed(), 400) << "the answer is complete without waiting for the timeout";
    }
    // Every request asked for Connection: close, even when the fake offered to keep the connection
    // alive.
    for (const SoapRequest& r : service.requests)
        EXPECT_EQ(r.connection, QByteArray("close"));
}

TEST_F(SoapClientTest, TheWindowKeepsRunningWhileACallWaits)
{
    service.handler = [](const SoapRequest&) { return FakeReply{200, {}, true}; };
    int ticks = 0;
    QTimer timer;
    // A 20 ms timer runs alongside a call that gets no answer. At least 5 ticks means the event
    // loop ran for at least about 100 ms while balance() was waiting.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    const rv::SoapResult r = rv::smsService().balance("a", "b");
    EXPECT_FALSE(r.ok);
    EXPECT_GE(ticks, 5) << "events were not processed during the call";
}

TEST_F(SoapClientTest, UnreachableOrUnconfiguredServiceIsAnErrorAndNotReachable)
{
    EXPECT_TRUE(rv::smsService().reachable());

    // A port nobody listens on.
    quint16 closedPort;
    {
        // Listening on port 0 lets the system choose a free port. The server is destroyed at the
        // end of the block, so nothing listens there afterwards.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    rv::setSetting(QStringLiteral("sms/endpoint"), QStringLiteral("http://127.0.0.1:%1/webservice.asmx").arg(closedPort));
    EXPECT_FALSE(rv::smsService().reachable());
    rv::SoapResult r = rv::smsService().balance("a", "b");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("无法连接短信服务"))) << r.error.toStdString();

    // Empty, blank, non-URL and non-HTTP endpoints all count as unconfigured. Each call fails with
    // one fixed message and sends nothing, which the empty request list confirms.
    for (const char* endpoint : {"", "   ", "not a url", "ftp://127.0.0.1/x"}) {
        SCOPED_TRACE(endpoint);
        rv::setSetting(QStringLiteral("sms/endpoint"), QString::fromUtf8(endpoint));
        EXPECT_FALSE(rv::SmsService::isConfigured());
        EXPECT_FALSE(rv::smsService().reachable());
        r = rv::smsService().mt("a", "b", "1", "x");
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, QStringLiteral("短信服务的地址还没有设置"));
    }
    EXPECT_TRUE(service.requests.empty());
}

TEST(SoapMessage, RequestIsDocumentLiteralInTheServiceNamespace)
{
    // The request is document/literal: an element named after the operation in the default
    // namespace, holding one child per parameter in the given order, with the text escaped and
    // Chinese left as UTF-8.
    const QByteArray body = rv::soapRequestBody(QStringLiteral("urn:x/"), QStringLiteral("balance"),
                                                {{"Sn", "a<&>"}, {"Pwd", "中文"}});
    const QString text = QString::fromUtf8(body);
    EXPECT_TRUE(text.contains(QStringLiteral("<balance xmlns=\"urn:x/\"><Sn>a&lt;&amp;&gt;</Sn><Pwd>中文</Pwd></balance>")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("soap:Envelope")));
}

TEST(SoapMessage, ResponsesAreReadByTheirShape)
{
    const QString ns = QStringLiteral("http://tempuri.org/");
    // The result text is trimmed before it is read as a number, so " 1200 " gives 1200, and a
    // negative value such as -3 is still ok.
    rv::SoapResult r = rv::parseSoapResponse(FakeSmsService::resultBody(ns, "balance", " 1200 "), "balance");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, 1200);
    r = rv::parseSoapResponse(FakeSmsService::resultBody(ns, "mt", "-3"), "mt");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.value, -3);
    // A SOAP header before the body is allowed.
    r = rv::parseSoapResponse("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Header><h>1</h></s:Header>"
                              "<s:Body><mtResponse xmlns=\"urn:a\"><mtResult>0</mtResult></mtResponse></s:Body></s:Envelope>",
                              "mt");
    EXPECT_TRUE(r.ok);
    // A fault answered with 200 is still a fault.
    r = rv::parseSoapResponse(FakeSmsService::faultBody("boom"), "mt", 200);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, QStringLiteral("短信服务报告错误：boom"));
    // SOAP 1.2 is not what the service speaks.
    r = rv::parseSoapResponse("<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><mtResponse>"
                              "<mtResult>0</mtResult></mtResponse></e:Body></e:Envelope>",
                              "mt");
    EXPECT_FALSE(r.ok);
    // An empty body is an error, not a result.
    r = rv::parseSoapResponse("", "mt");
    EXPECT_FALSE(r.ok);
}

} // namespace
