#pragma once
// A stand-in for the SMS vendor's web service: an HTTP server on 127.0.0.1 in
// the test process that reads each SOAP request, checks it (method, path,
// content type, SOAPAction, envelope, namespace, element names) and answers as
// the test says. Problems found in a request are collected in `problems`.
#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace rvtest {

struct SoapRequest {
    QString soapAction;
    QString operation;
    QString ns;
    QStringList paramNames;        // in order
    QMap<QString, QString> params;
    QByteArray body;
    QByteArray connection;         // the Connection header
};

struct FakeReply {
    int status = 200;
    QByteArray body;
    bool hang = false;             // never answer
    bool drop = false;             // close the connection without answering
    bool chunked = false;          // the body in chunks (Transfer-Encoding: chunked)
    bool keepAlive = false;        // leave the connection open after the answer
};

class FakeSmsService : public QObject {
    Q_OBJECT
public:
    explicit FakeSmsService(const QString& ns = QStringLiteral("http://sms.example.com/"));
    ~FakeSmsService() override;

    quint16 port() const;
    QString url() const;           // the endpoint
    // Points the settings at this service (endpoint, namespace, a short timeout).
    void configure(int timeoutMs = 2000) const;

    // Answers: by default `balance` gives `balanceValue`, `mt` the next of
    // `mtResults` (0 when used up). `handler`, when set, decides instead.
    qint64 balanceValue = 100;
    std::deque<qint64> mtResults;
    std::function<FakeReply(const SoapRequest&)> handler;

    std::vector<SoapRequest> requests;
    QStringList problems;
    int count(const QString& operation) const;
    QStringList mobiles() const;   // of the mt requests, in order
    QStringList contents() const;

    static QByteArray resultBody(const QString& ns, const QString& operation, const QString& value);
    static QByteArray faultBody(const QString& text);

private:
    void onReadyRead(QTcpSocket* s);
    FakeReply answer(const SoapRequest& r);
    QTcpServer* server_;
    QString ns_;
    QMap<QTcpSocket*, QByteArray> buffers_;
};

// What the tests of the SMS windows start with: a fake service (800 messages
// to send) the settings point at, an account file in the home folder, and
// the windows' remaining counts forgotten.
std::unique_ptr<FakeSmsService> startSmsService(const QString& sdk, const QString& password);
// Ends it; a request that was not as the service expects fails the test.
void stopSmsService(std::unique_ptr<FakeSmsService>& service);

} // namespace rvtest
