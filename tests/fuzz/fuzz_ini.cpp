// INI files (shebei.ini) on arbitrary bytes: reading a key, and writing keys
// into the file, which reads it first.
#include "platform/inifile.h"

#include <QFile>
#include <QTemporaryDir>

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
std::unique_ptr<QTemporaryDir> g_dir;
QString g_path;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Qt's warnings on bad input (a seek past the end) would only flood the log.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    g_dir = std::make_unique<QTemporaryDir>();
    g_path = g_dir->filePath(QStringLiteral("shebei.ini"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile f(g_path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    f.close();
    (void)rv::readIniValue(g_path, QStringLiteral("port"), QStringLiteral("sfzport"));
    (void)rv::readIniValue(g_path, QStringLiteral("设备"), QStringLiteral("端口"));
    QString error;
    rv::writeIniValues(g_path, QStringLiteral("port"), {{QStringLiteral("smsport"), QStringLiteral("3")},
                                                          {QStringLiteral("新键"), QStringLiteral("值")}}, &error);
    const rv::IniRead back = rv::readIniValue(g_path, QStringLiteral("port"), QStringLiteral("sfzport"));
    (void)back;
    return 0;
}
