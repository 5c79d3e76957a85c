// The windows of this folder, as the main window's menu opens them.
#include "widgets/windowregistry.h"
#include "exams/exambookinglistdialog.h"
#include "exams/examabsenteesdialog.h"
#include "exams/examnoticedialog.h"
#include "exams/examresultsquerydialog.h"
#include "exams/reexamquerydialog.h"
#include "exams/studyhoursquerydialog.h"

namespace rv {

void registerExamsWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmykd"), [](QWidget* parent, const QString& subject) -> QDialog* {
        return new ExamBookingListDialog(subject, parent);
    });
    r.add(QStringLiteral("Tfrmxyksqk"), windowOf<ExamResultsQueryDialog>());
    r.add(QStringLiteral("Tfrmxyxsqk"), windowOf<StudyHoursQueryDialog>());
    r.add(QStringLiteral("Tfrmbkxy"), windowOf<ReExamQueryDialog>());
    r.add(QStringLiteral("Tfrmkswd"), windowOf<ExamAbsenteesDialog>());
    r.add(QStringLiteral("Tfrmmsgkaoshi"), windowOf<ExamNoticeDialog>());
}

} // namespace rv
