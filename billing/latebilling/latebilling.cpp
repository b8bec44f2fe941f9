/*
 * Works out what the bodies that bill late charge on added bills, and carries exonerations into
 * the snapshots of adjusted ones. The window calls runWritingSteps, which opens one transaction,
 * locks the district row and the bills concerned, loads the district again and only then runs the
 * ticked steps, so that they stand or fall together. For added bills the rates are gathered once,
 * the Compute functions turn a bill into triples of face, discount and penalty without touching
 * the database, and lateValues lays these out in the order of the column lists.
 */
#include "latebilling.h"
#include "preparedstatement.h"
#include "transaction.h"

#include "changenotice.h"

#include <QStringList>

#include <initializer_list>

namespace latebilling {

using data::BillKind;

namespace {

// Serves two tests: the first letter of an added bill's number and the AdjFlag value of an
// adjusted bill. New snapshots get it as their AdjFlag as well.
const QString Added = QStringLiteral("A");

// Gives an empty string when the district has no row, so that no field is asked of an empty
// recordset; number and money answer 0 the same way.
QString text(const db::Recordset &row, bool present, QStringView column)
{
    return present ? row.field(column).toString() : QString();
}

double number(const db::Recordset &row, bool present, QStringView column)
{
    return present ? row.field(column).toDouble() : 0.0;
}

Money money(const db::Recordset &row, bool present, QStringView column)
{
    return present ? row.field(column).toMoney() : Money();
}

/// The columns of the late bodies' groups, face, discount and penalty of each triple.
QStringList municipalColumns(BillKind kind)
{
    // The order is a contract with lateValues, which pairs values with these names by position
    // alone: a column moved here without its triple there would store, say, a penalty as a
    // discount.
    if (kind == BillKind::RealEstate)
        return {QStringLiteral("Twp"),    QStringLiteral("DTwp"),    QStringLiteral("PTwp"),
                QStringLiteral("S1Face"), QStringLiteral("DS1Face"), QStringLiteral("PS1Face"),
                QStringLiteral("S2Face"), QStringLiteral("DS2Face"), QStringLiteral("PS2Face"),
                QStringLiteral("S3Face"), QStringLiteral("DS3Face"), QStringLiteral("PS3Face")};
    return {QStringLiteral("TPerCapita"),  QStringLiteral("DTPerCapita"),  QStringLiteral("PTPerCapita"),
            QStringLiteral("TOccupation"), QStringLiteral("DTOccupation"), QStringLiteral("PTOccupation")};
}

QStringList schoolColumns(BillKind kind)
{
    if (kind == BillKind::RealEstate)
        return {QStringLiteral("School"),   QStringLiteral("DSchool"),   QStringLiteral("PSchool"),
                QStringLiteral("Sch1Face"), QStringLiteral("DSch1Face"), QStringLiteral("PSch1Face")};
    return {QStringLiteral("SPerCapita"),  QStringLiteral("DSPerCapita"),  QStringLiteral("PSPerCapita"),
            QStringLiteral("SOccupation"), QStringLiteral("DSOccupation"), QStringLiteral("PSOccupation")};
}

void append(db::Params &out, std::initializer_list<Triple> triples)
{
    for (const Triple &t : triples) {
        out.emplace_back(t.face);
        out.emplace_back(t.discount);
        out.emplace_back(t.penalty);
    }
}

/// The values of the late groups of one bill, in the order of the groups' columns.
db::Params lateValues(const LateBodies &late, const LateREAmounts &a)
{
    db::Params out;
    // Municipality before school, as UpdateAdds joins the column lists. A body that bills early
    // adds neither columns nor values, so its stored amounts stay as they are.
    if (late.municipality)
        append(out, {a.twp, a.special[0], a.special[1], a.special[2]});
    if (late.school)
        append(out, {a.school, a.schoolDebt});
    return out;
}

db::Params lateValues(const LateBodies &late, const LatePCAmounts &a)
{
    db::Params out;
    if (late.municipality)
        append(out, {a.twpPerCapita, a.twpOccupation});
    if (late.school)
        append(out, {a.schoolPerCapita, a.schoolOccupation});
    return out;
}

/// 95 % of a value to the cent, then to a whole dollar, then RoundToFifty.
long long countyCityBase(Money value)
{
    // 12,345.00 gives 11,727.75, then 11,728, then 11,750, as the ending 28 lies between 26 and
    // 75.
    return RoundToFifty(data::wholeDollarsHalfEven(data::sumOfProducts({{value, 0.95}})));
}

Triple faceTriple(Money face, double discountPct, double penaltyPct)
{
    return data::amountTriple(face, discountPct, penaltyPct);
}

/// A school line: millage times assessment under formula "N", else the ratio formula.
Money schoolFace(const QString &formula, Money assessed, double mills, double steb, double market)
{
    // Any other formula, an empty one included, takes the ratio path. A zero millage under "N"
    // yields a zero face without calling millageFace.
    if (formula == u"N")
        return mills != 0 ? data::millageFace(mills, assessed) : Money();
    return data::ratioFace(assessed, steb, market, mills);
}

/// Locks, with the transaction's first statement, the master rows the writing steps of
/// a kind then read: the added bills, the adjusted bills or both. A payment, an
/// adjustment or another run at another workstation locks the same rows first.
void lockMasters(db::Connection &c, BillKind kind, bool added, bool adjusted)
{
    // At least one of added and adjusted must be true, or the WHERE clause would be empty. With
    // both, the tests are joined by OR and each adds its own parameter in the same order.
    QStringList where;
    db::Params params;
    if (added) {
        where << QStringLiteral("substr(BillNo, 1, 1) = ?");
        params.emplace_back(Added);
    }
    if (adjusted) {
        where << QStringLiteral("AdjFlag = ?");
        params.emplace_back(Added);
    }
    // Setting AdjFlag to itself changes no value; the update is there for the row locks it holds
    // until the transaction ends.
    c.execute(QStringLiteral("UPDATE %1 SET AdjFlag = AdjFlag WHERE %2")
                  .arg(data::info(kind).master, where.join(QStringLiteral(" OR "))),
              params);
}

} // namespace

QString stepCaption(Step step)
{
    switch (step) {
    case Step::REPrintYear:
        return QStringLiteral("Print Real Estate Exonerations For The Year");
    case Step::PCPrintYear:
        return QStringLiteral("Print Per Capita Exonerations For The Year");
    case Step::REUpdateAdds:
        return QStringLiteral("Calculate Real Estate Taxes For Added Bills");
    case Step::PCUpdateAdds:
        return QStringLiteral("Calculate Per Capita Taxes For Added Bills");
    case Step::REExonerations:
        return QStringLiteral("Exonerate Real Estate Bills That Already Have County Amounts Exonerated");
    case Step::PCExonerations:
        return QStringLiteral("Exonerate Per Capita Bills That Already Have County Amounts Exonerated");
    case Step::REPrintToday:
        return QStringLiteral("Print These Real Estate Exonerations");
    case Step::PCPrintToday:
        return QStringLiteral("Print These Per Capita Exonerations");
    case Step::RETaxBills:
        return QStringLiteral("Print Real Estate Tax Bills With Address Changes");
    case Step::PCTaxBills:
        return QStringLiteral("Print Per Capita Tax Bills With Address Changes");
    }
    return QString();
}

QString stepStatus(Step step)
{
    switch (step) {
    case Step::REUpdateAdds:
        return QStringLiteral("REAL ESTATE ADDS");
    case Step::PCUpdateAdds:
        return QStringLiteral("PER CAPITA ADDS");
    case Step::REExonerations:
        return QStringLiteral("REAL ESTATE EXONERATIONS");
    case Step::PCExonerations:
        return QStringLiteral("PER CAPITA EXONERATIONS");
    default:
        return QString();
    }
}

QString completedStatus()
{
    return QStringLiteral("UPDATE COMPLETED");
}

// Rests on the numbering of Step: the per-capita steps must hold the even values. A step inserted
// in the middle of the enum would shift this, and the window would disable the wrong check boxes.
bool isPerCapitaStep(Step step)
{
    return int(step) % 2 == 0;
}

QString noLateBillingMessage()
{
    return QStringLiteral("There are no Late Billing Records for this taxing district");
}

QString noLateBillingTitle()
{
    return QStringLiteral("Install Tax Collector Late Billing Data Files");
}

LateBodies lateBodies(const data::DistrictContext &district)
{
    const bool row = district.hasDistrictRow();
    // Exact comparisons: a null, blank or small "l" flag bills early.
    return {text(district.districtRow, row, u"BillTwp") == u"L",
            text(district.districtRow, row, u"BillSchool") == u"L"};
}

bool perCapitaStepsEnabled(const data::DistrictContext &district)
{
    return district.specials.recordCount() > 0;
}

QString perCapitaStepsRefusedMessage()
{
    return QStringLiteral("The municipality has no special tax any more (it was removed at another workstation since "
                          "this window opened), so no per-capita step can run. Nothing was written.");
}

// ---- Real estate --------------------------------------------------------------------

RERates reRates(const data::DistrictContext &district)
{
    RERates r;
    r.late = lateBodies(district);
    const db::Recordset &row = district.districtRow;
    const bool present = district.hasDistrictRow();
    const auto num = [&](QStringView column) { return number(row, present, column); };
    r.tmr = num(u"TMR");
    r.td = num(u"TD");
    r.tp = num(u"TP");
    r.smr = num(u"SMR");
    r.s1mr = num(u"S1MR");
    r.sd = num(u"SD");
    r.sp = num(u"SP");
    r.schoolFormula = text(row, present, u"SchoolFormula");
    r.school1Formula = text(row, present, u"School1Formula");
    r.schoolSteb = num(u"SchoolStebRatio");
    r.schoolMarket = num(u"SchoolMarketRatio");
    r.school1Steb = num(u"School1StebRatio");
    r.school1Market = num(u"School1MarketRatio");
    // A null name is not the county city.
    r.countyCity = data::countyCity(district.twpboroRow) == data::CountyCity::Yes;
    // A copy, because walking the rows moves the cursor and the district is const here. Rows fill
    // the slots in their own order, and the nth slot later feeds the bill's nth special face; rows
    // beyond the last slot are ignored and slots without a row keep their defaults.
    db::Recordset specials = district.specials;
    specials.moveFirst();
    for (SpecialSlot &slot : r.specialSlots) {
        if (specials.eof())
            break;
        slot.mill = specials.field(u"Mill").toDouble();
        // Padded and cut to six characters: "AB" becomes "AB" and four blanks. An empty key
        // becomes all blanks, which ComputeREAddTaxes trims and takes as no tax.
        slot.taxKey = specials.field(u"TaxKey").toString().leftJustified(6, u' ', true);
        slot.specFlag = specials.field(u"SpecFlag").toString().leftJustified(1, u' ', true);
        specials.moveNext();
    }
    return r;
}

long long RoundToFifty(long long v)
{
    // The last two characters of the number's text (a minus sign among them for -9 to -1).
    const long long t = QString::number(v).right(2).toLongLong();
    long long hundreds = v / 100;
    if (v < 0 && v % 100 != 0)
        --hundreds; // taken down to a whole number
    const long long base = hundreds * 100;
    // The ending picks the step: 125 gives 100, 126 and 175 give 150, 176 gives 200. Both 25 and
    // 75 go down.
    if (t <= 25)
        return base;
    if (t <= 75)
        return base + 50;
    return base + 100;
}

Money countyCityFace(Money mvLand, Money mvImpr)
{
    // Land and improvements are rounded to fifty separately before their rates apply. Land of
    // 12,345 counts as 11,750 and improvements of 20,000 as 19,000: 695.13 plus 361.00 makes
    // 1,056.13.
    const long long land = countyCityBase(mvLand), improvements = countyCityBase(mvImpr);
    return data::sumOfProducts({{Money::fromDollars(land), 0.05916}, {Money::fromDollars(improvements), 0.019}});
}

LateREAmounts ComputeREAddTaxes(const RERates &rates, const REAddBill &bill)
{
    LateREAmounts a;
    // An exempt bill gets zero triples rather than being passed over: UpdateAdds still writes
    // them, replacing whatever late amounts the bill held.
    if (bill.exempt == u"E")
        return a;
    const Money assessed = bill.assessed;
    if (rates.late.municipality) {
        // The county city's fixed rates take the place of TMR, even when one is set. Elsewhere a
        // TMR of 0 leaves the triple at zero.
        if (rates.countyCity)
            a.twp = faceTriple(countyCityFace(bill.mvLand, bill.mvImpr), rates.td, rates.tp);
        else if (rates.tmr != 0)
            a.twp = faceTriple(data::millageFace(rates.tmr, assessed), rates.td, rates.tp);
        for (size_t n = 0; n < rates.specialSlots.size(); ++n) {
            const SpecialSlot &slot = rates.specialSlots[n];
            // Each slot has its own columns, so one passed over leaves those at 0 and does not
            // move the later specials up.
            if (!slot.taxKey.trimmed().isEmpty() && slot.specFlag != u"Y")
                a.special[n] = faceTriple(data::millageFace(slot.mill, assessed), rates.td, rates.tp);
        }
    }
    if (rates.late.school) {
        // Both school lines use the assessed value, also in the county city, and share SD and SP;
        // each has its own formula, millage and ratios.
        a.school =
            faceTriple(schoolFace(rates.schoolFormula, assessed, rates.smr, rates.schoolSteb, rates.schoolMarket),
                       rates.sd, rates.sp);
        a.schoolDebt =
            faceTriple(schoolFace(rates.school1Formula, assessed, rates.s1mr, rates.school1Steb, rates.school1Market),
                       rates.sd, rates.sp);
    }
    return a;
}

// ---- Per capita ---------------------------------------------------------------------

PCRates pcRates(const data::DistrictContext &district)
{
    PCRates r;
    r.late = lateBodies(district);
    const db::Recordset &row = district.districtRow;
    const bool present = district.hasDistrictRow();
    r.tpc = money(row, present, u"TPC");
    r.tmo = money(row, present, u"TMO");
    r.spc = money(row, present, u"SPC");
    r.smo = money(row, present, u"SMO");
    r.pctd = number(row, present, u"PCTD");
    r.pctp = number(row, present, u"PCTP");
    r.pcsd = number(row, present, u"PCSD");
    r.pcsp = number(row, present, u"PCSP");
    return r;
}

LatePCAmounts ComputePCAddTaxes(const PCRates &rates, const db::Value &occuCode)
{
    LatePCAmounts a;
    // Taxed are a blank code and "TAX" in capitals, outer blanks ignored; any other code, "tax"
    // for one, returns zero amounts, which UpdateAdds then writes.
    const QString code = occuCode.toString().trimmed();
    if (!code.isEmpty() && code != u"TAX")
        return a;
    const auto flat = [](Money face, double d, double p) { return face.isZero() ? Triple{} : faceTriple(face, d, p); };
    if (rates.late.municipality) {
        a.twpOccupation = flat(rates.tmo, rates.pctd, rates.pctp);
        a.twpPerCapita = flat(rates.tpc, rates.pctd, rates.pctp);
    }
    if (rates.late.school) {
        a.schoolOccupation = flat(rates.smo, rates.pcsd, rates.pcsp);
        a.schoolPerCapita = flat(rates.spc, rates.pcsd, rates.pcsp);
    }
    return a;
}

// ---- The writing steps --------------------------------------------------------------

long long UpdateAdds(db::Connection &c, const data::DistrictContext &district, BillKind kind, const Progress &progress)
{
    const Step step = kind == BillKind::RealEstate ? Step::REUpdateAdds : Step::PCUpdateAdds;
    // The call with 0 comes before any bill is read, so the window shows the step's name even when
    // there are no bills.
    if (progress)
        progress(step, 0);
    const data::KindInfo &k = data::info(kind);
    const bool re = kind == BillKind::RealEstate;
    const RERates reRate = re ? reRates(district) : RERates{};
    const PCRates pcRate = re ? PCRates{} : pcRates(district);
    const LateBodies late = lateBodies(district);

    QStringList columns;
    if (late.municipality)
        columns << municipalColumns(kind);
    if (late.school)
        columns << schoolColumns(kind);
    QStringList assignments;
    for (const QString &column : columns)
        assignments << column + QStringLiteral(" = ?");
    const QString set = assignments.join(QStringLiteral(", "));

    // The loop reads row[1] to row[5] by position, so the order of these lists must match the
    // indexes used there.
    const QString read =
        re ? QStringLiteral("BillNo, Exempt, AssLand, AssImpr, MVLand, MVImpr") : QStringLiteral("BillNo, OccuCode");
    const db::Recordset bills =
        c.query(QStringLiteral("SELECT %1 FROM %2 WHERE substr(BillNo, 1, 1) = ? ORDER BY BillNo").arg(read, k.master),
                {Added});
    // Neither body late (a null flag) leaves nothing to write.
    std::optional<db::PreparedStatement> master, snapshots;
    if (!columns.isEmpty()) {
        // The same SET list serves master and snapshots, so an added bill that was adjusted gets
        // equal late amounts in its master row and in every snapshot.
        master.emplace(c.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE BillNo = ?").arg(k.master, set)));
        snapshots.emplace(c.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE BillNo = ?").arg(k.adjust, set)));
    }
    const int billNo = bills.indexOf(u"BillNo");
    long long count = 0;
    for (const db::RowView row : bills.rows()) {
        ++count;
        if (progress)
            progress(step, count);
        // Also keeps the two optionals below from being dereferenced empty, since they are
        // prepared only when there are columns.
        if (columns.isEmpty())
            continue;
        db::Params values;
        if (re) {
            REAddBill bill;
            bill.exempt = row[1].toString();
            bill.assessed = row[2].toMoney() + row[3].toMoney();
            bill.mvLand = row[4].toMoney();
            bill.mvImpr = row[5].toMoney();
            values = lateValues(late, ComputeREAddTaxes(reRate, bill));
        } else {
            values = lateValues(late, ComputePCAddTaxes(pcRate, row[1]));
        }
        // The bill number goes last, behind the SET values, to meet the WHERE placeholder. With
        // only the school late, a real estate bill passes six amounts and the number seventh.
        values.push_back(row[size_t(billNo)]);
        master->execute(values);
        snapshots->execute(values);
    }
    return count;
}

void CopyRESchoolAmounts(db::Connection &c, const Progress &progress)
{
    if (progress)
        progress(Step::REExonerations, 0);
    // One statement for every snapshot of every adjusted bill; a bill flagged without
    // snapshots has nothing to change.
    const QString columns = schoolColumns(BillKind::RealEstate).join(QStringLiteral(", "));
    QStringList fromMaster;
    for (const QString &column : schoolColumns(BillKind::RealEstate))
        fromMaster << QStringLiteral("m.") + column;
    // The outer WHERE limits the update to adjusted bills; without it the snapshots of other bills
    // would be overwritten too.
    c.execute(QStringLiteral("UPDATE ZRAdjust SET (%1) = (SELECT %2 FROM ZRMaster m WHERE m.BillNo = ZRAdjust.BillNo) "
                             "WHERE BillNo IN (SELECT BillNo FROM ZRMaster WHERE AdjFlag = ?)")
                  .arg(columns, fromMaster.join(QStringLiteral(", "))),
              {Added});
}

QString exonerationReason()
{
    return QStringLiteral("UPDATED FROM LATE BILLING ROUTINE");
}

long long ExoneratePCLateBills(db::Connection &c, const data::DistrictContext &district, const QDate &today,
                               const Progress &progress)
{
    if (progress)
        progress(Step::PCExonerations, 0);
    const LateBodies late = lateBodies(district);
    // Every adjusted bill needs its latest snapshot: the first without one stops the step.
    const db::Recordset missing =
        c.query(QStringLiteral("SELECT BillNo FROM PCMaster m WHERE AdjFlag = ? AND NOT EXISTS "
                               "(SELECT 1 FROM PCAdjust a WHERE a.BillNo = m.BillNo) ORDER BY BillNo"),
                {Added});
    // Tested before the first insert. runWritingSteps turns the throw into an integrity result,
    // and its rollback also takes back the steps that ran earlier.
    if (!missing.eof())
        throw IncompleteSnapshot{missing.field(0).toString()};

    const db::Recordset latest = c.query(
        QStringLiteral("SELECT * FROM PCAdjust a WHERE a.BillNo IN (SELECT BillNo FROM PCMaster WHERE AdjFlag = ?) "
                       "AND a.AdjNo = (SELECT MAX(b.AdjNo) FROM PCAdjust b WHERE b.BillNo = a.BillNo) "
                       "ORDER BY a.BillNo"),
        {Added});
    // Face, discount and penalty of the late bodies alone; the county's amounts and those of a
    // body that bills early go into the new snapshot as they were.
    QStringList zeroed;
    if (late.municipality)
        zeroed << municipalColumns(BillKind::PerCapita);
    if (late.school)
        zeroed << schoolColumns(BillKind::PerCapita);

    long long count = 0;
    for (db::Recordset row = latest; !row.eof(); row.moveNext()) {
        const auto amount = [&](QStringView column) { return row.field(column).toMoney(); };
        Money lateAmount;
        if (late.municipality)
            lateAmount += amount(u"TPerCapita") + amount(u"TOccupation");
        if (late.school)
            lateAmount += amount(u"SPerCapita") + amount(u"SOccupation");
        // A bill is exonerated when its county amounts add up to 0 while its late faces still add
        // up to more than 0. County 0.00 with late 15.00 gets a new snapshot; at the next run the
        // late sum is 0.00 and the bill is passed over, so repeating the step adds no second one.
        if (!(amount(u"CPerCapita") + amount(u"COccupation")).isZero() || !(lateAmount > Money()))
            continue;
        ++count;
        if (progress)
            progress(Step::PCExonerations, count);
        // A copy of the latest snapshot, every column of it (the birth date too, which
        // the bill would otherwise lose), with the late bodies' amounts at 0.
        db::Row snapshot;
        for (int i = 0; i < row.fieldCount(); ++i)
            snapshot.set(row.fieldName(i), row.field(i));
        // Numbered one above the latest, 3 after 2, so that MAX(AdjNo) picks this snapshot the
        // next time the bill is read.
        snapshot.set(QStringLiteral("AdjNo"), row.field(u"AdjNo").toInt() + 1);
        for (const QString &column : zeroed)
            snapshot.set(column, Money());
        snapshot.set(QStringLiteral("AdjDate"), today)
            .set(QStringLiteral("Reason"), exonerationReason())
            .set(QStringLiteral("AdjFlag"), Added);
        c.insert(QStringLiteral("PCAdjust"), snapshot);
    }
    return count;
}

WritingOutcome runWritingSteps(db::Connection &c, const data::DistrictContext &shown, const WritingSteps &steps,
                               const QDate &today, const Progress &progress)
{
    // Only the tax year, district and ward are taken from shown; rates and flags come from the
    // context loaded under the locks, which also goes back to the caller in out.district.
    WritingOutcome out;
    if (!steps.any())
        return out;
    // The step the error belongs to: the first ticked one until the next begins.
    Step current = steps.reAdds           ? Step::REUpdateAdds
                   : steps.pcAdds         ? Step::PCUpdateAdds
                   : steps.reExonerations ? Step::REExonerations
                                          : Step::PCExonerations;
    try {
        // Lives inside the try block, so that an exception or an early return destroys it without
        // a commit and undoes the work before a handler fills in the outcome.
        db::Transaction tx(c);
        const bool re = steps.reAdds || steps.reExonerations, pc = steps.pcAdds || steps.pcExonerations;
        // The rates and flags as they are once nothing can change them: a millage save
        // elsewhere writes the district's rows first too.
        c.execute(QStringLiteral("UPDATE Millfile SET TaxYear = TaxYear WHERE District = ? AND Ward = ?"),
                  {shown.district, shown.ward});
        // Locks are taken in one fixed order, district, real estate, per capita, so two runs at
        // once wait for each other rather than deadlock.
        if (re)
            lockMasters(c, BillKind::RealEstate, steps.reAdds, steps.reExonerations);
        if (pc)
            lockMasters(c, BillKind::PerCapita, steps.pcAdds, steps.pcExonerations);
        out.district = data::loadDistrictContext(c, shown.taxYear);
        const data::DistrictContext &district = out.district;
        // The window's refusal, checked again on what the steps would use.
        if (!lateBodies(district).any()) {
            out.refusal = noLateBillingMessage();
            return out; // rolled back: nothing written
        }
        // The window offered the per-capita steps only with a special tax.
        if (pc && !perCapitaStepsEnabled(district)) {
            // Refuses the whole run, real estate steps included. No failed step is set; the window
            // recognises a refusal by its text.
            out.refusal = perCapitaStepsRefusedMessage();
            return out; // rolled back: nothing written
        }
        // Adds go before exonerations, so the exonerating steps see the amounts just written for
        // added bills that are also adjusted.
        if (steps.reAdds) {
            current = Step::REUpdateAdds;
            UpdateREAdds(c, district, progress);
        }
        if (steps.pcAdds) {
            current = Step::PCUpdateAdds;
            UpdatePCAdds(c, district, progress);
        }
        if (steps.reExonerations) {
            current = Step::REExonerations;
            CopyRESchoolAmounts(c, progress);
        }
        if (steps.pcExonerations) {
            current = Step::PCExonerations;
            ExoneratePCLateBills(c, district, today, progress);
        }
        if (re)
            data::notifyChange(c, {data::Change::What::Adjustment, BillKind::RealEstate, QString(), QString()});
        if (pc)
            data::notifyChange(c, {data::Change::What::Adjustment, BillKind::PerCapita, QString(), QString()});
        tx.commit();
    } catch (const IncompleteSnapshot &) {
        out.failed = current;
        out.integrity = data::Integrity::IncompleteAdjustment;
    } catch (const db::DbError &e) {
        out.failed = current;
        out.busy = e.isBusy();
        out.error = e.isTooLong() ? e.context() : QString::fromUtf8(e.what());
        // Keeps the error itself beside its text, since the window asks it whether the commit's
        // answer was lost.
        out.dbError = e;
    } catch (const std::exception &e) {
        out.failed = current;
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}

} // namespace latebilling
