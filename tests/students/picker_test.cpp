// The student picker: initials, matching, the keys and clicks of the edit
// and the list, the search kinds; through real windows.
#include "students/unbanstudentdialog.h"
#include "students/picker.h"
#include "students/pinyin.h"
#include "students/modifystudentdialog.h"
#include "tests/support/dbfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStringListModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using rvtest::DbTest;

namespace {

// Makes exact initials printable. Each null character, which pinyinInitials gives for a character
// without a letter, becomes '0', so the initials of 王鑫 compare as "W0".
QString initialsText(const QString& s)
{
    QString out;
    for (QChar c : s)
        out += c.unicode() ? c : QLatin1Char('0');
    return out;
}

QStringList listOf(QListView* v)
{
    // static_cast does not check the model's type. Only views whose model is a QStringListModel
    // may be passed.
    return static_cast<QStringListModel*>(v->model())->stringList();
}

// Keystroke and focus tests need the window active, since focus only moves within an active
// window.
void activate(QWidget* w)
{
    w->show();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
}

} // namespace

// ------------------------------------------------------------ initials

TEST(PinyinTest, TheTableOfGbkCodes)
{
    // Each case pairs a two-byte code with its expected letter, where 0 means the code gets no
    // letter. The same code is checked once as a number and once as a byte pair.
    struct Case { unsigned code; char letter; };
    const Case cases[] = {
        {0xB0A1, 'A'}, {0xB0C4, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB6EA, 'E'}, {0xC5B6, 'O'}, {0xC5BD, 'O'},
        {0xCEF4, 'X'}, {0xD188, 'X'}, {0xD189, 0},   {0xD1A7, 0},   {0xD1B8, 0},   {0xD1B9, 'Y'}, {0xD4D0, 'Y'},
        {0xD4D1, 'Z'}, {0xD7F9, 'Z'}, {0xD7FA, 0},   {0xB0A0, 0},   {0xF6CE, 0},   {0x4142, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rv::pinyinLetterOfCode(c.code), c.letter) << std::hex << c.code;
        QByteArray two;
        // The high byte goes first.
        two.append(char(c.code >> 8)).append(char(c.code & 0xFF));
        EXPECT_EQ(rv::pinyinInitial(two), QChar(char16_t(c.letter))) << std::hex << c.code;
    }
    EXPECT_EQ(rv::pinyinInitial(QByteArray("\xB0")), QChar(0));   // one byte is no character
}

TEST(PinyinTest, InitialsOfTextsByBytePairs)
{
    // exact comes from pinyinInitials through initialsText, with '0' for each character that gets
    // no letter. mended comes from nameInitials, which fills those gaps, keeps Latin letters
    // upper-cased, and drops the separator dot.
    struct Case { const char* text; const char* exact; const char* mended; };
    const Case cases[] = {
        {"张三丰", "ZSF", "ZSF"},
        {"曾小贤", "ZXX", "ZXX"},      // 曾 is filed under zeng in GB 2312
        {"王鑫", "W0", "WX"},           // second level
        {"李璐", "L0", "LL"},
        {"刘琪", "L0", "LQ"},
        {"朱槿", "Z0", "ZJ"},
        {"陈镛", "C0", "CY"},
        {"赵玥", "Z0", "ZY"},           // GBK only
        {"薛雪", "00", "XX"},           // D1A6, D1A9: the gap between X and Y
        {"Tom李", "00", "TOML"},        // one-byte characters shift the pairs
        {"阿依古丽·买买提", "AYGL0MMT", "AYGLMMT"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const QString t = QString::fromUtf8(c.text);
        EXPECT_EQ(initialsText(rv::pinyinInitials(t)), QString::fromLatin1(c.exact)) << c.text;
        EXPECT_EQ(rv::nameInitials(t), QString::fromLatin1(c.mended)) << c.text;
    }
    // toGbk is expected to encode 学 as this byte pair.
    EXPECT_EQ(rv::toGbk(QStringLiteral("学")), QByteArray("\xD1\xA7"));
}

TEST(PinyinTest, EveryCharacterByEveryReading)
{
    struct Case { const char* name; const char* typed; bool match; };
    const Case cases[] = {
        // Readings ICU does not give: 晟 shèng (and jīng), 覃 qín as a surname.
        {"龚晟", "GS", true},     {"龚晟", "GC", true},     {"龚晟", "GJ", true},     {"林晟强", "LSQ", true},
        {"覃沁", "QQ", true},     {"覃沁", "TQ", true},     {"覃沁", "XQ", false},
        {"曾小贤", "ZXX", true},  {"曾小贤", "CXX", true},  {"曾小贤", "CX", true},   {"曾小贤", "XX", false},
        {"单田芳", "DTF", true},  {"单田芳", "STF", true},  {"单田芳", "CTF", true},
        {"仇和", "CH", true},     {"仇和", "QH", true},     {"解放", "JF", true},     {"解放", "XF", true},
        {"乐嘉", "YJ", true},     {"乐嘉", "LJ", true},     {"查理", "ZL", true},     {"查理", "CL", true},
        {"张三", "CS", false},    {"王鑫", "WX", true},
        // Not only the surname: every position.
        {"王曾", "WC", true},     {"王曾", "WZ", true},     {"王单", "WS", true},     {"李覃", "LQ", true},
        {"王仇", "WQ", true},     {"王晟", "WS", true},
        // Still one letter per character, in order.
        {"覃沁", "Q", true},      {"覃沁", "QQQ", false},   {"覃沁", "QT", false},
    };
    // A fresh matcher holds one name per case. A match therefore returns row 0, and no match
    // returns -1.
    for (const Case& c : cases) {
        rv::NameMatcher m;
        m.setNames({QString::fromUtf8(c.name)});
        EXPECT_EQ(m.firstMatch(QString::fromLatin1(c.typed)) == 0, c.match) << c.name << " " << c.typed;
    }
    // What the hidden list shows does not change: one letter per character.
    rv::NameMatcher m;
    // initialsList keeps a single reading per character even though matching accepts every
    // reading: 晟 lists as C, 覃 as T and 曾 as Z.
    m.setNames({QStringLiteral("龚晟"), QStringLiteral("覃沁"), QStringLiteral("曾小贤")});
    EXPECT_EQ(m.initialsList(), (QStringList{"GC", "TQ", "ZXX"}));
}

TEST(PinyinTest, TheFirstMatchInListOrder)
{
    rv::NameMatcher m;
    m.setNames({QStringLiteral("张伟"), QStringLiteral("张三"), QStringLiteral("赵四"), QStringLiteral("周思"),
                QStringLiteral("曾小贤"), QStringLiteral("李鑫")});
    // Three rows share ZS, and firstMatch gives the earliest, row 1.
    EXPECT_EQ(m.initialsList(), (QStringList{"ZW", "ZS", "ZS", "ZS", "ZXX", "LX"}));
    // Matching ignores case and accepts a prefix, so L reaches LX. CX reaches 曾小贤 through its
    // other reading although its listed initials are ZXX. Empty text, spaces, Chinese text and
    // more letters than a name has all give -1.
    struct Case { const char* typed; int row; };
    const Case cases[] = {
        {"Z", 0}, {"ZS", 1}, {"zs", 1}, {"ZSX", -1}, {"CX", 4}, {"LX", 5}, {"L", 5}, {"", -1},
        {"张三", -1},   // a typed name matches no initials
        {"Z S", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.firstMatch(QString::fromUtf8(c.typed)), c.row) << c.typed;
}

// ------------------------------------------------------------ in a window

class PickerTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // These six names are offered. The two extra rows test the filtering and the
        // deduplication.
        for (const char* n : {"张伟", "曾小贤", "王鑫", "赵玥", "张三", "单田芳"})
            addStudent(QString::fromUtf8(n));
        addStudent(QStringLiteral("周四"), QStringLiteral("5"));   // licence stage: not offered
        addStudent(QStringLiteral("张三"), QStringLiteral("2"));   // twice, listed once
    }
    // Both helpers return null when no child has the name.
    static rv::StudentPicker* pickerOf(QDialog& d) { return d.findChild<rv::StudentPicker*>(QStringLiteral("picker")); }
    static QLineEdit* edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(QString::fromLatin1(name)); }
};

TEST_P(PickerTest, TheListHoldsTheWindowsStudentsOnceWithTheirInitials)
{
    rv::ModifyStudentDialog dlg;
    dlg.show();
    auto* lsbjs = dlg.findChild<QListView*>(QStringLiteral("lsbjs"));
    auto* lsbpy = dlg.findChild<QListView*>(QStringLiteral("lsbpy"));
    ASSERT_TRUE(lsbjs && lsbpy);
    QStringList expected{"张伟", "曾小贤", "王鑫", "赵玥", "张三", "单田芳"};
    std::sort(expected.begin(), expected.end());   // "order by 姓名" on both engines: by code point
    EXPECT_EQ(listOf(lsbjs), expected);
    const QStringList initials = listOf(lsbpy);
    ASSERT_EQ(initials.size(), expected.size());
    // The two lists run in parallel: row i of lsbpy holds the initials of row i of lsbjs.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(initials[i], rv::nameInitials(expected[i]));
    // Both lists stay hidden until the search edit gets focus.
    EXPECT_FALSE(lsbpy->isVisible());
    EXPECT_FALSE(lsbjs->isVisible());
    EXPECT_EQ(dlg.findChild<QPushButton*>(QStringLiteral("btnss"))->text(), QStringLiteral("查找"));
    EXPECT_EQ(dlg.findChild<QPushButton*>(QStringLiteral("btnss"))->toolTip(), QStringLiteral("按姓名搜索"));
    // Timer1 is found as a plain QObject and read through its property, so the check does not
    // depend on the timer's class.
    EXPECT_EQ(dlg.findChild<QObject*>(QStringLiteral("Timer1"))->property("interval").toInt(), 100);
}

TEST_P(PickerTest, TypingSelectsTheFirstMatchAndEnterConfirms)
{
    rv::ModifyStudentDialog dlg;
    activate(&dlg);
    rv::StudentPicker* p = pickerOf(dlg);
    QLineEdit* e = edit(dlg, "edtssxm");
    e->setFocus();
    EXPECT_TRUE(p->lsbjs->isVisible());
    // When the edit gets focus, the list opens 2 pixels below it and aligned with its left edge,
    // in dialog coordinates.
    EXPECT_EQ(p->lsbjs->geometry().top(), e->mapTo(&dlg, QPoint(0, e->height())).y() + 2);
    EXPECT_EQ(p->lsbjs->geometry().left(), e->mapTo(&dlg, QPoint(0, 0)).x());

    struct Case { const char* typed; const char* selected; };
    const Case cases[] = {
        {"z", "张三"},          // upper-cased; 张三 sorts before 张伟 and 赵玥
        {"zw", "张伟"}, {"zx", "曾小贤"}, {"cxx", "曾小贤"}, {"zy", "赵玥"},
        {"wx", "王鑫"}, {"st", "单田芳"}, {"dtf", "单田芳"}, {"q", ""},
    };
    for (const Case& c : cases) {
        e->clear();
        QTest::keyClicks(e, QString::fromLatin1(c.typed));
        // The edit upper-cases letters as they are typed.
        EXPECT_EQ(e->text(), QString::fromLatin1(c.typed).toUpper());
        EXPECT_EQ(p->selectedName(), QString::fromUtf8(c.selected)) << c.typed;
    }

    e->clear();
    QTest::keyClicks(e, QStringLiteral("cx"));
    // Return with a selection writes the chosen name into the edit, hides the list and moves focus
    // to btnss.
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(e->text(), QStringLiteral("曾小贤"));
    EXPECT_FALSE(p->lsbjs->isVisible());
    EXPECT_TRUE(p->btnss->hasFocus());
    // Enter on 查找 runs the search.
    QTest::keyClick(p->btnss, Qt::Key_Return);
    auto* grid = dlg.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    // The search finds the one 曾小贤, fills edtxm and prompts nothing.
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(edit(dlg, "edtxm")->text(), QStringLiteral("曾小贤"));
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(PickerTest, EnterWithoutASelectionKeepsTheTextAndMovesToSearch)
{
    rv::ModifyStudentDialog dlg;
    activate(&dlg);
    rv::StudentPicker* p = pickerOf(dlg);
    QLineEdit* e = edit(dlg, "edtssxm");
    e->setFocus();
    // No listed name has the initials QQ, so nothing is selected.
    QTest::keyClicks(e, QStringLiteral("QQ"));
    EXPECT_EQ(p->selectedRow(), -1);
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(e->text(), QStringLiteral("QQ"));
    EXPECT_TRUE(p->btnss->hasFocus());
    EXPECT_FALSE(p->lsbjs->isVisible());
}

TEST_P(PickerTest, LeavingTheEditTakesTheSelectionAndHidesTheListLater)
{
    rv::ModifyStudentDialog dlg;
    activate(&dlg);
    rv::StudentPicker* p = pickerOf(dlg);
    QLineEdit* e = edit(dlg, "edtssxm");
    e->setFocus();
    QTest::keyClicks(e, QStringLiteral("WX"));
    // Moving focus away copies the selection into the edit at once. The list stays visible and
    // Timer1 starts.
    edit(dlg, "edtxm")->setFocus();
    EXPECT_EQ(e->text(), QStringLiteral("王鑫"));
    EXPECT_TRUE(p->lsbjs->isVisible());   // still there for a click
    EXPECT_TRUE(p->Timer1->isActive());
    // QTRY polls for up to 1000 ms until the timer hides the list. By then the timer has stopped.
    QTRY_VERIFY_WITH_TIMEOUT(!p->lsbjs->isVisible(), 1000);
    EXPECT_FALSE(p->Timer1->isActive());
}

TEST_P(PickerTest, ClickingANamePutsItIntoTheEdit)
{
    rv::ModifyStudentDialog dlg;
    activate(&dlg);
    rv::StudentPicker* p = pickerOf(dlg);
    QLineEdit* e = edit(dlg, "edtssxm");
    e->setFocus();
    QTest::keyClicks(e, QStringLiteral("Z"));
    const QStringList names = listOf(p->lsbjs);
    // The row is found by name, so the click does not depend on the list's sort order.
    const int row = int(names.indexOf(QStringLiteral("赵玥")));
    const QRect r = p->lsbjs->visualRect(p->lsbjs->model()->index(row, 0));
    // Item views take mouse events on their viewport, so the click goes there, at the row's
    // centre.
    QTest::mouseClick(p->lsbjs->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(e->text(), QStringLiteral("赵玥"));
    QTRY_VERIFY_WITH_TIMEOUT(!p->lsbjs->isVisible(), 1000);
}

TEST_P(PickerTest, TheRightArrowConfirmsWhereTheWindowSaysSo)
{
    QDialog dlg;
    auto* layout = new QVBoxLayout(&dlg);
    rv::PickerOptions o;
    o.confirm = rv::PickerConfirm::RightArrow;
    // A bare dialog holding a picker whose confirming key is the right arrow. The picker is
    // parented to dlg, so dlg destroys it.
    auto* p = new rv::StudentPicker(&dlg, o);
    layout->addLayout(p->layout());
    // fill lists the students matching the given where condition.
    p->fill(QStringLiteral("进度状态 between '1' and '4'"));
    activate(&dlg);
    p->edtssxm->setFocus();
    QTest::keyClicks(p->edtssxm, QStringLiteral("ZX"));
    // With this option, Return changes nothing: the text, the focus and the selection all stay.
    QTest::keyClick(p->edtssxm, Qt::Key_Return);
    EXPECT_EQ(p->edtssxm->text(), QStringLiteral("ZX"));
    EXPECT_TRUE(p->edtssxm->hasFocus());
    EXPECT_EQ(p->selectedName(), QStringLiteral("曾小贤"));
    QTest::keyClick(p->edtssxm, Qt::Key_Right);
    EXPECT_EQ(p->edtssxm->text(), QStringLiteral("曾小贤"));
    EXPECT_TRUE(p->btnss->hasFocus());
}

TEST_P(PickerTest, SearchKindsAndNameMatching)
{
    const qint64 wang = scalar(QStringLiteral("select id from 学员信息表 where 姓名='王鑫'")).toLongLong();
    // 王鑫 gets an identity number and a phone number, so search kinds 1 and 2 have something to
    // find.
    exec(QStringLiteral("update 学员信息表 set 身份证号码='%s',联系电话='%s' where id=%d"),
         {QStringLiteral("11010119900101777X"), QStringLiteral("13900000001"), wang});

    // Modify: substring; unban: exact.
    rv::ModifyStudentDialog modify;
    modify.show();
    rv::UnbanStudentDialog unban;
    unban.show();
    // kind is the cmbcztj index. Kind 0 types into edtssxm and the others into edtqttj. rows is
    // the expected DBGrid1 row count.
    struct Case { QDialog* dlg; int kind; const char* text; int rows; };
    const Case cases[] = {
        {&modify, 0, "张", 3},              // 张伟 and both 张三
        {&modify, 0, " 张三 ", 2},          // trimmed
        {&unban, 0, "张", 0},
        {&unban, 0, "张三", 2},
        {&modify, 1, "11010119900101777X", 1},
        {&modify, 1, "110101199001", 0},    // identity numbers are exact
        {&unban, 2, "13900000001", 1},
        {&unban, 2, "1390000000", 0},
    };
    for (const Case& c : cases) {
        auto* cmb = c.dlg->findChild<QComboBox*>(QStringLiteral("cmbcztj"));
        ASSERT_EQ(cmb->count(), 3);
        EXPECT_EQ(cmb->itemText(2), QStringLiteral("联系电话"));
        cmb->setCurrentIndex(c.kind);
        QLineEdit* name = edit(*c.dlg, "edtssxm");
        QLineEdit* other = edit(*c.dlg, "edtqttj");
        // Changing the kind swaps which of the two edits is visible.
        EXPECT_EQ(name->isVisible(), c.kind == 0);
        EXPECT_EQ(other->isVisible(), c.kind != 0);
        (c.kind == 0 ? name : other)->setText(QString::fromUtf8(c.text));
        c.dlg->findChild<QPushButton*>(QStringLiteral("btnss"))->click();
        EXPECT_EQ(c.dlg->findChild<QTableView*>(QStringLiteral("DBGrid1"))->model()->rowCount(), c.rows) << c.text;
    }
    // Searches that find nothing raise no prompt either.
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(PickerTest, ANameWithAQuoteAndAPercentIsFoundAsItStands)
{
    addStudent(QStringLiteral("欧'阳%娜"));
    addStudent(QStringLiteral("欧阳娜"));
    rv::ModifyStudentDialog dlg;
    dlg.show();
    struct Case { const char* text; int rows; };
    // "%" and "'阳%" find only the name that contains them. "_" finds nothing, although a LIKE
    // wildcard would match any character. "阳" finds both names, and text shaped like a condition
    // matches no name.
    const Case cases[] = {{"'阳%", 1}, {"%", 1}, {"_", 0}, {"阳", 2}, {"' or '1'='1", 0}};
    for (const Case& c : cases) {
        edit(dlg, "edtssxm")->setText(QString::fromUtf8(c.text));
        dlg.findChild<QPushButton*>(QStringLiteral("btnss"))->click();
        EXPECT_EQ(dlg.findChild<QTableView*>(QStringLiteral("DBGrid1"))->model()->rowCount(), c.rows) << c.text;
    }
    EXPECT_TRUE(prompter().said.empty());
}

RV_DB_TEST_SUITE(PickerTest);
