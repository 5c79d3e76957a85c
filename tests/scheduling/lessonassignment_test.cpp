// The assignment of the scheduling run, without a database: students, duty
// coaches, the per-coach count and the chosen days give the lessons.
#include "scheduling/schedulingrun.h"

#include <gtest/gtest.h>

namespace {

// Each lesson becomes the last two characters of the day, the coach, the car in parentheses and
// the student, for example "18 P(X) 1".
QStringList describe(const rv::LessonPlan& plan)
{
    QStringList out;
    for (const rv::PlannedLesson& l : plan.lessons)
        out << QStringLiteral("%1 %2(%3) %4").arg(l.day.right(2), l.coach, l.car).arg(l.student);
    return out;
}

TEST(LessonAssignment, CoachesTakeStudentsInOrderOnEveryDay)
{
    const rv::DutyCoach p{QStringLiteral("P"), QStringLiteral("X")};
    const rv::DutyCoach q{QStringLiteral("Q"), QStringLiteral("Y")};
    const rv::DutyCoach noCar{QStringLiteral("王-强!"), QString()};
    struct Case {
        const char* what;
        std::vector<qint64> students;
        std::vector<rv::DutyCoach> coaches;
        int perCoach;
        QStringList days;
        QStringList lessons;
        int served;
    };
    // First case: 5 students, coaches P and Q, 2 each. P takes 1 and 2, Q takes 3 and 4, and 5 is
    // left over. This repeats on every day in ascending order, so served is 4.
    const Case cases[] = {
        {"the office's example: E is left over",
         {1, 2, 3, 4, 5}, {p, q}, 2, {QStringLiteral("2026-03-20"), QStringLiteral("2026-03-18")},
         {"18 P(X) 1", "18 P(X) 2", "18 Q(Y) 3", "18 Q(Y) 4", "20 P(X) 1", "20 P(X) 2", "20 Q(Y) 3", "20 Q(Y) 4"}, 4},
        {"fewer students than places: the second coach gets the rest",
         {7, 8, 9}, {p, q}, 2, {QStringLiteral("2026-03-11")}, {"11 P(X) 7", "11 P(X) 8", "11 Q(Y) 9"}, 3},
        {"fewer students than one coach takes: the next coach gets nobody",
         {7}, {p, q}, 3, {QStringLiteral("2026-03-11")}, {"11 P(X) 7"}, 1},
        {"a count of 0: no lesson, nobody served",
         {1, 2}, {p, q}, 0, {QStringLiteral("2026-03-11")}, {}, 0},
        {"a coach without a car: an empty plate",
         {1, 2}, {noCar}, 4, {QStringLiteral("2026-03-11")}, {"11 王-强!() 1", "11 王-强!() 2"}, 2},
        {"unsorted days are taken in ascending order",
         {1}, {q}, 1, {QStringLiteral("2026-03-25"), QStringLiteral("2026-03-05"), QStringLiteral("2026-03-15")},
         {"05 Q(Y) 1", "15 Q(Y) 1", "25 Q(Y) 1"}, 1},
        {"no coach: nothing", {1, 2}, {}, 2, {QStringLiteral("2026-03-11")}, {}, 0},
        {"no student: nothing", {}, {p}, 2, {QStringLiteral("2026-03-11")}, {}, 0},
    };
    for (const Case& c : cases) {
        // assignLessons needs no database: students, duty coaches, the per-coach count and the
        // days alone give the lessons.
        const rv::LessonPlan plan = rv::assignLessons(c.students, c.coaches, c.perCoach, c.days);
        QStringList expected;
        for (const QString& l : c.lessons)
            expected << l;
        EXPECT_EQ(describe(plan), expected) << c.what;
        EXPECT_EQ(plan.served, c.served) << c.what;
        QStringList sorted = c.days;
        // plan.days must equal the given days sorted. A text sort is right here because the days
        // are zero-padded yyyy-MM-dd.
        sorted.sort();
        EXPECT_EQ(plan.days, sorted) << c.what;
    }
}

TEST(LessonAssignment, DayTextsArePadded)
{
    // Months and days below 10 are padded to two digits, so the texts sort in date order.
    EXPECT_EQ(rv::dayText(2026, 3, 5), QStringLiteral("2026-03-05"));
    EXPECT_EQ(rv::dayText(2026, 12, 31), QStringLiteral("2026-12-31"));
}

} // namespace
