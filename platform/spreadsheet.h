#pragma once
// Spreadsheets written by the program: a small workbook model and its writer.
//
// Every export — the plain list exports of the dialogs and the fixed layouts
// (coach day lists, exam rosters and name lists, passed-student rosters, the
// absentee approval form) — fills a Workbook and saves it. The file is a real
// Excel 97-2003 workbook (.xls: BIFF8 records inside an OLE2 compound file),
// written by our own code; Excel, WPS and LibreOffice open it as it is.
//
// Rows and columns are counted from 1, as on the screen of a spreadsheet
// program: (1, 1) is A1. A sheet holds at most 65536 rows and 256 columns
// (the limits of the format); saving a bigger sheet fails with an error text.
//
// Example: the head of an exam roster.
//
//     rv::Workbook book;
//     rv::Worksheet& s = book.firstSheet();
//     s.setAllRowsHeight(15);
//     s.setText("B1", "驾驶人考试花名册及回访登记");
//     s.merge("B1:H2");
//     s.setBold("B1:H2");
//     s.setFontSize("B1:H2", 18);
//     s.setCentered("B1:H2");
//     s.setText(5, 3, idNumber);          // digit strings stay text
//     s.setNumber(5, 1, 1);               // a running number is a number
//     s.setBorders("A4:I24");
//     s.fitColumns();
//     s.setLandscape();
//     QString error;
//     if (!book.save(path, &error))
//         rv::prompter().warn(error);
//
// Reading spreadsheets is in platform/spreadsheetreader.h; the list export
// that the dialogs share ("导出") is in platform/spreadsheetexport.h.
#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace rv {

// A rectangle of cells, corners included, counted from 1.
struct CellRange {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    CellRange() = default;
    CellRange(int row, int column) : firstRow(row), firstColumn(column), lastRow(row), lastColumn(column) {}
    CellRange(int r1, int c1, int r2, int c2);  // the corners may come in any order
    // A1 notation: "B3" or "A4:I24" (letters case-insensitive). An address
    // that cannot be read gives an invalid range (lastRow 0), which every
    // operation ignores.
    CellRange(const char* a1);  // NOLINT(google-explicit-constructor): literals read naturally
    explicit CellRange(const QString& a1);

    bool isValid() const { return firstRow >= 1 && firstColumn >= 1 && lastRow >= firstRow && lastColumn >= firstColumn; }
    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool operator==(const CellRange&) const = default;
};

// "A" for 1, "Z" for 26, "AA" for 27 …
QString columnName(int column);
// "B3" for (3, 2).
QString cellName(int row, int column);

// How one cell looks. Cells without a format of their own use the default:
// the workbook font (宋体 11 pt), not bold, general alignment, no border.
struct CellFormat {
    bool bold = false;
    double fontSize = 0;        // points; 0 = the workbook's default size
    bool centerHorizontally = false;
    bool centerVertically = false;
    bool wrap = false;          // line breaks inside the cell are shown as such
    bool border = false;        // thin continuous line on all four sides
    bool operator==(const CellFormat&) const = default;
};

class Worksheet {
public:
    enum class Kind { Empty, Text, Number };
    struct Cell {
        Kind kind = Kind::Empty;
        QString text;           // Kind::Text
        double number = 0;      // Kind::Number
        CellFormat format;
    };

    explicit Worksheet(const QString& name);

    QString name() const { return name_; }

    // Contents. A text cell is stored as text whatever it looks like: an ID
    // number, a phone number or "007" stays exactly as given and is never
    // turned into a number. Carriage returns in front of a text (the old way
    // of forcing text) are dropped, "\r\n" becomes "\n", and a text containing
    // a line break is wrapped so the break shows. Texts longer than 32767
    // characters (the limit of a cell) are cut. An empty text empties the cell.
    void setText(int row, int column, const QString& text);
    void setText(const CellRange& cell, const QString& text) { setText(cell.firstRow, cell.firstColumn, text); }
    void setNumber(int row, int column, double value);
    void setNumber(const CellRange& cell, double value) { setNumber(cell.firstRow, cell.firstColumn, value); }
    // Leaves the cell empty (its format stays).
    void clear(int row, int column);

    // Formats, on every cell of a range. Ranges may overlap; each call changes
    // only the property it names.
    void merge(const CellRange& range);  // the text of the top-left cell fills the range
    void setBold(const CellRange& range, bool bold = true);
    void setFontSize(const CellRange& range, double points);
    void setCentered(const CellRange& range, bool horizontally = true, bool vertically = true);
    void setWrap(const CellRange& range, bool wrap = true);
    void setBorders(const CellRange& range);  // thin continuous lines round every cell
    void setFormat(const CellRange& range, const CellFormat& format);  // replaces the whole format

    // Rows and columns.
    void setAllRowsHeight(double points);           // every row of the sheet, used or not
    void setRowHeight(int row, double points);      // one row; wins over the height of all rows
    void setColumnWidth(int column, double characters);  // in widths of the digit '0'
    // Fits every column to its widest content when the file is written: a
    // Chinese (full-width) character counts twice a Latin one, larger fonts
    // widen in proportion, the longest line of a wrapped cell counts, and
    // merged cells spanning several columns are left out (as a spreadsheet
    // program does). Widths set with setColumnWidth are kept.
    void fitColumns(bool fit = true) { fitColumns_ = fit; }
    void setLandscape(bool landscape = true) { landscape_ = landscape; }

    // What the sheet holds.
    int rowCount() const { return static_cast<int>(rows_.size()); }   // highest row used (content or format)
    int columnCount() const { return columns_; }                       // highest column used
    const Cell* cell(int row, int column) const;                       // nullptr when untouched
    QString text(int row, int column) const;   // the text, or the number as shown; "" when empty
    const std::vector<CellRange>& merges() const { return merges_; }
    double allRowsHeight() const { return allRowsHeight_; }            // 0 = the default height
    double rowHeight(int row) const;                                   // 0 = the height of all rows
    double columnWidth(int column) const;                              // 0 = not set
    bool fitsColumns() const { return fitColumns_; }
    bool isLandscape() const { return landscape_; }
    // The width fitColumns gives column `column`, in characters.
    double fittedWidth(int column) const;

private:
    Cell& touch(int row, int column);
    template <typename F> void forEach(const CellRange& range, F f);

    QString name_;
    std::vector<std::vector<Cell>> rows_;
    int columns_ = 0;
    std::vector<CellRange> merges_;
    std::vector<double> rowHeights_;
    std::vector<double> columnWidths_;
    double allRowsHeight_ = 0;
    bool fitColumns_ = false;
    bool landscape_ = false;
};

class Workbook {
public:
    Workbook();
    ~Workbook();
    Workbook(Workbook&&) noexcept;
    Workbook& operator=(Workbook&&) noexcept;

    // The first sheet, named "Sheet1", made on first use.
    Worksheet& firstSheet();
    // A further sheet. Characters a sheet name may not hold ([]:*?/\) become
    // '_', the name is cut to 31 characters, and a name already taken gets a
    // number.
    Worksheet& addSheet(const QString& name);
    int sheetCount() const { return static_cast<int>(sheets_.size()); }
    Worksheet& sheet(int index) { return *sheets_.at(static_cast<size_t>(index)); }
    const Worksheet& sheet(int index) const { return *sheets_.at(static_cast<size_t>(index)); }

    // The .xls file as bytes. Fails (empty result, `error` set) only when a
    // sheet exceeds the limits of the format.
    QByteArray toXls(QString* error = nullptr) const;

    // Writes the .xls file. The bytes go to a temporary file beside `path`,
    // which then replaces `path`: a failure never leaves half a file under
    // that name, and an older file of that name stays as it was. On failure
    // `error` gets a Chinese text for the operator, e.g. a folder that cannot
    // be written to or a file that is open in another program.
    bool save(const QString& path, QString* error = nullptr) const;

private:
    std::vector<std::unique_ptr<Worksheet>> sheets_;
};

// The display width of a text in widths of the digit '0': full-width
// characters (Chinese, full-width punctuation) count 2, others 1; the longest
// line counts.
double textDisplayWidth(const QString& text);

// A number as a person reads it in a cell of general format: integers in
// full ("13800138000", not 1.38e+10), decimals without exponent and without
// trailing zeros ("3.5", "0.0001"), at most 15 significant digits (the
// precision a spreadsheet program shows) except that integers below 2^53 are
// always printed exactly. Not-a-number and infinities give "".
QString numberText(double value);

} // namespace rv
