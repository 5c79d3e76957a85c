/*
 * Converts whole-yuan amounts between qint64, the columns' 32-bit range and text, giving nothing
 * wherever a value would leave that range.
 */
#include "fees/money.h"

namespace rv {

std::optional<qint64> amountForHours(qint64 price, qint64 hours)
{
    qint64 product = 0;
    // Example: 100000 × 30000 gives 3000000000, past kLargestAmount, so nothing is returned.
    if (!amountFits(price) || !amountFits(hours) || qMulOverflow(price, hours, &product) || !amountFits(product))
        return std::nullopt;
    return product;
}

QString amountText(const std::optional<qint64>& amount)
{
    return amount ? QString::number(*amount) : QString();
}

std::optional<qint64> typedAmount(const QString& digits)
{
    const QString t = digits.trimmed();
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok || !amountFits(v))
        return std::nullopt;
    return v;
}

} // namespace rv
