#pragma once
// Controls the query windows of this folder share.
#include <QStringList>

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QWidget;

namespace rv {

// A date picker with a calendar, showing "yyyy-MM-dd".
QDateEdit* datePicker(QWidget* parent, const char* objectName);

// A radio group in `box` (its title is the group's label): one button per
// item, laid out in `columns` columns, the button ids 0.. in item order and
// none chosen.
QButtonGroup* choiceGroup(QGroupBox* box, const QStringList& items, int columns);

} // namespace rv
