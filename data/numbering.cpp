#include "data/numbering.h"

#include "data/database.h"

#include <algorithm>

namespace rv {

int smallestFreeNumber(const QList<int>& sortedNumbers, int from)
{
    // Callers read the numbers with "order by"; sorting again costs nothing
    // and keeps a hand-made list from giving a number that is taken.
    QList<int> numbers = sortedNumbers;
    std::sort(numbers.begin(), numbers.end());
    int expected = from;
    for (const int n : numbers) {
        if (n < expected)
            continue;   // below the range, or the same number again
        if (n > expected)
            return expected;
        ++expected;
    }
    return expected;
}

std::optional<int> insertUnderFreeNumber(const QString& table, const QString& usedNumbers, int from,
                                         const std::function<bool(WriteBatch&, int number)>& insert)
{
    int number = 0;
    const bool written = writeInOneTransaction([&](WriteBatch& w) {
        if (db().engine() == Engine::Postgres
            && w.run(QStringLiteral("lock table %s in share row exclusive mode"), {Ident{table}}) < 0)
            return false;
        const int n = w.select(usedNumbers);
        if (n < 0)
            return false;
        QList<int> used;
        for (int r = 0; r < n && w.query().seek(r); ++r)
            used << static_cast<int>(w.query().integer(0));
        number = smallestFreeNumber(used, from);
        return insert(w, number);
    });
    if (!written)
        return std::nullopt;
    return number;
}

} // namespace rv
