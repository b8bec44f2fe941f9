/*
 * Turns a stored tax receipt into a printed page and works out the amounts and lines shown for it
 * on screen. loadReceiptSource() gathers the district rows, rates, names and form texts into one
 * ReceiptSource, and drawReceipt() draws a page from it for each copy. ReceiptPage works down the
 * sheet from header to payor and owner, amounts table and footer; the sections share the surface's
 * cursor and font and a few y marks, so their order is fixed. The row's pay flags decide which
 * levies get a line, while the grand total is summed from the receipt's columns.
 */
#include "printreceipt.h"

#include "code39.h"
#include "dates.h"
#include "drawingsurface.h"
#include "publicfunctions.h"

#include <cmath>
#include <stdexcept>

using data::BillKind;

namespace receipts {

namespace {

// The receipt column: every section lies between these.
constexpr double ColumnLeft = 500;
constexpr double ColumnRight = 11050;
// Has to stay ColumnRight - ColumnLeft, 11050 - 500, because the centring code uses the width and
// the boxes use the two edges.
constexpr double ColumnWidth = 10550;

const QString MoneyPattern = QStringLiteral("$#,###,###.##");

// Rounds to the nearest whole twip; under the default rounding mode a half goes to the even
// neighbour, so 250.5 becomes 250 and 251.5 becomes 252. The y marks are kept as whole numbers so
// that boxes sharing an edge get the same value.
int wholeTwips(double v)
{
    return int(std::nearbyint(v));
}

QString textOf(const db::Recordset &rs, QStringView column)
{
    return rs[column].toString();
}

core::Money moneyOf(const db::Recordset &rs, QStringView column)
{
    return rs[column].toMoney();
}

// The receipt row's columns: one it does not have is an error, as a recordset's is.
const db::Value &fieldOf(const db::Row &row, QStringView column)
{
    // The returned reference points into the row, so it is good only while that row lives and is
    // unchanged.
    if (const db::Value *v = row.find(column))
        return *v;
    throw std::runtime_error("The receipt row has no column " + column.toString().toStdString() + ".");
}

QString textOf(const db::Row &row, QStringView column)
{
    return fieldOf(row, column).toString();
}

core::Money moneyOf(const db::Row &row, QStringView column)
{
    return fieldOf(row, column).toMoney();
}

// Adds several columns of one row, which lets two levies share a printed line, as the county and
// library amounts do.
core::Money sumOf(const db::Row &rs, std::initializer_list<QStringView> columns)
{
    core::Money total;
    for (QStringView c : columns)
        total += moneyOf(rs, c);
    return total;
}

// Gives the word for a pay flag. Other flags, such as blank or the school's "I", give an empty
// string, which creditText() takes as a sign to leave that body out.
QString periodWord(const QString &flag)
{
    if (flag == u"D")
        return QStringLiteral("Discount");
    if (flag == u"F")
        return QStringLiteral("Face");
    if (flag == u"P")
        return QStringLiteral("Penalty");
    return QString();
}

QString rightTrimmed(QString s)
{
    // The empty test must come first, as back() may not be called on an empty string. Leading
    // spaces are kept, unlike with trimmed().
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

/// The seven cells of one amounts row.
struct AmountRow
{
    // An empty string means that the cell is left blank; row() prints nothing for it.
    QString year, description, rate, face, discount, penalty, total;
};

// A table column by its left border and width. end() is where right-aligned text stops, 150 short
// of the right border: for the rate column 3850 + 1440 - 150 = 5140.
struct Column
{
    double left, width;
    double end() const { return left + width - 150; }
};
// The columns join without gaps: each left is the previous left plus width (500 + 800 = 1300, 1300
// + 2550 = 3850), and the last ends at 9610 + 1440 = 11050, which is ColumnRight. Changing one
// width means moving the columns after it.
constexpr Column YearColumn{500, 800};
constexpr Column DescriptionColumn{1300, 2550};
constexpr Column RateColumn{3850, 1440};
constexpr Column FaceColumn{5290, 1440};
constexpr Column DiscountColumn{6730, 1440};
constexpr Column PenaltyColumn{8170, 1440};
constexpr Column TotalColumn{9610, 1440};
constexpr double DescriptionX = 1550;

/// Draws one receipt page after another on a surface; the marks chain the sections.
class ReceiptPage
{
public:
    // Keeps references only, so the surface and the source must outlive the page object.
    ReceiptPage(DrawingSurface &s, const ReceiptSource &src) : m_s(s), m_src(src) {}

    // The order is required: each section begins at the cursor or marks that the one before it
    // left behind.
    void draw()
    {
        header();
        party();
        if (m_src.kind == BillKind::RealEstate)
            realEstateAmounts();
        else
            perCapitaAmounts();
        footer();
    }

private:
    bool realEstate() const { return m_src.kind == BillKind::RealEstate; }
    const db::Row &receipt() const { return m_src.receipt; }
    // The year comes from the district row, not from the receipt row.
    QString taxYear() const { return textOf(m_src.districtRow, u"TaxYear"); }

    void centred(const QString &text)
    {
        // The width is measured in the current font, so name, size and bold must be set before the
        // call. A text 2550 wide starts at 500 + (10550 - 2550) / 2 = 4500.
        const int width = wholeTwips(m_s.TextWidth(text));
        m_s.setCurrentX(ColumnLeft + (ColumnWidth - width) / 2.0);
        m_s.PrintLine(text);
    }

    void at(double x, const QString &text)
    {
        m_s.setCurrentX(x);
        m_s.PrintLine(text);
    }

    // Leaves the pen at width 1. Code that draws several lines at width 10 calls Box directly and
    // resets the pen itself.
    void box(double x1, double y1, double x2, double y2)
    {
        m_s.setDrawWidth(10);
        m_s.Box(x1, y1, x2, y2);
        m_s.setDrawWidth(1);
    }

    // The text is written first and framed afterwards, because the height of the frame is known
    // only once the lines are down.
    void header()
    {
        m_s.setFontName(QStringLiteral("Arial"));
        m_s.setFontSize(14);
        m_s.setFontBold(false);
        m_s.setCurrentY(250);
        m_upper = 250;
        m_s.PrintLine();
        const db::Recordset &d = m_src.districtRow;
        centred(textOf(d, u"Line1").trimmed());
        m_s.setFontBold(true);
        centred(textOf(m_src.twpboro, u"Twpboro").trimmed() + QStringLiteral(" Tax Collector"));
        m_s.setFontBold(false);
        centred(textOf(d, u"Line2").trimmed());
        centred(textOf(d, u"Line3").trimmed());
        m_s.setCurrentY(m_s.CurrentY() + 100);
        m_lower = wholeTwips(m_s.CurrentY());
        m_s.setCurrentX(ColumnLeft);
        m_s.setCurrentY(m_upper);
        // party() reads CurrentY next and takes it as its own top, so the y that holds after this
        // box matters; don't move the cursor after it.
        box(ColumnLeft, m_upper, ColumnRight, m_lower);
        m_s.setFontBold(false);
    }

    // Builds the last address line: "Salem  ", "PA", "12345" and "6789" give "Salem, PA.
    // 12345-6789". With a blank zip2 neither the dash nor the second part is added.
    static QString cityLine(const QString &city, const QString &state, const QString &zip, const QString &zip2)
    {
        QString line = rightTrimmed(city) + QStringLiteral(", ") + state + QStringLiteral(".  ") + zip;
        if (!zip2.trimmed().isEmpty())
            line = line.trimmed() + QStringLiteral("-") + zip2;
        return line;
    }

    // Writes four lines whatever is missing, so the payor band keeps its height. With one address
    // line a blank goes on top; with none there is a blank above and one below.
    void payorLines()
    {
        const ReceiptBoxes &b = m_src.boxes;
        const bool addr1 = !b.pAddr1.trimmed().isEmpty(), addr2 = !b.pAddr2.trimmed().isEmpty();
        if (!addr1 || !addr2)
            at(1200, QString());
        at(1200, b.payor);
        if (addr1)
            at(1200, b.pAddr1);
        if (addr2)
            at(1200, b.pAddr2);
        at(1200, cityLine(b.pCity, b.pState, b.pZipCode, b.pZipCode2));
        if (!addr1 && !addr2)
            at(1200, QString());
    }

    // Pads to nine lines in each case: five for the name and address part, then two blanks, the
    // check line and a blank. For example, real estate with a co-owner and both address lines uses
    // all five, and without the co-owner a blank takes the fifth.
    void ownerLines()
    {
        const ReceiptBoxes &b = m_src.boxes;
        const bool addr1 = !b.addr1.trimmed().isEmpty(), addr2 = !b.addr2.trimmed().isEmpty();
        const bool coOwner = realEstate() && !b.coOwner.trimmed().isEmpty();
        if (!addr1 || !addr2)
            at(1200, QString());
        at(1200, b.name);
        if (coOwner)
            at(1200, b.coOwner);
        if (addr1)
            at(1200, b.addr1);
        if (addr2)
            at(1200, b.addr2);
        at(1200, cityLine(b.city, b.state, b.zipCode, b.zipCode2));
        if (realEstate() && !coOwner)
            at(1200, QString());
        if (!addr1 && !addr2)
            at(1200, QString());
        // Per capita receipts print no co-owner, so this blank stands in for that line and keeps
        // the count at nine.
        if (!realEstate())
            at(1200, QString());
        at(1200, QString());
        at(1200, QString());
        at(1200, QStringLiteral("Check #/Cash: ") + b.checknum);
        at(1200, QString());
    }

    // Draws the payor band and the owner band. The left texts of both go first because they set
    // the band heights; then the cursor is moved back up twice to fill the right columns beside
    // them.
    void party()
    {
        const int y0 = wholeTwips(m_s.CurrentY());
        box(ColumnLeft, y0, ColumnRight, y0 + 250);
        const int pt = y0 + 250;
        // m_block remembers the top of the payor band for the right column, since m_upper moves on
        // with the owner band.
        m_upper = m_block = pt;

        m_s.setCurrentY(pt + 100);
        m_s.setFontName(QStringLiteral("Arial"));
        m_s.setFontSize(10);
        m_s.setFontBold(false);
        m_s.PrintLine();
        at(600, QStringLiteral("Payor:"));
        m_s.setFontSize(12);
        payorLines();
        m_s.setCurrentY(m_s.CurrentY() + 650);
        const int pb = wholeTwips(m_s.CurrentY());
        m_lower = pb;
        box(ColumnLeft, pt, ColumnRight, pb);
        box(5745, pt, 5745 + 60, pb);
        // m_return marks the top of the owner band, where the second right column starts.
        m_return = m_upper = pb;

        m_s.setCurrentY(pb + 100);
        m_s.setFontSize(10);
        m_s.PrintLine();
        at(600, QStringLiteral("Owner:"));
        m_s.setFontSize(12);
        ownerLines();
        m_s.setCurrentY(m_s.CurrentY() + 100);
        const int ob = wholeTwips(m_s.CurrentY());
        m_lower = ob;
        box(ColumnLeft, pb, ColumnRight, ob);
        box(5745, pb, 5745 + 60, ob);
        m_upper = ob;

        // Right column of the payor band.
        m_s.setFontSize(12);
        m_s.setFontBold(false);
        const QString recnum = textOf(receipt(), u"Recnum");
        // Goes back up to the payor band, whose box is already drawn. The text here has to fit the
        // height that the left column gave it.
        m_s.setCurrentY(m_block + 125);
        // Groups the number 4-2-2-4, so "123456789012" prints as "1234-56-78-9012". mid() gives an
        // empty string past the end, so a short number leaves groups empty, and characters after
        // the twelfth are not printed here.
        at(6150, QStringLiteral("Receipt #: ") + recnum.mid(0, 4) + u'-' + recnum.mid(4, 2) + u'-' + recnum.mid(6, 2) +
                     u'-' + recnum.mid(8, 4));
        at(6150, QStringLiteral("Payment For Tax Year ") + taxYear());
        m_s.setCurrentY(m_s.CurrentY() + 125);
        m_s.setDrawWidth(10);
        // Starts at 500 + 5305 = 5805, the right edge of the 60 wide divider drawn at 5745.
        m_s.Line(ColumnLeft + 5305, m_s.CurrentY(), ColumnRight, m_s.CurrentY());
        m_s.setDrawWidth(1);
        m_s.setCurrentY(m_s.CurrentY() + 150);
        m_s.setCurrentX(6150);
        m_s.Print(QStringLiteral("DATE: "));
        // This is the day of printing; the day on which the payment was credited is in the footer.
        m_s.PrintLine(core::shortDate(core::today()));
        m_s.setCurrentY(m_s.CurrentY() + 50);
        m_s.setFontName(code39::fontName.toString());
        m_s.setFontSize(14);
        m_s.setFontBold(false);
        at(6150, receiptBarcode(m_src.kind, recnum));
        // Back to Arial before any more text, or the owner details would come out in the barcode
        // font.
        m_s.setFontName(QStringLiteral("Arial"));
        m_s.setFontSize(12);

        // Right column of the owner band.
        const ReceiptBoxes &b = m_src.boxes;
        const db::Recordset &muni = m_src.twpboro;
        m_s.setCurrentY(m_return + 200);
        m_s.setCurrentX(6250);
        const QString control =
            QStringLiteral("Control #: ") + textOf(muni, u"District") + u'-' + textOf(muni, u"Ward") + u'-' + b.control;
        const QString bill = QStringLiteral("Bill #: ") + textOf(receipt(), u"BillNo");
        if (realEstate()) {
            m_s.Print(control);
            // Right-aligns the bill number to x = 10550 on the line that the control number began,
            // so a long control number leaves it less room.
            m_s.setCurrentX(10550 - m_s.TextWidth(bill));
            m_s.PrintLine(bill);
            at(6250, QStringLiteral("Map #: ") + b.map);
            at(6250, textOf(muni, u"Twpboro"));
            at(6250, b.desc1);
            at(6250, b.desc2);
            at(6250, b.desc3);
            m_s.PrintLine();
            // Both values are rounded before they are added, so the total agrees with the two
            // printed figures: 1000.5 and 2000.5 print as 1000 and 2000 with a total of 3000, not
            // 3001.
            const long long land = wholeNumber(b.assLand), impr = wholeNumber(b.assImpr);
            assessment(QStringLiteral("Land:"), land);
            assessment(QStringLiteral("Impr:"), impr);
            assessment(QStringLiteral("Total:"), land + impr);
        } else {
            m_s.PrintLine(control);
            at(6250, bill);
            m_s.PrintLine();
            at(6250, textOf(muni, u"Twpboro"));
            m_s.PrintLine();
            m_s.PrintLine();
        }
    }

    /// The assessed values as whole numbers; a box without a number counts as 0.
    static long long wholeNumber(const QString &text)
    {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(v) ? static_cast<long long>(std::nearbyint(v)) : 0;
    }

    void assessment(const QString &label, long long value)
    {
        m_s.setCurrentX(6250);
        m_s.Print(label);
        m_s.setCurrentX(8250);
        m_s.PrintLine(FormatRight(value, u"###,###,###,###"));
    }

    // ---- The amounts table ----

    void band(const QString &title, const QString &rateCaption)
    {
        // Starts from m_lower, the bottom of the owner band, and not from the cursor, which the
        // right column left at some other height. With l = 6000 the spacer runs to 6125, the title
        // to 6525 and the captions to 6925.
        const int l = m_lower;
        m_s.setDrawWidth(10);
        m_s.Box(ColumnLeft, l, ColumnRight, l + 125);
        m_upper = l + 125;
        m_s.Box(ColumnLeft, m_upper, ColumnRight, m_upper + 400);
        m_lower = l + 525;
        m_s.setFontSize(12);
        m_s.setFontBold(true);
        m_s.setCurrentY(m_upper + 100);
        m_s.setCurrentX(ColumnLeft + (ColumnWidth - m_s.TextWidth(title)) / 2);
        m_s.PrintLine(title);
        m_s.setCurrentY(m_lower);
        m_upper = m_lower;
        const Column columns[] = {YearColumn,     DescriptionColumn, RateColumn, FaceColumn,
                                  DiscountColumn, PenaltyColumn,     TotalColumn};
        for (const Column &c : columns)
            m_s.Box(c.left, m_upper, c.left + c.width, m_upper + 400);
        m_s.setDrawWidth(1);
        m_lower = m_upper + 400;
        m_s.setFontSize(10);
        m_s.setFontBold(true);
        m_s.setCurrentY(m_upper + 100);
        // The same order as columns above; the loop pairs the two arrays by index and its 7 must
        // match both lengths.
        const QString captions[] = {QStringLiteral("YEAR"), QStringLiteral("DESCRIPTION"), rateCaption,
                                    QStringLiteral("FACE"), QStringLiteral("DISCOUNT"),    QStringLiteral("PENALTY"),
                                    QStringLiteral("TOTAL")};
        for (int i = 0; i < 7; ++i) {
            m_s.setCurrentX(columns[i].left + (columns[i].width - m_s.TextWidth(captions[i])) / 2);
            m_s.Print(captions[i]);
        }
        m_s.PrintLine();
        m_s.setFontBold(false);
    }

    // Prints text so that it ends at the given x, without leaving the line. The width is taken in
    // the current font.
    void rightAt(double end, const QString &text)
    {
        if (text.isEmpty())
            return;
        m_s.setCurrentX(end - m_s.TextWidth(text));
        m_s.Print(text);
    }

    // Prints the cells side by side and ends the line once, so a row takes one line of height
    // however many of its cells are empty.
    void row(const AmountRow &r)
    {
        m_s.setFontSize(10);
        m_s.setFontBold(false);
        if (!r.year.isEmpty()) {
            m_s.setCurrentX(YearColumn.left + (YearColumn.width - m_s.TextWidth(r.year)) / 2);
            m_s.Print(r.year);
        }
        if (!r.description.isEmpty()) {
            m_s.setCurrentX(DescriptionX);
            m_s.Print(r.description);
        }
        rightAt(RateColumn.end(), r.rate);
        rightAt(FaceColumn.end(), r.face);
        rightAt(DiscountColumn.end(), r.discount);
        rightAt(PenaltyColumn.end(), r.penalty);
        rightAt(TotalColumn.end(), r.total);
        m_s.PrintLine();
    }

    // Draws the total strip beneath the table. It starts at m_upper, which bodyBox() must already
    // have moved to the bottom of the rows.
    void closingRow(const core::Money &grandTotal)
    {
        const int t = m_upper;
        m_s.setCurrentY(t + 100);
        m_s.setFontSize(10);
        m_s.setFontBold(true);
        const QString label1 = QStringLiteral("TOTAL"), label2 = QStringLiteral("PAYMENT:");
        m_s.setCurrentX(PenaltyColumn.left + (PenaltyColumn.width - m_s.TextWidth(label1)) / 2);
        m_s.PrintLine(label1);
        m_s.setCurrentX(PenaltyColumn.left + (PenaltyColumn.width - m_s.TextWidth(label2)) / 2);
        m_s.Print(label2);
        const QString total = FormatRight(grandTotal, MoneyPattern);
        // Uses the same right edge as the total cells above, so the grand total lines up with
        // them.
        m_s.setCurrentX(TotalColumn.end() - m_s.TextWidth(total));
        m_s.PrintLine(total);
        m_s.setFontBold(false);
        m_s.setCurrentY(m_s.CurrentY() + 100);
        m_s.setDrawWidth(10);
        m_lower = wholeTwips(m_s.CurrentY() + 100);
        m_s.Box(ColumnLeft, t, PenaltyColumn.left, m_lower);
        m_s.Box(PenaltyColumn.left, t, TotalColumn.left, m_lower);
        // The footer takes the y that holds after this box as its top edge, so this stays the last
        // drawing call here.
        m_s.Box(TotalColumn.left, t, ColumnRight, m_lower);
        m_upper = m_lower;
        m_s.setDrawWidth(1);
    }

    // Frames the rows just written, from m_upper to 100 below the last one. The caller must have
    // set m_upper to the top of the rows; afterwards it holds their bottom, ready for
    // closingRow().
    void bodyBox()
    {
        m_s.setCurrentY(m_s.CurrentY() + 100);
        m_lower = wholeTwips(m_s.CurrentY());
        box(ColumnLeft, m_upper, ColumnRight, m_lower);
        m_upper = m_lower;
    }

    /// A levy row: the discount cell for a "D" body, the penalty cell for a "P" body,
    /// the total always.
    AmountRow levyRow(const QString &description, const QString &rate, const core::Money &face,
                      const core::Money &discount, const core::Money &penalty, const QString &flag,
                      bool penaltyShown) const
    {
        AmountRow r;
        r.year = taxYear();
        r.description = description;
        r.rate = rate;
        r.face = FormatRight(face, MoneyPattern);
        if (flag == u"D")
            r.discount = FormatRight(discount, MoneyPattern);
        // Passed separately from the flag because a school levy paid by instalments can show a
        // penalty while its own flag is "I".
        if (penaltyShown)
            r.penalty = FormatRight(penalty, MoneyPattern);
        // The discount is added, so a reduction has to arrive as a negative amount: 100.00 + -2.00
        // + 0.00 gives 98.00.
        r.total = FormatRight(face + discount + penalty, MoneyPattern);
        return r;
    }

    // Prints the rows of the county, township and school in turn, skipping a body whose pay flag
    // is blank. Special and debt levies hang under their body and use its flag.
    void realEstateAmounts()
    {
        const db::Row &rc = receipt();
        const db::Recordset &d = m_src.districtRow;
        band(QStringLiteral("REAL ESTATE TAX PAYMENT - TAX YEAR ") + taxYear(), QStringLiteral("MILLS"));
        // Marks the top of the rows for bodyBox(), which draws their frame at the end.
        m_upper = m_lower;
        m_s.setCurrentY(m_lower + 100);

        const auto mills = [](double m) { return FormatRight(m, u"###.000"); };
        const double lmr = d[u"LMR"].toDouble();
        const QString c = textOf(rc, u"CPayFlag"), t = textOf(rc, u"TPayFlag"), s = textOf(rc, u"SPayFlag");

        if (!c.trimmed().isEmpty()) {
            // The county row includes the library levy in both rate and money: a county rate of
            // 3.5 and a library rate of 0.25 print as 3.750 mills, with County and C1Face added
            // together.
            row(levyRow(QStringLiteral("COUNTY"), mills(m_src.countyMillage + lmr), sumOf(rc, {u"County", u"C1Face"}),
                        sumOf(rc, {u"DCounty", u"DC1Face"}), sumOf(rc, {u"PCounty", u"PC1Face"}), c, c == u"P"));
            // The library row carries only the year and the name, because its amounts are already
            // in the county row above and would seem to count twice.
            if (lmr != 0) {
                AmountRow library;
                library.year = taxYear();
                library.description = QStringLiteral("LIBRARY");
                row(library);
            }
            // The county debt is part of the grand total, so it has a row of its own.
            if (!moneyOf(rc, u"C2Face").isZero()) {
                const QString name =
                    m_src.countyDebtName.isEmpty() ? QStringLiteral("COUNTY DEBT") : m_src.countyDebtName;
                row(levyRow(name, mills(m_src.countyDebtMillage), moneyOf(rc, u"C2Face"), moneyOf(rc, u"DC2Face"),
                            moneyOf(rc, u"PC2Face"), c, c == u"P"));
            }
        }
        if (!t.trimmed().isEmpty()) {
            row(levyRow(m_src.levyWord, mills(d[u"TMR"].toDouble()), moneyOf(rc, u"Twp"), moneyOf(rc, u"DTwp"),
                        moneyOf(rc, u"PTwp"), t, t == u"P"));
            for (int n = 1; n <= 3; ++n) {
                // The column names are built from the slot: for n = 2 they are S2Face, DS2Face and
                // PS2Face.
                const QString face = QStringLiteral("S%1Face").arg(n);
                if (moneyOf(rc, face).isZero())
                    continue;
                // Slot n uses list entry n - 1. If the receipt has an amount but the district has
                // fewer specials, the row still prints, with no name and a rate of 0, so the money
                // stays visible.
                const QString name = n <= m_src.specialNames.size() ? m_src.specialNames.at(n - 1) : QString();
                const double mill = n <= m_src.specialMills.size() ? m_src.specialMills.at(n - 1) : 0.0;
                row(levyRow(name, mills(mill), moneyOf(rc, face), moneyOf(rc, u'D' + face), moneyOf(rc, u'P' + face), t,
                            t == u"P"));
            }
        }
        if (!s.trimmed().isEmpty()) {
            // For a school levy paid by instalments, one instalment flagged "P" is enough to show
            // the penalty cell.
            const bool instalmentPenalty =
                s == u"I" &&
                (textOf(rc, u"Pay1Flag") == u"P" || textOf(rc, u"Pay2Flag") == u"P" || textOf(rc, u"Pay3Flag") == u"P");
            row(levyRow(QStringLiteral("SCHOOL"), mills(d[u"SMR"].toDouble()), moneyOf(rc, u"School"),
                        moneyOf(rc, u"DSchool"), moneyOf(rc, u"PSchool"), s, s == u"P" || instalmentPenalty));
            if (!moneyOf(rc, u"Sch1Face").isZero())
                row(levyRow(textOf(d, u"S1TaxName"), mills(d[u"S1MR"].toDouble()), moneyOf(rc, u"Sch1Face"),
                            moneyOf(rc, u"DSch1Face"), moneyOf(rc, u"PSch1Face"), s, s == u"P"));
        }
        bodyBox();
        closingRow(grandTotal());
    }

    // Prints up to six rows, a per capita and an occupation line for each of the three bodies. A
    // blank pay flag drops the whole body, a zero face just the one line.
    void perCapitaAmounts()
    {
        const db::Row &rc = receipt();
        const db::Recordset &d = m_src.districtRow;
        band(QStringLiteral("PER CAPITA TAX PAYMENT - TAX YEAR ") + taxYear(), QStringLiteral("RATE"));
        m_upper = m_lower;
        m_s.setCurrentY(m_lower + 100);

        const QString muni = m_src.levyWord;
        // One entry per body ties its flag, its two amount columns and its two rates together. The
        // county rates come from the source's own fields, the others from the district row.
        const struct
        {
            const char16_t *flag;
            QString description;
            const char16_t *perCapita, *occupation;
            double perCapitaRate, occupationRate;
        } bodies[] = {
            {u"CPayFlag", QStringLiteral("COUNTY"), u"CPerCapita", u"COccupation", m_src.countyPerCapita,
             m_src.countyOccupation},
            {u"TPayFlag", muni, u"TPerCapita", u"TOccupation", d[u"TPC"].toDouble(), d[u"TMO"].toDouble()},
            {u"SPayFlag", QStringLiteral("SCHOOL"), u"SPerCapita", u"SOccupation", d[u"SPC"].toDouble(),
             d[u"SMO"].toDouble()},
        };
        for (const auto &b : bodies) {
            const QString flag = textOf(rc, b.flag);
            if (flag.trimmed().isEmpty())
                continue;
            // Held as QString so that the loop can put a letter in front: "CPerCapita" leads to
            // "DCPerCapita" for the discount and "PCPerCapita" for the penalty.
            const std::pair<QString, double> lines[] = {{QString::fromUtf16(b.perCapita), b.perCapitaRate},
                                                        {QString::fromUtf16(b.occupation), b.occupationRate}};
            for (const auto &[face, rate] : lines) {
                if (moneyOf(rc, face).isZero())
                    continue;
                row(levyRow(b.description, FormatRight(rate, u"####.00"), moneyOf(rc, face), moneyOf(rc, u'D' + face),
                            moneyOf(rc, u'P' + face), flag, flag == u"P"));
            }
        }
        bodyBox();
        closingRow(grandTotal());
    }

    // Sums the kind's amount columns straight from the receipt, independently of the rows drawn. A
    // new amount column therefore needs a printed row too, or the table won't add up to the total.
    core::Money grandTotal() const
    {
        core::Money total;
        for (const QString &c : data::info(m_src.kind).amountColumns)
            total += moneyOf(receipt(), c);
        return total;
    }

    // ---- The footer ----

    QString creditText() const
    {
        const db::Row &rc = receipt();
        // Opens a bracket that the end of the method closes or removes. County flag "D", a blank
        // township flag and school flag "F" give "(County paid at Discount. School paid at
        // Face.)".
        QString text = QStringLiteral("Your payment was credited on ") +
                       fieldOf(rc, u"RDate").toDate().toString(QStringLiteral("MM/dd/yy")) + QStringLiteral(". (");
        const QString c = textOf(rc, u"CPayFlag"), t = textOf(rc, u"TPayFlag"), s = textOf(rc, u"SPayFlag");
        if (!periodWord(c).isEmpty())
            text += QStringLiteral("County paid at ") + periodWord(c) + QStringLiteral(". ");
        // creditWord may be empty for some kinds of municipality; the township part is then left
        // out even if its flag has a word.
        if (!periodWord(t).isEmpty() && !m_src.creditWord.isEmpty())
            text += m_src.creditWord + QStringLiteral(" paid at ") + periodWord(t) + QStringLiteral(". ");
        if (!periodWord(s).isEmpty())
            text += QStringLiteral("School paid at ") + periodWord(s) + QStringLiteral(". ");
        // If no body added a sentence, a real estate text still ends in the opening bracket, which
        // is removed here instead of being closed.
        if (realEstate() && rightTrimmed(text).endsWith(u'('))
            text.chop(1);
        else
            text = rightTrimmed(text) + u')';
        return text;
    }

    // Lists the instalments flagged "F" or "P" and passes over the rest: flags "F", "P" and blank
    // give "(Payment #1 paid at Face. Payment #2 paid at Penalty.)".
    QString instalmentText() const
    {
        QString text = QStringLiteral("Installment payments received. (");
        for (int n = 1; n <= 3; ++n) {
            const QString flag = textOf(receipt(), QStringLiteral("Pay%1Flag").arg(n));
            if (flag == u"F")
                text += QStringLiteral("Payment #%1 paid at Face. ").arg(n);
            else if (flag == u"P")
                text += QStringLiteral("Payment #%1 paid at Penalty. ").arg(n);
        }
        return rightTrimmed(text) + u')';
    }

    void footer()
    {
        // Keeps the top of the footer, since its frame is drawn at the very end, when the height
        // is known.
        m_block = wholeTwips(m_s.CurrentY());
        m_s.PrintLine();
        m_s.setCurrentY(m_s.CurrentY() + 100);

        m_s.setFontSize(16);
        m_s.setFontBold(true);
        const QString duplicateCaller =
            realEstate() ? QStringLiteral("frmREReprintReceipt") : QStringLiteral("frmPCReprintReceipt");
        // The mark depends on the exact name of the calling form for this kind of receipt. Other
        // callers get an empty line in its place, so the text below keeps its position.
        if (m_src.callerName == duplicateCaller)
            centred(QStringLiteral("DUPLICATE RECEIPT"));
        else
            m_s.PrintLine();

        m_s.setFontSize(9);
        m_s.PrintLine();
        centred(creditText());
        if (realEstate() && textOf(receipt(), u"SPayFlag") == u"I")
            centred(instalmentText());
        else
            m_s.PrintLine();

        // Set before the test, so that the empty line on a receipt that isn't void is as tall as
        // the "VOIDED" line would be.
        m_s.setFontSize(48);
        // A payment's own row has no void date yet.
        const db::Value vdate = receipt().get(u"VDate");
        if (!vdate.toString().trimmed().isEmpty()) {
            // Text that can't be read as a date is printed as it stands, so the void mark appears
            // either way.
            const QDate d = vdate.toDate();
            centred(QStringLiteral("VOIDED ") + (d.isValid() ? core::shortDate(d) : vdate.toString().trimmed()));
        } else {
            m_s.PrintLine();
        }

        m_s.setFontSize(10);
        m_s.PrintLine();

        m_upper = wholeTwips(m_s.CurrentY());
        m_s.setCurrentY(m_upper + 200);
        m_s.setFontName(QStringLiteral("Arial"));
        m_s.setFontSize(9);
        const QString label = QStringLiteral("Received Payment: ");
        const QString line = label + QString(46, u'_');
        const int labelWidth = wholeTwips(m_s.TextWidth(label));
        centred(line);
        const QString words = QStringLiteral("Tax Collector");
        // Centres the words under the underscores rather than the whole line. The label takes up
        // the left part, so the middle of the underscores lies half a label width to the right: a
        // label 1400 wide shifts the words by 700.
        m_s.setCurrentX(ColumnLeft + (ColumnWidth - m_s.TextWidth(words)) / 2 + labelWidth / 2.0);
        m_s.PrintLine(words);

        m_s.setFontSize(12);
        m_s.PrintLine();
        m_s.PrintLine();
        m_s.setFontBold(true);
        m_s.setFontItalic(true);
        m_s.setFontUnderline(true);
        centred(QStringLiteral("Thank you for your payment!"));
        m_s.setCurrentY(m_s.CurrentY() + 150);
        // Font settings stay on the surface, and header() sets the name, size and bold but not
        // italic or underline. Left on, these two could carry over to the next copy.
        m_s.setFontBold(false);
        m_s.setFontItalic(false);
        m_s.setFontUnderline(false);
        m_s.PrintLine();
        m_s.setFontName(QStringLiteral("Arial"));
        m_s.setFontSize(12);

        m_lower = wholeTwips(m_s.CurrentY());
        m_s.setCurrentX(ColumnLeft);
        m_s.setCurrentY(m_block);
        box(ColumnLeft, m_block, ColumnRight, m_lower);
    }

    DrawingSurface &m_s;
    const ReceiptSource &m_src;
    // m_upper and m_lower are the top and bottom of the section being drawn; a finished section
    // passes its bottom on as the next one's top.
    int m_upper = 0;
    int m_lower = 0;
    // First the top of the payor band, later reused for the top of the footer.
    int m_block = 0;
    int m_return = 0;
};

} // namespace

// The asterisks are the start and stop characters of Code 39, and the prefix tells the two kinds
// apart: real estate number 123456789012 becomes "*(40123456789012*". The whole number goes in,
// without the dashes of the printed form.
QString receiptBarcode(BillKind kind, const QString &recnum)
{
    return (kind == BillKind::RealEstate ? QStringLiteral("*(40") : QStringLiteral("*(41")) + recnum + u'*';
}

// Collects what ReceiptPage needs, so that drawing requires no further lookup. A missing county or
// district row throws here, before this source can reach a page.
ReceiptSource loadReceiptSource(const data::DistrictContext &district, BillKind kind, const QString &callerName,
                                const ReceiptBoxes &boxes, const db::Row &receipt)
{
    ReceiptSource src;
    src.kind = kind;
    src.callerName = callerName;
    src.boxes = boxes;
    src.receipt = receipt;
    src.twpboro = district.twpboroRow;
    src.levyWord = district.municipalityWord({QStringLiteral("TOWNSHIP"), QStringLiteral("BOROUGH"),
                                              QStringLiteral("CITY"), QStringLiteral("MUNICIPALITY")});
    // The fourth word is empty on purpose: creditText() then leaves out the township sentence,
    // while levyWord still has "MUNICIPALITY" for the table.
    src.creditWord = district.municipalityWord(
        {QStringLiteral("Township"), QStringLiteral("Borough"), QStringLiteral("City"), QString()});

    if (!district.hasCountyRow())
        throw std::runtime_error("The county row of Millfile is missing.");
    const db::Recordset &county = district.countyRow;
    // Only the fields for this kind are filled in; the same county row serves both, read through
    // different columns.
    if (kind == BillKind::RealEstate) {
        src.countyMillage = county[u"SMR"].toDouble();
        src.countyDebtMillage = county[u"S1MR"].toDouble();
        src.countyDebtName = county[u"S1TaxName"].toString().trimmed();
    } else {
        src.countyPerCapita = county[u"SPC"].toDouble();
        src.countyOccupation = county[u"SMO"].toDouble();
    }

    if (!district.hasDistrictRow())
        throw std::runtime_error(QStringLiteral("The Millfile row of district %1 ward %2 is missing.")
                                     .arg(district.district, district.ward)
                                     .toStdString());
    src.districtRow = district.districtRow;

    if (kind == BillKind::RealEstate) {
        // TaxKey order lines the slots up with S1Face to S3Face of the receipt.
        db::Recordset specials = district.specials;
        // Names and mills are added in pairs, so one index fits both lists. The loop runs on a
        // copy of the recordset, as district is const, and stops at three because the receipt has
        // three special columns.
        for (specials.moveFirst(); !specials.eof() && src.specialNames.size() < 3; specials.moveNext()) {
            src.specialNames << specials[u"Desc1"].toString().trimmed();
            src.specialMills << specials[u"Mill"].toDouble();
        }
    }
    return src;
}

// The fixed positions reach x = 11050, within the 12240 twips of an upright Letter sheet. Narrower
// paper would need new column positions.
report::PageSetup receiptSetup()
{
    report::PageSetup setup;
    setup.orientation = PageOrientation::Portrait;
    setup.paper = Paper::Letter;
    setup.font.name = QStringLiteral("Arial");
    return setup;
}

// Makes a new ReceiptPage for each copy, so the y marks start from zero each time. With copies
// below 1 the document is begun and ended without a page.
void drawReceipt(report::PageFrame &frame, const ReceiptSource &source, int copies)
{
    frame.beginDocument();
    for (int copy = 1; copy <= copies; ++copy) {
        frame.startPage();
        ReceiptPage(frame.surface(), source).draw();
        frame.endPage();
    }
    frame.endDocument();
}

// Takes the usual per capita layout and decides the two county lines again from the county row:
// each is shown only if its rate, SPC or SMO, is not zero. The other lines keep what levyLayout()
// chose.
payments::LevyLayout perCapitaReprintLayout(const data::DistrictContext &district)
{
    const data::BillKind kind = data::BillKind::PerCapita;
    payments::LevyLayout layout = payments::levyLayout(kind, district);
    const db::Recordset &county = district.countyRow;
    const auto shown = [&](QStringView column) {
        // The position is tested first, so no column is read when there is no county row; the line
        // then counts as not shown.
        return !county.bof() && !county.eof() && county[column].toDouble() != 0;
    };
    const QList<data::LevyLine> &lines = data::info(kind).levyLines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // lineShown is addressed by the position in levyLines, so the two must keep the same
        // order.
        if (lines[i].face == u"CPerCapita")
            layout.lineShown[size_t(i)] = shown(u"SPC");
        else if (lines[i].face == u"COccupation")
            layout.lineShown[size_t(i)] = shown(u"SMO");
    }
    return layout;
}

// Adds face, discount and penalty for each levy line, then sums them per body and overall. If the
// recordset is not on a row, the lines are still there but hold zero, so their positions keep
// matching levyLines.
ReceiptAmounts receiptAmounts(data::BillKind kind, const db::Recordset &receipt)
{
    ReceiptAmounts a;
    const bool onRow = !receipt.bof() && !receipt.eof();
    for (const data::LevyLine &l : data::info(kind).levyLines) {
        // Each line is rounded to cents before it enters the sums, so the body totals and the
        // grand total equal the sum of the lines.
        const core::Money m =
            onRow ? core::roundHalfAway(
                        moneyOf(receipt, l.face) + moneyOf(receipt, l.discount) + moneyOf(receipt, l.penalty), 2)
                  : core::Money();
        a.lines.push_back(m);
        // The body's enum value serves as the index into bodies, so a new body needs a slot there.
        a.bodies[size_t(l.body)] += m;
        a.total += m;
    }
    return a;
}

} // namespace receipts
