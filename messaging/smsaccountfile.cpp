// The account file's scrambling and decoding: Qt Core only (see smsaccount.h).
#include "messaging/smsaccount.h"

namespace rv {

namespace {
constexpr int kFileBytes = 261;
constexpr int kIgnored = 10;
} // namespace

// Leaves the high nibble of each byte and XORs only its low nibble with the low nibble of the key
// byte, cycling the key, so applying it twice gives back the input: 0x41 with key byte 0x07
// becomes 0x46, then 0x41 again.
QByteArray scrambleAccountText(const QByteArray& text, const QByteArray& key)
{
    QByteArray out = text;
    if (key.isEmpty())
        return out;
    for (int i = 0; i < out.size(); ++i) {
        const auto b = static_cast<unsigned char>(out[i]);
        const auto k = static_cast<unsigned char>(key[i % key.size()]);
        out[i] = static_cast<char>((b & 0xF0) | ((b ^ k) & 0x0F));
    }
    return out;
}

std::optional<SmsAccount> decodeAccountFile(const QByteArray& bytes, const QByteArray& key)
{
    // Shorter input yields nothing; bytes past kFileBytes are ignored.
    if (bytes.size() < kFileBytes)
        return std::nullopt;
    const QByteArray raw = bytes.left(kFileBytes);
    // The NUL cut is made on the stored bytes, before unscrambling.
    const qsizetype zero = raw.indexOf('\0');
    const QByteArray text = scrambleAccountText(zero < 0 ? raw : raw.left(zero), key);
    // Text of kIgnored bytes or fewer leaves rest empty, giving empty sn and pwd.
    const QByteArray rest = text.mid(kIgnored);
    const qsizetype amp = rest.indexOf('&');
    SmsAccount account;
    // Without '&' the whole remainder is the password and sn stays empty; with several, only the
    // first splits.
    if (amp < 0) {
        account.pwd = QString::fromUtf8(rest);
    } else {
        account.sn = QString::fromUtf8(rest.left(amp));
        account.pwd = QString::fromUtf8(rest.mid(amp + 1));
    }
    return account;
}

} // namespace rv
