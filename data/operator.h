#pragma once
// The operator who logged in, filled once at login.
#include <QList>
#include <QString>

namespace rv {

struct Operator {
    QString name;      // 姓名, written into 经办人, 录入员 and the like
    int role = 0;      // 角色
    QString loginId;   // exactly as typed at login
};

Operator& currentOperator();

} // namespace rv
