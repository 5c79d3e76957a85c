// The windows of this folder, as the main window's menu opens them.
#include "widgets/windowregistry.h"
#include "students/unbanstudentdialog.h"
#include "students/modifystudentdialog.h"
#include "students/registerstudentdialog.h"
#include "students/supplementaryentrydialog.h"
#include "students/deregisterstudentdialog.h"
#include "students/licencecollectiondialog.h"
#include "students/deletehistoricaldatadialog.h"

namespace rv {

// Maps each key string to a factory for one dialog of this folder, seven in all. Where the
// constructor is shown, the key is the window's object name with a leading "T", as in "Tfrmxgxy"
// for "frmxgxy" and "Tfrmjcjz" for "frmjcjz".
void registerStudentsWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("TfrmModifyXueYuan"), windowOf<ModifyStudentDialog>());
    r.add(QStringLiteral("Tfrmxgxy"), windowOf<SupplementaryEntryDialog>());
    r.add(QStringLiteral("Tfrmjcjz"), windowOf<UnbanStudentDialog>());
    r.add(QStringLiteral("Tfrmtjxy"), windowOf<RegisterStudentDialog>());
    r.add(QStringLiteral("Tfrmscxy"), windowOf<DeregisterStudentDialog>());
    r.add(QStringLiteral("Tfrmjlxylz"), windowOf<LicenceCollectionDialog>());
    r.add(QStringLiteral("Tfrmsjwh"), windowOf<DeleteHistoricalDataDialog>());
}

} // namespace rv
