// The windows of this folder, as the main window's menu opens them.
#include "app/windowregistry.h"
#include "online/umryt.h"

namespace rv {

void registerOnlineWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmmryt"), windowOf<Tfrmmryt>());
}

} // namespace rv
