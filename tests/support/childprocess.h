#pragma once
// Another workstation in a test: the test program started once more as a
// child process that runs one named role (an import, a few registrations, ...)
// on the same home folder and database as the test, while the test itself
// goes on. A role is registered by the test file that uses it:
//
//   static const bool registered = rvtest::registerChildRole("import", [](const QStringList& args) {
//       ...                  // the child's work; stdout goes back to the test
//       return 0;            // the child's exit code
//   });
//
//   auto child = rvtest::startChild("import", {home().path(), file});
//   ...                      // the test's own work meanwhile
//   EXPECT_TRUE(rvtest::finishChild(*child, &output));
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace rvtest {

using ChildRole = std::function<int(const QStringList& args)>;
bool registerChildRole(const QString& name, ChildRole role);

// Called by the tests' main before the tests run: when this process was
// started as a child, runs its role and returns true with the exit code.
bool runChildRoleIfAsked(int* exitCode);

// Starts this test program as a child that runs `role` with `args`.
std::unique_ptr<QProcess> startChild(const QString& role, const QStringList& args);
// Waits for the child (at most `timeoutMs`); its standard output in `output`.
// True when it ended by itself with exit code 0.
bool finishChild(QProcess& child, QString* output, int timeoutMs = 60000);

} // namespace rvtest
