#pragma once
// Which database the program uses: the embedded file hmSVdatabase.mdb of the
// home folder (an SQLite file), or a PostgreSQL server configured in the
// settings file, which takes precedence when present.
#include "data/schema.h"

#include <QString>
#include <optional>

namespace rv {

struct ConnectionSettings {
    Engine engine = Engine::Sqlite;
    QString file;        // the database file (embedded)
    QString host;        // the server (PostgreSQL)
    int port = 5432;
    QString database;
    QString user;
    QString password;    // the database password handed to the connection
};

// The embedded database file of the home folder.
QString defaultDatabaseFile();
// The database password setting (default "58203947mpv").
QString databasePassword();

// The embedded connection: the default file with the database password.
ConnectionSettings embeddedConnection();
// The server configured in the settings file, if any.
std::optional<ConnectionSettings> configuredServer();
// The connection in force: the configured server, else the embedded file.
ConnectionSettings currentConnection();
// Stores `c` as the connection: a server is written to the settings file; an
// embedded file other than the default is remembered there too; the default
// embedded file clears both.
void saveConnection(const ConnectionSettings& c);

// Connection strings, built by appending their pieces:
//   "Driver=QSQLITE;" "Data Source=<file>;" "Password="<password>";" "Busy Timeout=5000;" "Journal Mode=WAL"
//   "Driver=QPSQL;" "Host=<host>;" "Port=<port>;" "Database=<db>;" "User ID=<user>;" "Password="<password>";" "Connect Timeout=5"
// A value holding ';' or '"' is written between double quotes with '"' doubled.
QString connectionString(const ConnectionSettings& c);
// A server named in the short form "host=H;port=P;user=U;password=W" (the
// database is "postgres"); nullopt for an empty text.
std::optional<ConnectionSettings> serverFromText(const QString& text);
std::optional<ConnectionSettings> parseConnectionString(const QString& text);

} // namespace rv
