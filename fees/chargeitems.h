#pragma once
// The price list: charge items (收费项目表) and their charge standards per
// licence type (收费标准表), which charging reads.
#include <QList>
#include <QString>
#include <optional>

namespace rv {

// The number a new item gets: the smallest number from 1 used neither by an
// item nor by a standard, so that the prices of a deleted item (its
// standards stay) never come back under a new item.
int nextChargeItemNumber();

// Adds an item under the number free at this moment; the number, or
// nothing when the database refused (reported by the runner).
std::optional<int> addChargeItem(const QString& name);

// Deletes item `number` (its standards are kept); the rows deleted, −1 when
// the database refused (reported).
int deleteChargeItem(int number);

struct ChargeItem {
    int number = 0;
    QString name;
};

// Every item, by number.
QList<ChargeItem> chargeItems();
// The items that have at least one standard (those charging offers), by number.
QList<ChargeItem> pricedChargeItems();

// Whether an item is priced per class hour (its name holds "课时").
bool isPricedPerHour(const QString& itemName);

// The fee of `item` for `licenceType`: the first standard by id; nothing
// when there is none, or when the licence type is empty.
std::optional<qint64> lookUpFee(int item, const QString& licenceType);

// Adds a standard; false when the database refused (reported).
bool addChargeStandard(int item, const QString& licenceType, qint64 fee);
// The rows changed (0: the standard is gone), −1 when refused (reported).
int deleteChargeStandard(qint64 id);
int updateChargeStandardFee(qint64 id, qint64 fee);

} // namespace rv
