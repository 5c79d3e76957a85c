/*
 * Converts dates and moments to and from the fixed text forms stored in the tables, reads the text
 * of masked date edits, and builds enrolment months and student numbers from dates.
 */
#include "data/dates.h"

#include <QRegularExpression>

namespace rv {

QString dateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

QString momentText(const QDateTime& t) { return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

QString todayText() { return dateText(today()); }

QString nowText() { return momentText(now()); }

// The text goes through readMaskedDate, so padded or spaced input such as "2012- 2- 5" still
// converts; empty or invalid text gives a null QDate.
QDate dateFromText(const QString& text) { return readMaskedDate(text).state == MaskedDateState::Valid
        ? QDate::fromString(readMaskedDate(text).text, QStringLiteral("yyyy-MM-dd")) : QDate(); }

// Takes the first six characters of "yyyyMMdd": 2012-02-05 gives "201202". An invalid date formats
// as empty, so the result is empty too.
QString enrolmentMonth(const QDate& enrolment) { return enrolment.toString(QStringLiteral("yyyyMMdd")).left(6); }

MaskedDate readMaskedDate(const QString& text)
{
    QString t = text;
    // The mask's blank '_' counts as a space, so an untouched "____-__-__" reads as Empty, like "
    // -  -  ".
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (t.trimmed().remove(QLatin1Char('-')).trimmed().isEmpty())
        return {MaskedDateState::Empty, {}};
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{4})\\s*-\\s*(\\d{1,2})\\s*-\\s*(\\d{1,2})\\s*$"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return {MaskedDateState::Invalid, {}};
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // QDate refuses out-of-range parts such as month 13 or 30 February, so those are Invalid even
    // though the pattern matched.
    if (!d.isValid())
        return {MaskedDateState::Invalid, {}};
    return {MaskedDateState::Valid, dateText(d)};
}

QString studentNumber(const QDate& today, qint64 serial)
{
    // The field width of 5 is a minimum: 2012-02-05 with serial 42 gives "120205" + "00042", and a
    // six-digit serial stays whole.
    return today.toString(QStringLiteral("yyMMdd")) + QStringLiteral("%1").arg(serial, 5, 10, QLatin1Char('0'));
}

} // namespace rv
