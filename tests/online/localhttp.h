#pragma once
// A small HTTP server on 127.0.0.1 for the tests: answers every request with
// the status and body given, or never answers when told to stay silent, and
// keeps the requests it received.
#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>

namespace rvtest {

class LocalHttp : public QObject {
public:
    LocalHttp()
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                s->setParent(this);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { readFrom(s); });
            }
        });
    }
    quint16 port() const { return server_.serverPort(); }
    QString url(const QString& path = QStringLiteral("/notice")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }

    int status = 200;
    QByteArray body;
    bool silent = false;
    QList<QByteArray> requests;   // the request heads

private:
    void readFrom(QTcpSocket* s)
    {
        QByteArray& buf = pending_[s];
        buf += s->readAll();
        const qsizetype end = buf.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        requests << buf.left(end);
        if (silent)
            return;
        const QByteArray reason = status == 200 ? "OK" : "Not Found";
        s->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: text/html; charset=utf-8\r\n"
                 "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

} // namespace rvtest
