#pragma once
// The .xls reader's own entry points, below SheetReader::readXls: a whole
// file held in memory, and the BIFF8 "Workbook" stream taken out of it.
// Internal to platform/; the fuzz target and the tests call them directly.
#include "platform/spreadsheetreader.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace rv::xls {

enum class Outcome { Ok, Damaged, Encrypted, NoSheet, OldFormat };

// Reads the cells of the first worksheet of a BIFF8 workbook stream.
Outcome readWorkbookStream(const QByteArray& stream, Sheet* sheet);

// The compound file's bytes, as readXls reads them from `path` (which only
// names the file in the error texts).
std::optional<Sheet> readXlsBytes(const QByteArray& bytes, const QString& path, QString* error);

} // namespace rv::xls
