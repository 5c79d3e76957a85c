#include "exams/examassignment.h"

#include "data/database.h"
#include "data/sqlrunner.h"
#include "platform/prompter.h"

#include <QSet>

#include <functional>

namespace rv {

namespace {

// head + `rows` copies of `tuple` joined by commas (one multi-row statement).
QString repeatedTuples(const QString& head, const QString& tuple, qsizetype rows)
{
    QString s = head;
    s.reserve(head.size() + rows * (tuple.size() + 1));
    for (qsizetype r = 0; r < rows; ++r) {
        if (r)
            s += QLatin1Char(',');
        s += tuple;
    }
    return s;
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
    return QStringLiteral("学员“%1”已不在约考名单中（可能已由其他工作站分派），本次分派没有保存，请重新提取学员后再分派").arg(name);
}

AssignmentOutcome writePlacements(const QList<ExamPlacement>& placements, const QString& date, const QString& subject,
                                  int rowsPerStatement)
{
    AssignmentOutcome out;
    const qsizetype chunk = qMax(1, rowsPerStatement);
    SqlQuery q(db().connection());
    bool taken = false;
    // The first failure, shown once the transaction is rolled back (never
    // while it holds the database).
    QString failure;
    // Runs one statement; false on failure. A statement of several rows is
    // named by its first row in the message.
    auto run = [&](const QString& pattern, const SqlArgs& args, int* affected = nullptr, qsizetype rows = 1,
                   const QString& firstRowPattern = {}, const SqlArgs& firstRowArgs = {}) {
        const int n = runSqlFormat(q, pattern, args, false, false);
        if (affected)
            *affected = n;
        if (lastRunError().isEmpty())
            return true;
        failure = lastRunError();
        if (rows > 1) {
            const QString shown = prepareStatement(firstRowPattern, firstRowArgs).display
                                  + QStringLiteral(",…（共%1行）").arg(rows);
            failure.replace(prepareStatement(pattern, args).display, shown);
        }
        return false;
    };
    // Runs `tuple` over the placements in `which`, `chunk` rows per statement.
    // `head` may name the table with an Ident in `headArgs`.
    auto runChunked = [&](const QString& head, const SqlArgs& headArgs, const QString& tuple,
                          const QList<const ExamPlacement*>& which,
                          const std::function<void(const ExamPlacement&, SqlArgs&)>& values) {
        for (qsizetype from = 0; from < which.size(); from += chunk) {
            const qsizetype rows = qMin(chunk, which.size() - from);
            SqlArgs args = headArgs, first = headArgs;
            for (qsizetype i = from; i < from + rows; ++i)
                values(*which[i], args);
            values(*which[from], first);
            if (!run(repeatedTuples(head, tuple, rows), args, nullptr, rows, head + tuple, first))
                return false;
        }
        return true;
    };

    const bool committed = db().inTransaction([&] {
        QList<const ExamPlacement*> all;
        all.reserve(placements.size());
        for (const ExamPlacement& p : placements)
            all.append(&p);

        // Off the waiting list first: a student another workstation has
        // assigned meanwhile is no longer there, and nothing is written.
        for (qsizetype from = 0; from < all.size(); from += chunk) {
            const qsizetype rows = qMin(chunk, all.size() - from);
            SqlArgs args;
            for (qsizetype i = from; i < from + rows; ++i)
                args.push_back(all[i]->student.id);
            int removed = 0;
            if (!run(repeatedTuples(QStringLiteral("delete from 约考学员信息表 where 学员 in ("), QStringLiteral("%d"), rows)
                         + QLatin1Char(')'),
                     args, &removed))
                return false;
            if (removed != rows) {
                taken = true;
                return false;
            }
        }

        if (!runChunked(QStringLiteral("insert into 约考记录表(姓名,联系电话,身份证号码,驾照类型,技能编号,考点名称,学员,考试日期,进度状态,地址)values"),
                        {}, QStringLiteral("('%s','%s','%s','%s','%s','%s',%d,'%s','%s','%s')"), all,
                        [&](const ExamPlacement& p, SqlArgs& a) {
                            const WaitingStudent& s = p.student;
                            for (const SqlArg& v : SqlArgs{s.name, s.phone, s.idNumber, s.licenceType, s.skillNumber,
                                                           p.site.name, s.id, date, subject, p.site.address})
                                a.push_back(v);
                        }))
            return false;

        // The result and absence rows. A sitting withdrawn from this day keeps
        // its rows: those are reused (they take the new site), never doubled.
        for (const QString& table : {QStringLiteral("约考成绩表"), QStringLiteral("约考未参加学员表")}) {
            QSet<qint64> existing;
            if (!sittingStudents(q, table, date, subject, &existing)) {
                failure = lastRunError();
                return false;
            }
            QList<const ExamPlacement*> fresh;
            for (const ExamPlacement* p : all) {
                if (!existing.contains(p->student.id)) {
                    fresh.append(p);
                    continue;
                }
                if (!run(QStringLiteral("update %s set 考点名称='%s' where 学员=%d and 进度状态='%s' and 考试日期='%s'"),
                         {Ident{table}, p->site.name, p->student.id, subject, date}))
                    return false;
            }
            if (!runChunked(QStringLiteral("insert into %s(学员,进度状态,考试日期,考点名称)values"), {Ident{table}},
                            QStringLiteral("(%d,'%s','%s','%s')"), fresh, [&](const ExamPlacement& p, SqlArgs& a) {
                                for (const SqlArg& v : SqlArgs{p.student.id, subject, date, p.site.name})
                                    a.push_back(v);
                            }))
                return false;
        }
        return true;
    });
    if (committed) {
        out.state = AssignmentOutcome::Written;
        return out;
    }
    if (!failure.isEmpty())
        prompter().message(failure, QStringLiteral("出错"), Icon::Error);
    if (!taken)
        return out;
    // Rolled back: name the first student who is no longer waiting.
    out.state = AssignmentOutcome::Taken;
    QSet<qint64> waiting;
    const int n = runSqlFormat(q, QStringLiteral("select 学员 from 约考学员信息表"), {}, true, true);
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
