// The workbook model: cells, formats, merges, row heights and column widths.
// The .xls writer is in spreadsheet_biff.cpp.
#include "platform/spreadsheet.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace rv {

namespace {

constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kMaxCellText = 32767;

// "B3" -> (3, 2); false when not an address.
bool parseCell(QStringView s, int* row, int* column)
{
    // Letters build the column in bijective base 26, so "AB" gives 1 × 26 + 2 = 28. The cap ends a
    // long run of letters before the int can overflow.
    int i = 0;
    int c = 0;
    while (i < s.size() && s[i].isLetter() && s[i].unicode() < 128) {
        c = c * 26 + (s[i].toUpper().unicode() - 'A' + 1);
        if (c > 100000)
            return false;
        ++i;
    }
    // Fails when there are no letters (for example "3") or no digits after them (for example "B").
    if (i == 0 || i == s.size())
        return false;
    bool ok = false;
    // toInt must read the whole rest as a number, so "B3x" fails.
    const int r = s.mid(i).toInt(&ok);
    // Row 0 and negative rows are refused. The row must also start with a digit, so nothing that
    // toInt might accept in front of the digits gets through.
    if (!ok || r < 1 || !s[i].isDigit())
        return false;
    *row = r;
    *column = c;
    return true;
}

} // namespace

// Sorts the corners, so (5, 4, 2, 1) gives rows 2 to 5 and columns 1 to 4.
CellRange::CellRange(int r1, int c1, int r2, int c2)
    : firstRow(std::min(r1, r2)), firstColumn(std::min(c1, c2)), lastRow(std::max(r1, r2)), lastColumn(std::max(c1, c2))
{
}

CellRange::CellRange(const char* a1) : CellRange(QString::fromUtf8(a1)) {}

CellRange::CellRange(const QString& a1)
{
    const QString s = a1.trimmed();
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    bool ok = false;
    // A single address becomes a one-cell range.
    if (colon < 0) {
        ok = parseCell(s, &r1, &c1);
        r2 = r1;
        c2 = c1;
    } else {
        // Both halves must parse, so "A4:" or ":I24" is invalid.
        ok = parseCell(QStringView(s).left(colon), &r1, &c1) && parseCell(QStringView(s).mid(colon + 1), &r2, &c2);
    }
    if (!ok) {
        // The other fields keep their default of 1, so lastRow 0 is below firstRow and isValid()
        // is false.
        lastRow = 0;  // invalid
        return;
    }
    *this = CellRange(r1, c1, r2, c2);
}

QString columnName(int column)
{
    QString out;
    // Bijective base 26 with no zero digit. For 28: rem 1 gives 'B' and column becomes 1, then rem
    // 0 gives 'A', so the result is "AB". A column of 0 or less gives "".
    while (column > 0) {
        const int rem = (column - 1) % 26;
        out.prepend(QChar(u'A' + rem));
        column = (column - 1) / 26;
    }
    return out;
}

QString cellName(int row, int column) { return columnName(column) + QString::number(row); }

double textDisplayWidth(const QString& text)
{
    double best = 0;
    double line = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        // Each line is measured on its own. "ab\n中文" gives max(2, 4) = 4.
        if (ch == u'\n') {
            best = std::max(best, line);
            line = 0;
            continue;
        }
        if (QChar::isLowSurrogate(ch))
            continue;  // the pair was counted at its high half
        // These are the CJK and full-width blocks. A high surrogate stands for a whole
        // supplementary character and counts 2.
        const bool wide = (ch >= 0x1100 && ch <= 0x115F) || (ch >= 0x2E80 && ch <= 0xA4CF) || (ch >= 0xAC00 && ch <= 0xD7A3)
            || (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFE30 && ch <= 0xFE4F) || (ch >= 0xFF00 && ch <= 0xFF60)
            || (ch >= 0xFFE0 && ch <= 0xFFE6) || QChar::isHighSurrogate(ch);
        line += wide ? 2.0 : 1.0;
    }
    // The last line has no '\n' after it, so it is compared here.
    return std::max(best, line);
}

QString numberText(double value)
{
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0");
    // Integers below 2^53 are exact in a double, so %.0f prints every digit: 13800138000 gives
    // "13800138000".
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", value);
        return QString::fromLatin1(buf);
    }
    // 15 significant digits in scientific form, then written out in full.
    char buf[40];
    // 15 significant digits. For 0.0001, "1.00000000000000e-04" becomes digits "1" with exponent
    // -4, so point is -3 and the result is "0.0001". The sign is added at the end.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    const QString s = QString::fromLatin1(buf);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    QString digits = s.left(e);
    digits.remove(QLatin1Char('.'));
    const int exponent = s.mid(e + 1).toInt();
    // Trailing zeros go, so 3.5 keeps the digits "35" and, with point 1, becomes "3.5".
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    const int point = exponent + 1;  // digits before the decimal point
    QString out;
    if (point <= 0)
        out = QStringLiteral("0.") + QString(-point, QLatin1Char('0')) + digits;
    else if (point >= digits.size())
        out = digits + QString(point - digits.size(), QLatin1Char('0'));
    else
        out = digits.left(point) + QLatin1Char('.') + digits.mid(point);
    if (value < 0)
        out.prepend(QLatin1Char('-'));
    return out;
}

// ---------------------------------------------------------------- Worksheet

Worksheet::Worksheet(const QString& name) : name_(name) {}

Worksheet::Cell& Worksheet::touch(int row, int column)
{
    Q_ASSERT(row >= 1 && column >= 1);
    // Rows are ragged. Each inner vector is only as long as its highest touched column. A returned
    // reference can be invalidated by a later touch that grows the same row.
    if (row > static_cast<int>(rows_.size()))
        rows_.resize(static_cast<size_t>(row));
    auto& r = rows_[static_cast<size_t>(row - 1)];
    if (column > static_cast<int>(r.size()))
        r.resize(static_cast<size_t>(column));
    // columns_ is the highest column ever touched, not the length of any one row.
    columns_ = std::max(columns_, column);
    return r[static_cast<size_t>(column - 1)];
}

template <typename F>
void Worksheet::forEach(const CellRange& range, F f)
{
    if (!range.isValid())
        return;
    // Formats of cells beyond the limits of the format would be lost anyway;
    // keep them from growing the model without bound.
    const int lastRow = std::min(range.lastRow, kMaxRows + 1);
    const int lastColumn = std::min(range.lastColumn, kMaxColumns + 1);
    for (int r = range.firstRow; r <= lastRow; ++r)
        for (int c = range.firstColumn; c <= lastColumn; ++c)
            f(touch(r, c));
}

const Worksheet::Cell* Worksheet::cell(int row, int column) const
{
    // Read-only lookup: it never grows the sheet.
    if (row < 1 || column < 1 || row > static_cast<int>(rows_.size()))
        return nullptr;
    const auto& r = rows_[static_cast<size_t>(row - 1)];
    if (column > static_cast<int>(r.size()))
        return nullptr;
    return &r[static_cast<size_t>(column - 1)];
}

QString Worksheet::text(int row, int column) const
{
    const Cell* c = cell(row, column);
    if (!c)
        return {};
    switch (c->kind) {
    case Kind::Text: return c->text;
    case Kind::Number: return numberText(c->number);
    case Kind::Empty: break;
    }
    return {};
}

void Worksheet::setText(int row, int column, const QString& text)
{
    if (row < 1 || column < 1)
        return;
    QString t = text;
    qsizetype lead = 0;
    // Only carriage returns in front are dropped. Carriage returns inside the text become breaks
    // below.
    while (lead < t.size() && t[lead] == QLatin1Char('\r'))
        ++lead;
    t.remove(0, lead);
    // "\r\n" is replaced before a lone '\r', so one CRLF gives one line break, not two.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.size() > kMaxCellText) {
        qsizetype n = kMaxCellText;
        // The cut counts UTF-16 units. If the last kept unit is a high surrogate, it is dropped
        // too (n becomes 32766), so no half pair remains.
        if (t[n - 1].isHighSurrogate())
            --n;
        t.truncate(n);
    }
    Cell& c = touch(row, column);
    // Checked after the cleanup, so a text of only "\r" also empties the cell. The format is kept.
    if (t.isEmpty()) {  // an empty text is an empty cell, not a text cell
        c.kind = Kind::Empty;
        c.text.clear();
        return;
    }
    c.kind = Kind::Text;
    // Wrap is only ever turned on here. A later text without a break leaves it set.
    if (t.contains(QLatin1Char('\n')))
        c.format.wrap = true;
    c.text = std::move(t);
}

void Worksheet::setNumber(int row, int column, double value)
{
    if (row < 1 || column < 1)
        return;
    Cell& c = touch(row, column);
    c.kind = Kind::Number;
    c.number = value;
    c.text.clear();
}

void Worksheet::clear(int row, int column)
{
    // Clearing an untouched cell would otherwise grow the sheet.
    if (!cell(row, column))
        return;
    Cell& c = touch(row, column);
    c.kind = Kind::Empty;
    c.text.clear();
    c.number = 0;
}

void Worksheet::merge(const CellRange& range)
{
    // A one-cell merge has no effect and is dropped.
    if (!range.isValid() || (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn))
        return;
    // A range overlapping an earlier merge replaces it (as a spreadsheet
    // program would refuse the overlap; the later call is the one meant).
    merges_.erase(std::remove_if(merges_.begin(), merges_.end(),
                                 [&](const CellRange& m) {
                                     // Two rectangles overlap unless one lies wholly above, below,
                                     // left or right of the other. An identical earlier range is
                                     // replaced as well, so there are no duplicates.
                                     return !(m.lastRow < range.firstRow || m.firstRow > range.lastRow
                                              || m.lastColumn < range.firstColumn || m.firstColumn > range.lastColumn);
                                 }),
                  merges_.end());
    merges_.push_back(range);
    // Touching the bottom-right corner makes rowCount and columnCount cover the merge, even when
    // its cells are empty.
    touch(range.lastRow, range.lastColumn);  // so the range counts as used
}

void Worksheet::setBold(const CellRange& range, bool bold)
{
    forEach(range, [&](Cell& c) { c.format.bold = bold; });
}

void Worksheet::setFontSize(const CellRange& range, double points)
{
    // The range is 1 to 409, so 0 becomes 1 here. Only setFormat can return a cell to the default
    // size (fontSize 0).
    forEach(range, [&](Cell& c) { c.format.fontSize = std::clamp(points, 1.0, 409.0); });
}

void Worksheet::setCentered(const CellRange& range, bool horizontally, bool vertically)
{
    forEach(range, [&](Cell& c) {
        c.format.centerHorizontally = horizontally;
        c.format.centerVertically = vertically;
    });
}

void Worksheet::setWrap(const CellRange& range, bool wrap)
{
    forEach(range, [&](Cell& c) { c.format.wrap = wrap; });
}

void Worksheet::setBorders(const CellRange& range)
{
    forEach(range, [&](Cell& c) { c.format.border = true; });
}

void Worksheet::setFormat(const CellRange& range, const CellFormat& format)
{
    // This also replaces the wrap flag that setText set for a text with a line break.
    forEach(range, [&](Cell& c) { c.format = format; });
}

// 0 means the default row height.
void Worksheet::setAllRowsHeight(double points) { allRowsHeight_ = std::clamp(points, 0.0, 409.0); }

void Worksheet::setRowHeight(int row, double points)
{
    if (row < 1 || row > kMaxRows)
        return;
    // The padding is 0, which means "use the height of all rows".
    if (row > static_cast<int>(rowHeights_.size()))
        rowHeights_.resize(static_cast<size_t>(row), 0.0);
    rowHeights_[static_cast<size_t>(row - 1)] = std::clamp(points, 0.0, 409.0);
    // Touching column 1 makes rowCount reach this row, so a row that is empty but has a set height
    // is still written.
    touch(row, 1);
}

double Worksheet::rowHeight(int row) const
{
    if (row < 1 || row > static_cast<int>(rowHeights_.size()))
        return 0;
    return rowHeights_[static_cast<size_t>(row - 1)];
}

void Worksheet::setColumnWidth(int column, double characters)
{
    if (column < 1 || column > kMaxColumns)
        return;
    if (column > static_cast<int>(columnWidths_.size()))
        columnWidths_.resize(static_cast<size_t>(column), 0.0);
    // The width does not touch any cell, so it does not raise columnCount.
    columnWidths_[static_cast<size_t>(column - 1)] = std::clamp(characters, 0.0, 255.0);
}

double Worksheet::columnWidth(int column) const
{
    if (column < 1 || column > static_cast<int>(columnWidths_.size()))
        return 0;
    return columnWidths_[static_cast<size_t>(column - 1)];
}

double Worksheet::fittedWidth(int column) const
{
    double widest = 0;
    for (int r = 1; r <= rowCount(); ++r) {
        const Cell* c = cell(r, column);
        if (!c || c->kind == Kind::Empty)
            continue;
        // Merges one column wide still count; only ranges spanning several columns are skipped.
        bool spans = false;
        for (const CellRange& m : merges_)
            if (m.contains(r, column) && m.firstColumn != m.lastColumn) {
                spans = true;
                break;
            }
        if (spans)
            continue;
        // A fontSize of 0 means the default of 11 pt.
        const double size = c->format.fontSize > 0 ? c->format.fontSize : 11.0;
        // "中文" in bold at 18 pt: 4 × 18 / 11 ≈ 6.55, times 1.1 is 7.2, and with the 1.5 added
        // below the width is 8.7.
        double w = textDisplayWidth(c->kind == Kind::Text ? c->text : numberText(c->number)) * size / 11.0;
        if (c->format.bold)
            w *= 1.1;
        widest = std::max(widest, w);
    }
    // A width of 0 is treated by the writer as "not set", so no width is written for that column.
    if (widest == 0)
        return 0;  // an empty column keeps the default width
    return std::min(255.0, widest + 1.5);  // a little room either side, as a spreadsheet's fit does
}

// ---------------------------------------------------------------- Workbook

Workbook::Workbook() = default;
Workbook::~Workbook() = default;
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;

Worksheet& Workbook::firstSheet()
{
    // If addSheet ran first, this returns that sheet and makes no "Sheet1".
    if (sheets_.empty())
        sheets_.push_back(std::make_unique<Worksheet>(QStringLiteral("Sheet1")));
    return *sheets_.front();
}

Worksheet& Workbook::addSheet(const QString& wanted)
{
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    QString base = wanted;
    base.replace(bad, QStringLiteral("_"));
    base = base.trimmed();
    // A leading apostrophe is replaced, so the name does not start with one.
    if (base.startsWith(QLatin1Char('\'')))
        base[0] = QLatin1Char('_');
    if (base.isEmpty())
        base = QStringLiteral("Sheet%1").arg(sheets_.size() + 1);
    base.truncate(31);
    auto taken = [&](const QString& n) {
        return std::any_of(sheets_.begin(), sheets_.end(),
                           [&](const auto& s) { return s->name().compare(n, Qt::CaseInsensitive) == 0; });
    };
    QString name = base;
    for (int i = 2; taken(name); ++i) {
        const QString suffix = QStringLiteral("(%1)").arg(i);
        // The base is shortened so that base plus suffix stays within 31 characters. A taken
        // "Data" becomes "Data(2)", then "Data(3)".
        name = base.left(31 - suffix.size()) + suffix;
    }
    // Each sheet sits behind a unique_ptr, so the references returned earlier stay valid as more
    // sheets are added.
    sheets_.push_back(std::make_unique<Worksheet>(name));
    return *sheets_.back();
}

} // namespace rv
