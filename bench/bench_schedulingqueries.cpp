// The scheduling-side queries on the large generated database (SQLite): the
// use of one car over a year, one coach's pass rates over a year, the
// deadline and banned lists (goals: each under 300 ms), one day's untold
// lessons of the practice notice (about 500; goal under 100 ms), and an
// intake of 1,000 students dealt over the coaches and written (goal under
// 0.5 s).
#include "bench/support/benchsession.h"
#include "data/clock.h"
#include "data/database.h"
#include "scheduling/bannedstudentsdialog.h"
#include "scheduling/carusagedialog.h"
#include "scheduling/coachgroups.h"
#include "scheduling/coachpassratedialog.h"
#include "scheduling/deadlinestudentsdialog.h"
#include "scheduling/practicenoticedialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <benchmark/benchmark.h>

namespace {

// The data module open on the large database (100,000 students, 1,000,000
// lessons, 200,000 sittings), which these benchmarks only read, in a
// temporary home folder, with a prompter that shows nothing.
struct Session {
    rvbench::BenchSession session;

    // False, with the benchmark skipped, when the database does not open.
    bool open(benchmark::State& state)
    {
        QString error;
        if (session.open(rvbench::DataSize::ofStudents(100000), &error))
            return true;
        state.SkipWithError(error.toStdString().c_str());
        return false;
    }
    QString first(const QString& sql)
    {
        QSqlQuery q(session.db().connection());
        return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
    }
};

void BM_CarUsageOneYear(benchmark::State& state)
{
    Session s;
    if (!s.open(state))
        return;
    const QString car = s.first(QStringLiteral("select 车辆编号 from 车辆信息表 order by id"));
    QStringList lines;
    for (auto _ : state) {
        lines = rv::carUsageLines(car, rv::today().addYears(-1), rv::today());
        benchmark::DoNotOptimize(lines.size());
    }
    state.counters["sessions"] = double(lines.size() - 1);
}
BENCHMARK(BM_CarUsageOneYear)->Unit(benchmark::kMillisecond);

// "计算" of the pass-rate window: the range check and the six counts.
void BM_CoachPassRateOneYear(benchmark::State& state)
{
    Session s;
    if (!s.open(state))
        return;
    rv::CoachPassRateDialog w;
    w.show();
    w.dtpqzrq->setDate(rv::today().addYears(-1));
    w.dtpjzrq->setDate(rv::today());
    w.cmbjl->setEditText(s.first(QStringLiteral("select 姓名 from 教练信息表 order by id")));
    for (auto _ : state)
        w.calculate();
    state.counters["sittings"] = w.mzonghe->toPlainText().section(QLatin1Char('\n'), 0, 0).section(QStringLiteral("："), 1).toDouble();
}
BENCHMARK(BM_CoachPassRateOneYear)->Unit(benchmark::kMillisecond);

// A click in the deadline window's periods: arg 0 ordinary students (six
// months), arg 1 special cases of the kind 外地人员.
void BM_DeadlineList(benchmark::State& state)
{
    Session s;
    if (!s.open(state))
        return;
    rv::DeadlineStudentsDialog w;
    if (state.range(0) == 1) {
        w.rgbxylxItems->button(1)->setChecked(true);
        w.RadioGroup3Items->button(1)->setChecked(true);
    }
    for (auto _ : state)
        w.loadList(0);
    state.counters["rows"] = double(w.aqxueyuan->rowCount());
}
BENCHMARK(BM_DeadlineList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BannedList(benchmark::State& state)
{
    Session s;
    if (!s.open(state))
        return;
    rv::BannedStudentsDialog w;
    for (auto _ : state)
        w.loadList();
    state.counters["rows"] = double(w.aqxueyuan->rowCount());
}
BENCHMARK(BM_BannedList)->Unit(benchmark::kMillisecond);

// "查找" of the practice notice on the day with the most untold lessons.
void BM_PracticeNoticeDay(benchmark::State& state)
{
    Session s;
    if (!s.open(state))
        return;
    const QDate day = QDate::fromString(
        s.first(QStringLiteral("select 预约日期 from 排课记录 where 约车短信标示='0' group by 预约日期 "
                               "order by count(*) desc, 预约日期 limit 1")),
        QStringLiteral("yyyy-MM-dd"));
    rv::PracticeNoticeDialog w;
    w.DateTimePicker1->setDate(day);
    for (auto _ : state)
        w.search();
    state.counters["rows"] = double(w.aqxueyuan->rowCount());
}
BENCHMARK(BM_PracticeNoticeDay)->Unit(benchmark::kMillisecond);

// 1,000 students dealt over 12 coaches: the age check, the scratch table in
// one transaction, twelve group files.
void BM_AssignThousandStudents(benchmark::State& state)
{
    rvbench::BenchSession s;
    QString error;
    if (!s.openNew(rv::Engine::Sqlite, &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    rvbench::NameGenerator names(11);
    QList<rv::IntakeEntry> students;
    for (int i = 0; i < 1000; ++i)
        students << rv::IntakeEntry{names.next(), QString::number(16 + i % 40), QString::number(i % 2),
                                    QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')),
                                    QStringLiteral("43010419900315%1").arg(i, 4, 10, QLatin1Char('0')),
                                    QStringLiteral("2026-03-01")};
    rv::GroupRunResult r;
    for (auto _ : state) {
        r = rv::assignToCoachGroups(students, 12);
        if (!r.ok)
            state.SkipWithError(r.message.toStdString().c_str());
    }
    state.counters["leftOut"] = r.groups.leftOut;
}
BENCHMARK(BM_AssignThousandStudents)->Unit(benchmark::kMillisecond);

} // namespace
