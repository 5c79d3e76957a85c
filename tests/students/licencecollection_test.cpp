// "记录学员领证": one licence row per student, replaced only when asked and
// only as a whole.
#include "data/clock.h"
#include "data/studentdeletion.h"
#include "students/licencecollectiondialog.h"
#include "students/picker.h"
#include "tests/support/windowtest.h"
#include "tests/support/studentrows.h"
#include "widgets/windowregistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStringListModel>
#include <QTableView>


// done and namesake share a name and the second argument 5; training has 3 and is the only one
// given an identity number.
class LicenceCollectionTest : public rvtest::WindowTest<rv::LicenceCollectionDialog> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        done = addStudent(QStringLiteral("王-强!"), QStringLiteral("5"), QStringLiteral("13700000001"));
        training = addStudent(QStringLiteral("李_四,"), QStringLiteral("3"), QStringLiteral("13700000002"));
        exec(QStringLiteral("update 学员信息表 set 身份证号码='%s' where id=%d"), {QStringLiteral("32010119900101001X"), training});
        namesake = addStudent(QStringLiteral("王-强!"), QStringLiteral("5"), QStringLiteral("13700000003"));
        open();
    }
    // find picks the search kind in the combo box, where index 0 uses the name box and any other
    // index the other box; the tests use 1 with an identity number and 2 with a phone number.
    void find(int kind, const QString& text)
    {
        w<QComboBox>("cmbcztj")->setCurrentIndex(kind);
        w<QLineEdit>(kind == 0 ? "edtssxm" : "edtqttj")->setText(text);
        w<QPushButton>("btnss")->click();
    }
    // save sets the date picker and then presses Button1.
    void save(const QDate& day)
    {
        w<QDateEdit>("dtplzrq")->setDate(day);
        w<QPushButton>("Button1")->click();
    }
    // The licence rows are ordered by student id and joined as id|date|operator, which is the form
    // row() builds.
    QStringList licences() { return rows(QStringLiteral("select 学员,领证日期,经办人 from 学员领证记录表 order by 学员")); }
    QString row(qint64 id, const char* day) { return QStringLiteral("%1|%2|测试员").arg(id).arg(QString::fromLatin1(day)); }
    qint64 done = 0, training = 0, namesake = 0;
};

TEST_P(LicenceCollectionTest, TheWindowOpensOnTodayWithStudentsWhoPassedEverything)
{
    rv::WindowRegistry registry;
    rv::registerStudentsWindows(registry);
    ASSERT_TRUE(registry.has(QStringLiteral("Tfrmjlxylz")));
    // The dialog is dropped and reopened under the fixed clock, so the picker starts on
    // 2026-05-20.
    dlg.reset();
    rv::FixedClock clock(QDate(2026, 5, 20));
    open();
    EXPECT_EQ(dlg->objectName(), QStringLiteral("frmjlxylz"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("记录学员领证"));
    EXPECT_EQ(w<QDateEdit>("dtplzrq")->date(), QDate(2026, 5, 20));
    EXPECT_EQ(w<QLineEdit>("edtbljbr")->text(), QStringLiteral("测试员"));
    EXPECT_TRUE(w<QLineEdit>("edtbljbr")->isReadOnly());
    // The hidden edtbh holds the id of the student at the grid's current row.
    EXPECT_FALSE(w<QLineEdit>("edtbh")->isVisible());
    const QStringList names = static_cast<QStringListModel*>(w<QListView>("lsbjs")->model())->stringList();
    // Only the name shared by the two students added with 5 is listed; 李_四, added with 3, is
    // absent.
    EXPECT_EQ(names, QStringList{QStringLiteral("王-强!")});

    // Moving in the grid follows the student.
    find(0, QStringLiteral("王-强!"));
    EXPECT_EQ(w<QLineEdit>("edtbh")->text(), QString::number(done));
    dlg->DBGrid1->setCurrentIndex(dlg->aq->index(1, 0));
    EXPECT_EQ(w<QLineEdit>("edtbh")->text(), QString::number(namesake));
    // When the search finds nothing, edtbh is empty and saving reports "没有记录可保存" and writes no
    // row.
    find(2, QStringLiteral("13999999999"));
    EXPECT_TRUE(w<QLineEdit>("edtbh")->text().isEmpty());
    w<QPushButton>("Button1")->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("没有记录可保存")});
    EXPECT_TRUE(licences().isEmpty());
}

TEST_P(LicenceCollectionTest, TheDayOfThePickerIsRecordedAndTheStageIsNotChecked)
{
    rv::FixedClock clock(QDate(2026, 5, 20));
    find(1, QStringLiteral("32010119900101001X"));
    EXPECT_EQ(dlg->aq->columnCount(), 6);   // with 学号
    // The picker's 2026-05-18 is stored rather than the clock's day, and training is saved
    // although he was added with 3.
    save(QDate(2026, 5, 18));
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已经录")});
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
    EXPECT_EQ(licences(), QStringList{row(training, "2026-05-18")});
}

TEST_P(LicenceCollectionTest, SavingAgainAsksAndReplacesTheRowAsAWhole)
{
    find(0, QStringLiteral("王-强!"));
    // The first save writes a row without asking, because none exists yet.
    save(QDate(2026, 1, 2));
    prompter().clear();
    // Answering no leaves the stored row and its date unchanged.
    prompter().no();
    save(QDate(2026, 2, 3));
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("该学员已存在领证记录,是否覆盖原来的记录?"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("询问"));
    EXPECT_EQ(licences(), QStringList{row(done, "2026-01-02")});

    prompter().clear();
    prompter().yes();
    save(QDate(2026, 2, 3));
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已经录")});
    EXPECT_EQ(licences(), QStringList{row(done, "2026-02-03")});

    // The new row is refused: the old one stays, and no success is reported.
    const QString trigger = rvtest::refuse(engine(), QStringLiteral("insert"), QStringLiteral("学员领证记录表"));
    prompter().clear();
    prompter().yes();
    save(QDate(2026, 3, 4));
    EXPECT_FALSE(prompter().saidText(QStringLiteral("已经录")));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("出错"));
    EXPECT_EQ(licences(), QStringList{row(done, "2026-02-03")});
    rvtest::stopRefusing(engine(), trigger, QStringLiteral("学员领证记录表"));
}

TEST_P(LicenceCollectionTest, ARowWrittenMeanwhileIsNotOverwrittenUnasked)
{
    find(0, QStringLiteral("王-强!"));
    // Another workstation records the collection between the check and the insert.
    EXPECT_FALSE(rv::recordLicenceCollection(done, QDate(2026, 4, 1), QStringLiteral("测试员"), false) &&
                 rv::recordLicenceCollection(done, QDate(2026, 4, 2), QStringLiteral("测试员"), false));
    EXPECT_EQ(licences(), QStringList{row(done, "2026-04-01")});
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("出错"));
}

TEST_P(LicenceCollectionTest, AStudentDeletedMeanwhileGetsNoRow)
{
    find(0, QStringLiteral("王-强!"));
    // Purged at another workstation while on the screen.
    exec(QStringLiteral("delete from 学员信息表 where id=%d"), {done});
    save(QDate(2026, 4, 1));
    EXPECT_EQ(prompter().messageTexts(), QStringList{rv::studentGoneMessage()});
    EXPECT_TRUE(licences().isEmpty());
}

RV_DB_TEST_SUITE(LicenceCollectionTest);
