// The two scheduling-side lists with an SMS notice and an export: students
// whose deadline comes near and banned students, against the fake SMS service.
#include "data/dates.h"
#include "messaging/smschannel.h"
#include "platform/spreadsheetreader.h"
#include "scheduling/bannedstudentsdialog.h"
#include "scheduling/deadlinestudentsdialog.h"
#include "tests/scheduling/smswindowtest.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>

namespace {

class SmsListsTest : public rvtest::SmsWindowTest {
protected:
    // Every date below is counted from testDay(), the day the fixture's fixed clock is set to.
    const QDate kToday = testDay();

    // A student who passed theory on `theory`, or a special case with its deadline.
    qint64 ordinary(const QString& name, const QDate& theory, const QString& stage = "2", const QString& phone = "13800000000")
    {
        // The home address is filled so the export has a value for its 家庭住址 column.
        const qint64 id = addStudent(name, stage, phone);
        exec(QStringLiteral("update 学员信息表 set 理论通过日期='%s',家庭住址='幸福路1号' where id=%d"), {rv::dateText(theory), id});
        return id;
    }
    qint64 special(const QString& name, const QString& type, const QDate& deadline)
    {
        const qint64 id = addStudent(name, "2");
        // A special student is found by its 特例类型 and 限定日期 rather than by a theory-pass date.
        exec(QStringLiteral("update 学员信息表 set 特例类型='%s',限定日期='%s' where id=%d"), {type, rv::dateText(deadline), id});
        return id;
    }
    // Clicking, rather than setChecked, makes the group's handlers run as they would for the
    // operator.
    static void choose(QButtonGroup* g, int id) { QTest::mouseClick(g->button(id), Qt::LeftButton); }
};

TEST(DeadlineRange, OrdinaryAndSpecialStudents)
{
    // For an ordinary student the range always starts 730 days back, and its end moves 30 days
    // earlier with each choice: choice 0 ends 550 days back, and choice 3 ends 550+3×30 = 640 days
    // back. For a special student the range runs forward from the day itself: 180 days for choice
    // 0 and 90 days for choice 3.
    const QDate d(2026, 3, 20);
    const struct {
        int choice;
        bool special;
        QDate from, to;
    } cases[] = {
        {0, false, d.addDays(-730), d.addDays(-550)},
        {1, false, d.addDays(-730), d.addDays(-580)},
        {2, false, d.addDays(-730), d.addDays(-610)},
        {3, false, d.addDays(-730), d.addDays(-640)},
        {0, true, d, d.addDays(180)},
        {3, true, d, d.addDays(90)},
    };
    for (const auto& c : cases) {
        const rv::DateRange r = rv::deadlineRange(c.choice, c.special, d);
        EXPECT_EQ(r.from, c.from) << c.choice << c.special;
        EXPECT_EQ(r.to, c.to) << c.choice << c.special;
    }
}

TEST_P(SmsListsTest, DeadlineListsOfOrdinaryAndSpecialStudents)
{
    // Both ends of choice 0 are included (-730 and -550), while -549 and -731 fall just outside. 戊
    // lies inside the range but is left out because of stage 5.
    ordinary(QStringLiteral("乙"), kToday.addDays(-550), "4");   // the last day, included
    ordinary(QStringLiteral("甲"), kToday.addDays(-730));        // the first day, included
    ordinary(QStringLiteral("丙"), kToday.addDays(-549));
    ordinary(QStringLiteral("丁"), kToday.addDays(-731));
    ordinary(QStringLiteral("戊"), kToday.addDays(-600), "5");   // finished
    special(QStringLiteral("学生甲"), "0", kToday.addDays(10));
    special(QStringLiteral("外地甲"), "1", kToday.addDays(100));

    rv::DeadlineStudentsDialog w;
    open(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("预超期学员查询"));
    EXPECT_EQ(w.sstate->text(), QStringLiteral("可发送短信。"));
    // No period is chosen when the window opens, the student kind starts at ordinary (0), and the
    // special-category group starts hidden.
    EXPECT_EQ(w.rgbsjItems->checkedId(), -1);
    EXPECT_EQ(w.rgbxylxItems->checkedId(), 0);
    EXPECT_TRUE(w.RadioGroup3->isHidden());

    choose(w.rgbsjItems, 0);
    // 甲, with the older theory date, comes first.
    EXPECT_EQ(names(w.aqxueyuan), (QStringList{"甲", "乙"}));
    EXPECT_EQ(w.StaticText1->text(), rv::dateText(kToday.addDays(-730)) + QStringLiteral("至")
                                         + rv::dateText(kToday.addDays(-550)) + QStringLiteral("之间"));
    // Column 4 of the list holds the theory-pass date, which the export later writes under 限定日期.
    EXPECT_EQ(w.aqxueyuan->record(0).value(4).toString(), rv::dateText(kToday.addDays(-730)));

    // Special cases: the category must be chosen first.
    choose(w.rgbxylxItems, 1);
    EXPECT_FALSE(w.RadioGroup3->isHidden());
    EXPECT_EQ(names(w.aqxueyuan), (QStringList{"甲", "乙"})) << "choosing the kind does not reload";
    choose(w.rgbsjItems, 0);
    // A period chosen before any category gives one 提示 prompt, and the earlier list stays as it
    // was.
    ASSERT_EQ(prompter().said.size(), 1u);
    EXPECT_EQ(prompter().said[0].text, QStringLiteral("请选择特例学员的类别"));
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("提示"));
    EXPECT_EQ(prompter().said[0].icon, rv::Icon::None);
    EXPECT_EQ(names(w.aqxueyuan), (QStringList{"甲", "乙"}));

    choose(w.RadioGroup3Items, 0);
    choose(w.rgbsjItems, 0);
    // Category 0 with choice 0 covers today to +180 days, so 学生甲 (deadline +10) is listed and 外地甲,
    // of category 1, is not.
    EXPECT_EQ(names(w.aqxueyuan), QStringList{"学生甲"});
    EXPECT_EQ(w.StaticText1->text(), rv::dateText(kToday) + QStringLiteral("至") + rv::dateText(kToday.addDays(180))
                                         + QStringLiteral("之间"));
    choose(w.RadioGroup3Items, 1);
    choose(w.rgbsjItems, 3);
    // Choice 3 ends 90 days ahead, so 外地甲 at +100 drops out until choice 1 widens the range.
    EXPECT_TRUE(names(w.aqxueyuan).isEmpty());
    choose(w.rgbsjItems, 1);
    EXPECT_EQ(names(w.aqxueyuan), QStringList{"外地甲"});

    choose(w.rgbxylxItems, 0);
    EXPECT_TRUE(w.RadioGroup3->isHidden());
    // Switching back to ordinary hides the category group but keeps the special list until a new
    // period is chosen.
    EXPECT_EQ(names(w.aqxueyuan), QStringList{"外地甲"});
}

TEST_P(SmsListsTest, DeadlineNoticeGoesToEveryListedStudentFromTheCurrentRow)
{
    ordinary(QStringLiteral("甲"), kToday.addDays(-700), "2", "13800000001");
    ordinary(QStringLiteral("乙"), kToday.addDays(-690), "3", "13800000002");
    ordinary(QStringLiteral("丙"), kToday.addDays(-680), "4", "13800000003");
    // The fake service answers the three sends in order; the nonzero middle answer makes the send
    // to 乙 count as failed.
    service->mtResults = {0, 5, 0};
    rv::DeadlineStudentsDialog w;
    open(w);

    // With no search done yet, the send is refused before any confirmation is asked.
    QTest::mouseClick(w.btnfsdx, Qt::LeftButton);
    EXPECT_EQ(prompter().messageTexts(), QStringList{"不能发送信息，你还没有确定学员目标，请先查找！"});

    choose(w.rgbsjItems, 0);
    prompter().clear();
    // The queued yes answers the send confirmation.
    prompter().yes();
    QTest::mouseClick(w.btnfsdx, Qt::LeftButton);
    const QString notice = QStringLiteral("请你尽快与我驾校取得联系以安排你的后续课程，尽快完成你的驾校课程。避免不必要的损失！  ");
    EXPECT_EQ(service->mobiles(), (QStringList{"13800000001", "13800000002", "13800000003"}));
    // Each message is the student's name, a space, the fixed notice, and then the school name the
    // fixture stores under parameter "10".
    EXPECT_EQ(service->contents().value(0), QStringLiteral("甲 ") + notice + QStringLiteral("禾木桥驾校"));
    EXPECT_EQ(prompter().messageTexts(), QStringList{"已发送完毕。"});
    // A failed send is written to the memo, and the batch still ends with the same closing
    // message.
    EXPECT_TRUE(w.memsm->toPlainText().contains(QStringLiteral("发送失败:乙 ")));
    // The remaining count is read under the key Tfrmycqxy, which differs from the dialog's own
    // class names.
    EXPECT_EQ(rv::smsRemaining(QStringLiteral("Tfrmycqxy")), 98);

    // Again without a new search: nothing is sent, the closing message comes again.
    prompter().clear();
    prompter().yes();
    QTest::mouseClick(w.btnfsdx, Qt::LeftButton);
    // The mt count stays at 3, so the second click sends nothing but still reports that sending is
    // done.
    EXPECT_EQ(service->count("mt"), 3);
    EXPECT_EQ(prompter().messageTexts(), QStringList{"已发送完毕。"});

    // A new search starts at the current row the operator picks.
    choose(w.rgbsjItems, 0);
    // A new search hides the failure memo again.
    EXPECT_TRUE(w.memsm->isHidden());
    w.DBGrid1->setCurrentIndex(w.aqxueyuan->index(2, 0));
    prompter().yes();
    QTest::mouseClick(w.btnfsdx, Qt::LeftButton);
    // Sending runs from the current row to the end, so only 丙, in row 2, is added to the three
    // earlier mobiles.
    EXPECT_EQ(service->mobiles().mid(3), QStringList{"13800000003"});

    // An empty list: no special case comes near.
    choose(w.rgbxylxItems, 1);
    choose(w.RadioGroup3Items, 0);
    choose(w.rgbsjItems, 0);
    ASSERT_EQ(w.aqxueyuan->rowCount(), 0);
    prompter().clear();
    QTest::mouseClick(w.btnfsdx, Qt::LeftButton);
    // An empty search result gives a different refusal from the no-search case, and nothing is
    // sent.
    EXPECT_EQ(prompter().messageTexts(), QStringList{"没有学员目标可发送!"});
}

TEST_P(SmsListsTest, DeadlineExportNamesTheFifthColumnDeadline)
{
    // The leading zero checks that the phone number is exported as text.
    ordinary(QStringLiteral("甲"), kToday.addDays(-700), "2", "013800000001");
    rv::DeadlineStudentsDialog w;
    open(w);
    QTest::mouseClick(w.btndc, Qt::LeftButton);
    // Export with an empty list neither warns nor asks for a file.
    EXPECT_TRUE(prompter().said.empty()) << "nothing listed, nothing happens";

    choose(w.rgbsjItems, 0);
    const QString path = home().file(QStringLiteral("预超期.xls"));
    prompter().file(path);
    QTest::mouseClick(w.btndc, Qt::LeftButton);
    EXPECT_EQ(prompter().messageTexts().value(0), QStringLiteral("导出之前请关闭所有打开的Excel文件！"));
    QString error;
    const auto sheet = rv::SheetReader::readFirstSheet(path, &error);
    ASSERT_TRUE(sheet) << error.toStdString();
    const QStringList head{"姓名", "联系电话", "家庭住址", "报名日期", "限定日期"};
    for (int c = 0; c < head.size(); ++c)
        EXPECT_EQ(sheet->cell(1, c + 1), head[c]);
    EXPECT_EQ(sheet->cell(2, 1), QStringLiteral("甲"));
    EXPECT_EQ(sheet->cell(2, 2), QStringLiteral("013800000001"));
    EXPECT_EQ(sheet->cell(2, 5), rv::dateText(kToday.addDays(-700)));
    // The sheet holds the header plus the single listed student.
    EXPECT_EQ(sheet->rowCount(), 2);
}

TEST_P(SmsListsTest, BannedStudentsAreListedToldAndExported)
{
    const qint64 a = addStudent(QStringLiteral("甲"), "2", "13800000001");
    addStudent(QStringLiteral("乙"), "2", "13800000002");
    // 乙 keeps the default ban state and is left out; states 1 and 2 are both listed.
    const qint64 c = addStudent(QStringLiteral("王-强!"), "3", "013800000003");
    exec(QStringLiteral("update 学员信息表 set 禁考状态='1' where id=%d"), {a});
    exec(QStringLiteral("update 学员信息表 set 禁考状态='2' where id=%d"), {c});

    rv::BannedStudentsDialog w;
    open(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("禁考学员名单"));
    EXPECT_EQ(w.sstate->text(), QStringLiteral("可发送短信。"));
    EXPECT_EQ(names(w.aqxueyuan), (QStringList{"甲", "王-强!"}));
    // Column 2 is the ID number that addStudent fills.
    EXPECT_EQ(w.aqxueyuan->record(1).value(2).toString(), QStringLiteral("110101199001011237"));

    prompter().yes();
    const QDateTime before = rv::now();
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(service->mobiles(), (QStringList{"13800000001", "013800000003"}));
    const QString prefix = QStringLiteral("甲 你已被禁止约车、约考，请尽快到驾校办理相关手续。       禾木桥驾校  ");
    const QString first = service->contents().value(0);
    ASSERT_TRUE(first.startsWith(prefix)) << first.toStdString();
    // Each message ends with the send time in yyyy-MM-dd HH:mm:ss, and that time must fall within
    // a small window around rv::now().
    const QDateTime sent = QDateTime::fromString(first.mid(prefix.size()), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(sent.isValid() && sent >= before.addSecs(-1) && sent <= before.addSecs(2)) << first.toStdString();
    // "王-强!" is 3 characters longer than "甲", so skipping prefix.size()+3 reaches the second
    // message's time; the two times must be equal.
    EXPECT_EQ(service->contents().value(1).mid(prefix.size() + 3), first.mid(prefix.size())) << "one moment for the batch";
    EXPECT_EQ(prompter().messageTexts(), QStringList{"短信发送完毕。"});
    // Sending notices leaves the ban states untouched.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from 学员信息表 where 禁考状态<>'0'")).toInt(), 2);

    const QString path = home().file(QStringLiteral("禁考.xls"));
    prompter().clear();
    prompter().file(path);
    QTest::mouseClick(w.btndc, Qt::LeftButton);
    EXPECT_EQ(prompter().messageTexts().value(0), QStringLiteral("导出之前请关闭所有打开的Excel文件！"));
    const auto sheet = rv::SheetReader::readFirstSheet(path);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->cell(1, 1), QStringLiteral("姓名"));
    EXPECT_EQ(sheet->cell(1, 2), QStringLiteral("联系电话"));
    EXPECT_EQ(sheet->cell(1, 3), QStringLiteral("身份证号码"));
    // Row 3 is the second banned student, because row 1 is the header.
    EXPECT_EQ(sheet->cell(3, 1), QStringLiteral("王-强!"));
    EXPECT_EQ(sheet->cell(3, 2), QStringLiteral("013800000003"));
    EXPECT_EQ(sheet->cell(3, 3), QStringLiteral("110101199001011237"));

    QTest::mouseClick(w.Button2, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

TEST_P(SmsListsTest, NoBannedStudentAndNoAccount)
{
    // Without the account file the opening check fails, so the status text changes and the send
    // button is disabled.
    QFile::remove(rv::accountFilePath());
    rv::BannedStudentsDialog w;
    open(w);
    EXPECT_EQ(w.sstate->text(), QStringLiteral("短信服务还没有开通，请联系松石坊工作室开通服务。"));
    EXPECT_FALSE(w.Button1->isEnabled());
    // Re-enabling the button lets the click reach the handler, which still refuses the empty list.
    w.Button1->setEnabled(true);
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(prompter().messageTexts(), QStringList{"没有学员目标可发送!"});
    QTest::mouseClick(w.btndc, Qt::LeftButton);
    // Only the earlier refusal is counted, so the export of an empty list adds no prompt.
    EXPECT_EQ(prompter().messageTexts().size(), 1) << "an empty list is not exported";
}

RV_DB_TEST_SUITE(SmsListsTest);

} // namespace
