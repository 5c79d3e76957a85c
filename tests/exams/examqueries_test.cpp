// The exam-side queries: 学员考试情况 with its passed roster, 学员学时情况 and
// 补考学员信息.
#include "data/clock.h"
#include "exams/examresultsquerydialog.h"
#include "exams/radiogroup.h"
#include "exams/reexamquerydialog.h"
#include "exams/studyhoursquerydialog.h"
#include "tests/exams/bookingfixture.h"

#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>

using namespace bookingtest;

namespace {

// Checks three exam query dialogs against the booking fixture's database: results by date, subject
// and pass flag, with a paged Excel roster of those who passed; re-exams by date range and stage,
// with an export; and study hours by stage. sat() adds a sitting and then writes its pass flag and
// score, so the queries see results. gridRows flattens a model into pipe-joined rows for
// whole-grid comparison, and indexOf finds a radio item by its button text. Each test first clicks
// the query button with no stage chosen and expects kChooseStage, then sets the controls and
// compares rows. Exports are read back with dumpXls and checked cell by cell.
const QString kChooseStage = QStringLiteral("请选择进度");

class ExamQueryTest : public BookingTest {
protected:
    // A sitting with its result ('0' passed, '1' failed, '' none yet).
    void sat(qint64 student, const QString& date, const QString& subject, const QString& flag,
             const QString& site = QStringLiteral("一号考场"))
    {
        addSitting(student, date, subject, site);
        // A score of "90" is written only for a pass ('0'); a fail or no result leaves the score
        // empty. The where clause matches student, date and subject, so two sittings on one day
        // with different subjects stay apart.
        exec(QStringLiteral("update 约考成绩表 set 通过标志='%s',考试成绩='%s' where 学员=%d and 考试日期='%s' and 进度状态='%s'"),
             {flag, flag == QStringLiteral("0") ? QStringLiteral("90") : QString(), student, date, subject});
    }
    static QStringList gridRows(const QSqlQueryModel* m)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            // Every column is compared, so any change in the query's column set fails the test.
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->record(r).value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static int indexOf(const rv::RadioGroup* g, const QString& text)
    {
        for (int i = 0; i < g->count(); ++i)
            if (g->findChild<QAbstractButton*>(g->objectName() + QStringLiteral("_%1").arg(i))->text() == text)
                return i;
        return -1;
    }
    // The folder the roster export writes to and then opens.
    QString folder() { return home().file(QStringLiteral("考试合格")); }
};

TEST_P(ExamQueryTest, ResultsOfOneSubjectAndDate)
{
    rv::FixedClock clock(QDate(2012, 5, 22));
    const qint64 a = addStudentWith({QStringLiteral("甲"), "13800000001", "110", "C1", "JN1", "3"});
    const qint64 b = addStudentWith({QStringLiteral("乙"), "13800000002", "220", "C2", "JN2", "2"});
    const qint64 c = addStudentWith({QStringLiteral("丙"), "13800000003", "330", "C1", "JN3", "3"});
    sat(a, "2012-05-20", "2", "0");
    sat(b, "2012-05-20", "2", "1");
    sat(c, "2012-05-21", "2", "0");
    sat(c, "2012-05-20", "3", "0");

    rv::ExamResultsQueryDialog w;
    EXPECT_EQ(w.objectName(), QStringLiteral("frmxyksqk"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("学员考试情况"));
    w.show();
    // The date control starts at the fixed clock's date, and no stage is selected.
    EXPECT_EQ(w.dtpqsrq->date(), QDate(2012, 5, 22));
    EXPECT_EQ(w.rgbjd->count(), 4);
    EXPECT_EQ(w.rgbjd->itemIndex(), -1);
    EXPECT_EQ(w.RadioGroup1->text(), QStringLiteral("通过"));

    w.Button1->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{kChooseStage});

    w.dtpqsrq->setDate(QDate(2012, 5, 20));
    w.rgbjd->setItemIndex(1);
    w.Button1->click();
    // Stage index 1 matches subject 2. 乙 failed, and 丙's subject-2 sitting is on the 21st, so only
    // 甲 is listed. Columns are name, id number, phone and the two class fields.
    EXPECT_EQ(gridRows(w.aq), QStringList{"甲|110|13800000001|C1|JN1"});
    w.RadioGroup1->setItemIndex(1);
    w.Button1->click();
    // RadioGroup1 index 1 lists the failed sitting instead.
    EXPECT_EQ(gridRows(w.aq), QStringList{"乙|220|13800000002|C2|JN2"});
    w.RadioGroup1->setItemIndex(0);
    w.rgbjd->setItemIndex(2);
    w.Button1->click();
    // Stage index 2 matches 丙's subject-3 sitting on the 20th.
    EXPECT_EQ(gridRows(w.aq), QStringList{"丙|330|13800000003|C1|JN3"});
}

TEST_P(ExamQueryTest, PassedRosterPagesOfThirtyFromTheLastView)
{
    // The stage's name goes into the file name: made safe.
    exec(QStringLiteral("update 进度状态表 set statename='科二/桩杆' where bh='2'"));
    for (int i = 1; i <= 35; ++i) {
        // Two-digit names and eight-digit phone suffixes; the second page must hold 学员31 to 学员35.
        const qint64 id = addStudentWith({QStringLiteral("学员%1").arg(i, 2, 10, QLatin1Char('0')),
                                          QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0')), "4401", "C1", "JN"});
        sat(id, "2012-05-20", "2", "0");
    }
    rv::ExamResultsQueryDialog w;
    w.show();
    w.Button2->click();
    // Before any query has run, the export refuses with a message.
    EXPECT_EQ(prompter().messageTexts(), QStringList{"没有数据不能执行该操作"});

    w.dtpqsrq->setDate(QDate(2012, 5, 20));
    w.rgbjd->setItemIndex(1);
    w.Button1->click();
    ASSERT_EQ(w.aq->rowCount(), 35);
    // Changing the controls after 查看 does not change what is exported.
    w.dtpqsrq->setDate(QDate(2013, 1, 1));
    w.rgbjd->setItemIndex(3);
    prompter().clear();
    w.Button2->click();
    EXPECT_EQ(prompter().messageTexts(),
              (QStringList{"导出之前请关闭所有打开的Excel文件！", "已生成excel报表文件！即将打开文件夹"}));
    ASSERT_EQ(prompter().opened.size(), 1u);
    EXPECT_EQ(QDir(prompter().opened[0].toLocalFile()), QDir(folder()));
    // 35 rows split into pages of 30, giving files _0 and _1.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files, QDir::Name),
              (QStringList{"2012-05-20_0_科二_桩杆_合格学员花名册.xls", "2012-05-20_1_科二_桩杆_合格学员花名册.xls"}));

    const QJsonObject first = firstSheet(dumpXls(QDir(folder()).filePath("2012-05-20_0_科二_桩杆_合格学员花名册.xls")));
    EXPECT_EQ(mergesOf(first), QStringList{"B1:F2"});
    const QJsonObject title = cellOf(first, 1, 2);
    EXPECT_EQ(title[QStringLiteral("v")].toString(), QStringLiteral("禾木桥驾校 科二/桩杆考试合格人员花名册"));
    EXPECT_TRUE(title[QStringLiteral("bold")].toBool());
    EXPECT_EQ(title[QStringLiteral("size")].toDouble(), 18.0);
    EXPECT_EQ(valueOf(first, 3, 6), QStringLiteral("考试日期:"));
    EXPECT_EQ(valueOf(first, 3, 7), QStringLiteral("2012-05-20"));
    EXPECT_EQ(valueOf(first, 4, 7), QStringLiteral("备注") + QString(7, QLatin1Char(' ')));
    EXPECT_EQ(valueOf(first, 5, 2), QStringLiteral("学员01"));
    // Data starts at row 5, so row 34 is the 30th and last numbered row. It is boxed, while the
    // date cell in row 3 is not.
    EXPECT_EQ(valueOf(first, 34, 1), QStringLiteral("30"));
    EXPECT_TRUE(boxed(cellOf(first, 34, 7)));
    EXPECT_FALSE(boxed(cellOf(first, 3, 7)));
    EXPECT_EQ(first[QStringLiteral("default_row_height")].toInt(), 380);

    const QJsonObject second = firstSheet(dumpXls(QDir(folder()).filePath("2012-05-20_1_科二_桩杆_合格学员花名册.xls"), true));
    for (int j = 1; j <= 30; ++j) {
        EXPECT_EQ(valueOf(second, 4 + j, 1), QString::number(j)) << "numbered 1-30 again";
        // The second page still numbers 30 rows. Rows 1 to 5 hold 学员31 to 学员35, and the rest are
        // blank.
        EXPECT_EQ(valueOf(second, 4 + j, 2), j <= 5 ? QStringLiteral("学员%1").arg(30 + j) : QString()) << j;
    }
}

TEST_P(ExamQueryTest, AReExamIsASecondSittingOfTheSameSubject)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> sittings;   // date, subject
        QStringList listed;                                          // his rows for subject 2 in 2013
    };
    const Case cases[] = {
        {"two sittings of subject 2, one in range", {{"2012-11-02", "2"}, {"2013-03-04", "2"}}, {"2013-03-04"}},
        {"both sittings in range", {{"2013-01-05", "2"}, {"2013-03-04", "2"}}, {"2013-01-05", "2013-03-04"}},
        {"one sitting of each of two subjects", {{"2013-01-05", "1"}, {"2013-03-04", "2"}}, {}},
        {"one sitting only", {{"2013-03-04", "2"}}, {}},
        {"range ends included", {{"2013-01-01", "2"}, {"2013-12-31", "2"}}, {"2013-01-01", "2013-12-31"}},
    };
    rv::ReExamQueryDialog w;
    EXPECT_EQ(w.objectName(), QStringLiteral("frmbkxy"));
    w.show();
    w.btnck->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{kChooseStage});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Tables are emptied for every case, so each case stands alone.
        exec(QStringLiteral("delete from 约考成绩表"));
        exec(QStringLiteral("delete from 约考记录表"));
        exec(QStringLiteral("delete from 约考未参加学员表"));
        exec(QStringLiteral("delete from 学员信息表"));
        const qint64 id = addStudentWith({QStringLiteral("甲"), "13800000001", "110"});
        for (const auto& [date, subject] : c.sittings)
            sat(id, QString::fromLatin1(date), QString::fromLatin1(subject), "1", QStringLiteral("二号考场"));
        w.dtpksrq->setDate(QDate(2013, 1, 1));
        w.dtpjzrq->setDate(QDate(2013, 12, 31));
        w.rgpjd->setItemIndex(indexOf(w.rgpjd, QStringLiteral("科二桩杆")));
        w.btnck->click();
        QStringList expected;
        for (const QString& date : c.listed)
            expected << QStringLiteral("甲|110|13800000001||") + date + QStringLiteral("|二号考场|科二桩杆");
        EXPECT_EQ(gridRows(w.aq), expected);
    }
    EXPECT_EQ(w.aq->headerData(6, Qt::Horizontal).toString(), QStringLiteral("进度"));

    // The export writes the grid under its headings.
    const QString file = home().file(QStringLiteral("补考.xls"));
    prompter().clear();
    // The prompter supplies the save path the export asks for.
    prompter().file(file);
    w.btndc->click();
    const QJsonObject sh = firstSheet(dumpXls(file, true));
    const QStringList headings{"姓名", "身份证号码", "联系电话", "考试成绩", "考试日期", "考点名称", "进度"};
    for (int c = 1; c <= 7; ++c)
        EXPECT_EQ(valueOf(sh, 1, c), headings[c - 1]);
    // Row 1 holds the headings, so row 3 is the second data row: the last case's 2013-12-31
    // sitting.
    EXPECT_EQ(valueOf(sh, 3, 5), QStringLiteral("2013-12-31"));
    EXPECT_EQ(prompter().messageTexts().value(0), QStringLiteral("导出之前请关闭所有打开的Excel文件！"));
}

TEST_P(ExamQueryTest, StudyHoursOfTheCurrentStage)
{
    // The phones "1" to "3" make the grid's third column easy to read. The last field puts 甲 and 乙
    // at stage 2 and 丙 at stage 3.
    const qint64 a = addStudentWith({QStringLiteral("甲"), "1", "110", "C1", "", "2"});
    const qint64 b = addStudentWith({QStringLiteral("乙"), "2", "220", "C1", "", "2"});
    const qint64 c = addStudentWith({QStringLiteral("丙"), "3", "330", "C1", "", "3"});
    exec(QStringLiteral("update 学员信息表 set 倒桩消耗学时=1 where id=%d"), {b});
    exec(QStringLiteral("update 学员信息表 set 倒桩消耗学时=0,场内消耗学时=0 where id=%d"), {c});
    (void)a;

    rv::StudyHoursQueryDialog w;
    EXPECT_EQ(w.objectName(), QStringLiteral("frmxyxsqk"));
    w.show();
    // Three stages are offered here, against four in the results dialog.
    ASSERT_EQ(w.rgpjd->count(), 3);
    EXPECT_EQ(w.RadioGroup1->text(), QStringLiteral("不够"));
    w.Button1->click();
    // With no stage chosen, the dialog only asks for one.
    EXPECT_EQ(prompter().messageTexts(), QStringList{kChooseStage}) << "no stage: asked for one, no failing statement";

    w.rgpjd->setItemIndex(0);   // 科二桩杆: 倒桩消耗学时
    w.Button1->click();
    // Index 0 of RadioGroup1 lists only 甲. Raising 乙's 倒桩消耗学时 to 1 moves him to index 1's list.
    EXPECT_EQ(gridRows(w.aq), QStringList{"甲|110|1"}) << "丙 is not in stage 2";
    w.RadioGroup1->setItemIndex(1);
    w.Button1->click();
    EXPECT_EQ(gridRows(w.aq), QStringList{"乙|220|2"});
    w.RadioGroup1->setItemIndex(0);
    w.rgpjd->setItemIndex(1);   // 科二项目路: 场内消耗学时
    w.Button1->click();
    // Stage index 1 checks 场内消耗学时, which is 0 for 丙, so only he is listed.
    EXPECT_EQ(gridRows(w.aq), QStringList{"丙|330|3"});
}

RV_DB_TEST_SUITE(ExamQueryTest);

} // namespace
