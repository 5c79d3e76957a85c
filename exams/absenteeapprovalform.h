#pragma once
// 预约未到程序处理审批表: the form the school hands the traffic authority so
// that booked students who did not come are processed as failed sittings in
// bulk — the absentees, two rows of signatures and the note.
#include "platform/spreadsheet.h"

#include <QList>
#include <QString>

namespace rv {

struct AbsenteeRow {
    QString name;
    QString idNumber;
    QString examDate;
    QString site;
};

// The form: `fillDate` is the day it is filled in ('yyyy-mm-dd'), `subject`
// the subject's name.
Workbook absenteeApprovalForm(const QList<AbsenteeRow>& rows, const QString& fillDate, const QString& subject,
                              const QString& school);

} // namespace rv
