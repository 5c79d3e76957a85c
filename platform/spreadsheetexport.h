#pragma once
// The list export ("导出") that the list dialogs share: a heading row and one
// row per record, every value as text, into the first sheet of a new .xls
// workbook, columns fitted to their content.
//
//     if (model->rowCount() == 0)
//         return;
//     rv::ListExportOptions options;
//     options.warnFirst = true;                       // "导出之前请关闭所有打开的Excel文件！"
//     rv::exportList(*model, options);                // or exportList(headings, rows, options)
//
// The steps, all through rv::prompter():
// 1. with `warnFirst`, the message "导出之前请关闭所有打开的Excel文件！" (caption "提示");
// 2. the save dialog, filter rv::xlsSaveFilter(), default suffix "xls";
//    cancelling stops (returns false, says nothing more);
// 3. the workbook is written (safely: a temporary file renamed into place);
//    a failure shows the writer's error text (caption "提示", warning icon)
//    and returns false;
// 4. without `doneMessage`, the saved file is opened with the desktop's
//    spreadsheet program (Excel, WPS, LibreOffice); when that fails the
//    message "您没有安装微软的excel应用程序" (caption "提示") is shown, the
//    file stays saved. With `doneMessage` (for the commands that close the
//    spreadsheet program instead, e.g. "已导出" or "已成功导出!"), that message
//    is shown (caption "提示", information icon) and nothing is opened.
// Returns whether the file was written.
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractItemModel;

namespace rv {

struct ListExportOptions {
    bool warnFirst = false;       // warn to close open spreadsheet files first
    QString doneMessage;          // shown instead of opening the saved file
    QString suggestedName;        // proposed file name (with or without folder)
    QString dialogCaption = QStringLiteral("导出");
};

bool exportList(const QStringList& headings, const QList<QStringList>& rows,
                const ListExportOptions& options = {});
// The headings are the model's horizontal header texts, the rows the display
// texts of its cells (all rows, all columns, in model order). A model that
// fetches lazily (QSqlQueryModel) is fetched to its end first.
bool exportList(QAbstractItemModel& model, const ListExportOptions& options = {});

// The workbook the list export writes, without any dialog: row 1 the
// headings, then the rows, every value a text cell, columns fitted. A list
// longer than a sheet holds goes on on further sheets ("Sheet2", …), each
// with the headings in row 1.
constexpr int kListRowsPerSheet = 65536;   // the rows of an .xls sheet, headings included
bool writeList(const QString& path, const QStringList& headings, const QList<QStringList>& rows,
               QString* error = nullptr);

// The save dialog's filter of every .xls export: the filter
// "excel文件（*.xls）|*.xls" in Qt's form.
QString xlsSaveFilter();
// A filter written as "description|pattern|description|pattern" (patterns
// separated by ';') in Qt's form "description (pattern);;…", e.g.
// "excel文档(xls)|*.xls" -> "excel文档(xls) (*.xls)"; a description that
// already ends with its pattern in brackets, full-width or not, is kept once.
QString qtFileFilter(const QString& barSeparated);

// The texts of the export.
inline const QString kCloseExcelFirst = QStringLiteral("导出之前请关闭所有打开的Excel文件！");
inline const QString kNoExcel = QStringLiteral("您没有安装微软的excel应用程序");

} // namespace rv
