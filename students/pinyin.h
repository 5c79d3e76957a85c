#pragma once
// Pinyin initials of Chinese names, as the student picker matches them.
//
// pinyinInitial / pinyinInitials are the classic GBK-range conversion: the
// code lead*256+trail of a GBK character gives a letter by the ranges of the
// first level of GB 2312 (ordered by pinyin); every other code gives the
// character 0. pinyinInitials pairs the GBK bytes of a text two by two, so a
// one-byte character shifts everything after it.
//
// nameInitials is what the picker shows: per character, the table's letter
// where it has one, otherwise the first letter of ICU's pinyin (second-level
// GB 2312 characters such as 鑫 璐 琪 槿 镛, and GBK-only ones such as 玥);
// ASCII letters and digits stand for themselves; characters without any
// reading (punctuation, blanks) are left out.
//
// Typed initials match by every reading: charLetters gives the set of
// letters a character may be typed as, its shown initial and the first
// letters of all its readings in Unihan (晟 shèng/chéng/jīng: S, C, J; 覃
// tán/qín: T, Q; 曾 zēng/céng: Z, C), from a table made at build time.
//
// Every shown letter comes from a per-character cache; ICU is asked once per
// distinct character. Use from one thread at a time (the UI thread).
#include <QByteArray>
#include <QChar>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace rv {

// The letter of a GBK code (lead*256+trail) by the table, 0 outside it.
char pinyinLetterOfCode(unsigned code);

// The letter of two GBK bytes (the first two of `twoBytes`); QChar(0) when
// the code lies outside every range or fewer than two bytes are given.
QChar pinyinInitial(const QByteArray& twoBytes);

// The initials of a text by GBK byte pairs; 0 characters included, a
// trailing odd byte ignored.
QString pinyinInitials(const QString& text);

// The text in GBK (characters GBK lacks become ICU's substitute byte).
QByteArray toGbk(const QString& text);

// The initial of one character as the picker shows it ('\0' when none).
char charInitial(char32_t c);

// A letter ('A'..'Z', '0'..'9') as a bit of a letter set; 0 for anything else.
std::uint64_t letterBit(char letter);
// The letters a character may be typed as (its initial's and those of every
// reading it has); 0 for a character the initials leave out.
std::uint64_t charLetters(char32_t c);

// The picker's initials of a name (upper case ASCII letters and digits).
std::string nameInitialsAscii(const QString& name);
QString nameInitials(const QString& name);

// The initials of a name with, per position, the letters it may be typed as.
struct NameKey {
    std::string initials;                 // nameInitialsAscii
    std::vector<std::uint64_t> letters;   // same length as initials
};
NameKey nameKey(const QString& name);
// Appends the shown initials (when `initials` is given) and the letter sets
// of a name's positions.
void appendNameLetters(const QString& name, std::string* initials, std::vector<std::uint64_t>* letters);

// The letter bits of typed initials; false (and nothing) when `typed` is
// empty or holds anything but ASCII letters and digits.
bool typedLetters(const QString& typed, std::vector<std::uint64_t>* bits);

// Whether the typed letters begin the positions `letters[0..count)`.
inline bool lettersMatch(const std::uint64_t* letters, size_t count, const std::vector<std::uint64_t>& typed)
{
    if (count < typed.size())
        return false;
    for (size_t j = 0; j < typed.size(); ++j)
        if (!(letters[j] & typed[j]))
            return false;
    return true;
}

} // namespace rv
