#pragma once
// The program's idea of today and now. Every window and rule asks here rather
// than the system clock directly, so that tests can set the day (a run that
// must see the date change, a cutoff of 1095 days, a licence day) and the
// whole program agrees on it.
#include <QDate>
#include <QDateTime>

#include <functional>

namespace rv {

QDate today();
QDateTime now();

// Replaces the clock (tests); an empty function returns to the system clock.
// A fixed moment keeps running: now() advances from it as real time passes.
void setClock(const std::function<QDateTime()>& clock);
void setFixedNow(const QDateTime& moment);
void useSystemClock();

// Sets a fixed moment for the lifetime of the object (tests).
class FixedClock {
public:
    explicit FixedClock(const QDateTime& moment) { setFixedNow(moment); }
    explicit FixedClock(const QDate& day) : FixedClock(QDateTime(day, QTime(9, 0))) {}
    ~FixedClock() { useSystemClock(); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;
};

} // namespace rv
