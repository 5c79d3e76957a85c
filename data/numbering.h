#pragma once
// The smallest free number: new roles (from 2), branch schools and charge
// items (from 1) take the first gap in the numbers already used.
#include "data/writebatch.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace rv {

// Walks `sortedNumbers` (ascending) from `from` on: the first position whose
// number differs from the one expected there is the new number; when every
// position matches, the largest number plus one. Numbers below `from` are not
// counted and a number used twice counts once. {2, 4} from 2 gives 3,
// {2, 3} gives 4, {} gives `from`.
int smallestFreeNumber(const QList<int>& sortedNumbers, int from);

// Writes a new row under the smallest free number of `usedNumbers` (a select
// of every number in use, ascending, in its first column) from `from`, in one
// transaction in which no other workstation draws a number for `table`:
// SQLite's write transaction serialises writers by itself, on PostgreSQL
// `table` is locked against other writers (readers go on). `insert` writes
// the row with the number it is given, with statements of the batch, and
// returns false to roll back. The number, or nothing when no row was written
// (a failure is shown after the rollback).
std::optional<int> insertUnderFreeNumber(const QString& table, const QString& usedNumbers, int from,
                                         const std::function<bool(WriteBatch&, int number)>& insert);

} // namespace rv
