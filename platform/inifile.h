#pragma once
// INI files read and written as the desktop's profile functions do: section
// and key names compare without regard to case, values are trimmed, ';' and
// '#' start comment lines, and writing a key changes only its own line (or
// adds it to its section), so the rest of the file stays as it was. Used for
// the device settings file shebei.ini.
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace rv {

struct IniRead {
    bool fileRead = false;              // the file exists and could be read
    std::optional<QString> value;       // absent when the file or the key is
};
IniRead readIniValue(const QString& path, const QString& section, const QString& key);

// Writes the keys into the section of an existing file; false (with `error`)
// when the file is missing or cannot be written.
bool writeIniValues(const QString& path, const QString& section,
                    const std::vector<std::pair<QString, QString>>& values, QString* error = nullptr);

} // namespace rv
