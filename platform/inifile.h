#pragma once
// INI files read and written as the desktop's profile functions do: section
// and key names compare without regard to case, values are trimmed, ';' and
// '#' start comment lines, and writing a key changes only its own line (or
// adds it to its section), so the rest of the file stays as it was. Used for
// the device settings file shebei.ini.
//
// A file is read as UTF-8 when it is valid UTF-8, otherwise as GB18030 (the
// local code page of older installations, a superset of GBK), and written
// back in the encoding and with the line ends it came in; byte-order marks at
// its start are passed over (one is written back to a UTF-8 file that had any).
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
