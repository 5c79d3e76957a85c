#pragma once
// The OLE2 compound file (Compound File Binary, version 3, 512-byte sectors)
// that holds the BIFF8 "Workbook" stream of an .xls file. Internal to the
// spreadsheet writer; the tests use it to build damaged or encrypted files.
#include <QByteArray>
#include <QString>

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

} // namespace rv::cfb
