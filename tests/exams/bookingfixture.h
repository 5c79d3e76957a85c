#pragma once
// What the tests of the exam bookings share: sites, waiting students,
// bookings and sittings inserted directly, and the workbooks read back with
// python3-xlrd.
#include "tests/support/dbfixture.h"

#include <QJsonArray>
#include <QJsonObject>

namespace bookingtest {

// The values a student's booking copies.
struct StudentValues {
    QString name;
    QString phone = QStringLiteral("13800000000");
    QString idNumber = QStringLiteral("110101199001011234");
    QString licenceType = QStringLiteral("C1");
    QString skillNumber = QStringLiteral("JN0001");
    QString stage = QStringLiteral("2");
};

class BookingTest : public rvtest::DbTest {
protected:
    qint64 addSite(const QString& name, const QString& address, int limit);
    // A student with `v`; on the waiting list when `waiting`.
    qint64 addStudentWith(const StudentValues& v, bool waiting = false);
    // A booking with its result and absence row, as an assignment writes them.
    void addSitting(qint64 student, const QString& date, const QString& subject, const QString& site,
                    const QString& address = QStringLiteral("考试路1号"));
    // The students on the waiting list, by id.
    QStringList waitingIds();
};

// What xlrd finds in an .xls file (tests/fixtures/xls_dump.py).
QJsonObject dumpXls(const QString& path, bool valuesOnly = false);
QJsonObject firstSheet(const QJsonObject& dump);
// The cell (row, column) counted from 1.
QJsonObject cellOf(const QJsonObject& sheet, int row, int column);
// Its value as text: a number without decimals, a text as it is, "" when empty
// or beyond the sheet.
QString valueOf(const QJsonObject& sheet, int row, int column);
// The merged ranges as "B1:H2".
QStringList mergesOf(const QJsonObject& sheet);
// Thin borders on all four sides.
bool boxed(const QJsonObject& cell);

} // namespace bookingtest
