/*
 * Draws one copy of a tax bill, real estate or per capita, on a drawing surface: heading, amounts
 * table, rate lines, property block, addressee with terms, and the copy's label. PrintBillCopy
 * calls the sections in a fixed order, because they hand positions on through the run state
 * (tableTop, lineY, totalRowBottom) and also through the surface's current position and font. A
 * section moved or left out therefore shifts the ones after it. Real-estate rows are chosen and
 * measured before the frame is drawn, so that a long bill can push the frame's bottom and all
 * below it down. The barcode, collector and rate texts are built by separate functions that draw
 * nothing.
 */
#include "billcopy.h"

#include "code39.h"
#include "districtcontext.h"
#include "drawingsurface.h"
#include "fixedtext.h"
#include "printjustified.h"
#include "publicfunctions.h"
#include "settings.h"

#include <QList>

#include <cmath>
#include <optional>

namespace taxbills {

namespace {

using core::Money;
using data::BillKind;

const QString Arial = QStringLiteral("ARIAL");
const QString ArialNarrow = QStringLiteral("ARIAL NARROW");

// Positions the sections hand on are whole twips, halves to even.
int whole(double value)
{
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    return int(std::nearbyint(value));
}

QString text(const db::Recordset &row, const char *name)
{
    return NullToEmpty(row[name]).toString();
}

/// A column the database may not have (the county's address, on older schemas): empty.
QString optionalText(const db::Recordset &row, const char *name)
{
    return row.hasField(QLatin1StringView(name)) ? text(row, name) : QString();
}

double number(const db::Recordset &row, const char *name)
{
    return row[name].toDouble();
}

Money amount(const db::Recordset &row, const char *name)
{
    return row[name].toMoney();
}

/// A column as the tests that choose rows see it: null takes part in no comparison.
std::optional<double> tested(const db::Recordset &row, const char *name)
{
    const db::Value &v = row[name];
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// One null part makes the whole sum null, and nonZero then answers false. With County 120 and
// C1Face null the sum has no value, although County alone is not zero.
std::optional<double> plus(std::optional<double> a, std::optional<double> b)
{
    if (!a || !b)
        return std::nullopt;
    return *a + *b;
}

bool nonZero(std::optional<double> v)
{
    return v && *v != 0;
}

// A null or invalid date gives empty text, so the words before it still print and the date's place
// stays blank.
QString date(const db::Recordset &row, const char *name, const QString &format)
{
    const QDate d = row[name].toDate();
    return d.isValid() ? d.toString(format) : QString();
}

// Every time frame other than Early is treated as late, here and in all column choices made
// through framed.
bool early(const BillRunState &state)
{
    return state.timeFrame == TimeFrame::Early;
}

/// The Early or Late column of a pair.
const char *framed(const BillRunState &state, const char *earlyName, const char *lateName)
{
    return early(state) ? earlyName : lateName;
}

QString twpboro(const BillRunState &state)
{
    return text(state.municipalityRow, "Twpboro");
}

/// Real-estate municipal rows and rate parts are left out for this municipality. A null
/// name does not differ from "Quarrytown" (a comparison with a null counts as false), so
/// it leaves them out as well.
bool quarrytown(const BillRunState &state)
{
    return data::countyCity(state.municipalityRow) != data::CountyCity::No;
}

QString millage(double value)
{
    return FormatNumber(value, u"###.000") + QStringLiteral(" ML");
}

QString money(Money value)
{
    return FormatNumber(value, u"#########.00");
}

// Underlining is not touched here, so code that turns it on must turn it off itself.
void setFont(DrawingSurface &p, const QString &name, double size, bool bold)
{
    p.setFontName(name);
    p.setFontSize(size);
    p.setFontBold(bold);
}

/// Prints text ending the line with its right edge at x, on the line at y.
void printRight(DrawingSurface &p, const QString &s, double x, double y)
{
    // The width is measured in the current font, so the font must be set before the call. A text
    // 612.4 wide that ends at 4450 starts at 3838.
    p.setCurrentY(y);
    p.setCurrentX(x - whole(p.TextWidth(s)));
    p.PrintLine(s);
}

void printAt(DrawingSurface &p, const QString &s, double x, double y)
{
    // PrintLine leaves the current Y one line further down. Callers read it back to learn where
    // the next line goes.
    p.setCurrentY(y);
    p.setCurrentX(x);
    p.PrintLine(s);
}

/// Prints text at x on the current line and ends it.
void printLineAt(DrawingSurface &p, const QString &s, double x)
{
    p.setCurrentX(x);
    p.PrintLine(s);
}

/// Text centred in one of the 1400-wide amount columns starting at left.
void printCentred(DrawingSurface &p, const QString &s, double left, double y)
{
    p.setCurrentY(y);
    // A text 1000 wide in the column at 3100 starts at 3300. One wider than 1400 hangs over both
    // sides equally.
    p.setCurrentX(left + (1400 - whole(p.TextWidth(s))) / 2.0);
    p.PrintLine(s);
}

/// An outline as wide as the text plus 100 and height high at (x, y), the text 50 in
/// from its left and 25 below its top.
void printBoxed(DrawingSurface &p, const QString &s, double x, double y, double height)
{
    // Only the text moves the current Y on, so after the call it stands one line below y + 25, not
    // at the bottom of the box. For a text 2000 wide at 500 the outline runs from 500 to 2600.
    const double w = whole(p.TextWidth(s));
    p.Box(x, y, x + w + 100, y + height);
    printAt(p, s, x + 50, y + 25);
}

// ---------------------------------------------------------------- heading

/// The least room between the collector's lines and the office-hours column.
constexpr int OfficeHoursGap = 100;

/// Text as it inks: blanks at its end draw nothing.
QString withoutTrailingBlanks(QString s)
{
    // The collector's line is usually padded to 40 characters; measured with its padding it would
    // push the office-hours column too far right.
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

// Vertical places are counted from copyTop, so the same code serves a copy anywhere on the page.
// Besides drawing, it leaves officeHoursX, lineY and tableTop in the state, and printFrame starts
// from tableTop.
void printHeading(DrawingSurface &p, BillRunState &state)
{
    const BillKind kind = state.kind;
    const int top = state.copyTop;
    const db::Recordset &district = state.districtRow;
    const QString name = twpboro(state);

    p.setCurrentX(500);
    p.setCurrentY(top);
    // The bar has to be drawn before the title, which prints in white on top of it. The text
    // colour goes back to black right after the title, or the rest of the copy would be invisible
    // on paper.
    p.FilledBox(500, top + 600, 11050, top + 950, p.ForeColor());

    setFont(p, Arial, 11, true);
    p.setForeColor(QColor(0xFF, 0xFF, 0xFF));
    QString title;
    if (kind == BillKind::PerCapita)
        title = QStringLiteral("PER CAPITA TAX NOTICE FOR TAX YEAR ");
    else if (early(state))
        title = QStringLiteral("REAL ESTATE TAX NOTICE FOR TAX YEAR ");
    else
        title = QStringLiteral("SCHOOL REAL ESTATE TAX NOTICE FOR TAX YEAR ");
    title += text(district, "TaxYear") + QStringLiteral(" - ") + name.trimmed();
    p.setCurrentY(top + 650);
    // The bar is 10550 wide and starts at 500, so a title 6550 wide starts at 2500.
    p.setCurrentX(500 + (10550 - whole(p.TextWidth(title))) / 2.0);
    p.PrintLine(title);

    p.setFontBold(false);
    p.setForeColor(Qt::black);
    p.setFontSize(9);
    p.setFontBold(true);
    printAt(p, QStringLiteral("Payable To:"), 500, top + 1025);

    const QString collector = HeadingCollectorLine(kind, state.timeFrame, state.municipalityName, name);
    // A late per-capita copy prints its line but leaves collectorTitle as it was.
    if (!(kind == BillKind::PerCapita && !early(state)))
        state.collectorTitle = collector;
    printLineAt(p, collector, 600);
    static const char *const earlyLines[] = {"Line1", "Line2", "Line3", "Line4", "Line5", "Line6", "Line7"};
    static const char *const lateLines[] = {"LateLine1", "LateLine2", "LateLine3", "LateLine4",
                                            "LateLine5", "LateLine6", "LateLine7"};
    // The first three lines belong under the collector, the last four under the office hours.
    // Empty ones still print and take up their line.
    QString lines[7];
    for (int i = 0; i < 7; ++i)
        lines[i] = text(district, early(state) ? earlyLines[i] : lateLines[i]);
    for (int i = 0; i < 3; ++i)
        printLineAt(p, lines[i], 600);
    // The two columns can end at different heights. The lower end is kept, so that the table can
    // start below both.
    double headingBottom = p.CurrentY();

    // The lines print bold from 600: one wider than the column's place moves the column
    // right, as far as its ink and a gap need (both kinds).
    int needed = 0;
    for (const QString &s : {collector, lines[0], lines[1], lines[2]})
        needed = std::max(needed, whole(600 + p.TextWidth(withoutTrailingBlanks(s)) + OfficeHoursGap));
    p.setFontBold(false);
    if (kind == BillKind::RealEstate) {
        int widest = 0;
        for (const QString &s : {collector.trimmed(), lines[0].trimmed(), lines[1].trimmed(), lines[2].trimmed()})
            widest = std::max(widest, whole(p.TextWidth(s)));
        // The column follows the widest line by regular-weight width plus 1000, capped at 4000,
        // but never below needed. A regular width of 2500 gives 3500; one of 3400 is capped at
        // 4000, and if the bold text needs 4300 the column stands at 4300.
        state.officeHoursX = std::max(std::min(widest + 1000, 4000), needed);
    } else {
        state.officeHoursX = std::max(4000, needed);
    }
    printAt(p, QStringLiteral("Office Hours:"), state.officeHoursX, top + 1025);
    for (int i = 3; i < 7; ++i)
        printLineAt(p, lines[i], state.officeHoursX + 100);
    headingBottom = std::max(headingBottom, p.CurrentY());

    p.setFontBold(true);
    const QString county = state.countyName.trimmed();
    const int countyWidth = whole(p.TextWidth(county));
    printAt(p, county, 11050 - countyWidth, top + 1025);

    p.setFontSize(12);
    const double yc = p.CurrentY();
    // The bill number starts at the left edge of the county name, whose width was measured at size
    // 9 before the change to 12.
    printAt(p, QStringLiteral("BILL # ") + text(state.masterRows, "BillNo"), 11050 - countyWidth, yc + 50);
    // Takes back the 50 added for the bill number, so lineY lies exactly one size 12 line below
    // yc.
    p.setCurrentY(p.CurrentY() - 50);
    state.lineY = whole(p.CurrentY());

    // The empty line in the barcode font at size 14 only reserves height. The barcode itself is
    // printed further down in the same font at size 10, 150 below lineY.
    setFont(p, code39::fontName.toString(), 14, false);
    p.setCurrentY(state.lineY);
    p.PrintLine();
    // The table's frame (50 below this) also clears the collector's and office-hours
    // lines, which reach further down than the barcode's space in the fonts drawn here;
    // by a little more than the frame pen's half width, so a long bill keeps its space.
    state.tableTop = whole(std::max(p.CurrentY(), std::ceil(headingBottom) + 15 - 50));

    p.setFontSize(10);
    const QString barcode = BillBarcode(kind, state.timeFrame, state.printDate, text(state.masterRows, "District"),
                                        text(state.masterRows, "Control"));
    printRight(p, barcode, 11050, state.lineY + 150);
}

// ---------------------------------------------------------------- amounts table frame

void printFrame(DrawingSurface &p, BillRunState &state, int bodyHeight)
{
    const bool re = state.kind == BillKind::RealEstate;
    const db::Recordset &district = state.districtRow;

    p.setCurrentY(state.tableTop);
    setFont(p, ArialNarrow, 8, true);
    // printHeading left tableTop 50 above the frame. From here on it is the frame's own top, and
    // the fixed offsets of the later sections (600, 650, 1850, 2175) count from it. A second call
    // for the same copy would move it again.
    state.tableTop = whole(p.CurrentY() + 50);
    state.lineY = state.tableTop;
    const int tt = state.tableTop;

    // The pen keeps this width for the boxes and lines drawn later in the copy.
    p.setDrawWidth(3);
    // The columns start at 500, 2000, 3100, 4500 and 5900, and the table ends at 7300. Amounts
    // printed elsewhere end at 4450, 5850 and 7250, 50 inside their column, so a change here has
    // to be carried to those numbers.
    static const int widths[] = {1500, 1100, 1400, 1400, 1400};
    // The first pass draws the heading cells, 575 high, the second the body. A real-estate body of
    // 1525 puts the frame's bottom 2100 below tableTop, a per-capita body of 2000 puts it at 2575.
    for (int row = 0; row < 2; ++row) {
        double x = 500;
        const double y = row == 0 ? tt : tt + 575;
        const double h = row == 0 ? 575 : bodyHeight;
        for (int w : widths) {
            p.setCurrentX(x);
            p.setCurrentY(y);
            p.Box(x, y, x + w, y + h);
            x += w;
        }
    }

    state.lineY = tt + 25;
    printCentred(p, QStringLiteral("DISCOUNT AMOUNT"), 3100, state.lineY);
    printCentred(p, QStringLiteral("FACE AMOUNT"), 4500, state.lineY);
    printCentred(p, QStringLiteral("PENALTY AMOUNT"), 5900, state.lineY);
    state.lineY = whole(p.CurrentY());

    p.setFontSize(9);
    printAt(p, QStringLiteral("TAXES"), 975, state.lineY);
    printAt(p, QStringLiteral("TAX RATE"), 2150, state.lineY);

    p.setFontSize(8);
    const QString yy = QStringLiteral("MM/dd/yy");
    // Each date has four columns, by bill kind and by time frame; per-capita names carry the PC
    // prefix.
    const char *disc = re ? framed(state, "DiscDate", "LateDiscDate") : framed(state, "PCDiscDate", "PCLateDiscDate");
    const char *face1 =
        re ? framed(state, "FaceDate1", "LateFaceDate1") : framed(state, "PCFaceDate1", "PCLateFaceDate1");
    const char *face2 =
        re ? framed(state, "FaceDate2", "LateFaceDate2") : framed(state, "PCFaceDate2", "PCLateFaceDate2");
    const char *pen = re ? framed(state, "PenDate", "LatePenDate") : framed(state, "PCPenDate", "PCLatePenDate");
    printCentred(p, QStringLiteral("Until ") + date(district, disc, yy), 3100, state.lineY);
    printCentred(p, QStringLiteral("Between ") + date(district, face1, yy), 4500, state.lineY);
    printCentred(p, QStringLiteral("Starting ") + date(district, pen, yy), 5900, state.lineY);
    state.lineY = whole(p.CurrentY());
    // The face period has a start and an end, so only this column takes a third line.
    printCentred(p, QStringLiteral("And ") + date(district, face2, yy), 4500, state.lineY);

    // printPerCapitaRows takes its font and its first line from here. The real-estate rows set
    // both themselves, because the rate lines are printed in between and change them.
    if (!re) {
        setFont(p, Arial, 9, false);
        state.lineY = tt + 650;
    }
}

void printRateLines(DrawingSurface &p, BillRunState &state)
{
    const bool re = state.kind == BillKind::RealEstate;
    const char *mail = re ? framed(state, "MailDate", "LateMailDate") : framed(state, "PCMailDate", "PCLateMailDate");
    setFont(p, Arial, 9, true);
    printAt(p, QStringLiteral("MAILING DATE: ") + date(state.districtRow, mail, QStringLiteral("MM/dd/yyyy")), 7500,
            state.tableTop);
    setFont(p, ArialNarrow, 8, true);
    const RateLines lines = BuildRateLines(state);
    printLineAt(p, lines.discount, 7500);
    printLineAt(p, lines.penalty, 7500);
    // The per-capita property block goes on from the current Y, so this leaves an empty line above
    // it. On a real-estate copy the position is set again by printRealEstateRows.
    if (!re)
        p.PrintLine();
}

// ---------------------------------------------------------------- levy rows

struct LevyRow
{
    QString label;
    // Without a value the rate column stays empty; a rate of 0 would still be printed.
    std::optional<double> millage;
    // When false, the row prints no amounts and adds nothing to the totals.
    bool amounts = false;
    Money discount, face, penalty;
};

LevyRow levyRow(const QString &label, std::optional<double> mill, Money discount, Money face, Money penalty)
{
    return {label, mill, true, discount, face, penalty};
}

QString municipalLabel(const BillRunState &state)
{
    // Any other flag, an empty one included, is a township.
    const QString flag = state.municipalityRow["BTFlag"].toString();
    if (flag == u"C")
        return QStringLiteral("CITY");
    if (flag == u"B")
        return QStringLiteral("BOROUGH");
    return QStringLiteral("TOWNSHIP");
}

const SpecialTaxSlot &slot(const BillRunState &state, int number)
{
    // Slots are counted from 1. A number of 0 would turn into a huge index.
    return state.specialTaxSlots[size_t(number - 1)];
}

/// The real-estate rows in print order, chosen by their own null rules: the county and
/// municipal rows' tests fail on a null part; the special-tax and school rows' count a
/// null as 0.
QList<LevyRow> realEstateRows(const BillRunState &state)
{
    const db::Recordset &b = state.billRow;
    const db::Recordset &d = state.districtRow;
    QList<LevyRow> rows;

    if (state.countyBilled) {
        const auto lmr = tested(d, "LMR");
        // Either an amount on the bill or a rate is enough for the row, so a bill with zero
        // amounts still shows it when there is a millage. If LMR is null the rate test fails, and
        // the amounts alone decide.
        if (nonZero(plus(tested(b, "County"), tested(b, "C1Face"))) ||
            nonZero(plus(lmr, std::optional<double>(state.countyMillage))))
            rows.append(levyRow(QStringLiteral("COUNTY"), state.countyMillage,
                                amount(b, "DCounty") + amount(b, "DC1Face"), amount(b, "County") + amount(b, "C1Face"),
                                amount(b, "PCounty") + amount(b, "PC1Face")));
        // A rate without amounts: the row informs but does not change the total.
        if (lmr && *lmr > 0)
            rows.append({QStringLiteral("CNTY LIBRARY"), *lmr, false, {}, {}, {}});
        if (nonZero(tested(b, "C2Face")) || state.countyDebtMillage != 0)
            rows.append(levyRow(state.countyDebtName, state.countyDebtMillage, amount(b, "DC2Face"),
                                amount(b, "C2Face"), amount(b, "PC2Face")));
    }

    if (state.twpBilled) {
        // For this one district and ward the first special tax is folded into the municipal row.
        // With TMR 2.5 and a slot millage of 0.5 that row shows 3.000 and the sum of both amounts.
        const QString districtWard = text(state.municipalityRow, "District") + text(state.municipalityRow, "Ward");
        const bool folded = districtWard == u"130";
        const SpecialTaxSlot &first = slot(state, 1);
        if ((nonZero(tested(b, "Twp")) || nonZero(tested(d, "TMR"))) && !quarrytown(state)) {
            if (folded)
                rows.append(levyRow(municipalLabel(state), number(d, "TMR") + first.millage,
                                    amount(b, "DTwp") + amount(b, "DS1Face"), amount(b, "Twp") + amount(b, "S1Face"),
                                    amount(b, "PTwp") + amount(b, "PS1Face")));
            else
                rows.append(levyRow(municipalLabel(state), number(d, "TMR"), amount(b, "DTwp"), amount(b, "Twp"),
                                    amount(b, "PTwp")));
        }
        // When folded, only the slot's name is listed, without rate or amounts, because the row
        // above already holds them and they would be counted twice.
        if (nonZero(tested(b, "S1Face")) || first.millage != 0) {
            if (folded)
                rows.append({first.name, std::nullopt, false, {}, {}, {}});
            else
                rows.append(levyRow(first.name, first.millage, amount(b, "DS1Face"), amount(b, "S1Face"),
                                    amount(b, "PS1Face")));
        }
        // The columns stand as discount, face, penalty, the order levyRow expects; slot 2 takes
        // the first entry and slot 3 the second.
        static const char *const faces[][3] = {{"DS2Face", "S2Face", "PS2Face"}, {"DS3Face", "S3Face", "PS3Face"}};
        for (int n = 2; n <= 3; ++n) {
            const auto &c = faces[n - 2];
            const SpecialTaxSlot &s = slot(state, n);
            if (number(b, c[1]) != 0 || s.millage != 0)
                rows.append(levyRow(s.name, s.millage, amount(b, c[0]), amount(b, c[1]), amount(b, c[2])));
        }
    }

    if (state.schoolBilled) {
        // The school row shows the tax before the property tax reduction, which is then subtracted
        // as an entry of its own. With School 900 and ExcFace 100 the row reads 1000.00, the
        // reduction -100.00, and the total takes in 900.
        if (number(b, "School") != 0 || number(d, "SMR") != 0)
            rows.append(
                levyRow(QStringLiteral("SCHOOL"), number(d, "SMR"), amount(b, "DSchool") + amount(b, "DExcFace"),
                        amount(b, "School") + amount(b, "ExcFace"), amount(b, "PSchool") + amount(b, "PExcFace")));
        if (number(b, "Sch1Face") != 0 || number(d, "S1MR") != 0)
            rows.append(levyRow(text(d, "S1TaxName"), number(d, "S1MR"), amount(b, "DSch1Face"), amount(b, "Sch1Face"),
                                amount(b, "PSch1Face")));
    }
    return rows;
}

bool hasReduction(const BillRunState &state)
{
    // Asked both when the table is measured and when it is printed, so the room kept and the lines
    // drawn agree.
    return state.schoolBilled && number(state.billRow, "ExcFace") != 0;
}

/// Prints one row at state.lineY and adds its amounts to the totals.
void printLevyRow(DrawingSurface &p, BillRunState &state, const LevyRow &row)
{
    printAt(p, row.label, 600, state.lineY);
    // The cells of a row share lineY; it moves on only after the last of them.
    if (row.millage)
        printRight(p, millage(*row.millage), 3000, state.lineY);
    if (row.amounts) {
        printRight(p, money(row.discount), 4450, state.lineY);
        printRight(p, money(row.face), 5850, state.lineY);
        printRight(p, money(row.penalty), 7250, state.lineY);
        state.totalDiscount += row.discount;
        state.totalFace += row.face;
        state.totalPenalty += row.penalty;
    }
    // Rounded after each row. realEstateFit repeats this rounding to predict where the rows end,
    // so the two must change together.
    state.lineY = whole(p.CurrentY());
}

void printTotal(DrawingSurface &p, BillRunState &state, double y, double labelX)
{
    printAt(p, QStringLiteral("TOTAL TAX DUE"), labelX, y);
    printRight(p, money(state.totalDiscount), 4450, y);
    printRight(p, money(state.totalFace), 5850, y);
    printRight(p, money(state.totalPenalty), 7250, y);
}

/// Where the rows end and the total stands on a real-estate copy.
struct TableFit
{
    bool reductionGap = true; ///< the empty line before the reduction entry
    int shift = 0;            ///< how far the total, the frame's bottom and all below move down
};

/// The levy rows, the reduction and the total. totalY is where the total line stands.
void printRealEstateRows(DrawingSurface &p, BillRunState &state, const QList<LevyRow> &rows, int totalY,
                         bool reductionGap)
{
    // The same state serves more than one copy, so the totals start from zero here; otherwise a
    // second copy would add to the first one's sums.
    state.totalDiscount = state.totalFace = state.totalPenalty = Money();
    state.lineY = state.tableTop + 650;
    setFont(p, Arial, 9, false);
    for (const LevyRow &row : rows)
        printLevyRow(p, state, row);

    if (hasReduction(state)) {
        const db::Recordset &b = state.billRow;
        const Money d = amount(b, "DExcFace"), f = amount(b, "ExcFace"), pen = amount(b, "PExcFace");
        // From the row line even when no row printed, so the entry stays in the table body.
        p.setCurrentY(state.lineY);
        if (reductionGap)
            p.PrintLine();
        printLineAt(p, QStringLiteral("PROPERTY TAX"), 550);
        // The amounts stand beside the second word. Print keeps the line open, and y is taken
        // before it so that all three land on the same height.
        const double y = p.CurrentY();
        p.setCurrentX(550);
        p.Print(QStringLiteral("REDUCTION"));
        // The minus sign is part of the pattern: the amounts are stored positive, print as
        // negative and are subtracted from the totals below.
        const QString pattern = QStringLiteral("-#########.00");
        printRight(p, FormatNumber(d, pattern), 4450, y);
        printRight(p, FormatNumber(f, pattern), 5850, y);
        printRight(p, FormatNumber(pen, pattern), 7250, y);
        state.totalDiscount -= d;
        state.totalFace -= f;
        state.totalPenalty -= pen;
    }

    // The total stands at the place worked out beforehand, not right after the last row;
    // realEstateFit has made sure the rows end above it.
    printTotal(p, state, totalY, 550);

    // Prepares the start of printRealEstateProperty, which sets neither position nor font for its
    // first line: one size 8 line below tableTop + 600, at size 10 in bold. The block therefore
    // starts at the same height however many rows were printed.
    p.setFontSize(8);
    p.setCurrentY(state.tableTop + 600);
    p.PrintLine();
    p.setFontSize(10);
    p.setFontBold(true);
    p.setCurrentX(7750);
}

/// How far the rows and the reduction run past the total line's place (1850 below the
/// table's top): the total, the frame's bottom and everything below move down by it.
/// When the rows alone reach that place, the reduction entry follows them without its
/// empty line, so that the longest bill still takes two copies on a letter page.
TableFit realEstateFit(DrawingSurface &p, const BillRunState &state, const QList<LevyRow> &rows)
{
    // Must be the font that printRealEstateRows uses, since the line height depends on it.
    setFont(p, Arial, 9, false);
    const double line = p.TextHeight();
    // Each row's Y is kept in whole twips; the reduction's lines follow unrounded.
    double y = 650;
    for (qsizetype i = 0; i < rows.size(); ++i)
        y = whole(y + line);
    TableFit fit;
    fit.reductionGap = y <= 1850;
    if (hasReduction(state))
        y += (fit.reductionGap ? 3 : 2) * line;
    // Never negative: a short bill keeps the standard height. Six such rows without a reduction
    // end at 1892 and shift by 42.
    fit.shift = std::max(0, int(std::ceil(y)) - 1850);
    return fit;
}

void printPerCapitaRows(DrawingSurface &p, BillRunState &state)
{
    const db::Recordset &b = state.billRow;
    const db::Recordset &d = state.districtRow;
    state.totalDiscount = state.totalFace = state.totalPenalty = Money();
    int skipped = 0;

    const QString flag = state.municipalityRow["BTFlag"].toString();
    const QString occ = flag == u"C"   ? QStringLiteral("CITY OCC")
                        : flag == u"B" ? QStringLiteral("BORO OCC")
                                       : QStringLiteral("TWP OCC");
    struct Row
    {
        QString label;
        // Here the face comes first, unlike in levyRow, which takes the discount first. The call
        // below puts them in order by name.
        const char *face, *discount, *penalty;
        // Only helps decide whether the row appears; the rate column stays empty on per-capita
        // bills.
        double millage;
        bool billed, paid;
    };
    // The array's order is the print order. The two rows of a taxing body share its billed and
    // paid flags, so a paid county drops both county rows.
    const Row rows[] = {
        {QStringLiteral("COUNTY OCC"), "COccupation", "DCOccupation", "PCOccupation", state.countyOccupationMillage,
         state.countyBilled, state.countyPaid},
        {QStringLiteral("COUNTY"), "CPerCapita", "DCPerCapita", "PCPerCapita", state.countyPerCapitaMillage,
         state.countyBilled, state.countyPaid},
        {occ, "TOccupation", "DTOccupation", "PTOccupation", number(d, "TMO"), state.twpBilled, state.twpPaid},
        {municipalLabel(state), "TPerCapita", "DTPerCapita", "PTPerCapita", number(d, "TPC"), state.twpBilled,
         state.twpPaid},
        {QStringLiteral("SCHOOL OCC"), "SOccupation", "DSOccupation", "PSOccupation", number(d, "SMO"),
         state.schoolBilled, state.schoolPaid},
        {QStringLiteral("SCHOOL"), "SPerCapita", "DSPerCapita", "PSPerCapita", number(d, "SPC"), state.schoolBilled,
         state.schoolPaid},
    };
    for (const Row &r : rows) {
        // A row needs an amount or a rate, and its body must be billed and not yet paid. Those
        // left out are counted, to be made up with empty lines.
        if (!((nonZero(tested(b, r.face)) || r.millage != 0) && r.billed && !r.paid)) {
            ++skipped;
            continue;
        }
        printLevyRow(p, state,
                     levyRow(r.label, std::nullopt, amount(b, r.discount), amount(b, r.face), amount(b, r.penalty)));
    }
    p.setCurrentY(state.lineY);
    // Keeps the total in the same place whatever was printed. With two rows shown and four
    // skipped, six empty lines follow, so the total always comes after eight lines.
    for (int i = 0; i < skipped + 2; ++i)
        p.PrintLine();
    state.lineY = whole(p.CurrentY());
    printTotal(p, state, state.lineY, 550);
    // printPerCapitaAddressee comes back to this height after the blocks on the right have moved
    // the current Y away.
    state.totalRowBottom = whole(p.CurrentY());
}

// ---------------------------------------------------------------- property block

QString fullControlNumber(const db::Recordset &master)
{
    return text(master, "District") + u'-' + text(master, "Ward") + u'-' + text(master, "Control");
}

QString acreageText(const db::Value &acreage)
{
    if (acreage.isNull())
        return {};
    // Blank text is passed through as it is instead of being read as a number and printed as 0.
    if (acreage.kind() == db::Value::Kind::Text && acreage.toString().trimmed().isEmpty())
        return acreage.toString();
    const double a = acreage.toDouble();
    // 12.0 prints as 12; 1.375 is not whole and takes the pattern with decimals.
    if (a == std::trunc(a))
        return FormatNumber(a, u"0");
    return FormatNumber(a, u"#########.###");
}

/// A whole-dollar assessed value; null prints as 0.
QString assessed(double value)
{
    return FormatNumber(value, u"###########0");
}

void printRealEstateProperty(DrawingSurface &p, BillRunState &state, int shift)
{
    const db::Recordset &m = state.masterRows;
    const db::Recordset &b = state.billRow;

    printLineAt(p, QStringLiteral("Control #: ") + fullControlNumber(m), 7750);
    setFont(p, Arial, 8, false);
    printLineAt(p, QStringLiteral("Map #: ") + core::fixedWidth(text(m, "Desc1").trimmed(), 30), 7750);
    printLineAt(p, twpboro(state), 7750);
    // When the school is not billed an empty line is printed, so the lines below keep their
    // places.
    printLineAt(p, state.schoolBilled ? text(state.municipalityRow, "SchoolName") : QString(), 7750);
    printLineAt(p, text(m, "Desc2"), 7750);
    printLineAt(p, text(m, "Desc3"), 7750);
    QString deed = text(m, "DeedRef").trimmed();
    // A reference made of nothing but the slash counts as none.
    if (deed == u"/")
        deed.clear();
    printLineAt(p,
                QStringLiteral("Acreage: ") + acreageText(m["Acreage"]) + QStringLiteral("          Deed Ref: ") + deed,
                7750);
    p.PrintLine();

    const double land = number(b, "AssLand"), impr = number(b, "AssImpr");
    auto labelled = [&p](const QString &label, double value, double right) {
        // y is read before the label, and printRight returns to it, so label and figure share a
        // line and the next call starts below.
        const double y = p.CurrentY();
        p.setCurrentX(7750);
        p.Print(label);
        printRight(p, assessed(value), right, y);
    };
    labelled(QStringLiteral("ASSESSED LAND -"), land, 10250);
    labelled(QStringLiteral("ASSESSED IMPR -"), impr, 10250);
    labelled(QStringLiteral("ASSESSED TOTAL -"), land + impr, 10250);
    p.PrintLine();

    // If either exclusion is null the sum is null too, and the whole section is left out, as it is
    // when the sum is 0 or the school is not billed.
    const auto exclusions = plus(tested(b, "HSExclusion"), tested(b, "FSExclusion"));
    if (!(exclusions && *exclusions > 0 && state.schoolBilled))
        return;
    const double hs = number(b, "HSExclusion"), fs = number(b, "FSExclusion");
    // With land 20000, improvements 80000 and a homestead exclusion of 15000, these lines show
    // -15000 and 85000.
    labelled(QStringLiteral("ACT 1 EXCLUSION -"), -(hs + fs), 10900);
    labelled(QStringLiteral("ACT 1 ADJUSTED TOTAL -"), land + impr - hs - fs, 10900);

    setFont(p, Arial, 9, false);
    // 75 below the frame's bottom, which lies at 2100 + shift. The addressee block starts at the
    // same height further left, so this summary stays between 4500 and 7300.
    state.lineY = state.tableTop + 2175 + shift;
    p.setCurrentY(state.lineY);
    auto summary = [&p](const QString &label, double value) {
        const double y = p.CurrentY();
        p.setCurrentX(4500);
        p.Print(label);
        printRight(p, assessed(value), 7300, y);
    };
    summary(QStringLiteral("Homestead Exclusion"), hs);
    summary(QStringLiteral("Farmstead Exclusion"), fs);
    // The rule is pulled up by 150 to sit close under the farmstead figure, and the total below it
    // follows from that raised position.
    printRight(p, QStringLiteral("________"), 7300, p.CurrentY() - 150);
    summary(QStringLiteral("Total Act 1 Exclusion"), hs + fs);
    p.PrintLine();
}

// Goes on where printRateLines stopped and keeps its font size. The Y it leaves becomes the top of
// the rights box in printPerCapitaAddressee.
void printPerCapitaProperty(DrawingSurface &p, BillRunState &state)
{
    p.setFontName(Arial);
    p.setFontBold(false);
    printLineAt(p, QStringLiteral("Control #: ") + fullControlNumber(state.masterRows), 7750);
    printLineAt(p, twpboro(state), 7750);
    printLineAt(p, state.schoolBilled ? text(state.municipalityRow, "SchoolName") : QString(), 7750);
}

// ---------------------------------------------------------------- addressee, terms, labels

QString cityLine(const db::Recordset &a)
{
    QString city = text(a, "City");
    // Only blanks at the end are cut, so a padded city does not open a gap before the state.
    while (city.endsWith(u' '))
        city.chop(1);
    return city + u' ' + text(a, "State") + QStringLiteral("  ") + text(a, "ZipCode") + u' ' + text(a, "ZipCode2");
}

QString copyLabel(const DrawingSurface &p, const BillRunState &state, double labelLineY)
{
    // The place on the page decides: a label line in the upper half marks the taxpayer's copy. On
    // a height of 15840, a line at 6800 does and one at 14000 does not. collectorCopyAlone
    // overrides this for a collector's copy printed at the top.
    if (labelLineY < int(p.ScaleHeight()) / 2 && !state.collectorCopyAlone)
        return state.kind == BillKind::RealEstate ? QStringLiteral("TAXPAYER OR MORTGAGE HOLDER COPY")
                                                  : QStringLiteral("TAXPAYER COPY");
    return QStringLiteral("TAX COLLECTOR COPY");
}

/// The label at y, the return instruction and the acknowledgement line below it.
void printLabelAndReturn(DrawingSurface &p, BillRunState &state, const QString &label, int y)
{
    setFont(p, Arial, 10, true);
    printBoxed(p, label, 500, y, 275);
    const int f = whole(p.CurrentY()) + 100;
    setFont(p, Arial, 9, false);
    // From here on tableTop and lineY mean the return line and no longer the amounts table, so
    // nothing that counts from the table's top may run after this.
    state.lineY = state.tableTop = f;
    p.setFontBold(true);
    printBoxed(p, QStringLiteral("Return both copies with a self addressed stamped envelope for receipt"), 500, f, 250);
    p.setFontBold(false);
    if (state.kind == BillKind::RealEstate) {
        // Set for real estate only. copyBottom is where the return text ends, copyEnd the lower
        // edge of its box.
        state.copyBottom = whole(p.CurrentY());
        state.copyEnd = f + 250;
    }
    // The line to write on, with its three captions directly below.
    p.Line(7000, f, 11000, f);
    printAt(p, QStringLiteral("Amount Paid"), 7000, f);
    printAt(p, QStringLiteral("Date"), 8500, f);
    printAt(p, QStringLiteral("Tax Collector"), 9950, f);
}

void printRealEstateAddressee(DrawingSurface &p, BillRunState &state, int shift)
{
    const db::Recordset &a = state.addressRow;
    const db::Recordset &d = state.districtRow;
    const int top = state.tableTop + 2175 + shift;

    setFont(p, Arial, 9, false);
    state.lineY = top;
    printAt(p, QStringLiteral("Taxes are due and payable and "), 500, top);
    printLineAt(p, QStringLiteral("payment is requested from:"), 500);
    p.setCurrentY(p.CurrentY() + 75);
    p.setFontBold(true);
    printLineAt(p, text(a, "Name").toUpper(), 750);
    // Counts the lines left out, so that empty ones can make up the block to five. Without a
    // co-owner and a second address, three lines print and two empty ones follow.
    int missing = 0;
    const QString coOwner = text(a, "CoOwner");
    if (!coOwner.trimmed().isEmpty())
        printLineAt(p, coOwner.toUpper(), 750);
    else
        ++missing;
    for (const char *field : {"Addr1", "Addr2"}) {
        const QString s = text(a, field);
        if (!s.trimmed().isEmpty())
            printLineAt(p, s, 750);
        else
            ++missing;
    }
    printLineAt(p, cityLine(a), 750);
    // With all five lines printed this equals b, and the terms start right there. With a line
    // missing they can move up 100 from b without touching the address.
    const double lastLineBottom = p.CurrentY();
    for (int i = 0; i < missing; ++i)
        p.PrintLine();
    const double b = p.CurrentY();

    p.setFontBold(false);
    const double escrowTop = b + 150;
    // 100 above the address's five lines, but never over its last printed line.
    p.setCurrentY(std::max(b - 100, lastLineBottom));
    state.lineY = whole(p.CurrentY());
    const QString mdY = QStringLiteral("MM/dd/yyyy");
    printLineAt(
        p, QStringLiteral("Pay Tax Collector before ") + date(d, framed(state, "LastDate", "LateLastDate"), mdY), 500);
    printLineAt(p,
                QStringLiteral("On or after ") + date(d, framed(state, "TaxDate", "LateTaxDate"), mdY) +
                    QStringLiteral(", taxes are payable to Tax Claim Bureau,"),
                500);
    const db::Recordset &c = state.countyTableRow;
    printLineAt(p,
                optionalText(c, "Addr2").trimmed() + QStringLiteral(", ") + optionalText(c, "City").trimmed() +
                    QStringLiteral(", ") + optionalText(c, "State") + QStringLiteral(".  ") +
                    optionalText(c, "ZipCode"),
                500);
    const int labelLine = whole(p.CurrentY());
    // The label's kind is judged from the line where the terms end, while its box starts 100
    // lower.
    printLabelAndReturn(p, state, copyLabel(p, state, labelLine), labelLine + 100);

    // The escrow note goes back up to escrowTop, which was saved before the terms moved the
    // position on. Its box ends at 11050 and is as wide as the note plus 100.
    if (d[framed(state, "PrintEscrow", "LatePrintEscrow")].toDouble() == 1) {
        setFont(p, Arial, 9, false);
        // Has to be switched off again below, because setFont would carry the underline into
        // whatever is printed next.
        p.setFontUnderline(true);
        const QString note = QStringLiteral("If taxes are escrowed, forward bill to mortgage holder for payment");
        const double w = whole(p.TextWidth(note));
        p.Box(10950 - w, escrowTop, 11050, escrowTop + 250);
        printAt(p, note, 11000 - w, escrowTop + 25);
        p.setFontBold(false);
        p.setFontUnderline(false);
    }
}

void printPerCapitaAddressee(DrawingSurface &p, BillRunState &state)
{
    const db::Recordset &a = state.addressRow;
    // The rights box starts wherever the property block on the right ended; its height is fixed at
    // 1200.
    const int rights = whole(p.CurrentY());

    setFont(p, Arial, 8, false);
    p.Box(7400, rights, 11050, rights + 1200);
    p.setCurrentY(rights + 50);
    const auto justified = [&p](const QString &s, double x, double width) {
        p.setCurrentX(x);
        PrintJustified(p, s, width);
    };
    // The first line is indented by 500 and is that much narrower, so it ends at 11000 like the
    // justified lines after it. The last line is printed plain, since stretching its few words
    // would tear them apart.
    justified(QStringLiteral("You are entitled to receive a written"), 7950, 3050);
    justified(QStringLiteral("explanation of your rights with regards to the"), 7450, 3550);
    justified(QStringLiteral("audit, appeal, enforcement, refund and collection"), 7450, 3550);
    justified(QStringLiteral("of local taxes by calling the Chief Clerk of"), 7450, 3550);
    justified(QStringLiteral("Brelwick County at ") + ChiefClerkPhone() + QStringLiteral(" during the"), 7450, 3550);
    printLineAt(p, QStringLiteral("hours of 8:30 A.M. to 4:30 P.M."), 7450);
    p.PrintLine();

    p.setFontSize(9);
    // Returns to the left side under the total. t becomes the common top of the addressee, the
    // terms at 4700 and the second-notice text.
    p.setCurrentY(state.totalRowBottom - 100);
    p.PrintLine();
    p.PrintLine();
    const int t = whole(p.CurrentY());
    state.totalRowBottom = t;
    printLineAt(p, QStringLiteral("Taxes are due and payable and payment is"), 500);
    printLineAt(p, QStringLiteral("requested from:"), 500);
    p.PrintLine();

    p.setFontBold(true);
    printLineAt(p, state.fullName, 1000);
    // Starts at 1, so one empty line always follows the city. Name, two address lines, city and
    // this one make five lines, however many address lines are blank.
    int blank = 1;
    for (const char *field : {"Addr1", "Addr2"}) {
        const QString s = text(a, field);
        if (!s.trimmed().isEmpty())
            printLineAt(p, s, 1000);
        else
            ++blank;
    }
    printLineAt(p, cityLine(a), 1000);
    for (int i = 0; i < blank; ++i)
        p.PrintLine();
    p.setFontBold(false);
    state.tableTop = whole(p.CurrentY());
    const int addresseeEnd = state.tableTop;

    const QDate last = state.districtRow[framed(state, "PCLastDate", "PCLateLastDate")].toDate();
    // The collection year is taken from the early date in both time frames: a PCLastDate in 2030
    // prints 1/1/2031.
    const QDate lastEarly = state.districtRow["PCLastDate"].toDate();
    // Back to the top of the addressee for the second column beside it.
    p.setCurrentY(t);
    printLineAt(p,
                QStringLiteral("Pay Tax Collector before ") +
                    (last.isValid() ? last.toString(QStringLiteral("MM/dd/yyyy")) : QString()) + u'.',
                4700);
    printLineAt(p, QStringLiteral("Delinquent Per Capita Taxes will be turned over"), 4700);
    printLineAt(p,
                QStringLiteral("to a collection agency no later than 1/1/") +
                    (lastEarly.isValid() ? lastEarly.addYears(1).toString(QStringLiteral("yyyy")) : QString()) + u'.',
                4700);
    const int termsEnd = whole(p.CurrentY());

    state.lineY = addresseeEnd;
    // The end of the terms decides which label it is, but the label is drawn below the addressee.
    printLabelAndReturn(p, state, copyLabel(p, state, termsEnd), addresseeEnd);

    // Placed from t and printed last, so it moves none of the other sections.
    if (state.secondNotice) {
        p.setFontSize(10);
        p.setCurrentY(t + 750);
        p.setFontBold(true);
        printLineAt(p, QStringLiteral("   ***  SECOND NOTICE  ***"), 8000);
        printLineAt(p, QStringLiteral("***  DISREGARD IF PAID  ***"), 8000);
        p.setFontBold(false);
    }
}

} // namespace

// The four results are 20 and 21 for early real estate and per capita, 30 and 31 for late.
QString BarcodeKind(data::BillKind kind, TimeFrame frame)
{
    const QChar first = frame == TimeFrame::Early ? u'2' : u'3';
    const QChar second = kind == data::BillKind::RealEstate ? u'0' : u'1';
    return QString(first) + second;
}

QString BillBarcode(data::BillKind kind, TimeFrame frame, const QDate &printDate, const QString &district,
                    const QString &control)
{
    // An early real-estate bill printed in 2030 for district 07 and control 001234 gives
    // *(203007001234*. The asterisks are Code 39's start and stop signs. District and control go
    // in as they are passed, without padding, and the ward is not part of the code.
    return QStringLiteral("*(") + BarcodeKind(kind, frame) + printDate.toString(QStringLiteral("yy")) + district +
           control + u'*';
}

QString CollectorTitle(const QString &municipalityName, const QString &twpboro)
{
    const QString name = municipalityName.trimmed();
    const QString stored = twpboro.trimmed();
    // The ending is tested on one name and cut from the other: the last 8 characters of the stored
    // name go, the length of Township. A stored name shorter than that becomes empty; without the
    // max, a negative length would make left return the whole name.
    if (name.size() >= 8 && ProperCase(name.right(8)) == u"Township")
        return ProperCase(stored.left(std::max<qsizetype>(0, stored.size() - 8))) + QStringLiteral(" Twp Tax Coll.");
    return ProperCase(stored) + QStringLiteral(" Tax Coll.");
}

QString HeadingCollectorLine(data::BillKind kind, TimeFrame frame, const QString &municipalityName,
                             const QString &twpboro)
{
    // The late per-capita line keeps the full name and is not padded, while the other three cases
    // are brought to 40 characters.
    if (kind == data::BillKind::PerCapita && frame == TimeFrame::Late)
        return ProperCase(twpboro.trimmed()) + QStringLiteral(" Tax Coll.");
    return core::fixedWidth(CollectorTitle(municipalityName, twpboro), 40);
}

QString FormatRate(double percent)
{
    // The percent sign in the pattern multiplies by 100, so the value is divided first: 2.5 goes
    // in as 0.025 and shows as 2.5%.
    return FormatPct(percent / 100, u"#0.##%");
}

// Both lines are built from the same parts in the same order, so they name the same bodies. If
// none is billed, both stay empty.
RateLines BuildRateLines(const BillRunState &state)
{
    const bool re = state.kind == BillKind::RealEstate;
    const db::Recordset &d = state.districtRow;
    struct RatePart
    {
        bool on;
        QString name;
        double discount, penalty;
    };
    const QString flag = state.municipalityRow["BTFlag"].toString();
    const QString municipal = flag == u"C"   ? QStringLiteral("City")
                              : flag == u"B" ? QStringLiteral("Boro")
                                             : QStringLiteral("Twp");
    // The municipality is left out only on real-estate bills; a per-capita bill names it whenever
    // it is billed.
    const bool quarry = re && quarrytown(state);
    const RatePart parts[] = {
        {state.countyBilled, QStringLiteral("County"), re ? state.countyDiscountPct : state.countyPerCapitaDiscountPct,
         re ? state.countyPenaltyPct : state.countyPerCapitaPenaltyPct},
        {state.twpBilled && !quarry, municipal, number(d, re ? "TD" : "PCTD"), number(d, re ? "TP" : "PCTP")},
        {state.schoolBilled, QStringLiteral("School"), number(d, re ? "SD" : "PCSD"), number(d, re ? "SP" : "PCSP")},
    };
    RateLines lines;
    for (const RatePart &part : parts) {
        if (!part.on)
            continue;
        const auto add = [&part](QString &line, const QString &first, double pct) {
            // The heading goes before the first part only, a comma before the later ones, as in
            // Discount: County @ 2.5%, School @ 2.5%.
            line +=
                (line.isEmpty() ? first : QStringLiteral(", ")) + part.name + QStringLiteral(" @ ") + FormatRate(pct);
        };
        add(lines.discount, QStringLiteral("Discount: "), part.discount);
        add(lines.penalty, QStringLiteral("Penalty: "), part.penalty);
    }
    return lines;
}

QString ChiefClerkPhone()
{
    return core::settings::value(core::settings::ChiefClerkPhone);
}

// The state must hold the bill's rows and copyTop before the call. It comes back changed, with the
// totals and positions of this copy.
void PrintBillCopy(DrawingSurface &printer, BillRunState &state)
{
    printHeading(printer, state);
    if (state.kind == BillKind::RealEstate) {
        const QList<LevyRow> rows = realEstateRows(state);
        // Needed before the frame, whose height depends on the shift. The same shift then goes to
        // the total, the property block and the addressee, or they would no longer line up.
        const TableFit fit = realEstateFit(printer, state, rows);
        printFrame(printer, state, 1525 + fit.shift);
        printRateLines(printer, state);
        // The total's line lies 250 above the frame's bottom with any shift. tableTop is only
        // right here because printFrame has already moved it.
        printRealEstateRows(printer, state, rows, state.tableTop + 1850 + fit.shift, fit.reductionGap);
        printRealEstateProperty(printer, state, fit.shift);
        printRealEstateAddressee(printer, state, fit.shift);
    } else {
        printFrame(printer, state, 2000);
        // Runs before the rate lines, unlike on a real-estate copy: the rows use the font
        // printFrame left, and the property block goes on from where the rate lines end.
        printPerCapitaRows(printer, state);
        printRateLines(printer, state);
        printPerCapitaProperty(printer, state);
        printPerCapitaAddressee(printer, state);
    }
}

} // namespace taxbills
