// The students' road through the exams on a large database: opening each
// window that finds a student (goal: under 300 ms), the result of a sitting
// with its coach lookup and writes (under 50 ms), and the batches of 1,000
// identity numbers (pre-exams) and card numbers (study hours) (under 1 s on
// SQLite; PostgreSQL measured when RAVADAZA_TEST_PG names a server).
//
// SQLite runs on a copy of the generator's database of 100,000 students;
// PostgreSQL on a database of 20,000 students filled by the same generator.
#include "bench/support/benchsession.h"
#include "data/database.h"
#include "data/dates.h"
#include "exams/numberbatch.h"
#include "exams/preexamscoresdialog.h"
#include "exams/sittings.h"
#include "exams/studyhoursdialog.h"
#include "platform/spreadsheet.h"
#include "platform/spreadsheetreader.h"
#include "widgets/windowregistry.h"

#include <QDialog>
#include <QSqlQuery>
#include <QVariant>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kBatchRows = 1000;

// The program's database module on a large database of one engine (a
// private one), made on first use and kept for every benchmark of that engine.
struct LargeDatabase {
    rvbench::BenchSession session;

    bool open(rv::Engine engine, QString* error)
    {
        return session.openPrivate(engine, rvbench::DataSize::ofStudents(100000), rvbench::DataSize::ofStudents(20000),
                                   error);
    }

    // The first column of a select with its values bound, as texts.
    QStringList column(const QString& sql, const QVariantList& args = {})
    {
        QStringList out;
        QSqlQuery q(session.db().connection());
        q.setForwardOnly(true);
        q.prepare(sql);
        for (const QVariant& a : args)
            q.addBindValue(a);
        q.exec();
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    // A workbook of `numbers` in column A from row 2.
    QString workbook(const QString& name, const QStringList& numbers)
    {
        rv::Workbook book;
        rv::Worksheet& s = book.firstSheet();
        s.setText(1, 1, QStringLiteral("编号"));
        for (int i = 0; i < numbers.size(); ++i)
            s.setText(i + 2, 1, numbers[i]);
        const QString path = session.homeFile(name);
        QString error;
        book.save(path, &error);
        return path;
    }
};

// The large database of `engine`, made the program's database; null (and the
// benchmark skipped) when it cannot be had.
LargeDatabase* largeDatabase(benchmark::State& state, rv::Engine engine)
{
    return rvbench::fixtureOf<LargeDatabase>(state, engine);
}

// Opening a window that finds students: made by the registry as the menu
// makes it, shown (the name list, the grids it opens) and closed.
void BM_OpenPickerWindow(benchmark::State& state, const char* window, const char* subject)
{
    if (!largeDatabase(state, rv::Engine::Sqlite))
        return;
    rv::WindowRegistry r;
    rv::registerExamsWindows(r);
    const rv::WindowEntry* e = r.find(QString::fromLatin1(window));
    for (auto _ : state) {
        std::unique_ptr<QDialog> dlg(e->create(nullptr, QString::fromLatin1(subject)));
        dlg->show();
        dlg->close();
    }
}
BENCHMARK_CAPTURE(BM_OpenPickerWindow, Tfrmjxyk, "Tfrmjxyk", "2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPickerWindow, Tfrmtjykxy, "Tfrmtjykxy", "")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPickerWindow, Tfrmwckxy, "Tfrmwckxy", "3")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPickerWindow, Tfrmkscj, "Tfrmkscj", "4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPickerWindow, Tfrmlrxxs, "Tfrmlrxxs", "2")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenPickerWindow, Tfrmxzykjl, "Tfrmxzykjl", "")->Unit(benchmark::kMillisecond);

// "记录" of 录入考试成绩 for a pass of stage '4' (the heaviest: the licence
// day too) with a ban: the coach lookup and the writes in their transaction.
void BM_RecordExamResult(benchmark::State& state)
{
    LargeDatabase* d = largeDatabase(state, rv::Engine::Sqlite);
    if (!d)
        return;
    const QStringList ids = d->column(QStringLiteral(
        "select a.学员 from 约考成绩表 a,学员信息表 b where a.学员=b.id and b.进度状态='4' and a.进度状态='4' "
        "and a.通过标志 is null order by a.学员 limit 1"));
    if (ids.isEmpty()) {
        state.SkipWithError("no sitting of stage 4 waiting for its result");
        return;
    }
    const QString day = d->column(QStringLiteral("select 考试日期 from 约考成绩表 where 学员=? and 进度状态='4' and 通过标志 is null"),
                                  {ids[0].toLongLong()})
                              .value(0);
    rv::ExamResult r;
    r.id = ids[0].toLongLong();
    r.stage = QStringLiteral("4");
    r.examDate = rv::dateFromText(day);
    r.ban = true;
    r.licenceDays = 10;
    for (auto _ : state) {
        r.coach = rv::responsibleCoach(r.id, r.stage);
        if (rv::recordExamResult(r) != rv::ResultOutcome::Recorded) {
            state.SkipWithError("the result was not recorded");
            break;
        }
    }
}
BENCHMARK(BM_RecordExamResult)->Unit(benchmark::kMillisecond);

// "添加记录" of 未参加考试学员: the absence of one sitting.
void BM_RecordAbsence(benchmark::State& state)
{
    LargeDatabase* d = largeDatabase(state, rv::Engine::Sqlite);
    if (!d)
        return;
    const QStringList row = d->column(QStringLiteral(
        "select 学员||'|'||进度状态||'|'||考试日期 from 约考未参加学员表 order by 考试日期 desc limit 1"));
    const QStringList parts = row.value(0).split(QLatin1Char('|'));
    if (parts.size() != 3) {
        state.SkipWithError("no sitting");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(rv::recordAbsence(parts[0].toLongLong(), parts[1], rv::dateFromText(parts[2])));
}
BENCHMARK(BM_RecordAbsence)->Unit(benchmark::kMillisecond);

// A batch of 1,000 numbers: the workbook read and every number run.
void runBatch(benchmark::State& state, rv::Engine engine, bool preExams)
{
    LargeDatabase* d = largeDatabase(state, engine);
    if (!d)
        return;
    const QStringList numbers = preExams
        ? d->column(QStringLiteral("select 身份证号码 from 学员信息表 where 进度状态='2' and 分校编号=0 order by id limit 1000"))
        : d->column(QStringLiteral("select 卡号 from 学员信息表 order by id desc limit 1000"));
    if (numbers.size() < kBatchRows) {
        state.SkipWithError("not enough students");
        return;
    }
    const QString file = d->workbook(preExams ? QStringLiteral("预考.xls") : QStringLiteral("学时卡.xls"), numbers);
    const rv::BatchCommand command = preExams ? rv::preExamBatch(QStringLiteral("2")) : rv::studyHourBatch(QStringLiteral("场外消耗学时"));
    int written = 0;
    for (auto _ : state) {
        const std::optional<rv::Sheet> sheet = rv::SheetReader::readFirstSheet(file);
        const rv::BatchOutcome out = rv::runNumberBatch(rv::batchNumbers(*sheet, preExams), command);
        if (!out.committed) {
            state.SkipWithError("the batch was not committed");
            break;
        }
        written = out.written;
    }
    state.counters["written"] = written;
    state.SetItemsProcessed(state.iterations() * kBatchRows);
}

void BM_PreExamBatch1000_SQLite(benchmark::State& state) { runBatch(state, rv::Engine::Sqlite, true); }
void BM_StudyHourBatch1000_SQLite(benchmark::State& state) { runBatch(state, rv::Engine::Sqlite, false); }
void BM_PreExamBatch1000_PostgreSQL(benchmark::State& state) { runBatch(state, rv::Engine::Postgres, true); }
void BM_StudyHourBatch1000_PostgreSQL(benchmark::State& state) { runBatch(state, rv::Engine::Postgres, false); }
BENCHMARK(BM_PreExamBatch1000_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudyHourBatch1000_SQLite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreExamBatch1000_PostgreSQL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StudyHourBatch1000_PostgreSQL)->Unit(benchmark::kMillisecond);

} // namespace
