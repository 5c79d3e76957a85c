// The .xls writer: the workbook model as BIFF8 records in the "Workbook"
// stream of a compound file, and saving it safely.
//
// Stream layout:
//   globals: BOF, INTERFACEHDR, MMS, INTERFACEEND, CODEPAGE, DSF, TABID,
//            WINDOWPROTECT, PROTECT, PASSWORD, WINDOW1, BACKUP, HIDEOBJ,
//            DATEMODE, PRECISION, BOOKBOOL, FONT×n, XF×n, STYLE×6,
//            BOUNDSHEET×sheets, SST (+CONTINUE), EXTSST, EOF
//   each sheet: BOF, CALCMODE, CALCCOUNT, REFMODE, ITERATION, DELTA,
//            SAVERECALC, PRINTHEADERS, PRINTGRIDLINES, GRIDSET, GUTS,
//            DEFAULTROWHEIGHT, WSBOOL, HEADER, FOOTER, HCENTER, VCENTER,
//            SETUP, DEFCOLWIDTH, COLINFO×n, DIMENSIONS,
//            blocks of ≤32 ROW records followed by their cells
//            (LABELSST, NUMBER, BLANK), WINDOW2, MERGEDCELLS×n, EOF
//
// Every text cell is a LABELSST pointing into the shared-string table; the
// strings are stored as UTF-16 when any character lies beyond Latin-1 and as
// compressed 8-bit otherwise. The XF table starts with the 21 records every
// workbook carries (15 style XFs, the default cell XF 15, 5 built-in number
// styles); the formats the cells use follow from XF 21 on.
#include "platform/spreadsheet.h"
#include "platform/spreadsheet_cfb.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace rv {

namespace {

constexpr int kMaxRecordData = 8224;
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kFirstCellXf = 21;
constexpr int kDefaultXf = 15;
constexpr double kDefaultFontSize = 11.0;
constexpr quint16 kDefaultRowTwips = 285;  // 14.25 pt: the row of 宋体 11 pt
constexpr quint16 kBlack = 8;              // palette index of black

// Little-endian byte builder.
class Bytes {
public:
    QByteArray data;
    Bytes& u8(quint8 v) { data.append(static_cast<char>(v)); return *this; }
    Bytes& u16(quint16 v) { char b[2]; qToLittleEndian(v, b); data.append(b, 2); return *this; }
    Bytes& u32(quint32 v) { char b[4]; qToLittleEndian(v, b); data.append(b, 4); return *this; }
    Bytes& f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        char b[8];
        qToLittleEndian(bits, b);
        data.append(b, 8);
        return *this;
    }
    Bytes& raw(const QByteArray& b) { data.append(b); return *this; }
};

bool needsWide(const QString& s)
{
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

void appendChars(QByteArray& out, const QString& s, qsizetype from, qsizetype count, bool wide)
{
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        out.append(static_cast<char>(c & 0xFF));
        if (wide)
            out.append(static_cast<char>(c >> 8));
    }
}

// ShortXLUnicodeString: 8-bit count, flags, characters.
QByteArray shortString(const QString& s)
{
    const bool wide = needsWide(s);
    QByteArray out;
    out.append(static_cast<char>(s.size()));
    out.append(static_cast<char>(wide ? 1 : 0));
    appendChars(out, s, 0, s.size(), wide);
    return out;
}

// The record stream of the Workbook.
class Stream {
public:
    QByteArray data;

    void record(quint16 type, const QByteArray& body)
    {
        Q_ASSERT(body.size() <= kMaxRecordData);
        Bytes h;
        h.u16(type).u16(static_cast<quint16>(body.size()));
        data.append(h.data);
        data.append(body);
    }
    void record(quint16 type, const Bytes& body) { record(type, body.data); }
    void record16(quint16 type, quint16 value) { record(type, Bytes().u16(value)); }
    int size() const { return static_cast<int>(data.size()); }
};

void bof(Stream& s, quint16 kind)
{
    s.record(0x0809, Bytes().u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0x00000041).u32(0x00000006));
}

void eof(Stream& s) { s.record(0x000A, QByteArray()); }

// ---------------------------------------------------------------- formats

struct FontKey {
    quint16 twips;
    bool bold;
    bool operator<(const FontKey& o) const { return std::tie(twips, bold) < std::tie(o.twips, o.bold); }
};

QByteArray fontRecord(quint16 twips, bool bold)
{
    Bytes b;
    b.u16(twips).u16(0).u16(0x7FFF).u16(bold ? 700 : 400).u16(0).u8(0).u8(2 /*roman*/).u8(134 /*GB2312*/).u8(0);
    b.raw(shortString(QStringLiteral("宋体")));
    return b.data;
}

// One XF record. `style` records have parent 0xFFF; cell records point at
// the Normal style (XF 0).
QByteArray xfRecord(quint16 font, quint16 numFormat, bool style, quint8 usedAttributes, quint8 hAlign, quint8 vAlign,
                    bool wrap, bool border)
{
    Bytes b;
    b.u16(font).u16(numFormat);
    b.u16(style ? 0xFFF5 : 0x0001);
    b.u8(static_cast<quint8>((hAlign & 7) | (wrap ? 0x08 : 0) | ((vAlign & 7) << 4)));
    b.u8(0);  // rotation
    b.u8(0);  // indent, shrink, reading order
    b.u8(usedAttributes);
    quint32 border1 = 0;
    quint32 border2 = 0;
    if (border) {
        border1 = 1u | (1u << 4) | (1u << 8) | (1u << 12) | (quint32(kBlack) << 16) | (quint32(kBlack) << 23);
        border2 = quint32(kBlack) | (quint32(kBlack) << 7);
    }
    b.u32(border1).u32(border2);
    b.u16(static_cast<quint16>(0x40 | (0x41 << 7)));  // pattern colours: automatic
    return b.data;
}

struct FormatKey {
    quint16 font;
    quint8 hAlign, vAlign;
    bool wrap, border;
    bool operator<(const FormatKey& o) const
    {
        return std::tie(font, hAlign, vAlign, wrap, border) < std::tie(o.font, o.hAlign, o.vAlign, o.wrap, o.border);
    }
};

quint16 twipsFor(double points)
{
    if (points <= 0)
        points = kDefaultFontSize;
    return static_cast<quint16>(std::lround(std::clamp(points, 1.0, 409.0) * 20));
}

// The fonts and XFs the workbook's cells use.
class FormatTable {
public:
    FormatTable() { fonts_.push_back({twipsFor(0), false}); }

    quint16 xfFor(const CellFormat& f)
    {
        if (f == CellFormat())
            return kDefaultXf;
        const FormatKey key{fontFor(f), static_cast<quint8>(f.centerHorizontally ? 2 : 0),
                            static_cast<quint8>(f.centerVertically ? 1 : 2), f.wrap, f.border};
        auto it = xfs_.find(key);
        if (it != xfs_.end())
            return it->second;
        const auto index = static_cast<quint16>(kFirstCellXf + xfOrder_.size());
        xfs_.emplace(key, index);
        xfOrder_.push_back(key);
        return index;
    }

    void write(Stream& s) const
    {
        // Fonts 0-3 are the default font; index 4 does not exist in BIFF, so
        // the fifth FONT record is font 5.
        for (int i = 0; i < 4; ++i)
            s.record(0x0031, fontRecord(fonts_[0].twips, fonts_[0].bold));
        for (size_t i = 1; i < fonts_.size(); ++i)
            s.record(0x0031, fontRecord(fonts_[i].twips, fonts_[i].bold));
        if (fonts_.size() == 1)
            s.record(0x0031, fontRecord(fonts_[0].twips, fonts_[0].bold));

        // Style XFs 0-14, the default cell XF 15.
        s.record(0x00E0, xfRecord(0, 0, true, 0x00, 0, 2, false, false));
        for (int i = 1; i <= 14; ++i)
            s.record(0x00E0, xfRecord(i <= 2 ? 1 : (i <= 4 ? 2 : 0), 0, true, 0xF4, 0, 2, false, false));
        s.record(0x00E0, xfRecord(0, 0, false, 0x00, 0, 2, false, false));
        // Styles Comma, Comma [0], Currency, Currency [0], Percent.
        for (quint16 fmt : {0x2B, 0x29, 0x2C, 0x2A, 0x09})
            s.record(0x00E0, xfRecord(1, fmt, true, 0xF8, 0, 2, false, false));
        for (const FormatKey& k : xfOrder_) {
            quint8 used = 0;
            if (k.font != 0) used |= 0x08;
            if (k.hAlign != 0 || k.vAlign != 2 || k.wrap) used |= 0x10;
            if (k.border) used |= 0x20;
            s.record(0x00E0, xfRecord(k.font, 0, false, used, k.hAlign, k.vAlign, k.wrap, k.border));
        }
    }

private:
    quint16 fontFor(const CellFormat& f)
    {
        const FontKey key{twipsFor(f.fontSize), f.bold};
        for (size_t i = 0; i < fonts_.size(); ++i)
            if (!(fonts_[i] < key) && !(key < fonts_[i]))
                return i == 0 ? 0 : static_cast<quint16>(i + 4);
        fonts_.push_back(key);
        return static_cast<quint16>(fonts_.size() - 1 + 4);
    }

    std::vector<FontKey> fonts_;  // [0] the default font; [i] is font index i + 4
    std::map<FormatKey, quint16> xfs_;
    std::vector<FormatKey> xfOrder_;
};

// ---------------------------------------------------------------- strings

class StringTable {
public:
    quint32 indexOf(const QString& s)
    {
        ++references_;
        auto it = index_.constFind(s);
        if (it != index_.constEnd())
            return it.value();
        const auto i = static_cast<quint32>(strings_.size());
        index_.insert(s, i);
        strings_.push_back(s);
        return i;
    }

    // SST with as many CONTINUE records as needed, then EXTSST. A string's
    // header (count and flags) never splits; characters continue in the next
    // record behind a fresh flags byte.
    void write(Stream& s) const
    {
        const quint32 bucket = std::max<quint32>(8, static_cast<quint32>((strings_.size() + 127) / 128));
        Bytes ext;
        ext.u16(static_cast<quint16>(bucket));

        quint16 type = 0x00FC;
        Bytes body;
        body.u32(references_).u32(static_cast<quint32>(strings_.size()));
        auto flush = [&]() {
            s.record(type, body.data);
            body.data.clear();
            type = 0x003C;
        };
        for (size_t i = 0; i < strings_.size(); ++i) {
            const QString& str = strings_[i];
            const bool wide = needsWide(str);
            const int charBytes = wide ? 2 : 1;
            if (body.data.size() + 3 + (str.isEmpty() ? 0 : charBytes) > kMaxRecordData)
                flush();
            if (i % bucket == 0) {
                const int offsetInRecord = static_cast<int>(body.data.size()) + 4;
                ext.u32(static_cast<quint32>(s.size() + offsetInRecord)).u16(static_cast<quint16>(offsetInRecord)).u16(0);
            }
            body.u16(static_cast<quint16>(str.size())).u8(wide ? 1 : 0);
            qsizetype done = 0;
            while (done < str.size()) {
                const qsizetype room = (kMaxRecordData - body.data.size()) / charBytes;
                const qsizetype n = std::min(room, str.size() - done);
                appendChars(body.data, str, done, n, wide);
                done += n;
                if (done < str.size()) {
                    flush();
                    body.u8(wide ? 1 : 0);
                }
            }
        }
        flush();
        s.record(0x00FF, ext);
    }

private:
    QHash<QString, quint32> index_;
    std::vector<QString> strings_;
    quint32 references_ = 0;
};

// ---------------------------------------------------------------- sheets

bool checkLimits(const Worksheet& sheet, QString* error)
{
    int lastMergeRow = 0, lastMergeColumn = 0;
    for (const CellRange& m : sheet.merges()) {
        lastMergeRow = std::max(lastMergeRow, m.lastRow);
        lastMergeColumn = std::max(lastMergeColumn, m.lastColumn);
    }
    if (std::max(sheet.rowCount(), lastMergeRow) > kMaxRows) {
        if (error)
            *error = QStringLiteral("工作表“%1”超过了%2行，无法保存为xls文件。").arg(sheet.name()).arg(kMaxRows);
        return false;
    }
    if (std::max(sheet.columnCount(), lastMergeColumn) > kMaxColumns) {
        if (error)
            *error = QStringLiteral("工作表“%1”超过了%2列，无法保存为xls文件。").arg(sheet.name()).arg(kMaxColumns);
        return false;
    }
    return true;
}

// The cells of one sheet, resolved to records before the stream is written.
struct CellOut {
    quint16 column;
    quint16 xf;
    Worksheet::Kind kind;
    quint32 sst;
    double number;
};

struct RowOut {
    quint16 row;  // from 0
    quint16 firstColumn = 0, lastColumnPlus1 = 0;
    quint16 heightTwips = kDefaultRowTwips;
    bool customHeight = false;
    std::vector<CellOut> cells;
};

std::vector<RowOut> resolveRows(const Worksheet& sheet, FormatTable& formats, StringTable& strings)
{
    std::vector<RowOut> rows;
    const double all = sheet.allRowsHeight();
    for (int r = 1; r <= sheet.rowCount(); ++r) {
        RowOut out;
        out.row = static_cast<quint16>(r - 1);
        const double h = sheet.rowHeight(r) > 0 ? sheet.rowHeight(r) : all;
        if (h > 0) {
            out.heightTwips = static_cast<quint16>(std::lround(h * 20));
            out.customHeight = true;
        }
        for (int c = 1; c <= sheet.columnCount(); ++c) {
            const Worksheet::Cell* cell = sheet.cell(r, c);
            if (!cell)
                continue;
            const quint16 xf = formats.xfFor(cell->format);
            if (cell->kind == Worksheet::Kind::Empty && xf == kDefaultXf)
                continue;
            CellOut co{static_cast<quint16>(c - 1), xf, cell->kind, 0, cell->number};
            if (cell->kind == Worksheet::Kind::Text)
                co.sst = strings.indexOf(cell->text);
            out.cells.push_back(co);
        }
        if (out.cells.empty() && !out.customHeight)
            continue;
        if (!out.cells.empty()) {
            out.firstColumn = out.cells.front().column;
            out.lastColumnPlus1 = static_cast<quint16>(out.cells.back().column + 1);
        }
        rows.push_back(std::move(out));
    }
    return rows;
}

void writeSheet(Stream& s, const Worksheet& sheet, const std::vector<RowOut>& rows, bool first)
{
    bof(s, 0x0010);
    s.record16(0x000D, 1);                             // CALCMODE: automatic
    s.record16(0x000C, 100);                           // CALCCOUNT
    s.record16(0x000F, 1);                             // REFMODE: A1
    s.record16(0x0011, 0);                             // ITERATION
    s.record(0x0010, Bytes().f64(0.001));              // DELTA
    s.record16(0x005F, 1);                             // SAVERECALC
    s.record16(0x002A, 0);                             // PRINTHEADERS
    s.record16(0x002B, 0);                             // PRINTGRIDLINES
    s.record16(0x0082, 1);                             // GRIDSET
    s.record(0x0080, Bytes().u16(0).u16(0).u16(0).u16(0));  // GUTS
    const double all = sheet.allRowsHeight();
    s.record(0x0225, Bytes().u16(all > 0 ? 0x0001 : 0x0000)
                         .u16(all > 0 ? static_cast<quint16>(std::lround(all * 20)) : kDefaultRowTwips));  // DEFAULTROWHEIGHT
    s.record16(0x0081, 0x04C1);                        // WSBOOL
    s.record(0x0014, QByteArray());                    // HEADER
    s.record(0x0015, QByteArray());                    // FOOTER
    s.record16(0x0083, 0);                             // HCENTER
    s.record16(0x0084, 0);                             // VCENTER
    // SETUP: A4, 100 %, one page; fPortrait (bit 1) clear means landscape.
    s.record(0x00A1, Bytes().u16(9).u16(100).u16(1).u16(1).u16(1)
                         .u16(sheet.isLandscape() ? 0x0000 : 0x0002)
                         .u16(600).u16(600).f64(0.5).f64(0.5).u16(1));
    s.record16(0x0055, 8);                             // DEFCOLWIDTH

    // Every column given a width, used or not (a narrow spacer column of a
    // form holds nothing); fitted widths for the used ones.
    for (int c = 1; c <= kMaxColumns; ++c) {
        double w = sheet.columnWidth(c);
        if (w <= 0 && sheet.fitsColumns() && c <= sheet.columnCount())
            w = sheet.fittedWidth(c);
        if (w <= 0)
            continue;
        const auto units = static_cast<quint16>(std::min(65535L, std::lround(w * 256)));
        s.record(0x007D, Bytes().u16(static_cast<quint16>(c - 1)).u16(static_cast<quint16>(c - 1))
                             .u16(units).u16(kDefaultXf).u16(0x0002).u16(0));  // COLINFO
    }

    // DIMENSIONS: the used rows and columns, last ones exclusive.
    quint32 rowFirst = 0, rowLast = 0;
    quint16 colFirst = 0, colLast = 0;
    bool any = false;
    for (const RowOut& r : rows) {
        if (r.cells.empty())
            continue;
        if (!any) {
            rowFirst = r.row;
            colFirst = r.firstColumn;
            colLast = r.lastColumnPlus1;
            any = true;
        }
        rowLast = r.row + 1u;
        colFirst = std::min(colFirst, r.firstColumn);
        colLast = std::max(colLast, r.lastColumnPlus1);
    }
    s.record(0x0200, Bytes().u32(rowFirst).u32(rowLast).u16(colFirst).u16(colLast).u16(0));

    // Row blocks: up to 32 ROW records, then the cells of those rows.
    for (size_t start = 0; start < rows.size(); start += 32) {
        const size_t end = std::min(rows.size(), start + 32);
        for (size_t i = start; i < end; ++i) {
            const RowOut& r = rows[i];
            s.record(0x0208, Bytes().u16(r.row).u16(r.firstColumn).u16(r.lastColumnPlus1).u16(r.heightTwips)
                                 .u16(0).u16(0).u16(static_cast<quint16>(0x0100 | (r.customHeight ? 0x0040 : 0)))
                                 .u16(kDefaultXf));
        }
        for (size_t i = start; i < end; ++i) {
            const RowOut& r = rows[i];
            for (const CellOut& c : r.cells) {
                switch (c.kind) {
                case Worksheet::Kind::Text:
                    s.record(0x00FD, Bytes().u16(r.row).u16(c.column).u16(c.xf).u32(c.sst));  // LABELSST
                    break;
                case Worksheet::Kind::Number:
                    s.record(0x0203, Bytes().u16(r.row).u16(c.column).u16(c.xf).f64(c.number));  // NUMBER
                    break;
                case Worksheet::Kind::Empty:
                    s.record(0x0201, Bytes().u16(r.row).u16(c.column).u16(c.xf));  // BLANK
                    break;
                }
            }
        }
    }

    // WINDOW2: grid lines, headers, zeros, outline symbols; the first sheet
    // is the selected one and shown in page-break-free normal view.
    s.record(0x023E, Bytes().u16(first ? 0x06B6 : 0x00B6).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u32(0));

    // MERGEDCELLS, at most 1026 ranges per record.
    const auto& merges = sheet.merges();
    for (size_t start = 0; start < merges.size(); start += 1026) {
        const size_t end = std::min(merges.size(), start + 1026);
        Bytes b;
        b.u16(static_cast<quint16>(end - start));
        for (size_t i = start; i < end; ++i) {
            const CellRange& m = merges[i];
            b.u16(static_cast<quint16>(m.firstRow - 1)).u16(static_cast<quint16>(m.lastRow - 1))
                .u16(static_cast<quint16>(m.firstColumn - 1)).u16(static_cast<quint16>(m.lastColumn - 1));
        }
        s.record(0x00E5, b);
    }
    eof(s);
}

} // namespace

// ---------------------------------------------------------------- Workbook

QByteArray Workbook::toXls(QString* error) const
{
    std::vector<const Worksheet*> sheets;
    Worksheet empty(QStringLiteral("Sheet1"));
    for (const auto& s : sheets_)
        sheets.push_back(s.get());
    if (sheets.empty())
        sheets.push_back(&empty);
    for (const Worksheet* s : sheets)
        if (!checkLimits(*s, error))
            return {};

    FormatTable formats;
    StringTable strings;
    std::vector<std::vector<RowOut>> rows;
    for (const Worksheet* s : sheets)
        rows.push_back(resolveRows(*s, formats, strings));

    Stream s;
    bof(s, 0x0005);
    s.record16(0x00E1, 0x04B0);                 // INTERFACEHDR
    s.record16(0x00C1, 0);                      // MMS
    s.record(0x00E2, QByteArray());             // INTERFACEEND
    s.record16(0x0042, 0x04B0);                 // CODEPAGE: UTF-16
    s.record16(0x0161, 0);                      // DSF
    {
        Bytes tabs;
        for (size_t i = 0; i < sheets.size(); ++i)
            tabs.u16(static_cast<quint16>(i + 1));
        s.record(0x013D, tabs);                 // TABID
    }
    s.record16(0x0019, 0);                      // WINDOWPROTECT
    s.record16(0x0012, 0);                      // PROTECT
    s.record16(0x0013, 0);                      // PASSWORD
    s.record(0x003D, Bytes().u16(0).u16(0).u16(0x25BC).u16(0x1572).u16(0x0038)
                         .u16(0).u16(0).u16(1).u16(0x0258));  // WINDOW1
    s.record16(0x0040, 0);                      // BACKUP
    s.record16(0x008D, 0);                      // HIDEOBJ
    s.record16(0x0022, 0);                      // DATEMODE: 1900
    s.record16(0x000E, 1);                      // PRECISION
    s.record16(0x00DA, 0);                      // BOOKBOOL
    formats.write(s);
    // STYLE: the built-in styles of XF 16-20 and Normal (XF 0).
    s.record(0x0293, Bytes().u16(0x8010).u8(3).u8(0xFF));
    s.record(0x0293, Bytes().u16(0x8011).u8(6).u8(0xFF));
    s.record(0x0293, Bytes().u16(0x8012).u8(4).u8(0xFF));
    s.record(0x0293, Bytes().u16(0x8013).u8(7).u8(0xFF));
    s.record(0x0293, Bytes().u16(0x8000).u8(0).u8(0xFF));
    s.record(0x0293, Bytes().u16(0x8014).u8(5).u8(0xFF));

    std::vector<int> offsetFields;
    for (const Worksheet* sheet : sheets) {
        offsetFields.push_back(s.size() + 4);
        s.record(0x0085, Bytes().u32(0).u8(0).u8(0).raw(shortString(sheet->name().left(31))));  // BOUNDSHEET
    }
    strings.write(s);
    eof(s);

    for (size_t i = 0; i < sheets.size(); ++i) {
        qToLittleEndian(static_cast<quint32>(s.size()), s.data.data() + offsetFields[i]);
        writeSheet(s, *sheets[i], rows[i], i == 0);
    }
    return cfb::build({{QStringLiteral("Workbook"), s.data}});
}

bool Workbook::save(const QString& path, QString* error) const
{
    auto fail = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (path.trimmed().isEmpty())
        return fail(QStringLiteral("没有指定要保存的文件名。"));
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.isDir())
        return fail(QStringLiteral("“%1”是一个文件夹，不能保存为文件。").arg(shown));
    const QString folder = QDir::toNativeSeparators(info.absolutePath());
    if (!info.absoluteDir().exists())
        return fail(QStringLiteral("文件夹“%1”不存在，无法保存文件“%2”。").arg(folder, info.fileName()));

    QString why;
    const QByteArray bytes = toXls(&why);
    if (bytes.isEmpty())
        return fail(why);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (info.exists() && !info.isWritable())
            return fail(QStringLiteral("文件“%1”是只读的或正被其他程序（如Excel）打开，无法覆盖。请关闭该文件后重试，或另选文件名。")
                            .arg(shown));
        return fail(QStringLiteral("无法在文件夹“%1”中创建文件，请检查是否有写入该文件夹的权限。").arg(folder));
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return fail(QStringLiteral("写入文件“%1”时出错，磁盘可能已满。").arg(shown));
    }
    if (!file.commit())
        return fail(QStringLiteral("无法保存文件“%1”：该文件可能正被其他程序（如Excel）打开，请关闭该文件后重试。").arg(shown));
    return true;
}

} // namespace rv
