// 教练替班: the checks, the substitution in both tables, and what follows
// from it: the substitute's day list and a cancellation that finds its row.
#include "scheduling/cancellessonsdialog.h"
#include "scheduling/choicegroup.h"
#include "scheduling/daylistsdialog.h"
#include "scheduling/substitutecoachdialog.h"
#include "students/picker.h"
#include "tests/scheduling/schedfixture.h"
#include "data/clock.h"
#include "platform/spreadsheetreader.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace admintest;

namespace {

// Two coaches, two students, and four lessons of 王-strong's: three on 2026-03-21 (a at stage 3, b
// at stage 3, b at stage 2) and one on 2026-03-22 (a at stage 3).
class SubstitutionTest : public schedtest::SchedTest {
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        // The fixed clock makes the day editor open on 2026-03-20.
        clock = std::make_unique<rv::FixedClock>(QDate(2026, 3, 20));
        addCoachRow(QStringLiteral("王-强!"), QStringLiteral("湘A1"));
        addCoachRow(QStringLiteral("李四"), QStringLiteral("湘A2"));
        a = addStudent(QStringLiteral("甲"), QStringLiteral("3"));
        b = addStudent(QStringLiteral("乙"), QStringLiteral("3"));
        addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-21"), a, QStringLiteral("3"), QStringLiteral("湘A1"));
        addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-21"), b, QStringLiteral("3"), QStringLiteral("湘A1"));
        addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-21"), b, QStringLiteral("2"), QStringLiteral("湘A1"));
        addLesson(QStringLiteral("王-强!"), QStringLiteral("2026-03-22"), a, QStringLiteral("3"), QStringLiteral("湘A1"));
    }
    void TearDown() override
    {
        // The dialog is destroyed before the base teardown runs.
        w.reset();
        SchedTest::TearDown();
    }
    void open()
    {
        w = std::make_unique<rv::SubstituteCoachDialog>();
        w->show();
    }
    void fill(const QString& absent, const QString& substitute, const QDate& day, const QString& stage)
    {
        w->cmbqueqin->setEditText(absent);
        w->cmbtiban->setEditText(substitute);
        w->dtpzqrq->setDate(day);
        // chooseCode checks the stage button whose code property matches, so an empty code leaves
        // no stage chosen.
        rv::chooseCode(w->rgpjdItems, stage);
    }
    QStringList lessons(const char* table, const char* dayColumn)
    {
        // Rows are sorted by day, stage and student, so before-and-after comparisons don't depend
        // on storage order.
        return rows(QStringLiteral("select %1,教练,学员,进度状态,教练车 from %2 order by %1,进度状态,学员")
                        .arg(QString::fromUtf8(dayColumn), QString::fromUtf8(table)));
    }
    std::unique_ptr<rv::FixedClock> clock;
    std::unique_ptr<rv::SubstituteCoachDialog> w;
    qint64 a = 0, b = 0;
};

TEST_P(SubstitutionTest, OpeningOffersEveryCoachAndTheStagesFromTwoToFour)
{
    open();
    EXPECT_EQ(w->objectName(), QStringLiteral("frmjltb"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("教练替班"));
    EXPECT_EQ(w->dtpzqrq->date(), QDate(2026, 3, 20));
    // Both coaches are offered, in the order they were added.
    ASSERT_EQ(w->cmbqueqin->count(), 2);
    EXPECT_EQ(w->cmbtiban->itemText(0), QStringLiteral("王-强!"));
    QStringList stages;
    for (QAbstractButton* button : w->rgpjdItems->buttons())
        stages << button->property("code").toString() + button->text();
    // Each button's code plus its text gives the three stages 2 to 4 in order.
    EXPECT_EQ(stages, (QStringList{QStringLiteral("2科二桩杆"), QStringLiteral("3科二项目路"), QStringLiteral("4科三")}));
    EXPECT_EQ(w->rgpjdItems->checkedButton(), nullptr);
}

TEST_P(SubstitutionTest, TheChecksComeFirst)
{
    open();
    struct Case {
        QString absent, substitute, stage;
        QDate day;
        QString message;
    };
    const QDate day(2026, 3, 21);
    // One case per check, in the order the handler tries them. A single space counts as a blank
    // substitute. Lessons of another stage on that day count as no lessons. An unknown substitute
    // is caught only after the day and stage are found.
    const Case cases[] = {
        {QString(), QStringLiteral("李四"), QStringLiteral("3"), day, QStringLiteral("请填写完整后再执行")},
        {QStringLiteral("王-强!"), QStringLiteral(" "), QStringLiteral("3"), day, QStringLiteral("请填写完整后再执行")},
        {QStringLiteral("王-强!"), QStringLiteral("李四"), QString(), day, QStringLiteral("请选择进度")},
        {QStringLiteral("王-强!"), QStringLiteral("李四"), QStringLiteral("3"), QDate(2026, 3, 23),
         QStringLiteral("王-强!在2026-03-23没有执勤排课记录")},
        // Lessons that day, but of another stage: none to hand over.
        {QStringLiteral("王-强!"), QStringLiteral("李四"), QStringLiteral("4"), day, QStringLiteral("王-强!在2026-03-21没有执勤排课记录")},
        {QStringLiteral("王-强!"), QStringLiteral("张-外人"), QStringLiteral("3"), day, QStringLiteral("张-外人不是本系统内的教练")},
    };
    const QStringList before = lessons("排课记录", "预约日期");
    for (const Case& c : cases) {
        prompter().clear();
        fill(c.absent, c.substitute, c.day, c.stage);
        click(*w, "btnth");
        EXPECT_EQ(prompter().messageTexts(), QStringList{c.message});
        EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
    }
    prompter().clear();
    fill(QStringLiteral("王-强!"), QStringLiteral("李四"), day, QStringLiteral("3"));
    prompter().no();
    click(*w, "btnth");
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要执行吗"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("询问"));
    // Declining the confirmation leaves the lesson rows unchanged.
    EXPECT_EQ(lessons("排课记录", "预约日期"), before);
}

TEST_P(SubstitutionTest, TheDayListAndACancellationFollowTheSubstitute)
{
    open();
    fill(QStringLiteral("王-强!"), QStringLiteral("李四"), QDate(2026, 3, 21), QStringLiteral("3"));
    prompter().yes();
    click(*w, "btnth");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已更新")});
    // Both tables: only that day and stage; the cars stay the absent coach's.
    const QStringList expected = {QStringLiteral("2026-03-21|王-强!|%1|2|湘A1").arg(b), QStringLiteral("2026-03-21|李四|%1|3|湘A1").arg(a),
                                  QStringLiteral("2026-03-21|李四|%1|3|湘A1").arg(b), QStringLiteral("2026-03-22|王-强!|%1|3|湘A1").arg(a)};
    EXPECT_EQ(lessons("排课记录", "预约日期"), expected);
    EXPECT_EQ(lessons("课程表", "训练日期"), expected);

    // The substitute's day list shows his new students.
    rv::DayListsDialog lists;
    lists.show();
    // Item 1 is 李四 because the coaches are listed in the order they were added.
    lists.cklsbzqjl->item(1)->setCheckState(Qt::Checked);   // 李四
    lists.dtpqsrq->setDate(QDate(2026, 3, 21));
    // Button 1 is stage 3, whose text 科二项目路 shows up in the exported file name.
    lists.rgpjdItems->button(1)->click();
    prompter().clear();
    lists.btndc->click();
    const QString path = home().file(QStringLiteral("排课表/李四_2026-03-21科二项目路.xls"));
    ASSERT_TRUE(QFile::exists(path));
    const std::optional<rv::Sheet> sheet = rv::SheetReader::readFirstSheet(path);
    ASSERT_TRUE(sheet);
    // The students start at row 6 of the sheet, and both of 李四's new students appear.
    EXPECT_EQ(sheet->cell(6, 2), QStringLiteral("乙"));
    EXPECT_EQ(sheet->cell(7, 2), QStringLiteral("甲"));

    // A cancellation of 甲's lesson finds its row of 课程表.
    rv::CancelLessonsDialog cancel;
    cancel.show();
    cancel.picker->edtssxm->setText(QStringLiteral("甲"));
    cancel.picker->btnss->click();
    // 甲 has two bookings left, on the 21st and the 22nd, and the first now names 李四.
    ASSERT_EQ(cancel.lsbyyjl->count(), 2);
    EXPECT_EQ(cancel.lsbyyjl->item(0)->text(), QStringLiteral("2026-03-21预约了李四"));
    cancel.lsbyyjl->item(0)->setSelected(true);
    cancel.btnqxyy->click();
    EXPECT_EQ(count(QStringLiteral("select count(*) from 课程表 where 学员=%d and 训练日期='2026-03-21'"), {a}), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 排课记录 where 学员=%d and 预约日期='2026-03-21'"), {a}), 0);
    // Of the four 课程表 rows, only 甲's lesson of the 21st is removed.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 课程表")), 3);
}

TEST_P(SubstitutionTest, AFailingSubstitutionChangesNeitherTable)
{
    open();
    fill(QStringLiteral("王-强!"), QStringLiteral("李四"), QDate(2026, 3, 21), QStringLiteral("3"));
    // With 课程表 renamed, its update fails. The check below, that 排课记录 gained no 李四 row, shows the
    // first table's change was not kept either.
    exec(QStringLiteral("alter table 课程表 rename to 课程表x"));
    prompter().yes();
    click(*w, "btnth");
    // The name is restored right after the click, so the later query and teardown see the normal
    // schema.
    exec(QStringLiteral("alter table 课程表x rename to 课程表"));
    EXPECT_EQ(prompter().messageTexts().size(), 1);
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("出错"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 排课记录 where 教练='李四'")), 0);
}

RV_DB_TEST_SUITE(SubstitutionTest);

} // namespace
