#include "taxbillrun.h"

#include "billcopy.h"
#include "coupons.h"
#include "currentbill.h"
#include "database.h"
#include "dates.h"
#include "drawingsurface.h"
#include "fixedtext.h"
#include "mailerpage.h"
#include "readtransaction.h"

#include <QHash>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <limits>

namespace taxbills {

namespace {

using data::BillKind;

/// Master rows fetched at a time: the run holds one block, not the whole duplicate.
constexpr int BlockRows = 100;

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

/// "BillNo desc" and the like: the order part of the master query.
QString orderBy(const RunOptions &o)
{
    if (o.byBillNo)
        return o.ascending ? QStringLiteral("Order by Billno") : QStringLiteral("Order by Billno desc");
    return o.ascending ? QStringLiteral("Order by ZipCode,ZipCode2,Billno")
                       : QStringLiteral("Order by ZipCode desc,ZipCode2 desc, Billno desc");
}

/// A blank pay flag: null, empty or only blanks.
QString unpaidCondition()
{
    const auto blank = [](const char *flag) {
        return QStringLiteral("%1 IS NULL OR TRIM(%1) = ''").arg(QLatin1String(flag));
    };
    return QStringLiteral("where (") + blank("CPayFlag") + QStringLiteral(" or ") + blank("TPayFlag")
           + QStringLiteral(" or ") + blank("SPayFlag") + QStringLiteral(") ");
}

QString masterTable(BillKind kind)
{
    return kind == BillKind::RealEstate ? QStringLiteral("ZRMaster") : QStringLiteral("PCMaster");
}

QString whereOf(BillKind kind, const RunOptions &o)
{
    return kind == BillKind::PerCapita && o.secondNotice ? unpaidCondition() : QString();
}

bool billedIn(const db::Recordset &districtRow, const QString &column, TimeFrame frame)
{
    return districtRow.field(column).toString() == (frame == TimeFrame::Early ? QLatin1String("E") : QLatin1String("L"));
}

bool blank(const db::Value &v)
{
    return v.toString().trimmed().isEmpty();
}

/// The latest row of a bill's snapshots or address changes, or an empty recordset.
db::Recordset latestRow(db::Connection &c, const QString &table, const QString &number, const QString &billNo)
{
    db::Recordset rows =
        c.query(QStringLiteral("SELECT * FROM %1 WHERE BillNo = ? ORDER BY BillNo, %2").arg(table, number), {billNo});
    rows.moveLast();
    return rows;
}

/// The master rows of a run, read a block at a time in the run's order: the order
/// comes from the bill numbers, read once; each block's rows by their numbers.
class MasterCursor
{
public:
    MasterCursor(db::Connection &c, BillKind kind, const RunOptions &o)
        : m_c(c), m_table(masterTable(kind)), m_info(data::info(kind))
    {
        m_keys = c.query(QStringLiteral("Select BillNo from %1 %2%3").arg(m_table, whereOf(kind, o), orderBy(o)));
    }
    int count() const { return m_keys.recordCount(); }
    QString key(int i) const { return m_keys.rows()[size_t(i)][0].toString(); }

    /// The recordset of the block holding row i, positioned on it.
    const db::Recordset &row(int i)
    {
        if (i < m_first || i >= m_last)
            load(i);
        // A row deleted since the order was read is left at the end: eof.
        m_block.move(m_index.value(key(i), m_block.recordCount()));
        return m_block;
    }

    /// The latest snapshot and address row of the block's bill billNo, read with the
    /// block; an empty recordset when it has none.
    db::Recordset latestSnapshot(const QString &billNo) const { return latestOf(m_snapshots, billNo); }
    db::Recordset latestAddress(const QString &billNo) const { return latestOf(m_addresses, billNo); }

private:
    /// The rows of one table for the block's bills whose flag is "A", in the order the
    /// single-bill lookup uses, and where each bill's last row is (bill numbers match
    /// without letter case, as the column compares).
    struct Latest
    {
        db::Recordset rows;
        QHash<QString, int> last;
    };

    static db::Recordset latestOf(const Latest &l, const QString &billNo)
    {
        const auto it = l.last.constFind(billNo.toUpper());
        if (it == l.last.constEnd())
            return db::Recordset();
        db::Recordset row = l.rows;
        row.move(*it);
        return row;
    }

    Latest readLatest(const char *flag, const QString &table, const QString &number)
    {
        Latest out;
        QStringList marks;
        db::Params keys;
        const int billColumn = m_block.indexOf(u"BillNo");
        const int flagColumn = m_block.indexOf(QLatin1StringView(flag));
        for (const auto &row : m_block.rows()) {
            if (row[size_t(flagColumn)].toString() != QLatin1String("A"))
                continue;
            marks << QStringLiteral("?");
            keys.push_back(row[size_t(billColumn)].toString());
        }
        if (keys.empty())
            return out;
        out.rows = m_c.query(QStringLiteral("SELECT * FROM %1 WHERE BillNo IN (%2) ORDER BY BillNo, %3")
                                 .arg(table, marks.join(u','), number),
                             keys);
        const int column = out.rows.indexOf(u"BillNo");
        for (int r = 0; r < out.rows.recordCount(); ++r)
            out.last.insert(out.rows.rows()[size_t(r)][size_t(column)].toString().toUpper(), r); // no case, as stored
        return out;
    }


    void load(int first)
    {
        const int last = std::min(count(), first + BlockRows);
        QStringList marks;
        db::Params keys;
        for (int i = first; i < last; ++i) {
            marks << QStringLiteral("?");
            keys.push_back(key(i));
        }
        m_block = db::Recordset();
        m_block = m_c.query(QStringLiteral("SELECT * FROM %1 WHERE BillNo IN (%2)").arg(m_table, marks.join(u',')),
                            keys);
        m_index.clear();
        const int column = m_block.indexOf(u"BillNo");
        for (int r = 0; r < m_block.recordCount(); ++r)
            m_index.insert(m_block.rows()[size_t(r)][size_t(column)].toString(), r);
        m_snapshots = Latest();
        m_addresses = Latest();
        m_snapshots = readLatest("AdjFlag", m_info.adjust, QStringLiteral("AdjNo"));
        m_addresses = readLatest("CAddrFlag", m_info.address, QStringLiteral("AddrID"));
        m_first = first;
        m_last = last;
    }

    db::Connection &m_c;
    QString m_table;
    db::Recordset m_keys;
    const data::KindInfo &m_info;
    db::Recordset m_block;
    QHash<QString, int> m_index;
    Latest m_snapshots, m_addresses;
    int m_first = 0, m_last = 0; ///< the keys of the block held
};

/// The tear line between the copies, in the face the copy left, 10 points bold; then
/// 9 points, not bold.
void tearLine(DrawingSurface &p, const QString &line, double y)
{
    p.setFontSize(10);
    p.setFontBold(true);
    p.setCurrentY(y);
    p.setCurrentX(std::round((10550 - std::round(p.TextWidth(line))) / 2) + 500);
    p.PrintLine(line);
    p.setFontSize(9);
    p.setFontBold(false);
}

const QString TearLineRE = QString(16, u'>') + QStringLiteral(" TEAR ALONG THIS LINE ") + QString(10, u'>')
                           + QString(10, u'<') + QStringLiteral(" TEAR ALONG THIS LINE ") + QString(16, u'<');
const QString TearLinePC = QString(16, u'>') + QStringLiteral(" TEAR ALONG THIS LINE ") + QString(10, u'>')
                           + QString(10, u'<') + QStringLiteral(" TEAR ALONG THIS LINE ") + QString(15, u'<');

void printRealEstateBill(DrawingSurface &p, BillRunState &state, const RunOptions &o)
{
    if (o.printAddr) {
        PrintMailerPage(p, state);
        state.copyTop = 10000;
        if (text(state.billRow, "HFFlag") == QLatin1String("A"))
            PrintReliefNotice(p, state);
        else
            PrintAccessibilityLine(p, state);
        p.NewPage();
    }
    PrintRealEstateSheet(p, state);
    if (o.frame == TimeFrame::Late && o.printCoupons && money(state.billRow, "Payment1") > core::Money()) {
        p.setFontName(QStringLiteral("ARIAL"));
        p.setFontSize(12);
        p.setFontBold(false);
        p.NewPage();
        state.lineY = state.copyTop = 50;
        PrintInstalmentCoupons(p, state);
        state.copyTop = int(std::lround(p.CurrentY())) + 1000;
        PrintInstalmentInstructions(p, state);
    }
    p.NewPage();
}

void printPerCapitaBill(DrawingSurface &p, BillRunState &state, const RunOptions &o)
{
    if (o.printAddr) {
        PrintMailerPage(p, state);
        p.NewPage();
    }
    state.copyTop = 50;
    PrintBillCopy(p, state);
    p.setFontSize(10);
    p.setFontBold(true);
    state.lineY = int(std::lround(p.ScaleHeight() / 2 - p.TextHeight(TearLinePC) / 2));
    tearLine(p, TearLinePC, state.lineY - 150);
    state.copyTop = int(std::lround(p.ScaleHeight() / 2 - 500));
    PrintBillCopy(p, state);
    p.NewPage();
}

/// The real-estate bill's billed face amounts.
core::Money totalRE(const BillRunState &s)
{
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
    const bool cPaid = !blank(m["CPayFlag"]), tPaid = !blank(m["TPayFlag"]), sPaid = !blank(m["SPayFlag"]);
    const core::Money zero;
    const bool anyUnpaid = (s.countyBilled && !cPaid && money(b, "CPerCapita") + money(b, "COccupation") > zero)
                           || (s.twpBilled && !tPaid && money(b, "TPerCapita") + money(b, "TOccupation") > zero)
                           || (s.schoolBilled && !sPaid && money(b, "SPerCapita") + money(b, "SOccupation") > zero);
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
    const db::Recordset stored = c.query(QStringLiteral("SELECT * FROM tbl_County"));
    if (stored.eof())
        return stored;
    const QStringList names{QStringLiteral("County"), QStringLiteral("Addr2"), QStringLiteral("City"),
                            QStringLiteral("State"), QStringLiteral("ZipCode")};
    std::vector<db::Value> row;
    for (const QString &name : names)
        row.push_back(stored.hasField(name) ? stored.field(name) : db::Value());
    return db::Recordset::fromParts(names, {row});
}

} // namespace

void PrintRealEstateSheet(DrawingSurface &p, BillRunState &state)
{
    state.copyTop = 50;
    PrintBillCopy(p, state);
    state.lineY = state.copyBottom + 100;
    // The lower copy is as tall as the upper one. When it would run past the printer's
    // page, it starts a page of its own, as the collector's copy, without a tear line.
    p.setFontSize(10);
    p.setFontBold(true);
    const int lowerTop = int(std::lround(state.lineY + p.TextHeight(TearLineRE))) - 550;
    if (lowerTop + (state.copyEnd - state.copyTop) <= p.ScaleHeight()) {
        tearLine(p, TearLineRE, state.lineY);
        state.copyTop = int(std::lround(p.CurrentY())) - 550;
        PrintBillCopy(p, state);
    } else {
        p.setFontSize(9);
        p.setFontBold(false);
        p.NewPage();
        state.copyTop = 50;
        state.collectorCopyAlone = true;
        PrintBillCopy(p, state);
        state.collectorCopyAlone = false;
    }
}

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
        db::Recordset specials = district.specials;
        int slot = 0;
        for (specials.moveFirst(); !specials.eof() && slot < int(state.specialTaxSlots.size());
             specials.moveNext(), ++slot) {
            SpecialTaxSlot &s = state.specialTaxSlots[size_t(slot)];
            s.millage = specials["Mill"].toDouble();
            s.taxKey = core::fixedWidth(text(specials, "TaxKey"), 6);
            s.name = core::fixedWidth(text(specials, "Desc1").toUpper(), 10);
        }
        for (; slot < int(state.specialTaxSlots.size()); ++slot)
            state.specialTaxSlots[size_t(slot)] = SpecialTaxSlot{QString(10, u' '), 0, QString(6, u' ')};
    } else {
        state.countyOccupationMillage = number("SMO");
        state.countyPerCapitaMillage = number("SPC");
        state.countyPerCapitaDiscountPct = number("PCSD");
        state.countyPerCapitaPenaltyPct = number("PCSP");
    }
}

MailersCheck parseMailers(const QString &text)
{
    MailersCheck out;
    const QString title = QStringLiteral("Select Number Of Mailers");
    // Only an empty box is unspecified; blanks are a text that is no number.
    if (text.isEmpty()) {
        out.refusal = refused(QStringLiteral("Number Of Mailers Must Be Specified"), title, false,
                              RunOutcome::Focus::Mailers);
        return out;
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) {
        out.refusal =
            refused(QStringLiteral("Number Of Mailers Must Be Numeric"), title, false, RunOutcome::Focus::Mailers);
        return out;
    }
    // Halves to even, as the number conversion of the forms rounds; far beyond any
    // duplicate the limit is simply never reached.
    const double whole = std::nearbyint(value);
    constexpr double limit = 1e15;
    out.mailers = whole > limit ? (long long)limit : whole < -limit ? -(long long)limit : (long long)whole;
    return out;
}

QString masterQuery(BillKind kind, const RunOptions &options)
{
    return QStringLiteral("Select * from %1 %2%3").arg(masterTable(kind), whereOf(kind, options), orderBy(options));
}

namespace {

/// The bill row: the latest snapshot (from latest) when AdjFlag is "A", else the master row.
template <typename Latest> bool pickBill(BillRunState &state, QString &message, Latest latest)
{
    if (text(state.masterRows, "AdjFlag") != QLatin1String("A")) {
        state.billRow = state.masterRows;
        return true;
    }
    state.billRow = latest();
    if (state.billRow.recordCount() == 0) {
        message = data::integrityMessage(data::Integrity::IncompleteAdjustment);
        return false;
    }
    return true;
}

/// The address row: the latest address change when CAddrFlag is "A", else the master row.
template <typename Latest> bool pickAddress(BillRunState &state, QString &message, Latest latest)
{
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

bool PickBillRow(db::Connection &c, BillRunState &state, QString &message)
{
    return pickBill(state, message, [&] {
        return latestRow(c, data::info(state.kind).adjust, QStringLiteral("AdjNo"), text(state.masterRows, "BillNo"));
    });
}

bool PickAddressRow(db::Connection &c, BillRunState &state, QString &message)
{
    return pickAddress(state, message, [&] {
        return latestRow(c, data::info(state.kind).address, QStringLiteral("AddrID"),
                         text(state.masterRows, "BillNo"));
    });
}

bool passesLateBillingRE(db::Connection &c, const BillRunState &state)
{
    const QString billNo = text(state.masterRows, "BillNo");
    if (billNo.startsWith(QLatin1Char('A')))
        return true;
    if (text(state.masterRows, "CAddrFlag") != QLatin1String("A"))
        return false;
    const db::Recordset &address = state.addressRow;
    const QDate changed = address["ADate"].toDate();
    if (changed.isValid() && changed <= QDate(2006, 6, 15))
        return false;
    const db::Recordset late =
        c.query(QStringLiteral("SELECT * FROM ZRLateBillAddress WHERE Billno = ?"), {billNo});
    // No late-bill address row: nothing to compare with, the bill is passed over.
    if (late.eof() || late["Name"].isNull() || address["Name"].isNull())
        return false;
    if (late["Name"].toString() != address["Name"].toString())
        return false;
    for (const char *column : {"Addr1", "Addr2", "City", "State", "ZipCode"}) {
        if (late[column].isNull() || address[column].isNull())
            continue;
        if (late[column].toString().trimmed() != address[column].toString().trimmed())
            return true;
    }
    return false;
}

RunOutcome runTaxBills(db::Connection &c, DrawingSurface &p, BillRunState &state, const RunOptions &o)
{
    // Every bill of the run as of one moment, whatever another workstation commits meanwhile.
    const db::ReadTransaction moment(c);
    const bool realEstate = state.kind == BillKind::RealEstate;
    const QString title = titleOf(state.kind);
    state.timeFrame = o.frame;
    state.byBillNo = o.byBillNo;
    state.secondNotice = !realEstate && o.secondNotice;
    state.printDate = core::today();

    p.setPaperSize(Paper::Letter);
    p.setOrientation(PageOrientation::Portrait);
    p.setPlacement(PagePlacement::Paper); // measured from the paper's corner
    p.setFontItalic(false);
    p.setFontStrikethru(false);
    p.setFontUnderline(false);

    state.countyTableRow = countyTableRow(c);
    state.countyName = core::fixedWidth(state.countyTableRow.eof() ? QString() : text(state.countyTableRow, "County"), 30);

    MasterCursor rows(c, state.kind, o);
    if (rows.count() == 0)
        return refused(QStringLiteral("There are no tax bills for the selected districts and billing time frame. Make "
                                      "sure that you have created the tax billing files for the selected districts."),
                       title);
    int at = 0;
    const QString start = o.startBill.trimmed();
    if (!start.isEmpty()) {
        while (at < rows.count() && rows.key(at).trimmed() != start) {
            ++state.mailerSequence;
            ++at;
        }
        if (at == rows.count()) {
            RunOutcome out = refused(QStringLiteral("Start Bill Number does not exist"),
                                     QStringLiteral("Enter Start Bill Number"), false, RunOutcome::Focus::BillNo);
            out.emptyBillNo = true;
            return out;
        }
    }
    state.mailersPrinted = 0;
    state.municipalityName =
        core::fixedWidth(state.municipalityRow.eof() ? QString() : text(state.municipalityRow, "Twpboro"), 30);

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
    for (; at < rows.count(); ++at) {
        if (o.mailers == state.mailersPrinted)
            break;
        state.masterRows = rows.row(at);
        if (state.masterRows.eof())
            continue; // deleted since the order was read
        const db::Recordset &master = state.masterRows;
        if (realEstate && o.progress)
            o.progress(text(master, "Control"), text(master, "Map"), text(master, "Name").toUpper());
        QString stop;
        // The snapshots and address rows came with the block.
        const QString billNo = text(master, "BillNo");
        if (!pickBill(state, stop, [&] { return rows.latestSnapshot(billNo); })
            || !pickAddress(state, stop, [&] { return rows.latestAddress(billNo); })) {
            // The bills drawn so far are sent; the run ends at this one.
            p.EndDoc();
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
            if (o.lateBilling && !passesLateBillingRE(c, state))
                continue;
            total = totalRE(state);
            if (total == core::Money() && !state.schoolBilled)
                continue;
        } else {
            state.countyPaid = state.twpPaid = state.schoolPaid = false;
            if (o.secondNotice && !passesSecondNotice(state))
                continue;
            // Under the late billing routine every added bill and every bill with an
            // address change goes on; the late-bill address narrows nothing here.
            if (o.lateBilling && !text(master, "BillNo").startsWith(QLatin1Char('A'))
                && text(master, "CAddrFlag") != QLatin1String("A"))
                continue;
            total = totalPC(state);
            if (total == core::Money())
                continue;
            if (o.progress)
                o.progress(text(master, "Control"), QString(), text(state.addressRow, "Name").toUpper());
            state.fullName = BuildFullName(state.addressRow);
        }
        if (realEstate)
            printRealEstateBill(p, state, o);
        else
            printPerCapitaBill(p, state, o);
        ++state.mailersPrinted;
        ++state.mailerSequence;
    }
    p.EndDoc();
    state.masterRows = db::Recordset();
    state.billRow = state.addressRow = db::Recordset();
    out.end = RunOutcome::End::Finished;
    out.message = QStringLiteral("Printing Complete.");
    out.title = title;
    out.printed = state.mailersPrinted;
    return out;
}

} // namespace taxbills
