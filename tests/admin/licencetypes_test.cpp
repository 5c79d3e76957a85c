/*
 * Tests the licence-type dialog, which adds, deletes and edits rows of 驾照类型表 through its buttons
 * and grid. The fixture's types() returns the stored types in id order, so each check compares the
 * whole table against a list in the order the rows were added. Cases cover adding with and without
 * text, duplicates, confirmed deletion, saving grid edits by button or by leaving a row, and the
 * report when the database refuses an update.
 */
#include "admin/licencetypesdialog.h"
#include "tests/admin/admintest.h"

using namespace admintest;
using rvtest::DbTest;

class LicenceTypesTest : public DbTest {
protected:
    QStringList types() { return rows(QStringLiteral("select 驾照类型 from 驾照类型表 order by id")); }
};

TEST_P(LicenceTypesTest, AddAndDelete)
{
    exec(QStringLiteral("delete from 驾照类型表"));
    exec(QStringLiteral("insert into 驾照类型表(驾照类型) values('C1')"));
    rv::LicenceTypesDialog w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("驾照类型"));
    auto* grid = child<rv::TableGrid>(w, "DBGrid1");
    // The grid shows the raw id column beside the type.
    EXPECT_EQ(grid->grid()->columns(), (QStringList{"id", "驾照类型"}));

    // The text is trimmed before storing, so ' C2 ' is saved as C2.
    type(w, "Edit1", QStringLiteral(" C2 "));
    click(w, "btntj");
    ASSERT_EQ(prompter().said.size(), 1u);
    EXPECT_EQ(prompter().said[0].text, QStringLiteral("操作成功"));
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(prompter().said[0].icon, rv::Icon::None);
    EXPECT_EQ(types(), (QStringList{"C1", "C2"}));
    EXPECT_TRUE(child<QLineEdit>(w, "Edit1")->text().isEmpty());
    EXPECT_EQ(grid->current(QStringLiteral("驾照类型")).toString(), QStringLiteral("C2"));   // the new row is current

    // The same type again is not refused.
    type(w, "Edit1", QStringLiteral("C1"));
    click(w, "btntj");
    EXPECT_EQ(types(), (QStringList{"C1", "C2", "C1"}));

    ASSERT_TRUE(selectRow(w, QStringLiteral("驾照类型"), QStringLiteral("C2")));
    prompter().clear();
    // no() keeps the row; the question names the selected type.
    prompter().no();
    click(w, "btnsc");
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要删除C2吗"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
    EXPECT_EQ(types().size(), 3);
    prompter().yes();
    click(w, "btnsc");
    // Only the selected C2 goes; both C1 rows, with their different ids, stay.
    EXPECT_EQ(types(), (QStringList{"C1", "C1"}));
    EXPECT_EQ(gridRows(w).size(), 2);
}

TEST_P(LicenceTypesTest, AnEmptyTextIsRefusedButBlanksAreStoredEmpty)
{
    rv::LicenceTypesDialog w;
    w.show();
    const int before = types().size();
    // Edit1 was never filled, so its empty text is refused.
    click(w, "btntj");
    ASSERT_EQ(prompter().said.size(), 1u);
    EXPECT_EQ(prompter().said[0].text, QStringLiteral("必填项不能为空"));
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(types().size(), before);

    // Blanks pass the emptiness check, which looks at the untrimmed text, and are then trimmed, so
    // an empty type is stored.
    type(w, "Edit1", QStringLiteral("   "));
    click(w, "btntj");
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("操作成功"));
    ASSERT_EQ(types().size(), before + 1);
    EXPECT_EQ(types().last(), QString());
}

TEST_P(LicenceTypesTest, ATypeCorrectedInTheGridIsSavedByUpdateOrByLeavingTheRow)
{
    exec(QStringLiteral("delete from 驾照类型表"));
    exec(QStringLiteral("insert into 驾照类型表(驾照类型) values('C1')"));
    exec(QStringLiteral("insert into 驾照类型表(驾照类型) values('B2')"));
    rv::LicenceTypesDialog w;
    w.show();
    ASSERT_TRUE(selectRow(w, QStringLiteral("驾照类型"), QStringLiteral("C1")));
    editCell(w, QStringLiteral("驾照类型"), QStringLiteral("C1E"));
    // btnxg writes the pending grid edit and reports 已更新.
    click(w, "btnxg");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已更新")});
    EXPECT_EQ(types(), (QStringList{"C1E", "B2"}));

    prompter().clear();
    ASSERT_TRUE(selectRow(w, QStringLiteral("驾照类型"), QStringLiteral("B2")));
    editCell(w, QStringLiteral("驾照类型"), QStringLiteral("B"));
    // Moving to another row writes the edit on the row just left, with no message.
    ASSERT_TRUE(selectRow(w, QStringLiteral("驾照类型"), QStringLiteral("C1E")));
    EXPECT_EQ(types(), (QStringList{"C1E", "B"}));
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(LicenceTypesTest, AChangeTheDatabaseRefusesIsReportedAndTheStoredValueShown)
{
    exec(QStringLiteral("delete from 驾照类型表"));
    exec(QStringLiteral("insert into 驾照类型表(驾照类型) values('C1')"));
    rv::LicenceTypesDialog w;
    w.show();
    ASSERT_TRUE(selectRow(w, QStringLiteral("驾照类型"), QStringLiteral("C1")));
    editCell(w, QStringLiteral("驾照类型"), QStringLiteral("C2"));
    // Dropping the table makes the update fail; the error text begins with the SQL that was run.
    exec(QStringLiteral("drop table 驾照类型表"));
    click(w, "btnxg");
    ASSERT_EQ(prompter().said.size(), 1u);
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("出错"));
    EXPECT_TRUE(prompter().said[0].text.startsWith(QStringLiteral("运行Sql语句“update 驾照类型表 set 驾照类型='C2'")))
        << prompter().said[0].text.toStdString();
    // The grid row shows the stored C1 again and holds no pending change.
    EXPECT_EQ(gridRows(w).value(0).section(QLatin1Char('|'), 1), QStringLiteral("C1"));
    EXPECT_FALSE(child<rv::TableGrid>(w, "DBGrid1")->grid()->isDirty());
}

RV_DB_TEST_SUITE(LicenceTypesTest);
