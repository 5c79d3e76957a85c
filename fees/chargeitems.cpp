/*
 * Reads and writes the charge items and their standards per licence type. New item numbers come
 * from kUsedItemNumbers, the union of item numbers and the item numbers that standards refer to.
 * nextChargeItemNumber and addChargeItem therefore both skip a number that a standard still uses.
 * readItems returns (number, name) pairs, and changedRows returns the changed row count, with −1
 * when a refusal is left in lastRunError.
 */
#include "fees/chargeitems.h"

#include "data/database.h"
#include "data/numbering.h"
#include "platform/prompter.h"
#include "widgets/windowutil.h"

namespace rv {

namespace {

// Every number an item or a standard uses.
const QString kUsedItemNumbers = QStringLiteral(
    "select 编号 from 收费项目表 where 编号 is not null union "
    "select 收费项目 from 收费标准表 where 收费项目 is not null order by 1");

QList<ChargeItem> readItems(const QString& statement)
{
    QList<ChargeItem> out;
    SqlQuery q(db().connection());
    const int n = runSql(q, statement, true, true);
    // The loop stops after n rows or at the first seek that fails. A refused select gives an n
    // below 1 and an empty list.
    for (int r = 0; r < n && q.seek(r); ++r)
        out << ChargeItem{int(q.integer(0)), q.str(1)};
    return out;
}

int changedRows(const QString& pattern, const SqlArgs& args)
{
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q, pattern, args, false, true);
    return lastRunError().isEmpty() ? n : -1;
}

} // namespace

int nextChargeItemNumber()
{
    return nextFreeNumber(kUsedItemNumbers, 1);
}

std::optional<int> addChargeItem(const QString& name)
{
    // The insert runs under the number found free, and it counts as done only when exactly one row
    // was inserted.
    return insertUnderFreeNumber(QStringLiteral("收费项目表"), kUsedItemNumbers, 1, [&](WriteBatch& w, int number) {
        return w.run(QStringLiteral("insert into 收费项目表(收费项目,编号)values('%s',%d)"), {name, number}) == 1;
    });
}

int deleteChargeItem(int number)
{
    return changedRows(QStringLiteral("delete from 收费项目表 where 编号=%d"), {number});
}

QList<ChargeItem> chargeItems()
{
    return readItems(QStringLiteral("select 编号,收费项目 from 收费项目表 where 1=1 order by 编号"));
}

QList<ChargeItem> pricedChargeItems()
{
    return readItems(QStringLiteral("select distinct a.收费项目 as 编号,b.收费项目 from 收费标准表 a inner join 收费项目表 b "
                                    "on a.收费项目=b.编号 order by 编号"));
}

bool isPricedPerHour(const QString& itemName) { return itemName.contains(QStringLiteral("课时")); }

std::optional<qint64> lookUpFee(int item, const QString& licenceType)
{
    // An empty licence type gives nothing without querying.
    if (licenceType.isEmpty())
        return std::nullopt;
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q, QStringLiteral("select 费用 from 收费标准表 where 收费项目=%d and 驾照类型='%s' order by id"),
                               {item, licenceType}, true, true);
    // No standard, a refused select and a null fee all give nothing. When a pair has several
    // standards, the one with the lowest id wins.
    if (n <= 0 || q.value(0).isNull())
        return std::nullopt;
    return q.integer(0);
}

bool addChargeStandard(int item, const QString& licenceType, qint64 fee)
{
    SqlQuery q(db().connection());
    // Success is judged only from lastRunError; the returned row count is ignored.
    runSqlFormat(q, QStringLiteral("insert into 收费标准表 (收费项目,驾照类型,费用)values(%d,'%s',%d)"),
                 {item, licenceType, fee}, false, true);
    return lastRunError().isEmpty();
}

int deleteChargeStandard(qint64 id)
{
    return changedRows(QStringLiteral("delete from 收费标准表 where id=%d"), {id});
}

int updateChargeStandardFee(qint64 id, qint64 fee)
{
    return changedRows(QStringLiteral("update 收费标准表 set 费用=%d where id=%d"), {fee, id});
}

} // namespace rv
