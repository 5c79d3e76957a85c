/*
 * Tests reachability by opening a TCP connection and waiting in a local QEventLoop that ends on
 * connection, on error or on a timer. urlReachable reduces a URL to the host and port for
 * hostReachable, and waitResponsive runs the same kind of loop as a plain pause.
 */
#include "platform/network.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

namespace rv {

bool hostReachable(const QString& host, quint16 port, int timeoutMs)
{
    if (host.isEmpty() || port == 0)
        return false;
    QTcpSocket socket;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool connected = false;
    QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] {
        connected = true;
        loop.quit();
    });
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, [&] { loop.quit(); });
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    socket.connectToHost(host, port);
    timer.start(qMax(1, timeoutMs));
    // If connectToHost has already failed synchronously, the loop is not entered, because its quit
    // was signalled before it could run and it would then wait for the timer.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        loop.exec();
    socket.abort();
    return connected;
}

bool urlReachable(const QUrl& url, int timeoutMs)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const int defaultPort = url.scheme() == QStringLiteral("https") ? 443 : 80;
    return hostReachable(url.host(), static_cast<quint16>(url.port(defaultPort)), timeoutMs);
}

void waitResponsive(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(qMax(0, ms), &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace rv
