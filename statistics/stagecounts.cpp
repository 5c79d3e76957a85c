/*
 * Counts and lists the students of a branch at a stage for the statistics windows, and exports the
 * list to a spreadsheet. The counts go through countOf, which turns a failed or empty query into
 * −1. stageDetailRows reads the detail rows forward only and returns no value, rather than an
 * empty list, when the query fails. exportStageDetails passes those rows with stageDetailHeadings
 * to the exporter.
 */
#include "statistics/stagecounts.h"

#include "data/database.h"
#include "platform/prompter.h"
#include "platform/spreadsheetexport.h"

#include <QApplication>
#include <QCursor>

namespace rv {

// NULL cells become empty text.
QString cellText(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

namespace {
qint64 countOf(const QString& pattern, const SqlArgs& args)
{
    SqlQuery q(db().connection());
    // A count query returns one row when it succeeds, so −1 signals a failed query.
    if (runSqlFormat(q, pattern, args, true, true) <= 0)
        return -1;
    return q.integer(0);
}
} // namespace

qint64 countStageStudents(int branch, const QString& stage)
{
    return countOf(QStringLiteral("select count(id) as rs from 学员信息表 where 分校编号=%d and 进度状态='%s'"), {branch, stage});
}

qint64 countAllStudents() { return countOf(QStringLiteral("select count(id) as rs from 学员信息表 where 1=1"), {}); }

QStringList stageDetailHeadings()
{
    return {QStringLiteral("姓名"), QStringLiteral("报名日期"), QStringLiteral("已使用学时"), QStringLiteral("联系电话"),
            QStringLiteral("驾照类型")};
}

std::optional<QList<QStringList>> stageDetailRows(int branch, const QString& stage)
{
    QList<QStringList> out;
    // Read forward only: the largest stage holds tens of thousands of rows.
    QSqlQuery q(db().connection());
    q.setForwardOnly(true);
    const PreparedStatement st = prepareStatement(
        QStringLiteral("select 姓名,报名日期,(理论消耗学时+倒桩消耗学时+场内消耗学时+场外消耗学时) as 已使用学时,联系电话,驾照类型 "
                       "from 学员信息表 where 分校编号=%d and 进度状态='%s' order by id"),
        {branch, stage});
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The bound values from prepareStatement are added in order after prepare; a failed prepare
    // skips exec.
    bool ok = q.prepare(st.sql);
    for (const QVariant& v : st.binds)
        q.addBindValue(v);
    ok = ok && q.exec();
    if (!ok) {
        QApplication::restoreOverrideCursor();
        const QSqlError e = q.lastError();
        // The failed statement is released before the error box opens, and the wait cursor is
        // already restored.
        q = QSqlQuery();
        prompter().error(sqlErrorText(st.display, e));
        return std::nullopt;
    }
    while (q.next()) {
        QStringList row;
        row.reserve(5);
        // Five columns, matching the five headings of stageDetailHeadings.
        for (int c = 0; c < 5; ++c)
            row << cellText(q.value(c));
        out << row;
    }
    QApplication::restoreOverrideCursor();
    return out;
}

bool exportStageDetails(int branch, const QString& stage)
{
    const std::optional<QList<QStringList>> rows = stageDetailRows(branch, stage);
    // A failed read has already been shown, so this returns false without exporting.
    if (!rows)
        return false;
    ListExportOptions options;
    options.doneMessage = QStringLiteral("已成功导出!");
    return exportList(stageDetailHeadings(), *rows, options);
}

} // namespace rv
