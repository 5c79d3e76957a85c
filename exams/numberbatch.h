#pragma once
// The batch commands of the exam windows ("批量更新..", "批量录入.."): a
// workbook lists one number per row in column A from row 2 (identity numbers
// of students whose pre-exam is passed, study-hour card numbers); each number
// is looked up, a student found exactly once gets the command's writes, the
// others are named in the problem text.
//
// The rows are read up to the first blank cell and never beyond row 1001
// (1,000 numbers). All writes run in one transaction with a savepoint per
// row: a row the database refuses is rolled back alone and its error goes to
// the problem text, the other rows are kept.
#include "data/sqlrunner.h"

#include <QString>
#include <QStringList>

class QProgressBar;

#include <functional>
#include <vector>

namespace rv {

class Sheet;

constexpr int kBatchFirstRow = 2;
constexpr int kBatchLastRow = 1001;

// Column A of rows 2..1001 up to the first blank cell (cells come trimmed);
// `upperCase` for identity numbers. `moreRows` is set when all 1,000 rows
// were read and row 1002 still holds a number.
struct BatchNumbers {
    QStringList numbers;
    bool moreRows = false;
};
BatchNumbers batchNumbers(const Sheet& sheet, bool upperCase);

// One statement of a student's writes: a runner pattern and its arguments
// for the student's id.
struct StudentStatement {
    QString pattern;
    std::function<SqlArgs(qint64 id)> args;
};
using StudentWrites = std::vector<StudentStatement>;

// Runs `writes` for student `id` through the runner, stopping at the first
// that fails; false then, with lastRunError() saying why (shown when
// `showError`).
bool runStudentWrites(const StudentWrites& writes, qint64 id, bool showError);

// What one batch does.
struct BatchCommand {
    // The select of the students a number stands for ("select id from 学员信息表
    // where ..."), a runner pattern; `lookupArgs(number)` gives its arguments.
    QString lookup;
    std::function<SqlArgs(const QString& number)> lookupArgs;
    // The writes for a student found once.
    StudentWrites writes;
    // The problem lines of a number no student has / several students have.
    std::function<QString(const QString& number)> notFound;
    std::function<QString(const QString& number)> notUnique;
};

struct BatchOutcome {
    bool committed = false;  // false: nothing was kept (the reason was shown)
    int written = 0;         // numbers whose student got the writes
    QString problems;        // one line per number not written, each ending in "\n"
};

// Called after each number with the numbers done and the count.
using BatchProgress = std::function<void(int done, int total)>;

// Runs the command for every number, in one transaction; each statement is
// prepared once for the whole batch.
BatchOutcome runNumberBatch(const BatchNumbers& numbers, const BatchCommand& command,
                            const BatchProgress& progress = {});

// The problem line for the rows left unread.
QString unreadRowsText();

// The command as a window runs it: the operator picks the workbook (the
// program's folder first); a file that cannot be read gives "无法打开文件";
// the numbers are run with `bar` showing the progress (it ends full), then
// the problem text, when there is one, and "处理完毕" are shown.
void runBatchCommand(QProgressBar* bar, const QString& caption, bool upperCase, const BatchCommand& command);

} // namespace rv
