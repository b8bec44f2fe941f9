#pragma once

// The receipt: the rows it is drawn from and the one routine that draws its pages on
// a page frame. The print run on the receipt printer, with the copies question, is the
// windows' side (receiptprintform.h):
//
//     const receipts::ReceiptSource source =
//         receipts::loadReceiptSource(m_district, kind, objectName(), boxes, receipt);
//     report::PageFrame frame(print::currentPrinter(), receipts::receiptSetup());
//     receipts::drawReceipt(frame, source, copies);

#include "billkind.h"
#include "rows.h"
#include "districtcontext.h"
#include "pageframe.h"
#include "receivepayment.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace receipts {

/// The texts of the calling window's boxes that the party block prints, as the window
/// shows them (untrimmed). The per-capita receipt reads no co-owner, map, description
/// or assessment box.
struct ReceiptBoxes
{
    QString payor, pAddr1, pAddr2, pCity, pState, pZipCode, pZipCode2;
    QString name, coOwner, addr1, addr2, city, state, zipCode, zipCode2;
    QString checknum, control;
    QString map, desc1, desc2, desc3, assLand, assImpr;
};

/// "*(40" (real estate) or "*(41" (per capita), the receipt number as stored, "*".
QString receiptBarcode(data::BillKind kind, const QString &recnum);

/// Everything one run draws from, read once for all its copies.
struct ReceiptSource
{
    data::BillKind kind = data::BillKind::RealEstate;
    QString callerName; ///< objectName of the calling window
    ReceiptBoxes boxes;
    db::Row receipt;           ///< the receipt row
    db::Recordset twpboro;     ///< the collector's tbl_Twpboro row
    db::Recordset districtRow; ///< Millfile row of the collector's district and ward
    /// The municipality's word on its amounts rows: "TOWNSHIP", "BOROUGH", "CITY", or
    /// "MUNICIPALITY" for any other flag.
    QString levyWord;
    /// Its word on the credit line: "Township", "Borough", "City"; none for any other
    /// flag, which leaves the municipality off the line.
    QString creditWord;
    // From the county row of Millfile.
    double countyMillage = 0;     ///< SMR (real estate)
    double countyDebtMillage = 0; ///< S1MR (real estate)
    QString countyDebtName;       ///< S1TaxName, trimmed (real estate)
    double countyPerCapita = 0;   ///< SPC (per capita)
    double countyOccupation = 0;  ///< SMO (per capita)
    // The district's special taxes in TaxKey order; slots past three are not read.
    QStringList specialNames;
    QList<double> specialMills;
};

/// Gathers a receipt's source: the county and district rows of Millfile, the
/// municipality and (real estate) the special taxes, all of the collector's district
/// as the context holds them. A missing county or district row of Millfile is a
/// std::runtime_error that names it; nothing has been drawn then. receipt: the row as
/// written (a payment's own) or read back (a reprint); only VDate may be absent.
ReceiptSource loadReceiptSource(const data::DistrictContext &district, data::BillKind kind, const QString &callerName,
                                const ReceiptBoxes &boxes, const db::Row &receipt);

/// The receipt's page set-up: portrait letter, "Arial".
report::PageSetup receiptSetup();

/// Draws copies pages of the receipt in one document on the frame (one page a copy,
/// each ended) and ends the document. An error while drawing leaves the document
/// open for the frame to abandon.
void drawReceipt(report::PageFrame &frame, const ReceiptSource &source, int copies);

/// The levy lines the per-capita reprint window shows: the payment window's layout,
/// but the county lines go by the county's per-capita and occupation amounts (SPC,
/// SMO), which the receipt prints, where the payment window goes by its millages.
payments::LevyLayout perCapitaReprintLayout(const data::DistrictContext &district);

/// A receipt's amounts as the reprint windows show them: each levy line's face, discount
/// and penalty to the cent, in the kind's levy-line order, and their sums by body and in
/// all. All are zero when the recordset is not on a row.
struct ReceiptAmounts
{
    QList<core::Money> lines;
    std::array<core::Money, 3> bodies{}; ///< county, municipality, school
    core::Money total;
};
ReceiptAmounts receiptAmounts(data::BillKind kind, const db::Recordset &receipt);

} // namespace receipts
