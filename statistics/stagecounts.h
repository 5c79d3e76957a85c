#pragma once
// The counts of the comprehensive statistics: students per training stage of
// the home school (branch 0) or of one branch, all registered students, and
// the students of one stage with the class hours they have used.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace rv {

// A column's value as text; empty for no value, whatever the column's type
// (a missing number reads as 0 otherwise on some drivers).
QString cellText(const QVariant& value);

// Students of `branch` (0: the home school) in `stage` ('1'..'4'); −1 when
// the select failed (reported by the runner).
qint64 countStageStudents(int branch, const QString& stage);
// Every student, whatever the stage or branch; −1 on failure.
qint64 countAllStudents();

// The headings and rows of the detail export of one stage, in enrolment
// order: 姓名, 报名日期, 已使用学时 (the sum of the four study-hour flags,
// empty when any is empty), 联系电话, 驾照类型. Nothing when the select
// failed (reported).
QStringList stageDetailHeadings();
std::optional<QList<QStringList>> stageDetailRows(int branch, const QString& stage);

// Writes the detail export of one stage: the save dialog, the workbook and
// "已成功导出!". False when cancelled or not written.
bool exportStageDetails(int branch, const QString& stage);

} // namespace rv
