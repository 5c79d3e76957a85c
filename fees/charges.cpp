/*
 * Saves one charge in a single transaction. It reads the student's ban state as stored now, adds
 * any top-up hours to his total, and inserts the charge row. SavedCharge returns the saved flag,
 * the ban state, the new charge id and any error text. After each statement, failed copies
 * lastRunError into out.error, so the first refusal ends the transaction with its reason in the
 * result.
 */
#include "fees/charges.h"

#include "data/database.h"

namespace rv {

QString hourTopUpText(int hours) { return QStringLiteral("追加%1个课时").arg(hours); }

QString studentGoneText() { return QStringLiteral("该学员已不在数据库中，不能收费"); }

SavedCharge saveCharge(const ChargeToSave& charge)
{
    SavedCharge out;
    Database& d = db();
    SqlQuery q(d.connection());
    auto failed = [&] {
        out.error = lastRunError();
        return !out.error.isEmpty();
    };
    out.saved = d.inTransaction([&] {
        // The student as stored now (another workstation may have removed him).
        const int found = runSqlFormat(q, QStringLiteral("select 禁考状态 from 学员信息表 where id=%d"), {charge.student},
                                       true, false);
        if (failed())
            return false;
        if (found <= 0) {
            out.error = studentGoneText();
            return false;
        }
        out.banState = q.str(0).trimmed();
        // Any non-zero hours, negative ones too, change 总学时, and coalesce counts a null total as
        // 0. The update must change exactly one row, otherwise the student is taken as gone.
        if (charge.hours != 0) {
            const int changed = runSqlFormat(q, QStringLiteral("update 学员信息表 set 总学时=coalesce(总学时,0)+%d where id=%d"),
                                             {charge.hours, charge.student}, false, false);
            if (failed())
                return false;
            if (changed != 1) {
                out.error = studentGoneText();
                return false;
            }
        }
        // A top-up is named after its hours, so 3 hours gives 追加3个课时 instead of the item name.
        const QString item = charge.hours != 0 ? hourTopUpText(charge.hours) : charge.itemName;
        const int rows = runSqlFormat(q,
            QStringLiteral("insert into 其他收费表(收费项,收费额,学员,经办人,日期)values('%s',%d,%d,'%s','%s') returning id"),
            {item, charge.amount, charge.student, charge.operatorName, charge.day}, true, false);
        if (failed())
            return false;
        // returning id gives the new row's id. If no row comes back, chargeId is left unset.
        if (rows > 0)
            out.chargeId = q.integer(0);
        return true;
    });
    return out;
}

} // namespace rv
