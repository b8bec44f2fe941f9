#pragma once

// The late billing routine's rules: which taxing bodies bill late, the late taxes of
// the added bills, the school amounts copied into the real-estate snapshots, the
// per-capita exonerations, and the one transaction the four writing steps share. No
// widget here: the window (frmLateBillingRoutines) runs the printing steps through the
// window driver and shows what these steps report.
//
// Every late-billing step, for real estate and per capita alike, takes the late bodies
// from BillTwp and BillSchool of the district row; BillCounty and the per-capita
// time-frame flags play no part, and no county levy line is recomputed.

#include "billkind.h"
#include "currentbill.h"
#include "dbfwd.h"
#include "dberror.h"
#include "districtcontext.h"
#include "levy.h"
#include "money.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace latebilling {

using core::Money;
using data::Triple;

/// The ten steps of a run, numbered in the order they run (not the order of their
/// check boxes on the window).
enum class Step {
    REPrintYear = 1, ///< the year's real-estate exonerations printed
    PCPrintYear,     ///< the year's per-capita exonerations printed
    REUpdateAdds,    ///< UpdateREAdds
    PCUpdateAdds,    ///< UpdatePCAdds
    REExonerations,  ///< CopyRESchoolAmounts
    PCExonerations,  ///< ExoneratePCLateBills
    REPrintToday,    ///< the day's real-estate exonerations printed
    PCPrintToday,    ///< the day's per-capita exonerations printed
    RETaxBills,      ///< the real-estate bills of added bills and address changes
    PCTaxBills,      ///< the per-capita ones
};
inline constexpr int StepCount = 10;

/// The caption of a step's check box.
QString stepCaption(Step step);
/// What the status box shows while a writing step runs ("REAL ESTATE ADDS", ...);
/// empty for the printing steps, which leave the boxes as they are.
QString stepStatus(Step step);
/// The status box at the end of a run.
QString completedStatus();

/// Whether a step is one of the per-capita ones, which need a special tax.
bool isPerCapitaStep(Step step);

/// The refusal of a district where neither the municipality nor the school bills
/// late, and its title.
QString noLateBillingMessage();
QString noLateBillingTitle();

/// The bodies that bill late: BillTwp and BillSchool of the district row, exactly "L".
struct LateBodies
{
    bool municipality = false;
    bool school = false;
    bool any() const { return municipality || school; }
};
LateBodies lateBodies(const data::DistrictContext &district);

/// The per-capita steps run only for a municipality with a Spectax row.
bool perCapitaStepsEnabled(const data::DistrictContext &district);
/// The refusal of a run whose per-capita steps were ticked while the municipality had a
/// special tax, where it has none now.
QString perCapitaStepsRefusedMessage();

// ---- Real estate --------------------------------------------------------------------

/// A special-tax slot as the late computation reads it.
struct SpecialSlot
{
    double mill = 0;
    QString taxKey;   ///< six characters, blank-filled
    QString specFlag; ///< "Y": the late computation leaves the tax at 0
};

/// What the real-estate computation reads of the district: its rows' rates and
/// percentages (null as 0), whether the municipality is the county city, the special-tax slots.
struct RERates
{
    LateBodies late;
    bool countyCity = false; ///< Twpboro begins "Quarrytown" (a null name is not the county city)
    double tmr = 0, td = 0, tp = 0;
    double smr = 0, s1mr = 0, sd = 0, sp = 0;
    QString schoolFormula, school1Formula;
    double schoolSteb = 0, schoolMarket = 0, school1Steb = 0, school1Market = 0;
    std::array<SpecialSlot, 3> specialSlots;
};
/// The rates of the collector's district row, municipality and Spectax rows (in TaxKey
/// order; a fourth and later row is not used).
RERates reRates(const data::DistrictContext &district);

/// An added bill as its master row holds it.
struct REAddBill
{
    QString exempt;
    Money assessed; ///< AssLand + AssImpr as read
    Money mvLand, mvImpr;
};

/// LateREAmounts: the municipal, special-tax, school and school-debt triples.
struct LateREAmounts
{
    Triple twp;
    std::array<Triple, 3> special;
    Triple school, schoolDebt;
};

/// The late amounts of one added bill: 0 for a body that does not bill late, and for
/// every body on an exempt ("E") bill. The county lines are never touched.
LateREAmounts ComputeREAddTaxes(const RERates &rates, const REAddBill &bill);

/// v rounded to a multiple of 50 by its last two digits: up to 25 down, 26 to 75 to
/// the 50, from 76 up (225 gives 200, 226 250, 276 300).
long long RoundToFifty(long long v);

/// The county city's municipal face: 95 % of the land and of the improvement value,
/// each to the cent and then to a whole dollar (halves to even), RoundToFifty, taxed
/// at 0.05916 and 0.019, rounded to the cent.
Money countyCityFace(Money mvLand, Money mvImpr);

// ---- Per capita ---------------------------------------------------------------------

/// What the per-capita computation reads of the district row (null as 0).
struct PCRates
{
    LateBodies late;
    Money tpc, tmo, spc, smo;
    double pctd = 0, pctp = 0, pcsd = 0, pcsp = 0;
};
PCRates pcRates(const data::DistrictContext &district);

/// LatePCAmounts: the municipal and school per-capita and occupation triples.
struct LatePCAmounts
{
    Triple twpPerCapita, twpOccupation, schoolPerCapita, schoolOccupation;
};

/// The late amounts of one added per-capita bill: the flat amounts of the district
/// row with their discount and penalty amounts, 0 for a bill whose trimmed OccuCode is
/// neither "TAX" nor empty (letter case counts; a null code is taxed).
LatePCAmounts ComputePCAddTaxes(const PCRates &rates, const db::Value &occuCode);

// ---- The writing steps --------------------------------------------------------------

/// The status of a writing step as it goes: the step, then the bills counted so far
/// (0 when it starts).
using Progress = std::function<void(Step step, long long count)>;

/// The late taxes of every added bill of a kind (BillNo beginning with "A", in bill
/// order) written into its master row and every one of its snapshots, the late bodies'
/// columns only. Runs inside the caller's transaction. Returns the bills counted.
long long UpdateAdds(db::Connection &c, const data::DistrictContext &district, data::BillKind kind,
                     const Progress &progress = {});
inline long long UpdateREAdds(db::Connection &c, const data::DistrictContext &district, const Progress &progress = {})
{
    return UpdateAdds(c, district, data::BillKind::RealEstate, progress);
}
inline long long UpdatePCAdds(db::Connection &c, const data::DistrictContext &district, const Progress &progress = {})
{
    return UpdateAdds(c, district, data::BillKind::PerCapita, progress);
}

/// The six school amounts of every adjusted real-estate master row copied into every
/// snapshot of that bill, whatever the snapshot's flag and BillSchool. The count stays 0.
void CopyRESchoolAmounts(db::Connection &c, const Progress &progress = {});

/// A per-capita bill flagged "A" without a snapshot: the integrity stop of
/// ExoneratePCLateBills.
struct IncompleteSnapshot
{
    QString billNo;
};

/// For every adjusted per-capita bill whose latest snapshot has county amounts adding up
/// to 0 and late-billed faces adding up to more than 0: a new snapshot, a copy of the
/// latest one numbered one above it, dated today, with the late bodies' amounts 0 and
/// the reason "UPDATED FROM LATE BILLING ROUTINE". Throws IncompleteSnapshot for a
/// bill flagged "A" without a snapshot. Returns the snapshots written.
long long ExoneratePCLateBills(db::Connection &c, const data::DistrictContext &district, const QDate &today,
                               const Progress &progress = {});

/// The reason the per-capita exoneration writes.
QString exonerationReason();

/// The writing steps a run has ticked.
struct WritingSteps
{
    bool reAdds = false, pcAdds = false, reExonerations = false, pcExonerations = false;
    bool any() const { return reAdds || pcAdds || reExonerations || pcExonerations; }
};

/// How the writing steps ended.
struct WritingOutcome
{
    std::optional<Step> failed; ///< the step whose failure rolled them all back
    QString error;              ///< the error text
    /// The database error that stopped the steps (a lost connection, or a commit whose
    /// outcome is not known, is told from it in the program's words).
    std::optional<db::DbError> dbError;
    bool busy = false;                               ///< the wait for another workstation's lock ran out
    data::Integrity integrity = data::Integrity::Ok; ///< an integrity stop of the failed step
    /// Refused before any step: the district no longer bills late (noLateBillingMessage),
    /// or per-capita steps were asked for where the municipality now has no special tax
    /// (perCapitaStepsRefusedMessage).
    QString refusal;
    /// The district's rows the steps computed from, read inside the transaction.
    data::DistrictContext district;
    bool ok() const { return !failed.has_value() && refusal.isEmpty(); }
};

/// Runs the ticked writing steps in their order in one transaction that first locks
/// the district's Millfile rows (a millage save elsewhere waits, or is waited for) and
/// the master rows the steps read, then reads the district's rows again (of the tax
/// year of shown, the district as the window loaded it) and computes from those: all
/// steps are written, or (at the first failure) none. A district that no longer bills
/// late is refused, nothing written. Once committed, each kind written announces a
/// change. Errors of the steps are returned, not thrown.
WritingOutcome runWritingSteps(db::Connection &c, const data::DistrictContext &shown, const WritingSteps &steps,
                               const QDate &today, const Progress &progress = {});

} // namespace latebilling
