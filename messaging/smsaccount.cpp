/*
 * Reads and writes the SMS account file. Reading checks that the path exists and opens as a file,
 * then passes its first 261 bytes and the key in force to decodeAccountFile, turning each failure
 * into a status and an operator message. Writing checks Sn and Pwd, puts ten random characters in
 * front, scrambles and zero-pads the text to 261 bytes, and replaces the file through QSaveFile.
 * writeAccountCommand wraps this for standard input and exit codes.
 */
#include "messaging/smsaccount.h"

#include "platform/home.h"
#include "platform/osservices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

namespace rv {

namespace {
// The whole file's size; written files are padded to exactly this.
constexpr int kFileBytes = 261;
// Random characters placed before Sn and skipped when read.
constexpr int kIgnored = 10;

QString readError(const QString& path, const QString& why)
{
    return QStringLiteral("读取短信帐户文件“%1”时出错：%2").arg(QDir::toNativeSeparators(path), why);
}

bool hasControl(const QString& s)
{
    // Catches C0 controls and DEL, so a newline or tab in Sn or Pwd is refused.
    for (QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}
} // namespace

QString accountFilePath() { return homePath(QStringLiteral("smsco/MessageKey.db")); }

QByteArray defaultAccountKey() { return QByteArrayLiteral("hMqJx5Ds"); }

QByteArray accountKey()
{
    const QString k = setting(QStringLiteral("sms/accountKey")).toString();
    // Any other length, or a space, control or non-ASCII character, falls back to the default key.
    bool ascii = k.size() == 8;
    for (QChar c : k)
        ascii = ascii && c.unicode() > 0x20 && c.unicode() < 0x7f;
    return ascii ? k.toLatin1() : defaultAccountKey();
}

SmsAccountRead readAccountFile(const QString& path)
{
    SmsAccountRead r;
    const QFileInfo info(path);
    if (!info.exists()) {
        r.status = SmsAccountRead::Missing;
        return r;
    }
    r.status = SmsAccountRead::Unreadable;
    QFile f(path);
    if (info.isDir() || !f.open(QIODevice::ReadOnly)) {
        r.error = readError(path, info.isDir() ? QStringLiteral("它是一个文件夹") : f.errorString());
        return r;
    }
    const std::optional<SmsAccount> account = decodeAccountFile(f.read(kFileBytes), accountKey());
    if (!account) {
        // The message reports the short-file case that the decoder refuses.
        r.error = readError(path, QStringLiteral("文件不完整（不足%1字节）").arg(kFileBytes));
        return r;
    }
    r.status = SmsAccountRead::Ok;
    r.account = *account;
    return r;
}

bool writeAccountFile(const QString& sn, const QString& pwd, const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // '&' separates Sn from Pwd, so it may appear in Pwd but not in Sn.
    if (sn.contains(QLatin1Char('&')))
        return fail(QStringLiteral("帐号不能含有“&”"));
    if (hasControl(sn) || hasControl(pwd))
        return fail(QStringLiteral("帐号和密码不能含有控制字符"));
    QByteArray prefix;
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int i = 0; i < kIgnored; ++i)
        prefix += kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)];
    const QByteArray text = prefix + sn.toUtf8() + '&' + pwd.toUtf8();
    // Keeping at most 260 bytes leaves room for a zero terminator. Example: 10 prefix bytes plus
    // '&' leave 249 bytes for Sn and Pwd together, as the message says.
    if (text.size() > kFileBytes - 1)
        return fail(QStringLiteral("帐号和密码太长（合计最多%1字节）").arg(kFileBytes - 1 - kIgnored - 1));
    QByteArray bytes = scrambleAccountText(text, accountKey());
    // The zero padding supplies the terminator and fills the file to 261 bytes.
    bytes.append(QByteArray(kFileBytes - bytes.size(), '\0'));

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("无法建立文件夹“%1”").arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(path), f.errorString()));
    // Permissions are set on the temporary file before the data goes in, and again on the final
    // path after commit.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(bytes);
    if (!f.commit())
        return fail(QStringLiteral("无法写入“%1”：%2").arg(QDir::toNativeSeparators(path), f.errorString()));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

int writeAccountCommand(const QString& input, const QString& path, QString* out, QString* err)
{
    QStringList lines = input.split(QLatin1Char('\n'));
    for (QString& l : lines) {
        // Stripping trailing CRs accepts Windows line endings; Pwd is otherwise kept as typed,
        // spaces included, while Sn is trimmed.
        while (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    const QString sn = lines.value(0).trimmed();
    const QString pwd = lines.value(1);
    if (sn.isEmpty() || pwd.isEmpty()) {
        *err = QStringLiteral("the SMS account is read from standard input: the account (Sn) on the first line, "
                              "the password (Pwd) on the second");
        return 2;
    }
    QString error;
    if (!writeAccountFile(sn, pwd, path, &error)) {
        *err = error;
        return 1;
    }
    *out = QStringLiteral("wrote %1").arg(QDir::toNativeSeparators(path));
    return 0;
}

} // namespace rv
