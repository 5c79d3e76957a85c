// The windows of this folder, as the main window's menu opens them.
#include "widgets/windowregistry.h"

namespace rv {

void registerSchedulingWindows(WindowRegistry& r)
{
    (void)r;
}

} // namespace rv
