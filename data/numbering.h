#pragma once
// The smallest free number: new roles (from 2), branch schools and charge
// items (from 1) take the first gap in the numbers already used.
#include <QList>

namespace rv {

// Walks `sortedNumbers` (ascending) from `from` on: the first position whose
// number differs from the one expected there is the new number; when every
// position matches, the largest number plus one. Numbers below `from` are not
// counted and a number used twice counts once. {2, 4} from 2 gives 3,
// {2, 3} gives 4, {} gives `from`.
int smallestFreeNumber(const QList<int>& sortedNumbers, int from);

} // namespace rv
