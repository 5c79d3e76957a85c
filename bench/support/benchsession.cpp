#include "bench/support/benchsession.h"

#include "data/database.h"
#include "data/operator.h"
#include "platform/home.h"
#include "platform/osservices.h"

namespace rvbench {

BenchSession::BenchSession() = default;

BenchSession::~BenchSession()
{
    dm_.reset();
    rv::installPrompter(nullptr);
    rv::setSettingsFile(QString());
}

BenchSession* BenchSession::shared(benchmark::State& state)
{
    static QString error;
    static BenchSession* s = [] {
        auto* opened = new BenchSession;
        return opened->open(DataSize::full(), &error) ? opened : nullptr;
    }();
    if (!s)
        state.SkipWithError(error.toStdString().c_str());
    return s;
}

bool BenchSession::open(const DataSize& size, QString* error)
{
    const QString file = cachedBenchDatabase(size, error);
    if (file.isEmpty())
        return false;
    rv::setHomeDir(dir_.path());
    rv::setSettingsFile(dir_.filePath(QStringLiteral("ravadaza.conf")));
    rv::installPrompter(&prompter);
    prompter.saveAs = dir_.filePath(QStringLiteral("export.xls"));
    rv::ConnectionSettings c = rv::embeddedConnection();
    c.file = file;
    rv::saveConnection(c);
    dm_ = std::make_unique<rv::Database>();
    dm_->open();
    rv::currentOperator() = rv::Operator{QStringLiteral("基准测试"), 1, QStringLiteral("admin")};
    if (!dm_->isOpen() && error)
        *error = QStringLiteral("the data module did not open %1").arg(file);
    return dm_->isOpen();
}

} // namespace rvbench
