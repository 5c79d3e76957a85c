#pragma once
// The device settings file shebei.ini in the home folder: section [port],
// keys sfzport (ID-card reader) and smsport (SMS modem), decimal digits kept
// as text. The build ships a default file; the program never creates it.
//
// The INI file is read and written as the desktop's profile functions do:
// section and key names compare without regard to case, values are trimmed,
// ';' and '#' start comment lines, and writing a key changes only its own line
// (or adds it to its section), so the rest of the file stays as it was.
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace rv {

QString deviceSettingsPath();   // <home>/shebei.ini

struct IniRead {
    bool fileRead = false;              // the file exists and could be read
    std::optional<QString> value;       // absent when the file or the key is
};
IniRead readIniValue(const QString& path, const QString& section, const QString& key);

// Writes the keys into the section of an existing file; false (with `error`)
// when the file is missing or cannot be written.
bool writeIniValues(const QString& path, const QString& section,
                    const std::vector<std::pair<QString, QString>>& values, QString* error = nullptr);

// The SMS modem's port as the modem channel reads it: "0" when the file exists
// but has no smsport key, "" when the file is missing or the value is empty,
// otherwise the value.
QString smsPortText(const QString& path = deviceSettingsPath());

} // namespace rv
