/*
 * Locates shebei.ini in the home folder and reads its smsport key as text for the modem channel.
 */
#include "messaging/devicesettings.h"

#include "platform/home.h"

namespace rv {

QString deviceSettingsPath() { return homePath(QStringLiteral("shebei.ini")); }

QString smsPortText(const QString& path)
{
    const IniRead r = readIniValue(path, QStringLiteral("port"), QStringLiteral("smsport"));
    if (!r.fileRead)
        return QString();
    return r.value ? *r.value : QStringLiteral("0");
}

} // namespace rv
