/*
 * Locates the per-user settings file and the desktop folder, each overridable through a
 * function-local static string that an empty value clears. openSettings creates the settings
 * folder before every open. setSetting writes and syncs, then narrows the file to its owner.
 * createDesktopShortcut writes a desktop-entry launcher through QSaveFile and then marks it
 * executable.
 */
#include "platform/osservices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace rv {

namespace {
QString& settingsOverride()
{
    static QString path;
    return path;
}
QString& desktopOverride()
{
    static QString path;
    return path;
}
} // namespace

QString settingsFile()
{
    if (!settingsOverride().isEmpty())
        return settingsOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/ravadaza/ravadaza.conf");
}

void setSettingsFile(const QString& path) { settingsOverride() = path; }

std::unique_ptr<QSettings> openSettings()
{
    const QString file = settingsFile();
    QDir().mkpath(QFileInfo(file).absolutePath());
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

void protectSettingsFile()
{
    QFile::setPermissions(settingsFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QVariant setting(const QString& key, const QVariant& defaultValue)
{
    return openSettings()->value(key, defaultValue);
}

void setSetting(const QString& key, const QVariant& value)
{
    {
        auto s = openSettings();
        s->setValue(key, value);
        s->sync();
    }
    protectSettingsFile();
}

QString desktopDir()
{
    if (!desktopOverride().isEmpty())
        return desktopOverride();
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

void setDesktopDir(const QString& path) { desktopOverride() = path; }

bool createDesktopShortcut(const QString& name, const QString& program, const QString& workingDir,
                           const QString& icon)
{
    const QString dir = desktopDir();
    // No shortcut is written when the desktop folder is unknown or cannot be created.
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return false;
    QSaveFile f(dir + QLatin1Char('/') + name + QStringLiteral(".desktop"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // The Exec key quotes its argument as the desktop-entry format requires.
    auto quoted = [](QString s) {
        // Backslashes are doubled first, so the backslashes added for '"', '`' and '$' are not
        // doubled again; a"b becomes "a\"b".
        s.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""))
            .replace(QLatin1Char('`'), QStringLiteral("\\`")).replace(QLatin1Char('$'), QStringLiteral("\\$"));
        return QLatin1Char('"') + s + QLatin1Char('"');
    };
    QTextStream out(&f);
    out << "[Desktop Entry]\n"
        << "Type=Application\n"
        << "Name=" << name << "\n"
        << "Exec=" << quoted(program) << "\n"
        << "Path=" << workingDir << "\n";
    if (!icon.isEmpty())
        out << "Icon=" << icon << "\n";
    out << "Terminal=false\n";
    out.flush();
    if (!f.commit())
        return false;
    // Set after commit, on the file that now stands under its final name.
    QFile::setPermissions(f.fileName(), QFile::permissions(f.fileName()) | QFileDevice::ExeOwner);
    return true;
}

} // namespace rv
