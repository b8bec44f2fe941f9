#pragma once

// Reading and writing whole files in tests.

#include <QByteArray>
#include <QString>

namespace test {

/// The file's bytes; empty when it cannot be read.
QByteArray bytesOf(const QString &path);
/// Writes the bytes as the whole file, making its folder first; fails the test when the
/// file cannot be opened.
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace test
