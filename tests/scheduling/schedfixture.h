#pragma once
// What the tests of the scheduling windows share: the rows they start from
// (coaches, cars, duty, bookings, lessons) inserted directly.
#include "tests/admin/admintest.h"
#include "tests/support/dbfixture.h"

#include <functional>

namespace schedtest {

// Stands in front of the test's scripted prompter for a while and runs
// `beforeQuestion` each time a question comes up, before it is answered: what
// the database looks like while the operator thinks, or what another
// workstation does meanwhile.
class WatchingPrompter : public rv::Prompter {
public:
    WatchingPrompter(rvtest::ScriptedPrompter& inner, std::function<void(const QString&)> beforeQuestion)
        : inner_(inner), beforeQuestion_(std::move(beforeQuestion))
    {
        rv::installPrompter(this);
    }
    ~WatchingPrompter() override { rv::installPrompter(&inner_); }
    void message(const QString& text, const QString& caption, rv::Icon icon) override { inner_.message(text, caption, icon); }
    QMessageBox::StandardButton question(const QString& text, const QString& caption, QMessageBox::StandardButtons buttons,
                                         rv::Icon icon) override
    {
        if (beforeQuestion_)
            beforeQuestion_(text);
        return inner_.question(text, caption, buttons, icon);
    }
    QString openFileName(const QString& c, const QString& d, const QString& f) override { return inner_.openFileName(c, d, f); }
    QString saveFileName(const QString& c, const QString& d, const QString& f, const QString& s) override
    {
        return inner_.saveFileName(c, d, f, s);
    }
    QString directory(const QString& c, const QString& d) override { return inner_.directory(c, d); }
    QString inputText(const QString& c, const QString& l, const QString& t, bool* ok) override
    {
        return inner_.inputText(c, l, t, ok);
    }
    bool openUrl(const QUrl& url) override { return inner_.openUrl(url); }

private:
    rvtest::ScriptedPrompter& inner_;
    std::function<void(const QString&)> beforeQuestion_;
};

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
