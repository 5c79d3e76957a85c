// Registering a student through the window "添加学员信息", offscreen, on both
// engines.
#include "widgets/maskeddateedit.h"
#include "data/dates.h"
#include "students/idnumber.h"
#include "students/registerstudentdialog.h"
#include "tests/support/dbfixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using rvtest::DbTest;

namespace {

// Test harness around one RegisterStudentDialog that finds child controls by object name. Each
// Form builds a new dialog, so a Form made inside a loop starts from the opening state rather than
// from what an earlier case left behind.
struct Form {
    explicit Form(QWidget* parent = nullptr) : dlg(parent)
    {
        dlg.show();
        // Making the dialog the active window is needed for the later hasFocus checks, because
        // focus is only given to widgets in the active window.
        QApplication::setActiveWindow(&dlg);
    }
    // A missing control is recorded as a non-fatal failure that names it, and the pointer is still
    // returned to the caller.
    template <class T> T* get(const char* name) const
    {
        T* w = dlg.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* edit(const char* name) const { return get<QLineEdit>(name); }
    rv::MaskedDateEdit* date(const char* name) const { return get<rv::MaskedDateEdit>(name); }
    QCheckBox* check(const char* name) const { return get<QCheckBox>(name); }
    QComboBox* combo(const char* name) const { return get<QComboBox>(name); }
    QPushButton* button(const char* name) const { return get<QPushButton>(name); }
    // The radio button `index` of a radio group.
    QRadioButton* item(const char* group, int index) const
    {
        // The index follows the order that findChildren returns. QList::value gives nullptr for an
        // index past the end.
        const auto buttons = get<QGroupBox>(group)->findChildren<QRadioButton*>();
        return buttons.value(index);
    }
    // The minimum for a student to be accepted.
    void fillRequired(const QString& name = QStringLiteral("李四"), const QString& phone = QStringLiteral("13912345678"))
    {
        // These are the three fields that refusal checks as required. The licence type is set as
        // edit text rather than by choosing an item, and the default phone passes the
        // mobile-number rule.
        edit("edtxm")->setText(name);
        combo("cmbjzlx")->setEditText(QStringLiteral("C1"));
        edit("edtlxdh")->setText(phone);
    }
    // The first test shows this button is labelled 添加.
    void save() { button("btnsave")->click(); }

    rv::RegisterStudentDialog dlg;
};

// Gives the two-digit year, month and day of the current date. This is the prefix the stored
// student numbers are expected to start with, ahead of the five-digit serial.
QString today6() { return QDate::currentDate().toString(QStringLiteral("yyMMdd")); }

} // namespace

// Database fixture that seeds two branches and two licence types before each test.
class RegisterTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // If the base setup already failed fatally, the seeding inserts are skipped.
        if (HasFatalFailure())
            return;
        // The branch numbers 1 and 4 differ from their list positions 0 and 1. This lets a test
        // tell a stored branch number from a combo index: selecting index 1 must store 4.
        exec(QStringLiteral("insert into 分校信息表(编号,学校名称) values(1,'城东分校')"));
        exec(QStringLiteral("insert into 分校信息表(编号,学校名称) values(4,'河西分校')"));
        exec(QStringLiteral("insert into 驾照类型表(驾照类型) values('C1')"));
        exec(QStringLiteral("insert into 驾照类型表(驾照类型) values('B2')"));
    }
    // Counts every stored student. The refusal tests expect 0.
    int students() { return scalar(QStringLiteral("select count(*) from 学员信息表")).toInt(); }
    // Parameter 20 holds the last issued serial. When it is 41, the next registration gets serial
    // 42, stored as 00042, and the parameter becomes 42.
    QString serial() { return scalar(QStringLiteral("select 参数内容 from 参数表 where 参数编号='20'")).toString(); }
};

// Checks the dialog's initial state: limits, lists, defaults, hidden controls and labels.
TEST_P(RegisterTest, OpensWithItsControlsInTheirFirstState)
{
    Form f;
    EXPECT_EQ(f.dlg.windowTitle(), QStringLiteral("添加学员信息"));
    // Maximum typed lengths for the plain edits, by object name.
    const std::pair<const char*, int> limits[] = {
        {"edtxm", 10}, {"edtlxdh", 15}, {"edtxskh", 12}, {"edtsfzh", 20}, {"edtjtzz", 40}, {"edtbz", 50}};
    for (auto [name, max] : limits)
        EXPECT_EQ(f.edit(name)->maxLength(), max) << name;
    EXPECT_EQ(f.combo("cmbjzlx")->lineEdit()->maxLength(), 4);
    EXPECT_TRUE(f.combo("cmbjzlx")->isEditable());
    QStringList types;
    for (int i = 0; i < f.combo("cmbjzlx")->count(); ++i)
        types << f.combo("cmbjzlx")->itemText(i);
    // The licence types are the rows of 驾照类型表, in the order the query returns them.
    EXPECT_EQ(types, rows(QStringLiteral("select 驾照类型 from 驾照类型表")));
    EXPECT_TRUE(types.contains(QStringLiteral("B2")));
    // The combo is editable but starts with no type chosen. This is why an untouched form fails
    // the required-field check.
    EXPECT_TRUE(f.combo("cmbjzlx")->currentText().isEmpty());
    // cmbfxmc lists branch names and the hidden cmbfxbh lists their numbers at the same positions.
    // Index 1 is 河西分校 in the first and 4 in the second.
    EXPECT_EQ(f.combo("cmbfxmc")->count(), 2);
    EXPECT_EQ(f.combo("cmbfxmc")->itemText(1), QStringLiteral("河西分校"));
    EXPECT_EQ(f.combo("cmbfxmc")->currentIndex(), -1);
    EXPECT_EQ(f.combo("cmbfxbh")->itemText(1), QStringLiteral("4"));
    EXPECT_FALSE(f.combo("cmbfxbh")->isVisible());
    EXPECT_FALSE(f.button("btnadd")->isVisible());
    EXPECT_EQ(f.button("btndr")->text(), QStringLiteral("批量导入.."));
    EXPECT_EQ(f.button("btndk")->text(), QStringLiteral("读卡"));
    EXPECT_EQ(f.button("btnsave")->text(), QStringLiteral("添加"));
    EXPECT_EQ(f.button("Button3")->text(), QStringLiteral("关闭"));
    // The registration date defaults to today. The clerk field shows 测试员 and cannot be edited.
    EXPECT_EQ(f.get<QDateEdit>("medtbmrq")->date(), QDate::currentDate());
    EXPECT_EQ(f.edit("Ledtjbr")->text(), QStringLiteral("测试员"));
    EXPECT_TRUE(f.edit("Ledtjbr")->isReadOnly());
    // All four masked date fields start untouched, showing rv::untouchedDateText() rather than a
    // date.
    for (const char* m : {"medtllrq", "medtcsrq", "medtsxrq", "medtlxrq"}) {
        EXPECT_EQ(f.date(m)->displayText(), rv::untouchedDateText()) << m;
        EXPECT_TRUE(f.date(m)->isUntouched()) << m;
    }
    EXPECT_EQ(f.date("medtllrq")->toolTip(), QStringLiteral("格式为：2012-02-02"));
    for (const char* c : {"ckfxxy", "ckzzey", "ckxs"})
        EXPECT_FALSE(f.check(c)->isChecked()) << c;
    // The progress stage is a group of four radio buttons. The first is checked at the start.
    QStringList stages;
    for (int i = 0; i < 4; ++i)
        stages << f.item("RadioGroup1", i)->text();
    EXPECT_EQ(stages, (QStringList{QStringLiteral("科目一"), QStringLiteral("科二桩杆"), QStringLiteral("科二项目路"),
                                   QStringLiteral("科三")}));
    EXPECT_TRUE(f.item("RadioGroup1", 0)->isChecked());
    // In the gender group, index 0 is checked at the start and index 1 is 女.
    EXPECT_EQ(f.item("rdgxb", 1)->text(), QStringLiteral("女"));
    EXPECT_TRUE(f.item("rdgxb", 0)->isChecked());
    // Every input control can be reached from its label.
    for (const char* name : {"edtxm", "edtlxdh", "medtllrq", "cmbjzlx", "medtbmrq", "edtxskh", "medtcsrq", "edtsfzh",
                             "edtjtzz", "medtsxrq", "medtlxrq", "edtbz", "Ledtjbr"}) {
        // A control counts as labelled when any QLabel in the dialog has it as its buddy.
        bool labelled = false;
        for (QLabel* l : f.dlg.findChildren<QLabel*>())
            labelled = labelled || (l->buddy() && l->buddy()->objectName() == QString::fromLatin1(name));
        EXPECT_TRUE(labelled) << name;
    }
    // Opening the form must show no prompt.
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(RegisterTest, LicenceTypeAndIdentityNumberAreTypedInUpperCase)
{
    Form f;
    f.combo("cmbjzlx")->lineEdit()->setFocus();
    // The lower-case letters come out upper case. The fifth character is dropped because the
    // combo's line edit holds at most 4 characters, so "c1e2x" becomes "C1E2".
    QTest::keyClicks(f.combo("cmbjzlx")->lineEdit(), QStringLiteral("c1e2x"));
    EXPECT_EQ(f.combo("cmbjzlx")->currentText(), QStringLiteral("C1E2"));
    // Only the trailing x is a letter, and it becomes X. The 18 characters fit the limit of 20.
    QTest::keyClicks(f.edit("edtsfzh"), QStringLiteral("43010419900315100x"));
    EXPECT_EQ(f.edit("edtsfzh")->text(), QStringLiteral("43010419900315100X"));
}

// Each refused save must show exactly one prompt, store nothing, leave the serial unchanged and
// put the focus where the case says.
TEST_P(RegisterTest, EachRefusalInItsOrderStoresNothing)
{
    const QString required = QStringLiteral("姓名,驾照类型,手机号码为必填项");
    const QString badPhone = QStringLiteral("不是合法的手机号码");
    const QString badTheory = QStringLiteral("理论通过日期不是有效的日期格式,格式样式:2004-02-01");
    const QString badBirth = QStringLiteral("出生日期不是有效的日期格式,格式样式:2004-02-01");
    const QString badDeadline = QStringLiteral("非法的日期格式,格式样式:2004-02-01");
    // A null focus means that case does not check the focus.
    struct Case {
        const char* what;
        std::function<void(Form&)> setUp;
        QString message;
        rv::Icon icon;
        const char* focus;   // the control that gets the focus, or nullptr
    };
    // The cases follow the order of the checks. The order is: required fields, phone, theory date,
    // birth date, branch name, permit end, leaving day, and then the format of a ticked box's
    // date. Pairs such as "theory before birth" break two rules at once and expect the earlier
    // message. The phone is not trimmed, so a leading blank is refused. Full-width digits,
    // letters, and prefixes 31, 51, 12 and 10 are refused. A malformed leaving date is ignored
    // while ckxs is unticked.
    const std::vector<Case> cases = {
        {"no name", [](Form& f) { f.edit("edtxm")->clear(); }, required, rv::Icon::Information, nullptr},
        {"blank name", [](Form& f) { f.edit("edtxm")->setText(QStringLiteral("   ")); }, required, rv::Icon::Information, nullptr},
        {"no licence type", [](Form& f) { f.combo("cmbjzlx")->setEditText(QString()); }, required, rv::Icon::Information, nullptr},
        {"blank phone", [](Form& f) { f.edit("edtlxdh")->setText(QStringLiteral("  ")); }, required, rv::Icon::Information, nullptr},
        {"required before phone", [](Form& f) { f.edit("edtxm")->clear(); f.edit("edtlxdh")->setText(QStringLiteral("123")); },
         required, rv::Icon::Information, nullptr},
        {"10 digits", [](Form& f) { f.edit("edtlxdh")->setText(QStringLiteral("1391234567")); }, badPhone, rv::Icon::Information, "edtlxdh"},
        {"12 digits", [](Form& f) { f.edit("edtlxdh")->setText(QStringLiteral("139123456789")); }, badPhone, rv::Icon::Information, "edtlxdh"},
        {"blank inside", [](Form& f) { f.edit("edtlxdh")->setText(QStringLiteral(" 1391234567")); }, badPhone, rv::Icon::Information, "edtlxdh"},
        {"begins 31", [](Form& f) { f.edit("edtlxdh")->setText(QStringLiteral("31912345678")); }, badPhone, rv::Icon::Information, "edtlxdh"},
        {"begins 51", [](Form& f) { f.edit("edtlxdh")->setText(QStringLiteral("51912345678")); }, badPhone, rv::Icon::Information, "edtlxdh"},
        {"begins 12", [](Form& f) { f.edit("edtlxdh")->setText(QStringLiteral("12912345678")); }, badPhone, rv::Icon::Information, "edtlxdh"},
        {"begins 10", [](Form& f) { f.edit("edtlxdh")->setText(QStringLiteral("10912345678")); }, badPhone, rv::Icon::Information, "edtlxdh"},
        {"letter", [](Form& f) { f.edit("edtlxdh")->setText(QStringLiteral("1391234567a")); }, badPhone, rv::Icon::Information, "edtlxdh"},
        {"full-width digit", [](Form& f) { f.edit("edtlxdh")->setText(QStringLiteral("1391234567８")); }, badPhone, rv::Icon::Information, "edtlxdh"},
        {"phone before dates", [](Form& f) { f.edit("edtlxdh")->setText(QStringLiteral("139")); f.date("medtllrq")->setText(QStringLiteral("20121301")); },
         badPhone, rv::Icon::Information, "edtlxdh"},
        {"theory month 13", [](Form& f) { f.date("medtllrq")->setText(QStringLiteral("20121301")); }, badTheory, rv::Icon::Warning, "medtllrq"},
        {"theory half typed", [](Form& f) { f.date("medtllrq")->setText(QStringLiteral("2012")); }, badTheory, rv::Icon::Warning, "medtllrq"},
        {"theory before birth", [](Form& f) { f.date("medtllrq")->setText(QStringLiteral("20120230")); f.date("medtcsrq")->setText(QStringLiteral("19901399")); },
         badTheory, rv::Icon::Warning, "medtllrq"},
        {"birth 30 February", [](Form& f) { f.date("medtcsrq")->setText(QStringLiteral("19900230")); }, badBirth, rv::Icon::Warning, "medtcsrq"},
        {"branch without name", [](Form& f) { f.check("ckfxxy")->setChecked(true); },
         QStringLiteral("请填写分校名称"), rv::Icon::Information, nullptr},
        {"birth before branch", [](Form& f) { f.check("ckfxxy")->setChecked(true); f.date("medtcsrq")->setText(QStringLiteral("1990")); },
         badBirth, rv::Icon::Warning, "medtcsrq"},
        {"non-resident without permit end", [](Form& f) { f.check("ckzzey")->setChecked(true); },
         QStringLiteral("请填写居住证失效日期"), rv::Icon::Information, nullptr},
        {"branch before non-resident", [](Form& f) { f.check("ckfxxy")->setChecked(true); f.check("ckzzey")->setChecked(true); },
         QStringLiteral("请填写分校名称"), rv::Icon::Information, nullptr},
        {"student without leaving day", [](Form& f) { f.check("ckxs")->setChecked(true); },
         QStringLiteral("请填写离校日期"), rv::Icon::Information, nullptr},
        {"non-resident before student", [](Form& f) { f.check("ckzzey")->setChecked(true); f.check("ckxs")->setChecked(true); },
         QStringLiteral("请填写居住证失效日期"), rv::Icon::Information, nullptr},
        {"bad permit end", [](Form& f) { f.check("ckzzey")->setChecked(true); f.date("medtsxrq")->setText(QStringLiteral("20261340")); },
         badDeadline, rv::Icon::Warning, nullptr},
        {"bad leaving day", [](Form& f) { f.check("ckxs")->setChecked(true); f.date("medtlxrq")->setText(QStringLiteral("2026")); },
         badDeadline, rv::Icon::Warning, nullptr},
        {"date typed without ticking is not checked", [](Form& f) { f.date("medtlxrq")->setText(QStringLiteral("2026")); f.check("ckfxxy")->setChecked(true); },
         QStringLiteral("请填写分校名称"), rv::Icon::Information, nullptr},
    };
    // Read once, because no refused case may advance the serial.
    const QString serialBefore = serial();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Form f;
        // The required fields are filled first, so each case's setUp only has to break the one
        // rule it is about.
        f.fillRequired();
        // An unrelated field set here lets the test confirm that a refusal keeps what was typed.
        f.edit("edtjtzz")->setText(QStringLiteral("某地"));
        c.setUp(f);
        // Read after setUp, because several cases change the phone.
        const QString phone = f.edit("edtlxdh")->text();
        // Clearing the prompts means only this save's prompts are counted. Exactly one is allowed,
        // so a refusal must stop at its first failed check.
        prompter().clear();
        f.save();
        ASSERT_EQ(prompter().said.size(), 1u);
        EXPECT_EQ(prompter().said[0].text, c.message);
        EXPECT_EQ(prompter().said[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(prompter().said[0].icon, c.icon);
        EXPECT_EQ(students(), 0);
        EXPECT_EQ(serial(), serialBefore);
        // What was typed stays, except a refused date field, which is emptied.
        EXPECT_EQ(f.edit("edtlxdh")->text(), phone);
        EXPECT_EQ(f.edit("edtjtzz")->text(), QStringLiteral("某地"));
        // The offending control gets the focus. A refused date field is reset to untouched, and a
        // refused phone has its whole text selected for retyping.
        if (c.focus) {
            QWidget* w = f.dlg.findChild<QWidget*>(QString::fromLatin1(c.focus));
            EXPECT_TRUE(w->hasFocus());
            if (auto* m = qobject_cast<rv::MaskedDateEdit*>(w))
                EXPECT_TRUE(m->isUntouched());
            if (QString::fromLatin1(c.focus) == QStringLiteral("edtlxdh"))
                EXPECT_EQ(f.edit("edtlxdh")->selectedText(), phone);
        }
    }
}

// Valid mobile numbers are 11 ASCII digits with prefixes from 13 to 19. Empty strings, wrong
// lengths, prefixes 31, 51 and 11, letters and a +86 form are rejected.
TEST_P(RegisterTest, MobileNumbersOfEveryCurrentRangeAreAccepted)
{
    for (const char* phone : {"13012345678", "14512345678", "15012345678", "16612345678", "17712345678",
                              "18812345678", "19912345678"}) {
        EXPECT_TRUE(rv::isMobileNumber(QString::fromLatin1(phone))) << phone;
    }
    for (const char* phone : {"", "1301234567", "130123456789", "31012345678", "51012345678", "11012345678",
                              "1301234567x", "+8613012345"}) {
        EXPECT_FALSE(rv::isMobileNumber(QString::fromLatin1(phone))) << phone;
    }
    // One form serves all four saves, because a successful save resets the fields that
    // fillRequired fills again.
    Form f;
    for (const char* phone : {"14512345678", "16612345678", "17712345678", "19912345678"}) {
        f.fillRequired(QStringLiteral("王五"), QString::fromLatin1(phone));
        prompter().clear();
        f.save();
        EXPECT_EQ(prompter().lastMessage(), QStringLiteral("学员信息添加成功。")) << phone;
    }
    // Ordered by id, the stored phones appear in the order they were saved.
    EXPECT_EQ(rows(QStringLiteral("select 联系电话 from 学员信息表 order by id")),
              (QStringList{QStringLiteral("14512345678"), QStringLiteral("16612345678"), QStringLiteral("17712345678"),
                           QStringLiteral("19912345678")}));
}

// Fills every field, saves, checks each stored column, checks the form reset, and then checks that
// a second save takes the next serial.
TEST_P(RegisterTest, ARegistrationWritesTheWholeRowAndResetsTheForm)
{
    // With the serial at 41, this student's number must end in 00042.
    exec(QStringLiteral("update 参数表 set 参数内容='41' where 参数编号='20'"));
    Form f;
    // The quote and percent sign here, and the quotes in the address, must be stored unchanged.
    f.edit("edtxm")->setText(QStringLiteral("O'Brien%张"));
    f.edit("edtlxdh")->setText(QStringLiteral("13912345678"));
    f.combo("cmbjzlx")->setCurrentIndex(f.combo("cmbjzlx")->findText(QStringLiteral("B2")));
    f.get<QDateEdit>("medtbmrq")->setDate(QDate(2026, 3, 9));
    // Stored as "0012345": the surrounding blanks are trimmed but the leading zeros are kept. The
    // remark is trimmed the same way.
    f.edit("edtxskh")->setText(QStringLiteral(" 0012345 "));
    // Typed dates are stored normalised. "2026-4-1" becomes 2026-04-01 and "19900315" becomes
    // 1990-03-15.
    f.date("medtllrq")->setText(QStringLiteral("2026-4-1"));
    f.date("medtcsrq")->setText(QStringLiteral("19900315"));
    f.edit("edtsfzh")->setText(QStringLiteral("43010419900315100X"));
    f.edit("edtjtzz")->setText(QStringLiteral("长沙市 '岳麓区'"));
    f.edit("edtbz")->setText(QStringLiteral("  周末班  "));
    // The third stage (index 2) is expected as 进度状态 3. Gender index 1 is expected as 性别 1.
    f.item("RadioGroup1", 2)->setChecked(true);
    f.item("rdgxb", 1)->setChecked(true);
    // The entry time is compared with a window of one second on each side, because the stored text
    // has only second resolution.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    f.save();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("学员信息添加成功。")});
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(prompter().said[0].icon, rv::Icon::Information);

    // rows() gives each row as one string with its columns joined by '|', so the expected values
    // are joined the same way. 报名序列 is the year and month of the registration date (202603). The
    // student number takes today's date instead. With no box ticked, 特例类型 is 2, 分校学员 is F, and
    // 限定日期 is empty.
    const QStringList stored = rows(QStringLiteral(
        "select 姓名,总学时,学号,家庭住址,联系电话,报名日期,出生日期,状态,报名序列,性别,经办人,驾照类型,身份证号码,进度状态,"
        "禁考状态,特例类型,限定日期,分校学员,分校编号,备注,理论通过日期,理论消耗学时,倒桩消耗学时,场内消耗学时,场外消耗学时,"
        "卡号,领证短信标示 from 学员信息表"));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].toStdString(), QStringList({QStringLiteral("O'Brien%张"), QStringLiteral("60"), today6() + QStringLiteral("00042"),
        QStringLiteral("长沙市 '岳麓区'"), QStringLiteral("13912345678"), QStringLiteral("2026-03-09"),
        QStringLiteral("1990-03-15"), QStringLiteral("00000"), QStringLiteral("202603"), QStringLiteral("1"),
        QStringLiteral("测试员"), QStringLiteral("B2"), QStringLiteral("43010419900315100X"), QStringLiteral("3"),
        QStringLiteral("0"), QStringLiteral("2"), QString(), QStringLiteral("F"), QStringLiteral("0"),
        QStringLiteral("周末班"), QStringLiteral("2026-04-01"), QStringLiteral("1"), QStringLiteral("0"),
        QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0012345"), QStringLiteral("0")}).join(QLatin1Char('|')).toStdString());
    EXPECT_EQ(serial(), QStringLiteral("42"));
    // 录入日期 is stored as text in yyyy-MM-dd HH:mm:ss form.
    const QDateTime entered = QDateTime::fromString(scalar(QStringLiteral("select 录入日期 from 学员信息表")).toString(),
                                                    QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(entered >= before && entered <= QDateTime::currentDateTime().addSecs(1)) << entered.toString().toStdString();
    // Typed without a card: no photo.
    EXPECT_TRUE(scalar(QStringLiteral("select 照片 from 学员信息表")).toByteArray().isEmpty());

    // The reset: plain edits, check boxes and date fields are emptied; the
    // rest keeps its state and the name has the focus.
    for (const char* e : {"edtxm", "edtlxdh", "edtjtzz", "edtsfzh", "edtbz", "edtxskh"})
        EXPECT_TRUE(f.edit(e)->text().isEmpty()) << e;
    for (const char* m : {"medtllrq", "medtcsrq", "medtsxrq", "medtlxrq"})
        EXPECT_TRUE(f.date(m)->isUntouched()) << m;
    // The licence type, both radio groups and the registration date survive the reset. This lets
    // the next student be entered with the same choices.
    EXPECT_EQ(f.combo("cmbjzlx")->currentText(), QStringLiteral("B2"));
    EXPECT_TRUE(f.item("RadioGroup1", 2)->isChecked());
    EXPECT_TRUE(f.item("rdgxb", 1)->isChecked());
    EXPECT_EQ(f.get<QDateEdit>("medtbmrq")->date(), QDate(2026, 3, 9));
    EXPECT_EQ(f.edit("Ledtjbr")->text(), QStringLiteral("测试员"));
    EXPECT_TRUE(f.edit("edtxm")->hasFocus());

    // The next student gets the next serial.
    f.fillRequired(QStringLiteral("赵六"));
    f.save();
    EXPECT_EQ(rows(QStringLiteral("select 学号 from 学员信息表 order by id")),
              (QStringList{today6() + QStringLiteral("00042"), today6() + QStringLiteral("00043")}));
}

// The special type follows a precedence. A ticked student box gives 0, with the leaving day as
// deadline. Otherwise a ticked non-resident box gives 1, with the permit end. Otherwise a ticked
// branch box gives 3. Otherwise the type is 2. A ticked branch box always stores flag T and branch
// number 4, whatever the type; unticked, the flag is F and the number is 0.
TEST_P(RegisterTest, SpecialTypeFollowsTheTickedBoxesByPrecedence)
{
    struct Case {
        bool branch, nonResident, student;
        const char* type;
        const char* deadline;
        const char* branchFlag;
        int branchNumber;
    };
    const Case cases[] = {
        {false, false, false, "2", "", "F", 0},
        {true, false, false, "3", "", "T", 4},
        {false, true, false, "1", "2027-01-31", "F", 0},
        {false, false, true, "0", "2026-07-01", "F", 0},
        {true, true, false, "1", "2027-01-31", "T", 4},
        {false, true, true, "0", "2026-07-01", "F", 0},
        {true, true, true, "0", "2026-07-01", "T", 4},
        {true, false, true, "0", "2026-07-01", "T", 4},
    };
    Form f;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.branch << c.nonResident << c.student);
        f.fillRequired(QStringLiteral("学员%1").arg(++n));
        f.check("ckfxxy")->setChecked(c.branch);
        if (c.branch)
            f.combo("cmbfxmc")->setCurrentIndex(1);
        f.check("ckzzey")->setChecked(c.nonResident);
        // The permit end is typed in every case. In the cases where its box is unticked, the
        // expected deadline shows it is not used.
        f.date("medtsxrq")->setText(QStringLiteral("2027-1-31"));   // typed even when not ticked
        f.check("ckxs")->setChecked(c.student);
        f.date("medtlxrq")->setText(QStringLiteral("20260701"));
        // Choosing a branch name moves the hidden number combo to the same index.
        EXPECT_EQ(f.combo("cmbfxbh")->currentIndex(), f.combo("cmbfxmc")->currentIndex());
        prompter().clear();
        f.save();
        ASSERT_EQ(prompter().lastMessage(), QStringLiteral("学员信息添加成功。"));
        // Each iteration saves a student with a new name, 学员1 and so on, so the query picks out
        // only the row just stored.
        EXPECT_EQ(rows(QStringLiteral("select 特例类型,限定日期,分校学员,分校编号 from 学员信息表 where 姓名='%s'"),
                       {QStringLiteral("学员%1").arg(n)}),
                  QStringList{QStringLiteral("%1|%2|%3|%4").arg(QString::fromLatin1(c.type), QString::fromLatin1(c.deadline),
                                                                QString::fromLatin1(c.branchFlag)).arg(c.branchNumber)});
    }
}

TEST_P(RegisterTest, TheSpecialCaseRuleOnItsOwn)
{
    const QString permit = QStringLiteral("2027-01-31"), leaving = QStringLiteral("2026-07-01");
    // The arguments are the branch flag, non-resident flag, permit end, student flag and leaving
    // day. With all three flags set, the student rule wins: type 0 and the leaving day as
    // deadline.
    EXPECT_EQ(rv::specialCaseOf(false, false, permit, false, leaving).type, QStringLiteral("2"));
    EXPECT_TRUE(rv::specialCaseOf(false, false, permit, false, leaving).deadline.isEmpty());
    EXPECT_EQ(rv::specialCaseOf(true, false, permit, false, leaving).type, QStringLiteral("3"));
    EXPECT_EQ(rv::specialCaseOf(true, true, permit, false, leaving).deadline, permit);
    EXPECT_EQ(rv::specialCaseOf(true, true, permit, true, leaving).type, QStringLiteral("0"));
    EXPECT_EQ(rv::specialCaseOf(true, true, permit, true, leaving).deadline, leaving);
}

// Enter in the name field moves the focus on instead of saving. The text stays, nothing is stored
// and no prompt appears.
TEST_P(RegisterTest, EnterMovesToTheNextControl)
{
    Form f;
    f.edit("edtxm")->setFocus();
    f.edit("edtxm")->setText(QStringLiteral("李四"));
    QTest::keyClick(f.edit("edtxm"), Qt::Key_Return);
    EXPECT_FALSE(f.edit("edtxm")->hasFocus());
    EXPECT_EQ(f.edit("edtxm")->text(), QStringLiteral("李四"));
    EXPECT_EQ(students(), 0);
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(RegisterTest, EnterWalksTheWholeFormPastTheLicenceTypeAndTheReadOnlyClerk)
{
    for (const bool typeLicence : {false, true}) {
        SCOPED_TRACE(typeLicence ? "licence type typed" : "licence type left empty");
        Form f;
        // The test waits for the window to become active before pressing keys, since focus moves
        // only inside the active window. The assertion stops the case if that never happens.
        f.dlg.activateWindow();
        QApplication::setActiveWindow(&f.dlg);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.dlg));
        f.edit("edtxm")->setFocus();
        // The item count is kept so the test can show that Enter in the editable licence combo
        // adds no new item.
        const int types = f.dlg.cmbjzlx->count();
        // The control that has the focus, by the name of the control it belongs to.
        auto focused = [] {
            QWidget* w = QApplication::focusWidget();
            while (w && w->objectName().startsWith(QStringLiteral("qt_")))
                w = w->parentWidget();
            return w ? w->objectName() : QString();
        };
        QStringList walk{focused()};
        // The limit of 40 presses stops a focus cycle from hanging the test. The walk ends once a
        // push button has the focus.
        for (int i = 0; i < 40 && !qobject_cast<QPushButton*>(QApplication::focusWidget()); ++i) {
            // The licence type is typed only while the focus is on its combo. With an empty type,
            // Enter must still move on.
            if (walk.last() == QStringLiteral("cmbjzlx") && typeLicence)
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("c1"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            walk << focused();
        }
        // The first six stops are pinned in order. The later controls only have to be visited.
        EXPECT_EQ(walk.mid(0, 6), (QStringList{"edtxm", "edtlxdh", "medtllrq", "cmbjzlx", "medtbmrq", "edtxskh"}))
            << walk.join(',').toStdString();
        for (const char* name : {"medtcsrq", "edtsfzh", "edtjtzz", "ckfxxy", "ckzzey", "ckxs", "edtbz"})
            EXPECT_TRUE(walk.contains(QString::fromLatin1(name))) << name << ": " << walk.join(',').toStdString();
        EXPECT_FALSE(walk.contains(QStringLiteral("Ledtjbr")));
        EXPECT_EQ(walk.count(QStringLiteral("cmbjzlx")), 1);
        EXPECT_TRUE(qobject_cast<QPushButton*>(QApplication::focusWidget())) << "the walk ends on a button";
        // Passing the check boxes ticked none of them, and nothing was typed in the way.
        EXPECT_FALSE(f.dlg.ckfxxy->isChecked() || f.dlg.ckzzey->isChecked() || f.dlg.ckxs->isChecked());
        EXPECT_EQ(f.dlg.cmbjzlx->currentText(), typeLicence ? QStringLiteral("C1") : QString());
        EXPECT_EQ(f.dlg.cmbjzlx->count(), types) << "Enter adds no item to the licence types";
        EXPECT_EQ(students(), 0);
        EXPECT_TRUE(prompter().said.empty());
    }
}

// A well-formed number is either 15 digits, or 17 digits plus the right check character. The check
// character is a digit or X in either case. Other lengths, letters elsewhere and a wrong check
// character are rejected, and so is an empty string.
TEST(IdNumber, FifteenDigitsOrSeventeenAndTheRightCheckCharacter)
{
    struct Case { const char* text; bool wellFormed; };
    const Case cases[] = {
        {"43010419900315100X", true},  {"43010419900315100x", true},  {"430104199003151237", true},
        {"11010519491231002X", true},  {"430104900315123", true},     // the older 15-digit form
        {"430104199003151238", false}, {"43010419900315100Y", false}, {"4301041990031510XX", false},
        {"12345", false},              {"ABCDEFG", false},            {"43010490031512A", false},
        {"4301041990031512370", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rv::isWellFormedIdNumber(QString::fromLatin1(c.text)), c.wellFormed) << c.text;
    // For these 17 digits the check character is 7. This is why ...1237 is accepted and ...1238 is
    // refused. Any other length gives '\0'.
    EXPECT_EQ(rv::idNumberCheckCharacter(QStringLiteral("43010419900315123")), '7');
    EXPECT_EQ(rv::idNumberCheckCharacter(QStringLiteral("4301041990031512")), '\0');
}

TEST_P(RegisterTest, AMalformedIdNumberIsStoredOnlyWhenTheOperatorSaysSo)
{
    const QString question = QStringLiteral("身份证号码格式不正确，仍然保存吗？");
    struct Case { const char* id; bool asks; };
    // An empty identity number does not ask, so the field may be left blank.
    const Case cases[] = {{"430104199003151238", true}, {"12345", true}, {"ABCDEFG", true},
                          {"430104199003151237", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        exec(QStringLiteral("delete from 学员信息表"));
        Form f;
        f.fillRequired();
        f.edit("edtsfzh")->setText(QString::fromLatin1(c.id));
        if (c.asks) {
            // No: nothing is stored and everything typed stays.
            prompter().clear();
            // The prepared answer No is used by the question that the next save asks.
            prompter().no();
            f.save();
            EXPECT_TRUE(prompter().saidText(question));
            EXPECT_EQ(prompter().lastSaid(rvtest::Said::Question)->caption, QStringLiteral("询问"));
            EXPECT_EQ(students(), 0);
            EXPECT_EQ(f.edit("edtsfzh")->text(), QString::fromLatin1(c.id));
            EXPECT_EQ(f.edit("edtxm")->text(), QStringLiteral("李四"));
            // The answer Yes is prepared for the retried save below.
            prompter().yes();
        }
        // When the question is asked, answering Yes stores the number exactly as typed.
        prompter().clear();
        f.save();
        EXPECT_EQ(prompter().saidText(question), c.asks);
        EXPECT_EQ(prompter().lastMessage(), QStringLiteral("学员信息添加成功。"));
        EXPECT_EQ(scalar(QStringLiteral("select 身份证号码 from 学员信息表")).toString(), QString::fromLatin1(c.id));
    }
}

TEST_P(RegisterTest, AFailedInsertIsReportedAndNotCalledASuccess)
{
    // The serial cannot advance: the student number is not issued and nothing is stored.
    exec(QStringLiteral("update 参数表 set 参数内容='x' where 参数编号='20'"));
    Form f;
    f.fillRequired();
    f.save();
    // On PostgreSQL the failure shows a prompt captioned 出错 and no success message. Nothing is
    // stored, and the form keeps what was typed.
    if (engine() == rv::Engine::Postgres) {
        ASSERT_FALSE(prompter().said.empty());
        EXPECT_EQ(prompter().said[0].caption, QStringLiteral("出错"));
        EXPECT_FALSE(prompter().saidText(QStringLiteral("学员信息添加成功。")));
        EXPECT_EQ(students(), 0);
        EXPECT_EQ(f.edit("edtxm")->text(), QStringLiteral("李四"));
    } else {
        // SQLite turns a text that is no number into 0: the serial goes on from 1.
        EXPECT_EQ(prompter().lastMessage(), QStringLiteral("学员信息添加成功。"));
        // The text 'x' is read as 0, so the first serial issued is 1, written as 00001.
        EXPECT_EQ(scalar(QStringLiteral("select 学号 from 学员信息表")).toString(), today6() + QStringLiteral("00001"));
    }
}

TEST_P(RegisterTest, CloseButtonClosesTheWindow)
{
    Form f;
    ASSERT_TRUE(f.dlg.isVisible());
    // Clicking 关闭 hides the dialog.
    f.button("Button3")->click();
    EXPECT_FALSE(f.dlg.isVisible());
}

RV_DB_TEST_SUITE(RegisterTest);
