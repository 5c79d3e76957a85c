#pragma once
// The text forms of dates and moments stored in the tables, and the
// conversions of the masked date edits.
#include "data/clock.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace rv {

// "yyyy-mm-dd"
QString dateText(const QDate& d);
// "yyyy-mm-dd hh:nn:ss"
QString momentText(const QDateTime& t);
// Today and now in those forms.
QString todayText();
QString nowText();
// The stored date text back as a date (invalid when it is none).
QDate dateFromText(const QString& text);

// Enrolment month 报名序列: "yyyymm" of the enrolment date.
QString enrolmentMonth(const QDate& enrolment);

// What a masked date edit holds, as the windows read it.
enum class MaskedDateState { Empty, Valid, Invalid };
struct MaskedDate {
    MaskedDateState state;
    QString text;   // "yyyy-mm-dd" when Valid, "" otherwise
};
// Reads the text of a date edit with the mask "9999-99-99": untouched (only
// blanks, hyphens and the mask's blank character) is no date; a year-month-day
// that converts is re-formatted with zero padding ("2012-2-5" and
// "2012- 2- 5" give "2012-02-05"); anything else is invalid.
MaskedDate readMaskedDate(const QString& text);

// The untouched text of a masked date field.
inline QString untouchedDateText() { return QStringLiteral("    -  -  "); }

// Student number 学号: the day of entry "yymmdd" and the serial padded to at
// least five digits.
QString studentNumber(const QDate& today, qint64 serial);

} // namespace rv
