#pragma once

// Reading and writing whole files in tests, and running the project's programs.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include <sys/types.h>

namespace test {

/// The file's bytes; empty when it cannot be read.
QByteArray bytesOf(const QString &path);
/// Writes the bytes as the whole file, making its folder first; fails the test when the
/// file cannot be opened.
void writeFile(const QString &path, const QByteArray &bytes);

/// Starts this test program again in a child process of its own, running the (disabled)
/// tests the filter names with the environment and extra ("NAME=value") and its output
/// thrown away; the child's process id, or -1.
pid_t startChildTests(const std::string &filter, const std::vector<std::string> &extra);

/// How a program ran: its exit code (-1 when it crashed or did not end) and its two outputs.
struct ProgramRun
{
    int exitCode = -1;
    QString out, err;
};
/// Runs the program with the arguments to its end; fails the test when it does not end
/// within two minutes.
ProgramRun runProgram(const QString &path, const QStringList &arguments);

} // namespace test
