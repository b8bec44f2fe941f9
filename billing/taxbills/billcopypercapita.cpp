/*
 * Draws the part of a per-capita bill copy that lies below the heading, from the amounts table
 * down to the return label. The sections run in a fixed order because each starts from what
 * earlier ones leave behind: the surface's current line, or positions kept in the page state.
 */
#include "billcopydrawing.h"

#include "drawingsurface.h"
#include "printjustified.h"

namespace taxbills::drawing {

namespace {

void printRows(DrawingSurface &p, BillRunState &state, const BillCopy &copy)
{
    // The totals live in the run's state and printLevyRow adds to them, so without this reset a
    // second copy would include the first one's amounts.
    state.totalDiscount = state.totalFace = state.totalPenalty = core::Money();
    for (const LevyRow &row : copy.rows)
        printLevyRow(p, state, row);
    p.setCurrentY(state.lineY);
    // Each row left out is made up for by an empty line: with rowsLeftOut 1, three lines are
    // skipped instead of two.
    for (int i = 0; i < copy.rowsLeftOut + 2; ++i)
        p.PrintLine();
    state.lineY = whole(p.CurrentY());
    printTotal(p, state, state.lineY, 550);
    state.totalRowBottom = whole(p.CurrentY());
}

// Sets no line of its own, so it starts wherever the rate lines left the surface.
void printProperty(DrawingSurface &p, const BillCopy &copy)
{
    p.setFontName(Arial);
    p.setFontBold(false);
    printLineAt(p, QStringLiteral("Control #: ") + copy.controlNumber, 7750);
    printLineAt(p, copy.municipality, 7750);
    printLineAt(p, copy.schoolName, 7750);
}

void printAddressee(DrawingSurface &p, BillRunState &state, const BillCopy &copy)
{
    const int rights = whole(p.CurrentY());

    setFont(p, Arial, 8, false);
    p.Box(7400, rights, 11050, rights + 1200);
    p.setCurrentY(rights + 50);
    const auto justified = [&p](const QString &s, double x, double width) {
        p.setCurrentX(x);
        PrintJustified(p, s, width);
    };
    // Both widths end at the same right edge, 7950 + 3050 = 7450 + 3550 = 11000, which is 50 twips
    // inside the box.
    justified(QStringLiteral("You are entitled to receive a written"), 7950, 3050);
    justified(QStringLiteral("explanation of your rights with regards to the"), 7450, 3550);
    justified(QStringLiteral("audit, appeal, enforcement, refund and collection"), 7450, 3550);
    justified(QStringLiteral("of local taxes by calling the Chief Clerk of"), 7450, 3550);
    // Without a number set the line reads on without its "at".
    const QString phone = copy.chiefClerkPhone.trimmed();
    justified(QStringLiteral("Brelwick County ") +
                  (phone.isEmpty() ? QString() : QStringLiteral("at ") + phone + u' ') + QStringLiteral("during the"),
              7450, 3550);
    printLineAt(p, QStringLiteral("hours of 8:30 A.M. to 4:30 P.M."), 7450);
    p.PrintLine();

    p.setFontSize(9);
    // Goes back up to the left column under the total. The font size is set first because the two
    // line feeds depend on it.
    p.setCurrentY(state.totalRowBottom - 100);
    p.PrintLine();
    p.PrintLine();
    const int t = whole(p.CurrentY());
    state.totalRowBottom = t;
    printLineAt(p, QStringLiteral("Taxes are due and payable and payment is"), 500);
    printLineAt(p, QStringLiteral("requested from:"), 500);
    p.PrintLine();

    p.setFontBold(true);
    printLineAt(p, copy.name, 1000);
    // Skipped address lines come back as empty ones, so the block keeps its height: one blank
    // address line gives two line feeds here, none gives one.
    const int blank = 1 + printAddress(p, {copy.addr1, copy.addr2}, copy.cityLine, 1000);
    for (int i = 0; i < blank; ++i)
        p.PrintLine();
    p.setFontBold(false);
    state.tableTop = whole(p.CurrentY());
    const int addresseeEnd = state.tableTop;

    p.setCurrentY(t);
    printLineAt(p, QStringLiteral("Pay Tax Collector before ") + copy.lastDate + u'.', 4700);
    printLineAt(p, QStringLiteral("Delinquent Per Capita Taxes will be turned over"), 4700);
    printLineAt(p, QStringLiteral("to a collection agency no later than 1/1/") + copy.collectionYear + u'.', 4700);
    const int termsEnd = whole(p.CurrentY());

    state.lineY = addresseeEnd;
    // The label's wording is chosen from where the terms end, but it is drawn where the addressee
    // block ends.
    printLabelAndReturn(p, state, copyLabel(p, state, termsEnd), addresseeEnd);

    if (state.secondNotice) {
        p.setFontSize(10);
        // Measured from t, so the notice's place does not depend on the label printed before it.
        p.setCurrentY(t + 750);
        p.setFontBold(true);
        printLineAt(p, QStringLiteral("   ***  SECOND NOTICE  ***"), 8000);
        printLineAt(p, QStringLiteral("***  DISREGARD IF PAID  ***"), 8000);
        p.setFontBold(false);
    }
}

} // namespace

void printPerCapitaCopy(DrawingSurface &p, BillRunState &state, const BillCopy &copy)
{
    printFrame(p, state, copy, 2000);
    printRows(p, state, copy);
    printRateLines(p, state, copy);
    printProperty(p, copy);
    printAddressee(p, state, copy);
}

} // namespace taxbills::drawing
