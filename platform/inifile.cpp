/*
 * Reads and writes single key values of INI files while keeping each file's encoding, line ends
 * and byte-order mark. readLines decodes a whole file into a list of lines and records how it was
 * written in an IniForm. sectionOf, isComment and keyOf then classify each line. readIniValue
 * scans for the first matching key. writeIniValues edits the line list for each key in turn and
 * writes the joined lines back through QSaveFile in the recorded form.
 */
#include "platform/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringList>
#include <unicode/ucnv.h>

namespace rv {

namespace {

// How a file was written, so that it is written back the same way.
struct IniForm {
    // Joined between lines on writing: CRLF when the file held any CRLF, otherwise LF.
    QString newline = QStringLiteral("\n");
    bool gb18030 = false;   // not UTF-8: the local code page of older installations
    bool bom = false;       // began with a UTF-8 byte-order mark (one is written back)
};

// Text in GB18030 (a superset of GBK) through ICU.
QString fromGb18030(const QByteArray& bytes)
{
    UErrorCode st = U_ZERO_ERROR;
    UConverter* c = ucnv_open("GB18030", &st);
    // Without a GB18030 converter the bytes come through as Latin-1, one character per byte.
    if (U_FAILURE(st))
        return QString::fromLatin1(bytes);
    // One UTF-16 unit per input byte plus one is enough, since GB18030 spends at least one byte
    // per BMP character and four bytes on a character that takes two units.
    QString out(bytes.size() + 1, Qt::Uninitialized);
    st = U_ZERO_ERROR;
    const int n = ucnv_toUChars(c, reinterpret_cast<UChar*>(out.data()), int(out.size()), bytes.constData(),
                                int(bytes.size()), &st);
    ucnv_close(c);
    if (U_FAILURE(st) && st != U_STRING_NOT_TERMINATED_WARNING)
        return QString::fromLatin1(bytes);
    out.resize(n);
    return out;
}

QByteArray toGb18030(const QString& text)
{
    UErrorCode st = U_ZERO_ERROR;
    UConverter* c = ucnv_open("GB18030", &st);
    if (U_FAILURE(st))
        return text.toUtf8();
    // A UTF-16 unit never needs more than four GB18030 bytes, so this size cannot overflow.
    QByteArray out(text.size() * 4 + 4, Qt::Uninitialized);
    st = U_ZERO_ERROR;
    const int n = ucnv_fromUChars(c, out.data(), int(out.size()), reinterpret_cast<const UChar*>(text.utf16()),
                                  int(text.size()), &st);
    ucnv_close(c);
    if (U_FAILURE(st) && st != U_STRING_NOT_TERMINATED_WARNING)
        return text.toUtf8();
    out.resize(n);
    return out;
}

bool isUtf8(const QByteArray& bytes)
{
    // The content counts as UTF-8 only when decoding all of it raises no error; the decoded text
    // itself is thrown away.
    QStringDecoder d(QStringDecoder::Utf8);
    const QString ignored = d.decode(bytes);
    return !d.hasError();
}

bool readLines(const QString& path, QStringList* lines, IniForm* form)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = f.readAll();
    IniForm fm;
    // Every byte-order mark at the start goes (an editor may have added
    // several); one is written back.
    while (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
        fm.bom = true;
    }
    fm.newline = bytes.contains("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // An empty file decodes without error, so it is treated and written back as UTF-8.
    fm.gb18030 = !isUtf8(bytes);
    QString text = fm.gb18030 ? fromGb18030(bytes) : QString::fromUtf8(bytes);
    // Drops U+FEFF characters still at the start after decoding, which the byte-level loop above
    // does not catch.
    while (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    *lines = text.split(QLatin1Char('\n'));
    // A final line end would otherwise leave an empty last element; writeIniValues appends one
    // line end again, so a read and write keeps the file's ending.
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    if (form)
        *form = fm;
    return true;
}

// "[name]" -> name; empty when the line is no section header.
QString sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    // A header with nothing between the brackets, such as "[ ]", yields an empty name and so is
    // not taken as a header.
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

bool isComment(const QString& line)
{
    const QString t = line.trimmed();
    // Blank lines count as comments, so they are neither keys nor the last line of a section.
    return t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

bool keyOf(const QString& line, QString* key, QString* value)
{
    if (isComment(line))
        return false;
    // Only the first '=' splits, so "a = b=c" gives key "a" and value "b=c"; a line with no '=' is
    // not a key.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    *key = line.left(eq).trimmed();
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

IniRead readIniValue(const QString& path, const QString& section, const QString& key)
{
    IniRead r;
    QStringList lines;
    if (!QFileInfo(path).isFile() || !readLines(path, &lines, nullptr))
        return r;
    // Set as soon as the file is read, even when the section or the key is then not found.
    r.fileRead = true;
    bool inSection = false;
    for (const QString& line : lines) {
        const QString s = sectionOf(line);
        if (!s.isEmpty()) {
            // Every header resets the state, so a section name that appears twice is searched in
            // both places; lines before the first header belong to no section.
            inSection = same(s, section);
            continue;
        }
        QString k, v;
        if (inSection && keyOf(line, &k, &v) && same(k, key)) {
            r.value = v;
            return r;
        }
    }
    return r;
}

bool writeIniValues(const QString& path, const QString& section,
                    const std::vector<std::pair<QString, QString>>& values, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QStringList lines;
    IniForm form;
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("文件不存在"));
    if (!readLines(path, &lines, &form))
        return fail(QStringLiteral("文件无法读取"));

    // Each key is handled against the current list, so keys added earlier in this call are seen by
    // later ones: for keys a and b in a section the file lacks, a appends the header and "a=…",
    // and b is then inserted right after "a=…".
    for (const auto& [key, value] : values) {
        int sectionStart = -1;   // index of the header
        int lastInSection = -1;  // last non-comment line of the section
        bool done = false;
        bool inSection = false;
        for (int i = 0; i < lines.size() && !done; ++i) {
            const QString s = sectionOf(lines[i]);
            if (!s.isEmpty()) {
                inSection = same(s, section);
                // Only the first header is recorded, but lastInSection keeps moving through every
                // same-named section, so a new key lands after the last key line found.
                if (inSection && sectionStart < 0) {
                    sectionStart = i;
                    lastInSection = i;
                }
                continue;
            }
            QString k;
            if (inSection && keyOf(lines[i], &k, nullptr)) {
                lastInSection = i;
                if (same(k, key)) {
                    // Keeps the key's spelling from the file, replaces everything after '=' and
                    // drops the spaces around it; done stops the scan, so only the first match
                    // changes.
                    lines[i] = k + QLatin1Char('=') + value;
                    done = true;
                }
            }
        }
        if (done)
            continue;
        if (sectionStart < 0) {
            lines << (QLatin1Char('[') + section + QLatin1Char(']'));
            lines << key + QLatin1Char('=') + value;
        } else {
            // Placed right after the last key line, or after the header, so blank and comment
            // lines that close the section stay below it.
            lines.insert(lastInSection + 1, key + QLatin1Char('=') + value);
        }
    }

    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(f.errorString());
    const QString text = lines.join(form.newline) + form.newline;
    QByteArray bytes = form.gb18030 ? toGb18030(text) : text.toUtf8();
    // A byte-order mark goes back only on a UTF-8 file; a GB18030 file is written without one.
    if (form.bom && !form.gb18030)
        bytes.prepend("\xEF\xBB\xBF");
    f.write(bytes);
    // QSaveFile replaces the file only on a successful commit, so on failure the old contents
    // remain.
    if (!f.commit())
        return fail(f.errorString());
    return true;
}

} // namespace rv
