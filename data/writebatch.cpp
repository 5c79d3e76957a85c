/*
 * Runs the statements of a batch on one query without showing anything, keeping the first failure
 * so later statements are skipped. It also runs a batch in a transaction whose failure is shown
 * only after the transaction ends.
 */
#include "data/writebatch.h"

#include "data/database.h"
#include "platform/prompter.h"

namespace rv {

WriteBatch::WriteBatch() : query_(db().connection()) {}

WriteBatch::~WriteBatch() = default;

int WriteBatch::run(const QString& pattern, const SqlArgs& args)
{
    if (failed())
        return -1;
    const int n = runSqlFormat(query_, pattern, args, false, false);
    // lastRunError is cleared by each run, so a success leaves error_ empty. This line is reached
    // only while the batch has not failed, so a kept failure is never overwritten.
    error_ = lastRunError();
    return failed() ? -1 : n;
}

int WriteBatch::select(const QString& pattern, const SqlArgs& args)
{
    if (failed())
        return -1;
    const int n = runSqlFormat(query_, pattern, args, true, false);
    error_ = lastRunError();
    return failed() ? -1 : n;
}

void WriteBatch::fail(const QString& text)
{
    if (!failed())
        error_ = text;
}

bool writeInOneTransaction(const std::function<bool(WriteBatch&)>& work)
{
    // The batch (and its query) outlives the transaction: PostgreSQL cannot
    // free a statement inside an aborted one.
    WriteBatch batch;
    // A failed statement makes the transaction's work false even when work itself returns true.
    const bool committed = db().inTransaction([&] { return work(batch) && !batch.failed(); });
    // When work returns false without any failure, nothing is shown.
    if (batch.failed())
        prompter().error(batch.error());
    return committed;
}

} // namespace rv
