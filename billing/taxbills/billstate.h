#pragma once

// The state one tax-bill run hands from section to section: the rows of the bill being
// printed, the district's and county's values loaded with the form, and the page
// positions the sections pass on. The run (taxbillrun) fills it for each bill and copy;
// PrintBillCopy (billcopy) reads it and moves the page positions on.

#include "billkind.h"
#include "rows.h"
#include "money.h"

#include <QDate>
#include <QString>

#include <array>

namespace taxbills {

/// Early ("E") or late ("L") billing time frame of a run.
enum class TimeFrame { Early, Late };

/// A special-tax slot of the county's table, in TaxKey order (real estate).
struct SpecialTaxSlot
{
    QString name; ///< Desc1: its first 10 characters, upper-cased, blank-padded
    double millage = 0;
    QString taxKey; ///< 6 characters
};

struct BillRunState
{
    data::BillKind kind = data::BillKind::RealEstate;
    TimeFrame timeFrame = TimeFrame::Early;
    bool byBillNo = true; ///< bill-number order, else ZIP-code order (the mailer page's sequence)
    QDate printDate;      ///< the day of printing (the barcode's year)

    // Loaded with the form / at the start of the run.
    db::Recordset districtRow;     ///< Millfile row of the collector's district and ward
    db::Recordset municipalityRow; ///< tbl_Twpboro row of the collector's district and ward
    QString municipalityName;      ///< 30 characters
    QString countyName;            ///< 30 characters
    db::Recordset countyTableRow;  ///< tbl_County row

    // Real-estate county values.
    double countyMillage = 0;
    double countyDebtMillage = 0;
    double countyDiscountPct = 0;
    double countyPenaltyPct = 0;
    QString countyDebtName;
    /// Slots 1 to 4 at indexes 0 to 3; the bill prints slots 1 to 3. An empty slot's name is
    /// ten blanks.
    std::array<SpecialTaxSlot, 4> specialTaxSlots{};

    // Per-capita county values.
    double countyOccupationMillage = 0;
    double countyPerCapitaMillage = 0;
    double countyPerCapitaDiscountPct = 0;
    double countyPerCapitaPenaltyPct = 0;

    bool countyBilled = false;
    bool twpBilled = false;
    bool schoolBilled = false;
    // Per-capita second notices.
    bool secondNotice = false;
    bool countyPaid = false;
    bool twpPaid = false;
    bool schoolPaid = false;

    // The bill being printed: current rows.
    db::Recordset masterRows; ///< ZRMaster / PCMaster rows in print order, positioned
    db::Recordset billRow;    ///< amounts, assessment, exclusions, instalments
    db::Recordset addressRow; ///< name and address
    QString fullName;         ///< per-capita addressee in capitals (BuildFullName)

    // Page state handed from section to section (twips).
    int copyTop = 0;
    int lineY = 0;
    int tableTop = 0;
    int totalRowBottom = 0; ///< per capita
    int copyBottom = 0;     ///< real estate
    int copyEnd = 0;        ///< real estate: the bottom edge of the return box, the copy's lowest mark
    /// Real estate: the collector's copy stands on a page of its own (the sheet does
    /// not fit the printer's page), so it keeps its label though it is in the upper half.
    bool collectorCopyAlone = false;
    QString collectorTitle;
    int officeHoursX = 0;

    core::Money totalDiscount;
    core::Money totalFace;
    core::Money totalPenalty;

    int mailersPrinted = 0;
    int mailerSequence = 0;
};

} // namespace taxbills
