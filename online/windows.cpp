// The windows of this folder, as the main window's menu opens them.
#include "app/windowregistry.h"

namespace rv {

void registerOnlineWindows(WindowRegistry& r)
{
    (void)r;
}

} // namespace rv
