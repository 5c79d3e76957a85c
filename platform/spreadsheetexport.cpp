/*
 * Writes a list of headings and text rows into a new workbook and walks the user through saving it
 * with the prompter. The model overload flattens the model into those texts and hands them to the
 * list overload. That overload warns, asks for a path, calls writeList, then reports or opens the
 * file. writeList on its own fills and saves the Workbook, and qtFileFilter turns the
 * bar-separated filter strings into Qt's dialog form.
 */
#include "platform/spreadsheetexport.h"

#include "platform/prompter.h"
#include "platform/spreadsheet.h"

#include <QAbstractItemModel>

namespace rv {

QString qtFileFilter(const QString& barSeparated)
{
    // Parts pair up as description and pattern, so an odd last part has no pattern and the loop
    // drops it. For "excel文件（*.xls）|*.xls" the full-width suffix "（*.xls）" is swapped for
    // "(*.xls)", giving "excel文件(*.xls)", and nothing more is appended.
    const QStringList parts = barSeparated.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // Patterns are split at ';' and joined with spaces, so "*.a;*.b" becomes "*.a *.b".
        const QString pattern = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' ')).trimmed();
        const QString wide = QStringLiteral("（") + pattern + QStringLiteral("）");
        const QString narrow = QStringLiteral("(") + pattern + QStringLiteral(")");
        if (description.endsWith(wide))
            description = description.left(description.size() - wide.size()) + narrow;
        if (!description.endsWith(narrow))
            description += QLatin1Char(' ') + narrow;
        filters << description;
    }
    // A string without any '|' yields no pair and is returned unchanged.
    if (filters.isEmpty())
        return barSeparated;
    return filters.join(QStringLiteral(";;"));
}

QString xlsSaveFilter() { return qtFileFilter(QStringLiteral("excel文件（*.xls）|*.xls")); }

bool writeList(const QString& path, const QStringList& headings, const QList<QStringList>& rows, QString* error)
{
    Workbook book;
    auto start = [&](Worksheet& s) {
        for (qsizetype c = 0; c < headings.size(); ++c)
            s.setText(1, static_cast<int>(c) + 1, headings[c]);
        s.fitColumns();
        return &s;
    };
    Worksheet* sheet = start(book.firstSheet());
    // Row 1 holds the headings, so each sheet takes rows 2 to kListRowsPerSheet, that is 65535
    // records, before the next sheet starts.
    int r = 2;
    for (const QStringList& row : rows) {
        if (r > kListRowsPerSheet) {
            // A full sheet: the list goes on on the next one, under the headings again.
            sheet = start(book.addSheet(QStringLiteral("Sheet%1").arg(book.sheetCount() + 1)));
            r = 2;
        }
        for (qsizetype c = 0; c < row.size(); ++c)
            sheet->setText(r, static_cast<int>(c) + 1, row[c]);
        ++r;
    }
    return book.save(path, error);
}

bool exportList(const QStringList& headings, const QList<QStringList>& rows, const ListExportOptions& options)
{
    Prompter& p = prompter();
    if (options.warnFirst)
        p.info(kCloseExcelFirst);
    const QString path = p.saveFileName(options.dialogCaption, options.suggestedName, xlsSaveFilter(), QStringLiteral("xls"));
    if (path.isEmpty())
        return false;
    QString error;
    if (!writeList(path, headings, rows, &error)) {
        p.warn(error);
        return false;
    }
    // Returns true even when the file cannot be opened, since it is already saved and only the
    // message differs.
    if (!options.doneMessage.isEmpty())
        p.info(options.doneMessage);
    else if (!p.openLocalFile(path))
        p.info(kNoExcel);
    return true;
}

bool exportList(QAbstractItemModel& model, const ListExportOptions& options)
{
    // Fetching comes before counting, so rowCount covers every row rather than only the first
    // batch.
    while (model.canFetchMore(QModelIndex()))
        model.fetchMore(QModelIndex());
    QStringList headings;
    for (int c = 0; c < model.columnCount(); ++c)
        headings << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QList<QStringList> rows;
    rows.reserve(model.rowCount());
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model.columnCount(); ++c)
            row << model.data(model.index(r, c), Qt::DisplayRole).toString();
        rows << row;
    }
    return exportList(headings, rows, options);
}

} // namespace rv
