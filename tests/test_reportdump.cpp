// The report dump command as a program: a report's dump on standard output from a
// database file or a connection string, its usage and its refusals.

#include "golden.h"
#include "testdb.h"
#include "testfiles.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

test::ProgramRun reportdump(const QStringList &arguments)
{
    return test::runProgram(QStringLiteral(REPORTDUMP_PATH), arguments);
}

struct ReportDumpTest : ::testing::Test
{
    test::TestDatabase t;
    void SetUp() override { t.seedMinimal(); }
};

TEST_F(ReportDumpTest, WritesTheReportsPagesPrintedOrPreviewedFromAFileOrAConnectionString)
{
    // The empty tax year's balance summary, on the day its golden pages were printed.
    QStringList databases{t.connectionString()};
    if (!test::serverEngine())
        databases << t.path();
    for (const QString &database : databases) {
        SCOPED_TRACE(database.toStdString());
        for (bool preview : {false, true}) {
            QStringList arguments{s("--today"), s("09/30/2022")};
            if (preview)
                arguments << s("--preview");
            const test::ProgramRun ran = reportdump(arguments << database << s("balance-re"));
            EXPECT_EQ(ran.exitCode, 0) << ran.err.toStdString();
            EXPECT_TRUE(
                test::matchesGolden(preview ? u"balance/re_empty_preview" : u"balance/re_empty_printed", ran.out));
        }
    }
}

TEST_F(ReportDumpTest, UsageRefusalsAndAMissingDatabaseSayWhyOnTheErrorOutput)
{
    const test::ProgramRun bare = reportdump({});
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_TRUE(bare.out.isEmpty());
    // The usage names every report.
    for (const char *report :
         {"deposit-re", "distribution-pc-school", "adjustments-pc", "address-changes-re", "balance-pc", "collection-re",
          "act169", "act1-zero-amounts", "returns-proof-pc", "notices-re", "comments-pc"})
        EXPECT_TRUE(bare.err.contains(s(report))) << report;

    const struct
    {
        QStringList arguments;
        int exitCode;
        const char *said;
    } cases[] = {
        {{t.connectionString(), s("no-such-report")}, 2, "no such report: no-such-report"},
        {{t.connectionString(), s("balance-re"), s("extra")}, 2, "0 argument(s) wanted, 1 given"},
        {{t.connectionString(), s("deposit-re"), s("entered"), s("3/5/2024"), s("3/6/2024"), s("--sort"), s("x")},
         2,
         "unknown option --sort"},
        {{s("--preview"), t.connectionString(), s("notices-re"), s("1")}, 2, "notices-re has no preview"},
        // The window's own refusal, in its words.
        {{t.connectionString(), s("deposit-re"), s("entered"), s("13/45/2024"), s("3/6/2024")},
         1,
         "Start Date Must Be A Valid Date"},
        {{t.connectionString(), s("distribution-re-county"), s("1")}, 1, "There are no distributions to print."},
        {{t.folder() + s("/missing.db"), s("balance-re")}, 1, "does not exist"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const test::ProgramRun ran = reportdump(c.arguments);
        EXPECT_EQ(ran.exitCode, c.exitCode);
        EXPECT_TRUE(ran.err.contains(s(c.said))) << ran.err.toStdString();
        EXPECT_TRUE(ran.out.isEmpty()) << ran.out.toStdString();
    }
    // The driver would have made an empty database there.
    EXPECT_FALSE(QFileInfo::exists(t.folder() + s("/missing.db")));
}

} // namespace
