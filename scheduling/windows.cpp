// The windows of this folder, as the main window's menu opens them.
#include "widgets/windowregistry.h"
#include "scheduling/assignstudentsdialog.h"
#include "scheduling/bannedstudentsdialog.h"
#include "scheduling/bookingcountsdialog.h"
#include "scheduling/carusagedialog.h"
#include "scheduling/coachpassratedialog.h"
#include "scheduling/deadlinestudentsdialog.h"
#include "scheduling/practicenoticedialog.h"
#include "scheduling/cancellessonsdialog.h"
#include "scheduling/carbookingsdialog.h"
#include "scheduling/carsdialog.h"
#include "scheduling/coachesdialog.h"
#include "scheduling/daylistsdialog.h"
#include "scheduling/dutycoachesdialog.h"
#include "scheduling/groundsdialog.h"
#include "scheduling/schedulingdialog.h"
#include "scheduling/substitutecoachdialog.h"

namespace rv {

// Adds each scheduling window to the registry under its own distinct key, paired with the dialog
// type it creates.
void registerSchedulingWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmfpxy"), windowOf<AssignStudentsDialog>());
    r.add(QStringLiteral("Tfrmtjyueche"), windowOf<BookingCountsDialog>());
    r.add(QStringLiteral("Tfrmclsyqk"), windowOf<CarUsageDialog>());
    r.add(QStringLiteral("Tfrmjlcp"), windowOf<CoachPassRateDialog>());
    r.add(QStringLiteral("Tfrmycqxy"), windowOf<DeadlineStudentsDialog>());
    r.add(QStringLiteral("Tfrmjkxy"), windowOf<BannedStudentsDialog>());
    // This is the only registration here that passes the third argument as true.
    r.add(QStringLiteral("Tfrmycxymsg"), windowOf<PracticeNoticeDialog>(), true);
    r.add(QStringLiteral("Tfrmjiaolian"), windowOf<CoachesDialog>());
    r.add(QStringLiteral("Tfrmcheliang"), windowOf<CarsDialog>());
    r.add(QStringLiteral("Tfrmwhxlcd"), windowOf<TrainingGroundsDialog>());
    r.add(QStringLiteral("Tfrmyszpkb"), windowOf<DutyCoachesDialog>());
    r.add(QStringLiteral("Tfrmyyxyxx"), windowOf<CarBookingsDialog>());
    r.add(QStringLiteral("Tfrmapk"), windowOf<SchedulingDialog>());
    r.add(QStringLiteral("Tfrmcoutpkb"), windowOf<DayListsDialog>());
    r.add(QStringLiteral("Tfrmqxyy"), windowOf<CancelLessonsDialog>());
    // The key is "T" followed by this dialog's object name, frmjltb, which its constructor sets.
    r.add(QStringLiteral("Tfrmjltb"), windowOf<SubstituteCoachDialog>());
}

} // namespace rv
