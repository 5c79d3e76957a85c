/*
 * Builds SOAP 1.1 request envelopes, sends each one once to the SMS endpoint named in the
 * settings, and turns the answer into a SoapResult. call reads the endpoint, namespace and timeout
 * afresh on every use, posts the body from soapRequestBody, maps a timeout or a missing HTTP
 * answer to its own text, and otherwise hands the status and body to parseSoapResponse. The parser
 * walks Envelope, then Body, then either a Fault or an <operation>Response holding an integer
 * <operation>Result. One process-wide SmsService is made by smsService() and deleted by
 * releaseSmsService(), which is also registered as a Qt post routine.
 */
#include "platform/soapclient.h"

#include "platform/httpexchange.h"
#include "platform/network.h"
#include "platform/osservices.h"

#include <QCoreApplication>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>


namespace rv {

namespace {

const QString kSoapEnvelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// ok stays false and value 0 from the struct's defaults, so only the error text needs setting.
SoapResult failure(const QString& text)
{
    SoapResult r;
    r.error = text;
    return r;
}

QString notExpected() { return QStringLiteral("短信服务的应答无法识别"); }

// The text content of the current element, nested elements included.
QString elementText(QXmlStreamReader& xml)
{
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

} // namespace

// The namespace declarations written before the Envelope start tag land on the Envelope itself.
// The operation element is written unprefixed, and its default namespace makes the unqualified
// parameter elements belong to ns as well. Parameters go out in the order given, and
// writeTextElement escapes their values.
QByteArray soapRequestBody(const QString& ns, const QString& operation, const SoapParams& params)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(kXsi, QStringLiteral("xsi"));
    w.writeNamespace(kXsd, QStringLiteral("xsd"));
    w.writeNamespace(kSoapEnvelope, QStringLiteral("soap"));
    w.writeStartElement(kSoapEnvelope, QStringLiteral("Envelope"));
    w.writeStartElement(kSoapEnvelope, QStringLiteral("Body"));
    // <operation xmlns="ns"><param>…</param>…</operation>: the parameters
    // take the operation's default namespace.
    w.writeStartElement(operation);
    w.writeDefaultNamespace(ns);
    for (const auto& [name, value] : params)
        w.writeTextElement(name, value);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

SoapResult parseSoapResponse(const QByteArray& body, const QString& operation, int httpStatus)
{
    // Status 0 counts as success so that a body can be parsed when the status is not known.
    const bool httpOk = httpStatus == 0 || (httpStatus >= 200 && httpStatus < 300);
    auto httpError = [&] { return failure(QStringLiteral("短信服务返回了HTTP错误 %1").arg(httpStatus)); };

    // When the body is not a SOAP envelope at all, a failing HTTP status is reported instead of
    // the generic text; for example, a 404 page in HTML yields the HTTP error.
    QXmlStreamReader xml(body);
    // The envelope.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Envelope")
        || xml.namespaceUri() != kSoapEnvelope)
        return httpOk ? failure(notExpected()) : httpError();
    // The body (a header may come first).
    bool inBody = false;
    // Siblings before the Body, such as a soap:Header, are skipped whole.
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("Body") && xml.namespaceUri() == kSoapEnvelope) {
            inBody = true;
            break;
        }
        xml.skipCurrentElement();
    }
    if (!inBody || !xml.readNextStartElement())
        return httpOk ? failure(notExpected()) : httpError();

    // A Fault is read even under a non-2xx status, since SOAP 1.1 services send faults with status
    // 500 and the fault's own reason says more. The reason falls back from faultstring to
    // faultcode, then to a fixed text.
    if (xml.name() == QLatin1String("Fault") && xml.namespaceUri() == kSoapEnvelope) {
        QString reason, code;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("faultstring"))
                reason = elementText(xml).trimmed();
            else if (xml.name() == QLatin1String("faultcode"))
                code = elementText(xml).trimmed();
            else
                xml.skipCurrentElement();
        }
        if (reason.isEmpty())
            reason = code.isEmpty() ? QStringLiteral("未说明原因") : code;
        return failure(QStringLiteral("短信服务报告错误：%1").arg(reason));
    }
    if (!httpOk)
        return httpError();
    // Only local names are compared here, not the namespace. For operation "mt" the reader expects
    // mtResponse and inside it mtResult; other children are skipped. The result must be a whole
    // integer: "0" gives ok with value 0, while "abc" or an empty element gives the not-expected
    // text.
    if (xml.name() != operation + QStringLiteral("Response"))
        return failure(notExpected());
    while (xml.readNextStartElement()) {
        if (xml.name() == operation + QStringLiteral("Result")) {
            const QString text = xml.readElementText().trimmed();
            if (xml.hasError())
                return failure(notExpected());
            bool ok = false;
            const qint64 v = text.toLongLong(&ok);
            if (!ok)
                return failure(notExpected());
            SoapResult r;
            r.ok = true;
            r.value = v;
            return r;
        }
        xml.skipCurrentElement();
    }
    return failure(notExpected());
}

SmsService::SmsService() = default;

SmsService::~SmsService() = default;

// Only absolute http or https URLs with a host are accepted; anything else, such as "host/ws.asmx"
// without a scheme, reads as not configured.
QUrl SmsService::endpoint()
{
    const QString text = setting(QStringLiteral("sms/endpoint")).toString().trimmed();
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")))
        return QUrl();
    return url;
}

QString SmsService::serviceNamespace()
{
    return setting(QStringLiteral("sms/namespace"), QStringLiteral("http://tempuri.org/")).toString().trimmed();
}

// A missing, non-numeric, zero or negative setting falls back to 15000 ms; checkTimeoutMs does the
// same with 3000 ms.
int SmsService::timeoutMs()
{
    bool ok = false;
    const int v = setting(QStringLiteral("sms/timeoutMs"), 15000).toInt(&ok);
    return ok && v > 0 ? v : 15000;
}

int SmsService::checkTimeoutMs()
{
    bool ok = false;
    const int v = setting(QStringLiteral("sms/checkTimeoutMs"), 3000).toInt(&ok);
    return ok && v > 0 ? v : 3000;
}

SoapResult SmsService::balance(const QString& sn, const QString& pwd)
{
    return call(QStringLiteral("balance"), {{QStringLiteral("Sn"), sn}, {QStringLiteral("Pwd"), pwd}});
}

SoapResult SmsService::mt(const QString& sn, const QString& pwd, const QString& mobile, const QString& content)
{
    return call(QStringLiteral("mt"), {{QStringLiteral("Sn"), sn},
                                       {QStringLiteral("Pwd"), pwd},
                                       {QStringLiteral("mobile"), mobile},
                                       {QStringLiteral("content"), content}});
}

SoapResult SmsService::call(const QString& operation, const SoapParams& params)
{
    const QUrl url = endpoint();
    if (url.isEmpty())
        return failure(QStringLiteral("短信服务的地址还没有设置"));
    const QString ns = serviceNamespace();
    const int timeout = timeoutMs();

    // Sent exactly once, on a connection of its own: an `mt` that reached
    // the service must never go out a second time because the connection
    // broke before its answer (the student would get two messages and the
    // account pay twice). A broken call is reported as it is.
    const HttpAnswer a = postOnce(url,
                                  {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("text/xml; charset=utf-8")},
                                   {QByteArrayLiteral("SOAPAction"), '"' + (ns + operation).toUtf8() + '"'}},
                                  soapRequestBody(ns, operation, params), timeout);
    // The timeout is shown in seconds with at most three significant digits: 15000 gives "15",
    // 2500 gives "2.5".
    if (a.timedOut)
        return failure(QStringLiteral("短信服务在%1秒内没有应答").arg(QString::number(timeout / 1000.0, 'g', 3)));
    if (!a.answered) {
        // No HTTP answer at all: refused, unknown host, broken connection.
        return failure(QStringLiteral("无法连接短信服务：%1").arg(a.error));
    }
    return parseSoapResponse(a.body, operation, a.status);
}

bool SmsService::reachable() { return urlReachable(endpoint(), checkTimeoutMs()); }

namespace {
SmsService* g_service = nullptr;
bool g_postRoutine = false;
} // namespace

// The post routine is registered at most once, and only if an application object exists when the
// service is first made. After a release, the next call makes a fresh instance without registering
// the routine a second time.
SmsService& smsService()
{
    if (!g_service) {
        g_service = new SmsService;
        // Released at the latest when the application object goes away,
        // while Qt's network classes can still be torn down cleanly.
        if (!g_postRoutine && QCoreApplication::instance()) {
            qAddPostRoutine(releaseSmsService);
            g_postRoutine = true;
        }
    }
    return *g_service;
}

void releaseSmsService()
{
    // Deleting a null pointer does nothing, so a second release is harmless.
    delete g_service;
    g_service = nullptr;
}

} // namespace rv
