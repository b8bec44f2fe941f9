// One copy of a tax bill on the recording surface: the bill barcode and the collector's
// title, the rate lines, the levy rows and totals of both kinds with their null rules,
// a bill so long that its total and everything below move down, the copy labels, that
// nothing on a sheet of two copies overprints anything else, and a whole copy of each
// kind against its golden dump.

#include "billcopy.h"
#include "billstate.h"
#include "code39.h"
#include "countycitycases.h"
#include "demodb.h"
#include "golden.h"
#include "qttexts.h"
#include "recordingsurface.h"
#include "taxbillrun.h"
#include "textdump.h"

#include <QMap>

#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

namespace {

using data::BillKind;
using taxbills::BillRunState;
using taxbills::TimeFrame;

// Builds a QString from a u"" literal, reading up to the terminating zero. Callers whose text may
// be a null database value test the pointer first and pass db::Value() instead, because a null
// column and an empty text follow different rules on the bill.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

using Fields = QMap<QString, db::Value>;

// Makes a one-row recordset whose column names are the map's keys. The map holds its entries in
// key order, so the columns come out alphabetically and not in the order the fixture lists them.
db::Recordset recordset(const Fields &fields)
{
    // Iterating a QMap yields its values in ascending key order, the same order keys() uses below.
    // That shared order is what pairs each value with its column name.
    std::vector<db::Value> row(fields.begin(), fields.end());
    return db::Recordset::fromParts(fields.keys(), {row});
}

/// The rows of one bill and its district, as a test changes them before printing.
struct Bill
{
    BillKind kind = BillKind::RealEstate;
    TimeFrame frame = TimeFrame::Early;
    // Each map is one database row, column name to value. A column can be present, present but
    // null, or absent altogether, and tests use all three, so assigning db::Value() is not the
    // same as leaving a key out.
    Fields district, municipality, county, master, bill, address;
    bool noMunicipalityRow = false; ///< the district has no tbl_Twpboro row
    bool countyBilled = true, twpBilled = true, schoolBilled = true;
    QString fullName = s(u"JOHN Q PUBLIC");
    std::array<taxbills::SpecialTaxSlot, 4> taxSlots{};
};

Bill realEstateBill()
{
    Bill b;
    // One district row serves both bill kinds and both time frames: the PC columns belong to
    // per-capita bills and the Late columns to late ones. Nulls and empty texts among the address
    // lines are deliberate variety, since a copy has to cope with each.
    b.district = {
        {s(u"District"), s(u"07")},
        {s(u"Ward"), s(u"2")},
        {s(u"TaxYear"), s(u"2023")},
        {s(u"LMR"), 0.0},
        {s(u"TMR"), 1.5},
        {s(u"SMR"), 14.0},
        {s(u"S1MR"), 0.0},
        {s(u"S1TaxName"), s(u"SCH DEBT")},
        {s(u"TD"), 2.0},
        {s(u"TP"), 10.0},
        {s(u"SD"), 2.0},
        {s(u"SP"), 10.0},
        {s(u"Line1"), s(u"Mary Collector")},
        {s(u"Line2"), s(u"12 Main St")},
        {s(u"Line3"), s(u"Elm Hollow PA 17000")},
        {s(u"Line4"), s(u"Mon 9-4")},
        {s(u"Line5"), s(u"Tue 9-4")},
        {s(u"Line6"), db::Value()},
        {s(u"Line7"), s(u"")},
        {s(u"LateLine1"), s(u"Late Collector")},
        {s(u"LateLine2"), s(u"14 Main St")},
        {s(u"LateLine3"), db::Value()},
        {s(u"LateLine4"), s(u"Wed 9-4")},
        {s(u"LateLine5"), db::Value()},
        {s(u"LateLine6"), db::Value()},
        {s(u"LateLine7"), db::Value()},
        {s(u"MailDate"), QDate(2023, 3, 1)},
        {s(u"DiscDate"), QDate(2023, 4, 30)},
        {s(u"FaceDate1"), QDate(2023, 5, 1)},
        {s(u"FaceDate2"), QDate(2023, 6, 30)},
        {s(u"PenDate"), QDate(2023, 7, 1)},
        {s(u"LastDate"), QDate(2023, 12, 31)},
        {s(u"TaxDate"), QDate(2024, 1, 15)},
        {s(u"LateMailDate"), QDate(2023, 8, 1)},
        {s(u"LateDiscDate"), QDate(2023, 9, 30)},
        {s(u"LateFaceDate1"), QDate(2023, 10, 1)},
        {s(u"LateFaceDate2"), QDate(2023, 11, 30)},
        {s(u"LatePenDate"), QDate(2023, 12, 1)},
        {s(u"LateLastDate"), QDate(2024, 1, 31)},
        {s(u"LateTaxDate"), QDate(2024, 2, 15)},
        {s(u"PrintEscrow"), 1},
        {s(u"LatePrintEscrow"), 0},
        // Per capita.
        {s(u"TMO"), 0.0},
        {s(u"TPC"), 5.0},
        {s(u"SMO"), 0.0},
        {s(u"SPC"), 5.0},
        {s(u"PCTD"), 2.0},
        {s(u"PCTP"), 10.0},
        {s(u"PCSD"), db::Value()},
        {s(u"PCSP"), 10.0},
        {s(u"PCMailDate"), QDate(2023, 3, 1)},
        {s(u"PCDiscDate"), QDate(2023, 4, 30)},
        {s(u"PCFaceDate1"), QDate(2023, 5, 1)},
        {s(u"PCFaceDate2"), QDate(2023, 6, 30)},
        {s(u"PCPenDate"), QDate(2023, 7, 1)},
        {s(u"PCLastDate"), QDate(2023, 12, 31)},
        {s(u"PCLateMailDate"), QDate(2023, 8, 1)},
        {s(u"PCLateDiscDate"), QDate(2023, 9, 30)},
        {s(u"PCLateFaceDate1"), QDate(2023, 10, 1)},
        {s(u"PCLateFaceDate2"), QDate(2023, 11, 30)},
        {s(u"PCLatePenDate"), QDate(2023, 12, 1)},
        {s(u"PCLateLastDate"), QDate(2024, 6, 30)},
    };
    b.municipality = {{s(u"District"), s(u"07")},
                      {s(u"Ward"), s(u"2")},
                      {s(u"Twpboro"), s(u"ELM HOLLOW TOWNSHIP")},
                      {s(u"BTFlag"), s(u"T")},
                      {s(u"SchoolName"), s(u"ELM HOLLOW SCHOOL DISTRICT")}};
    b.county = {{s(u"County"), s(u"BRELWICK")},
                {s(u"Addr2"), s(u"1 Court Sq")},
                {s(u"City"), s(u"Brelwick ")},
                {s(u"State"), s(u"PA")},
                {s(u"ZipCode"), s(u"17001")}};
    // The bill number and the first description keep leading blanks on purpose. The tests below
    // expect the bill number to print with its blanks and the map number without them.
    b.master = {{s(u"BillNo"), s(u"  1234")}, {s(u"Control"), s(u"001234")},     {s(u"District"), s(u"07")},
                {s(u"Ward"), s(u"2")},        {s(u"Desc1"), s(u"  12-345-678")}, {s(u"Desc2"), s(u"LOT 4 OAK RD")},
                {s(u"Desc3"), db::Value()},   {s(u"DeedRef"), s(u"123/456")},    {s(u"Acreage"), 0.25}};
    // Land 10,000 and improvements 30,000 make the assessed total of 40,000 that the property
    // block prints. Both exclusions are zero and not null, because a null one switches the Act 1
    // lines off.
    b.bill = {{s(u"AssLand"), 10000.0}, {s(u"AssImpr"), 30000.0}, {s(u"HSExclusion"), 0.0}, {s(u"FSExclusion"), 0.0}};
    // Each face column gets a D twin for the discount amount and a P twin for the penalty amount,
    // so County brings DCounty and PCounty. All start at zero, because a missing or null amount
    // would bring the null rules into tests that are not about them.
    for (const char16_t *face : {u"County", u"C1Face", u"C2Face", u"Twp", u"S1Face", u"S2Face", u"S3Face", u"School",
                                 u"ExcFace", u"Sch1Face"}) {
        b.bill[s(face)] = 0.0;
        b.bill[u'D' + s(face)] = 0.0;
        b.bill[u'P' + s(face)] = 0.0;
    }
    // The amounts are set by hand and not worked out from the millages: 14 school mills on 40,000
    // would be 560, while School is 400. The two vary independently, so a test can tell a printed
    // millage from a printed amount. Discount is 2% off the face and penalty 10% on top, as 50
    // gives 49 and 55.
    b.bill[s(u"County")] = 50.0;
    b.bill[s(u"DCounty")] = 49.0;
    b.bill[s(u"PCounty")] = 55.0;
    b.bill[s(u"Twp")] = 60.0;
    b.bill[s(u"DTwp")] = 58.8;
    b.bill[s(u"PTwp")] = 66.0;
    b.bill[s(u"School")] = 400.0;
    b.bill[s(u"DSchool")] = 392.0;
    b.bill[s(u"PSchool")] = 440.0;
    // The blank co-owner, the null second address line and the padded city exercise the addressee
    // lines. Tests that need the longest addressee block fill in the co-owner and the second line.
    b.address = {{s(u"Name"), s(u"John Q Public")}, {s(u"CoOwner"), s(u" ")},          {s(u"Addr1"), s(u"45 Oak Rd")},
                 {s(u"Addr2"), db::Value()},        {s(u"City"), s(u"Elm Hollow   ")}, {s(u"State"), s(u"PA")},
                 {s(u"ZipCode"), s(u"17000")},      {s(u"ZipCode2"), s(u"1234")}};
    return b;
}

// Takes district, municipality, county and master row from the real-estate bill and replaces the
// rest. Three bodies at 5.00 each make the face total 15.00, with 14.70 at discount and 16.50 with
// penalty.
Bill perCapitaBill()
{
    Bill b = realEstateBill();
    b.kind = BillKind::PerCapita;
    // The real-estate amounts are dropped first, so a per-capita copy sees only per-capita
    // columns.
    b.bill.clear();
    for (const char16_t *face :
         {u"COccupation", u"CPerCapita", u"TOccupation", u"TPerCapita", u"SOccupation", u"SPerCapita"}) {
        // The prefixes work as on the real-estate bill, which makes some names look doubled: the
        // penalty twin of CPerCapita is PCPerCapita, and its discount twin is DCPerCapita.
        b.bill[s(face)] = 0.0;
        b.bill[u'D' + s(face)] = 0.0;
        b.bill[u'P' + s(face)] = 0.0;
    }
    b.bill[s(u"CPerCapita")] = 5.0;
    b.bill[s(u"DCPerCapita")] = 4.9;
    b.bill[s(u"PCPerCapita")] = 5.5;
    b.bill[s(u"TPerCapita")] = 5.0;
    b.bill[s(u"DTPerCapita")] = 4.9;
    b.bill[s(u"PTPerCapita")] = 5.5;
    b.bill[s(u"SPerCapita")] = 5.0;
    b.bill[s(u"DSPerCapita")] = 4.9;
    b.bill[s(u"PSPerCapita")] = 5.5;
    // There is no Name or CoOwner column here at all. The taxpayer's name reaches the run state
    // through fullName.
    b.address = {{s(u"Addr1"), s(u"45 Oak Rd")}, {s(u"Addr2"), s(u"Apt 2")},   {s(u"City"), s(u"Elm Hollow")},
                 {s(u"State"), s(u"PA")},        {s(u"ZipCode"), s(u"17000")}, {s(u"ZipCode2"), db::Value()}};
    return b;
}

// Builds the state that PrintBillCopy reads, straight from the fixture and without a database.
// County rates are fixed here and are not part of Bill, so a test that needs another county
// percentage changes the returned state, as the rate-line test does.
BillRunState state(const Bill &b, int copyTop = 50)
{
    BillRunState st;
    st.kind = b.kind;
    st.timeFrame = b.frame;
    st.printDate = QDate(2023, 2, 14);
    st.districtRow = recordset(b.district);
    // A district without a municipality row is a recordset that has the column names but no rows,
    // which differs from a row whose name is null. The county-city test relies on the two being
    // told apart.
    st.municipalityRow =
        b.noMunicipalityRow ? db::Recordset::fromParts(b.municipality.keys(), {}) : recordset(b.municipality);
    // Names are held at a fixed width: 30 characters here and 50 for the full name, padded with
    // blanks or cut. The municipality name is filled even when noMunicipalityRow is set, since it
    // comes from the map and not from the recordset.
    st.municipalityName = b.municipality.value(s(u"Twpboro")).toString().leftJustified(30, u' ', true);
    st.countyName = b.county.value(s(u"County")).toString().leftJustified(30, u' ', true);
    st.countyTableRow = recordset(b.county);
    st.countyMillage = 2.5;
    st.countyDebtMillage = 0;
    st.countyDiscountPct = 2;
    st.countyPenaltyPct = 10;
    st.countyDebtName = s(u"CNTY DEBT ");
    st.specialTaxSlots = b.taxSlots;
    st.countyOccupationMillage = 0;
    st.countyPerCapitaMillage = 5;
    st.countyPerCapitaDiscountPct = 2;
    st.countyPerCapitaPenaltyPct = 10;
    st.countyBilled = b.countyBilled;
    st.twpBilled = b.twpBilled;
    st.schoolBilled = b.schoolBilled;
    st.masterRows = recordset(b.master);
    st.billRow = recordset(b.bill);
    st.addressRow = recordset(b.address);
    st.fullName = b.fullName.leftJustified(50, u' ', true);
    // The top of the copy in twips. The default of 50 is the upper copy's place, and printSheet
    // passes a larger value for a per-capita lower copy.
    st.copyTop = copyTop;
    return st;
}

// Keeps the recording together with the state it was printed from, because printing also writes
// results into the state: tests read totalFace and copyBottom from st afterwards.
struct Printed
{
    RecordingSurface page;
    BillRunState st;
};

// Prints one copy and hands over ownership of the result. Command pointers from findText point
// into the page, so keep the returned object while using them. Calling findText(print(b)->page,
// ...) inline works only because the temporary lives to the end of that full expression.
std::unique_ptr<Printed> print(const Bill &b)
{
    auto p = std::make_unique<Printed>();
    p->st = state(b);
    taxbills::PrintBillCopy(p->page, p->st);
    return p;
}

// Returns the first recorded text equal to the whole string, blanks included, or nullptr. A padded
// text is therefore not found by its trimmed form. On a sheet of two copies the match is the one
// drawn first, which for text common to both is the upper copy's.
const DrawCommand *findText(const RecordingSurface &page, const QString &text)
{
    for (const DrawCommand &c : page.commands())
        if (c.kind == DrawCommand::Kind::Text && c.text == text)
            return &c;
    return nullptr;
}

/// The texts printed on the line at y, left to right.
QStringList lineAt(const RecordingSurface &page, double y)
{
    // Texts count as one line when their tops differ by less than half a twip. The page number is
    // not compared, so the helper suits recordings of a single page.
    QList<const DrawCommand *> found;
    for (const DrawCommand &c : page.commands())
        if (c.kind == DrawCommand::Kind::Text && qAbs(c.y1 - y) < 0.5)
            found.append(&c);
    // Drawing order need not be reading order, so the texts are sorted by their left edge before
    // they are compared with an expected row.
    std::sort(found.begin(), found.end(), [](auto *a, auto *b) { return a->x1 < b->x1; });
    QStringList out;
    for (auto *c : found)
        out.append(c->text);
    return out;
}

/// The levy-table line whose label is label: the label and the amounts on its line.
QStringList rowOf(const RecordingSurface &page, const QString &label)
{
    // An absent label gives an empty list, so a comparison fails with a readable difference
    // instead of dereferencing null. Everything on the line is returned, including texts left of
    // the label, which is why the farmstead check drops the first entry.
    const DrawCommand *c = findText(page, label);
    return c ? lineAt(page, c->y1) : QStringList{};
}

/// The top of the amounts table: its first box.
double tableTopOf(const RecordingSurface &page)
{
    // Takes the first box in drawing order, not the highest on the page, so it depends on the
    // amounts table being the first thing boxed. Without a box the result is -1, which is no valid
    // position.
    for (const DrawCommand &c : page.commands())
        if (c.kind == DrawCommand::Kind::Box)
            return c.y1;
    return -1;
}

// Measures with the surface's own text metrics, so expected positions follow the same font figures
// as the recording and no line height is written into the tests.
double lineHeight(const QString &font, double size, bool bold = false)
{
    SurfaceFont f;
    f.name = font;
    f.size = size;
    f.bold = bold;
    return surfaceTextHeight(f);
}

// A text's recorded point is its top left corner. The width covers trailing blanks too, which
// overprints corrects for where it matters.
QRectF textRect(const DrawCommand &c)
{
    return QRectF(c.x1, c.y1, surfaceTextWidth(c.font, c.text), surfaceTextHeight(c.font));
}

/// Every pair of texts that overlap, and every text that a box edge or a line crosses.
QStringList overprints(const RecordingSurface &page)
{
    QStringList out;
    QList<const DrawCommand *> texts, edges;
    for (const DrawCommand &c : page.commands()) {
        // The rule under the farmstead exclusion is drawn into the figure's line on purpose.
        if (c.kind == DrawCommand::Kind::Text && !c.text.trimmed().isEmpty() && c.text != u"________")
            texts.append(&c);
        else if (c.kind == DrawCommand::Kind::Box || c.kind == DrawCommand::Kind::Line)
            edges.append(&c);
    }
    // Rectangles shrink by half a twip on each side, so lines set exactly one beneath the other,
    // or texts that merely touch, do not count as overlapping after rounding.
    const double slack = 0.5;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        QRectF a = textRect(*texts[i]).adjusted(slack, slack, -slack, -slack);
        // Trailing blanks draw nothing.
        QString trimmed = texts[i]->text;
        while (trimmed.endsWith(u' '))
            trimmed.chop(1);
        // The width is measured again without the trailing blanks. Names and labels are padded to
        // fixed widths, and their invisible tails would otherwise be reported as running into the
        // column on their right.
        a.setWidth(surfaceTextWidth(texts[i]->font, trimmed) - 2 * slack);
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            // Both pages of a two-page sheet use the same coordinates, so marks on different pages
            // are not compared.
            if (texts[j]->page != texts[i]->page)
                continue;
            QRectF b = textRect(*texts[j]).adjusted(slack, slack, -slack, -slack);
            if (a.intersects(b))
                out.append(texts[i]->text.trimmed() + s(u" / ") + texts[j]->text.trimmed());
        }
        for (const DrawCommand *e : edges) {
            if (e->page != texts[i]->page)
                continue;
            // A box is tested as its four edges and not as an area, because text inside a box is
            // normal and only text cut by the frame is an error.
            QList<QLineF> lines;
            if (e->kind == DrawCommand::Kind::Line)
                lines = {QLineF(e->x1, e->y1, e->x2, e->y2)};
            else
                lines = {QLineF(e->x1, e->y1, e->x2, e->y1), QLineF(e->x1, e->y2, e->x2, e->y2),
                         QLineF(e->x1, e->y1, e->x1, e->y2), QLineF(e->x2, e->y1, e->x2, e->y2)};
            for (const QLineF &l : lines) {
                // A horizontal or vertical line has a rectangle of zero height or width, and
                // QRectF::intersects answers false for such an empty rectangle. Widening it by a
                // hundredth of a twip makes the test work without reaching neighbouring text.
                const QRectF span = QRectF(l.p1(), l.p2()).normalized().adjusted(-0.01, -0.01, 0.01, 0.01);
                if (a.intersects(span))
                    out.append(texts[i]->text.trimmed() + s(u" / edge at ") + QString::number(l.y1()));
            }
        }
    }
    // An empty list means nothing collides. Otherwise each entry names the two texts, or the text
    // and the height of the edge, and callers join them into the failure message.
    return out;
}

// ---------------------------------------------------------------- barcode and title

struct BarcodeCase
{
    const char *name;
    BillKind kind;
    TimeFrame frame;
    QDate printed;
    const char16_t *expected;
};

class Barcodes : public ::testing::TestWithParam<BarcodeCase>
{
};

// The barcode is built from fixed-width parts. For a late real-estate bill, *(302307001234* holds
// 30 for kind and time frame, 23 for the year, 07 for the district and 001234 for the control
// number. The first pair is 20 or 30 for real estate and 21 or 31 for per capita. The asterisks
// are Code 39's start and stop characters.
TEST_P(Barcodes, KindYearDistrictControl)
{
    const BarcodeCase &c = GetParam();
    EXPECT_EQ(taxbills::BillBarcode(c.kind, c.frame, c.printed, s(u"07"), s(u"001234")), s(c.expected));
}

// The case names become part of the test names, so they have to be unique and made of letters,
// digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    BillBarcode, Barcodes,
    ::testing::Values(BarcodeCase{"re_late", BillKind::RealEstate, TimeFrame::Late, {2023, 5, 2}, u"*(302307001234*"},
                      BarcodeCase{"re_early", BillKind::RealEstate, TimeFrame::Early, {2023, 5, 2}, u"*(202307001234*"},
                      BarcodeCase{"pc_early", BillKind::PerCapita, TimeFrame::Early, {2023, 5, 2}, u"*(212307001234*"},
                      BarcodeCase{"pc_late", BillKind::PerCapita, TimeFrame::Late, {2023, 5, 2}, u"*(312307001234*"},
                      // The year of printing, not the tax year.
                      BarcodeCase{
                          "new_year", BillKind::RealEstate, TimeFrame::Early, {2030, 1, 2}, u"*(203007001234*"}),
    [](const auto &row) { return std::string(row.param.name); });

// A late bill is used so that the Late columns show in three places: the barcode's leading 30, the
// collector's first line and the escrow sentence.
TEST(BillHeading, PrintsTheBarcodeInTheBarcodeFontAtTheRightMarginAndTheBillNumberAsStored)
{
    Bill b = realEstateBill();
    b.frame = TimeFrame::Late;
    const auto p = print(b);
    const DrawCommand *code = findText(p->page, s(u"*(302307001234*"));
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(code39::isBarcodeFont(code->font.name));
    EXPECT_EQ(code->font.size, 10);
    // The code is right-aligned: its start plus its own width ends at 11050, give or take a twip
    // for rounding. The width comes from code39 and not from the text metrics, since the bars are
    // not ordinary glyphs.
    EXPECT_NEAR(code->x1 + code39::textWidth(code->text, 10), 11050, 1);
    // Three blanks stand before 1234: one from the label and two that are part of the stored
    // number. Trimming the number would break this match.
    EXPECT_NE(findText(p->page, s(u"BILL #   1234")), nullptr);
    EXPECT_NE(findText(p->page, s(u"SCHOOL REAL ESTATE TAX NOTICE FOR TAX YEAR 2023 - ELM HOLLOW TOWNSHIP")), nullptr);
    EXPECT_NE(findText(p->page, s(u"Late Collector")), nullptr);
    // Late bills take LatePrintEscrow (0 here), early ones PrintEscrow (1).
    const QString escrow = s(u"If taxes are escrowed, forward bill to mortgage holder for payment");
    EXPECT_EQ(findText(p->page, escrow), nullptr);
    EXPECT_NE(findText(print(realEstateBill())->page, escrow), nullptr);
    // The barcode sits below the bill number and above the table.
    EXPECT_GT(code->y1, findText(p->page, s(u"BILL #   1234"))->y1);
    // The bars need their full height above the table's first box, so the height is added to the
    // top before comparing.
    EXPECT_LT(code->y1 + code39::barHeight(10), tableTopOf(p->page));
}

TEST(BillHeading, OfficeHoursStandAThousandRightOfTheWidestCollectorLineAt4000OrClearOfABoldLine)
{
    // With the first three collector lines null, the title line is the widest thing on the left
    // and alone decides where the office hours go.
    Bill b = realEstateBill();
    b.district[s(u"Line1")] = db::Value();
    b.district[s(u"Line2")] = db::Value();
    b.district[s(u"Line3")] = db::Value();
    SurfaceFont regular;
    regular.name = s(u"ARIAL");
    regular.size = 9;
    // The column is placed at a whole twip, so the measured title width is rounded the same way
    // before 1000 is added.
    const double title = std::nearbyint(surfaceTextWidth(regular, s(u"Elm Hollow Twp Tax Coll.")));
    EXPECT_EQ(findText(print(b)->page, s(u"Office Hours:"))->x1, title + 1000);

    // A line that reaches past 4000 as it prints (bold, its leading blanks included)
    // moves the column just clear of it.
    const QString wide = s(u"   A collector's address line long enough to pass three thousand");
    b.district[s(u"Line2")] = wide;
    SurfaceFont bold = regular;
    bold.bold = true;
    // Collector lines start at 600 and this one prints in bold, so its real right edge is 600 plus
    // the bold width. Measuring in the regular font would put the edge too far left.
    const double inked = 600 + surfaceTextWidth(bold, wide);
    // Guards the fixture itself: if the font metrics changed so that the line ended before 4000,
    // the checks below would no longer exercise the moved column.
    ASSERT_GT(inked, 4000);
    const auto printed = print(b);
    const double x = findText(printed->page, s(u"Office Hours:"))->x1;
    EXPECT_GT(x, inked);
    // The column has to start right of the ink but within about 100 twips of it, with one more
    // allowed for rounding. That keeps it from being pushed further than needed.
    EXPECT_LE(x, inked + 101);
    EXPECT_TRUE(overprints(printed->page).isEmpty()) << overprints(printed->page).join(u'\n').toStdString();
    // The same district on a per-capita copy, with the wide line removed again, puts the office
    // hours at the fixed 4000 and not at the title's width plus 1000.
    b.kind = BillKind::PerCapita;
    b.bill = perCapitaBill().bill;
    b.district[s(u"Line2")] = db::Value();
    EXPECT_EQ(findText(print(b)->page, s(u"Office Hours:"))->x1, 4000);
}

struct TitleCase
{
    const char *name;
    const char16_t *municipality;
    BillKind kind;
    TimeFrame frame;
    const char16_t *expected;
};

class CollectorTitles : public ::testing::TestWithParam<TitleCase>
{
};

// The name goes in twice, padded to 30 characters and as stored. A trailing Township is shortened
// to Twp except on late per-capita bills, and capitals are turned to proper case.
TEST_P(CollectorTitles, HeadingLine)
{
    const TitleCase &c = GetParam();
    const QString name = s(c.municipality);
    const QString line = taxbills::HeadingCollectorLine(c.kind, c.frame, name.leftJustified(30, u' ', true), name);
    EXPECT_EQ(line.trimmed(), s(c.expected).trimmed());
    // Apart from late per-capita bills, the line has to be exactly 40 characters, padded or cut.
    // In the longest case a name of 30 characters plus the 10 of " Tax Coll." fills it with
    // nothing lost. Late per-capita lines are compared by their trimmed text only.
    if (!(c.kind == BillKind::PerCapita && c.frame == TimeFrame::Late)) {
        EXPECT_EQ(line, s(c.expected).leftJustified(40, u' ', true));
    }
}

INSTANTIATE_TEST_SUITE_P(
    CollectorTitle, CollectorTitles,
    ::testing::Values(
        TitleCase{"capitals", u"ELM HOLLOW TOWNSHIP", BillKind::RealEstate, TimeFrame::Early,
                  u"Elm Hollow Twp Tax Coll."},
        TitleCase{"lower", u"elm hollow township", BillKind::RealEstate, TimeFrame::Late, u"Elm Hollow Twp Tax Coll."},
        TitleCase{"proper", u"Elm Hollow Township", BillKind::PerCapita, TimeFrame::Early, u"Elm Hollow Twp Tax Coll."},
        // Late per-capita bills keep the whole name.
        TitleCase{"pc_late", u"ELM HOLLOW TOWNSHIP", BillKind::PerCapita, TimeFrame::Late,
                  u"Elm Hollow Township Tax Coll."},
        TitleCase{"township_alone", u"Township", BillKind::RealEstate, TimeFrame::Early, u" Twp Tax Coll."},
        TitleCase{"borough", u"FERNBROOK BOROUGH", BillKind::RealEstate, TimeFrame::Early,
                  u"Fernbrook Borough Tax Coll."},
        TitleCase{"short", u"Ship", BillKind::RealEstate, TimeFrame::Early, u"Ship Tax Coll."},
        // The longest name fills the 40 characters.
        TitleCase{"longest", u"NORTHUMBERLAND HEIGHTS BOROUGH", BillKind::RealEstate, TimeFrame::Early,
                  u"Northumberland Heights Borough Tax Coll."}),
    [](const auto &row) { return std::string(row.param.name); });

// ---------------------------------------------------------------- rate lines

struct RateCase
{
    const char *name;
    BillKind kind;
    const char16_t *municipality;
    // A null pointer here stands for a null BTFlag column, which the null_flag case expects to
    // print as Twp.
    const char16_t *btFlag;
    bool county, twp, school;
    double countyDiscount;
    const char16_t *discount;
    const char16_t *penalty;
};

class RateLineCases : public ::testing::TestWithParam<RateCase>
{
};

// Checks the text from BuildRateLines first, then that a printed copy carries the same discount
// line at the expected spot.
TEST_P(RateLineCases, BuildsAndPrintsBothLines)
{
    const RateCase &c = GetParam();
    Bill b = c.kind == BillKind::RealEstate ? realEstateBill() : perCapitaBill();
    b.municipality[s(u"Twpboro")] = s(c.municipality);
    b.municipality[s(u"BTFlag")] = c.btFlag ? db::Value(s(c.btFlag)) : db::Value();
    b.countyBilled = c.county;
    b.twpBilled = c.twp;
    b.schoolBilled = c.school;
    BillRunState st = state(b);
    // Both county discounts are set to the same figure, so one number in the table serves either
    // kind of bill. This is done on the state, after state() has put in its defaults.
    st.countyDiscountPct = st.countyPerCapitaDiscountPct = c.countyDiscount;
    const taxbills::RateLines lines = taxbills::BuildRateLines(st);
    EXPECT_EQ(lines.discount, s(c.discount));
    EXPECT_EQ(lines.penalty, s(c.penalty));

    RecordingSurface page;
    taxbills::PrintBillCopy(page, st);
    // The real-estate and per-capita mailing dates in the fixture are both 1 March 2023, so one
    // text locates the line on either kind.
    const DrawCommand *mailing = findText(page, s(u"MAILING DATE: 03/01/2023"));
    ASSERT_NE(mailing, nullptr);
    // When no billed body is left to name, as for Quarrytown alone, both lines are empty and there
    // is no printed text to look for.
    if (!lines.discount.isEmpty()) {
        const DrawCommand *d = findText(page, lines.discount);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->x1, 7500);
        EXPECT_NEAR(d->y1, mailing->y1 + lineHeight(s(u"ARIAL"), 9, true), 0.01);
    }
}

// The flag picks the municipal word: B gives Boro, C gives City and null gives Twp. The Quarrytown
// cases show that the name match is case-sensitive, since QUARRYTOWN keeps its Boro part, and that
// it applies to real estate only.
INSTANTIATE_TEST_SUITE_P(
    RateLines, RateLineCases,
    ::testing::Values(
        RateCase{"all_boro", BillKind::RealEstate, u"ELM HOLLOW", u"B", true, true, true, 2,
                 u"Discount: County @ 2%, Boro @ 2%, School @ 2%", u"Penalty: County @ 10%, Boro @ 10%, School @ 10%"},
        // A county percentage prints as stored, fractions included.
        RateCase{"county_fraction", BillKind::RealEstate, u"ELM HOLLOW", u"C", true, false, false, 2.5,
                 u"Discount: County @ 2.5%", u"Penalty: County @ 10%"},
        RateCase{"twp_school_city", BillKind::RealEstate, u"ELM HOLLOW", u"C", false, true, true, 2,
                 u"Discount: City @ 2%, School @ 2%", u"Penalty: City @ 10%, School @ 10%"},
        RateCase{"null_flag", BillKind::RealEstate, u"ELM HOLLOW", nullptr, false, true, false, 2,
                 u"Discount: Twp @ 2%", u"Penalty: Twp @ 10%"},
        RateCase{"quarrytown_re", BillKind::RealEstate, u"Quarrytown Borough", u"B", true, true, true, 2,
                 u"Discount: County @ 2%, School @ 2%", u"Penalty: County @ 10%, School @ 10%"},
        RateCase{"quarrytown_only", BillKind::RealEstate, u"Quarrytown", u"B", false, true, false, 2, u"", u""},
        RateCase{"quarrytown_capitals", BillKind::RealEstate, u"QUARRYTOWN", u"B", false, true, false, 2,
                 u"Discount: Boro @ 2%", u"Penalty: Boro @ 10%"},
        // The per-capita bill keeps the municipal part; a null school percentage is 0%.
        RateCase{"quarrytown_pc", BillKind::PerCapita, u"Quarrytown", u"B", true, true, true, 2,
                 u"Discount: County @ 2%, Boro @ 2%, School @ 0%", u"Penalty: County @ 10%, Boro @ 10%, School @ 10%"}),
    [](const auto &row) { return std::string(row.param.name); });

// Rates drop needless zeros but keep the one before the point, so 0.25 gives 0.25% and 10 gives
// 10%. The table's amounts and millages differ here: they print zero as .00 and .000 ML.
TEST(RateLines, PercentagesPrintAsStored)
{
    const std::pair<double, const char16_t *> cases[] = {{1.5, u"1.5%"}, {0.25, u"0.25%"}, {0, u"0%"},  {2.5, u"2.5%"},
                                                         {0.5, u"0.5%"}, {10, u"10%"},     {12, u"12%"}};
    for (const auto &[pct, expected] : cases)
        EXPECT_EQ(taxbills::FormatRate(pct), s(expected)) << pct;
}

// ---------------------------------------------------------------- real-estate levy rows

TEST(RealEstateRows, DistrictWard130FoldsSpecialTaxOneIntoTheMunicipalRow)
{
    Bill b = realEstateBill();
    // With county and school not billed, the municipal figures are the whole bill and the total
    // line can be checked against them directly.
    b.countyBilled = b.schoolBilled = false;
    b.municipality[s(u"District")] = s(u"13");
    b.municipality[s(u"Ward")] = s(u"0");
    // The fold adds millage and amounts alike: 5.0 and 1.25 mills give 6.250, faces 100 and 25
    // give 125.00, discounts 98 and 24.50 give 122.50, penalties 110 and 27.50 give 137.50.
    b.district[s(u"TMR")] = 5.0;
    b.taxSlots[0] = {s(u"STREETS   "), 1.25, s(u"ST0001")};
    b.bill[s(u"Twp")] = 100.0;
    b.bill[s(u"S1Face")] = 25.0;
    b.bill[s(u"DTwp")] = 98.0;
    b.bill[s(u"DS1Face")] = 24.5;
    b.bill[s(u"PTwp")] = 110.0;
    b.bill[s(u"PS1Face")] = 27.5;
    const auto p = print(b);
    EXPECT_EQ(rowOf(p->page, s(u"TOWNSHIP")),
              (QStringList{s(u"TOWNSHIP"), s(u"6.250 ML"), s(u"122.50"), s(u"125.00"), s(u"137.50")}));
    // After the fold the special tax keeps its label, but no millage or amount beside it. Its
    // figures are already in the municipal row and would otherwise appear twice.
    EXPECT_EQ(rowOf(p->page, s(u"STREETS   ")), QStringList{s(u"STREETS   ")});
    EXPECT_EQ(rowOf(p->page, s(u"TOTAL TAX DUE")),
              (QStringList{s(u"TOTAL TAX DUE"), s(u"122.50"), s(u"125.00"), s(u"137.50")}));

    // Elsewhere special tax 1 has a row of its own.
    b.municipality[s(u"District")] = s(u"07");
    // Only the district has changed back and the ward is still 0, so ward 0 by itself does not
    // cause the fold. The face total is 125 here as well, now spread over two rows.
    const auto q = print(b);
    EXPECT_EQ(rowOf(q->page, s(u"TOWNSHIP")),
              (QStringList{s(u"TOWNSHIP"), s(u"5.000 ML"), s(u"98.00"), s(u"100.00"), s(u"110.00")}));
    EXPECT_EQ(rowOf(q->page, s(u"STREETS   ")),
              (QStringList{s(u"STREETS   "), s(u"1.250 ML"), s(u"24.50"), s(u"25.00"), s(u"27.50")}));
    EXPECT_EQ(q->st.totalFace, core::Money::fromDollars(125));
}

TEST(RealEstateRows, SchoolPrintsGrossAndTheReductionTakesTheExclusionOff)
{
    Bill b = realEstateBill();
    b.countyBilled = b.twpBilled = false;
    // The stored school amounts are already net of the exclusion. The row adds it back, 300 + 100
    // = 400, 294 + 98 = 392 and 330 + 110 = 440, and the reduction row takes it off again, so the
    // total is the stored 300.
    b.bill[s(u"School")] = 300.0;
    b.bill[s(u"DSchool")] = 294.0;
    b.bill[s(u"PSchool")] = 330.0;
    b.bill[s(u"ExcFace")] = 100.0;
    b.bill[s(u"DExcFace")] = 98.0;
    b.bill[s(u"PExcFace")] = 110.0;
    const auto p = print(b);
    EXPECT_EQ(rowOf(p->page, s(u"SCHOOL")),
              (QStringList{s(u"SCHOOL"), s(u"14.000 ML"), s(u"392.00"), s(u"400.00"), s(u"440.00")}));
    EXPECT_EQ(rowOf(p->page, s(u"REDUCTION")),
              (QStringList{s(u"REDUCTION"), s(u"-98.00"), s(u"-100.00"), s(u"-110.00")}));
    EXPECT_EQ(rowOf(p->page, s(u"TOTAL TAX DUE")),
              (QStringList{s(u"TOTAL TAX DUE"), s(u"294.00"), s(u"300.00"), s(u"330.00")}));
    const DrawCommand *school = findText(p->page, s(u"SCHOOL"));
    const DrawCommand *property = findText(p->page, s(u"PROPERTY TAX"));
    const double line = lineHeight(s(u"ARIAL"), 9);
    // Two line heights below the school row means one empty line between the last levy row and the
    // reduction's heading.
    EXPECT_NEAR(property->y1, school->y1 + 2 * line, 1);
    EXPECT_EQ(property->x1, 550);
    // Few rows: the total keeps its place.
    EXPECT_EQ(findText(p->page, s(u"TOTAL TAX DUE"))->y1, tableTopOf(p->page) + 1850);
}

TEST(RealEstateRows, NullRulesChooseRowsAndNullAmountsPrintAsZero)
{
    Bill b = realEstateBill();
    // With no millage and a null face, the school row itself has no reason to print. The debt row
    // below it is judged separately, on its own millage.
    b.district[s(u"SMR")] = 0.0;
    // A sum with a null part satisfies neither test: no county row.
    b.bill[s(u"C1Face")] = db::Value();
    b.district[s(u"LMR")] = db::Value();
    // A null counts as 0 for the school: the debt row prints on its millage, amounts as 0.
    b.bill[s(u"School")] = db::Value();
    b.district[s(u"S1MR")] = 1.0;
    b.bill[s(u"Sch1Face")] = db::Value();
    b.bill[s(u"DSch1Face")] = db::Value();
    // A printed row's null amount prints and adds as 0.
    b.bill[s(u"DTwp")] = db::Value();
    // Nulls outside the amounts are added as well, so the copy also has to print with a
    // description line and the owner's name missing.
    b.master[s(u"Desc2")] = db::Value();
    b.address[s(u"Name")] = db::Value();
    const auto p = print(b);
    EXPECT_EQ(findText(p->page, s(u"COUNTY")), nullptr);
    EXPECT_EQ(findText(p->page, s(u"SCHOOL")), nullptr);
    EXPECT_EQ(rowOf(p->page, s(u"SCH DEBT")),
              (QStringList{s(u"SCH DEBT"), s(u"1.000 ML"), s(u".00"), s(u".00"), s(u".00")}));
    EXPECT_EQ(rowOf(p->page, s(u"TOWNSHIP")),
              (QStringList{s(u"TOWNSHIP"), s(u"1.500 ML"), s(u".00"), s(u"60.00"), s(u"66.00")}));
    // The total covers printed rows only. The county's stored 50.00 is left out because its row
    // is, and the township's null discount adds nothing, which leaves .00, 60.00 and 66.00.
    EXPECT_EQ(rowOf(p->page, s(u"TOTAL TAX DUE")),
              (QStringList{s(u"TOTAL TAX DUE"), s(u".00"), s(u"60.00"), s(u"66.00")}));
    EXPECT_EQ(findText(p->page, s(u"JOHN Q PUBLIC")), nullptr);

    // A county row without its address columns prints the line's punctuation alone.
    b.county = {{s(u"County"), s(u"BRELWICK")}};
    // The address columns are absent here and not just null. The commas, the point and the blanks
    // between the parts are still drawn.
    EXPECT_NE(findText(print(b)->page, s(u", , .  ")), nullptr);
}

TEST(RealEstateRows, QuarrytownLeavesOutTheMunicipalRowOnly)
{
    Bill b = realEstateBill();
    b.municipality[s(u"Twpboro")] = s(u"Quarrytown Borough");
    // A zero millage with a face of 25 shows that a face alone is enough to print a special tax
    // row. Its discount and penalty were left at zero and print as .00.
    b.taxSlots[0] = {s(u"STREETS   "), 0, s(u"ST0001")};
    b.bill[s(u"S1Face")] = 25.0;
    const auto p = print(b);
    EXPECT_EQ(findText(p->page, s(u"TOWNSHIP")), nullptr);
    EXPECT_EQ(rowOf(p->page, s(u"STREETS   ")),
              (QStringList{s(u"STREETS   "), s(u".000 ML"), s(u".00"), s(u"25.00"), s(u".00")}));
    // The face total is 475 and not 535: the township's 60 goes out together with its row, while
    // the special tax, also municipal, stays in.
    EXPECT_EQ(p->st.totalFace, core::Money::fromDollars(50 + 25 + 400));
}

// The municipal row and the municipal part of the rate lines go together on a
// real-estate copy, a null name leaving both out and a district without a tbl_Twpboro
// row keeping both.
TEST(RealEstateRows, TheCountyCityLeavesOutTheMunicipalRowAndRatePartTogether)
{
    for (const test::CountyCityCase &c : test::CountyCityCases) {
        SCOPED_TRACE(c.name);
        Bill b = realEstateBill();
        b.municipality[s(u"Twpboro")] = c.twpboro ? db::Value(s(c.twpboro)) : db::Value();
        b.noMunicipalityRow = c.noRow;
        const auto p = print(b);
        // Compares two yes-or-no answers, so each case checks both directions: the row is missing
        // exactly when the case says so. The rate line below has to agree, or a copy would quote a
        // rate for a row it lacks.
        EXPECT_EQ(findText(p->page, s(u"TOWNSHIP")) == nullptr, c.municipalLeftOut);
        const taxbills::RateLines lines = taxbills::BuildRateLines(p->st);
        EXPECT_EQ(lines.discount, c.municipalLeftOut ? s(u"Discount: County @ 2%, School @ 2%")
                                                     : s(u"Discount: County @ 2%, Twp @ 2%, School @ 2%"));
        EXPECT_NE(findText(p->page, lines.discount), nullptr);
    }
}

/// Nine rows and a reduction: the most a real-estate table holds.
Bill largestBill()
{
    // The nine rows are county, library, county debt, township, three special taxes, school and
    // school debt. Some are there for their millage alone, such as the library at 0.5 with no
    // face. The homestead exclusion, co-owner and second address line make the blocks below the
    // table as tall as the tests need.
    Bill b = realEstateBill();
    b.district[s(u"LMR")] = 0.5;
    b.district[s(u"S1MR")] = 1.0;
    b.taxSlots[0] = {s(u"STREETS   "), 1, s(u"ST0001")};
    b.taxSlots[1] = {s(u"FIRE      "), 0.5, s(u"ST0002")};
    b.taxSlots[2] = {s(u"HYDRANTS  "), 0.25, s(u"ST0003")};
    b.bill[s(u"C2Face")] = 10.0;
    b.bill[s(u"ExcFace")] = 100.0;
    b.bill[s(u"DExcFace")] = 98.0;
    b.bill[s(u"PExcFace")] = 110.0;
    b.bill[s(u"HSExclusion")] = 15000.0;
    b.bill[s(u"FSExclusion")] = 0.0;
    b.address[s(u"CoOwner")] = s(u"Jane Public");
    b.address[s(u"Addr2")] = s(u"Box 9");
    return b;
}

TEST(RealEstateRows, RowsRunningIntoTheTotalMoveItTheFrameAndEverythingBelow)
{
    Bill small = realEstateBill();
    const auto few = print(small);
    const auto many = print(largestBill());
    const double line = lineHeight(s(u"ARIAL"), 9);

    const DrawCommand *total = findText(many->page, s(u"TOTAL TAX DUE"));
    const DrawCommand *reduction = findText(many->page, s(u"REDUCTION"));
    ASSERT_NE(total, nullptr);
    ASSERT_NE(reduction, nullptr);
    // The total has to stand at least one full line under the reduction. Half a twip is allowed
    // for rounding.
    EXPECT_GE(total->y1, reduction->y1 + line - 0.5);
    EXPECT_EQ(rowOf(many->page, s(u"CNTY LIBRARY")), (QStringList{s(u"CNTY LIBRARY"), s(u".500 ML")}));
    // The face total is 520. The school's gross 500 less the 100 exclusion comes back to the
    // stored 400, and the rows printed for their millage alone add nothing.
    EXPECT_EQ(many->st.totalFace, core::Money::fromDollars(50 + 10 + 60 + 400));

    // Everything from the addressee down moves by the same amount as the total.
    const double shift = total->y1 - findText(few->page, s(u"TOTAL TAX DUE"))->y1;
    // A lower bound that shows the long table really pushed the total down. With a shift near zero
    // the comparisons that follow would prove very little.
    EXPECT_GT(shift, 1000);
    EXPECT_NEAR(findText(many->page, s(u"Taxes are due and payable and "))->y1,
                findText(few->page, s(u"Taxes are due and payable and "))->y1 + shift, 0.5);
    // The homestead line is measured against the small bill's tax sentence, because both texts
    // stand at the same height on a copy.
    EXPECT_NEAR(findText(many->page, s(u"Homestead Exclusion"))->y1,
                findText(few->page, s(u"Taxes are due and payable and "))->y1 + shift, 0.5);
    EXPECT_TRUE(overprints(many->page).isEmpty()) << overprints(many->page).join(u'\n').toStdString();
    EXPECT_TRUE(overprints(few->page).isEmpty()) << overprints(few->page).join(u'\n').toStdString();
}

TEST(RealEstateRows, TheReductionKeepsItsEmptyLineUnlessTheRowsAloneReachTheTotal)
{
    const double line = lineHeight(s(u"ARIAL"), 9);
    // Five rows end above the total's place, the sixth runs into it.
    for (const auto &[library, gap] : {std::pair{false, true}, std::pair{true, false}}) {
        // Removing two special taxes and the school debt leaves county, county debt, township,
        // streets and school, five rows. The library's millage adds the sixth, so the two passes
        // stand on either side of the limit.
        Bill b = largestBill();
        b.district[s(u"LMR")] = library ? 0.5 : 0.0;
        b.taxSlots[1] = {};
        b.taxSlots[2] = {};
        b.district[s(u"S1MR")] = 0.0;
        const auto p = print(b);
        const DrawCommand *last = findText(p->page, s(u"SCHOOL"));
        const DrawCommand *property = findText(p->page, s(u"PROPERTY TAX"));
        ASSERT_NE(last, nullptr);
        ASSERT_NE(property, nullptr);
        // With five rows the reduction's heading comes two lines under the school row. With six
        // the empty line is given up and the heading follows directly, one line down.
        EXPECT_NEAR(property->y1 - last->y1, (gap ? 2 : 1) * line, 1) << library;
        EXPECT_GE(findText(p->page, s(u"TOTAL TAX DUE"))->y1, findText(p->page, s(u"REDUCTION"))->y1 + line - 0.5);
        EXPECT_TRUE(overprints(p->page).isEmpty()) << overprints(p->page).join(u'\n').toStdString();
    }
}

/// A sheet as the run prints it: real estate through the run's own sheet (the upper
/// copy at 50, the tear line below its CopyBottom, the lower copy 550 above the line
/// after the tear line); per capita with the lower copy from half the page.
struct Sheet
{
    RecordingSurface page;
    // The lower state is filled for per-capita sheets only. A real-estate sheet prints its second
    // copy from the upper state, so do not read lower there.
    BillRunState upper, lower;
};

std::unique_ptr<Sheet> printSheet(const Bill &b, double pageHeight = 15840)
{
    auto sheet = std::make_unique<Sheet>();
    RecordingSurface &p = sheet->page;
    // The page height has to be set before printing, because it decides both which label a copy
    // gets and whether the second copy still fits on the sheet.
    p.setScaleHeight(pageHeight);
    sheet->upper = state(b, 50);
    p.setFontName(s(u"Arial"));
    if (b.kind == BillKind::RealEstate) {
        taxbills::PrintRealEstateSheet(p, sheet->upper);
        return sheet;
    }
    taxbills::PrintBillCopy(p, sheet->upper);
    // On the default page of 15840 twips, 11 inches at 1440 to the inch, the lower per-capita copy
    // starts at 7420: half the height less 500.
    sheet->lower = state(b, int(std::nearbyint(p.ScaleHeight() / 2 - 500)));
    taxbills::PrintBillCopy(p, sheet->lower);
    return sheet;
}

/// The lowest mark on a page of a recording.
double pageBottom(const RecordingSurface &page, int number)
{
    // A page with no marks gives 0. Texts record only their top, so the bottom is worked out from
    // the font height, while boxes and lines use the larger of their two ends.
    double bottom = 0;
    for (const DrawCommand &c : page.commands())
        if (c.page == number)
            bottom = std::max(bottom, c.kind == DrawCommand::Kind::Text ? textRect(c).bottom() : std::max(c.y1, c.y2));
    return bottom;
}

TEST(CopyLabels, UpperCopyIsTheTaxpayersAndTheLargestBillKeepsBothCopiesOnThePage)
{
    // The baseline, the longest real-estate bill and a per-capita bill all have to fit both copies
    // on one letter page.
    for (const Bill &b : {realEstateBill(), largestBill(), perCapitaBill()}) {
        const auto sheet = printSheet(b);
        const bool re = b.kind == BillKind::RealEstate;
        const QString taxpayer = re ? s(u"TAXPAYER OR MORTGAGE HOLDER COPY") : s(u"TAXPAYER COPY");
        const DrawCommand *upper = findText(sheet->page, taxpayer);
        const DrawCommand *lower = findText(sheet->page, s(u"TAX COLLECTOR COPY"));
        ASSERT_NE(upper, nullptr);
        ASSERT_NE(lower, nullptr);
        EXPECT_LT(upper->y1, lower->y1);
        EXPECT_LE(pageBottom(sheet->page, 1), sheet->page.ScaleHeight());
        EXPECT_EQ(sheet->page.Page(), 1);
        // filter matches parts of texts, so the count also catches a tear line that carries
        // decoration. Only real-estate sheets have one.
        EXPECT_EQ(sheet->page.texts().filter(s(u"TEAR ALONG THIS LINE")).size(), re ? 1 : 0);
        EXPECT_TRUE(overprints(sheet->page).isEmpty()) << overprints(sheet->page).join(u'\n').toStdString();
    }
}

TEST(CopyLabels, ASheetTallerThanThePrintersPagePutsTheCollectorsCopyOnAPageOfItsOwn)
{
    // A printer's printable height; the largest bill needs nearly the whole letter page.
    for (const auto &[b, height, pages] :
         {std::tuple{largestBill(), 15360.0, 2}, std::tuple{realEstateBill(), 15360.0, 1},
          std::tuple{largestBill(), 15840.0, 1}}) {
        const auto sheet = printSheet(b, height);
        const RecordingSurface &page = sheet->page;
        // The expected page counts are 2 for the largest bill at 15360 twips, 1 for the baseline
        // at that height and 1 for the largest bill at 15840. A new page therefore comes from the
        // bill not fitting and not from the height alone.
        ASSERT_EQ(page.Page(), pages) << height;
        const DrawCommand *upper = findText(page, s(u"TAXPAYER OR MORTGAGE HOLDER COPY"));
        const DrawCommand *lower = findText(page, s(u"TAX COLLECTOR COPY"));
        ASSERT_NE(upper, nullptr);
        ASSERT_NE(lower, nullptr);
        EXPECT_EQ(upper->page, 1);
        EXPECT_EQ(lower->page, pages);
        EXPECT_EQ(page.texts().filter(s(u"TAXPAYER OR MORTGAGE HOLDER COPY")).size(), 1);
        // Two pages need no tear line; one sheet keeps it.
        EXPECT_EQ(page.texts().filter(s(u"TEAR ALONG THIS LINE")).size(), pages == 1 ? 1 : 0);
        // Each page is checked by itself, so a second copy that ran off its own page would be
        // noticed too.
        for (int n = 1; n <= pages; ++n)
            EXPECT_LE(pageBottom(page, n), height) << n;
        if (pages == 2) {
            // The collector's copy is the upper copy again, from the top of its page.
            const DrawCommand *first = findText(page, s(u"BILL #   1234"));
            const DrawCommand *second = nullptr;
            for (const DrawCommand &c : page.commands())
                if (c.text == first->text && c.page == 2)
                    second = &c;
            ASSERT_NE(second, nullptr);
            // Equal heights for the bill number and the copy label show that the second page
            // repeats the layout from the same top and does not carry on from where the first page
            // ended.
            EXPECT_EQ(second->y1, first->y1);
            EXPECT_EQ(lower->y1, upper->y1);
        }
        EXPECT_TRUE(overprints(page).isEmpty()) << overprints(page).join(u'\n').toStdString();
    }
}

TEST(CopyLabels, ALabelLineAtHalfThePageHeightIsTheCollectors)
{
    for (const Bill &b : {realEstateBill(), perCapitaBill()}) {
        const bool re = b.kind == BillKind::RealEstate;
        const QString taxpayer = re ? s(u"TAXPAYER OR MORTGAGE HOLDER COPY") : s(u"TAXPAYER COPY");
        // The first print only measures: it finds the height at which the label is chosen, and the
        // prints below then set page heights around that value.
        const auto first = print(b);
        // The label is chosen from the line above it: 100 above the real-estate label.
        const DrawCommand *labelBox = nullptr;
        for (const DrawCommand &c : first->page.commands())
            if (c.kind == DrawCommand::Kind::Box && qAbs(c.y2 - c.y1 - 275) < 0.5)
                labelBox = &c;
        ASSERT_NE(labelBox, nullptr);
        ASSERT_NE(findText(first->page, taxpayer), nullptr);
        // On a per-capita copy the deciding height is the line after the collection sentence, so
        // one line height is added to where that sentence starts.
        const double chosenAt = re ? labelBox->y1 - 100
                                   : findText(first->page, s(u"to a collection agency no later than 1/1/2024."))->y1 +
                                         lineHeight(s(u"ARIAL"), 9);
        // The two heights differ by a single twip at the half. If the deciding height were 7000, a
        // page of 14000 has its half exactly there and the label is the collector's, while 14002
        // has its half at 7001 and the label is the taxpayer's. The boundary itself belongs to the
        // collector.
        for (const auto &[height, label] : {std::pair{2 * std::nearbyint(chosenAt), s(u"TAX COLLECTOR COPY")},
                                            std::pair{2 * std::nearbyint(chosenAt) + 2, taxpayer}}) {
            Printed p;
            p.page.setScaleHeight(height);
            p.st = state(b);
            taxbills::PrintBillCopy(p.page, p.st);
            EXPECT_NE(findText(p.page, label), nullptr) << height;
        }
    }
}

TEST(BillHeading, TheDemosCollectorLinesClearTheOfficeHoursOnEverySheet)
{
    const data::DemoCollectorLines demo = data::demoCollectorLines();
    SurfaceFont bold;
    bold.name = s(u"ARIAL");
    bold.size = 9;
    bold.bold = true;
    for (const BillKind kind : {BillKind::RealEstate, BillKind::PerCapita})
        for (const TimeFrame frame : {TimeFrame::Early, TimeFrame::Late}) {
            SCOPED_TRACE(std::string(kind == BillKind::RealEstate ? "RE " : "PC ") +
                         (frame == TimeFrame::Early ? "early" : "late"));
            Bill b = realEstateBill();
            if (kind == BillKind::PerCapita) {
                b.kind = kind;
                b.bill = perCapitaBill().bill;
            }
            b.frame = frame;
            // The loop below numbers the columns from 1 and the list from 0 and reads seven
            // entries, so each demo list has to hold at least seven lines.
            const QStringList &lines = frame == TimeFrame::Early ? demo.early : demo.late;
            for (int i = 1; i <= 7; ++i)
                b.district[(frame == TimeFrame::Early ? s(u"Line%1") : s(u"LateLine%1")).arg(i)] = lines[i - 1];
            const auto sheet = printSheet(b);
            EXPECT_TRUE(overprints(sheet->page).isEmpty()) << overprints(sheet->page).join(u'\n').toStdString();
            const double x = findText(sheet->page, s(u"Office Hours:"))->x1;
            // Only the first demo line is measured here, in bold and from its start at 600.
            // Collisions with the other lines would show up in the overprint check.
            EXPECT_GT(x, 600 + surfaceTextWidth(bold, lines[0]));
        }
}

// ---------------------------------------------------------------- per-capita rows

TEST(PerCapitaRows, BodiesLeftOutBecomeBlankLinesAndTheTotalStaysEightLinesDown)
{
    const double line = lineHeight(s(u"ARIAL"), 9);
    Bill b = perCapitaBill();
    const auto all = print(b);
    const DrawCommand *first = findText(all->page, s(u"COUNTY"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->y1, tableTopOf(all->page) + 650);
    const double totalY = findText(all->page, s(u"TOTAL TAX DUE"))->y1;
    // The total stands eight rows under the first one however many of them print. The tolerance of
    // 8 allows a twip of rounding for each row.
    EXPECT_NEAR(totalY, first->y1 + 8 * line, 8);
    EXPECT_EQ(rowOf(all->page, s(u"TOTAL TAX DUE")),
              (QStringList{s(u"TOTAL TAX DUE"), s(u"14.70"), s(u"15.00"), s(u"16.50")}));

    b.twpBilled = false;
    b.bill[s(u"SOccupation")] = db::Value(); // a null face with millage 0: left out
    const auto some = print(b);
    EXPECT_EQ(findText(some->page, s(u"TOWNSHIP")), nullptr);
    EXPECT_EQ(findText(some->page, s(u"SCHOOL OCC")), nullptr);
    // The township's place is not left open: the school row moves up to directly under the county,
    // and the blank lines that hold the total in place come after the printed rows.
    EXPECT_NEAR(findText(some->page, s(u"SCHOOL"))->y1, findText(some->page, s(u"COUNTY"))->y1 + line, 1);
    // Rows are kept in whole twips, blank lines not: a twip either way.
    EXPECT_NEAR(findText(some->page, s(u"TOTAL TAX DUE"))->y1, totalY, 1);
    EXPECT_EQ(rowOf(some->page, s(u"TOTAL TAX DUE")),
              (QStringList{s(u"TOTAL TAX DUE"), s(u"9.80"), s(u"10.00"), s(u"11.00")}));
}

TEST(PerCapitaRows, PaidBodiesAndLabelsFollowTheirFlags)
{
    Bill b = perCapitaBill();
    // The occupation and per-capita rows do not follow the flag the way the rate lines do. With a
    // c here the row is still labelled TWP OCC.
    b.municipality[s(u"BTFlag")] = s(u"c");
    b.bill[s(u"TOccupation")] = 3.0; // a face with millage 0 prints
    b.bill[s(u"CPerCapita")] = db::Value();
    b.bill[s(u"DCPerCapita")] = db::Value();
    BillRunState st = state(b);
    // These flags belong to the run state and not to Bill, so the state is built and printed by
    // hand. A body already paid loses its row even though it is still billed.
    st.schoolPaid = true;
    st.secondNotice = true;
    RecordingSurface page;
    taxbills::PrintBillCopy(page, st);
    // A null face with a millage prints, its amounts as 0.
    EXPECT_EQ(rowOf(page, s(u"COUNTY")), (QStringList{s(u"COUNTY"), s(u".00"), s(u".00"), s(u"5.50")}));
    EXPECT_EQ(rowOf(page, s(u"TWP OCC")), (QStringList{s(u"TWP OCC"), s(u".00"), s(u"3.00"), s(u".00")}));
    EXPECT_EQ(findText(page, s(u"SCHOOL")), nullptr);
    EXPECT_NE(findText(page, s(u"   ***  SECOND NOTICE  ***")), nullptr);
    EXPECT_TRUE(overprints(page).isEmpty()) << overprints(page).join(u'\n').toStdString();
}

// ---------------------------------------------------------------- property block

TEST(PropertyBlock, LinesAndAct1Summary)
{
    Bill b = realEstateBill();
    b.bill[s(u"HSExclusion")] = 15000.0;
    // A deed reference that is only the slash between book and page counts as empty, and a null
    // acreage leaves its place blank. Both labels still print.
    b.master[s(u"DeedRef")] = s(u"/");
    b.master[s(u"Acreage")] = db::Value();
    const auto p = print(b);
    EXPECT_NE(findText(p->page, s(u"Control #: 07-2-001234")), nullptr);
    EXPECT_NE(findText(p->page, s(u"Map #: 12-345-678                    ")), nullptr);
    EXPECT_NE(findText(p->page, s(u"Acreage:           Deed Ref: ")), nullptr);
    // The figures follow from each other: 10,000 + 30,000 is 40,000, and less the 15,000 homestead
    // exclusion it is 25,000. They print as whole numbers without separators.
    EXPECT_EQ(rowOf(p->page, s(u"ASSESSED TOTAL -")), (QStringList{s(u"ASSESSED TOTAL -"), s(u"40000")}));
    EXPECT_EQ(rowOf(p->page, s(u"ACT 1 EXCLUSION -")), (QStringList{s(u"ACT 1 EXCLUSION -"), s(u"-15000")}));
    EXPECT_EQ(rowOf(p->page, s(u"ACT 1 ADJUSTED TOTAL -")), (QStringList{s(u"ACT 1 ADJUSTED TOTAL -"), s(u"25000")}));
    // The tax sentence shares this line and lies further left, so the first entry is skipped
    // before comparing.
    EXPECT_EQ(rowOf(p->page, s(u"Farmstead Exclusion")).mid(1), (QStringList{s(u"Farmstead Exclusion"), s(u"0")}));
    EXPECT_TRUE(overprints(p->page).isEmpty()) << overprints(p->page).join(u'\n').toStdString();

    // A null exclusion turns the Act 1 lines off; so does a school not billed.
    b.bill[s(u"FSExclusion")] = db::Value();
    b.master[s(u"Acreage")] = 3.0;
    // The homestead exclusion is still 15,000 on this second print, so a single null among the two
    // exclusions is enough to drop the block.
    const auto q = print(b);
    EXPECT_EQ(findText(q->page, s(u"ACT 1 EXCLUSION -")), nullptr);
    EXPECT_EQ(findText(q->page, s(u"Homestead Exclusion")), nullptr);
    EXPECT_NE(findText(q->page, s(u"Acreage: 3          Deed Ref: ")), nullptr);
}

// ---------------------------------------------------------------- whole copies

TEST(WholeCopy, RealEstateGolden)
{
    // The fullest bill is used so that the golden dump covers every kind of levy row. The borough
    // name and flag add wording that the township tests do not reach.
    Bill b = largestBill();
    b.municipality[s(u"BTFlag")] = s(u"B");
    b.municipality[s(u"Twpboro")] = s(u"FERNBROOK BOROUGH");
    const auto p = print(b);
    EXPECT_TRUE(test::matchesGolden(u"taxbills/re_copy", print::textDump(p->page.commands())));
    // The copy's bottom is the lower edge of its last bold line, rounded to a whole twip. The tear
    // line and the second copy are placed from it, so anything printed below that sentence would
    // need this value moved as well.
    EXPECT_EQ(p->st.copyBottom,
              int(std::nearbyint(
                  findText(p->page, s(u"Return both copies with a self addressed stamped envelope for receipt"))->y1 +
                  lineHeight(s(u"ARIAL"), 9, true))));
}

// The statement of rights names the Chief Clerk's number; without one set its line
// reads on without the "at".
TEST(PerCapitaRows, TheRightsLineNamesTheChiefClerksNumberWhereOneIsSet)
{
    const struct
    {
        const char *phone, *line;
    } cases[] = {
        {"(555) 555-0100", "Brelwick|County|at|(555)|555-0100|during|the"},
        {"", "Brelwick|County|during|the"},
        {"  ", "Brelwick|County|during|the"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.phone);
        // The number is read while the copy prints, so the variable is set just before and removed
        // straight after. Removal comes ahead of the assertions because a failed ASSERT leaves the
        // test at once and would pass the setting on to later tests.
        qputenv("TAXCOLLECTOR_CHIEFCLERKPHONE", c.phone);
        const auto p = print(perCapitaBill());
        qunsetenv("TAXCOLLECTOR_CHIEFCLERKPHONE");
        const DrawCommand *first = findText(p->page, s(u"Brelwick"));
        ASSERT_NE(first, nullptr);
        // The words of this paragraph are drawn one by one, so the line is put together again with
        // bars between them. A number containing a blank becomes two words, and one made only of
        // blanks is treated like an empty one, dropping the "at" too.
        EXPECT_EQ(lineAt(p->page, first->y1).join(u'|'), QString::fromUtf8(c.line));
    }
}

TEST(WholeCopy, PerCapitaGolden)
{
    Bill b = perCapitaBill();
    b.frame = TimeFrame::Late;
    // The number is fixed here so that the golden dump does not depend on the environment in which
    // the tests run.
    qputenv("TAXCOLLECTOR_CHIEFCLERKPHONE", "(555) 555-0100");
    const auto p = print(b);
    qunsetenv("TAXCOLLECTOR_CHIEFCLERKPHONE");
    EXPECT_TRUE(test::matchesGolden(u"taxbills/pc_copy", print::textDump(p->page.commands())));
}

} // namespace
