#pragma once
// Controls the query windows of this folder share.
#include <QStringList>

#include <initializer_list>

class QButtonGroup;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

namespace rv {

// A date picker with a calendar, showing "yyyy-MM-dd".
QDateEdit* datePicker(QWidget* parent, const char* objectName);

// Fills a combo box whose text may also be typed with the first column of a
// select, nothing chosen.
void fillChoices(QComboBox* box, const QString& select);

// A radio group in `box` (its title is the group's label): one button per
// item, laid out in `columns` columns, the button ids 0.. in item order and
// none chosen.
QButtonGroup* choiceGroup(QGroupBox* box, const QStringList& items, int columns);

// The parts every SMS list window has below its list: the status text
// `sstate` ("状态" at start), the log pane `memsm` (hidden until a send
// starts) and the progress bar of a send (hidden).
struct SmsListParts {
    QLabel* sstate;
    QPlainTextEdit* memsm;
    QProgressBar* pbsend;
};
SmsListParts makeSmsListParts(QWidget* window);
// The row under the list: the status text, the progress bar, the buttons.
QHBoxLayout* smsButtonRow(const SmsListParts& parts, std::initializer_list<QWidget*> buttons);

} // namespace rv
