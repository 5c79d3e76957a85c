// A list longer than an .xls sheet holds goes on on further sheets.
#include "platform/spreadsheetexport.h"
#include "tests/support/xlsvalues.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SpreadsheetSpill, ALongListGoesOnOnFurtherSheetsUnderTheHeadings)
{
    struct Case {
        int rows;
        QList<int> rowsPerSheet;   // headings included
    };
    // full is the number of rows one sheet takes, the heading row included, so each sheet carries
    // at most full - 1 list rows.
    const int full = rv::kListRowsPerSheet;
    // Traced per case: 0 rows still give one sheet holding only the heading; full - 1 rows fill
    // one sheet exactly; full rows leave one over, so a second sheet holds its heading plus that
    // row, 2 rows in all.
    const Case cases[] = {
        {0, {1}},
        {full - 1, {full}},                      // exactly one full sheet
        {full, {full, 2}},                       // one row more
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        QList<QStringList> rows;
        rows.reserve(c.rows);
        for (int i = 0; i < c.rows; ++i)
            rows << QStringList{QString::number(i)};
        const QString path = dir.filePath(QStringLiteral("list%1.xls").arg(c.rows));
        QString error;
        ASSERT_TRUE(rv::writeList(path, {QStringLiteral("编号")}, rows, &error)) << error.toStdString();

        const QList<rvtest::XlsSheet> sheets = rvtest::readXlsValues(path);
        ASSERT_EQ(sheets.size(), c.rowsPerSheet.size());
        QList<QStringList> back;
        for (int s = 0; s < sheets.size(); ++s) {
            EXPECT_EQ(sheets[s].name, QStringLiteral("Sheet%1").arg(s + 1));
            ASSERT_EQ(sheets[s].rows.size(), c.rowsPerSheet[s]);
            EXPECT_EQ(sheets[s].rows[0], QStringList{QStringLiteral("编号")});
            // mid(1) drops each sheet's heading so the list can be put back together and compared
            // with the rows written.
            back += sheets[s].rows.mid(1);
        }
        EXPECT_TRUE(back == rows) << "the rows, in order, once each";
    }
}
