// "注销学员": the log row and the deletion of the student, both or neither.
#include "data/clock.h"
#include "students/deregisterstudentdialog.h"
#include "students/picker.h"
#include "tests/support/windowtest.h"
#include "tests/support/studentrows.h"
#include "widgets/windowregistry.h"

#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStringListModel>
#include <QTableView>


// The fixture adds four students, three of whom share the name "王-强!", so the grid, the log row
// and the deletion can be told apart by id; first, second, third and other hold the ids addStudent
// returns.
class DeregisterTest : public rvtest::WindowTest<rv::DeregisterStudentDialog> {
protected:
    // SetUp calls DbTest::SetUp rather than the window base's, so that all students and their rows
    // are in the database before open() runs at the end.
    void SetUp() override
    {
        DbTest::SetUp();
        first = addStudent(QStringLiteral("王-强!"), QStringLiteral("5"), QStringLiteral("13700000001"));
        second = addStudent(QStringLiteral("王-强!"), QStringLiteral("2"), QStringLiteral("13700000002"));
        third = addStudent(QStringLiteral("王-强!"), QStringLiteral("3"), QStringLiteral("13700000003"));
        other = addStudent(QStringLiteral("李_四,"), QStringLiteral("1"), QStringLiteral("13700000004"));
        // Only first gets an address, so "幸福路1号" in the grid or in a log row shows that first's
        // record was used.
        exec(QStringLiteral("update 学员信息表 set 家庭住址='幸福路1号' where id=%d"), {first});
        // giveEveryRow gives each student dependent rows; rowsOfStudent later compares them with
        // expectedRows(true) once the student is deleted and with expectedRows(false) while the
        // student is kept.
        for (qint64 id : {first, second, third, other})
            rvtest::giveEveryRow(id);
        open();
    }
    // find types into the name box and clicks search; as the test below shows, only whole names
    // match after the surrounding spaces are trimmed ("王" finds nothing, "  王-强! " finds all
    // three).
    void find(const QString& name)
    {
        w<QLineEdit>("edtssxm")->setText(name);
        w<QPushButton>("btnss")->click();
    }
    // selectRow moves the grid's current index the way a click would, so the next deregister acts
    // on that row.
    void selectRow(int row) { dlg->DBGrid1->setCurrentIndex(dlg->aq->index(row, 0)); }
    // currentId reads the first column of the record at the grid's current row as a number, to
    // compare with the fixture's ids.
    qint64 currentId() { return dlg->aq->record(dlg->DBGrid1->currentIndex().row()).value(0).toLongLong(); }
    // listedIds returns the first column of every listed row as text, in model order, to compare
    // with QString::number of the ids.
    QStringList listedIds()
    {
        QStringList out;
        for (int r = 0; r < dlg->aq->rowCount(); ++r)
            out << dlg->aq->record(r).value(0).toString();
        return out;
    }
    // log returns the deregistration rows in insertion order, each one joined with '|'.
    QStringList log()
    {
        return rows(QStringLiteral("select 注销经办人,注销原因,学员姓名,联系电话,家庭住址,注销日期 from 注销记录表 order by id"));
    }
    // deregister fills the reason and presses delete; any answer to the confirmation must be
    // scripted on prompter() before the call.
    void deregister(const QString& reason)
    {
        w<QLineEdit>("edtzxyy")->setText(reason);
        w<QPushButton>("btndele")->click();
    }
    qint64 first = 0, second = 0, third = 0, other = 0;
};

TEST_P(DeregisterTest, TheWindowOffersEveryStageAndTheOperator)
{
    rv::WindowRegistry registry;
    rv::registerStudentsWindows(registry);
    ASSERT_TRUE(registry.has(QStringLiteral("Tfrmscxy")));
    // The registry builds a separate instance with no parent, and made deletes it; the checks that
    // follow use the fixture's dlg.
    std::unique_ptr<QDialog> made(registry.find(QStringLiteral("Tfrmscxy"))->create(nullptr, QString()));
    EXPECT_TRUE(qobject_cast<rv::DeregisterStudentDialog*>(made.get()));

    EXPECT_EQ(dlg->objectName(), QStringLiteral("frmscxy"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("注销学员"));
    EXPECT_EQ(w<QLineEdit>("edtjbr")->text(), QStringLiteral("测试员"));
    EXPECT_TRUE(w<QLineEdit>("edtjbr")->isReadOnly());
    const QStringList names = static_cast<QStringListModel*>(w<QListView>("lsbjs")->model())->stringList();
    // The name list holds each distinct name once, so the three namesakes appear as a single
    // entry.
    EXPECT_EQ(names, (QStringList{QStringLiteral("李_四,"), QStringLiteral("王-强!")}));

    find(QStringLiteral("王"));   // exact names only
    EXPECT_EQ(dlg->aq->rowCount(), 0);
    find(QStringLiteral("  王-强! "));
    EXPECT_EQ(listedIds(), (QStringList{QString::number(first), QString::number(second), QString::number(third)}));
    EXPECT_EQ(dlg->aq->record(0).value(QStringLiteral("家庭住址")).toString(), QStringLiteral("幸福路1号"));
    // Nothing found: 注销 does nothing and says nothing.
    find(QStringLiteral("没有这个人"));
    deregister(QStringLiteral("退学"));
    // said is empty: no question and no message was shown.
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(DeregisterTest, TheSelectedStudentIsLoggedAndDeletedAndTheGridReturnsToTheRowBefore)
{
    // The clock fixes the stamp on the log row, which keeps only the minute: 14:05:33 is logged as
    // "2026-03-01 14:05".
    rv::FixedClock clock(QDateTime(QDate(2026, 3, 1), QTime(14, 5, 33)));
    find(QStringLiteral("王-强!"));
    // The first of the namesakes, at stage 5.
    prompter().yes();
    // The reason is trimmed before it is logged, so "  出国 " is stored as "出国".
    deregister(QStringLiteral("  出国 "));
    // The confirmation names the student and comes first; the success message is the only plain
    // message after it.
    EXPECT_EQ(prompter().said.front().text, QStringLiteral("真的要删除王-强!的所有信息记录吗？不可恢复！"));
    EXPECT_EQ(prompter().said.front().caption, QStringLiteral("提示"));
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已注销！")});
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
    EXPECT_EQ(log(), QStringList{QStringLiteral("测试员|出国|王-强!|13700000001|幸福路1号|2026-03-01 14:05")});
    // Only first loses its dependent rows, and its namesakes and other keep all of theirs.
    EXPECT_EQ(rvtest::rowsOfStudent(first), rvtest::expectedRows(true));
    for (qint64 id : {second, third, other})
        EXPECT_EQ(rvtest::rowsOfStudent(id), rvtest::expectedRows(false));
    // The grid is requeried after the deletion and lists the two remaining namesakes.
    EXPECT_EQ(listedIds(), (QStringList{QString::number(second), QString::number(third)}));

    // The last of two: the grid comes back on the one before it.
    prompter().clear();
    // Row 1 is now third, the last listed; after it goes, the current row should be second.
    selectRow(1);
    prompter().yes();
    deregister(QStringLiteral("搬家"));
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已注销！")});
    EXPECT_EQ(rvtest::rowsOfStudent(third), rvtest::expectedRows(true));
    EXPECT_EQ(rvtest::rowsOfStudent(second), rvtest::expectedRows(false));
    EXPECT_EQ(currentId(), second);
    // scriptUsedUp shows that the one scripted yes was consumed, so exactly one question was
    // asked.
    EXPECT_TRUE(prompter().scriptUsedUp());
}

TEST_P(DeregisterTest, NoOrAnEmptyReasonWritesNothing)
{
    find(QStringLiteral("王-强!"));
    // With no, only the question is said; no reason check, log or deletion follows.
    prompter().no();
    deregister(QStringLiteral("出国"));
    EXPECT_EQ(prompter().said.size(), 1u);
    // The reason is asked for after the confirmation.
    prompter().clear();
    prompter().yes();
    // A reason made only of spaces counts as empty, and it is checked only after the yes.
    deregister(QStringLiteral("   "));
    ASSERT_EQ(prompter().said.size(), 2u);
    EXPECT_EQ(prompter().said[0].kind, rvtest::Said::Question);
    EXPECT_EQ(prompter().said[1].text, QStringLiteral("请填写注销原因"));
    EXPECT_EQ(prompter().said[1].caption, QStringLiteral("提示"));
    EXPECT_TRUE(log().isEmpty());
    EXPECT_EQ(rvtest::rowsOfStudent(first), rvtest::expectedRows(false));
}

// Each case makes the database refuse one statement of the deregistration, and the checks require
// that the log insert and every deletion are undone together.
TEST_P(DeregisterTest, AFailureAnywhereWritesNeitherTheLogNorAnyDeletionAndSaysNoSuccess)
{
    struct Case {
        const char* op;
        const char* table;
        const char* column;   // the row of the student refuses ("" = every row)
    };
    const Case cases[] = {
        {"insert", "注销记录表", ""},
        {"delete", "其他收费表", "学员"},
        {"delete", "存取档案记录表", "学员"},
        {"delete", "学员信息表", "id"},
    };
    find(QStringLiteral("王-强!"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromUtf8(c.table);
        // refuse returns a trigger name that stopRefusing drops at the end of the iteration, so no
        // case inherits the previous refusal.
        const QString trigger = rvtest::refuse(engine(), QString::fromLatin1(c.op), table, QString::fromUtf8(c.column), first);
        // Each iteration clears and re-scripts the prompter, since every attempt consumes one yes.
        prompter().clear();
        prompter().yes();
        deregister(QStringLiteral("出国"));
        // There is exactly one message: the database error under "出错", and no "已注销！".
        ASSERT_EQ(prompter().messageTexts().size(), 1);
        EXPECT_EQ(prompter().said.back().caption, QStringLiteral("出错"));
        EXPECT_TRUE(prompter().lastMessage().contains(QStringLiteral("refused")));
        EXPECT_TRUE(log().isEmpty());
        EXPECT_EQ(rvtest::rowsOfStudent(first), rvtest::expectedRows(false));
        // first is still listed with its namesakes, so the grid shows all three.
        EXPECT_EQ(listedIds().size(), 3);
        rvtest::stopRefusing(engine(), trigger, table);
    }
}

TEST_P(DeregisterTest, AStudentDeletedMeanwhileIsNotLogged)
{
    find(QStringLiteral("王-强!"));
    // The direct delete removes only the student row, so first's dependent rows remain while the
    // grid still lists him.
    exec(QStringLiteral("delete from 学员信息表 where id=%d"), {first});   // another workstation
    prompter().yes();
    deregister(QStringLiteral("出国"));
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("该学员已不存在，没有注销")});
    EXPECT_TRUE(log().isEmpty());
    // His rows were not touched by this window either.
    EXPECT_EQ(rvtest::rowsOfStudent(first)[QStringLiteral("排课记录")], 1);
    // The grid is requeried and lists only second and third.
    EXPECT_EQ(listedIds().size(), 2);
}

RV_DB_TEST_SUITE(DeregisterTest);
