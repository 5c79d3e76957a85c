#pragma once
// Deleting students with their rows (deregistration, the purge of old
// students, a branch deleted with its students).
#include "data/writebatch.h"

#include <QList>
#include <functional>
#include <QStringList>

namespace rv {

// The tables whose rows of a student go with him, in the order they are
// deleted; the student's own row of 学员信息表 goes last. His rows of
// 预约学员信息表, 约考学员信息表 and 学员领证记录表 are kept.
const QStringList& studentRowTables();

// The most ids one statement names.
constexpr int kIdsPerStatement = 500;

// Deletes the students `ids` and their rows, with statements of `w` — inside
// the caller's transaction, which the caller commits or rolls back: on a
// failure the batch stops at the failing statement, and the caller's
// rollback leaves every row of every student in place. Long lists are
// deleted with "in (…)" statements of at most kIdsPerStatement ids each.
// Returns how many rows of 学员信息表 were deleted (fewer than the ids when
// some were gone already), −1 on failure.
// `afterStatement(done, total)` is called after each statement, inside the
// transaction (a long purge shows its progress with it; nothing may be asked
// or written there).
int deleteStudentCascade(WriteBatch& w, const QList<qint64>& ids,
                         const std::function<void(int done, int total)>& afterStatement = {});

// Said when a row is to be written for a student who was deleted meanwhile
// (deregistered or purged at another workstation).
QString studentGoneMessage();

// "%d,%d,…,%d": the markers of `n` ids for an "in (…)" pattern.
QString idMarkers(int n);

} // namespace rv
