#pragma once
// The home folder: where the database file, shebei.ini, the report templates
// and every file the program writes live. `--home DIR` or RAVADAZA_HOME names
// it; otherwise it is the executable's folder when that holds a home folder
// (a build tree, a copy kept on a USB drive), and ~/ravadaza-home for an
// installed program (the executable in /usr/bin).
#include <QString>

namespace rv {

QString homeDir();                        // absolute, without trailing separator
void setHomeDir(const QString& dir);      // creates the folder when missing
QString homePath(const QString& relative); // homeDir() + "/" + relative

// Where the default files of a new home folder come from (shebei.ini,
// default.jpg, 报表/): the executable's folder when it holds them, else the
// installed copy in ../share/ravadaza beside it.
QString defaultFilesDir();

// A name that goes into a file name: path separators and characters that no
// file system accepts are replaced, so it cannot leave its folder.
QString safeFileName(const QString& name);

} // namespace rv
