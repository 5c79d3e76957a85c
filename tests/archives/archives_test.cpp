// The paper archives: entry, retrieval, filing and the status with its
// history.
#include "archives/archiveentrydialog.h"
#include "archives/archivefilingdialog.h"
#include "archives/archiveretrievaldialog.h"
#include "archives/archivestatusdialog.h"
#include "archives/archivetypechoice.h"
#include "data/clock.h"
#include "data/studentdeletion.h"
#include "tests/support/dbfixture.h"
#include "tests/support/studentrows.h"
#include "widgets/windowregistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

using rvtest::DbTest;

namespace {

// Finds a child of `window` by object name and type. A missing one records a non-fatal failure
// naming the control and returns null.
template <class T>
T* w(QWidget& window, const char* name)
{
    T* c = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << "no control " << name;
    return c;
}

// Searches as the operator does: kind 0 name, 1 identity number, 2 phone, 3 archive number.
void find(QWidget& window, int kind, const QString& text)
{
    // The search kind picks the edit: kind 0 types into the name edit edtssxm, any other kind into
    // the shared edit edtqttj.
    w<QComboBox>(window, "cmbcztj")->setCurrentIndex(kind);
    w<QLineEdit>(window, kind == 0 ? "edtssxm" : "edtqttj")->setText(text);
    w<QPushButton>(window, "btnss")->click();
}

} // namespace

// Two students are set up. zhang has a student number and an identity number. li's student number
// is blank, so li has no archive number to enter. Both names contain punctuation, and later
// searches match them as typed.
class ArchivesTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        zhang = addStudent(QStringLiteral("王-强!"), QStringLiteral("2"), QStringLiteral("13700000001"));
        // exec fills the %d from the list. The student number set here is what the entry window
        // later shows as the archive number.
        exec(QStringLiteral("update 学员信息表 set 学号='26010500007',身份证号码='32010119900101001X' where id=%d"), {zhang});
        li = addStudent(QStringLiteral("李_四,"), QStringLiteral("3"), QStringLiteral("13700000002"));
        exec(QStringLiteral("update 学员信息表 set 学号='' where id=%d"), {li});
    }
    void addArchive(qint64 student, const QString& number, const QString& place)
    {
        // The four status columns are left unset. Each row's entrant is 甲, unlike rows entered
        // through the window.
        exec(QStringLiteral("insert into 学员档案信息表(学员,档案编号,存放位置,录入员) values(%d,'%s','%s','甲')"), {student, number, place});
    }
    QStringList archives()
    {
        // rows() gives each row as its values joined by '|', so an unset status appears as an
        // empty field. Ordering by number and then place keeps duplicates side by side.
        return rows(QStringLiteral("select 学员,档案编号,存放位置,录入员,理论档案状态,倒桩档案状态,场内档案状态,场外档案状态 "
                                   "from 学员档案信息表 order by 档案编号,存放位置"));
    }
    QStringList history()
    {
        // On one day, a retrieval (action 0) sorts before a filing (action 1).
        return rows(QStringLiteral("select 学员,提档人,归档人,日期,进度状态,经办人,执行动作 from 存取档案记录表 "
                                   "order by 日期,执行动作"));
    }
    // Records a movement in `window` (a retrieval or filing window) for type `type`.
    void move(rv::ArchiveMovementDialog& window, int type, const QString& person, const QDate& day)
    {
        // The type sets which archive type the movement is for. Button1 then records it with the
        // person and the date.
        window.rdgdalx->setType(type);
        window.personEdit->setText(person);
        window.dtprq->setDate(day);
        window.Button1->click();
    }
    // The ids of the two fixture students, filled in by SetUp.
    qint64 zhang = 0, li = 0;
};

TEST_P(ArchivesTest, TheFourWindowsAreRegisteredAndStartOnTheirChoices)
{
    rv::WindowRegistry r;
    rv::registerArchivesWindows(r);
    struct Case {
        const char* className;
        const char* caption;
        int searchKinds;
        int kindAtStart;
    };
    // The entry window has three search kinds and starts on kind 0. The other three windows have
    // four kinds and start with no kind chosen.
    const Case cases[] = {
        {"Tfrmlrdoc", "录入档案信息", 3, 0},
        {"Tfrmtqdoc", "提取档案", 4, -1},
        {"Tfrmgddoc", "归档", 4, -1},
        {"Tfrmxydocinf", "学员档案状态详细信息", 4, -1},
    };
    // The fixed clock makes today 2026-04-09, which a date edit must start on.
    rv::FixedClock clock(QDate(2026, 4, 9));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        const rv::WindowEntry* e = r.find(QString::fromLatin1(c.className));
        ASSERT_NE(e, nullptr);
        // unique_ptr deletes each window at the end of its iteration.
        std::unique_ptr<QDialog> window(e->create(nullptr, QString()));
        window->show();
        // The object name is the registered class name with its first character dropped.
        EXPECT_EQ(window->objectName(), QString::fromLatin1(c.className + 1));
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.caption));
        auto* kinds = w<QComboBox>(*window, "cmbcztj");
        EXPECT_EQ(kinds->count(), c.searchKinds);
        EXPECT_EQ(kinds->currentIndex(), c.kindAtStart);
        EXPECT_TRUE(w<QLineEdit>(*window, "edtssxm")->isVisible());
        // Only some windows have a type choice. Where there is one, it starts on type 1.
        if (auto* choice = window->findChild<rv::ArchiveTypeChoice*>()) {
            EXPECT_EQ(choice->title(), QStringLiteral("档案类型"));
            EXPECT_EQ(choice->type(), 1);
        }
        if (auto* day = window->findChild<QDateEdit*>(QStringLiteral("dtprq")))
            EXPECT_EQ(day->date(), QDate(2026, 4, 9));
        // Whichever clerk edits a window has start with the operator name, the same name the entry
        // window writes as 录入员.
        for (const char* clerk : {"edtlry", "edtjbr"})
            if (auto* edit = window->findChild<QLineEdit*>(QString::fromLatin1(clerk)))
                EXPECT_EQ(edit->text(), QStringLiteral("测试员"));
        // An empty search asks for what to look for.
        prompter().clear();
        // Clicking search with the starting kind, kind 0 or no kind at all, asks for a name.
        w<QPushButton>(*window, "btnss")->click();
        EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("请先输入学员的姓名再执行查找")});
        prompter().clear();
        // Text made only of spaces counts as empty, and the other prompt appears.
        find(*window, 2, QStringLiteral("  "));
        EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("请先输入检索条件再执行查找")});
        EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
    }
}

TEST_P(ArchivesTest, EnteringAnArchiveTakesTheStudentNumberAndChecksTheFields)
{
    rv::ArchiveEntryDialog dlg;
    dlg.show();
    // Clicking enter before any search finds a student is refused.
    w<QPushButton>(dlg, "btnlr")->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("没有学员信息，不能执行该操作")});

    // Searching by identity number fills the archive number from zhang's student number and makes
    // it read-only.
    find(dlg, 1, QStringLiteral("32010119900101001X"));
    EXPECT_EQ(w<QLineEdit>(dlg, "edtdcbh")->text(), QStringLiteral("26010500007"));
    EXPECT_TRUE(w<QLineEdit>(dlg, "edtdcbh")->isReadOnly());
    prompter().clear();
    w<QPushButton>(dlg, "btnlr")->click();
    // Without a storage place, nothing is written.
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("存放位置为必填项")});
    EXPECT_TRUE(archives().isEmpty());

    // The place's underscore and comma are stored exactly as typed.
    w<QLineEdit>(dlg, "edtcfwz")->setText(QStringLiteral("二号柜_3,层"));
    prompter().clear();
    w<QPushButton>(dlg, "btnlr")->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("录入成功")});
    // Entered twice: two rows (nothing stops it), the statuses empty until the papers move.
    w<QPushButton>(dlg, "btnlr")->click();
    // The entrant is the operator, not 甲, and all four statuses are still empty.
    const QString row = QStringLiteral("%1|26010500007|二号柜_3,层|测试员||||").arg(zhang);
    EXPECT_EQ(archives(), (QStringList{row, row}));

    // A student without a student number has no archive number to enter.
    find(dlg, 0, QStringLiteral("李_四,"));
    prompter().clear();
    w<QPushButton>(dlg, "btnlr")->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("档案编号为必填项")});
    EXPECT_EQ(archives().size(), 2);

    // Deregistered at another workstation while on the screen: no row that
    // belongs to nobody, and no success.
    find(dlg, 1, QStringLiteral("32010119900101001X"));
    exec(QStringLiteral("delete from 学员档案信息表 where 学员=%d"), {zhang});
    exec(QStringLiteral("delete from 学员信息表 where id=%d"), {zhang});
    prompter().clear();
    w<QPushButton>(dlg, "btnlr")->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{rv::studentGoneMessage()});
    EXPECT_TRUE(archives().isEmpty());
}

TEST_P(ArchivesTest, RetrievalAndFilingWriteTheHistoryAndTheStatusOfEveryArchiveOfTheStudent)
{
    addArchive(zhang, QStringLiteral("A1"), QStringLiteral("一号柜"));
    addArchive(zhang, QStringLiteral("A2"), QStringLiteral("二号柜"));
    addArchive(li, QStringLiteral("B1"), QStringLiteral("三号柜"));
    rv::ArchiveRetrievalDialog out;
    out.show();
    // By archive number: the student's 学号, not the stored 档案编号.
    find(out, 3, QStringLiteral("A1"));
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("没有该学员的档案信息")});
    find(out, 3, QStringLiteral("26010500007"));
    // The list shows both of zhang's archives, and none of li's.
    EXPECT_EQ(out.aq->rowCount(), 2);
    prompter().clear();
    // A person made only of spaces is rejected before anything is written.
    move(out, 2, QStringLiteral("  "), QDate(2026, 3, 1));
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("提档人是必填项")});
    EXPECT_TRUE(history().isEmpty());

    prompter().clear();
    move(out, 2, QStringLiteral("张教练"), QDate(2026, 3, 1));
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("已经写入提档记录")});
    rv::ArchiveFilingDialog back;
    back.show();
    // The filing window needs a search of its own. Here the search is by name.
    find(back, 0, QStringLiteral("王-强!"));
    move(back, 2, QStringLiteral("李_文员"), QDate(2026, 3, 1));
    // Filing type 4 is accepted although it was never retrieved.
    move(back, 4, QStringLiteral("李_文员"), QDate(2026, 3, 2));   // never taken out
    EXPECT_EQ(prompter().messageTexts().last(), QStringLiteral("已经写入归档记录"));

    const QString id = QString::number(zhang);
    // Retrieval rows fill the retriever and record action 0. Filing rows fill the filer and record
    // action 1. The type is stored in 进度状态, and the operator in 经办人.
    EXPECT_EQ(history(), (QStringList{id + QStringLiteral("|张教练||2026-03-01|2|测试员|0"),
                                      id + QStringLiteral("||李_文员|2026-03-01|2|测试员|1"),
                                      id + QStringLiteral("||李_文员|2026-03-02|4|测试员|1")}));
    // Filing sets the status of the filed type to '0' on every archive of zhang's. Types 1 and 3
    // stay unset, and li's archive is untouched.
    EXPECT_EQ(archives(), (QStringList{id + QStringLiteral("|A1|一号柜|甲||0||0"), id + QStringLiteral("|A2|二号柜|甲||0||0"),
                                       QString::number(li) + QStringLiteral("|B1|三号柜|甲||||")}));
}

TEST_P(ArchivesTest, AMovementIsWrittenWhollyOrNotAtAll)
{
    addArchive(zhang, QStringLiteral("A1"), QStringLiteral("一号柜"));
    rv::ArchiveRetrievalDialog out;
    out.show();
    find(out, 0, QStringLiteral("王-强!"));
    // Each pass makes the database refuse either the history insert or the archive update. Either
    // refusal must leave both tables as they were and show an error.
    for (const char* op : {"insert", "update"}) {
        SCOPED_TRACE(op);
        const QString table = QString::fromLatin1(op) == QStringLiteral("insert") ? QStringLiteral("存取档案记录表")
                                                                                   : QStringLiteral("学员档案信息表");
        // refuse returns the trigger's name, which stopRefusing needs to remove it again.
        const QString trigger = rvtest::refuse(engine(), QString::fromLatin1(op), table);
        prompter().clear();
        move(out, 1, QStringLiteral("张教练"), QDate(2026, 3, 1));
        EXPECT_EQ(prompter().said.back().caption, QStringLiteral("出错"));
        EXPECT_FALSE(prompter().saidText(QStringLiteral("已经写入提档记录")));
        EXPECT_TRUE(history().isEmpty());
        EXPECT_EQ(archives(), QStringList{QString::number(zhang) + QStringLiteral("|A1|一号柜|甲||||")});
        rvtest::stopRefusing(engine(), trigger, table);
    }
    // The archive removed meanwhile: nothing written, and it says so.
    exec(QStringLiteral("delete from 学员档案信息表"));
    prompter().clear();
    move(out, 1, QStringLiteral("张教练"), QDate(2026, 3, 1));
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("没有该学员的档案信息")});
    EXPECT_TRUE(history().isEmpty());
    EXPECT_EQ(out.aq->rowCount(), 0);
    prompter().clear();
    // With the list now empty, committing is refused at once.
    out.Button1->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("没有记录，不能执行该操作")});
}

TEST_P(ArchivesTest, TheStatusViewShowsTheStateAndTheHistoryOfTheTypeSearched)
{
    addArchive(zhang, QStringLiteral("A1"), QStringLiteral("一号柜"));
    // Theory's status is '1', the second type's is '0', and the other two stay null.
    exec(QStringLiteral("update 学员档案信息表 set 理论档案状态='1',倒桩档案状态='0' where 学员=%d"), {zhang});
    // 进度状态 holds the archive type. Three moves are of type 1 and one is of type 2, given out of
    // date order.
    const char* moves[] = {
        "insert into 存取档案记录表(学员,归档人,日期,进度状态,经办人,执行动作) values(%d,'乙','2026-02-01','1','丙','1')",
        "insert into 存取档案记录表(学员,提档人,日期,进度状态,经办人,执行动作) values(%d,'甲','2026-02-01','1','丙','0')",
        "insert into 存取档案记录表(学员,提档人,日期,进度状态,经办人,执行动作) values(%d,'丁','2026-03-05','1','丙','0')",
        "insert into 存取档案记录表(学员,提档人,日期,进度状态,经办人,执行动作) values(%d,'戊','2026-01-09','2','丙','0')",
    };
    for (const char* m : moves)
        exec(QString::fromUtf8(m), {zhang});
    rv::ArchiveStatusDialog view;
    view.show();
    auto* state = w<QLabel>(view, "stccqzt");
    // ".." is shown before any search.
    EXPECT_EQ(state->text(), QStringLiteral(".."));
    EXPECT_EQ(w<QPushButton>(view, "btnss")->text(), QStringLiteral("查看"));
    // Flattens the shown history into one '|'-joined string per row, to compare with each case.
    auto historyShown = [&] {
        QStringList out;
        for (int r = 0; r < view.aqls->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < view.aqls->columnCount(); ++c)
                cells << view.aqls->record(r).value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };

    struct Case {
        int type;
        QString state;
        QStringList history;
    };
    // Only moves of the chosen type are listed, ordered by date then action. The student and type
    // columns are left out. A status of '1' reads as taken out, '0' as in the archive, and null as
    // no record.
    const Case cases[] = {
        {1, QStringLiteral("档案被提走"),
         {QStringLiteral("甲||2026-02-01|丙|0"), QStringLiteral("|乙|2026-02-01|丙|1"), QStringLiteral("丁||2026-03-05|丙|0")}},
        {2, QStringLiteral("档案在档"), {QStringLiteral("戊||2026-01-09|丙|0")}},
        {3, QStringLiteral("无记录"), {}},   // never moved: NULL
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        view.rdgdalx->setType(c.type);
        find(view, 0, QStringLiteral("王-强!"));
        EXPECT_EQ(state->text(), c.state);
        EXPECT_EQ(historyShown(), c.history);
    }
    // A new choice counts from the next 查看.
    view.rdgdalx->setType(1);
    view.showCurrentArchive();
    EXPECT_EQ(state->text(), QStringLiteral("无记录"));
    // Nothing found: no history, "..".
    find(view, 2, QStringLiteral("13999999999"));
    EXPECT_EQ(state->text(), QStringLiteral(".."));
    EXPECT_EQ(view.aqls->rowCount(), 0);
    EXPECT_TRUE(prompter().said.empty());
}

RV_DB_TEST_SUITE(ArchivesTest);
