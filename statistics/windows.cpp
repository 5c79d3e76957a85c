// The windows of this folder, as the main window's menu opens them.
#include "widgets/windowregistry.h"
#include "statistics/deregistrationrecordsdialog.h"

namespace rv {

void registerStatisticsWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmyzxxy"), windowOf<DeregistrationRecordsDialog>());
}

} // namespace rv
