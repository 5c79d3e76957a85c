/*
 * Works out and stores a scheduling run, and reads what its dialog needs: the booked students, the
 * duty coaches with their cars, the days of a month that already have lessons, and a stage's daily
 * count. assignLessons builds a LessonPlan purely in memory. writeLessons later writes that plan
 * inside one db() transaction, deleting the served students' bookings before any insert. Every
 * read opens its own SqlQuery on db().connection() and treats a non-positive row count from
 * runSqlFormat as no result. Day texts are zero-padded, so plain text comparison orders them as
 * days.
 */
#include "scheduling/schedulingrun.h"

#include "data/database.h"
#include "platform/prompter.h"
#include "data/repeatedstatement.h"
#include "data/writebatch.h"

#include <QDate>
#include <algorithm>

namespace rv {

// Coaches are filled one after another, not in turn. With 5 students, 2 coaches and perCoach 3,
// the first coach takes students 0–2, the second takes 3–4, and served is 5. With perCoach 2, the
// second takes 2–3, student 4 is left out and served is 4; three days then give 3 × 4 = 12
// lessons.
LessonPlan assignLessons(const std::vector<qint64>& students, const std::vector<DutyCoach>& coaches, int perCoach,
                         QStringList days)
{
    LessonPlan plan;
    // A text sort is enough because the day texts are zero-padded 'yyyy-mm-dd'. Since days is
    // taken by value, the caller's list keeps its own order.
    std::sort(days.begin(), days.end());
    plan.days = days;
    const size_t n = students.size();
    // Who takes whom is the same on every day.
    std::vector<std::pair<const DutyCoach*, qint64>> day;
    size_t next = 0;
    // The pointers into `coaches` are used only before this function returns, so they stay valid.
    for (const DutyCoach& c : coaches) {
        for (int taken = 0; taken < perCoach && next < n; ++taken)
            day.emplace_back(&c, students[next++]);
        // Once every student is taken, the remaining coaches are skipped. A perCoach of zero or
        // less takes nobody and leaves served at 0.
        if (next == n)
            break;
    }
    // next stops at n, so served never exceeds the number of students.
    plan.served = static_cast<int>(next);
    plan.lessons.reserve(day.size() * static_cast<size_t>(days.size()));
    // Days are the outer loop, which gives plan.lessons its day-by-day order.
    for (const QString& d : std::as_const(plan.days))
        for (const auto& [coach, student] : day)
            plan.lessons.push_back({d, coach->name, coach->car, student});
    return plan;
}

QString dayText(int year, int month, int day)
{
    // Month and day are padded to two digits, so month 3 and day 5 end in "-03-05". This keeps
    // text comparisons and the fixed offsets read in daysWithLessons valid.
    return QStringLiteral("%1-%2-%3").arg(year).arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

// ok is false from the start, so every early return reports no number.
int readDailyCount(const QString& stage, bool* ok)
{
    *ok = false;
    SqlQuery q(db().connection());
    // A failed query and a stage without a row both return 0 with ok false.
    if (runSqlFormat(q, QStringLiteral("select xlrs from 进度状态表 where bh='%s'"), {stage}, true, true) <= 0)
        return 0;
    // An empty count (NULL) is no number, whatever the driver makes of it.
    if (q.value(0).isNull())
        return 0;
    // Surrounding blanks are ignored; text such as "12a" leaves ok false and yields 0.
    const int n = q.str(0).trimmed().toInt(ok);
    return *ok ? n : 0;
}

std::vector<BookedStudent> bookedStudents(const QString& stage, const QString& period, const QString& threshold)
{
    std::vector<BookedStudent> out;
    SqlQuery q(db().connection());
    // Only column 0 (the id) and column 1 (the name) are read; the stage in column 2 is not used.
    // coalesce makes a missing theory pass day sort as the empty text, ahead of any date text.
    const int n = runSqlFormat(q,
                               QStringLiteral("select b.学员,a.姓名,b.进度状态 from 学员信息表 a ,预约学员信息表 b where a.id=b.学员 "
                                              "and b.时段类型='%s' and b.时间阀 <= '%s' and b.进度状态='%s' "
                                              "order by coalesce(a.理论通过日期,''),a.姓名,a.id"),
                               {period, threshold, stage}, true, true);
    // n is negative after a failure, hence the clamp before reserve.
    out.reserve(static_cast<size_t>(qMax(n, 0)));
    // The seek check ends the loop early if the result holds fewer rows than reported.
    for (int r = 0; r < n && q.seek(r); ++r)
        out.push_back({q.integer(0), q.str(1)});
    return out;
}

std::vector<DutyCoach> dutyCoachesWithCars(const QString& stage)
{
    std::vector<DutyCoach> out;
    SqlQuery q(db().connection());
    // The join on the coach's name drops any duty coach with no matching row in 教练信息表. A name
    // matching several coach rows yields one entry per row.
    const int n = runSqlFormat(q,
                               QStringLiteral("select a.教练姓名,b.教练车 from 执勤教练信息表 a,教练信息表 b where a.教练姓名=b.姓名 "
                                              "and a.进度状态='%s' order by b.id"),
                               {stage}, true, true);
    for (int r = 0; r < n && q.seek(r); ++r)
        out.push_back({q.str(0), q.str(1)});
    return out;
}

QList<int> daysWithLessons(const QString& stage, int year, int month)
{
    QList<int> out;
    // first and last bound the whole month inclusively as text, for example day 1 to day 30 for a
    // 30-day month.
    const QString first = dayText(year, month, 1);
    const QString last = dayText(year, month, QDate(year, month, 1).daysInMonth());
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q,
                               QStringLiteral("select distinct 预约日期 from 排课记录 where 进度状态='%s' and 预约日期 between '%s' and '%s'"),
                               {stage, first, last}, true, true);
    for (int r = 0; r < n && q.seek(r); ++r) {
        // Characters 8 and 9 of 'yyyy-mm-dd' are the day. Text that is not a day gives 0 and is
        // dropped by the range check, and the contains check keeps one entry per day even when
        // several stored texts share it.
        const int day = q.str(0).mid(8, 2).toInt();
        if (day >= 1 && day <= 31 && !out.contains(day))
            out << day;
    }
    std::sort(out.begin(), out.end());
    return out;
}

QString bookingGoneMessage(const QString& name)
{
    return QStringLiteral("学员“%1”已不在预约名单中（可能已由其他工作站排课或取消预约），本次排课没有保存，请重新选择学员后再排课")
        .arg(name);
}

bool writeLessons(const QString& stage, bool overwrite, const LessonPlan& plan,
                  const std::vector<qint64>& servedStudents, const std::function<void(int)>& progress,
                  bool* bookingGone)
{
    // failure holds the first statement's error text and gone the id of a student whose booking
    // was missing. Both outlive the lambda so the outcome can be reported outside the transaction;
    // a gone of 0 means none.
    QString failure;
    qint64 gone = 0;
    // The statements outlive the transaction: a prepared statement is freed
    // after the rollback, not inside a transaction the server has aborted.
    WriteBatch w;
    // Both inserts take the same five values in the same order, so one SqlArgs serves both.
    RepeatedStatement records(QStringLiteral("insert into 排课记录(教练,预约日期,学员,进度状态,教练车)values('%s','%s',%d,'%s','%s')"));
    RepeatedStatement timetable(QStringLiteral("insert into 课程表(教练,训练日期,学员,进度状态,教练车)values('%s','%s',%d,'%s','%s')"));
    RepeatedStatement bookings(QStringLiteral("delete from 预约学员信息表 where 学员=%d"));
    const bool committed = db().inTransaction([&] {
        // The served students' bookings are used up first: a booking another
        // workstation has scheduled or cancelled since the list was read is
        // no longer there, and nothing is written. The others keep theirs.
        for (qint64 s : servedStudents) {
            // Returning false from the lambda is what rolls the transaction back.
            if (!bookings.run({s})) {
                failure = bookings.error();
                return false;
            }
            // Zero rows deleted means the booking is already gone. The run stops at the first such
            // student and nothing is written.
            if (bookings.query().numRowsAffected() < 1) {
                gone = s;
                return false;
            }
        }
        if (overwrite) {
            // Only this stage's lessons on the chosen days are deleted; other stages on those days
            // stay.
            for (const QString& d : plan.days) {
                w.run(QStringLiteral("delete from 排课记录 where 预约日期='%s' and 进度状态='%s'"), {d, stage});
                w.run(QStringLiteral("delete from 课程表 where 训练日期='%s' and 进度状态='%s'"), {d, stage});
            }
            // WriteBatch skips statements after its first failure, so one check after the loop
            // covers every delete.
            if (w.failed()) {
                failure = w.error();
                return false;
            }
        }
        // Each insert is prepared once and run for every lesson.
        int written = 0;
        for (const PlannedLesson& l : plan.lessons) {
            const SqlArgs args{l.coach, l.day, l.student, stage, l.car};
            if (!records.run(args)) {
                failure = records.error();
                return false;
            }
            if (!timetable.run(args)) {
                failure = timetable.error();
                return false;
            }
            // progress receives 1, 2, … up to plan.lessons.size(), one call per lesson once both
            // of its inserts have run.
            if (progress)
                progress(++written);
        }
        return true;
    });
    if (bookingGone)
        *bookingGone = gone != 0;
    // A failure and a missing booking exclude each other, because each returns from the lambda at
    // once. Either one is shown only here, after the transaction has ended.
    if (!failure.isEmpty()) {
        prompter().message(failure, QStringLiteral("出错"), Icon::Error);
    } else if (gone != 0) {
        // Named as the office knows the student; a student deleted meanwhile
        // by the number.
        SqlQuery q(db().connection());
        QString name = QString::number(gone);
        if (runSqlFormat(q, QStringLiteral("select 姓名 from 学员信息表 where id=%d"), {gone}, true, true) > 0 && q.seek(0))
            name = q.str(0);
        prompter().info(bookingGoneMessage(name));
    }
    // A missing booking returns false like any other rollback; callers tell the two apart by
    // bookingGone.
    return committed;
}

} // namespace rv
