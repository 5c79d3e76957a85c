// The practice SMS notice against the fake SMS service: the opening with its
// simulation mode, the day's unsent lessons, the texts and the flags.
#include "data/dates.h"
#include "messaging/smschannel.h"
#include "platform/osservices.h"
#include "scheduling/practicenoticedialog.h"
#include "tests/scheduling/smswindowtest.h"
#include "widgets/windowregistry.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QTimer>

using rvtest::FakeReply;
using rvtest::FakeSmsService;
using rvtest::SoapRequest;

namespace {

// The window's key. rv::smsRemaining keeps its count under this key, and the registry finds the
// dialog by it.
const QString kWindow = QStringLiteral("Tfrmycxymsg");

class PracticeNoticeTest : public rvtest::SmsWindowTest {
protected:
    const QDate kToday = testDay();

    void SetUp() override
    {
        SmsWindowTest::SetUp();
        // Both coaches have a phone and a training ground. The list and the message text read
        // these through the coach's name.
        exec(QStringLiteral("insert into 教练信息表(姓名,教练车,联系电话,训练场地) values('王教练','粤A1001学','13900000001','一号场')"));
        exec(QStringLiteral("insert into 教练信息表(姓名,教练车,联系电话,训练场地) values('李教练','粤A1002学','13900000002','二号场')"));
    }
    qint64 lesson(qint64 student, const QDate& day, const QString& coach = QStringLiteral("王教练"),
                  const QString& car = QStringLiteral("粤A1001学"), const QString& sent = QStringLiteral("0"))
    {
        // Inserts a stage-2 lesson with the given sent flag, '0' by default, and returns the
        // largest id as the id of the row just added.
        exec(QStringLiteral("insert into 排课记录(教练,预约日期,学员,进度状态,教练车,约车短信标示) values('%s','%s',%d,'2','%s','%s')"),
             {coach, rv::dateText(day), student, car, sent});
        return scalar(QStringLiteral("select max(id) from 排课记录")).toLongLong();
    }
    void search(rv::PracticeNoticeDialog& w, const QDate& day)
    {
        w.DateTimePicker1->setDate(day);
        // Button1 runs the search for the picker's day.
        QTest::mouseClick(w.Button1, Qt::LeftButton);
    }
    // Returns the ids, as strings, of the lessons whose SMS flag is '1', in id order.
    QStringList notified() { return rows(QStringLiteral("select id from 排课记录 where 约车短信标示='1' order by id")); }
    // Builds the expected message: name, a space, "请你于", the day, the ground, the coach, the car,
    // the coach's phone, and the fixed ending with the school name.
    static QString text(const QString& name, const QDate& day, const QString& ground, const QString& coach,
                        const QString& car, const QString& phone)
    {
        return name + QStringLiteral(" 请你于") + rv::dateText(day) + QStringLiteral("到") + ground + QStringLiteral("找") + coach
               + QStringLiteral("车号:") + car + QStringLiteral("如不能按时练车，请于开课前拨") + phone
               + QStringLiteral("和教练联系，否则不予约车，谢谢配合！ 禾木桥驾校");
    }
};

TEST(PracticeNoticeText, NamesDayGroundCoachCarAndPhone)
{
    const rv::PracticeNotice n{QStringLiteral("张三"), QDate(2026, 3, 21), QStringLiteral("一号场"), QStringLiteral("王教练"),
                               QStringLiteral("粤A1001学"), QStringLiteral("13900000001")};
    EXPECT_EQ(rv::practiceNoticeText(n, QStringLiteral("禾木桥驾校")),
              QStringLiteral("张三 请你于2026-03-21到一号场找王教练车号:粤A1001学如不能按时练车，请于开课前拨13900000001"
                             "和教练联系，否则不予约车，谢谢配合！ 禾木桥驾校"));
}

TEST_P(PracticeNoticeTest, OpeningChoosesRealSendingOrSimulation)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* status;   // nullptr: an error text containing `error`
        bool simulation;
        int remaining;
        const char* error = "";
    };
    // The cases run one after another on one dialog, so each builds on the one before. The fault
    // handler set in the third case is cleared in the fourth, and the account file removed there
    // is rewritten in the fifth.
    const Case cases[] = {
        {"balance above 0", [&] { service->balanceValue = 12; }, "可发送短信。", false, 12},
        {"balance 0 also sets the count", [&] { service->balanceValue = 0; }, "已欠费，请充值。具体充值方式请查看通告", true, 0},
        {"the balance call fails",
         [&] { service->handler = [](const SoapRequest&) { return FakeReply{500, FakeSmsService::faultBody("账户冻结"), false}; }; },
         nullptr, true, 0, "账户冻结"},
        {"no account file",
         [&] {
             service->handler = nullptr;
             QFile::remove(rv::accountFilePath());
         },
         "短信服务还没有开通，请联系松石坊工作室开通服务。", true, 0},
        {"an unreadable account file",
         [&] {
             QFile f(rv::accountFilePath());
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // The account file holds only five bytes, so it cannot be read, and the status names
             // MessageKey.db.
             f.write("short");
         },
         nullptr, true, 0, "MessageKey.db"},
        {"no network", [&] { rv::setSetting(QStringLiteral("sms/endpoint"), QString()); }, "未连接到网络，无法发送短信..", true, 0},
    };
    rv::PracticeNoticeDialog w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("短信通知学员练车"));
    EXPECT_EQ(w.sstate->text(), QStringLiteral("状态"));
    EXPECT_TRUE(w.ckuse->isHidden());
    EXPECT_TRUE(w.memsm->isHidden());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // The picker is moved to 2020 before each opening, to show that opening puts it back to
        // today.
        w.DateTimePicker1->setDate(QDate(2020, 1, 1));
        open(w);
        EXPECT_EQ(w.DateTimePicker1->date(), kToday);
        if (c.status)
            EXPECT_EQ(w.sstate->text(), QString::fromUtf8(c.status));
        else
            EXPECT_TRUE(w.sstate->text().contains(QString::fromUtf8(c.error))) << w.sstate->text().toStdString();
        EXPECT_EQ(w.simulation(), c.simulation);
        // The ckuse box is ticked exactly when sending is real, and the send button's text follows
        // the mode.
        EXPECT_EQ(w.ckuse->isChecked(), !c.simulation);
        EXPECT_EQ(w.btnmsg->text(), c.simulation ? QStringLiteral("模拟发送") : QStringLiteral("发短信通知"));
        EXPECT_TRUE(w.btnmsg->isEnabled()) << "the send button is never disabled";
        EXPECT_EQ(rv::smsRemaining(kWindow), c.remaining);
        w.close();
    }
    // No case raises a prompt. Every problem shows only in the status line.
    EXPECT_TRUE(prompter().said.empty());
}

TEST_P(PracticeNoticeTest, TheDaysUnsentLessonsWithAnExistingCoach)
{
    const qint64 a = addStudent(QStringLiteral("张三"), "2", "13800000001");
    const qint64 b = addStudent(QStringLiteral("王-强!"), "3", "13800000002");
    const QDate day = kToday.addDays(1);
    const qint64 l1 = lesson(a, day);
    const qint64 l2 = lesson(b, day, QStringLiteral("李教练"), QStringLiteral("粤A1002学"));
    // The same student is listed twice on the same day, so the search must keep both lessons.
    lesson(a, day, QStringLiteral("李教练"), QStringLiteral("粤A1002学"));   // a second run of the same student
    lesson(b, day, QStringLiteral("王教练"), QStringLiteral("粤A1001学"), QStringLiteral("1"));   // already told
    lesson(b, kToday, QStringLiteral("王教练"));                             // another day
    lesson(a, day, QStringLiteral("离职教练"));                              // a coach no longer listed

    rv::PracticeNoticeDialog w;
    open(w);
    search(w, day);
    // Three rows remain: the flagged lesson, the other-day lesson and the unlisted coach's lesson
    // drop out, while 张三's repeat stays.
    EXPECT_EQ(names(w.aqxueyuan), (QStringList{"张三", "王-强!", "张三"}));
    // Row 1 joins the student's phone with the coach's phone and ground, which are exactly what
    // the message text needs.
    const QSqlRecord r = w.aqxueyuan->record(1);
    EXPECT_EQ(r.value(QStringLiteral("id")).toLongLong(), l2);
    EXPECT_EQ(r.value(QStringLiteral("联系电话")).toString(), QStringLiteral("13800000002"));
    EXPECT_EQ(r.value(QStringLiteral("教练")).toString(), QStringLiteral("李教练"));
    EXPECT_EQ(r.value(QStringLiteral("教练手机")).toString(), QStringLiteral("13900000002"));
    EXPECT_EQ(r.value(QStringLiteral("训练场地")).toString(), QStringLiteral("二号场"));
    // Column 2 holds the lesson id. Sending later uses it to set the flag.
    EXPECT_EQ(w.aqxueyuan->record(0).value(2).toLongLong(), l1);
    EXPECT_EQ(w.searchedDay(), day);
}

TEST_P(PracticeNoticeTest, SendingMarksEveryAttemptAndTheListEmpties)
{
    service->balanceValue = 10;
    // The second send returns a nonzero result. The check below shows that its lesson is flagged
    // all the same.
    service->mtResults = {0, 4, 0};
    const qint64 a = addStudent(QStringLiteral("张三"), "2", "13800000001");
    const qint64 b = addStudent(QStringLiteral("李四"), "2", "13800000002");
    const QDate day = kToday.addDays(1);
    const qint64 l1 = lesson(a, day);
    const qint64 l2 = lesson(b, day, QStringLiteral("李教练"), QStringLiteral("粤A1002学"));
    const qint64 l3 = lesson(a, day, QStringLiteral("李教练"), QStringLiteral("粤A1002学"));

    rv::PracticeNoticeDialog w;
    open(w);
    // Nothing searched yet.
    QTest::mouseClick(w.btnmsg, Qt::LeftButton);
    EXPECT_EQ(prompter().messageTexts(), QStringList{"没有学员信息不能执行该操作"});
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));

    search(w, day);
    // Declined: nothing happens.
    prompter().clear();
    // The confirmation is answered no, so nothing is sent and only the question was shown.
    prompter().no();
    QTest::mouseClick(w.btnmsg, Qt::LeftButton);
    EXPECT_EQ(service->count("mt"), 0);
    ASSERT_EQ(prompter().said.size(), 1u);
    EXPECT_EQ(prompter().said[0].text, QStringLiteral("你确认要发送短信通知吗？"));
    EXPECT_EQ(prompter().said[0].caption, QStringLiteral("询问"));

    prompter().clear();
    prompter().yes();
    QTest::mouseClick(w.btnmsg, Qt::LeftButton);
    // One send per listed row, in list order, to the student's phone.
    EXPECT_EQ(service->mobiles(), (QStringList{"13800000001", "13800000002", "13800000001"}));
    EXPECT_EQ(service->contents(),
              (QStringList{text("张三", day, "一号场", "王教练", "粤A1001学", "13900000001"),
                           text("李四", day, "二号场", "李教练", "粤A1002学", "13900000002"),
                           text("张三", day, "二号场", "李教练", "粤A1002学", "13900000002")}));
    EXPECT_EQ(service->requests.back().params.value("Sn"), QStringLiteral("SDK-7"));
    EXPECT_EQ(notified(), (QStringList{QString::number(l1), QString::number(l2), QString::number(l3)}))
        << "a failed send is marked too";
    // 10 minus the two sends that returned 0 gives 8. The send with the nonzero result is not
    // counted against the balance.
    EXPECT_EQ(rv::smsRemaining(kWindow), 8);
    EXPECT_EQ(prompter().messageTexts(), QStringList{"发送完毕"});
    EXPECT_TRUE(w.memsm->isHidden());
    EXPECT_TRUE(w.memsm->toPlainText().isEmpty());
    // After sending, the list is read again, and the flagged lessons no longer match.
    EXPECT_EQ(w.aqxueyuan->rowCount(), 0) << "the notified lessons drop out";

    // A new lesson of the day is the only one found next time.
    const qint64 l4 = lesson(b, day);
    search(w, day);
    ASSERT_EQ(w.aqxueyuan->rowCount(), 1);
    EXPECT_EQ(w.aqxueyuan->record(0).value(2).toLongLong(), l4);
}

TEST_P(PracticeNoticeTest, TheNoticeNamesTheSearchedDayNotThePickersLaterValue)
{
    const qint64 a = addStudent(QStringLiteral("张三"), "2", "13800000001");
    const qint64 b = addStudent(QStringLiteral("李四"), "2", "13800000002");
    const QDate searched = kToday.addDays(1);
    const QDate other = kToday.addDays(2);
    lesson(a, searched);
    const qint64 later = lesson(b, other);

    rv::PracticeNoticeDialog w;
    open(w);
    search(w, searched);
    // The picker moves after the search. Sending must still use the day that was searched.
    w.DateTimePicker1->setDate(other);   // changed after the search
    prompter().yes();
    QTest::mouseClick(w.btnmsg, Qt::LeftButton);
    EXPECT_EQ(service->contents(), QStringList{text("张三", searched, "一号场", "王教练", "粤A1001学", "13900000001")});
    // The lesson on the later day keeps flag '0', because it was never in the searched list.
    EXPECT_EQ(rows(QStringLiteral("select 约车短信标示 from 排课记录 where id=%d"), {later}), QStringList{"0"});
    EXPECT_EQ(w.searchedDay(), searched);
}

TEST_P(PracticeNoticeTest, TheCountRunningOutStopsTheRunInBothModes)
{
    // A balance of 2 against three lessons: the third student is reached after the count has run
    // out.
    service->balanceValue = 2;
    const QDate day = kToday.addDays(1);
    for (int i = 1; i <= 3; ++i)
        lesson(addStudent(QStringLiteral("学员%1").arg(i), "2", QStringLiteral("1380000000%1").arg(i)), day);

    rv::PracticeNoticeDialog w;
    open(w);
    search(w, day);
    prompter().yes();
    QTest::mouseClick(w.btnmsg, Qt::LeftButton);
    EXPECT_EQ(service->count("mt"), 2);
    EXPECT_EQ(prompter().messageTexts(), (QStringList{"短信费用已耗尽，请充值后再发", "发送完毕"}));
    EXPECT_EQ(prompter().said[1].caption, QStringLiteral("提示"));
    EXPECT_EQ(notified().size(), 2) << "the student reached after the count ran out is not marked";
    // Only the unsent, unflagged student remains in the list that is read again.
    EXPECT_EQ(names(w.aqxueyuan), QStringList{"学员3"});

    // Simulation on a first opening without an account: the count is 0 and the run stops at once.
    w.close();
    // Resetting the counts and removing the account file makes this opening a first one in
    // simulation, with a count of 0.
    rv::resetSmsRemaining();
    QFile::remove(rv::accountFilePath());
    open(w);
    ASSERT_TRUE(w.simulation());
    search(w, day);
    prompter().clear();
    prompter().yes();
    QTest::mouseClick(w.btnmsg, Qt::LeftButton);
    EXPECT_EQ(prompter().messageTexts(), (QStringList{"短信费用已耗尽，请充值后再发", "发送完毕"}));
    // The count stops the run before any send, so the service still holds only the two sends from
    // before.
    EXPECT_EQ(service->count("mt"), 2);
}

TEST_P(PracticeNoticeTest, SimulationListsTheMessagesWithoutSendingOrMarking)
{
    service->balanceValue = 5;
    const QDate day = kToday.addDays(1);
    lesson(addStudent(QStringLiteral("张三"), "2", "13800000001"), day);
    lesson(addStudent(QStringLiteral("李四"), "2", "13800000002"), day, QStringLiteral("李教练"), QStringLiteral("粤A1002学"));

    rv::PracticeNoticeDialog w;
    // Each simulated message pauses 150 ms, which the elapsed-time check below relies on.
    w.simulationPauseMs = 150;
    open(w);   // real sending: the count becomes 5
    w.close();
    // The second opening has no network and falls back to simulation, but it keeps the count of 5
    // set by the first opening.
    rv::setSetting(QStringLiteral("sms/endpoint"), QString());
    open(w);   // no network now: simulation, the count kept
    ASSERT_TRUE(w.simulation());
    EXPECT_EQ(rv::smsRemaining(kWindow), 5);
    search(w, day);

    QStringList logSeen;
    int ticks = 0;
    QTimer poll;
    // The timer fires only if events are processed while the run pauses. Each firing takes a
    // snapshot of the log while it is visible.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ++ticks;   // the window stays responsive during the pauses
        if (w.memsm->isVisible())
            logSeen = w.memsm->toPlainText().split(QLatin1Char('\n'));
    });
    poll.start(20);
    prompter().yes();
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(w.btnmsg, Qt::LeftButton);
    poll.stop();
    // Two messages with a 150 ms pause each, less 20 ms of slack for timer granularity.
    EXPECT_GE(t.elapsed(), 2 * 150 - 20);
    EXPECT_GT(ticks, 3);
    EXPECT_EQ(logSeen, (QStringList{"准备发送......", QStringLiteral("模拟：") + text("张三", day, "一号场", "王教练", "粤A1001学", "13900000001"),
                                    QStringLiteral("模拟：") + text("李四", day, "二号场", "李教练", "粤A1002学", "13900000002")}));
    EXPECT_EQ(service->count("mt"), 0);
    EXPECT_TRUE(notified().isEmpty()) << "simulation does not touch the flags";
    EXPECT_EQ(rv::smsRemaining(kWindow), 5);
    EXPECT_EQ(prompter().messageTexts(), QStringList{"发送完毕"});
    // Simulation leaves the list as it was, because no flag was set.
    EXPECT_EQ(w.aqxueyuan->rowCount(), 2);
    EXPECT_TRUE(w.memsm->isHidden());
}

TEST_P(PracticeNoticeTest, TheKeptWindowReadsItsListAgainOnEachOpening)
{
    const QDate day = kToday.addDays(1);
    const qint64 l1 = lesson(addStudent(QStringLiteral("张三"), "2", "13800000001"), day);
    lesson(addStudent(QStringLiteral("李四"), "2", "13800000002"), day);

    rv::WindowRegistry registry;
    rv::registerSchedulingWindows(registry);
    const rv::WindowEntry* e = registry.find(QStringLiteral("Tfrmycxymsg"));
    ASSERT_NE(e, nullptr);
    // keep is true: the registry's entry for this window is marked to be kept. The same dialog
    // object is closed and reopened below.
    EXPECT_TRUE(e->keep);
    std::unique_ptr<QDialog> d(e->create(nullptr, QString()));
    auto* w = qobject_cast<rv::PracticeNoticeDialog*>(d.get());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("frmycxymsg"));
    open(*w);
    search(*w, day);
    ASSERT_EQ(w->aqxueyuan->rowCount(), 2);
    w->close();
    // Told meanwhile at another workstation.
    exec(QStringLiteral("update 排课记录 set 约车短信标示='1' where id=%d"), {l1});
    open(*w);
    // On reopening, the list is read again for the day searched before, while the picker goes back
    // to today.
    EXPECT_EQ(names(w->aqxueyuan), QStringList{"李四"});
    EXPECT_EQ(w->DateTimePicker1->date(), kToday);
}

TEST_P(PracticeNoticeTest, EveryWindowOfTheFolderIsRegisteredUnderItsName)
{
    const struct {
        const char* key;
        const char* objectName;
        bool keep;
    } windows[] = {
        {"Tfrmfpxy", "frmfpxy", false},     {"Tfrmtjyueche", "frmtjyueche", false}, {"Tfrmclsyqk", "frmclsyqk", false},
        {"Tfrmjlcp", "frmjlcp", false},     {"Tfrmycqxy", "frmycqxy", false},       {"Tfrmjkxy", "frmjkxy", false},
        {"Tfrmycxymsg", "frmycxymsg", true},
    };
    rv::WindowRegistry registry;
    rv::registerSchedulingWindows(registry);
    // Each key must resolve to an entry with the given keep flag, and must create a dialog whose
    // object name is the key without its leading T.
    for (const auto& win : windows) {
        SCOPED_TRACE(win.key);
        const rv::WindowEntry* e = registry.find(QString::fromLatin1(win.key));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->keep, win.keep);
        std::unique_ptr<QDialog> d(e->create(nullptr, QString()));
        EXPECT_EQ(d->objectName(), QString::fromLatin1(win.objectName));
    }
}

RV_DB_TEST_SUITE(PracticeNoticeTest);

} // namespace
