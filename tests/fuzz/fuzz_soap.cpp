// Answers of the SMS web service on arbitrary bytes.
#include "platform/soapclient.h"

#include <cstddef>
#include <cstdint>

// The same bytes are parsed as the answer to both operations with HTTP status 200, where any
// failure must carry an error text; the status-500 parse is only required to return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const char* operation : {"mt", "balance"}) {
        const rv::SoapResult r = rv::parseSoapResponse(body, QString::fromLatin1(operation), 200);
        if (!r.ok && r.error.isEmpty())
            __builtin_trap();
    }
    (void)rv::parseSoapResponse(body, QStringLiteral("mt"), 500);
    return 0;
}
