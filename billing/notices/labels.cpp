/*
 * Lays out mailing labels thirty to a sheet. labelPages returns a callback that opens a read
 * transaction, walks the bills chosen by labelSelection, finds the address and amount rows of each
 * and passes the address to PrintLabel. With the unpaid choice, the owed functions work out the
 * balance from the amount row, and bills that come to zero are passed over. LabelSheet keeps the
 * place reached; PrintLabel and SkipLabel both advance through it, so empty and printed places
 * count alike. checkLabelInput and labelStartBill prepare what was typed before the run.
 */
#include "labels.h"

#include "billstate.h"
#include "conventions.h"
#include "currentbill.h"
#include "drawingsurface.h"
#include "noticestate.h"
#include "pageframe.h"
#include "readtransaction.h"
#include "rowcursor.h"
#include "taxbillrun.h"

namespace notices {

namespace {

using core::Money;
using data::BillKind;

constexpr int PlacesPerSheet = 30;
constexpr double FirstRowTop = 600;
constexpr double RowHeight = 1450;
// The columns stand 3950 apart, so LineRoom comes to 3950 - 200 = 3750.
constexpr double ColumnLeft[] = {100, 4050, 8000};
/// A label is its column's 3950 twips, its lines 100 in from its left edge: a line keeps
/// as much clear of its right edge.
constexpr double LineRoom = (ColumnLeft[1] - ColumnLeft[0]) - 2 * ColumnLeft[0];

Money amount(const db::Recordset &row, const char *column)
{
    return field(row, column).toMoney();
}

bool unpaid(const db::Recordset &master, const char *flag)
{
    return data::isBlankFlag(field(master, flag));
}

Money sum(std::initializer_list<Money> amounts)
{
    Money out;
    for (Money m : amounts)
        out += m;
    return out;
}

/// A body's amounts count only when their sum is above 0.
Money above0(Money m)
{
    // Clamping body by body keeps a credit in one from lowering another: sums of 40 and -15 count
    // as 40, not 25.
    return m > Money() ? m : Money();
}

/// A number box: empty is unspecified, anything that is no number not numeric.
bool checkNumber(const QString &typed, const QString &title, LabelCheck::Field box, LabelCheck &out, long long &value)
{
    if (typed.isEmpty()) {
        out.message = QStringLiteral("Number Of Bills Must Be Specified");
    } else {
        const taxbills::MailersCheck number = taxbills::parseMailers(typed);
        if (!number.refused()) {
            // The value is written on success alone, so a refused box leaves its number in
            // LabelCheck at 0.
            value = number.mailers;
            return true;
        }
        out.message = QStringLiteral("Number Of Bills Must Be Numeric");
    }
    out.title = title;
    out.focus = box;
    return false;
}

} // namespace

LabelCheck checkLabelInput(const QString &numberOfLabels, const QString &startLabel)
{
    LabelCheck out;
    // The checks stop at the first refusal, so the message and focus belong to the first box at
    // fault. The limit is tested once both numbers are good: 32767 passes and 32768 is refused.
    if (checkNumber(numberOfLabels, QStringLiteral("Select Number Of Labels"), LabelCheck::Field::NumberOfLabels, out,
                    out.labels) &&
        checkNumber(startLabel, QStringLiteral("Select Starting Label Number"), LabelCheck::Field::StartLabel, out,
                    out.startLabel) &&
        out.startLabel > MaxStartLabel) {
        out.message = QStringLiteral("Starting Label Number Must Not Be More Than %1").arg(MaxStartLabel);
        out.title = QStringLiteral("Select Starting Label Number");
        out.focus = LabelCheck::Field::StartLabel;
    }
    return out;
}

QString labelStartBill(const QString &typed)
{
    // The last argument cuts longer text to its first six characters; "12" becomes four blanks and
    // "12".
    return typed.rightJustified(6, u' ', true);
}

void LabelSheet::take(DrawingSurface &p)
{
    // The column runs 1, 2, 3, 1 and so on. Thirty is a multiple of three, so a new sheet starts
    // in column 1 again.
    m_column = m_column % 3 + 1;
    // m_places still counts the places before this one. For the fifth place it is 4 and the column
    // is 2, which gives Y 600 + 1450 = 2050 and X 4050.
    if (m_places % PlacesPerSheet == 0) {
        if (m_places != 0)
            p.NewPage();
        m_rowTop = FirstRowTop;
    } else if (m_column == 1) {
        m_rowTop += RowHeight;
    }
    ++m_places;
    // Y is set for every place, as the label before has moved the pen down its own lines.
    p.setCurrentY(m_rowTop);
    m_left = ColumnLeft[m_column - 1];
}

void PrintLabel(DrawingSurface &p, LabelSheet &sheet, BillKind kind, const db::Recordset &address)
{
    sheet.take(p);
    const bool re = kind == BillKind::RealEstate;
    const auto line = [&](const QString &t) {
        p.setCurrentX(sheet.left());
        // A line that would leave its label prints in a smaller size of the same font,
        // on the label's own line: the lines below it stay where they are.
        const double size = p.FontSize();
        const double fitting = report::sizeToFit(p, t, LineRoom);
        if (fitting == size) {
            p.PrintLine(t);
            return;
        }
        // Print() leaves the pen on the line. The normal size is restored before PrintLine() ends
        // it, so the step down is that of a full-size line.
        p.setFontSize(fitting);
        p.Print(t);
        p.setFontSize(size);
        p.PrintLine();
    };
    p.PrintLine();
    if (!re)
        p.PrintLine();
    line(text(address, "Name"));
    // Counts the optional lines not printed, so the same number of empty lines can follow the city
    // line. A real-estate label without CoOwner and Addr2 has an empty line, the name, Addr1, the
    // city line and two empty lines: six again.
    int leftOut = 0;
    QList<const char *> optional{"Addr1", "Addr2"};
    if (re)
        optional.prepend("CoOwner");
    for (const char *column : optional) {
        const QString value = text(address, column);
        if (value.trimmed().isEmpty())
            ++leftOut;
        else
            line(value);
    }
    QString city = text(address, "City");
    // Trailing blanks are cut so that the comma follows the city directly; leading ones stay.
    while (city.endsWith(u' '))
        city.chop(1);
    line(city + QStringLiteral(", ") + text(address, "State") + QStringLiteral(".  ") + text(address, "ZipCode") +
         u' ' + text(address, "ZipCode2"));
    for (int i = 0; i < leftOut; ++i)
        p.PrintLine();
}

void SkipLabel(DrawingSurface &p, LabelSheet &sheet)
{
    sheet.take(p);
    // Six lines, as many as a printed label takes up.
    for (int i = 0; i < 6; ++i)
        p.PrintLine();
}

// The three bodies are judged apart, each by its own pay flag. A county sum of 0 adds nothing even
// with a blank flag, so a bill can pass the SQL selection and still owe nothing here.
Money realEstateLabelOwed(const db::Recordset &m, const db::Recordset &a)
{
    Money owed;
    if (unpaid(m, "CPayFlag"))
        owed += above0(sum({amount(a, "County"), amount(a, "C1Face"), amount(a, "C2Face")}));
    if (unpaid(m, "TPayFlag"))
        owed += above0(sum({amount(a, "Twp"), amount(a, "S1Face"), amount(a, "S2Face"), amount(a, "S3Face")}));
    const Money school = sum({amount(a, "School"), amount(a, "Sch1Face")});
    if (unpaid(m, "SPayFlag")) {
        owed += above0(school);
    } else if (text(m, "SPayFlag") == u"I" && school > Money() &&
               sum({amount(a, "Payment1"), amount(a, "Payment2"), amount(a, "Payment3")}) > Money()) {
        // With instalments of 300 each and only Pay1Flag filled, the bill owes 300 + 300 = 600.
        const char *flags[] = {"Pay1Flag", "Pay2Flag", "Pay3Flag"};
        const char *payments[] = {"Payment1", "Payment2", "Payment3"};
        for (int n = 0; n < 3; ++n)
            if (unpaid(m, flags[n]))
                owed += amount(a, payments[n]);
    }
    return owed;
}

// Each body's two taxes are summed before the test against 0, so 10 and -10 cancel out and add
// nothing.
Money perCapitaLabelOwed(const db::Recordset &m, const db::Recordset &a)
{
    Money owed;
    if (unpaid(m, "CPayFlag"))
        owed += above0(sum({amount(a, "CPerCapita"), amount(a, "COccupation")}));
    if (unpaid(m, "TPayFlag"))
        owed += above0(sum({amount(a, "TPerCapita"), amount(a, "TOccupation")}));
    if (unpaid(m, "SPayFlag"))
        owed += above0(sum({amount(a, "SPerCapita"), amount(a, "SOccupation")}));
    return owed;
}

Selection labelSelection(BillKind kind, const QString &startBill, bool unpaidOnly, bool printExempts)
{
    Selection out;
    out.sql = QStringLiteral("SELECT BillNo FROM %1 WHERE BillNo >= ?").arg(data::info(kind).master);
    // The parameters must be added in the order of their question marks: start bill, exemption
    // values, then those of the unpaid condition.
    out.params.push_back(startBill);
    if (!printExempts) {
        // A blank exemption flag is a taxable bill.
        out.sql += QStringLiteral(" AND COALESCE(Exempt, ?) NOT IN (?, ?)");
        // The blank stands in for a null Exempt. Without it NULL NOT IN (...) would be null rather
        // than true, and those bills would drop out.
        out.params.insert(out.params.end(), {QStringLiteral(" "), QStringLiteral("E"), QStringLiteral("N")});
    }
    // This narrows the bills by the condition's own test; labelPages still checks the amounts of
    // those that remain.
    if (unpaidOnly) {
        const data::SqlCondition owes = data::unpaidBillCondition(kind);
        out.sql += QStringLiteral(" AND ") + owes.sql;
        out.params.insert(out.params.end(), owes.params.begin(), owes.params.end());
    }
    return out;
}

report::PageSetup labelSetup()
{
    report::PageSetup setup;
    setup.orientation = PageOrientation::Portrait;
    setup.paper = Paper::Letter;
    setup.font = {QStringLiteral("Arial"), 9};
    return setup;
}

QString labelsPrintedMessage(long long printed)
{
    return QString::number(printed) + QStringLiteral(" Labels Printed.");
}

report::Pages labelPages(db::Connection &c, BillKind kind, const LabelOptions &o)
{
    // The connection is captured by reference and must outlive the returned pages; the kind and
    // the options are copied.
    return {{}, [&c, kind, o](report::PageFrame &frame) {
                // Every bill of the run as of one moment, whatever another workstation
                // commits meanwhile.
                const db::ReadTransaction moment(c);
                DrawingSurface &p = frame.surface();
                p.setPlacement(PagePlacement::Paper); // measured from the paper's corner

                // In the row statement below, the table name is filled in at once, while the
                // second place receives a literal %1 that the cursor fills with its block of bill
                // numbers.
                const Selection selection = labelSelection(kind, o.startBill, o.unpaidOnly, o.printExempts);
                // The bills a block at a time, as the sheets come to them.
                data::RowCursor bills(c, {selection.sql, selection.params}, {{QStringLiteral("BillNo"), 0}},
                                      {QStringLiteral("SELECT * FROM %1 WHERE BillNo IN (%2)")
                                           .arg(data::info(kind).master, QStringLiteral("%1")),
                                       {}});
                long long printed = 0;
                if (o.progress)
                    o.progress(0);
                LabelSheet sheet;
                // A start label of 4 leaves three places empty. They take up the sheet but do not
                // count towards printed or o.labels.
                for (long long n = 1; n < o.startLabel; ++n)
                    SkipLabel(p, sheet);

                taxbills::BillRunState pick;
                pick.kind = kind;
                while (bills.next()) {
                    // Both picks below work from pick, so the master row has to be set before them
                    // for each bill.
                    pick.masterRows = bills.row();
                    QString problem;
                    // The address row is looked for first.
                    if (!taxbills::PickAddressRow(c, pick, problem))
                        return report::DrawEnd::IncompleteAddress;
                    if (!taxbills::PickBillRow(c, pick, problem))
                        return report::DrawEnd::IncompleteAdjustment;
                    // Tested before the count and before a place is taken, so a bill that owes
                    // nothing leaves no gap on the sheet.
                    if (o.unpaidOnly) {
                        const Money owed = kind == BillKind::RealEstate ? realEstateLabelOwed(bills.row(), pick.billRow)
                                                                        : perCapitaLabelOwed(bills.row(), pick.billRow);
                        if (owed == Money())
                            continue;
                    }
                    ++printed;
                    if (o.progress)
                        o.progress(printed);
                    PrintLabel(p, sheet, kind, pick.addressRow);
                    if (printed >= o.labels)
                        break;
                }
                return report::DrawEnd::Ok;
            }};
}

} // namespace notices
