/*
 * Holds one replaceable clock function that now() uses when set, else the system time; today()
 * derives from now().
 */
#include "data/clock.h"

#include <QElapsedTimer>

namespace rv {

namespace {
std::function<QDateTime()>& clock()
{
    static std::function<QDateTime()> c;
    return c;
}
} // namespace

QDateTime now() { return clock() ? clock()() : QDateTime::currentDateTime(); }

QDate today() { return now().date(); }

void setClock(const std::function<QDateTime()>& c) { clock() = c; }

void setFixedNow(const QDateTime& moment)
{
    QElapsedTimer since;
    since.start();
    // Each call adds the real time elapsed since setting, so 09:00 read 2 s later gives 09:00:02.
    clock() = [moment, since] { return moment.addMSecs(since.elapsed()); };
}

void useSystemClock() { clock() = nullptr; }

} // namespace rv
