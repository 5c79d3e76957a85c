// "添加约考学员": the booking rules, the waiting list and its export, through
// the window on both engines.
#include "exams/examwaitinglistdialog.h"
#include "platform/spreadsheetexport.h"
#include "tests/exams/examtest.h"

#include <QComboBox>

using namespace rvtest;

// Drives the window that adds students to the exam waiting list, removes them and exports the
// list. open() builds a fresh window, find() searches by name or by the second box, and add()
// presses the add button; waiting() reads the stored list ordered by student, and listed() reads
// the list grid. A test typically seeds rows, finds a student, presses a button, then compares the
// prompter's messages with the stored rows.
class WaitingListTest : public ExamTest {
protected:
    void open()
    {
        // Replaces any earlier window, so reopening reloads the list grid.
        dlg = std::make_unique<rv::ExamWaitingListDialog>();
        dlg->show();
    }
    void find(int kind, const QString& text)
    {
        child<QComboBox>(dlg.get(), "cmbcztj")->setCurrentIndex(kind);
        child<QLineEdit>(dlg.get(), kind == 0 ? "edtssxm" : "edtqttj")->setText(text);
        child<QPushButton>(dlg.get(), "btnss")->click();
    }
    void add() { child<QPushButton>(dlg.get(), "btnxg")->click(); }
    QStringList waiting() { return rows(QStringLiteral("select 学员,记录日期 from 约考学员信息表 order by 学员")); }
    QStringList listed() { return gridRows(child<QTableView>(dlg.get(), "DBGrid1")); }
    std::unique_ptr<rv::ExamWaitingListDialog> dlg;
};

// One student per case, found by name and added: the rules in their order.
TEST_P(WaitingListTest, TheBookingRulesInOrder)
{
    // Every successful addition stores this clock's day as 记录日期.
    rv::FixedClock clock(QDate(2026, 3, 9));
    const struct Case {
        const char* name;
        const char* stage;
        const char* ban;
        int branch;
        int stakes, course, road;
        const char* preExam;   // "" none, "0" passed, "1" failed
        bool hoursRule;        // parameter '14' = '1'
        bool waiting;          // already on the list
        const char* message;   // "" = 添加成功
    } cases[] = {
        {"禁一", "2", "1", 0, 1, 0, 0, "0", false, false, "学员:禁一被禁止约考"},
        {"禁二", "3", "2", 1, 0, 0, 0, "", true, true, "学员:禁二被禁止约考"},   // the ban comes first
        {"桩杆缺时", "2", "0", 0, 0, 1, 1, "0", true, false, "该学员没有达到学时数要求不能约考"},
        {"项目路缺时", "3", "0", 0, 1, 0, 1, "0", true, false, "该学员没有达到学时数要求不能约考"},
        {"科三缺时", "4", "0", 3, 1, 1, 0, "", true, false, "该学员没有达到学时数要求不能约考"},
        {"规则关闭", "2", "0", 0, 0, 0, 0, "0", false, false, ""},
        {"学时已够", "4", "0", 0, 0, 0, 1, "0", true, false, ""},
        {"理论", "1", "0", 0, 0, 0, 0, "", true, false, ""},   // no pre-exam, no hours in stage 1
        {"未预考", "3", "0", 0, 1, 1, 1, "", true, false, "该学员还没有参加预考不能约考"},
        {"预考未过", "2", "0", 0, 1, 1, 1, "1", false, false, "该学员没有通过预考不能约考"},
        {"分校学员", "3", "0", 2, 1, 0, 0, "", false, false, ""},   // branch: no pre-exam needed
        {"已约考", "2", "0", 0, 1, 1, 1, "0", true, true, "该学员已经约考了"},
    };
    open();
    // The cases show the check order: the ban comes before everything, even an existing list
    // entry; when parameter 14 is '1' the hours rule checks stakes in stage 2, course in stage 3
    // and road in stage 4, and 科三缺时, without a pre-exam, is refused on hours; a missing or failed
    // pre-exam refuses branch-0 students, while branch 2 and stage 1 need none; an existing entry
    // is reported last.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StudentSpec s;
        s.name = QString::fromUtf8(c.name);
        s.stage = QString::fromLatin1(c.stage);
        s.idNumber = s.name;
        s.ban = QString::fromLatin1(c.ban);
        s.branch = c.branch;
        s.stakes = c.stakes;
        s.course = c.course;
        s.road = c.road;
        const qint64 id = student(s);
        if (*c.preExam)
            exec(QStringLiteral("insert into 预考成绩表(学员,进度状态,预考成绩)values(%d,'%s','%s')"),
                 {id, s.stage, QString::fromLatin1(c.preExam)});
        if (c.waiting)
            exec(QStringLiteral("insert into 约考学员信息表(学员,记录日期)values(%d,'2026-01-01')"), {id});
        // Parameter 14 is rewritten per case, so no case inherits the previous rule.
        exec(QStringLiteral("update 参数表 set 参数内容='%s' where 参数编号='14'"),
             {c.hoursRule ? QStringLiteral("1") : QStringLiteral("0")});
        prompter().clear();
        find(0, s.name);
        add();
        const QString expected = *c.message ? QString::fromUtf8(c.message) : QStringLiteral("添加成功");
        EXPECT_EQ(prompter().messageTexts(), QStringList{expected});
        EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
        auto* edit = child<QLineEdit>(dlg.get(), "edtssxm");
        // After every add the name box's text is left fully selected.
        EXPECT_EQ(edit->selectedText(), edit->text());
        const QString day = scalar(QStringLiteral("select 记录日期 from 约考学员信息表 where 学员=%d"), {id}).toString();
        // A student already waiting keeps the old day, a refused one has no row, and a new one
        // gets the clock's day.
        EXPECT_EQ(day, c.waiting ? QStringLiteral("2026-01-01") : *c.message ? QString() : QStringLiteral("2026-03-09"));
    }
    // Four additions succeed (规则关闭, 学时已够, 理论, 分校学员) and two rows were inserted directly, six in
    // all.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 约考学员信息表")), 6);
    EXPECT_EQ(listed().size(), 5);   // as read after the last addition (the case after it was put there directly)
}

// A flag that holds nothing passes the hours rule.
TEST_P(WaitingListTest, AnEmptyStudyHourFlagPasses)
{
    const qint64 id = student(QStringLiteral("空标志"), QStringLiteral("2"), QStringLiteral("X1"));
    exec(QStringLiteral("update 学员信息表 set 倒桩消耗学时=null where id=%d"), {id});
    exec(QStringLiteral("insert into 预考成绩表(学员,进度状态,预考成绩)values(%d,'2','0')"), {id});
    exec(QStringLiteral("update 参数表 set 参数内容='1' where 参数编号='14'"));
    open();
    find(0, QStringLiteral("空标志"));
    add();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("添加成功")});
}

TEST_P(WaitingListTest, SearchesAndTheirRefusals)
{
    student(QStringLiteral("无号"), QStringLiteral("1"), QString());
    const qint64 done = student(QStringLiteral("毕业"), QStringLiteral("5"), QStringLiteral("430104199001010010"));
    open();
    add();   // before any search
    find(0, QStringLiteral(" "));
    find(1, QStringLiteral(" "));   // must not list the student without a number
    EXPECT_TRUE(gridRows(child<QTableView>(dlg.get(), "dbgrdxy")).isEmpty());
    // Blanks are trimmed, but a stage-5 student is not found, so the following add is refused.
    find(1, QStringLiteral(" 430104199001010010 "));   // stage '5' is never found
    add();
    EXPECT_EQ(prompter().messageTexts(),
              (QStringList{QStringLiteral("没有学员，不能执行该操作"), QStringLiteral("请先输入学员的姓名再执行查找"),
                           QStringLiteral("请先输入检索条件再执行查找"), QStringLiteral("不存在学员记录，不能执行该操作")}));
    EXPECT_TRUE(waiting().isEmpty());
    (void)done;
}

// The rules read the student as stored when 添加 is pressed, and a student
// deleted meanwhile is not added.
TEST_P(WaitingListTest, TheRulesReadTheStoredStudent)
{
    const qint64 id = student(QStringLiteral("两台电脑"), QStringLiteral("1"), QStringLiteral("A1"));
    open();
    find(0, QStringLiteral("两台电脑"));
    // Changed after the search; the add reads this stored ban, not what the search saw.
    exec(QStringLiteral("update 学员信息表 set 禁考状态='2' where id=%d"), {id});
    add();
    exec(QStringLiteral("delete from 学员信息表 where id=%d"), {id});
    add();
    EXPECT_EQ(prompter().messageTexts(), (QStringList{QStringLiteral("学员:两台电脑被禁止约考"),
                                                      QStringLiteral("不存在学员记录，不能执行该操作")}));
    EXPECT_TRUE(waiting().isEmpty());
}

// The list's unique index refusing a second row is told as "already waiting".
TEST_P(WaitingListTest, TheUniqueIndexRefusalIsAlreadyWaiting)
{
    const qint64 id = student(QStringLiteral("抢先"), QStringLiteral("1"), QStringLiteral("B1"));
    // The second call is refused by the unique index and reported as AlreadyWaiting without any
    // prompt.
    EXPECT_EQ(rv::addToWaitingList(id), rv::WaitingAdd::Added);
    EXPECT_EQ(rv::addToWaitingList(id), rv::WaitingAdd::AlreadyWaiting);
    EXPECT_TRUE(prompter().said.empty());
    EXPECT_EQ(waiting().size(), 1);
}

TEST_P(WaitingListTest, RemovingAsksFirst)
{
    const qint64 a = student(QStringLiteral("甲'乙"), QStringLiteral("2"), QStringLiteral("A1"));
    const qint64 b = student(QStringLiteral("丙"), QStringLiteral("2"), QStringLiteral("A2"));
    exec(QStringLiteral("insert into 约考学员信息表(学员,记录日期)values(%d,'2026-01-01')"), {a});
    exec(QStringLiteral("insert into 约考学员信息表(学员,记录日期)values(%d,'2026-01-02')"), {b});
    open();
    // Grid columns are name, identity number, student id and record day; the quote in the name is
    // shown as stored.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("甲'乙|A1|%1|2026-01-01").arg(a), QStringLiteral("丙|A2|%1|2026-01-02").arg(b)}));
    prompter().no();
    child<QPushButton>(dlg.get(), "btnsc")->click();
    // The question names the first listed student, and No leaves both rows.
    EXPECT_EQ(prompter().said.back().text, QStringLiteral("你确认要删除甲'乙的约考记录吗？"));
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("询问"));
    EXPECT_EQ(waiting().size(), 2);
    prompter().yes();
    child<QPushButton>(dlg.get(), "btnsc")->click();
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("已删除"));
    EXPECT_EQ(waiting(), QStringList{QStringLiteral("%1|2026-01-02").arg(b)});
    EXPECT_EQ(listed().size(), 1);
    // Emptied outside the window, so the reopened window has nothing to remove.
    exec(QStringLiteral("delete from 约考学员信息表"));
    open();
    prompter().clear();
    child<QPushButton>(dlg.get(), "btnsc")->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("不存在学员记录，不能执行该操作")});
}

TEST_P(WaitingListTest, TheExportWritesTheListAsText)
{
    open();
    child<QPushButton>(dlg.get(), "btndc")->click();   // an empty list: nothing happens
    EXPECT_TRUE(prompter().said.empty());

    const qint64 a = student(QStringLiteral("王-强!"), QStringLiteral("3"), QStringLiteral("430104199001010010"));
    const qint64 b = student(QStringLiteral("李_四,五"), QStringLiteral("1"), QStringLiteral("00123"));
    exec(QStringLiteral("update 学员信息表 set 联系电话='013900000001' where id=%d"), {b});
    exec(QStringLiteral("insert into 约考学员信息表(学员,记录日期)values(%d,'2026-02-01')"), {a});
    exec(QStringLiteral("insert into 约考学员信息表(学员,记录日期)values(%d,'2026-01-15')"), {b});
    open();
    const QString file = home().file(QStringLiteral("约考学员.xls"));
    prompter().file(file);
    child<QPushButton>(dlg.get(), "btndc")->click();
    // The export only warns about open spreadsheet files; the save dialog offers xlsSaveFilter.
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("导出之前请关闭所有打开的Excel文件！")});
    EXPECT_EQ(prompter().lastSaid(Said::SaveFile)->text, rv::xlsSaveFilter());
    const QString phoneA = scalar(QStringLiteral("select 联系电话 from 学员信息表 where id=%d"), {a}).toString();
    // 李 comes before 王 though added later, matching its earlier record day; leading zeros in the
    // card and phone survive, and the stage is written by name, so '1' becomes 科目一 and '3' 科二项目路.
    EXPECT_EQ(xlsRows(file), (QStringList{QStringLiteral("姓名|身份证号码|联系电话|进度|记录日期"),
                                          QStringLiteral("李_四,五|00123|013900000001|科目一|2026-01-15"),
                                          QStringLiteral("王-强!|430104199001010010|%1|科二项目路|2026-02-01").arg(phoneA)}));
}

RV_DB_TEST_SUITE(WaitingListTest);
