// Compound file writer: header, the streams' sectors, the directory, the FAT
// and, for large files, DIFAT sectors. Layout of the file written:
//
//   header (512) | stream 1 … stream n | directory | FAT | DIFAT
//
// Sectors are 512 bytes; sector numbers count from the first sector after
// the header.
#include "platform/spreadsheet_cfb.h"

#include <QtEndian>

#include <algorithm>
#include <functional>

namespace rv::cfb {

namespace {

constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kSector = 512;
constexpr int kMiniCutoff = 4096;

void put16(QByteArray& b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray& b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }

int sectorsFor(qint64 bytes) { return static_cast<int>((bytes + kSector - 1) / kSector); }

// The order of names in a storage's tree: shorter first, then by the upper
// case of each UTF-16 unit.
bool nameLess(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].toUpper().unicode();
        const char16_t y = b[i].toUpper().unicode();
        if (x != y)
            return x < y;
    }
    return false;
}

struct Entry {
    QString name;
    quint8 type = 0;  // 1 storage, 2 stream, 5 root
    quint32 left = kNoStream, right = kNoStream, child = kNoStream;
    quint32 start = kEndOfChain;
    quint32 size = 0;
};

void writeEntry(QByteArray& out, int at, const Entry& e, bool root)
{
    const QString name = e.name.left(31);
    for (qsizetype i = 0; i < name.size(); ++i)
        put16(out, at + static_cast<int>(i) * 2, name[i].unicode());
    put16(out, at + 64, static_cast<quint16>((name.size() + 1) * 2));
    out[at + 66] = static_cast<char>(e.type);
    out[at + 67] = 1;  // black
    put32(out, at + 68, e.left);
    put32(out, at + 72, e.right);
    put32(out, at + 76, e.child);
    if (root) {
        // CLSID of an Excel workbook, as Excel writes it.
        static const unsigned char clsid[16] = {0x20, 0x08, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
        std::copy(clsid, clsid + 16, out.data() + at + 80);
    }
    put32(out, at + 116, e.start);
    put32(out, at + 120, e.size);
    put32(out, at + 124, 0);
}

} // namespace

QByteArray build(const std::vector<std::pair<QString, QByteArray>>& input)
{
    // Streams in the order of the tree's names; each padded to the cutoff.
    std::vector<std::pair<QString, QByteArray>> streams = input;
    for (auto& [name, data] : streams)
        if (data.size() < kMiniCutoff)
            data.append(QByteArray(kMiniCutoff - data.size(), '\0'));

    const int entries = 1 + static_cast<int>(streams.size());
    const int dirSectors = (entries + 3) / 4;
    int dataSectors = dirSectors;
    for (const auto& s : streams)
        dataSectors += sectorsFor(s.second.size());

    // FAT sectors (F) and DIFAT sectors (X) so that the FAT maps every sector,
    // its own included.
    int fatSectors = 1;
    int difatSectors = 0;
    for (;;) {
        difatSectors = fatSectors > 109 ? (fatSectors - 109 + 126) / 127 : 0;
        if (static_cast<qint64>(fatSectors) * 128 >= dataSectors + fatSectors + difatSectors)
            break;
        ++fatSectors;
    }
    const int totalSectors = dataSectors + fatSectors + difatSectors;

    std::vector<quint32> fat(static_cast<size_t>(fatSectors) * 128, kFreeSect);
    std::vector<Entry> dir(static_cast<size_t>(entries));
    dir[0].name = QStringLiteral("Root Entry");
    dir[0].type = 5;

    QByteArray out(kSector + totalSectors * kSector, '\0');
    quint32 next = 0;
    auto chain = [&](int count) {
        const quint32 first = next;
        for (int i = 0; i < count; ++i, ++next)
            fat[next] = (i + 1 < count) ? next + 1 : kEndOfChain;
        return first;
    };

    for (size_t i = 0; i < streams.size(); ++i) {
        const QByteArray& data = streams[i].second;
        Entry& e = dir[i + 1];
        e.name = streams[i].first;
        e.type = 2;
        e.size = static_cast<quint32>(data.size());
        e.start = chain(sectorsFor(data.size()));
        std::copy(data.begin(), data.end(), out.data() + kSector + e.start * kSector);
    }
    const quint32 dirStart = chain(dirSectors);
    const quint32 fatStart = next;
    for (int i = 0; i < fatSectors; ++i)
        fat[next++] = kFatSect;
    const quint32 difatStart = next;
    for (int i = 0; i < difatSectors; ++i)
        fat[next++] = kDifSect;

    // The streams' tree: a balanced binary tree in name order.
    std::vector<int> order;
    for (int i = 1; i < entries; ++i)
        order.push_back(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return nameLess(dir[a].name, dir[b].name); });
    std::function<quint32(int, int)> subtree = [&](int lo, int hi) -> quint32 {
        if (lo >= hi)
            return kNoStream;
        const int mid = (lo + hi) / 2;
        Entry& e = dir[static_cast<size_t>(order[static_cast<size_t>(mid)])];
        e.left = subtree(lo, mid);
        e.right = subtree(mid + 1, hi);
        return static_cast<quint32>(order[static_cast<size_t>(mid)]);
    };
    dir[0].child = subtree(0, static_cast<int>(order.size()));

    const int dirAt = kSector + static_cast<int>(dirStart) * kSector;
    for (int i = 0; i < dirSectors * 4; ++i) {
        const int at = dirAt + i * 128;
        if (i < entries) {
            writeEntry(out, at, dir[static_cast<size_t>(i)], i == 0);
        } else {
            put32(out, at + 68, kNoStream);
            put32(out, at + 72, kNoStream);
            put32(out, at + 76, kNoStream);
        }
    }

    const int fatAt = kSector + static_cast<int>(fatStart) * kSector;
    for (size_t i = 0; i < fat.size(); ++i)
        put32(out, fatAt + static_cast<int>(i) * 4, fat[i]);

    // Header.
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::copy(signature, signature + 8, out.data());
    put16(out, 24, 0x003E);  // minor version
    put16(out, 26, 0x0003);  // major version 3: 512-byte sectors
    put16(out, 28, 0xFFFE);  // little-endian
    put16(out, 30, 9);       // sector shift
    put16(out, 32, 6);       // mini sector shift
    put32(out, 40, 0);       // directory sectors: always 0 in version 3
    put32(out, 44, static_cast<quint32>(fatSectors));
    put32(out, 48, dirStart);
    put32(out, 52, 0);       // transaction signature
    put32(out, 56, kMiniCutoff);
    put32(out, 60, kEndOfChain);  // no mini FAT
    put32(out, 64, 0);
    put32(out, 68, difatSectors ? difatStart : kEndOfChain);
    put32(out, 72, static_cast<quint32>(difatSectors));
    for (int i = 0; i < 109; ++i)
        put32(out, 76 + i * 4, i < fatSectors ? fatStart + static_cast<quint32>(i) : kFreeSect);

    // DIFAT sectors: 127 FAT sector numbers each, then the next DIFAT sector.
    for (int d = 0; d < difatSectors; ++d) {
        const int at = kSector + static_cast<int>(difatStart + static_cast<quint32>(d)) * kSector;
        for (int k = 0; k < 127; ++k) {
            const int fatIndex = 109 + d * 127 + k;
            put32(out, at + k * 4, fatIndex < fatSectors ? fatStart + static_cast<quint32>(fatIndex) : kFreeSect);
        }
        put32(out, at + 127 * 4, d + 1 < difatSectors ? difatStart + static_cast<quint32>(d) + 1 : kEndOfChain);
    }
    return out;
}

bool checkStream(const QByteArray& file, const QStringList& names, const QByteArray& prefix)
{
    static const QByteArray signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (file.size() < kSector || !file.startsWith(signature))
        return false;
    auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(file.constData() + at); };
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(file.constData() + at); };
    const int shift = u16(30);
    if (shift != 9 && shift != 12)
        return false;
    const qsizetype sector = qsizetype(1) << shift;
    const qsizetype sectors = (file.size() - sector + sector - 1) / sector;  // sectors after the header
    if (sectors <= 0)
        return false;
    auto offset = [&](quint32 s) { return sector + qsizetype(s) * sector; };
    auto inFile = [&](quint32 s) { return s < quint32(sectors) && offset(s) + sector <= file.size(); };

    // FAT sector numbers: 109 in the header, the rest in DIFAT sectors.
    const quint32 fatCount = u32(44);
    if (fatCount == 0 || fatCount > quint32(sectors))
        return false;
    std::vector<quint32> fatSectors;
    for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(u32(76 + i * 4));
    quint32 difat = u32(68);
    for (quint32 guard = 0; fatSectors.size() < fatCount; ++guard) {
        if (!inFile(difat) || guard > quint32(sectors))
            return false;
        const qsizetype per = sector / 4 - 1;
        for (qsizetype k = 0; k < per && fatSectors.size() < fatCount; ++k)
            fatSectors.push_back(u32(offset(difat) + k * 4));
        difat = u32(offset(difat) + per * 4);
    }
    std::vector<quint32> fat;
    fat.reserve(fatSectors.size() * size_t(sector / 4));
    for (quint32 f : fatSectors) {
        if (!inFile(f))
            return false;
        for (qsizetype k = 0; k < sector / 4; ++k)
            fat.push_back(u32(offset(f) + k * 4));
    }
    // A chain's sectors, or false when it leaves the file or loops.
    auto chain = [&](quint32 start, std::vector<quint32>* out) {
        for (quint32 s = start; s != kEndOfChain; s = fat[s]) {
            if (!inFile(s) || s >= fat.size() || out->size() > size_t(sectors))
                return false;
            out->push_back(s);
        }
        return true;
    };

    std::vector<quint32> dir;
    if (!chain(u32(48), &dir) || dir.empty())
        return false;
    for (quint32 d : dir) {
        for (qsizetype e = 0; e < sector / 128; ++e) {
            const qsizetype at = offset(d) + e * 128;
            const int nameBytes = u16(at + 64);
            if (file.at(at + 66) != 2 || nameBytes < 2 || nameBytes > 64)
                continue;
            QString name;
            for (int i = 0; i < nameBytes / 2 - 1; ++i)
                name += QChar(u16(at + i * 2));
            if (!names.contains(name, Qt::CaseInsensitive))
                continue;
            const quint32 size = u32(at + 120);
            if (size < u32(56))
                return true;  // in the mini stream: found, not followed
            std::vector<quint32> sectorsOfStream;
            if (!chain(u32(at + 116), &sectorsOfStream) || sectorsOfStream.empty()
                || qsizetype(sectorsOfStream.size()) * sector < qsizetype(size))
                return false;
            return file.mid(offset(sectorsOfStream.front()), prefix.size()) == prefix;
        }
    }
    return false;
}

} // namespace rv::cfb
