// The windows of this folder, as the main window's menu opens them.
#include "admin/changepassworddialog.h"
#include "admin/rolesdialog.h"
#include "admin/othersettingsdialog.h"
#include "admin/grantsdialog.h"
#include "admin/branchschoolsdialog.h"
#include "admin/administratorsdialog.h"
#include "admin/licencetypesdialog.h"
#include "widgets/windowregistry.h"

namespace rv {

// Registers each dialog under the class name that the menu table's window field uses; openWindow
// looks entries up by that name. MainWindow disables any menu command whose name is not registered
// here. Only the branch-school window passes the third argument, true.
void registerAdminWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmjiaose"), windowOf<RolesDialog>());
    r.add(QStringLiteral("Tfrmfpqx"), windowOf<GrantsDialog>());
    r.add(QStringLiteral("Tfrmglry"), windowOf<AdministratorsDialog>());
    r.add(QStringLiteral("TfrmeditPws"), windowOf<ChangePasswordDialog>());
    r.add(QStringLiteral("Tfrmxfinfo"), windowOf<BranchSchoolsDialog>(), true);
    r.add(QStringLiteral("Tfrmjzlx"), windowOf<LicenceTypesDialog>());
    r.add(QStringLiteral("Tfrmdcrs"), windowOf<OtherSettingsDialog>());
}

} // namespace rv
