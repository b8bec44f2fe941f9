/*
 * Reads and writes whole files for tests and starts programs in two ways. startChildTests forks
 * this test program and returns at once, leaving the caller to wait for the child, while
 * runProgram blocks until the program ends and returns its output.
 */
#include "testfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace test {

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // ASSERT_TRUE leaves only this function, so the caller carries on after a failed open.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

pid_t startChildTests(const std::string &filter, const std::vector<std::string> &extra)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // Everything the child needs is built before the fork, because little more than plain system
    // calls may be used between fork and exec in a threaded program. The named strings keep the
    // argv pointers valid.
    std::string program = QCoreApplication::applicationFilePath().toStdString();
    std::string filterArgument = "--gtest_filter=" + filter;
    std::string disabled = "--gtest_also_run_disabled_tests";
    char *argv[] = {program.data(), filterArgument.data(), disabled.data(), nullptr};
    const pid_t child = ::fork();
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    return child;
}

ProgramRun runProgram(const QString &path, const QStringList &arguments)
{
    QProcess p;
    p.start(path, arguments);
    EXPECT_TRUE(p.waitForFinished(120000)) << path.toStdString() << ' ' << arguments.join(u' ').toStdString();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace test
