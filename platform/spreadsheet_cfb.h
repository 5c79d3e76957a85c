#pragma once
// The OLE2 compound file (Compound File Binary, version 3, 512-byte sectors)
// that holds the BIFF8 "Workbook" stream of an .xls file. Internal to the
// spreadsheet writer; the tests use it to build damaged or encrypted files.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace rv::cfb {

// Builds a compound file holding the given streams, all in the root storage.
// A stream shorter than the mini-stream cutoff (4096 bytes) is padded with
// zero bytes to 4096, so every stream lives in regular sectors and no mini
// stream is needed (readers of BIFF stop at the EOF record and never see the
// padding). Files beyond the 109 FAT sectors of the header (about 7 MB) get
// DIFAT sectors. Names are at most 31 characters.
QByteArray build(const std::vector<std::pair<QString, QByteArray>>& streams);

// Checks a compound file before a BIFF reader sees it: a sane header, a FAT
// that stays inside the file, a directory holding a stream named one of
// `names` (case-insensitive). A stream in regular sectors is followed to its
// end and its first `prefix.size()` bytes must equal `prefix`; a stream in
// the mini stream is only looked up. Every chain is walked with bounds and
// loop checks, so damaged files are refused without reading out of bounds.
bool checkStream(const QByteArray& file, const QStringList& names, const QByteArray& prefix);

} // namespace rv::cfb
