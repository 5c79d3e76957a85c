// The comprehensive statistics and the student details on the large generated
// database (SQLite, 100,000 students). Goals: all nine counts under 300 ms,
// the export of the largest stage (about 30,000 students) under 3 s, the
// details of a student with a long history under 100 ms.
#include "bench/support/benchsession.h"
#include "data/database.h"
#include "statistics/stagecounts.h"
#include "statistics/statisticsdialog.h"
#include "statistics/studentdetailsdialog.h"
#include "students/picker.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <benchmark/benchmark.h>

namespace {

void BM_StatisticsNineCounts(benchmark::State& state)
{
    if (!rvbench::BenchSession::shared(state))
        return;
    rv::StatisticsDialog w;
    w.show();
    w.lsbfxmc->setCurrentRow(0);
    for (auto _ : state) {
        for (const auto& r : w.home)
            r.countButton->click();
        for (const auto& r : w.branch)
            r.countButton->click();
        w.btndjrs->click();
    }
}
BENCHMARK(BM_StatisticsNineCounts)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StatisticsLargestStageExport(benchmark::State& state)
{
    rvbench::BenchSession* s = rvbench::BenchSession::shared(state);
    if (!s)
        return;
    QSqlQuery q(s->db().connection());
    q.exec(QStringLiteral("select 进度状态,count(*) from 学员信息表 where 分校编号=0 and 进度状态 between '1' and '4' "
                          "group by 进度状态 order by 2 desc"));
    q.next();
    const QString stage = q.value(0).toString();
    const double students = q.value(1).toDouble();
    for (auto _ : state)
        rv::exportStageDetails(0, stage);
    state.counters["students"] = students;
}
BENCHMARK(BM_StatisticsLargestStageExport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Finding the student with the long history by phone and showing everything.
void BM_StudentDetailsLongHistory(benchmark::State& state)
{
    rvbench::BenchSession* s = rvbench::BenchSession::shared(state);
    if (!s)
        return;
    QSqlQuery q(s->db().connection());
    q.exec(QStringLiteral("select 联系电话 from 学员信息表 order by id limit 1"));
    q.next();
    rv::StudentDetailsDialog w;
    w.show();
    w.picker->cmbcztj->setCurrentIndex(2);
    w.picker->edtqttj->setText(q.value(0).toString());
    for (auto _ : state)
        w.search();
    state.counters["lines"] = w.Memo1->blockCount() + w.Memo2->blockCount() + w.Memo3->blockCount();
}
BENCHMARK(BM_StudentDetailsLongHistory)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
