// The bulk import of students: 1,000 rows of an .xls workbook read and
// stored, with the duplicate check and a savepoint per row, on SQLite and (when
// RAVADAZA_TEST_PG names a server) on PostgreSQL.
#include "bench/support/benchsession.h"
#include "data/database.h"
#include "platform/spreadsheet.h"
#include "platform/spreadsheetreader.h"
#include "students/importstudents.h"

#include <QSqlQuery>

#include <benchmark/benchmark.h>

namespace {

// Every iteration of importOnce must import exactly this many rows, and the items-per-second
// figure is counted from it.
constexpr int kRows = 1000;

// Row 1 holds the 17 headings and each student fills row i+2. Columns 11 and 14 stay empty. If the
// save fails, qFatal stops the whole run instead of leaving a benchmark with no file.
QString writeWorkbook(const QString& path)
{
    rv::Workbook book;
    rv::Worksheet& s = book.firstSheet();
    const QStringList header = {"姓名", "理论通过日期", "报名日期", "出生日期", "家庭住址", "联系电话", "驾照类型",
                                "身份证号码", "分校编号", "特例类型", "限定日期", "性别", "进度状态", "下证日期",
                                "卡号", "技能编号", "学号"};
    for (int c = 0; c < header.size(); ++c)
        s.setText(1, c + 1, header[c]);
    const QStringList surnames = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周"};
    for (int i = 0; i < kRows; ++i) {
        const int r = i + 2;
        // The surname cycles every ten rows and the index keeps names distinct: i=13 gives
        // "刘学员13".
        s.setText(r, 1, surnames[i % 10] + QStringLiteral("学员%1").arg(i));
        // Rows where i is a multiple of 3 get no pass date. Other rows get an unpadded date: i=13
        // gives "2026-2-14".
        s.setText(r, 2, i % 3 ? QStringLiteral("2026-%1-%2").arg(i % 12 + 1).arg(i % 28 + 1) : QString());
        s.setText(r, 3, QStringLiteral("2025-12-20"));
        s.setText(r, 4, QStringLiteral("19%1-%2-%3").arg(70 + i % 30).arg(i % 12 + 1).arg(i % 28 + 1));
        s.setText(r, 5, QStringLiteral("湖南省长沙市岳麓区麓山南路%1号").arg(i));
        // The index is zero-padded to eight digits, so i=7 gives "13900000007".
        s.setText(r, 6, QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')));
        s.setText(r, 7, i % 4 ? QStringLiteral("C1") : QStringLiteral("C2"));
        // A ten-character prefix plus eight padded digits makes an 18-character number that is
        // different on every row.
        s.setText(r, 8, QStringLiteral("4301041990%1").arg(i, 8, 10, QLatin1Char('0')));
        // Every tenth row, starting with i=0, goes to branch 2; the rest go to branch 0.
        s.setText(r, 9, i % 10 ? QStringLiteral("0") : QStringLiteral("2"));
        s.setText(r, 10, QStringLiteral("2"));
        s.setText(r, 12, i % 2 ? QStringLiteral("男") : QStringLiteral("女"));
        // The progress state cycles through 1 to 4.
        s.setText(r, 13, QString::number(i % 4 + 1));
        s.setText(r, 15, QStringLiteral("K%1").arg(i));
        s.setText(r, 16, QStringLiteral("J%1").arg(i));
        // i=42 gives "25122000042".
        s.setText(r, 17, QStringLiteral("2512200%1").arg(i, 4, 10, QLatin1Char('0')));
    }
    QString error;
    if (!book.save(path, &error))
        qFatal("cannot write the workbook: %s", qPrintable(error));
    return path;
}

// A fresh database of `engine` in a temporary home folder, with the data
// module open on it, and the workbook to import.
struct Fixture {
    rvbench::BenchSession session;
    QString workbook;

    // On failure, workbook is left empty and the caller skips the benchmark.
    bool open(rv::Engine engine, QString* error)
    {
        if (!session.openNew(engine, error))
            return false;
        workbook = writeWorkbook(session.homeFile(QStringLiteral("导入.xls")));
        return true;
    }
};

void importOnce(benchmark::State& state, rv::Engine engine)
{
    Fixture f;
    QString error;
    if (!f.open(engine, &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        // Read the workbook and store its 1,000 students.
        const std::optional<rv::Sheet> sheet = rv::SheetReader::readFirstSheet(f.workbook);
        const rv::StudentImportResult r = rv::importStudents(f.session.db(), *sheet);
        if (r.imported != kRows) {
            state.SkipWithError("not every row was imported");
            break;
        }
        // The untimed delete empties the student table, so each timed import starts from the same
        // state.
        state.PauseTiming();
        QSqlQuery(f.session.db().connection()).exec(QStringLiteral("delete from 学员信息表"));
        state.ResumeTiming();
    }
    // Reported as rows per second: iterations times 1,000.
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Import1000Rows_SQLite(benchmark::State& state) { importOnce(state, rv::Engine::Sqlite); }
void BM_Import1000Rows_PostgreSQL(benchmark::State& state) { importOnce(state, rv::Engine::Postgres); }

BENCHMARK(BM_Import1000Rows_SQLite)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Import1000Rows_PostgreSQL)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
