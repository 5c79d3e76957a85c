// "修改学员信息": search, load, checks, the update and its round trip.
#include "widgets/maskeddateedit.h"
#include "students/modifystudentdialog.h"
#include "tests/support/dbfixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <functional>

using rvtest::DbTest;

// Fixture for the modify-student dialog. Each test starts with two branches, two licence types and
// one student whose columns are set so that every field the dialog loads has a known value. The
// tests are TEST_P, so they run once for each parameter that RV_DB_TEST_SUITE supplies.
class ModifyTest : public DbTest {
public:
    void SetUp() override
    {
        // The base SetUp runs first so the database exists before any row is inserted.
        DbTest::SetUp();
        exec(QStringLiteral("insert into 分校信息表(编号,学校名称) values(1,'东城分校')"));
        exec(QStringLiteral("insert into 分校信息表(编号,学校名称) values(2,'西城分校')"));
        exec(QStringLiteral("insert into 驾照类型表(驾照类型) values('C1')"));
        exec(QStringLiteral("insert into 驾照类型表(驾照类型) values('B2')"));
        // id keeps the student's key. column() and every where clause in the tests depend on it.
        id = addStudent(QStringLiteral("李小龙"));
        // The loading test reads these values back. 特例类型 '0' leaves ckxs checked and ckwdr
        // unchecked, and 限定日期 fills medtlxrq. 性别 '1' selects the second radio button. 禁考状态 is set
        // so the saving test can prove it survives an update.
        exec(QStringLiteral("update 学员信息表 set 学号='26010100007',出生日期='1990-03-04',限定日期='2027-06-30',"
                            "特例类型='0',性别='1',技能编号='JN1',卡号='K1',备注='旧',家庭住址='旧址',禁考状态='1' where id=%d"),
             {id});
    }
    // Looks a child of the current dialog up by object name and type. It returns null when nothing
    // matches, and callers use the result without checking, so renaming a widget breaks the tests
    // that name it.
    template <class T>
    T* w(const char* name) { return dlg->findChild<T*>(QString::fromLatin1(name)); }
    QLineEdit* e(const char* name) { return w<QLineEdit>(name); }
    rv::MaskedDateEdit* m(const char* name) { return w<rv::MaskedDateEdit>(name); }
    // Each call builds a new dialog. The unique_ptr destroys the previous one.
    void open()
    {
        dlg = std::make_unique<rv::ModifyStudentDialog>();
        dlg->show();
    }
    // Types into the search edit and presses btnss. The hits land in DBGrid1 and the first one
    // fills the edit fields, as the tests check.
    void find(const QString& name)
    {
        e("edtssxm")->setText(name);
        w<QPushButton>("btnss")->click();
    }
    void save() { w<QPushButton>("btnxg")->click(); }
    // The column name goes through rv::Ident, so it is placed into the query as an identifier and
    // not as a quoted value. toString turns a null into an empty string.
    QString column(const char* c)
    {
        return scalar(QStringLiteral("select %s from 学员信息表 where id=%d"), {rv::Ident{QString::fromUtf8(c)}, id})
            .toString();
    }
    qint64 id = 0;
    // The fixture owns the dialog, so the dialog is destroyed with the fixture after TearDown.
    std::unique_ptr<rv::ModifyStudentDialog> dlg;
};

TEST_P(ModifyTest, TheFoundStudentFillsTheFields)
{
    open();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("修改学员信息"));
    // The branch combo lists both branches from the fixture, and the licence combo offers B2 as
    // well.
    EXPECT_EQ(w<QComboBox>("cmbfxmc")->count(), 2);
    EXPECT_GE(w<QComboBox>("cmbjzlx")->findText(QStringLiteral("B2")), 0);
    // Only part of the name is typed. The modify dialog matches by substring.
    find(QStringLiteral("小龙"));
    EXPECT_EQ(w<QTableView>("DBGrid1")->model()->rowCount(), 1);
    EXPECT_EQ(e("edtxm")->text(), QStringLiteral("李小龙"));
    // edtbh shows the row's id.
    EXPECT_EQ(e("edtbh")->text(), QString::number(id));
    EXPECT_EQ(e("edtxh")->text(), QStringLiteral("26010100007"));
    EXPECT_TRUE(e("edtxh")->isReadOnly());
    EXPECT_EQ(m("medtcsrq")->date().text, QStringLiteral("1990-03-04"));
    EXPECT_EQ(m("medtbmrq")->date().text, rv::todayText());
    EXPECT_TRUE(w<QCheckBox>("ckxs")->isChecked());
    EXPECT_FALSE(w<QCheckBox>("ckwdr")->isChecked());
    EXPECT_EQ(m("medtlxrq")->date().text, QStringLiteral("2027-06-30"));
    // There is no permit date, because 特例类型 '0' is not the non-resident case.
    EXPECT_TRUE(m("medtsxrq")->isUntouched());
    EXPECT_TRUE(w<QGroupBox>("rdgxb")->findChildren<QRadioButton*>()[1]->isChecked());
    EXPECT_EQ(e("edtjnbh")->text(), QStringLiteral("JN1"));
    EXPECT_EQ(e("edtkh")->text(), QStringLiteral("K1"));
    EXPECT_EQ(w<QComboBox>("cmbjzlx")->currentText(), QStringLiteral("C1"));

    // A search without a hit empties the fields. Saving then refuses with the empty-record
    // message, captioned 提示.
    find(QStringLiteral("无此人"));
    EXPECT_TRUE(e("edtbh")->text().isEmpty());
    save();
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("空记录，不能执行该操作！"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
}

TEST_P(ModifyTest, SavingWritesTheFieldsAndTouchesNothingElse)
{
    // These are the columns the dialog must not write. They are compared again after the save.
    const QStringList before = rows(QStringLiteral("select 学号,总学时,进度状态,禁考状态,经办人 from 学员信息表 where id=%d"), {id});
    open();
    find(QStringLiteral("小"));
    // The spaces around the name are expected to be trimmed. The quote and the percent must be
    // stored and shown as typed, which the success message also repeats.
    e("edtxm")->setText(QStringLiteral(" 李'小%龙 "));
    e("edtlxdh")->setText(QStringLiteral("13912345678"));
    e("edtjtzz")->setText(QStringLiteral("新址"));
    e("edtsfzh")->setText(QStringLiteral("x1"));          // upper-case input; no identity number
    prompter().yes();                                     // "saved all the same"
    e("edtjnbh")->setText(QStringLiteral("JN2"));
    e("edtkh")->setText(QStringLiteral("K2"));
    e("edtbz")->setText(QStringLiteral("新"));
    // The lower-case b2 is expected to be stored as B2.
    w<QComboBox>("cmbjzlx")->setCurrentText(QStringLiteral("b2"));
    m("medtbmrq")->setDateText(QStringLiteral("2025-02-05"));
    // The first radio button stores 性别 0.
    w<QGroupBox>("rdgxb")->findChildren<QRadioButton*>()[0]->setChecked(true);
    w<QCheckBox>("ckxs")->setChecked(false);   // no longer a student at school
    save();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("学员李'小%龙已更新。")});
    EXPECT_EQ(prompter().said.back().icon, rv::Icon::Information);
    // Traced from the inputs: 特例类型 is 2 because ckxs is unchecked and neither branch nor
    // non-resident is set. 限定日期 is empty, and 分校学员 F with 分校编号 0 follow from no branch being
    // chosen. 身份证号码 is upper-cased to X1, and 出生日期 keeps its stored value.
    EXPECT_EQ(rows(QStringLiteral("select 姓名,联系电话,家庭住址,身份证号码,技能编号,卡号,备注,驾照类型,报名日期,性别,"
                                  "特例类型,限定日期,分校学员,分校编号,出生日期 from 学员信息表 where id=%d"), {id}),
              QStringList{QStringLiteral("李'小%龙|13912345678|新址|X1|JN2|K2|新|B2|2025-02-05|0|2||F|0|1990-03-04")});
    EXPECT_EQ(rows(QStringLiteral("select 学号,总学时,进度状态,禁考状态,经办人 from 学员信息表 where id=%d"), {id}), before);
    // The fields show the stored row again.
    EXPECT_EQ(e("edtxm")->text(), QStringLiteral("李'小%龙"));
    // The reload reads 特例类型 2, so ckxs stays unchecked.
    EXPECT_FALSE(w<QCheckBox>("ckxs")->isChecked());
}

TEST_P(ModifyTest, AMalformedIdNumberAsksAndNoKeepsTheStoredRow)
{
    // This is the value before the edit. It must still be there after the answer No.
    const QVariant stored = scalar(QStringLiteral("select 身份证号码 from 学员信息表 where id=%d"), {id});
    open();
    find(QStringLiteral("小"));
    e("edtsfzh")->setText(QStringLiteral("430104199003151238"));   // a wrong check digit
    // The prompter answers No to the next question.
    prompter().no();
    save();
    EXPECT_TRUE(prompter().saidText(QStringLiteral("身份证号码格式不正确，仍然保存吗？")));
    // After No, no message box follows, nothing is written, and the edit keeps the rejected text.
    EXPECT_TRUE(prompter().messageTexts().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select 身份证号码 from 学员信息表 where id=%d"), {id}), stored);
    EXPECT_EQ(e("edtsfzh")->text(), QStringLiteral("430104199003151238"));
    // A well-formed number is saved without a question.
    prompter().clear();
    // This number differs from the rejected one only in its last digit.
    e("edtsfzh")->setText(QStringLiteral("430104199003151237"));
    save();
    EXPECT_FALSE(prompter().saidText(QStringLiteral("身份证号码格式不正确，仍然保存吗？")));
    EXPECT_EQ(scalar(QStringLiteral("select 身份证号码 from 学员信息表 where id=%d"), {id}).toString(),
              QStringLiteral("430104199003151237"));
}

TEST_P(ModifyTest, SpecialCasesAndBranches)
{
    // Each case sets the five inputs that decide 特例类型. stored is the expected row in the column
    // order named in its comment, joined by '|'.
    struct Case {
        bool branch; int branchIndex; bool nonResident; const char* permit; bool student; const char* leaving;
        const char* stored;   // 特例类型|限定日期|分校学员|分校编号
    };
    // Reading the cases: nothing checked gives 2. A branch gives 3, and index 1 picks 西城分校, stored
    // as 编号 2. Non-resident gives 1 with the permit date as 限定日期. Student gives 0 with the leaving
    // date, and it still records the branch when one is also checked (index 0 gives 编号 1).
    const Case cases[] = {
        {false, -1, false, "", false, "", "2||F|0"},
        {true, 1, false, "", false, "", "3||T|2"},
        {false, -1, true, "2028-01-02", false, "", "1|2028-01-02|F|0"},
        {false, -1, true, "2028-13-02", true, "2027-07-01", "0|2027-07-01|F|0"}, // the permit is not taken
        {true, 0, true, "2028-01-02", true, "2027-07-01", "0|2027-07-01|T|1"},   // 学生 wins
    };
    open();
    // One dialog serves every case. find reloads the row first, so each case starts from what the
    // previous save stored.
    for (const Case& c : cases) {
        prompter().clear();
        find(QStringLiteral("李小龙"));
        w<QCheckBox>("ckfxxy")->setChecked(c.branch);
        // Index -1 leaves no branch selected.
        w<QComboBox>("cmbfxmc")->setCurrentIndex(c.branchIndex);
        w<QCheckBox>("ckwdr")->setChecked(c.nonResident);
        m("medtsxrq")->setDateText(QString::fromLatin1(c.permit));
        w<QCheckBox>("ckxs")->setChecked(c.student);
        m("medtlxrq")->setDateText(QString::fromLatin1(c.leaving));
        save();
        // Streaming c.stored labels a failure with its case.
        EXPECT_EQ(prompter().lastMessage(), QStringLiteral("学员李小龙已更新。")) << c.stored;
        EXPECT_EQ(rows(QStringLiteral("select 特例类型,限定日期,分校学员,分校编号 from 学员信息表 where id=%d"), {id}),
                  QStringList{QString::fromLatin1(c.stored)});
    }
    // A branch student loads with his branch.
    find(QStringLiteral("李小龙"));
    // The last case left the student in branch 1. The reload therefore checks ckfxxy and shows
    // 东城分校, with its number in cmbfxbh.
    EXPECT_TRUE(w<QCheckBox>("ckfxxy")->isChecked());
    EXPECT_EQ(w<QComboBox>("cmbfxmc")->currentText(), QStringLiteral("东城分校"));
    EXPECT_EQ(w<QComboBox>("cmbfxbh")->currentText(), QStringLiteral("1"));
}

TEST_P(ModifyTest, RefusedEditsSayWhyAndStoreNothing)
{
    // This snapshot of the whole row must match after every refused save.
    const QStringList before = rows(QStringLiteral("select * from 学员信息表 where id=%d"), {id});
    struct Case {
        std::function<void(ModifyTest&)> edit;
        const char* message;
        rv::Icon icon;
        const char* focus;   // the field that gets the focus, "" when none
    };
    // Empty required fields all give the same combined message, with an Information icon and no
    // focus. Malformed dates such as the too-short 202502 or month 13 in 19901399 give a Warning
    // and focus the bad edit. The remaining cases cover a branch without a name, a non-resident
    // without a permit date, a missing leaving date, and a day that does not exist.
    const Case cases[] = {
        {[](ModifyTest& t) { t.e("edtxm")->setText(QStringLiteral("  ")); }, "姓名,驾照类型,手机号码,报名日期为必填项",
         rv::Icon::Information, ""},
        {[](ModifyTest& t) { t.e("edtlxdh")->clear(); }, "姓名,驾照类型,手机号码,报名日期为必填项", rv::Icon::Information, ""},
        {[](ModifyTest& t) { t.w<QComboBox>("cmbjzlx")->setCurrentText(QString()); },
         "姓名,驾照类型,手机号码,报名日期为必填项", rv::Icon::Information, ""},
        {[](ModifyTest& t) { t.m("medtbmrq")->clearDate(); }, "报名日期不是有效的日期格式,格式样式:2004-02-01",
         rv::Icon::Warning, "medtbmrq"},
        {[](ModifyTest& t) { t.m("medtbmrq")->setText(QStringLiteral("202502")); },
         "报名日期不是有效的日期格式,格式样式:2004-02-01", rv::Icon::Warning, "medtbmrq"},
        {[](ModifyTest& t) { t.m("medtcsrq")->setText(QStringLiteral("19901399")); },
         "出生日期不是有效的日期格式,格式样式:2004-02-01", rv::Icon::Warning, "medtcsrq"},
        {[](ModifyTest& t) { t.w<QCheckBox>("ckfxxy")->setChecked(true); }, "请填写分校名称", rv::Icon::Information, ""},
        {[](ModifyTest& t) { t.w<QCheckBox>("ckwdr")->setChecked(true); }, "请填写居住证失效日期", rv::Icon::Information, ""},
        {[](ModifyTest& t) { t.m("medtlxrq")->clearDate(); }, "请填写离校日期", rv::Icon::Information, ""},
        {[](ModifyTest& t) { t.m("medtlxrq")->setText(QStringLiteral("20270230")); },
         "非法的日期格式,格式样式:2004-02-01", rv::Icon::Warning, "medtsxrq"},
    };
    open();
    // The focus checks need an active window, because hasFocus is false for widgets in an inactive
    // one.
    dlg->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg.get()));
    for (const Case& c : cases) {
        // The search runs before the prompter is cleared, so each case starts from the stored row
        // and only the save's prompt is counted.
        find(QStringLiteral("李小龙"));
        prompter().clear();
        c.edit(*this);
        save();
        // This is an ASSERT so said[0] is never read when nothing was said.
        ASSERT_EQ(prompter().said.size(), 1u) << c.message;
        EXPECT_EQ(prompter().said[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompter().said[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(prompter().said[0].icon, c.icon) << c.message;
        // An empty focus name skips the focus checks.
        if (*c.focus) {
            EXPECT_TRUE(w<QWidget>(c.focus)->hasFocus()) << c.message;
            // An edit with a bad date is expected back in its untouched state. The case whose
            // focus is medtsxrq is exempt from that check.
            if (QString::fromLatin1(c.focus) != QStringLiteral("medtsxrq"))
                EXPECT_TRUE(m(c.focus)->isUntouched()) << c.message;   // cleared
        }
    }
    // None of the refused saves wrote anything.
    EXPECT_EQ(rows(QStringLiteral("select * from 学员信息表 where id=%d"), {id}), before);
}

TEST_P(ModifyTest, AnUntouchedBirthDateStaysEmpty)
{
    // This gives the student an empty birth date.
    exec(QStringLiteral("update 学员信息表 set 出生日期='' where id=%d"), {id});
    open();
    find(QStringLiteral("李小龙"));
    EXPECT_TRUE(m("medtcsrq")->isUntouched());
    save();
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("学员李小龙已更新。"));
    // An untouched birth date edit is saved as empty, not as some default date.
    EXPECT_EQ(column("出生日期"), QString());
}

TEST_P(ModifyTest, AFailedUpdateIsNotReportedAsDone)
{
    open();
    find(QStringLiteral("李小龙"));
    // The row disappears meanwhile (another workstation).
    exec(QStringLiteral("delete from 学员信息表 where id=%d"), {id});
    // The row is gone, so the update changes nothing. The success message must not appear, and the
    // empty-record message is shown instead.
    save();
    EXPECT_FALSE(prompter().saidText(QStringLiteral("学员李小龙已更新。")));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("空记录，不能执行该操作！"));
}

RV_DB_TEST_SUITE(ModifyTest);
