#pragma once

// The county millage form's Accept: the checks of its boxes, the county row it writes
// and the one transaction that writes the year's billing letters with it.

#include "millage.h"

#include <array>

namespace millage {

/// The county form's boxes as Accept reads them.
struct CountyScreen
{
    QString taxYear;
    QString cmr, c1mr, cd, cp, cmo, cpc, pccd, pccp; ///< the eight rate boxes
    QString c1TaxName;
    BillingDates re, pc;
    bool reEarly = false, reLate = false, pcEarly = false, pcLate = false;
};

/// The rate boxes in the order Accept sets blank ones to "0", with their columns.
std::vector<NumberEntry> countyNumbers(const CountyScreen &s);

/// What the county row gets.
struct CountyValues
{
    QString taxYear;
    db::Row rates; ///< SMR, SMO, SPC, SD, SP, PCSD, PCSP, S1MR
    QString c1TaxName;
    FrameDates re{}, pc{};      ///< mail, discount, face 1, face 2, penalty, last, tax claim
    QString reLetter, pcLetter; ///< "E" or "L"
};

/// Accept's checks in order: both billing time frames, the fourteen dates, then (once
/// the dates pass, after blank rates were set to "0") every rate a number.
struct CountyAccept
{
    Refusal refusal;
    std::vector<QString> zeroBoxes; ///< blank rate boxes the window sets to "0"
    CountyValues values;            ///< when nothing was refused
};
CountyAccept checkCounty(const CountyScreen &s);

/// Writes in one transaction the billing letters onto every Millfile row of the year
/// and the county row: inserted when the lookup found none (shown is empty), updated
/// otherwise. A county row that another workstation added or removed since the lookup,
/// or changed in a column the save writes (compared with shown, the row as the lookup
/// read it), is refused, nothing written. A database error rolls everything back and
/// propagates as db::DbError.
Saved writeCounty(db::Connection &c, const CountyValues &v, const db::Recordset &shown);

} // namespace millage
