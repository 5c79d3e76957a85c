// The exam bookings on the large generated database: opening 生成约考单 with
// 5,000 waiting students, the assignment of 1,000 students beside a baseline
// of prepared inserts, writing both rosters of 1,000 bookings, the result and
// re-exam queries and the opening of the exam SMS notice.
//
// SQLite works on a copy of the cached large database; PostgreSQL (when
// RAVADAZA_TEST_PG names a server) on a database the generator fills once per
// run with 30,000 students.
#include "bench/support/benchsession.h"
#include "data/database.h"
#include "data/dates.h"
#include "exams/examassignment.h"
#include "exams/exambookinglistdialog.h"
#include "exams/examnoticedialog.h"
#include "exams/examresultsquerydialog.h"
#include "exams/radiogroup.h"
#include "exams/reexamquerydialog.h"
#include "platform/home.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlQuery>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

const QString kSubject = QStringLiteral("2");
const QString kExamDay = QStringLiteral("2031-06-18");   // no generated sitting falls on it
constexpr int kWaiting = 5000;
constexpr int kAssigned = 1000;

// The data module open on a large database of `engine` (a private one), in
// a temporary home, with 5,000 subject-2 students on the waiting list.
class Fixture {
public:
    // One engine's fixture at a time (rvbench::fixtureOf; the benchmarks are
    // registered SQLite first).
    static Fixture* of(benchmark::State& state, rv::Engine engine) { return rvbench::fixtureOf<Fixture>(state, engine); }

    bool open(rv::Engine engine, QString* error)
    {
        if (!session.openPrivate(engine, rvbench::DataSize::full(), rvbench::DataSize::ofStudents(30000), error))
            return false;
        if (!resetWaitingList()) {
            *error = QStringLiteral("cannot fill the waiting list");
            return false;
        }
        return true;
    }

    QSqlDatabase& conn() { return session.db().connection(); }
    rv::Database& database() { return session.db(); }

    // Puts the first 5,000 subject-2 students of the main school on the
    // waiting list again and removes what an assignment wrote for the day.
    bool resetWaitingList()
    {
        QSqlQuery q(conn());
        const auto run = [&q](const QString& sql, const QVariantList& args = {}) {
            q.prepare(sql);
            for (const QVariant& a : args)
                q.addBindValue(a);
            return q.exec();
        };
        const bool ok = run(QStringLiteral("delete from 约考学员信息表"))
               && run(QStringLiteral("delete from 约考记录表 where 考试日期=?"), {kExamDay})
               && run(QStringLiteral("delete from 约考成绩表 where 考试日期=?"), {kExamDay})
               && run(QStringLiteral("delete from 约考未参加学员表 where 考试日期=?"), {kExamDay})
               && run(QStringLiteral("insert into 约考学员信息表(学员,记录日期) select id,'2031-06-01' from 学员信息表 "
                                     "where 进度状态='2' order by id limit ?"),
                      {kWaiting})
               && run(QStringLiteral("update 约考记录表 set 短信标示='0' where 考试日期>=?"), {rv::todayText()});
        return ok && q.exec(QStringLiteral("select count(*) from 约考学员信息表")) && q.next() && q.value(0).toInt() == kWaiting;
    }

private:
    rvbench::BenchSession session;
};

// Two sites that take the 1,000 students.
QList<rv::ExamSite> benchSites()
{
    return {rv::ExamSite{1, QStringLiteral("考点1"), QStringLiteral("考试路1号"), 600},
            rv::ExamSite{2, QStringLiteral("考点2"), QStringLiteral("考试路2号"), 600}};
}

QList<rv::WaitingStudent> firstWaiting(int n)
{
    QList<rv::WaitingStudent> all;
    rv::loadWaitingStudents(kSubject, &all);
    return all.mid(0, n);
}

// The assignment of 1,000 students: from the first statement to the commit.
void assignOnce(benchmark::State& state, rv::Engine engine, int rowsPerStatement)
{
    Fixture* f = Fixture::of(state, engine);
    if (!f)
        return;
    const rv::PlacementPlan plan = rv::planPlacements(firstWaiting(kAssigned), benchSites());
    for (auto _ : state) {
        const rv::AssignmentOutcome o = rv::writePlacements(plan.placements, kExamDay, kSubject, rowsPerStatement);
        state.PauseTiming();
        if (o.state != rv::AssignmentOutcome::Written) {
            state.SkipWithError("the assignment was not written");
            break;
        }
        f->resetWaitingList();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAssigned);
}

// The baseline: the same rows (waiting-list delete, booking, result and
// absence row per student) through statements prepared once, in one
// transaction.
void baselineOnce(benchmark::State& state, rv::Engine engine)
{
    Fixture* f = Fixture::of(state, engine);
    if (!f)
        return;
    const rv::PlacementPlan plan = rv::planPlacements(firstWaiting(kAssigned), benchSites());
    for (auto _ : state) {
        QSqlDatabase& db = f->conn();
        db.transaction();
        QSqlQuery del(db), booking(db), result(db), absence(db);
        del.prepare(QStringLiteral("delete from 约考学员信息表 where 学员=?"));
        booking.prepare(QStringLiteral("insert into 约考记录表(姓名,联系电话,身份证号码,驾照类型,技能编号,考点名称,学员,考试日期,进度状态,地址)"
                                       "values(?,?,?,?,?,?,?,?,?,?)"));
        result.prepare(QStringLiteral("insert into 约考成绩表(学员,进度状态,考试日期,考点名称)values(?,?,?,?)"));
        absence.prepare(QStringLiteral("insert into 约考未参加学员表(学员,进度状态,考试日期,考点名称)values(?,?,?,?)"));
        bool ok = true;
        for (const rv::ExamPlacement& p : plan.placements) {
            const rv::WaitingStudent& s = p.student;
            del.bindValue(0, s.id);
            ok = ok && del.exec();
            const QVariantList values{s.name, s.phone, s.idNumber, s.licenceType, s.skillNumber, p.site.name, s.id,
                                      kExamDay, kSubject, p.site.address};
            for (int i = 0; i < values.size(); ++i)
                booking.bindValue(i, values[i]);
            ok = ok && booking.exec();
            for (QSqlQuery* q : {&result, &absence}) {
                q->bindValue(0, s.id);
                q->bindValue(1, kSubject);
                q->bindValue(2, kExamDay);
                q->bindValue(3, p.site.name);
                ok = ok && q->exec();
            }
        }
        ok = ok && db.commit();
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError("the baseline failed");
            break;
        }
        f->resetWaitingList();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kAssigned);
}

void BM_Assign1000_SQLite(benchmark::State& s) { assignOnce(s, rv::Engine::Sqlite, int(s.range(0))); }
void BM_Assign1000_PostgreSQL(benchmark::State& s) { assignOnce(s, rv::Engine::Postgres, int(s.range(0))); }
void BM_Assign1000Baseline_SQLite(benchmark::State& s) { baselineOnce(s, rv::Engine::Sqlite); }
void BM_Assign1000Baseline_PostgreSQL(benchmark::State& s) { baselineOnce(s, rv::Engine::Postgres); }

// Opening a window: made, shown (its form prepared) and, where given,
// `opened` run; `listed` counts what it lists.
template <class W>
void openOnce(benchmark::State& state, rv::Engine engine, const std::function<W*()>& make,
              const std::function<void(W&)>& opened, const std::function<int(W&)>& listed)
{
    if (!Fixture::of(state, engine))
        return;
    int rows = 0;
    for (auto _ : state) {
        std::unique_ptr<W> w(make());
        w->show();
        if (opened)
            opened(*w);
        rows = listed(*w);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}

// Opening 生成约考单 for subject 2 with 5,000 waiting students: the sites, the
// school name and the student list.
void openBookingList(benchmark::State& state, rv::Engine engine)
{
    openOnce<rv::ExamBookingListDialog>(
        state, engine, [] { return new rv::ExamBookingListDialog(kSubject); }, {},
        [](rv::ExamBookingListDialog& w) { return w.cklsbxy->count(); });
}
void BM_OpenBookingList_SQLite(benchmark::State& s) { openBookingList(s, rv::Engine::Sqlite); }
void BM_OpenBookingList_PostgreSQL(benchmark::State& s) { openBookingList(s, rv::Engine::Postgres); }

// Both rosters of 1,000 bookings through the window's buttons: 51 roster
// files (20 lines each, the last one blank) and 34 name-list files.
void writeRosters(benchmark::State& state, rv::Engine engine)
{
    Fixture* f = Fixture::of(state, engine);
    if (!f)
        return;
    if (!f->resetWaitingList()) {
        state.SkipWithError("cannot fill the waiting list");
        return;
    }
    const rv::PlacementPlan plan = rv::planPlacements(firstWaiting(kAssigned), benchSites());
    if (rv::writePlacements(plan.placements, kExamDay, kSubject, 100).state != rv::AssignmentOutcome::Written) {
        state.SkipWithError("the bookings were not written");
        return;
    }
    rv::ExamBookingListDialog w(kSubject);
    w.show();
    w.DateTimePicker1->setDate(QDate::fromString(kExamDay, Qt::ISODate));
    const QString folder = rv::homePath(QStringLiteral("约考单"));
    int files = 0;
    for (auto _ : state) {
        w.btndc->click();
        w.btnrymd->click();
        state.PauseTiming();
        files = int(QDir(folder).entryList(QDir::Files).size());
        QDir(folder).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["files"] = files;
    f->resetWaitingList();
}
void BM_WriteRosters1000_SQLite(benchmark::State& s) { writeRosters(s, rv::Engine::Sqlite); }
void BM_WriteRosters1000_PostgreSQL(benchmark::State& s) { writeRosters(s, rv::Engine::Postgres); }

// 查看 of a query window after `arrange` chose its date and subject.
template <class W>
void viewOnce(benchmark::State& state, rv::Engine engine, QPushButton* W::*view, const std::function<void(W&)>& arrange)
{
    if (!Fixture::of(state, engine))
        return;
    W w;
    w.show();
    arrange(w);
    for (auto _ : state)
        (w.*view)->click();
    state.counters["rows"] = w.aq->rowCount();
}

// 学员考试情况: the passed students of subject 2 on one day a month back.
void resultsQuery(benchmark::State& state, rv::Engine engine)
{
    viewOnce<rv::ExamResultsQueryDialog>(state, engine, &rv::ExamResultsQueryDialog::Button1, [](auto& w) {
        w.dtpqsrq->setDate(rv::today().addDays(-30));
        w.rgbjd->setItemIndex(1);
    });
}
void BM_ResultsQuery_SQLite(benchmark::State& s) { resultsQuery(s, rv::Engine::Sqlite); }
void BM_ResultsQuery_PostgreSQL(benchmark::State& s) { resultsQuery(s, rv::Engine::Postgres); }

// 补考学员信息: the re-exam sittings of subject 2 in the last month.
void reExamQuery(benchmark::State& state, rv::Engine engine)
{
    viewOnce<rv::ReExamQueryDialog>(state, engine, &rv::ReExamQueryDialog::btnck, [](auto& w) {
        w.dtpksrq->setDate(rv::today().addDays(-30));
        w.rgpjd->setItemIndex(1);
    });
}
void BM_ReExamQuery_SQLite(benchmark::State& s) { reExamQuery(s, rv::Engine::Sqlite); }
void BM_ReExamQuery_PostgreSQL(benchmark::State& s) { reExamQuery(s, rv::Engine::Postgres); }

// Opening 短信通知学员参加考试: the unsent bookings from today on and the
// service check (no service configured: simulation).
void openNotice(benchmark::State& state, rv::Engine engine)
{
    openOnce<rv::ExamNoticeDialog>(
        state, engine, [] { return new rv::ExamNoticeDialog; },
        [](rv::ExamNoticeDialog& w) { w.checkServiceOnShow(); }, [](rv::ExamNoticeDialog& w) { return w.aq->rowCount(); });
}
void BM_OpenExamNotice_SQLite(benchmark::State& s) { openNotice(s, rv::Engine::Sqlite); }
void BM_OpenExamNotice_PostgreSQL(benchmark::State& s) { openNotice(s, rv::Engine::Postgres); }

// SQLite first, then PostgreSQL: one engine's database at a time. The
// assignment's Arg is the students per statement (100 is what the window uses,
// 1 for comparison).
#define RV_EXAM_BENCH(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true)
RV_EXAM_BENCH(BM_OpenBookingList_SQLite);
RV_EXAM_BENCH(BM_Assign1000_SQLite)->Arg(1)->Arg(100);
RV_EXAM_BENCH(BM_Assign1000Baseline_SQLite);
RV_EXAM_BENCH(BM_WriteRosters1000_SQLite);
RV_EXAM_BENCH(BM_ResultsQuery_SQLite);
RV_EXAM_BENCH(BM_ReExamQuery_SQLite);
RV_EXAM_BENCH(BM_OpenExamNotice_SQLite);
RV_EXAM_BENCH(BM_OpenBookingList_PostgreSQL);
RV_EXAM_BENCH(BM_Assign1000_PostgreSQL)->Arg(1)->Arg(100);
RV_EXAM_BENCH(BM_Assign1000Baseline_PostgreSQL);
RV_EXAM_BENCH(BM_WriteRosters1000_PostgreSQL);
RV_EXAM_BENCH(BM_ResultsQuery_PostgreSQL);
RV_EXAM_BENCH(BM_ReExamQuery_PostgreSQL);
RV_EXAM_BENCH(BM_OpenExamNotice_PostgreSQL);

} // namespace
