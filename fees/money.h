#pragma once
// Amounts of money: whole yuan, held as qint64 from the database to the
// screen and back, never parsed from what a control shows and never floating
// point. What is stored must fit the integer columns (费用, 收费额), whose
// range on every engine is that of a 32-bit integer.
#include <QString>
#include <QtGlobal>
#include <optional>

namespace rv {

inline constexpr qint64 kLargestAmount = 2147483647;
inline constexpr qint64 kSmallestAmount = -2147483647 - 1;

inline bool amountFits(qint64 amount) { return amount >= kSmallestAmount && amount <= kLargestAmount; }

// price × hours when the product fits the columns, nothing otherwise.
std::optional<qint64> amountForHours(qint64 price, qint64 hours);

// The text of an amount as the windows show it ("1200", "" for none).
QString amountText(const std::optional<qint64>& amount);

// A fee typed into a digits-only field: nothing when empty or beyond the
// columns' range.
std::optional<qint64> typedAmount(const QString& digits);

// The most digits a fee field takes: every number of that many digits fits.
inline constexpr int kFeeDigits = 9;

} // namespace rv
