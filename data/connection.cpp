/*
 * Chooses and stores the database connection settings and converts them to and from
 * connection-string text. currentConnection prefers a server stored under server/ in the settings,
 * else the embedded SQLite file, either the default in the home folder or the one named by
 * database/file. saveConnection writes exactly what currentConnection will read back, then
 * protects the settings file. connectionString and parseConnectionString form a pair: the builder
 * quotes values that hold ';' or '"' or surrounding spaces, and the parser undoes that quoting;
 * serverFromText reads a shorter typed form.
 */
#include "data/connection.h"

#include "platform/home.h"
#include "platform/osservices.h"

#include <QFileInfo>
#include <QHash>

namespace rv {

namespace {
const char* kDefaultPassword = "58203947mpv";

// Wraps the value in double quotes and doubles each inner quote: a"b becomes "a""b", which
// parseConnectionString reads back as a"b.
QString quoted(const QString& v)
{
    QString s = v;
    return QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}
QString piece(const QString& key, const QString& value, bool last = false)
{
    // Values with leading or trailing spaces are quoted too, because the parser trims unquoted
    // values, so " x" survives only between quotes.
    const bool needQuotes = value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"'))
        || value != value.trimmed();
    return key + QLatin1Char('=') + (needQuotes ? quoted(value) : value) + (last ? QString() : QStringLiteral(";"));
}
} // namespace

QString defaultDatabaseFile() { return homePath(QStringLiteral("hmSVdatabase.mdb")); }

QString databasePassword()
{
    return setting(QStringLiteral("database/password"), QString::fromLatin1(kDefaultPassword)).toString();
}

ConnectionSettings embeddedConnection()
{
    ConnectionSettings c;
    c.engine = Engine::Sqlite;
    const QString other = setting(QStringLiteral("database/file")).toString();
    // An empty database/file setting means the default file in the home folder.
    c.file = other.isEmpty() ? defaultDatabaseFile() : other;
    c.password = databasePassword();
    return c;
}

std::optional<ConnectionSettings> configuredServer()
{
    auto s = openSettings();
    // A server counts as configured only when server/host is non-empty; the other keys then
    // default (port 5432) or stay empty.
    if (s->value(QStringLiteral("server/host")).toString().isEmpty())
        return std::nullopt;
    ConnectionSettings c;
    c.engine = Engine::Postgres;
    c.host = s->value(QStringLiteral("server/host")).toString();
    c.port = s->value(QStringLiteral("server/port"), 5432).toInt();
    c.database = s->value(QStringLiteral("server/database")).toString();
    c.user = s->value(QStringLiteral("server/user")).toString();
    c.password = s->value(QStringLiteral("server/password")).toString();
    return c;
}

ConnectionSettings currentConnection()
{
    if (auto server = configuredServer())
        return *server;
    return embeddedConnection();
}

void saveConnection(const ConnectionSettings& c)
{
    {
        auto s = openSettings();
        // Both the server group and the file key are cleared first so the new choice is the only
        // one left; otherwise an old server would keep precedence over a newly chosen file.
        s->remove(QStringLiteral("server"));
        s->remove(QStringLiteral("database/file"));
        if (c.engine == Engine::Postgres) {
            s->setValue(QStringLiteral("server/host"), c.host);
            s->setValue(QStringLiteral("server/port"), c.port);
            s->setValue(QStringLiteral("server/database"), c.database);
            s->setValue(QStringLiteral("server/user"), c.user);
            s->setValue(QStringLiteral("server/password"), c.password);
        } else if (QFileInfo(c.file).absoluteFilePath() != QFileInfo(defaultDatabaseFile()).absoluteFilePath()) {
            s->setValue(QStringLiteral("database/file"), QFileInfo(c.file).absoluteFilePath());
        }
        // Synced and released inside this block, before protectSettingsFile works on the file.
        s->sync();
    }
    protectSettingsFile();
}

QString connectionString(const ConnectionSettings& c)
{
    QString out;
    if (c.engine == Engine::Sqlite) {
        out += QStringLiteral("Driver=QSQLITE;");
        out += piece(QStringLiteral("Data Source"), c.file);
        // The password is always quoted, whatever it holds, unlike the other values.
        out += QStringLiteral("Password=") + quoted(c.password) + QLatin1Char(';');
        out += QStringLiteral("Busy Timeout=5000;");
        out += QStringLiteral("Journal Mode=WAL");
    } else {
        out += QStringLiteral("Driver=QPSQL;");
        out += piece(QStringLiteral("Host"), c.host);
        out += piece(QStringLiteral("Port"), QString::number(c.port));
        out += piece(QStringLiteral("Database"), c.database);
        out += piece(QStringLiteral("User ID"), c.user);
        out += QStringLiteral("Password=") + quoted(c.password) + QLatin1Char(';');
        out += QStringLiteral("Connect Timeout=5");
    }
    return out;
}

std::optional<ConnectionSettings> serverFromText(const QString& text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    ConnectionSettings c;
    c.engine = Engine::Postgres;
    c.database = QStringLiteral("postgres");
    c.user = QStringLiteral("postgres");
    // Each ';' piece splits at its first '='; keys are case-sensitive, unknown ones are ignored, a
    // non-numeric port becomes 0, and a text without host still gives settings with an empty host.
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = part.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = part.section(QLatin1Char('='), 1).trimmed();
        if (key == QStringLiteral("host"))
            c.host = value;
        else if (key == QStringLiteral("port"))
            c.port = value.toInt();
        else if (key == QStringLiteral("user"))
            c.user = value;
        else if (key == QStringLiteral("password"))
            c.password = value;
        else if (key == QStringLiteral("database"))
            c.database = value;
    }
    return c;
}

std::optional<ConnectionSettings> parseConnectionString(const QString& text)
{
    QHash<QString, QString> kv;
    int i = 0;
    const int n = text.size();
    while (i < n) {
        const int eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        // Keys are trimmed and lowercased, so "Data Source" and "data source" match the lookups
        // below.
        const QString key = text.mid(i, eq - i).trimmed().toLower();
        int j = eq + 1;
        QString value;
        // A quoted value ends at a lone '"', with "" inside standing for one quote, and anything
        // after the closing quote up to the next ';' is skipped: Password="a;""b"; yields a;"b.
        if (j < n && text[j] == QLatin1Char('"')) {
            ++j;
            while (j < n) {
                if (text[j] == QLatin1Char('"')) {
                    if (j + 1 < n && text[j + 1] == QLatin1Char('"')) {
                        value += QLatin1Char('"');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += text[j++];
            }
            while (j < n && text[j] != QLatin1Char(';'))
                ++j;
        } else {
            const int semi = text.indexOf(QLatin1Char(';'), j);
            value = text.mid(j, semi < 0 ? -1 : semi - j).trimmed();
            j = semi < 0 ? n : semi;
        }
        kv.insert(key, value);
        // Steps past the ';'; a repeated key replaces the earlier value through insert.
        i = j + 1;
    }
    const QString driver = kv.value(QStringLiteral("driver")).toUpper();
    ConnectionSettings c;
    c.password = kv.value(QStringLiteral("password"));
    if (driver == QStringLiteral("QSQLITE")) {
        c.engine = Engine::Sqlite;
        c.file = kv.value(QStringLiteral("data source"));
        if (c.file.isEmpty())
            return std::nullopt;
    } else if (driver == QStringLiteral("QPSQL")) {
        c.engine = Engine::Postgres;
        c.host = kv.value(QStringLiteral("host"));
        bool ok = true;
        // An absent port defaults to 5432; one present but not a number fails the whole parse.
        c.port = kv.contains(QStringLiteral("port")) ? kv.value(QStringLiteral("port")).toInt(&ok) : 5432;
        c.database = kv.value(QStringLiteral("database"));
        c.user = kv.value(QStringLiteral("user id"));
        // A server needs a host and a database; the user may be empty.
        if (c.host.isEmpty() || c.database.isEmpty() || !ok)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    return c;
}

} // namespace rv
