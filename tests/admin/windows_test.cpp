/*
 * Checks that registerAdminWindows puts each listed window class into a WindowRegistry, that only
 * Tfrmxfinfo is marked keep, and that each entry's create builds a titled dialog named after its
 * class minus the first character, with no prompt raised along the way.
 */
#include "widgets/windowregistry.h"
#include "tests/admin/admintest.h"

#include <memory>

using rvtest::DbTest;

class AdminWindowsTest : public DbTest {};

TEST_P(AdminWindowsTest, EveryWindowIsRegisteredAndOnlyTheBranchesKeepTheirInstance)
{
    rv::WindowRegistry r;
    rv::registerAdminWindows(r);
    const char* names[] = {"Tfrmjiaose", "Tfrmfpqx", "Tfrmglry", "TfrmeditPws", "Tfrmxfinfo", "Tfrmjzlx", "Tfrmdcrs"};
    for (const char* name : names) {
        const rv::WindowEntry* e = r.find(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->keep, QByteArray(name) == "Tfrmxfinfo") << name;
        std::unique_ptr<QDialog> w(e->create(nullptr, QString()));
        ASSERT_TRUE(w) << name;
        EXPECT_EQ(w->objectName(), QString::fromLatin1(name + 1)) << name;   // the form name: the class name without its T
        EXPECT_FALSE(w->windowTitle().isEmpty()) << name;
    }
    EXPECT_TRUE(prompter().said.empty());
}

RV_DB_TEST_SUITE(AdminWindowsTest);
