// The exam bookings on the large generated database: opening 生成约考单 with
// 5,000 waiting students, the assignment of 1,000 students beside a baseline
// of prepared inserts, writing both rosters of 1,000 bookings, the result and
// re-exam queries and the opening of the exam SMS notice.
//
// SQLite works on a copy of the cached large database; PostgreSQL (when
// RAVADAZA_TEST_PG names a server) on a database the generator fills once per
// run with 30,000 students.
#include "bench/support/generator.h"
#include "data/database.h"
#include "data/dates.h"
#include "data/newdb.h"
#include "data/operator.h"
#include "exams/examassignment.h"
#include "exams/exambookinglistdialog.h"
#include "exams/examnoticedialog.h"
#include "exams/examresultsquerydialog.h"
#include "exams/radiogroup.h"
#include "exams/reexamquerydialog.h"
#include "platform/home.h"
#include "platform/osservices.h"
#include "platform/prompter.h"
#include "platform/quietprompter.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

const QString kSubject = QStringLiteral("2");
const QString kExamDay = QStringLiteral("2031-06-18");   // no generated sitting falls on it
constexpr int kWaiting = 5000;
constexpr int kAssigned = 1000;

std::optional<rv::ConnectionSettings> pgServer() { return rv::serverFromText(qEnvironmentVariable("RAVADAZA_TEST_PG")); }

bool adminExec(const rv::ConnectionSettings& server, const QString& sql)
{
    bool ok = false;
    {
        QSqlDatabase a;
        QString error;
        if (rv::openDatabase(a, server, QStringLiteral("bench_exam_admin"), &error)) {
            QSqlQuery q(a);
            ok = q.exec(sql);
        }
        a.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_exam_admin"));
    return ok;
}

// The data module open on a large database of `engine`, in a temporary home,
// with 5,000 subject-2 students on the waiting list. One per engine and run.
class Fixture {
public:
    // The windows work on the one data module of the process, so one engine's
    // fixture lives at a time (the benchmarks are registered SQLite first).
    static Fixture* of(rv::Engine engine, QString* error)
    {
        static std::unique_ptr<Fixture> f;
        static rv::Engine current = rv::Engine::Sqlite;
        // Gone with the application, before the connections' drivers are.
        static const bool dropAtExit = [] {
            qAddPostRoutine([] { f.reset(); });
            return true;
        }();
        (void)dropAtExit;
        if (f && current != engine)
            f.reset();
        if (!f) {
            auto made = std::make_unique<Fixture>();
            if (!made->open(engine, error))
                return nullptr;
            f = std::move(made);
            current = engine;
        }
        return f.get();
    }

    ~Fixture()
    {
        dm.reset();
        if (!pgName.isEmpty())
            adminExec(*pgServer(), QStringLiteral("drop database if exists ") + pgName + QStringLiteral(" with (force)"));
        rv::installPrompter(nullptr);
    }

    QSqlDatabase& conn() { return dm->connection(); }
    rv::Database& database() { return *dm; }

    // Puts the first 5,000 subject-2 students of the main school on the
    // waiting list again and removes what an assignment wrote for the day.
    bool resetWaitingList()
    {
        QSqlQuery q(conn());
        const bool ok = q.exec(QStringLiteral("delete from 约考学员信息表"))
               && q.exec(QStringLiteral("delete from 约考记录表 where 考试日期='") + kExamDay + QLatin1Char('\''))
               && q.exec(QStringLiteral("delete from 约考成绩表 where 考试日期='") + kExamDay + QLatin1Char('\''))
               && q.exec(QStringLiteral("delete from 约考未参加学员表 where 考试日期='") + kExamDay + QLatin1Char('\''))
               && q.exec(QStringLiteral("insert into 约考学员信息表(学员,记录日期) select id,'2031-06-01' from 学员信息表 "
                                        "where 进度状态='2' order by id limit %1").arg(kWaiting))
               && q.exec(QStringLiteral("update 约考记录表 set 短信标示='0' where 考试日期>='") + rv::todayText()
                         + QLatin1Char('\''));
        return ok && q.exec(QStringLiteral("select count(*) from 约考学员信息表")) && q.next() && q.value(0).toInt() == kWaiting;
    }

private:
    bool open(rv::Engine engine, QString* error)
    {
        rv::setHomeDir(dir.path());
        rv::setSettingsFile(dir.path() + QStringLiteral("/ravadaza.conf"));
        rv::installPrompter(&prompter);
        if (engine == rv::Engine::Sqlite) {
            const QString cached = rvbench::cachedBenchDatabase(rvbench::DataSize::full(), error);
            if (cached.isEmpty() || !QFile::copy(cached, rv::defaultDatabaseFile()))
                return false;
            rv::saveConnection(rv::embeddedConnection());
        } else {
            const auto server = pgServer();
            if (!server) {
                *error = QStringLiteral("no PostgreSQL server (set RAVADAZA_TEST_PG)");
                return false;
            }
            pgName = QStringLiteral("rvbench_exams_%1").arg(QCoreApplication::applicationPid());
            if (!adminExec(*server, QStringLiteral("drop database if exists ") + pgName)
                || !adminExec(*server, QStringLiteral("create database ") + pgName
                                           + QStringLiteral(" encoding 'UTF8' template template0"))) {
                *error = QStringLiteral("cannot create the database");
                return false;
            }
            rv::ConnectionSettings c = *server;
            c.database = pgName;
            bool ok = false;
            {
                QSqlDatabase db;
                rv::NewDatabase info;
                info.schoolName = QStringLiteral("基准测试驾校");
                info.adminLogin = QStringLiteral("admin");
                info.adminPassword = QStringLiteral("bench-only-password");
                ok = rv::openDatabase(db, c, QStringLiteral("bench_exam_fill"), error)
                     && rv::createSchema(db, rv::Engine::Postgres, info, error)
                     && rvbench::fillDatabase(db, rvbench::DataSize::ofStudents(30000), error);
                if (ok)
                    QSqlQuery(db).exec(QStringLiteral("analyze"));
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("bench_exam_fill"));
            if (!ok)
                return false;
            rv::saveConnection(c);
        }
        dm = std::make_unique<rv::Database>();
        dm->open();
        rv::currentOperator() = rv::Operator{QStringLiteral("测试员"), 1, QStringLiteral("admin")};
        if (!dm->isOpen() || !resetWaitingList()) {
            *error = QStringLiteral("cannot open the database or fill the waiting list");
            return false;
        }
        return true;
    }

    QTemporaryDir dir;
    rv::QuietPrompter prompter;
    std::unique_ptr<rv::Database> dm;
    QString pgName;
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
    QString error;
    Fixture* f = Fixture::of(engine, &error);
    if (!f) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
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
    QString error;
    Fixture* f = Fixture::of(engine, &error);
    if (!f) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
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

Fixture* fixtureOrSkip(benchmark::State& state, rv::Engine engine)
{
    QString error;
    Fixture* f = Fixture::of(engine, &error);
    if (!f)
        state.SkipWithError(error.toStdString().c_str());
    return f;
}

// Opening a window: made, shown (its form prepared) and, where given,
// `opened` run; `listed` counts what it lists.
template <class W>
void openOnce(benchmark::State& state, rv::Engine engine, const std::function<W*()>& make,
              const std::function<void(W&)>& opened, const std::function<int(W&)>& listed)
{
    if (!fixtureOrSkip(state, engine))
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
    Fixture* f = fixtureOrSkip(state, engine);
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
    if (!fixtureOrSkip(state, engine))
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
