/*
 * Turns runner patterns into parameterised statements, runs them on a row cursor over a lazily
 * made QSqlQuery, and reports failures. prepareStatement scans a pattern once and takes the
 * arguments in order. It splits the result into SQL with ? placeholders, the values to bind, and a
 * display text used only in messages. runSqlFormat clears the shared last-error text, prepares the
 * statement and runs it through SqlQuery::execute. On failure it stores the message and, if asked,
 * passes it to reportSqlFailure, which queues messages while holdRunnerMessages(true) is in force.
 */
#include "data/sqlrunner.h"

#include "data/schema.h"
#include "platform/prompter.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>
#include <utility>

namespace rv {

namespace {

// The runner's last failure text, shared by every run: runSqlFormat clears it first and sets it on
// failure, and lastRunError reads it.
QString& lastError()
{
    static QString e;
    return e;
}

// Failure messages kept while holding is on; reportSqlFailure appends to texts and
// holdRunnerMessages(false) empties it.
struct HeldMessages {
    bool holding = false;
    QStringList texts;
};
HeldMessages& held()
{
    static HeldMessages h;
    return h;
}

// One marker at pattern[i] ('%'); returns its length, 0 when it is none.
// Fills width/zero for %0.5d and %5d forms; conv is s, d, f or g.
int markerAt(const QString& p, int i, QChar* conv, int* width)
{
    int j = i + 1;
    *width = 0;
    // The optional '0' and '.' are skipped and the digits after them become the width, so "%0.5d"
    // and "%5d" both give 5 and "%d" gives 0. A marker cut off by the end of the pattern, or
    // ending in another letter, returns 0, and the caller copies its '%' as plain text.
    if (j < p.size() && p[j] == QLatin1Char('0'))
        ++j;
    if (j < p.size() && p[j] == QLatin1Char('.'))
        ++j;
    while (j < p.size() && p[j].isDigit()) {
        *width = *width * 10 + p[j].digitValue();
        ++j;
    }
    if (j >= p.size())
        return 0;
    const QChar c = p[j];
    if (c == QLatin1Char('s') || c == QLatin1Char('d') || c == QLatin1Char('f') || c == QLatin1Char('g')) {
        *conv = c;
        // The length runs from '%' through the letter: "%0.5d" gives 5.
        return j - i + 1;
    }
    return 0;
}

// The text of one value inside a quoted literal. For %d with a width, the number is zero-padded
// (42 at width 5 gives "00042"). A value that is no integer sets error and gives "". %f and %g
// write up to 15 significant digits, and %s writes the value's text.
QString formatValue(const QVariant& v, QChar conv, int width, QString* error)
{
    if (conv == QLatin1Char('d')) {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok) {
            *error = QStringLiteral("“%1”不是有效的整数").arg(v.toString());
            return {};
        }
        return width > 0 ? QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')) : QString::number(n);
    }
    if (conv == QLatin1Char('f') || conv == QLatin1Char('g'))
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// The value bound for an unquoted marker; the width is not used here. %d binds a qlonglong (an
// error when the value is no integer), %f and %g bind a double, and %s keeps a byte array as bytes
// and turns anything else to text.
QVariant bindValue(const QVariant& v, QChar conv, QString* error)
{
    if (conv == QLatin1Char('d')) {
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok) {
            *error = QStringLiteral("“%1”不是有效的整数").arg(v.toString());
            return {};
        }
        return n;
    }
    if (conv == QLatin1Char('f') || conv == QLatin1Char('g'))
        return v.toDouble();
    if (v.typeId() == QMetaType::QByteArray)
        return v;
    return v.toString();
}

// For messages only: a byte array is shown by its size, text is quoted with inner quotes doubled
// (it's becomes 'it''s), and other values are shown as their text.
QString displayLiteral(const QVariant& v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return QStringLiteral("<%1 bytes>").arg(v.toByteArray().size());
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString();
        return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
    return v.toString();
}

} // namespace

// takeArg hands out the arguments in pattern order and sets the "too few" error once they are used
// up. The loop condition stops the scan at the first error.
PreparedStatement prepareStatement(const QString& p, const SqlArgs& args)
{
    PreparedStatement st;
    size_t next = 0;
    auto takeArg = [&](const SqlArg** out) {
        if (next >= args.size()) {
            st.error = QStringLiteral("语句的参数不足");
            return false;
        }
        *out = &args[next++];
        return true;
    };
    int i = 0;
    const int n = p.size();
    while (i < n && st.error.isEmpty()) {
        const QChar c = p[i];
        if (c == QLatin1Char('\'')) {
            // A quoted literal: find its end ('' stays inside).
            int j = i + 1;
            QString content;
            bool hasMarker = false;
            QString formatted;
            // The literal is built twice. content keeps the pattern's own text, markers and
            // doubled characters included. formatted is the value to bind: '' and %% each become
            // one character, and every marker becomes its formatted argument.
            while (j < n) {
                if (p[j] == QLatin1Char('\'')) {
                    if (j + 1 < n && p[j + 1] == QLatin1Char('\'')) {
                        content += QStringLiteral("''");
                        formatted += QLatin1Char('\'');
                        j += 2;
                        continue;
                    }
                    break;
                }
                if (p[j] == QLatin1Char('%')) {
                    if (j + 1 < n && p[j + 1] == QLatin1Char('%')) {
                        content += QStringLiteral("%%");
                        formatted += QLatin1Char('%');
                        j += 2;
                        continue;
                    }
                    QChar conv;
                    int width = 0;
                    const int len = markerAt(p, j, &conv, &width);
                    if (len > 0) {
                        const SqlArg* a = nullptr;
                        if (!takeArg(&a))
                            break;
                        // A name cannot become part of a bound text value, so an Ident inside
                        // quotes is an error.
                        if (a->isIdent()) {
                            st.error = QStringLiteral("名称不能放在引号中");
                            break;
                        }
                        // A formatting error stays in st.error; the scan runs on to the literal's
                        // end and the check after the loop stops it.
                        formatted += formatValue(a->value(), conv, width, &st.error);
                        hasMarker = true;
                        content += p.mid(j, len);
                        j += len;
                        continue;
                    }
                }
                content += p[j];
                formatted += p[j];
                ++j;
            }
            if (!st.error.isEmpty())
                break;
            // The whole literal becomes one placeholder: "like '%%%s%%'" with "ab" writes one ?,
            // binds "%ab%" and shows '%ab%'.
            if (hasMarker) {
                st.sql += QLatin1Char('?');
                st.binds << formatted;
                st.display += displayLiteral(formatted);
            } else {
                // A fixed literal: written as it stands; %% means one percent sign.
                QString lit = QLatin1Char('\'') + content;
                lit.replace(QStringLiteral("%%"), QStringLiteral("%"));
                // The closing quote is added only when one was found; a pattern that ends inside
                // the literal gets none.
                if (j < n)
                    lit += QLatin1Char('\'');
                st.sql += lit;
                st.display += lit;
            }
            // Resumes after the closing quote.
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('%')) {
            if (i + 1 < n && p[i + 1] == QLatin1Char('%')) {
                st.sql += QLatin1Char('%');
                st.display += QLatin1Char('%');
                i += 2;
                continue;
            }
            QChar conv;
            int width = 0;
            const int len = markerAt(p, i, &conv, &width);
            if (len > 0) {
                const SqlArg* a = nullptr;
                if (!takeArg(&a))
                    break;
                // An Ident is written into the SQL as it stands, but only once isKnownIdentifier
                // accepts it.
                if (a->isIdent()) {
                    const QString name = a->value().toString();
                    if (!isKnownIdentifier(name)) {
                        st.error = QStringLiteral("“%1”不是数据库中的名称").arg(name);
                        break;
                    }
                    st.sql += name;
                    st.display += name;
                } else {
                    const QVariant v = bindValue(a->value(), conv, &st.error);
                    if (!st.error.isEmpty())
                        break;
                    st.sql += QLatin1Char('?');
                    st.binds << v;
                    st.display += displayLiteral(v);
                }
                i += len;
                continue;
            }
        }
        // Any other character, including a '%' that starts no marker, is copied to both sql and
        // display.
        st.sql += c;
        st.display += c;
        ++i;
    }
    // Leftover arguments are an error too, so the markers and the arguments must match in number.
    if (st.error.isEmpty() && next < args.size())
        st.error = QStringLiteral("语句的参数过多");
    // When nothing was built before the failure, the message shows the pattern itself.
    if (!st.error.isEmpty() && st.display.isEmpty())
        st.display = p;
    return st;
}

// For example, "5%_a" gives "%5\%\_a%". An empty text gives "%%", which matches every row.
QString likeContains(const QString& text)
{
    QString e;
    e.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            e += QLatin1Char('\\');
        e += c;
    }
    return QLatin1Char('%') + e + QLatin1Char('%');
}

// ---------------------------------------------------------------- SqlQuery

SqlQuery::SqlQuery(const QSqlDatabase& db) : db_(db) {}

SqlQuery::~SqlQuery() = default;

// The old query is dropped before the connection changes, so no query of the previous connection
// is kept.
void SqlQuery::setDatabase(const QSqlDatabase& db)
{
    close();
    db_ = db;
}

// Made on db_ at first use; close resets q_, so the next call makes a fresh query.
QSqlQuery& SqlQuery::raw()
{
    if (!q_)
        q_ = std::make_unique<QSqlQuery>(db_);
    return *q_;
}

// An out-of-range row or a failed seek leaves pos_ at rows_, which eof() reports. So next() past
// the last row ends a walk, and every later value() is empty.
bool SqlQuery::seek(int row)
{
    if (!open_ || row < 0 || row >= rows_) {
        pos_ = rows_;
        return false;
    }
    if (!q_->seek(row)) {
        pos_ = rows_;
        return false;
    }
    pos_ = row;
    return true;
}

bool SqlQuery::first() { return seek(0); }

bool SqlQuery::next() { return seek(pos_ + 1); }

// Compares text row by row and stops on the first match. Without a match the cursor stays on the
// last row, or unchanged when there are no rows.
bool SqlQuery::locate(const QString& column, const QString& value)
{
    for (int r = 0; r < rows_; ++r) {
        if (seek(r) && q_->value(column).toString() == value)
            return true;
    }
    return false;
}

// Off a row this gives an invalid QVariant, so str, integer and number give "", 0 and 0.0.
QVariant SqlQuery::value(const QString& column) const
{
    if (eof())
        return {};
    return q_->value(column);
}

QVariant SqlQuery::value(int pos) const
{
    if (eof())
        return {};
    return q_->value(pos);
}

// Before the first run there is no query, so this gives an empty record and columnCount gives 0.
QSqlRecord SqlQuery::record() const { return q_ ? q_->record() : QSqlRecord(); }

int SqlQuery::columnCount() const { return record().count(); }

// Also the state every failure path of runSqlFormat leaves, so a failed query is neither open nor
// on a row.
void SqlQuery::close()
{
    q_.reset();
    open_ = false;
    rows_ = 0;
    pos_ = -1;
    affected_ = 0;
}

// A statement without binds runs directly; otherwise it is prepared and the values are bound in
// order. error_ is taken from the query even on success.
bool SqlQuery::execute(const PreparedStatement& st, bool open)
{
    close();
    QSqlQuery& q = raw();
    bool ok;
    if (st.binds.isEmpty()) {
        ok = q.exec(st.sql);
    } else {
        ok = q.prepare(st.sql);
        if (ok) {
            for (const QVariant& v : st.binds)
                q.addBindValue(v);
            ok = q.exec();
        }
    }
    error_ = q.lastError();
    if (!ok)
        return false;
    if (open) {
        open_ = true;
        // The row count comes from the driver when it reports one. Otherwise the cursor moves to
        // the last row, whose index plus one is the count (at() of 4 gives 5 rows).
        if (db_.driver()->hasFeature(QSqlDriver::QuerySize) && q.size() >= 0) {
            rows_ = q.size();
        } else if (q.last()) {
            rows_ = q.at() + 1;
        } else {
            rows_ = 0;
        }
        // For an empty result pos_ is 0, equal to rows_, so eof() is true while isOpen() is true.
        if (rows_ > 0)
            first();
        else
            pos_ = 0;
    } else {
        // A negative (unknown) count is reported as 0.
        affected_ = q.numRowsAffected();
        if (affected_ < 0)
            affected_ = 0;
    }
    return true;
}

// ---------------------------------------------------------------- runner

QString sqlErrorText(const QString& statement, const QSqlError& error)
{
    // A native code that is no number is shown as 0. The database's text is used, and the driver's
    // text when that is empty.
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return QStringLiteral("运行Sql语句“%1”时出错：%2  %3").arg(statement).arg(numeric ? code : 0).arg(text);
}

QString lastRunError() { return lastError(); }

void reportSqlFailure(const QString& text)
{
    if (held().holding) {
        held().texts << text;
        return;
    }
    prompter().message(text, QStringLiteral("出错"), Icon::Error);
}

// The list is taken out before anything is shown, and holding is already off. So a failure
// reported while these are shown goes straight to the prompter.
void holdRunnerMessages(bool hold)
{
    HeldMessages& h = held();
    h.holding = hold;
    if (hold)
        return;
    const QStringList texts = std::exchange(h.texts, {});
    for (const QString& t : texts)
        prompter().message(t, QStringLiteral("出错"), Icon::Error);
}

// Errors in preparing the statement never reach the database. They get the same message form as
// database errors, with code 0, and the query is closed on either kind of failure.
int runSqlFormat(SqlQuery& query, const QString& pattern, const SqlArgs& args, bool open, bool showError)
{
    lastError().clear();
    const PreparedStatement st = prepareStatement(pattern, args);
    if (!st.error.isEmpty()) {
        query.close();
        lastError() = QStringLiteral("运行Sql语句“%1”时出错：%2  %3").arg(st.display).arg(0).arg(st.error);
        if (showError)
            reportSqlFailure(lastError());
        return open ? -1 : 0;
    }
    if (!query.execute(st, open)) {
        const QSqlError err = query.lastError();
        query.close();
        lastError() = sqlErrorText(st.display, err);
        if (showError)
            reportSqlFailure(lastError());
        return open ? -1 : 0;
    }
    return open ? query.rowCount() : query.affected();
}

int runSql(SqlQuery& query, const QString& statement, bool open, bool showError)
{
    // A finished statement: its '%' characters are its own, never markers.
    QString escaped = statement;
    // For example, "like 'a%'" becomes "like 'a%%'", which prepareStatement writes back as 'a%'
    // with nothing bound.
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return runSqlFormat(query, escaped, {}, open, showError);
}

} // namespace rv
