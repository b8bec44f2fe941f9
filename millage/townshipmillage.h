#pragma once

// The township/borough/city millage form's rules: the district and ward checks, the
// load of a district row with the county row and the school's billing time frame, and
// Accept with the tolerance and fee checks and the one statement it writes.

#include "millage.h"

#include <array>
#include <optional>

namespace millage {

/// A district or ward as its box checks it: a number.
bool isNumericText(QStringView text);

/// A write that changes nothing on tbl_Twpboro's row of a district and ward: it takes
/// the lock of every save that adds Millfile rows of that district.
void lockMunicipality(db::Connection &c, const QString &district, const QString &ward);

/// tbl_Twpboro's row of a district and ward; empty when there is none.
db::Recordset municipalityRow(db::Connection &c, const QString &district, const QString &ward);

/// The billing time frame of a school district for a year: BillSchool and BillSchoolPC
/// of the first Millfile row of the year whose district and ward belong to the school
/// (tbl_Twpboro rows of that SchoolID), each its first letter or a blank; "L" and "L"
/// when the school has no row for the year.
struct SchoolTimeFrame
{
    QString billSchool = QStringLiteral("L"), billSchoolPC = QStringLiteral("L");
};
SchoolTimeFrame schoolTimeFrame(db::Connection &c, const db::Value &schoolId, const QString &taxYear);

/// The loader of the township form, in its order.
struct TownshipLookup
{
    enum class Stop { None, District, Year, County };
    Stop stop = Stop::None;
    Refusal refusal;                  ///< why the load stopped
    db::Recordset municipality;       ///< from the district check on
    db::Recordset countyRow;          ///< from the county check on
    db::Recordset districtRow;        ///< empty: a new row
    QString billCounty, billCountyPC; ///< the county row's letters (a blank when none)
    SchoolTimeFrame school;
    bool newRecord() const { return districtRow.eof(); }
};
TownshipLookup lookUpTownship(db::Connection &c, const MillKey &key);

/// The boxes the township form loads for a found row, by control name, as they show;
/// the tolerance and the fee formatted "$###.00". For a new row only the county boxes
/// and the county's tolerance and fee (unformatted) are given.
struct TownshipShown
{
    std::vector<std::pair<QString, QString>> boxes; ///< control name, text
    bool printEscrow = false, latePrintEscrow = false;
    QString billTwp, billTwpPC; ///< the letters as stored, trimmed
};
TownshipShown townshipShown(const TownshipLookup &l);

/// "$###.00": 5 shows $5.00, 12.5 $12.50, 0 $.00.
QString toleranceText(core::Money m);

/// The township form's boxes as Accept reads them.
struct TownshipScreen
{
    QString tmr, lmr, td, tp, tmo, tpc, pctd, pctp, tolerance, certFee;
    std::array<QString, 7> lines{}, lateLines{};
    QString phone, latePhone;
    bool printEscrow = false, latePrintEscrow = false;
    BillingDates re, pc;
    bool reEarly = false, reLate = false, pcEarly = false, pcLate = false;
};

/// Accept's steps 1 to 7: time frames, dates, blank numbers to 0, numbers, the
/// tolerance and the fee in 0 to 99.99. The rewrites stand whatever a later step
/// finds: the zeros once the dates passed, each amount's "$###.00" form once it passed.
struct TownshipAccept
{
    Refusal refusal;
    std::vector<std::pair<QString, QString>> rewrites; ///< control name, new text, in order
    db::Row values; ///< every column Accept writes but the key and the load's four letters
};
TownshipAccept checkTownship(const TownshipScreen &s);

/// The four letters a new row takes from the load.
struct LoadedLetters
{
    QString billCounty, billCountyPC, billSchool, billSchoolPC;
};

/// Writes the district row in one transaction: inserted with the key and the load's
/// letters when the load found none (shown is empty), else updated. A row added or
/// removed elsewhere since the load, or changed elsewhere in a column the save writes
/// (compared with shown, the row as the load read it), is refused, nothing written.
Saved writeTownship(db::Connection &c, const MillKey &key, const db::Recordset &shown, const db::Row &values,
                    const LoadedLetters &letters);

} // namespace millage
