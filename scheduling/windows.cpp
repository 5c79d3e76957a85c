// The windows of this folder, as the main window's menu opens them.
#include "widgets/windowregistry.h"
#include "scheduling/assignstudentsdialog.h"

namespace rv {

void registerSchedulingWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmfpxy"), windowOf<AssignStudentsDialog>());
}

} // namespace rv
