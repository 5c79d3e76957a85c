#pragma once
// The printouts made from the report templates of the folder "报表": the
// receipt and the charge list of charging, and the helpers the student
// details share with them.
#include "platform/report.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace rv {

// Loads "报表/<fileName>" of the home folder into `report`. A missing file
// shows `missingMessage` (caption "提示"), a file that does not load shows
// the reason; false in both cases.
bool loadReportTemplate(Report& report, const QString& fileName, const QString& missingMessage);

// Where a window shows a finished report: the preview (from which the
// operator prints) unless the window is given another viewer.
using ReportViewer = std::function<void(const Report&)>;
ReportViewer previewIn(QWidget* parent);

struct ReceiptFields {
    QString student;        // 姓名
    QString item;           // the item as chosen
    QString amount;         // the amount as shown
    QString operatorName;
    QString school;         // parameter '10'
};
// The receipt's fields mXueYuan, mXiangMu, mJin, MJBR, mJiaXiao.
void fillReceipt(Report& report, const ReceiptFields& fields);

// The charge list's cross table: the headings and one row per charge.
void fillChargeList(Report& report, const QStringList& headings, const QList<QStringList>& rows);

} // namespace rv
