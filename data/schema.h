#pragma once
// The tables of the database, described once; the DDL of each engine is made
// from this description.
#include <QString>
#include <QStringList>
#include <vector>

namespace rv {

enum class Engine { Sqlite, Postgres };

enum class ColumnType {
    Key,    // integer key assigned by the database on insert
    Int,    // integer
    Text,   // short text (the width is what the windows allow)
    Memo,   // long text
    Image,  // binary (a JPEG photo)
};

struct Column {
    QString name;
    ColumnType type;
    QString defaultText;   // default of a text column ("" = none)
};

struct Table {
    QString name;
    std::vector<Column> columns;
    std::vector<QStringList> unique;    // unique column sets
    std::vector<QStringList> indexes;   // further indexes (every 学员 column gets one anyway)
};

// The schema version this program writes and reads. Version 1 had no key on
// 其他收费表 and fewer indexes; a database of it is brought up to date when it
// is opened or restored (data/schemaupgrade.h).
constexpr int kSchemaVersion = 2;
// The table that keeps it.
inline QString schemaVersionTable() { return QStringLiteral("schema_version"); }

const std::vector<Table>& tables();
const Table* findTable(const QString& name);
bool isColumnOf(const QString& table, const QString& column);
// Whether `name` is a column of any table: identifiers that vary in a
// statement must pass this test.
bool isKnownIdentifier(const QString& name);

// An index of the description. Its name follows from its table and columns
// ("ix_学员信息表_姓名_进度状态"), so it is the same in every database.
struct IndexDef {
    QString name;
    QString table;
    QStringList columns;
    bool unique = false;
};
std::vector<IndexDef> indexDefinitions();

QString createTableStatement(const Table& t, Engine engine);
QString createIndexStatement(const IndexDef& ix);   // "create [unique] index if not exists …"

// The statements that create every table, unique constraint and index.
QStringList createStatements(Engine engine);

} // namespace rv
