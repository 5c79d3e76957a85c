#include "exams/examassignment.h"

#include "data/database.h"
#include "data/sqlrunner.h"
#include "platform/prompter.h"

#include <QSet>

namespace rv {

namespace {

// "(%d,%d,…)": `n` integer markers for an "in" list.
QString idListPattern(qsizetype n)
{
    QString s = QStringLiteral("(");
    s.reserve(3 * n + 2);
    for (qsizetype i = 0; i < n; ++i)
        s += i ? QStringLiteral(",%d") : QStringLiteral("%d");
    return s + QLatin1Char(')');
}

// The students of a sitting's table that already have a row for the date and
// subject; false when the select failed (lastRunError() says why, nothing is shown).
bool sittingStudents(SqlQuery& q, const QString& table, const QString& date, const QString& subject, QSet<qint64>* out)
{
    const int n = runSqlFormat(q, QStringLiteral("select 学员 from %s where 考试日期='%s' and 进度状态='%s'"),
                               {Ident{table}, date, subject}, true, false);
    if (n < 0)
        return false;
    for (int r = 0; r < n && q.seek(r); ++r)
        out->insert(q.integer(0));
    return true;
}

// The placed students in groups that share a site, at most `size` each.
struct SiteGroup {
    const ExamSite* site;
    QList<qint64> ids;
};
QList<SiteGroup> siteGroups(const QList<ExamPlacement>& placements, qsizetype size)
{
    QList<SiteGroup> groups;
    for (const ExamPlacement& p : placements) {
        if (groups.isEmpty() || groups.last().site->id != p.site.id || groups.last().site->name != p.site.name
            || groups.last().ids.size() >= size)
            groups.append(SiteGroup{&p.site, {}});
        groups.last().ids.append(p.student.id);
    }
    return groups;
}

} // namespace

bool loadWaitingStudents(const QString& subject, QList<WaitingStudent>* out)
{
    out->clear();
    SqlQuery q(db().connection());
    // Empty deadlines and pass days sort first on both engines; the id keeps
    // students with equal keys in one order.
    const int n = runSqlFormat(
        q,
        QStringLiteral("SELECT a.姓名, a.联系电话, a.驾照类型, a.身份证号码, a.技能编号, a.id,a.特例类型 "
                       "FROM 学员信息表 a,约考学员信息表 b WHERE a.id=b.学员 and a.进度状态='%s' "
                       "order by coalesce(a.特例类型,''),coalesce(a.限定日期,''),coalesce(a.理论通过日期,''),a.id"),
        {subject}, true, true);
    if (n < 0)
        return false;
    out->reserve(n);
    for (int r = 0; r < n && q.seek(r); ++r) {
        WaitingStudent s;
        s.name = q.str(0);
        s.phone = q.str(1);
        s.licenceType = q.str(2);
        s.idNumber = q.str(3);
        s.skillNumber = q.str(4);
        s.id = q.integer(5);
        out->append(s);
    }
    return true;
}

bool loadExamSites(QList<ExamSite>* out)
{
    out->clear();
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q, QStringLiteral("select id,考点名称,地址,限报人数 from 考点信息表 where 1=1 order by id"), {},
                               true, true);
    if (n < 0)
        return false;
    for (int r = 0; r < n && q.seek(r); ++r)
        out->append(ExamSite{q.integer(0), q.str(1), q.str(2), static_cast<int>(q.integer(3))});
    return true;
}

int sitePlaces(const QList<ExamSite>& sites)
{
    qint64 places = 0;
    for (const ExamSite& s : sites)
        places += qMax(1, s.limit);
    return static_cast<int>(qMin<qint64>(places, INT_MAX));
}

PlacementPlan planPlacements(const QList<WaitingStudent>& students, const QList<ExamSite>& sites)
{
    PlacementPlan plan;
    plan.places = sitePlaces(sites);
    plan.fits = students.size() <= plan.places;
    if (!plan.fits)
        return plan;
    plan.placements.reserve(students.size());
    qsizetype k = 0;
    int placed = 0;
    for (const WaitingStudent& s : students) {
        plan.placements.append(ExamPlacement{s, sites[k]});
        if (++placed >= sites[k].limit) {
            ++k;
            placed = 0;
        }
    }
    return plan;
}

QString capacityRefusal(int places, int students)
{
    return QStringLiteral("所选考点的限报人数共%1人，少于所选的%2名学员").arg(places).arg(students);
}

QString takenMessage(const QString& name)
{
    return QStringLiteral("学员“%1”已不在约考名单中（可能已由其他工作站分派或删除），本次分派没有保存，请重新提取学员后再分派").arg(name);
}

AssignmentOutcome writePlacements(const QList<ExamPlacement>& placements, const QString& date, const QString& subject,
                                  int rowsPerStatement)
{
    AssignmentOutcome out;
    SqlQuery q(db().connection());
    bool gone = false;
    // The first failure, shown once the transaction is rolled back (never
    // while it holds the database).
    QString failure;
    // Runs one statement over a group's ids (appended to `args` for the
    // "in" list that ends `pattern`); false on failure, and when it does not
    // reach every student of the group (one has left the waiting list, or
    // was deleted, meanwhile).
    auto runOverIds = [&](const QString& pattern, SqlArgs args, const QList<qint64>& ids) {
        for (qint64 id : ids)
            args.push_back(id);
        const int n = runSqlFormat(q, pattern + idListPattern(ids.size()), args, false, false);
        if (!lastRunError().isEmpty()) {
            failure = lastRunError();
            return false;
        }
        if (n < ids.size()) {
            gone = true;
            return false;
        }
        return true;
    };
    const QList<SiteGroup> groups = siteGroups(placements, qMax(1, rowsPerStatement));

    const bool committed = db().inTransaction([&] {
        // Off the waiting list first: a student another workstation has
        // assigned meanwhile is no longer there, and nothing is written.
        for (const SiteGroup& g : groups)
            if (!runOverIds(QStringLiteral("delete from 约考学员信息表 where 学员 in "), {}, g.ids))
                return false;

        // The booking copies the student's values as they are now.
        for (const SiteGroup& g : groups)
            if (!runOverIds(QStringLiteral("insert into 约考记录表(姓名,联系电话,身份证号码,驾照类型,技能编号,考点名称,学员,考试日期,进度状态,地址) "
                                           "select 姓名,联系电话,身份证号码,驾照类型,技能编号,'%s',id,'%s','%s','%s' "
                                           "from 学员信息表 where id in "),
                            {g.site->name, date, subject, g.site->address}, g.ids))
                return false;

        // The result and absence rows. A sitting withdrawn from this day keeps
        // its rows: those are reused (they take the new site), never doubled.
        for (const QString& table : {QStringLiteral("约考成绩表"), QStringLiteral("约考未参加学员表")}) {
            QSet<qint64> existing;
            if (!sittingStudents(q, table, date, subject, &existing)) {
                failure = lastRunError();
                return false;
            }
            for (const SiteGroup& g : groups) {
                QList<qint64> fresh, reused;
                for (qint64 id : g.ids)
                    (existing.contains(id) ? reused : fresh).append(id);
                if (!reused.isEmpty()
                    && !runOverIds(QStringLiteral("update %s set 考点名称='%s' where 进度状态='%s' and 考试日期='%s' and 学员 in "),
                                   {Ident{table}, g.site->name, subject, date}, reused))
                    return false;
                if (!fresh.isEmpty()
                    && !runOverIds(QStringLiteral("insert into %s(学员,进度状态,考试日期,考点名称) "
                                                  "select id,'%s','%s','%s' from 学员信息表 where id in "),
                                   {Ident{table}, subject, date, g.site->name}, fresh))
                    return false;
            }
        }
        return true;
    });
    if (committed) {
        out.state = AssignmentOutcome::Written;
        return out;
    }
    if (!failure.isEmpty())
        prompter().message(failure, QStringLiteral("出错"), Icon::Error);
    if (!gone)
        return out;
    // Rolled back: name the first student who is no longer waiting (or no
    // longer there at all).
    out.state = AssignmentOutcome::Taken;
    QSet<qint64> waiting;
    const int n = runSqlFormat(q, QStringLiteral("select a.id from 学员信息表 a,约考学员信息表 b where a.id=b.学员"), {}, true, true);
    for (int r = 0; r < n && q.seek(r); ++r)
        waiting.insert(q.integer(0));
    for (const ExamPlacement& p : placements) {
        if (!waiting.contains(p.student.id)) {
            out.takenName = p.student.name;
            break;
        }
    }
    return out;
}

} // namespace rv
