// The change-of-address reports: the range checks, the selection by date and filter in
// each order, the page heads, the blocks before and after, and the two windows printing
// and previewing through the report run.

#include "addressreport.h"
#include "dates.h"
#include "dialogs.h"
#include "form.h"
#include "frmPCPrintAddressReport.h"
#include "frmPrintPreview.h"
#include "frmREPrintAddressReport.h"
#include "dumps.h"
#include "gatheredrows.h"
#include "golden.h"
#include "individualquery.h"
#include "mainmenu.h"
#include "previewpicture.h"
#include "printers.h"
#include "programtest.h"
#include "publicvariables.h"
#include "qttexts.h"
#include "recordingsurface.h"
#include "testdb.h"
#include "textdump.h"
#include "transaction.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <ostream>

namespace {

using addressreport::Order;
using data::BillKind;

// The text is read up to its terminating zero, so the argument has to be a zero-terminated UTF-16
// literal. Taking u"" literals lets the case tables below hold plain pointers and convert them
// only where a comparison needs a QString.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// A run of n spaces. The expected lines are put together from such runs and padded texts, so the
// column arithmetic stays visible: 4 + 50 + 2 places the AFTER side at column 56.
QString blanks(int n)
{
    return QString(n, u' ');
}

// A label for SCOPED_TRACE, so that a failure inside a loop over both kinds tells which of them
// failed.
const char *kindName(BillKind kind)
{
    return kind == BillKind::RealEstate ? "real estate" : "per capita";
}

// ---- Rules without a database ----

TEST(AddressReportRange, ChecksRewriteTheDatesAndRefuseTheFirstBadBox)
{
    using Box = addressreport::RangeCheck::Box;
    // startAfter and endAfter are the texts the boxes hold once the check has run. A good date
    // comes back as MM/DD/YYYY whatever its separator or year length, so 1-6-24 becomes
    // 01/06/2024. When the start is refused the check stops there: the end is still 1/6/2024,
    // neither judged nor rewritten.
    const struct
    {
        const char16_t *start, *end;
        Box failed;
        const char16_t *message, *title, *startAfter, *endAfter;
    } cases[] = {
        {u"1/5/2024", u"1-6-24", Box::None, u"", u"", u"01/05/2024", u"01/06/2024"},
        {u"13/01/2024", u"1/6/2024", Box::Start, u"Start Date Must Be A Valid Date", u"Enter Start Date", u"13/01/2024",
         u"1/6/2024"},
        // The start box stays rewritten when the end fails.
        {u"1/5/2024", u"02/30/2024", Box::End, u"End Date Must Be A Valid Date", u"Enter End Date", u"01/05/2024",
         u"02/30/2024"},
        // No check compares the two dates.
        {u"12/31/2024", u"1/1/2024", Box::None, u"", u"", u"12/31/2024", u"01/01/2024"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.start).toStdString());
        const addressreport::RangeCheck check = report::checkDateRange(s(c.start), s(c.end));
        EXPECT_EQ(check.failed, c.failed);
        EXPECT_EQ(check.message, s(c.message));
        EXPECT_EQ(check.title, s(c.title));
        EXPECT_EQ(check.start, s(c.startAfter));
        EXPECT_EQ(check.end, s(c.endAfter));
    }
}

TEST(AddressReportLines, CityLineEndsWithTheZipCodeOrItsExtension)
{
    const struct
    {
        // The city loses its outer blanks, and the extension follows a "-" only when it holds more
        // than blanks. The comma, the period and the two spaces stay even with every part empty,
        // so a row without an address still gives a line of punctuation.
        const char16_t *city, *state, *zip, *zip2, *line;
    } cases[] = {
        {u"  ANYTOWN ", u"PA", u"16000", u"1234", u"ANYTOWN, PA.  16000-1234"},
        {u"ANYTOWN", u"PA", u"16000", u"", u"ANYTOWN, PA.  16000"},
        {u"ANYTOWN", u"PA", u"16000", u"    ", u"ANYTOWN, PA.  16000"}, // a blank extension adds no "-"
        {u"", u"", u"", u"", u", .  "},                                 // a row without an address
    };
    for (const auto &c : cases) {
        const QString line = addressreport::cityLine(s(c.city), s(c.state), s(c.zip), s(c.zip2));
        // The line is padded to the 50 characters of one address column. "ANYTOWN, PA.
        // 16000-1234" has 24 characters, so 26 blanks follow it.
        EXPECT_EQ(line, s(c.line).leftJustified(50));
    }
}

/// A change as the rows function gives it.
addressreport::Change change(const QString &control, int addrId, const QString &name, bool addedBill = false)
{
    // The defaults suit a real-estate parcel whose master row exists. The two sides differ in
    // name, co-owner, street, city and zip code, so a line that took its text from the wrong side
    // would show it.
    addressreport::Change c;
    c.billNo = control.right(6);
    c.addrId = addrId;
    c.changeDate = QDate(2024, 1, 5);
    c.reason = s(u"MOVED");
    // The two initialisers go by position: control, map, map reference, name, co-owner, two
    // address lines, city, state, zip code, extension. The new side has no map reference and no
    // co-owner, so when a block shows MR-9 it can only have come from the old side.
    c.after = {control,   s(u"01-02-003"), QString(), name,        QString(), s(u"PO BOX 7"),
               QString(), s(u"NEWTOWN"),   s(u"PA"),  s(u"16001"), QString()};
    c.before = {control,   s(u"01-02-003"), s(u"MR-9"), s(u"SMITH JOHN"), s(u"SMITH MARY"), s(u"12 OLD RD"),
                QString(), s(u"OLDTOWN"),   s(u"PA"),   s(u"17000"),      s(u"0001")};
    c.masterFound = true;
    c.addedBill = addedBill;
    return c;
}

TEST(AddressReportLines, BlocksShowTheBillAsBilledBesideTheChange)
{
    // The city lines are the one pair whose right side is padded too, because the city line
    // arrives already filled to 50 characters. Names and streets on the right end with their last
    // letter.
    const QString afterCity = s(u"NEWTOWN, PA.  16001").leftJustified(50);
    const QString beforeCity = s(u"OLDTOWN, PA.  17000-0001").leftJustified(50);
    // The text up to the date takes 27 characters, and 29 blanks bring "Reason:" to column 56,
    // where the AFTER side and "Change #:" start as well.
    const QString dateLine = s(u"    Change Date: 01/05/2024") + blanks(29) + s(u"Reason: MOVED");
    const QString rule(103, u'-');
    // Lays out one BEFORE and AFTER line: a margin of 4, the old text in 50 columns, a gap of 2,
    // then the new text. An empty old text still fills its 50 columns, which keeps the new side in
    // place.
    const auto pair = [](const QString &before, const QString &after) {
        return blanks(4) + before.leftJustified(50) + blanks(2) + after;
    };
    // The block's first line. The control part is filled to 30 and followed by 22 blanks, so with
    // the margin of 4 the change number also starts at column 56, even when the control is left
    // out for a repeated parcel.
    const auto head = [](const QString &control, int id) {
        return blanks(4) + control.leftJustified(30) + blanks(22) + s(u"Change #: ") + QString::number(id);
    };

    // Carries the control of the block drawn last from call to call; changeBlock compares with it
    // and then updates it. Six blanks match no control used here, so the first change counts as
    // the first of its parcel and gets its BEFORE side.
    QString last = blanks(6);
    // The first change of a parcel: the master row on the BEFORE side, with its co-owner.
    EXPECT_EQ(addressreport::changeBlock(BillKind::RealEstate, change(s(u"000011"), 1, s(u"ROE JANE")), last),
              (QStringList{head(s(u"Control #: 000011"), 1), s(u"    Map #: 01-02-003").leftJustified(34),
                           s(u"    Map Ref #: MR-9").leftJustified(54), pair(s(u"SMITH JOHN"), s(u"ROE JANE")),
                           pair(s(u"SMITH MARY"), QString()), pair(s(u"12 OLD RD"), s(u"PO BOX 7")),
                           pair(beforeCity, afterCity), dateLine, QString(), rule, QString()}));
    // The call has stored the control it drew. The next block depends on it: the same control
    // again means that the old address is already on the paper and is not repeated.
    EXPECT_EQ(last, s(u"000011"));
    // Its next change right after: an empty BEFORE column, and no co-owner line, since
    // neither side has one now.
    EXPECT_EQ(addressreport::changeBlock(BillKind::RealEstate, change(s(u"000011"), 2, s(u"DOE JIM")), last),
              (QStringList{head(QString(), 2), blanks(34), blanks(54), pair(QString(), s(u"DOE JIM")),
                           pair(QString(), s(u"PO BOX 7")), pair(QString(), afterCity), dateLine, QString(), rule,
                           QString()}));
    // The first change of an added bill keeps only the control, map and map reference.
    EXPECT_EQ(addressreport::changeBlock(BillKind::RealEstate, change(s(u"000020"), 1, s(u"NEW OWNER"), true), last),
              (QStringList{head(s(u"Control #: 000020"), 1), s(u"    Map #: 01-02-003").leftJustified(34),
                           s(u"    Map Ref #: MR-9").leftJustified(54), pair(QString(), s(u"NEW OWNER")),
                           pair(QString(), s(u"PO BOX 7")), pair(QString(), afterCity), dateLine, QString(), rule,
                           QString()}));
    // Per capita: no map or co-owner lines.
    last = blanks(6);
    // The per-capita block starts from the blank control again, as a new report would. With the
    // map, map reference and co-owner lines gone it has eight lines, against eleven for the first
    // real-estate block.
    EXPECT_EQ(addressreport::changeBlock(BillKind::PerCapita, change(s(u"000011"), 3, s(u"ROE JANE")), last),
              (QStringList{head(s(u"Control #: 000011"), 3), pair(s(u"SMITH JOHN"), s(u"ROE JANE")),
                           pair(s(u"12 OLD RD"), s(u"PO BOX 7")), pair(beforeCity, afterCity), dateLine, QString(),
                           rule, QString()}));
}

TEST(AddressReportPages, ABlockThatWouldRunPastThePaperStartsTheNextPage)
{
    // Two twelve-line blocks after the six-line head: the second starts above the limit
    // of the page's foot less 2000 twips, and its lines down to the rule need eleven more.
    addressreport::ChangeReport r;
    r.kind = BillKind::RealEstate;
    r.order = Order::Control;
    for (const char16_t *control : {u"000011", u"000012"}) {
        addressreport::Change c = change(s(control), 1, s(u"ROE JANE"));
        // The second address line brings the block to twelve lines: head, map, map reference,
        // name, co-owner, two address lines, city, date, blank, rule, blank. Without it the block
        // would be one line shorter and the height set below would no longer sit on the limit.
        c.after.addr2 = s(u"SUITE 5");
        r.changes << c;
    }
    // The second block starts after 6 + 12 = 18 lines, and its rule is its eleventh line, ending
    // at 29. A page of 28.5 lines cannot hold the rule, so the block moves to page 2; a page of
    // 29.5 lines can, so it stays on page 1. Half a line to either side keeps rounding out of the
    // result.
    for (const auto &[extra, page] : {std::pair{-0.5, 2}, std::pair{0.5, 1}}) {
        SCOPED_TRACE(extra);
        RecordingSurface rec;
        report::PageFrame frame(
            rec, report::familySetup(report::family::ChangeOfAddress, PageOrientation::Landscape, false));
        frame.beginDocument();
        const double line = rec.TextHeight();
        // The height is given in the surface's own text lines, so the test does not depend on the
        // size of the font. It has to be set before the report is drawn, since the page breaks are
        // decided during the drawing.
        rec.setScaleHeight((6 + 12 + 11 + extra) * line);
        addressreport::drawChangeReport(frame, data::DistrictContext(), r);
        // Stays 0 if the second block is never drawn, which matches neither expected page, so a
        // lost block fails both cases.
        int secondBlockPage = 0;
        for (const DrawCommand &c : rec.commands())
            if (c.kind == DrawCommand::Kind::Text && c.text.startsWith(u"    Control #: 000012"))
                secondBlockPage = c.page;
        EXPECT_EQ(secondBlockPage, page);
    }
}

// ---- With a database ----

struct AddressReportTest : test::ProgramTest
{
    // The database and the recording printer are members because the program opened in SetUp goes
    // on working with them for the whole test: the windows read from the one and print to the
    // other.
    test::TestDatabase t;
    RecordingSurface printer;

    void SetUp() override
    {
        // The order matters: the base fixture comes first, then the rows and the date, and only
        // then the program that reads them. The printer is put in place last, once the program is
        // open.
        ProgramTest::SetUp();
        t.seedMinimal();
        // The page heads print the current date, so it is fixed here. The expected "Date:
        // 03/08/2024" and the stored dumps would otherwise change from day to day.
        core::setToday(QDate(2024, 3, 8));
        openProgram(t);
        useLetterPrinter(t, printer);
    }

    /// A master row: bill number, control, name, map and map reference (real estate).
    void master(BillKind kind, const QString &control, const QString &name, const QString &map = QString(),
                const QString &mapRef = QString(), const QString &zip2 = QString())
    {
        // The bill number is the control without its leading zeros, filled with blanks to six
        // places: control 000030 gives "    30". Every master has the same old address, so the
        // tests tell the rows apart by control and name.
        db::Row r;
        r.set(s(u"District"), s(u"01"))
            .set(s(u"Ward"), s(u"1"))
            .set(s(u"BillNo"), QString::number(control.toInt()).rightJustified(6))
            .set(s(u"Control"), control)
            .set(s(u"Name"), name)
            .set(s(u"Addr1"), s(u"12 OLD RD"))
            .set(s(u"Addr2"), QString())
            .set(s(u"City"), s(u"OLDTOWN"))
            .set(s(u"State"), s(u"PA"))
            .set(s(u"ZipCode"), s(u"17000"))
            .set(s(u"ZipCode2"), zip2);
        // These three columns are written for real estate alone. Shared seeding code may therefore
        // pass a map and a map reference for both kinds; for per capita they are dropped.
        if (kind == BillKind::RealEstate)
            r.set(s(u"Map"), map).set(s(u"MapRef"), mapRef).set(s(u"CoOwner"), QString());
        t.connection().insert(data::info(kind).master, r);
    }
    /// An address row of a control, its bill number as the master's.
    void change(BillKind kind, const QString &control, int addrId, const QDate &date, const QString &name,
                bool reportable = true, const QString &map = QString(), const QString &zip2 = QString())
    {
        // Inside the fixture this member hides the free function of the same name above, so a test
        // body that calls change() writes a database row and does not build a Change. The street
        // carries the change number, as in "PO BOX 2", which tells two changes of one parcel
        // apart.
        db::Row r;
        r.set(s(u"Control"), control)
            .set(s(u"BillNo"), QString::number(control.toInt()).rightJustified(6))
            .set(s(u"AddrID"), addrId)
            .set(s(u"Name"), name)
            .set(s(u"Addr1"), s(u"PO BOX %1").arg(addrId))
            .set(s(u"Addr2"), QString())
            .set(s(u"City"), s(u"NEWTOWN"))
            .set(s(u"State"), s(u"PA"))
            .set(s(u"ZipCode"), s(u"16001"))
            .set(s(u"ZipCode2"), zip2)
            .set(s(u"ADate"), date)
            .set(s(u"Reason"), s(u"MOVED"))
            .set(s(u"Reportable"), reportable ? s(u"1") : s(u"0"))
            .set(s(u"USPS"), s(u"0"));
        // The row gets the map but no map reference. A report has to take the reference from the
        // master row, which is why a change without a master can be listed by map and not by map
        // reference.
        if (kind == BillKind::RealEstate)
            r.set(s(u"Map"), map).set(s(u"CoOwner"), QString());
        t.connection().insert(data::info(kind).address, r);
    }
    void addedBill(BillKind kind, const QString &control)
    {
        // Only the control and bill number are needed here. The row in the adds table marks the
        // control as an added bill, for which the first change shows no old name or address.
        db::Row r;
        r.set(s(u"Control"), control).set(s(u"BillNo"), QString::number(control.toInt()).rightJustified(6));
        t.connection().insert(data::info(kind).adds, r);
    }

    addressreport::ChangeReport rows(BillKind kind, const QString &start, const QString &end, Order order,
                                     bool reportableOnly = false)
    {
        // The dates go through the range check first, so tests may type them in short form and the
        // selection gets them rewritten. A refused range is reported as a failure, but the helper
        // carries on, since EXPECT does not return.
        const addressreport::RangeCheck check = report::checkDateRange(start, end);
        EXPECT_FALSE(check.refused());
        return addressreport::changeReportRows(t.connection(), {kind, check, order, reportableOnly});
    }
    // Reduces a report to "control/change number" in the order of its rows, such as 000031/2, so
    // one list comparison checks both the selection and the sorting.
    static QStringList keys(const addressreport::ChangeReport &r)
    {
        QStringList out;
        for (const addressreport::Change &c : r.changes)
            out << c.after.control + u'/' + QString::number(c.addrId);
        return out;
    }
    // Leaves out whatever is not text, such as drawn lines, so positions in the list count printed
    // texts: 0 is the first head line and 1 the line with the district, the range and the order.
    static QStringList texts(const QList<DrawCommand> &commands)
    {
        QStringList out;
        for (const DrawCommand &c : commands)
            if (c.kind == DrawCommand::Kind::Text)
                out << c.text;
        return out;
    }
    // Both windows are handled through their common base, so a test can loop over the kinds with
    // the same code. What only one of them has must be checked by kind before it is used.
    static AddressReportForm &window(BillKind kind)
    {
        if (kind == BillKind::RealEstate)
            return instance<frmREPrintAddressReport>();
        return instance<frmPCPrintAddressReport>();
    }
};

TEST_F(AddressReportTest, TheRangeTakesBothEndDaysAndTheFilterTheReportableRows)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        SCOPED_TRACE(kindName(kind));
        for (const char16_t *control : {u"000011", u"000012", u"000013", u"000014", u"000015"})
            master(kind, s(control), s(u"SMITH"));
        // One change lies just outside each end of the range 1/1 to 1/6, one on each end day and
        // one between them. D, on the last day, is the only one that is not reportable, so the
        // filter shows its effect on a row the dates have already let in.
        change(kind, s(u"000011"), 1, QDate(2023, 12, 31), s(u"A"));
        change(kind, s(u"000012"), 1, QDate(2024, 1, 1), s(u"B"));
        change(kind, s(u"000013"), 1, QDate(2024, 1, 5), s(u"C"));
        change(kind, s(u"000014"), 1, QDate(2024, 1, 6), s(u"D"), false);
        change(kind, s(u"000015"), 1, QDate(2024, 1, 7), s(u"E"));
        const struct
        {
            const char16_t *start, *end;
            bool reportableOnly;
            QStringList expected;
        } cases[] = {
            {u"1/1/2024", u"1/6/2024", false, {s(u"000012/1"), s(u"000013/1"), s(u"000014/1")}},
            {u"1/1/2024", u"1/6/2024", true, {s(u"000012/1"), s(u"000013/1")}},
            {u"12/31/2023", u"01/01/2024", true, {s(u"000011/1"), s(u"000012/1")}}, // across the year end
            {u"1/7/2024", u"1/1/2024", false, {}},                                  // start after end: nothing
        };
        // The case across the year end needs real date comparison. Compared as month-first text,
        // 12/31/2023 would sort after 01/01/2024 and the range would come out empty.
        for (const auto &c : cases) {
            SCOPED_TRACE(QString::fromUtf16(c.start).toStdString());
            EXPECT_EQ(keys(rows(kind, s(c.start), s(c.end), Order::Control, c.reportableOnly)), c.expected);
        }
    }
}

TEST_F(AddressReportTest, EachOrderSortsByItsColumnThenByChangeNumber)
{
    // Three parcels whose control, map, map reference, bill number and new name orders differ.
    master(BillKind::RealEstate, s(u"000031"), s(u"X"), s(u"03-MAP"), s(u"MR-2"));
    master(BillKind::RealEstate, s(u"000022"), s(u"Y"), s(u"01-MAP"), s(u"MR-3"));
    master(BillKind::RealEstate, s(u"000013"), s(u"Z"), s(u"02-MAP"), s(u"MR-1"));
    const QDate day(2024, 1, 5);
    // Change 2 of parcel 000031 is stored before change 1, so the lists below, where 1 precedes 2,
    // cannot come from the order of storing. Only the name order turns them round, because ADAMS
    // sorts before CLARK.
    change(BillKind::RealEstate, s(u"000031"), 2, day, s(u"ADAMS"), true, s(u"03-MAP"));
    change(BillKind::RealEstate, s(u"000031"), 1, day, s(u"CLARK"), true, s(u"03-MAP"));
    change(BillKind::RealEstate, s(u"000022"), 1, day, s(u"BROWN"), true, s(u"01-MAP"));
    change(BillKind::RealEstate, s(u"000013"), 1, day, s(u"DAVIS"), true, s(u"02-MAP"));
    // A change whose master row is missing: listed in every order but map reference.
    change(BillKind::RealEstate, s(u"000099"), 1, day, s(u"EVANS"), true, s(u"00-MAP"));
    // The name order goes by the new names, ADAMS to EVANS, and not by the masters' X, Y and Z. It
    // also splits parcel 000031, with BROWN of 000022 between its two changes. Control and bill
    // number give the same list, since the seeded bill numbers are made from the controls.
    const struct
    {
        Order order;
        QStringList expected;
    } cases[] = {
        {Order::MapRef, {s(u"000013/1"), s(u"000031/1"), s(u"000031/2"), s(u"000022/1")}},
        {Order::Control, {s(u"000013/1"), s(u"000022/1"), s(u"000031/1"), s(u"000031/2"), s(u"000099/1")}},
        {Order::Map, {s(u"000099/1"), s(u"000022/1"), s(u"000013/1"), s(u"000031/1"), s(u"000031/2")}},
        {Order::Name, {s(u"000031/2"), s(u"000022/1"), s(u"000031/1"), s(u"000013/1"), s(u"000099/1")}},
        {Order::BillNo, {s(u"000013/1"), s(u"000022/1"), s(u"000031/1"), s(u"000031/2"), s(u"000099/1")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(addressreport::orderTitle(c.order).toStdString());
        // Start and end are the same day, which is a valid range of one day and takes in every
        // seeded change.
        const addressreport::ChangeReport r = rows(BillKind::RealEstate, s(u"1/5/2024"), s(u"1/5/2024"), c.order);
        EXPECT_EQ(keys(r), c.expected);
        // A change without a master is still returned, with masterFound off, so the drawing code
        // can tell that it has no old address. In the map reference order 000099 is absent and the
        // check holds for the rows that remain.
        for (const addressreport::Change &ch : r.changes)
            EXPECT_EQ(ch.masterFound, ch.after.control != s(u"000099"));
    }
}

// Names with punctuation, blanks, digits and either case list in one order on every
// engine, SQLite's: without regard to case, by code point once the letters are folded.
TEST_F(AddressReportTest, NamesListInOneCaseBlindOrderOnEveryEngine)
{
    // The list stands in its expected order. The underscore shows which way the letters are
    // folded: "_" lies between the capital and the small letters, so SMITH_A comes before SMITHE
    // only if letters are compared as small ones. Digits go by character, which puts SMITH10
    // before SMITH9.
    const QStringList names{s(u"SMITH"),       s(u"SMITH  ANN"),      s(u"Smith John"), s(u"SMITH&CO"),
                            s(u"SMITH, JOHN"), s(u"SMITH-JONES ANN"), s(u"SMITH.JR"),   s(u"SMITH10"),
                            s(u"SMITH9"),      s(u"SMITH_A"),         s(u"SMITHE"),     s(u"smithers")};
    const QDate day(2024, 1, 5);
    // Each index from 0 to 11 occurs once, in a shuffled order, so the rows are not stored in the
    // order expected of the lists.
    for (const int i : {7, 2, 11, 0, 5, 9, 3, 10, 1, 8, 6, 4}) {
        const QString control = QString::number(100 + i).rightJustified(6, u'0');
        master(BillKind::RealEstate, control, names[i]);
        // The new name equals the master's name because two readers are checked: the report sorts
        // by the name on the change, the individual query by the one on the master.
        change(BillKind::RealEstate, control, 1, day, names[i]);
    }
    QStringList listed;
    for (const addressreport::Change &ch :
         rows(BillKind::RealEstate, s(u"1/5/2024"), s(u"1/5/2024"), Order::Name).changes)
        listed << ch.after.name;
    EXPECT_EQ(listed, names) << "the change-of-address report";

    // first is the index in names at which the result has to begin. The search lists everything
    // from the typed text onward, not just names that start with it: "smith9" begins at index 8
    // and still goes on to SMITH_A, SMITHE and smithers.
    const struct
    {
        const char16_t *typed;
        qsizetype first;
    } searches[] = {{u"smith", 0}, {u"SMITH-", 5}, {u"smith_", 9}, {u"smith9", 8}};
    for (const auto &search : searches) {
        listed.clear();
        for (db::Recordset rs =
                 lookup::searchMasters(t.connection(), BillKind::RealEstate, lookup::SearchType::Name, s(search.typed));
             !rs.eof(); rs.moveNext())
            listed << rs.field(u"Name").toString();
        EXPECT_EQ(listed, names.mid(search.first)) << "the individual query from " << s(search.typed).toStdString();
    }
}

TEST_F(AddressReportTest, PageHeadsCarryTheKindsTitleThePageAndTheOrderRightJustified)
{
    const struct
    {
        BillKind kind;
        Order order;
        // The titles are right-justified in 21 columns, the length of the longest. "Name Order"
        // has 10 characters, so 11 blanks come before it; "Map Number Order" has 16, so 5 do.
        int blanksBefore; ///< of the title's 21 characters
        const char16_t *title;
    } cases[] = {
        {BillKind::RealEstate, Order::MapRef, 0, u"Map Ref. Number Order"},
        {BillKind::RealEstate, Order::Control, 0, u"Control Nummber Order"},
        {BillKind::RealEstate, Order::Map, 5, u"Map Number Order"},
        {BillKind::RealEstate, Order::Name, 11, u"Name Order"},
        {BillKind::RealEstate, Order::BillNo, 3, u"Bill Nummber Order"},
        {BillKind::PerCapita, Order::Name, 11, u"Name Order"},
        {BillKind::PerCapita, Order::BillNo, 3, u"Bill Nummber Order"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.title).toStdString());
        // No changes are added. The head needs only the kind, the two dates and the order, so it
        // can be checked without drawing a report.
        addressreport::ChangeReport r;
        r.kind = c.kind;
        r.start = s(u"01/05/2024");
        r.end = s(u"01/06/2024");
        r.order = c.order;
        const QStringList lines = report::headerLines(addressreport::pageHeader(CurrentDistrict, r), 2);
        ASSERT_EQ(lines.size(), 6);
        const bool re = c.kind == BillKind::RealEstate;
        // Page 2 fills the line's last four columns.
        EXPECT_EQ(lines[0], s(u"Date: 03/08/2024") + blanks(re ? 17 : 16) +
                                (re ? s(u"Tax Collector Real Estate Address Change Report") + blanks(13)
                                    : s(u"Tax Collector Per Capita Address Change Report") + blanks(14)) +
                                s(u"Page:    2"));
        // For real estate the parts add up to 16 + 17 + 47 + 13 + 10 = 103, the width of the rule.
        // The per-capita title is one character shorter and the gap before it is one narrower,
        // while the gap after it is one wider, which gives 102.
        EXPECT_EQ(lines[0].size(), re ? 103 : 102);
        // The parts are 5 for the district, 30 for its name, 43 for the range, 4 blanks and 21 for
        // the order title: 103 again, so the title ends flush with the rule below it.
        EXPECT_EQ(lines[1], s(u"01-1 ") + s(u"Test Township").leftJustified(30) +
                                s(u" Transactions From 01/05/2024 To 01/06/2024") + blanks(4 + c.blanksBefore) +
                                s(c.title));
        EXPECT_EQ(lines[2], QString(103, u'-'));
        // Column 56 is where the blocks put their new side, so the heading stands right above the
        // new names and addresses.
        EXPECT_EQ(lines[3].indexOf(u"A F T E R    C H A N G E"), 56);
        EXPECT_EQ(lines[3], s(u"    B E F O R E   C H A N G E") + blanks(27) + s(u"A F T E R    C H A N G E"));
        // A second rule closes the headings and an empty line follows. Together they make the six
        // lines that the page break test counts before the first block.
        EXPECT_EQ(lines[4], lines[2]);
        EXPECT_TRUE(lines[5].isEmpty());
    }
}

// ---- The windows ----

struct AddressReportWindowTest : AddressReportTest
{
    /// A parcel changed twice, an added bill's first change, a city with an extension
    /// on either side, and a third parcel.
    void seedReport(BillKind kind)
    {
        // The rows are written in one transaction, and the commit at the end has to come before a
        // report reads them.
        db::Transaction seeding(t.connection());
        master(kind, s(u"000011"), s(u"SMITH JOHN"), s(u"01-01-001"), s(u"MR-11"), s(u"0001"));
        change(kind, s(u"000011"), 1, QDate(2024, 1, 5), s(u"ROE JANE"), true, s(u"01-01-001"));
        // The second change of the same parcel must leave the BEFORE side empty. Its extension
        // 4321, with 0001 on the master, makes the "-" appear on both sides of the report.
        change(kind, s(u"000011"), 2, QDate(2024, 1, 6), s(u"DOE JIM"), true, s(u"01-01-001"), s(u"4321"));
        master(kind, s(u"000020"), s(u"ADDED OWNER"), s(u"02-02-002"), s(u"MR-20"));
        addedBill(kind, s(u"000020"));
        change(kind, s(u"000020"), 1, QDate(2024, 1, 5), s(u"NEW OWNER"), true, s(u"02-02-002"));
        master(kind, s(u"000030"), s(u"BLACK ANN"), s(u"03-03-003"), s(u"MR-30"));
        change(kind, s(u"000030"), 1, QDate(2024, 1, 6), s(u"WHITE ANN"), true, s(u"03-03-003"));
        seeding.commit();
    }
    /// Enough changes for three pages.
    void seedPages(BillKind kind)
    {
        // Twelve parcels with one change each. Every change is the first of its parcel and so
        // prints its old address as well, which makes the blocks long enough to pass two pages.
        db::Transaction seeding(t.connection());
        for (int i = 1; i <= 12; ++i) {
            // The number is filled with zeros to six places, so the controls run from 000101 to
            // 000112.
            const QString control = QStringLiteral("%1").arg(100 + i, 6, 10, QLatin1Char('0'));
            master(kind, control, QStringLiteral("OWNER %1").arg(i));
            change(kind, control, 1, QDate(2024, 1, 5), QStringLiteral("BUYER %1").arg(i));
        }
        seeding.commit();
    }
    static void typeRange(AddressReportForm &f, const QString &start, const QString &end)
    {
        // The start is filled in first, as a user would do it. A complete date moves the focus on
        // to the next box, so after both calls the window is ready to print.
        f.txtStartDate->setText(start);
        f.txtEndDate->setText(end);
    }
};

TEST_F(AddressReportWindowTest, WholeReportsAsDumps)
{
    const struct
    {
        BillKind kind;
        const char16_t *golden;
    } cases[] = {
        {BillKind::RealEstate, u"addresschange/re_control"},
        {BillKind::PerCapita, u"addresschange/pc_control"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(kindName(c.kind));
        // Both kinds are seeded in the same database during the loop. They live in separate
        // tables, so the real-estate rows do not reach the per-capita report.
        seedReport(c.kind);
        // The dump is checked twice: against the stored text here, and further down against what
        // the window prints. The arguments must match the window's choices below (same dates,
        // control order, reportable rows only) or the two texts could not agree.
        const QString dump =
            test::reportDump(t, {c.kind == BillKind::RealEstate ? s(u"address-changes-re") : s(u"address-changes-pc"),
                                 s(u"1/5/2024"), s(u"1/6/2024"), s(u"--order"), s(u"control"), s(u"--reportable")});
        EXPECT_TRUE(test::matchesGolden(s(c.golden), dump));
        // Empties the recorded page so that the second kind is compared on its own. The count of
        // finished documents is not reset, which is why 1 is expected after the first print and 2
        // after the second.
        printer.Cls();
        AddressReportForm &f = window(c.kind);
        f.Show();
        f.optControl->setValue(true);
        f.chkReportable->setValue(1);
        typeRange(f, s(u"1/5/2024"), s(u"1/6/2024"));
        dialogs.clear();
        // The answer is queued before the button is pressed, because the message box opens and has
        // to be answered while the press is still being handled.
        dialogs.answer(mb::OK);
        f.cmdPrint->pressFromKeyboard();
        ASSERT_EQ(dialogs.texts(), QStringList{s(u"Printing complete.")});
        EXPECT_EQ(dialogs.shown()[0].title, s(u"Print Change Of Address Report"));
        EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly);
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(printer.endDocCount(), c.kind == BillKind::RealEstate ? 1 : 2);
        const QList<DrawCommand> printed = printer.commands();
        ASSERT_FALSE(printed.isEmpty());
        EXPECT_EQ(printed.first().font.name, s(u"Courier New"));
        EXPECT_EQ(printed.first().font.size, 9);
        EXPECT_TRUE(printed.first().font.bold);
        // The parcel's second change has an empty BEFORE column.
        const QStringList lines = texts(printed);
        // The count compares whole texts, so it finds only a line of 56 blanks followed by the
        // number. Had the control been repeated for the second change, the line would differ and
        // the count would be 0.
        EXPECT_EQ(lines.count(blanks(56) + s(u"Change #: 2")), 1);
        EXPECT_TRUE(test::sameText(dump, print::textDump(printed)));
        // A closed window is deleted through a posted event, and no event loop runs between the
        // passes. Sending those events here removes it before the next kind opens its own window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(AddressReportWindowTest, ARangeWithoutChangesPrintsNothing)
{
    seedReport(BillKind::RealEstate);
    auto &f = instance<frmREPrintAddressReport>();
    f.Show();
    typeRange(f, s(u"1/7/2024"), s(u"1/5/2024")); // the start after the end
    // Expects exactly one box, so the dialogs have to be cleared between the two runs. An ASSERT
    // that fails in here leaves only the lambda, and the test goes on.
    const auto expectNoChangesBox = [&] {
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].text, s(u"There are no address changes made in this date range."));
        EXPECT_EQ(dialogs.shown()[0].title, s(u"Print Change Of Address Report"));
        EXPECT_EQ(dialogs.shown()[0].style, mb::Exclamation);
    };
    // The preview stays open, with the window and an empty picture.
    dialogs.answer(mb::OK);
    // The preview has to be tried first, since it leaves the window open; the print run after it
    // closes the window even though nothing was printed.
    f.cmdPrintPreview->pressFromKeyboard();
    expectNoChangesBox();
    EXPECT_TRUE(f.isLoaded());
    EXPECT_TRUE(f.txtBillNo->isVisible());
    ASSERT_TRUE(isLoaded<frmPrintPreview>());
    EXPECT_TRUE(instance<frmPrintPreview>().picPreview->commands().isEmpty());
    // A print run closes the window without a page or a completion message.
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    expectNoChangesBox();
    EXPECT_FALSE(f.isLoaded());
    EXPECT_TRUE(printer.commands().isEmpty());
    EXPECT_EQ(printer.endDocCount(), 0);
}

TEST_F(AddressReportWindowTest, DateBoxesAreCheckedRewrittenAndPrintedInTheHead)
{
    auto &f = instance<frmPCPrintAddressReport>();
    f.Show();
    // The rows are stored after the window has opened. They are still found, because the report is
    // read when a button is pressed and not when the window loads.
    seedReport(BillKind::PerCapita);
    typeRange(f, s(u"1/5/2024"), s(u"1/32/2024"));
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    ASSERT_EQ(dialogs.texts(), QStringList{s(u"End Date Must Be A Valid Date")});
    EXPECT_EQ(dialogs.shown()[0].title, s(u"Enter End Date"));
    // The refused end date does not undo the rewriting of the start. The focus goes to the box at
    // fault and the window stays open, so only the end date has to be typed again.
    EXPECT_EQ(f.txtStartDate->Text(), s(u"01/05/2024"));
    EXPECT_EQ(f.focusWidget(), f.txtEndDate);
    EXPECT_TRUE(f.isLoaded());
    EXPECT_TRUE(printer.commands().isEmpty());

    f.txtEndDate->setText(s(u"1/6/2024"));
    f.cmdPrintPreview_Click();
    EXPECT_EQ(f.txtEndDate->Text(), s(u"01/06/2024"));
    const QStringList previewed = texts(instance<frmPrintPreview>().picPreview->commands());
    // Index 1 is the second head line, so the list must be long enough before it is read. In case
    // the run drew nothing, the assertion ends the test instead of reading past the end.
    ASSERT_GT(previewed.size(), 2);
    EXPECT_TRUE(previewed[1].contains(u" Transactions From 01/05/2024 To 01/06/2024    "))
        << previewed[1].toStdString();
    // Opened as designed: Name order, every change.
    EXPECT_TRUE(previewed[1].endsWith(blanks(11) + s(u"Name Order")));
    // Drawing leaves the bill number of the current change in this box. In name order the seeded
    // changes run DOE JIM, NEW OWNER, ROE JANE, WHITE ANN, so the box ends with that of control
    // 000030.
    EXPECT_EQ(f.txtBillNo->Text(), s(u"    30")); // the last change drawn, WHITE ANN
}

TEST_F(AddressReportWindowTest, ThePreviewStacksThePrintedPagesAndPrintNumbersItsOwn)
{
    seedPages(BillKind::RealEstate);
    auto &f = instance<frmREPrintAddressReport>();
    f.Show();
    typeRange(f, s(u"01/05/2024"), s(u"01/05/2024"));
    f.cmdPrintPreview->pressFromKeyboard();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    auto &p = instance<frmPrintPreview>();
    EXPECT_EQ(p.caller(), &f);
    EXPECT_EQ(p.lblCallerCaption->Caption(), s(u" ***  Print Change Of Address Report  *** "));
    // The sizes are in twips, 1440 to the inch: 8.5 inches high is 12240 and 11 inches wide is
    // 15840.
    const double pageHeight = p.picPreview->pageHeight();
    EXPECT_DOUBLE_EQ(pageHeight, 12240); // a landscape letter page
    EXPECT_DOUBLE_EQ(p.picPreview->ScaleWidth(), 15840);
    const QList<DrawCommand> previewed = p.picPreview->commands();
    const int previewPages = p.pages();
    ASSERT_GE(previewPages, 3);
    EXPECT_DOUBLE_EQ(p.picPreview->ScaleHeight(), previewPages * pageHeight);
    // The second page's head begins one printer page below the first's.
    QList<double> heads;
    // Each page has one text that starts with "Date: ". The blocks' own date lines begin with four
    // blanks, so they are not counted as heads.
    for (const DrawCommand &c : previewed)
        if (c.kind == DrawCommand::Kind::Text && c.text.startsWith(u"Date: "))
            heads << c.y1;
    ASSERT_EQ(heads.size(), previewPages);
    EXPECT_DOUBLE_EQ(heads[0], 0);
    EXPECT_DOUBLE_EQ(heads[1], pageHeight);

    // The preview's Print prints from the boxes as they stand, and the window closes.
    dialogs.answer(mb::OK);
    p.cmdPrint->pressFromKeyboard();
    EXPECT_FALSE(f.isLoaded());
    // Printing runs the same report again with its own page count. If the two runs shared a
    // counter, the preview would now claim more pages than it shows.
    EXPECT_EQ(p.pages(), previewPages); // the printed pages count on the job alone
    const QList<DrawCommand> printed = printer.commands();

    // The same lines on the same pages; every block starts above the page's foot less
    // 2000 twips, and its rule ends above the foot.
    const double lineHeight = previewed[1].y1 - previewed[0].y1;
    // Gives each text the number of its page, so that the preview and the print can be compared as
    // lists, and checks its place on the page on the way. Both sets of commands pass through it,
    // so both are held to the same limits.
    const auto numbered = [&](const QList<DrawCommand> &commands, bool preview) {
        QStringList out;
        for (const DrawCommand &c : commands) {
            if (c.kind != DrawCommand::Kind::Text)
                continue;
            // The preview is one tall picture, so the page follows from the height: a text at
            // 14000 is on page 14000 / 12240 + 1 = 2, at 1760 from its top. Printed commands carry
            // their page, and their heights start again on each one.
            const int page = preview ? int(c.y1 / pageHeight) + 1 : c.page;
            const double y = preview ? c.y1 - (page - 1) * pageHeight : c.y1;
            // Only the first line of a block holds the change number, so the limit of 12240 - 2000
            // = 10240 applies to where a block begins. Its later lines may go lower, down to the
            // foot.
            if (c.text.contains(u"Change #: ")) {
                EXPECT_LE(y, pageHeight - 2000) << c.text.toStdString();
            }
            EXPECT_LE(y + lineHeight, pageHeight) << c.text.toStdString();
            out << QString::number(page) + u' ' + c.text;
        }
        return out;
    };
    const QStringList printedLines = numbered(printed, false);
    // The lists hold page, text and order, so equality means that both runs broke the pages at the
    // same blocks.
    EXPECT_EQ(numbered(previewed, true), printedLines);
    EXPECT_EQ(printedLines.filter(u"Change #: ").size(), 12);
    EXPECT_TRUE(printedLines.contains(s(u"2 Date: 03/08/2024") + blanks(17) +
                                      s(u"Tax Collector Real Estate Address Change Report") + blanks(13) +
                                      s(u"Page:    2")));
}

TEST_F(AddressReportWindowTest, TheMenuOpensBothWindowsAsDesigned)
{
    const struct
    {
        const char16_t *item;
        BillKind kind;
    } cases[] = {
        {u"mnuREReportsPrintAddressChanges", BillKind::RealEstate},
        {u"mnuPCReportsPrintAddressChanges", BillKind::PerCapita},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(kindName(c.kind));
        ASSERT_TRUE(menu::run(c.item));
        AddressReportForm &f = window(c.kind);
        ASSERT_TRUE(f.isLoaded());
        EXPECT_EQ(f.Caption(), s(u"Print Change Of Address Report"));
        const bool re = c.kind == BillKind::RealEstate;
        EXPECT_EQ(f.optMapRef != nullptr, re);
        // The per-capita window has no map reference button, and its pointer is null. The choice
        // by kind therefore has to come before Value() is called. Real estate opens in map
        // reference order, per capita in name order.
        EXPECT_EQ(re ? f.optMapRef->Value() : f.optName->Value(), true);
        // The filter for reportable changes starts ticked for real estate and unticked for per
        // capita, so the same dates can list different changes in the two windows until the user
        // alters it.
        EXPECT_EQ(f.chkReportable->Value(), re ? 1 : 0);
        EXPECT_FALSE(f.txtControl->isVisible());
        // A full start box sends the focus to the end box, a full end box to Print.
        f.txtStartDate->setText(s(u"01/05/2024"));
        // The jump comes from the text alone: ten characters complete the date, and setText is
        // enough to set it off without any key being pressed.
        EXPECT_EQ(f.focusWidget(), f.txtEndDate);
        f.txtEndDate->setText(s(u"01/06/2024"));
        EXPECT_EQ(f.focusWidget(), f.cmdPrint);
        f.cmdExit->pressFromKeyboard();
        EXPECT_FALSE(f.isLoaded());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
