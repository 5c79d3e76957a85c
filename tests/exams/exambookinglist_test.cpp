// 生成约考单: the waiting list in its order, the assignment to the ticked
// sites, and the rosters and name lists in 约考单.
#include "data/clock.h"
#include "exams/examassignment.h"
#include "exams/exambookinglistdialog.h"
#include "tests/exams/bookingfixture.h"

#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

using namespace bookingtest;

namespace {

// The booking day used by these tests, with the confirmation question shown before a run is
// written.
const QString kDay = QStringLiteral("2012-05-20");
const QString kQuestion = QStringLiteral("是否将本次执行产生的记录作为最终结果？");

class ExamBookingListTest : public BookingTest {
protected:
    // Once shown, the picker holds today's date, so the booking day is set afterwards.
    void open(rv::ExamBookingListDialog& w, const QString& date = kDay)
    {
        w.show();
        w.DateTimePicker1->setDate(QDate::fromString(date, Qt::ISODate));
    }
    // Only the listed rows are ticked; the others keep their state.
    static void tick(QListWidget* list, const std::vector<int>& rows)
    {
        for (int r : rows)
            list->item(r)->setCheckState(Qt::Checked);
    }
    static QStringList itemTexts(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // name|site|address of each booking of the day, in student order.
    QStringList bookings(const QString& date = kDay)
    {
        // Ordered by student and then id, so the rows match the expectations built in student
        // order.
        return rows(QStringLiteral("select 姓名,考点名称,地址 from 约考记录表 where 考试日期='%s' order by 学员,id"), {date});
    }
    int count(const QString& table, const QString& date = kDay)
    {
        // The table name goes in as an Ident, so it is placed as an identifier and not as quoted
        // text.
        return scalar(QStringLiteral("select count(*) from %s where 考试日期='%s'"), {rv::Ident{table}, date}).toInt();
    }
};

TEST_P(ExamBookingListTest, ListsTheSubjectsWaitingStudentsInPlacementOrder)
{
    // The window's date picker starts on this clock's day.
    rv::FixedClock clock(QDate(2012, 5, 18));
    // Special type first, then deadline, then the theory pass day.
    const qint64 a = addStudentWith({QStringLiteral("普通乙")}, true);
    const qint64 b = addStudentWith({QStringLiteral("学生甲")}, true);
    const qint64 c = addStudentWith({QStringLiteral("普通甲")}, true);
    // A student at another stage and one not waiting must both stay off the list for subject 2.
    addStudentWith({QStringLiteral("科三学员"), {}, {}, {}, {}, QStringLiteral("4")}, true);
    addStudentWith({QStringLiteral("未约考")});
    // The list puts special type 0 before type 2, then goes by deadline, then by the earlier
    // theory pass day, so b comes first, then c, then a.
    exec(QStringLiteral("update 学员信息表 set 特例类型='0',限定日期='2012-09-01' where id=%d"), {b});
    exec(QStringLiteral("update 学员信息表 set 特例类型='2',理论通过日期='2012-03-02' where id=%d"), {a});
    exec(QStringLiteral("update 学员信息表 set 特例类型='2',理论通过日期='2012-03-01' where id=%d"), {c});
    addSite(QStringLiteral("一号考场"), QStringLiteral("东门路1号"), 5);
    addSite(QStringLiteral("二号考场"), QStringLiteral("西门路2号"), 5);

    // The window is built for subject 2.
    rv::ExamBookingListDialog w(QStringLiteral("2"));
    EXPECT_EQ(w.objectName(), QStringLiteral("frmykd"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("生成约考单"));
    w.show();
    EXPECT_EQ(w.DateTimePicker1->date(), QDate(2012, 5, 18));
    EXPECT_EQ(itemTexts(w.cklsbxy), (QStringList{"学生甲", "普通甲", "普通乙"}));
    // Each list item carries its student's data, so the item's place in the list is not needed to
    // find the student.
    EXPECT_EQ(w.cklsbxy->item(0)->data(Qt::UserRole).value<rv::WaitingStudent>().id, b);
    // The eligible count is the three listed students.
    EXPECT_EQ(w.stcfhtjrs->text(), QStringLiteral("3"));
    EXPECT_EQ(itemTexts(w.cklsbkd), (QStringList{"一号考场", "二号考场"}));
    EXPECT_EQ(w.cklsbkd->item(1)->data(Qt::UserRole).value<rv::ExamSite>().address, QStringLiteral("西门路2号"));
    EXPECT_TRUE(w.Button1->isHidden());
    EXPECT_EQ(w.schoolName(), QStringLiteral("禾木桥驾校"));

    // The ticked count follows the clicks and the tick-all button.
    w.cklsbxy->item(1)->setCheckState(Qt::Checked);
    // Ticking one item updates the ticked count, and spbqx ticks all the students or untick them
    // all in turn.
    EXPECT_EQ(w.stcyx->text(), QStringLiteral("1"));
    w.spbqx->click();
    EXPECT_EQ(w.stcyx->text(), QStringLiteral("3"));
    w.spbqx->click();
    EXPECT_EQ(w.stcyx->text(), QStringLiteral("0"));
    // SpeedButton1 ticks every site.
    w.SpeedButton1->click();
    EXPECT_EQ(w.cklsbkd->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(w.cklsbkd->item(1)->checkState(), Qt::Checked);
}

TEST_P(ExamBookingListTest, PlacesTheTickedStudentsOnTheTickedSites)
{
    // One case gives the site limits, the ticked sites and students, how the question is answered
    // or why it is refused, and the site each ticked student should get.
    struct Case {
        const char* what;
        std::vector<int> limits;           // one site each
        std::vector<int> tickedSites;
        int students;
        std::vector<int> tickedStudents;
        bool askedAndYes;                  // the question comes and is answered Yes (else No / not asked)
        bool asked;
        QString refusal;                   // the message instead of the question
        std::vector<int> siteOf;           // per ticked student, the index of his site
        bool underscores = false;          // "_" in every text field of students and sites
        bool withdrawnFirst = false;       // the first student was booked on the day and withdrawn
    };
    // Students fill the sites in order up to each limit, and a limit of 0 counts as one place:
    // with limits 2 and 3, four students go 0, 0, 1, 1, while limits of 1 and 1 give two places,
    // too few for three students, so the run is refused before the question is asked.
    const Case cases[] = {
        {"limits 2 and 3, four students", {2, 3}, {0, 1}, 4, {0, 1, 2, 3}, true, true, {}, {0, 0, 1, 1}},
        {"a limit of 0 takes one", {0, 5}, {0, 1}, 2, {0, 1}, true, true, {}, {0, 1}},
        {"more students than places", {1, 1}, {0, 1}, 3, {0, 1, 2}, false, false,
         QStringLiteral("所选考点的限报人数共2人，少于所选的3名学员"), {}},
        {"a limit of 0 counts one place", {0, 0}, {0, 1}, 3, {0, 1, 2}, false, false,
         QStringLiteral("所选考点的限报人数共2人，少于所选的3名学员"), {}},
        {"only ticked sites count", {1, 9}, {0}, 2, {0, 1}, false, false,
         QStringLiteral("所选考点的限报人数共1人，少于所选的2名学员"), {}},
        {"answering No", {5}, {0}, 2, {0, 1}, false, true, {}, {}},
        {"underscores in every text", {1, 1}, {0, 1}, 2, {0, 1}, true, true, {}, {0, 1}, true},
        {"unticked students stay waiting", {5}, {0}, 3, {1}, true, true, {}, {0}},
        {"no student ticked", {5}, {0}, 2, {}, false, false, QStringLiteral("你还没有选择学员"), {}},
        {"no site ticked", {5}, {}, 2, {0}, false, false, QStringLiteral("你还没有选择考点"), {}},
        {"withdrawn and booked again", {1, 1}, {0, 1}, 2, {0, 1}, true, true, {}, {0, 1}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from empty tables and a cleared prompter.
        exec(QStringLiteral("delete from 约考学员信息表"));
        exec(QStringLiteral("delete from 约考记录表"));
        exec(QStringLiteral("delete from 约考成绩表"));
        exec(QStringLiteral("delete from 约考未参加学员表"));
        exec(QStringLiteral("delete from 考点信息表"));
        exec(QStringLiteral("delete from 学员信息表"));
        prompter().clear();

        // With underscores, every text value of the students and sites carries a "_" and must be
        // copied unchanged into the bookings.
        const QString u = c.underscores ? QStringLiteral("_") : QString();
        std::vector<QString> siteNames, siteAddresses;
        for (size_t s = 0; s < c.limits.size(); ++s) {
            siteNames.push_back(QStringLiteral("考点%1").arg(s + 1) + u + QStringLiteral("甲"));
            siteAddresses.push_back(QStringLiteral("考试路") + u + QStringLiteral("%1号").arg(s + 1));
            addSite(siteNames.back(), siteAddresses.back(), c.limits[s]);
        }
        std::vector<qint64> ids;
        std::vector<StudentValues> values;
        for (int i = 0; i < c.students; ++i) {
            StudentValues v;
            v.name = QStringLiteral("学员%1").arg(i + 1) + u;
            v.phone = QStringLiteral("1380000000%1").arg(i) + u;
            v.idNumber = u + QStringLiteral("44010119900101123%1").arg(i);
            v.licenceType = QStringLiteral("C") + u + QStringLiteral("1");
            v.skillNumber = QStringLiteral("JN") + u + QString::number(i);
            values.push_back(v);
            ids.push_back(addStudentWith(v, true));
        }
        // The withdrawal leaves result and absence rows at the second site; the later checks
        // expect exactly one row per student, at his new site.
        if (c.withdrawnFirst) {
            // Booked on the day at the second site, then withdrawn: the booking
            // record goes, the result and absence rows stay.
            addSitting(ids[0], kDay, QStringLiteral("2"), siteNames[1]);
            exec(QStringLiteral("delete from 约考记录表 where 学员=%d"), {ids[0]});
        }
        // Kept so that a case that writes nothing can show the result rows unchanged.
        const QStringList before = rows(QStringLiteral("select 学员,考点名称 from 约考成绩表 order by 学员"));

        rv::ExamBookingListDialog w(QStringLiteral("2"));
        open(w);
        tick(w.cklsbxy, c.tickedStudents);
        tick(w.cklsbkd, c.tickedSites);
        // An answer is queued only when the question is expected.
        if (c.asked)
            prompter().answer(c.askedAndYes ? QMessageBox::Yes : QMessageBox::No);
        // Button3 runs the assignment.
        w.Button3->click();

        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(prompter().messageTexts(), QStringList{c.refusal});
            EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
        }
        EXPECT_EQ(prompter().saidText(kQuestion), c.asked);
        if (c.asked) {
            const rvtest::Said* q = prompter().lastSaid(rvtest::Said::Question);
            EXPECT_EQ(q->caption, QStringLiteral("询问"));
        }
        // When nothing is confirmed, there are no bookings, the result rows are unchanged, and
        // every student stays waiting, both in the table and in the window.
        if (!c.askedAndYes) {
            EXPECT_EQ(count(QStringLiteral("约考记录表")), 0);
            EXPECT_EQ(rows(QStringLiteral("select 学员,考点名称 from 约考成绩表 order by 学员")), before);
            EXPECT_EQ(waitingIds().size(), c.students) << "the waiting list is unchanged";
            EXPECT_EQ(w.cklsbxy->count(), c.students);
            continue;
        }
        EXPECT_TRUE(prompter().messageTexts().isEmpty()) << prompter().messageTexts().join('\n').toStdString();

        // One booking per ticked student with his values and his site.
        QStringList expected;
        QStringList expectedSittings;
        for (size_t k = 0; k < c.tickedStudents.size(); ++k) {
            const StudentValues& v = values[size_t(c.tickedStudents[k])];
            const int site = c.siteOf[k];
            expected << v.name + QLatin1Char('|') + siteNames[size_t(site)] + QLatin1Char('|') + siteAddresses[size_t(site)];
            expectedSittings << QString::number(ids[size_t(c.tickedStudents[k])]) + QLatin1Char('|') + siteNames[size_t(site)];
        }
        EXPECT_EQ(bookings(), expected);
        const qint64 first = ids[size_t(c.tickedStudents[0])];
        const StudentValues& v0 = values[size_t(c.tickedStudents[0])];
        // The first placed student's booking copies his phone, ID number, licence type and skill
        // number, with subject 2 and 短信标示 0.
        EXPECT_EQ(rows(QStringLiteral("select 联系电话,身份证号码,驾照类型,技能编号,进度状态,短信标示 from 约考记录表 where 学员=%d"), {first}),
                  QStringList{v0.phone + '|' + v0.idNumber + '|' + v0.licenceType + '|' + v0.skillNumber + "|2|0"});
        // One empty result row and one empty absence row per sitting, never two.
        EXPECT_EQ(rows(QStringLiteral("select 学员,考点名称 from 约考成绩表 where 考试日期='%s' and 进度状态='2' "
                                      "and coalesce(通过标志,'')='' order by 学员"), {kDay}),
                  expectedSittings);
        EXPECT_EQ(rows(QStringLiteral("select 学员,考点名称 from 约考未参加学员表 where 考试日期='%s' and 进度状态='2' "
                                      "and coalesce(记录日期,'')='' order by 学员"), {kDay}),
                  expectedSittings);
        // Exactly the placed students leave the waiting list; the list is read again.
        QStringList stillWaiting;
        for (int i = 0; i < c.students; ++i)
            if (std::find(c.tickedStudents.begin(), c.tickedStudents.end(), i) == c.tickedStudents.end())
                stillWaiting << QString::number(ids[size_t(i)]);
        EXPECT_EQ(waitingIds(), stillWaiting);
        EXPECT_EQ(w.cklsbxy->count(), stillWaiting.size());
        EXPECT_EQ(w.stcfhtjrs->text(), QString::number(stillWaiting.size()));
    }
}

TEST_P(ExamBookingListTest, OnlyThePlacedStudentsLeaveTheWaitingList)
{
    // Student a is already booked on the day for the subject, and both students are waiting.
    addSite(QStringLiteral("一号考场"), QStringLiteral("东门路1号"), 5);
    // 甲 already has a booking of the day and subject and waits again; he is
    // not ticked and must stay on the list.
    const qint64 a = addStudentWith({QStringLiteral("甲")}, true);
    const qint64 b = addStudentWith({QStringLiteral("乙")}, true);
    addSitting(a, kDay, QStringLiteral("2"), QStringLiteral("一号考场"));
    rv::ExamBookingListDialog w(QStringLiteral("2"));
    open(w);
    ASSERT_EQ(itemTexts(w.cklsbxy), (QStringList{"甲", "乙"}));
    // Only b is ticked, so a must keep his waiting row even though he has a booking of the day.
    tick(w.cklsbxy, {1});
    tick(w.cklsbkd, {0});
    prompter().yes();
    w.Button3->click();
    EXPECT_EQ(waitingIds(), QStringList{QString::number(a)});
    // The run adds b's booking beside a's existing one.
    EXPECT_EQ(rows(QStringLiteral("select 学员 from 约考记录表 where 考试日期='%s' order by 学员"), {kDay}),
              (QStringList{QString::number(a), QString::number(b)}));
}

TEST_P(ExamBookingListTest, AStudentGoneMeanwhileStopsTheRun)
{
    // While the window is open, another workstation takes 乙 off the waiting
    // list (assigns him) or deletes him.
    const char* ways[] = {"delete from 约考学员信息表 where 学员=%d", "delete from 学员信息表 where id=%d"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        exec(QStringLiteral("delete from 约考学员信息表"));
        exec(QStringLiteral("delete from 学员信息表"));
        exec(QStringLiteral("delete from 考点信息表"));
        prompter().clear();
        addSite(QStringLiteral("一号考场"), QStringLiteral("东门路1号"), 5);
        const qint64 a = addStudentWith({QStringLiteral("甲")}, true);
        const qint64 b = addStudentWith({QStringLiteral("乙")}, true);
        rv::ExamBookingListDialog w(QStringLiteral("2"));
        open(w);
        // spbqx ticks both students before 乙 goes.
        w.spbqx->click();
        tick(w.cklsbkd, {0});
        exec(QString::fromUtf8(way), {b});
        prompter().yes();
        w.Button3->click();
        // The run stops with the message naming 乙 and writes nothing, not even for 甲.
        EXPECT_EQ(prompter().messageTexts(), QStringList{rv::takenMessage(QStringLiteral("乙"))});
        EXPECT_EQ(count(QStringLiteral("约考记录表")), 0);
        EXPECT_EQ(count(QStringLiteral("约考成绩表")), 0);
        EXPECT_EQ(count(QStringLiteral("约考未参加学员表")), 0);
        EXPECT_TRUE(waitingIds().contains(QString::number(a))) << "甲 stays waiting";
        EXPECT_EQ(itemTexts(w.cklsbxy), QStringList{"甲"}) << "the list is read again";
    }
}

TEST_P(ExamBookingListTest, AFailingStatementRollsEverythingBackAndIsReportedOnce)
{
    addSite(QStringLiteral("一号考场"), QStringLiteral("东门路1号"), 5);
    for (const char* n : {"甲", "乙", "丙"})
        addStudentWith({QString::fromUtf8(n)}, true);
    // The last statement of the run (the absence rows) cannot succeed.
    exec(QStringLiteral("alter table 约考未参加学员表 rename column 考点名称 to 考场"));
    rv::ExamBookingListDialog w(QStringLiteral("2"));
    open(w);
    w.spbqx->click();
    tick(w.cklsbkd, {0});
    prompter().yes();
    w.Button3->click();
    const QStringList messages = prompter().messageTexts();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("出错"));
    // The single error names the failing statement, and all the earlier inserts are rolled back.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("运行Sql语句“insert into 约考未参加学员表"))) << messages[0].toStdString();
    EXPECT_EQ(count(QStringLiteral("约考记录表")), 0);
    EXPECT_EQ(count(QStringLiteral("约考成绩表")), 0);
    EXPECT_EQ(waitingIds().size(), 3);
    // The window still lists all three students.
    EXPECT_EQ(w.cklsbxy->count(), 3);
}

TEST_P(ExamBookingListTest, LicenceTotalsAreOneGroupByOverTheBookings)
{
    // Types are listed as given and then totalled: C1 12 and C2 3 give 15; an empty list gives
    // only the total of 0.
    EXPECT_EQ(rv::licenceTotalsText({{"C1", 12}, {"C2", 3}}), QStringLiteral("C1:12人 C2:3人  合计:15人"));
    EXPECT_EQ(rv::licenceTotalsText({}), QStringLiteral(" 合计:0人"));

    // The type stored with the booking counts, not the student's type today.
    const qint64 a = addStudentWith({QStringLiteral("甲"), {}, {}, QStringLiteral("C2")});
    const qint64 b = addStudentWith({QStringLiteral("乙")});
    const qint64 c = addStudentWith({QStringLiteral("丙")});
    const qint64 d = addStudentWith({QStringLiteral("丁")});
    for (qint64 id : {a, b, c})
        addSitting(id, kDay, QStringLiteral("2"), QStringLiteral("一号考场"));
    addSitting(d, kDay, QStringLiteral("3"), QStringLiteral("一号考场"));
    exec(QStringLiteral("update 学员信息表 set 驾照类型='A1' where id=%d"), {b});
    QList<QPair<QString, int>> counts;
    // Fills `counts` with the counts grouped by licence type, and returns true when the query
    // succeeds.
    ASSERT_TRUE(rv::countBookingsByLicenceType(kDay, QStringLiteral("2"), &counts));
    EXPECT_EQ(rv::licenceTotalsText(counts), QStringLiteral("C1:2人 C2:1人  合计:3人"));
}

RV_DB_TEST_SUITE(ExamBookingListTest);

} // namespace
