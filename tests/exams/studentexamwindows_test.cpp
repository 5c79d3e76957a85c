// The windows of the students' road through the exams, as the main window's
// menu opens them (the per-subject ones with the subject of their menu line).
#include "exams/preexamscoresdialog.h"
#include "tests/exams/examtest.h"
#include "widgets/windowregistry.h"

#include <memory>

using namespace rvtest;

class StudentExamWindowsTest : public ExamTest {};

TEST_P(StudentExamWindowsTest, EveryWindowIsRegisteredUnderItsName)
{
    rv::WindowRegistry r;
    rv::registerExamsWindows(r);
    const struct {
        const char* name;
        bool perSubject;
    } windows[] = {{"Tfrmksdd", false}, {"Tfrmykgz", false}, {"Tfrmjxyk", true}, {"Tfrmtjykxy", false},
                   {"Tfrmwckxy", true}, {"Tfrmkscj", true}, {"Tfrmlrxxs", true}, {"Tfrmxzykjl", false}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.name);
        const rv::WindowEntry* e = r.find(QString::fromLatin1(w.name));
        ASSERT_NE(e, nullptr);
        EXPECT_FALSE(e->keep);
        std::unique_ptr<QDialog> dlg(e->create(nullptr, w.perSubject ? QStringLiteral("3") : QString()));
        ASSERT_TRUE(dlg);
        EXPECT_EQ(dlg->objectName(), QString::fromLatin1(w.name + 1));   // the form name: the class name without its T
        EXPECT_FALSE(dlg->windowTitle().isEmpty());
        dlg->show();
        if (w.perSubject) {
            std::unique_ptr<QDialog> none(e->create(nullptr, QStringLiteral("5")));
            EXPECT_FALSE(none);   // no window for a code that is no subject
        }
    }
    std::unique_ptr<QDialog> pre(r.find(QStringLiteral("Tfrmjxyk"))->create(nullptr, QStringLiteral("4")));
    EXPECT_EQ(static_cast<rv::PreExamScoresDialog*>(pre.get())->subject(), QStringLiteral("4"));
    EXPECT_TRUE(prompter().said.empty());
}

RV_DB_TEST_SUITE(StudentExamWindowsTest);
