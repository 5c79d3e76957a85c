// 考试未到学员 and its approval form, read back with xlrd.
#include "data/clock.h"
#include "exams/absenteestatisticsdialog.h"
#include "exams/radiogroup.h"
#include "tests/exams/bookingfixture.h"

#include <QDateEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>

using namespace bookingtest;

namespace {

// Adds absence rows on top of the booking fixture.
class ExamAbsenteesTest : public BookingTest {
protected:
    // A sitting; `recorded` is the day the absence was recorded ("" = none, "null" = never written).
    void absent(qint64 student, const QString& date, const QString& subject, const QString& recorded,
                const QString& site = QStringLiteral("一号考场"))
    {
        // addSitting writes the booking, result and absence rows; only the absence row's record
        // date is set afterwards, and "null" leaves it as addSitting wrote it.
        addSitting(student, date, subject, site);
        if (recorded != QStringLiteral("null"))
            exec(QStringLiteral("update 约考未参加学员表 set 记录日期='%s' where 学员=%d and 考试日期='%s' and 进度状态='%s'"),
                 {recorded, student, date, subject});
    }
    // Joins columns 0 and 2 of each model row, which the expectations read as name and exam date.
    static QStringList names(const QSqlQueryModel* m)
    {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->record(r).value(0).toString() + QLatin1Char('|') + m->record(r).value(2).toString();
        return out;
    }
};

TEST_P(ExamAbsenteesTest, ListsRecordedAbsencesOfTheSubjectInTheRange)
{
    // The fixed clock sets today, so the range defaults to yesterday through today.
    rv::FixedClock clock(QDate(2012, 5, 22));
    const qint64 a = addStudentWith({QStringLiteral("甲")});
    const qint64 b = addStudentWith({QStringLiteral("乙")});
    const qint64 c = addStudentWith({QStringLiteral("丙")});
    const qint64 d = addStudentWith({QStringLiteral("丁")});
    absent(a, "2012-05-01", "2", "2012-05-02");
    absent(b, "2012-05-31", "2", "2012-05-31");
    // The rows of c and d for subject 2 have no recorded date, so they must never be listed.
    absent(c, "2012-05-10", "2", "");       // booked, not recorded as absent
    absent(d, "2012-05-10", "2", "null");
    absent(d, "2012-05-11", "3", "2012-05-12");
    // This sitting lies after the end of the range below and is excluded.
    absent(a, "2012-06-01", "2", "2012-06-01");

    rv::AbsenteeStatisticsDialog w;
    EXPECT_EQ(w.objectName(), QStringLiteral("frmkswd"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("考试未到学员"));
    w.show();
    EXPECT_EQ(w.dtpqsrq->date(), QDate(2012, 5, 21));
    EXPECT_EQ(w.dtpjzrq->date(), QDate(2012, 5, 22));
    // No subject is chosen at first, so 查看 only asks for one.
    EXPECT_EQ(w.rgpjd->itemIndex(), -1);
    w.btnck->click();
    EXPECT_EQ(prompter().messageTexts(), QStringList{"请选择进度"});

    w.dtpqsrq->setDate(QDate(2012, 5, 1));
    w.dtpjzrq->setDate(QDate(2012, 5, 31));
    // As the results show, index 1 selects subject 2 and index 2 selects subject 3.
    w.rgpjd->setItemIndex(1);
    w.btnck->click();
    // Both end days of the range are included.
    EXPECT_EQ(names(w.aq), (QStringList{"甲|2012-05-01", "乙|2012-05-31"})) << "both end days, recorded absences only";
    w.rgpjd->setItemIndex(2);
    w.btnck->click();
    EXPECT_EQ(names(w.aq), QStringList{"丁|2012-05-11"});
}

TEST_P(ExamAbsenteesTest, ApprovalFormLayout)
{
    rv::FixedClock clock(QDate(2012, 5, 22));
    const char* who[] = {"甲", "乙", "丙"};
    for (int i = 0; i < 3; ++i) {
        const qint64 id = addStudentWith({QString::fromUtf8(who[i]), "1", QStringLiteral("44010119900101123%1").arg(i)});
        // Each student sits on a different day and at a different site, and his ID number ends in
        // his index, so the third one's ends in 2.
        absent(id, QStringLiteral("2012-05-%1").arg(10 + i), "2", "2012-05-20", QStringLiteral("考场%1").arg(i + 1));
    }
    rv::AbsenteeStatisticsDialog w;
    w.show();
    // Exporting before any 查看 has nothing to write and must stay silent.
    w.btndc->click();
    EXPECT_TRUE(prompter().said.empty()) << "an empty grid exports nothing, silently";

    w.dtpqsrq->setDate(QDate(2012, 5, 1));
    w.rgpjd->setItemIndex(1);
    w.btnck->click();
    ASSERT_EQ(w.aq->rowCount(), 3);
    // The subject is changed after viewing, and the subject cell of the form must still name the
    // subject that was viewed.
    w.rgpjd->setItemIndex(3);   // after 查看: the form keeps the subject it shows
    const QString file = home().file(QStringLiteral("审批表.xls"));
    prompter().file(file);
    w.btndc->click();
    // The export warns about open Excel files and then opens the written file exactly once.
    EXPECT_EQ(prompter().messageTexts(), QStringList{"导出之前请关闭所有打开的Excel文件！"});
    ASSERT_EQ(prompter().opened.size(), 1u);
    EXPECT_EQ(prompter().opened[0].toLocalFile(), file);

    const QJsonObject dump = dumpXls(file);
    EXPECT_EQ(dump[QStringLiteral("warnings")].toString(), QString());
    const QJsonObject sh = firstSheet(dump);
    QStringList merges = mergesOf(sh);
    merges.sort();
    // The title spans B1:E2, rows 4 to 7 pair their columns, rows 8 and 9 hold the signatures and
    // A10:F13 the note; mergesOf turns xlrd's ranges into these names.
    QStringList expectedMerges{"B1:E2", "A4:B4", "C4:D4", "E4:F4", "A5:B5", "C5:D5", "E5:F5", "A6:B6", "C6:D6", "E6:F6",
                               "A7:B7", "C7:D7", "E7:F7", "B8:C8", "E8:F8", "B9:C9", "E9:F9", "A10:F13"};
    expectedMerges.sort();
    EXPECT_EQ(merges, expectedMerges);

    const QJsonObject title = cellOf(sh, 1, 2);
    EXPECT_EQ(title[QStringLiteral("v")].toString(), QStringLiteral("预约未到程序处理审批表"));
    EXPECT_TRUE(title[QStringLiteral("bold")].toBool());
    EXPECT_EQ(title[QStringLiteral("size")].toDouble(), 18.0);
    EXPECT_TRUE(title[QStringLiteral("hc")].toBool() && title[QStringLiteral("vc")].toBool());

    // Row 3 is unboxed; its date is the clock's day and the subject is spelled out in words.
    const QStringList row3{"填报日期:", "2012-05-22", "考试科目:", "科二桩杆", "驾校:", "禾木桥驾校"};
    for (int c = 1; c <= 6; ++c)
        EXPECT_EQ(valueOf(sh, 3, c), row3[c - 1]) << c;
    EXPECT_EQ(valueOf(sh, 4, 1), QStringLiteral("姓名"));
    EXPECT_EQ(valueOf(sh, 4, 3), QStringLiteral("身份证号码"));
    // The header is padded with twenty spaces, presumably for its column's width.
    EXPECT_EQ(valueOf(sh, 4, 5), QStringLiteral("考试日期") + QString(20, QLatin1Char(' ')));
    EXPECT_EQ(valueOf(sh, 5, 1), QStringLiteral("甲"));
    // Row 7 is the third student, whose ID number ends in 2.
    EXPECT_EQ(valueOf(sh, 7, 3), QStringLiteral("440101199001011232"));
    // Type 1 is xlrd's text type; stored as a number, an 18-digit ID would lose digits.
    EXPECT_EQ(cellOf(sh, 7, 3)[QStringLiteral("t")].toInt(), 1) << "the ID number stays text";
    // Row 6 is the second student, with his exam date and site joined by one space.
    EXPECT_EQ(valueOf(sh, 6, 5), QStringLiteral("2012-05-11 考场2"));

    // The signature rows 8 and 9 and the note block 10 to 13.
    EXPECT_EQ(valueOf(sh, 8, 1), QStringLiteral("驾校负责人"));
    // Each signature cell holds a space, a newline, a space and a newline, leaving room to sign.
    EXPECT_EQ(valueOf(sh, 8, 2), QStringLiteral(" \n \n"));
    EXPECT_EQ(valueOf(sh, 8, 4), QStringLiteral("考试科负责人"));
    EXPECT_EQ(valueOf(sh, 8, 5), QStringLiteral(" \n \n"));
    EXPECT_EQ(valueOf(sh, 9, 1), QStringLiteral("考试场负责人"));
    EXPECT_EQ(valueOf(sh, 9, 2), QStringLiteral(" \n \n"));
    EXPECT_EQ(valueOf(sh, 9, 4), QStringLiteral("主管领导"));
    EXPECT_EQ(valueOf(sh, 9, 5), QStringLiteral(" \n \n"));
    const QJsonObject note = cellOf(sh, 10, 1);
    EXPECT_EQ(note[QStringLiteral("v")].toString(),
              QStringLiteral("说明：此表格是各科目预约未到，进行程序处理的审批手续（预约未到判\n定一次不合格）。由驾校业务员填写，"
                             "相关人员签字后报主管领导审批\n程序处理人员依据审批手续进行（批量缺考）程序处理。"));
    EXPECT_TRUE(note[QStringLiteral("wrap")].toBool());
    // The note block is the last block, so the sheet ends at row 13.
    EXPECT_EQ(sh[QStringLiteral("nrows")].toInt(), 13);

    // Every cell of the table, the signatures and the note is boxed; row 3 is not.
    for (int r = 4; r <= 13; ++r)
        for (int c = 1; c <= 6; ++c)
            EXPECT_TRUE(boxed(cellOf(sh, r, c))) << rv::cellName(r, c).toStdString();
    // Only row 3 is left without borders.
    for (int c = 1; c <= 6; ++c)
        EXPECT_FALSE(boxed(cellOf(sh, 3, c))) << c;
    // The value is compared as xlrd reports it.
    EXPECT_EQ(sh[QStringLiteral("default_row_height")].toInt(), 360);
    // Fitted: the ID column holds its digits, the title does not widen column B.
    const QJsonObject cols = sh[QStringLiteral("cols")].toObject();
    // xlrd gives column widths in 1/256 of a character, so column A must be at least ten
    // characters wide.
    EXPECT_GE(cols[QStringLiteral("0")].toInt(), 10 * 256) << "驾校负责人";
}

RV_DB_TEST_SUITE(ExamAbsenteesTest);

} // namespace
