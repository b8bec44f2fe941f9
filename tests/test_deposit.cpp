// The receipts-for-deposit reports: the span checks and keys, the selections and the
// pairing of receipts with their voids, the lines and totals at their columns, the
// page breaks, and the two windows printing and previewing through the report run.

#include "conventions.h"
#include "dates.h"
#include "dialogs.h"
#include "dumps.h"
#include "form.h"
#include "gatheredrows.h"
#include "frmPCPrintReceiptReport.h"
#include "frmPrintPreview.h"
#include "frmREPrintReceiptReport.h"
#include "golden.h"
#include "heapsurface.h"
#include "mainmenu.h"
#include "previewpicture.h"
#include "printers.h"
#include "programtest.h"
#include "publicfunctions.h"
#include "publicvariables.h"
#include "qttexts.h"
#include "receiptreport.h"
#include "recordingsurface.h"
#include "session.h"
#include "testdb.h"
#include "textdump.h"
#include "transaction.h"

#include <QApplication>

#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <ostream>

namespace {

using data::BillKind;
using deposit::SpanMode;

// Reads up to the literal's terminating zero, so expected texts can be written as plain u""
// literals in the case tables and turned into a QString where they are compared.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Serves the scoped traces, which tell a reader for which kind of bill a looped expectation
// failed. No expectation compares against it.
QString kindName(BillKind kind)
{
    return kind == BillKind::RealEstate ? s(u"real estate") : s(u"per capita");
}

/// A row of a grand-totals table: its label, then the cells right-justified in their
/// width, one blank between them.
QString tableRow(const char16_t *label, std::initializer_list<const char16_t *> cells, int width)
{
    // For the cells -2.00, 100.00, .00 and 98.00 at width 12, the label is followed by 4 times 12
    // characters and three joining blanks, 51 in all. A cell longer than the width is left whole
    // and would push the later ones to the right.
    QStringList out;
    for (const char16_t *c : cells)
        out << QString::fromUtf16(c).rightJustified(width);
    return QString::fromUtf16(label) + out.join(u' ');
}

/// The face column the tests pay on: the county's.
QString countyFace(BillKind kind)
{
    // The tests get the matching discount column by putting a D before this name, and read the
    // pair back as amounts[0] and amounts[1] of a line. Both uses need the first levy line to stay
    // at the front of the amounts.
    return data::info(kind).levyLines.first().face;
}

// Base of the tests that need rows. GoogleTest builds a new fixture for each test, so no test sees
// the rows or the drawn commands of another. Reports are either read directly through the static
// helpers or printed by a window onto the recording surface.
struct DepositTest : test::ProgramTest
{
    test::TestDatabase t;
    RecordingSurface printer;

    // The base is set up first, and the rows and the fixed day are in place before the program is
    // opened on the database. The fixed day keeps the dates the program takes from "today" the
    // same on whatever day the tests run.
    void SetUp() override
    {
        ProgramTest::SetUp();
        t.seedMinimal();
        core::setToday(QDate(2024, 3, 8));
        openProgram(t);
        useLetterPrinter(t, printer);
    }

    /// A receipt row: every amount 0 but those given.
    void receipt(BillKind kind, const QString &recnum, const QDate &credited, const std::map<QString, double> &amounts,
                 const QString &billNo = s(u"    11"), int adjNo = 0, const QString &name = s(u"SMITH JOHN"))
    {
        // The amounts are looked up by column name, so a name that is neither an amount column of
        // this kind nor Overage or Refund is silently ignored and the row keeps zeros. Discounts
        // are passed with their minus sign.
        const data::KindInfo &k = data::info(kind);
        db::Row row;
        row.set(s(u"Recnum"), recnum);
        // The control number is the bill number without its blanks, filled with zeros to six: "
        // 11" gives 000011. Receipts that take the default bill number therefore share one control
        // number.
        row.set(s(u"Control"), billNo.trimmed().rightJustified(6, u'0'));
        row.set(s(u"BillNo"), billNo);
        row.set(s(u"AdjNo"), adjNo);
        row.set(s(u"Name"), name);
        if (kind == BillKind::RealEstate)
            row.set(s(u"Map"), s(u"01-02-003"));
        // This is the day credited. The day a receipt was entered has no argument of its own: it
        // is the first eight digits of recnum, so 202403050001 was entered on 03/05/2024 whatever
        // is passed here.
        row.set(s(u"RDate"), credited);
        row.set(s(u"Checknum"), s(u"CASH"));
        // Each money column is written, with 0 where the test gave nothing, so sums over a row do
        // not meet a missing value. The map is const, hence count and at instead of the index
        // operator, which would insert.
        for (const QString &col : k.amountColumns + QStringList{s(u"Overage"), s(u"Refund")})
            row.set(col, amounts.count(col) ? amounts.at(col) : 0.0);
        for (const char *flag : {"CDisbNum", "TDisbNum", "SDisbNum"})
            row.set(QString::fromLatin1(flag), data::blankDistributionKey());
        t.connection().insert(k.receipt, row);
    }
    /// Voids a receipt as the void window does: the negated copy and the receipt's VDate.
    void voidReceipt(BillKind kind, const QString &recnum, const QDate &voided, const QDate &entered)
    {
        // The receipt must already be in the table, because its void is made from the row read
        // back here. Table names go in through arg, since a bound parameter can carry a value but
        // not a name.
        const data::KindInfo &k = data::info(kind);
        const db::Recordset r =
            t.connection().query(QStringLiteral("SELECT * FROM %1 WHERE Recnum = ?").arg(k.receipt), {recnum});
        t.connection().insert(k.voidReceipt, data::NegatedVoidCopy(kind, r, voided, s(u"TEST"), entered));
        // VDate takes the day the void was entered, not the day it is dated. A void dated 03/05
        // and entered 03/10 leaves 03/10 on the receipt, while the negated copy is given both
        // days.
        t.connection().execute(QStringLiteral("UPDATE %1 SET VDate = ? WHERE Recnum = ?").arg(k.receipt),
                               {entered, recnum});
    }

    // Takes the same road as the boxes of a window: the texts are checked, and the span is made
    // from the rewritten texts. A refusal is reported with EXPECT because the ASSERT macros return
    // without a value and cannot be used in a function that returns one.
    static deposit::Span span(SpanMode mode, const QString &start, const QString &end)
    {
        const deposit::SpanCheck check = deposit::checkSpan({mode, start, end});
        EXPECT_FALSE(check.refused()) << check.message.toStdString();
        return deposit::spanOf(check.checked);
    }
    // The order is passed as its four-letter code and goes through orderOf, so the tests cover the
    // reading of the codes together with the sorting.
    deposit::ReceiptReport reportRows(BillKind kind, SpanMode mode, const QString &start, const QString &end,
                                      const QString &order = s(u"RECN"))
    {
        return deposit::receiptReportRows(t.connection(), kind, span(mode, start, end), deposit::orderOf(order));
    }
    // Puts selection, order and pairing into one list to compare: "202403050002+V" is a receipt
    // printed with its void beneath it, a bare number a receipt without one.
    static QStringList recnums(const deposit::ReceiptReport &r)
    {
        QStringList out;
        for (const deposit::Entry &e : r.receipts)
            out << e.line.recnum + (e.pairedVoid ? s(u"+V") : QString());
        return out;
    }
    // A void the selection found but the section does not print carries " passed" after its
    // number, so a test can tell it from a void that was not found at all.
    static QStringList voidRecnums(const deposit::ReceiptReport &r)
    {
        QStringList out;
        for (const deposit::Entry &v : r.voids)
            out << v.line.recnum + (v.listed ? QString() : s(u" passed"));
        return out;
    }

    /// The report drawn as the print run draws it, on a recording of its own; its page
    /// a landscape letter sheet, or as high as given (a printer's printable page).
    static QList<DrawCommand> drawn(BillKind kind, const deposit::ReceiptReport &r,
                                    const QString &orderCode = s(u"RECN"), bool noVoidsPage = false,
                                    double pageHeight = 0)
    {
        // The recording is local, so a test can draw one report several times, with other options,
        // without touching the fixture's printer. The commands are handed back by value and
        // outlive it.
        RecordingSurface rec;
        const report::Family &family =
            kind == BillKind::RealEstate ? report::family::ReceiptsForDepositRE : report::family::ReceiptsForDepositPC;
        report::PageFrame frame(rec, report::familySetup(family, PageOrientation::Landscape, false));
        frame.beginDocument();
        if (pageHeight > 0)
            rec.setScaleHeight(pageHeight);
        // The order reaches the drawing only as a title here. The rows must already be sorted,
        // since r is printed in the order it holds; passing another code than the one the rows
        // were read with changes the heading alone.
        deposit::drawReceiptReport(frame, CurrentDistrict, r, {deposit::orderTitle(orderCode), noVoidsPage, {}});
        frame.endPage();
        frame.endDocument();
        return rec.commands();
    }
    /// The lines that draw something: an empty line only moves the position down.
    static QStringList drawnLines(const QStringList &lines)
    {
        QStringList out;
        for (const QString &l : lines)
            if (!l.isEmpty())
                out << l;
        return out;
    }
    // Leaves out the commands that are not text but keeps the page heads, so a position in this
    // list counts head lines too. Tests that look for an entry search for its first line instead
    // of computing an index.
    static QStringList texts(const QList<DrawCommand> &commands)
    {
        QStringList out;
        for (const DrawCommand &c : commands)
            if (c.kind == DrawCommand::Kind::Text)
                out << c.text;
        return out;
    }

    void setMunicipality(const QString &btFlag)
    {
        // The update has no condition and sets the flag on every municipality row. The reload is
        // needed because the reports take CurrentDistrict from memory and would go on using the
        // flag read earlier.
        t.connection().execute(QStringLiteral("UPDATE tbl_Twpboro SET BTFlag = ?"), {btFlag});
        reloadDistrict();
    }
};

// ---- The span ----

TEST(DepositSpan, ChecksRewriteDatesAndRefuseTheFirstBadBox)
{
    using Box = deposit::SpanCheck::Box;
    // Each case gives the boxes as typed, then the box at fault with its message, then the texts
    // the boxes must hold afterwards. Month comes first, and two-digit years and dashes are
    // accepted: "1/5/24" becomes 01/05/2024. For receipt numbers, eleven digits are refused, and
    // so are twelve characters that include letters.
    const struct
    {
        SpanMode mode;
        const char16_t *start, *end;
        Box failed;
        const char16_t *message, *title, *start2, *end2;
    } cases[] = {
        {SpanMode::DateEntered, u"1/5/2024", u"01/06/2024", Box::None, u"", u"", u"01/05/2024", u"01/06/2024"},
        {SpanMode::DateCredited, u"1/5/24", u"3-1-2024", Box::None, u"", u"", u"01/05/2024", u"03/01/2024"},
        // No date: nothing rewritten.
        {SpanMode::DateEntered, u"02/30/2024", u"01/06/2024", Box::Start, u"Start Date Must Be A Valid Date",
         u"Enter Start Date", u"02/30/2024", u"01/06/2024"},
        // The start found valid keeps its rewritten text when the end fails.
        {SpanMode::DateCredited, u"1/5/2024", u"13/01/2024", Box::End, u"End Date Must Be A Valid Date",
         u"Enter End Date", u"01/05/2024", u"13/01/2024"},
        {SpanMode::ReceiptNumber, u"20240105000", u"202401050009", Box::Start,
         u"Start Receipt Number Must Be A Valid Receipt Number", u"Enter Start Receipt Number", u"20240105000",
         u"202401050009"},
        {SpanMode::ReceiptNumber, u"2024010500AB", u"202401050009", Box::Start,
         u"Start Receipt Number Must Be A Valid Receipt Number", u"Enter Start Receipt Number", u"2024010500AB",
         u"202401050009"},
        {SpanMode::ReceiptNumber, u"202401050001", u"", Box::End, u"End Receipt Number Must Be A Valid Receipt Number",
         u"Enter End Receipt Number", u"202401050001", u""},
        // A start after the end is no refusal: it finds nothing.
        {SpanMode::ReceiptNumber, u"202401069999", u"202401050001", Box::None, u"", u"", u"202401069999",
         u"202401050001"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(s(row.start).toStdString() + " " + s(row.end).toStdString());
        const deposit::SpanCheck c = deposit::checkSpan({row.mode, s(row.start), s(row.end)});
        EXPECT_EQ(c.failed, row.failed);
        EXPECT_EQ(c.message, s(row.message));
        EXPECT_EQ(c.title, s(row.title));
        // The texts are compared for refused spans as well, because a window puts them back into
        // its boxes either way. With 1/5/2024 and 13/01/2024 the start reads 01/05/2024 although
        // the end was refused.
        EXPECT_EQ(c.checked.start, s(row.start2));
        EXPECT_EQ(c.checked.end, s(row.end2));
    }
}

// The day entered is taken from the receipt number. All the rows here are credited on 01/02/2024,
// outside the span, so a selection that looked at the credited date would find none of them.
TEST_F(DepositTest, DateEnteredKeysTakeEveryReceiptEnteredOnTheDays)
{
    const deposit::Span sp = span(SpanMode::DateEntered, s(u"01/05/2024"), s(u"01/06/2024"));
    // Keys are compared as text. A blank sorts before the digit 0, so the day followed by four
    // blanks lies below any number of that day, and 9999 is the highest number a day can have.
    EXPECT_EQ(sp.startKey, s(u"20240105    "));
    EXPECT_EQ(sp.endKey, s(u"202401069999"));
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind).toStdString());
        // Five numbers around both ends: the last possible one of the day before, the first and
        // last of the span's days, and the first of the day after. Only the two outermost may drop
        // out.
        for (const char16_t *n : {u"202401049999", u"202401050001", u"202401060001", u"202401069999", u"202401070001"})
            receipt(kind, s(n), QDate(2024, 1, 2), {{countyFace(kind), 10.0}});
        EXPECT_EQ(recnums(deposit::receiptReportRows(t.connection(), kind, sp, deposit::Order::ReceiptNumber)),
                  (QStringList{s(u"202401050001"), s(u"202401060001"), s(u"202401069999")}));
    }
}

// ---- Pairing and the voided receipts section ----

TEST_F(DepositTest, EachModePairsAndListsTheVoidsOfItsSpan)
{
    // A paid at discount; B voided on the next day; C credited and entered before the
    // span, voided within it; D credited before, its void dated within the span but
    // entered after the span's end.
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        // The same four receipts go into both tables, so one list of expectations serves both
        // kinds. Receipt A nets 98.00, the figure each expected county amount below starts from.
        const QString face = countyFace(kind);
        receipt(kind, s(u"202403050001"), QDate(2024, 3, 5), {{face, 100.0}, {s(u"D") + face, -2.0}});
        receipt(kind, s(u"202403050002"), QDate(2024, 3, 5), {{face, 50.0}});
        receipt(kind, s(u"202403010001"), QDate(2024, 3, 1), {{face, 30.0}});
        receipt(kind, s(u"202402200001"), QDate(2024, 2, 20), {{face, 20.0}});
        voidReceipt(kind, s(u"202403050002"), QDate(2024, 3, 6), QDate(2024, 3, 6));
        voidReceipt(kind, s(u"202403010001"), QDate(2024, 3, 5), QDate(2024, 3, 5));
        voidReceipt(kind, s(u"202402200001"), QDate(2024, 3, 5), QDate(2024, 3, 10));
    }
    // The count takes in every printed line: in the first case A, B, B's paired void and C's
    // listed void make 4. The county figure is A's 98.00 less C's 30.00, or 68; B's 50.00 and its
    // void cancel. The wide span counts three receipts, two paired voids and D's void, 6 in all,
    // and 98.00 less D's 20.00 leaves 78.
    const struct
    {
        const char *name;
        SpanMode mode;
        const char16_t *start, *end;
        QStringList receipts, voids;
        int count, voidCount;
        double county;
    } cases[] = {
        {"date entered",
         SpanMode::DateEntered,
         u"03/05/2024",
         u"03/06/2024",
         {s(u"202403050001"), s(u"202403050002+V")},
         {s(u"202403010001")},
         4,
         1,
         68},
        // D's void is dated within the span, entered after it: printed nowhere, lowers nothing.
        {"date credited",
         SpanMode::DateCredited,
         u"03/05/2024",
         u"03/06/2024",
         {s(u"202403050001"), s(u"202403050002+V")},
         {s(u"202402200001 passed"), s(u"202403010001")},
         4,
         1,
         68},
        // Receipt #: every void of the range is paired; the section passes its voids over.
        {"receipt number",
         SpanMode::ReceiptNumber,
         u"202403050001",
         u"202403059999",
         {s(u"202403050001"), s(u"202403050002+V")},
         {},
         3,
         0,
         98},
        // A wider span pairs C too and lists D, whose void was now entered within it.
        {"date credited, wide",
         SpanMode::DateCredited,
         u"03/01/2024",
         u"03/10/2024",
         {s(u"202403010001+V"), s(u"202403050001"), s(u"202403050002+V")},
         {s(u"202402200001")},
         6,
         1,
         78},
    };
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        for (const auto &row : cases) {
            SCOPED_TRACE(kindName(kind).toStdString() + ", " + row.name);
            const deposit::ReceiptReport r = reportRows(kind, row.mode, s(row.start), s(row.end));
            EXPECT_EQ(recnums(r), row.receipts);
            EXPECT_EQ(voidRecnums(r), row.voids);
            // Holds for the receipt number span too, whose list of voids is empty: a void paired
            // with its receipt is enough to set the flag.
            EXPECT_TRUE(r.anyVoids);
            EXPECT_EQ(r.grandTotals.transactions, row.count);
            EXPECT_EQ(r.voidTotals.transactions, row.voidCount);
            // A paired void is counted in the receipts section and a listed one in the voids
            // section, so the two counts add up with nothing taken twice: 3 and 1 for the date
            // spans, 3 and 0 for the receipt numbers.
            EXPECT_EQ(r.grandTotals.transactions, r.receiptTotals.transactions + r.voidTotals.transactions);
            // County face plus discount over the report: A's 98.00, less what the listed voids take back.
            const core::Money county = r.grandTotals.amounts[0] + r.grandTotals.amounts[1];
            // The figures in the table are whole dollars, so the multiplication by 100 is exact
            // and the cast to cents loses nothing.
            EXPECT_EQ(county, core::Money::fromCents(qint64(row.county * 100)));
            // The pairs add nothing: the receipts section holds the unpaired receipts alone.
            core::Money unpaired;
            for (const deposit::Entry &e : r.receipts)
                if (!e.pairedVoid)
                    unpaired += e.line.amounts[0] + e.line.amounts[1];
            EXPECT_EQ(r.receiptTotals.amounts[0] + r.receiptTotals.amounts[1], unpaired);
        }
    }
}

// The rows are chosen so that the three orders give three different sequences for the receipts. By
// number they run 0305-0001, 0305-0002, 0306-0001; by bill 10-01, 10-02, 30; by credited date
// 03/02, 03/03, 03/04.
TEST_F(DepositTest, ReportOrdersSortBothSections)
{
    // Three receipts in the span; two voids of receipts outside it, whose void dates run
    // against their entry dates.
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        const QString face = countyFace(kind);
        receipt(kind, s(u"202403050001"), QDate(2024, 3, 4), {{face, 1.0}}, s(u"    30"));
        receipt(kind, s(u"202403050002"), QDate(2024, 3, 2), {{face, 1.0}}, s(u"    10"), 2);
        receipt(kind, s(u"202403060001"), QDate(2024, 3, 3), {{face, 1.0}}, s(u"    10"), 1);
        receipt(kind, s(u"202402010001"), QDate(2024, 2, 1), {{face, 1.0}}, s(u"    20"));
        receipt(kind, s(u"202402010002"), QDate(2024, 2, 1), {{face, 1.0}}, s(u"    05"));
        // Both voids are dated in February but entered on 03/06 and 03/05. They fall into the Date
        // Entered span by their entry day, and their two dates run in opposite directions, which
        // is what separates the two kinds in the DATE order.
        voidReceipt(kind, s(u"202402010001"), QDate(2024, 2, 15), QDate(2024, 3, 6));
        voidReceipt(kind, s(u"202402010002"), QDate(2024, 2, 20), QDate(2024, 3, 5));
    }
    // For bills 20 and 05 the void sections follow from the rows above: BILL puts 05 first, and
    // DATE depends on the kind. The code XXXX is no known order and sorts like RECN.
    const struct
    {
        BillKind kind;
        const char16_t *order;
        QStringList receipts, voids;
    } cases[] = {
        {BillKind::RealEstate,
         u"RECN",
         {s(u"202403050001"), s(u"202403050002"), s(u"202403060001")},
         {s(u"202402010001"), s(u"202402010002")}},
        {BillKind::RealEstate,
         u"BILL",
         {s(u"202403060001"), s(u"202403050002"), s(u"202403050001")},
         {s(u"202402010002"), s(u"202402010001")}},
        // Real estate in the Date Entered mode: the voids by the day they were entered.
        {BillKind::RealEstate,
         u"DATE",
         {s(u"202403050002"), s(u"202403060001"), s(u"202403050001")},
         {s(u"202402010002"), s(u"202402010001")}},
        // Per capita: by the date voided.
        {BillKind::PerCapita,
         u"DATE",
         {s(u"202403050002"), s(u"202403060001"), s(u"202403050001")},
         {s(u"202402010001"), s(u"202402010002")}},
        {BillKind::PerCapita,
         u"XXXX",
         {s(u"202403050001"), s(u"202403050002"), s(u"202403060001")},
         {s(u"202402010001"), s(u"202402010002")}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(kindName(row.kind).toStdString() + " " + s(row.order).toStdString());
        const deposit::ReceiptReport r =
            reportRows(row.kind, SpanMode::DateEntered, s(u"03/05/2024"), s(u"03/06/2024"), s(row.order));
        EXPECT_EQ(recnums(r), row.receipts);
        EXPECT_EQ(voidRecnums(r), row.voids);
    }
    // All titles are 20 characters wide, filled with blanks on the left, and an unknown code gives
    // 20 blanks. The heading line that ends with the title thus keeps its length in any order.
    EXPECT_EQ(deposit::orderTitle(s(u"RECN")), s(u"Receipt Number Order"));
    EXPECT_EQ(deposit::orderTitle(s(u"BILL")), s(u"   Bill Number Order"));
    EXPECT_EQ(deposit::orderTitle(s(u"DATE")), s(u" Date Credited Order"));
    EXPECT_EQ(deposit::orderTitle(s(u"XXXX")), QString(20, u' '));
}

// ---- Lines and totals ----

TEST_F(DepositTest, PairedVoidPrintsUnderItsReceiptAndTheTotalsKeepTheReceiptAlone)
{
    // Receipt A stays valid; B, with money in two columns, is voided the same day. B must
    // therefore show in the lines and in the count but not in any sum.
    receipt(BillKind::RealEstate, s(u"202403050001"), QDate(2024, 3, 5),
            {{s(u"County"), 100.0}, {s(u"DCounty"), -2.0}});
    receipt(BillKind::RealEstate, s(u"202403050002"), QDate(2024, 3, 5), {{s(u"County"), 50.0}, {s(u"School"), 25.0}},
            s(u"    12"));
    voidReceipt(BillKind::RealEstate, s(u"202403050002"), QDate(2024, 3, 5), QDate(2024, 3, 5));
    const deposit::ReceiptReport r =
        reportRows(BillKind::RealEstate, SpanMode::DateEntered, s(u"03/05/2024"), s(u"03/05/2024"));
    const QStringList printed = texts(drawn(BillKind::RealEstate, r));

    const QString third = s(u"          Date Payment Credited: 03/05/24  Check/Cash: CASH");
    // One such line for A and one for B. The void's third line says Voided instead of Credited and
    // does not match, so a third hit would mean the void was printed with the receipt's wording.
    ASSERT_EQ(printed.count(third), 2);
    const qsizetype b = printed.indexOf(entryLines(BillKind::RealEstate, r.receipts[1].line, false).first());
    // Must stop the test here: a line not found gives -1, and the positions worked out from b
    // below would then point at unrelated lines or outside the list.
    ASSERT_GE(b, 0);
    // B's lines, then its void's, its figures negated.
    EXPECT_EQ(printed.mid(b, 6), drawnLines(entryLines(BillKind::RealEstate, r.receipts[1].line, false) +
                                            entryLines(BillKind::RealEstate, *r.receipts[1].pairedVoid, true)));
    EXPECT_EQ(printed[b + 5], s(u"          Date Payment Voided: 03/05/24    Check/Cash: CASH"));
    EXPECT_EQ(printed[b + 3].mid(40, 10), s(u"    -50.00"));
    EXPECT_EQ(printed[b + 3].mid(84, 10), s(u"    -25.00"));

    // Section and grand totals: three lines counted, A's money alone.
    const QString first = s(u"     Number Of Transactions       3         100.00");
    const auto startingWith = [&](const QString &head) {
        QStringList out;
        for (const QString &l : printed)
            if (l.startsWith(head))
                out << l;
        return out;
    };
    // The 3 stands for A, B and B's void. The first money cell is A's face, 100.00, and the last
    // is that less the discount of 2.00. Finding the line twice shows that the section totals and
    // the grand totals agree.
    const QStringList totals = startingWith(first);
    ASSERT_EQ(totals.size(), 2); // the section's and the grand totals
    for (const QString &l : totals) {
        EXPECT_EQ(l.size(), 156);
        EXPECT_TRUE(l.endsWith(u"       98.00")) << l.toStdString(); // Total Received
    }
    // The cells begin with the discount and the face and end with their sum, -2.00 and 100.00
    // giving 98.00. Nothing of B's 50.00 may show in this row.
    EXPECT_EQ(printed.count(tableRow(u"          County: ", {u"-2.00", u"100.00", u".00", u"98.00"}, 12)), 1);
    // The voided receipts section: its head and totals of nothing.
    EXPECT_EQ(startingWith(s(u"     Number Of Transactions       0")).size(), 1);
}

TEST_F(DepositTest, RealEstateLineKeepsItsColumnsAndShowsTheAdjustmentInFull)
{
    // The line is filled by hand, without the database, so that values too long for their columns
    // and amounts without a column can be set directly.
    deposit::Line l;
    l.billNo = s(u"123456");
    l.control = s(u"004711");
    l.recnum = s(u"202403050001");
    l.name = s(u"SMITH JOHN");
    l.map = s(u"01-02-003-0004-0005-0006"); // longer than its 20 columns
    l.checknum = s(u"CHECK 1001");
    l.date = QDate(2024, 3, 5);
    // The amounts are found by position, so the list needs its full length before any one is set;
    // indexing past the end of a QList is undefined.
    l.amounts.resize(29);
    l.amounts[0] = core::Money::fromCents(123450); // County
    l.amounts[6] = core::Money::fromCents(1000);   // C2Face: no field of its own
    l.amounts[21] = core::Money::fromCents(50000); // School
    l.amounts[24] = core::Money::fromCents(5000);  // Sch1Face, with the school
    l.amounts[27] = core::Money::fromCents(-25);   // Overage
    // The bill field is ten wide. Without an adjustment the six characters are followed by four
    // blanks; adjustment 3 is written as -03, making nine characters and leaving the single blank
    // before the control number.
    const struct
    {
        int adjNo;
        const char16_t *bill;
    } cases[] = {
        {0, u"123456    "}, {3, u"123456-03 "}, // nine characters: one blank left
    };
    for (const auto &row : cases) {
        l.adjNo = row.adjNo;
        const QStringList lines = deposit::entryLines(BillKind::RealEstate, l, false);
        ASSERT_EQ(lines.size(), 4);
        const QString &f = lines[0];
        EXPECT_EQ(f.size(), 156);
        EXPECT_EQ(f.left(10), s(row.bill));
        EXPECT_EQ(f.mid(10, 6), l.control);
        EXPECT_EQ(f.mid(17, 12), l.recnum);
        EXPECT_EQ(f.mid(40, 10), s(u"  1,234.50"));  // County Face
        EXPECT_EQ(f.mid(51, 10), s(u"       .00"));  // Library Face
        // The school cell joins two amounts, 500.00 and 50.00. The county cell above shows
        // 1,234.50 without the 10.00 of C2Face, which comes in at Total Due: 1,234.50 + 10.00 +
        // 550.00 = 1,794.50. The overage of -.25 then gives the 1,794.25 received.
        EXPECT_EQ(f.mid(84, 10), s(u"    550.00"));  // School Face
        EXPECT_EQ(f.mid(117, 10), s(u"  1,794.50")); // Total Due: the county debt counts here
        EXPECT_EQ(f.mid(128, 6), s(u"  -.25"));      // Over/Under
        EXPECT_EQ(f.mid(146, 10), s(u"  1,794.25")); // Total Received
        // The map has 24 characters and is cut after 20, at the dash behind 0005. Without the cut
        // the name after it would move to the right.
        EXPECT_EQ(lines[1], s(u"          Computer #: 01-02-003-0004-0005- SMITH JOHN"));
        EXPECT_EQ(lines[2], s(u"          Date Payment Credited: 03/05/24  Check/Cash: CHECK 1001"));
        // The empty fourth line is the gap between entries. It draws nothing but takes up height,
        // so it counts when a block is measured against the page.
        EXPECT_TRUE(lines[3].isEmpty());
    }
}

TEST_F(DepositTest, PerCapitaLineShowsOccupationOnlyInItsTotalsAndAVoidWithTheOppositeSign)
{
    // Occupation 10.00, per capita 5.00 and a discount of .25 give 14.75. The name is longer than
    // its field, and the adjustment number is set, to test both at once.
    receipt(BillKind::PerCapita, s(u"202403050001"), QDate(2024, 3, 5),
            {{s(u"COccupation"), 10.0}, {s(u"TPerCapita"), 5.0}, {s(u"DTPerCapita"), -0.25}}, s(u"    11"), 7,
            s(u"A TAXPAYER WITH A NAME OF THIRTY"));
    voidReceipt(BillKind::PerCapita, s(u"202403050001"), QDate(2024, 3, 6), QDate(2024, 3, 6));
    const deposit::ReceiptReport r =
        reportRows(BillKind::PerCapita, SpanMode::DateEntered, s(u"03/05/2024"), s(u"03/06/2024"));
    ASSERT_EQ(r.receipts.size(), 1);
    // Has to hold before the paired void is dereferenced below. It is an optional part of an
    // entry, empty for a receipt that was not voided within the span.
    ASSERT_TRUE(r.receipts[0].pairedVoid);
    const QStringList receiptLines = deposit::entryLines(BillKind::PerCapita, r.receipts[0].line, false);
    const QStringList voidLines = deposit::entryLines(BillKind::PerCapita, *r.receipts[0].pairedVoid, true);
    ASSERT_EQ(receiptLines.size(), 3);
    // Each case refers to a line held in one of the two lists above, which therefore have to
    // outlive the table. The second row is the first with its signs turned: the discount becomes
    // .25 and the totals -14.75.
    const struct
    {
        const QString &line;
        const char16_t *county, *twp, *disc, *due, *received;
    } cases[] = {
        {receiptLines[0], u"", u"5.00", u"-.25", u"14.75", u"14.75"},
        {voidLines[0], u"", u"-5.00", u".25", u"-14.75", u"-14.75"},
    };
    for (const auto &row : cases) {
        const QString &f = row.line;
        EXPECT_EQ(f.size(), 174);
        EXPECT_EQ(f.left(12), s(u"    11-07   "));
        // The field takes 25 characters, which ends the name exactly after OF. The bill field
        // before it is twelve wide here, so 11-07 with its leading blanks is followed by three
        // blanks instead of one.
        EXPECT_EQ(f.mid(33, 25), s(u"A TAXPAYER WITH A NAME OF"));
        // The 10.00 of occupation shows in no cell of its own, but due and received contain it:
        // 10.00 + 5.00 - .25 = 14.75. The columns without an amount stay blank here, where the
        // real estate line prints .00.
        EXPECT_EQ(f.mid(58, 12), s(row.county).rightJustified(12)); // the occupation face has no piece
        EXPECT_EQ(f.mid(70, 12), s(row.twp).rightJustified(12));
        EXPECT_EQ(f.mid(82, 12), QString(12, u' '));
        EXPECT_EQ(f.mid(94, 12), s(row.disc).rightJustified(12));
        EXPECT_EQ(f.mid(118, 12), s(row.due).rightJustified(12));
        EXPECT_EQ(f.mid(149, 12), s(row.received).rightJustified(12));
        EXPECT_EQ(f.mid(164), s(u"CASH      "));
    }
    EXPECT_EQ(receiptLines[1], s(u"            Date Payment Credited: 03/05/24"));
    EXPECT_EQ(voidLines[1], s(u"            Date Payment Voided: 03/06/24"));
}

TEST_F(DepositTest, GrandTotalsTableLabelsTheMunicipalityByItsKind)
{
    // Labels are filled on the left to 18 characters, colon and blank included, so the figures
    // start in the same column whatever the municipality is called. T and B have their own words
    // and any other flag reads City.
    const struct
    {
        const char16_t *flag, *label;
    } cases[] = {
        {u"T", u"        Township: "},
        {u"B", u"         Borough: "},
        {u"C", u"            City: "},
        {u"X", u"            City: "}, // any other flag
    };
    for (const auto &row : cases) {
        setMunicipality(s(row.flag));
        for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
            SCOPED_TRACE(kindName(kind).toStdString() + " " + s(row.flag).toStdString());
            deposit::Totals totals;
            // The totals need a place for each amount column and two more after them, even when
            // all are zero, since the table reads them by position.
            totals.amounts.resize(data::info(kind).amountColumns.size() + 2);
            const QStringList lines = deposit::grandTotalsLines(kind, CurrentDistrict, totals);
            qsizetype found = 0;
            // Matching from the start of the line includes the leading blanks, so a row such as "
            // Total Township: " is not counted as the municipality's own row.
            for (const QString &l : lines)
                found += l.startsWith(s(row.label));
            EXPECT_EQ(found, 1);
        }
    }
}

TEST_F(DepositTest, TheTableLeavesOutWhatHasNoRowButTheTotalsLinesCountIt)
{
    // Gives the first special tax a name, which is what brings its row into the real estate table.
    // The context is reloaded because the names are read with the district.
    t.insert(s(u"Spectax"), {{"District", s(u"01")}, {"Ward", s(u"1")}, {"TaxKey", s(u"1")}, {"Desc1", s(u"FIRE")}});
    reloadDistrict();
    // Only the 100.00 of County has a row in the table. The totals line adds all four amounts,
    // 100.00 + 10.00 + 3.00 - 1.00 = 112.00. The per capita receipt works the same way: 5.00 in
    // the table, 5.00 + 10.00 - .20 = 14.80 in the line.
    receipt(BillKind::RealEstate, s(u"202403050001"), QDate(2024, 3, 5),
            {{s(u"County"), 100.0}, {s(u"C2Face"), 10.0}, {s(u"S2Face"), 3.0}, {s(u"DS3Face"), -1.0}});
    receipt(BillKind::PerCapita, s(u"202403050001"), QDate(2024, 3, 5),
            {{s(u"CPerCapita"), 5.0}, {s(u"COccupation"), 10.0}, {s(u"DSOccupation"), -0.2}});
    const struct
    {
        BillKind kind;
        const char16_t *received;
        QString total;
    } cases[] = {
        {BillKind::RealEstate, u"      112.00",
         tableRow(u"           TOTAL: ", {u".00", u"100.00", u".00", u"100.00"}, 12)},
        {BillKind::PerCapita, u"       14.80", tableRow(u"           TOTAL: ", {u".00", u"5.00", u".00", u"5.00"}, 10)},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(kindName(row.kind).toStdString());
        const deposit::ReceiptReport r =
            reportRows(row.kind, SpanMode::DateEntered, s(u"03/05/2024"), s(u"03/05/2024"));
        const QStringList lines = deposit::grandTotalsLines(row.kind, CurrentDistrict, r.grandTotals);
        EXPECT_EQ(lines.last(), row.total);
        // The totals line stands at a different place in the two kinds: second of the lines for
        // real estate, fourth for per capita.
        const QString &totalsLine = lines[row.kind == BillKind::RealEstate ? 1 : 3];
        EXPECT_TRUE(totalsLine.endsWith(s(row.received))) << totalsLine.toStdString();
    }
    // A named special tax has its rows; the municipality total follows it.
    const deposit::ReceiptReport r =
        reportRows(BillKind::RealEstate, SpanMode::DateEntered, s(u"03/05/2024"), s(u"03/05/2024"));
    const QStringList lines = deposit::grandTotalsLines(BillKind::RealEstate, CurrentDistrict, r.grandTotals);
    // A named special tax gets its row even when nothing was paid on it, and the municipality's
    // total appears with it, also at zero.
    EXPECT_TRUE(lines.contains(tableRow(u"            FIRE: ", {u".00", u".00", u".00", u".00"}, 12)));
    EXPECT_TRUE(lines.contains(tableRow(u"  Total Township: ", {u".00", u".00", u".00", u".00"}, 12)));
}

// ---- Pages ----

TEST_F(DepositTest, AnEntryNeverSplitsNorRunsPastThePaperAndOtherwiseThePageTestHolds)
{
    // Bill numbers in the order of the receipts; two of every three voided within the span.
    db::Transaction seeding(t.connection());
    // Sixty receipts for each kind, enough for several pages. Those with i = 2, 3, 5, 6 and so on
    // are voided, 40 of the 60, so tall blocks with a void and short ones without are mixed and
    // reach the foot at different heights.
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        for (int i = 1; i <= 60; ++i) {
            const QString recnum = QStringLiteral("20240305%1").arg(i, 4, 10, QLatin1Char('0'));
            receipt(kind, recnum, QDate(2024, 3, 5), {{countyFace(kind), 10.0 + i}},
                    QStringLiteral("%1").arg(100 + i, 6));
            if (i % 3 != 1)
                voidReceipt(kind, recnum, QDate(2024, 3, 5), QDate(2024, 3, 5));
        }
    }
    // The inserts of both kinds are kept in one transaction, which saves a commit for each row,
    // and are committed before any report is read. The voids could read their receipts earlier
    // because they use the same connection.
    seeding.commit();
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind).toStdString());
        const deposit::ReceiptReport r = reportRows(kind, SpanMode::DateEntered, s(u"03/05/2024"), s(u"03/05/2024"));
        // A printable page a little shorter than the sheet, as printers have.
        const double foot = 11880;
        const QList<DrawCommand> commands = drawn(kind, r, s(u"RECN"), false, foot);
        ASSERT_FALSE(commands.isEmpty());
        const SurfaceFont font = commands.first().font;
        // One line height serves the whole check, taken from the font of the first command. The
        // arithmetic below relies on the report keeping that font throughout.
        const double line = surfaceTextHeight(font);
        QList<const DrawCommand *> textCommands;
        for (const DrawCommand &c : commands)
            if (c.kind == DrawCommand::Kind::Text)
                textCommands << &c;
        // Tests the lower edge of the text, not its start. The small tolerance here and below
        // takes up the rounding of heights added line by line.
        for (const DrawCommand *c : textCommands)
            EXPECT_LE(c->y1 + line, foot + 1e-6) << c->text.toStdString();

        int keptByThePageTest = 0, movedBecauseItWouldNotFit = 0;
        // The blocks in printing order: each entry, then the section totals.
        QList<QStringList> blocks;
        // A receipt and its void form one block, eight lines for real estate and six for per
        // capita. Taking them together is what makes a page break between the two count as a
        // split.
        for (const deposit::Entry &e : r.receipts) {
            QStringList b = deposit::entryLines(kind, e.line, false);
            if (e.pairedVoid)
                b << deposit::entryLines(kind, *e.pairedVoid, true);
            blocks << b;
        }
        blocks << deposit::sectionTotalsLines(kind, r.receiptTotals);
        // Empty lines draw nothing: a block stands where its first drawn line does, less
        // the empty lines before it.
        qsizetype at = 0;
        // Page 0 means that no block has been seen yet. The first block has nothing before it to
        // be compared with and passes through neither branch below.
        double previousEnd = 0;
        int previousPage = 0;
        for (const QStringList &b : blocks) {
            const qsizetype lead = b.indexOf(drawnLines(b).first());
            const QStringList drawnBlock = drawnLines(b);
            // Skips the heads of a new page. The position moves forward only, so a block printed
            // out of order is not found and the check after the loop fails.
            while (at < textCommands.size() && textCommands[at]->text != drawnBlock.first())
                ++at;
            // Says that the whole block lies within the list. It also catches a search that ran to
            // the end, since a block has at least one drawn line, and so guards the indexing that
            // follows.
            ASSERT_LT(at + drawnBlock.size(), textCommands.size() + 1) << drawnBlock.first().toStdString();
            const DrawCommand *first = textCommands[at];
            for (qsizetype k = 0; k < drawnBlock.size(); ++k) {
                ASSERT_EQ(textCommands[at + k]->text, drawnBlock[k]);
                EXPECT_EQ(textCommands[at + k]->page, first->page) << "a block split across pages";
            }
            // Turns the position of the first visible line back into the top of the block, and
            // measures the height with the empty lines included. The gap after an entry must fit
            // on the page as well.
            const double start = first->y1 - double(lead) * line;
            const double height = double(b.size()) * line;
            EXPECT_LE(start + height, foot + 1e-6);
            // Compared by address, so b has to be a reference into blocks; a loop over copies
            // would not recognise the totals.
            const bool isTotals = &b == &blocks.last();
            // On the same page a block follows directly on the one before. An entry may start no
            // lower than 1000 twips above the foot, here at 10880, while the section totals are
            // held only to fitting on the page.
            if (previousPage && first->page == previousPage) {
                // Not moved: the block was due where the page stood.
                EXPECT_NEAR(start, previousEnd, 1e-6);
                if (!isTotals) {
                    EXPECT_LE(start, foot - 1000 + 1e-6) << b.first().toStdString();
                }
            } else if (previousPage) {
                // Moved to a new page after its section's head: where the old page
                // stood was past the foot less 1000 twips, or the block did not fit below it.
                EXPECT_TRUE(at >= 6 && textCommands[at - 6]->text.startsWith(u"Date: "));
                // Both conditions look at the old page: whether it already stood beyond 10880, and
                // whether the block would have ended by 11880. An entry may move for either
                // reason, the totals only when they did not fit, so a needless page break fails.
                const bool pageTest = previousEnd > foot - 1000 + 1e-6;
                const bool fitsBelow = previousEnd + height <= foot + 1e-6;
                EXPECT_TRUE((!isTotals && pageTest) || !fitsBelow) << b.first().toStdString();
                if (pageTest)
                    ++keptByThePageTest;
                else
                    ++movedBecauseItWouldNotFit;
            }
            // The end includes the empty lines, while at advances by the drawn ones alone, because
            // empty lines left no command behind.
            previousEnd = start + height;
            previousPage = first->page;
            at += drawnBlock.size();
        }
        // Without at least two moves the loop would have tested hardly any page break, and the
        // rules above would pass without having been applied.
        EXPECT_GT(keptByThePageTest + movedBecauseItWouldNotFit, 1);
        if (kind == BillKind::RealEstate) {
            // Eight lines of a receipt with its void run further than the 1000 twips kept free.
            EXPECT_GT(movedBecauseItWouldNotFit, 0);
        }
    }
}

TEST_F(DepositTest, AnEmptySpanPrintsItsPagesWithoutSectionTotals)
{
    // No rows are seeded, so this covers the selection finding nothing as well as the pages drawn
    // from an empty report.
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind).toStdString());
        const deposit::ReceiptReport r = reportRows(kind, SpanMode::DateEntered, s(u"03/05/2024"), s(u"03/05/2024"));
        for (bool noVoidsPage : {false, true}) {
            const QList<DrawCommand> commands = drawn(kind, r, s(u"RECN"), noVoidsPage);
            const QStringList printed = texts(commands);
            int pages = 0;
            for (const QString &l : printed)
                pages += l.startsWith(u"Date: ");
            // Each page opens with one "Date: " line, so counting them counts the pages: receipts
            // and grand totals make two, and asking for the page that reports no voids adds the
            // third.
            EXPECT_EQ(pages, noVoidsPage ? 3 : 2);
            EXPECT_EQ(printed.count(QString(68, u' ') + s(u"***  NO RECEIPTS FOUND  ***")), 1);
            EXPECT_EQ(printed.count(QString(58, u' ') + s(u"***  NO VOIDED RECEIPTS FOUND  ***")), noVoidsPage ? 1 : 0);
            const QString label = kind == BillKind::RealEstate
                                      ? s(u"     Number Of Transactions       0")
                                      : s(u"***  Grand Totals  *** Number Of Transactions       0");
            qsizetype totals = 0;
            // Searches within the line, because the per capita line has its own words before the
            // count. One hit means that neither section printed totals and the grand totals still
            // did.
            for (const QString &l : printed)
                totals += l.contains(u"Number Of Transactions");
            EXPECT_EQ(totals, 1); // the grand totals alone
            EXPECT_TRUE(
                std::any_of(printed.begin(), printed.end(), [&](const QString &l) { return l.startsWith(label); }));
        }
    }
}

// ---- The windows ----

struct DepositWindowTest : DepositTest
{
    /// Receipts for a whole report: a paid one at discount, a voided one, a void of a
    /// receipt before the span, an adjusted bill, over two pages.
    void seedReport(BillKind kind)
    {
        // Nineteen receipts and two voids. Receipt 202403010001 lies before the span and its void
        // within it, so one void is paired and the other listed. Bill 1234 brings an adjustment
        // and an overage of .50.
        db::Transaction seeding(t.connection());
        const QString face = countyFace(kind);
        receipt(kind, s(u"202403050001"), QDate(2024, 3, 5), {{face, 100.0}, {s(u"D") + face, -2.0}});
        receipt(kind, s(u"202403050002"), QDate(2024, 3, 5), {{face, 50.0}}, s(u"    12"));
        receipt(kind, s(u"202403010001"), QDate(2024, 3, 1), {{face, 30.0}}, s(u"    13"));
        receipt(kind, s(u"202403060001"), QDate(2024, 3, 6), {{face, 40.0}, {s(u"Overage"), 0.5}}, s(u"  1234"), 3);
        // Adds fifteen plain receipts, numbers 0002 to 0016 of 03/06 on bills 202 to 216 with
        // amounts from 20.00 to 160.00, to carry the report past its first page.
        for (int i = 2; i <= 16; ++i)
            receipt(kind, QStringLiteral("20240306%1").arg(i, 4, 10, QLatin1Char('0')), QDate(2024, 3, 6),
                    {{face, 10.0 * i}}, QStringLiteral("%1").arg(200 + i, 6));
        voidReceipt(kind, s(u"202403050002"), QDate(2024, 3, 6), QDate(2024, 3, 6));
        voidReceipt(kind, s(u"202403010001"), QDate(2024, 3, 5), QDate(2024, 3, 5));
        seeding.commit();
    }
    static void typeSpan(ReceiptReportForm &f, const QString &start, const QString &end)
    {
        // Fills the Date Entered boxes, the mode a window opens in. A full date typed here moves
        // the focus on, so a test that looks at the focus sets the boxes itself.
        f.txtStartDateEntered->setText(start);
        f.txtEndDateEntered->setText(end);
    }
};

TEST_F(DepositWindowTest, WholeReportsAsDumps)
{
    // A named special tax and a borough are set so that the dumps contain the optional rows of the
    // table and a label other than Township.
    t.insert(s(u"Spectax"), {{"District", s(u"01")}, {"Ward", s(u"1")}, {"TaxKey", s(u"1")}, {"Desc1", s(u"FIRE")}});
    t.connection().execute(QStringLiteral("UPDATE tbl_Twpboro SET BTFlag = 'B'"));
    reloadDistrict();
    const struct
    {
        BillKind kind;
        const char16_t *golden;
    } cases[] = {
        {BillKind::RealEstate, u"deposit/re_full"},
        {BillKind::PerCapita, u"deposit/pc_full"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(kindName(row.kind).toStdString());
        seedReport(row.kind);
        // The report is made twice, once from these arguments and once through the window, and
        // both texts must agree. The start is given as 3/5/2024 in both, so the rewriting of short
        // dates is part of the comparison.
        const QString dump =
            test::reportDump(t, {row.kind == BillKind::RealEstate ? s(u"deposit-re") : s(u"deposit-pc"), s(u"entered"),
                                 s(u"3/5/2024"), s(u"03/06/2024"), s(u"--order"), s(u"BILL")});
        EXPECT_TRUE(test::matchesGolden(s(row.golden), dump));
        // Empties the recording so that the second kind is compared without the pages of the
        // first. The count of ended documents is not reset by this, which is why it is expected to
        // be 1 and then 2.
        printer.Cls();
        // The two windows are different classes, and the conditional needs one common type.
        // Casting the first to the shared base lets the second convert to it.
        ReceiptReportForm &f = row.kind == BillKind::RealEstate
                                   ? static_cast<ReceiptReportForm &>(instance<frmREPrintReceiptReport>())
                                   : instance<frmPCPrintReceiptReport>();
        f.setOrder(s(u"BILL"));
        f.Show();
        typeSpan(f, s(u"3/5/2024"), s(u"03/06/2024"));
        // The answer has to be waiting before the button is pressed, because the run ends in a
        // message box and the press returns only after it. Clearing first makes shown()[0] belong
        // to this run.
        dialogs.clear();
        dialogs.answer(mb::OK);
        f.cmdPrint->pressFromKeyboard();
        EXPECT_EQ(dialogs.texts(), QStringList{s(u"Printing Complete.")});
        EXPECT_EQ(dialogs.shown()[0].title, s(u"Print Receipt Report"));
        EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly);
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(printer.endDocCount(), row.kind == BillKind::RealEstate ? 1 : 2);
        EXPECT_TRUE(test::sameText(dump, print::textDump(printer.commands())));
        // The closed window is deleted through the event queue, and no event loop runs here to do
        // it. Sending these events by hand removes it before the next window is asked for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DepositWindowTest, EmptySpanWithTheVoidPageAsADump)
{
    // The window opened without an order from the menu: no order title.
    const QString dump = test::reportDump(
        t,
        {s(u"deposit-re"), s(u"entered"), s(u"03/05/2024"), s(u"03/05/2024"), s(u"--voids-page"), s(u"--order"), {}});
    EXPECT_TRUE(test::matchesGolden(u"deposit/re_empty", dump));
    auto &f = instance<frmREPrintReceiptReport>();
    f.Show();
    // The value 0 is the counterpart of --voids-page in the dump: with the box cleared the page
    // for "no voided receipts" is printed. Windows open with 1.
    f.chkPrintVoidPage->setValue(0);
    typeSpan(f, s(u"03/05/2024"), s(u"03/05/2024"));
    dialogs.answer(mb::OK);
    f.cmdPrint_Click();
    EXPECT_TRUE(test::sameText(dump, print::textDump(printer.commands())));
}

TEST_F(DepositWindowTest, APrintHoldsABlockOfRowsNotTheRun)
{
    const BillKind kind = BillKind::RealEstate;
    const QString face = countyFace(kind);
    // The heap a print reaches above its start, for a day of that many receipts, one
    // in ten voided.
    const auto peak = [&](int receipts) {
        // Both tables are emptied first, so the second measurement runs on its own number of
        // receipts and is not raised by the rows of the first.
        const data::KindInfo &k = data::info(kind);
        t.connection().execute(QStringLiteral("DELETE FROM %1").arg(k.receipt));
        t.connection().execute(QStringLiteral("DELETE FROM %1").arg(k.voidReceipt));
        {
            db::Transaction seeding(t.connection());
            for (int i = 1; i <= receipts; ++i)
                receipt(kind, QStringLiteral("20240306%1").arg(i, 4, 10, QLatin1Char('0')), QDate(2024, 3, 6),
                        {{face, 10.0 + i}}, QStringLiteral("%1").arg(i, 6));
            for (int i = 10; i <= receipts; i += 10)
                voidReceipt(kind, QStringLiteral("20240306%1").arg(i, 4, 10, QLatin1Char('0')), QDate(2024, 3, 6),
                            QDate(2024, 3, 6));
            seeding.commit();
        }
        // The engine's page cache filled before the start, so that only what the run
        // holds is measured.
        for (const QString &table : {k.receipt, k.voidReceipt})
            MainConnection.query(QStringLiteral("SELECT * FROM %1").arg(table));
        // This surface replaces the recording one for the run, because a recording would keep each
        // drawn line and its own growth would hide what the run holds.
        test::HeapSurface heap;
        print::setPrinterSurfaceForTesting(&heap);
        auto &f = instance<frmREPrintReceiptReport>();
        f.Show();
        typeSpan(f, s(u"03/06/2024"), s(u"03/06/2024"));
        dialogs.clear();
        dialogs.answer(mb::OK);
        f.cmdPrint->pressFromKeyboard();
        // The fixture's printer goes back before the lambda ends. The heap surface is local, and
        // the pointer to it would otherwise be left dangling.
        print::setPrinterSurfaceForTesting(&printer);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(dialogs.texts(), QStringList{s(u"Printing Complete.")}) << receipts;
        // At least one call for each receipt proves that the run drew them all; a run that stopped
        // early would show a low peak for the wrong reason.
        EXPECT_GT(heap.calls(), receipts) << receipts;
        return heap.peak();
    };
    const int few = 500, many = 4500;
    // Comparing two sizes cancels what any print needs, such as the window itself. The difference
    // is spread over 4000 receipts, so a limit of 400 bytes each allows less than 1.6 million
    // bytes of growth.
    const long long small = peak(few), large = peak(many);
    // Every entry kept would add its texts and amounts, well over a kilobyte; what the
    // selection's keys take is all that may grow.
    EXPECT_LT((large - small) / (many - few), 400) << small << " bytes at " << few << ", " << large << " at " << many;
}

TEST_F(DepositWindowTest, ThePreviewDrawsThePrintedLinesInTheirOrder)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind).toStdString());
        seedReport(kind);
        printer.Cls();
        ReceiptReportForm &f = kind == BillKind::RealEstate
                                   ? static_cast<ReceiptReportForm &>(instance<frmREPrintReceiptReport>())
                                   : instance<frmPCPrintReceiptReport>();
        f.Show();
        typeSpan(f, s(u"03/05/2024"), s(u"03/06/2024"));
        dialogs.clear();
        f.cmdPrintPreview->pressFromKeyboard();
        // The preview runs without a closing message and leaves the window loaded, unlike a print.
        // The preview keeps the window as its caller, which the Print button further down depends
        // on.
        EXPECT_TRUE(dialogs.shown().isEmpty());
        EXPECT_TRUE(f.isLoaded());
        auto &p = instance<frmPrintPreview>();
        EXPECT_EQ(p.caller(), &f);
        EXPECT_EQ(p.lblCallerCaption->Caption(), s(u" ***  Print Receipt Report  *** "));
        // Kept as a copy, because the preview's own Print is pressed before the two lists are
        // compared.
        const QList<DrawCommand> previewed = p.picPreview->commands();
        const double pageHeight = p.picPreview->pageHeight();
        EXPECT_DOUBLE_EQ(pageHeight, 12240);                 // a landscape letter page
        EXPECT_DOUBLE_EQ(p.picPreview->ScaleWidth(), 22176); // 1.4 times its width
        EXPECT_EQ(previewed.first().font.size, 8);
        // The progress display shows the last row the run came to.
        EXPECT_TRUE(f.txtRecnum->isVisible());
        EXPECT_FALSE(f.txtRecnum->Text().isEmpty());

        // The preview's Print prints the span still in the boxes and closes the window.
        dialogs.answer(mb::OK);
        // Starts a print of the calling window, not of the picture: real estate prints in size 8
        // as previewed, per capita in size 7, and the caller closes as it does after its own Print
        // button.
        p.cmdPrint->pressFromKeyboard();
        EXPECT_FALSE(f.isLoaded());
        const QList<DrawCommand> printedCommands = printer.commands();
        EXPECT_EQ(printedCommands.first().font.size, kind == BillKind::RealEstate ? 8 : 7);

        // Real estate: the same texts on the same pages; per capita, whose paper is
        // set smaller, the same lines in the same order once the page heads are left out.
        const auto pageOf = [&](const DrawCommand &c, bool preview) {
            // The preview is one tall picture with its pages below each other, so the page follows
            // from the height: 12300 / 12240 is 1 after cutting, which makes page 2. Printed
            // commands carry their page number.
            return preview ? int(c.y1 / pageHeight) + 1 : c.page;
        };
        QStringList printedTexts, previewTexts;
        // The texts a page head repeats. Size 7 fits more lines on a page than size 8, so per
        // capita heads fall between different entries in the two outputs and have to be taken out
        // before comparing.
        const QStringList heads = [&] {
            const deposit::PageHeads h = deposit::pageHeads(
                kind, CurrentDistrict, span(SpanMode::DateEntered, s(u"03/05/2024"), s(u"03/06/2024")),
                deposit::orderTitle(QString()));
            return QStringList{h.receipts.columnHeadings + QStringList{QString(h.receipts.ruleWidth, u'-'), QString()}};
        }();
        for (const auto &[commands, preview, out] :
             {std::tuple{&printedCommands, false, &printedTexts}, std::tuple{&previewed, true, &previewTexts}}) {
            for (const DrawCommand &c : *commands) {
                if (c.kind != DrawCommand::Kind::Text)
                    continue;
                // Real estate texts get their page number in front, so a line on the wrong page
                // fails even when the order is right. For per capita the date line, the headings
                // and the span line are dropped from both lists.
                if (kind == BillKind::RealEstate)
                    *out << QString::number(pageOf(c, preview)) + u' ' + c.text;
                else if (!c.text.startsWith(u"Date: ") && !heads.contains(c.text) &&
                         !c.text.contains(u"Transactions From"))
                    *out << c.text;
            }
        }
        // Two empty lists would be equal too; this makes sure there was something to compare.
        EXPECT_GT(printedTexts.size(), 40);
        EXPECT_EQ(previewTexts, printedTexts);
        p.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DepositWindowTest, SpanBoxesAreCheckedAndRewrittenBeforeAnythingIsDrawn)
{
    auto &f = instance<frmREPrintReceiptReport>();
    f.Show();
    typeSpan(f, s(u"1/5/2024"), s(u"1/6/2024"));
    f.cmdPrintPreview_Click();
    // The rewritten dates go back into the boxes, and the second line of the page head carries the
    // same texts, so window and paper show one span.
    EXPECT_EQ(f.txtStartDateEntered->Text(), s(u"01/05/2024"));
    EXPECT_EQ(f.txtEndDateEntered->Text(), s(u"01/06/2024"));
    const QStringList previewed = texts(instance<frmPrintPreview>().picPreview->commands());
    ASSERT_GT(previewed.size(), 2);
    EXPECT_TRUE(previewed[1].contains(u"Transactions From 01/05/2024 To 01/06/2024")) << previewed[1].toStdString();
    // The preview is closed and deleted here so that the last expectation speaks for the refused
    // run alone.
    instance<frmPrintPreview>().Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    f.optRecNum->setValue(true);
    // Eleven digits, one short. The end is valid, so the message, its title and the focus must all
    // point at the start box.
    f.txtStartRecNum->setText(s(u"20240105000"));
    f.txtEndRecNum->setText(s(u"202401059999"));
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s(u"Start Receipt Number Must Be A Valid Receipt Number"));
    EXPECT_EQ(dialogs.shown()[0].title, s(u"Enter Start Receipt Number"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::Exclamation);
    // After a refusal the user is put back into the box at fault with the window still open, and
    // neither the printer nor a preview has been started.
    EXPECT_EQ(f.focusWidget(), f.txtStartRecNum);
    EXPECT_TRUE(f.isLoaded());
    EXPECT_TRUE(printer.commands().isEmpty());
    EXPECT_FALSE(isLoaded<frmPrintPreview>());
}

// Tab runs from each start box to its end box, a short date typed or not.
TEST_F(DepositWindowTest, TabGoesFromTheStartBoxToTheEndBox)
{
    auto &f = instance<frmREPrintReceiptReport>();
    f.Show();
    // Key presses and focus need an active window. The first call merely asks the window system,
    // the second makes Qt treat the window as active at once, and the events then deliver the
    // change.
    f.frameWidget()->activateWindow();
    QApplication::setActiveWindow(f.frameWidget());
    QApplication::processEvents();
    ASSERT_EQ(f.focusWidget(), f.txtStartDateEntered);
    // Eight characters do not fill the box, so the focus stays until Tab is pressed. A full date
    // would move it on by itself and hide whether Tab works.
    QTest::keyClicks(f.txtStartDateEntered, s(u"1/5/2024"));
    QTest::keyClick(f.txtStartDateEntered, Qt::Key_Tab);
    EXPECT_EQ(f.focusWidget(), f.txtEndDateEntered);
    f.optDateCredited->setValue(true);
    ASSERT_EQ(f.focusWidget(), f.txtStartDateCredited);
    QTest::keyClick(f.txtStartDateCredited, Qt::Key_Tab);
    EXPECT_EQ(f.focusWidget(), f.txtEndDateCredited);
    f.optRecNum->setValue(true);
    ASSERT_EQ(f.focusWidget(), f.txtStartRecNum);
    QTest::keyClick(f.txtStartRecNum, Qt::Key_Tab);
    EXPECT_EQ(f.focusWidget(), f.txtEndRecNum);
    f.cmdExit->pressFromKeyboard();
    EXPECT_TRUE(dialogs.shown().isEmpty());
}

TEST_F(DepositWindowTest, ModesEnableTheirBoxesAndAFullBoxSendsTheFocusOn)
{
    auto &f = instance<frmREPrintReceiptReport>();
    f.Show();
    f.frameWidget()->activateWindow();
    QApplication::setActiveWindow(f.frameWidget());
    QApplication::processEvents();
    // Opened as designed: Date Entered, focus on its start box.
    EXPECT_TRUE(f.optDateEntered->Value());
    EXPECT_EQ(f.chkPrintVoidPage->Value(), 1);
    EXPECT_EQ(f.focusWidget(), f.txtStartDateEntered);
    // Lists the boxes in a fixed order, credited, entered, receipt number, whatever the mode, so
    // one comparison shows both what is enabled and what is not.
    const auto enabled = [&] {
        QStringList out;
        for (TextBox *b : {f.txtStartDateCredited, f.txtEndDateCredited, f.txtStartDateEntered, f.txtEndDateEntered,
                           f.txtStartRecNum, f.txtEndRecNum})
            if (b->isEnabled())
                out << b->objectName();
        return out;
    };
    EXPECT_EQ(enabled(), (QStringList{s(u"txtStartDateEntered"), s(u"txtEndDateEntered")}));

    f.txtStartDateEntered->setText(s(u"1/5/2024")); // short: stays
    EXPECT_EQ(f.focusWidget(), f.txtStartDateEntered);
    // Ten characters fill the box and send the focus on, even when set by code. Filling the end
    // box leads to the Print button in the same way.
    f.txtStartDateEntered->setText(s(u"01/05/2024"));
    EXPECT_EQ(f.focusWidget(), f.txtEndDateEntered);
    f.txtEndDateEntered->setText(s(u"01/06/2024"));
    EXPECT_EQ(f.focusWidget(), f.cmdPrint); // not the default Preview: Enter then prints

    f.optDateCredited->setValue(true);
    EXPECT_EQ(enabled(), (QStringList{s(u"txtStartDateCredited"), s(u"txtEndDateCredited")}));
    EXPECT_EQ(f.focusWidget(), f.txtStartDateCredited);
    EXPECT_EQ(f.txtStartDateEntered->Text(), s(u"01/05/2024")); // kept while disabled
    f.txtStartDateEntered->setText(s(u"02/05/2024"));           // a disabled box sends nothing on
    EXPECT_EQ(f.focusWidget(), f.txtStartDateCredited);

    // A receipt number box is full at twelve characters instead of ten, so its start box hands the
    // focus on after the last digit.
    f.optRecNum->setValue(true);
    f.txtStartRecNum->setText(s(u"202401050001"));
    EXPECT_EQ(f.focusWidget(), f.txtEndRecNum);
    // Back from another window: only the receipt-number boxes, focus on the start.
    auto &preview = instance<frmPrintPreview>();
    preview.Show();
    QApplication::setActiveWindow(preview.frameWidget());
    QApplication::processEvents();
    // Puts the focus away from the boxes first. Otherwise the return to the window could leave it
    // where it was and the expectation would pass without the activation having done anything.
    f.cmdPrint->setFocus(); // wherever the focus was left
    f.frameWidget()->activateWindow();
    QApplication::setActiveWindow(f.frameWidget());
    QApplication::processEvents();
    EXPECT_EQ(enabled(), (QStringList{s(u"txtStartRecNum"), s(u"txtEndRecNum")}));
    EXPECT_EQ(f.focusWidget(), f.txtStartRecNum);

    f.cmdExit->pressFromKeyboard();
    EXPECT_FALSE(f.isLoaded());
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(printer.commands().isEmpty());
}

TEST_F(DepositWindowTest, TheMenuSetsTheOrderAndThePagesCarryTheOrderOfTheirRun)
{
    seedReport(BillKind::PerCapita);
    // The item is run by name, as a click on it would do. It has to open the window and give it
    // the order, and the title is already set before any run.
    ASSERT_TRUE(menu::run(u"mnuPCReportsPrintReceiptsDate"));
    ASSERT_TRUE(isLoaded<frmPCPrintReceiptReport>());
    auto &f = instance<frmPCPrintReceiptReport>();
    EXPECT_EQ(f.order(), s(u"DATE"));
    EXPECT_TRUE(f.optDateEntered->Value());
    EXPECT_EQ(f.OrderTitle, s(u" Date Credited Order"));

    // Another order from the menu while the window stays open: the same window, and
    // the next run heads its pages with the new order.
    ASSERT_TRUE(menu::run(u"mnuPCReportsPrintReceiptsBill"));
    // The addresses are compared: the second item must reach the window that is already open and
    // not build another, which would lose what was typed in it.
    EXPECT_EQ(&instance<frmPCPrintReceiptReport>(), &f);
    EXPECT_EQ(f.order(), s(u"BILL"));
    typeSpan(f, s(u"03/05/2024"), s(u"03/06/2024"));
    f.cmdPrintPreview_Click();
    const QStringList previewed = texts(instance<frmPrintPreview>().picPreview->commands());
    ASSERT_GT(previewed.size(), 2);
    EXPECT_TRUE(previewed[1].endsWith(u"   Bill Number Order")) << previewed[1].toStdString();
    // The heading line is as wide as a per capita entry, 174 characters, with the 20 of the title
    // at its end.
    EXPECT_EQ(previewed[1].size(), 174);
    EXPECT_EQ(f.OrderTitle, s(u"   Bill Number Order"));
}

TEST_F(DepositWindowTest, EachRunTitlesItsPagesWithTheDistrictAsItStandsThen)
{
    seedReport(BillKind::PerCapita);
    auto &f = instance<frmPCPrintReceiptReport>();
    f.Show();
    typeSpan(f, s(u"03/05/2024"), s(u"03/06/2024"));
    // Each call makes a new preview run from the same open window, and the texts are joined so
    // that one search covers all pages.
    const auto previewedText = [&] {
        f.cmdPrintPreview_Click();
        return texts(instance<frmPrintPreview>().picPreview->commands()).join(u'\n');
    };
    // Shows that the name is not there beforehand; without this the later search could succeed on
    // text that was present from the start.
    ASSERT_FALSE(previewedText().contains(u"RENAMED TOWNSHIP"));
    // Another window saves the municipality row and reads the context again.
    t.connection().execute(QStringLiteral("UPDATE tbl_Twpboro SET Twpboro = ?"), {s(u"RENAMED TOWNSHIP")});
    // Only the shared context is read again and the open window is told nothing. The new name can
    // appear only if a run takes the district when it starts, not when the window was opened.
    LoadDistrictContext();
    EXPECT_TRUE(previewedText().contains(u"RENAMED TOWNSHIP"));
}

TEST_F(DepositWindowTest, WithoutALetterPrinterTheRunClosesAndPrintsNothing)
{
    // Takes away the letter printer that the fixture assigned in its setup.
    t.connection().execute(QStringLiteral("DELETE FROM tbl_Printers"));
    auto &f = instance<frmPCPrintReceiptReport>();
    f.Show();
    typeSpan(f, s(u"03/05/2024"), s(u"03/06/2024"));
    f.cmdPrintPreview_Click(); // the preview needs no letter printer
    EXPECT_TRUE(dialogs.shown().isEmpty());
    dialogs.answer(mb::OK);
    f.cmdPrint_Click();
    // The message is the only one in the whole test, so it also shows that the earlier preview
    // raised none. The run gives up before drawing, but the window closes as after a finished
    // print.
    EXPECT_EQ(dialogs.texts(), QStringList{s(u"There is currently no LETTER size printer assigned.")});
    EXPECT_EQ(dialogs.shown()[0].style, mb::Critical);
    EXPECT_TRUE(printer.commands().isEmpty());
    EXPECT_FALSE(f.isLoaded());
}

} // namespace
