// The scheduling windows the menu opens, under their given class names.
#include "widgets/windowregistry.h"
#include "tests/scheduling/schedfixture.h"

#include <memory>

namespace {

// The empty subclass gives TEST_P a fixture name of its own over the shared scheduling fixture,
// and RV_DB_TEST_SUITE at the end of the file registers it.
class SchedulingWindowsTest : public schedtest::SchedTest {};

TEST_P(SchedulingWindowsTest, EveryWindowIsRegisteredUnderItsClassName)
{
    rv::WindowRegistry r;
    rv::registerSchedulingWindows(r);
    const char* names[] = {"Tfrmjiaolian", "Tfrmcheliang", "Tfrmwhxlcd", "Tfrmyszpkb", "Tfrmyyxyxx",
                           "Tfrmapk",      "Tfrmcoutpkb",  "Tfrmqxyy",   "Tfrmjltb"};
    for (const char* name : names) {
        const rv::WindowEntry* e = r.find(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr) << name;
        EXPECT_FALSE(e->keep) << name;
        // The unique_ptr owns each window the registry's factory makes, so each window is deleted
        // before the next name is tried.
        std::unique_ptr<QDialog> w(e->create(nullptr, QString()));
        ASSERT_TRUE(w) << name;
        // name + 1 skips the leading 'T', so each window's object name must be its class name
        // without that letter; for example "Tfrmjltb" must give "frmjltb".
        EXPECT_EQ(w->objectName(), QString::fromLatin1(name + 1)) << name;
        EXPECT_FALSE(w->windowTitle().isEmpty()) << name;
        w->show();
        w->close();
    }
    // Showing and closing all nine windows must raise no prompt at all.
    EXPECT_TRUE(prompter().said.empty());
}

RV_DB_TEST_SUITE(SchedulingWindowsTest);

} // namespace
