// The tests' main: an offscreen QApplication around GoogleTest.
#include "tests/support/childprocess.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ravadaza"));
    // Started by a test as another workstation: only that role runs.
    if (int code = 0; rvtest::runChildRoleIfAsked(&code))
        return code;
    return RUN_ALL_TESTS();
}
