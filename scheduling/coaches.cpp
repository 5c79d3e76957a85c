#include "scheduling/coaches.h"

#include "data/database.h"
#include "data/dates.h"
#include "scheduling/choicegroup.h"
#include "data/writebatch.h"

namespace rv {

QString coachEntryProblem(const CoachFields& c)
{
    if (c.name.trimmed().isEmpty())
        return QStringLiteral("姓名为必填项");
    if (c.phone.trimmed().isEmpty())
        return QStringLiteral("联系电话为必填项");
    return {};
}

namespace {
// Whether a coach other than `exceptId` has the name (−1: any coach).
bool nameTaken(const QString& name, qint64 exceptId)
{
    SqlQuery q(db().connection());
    return runSqlFormat(q, QStringLiteral("select id from 教练信息表 where 姓名='%s' and id<>%d"), {name, exceptId}, true,
                        true) > 0;
}
// The coach's name as stored, read inside the transaction of `w`; false (with
// the outcome) when the coach is gone or the select failed.
bool storedName(WriteBatch& w, qint64 id, QString* name, CoachWrite* outcome)
{
    if (w.select(QStringLiteral("select 姓名 from 教练信息表 where id=%d"), {id}) <= 0) {
        *outcome = w.failed() ? CoachWrite::Failed : CoachWrite::Missing;
        return false;
    }
    *name = w.query().str(0);
    return true;
}
} // namespace

CoachWrite addCoach(const CoachFields& c)
{
    if (nameTaken(c.name, -1))
        return CoachWrite::NameTaken;
    bool taken = false;
    const bool done = writeInOneTransaction([&](WriteBatch& w) {
        // The name is checked again by the insert itself: another workstation
        // may have added the same coach a moment ago.
        const int n = w.run(QStringLiteral("insert into 教练信息表(姓名,教练车,联系电话,训练场地) select '%s','%s','%s','%s' "
                                           "where not exists (select 1 from 教练信息表 where 姓名='%s')"),
                            {c.name, c.car, c.phone, c.ground, c.name});
        taken = !w.failed() && n == 0;
        return n == 1;
    });
    if (done)
        return CoachWrite::Done;
    return taken ? CoachWrite::NameTaken : CoachWrite::Failed;
}

CoachWrite updateCoach(qint64 id, const CoachFields& c)
{
    if (nameTaken(c.name, id))
        return CoachWrite::NameTaken;
    CoachWrite outcome = CoachWrite::Failed;
    writeInOneTransaction([&](WriteBatch& w) {
        QString oldName;
        if (!storedName(w, id, &oldName, &outcome))
            return false;
        const int n = w.run(QStringLiteral("update 教练信息表 set 姓名='%s',联系电话='%s',教练车='%s',训练场地='%s' where id=%d "
                                           "and not exists (select 1 from 教练信息表 where 姓名='%s' and id<>%d)"),
                            {c.name, c.phone, c.car, c.ground, id, c.name, id});
        if (w.failed())
            return false;
        if (n == 0) {
            outcome = CoachWrite::NameTaken;
            return false;
        }
        if (oldName != c.name) {
            // The coach takes his duty and his coming lessons with him; the
            // lessons already given stay under the name he had then.
            const QString from = todayText();
            w.run(QStringLiteral("update 执勤教练信息表 set 教练姓名='%s' where 教练姓名='%s'"), {c.name, oldName});
            w.run(QStringLiteral("update 排课记录 set 教练='%s' where 教练='%s' and 预约日期>='%s'"), {c.name, oldName, from});
            w.run(QStringLiteral("update 课程表 set 教练='%s' where 教练='%s' and 训练日期>='%s'"), {c.name, oldName, from});
        }
        outcome = w.failed() ? CoachWrite::Failed : CoachWrite::Done;
        return !w.failed();
    });
    return outcome;
}

CoachWrite deleteCoach(qint64 id)
{
    CoachWrite outcome = CoachWrite::Failed;
    writeInOneTransaction([&](WriteBatch& w) {
        QString name;
        if (!storedName(w, id, &name, &outcome))
            return false;
        w.run(QStringLiteral("delete from 教练信息表 where id=%d"), {id});
        // His duty goes with him (unless an older database holds another
        // coach of the same name, who keeps it).
        w.run(QStringLiteral("delete from 执勤教练信息表 where 教练姓名='%s' "
                             "and not exists (select 1 from 教练信息表 where 姓名='%s')"),
              {name, name});
        outcome = w.failed() ? CoachWrite::Failed : CoachWrite::Done;
        return !w.failed();
    });
    return outcome;
}

bool readCoach(qint64 id, CoachFields* c)
{
    SqlQuery q(db().connection());
    if (runSqlFormat(q, QStringLiteral("select 姓名,教练车,训练场地,联系电话 from 教练信息表 where id=%d"), {id}, true, true) <= 0)
        return false;
    *c = CoachFields{q.str(0), q.str(1), q.str(3), q.str(2)};
    return true;
}

QStringList carPlates() { return readTexts(QStringLiteral("select 车辆编号 from 车辆信息表 where 1=1 order by id")); }

QStringList groundNames() { return readTexts(QStringLiteral("select 场地 from 训练场地表 where 1=1 order by id")); }

QStringList coachNames() { return readTexts(QStringLiteral("select 姓名 from 教练信息表 where 1=1 order by id")); }

} // namespace rv
