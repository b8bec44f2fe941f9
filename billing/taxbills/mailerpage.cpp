/*
 * Draws the address page of a mailing and the upside-down texts that go under it on real-estate
 * bills. PrintMailerPage works down the page from fixed Y places, so a short or missing line in
 * one block does not move the next block. The relief notice and the accessibility line are placed
 * by fixed coordinates and turned by 180 degrees. The functions read the rows, kind and time frame
 * already set in the BillRunState and write their positions to lineY and tableTop. Page breaks are
 * left to the caller.
 */
#include "mailerpage.h"

#include "rows.h"
#include "drawingsurface.h"
#include "names.h"
#include "publicfunctions.h"

#include <cmath>

namespace taxbills {

namespace {

// The column as text, taken as stored; callers trim or change case where the page needs it.
QString text(const db::Recordset &row, const char *column)
{
    return row[column].toString();
}

/// Prints a line at x: the current Y, then one line of the current font down.
void lineAt(DrawingSurface &p, double x, const QString &line)
{
    p.setCurrentX(x);
    p.PrintLine(line);
}

// Chooses the late wording, district columns and marks on this page.
bool late(const BillRunState &state)
{
    return state.timeFrame == TimeFrame::Late;
}

/// The district row's column of the run's time frame: "Line1" or "LateLine1".
QString frameLine(const BillRunState &state, int n)
{
    const QString column = (late(state) ? QStringLiteral("LateLine%1") : QStringLiteral("Line%1")).arg(n);
    return state.districtRow.field(column).toString();
}

QString cityLine(const db::Recordset &row)
{
    // Only blanks at the end of the city are dropped, as stored names may be padded. "Town  ",
    // "PA", "12345" and "6789" give "Town PA  12345 6789".
    QString city = text(row, "City");
    while (city.endsWith(QLatin1Char(' ')))
        city.chop(1);
    return city + QStringLiteral(" ") + text(row, "State") + QStringLiteral("  ") + text(row, "ZipCode") +
           QStringLiteral(" ") + text(row, "ZipCode2");
}

void rotated(DrawingSurface &p, double x, double y, const QString &line)
{
    // Uses the surface's current face and size, so a caller sets the font first, as for upright
    // text.
    p.PrintRotated(x, y, 180, line, p.FontName(), std::round(p.FontSize()));
}

} // namespace

QString BuildFullName(const db::Recordset &addressRow)
{
    const data::FullName name =
        data::BuildFullName(text(addressRow, "Prefix"), text(addressRow, "FName"), text(addressRow, "MName"),
                            text(addressRow, "LName"), text(addressRow, "Suffix"));
    // The trim follows the cut, so a name whose 50th character is a blank does not end in one.
    return name.printName.left(50).trimmed().toUpper();
}

QString MailerMarkLine(const BillRunState &state)
{
    const db::Recordset &master = state.masterRows;
    const bool realEstate = state.kind == data::BillKind::RealEstate;
    // A late real-estate bill 4567 of district 03, ward 1, control 123, twelfth in ZIP-code order
    // and with HFFlag "A", reads "03-1-123 L RE 4567  12  H/F".
    QString line = text(master, "District") + QStringLiteral("-") + text(master, "Ward") + QStringLiteral("-") +
                   text(master, "Control");
    line += QStringLiteral(" ") + (late(state) ? QStringLiteral("L") : QStringLiteral("E")) +
            (realEstate ? QStringLiteral(" RE ") : QStringLiteral(" PC "));
    line += text(master, "BillNo");
    // The sequence is left out in bill-number order. The caller raises it after the bill is
    // printed, so the page shows the value from before this bill is counted.
    if (!state.byBillNo)
        line += QStringLiteral("  ") + QString::number(state.mailerSequence);
    if (realEstate && late(state) && text(state.billRow, "HFFlag") == QLatin1String("A"))
        line += QStringLiteral("  H/F");
    return line;
}

void PrintMailerPage(DrawingSurface &p, BillRunState &state)
{
    const bool realEstate = state.kind == data::BillKind::RealEstate;
    const db::Recordset &address = state.addressRow;

    p.setFontName(QStringLiteral("Arial"));
    p.setFontSize(9);
    state.lineY = 1000;
    p.setCurrentX(1250);
    p.setCurrentY(state.lineY);
    lineAt(p, 1250, MailerMarkLine(state));

    // Without a municipality row the name is empty and the line is still printed, so the lines
    // below keep their places.
    const QString municipality = state.municipalityRow.eof() ? QString() : text(state.municipalityRow, "Twpboro");
    lineAt(p, 1250, ProperCase(municipality).trimmed() + QStringLiteral(" Tax Coll."));
    for (int n = 1; n <= 3; ++n)
        lineAt(p, 1250, frameLine(state, n));
    lineAt(p, 1250, QString());

    // The rule runs along the top of the service line.
    const double ruleY = p.CurrentY();
    p.setDrawWidth(3);
    p.Line(1250, ruleY, 3500, ruleY);
    // Y is put back to the rule's own height, so the service line starts right at the rule
    // wherever drawing the line left the position.
    p.setCurrentY(ruleY);
    lineAt(p, 1250,
           realEstate && !late(state) ? QStringLiteral("Address Service Requested")
                                      : QStringLiteral("Forwarding Service"));

    p.setFontSize(14);
    p.setFontBold(true);
    // A fixed 3500 down the page, however far the return address reached.
    p.setCurrentY(state.lineY + 2500);
    lineAt(p, 3500,
           realEstate ? QStringLiteral("*** OFFICIAL REAL ESTATE TAX BILL  ***")
                      : QStringLiteral("*** OFFICIAL PER CAPITA TAX BILL  ***"));
    p.setFontBold(false);

    p.setFontSize(12);
    p.setCurrentY(realEstate ? 4500 : 4600);
    if (realEstate) {
        lineAt(p, 2000, text(address, "Name").toUpper());
        // A blank co-owner or address line is skipped and not printed empty, so the addressee
        // block closes up without gaps.
        if (!text(address, "CoOwner").trimmed().isEmpty())
            lineAt(p, 2000, text(address, "CoOwner").toUpper());
    } else {
        // Kept in the state as well as printed; real-estate bills print the Name and CoOwner
        // columns instead and leave fullName alone.
        state.fullName = BuildFullName(address);
        lineAt(p, 2000, state.fullName);
    }
    for (const char *column : {"Addr1", "Addr2"})
        if (!text(address, column).trimmed().isEmpty())
            lineAt(p, 2000, text(address, column));
    lineAt(p, 2000, cityLine(address));

    p.setDrawWidth(5);
    // The postage box is four separate lines, 1000 wide and 1150 high: from 9250, 1000 to 10250,
    // 2150.
    const double left = 9250, top = state.lineY;
    p.Line(left, top, left + 1000, top);
    p.Line(left + 1000, top, left + 1000, top + 1150);
    p.Line(left + 1000, top + 1150, left, top + 1150);
    p.Line(left, top + 1150, left, top);
    p.setFontName(QStringLiteral("Arial"));
    p.setFontSize(9);
    p.setCurrentY(top);
    // An empty line first, so the words start one line below the top edge. The blanks in front of
    // each word centre it by eye in the 9-point face.
    lineAt(p, left, QString());
    const double wordsX = realEstate ? 9260 : 9250;
    for (const char *word : {"     Place", "      U.S.", "   Postage", "      Here"})
        lineAt(p, wordsX, QString::fromLatin1(word));
}

void PrintReliefNotice(DrawingSurface &p, BillRunState &state)
{
    p.setCurrentY(state.copyTop);
    p.setFontSize(12);
    state.lineY = state.copyTop;
    // Twip places of the text as it stands on a 600-dpi page, on every surface.
    p.setFontName(QStringLiteral("ARIAL BLACK"));
    // With the sheet turned round, the larger Y is read first: the heading at 12240, then the text
    // from 11760 upwards in steps of 240 to 10800. A line added to the text needs a smaller Y, not
    // a larger one.
    rotated(p, 8160, 12240, QStringLiteral("NOTICE OF PROPERTY TAX RELIEF"));
    p.setFontName(QStringLiteral("ARIAL"));
    const struct
    {
        double x, y;
        const char *line;
    } lines[] = {
        {9660, 11760, "Your enclosed tax bill includes a tax reduction for your homestead and/or"},
        {10020, 11520, "farmstead property. As an eligible homestead and/or farmstead property owner,"},
        {9900, 11280, "you have received tax relief through a homestead and/or farmstead exclusion"},
        {9840, 11040, "which has been provided under the Pennsylvania Taxpayer Relief Act, a law"},
        {10440, 10800, "passed by the Pennsylvania General Assembly designed to reduce your property taxes."},
    };
    for (const auto &l : lines)
        rotated(p, l.x, l.y, QString::fromLatin1(l.line));
    // The bottom edge is fixed while the top follows copyTop; with the 10000 the real-estate run
    // sets, the frame is 2490 high.
    state.tableTop = 12490;
    p.Box(700, state.lineY, 700 + 10150, state.tableTop);
    PrintAccessibilityLine(p, state);
}

void PrintAccessibilityLine(DrawingSurface &p, BillRunState &state)
{
    p.setFontBold(false);
    p.setFontSize(10);
    // This replaces the tableTop a relief notice has just set, so after either function it holds
    // 9250. The frame ends at 9700, clear of a relief notice that starts at 10000.
    state.tableTop = 9250;
    p.Box(700, state.tableTop, 700 + 10150, state.tableTop + 450);
    rotated(p, 10440, 9600,
            QStringLiteral("If the tax office is not accessible to the disabled, arrangements will be made to "
                           "accomodate the disabled."));
}

} // namespace taxbills
