#pragma once
// Spreadsheets read by the program: the first worksheet of an .xls or .xlsx
// file, cell by cell, as the text a person sees in it.
//
//     QString error;
//     std::optional<rv::Sheet> sheet = rv::SheetReader::readFirstSheet(path, &error);
//     if (!sheet) {
//         rv::prompter().info(QStringLiteral("请选择excel文件"));   // or show `error`
//         return;
//     }
//     for (int row = 2; row <= 1001 && !sheet->cell(row, 1).isEmpty(); ++row)
//         importRow(sheet->cell(row, 1), sheet->cell(row, 8), …);
//
// The kind of file is told by its content, not by its name: an .xlsx saved
// under a name ending in .xls is read all the same.
//
// What a cell gives (always trimmed; "" when empty or outside the sheet):
// - text as it is, shared or inline, rich text joined, phonetic guides left out;
// - numbers as a person reads them: integers in full (an 11-digit phone or an
//   ID number typed as a number gives its digits, never 1.38e+10), decimals
//   without exponent and trailing zeros (see rv::numberText);
// - cells formatted as dates give "yyyy-mm-dd" (built-in date formats, the
//   Chinese built-in ones, and custom formats with y/m/d), "yyyy-mm-dd hh:mm:ss"
//   when the format shows a time of day that is not midnight, "hh:mm:ss" for
//   time-only formats; both the 1900 and the 1904 date systems;
// - booleans "TRUE"/"FALSE", error values as shown ("#N/A"), formulas their
//   last computed value.
//
// A file that is missing, empty, not a spreadsheet, truncated, damaged or
// protected by a password gives no sheet and a Chinese error text; reading
// never crashes or hangs on such a file, nor takes memory out of proportion
// to it. .xls files are read by our own BIFF8 reader over our compound-file
// reader (Excel 97 to 2003; Excel 95 and older files are refused with a
// reason), .xlsx files with QuaZip and QXmlStreamReader.
#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace rv {

// The cells of one worksheet as text, counted from 1.
class Sheet {
public:
    QString name() const { return name_; }
    int rowCount() const { return rows_; }        // the last row holding a non-empty cell
    int columnCount() const { return columns_; }  // the last column holding a non-empty cell
    qsizetype cellCount() const { return cells_.size(); }  // the non-empty cells
    QString cell(int row, int column) const;

    // Used by the readers.
    void setName(const QString& name) { name_ = name; }
    void set(int row, int column, const QString& text);  // trims; empty texts are not stored

private:
    static quint64 key(int row, int column) { return (quint64(quint32(row)) << 32) | quint32(column); }

    QString name_;
    QHash<quint64, QString> cells_;  // only the non-empty cells: a far-right cell costs no more than any other
    int rows_ = 0;
    int columns_ = 0;
};

class SheetReader {
public:
    // The first worksheet of the workbook at `path`; std::nullopt on failure
    // with the reason in `error`.
    static std::optional<Sheet> readFirstSheet(const QString& path, QString* error = nullptr);
    // The same, telling the format by the caller: .xls (BIFF) or .xlsx (zip).
    static std::optional<Sheet> readXls(const QString& path, QString* error = nullptr);
    static std::optional<Sheet> readXlsx(const QString& path, QString* error = nullptr);
};

// The kind of a number format, for telling dates from numbers.
enum class NumberFormatKind { Number, Date, Time, DateTime };
// A built-in format id (14–22, 45–47 and the Chinese 27–36, 50–58 are dates or
// times) or a custom format code ("yyyy-mm-dd", 'yyyy"年"m"月"d"日"', "h:mm").
NumberFormatKind builtInFormatKind(int id);
NumberFormatKind formatCodeKind(const QString& code);
// A date serial as text by `kind`: "yyyy-mm-dd", "hh:mm:ss", or both (the time
// only when it is not midnight). `date1904` picks the 1904 date system.
QString serialDateText(double serial, NumberFormatKind kind, bool date1904);

} // namespace rv
