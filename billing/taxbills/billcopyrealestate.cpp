#include "billcopydrawing.h"

#include "drawingsurface.h"
#include "publicfunctions.h"

#include <cmath>

namespace taxbills::drawing {

namespace {

using core::Money;

/// Where the rows end and the total stands on a real-estate copy.
struct TableFit
{
    bool reductionGap = true; ///< the empty line before the reduction entry
    int shift = 0;            ///< how far the total, the frame's bottom and all below move down
};

/// The levy rows, the reduction and the total. totalY is where the total line stands.
void printRows(DrawingSurface &p, BillRunState &state, const BillCopy &copy, int totalY, bool reductionGap)
{
    state.totalDiscount = state.totalFace = state.totalPenalty = Money();
    state.lineY = state.tableTop + 650;
    setFont(p, Arial, 9, false);
    for (const LevyRow &row : copy.rows)
        printLevyRow(p, state, row);

    if (copy.reduction) {
        const Money d = copy.reduction->discount, f = copy.reduction->face, pen = copy.reduction->penalty;
        // From the row line even when no row printed, so the entry stays in the table body.
        p.setCurrentY(state.lineY);
        if (reductionGap)
            p.PrintLine();
        printLineAt(p, QStringLiteral("PROPERTY TAX"), 550);
        const double y = p.CurrentY();
        p.setCurrentX(550);
        p.Print(QStringLiteral("REDUCTION"));
        const QString pattern = QStringLiteral("-#########.00");
        printRight(p, FormatNumber(d, pattern), 4450, y);
        printRight(p, FormatNumber(f, pattern), 5850, y);
        printRight(p, FormatNumber(pen, pattern), 7250, y);
        state.totalDiscount -= d;
        state.totalFace -= f;
        state.totalPenalty -= pen;
    }

    printTotal(p, state, totalY, 550);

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
TableFit fitTable(DrawingSurface &p, const BillCopy &copy)
{
    setFont(p, Arial, 9, false);
    const double line = p.TextHeight();
    // Each row's Y is kept in whole twips; the reduction's lines follow unrounded.
    double y = 650;
    for (qsizetype i = 0; i < copy.rows.size(); ++i)
        y = whole(y + line);
    TableFit fit;
    fit.reductionGap = y <= 1850;
    if (copy.reduction)
        y += (fit.reductionGap ? 3 : 2) * line;
    fit.shift = std::max(0, int(std::ceil(y)) - 1850);
    return fit;
}

/// A whole-dollar assessed value.
QString assessed(Money value)
{
    return FormatNumber(value, u"###########0");
}

void printProperty(DrawingSurface &p, BillRunState &state, const BillCopy &copy, int shift)
{
    printLineAt(p, QStringLiteral("Control #: ") + copy.controlNumber, 7750);
    setFont(p, Arial, 8, false);
    printLineAt(p, QStringLiteral("Map #: ") + copy.map, 7750);
    printLineAt(p, copy.municipality, 7750);
    printLineAt(p, copy.schoolName, 7750);
    printLineAt(p, copy.desc2, 7750);
    printLineAt(p, copy.desc3, 7750);
    printLineAt(p, QStringLiteral("Acreage: ") + copy.acreage + QStringLiteral("          Deed Ref: ") + copy.deedRef,
                7750);
    p.PrintLine();

    const Money land = copy.land, impr = copy.improvements;
    auto labelled = [&p](const QString &label, Money value, double right) {
        const double y = p.CurrentY();
        p.setCurrentX(7750);
        p.Print(label);
        printRight(p, assessed(value), right, y);
    };
    labelled(QStringLiteral("ASSESSED LAND -"), land, 10250);
    labelled(QStringLiteral("ASSESSED IMPR -"), impr, 10250);
    labelled(QStringLiteral("ASSESSED TOTAL -"), land + impr, 10250);
    p.PrintLine();

    if (!copy.act1)
        return;
    const Money hs = copy.act1->homestead, fs = copy.act1->farmstead;
    labelled(QStringLiteral("ACT 1 EXCLUSION -"), -(hs + fs), 10900);
    labelled(QStringLiteral("ACT 1 ADJUSTED TOTAL -"), land + impr - hs - fs, 10900);

    setFont(p, Arial, 9, false);
    state.lineY = state.tableTop + 2175 + shift;
    p.setCurrentY(state.lineY);
    auto summary = [&p](const QString &label, Money value) {
        const double y = p.CurrentY();
        p.setCurrentX(4500);
        p.Print(label);
        printRight(p, assessed(value), 7300, y);
    };
    summary(QStringLiteral("Homestead Exclusion"), hs);
    summary(QStringLiteral("Farmstead Exclusion"), fs);
    printRight(p, QStringLiteral("________"), 7300, p.CurrentY() - 150);
    summary(QStringLiteral("Total Act 1 Exclusion"), hs + fs);
    p.PrintLine();
}

void printAddressee(DrawingSurface &p, BillRunState &state, const BillCopy &copy, int shift)
{
    const int top = state.tableTop + 2175 + shift;

    setFont(p, Arial, 9, false);
    state.lineY = top;
    printAt(p, QStringLiteral("Taxes are due and payable and "), 500, top);
    printLineAt(p, QStringLiteral("payment is requested from:"), 500);
    p.setCurrentY(p.CurrentY() + 75);
    p.setFontBold(true);
    printLineAt(p, copy.name, 750);
    const int missing = printAddress(p, {copy.coOwner, copy.addr1, copy.addr2}, copy.cityLine, 750);
    const double lastLineBottom = p.CurrentY();
    for (int i = 0; i < missing; ++i)
        p.PrintLine();
    const double b = p.CurrentY();

    p.setFontBold(false);
    const double escrowTop = b + 150;
    // 100 above the address's five lines, but never over its last printed line.
    p.setCurrentY(std::max(b - 100, lastLineBottom));
    state.lineY = whole(p.CurrentY());
    printLineAt(p, QStringLiteral("Pay Tax Collector before ") + copy.lastDate, 500);
    printLineAt(
        p, QStringLiteral("On or after ") + copy.taxDate + QStringLiteral(", taxes are payable to Tax Claim Bureau,"),
        500);
    printLineAt(p, copy.claimBureau, 500);
    const int labelLine = whole(p.CurrentY());
    printLabelAndReturn(p, state, copyLabel(p, state, labelLine), labelLine + 100);

    if (copy.escrowNote) {
        setFont(p, Arial, 9, false);
        p.setFontUnderline(true);
        const QString note = QStringLiteral("If taxes are escrowed, forward bill to mortgage holder for payment");
        const double w = whole(p.TextWidth(note));
        p.Box(10950 - w, escrowTop, 11050, escrowTop + 250);
        printAt(p, note, 11000 - w, escrowTop + 25);
        p.setFontBold(false);
        p.setFontUnderline(false);
    }
}

} // namespace

void printRealEstateCopy(DrawingSurface &p, BillRunState &state, const BillCopy &copy)
{
    const TableFit fit = fitTable(p, copy);
    printFrame(p, state, copy, 1525 + fit.shift);
    printRateLines(p, state, copy);
    printRows(p, state, copy, state.tableTop + 1850 + fit.shift, fit.reductionGap);
    printProperty(p, state, copy, fit.shift);
    printAddressee(p, state, copy, fit.shift);
}

} // namespace taxbills::drawing
