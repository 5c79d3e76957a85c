#pragma once
// Query objects of the one connection and the statement runner.
//
// Values never become SQL text. A statement is written as a pattern with the
// markers of the platform's format function: '%s' (a quoted text), %d (an
// integer), %f (a number), '%0.5d' (zero-padded), %% (a percent sign). The
// runner turns every quoted literal that holds markers into one bound
// parameter (so "like '%%%s%%'" binds "%" + text + "%") and every unquoted
// marker into a bound parameter of its own. Only an `Ident` argument, a name
// checked against the tables of the schema, is written into the statement.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <vector>

namespace rv {

// An identifier that varies (a flag column chosen by subject): accepted only
// when it names a table or a column of the schema.
struct Ident {
    QString name;
};

// One argument of a pattern.
class SqlArg {
public:
    SqlArg(const QString& s) : v_(s) {}
    SqlArg(const char* s) : v_(QString::fromUtf8(s)) {}
    SqlArg(int i) : v_(qlonglong(i)) {}
    SqlArg(qint64 i) : v_(qlonglong(i)) {}
    SqlArg(double d) : v_(d) {}
    SqlArg(const QByteArray& b) : v_(b) {}
    SqlArg(const Ident& id) : v_(id.name), ident_(true) {}
    const QVariant& value() const { return v_; }
    bool isIdent() const { return ident_; }

private:
    QVariant v_;
    bool ident_ = false;
};
using SqlArgs = std::vector<SqlArg>;

// A pattern turned into a statement with positional placeholders.
struct PreparedStatement {
    QString sql;              // with ? placeholders
    QVariantList binds;       // in order
    QString display;          // the statement with its values, for messages only
    QString error;            // non-empty when the pattern and arguments do not fit
};
PreparedStatement prepareStatement(const QString& pattern, const SqlArgs& args);

// '%' + text with %, _ and \ escaped + '%', for "like '%s' escape '\'".
QString likeContains(const QString& text);

// A query bound to a connection, with the reading operations the windows use.
class SqlQuery {
public:
    explicit SqlQuery(const QSqlDatabase& db = QSqlDatabase());
    ~SqlQuery();
    SqlQuery(const SqlQuery&) = delete;
    SqlQuery& operator=(const SqlQuery&) = delete;
    void setDatabase(const QSqlDatabase& db);

    bool isOpen() const { return open_; }
    bool isEmpty() const { return rows_ == 0; }
    int rowCount() const { return rows_; }
    bool eof() const { return !open_ || pos_ >= rows_ || pos_ < 0; }
    int position() const { return pos_; }
    bool first();
    bool next();
    bool seek(int row);
    // Moves to the first row whose column equals `value` (as text).
    bool locate(const QString& column, const QString& value);

    QVariant value(const QString& column) const;
    QVariant value(int pos) const;
    QString str(const QString& column) const { return value(column).toString(); }
    QString str(int pos) const { return value(pos).toString(); }
    qint64 integer(const QString& column) const { return value(column).toLongLong(); }
    qint64 integer(int pos) const { return value(pos).toLongLong(); }
    double number(const QString& column) const { return value(column).toDouble(); }
    QSqlRecord record() const;
    int columnCount() const;

    void close();
    // The underlying query (made on first use).
    QSqlQuery& raw();

    // Runs a prepared statement; used by the runner.
    bool execute(const PreparedStatement& st, bool open);
    QSqlError lastError() const { return error_; }
    int affected() const { return affected_; }

private:
    QSqlDatabase db_;
    std::unique_ptr<QSqlQuery> q_;   // destroyed on close, before the connection closes
    QSqlError error_;
    bool open_ = false;
    int rows_ = 0;
    int pos_ = -1;
    int affected_ = 0;
};

// Runs one statement. open = true: the number of rows (the query left on its
// first row), −1 on failure. open = false: the number of affected rows, 0 on
// failure. A failure is shown as "运行Sql语句“…”时出错：<code>  <text>"
// under "出错" when showError is true, and never passed on.
int runSql(SqlQuery& query, const QString& statement, bool open, bool showError);
int runSqlFormat(SqlQuery& query, const QString& pattern, const SqlArgs& args, bool open, bool showError);

// Shows a failure in the runner's form ("出错", error icon); while a write
// transaction is open the message is held and shown when it has ended.
void reportSqlFailure(const QString& text);
// Switched by the data module as its transactions begin and end: true holds
// the failure messages, false shows those held, in order.
void holdRunnerMessages(bool hold);

// The text of the failure message.
QString sqlErrorText(const QString& statement, const QSqlError& error);

// The last failure of the runner, for callers that must tell success from an
// empty result (cleared by each run).
QString lastRunError();

} // namespace rv
