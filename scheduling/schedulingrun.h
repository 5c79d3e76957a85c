#pragma once
// The scheduling run: the ticked bookings of one stage become lessons of the
// ticked duty coaches, the same assignment on every chosen day, one row in
// 排课记录 and the same row in 课程表 per (day, coach, student).
//
// The lessons are worked out in memory (assignLessons), the operator is asked,
// and only then are they written, all in one transaction (writeLessons).
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace rv {

struct DutyCoach {
    QString name;
    QString car;   // 教练车 at the time of the run; "" for a coach without a car
};

struct PlannedLesson {
    QString day;      // 'yyyy-mm-dd'
    QString coach;
    QString car;
    qint64 student = 0;
};

struct LessonPlan {
    QStringList days;                     // the chosen days, ascending
    std::vector<PlannedLesson> lessons;   // day by day; within a day coach by coach, students in list order
    int served = 0;                       // the first `served` students got their lessons
};

// Each coach, in order, takes at most `perCoach` of the students, in order;
// students left over when the coaches are used up get nothing. The same
// assignment is made for every day, the days taken in ascending order.
LessonPlan assignLessons(const std::vector<qint64>& students, const std::vector<DutyCoach>& coaches, int perCoach,
                         QStringList days);

// "yyyy-mm-dd" of a day of a month.
QString dayText(int year, int month, int day);

// The daily count (进度状态表.xlrs) of a stage; `ok` false when it is not a
// whole number.
int readDailyCount(const QString& stage, bool* ok);

struct BookedStudent {
    qint64 id = 0;
    QString name;
};
// The bookings of a stage and period whose threshold day is on or before
// `threshold`, ordered by the theory pass day, name and id (the same on every
// engine).
std::vector<BookedStudent> bookedStudents(const QString& stage, const QString& period, const QString& threshold);
// The duty coaches of a stage with their cars, in the coaches' entry order.
std::vector<DutyCoach> dutyCoachesWithCars(const QString& stage);
// The days (day of month) of `year`/`month` that have lessons of the stage.
QList<int> daysWithLessons(const QString& stage, int year, int month);

// Writes a plan in one transaction: the bookings of exactly the served
// students go first; with `overwrite`, the chosen days' lessons of the stage
// next (from both tables); then every lesson into both tables. The first
// failing statement rolls everything back and is shown once, after the
// rollback. A served student whose booking is gone meanwhile (scheduled or
// cancelled at another workstation) rolls it back too: the student is named
// and `bookingGone` (may be null) set. `progress` (may be empty) is told how
// many lessons are written. True when committed.
bool writeLessons(const QString& stage, bool overwrite, const LessonPlan& plan,
                  const std::vector<qint64>& servedStudents, const std::function<void(int)>& progress = {},
                  bool* bookingGone = nullptr);
// The message that names a student whose booking went while the run was asked.
QString bookingGoneMessage(const QString& name);

} // namespace rv
