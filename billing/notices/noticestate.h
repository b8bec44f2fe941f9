#pragma once

// The state a second-notice run hands to its pages: the bill being printed (its master
// row, the rows of its amounts and of its address), the district's and the county's
// values of the typed tax year, the bodies billed in the chosen time frame, the page
// margins and the penalty boxes. The run (noticerun) sets it for each bill; the pages
// (noticepages) and the amounts table (noticeamounts) only read it.

#include "billkind.h"
#include "rows.h"

#include <QString>

#include <array>

namespace notices {

/// The billing time frame a run covers.
enum class TimeFrame { Early, Late, EarlyAndLate };

/// The four "Do Not Print ... Penalty" boxes of the real-estate window.
struct PenaltyBoxes
{
    bool county = false;
    bool municipal = false;
    bool school = false;
    bool instalment = false;
};

/// A special-tax slot of the bill's district (real estate).
struct SpecialSlot
{
    QString name = QString(10, u' '); ///< Desc1 upper-cased, padded or cut to 10
    double mill = 0;
};

struct NoticeState
{
    data::BillKind kind = data::BillKind::RealEstate;
    TimeFrame frame = TimeFrame::Early;
    QString taxYear;        ///< the year box as typed: the rows' year and the title's
    double leftMargin = 0;  ///< twips every page item moves right
    double topMargin = 0;   ///< twips every page item moves down
    PenaltyBoxes noPenalty; ///< real estate

    db::Recordset noticeBills; ///< the selected master rows, on the bill being printed
    db::Recordset amountRow;   ///< its latest snapshot when AdjFlag is "A", else the master row
    db::Recordset addressRow;  ///< its latest address change when CAddrFlag is "A", else the master row

    db::Recordset districtRow;     ///< Millfile of the bill's district and ward, typed year (may be empty)
    db::Recordset municipalityRow; ///< tbl_Twpboro of the bill's district and ward (may be empty)
    QString municipalityName;      ///< its Twpboro in 30 characters

    // The county row of the typed year.
    double countyMillage = 0;          ///< real estate: SMR
    double countyDebtMillage = 0;      ///< real estate: S1MR
    QString countyDebtName;            ///< real estate: S1TaxName in 10 characters
    double countyPerCapitaAmount = 0;  ///< per capita: SPC
    double countyOccupationAmount = 0; ///< per capita: SMO

    std::array<SpecialSlot, 3> specials{}; ///< real estate: slots 1 to 3

    bool countyBilled = false;
    bool twpBilled = false;
    bool schoolBilled = false;
};

/// A column of a row that may be missing (an empty recordset): null then.
inline db::Value field(const db::Recordset &row, const char *column)
{
    return row.eof() ? db::Value() : row[column];
}

inline QString text(const db::Recordset &row, const char *column)
{
    return field(row, column).toString();
}

} // namespace notices
