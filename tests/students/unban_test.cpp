// "解禁学员": the reason of a ban and lifting it.
#include "students/unbanstudentdialog.h"
#include "students/picker.h"
#include "tests/support/dbfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QTableView>

using rvtest::DbTest;

// Four students with different ban states: absent is stored as '2', failed as '1', and fine keeps
// the '0' that addStudent inserts. branch is also '1', but it is flagged as a branch-school
// student ('T', branch 1) and has its own identity number. The dialog is built only after all four
// rows exist.
class UnbanTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The name holds a single quote and a percent sign, and later tests search for it and
        // expect it back verbatim in the confirmation text.
        absent = addStudent(QStringLiteral("马'云%"), QStringLiteral("3"), QStringLiteral("13700000001"));
        exec(QStringLiteral("update 学员信息表 set 禁考状态='2' where id=%d"), {absent});
        failed = addStudent(QStringLiteral("马化腾"), QStringLiteral("2"), QStringLiteral("13700000002"));
        exec(QStringLiteral("update 学员信息表 set 禁考状态='1' where id=%d"), {failed});
        fine = addStudent(QStringLiteral("雷军"), QStringLiteral("1"), QStringLiteral("13700000003"));
        branch = addStudent(QStringLiteral("刘强东"), QStringLiteral("1"), QStringLiteral("13700000004"));
        exec(QStringLiteral("update 学员信息表 set 禁考状态='1',分校学员='T',分校编号=1,身份证号码='%s' where id=%d"),
             {QStringLiteral("320101199001010011"), branch});
        dlg = std::make_unique<rv::UnbanStudentDialog>();
        dlg->show();
    }
    template <class T>
    T* w(const char* name) { return dlg->findChild<T*>(QString::fromLatin1(name)); }
    // kind picks the search field: 0 types into the name box, while 1 (identity number) and 2
    // (phone) both type into the other box. The search button is then clicked, as an operator
    // would.
    void find(int kind, const QString& text)
    {
        w<QComboBox>("cmbcztj")->setCurrentIndex(kind);
        w<QLineEdit>(kind == 0 ? "edtssxm" : "edtqttj")->setText(text);
        w<QPushButton>("btnss")->click();
    }
    // Reads 禁考状态 straight from the table, so the checks below do not depend on what the dialog
    // displays.
    QString ban(qint64 id) { return scalar(QStringLiteral("select 禁考状态 from 学员信息表 where id=%d"), {id}).toString(); }
    QString reason() { return w<QLabel>("stcbjyy")->text(); }
    qint64 absent = 0, failed = 0, fine = 0, branch = 0;
    std::unique_ptr<rv::UnbanStudentDialog> dlg;
};

// Three names means absent, failed and fine; the branch student is left out of the list even
// though it is banned too.
TEST_P(UnbanTest, TheListOffersMainSchoolStudentsInTraining)
{
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("解禁学员"));
    EXPECT_EQ(reason(), QStringLiteral("原因"));
    const QStringList names = static_cast<QStringListModel*>(w<QListView>("lsbjs")->model())->stringList();
    EXPECT_EQ(names.size(), 3);
    EXPECT_FALSE(names.contains(QStringLiteral("刘强东")));
}

// Traced by state: '1' shows the exam-failure text, '2' the absence text, and fine's phone gives
// the normal text. Searching "马" by name matches nobody because the match is exact, so the grid is
// empty and the label keeps the previous reason. banReasonText trims " 2 ", and for an unknown
// state like "9" it returns its second argument. No prompt may appear along the way.
TEST_P(UnbanTest, TheReasonFollowsTheCurrentRow)
{
    find(0, QStringLiteral("马化腾"));
    EXPECT_EQ(reason(), QStringLiteral("考试不及格被禁"));
    find(0, QStringLiteral("马'云%"));
    EXPECT_EQ(reason(), QStringLiteral("未参加考试被禁"));
    find(2, QStringLiteral("13700000003"));
    EXPECT_EQ(reason(), QStringLiteral("正常，没有被禁考、禁车"));
    find(0, QStringLiteral("马"));   // exact: nobody; the reason stays
    EXPECT_EQ(w<QTableView>("DBGrid1")->model()->rowCount(), 0);
    EXPECT_EQ(reason(), QStringLiteral("正常，没有被禁考、禁车"));
    EXPECT_EQ(rv::banReasonText(QStringLiteral(" 2 "), QStringLiteral("x")), QStringLiteral("未参加考试被禁"));
    EXPECT_EQ(rv::banReasonText(QStringLiteral("9"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_TRUE(prompter().said.empty());
}

// Answering No leaves the state at '2'. Answering Yes stores '0' for that student only, and failed
// keeps '1'. A third click on the now unbanned student gives a message instead of a question, and
// scriptUsedUp confirms both scripted answers were consumed.
TEST_P(UnbanTest, UnbanningAskesAndStoresZero)
{
    find(0, QStringLiteral("马'云%"));
    prompter().no();
    w<QPushButton>("btnjiejin")->click();
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要解禁马'云%吗"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("询问"));
    EXPECT_EQ(ban(absent), QStringLiteral("2"));
    prompter().clear();
    prompter().yes();
    w<QPushButton>("btnjiejin")->click();
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("已解除禁止"));
    EXPECT_EQ(ban(absent), QStringLiteral("0"));
    EXPECT_EQ(ban(failed), QStringLiteral("1"));
    EXPECT_EQ(reason(), QStringLiteral("正常，没有被禁考、禁车"));
    // Again: nothing to do, and it says so.
    prompter().clear();
    w<QPushButton>("btnjiejin")->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("该学员没有被禁止约考、约车")});
    EXPECT_TRUE(prompter().scriptUsedUp());
}

// The branch student is missing from the list but can still be reached by identity number, and
// unbanned.
TEST_P(UnbanTest, ABranchStudentIsFoundByIdentityNumber)
{
    find(1, QStringLiteral("320101199001010011"));
    EXPECT_EQ(reason(), QStringLiteral("考试不及格被禁"));
    prompter().yes();
    w<QPushButton>("btnjiejin")->click();
    EXPECT_EQ(ban(branch), QStringLiteral("0"));
}

// Unbanning before any search, searching with only spaces in any of the three kinds, and a phone
// that matches nobody all end in a message rather than a question.
TEST_P(UnbanTest, NothingFoundOrNothingTyped)
{
    w<QPushButton>("btnjiejin")->click();
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("没有学员不能执行该操作"));
    for (int kind : {0, 1, 2}) {
        prompter().clear();
        find(kind, QStringLiteral("   "));
        EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("请输入搜索条件")});
        EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
    }
    prompter().clear();
    find(2, QStringLiteral("13999999999"));
    w<QPushButton>("btnjiejin")->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("没有学员不能执行该操作")});
}

RV_DB_TEST_SUITE(UnbanTest);
