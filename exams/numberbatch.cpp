#include "exams/numberbatch.h"

#include "data/database.h"
#include "platform/home.h"
#include "platform/prompter.h"
#include "platform/spreadsheetexport.h"
#include "platform/spreadsheetreader.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace rv {

namespace {

const QString kCaption = QStringLiteral("提示");

// A savepoint statement on the batch's own query; false when it failed
// (lastRunError() says why).
bool savepoint(SqlQuery& q, const char* statement)
{
    runSql(q, QString::fromLatin1(statement), false, false);
    return lastRunError().isEmpty();
}

} // namespace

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
    SqlQuery lookup(d.connection());
    SqlQuery marks(d.connection());
    QString broken;   // why the transaction could not go on
    out.committed = d.inTransaction([&] {
        for (int i = 0; i < total; ++i) {
            const QString& n = numbers.numbers.at(i);
            if (!savepoint(marks, "savepoint rv_batch_row")) {
                broken = lastRunError();
                return false;
            }
            const int found = runSqlFormat(lookup, command.lookup, command.lookupArgs(n), true, false);
            QString problem;
            if (found < 0) {
                problem = lastRunError();
            } else if (found == 0) {
                problem = command.notFound(n);
            } else if (found > 1) {
                problem = command.notUnique(n);
            } else {
                const qint64 id = lookup.integer(0);
                lookup.close();
                if (command.write(id))
                    ++out.written;
                else
                    problem = lastRunError();
            }
            lookup.close();
            if (!problem.isEmpty()) {
                out.problems += problem + QLatin1Char('\n');
                if (!savepoint(marks, "rollback to savepoint rv_batch_row")) {
                    broken = lastRunError();
                    return false;
                }
            }
            if (!savepoint(marks, "release savepoint rv_batch_row")) {
                broken = lastRunError();
                return false;
            }
            if (progress)
                progress(i + 1, total);
        }
        return true;
    });
    lookup.close();
    marks.close();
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
