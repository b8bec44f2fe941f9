/*
 * Runs a print job of tax bills from the first selected bill to the end of the document.
 * runTaxBills reads the bills through one cursor in the chosen order, picks the bill and address
 * rows for each, leaves out those that fail the run's tests and draws the rest. BillRunState
 * carries the current rows, flags and page positions to the drawing functions, so each value must
 * be set before the function that reads it. Refusals come back as a RunOutcome before anything is
 * drawn; an integrity stop ends the document with the bills drawn until then. The functions for
 * loading district values, parsing the mailer count and picking rows can also be called on their
 * own.
 */
#include "taxbillrun.h"

#include "billcopy.h"
#include "billcursor.h"
#include "coupons.h"
#include "currentbill.h"
#include "connection.h"
#include "dates.h"
#include "drawingsurface.h"
#include "fixedtext.h"
#include "mailerpage.h"
#include "readtransaction.h"

#include <QLocale>
#include <QStringList>

#include <cmath>
#include <limits>

namespace taxbills {

namespace {

using data::BillKind;

QString text(const db::Recordset &row, const char *column)
{
    return row[column].toString();
}

core::Money money(const db::Recordset &row, const char *column)
{
    return row[column].toMoney();
}

QString titleOf(BillKind kind)
{
    return kind == BillKind::RealEstate ? QStringLiteral("Print Real Estate Tax Bills")
                                        : QStringLiteral("Print Per Capita Tax Bills");
}

// An outcome for a run that never started drawing. The window shows its message, as an exclamation
// unless critical is set, and puts the focus where it says.
RunOutcome refused(const QString &message, const QString &title, bool critical = false,
                   RunOutcome::Focus focus = RunOutcome::Focus::None)
{
    RunOutcome out;
    out.end = RunOutcome::End::Refused;
    out.message = message;
    out.title = title;
    out.critical = critical;
    out.focus = focus;
    return out;
}

/// The run's order: by bill number, or by ZIP code; either way down when not ascending.
QList<data::BillCursor::OrderBy> orderOf(const RunOptions &o)
{
    const bool down = !o.ascending;
    if (o.byBillNo)
        return {{QStringLiteral("BillNo"), down}};
    // ZipCode2 orders bills within one ZIP code, and BillNo settles the rest, so bills to the same
    // area come out in a fixed order. The direction applies to the three columns together.
    return {{QStringLiteral("ZipCode"), down}, {QStringLiteral("ZipCode2"), down}, {QStringLiteral("BillNo"), down}};
}

/// The bills of a run: every one, or on per-capita second notices those with a blank
/// pay flag (null or blanks only).
data::SqlCondition selectionOf(BillKind kind, const RunOptions &o)
{
    // A condition that is true for every row, so the cursor gets the same kind of condition with
    // or without a selection.
    if (!(kind == BillKind::PerCapita && o.secondNotice))
        return {QStringLiteral("1 = 1"), {}};
    const auto blank = [](const char *flag) {
        return QStringLiteral("%1 IS NULL OR TRIM(%1) = ''").arg(QLatin1String(flag));
    };
    // One blank flag is enough to select a bill here. This is the coarse test; passesSecondNotice
    // later drops bills whose unpaid body is not billed in this run or has no amount.
    return {blank("CPayFlag") + QStringLiteral(" OR ") + blank("TPayFlag") + QStringLiteral(" OR ") + blank("SPayFlag"),
            {}};
}

bool billedIn(const db::Recordset &districtRow, const QString &column, TimeFrame frame)
{
    // The district row holds "E" or "L" for each body. Any other value, an empty one included,
    // means the body is billed in neither time frame.
    return districtRow.field(column).toString() ==
           (frame == TimeFrame::Early ? QLatin1String("E") : QLatin1String("L"));
}

bool blank(const db::Value &v)
{
    return v.toString().trimmed().isEmpty();
}

/// The latest row of a bill's snapshots or address changes, or an empty recordset.
db::Recordset latestRow(db::Connection &c, const QString &table, const QString &number, const QString &billNo)
{
    // The table and order column are put into the text because SQL takes no parameters for names;
    // the bill number is bound. The highest number sorts last, so the last row is the latest.
    // Callers test recordCount for a bill without rows.
    db::Recordset rows =
        c.query(QStringLiteral("SELECT * FROM %1 WHERE BillNo = ? ORDER BY BillNo, %2").arg(table, number), {billNo});
    rows.moveLast();
    return rows;
}

/// The tear line between the copies, in the face the copy left, 10 points bold; then
/// 9 points, not bold.
void tearLine(DrawingSurface &p, const QString &line, double y)
{
    p.setFontSize(10);
    p.setFontBold(true);
    p.setCurrentY(y);
    // Centred over a width of 10550 and moved right by 500, which puts the middle at 5775, the
    // same as the middle of the 10150-wide frames that start at 700.
    p.setCurrentX(std::round((10550 - std::round(p.TextWidth(line))) / 2) + 500);
    p.PrintLine(line);
    p.setFontSize(9);
    p.setFontBold(false);
}

// The two lines differ in length: the real-estate one closes with 16 marks, the per-capita one
// with 15. Each is centred and measured by its own text.
const QString TearLineRE = QString(16, u'>') + QStringLiteral(" TEAR ALONG THIS LINE ") + QString(10, u'>') +
                           QString(10, u'<') + QStringLiteral(" TEAR ALONG THIS LINE ") + QString(16, u'<');
const QString TearLinePC = QString(16, u'>') + QStringLiteral(" TEAR ALONG THIS LINE ") + QString(10, u'>') +
                           QString(10, u'<') + QStringLiteral(" TEAR ALONG THIS LINE ") + QString(15, u'<');

// Prints one bill's set: the address page if asked for, the bill sheet, then the coupon page.
// Every part ends with a new page, so the next bill starts on a fresh one.
void printRealEstateBill(DrawingSurface &p, BillRunState &state, const RunOptions &o)
{
    if (o.printAddr) {
        PrintMailerPage(p, state);
        // The top of the relief notice's frame. It does not carry over to the bill itself, as
        // PrintRealEstateSheet sets copyTop again.
        state.copyTop = 10000;
        if (text(state.billRow, "HFFlag") == QLatin1String("A"))
            PrintReliefNotice(p, state);
        else
            PrintAccessibilityLine(p, state);
        p.NewPage();
    }
    PrintRealEstateSheet(p, state);
    // Coupons need a late run, the ticked box and a first payment above 0; a bill without
    // instalments gets no coupon page even when the box is ticked.
    if (o.frame == TimeFrame::Late && o.printCoupons && money(state.billRow, "Payment1") > core::Money()) {
        // PrintInstalmentCoupons measures and prints in the face it finds, so it is chosen here;
        // the bill copy may have left another.
        p.setFontName(QStringLiteral("ARIAL"));
        p.setFontSize(12);
        p.setFontBold(false);
        p.NewPage();
        state.lineY = state.copyTop = 50;
        PrintInstalmentCoupons(p, state);
        // The instructions go 1000 below the last line of the third coupon, where the surface now
        // stands.
        state.copyTop = int(std::lround(p.CurrentY())) + 1000;
        PrintInstalmentInstructions(p, state);
    }
    p.NewPage();
}

// Prints the address page if asked for, then two copies of the bill on one page with the tear line
// between them. Unlike the real-estate sheet, the lower copy is placed from the middle of the page
// and not from where the upper one ended.
void printPerCapitaBill(DrawingSurface &p, BillRunState &state, const RunOptions &o)
{
    if (o.printAddr) {
        PrintMailerPage(p, state);
        p.NewPage();
    }
    state.copyTop = 50;
    PrintBillCopy(p, state);
    // The tear line's height is measured in the 10-point bold in which tearLine will print it.
    p.setFontSize(10);
    p.setFontBold(true);
    state.lineY = int(std::lround(p.ScaleHeight() / 2 - p.TextHeight(TearLinePC) / 2));
    tearLine(p, TearLinePC, state.lineY - 150);
    // On a surface 15840 high the lower copy starts at 7420.
    state.copyTop = int(std::lround(p.ScaleHeight() / 2 - 500));
    PrintBillCopy(p, state);
    p.NewPage();
}

/// The real-estate bill's billed face amounts.
core::Money totalRE(const BillRunState &s)
{
    // Amounts come from billRow, so an adjusted bill counts with its latest snapshot. Bodies not
    // billed in this time frame add nothing.
    const db::Recordset &b = s.billRow;
    core::Money total;
    if (s.countyBilled)
        total += money(b, "County") + money(b, "C1Face") + money(b, "C2Face");
    if (s.twpBilled)
        total += money(b, "Twp") + money(b, "S1Face") + money(b, "S2Face") + money(b, "S3Face");
    if (s.schoolBilled)
        total += money(b, "School") + money(b, "Sch1Face");
    return total;
}

/// The per-capita bill's billed, unpaid per-capita and occupation amounts.
core::Money totalPC(const BillRunState &s)
{
    // The paid flags must be set for this bill beforehand. In an ordinary run they are cleared, so
    // paid bodies count too; in a second-notice run passesSecondNotice has set them.
    const db::Recordset &b = s.billRow;
    core::Money total;
    if (s.countyBilled && !s.countyPaid)
        total += money(b, "CPerCapita") + money(b, "COccupation");
    if (s.twpBilled && !s.twpPaid)
        total += money(b, "TPerCapita") + money(b, "TOccupation");
    if (s.schoolBilled && !s.schoolPaid)
        total += money(b, "SPerCapita") + money(b, "SOccupation");
    return total;
}

/// The second-notice test: some billed, unpaid body has an amount above 0. Sets the
/// paid flags of every body whose pay flag is not blank.
bool passesSecondNotice(BillRunState &s)
{
    const db::Recordset &m = s.masterRows;
    const db::Recordset &b = s.billRow;
    // The flags are read from the master row, while the amounts below come from billRow, which may
    // be an adjustment snapshot.
    const bool cPaid = !blank(m["CPayFlag"]), tPaid = !blank(m["TPayFlag"]), sPaid = !blank(m["SPayFlag"]);
    const core::Money zero;
    // County paid, township unpaid with 5.00 + 0.00 and billed: the bill passes, and only the
    // county is marked paid. If that township amount were 0 and the school were not billed, it
    // would be passed over.
    const bool anyUnpaid = (s.countyBilled && !cPaid && money(b, "CPerCapita") + money(b, "COccupation") > zero) ||
                           (s.twpBilled && !tPaid && money(b, "TPerCapita") + money(b, "TOccupation") > zero) ||
                           (s.schoolBilled && !sPaid && money(b, "SPerCapita") + money(b, "SOccupation") > zero);
    // The state's flags are left as they are for a bill that fails.
    if (!anyUnpaid)
        return false;
    s.countyPaid = cPaid;
    s.twpPaid = tPaid;
    s.schoolPaid = sPaid;
    return true;
}

/// The first tbl_County row with the Tax Claim Bureau's address columns the bill
/// prints; a data file made before the table had them gives them as null.
db::Recordset countyTableRow(db::Connection &c)
{
    // All columns are asked for because naming one that an older file lacks would make the query
    // fail; each is then looked up with hasField.
    const db::Recordset stored = c.query(QStringLiteral("SELECT * FROM tbl_County"));
    // An empty table gives its empty recordset back, which runTaxBills tests with eof before
    // reading the county's name.
    if (stored.eof())
        return stored;
    const QStringList names{QStringLiteral("County"), QStringLiteral("Addr2"), QStringLiteral("City"),
                            QStringLiteral("State"), QStringLiteral("ZipCode")};
    std::vector<db::Value> row;
    for (const QString &name : names)
        row.push_back(stored.hasField(name) ? stored.field(name) : db::Value());
    // A one-row recordset with a fixed set of columns, so later readers need not ask whether a
    // column exists.
    return db::Recordset::fromParts(names, {row});
}

} // namespace

// Prints both copies of a real-estate bill, on one page or on two. It sets copyTop itself and
// reads copyBottom and copyEnd, which must describe the upper copy by the time PrintBillCopy
// returns.
void PrintRealEstateSheet(DrawingSurface &p, BillRunState &state)
{
    state.copyTop = 50;
    PrintBillCopy(p, state);
    state.lineY = state.copyBottom + 100;
    // The lower copy is as tall as the upper one. When it would run past the printer's
    // page, it starts a page of its own, as the collector's copy, without a tear line.
    p.setFontSize(10);
    p.setFontBold(true);
    // Works out where the lower copy would start, before anything is drawn. With copyBottom 7300
    // and a text height of 230, lineY is 7400 and lowerTop 7080. An upper copy from 50 to 7300 is
    // 7250 high, so the lower one would end at 14330 and fits a surface 15840 high.
    const int lowerTop = int(std::lround(state.lineY + p.TextHeight(TearLineRE))) - 550;
    if (lowerTop + (state.copyEnd - state.copyTop) <= p.ScaleHeight()) {
        tearLine(p, TearLineRE, state.lineY);
        state.copyTop = int(std::lround(p.CurrentY())) - 550;
        PrintBillCopy(p, state);
    } else {
        // The same font state tearLine leaves, so the second copy starts alike on either path.
        p.setFontSize(9);
        p.setFontBold(false);
        p.NewPage();
        state.copyTop = 50;
        // On for this one copy and cleared right after it; left on, it would mark the next bill's
        // upper copy as well.
        state.collectorCopyAlone = true;
        PrintBillCopy(p, state);
        state.collectorCopyAlone = false;
    }
}

// Fills the parts of the state that depend on the district and not on a bill. state.kind must be
// set first, as only that kind's rates are loaded. Texts are brought to fixed widths, and a
// missing county row gives rates of 0.
void loadFormValues(const data::DistrictContext &district, BillRunState &state)
{
    state.districtRow = district.districtRow;
    state.municipalityRow = district.twpboroRow;
    state.municipalityName =
        core::fixedWidth(district.hasTwpboroRow() ? text(district.twpboroRow, "Twpboro") : QString(), 30);
    const db::Recordset &county = district.countyRow;
    const auto number = [&](const char *column) { return district.hasCountyRow() ? county[column].toDouble() : 0.0; };
    if (state.kind == BillKind::RealEstate) {
        state.countyMillage = number("SMR");
        state.countyDebtMillage = number("S1MR");
        state.countyDiscountPct = number("SD");
        state.countyPenaltyPct = number("SP");
        state.countyDebtName = core::fixedWidth(district.hasCountyRow() ? text(county, "S1TaxName") : QString(), 10);
        state.specialTaxSlots = {};
        // A copy with a position of its own, since the district is const and walking the rows
        // moves the cursor.
        db::Recordset specials = district.specials;
        int slot = 0;
        // Stops at the end of the rows or of the slots, whichever comes first; further special
        // taxes are not taken.
        for (specials.moveFirst(); !specials.eof() && slot < int(state.specialTaxSlots.size());
             specials.moveNext(), ++slot) {
            SpecialTaxSlot &s = state.specialTaxSlots[size_t(slot)];
            s.millage = specials["Mill"].toDouble();
            s.taxKey = core::fixedWidth(text(specials, "TaxKey"), 6);
            s.name = core::fixedWidth(text(specials, "Desc1").toUpper(), 10);
        }
        // Unused slots get a rate of 0 and blanks of the same widths as filled ones, so readers
        // can treat all slots alike.
        for (; slot < int(state.specialTaxSlots.size()); ++slot)
            state.specialTaxSlots[size_t(slot)] = SpecialTaxSlot{QString(10, u' '), 0, QString(6, u' ')};
    } else {
        state.countyOccupationMillage = number("SMO");
        state.countyPerCapitaMillage = number("SPC");
        state.countyPerCapitaDiscountPct = number("PCSD");
        state.countyPerCapitaPenaltyPct = number("PCSP");
    }
}

// Turns the text of the mailers box into a whole number, or gives a refusal that puts the focus
// back on the box. Nothing is shown here; the window displays the refusal.
MailersCheck parseMailers(const QString &text)
{
    MailersCheck out;
    const QString title = QStringLiteral("Select Number Of Mailers");
    // Only an empty box is unspecified; blanks are a text that is no number.
    if (text.isEmpty()) {
        out.refusal =
            refused(QStringLiteral("Number Of Mailers Must Be Specified"), title, false, RunOutcome::Focus::Mailers);
        return out;
    }
    bool ok = false;
    // The C locale reads a decimal point whatever the workstation's settings are. The isfinite
    // test below also refuses "inf" and "nan", which parse as numbers.
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) {
        out.refusal =
            refused(QStringLiteral("Number Of Mailers Must Be Numeric"), title, false, RunOutcome::Focus::Mailers);
        return out;
    }
    // Halves to even, as the number conversion of the forms rounds; far beyond any
    // duplicate the limit is simply never reached.
    const double whole = std::nearbyint(value);
    // 2.5 becomes 2 and 3.5 becomes 4. The bound keeps the conversion to long long within range,
    // as converting a double too large for the type is undefined.
    constexpr double limit = 1e15;
    out.mailers = whole > limit ? (long long)limit : whole < -limit ? -(long long)limit : (long long)whole;
    return out;
}

namespace {

/// The bill row: the latest snapshot (from latest) when AdjFlag is "A", else the master row.
template <typename Latest> bool pickBill(BillRunState &state, QString &message, Latest latest)
{
    // Without an adjustment the lookup is not called at all. It is a template argument, so the
    // same rule serves the single query of PickBillRow and the rows the cursor has already read in
    // a run.
    if (text(state.masterRows, "AdjFlag") != QLatin1String("A")) {
        state.billRow = state.masterRows;
        return true;
    }
    state.billRow = latest();
    // A bill marked as adjusted but without a snapshot is incomplete data. Falling back to the
    // master row would print outdated amounts, so the caller gets a message and false.
    if (state.billRow.recordCount() == 0) {
        message = data::integrityMessage(data::Integrity::IncompleteAdjustment);
        return false;
    }
    return true;
}

/// The address row: the latest address change when CAddrFlag is "A", else the master row.
template <typename Latest> bool pickAddress(BillRunState &state, QString &message, Latest latest)
{
    // The flag is separate from AdjFlag: a bill can have a new address with its old amounts, or
    // the reverse.
    if (text(state.masterRows, "CAddrFlag") != QLatin1String("A")) {
        state.addressRow = state.masterRows;
        return true;
    }
    state.addressRow = latest();
    if (state.addressRow.recordCount() == 0) {
        message = data::integrityMessage(data::Integrity::IncompleteAddress);
        return false;
    }
    return true;
}

} // namespace

// For a single bill outside a run: state.masterRows must already hold it, and the snapshot is
// queried for its number.
bool PickBillRow(db::Connection &c, BillRunState &state, QString &message)
{
    return pickBill(state, message, [&] {
        return latestRow(c, data::info(state.kind).adjust, QStringLiteral("AdjNo"), text(state.masterRows, "BillNo"));
    });
}

// The same for the address. On false, message says why and addressRow is empty.
bool PickAddressRow(db::Connection &c, BillRunState &state, QString &message)
{
    return pickAddress(state, message, [&] {
        return latestRow(c, data::info(state.kind).address, QStringLiteral("AddrID"), text(state.masterRows, "BillNo"));
    });
}

// Decides whether a real-estate bill belongs to the late billing batch. Added bills, whose number
// starts with "A", always do. Others need an address change whose name still equals the late-bill
// address but whose address differs in at least one column. addressRow must have been picked
// before the call.
bool passesLateBillingRE(db::Connection &c, const BillRunState &state)
{
    const QString billNo = text(state.masterRows, "BillNo");
    if (billNo.startsWith(QLatin1Char('A')))
        return true;
    if (text(state.masterRows, "CAddrFlag") != QLatin1String("A"))
        return false;
    const db::Recordset &address = state.addressRow;
    const QDate changed = address["ADate"].toDate();
    // A change dated June 15, 2006 or earlier is passed over, one dated June 16 goes on. A change
    // without a valid date is not held back here.
    if (changed.isValid() && changed <= QDate(2006, 6, 15))
        return false;
    const db::Recordset late = c.query(QStringLiteral("SELECT * FROM ZRLateBillAddress WHERE Billno = ?"), {billNo});
    // No late-bill address row: nothing to compare with, the bill is passed over.
    if (late.eof() || late["Name"].isNull() || address["Name"].isNull())
        return false;
    // Names are compared exactly, blanks included, unlike the address columns below, which are
    // trimmed first.
    if (late["Name"].toString() != address["Name"].toString())
        return false;
    for (const char *column : {"Addr1", "Addr2", "City", "State", "ZipCode"}) {
        // A null on either side is no evidence of a change, so the column is skipped. "12 Main St
        // " against "12 Main St" is equal, and "Apt 1" against "Apt 2" passes the bill at once.
        if (late[column].isNull() || address[column].isNull())
            continue;
        if (late[column].toString().trimmed() != address[column].toString().trimmed())
            return true;
    }
    return false;
}

// Prints the whole run and says how it ended. The checks go from the selection to the start bill
// to the billed bodies, and any of them can refuse while the surface has only been set up and
// nothing drawn. From the loop on, the document is ended on both ways out.
RunOutcome runTaxBills(db::Connection &c, DrawingSurface &p, BillRunState &state, const RunOptions &o)
{
    // Every bill of the run as of one moment, whatever another workstation commits meanwhile.
    const db::ReadTransaction moment(c);
    const bool realEstate = state.kind == BillKind::RealEstate;
    const QString title = titleOf(state.kind);
    // The options are copied into the state because the page functions see only the state.
    state.timeFrame = o.frame;
    state.byBillNo = o.byBillNo;
    // A second notice exists for per-capita bills only, so the option is ignored for real estate.
    state.secondNotice = !realEstate && o.secondNotice;
    state.printDate = core::today();

    // Set before the first text, as the drawing functions count on a portrait letter page and set
    // only face, size and bold themselves.
    p.setPaperSize(Paper::Letter);
    p.setOrientation(PageOrientation::Portrait);
    p.setPlacement(PagePlacement::Paper); // measured from the paper's corner
    p.setFontItalic(false);
    p.setFontStrikethru(false);
    p.setFontUnderline(false);

    state.countyTableRow = countyTableRow(c);
    state.countyName =
        core::fixedWidth(state.countyTableRow.eof() ? QString() : text(state.countyTableRow, "County"), 30);

    data::BillCursor bills(c, state.kind, selectionOf(state.kind, o), orderOf(o));
    // This first row is the one the loop below starts with; an empty selection is refused.
    if (!bills.next())
        return refused(QStringLiteral("There are no tax bills for the selected districts and billing time frame. Make "
                                      "sure that you have created the tax billing files for the selected districts."),
                       title);
    const QString start = o.startBill.trimmed();
    if (!start.isEmpty()) {
        // Bills before the start bill are stepped over but still counted, so the sequence printed
        // in ZIP-code order keeps each bill's place in the whole order. Starting at the fifth bill
        // adds 4. The comparison is of text, so "0012" does not match "12".
        while (text(bills.master(), "BillNo").trimmed() != start) {
            ++state.mailerSequence;
            if (!bills.next()) {
                RunOutcome out = refused(QStringLiteral("Start Bill Number does not exist"),
                                         QStringLiteral("Enter Start Bill Number"), false, RunOutcome::Focus::BillNo);
                out.emptyBillNo = true;
                return out;
            }
        }
    }
    // Counted anew for each run, unlike mailerSequence, which goes on from its last value.
    state.mailersPrinted = 0;
    state.municipalityName =
        core::fixedWidth(state.municipalityRow.eof() ? QString() : text(state.municipalityRow, "Twpboro"), 30);

    // Per-capita billing has district columns of its own: "BillCountyPC" beside "BillCounty".
    const QString suffix = realEstate ? QString() : QStringLiteral("PC");
    state.countyBilled = billedIn(state.districtRow, QStringLiteral("BillCounty") + suffix, o.frame);
    state.twpBilled = billedIn(state.districtRow, QStringLiteral("BillTwp") + suffix, o.frame);
    state.schoolBilled = billedIn(state.districtRow, QStringLiteral("BillSchool") + suffix, o.frame);
    if (!state.countyBilled && !state.twpBilled && !state.schoolBilled)
        return refused(o.frame == TimeFrame::Early
                           ? QStringLiteral("There are no Early Billing municipalities for this district and tax year.")
                           : QStringLiteral("There are no Late Billing municipalities for this district and tax year."),
                       title);

    RunOutcome out;
    // The cursor moves in the loop's header, so a continue below still goes on to the next bill.
    for (bool more = true; more; more = bills.next()) {
        // Only printed bills count towards the limit; those passed over do not use it up. A limit
        // of 0 stops at the first bill and the run still finishes.
        if (o.mailers == state.mailersPrinted)
            break;
        // Set before the pickers, which read the flags and the bill number from it.
        state.masterRows = bills.master();
        const db::Recordset &master = state.masterRows;
        // Real-estate progress is reported before the tests, so bills that are passed over show as
        // well. Per-capita progress waits until a bill is sure to print, with the name from its
        // address row.
        if (realEstate && o.progress)
            o.progress(text(master, "Control"), text(master, "Map"), text(master, "Name").toUpper());
        QString stop;
        // The snapshots and address rows came with the block.
        if (!pickBill(state, stop, [&] { return bills.latestSnapshot(); }) ||
            !pickAddress(state, stop, [&] { return bills.latestAddress(); })) {
            // The bills drawn so far are sent; the run ends at this one.
            p.EndDoc();
            // Reported apart from a refusal, since pages may already have been printed;
            // out.printed says how many bills that were.
            out.end = RunOutcome::End::IntegrityStop;
            out.message = stop;
            out.title = QString::fromLatin1(data::IntegrityErrorTitle);
            out.critical = true;
            out.printed = state.mailersPrinted;
            state.masterRows = db::Recordset();
            return out;
        }
        core::Money total;
        if (realEstate) {
            // Needs the address row just picked, so it cannot move ahead of the pickers.
            if (o.lateBilling && !passesLateBillingRE(c, state))
                continue;
            total = totalRE(state);
            // A total of 0 is passed over only when the school is not billed; in a run that bills
            // the school such a bill is still printed.
            if (total == core::Money() && !state.schoolBilled)
                continue;
        } else {
            // Cleared for every bill, as flags left from the one before would take amounts out of
            // this one's total.
            state.countyPaid = state.twpPaid = state.schoolPaid = false;
            if (o.secondNotice && !passesSecondNotice(state))
                continue;
            // Under the late billing routine every added bill and every bill with an
            // address change goes on; the late-bill address narrows nothing here.
            if (o.lateBilling && !text(master, "BillNo").startsWith(QLatin1Char('A')) &&
                text(master, "CAddrFlag") != QLatin1String("A"))
                continue;
            // Comes after the flags are settled: in a second-notice run it counts unpaid bodies
            // only.
            total = totalPC(state);
            if (total == core::Money())
                continue;
            if (o.progress)
                o.progress(text(master, "Control"), QString(), text(state.addressRow, "Name").toUpper());
            // Set here so that the bill copies have the name even when no address page is printed.
            state.fullName = BuildFullName(state.addressRow);
        }
        if (realEstate)
            printRealEstateBill(p, state, o);
        else
            printPerCapitaBill(p, state, o);
        // Both counters move after the bill is drawn, so its address page shows the sequence from
        // before the step.
        ++state.mailersPrinted;
        ++state.mailerSequence;
    }
    // Called before the document ends, so the notice is in place by the time the job is handed
    // over.
    if (o.finishing)
        o.finishing();
    p.EndDoc();
    // The state outlives the run in the window, so the last bill's rows are let go; the district
    // values and mailerSequence stay for the next run.
    state.masterRows = db::Recordset();
    state.billRow = state.addressRow = db::Recordset();
    out.end = RunOutcome::End::Finished;
    out.message = QStringLiteral("Printing Complete.");
    out.title = title;
    out.printed = state.mailersPrinted;
    return out;
}

} // namespace taxbills
