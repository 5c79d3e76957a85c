// INI files (shebei.ini) on arbitrary bytes: reading a key, and writing keys
// into the file, which reads it first.
#include "platform/inifile.h"

#include "tests/fuzz/fuzzfile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const FuzzFile file(QStringLiteral("shebei.ini"));
    if (!file.write(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
        return 0;
    const QString& path = file.path();
    (void)rv::readIniValue(path, QStringLiteral("port"), QStringLiteral("sfzport"));
    (void)rv::readIniValue(path, QStringLiteral("设备"), QStringLiteral("端口"));
    QString error;
    rv::writeIniValues(path, QStringLiteral("port"), {{QStringLiteral("smsport"), QStringLiteral("3")},
                                                          {QStringLiteral("新键"), QStringLiteral("值")}}, &error);
    const rv::IniRead back = rv::readIniValue(path, QStringLiteral("port"), QStringLiteral("sfzport"));
    (void)back;
    return 0;
}
