// Spreadsheet export and import:
// - writing a 10,000-row × 6-column list of Chinese text and digit strings;
// - reading a 1,000-row × 17-column student import file, .xls (written by
//   our writer) and .xlsx (written by python3-openpyxl);
// - reading an .xls whose one cell is the last of the grid (row 65,536,
//   column 256): its time and the memory the sheet keeps (counter "heapKB")
//   follow the cells there are, not the grid.
#include "platform/spreadsheet.h"
#include "platform/spreadsheetreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {

// Holds every input and output file of these benchmarks. main creates it before any benchmark runs
// and resets it after the last one, and destroying the QTemporaryDir deletes the folder and its
// files.
std::unique_ptr<QTemporaryDir> g_dir;

// Gives the text of one cell of the generated import file. Dates go in columns 2, 3, 4 and 14. For
// row 25 they read "2012-0" + (25 % 9 + 1 = 8) + "-1" + (25 % 10 = 5), which gives "2012-08-15",
// so the month is always 1–9 and the day 10–19. Columns 9–13, 15 and 16 get "0", "1" or "2".
QString studentCell(int row, int column)
{
    switch (column) {
    case 1: return QStringLiteral("学员%1").arg(row);
    case 2: case 3: case 4: case 14: return QStringLiteral("2012-0%1-1%2").arg(row % 9 + 1).arg(row % 10);
    case 5: return QStringLiteral("北京市海淀区中关村大街%1号").arg(row);
    // The row is zero-padded to eight digits, so row 2 gives "13800000002", eleven digits in all.
    case 6: return QStringLiteral("138%1").arg(row, 8, 10, QLatin1Char('0'));
    case 7: return QStringLiteral("C1");
    case 8: return QStringLiteral("1101011990%1").arg(row, 8, 10, QLatin1Char('0'));
    case 17: return QStringLiteral("2012%1").arg(row, 6, 10, QLatin1Char('0'));
    default: return QString::number(row % 3);
    }
}

void BM_WriteList10000x6(benchmark::State& state)
{
    const QString path = g_dir->filePath(QStringLiteral("list.xls"));
    for (auto _ : state) {
        rv::Workbook book;
        rv::Worksheet& sheet = book.firstSheet();
        const QStringList head{"姓名", "身份证号码", "联系电话", "进度", "记录日期", "备注"};
        for (int c = 0; c < head.size(); ++c)
            sheet.setText(1, c + 1, head[c]);
        // Rows and columns start at 1. Row 1 holds the header, so rows 2 to 10001 are the 10,000
        // data rows.
        for (int r = 2; r <= 10001; ++r) {
            sheet.setText(r, 1, QStringLiteral("学员%1").arg(r));
            sheet.setText(r, 2, QStringLiteral("1101011990%1").arg(r, 8, 10, QLatin1Char('0')));
            sheet.setText(r, 3, QStringLiteral("138%1").arg(r, 8, 10, QLatin1Char('0')));
            sheet.setText(r, 4, QStringLiteral("科目二"));
            sheet.setText(r, 5, QStringLiteral("2012-05-20"));
            sheet.setText(r, 6, QStringLiteral("已约考，等待考试安排"));
        }
        sheet.fitColumns();
        // A failed save skips the benchmark and leaves the loop, so no time is reported for
        // partial runs.
        if (!book.save(path)) {
            state.SkipWithError("save failed");
            break;
        }
    }
}
BENCHMARK(BM_WriteList10000x6)->Unit(benchmark::kMillisecond);

// The file must already have been made by makeInputs. If it is absent, for example because the
// python step failed for the .xlsx, the benchmark is skipped rather than timed.
void readImport(benchmark::State& state, const QString& path)
{
    if (!QFile::exists(path)) {
        state.SkipWithError("input missing");
        return;
    }
    for (auto _ : state) {
        QString error;
        auto sheet = rv::SheetReader::readFirstSheet(path, &error);
        // A read counts as failed unless it has the header plus 1,000 rows and the last cell (row
        // 1001, column 17, "2012001001") has text, so a truncated sheet is caught.
        if (!sheet || sheet->rowCount() != 1001 || sheet->cell(1001, 17).isEmpty()) {
            state.SkipWithError("read failed");
            break;
        }
        // What the import does: every cell of the first 1,000 data rows.
        qsizetype chars = 0;
        for (int r = 2; r <= 1001; ++r)
            for (int c = 1; c <= 17; ++c)
                chars += sheet->cell(r, c).size();
        benchmark::DoNotOptimize(chars);
    }
}

void BM_ReadImport1000x17Xls(benchmark::State& state) { readImport(state, g_dir->filePath(QStringLiteral("import.xls"))); }
void BM_ReadImport1000x17Xlsx(benchmark::State& state) { readImport(state, g_dir->filePath(QStringLiteral("import.xlsx"))); }
BENCHMARK(BM_ReadImport1000x17Xls)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadImport1000x17Xlsx)->Unit(benchmark::kMillisecond);

void BM_ReadXlsOneCellAtTheEndOfTheGrid(benchmark::State& state)
{
    const QString path = g_dir->filePath(QStringLiteral("far.xls"));
    if (!QFile::exists(path)) {
        state.SkipWithError("input missing");
        return;
    }
    // Only the last iteration's difference is reported.
    size_t kept = 0;
    for (auto _ : state) {
        // mallinfo2 is from glibc. uordblks counts bytes in allocated heap chunks and hblkhd
        // counts bytes in mmapped blocks, so the sum covers both kinds of allocation.
        const struct mallinfo2 before = mallinfo2();
        auto sheet = rv::SheetReader::readFirstSheet(path);
        const struct mallinfo2 after = mallinfo2();
        if (!sheet || sheet->cell(65536, 256).isEmpty()) {
            state.SkipWithError("read failed");
            break;
        }
        // Taken while the sheet is still alive, so the difference is what the read left allocated.
        kept = (after.uordblks + after.hblkhd) - (before.uordblks + before.hblkhd);
    }
    state.counters["heapKB"] = double(kept) / 1024.0;
}
BENCHMARK(BM_ReadXlsOneCellAtTheEndOfTheGrid)->Unit(benchmark::kMicrosecond);

bool makeInputs()
{
    rv::Workbook far;
    // The only cell written is the grid's last one, so the file has one cell but the largest
    // possible extent.
    far.firstSheet().setText(65536, 256, QStringLiteral("末"));
    if (!far.save(g_dir->filePath(QStringLiteral("far.xls"))))
        return false;

    rv::Workbook book;
    rv::Worksheet& sheet = book.firstSheet();
    for (int c = 1; c <= 17; ++c)
        sheet.setText(1, c, QStringLiteral("列%1").arg(c));
    for (int r = 2; r <= 1001; ++r)
        for (int c = 1; c <= 17; ++c)
            sheet.setText(r, c, studentCell(r, c));
    if (!book.save(g_dir->filePath(QStringLiteral("import.xls"))))
        return false;

    // The same cells as an .xlsx written by openpyxl.
    QStringList lines;
    for (int r = 1; r <= 1001; ++r) {
        QStringList cells;
        for (int c = 1; c <= 17; ++c)
            cells << sheet.text(r, c);
        lines << cells.join(QLatin1Char('\t'));
    }
    const QString tsv = g_dir->filePath(QStringLiteral("import.tsv"));
    QFile f(tsv);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(lines.join(QLatin1Char('\n')).toUtf8());
    f.close();
    QProcess p;
    // The script appends each tab-split line as a row, so every cell in the .xlsx is a string, as
    // in the .xls.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, openpyxl\n"
                            "wb = openpyxl.Workbook(); s = wb.active\n"
                            "for line in open(sys.argv[1], encoding='utf-8').read().split('\\n'):\n"
                            "    s.append(line.split('\\t'))\n"
                            "wb.save(sys.argv[2])\n"),
             tsv, g_dir->filePath(QStringLiteral("import.xlsx"))});
    // Fails if python does not finish within 120 seconds or exits with a nonzero code.
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    g_dir = std::make_unique<QTemporaryDir>();
    // A failure here is only reported. The write benchmark still runs, and each read benchmark
    // skips itself if its file is absent.
    if (!makeInputs())
        fprintf(stderr, "could not make the import files\n");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Deletes the temporary folder while the QCoreApplication still exists.
    g_dir.reset();
    return 0;
}
