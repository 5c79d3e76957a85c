#pragma once
// What happens to an exam sitting after the exam: an absence or a result is
// recorded on the rows the booking-list assignment wrote for it (a sitting is
// the student, the subject and the exam date), a pass moves the student to
// the next stage, and a booking may be withdrawn before the exam.
#include <QDate>
#include <QString>

#include <optional>

namespace rv {

// The coach credited with a pass: the coach of the student's first lesson of
// the subject (the lowest 排课记录 id); "" when he has none.
QString responsibleCoach(qint64 id, const QString& subject);

// Parameter '18' (days from the last pass to the licence) as a number: one
// or two digits; nothing for any other text.
std::optional<int> licenceInterval(const QString& text);
// The text of a bad parameter '18'.
QString badLicenceIntervalText();

// A result to record.
struct ExamResult {
    qint64 id = 0;
    QString stage;          // the subject of the sitting, '1'..'4'
    bool passed = true;
    QDate examDate;
    bool ban = false;       // 禁考状态 '1' as well
    QString coach;          // 负责教练
    int licenceDays = 0;    // parameter '18', for a pass of stage '4'
};
enum class ResultOutcome { Recorded, NoSitting, Failed };
// Writes the result row, the ban, the stage one on and (for a pass of '1')
// 理论通过日期 or (for a pass of '4') 下证日期, all in one transaction.
// NoSitting when the student has no sitting of the subject on that day
// (nothing written); Failed when the database refused (nothing written, the
// reason shown after the rollback).
ResultOutcome recordExamResult(const ExamResult& r);

// Records the student's absence from his sitting of `stage` on `examDate`
// (记录日期 = today). The rows changed (0: no such sitting), −1 when refused
// (reported by the runner).
int recordAbsence(qint64 id, const QString& stage, const QDate& examDate);

// Sets 禁考状态 of the student to `code`. The rows changed, −1 when refused
// (reported by the runner).
int banStudent(qint64 id, const QString& code);

// Withdraws the student's bookings of `examDate` (约考记录表) and puts him back
// on the waiting list unless he is on it, in one transaction. The result and
// absence rows of the sitting stay.
enum class WithdrawOutcome { Withdrawn, NoBooking, Failed };
WithdrawOutcome withdrawBooking(qint64 id, const QString& examDate);

} // namespace rv
