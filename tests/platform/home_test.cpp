/*
 * Checks that safeFileName turns slashes, backslashes, colons and a bare ".." into underscores and
 * leaves other names, Chinese included, untouched.
 */
#include "platform/home.h"

#include <gtest/gtest.h>

TEST(SafeFileName, KeepsNamesInsideTheirFolder)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"张三", "张三"},
        {"../../etc/passwd", ".._.._etc_passwd"},
        {"a\\b:c", "a_b_c"},
        {"..", "_"},
        {"第1组", "第1组"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rv::safeFileName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}
