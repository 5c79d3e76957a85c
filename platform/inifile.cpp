#include "platform/inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace rv {

namespace {

bool readLines(const QString& path, QStringList* lines, QString* newline)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (newline)
        *newline = bytes.contains("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    *lines = text.split(QLatin1Char('\n'));
    if (!lines->isEmpty() && lines->last().isEmpty())
        lines->removeLast();
    return true;
}

// "[name]" -> name; empty when the line is no section header.
QString sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

bool isComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#'));
}

bool keyOf(const QString& line, QString* key, QString* value)
{
    if (isComment(line))
        return false;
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
    r.fileRead = true;
    bool inSection = false;
    for (const QString& line : lines) {
        const QString s = sectionOf(line);
        if (!s.isEmpty()) {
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
    QString nl;
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("文件不存在"));
    if (!readLines(path, &lines, &nl))
        return fail(QStringLiteral("文件无法读取"));

    for (const auto& [key, value] : values) {
        int sectionStart = -1;   // index of the header
        int lastInSection = -1;  // last non-comment line of the section
        bool done = false;
        bool inSection = false;
        for (int i = 0; i < lines.size() && !done; ++i) {
            const QString s = sectionOf(lines[i]);
            if (!s.isEmpty()) {
                inSection = same(s, section);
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
            lines.insert(lastInSection + 1, key + QLatin1Char('=') + value);
        }
    }

    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(f.errorString());
    f.write((lines.join(nl) + nl).toUtf8());
    if (!f.commit())
        return fail(f.errorString());
    return true;
}

} // namespace rv
