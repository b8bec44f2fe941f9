// The real-estate distribution reports: the one run (number, period, pairing,
// accumulators, pages) and the county, township/borough/city and school windows on
// paper, on the preview and driven by the Act 169 report.

#include "conventions.h"
#include "dates.h"
#include "dialogs.h"
#include "distreport.h"
#include "formcatalog.h"
#include "gatheredrows.h"
#include "frmPCPrintDistributionCounty.h"
#include "frmPCPrintDistributionSchool.h"
#include "frmPCPrintDistributionTwp.h"
#include "frmPrintPreview.h"
#include "frmREPrintDistributionCounty.h"
#include "frmREPrintDistributionSchool.h"
#include "frmREPrintDistributionTwp.h"
#include "dumps.h"
#include "golden.h"
#include "heapsurface.h"
#include "percapitapages.h"
#include "previewpicture.h"
#include "printers.h"
#include "programtest.h"
#include "publicvariables.h"
#include "realestatepages.h"
#include "recordingsurface.h"
#include "testdb.h"
#include "textdump.h"
#include "transaction.h"
#include "windowdriver.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace {

using core::Money;
using data::BillKind;
using data::TaxingBody;
using namespace distreports;

// The test tables hold plain const char pointers and become QString here, so a table row can be
// written without repeating the conversion. An empty literal gives an empty string, which QString
// compares equal to the default QString() that some expected values use.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

/// The body in the report dump's name of a distribution report: "county", "municipality"
/// or "school".
QString dumpBody(const char *name)
{
    // The comparison goes through string_view because comparing two const char pointers with ==
    // would compare addresses, not letters. "twp" is the one name that changes; "county" and
    // "school" pass through as they are.
    return std::string_view(name) == "twp" ? s("municipality") : s(name);
}

// The parse result is dereferenced without a check, so a literal given here must be one that
// Money::parse accepts, such as "1234.5", "-0.2" or ".16". Amounts go in as text so that expected
// values are exact and no floating-point rounding enters the comparison.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

/// An amount as its 12-character column shows it ("60.00", "-2.20", ".00").
QString a(const char *amount)
{
    // Padding adds blanks on the left but does not cut: a text longer than 12 characters stays
    // whole. "60.00" becomes seven blanks and the figure, while the 13 characters of
    // "12,345,678.00" would come back unchanged.
    return s(amount).rightJustified(12);
}

/// Amount columns with one blank between them.
QString amounts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *x : list)
        out << a(x);
    // A list of n amounts is 13n - 1 characters wide. Two amounts take 25, which is why tests
    // compare them with columns 86 to 110, and five take 64, which fills columns 86 to 149.
    return out.join(u' ');
}

/// The second heading line of the fixture's district.
QString distLine(const char *number, const char *from, const char *to, int blanks = 17)
{
    // The blanks bring "Distribution #" to column 53: 5 characters of district and ward, 30 of
    // name and 17 blanks make 52. A heading that leaves out the district reaches the same column
    // with 30 of name and 22 blanks, as HeadingsNameTheirBody expects. The number goes in as text,
    // so its leading zero must be given.
    return s("01-1 ") + s("Test Township").leftJustified(30) + QString(blanks, u' ') + s("Distribution #") + s(number) +
           s(" from ") + s(from) + s(" To ") + s(to);
}

/// Columns first..last (counted from 1) of a line.
QString cols(const QString &line, int first, int last)
{
    // Report layouts are counted from column 1 and QString from index 0, hence the shift. Columns
    // 86 to 97 read 12 characters from index 85. A line that ends too early yields a shorter
    // string, so a comparison on it fails as an ordinary mismatch and does not read out of range.
    return line.mid(first - 1, last - first + 1);
}

const QString NoDistributions = s("There are no distributions to print.");
const QString CopiesPrompt = s("Enter the number of distribution reports to print:");
const QString Done = s("Printing Complete.");

/// The texts a window printed or the preview drew.
QStringList texts(const QList<DrawCommand> &commands)
{
    // Page changes and other drawing commands drop out, but the drawing order stays. Tests rely on
    // that order when they take index 1 as the second heading line of page one.
    QStringList out;
    for (const DrawCommand &cmd : commands)
        if (cmd.kind == DrawCommand::Kind::Text)
            out << cmd.text;
    return out;
}

/// The first line of every heading.
QStringList headers(const QList<DrawCommand> &commands)
{
    // Page headings open with the date line, so the size of this list is the number of pages
    // drawn, and the last characters of its entries carry the page numbers. Tests use it for paper
    // and preview alike, though the preview is one tall picture without page commands.
    QStringList out;
    for (const QString &text : texts(commands))
        if (text.startsWith(u"Date: "))
            out << text;
    return out;
}

// The first match in drawing order wins, so a prefix must be long enough to tell a line from
// earlier ones: the "Totals" and "Grand  Totals" prefixes differ in their leading blanks. Without
// a match the result is a null string; cols() of it is empty too, so comparing with expected text
// fails instead of crashing.
QString lineStarting(const QStringList &lines, const QString &start)
{
    for (const QString &l : lines)
        if (l.startsWith(start))
            return l;
    return QString();
}

/// The dates of the fixture's distributions of every body: 1 and 2, and a third for
/// the number tests.
const QDate Dist1(2022, 4, 30), Dist2(2022, 6, 15), Dist3(2022, 7, 31);

/// One distributed receipt or void of the fixture, for the three bodies at once.
struct Row
{
    // Twelve digits. distRow takes the last three for the bill, control, name and map, so receipts
    // of one test need different endings to be told apart on paper. The pointer is not owned: a
    // number built at run time must outlive the Row.
    const char *recnum;
    // Column names with the values that replace the defaults of distRow. A column left out of the
    // list keeps its 0 or blank, and a default db::Value() puts a null into it.
    QList<std::pair<const char *, db::Value>> values;
};

// The state that the window tests share: a seeded database, a recording surface in place of the
// printer and a fixed date. A test adds its distributions and rows, calls open(), queues the
// dialog answers, and then shows a window and presses its buttons. Answers are queued before the
// press because the boxes come up while the press is still running.
struct DistReportTest : test::ProgramTest
{
    test::TestDatabase t;
    // Owned here but registered with the print layer as a raw pointer. The registration has to be
    // dropped before this object is replaced or destroyed, which freshPrinter() and TearDown() do.
    std::unique_ptr<RecordingSurface> printer = std::make_unique<RecordingSurface>();

    void SetUp() override
    {
        ProgramTest::SetUp();
        // Fixed so that the date in the headings can be compared as text; tests of whole lines
        // expect "Date: 08/15/2022".
        core::setToday(QDate(2022, 8, 15));
        t.seedMinimal();
        // The school window takes its debt column from these two columns of the district's row.
        // TheDistrictRowIsTheTaxYearsRow replaces the row and sees the new name in the heading.
        c().execute(s("UPDATE Millfile SET S1MR = 0.75, S1TaxName = 'DEBT' WHERE District = '01'"));
        t.insert(s("Spectax"), {{"District", s("01")}, {"Ward", s("1")}, {"TaxKey", 1}, {"Desc1", s("FIRE")}});
        print::setInstalledPrintersForTesting(QStringList{s("Office Laser")});
        print::setPrinterSurfaceForTesting(printer.get());
        // The device named here has to be one of the installed printers set above. Without a row
        // in this table a run stops with the message that no LETTER size printer is assigned,
        // which the Act 169 test brings about by deleting it.
        t.insert(s("tbl_Printers"), {{"PrinterType", s("Letter")}, {"DeviceName", s("Office Laser")}});
        formcatalog::registerWindowEntries();
    }
    // The order matters. Windows are closed while the database and the printer surface still
    // exist, then the window registrations go, then the raw surface pointer is dropped, and last
    // the base class tears down its own state. The members t and printer are destroyed after all
    // of this.
    void TearDown() override
    {
        closeForms();
        windows::clearRegistrations();
        print::setPrinterSurfaceForTesting(nullptr);
        ProgramTest::TearDown();
    }

    db::Connection &c() { return t.connection(); }
    // Tests that call distributionPeriod or distributionRows directly on the connection do without
    // it. Rows may still be added after this call, as long as they are there before the window or
    // the run that reads them.
    void open() { openProgram(t); }

    static void closeForms()
    {
        // Unloads whatever is still loaded, whichever window a test or an earlier loop pass left
        // behind, so that the next instance<>() call starts from a new window with its fields and
        // period read afresh.
        for (Form *f : Form::loadedForms())
            f->Unload();
        QCoreApplication::processEvents();
        // With no event loop running, processEvents() does not deliver deferred deletions. Sending
        // them explicitly destroys objects handed to deleteLater() now, while the database they
        // may use still exists, and not at some later point of another test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Gives a loop pass a recording of its own, so that page and document counts start at zero.
    // The returned reference is valid until the next call, which destroys the surface behind it.
    RecordingSurface &freshPrinter()
    {
        // The registration is cleared first because the assignment on the next line destroys the
        // old surface; in between, the print layer would otherwise hold a pointer to a dead
        // object.
        print::setPrinterSurfaceForTesting(nullptr);
        printer = std::make_unique<RecordingSurface>();
        print::setPrinterSurfaceForTesting(printer.get());
        return *printer;
    }

    void distributions(std::initializer_list<std::pair<int, QDate>> numbers,
                       std::initializer_list<const char *> bodies = {"C", "T", "S"}, const char *disbType = "RE")
    {
        // Adds one row for each body and number: two numbers with the default bodies make six
        // rows. Nothing is replaced, so a second call adds to the first, which tests use to give
        // one body or bill kind more distributions than another.
        for (const char *cts : bodies)
            for (const auto &[n, date] : numbers)
                t.insert(s("tbl_DisbDates"),
                         {{"Disbnum", n}, {"DisbDate", date}, {"CTS", s(cts)}, {"DisbType", s(disbType)}});
    }

    /// A row of a distribution table for one body: every amount 0, flags blank, the
    /// body's key, then the given columns (a null value stays null).
    void distRow(const QString &table, const QString &cts, const QString &key, const Row &row)
    {
        const data::KindInfo &k = data::info(BillKind::RealEstate);
        const QString recnum = s(row.recnum);
        db::Row r;
        r.set(s("CTS"), cts);
        r.set(s("Recnum"), recnum);
        // The identifying texts are derived from the receipt number: "202206010001" gives control
        // "000001", bill "   001", map "01-01-001" and name "TAXPAYER 001". Tests find a detail
        // line again by its bill, for example with the prefix "   006 ".
        r.set(s("Control"), s("000") + recnum.right(3));
        r.set(s("BillNo"), s("   ") + recnum.right(3));
        r.set(s("AdjNo"), 0);
        r.set(s("Name"), s("TAXPAYER ") + recnum.right(3));
        r.set(s("Map"), s("01-01-") + recnum.right(3));
        // Zeros and not nulls by default, so that a null appears where a test asks for one and
        // nowhere else.
        for (const QString &col : k.amountColumns + k.instalmentColumns)
            r.set(col, 0.0);
        for (const QString &col : QStringList{s("CPayFlag"), s("TPayFlag"), s("SPayFlag")} + k.instalmentFlags)
            r.set(col, s(" "));
        // The run key goes into the column of the row's own body, and the other two bodies get the
        // blank key. A report selecting by its own key column therefore does not pick up a row
        // that belongs to another body.
        for (const char *body : {"C", "T", "S"})
            r.set(s(body) + s("DisbNum"), s(body) == cts ? key : data::blankDistributionKey());
        // Applied last so that a given value overrides the default set above; earlier, the zeros
        // and blanks would wipe it out.
        for (const auto &[col, v] : row.values)
            r.set(s(col), v);
        c().insert(table, r);
    }
    /// The same row for the three bodies, each under its own key column.
    void receipt(const QString &key, const Row &row)
    {
        // One call makes three rows with the same receipt number and the same amounts in all
        // columns; they differ in CTS and in which key column is filled. A single Row can
        // therefore describe what county, municipality and school each print.
        for (const char *cts : {"C", "T", "S"})
            distRow(s("ZRDistribution"), s(cts), key, row);
    }
    // The receipt number ties a void to its receipt, so a void repeats the number of the receipt
    // it cancels. Its amounts are given already negated; nothing here changes their sign.
    void voided(const QString &key, const Row &row)
    {
        for (const char *cts : {"C", "T", "S"})
            distRow(s("ZRVoidDistribution"), s(cts), key, row);
    }

    /// Distribution 2 of the fixture: receipts paid in the three periods, one adjusted,
    /// one with null texts and amounts; a receipt voided before the run (both rows
    /// under the key) and the void of a receipt distributed under distribution 1.
    void fixture()
    {
        // Two dates give distribution 2 the period 04/30/2022 to 06/15/2022, the one that
        // heading() and most expected lines use.
        distributions({{1, Dist1}, {2, Dist2}});
        // Paid in the discount period, with a second and third tax beside the main one. The
        // county's line adds up to 1234.50 - 24.69 + 0.25 + 56.70 - 1.13 = 1265.63. The name has
        // 36 characters and the map 20, more than their columns of 30 and 14, so both are cut in
        // print.
        const Row paidEarly{"202206010001",
                            {{"Name", s("SMITH JOHN AND MARY OF THE LONG LANE")},
                             {"Map", s("01-001-0001-000-LONG")},
                             {"County", 1234.50},
                             {"DCounty", -24.69},
                             {"C1Face", 0.25},
                             {"C2Face", 56.70},
                             {"DC2Face", -1.13},
                             {"CPayFlag", s("D")},
                             {"Twp", 300.0},
                             {"DTwp", -6.0},
                             {"S1Face", 25.0},
                             {"DS1Face", -0.5},
                             {"S2Face", 3.0},
                             {"TPayFlag", s("D")},
                             {"School", 900.0},
                             {"DSchool", -18.0},
                             {"Sch1Face", 40.0},
                             {"DSch1Face", -0.8},
                             {"SPayFlag", s("D")}}};
        // The adjustment number 7 prints behind the bill as "-07". For the school the receipt was
        // paid by instalment: flag "I" puts it in no payment period, and the first instalment's
        // own flag "F" and amount of 300 take over.
        const Row atFace{"202206020002",
                         {{"AdjNo", 7},
                          {"County", 500.0},
                          {"C1Face", 10.0},
                          {"C2Face", 5.0},
                          {"CPayFlag", s("F")},
                          {"Twp", 120.0},
                          {"S1Face", 10.0},
                          {"TPayFlag", s("F")},
                          {"School", 300.0},
                          {"SPayFlag", s("I")},
                          {"Pay1Flag", s("F")},
                          {"Payment1", 300.0}}};
        // Paid in the penalty period. The school's part is the second instalment, 200 with a
        // penalty of 20, while the row as a whole carries 600 with 60, so the run has to keep the
        // instalment's penalty apart from the rest.
        const Row late{"202206030003",
                       {{"County", 300.0},
                        {"PCounty", 30.0},
                        {"C1Face", 5.0},
                        {"PC1Face", 0.5},
                        {"CPayFlag", s("P")},
                        {"Twp", 80.0},
                        {"PTwp", 8.0},
                        {"TPayFlag", s("P")},
                        {"School", 600.0},
                        {"PSchool", 60.0},
                        {"Sch1Face", 20.0},
                        {"PSch1Face", 2.0},
                        {"SPayFlag", s("I")},
                        {"Pay2Flag", s("P")},
                        {"Payment2", 200.0},
                        {"PenPayment2", 20.0}}};
        // The main amount of each body is null and one lesser tax has a value, so the line still
        // has a total: 12 for the county, 4 for the municipality and 6 for the school.
        // NullsReadAsZeroAndBlanks checks the county's line.
        const Row nulls{"202206040004",
                        {{"Control", db::Value()},
                         {"AdjNo", db::Value()},
                         {"Map", db::Value()},
                         {"Name", db::Value()},
                         {"County", db::Value()},
                         {"C1Face", db::Value()},
                         {"DCounty", db::Value()},
                         {"C2Face", 12.0},
                         {"CPayFlag", s("F")},
                         {"Twp", db::Value()},
                         {"S3Face", 4.0},
                         {"TPayFlag", s("F")},
                         {"School", db::Value()},
                         {"Sch1Face", 6.0},
                         {"SPayFlag", s("F")}}};
        // Entered below as receipt and as void under the same key, so it must appear in neither
        // section. Its amounts of 777, 77 and 7777 are large enough to show up in a total if the
        // pairing failed.
        const Row cancelled{"202206050005",
                            {{"County", 777.0},
                             {"CPayFlag", s("F")},
                             {"Twp", 77.0},
                             {"TPayFlag", s("F")},
                             {"School", 7777.0},
                             {"SPayFlag", s("F")}}};
        const Row earlier{"202204200006",
                          {{"County", -100.0},
                           {"C1Face", -2.0},
                           {"CPayFlag", s("F")},
                           {"Twp", -40.0},
                           {"S1Face", -1.0},
                           {"TPayFlag", s("F")},
                           {"School", -150.0},
                           {"Sch1Face", -5.0},
                           {"SPayFlag", s("F")}}};
        // The key is the four-digit year followed by the two-digit number, so these receipts
        // belong to distribution 2 of 2022.
        for (const Row &r : {paidEarly, atFace, late, nulls, cancelled})
            receipt(s("202202"), r);
        voided(s("202202"), {"202206050005",
                             {{"County", -777.0},
                              {"CPayFlag", s("F")},
                              {"Twp", -77.0},
                              {"TPayFlag", s("F")},
                              {"School", -7777.0},
                              {"SPayFlag", s("F")}}});
        // The original receipt went out with distribution 1, under another key. A run of
        // distribution 2 therefore finds the void without a partner and prints it as a deduction.
        receipt(s("202201"), {"202204200006",
                              {{"County", 100.0},
                               {"C1Face", 2.0},
                               {"CPayFlag", s("F")},
                               {"Twp", 40.0},
                               {"S1Face", 1.0},
                               {"TPayFlag", s("F")},
                               {"School", 150.0},
                               {"Sch1Face", 5.0},
                               {"SPayFlag", s("F")}}});
        voided(s("202202"), earlier);
    }

    // A preview must have been drawn before this is called. The list is returned by value, so a
    // copy kept by a test stays as it was when the next run draws the picture again.
    QList<DrawCommand> previewed() { return instance<frmPrintPreview>().picPreview->commands(); }

    /// A per-capita row of one body: its six amounts (per-capita face, discount,
    /// penalty, then the occupation tax's) times factor, its pay flag and its key;
    /// every other body's amounts 0 and keys blank.
    struct PcRow
    {
        const char *recnum;
        // The order is the one of the columns list in pcRow: face, discount, penalty of the
        // per-capita tax at indexes 0 to 2, then the same of the occupation tax at 3 to 5.
        // Discounts are given as negative numbers.
        std::array<double, 6> amounts;
        const char *flag;
        int adjNo = 0;
    };
    void pcRow(const char *table, const char *cts, const QString &key, const PcRow &row, double factor = 1)
    {
        const QString recnum = s(row.recnum);
        db::Row r;
        r.set(s("CTS"), s(cts));
        r.set(s("Recnum"), recnum);
        r.set(s("Control"), s("000") + recnum.right(3));
        r.set(s("BillNo"), s("   ") + recnum.right(3));
        r.set(s("AdjNo"), row.adjNo);
        r.set(s("Name"), s("PAYER ") + recnum.right(3));
        // Clears the amounts of all three bodies first; the loop further down fills the six that
        // belong to this row's body.
        for (const QString &col : data::info(BillKind::PerCapita).amountColumns)
            r.set(col, 0.0);
        for (const char *body : {"C", "T", "S"}) {
            r.set(s(body) + s("PayFlag"), s(" "));
            r.set(s(body) + s("DisbNum"), s(body) == s(cts) ? key : data::blankDistributionKey());
        }
        const QString b = s(cts);
        // The column names are built from the body's letter. For "C" they are CPerCapita,
        // DCPerCapita, PCPerCapita, COccupation, DCOccupation and PCOccupation, and they must stay
        // in the order of PcRow::amounts because the loop below pairs them by index.
        const QStringList columns{b + s("PerCapita"),  s("D") + b + s("PerCapita"),  s("P") + b + s("PerCapita"),
                                  b + s("Occupation"), s("D") + b + s("Occupation"), s("P") + b + s("Occupation")};
        for (size_t i = 0; i < 6; ++i)
            r.set(columns[qsizetype(i)], row.amounts[i] * factor);
        // Has to come after the loop that blanks the three pay flags, or the flag would be lost.
        r.set(b + s("PayFlag"), s(row.flag));
        c().insert(s(table), r);
    }

    /// Per-capita distribution 2 of every body (the township's amounts twice the
    /// county's, the school's three times): receipts paid in each period, one adjusted,
    /// one of the occupation tax alone, flags "X" and blank; a receipt voided before
    /// the run; the void of a receipt distributed under distribution 1, paid in the
    /// discount period.
    void pcFixture()
    {
        distributions({{1, Dist1}, {2, Dist2}}, {"C", "T", "S"}, "PC");
        const struct
        {
            const char *cts;
            double factor;
        } bodies[] = {{"C", 1}, {"T", 2}, {"S", 3}};
        // The factor makes the bodies' figures differ, so a report that read another body's row
        // would show a wrong amount. The first receipt has a face of 10 and a discount of 0.20 for
        // the county, but 30 and 0.60 for the school.
        for (const auto &[cts, f] : bodies) {
            for (const PcRow &r :
                 {PcRow{"202206010001", {10, -0.2, 0, 5, -0.1, 0}, "D"},
                  PcRow{"202206020002", {10, 0, 0, 0, 0, 0}, "F", 7}, PcRow{"202206030003", {10, 0, 1, 20, 0, 2}, "P"},
                  PcRow{"202206040004", {0, 0, 0, 25, 0, 0}, "X"}, PcRow{"202206050005", {77, 0, 0, 0, 0, 0}, "F"},
                  PcRow{"202206060007", {10, 0, 0, 0, 0, 0}, " "}})
                pcRow("PCDistribution", cts, s("202202"), r, f);
            // Same number and same key as the receipt of 77 above, so the pair drops out of the
            // report.
            pcRow("PCVoidDistribution", cts, s("202202"), {"202206050005", {-77, 0, 0, 0, 0, 0}, "F"}, f);
            pcRow("PCDistribution", cts, s("202201"), {"202204200006", {8, -0.16, 0, 4, -0.08, 0}, "D"}, f);
            // The receipt of the line before with each sign reversed: a face of -8 goes with a
            // discount of +0.16. It carries the key of distribution 2 while the receipt has that
            // of distribution 1, so it is not paired. For the county it lowers the face total from
            // 40 to 32.
            pcRow("PCVoidDistribution", cts, s("202202"), {"202204200006", {-8, 0.16, 0, -4, 0.08, 0}, "D"}, f);
        }
    }
};

/// A distribution report window by the name its golden dumps give it.
struct ReportWindow
{
    const char *name;
    // A callable and not a reference, so the window is created or looked up at the moment a test
    // asks for it. After closeForms() the next call gives a new window.
    std::function<DistributionReportForm &()> form;
};
// These tables are built during static initialisation, when no widget may be created yet. The
// lambdas keep the windows out of that phase.
const ReportWindow ReWindows[] = {
    {"county", []() -> DistributionReportForm & { return instance<frmREPrintDistributionCounty>(); }},
    {"twp", []() -> DistributionReportForm & { return instance<frmREPrintDistributionTwp>(); }},
    {"school", []() -> DistributionReportForm & { return instance<frmREPrintDistributionSchool>(); }},
};
// Tests also reach these entries by index and match them with a parallel list of captions, so the
// order county, township, school has to stay.
const ReportWindow PcWindows[] = {
    {"county", []() -> DistributionReportForm & { return instance<frmPCPrintDistributionCounty>(); }},
    {"twp", []() -> DistributionReportForm & { return instance<frmPCPrintDistributionTwp>(); }},
    {"school", []() -> DistributionReportForm & { return instance<frmPCPrintDistributionSchool>(); }},
};

/// One copy drawn on a recording standing for the printer.
QList<DrawCommand> drawOn(const BodyColumns &columns, const PageSet &pages, const Rows &rows)
{
    // Draws from rows made by hand, without database, window or copies question, so the layout can
    // be checked for amounts that no fixture holds. The surface lives as long as this call; the
    // caller gets its own list of commands.
    RecordingSurface rec;
    report::PageFrame frame(rec, report::familySetup(report::family::Distribution, PageOrientation::Landscape, false));
    frame.beginDocument();
    drawReport(frame, columns, pages, rows);
    return rec.commands();
}

HeadingText heading()
{
    // The same district, ward, name, number and period that distLine() writes out, so a heading
    // drawn from this equals distLine("02", "04/30/2022", "06/15/2022").
    return {s("01"), s("1"), s("Test Township"), s("02"), {s("04/30/2022"), s("06/15/2022")}};
}

// The amounts come in groups of face, discount and penalty, one group per tax in the order of the
// body's columns. The list must be as long as the body expects: 9 for the real-estate county, 12
// for the municipality, 6 for the school and for per-capita bodies. Instalment fields stay at
// their defaults.
distreports::Line line(const char *bill, int adjNo, std::initializer_list<const char *> amounts)
{
    distreports::Line l;
    l.recnum = s("202206010001");
    l.billNo = s(bill);
    l.adjNo = adjNo;
    l.control = s("000101");
    l.map = s("01-001");
    l.name = s("SMITH JOHN");
    l.payFlag = s("F");
    // Inside this function a and amounts are the loop variable and the parameter, which hide the
    // helpers of the same names.
    for (const char *a : amounts)
        l.amounts << m(a);
    return l;
}

// ---- The number, the period and the rows ----

TEST(DistReportRules, TheTypedNumberIsCheckedAgainstTheLastDistribution)
{
    const QString range = s("Distribution Number Must Be A Valid Distribution Number between 1 and 3");
    const QString numeric = s("Distribution Number Must Be Numeric");
    // The text becomes a whole number before the range is tested. So "2.5" is taken as 2 and
    // accepted, while "3.5" becomes 4 and is refused with the range message, not as non-numeric. A
    // leading blank does no harm. Text without a number, the empty string included, gets the other
    // message.
    const struct
    {
        const char *typed;
        QString message;
        int number;
        const char *box;
    } rows[] = {
        {"3", {}, 3, "03"},    {"1", {}, 1, "01"},
        {" 2", {}, 2, "02"},   {"2.5", {}, 2, "02"}, // halves to the even number
        {"0", range, 0, ""},   {"4", range, 0, ""},
        {"-1", range, 0, ""},  {"3.5", range, 0, ""}, // 4
        {"x", numeric, 0, ""}, {"", numeric, 0, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.typed);
        const NumberCheck check = checkDistributionNumber(s(row.typed), 3);
        // A refusal returns its message with number 0 and an empty box text. An accepted number
        // has no message, and its box text is padded to two digits, the form it also has in the
        // headings.
        EXPECT_EQ(check.message, row.message);
        EXPECT_EQ(check.number, row.number);
        EXPECT_EQ(check.boxText, s(row.box));
    }
    EXPECT_EQ(NumberCheckTitle, u"Enter Distribution Number");
}

TEST_F(DistReportTest, ThePeriodRunsFromThePreviousDistributionsDate)
{
    // The county gets 1 to 3 and the municipality 1 and 4, at other dates. Any mixing of bodies
    // would then show as a wrong date or as a period where there should be none.
    distributions({{1, Dist1}, {2, Dist2}, {3, Dist3}}, {"C"});
    distributions({{1, QDate(2022, 5, 2)}, {4, QDate(2022, 8, 1)}}, {"T"}); // another body's dates count nowhere
    const auto period = [&](int n) {
        return distributionPeriod(c(), BillKind::RealEstate, TaxingBody::County, n, s("2022"));
    };
    // With no earlier distribution the period begins on March 1 of the tax year. Later ones begin
    // on the date of the distribution before, so neighbouring periods share that day.
    EXPECT_EQ(period(1), (Period{s("03/01/2022"), s("04/30/2022")}));
    EXPECT_EQ(period(2), (Period{s("04/30/2022"), s("06/15/2022")}));
    EXPECT_EQ(period(3), (Period{s("06/15/2022"), s("07/31/2022")}));
    // A number without its own row has no period, not that of the row below it.
    EXPECT_FALSE(period(4));
    EXPECT_FALSE(distributionPeriod(c(), BillKind::RealEstate, TaxingBody::Municipality, 3, s("2022")));
    // Numbers may have gaps. The start is the date of the nearest lower number that exists: 4
    // follows 1 here, so its period begins on 05/02/2022.
    EXPECT_EQ(distributionPeriod(c(), BillKind::RealEstate, TaxingBody::Municipality, 4, s("2022")),
              (Period{s("05/02/2022"), s("08/01/2022")}));

    // What a window loads when it opens: whether there is a distribution at all, the highest
    // number, its date and its period.
    const Distributions d = loadDistributions(c(), BillKind::RealEstate, TaxingBody::County, s("2022"));
    EXPECT_TRUE(d.any);
    EXPECT_EQ(d.last, 3);
    EXPECT_EQ(d.lastDate, s("07/31/2022"));
    EXPECT_EQ(d.period, (Period{s("06/15/2022"), s("07/31/2022")}));

    // Kept as it stands: a row numbered 0 before distribution 1 starts its period.
    distributions({{0, QDate(2022, 2, 1)}}, {"C"});
    EXPECT_EQ(period(1), (Period{s("02/01/2022"), s("04/30/2022")}));
    EXPECT_FALSE(distributionPeriod(c(), BillKind::RealEstate, TaxingBody::School, 0, s("2022")));
    // The county has real-estate rows only, so looking for per-capita ones has to find none; the
    // bill kind is part of the selection.
    EXPECT_FALSE(loadDistributions(c(), BillKind::PerCapita, TaxingBody::County, s("2022")).any);
}

TEST_F(DistReportTest, AReceiptAndItsVoidUnderOneKeyCancelOut)
{
    fixture();
    for (TaxingBody body : {TaxingBody::County, TaxingBody::Municipality, TaxingBody::School}) {
        SCOPED_TRACE(int(body));
        const Rows rows = distributionRows(c(), BodyColumns::of(BillKind::RealEstate, body), s("202202"));
        QStringList receipts, voids;
        for (const distreports::Line &l : rows.receipts.lines)
            receipts << l.recnum;
        for (const distreports::Line &l : rows.voids.lines)
            voids << l.recnum;
        EXPECT_EQ(receipts, (QStringList{s("202206010001"), s("202206020002"), s("202206030003"), s("202206040004")}));
        EXPECT_EQ(voids, QStringList{s("202204200006")}); // its receipt went out under 202201
        // The pair is counted once on each side even though neither line is listed. The flag
        // hasRows counts such rows as present, which decides between zero totals and the "no
        // receipts" line.
        EXPECT_EQ(rows.receipts.paired, 1);
        EXPECT_EQ(rows.voids.paired, 1);
        EXPECT_TRUE(rows.receipts.hasRows);
    }
    // The void of the earlier receipt prints negative in section 2, lowers the grand
    // totals and still counts: 4 receipts and 1 void.
    const Rows county = distributionRows(c(), BodyColumns::of(BillKind::RealEstate, TaxingBody::County), s("202202"));
    const QStringList drawn =
        texts(drawOn(BodyColumns::of(BillKind::RealEstate, TaxingBody::County), countyPages(heading()), county));
    EXPECT_EQ(cols(lineStarting(drawn, s("   006 ")), 86, 97), a("-100.00"));
    // The face total is 1234.50 + 500.00 + 300.00 - 100.00 = 1,934.50; the fourth receipt has a
    // null there and adds nothing. Discount and penalty share one column: -24.69 + 30.00 = 5.31.
    // The compared range is 7 columns of count, 14 blanks and two amounts, 46 in all.
    EXPECT_EQ(cols(lineStarting(drawn, s("        ***  Grand  Totals  ***")), 65, 110),
              s("      5") + QString(14, u' ') + amounts({"1,934.50", "5.31"}));
    // Two receipts with flag "F", numbers 0002 and 0004, and the void 0006 with the same flag. A
    // void adds one to the count although its amounts are negative.
    EXPECT_EQ(lineStarting(drawn, s("       Face Only:")), s("       Face Only:            3 Transactions"));
    // A key whose only rows cancel out still has rows: its sections end with zero totals.
    c().execute(s("DELETE FROM ZRDistribution WHERE Recnum <> '202206050005'"));
    c().execute(s("DELETE FROM ZRVoidDistribution WHERE Recnum <> '202206050005'"));
    const Rows rows = distributionRows(c(), BodyColumns::of(BillKind::RealEstate, TaxingBody::County), s("202202"));
    EXPECT_TRUE(rows.receipts.hasRows);
    EXPECT_TRUE(rows.receipts.lines.isEmpty());
    const QStringList lines =
        texts(drawOn(BodyColumns::of(BillKind::RealEstate, TaxingBody::County), countyPages(heading()), rows));
    // The "no receipts" line is for a key without any rows. Here the key has a pair that cancels
    // out, so the section closes with a count of 0 instead.
    EXPECT_FALSE(lines.contains(noReceiptsLine()));
    EXPECT_EQ(cols(lineStarting(lines, s("               ***  Totals  ***")), 65, 71), s("      0"));
}

TEST_F(DistReportTest, NullsReadAsZeroAndBlanks)
{
    fixture();
    const Rows rows = distributionRows(c(), BodyColumns::of(BillKind::RealEstate, TaxingBody::County), s("202202"));
    // The receipt with the nulls is the fourth in the list; the assertion below stops the test if
    // the selection or its order ever changes.
    const distreports::Line &l = rows.receipts.lines.at(3);
    ASSERT_EQ(l.recnum, s("202206040004"));
    EXPECT_EQ(l.adjNo, 0);
    EXPECT_TRUE(l.control.isEmpty() && l.map.isEmpty() && l.name.isEmpty());
    EXPECT_EQ(l.total(), m("12"));
    const QString text = detailLine(countyPages(heading()), l);
    // Nulls must not shorten the line: blanks keep their places, so the later columns stay where
    // the headings expect them.
    EXPECT_EQ(text.size(), 149);
    EXPECT_EQ(cols(text, 1, 37), s("   004") + QString(31, u' ')); // bill alone, control and map blank
    EXPECT_EQ(cols(text, 50, 85), QString(36, u' '));
    // A null amount prints as .00 like a true zero, while null texts print as blanks.
    EXPECT_EQ(cols(text, 86, 97), s("         .00"));
    EXPECT_EQ(cols(text, 138, 149), s("       12.00"));
}

// ---- The accumulators ----

TEST(DistReportRules, TheAccumulatorCountsByPayFlagAndInstalment)
{
    // The school has two taxes with three amounts each. Index 0 of face, discount and penalty
    // therefore means the school tax, at positions 0, 1 and 2 of the line, and index 1 the debt
    // tax at positions 3, 4 and 5.
    const BodyColumns school = BodyColumns::of(BillKind::RealEstate, TaxingBody::School);
    ASSERT_EQ(school.amountCount(), 6);
    ASSERT_TRUE(school.instalments);
    Totals totals(school);
    // Flag "I" sends this line to no payment period; its instalments are counted by their own
    // flags instead. The first goes to face with 100, the second to penalty with 100 and 10, and
    // the third has a blank flag and is left out although it has an amount.
    distreports::Line paid = line("   101", 0, {"300", "0", "0", "10", "0", "0"});
    paid.payFlag = s("I");
    paid.instalmentFlags = {s("F"), s("P"), s(" ")};
    paid.payments = {m("100"), m("100"), m("100")};
    paid.penalties = {m("0"), m("10"), m("0")};
    totals.AccumulateLine(paid);
    distreports::Line v = line("   102", 0, {"-50", "0", "-5", "0", "0", "0"}); // a void paid in the penalty period
    v.payFlag = s("P");
    // The instalments are taken in although the line's own flag is "P" and not "I", so this void
    // counts in the penalty period and also in the first instalment's figures.
    v.instalmentFlags = {s("P"), s(""), s("")};
    v.payments = {m("-50"), m("0"), m("0")};
    v.penalties = {m("-5"), m("0"), m("0")};
    totals.AccumulateLine(v);
    distreports::Line lower = line("   103", 0, {"70", "0", "0", "0", "0", "0"});
    lower.payFlag = s("f"); // exact: no period
    totals.AccumulateLine(lower);

    EXPECT_EQ(totals.grand.count, 3);
    // 300 - 50 + 70 = 320. The line with the unknown flag is in no period but still belongs to the
    // grand totals. The total of 325 comes from the three lines' own totals, 310 - 55 + 70.
    EXPECT_EQ(totals.grand.face(0), m("320"));
    EXPECT_EQ(totals.grand.penalty(0), m("-5"));
    EXPECT_EQ(totals.grand.total(), m("325"));
    EXPECT_EQ(totals.period(Totals::Penalty).count, 1); // the void counts 1
    EXPECT_EQ(totals.period(Totals::Penalty).faces.value(0), m("-50"));
    EXPECT_EQ(totals.period(Totals::Face).count, 0);
    const InstalmentTotals &i = totals.instalments;
    EXPECT_EQ(i.faceCount, 1);
    EXPECT_EQ(i.face, m("100"));
    EXPECT_EQ(i.penaltyCount, 2);
    // 100 of the second instalment less the voided 50 makes 50, and the penalty is 10 - 5 = 5. By
    // number, the first instalment has 100 - 50 = 50 from two entries and the second 100 from one.
    EXPECT_EQ(i.penaltyFace, m("50"));
    EXPECT_EQ(i.penalty, m("5"));
    EXPECT_EQ(i.count, (std::array<int, 3>{2, 1, 0}));
    EXPECT_EQ(i.faces[0], m("50"));
    EXPECT_EQ(i.faces[1], m("100"));
    EXPECT_EQ(i.penalties[0], m("-5"));
    EXPECT_EQ(i.penalties[1], m("10"));

    // The two resets have different reach. The section reset clears what a receipts or voids block
    // adds up and leaves the grand totals alone; the grand reset also clears the periods and the
    // instalments, so that a second copy starts from zero.
    totals.ResetSectionTotals();
    EXPECT_EQ(totals.section.count, 0);
    EXPECT_EQ(totals.grand.count, 3);
    totals.ResetGrandTotals();
    EXPECT_EQ(totals.grand.total(), Money());
    EXPECT_EQ(totals.period(Totals::Penalty).count, 0);
    EXPECT_EQ(totals.instalments.penaltyCount, 0);
    EXPECT_EQ(totals.instalments.faces[1], Money());
}

// ---- Lines ----

TEST(DistReportRules, DetailLinesKeepTheirColumns)
{
    const PageSet county = countyPages(heading());
    const struct
    {
        // The nine county amounts are three groups of face, discount and penalty. The middle group
        // prints its face at columns 112 to 123. The third has no check of its own here but is
        // part of the total: 100 - 56.70 + 12 = 55.30 in the second row, and 10 + 1 + 0.50 = 11.50
        // in the third.
        const char *name;
        distreports::Line line;
        const char *bill, *countyFace, *countyDiscPen, *libraryFace, *total;
    } rows[] = {
        {"adjusted", line("123456", 7, {"1234.5", "0", "0", "0.25", "0", "0", "0", "0", "0"}), "123456-07  ",
         "    1,234.50", "         .00", "         .25", "    1,234.75"},
        {"discount", line("    25", 0, {"100", "-56.7", "0", "0", "0", "0", "12", "0", "0"}), "    25     ",
         "      100.00", "      -56.70", "         .00", "       55.30"},
        {"penalty and debt", line("A00012", 99, {"10", "0", "1", "0", "0", "0", "0", "0", "0.5"}), "A00012-99  ",
         "       10.00", "        1.00", "         .00", "       11.50"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString text = detailLine(county, row.line);
        EXPECT_EQ(text.size(), 149);
        // The bill takes six characters and the adjustment three, as in "123456-07", followed by
        // two blanks. Adjustment number 0 prints as blanks, so the control starts at column 14
        // either way.
        EXPECT_EQ(cols(text, 1, 11), s(row.bill));
        EXPECT_EQ(cols(text, 14, 19), s("000101"));
        EXPECT_EQ(cols(text, 22, 35), s("01-001        "));
        EXPECT_EQ(cols(text, 38, 49), s("202206010001"));
        EXPECT_EQ(cols(text, 53, 82), s("SMITH JOHN").leftJustified(30));
        EXPECT_EQ(cols(text, 86, 97), s(row.countyFace));
        EXPECT_EQ(cols(text, 99, 110), s(row.countyDiscPen));
        EXPECT_EQ(cols(text, 112, 123), s(row.libraryFace));
        EXPECT_EQ(cols(text, 138, 149), s(row.total));
    }
    // A long map and name are cut; a figure wider than its column prints whole.
    distreports::Line wide = line("   101", 0, {"12345678", "0", "0", "0", "0", "0", "0", "0", "0"});
    wide.map = s("01-001-0001-000-LONG");
    wide.name = QString(40, u'N');
    const QString text = detailLine(county, wide);
    EXPECT_EQ(cols(text, 22, 35), s("01-001-0001-00"));
    EXPECT_EQ(cols(text, 53, 82), QString(30, u'N'));
    EXPECT_EQ(cols(text, 85, 98), s(" 12,345,678.00"));
    // Each amount that is too wide pushes the rest of the line one column to the right.
    // "12,345,678.00" has 13 characters and appears twice, as face and as total, so the line has
    // 149 + 2 characters.
    EXPECT_EQ(text.size(), 151);
}

TEST(DistReportRules, HeadingsPlaceTitlesPageNumbersAndTheMunicipalityWords)
{
    // The words are the municipality's name, the special tax's head in ten characters and whether
    // there is such a tax. The plain set has the flag off, which must blank the whole block of
    // heads.
    const TownshipWords borough{s("Borough"), s("      FIRE"), true};
    const TownshipWords plain{s("Township"), QString(10, u' '), false};
    const PageSet printed = townshipPages(heading(), borough, false);
    const PageSet preview = townshipPages(heading(), borough, true);
    const PageSet county = countyPages(heading());
    for (const PageSet *pages : {&printed, &preview, &county}) {
        for (Heading h : {Heading::Receipts, Heading::Voids, Heading::GrandTotals}) {
            // The page number is filled in when the heading lines are made, right-aligned in five
            // places after "Page:". So 1 and 12 both end at column 149.
            const QStringList lines = report::headerLines(pages->heading(h), 12);
            ASSERT_EQ(lines.size(), 7);
            EXPECT_EQ(lines[0].size(), 149);
            EXPECT_EQ(cols(lines[0], 140, 149), s("Page:   12"));
            EXPECT_EQ(lines[1], distLine("02", "04/30/2022", "06/15/2022"));
            EXPECT_EQ(lines[2], QString(149, u'-'));
            EXPECT_EQ(lines[3].size(), 149);
            EXPECT_EQ(lines[4].size(), 148);
            EXPECT_EQ(lines[6], QString());
        }
    }
    const QStringList receipts = report::headerLines(printed.heading(Heading::Receipts), 1);
    EXPECT_EQ(cols(receipts[0], 50, 105), s("Tax Collector Real Estate Distribution Report - Borough "));
    EXPECT_EQ(cols(receipts[3], 89, 96), s(" Borough"));
    EXPECT_EQ(cols(receipts[3], 116, 125), s("      FIRE"));
    EXPECT_EQ(cols(receipts[3], 132, 136), s("Disc/"));
    EXPECT_EQ(cols(receipts[4], 119, 122), s("Face"));
    EXPECT_EQ(cols(receipts[4], 133, 135), s("Pen"));
    // The preview sets the receipts title one column further left, the page number in its place.
    const QString previewed = report::headerLines(preview.heading(Heading::Receipts), 1)[0];
    EXPECT_EQ(cols(previewed, 49, 104), s("Tax Collector Real Estate Distribution Report - Borough "));
    EXPECT_EQ(cols(previewed, 140, 149), s("Page:    1"));
    EXPECT_EQ(report::headerLines(printed.heading(Heading::Voids), 1),
              report::headerLines(preview.heading(Heading::Voids), 1));
    // Without a special tax its heads are blank.
    const QStringList none = report::headerLines(townshipPages(heading(), plain, false).heading(Heading::Receipts), 1);
    // Columns 116 to 136 hold the tax's name and "Disc/" in one line, and 119 to 135 "Face" and
    // "Pen" in the next. Both ranges are checked as a whole so that no part of the block is left
    // standing alone.
    EXPECT_EQ(cols(none[3], 116, 136), QString(21, u' '));
    EXPECT_EQ(cols(none[4], 119, 135), QString(17, u' '));
    EXPECT_EQ(cols(none[3], 89, 96), s("Township"));
}

TEST(DistReportRules, TheBoroughSummaryLabelsAndTheSpecialTaxLine)
{
    const BodyColumns twp = BodyColumns::of(BillKind::RealEstate, TaxingBody::Municipality);
    Rows rows;
    rows.receipts.hasRows = true;
    // Twelve amounts for four taxes. The first is the municipality's own with 100 and -2, the
    // second the named special tax with 10 and -0.20, and the third adds 5 that shows up in the
    // grand total alone.
    distreports::Line l = line("   101", 0, {"100", "-2", "0", "10", "-0.2", "0", "5", "0", "0", "0", "0", "0"});
    l.payFlag = s("D");
    rows.receipts.lines << l;
    // Draws the same rows with other words, so any difference between the results comes from the
    // labels and not from the figures.
    const auto summaryOf = [&](const TownshipWords &w) {
        return texts(drawOn(twp, townshipPages(heading(), w, false), rows));
    };
    const QStringList borough = summaryOf({s("Borough"), s("      FIRE"), true});
    const QString municipal = lineStarting(borough, s("         Borough: "));
    ASSERT_FALSE(municipal.isEmpty());
    EXPECT_EQ(cols(municipal, 10, 18), s("Borough: "));
    // The summary puts discount first, then face, penalty and total: 100.00 - 2.00 = 98.00. Its
    // total line adds the special tax: 110.00 - 2.20 = 107.80. The period lines further down put
    // the face first and the discount after it.
    EXPECT_EQ(municipal, s("         Borough: ") + amounts({"-2.00", "100.00", ".00", "98.00"}));
    EXPECT_EQ(lineStarting(borough, s("   Total ")),
              s("   Total Borough: ") + amounts({"-2.20", "110.00", ".00", "107.80"}));
    EXPECT_EQ(borough.count(s("            FIRE: ") + amounts({"-.20", "10.00", ".00", "9.80"})), 1);
    EXPECT_EQ(lineStarting(borough, s("  Total Discount: ")),
              s("  Total Discount: ") + amounts({"110.00", "-2.20", "107.80"}));
    // The grand total due takes the second special tax too, the summary does not.
    EXPECT_EQ(cols(lineStarting(borough, s("        ***  Grand  Totals  ***")), 138, 149), s("      112.80"));
    // A special tax without a name has no summary line; its totals still count.
    const QStringList unnamed = summaryOf({s("City"), QString(10, u' '), true});
    EXPECT_EQ(lineStarting(unnamed, s("      Total City: ")),
              s("      Total City: ") + amounts({"-2.20", "110.00", ".00", "107.80"}));
    EXPECT_TRUE(lineStarting(unnamed, QString(16, u' ') + s(": ")).isEmpty());
    EXPECT_FALSE(lineStarting(unnamed, s("            City: ")).isEmpty());
}

TEST(DistReportRules, SchoolDebtHeadCentresTheName)
{
    const struct
    {
        const char *name;
        int before;
    } rows[] = {
        {"DEBT", 3}, {"BONDS", 2},     {"SERVICE", 2}, {"TAX", 4},
        {"D", 4},    {"DEBT SERV", 0}, {"", 10},       {"  DEBT  ", 3}, // trimmed first
    };
    // The blanks in front are half of what the name leaves free, with halves rounded to the even
    // number. DEBT leaves 6 and gets 3; BONDS leaves 5, half is 2.5 and gives 2; TAX leaves 7,
    // half is 3.5 and gives 4.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString head = schoolDebtHead(s(row.name));
        EXPECT_EQ(head.size(), 10);
        EXPECT_EQ(head, (QString(row.before, u' ') + s(row.name).trimmed()).leftJustified(10));
    }
    // Unlike the centred head, the summary label is set to the right in ten characters, and a
    // longer name keeps its first ten.
    EXPECT_EQ(schoolDebtLabel(s("DEBT")), s("      DEBT"));
    EXPECT_EQ(schoolDebtLabel(s("DEBT SERVICE")), s("DEBT SERVI"));
}

TEST(DistReportRules, TheSchoolGrandTotalsPageInThreePasses)
{
    const BodyColumns school = BodyColumns::of(BillKind::RealEstate, TaxingBody::School);
    Rows rows;
    rows.receipts.hasRows = true;
    // School tax 500 with a penalty of 100, debt 20 with a penalty of 2. The second instalment
    // below holds 150 and 40 of it, and that 40 is what the summary takes off the school's
    // penalty.
    distreports::Line p = line("   101", 0, {"500", "0", "100", "20", "0", "2"});
    p.payFlag = s("P");
    p.instalmentFlags = {s(" "), s("P"), s(" ")};
    p.payments = {m("0"), m("150"), m("0")};
    p.penalties = {m("0"), m("40"), m("0")};
    rows.receipts.lines << p;
    const HeadingText h = heading();
    const SchoolDebt debt{true, schoolDebtHead(s("DEBT")), schoolDebtLabel(s("DEBT"))};
    // The debt amounts stay in the rows for both cases; the flag alone decides whether the summary
    // shows its DEBT line. The penalty total of 520 and 62 is therefore the same with and without
    // it.
    const SchoolDebt none{false, schoolDebtHead(s("DEBT")), schoolDebtLabel(s("DEBT"))};
    // Lines of the summary band, counted from 1 at its top.
    const struct
    {
        const char *name;
        SchoolDebt debt;
        // Positions that move when the debt line is there: the divider grows from 45 to 49 dashes,
        // and the payments start one line lower.
        int dashes, payment1, instPenaltyOnly, penaltyOnly;
    } cases[] = {
        {"no debt", none, 45, 5, 37, 37},
        {"debt", debt, 49, 6, 40, 39},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QList<DrawCommand> drawn = drawOn(school, schoolPages(h, row.debt, false), rows);
        const QStringList lines = texts(drawn);
        // Grand PSchool 100.00 less the instalments' penalty 40.00.
        EXPECT_EQ(lines.count(s("          School: ") + amounts({"500.00", "60.00", "560.00"})), 1);
        EXPECT_EQ(lineStarting(lines, s("  Summary Totals:")), s("  Summary Totals:            1 Receipts"));
        EXPECT_EQ(lines.count(s("            DEBT: ") + amounts({"20.00", "2.00", "22.00"})), row.debt.present ? 1 : 0);
        // 500 + 20 = 520 in faces, and 100 + 2 - 40 = 62 in penalties, which gives 582.
        EXPECT_EQ(lines.count(s("   Total Penalty: ") + amounts({"520.00", "62.00", "582.00"})), 1);
        double top = -1, height = 0; // the left column's top; the other passes start at it in whole twips
        int dashes = 0;
        for (const DrawCommand &cmd : drawn) {
            if (cmd.kind != DrawCommand::Kind::Text)
                continue;
            // "Summary Totals:" stands on the third line of the band, so the top lies two line
            // heights above it. The same line sets the height that the later position checks use.
            if (cmd.text.startsWith(u"  Summary Totals:"))
                top = cmd.y1 - 2 * (height = surfaceTextHeight(cmd.font));
            // The divider between the two halves is drawn one dash per line at x 7800; counting
            // the single dashes there measures its length.
            if (cmd.text == u"-" && cmd.x1 == 7800)
                ++dashes;
        }
        ASSERT_GE(top, 0);
        EXPECT_EQ(dashes, row.dashes);
        // The position checks below look at matching lines and would pass without any. These
        // counts make sure that the payment lines and the instalment penalty line were drawn.
        EXPECT_EQ(lines.filter(QStringLiteral("Payment #")).size(), 3);
        EXPECT_EQ(lines.filter(QStringLiteral(" Inst. Pen. Only:")).size(), 1);
        for (const DrawCommand &cmd : drawn) {
            if (cmd.text.startsWith(u"Payment #1 Distributed ")) {
                EXPECT_EQ(cmd.x1, 8900);
                EXPECT_DOUBLE_EQ(cmd.y1, std::round(top) + (row.payment1 - 1) * height);
                EXPECT_EQ(cmd.text, s("Payment #1 Distributed ") + a(".00") + s("           0 Payments"));
            }
            if (cmd.text.startsWith(u"Payment #2 Distributed ")) {
                // The second instalment's face and penalty together: 150 + 40 = 190.
                EXPECT_EQ(cmd.text, s("Payment #2 Distributed ") + a("190.00") + s("           1 Payments"));
            }
            if (cmd.text.startsWith(u" Inst. Pen. Only:")) {
                EXPECT_DOUBLE_EQ(cmd.y1, std::round(top) + (row.instPenaltyOnly - 1) * height);
            }
            if (cmd.text.startsWith(u"    Penalty Only:")) {
                EXPECT_DOUBLE_EQ(cmd.y1, top + (row.penaltyOnly - 1) * height);
            }
        }
        // Two in each heading, two in each totals block, the summary's and the divider's.
        EXPECT_EQ(lines.count(QString(149, u'-')), 6 + 2 + 2 + 1 + 1);
    }
}

// ---- The per-capita pages ----

TEST(PerCapitaPages, HeadingsNameTheirBody)
{
    const QString munic = s("Test Township").leftJustified(30);
    const QString withDistrict = distLine("02", "04/30/2022", "06/15/2022");
    // Five characters of district and ward fall away and the blanks grow from 17 to 22, so the
    // distribution number keeps its column.
    const QString withoutDistrict = munic + QString(22, u' ') + s("Distribution #02 from 04/30/2022 To 06/15/2022");
    // Per heading: where the body's word stands in the title line, where "Page: " starts,
    // and whether the second line starts with the district and ward.
    const struct
    {
        const char *name;
        PageSet pages;
        const char *titleWord;
        std::array<int, 3> wordAt, pageAt;
        std::array<bool, 3> district;
        int headAt;
        const char *head;
    } rows[] = {
        {"county",
         perCapitaCountyPages(heading()),
         "County",
         {96, 100, 103},
         {140, 140, 140},
         {true, true, true},
         92,
         "County"},
        {"borough",
         perCapitaTownshipPages(heading(), s("Borough")),
         "Borough ",
         {96, 100, 103},
         {140, 140, 140},
         {true, false, false},
         89,
         " Borough"},
        {"school",
         perCapitaSchoolPages(heading()),
         "School",
         {96, 100, 103},
         {139, 140, 139},
         {true, false, false},
         92,
         "School"},
    };
    const std::array<const char *, 3> titles{"Tax Collector Per Capita Distribution Report - ",
                                             "Tax Collector Per Capita Voided Distribution Report - ",
                                             "Tax Collector Per Capita Distribution Report Grand Totals - "};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const QStringList lines = report::headerLines(row.pages.headings[i], 7);
            ASSERT_EQ(lines.size(), 7);
            const QString title = s(titles[i]) + s(row.titleWord);
            // The title is located from its last word. For the receipts heading the word stands at
            // 96 and the 47 characters before it put the start at column 49; the voids' longer
            // title starts at 46 and the grand totals' at 43.
            const int titleAt = row.wordAt[i] - int(qstrlen(titles[i]));
            EXPECT_EQ(cols(lines[0], titleAt, titleAt + int(title.size()) - 1), title);
            // "Date: " and the date take 16 characters. From column 17 up to the title there must
            // be nothing but blanks. The date itself is not compared, as no fixed date is set in
            // this test.
            EXPECT_EQ(lines[0].mid(16, titleAt - 17), QString(titleAt - 17, u' '));
            EXPECT_EQ(cols(lines[0], row.pageAt[i], row.pageAt[i] + 9), s("Page:    7"));
            // The line ends with the ten characters of the page number. Two of the school's
            // headings place it at 139, which makes them 148 characters long where the others have
            // 149.
            EXPECT_EQ(lines[0].size(), row.pageAt[i] + 9);
            EXPECT_EQ(lines[1], row.district[i] ? withDistrict : withoutDistrict);
            EXPECT_EQ(lines[2], QString(149, u'-'));
            EXPECT_EQ(lines[3].size(), 149);
            EXPECT_EQ(cols(lines[3], row.headAt, row.headAt + int(qstrlen(row.head)) - 1), s(row.head));
            EXPECT_EQ(cols(lines[3], 1, 46), s("Bill         Control                   Receipt"));
            EXPECT_EQ(cols(lines[3], 106, 149), s("Disc/") + QString(34, u' ') + s("Total"));
            EXPECT_EQ(lines[4], s("Number       Number                     Number                   Name       "
                                  "                Face          Pen                                    Due"));
            EXPECT_EQ(lines[5], QString(149, u'-'));
            EXPECT_EQ(lines[6], QString());
        }
    }
}

TEST(PerCapitaPages, TheMunicipalityWordFollowsItsFlag)
{
    const BodyColumns twp = BodyColumns::of(BillKind::PerCapita, TaxingBody::Municipality);
    Rows rows;
    rows.receipts.hasRows = true;
    rows.receipts.lines << line("   101", 0, {"10", "0", "0", "5", "0", "0"});
    const struct
    {
        const char *flag;
        const char *word; ///< in the title, left-justified in 8
        // Label and colon are set to the right in 17 characters. "Total Township:" has 15 and
        // starts at column 3, "Total City:" has 11 and starts at 7, and without a word "Total :"
        // has 7 and starts at 11.
        int labelAt;      ///< where the summary's "Total" starts
    } cases[] = {
        {"T", "Township", 3}, {"B", "Borough", 4}, {"C", "City", 7},
        {"X", "", 11},        {" ", "", 11}, // no word: the words stay blank
        {"b", "", 11},                       // exact
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.flag);
        data::DistrictContext district;
        district.municipality = data::municipalityKind(s(row.flag));
        const QString word = perCapitaMunicipalityWord(district);
        EXPECT_EQ(word, s(row.word));
        const PageSet pages = perCapitaTownshipPages(heading(), word);
        const QString title = report::headerLines(pages.heading(Heading::Receipts), 1)[0];
        EXPECT_EQ(cols(title, 96, 103), s(row.word).leftJustified(8));
        EXPECT_EQ(title.size(), 149);
        EXPECT_EQ(cols(report::headerLines(pages.heading(Heading::Voids), 1)[3], 89, 96),
                  s(row.word).rightJustified(8));
        const QStringList drawn = texts(drawOn(twp, pages, rows));
        const QString label = (s("Total ") + s(row.word) + u':').rightJustified(17) + u' ';
        ASSERT_EQ(label.indexOf(u"Total") + 1, row.labelAt);
        // One receipt paid at face, flag "F" from line(): 10 for the per-capita tax and 5 for the
        // occupation tax make 15.00, with no discount and no penalty.
        EXPECT_EQ(drawn.count(label + amounts({".00", "15.00", ".00", "15.00"})), 1);
    }
}

TEST(PerCapitaPages, TheOccupationTaxShowsOnlyInTheTotals)
{
    const BodyColumns county = BodyColumns::of(BillKind::PerCapita, TaxingBody::County);
    ASSERT_EQ(county.amountCount(), 6);
    ASSERT_FALSE(county.map);
    const PageSet pages = perCapitaCountyPages(heading());
    const struct
    {
        // Face and discount/penalty print the per-capita tax alone, the total takes both taxes. In
        // the second row that is 10 - 0.20 + 5 - 0.10 = 14.70 beside a face of 10.00.
        const char *name;
        distreports::Line line;
        const char *face, *discPen, *total;
    } rows[] = {
        {"occupation only", line("   101", 0, {"0", "0", "0", "25", "0", "0"}), ".00", ".00", "25.00"},
        {"discount", line("   102", 7, {"10", "-0.2", "0", "5", "-0.1", "0"}), "10.00", "-.20", "14.70"},
        {"penalty", line("   103", 0, {"10", "0", "1", "20", "0", "2"}), "10.00", "1.00", "33.00"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString text = detailLine(pages, row.line);
        EXPECT_EQ(text.size(), 149);
        EXPECT_EQ(cols(text, 1, 13), billText(row.line) + s("  "));
        // Per-capita rows have no map, but its place stays blank so that the receipt number is at
        // column 38 as on the real-estate pages.
        EXPECT_EQ(cols(text, 14, 37), s("000101") + QString(18, u' '));
        EXPECT_EQ(cols(text, 38, 52), s("202206010001   "));
        EXPECT_EQ(cols(text, 53, 85), s("SMITH JOHN").leftJustified(33));
        EXPECT_EQ(cols(text, 86, 98), a(row.face) + u' ');
        EXPECT_EQ(cols(text, 99, 110), a(row.discPen));
        EXPECT_EQ(cols(text, 111, 137), QString(27, u' '));
        EXPECT_EQ(cols(text, 138, 149), a(row.total));
    }
    EXPECT_EQ(cols(detailLine(pages, rows[1].line), 1, 11), s("   102-07  "));

    // The totals lines take the occupation tax in their Total Due only; the summary in
    // its "Total ..." lines only.
    Rows r;
    r.receipts.hasRows = true;
    for (const auto &row : rows)
        r.receipts.lines << row.line;
    // "X" is no payment period. The 25.00 of this line counts in the section and grand totals and
    // is missing from all three period blocks, which is why "Face Only" has no transaction below.
    r.receipts.lines[0].payFlag = s("X");
    r.receipts.lines[1].payFlag = s("D");
    r.receipts.lines[2].payFlag = s("P");
    const QStringList drawn = texts(drawOn(county, pages, r));
    // The face column has 0 + 10 + 10 = 20.00 and the discount/penalty column -0.20 + 1.00 = 0.80.
    // The amount due has both taxes: 25.00 + 14.70 + 33.00 = 72.70.
    EXPECT_EQ(lineStarting(drawn, s("               ***  Totals  ***")),
              s("               ***  Totals  ***      Number Of Transactions     ") + s("3").rightJustified(7) +
                  QString(14, u' ') + amounts({"20.00", ".80"}) + QString(27, u' ') + a("72.70"));
    EXPECT_EQ(cols(lineStarting(drawn, s("        ***  Grand  Totals  ***")), 65, 149),
              s("      3") + QString(14, u' ') + amounts({"20.00", ".80"}) + QString(27, u' ') + a("72.70"));
    const QStringList summary{
        s("  Summary Totals:            3 Transactions"), // an empty line draws nothing
        s("                      Discount         Face      Penalty        Total"),
        s("                      ========         ====      =======        ====="),
        s("       PerCapita: ") + amounts({"-.20", "20.00", "1.00", "20.80"}),
        s("                  ------------ ------------ ------------ ------------"),
        s("    Total County: ") + amounts({"-.30", "70.00", "3.00", "72.70"}),
    };
    const qsizetype at = drawn.indexOf(summary[0]);
    ASSERT_GE(at, 0);
    EXPECT_EQ(drawn.mid(at, summary.size()), summary);
    EXPECT_EQ(lineStarting(drawn, s("       Face Only:")), s("       Face Only:            0 Transactions"));
    EXPECT_EQ(lineStarting(drawn, s("      Total Face:")), s("      Total Face: ") + a(".00"));
    EXPECT_EQ(lineStarting(drawn, s("  Total Discount:")),
              s("  Total Discount: ") + amounts({"15.00", "-.30", "14.70"}));
    EXPECT_EQ(lineStarting(drawn, s("   Total Penalty:")),
              s("   Total Penalty: ") + amounts({"30.00", "3.00", "33.00"}));
    EXPECT_EQ(
        std::count_if(drawn.begin(), drawn.end(), [](const QString &l) { return l.startsWith(u"       PerCapita: "); }),
        4);
}

TEST(PerCapitaRules, TheAccumulatorPairsByPayFlag)
{
    const struct
    {
        const char *name;
        const char *flag;
        std::array<const char *, 6> amounts;
        // Compared with the loop index over the three periods below; -1 matches none of them, so
        // such a line must leave all three at zero.
        int period; ///< -1: no period
    } rows[] = {
        {"void in the discount period", "D", {"-8", ".16", "0", "-4", ".08", "0"}, Totals::Discount},
        {"face", "F", {"10", "0", "0", "3", "0", "0"}, Totals::Face},
        {"penalty", "P", {"10", "0", "1", "20", "0", "2"}, Totals::Penalty},
        {"blank", " ", {"10", "0", "0", "5", "0", "0"}, -1},
        {"X", "X", {"10", "0", "0", "5", "0", "0"}, -1},
        {"lower case", "d", {"10", "-1", "0", "5", "0", "0"}, -1}, // exact
    };
    for (TaxingBody body : {TaxingBody::County, TaxingBody::Municipality, TaxingBody::School}) {
        for (const auto &row : rows) {
            SCOPED_TRACE(std::to_string(int(body)) + " " + row.name);
            Totals totals(BodyColumns::of(BillKind::PerCapita, body));
            distreports::Line l = line("   101", 0, {});
            for (const char *x : row.amounts)
                l.amounts << m(x);
            l.payFlag = s(row.flag);
            totals.AccumulateLine(l);
            EXPECT_EQ(totals.section.count, 1);
            EXPECT_EQ(totals.grand.count, 1);
            // After a single line the section and grand amounts must equal the line's own,
            // whatever its flag. The flag decides about the period and nothing else.
            EXPECT_EQ(totals.grand.amounts, l.amounts);
            EXPECT_EQ(totals.section.amounts, l.amounts);
            for (int p = 0; p < 3; ++p) {
                const PeriodTotals &t = totals.period(Totals::Pay(p));
                const bool reached = p == row.period;
                EXPECT_EQ(t.count, reached ? 1 : 0) << p;
                // A period reached holds both faces, those of the per-capita and the occupation
                // tax; for the void in the first row they are -8 and -4. A period not reached
                // still has two entries, each zero.
                EXPECT_EQ(t.faces, reached ? (QList<Money>{l.face(0), l.face(1)}) : QList<Money>(2)) << p;
            }
        }
    }
}

TEST_F(DistReportTest, PerCapitaRowsAreTheBodysOwn)
{
    // Every body's row of one receipt, each with its own amount; a receipt of the body
    // whose void went to another body (even one carrying this body's key); a receipt
    // and its void under the key.
    for (TaxingBody body : {TaxingBody::County, TaxingBody::Municipality, TaxingBody::School}) {
        SCOPED_TRACE(int(body));
        const char *cts = body == TaxingBody::County ? "C" : body == TaxingBody::Municipality ? "T" : "S";
        const char *other = body == TaxingBody::Municipality ? "C" : "T";
        // Each pass builds its own rows, so the tables are emptied first; rows left from the body
        // before would change the pairing.
        c().execute(s("DELETE FROM PCDistribution"));
        c().execute(s("DELETE FROM PCVoidDistribution"));
        for (const auto &[b, f] : {std::pair{"C", 1.0}, std::pair{"T", 2.0}, std::pair{"S", 3.0}})
            pcRow("PCDistribution", b, s("202203"), {"202207010001", {10, 0, 0, 1, 0, 0}, "F"}, f);
        pcRow("PCDistribution", cts, s("202203"), {"202207020002", {20, 0, 0, 0, 0, 0}, "F"});
        pcRow("PCVoidDistribution", other, s("202203"), {"202207020002", {-20, 0, 0, 0, 0, 0}, "F"});
        // The statement has no condition and so must run while the other body's void is the one
        // row in the table. It gives that row this body's key as well, which leaves CTS as the one
        // thing that tells the two apart. The body's own void is added afterwards.
        c().execute(s("UPDATE PCVoidDistribution SET %1DisbNum = ?").arg(s(cts)), {s("202203")});
        pcRow("PCDistribution", cts, s("202203"), {"202207030003", {30, 0, 0, 0, 0, 0}, "F"});
        pcRow("PCVoidDistribution", cts, s("202203"), {"202207030003", {-30, 0, 0, 0, 0, 0}, "F"});

        const Rows rows = distributionRows(c(), BodyColumns::of(BillKind::PerCapita, body), s("202203"));
        QStringList receipts;
        for (const distreports::Line &l : rows.receipts.lines)
            receipts << l.recnum;
        // Receipt 0002 stays although a void with its number and key exists, because that void is
        // another body's. Receipt 0003 goes, since its void is the body's own.
        EXPECT_EQ(receipts, (QStringList{s("202207010001"), s("202207020002")}));
        ASSERT_EQ(rows.receipts.lines.size(), 2);
        const double factor = body == TaxingBody::County ? 1 : body == TaxingBody::Municipality ? 2 : 3;
        EXPECT_EQ(rows.receipts.lines[0].face(0), Money::fromCents(qint64(1000 * factor)));
        EXPECT_EQ(rows.receipts.lines[0].face(1), Money::fromCents(qint64(100 * factor)));
        EXPECT_EQ(rows.receipts.lines[0].payFlag, s("F"));
        EXPECT_EQ(rows.receipts.paired, 1);
        // The body's void table has a row under the key but no line to print, so the section ends
        // with zero totals and not with the "none found" line.
        EXPECT_TRUE(rows.voids.hasRows);
        EXPECT_TRUE(rows.voids.lines.isEmpty());
        EXPECT_EQ(rows.voids.paired, 1);
    }
}

// ---- The windows ----

TEST_F(DistReportTest, WithoutADistributionTheWindowClosesAsItOpens)
{
    // Leaves the county without any row and the school with number 0 alone, which does not count
    // as a distribution. All rows are real-estate ones, so the per-capita windows find nothing
    // either.
    distributions({{1, Dist1}}, {"T"});
    distributions({{0, Dist1}}, {"S"}); // only a row numbered 0
    open();
    const struct
    {
        const char *name;
        std::function<Form &()> form;
    } rows[] = {
        {"county", []() -> Form & { return instance<frmREPrintDistributionCounty>(); }},
        {"school", []() -> Form & { return instance<frmREPrintDistributionSchool>(); }},
        {"per-capita county", []() -> Form & { return instance<frmPCPrintDistributionCounty>(); }},
        {"per-capita township", []() -> Form & { return instance<frmPCPrintDistributionTwp>(); }}, // RE rows only
        {"per-capita school", []() -> Form & { return instance<frmPCPrintDistributionSchool>(); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        dialogs.clear();
        // Queued before Show() because the message box comes up while the window is still opening.
        dialogs.answer(mb::OK);
        Form &f = row.form();
        f.Show();
        EXPECT_FALSE(f.isLoaded());
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].text, NoDistributions);
        EXPECT_EQ(dialogs.shown()[0].title, s("Print Distribution Report"));
        EXPECT_EQ(dialogs.shown()[0].style, mb::Exclamation);
        closeForms();
    }
    dialogs.clear();
    // The municipality has distribution 1 and opens without a message. Its number box shows "1"
    // without padding; the two-digit form appears once a run has accepted the number.
    auto &twp = instance<frmREPrintDistributionTwp>();
    twp.Show();
    EXPECT_TRUE(twp.isLoaded());
    EXPECT_EQ(twp.txtDisbDate->Text(), s("04/30/2022"));
    EXPECT_EQ(twp.txtDisbNum->Text(), s("1"));
    EXPECT_EQ(twp.txtPrintDisbNum->Text(), s("1"));
    EXPECT_FALSE(twp.txtRecnum->isVisible());
}

TEST_F(DistReportTest, TheNumberIsCheckedBeforeAnythingRuns)
{
    distributions({{1, Dist1}, {2, Dist2}, {3, Dist3}});
    open();
    auto &f = instance<frmREPrintDistributionCounty>();
    f.Show();
    EXPECT_EQ(f.LastDistributionNumber(), 3);
    const QString range = s("Distribution Number Must Be A Valid Distribution Number between 1 and 3");
    for (const char *typed : {"0", "4", "-1", "x"}) {
        SCOPED_TRACE(typed);
        // Both buttons go through the same number check, so refusal, message and untouched box
        // must be the same for paper and preview.
        for (bool preview : {false, true}) {
            dialogs.clear();
            dialogs.answer(mb::OK);
            f.txtPrintDisbNum->setText(s(typed));
            preview ? f.cmdPrintPreview->pressFromKeyboard() : f.cmdPrint->pressFromKeyboard();
            ASSERT_EQ(dialogs.shown().size(), 1);
            EXPECT_EQ(dialogs.shown()[0].text, s(typed) == u"x" ? s("Distribution Number Must Be Numeric") : range);
            EXPECT_EQ(dialogs.shown()[0].title, s("Enter Distribution Number"));
            EXPECT_EQ(f.txtPrintDisbNum->Text(), s(typed)); // left as typed
            EXPECT_TRUE(f.isLoaded());
            EXPECT_FALSE(f.txtRecnum->isVisible());
        }
    }
    // None of the refused attempts may have opened the preview or begun a document, as the check
    // comes before anything is drawn.
    EXPECT_FALSE(isLoaded<frmPrintPreview>());
    EXPECT_TRUE(printer->commands().isEmpty());

    receipt(s("202203"), {"202207010001", {{"County", 10.0}, {"CPayFlag", s("F")}}});
    dialogs.clear();
    // The first entry answers the copies question, the second the completion message.
    dialogs.type(s("1")).answer(mb::OK);
    f.txtPrintDisbNum->setText(s("3"));
    f.cmdPrint->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), (QStringList{CopiesPrompt, Done}));
    const QStringList lines = texts(printer->commands());
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], distLine("03", "06/15/2022", "07/31/2022"));
    EXPECT_FALSE(lineStarting(lines, s("   001     ")).isEmpty());
    EXPECT_FALSE(f.isLoaded());
}

TEST_F(DistReportTest, TheCopiesQuestion)
{
    fixture();
    pcFixture();
    open();
    const QString numeric = s("Number Of Receipts Must Be Numeric.");
    const QString range = s("Invalid Number Of Receipts. Number must be between 0 and 9.");
    const QString cancel = s("Are you sure you want to cancel the printing of this report?");
    const QString notPrinted = s("Distribution Report NOT printed.");
    // Typed answers, "#Yes" / "#No" / "#OK" for buttons.
    const struct
    {
        const char *name;
        QStringList script;
        // The number of documents the printer must have finished. With "0" the run still ends
        // normally, with the completion message and a closed window, whereas cancelling ends with
        // another message and leaves the window open.
        int copies;
        QStringList boxes;
        bool open;
    } rows[] = {
        {"one", {s("1"), s("#OK")}, 1, {CopiesPrompt, Done}, false},
        {"none", {s("0"), s("#OK")}, 0, {CopiesPrompt, Done}, false},
        {"two", {s("2"), s("#OK")}, 2, {CopiesPrompt, Done}, false},
        {"three", {s("3"), s("#OK")}, 3, {CopiesPrompt, Done}, false},
        {"out of range, then one",
         {s("10"), s("#OK"), s("-1"), s("#OK"), s("99999"), s("#OK"), s("1"), s("#OK")},
         1,
         {CopiesPrompt, range, CopiesPrompt, range, CopiesPrompt, range, CopiesPrompt, Done},
         false},
        {"not numeric, then one",
         {s("abc"), s("#OK"), s("1"), s("#OK")},
         1,
         {CopiesPrompt, numeric, CopiesPrompt, Done},
         false},
        {"empty, No, one",
         {QString(), s("#No"), s("1"), s("#OK")},
         1,
         {CopiesPrompt, cancel, CopiesPrompt, Done},
         false},
        {"empty, Yes", {QString(), s("#Yes"), s("#OK")}, 0, {CopiesPrompt, cancel, notPrinted}, true},
    };
    const struct
    {
        const char *name;
        std::function<DistributionReportForm &()> form;
    } forms[] = {
        {"real-estate school", []() -> DistributionReportForm & { return instance<frmREPrintDistributionSchool>(); }},
        {"per-capita township", []() -> DistributionReportForm & { return instance<frmPCPrintDistributionTwp>(); }},
    };
    for (const auto &window : forms)
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(window.name) + ": " + row.name);
            RecordingSurface &rec = freshPrinter();
            dialogs.clear();
            for (const QString &step : row.script) {
                // Turns the script into the queue the dialogs read from. The steps must stand in
                // the order in which the boxes come up; a step without "#" is typed into the
                // copies prompt, and an empty one leads to the question about cancelling.
                if (step == u"#OK")
                    dialogs.answer(mb::OK);
                else if (step == u"#Yes")
                    dialogs.answer(mb::Yes);
                else if (step == u"#No")
                    dialogs.answer(mb::No);
                else
                    dialogs.type(step);
            }
            DistributionReportForm &f = window.form();
            f.Show();
            f.cmdPrint->pressFromKeyboard();
            EXPECT_EQ(dialogs.texts(), row.boxes);
            EXPECT_EQ(rec.endDocCount(), row.copies);
            QStringList pages;
            // Both fixtures fill one page of receipts, one of voids and one of grand totals, so
            // each copy adds the numbers 1, 2 and 3.
            for (int copy = 0; copy < row.copies; ++copy)
                for (const char *page : {"   1", "   2", "   3"})
                    pages << s(page);
            QStringList numbers;
            for (const QString &h : headers(rec.commands()))
                numbers << h.right(4);
            EXPECT_EQ(numbers, pages); // every copy numbered from 1, its totals from zero
            if (row.copies > 1) {
                const QStringList lines = texts(rec.commands());
                // Counts exact repeats of the first copy's line. If the totals ran on from one
                // copy to the next, the second copy's line would show larger figures and the count
                // would fall short.
                EXPECT_EQ(lines.count(lineStarting(lines, s("        ***  Grand  Totals  ***"))), row.copies);
                EXPECT_EQ(lines.count(lineStarting(lines, s("  Summary Totals:"))), row.copies);
            }
            EXPECT_EQ(f.isLoaded(), row.open);
            if (row.open) {
                // The window stays open after a cancelled run, with the number already accepted
                // and padded.
                EXPECT_EQ(f.txtPrintDisbNum->Text(), s("02"));
            }
            closeForms();
        }
}

// The twin windows share their caption; each kind's documents carry a name of their own
// that says the kind (the PDF printer names its files after it).
TEST_F(DistReportTest, EachKindsDocumentsNameTheirKind)
{
    fixture();
    pcFixture();
    open();
    const struct
    {
        std::function<DistributionReportForm &()> form;
        const char *document;
    } forms[] = {
        {[]() -> DistributionReportForm & { return instance<frmREPrintDistributionCounty>(); },
         "Real Estate County Distribution Report"},
        {[]() -> DistributionReportForm & { return instance<frmPCPrintDistributionCounty>(); },
         "Per Capita County Distribution Report"},
        {[]() -> DistributionReportForm & { return instance<frmPCPrintDistributionSchool>(); },
         "Per Capita School Distribution Report"},
    };
    for (const auto &window : forms) {
        SCOPED_TRACE(window.document);
        RecordingSurface &rec = freshPrinter();
        dialogs.clear();
        dialogs.type(s("1")).answer(mb::OK);
        DistributionReportForm &f = window.form();
        f.Show();
        // The caption does not tell the kinds apart, so the document name checked below has to
        // come from somewhere else.
        EXPECT_FALSE(f.Caption().contains(s("Real Estate")) || f.Caption().contains(s("Per Capita")));
        f.cmdPrint->pressFromKeyboard();
        EXPECT_EQ(dialogs.texts(), (QStringList{CopiesPrompt, Done}));
        ASSERT_EQ(rec.documents().size(), 1);
        EXPECT_EQ(rec.documents().first().name, s(window.document));
        closeForms();
    }
}

TEST_F(DistReportTest, EveryRunReportsThePeriodOfItsOwnNumber)
{
    distributions({{1, Dist1}, {2, Dist2}, {3, Dist3}});
    open();
    auto &f = instance<frmREPrintDistributionTwp>();
    f.Show();
    // On opening the window holds the period of the last distribution; a run for another number
    // replaces it.
    EXPECT_EQ(f.period(), (Period{s("06/15/2022"), s("07/31/2022")}));
    f.txtPrintDisbNum->setText(s("2"));
    f.cmdPrintPreview->pressFromKeyboard();
    EXPECT_EQ(f.txtPrintDisbNum->Text(), s("02"));
    EXPECT_EQ(texts(previewed()).at(1), distLine("02", "04/30/2022", "06/15/2022"));
    EXPECT_TRUE(f.isLoaded());
    EXPECT_TRUE(f.txtRecnum->isVisible());

    dialogs.type(s("1")).answer(mb::OK);
    // Typed while the preview is still open. The Print button there starts a new run with what the
    // box says now, so the paper shows distribution 3 although the preview shows 2.
    f.txtPrintDisbNum->setText(s("3"));
    instance<frmPrintPreview>().cmdPrint->pressFromKeyboard(); // the preview's Print runs the form's
    EXPECT_EQ(texts(printer->commands()).at(1), distLine("03", "06/15/2022", "07/31/2022"));
    EXPECT_FALSE(f.isLoaded());

    dialogs.clear();
    // Printing closed the window, so this is a new one and the earlier reference is not used
    // again.
    auto &first = instance<frmREPrintDistributionTwp>();
    first.Show();
    first.txtPrintDisbNum->setText(s("1"));
    first.cmdPrintPreview->pressFromKeyboard();
    EXPECT_EQ(texts(previewed()).at(1), distLine("01", "03/01/2022", "04/30/2022"));
}

TEST_F(DistReportTest, AnEmptyDistributionHasThreePages)
{
    distributions({{1, Dist1}});
    open();
    auto &f = instance<frmREPrintDistributionCounty>();
    f.Show();
    f.cmdPrintPreview->pressFromKeyboard();
    const QList<DrawCommand> &drawn = previewed();
    const QStringList lines = texts(drawn);
    // A run without rows still gives the receipts, voids and grand totals pages, the first two
    // with their "none found" line.
    EXPECT_EQ(headers(drawn).size(), 3);
    EXPECT_TRUE(headers(drawn).last().endsWith(u"Page:    3"));
    EXPECT_EQ(lines.count(
                  s("                                                                    ***  NO RECEIPTS FOUND  ***")),
              1);
    EXPECT_EQ(
        lines.count(s("                                                          ***  NO VOIDED RECEIPTS FOUND  ***")),
        1);
    // Without a match lineStarting() returns an empty string, and no empty text is drawn, so this
    // says that neither section has a totals block.
    EXPECT_FALSE(lines.contains(lineStarting(lines, s("               ***  Totals  ***"))));
    EXPECT_EQ(lineStarting(lines, s("        ***  Grand  Totals  ***")),
              s("        ***  Grand  Totals  ***      Number Of Transactions     ") + s("0").rightJustified(7) +
                  QString(14, u' ') + amounts({".00", ".00", ".00", ".00", ".00"}));
    // The preview is one picture with the pages below each other. A page is 12240 twips high, the
    // 8.5 inches of a letter sheet on its side at 1440 twips per inch.
    EXPECT_DOUBLE_EQ(instance<frmPrintPreview>().picPreview->ScaleHeight(), 3 * 12240.0);
    EXPECT_EQ(instance<frmPrintPreview>().pages(), 3);
}

TEST_F(DistReportTest, ThePageBreaksOnlyBeforeADetailLine)
{
    distributions({{1, Dist1}});
    open();
    const double lineHeight = surfaceTextHeight({s("Courier New"), 8, true, false, false, false});
    // New detail lines may start down to 1500 twips above the lower edge. What follows a line that
    // is already placed, such as the totals block, may run below this.
    const double foot = 12240 - 1500;
    int fitting = 0; // detail lines that start at or above the foot after the seven header lines
    // The count is worked out from the surface's text height and not written as a number, so it
    // holds for whatever font metrics the recording surface uses.
    while ((7 + fitting) * lineHeight <= foot)
        ++fitting;
    const auto run = [&](int receipts) {
        c().execute(s("DELETE FROM ZRDistribution"));
        for (int i = 1; i <= receipts; ++i) {
            // Row keeps a bare pointer to the number, so the byte array has to live until distRow
            // returns. The seventh receipt is "202204010007" and prints as bill "   007".
            const QByteArray recnum = QStringLiteral("20220401%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
            distRow(s("ZRDistribution"), s("C"), s("202201"),
                    {recnum.constData(), {{"County", 1.0}, {"CPayFlag", s("F")}}});
        }
        RecordingSurface &rec = freshPrinter();
        dialogs.clear();
        dialogs.type(s("1")).answer(mb::OK);
        auto &f = instance<frmREPrintDistributionCounty>();
        f.Show();
        f.cmdPrint->pressFromKeyboard();
        return rec.commands();
    };
    {
        SCOPED_TRACE("the totals block below the foot of a full page");
        // Exactly as many receipts as a page takes. The totals block then has no room above the
        // foot and must still stay on page 1, giving three pages in all.
        const QList<DrawCommand> drawn = run(fitting);
        EXPECT_EQ(headers(drawn).size(), 3);
        int found = 0;
        for (const DrawCommand &cmd : drawn)
            if (cmd.text.startsWith(u"               ***  Totals  ***")) {
                ++found;
                EXPECT_EQ(cmd.page, 1);
                EXPECT_GT(cmd.y1, foot);
            }
        EXPECT_EQ(found, 1);
    }
    {
        SCOPED_TRACE("one line more starts a page under the receipts heading");
        // One receipt more moves that receipt to page 2 under a repeated receipts heading, and
        // voids and grand totals become pages 3 and 4.
        const QList<DrawCommand> drawn = run(fitting + 1);
        const QStringList h = headers(drawn);
        ASSERT_EQ(h.size(), 4);
        int found = 0;
        EXPECT_TRUE(h[1].contains(u"Distribution Report - County") && h[1].endsWith(u"Page:    2"));
        EXPECT_TRUE(h[2].contains(u"Voided") && h[2].endsWith(u"Page:    3"));
        for (const DrawCommand &cmd : drawn)
            if (cmd.text.startsWith(QStringLiteral("   %1 ").arg(fitting + 1, 3, 10, QLatin1Char('0')))) {
                ++found;
                EXPECT_EQ(cmd.page, 2);
            }
        EXPECT_EQ(found, 1);
    }
}

TEST_F(DistReportTest, APrintHoldsABlockOfRowsNotTheRun)
{
    distributions({{1, Dist1}});
    open();
    // The heap a print reaches above its start, for a distribution of that many receipts.
    const auto peak = [&](int receipts) {
        c().execute(s("DELETE FROM ZRDistribution"));
        {
            // One transaction for thousands of inserts, committed at the end of the block;
            // otherwise each insert would be a transaction of its own.
            db::Transaction tx(c());
            for (int i = 1; i <= receipts; ++i) {
                const QByteArray recnum = QStringLiteral("2022%1").arg(i, 8, 10, QLatin1Char('0')).toLatin1();
                distRow(s("ZRDistribution"), s("C"), s("202201"),
                        {recnum.constData(), {{"County", 1.0}, {"CPayFlag", s("F")}}});
            }
            tx.commit();
        }
        // The engine's page cache filled before the start, so that only what the run
        // holds is measured.
        MainConnection.query(s("SELECT * FROM ZRDistribution"));
        test::HeapSurface heap;
        print::setPrinterSurfaceForTesting(&heap);
        dialogs.clear();
        dialogs.type(s("1")).answer(mb::OK);
        auto &f = instance<frmREPrintDistributionCounty>();
        f.Show();
        f.cmdPrint->pressFromKeyboard();
        // The heap surface is local to this call, so the print layer must be given back the
        // fixture's surface before it is destroyed.
        print::setPrinterSurfaceForTesting(printer.get());
        // At least one drawing call per receipt, which shows that the run drew all of them. A low
        // peak from a print that stopped early would prove nothing.
        EXPECT_GT(heap.calls(), receipts) << receipts;
        return heap.peak();
    };
    const int few = 500, many = 4500;
    // Two sizes are compared so that the fixed cost of window, fonts and page cancels out. What
    // remains is the growth per receipt: the difference divided by 4000 must stay under 400 bytes,
    // so the large run may use less than 1,600,000 bytes more.
    const long long small = peak(few), large = peak(many);
    // Every row kept would add a line's texts and amounts, some 1.5 KB; what the
    // selection's keys take is all that may grow.
    EXPECT_LT((large - small) / (many - few), 400) << small << " bytes at " << few << ", " << large << " at " << many;
}

TEST_F(DistReportTest, PreviewAndPaperDrawTheSameLinesBandsAPageApart)
{
    fixture();
    open();
    const struct
    {
        const char *name;
        std::function<DistributionReportForm &()> form;
        // Beginnings of the one line that differs between paper and preview; empty where the two
        // must agree in full. The township's title is one column further left in the preview, and
        // the school's summary says Payments instead of Receipts.
        QString printed, previewedText;
    } rows[] = {
        {"county", []() -> DistributionReportForm & { return instance<frmREPrintDistributionCounty>(); }, {}, {}},
        {"township", []() -> DistributionReportForm & { return instance<frmREPrintDistributionTwp>(); },
         s("Date: 08/15/2022") + QString(33, u' ') + s("Tax Collector"),
         s("Date: 08/15/2022") + QString(32, u' ') + s("Tax Collector")},
        {"school", []() -> DistributionReportForm & { return instance<frmREPrintDistributionSchool>(); },
         s("  Summary Totals:            5 Receipts"), s("  Summary Totals:            5 Payments")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        RecordingSurface &rec = freshPrinter();
        DistributionReportForm &f = row.form();
        f.Show();
        f.cmdPrintPreview->pressFromKeyboard();
        QList<DrawCommand> picture;
        for (const DrawCommand &cmd : previewed())
            picture << cmd;
        dialogs.clear();
        dialogs.type(s("1")).answer(mb::OK);
        f.cmdPrint->pressFromKeyboard();
        QList<DrawCommand> paper;
        // Page commands are left out of the paper's list, so that the two lists match entry by
        // entry.
        for (const DrawCommand &cmd : rec.commands())
            if (cmd.kind != DrawCommand::Kind::NewPage)
                paper << cmd;
        ASSERT_EQ(paper.size(), picture.size());
        ASSERT_GT(paper.size(), 40);
        int differences = 0;
        for (qsizetype i = 0; i < paper.size(); ++i) {
            const DrawCommand &p = paper[i], &v = picture[i];
            // On paper y starts again on each page, in the preview it runs on. A line of page 3
            // lies 2 x 12240 = 24480 twips lower in the picture.
            EXPECT_DOUBLE_EQ(v.y1, p.y1 + (p.page - 1) * 12240.0) << i;
            EXPECT_EQ(v.x1, p.x1) << i;
            EXPECT_EQ(v.font, p.font) << i;
            if (v.text == p.text)
                continue;
            ++differences;
            // startsWith() is true for an empty prefix, so the second condition is needed to make
            // a difference fail for the county, where none is expected.
            EXPECT_TRUE(p.text.startsWith(row.printed) && !row.printed.isEmpty()) << p.text.toStdString();
            EXPECT_TRUE(v.text.startsWith(row.previewedText)) << v.text.toStdString();
        }
        EXPECT_EQ(differences, row.printed.isEmpty() ? 0 : 1);
        closeForms();
    }
}

TEST_F(DistReportTest, TheDistrictRowIsTheTaxYearsRow)
{
    // An older year's row stored first: the key, the first period and the school debt
    // come from this year's row all the same.
    c().execute(s("DELETE FROM Millfile WHERE District = '01'"));
    // The two rows differ in year, rate and tax name. Reading the older one would show up as a
    // missing debt column, the name OLD or the key 202101.
    t.insert(s("Millfile"),
             {{"District", s("01")}, {"Ward", s("1")}, {"TaxYear", s("2021")}, {"S1MR", 0.0}, {"S1TaxName", s("OLD")}});
    t.insert(
        s("Millfile"),
        {{"District", s("01")}, {"Ward", s("1")}, {"TaxYear", s("2022")}, {"S1MR", 1.25}, {"S1TaxName", s("BONDS")}});
    distributions({{1, Dist1}});
    // Both rows have number 01 and differ in the year part of the key. A report of 2022 must print
    // bill 002 and leave out 001.
    distRow(s("ZRDistribution"), s("S"), s("202101"), {"202104010001", {{"School", 1.0}, {"SPayFlag", s("F")}}});
    distRow(s("ZRDistribution"), s("S"), s("202201"), {"202204010002", {{"School", 2.0}, {"SPayFlag", s("F")}}});
    distributions({{1, Dist1}}, {"S"}, "PC");
    pcRow("PCDistribution", "S", s("202101"), {"202104010001", {1, 0, 0, 0, 0, 0}, "F"});
    pcRow("PCDistribution", "S", s("202201"), {"202204010002", {2, 0, 0, 0, 0, 0}, "F"});
    open();
    auto &f = instance<frmREPrintDistributionSchool>();
    f.Show();
    EXPECT_TRUE(f.schoolDebt().present);
    // BONDS centred in ten characters: two blanks in front and three behind.
    EXPECT_EQ(f.schoolDebt().head, s("  BONDS   "));
    EXPECT_EQ(f.period().from, s("03/01/2022"));
    f.cmdPrintPreview->pressFromKeyboard();
    const QStringList lines = texts(previewed());
    EXPECT_FALSE(lineStarting(lines, s("   002 ")).isEmpty());
    EXPECT_TRUE(lineStarting(lines, s("   001 ")).isEmpty());
    EXPECT_EQ(cols(lines.at(4), 116, 125), s("  BONDS   "));

    auto &pc = instance<frmPCPrintDistributionSchool>();
    pc.Show();
    EXPECT_EQ(pc.period().from, s("03/01/2022"));
    pc.cmdPrintPreview->pressFromKeyboard();
    const QStringList pcLines = texts(previewed());
    EXPECT_FALSE(lineStarting(pcLines, s("   002 ")).isEmpty());
    EXPECT_TRUE(lineStarting(pcLines, s("   001 ")).isEmpty());
}

TEST_F(DistReportTest, TheSchoolNumberBoxTakesEveryKeyInCapitals)
{
    distributions({{1, Dist1}});
    open();
    auto &f = instance<frmREPrintDistributionSchool>();
    f.Show();
    // Emptied first because the window opens with its last number in the box, which takes two
    // characters at most.
    f.txtPrintDisbNum->setText(QString());
    f.txtPrintDisbNum->setFocus();
    QTest::keyClicks(f.txtPrintDisbNum, s("a"));
    EXPECT_EQ(f.txtPrintDisbNum->Text(), s("A"));
    QTest::keyClick(f.txtPrintDisbNum, Qt::Key_Backspace);
    QTest::keyClicks(f.txtPrintDisbNum, s("3b7"));
    // The letter is raised to a capital and the 7 is refused as a third character. Letters are
    // allowed in the box; the number check at printing turns them down.
    EXPECT_EQ(f.txtPrintDisbNum->Text(), s("3B")); // two characters at most
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Distribution Number Must Be Numeric")});
}

TEST_F(DistReportTest, TheAct169DriverPrintsOneCopyAndLearnsOfAClosedWindow)
{
    fixture();
    pcFixture();
    c().execute(s("DELETE FROM tbl_DisbDates WHERE CTS = 'T' AND DisbType = 'RE'"));
    open();
    // The municipality has no distribution: its window says so, closes, and the driver goes on.
    dialogs.answer(mb::OK);
    // The driver opens the window, runs it and reports how it ended. ClosedAtOpening means that
    // the window had nothing to offer; its message still appears and has to be answered, but the
    // caller can go on with the next report.
    EXPECT_EQ(
        windows::printDistributionReport(BillKind::RealEstate, TaxingBody::Municipality, 1, windows::Batch::Act169),
        windows::DrivenReport::ClosedAtOpening);
    EXPECT_EQ(dialogs.texts(), QStringList{NoDistributions});
    EXPECT_FALSE(isLoaded<frmREPrintDistributionTwp>());
    EXPECT_EQ(printer->endDocCount(), 0);

    dialogs.clear();
    for (const auto &[kind, body] :
         {std::pair{BillKind::RealEstate, TaxingBody::County}, std::pair{BillKind::RealEstate, TaxingBody::School},
          std::pair{BillKind::PerCapita, TaxingBody::County}, std::pair{BillKind::PerCapita, TaxingBody::Municipality},
          std::pair{BillKind::PerCapita, TaxingBody::School}}) {
        SCOPED_TRACE(std::to_string(int(kind)) + " " + std::to_string(int(body)));
        RecordingSurface &rec = freshPrinter();
        EXPECT_EQ(windows::printDistributionReport(kind, body, 2, windows::Batch::Act169), windows::DrivenReport::Ran);
        // Under the batch flag the number of copies is fixed at one, so nothing is queued for the
        // dialogs; an unexpected box would show up in the check after the loop.
        EXPECT_EQ(rec.endDocCount(), 1);
        EXPECT_EQ(headers(rec.commands()).size(), 3);
        EXPECT_TRUE(texts(rec.commands()).at(1).contains(u"Distribution #02 from 04/30/2022 To 06/15/2022"));
    }
    EXPECT_TRUE(dialogs.shown().isEmpty()); // no copies question, no completion message
    EXPECT_FALSE(isLoaded<frmREPrintDistributionCounty>());
    EXPECT_FALSE(isLoaded<frmREPrintDistributionSchool>());
    EXPECT_FALSE(isLoaded<frmPCPrintDistributionTwp>());

    // A number the run refuses leaves the window open, and the driver learns it.
    RecordingSurface &none = freshPrinter();
    dialogs.answer(mb::OK);
    // Number 9 lies beyond the last distribution. Unlike ClosedAtOpening, Refused leaves the
    // window on the screen, so the number can be corrected by hand.
    EXPECT_EQ(windows::printDistributionReport(BillKind::RealEstate, TaxingBody::County, 9, windows::Batch::Act169),
              windows::DrivenReport::Refused);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(u"Distribution Number Must Be A Valid Distribution Number"));
    EXPECT_TRUE(isLoaded<frmREPrintDistributionCounty>());
    EXPECT_EQ(none.endDocCount(), 0);
    // Left open, it is the collector's again: its next Print asks for the copies.
    EXPECT_EQ(instance<frmREPrintDistributionCounty>().batch(), windows::Batch::None);
    // Closes the window that the refusal left open, so that the next driven run starts with a new
    // one.
    instance<frmREPrintDistributionCounty>().Unload();
    dialogs.clear();

    // The letter printer's refusal shows under the batch flag too; the window closes.
    c().execute(s("DELETE FROM tbl_Printers"));
    RecordingSurface &rec = freshPrinter();
    dialogs.answer(mb::OK);
    // Stopped is the fourth outcome: the number was accepted, but the run ended before a document
    // was begun, and the window closed.
    EXPECT_EQ(windows::printDistributionReport(BillKind::RealEstate, TaxingBody::County, 2, windows::Batch::Act169),
              windows::DrivenReport::Stopped);
    EXPECT_EQ(dialogs.texts(), QStringList{s("There is currently no LETTER size printer assigned.")});
    EXPECT_EQ(rec.endDocCount(), 0);
    EXPECT_FALSE(isLoaded<frmREPrintDistributionCounty>());
}

// ---- The per-capita windows and the number without its own distribution ----

TEST_F(DistReportTest, PerCapitaWindowsShowTheLastDistributionInLightCyan)
{
    pcFixture();
    open();
    const QColor cyan(0xC0, 0xFF, 0xFF);
    const struct
    {
        const char *caption;
    } captions[] = {{"Print County Distribution Report"},
                    {"Print Twp/Boro/City Distribution Report"},
                    {"Print School Distribution Report"}};
    // The index joins this table to the captions above, so both must keep the order county,
    // township, school.
    for (size_t i = 0; i < std::size(PcWindows); ++i) {
        const ReportWindow &w = PcWindows[i];
        SCOPED_TRACE(w.name);
        DistributionReportForm &f = w.form();
        f.Show();
        ASSERT_TRUE(f.isLoaded());
        EXPECT_EQ(f.Caption(), s(captions[i].caption));
        EXPECT_EQ(f.txtDisbDate->Text(), s("06/15/2022"));
        EXPECT_EQ(f.txtDisbNum->Text(), s("2"));
        EXPECT_EQ(f.txtPrintDisbNum->Text(), s("2"));
        EXPECT_EQ(f.period(), (Period{s("04/30/2022"), s("06/15/2022")}));
        for (QWidget *widget : std::initializer_list<QWidget *>{&f, f.lblDisbDate, f.lblPrintDisbNum, f.lblName})
            EXPECT_EQ(widget->palette().color(QPalette::Window), cyan) << widget->objectName().toStdString();
        // Per-capita windows have no map field, and both pointers are null. Code shared by the six
        // windows has to test them before use, while the real-estate county window below has the
        // field.
        EXPECT_EQ(f.txtMap, nullptr);
        EXPECT_EQ(f.lblMap, nullptr);
        EXPECT_EQ(twips(f.cmdPrint->y()), 1200);
        EXPECT_EQ(twips(f.txtControl->y()), 2160);
        EXPECT_EQ(twips(f.txtName->y()), 2520);
        EXPECT_EQ(f.txtPrintDisbNum->toolTip(), s("Enter District"));
        EXPECT_EQ(f.txtRecnum->toolTip(), s("Enter Payment Date"));
        EXPECT_TRUE(f.cmdPrint->toolTip().isEmpty());
        // The number box takes what is typed as it stands.
        f.txtPrintDisbNum->setText(QString());
        f.txtPrintDisbNum->setFocus();
        QTest::keyClicks(f.txtPrintDisbNum, s("a"));
        // The letter stays small, unlike in the real-estate school window, which turns it into a
        // capital.
        EXPECT_EQ(f.txtPrintDisbNum->Text(), s("a"));
        closeForms();
    }
    // The real-estate windows keep their own places and colour.
    distributions({{1, Dist1}});
    auto &re = instance<frmREPrintDistributionCounty>();
    re.Show();
    EXPECT_EQ(twips(re.cmdPrint->y()), 1080);
    EXPECT_EQ(twips(re.txtName->y()), 2760);
    ASSERT_NE(re.txtMap, nullptr);
    EXPECT_NE(re.palette().color(QPalette::Window), cyan);
}

TEST_F(DistReportTest, ANumberWithoutItsOwnDistributionIsRefusedByName)
{
    // Distribution 3 of every body and kind has no row: 1, 2 and 4 remain.
    for (const char *kind : {"RE", "PC"})
        distributions({{1, Dist1}, {2, Dist2}, {4, QDate(2022, 8, 1)}}, {"C", "T", "S"}, kind);
    open();
    const QString missing = s("There is no distribution number 3 to print.");
    const struct
    {
        const char *name;
        BillKind kind;
        TaxingBody body;
        std::function<DistributionReportForm &()> form;
    } rows[] = {
        {"RE county", BillKind::RealEstate, TaxingBody::County,
         []() -> DistributionReportForm & { return instance<frmREPrintDistributionCounty>(); }},
        {"RE township", BillKind::RealEstate, TaxingBody::Municipality,
         []() -> DistributionReportForm & { return instance<frmREPrintDistributionTwp>(); }},
        {"RE school", BillKind::RealEstate, TaxingBody::School,
         []() -> DistributionReportForm & { return instance<frmREPrintDistributionSchool>(); }},
        {"PC county", BillKind::PerCapita, TaxingBody::County, PcWindows[0].form},
        {"PC township", BillKind::PerCapita, TaxingBody::Municipality, PcWindows[1].form},
        {"PC school", BillKind::PerCapita, TaxingBody::School, PcWindows[2].form},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        DistributionReportForm &f = row.form();
        f.Show();
        // The last number is 4, so 3 passes the range check; the refusal comes from its missing
        // row and has a message of its own.
        ASSERT_EQ(f.LastDistributionNumber(), 4);
        for (bool preview : {false, true}) {
            SCOPED_TRACE(preview ? "preview" : "print");
            dialogs.clear();
            dialogs.answer(mb::OK);
            f.txtPrintDisbNum->setText(s("3"));
            preview ? f.cmdPrintPreview->pressFromKeyboard() : f.cmdPrint->pressFromKeyboard();
            ASSERT_EQ(dialogs.shown().size(), 1); // before the copies question
            EXPECT_EQ(dialogs.shown()[0].text, missing);
            EXPECT_EQ(dialogs.shown()[0].title, s("Enter Distribution Number"));
            EXPECT_EQ(dialogs.shown()[0].style, mb::Exclamation);
            EXPECT_EQ(f.txtPrintDisbNum->Text(), s("3"));
            EXPECT_TRUE(f.isLoaded());
            EXPECT_FALSE(f.txtRecnum->isVisible());
            // A refused number must not disturb the period already loaded, which is that of
            // distribution 4 and starts at the date of 2.
            EXPECT_EQ(f.period(), (Period{s("06/15/2022"), s("08/01/2022")})); // the last one's, as it was
        }
        EXPECT_FALSE(isLoaded<frmPrintPreview>());
        EXPECT_TRUE(printer->commands().isEmpty());
        EXPECT_EQ(printer->endDocCount(), 0);

        // The Act 169 report learns that the window refused it.
        dialogs.clear();
        dialogs.answer(mb::OK);
        // The same window is still open from the checks above. The driver gets Refused, and the
        // window stays loaded for the preview that follows.
        EXPECT_EQ(windows::printDistributionReport(row.kind, row.body, 3, windows::Batch::Act169),
                  windows::DrivenReport::Refused);
        EXPECT_EQ(dialogs.texts(), QStringList{missing});
        EXPECT_EQ(printer->endDocCount(), 0);

        // Its neighbours report their own periods; 4's starts at 2's date.
        dialogs.clear();
        f.txtPrintDisbNum->setText(s("4"));
        f.cmdPrintPreview->pressFromKeyboard();
        EXPECT_TRUE(dialogs.shown().isEmpty());
        EXPECT_TRUE(texts(previewed()).at(1).endsWith(u"Distribution #04 from 06/15/2022 To 08/01/2022"));
        closeForms();
    }
}

TEST_F(DistReportTest, PerCapitaPreviewOfTwoPagesOfReceiptsIsFourPagesLikeThePaper)
{
    distributions({{1, Dist1}, {2, Dist2}}, {"C", "T", "S"}, "PC");
    const double lineHeight = surfaceTextHeight({s("Courier New"), 8, true, false, false, false});
    int fitting = 0; // detail lines on a page under the seven header lines
    while ((7 + fitting) * lineHeight <= 12240 - 1500)
        ++fitting;
    for (const char *cts : {"C", "T", "S"}) {
        // Five receipts more than a page holds, so the receipts take two pages. With one page of
        // voids and one of grand totals that makes four.
        for (int i = 1; i <= fitting + 5; ++i) {
            const QByteArray recnum = QStringLiteral("20220601%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
            pcRow("PCDistribution", cts, s("202202"), {recnum.constData(), {10, -0.2, 0, 2, 0, 0}, "D"});
        }
        // The receipts go under distribution 1 and their voids under 2. They are not paired, and
        // the voids page of distribution 2 has three lines.
        for (int i = 1; i <= 3; ++i) {
            const QByteArray recnum = QStringLiteral("20220401%1").arg(i, 4, 10, QLatin1Char('0')).toLatin1();
            pcRow("PCDistribution", cts, s("202201"), {recnum.constData(), {10, 0, 0, 0, 0, 0}, "F"});
            pcRow("PCVoidDistribution", cts, s("202202"), {recnum.constData(), {-10, 0, 0, 0, 0, 0}, "F"});
        }
    }
    open();
    for (const ReportWindow &w : PcWindows) {
        SCOPED_TRACE(w.name);
        RecordingSurface &rec = freshPrinter();
        DistributionReportForm &f = w.form();
        f.Show();
        f.cmdPrintPreview->pressFromKeyboard();
        // A copy of the picture, taken before printing so that both can be compared afterwards.
        const QList<DrawCommand> picture = previewed();
        QStringList numbers;
        for (const QString &h : headers(picture))
            numbers << h.right(10);
        EXPECT_EQ(numbers, (QStringList{s("Page:    1"), s("Page:    2"), s("Page:    3"), s("Page:    4")}));
        EXPECT_DOUBLE_EQ(instance<frmPrintPreview>().picPreview->ScaleHeight(), 4 * 12240.0);
        EXPECT_EQ(texts(picture).filter(QStringLiteral("Voided Distribution Report")).size(), 1);

        dialogs.clear();
        dialogs.type(s("1")).answer(mb::OK);
        f.cmdPrint->pressFromKeyboard();
        QList<DrawCommand> paper;
        for (const DrawCommand &cmd : rec.commands())
            if (cmd.kind != DrawCommand::Kind::NewPage)
                paper << cmd;
        ASSERT_EQ(paper.size(), picture.size());
        EXPECT_EQ(paper.last().page, 4);
        for (qsizetype i = 0; i < paper.size(); ++i) {
            // For the per-capita windows each text must agree, without the one-line exceptions
            // that the real-estate township and school reports have.
            EXPECT_EQ(picture[i].text, paper[i].text) << i;
            EXPECT_DOUBLE_EQ(picture[i].y1, paper[i].y1 + (paper[i].page - 1) * 12240.0) << i;
        }
        closeForms();
    }
}

/// Each kind's three windows, with the fixture their golden dumps were made from.
struct GoldenCase
{
    const char *kind; ///< "re" or "pc", as the dumps are named
    // A pointer to a member function, so the fixture can be chosen by the parameter and still run
    // on the test object with its own database.
    void (DistReportTest::*fixture)();
    // A pointer to the whole array and not to its first element: the size stays part of the type,
    // which the range-based loop in the test needs.
    const ReportWindow (*windows)[3];
};

// DistReportTest is an ordinary fixture, so the parameter access is mixed in as a second base
// class; that keeps the other tests on the same fixture free of parameters.
struct DistGoldenTest : DistReportTest, ::testing::WithParamInterface<GoldenCase>
{
};

TEST_P(DistGoldenTest, PagesPrintedAndPreviewed)
{
    (this->*GetParam().fixture)();
    open();
    for (const ReportWindow &w : *GetParam().windows) {
        SCOPED_TRACE(w.name);
        // Builds the dump's report name and its number, for example "distribution-re-municipality"
        // and "2". The golden files use the short window name instead, as in
        // "distribution/re_twp_preview".
        const QStringList report{QStringLiteral("distribution-%1-").arg(s(GetParam().kind)) + dumpBody(w.name), s("2")};
        // The dumps are made from the database without a window. They are compared with the golden
        // files first, and then with what the window itself draws, so both ways to the report must
        // give the same text.
        const QString preview = test::previewDump(t, report), printed = test::reportDump(t, report);
        const QString dump = QStringLiteral("distribution/%1_%2_").arg(s(GetParam().kind), s(w.name));
        EXPECT_TRUE(test::matchesGolden(dump + s("preview"), preview));
        EXPECT_TRUE(test::matchesGolden(dump + s("printed"), printed));
        RecordingSurface &rec = freshPrinter();
        DistributionReportForm &f = w.form();
        f.Show();
        f.cmdPrintPreview->pressFromKeyboard();
        EXPECT_TRUE(test::sameText(preview, print::textDump(previewed())));
        // After a run the window's fields show the last row handled. In both fixtures that is the
        // unpaired void, as voids come after receipts, hence "V" and its receipt number.
        EXPECT_EQ(f.txtVoid->Text(), s("V"));
        EXPECT_EQ(f.txtRecnum->Text(), s("202204200006"));
        dialogs.clear();
        dialogs.type(s("1")).answer(mb::OK);
        f.cmdPrint->pressFromKeyboard();
        EXPECT_TRUE(test::sameText(printed, print::textDump(rec.commands())));
        closeForms();
    }
}

// The last argument names the two instances by their kind, "re" and "pc", in place of a running
// index, so a failure says which kind it belongs to. Such names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, DistGoldenTest,
                         ::testing::Values(GoldenCase{"re", &DistReportTest::fixture, &ReWindows},
                                           GoldenCase{"pc", &DistReportTest::pcFixture, &PcWindows}),
                         [](const ::testing::TestParamInfo<GoldenCase> &c) { return std::string(c.param.kind); });

} // namespace
