/*
 * Works out the pinyin initial letters of Chinese names and the sets of letters each character may
 * be typed as. A character is first converted to GBK, and its two-byte code is looked up in
 * kRanges. Characters the ranges miss fall back to ICU's Han-Latin transliterator, whose first
 * letter is taken without its tone mark. charInitial caches every answer per character, so ICU
 * runs at most once per distinct character. charLetters adds the build-time Unihan reading masks,
 * and typedLetters turns what the user typed into bits for lettersMatch.
 */
#include "students/pinyin.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <unicode/translit.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

namespace rv {

namespace {

// One inclusive span of GBK codes and its letter. The spans ascend, so the first `from` and the
// last `to` bound the whole table.
struct Range {
    unsigned from, to;
    char letter;
};

// The first level of GB 2312, ordered by pinyin.
constexpr Range kRanges[] = {
    {0xB0A1, 0xB0C4, 'A'}, {0xB0C5, 0xB2C0, 'B'}, {0xB2C1, 0xB4ED, 'C'}, {0xB4EE, 0xB6E9, 'D'},
    {0xB6EA, 0xB7A1, 'E'}, {0xB7A2, 0xB8C0, 'F'}, {0xB8C1, 0xB9FD, 'G'}, {0xB9FE, 0xBBF6, 'H'},
    {0xBBF7, 0xBFA5, 'J'}, {0xBFA6, 0xC0AB, 'K'}, {0xC0AC, 0xC2E7, 'L'}, {0xC2E8, 0xC4C2, 'M'},
    {0xC4C3, 0xC5B5, 'N'}, {0xC5B6, 0xC5BD, 'O'}, {0xC5BE, 0xC6D9, 'P'}, {0xC6DA, 0xC8BA, 'Q'},
    {0xC8BB, 0xC8F5, 'R'}, {0xC8F6, 0xCBF9, 'S'}, {0xCBFA, 0xCDD9, 'T'}, {0xCDDA, 0xCEF3, 'W'},
    {0xCEF4, 0xD188, 'X'}, {0xD1B9, 0xD4D0, 'Y'}, {0xD4D1, 0xD7F9, 'Z'},
};

// ICU's converter and transliterators, made once; ICU objects are not
// thread-safe, so every call into them holds the lock.
struct Icu {
    std::mutex lock;
    UConverter* gbk = nullptr;
    std::unique_ptr<icu::Transliterator> plain;   // Han-Latin
    Icu()
    {
        // When either ICU object fails to open it stays null. gbkOf then returns nothing and
        // readingInitial returns 0, so non-ASCII characters get no letter.
        UErrorCode st = U_ZERO_ERROR;
        gbk = ucnv_open("GBK", &st);
        if (U_FAILURE(st))
            gbk = nullptr;
        st = U_ZERO_ERROR;
        plain.reset(icu::Transliterator::createInstance(icu::UnicodeString("Han-Latin"), UTRANS_FORWARD, st));
        if (U_FAILURE(st))
            plain.reset();
    }
    ~Icu()
    {
        if (gbk)
            ucnv_close(gbk);
    }
};

Icu& icuObjects()
{
    // A function-local static, built on first use; the language guarantees a single construction
    // even when first calls race.
    static Icu icu;
    return icu;
}

// The caller must already hold icu.lock, as computeInitial and toGbk do. Locking here would
// deadlock, because std::mutex is not recursive.
QByteArray gbkOf(const char16_t* s, int len)
{
    Icu& icu = icuObjects();
    if (!icu.gbk || len <= 0)
        return {};
    // The first guess allows two bytes per UTF-16 unit plus slack. On U_BUFFER_OVERFLOW_ERROR, ICU
    // returns the length it needs in n, and the conversion is retried once at exactly that size.
    QByteArray out(len * 2 + 8, Qt::Uninitialized);
    UErrorCode st = U_ZERO_ERROR;
    int n = ucnv_fromUChars(icu.gbk, out.data(), int(out.size()), reinterpret_cast<const UChar*>(s), len, &st);
    if (st == U_BUFFER_OVERFLOW_ERROR) {
        out.resize(n);
        st = U_ZERO_ERROR;
        n = ucnv_fromUChars(icu.gbk, out.data(), int(out.size()), reinterpret_cast<const UChar*>(s), len, &st);
    }
    // A not-terminated warning only means the bytes filled the buffer with no room for a NUL, so
    // the output is still usable.
    if (U_FAILURE(st) && st != U_STRING_NOT_TERMINATED_WARNING)
        return {};
    out.resize(n);
    return out;
}

// The upper-case ASCII letter a pinyin syllable begins with, 0 when none.
char syllableInitial(const icu::UnicodeString& latin)
{
    if (latin.isEmpty())
        return 0;
    // The first letter without its tone mark (ā → a); only the first code
    // point matters.
    const QString first = QString(QChar(latin.charAt(0))).normalized(QString::NormalizationForm_D);
    const QChar c = first.isEmpty() ? QChar() : first.at(0);
    if (c.unicode() < 0x80 && c.isLetter())
        return char(c.toUpper().unicode());
    return 0;
}

char readingInitial(icu::Transliterator* t, char32_t c)
{
    if (!t)
        return 0;
    icu::UnicodeString s{static_cast<UChar32>(c)};
    const icu::UnicodeString before = s;
    t->transliterate(s);
    // The transliterator leaves characters it has no reading for unchanged, so an unchanged string
    // means no initial.
    if (s == before)
        return 0;   // no reading
    return syllableInitial(s);
}

// Per-character cache. Each entry of the BMP array holds the letter + 1
// (0 = not yet worked out); other planes go to a locked hash.
constexpr int kBmp = 0x10000;
// Storing letter + 1 lets "no initial" be cached as 1, distinct from 0 (not yet computed); e.g.
// 'B' (66) is stored as 67. initialRare is read and written only under the ICU mutex.
struct Cache {
    std::array<std::atomic<unsigned char>, kBmp> initial{};
    QHash<char32_t, char> initialRare;
};

// Every reading of a character in Unihan, as a mask of initial letters
// (tools/unihan_initials.py writes the table at build time).
struct UnihanEntry {
    char32_t code;
    std::uint32_t letters;
};
#include "unihan_initials.inc"

// Codes in the dense span index kUnihanDense directly. Others are found by binary search, which
// requires kUnihanOthers to be sorted by code. A code in neither gives 0.
std::uint32_t unihanLetters(char32_t c)
{
    if (c >= kUnihanDenseFirst && c <= kUnihanDenseLast)
        return kUnihanDense[c - kUnihanDenseFirst];
    const auto* end = std::end(kUnihanOthers);
    const auto* it = std::lower_bound(std::begin(kUnihanOthers), end, c,
                                      [](const UnihanEntry& e, char32_t code) { return e.code < code; });
    return it != end && it->code == c ? it->letters : 0;
}

Cache& cache()
{
    // Never deleted, so the cache stays usable during static destruction.
    static Cache* c = new Cache;   // lives for the program
    return *c;
}

char computeInitial(char32_t c)
{
    // ASCII skips ICU: 'b' gives 'B', '7' gives '7', and a space or punctuation gives 0.
    if (c < 0x80) {
        const QChar q(static_cast<char16_t>(c));
        return q.isLetterOrNumber() ? char(q.toUpper().unicode()) : 0;
    }
    Icu& icu = icuObjects();
    std::lock_guard<std::mutex> g(icu.lock);
    char16_t units[2];
    int len = 1;
    // Code points above the BMP are split into a surrogate pair so ICU receives valid UTF-16.
    if (c >= 0x10000) {
        units[0] = QChar::highSurrogate(c);
        units[1] = QChar::lowSurrogate(c);
        len = 2;
    } else {
        units[0] = char16_t(c);
    }
    const QByteArray g2 = gbkOf(units, len);
    // Only two-byte output is looked up. E.g. bytes 0xB0 0xC5 make 0xB0C5, the first code of the
    // 'B' range. Single-byte or failed output, and codes outside every range, fall through to the
    // ICU reading.
    if (g2.size() == 2) {
        const char letter = pinyinLetterOfCode((unsigned char)g2[0] * 256u + (unsigned char)g2[1]);
        if (letter)
            return letter;
    }
    return readingInitial(icu.plain.get(), c);
}

} // namespace

char pinyinLetterOfCode(unsigned code)
{
    // Quick reject outside the table. Codes inside the bounds but in no range still reach the
    // final return 0.
    if (code < kRanges[0].from || code > kRanges[std::size(kRanges) - 1].to)
        return 0;
    for (const Range& r : kRanges)
        if (code >= r.from && code <= r.to)
            return r.letter;
    return 0;
}

QChar pinyinInitial(const QByteArray& twoBytes)
{
    if (twoBytes.size() < 2)
        return QChar(0);
    return QChar(char16_t(pinyinLetterOfCode((unsigned char)twoBytes[0] * 256u + (unsigned char)twoBytes[1])));
}

QByteArray toGbk(const QString& text)
{
    Icu& icu = icuObjects();
    std::lock_guard<std::mutex> g(icu.lock);
    return gbkOf(reinterpret_cast<const char16_t*>(text.utf16()), int(text.size()));
}

QString pinyinInitials(const QString& text)
{
    const QByteArray bytes = toGbk(text);
    QString out;
    const int n = int(bytes.size()) / 2;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out += pinyinInitial(bytes.mid(i * 2, 2));
    return out;
}

char charInitial(char32_t c)
{
    Cache& k = cache();
    if (c < char32_t(kBmp)) {
        // Relaxed order suffices because the computed letter depends only on c: two threads racing
        // would both store the same value.
        const unsigned char v = k.initial[c].load(std::memory_order_relaxed);
        if (v)
            return char(v - 1);
        const char l = computeInitial(c);
        k.initial[c].store((unsigned char)(l + 1), std::memory_order_relaxed);
        return l;
    }
    {
        std::lock_guard<std::mutex> g(icuObjects().lock);
        auto it = k.initialRare.constFind(c);
        if (it != k.initialRare.constEnd())
            return it.value();
    }
    const char l = computeInitial(c);
    std::lock_guard<std::mutex> g(icuObjects().lock);
    k.initialRare.insert(c, l);
    return l;
}

std::uint64_t letterBit(char letter)
{
    // 'A'..'Z' use bits 0..25 and '0'..'9' use bits 26..35, e.g. 'C' is bit 2 and '3' is bit 29.
    if (letter >= 'A' && letter <= 'Z')
        return std::uint64_t(1) << (letter - 'A');
    if (letter >= '0' && letter <= '9')
        return std::uint64_t(1) << (26 + letter - '0');
    return 0;
}

std::uint64_t charLetters(char32_t c)
{
    const char own = charInitial(c);
    if (!own)
        return 0;
    // The shown initial gates the result: a character without one contributes nothing even if the
    // Unihan table lists readings. This keeps letter sets aligned one-to-one with shown initials.
    return letterBit(own) | unihanLetters(c);
}

namespace {
// Calls f(codePoint) for each code point of s.
template <class F>
void forEachCodePoint(const QString& s, F f)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(s.utf16());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A surrogate without its partner is passed to f as its own unit rather than dropped.
        char32_t c = p[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(p[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), p[i + 1]);
            ++i;
        }
        if (!f(c))
            return;
    }
}
} // namespace

std::string nameInitialsAscii(const QString& name)
{
    std::string out;
    out.reserve(size_t(name.size()));
    forEachCodePoint(name, [&](char32_t c) {
        if (const char l = charInitial(c))
            out += l;
        return true;
    });
    return out;
}

QString nameInitials(const QString& name) { return QString::fromLatin1(nameInitialsAscii(name)); }

void appendNameLetters(const QString& name, std::string* initials, std::vector<std::uint64_t>* letters)
{
    forEachCodePoint(name, [&](char32_t c) {
        // charLetters is non-zero exactly when charInitial is, so the two outputs grow together.
        // The second charInitial call hits the cache. `letters` must not be null.
        if (const std::uint64_t m = charLetters(c)) {
            if (initials)
                *initials += charInitial(c);
            letters->push_back(m);
        }
        return true;
    });
}

NameKey nameKey(const QString& name)
{
    NameKey k;
    appendNameLetters(name, &k.initials, &k.letters);
    return k;
}

bool typedLetters(const QString& typed, std::vector<std::uint64_t>* bits)
{
    bits->clear();
    if (typed.isEmpty())
        return false;
    for (QChar c : typed) {
        // Upper-casing makes typed 'b' match 'B'. Anything non-ASCII gets no bit and ends the scan
        // with false.
        const char16_t u = c.toUpper().unicode();
        const std::uint64_t b = u < 0x80 ? letterBit(char(u)) : 0;
        if (!b)
            return false;   // a typed name, not initials
        bits->push_back(b);
    }
    return true;
}

} // namespace rv
