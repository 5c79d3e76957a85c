// "车管所指定考试地点信息", "考点信息" and "约考规则设置", through the
// windows on both engines.
#include "exams/exambookingrulesdialog.h"
#include "exams/examsiteeditdialog.h"
#include "exams/examsites.h"
#include "exams/examsitesdialog.h"
#include "tests/exams/examtest.h"
#include "widgets/tablegrid.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

using namespace rvtest;

namespace {
// Tests the window for exam sites (考点信息表) and the booking-rules window (参数表). The site tests cover
// adding, editing in the grid, deleting, and saving from the separate edit window. SetUp opens a
// fresh ExamSitesDialog for each test. add() fills the three fields and clicks add. sites() reads
// the table in id order with the columns joined by "|". editCell() types into a grid cell through
// its live editor. The prompter records every message and supplies the answer to each question, so
// each test sets yes() or no() before the click that asks.
const QString kBlank = QStringLiteral("不允许存在空值,请填写完整后再加添");
const QString kBadLimit = QStringLiteral("限报人数必须是0到999的整数");
} // namespace

class ExamSitesTest : public ExamTest {
protected:
    // The base SetUp runs first, so the database exists before the window loads its grid.
    void SetUp() override
    {
        ExamTest::SetUp();
        dlg = std::make_unique<rv::ExamSitesDialog>();
        dlg->show();
    }
    void add(const QString& name, const QString& address, const QString& limit)
    {
        child<QLineEdit>(dlg.get(), "edtkdmc")->setText(name);
        child<QPlainTextEdit>(dlg.get(), "edtdz")->setPlainText(address);
        child<QLineEdit>(dlg.get(), "edtxbrs")->setText(limit);
        child<QPushButton>(dlg.get(), "btnadd")->click();
    }
    QStringList sites() { return rows(QStringLiteral("select 考点名称,地址,限报人数 from 考点信息表 order by id")); }
    rv::TableGrid* grid() { return child<rv::TableGrid>(dlg.get(), "DBGrid1"); }
    // Types `text` into the cell (row, column) of the grid through its editor.
    void editCell(int row, const QString& column, const QString& text)
    {
        // The column is located by its field name, so the test does not depend on the grid's
        // column order.
        const QModelIndex index = grid()->model()->index(row, grid()->grid()->columnIndex(column));
        grid()->setCurrentIndex(index);
        grid()->edit(index);
        // The open editor is taken to be the last visible QLineEdit directly under the viewport;
        // hidden editors left from earlier edits are skipped.
        QLineEdit* editor = nullptr;
        for (auto* e : grid()->viewport()->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
            if (!e->isHidden())
                editor = e;
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        editor->del();
        // ASCII text is typed key by key so the editor's key filter drops what it would drop for a
        // user. Other text is inserted whole.
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii)
            QTest::keyClicks(editor, text);   // typed: the editor's key filter applies
        else
            editor->insert(text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Return commits the editor after the key event, and a refusal is
        // shown after that.
        QCoreApplication::processEvents();
        // The Return commits the editor after the key event, and any refusal message comes after
        // that, so one round of events is not enough.
        QCoreApplication::processEvents();
    }
    std::unique_ptr<rv::ExamSitesDialog> dlg;
};

TEST_P(ExamSitesTest, AddingChecksEveryFieldAndStoresTrimmedValues)
{
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("车管所指定考试地点信息"));
    const struct {
        const char* name;
        const char* address;
        const char* limit;
    } blanks[] = {{"  ", "考试路1号", "5"}, {"一号考点", " \n ", "5"}, {"一号考点", "考试路1号", ""}};
    for (const auto& b : blanks)
        add(QString::fromUtf8(b.name), QString::fromUtf8(b.address), QString::fromUtf8(b.limit));
    EXPECT_EQ(prompter().messageTexts(), (QStringList{kBlank, kBlank, kBlank}));
    EXPECT_TRUE(sites().isEmpty());

    prompter().clear();
    // Only the ends are trimmed. Inner spaces, the newline, the quote, the comma and % are stored
    // as given, and a limit of 0 is accepted.
    add(QStringLiteral(" 王-强's 考点_1,2 "), QStringLiteral(" 长沙市\n岳麓区 100% "), QStringLiteral("0"));
    EXPECT_EQ(prompter().messageTexts(), (QStringList{QStringLiteral("添加了一条信息记录"), QStringLiteral("已添加")}));
    EXPECT_EQ(prompter().said.front().icon, rv::Icon::None);
    EXPECT_EQ(sites(), QStringList{QStringLiteral("王-强's 考点_1,2|长沙市\n岳麓区 100%|0")});
    // After a successful add the name and address fields are emptied and the grid shows the new
    // row.
    EXPECT_TRUE(child<QLineEdit>(dlg.get(), "edtkdmc")->text().isEmpty());
    EXPECT_TRUE(child<QPlainTextEdit>(dlg.get(), "edtdz")->toPlainText().isEmpty());
    EXPECT_EQ(grid()->model()->rowCount(), 1);
}

TEST_P(ExamSitesTest, TheLimitBoxTakesThreeDigitsOnly)
{
    auto* limit = child<QLineEdit>(dlg.get(), "edtxbrs");
    // Only digits are kept, and at most three of them: "a1-2.x34" gives "123".
    QTest::keyClicks(limit, QStringLiteral("a1-2.x34"));
    EXPECT_EQ(limit->text(), QStringLiteral("123"));
    const struct {
        const char* text;
        int value;   // −1: refused
    } cases[] = {{"0", 0}, {"999", 999}, {" 42 ", 42}, {"007", 7}, {"1000", -1}, {"-1", -1}, {"1.5", -1},
                 {"", -1}, {"１２", -1}, {"+3", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<int> v = rv::siteLimit(QString::fromUtf8(c.text));
        EXPECT_EQ(v.value_or(-1), c.value);
    }
}

TEST_P(ExamSitesTest, GridEditsAreCheckedLikeTheFields)
{
    add(QStringLiteral("一号考点"), QStringLiteral("考试路1号"), QStringLiteral("5"));
    add(QStringLiteral("二号考点"), QStringLiteral("考试路2号"), QStringLiteral("6"));
    prompter().clear();
    // An empty limit and a name of spaces are each refused once, giving the two kBlank messages.
    editCell(0, QStringLiteral("限报人数"), QString());
    editCell(0, QStringLiteral("考点名称"), QStringLiteral("   "));
    grid()->saveEdits();
    EXPECT_EQ(prompter().messageTexts(), (QStringList{kBlank, kBlank}));
    // The editor drops the letters, so the stored limit becomes 12.
    editCell(0, QStringLiteral("限报人数"), QStringLiteral("abc12"));   // the editor takes the digits only
    editCell(0, QStringLiteral("考点名称"), QStringLiteral(" 新考点 "));
    grid()->setCurrentIndex(grid()->model()->index(1, 0));   // leaving the row writes it
    // The name's spaces are trimmed, the address is untouched, and the second row is unchanged.
    EXPECT_EQ(sites(), (QStringList{QStringLiteral("新考点|考试路1号|12"), QStringLiteral("二号考点|考试路2号|6")}));
    // The valid edits add no message to the two refusals.
    EXPECT_EQ(prompter().messageTexts().size(), 2);
}

TEST_P(ExamSitesTest, DeletingAsksFirst)
{
    add(QStringLiteral("一号考点"), QStringLiteral("考试路1号"), QStringLiteral("5"));
    add(QStringLiteral("二号考点"), QStringLiteral("考试路2号"), QStringLiteral("6"));
    prompter().clear();
    // The second row is selected, so the question names 二号考点 and a yes deletes that site only.
    grid()->setCurrentIndex(grid()->model()->index(1, 0));
    prompter().no();
    child<QPushButton>(dlg.get(), "btndelete")->click();
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要删除二号考点吗?"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("询问"));
    EXPECT_EQ(sites().size(), 2);
    prompter().yes();
    child<QPushButton>(dlg.get(), "btndelete")->click();
    EXPECT_EQ(sites(), QStringList{QStringLiteral("一号考点|考试路1号|5")});
    EXPECT_EQ(grid()->model()->rowCount(), 1);
}

TEST_P(ExamSitesTest, TheEditWindowSavesCheckedValuesAndTheListShowsThem)
{
    add(QStringLiteral("一号考点"), QStringLiteral("考试路1号"), QStringLiteral("5"));
    prompter().clear();
    QStringList seen;
    QString title;
    // Queued on a zero timer, this runs from the event loop while the btnedit click has the edit
    // window open. Button2 closes the window and lets the click return.
    QTimer::singleShot(0, [&] {
        auto* editor = dlg->findChild<rv::ExamSiteEditDialog*>();
        ASSERT_NE(editor, nullptr);
        title = editor->windowTitle();
        auto* name = child<QLineEdit>(editor, "edtkdmc");
        auto* limit = child<QLineEdit>(editor, "edtxbrs");
        auto* address = child<QPlainTextEdit>(editor, "edtdz");
        seen << name->text() << limit->text() << address->toPlainText();
        auto* save = child<QPushButton>(editor, "Button1");
        // "abc" is refused as a bad limit and an empty limit as blank. Only the third save, with a
        // limit of 30, writes.
        limit->setText(QStringLiteral("abc"));
        save->click();
        limit->setText(QString());
        save->click();
        limit->setText(QStringLiteral("30"));
        address->setPlainText(QStringLiteral(" 新地址\n二楼 "));
        name->setText(QStringLiteral("一号考点'"));
        save->click();
        child<QPushButton>(editor, "Button2")->click();
    });
    child<QPushButton>(dlg.get(), "btnedit")->click();
    EXPECT_EQ(title, QStringLiteral("考点信息"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("一号考点"), QStringLiteral("5"), QStringLiteral("考试路1号")}));
    EXPECT_EQ(prompter().messageTexts(), (QStringList{kBadLimit, kBlank, QStringLiteral("已更新")}));
    // The quote in the name is stored literally, the address is trimmed at both ends, and the
    // list's current row shows the new limit.
    EXPECT_EQ(sites(), QStringList{QStringLiteral("一号考点'|新地址\n二楼|30")});
    EXPECT_EQ(grid()->current(QStringLiteral("限报人数")).toInt(), 30);
}

TEST_P(ExamSitesTest, SavingASiteThatIsGoneSaysNothingDone)
{
    add(QStringLiteral("一号考点"), QStringLiteral("考试路1号"), QStringLiteral("5"));
    const qint64 id = scalar(QStringLiteral("select id from 考点信息表")).toLongLong();
    prompter().clear();
    rv::ExamSiteEditDialog editor(id);
    editor.show();
    // The row is deleted while the edit window is open; saving then shows no message and recreates
    // nothing.
    exec(QStringLiteral("delete from 考点信息表 where id=%d"), {id});
    child<QPushButton>(&editor, "Button1")->click();
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_TRUE(sites().isEmpty());
}

TEST_P(ExamSitesTest, TheRulesWindowWritesItsThreeParameters)
{
    // Parameter 08 is set before the window opens, so the course field shows the stored 9.
    exec(QStringLiteral("update 参数表 set 参数内容='9' where 参数编号='08'"));
    rv::ExamBookingRulesDialog rules;
    rules.show();
    EXPECT_EQ(rules.windowTitle(), QStringLiteral("约考规则设置"));
    auto* stakes = child<QLineEdit>(&rules, "edtdzxss");
    auto* course = child<QLineEdit>(&rules, "edtcnxss");
    auto* road = child<QLineEdit>(&rules, "edtcwxss");
    EXPECT_EQ(course->text(), QStringLiteral("9"));
    stakes->clear();
    // Letters are dropped and the third digit is not kept: "1x2y3" gives "12", which btndz stores
    // under 07.
    QTest::keyClicks(stakes, QStringLiteral("1x2y3"));
    EXPECT_EQ(stakes->text(), QStringLiteral("12"));
    child<QPushButton>(&rules, "btndz")->click();
    // Blank text is refused, so 08 keeps 9.
    course->setText(QStringLiteral("  "));
    child<QPushButton>(&rules, "btncn")->click();
    // With row 09 gone, btncw neither inserts a row nor reports an update.
    exec(QStringLiteral("delete from 参数表 where 参数编号='09'"));
    road->setText(QStringLiteral("20"));
    child<QPushButton>(&rules, "btncw")->click();   // no parameter row: nothing is said to be updated
    EXPECT_EQ(prompter().messageTexts(), (QStringList{QStringLiteral("已更新！"), QStringLiteral("不能为空值")}));
    EXPECT_EQ(rows(QStringLiteral("select 参数编号,参数内容 from 参数表 where 参数编号 in ('07','08','09') order by 参数编号")),
              (QStringList{QStringLiteral("07|12"), QStringLiteral("08|9")}));
}

RV_DB_TEST_SUITE(ExamSitesTest);
