/*
 * Runs the report dump command on the test's database and fails the test when its status isn't 0;
 * the public functions differ only in the preview switch and in whether they return the result's
 * text or its drawing commands.
 */
#include "dumps.h"

#include "publicvariables.h"
#include "reportdump.h"

#include <gtest/gtest.h>

namespace test {

namespace {

reportdump::Result dumped(TestDatabase &db, const QStringList &report, bool preview)
{
    QStringList arguments;
    if (preview)
        arguments << QStringLiteral("--preview");
    // Left out when CurrentTaxYear is blank, as --year would otherwise be followed by an empty
    // value.
    if (!CurrentTaxYear.trimmed().isEmpty())
        arguments << QStringLiteral("--year") << CurrentTaxYear.trimmed();
    arguments << db.connectionString() << report;
    const reportdump::Result result = reportdump::dump(arguments);
    // EXPECT records the failure without leaving, so the caller still gets a result.
    EXPECT_EQ(result.status, 0) << arguments.join(u' ').toStdString() << ": " << result.message.toStdString();
    return result;
}

} // namespace

QString reportDump(TestDatabase &db, const QStringList &report)
{
    return dumped(db, report, false).text();
}

QString previewDump(TestDatabase &db, const QStringList &report)
{
    return dumped(db, report, true).text();
}

QList<DrawCommand> reportCommands(TestDatabase &db, const QStringList &report)
{
    return dumped(db, report, false).commands;
}

} // namespace test
