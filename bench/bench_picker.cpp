// The student picker: filling the lists with 100,000 names and matching one
// keystroke (goals: the fill from the database under 50 ms, a keystroke
// under 2 ms; a keystroke matches every character by all its readings).
#include "bench/support/generator.h"
#include "data/database.h"
#include "students/picker.h"
#include "students/pinyin.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

namespace {

constexpr int kNames = 100000;

// 100,000 distinct generated names in list order, as the name-list
// statement gives them.
const QStringList& benchNames()
{
    static const QStringList names = [] {
        rvbench::NameGenerator gen(7);
        QSet<QString> seen;
        while (seen.size() < kNames)
            seen.insert(gen.next());
        QStringList all(seen.begin(), seen.end());
        all.sort();
        return all;
    }();
    return names;
}

struct Window {
    QDialog dlg;
    rv::StudentPicker* picker;
    Window()
    {
        auto* l = new QVBoxLayout(&dlg);
        picker = new rv::StudentPicker(&dlg, rv::PickerOptions{});
        l->addLayout(picker->layout());
    }
};

// Working out the initials of every name (warm per-character cache).
void BM_PickerInitials(benchmark::State& state)
{
    const QStringList& names = benchNames();
    rv::NameMatcher warm;
    warm.setNames(names);
    for (auto _ : state) {
        rv::NameMatcher m;
        m.setNames(names);
        benchmark::DoNotOptimize(m.names().size());
    }
    state.counters["names"] = double(names.size());
}
BENCHMARK(BM_PickerInitials)->Unit(benchmark::kMillisecond);

// Filling the picker of a window with the names (lists and initials).
void BM_PickerFillNames(benchmark::State& state)
{
    Window w;
    const QStringList& names = benchNames();
    w.picker->setNames(names);
    for (auto _ : state)
        w.picker->setNames(names);
    state.counters["names"] = double(names.size());
}
BENCHMARK(BM_PickerFillNames)->Unit(benchmark::kMillisecond);

// Filling from the database: the name-list statement on 100,000 generated
// students (their distinct names in training), as a window's show handler
// does it: the statement and the initials. On SQLite, and on PostgreSQL
// when RAVADAZA_TEST_PG names a server (the data is made there once).
void fillFrom(benchmark::State& state, QSqlDatabase& db)
{
    QStringList names;
    for (auto _ : state) {
        names.clear();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.exec(QStringLiteral("select DISTINCT 姓名 from 学员信息表 where 进度状态 between '1' and '4' order by 姓名"));
        while (q.next())
            names << q.value(0).toString();
        rv::NameMatcher m;
        m.setNames(names);
        benchmark::DoNotOptimize(m.names().size());
    }
    state.counters["names"] = double(names.size());
}

void BM_PickerFillFromDatabase(benchmark::State& state)
{
    QString error;
    const QString file = rvbench::cachedBenchDatabase(rvbench::DataSize::ofStudents(kNames), &error);
    if (file.isEmpty()) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_picker"));
        db.setDatabaseName(file);
        db.open();
        fillFrom(state, db);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_picker"));
}
BENCHMARK(BM_PickerFillFromDatabase)->Unit(benchmark::kMillisecond);

void BM_PickerFillFromPostgres(benchmark::State& state)
{
    const auto server = rv::serverFromText(qEnvironmentVariable("RAVADAZA_TEST_PG"));
    if (!server) {
        state.SkipWithError("no PostgreSQL server named in RAVADAZA_TEST_PG");
        return;
    }
    QString error;
    const auto target = rvbench::cachedBenchServerDatabase(*server, rvbench::DataSize::ofStudents(kNames), &error);
    if (!target) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    {
        QSqlDatabase db;
        if (!rv::openDatabase(db, *target, QStringLiteral("bench_picker_pg"), &error)) {
            state.SkipWithError(error.toStdString().c_str());
        } else {
            fillFrom(state, db);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench_picker_pg"));
}
BENCHMARK(BM_PickerFillFromPostgres)->Unit(benchmark::kMillisecond);

// One keystroke: the key release in the edit that re-selects the first
// match in list order. Arg 0: "ZYX", 1: "QQQQ", no match (the whole list is
// scanned), 2: "B"; the counter gives the row selected.
void BM_PickerKeystroke(benchmark::State& state)
{
    Window w;
    w.picker->setNames(benchNames());
    w.dlg.show();
    const QString typed[] = {QStringLiteral("ZYX"), QStringLiteral("QQQQ"), QStringLiteral("B")};
    w.picker->edtssxm->setText(typed[state.range(0)]);
    for (auto _ : state)
        w.picker->searchKeyReleased(Qt::Key_X);
    state.counters["row"] = w.picker->selectedRow();
}
BENCHMARK(BM_PickerKeystroke)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The initials of one name with a cold cache entry: one transliteration.
void BM_PinyinColdCharacter(benchmark::State& state)
{
    static char16_t c = 0x9FA0;   // walk down, each character once
    for (auto _ : state) {
        benchmark::DoNotOptimize(rv::charInitial(c));
        if (--c < 0x4E00)
            c = 0x9FA0;
    }
}
BENCHMARK(BM_PinyinColdCharacter)->Iterations(2000)->Unit(benchmark::kMicrosecond);

} // namespace
