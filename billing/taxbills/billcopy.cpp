#include "billcopy.h"

#include "billcopydrawing.h"
#include "code39.h"
#include "drawingsurface.h"
#include "publicfunctions.h"

#include <cmath>

namespace taxbills {

namespace drawing {

using data::BillKind;

int whole(double value)
{
    return int(std::nearbyint(value));
}

void setFont(DrawingSurface &p, const QString &name, double size, bool bold)
{
    p.setFontName(name);
    p.setFontSize(size);
    p.setFontBold(bold);
}

void printRight(DrawingSurface &p, const QString &s, double x, double y)
{
    p.setCurrentY(y);
    p.setCurrentX(x - whole(p.TextWidth(s)));
    p.PrintLine(s);
}

void printAt(DrawingSurface &p, const QString &s, double x, double y)
{
    p.setCurrentY(y);
    p.setCurrentX(x);
    p.PrintLine(s);
}

void printLineAt(DrawingSurface &p, const QString &s, double x)
{
    p.setCurrentX(x);
    p.PrintLine(s);
}

namespace {

/// Text centred in one of the 1400-wide amount columns starting at left.
void printCentred(DrawingSurface &p, const QString &s, double left, double y)
{
    p.setCurrentY(y);
    p.setCurrentX(left + (1400 - whole(p.TextWidth(s))) / 2.0);
    p.PrintLine(s);
}

// ---------------------------------------------------------------- heading

/// The least room between the collector's lines and the office-hours column.
constexpr int OfficeHoursGap = 100;

/// Text as it inks: blanks at its end draw nothing.
QString withoutTrailingBlanks(QString s)
{
    while (s.endsWith(u' '))
        s.chop(1);
    return s;
}

void printHeading(DrawingSurface &p, BillRunState &state, const BillCopy &copy)
{
    const BillKind kind = state.kind;
    const int top = state.copyTop;

    p.setCurrentX(500);
    p.setCurrentY(top);
    p.FilledBox(500, top + 600, 11050, top + 950, p.ForeColor());

    setFont(p, Arial, 11, true);
    p.setForeColor(QColor(0xFF, 0xFF, 0xFF));
    p.setCurrentY(top + 650);
    p.setCurrentX(500 + (10550 - whole(p.TextWidth(copy.title))) / 2.0);
    p.PrintLine(copy.title);

    p.setFontBold(false);
    p.setForeColor(Qt::black);
    p.setFontSize(9);
    p.setFontBold(true);
    printAt(p, QStringLiteral("Payable To:"), 500, top + 1025);

    const QString &collector = copy.collector;
    if (!(kind == BillKind::PerCapita && state.timeFrame == TimeFrame::Late))
        state.collectorTitle = collector;
    printLineAt(p, collector, 600);
    const auto &lines = copy.collectorLines;
    for (int i = 0; i < 3; ++i)
        printLineAt(p, lines[size_t(i)], 600);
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
        state.officeHoursX = std::max(std::min(widest + 1000, 4000), needed);
    } else {
        state.officeHoursX = std::max(4000, needed);
    }
    printAt(p, QStringLiteral("Office Hours:"), state.officeHoursX, top + 1025);
    for (int i = 3; i < 7; ++i)
        printLineAt(p, lines[size_t(i)], state.officeHoursX + 100);
    headingBottom = std::max(headingBottom, p.CurrentY());

    p.setFontBold(true);
    const int countyWidth = whole(p.TextWidth(copy.county));
    printAt(p, copy.county, 11050 - countyWidth, top + 1025);

    p.setFontSize(12);
    const double yc = p.CurrentY();
    printAt(p, QStringLiteral("BILL # ") + copy.billNo, 11050 - countyWidth, yc + 50);
    p.setCurrentY(p.CurrentY() - 50);
    state.lineY = whole(p.CurrentY());

    setFont(p, code39::fontName.toString(), 14, false);
    p.setCurrentY(state.lineY);
    p.PrintLine();
    // The table's frame (50 below this) also clears the collector's and office-hours
    // lines, which reach further down than the barcode's space in the fonts drawn here;
    // by a little more than the frame pen's half width, so a long bill keeps its space.
    state.tableTop = whole(std::max(p.CurrentY(), std::ceil(headingBottom) + 15 - 50));

    p.setFontSize(10);
    printRight(p, copy.barcode, 11050, state.lineY + 150);
}

QString money(core::Money value)
{
    return FormatNumber(value, u"#########.00");
}

/// An outline as wide as the text plus 100 and height high at (x, y), the text 50 in
/// from its left and 25 below its top.
void printBoxed(DrawingSurface &p, const QString &s, double x, double y, double height)
{
    const double w = whole(p.TextWidth(s));
    p.Box(x, y, x + w + 100, y + height);
    printAt(p, s, x + 50, y + 25);
}

} // namespace

// ---------------------------------------------------------------- amounts table frame

void printFrame(DrawingSurface &p, BillRunState &state, const BillCopy &copy, int bodyHeight)
{
    const bool re = state.kind == BillKind::RealEstate;

    p.setCurrentY(state.tableTop);
    setFont(p, ArialNarrow, 8, true);
    state.tableTop = whole(p.CurrentY() + 50);
    state.lineY = state.tableTop;
    const int tt = state.tableTop;

    p.setDrawWidth(3);
    static const int widths[] = {1500, 1100, 1400, 1400, 1400};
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
    printCentred(p, QStringLiteral("Until ") + copy.discountDate, 3100, state.lineY);
    printCentred(p, QStringLiteral("Between ") + copy.faceDate1, 4500, state.lineY);
    printCentred(p, QStringLiteral("Starting ") + copy.penaltyDate, 5900, state.lineY);
    state.lineY = whole(p.CurrentY());
    printCentred(p, QStringLiteral("And ") + copy.faceDate2, 4500, state.lineY);

    if (!re) {
        setFont(p, Arial, 9, false);
        state.lineY = tt + 650;
    }
}

void printRateLines(DrawingSurface &p, BillRunState &state, const BillCopy &copy)
{
    setFont(p, Arial, 9, true);
    printAt(p, QStringLiteral("MAILING DATE: ") + copy.mailingDate, 7500, state.tableTop);
    setFont(p, ArialNarrow, 8, true);
    printLineAt(p, copy.rates.discount, 7500);
    printLineAt(p, copy.rates.penalty, 7500);
    if (state.kind != BillKind::RealEstate)
        p.PrintLine();
}

// ---------------------------------------------------------------- levy rows

void printLevyRow(DrawingSurface &p, BillRunState &state, const LevyRow &row)
{
    printAt(p, row.label, 600, state.lineY);
    if (row.millage)
        printRight(p, FormatNumber(*row.millage, u"###.000") + QStringLiteral(" ML"), 3000, state.lineY);
    if (row.amounts) {
        printRight(p, money(row.discount), 4450, state.lineY);
        printRight(p, money(row.face), 5850, state.lineY);
        printRight(p, money(row.penalty), 7250, state.lineY);
        state.totalDiscount += row.discount;
        state.totalFace += row.face;
        state.totalPenalty += row.penalty;
    }
    state.lineY = whole(p.CurrentY());
}

void printTotal(DrawingSurface &p, BillRunState &state, double y, double labelX)
{
    printAt(p, QStringLiteral("TOTAL TAX DUE"), labelX, y);
    printRight(p, money(state.totalDiscount), 4450, y);
    printRight(p, money(state.totalFace), 5850, y);
    printRight(p, money(state.totalPenalty), 7250, y);
}

// ---------------------------------------------------------------- addressee, labels

int printAddress(DrawingSurface &p, std::initializer_list<QString> lines, const QString &cityLine, double x)
{
    int missing = 0;
    for (const QString &s : lines) {
        if (!s.trimmed().isEmpty())
            printLineAt(p, s, x);
        else
            ++missing;
    }
    printLineAt(p, cityLine, x);
    return missing;
}

QString copyLabel(const DrawingSurface &p, const BillRunState &state, double labelLineY)
{
    if (labelLineY < int(p.ScaleHeight()) / 2 && !state.collectorCopyAlone)
        return state.kind == BillKind::RealEstate ? QStringLiteral("TAXPAYER OR MORTGAGE HOLDER COPY")
                                                  : QStringLiteral("TAXPAYER COPY");
    return QStringLiteral("TAX COLLECTOR COPY");
}

void printLabelAndReturn(DrawingSurface &p, BillRunState &state, const QString &label, int y)
{
    setFont(p, Arial, 10, true);
    printBoxed(p, label, 500, y, 275);
    const int f = whole(p.CurrentY()) + 100;
    setFont(p, Arial, 9, false);
    state.lineY = state.tableTop = f;
    p.setFontBold(true);
    printBoxed(p, QStringLiteral("Return both copies with a self addressed stamped envelope for receipt"), 500, f, 250);
    p.setFontBold(false);
    if (state.kind == BillKind::RealEstate) {
        state.copyBottom = whole(p.CurrentY());
        state.copyEnd = f + 250;
    }
    p.Line(7000, f, 11000, f);
    printAt(p, QStringLiteral("Amount Paid"), 7000, f);
    printAt(p, QStringLiteral("Date"), 8500, f);
    printAt(p, QStringLiteral("Tax Collector"), 9950, f);
}

} // namespace drawing

void PrintBillCopy(DrawingSurface &printer, BillRunState &state)
{
    const BillCopy copy = BuildBillCopy(state);
    drawing::printHeading(printer, state, copy);
    if (state.kind == data::BillKind::RealEstate)
        drawing::printRealEstateCopy(printer, state, copy);
    else
        drawing::printPerCapitaCopy(printer, state, copy);
}

} // namespace taxbills
