// The windows of this folder, as the main window's menu opens them.
#include "widgets/windowregistry.h"
#include "fees/chargeitemsdialog.h"
#include "fees/chargestandardsdialog.h"
#include "fees/chargingdialog.h"
#include "fees/daychargesdialog.h"

namespace rv {

void registerFeesWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmsfjl"), windowOf<ChargingDialog>());
    r.add(QStringLiteral("Tfrmsfxm"), windowOf<ChargeItemsDialog>());
    r.add(QStringLiteral("Tfrmsfbz"), windowOf<ChargeStandardsDialog>());
    r.add(QStringLiteral("Tfrmsfxd"), windowOf<DayChargesDialog>());
}

} // namespace rv
