// "收费项目", "收费标准" and "修改收费标准": the item numbers, the standards
// and their fees.
#include "fees/chargeitems.h"
#include "fees/chargeitemsdialog.h"
#include "fees/chargestandardsdialog.h"
#include "tests/fees/feestest.h"
#include "widgets/tablegrid.h"
#include "widgets/windowutil.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using rvtest::FeesTest;
using rvtest::OnModal;

// Fixture for the item and standard tests; its two readers return whole tables as "a|b" text rows,
// so one EXPECT compares a table's full content and order.
class ChargeItemsTest : public FeesTest {
protected:
    // Rows come ordered by 编号 and read "编号|收费项目", e.g. "2|课时费_B,2", so a gap or a wrong number
    // shows at once.
    QStringList items() { return rows(QStringLiteral("select 编号,收费项目 from 收费项目表 order by 编号")); }
    QStringList standards()
    {
        // Ordered by id, which is insertion order, so two standards for the same item and licence
        // type appear in the order they were added.
        return rows(QStringLiteral("select 收费项目,驾照类型,费用 from 收费标准表 order by id"));
    }
};

// The next number is the smallest one used by neither an item nor a standard: items {1,2,5} with a
// standard for 3 leave 4, and items {1,3} with standards for 2 skip 2 and give 4.
TEST_P(ChargeItemsTest, ANewItemTakesTheFirstFreeNumber)
{
    struct Case {
        const char* what;
        // `items` are the item numbers to create; `standards` are item numbers that get a C1
        // standard, repeats allowed, with or without a matching item.
        std::vector<int> items, standards;
        int next;
    };
    const std::vector<Case> cases = {
        {"empty", {}, {}, 1},
        {"1, 3", {1, 3}, {}, 2},
        {"1, 2, 3", {1, 2, 3}, {}, 4},
        {"standards of a deleted item 2 keep its number", {1, 3}, {2, 2}, 4},
        {"standards of a deleted item 1", {2}, {1}, 3},
        {"a gap after the standards", {1, 2, 5}, {3}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are emptied for each case so no case sees rows left by the one before.
        exec(QStringLiteral("delete from 收费项目表"));
        exec(QStringLiteral("delete from 收费标准表"));
        for (int n : c.items)
            addItem(n, QStringLiteral("项目%1").arg(n));
        // A standard whose item number has no row here stands for the prices left behind by a
        // deleted item.
        for (int n : c.standards)
            addStandard(n, QStringLiteral("C1"), 100);
        EXPECT_EQ(rv::nextChargeItemNumber(), c.next);
    }
}

TEST_P(ChargeItemsTest, AddingAndDeletingItems)
{
    addItem(1, QStringLiteral("报名费"));
    addItem(3, QStringLiteral("资料费"));
    rv::ChargeItemsDialog w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收费项目"));
    // Items 1 and 3 exist, so the first free number shown is 2, and the operator cannot change it.
    EXPECT_EQ(w.edtbh->text(), QStringLiteral("2"));
    EXPECT_TRUE(w.edtbh->isReadOnly());
    EXPECT_EQ(w.DBGrid1->grid()->rowCount(), 2);

    // A name of spaces only counts as empty and is refused with a "提示" message.
    w.edtmc->setText(QStringLiteral("   "));
    w.btntj->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("收费项目为必填项")});
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));

    // Outer spaces are trimmed, while '_' and ',' inside the name are stored unchanged.
    w.edtmc->setText(QStringLiteral(" 课时费_B,2 "));
    w.btntj->click();
    EXPECT_EQ(items(), (QStringList{"1|报名费", "2|课时费_B,2", "3|资料费"}));
    // After 2 is taken, the form shows the next free number, 4, and clears the name.
    EXPECT_EQ(w.edtbh->text(), QStringLiteral("4"));
    EXPECT_EQ(w.edtmc->text(), QString());

    // The number is worked out again at 添加: another workstation took 4.
    addItem(4, QStringLiteral("体检费"));
    w.edtmc->setText(QStringLiteral("补考费"));
    w.btntj->click();
    // The form still showed 4, but 4 was taken since, so the new item gets 5 and the form then
    // shows 6.
    EXPECT_EQ(scalar(QStringLiteral("select 编号 from 收费项目表 where 收费项目='补考费'")).toInt(), 5);
    EXPECT_EQ(w.edtbh->text(), QStringLiteral("6"));

    // Deleting asks; No keeps the item.
    w.DBGrid1->selectKey(2);
    prompter().clear();
    // The scripted "no" answers the next question, so the first click must leave all five items in
    // place.
    prompter().no();
    w.Button2->click();
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要删除课时费_B,2吗？"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("询问"));
    EXPECT_EQ(items().size(), 5);
    prompter().yes();
    w.Button2->click();
    EXPECT_EQ(items(), (QStringList{"1|报名费", "3|资料费", "4|体检费", "5|补考费"}));
    // Deleting item 2 frees its number, and the form shows 2 again.
    EXPECT_EQ(w.edtbh->text(), QStringLiteral("2"));
    // Both scripted answers, the "no" and the "yes", must have been consumed by the two questions.
    EXPECT_TRUE(prompter().scriptUsedUp());
}

TEST_P(ChargeItemsTest, ADeletedItemsPricesNeverReturnUnderANewItem)
{
    addItem(1, QStringLiteral("报名费"));
    addItem(2, QStringLiteral("资料费"));
    addStandard(1, QStringLiteral("C1"), 3000);
    rv::ChargeItemsDialog w;
    w.show();
    w.DBGrid1->selectKey(1);
    prompter().yes();
    w.Button2->click();
    // Deleting item 1 keeps its C1 standard, so number 1 stays blocked and the next number is 3,
    // not 1.
    EXPECT_EQ(standards(), QStringList{QStringLiteral("1|C1|3000")});   // standards are kept
    EXPECT_EQ(w.edtbh->text(), QStringLiteral("3"));
    w.edtmc->setText(QStringLiteral("练车费"));
    w.btntj->click();
    const int number = scalar(QStringLiteral("select 编号 from 收费项目表 where 收费项目='练车费'")).toInt();
    EXPECT_EQ(number, 3);
    // The new item 3 has no standard of its own, so no fee is found and it is missing from the
    // priced items.
    EXPECT_EQ(rv::lookUpFee(number, QStringLiteral("C1")), std::nullopt);
    for (const rv::ChargeItem& item : rv::pricedChargeItems())
        EXPECT_NE(item.name, QStringLiteral("练车费"));
}

TEST_P(ChargeItemsTest, ItemNamesAreEditedInTheGrid)
{
    addItem(1, QStringLiteral("报名费"));
    addItem(2, QStringLiteral("资料费"));
    rv::ChargeItemsDialog w;
    w.show();
    rv::TableGridModel* m = w.DBGrid1->grid();
    const int col = m->columnIndex(QStringLiteral("收费项目"));
    // The number column cannot be edited; only the name column takes edits.
    EXPECT_FALSE(m->flags(m->index(0, m->columnIndex(QStringLiteral("编号")))) & Qt::ItemIsEditable);
    w.DBGrid1->selectKey(2);
    // Row 1 holds item 2 here; setData alone changes only the model, and the table is written when
    // another row becomes current.
    ASSERT_TRUE(m->setData(m->index(1, col), QStringLiteral("教材费")));
    w.DBGrid1->selectKey(1);   // leaving the row writes it
    EXPECT_EQ(items(), (QStringList{"1|报名费", "2|教材费"}));
}

TEST_P(ChargeItemsTest, StandardsAreAddedCheckedDeletedAndModified)
{
    addItem(2, QStringLiteral("课时费"));
    addItem(1, QStringLiteral("报名费"));
    rv::ChargeStandardsDialog w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收费标准"));
    // The items were added as 2, then 1, yet index 0 is 报名费, so the combo is ordered by number and
    // carries the number as item data.
    ASSERT_EQ(w.cmbsfxm->count(), 2);
    EXPECT_EQ(w.cmbsfxm->itemText(0), QStringLiteral("报名费"));
    EXPECT_EQ(w.cmbsfxm->itemData(1).toInt(), 2);
    // The licence combo has one entry for each row of 驾照类型表.
    EXPECT_EQ(w.cmbjzlx->count(), scalar(QStringLiteral("select count(*) from 驾照类型表")).toInt());
    EXPECT_GE(w.cmbjzlx->findText(QStringLiteral("C1")), 0);

    // The checks, in their order.
    struct Check {
        // `item` is a combo index, where -1 means no item is chosen; a `licence` of " " counts as
        // blank.
        int item;
        const char* licence;
        const char* fee;
        const char* message;
    };
    // Each case leaves exactly one field missing and fills the others, so each check is seen alone
    // with its own message; none of the three stores a standard.
    for (const Check& c : std::vector<Check>{{-1, "C1", "100", "收费项目为必填项"},
                                             {1, " ", "100", "驾照类型为必填项"},
                                             {1, "C1", "", "费用为必填项"}}) {
        prompter().clear();
        w.cmbsfxm->setCurrentIndex(c.item);
        w.cmbjzlx->setCurrentText(QString::fromLatin1(c.licence));
        w.edtfy->setText(QString::fromLatin1(c.fee));
        w.btntj->click();
        EXPECT_EQ(prompter().messageTexts(), QStringList{QString::fromUtf8(c.message)});
    }
    EXPECT_TRUE(standards().isEmpty());

    // The fee takes digits only.
    w.edtfy->clear();
    // Only digits survive typing: '-', 'a', ',' and '.' are dropped, so "-3a,0.00" becomes "3000".
    QTest::keyClicks(w.edtfy, QStringLiteral("-3a,0.00"));
    EXPECT_EQ(w.edtfy->text(), QStringLiteral("3000"));
    prompter().clear();
    w.cmbsfxm->setCurrentIndex(0);
    w.cmbjzlx->setCurrentText(QStringLiteral("C1"));
    w.btntj->click();
    // A stored standard clears the fee field while the item and type stay chosen.
    EXPECT_EQ(w.edtfy->text(), QString());
    // Twice for the same item and type, and a type typed by hand.
    w.edtfy->setText(QStringLiteral("2800"));
    // The same item and licence type are accepted a second time; nothing refuses the duplicate.
    w.btntj->click();
    w.cmbsfxm->setCurrentIndex(1);
    w.cmbjzlx->setCurrentText(QStringLiteral("A2"));
    w.edtfy->setText(QStringLiteral("150"));
    w.btntj->click();
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_EQ(standards(), (QStringList{"1|C1|3000", "1|C1|2800", "2|A2|150"}));
    // With 3000 and 2800 both stored for item 1 and C1, the lookup returns 3000, the first one
    // stored.
    EXPECT_EQ(rv::lookUpFee(1, QStringLiteral("C1")), 3000);
    ASSERT_EQ(w.aqbz->rowCount(), 3);
    // The list shows the item's name, not its number 2.
    EXPECT_EQ(w.aqbz->record(2).value(QStringLiteral("收费项目")).toString(), QStringLiteral("课时费"));

    // 修改: the row's values in the small window; a new fee is stored and the row stays current.
    w.DBGrid1->setCurrentIndex(w.aqbz->index(1, 0));
    // Row 1 is the 1|C1|2800 standard; its id is kept to check both the stored fee and the current
    // row after the list is read again.
    const qint64 id = w.aqbz->record(1).value(QStringLiteral("id")).toLongLong();
    {
        // The handler is armed before the click that opens the window named frmxgbz and drives
        // that window; the inner block ends it after the click.
        OnModal m(QStringLiteral("frmxgbz"), [&](QDialog* d) {
            auto* e = static_cast<rv::EditStandardDialog*>(d);
            EXPECT_EQ(e->windowTitle(), QStringLiteral("修改收费标准"));
            EXPECT_EQ(e->sctxm->text(), QStringLiteral("报名费"));
            EXPECT_EQ(e->sctjz->text(), QStringLiteral("C1"));
            EXPECT_EQ(e->edtfy->text(), QStringLiteral("2800"));
            e->edtfy->clear();
            // "2x6-00" is filtered to "2600", which proves the small window's fee field also takes
            // digits only.
            QTest::keyClicks(e->edtfy, QStringLiteral("2x6-00"));
            e->edtfy->clear();
            // An empty fee gives "费用为必填项" and keeps the window open, so the second attempt in the
            // same window stores 2600.
            e->Button1->click();   // empty: refused, the window stays
            EXPECT_TRUE(e->isVisible());
            QTest::keyClicks(e->edtfy, QStringLiteral("2x6-00"));
            e->Button1->click();
        });
        w.btnxg->click();
    }
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("费用为必填项")});
    // The 2800 standard now holds 2600, and the same row stays current after the list is read
    // again.
    EXPECT_EQ(scalar(QStringLiteral("select 费用 from 收费标准表 where id=%d"), {id}).toInt(), 2600);
    EXPECT_EQ(w.aqbz->record(w.DBGrid1->currentIndex().row()).value(QStringLiteral("id")).toLongLong(), id);

    // 删除 asks with the item's name.
    prompter().clear();
    prompter().no();
    w.btnsc->click();
    // The question names the item, 报名费, not the licence type or the fee.
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要删除报名费吗？"));
    EXPECT_EQ(standards().size(), 3);
    prompter().yes();
    w.btnsc->click();
    // The current row, the 2800 standard that became 2600, is the one deleted.
    EXPECT_EQ(standards(), (QStringList{"1|C1|3000", "2|A2|150"}));

    // A standard whose item is gone is not listed.
    exec(QStringLiteral("delete from 收费项目表 where 编号=2"));
    // Item 2 is gone, so its A2 standard drops out of the list after prepareForm reloads it,
    // leaving one row.
    w.prepareForm();
    EXPECT_EQ(w.aqbz->rowCount(), 1);

    // Deleted at another workstation while the small window is open: said,
    // nothing stored, the list read again.
    const qint64 gone = w.aqbz->record(0).value(QStringLiteral("id")).toLongLong();
    w.DBGrid1->setCurrentIndex(w.aqbz->index(0, 0));
    prompter().clear();
    {
        OnModal m(QStringLiteral("frmxgbz"), [&](QDialog* d) {
            auto* e = static_cast<rv::EditStandardDialog*>(d);
            exec(QStringLiteral("delete from 收费标准表 where id=%d"), {gone});
            e->edtfy->setText(QStringLiteral("999"));
            e->Button1->click();
        });
        w.btnxg->click();
    }
    // Saving 999 finds no row, reports recordGoneMessage, stores nothing and reads the list again,
    // which is now empty.
    EXPECT_EQ(prompter().messageTexts(), QStringList{rv::recordGoneMessage()});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 收费标准表 where 费用=999")).toInt(), 0);
    EXPECT_EQ(w.aqbz->rowCount(), 0);
}

TEST_P(ChargeItemsTest, DeleteAndModifyWithAnEmptyListDoNothing)
{
    rv::ChargeStandardsDialog w;
    w.show();
    // With no current row, both buttons return without any message or question.
    w.btnsc->click();
    w.btnxg->click();
    EXPECT_TRUE(prompter().said.empty());
}

RV_DB_TEST_SUITE(ChargeItemsTest);
