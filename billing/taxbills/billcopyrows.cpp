/*
 * Turns the rows a billing run currently stands on into the finished texts, amounts and row
 * choices of one bill copy, with no drawing. BuildBillCopy fills the heading, table dates and
 * shared address fields first, then branches on the bill kind to the real-estate or the per-capita
 * reader. The run state is taken const, so its rows must already be positioned and its billed
 * flags set before the call. Columns are read in two ways: plain readers give the values to print,
 * while optional readers keep null apart from 0 for the tests that choose rows. Those two ways are
 * not interchangeable, because swapping them changes which rows a bill shows.
 */
#include "billcopyrows.h"

#include "districtcontext.h"
#include "fixedtext.h"
#include "publicfunctions.h"
#include "settings.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace taxbills {

namespace {

using core::Money;
using data::BillKind;

// NullToEmpty comes before the conversion, so callers can join the result with other text without
// testing for null.
QString text(const db::Recordset &row, const char *name)
{
    return NullToEmpty(row[name]).toString();
}

/// A column the database may not have (the county's address, on older schemas): empty.
QString optionalText(const db::Recordset &row, const char *name)
{
    // The field test comes first, so the column is not looked up on a schema that lacks it.
    return row.hasField(QLatin1StringView(name)) ? text(row, name) : QString();
}

/// A rate or millage, used as stored.
double number(const db::Recordset &row, const char *name)
{
    return row[name].toDouble();
}

// Gives the amount to print, and also serves the row tests that count a null as 0. Tests that must
// tell null from 0 go through tested instead.
Money amount(const db::Recordset &row, const char *name)
{
    return row[name].toMoney();
}

/// A column as the tests that choose rows see it: null takes part in no comparison.
template <typename T> std::optional<T> tested(const db::Recordset &row, const char *name)
{
    const db::Value &v = row[name];
    // Null becomes an empty optional here, before a conversion could make it look like a real 0.
    if (v.isNull())
        return std::nullopt;
    // Only the branch that matches T is compiled. Every type other than Money takes the double
    // path.
    if constexpr (std::is_same_v<T, Money>)
        return v.toMoney();
    else
        return v.toDouble();
}

// One missing side makes the whole sum missing: a County of 120.00 plus a null C1Face gives no
// value, not 120.00, and nonZero then answers false.
template <typename T> std::optional<T> plus(std::optional<T> a, std::optional<T> b)
{
    if (!a || !b)
        return std::nullopt;
    return *a + *b;
}

// An empty value and 0 both answer false, while a negative value answers true.
bool nonZero(std::optional<double> v)
{
    return v && *v != 0;
}

// The Money overload follows the same rule, so the row tests read alike for amounts and millages.
bool nonZero(std::optional<Money> v)
{
    return v && !v->isZero();
}

// A null or unreadable date must print as nothing, so validity is checked before formatting.
QString date(const db::Recordset &row, const char *name, const QString &format)
{
    const QDate d = row[name].toDate();
    return d.isValid() ? d.toString(format) : QString();
}

bool early(const BillRunState &state)
{
    return state.timeFrame == TimeFrame::Early;
}

/// The Early or Late column of a pair.
const char *framed(const BillRunState &state, const char *earlyName, const char *lateName)
{
    return early(state) ? earlyName : lateName;
}

/// A column of the municipality's row; empty for a district that has no tbl_Twpboro row.
QString municipal(const BillRunState &state, const char *name)
{
    // The eof test must precede the read, since a district without a municipality row leaves no
    // current row. Flag, name, district and ward then all come back empty.
    return state.municipalityRow.eof() ? QString() : text(state.municipalityRow, name);
}

QString twpboro(const BillRunState &state)
{
    return municipal(state, "Twpboro");
}

/// Real-estate municipal rows and rate parts are left out for this municipality. A null
/// name does not differ from "Quarrytown" (a comparison with a null counts as false), so
/// it leaves them out as well; a district with no row keeps them.
bool quarrytown(const BillRunState &state)
{
    // Compares with No rather than looking for a yes, so an answer that cannot be decided also
    // leaves the rows out.
    return data::countyCity(state.municipalityRow) != data::CountyCity::No;
}

// Sets the amounts flag, so a row built here counts as having amounts even when all three are 0.
// Rows without amounts are written out as brace lists with the flag false.
LevyRow levyRow(const QString &label, std::optional<double> mill, Money discount, Money face, Money penalty)
{
    return {label, mill, true, discount, face, penalty};
}

// Any flag other than C or B gives TOWNSHIP, including the empty flag of a district with no
// municipality row.
QString municipalLabel(const BillRunState &state)
{
    const QString flag = municipal(state, "BTFlag");
    if (flag == u"C")
        return QStringLiteral("CITY");
    if (flag == u"B")
        return QStringLiteral("BOROUGH");
    return QStringLiteral("TOWNSHIP");
}

// Slots are numbered from 1 and stored from 0, so slot 1 is index 0. The number must lie within 1
// to 4, as nothing checks it here.
const SpecialTaxSlot &slot(const BillRunState &state, int number)
{
    return state.specialTaxSlots[size_t(number - 1)];
}

/// The real-estate rows in print order, chosen by their own null rules: the county and
/// municipal rows' tests fail on a null part; the special-tax and school rows' count a
/// null as 0.
QList<LevyRow> realEstateRows(const BillRunState &state)
{
    const db::Recordset &b = state.billRow;
    const db::Recordset &d = state.districtRow;
    QList<LevyRow> rows;

    if (state.countyBilled) {
        // Kept optional because null matters below: a null LMR makes the millage sum empty, so the
        // county row then depends on its amounts alone.
        const auto lmr = tested<double>(d, "LMR");
        // The sums are tested, not their parts. With both faces 0, an LMR of 0.5 and a county
        // millage of 0, the millage sum is 0.5 and the row prints. With LMR null, even a county
        // millage of 3 does not bring it in.
        if (nonZero(plus(tested<Money>(b, "County"), tested<Money>(b, "C1Face"))) ||
            nonZero(plus(lmr, std::optional<double>(state.countyMillage))))
            rows.append(levyRow(QStringLiteral("COUNTY"), state.countyMillage,
                                amount(b, "DCounty") + amount(b, "DC1Face"), amount(b, "County") + amount(b, "C1Face"),
                                amount(b, "PCounty") + amount(b, "PC1Face")));
        // Carries a millage but no amounts, and needs a rate above 0, so a null or negative LMR
        // adds no row.
        if (lmr && *lmr > 0)
            rows.append({QStringLiteral("CNTY LIBRARY"), *lmr, false, {}, {}, {}});
        // Face and millage are tested apart here, so a null C2Face does not stop a debt millage
        // from bringing in the row.
        if (nonZero(tested<Money>(b, "C2Face")) || state.countyDebtMillage != 0)
            rows.append(levyRow(state.countyDebtName, state.countyDebtMillage, amount(b, "DC2Face"),
                                amount(b, "C2Face"), amount(b, "PC2Face")));
    }

    if (state.twpBilled) {
        // The two codes are compared as one joined text. Without a municipality row the text is
        // empty, so nothing is folded.
        const QString districtWard = municipal(state, "District") + municipal(state, "Ward");
        const bool folded = districtWard == u"130";
        const SpecialTaxSlot &first = slot(state, 1);
        // Unlike the county's sums, a null Twp leaves the TMR test standing, and the other way
        // round.
        if ((nonZero(tested<Money>(b, "Twp")) || nonZero(tested<double>(d, "TMR"))) && !quarrytown(state)) {
            // A folded municipality shows its own tax and special-tax slot 1 as one row: a TMR of
            // 2.0 and a slot millage of 0.5 print as 2.5, and the three amounts are added in the
            // same way.
            if (folded)
                rows.append(levyRow(municipalLabel(state), number(d, "TMR") + first.millage,
                                    amount(b, "DTwp") + amount(b, "DS1Face"), amount(b, "Twp") + amount(b, "S1Face"),
                                    amount(b, "PTwp") + amount(b, "PS1Face")));
            else
                rows.append(levyRow(municipalLabel(state), number(d, "TMR"), amount(b, "DTwp"), amount(b, "Twp"),
                                    amount(b, "PTwp")));
        }
        // When folded, the row keeps just its name, because its millage and amounts belong to the
        // municipal row; giving them here as well would show the tax twice.
        if (nonZero(tested<Money>(b, "S1Face")) || first.millage != 0) {
            if (folded)
                rows.append({first.name, std::nullopt, false, {}, {}, {}});
            else
                rows.append(levyRow(first.name, first.millage, amount(b, "DS1Face"), amount(b, "S1Face"),
                                    amount(b, "PS1Face")));
        }
        // Each triple holds discount, face and penalty in the order levyRow takes them. Slot n
        // uses entry n - 2, so the loop bounds and this table must change together.
        static const char *const faces[][3] = {{"DS2Face", "S2Face", "PS2Face"}, {"DS3Face", "S3Face", "PS3Face"}};
        for (int n = 2; n <= 3; ++n) {
            const auto &c = faces[n - 2];
            const SpecialTaxSlot &s = slot(state, n);
            if (!amount(b, c[1]).isZero() || s.millage != 0)
                rows.append(levyRow(s.name, s.millage, amount(b, c[0]), amount(b, c[1]), amount(b, c[2])));
        }
    }

    // The row shows the school tax before the reduction, so the reduction's amounts are added
    // back. With School 900 and ExcFace 100 the row reads 1000, and the separate reduction entry
    // takes 100 off again, leaving 900 in the total.
    if (state.schoolBilled) {
        if (!amount(b, "School").isZero() || number(d, "SMR") != 0)
            rows.append(
                levyRow(QStringLiteral("SCHOOL"), number(d, "SMR"), amount(b, "DSchool") + amount(b, "DExcFace"),
                        amount(b, "School") + amount(b, "ExcFace"), amount(b, "PSchool") + amount(b, "PExcFace")));
        // This second school tax takes its label from the district row and has no reduction added
        // to it.
        if (!amount(b, "Sch1Face").isZero() || number(d, "S1MR") != 0)
            rows.append(levyRow(text(d, "S1TaxName"), number(d, "S1MR"), amount(b, "DSch1Face"), amount(b, "Sch1Face"),
                                amount(b, "PSch1Face")));
    }
    return rows;
}

/// The per-capita rows of the bodies billed and not paid whose face or millage is not
/// 0; rowsLeftOut counts the others.
void perCapitaRows(const BillRunState &state, BillCopy &copy)
{
    const db::Recordset &b = state.billRow;
    const db::Recordset &d = state.districtRow;

    const QString flag = municipal(state, "BTFlag");
    const QString occ = flag == u"C"   ? QStringLiteral("CITY OCC")
                        : flag == u"B" ? QStringLiteral("BORO OCC")
                                       : QStringLiteral("TWP OCC");
    // The columns stand here as face, discount, penalty, while levyRow takes the discount first,
    // so they are passed on by name below.
    struct Row
    {
        QString label;
        const char *face, *discount, *penalty;
        double millage;
        bool billed, paid;
    };
    // The order of this table is the print order. Each body has an occupation row followed by a
    // per-capita row.
    const Row rows[] = {
        {QStringLiteral("COUNTY OCC"), "COccupation", "DCOccupation", "PCOccupation", state.countyOccupationMillage,
         state.countyBilled, state.countyPaid},
        {QStringLiteral("COUNTY"), "CPerCapita", "DCPerCapita", "PCPerCapita", state.countyPerCapitaMillage,
         state.countyBilled, state.countyPaid},
        {occ, "TOccupation", "DTOccupation", "PTOccupation", number(d, "TMO"), state.twpBilled, state.twpPaid},
        {municipalLabel(state), "TPerCapita", "DTPerCapita", "PTPerCapita", number(d, "TPC"), state.twpBilled,
         state.twpPaid},
        {QStringLiteral("SCHOOL OCC"), "SOccupation", "DSOccupation", "PSOccupation", number(d, "SMO"),
         state.schoolBilled, state.schoolPaid},
        {QStringLiteral("SCHOOL"), "SPerCapita", "DSPerCapita", "PSPerCapita", number(d, "SPC"), state.schoolBilled,
         state.schoolPaid},
    };
    for (const Row &r : rows) {
        // The body must be billed and unpaid, and the row must have a face or a millage. Each of
        // the six rows is either printed or counted: if just the county has paid and the rest
        // qualify, four print and rowsLeftOut is 2.
        if (!((nonZero(tested<Money>(b, r.face)) || r.millage != 0) && r.billed && !r.paid)) {
            ++copy.rowsLeftOut;
            continue;
        }
        // The millage helped to choose the row but is not passed on, so a per-capita row prints
        // none.
        copy.rows.append(
            levyRow(r.label, std::nullopt, amount(b, r.discount), amount(b, r.face), amount(b, r.penalty)));
    }
}

// Both dashes stay even when a part is null, so an empty ward gives two dashes in a row.
QString fullControlNumber(const db::Recordset &master)
{
    return text(master, "District") + u'-' + text(master, "Ward") + u'-' + text(master, "Control");
}

QString acreageText(const db::Value &acreage)
{
    if (acreage.isNull())
        return {};
    // Blank text is returned as stored; converting it to a number would turn an unknown acreage
    // into a figure.
    if (acreage.kind() == db::Value::Kind::Text && acreage.toString().trimmed().isEmpty())
        return acreage.toString();
    const double a = acreage.toDouble();
    // A whole acreage such as 12 takes the pattern without a decimal point, and 12.5 takes the one
    // with decimals.
    if (a == std::trunc(a))
        return FormatNumber(a, u"0");
    return FormatNumber(a, u"#########.###");
}

// Strips only the trailing blanks of the city, which would otherwise widen the gap before the
// state. The fixed separators remain when columns are null, so the result is at least four blanks
// and not an empty text.
QString cityLine(const db::Recordset &a)
{
    QString city = text(a, "City");
    while (city.endsWith(u' '))
        city.chop(1);
    return city + u' ' + text(a, "State") + QStringLiteral("  ") + text(a, "ZipCode") + u' ' + text(a, "ZipCode2");
}

void readHeading(const BillRunState &state, BillCopy &copy)
{
    const BillKind kind = state.kind;
    const db::Recordset &district = state.districtRow;
    const QString name = twpboro(state);
    // The kind is tested before the time frame, so per-capita bills share one title in both
    // frames, while a late real-estate bill is titled as a school bill.
    if (kind == BillKind::PerCapita)
        copy.title = QStringLiteral("PER CAPITA TAX NOTICE FOR TAX YEAR ");
    else if (early(state))
        copy.title = QStringLiteral("REAL ESTATE TAX NOTICE FOR TAX YEAR ");
    else
        copy.title = QStringLiteral("SCHOOL REAL ESTATE TAX NOTICE FOR TAX YEAR ");
    copy.title += text(district, "TaxYear") + QStringLiteral(" - ") + name.trimmed();
    copy.collector = HeadingCollectorLine(kind, state.timeFrame, state.municipalityName, name);
    static const char *const earlyLines[] = {"Line1", "Line2", "Line3", "Line4", "Line5", "Line6", "Line7"};
    static const char *const lateLines[] = {"LateLine1", "LateLine2", "LateLine3", "LateLine4",
                                            "LateLine5", "LateLine6", "LateLine7"};
    // The two name tables run in parallel and must keep seven entries each, matching the size of
    // collectorLines.
    for (int i = 0; i < 7; ++i)
        copy.collectorLines[size_t(i)] = text(district, early(state) ? earlyLines[i] : lateLines[i]);
    copy.county = state.countyName.trimmed();
    copy.billNo = text(state.masterRows, "BillNo");
    // District and control come from the master row, not the municipality row, so the barcode
    // belongs to the bill being printed.
    copy.barcode = BillBarcode(kind, state.timeFrame, state.printDate, text(state.masterRows, "District"),
                               text(state.masterRows, "Control"));
}

// Each column is picked twice, first by bill kind and then by time frame, so every date has four
// possible sources in the district row.
void readTableDates(const BillRunState &state, BillCopy &copy)
{
    const bool re = state.kind == BillKind::RealEstate;
    const db::Recordset &district = state.districtRow;
    const QString yy = QStringLiteral("MM/dd/yy");
    const char *disc = re ? framed(state, "DiscDate", "LateDiscDate") : framed(state, "PCDiscDate", "PCLateDiscDate");
    const char *face1 =
        re ? framed(state, "FaceDate1", "LateFaceDate1") : framed(state, "PCFaceDate1", "PCLateFaceDate1");
    const char *face2 =
        re ? framed(state, "FaceDate2", "LateFaceDate2") : framed(state, "PCFaceDate2", "PCLateFaceDate2");
    const char *pen = re ? framed(state, "PenDate", "LatePenDate") : framed(state, "PCPenDate", "PCLatePenDate");
    copy.discountDate = date(district, disc, yy);
    copy.faceDate1 = date(district, face1, yy);
    copy.faceDate2 = date(district, face2, yy);
    copy.penaltyDate = date(district, pen, yy);
    const char *mail = re ? framed(state, "MailDate", "LateMailDate") : framed(state, "PCMailDate", "PCLateMailDate");
    copy.mailingDate = date(district, mail, QStringLiteral("MM/dd/yyyy"));
    copy.rates = BuildRateLines(state);
}

void readRealEstate(const BillRunState &state, BillCopy &copy)
{
    const db::Recordset &m = state.masterRows;
    const db::Recordset &b = state.billRow;
    const db::Recordset &a = state.addressRow;
    const db::Recordset &d = state.districtRow;

    copy.rows = realEstateRows(state);
    // The same three amounts were added to the school row, and printRows subtracts them from the
    // totals, so both places must change together. Triple is filled in the order face, discount,
    // penalty.
    if (state.schoolBilled && !amount(b, "ExcFace").isZero())
        copy.reduction = data::Triple{amount(b, "ExcFace"), amount(b, "DExcFace"), amount(b, "PExcFace")};

    copy.map = core::fixedWidth(text(m, "Desc1").trimmed(), 30);
    copy.desc2 = text(m, "Desc2");
    copy.desc3 = text(m, "Desc3");
    copy.deedRef = text(m, "DeedRef").trimmed();
    if (copy.deedRef == u"/")
        copy.deedRef.clear();
    copy.acreage = acreageText(m["Acreage"]);
    copy.land = amount(b, "AssLand");
    copy.improvements = amount(b, "AssImpr");
    // Uses the null-aware sum: a homestead of 5000 with a farmstead of 0 gives the Act 1 block,
    // but with a null farmstead it gives none. Without act1, printProperty stops after the
    // assessed total.
    const auto exclusions = plus(tested<Money>(b, "HSExclusion"), tested<Money>(b, "FSExclusion"));
    if (exclusions && *exclusions > Money() && state.schoolBilled)
        copy.act1 = Act1Exclusions{amount(b, "HSExclusion"), amount(b, "FSExclusion")};

    copy.name = text(a, "Name").toUpper();
    copy.coOwner = text(a, "CoOwner").toUpper();
    const QString mdY = QStringLiteral("MM/dd/yyyy");
    copy.lastDate = date(d, framed(state, "LastDate", "LateLastDate"), mdY);
    copy.taxDate = date(d, framed(state, "TaxDate", "LateTaxDate"), mdY);
    const db::Recordset &c = state.countyTableRow;
    // The separators are fixed, so an absent column or a null leaves its punctuation in the line.
    copy.claimBureau = optionalText(c, "Addr2").trimmed() + QStringLiteral(", ") + optionalText(c, "City").trimmed() +
                       QStringLiteral(", ") + optionalText(c, "State") + QStringLiteral(".  ") +
                       optionalText(c, "ZipCode");
    // Exactly 1 turns the note on; any other stored value, nonzero ones included, leaves it off.
    copy.escrowNote = d[framed(state, "PrintEscrow", "LatePrintEscrow")].toDouble() == 1;
}

void readPerCapita(const BillRunState &state, BillCopy &copy)
{
    perCapitaRows(state, copy);
    copy.name = state.fullName;
    const QDate last = state.districtRow[framed(state, "PCLastDate", "PCLateLastDate")].toDate();
    // The collection year is taken from the early date even on a late bill, so both frames name
    // the same year. An early last date in 2023 gives 2024.
    const QDate lastEarly = state.districtRow["PCLastDate"].toDate();
    copy.lastDate = last.isValid() ? last.toString(QStringLiteral("MM/dd/yyyy")) : QString();
    copy.collectionYear = lastEarly.isValid() ? lastEarly.addYears(1).toString(QStringLiteral("yyyy")) : QString();
    copy.chiefClerkPhone = ChiefClerkPhone();
}

} // namespace

// The two kind-specific readers fill different fields, and those of the other kind keep their
// empty defaults. Drawing code must therefore not expect, say, an act1 or a claimBureau on a
// per-capita copy.
BillCopy BuildBillCopy(const BillRunState &state)
{
    BillCopy copy;
    readHeading(state, copy);
    readTableDates(state, copy);
    copy.controlNumber = fullControlNumber(state.masterRows);
    copy.municipality = twpboro(state);
    copy.schoolName = state.schoolBilled ? municipal(state, "SchoolName") : QString();
    copy.addr1 = text(state.addressRow, "Addr1");
    copy.addr2 = text(state.addressRow, "Addr2");
    copy.cityLine = cityLine(state.addressRow);
    if (state.kind == BillKind::RealEstate)
        readRealEstate(state, copy);
    else
        readPerCapita(state, copy);
    return copy;
}

// The first digit stands for the time frame and the second for the kind: early real estate is 20,
// late per capita is 31.
QString BarcodeKind(data::BillKind kind, TimeFrame frame)
{
    const QChar first = frame == TimeFrame::Early ? u'2' : u'3';
    const QChar second = kind == data::BillKind::RealEstate ? u'0' : u'1';
    return QString(first) + second;
}

// The parts are joined without separators. An early real-estate bill printed in 2024 for district
// 13 and control 00123 gives *(20241300123*.
QString BillBarcode(data::BillKind kind, TimeFrame frame, const QDate &printDate, const QString &district,
                    const QString &control)
{
    return QStringLiteral("*(") + BarcodeKind(kind, frame) + printDate.toString(QStringLiteral("yy")) + district +
           control + u'*';
}

// The run's municipality name decides whether this is a township, but the text shown comes from
// the stored name. The comparison goes through ProperCase, so capitals do not matter.
QString CollectorTitle(const QString &municipalityName, const QString &twpboro)
{
    const QString name = municipalityName.trimmed();
    const QString stored = twpboro.trimmed();
    // Drops the last eight characters, the length of "Township": a stored OAK TOWNSHIP has 12, so
    // the first 4 remain. The max keeps the length from going below 0, because QString::left
    // returns the whole text for a negative length.
    if (name.size() >= 8 && ProperCase(name.right(8)) == u"Township")
        return ProperCase(stored.left(std::max<qsizetype>(0, stored.size() - 8))) + QStringLiteral(" Twp Tax Coll.");
    return ProperCase(stored) + QStringLiteral(" Tax Coll.");
}

QString HeadingCollectorLine(data::BillKind kind, TimeFrame frame, const QString &municipalityName,
                             const QString &twpboro)
{
    // Late per-capita bills keep the full stored name, with no shortening to Twp and no fixed
    // width; all others get the collector title in 40 characters.
    if (kind == data::BillKind::PerCapita && frame == TimeFrame::Late)
        return ProperCase(twpboro.trimmed()) + QStringLiteral(" Tax Coll.");
    return core::fixedWidth(CollectorTitle(municipalityName, twpboro), 40);
}

// Rates are held as percents, so 2 is handed on as the fraction 0.02 to a pattern that ends in a
// percent sign.
QString FormatRate(double percent)
{
    return FormatPct(percent / 100, u"#0.##%");
}

RateLines BuildRateLines(const BillRunState &state)
{
    const bool re = state.kind == BillKind::RealEstate;
    const db::Recordset &d = state.districtRow;
    struct RatePart
    {
        bool on;
        QString name;
        double discount, penalty;
    };
    const QString flag = municipal(state, "BTFlag");
    // From here on this local hides the function of the same name, so the flag has to be read
    // before it.
    const QString municipal = flag == u"C"   ? QStringLiteral("City")
                              : flag == u"B" ? QStringLiteral("Boro")
                                             : QStringLiteral("Twp");
    // The exception applies to real estate alone; a per-capita bill of the same municipality keeps
    // its municipal rate.
    const bool quarry = re && quarrytown(state);
    const RatePart parts[] = {
        {state.countyBilled, QStringLiteral("County"), re ? state.countyDiscountPct : state.countyPerCapitaDiscountPct,
         re ? state.countyPenaltyPct : state.countyPerCapitaPenaltyPct},
        {state.twpBilled && !quarry, municipal, number(d, re ? "TD" : "PCTD"), number(d, re ? "TP" : "PCTP")},
        {state.schoolBilled, QStringLiteral("School"), number(d, re ? "SD" : "PCSD"), number(d, re ? "SP" : "PCSP")},
    };
    RateLines lines;
    for (const RatePart &part : parts) {
        if (!part.on)
            continue;
        // The heading word goes in front of the first part added and a comma before each later
        // one. Testing the line for emptiness, not the loop position, keeps this right when the
        // county is not billed.
        const auto add = [&part](QString &line, const QString &first, double pct) {
            line +=
                (line.isEmpty() ? first : QStringLiteral(", ")) + part.name + QStringLiteral(" @ ") + FormatRate(pct);
        };
        // Both lines grow in the same pass, so they name the same bodies in the same order. If no
        // body is billed, both stay empty, without a heading word.
        add(lines.discount, QStringLiteral("Discount: "), part.discount);
        add(lines.penalty, QStringLiteral("Penalty: "), part.penalty);
    }
    return lines;
}

QString ChiefClerkPhone()
{
    return core::settings::value(core::settings::ChiefClerkPhone);
}

} // namespace taxbills
