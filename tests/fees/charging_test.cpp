// "收费记录" and "追加课时数": the fee per item and licence type, the hour
// top-up bound to its student and item, the charge and the hours in one
// transaction, the ban question, receipts and the charge list.
#include "fees/chargingdialog.h"
#include "fees/charges.h"
#include "fees/extrahoursdialog.h"
#include "fees/money.h"
#include "students/picker.h"
#include "tests/fees/feestest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

using rvtest::FeesTest;
using rvtest::OnModal;

namespace {

// The message save gives when no item is chosen or no amount is shown, for example a C2 student
// with 资料费, a cancelled top-up, or a search repeated after a top-up.
const QString kIncomplete = QStringLiteral("你还没有填写收费项或金额，请填写完整后再添加。");

} // namespace

// Fixture with two students, a (C1) and b (C2), items 1 to 4 and standards priced by item and
// licence type; SetUp opens the charging dialog, so each test starts with it showing.
class ChargingTest : public FeesTest {
protected:
    void SetUp() override
    {
        FeesTest::SetUp();
        // The names hold '-', '!', '_' and ',' so that searches prove these characters are matched
        // literally.
        a = addStudent(QStringLiteral("王-强!"), QStringLiteral("2"), QStringLiteral("13700000001"));   // C1
        b = addStudent(QStringLiteral("王_四,"), QStringLiteral("3"), QStringLiteral("13700000002"));
        exec(QStringLiteral("update 学员信息表 set 驾照类型='C2' where id=%d"), {b});
        addItem(1, QStringLiteral("报名费"));
        addItem(2, QStringLiteral("课时费"));
        addItem(3, QStringLiteral("资料费"));
        addItem(4, QStringLiteral("体检费"));   // no standard: not offered
        addStandard(1, QStringLiteral("C1"), 3000);
        addStandard(1, QStringLiteral("C2"), 3500);
        addStandard(2, QStringLiteral("C1"), 100);
        addStandard(2, QStringLiteral("C2"), 120);
        addStandard(3, QStringLiteral("C1"), 50);
        open();
    }
    void TearDown() override
    {
        dlg.reset();   // its grids go before the connection
        FeesTest::TearDown();
    }
    // Each call replaces the dialog; showReport is redirected into `shown`, so reports are
    // collected for checks and never displayed.
    void open()
    {
        dlg = std::make_unique<rv::ChargingDialog>();
        dlg->showReport = [this](const rv::Report& r) { shown.push_back(r); };
        dlg->show();
    }
    void find(const QString& text)
    {
        dlg->picker->edtssxm->setText(text);
        dlg->picker->btnss->click();
    }
    // After a search for "王", row 0 is a (C1) and row 1 is b (C2).
    void pickRow(int row) { dlg->DBGrid1->setCurrentIndex(dlg->aqxueyuan->index(row, 0)); }
    void choose(const QString& item) { dlg->cmbxm->setCurrentIndex(dlg->cmbxm->findText(item)); }
    // Chooses the hourly item and answers the top-up window with `answer`.
    void chooseHours(const std::function<void(rv::ExtraHoursDialog*)>& answer)
    {
        // The handler is armed first because choosing 课时费 opens the top-up window named
        // frmkeshism.
        OnModal m(QStringLiteral("frmkeshism"), [&](QDialog* d) { answer(static_cast<rv::ExtraHoursDialog*>(d)); });
        choose(QStringLiteral("课时费"));
    }
    static void enterHours(rv::ExtraHoursDialog* d, const QString& n)
    {
        d->Edit1->setText(n);
        d->Button1->click();
    }
    void save() { dlg->btnsave->click(); }
    QString amountShown() const { return dlg->edtje->text(); }

    // Student ids returned by addStudent in SetUp.
    qint64 a = 0, b = 0;
    std::unique_ptr<rv::ChargingDialog> dlg;
    std::vector<rv::Report> shown;
};

TEST_P(ChargingTest, OpeningOffersThePricedItemsAndTheOperator)
{
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("收费记录"));
    EXPECT_EQ(dlg->objectName(), QStringLiteral("frmsfjl"));
    QStringList items;
    for (int i = 0; i < dlg->cmbxm->count(); ++i)
        items << dlg->cmbxm->itemText(i) + QLatin1Char('=') + dlg->cmbxm->itemData(i).toString();
    // Only priced items are offered, each with its number as data; 体检费 has no standard and is left
    // out.
    EXPECT_EQ(items, (QStringList{"报名费=1", "课时费=2", "资料费=3"}));
    EXPECT_EQ(dlg->cmbxm->currentIndex(), -1);
    // The operator field holds the logged-in tester's name and, like the amount, cannot be edited.
    EXPECT_EQ(dlg->edtjbr->text(), QStringLiteral("测试员"));
    EXPECT_TRUE(dlg->edtjbr->isReadOnly());
    EXPECT_TRUE(dlg->edtje->isReadOnly());
    // Before any student is found, the licence label reads "--".
    EXPECT_EQ(dlg->stcjzlx->text(), QStringLiteral("--"));
    EXPECT_FALSE(dlg->CheckBox2->isChecked());
}

TEST_P(ChargingTest, TheFeeFollowsTheItemAndTheStudentsLicenceType)
{
    find(QStringLiteral("王"));
    ASSERT_EQ(dlg->aqxueyuan->rowCount(), 2);
    EXPECT_EQ(dlg->stcjzlx->text(), QStringLiteral("C1"));
    choose(QStringLiteral("报名费"));
    EXPECT_EQ(amountShown(), QStringLiteral("3000"));
    // Changing the student prices the chosen item again: 报名费 is 3000 for C1 and 3500 for C2.
    pickRow(1);   // C2: the item is priced again
    EXPECT_EQ(dlg->stcjzlx->text(), QStringLiteral("C2"));
    EXPECT_EQ(amountShown(), QStringLiteral("3500"));
    choose(QStringLiteral("资料费"));   // no standard for C2
    // 资料费 has only a C1 standard, so for C2 the amount is empty and save is refused.
    EXPECT_EQ(amountShown(), QString());
    save();
    EXPECT_EQ(prompter().messageTexts(), QStringList{kIncomplete});
    EXPECT_TRUE(chargesOf(b).isEmpty());

    // Two standards for one item and licence type: the first one stored.
    addStandard(1, QStringLiteral("C1"), 2800);
    pickRow(0);
    choose(QStringLiteral("报名费"));
    // A second 报名费/C1 standard of 2800 is ignored; the first one, 3000, still applies.
    EXPECT_EQ(amountShown(), QStringLiteral("3000"));
    // A student without a licence type gets no price (not the last one shown).
    exec(QStringLiteral("update 学员信息表 set 驾照类型=null where id=%d"), {a});
    pickRow(1);
    EXPECT_EQ(amountShown(), QStringLiteral("3500"));
    find(QStringLiteral("王-强!"));
    EXPECT_EQ(dlg->aqxueyuan->rowCount(), 1);
    choose(QStringLiteral("报名费"));
    // With a's licence type null, the amount is empty rather than the 3500 shown for b just
    // before.
    EXPECT_EQ(amountShown(), QString());
    // Substring search with '_' taken literally.
    find(QStringLiteral("_"));
    ASSERT_EQ(dlg->aqxueyuan->rowCount(), 1);
    EXPECT_EQ(dlg->aqxueyuan->record(0).value(QStringLiteral("姓名")).toString(), QStringLiteral("王_四,"));
}

// A top-up holds only while its student and 课时费 stay chosen. Leaving either drops it for good:
// "other student and back" charges a plain 课时费|100. Choosing 课时费 again asks anew, so "reopen"
// charges 3 × 100 = 300 and gives 60 + 3 = 63 hours.
TEST_P(ChargingTest, PurchaseSequences)
{
    enum Kind { Student, Item, Hours, HoursCancel, HoursClose, SearchAgain };
    struct Step {
        Kind kind;
        // `arg` is a grid row for Student, an item number for Item and an hour count for Hours.
        int arg = 0;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int charged;              // 0: a, 1: b, -1: nobody
        QString stored;           // 收费项|收费额
        qint64 hoursA, hoursB;
    };
    // In "hours, save" the charge is 12 × a's C1 price of 100 = 1200 and a's hours go from 60 to
    // 72; for b it is 5 × 120 = 600.
    const std::vector<Case> cases = {
        {"hours, save", {{Student, 0}, {Hours, 12}}, 0, "追加12个课时|1200", 72, 60},
        {"hours, other item", {{Student, 0}, {Hours, 12}, {Item, 1}}, 0, "报名费|3000", 60, 60},
        {"hours, other student", {{Student, 0}, {Hours, 12}, {Student, 1}}, 1, "课时费|120", 60, 60},
        {"hours, other student and back", {{Student, 0}, {Hours, 12}, {Student, 1}, {Student, 0}}, 0, "课时费|100", 60, 60},
        {"cancel", {{Student, 0}, {HoursCancel}}, -1, {}, 60, 60},
        {"close box", {{Student, 0}, {HoursClose}}, 0, "课时费|100", 60, 60},
        {"hours, close box on a second try", {{Student, 0}, {Hours, 12}, {Item, 1}, {HoursClose}}, 0, "课时费|100", 60, 60},
        {"reopen", {{Student, 0}, {Hours, 12}, {Item, 1}, {Hours, 3}}, 0, "追加3个课时|300", 63, 60},
        {"hours of the second student", {{Student, 1}, {Hours, 5}}, 1, "追加5个课时|600", 60, 65},
        {"hours, search again", {{Student, 0}, {Hours, 12}, {SearchAgain}}, -1, {}, 60, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case clears charges, sets every student's 总学时 to 60 and opens a new dialog, so no
        // case inherits state.
        exec(QStringLiteral("delete from 其他收费表"));
        exec(QStringLiteral("update 学员信息表 set 总学时=60"));
        prompter().clear();
        open();
        find(QStringLiteral("王"));
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case Student: pickRow(s.arg); break;
            // The item number is turned into its combo text through findData.
            case Item: choose(dlg->cmbxm->itemText(dlg->cmbxm->findData(s.arg))); break;
            case Hours: chooseHours([&](rv::ExtraHoursDialog* d) { enterHours(d, QString::number(s.arg)); }); break;
            case HoursCancel: chooseHours([](rv::ExtraHoursDialog* d) { d->Button2->click(); }); break;
            case HoursClose: chooseHours([](rv::ExtraHoursDialog* d) { d->close(); }); break;
            case SearchAgain: find(QStringLiteral("王")); break;
            }
        }
        save();
        if (c.charged < 0) {
            EXPECT_EQ(prompter().messageTexts(), QStringList{kIncomplete});
            EXPECT_TRUE(chargesOf(a).isEmpty());
            EXPECT_TRUE(chargesOf(b).isEmpty());
        } else {
            EXPECT_TRUE(prompter().said.empty());
            const qint64 who = c.charged == 0 ? a : b;
            // Each stored charge row ends with the operator's name.
            EXPECT_EQ(chargesOf(who), QStringList{c.stored + QStringLiteral("|测试员")});
            EXPECT_TRUE(chargesOf(who == a ? b : a).isEmpty());
        }
        EXPECT_EQ(hoursOf(a), c.hoursA);
        EXPECT_EQ(hoursOf(b), c.hoursB);
        // Nothing stays pending after a save.
        EXPECT_FALSE(dlg->pendingHours().isSet());
    }
}

TEST_P(ChargingTest, TheHoursWindowTakesDigitsAndRefusesZeroAndTooMuch)
{
    // 课时费 for C1 becomes 1,000,000,000, so 3 hours reach 3,000,000,000, above 2147483647, while 2
    // hours give 2,000,000,000, which fits.
    exec(QStringLiteral("update 收费标准表 set 费用=1000000000 where 收费项目=2 and 驾照类型='C1'"));
    find(QStringLiteral("王-强!"));
    QStringList typed;
    chooseHours([&](rv::ExtraHoursDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("追加课时数"));
        // Only digits survive typing, so "-1x2.345" becomes "1234".
        QTest::keyClicks(d->Edit1, QStringLiteral("-1x2.345"));
        typed << d->Edit1->text();
        d->Edit1->clear();
        // An empty field and "0" give the same "你还没有填写" message; the window stays open and takes
        // the later entries.
        d->Button1->click();            // nothing typed
        enterHours(d, QStringLiteral("0"));
        enterHours(d, QStringLiteral("3"));   // 3,000,000,000 does not fit the column
        enterHours(d, QStringLiteral("2"));
    });
    EXPECT_EQ(typed, QStringList{QStringLiteral("1234")});
    EXPECT_EQ(prompter().messageTexts(), (QStringList{QStringLiteral("你还没有填写"), QStringLiteral("你还没有填写"),
                                                      QStringLiteral("金额超出范围，请减少课时数")}));
    EXPECT_EQ(amountShown(), QStringLiteral("2000000000"));
    prompter().clear();
    // The fixed clock pins the date stored in 日期.
    rv::FixedClock clock(QDate(2026, 3, 2));
    save();
    EXPECT_EQ(rows(QStringLiteral("select 收费项,收费额,日期 from 其他收费表 where 学员=%d"), {a}),
              QStringList{QStringLiteral("追加2个课时|2000000000|2026-03-02")});
    EXPECT_EQ(hoursOf(a), 62);
}

TEST_P(ChargingTest, AFailedHoursUpdateWritesNoCharge)
{
    // The database refuses any change of the hours.
    QSqlQuery q(db().connection());
    // The trigger fails every update of 总学时: on SQLite through raise(abort), otherwise through a
    // plpgsql function.
    if (engine() == rv::Engine::Sqlite) {
        ASSERT_TRUE(q.exec(QStringLiteral("create trigger no_hours before update of 总学时 on 学员信息表 "
                                          "begin select raise(abort, 'hours are locked'); end")));
    } else {
        ASSERT_TRUE(q.exec(QStringLiteral("create function no_hours() returns trigger language plpgsql as "
                                          "$$ begin raise exception 'hours are locked'; end $$")));
        ASSERT_TRUE(q.exec(QStringLiteral("create trigger no_hours before update of 总学时 on 学员信息表 "
                                          "for each row execute function no_hours()")));
    }
    q = QSqlQuery();
    // a is banned and the templates are installed, so neither the ban question nor a missing
    // template can explain what happens next.
    exec(QStringLiteral("update 学员信息表 set 禁考状态='1' where id=%d"), {a});
    rvtest::installTemplates();
    find(QStringLiteral("王-强!"));
    dlg->CheckBox2->setChecked(true);
    chooseHours([](rv::ExtraHoursDialog* d) { enterHours(d, QStringLiteral("12")); });
    save();   // no ban question is scripted: one would fail the test
    // The only thing said is the database error; the charge is undone with the hours, and no
    // receipt, list row or ban question follows.
    ASSERT_EQ(prompter().said.size(), 1u);
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("出错"));
    EXPECT_TRUE(prompter().said[0].text.contains(QStringLiteral("hours are locked")));
    EXPECT_TRUE(chargesOf(a).isEmpty());
    EXPECT_EQ(hoursOf(a), 60);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(dlg->aqsf->rowCount(), 0);
    // A charge without hours still goes through.
    prompter().clear();
    // 报名费 changes no hours and is stored; a is still banned, so the ban question is asked and
    // answered "no".
    prompter().no();
    choose(QStringLiteral("报名费"));
    save();
    EXPECT_EQ(chargesOf(a), QStringList{QStringLiteral("报名费|3000|测试员")});
}

TEST_P(ChargingTest, AStudentRemovedMeanwhileIsNotCharged)
{
    find(QStringLiteral("王-强!"));
    chooseHours([](rv::ExtraHoursDialog* d) { enterHours(d, QStringLiteral("4")); });
    // The student is deleted after the top-up is chosen, so save finds nobody, reports
    // studentGoneText and stores no charge.
    exec(QStringLiteral("delete from 学员信息表 where id=%d"), {a});
    save();
    EXPECT_EQ(prompter().messageTexts(), QStringList{rv::studentGoneText()});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 其他收费表")).toInt(), 0);
}

TEST_P(ChargingTest, TheBanIsOfferedToBeLiftedAfterTheCharge)
{
    struct Case {
        const char* ban;
        int answer;   // 1 yes, 0 no, -1 not asked
        const char* after;
    };
    // A ban of "1", "2" or " 1 " with spaces leads to the question; "0" does not. Yes sets "0" and
    // reports it, and no leaves the value unchanged.
    for (const Case& c : std::vector<Case>{{"1", 1, "0"}, {"2", 0, "2"}, {" 1 ", 1, "0"}, {"0", -1, "0"}}) {
        SCOPED_TRACE(c.ban);
        prompter().clear();
        exec(QStringLiteral("update 学员信息表 set 禁考状态='%s' where id=%d"), {QString::fromLatin1(c.ban), a});
        find(QStringLiteral("王-强!"));
        choose(QStringLiteral("资料费"));
        if (c.answer == 1)
            prompter().yes();
        else if (c.answer == 0)
            prompter().no();
        save();
        EXPECT_TRUE(prompter().scriptUsedUp());
        if (c.answer >= 0) {
            const rvtest::Said* q = prompter().lastSaid(rvtest::Said::Question);
            ASSERT_TRUE(q);
            EXPECT_EQ(q->text, QStringLiteral("该学员被禁止约考、约车是否解禁？"));
            EXPECT_EQ(q->caption, QStringLiteral("提示"));
        }
        EXPECT_EQ(prompter().messageTexts(),
                  c.answer == 1 ? QStringList{QStringLiteral("禁止状态已解除")} : QStringList{});
        EXPECT_EQ(scalar(QStringLiteral("select 禁考状态 from 学员信息表 where id=%d"), {a}).toString(),
                  QString::fromLatin1(c.after));
    }
    // Each case stores its charge whatever the answer, so a has four charges.
    EXPECT_EQ(chargesOf(a).size(), 4);
}

TEST_P(ChargingTest, ReceiptAndChargeListArePrinted)
{
    rvtest::installTemplates();
    // The value of parameter 10 is expected to appear on the receipt.
    exec(QStringLiteral("update 参数表 set 参数内容='%s' where 参数编号='10'"), {QStringLiteral("松石坊驾校")});
    open();
    addCharge(a, QStringLiteral("资料费"), 50, QStringLiteral("2020-01-05"), QStringLiteral("李强"));
    find(QStringLiteral("王-强!"));
    // A receipt is shown only while CheckBox2 is checked; the second save, with it unchecked, adds
    // no report.
    dlg->CheckBox2->setChecked(true);
    chooseHours([](rv::ExtraHoursDialog* d) { enterHours(d, QStringLiteral("12")); });
    save();
    ASSERT_EQ(shown.size(), 1u);
    const QString receipt = rvtest::reportText(shown[0], home().file(QStringLiteral("receipt.pdf")));
    for (const char* text : {"松石坊驾校", "收据", "王-强!", "课时费", "1200", "测试员"})
        EXPECT_TRUE(receipt.contains(QString::fromUtf8(text))) << text << " in " << receipt.toStdString();
    // The charge just taken is the current row of the charges.
    EXPECT_EQ(dlg->DBGsf->currentIndex().row(), 1);
    EXPECT_EQ(dlg->cmbxm->currentIndex(), -1);
    EXPECT_EQ(amountShown(), QStringLiteral("1200"));

    choose(QStringLiteral("报名费"));
    dlg->CheckBox2->setChecked(false);
    save();
    EXPECT_EQ(shown.size(), 1u);
    // Button2 builds the charge list as a cross table of item, amount and operator for the
    // student's three charges.
    dlg->Button2->click();
    ASSERT_EQ(shown.size(), 2u);
    const rv::ReportCrossTable& t = shown[1].crossTable();
    EXPECT_EQ(t.headings(), (QStringList{"收费项", "收费额", "经办人"}));
    EXPECT_EQ(t.rows(), (QList<QStringList>{{"资料费", "50", "李强"}, {"报名费", "3000", "测试员"},
                                           {"追加12个课时", "1200", "测试员"}}));
    const QString list = rvtest::reportText(shown[1], home().file(QStringLiteral("list.pdf")));
    for (const char* text : {"收费详单", "收费项", "收费额", "经办人", "资料费", "李强", "追加12个课时", "3000"})
        EXPECT_TRUE(list.contains(QString::fromUtf8(text))) << text;
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(ChargingTest, MissingTemplatesAndEmptyListsAreReported)
{
    // Without a found student, save asks for a search first, and the list refuses while there are
    // no charges.
    dlg->btnsave->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("请先查找要收费的学员,然后再进行添加")});
    prompter().clear();
    dlg->Button2->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("没有收费记录不能执行该操作")});
    prompter().clear();
    find(QStringLiteral("没有这个人"));
    EXPECT_EQ(dlg->stcjzlx->text(), QString());
    // A search that finds nobody blanks the licence label, and save then says nothing.
    save();   // nobody found: nothing said
    EXPECT_TRUE(prompter().said.empty());

    find(QStringLiteral("王-强!"));
    dlg->CheckBox2->setChecked(true);
    choose(QStringLiteral("报名费"));
    save();
    // A missing receipt template is reported only after the charge is stored.
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("收据报表文件丢失！")});
    EXPECT_EQ(chargesOf(a), QStringList{QStringLiteral("报名费|3000|测试员")});
    prompter().clear();
    dlg->Button2->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("收费详单报表文件丢失")});
    EXPECT_TRUE(shown.empty());
}

RV_DB_TEST_SUITE(ChargingTest);

TEST(Money, HoursAmountsAndTypedFees)
{
    EXPECT_EQ(rv::amountForHours(100, 12), 1200);
    // The product must fit 2147483647: 1073741823 × 2 = 2147483646 fits, while 1073741824 × 2 =
    // 2147483648 gives nullopt.
    EXPECT_EQ(rv::amountForHours(1073741823, 2), 2147483646);
    EXPECT_EQ(rv::amountForHours(1073741824, 2), std::nullopt);
    EXPECT_EQ(rv::amountForHours(4611686018427387904LL, 4), std::nullopt);   // would overflow qint64
    EXPECT_EQ(rv::amountText(std::nullopt), QString());
    // A negative amount keeps its sign, and nullopt shows as empty text.
    EXPECT_EQ(rv::amountText(qint64(-200)), QStringLiteral("-200"));
    struct Typed {
        const char* text;
        std::optional<qint64> value;
    };
    // Outer spaces are trimmed; values from 0 to 2147483647 are accepted, while empty text,
    // 2147483648, an overflowing digit string and a decimal give nullopt.
    for (const Typed& t : std::vector<Typed>{{"", std::nullopt}, {" 120 ", 120}, {"0", 0}, {"2147483647", 2147483647},
                                            {"2147483648", std::nullopt}, {"99999999999999999999", std::nullopt},
                                            {"1.5", std::nullopt}}) {
        SCOPED_TRACE(t.text);
        EXPECT_EQ(rv::typedAmount(QString::fromLatin1(t.text)), t.value);
    }
    // hoursFor returns the 12 hours only when both arguments equal the first two stored values,
    // and 0 otherwise.
    rv::PendingHours p{7, 2, 12};
    EXPECT_EQ(p.hoursFor(7, 2), 12);
    EXPECT_EQ(p.hoursFor(8, 2), 0);
    EXPECT_EQ(p.hoursFor(7, 3), 0);
    EXPECT_EQ(rv::hourTopUpText(10), QStringLiteral("追加10个课时"));
}
