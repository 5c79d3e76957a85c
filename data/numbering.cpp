#include "data/numbering.h"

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

} // namespace rv
