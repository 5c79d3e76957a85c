// The .xlsx reader on arbitrary bytes, through a file as the program reads it.
// An input that starts like a zip is the file itself. Any other input is cut
// at each line "----" into the parts of a workbook (package relations,
// workbook, its relations, first sheet, shared strings, styles), zipped with
// correct checksums: mutations then reach the XML readers instead of failing
// the zip's checks.
#include "platform/spreadsheetreader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> g_dir;
QString g_path;

const char* const kParts[] = {"_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                              "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/styles.xml"};

bool writeParts(const QByteArray& input)
{
    QuaZip zip(g_path);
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

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Qt's warnings on bad input (a seek past the end) would only flood the log.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    g_dir = std::make_unique<QTemporaryDir>();
    g_path = g_dir->filePath(QStringLiteral("fuzz.xlsx"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (input.startsWith("PK")) {
        QFile f(g_path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(input);
        f.close();
    } else {
        QFile::remove(g_path);
        if (!writeParts(input))
            return 0;
    }
    QString error;
    const auto sheet = rv::SheetReader::readXlsx(g_path, &error);
    if (sheet)
        (void)sheet->cell(sheet->rowCount(), sheet->columnCount());
    else if (error.isEmpty())
        __builtin_trap();
    return 0;
}
