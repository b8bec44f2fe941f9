#pragma once

// A report's text dump through the report dump command (tests/reportdump), on the
// test's database: the golden tests of reports compare it with their golden file, and
// the windows' prints with it.
//
//     const QString dump = test::reportDump(t, {s(u"deposit-re"), s(u"entered"), s(u"3/5/2024"), s(u"3/6/2024")});
//     EXPECT_TRUE(test::matchesGolden(u"deposit/re_full", dump));
//     f.cmdPrint->pressFromKeyboard();
//     EXPECT_TRUE(test::sameText(dump, print::textDump(printer.commands())));

#include "drawingsurface.h"
#include "testdb.h"

#include <QList>

#include <QString>
#include <QStringList>

namespace test {

/// The dump of the report and its arguments (reportdump's REPORT [ARGUMENT...]) on the
/// test's database, in the tax year the program has open and on the date the test
/// stands on. A run that does not end well fails the test with its status and message.
QString reportDump(TestDatabase &db, const QStringList &report);
/// The same as the preview shows it.
QString previewDump(TestDatabase &db, const QStringList &report);
/// reportDump's drawing calls.
QList<DrawCommand> reportCommands(TestDatabase &db, const QStringList &report);

} // namespace test
