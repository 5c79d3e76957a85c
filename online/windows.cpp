// The windows of this folder, as the main window's menu opens them.
#include "app/windowregistry.h"
#include "online/uGuanYu.h"
#include "online/umryt.h"
#include "online/utonggao.h"

namespace rv {

void registerOnlineWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmmryt"), windowOf<Tfrmmryt>());
    r.add(QStringLiteral("Tfrmtonggao"), windowOf<Tfrmtonggao>());
    r.add(QStringLiteral("Tfrmruanjian"), windowOf<Tfrmruanjian>());
}

} // namespace rv
