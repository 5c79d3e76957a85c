// The device settings file shebei.ini and its dialog.
#include "messaging/devicesettings.h"
#include "messaging/devicesettingsdialog.h"
#include "messaging/freetextsmsdialog.h"
#include "tests/support/scriptedprompter.h"
#include "tests/support/temphome.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test has a temporary home, where shebei.ini lives, and a scripted prompter that records
// every message instead of showing it.
class DeviceSettingsTest : public ::testing::Test {
protected:
    rvtest::TempHome home;
    rvtest::ScriptedPrompter prompter;

    QString ini() const { return rv::deviceSettingsPath(); }
    void writeIni(const QByteArray& text)
    {
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray readIni()
    {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(DeviceSettingsTest, OpeningShowsThePortsAndSavingWritesBothKeysKeepingTheRest)
{
    // The section is named "[PORT]" and the key "SfzPort = 1001", in mixed case with spaces, while
    // [other] also has a smsport; only the [port] section's values may be read.
    writeIni("; devices\r\n[other]\r\nsmsport=99\r\n[PORT]\r\nSfzPort = 1001\r\nsmsport=3\r\nextra=keep\r\n");
    rv::DeviceSettingsDialog w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("外接设备参数设置"));
    EXPECT_EQ(w.edtjk->text(), QStringLiteral("1001"));
    EXPECT_EQ(w.edtdxm->text(), QStringLiteral("3"));
    EXPECT_TRUE(prompter.said.empty());

    w.edtjk->clear();
    // The field takes only digits, at most four, so "1a2-3 45" keeps 1, 2, 3, 4 and drops the
    // trailing 5.
    QTest::keyClicks(w.edtjk, QStringLiteral("1a2-3 45"));
    EXPECT_EQ(w.edtjk->text(), QStringLiteral("1234")) << "only digits, at most four";
    w.edtdxm->clear();
    QTest::keyClicks(w.edtdxm, QStringLiteral("x167"));
    // "x167" becomes "16": the letter is refused and the third digit does not fit in the field.
    EXPECT_EQ(w.edtdxm->text(), QStringLiteral("16"));
    QTest::mouseClick(w.btnsave, Qt::LeftButton);
    EXPECT_EQ(prompter.lastMessage(), QStringLiteral("更新成功"));
    EXPECT_EQ(prompter.said.back().caption, QStringLiteral("提示"));
    // Only the two values change. The key keeps its spelling "SfzPort", the spaces around '=' go,
    // and the comment, the other section, "extra" and the CRLF line ends stay.
    EXPECT_EQ(readIni(), QByteArray("; devices\r\n[other]\r\nsmsport=99\r\n[PORT]\r\nSfzPort=1234\r\nsmsport=16\r\nextra=keep\r\n"));
}

TEST_F(DeviceSettingsTest, SavingKeepsTheFilesEncodingAndItsCommentsIntact)
{
    const QByteArray utf8Comment = "; 读卡器与短信猫的端口\r\n";
    struct Case {
        const char* what;
        QByteArray before;   // the file as written by someone else
        QByteArray after;    // after saving ports 7 and 8
    };
    // These bytes are not valid UTF-8, so a save that re-encoded the file would change them.
    const QByteArray gbkComment("; \xB6\xC1\xBF\xA8\xC6\xF7\r\n");   // "读卡器" in GBK
    const Case cases[] = {
        {"GBK of older installations", gbkComment + "[port]\r\nsfzport=1\r\nsmsport=2\r\n",
         gbkComment + "[port]\r\nsfzport=7\r\nsmsport=8\r\n"},
        {"UTF-8", utf8Comment + "[port]\r\nsfzport=1\r\nsmsport=2\r\n", utf8Comment + "[port]\r\nsfzport=7\r\nsmsport=8\r\n"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + utf8Comment + "[port]\r\nsfzport=1\r\nsmsport=2\r\n",
         "\xEF\xBB\xBF" + utf8Comment + "[port]\r\nsfzport=7\r\nsmsport=8\r\n"},
        // Three marks: the section header behind them is still found.
        {"several byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF[port]\nsfzport=1\nsmsport=2\n",
         "\xEF\xBB\xBF[port]\nsfzport=7\nsmsport=8\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeIni(c.before);
        {
            rv::DeviceSettingsDialog w;
            w.show();
            EXPECT_EQ(w.edtjk->text(), QStringLiteral("1"));
            EXPECT_EQ(w.edtdxm->text(), QStringLiteral("2"));
            w.edtjk->setText(QStringLiteral("7"));
            w.edtdxm->setText(QStringLiteral("8"));
            QTest::mouseClick(w.btnsave, Qt::LeftButton);
        }
        EXPECT_EQ(readIni(), c.after);
        // After each save the modem channel reads the new port from the file.
        EXPECT_EQ(rv::smsPortText(), QStringLiteral("8"));
    }
    EXPECT_EQ(prompter.messageTexts().count(QStringLiteral("更新成功")), 4);
}

TEST_F(DeviceSettingsTest, AbsentKeysAreAddedToTheSection)
{
    // The section exists but has neither key.
    writeIni("[port]\n");
    rv::DeviceSettingsDialog w;
    w.show();
    EXPECT_TRUE(w.edtjk->text().isEmpty());
    EXPECT_TRUE(w.edtdxm->text().isEmpty());
    EXPECT_TRUE(prompter.said.empty());
    // Before saving, the missing key reads as port "0".
    EXPECT_EQ(rv::smsPortText(), QStringLiteral("0")) << "a file without the key gives port 0";
    w.edtjk->setText(QStringLiteral("5"));
    QTest::mouseClick(w.btnsave, Qt::LeftButton);
    // Both keys are appended to the section in the order sfzport, smsport, and the untouched empty
    // field is written as "smsport=" with no value.
    EXPECT_EQ(readIni(), QByteArray("[port]\nsfzport=5\nsmsport=\n"));
    // Saved empty: the modem channel now has no port.
    EXPECT_EQ(rv::smsPortText(), QString());
}

TEST_F(DeviceSettingsTest, WithoutTheFileTheDialogWarnsAndNeverCreatesIt)
{
    // No shebei.ini in the home folder: opening warns about the missing file.
    rv::DeviceSettingsDialog w;
    w.show();
    EXPECT_EQ(prompter.lastMessage(), QStringLiteral("shebei.ini设备连接配置文件丢失"));
    EXPECT_EQ(prompter.said.back().icon, rv::Icon::Warning);
    EXPECT_TRUE(w.edtjk->text().isEmpty());
    EXPECT_TRUE(w.edtdxm->text().isEmpty());
    w.edtdxm->setText(QStringLiteral("2"));
    QTest::mouseClick(w.btnsave, Qt::LeftButton);
    // Saving is refused with its own message and must not create the file.
    EXPECT_EQ(prompter.lastMessage(), QStringLiteral("shebei.ini文件丢失，请联系管理员修复程序"));
    EXPECT_FALSE(QFileInfo::exists(ini()));
    EXPECT_EQ(rv::smsPortText(), QString());
}

TEST_F(DeviceSettingsTest, CloseButtonCloses)
{
    writeIni("[port]\nsfzport=1\nsmsport=1\n");
    rv::DeviceSettingsDialog w;
    w.show();
    QTest::mouseClick(w.btnclose, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

// "0" is a valid port. An empty text and a malformed one (a name like "COM3" or a negative number)
// fail with different messages.
TEST(ModemPort, PortRulesOfTheModemChannel)
{
    struct Case {
        const char* text;
        bool ok;
        int port;
        const char* message;
    };
    const Case cases[] = {
        {"3", true, 3, ""},
        {"0", true, 0, ""},
        {"", false, 0, "缺少串口信息，无法连接设备"},
        {"COM3", false, 0, "串口信息有误，无法连接设备"},
        {"-1", false, 0, "串口信息有误，无法连接设备"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString message;
        const std::optional<int> port = rv::smsPortFromText(QString::fromUtf8(c.text), &message);
        EXPECT_EQ(port.has_value(), c.ok);
        if (c.ok)
            EXPECT_EQ(*port, c.port);
        else
            EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
}

} // namespace
