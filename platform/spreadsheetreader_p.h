#pragma once
// What the .xls and .xlsx readers share inside platform/: the texts of their
// failures and the ceilings that keep a small hostile file from taking the
// memory of the machine.
#include "platform/spreadsheetreader.h"

#include <QString>

#include <optional>

namespace rv::sheetreading {

// No worksheet a school reads comes near these; a file beyond them is refused
// as damaged instead of filling the memory.
constexpr qsizetype kMaxCells = 4'000'000;    // non-empty cells of the sheet
constexpr qsizetype kMaxStrings = 4'000'000;  // shared strings of the workbook
constexpr qint64 kMaxFileSize = 1LL << 30;    // an .xls file is read whole

QString cannotOpenError(const QString& path);
QString corruptError(const QString& path);
QString notSpreadsheetError(const QString& path);
QString passwordError(const QString& path);
QString noSheetError(const QString& path);
QString oldFormatError(const QString& path);

// Sets `error` (when given) and gives no sheet.
std::optional<Sheet> fail(QString* error, const QString& text);

} // namespace rv::sheetreading
