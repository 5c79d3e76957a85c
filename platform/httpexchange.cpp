/*
 * Sends one HTTP/1.x POST over a raw TCP or TLS socket and waits for the answer in a local event
 * loop. postOnce writes the request built by httpPostRequest once the connection, or the TLS
 * handshake, is up. It appends every arriving byte to one buffer and lets AnswerReader reparse
 * that buffer after each arrival until the answer is complete or broken. The answer, a socket
 * error or a single-shot timer ends the wait, and the first of them decides the result.
 */
#include "platform/httpexchange.h"

#include <QEventLoop>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <optional>

namespace rv {

namespace {

// The largest answer taken (an SMS service answers with a few hundred bytes).
constexpr qsizetype kMaxAnswer = 4 * 1024 * 1024;

// Reads an HTTP/1.x answer from the bytes received so far.
class AnswerReader {
public:
    // NeedMore: wait for more bytes; Complete: status and body are set; Broken: the answer can
    // never become valid.
    enum class State { NeedMore, Complete, Broken };

    // `closed`: the server has closed the connection (no more bytes come).
    State read(const QByteArray& data, bool closed)
    {
        for (;;) {
            // start_ carries over between calls, so the headers of skipped 1xx answers are not
            // parsed again.
            const qsizetype headerEnd = data.indexOf("\r\n\r\n", start_);
            if (headerEnd < 0)
                return data.size() - start_ > 64 * 1024 ? State::Broken : (closed ? State::Broken : State::NeedMore);
            if (!readHeader(data.mid(start_, headerEnd - start_)))
                return State::Broken;
            const qsizetype bodyStart = headerEnd + 4;
            // 1xx answers (100 Continue) come before the real one.
            if (status_ >= 100 && status_ < 200) {
                start_ = bodyStart;
                continue;
            }
            return readBody(data, bodyStart, closed);
        }
    }
    int status() const { return status_; }
    const QByteArray& body() const { return body_; }

private:
    bool readHeader(const QByteArray& header)
    {
        const QList<QByteArray> lines = header.split('\n');
        const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
        if (statusLine.size() < 2 || !statusLine[0].startsWith("HTTP/1."))
            return false;
        bool ok = false;
        status_ = statusLine[1].toInt(&ok);
        if (!ok || status_ < 100 || status_ > 999)
            return false;
        // Reset for each header, so a 1xx header's fields do not carry into the real answer.
        length_.reset();
        chunked_ = false;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            // Names are compared in lower case; a repeated Content-Length keeps the last value.
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                const qlonglong n = value.toLongLong(&ok);
                if (!ok || n < 0 || n > kMaxAnswer)
                    return false;
                length_ = n;
            } else if (name == "transfer-encoding") {
                chunked_ = value.toLower().contains("chunked");
            }
        }
        return true;
    }

    State readBody(const QByteArray& data, qsizetype from, bool closed)
    {
        // These statuses carry no body, whatever the header says.
        if (status_ == 204 || status_ == 304) {
            body_.clear();
            return State::Complete;
        }
        if (chunked_)
            return readChunks(data, from, closed);
        if (length_) {
            if (data.size() - from < *length_)
                return closed ? State::Broken : State::NeedMore;
            body_ = data.mid(from, *length_);
            return State::Complete;
        }
        // Neither: the body ends with the connection.
        if (data.size() - from > kMaxAnswer)
            return State::Broken;
        // Without a length, the body is only known once the server closes.
        if (!closed)
            return State::NeedMore;
        body_ = data.mid(from);
        return State::Complete;
    }

    State readChunks(const QByteArray& data, qsizetype at, bool closed)
    {
        const State more = closed ? State::Broken : State::NeedMore;
        // The body is rebuilt from the first chunk on every call, since the whole buffer is passed
        // in again.
        QByteArray body;
        for (;;) {
            const qsizetype lineEnd = data.indexOf("\r\n", at);
            if (lineEnd < 0)
                return more;
            QByteArray sizeText = data.mid(at, lineEnd - at);
            if (const qsizetype semi = sizeText.indexOf(';'); semi >= 0)
                sizeText.truncate(semi);
            bool ok = false;
            const qlonglong size = sizeText.trimmed().toLongLong(&ok, 16);
            // The limit counts the body so far plus this chunk, so many small chunks cannot pass 4
            // MiB either.
            if (!ok || size < 0 || body.size() + size > kMaxAnswer)
                return State::Broken;
            at = lineEnd + 2;
            if (size == 0) {
                // The last chunk: the body is whole (trailers are not needed).
                body_ = body;
                return State::Complete;
            }
            // Needs the data plus the two bytes after it. Example: "5\r\nhello\r\n0\r\n\r\n" reads
            // size 5, appends "hello", skips the next two bytes and then meets size 0.
            if (data.size() - at < size + 2)
                return more;
            body += data.mid(at, size);
            at += size + 2;
        }
    }

    qsizetype start_ = 0;
    int status_ = 0;
    std::optional<qlonglong> length_;
    bool chunked_ = false;
    QByteArray body_;
};

HttpAnswer failed(const QString& why)
{
    HttpAnswer a;
    a.error = why;
    return a;
}

} // namespace

QByteArray httpPostRequest(const QUrl& url, const HttpHeaders& headers, const QByteArray& body)
{
    // Path and query stay percent-encoded; an empty path is sent as "/".
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    const bool https = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';   // an IPv6 address
    if (url.port() > 0 && url.port() != (https ? 443 : 80))
        host += ':' + QByteArray::number(url.port());
    QByteArray out = "POST " + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto& [name, value] : headers)
        out += name + ": " + value + "\r\n";
    // Connection: close lets an answer without a length end with the connection, which
    // AnswerReader relies on.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    out += body;
    return out;
}

HttpAnswer postOnce(const QUrl& url, const HttpHeaders& headers, const QByteArray& body, int timeoutMs)
{
    const bool https = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    if (!url.isValid() || url.host().isEmpty())
        return failed(QStringLiteral("地址无效"));
    const quint16 port = quint16(url.port(https ? 443 : 80));

    std::unique_ptr<QTcpSocket> socket;
    if (https) {
        if (!QSslSocket::supportsSsl())
            return failed(QStringLiteral("本机不支持加密连接"));
        socket = std::make_unique<QSslSocket>();
    } else {
        socket = std::make_unique<QTcpSocket>();
    }

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    HttpAnswer answer;
    bool done = false;
    QByteArray received;
    AnswerReader reader;
    // The done flag lets only the first outcome count; a timeout after a complete answer is
    // ignored.
    auto finish = [&](HttpAnswer a) {
        if (done)
            return;
        done = true;
        answer = std::move(a);
        loop.quit();
    };
    auto readMore = [&](bool closed) {
        received += socket->readAll();
        switch (reader.read(received, closed)) {
        case AnswerReader::State::NeedMore:
            break;
        case AnswerReader::State::Complete: {
            HttpAnswer a;
            a.answered = true;
            a.status = reader.status();
            a.body = reader.body();
            finish(a);
            break;
        }
        case AnswerReader::State::Broken:
            // The message tells a connection closed before any byte apart from an answer that
            // arrived but cannot be read.
            finish(failed(received.isEmpty() ? QStringLiteral("连接在应答之前被关闭") : QStringLiteral("应答不完整或无法识别")));
            break;
        }
    };
    const QByteArray request = httpPostRequest(url, headers, body);
    auto send = [&] { socket->write(request); };   // the only place the request is written

    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        HttpAnswer a = failed(QStringLiteral("超时"));
        a.timedOut = true;
        finish(a);
    });
    QObject::connect(socket.get(), &QTcpSocket::readyRead, &loop, [&] { readMore(false); });
    QObject::connect(socket.get(), &QTcpSocket::disconnected, &loop, [&] { readMore(true); });
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError e) {
        // A remote close is an end of data, not a failure: the bytes so far are parsed as closed.
        if (e == QAbstractSocket::RemoteHostClosedError) {
            readMore(true);
            return;
        }
        finish(failed(socket->errorString()));
    });
    if (https) {
        auto* ssl = static_cast<QSslSocket*>(socket.get());
        // For TLS the request waits for the handshake, not just the TCP connection.
        QObject::connect(ssl, &QSslSocket::encrypted, &loop, send);
        // The timer is started before connecting, so name lookup, connecting, handshake and
        // reading all share one timeout.
        timer.start(timeoutMs);
        ssl->connectToHostEncrypted(url.host(), port);
    } else {
        QObject::connect(socket.get(), &QTcpSocket::connected, &loop, send);
        timer.start(timeoutMs);
        socket->connectToHost(url.host(), port);
    }
    // A handler may already have called finish before the loop runs, and a quit before exec would
    // not stop it.
    if (!done)
        loop.exec();
    // Disconnecting first keeps the signals that abort emits from reaching handlers that use
    // locals of this call.
    socket->disconnect();
    socket->abort();
    return answer;
}

} // namespace rv
