// 预设排课表参数: duty coaches per stage and the stage's daily count.
#include "scheduling/dutycoachesdialog.h"
#include "tests/scheduling/schedfixture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace admintest;

namespace {

// The dialog opens with four coaches present and no stage chosen, so every test starts from an
// empty choice.
class DutyCoachesTest : public schedtest::SchedTest {
protected:
    void SetUp() override
    {
        SchedTest::SetUp();
        for (const char* n : {"王-强!", "李四", "张三", "赵_六"})
            addCoachRow(QString::fromUtf8(n));
        w = std::make_unique<rv::DutyCoachesDialog>();
        w->show();
    }
    void TearDown() override
    {
        w.reset();   // the window goes before its database
        SchedTest::TearDown();
    }
    void choose(const char* text)
    {
        // A stage is chosen by clicking its button by shown text. A text no button carries fails
        // the test instead of silently doing nothing.
        for (QAbstractButton* b : w->RadioGroup1Items->buttons())
            if (b->text() == QString::fromUtf8(text)) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no stage " << text;
    }
    QString chosen() const
    {
        const QAbstractButton* b = w->RadioGroup1Items->checkedButton();
        // Returns an empty text when no stage button is checked, which is how the dialog starts.
        return b ? b->text() : QString();
    }
    static QStringList names(const QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->data(Qt::UserRole).toString();
        return out;
    }
    // Sets the current row by shown text. If several items match, the last one wins, and no match
    // leaves the current row as it was.
    void pick(QListWidget* l, const QString& name)
    {
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text() == name)
                l->setCurrentRow(i);
    }
    // Each row reads "stage number|daily count", in stage-number order.
    QStringList counts() { return rows(QStringLiteral("select bh,xlrs from 进度状态表 order by bh")); }
    // Each row reads "coach|stage", ordered by coach name, as in "张三|2".
    QStringList duty() { return rows(QStringLiteral("select 教练姓名,进度状态 from 执勤教练信息表 order by 教练姓名")); }
    std::unique_ptr<rv::DutyCoachesDialog> w;
};

TEST_P(DutyCoachesTest, NothingIsShownOrChangedBeforeAStageIsChosen)
{
    EXPECT_EQ(w->objectName(), QStringLiteral("frmyszpkb"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("预设排课表参数"));
    QStringList texts;
    for (QAbstractButton* b : w->RadioGroup1Items->buttons())
        texts << b->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("理论"), QStringLiteral("倒桩"), QStringLiteral("场内"), QStringLiteral("场外")}));
    EXPECT_TRUE(chosen().isEmpty());
    EXPECT_EQ(w->lsbsyjl->count(), 0);
    EXPECT_EQ(w->lsbzqjl->count(), 0);
    const QStringList before = counts();
    w->edtxlrs->setText(QStringLiteral("9"));   // typed before any stage: nothing to keep it for
    // Before any stage is chosen, both move buttons do nothing and raise no message, as the last
    // check shows.
    click(*w, "Button2");
    click(*w, "Button3");
    w->close();
    EXPECT_EQ(counts(), before);
    EXPECT_TRUE(duty().isEmpty());
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(DutyCoachesTest, TheDailyCountIsSavedOnTheNextChoiceAndOnClosing)
{
    choose("倒桩");
    EXPECT_EQ(w->edtxlrs->text(), QStringLiteral("4"));
    w->edtxlrs->setText(QStringLiteral("6"));
    // Choosing 场内 saves the 6 typed for 倒桩 under bh '2', then shows 场内's own count and makes '3'
    // the stage on show.
    choose("场内");
    EXPECT_EQ(scalar(QStringLiteral("select xlrs from 进度状态表 where bh='2'")).toInt(), 6);
    EXPECT_EQ(w->edtxlrs->text(), QStringLiteral("4"));
    EXPECT_EQ(w->stageOnShow(), QStringLiteral("3"));

    // Cleared: the stage on show stays chosen and nothing is saved.
    w->edtxlrs->clear();
    // With the box empty, the switch to 场外 is refused with a prompt. The radio choice goes back to
    // 场内, and its count stays 4.
    choose("场外");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("带练人数不能为空")});
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
    EXPECT_EQ(chosen(), QStringLiteral("场内"));
    EXPECT_EQ(w->stageOnShow(), QStringLiteral("3"));
    EXPECT_EQ(scalar(QStringLiteral("select xlrs from 进度状态表 where bh='3'")).toInt(), 4);

    // Typed, then the window closed: kept.
    w->edtxlrs->setText(QStringLiteral("12"));
    // Closing saves the typed 12 for the stage on show, '3', and leaves bh '4' at its 4.
    w->close();
    EXPECT_EQ(scalar(QStringLiteral("select xlrs from 进度状态表 where bh='3'")).toInt(), 12);
    EXPECT_EQ(scalar(QStringLiteral("select xlrs from 进度状态表 where bh='4'")).toInt(), 4);
}

TEST_P(DutyCoachesTest, TheCountBoxTakesTwoDigitsOnly)
{
    choose("理论");
    EXPECT_EQ(w->edtxlrs->maxLength(), 2);
    w->edtxlrs->clear();
    // Letters and "-" are refused as they are typed. So "a-7x35" keeps 7 and 3, and the 5 is
    // refused because it would exceed the two-character limit.
    QTest::keyClicks(w->edtxlrs, QStringLiteral("a-7x35"));
    EXPECT_EQ(w->edtxlrs->text(), QStringLiteral("73"));
}

TEST_P(DutyCoachesTest, CoachesMoveOnAndOffDutyAndAreOnDutyInOneStageAtMost)
{
    // 张三 is on duty in stage '2', so he is not offered in 场内's list of available coaches.
    putOnDuty(QStringLiteral("张三"), QStringLiteral("2"));
    choose("场内");
    EXPECT_EQ(names(w->lsbsyjl), (QStringList{QStringLiteral("王-强!"), QStringLiteral("李四"), QStringLiteral("赵_六")}));
    EXPECT_TRUE(names(w->lsbzqjl).isEmpty());

    click(*w, "Button2");   // no current coach
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("请选择一名教练！")});

    prompter().clear();
    pick(w->lsbsyjl, QStringLiteral("王-强!"));
    click(*w, "Button2");
    pick(w->lsbsyjl, QStringLiteral("赵_六"));
    // A double-click on an available coach does the same as Button2 and puts him on duty.
    emit w->lsbsyjl->itemDoubleClicked(w->lsbsyjl->currentItem());
    EXPECT_EQ(names(w->lsbzqjl), (QStringList{QStringLiteral("王-强!"), QStringLiteral("赵_六")}));
    EXPECT_EQ(names(w->lsbsyjl), QStringList{QStringLiteral("李四")});
    // 张三 keeps his stage-2 row, and the two new coaches are saved with 场内's stage '3'.
    EXPECT_EQ(duty(), (QStringList{QStringLiteral("张三|2"), QStringLiteral("王-强!|3"), QStringLiteral("赵_六|3")}));

    w->lsbzqjl->setCurrentItem(nullptr);
    click(*w, "Button3");
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("请选择执勤教练！")});
    prompter().clear();
    pick(w->lsbzqjl, QStringLiteral("王-强!"));
    click(*w, "Button3");
    // A coach taken off duty goes back to the end of the available list, not to his old place.
    EXPECT_EQ(names(w->lsbsyjl), (QStringList{QStringLiteral("李四"), QStringLiteral("王-强!")}));
    EXPECT_EQ(duty(), (QStringList{QStringLiteral("张三|2"), QStringLiteral("赵_六|3")}));

    // Another stage: its own duty coaches; 张三 is not offered while on duty in '2'.
    choose("倒桩");
    // Choosing 倒桩 reloads both lists: its own duty coach, 张三, and everyone not on duty anywhere.
    EXPECT_EQ(names(w->lsbzqjl), QStringList{QStringLiteral("张三")});
    EXPECT_EQ(names(w->lsbsyjl), (QStringList{QStringLiteral("王-强!"), QStringLiteral("李四")}));
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(DutyCoachesTest, ADutyRowWithoutANameDoesNotEmptyTheList)
{
    // A duty row with no coach name must not hide every available coach. All four stay listed for
    // 场外.
    exec(QStringLiteral("insert into 执勤教练信息表(进度状态) values('2')"));
    choose("场外");
    EXPECT_EQ(names(w->lsbsyjl).size(), 4);
}

TEST_P(DutyCoachesTest, ACoachMovesOnlyWhenHisStatementSucceeded)
{
    choose("场内");
    // Another workstation put 李四 on duty a moment ago: he is not put on
    // duty twice, and the lists show how things stand.
    putOnDuty(QStringLiteral("李四"), QStringLiteral("4"));
    pick(w->lsbsyjl, QStringLiteral("李四"));
    click(*w, "Button2");
    // 李四 keeps only his stage-4 row and gets no second one. He drops out of both lists, and no
    // message is shown.
    EXPECT_EQ(duty(), QStringList{QStringLiteral("李四|4")});
    EXPECT_FALSE(names(w->lsbsyjl).contains(QStringLiteral("李四")));
    EXPECT_FALSE(names(w->lsbzqjl).contains(QStringLiteral("李四")));
    EXPECT_TRUE(prompter().said.empty());

    // A refused statement: reported, and the coach stays where he was.
    exec(QStringLiteral("alter table 执勤教练信息表 rename to 执勤教练信息表x"));
    pick(w->lsbsyjl, QStringLiteral("张三"));
    click(*w, "Button2");
    EXPECT_TRUE(names(w->lsbsyjl).contains(QStringLiteral("张三")));
    EXPECT_TRUE(names(w->lsbzqjl).isEmpty());
    ASSERT_EQ(prompter().said.size(), 1u);
    // The failure is shown under the caption 出错, and 张三 stays in the available list.
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("出错"));
    exec(QStringLiteral("alter table 执勤教练信息表x rename to 执勤教练信息表"));
}

TEST_P(DutyCoachesTest, ACoachAddedMeanwhileShowsAfterTheNextChoice)
{
    choose("理论");
    // A coach added while a stage is shown is not listed until the next stage choice reloads the
    // lists.
    addCoachRow(QStringLiteral("新教练"));
    EXPECT_FALSE(names(w->lsbsyjl).contains(QStringLiteral("新教练")));
    choose("倒桩");
    EXPECT_TRUE(names(w->lsbsyjl).contains(QStringLiteral("新教练")));
}

RV_DB_TEST_SUITE(DutyCoachesTest);

} // namespace
