/*
 * Loads report templates from the home folder's 报表 folder and fills a loaded report's receipt
 * fields or cross table; a caller loads first, fills, then hands the report to a viewer such as
 * the one previewIn makes.
 */
#include "fees/printouts.h"

#include "platform/home.h"
#include "platform/prompter.h"

namespace rv {

bool loadReportTemplate(Report& report, const QString& fileName, const QString& missingMessage)
{
    const QString path = homePath(QStringLiteral("报表/") + fileName);
    if (!Report::exists(path)) {
        prompter().info(missingMessage);
        return false;
    }
    QString error;
    if (!report.load(path, &error)) {
        prompter().message(error, QStringLiteral("提示"), Icon::Warning);
        return false;
    }
    return true;
}

ReportViewer previewIn(QWidget* parent)
{
    // The lambda keeps `parent` as a pointer, so that widget must outlive the viewer.
    return [parent](const Report& r) { r.preview(parent); };
}

void fillReceipt(Report& report, const ReceiptFields& fields)
{
    report.setField(QStringLiteral("mXueYuan"), fields.student);
    report.setField(QStringLiteral("mXiangMu"), fields.item);
    report.setField(QStringLiteral("mJin"), fields.amount);
    report.setField(QStringLiteral("MJBR"), fields.operatorName);
    report.setField(QStringLiteral("mJiaXiao"), fields.school);
}

void fillChargeList(Report& report, const QStringList& headings, const QList<QStringList>& rows)
{
    ReportCrossTable& t = report.crossTable();
    // Clearing first keeps rows from an earlier fill out of the new list.
    t.clear();
    t.setHeadings(headings);
    for (const QStringList& r : rows)
        t.addRow(r);
}

} // namespace rv
