#pragma once

// The receipt: the rows it is drawn from and the one routine that draws its pages on
// any surface. The print run on the receipt printer, with the copies question, is the
// windows' side (receiptprinting.h).

#include "billkind.h"
#include "database.h"

#include <QList>
#include <QString>
#include <QStringList>

class DrawingSurface;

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
    QString callerName;          ///< objectName of the calling window
    ReceiptBoxes boxes;
    db::Recordset receipt;       ///< positioned on the receipt row
    db::Recordset twpboro;       ///< positioned on the collector's tbl_Twpboro row
    db::Recordset districtRow;   ///< Millfile row of the municipality's district and ward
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

/// Reads the county row, the district row of the municipality row's district and ward
/// and (real estate) the special taxes on MainConnection. A missing county or district
/// row of Millfile is a std::runtime_error that names it; nothing has been drawn then.
ReceiptSource loadReceiptSource(data::BillKind kind, const QString &callerName, const ReceiptBoxes &boxes,
                                const db::Recordset &receipt, const db::Recordset &twpboro);

/// Draws copies pages of the receipt on surface (portrait letter, one page a copy) and
/// ends the document. An error while drawing abandons the document and propagates.
void drawReceipt(DrawingSurface &surface, const ReceiptSource &source, int copies);

/// The first Millfile row of a district and ward: the row of CurrentTaxYear when there
/// is one, else the first in stored order. Empty when there is none.
db::Recordset millfileRow(const QString &district, const QString &ward);

} // namespace receipts
