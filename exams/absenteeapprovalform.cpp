/*
 * Builds the absentee approval sheet cell by cell. The title spans B1:E2, the fill date, subject
 * and school go on row 3, the headers on row 4, and one row per absentee follows from row 5. Two
 * signature rows come next, then the note merged over four rows. box writes, merges and borders
 * each part.
 */
#include "exams/absenteeapprovalform.h"

namespace rv {

namespace {

// Room for a signature.
const QString kSignHere = QStringLiteral(" \n \n");

const QString kNote = QStringLiteral(
    "说明：此表格是各科目预约未到，进行程序处理的审批手续（预约未到判\n"
    "定一次不合格）。由驾校业务员填写，相关人员签字后报主管领导审批\n"
    "程序处理人员依据审批手续进行（批量缺考）程序处理。");

// A merged range with thin lines round every cell, its text in the first cell.
void box(Worksheet& s, const CellRange& range, const QString& text)
{
    s.setText(range.firstRow, range.firstColumn, text);
    // A single cell is left unmerged.
    if (range.firstRow != range.lastRow || range.firstColumn != range.lastColumn)
        s.merge(range);
    s.setBorders(range);
}

} // namespace

Workbook absenteeApprovalForm(const QList<AbsenteeRow>& rows, const QString& fillDate, const QString& subject,
                              const QString& school)
{
    Workbook book;
    Worksheet& s = book.firstSheet();
    s.setAllRowsHeight(18);

    box(s, CellRange("B1:E2"), QStringLiteral("预约未到程序处理审批表"));
    s.setBold("B1:E2");
    s.setFontSize("B1:E2", 18);
    s.setCentered("B1:E2");

    s.setText("A3", QStringLiteral("填报日期:"));
    s.setText("B3", fillDate);
    s.setText("C3", QStringLiteral("考试科目:"));
    s.setText("D3", subject);
    s.setText("E3", QStringLiteral("驾校:"));
    s.setText("F3", school);

    box(s, CellRange("A4:B4"), QStringLiteral("姓名"));
    box(s, CellRange("C4:D4"), QStringLiteral("身份证号码"));
    box(s, CellRange("E4:F4"), QStringLiteral("考试日期") + QString(20, QLatin1Char(' ')));

    // With 3 absentees they fill rows 5–7, the signatures rows 8–9 and the note rows 10–13.
    int row = 5;
    for (const AbsenteeRow& r : rows) {
        box(s, CellRange(row, 1, row, 2), r.name);
        box(s, CellRange(row, 3, row, 4), r.idNumber);
        // Each row spans the column pairs A–B, C–D and E–F under the headers; the date and the
        // site share one cell.
        box(s, CellRange(row, 5, row, 6), r.examDate + QLatin1Char(' ') + r.site);
        ++row;
    }

    // Two rows of signatures.
    const QString signers[2][2] = {{QStringLiteral("驾校负责人"), QStringLiteral("考试科负责人")},
                                   {QStringLiteral("考试场负责人"), QStringLiteral("主管领导")}};
    for (const auto& pair : signers) {
        box(s, CellRange(row, 1), pair[0]);
        box(s, CellRange(row, 2, row, 3), kSignHere);
        box(s, CellRange(row, 4), pair[1]);
        box(s, CellRange(row, 5, row, 6), kSignHere);
        ++row;
    }

    box(s, CellRange(row, 1, row + 3, 6), kNote);
    s.fitColumns();
    return book;
}

} // namespace rv
