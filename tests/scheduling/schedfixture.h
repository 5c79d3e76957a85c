#pragma once
// What the tests of the scheduling windows share: the rows they start from
// (coaches, cars, duty, bookings, lessons) inserted directly.
#include "tests/admin/admintest.h"
#include "tests/support/dbfixture.h"

namespace schedtest {

class SchedTest : public rvtest::DbTest {
protected:
    qint64 addCoachRow(const QString& name, const QString& car = QString(), const QString& phone = QStringLiteral("13900000000"),
                       const QString& ground = QStringLiteral("一号场"))
    {
        exec(QStringLiteral("insert into 教练信息表(姓名,教练车,联系电话,训练场地) values('%s','%s','%s','%s')"),
             {name, car, phone, ground});
        return scalar(QStringLiteral("select max(id) from 教练信息表")).toLongLong();
    }
    void putOnDuty(const QString& coach, const QString& stage)
    {
        exec(QStringLiteral("insert into 执勤教练信息表(教练姓名,进度状态) values('%s','%s')"), {coach, stage});
    }
    void addBooking(qint64 student, const QString& stage, const QString& period = QStringLiteral("0"),
                    const QString& threshold = QStringLiteral("2026-01-01"), const QString& day = QStringLiteral("2026-01-01"))
    {
        exec(QStringLiteral("insert into 预约学员信息表(学员,记录日期,进度状态,时段类型,时间阀) values(%d,'%s','%s','%s','%s')"),
             {student, day, stage, period, threshold});
    }
    // A lesson in both tables, as the scheduling run writes it; the id of its 排课记录 row.
    qint64 addLesson(const QString& coach, const QString& day, qint64 student, const QString& stage, const QString& car)
    {
        exec(QStringLiteral("insert into 排课记录(教练,预约日期,学员,进度状态,教练车) values('%s','%s',%d,'%s','%s')"),
             {coach, day, student, stage, car});
        exec(QStringLiteral("insert into 课程表(教练,训练日期,学员,进度状态,教练车) values('%s','%s',%d,'%s','%s')"),
             {coach, day, student, stage, car});
        return scalar(QStringLiteral("select max(id) from 排课记录")).toLongLong();
    }
    void setDailyCount(const QString& stage, int count)
    {
        exec(QStringLiteral("update 进度状态表 set xlrs=%d where bh='%s'"), {count, stage});
    }
    int count(const QString& pattern, const rv::SqlArgs& args = {}) { return scalar(pattern, args).toInt(); }
};

} // namespace schedtest
