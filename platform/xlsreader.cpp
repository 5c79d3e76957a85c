// The .xls reader: the BIFF8 records of the "Workbook" stream of a compound
// file, read for the cells of the first worksheet.
//
// The workbook globals, from the first BOF to its EOF:
//   FILEPASS          the workbook is encrypted: refused
//   DATEMODE          the 1904 date system
//   FORMAT            number format codes by their id
//   XF                the number format of each cell style
//   BOUNDSHEET        name, kind and stream offset of each sheet
//   SST (+CONTINUE)   the shared strings
// The first worksheet, from the BOF its BOUNDSHEET points at to its EOF
// (substreams nested in it, such as embedded charts, are passed over):
//   LABELSST, LABEL, RSTRING   text
//   NUMBER, RK, MULRK          numbers, dates by the cell's XF
//   FORMULA (+STRING)          the value computed when the file was saved
//   BOOLERR                    TRUE/FALSE, or the error value as shown
//   BLANK, MULBLANK            empty cells: nothing is kept
// Every length, count and offset is checked against its record and the
// stream. A string continued in CONTINUE records (the shared strings, a
// formula's text result) starts each continuation with a flags byte of its
// own that says whether the characters go on as 8 or 16 bits.
#include "platform/xlsreader.h"

#include "platform/spreadsheet.h"
#include "platform/spreadsheet_cfb.h"
#include "platform/spreadsheetreader_p.h"

#include <QByteArrayView>
#include <QFile>
#include <QtEndian>

#include <cstring>
#include <new>
#include <vector>

namespace rv::xls {

namespace {

constexpr quint16 kBof = 0x0809;
constexpr quint16 kEof = 0x000A;
constexpr quint16 kContinue = 0x003C;
constexpr quint16 kFilePass = 0x002F;
constexpr quint16 kDateMode = 0x0022;
constexpr quint16 kFormat = 0x041E;
constexpr quint16 kXf = 0x00E0;
constexpr quint16 kBoundSheet = 0x0085;
constexpr quint16 kSst = 0x00FC;
constexpr quint16 kLabelSst = 0x00FD;
constexpr quint16 kLabel = 0x0204;
constexpr quint16 kRString = 0x00D6;
constexpr quint16 kNumber = 0x0203;
constexpr quint16 kRk = 0x027E;
constexpr quint16 kMulRk = 0x00BD;
constexpr quint16 kFormula = 0x0006;
constexpr quint16 kString = 0x0207;
constexpr quint16 kBoolErr = 0x0205;

constexpr quint16 kBiff8 = 0x0600;
constexpr quint16 kBiff5 = 0x0500;
constexpr quint16 kGlobals = 0x0005;
constexpr quint16 kWorksheet = 0x0010;

quint16 u16(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint16>(d.data() + at); }
quint32 u32(QByteArrayView d, qsizetype at) { return qFromLittleEndian<quint32>(d.data() + at); }
double f64(QByteArrayView d, qsizetype at)
{
    const quint64 bits = qFromLittleEndian<quint64>(d.data() + at);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

struct Record {
    quint16 type = 0;
    QByteArrayView data;
};

// The records of a stream from an offset on.
class Records {
public:
    Records(const QByteArray& stream, qsizetype from) : s_(stream), pos_(from) {}

    // The next record; false when no whole record is left.
    bool next(Record* r)
    {
        if (pos_ < 0 || pos_ + 4 > s_.size())
            return false;
        const quint16 type = u16(s_, pos_);
        const quint16 size = u16(s_, pos_ + 2);
        if (pos_ + 4 + size > s_.size())
            return false;
        r->type = type;
        r->data = QByteArrayView(s_).sliced(pos_ + 4, size);
        pos_ += 4 + size;
        return true;
    }
    bool nextIs(quint16 type) const { return pos_ >= 0 && pos_ + 4 <= s_.size() && u16(s_, pos_) == type; }

private:
    const QByteArray& s_;
    qsizetype pos_;
};

// A record's data and the CONTINUE records after it, read as one: numbers
// run on over the joins, characters restart with a flags byte at each join.
class Pieces {
public:
    explicit Pieces(QByteArrayView first) { parts_.push_back(first); }
    // Takes the CONTINUE records that follow.
    void addContinues(Records& records)
    {
        Record c;
        while (records.nextIs(kContinue) && records.next(&c))
            parts_.push_back(c.data);
    }

    bool atEnd() { return !settle(); }
    bool u8(quint8* v)
    {
        if (!settle())
            return false;
        *v = quint8(parts_[part_][pos_++]);
        return true;
    }
    bool u16(quint16* v)
    {
        quint8 a, b;
        if (!u8(&a) || !u8(&b))
            return false;
        *v = quint16(a | (b << 8));
        return true;
    }
    bool u32(quint32* v)
    {
        quint16 a, b;
        if (!u16(&a) || !u16(&b))
            return false;
        *v = quint32(a) | (quint32(b) << 16);
        return true;
    }
    bool skip(quint64 n)
    {
        while (n > 0) {
            if (!settle())
                return false;
            const quint64 k = std::min<quint64>(n, quint64(parts_[part_].size() - pos_));
            pos_ += qsizetype(k);
            n -= k;
        }
        return true;
    }
    // `count` characters, 8 bits each (Latin-1) or 16 (UTF-16) by `wide`.
    bool chars(qsizetype count, bool wide, QString* out)
    {
        out->reserve(count);
        while (count > 0) {
            if (part_ >= parts_.size())
                return false;
            const QByteArrayView part = parts_[part_];
            if (pos_ == part.size()) {
                ++part_;
                if (part_ >= parts_.size() || parts_[part_].isEmpty())
                    return false;
                wide = parts_[part_][0] & 0x01;
                pos_ = 1;
                continue;
            }
            const qsizetype avail = part.size() - pos_;
            const qsizetype n = std::min(count, wide ? avail / 2 : avail);
            if (n == 0)
                return false;  // half a character before the join
            for (qsizetype i = 0; i < n; ++i) {
                if (wide)
                    out->append(QChar(qFromLittleEndian<quint16>(part.data() + pos_ + 2 * i)));
                else
                    out->append(QChar(uchar(part[pos_ + i])));
            }
            pos_ += wide ? 2 * n : n;
            count -= n;
        }
        return true;
    }

private:
    bool settle()
    {
        while (part_ < parts_.size() && pos_ == parts_[part_].size()) {
            ++part_;
            pos_ = 0;
        }
        return part_ < parts_.size();
    }

    std::vector<QByteArrayView> parts_;
    size_t part_ = 0;
    qsizetype pos_ = 0;
};

// A BIFF8 string: its length in characters (`lengthBytes` 1 or 2), a flags
// byte, the counts of formatting runs and phonetic data when the flags say
// so, the characters, then the runs and the phonetic data (passed over).
bool unicodeString(Pieces& p, int lengthBytes, QString* out)
{
    quint16 length = 0;
    if (lengthBytes == 1) {
        quint8 n;
        if (!p.u8(&n))
            return false;
        length = n;
    } else if (!p.u16(&length)) {
        return false;
    }
    quint8 flags;
    if (!p.u8(&flags))
        return false;
    quint16 runs = 0;
    quint32 phonetic = 0;
    if ((flags & 0x08) && !p.u16(&runs))
        return false;
    if ((flags & 0x04) && !p.u32(&phonetic))
        return false;
    return p.chars(length, flags & 0x01, out) && p.skip(4ULL * runs) && p.skip(phonetic);
}

bool unicodeString(QByteArrayView data, int lengthBytes, QString* out)
{
    Pieces p(data);
    return unicodeString(p, lengthBytes, out);
}

// An RK value: a 30-bit integer or the top 30 bits of a double, perhaps
// divided by 100.
double rkValue(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 0x01) ? v / 100.0 : v;
}

QString errorValueText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    case 0x2B: return QStringLiteral("#GETTING_DATA");
    default: return {};
    }
}

struct Globals {
    bool date1904 = false;
    std::vector<NumberFormatKind> xfKinds;  // by XF index
    std::vector<QString> strings;           // the shared strings
    bool hasSheet = false;
    quint32 sheetOffset = 0;
    QString sheetName;
};

Outcome readSharedStrings(Pieces& p, std::vector<QString>* strings)
{
    quint32 total, unique;
    if (!p.u32(&total) || !p.u32(&unique))
        return Outcome::Damaged;
    // The count comes from the file: the strings present decide.
    for (quint32 i = 0; i < unique && !p.atEnd(); ++i) {
        if (qsizetype(strings->size()) >= sheetreading::kMaxStrings)
            return Outcome::Damaged;
        QString s;
        if (!unicodeString(p, 2, &s))
            return Outcome::Damaged;
        strings->push_back(std::move(s));
    }
    return Outcome::Ok;
}

Outcome readGlobals(const QByteArray& stream, Globals* g)
{
    Records records(stream, 0);
    Record r;
    if (!records.next(&r) || r.type != kBof || r.data.size() < 4)
        return Outcome::Damaged;
    if (u16(r.data, 0) == kBiff5)
        return Outcome::OldFormat;
    if (u16(r.data, 0) != kBiff8 || u16(r.data, 2) != kGlobals)
        return Outcome::Damaged;

    QHash<int, QString> formats;
    std::vector<int> xfFormats;
    bool haveStrings = false;
    for (;;) {
        if (!records.next(&r))
            return Outcome::Damaged;  // the globals end without their EOF
        switch (r.type) {
        case kEof: {
            for (int id : xfFormats)
                g->xfKinds.push_back(formats.contains(id) ? formatCodeKind(formats.value(id)) : builtInFormatKind(id));
            return Outcome::Ok;
        }
        case kFilePass: return Outcome::Encrypted;
        case kDateMode:
            if (r.data.size() >= 2)
                g->date1904 = u16(r.data, 0) == 1;
            break;
        case kFormat: {
            QString code;
            if (r.data.size() < 2 || !unicodeString(r.data.sliced(2), 2, &code))
                return Outcome::Damaged;
            formats.insert(u16(r.data, 0), code);
            break;
        }
        case kXf:
            if (r.data.size() < 4)
                return Outcome::Damaged;
            if (xfFormats.size() < 65536)  // a cell names its XF in 16 bits
                xfFormats.push_back(u16(r.data, 2));
            break;
        case kBoundSheet: {
            QString name;
            if (r.data.size() < 6 || !unicodeString(r.data.sliced(6), 1, &name))
                return Outcome::Damaged;
            if (!g->hasSheet && quint8(r.data[5]) == 0) {  // the first worksheet (not a chart or macro sheet)
                g->hasSheet = true;
                g->sheetOffset = u32(r.data, 0);
                g->sheetName = name;
            }
            break;
        }
        case kSst: {
            Pieces p(r.data);
            p.addContinues(records);
            if (haveStrings)
                break;
            haveStrings = true;
            const Outcome o = readSharedStrings(p, &g->strings);
            if (o != Outcome::Ok)
                return o;
            break;
        }
        default: break;
        }
    }
}

class CellSink {
public:
    CellSink(const Globals& g, Sheet* sheet) : g_(g), sheet_(sheet) {}

    bool text(int row, int column, const QString& text)
    {
        sheet_->set(row + 1, column + 1, text);
        return sheet_->cellCount() <= sheetreading::kMaxCells;
    }
    bool number(int row, int column, int xf, double value)
    {
        const NumberFormatKind kind = xf < int(g_.xfKinds.size()) ? g_.xfKinds[size_t(xf)] : NumberFormatKind::Number;
        return text(row, column, kind == NumberFormatKind::Number ? numberText(value)
                                                                  : serialDateText(value, kind, g_.date1904));
    }

private:
    const Globals& g_;
    Sheet* sheet_;
};

Outcome readWorksheet(const QByteArray& stream, const Globals& g, Sheet* sheet)
{
    if (g.sheetOffset >= quint32(stream.size()))
        return Outcome::Damaged;
    Records records(stream, qsizetype(g.sheetOffset));
    Record r;
    if (!records.next(&r) || r.type != kBof || r.data.size() < 4 || u16(r.data, 0) != kBiff8
        || u16(r.data, 2) != kWorksheet)
        return Outcome::Damaged;
    sheet->setName(g.sheetName);
    CellSink cells(g, sheet);
    int depth = 1;
    // A formula whose text result follows in a STRING record.
    int stringRow = -1, stringColumn = -1;
    while (depth > 0) {
        if (!records.next(&r))
            return Outcome::Damaged;  // the sheet ends without its EOF
        if (r.type == kBof) {
            ++depth;
            continue;
        }
        if (r.type == kEof) {
            --depth;
            continue;
        }
        if (depth > 1)
            continue;
        const QByteArrayView d = r.data;
        bool ok = true;
        switch (r.type) {
        case kLabelSst: {
            if (d.size() < 10)
                return Outcome::Damaged;
            const quint32 index = u32(d, 6);
            if (index >= g.strings.size())
                return Outcome::Damaged;
            ok = cells.text(u16(d, 0), u16(d, 2), g.strings[index]);
            break;
        }
        case kLabel:
        case kRString: {
            QString text;
            if (d.size() < 6 || !unicodeString(d.sliced(6), 2, &text))
                return Outcome::Damaged;
            ok = cells.text(u16(d, 0), u16(d, 2), text);
            break;
        }
        case kNumber:
            if (d.size() < 14)
                return Outcome::Damaged;
            ok = cells.number(u16(d, 0), u16(d, 2), u16(d, 4), f64(d, 6));
            break;
        case kRk:
            if (d.size() < 10)
                return Outcome::Damaged;
            ok = cells.number(u16(d, 0), u16(d, 2), u16(d, 4), rkValue(u32(d, 6)));
            break;
        case kMulRk: {
            // row, first column, (XF, RK) per cell, last column
            if (d.size() < 14 || (d.size() - 6) % 6 != 0)
                return Outcome::Damaged;
            const int row = u16(d, 0);
            const int first = u16(d, 2);
            const qsizetype n = (d.size() - 6) / 6;
            for (qsizetype i = 0; i < n && ok; ++i)
                ok = cells.number(row, first + int(i), u16(d, 4 + 6 * i), rkValue(u32(d, 6 + 6 * i)));
            break;
        }
        case kFormula: {
            if (d.size() < 20)
                return Outcome::Damaged;
            const int row = u16(d, 0), column = u16(d, 2);
            stringRow = stringColumn = -1;
            if (u16(d, 12) != 0xFFFF) {
                ok = cells.number(row, column, u16(d, 4), f64(d, 6));
                break;
            }
            switch (quint8(d[6])) {
            case 0:  // text, in the STRING record that follows
                stringRow = row;
                stringColumn = column;
                break;
            case 1: ok = cells.text(row, column, d[8] ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); break;
            case 2: ok = cells.text(row, column, errorValueText(quint8(d[8]))); break;
            default: break;  // an empty text
            }
            break;
        }
        case kString: {
            Pieces p(d);
            p.addContinues(records);
            QString text;
            if (!unicodeString(p, 2, &text))
                return Outcome::Damaged;
            if (stringRow >= 0)
                ok = cells.text(stringRow, stringColumn, text);
            stringRow = stringColumn = -1;
            break;
        }
        case kBoolErr:
            if (d.size() < 8)
                return Outcome::Damaged;
            ok = cells.text(u16(d, 0), u16(d, 2),
                            d[7] ? errorValueText(quint8(d[6])) : (d[6] ? QStringLiteral("TRUE") : QStringLiteral("FALSE")));
            break;
        default: break;
        }
        if (!ok)
            return Outcome::Damaged;  // more cells than any sheet to be read
    }
    return Outcome::Ok;
}

} // namespace

Outcome readWorkbookStream(const QByteArray& stream, Sheet* sheet)
{
    Globals g;
    const Outcome o = readGlobals(stream, &g);
    if (o != Outcome::Ok)
        return o;
    if (!g.hasSheet)
        return Outcome::NoSheet;
    return readWorksheet(stream, g, sheet);
}

std::optional<Sheet> readXlsBytes(const QByteArray& bytes, const QString& path, QString* error)
{
    using namespace sheetreading;
    try {
        const cfb::Reader file(bytes);
        if (file.status() == cfb::Reader::NotCompound)
            return fail(error, notSpreadsheetError(path));
        if (file.status() != cfb::Reader::Ok)
            return fail(error, corruptError(path));
        // An .xlsx saved with a password is such a compound file.
        if (file.contains(QStringLiteral("EncryptedPackage")))
            return fail(error, passwordError(path));
        QByteArray stream;
        switch (file.read(QStringLiteral("Workbook"), &stream)) {
        case cfb::Reader::Ok: break;
        case cfb::Reader::Missing:
            return fail(error, file.contains(QStringLiteral("Book")) ? oldFormatError(path) : notSpreadsheetError(path));
        default: return fail(error, corruptError(path));
        }
        Sheet sheet;
        switch (readWorkbookStream(stream, &sheet)) {
        case Outcome::Ok: return sheet;
        case Outcome::Encrypted: return fail(error, passwordError(path));
        case Outcome::NoSheet: return fail(error, noSheetError(path));
        case Outcome::OldFormat: return fail(error, oldFormatError(path));
        case Outcome::Damaged: break;
        }
        return fail(error, corruptError(path));
    } catch (const std::bad_alloc&) {
        return fail(error, corruptError(path));
    }
}

} // namespace rv::xls

namespace rv {

std::optional<Sheet> SheetReader::readXls(const QString& path, QString* error)
{
    using namespace sheetreading;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, cannotOpenError(path));
    if (file.size() > kMaxFileSize)
        return fail(error, corruptError(path));
    QByteArray bytes;
    try {
        bytes = file.readAll();
    } catch (const std::bad_alloc&) {
        return fail(error, corruptError(path));
    }
    return xls::readXlsBytes(bytes, path, error);
}

} // namespace rv
