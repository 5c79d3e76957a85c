// The .xlsx reader on arbitrary bytes, through a file as the program reads it.
// An input that starts like a zip is the file itself. Any other input is cut
// at each line "----" into the parts of a workbook (package relations,
// workbook, its relations, first sheet, shared strings, styles), zipped with
// correct checksums: mutations then reach the XML readers instead of failing
// the zip's checks.
#include "platform/spreadsheetreader.h"

#include "tests/fuzz/fuzzfile.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cstddef>
#include <cstdint>

namespace {

const char* const kParts[] = {"_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                              "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml"};

bool writeParts(const QString& path, const QByteArray& input)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    const QList<QByteArray> parts = input.split('\n');
    QByteArray part;
    size_t index = 0;
    auto flush = [&] {
        if (index < std::size(kParts)) {
            QuaZipFile f(&zip);
            if (f.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(kParts[index])), nullptr, 0, 0, 0)) {
                f.write(part);
                f.close();
            }
        }
        ++index;
        part.clear();
    };
    for (const QByteArray& line : parts) {
        if (line == "----")
            flush();
        else
            part += line + '\n';
    }
    flush();
    zip.close();
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file(QStringLiteral("fuzz.xlsx"));
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (input.startsWith("PK")) {
        if (!file.write(input))
            return 0;
    } else {
        QFile::remove(file.path());
        if (!writeParts(file.path(), input))
            return 0;
    }
    QString error;
    const auto sheet = rv::SheetReader::readXlsx(file.path(), &error);
    if (sheet)
        (void)sheet->cell(sheet->rowCount(), sheet->columnCount());
    else if (error.isEmpty())
        __builtin_trap();
    return 0;
}
