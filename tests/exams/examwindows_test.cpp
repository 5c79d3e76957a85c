// The windows of 5.4 and 5.8 to 5.10 as the main menu opens them: registered
// under their given names, shown on a fresh database with nothing to say.
#include "exams/exambookinglistdialog.h"
#include "widgets/windowregistry.h"
#include "tests/exams/bookingfixture.h"

#include <memory>

namespace {

class ExamWindowsTest : public bookingtest::BookingTest {};

TEST_P(ExamWindowsTest, RegisteredUnderTheirGivenNamesAndShownOnAFreshDatabase)
{
    rv::WindowRegistry r;
    rv::registerExamsWindows(r);
    const char* names[] = {"Tfrmykd", "Tfrmxyksqk", "Tfrmxyxsqk", "Tfrmbkxy", "Tfrmkswd", "Tfrmmsgkaoshi"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const rv::WindowEntry* e = r.find(QString::fromLatin1(name));
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->keep);
        std::unique_ptr<QDialog> w(e->create(nullptr, QStringLiteral("3")));
        ASSERT_TRUE(w);
        EXPECT_EQ(w->objectName(), QString::fromLatin1(name + 1));
        EXPECT_FALSE(w->windowTitle().isEmpty());
        w->show();
        w->close();
    }
    // The menu's subject code reaches the booking-list window.
    std::unique_ptr<QDialog> w(r.find(QStringLiteral("Tfrmykd"))->create(nullptr, QStringLiteral("3")));
    EXPECT_EQ(static_cast<rv::ExamBookingListDialog*>(w.get())->subject(), QStringLiteral("3"));
    EXPECT_TRUE(prompter().said.empty());
}

RV_DB_TEST_SUITE(ExamWindowsTest);

} // namespace
