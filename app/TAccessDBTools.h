#pragma once
// Backup, restore and compaction of the database.
#include <QString>

class QWidget;

namespace rv {

// Whether the two commands are available in the menu.
constexpr bool kMaintenanceCommandsReady = false;

class TAccessDBTools {
public:
    // Compacts the database file in place; false only when it does not exist.
    bool CompactDatabase(const QString& file);
};

// The menu commands 备份数据库 and 还原数据库.
void backupDatabase(QWidget* parent);
void restoreDatabase(QWidget* parent);

} // namespace rv
