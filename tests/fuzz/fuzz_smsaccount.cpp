// The SMS account file (smsco/MessageKey.db) on arbitrary bytes.
#include "messaging/smsaccount.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto account = rv::decodeAccountFile(bytes, QByteArrayLiteral("hMqJx5Ds"));
    if (bool(account) != (size >= 261))  // the file holds 261 bytes or is unreadable
        __builtin_trap();
    // The scrambling undoes itself.
    if (rv::scrambleAccountText(rv::scrambleAccountText(bytes, "k3y!"), "k3y!") != bytes)
        __builtin_trap();
    return 0;
}
