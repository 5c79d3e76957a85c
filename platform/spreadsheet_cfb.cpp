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

// ---------------------------------------------------------------- reading

Reader::Reader(const QByteArray& file) : file_(file) { status_ = open(); }

namespace {

quint16 get16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 get32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }

} // namespace

Reader::Status Reader::open()
{
    static const QByteArray signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (!file_.startsWith(signature))
        return NotCompound;
    if (file_.size() < kSector)
        return Damaged;
    const int shift = get16(file_, 30);
    const int major = get16(file_, 26);
    if (get16(file_, 28) != 0xFFFE || (shift != 9 && shift != 12) || (major == 3 && shift != 9)
        || get16(file_, 32) != 6)
        return Damaged;
    sector_ = qsizetype(1) << shift;
    if (file_.size() <= sector_)
        return Damaged;
    const qsizetype after = file_.size() - sector_;
    if (after / sector_ >= qsizetype(kEndOfChain) - 1)
        return Damaged;  // more sectors than numbers for them
    sectors_ = quint32((after + sector_ - 1) / sector_);
    miniCutoff_ = get32(file_, 56);
    miniFatStart_ = get32(file_, 60);
    const qsizetype perSector = sector_ / 4;
    auto whole = [&](quint32 s) { return s < sectors_ && (qsizetype(s) + 2) * sector_ <= file_.size(); };
    auto at = [&](quint32 s) { return (qsizetype(s) + 1) * sector_; };

    // FAT sector numbers: 109 in the header, the rest in the DIFAT chain.
    const quint32 fatCount = get32(file_, 44);
    if (fatCount == 0 || fatCount > sectors_)
        return Damaged;
    std::vector<quint32> fatSectors;
    for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
        fatSectors.push_back(get32(file_, 76 + i * 4));
    quint32 difat = get32(file_, 68);
    for (quint32 walked = 0; fatSectors.size() < fatCount; ++walked) {
        if (!whole(difat) || walked >= sectors_)
            return Damaged;
        for (qsizetype k = 0; k < perSector - 1 && fatSectors.size() < fatCount; ++k)
            fatSectors.push_back(get32(file_, at(difat) + k * 4));
        difat = get32(file_, at(difat) + (perSector - 1) * 4);
    }
    fat_.reserve(fatSectors.size() * size_t(perSector));
    for (quint32 f : fatSectors) {
        if (!whole(f))
            return Damaged;
        for (qsizetype k = 0; k < perSector; ++k)
            fat_.push_back(get32(file_, at(f) + k * 4));
    }

    // The directory: 128-byte entries.
    std::vector<quint32> dirSectors;
    if (!chain(get32(file_, 48), sectors_, &dirSectors) || dirSectors.empty())
        return Damaged;
    const bool v3 = sector_ == 512;
    for (quint32 d : dirSectors) {
        if (!whole(d))
            return Damaged;
        for (qsizetype e = 0; e < sector_ / 128; ++e) {
            const qsizetype p = at(d) + e * 128;
            Entry entry;
            entry.type = quint8(file_.at(p + 66));
            // The root's name is not needed; a storage's or a stream's
            // must fit its 64-byte field.
            const int nameBytes = get16(file_, p + 64);
            const bool named = entry.type == 1 || entry.type == 2;
            if (named && (nameBytes > 64 || nameBytes % 2))
                return Damaged;
            for (int i = 0; named && i + 1 < nameBytes / 2; ++i)
                entry.name += QChar(get16(file_, p + i * 2));
            entry.left = get32(file_, p + 68);
            entry.right = get32(file_, p + 72);
            entry.child = get32(file_, p + 76);
            entry.start = get32(file_, p + 116);
            entry.size = v3 ? get32(file_, p + 120) : qFromLittleEndian<quint64>(file_.constData() + p + 120);
            dir_.push_back(entry);
        }
    }
    if (dir_.front().type != 5)
        return Damaged;

    // The root storage's streams: its child and that child's siblings.
    std::vector<bool> seen(dir_.size(), false);
    std::vector<quint32> todo{dir_.front().child};
    while (!todo.empty()) {
        const quint32 i = todo.back();
        todo.pop_back();
        if (i >= dir_.size() || seen[i])
            continue;
        seen[i] = true;
        todo.push_back(dir_[i].left);
        todo.push_back(dir_[i].right);
        if (dir_[i].type == 2)
            rootStreams_.push_back(int(i));
    }
    return Ok;
}

int Reader::find(const QString& name) const
{
    for (int i : rootStreams_)
        if (dir_[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The sector numbers of a FAT chain, at most `maxLength` of them; false when
// a number lies outside the file or the FAT.
bool Reader::chain(quint32 start, quint64 maxLength, std::vector<quint32>* out) const
{
    for (quint32 s = start; s != kEndOfChain && out->size() < maxLength; s = fat_[s]) {
        if (s >= sectors_ || s >= fat_.size())
            return false;
        out->push_back(s);
    }
    return true;
}

// Follows `table` from `start` through units of `unit` bytes in `base`
// (unit n at baseOffset + n * unit) and collects `size` bytes.
bool Reader::gather(const std::vector<quint32>& table, quint32 start, quint64 size, qsizetype unit,
                    const char* base, qsizetype baseSize, qsizetype baseOffset, QByteArray* out) const
{
    if (size > quint64(baseSize))
        return false;
    out->clear();
    out->reserve(qsizetype(size));
    quint32 s = start;
    while (quint64(out->size()) < size) {
        if (s >= table.size())
            return false;
        const qsizetype from = baseOffset + qsizetype(s) * unit;
        const qsizetype take = std::min<qsizetype>(unit, qsizetype(size) - out->size());
        if (from + take > baseSize)
            return false;
        out->append(base + from, take);
        s = table[s];
    }
    return true;
}

Reader::Status Reader::read(const QString& name, QByteArray* out) const
{
    if (status_ != Ok)
        return status_;
    const int i = find(name);
    if (i < 0)
        return Missing;
    const Entry& e = dir_[size_t(i)];
    if (e.size >= miniCutoff_) {
        return gather(fat_, e.start, e.size, sector_, file_.constData(), file_.size(), sector_, out) ? Ok : Damaged;
    }
    // In the mini stream: 64-byte units inside the root entry's stream,
    // chained by the mini FAT (itself a stream of regular sectors).
    const Entry& root = dir_.front();
    QByteArray mini;
    if (!gather(fat_, root.start, root.size, sector_, file_.constData(), file_.size(), sector_, &mini))
        return Damaged;
    std::vector<quint32> miniFatSectors;
    if (!chain(miniFatStart_, sectors_, &miniFatSectors))
        return Damaged;
    std::vector<quint32> miniFat;
    for (quint32 m : miniFatSectors) {
        const qsizetype p = (qsizetype(m) + 1) * sector_;
        if (p + sector_ > file_.size())
            return Damaged;
        for (qsizetype k = 0; k < sector_ / 4; ++k)
            miniFat.push_back(get32(file_, p + k * 4));
    }
    return gather(miniFat, e.start, e.size, 64, mini.constData(), mini.size(), 0, out) ? Ok : Damaged;
}

} // namespace rv::cfb
