/*
 * Compaction reports only whether the file exists; backup and restore return at once.
 */
#include "app/TAccessDBTools.h"

#include <QFileInfo>

namespace rv {

bool TAccessDBTools::CompactDatabase(const QString& file) { return QFileInfo::exists(file); }

void backupDatabase(QWidget*) {}

void restoreDatabase(QWidget*) {}

} // namespace rv
