#pragma once
// The client of the SMS vendor's SOAP web service (port type ServiceSoap of
// the service "Service"): SOAP 1.1, document/literal, UTF-8, the .asmx message
// shape. Only the two operations the program calls are offered:
//
//     rv::SoapResult r = rv::smsService().balance(sn, pwd);
//     if (!r.ok) { rv::prompter().message(r.error, {}, rv::Icon::Error); return; }
//     qint64 left = r.value;
//
// A request for `mt` reads
//
//     POST <endpoint>  Content-Type: text/xml; charset=utf-8
//     SOAPAction: "<namespace>mt"
//     <soap:Envelope xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/">
//       <soap:Body><mt xmlns="<namespace>"><Sn>…</Sn><Pwd>…</Pwd>
//         <mobile>…</mobile><content>…</content></mt></soap:Body></soap:Envelope>
//
// and is answered by <mtResponse xmlns="<namespace>"><mtResult>0</mtResult></mtResponse>.
// XML is written and read with QXmlStreamWriter/Reader, so texts holding
// "<", "&" or quotes travel intact.
//
// Settings (rv::setting):
//   sms/endpoint    the service's address, e.g. http://host/webservice.asmx.
//                   No default: without it the service is "not configured",
//                   which the windows treat like an unreachable service.
//   sms/namespace   the service's namespace (default "http://tempuri.org/",
//                   the namespace of an .asmx service that names none)
//   sms/timeoutMs   the longest a call may take (default 15000)
//   sms/checkTimeoutMs  the longest the reachability check may take (default 3000)
//
// Every call is sent exactly once on a connection of its own
// (platform/httpexchange.h) and waits in a local event loop: the windows keep repainting while
// it runs (callers disable their commands meanwhile). A fault, an HTTP error,
// a timeout, an unreachable host, a service that is not configured or an
// answer that is not the expected XML gives ok = false and a Chinese text in
// `error`.
//
// One client serves the whole process: smsService() makes it on first use
// (the main window calls it when it is created) and releaseSmsService() frees
// it at exit; it reads its settings at every call, so a changed setting takes
// effect at the next call.
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace rv {

struct SoapResult {
    bool ok = false;
    qint64 value = 0;     // the operation's integer result
    QString error;        // why the call failed (ok = false)
};

using SoapParams = QList<QPair<QString, QString>>;

// The request body of one operation (UTF-8 XML).
QByteArray soapRequestBody(const QString& ns, const QString& operation, const SoapParams& params);
// Reads the answer of `operation`: <operationResponse><operationResult>n</…></…>
// inside a SOAP 1.1 envelope, or a soap:Fault. `httpStatus` 0 = not known.
SoapResult parseSoapResponse(const QByteArray& body, const QString& operation, int httpStatus = 200);

class SmsService {
public:
    SmsService();
    ~SmsService();
    SmsService(const SmsService&) = delete;
    SmsService& operator=(const SmsService&) = delete;

    // The settings as they stand now.
    static QUrl endpoint();          // empty when not configured
    static QString serviceNamespace();
    static int timeoutMs();
    static int checkTimeoutMs();
    static bool isConfigured() { return endpoint().isValid() && !endpoint().isEmpty(); }

    // balance(Sn, Pwd): how many messages the account may still send.
    SoapResult balance(const QString& sn, const QString& pwd);
    // mt(Sn, Pwd, mobile, content): sends one message; value 0 = sent.
    SoapResult mt(const QString& sn, const QString& pwd, const QString& mobile, const QString& content);

    // Any operation with an integer result.
    SoapResult call(const QString& operation, const SoapParams& params);

    // Whether the configured service's host accepts a connection within the
    // check timeout (false when not configured).
    bool reachable();
};

// The process's client, made on first use.
SmsService& smsService();
// Frees it (at exit); a later smsService() makes a new one.
void releaseSmsService();

} // namespace rv
