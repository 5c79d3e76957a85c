// Report templates on arbitrary bytes: loading, then the page count of what
// loaded, as a preview would ask for it.
#include "platform/report.h"

#include <QGuiApplication>

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt's warnings on bad input (a seek past the end) would only flood the log.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int n = 1;
    static QGuiApplication app(n, *argv);
    (void)argc;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    rv::Report report;
    QString error;
    if (!report.loadFromData(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &error)) {
        if (error.isEmpty())
            __builtin_trap();
        return 0;
    }
    for (const QString& name : report.fieldNames())
        (void)report.field(name);
    (void)report.pageCount();
    return 0;
}
