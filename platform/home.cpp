#include "platform/home.h"

#include <QCoreApplication>
#include <QDir>

namespace rv {

namespace {
QString& current()
{
    static QString dir;
    return dir;
}
} // namespace

QString homeDir()
{
    QString& dir = current();
    if (dir.isEmpty()) {
        const QString env = qEnvironmentVariable("RAVADAZA_HOME");
        if (!env.isEmpty())
            setHomeDir(env);
        else
            dir = QDir(QCoreApplication::applicationDirPath()).absolutePath();
    }
    return dir;
}

void setHomeDir(const QString& dir)
{
    QDir d(dir);
    d.mkpath(QStringLiteral("."));
    current() = d.absolutePath();
}

QString homePath(const QString& relative)
{
    return homeDir() + QLatin1Char('/') + relative;
}

QString safeFileName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('*')
            || c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>')
            || c == QLatin1Char('|') || c.unicode() < 32)
            out += QLatin1Char('_');
        else
            out += c;
    }
    if (out == QLatin1String(".") || out == QLatin1String(".."))
        out = QStringLiteral("_");
    return out;
}

} // namespace rv
