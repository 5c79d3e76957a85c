// Scheduling on the large generated database: loading the lists of the
// scheduling window, the scheduling run (25 duty coaches x 20 students x 31
// days: 15,500 rows in each of 排课记录 and 课程表, first statement to commit)
// beside a baseline that inserts the same rows through one prepared statement
// per table in one transaction, on SQLite and (when RAVADAZA_TEST_PG names a
// server) PostgreSQL, and writing the day lists of 25 coaches.
#include "bench/support/benchsession.h"
#include "data/database.h"
#include "data/dates.h"
#include "platform/home.h"
#include "scheduling/choicegroup.h"
#include "scheduling/daylistsdialog.h"
#include "scheduling/schedulingdialog.h"
#include "scheduling/schedulingrun.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QDir>
#include <QListWidget>
#include <QSqlError>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

constexpr int kCoaches = 25;
constexpr int kPerCoach = 20;
constexpr int kDays = 31;
const QString kStage = QStringLiteral("3");
// The run's days lie in a month of their own, so each iteration's rows are
// easy to take away again.
const QString kFirstDay = QStringLiteral("2099-01-01");
const QString kLastDay = QStringLiteral("2099-01-31");
const QString kListDay = QStringLiteral("2099-01-05");

// The large database of one engine (a private one), the data module open on
// it, and the rows the run needs: 25 duty coaches of stage 3 and 500 booked
// students.
struct Setup {
    rvbench::BenchSession session;
    std::vector<rv::DutyCoach> coaches;
    std::vector<qint64> students;
    rv::LessonPlan plan;

    bool open(rv::Engine e, QString* error)
    {
        return session.openPrivate(e, rvbench::DataSize::full(), rvbench::DataSize::full(), error) && prepareRows(error);
    }

    rv::Database& db() { return session.db(); }

    bool exec(const QString& sql, const QVariantList& binds = {})
    {
        QSqlQuery q(db().connection());
        q.prepare(sql);
        for (const QVariant& v : binds)
            q.addBindValue(v);
        if (!q.exec()) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
            return false;
        }
        return true;
    }

    bool prepareRows(QString* error)
    {
        for (int c = 1; c <= kCoaches; ++c) {
            const QString name = QStringLiteral("基准教练%1").arg(c, 2, 10, QLatin1Char('0'));
            const QString car = QStringLiteral("湘B%1学").arg(c, 4, 10, QLatin1Char('0'));
            if (!exec(QStringLiteral("insert into 教练信息表(姓名,教练车,联系电话,训练场地) values(?,?,?,?)"),
                      {name, car, QStringLiteral("13900000000"), QStringLiteral("一号场")})
                || !exec(QStringLiteral("insert into 执勤教练信息表(教练姓名,进度状态) values(?,?)"), {name, kStage}))
                return false;
            coaches.push_back({name, car});
        }
        QSqlQuery q(db().connection());
        q.prepare(QStringLiteral("select id from 学员信息表 order by id limit ?"));
        q.addBindValue(kCoaches * kPerCoach);
        q.exec();
        while (q.next())
            students.push_back(q.value(0).toLongLong());
        q = QSqlQuery();
        QStringList days;
        for (int d = 1; d <= kDays; ++d)
            days << rv::dayText(2099, 1, d);
        plan = rv::assignLessons(students, coaches, kPerCoach, days);
        if (plan.lessons.size() != size_t(kCoaches * kPerCoach * kDays)) {
            *error = QStringLiteral("the plan has %1 lessons").arg(plan.lessons.size());
            return false;
        }
        return restore();
    }

    // Takes the run's lessons away and books its students again.
    bool restore()
    {
        return db().inTransaction([&] {
            bool ok = exec(QStringLiteral("delete from 排课记录 where 预约日期 between ? and ?"), {kFirstDay, kLastDay})
                      && exec(QStringLiteral("delete from 课程表 where 训练日期 between ? and ?"), {kFirstDay, kLastDay});
            QSqlQuery del(db().connection()), ins(db().connection());
            del.prepare(QStringLiteral("delete from 预约学员信息表 where 学员=?"));
            ins.prepare(QStringLiteral("insert into 预约学员信息表(学员,记录日期,进度状态,时段类型,时间阀) values(?,?,?,?,?)"));
            for (qint64 s : students) {
                del.addBindValue(s);
                ins.addBindValue(s);
                ins.addBindValue(rv::todayText());
                ins.addBindValue(kStage);
                ins.addBindValue(QStringLiteral("0"));
                ins.addBindValue(rv::todayText());
                ok = ok && del.exec() && ins.exec();
            }
            return ok;
        });
    }
};

// One data module at a time: the set-up of the engine a benchmark needs.
Setup* setupFor(rv::Engine engine, benchmark::State& state) { return rvbench::fixtureOf<Setup>(state, engine); }

// Choosing stage 3 in the scheduling window: the booked students, the duty
// coaches with their cars, the days of this month that have lessons.
void BM_SchedulingLists_SQLite(benchmark::State& state)
{
    Setup* s = setupFor(rv::Engine::Sqlite, state);
    if (!s)
        return;
    rv::SchedulingDialog w;
    w.show();
    rv::chooseCode(w.RadioGroup2Items, kStage);
    for (auto _ : state)
        w.loadLists();
    state.counters["students"] = w.cklsbxy->count();
    state.counters["coaches"] = w.cklsbjl->count();
}

// Writing the run's rows in one of two ways, repeated; the rows are taken
// away again between the measurements.
void measureWriting(benchmark::State& state, rv::Engine engine, const std::function<bool(Setup&)>& write)
{
    Setup* s = setupFor(engine, state);
    if (!s)
        return;
    for (auto _ : state) {
        if (!write(*s)) {
            state.SkipWithError("the rows were not written");
            break;
        }
        state.PauseTiming();
        s->restore();
        state.ResumeTiming();
    }
    state.counters["rows_per_table"] = double(s->plan.lessons.size());
}

// The run's writing, from its first statement to the commit.
bool writeAsTheRun(Setup& s)
{
    const std::vector<qint64> served(s.students.begin(), s.students.begin() + s.plan.served);
    return rv::writeLessons(kStage, false, s.plan, served);
}

// The same rows through one prepared insert per table in one transaction.
bool writeAsTheBaseline(Setup& s)
{
    return s.db().inTransaction([&] {
        QSqlQuery records(s.db().connection()), timetable(s.db().connection());
        records.prepare(QStringLiteral("insert into 排课记录(教练,预约日期,学员,进度状态,教练车) values(?,?,?,?,?)"));
        timetable.prepare(QStringLiteral("insert into 课程表(教练,训练日期,学员,进度状态,教练车) values(?,?,?,?,?)"));
        for (const rv::PlannedLesson& l : s.plan.lessons) {
            for (QSqlQuery* q : {&records, &timetable}) {
                q->bindValue(0, l.coach);
                q->bindValue(1, l.day);
                q->bindValue(2, l.student);
                q->bindValue(3, kStage);
                q->bindValue(4, l.car);
                if (!q->exec())
                    return false;
            }
        }
        return true;
    });
}

void BM_SchedulingRun_SQLite(benchmark::State& state) { measureWriting(state, rv::Engine::Sqlite, writeAsTheRun); }
void BM_SchedulingRunBaseline_SQLite(benchmark::State& state) { measureWriting(state, rv::Engine::Sqlite, writeAsTheBaseline); }
void BM_SchedulingRun_PostgreSQL(benchmark::State& state) { measureWriting(state, rv::Engine::Postgres, writeAsTheRun); }
void BM_SchedulingRunBaseline_PostgreSQL(benchmark::State& state)
{
    measureWriting(state, rv::Engine::Postgres, writeAsTheBaseline);
}
// 输出课程表 for 25 coaches with 20 students each: reading their lessons and
// writing 25 .xls files.
void BM_DayLists25Coaches_SQLite(benchmark::State& state)
{
    Setup* s = setupFor(rv::Engine::Sqlite, state);
    if (!s)
        return;
    rv::LessonPlan day = s->plan;
    std::erase_if(day.lessons, [](const rv::PlannedLesson& l) { return l.day != kListDay; });
    day.days = {kListDay};
    if (!rv::writeLessons(kStage, false, day, {})) {
        state.SkipWithError("the lessons were not written");
        return;
    }
    {
        rv::DayListsDialog w;
        w.show();
        w.dtpqsrq->setDate(rv::dateFromText(kListDay));
        rv::chooseCode(w.rgpjdItems, kStage);
        int ticked = 0;
        for (int i = 0; i < w.cklsbzqjl->count(); ++i)
            if (w.cklsbzqjl->item(i)->text().startsWith(QStringLiteral("基准教练"))) {
                w.cklsbzqjl->item(i)->setCheckState(Qt::Checked);
                ++ticked;
            }
        for (auto _ : state)
            w.exportDayLists();
        state.counters["coaches"] = ticked;
        state.counters["files"] = double(QDir(rv::homePath(QStringLiteral("排课表"))).entryList(QDir::Files).size());
    }
    s->restore();
}

BENCHMARK(BM_SchedulingLists_SQLite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DayLists25Coaches_SQLite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SchedulingRun_SQLite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SchedulingRunBaseline_SQLite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SchedulingRun_PostgreSQL)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_SchedulingRunBaseline_PostgreSQL)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
