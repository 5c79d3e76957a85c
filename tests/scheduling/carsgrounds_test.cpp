// 车辆信息 and 训练场地: adding, editing in the grid, deleting by row.
#include "scheduling/carsdialog.h"
#include "scheduling/groundsdialog.h"
#include "tests/scheduling/schedfixture.h"

#include <QLineEdit>
#include <QPushButton>

using namespace admintest;

namespace {

// Fixture for the 车辆信息 and 训练场地 dialogs. Rows are inserted straight into the tables and read back
// in id order, so the lists show insertion order.
class CarsGroundsTest : public schedtest::SchedTest {
protected:
    void addCar(const QString& plate) { exec(QStringLiteral("insert into 车辆信息表(车辆编号) values('%s')"), {plate}); }
    void addGround(const QString& name) { exec(QStringLiteral("insert into 训练场地表(场地) values('%s')"), {name}); }
    QStringList cars() { return rows(QStringLiteral("select 车辆编号 from 车辆信息表 order by id")); }
    QStringList grounds() { return rows(QStringLiteral("select 场地 from 训练场地表 order by id")); }
};

// The heading comes from the grid's column 1, because column 0 (the id) is hidden.
TEST_P(CarsGroundsTest, CarsAreAddedByPlateUnderTheHeading车牌号)
{
    addCar(QStringLiteral("湘A1111学"));
    rv::CarsDialog w;
    w.show();
    EXPECT_EQ(w.objectName(), QStringLiteral("frmcheliang"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("车辆信息"));
    EXPECT_TRUE(w.DBGrid1->isColumnHidden(0));
    EXPECT_EQ(w.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("车牌号"));
    EXPECT_EQ(child<QLineEdit>(w, "edtcph")->maxLength(), 10);
    EXPECT_EQ(child<QPushButton>(w, "Button1")->toolTip(), QStringLiteral("请在表格里直接修改"));

    // A plate of spaces only counts as empty, and nothing is inserted.
    type(w, "edtcph", QStringLiteral("  "));
    click(w, "btnadd");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("请填写车牌号!")});
    EXPECT_EQ(cars().size(), 1);

    prompter().clear();
    // The surrounding spaces are trimmed; the quote, underscore and percent sign are stored as
    // typed.
    type(w, "edtcph", QStringLiteral(" 湘A'2_2% "));
    click(w, "btnadd");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已添加")});
    EXPECT_EQ(cars(), (QStringList{QStringLiteral("湘A1111学"), QStringLiteral("湘A'2_2%")}));
    // The entry field is emptied after a successful add, and the grid is reloaded to two rows.
    EXPECT_TRUE(child<QLineEdit>(w, "edtcph")->text().isEmpty());
    EXPECT_EQ(gridRows(w).size(), 2);
}

// Two rows share the plate 湘A0002. Deleting works on the current row's id, so only that row goes.
TEST_P(CarsGroundsTest, DeletingACarRemovesTheRowNotEveryCarWithItsPlate)
{
    for (const char* p : {"湘A0001", "湘A0002", "湘A0002", "湘A0003"})
        addCar(QString::fromUtf8(p));
    rv::CarsDialog w;
    w.show();
    ASSERT_EQ(gridRows(w).size(), 4);
    // Row index 2 is the second 湘A0002. Row 1, the first one, is the row that must survive.
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(2, 1));   // the second 湘A0002
    // The id of the row just above the current one, read from the grid model's key column.
    const qint64 keep = w.DBGrid1->grid()->key(1).toLongLong();
    prompter().no();
    click(w, "btndele");
    // The question names the plate of the current row; "no" deletes nothing.
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要删除湘A0002吗？"));
    EXPECT_EQ(cars().size(), 4);
    prompter().yes();
    click(w, "btndele");
    EXPECT_EQ(cars(), (QStringList{QStringLiteral("湘A0001"), QStringLiteral("湘A0002"), QStringLiteral("湘A0003")}));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 车辆信息表 where id=%d"), {keep}), 1);
    // The grid stands on the row before the deleted one.
    EXPECT_EQ(w.DBGrid1->current(QStringLiteral("id")).toLongLong(), keep);

    // The first row deleted: the grid stands on the new first row.
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(0, 1));
    // With the first row gone, there is no row above it, so the grid moves to row 0.
    prompter().yes();
    click(w, "btndele");
    EXPECT_EQ(cars(), (QStringList{QStringLiteral("湘A0002"), QStringLiteral("湘A0003")}));
    EXPECT_EQ(w.DBGrid1->currentRowIndex(), 0);
}

// An edit made in a cell is written only when 更新 (Button1) is clicked. With nothing edited, the
// click shows no message.
TEST_P(CarsGroundsTest, GridEditsAreSavedBy更新)
{
    addCar(QStringLiteral("湘A0001"));
    addCar(QStringLiteral("湘A0002"));
    rv::CarsDialog w;
    w.show();
    click(w, "Button1");   // nothing edited: nothing said
    EXPECT_TRUE(prompter().said.empty());
    ASSERT_TRUE(selectRow(w, QStringLiteral("车辆编号"), QStringLiteral("湘A0002")));
    editCell(w, QStringLiteral("车辆编号"), QStringLiteral("湘B9999"));
    click(w, "Button1");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已更新")});
    EXPECT_EQ(cars(), (QStringList{QStringLiteral("湘A0001"), QStringLiteral("湘B9999")}));
}

// In the grounds grid the id column is visible but read-only, and only 场地 can be edited. Adding,
// renaming and deleting all go by that id.
TEST_P(CarsGroundsTest, GroundsAreAddedRenamedAndDeletedAndTheKeyStaysTheDatabases)
{
    addGround(QStringLiteral("东场"));
    rv::TrainingGroundsDialog w;
    w.show();
    EXPECT_EQ(w.objectName(), QStringLiteral("frmwhxlcd"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("训练场地"));
    EXPECT_FALSE(w.DBGrid1->isColumnHidden(0));
    const rv::TableGridModel* m = w.DBGrid1->grid();
    EXPECT_FALSE(m->flags(m->index(0, m->columnIndex(QStringLiteral("id")))) & Qt::ItemIsEditable);
    EXPECT_TRUE(m->flags(m->index(0, m->columnIndex(QStringLiteral("场地")))) & Qt::ItemIsEditable);

    // A single space counts as empty; " 西场 " is stored trimmed.
    type(w, "edtcd", QStringLiteral(" "));
    click(w, "btnzj");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("训练场地不能为空")});
    prompter().clear();
    type(w, "edtcd", QStringLiteral(" 西场 "));
    click(w, "btnzj");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("添加成功")});
    EXPECT_EQ(grounds(), (QStringList{QStringLiteral("东场"), QStringLiteral("西场")}));
    EXPECT_TRUE(child<QLineEdit>(w, "edtcd")->text().isEmpty());

    prompter().clear();
    ASSERT_TRUE(selectRow(w, QStringLiteral("场地"), QStringLiteral("东场")));
    editCell(w, QStringLiteral("场地"), QStringLiteral("北场"));
    click(w, "btnxg");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已更新")});
    EXPECT_EQ(grounds(), (QStringList{QStringLiteral("北场"), QStringLiteral("西场")}));

    prompter().clear();
    ASSERT_TRUE(selectRow(w, QStringLiteral("场地"), QStringLiteral("西场")));
    prompter().no();
    click(w, "btnsc");
    // Unlike the car question, this one ends with an ASCII question mark.
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要删除西场吗?"));
    prompter().yes();
    click(w, "btnsc");
    EXPECT_EQ(grounds(), QStringList{QStringLiteral("北场")});
    EXPECT_EQ(gridRows(w).size(), 1);
}

// With both tables dropped, each add fails. Each dialog shows one message captioned 出错 and no
// success message, and the car entry keeps its text.
TEST_P(CarsGroundsTest, AnAddThatFailsShowsOnlyTheRunnersError)
{
    rv::CarsDialog cars;
    rv::TrainingGroundsDialog grounds;
    cars.show();
    grounds.show();
    exec(QStringLiteral("drop table 车辆信息表"));
    exec(QStringLiteral("drop table 训练场地表"));
    type(cars, "edtcph", QStringLiteral("湘A0001"));
    click(cars, "btnadd");
    type(grounds, "edtcd", QStringLiteral("东场"));
    click(grounds, "btnzj");
    ASSERT_EQ(prompter().said.size(), 2u);
    for (const rvtest::Said& s : prompter().said)
        EXPECT_EQ(s.caption, QStringLiteral("出错")) << s.text.toStdString();
    EXPECT_EQ(child<QLineEdit>(cars, "edtcph")->text(), QStringLiteral("湘A0001"));
}

RV_DB_TEST_SUITE(CarsGroundsTest);

} // namespace
