/*
 * Advances the serial in parameter '20' with one update that returns the new value, and builds the
 * student number from it and the day with studentNumber.
 */
#include "data/studentnumber.h"

#include "data/database.h"
#include "data/dates.h"

namespace rv {

QString newStudentNumber(Database& dm, const QDate& today)
{
    SqlQuery q(dm.connection());
    const int rows = runSql(q,
        QStringLiteral("update 参数表 set 参数内容=cast(cast(参数内容 as integer)+1 as text) "
                       "where 参数编号='20' returning 参数内容"),
        true, true);
    // No returned row, or a failure the runner has already shown, gives "".
    if (rows <= 0)
        return {};
    return studentNumber(today, q.str(0).toLongLong());
}

} // namespace rv
