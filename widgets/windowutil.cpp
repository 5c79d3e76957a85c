/*
 * Helpers the windows share. Some read integers and free numbers through the SQL runner. Others
 * limit what line edits accept, or build labels, list grids and date pickers. One runs a statement
 * whose error text must not show a secret, and another loads a grid model. The database helpers
 * work on db().connection(). Failures from runSqlHidingSecret and setGridQuery are shown through
 * prompter() with the title "出错".
 */
#include "widgets/windowutil.h"

#include "data/clock.h"
#include "data/database.h"
#include "data/numbering.h"
#include "platform/prompter.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QHeaderView>
#include <QTableView>
#include <QValidator>

namespace rv {

namespace {
// Upper-cases the text in place and accepts anything, so it changes case but never refuses a
// character.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};
} // namespace

QList<int> readIntegers(const QString& pattern, const SqlArgs& args)
{
    QList<int> out;
    SqlQuery q(db().connection());
    // n is the row count the runner gives. The loop also stops at the first row seek cannot reach.
    const int n = runSqlFormat(q, pattern, args, true, true);
    for (int r = 0; r < n && q.seek(r); ++r)
        out << static_cast<int>(q.integer(0));
    return out;
}

int nextFreeNumber(const QString& pattern, int from)
{
    // The pattern runs with no values, so it must be a complete select by itself.
    return smallestFreeNumber(readIntegers(pattern), from);
}

void acceptOnly(QLineEdit* edit, const QString& allowed, int maxLength)
{
    // For example, allowed "0-9" with maxLength 6 gives "[0-9]{0,6}", and maxLength 0 gives
    // "[0-9]*". The edit owns the validator, so it is deleted with the edit.
    const QString quantity = maxLength > 0 ? QStringLiteral("{0,%1}").arg(maxLength) : QStringLiteral("*");
    edit->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QLatin1Char('[') + allowed + QLatin1Char(']') + quantity), edit));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
}

QLabel* labelFor(const QString& text, QWidget* control, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(control);
    return label;
}

int runSqlHidingSecret(SqlQuery& query, const QString& pattern, const SqlArgs& args, const QString& secret)
{
    const int n = runSqlFormat(query, pattern, args, false, false);
    QString error = lastRunError();
    // The error text is masked before it is shown, so the prompt never contains the secret. An
    // empty secret is not used for the replacement.
    if (!error.isEmpty()) {
        if (!secret.isEmpty())
            error.replace(secret, QStringLiteral("******"));
        prompter().message(error, QStringLiteral("出错"), Icon::Error);
        return 0;
    }
    return n;
}

QTableView* makeListGrid(QWidget* parent, QAbstractItemModel* model, const char* objectName,
                         const QString& accessibleName)
{
    auto* grid = named(new QTableView(parent), objectName);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setAccessibleName(accessibleName);
    return grid;
}

void setUpperCaseInput(QLineEdit* edit) { edit->setValidator(new UpperCaseValidator(edit)); }

int setGridQuery(QSqlQueryModel* model, const QString& pattern, const SqlArgs& args)
{
    const PreparedStatement st = prepareStatement(pattern, args);
    QSqlQuery q(db().connection());
    // Both the statement builder and prepare must succeed. The values are then bound by position,
    // in the order of st.binds.
    bool ok = st.error.isEmpty() && q.prepare(st.sql);
    if (ok) {
        for (const QVariant& v : st.binds)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        // A builder error is turned into a StatementError, so both kinds of failure reach
        // sqlErrorText in the same form.
        const QSqlError e = st.error.isEmpty() ? q.lastError()
                                               : QSqlError(st.error, st.error, QSqlError::StatementError);
        q = QSqlQuery();
        // Clears the model so the grid shows no rows from an earlier query.
        model->clear();
        prompter().message(sqlErrorText(st.display, e), QStringLiteral("出错"), Icon::Error);
        return -1;
    }
    model->setQuery(std::move(q));
    // QSqlQueryModel fetches rows in batches. Fetching until none remain makes rowCount the full
    // total.
    while (model->canFetchMore())
        model->fetchMore();
    return model->rowCount();
}

QDateEdit* makeDatePicker(QWidget* parent, const char* objectName)
{
    auto* edit = new QDateEdit(today(), parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return edit;
}

QString stageNameOf(const QString& code)
{
    SqlQuery q(db().connection());
    // Any result of zero or less, whether no row or a failure, gives "". The code is put between
    // the quotes of '%s'.
    if (runSqlFormat(q, QStringLiteral("select statename from 进度状态表 where bh='%s'"), {code}, true, true) <= 0)
        return {};
    return q.str(0);
}

QString recordGoneMessage() { return QStringLiteral("该记录已被删除（可能是其他工作站），修改没有保存"); }

} // namespace rv
