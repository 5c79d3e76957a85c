#pragma once
// A fresh database in a fresh home folder for each test, once on SQLite and
// once on PostgreSQL:
//
//   class MyTest : public rvtest::DbTest {};
//   TEST_P(MyTest, Something) { ... db() ... prompter() ... }
//   RV_DB_TEST_SUITE(MyTest);
//
// The PostgreSQL runs use the server named by RAVADAZA_TEST_PG
// ("host=127.0.0.1;port=54329;user=postgres", set by tools/test.sh); without
// it they fail rather than pass silently.
#include "data/sqlrunner.h"
#include "data/database.h"
#include "tests/support/scriptedprompter.h"
#include "tests/support/temphome.h"

#include <gtest/gtest.h>
#include <memory>

namespace rvtest {

class DbTest : public ::testing::TestWithParam<rv::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;

    rv::Engine engine() const { return GetParam(); }
    rv::Database& db() { return *dm_; }
    ScriptedPrompter& prompter() { return *prompter_; }
    TempHome& home() { return *home_; }

    // Runs a statement (a pattern with its arguments) and fails the test on error.
    int exec(const QString& pattern, const rv::SqlArgs& args = {});
    // The first column of the first row ("" / invalid when no row).
    QVariant scalar(const QString& pattern, const rv::SqlArgs& args = {});
    // Every row of a select, each row's columns joined by "|".
    QStringList rows(const QString& pattern, const rv::SqlArgs& args = {});
    // Inserts a student with sensible values; returns its id.
    qint64 addStudent(const QString& name, const QString& stage = QStringLiteral("1"),
                      const QString& phone = QStringLiteral("13800000000"));

    // Creates the schema in a new, empty database of the engine and points the
    // settings at it; used by SetUp and by tests that need a second database.
    static bool createFreshDatabase(rv::Engine engine, QString* pgName, QString* error);
    static void dropDatabase(const QString& pgName);

    std::unique_ptr<TempHome> home_;
    std::unique_ptr<ScriptedPrompter> prompter_;
    std::unique_ptr<rv::Database> dm_;
    QString pgDatabase_;
};

std::string engineName(const ::testing::TestParamInfo<rv::Engine>& info);

// The PostgreSQL server of the tests, or nullopt when none is configured.
std::optional<rv::ConnectionSettings> testServer();

// The administrator of every fresh database.
inline QString testAdminLogin() { return QStringLiteral("admin"); }
inline QString testAdminPassword() { return QStringLiteral("Pw-2026 x"); }

} // namespace rvtest

namespace rv {
// Test names and messages show the engine by name.
inline void PrintTo(Engine e, std::ostream* os) { *os << (e == Engine::Sqlite ? "SQLite" : "PostgreSQL"); }
} // namespace rv

#define RV_DB_TEST_SUITE(Suite)                                                                        \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(rv::Engine::Sqlite, rv::Engine::Postgres), \
                             ::rvtest::engineName)
