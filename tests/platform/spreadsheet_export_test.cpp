// The list export the dialogs share, through the scripted prompter.
#include "platform/spreadsheetexport.h"
#include "platform/spreadsheetreader.h"
#include "tests/support/scriptedprompter.h"

#include <QDir>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Converts a QString to UTF-8 std::string so it can be streamed into gtest failure messages.
std::string s(const QString& q) { return q.toStdString(); }

const QStringList kHeadings{QStringLiteral("姓名"), QStringLiteral("身份证号码"), QStringLiteral("联系电话")};
// The first ID is a full 18 digits, the second ends in X, and the second phone starts with a
// carriage return; expectList checks that the ID comes back unchanged and that the phone comes
// back without the carriage return.
const QList<QStringList> kRows{
    {QStringLiteral("张三"), QStringLiteral("110101199001011234"), QStringLiteral("13800138000")},
    {QStringLiteral("李四"), QStringLiteral("11010119900101123X"), QStringLiteral("\r13900139000")},
};

// Reads the first sheet back from the written file and checks its shape: the heading row plus two
// data rows, three columns, with cells addressed (row, column) from 1.
void expectList(const QString& path)
{
    QString error;
    const auto sheet = rv::SheetReader::readFirstSheet(path, &error);
    ASSERT_TRUE(sheet) << s(error);
    EXPECT_EQ(sheet->rowCount(), 3);
    EXPECT_EQ(sheet->columnCount(), 3);
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(sheet->cell(1, c), kHeadings[c - 1]);
    EXPECT_EQ(sheet->cell(2, 2), QStringLiteral("110101199001011234"));
    EXPECT_EQ(sheet->cell(3, 3), QStringLiteral("13900139000"));
}

} // namespace

// With default options a successful export opens the written file once, uses the .xls save filter
// and shows no message.
TEST(SpreadsheetExport, WritesTheListAndOpensIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("预约学员.xls"));
    rvtest::ScriptedPrompter p;
    p.file(path);
    EXPECT_TRUE(rv::exportList(kHeadings, kRows));
    expectList(path);
    ASSERT_EQ(p.opened.size(), 1u);
    EXPECT_EQ(p.opened[0], QUrl::fromLocalFile(path));
    const rvtest::Said* dialog = p.lastSaid(rvtest::Said::SaveFile);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->text, QStringLiteral("excel文件(*.xls)"));
    EXPECT_TRUE(p.messageTexts().isEmpty());
}

TEST(SpreadsheetExport, WarningsAndEndings)
{
    struct Case {
        const char* what;
        bool warnFirst;
        QString doneMessage;
        bool openSucceeds;
        QStringList messages;  // in order
        bool opens;
    };
    // Messages are listed in order. A non-empty doneMessage is reported instead of opening the
    // file. When opening fails, the file is still counted in opened and rv::kNoExcel is shown.
    const std::vector<Case> cases = {
        {"warn first", true, {}, true, {rv::kCloseExcelFirst}, true},
        {"report instead of opening", false, QStringLiteral("已成功导出!"), true, {QStringLiteral("已成功导出!")}, false},
        {"warn and report", true, QStringLiteral("已导出"), true, {rv::kCloseExcelFirst, QStringLiteral("已导出")}, false},
        {"no spreadsheet program", false, {}, false, {rv::kNoExcel}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.xls"));
        rvtest::ScriptedPrompter p;
        p.openUrlResult = c.openSucceeds;
        p.file(path);
        rv::ListExportOptions options;
        options.warnFirst = c.warnFirst;
        options.doneMessage = c.doneMessage;
        EXPECT_TRUE(rv::exportList(kHeadings, kRows, options));
        expectList(path);
        EXPECT_EQ(p.messageTexts(), c.messages);
        for (const rvtest::Said& said : p.said)
            if (said.kind == rvtest::Said::Message)
                EXPECT_EQ(said.caption, QStringLiteral("提示"));
        EXPECT_EQ(p.opened.size(), c.opens ? 1u : 0u);
        // The close-Excel warning must come before the save dialog, so it is the first prompt
        // recorded.
        if (c.warnFirst) {
            ASSERT_GE(p.said.size(), 2u);
            EXPECT_EQ(p.said[0].kind, rvtest::Said::Message);  // before the file dialog
            EXPECT_EQ(p.said[1].kind, rvtest::Said::SaveFile);
        }
    }
}

// An empty path from the save dialog counts as cancelled: exportList returns false, nothing is
// opened and no message is shown.
TEST(SpreadsheetExport, CancelledDialogWritesNothing)
{
    QTemporaryDir dir;
    rvtest::ScriptedPrompter p;
    p.file(QString());
    EXPECT_FALSE(rv::exportList(kHeadings, kRows));
    EXPECT_TRUE(p.opened.empty());
    EXPECT_TRUE(p.messageTexts().isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(SpreadsheetExport, RefusedWriteIsShownAndNothingOpens)
{
    QTemporaryDir dir;
    // Two targets cannot be written: a file inside a folder that does not exist, and the temporary
    // folder's own path. Each gives one warning that mentions the folder.
    for (const QString& target : {dir.filePath(QStringLiteral("no such folder/list.xls")), dir.path()}) {
        SCOPED_TRACE(s(target));
        rvtest::ScriptedPrompter p;
        p.file(target);
        EXPECT_FALSE(rv::exportList(kHeadings, kRows));
        EXPECT_TRUE(p.opened.empty());
        ASSERT_EQ(p.messageTexts().size(), 1);
        const rvtest::Said* said = p.lastSaid(rvtest::Said::Message);
        EXPECT_EQ(said->caption, QStringLiteral("提示"));
        EXPECT_EQ(said->icon, rv::Icon::Warning);
        EXPECT_TRUE(said->text.contains(QStringLiteral("文件夹"))) << s(said->text);
    }
}

// The export takes its headings from the model's horizontal header data and its rows from the
// model's cells, so the same list as kRows must read back.
TEST(SpreadsheetExport, FromAModelAsShown)
{
    QStandardItemModel model(2, 3);
    for (int c = 0; c < 3; ++c)
        model.setHeaderData(c, Qt::Horizontal, kHeadings[c]);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            model.setData(model.index(r, c), kRows[r][c]);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("model.xls"));
    rvtest::ScriptedPrompter p;
    p.file(path);
    EXPECT_TRUE(rv::exportList(model));
    expectList(path);
    EXPECT_EQ(p.opened.size(), 1u);
}

TEST(SpreadsheetExport, FiltersInQtForm)
{
    struct Case { const char* bars; const char* qt; };
    // Full-width parentheses are converted to ASCII. The pattern is appended in parentheses unless
    // the description already ends with it, as in the first case but not the third. Patterns
    // separated by ";" become space-separated, and description|pattern pairs are joined with ";;".
    for (const Case& c : {Case{"excel文件（*.xls）|*.xls", "excel文件(*.xls)"},
                          Case{"excel文档(xls)|*.xls", "excel文档(xls) (*.xls)"},
                          Case{"Excle (*.xls)文件|*.xls", "Excle (*.xls)文件 (*.xls)"},
                          Case{"表格|*.xls;*.xlsx|全部|*.*", "表格 (*.xls *.xlsx);;全部 (*.*)"}})
        EXPECT_EQ(rv::qtFileFilter(QString::fromUtf8(c.bars)), QString::fromUtf8(c.qt)) << c.bars;
    EXPECT_EQ(rv::xlsSaveFilter(), QStringLiteral("excel文件(*.xls)"));
}
