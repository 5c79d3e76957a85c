#pragma once
// Writes of the scheduling windows that belong together: the statements run
// in one transaction, the first failure rolls everything back and is shown
// once, after the rollback (no message box while the transaction is open).
//
//   const bool done = writeTogether([&](WriteBatch& w) {
//       w.run(QStringLiteral("delete from 排课记录 where id=%d"), {id});
//       w.run(QStringLiteral("delete from 课程表 where 学员=%d"), {student});
//       return !w.failed();
//   });
#include "data/sqlrunner.h"

#include <QSqlQuery>
#include <functional>
#include <memory>
#include <vector>

namespace rv {

// The statements of one transaction. After the first failure every further
// statement is skipped, so the work can check once at its end.
class WriteBatch {
public:
    WriteBatch();
    ~WriteBatch();
    // Runs a statement that changes rows; the number changed (0 after a failure).
    int run(const QString& pattern, const SqlArgs& args = {});
    // Runs a select; the number of rows (−1 after a failure); `query()` holds them.
    int select(const QString& pattern, const SqlArgs& args = {});
    SqlQuery& query() { return *query_; }
    // Marks the batch failed with a text to show (a statement that must have
    // changed a row and did not, for instance).
    void fail(const QString& text);
    bool failed() const { return !error_.isEmpty(); }
    const QString& error() const { return error_; }

private:
    std::unique_ptr<SqlQuery> query_;
    QString error_;
};

// Runs `work` in one transaction: committed when it returns true and no
// statement failed; otherwise rolled back and the first failure (the runner's
// text) shown after the rollback. True when committed.
bool writeTogether(const std::function<bool(WriteBatch&)>& work);

// One statement run many times with different values, prepared once: the
// inserts of the scheduling run. The pattern and its markers are the
// runner's; the values are bound the same way.
class RepeatedStatement {
public:
    explicit RepeatedStatement(const QString& pattern);
    ~RepeatedStatement();
    // False on failure, with the runner's failure text in `error()`.
    bool run(const SqlArgs& args);
    const QString& error() const { return error_; }

private:
    QString pattern_;
    QString preparedSql_;
    std::unique_ptr<QSqlQuery> query_;
    bool directBinding_ = false;
    std::vector<int> types_;   // the argument types the statement was prepared with
    QString error_;
};

} // namespace rv
