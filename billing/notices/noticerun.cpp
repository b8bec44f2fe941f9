/*
 * Checks what was typed for a second-notice run, selects the bills with unpaid bodies and prints a
 * notice for each one that still owes something. Values passed by checkInput go through takeInput
 * into the state and options that runSecondNotices works from. The run keeps its current district,
 * bill, amounts and address in the NoticeState, where the owing test and the page functions read
 * them, so these must be loaded before either is called. The billed flags are worked out first for
 * the collector's own district, to build the selection, and again for each district the bills lead
 * to. How a run ended, and how many notices it printed, comes back in a RunOutcome.
 */
#include "noticerun.h"

#include "billstate.h"
#include "conventions.h"
#include "currentbill.h"
#include "connection.h"
#include "drawingsurface.h"
#include "fixedtext.h"
#include "noticeamounts.h"
#include "noticepages.h"
#include "readtransaction.h"
#include "rowcursor.h"
#include "taxbillrun.h"

#include <QStringList>

namespace notices {

namespace {

using data::BillKind;

const QString RunTitle = QStringLiteral("Print Second Notices");

// Does not end the document, so it fits only exits before the first page is drawn; later exits go
// through the run's stop.
RunOutcome refused(const QString &message)
{
    RunOutcome out;
    out.end = RunOutcome::End::Refused;
    out.message = message;
    out.title = RunTitle;
    return out;
}

/// Nothing billed at the start of a run, by time frame.
QString nothingBilledMessage(TimeFrame frame)
{
    switch (frame) {
    case TimeFrame::Early:
        return QStringLiteral("There are no Early Billing tax bills for this district and tax year.");
    case TimeFrame::Late:
        return QStringLiteral("There are no Late Billing tax bills for this district and tax year.");
    case TimeFrame::EarlyAndLate:
        break;
    }
    return QStringLiteral("There are no tax bills for this district and tax year.");
}

/// Nothing billed in a district the run comes to.
QString districtNotBilledMessage(TimeFrame frame)
{
    if (frame == TimeFrame::Early)
        return QStringLiteral("There are no Early Billing municipalities for this district and tax year.");
    return nothingBilledMessage(frame);
}

/// A body billed in the time frame: early ("E") when the run covers early billing and
/// the body levies something, or late ("L") when it covers late billing.
bool billed(const db::Value &flag, TimeFrame frame, bool levied)
{
    // The letters are compared exactly. A flag that is neither "E" nor "L" is billed in no run,
    // and under Early and Late Billing both letters can pass.
    const QString f = flag.toString();
    return (f == u"E" && frame != TimeFrame::Late && levied) || (f == u"L" && frame != TimeFrame::Early);
}

/// The column of a billing time frame flag: "BillCounty" or "BillCountyPC".
const char *flagColumn(BillKind kind, int body)
{
    // The index is 0 for the county, 1 for the municipality and 2 for the school, the same order
    // as the levied array in setBilled.
    static const char *const re[] = {"BillCounty", "BillTwp", "BillSchool"};
    static const char *const pc[] = {"BillCountyPC", "BillTwpPC", "BillSchoolPC"};
    return kind == BillKind::RealEstate ? re[body] : pc[body];
}

db::Recordset millfileRow(db::Connection &c, const QString &taxYear, const QString &district, const QString &ward)
{
    return c.query(QStringLiteral("SELECT * FROM Millfile WHERE District = ? AND Ward = ? AND TaxYear = ?"),
                   {district, ward, taxYear});
}

db::Recordset municipalityRow(db::Connection &c, const QString &district, const QString &ward)
{
    return c.query(QStringLiteral("SELECT * FROM tbl_Twpboro WHERE District = ? AND Ward = ?"), {district, ward});
}

/// The district's special taxes of the tax year in slots 1 to 3, in TaxKey order. A
/// data file whose Spectax has no TaxYear holds one year: all its rows count.
void loadSpecials(db::Connection &c, NoticeState &s, const QString &district, const QString &ward)
{
    // Clearing first keeps a district with fewer special taxes from showing those of the district
    // before it.
    s.specials = {};
    const db::Recordset rows =
        c.query(QStringLiteral("SELECT * FROM Spectax WHERE District = ? AND Ward = ? ORDER BY TaxKey NULLS FIRST, "
                               "Desc1 NULLS FIRST"),
                {district, ward});
    const int year = rows.indexOf(u"TaxYear");
    const int mill = rows.indexOf(u"Mill");
    const int desc = rows.indexOf(u"Desc1");
    size_t slot = 0;
    for (const auto &row : rows.rows()) {
        // Rows beyond the last slot are ignored. The slot moves on only for a row that counts, so
        // a row of another year between two of this year leaves no empty slot.
        if (slot == s.specials.size())
            break;
        if (year >= 0 && row[size_t(year)].toString() != s.taxYear)
            continue;
        s.specials[slot].mill = row[size_t(mill)].toDouble();
        s.specials[slot].name = core::fixedWidth(row[size_t(desc)].toString().toUpper(), 10);
        ++slot;
    }
}

/// The billed flags of the state's district row; with the levy test, the start of a
/// run's.
void setBilled(NoticeState &s, bool levyTest)
{
    const db::Recordset &d = s.districtRow;
    const auto number = [&](const char *column) { return field(d, column).toDouble(); };
    // Without the levy test all three stay true, and the flag and time frame alone decide.
    bool levied[3] = {true, true, true};
    if (levyTest) {
        if (s.kind == BillKind::RealEstate) {
            // The county's rates come from the state, not from the district row, so the run has to
            // fill them before it asks for the levy test. LMR is the district row's own share of
            // the sum.
            levied[0] = s.countyMillage + s.countyDebtMillage + number("LMR") > 0;
            levied[1] = number("TMR") > 0;
            levied[2] = number("SMR") + number("S1MR") > 0;
        } else {
            levied[0] = s.countyPerCapitaAmount + s.countyOccupationAmount > 0;
            levied[1] = number("TPC") + number("TMO") > 0;
            levied[2] = number("SPC") + number("SMO") > 0;
        }
    }
    s.countyBilled = billed(field(d, flagColumn(s.kind, 0)), s.frame, levied[0]);
    s.twpBilled = billed(field(d, flagColumn(s.kind, 1)), s.frame, levied[1]);
    s.schoolBilled = billed(field(d, flagColumn(s.kind, 2)), s.frame, levied[2]);
}

bool anyBilled(const NoticeState &s)
{
    return s.countyBilled || s.twpBilled || s.schoolBilled;
}

/// The district data of a district and ward: its municipality, its Millfile row of the
/// tax year, the billed flags without the levy test and (real estate) its special taxes.
void loadDistrict(db::Connection &c, NoticeState &s, const QString &district, const QString &ward)
{
    // The rows come first because setBilled reads the district row just loaded. The levy test is
    // left out here; it serves only to decide what the run as a whole covers.
    s.municipalityRow = municipalityRow(c, district, ward);
    s.municipalityName = core::fixedWidth(text(s.municipalityRow, "Twpboro"), 30);
    s.districtRow = millfileRow(c, s.taxYear, district, ward);
    setBilled(s, false);
    if (s.kind == BillKind::RealEstate)
        loadSpecials(c, s, district, ward);
}

/// "Must Be Specified" for an empty box, "Must Be Numeric" for one that holds no number.
bool checkMargin(const QString &typed, const QString &name, InputCheck::Field box, InputCheck &out, double &value)
{
    // Margins are read by the same parser as the number of mailers, but its own refusal text is
    // dropped for one that names the box. A refused box holding only blanks is not empty, so it
    // gets "Must Be Numeric".
    const taxbills::MailersCheck number = taxbills::parseMailers(typed);
    if (!number.refused()) {
        value = double(number.mailers);
        return true;
    }
    out.message = name + (typed.isEmpty() ? QStringLiteral(" Must Be Specified") : QStringLiteral(" Must Be Numeric"));
    out.title = QStringLiteral("Select ") + name;
    out.focus = box;
    return false;
}

} // namespace

InputCheck checkInput(const NoticeInput &in)
{
    // The first failed check returns at once, and what passed before it stays filled in, so a
    // refused margin still comes with the rewritten start bill.
    InputCheck out;
    const QString start = in.startBill.trimmed();
    if (taxbills::parseMailers(start).refused()) {
        out.message = QStringLiteral("Invalid Start Bill Number.");
        out.title = QStringLiteral("Enter Start Bill Number");
        out.focus = InputCheck::Field::StartBill;
        return out;
    }
    out.startBill = data::BillNumber(start);
    // Field has no value for the time frame, so this refusal leaves focus at None.
    if (!in.frame) {
        out.message = QStringLiteral("Billing Time Frame must be selected.");
        out.title = QStringLiteral("Enter Billing Time Frame");
        return out;
    }
    out.frame = *in.frame;
    // The top margin is looked at only once the left one has passed, so the message belongs to the
    // first bad box.
    if (!checkMargin(in.leftMargin, QStringLiteral("Left Margin"), InputCheck::Field::LeftMargin, out,
                     out.leftMargin) ||
        !checkMargin(in.topMargin, QStringLiteral("Top Margin"), InputCheck::Field::TopMargin, out, out.topMargin))
        return out;
    // The default goes through the same parser as a typed number. The text is set before that
    // check, so it is there even when the number is refused.
    out.mailersText = in.mailers.isEmpty() ? QStringLiteral("9999999") : in.mailers;
    const taxbills::MailersCheck mailers = taxbills::parseMailers(*out.mailersText);
    if (mailers.refused()) {
        out.message = mailers.refusal.message;
        out.title = mailers.refusal.title;
        out.focus = InputCheck::Field::Mailers;
        return out;
    }
    out.mailers = mailers.mailers;
    return out;
}

Selection noticeSelection(BillKind kind, bool county, bool twp, bool school, const QString &startBill)
{
    Selection out;
    // Each call adds two parameters for its two question marks. Parameters are matched by
    // position, so the calls have to follow the order of their clauses in the statement.
    const auto blank = [&](const char *flag) {
        out.params.push_back(QString());
        out.params.push_back(QString());
        return QStringLiteral("COALESCE(TRIM(%1), ?) = ?").arg(QLatin1String(flag));
    };
    QStringList owes;
    if (county)
        owes << blank("CPayFlag");
    if (twp)
        owes << blank("TPayFlag");
    if (school) {
        QString clause = blank("SPayFlag");
        if (kind == BillKind::RealEstate) {
            // The "I" has to go in after SPayFlag's pair and before those of the three instalment
            // flags. These three may be evaluated in any order, as each adds the same pair. The
            // clause takes 2 + 1 + 6 = 9 parameters, and a real-estate run of all three bodies 2 +
            // 2 + 9 + 2 = 15.
            out.params.push_back(QStringLiteral("I"));
            const QString i = QStringLiteral("SPayFlag = ?");
            clause = QStringLiteral("(%1 OR (%2 AND (%3 OR %4 OR %5)))")
                         .arg(clause, i, blank("Pay1Flag"), blank("Pay2Flag"), blank("Pay3Flag"));
        }
        owes << clause;
    }
    // At least one body must be billed, or the brackets would be empty and the statement invalid;
    // the run tests this beforehand. Bill numbers are compared as text, which is why the start
    // bill is padded: "   100" comes after "    12", whereas "100" would come before "12".
    out.sql = QStringLiteral("SELECT BillNo FROM %1 WHERE (%2) AND BillNo >= ? AND BillNo < ?")
                  .arg(data::info(kind).master, owes.join(QStringLiteral(" OR ")));
    out.params.push_back(startBill);
    out.params.push_back(QStringLiteral("N"));
    return out;
}

void takeInput(const InputCheck &check, NoticeState &state, RunOptions &options)
{
    // Meant for a check that was not refused. Kind, tax year, penalty boxes, printAddr and the
    // callbacks are not touched and have to be set by the caller.
    state.frame = check.frame;
    state.leftMargin = check.leftMargin;
    state.topMargin = check.topMargin;
    options.startBill = check.startBill.value_or(QString());
    options.mailers = check.mailers;
}

RunOutcome runSecondNotices(db::Connection &c, DrawingSurface &p, NoticeState &s, const RunOptions &o)
{
    // Every bill of the run as of one moment, whatever another workstation commits meanwhile.
    const db::ReadTransaction moment(c);
    p.setOrientation(PageOrientation::Portrait);
    p.setPaperSize(Paper::Letter);
    p.setPlacement(PagePlacement::Paper); // measured from the paper's corner
    // The pages' pen sets only font name, size and bold, so the other styles are turned off once
    // here for the whole run.
    p.setFontItalic(false);
    p.setFontUnderline(false);
    p.setFontStrikethru(false);
    p.setCurrentX(0);

    const db::Recordset collector = c.query(QStringLiteral("SELECT District, Ward FROM tbl_District"));
    const QString collectorDistrict = text(collector, "District"), collectorWard = text(collector, "Ward");
    s.municipalityRow = municipalityRow(c, collectorDistrict, collectorWard);
    s.municipalityName = core::fixedWidth(text(s.municipalityRow, "Twpboro"), 30);

    // The county's levies stand in a Millfile row of their own, under district "00" and ward "0".
    const db::Recordset county = millfileRow(c, s.taxYear, QStringLiteral("00"), QStringLiteral("0"));
    if (county.eof())
        return refused(QStringLiteral("County Millage Information not available for this tax year."));
    // In the county row the school columns hold the county's figures: SMR and S1MR are its millage
    // and debt millage, SPC and SMO its per capita and occupation amounts. In a district row the
    // same columns belong to the school.
    s.countyMillage = county["SMR"].toDouble();
    s.countyDebtMillage = county["S1MR"].toDouble();
    s.countyDebtName = core::fixedWidth(county["S1TaxName"].toString(), 10);
    s.countyPerCapitaAmount = county["SPC"].toDouble();
    s.countyOccupationAmount = county["SMO"].toDouble();

    // The collector's own district decides, with the levies, what the run covers.
    s.districtRow = millfileRow(c, s.taxYear, collectorDistrict, collectorWard);
    setBilled(s, true);
    // Besides giving the message, this keeps noticeSelection from being called with no body at
    // all.
    if (!anyBilled(s))
        return refused(nothingBilledMessage(s.frame));

    // The selection keeps the flags of the collector's district, though loadDistrict overwrites
    // them in the state later. In the cursor's row statement, arg puts a literal %1 in place of
    // %2, which leaves a place for the block's bill numbers.
    const Selection selection = noticeSelection(s.kind, s.countyBilled, s.twpBilled, s.schoolBilled, o.startBill);
    // The bills a block at a time, as the run comes to them.
    data::RowCursor bills(
        c, {selection.sql, selection.params}, {{QStringLiteral("BillNo"), 0}},
        {QStringLiteral("SELECT * FROM %1 WHERE BillNo IN (%2)").arg(data::info(s.kind).master, QStringLiteral("%1")),
         {}});
    if (!bills.hasKeys())
        return refused(QStringLiteral("There are no tax bills starting with Bill # ") + o.startBill.trimmed() +
                       QStringLiteral(" & found to be printed in Tax Billing File"));

    RunOutcome out;
    // Works on the run's own outcome, so the count of notices already printed is returned with the
    // message.
    const auto stop = [&](RunOutcome::End end, const QString &message, const QString &title, bool critical) {
        // The notices drawn so far are sent; the run ends at this bill.
        p.EndDoc();
        s.noticeBills = db::Recordset();
        out.end = end;
        out.message = message;
        out.title = title;
        out.critical = critical;
        return out;
    };
    taxbills::BillRunState pick;
    pick.kind = s.kind;
    // Empty until the first bill, so that bill loads its district even if both columns are blank.
    std::optional<QString> lastDistrictWard;
    // The limit is tested before next, so no further bill is read once the last wanted notice is
    // printed. With 0 mailers the run prints nothing and still finishes normally.
    while (out.printed != o.mailers && bills.next()) {
        s.noticeBills = bills.row();
        // A reference to the state's row and not a copy: stop empties it too, so the texts needed
        // are taken out first.
        const db::Recordset &master = s.noticeBills;
        const QString district = text(master, "District"), ward = text(master, "Ward");
        // Called before the owing test, so the progress also shows bills that then get no notice.
        if (o.progress)
            o.progress({district, ward, text(master, "Control"), text(master, "Name")});
        if (lastDistrictWard != district + ward) {
            lastDistrictWard = district + ward;
            loadDistrict(c, s, district, ward);
            if (!anyBilled(s)) {
                // A run of one time frame ends here, while a run of both only reports the
                // district, once each time the bills change to it, and goes on.
                if (s.frame != TimeFrame::EarlyAndLate)
                    return stop(RunOutcome::End::Stopped, districtNotBilledMessage(s.frame), RunTitle, false);
                // The district's bills then owe nothing to a billed body.
                if (o.notify)
                    o.notify(districtNotBilledMessage(s.frame), RunTitle);
            }
        }
        pick.masterRows = master;
        QString problem;
        // The address is looked up only after the bill row was found, so problem holds the text of
        // the first failure.
        if (!taxbills::PickBillRow(c, pick, problem) || !taxbills::PickAddressRow(c, pick, problem))
            return stop(RunOutcome::End::IntegrityStop, problem, QString::fromLatin1(data::IntegrityErrorTitle), true);
        // The owing test and the pages read these rows from the state, so they are set before
        // either is called.
        s.amountRow = pick.billRow;
        s.addressRow = pick.addressRow;
        // A skipped bill draws no page and does not count towards the number of mailers.
        if (owedFaces(s) == core::Money())
            continue;
        // The page functions do not end their pages, so the run does it after each; the mailer
        // page comes out ahead of its notice.
        if (o.printAddr) {
            PrintMailerPage(p, s);
            p.NewPage();
        }
        PrintNoticeHeading(p, s);
        p.NewPage();
        ++out.printed;
    }
    // Reached when the bills run out or the wanted number is printed, not from stop.
    if (o.finishing)
        o.finishing();
    p.EndDoc();
    s.noticeBills = db::Recordset();
    s.amountRow = s.addressRow = db::Recordset();
    // A run in which no selected bill owed anything ends here too, with printed at 0 and the same
    // message.
    out.end = RunOutcome::End::Finished;
    out.message = QStringLiteral("Printing Complete.");
    out.title = QStringLiteral("Print Tax Bill Second Notices");
    return out;
}

} // namespace notices
