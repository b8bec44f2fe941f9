#pragma once

// Golden files: a test compares a text (a document's dump) with tests/golden/<name>.txt,
// where a name is the folder of its subsystem or report and the file's own name.
//
//     EXPECT_TRUE(test::matchesGolden(u"receipts/re_full", print::textDump(page.commands())));
//
// A missing or differing file fails the test with the first differing line and the
// command that writes the file anew: the test program run with UPDATE_GOLDEN=1 and a
// filter on the test. Look at the change (git diff tests/golden) before committing it.

#include <QString>
#include <QStringView>

#include <gtest/gtest.h>

namespace test {

/// The test program's own path, as main() was given it.
QString programPath();
void setProgramPath(const QString &path);

/// The folder of the golden files in the source tree.
QString goldenFolder();

/// Whether text equals the golden file name (its folder and name, without ".txt"); a
/// name without a folder fails. With UPDATE_GOLDEN=1 in the environment it writes the
/// file instead and succeeds.
::testing::AssertionResult matchesGolden(QStringView name, const QString &text);

/// Whether two texts (two dumps of one document) are equal; otherwise the first line
/// where they differ, both sides shown.
::testing::AssertionResult sameText(const QString &expected, const QString &actual);

} // namespace test
