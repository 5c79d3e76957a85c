#pragma once
// Stored passwords: Argon2id hashes (libsodium). A password found in the clear
// (an older database) still matches and is flagged for upgrade.
#include <QString>

namespace rv {

QString hashPassword(const QString& plain);
bool isPasswordHash(const QString& stored);

struct PasswordCheck {
    bool ok = false;
    bool needsUpgrade = false;   // matched a password stored in the clear
};
// Exact comparison: blanks at either end count.
PasswordCheck checkPassword(const QString& stored, const QString& typed);

} // namespace rv
