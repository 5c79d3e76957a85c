// The rosters and name lists of 生成约考单, read back with xlrd.
#include "exams/exambookinglistdialog.h"
#include "exams/rosterpages.h"
#include "tests/exams/bookingfixture.h"

#include <QDateEdit>
#include <QDir>
#include <QPushButton>

using namespace bookingtest;

namespace {

// Tests the two exports of the subject-2 booking-list window: the roster (花名册) in pages of 20
// lines and the name list (名单) in pages of 30. Each test books students, sets the window's date
// picker, clicks one export button through exportWith, and reads the written .xls files back
// through dumpXls and firstSheet. exportWith answers yes to the first question, expects the
// finishing message, and expects the export folder to be opened. The date in each file name is the
// picker's date, and the number after it is the page index from 0.
const QString kDay = QStringLiteral("2012-05-20");
const QString kCloseFirst = QStringLiteral("导出前请关闭所有打开的xls文件，然后再执行,继续吗");
const QString kDone = QStringLiteral("已生成excel报表文件！即将打开文件夹");

class ExamRosterTest : public BookingTest {
protected:
    // `n` students booked for subject 2 on the day, named 学员1.. in theory-pass order.
    void book(int n, const QString& date = kDay)
    {
        // Student i gets phone "139" plus i padded to 8 digits (i=3 gives 13900000003) and an
        // identity number "4401011990" plus i padded the same way; the page checks rebuild both
        // values from the name's number.
        for (int i = 1; i <= n; ++i) {
            StudentValues v;
            v.name = QStringLiteral("学员%1").arg(i);
            v.phone = QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
            v.idNumber = QStringLiteral("4401011990%1").arg(i, 8, 10, QLatin1Char('0'));
            // Every third student (i % 3 == 0) is C2 and the rest are C1, so book(4) gives C1:3
            // and C2:1, the count the name-list title row is checked against.
            v.licenceType = i % 3 ? QStringLiteral("C1") : QStringLiteral("C2");
            const qint64 id = addStudentWith(v);
            // Theory-pass dates rise with i (2012-01-02 for 学员1), so 学员1 comes first on the pages
            // and the names run in order across pages.
            exec(QStringLiteral("update 学员信息表 set 理论通过日期='%s' where id=%d"),
                 {QDate(2012, 1, 1).addDays(i).toString(Qt::ISODate), id});
            addSitting(id, date, QStringLiteral("2"), QStringLiteral("一号考场"));
        }
    }
    QString folder() { return home().file(QStringLiteral("约考单")); }
    QStringList files()
    {
        // Sorted by name so the list can be compared with the sorted expected file names.
        QStringList f = QDir(folder()).entryList(QDir::Files, QDir::Name);
        return f;
    }
    // Runs an export of the window and checks its talk.
    void exportWith(rv::ExamBookingListDialog& w, QPushButton* button)
    {
        // Clearing first makes said.front() this export's first prompt, and yes() is the answer to
        // the close-the-xls-files question.
        prompter().clear();
        prompter().yes();
        button->click();
        EXPECT_EQ(prompter().said.front().text, kCloseFirst);
        EXPECT_EQ(prompter().said.front().caption, QStringLiteral("提示"));
        // The question is not counted here: the only message is the finishing one.
        EXPECT_EQ(prompter().messageTexts(), QStringList{kDone});
        // Exactly one folder is opened, and it is compared as a QDir so spelling differences in
        // the path do not matter.
        ASSERT_EQ(prompter().opened.size(), 1u);
        EXPECT_EQ(QDir(prompter().opened[0].toLocalFile()), QDir(folder()));
    }
};

TEST_P(ExamRosterTest, PagesOfTwentyAndThirty)
{
    struct Page {
        const char* file;
        int firstNumber;
        int names;
    };
    struct Case {
        int booked;
        bool nameList;
        std::vector<Page> pages;
    };
    // Twenty bookings fill the first roster page and still produce a second page that has numbers
    // but no names. Twenty-five bookings give 20 names plus 5. On the name list, 25 fit on one
    // page and 31 give 30 names plus 1.
    const Case cases[] = {
        {20, false, {{"2012-05-20_0_科二桩杆_学员登记花名册.xls", 1, 20}, {"2012-05-20_1_科二桩杆_学员登记花名册.xls", 21, 0}}},
        {25, false, {{"2012-05-20_0_科二桩杆_学员登记花名册.xls", 1, 20}, {"2012-05-20_1_科二桩杆_学员登记花名册.xls", 21, 5}}},
        {25, true, {{"2012-05-20_0_科二桩杆约考人员名单.xls", 1, 25}}},
        {31, true, {{"2012-05-20_0_科二桩杆约考人员名单.xls", 1, 30}, {"2012-05-20_1_科二桩杆约考人员名单.xls", 31, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.booked << (c.nameList ? " name list" : " roster"));
        // The tables and the folder are reset for each case, so files() lists only this case's
        // pages.
        exec(QStringLiteral("delete from 约考记录表"));
        exec(QStringLiteral("delete from 学员信息表"));
        QDir(folder()).removeRecursively();
        book(c.booked);

        rv::ExamBookingListDialog w(QStringLiteral("2"));
        w.show();
        w.DateTimePicker1->setDate(QDate(2012, 5, 20));
        exportWith(w, c.nameList ? w.btnrymd : w.btndc);

        QStringList expectedFiles;
        for (const Page& p : c.pages)
            expectedFiles << QString::fromUtf8(p.file);
        expectedFiles.sort();
        ASSERT_EQ(files(), expectedFiles);
        // Every page holds its full number of lines, filled or not, below four header rows.
        const int lines = c.nameList ? 30 : 20;
        int nameNumber = 0;
        for (const Page& p : c.pages) {
            SCOPED_TRACE(p.file);
            const QJsonObject sh = firstSheet(dumpXls(QDir(folder()).filePath(QString::fromUtf8(p.file)), true));
            EXPECT_EQ(sh[QStringLiteral("nrows")].toInt(), 4 + lines);
            for (int j = 1; j <= lines; ++j) {
                // Line j sits in sheet row 4 + j. For example, the second page of the 25-student
                // roster has the number 21 in row 5 and 学员21 beside it.
                const int row = 4 + j;
                EXPECT_EQ(valueOf(sh, row, 1), QString::number(p.firstNumber + j - 1)) << row;
                // nameNumber carries on across pages. Lines past the page's names keep their
                // number but leave the name empty.
                if (j <= p.names) {
                    ++nameNumber;
                    EXPECT_EQ(valueOf(sh, row, 2), QStringLiteral("学员%1").arg(nameNumber)) << row;
                    EXPECT_EQ(valueOf(sh, row, 3), QStringLiteral("4401011990%1").arg(nameNumber, 8, 10, QLatin1Char('0')));
                    EXPECT_EQ(valueOf(sh, row, 6), QStringLiteral("139%1").arg(nameNumber, 8, 10, QLatin1Char('0')));
                } else {
                    EXPECT_EQ(valueOf(sh, row, 2), QString()) << row;
                }
            }
        }
        // Each booked student appears exactly once over all pages.
        EXPECT_EQ(nameNumber, c.booked);
    }
}

TEST_P(ExamRosterTest, RosterPageLayout)
{
    book(3);
    // A skill code with a leading zero shows whether digit strings are written as text.
    exec(QStringLiteral("update 约考记录表 set 技能编号='007' where 姓名='学员1'"));
    rv::ExamBookingListDialog w(QStringLiteral("2"));
    w.show();
    w.DateTimePicker1->setDate(QDate(2012, 5, 20));
    exportWith(w, w.btndc);
    const QJsonObject dump = dumpXls(QDir(folder()).filePath(QStringLiteral("2012-05-20_0_科二桩杆_学员登记花名册.xls")));
    EXPECT_EQ(dump[QStringLiteral("warnings")].toString(), QString());
    const QJsonObject sh = firstSheet(dump);

    // The title spans B1:H2, and only that range is merged.
    EXPECT_EQ(mergesOf(sh), QStringList{"B1:H2"});
    const QJsonObject title = cellOf(sh, 1, 2);
    EXPECT_EQ(title[QStringLiteral("v")].toString(), QStringLiteral("驾驶人考试花名册及回访登记"));
    EXPECT_TRUE(title[QStringLiteral("bold")].toBool());
    EXPECT_EQ(title[QStringLiteral("size")].toDouble(), 18.0);
    EXPECT_TRUE(title[QStringLiteral("hc")].toBool());
    EXPECT_TRUE(title[QStringLiteral("vc")].toBool());

    const QStringList heads{"", "驾校：", "禾木桥驾校", "", "考试科目：", "二桩杆", "", "考试日期：", "2012-05-20"};
    for (int c = 1; c <= 9; ++c)
        EXPECT_EQ(valueOf(sh, 3, c), heads[c - 1]) << c;
    const QStringList headings{"序号", "学员姓名", "身份证号码", "车型", "技能编号", "学员联系方式", "教练员姓名", "对考试工作是否满意", "意见和建议"};
    for (int c = 1; c <= 9; ++c)
        EXPECT_EQ(valueOf(sh, 4, c), headings[c - 1]) << c;
    EXPECT_EQ(valueOf(sh, 5, 4), QStringLiteral("C1"));
    EXPECT_EQ(valueOf(sh, 5, 5), QStringLiteral("007"));
    // xlrd's cell type codes: 1 is a text cell, 2 is a number cell.
    constexpr int kText = 1, kNumber = 2;
    EXPECT_EQ(cellOf(sh, 5, 1)[QStringLiteral("t")].toInt(), kNumber);
    // The identity number, skill code and phone column are text cells, so "007" keeps its zeros.
    for (int c : {3, 5, 6})
        EXPECT_EQ(cellOf(sh, 5, c)[QStringLiteral("t")].toInt(), kText) << "digit strings stay text";

    // A4:I24 bordered, nothing beyond it.
    for (int r = 4; r <= 24; ++r)
        for (int c = 1; c <= 9; ++c)
            EXPECT_TRUE(boxed(cellOf(sh, r, c))) << rv::cellName(r, c).toStdString();
    // Row 3, the header line above the table, has no border.
    EXPECT_FALSE(boxed(cellOf(sh, 3, 1)));
    EXPECT_EQ(sh[QStringLiteral("nrows")].toInt(), 24);
    EXPECT_EQ(sh[QStringLiteral("ncols")].toInt(), 9);

    EXPECT_EQ(sh[QStringLiteral("default_row_height")].toInt(), 300);
    EXPECT_EQ(sh[QStringLiteral("rows")].toObject()[QStringLiteral("23")].toArray(), (QJsonArray{300, true}));
    EXPECT_TRUE(sh[QStringLiteral("landscape")].toBool());
    // Fitted: the ID column is wider than the licence column.
    const QJsonObject cols = sh[QStringLiteral("cols")].toObject();
    EXPECT_GE(cols[QStringLiteral("2")].toInt(), 18 * 256);
    EXPECT_LT(cols[QStringLiteral("3")].toInt(), cols[QStringLiteral("2")].toInt());
}

TEST_P(ExamRosterTest, NameListPageLayout)
{
    book(4);
    rv::ExamBookingListDialog w(QStringLiteral("2"));
    w.show();
    w.DateTimePicker1->setDate(QDate(2012, 5, 20));
    exportWith(w, w.btnrymd);
    const QJsonObject sh = firstSheet(dumpXls(QDir(folder()).filePath(QStringLiteral("2012-05-20_0_科二桩杆约考人员名单.xls"))));

    // On the name list, the title spans B1:F2 and the per-licence count spans A3:E3.
    EXPECT_EQ(mergesOf(sh), (QStringList{"B1:F2", "A3:E3"}));
    const QJsonObject title = cellOf(sh, 1, 2);
    EXPECT_EQ(title[QStringLiteral("v")].toString(), QStringLiteral("禾木桥驾校科二桩杆考试约考人员名单"));
    EXPECT_TRUE(title[QStringLiteral("bold")].toBool());
    EXPECT_EQ(title[QStringLiteral("size")].toDouble(), 18.0);
    EXPECT_TRUE(title[QStringLiteral("hc")].toBool() && title[QStringLiteral("vc")].toBool());
    EXPECT_EQ(valueOf(sh, 3, 1), QStringLiteral("C1:3人 C2:1人  合计:4人"));
    EXPECT_EQ(valueOf(sh, 3, 6), QStringLiteral("考试日期:"));
    EXPECT_EQ(valueOf(sh, 3, 7), QStringLiteral("2012-05-20"));
    // The remark heading is padded with 15 spaces after its text.
    EXPECT_EQ(valueOf(sh, 4, 7), QStringLiteral("备注") + QString(15, QLatin1Char(' ')));
    // Thirty lines fill rows 5 to 34, so the last line's number is 30 in row 34.
    EXPECT_EQ(valueOf(sh, 34, 1), QStringLiteral("30"));
    // The heading row, a middle row and the last row are all bordered across the 7 columns.
    for (int r : {4, 19, 34})
        for (int c = 1; c <= 7; ++c)
            EXPECT_TRUE(boxed(cellOf(sh, r, c))) << rv::cellName(r, c).toStdString();
    EXPECT_EQ(sh[QStringLiteral("ncols")].toInt(), 7);
    EXPECT_EQ(sh[QStringLiteral("default_row_height")].toInt(), 380);
    EXPECT_FALSE(sh[QStringLiteral("landscape")].toBool());
}

TEST_P(ExamRosterTest, ThePickersDateChoosesTheBookingsAndNoDataIsRefused)
{
    // The bookings are on the 21st while the picker shows the 20th, so both exports find no data,
    // refuse, and open nothing.
    book(2, QStringLiteral("2012-05-21"));
    rv::ExamBookingListDialog w(QStringLiteral("2"));
    w.show();
    w.DateTimePicker1->setDate(QDate(2012, 5, 20));
    for (QPushButton* b : {w.btndc, w.btnrymd}) {
        prompter().clear();
        prompter().yes();
        b->click();
        EXPECT_EQ(prompter().messageTexts(), QStringList{"还没有数据不能执行"});
        EXPECT_TRUE(prompter().opened.empty());
    }
    // No to the first question: nothing at all.
    w.DateTimePicker1->setDate(QDate(2012, 5, 21));
    prompter().clear();
    // Answering no to the first question writes nothing and shows no message; the export folder is
    // not even created.
    prompter().no();
    w.btndc->click();
    EXPECT_TRUE(prompter().messageTexts().isEmpty());
    EXPECT_FALSE(QDir(folder()).exists());
    // The other day's bookings.
    exportWith(w, w.btndc);
    EXPECT_EQ(files(), (QStringList{"2012-05-21_0_科二桩杆_学员登记花名册.xls"}));
}

TEST(RosterPages, PageCountKeepsAnEmptyPageAfterAFullOne)
{
    // The count is n / perPage + 1 in integer division: 19/20 gives 0+1=1, 20/20 gives 1+1=2,
    // 1000/20 gives 51 and 1000/30 gives 33+1=34.
    EXPECT_EQ(rv::rosterPageCount(1, 20), 1);
    EXPECT_EQ(rv::rosterPageCount(19, 20), 1);
    EXPECT_EQ(rv::rosterPageCount(20, 20), 2);
    EXPECT_EQ(rv::rosterPageCount(1000, 20), 51);
    EXPECT_EQ(rv::rosterPageCount(1000, 30), 34);
}

RV_DB_TEST_SUITE(ExamRosterTest);

} // namespace
