/*
 * Runs the test program a second time as a worker process. startChild passes a role name and its
 * arguments through two environment variables. The child's main calls runChildRoleIfAsked, which
 * looks the role up among those added by registerChildRole and runs it. finishChild waits for the
 * child, collects its standard output and reports success only on a normal exit with code 0.
 */
#include "tests/support/childprocess.h"

#include <QCoreApplication>
#include <QMap>
#include <QProcessEnvironment>

namespace rvtest {

namespace {

const char* const kRoleVariable = "RAVADAZA_TEST_CHILD";
const char* const kArgsVariable = "RAVADAZA_TEST_CHILD_ARGS";

QMap<QString, ChildRole>& roles()
{
    // A function-local static is constructed on first use, so registrations made from other files'
    // static initializers find it ready whatever their order.
    static QMap<QString, ChildRole> r;
    return r;
}

} // namespace

bool registerChildRole(const QString& name, ChildRole role)
{
    roles().insert(name, std::move(role));
    return true;
}

bool runChildRoleIfAsked(int* exitCode)
{
    const QString role = qEnvironmentVariable(kRoleVariable);
    // Unset or empty means an ordinary test run.
    if (role.isEmpty())
        return false;
    const auto it = roles().constFind(role);
    if (it == roles().constEnd()) {
        *exitCode = 3;
        return true;
    }
    // Arguments are separated by a line feed (none of them holds one).
    const QStringList args = qEnvironmentVariable(kArgsVariable).split(QLatin1Char('\n'));
    *exitCode = it.value()(args);
    return true;
}

std::unique_ptr<QProcess> startChild(const QString& role, const QStringList& args)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kRoleVariable), role);
    env.insert(QString::fromLatin1(kArgsVariable), args.join(QLatin1Char('\n')));
    p->setProcessEnvironment(env);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // No command-line arguments are passed; the role and its arguments travel only in the
    // environment.
    p->start(QCoreApplication::applicationFilePath(), {});
    p->waitForStarted();
    return p;
}

bool finishChild(QProcess& child, QString* output, int timeoutMs)
{
    const bool ended = child.waitForFinished(timeoutMs);
    // On timeout the child is killed and the result is false.
    if (!ended)
        child.kill();
    if (output)
        *output = QString::fromUtf8(child.readAllStandardOutput());
    return ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
}

} // namespace rvtest
