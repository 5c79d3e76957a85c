// The windows of this folder, as the main window's menu opens them.
#include "widgets/windowregistry.h"
#include "scheduling/assignstudentsdialog.h"
#include "scheduling/bannedstudentsdialog.h"
#include "scheduling/bookingcountsdialog.h"
#include "scheduling/carusagedialog.h"
#include "scheduling/coachpassratedialog.h"
#include "scheduling/deadlinestudentsdialog.h"
#include "scheduling/practicenoticedialog.h"

namespace rv {

void registerSchedulingWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmfpxy"), windowOf<AssignStudentsDialog>());
    r.add(QStringLiteral("Tfrmtjyueche"), windowOf<BookingCountsDialog>());
    r.add(QStringLiteral("Tfrmclsyqk"), windowOf<CarUsageDialog>());
    r.add(QStringLiteral("Tfrmjlcp"), windowOf<CoachPassRateDialog>());
    r.add(QStringLiteral("Tfrmycqxy"), windowOf<DeadlineStudentsDialog>());
    r.add(QStringLiteral("Tfrmjkxy"), windowOf<BannedStudentsDialog>());
    r.add(QStringLiteral("Tfrmycxymsg"), windowOf<PracticeNoticeDialog>(), true);
}

} // namespace rv
