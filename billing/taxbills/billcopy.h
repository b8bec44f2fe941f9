#pragma once

// One copy of a tax bill drawn on a surface in twips: heading and bill barcode, the
// amounts table with its periods and rate lines, the levy rows and total, the property
// block, the addressee, the payment terms and the copy's label. The run sets
// state.copyTop and calls PrintBillCopy once for each copy of a sheet. The copy's rows
// are read first (BuildBillCopy, billcopyrows.h), then drawn: the parts both kinds share
// in billcopy.cpp, each kind's own in billcopyrealestate.cpp and billcopypercapita.cpp.

#include "billkind.h"
#include "billstate.h"

#include <QDate>
#include <QString>

class DrawingSurface;

namespace taxbills {

/// Prints one copy of the bill that state.masterRows is on (real estate or per capita
/// by state.kind) from state.copyTop down, with the amounts of state.billRow, the name
/// and address of state.addressRow (per capita: state.fullName, which the run builds
/// for the address row before the copy) and the run's district, county and billed
/// flags. Moves the page state on (lineY, tableTop, totalRowBottom, copyBottom for real
/// estate) and the copy's totals. A null amount or text prints as 0 or empty.
///
/// Nothing on a copy overprints anything else: when the real-estate levy rows and the
/// reduction run into the total line, the total, the frame's bottom and everything
/// below move down by as much (and when the rows alone reach the total's place, the
/// reduction follows them without its empty line), so copyBottom moves with them.
void PrintBillCopy(DrawingSurface &printer, BillRunState &state);

/// The bill's barcode kind: "20" real estate early, "30" late; "21" per capita early, "31" late.
QString BarcodeKind(data::BillKind kind, TimeFrame frame);

/// The Code 39 text that identifies a bill: "*(", the kind, the printing date's year in
/// two digits, the district and the control number as stored, "*".
QString BillBarcode(data::BillKind kind, TimeFrame frame, const QDate &printDate, const QString &district,
                    const QString &control);

/// The collector's title: when the trimmed municipality name ends in "Township" (any
/// letter case), the proper-cased name without that word and " Twp Tax Coll."; else the
/// proper-cased name and " Tax Coll.". twpboro is the stored name the title is made of.
/// Neither padded nor cut.
QString CollectorTitle(const QString &municipalityName, const QString &twpboro);

/// The collector's line under "Payable To:" as the bill heading prints it: the title in
/// 40 characters, or on late per-capita bills the proper-cased name and " Tax Coll."
/// with no "Township" shortening and no cut.
QString HeadingCollectorLine(data::BillKind kind, TimeFrame frame, const QString &municipalityName,
                             const QString &twpboro);

/// A percentage stored in percent units as the bills print it: 2.5 gives "2.5%".
QString FormatRate(double percent);

/// The discount and penalty rate lines beside the amounts table.
struct RateLines
{
    QString discount;
    QString penalty;
};
RateLines BuildRateLines(const BillRunState &state);

/// The ChiefClerkPhone setting: the number in the per-capita statement of rights
/// (empty unless set).
QString ChiefClerkPhone();

} // namespace taxbills
