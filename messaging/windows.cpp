// The windows of this folder, as the main window's menu opens them.
#include "widgets/windowregistry.h"
#include "messaging/smscentredialog.h"
#include "messaging/devicesettingsdialog.h"
#include "messaging/licencenoticedialog.h"
#include "messaging/freetextsmsdialog.h"

namespace rv {

void registerMessagingWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmdxzx"), windowOf<SmsCentreDialog>(), true);
    r.add(QStringLiteral("Tfrmzdydx"), windowOf<FreeTextSmsDialog>());
    r.add(QStringLiteral("Tfrmxylz"), windowOf<LicenceNoticeDialog>());
    r.add(QStringLiteral("Tfrmwzsb"), windowOf<DeviceSettingsDialog>());
}

} // namespace rv
