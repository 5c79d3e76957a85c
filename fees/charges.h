#pragma once
// Taking a charge (其他收费表) and the hour top-up that goes with an item
// priced per class hour.
#include <QString>
#include <QtGlobal>

namespace rv {

// The hours entered in the top-up window, bound to the student and the item
// they were entered for; a charge uses them only for that student and item.
struct PendingHours {
    qint64 student = 0;
    int item = 0;
    int hours = 0;   // 0: none pending

    bool isSet() const { return hours != 0; }
    // The hours to add when `student` is charged for `item`, else 0.
    int hoursFor(qint64 forStudent, int forItem) const
    {
        return isSet() && student == forStudent && item == forItem ? hours : 0;
    }
    void clear() { *this = PendingHours{}; }
};

// "追加<n>个课时": the item text stored for an hour top-up.
QString hourTopUpText(int hours);

struct ChargeToSave {
    qint64 student = 0;
    QString itemName;      // the item as chosen (trimmed)
    qint64 amount = 0;     // whole yuan, price × hours for a top-up
    int hours = 0;         // hours bought with it, 0 for none
    QString operatorName;
    QString day;           // "yyyy-mm-dd"
};

struct SavedCharge {
    bool saved = false;
    qint64 chargeId = 0;
    QString banState;      // the student's 禁考状态 (trimmed) when saved
    QString error;         // why not: the runner's text, or a refusal
};

// The message when the student of a charge is no longer in the database.
QString studentGoneText();

// Stores the charge in one transaction: with hours, 总学时 grows by them
// (总学时 = coalesce(总学时,0) + n) and the charge is inserted; if either
// fails, neither is written. A student who is gone is refused. Says nothing
// itself: the caller shows `error` once the transaction is over.
SavedCharge saveCharge(const ChargeToSave& charge);

} // namespace rv
