// What the scheduling benchmarks add to the generated database.
#include "bench/support/generator.h"

#include "data/dates.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace rvbench {

bool addSchedulingBenchData(QSqlDatabase& db, const DataSize& size, QString* error)
{
    // The practice notice lists one day's lessons not yet told: of the
    // lessons of tomorrow, the first ones (about 500 at full size) are
    // untold, the others were told after an earlier scheduling run.
    const int untold = std::max(1, int(500LL * size.lessons / 1000000));
    const QString day = rv::dateText(QDate::currentDate().addDays(1));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("update 排课记录 set 约车短信标示 = case when id in "
                             "(select id from 排课记录 where 预约日期=? order by id limit ?) then '0' else '1' end "
                             "where 预约日期=?"));
    q.addBindValue(day);
    q.addBindValue(untold);
    q.addBindValue(day);
    if (!q.exec()) {
        if (error)
            *error = QStringLiteral("排课记录: ") + q.lastError().text();
        return false;
    }
    return true;
}

} // namespace rvbench
