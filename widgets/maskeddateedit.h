#pragma once
// A ten-character date field with literal hyphens. Untouched it shows
// "    -  -  " and reads as no date (Qt's own text() of an untouched mask is
// "--", so always read it through date()).
#include "data/dates.h"

#include <QLineEdit>

namespace rv {

class MaskedDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit MaskedDateEdit(QWidget* parent = nullptr);
    // What the field holds: no date, a valid date ("yyyy-mm-dd") or a bad one.
    MaskedDate date() const { return readMaskedDate(displayText()); }
    // Shows a stored date text ("" clears the field to its untouched state).
    void setDateText(const QString& yyyyMmDd);
    void clearDate() { setDateText(QString()); }
    bool isUntouched() const { return date().state == MaskedDateState::Empty; }
};

} // namespace rv
