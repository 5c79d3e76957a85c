#pragma once
// The home folder: where the database file, shebei.ini, the report templates
// and every file the program writes live. The executable's folder unless
// `--home DIR` or RAVADAZA_HOME names another.
#include <QString>

namespace rv {

QString homeDir();                        // absolute, without trailing separator
void setHomeDir(const QString& dir);      // creates the folder when missing
QString homePath(const QString& relative); // homeDir() + "/" + relative

// A name that goes into a file name: path separators and characters that no
// file system accepts are replaced, so it cannot leave its folder.
QString safeFileName(const QString& name);

} // namespace rv
