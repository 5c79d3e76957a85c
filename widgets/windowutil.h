#pragma once
// Small helpers that windows share.
#include "data/sqlrunner.h"

#include <QLabel>
#include <QList>
#include <QString>

class QDateEdit;
class QLineEdit;
class QAbstractItemModel;
class QSqlQueryModel;
class QTableView;
class QWidget;

namespace rv {

// The first column of every row of a select, as integers (empty on failure,
// which the runner reports).
QList<int> readIntegers(const QString& pattern, const SqlArgs& args = {});

// The number a new row gets: the smallest free number from `from` among the
// numbers the select returns.
int nextFreeNumber(const QString& pattern, int from);

// Lets the edit take only the characters of `allowed` (a character class such
// as "0-9a-z"); other keys are swallowed, pasted text with others is refused.
// `maxLength` 0 leaves the length open.
void acceptOnly(QLineEdit* edit, const QString& allowed, int maxLength = 0);

// A label with `text` whose buddy is `control`.
QLabel* labelFor(const QString& text, QWidget* control, QWidget* parent);

// Runs a statement one of whose values is a secret (a password hash): a
// failure is reported in the runner's form with the secret shown as "******".
// Returns the number of affected rows, 0 on failure.
int runSqlHidingSecret(SqlQuery& query, const QString& pattern, const SqlArgs& args, const QString& secret);

// Gives a control its object name (the name tests and tools find it by).
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A read-only list grid over `model`: whole rows selected one at a time, no
// row numbers, `accessibleName` for screen readers.
QTableView* makeListGrid(QWidget* parent, QAbstractItemModel* model, const char* objectName,
                         const QString& accessibleName);

// Makes a line edit turn what is typed into upper case (the "upper-case
// input" of names, identity numbers and licence classes).
void setUpperCaseInput(QLineEdit* edit);

// A date picker ("yyyy-MM-dd", with a calendar) standing on today.
QDateEdit* makeDatePicker(QWidget* parent, const char* objectName);

// The name of a stage as 进度状态表 gives it ("" when none; a failing select
// is reported).
QString stageNameOf(const QString& code);

// Said when a change is saved to a row another workstation deleted meanwhile.
QString recordGoneMessage();

// Runs a select with values (a runSqlFormat pattern) into a grid's model and
// fetches every row; the row count, −1 on failure (shown in the runner's form).
int setGridQuery(QSqlQueryModel* model, const QString& pattern, const SqlArgs& args);

} // namespace rv
