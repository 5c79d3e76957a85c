// The windows of this folder, as the main window's menu opens them.
#include "widgets/windowregistry.h"
#include "statistics/deregistrationrecordsdialog.h"
#include "statistics/statisticsdialog.h"
#include "statistics/studentdetailsdialog.h"

namespace rv {

void registerStatisticsWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmyzxxy"), windowOf<DeregistrationRecordsDialog>());
    r.add(QStringLiteral("Tfrmtongji"), windowOf<StatisticsDialog>());
    r.add(QStringLiteral("Tfrmssxy"), windowOf<StudentDetailsDialog>());
}

} // namespace rv
