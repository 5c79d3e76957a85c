#pragma once
// Statements that are written together, in one transaction.
//
//     const bool committed = writeInOneTransaction([&](WriteBatch& w) {
//         w.run(QStringLiteral("insert into 注销记录表(...) values('%s',...)"), {...});
//         return deleteStudentCascade(w, {id}) == 1;   // false: roll back
//     });
//
// While the transaction is open nothing is shown to the operator (a message
// box would keep every other workstation waiting for as long as he reads):
// a failing statement is kept, every later statement of the batch is
// skipped, the transaction is rolled back, and only then is the failure shown
// in the runner's form.
#include "data/sqlrunner.h"

#include <functional>

namespace rv {

class WriteBatch {
public:
    WriteBatch();
    ~WriteBatch();
    WriteBatch(const WriteBatch&) = delete;
    WriteBatch& operator=(const WriteBatch&) = delete;

    // Runs one statement (a runner pattern): the rows it changed, −1 when it
    // failed or an earlier statement of the batch did.
    int run(const QString& pattern, const SqlArgs& args = {});
    // Reads rows (a select) on the batch's query: the row count, −1 on
    // failure. The rows stay readable through query() until the next run.
    int select(const QString& pattern, const SqlArgs& args = {});
    SqlQuery& query() { return query_; }

    // Marks the batch failed with a text to show (a statement that had to
    // change a row and did not, for instance); a first failure is kept.
    void fail(const QString& text);
    bool failed() const { return !error_.isEmpty(); }
    // The failure in the runner's form ("运行Sql语句“…”时出错：…").
    const QString& error() const { return error_; }

private:
    SqlQuery query_;
    QString error_;
};

// Runs `work` in one transaction of the program's connection: committed when
// it returns true and no statement failed, rolled back otherwise. A failure
// (of a statement, of the begin or the commit) is shown after the rollback.
// True when committed.
bool writeInOneTransaction(const std::function<bool(WriteBatch&)>& work);

} // namespace rv
