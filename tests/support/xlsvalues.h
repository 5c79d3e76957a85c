#pragma once
// The text of every cell of an .xls file as an independent reader
// (python3-xlrd, through tests/fixtures/xls_dump.py) finds it: per sheet its
// name and its rows.
#include "tests/support/temphome.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace rvtest {

struct XlsSheet {
    QString name;
    QList<QStringList> rows;
};

inline QList<XlsSheet> readXlsValues(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {fixturePath(QStringLiteral("xls_dump.py")), path, QStringLiteral("--values")});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << "python did not finish";
        return {};
    }
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    QList<XlsSheet> out;
    const QJsonObject dump = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    for (const QJsonValue& s : dump[QStringLiteral("sheets")].toArray()) {
        XlsSheet sheet;
        sheet.name = s[QStringLiteral("name")].toString();
        for (const QJsonValue& r : s[QStringLiteral("cells")].toArray()) {
            QStringList row;
            for (const QJsonValue& c : r.toArray())
                row << c.toObject()[QStringLiteral("v")].toVariant().toString();
            sheet.rows << row;
        }
        out << sheet;
    }
    return out;
}

} // namespace rvtest
