// Charging and the day's charges on the large generated database (SQLite:
// 100,000 students, about 300,000 charges). Goals: the student search under
// 100 ms, changing the current student (charges and fee) under 50 ms, a
// charge saved with its transaction under 50 ms; the day's charges and total
// of a busy day under 100 ms, their export under 1 s.
#include "bench/support/benchsession.h"
#include "data/database.h"
#include "data/dates.h"
#include "fees/charges.h"
#include "fees/chargingdialog.h"
#include "fees/daychargesdialog.h"
#include "students/picker.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <benchmark/benchmark.h>

namespace {

// The name searched: a common full name, or only the commonest surname.
const QString kSearched[] = {QStringLiteral("王伟"), QStringLiteral("王")};

// Takes away what a benchmark charged and gives the students their hours back.
void undoBenchCharges(rv::Database& db)
{
    QSqlQuery q(db.connection());
    q.exec(QStringLiteral("delete from 其他收费表 where 经办人='基准测试'"));
}

void BM_ChargingSearch(benchmark::State& state)
{
    if (!rvbench::BenchSession::shared(state))
        return;
    rv::ChargingDialog w;
    w.show();
    w.picker->edtssxm->setText(kSearched[state.range(0)]);
    for (auto _ : state)
        w.search();
    state.counters["rows"] = w.aqxueyuan->rowCount();
}
BENCHMARK(BM_ChargingSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ChargingCurrentStudent(benchmark::State& state)
{
    if (!rvbench::BenchSession::shared(state))
        return;
    rv::ChargingDialog w;
    w.show();
    w.picker->edtssxm->setText(kSearched[0]);
    w.search();
    if (w.aqxueyuan->rowCount() < 2) {
        state.SkipWithError("fewer than two students found");
        return;
    }
    w.cmbxm->setCurrentIndex(w.cmbxm->findText(QStringLiteral("报名费")));
    int row = 0;
    for (auto _ : state) {
        row = 1 - row;
        w.DBGrid1->setCurrentIndex(w.aqxueyuan->index(row, 0));
    }
    state.counters["charges"] = w.aqsf->rowCount();
}
BENCHMARK(BM_ChargingCurrentStudent)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The transaction of an hour top-up: the hours and the charge.
void BM_ChargingSaveWithHours(benchmark::State& state)
{
    rvbench::BenchSession* s = rvbench::BenchSession::shared(state);
    if (!s)
        return;
    QSqlQuery q(s->db().connection());
    q.exec(QStringLiteral("select id,总学时 from 学员信息表 where 进度状态='2' order by id limit 1"));
    q.next();
    const qint64 student = q.value(0).toLongLong();
    const qint64 hours = q.value(1).toLongLong();
    rv::ChargeToSave c{student, QStringLiteral("课时费"), 1000, 10, QStringLiteral("基准测试"), rv::todayText()};
    for (auto _ : state) {
        if (!rv::saveCharge(c).saved) {
            state.SkipWithError("the charge was not saved");
            break;
        }
    }
    undoBenchCharges(s->db());
    q.prepare(QStringLiteral("update 学员信息表 set 总学时=? where id=?"));
    q.addBindValue(hours);
    q.addBindValue(student);
    q.exec();
}
BENCHMARK(BM_ChargingSaveWithHours)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// "确认收费" in the window: the transaction, then the charges read again.
void BM_ChargingConfirmInWindow(benchmark::State& state)
{
    rvbench::BenchSession* s = rvbench::BenchSession::shared(state);
    if (!s)
        return;
    rv::ChargingDialog w;
    w.show();
    w.picker->edtssxm->setText(kSearched[0]);
    w.search();
    // A student who is not banned: no question after the charge.
    for (int r = 0; r < w.aqxueyuan->rowCount(); ++r) {
        if (w.aqxueyuan->index(r, 3).data().toString() == QStringLiteral("0")) {
            w.DBGrid1->setCurrentIndex(w.aqxueyuan->index(r, 0));
            break;
        }
    }
    const int item = w.cmbxm->findText(QStringLiteral("报名费"));
    for (auto _ : state) {
        state.PauseTiming();
        w.cmbxm->setCurrentIndex(item);
        state.ResumeTiming();
        w.btnsave->click();
    }
    state.counters["charges"] = w.aqsf->rowCount();
    undoBenchCharges(s->db());
}
BENCHMARK(BM_ChargingConfirmInWindow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DayChargesShow(benchmark::State& state)
{
    if (!rvbench::BenchSession::shared(state))
        return;
    rv::DayChargesDialog w;
    w.show();
    w.DateTimePicker1->setDate(rvbench::busyChargeDay());
    for (auto _ : state)
        w.showCharges();
    state.counters["rows"] = w.aqxd->rowCount();
}
BENCHMARK(BM_DayChargesShow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DayChargesExport(benchmark::State& state)
{
    if (!rvbench::BenchSession::shared(state))
        return;
    rv::DayChargesDialog w;
    w.show();
    w.DateTimePicker1->setDate(rvbench::busyChargeDay());
    w.showCharges();
    for (auto _ : state)
        w.exportCharges();
    state.counters["rows"] = w.aqxd->rowCount();
}
BENCHMARK(BM_DayChargesExport)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
