// "学员信息": one student's record, photo and histories, and the two printouts.
#include "platform/home.h"
#include "platform/report.h"
#include "statistics/studentdetails.h"
#include "statistics/studentdetailsdialog.h"
#include "students/picker.h"
#include "tests/support/dbfixture.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QTableView>

using rvtest::DbTest;

namespace {

// Resolves the shared resources/home folder relative to the fixtures directory that the build
// defines.
QString resourcesHome() { return QDir(QString::fromUtf8(RAVADAZA_FIXTURES "/../../resources/home")).absolutePath(); }

// Encodes a solid-colour image of the given size as JPEG bytes in memory, to be stored as a
// student photo.
QByteArray jpeg(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Exports the report to PDF and runs pdftotext, waiting up to 60 s, to print the text to standard
// output. All whitespace is removed, so the contains checks do not depend on where the layout
// breaks lines.
QString pdfText(const rv::Report& r, const QString& file)
{
    QString error;
    EXPECT_TRUE(r.exportPdf(file, &error)) << error.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    EXPECT_TRUE(p.waitForFinished(60000));
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace

class StudentDetailsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        QFile::copy(resourcesHome() + QStringLiteral("/default.jpg"), rv::homePath(QStringLiteral("default.jpg")));
        // 张三 is a stage-2 student with a 30×40 red photo, which the printout checks rely on.
        zhang = addStudent(QStringLiteral("张三"), QStringLiteral("2"), QStringLiteral("13800000001"));
        exec(QStringLiteral("update 学员信息表 set 学号='26010100001',备注='夜班',身份证号码='11010119900101123X',照片=%s "
                            "where id=%d"),
             {jpeg(QSize(30, 40), Qt::red), zhang});
        // Sittings (one failed, one passed), lessons and payments, stored out of order.
        exec(QStringLiteral("insert into 约考成绩表(学员,进度状态,考试日期,考点名称,通过标志,通过日期) "
                            "values(%d,'2','2026-02-10','北郊考场','0','2026-02-10')"), {zhang});
        // The passed stage-1 sitting, dated 2026-01-05, is inserted after the stage-2 one, yet
        // Memo1 lists it first.
        exec(QStringLiteral("insert into 约考成绩表(学员,进度状态,考试日期,考点名称,通过标志,通过日期) "
                            "values(%d,'1','2026-01-05','南郊考场','1','')"), {zhang});
        // Lessons are inserted 01-20 first; Memo2 and the printout show 01-12 before 01-20.
        for (const char* day : {"2026-01-20", "2026-01-12"})
            exec(QStringLiteral("insert into 排课记录(教练,预约日期,学员,进度状态,教练车) values('李强','%s',%d,'2','京A1234')"),
                 {QString::fromLatin1(day), zhang});
        // The 01-15 payment goes in before the 01-02 one; Memo3 lists 01-02 first.
        exec(QStringLiteral("insert into 其他收费表(收费项,收费额,学员,经办人,日期) values('追加10个课时',1000,%d,'王芳','2026-01-15')"),
             {zhang});
        exec(QStringLiteral("insert into 其他收费表(收费项,收费额,学员,经办人,日期) values('报名费',3000,%d,'王芳','2026-01-02')"),
             {zhang});
        exec(QStringLiteral("insert into 预考成绩表(学员,进度状态,预考成绩) values(%d,'2','0')"), {zhang});
        li = addStudent(QStringLiteral("李四"), QStringLiteral("1"), QStringLiteral("13800000002"));
        // 李四 belongs to branch 3 and has bytes that are no image, so the dialog shows 分校学员 and the
        // default picture.
        exec(QStringLiteral("update 学员信息表 set 分校编号=3,照片=%s where id=%d"), {QByteArray("not a picture"), li});
        dlg = std::make_unique<rv::StudentDetailsDialog>();
        // Collects each report instead of displaying it, so the printout test can inspect fields
        // and export PDFs.
        dlg->showReport = [this](const rv::Report& r) { shown.push_back(r); };
        dlg->show();
    }
    void TearDown() override
    {
        dlg.reset();
        DbTest::TearDown();
    }
    // Kind 0 searches by name in edtssxm. Every other kind uses edtqttj, with the combo index
    // choosing the kind.
    void find(int kind, const QString& text)
    {
        dlg->picker->cmbcztj->setCurrentIndex(kind);
        (kind == 0 ? dlg->picker->edtssxm : dlg->picker->edtqttj)->setText(text);
        dlg->picker->btnss->click();
    }
    qint64 zhang = 0, li = 0;
    std::unique_ptr<rv::StudentDetailsDialog> dlg;
    std::vector<rv::Report> shown;
};

TEST_P(StudentDetailsTest, TheWholeRecordOfAStudentWithHistories)
{
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("学员信息"));
    // Before any search, the hours label has no verdict.
    EXPECT_EQ(dlg->stcxsgbg->text(), QStringLiteral("学时"));
    EXPECT_EQ(dlg->picker->names().size(), 2);
    find(0, QStringLiteral("张三"));
    ASSERT_EQ(dlg->aqxueyuan->rowCount(), 1);
    EXPECT_EQ(dlg->Memo1->toPlainText().split(QLatin1Char('\n')),
              (QStringList{"张三 进度：科目一 通过日期：不合格未通过 考点名称：南郊考场 考试日期：2026-01-05",
                           "张三 进度：科二桩杆 通过日期：2026-02-10 考点名称：北郊考场 考试日期：2026-02-10"}));
    EXPECT_EQ(dlg->Memo2->toPlainText().split(QLatin1Char('\n')),
              (QStringList{"张三在科二桩杆阶段于2026-01-12 跟随李强使用京A1234进行了练车",
                           "张三在科二桩杆阶段于2026-01-20 跟随李强使用京A1234进行了练车"}));
    EXPECT_EQ(dlg->Memo3->toPlainText().split(QLatin1Char('\n')),
              (QStringList{"报名费:3000元缴费人:张三交费日期2026-01-02经办人:王芳",
                           "追加10个课时:1000元缴费人:张三交费日期2026-01-15经办人:王芳"}));
    EXPECT_EQ(dlg->edtbz->text(), QStringLiteral("夜班"));
    EXPECT_EQ(dlg->stcykcj->text(), QStringLiteral("预考:合格"));
    EXPECT_EQ(dlg->stcxsgbg->text(), QStringLiteral("学时:不够"));
    EXPECT_EQ(dlg->StaticText1->text(), QStringLiteral("科二桩杆"));
    EXPECT_EQ(dlg->stcsyxx->text(), QStringLiteral("本校学员"));
    EXPECT_EQ(dlg->photo().size(), QSize(30, 40));

    // The next student: stage 1, no history, a photo that does not decode.
    find(2, QStringLiteral("13800000002"));
    EXPECT_TRUE(dlg->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(dlg->Memo2->toPlainText().isEmpty());
    EXPECT_TRUE(dlg->Memo3->toPlainText().isEmpty());
    EXPECT_EQ(dlg->stcykcj->text(), QStringLiteral("还未参加预考"));
    // The verdict of the previous student is cleared when another student is shown.
    EXPECT_EQ(dlg->stcxsgbg->text(), QStringLiteral("学时"));   // not the previous student's
    EXPECT_EQ(dlg->StaticText1->text(), QStringLiteral("科目一"));
    EXPECT_EQ(dlg->stcsyxx->text(), QStringLiteral("分校学员"));
    QImage fallback(rv::homePath(QStringLiteral("default.jpg")));
    ASSERT_FALSE(fallback.isNull());
    EXPECT_EQ(dlg->photo().size(), fallback.size());
    // A stage-2 student whose flag holds no value: nothing said about his hours.
    exec(QStringLiteral("update 学员信息表 set 倒桩消耗学时=null where id=%d"), {zhang});
    find(0, QStringLiteral("张三"));
    EXPECT_EQ(dlg->stcxsgbg->text(), QStringLiteral("学时"));
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(StudentDetailsTest, SearchingByEachKind)
{
    struct Case {
        int kind;
        const char* text;
        int found;
        const char* message;
    };
    const std::vector<Case> cases = {
        {0, "  ", -1, "请先输入学员的姓名再执行查找"},
        {1, "", -1, "请先输入检索条件再执行查找"},
        {1, "11010119900101123X", 1, nullptr},
        {2, "13800000002", 1, nullptr},
        {0, "张", 0, nullptr},   // the name is matched exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        prompter().clear();
        // Failing searches must leave the row count as it was before the search.
        const int before = dlg->aqxueyuan->rowCount();
        find(c.kind, QString::fromUtf8(c.text));
        if (c.message) {
            EXPECT_EQ(prompter().messageTexts(), QStringList{QString::fromUtf8(c.message)});
            EXPECT_EQ(dlg->aqxueyuan->rowCount(), before);
        } else {
            EXPECT_TRUE(prompter().said.empty());
            EXPECT_EQ(dlg->aqxueyuan->rowCount(), c.found);
        }
    }
}

TEST_P(StudentDetailsTest, StudyHoursTextsAndTheSchool)
{
    struct Case {
        const char* stage;
        rv::StudyHourFlags flags;
        const char* text;
    };
    // Both the stage and the flag are trimmed (" 4 " and " 1 " act as 4 and 1). An empty flag
    // gives the plain "学时", and stages 1 and 5 give it in every case here. The same third flag "1"
    // yields 不够 in stage 2 but 够 in stage 4.
    for (const Case& c : std::vector<Case>{{"2", {"0", "1", "1"}, "学时:不够"},
                                           {"3", {"0", "1", "0"}, "学时:够"},
                                           {" 4 ", {"1", "1", " 1 "}, "学时:够"},
                                           {"4", {"1", "1", ""}, "学时"},
                                           {"1", {"1", "1", "1"}, "学时"},
                                           {"5", {"1", "1", "1"}, "学时"}}) {
        SCOPED_TRACE(c.stage);
        EXPECT_EQ(rv::studyHoursText(QString::fromLatin1(c.stage), c.flags), QString::fromUtf8(c.text));
    }
    // The number is trimmed: " 0 " is the home school, and any other number such as 2 is a branch.
    EXPECT_EQ(rv::schoolText(QStringLiteral(" 0 ")), QStringLiteral("本校学员"));
    EXPECT_EQ(rv::schoolText(QStringLiteral("2")), QStringLiteral("分校学员"));
}

TEST_P(StudentDetailsTest, TheTwoPrintouts)
{
    // Button3 is the basic printout and Button2 the full one; with no current student both do
    // nothing.
    dlg->Button3->click();   // nobody current: nothing
    dlg->Button2->click();
    EXPECT_TRUE(shown.empty());
    find(0, QStringLiteral("张三"));
    dlg->Button3->click();
    // Before the templates are installed, the basic printout only shows this message.
    EXPECT_EQ(prompter().messageTexts(), QStringList{QStringLiteral("收据报表文件丢失！")});
    EXPECT_TRUE(shown.empty());

    prompter().clear();
    QString error;
    // installReportTemplates returns how many templates it installed. At least one is needed for
    // the printouts below.
    ASSERT_GT(rv::installReportTemplates(resourcesHome() + QStringLiteral("/报表"), rv::homePath(QStringLiteral("报表")), &error), 0);
    dlg->Button3->click();
    ASSERT_EQ(shown.size(), 1u);
    const rv::Report& basic = shown[0];
    EXPECT_EQ(basic.field(QStringLiteral("mxingming")), QStringLiteral("张三"));
    EXPECT_EQ(basic.field(QStringLiteral("mdangan")), QStringLiteral("26010100001"));
    EXPECT_EQ(basic.picture().size(), QSize(30, 40));
    // The centre pixel of the 30×40 red photo, checked loosely because JPEG is lossy.
    EXPECT_EQ(basic.picture().pixelColor(15, 20).red() > 200, true);
    const QString text = pdfText(basic, home().file(QStringLiteral("basic.pdf")));
    for (const char* t : {"学员基本信息", "张三", "13800000001", "26010100001", "11010119900101123X", "C1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
    // Nothing is written into the home folder for the picture.
    EXPECT_FALSE(QFile::exists(rv::homePath(QStringLiteral("temp.jpg"))));

    // The full printout is a cross table with 9 rows: each of the three headings (rows 0, 3 and 6)
    // is followed by two entries of its history.
    dlg->Button2->click();
    ASSERT_EQ(shown.size(), 2u);
    const rv::Report& all = shown[1];
    EXPECT_EQ(all.field(QStringLiteral("mxueyuan")), QStringLiteral("张三分类信息详单"));
    QStringList lines;
    for (const QStringList& row : all.crossTable().rows())
        lines << row.join(QLatin1Char('|'));
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral("考试情况："));
    EXPECT_EQ(lines[3], QStringLiteral("交费记录："));
    EXPECT_EQ(lines[4], QStringLiteral("报名费:3000元缴费人:张三交费日期2026-01-02经办人:王芳"));
    EXPECT_EQ(lines[6], QStringLiteral("练车记录："));
    // The last row is the later lesson, so the lessons run in date order.
    EXPECT_EQ(lines[8], QStringLiteral("张三在科二桩杆阶段于2026-01-20 跟随李强使用京A1234进行了练车"));
    const QString allText = pdfText(all, home().file(QStringLiteral("all.pdf")));
    for (const char* t : {"张三分类信息详单", "考试情况：", "考点名称：南郊考场", "交费记录：", "练车记录：", "进行了练车"})
        EXPECT_TRUE(allText.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(prompter().said.empty());
}

RV_DB_TEST_SUITE(StudentDetailsTest);
