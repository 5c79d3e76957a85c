#pragma once
// Services of the operating system: the per-user settings file, the desktop
// folder and the launcher placed on it.
#include <QSettings>
#include <QString>
#include <memory>

namespace rv {

// The per-user settings file (INI format), readable by its owner only.
// Default: <user configuration folder>/ravadaza/ravadaza.conf.
QString settingsFile();
void setSettingsFile(const QString& path);   // empty restores the default
std::unique_ptr<QSettings> openSettings();
// Call after writing through openSettings(): narrows the file to its owner.
void protectSettingsFile();

// One setting with its default; the settings file is read on every call.
QVariant setting(const QString& key, const QVariant& defaultValue = {});
void setSetting(const QString& key, const QVariant& value);

// The user's desktop folder (XDG), overridable for tests.
QString desktopDir();
void setDesktopDir(const QString& path);     // empty restores the default

// Writes a .desktop launcher named `name` (".desktop" appended) to the desktop
// folder that starts `program` in `workingDir`. True on success.
bool createDesktopShortcut(const QString& name, const QString& program, const QString& workingDir,
                           const QString& icon = QString());

} // namespace rv
