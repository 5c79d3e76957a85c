/*
 * Shows the rows of one select in a row-selecting table view and writes in-place edits back with
 * one update per row. TableGridModel copies the select's result into rows_ and keeps the edits of
 * at most one row in pending_, which value() lays over the stored cells until saveRow() writes
 * them or revertRow() drops them. TableGrid calls saveRow() when the current row changes, before a
 * reload, from saveEdits() and when it is hidden, each time after committing any open cell editor.
 * The schema decides which columns are integers, which sets both the type handed to the view and
 * whether a value is quoted in the update. setSelect() must come before reload(), which runs the
 * select.
 */
#include "widgets/tablegrid.h"

#include "data/database.h"
#include "data/schema.h"
#include "widgets/windowutil.h"
#include "platform/prompter.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <algorithm>

namespace rv {

namespace {
// True only when the schema knows both the table and the column and types it Key or Int; anything
// unknown counts as text, so it is quoted in updates and shown as a string.
bool isIntegerType(const QString& table, const QString& column)
{
    if (const Table* t = findTable(table))
        for (const Column& c : t->columns)
            if (c.name == column)
                return c.type == ColumnType::Key || c.type == ColumnType::Int;
    return false;
}
} // namespace

// ---------------------------------------------------------------- model

TableGridModel::TableGridModel(const QString& table, const QString& keyColumn, QObject* parent)
    : QAbstractTableModel(parent), table_(table), key_(keyColumn)
{
}

void TableGridModel::setSelect(const QString& pattern, const SqlArgs& args)
{
    pattern_ = pattern;
    args_ = args;
}

void TableGridModel::setEditableColumns(const QStringList& columns)
{
    editable_ = QSet<QString>(columns.begin(), columns.end());
}

bool TableGridModel::reload()
{
    // Saved before the select runs, because the reset below clears pending_ and the edits would
    // otherwise be lost.
    saveRow();
    SqlQuery q(db().connection());
    const int n = runSqlFormat(q, pattern_, args_, true, true);
    beginResetModel();
    rows_.clear();
    pending_.clear();
    pendingRow_ = -1;
    // When the select fails the query is not open: rows_ stays empty while columns_ keeps the
    // names of the last successful select.
    if (q.isOpen()) {
        const QSqlRecord rec = q.record();
        columns_.clear();
        for (int c = 0; c < rec.count(); ++c)
            columns_ << rec.fieldName(c);
        rows_.reserve(static_cast<size_t>(qMax(n, 0)));
        // Each row is copied by seeking its index below the runner's count; the loop stops early
        // if a seek fails.
        for (int r = 0; r < n && q.seek(r); ++r) {
            QVariantList row;
            row.reserve(columns_.size());
            for (int c = 0; c < columns_.size(); ++c)
                row << q.value(c);
            rows_.push_back(std::move(row));
        }
    }
    endResetModel();
    // A negative count is a failed select; zero rows is still a success.
    return n >= 0;
}

QVariant TableGridModel::value(int row, const QString& column) const
{
    const int c = columns_.indexOf(column);
    if (row < 0 || row >= static_cast<int>(rows_.size()) || c < 0)
        return {};
    // Only the pending row's edited cells are overlaid, so the grid shows typed values before they
    // are written.
    if (row == pendingRow_ && pending_.contains(c))
        return pending_.value(c);
    return rows_[static_cast<size_t>(row)][c];
}

// Keys are compared as text, so an integer key 7 matches a stored "7". The scan is linear and the
// first match wins; the result is -1 when the key column is not among the select's columns or the
// key is invalid.
int TableGridModel::rowOfKey(const QVariant& key) const
{
    const int c = columns_.indexOf(key_);
    if (c < 0 || !key.isValid())
        return -1;
    for (size_t r = 0; r < rows_.size(); ++r)
        if (rows_[r][c].toString() == key.toString())
            return static_cast<int>(r);
    return -1;
}

bool TableGridModel::isIntegerColumn(int column) const
{
    return column >= 0 && column < columns_.size() && isIntegerType(table_, columns_[column]);
}

bool TableGridModel::saveRow()
{
    if (!isDirty())
        return true;
    const int row = pendingRow_;
    const int keyColumn = columns_.indexOf(key_);
    // Without the key column, or with a pending row outside the rows held, no update can be keyed,
    // so the edits are dropped.
    if (keyColumn < 0 || row < 0 || row >= static_cast<int>(rows_.size())) {
        revertRow();
        return false;
    }
    // "update <table> set <column>=<value>,... where <key>=<the row's key>"
    QString pattern = QStringLiteral("update %s set ");
    SqlArgs args{Ident{table_}};
    // The set list follows column order: edits to columns 2 and 1 of (id, name, code) give "update
    // <table> set name='…',code='…' where id=7".
    QList<int> changed = pending_.keys();
    std::sort(changed.begin(), changed.end());
    for (int i = 0; i < changed.size(); ++i) {
        const int c = changed[i];
        if (i > 0)
            pattern += QLatin1Char(',');
        // Integer columns get %d with the value as a long long; the others get a quoted %s with
        // the value's text.
        pattern += isIntegerColumn(c) ? QStringLiteral("%s=%d") : QStringLiteral("%s='%s'");
        args.push_back(Ident{columns_[c]});
        args.push_back(isIntegerColumn(c) ? SqlArg(pending_.value(c).toLongLong()) : SqlArg(pending_.value(c).toString()));
    }
    pattern += isIntegerColumn(keyColumn) ? QStringLiteral(" where %s=%d") : QStringLiteral(" where %s='%s'");
    args.push_back(Ident{key_});
    const QVariant key = rows_[static_cast<size_t>(row)][keyColumn];
    args.push_back(isIntegerColumn(keyColumn) ? SqlArg(key.toLongLong()) : SqlArg(key.toString()));

    SqlQuery q(db().connection());
    const int n = runSqlFormat(q, pattern, args, false, true);
    // The runner has already reported the error; dropping the edits makes the row show its stored
    // values again.
    if (!lastRunError().isEmpty()) {
        revertRow();
        return false;
    }
    if (n == 0) {
        // Deleted at another workstation meanwhile: nothing was saved.
        revertRow();
        prompter().info(recordGoneMessage());
        return false;
    }
    // Edits reach rows_ only after a successful write, so rows_ keeps matching what was written.
    for (auto it = pending_.constBegin(); it != pending_.constEnd(); ++it)
        rows_[static_cast<size_t>(row)][it.key()] = it.value();
    pending_.clear();
    pendingRow_ = -1;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

void TableGridModel::revertRow()
{
    const int row = pendingRow_;
    pending_.clear();
    pendingRow_ = -1;
    if (row >= 0 && row < rowCount())
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int TableGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TableGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // A column index outside the grid gives an empty name, so value() returns an invalid value.
    const QVariant v = value(index.row(), columns_.value(index.column()));
    // Integer columns are given to the view as int, with null left empty; every other value is
    // given as text, so a null shows as "".
    if (isIntegerColumn(index.column()))
        return v.isNull() ? QVariant() : QVariant(v.toInt());
    return v.toString();
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return titles_.value(columns_.value(section), columns_.value(section));
    return {};
}

Qt::ItemFlags TableGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Editability is looked up by column name, so setEditableColumns() can come before the first
    // reload().
    if (index.isValid() && editable_.contains(columns_.value(index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

bool TableGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    QVariant v = value;
    if (isIntegerColumn(index.column())) {
        bool ok = false;
        // Text is trimmed and must parse whole: " 42 " becomes 42, while "4a" is refused and the
        // editor's value is dropped.
        const qlonglong n = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        v = n;
    } else {
        v = value.toString();
    }
    const int row = index.row();
    // Only one row can hold edits, so moving to another row writes the previous row's edits first,
    // whatever the outcome.
    if (isDirty() && pendingRow_ != row)
        saveRow();   // another row was being edited: it is left now
    const QVariant stored = rows_[static_cast<size_t>(row)][index.column()];
    // Typing back the stored value un-pends that column and clears the pending row once nothing is
    // left. A null stored cell is always treated as changed, so even "" typed there is written.
    if (v.toString() == stored.toString() && !stored.isNull()) {
        if (pendingRow_ == row)
            pending_.remove(index.column());
        if (pending_.isEmpty())
            pendingRow_ = -1;
    } else {
        pendingRow_ = row;
        pending_.insert(index.column(), v);
    }
    emit dataChanged(index, index);
    return true;
}

// ---------------------------------------------------------------- view

TableGrid::TableGrid(const QString& table, const QString& keyColumn, QWidget* parent)
    : QTableView(parent), model_(new TableGridModel(table, keyColumn, this))
{
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Editing stays off until setEditableColumns() names columns.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setStretchLastSection(true);
    // Only a change of row writes edits; moving between cells of the same row keeps them pending,
    // and the first selection (no previous index) writes nothing.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                if (previous.isValid() && current.row() != previous.row())
                    model_->saveRow();
            });
}

void TableGrid::setEditableColumns(const QStringList& columns)
{
    model_->setEditableColumns(columns);
    // Any key press on a cell also opens its editor, so typing replaces the cell directly.
    setEditTriggers(columns.isEmpty() ? QAbstractItemView::NoEditTriggers
                                      : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                            | QAbstractItemView::AnyKeyPressed);
}

bool TableGrid::reload()
{
    // The open editor is committed so its text joins the pending edits, and the current key is
    // read before the reload so the same row can be found again.
    commitOpenEditor();
    const QVariant key = model_->key(currentRowIndex());
    const bool ok = model_->reload();
    int row = model_->rowOfKey(key);
    // An empty grid leaves the current index as it was.
    if (row < 0 && model_->rowCount() > 0)
        row = 0;
    if (row >= 0)
        setCurrentIndex(model_->index(row, 0));
    return ok;
}

int TableGrid::currentRowIndex() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

QVariant TableGrid::current(const QString& column) const { return model_->value(currentRowIndex(), column); }

bool TableGrid::selectKey(const QVariant& key)
{
    const int row = model_->rowOfKey(key);
    if (row < 0)
        return false;
    setCurrentIndex(model_->index(row, 0));
    scrollTo(currentIndex());
    return true;
}

int TableGrid::saveEdits()
{
    commitOpenEditor();
    if (!model_->isDirty())
        return 0;
    // The editor commit above may itself have created the pending edits.
    return model_->saveRow() ? 1 : -1;
}

void TableGrid::commitOpenEditor()
{
    // Outside the editing state there is no open editor whose text could be lost.
    if (state() != QAbstractItemView::EditingState)
        return;
    // The open cell editor is a child of the viewport; closed ones are hidden
    // until deleted. (While the window closes, the open one is not visible
    // either, but it is not hidden itself.)
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (editor->isHidden())
            continue;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TableGrid::hideEvent(QHideEvent* event)
{
    // Hiding, as when the window closes, writes any edit still open or pending before the view
    // goes away.
    commitOpenEditor();
    model_->saveRow();
    QTableView::hideEvent(event);
}

} // namespace rv
