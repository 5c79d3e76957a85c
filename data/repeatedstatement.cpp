#include "data/repeatedstatement.h"

#include "data/database.h"

#include <QSqlError>

namespace rv {

RepeatedStatement::RepeatedStatement(const QString& pattern) : RepeatedStatement(pattern, db().connection()) {}

RepeatedStatement::RepeatedStatement(const QString& pattern, const QSqlDatabase& db) : pattern_(pattern), db_(db) {}

RepeatedStatement::~RepeatedStatement() = default;

namespace {
// Whether the runner bound each argument as it is, one parameter per marker.
bool bindsArgumentsAsTheyAre(const PreparedStatement& st, const SqlArgs& args)
{
    if (st.binds.size() != static_cast<qsizetype>(args.size()))
        return false;
    for (size_t i = 0; i < args.size(); ++i) {
        const QVariant& given = args[i].value();
        const QVariant& bound = st.binds.at(static_cast<qsizetype>(i));
        if (args[i].isIdent() || given.typeId() != bound.typeId() || given != bound)
            return false;
    }
    return true;
}
} // namespace

bool RepeatedStatement::run(const SqlArgs& args)
{
    // After the first row the values go straight to the prepared statement
    // when the pattern binds every argument as it is (each marker a value of
    // its own, texts for '%s', integers for %d); otherwise the runner works
    // out the parameters of every row.
    bool direct = query_ && directBinding_ && args.size() == types_.size();
    for (size_t i = 0; direct && i < args.size(); ++i)
        direct = !args[i].isIdent() && args[i].value().typeId() == types_[i];
    if (direct) {
        for (size_t i = 0; i < args.size(); ++i)
            query_->bindValue(static_cast<int>(i), args[i].value());
    } else {
        const PreparedStatement st = prepareStatement(pattern_, args);
        if (!st.error.isEmpty()) {
            error_ = QStringLiteral("运行Sql语句“%1”时出错：0  %2").arg(st.display, st.error);
            return false;
        }
        if (!query_ || st.sql != preparedSql_) {
            query_ = std::make_unique<QSqlQuery>(db_);
            query_->setForwardOnly(true);
            if (!query_->prepare(st.sql)) {
                error_ = sqlErrorText(st.display, query_->lastError());
                query_.reset();
                return false;
            }
            preparedSql_ = st.sql;
            directBinding_ = bindsArgumentsAsTheyAre(st, args);
            types_.clear();
            for (const SqlArg& a : args)
                types_.push_back(a.value().typeId());
        }
        for (int i = 0; i < st.binds.size(); ++i)
            query_->bindValue(i, st.binds.at(i));
    }
    if (!query_->exec()) {
        // The statement with its values, as the runner shows a failure. It is
        // prepared again next time: a server may have dropped it with the
        // failed statement's savepoint.
        error_ = sqlErrorText(prepareStatement(pattern_, args).display, query_->lastError());
        query_.reset();
        preparedSql_.clear();
        return false;
    }
    return true;
}

} // namespace rv
