#pragma once
// The entry of a coach's four fields, as 教练信息 and its editor both show
// them: the name, the car (offering the school's plates), the phone and the
// ground (offering the grounds), with their checks.
#include "scheduling/coaches.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QWidget;

namespace rv {

class CoachEntry {
public:
    // Makes the controls as children of `parent`, laid out as label and
    // control pairs, `pairsPerRow` pairs a row.
    CoachEntry(QWidget* parent, int pairsPerRow);

    QGridLayout* layout() const { return layout_; }
    QLineEdit* edtxm;
    QComboBox* cmbjlc;
    QLineEdit* edtlxdh;
    QComboBox* edtxlcd1;

    // Offers the plates and grounds of the tables; the car and ground boxes
    // then read `car` and `ground`.
    void offerChoices(const QString& car = QString(), const QString& ground = QString());
    // The four texts, trimmed.
    CoachFields fields() const;
    // When the entry misses its name or phone: says so, focuses that box and
    // returns true.
    bool refuseIncomplete();
    // Says that another coach has the name and selects it for correcting.
    void refuseTakenName();

private:
    QGridLayout* layout_;
};

} // namespace rv
