#pragma once

// What one copy of a tax bill prints, read from the run's rows before anything is drawn:
// the texts as they print, the amounts in money, the levy rows chosen by their rules.
// The drawing (billcopy, one file a kind) reads this and the run's page state alone.

#include "billcopy.h"
#include "levy.h"
#include "money.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace taxbills {

/// One row of the amounts table: its label, its millage (none on per-capita rows and a
/// folded special-tax row), and its three amounts (none on a millage-only row).
struct LevyRow
{
    QString label;
    std::optional<double> millage;
    bool amounts = false;
    core::Money discount, face, penalty;
};

/// The Act 1 exclusions of a real-estate bill, printed when their sum is above 0 and the
/// school is billed.
struct Act1Exclusions
{
    core::Money homestead, farmstead;
};

struct BillCopy
{
    // The heading.
    QString title;                         ///< with the tax year and the trimmed municipality name
    QString collector;                     ///< the line under "Payable To:"
    std::array<QString, 7> collectorLines; ///< Line1..7, late bills LateLine1..7
    QString county;                        ///< trimmed
    QString billNo;
    QString barcode;

    // The amounts table; a date that is not on file prints empty.
    QString discountDate, faceDate1, faceDate2, penaltyDate; ///< MM/dd/yy
    QString mailingDate;                                     ///< MM/dd/yyyy
    RateLines rates;
    QList<LevyRow> rows;                   ///< in print order
    int rowsLeftOut = 0;                   ///< per capita: the rows not printed, each an empty line before the total
    std::optional<data::Triple> reduction; ///< real estate: the property tax reduction (ExcFace)

    // The property block.
    QString controlNumber; ///< district-ward-control
    QString map;           ///< Desc1 trimmed, in 30 characters
    QString municipality;  ///< Twpboro as stored
    QString schoolName;    ///< empty when the school is not billed
    QString desc2, desc3;
    QString deedRef; ///< trimmed; a lone "/" prints empty
    QString acreage;
    core::Money land, improvements; ///< null counts as 0
    std::optional<Act1Exclusions> act1;

    // The addressee and the terms.
    QString name;    ///< real estate: Name in capitals; per capita: the run's full name
    QString coOwner; ///< in capitals
    QString addr1, addr2, cityLine;
    QString lastDate;        ///< MM/dd/yyyy: pay the collector before it
    QString taxDate;         ///< real estate: payable to the Tax Claim Bureau from it
    QString claimBureau;     ///< real estate: the county's address line
    QString collectionYear;  ///< per capita: the year after the early last date
    bool escrowNote = false; ///< real estate: PrintEscrow (LatePrintEscrow) is 1
    QString chiefClerkPhone; ///< per capita
};

/// The copy of the bill that state.masterRows is on, from state.billRow, addressRow,
/// the run's district, county and billed flags (see PrintBillCopy). A null amount or
/// text reads as 0 or empty.
BillCopy BuildBillCopy(const BillRunState &state);

} // namespace taxbills
