#pragma once
// A grid over one table, the pattern of every list-maintenance window: the
// rows of a select shown whole-row selected, optionally edited in place.
//
// Edits of a row are kept until the row is saved — when the current row
// changes, when the window asks for it (an "更新" button), before the grid is
// read again and when the grid is hidden (its window closes) — and are then
// written with one update keyed on the key column; a failing update is
// reported by the statement runner and the row shows the stored values again.
//
//   auto* grid = new TableGrid(QStringLiteral("驾照类型表"), QStringLiteral("id"), this);
//   grid->setSelect(QStringLiteral("select id,驾照类型 from 驾照类型表 where 1=1"));
//   grid->setEditableColumns({QStringLiteral("驾照类型")});
//   grid->reload();
#include "data/sqlrunner.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QTableView>
#include <vector>

namespace rv {

class TableGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // `table` and `keyColumn` name the schema's table and the column that
    // identifies a row in it; the key must be one of the select's columns.
    TableGridModel(const QString& table, const QString& keyColumn, QObject* parent = nullptr);

    // The select that fills the grid (a runner pattern); its columns are the grid's.
    void setSelect(const QString& pattern, const SqlArgs& args = {});
    void setEditableColumns(const QStringList& columns);
    // The heading shown for a column (the column's name when none is given).
    void setColumnTitle(const QString& column, const QString& title) { titles_.insert(column, title); }
    // Saves pending edits, then reads the rows again. False when the select
    // failed (the runner reported it; the grid is then empty).
    bool reload();

    int columnIndex(const QString& column) const { return columns_.indexOf(column); }
    const QStringList& columns() const { return columns_; }
    // A cell as shown (pending edits included); invalid outside the grid.
    QVariant value(int row, const QString& column) const;
    QVariant key(int row) const { return value(row, key_); }
    int rowOfKey(const QVariant& key) const;

    // Whether a row has edits not yet written, and which.
    bool isDirty() const { return !pending_.isEmpty(); }
    int dirtyRow() const { return isDirty() ? pendingRow_ : -1; }
    // Writes the pending edits; true when written or when nothing was pending.
    // A row deleted meanwhile is said, and its edits dropped (false).
    bool saveRow();
    // Drops the pending edits.
    void revertRow();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // The views' "submit the row cache" (Enter in an editor) does not write:
    // a row is written when it is left or saved.
    bool submit() override { return true; }
    void revert() override {}

private:
    bool isIntegerColumn(int column) const;
    QString table_;
    QString key_;
    QString pattern_;
    SqlArgs args_;
    QStringList columns_;
    QSet<QString> editable_;
    QHash<QString, QString> titles_;
    std::vector<QVariantList> rows_;
    int pendingRow_ = -1;
    QHash<int, QVariant> pending_;   // column → new value
};

class TableGrid : public QTableView {
    Q_OBJECT
public:
    TableGrid(const QString& table, const QString& keyColumn, QWidget* parent = nullptr);

    TableGridModel* grid() const { return model_; }
    void setSelect(const QString& pattern, const SqlArgs& args = {}) { model_->setSelect(pattern, args); }
    void setEditableColumns(const QStringList& columns);

    // Reads the rows again and keeps the current row (by its key) when it is
    // still there; otherwise the first row becomes current, as in a freshly
    // opened list.
    bool reload();
    // The current row (-1: none) and a cell of it.
    int currentRowIndex() const;
    QVariant current(const QString& column) const;
    // Makes the row with this key current; false when there is none.
    bool selectKey(const QVariant& key);
    // Takes what an open cell editor holds and writes the pending edits:
    // 1 written, 0 nothing was pending, -1 failed (reported).
    int saveEdits();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void commitOpenEditor();
    TableGridModel* model_;
};

} // namespace rv
