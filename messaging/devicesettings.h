#pragma once
// The device settings file shebei.ini in the home folder: section [port],
// keys sfzport (ID-card reader) and smsport (SMS modem), decimal digits kept
// as text. The build ships a default file; the program never creates it.
//
// The file is read and written with platform/inifile.h.
#include "platform/inifile.h"

#include <QString>

namespace rv {

QString deviceSettingsPath();   // <home>/shebei.ini

// The SMS modem's port as the modem channel reads it: "0" when the file exists
// but has no smsport key, "" when the file is missing or the value is empty,
// otherwise the value.
QString smsPortText(const QString& path = deviceSettingsPath());

} // namespace rv
