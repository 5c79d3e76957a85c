#pragma once
// What the tests of the administration windows share: finding controls by
// name, clicking, reading a grid.
#include "widgets/tablegrid.h"
#include "tests/support/dbfixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

namespace admintest {

template <class T>
T* child(QWidget& window, const char* name)
{
    T* w = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << "no control " << name;
    return w;
}

inline void click(QWidget& window, const char* button)
{
    if (auto* b = child<QAbstractButton>(window, button))
        b->click();
}

inline void type(QWidget& window, const char* edit, const QString& text)
{
    if (auto* e = child<QLineEdit>(window, edit))
        e->setText(text);
}

// Every row of the grid, its cells joined by "|".
inline QStringList gridRows(QWidget& window, const char* name = "DBGrid1")
{
    QStringList out;
    auto* grid = child<rv::TableGrid>(window, name);
    if (!grid)
        return out;
    const rv::TableGridModel* m = grid->grid();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c)
            cells << m->data(m->index(r, c)).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Makes the row whose `column` shows `value` current; false when none does.
inline bool selectRow(QWidget& window, const QString& column, const QString& value, const char* name = "DBGrid1")
{
    auto* grid = child<rv::TableGrid>(window, name);
    if (!grid)
        return false;
    const rv::TableGridModel* m = grid->grid();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->value(r, column).toString() == value) {
            grid->setCurrentIndex(m->index(r, 0));
            return true;
        }
    return false;
}

// Types into a cell of the current row as the operator would: the editor is
// opened, filled and committed.
inline void editCell(QWidget& window, const QString& column, const QString& text, const char* name = "DBGrid1")
{
    auto* grid = child<rv::TableGrid>(window, name);
    ASSERT_NE(grid, nullptr);
    const QModelIndex cell = grid->grid()->index(grid->currentRowIndex(), grid->grid()->columnIndex(column));
    ASSERT_TRUE(cell.isValid());
    grid->setCurrentIndex(cell);
    grid->edit(cell);
    // The open editor; editors closed before are hidden until they are deleted.
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr) << "no cell editor opened";
    // Chinese text cannot be sent as key clicks: it arrives as input would.
    editor->selectAll();
    editor->insert(text);
}

} // namespace admintest
