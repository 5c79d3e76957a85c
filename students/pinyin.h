#pragma once
// Pinyin initials of Chinese names, as the student picker matches them.
//
// pinyinInitial / pinyinInitials are the classic GBK-range conversion: the
// code lead*256+trail of a GBK character gives a letter by the ranges of the
// first level of GB 2312 (ordered by pinyin); every other code gives the
// character 0. pinyinInitials pairs the GBK bytes of a text two by two, so a
// one-byte character shifts everything after it.
//
// nameInitials is what the picker uses: per character, the table's letter
// where it has one, otherwise the first letter of ICU's pinyin (second-level
// GB 2312 characters such as 鑫 璐 琪 槿 镛, and GBK-only ones such as 玥);
// ASCII letters and digits stand for themselves; characters without any
// reading (punctuation, blanks) are left out. firstCharReadings gives the
// further letters by which the first character (the surname) may be typed:
// ICU's everyday reading (曾 céng → C) and its surname reading
// (Han-Latin/Names: 单 S, 解 X, 仇 Q, 乐 Y, 查 Z).
//
// Every letter comes from a per-character cache; ICU is asked once per
// distinct character. Use from one thread at a time (the UI thread).
#include <QByteArray>
#include <QChar>
#include <QString>
#include <string>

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

// The initial of one character as the picker uses it ('\0' when none).
char charInitial(char32_t c);
// The readings of a name's first character other than charInitial: up to two
// letters (ICU's everyday reading and its surname reading), "" when they add
// nothing.
std::string firstCharReadings(char32_t c);

// The picker's initials of a name (upper case ASCII letters and digits).
std::string nameInitialsAscii(const QString& name);
QString nameInitials(const QString& name);

// The initials of a name and the extra letters of its first character, ready
// for matching typed initials.
struct NameKey {
    std::string initials;   // nameInitialsAscii
    char alt[2] = {0, 0};   // further letters the first initial may be typed as
};
NameKey nameKey(const QString& name);

// Whether `typed` (upper-case ASCII, not empty) begins the initials of a name,
// the first letter also by its further readings.
inline bool keyMatches(const NameKey& k, const std::string& typed)
{
    if (typed.empty() || k.initials.size() < typed.size())
        return false;
    const char first = typed[0];
    if (first != k.initials[0] && first != k.alt[0] && first != k.alt[1])
        return false;
    return k.initials.compare(1, typed.size() - 1, typed, 1, typed.size() - 1) == 0;
}

} // namespace rv
