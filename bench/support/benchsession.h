#pragma once
// The program's data module opened on the cached large database (see
// generator.h), in a temporary home folder, with a prompter that shows
// nothing and answers every save dialog with a file of that home. For the
// benchmarks that drive windows.
//
//   rvbench::BenchSession s;
//   if (!s.open(rvbench::DataSize::full(), &error)) ...
//   rv::ChargingDialog w;   // works on the large database
#include "bench/support/generator.h"
#include "platform/quietprompter.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace rv {
class Database;
}

namespace rvbench {

class SavingPrompter : public rv::QuietPrompter {
public:
    QString saveAs;   // what every save dialog answers
    QString saveFileName(const QString&, const QString&, const QString&, const QString&) override { return saveAs; }
};

class BenchSession {
public:
    BenchSession();
    ~BenchSession();
    bool open(const DataSize& size, QString* error);
    // The session of the full-size database, opened at the first call and
    // kept to the end of the program; null (the benchmark skipped with the
    // reason) when it does not open.
    static BenchSession* shared(benchmark::State& state);
    rv::Database& db() { return *dm_; }
    QString homeFile(const QString& name) const { return dir_.filePath(name); }
    SavingPrompter prompter;

private:
    QTemporaryDir dir_;
    std::unique_ptr<rv::Database> dm_;
};

} // namespace rvbench
