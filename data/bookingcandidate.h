#pragma once
// A student as the booking rules read him: of practice-car bookings and of
// the exam waiting list. Read again by id when a booking is made, so a ban or
// a stage recorded at another workstation since the search counts.
#include <QString>

#include <optional>

namespace rv {

// Texts as stored (a NULL is "").
struct BookingCandidate {
    qint64 id = 0;
    QString name;
    QString stage;       // 进度状态
    QString ban;         // 禁考状态
    QString stakesFlag;  // 倒桩消耗学时
    QString courseFlag;  // 场内消耗学时
    QString roadFlag;    // 场外消耗学时
    QString branch;      // 分校编号
};

// The student's row as stored now; nothing when he is gone (or the read
// failed, which the runner has shown).
std::optional<BookingCandidate> readBookingCandidate(qint64 id);

} // namespace rv
