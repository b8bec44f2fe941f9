// The year-end returns file and the returns proofs: the file's lines byte for byte,
// which bills it carries and with which amounts, its place on the desktop and its
// mail through the tests' SMTP sink; the real-estate proof listing and adding up what
// the file carries, its pages and summary, printed and previewed; the per-capita proof.

#include "billrows.h"
#include "dates.h"
#include "dialogs.h"
#include "filefault.h"
#include "form.h"
#include "gatheredrows.h"
#include "frmPCPrintReturnsProof.h"
#include "frmPrintPreview.h"
#include "frmRECreateReturnsFile.h"
#include "frmREPrintReturnsProof.h"
#include "dumps.h"
#include "golden.h"
#include "integritystops.h"
#include "mainmenu.h"
#include "pinnedlocale.h"
#include "previewpicture.h"
#include "printers.h"
#include "programtest.h"
#include "publicvariables.h"
#include "recordingsurface.h"
#include "returnsfile.h"
#include "returnsproof.h"
#include "smtpsink.h"
#include "testdb.h"
#include "testfiles.h"
#include "textdump.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

namespace {

using data::BillKind;

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

using test::bytesOf;
using test::writeFile;

using test::Values;

/// District 05, ward 1, tax year 2022, a township with no special tax; the school debt
/// levy named "SCH DEBT"; the letter printer recorded; the sink as the mail server and
/// the desktop a folder not made yet.
struct YearEndTest : test::ProgramTest
{
    // Holds the settings, the XDG configuration and the desktop of one test. Members are destroyed
    // in reverse order, so as the first member the folder is removed after the printer, the sink
    // and the database.
    QTemporaryDir folder;
    // Optional, like the sink, so that neither is made before SetUp asks for it; the database is
    // opened once the environment has been set.
    std::optional<test::TestDatabase> t;
    std::optional<test::SmtpSink> sink;
    RecordingSurface printer;
    // A path and nothing more until a test or the program makes the folder. Tests rely on its
    // absence to see whether a run created it.
    QString desktop;

    void SetUp() override
    {
        ProgramTest::SetUp();
        setEnv("TAXCOLLECTOR_SETTINGS", folder.filePath(s("settings.ini")).toUtf8());
        // The sink must exist before the mail settings are written, since its port is known only
        // from the running object.
        sink.emplace();
        setEnv("TAXCOLLECTOR_SMTPHOST", "127.0.0.1");
        setEnv("TAXCOLLECTOR_SMTPPORT", QByteArray::number(sink->port()));
        setEnv("TAXCOLLECTOR_SMTPSECURITY", "None");
        setEnv("TAXCOLLECTOR_SMTPSENDER", "collector@township.example");
        setEnv("TAXCOLLECTOR_RETURNSMAILRECIPIENT", "taxclaim@brelwick.example");
        // Variables inherited from the machine running the tests would otherwise reach the
        // program, so the user and password are removed rather than left alone.
        unsetEnv("TAXCOLLECTOR_SMTPUSER");
        unsetEnv("TAXCOLLECTOR_SMTPPASSWORD");
        desktop = folder.filePath(s("home/Desktop"));
        const QString config = folder.filePath(s("config"));
        // On an XDG desktop the user's desktop folder is read from user-dirs.dirs below
        // XDG_CONFIG_HOME. Writing that file into the temporary folder keeps the runs away from
        // the real desktop. The path is written out in full, so nothing depends on HOME.
        writeFile(config + s("/user-dirs.dirs"), "XDG_DESKTOP_DIR=\"" + desktop.toUtf8() + "\"\n");
        setEnv("XDG_CONFIG_HOME", config.toUtf8());

        t.emplace();
        // Two Millfile rows share the tax year, one under district 00 and one under 05. A later
        // test deletes the 05 row alone and expects the run to be refused, so the 00 row does not
        // stand in for it.
        t->insert(s("Millfile"), {{"District", s("00")}, {"Ward", s("0")}, {"TaxYear", s("2022")}});
        t->insert(s("Millfile"),
                  {{"District", s("05")}, {"Ward", s("1")}, {"TaxYear", s("2022")}, {"S1TaxName", s("SCH DEBT")}});
        t->insert(s("tbl_District"), {{"District", s("05")}, {"Ward", s("1")}});
        t->insert(s("tbl_Twpboro"),
                  {{"District", s("05")}, {"Ward", s("1")}, {"Twpboro", s("Test Township")}, {"BTFlag", s("T")}});
        t->insert(s("tbl_County"), {{"County", s("Brelwick")}});
        // The date is fixed before the program opens, so that no result depends on the day the
        // tests are run.
        core::setToday(QDate(2022, 12, 30));
        openProgram(*t);
        useLetterPrinter(*t, printer);
    }
    void TearDown() override
    {
        // An answer queued for a message box that never appeared is still pending here, so a
        // missing box fails the test even where the test does not count the boxes itself.
        EXPECT_EQ(dialogs.pending(), 0);
        ProgramTest::TearDown();
        sink.reset();
    }

    db::Connection &c() { return t->connection(); }

    /// A real-estate bill, every body paid and every amount 0 unless given.
    void bill(const QString &billNo, Values values) { bill(billNo, {}, values); }
    /// The same with a kept bill's values first.
    void bill(const QString &billNo, const test::ValueList &kept, Values values)
    {
        // The layers go on in order and a later one replaces an earlier one: identity and address,
        // then the paid state, then the kept values, then the test's own. Giving Map therefore
        // replaces the MAP- text. BillNo is passed right-aligned in six places and Control is the
        // same number with zeros, so "   123" gives "000123".
        db::Row row;
        row.set(s("District"), s("05")).set(s("Ward"), s("1"));
        row.set(s("Control"), billNo.trimmed().rightJustified(6, u'0')).set(s("BillNo"), billNo);
        row.set(s("Map"), s("MAP-") + billNo.trimmed()).set(s("Name"), s("OWNER ") + billNo.trimmed());
        row.set(s("Addr1"), s("1 MAIN ST")).set(s("City"), s("BRELWICK")).set(s("State"), s("PA"));
        row.set(s("ZipCode"), s("17001")).set(s("TaxYear"), s("2022")).set(s("Exempt"), s(" "));
        test::setPaidBill(row, BillKind::RealEstate);
        test::setValues(row, kept);
        test::setValues(row, values);
        c().insert(s("ZRMaster"), row);
    }
    void pcBill(const QString &billNo, Values values)
    {
        // Built in the same layers as a real-estate bill, but with no address columns, so a
        // per-capita test that needs an address has to supply it.
        db::Row row;
        row.set(s("District"), s("05")).set(s("Ward"), s("1"));
        row.set(s("Control"), billNo.trimmed().rightJustified(6, u'0')).set(s("BillNo"), billNo);
        row.set(s("Name"), s("TAXPAYER ") + billNo.trimmed());
        test::setPaidBill(row, BillKind::PerCapita);
        test::setValues(row, values);
        c().insert(s("PCMaster"), row);
    }
    /// A snapshot of a real-estate bill, every amount 0 unless given.
    void snapshot(const QString &billNo, int adjNo, Values values)
    {
        // Identity is limited to the bill number, the adjustment number and the control. The tests
        // give the pay flags on the ZRMaster row and use the snapshot for amounts and property
        // texts; the master must also have AdjFlag "A" for its snapshot to be looked for.
        db::Row row;
        row.set(s("BillNo"), billNo).set(s("AdjNo"), adjNo).set(s("Control"), billNo.trimmed().rightJustified(6, u'0'));
        test::setZeroAmounts(row, BillKind::RealEstate);
        test::setValues(row, values);
        c().insert(s("ZRAdjust"), row);
    }
    void insert(const char *table, Values values)
    {
        // Adds no defaults: the row holds just the columns named by the caller, which suits the
        // address, adjustment and tax tables where a test wants full control.
        db::Row row;
        test::setValues(row, values);
        c().insert(s(table), row);
    }

    // The district is loaded from the database again on each call, and the file is then built in
    // memory without touching the desktop. A test can therefore change rows between two calls and
    // compare the bytes on disk with a fresh build.
    data::DistrictContext district() { return data::loadDistrictContext(c(), s("2022")); }
    yearend::ReturnsFile file() { return yearend::buildReturnsFile(c(), district()); }
    /// The file's lines, without their line ends.
    QList<QByteArray> lines()
    {
        // Splitting at LF leaves a CR at the end of each piece and one empty piece after the last
        // line. The empty piece is dropped first and then one byte is cut from each remaining
        // line. A file with no lines splits into a single empty piece, so the result is an empty
        // list.
        QList<QByteArray> out = file().bytes.split('\n');
        out.removeLast();
        for (QByteArray &l : out)
            l.chop(1);
        return out;
    }
    /// The fields of a line whose values hold no comma.
    static QList<QByteArray> fields(const QByteArray &line) { return line.split(','); }

    // The name carries the district and the tax year but not the ward, whereas the mail subject
    // carries the ward too.
    QString returnsPath() const { return desktop + s("/RETURNS05-2022.txt"); }
    frmRECreateReturnsFile &createForm()
    {
        // The returned reference is to the program's own instance of the window, not a copy. It
        // stays usable for isLoaded() after the window has closed, until Qt's deferred deletions
        // are run.
        frmRECreateReturnsFile &f = instance<frmRECreateReturnsFile>();
        f.Show();
        return f;
    }
};

// ---- The file's lines ----

TEST_F(YearEndTest, TheWorkedExampleAndEveryFormOfFieldByteForByte)
{
    // The worked example: instalment 1 paid, 2 and 3 not.
    bill(s("   123"), {{"District", s("09")},    {"Map", s("01-02-003")}, {"Name", s("O\u2019BRIEN, \"RED\" JOHN")},
                       {"CoOwner", db::Value()}, {"Addr2", db::Value()},  {"ZipCode2", db::Value()},
                       {"Acreage", s("1.25")},   {"LandUse", s("R")},     {"Trailer", db::Value()},
                       {"Desc1", s("LOT 5")},    {"Desc2", s("")},        {"Assland", db::Value()},
                       {"AssImpr", 1000000.0},   {"MVLand", 12500.5},     {"MVImpr", 0.0},
                       {"TPayFlag", s("F")},     {"SPayFlag", s("I")},    {"Pay1Flag", s("F")},
                       {"School", 300.0},        {"Sch1Face", 30.0},      {"Payment1", 110.0},
                       {"Payment2", 110.0},      {"Payment3", 110.0},     {"PenPayment2", 121.0},
                       {"PenPayment3", 121.0}});
    // The same with instalment 1 unpaid: its penalty amount is PenPayment2.
    bill(s("   124"), {{"SPayFlag", s("I")},
                       {"School", 300.0},
                       {"Sch1Face", 30.0},
                       {"Payment1", 110.0},
                       {"Payment2", 110.0},
                       {"Payment3", 110.0},
                       {"PenPayment1", 0.0},
                       {"PenPayment2", 121.0},
                       {"PenPayment3", 121.0}});
    // A county part with a negative line.
    bill(s("   125"),
         {{"CPayFlag", s(" ")}, {"County", 100.0}, {"PCounty", 110.0}, {"C1Face", -12.3}, {"PC1Face", -13.53}});

    const yearend::ReturnsFile f = file();
    EXPECT_EQ(f.lines, 3);
    // An amount of zero is written as ".00", with no digit before the point. The property values
    // follow another form: 0.0 becomes "0", 12500.5 stays "12500.5" and 1000000.0 becomes
    // "1000000".
    const auto zeros = [](int n) { return QList<QByteArray>(n, ".00"); };
    const auto line = [](const QList<QByteArray> &fields) { return fields.join(',') + "\r\n"; };
    // The eleven property fields of a bill that was given none. The seven text fields keep their
    // quotes around nothing, while the four numeric ones are left wholly empty between their
    // commas, which tells a missing number from a stored 0.
    const QList<QByteArray> noProperty{"\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "\"\"", "", "", "", ""};
    // Each line is 13 identity and address fields, 11 property fields, 18 amounts, 9 flags and the
    // year. Bill 123 is stored under district 09 yet its line says 05, so the district comes from
    // the run. Its school pair adds the unpaid instalments 2 and 3: 110 + 110 = 220.00 and 121 +
    // 121 = 242.00. Bill 124 owes all three, giving 330.00 and 3 × 121 = 363.00. The first name
    // appears as two list entries because it contains a comma, and its literal is broken after
    // \x92 because the B would be read as another hex digit.
    const QByteArray expected =
        line(QList<QByteArray>{"\"05\"",
                               "\"1\"",
                               "\"000123\"",
                               "\"   123\"",
                               "\"01-02-003\"",
                               "\"O\x92"
                               "BRIEN",
                               " \"RED\" JOHN\"",
                               "\"\"",
                               "\"1 MAIN ST\"",
                               "\"\"",
                               "\"BRELWICK\"",
                               "\"PA\"",
                               "\"17001\"",
                               "\"\"",
                               "\"1.25\"",
                               "\"R\"",
                               "\"\"",
                               "\"LOT 5\"",
                               "\"\"",
                               "\"\"",
                               "\"\"",
                               "",
                               "1000000",
                               "12500.5",
                               "0"} +
             zeros(14) +
             QList<QByteArray>{"220.00", "242.00", ".00", ".00", "\" \"", "\" \"", "\" \"", "\"D\"", "\"F\"", "\"I\"",
                               "\"F\"", "\" \"", "\" \"", "\"2022\""}) +
        line(QList<QByteArray>{"\"05\"", "\"1\"", "\"000124\"", "\"   124\"", "\"MAP-124\"", "\"OWNER 124\"", "\"\"",
                               "\"1 MAIN ST\"", "\"\"", "\"BRELWICK\"", "\"PA\"", "\"17001\"", "\"\""} +
             noProperty + zeros(14) +
             QList<QByteArray>{"330.00", "363.00", ".00", ".00", "\" \"", "\" \"", "\" \"", "\"D\"", "\"D\"", "\"I\"",
                               "\" \"", "\" \"", "\" \"", "\"2022\""}) +
        line(QList<QByteArray>{"\"05\"", "\"1\"", "\"000125\"", "\"   125\"", "\"MAP-125\"", "\"OWNER 125\"", "\"\"",
                               "\"1 MAIN ST\"", "\"\"", "\"BRELWICK\"", "\"PA\"", "\"17001\"", "\"\""} +
             noProperty + QList<QByteArray>{"100.00", "110.00", "-12.30", "-13.53"} + zeros(14) +
             QList<QByteArray>{"\" \"", "\" \"", "\" \"", "\" \"", "\"D\"", "\"D\"", "\" \"", "\" \"", "\" \"",
                               "\"2022\""});
    EXPECT_EQ(f.bytes, expected);
    // A line whose values hold no comma or quote: 51 commas, 60 quotes, CR LF.
    const QByteArray third = f.bytes.mid(f.bytes.lastIndexOf("\"05\""));
    // 52 fields need 51 commas. Quotes surround 13 identity and address fields, 7 property texts
    // and the last 10 fields, so 30 quoted fields give 60 quotes. The four property numbers and
    // the 18 amounts have none.
    EXPECT_EQ(third.count(','), 51);
    EXPECT_EQ(third.count('"'), 60);
    EXPECT_TRUE(third.endsWith("\r\n"));
}

// A stored text the file cannot carry as it stands, a line break or a quote before a
// comma (its line would be read as two, or its field end early), is named by its bill
// and column and nothing is written: an earlier file stays. Any other quote, and a
// comma, are carried unchanged.
TEST_F(YearEndTest, AStoredTextThatWouldBreakItsLineIsNamedAndNothingIsWritten)
{
    // Each of the six bills owes the county 10, so each earns a line, and its texts have to be
    // carried into the file. A bill without a line could not show that a bad text stops the run.
    for (int n = 1; n <= 6; ++n)
        bill(s("     %1").arg(n), {{"CPayFlag", s(" ")}, {"County", 10.0}});
    // Bill 5 is sent to ZRAddress and bill 6 to ZRAdjust by their flags, so that the cases below
    // can spoil a text in each of the three tables the file draws on.
    c().execute(s("UPDATE ZRMaster SET CAddrFlag = 'A' WHERE BillNo = '     5'"));
    insert("ZRAddress", {{"BillNo", s("     5")}, {"AddrID", 1}, {"Name", s("MOVED OWNER")}, {"City", s("YORK")}});
    c().execute(s("UPDATE ZRMaster SET AdjFlag = 'A' WHERE BillNo = '     6'"));
    snapshot(s("     6"), 1, {{"Desc1", s("LOT 6")}, {"County", 10.0}});
    // The earlier file is the witness: each refused run must leave these bytes as they are.
    writeFile(returnsPath(), "EARLIER FILE\r\n");
    // One row spoils one column of one bill. The last member is compared as the beginning of the
    // reason, so it may stop early, as the Map case does. The reason names the bill without its
    // leading spaces: "     2" is reported as "Bill 2".
    const struct
    {
        const char *name, *table, *column, *bill;
        QString text;
        const char *named;
    } cases[] = {
        {"masterName", "ZRMaster", "Name", "     2", s("SMITH\nJOHN"), "Bill 2: its Name text holds a line break"},
        {"addressAddr1", "ZRAddress", "Addr1", "     5", s("PO BOX 1\r"), "Bill 5: its Addr1 text holds a line break"},
        {"snapshotDesc", "ZRAdjust", "Desc1", "     6", s("LOT \"A\", B"),
         "Bill 6: its Desc1 text holds a double quote followed by a comma"},
        {"masterMap", "ZRMaster", "Map", "     3", s("12-\"34\","),
         "Bill 3: its Map text holds a double quote followed"},
        {"notInCodePage", "ZRAddress", "City", "     5", s("YORK \U0001F3E0"),
         "Bill 5: its City text holds a character the files' code page does not have (\"\U0001F3E0\", U+1F3E0), "
         "which the returns file cannot carry."},
    };
    for (const auto &k : cases) {
        // Table and column names cannot be bound as SQL parameters, so they are put into the
        // statement text, while the stored text and the bill number are bound. The quotes and line
        // breaks under test therefore need no escaping here.
        const QString sql = s("UPDATE %1 SET %2 = ? WHERE BillNo = ?").arg(s(k.table), s(k.column));
        const QString was =
            c().scalar(s("SELECT %1 FROM %2 WHERE BillNo = ?").arg(s(k.column), s(k.table)), {s(k.bill)}).toString();
        c().execute(sql, {k.text, s(k.bill)});
        // The refusal is checked first on the builder alone: a reason is given, with no bytes and
        // a line count of 0, so no partial file is handed on. The same spoilt row is then run
        // through the window.
        const yearend::ReturnsFile f = file();
        EXPECT_TRUE(f.unwritable.startsWith(s(k.named))) << k.name << ": " << f.unwritable.toStdString();
        EXPECT_TRUE(f.bytes.isEmpty()) << k.name;
        EXPECT_EQ(f.lines, 0) << k.name;

        frmRECreateReturnsFile &w = createForm();
        // The answer has to be queued before the button is pressed, because the message box comes
        // up and is answered during the press.
        dialogs.answer(mb::OK);
        w.cmdCreate->pressFromKeyboard();
        // ASSERT rather than EXPECT, since the next check reads element 0 of the list and would be
        // out of range if no box had been shown.
        ASSERT_EQ(dialogs.shown().size(), 1) << k.name;
        EXPECT_EQ(dialogs.shown()[0].text, yearend::notCreatedMessage(f.unwritable)) << k.name;
        EXPECT_EQ(bytesOf(returnsPath()), "EARLIER FILE\r\n") << k.name;
        EXPECT_TRUE(sink->accepted().isEmpty()) << k.name;
        dialogs.clear();
        w.Unload();
        // The saved text goes back before the next case, so each pass has a single spoilt text and
        // its message can only concern that one.
        c().execute(sql, {was, s(k.bill)});
    }
    // A quote before anything but a comma, and a comma, stand in their field unchanged.
    c().execute(s("UPDATE ZRMaster SET Name = ? WHERE BillNo = '     2'"), {s("SMITH \"JACK\" JOHN, JR")});
    const yearend::ReturnsFile f = file();
    EXPECT_TRUE(f.unwritable.isEmpty());
    EXPECT_EQ(f.lines, 6);
    EXPECT_EQ(f.bytes.count("\r\n"), 6);
    // The quotes around JACK are not doubled or removed, and the comma before JR stays. Neither
    // inner quote stands directly before a comma, which is the combination that would be refused.
    EXPECT_TRUE(f.bytes.contains(",\"SMITH \"JACK\" JOHN, JR\","));
}

// Fixes which row each part of a line is read from. For an adjusted bill the name, address, map
// and market values stay with ZRMaster, while the property texts, the assessments and the amounts
// come from the snapshot with the highest AdjNo. For a moved bill the name and address come from
// the ZRAddress row with the highest AddrID, and the map and amounts stay with ZRMaster.
TEST_F(YearEndTest, AnAdjustedBillTakesItsPropertyFromTheSnapshotAndAMovedOneItsAddressFromTheLatestRow)
{
    bill(s("     1"), {{"AdjFlag", s("A")},
                       {"CPayFlag", s(" ")},
                       {"County", 10.0},
                       {"MVLand", 300.0},
                       {"MVImpr", 400.0},
                       {"Acreage", s("1")},
                       {"Desc1", s("MASTER DESC")}});
    // Both snapshots differ in acreage and county amounts so the one used can be recognised:
    // number 1 would give 1.5, 20 and 22, and number 2 gives 3, 40 and 44. Name, Map and Addr1 are
    // filled with marker texts that must not turn up in the line.
    for (int adjNo : {1, 2})
        snapshot(s("     1"), adjNo,
                 {{"Name", s("SNAPSHOT NAME")},
                  {"Map", s("SNAPSHOT MAP")},
                  {"Addr1", s("SNAPSHOT ST")},
                  {"Acreage", QString::number(adjNo * 1.5)},
                  {"LandUse", s("C")},
                  {"Trailer", s("TR")},
                  {"Desc1", s("SNAP 1")},
                  {"Desc2", s("SNAP 2")},
                  {"Desc3", s("SNAP 3")},
                  {"DeedRef", s("DR")},
                  {"Assland", 500.0},
                  {"AssImpr", 600.0},
                  {"County", 20.0 * adjNo},
                  {"PCounty", 22.0 * adjNo}});
    bill(s("     2"), {{"CAddrFlag", s("A")}, {"CPayFlag", s(" ")}, {"County", 10.0}, {"PCounty", 11.0}});
    // The row number is part of the name and the street, so a line built from the first address
    // row would read "NEW OWNER 1" and fail.
    for (int id : {1, 2})
        insert("ZRAddress", {{"BillNo", s("     2")},
                             {"AddrID", id},
                             {"Name", s("NEW OWNER %1").arg(id)},
                             {"CoOwner", s("PARTNER")},
                             {"Addr1", s("PO BOX %1").arg(id)},
                             {"Addr2", s("SUITE")},
                             {"City", s("ELSEWHERE")},
                             {"State", s("NJ")},
                             {"ZipCode", s("08001")},
                             {"ZipCode2", s("1234")}});

    const QList<QByteArray> got = lines();
    ASSERT_EQ(got.size(), 2);
    // Splitting at commas works here because no value of these bills contains one; a name with a
    // comma would shift the positions that follow it.
    const QList<QByteArray> adjusted = fields(got[0]);
    ASSERT_EQ(adjusted.size(), 52);
    EXPECT_EQ(adjusted.mid(4, 9).join(','),
              "\"MAP-1\",\"OWNER 1\",\"\",\"1 MAIN ST\",\"\",\"BRELWICK\",\"PA\",\"17001\",\"\"");
    // The last four numbers come from two places: 500 and 600 are the snapshot's assessments, 300
    // and 400 the market values of the master row.
    EXPECT_EQ(adjusted.mid(13, 11).join(','),
              "\"3\",\"C\",\"TR\",\"SNAP 1\",\"SNAP 2\",\"SNAP 3\",\"DR\",500,600,300,400");
    EXPECT_EQ(adjusted.mid(24, 2).join(','), "40.00,44.00");
    // Field 44, counted from 0, carries the adjustment flag, the third of the flags after the
    // amounts.
    EXPECT_EQ(adjusted[44], "\"A\"");
    const QList<QByteArray> moved = fields(got[1]);
    EXPECT_EQ(moved.mid(4, 9).join(','),
              "\"MAP-2\",\"NEW OWNER 2\",\"PARTNER\",\"PO BOX 2\",\"SUITE\",\"ELSEWHERE\",\"NJ\",\"08001\",\"1234\"");
    EXPECT_EQ(moved.mid(24, 2).join(','), "10.00,11.00");
}

// Separates two questions: whether a bill gets a line at all, and what its amount fields then
// contain. Bills 11 and 13 get no line, because what their unpaid flags cover comes to 0; the
// other four do. Bill 14 shows that the answers can differ.
TEST_F(YearEndTest, WhichBillsGetALineAndWhichSchoolAmountsTheyCarry)
{
    // A null county flag is blank: its county part is written.
    bill(s("    10"), {{"CPayFlag", db::Value()}, {"County", 50.0}, {"PCounty", 55.0}});
    // All three instalments paid, the county flag blank with nothing owed: no line of
    // zeros, though the instalments add up to more than 0.
    bill(s("    11"), {{"CPayFlag", s(" ")},
                       {"SPayFlag", s("I")},
                       {"Pay1Flag", s("F")},
                       {"Pay2Flag", s("P")},
                       {"Pay3Flag", s("F")},
                       {"School", 300.0},
                       {"Payment1", 100.0},
                       {"Payment2", 100.0},
                       {"Payment3", 100.0}});
    // The same with a county part of 100: its line carries no school amount.
    bill(s("    12"), {{"CPayFlag", s(" ")},
                       {"County", 100.0},
                       {"SPayFlag", s("I")},
                       {"Pay1Flag", s("F")},
                       {"Pay2Flag", s("P")},
                       {"Pay3Flag", s("F")},
                       {"School", 300.0},
                       {"Sch1Face", 30.0},
                       {"Payment1", 100.0},
                       {"Payment2", 100.0},
                       {"Payment3", 100.0}});
    // A blank flag whose faces add up to 0, and a paid body's amounts: nothing.
    bill(s("    13"), {{"TPayFlag", s(" ")}, {"Twp", 0.0}, {"County", 90.0}});
    // An instalment bill whose school is 0 keeps 0 in the school line.
    bill(s("    14"), {{"SPayFlag", s("I")}, {"Payment1", 50.0}, {"PenPayment1", 55.0}});
    // A whole unpaid school part with its debt levy.
    bill(s("    15"),
         {{"SPayFlag", s(" ")}, {"School", 200.0}, {"PSchool", 220.0}, {"Sch1Face", 20.0}, {"PSch1Face", 22.0}});

    const QList<QByteArray> got = lines();
    ASSERT_EQ(got.size(), 4);
    // Fields 24 to 41 are the 18 amounts, nine pairs of face and penalty: the first pair is the
    // county's, the last two the school's and its debt levy's.
    const auto amounts = [](const QByteArray &line) { return fields(line).mid(24, 18).join(','); };
    EXPECT_TRUE(got[0].startsWith("\"05\",\"1\",\"000010\""));
    // The county pair followed by sixteen zeros, 18 fields in all.
    EXPECT_EQ(amounts(got[0]), "50.00,55.00," + QByteArray(".00,").repeated(15) + ".00");
    EXPECT_TRUE(got[1].startsWith("\"05\",\"1\",\"000012\""));
    // The penalty is .00 because the bill was given no PCounty; it is not worked out from the
    // face. The school's 300 is absent, as all three instalments carry a paid flag, either F or P.
    EXPECT_EQ(amounts(got[1]), "100.00,.00," + QByteArray(".00,").repeated(15) + ".00");
    EXPECT_TRUE(got[2].startsWith("\"05\",\"1\",\"000014\""));
    // The unpaid instalment of 50 earns bill 14 its line, yet all 18 amounts are .00 because its
    // School amount is 0.
    EXPECT_EQ(amounts(got[2]), QByteArray(".00,").repeated(17) + ".00");
    // Fourteen zeros place the school pair at fields 38 and 39 and the debt levy pair at 40 and
    // 41.
    EXPECT_EQ(amounts(got[3]), QByteArray(".00,").repeated(14) + "200.00,220.00,20.00,22.00");
}

// ---- The run ----

TEST_F(YearEndTest, CreateWritesTheFileOnANewDesktopFolderAndMailsItToTheTaxClaimOffice)
{
    bill(s("     1"), {{"CPayFlag", s(" ")}, {"County", 10.0}, {"PCounty", 11.0}});
    // Asserted up front, since the test is about a run that has to make the folder itself.
    ASSERT_FALSE(QFileInfo::exists(desktop));
    frmRECreateReturnsFile &f = createForm();
    EXPECT_EQ(f.Caption(), s("Create Tax Returns File"));
    EXPECT_EQ(f.chkEmail->Value(), 1);
    EXPECT_EQ(f.Width(), 6375);
    // Two boxes are expected, in this order: the file has been made, then the mail has gone out.
    dialogs.answer(mb::OK).answer(mb::OK);
    f.cmdCreate->pressFromKeyboard();

    const QByteArray bytes = bytesOf(returnsPath());
    // The database has not changed since the press, so building the file again gives what should
    // be on disk.
    EXPECT_EQ(bytes, file().bytes);
    // Hidden files are included in the listing so that a working file left beside the finished one
    // would be noticed.
    EXPECT_EQ(QDir(desktop).entryList(QDir::Files | QDir::Hidden), QStringList{s("RETURNS05-2022.txt")});
    const QList<test::SmtpSink::Message> got = sink->accepted();
    ASSERT_EQ(got.size(), 1);
    const QString line = s("Real Estate RETURNS PROOF & DATABASE for Tax Year 2022 - District 05-1");
    EXPECT_EQ(got[0].to, QStringList{s("taxclaim@brelwick.example")});
    EXPECT_EQ(got[0].subject(), line);
    EXPECT_EQ(got[0].text().trimmed(), line);
    ASSERT_EQ(got[0].attachments().size(), 1);
    EXPECT_EQ(got[0].attachments()[0].name, s("RETURNS05-2022.txt"));
    EXPECT_EQ(got[0].attachments()[0].bytes, bytes);
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[0].text, s("Left For Collections File is created and on your desktop."));
    EXPECT_EQ(dialogs.shown()[0].title, s("Create Left For Collections File"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::Information);
    EXPECT_EQ(dialogs.shown()[1].text, s("The Left For Collections file has been emailed to the County"));
    EXPECT_EQ(dialogs.shown()[1].title, s("Email Left For Collections File"));
    EXPECT_EQ(dialogs.shown()[1].style, mb::Information);
    // After a run that succeeds in both steps the window closes itself. The object can still be
    // asked about it, because its deletion has not been carried out yet.
    EXPECT_FALSE(f.isLoaded());
    // Carries out the deletions Qt has queued, so that the second run starts from a new window.
    // The reference f must not be used after this point.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A second run without the mail replaces the file whole.
    c().execute(s("UPDATE ZRMaster SET County = 20"));
    frmRECreateReturnsFile &again = createForm();
    again.chkEmail->setValue(0);
    dialogs.clear();
    dialogs.answer(mb::OK);
    again.cmdCreate->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Left For Collections File is created and on your desktop.")});
    // Equality with a fresh build shows that the earlier content was replaced and not added to;
    // the 20.00 below shows that the new amount is in it.
    EXPECT_EQ(bytesOf(returnsPath()), file().bytes);
    EXPECT_TRUE(bytesOf(returnsPath()).contains(",20.00,"));
    // The one message is from the first run. With the box unticked no second mail is sent, and the
    // window still closes.
    EXPECT_EQ(sink->accepted().size(), 1);
    EXPECT_FALSE(again.isLoaded());
}

// The file is saved before the mail is tried, so a failed mail does not undo it: the box about the
// file still comes first, and the file on the desktop is complete.
TEST_F(YearEndTest, AMailFailureSaysSoWithTheReasonAndTheWindowStaysOpen)
{
    bill(s("     1"), {{"CPayFlag", s(" ")}, {"County", 10.0}});
    // The order of the cases matters. The second removes the recipient setting and nothing puts it
    // back, so a refusal case after it would fail for want of a recipient instead. "554" is the
    // SMTP reply code for a failed transaction, and the reason passes it on.
    const struct
    {
        const char *name;
        bool refuse;
        const char *reason;
    } cases[] = {{"refused", true, "554"}, {"no recipient", false, "ReturnsMailRecipient"}};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        if (row.refuse)
            sink->refuse(1);
        else
            unsetEnv("TAXCOLLECTOR_RETURNSMAILRECIPIENT");
        frmRECreateReturnsFile &f = createForm();
        dialogs.clear();
        dialogs.answer(mb::OK).answer(mb::OK);
        f.cmdCreate->pressFromKeyboard();
        ASSERT_EQ(dialogs.shown().size(), 2);
        EXPECT_EQ(dialogs.shown()[0].text, s("Left For Collections File is created and on your desktop."));
        EXPECT_TRUE(dialogs.shown()[1].text.startsWith(s("Error Sending Email.\n\n")));
        EXPECT_TRUE(dialogs.shown()[1].text.contains(s(row.reason))) << dialogs.shown()[1].text.toStdString();
        EXPECT_EQ(dialogs.shown()[1].title, s("Email Left For Collections File"));
        EXPECT_EQ(dialogs.shown()[1].style, mb::OKOnly);
        // Unlike a complete run, a failed mail leaves the window loaded. The test has to close it
        // itself so that the next case starts with a fresh one.
        EXPECT_TRUE(f.isLoaded());
        EXPECT_EQ(bytesOf(returnsPath()), file().bytes);
        f.Unload();
    }
    EXPECT_TRUE(sink->accepted().isEmpty());
}

// Three ways a run can break off, each checked for the same two results: the earlier file keeps
// its bytes, and no other file remains in the folder.
TEST_F(YearEndTest, AnIntegrityStopOrAFullDiskLeavesAnEarlierFileAsItWasAndNoOther)
{
    writeFile(returnsPath(), "EARLIER FILE\r\n");
    bill(s("     1"), {{"CPayFlag", s(" ")}, {"County", 10.0}});
    // Both flags set and neither kind of row: the address change is reported.
    bill(s("     2"), {{"CPayFlag", s(" ")}, {"County", 10.0}, {"CAddrFlag", s("A")}, {"AdjFlag", s("A")}});
    frmRECreateReturnsFile &f = createForm();
    dialogs.answer(mb::OK);
    f.cmdCreate->pressFromKeyboard();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(s("The system has detected an incomplete address change")));
    EXPECT_EQ(dialogs.shown()[0].title, s("Database Integrity Error"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::Critical);
    // A database integrity stop closes the window, whereas a run that could not make its file
    // leaves it open.
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(bytesOf(returnsPath()), "EARLIER FILE\r\n");
    EXPECT_EQ(QDir(desktop).entryList(QDir::Files | QDir::Hidden), QStringList{s("RETURNS05-2022.txt")});
    EXPECT_TRUE(sink->accepted().isEmpty());

    // The disk fills up half-way through the new file.
    c().execute(s("DELETE FROM ZRMaster WHERE BillNo = '     2'"));
    // Built before the limited run, so that the child process has nothing to do but save. Bill 2
    // is gone by now, so the build no longer stops.
    const QByteArray bytes = file().bytes;
    // The limit used next is 100 bytes. A shorter file would fit below it and the save would
    // succeed, so the test would prove nothing.
    ASSERT_GT(bytes.size(), 100);
    const QString path = returnsPath();
    // The file size limit is applied in a child process so that it does not stay in force for the
    // tests that follow. The reason for the failure comes back as the result.
    const QString reason = test::inChildWithFileLimit(100, [&] { return yearend::saveReturnsFile(path, bytes); });
    EXPECT_EQ(reason, s("It could not be written to %1: the file is larger than the system lets it grow. "
                        "Nothing was saved.")
                          .arg(QDir::toNativeSeparators(desktop)));
    EXPECT_EQ(bytesOf(returnsPath()), "EARLIER FILE\r\n");
    EXPECT_EQ(QDir(desktop).entryList(QDir::Files | QDir::Hidden), QStringList{s("RETURNS05-2022.txt")});

    // A disk with no room left: told in the program's words, naming the folder, nothing left.
    test::SmallDisk disk(64);
    // A machine may not allow the small disk to be mounted. The test is then reported as skipped
    // with the reason; the checks above have already run by that time.
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.refusal().toStdString();
    }
    ASSERT_TRUE(disk.fillLeaving(0));
    const QString onDisk = QDir(disk.path()).filePath(s("RETURNS05-2022.txt"));
    EXPECT_EQ(yearend::saveReturnsFile(onDisk, bytes),
              s("It could not be written to %1: no space is left on the disk. Nothing was saved.")
                  .arg(QDir::toNativeSeparators(disk.path())));
    // The file that took up the space has to go before the folder is listed, or it would be
    // counted as something the failed save left behind.
    disk.emptyFiller();
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(YearEndTest, ARunThatCannotMakeTheFileSaysSoAndWritesNothing)
{
    const test::PinnedLocale systemWords(LC_MESSAGES); // the system's reasons in C's words
    bill(s("     1"), {{"CPayFlag", s(" ")}, {"County", 10.0}});
    // With no folder given there is no destination, and the result says so instead of giving a
    // path relative to the working directory.
    EXPECT_FALSE(yearend::returnsDestination(QString(), s("RETURNS05-2022.txt")).ok());
    // A file where the desktop folder would be.
    writeFile(desktop, "not a folder");
    frmRECreateReturnsFile &f = createForm();
    dialogs.answer(mb::OK);
    f.cmdCreate->pressFromKeyboard();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(s("The Left For Collections File was not created.")));
    EXPECT_TRUE(dialogs.shown()[0].text.contains(s("Not a directory")));
    EXPECT_EQ(dialogs.shown()[0].style, mb::Critical);
    // The window stays open after this refusal, which is why the same f is pressed again below
    // without being created anew.
    EXPECT_TRUE(f.isLoaded());
    // The path has to be free again, since the refusals below check that nothing at all exists at
    // the desktop's place.
    QFile::remove(desktop);

    // No district row, then no tbl_District row: refused before any file is made.
    for (const char *table : {"Millfile", "tbl_District"}) {
        SCOPED_TRACE(table);
        c().execute(s("DELETE FROM %1 WHERE District = '05'").arg(s(table)));
        dialogs.clear();
        dialogs.answer(mb::OK);
        f.cmdCreate->pressFromKeyboard();
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_TRUE(dialogs.shown()[0].text.startsWith(s("The Left For Collections File was not created.")));
        // The district is checked before the folder is made, so a refused run leaves not even an
        // empty desktop folder behind.
        EXPECT_FALSE(QFileInfo::exists(desktop));
        EXPECT_TRUE(f.isLoaded());
    }
    EXPECT_TRUE(sink->accepted().isEmpty());
}

// ---- The real-estate proof ----

struct ProofTest : YearEndTest
{
    /// The bills of the golden proof.
    void seedProof()
    {
        // Gives the district a special tax, which the base fixture lacks. The test of the empty
        // proof does not call this method, and its page is expected without special tax amounts.
        insert("Spectax", {{"District", s("05")}, {"Ward", s("1")}, {"TaxKey", s("1")}, {"Desc1", s("FIRE")}});
        bill(s("   101"), test::unpaidBill(), {{"S2Face", 3.0}, {"PS2Face", 3.3}});
        // An instalment bill: "*", its unpaid instalments under School.
        bill(s("   102"), test::instalmentBill(), {});
        // An adjusted bill: its number and the adjustment's.
        bill(s("   123"), {{"AdjFlag", s("A")}, {"CPayFlag", s(" ")}, {"County", 1.0}});
        // The snapshot's 0.75 differs from the 1.0 on the master row, so the printed line shows
        // which was used. Adjustment 3 appears after the bill number as "-03".
        snapshot(s("   123"), 3, {{"County", 0.75}, {"PCounty", 0.8}});
        // Read, not listed.
        bill(s("   104"), {{"CPayFlag", s(" ")}});
        // A bill with address changes lists its latest name.
        bill(s("   105"), {{"CAddrFlag", s("A")}, {"TPayFlag", s(" ")}, {"Twp", 20.0}, {"PTwp", 22.0}});
        // The name has 28 characters, more than the proof's 25-character column, so the printed
        // line also shows where it is cut: "MOVED OWNER WITH A LONG N".
        insert("ZRAddress", {{"BillNo", s("   105")}, {"AddrID", 1}, {"Name", s("MOVED OWNER WITH A LONG NAME")}});
    }
};

TEST_F(ProofTest, TheProofPrintedAsADump)
{
    seedProof();
    // The same proof is produced twice, here as a dump and below by the window's Print button. The
    // dump is held against the golden file, and the final comparison ties the printed pages to the
    // dump.
    const QString dump = test::reportDump(*t, {s("returns-proof-re")});
    EXPECT_TRUE(test::matchesGolden(u"yearend/returns_proof", dump));
    auto &f = instance<frmREPrintReturnsProof>();
    f.Show();
    EXPECT_EQ(f.Caption(), s("Print Returns - Proof"));
    EXPECT_FALSE(f.txtMap->isVisible());
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Printing Complete.")});
    // value(0) gives an empty entry when no box was shown, so a missing box is a failed check and
    // not a read past the end.
    EXPECT_EQ(dialogs.shown().value(0).title, s("Print Receipt Report"));
    EXPECT_EQ(dialogs.shown().value(0).style, mb::OKOnly);
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(printer.endDocCount(), 1);
    EXPECT_EQ(printer.Orientation(), PageOrientation::Landscape);
    const QStringList texts = printer.texts();
    // Finds the first printed text that starts with the given bill number, or gives an empty
    // string when there is none. The second result is used for bill 104, which is read but must
    // not be listed.
    const auto lineOf = [&](const char *bill) {
        for (const QString &l : texts)
            if (l.startsWith(s(bill)))
                return l;
        return QString();
    };
    EXPECT_EQ(lineOf("   102").mid(9, 1), s("*"));
    // The twelve characters from column 110 are the school column; an instalment bill shows the
    // sum of its unpaid instalments there.
    EXPECT_EQ(lineOf("   102").mid(110, 12), s("      200.00"));
    EXPECT_TRUE(lineOf("   123-03  000123").endsWith(s("         .75")));
    EXPECT_TRUE(lineOf("   104").isEmpty());
    EXPECT_TRUE(lineOf("   105").contains(s("MOVED OWNER WITH A LONG N ")));
    EXPECT_TRUE(test::sameText(dump, print::textDump(printer.commands())));
}

TEST_F(ProofTest, TheProofListsAndAddsUpWhatTheFileCarries)
{
    seedProof();
    // Listed for the county; its paid instalments count nowhere.
    bill(s("   106"), {{"CPayFlag", s(" ")},
                       {"County", 40.0},
                       {"PCounty", 44.0},
                       {"SPayFlag", s("I")},
                       {"Pay1Flag", s("F")},
                       {"Pay2Flag", s("F")},
                       {"Pay3Flag", s("F")},
                       {"School", 300.0},
                       {"Payment1", 100.0},
                       {"Payment2", 100.0},
                       {"Payment3", 100.0}});
    // Instalment 1 unpaid with its penalty amount from PenPayment2; no school debt added.
    bill(s("   107"), {{"SPayFlag", s("I")},
                       {"School", 90.0},
                       {"Sch1Face", 9.0},
                       {"Payment1", 30.0},
                       {"Payment2", 30.0},
                       {"Payment3", 30.0},
                       {"PenPayment1", 0.0},
                       {"PenPayment2", 33.0},
                       {"PenPayment3", 33.0}});

    // proof.bills also holds bills that were read without being listed, such as 104, hence the
    // filter on the listed flag below.
    const yearend::ReturnsProof proof = yearend::returnsProofRows(c(), district());
    QStringList listed;
    for (const yearend::ProofBill &b : proof.bills)
        if (b.listed)
            listed << b.lineControl;
    QStringList inFile;
    // One sum for each of a line's 18 amount fields, worked out from the file's text and not from
    // the proof's own figures, so the two results are independent at this point.
    std::array<core::Money, 18> fileSums{};
    for (const QByteArray &l : lines()) {
        const QList<QByteArray> f = fields(l);
        inFile << QString::fromLatin1(f[2]).remove(u'"');
        for (int i = 0; i < 18; ++i)
            fileSums[size_t(i)] += *core::Money::parse(QString::fromLatin1(f[24 + i]));
    }
    // Compares order as well as content: the proof must list the same control numbers as the file,
    // in the same sequence.
    EXPECT_EQ(listed, inFile);
    const yearend::ProofTotals &totals = proof.totals;
    // The file alternates face and penalty, so total i matches fields 2i and 2i + 1; the last
    // pair, i = 8, is compared with fields 16 and 17.
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(totals.face[i], fileSums[2 * i]) << i;
        EXPECT_EQ(totals.penalty[i], fileSums[2 * i + 1]) << i;
    }
    // Bills 101, 102, 105, 106, 107 and 123 are listed. The county count of 3 includes 106 and
    // 123, and the township's 2 includes 105.
    EXPECT_EQ(totals.returns, 6);
    EXPECT_EQ(totals.county, 3);
    EXPECT_EQ(totals.municipality, 2);
    EXPECT_EQ(totals.schoolFull, 1);
    EXPECT_EQ(totals.schoolInstalments, 2);
    EXPECT_EQ(totals.school, 3);
    // Bill 107 owes all three instalments, bill 102 the second and third, and bill 106 none, which
    // gives 1, 2 and 2.
    EXPECT_EQ(totals.instalments, (std::array<long long, 3>{1, 2, 2}));
    EXPECT_EQ(totals.instalmentFace[0], core::Money::fromDollars(30));
    // Bill 107 is the one bill owing instalment 1. Its PenPayment1 is 0, so the 33 is taken from
    // PenPayment2.
    EXPECT_EQ(totals.instalmentPenalty[0], core::Money::fromDollars(33));
    EXPECT_EQ(totals.face[8], core::Money::fromCents(50)); // the whole school part's debt only
}

TEST_F(ProofTest, AnEmptyProofIsAHeaderPageAndATotalsPageWithTheSummary)
{
    RecordingSurface rec;
    report::PageFrame frame(rec, report::familySetup(yearend::ProofFamily, PageOrientation::Landscape, false));
    frame.beginDocument();
    // No bill has been inserted, so the reader delivers no rows and what is drawn is the header
    // page and the summary.
    yearend::ReturnsProofReader proof(c(), district());
    EXPECT_EQ(yearend::drawProof(frame, proof), report::DrawEnd::Ok);
    const QList<DrawCommand> &cmds = rec.commands();
    // Pages are counted by the highest page number on a command, starting at 1, so a page with
    // nothing drawn on it would not be counted.
    int pages = 1, boxes = 0;
    QStringList page2;
    for (const DrawCommand &cmd : cmds) {
        pages = std::max(pages, cmd.page);
        if (cmd.kind == DrawCommand::Kind::Box) {
            ++boxes;
            EXPECT_EQ(cmd.drawWidth, 3);
        }
        if (cmd.kind == DrawCommand::Kind::Text && cmd.page == 2)
            page2 << cmd.text;
    }
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(boxes, 8); // four blocks, each with its title's frame
    EXPECT_TRUE(page2[0].endsWith(s("Page:    2")));
    EXPECT_TRUE(std::any_of(page2.begin(), page2.end(), [](const QString &l) {
        return l.startsWith(s("                   Number Of Returns:       0   "));
    }));
    EXPECT_TRUE(page2.contains(s("              Total Face Amount: ") + QString(11, u' ') + s(".00")));
    for (const char *title : {"County", "Township", "School - Full Payments", "School - Installments"})
        EXPECT_TRUE(page2.contains(s(title))) << title;
    // Counting in a string list matches whole texts, so the "0" inside ".00" or in the page header
    // does not add to the four.
    EXPECT_EQ(page2.count(s("0")), 4);
    // Face and penalty in every shown column: no second column beside the instalments,
    // nor amounts under the township's missing special tax.
    EXPECT_EQ(page2.count(s(".00")), 6 + 4 + 6 + 4);
    for (const DrawCommand &cmd : cmds) {
        if (cmd.kind == DrawCommand::Kind::Text && cmd.text == s("School - Installments")) {
            EXPECT_EQ(cmd.font.name, s("Arial"));
        }
    }
}

TEST_F(ProofTest, APreviewOfManyPagesDrawsThemAllInThePrintedLines)
{
    // One transaction around the 600 inserts spares a commit for each row. It is committed before
    // the window starts to read.
    db::Transaction seeding(c());
    for (int i = 0; i < 600; ++i)
        bill(QStringLiteral("%1").arg(1000 + i, 6), {{"CPayFlag", s(" ")}, {"County", 10.0 + i}});
    seeding.commit();
    auto &f = instance<frmREPrintReturnsProof>();
    f.Show();
    f.cmdPrintPreview->pressFromKeyboard();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(f.isLoaded());
    EXPECT_TRUE(f.txtMap->isVisible());
    // The bills are numbered 1000 to 1599, so the window's control field is left showing the last
    // one read.
    EXPECT_EQ(f.txtControl->Text(), s("001599"));
    auto &p = instance<frmPrintPreview>();
    EXPECT_EQ(p.caller(), &f);
    // Taken as a copy before printing, because the pages are compared after the print from the
    // preview has run and closed the proof window.
    const QList<DrawCommand> previewed = p.picPreview->commands();
    const int previewPages = p.pages();
    EXPECT_GE(previewPages, 12);
    // The preview is one tall picture with the pages stacked, each 12240 units high.
    EXPECT_DOUBLE_EQ(p.picPreview->ScaleHeight(), previewPages * 12240.0);

    dialogs.answer(mb::OK);
    p.cmdPrint->pressFromKeyboard();
    EXPECT_FALSE(f.isLoaded());
    const auto texts = [](const QList<DrawCommand> &commands) {
        QStringList out;
        for (const DrawCommand &cmd : commands)
            if (cmd.kind == DrawCommand::Kind::Text)
                out << QString::number(cmd.page) + u' ' + cmd.text;
        return out;
    };
    // The preview's commands carry its page too: the same texts on the same pages.
    QStringList previewTexts;
    // The page is worked out from the vertical position in the stacked picture: a text at y 24500
    // is 24500 / 12240, cut to 2, plus 1, so page 3. The printed side uses the command's own page
    // number, and both lists must then be equal in text, page and order.
    for (const DrawCommand &cmd : previewed)
        if (cmd.kind == DrawCommand::Kind::Text)
            previewTexts << QString::number(int(cmd.y1 / 12240) + 1) + u' ' + cmd.text;
    EXPECT_EQ(previewTexts, texts(printer.commands()));
    // The last text stands on the last page counted, so the preview does not end in a blank page.
    EXPECT_TRUE(previewTexts.last().startsWith(QString::number(previewPages) + u' '));
    p.Unload();
}

TEST_F(ProofTest, AnIntegrityStopEndsTheDocumentAndClosesTheWindow)
{
    bill(s("     1"), {{"CPayFlag", s(" ")}, {"County", 10.0}});
    // Marked as adjusted but given no snapshot, so the reader stops at this bill after the first
    // has been read.
    bill(s("     2"), {{"CPayFlag", s(" ")}, {"County", 10.0}, {"AdjFlag", s("A")}});
    test::expectPrintStops<frmREPrintReturnsProof>(dialogs, printer,
                                                   s("The system has detected an incomplete adjustment transaction"));
    // Lines are drawn while the bills are read, so bill 1 is already on paper when the stop comes.
    // The totals are not printed, since they would cover only part of the bills.
    const QString printed = printer.texts().join(u'\n');
    EXPECT_TRUE(printed.contains(s("     1     000001")));
    EXPECT_FALSE(printed.contains(s("Number Of Returns")));
}

// ---- The per-capita proof ----

TEST_F(YearEndTest, ThePerCapitaProofListsByTheAmountRowAndKeepsItsPreviewWords)
{
    // Billed 0 and adjusted upward: listed with the snapshot's amounts.
    pcBill(s("    21"), {{"AdjFlag", s("A")}, {"CPayFlag", s(" ")}, {"TPayFlag", s(" ")}});
    insert("PCAdjust", {{"BillNo", s("    21")},
                        {"AdjNo", 1},
                        {"Control", s("000021")},
                        {"CPerCapita", 10.0},
                        {"PCPerCapita", 11.0},
                        {"COccupation", 5.0},
                        {"PCOccupation", 5.5},
                        {"TPerCapita", 0.0}});
    // The 7.0 for the county is under a paid flag and so is not owed; the 5.0 for the school is
    // what puts this bill on the list.
    pcBill(
        s("    22"),
        {{"CAddrFlag", s("A")}, {"SPayFlag", s(" ")}, {"SPerCapita", 5.0}, {"PSPerCapita", 5.5}, {"CPerCapita", 7.0}});
    // The address change flag on bill 22 needs a matching row here; without one the change would
    // be incomplete.
    insert("PCAddress", {{"BillNo", s("    22")}, {"AddrID", 1}, {"Name", s("NEW NAME")}});
    // A blank flag with nothing on it: read, not listed.
    pcBill(s("    23"), {{"TPayFlag", s(" ")}, {"CPerCapita", 5.0}});

    const QString dump = test::reportDump(*t, {s("returns-proof-pc")});
    EXPECT_TRUE(test::matchesGolden(u"yearend/pc_returns_proof", dump));
    auto &f = instance<frmPCPrintReturnsProof>();
    f.Show();
    EXPECT_EQ(f.lblProofOnly->Caption(), s("***  PROOF ONLY  ***"));
    EXPECT_EQ(f.cmdPrint->Caption(), s("Print"));
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Printing Complete.")});
    const QStringList texts = printer.texts();
    const QString blank12(12, u' ');
    // The whole text must match, blanks included. The final 15.00 is the snapshot's CPerCapita 10
    // plus COccupation 5, and the township's zero leaves its column blank instead of showing .00.
    EXPECT_TRUE(texts.contains(s("    21-01 000021") + QString(18, u' ') + s("TAXPAYER 21").leftJustified(25) +
                               s("  ") + s("       10.00") + s("  ") + blank12 + s("  ") + blank12 + s("  ") +
                               s("       15.00")));
    EXPECT_TRUE(test::sameText(dump, print::textDump(printer.commands())));
    // Clears away the window that has just printed, so that the check below opens a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A missing snapshot: the preview says "adjustment change", the print does not.
    pcBill(s("    24"), {{"AdjFlag", s("A")}, {"CPayFlag", s(" ")}});
    test::expectMissingSnapshotStops<frmPCPrintReturnsProof>(dialogs);
}

TEST_F(YearEndTest, TheMenuOpensTheThreeWindows)
{
    // The windows are opened one after the other without closing any, and all three must be loaded
    // at the end, so opening one does not close another.
    for (const char16_t *item :
         {u"mnuUtilitiesCreateReturnsFile", u"mnuREReportsPrintReturnsProof", u"mnuPCReportsPrintReturnsProof"})
        ASSERT_TRUE(menu::run(item));
    EXPECT_TRUE(isLoaded<frmRECreateReturnsFile>());
    EXPECT_TRUE(isLoaded<frmREPrintReturnsProof>());
    EXPECT_TRUE(isLoaded<frmPCPrintReturnsProof>());
}

} // namespace
