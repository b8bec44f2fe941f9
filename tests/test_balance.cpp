// The balance summaries: the page model (the worked page, zero forms, the balance
// line), the figures over the duplicate, the snapshots, the receipts and the
// distributions, the real-estate school page with its instalments, the per-capita
// pages and their occupation twins, and both windows' print and preview runs with
// their page sequences.

#include "dates.h"
#include "dialogs.h"
#include "formcatalog.h"
#include "frmPCPrintSummaryReport.h"
#include "frmPrintPreview.h"
#include "frmREPrintSummaryReport.h"
#include "dumps.h"
#include "golden.h"
#include "mainmenu.h"
#include "percapitasummary.h"
#include "previewpicture.h"
#include "programtest.h"
#include "publicvariables.h"
#include "qttexts.h"
#include "realestatesummary.h"
#include "recordingsurface.h"
#include "summaryfigures.h"
#include "summarypage.h"
#include "testdb.h"
#include "textdump.h"
#include "transaction.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace data {
// GoogleTest finds PrintTo by the namespace of the type it prints, so this overload has to stand
// in namespace data beside BillKind. It names the kind in failure messages; a value other than
// RealEstate prints as "per capita".
void PrintTo(BillKind kind, std::ostream *os)
{
    *os << (kind == BillKind::RealEstate ? "real estate" : "per capita");
}
} // namespace data

namespace {

using balance::LevyPageFigures;
using balance::LineFigures;
using core::Money;
using data::BillKind;
using data::TaxingBody;

// Reads up to the terminating zero, so the text must be zero-terminated. The u"..." literals
// passed to it are.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// The parse result is dereferenced unchecked, so the text must be a valid amount. The callers pass
// plain literals such as "-40" or "10000".
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// The signs are taken as given and nothing is negated here. A voided receipt is thus written
// set(1, "-100"): a positive count with a negative face.
LineFigures set(qint64 count, const char *face, const char *discount = "0", const char *penalty = "0")
{
    return {count, m(face), m(discount), m(penalty)};
}

/// The fields of a body line, trimmed: count, face, discount, penalty.
struct Fields
{
    // The default initialisers let an expected value name just its leading fields. Fields{s(u"2")}
    // leaves the other three null, and a null QString compares equal to the empty one that
    // fields() cuts from blank columns.
    QString count{}, face{}, discount{}, penalty{};
    bool operator==(const Fields &) const = default;
};
// Cuts a body line by fixed columns: count 65-71, face 77-91, discount 97-111, penalty 117-131,
// which makes 132 characters in all. It works on a full line of the page model and on a text read
// back from a surface, since both keep the leading blanks.
Fields fields(const QString &line)
{
    // mid() past the end of a string gives an empty one, so a short line is no error. A line of 92
    // characters ends with its face amount and yields an empty discount and penalty.
    return {line.mid(65, 7).trimmed(), line.mid(77, 15).trimmed(), line.mid(97, 15).trimmed(),
            line.mid(117, 15).trimmed()};
}
// GoogleTest uses this when a comparison fails, so the message shows the four fields side by side,
// as in "[2 | $150.00 |  | ]".
std::ostream &operator<<(std::ostream &os, const Fields &f)
{
    return os << '[' << f.count.toStdString() << " | " << f.face.toStdString() << " | " << f.discount.toStdString()
              << " | " << f.penalty.toStdString() << ']';
}

// The rows of a levy-line page (counted from 0): the numbered figure lines.
enum Row {
    // These index the full list from levyPageLines, empty lines included. They do not fit a page
    // read back from a surface, where the empty lines are gone: the taxable line is 6 here but 5
    // in a printed page. The gaps between values are rules, headings and empty lines, and the last
    // value, 48, is the last line of the 49.
    Taxable = 6,
    NonTaxable,
    Added,
    Adjustments,
    Exonerated,
    NetDuplicate = 12,
    ReceiptsFace = 18,
    ReceiptsDiscount,
    ReceiptsPenalty,
    VoidsFace,
    VoidsDiscount,
    VoidsPenalty,
    NetReceipts = 25,
    ZeroValue = 28,
    Balance = 30,
    DistributedFace = 36,
    DistributedDiscount,
    DistributedPenalty,
    VoidDistributedFace,
    VoidDistributedDiscount,
    VoidDistributedPenalty,
    NetDisbursed = 43,
    YetToBeDisbursed = 48
};
// The school page's rows that differ.
enum SchoolRow {
    // The school page has 51 lines, so its rows drift from those of a levy-line page in the lower
    // part. Rows up to NetReceipts (25) are shared, and the tests use the Row names for them on
    // both pages.
    SchoolZeroValue = 27,
    PaidInFull = 29,
    InstalmentZero,
    ShortRule,
    SchoolBalance,
    SchoolDistributed = 38,
    SchoolYetToBeDisbursed = 50
};

/// The texts drawn on a surface, each page's as one list (empty lines draw nothing).
QList<QStringList> pagesOf(const QList<DrawCommand> &commands, bool picture, double pageHeight = 12240)
{
    // A printer's commands carry a page number counted from 1. A picture is one tall surface, so
    // there the page follows from the vertical position. Either way the result is indexed from 0
    // and keeps the drawing order, which lets the two be compared directly.
    QList<QStringList> pages;
    for (const DrawCommand &cmd : commands) {
        if (cmd.kind != DrawCommand::Kind::Text)
            continue;
        // The division is cut to a whole number: with pages 12240 high, y1 = 12239 falls on page 0
        // and y1 = 12240 on page 1.
        const qsizetype page = picture ? qsizetype(cmd.y1 / pageHeight) : qsizetype(cmd.page - 1);
        // Fills up to the page needed, so a page without text between others stays in the result
        // as an empty list and later pages keep their index. Pages without text at the end do not
        // appear.
        while (pages.size() <= page)
            pages.append(QStringList());
        pages[page] << cmd.text;
    }
    return pages;
}

/// The non-empty lines of a page's lines, as a surface keeps them.
QStringList drawn(const QStringList &lines)
{
    // Brings the page model's lines into the form pagesOf() returns, so that a computed page and a
    // drawn one can be compared with ==. Row numbers shift in the process.
    QStringList out;
    for (const QString &l : lines)
        if (!l.isEmpty())
            out << l;
    return out;
}

// The fixture for the whole suite. A test writes rows through master(), snapshot() and payment(),
// then either gathers figures from the connection itself or runs the report window through
// printed() and previewed(). Both of these return the same form, a list of texts for each page, so
// paper, preview and page model can be checked against each other.
struct BalanceTest : test::ProgramTest
{
    test::TestDatabase t;
    RecordingSurface printer;

    void SetUp() override
    {
        // The base class is set up first, then the tables are seeded and the date fixed, and after
        // that the program is opened on the database. The letter printer is assigned last, with
        // the recording surface standing in for paper.
        ProgramTest::SetUp();
        t.seedMinimal();
        // A fixed day keeps the results from depending on the date of the test run.
        core::setToday(QDate(2022, 9, 30));
        openProgram(t);
        useLetterPrinter(t, printer);
    }
    void TearDown() override
    {
        // Forms are unloaded one by one so that a window left open by one test is not met by the
        // next.
        for (Form *f : Form::loadedForms())
            f->Unload();
        // No event loop runs between tests, and Qt holds deferred deletions back until one does,
        // so they are delivered by hand. This happens before the base class is torn down and while
        // the fixture's database member still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramTest::TearDown();
    }

    db::Connection &c() { return t.connection(); }

    using Amounts = std::map<QString, db::Value>;
    /// Every levy column of the kind 0 unless given (a given null stays null).
    static void setAmounts(db::Row &row, BillKind kind, const Amounts &amounts)
    {
        // Goes through the kind's levy lines and looks each face column up in the amounts. A name
        // in the amounts that is no levy face column is therefore dropped without notice, and the
        // column that was meant stays 0.
        for (const data::LevyLine &l : data::info(kind).levyLines)
            row.set(l.face, amounts.count(l.face) ? amounts.at(l.face) : db::Value(0.0));
    }
    // Adds a bill. The caller gives the number in its stored width of six, such as "   101" or
    // "A00001".
    void master(BillKind kind, const QString &billNo, const Amounts &amounts, const Amounts &flags = {})
    {
        // Control is the number of rows so far plus one, padded to six digits: "000001" for the
        // first bill of an empty table. It stays unique as long as a test deletes no bills.
        db::Row row;
        row.set(s(u"Control"),
                QString::number(
                    c().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(data::info(kind).master)).toInt() + 1)
                    .rightJustified(6, u'0'))
            .set(s(u"BillNo"), billNo);
        // Flags start as a blank, not as null. A test that wants a null flag has to pass one.
        for (const char *flag : {"CPayFlag", "TPayFlag", "SPayFlag", "AdjFlag"})
            row.set(QString::fromLatin1(flag), s(u" "));
        setAmounts(row, kind, amounts);
        // Applied after the defaults so that a given flag replaces the blank.
        for (const auto &[col, v] : flags)
            row.set(col, v);
        c().insert(data::info(kind).master, row);
    }
    // Writes the state of a bill after one change. Since setAmounts() fills in 0, an empty amounts
    // map means a bill brought to zero on each of its levy lines, and a line that should stay as
    // billed must be given again. AdjNo orders the snapshots of one bill.
    void snapshot(BillKind kind, const QString &billNo, int adjNo, const char16_t *flag, const Amounts &amounts)
    {
        db::Row row;
        row.set(s(u"BillNo"), billNo).set(s(u"AdjNo"), adjNo).set(s(u"AdjFlag"), s(flag));
        setAmounts(row, kind, amounts);
        c().insert(data::info(kind).adjust, row);
    }
    /// A receipt, void or distribution row: every amount 0 and every flag blank but
    /// those given.
    void payment(BillKind kind, const QString &table, const QString &recnum, const Amounts &values)
    {
        // The column lists come from the kind's description, so the same helper serves receipts,
        // voids and distributions of both kinds.
        const data::KindInfo &k = data::info(kind);
        db::Row row;
        // The bill number is the last six characters of the receipt number: "202205010001" gives
        // "010001". That matches none of the bills these tests add, and the figures come out all
        // the same, so receipts are counted without their bill.
        row.set(s(u"Recnum"), recnum).set(s(u"BillNo"), recnum.right(6));
        for (const QString &col : k.amountColumns + k.instalmentColumns)
            row.set(col, 0.0);
        for (const QString &col : QStringList{s(u"CPayFlag"), s(u"TPayFlag"), s(u"SPayFlag")} + k.instalmentFlags)
            row.set(col, s(u" "));
        // CTS is set on the two distribution tables alone. It defaults to "S", so a county
        // distribution must pass "C" itself.
        if (table == k.distribution || table == k.voidDistribution)
            row.set(s(u"CTS"), s(u"S"));
        // The given values come last because they replace the zeros and blanks set above,
        // including CTS.
        for (const auto &[col, v] : values)
            row.set(col, v);
        c().insert(table, row);
    }

    /// The report the window tests run.
    BillKind windowKind = BillKind::RealEstate;
    // Chosen anew on each call, so windowKind has to be set before the window is first used in a
    // test.
    SummaryReportForm &form()
    {
        if (windowKind == BillKind::RealEstate)
            return instance<frmREPrintSummaryReport>();
        return instance<frmPCPrintSummaryReport>();
    }
    frmPrintPreview &preview() { return instance<frmPrintPreview>(); }

    /// The whole report printed from the window: the pages' texts.
    QList<QStringList> printed()
    {
        // Clears the recording so that the result holds this run alone. Tests that print several
        // times in a row, once for each flag value, depend on it.
        printer.Cls();
        auto &f = form();
        f.Show();
        dialogs.clear();
        // The answer is queued before the key press, because the completion message comes up
        // during the press and needs its reply there.
        dialogs.answer(mb::OK);
        f.cmdPrint->pressFromKeyboard();
        EXPECT_EQ(dialogs.texts(), QStringList{s(u"Printing Complete.")});
        EXPECT_EQ(dialogs.shown().value(0).title, s(u"Print Receipt Report"));
        // Printing closes the window. This is asked before the deferred deletions are delivered,
        // since f may no longer exist after them.
        EXPECT_FALSE(f.isLoaded());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return pagesOf(printer.commands(), false);
    }
    /// The whole report drawn on the preview: the pages' texts.
    QList<QStringList> previewed()
    {
        // Unlike printing, the preview brings up no message and leaves the report window loaded,
        // so a test can go on to use both windows.
        auto &f = form();
        f.Show();
        dialogs.clear();
        f.cmdPrintPreview->pressFromKeyboard();
        EXPECT_TRUE(dialogs.shown().isEmpty());
        EXPECT_TRUE(f.isLoaded());
        return pagesOf(preview().picPreview->commands(), true);
    }

    /// The figures of the duplicate and the passes, and the page of a levy line.
    QStringList duplicatePage(BillKind k, qsizetype levy)
    {
        // The title "X" is a filler, as the callers read just the figure lines and not the head.
        const balance::SummaryHeader header = balance::summaryHeader(CurrentDistrict, s(u"X"));
        if (k == BillKind::PerCapita) {
            balance::PerCapitaSummaryFigures f;
            // One call gathers the per-capita duplicate together with what the snapshots did to
            // it, whereas real estate below takes two: the duplicate, then the snapshot passes.
            balance::gatherDuplicateFigures(c(), f);
            // Each body's per-capita line, then its occupation line.
            const TaxingBody body = data::info(k).levyLines[levy].body;
            // The per-capita levy lines come in pairs for each body, so an odd index is the
            // occupation line. Index 0 is the county's per-capita line and index 1 the county's
            // occupation line.
            return balance::levyPageLines(balance::words::PerCapita, header, 1,
                                          levy % 2 ? balance::occupationPage(f, body)
                                                   : balance::perCapitaPage(f, body));
        }
        // The snapshot passes supply the adjustment and exoneration lines. Without them the page
        // would show the duplicate as first billed.
        balance::RealEstateSummaryFigures f;
        balance::loadDuplicateFigures(c(), f);
        balance::runSnapshotPasses(c(), f);
        return balance::levyPageLines(balance::words::RealEstate, header, 1, balance::levyPage(f, levy));
    }
};

/// The worked page: 100 taxable bills of 10,000.00, 3 non-taxable, 2 added of 150.00,
/// adjustments and one exoneration, receipts in the three periods, a voided face
/// receipt, two zero-value receipts and distributions with a voided one.
LevyPageFigures workedPage()
{
    LevyPageFigures f;
    f.taxable = set(100, "10000");
    f.nonTaxable = 3;
    f.added = set(2, "150");
    f.adjustmentCount = 3;
    // This total includes what the exoneration took off. The page prints the two apart: -500 + 400
    // = -100.00 on the adjustments line and -400.00 on the exonerated line.
    f.adjustment = m("-500");
    f.exoneratedCount = 1;
    f.exonerated = m("400");
    f.receiptsFace = set(50, "5000");
    f.receiptsDiscount = set(20, "2000", "-40");
    f.receiptsPenalty = set(5, "500", "0", "50");
    // The count is positive here, and the real-estate page negates it to -1. The amount is already
    // negative and is printed as it is.
    f.voidsFace = set(1, "-100");
    f.zeroValueReceipts = 2;
    f.distributedFace = set(40, "4000");
    f.distributedDiscount = set(20, "2000", "-40");
    f.voidDistributedFace = set(1, "-100");
    return f;
}

// Checks the page model cell by cell against figures worked by hand, then draws it on both
// surfaces.
TEST_F(BalanceTest, TheWorkedPageReadsAsPrintedOnPaperAndOnThePreview)
{
    balance::SummaryHeader header = balance::summaryHeader(CurrentDistrict, s(u"COUNTY"));
    const QStringList lines = balance::levyPageLines(balance::words::RealEstate, header, 1, workedPage());
    ASSERT_EQ(lines.size(), 49);
    // The head has fixed columns: district from 0, name from 6, report text from 36, title from 92
    // and the page number from 131. Other tests cut it at the same places.
    EXPECT_EQ(lines[0], s(u"01-1  Test Township                    Tax Collector Real Estate Balance Summary Report "
                          u"For COUNTY                           Page: 1"));
    EXPECT_EQ(lines[0].size(), 132);
    // Net duplicate: 100 + 2 - 1 = 101 bills and 10,000 + 150 - 100 - 400 = 9,650.00. Net
    // receipts: 50 + 20 + 5 - 1 = 74 and 7,400.00. Balance: 101 - 74 + 2 = 29 and 9,650 - 7,400 =
    // 2,250.00. Net disbursed: 40 + 20 - 1 = 59 and 5,900.00. Yet to be disbursed: 74 - 59 = 15
    // and 1,500.00.
    const std::map<int, Fields> expected{
        {Taxable, {s(u"100"), s(u"$10,000.00")}},
        {Added, {s(u"2"), s(u"$150.00")}},
        {Exonerated, {s(u"-1"), s(u"-$400.00")}},
        {NetDuplicate, {s(u"101"), s(u"$9,650.00")}},
        {ReceiptsDiscount, {s(u"20"), s(u"$2,000.00"), s(u"-$40.00")}},
        {ReceiptsPenalty, {s(u"5"), s(u"$500.00"), QString(), s(u"$50.00")}},
        {VoidsFace, {s(u"-1"), s(u"-$100.00")}},
        {VoidsDiscount, {s(u"0"), s(u"$0.00")}},
        {VoidsPenalty, {s(u"0"), s(u"$0.00"), QString(), s(u"$0.00")}},
        {NetReceipts, {s(u"74"), s(u"$7,400.00"), s(u"-$40.00"), s(u"$50.00")}},
        {ZeroValue, {s(u"2")}},
        // The two zero-value receipts mark exonerated bills, already off the duplicate.
        {Balance, {s(u"29"), s(u"$2,250.00")}},
        {DistributedPenalty, {s(u"0"), s(u"$0.00"), QString(), s(u"$0.00")}},
        {VoidDistributedFace, {s(u"-1"), s(u"-$100.00")}},
        {NetDisbursed, {s(u"59"), s(u"$5,900.00"), s(u"-$40.00"), s(u"$0.00")}},
        {YetToBeDisbursed, {s(u"15"), s(u"$1,500.00")}},
    };
    for (const auto &[row, f] : expected)
        EXPECT_EQ(fields(lines[row]), f) << "row " << row << ": " << lines[row].toStdString();
    // The non-taxable count stands in parentheses because it is not added in: the net duplicate of
    // 101 leaves these three bills out.
    EXPECT_EQ(lines[NonTaxable],
              s(u"Tax Duplicate As Originally Billed - Non Taxable").leftJustified(63) + s(u"      (3)"));
    // The adjustments line has no count, although the figures hold one.
    EXPECT_EQ(lines[Adjustments], s(u"Adjustments Made To Tax Duplicate").leftJustified(77) + s(u"       -$100.00"));
    EXPECT_EQ(lines[NetReceipts].left(26), s(u"Current Net Receipts Taken"));

    // One page model on both surfaces: the printer's page and the picture's first page
    // are the same drawing.
    RecordingSurface paper, picture;
    report::PageFrame onPaper(paper,
                              report::familySetup(report::family::BalanceSummary, PageOrientation::Landscape, false));
    // The picture is given its page size and a width factor. 15840 * 1.4 = 22176 is the width the
    // preview tests expect, and the height of 12240 is also the page step in pagesOf().
    report::PageFrame onPicture(picture,
                                report::familySetup(report::family::BalanceSummary, PageOrientation::Landscape, true),
                                QSizeF(15840, 12240), 1.4);
    for (report::PageFrame *frame : {&onPaper, &onPicture}) {
        frame->beginDocument();
        balance::beginSummaryPage(*frame);
        balance::drawLines(
            *frame, balance::levyPageLines(balance::words::RealEstate, header, frame->pageNumber(), workedPage()));
    }
    // The dumps can be equal because the picture's first page starts at height 0. A later page
    // would lie lower on the picture by one page height for each page before it.
    EXPECT_EQ(print::textDump(picture.commands()), print::textDump(paper.commands()));
    EXPECT_TRUE(test::matchesGolden(u"balance/worked_page", print::textDump(paper.commands())));
}

// ---- The per-capita summary -------------------------------------------------------

report::PageFrame summaryFrame(RecordingSurface &surface, bool picture)
{
    // Both frames take the same family setup, with the last argument telling the picture's from
    // the printer's. The size and width factor are needed for the picture alone.
    const report::PageSetup setup =
        report::familySetup(report::family::BalanceSummary, PageOrientation::Landscape, picture);
    if (picture)
        return report::PageFrame(surface, setup, QSizeF(15840, 12240), 1.4);
    return report::PageFrame(surface, setup);
}

// The per-capita page treats voids differently from the real-estate page: their count is printed
// positive and still subtracted in the net.
TEST_F(BalanceTest, PerCapitaReceiptsAndVoidsCountAsTakenAndTheZeroValueCountIsAddedBack)
{
    windowKind = BillKind::PerCapita;
    const QString receipts = s(u"PCReceipt"), voids = s(u"PCVoidReceipt");
    for (int i = 1; i <= 10; ++i)
        master(windowKind, QString::number(i).rightJustified(6), {{s(u"CPerCapita"), 10.0}, {s(u"SPerCapita"), 10.0}});
    // Four receipts at face, three of them zero-value (no per-capita or occupation tax);
    // one face receipt voided, and one zero-value receipt paid at discount voided.
    int n = 0;
    // Numbers run on from one call to the next: "202205010001", "202205010002" and so on. The
    // seven receipts below end at "202205010007".
    const auto recnum = [&] { return QStringLiteral("20220501%1").arg(++n, 4, 10, QLatin1Char('0')); };
    for (int i = 0; i < 4; ++i)
        payment(windowKind, receipts, recnum(), {{s(u"CPayFlag"), s(u"F")}, {s(u"CPerCapita"), 10.0}});
    // Marked as paid at face but with every amount 0, which is what makes these three zero-value
    // receipts.
    for (int i = 0; i < 3; ++i)
        payment(windowKind, receipts, recnum(), {{s(u"CPayFlag"), s(u"F")}});
    payment(windowKind, voids, QStringLiteral("202205010001"), {{s(u"CPayFlag"), s(u"F")}, {s(u"CPerCapita"), -10.0}});
    // No receipt with this number was added. The void is counted nonetheless, as voids are summed
    // from their own table.
    payment(windowKind, voids, QStringLiteral("202205010099"), {{s(u"CPayFlag"), s(u"D")}});

    balance::PerCapitaSummaryFigures f;
    balance::gatherDuplicateFigures(c(), f);
    balance::gatherBodyFigures(c(), f, TaxingBody::County);
    const QStringList county =
        balance::levyPageLines(balance::words::PerCapita, balance::summaryHeader(CurrentDistrict, s(u"COUNTY")), 1,
                               balance::perCapitaPage(f, TaxingBody::County));
    EXPECT_EQ(fields(county[Taxable]), (Fields{s(u"10"), s(u"$100.00")}));
    // Seven receipts at face, four of them with 10.00, make 40.00. The three zero-value ones count
    // but add no money.
    EXPECT_EQ(fields(county[ReceiptsFace]), (Fields{s(u"7"), s(u"$40.00")}));
    EXPECT_EQ(fields(county[ReceiptsDiscount]), (Fields{s(u"0"), s(u"$0.00")}));
    EXPECT_EQ(fields(county[ReceiptsPenalty]), (Fields{s(u"0"), s(u"$0.00"), QString(), s(u"$0.00")}));
    EXPECT_EQ(fields(county[VoidsFace]), (Fields{s(u"1"), s(u"-$10.00")})); // counted, not negated
    EXPECT_EQ(fields(county[VoidsDiscount]), (Fields{s(u"1"), s(u"$0.00"), s(u"$0.00")}));
    // 7 - 1 - 1 = 5 receipts, as the discount void is taken off too although it carries no money.
    // The face is 40 - 10 = 30.00.
    EXPECT_EQ(fields(county[NetReceipts]), (Fields{s(u"5"), s(u"$30.00"), s(u"$0.00"), s(u"$0.00")}));
    // Three zero-value receipts less the one zero-value void.
    EXPECT_EQ(fields(county[ZeroValue]).count, s(u"2"));
    // The money needs no adding back, since zero-value receipts brought none: 100 - 30 = 70.00.
    EXPECT_EQ(fields(county[Balance]), (Fields{s(u"7"), s(u"$70.00")})); // 10 - 5 + 2

    // The print run draws those lines; the school's receipts are none of these.
    const QList<QStringList> pages = printed();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0], drawn(county));
    // The receipts above carry the county's flag and leave SPayFlag blank, so the school page
    // shows its ten bills and no receipts.
    const QStringList school = pages[2];
    EXPECT_EQ(fields(school[5]), (Fields{s(u"10"), s(u"$100.00")})); // the taxable line
    for (const QString &l : school)
        if (l.startsWith(u"Exonerated Bills Marked As Paid")) {
            EXPECT_EQ(fields(l).count, s(u"0"));
        }
}

// The flag comparison is exact: a lower-case "t" and a null both end up as "CITY", as does "C"
// itself. The flag is changed between runs in one open program, so each run has to read it again.
TEST_F(BalanceTest, PerCapitaTheMunicipalPageTakesItsKindAndTheNameCutToThirty)
{
    windowKind = BillKind::PerCapita;
    const QString name = s(u"THE MUNICIPALITY OF A VERY LONG NAME");
    c().execute(s(u"UPDATE tbl_Twpboro SET Twpboro = ?"), {name});
    const std::pair<db::Value, QString> flags[] = {{s(u"T"), s(u"TOWNSHIP  ")},
                                                   {s(u"B"), s(u"BOROUGH   ")},
                                                   {s(u"C"), s(u"CITY      ")},
                                                   {s(u"t"), s(u"CITY      ")},
                                                   {db::Value(), s(u"CITY      ")}};
    for (const auto &[flag, title] : flags) {
        c().execute(s(u"UPDATE tbl_Twpboro SET BTFlag = ?"), {flag});
        const QList<QStringList> pages = printed();
        ASSERT_EQ(pages.size(), 3);
        // Page 1 is the municipality's, between the county's and the school's.
        const QString head = pages[1].value(0);
        EXPECT_EQ(head.mid(92, 10), title) << flag.toString().toStdString();
        // The seeded name was replaced by one of more than 30 characters, so this shows the cut.
        // The total of 132 below shows that the columns after the name did not move.
        EXPECT_EQ(head.mid(6, 30), name.left(30));
        EXPECT_EQ(head.size(), 132);
        EXPECT_EQ(head.mid(36, 56), s(u"    Tax Collector Per Capita Balance Summary Report For "));
    }
}

// Draws the report three ways, directly on a frame, on paper and through the preview window, and
// expects the same pages from each.
TEST_F(BalanceTest, PerCapitaThePreviewGrowsByAPageForEachPageAfterTheFirstAndReadsAsPrinted)
{
    windowKind = BillKind::PerCapita;
    master(windowKind, s(u"   101"), {{s(u"CPerCapita"), 10.0}, {s(u"TPerCapita"), 7.0}});
    RecordingSurface picture;
    report::PageFrame frame = summaryFrame(picture, true);
    frame.beginDocument();
    EXPECT_DOUBLE_EQ(picture.ScaleWidth(), 22176);
    EXPECT_DOUBLE_EQ(picture.ScaleHeight(), 12240);
    balance::drawPerCapitaSummary(frame, c(), CurrentDistrict);
    // Three pages of 12240. The picture started with the height of one page and grew by one at
    // each page break.
    EXPECT_DOUBLE_EQ(picture.ScaleHeight(), 36720);
    QList<double> heads;
    // The head line is the one that starts with the district, so its positions show where each
    // page begins.
    for (const DrawCommand &cmd : picture.commands())
        if (cmd.kind == DrawCommand::Kind::Text && cmd.text.startsWith(u"01-1  "))
            heads << cmd.y1;
    EXPECT_EQ(heads, (QList<double>{0, 12240, 24480}));

    const QList<QStringList> pages = printed();
    const QList<QStringList> shown = previewed();
    EXPECT_EQ(shown, pages);
    EXPECT_EQ(pagesOf(picture.commands(), true), pages);
    EXPECT_DOUBLE_EQ(preview().picPreview->ScaleWidth(), 22176);
    EXPECT_DOUBLE_EQ(preview().picPreview->ScaleHeight(), 36720);
    EXPECT_EQ(preview().pages(), 3);
    EXPECT_EQ(fields(pages[1][5]), (Fields{s(u"1"), s(u"$7.00")})); // the taxable line
}

// Bill 101 is billed 5.00 per capita and 10.00 occupation. Its snapshot repeats the 5.00 and
// leaves the occupation at 0, so the bill is exonerated on the occupation line and untouched on
// the per-capita line.
TEST_F(BalanceTest, TheOccupationPagesDrawTheOccupationLineOnAPageOfTheirOwn)
{
    const BillKind pc = BillKind::PerCapita;
    master(pc, s(u"   101"), {{s(u"CPerCapita"), 5.0}, {s(u"COccupation"), 10.0}});
    snapshot(pc, s(u"   101"), 1, u"A", {{s(u"CPerCapita"), 5.0}});
    balance::PerCapitaSummaryFigures f;
    balance::gatherDuplicateFigures(c(), f);
    balance::gatherBodyFigures(c(), f, TaxingBody::County);

    // The county per-capita page, then the county occupation page, on both surfaces.
    RecordingSurface paper, picture;
    report::PageFrame onPaper = summaryFrame(paper, false), onPicture = summaryFrame(picture, true);
    for (report::PageFrame *frame : {&onPaper, &onPicture}) {
        frame->beginDocument();
        balance::drawPerCapitaPage(*frame, CurrentDistrict, f, TaxingBody::County);
        balance::drawOccupationPage(*frame, CurrentDistrict, f, TaxingBody::County);
        // The per-capita page uses the page that beginDocument() opened, while the occupation page
        // starts a new one. Hence two pages, not three.
        EXPECT_EQ(frame->pageNumber(), 2);
    }
    const QList<QStringList> pages = pagesOf(paper.commands(), false);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pagesOf(picture.commands(), true), pages);

    const balance::SummaryHeader header = balance::summaryHeader(CurrentDistrict, s(u"COUNTY"));
    const QStringList perCapita =
        balance::levyPageLines(balance::words::PerCapita, header, 1, balance::perCapitaPage(f, TaxingBody::County));
    const QStringList occupation =
        balance::levyPageLines(balance::words::Occupation, header, 2, balance::occupationPage(f, TaxingBody::County));
    EXPECT_EQ(pages[0], drawn(perCapita));
    EXPECT_EQ(pages[1], drawn(occupation));
    EXPECT_EQ(occupation[0].mid(131), s(u"2"));
    EXPECT_EQ(occupation[3], s(u"Occupation") + QString(54, u' ') +
                                 s(u"Of Bills             At Face             Allowed           Collected"));
    EXPECT_EQ(fields(occupation[Taxable]), (Fields{s(u"1"), s(u"$10.00")}));
    // The snapshot changed the line by -10.00 and the exoneration accounts for all of it: -10 + 10
    // = 0.00. The amount is then taken off once, by the exonerated line.
    EXPECT_EQ(occupation[Adjustments].mid(77).trimmed(), s(u"$0.00"));
    EXPECT_EQ(fields(occupation[Exonerated]), (Fields{s(u"-1"), s(u"-$10.00")}));
    EXPECT_EQ(fields(occupation[NetDuplicate]), (Fields{s(u"0"), s(u"$0.00")}));
    EXPECT_EQ(fields(perCapita[Exonerated]), (Fields{s(u"0"), s(u"$0.00")}));
    EXPECT_EQ(fields(perCapita[NetDuplicate]), (Fields{s(u"1"), s(u"$5.00")}));

    // Drawn first, an occupation page leaves the first page empty and is page 2.
    RecordingSurface alone;
    report::PageFrame first = summaryFrame(alone, true);
    first.beginDocument();
    balance::drawOccupationPage(first, CurrentDistrict, f, TaxingBody::Municipality);
    EXPECT_EQ(first.pageNumber(), 2);
    // Twice 12240: the page break happens even though nothing was drawn before it, and the first
    // text lands at the top of the second page.
    EXPECT_DOUBLE_EQ(alone.ScaleHeight(), 24480);
    ASSERT_FALSE(alone.commands().isEmpty());
    EXPECT_DOUBLE_EQ(alone.commands().first().y1, 12240);
    EXPECT_EQ(alone.commands().first().text.mid(131), s(u"2"));
}

/// The window tests, for either report.
struct KindTest : BalanceTest, ::testing::WithParamInterface<BillKind>
{
    void SetUp() override
    {
        windowKind = GetParam();
        BalanceTest::SetUp();
    }
    bool realEstate() const { return windowKind == BillKind::RealEstate; }
    QString golden(const char16_t *name) const
    {
        // The two reports have their own golden files, told apart by the prefix, as in
        // "balance/re_empty_printed".
        return (realEstate() ? s(u"balance/re_") : s(u"balance/pc_")) + s(name);
    }
};

// With no bills, each figure shows its zero form. The test also ties two routes together: the
// dumps taken through the test helpers must equal what the window prints and previews.
TEST_P(KindTest, AnEmptyTaxYearPrintsTheZeroFormsOnEveryPage)
{
    const QStringList report{realEstate() ? s(u"balance-re") : s(u"balance-pc")};
    const QString dump = test::reportDump(t, report), previewDump = test::previewDump(t, report);
    EXPECT_TRUE(test::matchesGolden(golden(u"empty_printed"), dump));
    EXPECT_TRUE(test::matchesGolden(golden(u"empty_preview"), previewDump));
    const QList<QStringList> pages = printed();
    EXPECT_TRUE(test::sameText(dump, print::textDump(printer.commands())));
    // Real estate: the county row names its debt line; per capita: county, municipality, school.
    ASSERT_EQ(pages.size(), realEstate() ? 5 : 3);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const QStringList &all = pages[i];
        // The empty lines draw nothing: 18 of a levy-line page's 49, 17 of the school page's 51.
        const bool school = realEstate() && all.value(0).contains(u"For SCHOOL ");
        // For real estate the school page is the fifth and last with the seeded names. Per capita
        // has a school page too, but in the common 49-line layout, so it does not count as one
        // here.
        EXPECT_EQ(school, realEstate() && i == 4);
        ASSERT_EQ(all.size(), school ? 51 - 17 : 49 - 18) << "page " << i + 1;
        EXPECT_EQ(all[0].size(), 132);
        EXPECT_EQ(all[0].mid(131), QString::number(i + 1));
        EXPECT_EQ(all[3].left(10), realEstate() ? QString(10, u' ') : s(u"Per Capita"));
        // Looks a line up by its label, because dropping the empty lines makes row numbers differ
        // between the page layouts. It returns the first match, or an empty string if there is
        // none, which then fails the check that asked.
        const auto line = [&](const char16_t *label) {
            for (const QString &l : all)
                if (l.startsWith(s(label)))
                    return l;
            return QString();
        };
        EXPECT_TRUE(line(u"Tax Duplicate As Originally Billed - Non Taxable").endsWith(s(u"      (0)")));
        EXPECT_EQ(line(u"Tax Duplicate As Originally Billed - Taxable").mid(65),
                  s(u"      0") + QString(5, u' ') + s(u"          $0.00"));
        for (const QString &l : all) {
            // With a count of 0 the discount line stops after the face amount: 77 + 15 = 92
            // characters. The penalty line, in contrast, prints its $0.00 even then.
            if (l.trimmed().startsWith(u"Discount")) {
                EXPECT_EQ(l.size(), 92) << l.toStdString();
            }
            if (l.trimmed().startsWith(u"Penalty")) {
                EXPECT_EQ(fields(l), (Fields{s(u"0"), s(u"$0.00"), QString(), s(u"$0.00")}));
            }
        }
        EXPECT_EQ(fields(line(u"Current Duplicate Balance")), (Fields{s(u"0"), s(u"$0.00")}));
    }
    // The preview draws the same lines under the same page numbers.
    EXPECT_EQ(previewed(), pages);
    EXPECT_TRUE(test::sameText(previewDump, print::textDump(preview().picPreview->commands())));
}

/// A fixture of bills and snapshots, and what the levy line's page then shows on its
/// adjustments, exonerated and net duplicate lines.
struct PassCase
{
    // The name becomes the suffix of the test's name, so it must be unique and made of letters,
    // digits and underscores.
    const char *name;
    std::function<void(BalanceTest &)> fixture;
    // An index into the levy lines of the kind: 0 is the county line and 7 the real-estate school
    // line.
    qsizetype levy;
    Fields adjustments, exonerated, netDuplicate;
    BillKind kind = BillKind::RealEstate;
};
// Without this overload GoogleTest would show the parameter as raw bytes, since it has no other
// way to print the struct.
void PrintTo(const PassCase &c, std::ostream *os)
{
    *os << c.name;
}

/// Two bills exonerated by "X" snapshots alone beside a third left as billed, each on
/// one levy column; with adjusted, the third bill has an "A" snapshot that changes
/// nothing.
std::function<void(BalanceTest &)> twoExonerated(BillKind kind, const char16_t *face, std::array<double, 3> billed,
                                                 bool adjusted)
{
    // Captures by value, because the fixture runs in the test body, long after this function has
    // returned. The captured face is a pointer and stays valid because the callers pass string
    // literals.
    return [=](BalanceTest &b) {
        for (int i = 0; i < 3; ++i)
            b.master(kind, QStringLiteral("   10%1").arg(i + 1), {{s(face), billed[size_t(i)]}});
        // The empty amounts bring the bill to 0 on each line. With 100, 50 and 200 billed, the
        // page shows two bills and 150.00 exonerated and 200.00 left.
        b.snapshot(kind, s(u"   101"), 1, u"X", {});
        b.snapshot(kind, s(u"   102"), 1, u"X", {});
        if (adjusted)
            b.snapshot(kind, s(u"   103"), 1, u"A", {{s(face), billed[2]}});
    };
}
/// A bill billed, then adjusted by an "A" snapshot, then exonerated by an "X" one;
/// beside it a bill left as billed, if any.
std::function<void(BalanceTest &)> adjustedThenExonerated(BillKind kind, const char16_t *face, double billed,
                                                          double adjusted, std::optional<double> other)
{
    // With 100 billed, 120 adjusted and 40 beside it, the snapshots change the bill by +20 and
    // -120, in all -100. The exoneration takes the billed 100, not 120, so the adjustments line
    // shows -100 + 100 = 0.00 and the net is 40.00.
    return [=](BalanceTest &b) {
        b.master(kind, s(u"   101"), {{s(face), billed}});
        if (other)
            b.master(kind, s(u"   102"), {{s(face), *other}});
        b.snapshot(kind, s(u"   101"), 1, u"A", {{s(face), adjusted}});
        b.snapshot(kind, s(u"   101"), 2, u"X", {});
    };
}

// The order matters: another test runs the three-bills case by its index, 5. A new case belongs
// after it, or that index has to change too.
const PassCase PassCases[] = {
    {"exonerated_by_x_snapshots_alone",
     twoExonerated(BillKind::RealEstate, u"County", {100.0, 50.0, 200.0}, false),
     0,
     {QString(), s(u"$0.00")},
     {s(u"-2"), s(u"-$150.00")},
     {s(u"1"), s(u"$200.00")}},
    // Another bill's adjustment that changes nothing leaves the page as it was.
    {"exonerated_beside_an_unchanged_adjustment",
     twoExonerated(BillKind::RealEstate, u"County", {100.0, 50.0, 200.0}, true),
     0,
     {QString(), s(u"$0.00")},
     {s(u"-2"), s(u"-$150.00")},
     {s(u"1"), s(u"$200.00")}},
    // Adjusted, then exonerated: the adjustment does not survive the exoneration.
    {"adjusted_then_exonerated",
     adjustedThenExonerated(BillKind::RealEstate, u"County", 100.0, 120.0, 40.0),
     0,
     {QString(), s(u"$0.00")},
     {s(u"-1"), s(u"-$100.00")},
     {s(u"1"), s(u"$40.00")}},
    {"adjustments_without_exonerations",
     [](BalanceTest &b) {
         // Adjustments of 25.00 and 2.50 make 27.50, and 110.00 billed becomes 137.50. The
         // "A00001" bill shows that an added bill's snapshots count in the same line as those of
         // ordinary ones.
         b.master(BillKind::RealEstate, s(u"   101"), {{s(u"County"), 100.0}});
         b.master(BillKind::RealEstate, s(u"A00001"), {{s(u"County"), 10.0}});
         b.snapshot(BillKind::RealEstate, s(u"   101"), 1, u"A", {{s(u"County"), 125.0}});
         b.snapshot(BillKind::RealEstate, s(u"A00001"), 1, u"A", {{s(u"County"), 12.5}});
     },
     0,
     {QString(), s(u"$27.50")},
     {s(u"0"), s(u"$0.00")},
     {s(u"2"), s(u"$137.50")}},
    // Master 100.00, snapshots 120.00 then 90.00: the latest less the master.
    {"the_pass_telescopes",
     [](BalanceTest &b) {
         // Each snapshot counts as its difference from the one before, the first from the master
         // row: (120 - 100) + (90 - 120) = -10. Bill 102 repeats its amount and adds 0, so the net
         // is 130 - 10 = 120.00.
         b.master(BillKind::RealEstate, s(u"   101"), {{s(u"County"), 100.0}});
         b.master(BillKind::RealEstate, s(u"   102"), {{s(u"County"), 30.0}});
         b.snapshot(BillKind::RealEstate, s(u"   101"), 1, u"A", {{s(u"County"), 120.0}});
         b.snapshot(BillKind::RealEstate, s(u"   101"), 2, u"A", {{s(u"County"), 90.0}});
         b.snapshot(BillKind::RealEstate, s(u"   102"), 1, u"A", {{s(u"County"), 30.0}});
     },
     0,
     {QString(), s(u"-$10.00")},
     {s(u"0"), s(u"$0.00")},
     {s(u"2"), s(u"$120.00")}},
    // Bill 101 brought to zero, 102's school zeroed, 103's school zeroed and back.
    {"three_bills_on_the_school_line",
     [](BalanceTest &b) {
         // On the school line, 900 + 600 + 400 = 1,900 is billed. Bills 101 and 102 end at 0 and
         // are exonerated with their billed 1,500. The change in all is -900 - 600 - 20 = -1,520,
         // so the adjustments line shows -20.00 and the net is 380.00 for one bill.
         b.master(BillKind::RealEstate, s(u"   101"),
                  {{s(u"County"), 120.0}, {s(u"C1Face"), 15.0}, {s(u"Twp"), 60.0}, {s(u"School"), 900.0}});
         b.master(BillKind::RealEstate, s(u"   102"), {{s(u"County"), 80.0}, {s(u"School"), 600.0}});
         b.master(BillKind::RealEstate, s(u"   103"), {{s(u"County"), 50.0}, {s(u"School"), 400.0}});
         b.snapshot(BillKind::RealEstate, s(u"   101"), 1, u"A",
                    {{s(u"County"), 120.0}, {s(u"C1Face"), 15.0}, {s(u"Twp"), 60.0}, {s(u"School"), 850.0}});
         b.snapshot(BillKind::RealEstate, s(u"   101"), 2, u"A", {});
         b.snapshot(BillKind::RealEstate, s(u"   102"), 1, u"A", {{s(u"County"), 80.0}});
         // The school amount is 0 in this snapshot but 380 in the next. An exoneration is judged
         // by the latest snapshot, so bill 103 is not one.
         b.snapshot(BillKind::RealEstate, s(u"   103"), 1, u"A", {{s(u"County"), 50.0}});
         b.snapshot(BillKind::RealEstate, s(u"   103"), 2, u"A", {{s(u"County"), 50.0}, {s(u"School"), 380.0}});
     },
     7,
     {QString(), s(u"-$20.00")},
     {s(u"-2"), s(u"-$1,500.00")},
     {s(u"1"), s(u"$380.00")}},
    // A null amount is no exoneration, and is 0 in the adjustment pass.
    {"a_null_snapshot_amount",
     [](BalanceTest &b) {
         // The amount falls by 80.00 but the bill still counts, because null does not make an
         // exoneration: the net line shows one bill with $0.00.
         b.master(BillKind::RealEstate, s(u"   101"), {{s(u"County"), 80.0}});
         b.snapshot(BillKind::RealEstate, s(u"   101"), 1, u"A", {{s(u"County"), db::Value()}});
     },
     0,
     {QString(), s(u"-$80.00")},
     {s(u"0"), s(u"$0.00")},
     {s(u"1"), s(u"$0.00")}},
    // A snapshot of a bill without its master row is in neither pass.
    {"a_snapshot_without_its_bill",
     [](BalanceTest &b) {
         b.master(BillKind::RealEstate, s(u"   101"), {{s(u"County"), 80.0}});
         b.snapshot(BillKind::RealEstate, s(u"   999"), 1, u"X", {});
         b.snapshot(BillKind::RealEstate, s(u"   999"), 2, u"A", {{s(u"County"), 5.0}});
     },
     0,
     {QString(), s(u"$0.00")},
     {s(u"0"), s(u"$0.00")},
     {s(u"1"), s(u"$80.00")}},
    // Per capita: two bills exonerated by "X" snapshots alone, 30.00 in all, beside one
    // left as billed.
    {"pc_exonerated_by_x_snapshots_alone",
     twoExonerated(BillKind::PerCapita, u"CPerCapita", {10.0, 20.0, 5.0}, false),
     0,
     {QString(), s(u"$0.00")},
     {s(u"-2"), s(u"-$30.00")},
     {s(u"1"), s(u"$5.00")},
     BillKind::PerCapita},
    // Mended: the third bill's "A" snapshot that changes nothing leaves the page as it was.
    {"pc_exonerated_beside_an_unchanged_adjustment",
     twoExonerated(BillKind::PerCapita, u"CPerCapita", {10.0, 20.0, 5.0}, true),
     0,
     {QString(), s(u"$0.00")},
     {s(u"-2"), s(u"-$30.00")},
     {s(u"1"), s(u"$5.00")},
     BillKind::PerCapita},
    // An "A" snapshot that zeroes the per-capita column: the bill leaves the duplicate
    // once, by the exoneration line.
    {"pc_a_snapshot_zeroes_a_column",
     [](BalanceTest &b) {
         // The occupation amount is repeated in the snapshot, so the per-capita column alone falls
         // to 0. Its 10.00 shows on the exonerated line and not a second time as an adjustment.
         b.master(BillKind::PerCapita, s(u"   101"), {{s(u"CPerCapita"), 10.0}, {s(u"COccupation"), 10.0}});
         b.snapshot(BillKind::PerCapita, s(u"   101"), 1, u"A", {{s(u"COccupation"), 10.0}});
     },
     0,
     {QString(), s(u"$0.00")},
     {s(u"-1"), s(u"-$10.00")},
     {s(u"0"), s(u"$0.00")},
     BillKind::PerCapita},
    // Mended: billed 10.00, "A" 12.00, then "X" 0.00.
    {"pc_adjusted_then_exonerated",
     adjustedThenExonerated(BillKind::PerCapita, u"CPerCapita", 10.0, 12.0, std::nullopt),
     0,
     {QString(), s(u"$0.00")},
     {s(u"-1"), s(u"-$10.00")},
     {s(u"0"), s(u"$0.00")},
     BillKind::PerCapita},
};

// WithParamInterface is used in place of TestWithParam because BalanceTest already derives from
// the GoogleTest base class, and TestWithParam would bring in a second copy of it.
struct PassTest : BalanceTest, ::testing::WithParamInterface<PassCase>
{
};

// The fixture writes its rows through the test object itself, so the helpers of BalanceTest must
// stay public.
TEST_P(PassTest, TheDuplicateLinesShowTheAdjustmentsAndExonerations)
{
    GetParam().fixture(*this);
    const QStringList page = duplicatePage(GetParam().kind, GetParam().levy);
    EXPECT_EQ(fields(page[Adjustments]).count, QString());
    // Everything from column 77 on is taken, so a stray amount in the discount or penalty columns
    // would fail the comparison as well.
    EXPECT_EQ(page[Adjustments].mid(77).trimmed(), GetParam().adjustments.face) << page[Adjustments].toStdString();
    EXPECT_EQ(fields(page[Exonerated]), GetParam().exonerated);
    EXPECT_EQ(fields(page[NetDuplicate]), GetParam().netDuplicate);
}

// The generator turns each case's name into the test name, so a failure reads as the case and not
// as a number.
INSTANTIATE_TEST_SUITE_P(Snapshots, PassTest, ::testing::ValuesIn(PassCases),
                         [](const auto &test) { return std::string(test.param.name); });

TEST_F(BalanceTest, ThePassesCountEveryRowAndEveryLineOfABillAlone)
{
    PassCases[5].fixture(*this); // the three bills
    // A bill whose latest snapshot equals its master row adds a row and nothing else.
    master(BillKind::RealEstate, s(u"X00001"), {{s(u"County"), 7.0}});
    snapshot(BillKind::RealEstate, s(u"X00001"), 1, u"A", {{s(u"County"), 9.0}});
    // The flag is "X" but the amount is back at the billed 7.00. The bill is not exonerated, so
    // the amounts decide and not the flag.
    snapshot(BillKind::RealEstate, s(u"X00001"), 2, u"X", {{s(u"County"), 7.0}});
    balance::RealEstateSummaryFigures f;
    balance::runSnapshotPasses(c(), f);
    // Rows, not bills: two each for 101, 103 and X00001 and one for 102.
    EXPECT_EQ(f.adjustmentCount, 7);
    // One entry for each levy line. Bill 101 counts on the four lines it was billed on, 102 on the
    // school line alone. A line billed at 0 is no exoneration although its snapshot is 0 too.
    EXPECT_EQ(f.exonerationCounts, (QList<qint64>{1, 1, 0, 1, 0, 0, 0, 2, 0}));
    EXPECT_EQ(f.exonerationTotals,
              (QList<Money>{m("120"), m("15"), m("0"), m("60"), m("0"), m("0"), m("0"), m("1500"), m("0")}));
    // These are the raw changes, with the exonerated amounts still in them. The page adds those
    // back, so the school's -1,520 and 1,500 appear as -20.00.
    EXPECT_EQ(f.adjustmentTotals,
              (QList<Money>{m("-120"), m("-15"), m("0"), m("-60"), m("0"), m("0"), m("0"), m("-1520"), m("0")}));
}

// One receipt row can be at face for one body and at discount or penalty for another. The test
// loads such a row and checks that each body picks it up in its own period and with its own
// columns.
TEST_F(BalanceTest, EachBodysSetsTakeItsOwnPayFlagAndItsOwnFaceColumns)
{
    const QString receipts = s(u"ZRReceipt"), voids = s(u"ZRVoidReceipt"), dist = s(u"ZRDistribution");
    // The county at face; the municipality at discount with no municipal face (zero
    // value); the school at penalty, voided; a school instalment receipt.
    payment(BillKind::RealEstate, receipts, s(u"202204010001"),
            {{s(u"CPayFlag"), s(u"F")},
             {s(u"County"), 120.0},
             {s(u"C1Face"), 15.0},
             {s(u"TPayFlag"), s(u"D")},
             {s(u"SPayFlag"), s(u"P")},
             {s(u"School"), 900.0},
             {s(u"PSchool"), 90.0}});
    payment(BillKind::RealEstate, voids, s(u"202204010001"),
            {{s(u"CPayFlag"), s(u"F")},
             {s(u"County"), -120.0},
             {s(u"C1Face"), -15.0},
             {s(u"TPayFlag"), s(u"D")},
             {s(u"SPayFlag"), s(u"P")},
             {s(u"School"), -900.0},
             {s(u"PSchool"), -90.0}});
    // The row has a school amount and a paid first instalment, but its flag is "I". The period
    // sets leave it out, and the school page adds instalments from figures of their own.
    payment(BillKind::RealEstate, receipts, s(u"202204020002"),
            {{s(u"SPayFlag"), s(u"I")}, {s(u"Pay1Flag"), s(u"F")}, {s(u"Payment1"), 300.0}, {s(u"School"), 300.0}});
    payment(BillKind::RealEstate, dist, s(u"202204010001"),
            {{s(u"CTS"), s(u"C")}, {s(u"CPayFlag"), s(u"F")}, {s(u"County"), 120.0}, {s(u"C1Face"), 15.0}});
    // A set of rows whose every summed value is null reads as 0.
    payment(
        BillKind::RealEstate, dist, s(u"202204030003"),
        {{s(u"CTS"), s(u"C")}, {s(u"CPayFlag"), s(u"P")}, {s(u"County"), db::Value()}, {s(u"PCounty"), db::Value()}});

    const auto county = balance::bodySets(c(), BillKind::RealEstate, TaxingBody::County);
    EXPECT_EQ(county.receipts[0].line(0), set(1, "120"));
    EXPECT_EQ(county.receipts[0].line(1).face, m("15"));
    EXPECT_EQ(county.voids[0].line(0), set(1, "-120"));
    EXPECT_EQ(county.distributed[0].line(0), set(1, "120"));
    // The row is counted once though its sums are null, and the amounts come out as 0.
    EXPECT_EQ(county.distributed[2].line(0), set(1, "0"));
    EXPECT_EQ(county.receipts[1].bills + county.receipts[2].bills, 0);
    EXPECT_EQ(county.zeroValueReceipts, 0);

    const auto twp = balance::bodySets(c(), BillKind::RealEstate, TaxingBody::Municipality);
    EXPECT_EQ(twp.receipts[1].bills, 1);
    // The receipt has the municipality's flag but no municipal amount. For the county and the
    // school the same row is an ordinary receipt, so being zero-value is judged for each body.
    EXPECT_EQ(twp.zeroValueReceipts, 1);
    EXPECT_EQ(twp.zeroValueVoids, 1);
    EXPECT_EQ(twp.distributed[1].bills, 0);

    const auto school = balance::bodySets(c(), BillKind::RealEstate, TaxingBody::School);
    EXPECT_EQ(school.receipts[2].line(7), set(1, "900", "0", "90"));
    EXPECT_EQ(school.voids[2].line(7), set(1, "-900", "0", "-90"));
    EXPECT_EQ(school.receipts[0].bills, 0); // "I" is in no period set
    EXPECT_EQ(school.zeroValueReceipts, 0);
}

// Each of the bills not counted fails a condition the counted ones meet, so dropping any of those
// conditions from the query would raise the count above 2.
TEST_F(BalanceTest, TheZeroValueInstalmentCountTakesUnpaidOrdinaryBillsWithoutSchoolTax)
{
    // Counted: no school tax, the school unpaid, not adjusted; a null flag is blank.
    master(BillKind::RealEstate, s(u"   101"), {{s(u"County"), 10.0}});
    master(BillKind::RealEstate, s(u"   102"), {{s(u"County"), 10.0}},
           {{s(u"SPayFlag"), db::Value()}, {s(u"AdjFlag"), db::Value()}});
    // Not counted: adjusted, school paid, an added bill, a debt school line, school tax.
    master(BillKind::RealEstate, s(u"   103"), {}, {{s(u"AdjFlag"), s(u"A")}});
    master(BillKind::RealEstate, s(u"   104"), {}, {{s(u"SPayFlag"), s(u"F")}});
    // Its amounts are 0 and its flags blank, so the bill number alone keeps it out.
    master(BillKind::RealEstate, s(u"A00001"), {});
    // The School column is 0 here. The debt line by itself is enough to make this a bill with
    // school tax.
    master(BillKind::RealEstate, s(u"   105"), {{s(u"Sch1Face"), 5.0}});
    master(BillKind::RealEstate, s(u"   106"), {{s(u"School"), 50.0}});
    balance::RealEstateSummaryFigures f;
    balance::loadInstalmentFigures(c(), f);
    EXPECT_EQ(f.zeroValueUnpaidSchool, 2);
    // No bill here has its three instalment flags set, so none counts as paid in full by
    // instalments.
    EXPECT_EQ(f.instalmentsAllPaid, 0);
}

TEST_F(BalanceTest, TheSchoolPageFoldsTheInstalmentsInAndCountsTheBillsPaidInFull)
{
    const QString receipts = s(u"ZRReceipt"), voids = s(u"ZRVoidReceipt"), dist = s(u"ZRDistribution"),
                  voidDist = s(u"ZRVoidDistribution");
    {
        // The bills and payments go in as one transaction. The count master() takes for Control
        // runs on the same connection and sees the rows not yet committed, so the numbers still go
        // up.
        db::Transaction tx(c());
        // 97 bills with school tax, 3 unpaid without, 4 of them paid by all three
        // instalments.
        for (int i = 1; i <= 100; ++i) {
            Amounts flags;
            // Paid in full by instalments means that all three flags are set, and the period may
            // differ: the second was paid at penalty.
            if (i <= 4)
                flags = {{s(u"SPayFlag"), s(u"I")},
                         {s(u"Pay1Flag"), s(u"F")},
                         {s(u"Pay2Flag"), s(u"P")},
                         {s(u"Pay3Flag"), s(u"F")}};
            master(BillKind::RealEstate, QString::number(i).rightJustified(6), {{s(u"School"), i <= 97 ? 100.0 : 0.0}},
                   flags);
        }
        // Ten receipts at face, five at discount, two at penalty; one face receipt voided.
        int n = 0;
        const auto recnum = [&] { return QStringLiteral("20220501%1").arg(++n, 4, 10, QLatin1Char('0')); };
        for (int i = 0; i < 10; ++i)
            payment(BillKind::RealEstate, receipts, recnum(), {{s(u"SPayFlag"), s(u"F")}, {s(u"School"), 100.0}});
        // The same number as the first of the ten face receipts, which is the one being voided.
        payment(BillKind::RealEstate, voids, QStringLiteral("202205010001"),
                {{s(u"SPayFlag"), s(u"F")}, {s(u"School"), -100.0}});
        for (int i = 0; i < 5; ++i)
            payment(BillKind::RealEstate, receipts, recnum(),
                    {{s(u"SPayFlag"), s(u"D")}, {s(u"School"), 100.0}, {s(u"DSchool"), -2.0}});
        for (int i = 0; i < 2; ++i)
            payment(BillKind::RealEstate, receipts, recnum(),
                    {{s(u"SPayFlag"), s(u"P")}, {s(u"School"), 100.0}, {s(u"PSchool"), 10.0}});
        // Instalments: 1 and 3 at face on one receipt, 2 in the penalty period on another,
        // the latter voided; a distributed instalment.
        const QString first = recnum(), second = recnum();
        payment(BillKind::RealEstate, receipts, first,
                {{s(u"SPayFlag"), s(u"I")},
                 {s(u"Pay1Flag"), s(u"F")},
                 {s(u"Payment1"), 40.0},
                 {s(u"Pay3Flag"), s(u"F")},
                 {s(u"Payment3"), 35.0}});
        payment(
            BillKind::RealEstate, receipts, second,
            {{s(u"SPayFlag"), s(u"I")}, {s(u"Pay2Flag"), s(u"P")}, {s(u"Payment2"), 30.0}, {s(u"PenPayment2"), 3.0}});
        payment(
            BillKind::RealEstate, voids, second,
            {{s(u"SPayFlag"), s(u"I")}, {s(u"Pay2Flag"), s(u"P")}, {s(u"Payment2"), -30.0}, {s(u"PenPayment2"), -3.0}});
        payment(BillKind::RealEstate, dist, first,
                {{s(u"SPayFlag"), s(u"I")},
                 {s(u"Pay1Flag"), s(u"F")},
                 {s(u"Payment1"), 40.0},
                 {s(u"Pay3Flag"), s(u"F")},
                 {s(u"Payment3"), 35.0}});
        payment(BillKind::RealEstate, dist, QStringLiteral("202205010002"),
                {{s(u"SPayFlag"), s(u"F")}, {s(u"School"), 100.0}});
        payment(BillKind::RealEstate, voidDist, QStringLiteral("202205010001"),
                {{s(u"SPayFlag"), s(u"F")}, {s(u"School"), -100.0}});
        // Committed before the reports below read the tables.
        tx.commit();
    }
    // Without the debt names the county and school debt pages drop out. The report has four pages,
    // and the school's is the last, at index 3.
    c().execute(s(u"UPDATE Millfile SET S1TaxName = NULL"));

    const QList<QStringList> dumped = pagesOf(test::reportCommands(t, {s(u"balance-re")}), false);
    ASSERT_EQ(dumped.size(), 4);
    EXPECT_TRUE(test::matchesGolden(u"balance/school_page", dumped[3].join(u'\n') + u'\n'));
    const QList<QStringList> pages = printed();
    EXPECT_EQ(pages, dumped);
    ASSERT_EQ(pages.size(), 4);
    const QStringList school = pages[3];

    // The printed page's lines, the empty ones included, from the same figures.
    balance::RealEstateSummaryFigures f;
    balance::loadDuplicateFigures(c(), f);
    balance::runSnapshotPasses(c(), f);
    balance::loadBodyFigures(c(), f, TaxingBody::School);
    balance::loadInstalmentFigures(c(), f);
    const QStringList lines =
        balance::schoolPageLines(balance::summaryHeader(CurrentDistrict, s(u"SCHOOL")), 4, balance::schoolPage(f));
    ASSERT_EQ(lines.size(), 51);
    EXPECT_EQ(drawn(lines), school);
    EXPECT_EQ(fields(lines[NetDuplicate]), (Fields{s(u"100"), s(u"$9,700.00")}));
    // Each instalment counts as a receipt of its own, so the one row paying two of them adds 2: 10
    // + 2 = 12, and 1,000 + 40 + 35 = 1,075.00.
    EXPECT_EQ(fields(lines[ReceiptsFace]), (Fields{s(u"12"), s(u"$1,075.00")})); // 10 + instalments 1 and 3
    // Two ordinary receipts and one instalment: 200 + 30 = 230.00 face and 20 + 3 = 23.00 penalty.
    EXPECT_EQ(fields(lines[ReceiptsPenalty]), (Fields{s(u"3"), s(u"$230.00"), QString(), s(u"$23.00")}));
    EXPECT_EQ(fields(lines[VoidsPenalty]), (Fields{s(u"-1"), s(u"-$30.00"), QString(), s(u"-$3.00")}));
    EXPECT_EQ(lines[NetReceipts].left(51), s(u"Current Net Receipts Taken (Including Installments)"));
    // 12 + 5 + 3 - 1 - 1 = 18 and 1,075 + 500 + 230 - 100 - 30 = 1,675.00. The discount is five
    // times -2.00, and the penalty 23 - 3 = 20.00.
    EXPECT_EQ(fields(lines[NetReceipts]), (Fields{s(u"18"), s(u"$1,675.00"), s(u"-$10.00"), s(u"$20.00")}));
    EXPECT_TRUE(lines[26].isEmpty());
    // Single instalments do not settle a bill, so this count leaves them out and takes the four
    // bills with all three instalments paid instead.
    EXPECT_EQ(fields(lines[PaidInFull]).count, s(u"20")); // 10 + 5 + 2 - 1 + 4
    EXPECT_EQ(fields(lines[InstalmentZero]).count, s(u"3"));
    EXPECT_EQ(lines[ShortRule], QString(65, u' ') + s(u"-------"));
    // The count and the money take different routes: 100 - 20 - 3 = 77 bills, but 9,700 - 1,675 =
    // 8,025.00, in which part payments by instalment do count.
    EXPECT_EQ(fields(lines[SchoolBalance]), (Fields{s(u"77"), s(u"$8,025.00")}));
    EXPECT_EQ(fields(lines[SchoolDistributed]), (Fields{s(u"3"), s(u"$175.00")}));
    // Net receipts less net distributions: 18 - (3 - 1) = 16 and 1,675 - (175 - 100) = 1,600.00.
    EXPECT_EQ(fields(lines[SchoolYetToBeDisbursed]), (Fields{s(u"16"), s(u"$1,600.00")}));

    // The preview draws the school page line for line as printed.
    const QList<QStringList> shown = previewed();
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[3], school);
}

/// What the district holds, and the pages' titles a print run then gives.
struct SequenceCase
{
    const char *name;
    // Stored under district "00", the school's under "01". A null and a blank name both leave the
    // debt page out.
    const char16_t *countyDebt; ///< nullptr: null
    const char16_t *schoolDebt;
    std::vector<std::pair<const char16_t *, const char16_t *>> specials; ///< TaxKey, Desc1 in stored order
    const char16_t *btFlag;
    // Ten characters each, blanks included, because the test cuts the same width out of the page
    // head.
    QStringList titles;
};
void PrintTo(const SequenceCase &c, std::ostream *os)
{
    *os << c.name;
}

// The order of pages is county, library, county debt, municipality, special taxes, school, school
// debt. County, library, municipality and school appear in each case, and the others when they
// have a name.
const SequenceCase SequenceCases[] = {
    {"four_pages", u"  ", nullptr, {}, u"T", {s(u"COUNTY    "), s(u"LIBRARY   "), s(u"TOWNSHIP  "), s(u"SCHOOL    ")}},
    // Special taxes by TaxKey, whatever the stored order; a fourth names no page.
    {"nine_pages",
     u"DEBT",
     u"SCH DEBT",
     {{u"2", u"PARK"}, {u"4", u"FOURTH"}, {u"1", u"FIRE"}, {u"3", u"LIGHTS"}},
     u"B",
     {s(u"COUNTY    "), s(u"LIBRARY   "), s(u"DEBT      "), s(u"BOROUGH   "), s(u"FIRE      "), s(u"PARK      "),
      s(u"LIGHTS    "), s(u"SCHOOL    "), s(u"SCH DEBT  ")}},
    // A blank first name leaves its page out, not the second's.
    {"blank_then_named",
     nullptr,
     u" ",
     {{u"1", u"  "}, {u"2", u"PARK"}},
     u"C",
     {s(u"COUNTY    "), s(u"LIBRARY   "), s(u"CITY      "), s(u"PARK      "), s(u"SCHOOL    ")}},
    // Titles keep their leading blanks; an unknown flag titles the page "CITY".
    {"leading_blanks",
     nullptr,
     nullptr,
     {{u"1", u"  FIRE"}},
     u"Q",
     {s(u"COUNTY    "), s(u"LIBRARY   "), s(u"CITY      "), s(u"  FIRE    "), s(u"SCHOOL    ")}},
};

struct SequenceTest : BalanceTest, ::testing::WithParamInterface<SequenceCase>
{
};

TEST_P(SequenceTest, EachRunTakesTheTitlesAsTheDatabaseHoldsThemNow)
{
    const SequenceCase &p = GetParam();
    // Changed after start-up: the run reads them afresh.
    const auto name = [](const char16_t *text) { return text ? db::Value(s(text)) : db::Value(); };
    c().execute(s(u"UPDATE Millfile SET S1TaxName = ? WHERE District = ?"), {name(p.countyDebt), s(u"00")});
    c().execute(s(u"UPDATE Millfile SET S1TaxName = ? WHERE District = ?"), {name(p.schoolDebt), s(u"01")});
    c().execute(s(u"UPDATE tbl_Twpboro SET BTFlag = ?"), {s(p.btFlag)});
    // Inserted in the order of the case, which in "nine_pages" is 2, 4, 1, 3. The expected titles
    // are in TaxKey order, so the report has to do the sorting.
    for (const auto &[key, desc] : p.specials)
        t.insert(s(u"Spectax"), {{"District", s(u"01")}, {"Ward", s(u"1")}, {"TaxKey", s(key)}, {"Desc1", s(desc)}});

    const QList<QStringList> pages = printed();
    QStringList titles, numbers;
    for (const QStringList &page : pages) {
        // A page without text would give an empty title here and fail the comparison, not be
        // skipped.
        titles << page.value(0).mid(92, 10);
        numbers << page.value(0).mid(131);
    }
    EXPECT_EQ(titles, p.titles);
    QStringList expectedNumbers;
    // The numbers run without gaps over the pages that are printed, so a page left out takes no
    // number.
    for (qsizetype i = 1; i <= p.titles.size(); ++i)
        expectedNumbers << QString::number(i);
    EXPECT_EQ(numbers, expectedNumbers);

    // The preview: one page height more for each page after the first, numbered alike.
    const QList<QStringList> shown = previewed();
    EXPECT_EQ(shown, pages);
    EXPECT_EQ(preview().pages(), p.titles.size());
    EXPECT_DOUBLE_EQ(preview().picPreview->ScaleHeight(), 12240.0 * double(p.titles.size()));
}

INSTANTIATE_TEST_SUITE_P(Titles, SequenceTest, ::testing::ValuesIn(SequenceCases),
                         [](const auto &test) { return std::string(test.param.name); });

TEST_P(KindTest, WithoutALetterPrinterOnlyThePreviewDraws)
{
    // SetUp() has assigned the printer already, so this also shows that the report looks it up
    // when printing starts.
    c().execute(s(u"DELETE FROM tbl_Printers"));
    auto &f = form();
    f.Show();
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    // One message means the completion message did not follow the error. The window still closes
    // and nothing is drawn.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s(u"There is currently no LETTER size printer assigned."));
    EXPECT_EQ(dialogs.shown()[0].title, s(u"Printer Error"));
    EXPECT_FALSE(f.isLoaded());
    EXPECT_TRUE(printer.commands().isEmpty());
    // Lets the closed window go before previewed() below asks for one again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QList<QStringList> shown = previewed();
    EXPECT_EQ(shown.size(), realEstate() ? 5 : 3);
    auto &p = preview();
    EXPECT_EQ(p.caller(), &form());
    EXPECT_EQ(p.lblCallerCaption->Caption(), s(u" ***  Print Tax Summary Report  *** "));
    EXPECT_DOUBLE_EQ(p.picPreview->ScaleWidth(), 22176);
    EXPECT_EQ(p.picPreview->commands().first().font.size, 9);
    EXPECT_TRUE(p.picPreview->commands().first().font.bold);
}

// Printing from the preview has to read the database again and not copy the picture.
TEST_P(KindTest, ThePreviewsPrintPrintsTheReportAnewAndClosesTheWindow)
{
    const QList<QStringList> shown = previewed();
    auto &f = form();
    // Added after the preview was drawn and before its print, so the two page sets must differ on
    // the first levy line.
    master(windowKind, s(u"   101"), {{data::info(windowKind).levyLines[0].face, 100.0}});
    dialogs.clear();
    dialogs.answer(mb::OK);
    preview().cmdPrint->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s(u"Printing Complete.")});
    EXPECT_FALSE(f.isLoaded());
    // No Cls() is needed here, as nothing has been printed earlier in this test.
    const QList<QStringList> pages = pagesOf(printer.commands(), false);
    ASSERT_EQ(pages.size(), shown.size());
    EXPECT_NE(pages[0], shown[0]);                                    // the bill added since the preview
    EXPECT_EQ(fields(pages[0][5]), (Fields{s(u"1"), s(u"$100.00")})); // the taxable line
}

TEST_P(KindTest, TheMenuOpensTheWindow)
{
    ASSERT_TRUE(menu::run(realEstate() ? u"mnuREReportsPrintSummaryReport" : u"mnuPCReportsPrintSummaryReport"));
    // form() gives the window for either case, so being loaded is what shows that the menu entry
    // opened it.
    EXPECT_TRUE(form().isLoaded());
    EXPECT_EQ(form().Caption(), s(u"Print Tax Summary Report"));
    if (!realEstate()) {
        EXPECT_EQ(form().palette().color(QPalette::Window), QColor(192, 255, 255));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindTest, ::testing::Values(BillKind::RealEstate, BillKind::PerCapita),
                         [](const auto &test) {
                             // Test names allow no spaces, so the wording of PrintTo() for
                             // BillKind cannot serve here.
                             return std::string(test.param == BillKind::RealEstate ? "RealEstate" : "PerCapita");
                         });

} // namespace
