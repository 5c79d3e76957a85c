#pragma once
// Import sheets for the tests of the bulk import: a student row with sensible
// values and a workbook of such rows under the sheet's header.
#include "platform/spreadsheet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace rvtest {

inline const QStringList& importHeader()
{
    static const QStringList h = {
        QStringLiteral("姓名"), QStringLiteral("理论通过日期"), QStringLiteral("报名日期"), QStringLiteral("出生日期"),
        QStringLiteral("家庭住址"), QStringLiteral("联系电话"), QStringLiteral("驾照类型"), QStringLiteral("身份证号码"),
        QStringLiteral("分校编号"), QStringLiteral("特例类型"), QStringLiteral("限定日期"), QStringLiteral("性别"),
        QStringLiteral("进度状态"), QStringLiteral("下证日期"), QStringLiteral("卡号"), QStringLiteral("技能编号"),
        QStringLiteral("学号")};
    return h;
}

// A data row with sensible values; `n` (below 10,000) makes the numbers unique.
inline QStringList studentRow(const QString& name, int n)
{
    return {name, QStringLiteral("2026-1-5"), QStringLiteral("2025-12-20"), QStringLiteral("1990-3-15"),
            QStringLiteral("长沙市%1号").arg(n), QStringLiteral("139%1").arg(n, 8, 10, QLatin1Char('0')),
            QStringLiteral("C1"), QStringLiteral("43010419900315%1").arg(n, 4, 10, QLatin1Char('0')),
            QStringLiteral("0"), QStringLiteral("2"), QString(), QStringLiteral("男"), QStringLiteral("2"), QString(),
            QStringLiteral("K%1").arg(n), QStringLiteral("J%1").arg(n), QStringLiteral("2512200%1").arg(n, 4, 10, QLatin1Char('0'))};
}

// Writes a workbook: the header in row 1 and `rows` from row 2; a row given
// as an empty list stays empty.
inline QString writeXls(const QString& path, const QList<QStringList>& rows)
{
    rv::Workbook book;
    rv::Worksheet& s = book.firstSheet();
    for (int c = 0; c < importHeader().size(); ++c)
        s.setText(1, c + 1, importHeader()[c]);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            s.setText(r + 2, c + 1, rows[r][c]);
    QString error;
    EXPECT_TRUE(book.save(path, &error)) << error.toStdString();
    return path;
}

} // namespace rvtest
