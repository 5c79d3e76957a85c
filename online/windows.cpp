// The windows of this folder, as the main window's menu opens them.
#include "widgets/windowregistry.h"
#include "online/aboutdialog.h"
#include "online/dailytipdialog.h"
#include "online/noticesdialog.h"

namespace rv {

void registerOnlineWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmmryt"), windowOf<DailyTipDialog>());
    r.add(QStringLiteral("Tfrmtonggao"), windowOf<NoticesDialog>());
    r.add(QStringLiteral("Tfrmruanjian"), windowOf<AboutDialog>());
}

} // namespace rv
