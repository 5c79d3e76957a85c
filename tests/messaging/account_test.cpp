// The SMS account file smsco/MessageKey.db.
#include "messaging/smsaccount.h"
#include "platform/home.h"
#include "platform/osservices.h"
#include "tests/support/temphome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The file as the format describes it, built independently of the program:
// scrambled text, a zero, padding up to `size` bytes.
QByteArray makeFile(const QByteArray& plain, const QByteArray& key, int size = 261, char pad = '\0')
{
    QByteArray out;
    for (int i = 0; i < plain.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(plain[i]);
        const unsigned char k = static_cast<unsigned char>(key[i % 8]);
        // Keeps the high four bits and XORs the low four with the key byte's low four; the key is
        // indexed modulo 8, so it needs eight bytes. For example, 0x31 with key byte 0x68 gives
        // 0x30 | (0x1 ^ 0x8) = 0x39.
        out += static_cast<char>((b & 0xF0) | ((b & 0x0F) ^ (k & 0x0F)));
    }
    // The zero that ends the record; the reader ignores everything after it.
    out += '\0';
    while (out.size() < size)
        out += pad;
    // Cuts the result to size when the text plus its zero is longer, and gives an empty array for
    // a negative size.
    return out.left(qMax(size, 0));
}

void put(const QString& path, const QByteArray& bytes)
{
    // Creates the smsco folder first, since the temporary home starts without it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT in a void helper only returns from put; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each test gets its own temporary home folder, so the account file and settings never leak
// between tests.
class AccountFileTest : public ::testing::Test {
protected:
    rvtest::TempHome home;
};

TEST_F(AccountFileTest, LivesInSmscoOfTheHomeFolder)
{
    EXPECT_EQ(rv::accountFilePath(), rv::homeDir() + QStringLiteral("/smsco/MessageKey.db"));
    // No file yet, which reads as Missing, not Unreadable.
    EXPECT_EQ(rv::readAccountFile().status, rv::SmsAccountRead::Missing);
}

TEST_F(AccountFileTest, ReadsAFileWrittenByTheFormatsRules)
{
    struct Case {
        const char* plain;
        const char* sn;
        const char* pwd;
    };
    // The reader skips the first ten characters, then splits the rest at its first '&' into Sn and
    // Pwd.
    const Case cases[] = {
        {"0123456789SDK-888-01&secret", "SDK-888-01", "secret"},
        {"0123456789SN&pa&ss", "SN", "pa&ss"},          // Pwd is everything after the first '&'
        {"0123456789nosplit", "", "nosplit"},           // no '&': Sn empty, Pwd the rest
        {"short", "", ""},                              // fewer than the ten ignored characters
        {"0123456789&", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain);
        put(rv::accountFilePath(), makeFile(c.plain, rv::defaultAccountKey()));
        const rv::SmsAccountRead r = rv::readAccountFile();
        ASSERT_EQ(r.status, rv::SmsAccountRead::Ok) << r.error.toStdString();
        EXPECT_EQ(r.account.sn, QString::fromUtf8(c.sn));
        EXPECT_EQ(r.account.pwd, QString::fromUtf8(c.pwd));
    }
}

TEST_F(AccountFileTest, BytesAfterTheFirstZeroAndBeyond261AreIgnored)
{
    // The padding after the zero is 'x' rather than zeros, and extra bytes follow byte 261;
    // neither may reach Sn or Pwd.
    QByteArray bytes = makeFile("ABCDEFGHIJsn&pw", rv::defaultAccountKey(), 261, 'x');
    bytes += "trailing bytes after the record";
    put(rv::accountFilePath(), bytes);
    const rv::SmsAccountRead r = rv::readAccountFile();
    ASSERT_EQ(r.status, rv::SmsAccountRead::Ok);
    EXPECT_EQ(r.account.sn, QStringLiteral("sn"));
    EXPECT_EQ(r.account.pwd, QStringLiteral("pw"));
}

TEST_F(AccountFileTest, AShortOrUnopenableFileIsAReadError)
{
    // One byte short of 261 is a read error, and the message names the file.
    put(rv::accountFilePath(), makeFile("0123456789sn&pw", rv::defaultAccountKey(), 260));
    rv::SmsAccountRead r = rv::readAccountFile();
    EXPECT_EQ(r.status, rv::SmsAccountRead::Unreadable);
    EXPECT_TRUE(r.error.contains(QStringLiteral("MessageKey.db"))) << r.error.toStdString();

    put(rv::accountFilePath(), QByteArray());
    EXPECT_EQ(rv::readAccountFile().status, rv::SmsAccountRead::Unreadable);

    QFile::remove(rv::accountFilePath());
    // A folder at the file's path makes the open fail, which must also be reported with a message.
    QDir().mkpath(rv::accountFilePath());   // a folder where the file should be
    r = rv::readAccountFile();
    EXPECT_EQ(r.status, rv::SmsAccountRead::Unreadable);
    EXPECT_FALSE(r.error.isEmpty());
}

TEST_F(AccountFileTest, WriteAndReadBack)
{
    struct Case {
        QString sn, pwd;
    };
    const Case cases[] = {
        {QStringLiteral("SDK-888-01"), QStringLiteral("p@ss&word=1")},
        {QStringLiteral("帐号"), QStringLiteral("密码 with spaces")},
        {QStringLiteral("a"), QString(240, QLatin1Char('z'))},   // as long as fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sn.toStdString());
        QString error;
        ASSERT_TRUE(rv::writeAccountFile(c.sn, c.pwd, rv::accountFilePath(), &error)) << error.toStdString();
        QFile f(rv::accountFilePath());
        EXPECT_EQ(f.size(), 261);
        // The written file must not be readable by group or others.
        EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        // The stored password bytes must differ from its UTF-8 text.
        EXPECT_FALSE(raw.contains(c.pwd.toUtf8())) << "the password is stored in the clear";
        const rv::SmsAccountRead r = rv::readAccountFile();
        ASSERT_EQ(r.status, rv::SmsAccountRead::Ok);
        EXPECT_EQ(r.account.sn, c.sn);
        EXPECT_EQ(r.account.pwd, c.pwd);
    }
}

TEST_F(AccountFileTest, WriteRefusesWhatCannotBeReadBack)
{
    const QString path = rv::accountFilePath();
    QString error;
    // An '&' in Sn would move the split when reading back, giving Sn "a" and Pwd "b&pw", so the
    // write is refused with an error.
    EXPECT_FALSE(rv::writeAccountFile(QStringLiteral("a&b"), QStringLiteral("pw"), path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(rv::writeAccountFile(QStringLiteral("a"), QStringLiteral("p\tw"), path, &error));
    // 250 z's would need 263 bytes in the same layout, which is more than 261.
    EXPECT_FALSE(rv::writeAccountFile(QStringLiteral("a"), QString(250, QLatin1Char('z')), path, &error));
    // None of the refused writes left a file behind.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(AccountFileTest, TheKeyIsASettingAndBothSidesUseIt)
{
    rv::setSetting(QStringLiteral("sms/accountKey"), QStringLiteral("ABCDEFGH"));
    // An eight-character setting is taken as the key.
    EXPECT_EQ(rv::accountKey(), QByteArray("ABCDEFGH"));
    ASSERT_TRUE(rv::writeAccountFile(QStringLiteral("sn"), QStringLiteral("pw")));
    EXPECT_EQ(rv::readAccountFile().account.pwd, QStringLiteral("pw"));
    // An independent file with this key reads too; with the default key it reads as something else.
    put(rv::accountFilePath(), makeFile("0123456789xy&zw", "ABCDEFGH"));
    EXPECT_EQ(rv::readAccountFile().account.sn, QStringLiteral("xy"));
    // A five-character key is not accepted, and the default key is used instead.
    rv::setSetting(QStringLiteral("sms/accountKey"), QStringLiteral("short"));
    EXPECT_EQ(rv::accountKey(), rv::defaultAccountKey());
    // The file scrambled with the custom key no longer reads as "xy" under the default key.
    EXPECT_NE(rv::readAccountFile().account.sn, QStringLiteral("xy"));
}

TEST_F(AccountFileTest, ScramblingTwiceGivesTheTextBack)
{
    // Includes 0x7f, 0x80 and 0xff, so bytes with the high bit set are covered too.
    const QByteArray text = "0123456789 Sn&Pwd ~\x7f\x80\xff";
    const QByteArray once = rv::scrambleAccountText(text, rv::defaultAccountKey());
    EXPECT_NE(once, text);
    for (int i = 0; i < text.size(); ++i)
        EXPECT_EQ(once[i] & 0xF0, text[i] & 0xF0) << "byte " << i << " lost its high bits";
    EXPECT_EQ(rv::scrambleAccountText(once, rv::defaultAccountKey()), text);
}

TEST_F(AccountFileTest, CommandLineWritesFromStandardInput)
{
    const QString path = rv::accountFilePath();
    QString out, err;
    // Standard input holds Sn on the first line and the password on the second; CRLF line ends are
    // stripped, and an '&' inside the password is kept.
    EXPECT_EQ(rv::writeAccountCommand(QStringLiteral("SDK-1\r\nse&cret\r\n"), path, &out, &err), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("MessageKey.db")));
    const rv::SmsAccountRead r = rv::readAccountFile();
    EXPECT_EQ(r.account.sn, QStringLiteral("SDK-1"));
    EXPECT_EQ(r.account.pwd, QStringLiteral("se&cret"));

    // Empty input, a missing password and an empty Sn are input errors with exit code 2.
    for (const char* input : {"", "only-sn\n", "\nonly-password\n"}) {
        SCOPED_TRACE(input);
        err.clear();
        EXPECT_EQ(rv::writeAccountCommand(QString::fromUtf8(input), path, &out, &err), 2);
        EXPECT_FALSE(err.isEmpty());
    }
    // A well-formed but unwritable account (an '&' in Sn) gives exit code 1, and the earlier file
    // must stay as it was.
    EXPECT_EQ(rv::writeAccountCommand(QStringLiteral("a&b\npw\n"), path, &out, &err), 1);
    EXPECT_EQ(rv::readAccountFile().account.sn, QStringLiteral("SDK-1")) << "a refused account replaced the file";
}

} // namespace
