#include "billkind.h"
#include "code39.h"
#include "dates.h"
#include "dberror.h"
#include "dialogs.h"
#include "golden.h"
#include "frmPCReprintReceipt.h"
#include "frmREReprintReceipt.h"
#include "printers.h"
#include "printhooks.h"
#include "printjobs.h"
#include "printqueues.h"
#include "paymentinfoprintform.h"
#include "printpaymentinfo.h"
#include "receiptprintform.h"
#include "publicvariables.h"
#include "recordingsurface.h"
#include "selectprinter.h"
#include "session.h"
#include "programtest.h"
#include "qttexts.h"
#include "testdb.h"
#include "textdump.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using data::BillKind;

namespace {

// SetUp stores these two names in tbl_Printers and also lists them as installed, and the expected
// messages quote this one, so a change here must be carried into those texts.
const QString ReceiptPrinter = QStringLiteral("Receipt 80mm");
const QString LetterPrinter = QStringLiteral("Office Laser");
// Eight digits of date, then a four-digit sequence: a receipt prints this one as 2022-10-03-0057.
// The real-estate and per capita tables can both hold it, so a test that stores one of each shows
// that the kind, and not the number, picks the row.
const QString Recnum = QStringLiteral("202210030057");

QString s(const char16_t *t)
{
    return QString::fromUtf16(t);
}

/// A money cell as the receipt prints it: right-justified in the pattern's 13 places.
QString m(const char16_t *t)
{
    // The padding counts in comparisons: "-$.40" has five characters and becomes eight blanks and
    // the text. Amounts below a dollar print without a leading zero.
    return QString::fromUtf16(t).rightJustified(13);
}

/// One row of a printed amounts table, by column.
struct TableRow
{
    // A cell the page leaves out stays a default string, so {} in an expected row means that
    // nothing was printed in that column. Text is kept with its padding, as in "  4.750" for a
    // rate.
    QString year, description, rate, face, discount, penalty, total;
    bool operator==(const TableRow &) const = default;
};

// Lets GoogleTest print a differing row cell by cell when a comparison fails.
std::ostream &operator<<(std::ostream &os, const TableRow &r)
{
    return os << '[' << r.year.toStdString() << '|' << r.description.toStdString() << '|' << r.rate.toStdString() << '|'
              << r.face.toStdString() << '|' << r.discount.toStdString() << '|' << r.penalty.toStdString() << '|'
              << r.total.toStdString() << ']';
}

/// The body rows of the amounts tables on a page: the 10-point plain lines whose year
/// cell is centred in the year column. Cells are told apart by where they end.
QList<TableRow> tableRows(const RecordingSurface &page, int pageNumber = 1)
{
    QList<TableRow> rows;
    // Runs parallel to rows: ys[i] is the height at which rows[i] was drawn, so the two lists must
    // grow together.
    QList<double> ys;
    for (const DrawCommand &c : page.commands()) {
        if (c.kind != DrawCommand::Kind::Text || c.page != pageNumber || c.font.size != 10 || c.font.bold)
            continue;
        const double end = c.x1 + surfaceTextWidth(c.font, c.text);
        // The year column runs from 500 to 1300. A text counts as a year when the gap on its left
        // equals the gap on its right to within 1, which tells it from other 10-point text without
        // reading what it says.
        if (c.x1 >= 500 && end <= 1300 && std::abs((c.x1 - 500) - (1300 - end)) < 1) {
            ys << c.y1;
            rows << TableRow{c.text, {}, {}, {}, {}, {}, {}};
        }
    }
    // A second pass, because a row must be known by its year cell before the others can join it;
    // this way the order in which the page draws its cells does not matter.
    for (const DrawCommand &c : page.commands()) {
        if (c.kind != DrawCommand::Kind::Text || c.page != pageNumber || c.font.size != 10 || c.font.bold)
            continue;
        // Cells join a row by exactly equal height, so the cells of a row must be drawn with the
        // same y1. Text at another height belongs to no table row and is passed over.
        const qsizetype i = ys.indexOf(c.y1);
        if (i < 0)
            continue;
        const double end = c.x1 + surfaceTextWidth(c.font, c.text);
        TableRow &r = rows[i];
        if (c.x1 == 1550)
            r.description = c.text;
        else if (std::abs(end - 5140) < 0.5)
            r.rate = c.text;
        else if (std::abs(end - 6580) < 0.5)
            r.face = c.text;
        else if (std::abs(end - 8020) < 0.5)
            r.discount = c.text;
        else if (std::abs(end - 9460) < 0.5)
            r.penalty = c.text;
        else if (std::abs(end - 10900) < 0.5)
            r.total = c.text;
    }
    return rows;
}

/// The grand total of the closing row: the bold text that ends at the total column.
QString grandTotal(const RecordingSurface &page)
{
    // Returns the first match on any page, and an empty string when there is none, so a page
    // without a closing row fails the comparison with the expected amount. Body rows end at the
    // same column but are not bold, which keeps them out.
    for (const DrawCommand &c : page.commands())
        if (c.kind == DrawCommand::Kind::Text && c.font.bold && c.font.size == 10 &&
            std::abs(c.x1 + surfaceTextWidth(c.font, c.text) - 10900) < 0.5)
            return c.text;
    return QString();
}

core::Money cellMoney(const QString &cell)
{
    // The sign is taken off before parsing and put back as a factor, so "-$2.20" is parsed as 2.20
    // and multiplied by -1. A cell that does not parse counts as zero, which lets rows without a
    // total, such as LIBRARY, be added in.
    return core::Money::parse(QString(cell).remove(u'$').trimmed().replace(QStringLiteral("-"), QString()))
               .value_or(core::Money()) *
           (cell.contains(u'-') ? -1 : 1);
}

// Common ground for the tests: one real-estate bill (000123, bill 101), one per capita bill
// (000777, bill 501), a letter and a receipt printer, and no receipts. Each test stores the
// receipts it needs, since what is printed depends on their flags and amounts.
class ReceiptsTest : public test::ProgramTest
{
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        t.seedMinimal();
        db::Connection &c = t.connection();
        // These values show up in the expected pages: Line1 is the collector's name on a receipt,
        // and S1TaxName with S1MR becomes the "SCH DEBT" row at rate 1.250. Changing them means
        // changing the expected rows and the golden dumps.
        c.execute(QStringLiteral("UPDATE Millfile SET Line1 = ?, Line2 = ?, Line3 = ?, S1MR = ?, S1TaxName = ?, "
                                 "TPC = ?, TMO = ?, SPC = ?, SMO = ? WHERE District = '01'"),
                  {s(u"Jane Collector"), s(u"12 Main Street"), s(u"Millton, PA 17000"), 1.25, s(u"SCH DEBT"), 5.0, 0.0,
                   10.0, 10.0});
        // District '00' is the county's own row in Millfile, beside the district's row '01'; a
        // receipt needs both.
        c.execute(QStringLiteral("UPDATE Millfile SET SPC = ?, SMO = ? WHERE District = '00'"), {10.0, 5.0});
        t.insert(QStringLiteral("tbl_Printers"), {{"PrinterType", s(u"Letter")}, {"DeviceName", LetterPrinter}});
        t.insert(QStringLiteral("tbl_Printers"), {{"PrinterType", s(u"Receipt")}, {"DeviceName", ReceiptPrinter}});
        // Three special taxes at 0.5, 1.0 and 1.5 mills, which the amounts table prints as SPEC1
        // to SPEC3 with rates .500, 1.000 and 1.500.
        for (int n = 1; n <= 3; ++n)
            t.insert(QStringLiteral("Spectax"), {{"District", s(u"01")},
                                                 {"Ward", s(u"1")},
                                                 {"TaxKey", QStringLiteral("K%1").arg(n)},
                                                 {"Desc1", QStringLiteral("SPEC%1 ").arg(n)},
                                                 {"Mill", 0.5 * n}});
        // BillNo is right-justified in six places and Control padded with zeros to six. The
        // receipt rows carry the same values in the same form, which ties them to this bill.
        t.insert(QStringLiteral("ZRMaster"),
                 {{"District", s(u"01")},      {"Ward", s(u"1")},          {"Control", s(u"000123")},
                  {"BillNo", s(u"   101")},    {"Name", s(u"SMITH JOHN")}, {"CoOwner", s(u"SMITH MARY")},
                  {"Addr1", s(u"1 Oak Lane")}, {"Addr2", s(u"")},          {"City", s(u"Millton")},
                  {"State", s(u"PA")},         {"ZipCode", s(u"17000")},   {"ZipCode2", s(u"")},
                  {"Desc1", s(u"LOT 4")},      {"Desc2", s(u"")},          {"Desc3", s(u"")},
                  {"AssLand", 12000},          {"AssImpr", 30500},         {"SitusDesc1", s(u"1 OAK LANE")},
                  {"CPayFlag", s(u" ")},       {"TPayFlag", s(u" ")},      {"SPayFlag", s(u" ")},
                  {"CAddrFlag", s(u" ")}});
        // The name differs from the payor on the stored receipts, SMITH JOHN, so a test that sees
        // DOE JANE in the per capita window knows that the lookup reached the bill.
        t.insert(QStringLiteral("PCMaster"), {{"District", s(u"01")},
                                              {"Ward", s(u"1")},
                                              {"Control", s(u"000777")},
                                              {"BillNo", s(u"   501")},
                                              {"Name", s(u"DOE JANE")},
                                              {"Addr1", s(u"")},
                                              {"Addr2", s(u"")},
                                              {"City", s(u"Millton")},
                                              {"State", s(u"PA")},
                                              {"ZipCode", s(u"17000")},
                                              {"ZipCode2", s(u"1234")},
                                              {"OccuCode", s(u"12")},
                                              {"OccuDesc", s(u"CLERK")},
                                              {"OccuValue", 100},
                                              {"CPayFlag", s(u" ")},
                                              {"TPayFlag", s(u" ")},
                                              {"SPayFlag", s(u" ")},
                                              {"CAddrFlag", s(u" ")}});

        // The program is opened after the rows above are stored, so whatever it reads on opening
        // already finds them.
        openProgram(t);
        // Pins the "As Of" date of the payment record to 10/03/2022, whatever day the tests run.
        core::setToday(QDate(2022, 10, 3));
        // With the recording surface set, a print run draws into page instead of going to a
        // device. Tests that need the job and queue handling set the surface back to null first.
        print::setInstalledPrintersForTesting(QStringList{LetterPrinter, ReceiptPrinter});
        print::setPrinterSurfaceForTesting(&page);
    }

    /// A receipt row with every amount 0 and every flag blank; set() adds the rest.
    static db::Row receiptRow(BillKind kind, const QString &recnum = Recnum)
    {
        // Every amount column is written as 0 rather than left out, so a test can set just the
        // columns it cares about and the sums stay as expected. The column lists come from
        // data::info, so both kinds of bill share this code.
        db::Row r;
        r.set(QStringLiteral("Recnum"), recnum);
        r.set(QStringLiteral("Control"), kind == BillKind::RealEstate ? s(u"000123") : s(u"000777"));
        r.set(QStringLiteral("BillNo"), kind == BillKind::RealEstate ? s(u"   101") : s(u"   501"));
        // The day the payment was credited, which the footer prints as 04/15/22. It differs on
        // purpose from the date inside Recnum, so a page that mixed up the two would fail.
        r.set(QStringLiteral("RDate"), QDate(2022, 4, 15));
        for (const QString &c : data::info(kind).amountColumns)
            r.set(c, 0.0);
        for (const char *f : {"CPayFlag", "TPayFlag", "SPayFlag"})
            r.set(QString::fromLatin1(f), s(u" "));
        // Instalments and the map number belong to the real-estate receipt; the per capita row is
        // built without these columns.
        if (kind == BillKind::RealEstate) {
            for (const QString &c : data::info(kind).instalmentColumns)
                r.set(c, 0.0);
            for (const QString &c : data::info(kind).instalmentFlags)
                r.set(c, s(u" "));
            r.set(QStringLiteral("Map"), s(u"12-34-56"));
        }
        r.set(QStringLiteral("Payor"), s(u"SMITH JOHN"));
        r.set(QStringLiteral("PAddr1"), s(u"1 Oak Lane"));
        r.set(QStringLiteral("PCity"), s(u"Millton"));
        r.set(QStringLiteral("PState"), s(u"PA"));
        r.set(QStringLiteral("PZipCode"), s(u"17000"));
        r.set(QStringLiteral("Checknum"), s(u"CHECK # 1001"));
        for (const char *k : {"CDisbNum", "TDisbNum", "SDisbNum"})
            r.set(QString::fromLatin1(k), s(u"      "));
        return r;
    }

    // Its total is 569.40 over nine levy lines. The amounts test and several dump tests share it,
    // so a changed amount alters the golden dumps as well.
    static db::Row fullRealEstateReceipt();

    void insertReceipt(BillKind kind, const db::Row &row) { t.connection().insert(data::info(kind).receipt, row); }

    /// The real-estate bill's receipts: the county at discount with the first instalment;
    /// the second instalment on a receipt then voided, and again at penalty on 07/01/2022,
    /// a receipt the caller may add to.
    void insertInstalmentReceipts(const std::function<void(db::Row &)> &last = {})
    {
        // Pays the county 100.00 less 2.00, so 98.00, and the first school instalment of 100.00 at
        // face.
        db::Row first = receiptRow(BillKind::RealEstate, s(u"202204150001"));
        first.set(QStringLiteral("CPayFlag"), s(u"D"));
        first.set(QStringLiteral("County"), 100.0);
        first.set(QStringLiteral("DCounty"), -2.0);
        first.set(QStringLiteral("SPayFlag"), s(u"I"));
        first.set(QStringLiteral("Pay1Flag"), s(u"F"));
        first.set(QStringLiteral("Payment1"), 100.0);
        insertReceipt(BillKind::RealEstate, first);
        // Stored like a good receipt, with a payment of 100.00 in it; if voids were overlooked,
        // the payment record would come out 100.00 too high.
        db::Row voided = receiptRow(BillKind::RealEstate, s(u"202207010002"));
        voided.set(QStringLiteral("SPayFlag"), s(u"I"));
        voided.set(QStringLiteral("Pay2Flag"), s(u"P"));
        voided.set(QStringLiteral("Payment2"), 100.0);
        insertReceipt(BillKind::RealEstate, voided);
        // The receipt row itself stays as it was. This row, with the same receipt and bill number,
        // is what marks it void for the payment record.
        t.insert(QStringLiteral("ZRVoidReceipt"), {{"Recnum", s(u"202207010002")}, {"BillNo", s(u"   101")}});
        // Pays the second instalment of 100.00 with 10.00 penalty, so 110.00. The three receipts
        // together count as 98 + 100 + 110 = 308.00, the voided one left out.
        db::Row second = receiptRow(BillKind::RealEstate, s(u"202207010003"));
        second.set(QStringLiteral("SPayFlag"), s(u"I"));
        second.set(QStringLiteral("Pay2Flag"), s(u"P"));
        second.set(QStringLiteral("Payment2"), 100.0);
        second.set(QStringLiteral("PenPayment2"), 10.0);
        second.set(QStringLiteral("RDate"), QDate(2022, 7, 1));
        // The caller's changes must come before the insert, as they are made to the row in memory.
        // An empty function, the default, leaves the row as built above.
        if (last)
            last(second);
        insertReceipt(BillKind::RealEstate, second);
    }

    // Picks the table by kind and binds the number as a parameter. A number that is not stored
    // gives an empty set, which the amounts test uses on purpose.
    db::Recordset receiptRows(BillKind kind, const QString &recnum = Recnum)
    {
        return MainConnection.query(QStringLiteral("SELECT * FROM %1 WHERE Recnum = ?").arg(data::info(kind).receipt),
                                    {recnum});
    }

    // Tests pass what was read back, not the row they built, so the page is drawn from values as
    // the database returns them.
    db::Row readReceipt(BillKind kind, const QString &recnum = Recnum)
    {
        return db::Row::of(receiptRows(kind, recnum));
    }

    static receipts::ReceiptBoxes boxes()
    {
        // Stands for the texts in the payment window's boxes. It leaves out the second address
        // lines, the co-owner and the descriptions; fullBoxes fills those for the dump tests.
        receipts::ReceiptBoxes b;
        b.payor = s(u"SMITH JOHN");
        b.pAddr1 = s(u"1 Oak Lane");
        b.pCity = s(u"Millton");
        b.pState = s(u"PA");
        b.pZipCode = s(u"17000");
        b.name = s(u"SMITH JOHN");
        b.city = s(u"Millton");
        b.state = s(u"PA");
        b.zipCode = s(u"17000");
        b.checknum = s(u"CASH");
        b.control = s(u"000123");
        b.map = s(u"12-34-56");
        b.assLand = s(u"12000");
        b.assImpr = s(u"30500");
        return b;
    }

    /// The district's rows as they stand now.
    data::DistrictContext district() { return data::loadDistrictContext(MainConnection, QStringLiteral("2022")); }

    /// Draws one copy of a stored receipt as the payment window would print it.
    void draw(BillKind kind, const db::Row &row, const QString &caller = s(u"frmREReceivePayment"))
    {
        // Stores the row and then reads it back by its own number. A test that draws the same
        // number twice for one kind must delete the first row or use another number, or the query
        // finds both.
        insertReceipt(kind, row);
        // The district is loaded afresh here, so a test may change tbl_Twpboro or Millfile just
        // before drawing. Printing through PrintREReceipt uses CurrentDistrict instead, which is
        // refreshed by LoadDistrictContext.
        const receipts::ReceiptSource src = receipts::loadReceiptSource(
            district(), kind, caller, boxes(), readReceipt(kind, row.get(u"Recnum").toString()));
        report::PageFrame frame(page, receipts::receiptSetup());
        receipts::drawReceipt(frame, src, 1);
    }

    // Shared by the fixture's inserts and the program opened on it. The surface below records each
    // command with its position, font and page, which is what the checks read.
    test::TestDatabase t;
    RecordingSurface page;
};

// ---- The barcode ----

TEST_F(ReceiptsTest, BarcodeCarriesKindAndNumberInCode39Bars)
{
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        // Clears the first kind's page, so that exactly one barcode is found for the second.
        page.Cls();
        const QString recnum = kind == BillKind::RealEstate ? Recnum : s(u"202210030058");
        draw(kind, receiptRow(kind, recnum));
        // The asterisks are the start and stop characters of Code 39. Between them stand the kind,
        // 40 for real estate or 41 for per capita, and the twelve-digit number.
        const QString expected = (kind == BillKind::RealEstate ? s(u"*(40") : s(u"*(41")) + recnum + u'*';
        EXPECT_EQ(receipts::receiptBarcode(kind, recnum), expected);

        QList<DrawCommand> barcodes;
        // The barcode is drawn as ordinary text in a barcode font, so the font name is what finds
        // it.
        for (const DrawCommand &c : page.commands())
            if (c.kind == DrawCommand::Kind::Text && code39::isBarcodeFont(c.font.name))
                barcodes << c;
        ASSERT_EQ(barcodes.size(), 1);
        const DrawCommand &bar = barcodes.first();
        EXPECT_EQ(bar.text, expected);
        EXPECT_EQ(bar.x1, 6150);
        EXPECT_EQ(bar.font.size, 14);
        EXPECT_FALSE(bar.font.bold);
        // The "(" draws no bars: the scanner reads the kind and the number alone.
        EXPECT_EQ(code39::pattern(bar.text), code39::pattern(QString(expected).remove(u'(')));
        // Sixteen characters draw bars: two asterisks, two digits of kind and twelve of the
        // number. Each Code 39 character has five bars, which makes 80; the "(" adds none.
        EXPECT_EQ(code39::bars(bar.text, bar.x1, bar.y1, 14).size(), (2 + 2 + 12) * 5);
        // The bars must end before 11050, starting from 6150. A longer text or a larger size would
        // run past that edge.
        EXPECT_LT(bar.x1 + code39::textWidth(bar.text, 14), 11050);
        EXPECT_TRUE(page.texts().contains(QStringLiteral("Receipt #: 2022-10-03-") + recnum.right(4)));
    }
}

// ---- The footer's credit line ----

TEST_F(ReceiptsTest, CreditLineNamesEachBodyAndItsPeriod)
{
    const struct
    {
        const char *name;
        BillKind kind;
        const char16_t *btFlag, *c, *t, *sc, *pay1, *pay2;
        const char16_t *credit, *instalments;
    } cases[] = {
        {"borough_discount_and_face", BillKind::RealEstate, u"B", u"D", u" ", u"F", u" ", u" ",
         u"Your payment was credited on 04/15/22. (County paid at Discount. School paid at Face.)", nullptr},
        {"borough_all_three", BillKind::RealEstate, u"B", u"D", u"P", u"F", u" ", u" ",
         u"Your payment was credited on 04/15/22. (County paid at Discount. Borough paid at Penalty. School paid at "
         u"Face.)",
         nullptr},
        // Instalments only: no parenthesis on the credit line, the instalments on the next.
        {"instalments", BillKind::RealEstate, u"T", u" ", u" ", u"I", u"F", u"P",
         u"Your payment was credited on 04/15/22. ",
         u"Installment payments received. (Payment #1 paid at Face. Payment #2 paid at Penalty.)"},
        // A flag outside T, B and C names no municipality.
        {"unknown_municipality", BillKind::RealEstate, u"X", u" ", u"F", u" ", u" ", u" ",
         u"Your payment was credited on 04/15/22. ", nullptr},
        {"per_capita_nothing_paid", BillKind::PerCapita, u"T", u" ", u" ", u" ", u" ", u" ",
         u"Your payment was credited on 04/15/22. ()", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        page.Cls();
        // The municipality's flag decides its name on the line: B gives Borough. It is changed
        // before draw, which loads the district again.
        MainConnection.execute(QStringLiteral("UPDATE tbl_Twpboro SET BTFlag = ?"), {s(c.btFlag)});
        // The cases reuse one receipt number, so earlier rows must go, or reading the receipt back
        // would find more than one.
        MainConnection.execute(QStringLiteral("DELETE FROM ZRReceipt"));
        MainConnection.execute(QStringLiteral("DELETE FROM PCReceipt"));
        db::Row r = receiptRow(c.kind);
        r.set(QStringLiteral("CPayFlag"), s(c.c));
        r.set(QStringLiteral("TPayFlag"), s(c.t));
        r.set(QStringLiteral("SPayFlag"), s(c.sc));
        // The instalment flags exist on the real-estate row alone, as receiptRow builds it.
        if (c.kind == BillKind::RealEstate) {
            r.set(QStringLiteral("Pay1Flag"), s(c.pay1));
            r.set(QStringLiteral("Pay2Flag"), s(c.pay2));
        }
        draw(c.kind, r);
        const QStringList texts = page.texts();
        EXPECT_TRUE(texts.contains(s(c.credit))) << texts.join(u'\n').toStdString();
        if (c.instalments) {
            EXPECT_TRUE(texts.contains(s(c.instalments)));
        }
        // The duplicate mark depends on the calling window. Here draw names the payment window, so
        // neither that mark nor a void mark may appear.
        EXPECT_FALSE(texts.contains(s(u"DUPLICATE RECEIPT")));
        EXPECT_FALSE(texts.filter(s(u"VOIDED")).size());
        EXPECT_TRUE(texts.contains(s(u"Thank you for your payment!")));
    }
}

// ---- The amounts tables ----

TEST_F(ReceiptsTest, EveryLevyLineOfTheTotalHasARowOfItsOwn)
{
    // COUNTY takes in the library tax: County 100.00 and C1Face 10.00 print as one face of
    // $110.00, and the discounts -2.00 and -.20 as -$2.20. LIBRARY therefore has a line with no
    // amounts, while the county debt, C2Face, has a row of its own: 20.00 less .40 is 19.60.
    draw(BillKind::RealEstate, fullRealEstateReceipt());

    const QList<TableRow> rows = tableRows(page);
    const QList<TableRow> expected = {
        {s(u"2022"), s(u"COUNTY"), s(u"  4.750"), m(u"$110.00"), m(u"-$2.20"), {}, m(u"$107.80")},
        {s(u"2022"), s(u"LIBRARY"), {}, {}, {}, {}, {}},
        {s(u"2022"), s(u"DEBT"), s(u"   .500"), m(u"$20.00"), m(u"-$.40"), {}, m(u"$19.60")},
        {s(u"2022"), s(u"TOWNSHIP"), s(u"  1.500"), m(u"$50.00"), {}, {}, m(u"$50.00")},
        {s(u"2022"), s(u"SPEC1"), s(u"   .500"), m(u"$5.00"), {}, {}, m(u"$5.00")},
        {s(u"2022"), s(u"SPEC2"), s(u"  1.000"), m(u"$6.00"), {}, {}, m(u"$6.00")},
        {s(u"2022"), s(u"SPEC3"), s(u"  1.500"), m(u"$7.00"), {}, {}, m(u"$7.00")},
        {s(u"2022"), s(u"SCHOOL"), s(u" 20.000"), m(u"$300.00"), {}, m(u"$30.00"), m(u"$330.00")},
        {s(u"2022"), s(u"SCH DEBT"), s(u"  1.250"), m(u"$40.00"), {}, m(u"$4.00"), m(u"$44.00")},
    };
    // The sizes must agree before the loop, which indexes both lists by the same i.
    ASSERT_EQ(rows.size(), expected.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], expected[i]) << i;

    // The rows add up to the grand total.
    core::Money sum;
    for (const TableRow &row : rows)
        sum += cellMoney(row.total);
    EXPECT_EQ(grandTotal(page), m(u"$569.40"));
    // 107.80 + 19.60 + 50.00 + 5.00 + 6.00 + 7.00 + 330.00 + 44.00 = 569.40. A levy counted in the
    // total but given no row would break this equality.
    EXPECT_EQ(cellMoney(grandTotal(page)), sum);
}

TEST_F(ReceiptsTest, CountyOnlyAndPerCapitaTables)
{
    // With only the county paid, the municipality and the school get no rows at all, and the
    // library keeps its line below the county's.
    db::Row county = receiptRow(BillKind::RealEstate);
    county.set(QStringLiteral("CPayFlag"), s(u"F"));
    county.set(QStringLiteral("County"), 100.0);
    county.set(QStringLiteral("C1Face"), 10.0);
    draw(BillKind::RealEstate, county);
    EXPECT_EQ(tableRows(page), (QList<TableRow>{
                                   {s(u"2022"), s(u"COUNTY"), s(u"  4.750"), m(u"$110.00"), {}, {}, m(u"$110.00")},
                                   {s(u"2022"), s(u"LIBRARY"), {}, {}, {}, {}, {}},
                               }));
    EXPECT_EQ(grandTotal(page), m(u"$110.00"));

    // Per capita: two lines a body, each only when its face is not 0; the county's rate
    // comes from the county row.
    page.Cls();
    // Q is no known municipal flag. The credit line leaves such a municipality out, but the table
    // must still show its amount, so it prints the word MUNICIPALITY.
    MainConnection.execute(QStringLiteral("UPDATE tbl_Twpboro SET BTFlag = 'Q'"));
    db::Row pc = receiptRow(BillKind::PerCapita);
    pc.set(QStringLiteral("CPayFlag"), s(u"D"));
    pc.set(QStringLiteral("TPayFlag"), s(u"F"));
    pc.set(QStringLiteral("SPayFlag"), s(u"F"));
    // County lines are 10.00 less .20 and 5.00 less .10, so 9.80 and 4.90. With 5.00 for the
    // municipality and 10.00 for the school the total is 29.70. TOccupation and SOccupation stay 0
    // and so give no row.
    pc.set(QStringLiteral("CPerCapita"), 10.0);
    pc.set(QStringLiteral("DCPerCapita"), -0.2);
    pc.set(QStringLiteral("COccupation"), 5.0);
    pc.set(QStringLiteral("DCOccupation"), -0.1);
    pc.set(QStringLiteral("TPerCapita"), 5.0);
    pc.set(QStringLiteral("SPerCapita"), 10.0);
    draw(BillKind::PerCapita, pc);
    EXPECT_EQ(tableRows(page),
              (QList<TableRow>{
                  {s(u"2022"), s(u"COUNTY"), s(u"  10.00"), m(u"$10.00"), m(u"-$.20"), {}, m(u"$9.80")},
                  {s(u"2022"), s(u"COUNTY"), s(u"   5.00"), m(u"$5.00"), m(u"-$.10"), {}, m(u"$4.90")},
                  // An unknown municipal flag prints a fixed word.
                  {s(u"2022"), s(u"MUNICIPALITY"), s(u"   5.00"), m(u"$5.00"), {}, {}, m(u"$5.00")},
                  {s(u"2022"), s(u"SCHOOL"), s(u"  10.00"), m(u"$10.00"), {}, {}, m(u"$10.00")},
              }));
    EXPECT_EQ(grandTotal(page), m(u"$29.70"));
    EXPECT_TRUE(page.texts().contains(s(u"PER CAPITA TAX PAYMENT - TAX YEAR 2022")));
    EXPECT_TRUE(page.texts().contains(s(u"RATE")));
}

// ---- Copies ----

TEST_F(ReceiptsTest, CopiesQuestionTakesZeroToNineAndAsksAgainOtherwise)
{
    // A script step: a typed answer ("t" then the text) or a button ("b" then its code).
    const struct
    {
        // The values in each row: the scripted steps, whether a number was accepted, the number,
        // and the message boxes expected. A cancelled question has 7 as its number, which no other
        // case uses.
        const char *name;
        QStringList script;
        bool accepted;
        int copies;
        QStringList messages; // the message boxes shown, in order
    } cases[] = {
        {"zero", {s(u"t0")}, true, 0, {}},
        {"two", {s(u"t2")}, true, 2, {}},
        {"ten_then_one",
         {s(u"t10"), s(u"b1"), s(u"t1")},
         true,
         1,
         {s(u"Invalid Number Of Receipts. Number must be between 0 and 9.")}},
        {"negative_then_large",
         {s(u"t-1"), s(u"b1"), s(u"t99999"), s(u"b1"), s(u"t3")},
         true,
         3,
         {s(u"Invalid Number Of Receipts. Number must be between 0 and 9."),
          s(u"Invalid Number Of Receipts. Number must be between 0 and 9.")}},
        {"letters", {s(u"tabc"), s(u"b1"), s(u"t4")}, true, 4, {s(u"Number Of Receipts Must Be Numeric.")}},
        {"half_to_even", {s(u"t2.5")}, true, 2, {}},
        {"cancel_no_then_one",
         {s(u"t"), QStringLiteral("b%1").arg(mb::No), s(u"t1")},
         true,
         1,
         {s(u"Are you sure you want to cancel the printing of this receipt?")}},
        {"cancel_yes",
         {s(u"t"), QStringLiteral("b%1").arg(mb::Yes), s(u"b1")},
         false,
         7,
         {s(u"Are you sure you want to cancel the printing of this receipt?"), s(u"Receipt NOT printed.")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the boxes and answers of the previous case, so that both the shown list and the
        // pending count belong to this one.
        dialogs.clear();
        QString lastTyped;
        for (const QString &step : c.script) {
            // The step "t" alone types nothing, which the question takes as a wish to cancel and
            // asks to confirm: No asks for the number again, Yes ends with no number. The script
            // must follow the order in which the boxes will open.
            if (step.startsWith(u't')) {
                lastTyped = step.mid(1);
                dialogs.type(lastTyped);
            } else {
                dialogs.answer(step.mid(1).toInt());
            }
        }
        const std::optional<int> copies = receipts::AskNumberOfCopies();
        EXPECT_EQ(copies.has_value(), c.accepted);
        // An accepted 0 and a cancelled question are different results: 0 has a value, a cancelled
        // one has none and turns into 7 here. In the half_to_even case 2.5 is accepted as 2.
        EXPECT_EQ(copies.value_or(7), c.copies);
        QStringList messages;
        for (const ShownBox &b : dialogs.shown()) {
            // The question is checked on each showing, also when it is asked again after a
            // refusal; the other boxes are collected in order for the comparison below.
            if (b.kind == ShownBox::Kind::Input) {
                EXPECT_EQ(b.text, s(u"Enter the number of receipts to print:"));
                EXPECT_EQ(b.title, s(u"Print Receipt"));
            } else {
                messages << b.text;
            }
        }
        EXPECT_EQ(messages, c.messages);
        // Every scripted answer must have been used. One left over would mean the question was
        // asked fewer times than expected.
        EXPECT_EQ(dialogs.pending(), 0);
    }
}

TEST_F(ReceiptsTest, TwoCopiesAreTwoWholePagesOnTheReceiptPrinter)
{
    // Starts from the other printer, so the name checked after printing shows that the run itself
    // changed to the receipt printer.
    print::selectPrinter(LetterPrinter);
    db::Row r = receiptRow(BillKind::RealEstate);
    r.set(QStringLiteral("CPayFlag"), s(u"F"));
    r.set(QStringLiteral("County"), 100.0);
    insertReceipt(BillKind::RealEstate, r);
    EXPECT_TRUE(
        PrintREReceipt(CurrentDistrict, s(u"frmREReceivePayment"), boxes(), readReceipt(BillKind::RealEstate), 2));
    EXPECT_EQ(print::currentPrinterName(), ReceiptPrinter);
    // The copies share one document: the end is counted once while each copy has its own page.
    EXPECT_EQ(page.endDocCount(), 1);
    int pages = 0;
    // Each copy brings one NewPage command, so two copies give two, unlike the payment record,
    // where the command is found only between pages.
    for (const DrawCommand &c : page.commands())
        pages += c.kind == DrawCommand::Kind::NewPage;
    EXPECT_EQ(pages, 2);
    for (int p = 1; p <= 2; ++p) {
        QStringList texts;
        for (const DrawCommand &c : page.commands())
            if (c.kind == DrawCommand::Kind::Text && c.page == p)
                texts << c.text;
        EXPECT_TRUE(texts.contains(s(u"Test Township Tax Collector"))) << p;
        EXPECT_TRUE(texts.contains(s(u"Jane Collector"))) << p;
        EXPECT_TRUE(texts.contains(s(u"Control #: 01-1-000123"))) << p;
        EXPECT_TRUE(texts.contains(s(u"Thank you for your payment!"))) << p;
        EXPECT_EQ(tableRows(page, p).size(), 2) << p; // county and library
    }

    // Without a receipt printer: the message, and nothing printed.
    page.Cls();
    // The printer is looked up by its PrinterType row at each print, so removing the row is
    // enough, even with the device still installed.
    MainConnection.execute(QStringLiteral("DELETE FROM tbl_Printers WHERE PrinterType = 'Receipt'"));
    dialogs.answer(mb::OK);
    EXPECT_FALSE(
        PrintREReceipt(CurrentDistrict, s(u"frmREReceivePayment"), boxes(), readReceipt(BillKind::RealEstate), 2));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, s(u"There is currently no receipt printer assigned."));
    EXPECT_EQ(dialogs.shown().first().title, s(u"Printer Error"));
    EXPECT_EQ(mb::iconOf(dialogs.shown().first().style), mb::Critical);
    EXPECT_TRUE(page.commands().isEmpty());
    EXPECT_EQ(page.endDocCount(), 1);
}

// ---- The reprint windows ----

void activate(QWidget *w)
{
    // The reprint windows look a number up only while they are the active one. activateWindow
    // merely asks the window system, so Qt's own idea of the active window is set as well.
    w->activateWindow();
    QApplication::setActiveWindow(w);
}

TEST_F(ReceiptsTest, ReprintOfAVoidedReceiptIsADuplicateWithItsVoidMark)
{
    // Another district's municipality stored first: the lookup must not take it.
    MainConnection.execute(QStringLiteral("DELETE FROM tbl_Twpboro"));
    t.insert(QStringLiteral("tbl_Twpboro"),
             {{"District", s(u"02")}, {"Ward", s(u"1")}, {"Twpboro", s(u"Other Borough")}, {"BTFlag", s(u"B")}});
    t.insert(QStringLiteral("tbl_Twpboro"),
             {{"District", s(u"01")}, {"Ward", s(u"1")}, {"Twpboro", s(u"Test Township")}, {"BTFlag", s(u"T")}});
    // The program's CurrentDistrict was loaded before the rows changed. The window and its
    // printing read it, so it must be loaded again here.
    LoadDistrictContext();
    db::Row r = receiptRow(BillKind::RealEstate);
    r.set(QStringLiteral("CPayFlag"), s(u"F"));
    r.set(QStringLiteral("SPayFlag"), s(u"F"));
    r.set(QStringLiteral("County"), 100.0);
    r.set(QStringLiteral("School"), 300.0);
    // A void date on the receipt row is what makes the reprint say VOIDED 10/05/2022.
    r.set(QStringLiteral("VDate"), QDate(2022, 10, 5));
    insertReceipt(BillKind::RealEstate, r);

    auto &f = instance<frmREReprintReceipt>();
    f.Show();
    activate(&f);
    EXPECT_EQ(f.Caption(), s(u"Reprint A Receipt"));
    f.txtRecnum->setText(Recnum);
    // Called directly, as no focus really moves in the test. It fills the boxes from the bill and
    // the receipt and enables PRINT.
    f.txtRecnum_LostFocus();
    EXPECT_EQ(f.lblTwpBoro->Caption(), s(u"Test Township"));
    EXPECT_EQ(f.txtName->Text(), s(u"SMITH JOHN"));
    EXPECT_EQ(f.txtCTotal->Text(), s(u"$100.00"));
    EXPECT_EQ(f.txtSTotal->Text(), s(u"$300.00"));
    // County 100.00 and school 300.00 make the 400.00; a levy line with nothing paid shows as
    // $.00.
    EXPECT_EQ(f.txtAmount->Text(), s(u"$400.00"));
    EXPECT_EQ(f.txtC2Face->Text(), s(u"$.00"));
    EXPECT_TRUE(f.cmdPrint->isEnabled());

    // Answers are queued before the click, since the boxes open inside it: first the number of
    // copies, then the closing message.
    dialogs.type(s(u"2")).answer(mb::OK);
    f.cmdPrint_Click();
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[1].text, s(u"Receipt Printed"));
    EXPECT_EQ(dialogs.shown()[1].title, s(u"Reprint Receipt"));
    const QStringList texts = page.texts();
    // Two copies were asked for, so each of these texts must come twice, and no copy may lack the
    // duplicate or void mark.
    EXPECT_EQ(texts.count(s(u"DUPLICATE RECEIPT")), 2);
    EXPECT_EQ(texts.count(s(u"VOIDED 10/05/2022")), 2);
    EXPECT_EQ(texts.count(s(u"Control #: 01-1-000123")), 2);
    EXPECT_EQ(texts.count(s(u"Test Township Tax Collector")), 2);
    EXPECT_EQ(texts.count(s(u"Land:")), 2);
    // Land 12,000 and improvements 30,500 from the bill add up to 42,500.
    EXPECT_EQ(texts.count(QString(9, u' ') + s(u"42,500")), 2); // the assessed total
    EXPECT_TRUE(f.txtRecnum->Text().isEmpty());                 // cleared after printing
    EXPECT_FALSE(f.cmdPrint->isEnabled());
}

TEST_F(ReceiptsTest, ReprintAmountsAddEachLinesThreeColumnsToTheCentByBody)
{
    db::Row re = receiptRow(BillKind::RealEstate);
    // The first pair is written out in full to give the list its element type; the braces after it
    // then convert to the same pair.
    for (const auto &[column, value] : {std::pair{"County", 100.0},
                                        {"DCounty", -2.0},
                                        {"C1Face", 10.125},
                                        {"C2Face", 5.125},
                                        {"Twp", 50.0},
                                        {"S2Face", 3.0},
                                        {"PS2Face", 0.3},
                                        {"School", 300.0}})
        re.set(QString::fromLatin1(column), value);
    insertReceipt(BillKind::RealEstate, re);
    db::Row pc = receiptRow(BillKind::PerCapita);
    for (const auto &[column, value] :
         {std::pair{"CPerCapita", 10.0}, {"DCPerCapita", -0.2}, {"TOccupation", 5.0}, {"SPerCapita", 1.005}})
        pc.set(QString::fromLatin1(column), value);
    insertReceipt(BillKind::PerCapita, pc);
    const auto texts = [](const QList<core::Money> &amounts) {
        QStringList each;
        for (const core::Money &m : amounts)
            each << m.toString(4);
        return each.join(u' ');
    };

    // The order of lines is County, C1Face, C2Face, then Twp and the three special taxes, then
    // School and Sch1Face. County is 100.00 - 2.00 = 98.00 and the second special tax 3.00 + .30 =
    // 3.30.
    const receipts::ReceiptAmounts r =
        receipts::receiptAmounts(BillKind::RealEstate, receiptRows(BillKind::RealEstate));
    // Each line rounds half away from zero before the sums; the special tax adds its penalty.
    EXPECT_EQ(texts(r.lines), s(u"98.0000 10.1300 5.1300 50.0000 0.0000 3.3000 0.0000 300.0000 0.0000"));
    // 98.00 + 10.13 + 5.13 = 113.26 for the county. Summing first and rounding afterwards would
    // give 113.25, so the order of the two steps shows in the result.
    EXPECT_EQ(texts({r.bodies[0], r.bodies[1], r.bodies[2], r.total}), s(u"113.2600 53.3000 300.0000 466.5600"));

    const receipts::ReceiptAmounts p = receipts::receiptAmounts(BillKind::PerCapita, receiptRows(BillKind::PerCapita));
    // The county line is 10.00 - .20 = 9.80. The 1.005 has no exact binary value and lies just
    // below it, yet the line must give 1.01, so the rounding has to work on the decimal amount.
    EXPECT_EQ(texts(p.lines), s(u"9.8000 0.0000 0.0000 5.0000 1.0100 0.0000"));
    EXPECT_EQ(texts({p.bodies[0], p.bodies[1], p.bodies[2], p.total}), s(u"9.8000 5.0000 1.0100 15.8100"));

    // No receipt row: every amount zero.
    const receipts::ReceiptAmounts none =
        receipts::receiptAmounts(BillKind::PerCapita, receiptRows(BillKind::PerCapita, s(u"209912319999")));
    EXPECT_EQ(texts(none.lines), s(u"0.0000 0.0000 0.0000 0.0000 0.0000 0.0000"));
    EXPECT_TRUE(none.total.isZero());
}

TEST_F(ReceiptsTest, ReprintSaysPrintedOnlyWhenAReceiptWasPrinted)
{
    insertReceipt(BillKind::PerCapita, receiptRow(BillKind::PerCapita));
    auto &f = instance<frmPCReprintReceipt>();
    f.Show();
    activate(&f);
    // Run before each attempt so that every part starts from a receipt that was really found. An
    // ASSERT inside the lambda leaves only the lambda, though it still fails the test.
    const auto lookUp = [&] {
        f.txtRecnum->setText(Recnum);
        f.txtRecnum_LostFocus();
        ASSERT_EQ(f.txtName->Text(), s(u"DOE JANE"));
    };

    // Zero copies: nothing printed, no "Receipt Printed".
    lookUp();
    dialogs.type(s(u"0"));
    f.cmdPrint_Click();
    // The one box is the question itself. Zero is a valid answer, so neither an error nor a
    // closing message follows.
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(page.commands().isEmpty());
    EXPECT_EQ(page.endDocCount(), 0);

    // The number edited after the lookup: PRINT prints nothing and asks nothing.
    lookUp();
    dialogs.clear();
    // One digit is gone, so the boxes no longer belong to the number shown. The click handler is
    // called although the button is disabled, to check that it refuses by itself.
    f.txtRecnum->setText(s(u"20221003005"));
    EXPECT_FALSE(f.cmdPrint->isEnabled());
    f.cmdPrint_Click();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(page.commands().isEmpty());

    // No receipt printer: its message before the copies are asked, then no "Receipt Printed".
    MainConnection.execute(QStringLiteral("DELETE FROM tbl_Printers WHERE PrinterType = 'Receipt'"));
    lookUp();
    dialogs.answer(mb::OK);
    f.cmdPrint_Click();
    // A single box: the missing printer is reported before the number of copies is asked, so no
    // typed answer is needed.
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s(u"There is currently no receipt printer assigned."));
    EXPECT_TRUE(page.commands().isEmpty());

    // A receipt printer again: one duplicate copy and the message.
    t.insert(QStringLiteral("tbl_Printers"), {{"PrinterType", s(u"Receipt")}, {"DeviceName", ReceiptPrinter}});
    lookUp();
    dialogs.clear();
    dialogs.type(s(u"1")).answer(mb::OK);
    f.cmdPrint_Click();
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[1].text, s(u"Receipt Printed"));
    EXPECT_EQ(page.texts().count(s(u"DUPLICATE RECEIPT")), 1);
    // The bill number prints with its padding to six places, which is why blanks stand before 501.
    EXPECT_TRUE(page.texts().contains(s(u"Bill #:    501")));
}

TEST_F(ReceiptsTest, AReceiptWhoseJobTheQueueAbortsIsSaidSoAndPrintsAgain)
{
    // On the real printer, its queue standing in: the first job is aborted by the
    // queue, the second completes.
    insertReceipt(BillKind::RealEstate, receiptRow(BillKind::RealEstate));
    // Without the recording surface the receipt goes through the job code, which is what reads the
    // queue's answer.
    print::setPrinterSurfaceForTesting(nullptr);
    int jobs = 0;
    // The four functions answer, in order, for the printer's paper edges, the sending of a job,
    // the state of the queue and the state of a job. Those left empty are not needed here.
    print::setQueueSystemForTesting(print::QueueSystem{
        {},
        [&](const print::QueueJob &) { return ++jobs; },
        {},
        [&](const QString &, int job) {
            // The status as constructed is left alone for the second job, and the program takes it
            // as printed. Only job 1 is turned into an aborted one, with the queue's own words as
            // its message.
            print::JobStatus status;
            if (job == 1) {
                status.state = print::JobStatus::State::Aborted;
                status.message =
                    s(u"Job aborted due to backend errors; please consult the error_log file for details.");
            }
            return status;
        }});
    auto &f = instance<frmREReprintReceipt>();
    f.Show();
    activate(&f);
    f.txtRecnum->setText(Recnum);
    f.txtRecnum_LostFocus();
    dialogs.type(s(u"1")).answer(mb::OK);
    f.cmdPrint_Click();
    EXPECT_EQ(
        dialogs.texts().value(1),
        QStringLiteral("The receipt for receipt %1 did not print on %2: Job aborted due to backend errors; please "
                       "consult the error_log file for details. Print it again.")
            .arg(Recnum, ReceiptPrinter));
    // The number is kept after a failure, while a printed receipt clears it; the second click
    // needs no new lookup.
    EXPECT_EQ(f.txtRecnum->Text(), Recnum); // still shown, to print again
    dialogs.clear();
    dialogs.type(s(u"1")).answer(mb::OK);
    f.cmdPrint_Click();
    EXPECT_EQ(dialogs.texts().value(1), s(u"Receipt Printed"));
    EXPECT_EQ(jobs, 2);
}

TEST_F(ReceiptsTest, AReceiptCompletedWithThePrinterSayingItDidNotPrintIsNeverSaidPrinted)
{
    // The queue completes each job at once; its printer's reasons decide: none, no paper
    // (the job thrown away), no record of the job (printed or not, nobody knows).
    insertReceipt(BillKind::RealEstate, receiptRow(BillKind::RealEstate));
    print::setPrinterSurfaceForTesting(nullptr);
    const struct
    {
        const char *name;
        // The reasons are those the printer reports, and said is the message that must follow. The
        // message puts the reasons into words: media-empty-report becomes "out of paper".
        QStringList reasons;
        const char *said;
    } rows[] = {
        {"printed", {}, "Receipt Printed"},
        {"no paper",
         {s(u"media-empty-report"), s(u"media-needed-report")},
         "The receipt for receipt %1 did not print on %2: out of paper, paper needed. Print it again."},
        {"no record",
         {s(u"cups-ipp-missing-job-history")},
         "Whether the receipt for receipt %1 printed on %2 is not known: the printer kept no record of the job. If it "
         "did not come out, print it again."},
    };
    // The printer says so once it has taken the job: before it, it would be named before the job.
    QStringList reasons;
    // The functions below hold reasons and taken by reference, so each round of the loop changes
    // the printer's answer without installing a new queue system.
    bool taken = false;
    print::setQueueSystemForTesting(print::QueueSystem{{},
                                                       [&](const print::QueueJob &) {
                                                           taken = true;
                                                           return 1;
                                                       },
                                                       [&](const QString &) {
                                                           print::QueueState state;
                                                           // Before the job is taken the queue has nothing to
                                                           // report, so printing gets past the check made
                                                           // beforehand and the reasons count against the job.
                                                           if (taken)
                                                               state.reasons = reasons;
                                                           return state;
                                                       },
                                                       {}});
    auto &f = instance<frmREReprintReceipt>();
    f.Show();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        reasons = row.reasons;
        // Must be reset in each round, or the reasons would be there before the job and the
        // printer would be refused at the start.
        taken = false;
        activate(&f);
        f.txtRecnum->setText(Recnum);
        f.txtRecnum_LostFocus();
        dialogs.clear();
        dialogs.type(s(u"1")).answer(mb::OK);
        f.cmdPrint_Click();
        EXPECT_EQ(dialogs.texts().value(1),
                  QString::fromUtf8(row.said).replace(s(u"%1"), Recnum).replace(s(u"%2"), ReceiptPrinter));
    }
}

TEST_F(ReceiptsTest, AReprintStillPrintingIsSaidPrintedOnceItHas)
{
    // The queue takes the job and prints it a while: the window says nothing of it yet,
    // and "Receipt Printed" comes once the job has printed.
    insertReceipt(BillKind::RealEstate, receiptRow(BillKind::RealEstate));
    print::setPrinterSurfaceForTesting(nullptr);
    // Short steps between looks at the job, so the loop below sees the change of state quickly.
    print::setJobFollowTimes(60000, 10);
    QStringList told;
    // News that comes after the click has returned goes to this function and not to a message box,
    // so the test can collect it.
    print::setJobTeller([&](const print::SentJob &, const QString &text) { told << text; });
    bool done = false;
    print::setQueueSystemForTesting(print::QueueSystem{{},
                                                       [](const print::QueueJob &) { return 1; },
                                                       {},
                                                       [&](const QString &, int) {
                                                           // Answers Processing until the test sets done, so
                                                           // the job is surely still printing when the click
                                                           // returns.
                                                           print::JobStatus status;
                                                           status.state = done ? print::JobStatus::State::Completed
                                                                               : print::JobStatus::State::Processing;
                                                           return status;
                                                       }});
    auto &f = instance<frmREReprintReceipt>();
    f.Show();
    activate(&f);
    f.txtRecnum->setText(Recnum);
    f.txtRecnum_LostFocus();
    dialogs.type(s(u"1"));
    f.cmdPrint_Click();
    // Only the question was shown. A closing message here would claim a receipt that has not come
    // out yet.
    EXPECT_EQ(dialogs.texts(), QStringList{s(u"Enter the number of receipts to print:")});
    EXPECT_TRUE(told.isEmpty());
    done = true;
    QElapsedTimer clock;
    clock.start();
    // The job is followed from the event loop, so events have to be run by hand. The ten-second
    // limit turns a job that is never finished into a failed check and not an endless wait.
    while (print::followedJobs() > 0 && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(told, QStringList{s(u"Receipt Printed")});
    // The teller holds a reference to told, which ends with this test, so it has to be taken away
    // before the test returns.
    print::setJobTeller({});
    print::setJobFollowTimes(4 * 60 * 60 * 1000, 500);
}

TEST_F(ReceiptsTest, EachReprintWindowAnswersOnlyForItself)
{
    insertReceipt(BillKind::RealEstate, receiptRow(BillKind::RealEstate));
    insertReceipt(BillKind::PerCapita, receiptRow(BillKind::PerCapita));
    auto &re = instance<frmREReprintReceipt>();
    auto &pc = instance<frmPCReprintReceipt>();
    re.Show();
    pc.Show();
    activate(&pc);
    ASSERT_EQ(Form::activeForm(), &pc);
    re.txtRecnum->setText(Recnum);
    // Both kinds have a receipt with this number, so an inactive window that did look it up would
    // fill its name box and be caught.
    re.txtRecnum_LostFocus(); // not the active window: no lookup
    EXPECT_TRUE(re.txtName->Text().isEmpty());
    pc.txtRecnum->setText(Recnum);
    pc.txtRecnum_LostFocus();
    EXPECT_EQ(pc.txtName->Text(), s(u"DOE JANE"));

    // A number not on file is refused and the screen cleared.
    dialogs.answer(mb::OK);
    // A beginning of a stored number is not enough: the whole number must match.
    pc.txtRecnum->setText(s(u"20221003"));
    pc.txtRecnum_LostFocus();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, s(u"Receipt Number Not On File"));
    EXPECT_TRUE(pc.txtName->Text().isEmpty());
    EXPECT_TRUE(pc.txtRecnum->Text().isEmpty());
}

// The receipts query windows are later work: Query does nothing yet, so it stays
// disabled, as on the payment window, through a lookup and a cleared screen.
TEST_F(ReceiptsTest, ReprintQueryStaysDisabledUntilTheQueryWindowsExist)
{
    insertReceipt(BillKind::PerCapita, receiptRow(BillKind::PerCapita));
    auto &re = instance<frmREReprintReceipt>();
    auto &pc = instance<frmPCReprintReceipt>();
    EXPECT_FALSE(re.cmdQuery->isEnabled());
    EXPECT_FALSE(pc.cmdQuery->isEnabled());
    pc.Show();
    activate(&pc);
    pc.txtRecnum->setText(Recnum);
    pc.txtRecnum_LostFocus();
    // Makes sure the lookup took place; without it, a still disabled button would prove nothing
    // about the state after a lookup.
    ASSERT_EQ(pc.txtName->Text(), s(u"DOE JANE"));
    EXPECT_FALSE(pc.cmdQuery->isEnabled());
    pc.cmdClearScreen_Click();
    EXPECT_FALSE(pc.cmdQuery->isEnabled());
}

// ---- The payment record ----

TEST_F(ReceiptsTest, APaymentRecordStillPrintingIsSaidCompleteOnlyOnceItsJobHasPrinted)
{
    // The queue takes the job and prints it a while: nothing is said yet; "Printing
    // Complete" comes once it has printed, and a job thrown away is told as not printed.
    test::StillPrintingQueue queue;
    const db::Recordset bill = MainConnection.query(QStringLiteral("SELECT * FROM ZRMaster"));
    for (const bool paper : {true, false}) {
        SCOPED_TRACE(paper ? "printed" : "no paper");
        queue.told.clear();
        dialogs.clear();
        // The queue's counter runs on over both rounds, so the check is against its value before
        // this print.
        const int jobs = queue.jobs;
        PrintREPaymentInfo(CurrentDistrict, bill);
        EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        EXPECT_EQ(queue.jobs, jobs + 1);
        // The job ends only here, after the checks above. The same completed state stands for a
        // printed record or a lost one, and the printer's reasons alone tell which.
        queue.end(test::StillPrintingQueue::completed(paper ? QStringList{} : QStringList{s(u"media-empty-report")}));
        if (paper) {
            EXPECT_EQ(queue.told, QStringList{s(u"Printing Complete")});
        } else {
            EXPECT_EQ(queue.told.size(), 1);
            EXPECT_TRUE(queue.told.value(0).contains(s(u"did not print on %1: out of paper").arg(LetterPrinter)))
                << queue.told.value(0).toStdString();
        }
    }
}

TEST_F(ReceiptsTest, PaymentRecordShowsEachBodyAndTheInstalmentsWithTheTotal)
{
    // The flags on the bill decide which parts are told: discount for the county, exonerated for
    // the municipality and instalments for the school. The receipts then supply who paid, when and
    // how much.
    MainConnection.execute(QStringLiteral("UPDATE ZRMaster SET CPayFlag = 'D', TPayFlag = 'X', SPayFlag = 'I'"));
    insertInstalmentReceipts();

    const db::Recordset bill = MainConnection.query(QStringLiteral("SELECT * FROM ZRMaster"));
    dialogs.answer(mb::OK);
    PrintREPaymentInfo(CurrentDistrict, bill);
    // The payment record goes to the letter printer, not the receipt printer.
    EXPECT_EQ(print::currentPrinterName(), LetterPrinter);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, s(u"Printing Complete"));
    EXPECT_EQ(dialogs.shown().first().title, s(u"Print Payment Info"));

    const QString pad(10, u' ');
    const QStringList expected = {
        s(u"Real Estate"),
        s(u"Payment Record Receipt"),
        s(u"For"),
        s(u"Test Township"),
        s(u"Brelwick"),
        s(u"As Of 10/03/2022"),
        s(u"Tax Year: 2022          Tax Bill #: 101          Control #: 000123"),
        s(u"Owner:"),
        s(u"SMITH JOHN"),
        s(u"SMITH MARY"),
        s(u"1 Oak Lane"),
        s(u"Millton PA  17000"),
        s(u"Situs: 1 OAK LANE"),
        s(u"The COUNTY portion of this bill has been paid in full at DISCOUNT."),
        pad + s(u"Paid By: SMITH JOHN"),
        pad + s(u"Receipt #: 202204150001 - Check #: CHECK # 1001"),
        pad + s(u"Date Credited: 04/15/2022 - Amount Paid: $98.00"),
        s(u"The TOWNSHIP portion of this bill has been exonerated."),
        s(u"The SCHOOL PAYMENT #1 portion of this bill has been paid at FACE."),
        pad + s(u"Paid By: SMITH JOHN"),
        pad + s(u"Receipt #: 202204150001 - Check #: CHECK # 1001"),
        pad + s(u"Date Credited: 04/15/2022 - Amount Paid: $100.00"),
        s(u"The SCHOOL PAYMENT #2 portion of this bill has been paid at PENALTY."),
        pad + s(u"Paid By: SMITH JOHN"),
        pad + s(u"Receipt #: 202207010003 - Check #: CHECK # 1001"),
        pad + s(u"Date Credited: 07/01/2022 - Amount Paid: $110.00"),
        s(u"TOTAL PAID: $308.00"),
    };
    // Compares the whole list in order, so it also shows that the voided receipt 202207010002 is
    // left out. The exonerated part has one line only, since no payment stands behind it, and the
    // total is 98.00 + 100.00 + 110.00 = 308.00.
    EXPECT_EQ(page.texts(), expected);
    EXPECT_EQ(page.endDocCount(), 1);

    // Every line is centred on the page.
    for (const DrawCommand &c : page.commands())
        EXPECT_NEAR(c.x1 + surfaceTextWidth(c.font, c.text) / 2, 12240 / 2.0, 0.01) << c.text.toStdString();

    // No flag set: the no-payments line.
    page.Cls();
    dialogs.clear();
    // The receipts are still stored; clearing the flags on the bill alone is enough for the record
    // to say that nothing was paid.
    MainConnection.execute(QStringLiteral("UPDATE ZRMaster SET CPayFlag = ' ', TPayFlag = ' ', SPayFlag = ' '"));
    dialogs.answer(mb::OK);
    PrintREPaymentInfo(CurrentDistrict, MainConnection.query(QStringLiteral("SELECT * FROM ZRMaster")));
    EXPECT_EQ(page.texts().last(), s(u"There are no payments for this tax bill"));
}

// ---- Whole documents, as text dumps ----

/// Whole receipts and payment records, compared with their golden dumps.
class ReceiptDumpTest : public ReceiptsTest
{
protected:
    // Fixed texts that the golden dumps contain word for word, so an edit in them calls for new
    // dumps.
    static receipts::ReceiptBoxes fullBoxes();
    void payRealEstateBill();
};

/// Every box the party block prints, both address lines and the second zip code filled.
receipts::ReceiptBoxes ReceiptDumpTest::fullBoxes()
{
    receipts::ReceiptBoxes b;
    b.payor = s(u"FIRST NATIONAL MORTGAGE");
    b.pAddr1 = s(u"PO BOX 77");
    b.pAddr2 = s(u"ESCROW DEPT");
    b.pCity = s(u"Harbor City");
    b.pState = s(u"PA");
    b.pZipCode = s(u"17100");
    b.pZipCode2 = s(u"0077");
    b.name = s(u"SMITH JOHN");
    b.coOwner = s(u"SMITH MARY");
    b.addr1 = s(u"1 Oak Lane");
    // The quote marks are there on purpose, so the dump has to deal with text that contains them.
    b.addr2 = s(u"Apt \"B\"");
    b.city = s(u"Millton");
    b.state = s(u"PA");
    b.zipCode = s(u"17000");
    b.zipCode2 = s(u"1234");
    b.checknum = s(u"CHECK # 1001");
    b.control = s(u"000123");
    b.map = s(u"12-34-56");
    b.desc1 = s(u"LOT 4");
    b.desc2 = s(u"OAK LANE");
    b.desc3 = s(u"0.25 ACRES");
    b.assLand = s(u"12000");
    b.assImpr = s(u"30500");
    return b;
}

/// A real-estate receipt with a row on every levy line: county at discount with the
/// library and the county debt, the municipality at face with three special taxes,
/// the school at penalty with its debt.
db::Row ReceiptsTest::fullRealEstateReceipt()
{
    db::Row r = receiptRow(BillKind::RealEstate);
    r.set(QStringLiteral("CPayFlag"), s(u"D"));
    r.set(QStringLiteral("TPayFlag"), s(u"F"));
    r.set(QStringLiteral("SPayFlag"), s(u"P"));
    const struct
    {
        // Discount and penalty columns are named after the face column, with D or P in front:
        // S2Face goes with DS2Face and PS2Face. The table therefore gives only the face's name and
        // the three amounts.
        const char *face;
        double amount, d, p;
    } lines[] = {
        {"County", 100, -2, 0}, {"C1Face", 10, -0.2, 0}, {"C2Face", 20, -0.4, 0},
        {"Twp", 50, 0, 0},      {"S1Face", 5, 0, 0},     {"S2Face", 6, 0, 0},
        {"S3Face", 7, 0, 0},    {"School", 300, 0, 30},  {"Sch1Face", 40, 0, 4},
    };
    for (const auto &l : lines) {
        const QString face = QString::fromLatin1(l.face);
        r.set(face, l.amount);
        r.set(u'D' + face, l.d);
        r.set(u'P' + face, l.p);
    }
    return r;
}

TEST_F(ReceiptDumpTest, WholeRealEstateReceiptAsADump)
{
    const db::Row row = fullRealEstateReceipt();
    insertReceipt(BillKind::RealEstate, row);
    // The source is built from district(), read from the database. The print run at the end uses
    // CurrentDistrict, and equal dumps show that both ways give the same page.
    const receipts::ReceiptSource source = receipts::loadReceiptSource(
        district(), BillKind::RealEstate, s(u"frmREReceivePayment"), fullBoxes(), readReceipt(BillKind::RealEstate));
    // A surface of its own keeps this drawing apart from page, which the print run fills later.
    // The inner block closes the frame before the result is looked at.
    RecordingSurface drawn;
    {
        report::PageFrame frame(drawn, receipts::receiptSetup());
        receipts::drawReceipt(frame, source, 1);
    }
    const QString dump = print::textDump(drawn.commands());
    EXPECT_TRUE(test::matchesGolden(u"receipts/re_full", dump));
    EXPECT_EQ(drawn.endDocCount(), 1);
    // All of it on the letter page, the footer frame too: lines are as high as the
    // face's ascent and descent, without the face's extra line gap.
    for (const DrawCommand &c : drawn.commands())
        EXPECT_LE(std::max(c.y1, c.y2), paperTwips(Paper::Letter, PageOrientation::Portrait).height())
            << c.text.toStdString();

    // The receipt printer's run draws the very same page from CurrentDistrict.
    ASSERT_TRUE(
        PrintREReceipt(CurrentDistrict, s(u"frmREReceivePayment"), fullBoxes(), readReceipt(BillKind::RealEstate), 1));
    EXPECT_EQ(print::textDump(page.commands()), dump);
}

TEST_F(ReceiptDumpTest, TheReceiptPrinterMustHoldTheReceiptsLayout)
{
    const db::Row row = fullRealEstateReceipt();
    insertReceipt(BillKind::RealEstate, row);
    // The layout the printer's paper is checked against holds all of a full receipt.
    const receipts::ReceiptSource source = receipts::loadReceiptSource(
        district(), BillKind::RealEstate, s(u"frmREReceivePayment"), fullBoxes(), readReceipt(BillKind::RealEstate));
    RecordingSurface drawn;
    {
        report::PageFrame frame(drawn, receipts::receiptSetup());
        receipts::drawReceipt(frame, source, 1);
    }
    // The union of the ink of all commands is the area the receipt really covers, frames and lines
    // included.
    QRectF ink;
    for (const DrawCommand &c : drawn.commands())
        ink |= commandInk(c);
    // The width must agree to within 1, while the height may be less than the layout says. If a
    // change makes the receipt larger, the stated layout size must grow with it, or a paper too
    // small for it would be accepted.
    EXPECT_NEAR(ink.width(), receiptLayoutSize().width(), 1);
    EXPECT_LE(ink.height(), receiptLayoutSize().height());

    // A printer with no letter paper is named and prints nothing; one whose letter
    // paper prints less than the receipt prints it fitted, as Select Printer says. One the
    // print server cannot reach describes no paper, and is named as out of reach.
    const struct
    {
        const char *name;
        // No value means the printer describes no letter paper; default margins mean it prints to
        // the very edge. The state has a default, so only the unreachable printer has to give one.
        std::optional<QMarginsF> edges;
        const char *refusal, *note;
        print::QueueState state = {};
    } rows[] = {
        {"roll", std::nullopt,
         "The receipt printer Receipt 80mm cannot print the receipt: it has no letter paper. "
         "Choose one in Select Printer.",
         ""},
        {"quarter inch", QMarginsF(360, 360, 360, 360), "",
         "The receipt printer Receipt 80mm prints the receipt at 97 % of its size: its letter paper prints 8.00 x "
         "10.50 in, and the receipt needs 7.34 x 10.80 in."},
        {"no edges", QMarginsF(), "", ""},
        {"out of reach", std::nullopt,
         "The receipt printer Receipt 80mm cannot be reached: the print server cannot reach the printer. Nothing was "
         "sent to it. Switch it on and connect it, then print again, or choose another in Select Printer.",
         "",
         [] {
             print::QueueState away;
             away.reasons = {s(u"connecting-to-device")};
             return away;
         }()},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // The functions given to the queue system take copies, so they do not refer to the table
        // row or to this round's variables.
        const std::optional<QMarginsF> edges = r.edges;
        const print::QueueState state = r.state;
        print::setQueueSystemForTesting(print::QueueSystem{
            [edges](const QString &, Paper) { return edges; }, {}, [state](const QString &) { return state; }, {}});
        page.Cls();
        dialogs.clear();
        const bool prints = !*r.refusal;
        if (!prints)
            dialogs.answer(mb::OK);
        EXPECT_EQ(PrintREReceipt(CurrentDistrict, s(u"frmREReceivePayment"), fullBoxes(),
                                 readReceipt(BillKind::RealEstate), 1),
                  prints);
        // The payment window's receipt, saved already, is named to be printed later.
        const QString notSent = s(u" The payment was saved as receipt %1, but its receipt was not printed. Print it "
                                  u"from Reprint Receipt.")
                                    .arg(readReceipt(BillKind::RealEstate).get(u"Recnum").toString());
        EXPECT_EQ(dialogs.texts(), prints ? QStringList() : QStringList{QString::fromLatin1(r.refusal) + notSent});
        EXPECT_EQ(page.commands().isEmpty(), !prints);
        EXPECT_EQ(receiptScaleNote(s(u"Receipt 80mm")), QString::fromLatin1(r.note));
    }
}

TEST_F(ReceiptDumpTest, DuplicateOfAVoidedInstalmentReceiptAsADump)
{
    db::Row r = receiptRow(BillKind::RealEstate);
    r.set(QStringLiteral("CPayFlag"), s(u"F"));
    r.set(QStringLiteral("County"), 100.0);
    r.set(QStringLiteral("SPayFlag"), s(u"I"));
    r.set(QStringLiteral("Pay1Flag"), s(u"F"));
    r.set(QStringLiteral("Pay2Flag"), s(u"P"));
    r.set(QStringLiteral("School"), 200.0);
    r.set(QStringLiteral("PSchool"), 10.0);
    r.set(QStringLiteral("VDate"), QDate(2022, 10, 5));
    // Naming the reprint window as the caller is what puts the duplicate mark on the page; the
    // void mark comes from VDate.
    draw(BillKind::RealEstate, r, s(u"frmREReprintReceipt"));
    EXPECT_TRUE(test::matchesGolden(u"receipts/re_duplicate_voided", print::textDump(page.commands())));
}

TEST_F(ReceiptDumpTest, WholePerCapitaReceiptAsADump)
{
    // B makes the municipality a borough in the footer and the table, so this dump covers a
    // wording that the township dumps do not.
    MainConnection.execute(QStringLiteral("UPDATE tbl_Twpboro SET BTFlag = 'B', Twpboro = 'Millton Borough'"));
    db::Row r = receiptRow(BillKind::PerCapita);
    r.set(QStringLiteral("CPayFlag"), s(u"D"));
    r.set(QStringLiteral("TPayFlag"), s(u"F"));
    r.set(QStringLiteral("SPayFlag"), s(u"P"));
    const struct
    {
        const char *face;
        double amount, d, p;
    } lines[] = {
        {"CPerCapita", 10, -0.2, 0}, {"COccupation", 5, -0.1, 0}, {"TPerCapita", 5, 0, 0},
        {"SPerCapita", 10, 0, 1},    {"SOccupation", 10, 0, 1},
    };
    for (const auto &l : lines) {
        const QString face = QString::fromLatin1(l.face);
        r.set(face, l.amount);
        r.set(u'D' + face, l.d);
        r.set(u'P' + face, l.p);
    }
    // Starts from the real-estate texts and changes the control number and the name to those of
    // the per capita bill.
    receipts::ReceiptBoxes b = fullBoxes();
    b.control = s(u"000777");
    b.name = s(u"DOE JANE");
    insertReceipt(BillKind::PerCapita, r);
    const receipts::ReceiptSource source = receipts::loadReceiptSource(
        district(), BillKind::PerCapita, s(u"frmPCReceivePayment"), b, readReceipt(BillKind::PerCapita));
    report::PageFrame frame(page, receipts::receiptSetup());
    receipts::drawReceipt(frame, source, 1);
    EXPECT_TRUE(test::matchesGolden(u"receipts/pc_full", print::textDump(page.commands())));
}

TEST_F(ReceiptDumpTest, AnErrorWhileDrawingDropsTheReceiptUnprinted)
{
    insertReceipt(BillKind::RealEstate, fullRealEstateReceipt());
    receipts::ReceiptSource source = receipts::loadReceiptSource(
        district(), BillKind::RealEstate, s(u"frmREReceivePayment"), fullBoxes(), readReceipt(BillKind::RealEstate));
    // The source was loaded properly first, so the error comes from drawReceipt and not from
    // loading.
    source.districtRow = db::Recordset(); // no row to read Line1 from: the drawing fails part-way
    {
        report::PageFrame frame(page, receipts::receiptSetup());
        EXPECT_THROW(receipts::drawReceipt(frame, source, 2), db::DbError);
    }
    // The begun document must be thrown away and not ended, or a half-drawn receipt would come out
    // of the printer. Two copies were asked for, but the failure in the first stops the run.
    EXPECT_EQ(page.killDocCount(), 1);
    EXPECT_EQ(page.endDocCount(), 0);

    // Without the county or the district row of Millfile nothing is drawn at all.
    for (const char16_t *missing : {u"00", u"01"}) {
        SCOPED_TRACE(QString::fromUtf16(missing).toStdString());
        // The row is moved to another district and not deleted, so that it can be put back whole
        // for the next round. district() runs inside the checked expression, so an error raised by
        // either call counts.
        MainConnection.execute(QStringLiteral("UPDATE Millfile SET District = '99' WHERE District = ?"), {s(missing)});
        EXPECT_THROW(receipts::loadReceiptSource(district(), BillKind::RealEstate, s(u"frmREReceivePayment"),
                                                 fullBoxes(), readReceipt(BillKind::RealEstate)),
                     std::runtime_error);
        MainConnection.execute(QStringLiteral("UPDATE Millfile SET District = ? WHERE District = '99'"), {s(missing)});
    }
}

/// The real-estate bill of the fixture paid in every way the record tells: the county
/// at discount, the municipality exonerated, the school by instalments over three
/// receipts, one of them voided; the owner from the latest of two address changes.
void ReceiptDumpTest::payRealEstateBill()
{
    // The A in CAddrFlag goes with the address changes stored below; the record then takes the
    // owner from ZRAddress and not from the bill.
    t.connection().execute(
        QStringLiteral("UPDATE ZRMaster SET CPayFlag = 'D', TPayFlag = 'X', SPayFlag = 'I', CAddrFlag = 'A'"));
    // The two rows differ in the name alone, so the name on the record tells which one was used.
    // The one with AddrID 2 must win.
    for (int id = 1; id <= 2; ++id)
        t.insert(QStringLiteral("ZRAddress"), {{"Control", s(u"000123")},
                                               {"BillNo", s(u"   101")},
                                               {"AddrID", id},
                                               {"Name", id == 1 ? s(u"SMITH JOHN") : s(u"SMITH JOHN & MARY")},
                                               {"CoOwner", s(u"C/O SMITH TRUST")},
                                               {"Addr1", s(u"")},
                                               {"Addr2", s(u"44 ELM ST")},
                                               {"City", s(u"NEWTOWN")},
                                               {"State", s(u"PA")},
                                               {"ZipCode", s(u"17300")},
                                               {"ZipCode2", s(u"")}});
    // The last receipt pays the third instalment too.
    insertInstalmentReceipts([](db::Row &last) {
        // A third instalment on the same receipt as the second: one receipt can give several
        // sections in the record. The quotes and the apostrophe in the payor carry such characters
        // through to the dump.
        last.set(QStringLiteral("Pay3Flag"), s(u"F"));
        last.set(QStringLiteral("Payment3"), 95.5);
        last.set(QStringLiteral("Payor"), s(u"O'NEILL \"ESCROW\""));
    });
}

TEST_F(ReceiptDumpTest, WholeRealEstatePaymentRecordAsADump)
{
    payRealEstateBill();
    const db::Recordset bill = MainConnection.query(QStringLiteral("SELECT * FROM ZRMaster"));
    const std::optional<paymentinfo::PaymentRecord> record =
        paymentinfo::paymentRecord(MainConnection, district(), BillKind::RealEstate, bill);
    // Stops the test when no record was made, since the lines below read from it.
    ASSERT_TRUE(record);
    EXPECT_EQ(record->owner,
              (QStringList{s(u"SMITH JOHN & MARY"), s(u"C/O SMITH TRUST"), s(u"44 ELM ST"), s(u"NEWTOWN PA  17300")}));
    EXPECT_EQ(record->total, core::Money::fromCents(40350)); // 98 + 100 + 110 + 95.50; the voided receipt not told
    RecordingSurface drawn;
    {
        report::PageFrame frame(drawn, paymentinfo::paymentRecordSetup());
        paymentinfo::drawPaymentRecord(frame, *record);
    }
    const QString dump = print::textDump(drawn.commands());
    EXPECT_TRUE(test::matchesGolden(u"history/re_full", dump));

    // The letter printer's run draws the same pages from MainConnection and CurrentDistrict.
    dialogs.answer(mb::OK);
    PrintREPaymentInfo(CurrentDistrict, bill);
    EXPECT_EQ(dialogs.texts(), QStringList{s(u"Printing Complete")});
    // Equal dumps show that the print run adds and leaves out nothing compared with drawing the
    // record directly.
    EXPECT_EQ(print::textDump(page.commands()), dump);
}

TEST_F(ReceiptDumpTest, WholePerCapitaPaymentRecordAsADump)
{
    MainConnection.execute(QStringLiteral("UPDATE tbl_Twpboro SET BTFlag = 'C', Twpboro = 'Millton City'"));
    MainConnection.execute(QStringLiteral("UPDATE PCMaster SET CPayFlag = 'D', TPayFlag = 'P', SPayFlag = 'F'"));
    // Pays two bodies at once: the county 10.00 - .20 + 5.00 - .10 = 14.70 and the school 10.00 +
    // 10.00 = 20.00. The flags here match those set on the bill.
    db::Row first = receiptRow(BillKind::PerCapita, s(u"202204150011"));
    first.set(QStringLiteral("CPayFlag"), s(u"D"));
    first.set(QStringLiteral("CPerCapita"), 10.0);
    first.set(QStringLiteral("DCPerCapita"), -0.2);
    first.set(QStringLiteral("COccupation"), 5.0);
    first.set(QStringLiteral("DCOccupation"), -0.1);
    first.set(QStringLiteral("SPayFlag"), s(u"F"));
    first.set(QStringLiteral("SPerCapita"), 10.0);
    first.set(QStringLiteral("SOccupation"), 10.0);
    insertReceipt(BillKind::PerCapita, first);
    // The municipality is paid later and at penalty, 5.00 + .50 = 5.50, so the record has to find
    // each body's own receipt with its date and check text.
    db::Row second = receiptRow(BillKind::PerCapita, s(u"202208010012"));
    second.set(QStringLiteral("TPayFlag"), s(u"P"));
    second.set(QStringLiteral("TPerCapita"), 5.0);
    second.set(QStringLiteral("PTPerCapita"), 0.5);
    second.set(QStringLiteral("RDate"), QDate(2022, 8, 1));
    second.set(QStringLiteral("Checknum"), s(u"CASH"));
    insertReceipt(BillKind::PerCapita, second);

    const db::Recordset bill = MainConnection.query(QStringLiteral("SELECT * FROM PCMaster"));
    const std::optional<paymentinfo::PaymentRecord> record =
        paymentinfo::paymentRecord(MainConnection, district(), BillKind::PerCapita, bill);
    ASSERT_TRUE(record);
    report::PageFrame frame(page, paymentinfo::paymentRecordSetup());
    paymentinfo::drawPaymentRecord(frame, *record);
    EXPECT_TRUE(test::matchesGolden(u"history/pc_full", print::textDump(page.commands())));
}

TEST_F(ReceiptDumpTest, PaymentRecordGoesOnToANewPageBeforeALineWouldPassTheFoot)
{
    // Five receipts of three school instalments each: fifteen sections of four lines.
    MainConnection.execute(QStringLiteral("UPDATE ZRMaster SET SPayFlag = 'I'"));
    for (int n = 1; n <= 7; ++n) {
        // The sequence is padded with zeros to four digits, so n = 1 gives 202204150001, the usual
        // twelve places.
        db::Row r = receiptRow(BillKind::RealEstate, QStringLiteral("20220415%1").arg(n, 4, 10, QChar(u'0')));
        r.set(QStringLiteral("SPayFlag"), s(u"I"));
        for (int i = 1; i <= 3; ++i) {
            r.set(QStringLiteral("Pay%1Flag").arg(i), s(u"F"));
            // Each payment gets an amount of its own: receipt 1 has 11, 12 and 13, and receipt 7
            // has 71, 72 and 73, so a section repeated or lost at the page break changes the
            // total.
            r.set(QStringLiteral("Payment%1").arg(i), 10.0 * n + i);
        }
        insertReceipt(BillKind::RealEstate, r);
    }
    const std::optional<paymentinfo::PaymentRecord> record =
        paymentinfo::paymentRecord(MainConnection, district(), BillKind::RealEstate,
                                   MainConnection.query(QStringLiteral("SELECT * FROM ZRMaster")));
    ASSERT_TRUE(record);
    // Seven receipts with three instalments each make 21 sections, enough to need a second page.
    ASSERT_EQ(record->sections.size(), 21);
    report::PageFrame frame(page, paymentinfo::paymentRecordSetup());
    paymentinfo::drawPaymentRecord(frame, *record);

    int newPages = 0;
    // Starts above any possible position, so the first line found on page 2 replaces it. If page 2
    // held no line, the value would stay and the check below would fail.
    double secondPageTop = 1e9;
    for (const DrawCommand &c : page.commands()) {
        if (c.kind == DrawCommand::Kind::NewPage) {
            ++newPages;
            continue;
        }
        // Every line ends above the foot of its page.
        EXPECT_LE(c.y1 + surfaceTextHeight(c.font), page.ScaleHeight()) << c.text.toStdString();
        if (c.page == 2)
            secondPageTop = std::min(secondPageTop, c.y1);
    }
    EXPECT_EQ(newPages, 1); // the break only: the document ends without one
    // The second page starts at the top: its first line, or a blank line above it.
    EXPECT_LE(secondPageTop, surfaceTextHeight(SurfaceFont{QStringLiteral("Arial"), 10}));
    // The tens add up to 3 x 10 x (1 + 2 + ... + 7) = 840 and the units to 7 x (1 + 2 + 3) = 42,
    // together 882.00.
    EXPECT_EQ(page.texts().last(), s(u"TOTAL PAID: $882.00"));
    EXPECT_EQ(frame.pageNumber(), 2);
    EXPECT_EQ(page.endDocCount(), 1);
    EXPECT_TRUE(test::matchesGolden(u"history/re_two_pages", print::textDump(page.commands())));
}

// ---- A real PDF through the "PDF File" printer ----

TEST_F(ReceiptsTest, ReceiptPrintsToAPdfFile)
{
    // The check needs an outside program to read the PDF, so the test is skipped where it is not
    // installed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Sends the file into a temporary folder, which QTemporaryDir removes at the end of the test.
    setEnv("TAXCOLLECTOR_PDFFOLDER", folder.path().toUtf8());
    // With the recording surface still in place no file would be written; the printer named below
    // has to do the real work.
    print::setPrinterSurfaceForTesting(nullptr);
    MainConnection.execute(
        QStringLiteral("UPDATE tbl_Printers SET DeviceName = 'PDF File' WHERE PrinterType = 'Receipt'"));
    db::Row r = receiptRow(BillKind::RealEstate);
    r.set(QStringLiteral("CPayFlag"), s(u"D"));
    r.set(QStringLiteral("County"), 100.0);
    r.set(QStringLiteral("DCounty"), -2.0);
    insertReceipt(BillKind::RealEstate, r);
    const bool printed =
        PrintREReceipt(CurrentDistrict, s(u"frmREReceivePayment"), boxes(), readReceipt(BillKind::RealEstate), 1);
    EXPECT_TRUE(printed);

    const QStringList files = QDir(folder.path()).entryList({QStringLiteral("*.pdf")});
    // Exactly one file must be there, as its name is taken from the list below.
    ASSERT_EQ(files.size(), 1);
    // The file says which kind of receipt it holds: the two kinds share their numbers.
    EXPECT_TRUE(files.first().startsWith(QStringLiteral("Real Estate Receipt ") + Recnum))
        << files.first().toStdString();
    QProcess p;
    // The last argument makes pdftotext write to its standard output, and -layout keeps the texts
    // of a printed line together so that whole phrases can be found.
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QDir(folder.path()).filePath(files.first()), QStringLiteral("-")});
    // Waits at most 30 seconds, and must come before the output is read, so that the text is
    // complete.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char16_t *expected : {u"Test Township Tax Collector", u"Receipt #: 2022-10-03-0057",
                                     u"Payment For Tax Year 2022", u"REAL ESTATE TAX PAYMENT - TAX YEAR 2022",
                                     u"Your payment was credited on 04/15/22. (County paid at Discount.)",
                                     u"Thank you for your payment!", u"$98.00"})
        EXPECT_TRUE(text.contains(s(expected))) << s(expected).toStdString() << "\n" << text.toStdString();
    // pdftotext ends each page with a form feed, so counting them counts the pages; one copy must
    // not leave an empty page behind it.
    EXPECT_EQ(text.count(u'\f'), 1); // one page
}

} // namespace
