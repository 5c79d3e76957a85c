#pragma once
// Network services of the operating system: whether a host can be reached.
//
// The program's "is the machine connected to the internet" question is asked
// of the host it actually wants to talk to: a TCP connection to that host's
// port is opened with a short timeout and closed again. The wait runs in a
// local event loop, so windows keep repainting.
#include <QString>
#include <QUrl>

namespace rv {

// Whether a TCP connection to host:port opens within `timeoutMs`.
bool hostReachable(const QString& host, quint16 port, int timeoutMs);
// The same for the host and port of a URL (port 80 for http, 443 for https
// when the URL names none). False for an empty or invalid URL.
bool urlReachable(const QUrl& url, int timeoutMs);

// Keeps the current thread's events flowing for `ms` milliseconds (a pause
// during which windows repaint and timers fire).
void waitResponsive(int ms);

} // namespace rv
