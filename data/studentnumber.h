#pragma once
// Student numbers: the day of entry "yymmdd" and a serial that the database
// advances (parameter '20'), so two workstations never get the same number.
#include "data/clock.h"

#include <QDate>
#include <QString>

namespace rv {

class Database;

// Advances the serial by one in a single statement and returns the new
// student number; "" when the database refused (reported by the runner).
QString newStudentNumber(Database& dm, const QDate& today = rv::today());

} // namespace rv
