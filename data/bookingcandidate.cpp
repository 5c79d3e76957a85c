/*
 * Reads one student's row again by id through the shared database's query runner, and turns each
 * NULL column into an empty text so that callers compare plain strings.
 */
#include "data/bookingcandidate.h"

#include "data/database.h"

namespace rv {

namespace {
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
} // namespace

std::optional<BookingCandidate> readBookingCandidate(qint64 id)
{
    SqlQuery q(db().connection());
    // A result of zero or less (no row, or an error) gives nothing; the id goes into the statement
    // through the %d format.
    if (runSqlFormat(q,
                     QStringLiteral("select id,姓名,进度状态,禁考状态,倒桩消耗学时,场内消耗学时,场外消耗学时,分校编号 "
                                    "from 学员信息表 where id=%d"),
                     {id}, true, true) <= 0)
        return std::nullopt;
    BookingCandidate c;
    c.id = q.integer(QStringLiteral("id"));
    c.name = text(q.value(QStringLiteral("姓名")));
    c.stage = text(q.value(QStringLiteral("进度状态")));
    c.ban = text(q.value(QStringLiteral("禁考状态")));
    c.stakesFlag = text(q.value(QStringLiteral("倒桩消耗学时")));
    c.courseFlag = text(q.value(QStringLiteral("场内消耗学时")));
    c.roadFlag = text(q.value(QStringLiteral("场外消耗学时")));
    c.branch = text(q.value(QStringLiteral("分校编号")));
    return c;
}

} // namespace rv
