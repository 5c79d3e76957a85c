// The windows of this folder, as the main window's menu opens them.
#include "widgets/windowregistry.h"
#include "exams/exambookinglistdialog.h"

namespace rv {

void registerExamsWindows(WindowRegistry& r)
{
    r.add(QStringLiteral("Tfrmykd"), [](QWidget* parent, const QString& subject) -> QDialog* {
        return new ExamBookingListDialog(subject, parent);
    });
}

} // namespace rv
