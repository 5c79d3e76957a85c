// "补录学员信息": the supplementary data, who and when, the checks.
#include "widgets/maskeddateedit.h"
#include "data/operator.h"
#include "students/supplementaryentrydialog.h"
#include "tests/support/dbfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using rvtest::DbTest;

// Fixture that seeds two students whose names both contain 周杰. It gives the first one a skill
// number, a card number and a theory pass date, keeps its id, and only then opens the dialog.
class SupplementTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        id = addStudent(QStringLiteral("周杰"), QStringLiteral("2"), QStringLiteral("13811112222"));
        exec(QStringLiteral("update 学员信息表 set 技能编号='JN1',卡号='K1',理论通过日期='2025-01-02' where id=%d"), {id});
        addStudent(QStringLiteral("周杰伦"), QStringLiteral("5"));
        dlg = std::make_unique<rv::SupplementaryEntryDialog>();
        dlg->show();
    }
    template <class T>
    T* w(const char* name) { return dlg->findChild<T*>(QString::fromLatin1(name)); }
    QLineEdit* e(const char* name) { return w<QLineEdit>(name); }
    rv::MaskedDateEdit* date() { return w<rv::MaskedDateEdit>("dtpkytgsj"); }
    // Types the name into the search field and runs the search.
    void find(const QString& name)
    {
        e("edtssxm")->setText(name);
        w<QPushButton>("btnss")->click();
    }
    void save() { w<QPushButton>("btnxg")->click(); }
    // Returns the kept student's four supplementary columns joined by '|'. If there is no such
    // row, QList::value gives an empty string.
    QString stored()
    {
        return rows(QStringLiteral("select 技能编号,卡号,理论通过日期,补录经办人 from 学员信息表 where id=%d"), {id}).value(0);
    }
    qint64 id = 0;
    std::unique_ptr<rv::SupplementaryEntryDialog> dlg;
};

TEST_P(SupplementTest, OpensEmptyWithTheOperator)
{
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("补录学员信息"));
    EXPECT_EQ(e("edtbljbr")->text(), QStringLiteral("测试员"));
    EXPECT_TRUE(e("edtbljbr")->isReadOnly());
    EXPECT_TRUE(e("edtxm")->isReadOnly());
    // Nothing is listed before a search, so saving reports that there is no record to change.
    EXPECT_EQ(w<QTableView>("DBGrid1")->model()->rowCount(), 0);
    save();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("没有记录可修改")});
    EXPECT_EQ(prompter().said.back().icon, rv::Icon::Information);
}

TEST_P(SupplementTest, SavingWritesTheDataWithWhoAndWhen)
{
    // The first listed row, 周杰, is loaded into the fields.
    find(QStringLiteral("周杰"));   // substring: 周杰伦 too
    ASSERT_EQ(w<QTableView>("DBGrid1")->model()->rowCount(), 2);
    EXPECT_EQ(e("edtxm")->text(), QStringLiteral("周杰"));
    EXPECT_EQ(e("edtjnbh")->text(), QStringLiteral("JN1"));
    EXPECT_EQ(date()->date().text, QStringLiteral("2025-01-02"));
    // The skill and card numbers are trimmed on save, and the quote and percent sign are kept.
    e("edtjnbh")->setText(QStringLiteral(" JN'2% "));
    e("edtkh")->setText(QStringLiteral(" K2 "));
    date()->setDateText(QStringLiteral("2025-03-04"));
    // The times are compared as text. For a fixed 19-character yyyy-MM-dd HH:mm:ss form, text
    // order matches time order.
    const QString before = rv::nowText();
    save();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("学员周杰已更新。")});
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
    EXPECT_EQ(stored(), QStringLiteral("JN'2%|K2|2025-03-04|测试员"));
    const QString when = scalar(QStringLiteral("select 补录日期 from 学员信息表 where id=%d"), {id}).toString();
    EXPECT_GE(when, before);
    EXPECT_LE(when, rv::nowText());
    EXPECT_EQ(when.size(), 19);
    // After a save, the same student remains loaded, showing the saved values.
    EXPECT_EQ(e("edtbh")->text(), QString::number(id));   // the same student again
    EXPECT_EQ(e("edtjnbh")->text(), QStringLiteral("JN'2%"));
}

TEST_P(SupplementTest, AnEmptiedDateRemovesThePassDateAndEverySaveIsRecorded)
{
    // The earlier time and clerk are old values that the save must overwrite.
    exec(QStringLiteral("update 学员信息表 set 补录日期='2000-01-01 00:00:00',补录经办人='旧人' where id=%d"), {id});
    rv::currentOperator().name = QStringLiteral("新人");
    find(QStringLiteral("周杰"));
    // An emptied date field stores an empty theory pass date.
    date()->clearDate();
    save();
    EXPECT_EQ(stored(), QStringLiteral("JN1|K1||新人"));
    EXPECT_NE(scalar(QStringLiteral("select 补录日期 from 学员信息表 where id=%d"), {id}).toString(),
              QStringLiteral("2000-01-01 00:00:00"));
}

TEST_P(SupplementTest, ABadDateIsRefused)
{
    // The dialog must be active for the focus check below.
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    // "20250230" has no such day and "2025" is only partly typed. Each is refused with a warning,
    // and the date field is reset and given the focus.
    for (const char* bad : {"20250230", "2025"}) {
        prompter().clear();
        find(QStringLiteral("周杰"));
        date()->setText(QString::fromLatin1(bad));
        save();
        ASSERT_EQ(prompter().said.size(), 1u);
        EXPECT_EQ(prompter().said[0].text, QStringLiteral("理论通过日期不是合法的日期"));
        EXPECT_EQ(prompter().said[0].caption, QStringLiteral("警告"));
        EXPECT_EQ(prompter().said[0].icon, rv::Icon::Warning);
        EXPECT_TRUE(date()->isUntouched());
        EXPECT_TRUE(date()->hasFocus());
    }
    // Neither refused save changed the row, so the clerk column is still empty.
    EXPECT_EQ(stored(), QStringLiteral("JN1|K1|2025-01-02|"));
}

TEST_P(SupplementTest, FoundByIdentityAndPhone)
{
    exec(QStringLiteral("update 学员信息表 set 身份证号码='%s' where id=%d"), {QStringLiteral("44010119800101001X"), id});
    // Search kind 1 matches the identity number and kind 2 the phone.
    auto* kind = w<QComboBox>("cmbcztj");
    kind->setCurrentIndex(1);
    e("edtqttj")->setText(QStringLiteral("44010119800101001X"));
    w<QPushButton>("btnss")->click();
    EXPECT_EQ(e("edtbh")->text(), QString::number(id));
    kind->setCurrentIndex(2);
    e("edtqttj")->setText(QStringLiteral("13811112222"));
    w<QPushButton>("btnss")->click();
    EXPECT_EQ(w<QTableView>("DBGrid1")->model()->rowCount(), 1);
    kind->setCurrentIndex(2);
    // A partial phone finds no one, so no student is loaded. This differs from the name search,
    // which matches substrings.
    e("edtqttj")->setText(QStringLiteral("1381111"));
    w<QPushButton>("btnss")->click();
    EXPECT_TRUE(e("edtbh")->text().isEmpty());
}

RV_DB_TEST_SUITE(SupplementTest);
