#include "act169.h"
#include "fixedtext.h"

#include "dates.h"
#include "publicfunctions.h"
#include "readtransaction.h"

#include <cmath>

namespace act169 {

using core::Money;
using data::BillKind;
using data::TaxingBody;

namespace {

// ---- The surfaces ----

/// Where the printed and the previewed pages differ.
struct SurfaceRules
{
    int drawWidth;       ///< dots on the printer, pixels on the preview
    double boxBottom;    ///< page one's outline box and its lines at 6500 and 12500
    double columnBottom; ///< page one's lines at 8500 and 10500
    bool wholePlacement; ///< page one's title, centred lines and column heads in whole twips
};

const SurfaceRules &rulesFor(const report::PageFrame &frame)
{
    static const SurfaceRules printer{10, 10478, 10053, false};
    static const SurfaceRules preview{1, 10695, 10240, true};
    return frame.onPicture() ? preview : printer;
}

/// A whole twip, halves to the even number.
double whole(double twips)
{
    return std::nearbyint(twips);
}

/// The drawing steps every page is told in, on one surface.
class Pen
{
public:
    explicit Pen(DrawingSurface &surface) : s(surface) {}

    DrawingSurface &s;

    double y() const { return s.CurrentY(); }
    void setY(double y) { s.setCurrentY(y); }
    void addY(double d) { s.setCurrentY(s.CurrentY() + d); }
    void size(double points) { s.setFontSize(points); }
    double width(const QString &text) const { return s.TextWidth(text); }
    /// The current Y in whole twips: a band's top.
    double mark() const { return whole(s.CurrentY()); }

    /// Prints text at x, staying on the line.
    void put(const QString &text, double x)
    {
        s.setCurrentX(x);
        s.Print(text);
    }
    /// Prints text at x and ends the line.
    void end(const QString &text, double x)
    {
        s.setCurrentX(x);
        s.PrintLine(text);
    }
    void emptyLine() { s.PrintLine(); }

    /// Centred in the span from left of the given width (the width measured in whole twips).
    double centredIn(const QString &text, double left, double span) const
    {
        return left + (span - whole(width(text))) / 2;
    }
    /// Ending 250 twips before right, in whole twips (page two and the addendum).
    double rightAt(const QString &text, double right) const { return whole(right - width(text) - 250); }

    /// A rule from x1 to x2 at the current Y.
    void rule(double x1, double x2) { s.Line(x1, s.CurrentY(), x2, s.CurrentY()); }
    /// A white rectangle outlined in black: it blanks what was drawn inside it.
    void band(double x1, double y1, double x2, double y2)
    {
        s.FilledBox(x1, y1, x2, y2, Qt::white);
        s.Box(x1, y1, x2, y2);
    }
};

QString formatted(Money amount, QStringView format)
{
    return FormatNumber(amount, format);
}

// ---- Page one ----

/// An amount of page one: with its own sign or as a subtracted amount.
struct Cell
{
    Money amount;
    bool minus = false;
    QString text() const { return formatted(amount, minus ? MinusFormat : PlusFormat); }
};
Cell plus(Money amount)
{
    return {amount, false};
}
Cell minus(Money amount)
{
    return {amount, true};
}
/// The zero test of the deletions and exonerations lines: 0 as a subtracted amount,
/// anything else with its own sign.
Cell zeroTest(Money amount)
{
    return amount.isZero() ? minus(Money()) : plus(amount);
}

class PageOne
{
public:
    PageOne(report::PageFrame &frame, TaxingBody body, const Heading &heading, const Act169Figures &figures)
        : m_frame(frame), m_pen(frame.surface()), m_rules(rulesFor(frame)), m_body(body), m_heading(heading),
          m_f(figures), m_balances(balances(figures, body))
    {
    }

    void draw()
    {
        drawHeading();
        drawGrid();
        drawBand(QStringLiteral("A. Collections"));
        drawCollections();
        drawBand(QStringLiteral("B. Reconciliation of Cash Collected"));
        drawReconciliation();
        m_pen.emptyLine();
        m_pen.end(QStringLiteral("(*) ATTACH ANY SUPPORTING DOCUMENTATION REQUIRED BY YOUR TAXING DISTRICT"), 600);
        endPage();
    }

private:
    /// Column A of a real-estate set, column C of a per-capita set.
    Money a(const Act169FigureSet &set) const { return bodyColumn(BillKind::RealEstate, set, m_body); }
    Money c(const Act169FigureSet &set) const { return bodyColumn(BillKind::PerCapita, set, m_body); }

    QString title() const
    {
        switch (m_body) {
        case TaxingBody::County:
            return QStringLiteral("County Report");
        case TaxingBody::Municipality:
            return m_heading.MunicipalityKind.trimmed() + QStringLiteral(" Report");
        case TaxingBody::School:
            break;
        }
        return QStringLiteral("School Report");
    }

    /// A text's width; on the preview in whole twips.
    double placedWidth(const QString &text) const
    {
        const double w = m_pen.width(text);
        return m_rules.wholePlacement ? whole(w) : w;
    }
    /// Centred on the page; on the preview the width is whole, the position not.
    void centredLine(const QString &text) { m_pen.end(text, (14500 - placedWidth(text)) / 2 + 500); }
    /// The position of a text centred in the 2000-wide column ending at right; on the
    /// preview in whole twips.
    double columnHead(const QString &text, double right) const
    {
        const double w = m_pen.width(text);
        const double x = right - (2000 - w) / 2 - w;
        return m_rules.wholePlacement ? whole(x) : x;
    }
    /// The position of an amount ending 100 twips before right, in whole twips.
    double amountAt(const QString &text, double right) const { return whole(right - m_pen.width(text) - 100); }

    void drawHeading()
    {
        DrawingSurface &s = m_pen.s;
        s.setFontName(QStringLiteral("ARIAL"));
        s.setCurrentX(500);
        s.setCurrentY(0);
        m_pen.size(6);
        s.setFontItalic(true);
        s.Print(QStringLiteral("DCED APPROVED FORMAT FOR ACT 169 TAX COLLECTOR'S REPORT"));
        s.setFontItalic(false);
        m_pen.size(12);
        const QString t = title();
        m_pen.put(t, 14500 - placedWidth(t));
        m_pen.size(6);
        m_pen.emptyLine();
        m_pen.size(14);
        m_pen.emptyLine();
        centredLine(QStringLiteral("Tax Collector's Monthly Report To Taxing Districts"));
        m_pen.size(12);
        centredLine(QStringLiteral("For The Month Of ") + m_heading.monthText.trimmed() + QStringLiteral(", ") +
                    m_heading.ReportYear);
        m_pen.emptyLine();
        centredLine(m_heading.TwpboroName.trimmed() + QStringLiteral(" Taxing District"));
        m_pen.emptyLine();
        m_pen.emptyLine();
    }

    void drawGrid()
    {
        DrawingSurface &s = m_pen.s;
        const double top = m_pen.y();
        s.setDrawWidth(m_rules.drawWidth);
        s.Box(420, top, 14500, m_rules.boxBottom);
        s.Box(6500, top, 6500, m_rules.boxBottom);
        s.Box(8500, top, 8500, m_rules.columnBottom);
        s.Box(10500, top, 10500, m_rules.columnBottom);
        s.Box(12500, top, 12500, m_rules.boxBottom);

        const QString realEstate = QStringLiteral("Real Estate");
        m_pen.setY(top + s.TextHeight(realEstate) / 2 + 50);
        m_pen.put(realEstate, columnHead(realEstate, 8500));
        m_pen.setY(top + 100);
        const QString interim = QStringLiteral("Interim/Other"), perCapita = QStringLiteral("Per Capita/Other"),
                      other = QStringLiteral("Other"), blank(11, u'_');
        m_pen.put(interim, columnHead(interim, 10500));
        m_pen.put(perCapita, columnHead(perCapita, 12500));
        m_pen.end(other, columnHead(other, 14500));
        m_pen.put(blank, columnHead(blank, 10500));
        m_pen.put(blank, columnHead(blank, 12500));
        m_pen.end(blank, columnHead(blank, 14500));
        m_pen.emptyLine();
    }

    void drawBand(const QString &title)
    {
        m_pen.size(14);
        const double top = m_pen.y();
        m_pen.band(420, top, 14500, top + 750);
        m_pen.setY(top + 225);
        m_pen.end(title, 550);
        m_pen.setY(top + 850);
        m_pen.size(10);
    }

    /// The number, the label and its bold tail.
    void label(const QString &number, const QString &label, const QString &boldTail = QString())
    {
        m_pen.put(number, 550);
        m_pen.put(label, 950);
        if (!boldTail.isEmpty()) {
            m_pen.s.setFontBold(true);
            m_pen.s.Print(boldTail);
            m_pen.s.setFontBold(false);
        }
    }
    /// The rule under a line; the last of a section or the page keeps no space below it.
    void ruleAfter(bool last)
    {
        m_pen.addY(100);
        m_pen.s.Box(420, m_pen.y(), 14500, m_pen.y());
        if (!last)
            m_pen.addY(100);
    }
    void line(const QString &number, const QString &text, const Cell &colA, const Cell &colC, bool last = false,
              const QString &boldTail = QString())
    {
        label(number, text, boldTail);
        const QString ta = colA.text(), tc = colC.text();
        m_pen.put(ta, amountAt(ta, 8500));
        m_pen.end(tc, amountAt(tc, 12500));
        ruleAfter(last);
    }

    void drawCollections()
    {
        const KindFigures &re = m_f.RE, &pc = m_f.PC;
        const Balances &b = m_balances;
        line(QStringLiteral("1."), QStringLiteral("Balance Collectable - Beginning Of Month"), plus(b.beginning.A),
             plus(b.beginning.C));

        line(QStringLiteral("2A."), QStringLiteral("Additions: During The Month (*)"), plus(a(re.AddedInMonth)),
             plus(c(pc.AddedInMonth)));

        line(QStringLiteral("2B."), QStringLiteral("Deductions: Credits During The Month - "),
             plus(a(re.AdjustedInMonth)), plus(c(pc.AdjustedInMonth)), false, QStringLiteral("(from line 17)"));

        line(QStringLiteral("3."), QStringLiteral("Total Collectable"), plus(b.collectable.A), plus(b.collectable.C));

        line(QStringLiteral("4."), QStringLiteral("Less: Face Collections for the Month"), minus(a(re.FaceInMonth)),
             minus(c(pc.FaceInMonth)));

        // Per capita's zeroed levies are deletions from the list, real estate's exonerations.
        line(QStringLiteral("5."), QStringLiteral("Less: Deletions from the List (*)"), minus(Money()),
             zeroTest(c(pc.ZeroedInMonth)));

        line(QStringLiteral("6."), QStringLiteral("Less: Exonerations (*)"), zeroTest(a(re.ZeroedInMonth)),
             minus(Money()));

        line(QStringLiteral("7."), QStringLiteral("Less: Liens/Non-Lienable Installments (*)"), minus(Money()),
             minus(Money()));
        line(QStringLiteral("8."), QStringLiteral("Balance Collectable - End of Month"), plus(b.endOfMonth.A),
             plus(b.endOfMonth.C), true);
    }

    void drawReconciliation()
    {
        const KindFigures &re = m_f.RE, &pc = m_f.PC;
        line(QStringLiteral("9."), QStringLiteral("Face Amount of Collections "), plus(a(re.FaceInMonth)),
             plus(c(pc.FaceInMonth)), false, QStringLiteral("(must agree with line 4)"));

        line(QStringLiteral("10."), QStringLiteral("Plus: Penalties"), plus(a(re.PenaltyInMonth)),
             plus(c(pc.PenaltyInMonth)));

        // Discounts are stored negative: added, they take the line down.
        line(QStringLiteral("11."), QStringLiteral("Less: Discounts"), plus(a(re.DiscountInMonth)),
             plus(c(pc.DiscountInMonth)));

        label(QStringLiteral("12."), QStringLiteral("Total Cash Collected per Column"));
        const Columns &cash = m_balances.cashCollected;
        const QString ta = formatted(cash.A, PlusFormat), tc = formatted(cash.C, PlusFormat);
        m_pen.put(QStringLiteral("A."), 6550);
        m_pen.put(ta, amountAt(ta, 8500));
        m_pen.put(QStringLiteral("B."), 8550);
        m_pen.put(QStringLiteral("C."), 10550);
        m_pen.put(tc, amountAt(tc, 12500));
        m_pen.end(QStringLiteral("D."), 12550);
        ruleAfter(false);

        label(QStringLiteral("13."), QStringLiteral("Total Cash Collected - "),
              QStringLiteral("(12A + 12B + 12C + 12D)"));
        const QString total = formatted(m_balances.totalCash(), PlusFormat);
        m_pen.end(total, amountAt(total, 14500));
        ruleAfter(true);
    }

    /// A new sheet on the printer; on the preview the rest of the report goes one page
    /// down on a picture three and a half pages tall.
    void endPage()
    {
        if (!m_frame.onPicture()) {
            m_frame.endPage();
            return;
        }
        DrawingSurface &s = m_pen.s;
        const double height = s.ScaleHeight();
        s.setCurrentY(height);
        s.setScaleHeight(height * 3.5);
    }

    report::PageFrame &m_frame;
    Pen m_pen;
    const SurfaceRules &m_rules;
    const TaxingBody m_body;
    const Heading &m_heading;
    const Act169Figures &m_f;
    const Balances m_balances;
};

// ---- Page two and the addendum ----

/// A remittance as line 14 lists it.
struct RemittanceRow
{
    QString prefix; ///< "RE - " or "PC - "
    Remittance entry;
};

/// The entries of a body's two lists, real estate first.
int entryCount(const Act169Figures &f, TaxingBody body)
{
    return f.RE.remittances(body).RemittanceCount() + f.PC.remittances(body).RemittanceCount();
}

/// The entries with an amount, real estate first, each list in its order.
QList<RemittanceRow> rowsWithAmounts(const Act169Figures &f, TaxingBody body)
{
    QList<RemittanceRow> out;
    for (const auto &[list, prefix] : {std::pair{&f.RE.remittances(body), QStringLiteral("RE - ")},
                                       std::pair{&f.PC.remittances(body), QStringLiteral("PC - ")}})
        for (const Remittance &r : list->entries)
            if (!r.RemittanceAmount.isZero())
                out.append({prefix, r});
    return out;
}

QString monthTotal(const Act169Figures &f, TaxingBody body)
{
    return formatted(balances(f, body).totalCash(), PlusFormat);
}

/// The closing of a slot or row: its rule, 25 twips above and below.
void closeSlot(Pen &pen)
{
    pen.addY(25);
    pen.rule(420, 10875);
    pen.addY(25);
}

void drawRemittance(Pen &pen, const RemittanceRow &row)
{
    const QString date = core::shortDate(row.entry.RemittanceDate);
    const QString number = row.prefix + FormatNumber(row.entry.RemittanceDisbNum, u"00");
    const QString amount = formatted(row.entry.RemittanceAmount, PlusFormat);
    pen.put(date, pen.centredIn(date, 420, 3205));
    pen.put(number, pen.centredIn(number, 3625, 3625));
    pen.end(amount, pen.rightAt(amount, 10875));
    closeSlot(pen);
}

/// The two opening lines of page two and the addendum: from the top of a sheet on the
/// printer, from where the drawing stands on the preview.
void openPage(Pen &pen, bool preview)
{
    if (!preview)
        pen.setY(0);
    pen.s.setCurrentX(500);
    pen.s.setFontName(QStringLiteral("ARIAL"));
    pen.size(6);
    pen.emptyLine();
    pen.size(14);
    pen.emptyLine();
}

/// The heading band at the mark, then 10 points to the end of the page.
void headingBand(Pen &pen, double top, const QString &title)
{
    pen.size(14);
    pen.setY(top);
    pen.band(420, top, 14500, top + 750);
    pen.setY(top + 225);
    pen.end(title, 550);
    pen.setY(top + 750);
    pen.size(10);
}

/// Line 14's band and column heads; returns the Y of the rule under its band.
double line14Heads(Pen &pen)
{
    const double top = pen.mark();
    pen.band(420, top, 14500, top + 428);
    pen.setY(top + 100);
    pen.put(QStringLiteral("14."), 550);
    pen.end(QStringLiteral("Amount Remitted During the Month (*)"), 950);
    pen.addY(100);
    const double ruleY = whole(pen.y());
    pen.rule(420, 14500);
    pen.addY(100);
    const QString date = QStringLiteral("Date"), number = QStringLiteral("Transaction #"),
                  amount = QStringLiteral("Amount"), total = QStringLiteral("TOTAL ALL TAXES");
    pen.put(date, pen.centredIn(date, 420, 3205));
    pen.put(number, pen.centredIn(number, 3625, 3625));
    pen.put(amount, pen.centredIn(amount, 7250, 3625));
    pen.end(total, pen.centredIn(total, 10875, 3625));
    pen.addY(100);
    pen.rule(420, 14500);
    pen.addY(25);
    return ruleY;
}

/// Back onto the last rule, which runs the full width, then the Total row, its Date
/// and Transaction # cells one; returns the Total row's top.
double totalRow(Pen &pen, const Act169Figures &f, TaxingBody body)
{
    pen.addY(-25);
    pen.rule(420, 14500);
    const double top = pen.mark();
    pen.band(420, top, 7250, top + 428);
    pen.setY(top + 100);
    const QString label = QStringLiteral("Total"), total = monthTotal(f, body);
    pen.put(label, pen.rightAt(label, 10875));
    pen.end(total, pen.rightAt(total, 14500));
    pen.addY(100);
    pen.rule(420, 14500);
    return top;
}

void drawPageTwoOn(report::PageFrame &frame, TaxingBody body, const Act169Figures &f)
{
    const SurfaceRules &rules = rulesFor(frame);
    Pen pen(frame.surface());
    DrawingSurface &s = pen.s;

    const double pageTop = frame.onPicture() ? pen.y() : 0;
    openPage(pen, frame.onPicture());
    double top = pen.mark();
    s.setDrawWidth(rules.drawWidth);
    const double bottom = pageTop + 8293;
    s.Box(420, top, 14500, bottom);
    for (double x : {3635.0, 7250.0, 10875.0})
        s.Line(x, top, x, bottom);
    headingBand(pen, top, QStringLiteral("C. Payment of Taxes"));

    // Line 14: eight slots, the remittances with an amount when the two lists hold
    // eight entries or fewer, else the pointer to the addendum.
    line14Heads(pen);
    const int entries = entryCount(f, body);
    int drawn = 0;
    if (entries <= 8) {
        for (const RemittanceRow &row : rowsWithAmounts(f, body)) {
            drawRemittance(pen, row);
            ++drawn;
        }
    }
    const QStringList pointer{QStringLiteral("SEE ATTACHED ADDENDUM"), QStringLiteral("FOR"),
                              QStringLiteral("ITEMIZED DISTRIBUTIONS")};
    for (int j = 1; j <= 8 - drawn; ++j) {
        if (entries >= 9 && j >= 3 && j <= 5) {
            const QString &text = pointer[j - 3];
            pen.end(text, pen.centredIn(text, 10875, 3625));
        } else {
            pen.emptyLine();
        }
        closeSlot(pen);
    }
    totalRow(pen, f, body);

    // Line 15.
    top = pen.mark();
    pen.band(420, top, 10875, top + 678);
    pen.setY(top + 100);
    const QString transaction = QStringLiteral("Transaction #"), blank15(15, u'_');
    pen.end(transaction, pen.centredIn(transaction, 7250, 3625));
    pen.addY(-100);
    pen.put(QStringLiteral("15."), 550);
    pen.end(QStringLiteral("Amount Paid with this Report Applicable to this Reporting Month"), 950);
    pen.addY(-100);
    pen.end(blank15, pen.centredIn(blank15, 7250, 3625));
    pen.addY(100);
    pen.rule(420, 14500);

    // Line 16.
    top = pen.mark();
    pen.band(420, top, 10875, top + 727);
    pen.setY(top + 250);
    pen.put(QStringLiteral("16."), 550);
    pen.put(QStringLiteral("Total Remitted This Month"), 950);
    const QString total = monthTotal(f, body);
    pen.end(total, pen.rightAt(total, 14500));
    pen.addY(250);
    pen.rule(420, 14500);

    // Line 17.
    top = pen.mark();
    pen.band(420, top, 10875, top + 428);
    pen.setY(top + 100);
    pen.put(QStringLiteral("17."), 550);
    pen.end(QStringLiteral("List Other Credit Adjustments (*)"), 950);
    pen.addY(100);
    pen.rule(420, 10875);
    pen.addY(100);
    const QString parcel = QStringLiteral("Parcel #"), name = QStringLiteral("Name"), amount = QStringLiteral("Amount");
    pen.put(parcel, pen.centredIn(parcel, 420, 3205));
    pen.put(name, pen.centredIn(name, 3625, 3625));
    pen.end(amount, pen.centredIn(amount, 7250, 3625));
    pen.addY(100);
    pen.rule(420, 10875);
    for (int i = 0; i < 4; ++i) {
        pen.emptyLine();
        closeSlot(pen);
    }
    const QString totalLabel = QStringLiteral("Total");
    pen.put(totalLabel, pen.rightAt(totalLabel, 7250));
    pen.end(QStringLiteral("$"), 7500);
    pen.addY(25);
    pen.rule(420, 10875);

    // Line 18.
    pen.emptyLine();
    pen.addY(100);
    pen.put(QStringLiteral("18."), 500);
    pen.end(QStringLiteral("Interest Earnings (If Applicable)") + QString(10, u' ') + QStringLiteral("$ ") +
                QString(18, u'_'),
            900);
    pen.emptyLine();

    // The taxing district's box, and beside it the signatures.
    top = pen.mark();
    s.Box(420, top, 7250, top + 2500);
    pen.setY(top + 100);
    s.setFontUnderline(true);
    const QString use = QStringLiteral("TAXING DISTRICT USE (OPTIONAL)");
    pen.end(use, pen.centredIn(use, 420, 6830));
    s.setFontUnderline(false);
    const QString field = QStringLiteral("$ ") + QString(18, u'_');
    for (const QString &l :
         {QStringLiteral("Carryover from Previous Month"), QStringLiteral("Amount Collected This Month"),
          QStringLiteral("Less Amount Paid This Month"), QStringLiteral("Ending Balance")}) {
        pen.emptyLine();
        pen.put(l, 475);
        pen.end(field, 4250);
    }

    pen.setY(top);
    s.Line(7550, top, 14200, top);
    pen.setY(top + 100);
    const QString collector = QStringLiteral("Tax Collector"), date = QStringLiteral("Date");
    pen.put(collector, pen.centredIn(collector, 7250, 3625) + 150);
    pen.end(date, pen.centredIn(date, 10875, 3625) + 150);
    pen.emptyLine();
    pen.end(QStringLiteral("I verify this is a complete and accurate reporting of the balance"), 7800);
    pen.end(QStringLiteral("collectable, taxes collected and remitted for the month."), 7800);
    pen.emptyLine();
    pen.emptyLine();
    pen.end(QStringLiteral("Received by (taxing district): ") + QString(36, u'_'), 7550);
    pen.emptyLine();
    pen.end(QStringLiteral("Title: ") + QString(33, u'_') + QStringLiteral("  Date: ") + QString(16, u'_'), 7550);
    pen.emptyLine();
    const QString acknowledge = QStringLiteral("I acknowledge the receipt of this report.");
    pen.end(acknowledge, pen.centredIn(acknowledge, 7250, 7250));
    frame.endPage();
}

/// The frame of an addendum page, drawn last: the line at 3635 stops at the Total row
/// (the frame's bottom on a page without one).
void addendumFrame(Pen &pen, const SurfaceRules &rules, double top, double bottom, double totalTop)
{
    DrawingSurface &s = pen.s;
    s.setDrawWidth(rules.drawWidth);
    s.Box(420, top, 14500, bottom);
    s.Line(3635, top, 3635, totalTop);
    s.Line(7250, top, 7250, bottom);
    s.Line(10875, top, 10875, bottom);
}

/// On the preview, the picture made taller a page at a time until it holds y.
void makeRoom(report::PageFrame &frame, double y)
{
    if (!frame.onPicture())
        return;
    DrawingSurface &s = frame.surface();
    while (y > s.ScaleHeight())
        s.setScaleHeight(s.ScaleHeight() + frame.pageHeight());
}

void drawAddendumOn(report::PageFrame &frame, TaxingBody body, const Act169Figures &f)
{
    if (entryCount(f, body) <= 8)
        return;
    const SurfaceRules &rules = rulesFor(frame);
    const bool preview = frame.onPicture();
    Pen pen(frame.surface());
    const QList<RemittanceRow> rows = rowsWithAmounts(f, body);
    const double lineHeight = surfaceTextHeight({QStringLiteral("ARIAL"), 10});
    const double rowHeight = lineHeight + 50;
    // The Total row from the last rule: its band's top, text and rule.
    const double totalHeight = 100 + lineHeight + 100;

    // A page holds the rows that end within a page height of its top; the printed
    // page's rule, so the preview splits the list where the paper does.
    qsizetype next = 0;
    for (;;) {
        const double pageTop = preview ? pen.y() : 0;
        const double limit = pageTop + frame.pageHeight();
        openPage(pen, preview);
        headingBand(pen, pen.mark(), QStringLiteral("C. Payment of Taxes (ADDENDUM)"));
        const double frameTop = line14Heads(pen);
        int onPage = 0;
        while (next < rows.size() && (onPage == 0 || pen.y() + rowHeight <= limit)) {
            drawRemittance(pen, rows[next++]);
            ++onPage;
        }
        const bool totalFits = pen.y() - 25 + totalHeight <= limit;
        if (next < rows.size() || (!totalFits && onPage > 0)) {
            pen.addY(-25);
            pen.rule(420, 14500);
            const double bottom = pen.mark();
            addendumFrame(pen, rules, frameTop, bottom, bottom);
            makeRoom(frame, bottom);
            frame.endPage();
            continue;
        }
        const double totalTop = totalRow(pen, f, body);
        const double bottom = pen.mark();
        addendumFrame(pen, rules, frameTop, bottom, totalTop);
        makeRoom(frame, bottom);
        frame.endPage();
        return;
    }
}

} // namespace

void drawPageOne(report::PageFrame &frame, TaxingBody body, const Heading &heading, const Act169Figures &figures)
{
    PageOne(frame, body, heading, figures).draw();
}

void drawPageTwo(report::PageFrame &frame, TaxingBody body, const Act169Figures &figures)
{
    drawPageTwoOn(frame, body, figures);
}

void drawAddendum(report::PageFrame &frame, TaxingBody body, const Act169Figures &figures)
{
    drawAddendumOn(frame, body, figures);
}

void drawReport(report::PageFrame &frame, TaxingBody body, const Heading &heading, const Act169Figures &figures)
{
    drawPageOne(frame, body, heading, figures);
    drawPageTwo(frame, body, figures);
    drawAddendum(frame, body, figures);
}

QString municipalityKind(const data::DistrictContext &district)
{
    return district.municipalityWord(
        {QStringLiteral("Township"), QStringLiteral("Borough"), QStringLiteral("City"), QStringLiteral("City")});
}

Heading heading(const QString &monthText, const ReportingPeriod &period, const data::DistrictContext &district)
{
    return {monthText, period.ReportYear, core::FixedText<30>(district.municipalityName()),
            core::FixedText<8>(municipalityKind(district))};
}

report::PageSetup printSetup()
{
    report::PageSetup setup;
    setup.orientation = PageOrientation::Landscape;
    setup.paper = Paper::Letter;
    setup.font.name = QStringLiteral("ARIAL");
    return setup;
}

report::Pages act169Pages(db::Connection &c, TaxingBody body, const Heading &heading, const ReportingPeriod &period,
                          const QString &taxYear, Act169Figures &figures)
{
    return {{}, [&c, body, heading, period, taxYear, &figures](report::PageFrame &frame) {
                DrawingSurface &s = frame.surface();
                s.setCurrentX(0);
                s.setFontItalic(false);
                s.setFontStrikethru(false);
                s.setFontUnderline(false);
                s.setFontBold(false);
                ClearAct169Figures(figures);
                // Both kinds' figures as of one moment, whatever another workstation commits
                // meanwhile.
                db::ReadTransaction moment(c);
                gatherFigures(c, BillKind::RealEstate, period, taxYear, figures.RE);
                gatherFigures(c, BillKind::PerCapita, period, taxYear, figures.PC);
                moment.end();
                drawReport(frame, body, heading, figures);
                return report::DrawEnd::Ok;
            }};
}

QList<SupportDistribution> supportDistributions(const Act169Figures &figures, TaxingBody body)
{
    QList<SupportDistribution> out;
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita})
        for (const Remittance &r : figures.of(kind).remittances(body).entries)
            if (!r.RemittanceAmount.isZero())
                out.append({kind, r.RemittanceDisbNum});
    return out;
}

} // namespace act169
