#pragma once
// One HTTP/1.1 POST that is sent exactly once: a connection of its own
// (never reused, "Connection: close"), the request written once, the answer
// read until it is complete. Nothing is ever sent again: when the connection
// breaks before the answer, the call fails and says so. (Qt's network access
// sends a request again, on a fresh connection, when the first one closed
// before any answer came; for a call that sends a text message or charges an
// account that is one message or one charge too many.)
//
//     HttpAnswer a = postOnce(url, {{"Content-Type", "text/xml; charset=utf-8"}}, body, 15000);
//     if (!a.answered) ... a.error ...
//     a.status, a.body
//
// http and https (through QSslSocket) URLs; the answer's body by
// Content-Length, chunked, or up to the close of the connection. The wait
// runs in a local event loop, so windows keep repainting.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace rv {

struct HttpAnswer {
    bool answered = false;     // a complete HTTP answer arrived
    bool timedOut = false;     // none within the timeout
    int status = 0;
    QByteArray body;
    QString error;             // why there is no answer (answered = false)
};

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// The request as it goes on the wire.
QByteArray httpPostRequest(const QUrl& url, const HttpHeaders& headers, const QByteArray& body);

HttpAnswer postOnce(const QUrl& url, const HttpHeaders& headers, const QByteArray& body, int timeoutMs);

} // namespace rv
