/*
 * Runs the main window's start-up, menu and shutdown against a seeded test database, and checks
 * the README against the menu table and the setting names. Most window tests follow one path: seed
 * a test::TestDatabase, build frmParvolen, call MDIForm_Load, look at the titles, tables, menu
 * actions or recorded dialogs, then close. Answers to message boxes are queued before the step
 * that shows them, in the order the boxes appear. MainConnection, the command line and the print
 * follow-up settings live outside the window, so a test sets what it depends on before loading.
 * Expectations branch on test::serverEngine(), because a database file and a database server
 * behave differently at shutdown.
 */
#include "dates.h"
#include "dialogs.h"
#include "form.h"
#include "frmParvolen.h"
#include "mainmenu.h"
#include "printhooks.h"
#include "printjobs.h"
#include "programtest.h"
#include "publicvariables.h"
#include "session.h"
#include "settings.h"
#include "startup.h"
#include "startupfixups.h"
#include "testdb.h"

#include <QAction>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>

#include <odbcinst.h>
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

struct AppTest : test::ProgramTest
{
    void SetUp() override
    {
        // This override replaces the base SetUp, so the base has to be called by hand, and before
        // the program's services are installed.
        ProgramTest::SetUp();
        installProgramServices(QString());
    }
};

// Bill numbers that start-up repairs, and some it must leave alone.
const char *const kBills[] = {"A1234", "A12345", "X1234", " A1234", "  1234"};

// Puts the same five bill numbers into three tables, so one expected list serves for all of them.
// This has to run before MDIForm_Load, since the repairs happen during the load.
void seedBills(test::TestDatabase &t)
{
    // Control is the running number padded with zeros to six places: the first bill gets 000001
    // and the fifth 000005.
    int control = 0;
    for (const char *b : kBills) {
        const QString bill = s(b);
        // CareOf and Addr3 go in as nulls so that the test can check that start-up leaves no null
        // in either column.
        t.insert(s("ZRMaster"), {{"BillNo", bill},
                                 {"Control", QStringLiteral("%1").arg(++control, 6, 10, QLatin1Char('0'))},
                                 {"CareOf", db::Value()},
                                 {"Addr3", db::Value()}});
        t.insert(s("PCRefund"), {{"BillNo", bill}, {"RecNum", bill}, {"RecNumID", 1}});
        t.insert(s("ZRVoidDistribution"), {{"BillNo", bill}, {"CTS", s("C")}, {"Recnum", bill}});
    }
    // One column is filled and the other null in the same row: this shows that the repair replaces
    // the null and leaves existing text as it is.
    t.insert(s("ZRAddress"), {{"BillNo", s("A12345")}, {"AddrID", 1}, {"CareOf", s("KEEP")}, {"Addr3", db::Value()}});
}

// Returns the BillNo column sorted, with duplicates kept. The query has no ORDER BY, so the rows
// may come in any order; a list compared with this one must be sorted too. The table name goes
// into the SQL text because a name cannot be a bound parameter.
QStringList billsOf(db::Connection &c, const QString &table)
{
    QStringList out;
    db::Recordset rs = c.query(QStringLiteral("SELECT BillNo FROM %1").arg(table));
    for (; !rs.eof(); rs.moveNext())
        out << rs.field(0).toString();
    out.sort();
    return out;
}

} // namespace

TEST_F(AppTest, StartUpRepairsBillNumbersAndSetsBothTitles)
{
    test::TestDatabase t;
    t.seedMinimal();
    seedBills(t);
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    // Start-up shows one title first and replaces it later. The size is asserted before first() is
    // called, which needs a list that is not empty.
    ASSERT_GE(main.titlesShown().size(), 2);
    EXPECT_EQ(main.titlesShown().first(), frmParvolen::firstTitle());
    EXPECT_TRUE(main.titlesShown().first().startsWith(s("Brelwick County Tax Collector     Version 22.0.1")));
    EXPECT_EQ(main.windowTitle(), s("2022 Brelwick County Tax Collector - Test Township     Version 22.0.1"));
    EXPECT_EQ(CurrentTaxYear.text(), s("2022"));

    // A1234 alone changes, gaining a zero to become A01234. A12345 already has five digits, X1234
    // has another letter, and the last two begin with spaces, so these four must come back exactly
    // as seeded.
    QStringList expected{s("A01234"), s("A12345"), s("X1234"), s(" A1234"), s("  1234")};
    expected.sort();
    for (const char *table : {"ZRMaster", "PCRefund", "ZRVoidDistribution"})
        EXPECT_EQ(billsOf(t.connection(), s(table)), expected) << table;
    EXPECT_EQ(t.connection().scalar(s("SELECT COUNT(*) FROM ZRMaster WHERE CareOf IS NULL OR Addr3 IS NULL")).toInt(),
              0);
    EXPECT_EQ(t.connection().scalar(s("SELECT CareOf FROM ZRAddress")).toString(), s("KEEP"));
    // Checks the kind and not the content: the null must have become text, whatever that text is.
    EXPECT_EQ(t.connection().scalar(s("SELECT Addr3 FROM ZRAddress")).kind(), db::Value::Kind::Text);

    // A second start changes nothing further.
    data::runStartupFixups(MainConnection);
    // The repair must be repeatable: A01234 must not grow into A001234 on the next start.
    EXPECT_EQ(billsOf(t.connection(), s("ZRMaster")), expected);
    EXPECT_TRUE(dialogs.shown().isEmpty());

    // A database server keeps its own backups: the shutdown asks about a backup on a file only.
    if (!test::serverEngine())
        dialogs.answer(mb::No);
    main.close();
    if (test::serverEngine()) {
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    } else {
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].title, s("Backup Data"));
        EXPECT_EQ(dialogs.shown()[0].style, mb::YesNo | mb::Question);
    }
    // Closing the window also has to close the program's shared connection.
    EXPECT_FALSE(MainConnection.isOpen());
}

// Closing while jobs are still followed names each, before the backup question.
TEST_F(AppTest, CloseNamesEveryJobStillPrinting)
{
    test::TestDatabase t;
    t.seedMinimal();
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    print::setJobFollowTimes(60000, 20);
    print::setQueueSystemForTesting(print::QueueSystem{{}, {}, {}, [](const QString &, int) {
                                                           print::JobStatus out;
                                                           out.state = print::JobStatus::State::Pending;
                                                           return out;
                                                       }});
    print::followJobLater({s("Counter"), 5, s("Real Estate Receipt 202203150001"),
                           s("Print it again from Reprint Receipt."), s("Receipt Printed")});
    print::followJobLater({s("Counter"), 6, s("Per Capita Receipt 202203150002"),
                           s("Print it again from Reprint Receipt."), s("Receipt Printed")});
    // Drops whatever was recorded so far, so that index 0 below is the first box shown by the
    // close.
    dialogs.clear();
    // Queued in the order of the boxes: OK for the printer message, then No for the backup
    // question, which comes up on a database file.
    dialogs.answer(mb::OK);
    if (!test::serverEngine())
        dialogs.answer(mb::No);
    main.close();
    ASSERT_GE(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].title, s("Printer"));
    // Both jobs share one box, in the order they were followed, with a blank line between them.
    // The hint passed as "Print it again..." continues a sentence here, so its first letter is
    // lower case.
    EXPECT_EQ(dialogs.shown()[0].text,
              s("The document \"Real Estate Receipt 202203150001\" is still printing on Counter. If it does not come "
                "out, print it again from Reprint Receipt.\n\nThe document \"Per Capita Receipt 202203150002\" is "
                "still printing on Counter. If it does not come out, print it again from Reprint Receipt."));
    if (!test::serverEngine()) {
        ASSERT_EQ(dialogs.shown().size(), 2);
        EXPECT_EQ(dialogs.shown()[1].title, s("Backup Data"));
    }
    // The queue system and the follow times are set through free functions and not through the
    // window, so they are put back here for the tests that follow.
    print::setQueueSystemForTesting(print::QueueSystem{});
    print::setJobFollowTimes(4 * 60 * 60 * 1000, 500);
}

// The command line is trimmed before use: blanks alone leave the base name, while "  2021 " adds
// "-2021" to it.
TEST_F(AppTest, CommandLineExtendsTheDataSourceName)
{
    setCommandLine(s("   "));
    EXPECT_EQ(DataSourceName(), s("BrelMerovin2022-2"));
    setCommandLine(s("  2021 "));
    EXPECT_EQ(DataSourceName(), s("BrelMerovin2022-2-2021"));

    // The database is created under the extended name, so the load below succeeds on the source
    // that the command line selects.
    test::TestDatabase t(s("BrelMerovin2022-2-2021"));
    t.seedMinimal();
    frmParvolen main;
    EXPECT_TRUE(main.MDIForm_Load());
    EXPECT_TRUE(MainConnection.isOpen());
    if (!test::serverEngine())
        dialogs.answer(mb::No);
    main.close();
}

// The message keeps its words and gives the driver's reason on a second line.
TEST_F(AppTest, MissingDataSourceShowsOneMessageAndNoBackupQuestion)
{
    test::TestDatabase t;
    // The order matters: the missing file case deletes the database file, so it comes last.
    const struct
    {
        const char *name, *commandLine, *reason;
    } cases[] = {
        {"missing data source", "NoSuchYear", "Data source name not found"},
        {"missing file", "", "does not exist"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Wrapping the name in a QByteArray compares the characters; comparing two const char
        // pointers would compare addresses.
        if (QByteArray(c.name) == "missing file") {
            if (test::serverEngine())
                continue; // a server's database is no file
            t.connection().close();
            QFile::remove(t.path());
        }
        // The second case passes an empty string, which also clears NoSuchYear from the first.
        // Otherwise the load would fail for the earlier reason and the deleted file would go
        // untested.
        setCommandLine(s(c.commandLine));
        dialogs.clear();
        dialogs.answer(mb::OK);
        frmParvolen main;
        EXPECT_FALSE(main.MDIForm_Load());
        ASSERT_EQ(dialogs.shown().size(), 1);
        const QStringList lines = dialogs.shown()[0].text.split(u'\n');
        ASSERT_EQ(lines.size(), 2) << dialogs.shown()[0].text.toStdString();
        EXPECT_EQ(lines[0], s("Tax Collector Database Not Available"));
        EXPECT_TRUE(lines[1].contains(s(c.reason))) << lines[1].toStdString();
        EXPECT_EQ(dialogs.shown()[0].title, s("Brelwick County Tax Collector System"));
        EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly); // no icon
        EXPECT_FALSE(main.databaseOpened());
        EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'|').toStdString();
    }
}

// The server ends the program's session while it is open: the next window to read
// says so in the program's words and closes (nothing half-built stays), and the step
// after opens the connection again and works.
TEST_F(AppTest, ALostConnectionIsToldInWordsAndTheNextStepConnectsAgain)
{
    if (!test::serverEngine())
        GTEST_SKIP() << "a SQLite file has no connection to lose";
    core::setToday(QDate(2022, 4, 15));
    test::TestDatabase t;
    t.seedMinimal();
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    const QString title = main.windowTitle();
    // pg_backend_pid() gives the process that serves the current session, so a different number
    // later proves that a new connection was made.
    const auto session = [] { return MainConnection.scalar(s("SELECT pg_backend_pid()")).toInt(); };
    const long long before = session();
    // Sent over the test's own connection, which is a separate session and so survives to watch
    // the other one end.
    t.connection().query(s("SELECT pg_terminate_backend(CAST(? AS INTEGER))"), {before});
    // pg_terminate_backend only signals the process and does not wait for it to end. The loop
    // polls up to 100 times, 20 ms apart, or about two seconds of sleeping, until the session has
    // left pg_stat_activity.
    for (int i = 0;
         i < 100 &&
         t.connection().scalar(s("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"), {before}).toInt() > 0;
         ++i)
        QThread::msleep(20);

    dialogs.answer(mb::OK);
    // The menu command still returns true when its window cannot load; the failure shows in the
    // missing form and the message box.
    ASSERT_TRUE(menu::run(u"mnuREPaymentsReceivePayments"));
    EXPECT_EQ(Form::loadedForm("frmREReceivePayment"), nullptr);
    ASSERT_EQ(dialogs.shown().size(), 1);
    // The window only read: it says so, not that nothing was written.
    EXPECT_EQ(dialogs.shown()[0].text, s("The connection to the Tax Collector database was lost while it was being "
                                         "read. The program connects again with your next step: try it again then."));
    EXPECT_EQ(mb::iconOf(dialogs.shown()[0].style), mb::Critical);
    // Objects released with deleteLater() are destroyed when their event is delivered, and no
    // event loop is running here. Delivering those events now removes the failed window before the
    // command is run again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(menu::run(u"mnuREPaymentsReceivePayments"));
    EXPECT_NE(Form::loadedForm("frmREReceivePayment"), nullptr);
    // Still the one box from before: reconnecting adds no message of its own.
    EXPECT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join(u'|').toStdString();
    EXPECT_NE(session(), before);
    EXPECT_EQ(main.windowTitle(), title);
    main.close();
}

// The desk that the README's server steps set up (scripts/test-pg goes through them
// first): the program starts on the data source the README's command registered, logging
// on with the password setting; without the password it says why it cannot.
TEST_F(AppTest, ADeskSetUpByTheReadmesServerStepsStartsOnTheServer)
{
    const QByteArray desk = qgetenv("TAX_TEST_DESK_ODBCINI");
    if (desk.isEmpty())
        GTEST_SKIP() << "scripts/test-pg takes the README's server steps first, in a full run";
    QTemporaryDir home;
    // A write through odbcinst clears its cache of the data sources read before.
    setEnv("ODBCINI", home.filePath(s("scratch.ini")).toUtf8());
    SQLWritePrivateProfileString("Scratch", "Driver", "SQLite3", "odbc.ini");
    // ODBCINI names the desk's file from here on. Set before the write above, it would have sent
    // the Scratch entry into that file.
    setEnv("ODBCINI", desk);
    // The settings and the password file now point into the new temporary directory, and both
    // password variables are removed. A password found in any of these places could let the first
    // start succeed, and it is meant to fail.
    setEnv("TAXCOLLECTOR_SETTINGS", home.filePath(s("settings.ini")).toUtf8());
    setEnv("PGPASSFILE", home.filePath(s("none")).toUtf8());
    unsetEnv("PGPASSWORD");
    unsetEnv("TAXCOLLECTOR_DATASOURCEPASSWORD");
    {
        // The inner block destroys the first window before the second start begins.
        dialogs.answer(mb::OK);
        frmParvolen main;
        EXPECT_FALSE(main.MDIForm_Load());
        ASSERT_EQ(dialogs.shown().size(), 1);
        const QStringList lines = dialogs.shown()[0].text.split(u'\n');
        // value() returns an empty string for an index past the end, so a message of one line
        // fails the check instead of reading out of range.
        EXPECT_EQ(lines.value(0), s("Tax Collector Database Not Available"));
        EXPECT_TRUE(lines.value(1).contains(s("password"))) << dialogs.shown()[0].text.toStdString();
    }
    dialogs.clear();
    setEnv("TAXCOLLECTOR_DATASOURCEPASSWORD", qgetenv("TAX_TEST_DESK_PASSWORD"));
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(MainConnection.engine(), db::Connection::Engine::PostgreSQL);
    EXPECT_EQ(MainConnection.scalar(s("SELECT current_user")).toString(), s("collector"));
    EXPECT_TRUE(main.windowTitle().startsWith(s("2022 Brelwick County Tax Collector - ")))
        << main.windowTitle().toStdString();
    main.close();
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'|').toStdString(); // no backup question
}

// A path the README gives ("Real Estate > Payments > Receive Payment") is one of the menu's.
TEST(Readme, NamesOnlyMenuPathsTheMenuHas)
{
    // The stack holds the captions from the menu bar down to the current entry. Cutting it to
    // level - 1 leaves the parent's path: after Real Estate > Payments > Receive Payment, an entry
    // of level 2 keeps Real Estate and adds itself. This relies on a parent coming before its
    // children in the table.
    QStringList menuPaths, stack;
    for (const menu::Entry &e : menu::entries()) {
        stack.resize(e.level - 1);
        // Captions carry an access key mark and padding: "&Real Estate     " becomes "Real
        // Estate".
        stack << e.caption.toString().remove(u'&').trimmed();
        menuPaths << stack.join(s(" > "));
    }
    QFile readme(QStringLiteral(TAX_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    // simplified() turns line breaks and runs of blanks into single spaces, so a path wrapped over
    // two README lines still matches.
    const QString text = QString::fromUtf8(readme.readAll()).simplified();
    // Matches groups of capitalised words joined by " > ", with at least one such join. A
    // capitalised word directly before or after a path is taken as part of it: "Open Real Estate >
    // Payments" is captured whole and would fail the check, so README wording has to keep such
    // words apart.
    static const QRegularExpression path(
        QStringLiteral("[A-Z][A-Za-z0-9]*(?: [A-Z][A-Za-z0-9]*)*(?: > [A-Z][A-Za-z0-9]*(?: [A-Z][A-Za-z0-9]*)*)+"));
    int found = 0;
    for (auto it = path.globalMatch(text); it.hasNext(); ++found) {
        const QString named = it.next().captured();
        EXPECT_TRUE(menuPaths.contains(named)) << named.toStdString();
    }
    // Without this the test would pass on a README in which the pattern finds nothing.
    EXPECT_GT(found, 0);
}

// A setting the README names (`SmtpSender`) is one the program reads.
TEST(Readme, NamesOnlySettingsTheProgramHas)
{
    QStringList keys;
    for (const char *key : core::settings::AllKeys)
        keys << QString::fromLatin1(key);
    QFile readme(QStringLiteral(TAX_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    // Takes names in backticks made of two or more capitalised parts, so `SmtpSender` is checked
    // while a single word such as `Printer` is passed over.
    static const QRegularExpression name(QStringLiteral("`([A-Z][a-z]+(?:[A-Z][a-z]+)+)`"));
    QStringList named;
    for (auto it = name.globalMatch(text); it.hasNext();)
        named << it.next().captured(1);
    for (const QString &n : named)
        EXPECT_TRUE(keys.contains(n)) << n.toStdString();
    // Environment variables carry the setting's name in capitals, so the part after the prefix is
    // compared with the keys in upper case: DATASOURCEPASSWORD has to equal a key once that key is
    // capitalised.
    static const QRegularExpression variable(QStringLiteral("TAXCOLLECTOR_([A-Z]+)\\b"));
    for (auto it = variable.globalMatch(text); it.hasNext();) {
        const QString key = it.next().captured(1);
        if (key == u"SETTINGS") // the settings file itself
            continue;
        EXPECT_TRUE(std::any_of(keys.begin(), keys.end(), [&](const QString &k) { return k.toUpper() == key; }))
            << key.toStdString();
    }
    // Repeated names count again here, as the list is not reduced to distinct ones.
    EXPECT_GT(named.size(), 10);
}

// Checks the menu table by its totals first, then the menu bar built from it in a loaded window.
TEST_F(AppTest, MenuTree)
{
    using menu::Entry;
    int commands = 0, submenus = 0, separators = 0, inert = 0, bar = 0, hiddenSeparators = 0;
    for (const Entry &e : menu::entries()) {
        switch (e.kind) {
        case Entry::Submenu:
            ++submenus;
            break;
        case Entry::Separator:
            ++separators;
            hiddenSeparators += (e.flags & menu::MenuFlag::Hidden) ? 1 : 0;
            break;
        case Entry::Inert:
            ++inert;
            break;
        // Kinds other than the three above count as commands.
        default:
            ++commands;
            break;
        }
        bar += e.level == 1;
    }
    // The four kinds add up to the whole table: 76 + 15 + 23 + 2 = 116. Hidden separators and
    // entries on the bar are already included in those kinds, so adding a menu entry changes the
    // total, its kind and perhaps one of these two.
    EXPECT_EQ(menu::entries().size(), 116u);
    EXPECT_EQ(commands, 76);
    EXPECT_EQ(submenus, 15);
    EXPECT_EQ(separators, 23);
    EXPECT_EQ(hiddenSeparators, 1);
    EXPECT_EQ(inert, 2);
    EXPECT_EQ(bar, 7);

    test::TestDatabase t;
    t.seedMinimal();
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    // Finds an action by its object name at any depth below the menu bar, and gives null when
    // there is none.
    const auto action = [&](const char *name) { return main.menuBar()->findChild<QAction *>(s(name)); };
    QStringList barCaptions;
    for (QAction *a : main.menuBar()->actions())
        barCaptions << a->text();
    // The trailing blanks are part of the captions and are compared too.
    EXPECT_EQ(barCaptions,
              (QStringList{s("&Real Estate     "), s("&Per Capita     "), s("&Tax Certification"), s("Act &169 Report"),
                           s("&Utilities     "), s("&Scan     "), s("Prin&ters     ")}));
    ASSERT_TRUE(action("mnuREPaymentsReceivePayments"));
    EXPECT_EQ(action("mnuREPaymentsReceivePayments")->text(), s("&Receive Payment"));
    EXPECT_EQ(action("mnuPCPaymentsReceivePayments")->text(), s("&Receive Payments"));
    EXPECT_EQ(action("mnuScanData")->shortcut(), QKeySequence(Qt::Key_F12));
    for (const char *hidden : {"mnuREPaymentsMortgageCompanies", "mnuREPaymentsDash2",
                               "mnuREReportsPrintVoidedReceipts", "mnuPCReportsPrintVoidedReceipts"})
        EXPECT_FALSE(action(hidden)->isVisible()) << hidden;
    EXPECT_FALSE(action("mnuREReportsPrintVoidedReceipts")->isEnabled());
    // Built forms are enabled; the others wait for their forms.
    EXPECT_TRUE(action("mnuPrinters")->isEnabled());
    EXPECT_TRUE(action("mnuUtilitiesBackup")->isEnabled());
    EXPECT_TRUE(action("mnuUtilitiesRestore")->isEnabled());
    for (const char *name : {"mnuUtilitiesVerifyData", "mnuUtilitiesZipAndEmail", "mnuUtilitiesZipAndEmailCounty"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    EXPECT_TRUE(action("mnuREPaymentsAdjustTaxBill")->isEnabled());
    EXPECT_TRUE(action("mnuPCPaymentsAdjustTaxBill")->isEnabled());
    EXPECT_TRUE(action("mnuAct169Report")->isEnabled());
    for (const char *name : {"mnuPCDistributionPrintCounty", "mnuPCDistributionPrintTwp",
                             "mnuPCDistributionPrintSchool", "mnuREDistributionPrintCounty"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;

    // A command chosen twice keeps one window.
    action("mnuPrinters")->trigger();
    Form *first = Form::loadedForm("frmSelectPrinter");
    ASSERT_TRUE(first);
    action("mnuPrinters")->trigger();
    EXPECT_EQ(Form::loadedForm("frmSelectPrinter"), first);
    int printers = 0;
    // loadedForm() returns a single form for a name, so the whole list is counted to show that no
    // second window was opened beside the first.
    for (Form *f : Form::loadedForms())
        printers += f->objectName() == QLatin1String("frmSelectPrinter");
    EXPECT_EQ(printers, 1);

    dialogs.answer(mb::No);
    main.close();
}
