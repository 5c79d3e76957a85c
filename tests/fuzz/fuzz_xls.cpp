// The .xls reader on arbitrary bytes: the compound file, then the BIFF8
// records of its Workbook stream.
#include "platform/spreadsheet_cfb.h"
#include "platform/xlsreader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const auto sheet = rv::xls::readXlsBytes(bytes, QStringLiteral("fuzz.xls"), &error);
    if (sheet)
        (void)sheet->cell(sheet->rowCount(), sheet->columnCount());
    else if (error.isEmpty())
        __builtin_trap();  // a refusal always says why
    // The records alone, as if the bytes were a Workbook stream.
    rv::Sheet records;
    rv::xls::readWorkbookStream(bytes, &records);
    return 0;
}
