// 取消预约: a student's records from fifteen days back, cancelled with exactly
// their row of 课程表, one transaction each.
#include "scheduling/cancellessonsdialog.h"
#include "students/picker.h"
#include "tests/scheduling/schedfixture.h"
#include "data/clock.h"

#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStringListModel>
#include <QTableView>

using namespace admintest;

namespace {

// Each test sees 2026-03-20 as today, a student 张三 and a coach 王-强! with car 湘A1. Lessons are
// added per test before the dialog is opened.
class CancelLessonsTest : public schedtest::SchedTest {
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        // With today fixed at 2026-03-20, fifteen days back is 2026-03-05. The first test puts one
        // lesson on each side of that edge.
        clock = std::make_unique<rv::FixedClock>(QDate(2026, 3, 20));
        zhang = addStudent(QStringLiteral("张三"), QStringLiteral("3"));
        addCoachRow(QStringLiteral("王-强!"), QStringLiteral("湘A1"));
    }
    void TearDown() override
    {
        // The dialog is destroyed before the base teardown, so it never outlives the database
        // fixture.
        w.reset();
        SchedTest::TearDown();
    }
    void open()
    {
        // Tests add their rows before calling this, because the student list and other data are
        // read when the dialog is built.
        w = std::make_unique<rv::CancelLessonsDialog>();
        w->show();
    }
    // Types the name into the picker and clicks its search button, which fills the record list for
    // that student.
    void find(const QString& name)
    {
        w->picker->edtssxm->setText(name);
        w->picker->btnss->click();
    }
    QStringList entries()
    {
        QStringList out;
        for (int i = 0; i < w->lsbyyjl->count(); ++i)
            out << w->lsbyyjl->item(i)->text();
        return out;
    }
    // Clears any earlier selection, then selects the given rows by index. Each index must exist in
    // the list.
    void select(std::initializer_list<int> rowsToSelect)
    {
        w->lsbyyjl->clearSelection();
        for (int r : rowsToSelect)
            w->lsbyyjl->item(r)->setSelected(true);
    }
    QStringList timetable()
    {
        // Sorting by date, stage and car makes the comparison independent of insertion order.
        // rows() joins the columns with "|".
        return rows(QStringLiteral("select 教练,训练日期,学员,进度状态,教练车 from 课程表 order by 训练日期,进度状态,教练车"));
    }
    std::unique_ptr<rv::FixedClock> clock;
    std::unique_ptr<rv::CancelLessonsDialog> w;
    // The id of 张三, which 课程表 stores in its 学员 column.
    qint64 zhang = 0;
};

TEST_P(CancelLessonsTest, TheRecordsFromFifteenDaysBackAreListed)
{
    // 03-25 lies ahead and is listed, and 03-05 sits exactly fifteen days back and is listed.
    // 03-04 is one day too early, and 李四's lesson belongs to another student.
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-25"), zhang, QStringLiteral("3"), QStringLiteral("湘A1"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-04"), zhang, QStringLiteral("3"), QStringLiteral("湘A1"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-05"), zhang, QStringLiteral("2"), QStringLiteral("湘A1"));
    const qint64 other = addStudent(QStringLiteral("李四"), QStringLiteral("3"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-21"), other, QStringLiteral("3"), QStringLiteral("湘A1"));
    open();
    EXPECT_EQ(w->objectName(), QStringLiteral("frmqxyy"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("取消预约"));
    EXPECT_EQ(w->picker->edtssxm->objectName(), QStringLiteral("edtxy"));
    EXPECT_EQ(w->lsbyyjl->toolTip(), QStringLiteral("按住Ctrl键可以选择多条记录"));
    EXPECT_EQ(static_cast<QStringListModel*>(w->picker->lsbjs->model())->stringList(),
              (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    find(QStringLiteral("张三"));
    EXPECT_EQ(w->DBGrid1->model()->rowCount(), 1);
    // Entries read date + "预约了" + coach, oldest first.
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("2026-03-05预约了王-强!"), QStringLiteral("2026-03-25预约了王-强!")}));

    // Nothing chosen: the operator is told; an empty list says nothing.
    click(*w, "btnqxyy");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("请在预约记录列表框中选择要取消的预约记录")});
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
}

TEST_P(CancelLessonsTest, CancellingRemovesTheRecordsWithTheirLessonRows)
{
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-21"), zhang, QStringLiteral("3"), QStringLiteral("湘A1"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-22"), zhang, QStringLiteral("3"), QStringLiteral("湘A1"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-23"), zhang, QStringLiteral("3"), QStringLiteral("湘A1"));
    open();
    find(QStringLiteral("张三"));
    // Rows 0 and 2 are 03-21 and 03-23. Both leave 排课记录 and 课程表, with no message shown.
    select({0, 2});
    click(*w, "btnqxyy");
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("2026-03-22预约了王-强!")});
    EXPECT_EQ(rows(QStringLiteral("select 预约日期 from 排课记录")), QStringList{QStringLiteral("2026-03-22")});
    EXPECT_EQ(timetable(), QStringList{QStringLiteral("王-强!|2026-03-22|%1|3|湘A1").arg(zhang)});
}

TEST_P(CancelLessonsTest, OnlyTheOneMatchingLessonRowGoes)
{
    // The same lesson appended twice, and a lesson of another stage and one
    // with another car on the same day.
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-21"), zhang, QStringLiteral("3"), QStringLiteral("湘A1"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-21"), zhang, QStringLiteral("3"), QStringLiteral("湘A1"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-21"), zhang, QStringLiteral("2"), QStringLiteral("湘A1"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-21"), zhang, QStringLiteral("3"), QStringLiteral("湘A9"));
    exec(QStringLiteral("update 排课记录 set 进度状态='9' where 进度状态='2'"));   // its record tells it apart in the list
    open();
    find(QStringLiteral("张三"));
    ASSERT_EQ(entries().size(), 4);
    // Each list item keeps its record id under Qt::UserRole. The check makes sure row 0 is one of
    // the two identical 湘A1 lessons and not the 湘A9 one.
    const qint64 first = w->lsbyyjl->item(0)->data(Qt::UserRole).toLongLong();
    ASSERT_EQ(scalar(QStringLiteral("select 教练车 from 排课记录 where id=%d"), {first}).toString(), QStringLiteral("湘A1"));
    select({0});
    click(*w, "btnqxyy");
    EXPECT_EQ(entries().size(), 3);
    const QString z = QString::number(zhang);
    // Exactly one of the two identical rows is removed. The stage-2 row and the 湘A9 row stay.
    EXPECT_EQ(timetable(), (QStringList{QStringLiteral("王-强!|2026-03-21|%1|2|湘A1").arg(z),
                                        QStringLiteral("王-强!|2026-03-21|%1|3|湘A1").arg(z),
                                        QStringLiteral("王-强!|2026-03-21|%1|3|湘A9").arg(z)}));
}

TEST_P(CancelLessonsTest, ASearchThatFindsNobodyClearsTheRecords)
{
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-21"), zhang, QStringLiteral("3"), QStringLiteral("湘A1"));
    open();
    find(QStringLiteral("张三"));
    ASSERT_EQ(entries().size(), 1);
    select({0});
    // A search that finds nobody empties the list, and the earlier selection goes with it.
    find(QStringLiteral("无此人"));
    EXPECT_TRUE(entries().isEmpty());
    // Clicking with an empty list says nothing and deletes nothing from either table.
    click(*w, "btnqxyy");
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from 排课记录")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 课程表")), 1);
}

TEST_P(CancelLessonsTest, AFailedOrAnEarlierCancellationLeavesTheRestAlone)
{
    const qint64 gone = addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-21"), zhang, QStringLiteral("3"), QStringLiteral("湘A1"));
    addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-22"), zhang, QStringLiteral("3"), QStringLiteral("湘A1"));
    open();
    find(QStringLiteral("张三"));
    // Another workstation cancelled the first meanwhile: the list is read again.
    exec(QStringLiteral("delete from 排课记录 where id=%d"), {gone});
    select({0});
    click(*w, "btnqxyy");
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("2026-03-22预约了王-强!")});

    // The lesson table refuses: reported once, the record stays.
    exec(QStringLiteral("alter table 课程表 rename to 课程表x"));
    select({0});
    click(*w, "btnqxyy");
    exec(QStringLiteral("alter table 课程表x rename to 课程表"));
    ASSERT_EQ(prompter().said.size(), 1u);
    // The failure is reported once with caption 出错. The 排课记录 count stays 1, so the record's delete
    // did not stick.
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("出错"));
    EXPECT_EQ(entries(), QStringList{QStringLiteral("2026-03-22预约了王-强!")});
    EXPECT_EQ(count(QStringLiteral("select count(*) from 排课记录")), 1);
}

RV_DB_TEST_SUITE(CancelLessonsTest);

} // namespace
