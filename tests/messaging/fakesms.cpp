/*
 * Fakes the SMS web service on a local TCP port for tests: it buffers each connection's bytes
 * until an HTTP request is complete, checks it against the SOAP 1.1 form the client must send,
 * records it, and writes back a reply. Any deviation (request line, content type, envelope,
 * namespaces, SOAPAction, parameter order) is appended to `problems` rather than failing at once.
 * The reply comes from `handler` when set; otherwise from `balanceValue` or the queued
 * `mtResults`. It can be sent with Content-Length or chunked, or withheld (hang) or cut off
 * (drop). startSmsService resets the remaining count, points the settings at the fake and writes
 * the account file; stopSmsService fails the test if any problem was recorded.
 */
#include "tests/messaging/fakesms.h"

#include "messaging/smsaccount.h"
#include "messaging/smschannel.h"
#include "platform/osservices.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace rvtest {

namespace {
const QString kEnv = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
}

FakeSmsService::FakeSmsService(const QString& ns) : server_(new QTcpServer(this)), ns_(ns)
{
    // Port 0 lets the system choose a free port, which port() then reports.
    server_->listen(QHostAddress::LocalHost, 0);
    // The loop takes every pending connection, since one signal can stand for several.
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_->nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            // Drops the socket's buffer once it is gone, so a later socket at the same address
            // never starts with stale bytes.
            connect(s, &QObject::destroyed, this, [this, s] { buffers_.remove(s); });
        }
    });
}

FakeSmsService::~FakeSmsService() = default;

quint16 FakeSmsService::port() const { return server_->serverPort(); }

QString FakeSmsService::url() const
{
    return QStringLiteral("http://127.0.0.1:%1/webservice.asmx").arg(port());
}

void FakeSmsService::configure(int timeoutMs) const
{
    rv::setSetting(QStringLiteral("sms/endpoint"), url());
    rv::setSetting(QStringLiteral("sms/namespace"), ns_);
    rv::setSetting(QStringLiteral("sms/timeoutMs"), timeoutMs);
    rv::setSetting(QStringLiteral("sms/checkTimeoutMs"), 1000);
}

int FakeSmsService::count(const QString& operation) const
{
    int n = 0;
    for (const SoapRequest& r : requests)
        n += r.operation == operation;
    return n;
}

QStringList FakeSmsService::mobiles() const
{
    QStringList out;
    for (const SoapRequest& r : requests) {
        if (r.operation == QStringLiteral("mt"))
            out << r.params.value(QStringLiteral("mobile"));
    }
    return out;
}

QStringList FakeSmsService::contents() const
{
    QStringList out;
    for (const SoapRequest& r : requests) {
        if (r.operation == QStringLiteral("mt"))
            out << r.params.value(QStringLiteral("content"));
    }
    return out;
}

QByteArray FakeSmsService::resultBody(const QString& ns, const QString& operation, const QString& value)
{
    // The operation names both wrapper elements. For example, "balance" with value "42" gives
    // <balanceResponse xmlns=ns><balanceResult>42</balanceResult></balanceResponse>; the
    // multi-argument arg fills all three in one pass.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>"
                          "<%1Response xmlns=\"%2\"><%1Result>%3</%1Result></%1Response>"
                          "</soap:Body></soap:Envelope>")
        .arg(operation, ns, value)
        .toUtf8();
}

QByteArray FakeSmsService::faultBody(const QString& text)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                          "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>%1</faultstring>"
                          "<detail /></soap:Fault></soap:Body></soap:Envelope>")
        .arg(text)
        .toUtf8();
}

void FakeSmsService::onReadyRead(QTcpSocket* s)
{
    // The per-socket buffer collects bytes across readyRead signals until a whole request is
    // there.
    QByteArray& buf = buffers_[s];
    buf += s->readAll();
    const int headerEnd = buf.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
    QMap<QByteArray, QByteArray> headers;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        // Header names are stored in lower case, so the lookups below use lower-case names.
        if (colon > 0)
            headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // Without a Content-Length header the body counts as empty.
    const int length = headers.value("content-length").toInt();
    // Waits for the full body. For example, a header ending at 120 with length 300 needs 120 + 4 +
    // 300 = 424 bytes.
    if (buf.size() < headerEnd + 4 + length)
        return;

    SoapRequest r;
    r.body = buf.mid(headerEnd + 4, length);
    // The whole buffer is cleared, so any bytes past this body are dropped with it.
    buf.clear();
    const QByteArray requestLine = lines.value(0).trimmed();
    if (!requestLine.startsWith("POST /webservice.asmx "))
        problems << QStringLiteral("request line: ") + QString::fromUtf8(requestLine);
    const QByteArray type = headers.value("content-type").toLower();
    if (!type.contains("text/xml") || !type.contains("charset=utf-8"))
        problems << QStringLiteral("content type: ") + QString::fromUtf8(type);
    r.soapAction = QString::fromUtf8(headers.value("soapaction"));
    r.connection = headers.value("connection");

    // The walk expects Envelope, then Body, both in the SOAP envelope namespace, then the
    // operation element, whose children are the parameters.
    QXmlStreamReader xml(r.body);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Envelope") || xml.namespaceUri() != kEnv)
        problems << QStringLiteral("no SOAP 1.1 envelope");
    else if (!xml.readNextStartElement() || xml.name() != QLatin1String("Body") || xml.namespaceUri() != kEnv)
        problems << QStringLiteral("no SOAP body");
    else if (xml.readNextStartElement()) {
        r.operation = xml.name().toString();
        r.ns = xml.namespaceUri().toString();
        while (xml.readNextStartElement()) {
            if (xml.namespaceUri() != ns_)
                problems << QStringLiteral("parameter %1 in namespace %2").arg(xml.name().toString(), xml.namespaceUri().toString());
            const QString name = xml.name().toString();
            r.paramNames << name;
            // readElementText consumes up to the parameter's end tag, so the next
            // readNextStartElement finds the following sibling.
            r.params.insert(name, xml.readElementText());
        }
    }
    if (xml.hasError())
        problems << QStringLiteral("XML: ") + xml.errorString();
    // When the envelope walk failed, r.ns stays empty, so this also reports unless ns_ is empty.
    if (r.ns != ns_)
        problems << QStringLiteral("operation namespace: ") + r.ns;
    if (r.soapAction != QLatin1Char('"') + ns_ + r.operation + QLatin1Char('"'))
        problems << QStringLiteral("SOAPAction: ") + r.soapAction;
    // Parameter names must match exactly and in this order; any other operation is held to the two
    // account fields.
    const QStringList expected = r.operation == QStringLiteral("mt")
        ? QStringList{"Sn", "Pwd", "mobile", "content"}
        : QStringList{"Sn", "Pwd"};
    if (r.paramNames != expected)
        problems << QStringLiteral("parameters of %1: %2").arg(r.operation, r.paramNames.join(QLatin1Char(',')));
    // The request is recorded even when problems were found, so counts and mobiles still see it.
    requests.push_back(r);

    const FakeReply reply = answer(r);
    // A hanging reply writes nothing and leaves the socket open, so the client runs into its
    // timeout.
    if (reply.hang)
        return;
    if (reply.drop) {
        s->abort();
        return;
    }
    // Any status other than 200 gets the reason text "Error".
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status == 200 ? " OK" : " Error")
        + "\r\nContent-Type: text/xml; charset=utf-8\r\n";
    if (reply.chunked) {
        out += "Transfer-Encoding: chunked\r\n\r\n";
        // Splits the body into 7-byte chunks with hex sizes. For example, 20 bytes become chunks
        // of 7, 7 and 6, then the closing "0" chunk.
        for (qsizetype at = 0; at < reply.body.size(); at += 7) {
            const QByteArray piece = reply.body.mid(at, 7);
            out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        }
        out += "0\r\n\r\n";
    } else {
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        // A keep-alive reply omits the Connection header. Otherwise it says "Connection: close",
        // and the socket is closed after writing.
        out += reply.keepAlive ? "\r\n" : "Connection: close\r\n\r\n";
        out += reply.body;
    }
    s->write(out);
    if (!reply.keepAlive)
        s->disconnectFromHost();
}

FakeReply FakeSmsService::answer(const SoapRequest& r)
{
    // A test's handler replaces the default answers entirely.
    if (handler)
        return handler(r);
    FakeReply reply;
    if (r.operation == QStringLiteral("balance")) {
        reply.body = resultBody(ns_, r.operation, QString::number(balanceValue));
    } else if (r.operation == QStringLiteral("mt")) {
        qint64 v = 0;
        // Each mt request takes the next queued result; once the queue is empty, the result is 0.
        if (!mtResults.empty()) {
            v = mtResults.front();
            mtResults.pop_front();
        }
        reply.body = resultBody(ns_, r.operation, QString::number(v));
    } else {
        // Any other operation gets a SOAP fault with status 500.
        reply.status = 500;
        reply.body = faultBody(QStringLiteral("unknown operation"));
    }
    return reply;
}

std::unique_ptr<FakeSmsService> startSmsService(const QString& sdk, const QString& password)
{
    // Resets the stored remaining SMS count before the service starts.
    rv::resetSmsRemaining();
    auto service = std::make_unique<FakeSmsService>();
    // Requests time out after 800 ms; the check timeout is fixed at 1000 ms by configure.
    service->configure(800);
    EXPECT_TRUE(rv::writeAccountFile(sdk, password));
    return service;
}

void stopSmsService(std::unique_ptr<FakeSmsService>& service)
{
    // Reports every recorded problem in one failure message before the server is destroyed.
    EXPECT_TRUE(service->problems.isEmpty()) << service->problems.join('\n').toStdString();
    service.reset();
}

} // namespace rvtest
