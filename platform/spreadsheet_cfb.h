#pragma once
// The OLE2 compound file (Compound File Binary, version 3, 512-byte sectors)
// that holds the BIFF8 "Workbook" stream of an .xls file: the writer used by
// the spreadsheet writer, and the reader under the .xls reader. The tests use
// the writer to build damaged or encrypted files.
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

// Reads the streams of a compound file (versions 3 and 4, 512- or 4096-byte
// sectors): the header, the FAT (with its DIFAT sectors), the directory, the
// mini FAT and the mini stream, where streams shorter than the cutoff live.
// Only the streams of the root storage are looked up, by walking its tree.
// Every sector number, chain, size and name length is checked against the
// file: a damaged file gives a status, never a read outside the bytes.
//
//     cfb::Reader cfb(bytes);
//     QByteArray workbook;
//     if (cfb.status() == cfb::Reader::Ok && cfb.read(QStringLiteral("Workbook"), &workbook) == cfb::Reader::Ok)
//         …
class Reader {
public:
    enum Status { Ok, NotCompound, Damaged, Missing };

    explicit Reader(const QByteArray& file);
    // Ok, NotCompound (no compound-file signature) or Damaged.
    Status status() const { return status_; }
    // Whether the root storage holds a stream of that name (case-insensitive).
    bool contains(const QString& name) const { return find(name) >= 0; }
    // The stream's bytes: Ok, Missing, or Damaged when its chain or size
    // does not fit the file.
    Status read(const QString& name, QByteArray* out) const;

private:
    struct Entry {
        QString name;
        quint8 type = 0;  // 1 storage, 2 stream, 5 root
        quint32 left = 0, right = 0, child = 0, start = 0;
        quint64 size = 0;
    };
    Status open();
    int find(const QString& name) const;
    bool chain(quint32 start, quint64 maxLength, std::vector<quint32>* out) const;
    bool gather(const std::vector<quint32>& table, quint32 start, quint64 size, qsizetype unit,
                const char* base, qsizetype baseSize, qsizetype baseOffset, QByteArray* out) const;

    const QByteArray file_;
    Status status_ = Damaged;
    qsizetype sector_ = 512;
    quint32 sectors_ = 0;      // whole or partial sectors after the header
    quint32 miniCutoff_ = 4096;
    quint32 miniFatStart_ = 0;
    std::vector<quint32> fat_;
    std::vector<Entry> dir_;
    std::vector<int> rootStreams_;  // indexes into dir_
};

} // namespace rv::cfb
