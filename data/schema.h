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

// The schema version this program writes and reads.
constexpr int kSchemaVersion = 1;
// The table that keeps it.
inline QString schemaVersionTable() { return QStringLiteral("schema_version"); }

const std::vector<Table>& tables();
const Table* findTable(const QString& name);
bool isColumnOf(const QString& table, const QString& column);
// Whether `name` is a column of any table: identifiers that vary in a
// statement must pass this test.
bool isKnownIdentifier(const QString& name);

// The statements that create every table, unique constraint and index.
QStringList createStatements(Engine engine);

} // namespace rv
