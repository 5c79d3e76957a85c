// What the fee and statistics benchmarks need beyond the common rows: the
// charge standards of every item and licence type, one busy day of charges,
// and one student with a long history (lessons, exam sittings, charges).
#include "bench/support/generator.h"

#include "data/dates.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <random>

namespace rvbench {

namespace {

// Binds `values` by position and runs the prepared query. On failure it copies the driver's text
// into `error`. The query keeps its preparation, so one query serves every row of its table.
bool run(QSqlQuery& q, const QVariantList& values, QString* error)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (q.exec())
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

} // namespace

// A constant day, unlike the other dates in this file, which are counted back from the current
// date. Callers can therefore find the busy day's charges whenever the database was built.
QDate busyChargeDay() { return QDate(2025, 12, 30); }

// Everything is written in one transaction: if any insert fails, all of it is rolled back and
// `error` holds the driver's text. The generator is seeded with seed + 17, so the same size always
// draws the same charges.
bool fillFeeData(QSqlDatabase& db, const DataSize& size, QString* error)
{
    std::mt19937 rng(size.seed + 17);
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // Each loop below tests `ok`, so the first failed insert stops every later one and leads to
    // the rollback at the end.
    bool ok = true;
    {
        QSqlQuery first(db);
        first.exec(QStringLiteral("select min(id), max(id) from 学员信息表"));
        // The smallest and largest student ids bound the students the busy-day charges are drawn
        // for; the smallest also gets the long history. With no row, firstId falls back to 1.
        const int firstId = first.next() ? first.value(0).toInt() : 1;
        const int lastId = first.value(1).toInt();

        // Items 1..4 (报名费, 课时费, 补考费, 资料费) for every licence type.
        QSqlQuery standard(db);
        standard.prepare(QStringLiteral("insert into 收费标准表(收费项目,驾照类型,费用) values(?,?,?)"));
        // Rows are the items 1..4 and columns the licence types in the order of `types`; for
        // example, item 2 for B2 is prices[1][2] = 150.
        const int prices[4][4] = {{3000, 3500, 4500, 8000}, {100, 120, 150, 200}, {300, 300, 400, 500}, {50, 50, 80, 80}};
        const char* types[4] = {"C1", "C2", "B2", "A1"};
        // Sixteen rows: four items for each of four licence types.
        for (int item = 0; item < 4 && ok; ++item)
            for (int t = 0; t < 4 && ok; ++t)
                ok = run(standard, {item + 1, QString::fromLatin1(types[t]), prices[item][t]}, error);

        // The busy day: a day of enrolment with many charges.
        QSqlQuery charge(db);
        charge.prepare(QStringLiteral("insert into 其他收费表(收费项,收费额,学员,经办人,日期) values(?,?,?,?,?)"));
        const QStringList items{QStringLiteral("报名费"), QStringLiteral("追加10个课时"), QStringLiteral("补考费"),
                                QStringLiteral("资料费")};
        const QString busy = rv::dateText(busyChargeDay());
        // Item, amount and student are drawn independently for each charge. uniform(1, 60) * 50
        // gives amounts from 50 to 3000 in steps of 50.
        for (int c = 0; c < size.busyDayCharges && ok; ++c)
            ok = run(charge, {items[uniform(0, 3)], uniform(1, 60) * 50, uniform(firstId, lastId), QStringLiteral("管理员"), busy},
                     error);

        // The first student's long history.
        const QDate start = QDate::currentDate().addYears(-2);
        // 100 charges five days apart from two years ago (the last is 495 days after `start`). The
        // item cycles through the four, and the amount runs from 100 to 199.
        for (int c = 0; c < 100 && ok; ++c)
            ok = run(charge, {items[c % 4], 100 + c, firstId, QStringLiteral("管理员"), rv::dateText(start.addDays(c * 5))},
                     error);
        // Both lesson tables take the same five values in the same order, so one row list feeds
        // both. The 排课记录 insert fixes its SMS flag at '1'.
        QSqlQuery lesson(db), timetable(db), sitting(db);
        lesson.prepare(QStringLiteral("insert into 排课记录(教练,预约日期,学员,进度状态,教练车,约车短信标示) values(?,?,?,?,?,'1')"));
        timetable.prepare(QStringLiteral("insert into 课程表(教练,训练日期,学员,进度状态,教练车) values(?,?,?,?,?)"));
        sitting.prepare(QStringLiteral("insert into 约考成绩表(学员,进度状态,考试日期,考点名称,通过标志,通过日期,负责教练) "
                                       "values(?,?,?,?,?,?,?)"));
        // 300 lessons two days apart; their stage cycles through 2, 3 and 4.
        for (int l = 0; l < 300 && ok; ++l) {
            const QVariantList row{QStringLiteral("长历史教练"), rv::dateText(start.addDays(l * 2)), firstId,
                                   QString::number(2 + l % 3), QStringLiteral("粤A0001学")};
            ok = run(lesson, row, error) && run(timetable, row, error);
        }
        // 60 sittings ten days apart, with the stage cycling 1..4 and the site 1..6. Only the
        // stage-4 sittings (e % 4 == 3) get pass flag '0' and the day as their pass date; the
        // others get '1' and an empty pass date.
        for (int e = 0; e < 60 && ok; ++e) {
            const QString day = rv::dateText(start.addDays(e * 10));
            const bool passed = e % 4 == 3;
            ok = run(sitting, {firstId, QString::number(1 + e % 4), day, QStringLiteral("考点%1").arg(1 + e % 6),
                               passed ? QStringLiteral("0") : QStringLiteral("1"), passed ? day : QString(),
                               QStringLiteral("长历史教练")},
                     error);
        }
    }
    // Discards every row of this call, the standards included; `run` has already set `error`.
    if (!ok) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    return true;
}

} // namespace rvbench
