/*
 * Resolves the home folder and remembers it in one process-wide string. homeDir fills that string
 * on first use, setHomeDir overwrites it, and homePath joins names onto it. safeFileName turns
 * arbitrary text into a single file-name component.
 */
#include "platform/home.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace rv {

namespace {
QString& current()
{
    // Empty until the folder is first resolved or set.
    static QString dir;
    return dir;
}

// A folder laid out as a home folder: the build's (or a portable copy's)
// files beside the executable, or a database already there.
bool holdsHomeFolder(const QString& dir)
{
    return QFileInfo::exists(dir + QStringLiteral("/shebei.ini"))
           || QFileInfo::exists(dir + QStringLiteral("/hmSVdatabase.mdb"));
}
} // namespace

QString homeDir()
{
    QString& dir = current();
    // Resolved once; after that the stored path is returned unchanged, even if the environment
    // changes.
    if (dir.isEmpty()) {
        // The environment variable wins over the executable's folder, and the folder it names is
        // created if missing.
        const QString env = qEnvironmentVariable("RAVADAZA_HOME");
        if (!env.isEmpty())
            setHomeDir(env);
        else if (holdsHomeFolder(QCoreApplication::applicationDirPath()))
            dir = QDir(QCoreApplication::applicationDirPath()).absolutePath();
        else
            setHomeDir(QDir::homePath() + QStringLiteral("/ravadaza-home"));
    }
    return dir;
}

QString defaultFilesDir()
{
    const QString exe = QCoreApplication::applicationDirPath();
    if (QFileInfo::exists(exe + QStringLiteral("/shebei.ini")))
        return QDir(exe).absolutePath();
    return QDir(exe + QStringLiteral("/../share/ravadaza")).absolutePath();
}

void setHomeDir(const QString& dir)
{
    QDir d(dir);
    // mkpath(".") creates the folder and any missing parents.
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
    // "." and ".." would name the folder itself or its parent, so they become "_"; for example
    // "a/b:c" becomes "a_b_c".
    if (out == QLatin1String(".") || out == QLatin1String(".."))
        out = QStringLiteral("_");
    return out;
}

} // namespace rv
