// The windows of this folder, as the main window's menu opens them.
#include "widgets/windowregistry.h"
#include "exams/preexamscoresdialog.h"
#include "exams/studyhoursdialog.h"

namespace rv {

void registerExamsWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmjxyk"), [](QWidget* p, const QString& s) -> QDialog* { return new PreExamScoresDialog(s, p); });
    r.add(QStringLiteral("Tfrmlrxxs"), [](QWidget* p, const QString& s) -> QDialog* { return StudyHoursDialog::forSubject(s, p); });
}

} // namespace rv
