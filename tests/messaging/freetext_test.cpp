// Free-text SMS: recipients imported from a spreadsheet, outbox rows for the modem.
#include "messaging/freetextsmsdialog.h"
#include "platform/spreadsheet.h"
#include "platform/spreadsheetreader.h"
#include "tests/support/dbfixture.h"

#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using rvtest::DbTest;

namespace {

// Each test drives the dialog through its buttons and then checks three things: the check list,
// what the prompter recorded, and the outbox table read back with rows(). The prompter's file(),
// yes() and no() queue the answers for the next file dialog or question.
class FreeTextSmsTest : public DbTest {
protected:
    // The file is opened WriteOnly, so it replaces any earlier shebei.ini in the home folder. The
    // send button reads its [port] section, as the port tests show.
    void writeIni(const QByteArray& text)
    {
        QFile f(home().file(QStringLiteral("shebei.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // An .xls with the given rows (column A, column B).
    QString xls(const QString& name, const QList<QPair<QString, QString>>& rows)
    {
        rv::Workbook book;
        rv::Worksheet& s = book.firstSheet();
        // Sheet rows and columns start at 1 here. rows[i] goes to row i+1, with first in column 1
        // (A) and second in column 2 (B), so {{"甲","1"}} gives A1=甲 and B1=1.
        for (int i = 0; i < rows.size(); ++i) {
            s.setText(i + 1, 1, rows[i].first);
            s.setText(i + 1, 2, rows[i].second);
        }
        const QString path = home().file(name);
        EXPECT_TRUE(book.save(path));
        return path;
    }
    // Returns the texts in list order. Each line is the name, "_" and the phone.
    QStringList lines(const rv::FreeTextSmsDialog& w) const
    {
        QStringList out;
        for (int i = 0; i < w.cklsbxy->count(); ++i)
            out << w.cklsbxy->item(i)->text();
        return out;
    }
    // Queues the path as the next file-dialog answer and then clicks the import button. An empty
    // path stands for a cancelled dialog.
    void import(rv::FreeTextSmsDialog& w, const QString& path)
    {
        prompter().file(path);
        QTest::mouseClick(w.btndr, Qt::LeftButton);
    }
};

TEST_P(FreeTextSmsTest, ImportReadsNameAndPhoneUntilTheFirstEmptyName)
{
    rv::FreeTextSmsDialog w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("发短信"));
    import(w, xls(QStringLiteral("a.xls"), {{" 张三 ", " 13800000001 "}, {"李四", ""}, {"", "13800000003"}, {"王五", "13800000004"}}));
    EXPECT_EQ(lines(w), (QStringList{"张三_13800000001", "李四_"}));
    const rvtest::Said* open = prompter().lastSaid(rvtest::Said::OpenFile);
    ASSERT_NE(open, nullptr);
    // The open dialog must offer an *.xls filter.
    EXPECT_TRUE(open->text.contains(QStringLiteral("*.xls")));
    for (int i = 0; i < w.cklsbxy->count(); ++i)
        EXPECT_EQ(w.cklsbxy->item(i)->checkState(), Qt::Unchecked);

    // A new import replaces the list; a cancelled one leaves it.
    import(w, xls(QStringLiteral("b.xls"), {{"赵六", "13900000000"}}));
    EXPECT_EQ(lines(w), QStringList{"赵六_13900000000"});
    import(w, QString());
    EXPECT_EQ(lines(w), QStringList{"赵六_13900000000"});
    EXPECT_TRUE(prompter().messageTexts().isEmpty());
}

TEST_P(FreeTextSmsTest, ImportStopsAtRow1000)
{
    QList<QPair<QString, QString>> rows;
    for (int i = 1; i <= 1001; ++i)
        rows.append({QStringLiteral("学员%1").arg(i), QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'))});
    rv::FreeTextSmsDialog w;
    w.show();
    import(w, xls(QStringLiteral("big.xls"), rows));
    ASSERT_EQ(w.cklsbxy->count(), 1000);
    EXPECT_EQ(w.cklsbxy->item(999)->text(), QStringLiteral("学员1000_13800001000"));
}

TEST_P(FreeTextSmsTest, ImportReadsXlsxAndRefusesWhatIsNoWorkbook)
{
    const QString xlsx = home().file(QStringLiteral("list.xlsx"));
    // The .xlsx is made by python3 with openpyxl. When that run fails (rc != 0), the xlsx check is
    // skipped and only the junk-file part runs. B1 is stored as a number and must come back as
    // 13812345678, with no decimal part. B2 is text with a dash.
    const int rc = QProcess::execute(QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import openpyxl,sys\nwb=openpyxl.Workbook();ws=wb.active\n"
                        "ws['A1']='陈七';ws['B1']=13812345678\nws['A2']='周八';ws['B2']='0571-1234'\nwb.save(sys.argv[1])"),
         xlsx});
    if (rc == 0) {
        rv::FreeTextSmsDialog w;
        w.show();
        import(w, xlsx);
        EXPECT_EQ(lines(w), (QStringList{"陈七_13812345678", "周八_0571-1234"}));
    }
    // A file named .xls whose content is plain text, not a workbook.
    const QString junk = home().file(QStringLiteral("junk.xls"));
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is no workbook");
    }
    rv::FreeTextSmsDialog w;
    w.show();
    import(w, xls(QStringLiteral("one.xls"), {{"甲", "1"}}));
    import(w, junk);
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("请选择excel文件"));
    EXPECT_EQ(lines(w), QStringList{"甲_1"}) << "a failed import keeps the list";
}

TEST_P(FreeTextSmsTest, SelectAllTogglesEveryLine)
{
    rv::FreeTextSmsDialog w;
    w.show();
    import(w, xls(QStringLiteral("a.xls"), {{"甲", "1"}, {"乙", "2"}, {"丙", "3"}}));
    // spbqx toggles: the first click checks every line, the second unchecks every line.
    QTest::mouseClick(w.spbqx, Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w.cklsbxy->item(i)->checkState(), Qt::Checked);
    QTest::mouseClick(w.spbqx, Qt::LeftButton);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w.cklsbxy->item(i)->checkState(), Qt::Unchecked);
}

TEST_P(FreeTextSmsTest, OneOutboxRowPerCheckedLineWithOneSubmissionTime)
{
    // smsport=7 is the value expected in CommPort. sfzport is present too, but does not reach the
    // rows.
    writeIni("[port]\nsfzport=1001\nsmsport=7\n");
    rv::FreeTextSmsDialog w;
    w.show();
    // A "_" inside a name stays in the name; the phone is column B whole.
    import(w, xls(QStringLiteral("a.xls"),
                  {{"甲", "13800000001"}, {"乙", "13800000002"}, {"丙", "13800000003"}, {"李_四", "13800000009"}}));
    EXPECT_EQ(lines(w).value(3), QStringLiteral("李_四_13800000009"));
    for (int i : {0, 2, 3})
        w.cklsbxy->item(i)->setCheckState(Qt::Checked);
    // The text carries <, >, & and quotes so the check shows it is stored exactly as typed.
    w.mmsg->setPlainText(QStringLiteral("明天<上午>&下午 \"停课\""));
    prompter().yes();
    QTest::mouseClick(w.btnMsg, Qt::LeftButton);

    const rvtest::Said* q = prompter().lastSaid(rvtest::Said::Question);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->text, QStringLiteral("你确认要发送短信通知吗？"));
    EXPECT_EQ(q->caption, QStringLiteral("询问"));
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("数据已经提交到短信发送系统，稍后即可发送.."));
    const QStringList out = rows(QStringLiteral("select ExpressLevel,Sender,ReceiverMobileNo,Msg,CommPort from outbox order by ReceiverMobileNo"));
    EXPECT_EQ(out, (QStringList{"2||13800000001|甲 明天<上午>&下午 \"停课\"|7",
                                "2||13800000003|丙 明天<上午>&下午 \"停课\"|7",
                                "2||13800000009|李_四 明天<上午>&下午 \"停课\"|7"}));
    const QStringList times = rows(QStringLiteral("select distinct SendTime from outbox"));
    // Every row of the run shares one SendTime. Its length is 19, as in 2012-05-01 08:00:00.
    ASSERT_EQ(times.size(), 1);
    EXPECT_EQ(times[0].size(), 19);
    EXPECT_TRUE(w.memsm->toPlainText().startsWith(QStringLiteral("准备提交数据\n甲 明天")));
}

TEST_P(FreeTextSmsTest, PortRulesAndWhenNothingIsSent)
{
    rv::FreeTextSmsDialog w;
    w.show();
    import(w, xls(QStringLiteral("a.xls"), {{"甲", "13800000001"}}));
    QTest::mouseClick(w.spbqx, Qt::LeftButton);

    // An empty message: nothing happens, not even the question.
    prompter().clear();
    // With an empty message the click records nothing at all, not even the confirming question.
    QTest::mouseClick(w.btnMsg, Qt::LeftButton);
    EXPECT_TRUE(prompter().said.empty());

    w.mmsg->setPlainText(QStringLiteral("通知"));
    struct Case {
        const char* ini;   // nullptr: no file
        const char* message;
        const char* port;  // expected CommPort, nullptr: no row
    };
    // No file or an empty smsport gives the missing-port message, and a non-numeric smsport gives
    // the bad-port message; neither writes a row. A file with no smsport key but with sfzport
    // still writes a row with CommPort "0".
    const Case cases[] = {
        {nullptr, "缺少串口信息，无法连接设备", nullptr},
        {"[port]\nsmsport=\n", "缺少串口信息，无法连接设备", nullptr},
        {"[port]\nsmsport=COM1\n", "串口信息有误，无法连接设备", nullptr},
        {"[port]\nsfzport=1001\n", "数据已经提交到短信发送系统，稍后即可发送..", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no file");
        // Each case starts with no ini file, an empty outbox and a cleared prompter, so
        // lastMessage belongs to this click alone.
        QFile::remove(home().file(QStringLiteral("shebei.ini")));
        if (c.ini)
            writeIni(c.ini);
        exec(QStringLiteral("delete from outbox"));
        prompter().clear();
        prompter().yes();
        QTest::mouseClick(w.btnMsg, Qt::LeftButton);
        EXPECT_EQ(prompter().lastMessage(), QString::fromUtf8(c.message));
        EXPECT_EQ(prompter().said.back().caption, QStringLiteral("提示"));
        EXPECT_EQ(rows(QStringLiteral("select CommPort from outbox")), c.port ? QStringList{c.port} : QStringList{});
    }

    // No: nothing is written.
    exec(QStringLiteral("delete from outbox"));
    // Declining the question writes nothing.
    prompter().no();
    QTest::mouseClick(w.btnMsg, Qt::LeftButton);
    EXPECT_TRUE(rows(QStringLiteral("select Msg from outbox")).isEmpty());

    // Nothing checked: the closing message all the same, no row.
    QTest::mouseClick(w.spbqx, Qt::LeftButton);
    prompter().clear();
    prompter().yes();
    QTest::mouseClick(w.btnMsg, Qt::LeftButton);
    EXPECT_EQ(prompter().lastMessage(), QStringLiteral("数据已经提交到短信发送系统，稍后即可发送.."));
    EXPECT_TRUE(rows(QStringLiteral("select Msg from outbox")).isEmpty());
}

TEST_P(FreeTextSmsTest, ARefusedOutboxRowEndsTheRunWithoutTheSubmittedMessage)
{
    writeIni("[port]\nsmsport=7\n");
    // Without the outbox table the first insert fails.
    exec(QStringLiteral("drop table outbox"));
    rv::FreeTextSmsDialog w;
    w.show();
    import(w, xls(QStringLiteral("a.xls"), {{"甲", "13800000001"}, {"乙", "13800000002"}, {"丙", "13800000003"}}));
    QTest::mouseClick(w.spbqx, Qt::LeftButton);
    w.mmsg->setPlainText(QStringLiteral("通知"));
    prompter().clear();
    prompter().yes();
    QTest::mouseClick(w.btnMsg, Qt::LeftButton);
    // One error in the runner's form, and no claim that the data went out.
    ASSERT_EQ(prompter().messageTexts().size(), 1);
    EXPECT_EQ(prompter().said.back().caption, QStringLiteral("出错"));
    EXPECT_FALSE(prompter().messageTexts().contains(QStringLiteral("数据已经提交到短信发送系统，稍后即可发送..")));
    EXPECT_TRUE(w.btnMsg->isEnabled());
}

RV_DB_TEST_SUITE(FreeTextSmsTest);

} // namespace
