// The .xlsx reader: the zip parts with QuaZip, the XML with
// QXmlStreamReader. Parts read, in order:
//   _rels/.rels                 -> where the workbook part is
//   xl/workbook.xml             -> the 1904 flag, the first sheet's relation id
//   xl/_rels/workbook.xml.rels  -> the first sheet's part, shared strings, styles
//   xl/sharedStrings.xml        -> the shared strings (optional)
//   xl/styles.xml               -> number format of each cell style (optional)
//   the first sheet's part      -> the cells
// Element names are matched by their local names, so both the transitional
// and the strict namespaces are read.
#include "platform/spreadsheetreader.h"

#include "platform/spreadsheet.h"
#include "platform/spreadsheetreader_p.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace rv {

namespace {

// What a part may expand to: a real workbook's XML packs at most some tens
// to one, so a part that unpacks to more than 100 times the whole file (and
// 16 MB) is a zip bomb, not a workbook; none goes beyond 256 MB.
constexpr qint64 kMaxPartSize = 256LL * 1024 * 1024;
constexpr qint64 kPartRatio = 100;
constexpr qint64 kPartSlack = 16LL * 1024 * 1024;
constexpr qint64 kChunk = 1024 * 1024;

class Package {
public:
    // The zip is read from memory: unzipping asks for many small pieces.
    explicit Package(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > sheetreading::kMaxFileSize)
            return;
        data_ = file.readAll();
        buffer_.setBuffer(&data_);
        zip_.setIoDevice(&buffer_);
        open_ = zip_.open(QuaZip::mdUnzip);
        limit_ = std::min(kMaxPartSize, kPartSlack + kPartRatio * data_.size());
    }
    bool isOpen() const { return open_; }
    bool has(const QString& name) { return zip_.setCurrentFile(name, QuaZip::csInsensitive); }
    // Whether the zip's directory lists parts, none of them a workbook's.
    bool isOtherZip()
    {
        const QStringList names = zip_.getFileNameList();
        if (zip_.getZipError() != UNZ_OK || names.isEmpty())
            return false;
        return !names.contains(QStringLiteral("[Content_Types].xml"), Qt::CaseInsensitive);
    }

    // The part's bytes; false when missing or damaged.
    bool read(const QString& name, QByteArray* out)
    {
        if (!zip_.setCurrentFile(name, QuaZip::csInsensitive))
            return false;
        QuaZipFileInfo64 info;
        if (!zip_.getCurrentFileInfo(&info) || info.uncompressedSize > static_cast<quint64>(limit_))
            return false;
        const qint64 declared = static_cast<qint64>(info.uncompressedSize);
        QuaZipFile file(&zip_);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        // Read in pieces up to the size the zip declares, and one byte more
        // to catch a part that holds more than it says: memory grows with
        // what the part really holds, never with what it claims.
        out->clear();
        while (out->size() <= declared) {
            const QByteArray piece = file.read(std::min(kChunk, declared + 1 - out->size()));
            if (piece.isEmpty())
                break;
            out->append(piece);
        }
        const bool sizeOk = out->size() == declared;
        file.close();  // checks the CRC
        return sizeOk && file.getZipError() == UNZ_OK && zip_.getZipError() == UNZ_OK;
    }

private:
    QByteArray data_;
    QBuffer buffer_;
    QuaZip zip_;
    bool open_ = false;
    qint64 limit_ = kMaxPartSize;
};

// A relation's target, resolved against the folder of the part that names it.
QString resolve(const QString& base, const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(base.isEmpty() ? target : base + QLatin1Char('/') + target);
}

QString folderOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

QString relsOf(const QString& part)
{
    const QString folder = folderOf(part);
    const QString file = part.mid(folder.isEmpty() ? 0 : folder.size() + 1);
    return (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

struct Relation {
    QString type;    // the last segment of the type URI: "worksheet", "sharedStrings", …
    QString target;  // resolved part name
};

bool readRelations(Package& zip, const QString& part, QHash<QString, Relation>* out)
{
    QByteArray xml;
    if (!zip.read(relsOf(part), &xml))
        return false;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement() || r.name() != QLatin1String("Relationship"))
            continue;
        const auto a = r.attributes();
        if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
            continue;
        const QString type = a.value(QLatin1String("Type")).toString();
        out->insert(a.value(QLatin1String("Id")).toString(),
                    {type.mid(type.lastIndexOf(QLatin1Char('/')) + 1),
                     resolve(folderOf(part), a.value(QLatin1String("Target")).toString())});
    }
    return !r.hasError();
}

// "_x000D_" and the like: characters XML cannot carry, escaped by Office.
QString unescapeOoxml(QString s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    static const QRegularExpression esc(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = esc.globalMatch(s);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(s).mid(last, m.capturedStart() - last);
        out += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(s).mid(last);
    return out;
}

// The text of an <si> or <is> element the reader stands on: its <t>
// elements, phonetic runs (<rPh>) left out. Leaves the reader on the end tag.
QString stringItem(QXmlStreamReader& r)
{
    QString text;
    int phonetic = 0;
    int depth = 1;
    while (depth > 0 && !r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            ++depth;
            if (r.name() == QLatin1String("rPh")) {
                ++phonetic;
            } else if (r.name() == QLatin1String("t")) {
                const QString t = r.readElementText(QXmlStreamReader::IncludeChildElements);
                --depth;
                if (!phonetic)
                    text += t;
            }
        } else if (r.isEndElement()) {
            --depth;
            if (r.name() == QLatin1String("rPh"))
                --phonetic;
        }
    }
    return unescapeOoxml(text);
}

bool readSharedStrings(const QByteArray& xml, std::vector<QString>* out)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) {
            if (qsizetype(out->size()) >= sheetreading::kMaxStrings)
                return false;
            out->push_back(stringItem(r));
        }
    }
    return !r.hasError();
}

// The number format kind of every cell style (index = the cell's s attribute).
bool readStyles(const QByteArray& xml, std::vector<NumberFormatKind>* out)
{
    QHash<int, QString> custom;
    std::vector<int> xfFormats;
    QXmlStreamReader r(xml);
    bool inCellXfs = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("numFmt")) {
                custom.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                              r.attributes().value(QLatin1String("formatCode")).toString());
            } else if (r.name() == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (inCellXfs && r.name() == QLatin1String("xf")) {
                xfFormats.push_back(r.attributes().value(QLatin1String("numFmtId")).toInt());
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    if (r.hasError())
        return false;
    for (int id : xfFormats)
        out->push_back(custom.contains(id) ? formatCodeKind(custom.value(id)) : builtInFormatKind(id));
    return true;
}

// "BC12" -> (12, 55); false when not a reference.
bool parseReference(QStringView ref, int* row, int* column)
{
    int c = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > 16384)
            return false;
        ++i;
    }
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > 1048576)
        return false;
    *row = r;
    *column = c;
    return true;
}

bool isIntegerLiteral(const QString& s)
{
    static const QRegularExpression integer(QStringLiteral("^-?[0-9]+$"));
    return integer.match(s).hasMatch();
}

struct Context {
    std::vector<QString> strings;
    std::vector<NumberFormatKind> styles;
    bool date1904 = false;
};

QString cellText(const QString& type, const QString& value, const QString& inlineText, int style, const Context& ctx)
{
    if (type == QLatin1String("s")) {
        bool ok = false;
        const qlonglong i = value.toLongLong(&ok);
        return ok && i >= 0 && i < static_cast<qlonglong>(ctx.strings.size()) ? ctx.strings[static_cast<size_t>(i)] : QString();
    }
    if (type == QLatin1String("inlineStr"))
        return inlineText;
    if (type == QLatin1String("str") || type == QLatin1String("e"))
        return unescapeOoxml(value);
    if (type == QLatin1String("b"))
        return value.isEmpty() ? QString() : (value.trimmed() == QLatin1String("0") ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
    if (type == QLatin1String("d")) {
        const QString v = value.trimmed();
        if (v.size() >= 19 && v.mid(10, 9) != QLatin1String("T00:00:00"))
            return v.left(10) + QLatin1Char(' ') + v.mid(11, 8);
        return v.left(10);
    }
    // A number.
    const QString v = value.trimmed();
    if (v.isEmpty())
        return {};
    const NumberFormatKind kind = style >= 0 && style < static_cast<int>(ctx.styles.size())
        ? ctx.styles[static_cast<size_t>(style)] : NumberFormatKind::Number;
    bool ok = false;
    const double number = v.toDouble(&ok);
    if (!ok)
        return v;
    if (kind != NumberFormatKind::Number)
        return serialDateText(number, kind, ctx.date1904);
    if (isIntegerLiteral(v)) {
        // Digits as stored; no precision lost on long ones.
        QString digits = v;
        const bool negative = digits.startsWith(QLatin1Char('-'));
        if (negative)
            digits.remove(0, 1);
        while (digits.size() > 1 && digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        return (negative && digits != QLatin1String("0") ? QStringLiteral("-") : QString()) + digits;
    }
    return numberText(number);
}

bool readCells(const QByteArray& xml, const Context& ctx, Sheet* sheet)
{
    QXmlStreamReader r(xml);
    int row = 0;
    int column = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("row")) {
            bool ok = false;
            const int n = r.attributes().value(QLatin1String("r")).toInt(&ok);
            row = ok && n >= 1 ? std::min(n, 1048577) : row + 1;  // beyond the last row: nothing is kept
            column = 0;
        } else if (r.name() == QLatin1String("c")) {
            const auto a = r.attributes();
            int rr = 0, cc = 0;
            if (parseReference(a.value(QLatin1String("r")), &rr, &cc)) {
                row = rr;
                column = cc;
            } else {
                ++column;
                if (row == 0)
                    row = 1;
            }
            const QString type = a.value(QLatin1String("t")).toString();
            bool ok = false;
            int style = a.value(QLatin1String("s")).toInt(&ok);
            if (!ok)
                style = 0;
            QString value;
            QString inlineText;
            int depth = 1;
            while (depth > 0 && !r.atEnd()) {
                r.readNext();
                if (r.isStartElement()) {
                    if (r.name() == QLatin1String("v")) {
                        value = r.readElementText(QXmlStreamReader::IncludeChildElements);
                    } else if (r.name() == QLatin1String("is")) {
                        inlineText = stringItem(r);
                    } else {
                        ++depth;  // <f> and the like
                    }
                } else if (r.isEndElement()) {
                    --depth;
                }
            }
            if (row <= 1048576 && column <= 16384) {
                sheet->set(row, column, cellText(type, value, inlineText, style, ctx));
                if (sheet->cellCount() > sheetreading::kMaxCells)
                    return false;
            }
        } else if (r.name() == QLatin1String("sheetData")) {
            row = 0;
        }
    }
    return !r.hasError();
}

std::optional<Sheet> readXlsxPackage(const QString& path, QString* error);

} // namespace

std::optional<Sheet> SheetReader::readXlsx(const QString& path, QString* error)
{
    // No allocation failure leaves the reader: a workbook too large for the
    // memory there is is refused like a damaged one.
    try {
        return readXlsxPackage(path, error);
    } catch (const std::bad_alloc&) {
        return sheetreading::fail(error, sheetreading::corruptError(path));
    }
}

namespace {

std::optional<Sheet> readXlsxPackage(const QString& path, QString* error)
{
    auto fail = [&](const QString& text) { return sheetreading::fail(error, text); };
    const QString corrupt = sheetreading::corruptError(path);

    Package zip(path);
    if (!zip.isOpen())
        return fail(corrupt);

    // The workbook part, from the package relations (xl/workbook.xml usually).
    QString workbookPart;
    QHash<QString, Relation> packageRels;
    if (readRelations(zip, QString(), &packageRels)) {
        for (const Relation& rel : std::as_const(packageRels))
            if (rel.type == QLatin1String("officeDocument"))
                workbookPart = rel.target;
    }
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    QByteArray workbookXml;
    if (!zip.read(workbookPart, &workbookXml)) {
        if (zip.isOtherZip())
            return fail(sheetreading::notSpreadsheetError(path));
        return fail(corrupt);
    }

    Context ctx;
    QString firstSheetId;
    QString sheetName;
    {
        QXmlStreamReader r(workbookXml);
        while (!r.atEnd()) {
            r.readNext();
            if (!r.isStartElement())
                continue;
            if (r.name() == QLatin1String("workbookPr")) {
                const auto v = r.attributes().value(QLatin1String("date1904"));
                ctx.date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (r.name() == QLatin1String("sheet") && firstSheetId.isEmpty()) {
                for (const QXmlStreamAttribute& a : r.attributes())
                    if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
                        firstSheetId = a.value().toString();
                sheetName = r.attributes().value(QLatin1String("name")).toString();
            }
        }
        if (r.hasError())
            return fail(corrupt);
    }
    if (firstSheetId.isEmpty())
        return fail(sheetreading::noSheetError(path));

    QHash<QString, Relation> rels;
    if (!readRelations(zip, workbookPart, &rels) || !rels.contains(firstSheetId))
        return fail(corrupt);
    const QString sheetPart = rels.value(firstSheetId).target;
    QString stringsPart, stylesPart;
    for (const Relation& rel : std::as_const(rels)) {
        if (rel.type == QLatin1String("sharedStrings"))
            stringsPart = rel.target;
        else if (rel.type == QLatin1String("styles"))
            stylesPart = rel.target;
    }

    if (stringsPart.isEmpty() && zip.has(QStringLiteral("xl/sharedStrings.xml")))
        stringsPart = QStringLiteral("xl/sharedStrings.xml");  // a writer that forgot the relation
    QByteArray xml;
    if (!stringsPart.isEmpty()) {
        if (!zip.read(stringsPart, &xml) || !readSharedStrings(xml, &ctx.strings))
            return fail(corrupt);
    }
    if (!stylesPart.isEmpty()) {
        if (!zip.read(stylesPart, &xml) || !readStyles(xml, &ctx.styles))
            return fail(corrupt);
    }
    if (!zip.read(sheetPart, &xml))
        return fail(corrupt);
    Sheet sheet;
    sheet.setName(sheetName);
    if (!readCells(xml, ctx, &sheet))
        return fail(corrupt);
    return sheet;
}

} // namespace

} // namespace rv
