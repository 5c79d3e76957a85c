/*
 * Maps the one-digit stage and subject codes to their names and table columns through one shared
 * lookup.
 */
#include "data/codes.h"

namespace rv::codes {

namespace {
QString pick(const QString& code, const QStringList& names)
{
    bool ok = false;
    const int n = code.toInt(&ok);
    // Only a single digit from 1 to the list's length picks an entry: "2" gives the second, while
    // "02", "0", "5" or "x" give an empty text.
    return ok && code.size() == 1 && n >= 1 && n <= names.size() ? names.at(n - 1) : QString();
}
} // namespace

QString stageName(const QString& code) { return pick(code, stageNames()); }

QString studyHourColumn(const QString& subject)
{
    return pick(subject, {QStringLiteral("理论消耗学时"), QStringLiteral("倒桩消耗学时"), QStringLiteral("场内消耗学时"),
                          QStringLiteral("场外消耗学时")});
}

QString archiveStatusColumn(const QString& stage)
{
    return pick(stage, {QStringLiteral("理论档案状态"), QStringLiteral("倒桩档案状态"), QStringLiteral("场内档案状态"),
                        QStringLiteral("场外档案状态")});
}

} // namespace rv::codes
