#pragma once
// One runner pattern prepared once and run again with the next row's values:
// the inserts of the scheduling run, the rows of a batch, an import. The
// pattern and its markers are the runner's and the values are bound the same
// way; a failure is given in the runner's text, not shown.
//
//     RepeatedStatement insert(QStringLiteral("insert into 排课记录(教练,学员) values('%s',%d)"));
//     for (const Lesson& l : lessons)
//         if (!insert.run({l.coach, l.student}))
//             return fail(insert.error());
#include "data/sqlrunner.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>
#include <vector>

namespace rv {

class RepeatedStatement {
public:
    // On the program's connection, or on `db`.
    explicit RepeatedStatement(const QString& pattern);
    RepeatedStatement(const QString& pattern, const QSqlDatabase& db);
    ~RepeatedStatement();
    RepeatedStatement(const RepeatedStatement&) = delete;
    RepeatedStatement& operator=(const RepeatedStatement&) = delete;

    // False on failure, with the runner's failure text in `error()`.
    bool run(const SqlArgs& args);
    // The rows of the last run of a select (forward only).
    QSqlQuery& query() { return *query_; }
    const QString& error() const { return error_; }

private:
    QString pattern_;
    QSqlDatabase db_;
    QString preparedSql_;
    std::unique_ptr<QSqlQuery> query_;
    bool directBinding_ = false;
    std::vector<int> types_;   // the argument types the statement was prepared with
    QString error_;
};

} // namespace rv
