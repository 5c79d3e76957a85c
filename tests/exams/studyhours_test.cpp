// "录入学时数": the study-hour flag of one subject, for a found student and
// for the card numbers of a workbook, through the window on both engines.
#include "exams/studyhoursdialog.h"
#include "tests/exams/examtest.h"

#include <QComboBox>
#include <QProgressBar>

using namespace rvtest;

// Drives the study-hours window one subject at a time and checks which flag column it writes.
// forSubject builds the window for subjects 2, 3 and 4 and returns null for a code such as 9;
// find() chooses a search kind and fills its box, update() picks the radio answer and presses
// btnxg, and flags() reads 倒桩|场内|场外 back. The batch button reads card numbers from a workbook the
// prompter supplies and marks each matching student.
class StudyHoursTest : public ExamTest {
protected:
    void open(const QString& subject)
    {
        dlg.reset(rv::StudyHoursDialog::forSubject(subject, nullptr));
        ASSERT_NE(dlg, nullptr);
        dlg->show();
    }
    void find(int kind, const QString& text)
    {
        child<QComboBox>(dlg.get(), "cmbcztj")->setCurrentIndex(kind);
        // Kind 0 searches by name in edtssxm; kinds 1 (identity number) and 2 (phone) share
        // edtqttj.
        child<QLineEdit>(dlg.get(), kind == 0 ? "edtssxm" : "edtqttj")->setText(text);
        child<QPushButton>(dlg.get(), "btnss")->click();
    }
    QStringList grid() { return gridRows(child<QTableView>(dlg.get(), "DBGrid1")); }
    QString flags(qint64 id)
    {
        return rows(QStringLiteral("select 倒桩消耗学时,场内消耗学时,场外消耗学时 from 学员信息表 where id=%d"), {id}).value(0);
    }
    // Answer 1 writes 1 into the subject's column and 0 writes 0.
    void update(int answer)
    {
        chooseAnswer(dlg.get(), "RadioGroup1", answer);
        child<QPushButton>(dlg.get(), "btnxg")->click();
    }
    // The identity number is built from the card, so students sharing a card still differ.
    qint64 withCard(const QString& name, const QString& stage, const QString& card)
    {
        StudentSpec s;
        s.name = name;
        s.stage = stage;
        s.idNumber = QStringLiteral("ID-") + card;
        s.cardNumber = card;
        return student(s);
    }
    std::unique_ptr<rv::StudyHoursDialog> dlg;
};

// Each subject shows and writes its own flag column.
TEST_P(StudyHoursTest, EachSubjectWritesItsOwnFlag)
{
    const struct {
        const char* subject;
        const char* after;   // 倒桩|场内|场外 after "是"
    } cases[] = {{"2", "1|0|0"}, {"3", "0|1|0"}, {"4", "0|0|1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        const QString subject = QString::fromLatin1(c.subject);
        // The name holds '_' and ',' yet must match exactly one row.
        const qint64 id = student(QStringLiteral("赵_钱,孙") + subject, subject, QStringLiteral("4301") + subject);
        open(subject);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("录入学时数"));
        find(0, QStringLiteral("赵_钱,孙") + subject);
        ASSERT_EQ(grid().size(), 1);
        EXPECT_TRUE(grid()[0].endsWith(QStringLiteral("|0")));
        prompter().clear();
        update(1);
        EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已更新")});
        EXPECT_EQ(flags(id), QString::fromLatin1(c.after));
        EXPECT_TRUE(grid()[0].endsWith(QStringLiteral("|1")));   // the grid shows what is stored
    }
    EXPECT_EQ(rv::StudyHoursDialog::forSubject(QStringLiteral("9"), nullptr), nullptr);
}

TEST_P(StudyHoursTest, UpdatingWritesOnlyAChange)
{
    StudentSpec s;
    s.name = QStringLiteral("王五");
    s.idNumber = QStringLiteral("43010419900101001X");
    s.stakes = 1;
    const qint64 id = student(s);
    student(QStringLiteral("王五"), QStringLiteral("3"), QStringLiteral("430104199001010028"));
    open(QStringLiteral("2"));
    // Surrounding blanks are ignored, and the second 王五, with another identity number, is not
    // listed.
    find(1, QStringLiteral(" 43010419900101001X "));
    ASSERT_EQ(grid().size(), 1);
    // The same value: nothing written, still "已更新".
    exec(QStringLiteral("update 学员信息表 set 场内消耗学时=1 where id=%d"), {id});
    // 倒桩 is already 1 from stakes, so this answer changes nothing; 场内, set outside the window,
    // stays 1 because only subject 2's column is written.
    update(1);
    EXPECT_EQ(flags(id), QStringLiteral("1|1|0"));
    update(0);
    EXPECT_EQ(flags(id), QStringLiteral("0|1|0"));
    EXPECT_EQ(prompter().messageTexts(), (QStringList{QStringLiteral("已更新"), QStringLiteral("已更新")}));
}

TEST_P(StudyHoursTest, SearchesNeedTextAndFindByTheirColumn)
{
    student(QStringLiteral("无号"), QStringLiteral("2"), QString());   // no identity number
    const qint64 p = student(QStringLiteral("有号"), QStringLiteral("2"), QStringLiteral("430104199001010010"));
    open(QStringLiteral("2"));
    update(1);   // before any search
    find(0, QStringLiteral("  "));
    find(1, QStringLiteral(" "));   // one blank must not find the student without a number
    EXPECT_EQ(prompter().messageTexts(), (QStringList{QStringLiteral("没有学员记录可更新"),
                                                      QStringLiteral("请先输入学员的姓名再执行查找"),
                                                      QStringLiteral("请先输入检索条件再执行查找")}));
    EXPECT_TRUE(grid().isEmpty());
    const QString phone = scalar(QStringLiteral("select 联系电话 from 学员信息表 where id=%d"), {p}).toString();
    find(2, phone);
    EXPECT_EQ(grid().size(), 1);
    // The quoted text is taken as a plain phone value and finds nobody.
    find(2, QStringLiteral("13900000000' or '1'='1"));
    EXPECT_TRUE(grid().isEmpty());
}

TEST_P(StudyHoursTest, TheBatchMarksEveryCardFoundOnce)
{
    const qint64 a = withCard(QStringLiteral("甲"), QStringLiteral("2"), QStringLiteral("K001"));
    const qint64 other = withCard(QStringLiteral("乙"), QStringLiteral("4"), QStringLiteral("00123"));   // another stage
    withCard(QStringLiteral("丙"), QStringLiteral("2"), QStringLiteral("K003"));
    withCard(QStringLiteral("丁"), QStringLiteral("3"), QStringLiteral("K003"));
    const qint64 after = withCard(QStringLiteral("戊"), QStringLiteral("2"), QStringLiteral("K005"));
    open(QStringLiteral("3"));
    prompter().file(columnWorkbook({QStringLiteral("K001"), QStringLiteral("00123"), QStringLiteral("K404"),
                                    QStringLiteral("K003"), QStringLiteral("k001"), QString(), QStringLiteral("K005")}));
    // K001 marks 甲; 00123 marks 乙 although 乙 is in stage 4, so the batch does not filter by stage;
    // K404 and lower-case k001 match nobody; K003 matches two students and is skipped; the empty
    // cell ends the run, so K005 is never read.
    child<QPushButton>(dlg.get(), "btnpldr")->click();
    EXPECT_EQ(flags(a), QStringLiteral("0|1|0"));
    EXPECT_EQ(flags(other), QStringLiteral("0|1|0"));
    EXPECT_EQ(flags(after), QStringLiteral("0|0|0"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from 学员信息表 where 场内消耗学时=1")), 2);
    // The problems come as one message, a line each in cell order, followed by 处理完毕.
    EXPECT_EQ(prompter().messageTexts(),
              (QStringList{QStringLiteral("没有找到学时卡号为K404的学员，无法执行操作\n"
                                          "学时卡编号为K003的学员不唯一，无法执行操作\n"
                                          "没有找到学时卡号为k001的学员，无法执行操作\n"),
                           QStringLiteral("处理完毕")}));
    auto* bar = child<QProgressBar>(dlg.get(), "prbjdt");
    EXPECT_EQ(bar->value(), bar->maximum());
    // Five cells precede the blank one, and the bar ends full at that count.
    EXPECT_EQ(bar->maximum(), 5);
}

RV_DB_TEST_SUITE(StudyHoursTest);
