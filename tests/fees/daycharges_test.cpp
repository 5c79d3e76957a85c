// "收费详单": the charges of one day, their total and the export.
#include "fees/daychargesdialog.h"
#include "platform/spreadsheetexport.h"
#include "platform/spreadsheetreader.h"
#include "tests/fees/feestest.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>

using rvtest::FeesTest;

// Builds one day of charges (kDay) to query: three students, four charges on that day, one charge
// on the next day, and one student removed afterwards.
class DayChargesTest : public FeesTest {
protected:
    void SetUp() override
    {
        FeesTest::SetUp();
        // The names carry punctuation, and one carries a comma, so the list and the exported cell
        // must keep them unchanged (see the check of the first exported row).
        a = addStudent(QStringLiteral("王-强!"));
        b = addStudent(QStringLiteral("李_四,"));
        // An identity number with leading zeros: the export must write it as text, or the zeros
        // would be lost.
        exec(QStringLiteral("update 学员信息表 set 身份证号码='%s' where id=%d"), {QStringLiteral("000123199001011234"), b});
        gone = addStudent(QStringLiteral("赵六"));
        addCharge(a, QStringLiteral("资料费"), 50, kDay);
        addCharge(b, QStringLiteral("报名费"), 3500, kDay, QStringLiteral("李强"));
        addCharge(gone, QStringLiteral("报名费"), 3000, kDay);
        addCharge(a, QStringLiteral("报名费"), 3000, kDay);
        // A charge one day later, which the date filter has to leave out of the list and the
        // total.
        addCharge(a, QStringLiteral("报名费"), 1, QStringLiteral("2026-03-03"));
        // The student is deleted after the charge is taken, so the charge row outlives its
        // student.
        exec(QStringLiteral("delete from 学员信息表 where id=%d"), {gone});
    }
    const QString kDay = QStringLiteral("2026-03-02");
    qint64 a = 0, b = 0, gone = 0;
};

TEST_P(DayChargesTest, TheDaysChargesInAStableOrderAndTheirTotal)
{
    rv::FixedClock clock(QDate(2026, 3, 2));
    rv::DayChargesDialog w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("收费详单"));
    EXPECT_EQ(w.DateTimePicker1->date(), QDate(2026, 3, 2));
    // Before the first query the total field reads "0", unlike the empty text an empty query gives
    // in the other test.
    EXPECT_EQ(w.edthj->text(), QStringLiteral("0"));
    w.Button1->click();
    QStringList shown;
    for (int r = 0; r < w.aqxd->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < w.aqxd->columnCount(); ++c)
            cells << w.aqxd->record(r).value(c).toString();
        shown << cells.join(QLatin1Char('|'));
    }
    // Ordered by item, then as taken; the removed student's charge is not
    // listed but counted.
    EXPECT_EQ(shown, (QStringList{"李_四,|000123199001011234|报名费|3500|李强",
                                  "王-强!|110101199001011237|报名费|3000|王芳",
                                  "王-强!|110101199001011237|资料费|50|王芳"}));
    // The total comes from every charge of the day, removed student included: 50 + 3500 + 3000 +
    // 3000 = 9550, while only three rows are listed.
    EXPECT_EQ(w.edthj->text(), QStringLiteral("9550"));
    EXPECT_EQ(rv::dayChargesTotal(kDay), 9550);

    // Export: the warning, the file, the rows; the identity number stays text.
    const QString path = home().file(QStringLiteral("收费详单.xls"));
    // Queues this path as the answer to the file prompt that the export button opens.
    prompter().file(path);
    w.btndc->click();
    // The only message is the warning to close Excel before exporting.
    EXPECT_EQ(prompter().messageTexts(), QStringList{rv::kCloseExcelFirst});
    ASSERT_EQ(prompter().opened.size(), 1u);
    QString error;
    const auto sheet = rv::SheetReader::readFirstSheet(path, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    // One heading row and the three listed rows; the removed student's charge is not exported
    // either.
    ASSERT_EQ(sheet->rowCount(), 4);
    QStringList heading, first;
    // The reader's rows and columns count from 1, so row 1 is the heading and row 2 the first
    // charge.
    for (int c = 1; c <= 5; ++c) {
        heading << sheet->cell(1, c);
        first << sheet->cell(2, c);
    }
    EXPECT_EQ(heading, (QStringList{"姓名", "身份证号码", "收费项", "收费额", "经办人"}));
    EXPECT_EQ(first, (QStringList{"李_四,", "000123199001011234", "报名费", "3500", "李强"}));
}

TEST_P(DayChargesTest, ADayWithoutChargesHasAnEmptyListAndTotal)
{
    rv::DayChargesDialog w;
    w.show();
    w.DateTimePicker1->setDate(QDate(2026, 3, 1));
    w.Button1->click();
    EXPECT_EQ(w.aqxd->rowCount(), 0);
    // An empty result leaves the total field empty, not "0".
    EXPECT_EQ(w.edthj->text(), QString());
    w.btndc->click();   // nothing to export: no dialog, no message
    EXPECT_TRUE(prompter().said.empty());
    // A day whose only charge belongs to a removed student: counted, not listed.
    addCharge(gone, QStringLiteral("资料费"), 70, QStringLiteral("2026-03-01"));
    w.Button1->click();
    EXPECT_EQ(w.aqxd->rowCount(), 0);
    // The total counts the orphaned charge even though the list stays empty.
    EXPECT_EQ(w.edthj->text(), QStringLiteral("70"));
}

RV_DB_TEST_SUITE(DayChargesTest);
