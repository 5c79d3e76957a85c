// The windows of this folder, as the main window's menu opens them.
#include "app/windowregistry.h"
#include "messaging/udxzxsz.h"
#include "messaging/uwzsb.h"
#include "messaging/uxylz.h"
#include "messaging/uzdyMsm.h"

namespace rv {

void registerMessagingWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmdxzx"), windowOf<Tfrmdxzx>(), true);
    r.add(QStringLiteral("Tfrmzdydx"), windowOf<Tfrmzdydx>());
    r.add(QStringLiteral("Tfrmxylz"), windowOf<Tfrmxylz>());
    r.add(QStringLiteral("Tfrmwzsb"), windowOf<Tfrmwzsb>());
}

} // namespace rv
