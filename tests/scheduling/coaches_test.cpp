// 教练信息 and its editor 修改教练信息: adding, the entry checks, names that
// belong to one coach, a rename that takes duty and coming lessons along,
// deleting with the duty rows.
#include "scheduling/coachesdialog.h"
#include "scheduling/coaches.h"
#include "scheduling/editcoachdialog.h"
#include "tests/scheduling/schedfixture.h"
#include "data/clock.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace admintest;

namespace {

// Fixture for the coach dialogs. Its two cars and one ground fill the car and ground combo boxes
// that every test uses.
class CoachesTest : public schedtest::SchedTest {
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        exec(QStringLiteral("insert into 车辆信息表(车辆编号) values('湘A1234学')"));
        exec(QStringLiteral("insert into 车辆信息表(车辆编号) values('湘A5678学')"));
        exec(QStringLiteral("insert into 训练场地表(场地) values('东场')"));
    }
    // The combo boxes get edit text rather than a chosen item, so values not in their lists, or an
    // empty one, can be entered.
    void fillEntry(QWidget& w, const QString& name, const QString& car, const QString& phone, const QString& ground)
    {
        type(w, "edtxm", name);
        child<QComboBox>(w, "cmbjlc")->setEditText(car);
        type(w, "edtlxdh", phone);
        child<QComboBox>(w, "edtxlcd1")->setEditText(ground);
    }
    QStringList coaches() { return rows(QStringLiteral("select 姓名,教练车,联系电话,训练场地 from 教练信息表 order by id")); }

    // Runs `act` (which opens a modal window) and, from inside that window's
    // loop, calls `inside` with the window that came up, then closes it.
    // Returns whether a modal window came up at all.
    static bool withModal(const std::function<void()>& act, const std::function<void(QWidget*)>& inside)
    {
        bool came = false;
        QTimer t;
        // act() blocks inside the modal window's event loop, so the window is found by polling
        // from a timer every 10 ms. The timer's ticks run inside that loop.
        t.setInterval(10);
        QObject::connect(&t, &QTimer::timeout, [&] {
            if (QWidget* m = QApplication::activeModalWidget()) {
                // Stopped before inside runs, so that a later tick cannot handle the same window
                // again.
                t.stop();
                came = true;
                inside(m);
                // Closing the window ends its loop, so act() returns.
                m->close();
            }
        });
        t.start();
        // Polling gives up after 500 ms; a modal window that comes up later is not closed by this
        // helper.
        QTimer::singleShot(500, &t, &QTimer::stop);
        act();
        t.stop();
        return came;
    }
};

// addCoachRow fills the phone 13900000000 and the ground 一号场 when they are not given, as the row
// endings show. The hidden column 0 is the id.
TEST_P(CoachesTest, TheWindowListsCoachesAndOffersCarsAndGrounds)
{
    addCoachRow(QStringLiteral("王-强!"), QStringLiteral("湘A1234学"));
    addCoachRow(QStringLiteral("李_四,五"), QString());
    rv::CoachesDialog w;
    w.show();
    EXPECT_EQ(w.objectName(), QStringLiteral("frmjiaolian"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("教练信息"));
    EXPECT_TRUE(w.DBGrid1->isColumnHidden(0));
    const QStringList shown = gridRows(w);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("|王-强!|湘A1234学|13900000000|一号场")));
    auto* cars = child<QComboBox>(w, "cmbjlc");
    // The two cars come from SetUp. The combo box is editable, so a car not in the list (自带车
    // below) can be typed in.
    ASSERT_EQ(cars->count(), 2);
    EXPECT_EQ(cars->itemText(1), QStringLiteral("湘A5678学"));
    EXPECT_TRUE(cars->isEditable());
    EXPECT_EQ(child<QComboBox>(w, "edtxlcd1")->itemText(0), QStringLiteral("东场"));
    EXPECT_EQ(child<QLineEdit>(w, "edtxm")->maxLength(), 10);
    EXPECT_EQ(child<QLineEdit>(w, "edtlxdh")->maxLength(), 15);
    EXPECT_EQ(cars->lineEdit()->maxLength(), 12);
    EXPECT_EQ(child<QPushButton>(w, "Button1")->toolTip(), QStringLiteral("请在表格里直接修改"));
}

TEST_P(CoachesTest, AddingChecksTheEntryAndRefusesATakenName)
{
    addCoachRow(QStringLiteral("王-强!"), QStringLiteral("湘A1234学"));
    rv::CoachesDialog w;
    w.show();
    struct Case {
        QString name, phone, message;
    };
    const Case refused[] = {
        {QStringLiteral("  "), QStringLiteral("13911112222"), QStringLiteral("姓名为必填项")},
        {QStringLiteral("赵六"), QStringLiteral(" "), QStringLiteral("联系电话为必填项")},
        {QStringLiteral(" 王-强! "), QStringLiteral("13911112222"), QStringLiteral("该教练已存在")},
    };
    for (const Case& c : refused) {
        prompter().clear();
        fillEntry(w, c.name, QStringLiteral("湘A5678学"), c.phone, QStringLiteral("东场"));
        click(w, "btnadd");
        EXPECT_EQ(prompter().messageTexts(), QStringList{c.message}) << c.name.toStdString();
        EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
        EXPECT_EQ(coaches().size(), 1);
    }

    prompter().clear();
    // Name and phone are stored trimmed, and an empty ground is accepted. After the add, name and
    // phone are cleared but the car keeps its text.
    fillEntry(w, QStringLiteral(" 赵六 "), QStringLiteral("自带车"), QStringLiteral(" 13911112222 "), QString());
    click(w, "btnadd");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已添加")});
    EXPECT_EQ(coaches().last(), QStringLiteral("赵六|自带车|13911112222|"));
    EXPECT_TRUE(child<QLineEdit>(w, "edtxm")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(w, "edtlxdh")->text().isEmpty());
    EXPECT_EQ(child<QComboBox>(w, "cmbjlc")->currentText(), QStringLiteral("自带车"));
    EXPECT_EQ(gridRows(w).size(), 2);
}

// Deleting a coach also removes his rows in 执勤教练信息表; the other coach's duty row stays. A
// successful delete shows no message.
TEST_P(CoachesTest, DeletingAsksAndTakesTheDutyRowsAlong)
{
    const qint64 wang = addCoachRow(QStringLiteral("王-强!"), QStringLiteral("湘A1234学"));
    addCoachRow(QStringLiteral("李四"), QStringLiteral("湘A5678学"));
    putOnDuty(QStringLiteral("王-强!"), QStringLiteral("2"));
    putOnDuty(QStringLiteral("李四"), QStringLiteral("3"));
    rv::CoachesDialog w;
    w.show();
    ASSERT_TRUE(selectRow(w, QStringLiteral("id"), QString::number(wang)));

    prompter().no();
    click(w, "btndele");
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要删除王-强!吗？"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("询问"));
    EXPECT_EQ(coaches().size(), 2);

    prompter().yes();
    click(w, "btndele");
    EXPECT_EQ(coaches(), QStringList{QStringLiteral("李四|湘A5678学|13900000000|一号场")});
    EXPECT_EQ(rows(QStringLiteral("select 教练姓名 from 执勤教练信息表")), QStringList{QStringLiteral("李四")});
    EXPECT_EQ(gridRows(w).size(), 1);
    EXPECT_EQ(prompter().messageTexts(), QStringList{});

    // An empty grid: nothing to delete, nothing asked.
    ASSERT_TRUE(selectRow(w, QStringLiteral("姓名"), QStringLiteral("李四")));
    prompter().yes();
    click(w, "btndele");
    prompter().clear();
    click(w, "btndele");
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from 执勤教练信息表")), 0);
}

TEST_P(CoachesTest, ModifyOpensTheEditorOfTheCurrentCoachAndNothingOnAnEmptyGrid)
{
    rv::CoachesDialog w;
    w.show();
    // On an empty grid 修改 opens no editor at all.
    EXPECT_FALSE(withModal([&] { click(w, "Button1"); }, [](QWidget*) {}));

    addCoachRow(QStringLiteral("甲"));
    const qint64 second = addCoachRow(QStringLiteral("王-强!"), QStringLiteral("湘A1234学"), QStringLiteral("13800000001"),
                                      QStringLiteral("东场"));
    // Reloaded because the coaches were added after the dialog loaded.
    w.DBGrid1->reload();
    ASSERT_TRUE(selectRow(w, QStringLiteral("id"), QString::number(second)));
    qint64 opened = 0;
    QString shownName, shownCar, shownGround, shownPhone;
    // The editor is opened for the id of the current row and filled from that coach's stored row.
    EXPECT_TRUE(withModal([&] { click(w, "Button1"); }, [&](QWidget* m) {
        auto* editor = qobject_cast<rv::EditCoachDialog*>(m);
        ASSERT_NE(editor, nullptr);
        opened = editor->coachId();
        shownName = editor->edtxm->text();
        shownPhone = editor->edtlxdh->text();
        shownCar = editor->cmbjlc->currentText();
        shownGround = editor->edtxlcd1->currentText();
        // Saved in the editor: the list shows it once the editor is closed.
        editor->edtlxdh->setText(QStringLiteral("13700000000"));
        editor->btnbc->click();
    }));
    EXPECT_EQ(opened, second);
    EXPECT_EQ(shownName, QStringLiteral("王-强!"));
    EXPECT_EQ(shownPhone, QStringLiteral("13800000001"));
    EXPECT_EQ(shownCar, QStringLiteral("湘A1234学"));
    EXPECT_EQ(shownGround, QStringLiteral("东场"));
    // The grid shows the saved phone once the editor is closed, and 已更新 is the only message.
    EXPECT_TRUE(gridRows(w).last().endsWith(QStringLiteral("|13700000000|东场")));
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已更新")});
}

TEST_P(CoachesTest, TheEditorChecksLikeAddingAndRefusesAnotherCoachsName)
{
    const qint64 id = addCoachRow(QStringLiteral("王-强!"), QStringLiteral("湘A1234学"));
    addCoachRow(QStringLiteral("李四"));
    // The editor is given the coach's id and saves back to that row. It uses the same checks as
    // adding.
    rv::EditCoachDialog e(id);
    e.show();
    EXPECT_EQ(e.objectName(), QStringLiteral("frmgxjlxx"));
    EXPECT_EQ(e.windowTitle(), QStringLiteral("修改教练信息"));
    struct Case {
        QString name, phone, message;
    };
    const Case refused[] = {
        {QString(), QStringLiteral("1"), QStringLiteral("姓名为必填项")},
        {QStringLiteral("王-强!"), QStringLiteral("  "), QStringLiteral("联系电话为必填项")},
        {QStringLiteral("李四"), QStringLiteral("1"), QStringLiteral("该教练已存在")},
    };
    for (const Case& c : refused) {
        prompter().clear();
        e.edtxm->setText(c.name);
        e.edtlxdh->setText(c.phone);
        e.btnbc->click();
        EXPECT_EQ(prompter().messageTexts(), QStringList{c.message});
    }
    // None of the refused saves changed either coach.
    EXPECT_EQ(rows(QStringLiteral("select 姓名,联系电话 from 教练信息表 order by id")),
              (QStringList{QStringLiteral("王-强!|13900000000"), QStringLiteral("李四|13900000000")}));
    // Keeping his own name is no clash; the window stays open after saving.
    prompter().clear();
    e.edtxm->setText(QStringLiteral("王-强!"));
    e.edtlxdh->setText(QStringLiteral("13611112222"));
    e.btnbc->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已更新")});
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(scalar(QStringLiteral("select 联系电话 from 教练信息表 where id=%d"), {id}).toString(), QStringLiteral("13611112222"));
}

TEST_P(CoachesTest, ARenameTakesDutyAndComingLessonsAlongAndLeavesHistory)
{
    // With today fixed at 2026-03-10, lessons dated before today keep the old name, while today's
    // and later ones take the new one.
    rv::FixedClock clock(QDate(2026, 3, 10));
    const qint64 id = addCoachRow(QStringLiteral("王-强!"), QStringLiteral("湘A1234学"));
    addCoachRow(QStringLiteral("李四"));
    putOnDuty(QStringLiteral("王-强!"), QStringLiteral("3"));
    const qint64 s = addStudent(QStringLiteral("学员甲"), QStringLiteral("3"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-09"), s, QStringLiteral("3"), QStringLiteral("湘A1234学"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-10"), s, QStringLiteral("3"), QStringLiteral("湘A1234学"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-12"), s, QStringLiteral("3"), QStringLiteral("湘A1234学"));
    addLesson(QStringLiteral("李四"), QStringLiteral("2026-03-12"), s, QStringLiteral("3"), QString());

    rv::EditCoachDialog e(id);
    e.show();
    // The name is trimmed to "王 强"; the space inside it is kept.
    e.edtxm->setText(QStringLiteral(" 王 强 "));
    e.cmbjlc->setEditText(QStringLiteral("湘A5678学"));
    e.btnbc->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已更新")});
    EXPECT_EQ(rows(QStringLiteral("select 教练姓名 from 执勤教练信息表")), QStringList{QStringLiteral("王 强")});
    const QStringList expected = {QStringLiteral("王-强!|2026-03-09"), QStringLiteral("王 强|2026-03-10"),
                                  QStringLiteral("王 强|2026-03-12"), QStringLiteral("李四|2026-03-12")};
    // 排课记录 and 课程表 are renamed the same way, so one expected list serves both. 李四's lesson on the
    // same day is untouched.
    EXPECT_EQ(rows(QStringLiteral("select 教练,预约日期 from 排课记录 order by 预约日期,教练 desc")), expected);
    EXPECT_EQ(rows(QStringLiteral("select 教练,训练日期 from 课程表 order by 训练日期,教练 desc")), expected);
    // The car of the lessons already written stays (the lesson names the car it was given).
    EXPECT_EQ(count(QStringLiteral("select count(*) from 课程表 where 教练车='湘A1234学'")), 3);

    // A coach removed meanwhile (another workstation): nothing is written, nothing claimed.
    exec(QStringLiteral("delete from 教练信息表 where id=%d"), {id});
    prompter().clear();
    e.edtxm->setText(QStringLiteral("王五"));
    e.btnbc->click();
    // A save for a coach whose row no longer exists shows no message and renames no lesson.
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from 排课记录 where 教练='王五'")), 0);
}

// Renaming touches the coach, the duty rows and the lessons. A failure in the lesson table reports
// one error naming that table and leaves all of them unchanged.
TEST_P(CoachesTest, AFailingRenameChangesNothing)
{
    rv::FixedClock clock(QDate(2026, 3, 10));
    const qint64 id = addCoachRow(QStringLiteral("王-强!"));
    putOnDuty(QStringLiteral("王-强!"), QStringLiteral("2"));
    const qint64 s = addStudent(QStringLiteral("学员甲"), QStringLiteral("2"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-12"), s, QStringLiteral("2"), QString());
    // The lesson table refuses the change (a broken table on a server, say).
    exec(QStringLiteral("alter table 课程表 rename to 课程表x"));
    rv::EditCoachDialog e(id);
    e.show();
    e.edtxm->setText(QStringLiteral("王五"));
    e.btnbc->click();
    ASSERT_EQ(prompter().said.size(), 1u);
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("出错"));
    EXPECT_TRUE(prompter().said[0].text.contains(QStringLiteral("课程表")));
    // The table is renamed back first, so that the lesson query below can run.
    exec(QStringLiteral("alter table 课程表x rename to 课程表"));
    EXPECT_EQ(rows(QStringLiteral("select 姓名 from 教练信息表")), QStringList{QStringLiteral("王-强!")});
    EXPECT_EQ(rows(QStringLiteral("select 教练姓名 from 执勤教练信息表")), QStringList{QStringLiteral("王-强!")});
    EXPECT_EQ(rows(QStringLiteral("select 教练 from 排课记录")), QStringList{QStringLiteral("王-强!")});
}

RV_DB_TEST_SUITE(CoachesTest);

} // namespace
