#pragma once
// Pinyin initials of Chinese names, as the student picker matches them.
//
// PinyinInitial / PinyinInitials are the classic GBK-range conversion: the
// code lead*256+trail of a GBK character gives a letter by the ranges of the
// first level of GB 2312 (ordered by pinyin); every other code gives the
// character 0. PinyinInitials pairs the GBK bytes of a text two by two, so a
// one-byte character shifts everything after it.
//
// nameInitials is what the picker uses: per character, the table's letter
// where it has one, otherwise the first letter of ICU's pinyin (second-level
// GB 2312 characters such as 鑫 璐 琪 槿 镛, and GBK-only ones such as 玥);
// ASCII letters and digits stand for themselves; characters without any
// reading (punctuation, blanks) are left out. Typed initials match these
// letters only: what the picker's hidden initials list shows is what selects.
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
QChar PinyinInitial(const QByteArray& twoBytes);

// The initials of a text by GBK byte pairs; 0 characters included, a
// trailing odd byte ignored.
QString PinyinInitials(const QString& text);

// The text in GBK (characters GBK lacks become ICU's substitute byte).
QByteArray toGbk(const QString& text);

// The initial of one character as the picker uses it ('\0' when none).
char charInitial(char32_t c);

// The picker's initials of a name (upper case ASCII letters and digits).
std::string nameInitialsAscii(const QString& name);
QString nameInitials(const QString& name);

// The initials of a name, ready for matching typed initials.
struct NameKey {
    std::string initials;   // nameInitialsAscii
};
NameKey nameKey(const QString& name);

// Whether `typed` (upper-case ASCII, not empty) begins the initials of a name.
inline bool keyMatches(const NameKey& k, const std::string& typed)
{
    return !typed.empty() && k.initials.size() >= typed.size() && k.initials.compare(0, typed.size(), typed) == 0;
}

} // namespace rv
