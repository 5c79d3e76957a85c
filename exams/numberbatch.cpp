#include "exams/numberbatch.h"

#include "data/database.h"
#include "data/repeatedstatement.h"
#include "platform/home.h"
#include "platform/prompter.h"
#include "platform/spreadsheetexport.h"
#include "platform/spreadsheetreader.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>

#include <map>
#include <memory>

namespace rv {

namespace {

const QString kCaption = QStringLiteral("提示");

// The statements of one batch, each prepared on first use and run again with
// the next row's values (on a server one round trip a statement, not three).
class BatchStatements {
public:
    explicit BatchStatements(const QSqlDatabase& db) : db_(db) {}

    // Runs a pattern with its arguments; false with the runner's text of the
    // failure in `error`. The query stays on its result until the next run.
    QSqlQuery* run(const QString& pattern, const SqlArgs& args, QString* error)
    {
        std::unique_ptr<RepeatedStatement>& st = prepared_[pattern];
        if (!st)
            st = std::make_unique<RepeatedStatement>(pattern, db_);
        if (!st->run(args)) {
            *error = st->error();
            return nullptr;
        }
        return &st->query();
    }
    // A statement without values (the savepoints), run as it stands.
    bool exec(const QString& sql, QString* error)
    {
        QSqlQuery q(db_);
        if (q.exec(sql))
            return true;
        *error = sqlErrorText(sql, q.lastError());
        return false;
    }
    // Drops the prepared statements (before the transaction ends).
    void clear() { prepared_.clear(); }

private:
    QSqlDatabase db_;
    std::map<QString, std::unique_ptr<RepeatedStatement>> prepared_;
};

} // namespace

bool runStudentWrites(const StudentWrites& writes, qint64 id, bool showError)
{
    for (const StudentStatement& w : writes) {
        runSqlFormat(*db().mainQuery, w.pattern, w.args(id), false, showError);
        if (!lastRunError().isEmpty())
            return false;
    }
    return true;
}

BatchNumbers batchNumbers(const Sheet& sheet, bool upperCase)
{
    BatchNumbers out;
    int row = kBatchFirstRow;
    for (; row <= kBatchLastRow; ++row) {
        const QString cell = sheet.cell(row, 1);
        if (cell.isEmpty())
            break;
        out.numbers << (upperCase ? cell.toUpper() : cell);
    }
    out.moreRows = row > kBatchLastRow && !sheet.cell(kBatchLastRow + 1, 1).isEmpty();
    return out;
}

QString unreadRowsText()
{
    return QStringLiteral("只读取了第%1行到第%2行，第%3行以后的内容没有处理")
        .arg(kBatchFirstRow).arg(kBatchLastRow).arg(kBatchLastRow + 1);
}

BatchOutcome runNumberBatch(const BatchNumbers& numbers, const BatchCommand& command, const BatchProgress& progress)
{
    BatchOutcome out;
    const int total = int(numbers.numbers.size());
    Database& d = db();
    BatchStatements statements(d.connection());
    // A savepoint always stands after the last row kept: a row the database
    // refuses is rolled back to it and loses only itself (on a server an
    // error would otherwise abort the rest of the transaction).
    const QString keepRow = d.engine() == Engine::Postgres
                                ? QStringLiteral("release savepoint rv_batch_row; savepoint rv_batch_row")
                                : QString();
    auto nextRow = [&](QString* error) {
        if (!keepRow.isEmpty())
            return statements.exec(keepRow, error);
        return statements.exec(QStringLiteral("release savepoint rv_batch_row"), error)
               && statements.exec(QStringLiteral("savepoint rv_batch_row"), error);
    };
    QString broken;   // why the transaction could not go on
    out.committed = d.inTransaction([&] {
        if (!statements.exec(QStringLiteral("savepoint rv_batch_row"), &broken))
            return false;
        for (int i = 0; i < total; ++i) {
            const QString& n = numbers.numbers.at(i);
            QString problem;
            qint64 id = 0;
            int found = 0;
            if (QSqlQuery* q = statements.run(command.lookup, command.lookupArgs(n), &problem)) {
                while (found < 2 && q->next()) {
                    id = q->value(0).toLongLong();
                    ++found;
                }
                q->finish();
                if (found == 0)
                    problem = command.notFound(n);
                else if (found > 1)
                    problem = command.notUnique(n);
            }
            for (size_t w = 0; problem.isEmpty() && found == 1 && w < command.writes.size(); ++w) {
                if (QSqlQuery* q = statements.run(command.writes[w].pattern, command.writes[w].args(id), &problem))
                    q->finish();
            }
            if (problem.isEmpty()) {
                ++out.written;
                if (!nextRow(&broken))
                    return false;
            } else {
                out.problems += problem + QLatin1Char('\n');
                if (!statements.exec(QStringLiteral("rollback to savepoint rv_batch_row"), &broken))
                    return false;
            }
            if (progress)
                progress(i + 1, total);
        }
        statements.clear();
        return true;
    });
    statements.clear();
    if (!broken.isEmpty())   // told once the transaction is over
        prompter().message(broken, QStringLiteral("出错"), Icon::Error);
    if (numbers.moreRows)
        out.problems += unreadRowsText() + QLatin1Char('\n');
    if (!out.committed)
        out.written = 0;
    return out;
}

void runBatchCommand(QProgressBar* bar, const QString& caption, bool upperCase, const BatchCommand& command)
{
    Prompter& p = prompter();
    const QString file = p.openFileName(caption, homeDir(), qtFileFilter(QStringLiteral("Excle (*.xls)文件|*.xls;*.xlsx")));
    if (file.isEmpty())
        return;
    const std::optional<Sheet> sheet = SheetReader::readFirstSheet(file);
    if (!sheet) {
        p.message(QStringLiteral("无法打开文件"), kCaption, Icon::None);
        return;
    }
    const BatchNumbers numbers = batchNumbers(*sheet, upperCase);
    const int total = int(numbers.numbers.size());
    bar->setRange(0, std::max(total, 1));
    bar->setValue(0);
    const BatchOutcome out = runNumberBatch(numbers, command, [bar](int done, int) {
        bar->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    if (!out.committed)
        return;   // the database has said why; nothing was kept
    bar->setValue(bar->maximum());
    if (!out.problems.isEmpty())
        p.message(out.problems, kCaption, Icon::None);
    p.message(QStringLiteral("处理完毕"), kCaption, Icon::Information);
}

} // namespace rv
