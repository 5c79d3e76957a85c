// The windows of this folder, as the main window's menu opens them.
#include "widgets/windowregistry.h"
#include "exams/exambookingcorrectiondialog.h"
#include "exams/exambookingrulesdialog.h"
#include "exams/examabsenteesdialog.h"
#include "exams/examresultsdialog.h"
#include "exams/examsitesdialog.h"
#include "exams/examwaitinglistdialog.h"
#include "exams/preexamscoresdialog.h"
#include "exams/studyhoursdialog.h"
#include "exams/subjects.h"
#include "exams/exambookinglistdialog.h"
#include "exams/absenteestatisticsdialog.h"
#include "exams/examnoticedialog.h"
#include "exams/examresultsquerydialog.h"
#include "exams/reexamquerydialog.h"
#include "exams/studyhoursquerydialog.h"

namespace rv {

// Maps each menu window key to a factory that builds its dialog from a parent and the subject text
// of the menu line.
void registerExamsWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmksdd"), windowOf<ExamSitesDialog>());
    r.add(QStringLiteral("Tfrmykgz"), windowOf<ExamBookingRulesDialog>());
    // Per-subject windows open only for a code that examSubject knows; for any other code the
    // factory returns null and no dialog is made.
    r.add(QStringLiteral("Tfrmjxyk"), [](QWidget* p, const QString& s) -> QDialog* {
        return examSubject(s) ? new PreExamScoresDialog(s, p) : nullptr;
    });
    r.add(QStringLiteral("Tfrmtjykxy"), windowOf<ExamWaitingListDialog>());
    r.add(QStringLiteral("Tfrmwckxy"), [](QWidget* p, const QString& s) -> QDialog* {
        return examSubject(s) ? new ExamAbsenteesDialog(s, p) : nullptr;
    });
    r.add(QStringLiteral("Tfrmkscj"), [](QWidget* p, const QString& s) -> QDialog* {
        return examSubject(s) ? new ExamResultsDialog(s, p) : nullptr;
    });
    r.add(QStringLiteral("Tfrmxzykjl"), windowOf<ExamBookingCorrectionDialog>());
    // For this window the null case is decided inside forSubject, which also refuses unknown
    // codes.
    r.add(QStringLiteral("Tfrmlrxxs"), [](QWidget* p, const QString& s) -> QDialog* { return StudyHoursDialog::forSubject(s, p); });
    // The booking list is built for any subject text, with no subject check at this point.
    r.add(QStringLiteral("Tfrmykd"), [](QWidget* parent, const QString& subject) -> QDialog* {
        return new ExamBookingListDialog(subject, parent);
    });
    r.add(QStringLiteral("Tfrmxyksqk"), windowOf<ExamResultsQueryDialog>());
    r.add(QStringLiteral("Tfrmxyxsqk"), windowOf<StudyHoursQueryDialog>());
    r.add(QStringLiteral("Tfrmbkxy"), windowOf<ReExamQueryDialog>());
    r.add(QStringLiteral("Tfrmkswd"), windowOf<AbsenteeStatisticsDialog>());
    r.add(QStringLiteral("Tfrmmsgkaoshi"), windowOf<ExamNoticeDialog>());
}

} // namespace rv
