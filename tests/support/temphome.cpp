/*
 * Points the program's home folder, settings file and desktop folder into a temporary folder for
 * as long as a TempHome lives, and builds paths to the files kept with the tests.
 */
#include "tests/support/temphome.h"

#include "platform/home.h"
#include "platform/osservices.h"

#include <QDir>

namespace rvtest {

TempHome::TempHome()
{
    rv::setHomeDir(dir_.path());
    // The folders are made first so that the settings file and desktop paths set below lie in
    // folders that exist.
    QDir(dir_.path()).mkpath(QStringLiteral(".config"));
    QDir(dir_.path()).mkpath(QStringLiteral("Desktop"));
    rv::setSettingsFile(dir_.path() + QStringLiteral("/.config/ravadaza.conf"));
    rv::setDesktopDir(dir_.path() + QStringLiteral("/Desktop"));
}

TempHome::~TempHome()
{
    rv::setSettingsFile(QString());
    rv::setDesktopDir(QString());
}

QString fixturePath(const QString& name)
{
    return QStringLiteral(RAVADAZA_FIXTURES) + QLatin1Char('/') + name;
}

} // namespace rvtest
