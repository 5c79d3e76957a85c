/*
 * Hashes and checks passwords in libsodium's Argon2 string format, which carries its own salt and
 * cost settings. A clear-text stored value is accepted by exact comparison and marked for
 * rehashing.
 */
#include "platform/passwords.h"

#include <sodium.h>
#include <stdexcept>

namespace rv {

namespace {
void initSodium()
{
    // sodium_init runs once per process; if it failed, every later call throws again.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

QString hashPassword(const QString& plain)
{
    initSodium();
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // crypto_pwhash_str leaves a NUL-terminated ASCII string in the buffer.
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2id$")) || stored.startsWith(QLatin1String("$argon2i$"));
}

PasswordCheck checkPassword(const QString& stored, const QString& typed)
{
    PasswordCheck r;
    if (isPasswordHash(stored)) {
        initSodium();
        const QByteArray hash = stored.toLatin1();
        const QByteArray utf8 = typed.toUtf8();
        // A stored hash never sets needsUpgrade, only ok.
        r.ok = crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                        static_cast<unsigned long long>(utf8.size())) == 0;
        return r;
    }
    // Clear text from an older database: constant-time, exact comparison.
    const QByteArray a = stored.toUtf8();
    const QByteArray b = typed.toUtf8();
    // Lengths are compared first because sodium_memcmp compares a fixed byte count; an empty
    // stored value matches only an empty typed one.
    r.ok = a.size() == b.size() && sodium_memcmp(a.constData(), b.constData(), static_cast<size_t>(a.size())) == 0;
    r.needsUpgrade = r.ok;
    return r;
}

} // namespace rv
