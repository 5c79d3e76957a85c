/*
 * Tests the dialog that edits three rows of 参数表, keyed by 参数编号 '18', '14' and '12' and shown in
 * edtts, ckksgz and the hidden CheckBox1. The fixture reads and writes 参数内容 directly, so each test
 * sets stored values, opens the dialog and checks what btnsave writes back. A save accepts and
 * hides the dialog; an empty day count is refused, and nothing is written.
 */
#include "admin/othersettingsdialog.h"
#include "tests/admin/admintest.h"

#include <QCheckBox>

using namespace admintest;
using rvtest::DbTest;

class OtherSettingsTest : public DbTest {
protected:
    QString param(const char* code)
    {
        return scalar(QStringLiteral("select 参数内容 from 参数表 where 参数编号='%s'"), {QString::fromLatin1(code)}).toString();
    }
    void setParam(const char* code, const QString& value)
    {
        exec(QStringLiteral("update 参数表 set 参数内容='%s' where 参数编号='%s'"), {value, QString::fromLatin1(code)});
    }
};

TEST_P(OtherSettingsTest, ShowsAndSavesTheThreeSettings)
{
    setParam("18", QStringLiteral("15"));
    // '1' under 14 and 'T' under 12 both show as checked, so the two boxes read different
    // encodings.
    setParam("14", QStringLiteral("1"));
    setParam("12", QStringLiteral("T"));
    rv::OtherSettingsDialog w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("其他设置"));
    EXPECT_EQ(child<QLineEdit>(w, "edtts")->text(), QStringLiteral("15"));
    EXPECT_TRUE(child<QCheckBox>(w, "ckksgz")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "CheckBox1")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(w, "ckksgz")->isVisible());
    EXPECT_FALSE(child<QCheckBox>(w, "CheckBox1")->isVisible());   // not the operator's to change

    type(w, "edtts", QStringLiteral("0"));
    child<QCheckBox>(w, "ckksgz")->setChecked(false);
    click(w, "btnsave");
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(param("18"), QStringLiteral("0"));
    // Unchecking ckksgz stores '0'; checking it stores '1', as the second dialog shows.
    EXPECT_EQ(param("14"), QStringLiteral("0"));
    // 12 is written back as T because CheckBox1 stayed checked, even though it is hidden.
    EXPECT_EQ(param("12"), QStringLiteral("T"));

    rv::OtherSettingsDialog again;
    EXPECT_EQ(child<QLineEdit>(again, "edtts")->text(), QStringLiteral("0"));
    EXPECT_FALSE(child<QCheckBox>(again, "ckksgz")->isChecked());
    child<QCheckBox>(again, "ckksgz")->setChecked(true);
    click(again, "btnsave");
    EXPECT_EQ(param("14"), QStringLiteral("1"));
}

TEST_P(OtherSettingsTest, SavingUntouchedKeepsTheTheoryRuleOnlyWhenItWasT)
{
    struct Case {
        const char* stored;
        const char* saved;
    };
    // Only an exact 'T' reads as checked; lowercase t, empty and '1' all read unchecked and are
    // saved as F.
    const Case cases[] = {{"T", "T"}, {"F", "F"}, {"t", "F"}, {"", "F"}, {"1", "F"}};
    for (const Case& c : cases) {
        setParam("12", QString::fromLatin1(c.stored));
        rv::OtherSettingsDialog w;
        // The dialog is never shown; btnsave writes the values loaded when it was built.
        click(w, "btnsave");
        EXPECT_EQ(param("12"), QString::fromLatin1(c.saved)) << c.stored;
    }
}

TEST_P(OtherSettingsTest, TheDaysMustBeGivenAndTakeTwoDigitsAtMost)
{
    rv::OtherSettingsDialog w;
    w.show();
    auto* edtts = child<QLineEdit>(w, "edtts");
    edtts->clear();
    // Only digits, and at most two of them, are accepted: of 'a1-x2 39' only 1 and 2 get in, and 3
    // and 9 are dropped once the field is full.
    QTest::keyClicks(edtts, QStringLiteral("a1-x2 39"));
    EXPECT_EQ(edtts->text(), QStringLiteral("12"));
    QTest::keyClick(edtts, Qt::Key_Backspace);
    EXPECT_EQ(edtts->text(), QStringLiteral("1"));

    edtts->clear();
    click(w, "btnsave");
    ASSERT_EQ(prompter().said.size(), 1u);
    EXPECT_EQ(prompter().said[0].text, QStringLiteral("领证间隔天数不能为空"));
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("提示"));
    EXPECT_TRUE(w.isVisible());
    // 18 still holds 10, so the refused save wrote nothing.
    EXPECT_EQ(param("18"), QStringLiteral("10"));
}

TEST_P(OtherSettingsTest, AMissingParameterReadsEmptyAndIsAddedOnSaving)
{
    // With 14 and 18 gone, the dialog shows an empty day field and an unchecked box, and saving
    // inserts both rows.
    exec(QStringLiteral("delete from 参数表 where 参数编号 in ('14','18')"));
    rv::OtherSettingsDialog w;
    EXPECT_TRUE(child<QLineEdit>(w, "edtts")->text().isEmpty());
    EXPECT_FALSE(child<QCheckBox>(w, "ckksgz")->isChecked());
    type(w, "edtts", QStringLiteral("7"));
    click(w, "btnsave");
    EXPECT_EQ(param("18"), QStringLiteral("7"));
    EXPECT_EQ(param("14"), QStringLiteral("0"));
}

RV_DB_TEST_SUITE(OtherSettingsTest);
