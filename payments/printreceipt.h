#pragma once

// Receipts on the receipt printer: the real-estate and per-capita print runs, the
// copies question that comes before them, and the one routine that draws the pages.
//
// How a payment window prints the receipt it has just saved:
//
//     if (chkPrintReceipt->Value() == 1 && receipts::AskNumberOfCopies() && NumberOfCopies > 0) {
//         const db::Recordset receipt = MainConnection.query(
//             QStringLiteral("SELECT * FROM ZRReceipt WHERE Recnum = ?"), {recnum});
//         const db::Recordset master = ...; // the ZRMaster row of the bill
//         PrintREReceipt(*this, receipt, master, m_twpboro);
//     }
//
// The window is read by the objectName of its controls (txtPayor, txtPAddr1, ...; see
// ReceiptBoxes), so a calling form sets objectName on every one of them, and its own
// objectName is its class name (instance<T>() sets that). Only the reprint windows,
// "frmREReprintReceipt" and "frmPCReprintReceipt", get "DUPLICATE RECEIPT".

#include "billkind.h"
#include "database.h"

#include <QList>
#include <QString>
#include <QStringList>

class DrawingSurface;
class QWidget;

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

/// Reads the boxes from a window by the objectName of its text and combo boxes
/// (txtPayor, txtPAddr1, txtPAddr2, txtPCity, cboPState, txtPZipCode, txtPZipCode2,
/// txtName, txtAddr1, txtAddr2, txtCity, cboState, txtZipCode, txtZipCode2,
/// txtChecknum, txtControl, and for real estate also txtCoOwner, txtMap, txtDesc1,
/// txtDesc2, txtDesc3, txtAssLand, txtAssImpr). A box the window lacks is a
/// programming error: std::invalid_argument naming it.
ReceiptBoxes receiptBoxesOf(const QWidget &window, data::BillKind kind);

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

/// The copies question of the payment and reprint windows: asks "Enter the number of
/// receipts to print:" into CopiesAnswer until it gets a number from 0 to 9, which goes
/// into NumberOfCopies, and returns true. An empty answer confirmed as a cancel shows
/// "Receipt NOT printed." and returns false, NumberOfCopies unchanged.
bool AskNumberOfCopies();

/// The first Millfile row of a district and ward: the row of CurrentTaxYear when there
/// is one, else the first in stored order. Empty when there is none.
db::Recordset millfileRow(const QString &district, const QString &ward);

} // namespace receipts

/// Prints NumberOfCopies copies of a real-estate receipt on the receipt printer.
/// receipt: the ZRReceipt row; master: the bill's ZRMaster row (kept for the callers'
/// symmetry, nothing of it is printed); twpboro: the collector's tbl_Twpboro row.
/// Without a receipt printer assigned it shows "There is currently no receipt printer
/// assigned." and prints nothing. Returns whether at least one copy was printed.
bool PrintREReceipt(const QString &callerName, const receipts::ReceiptBoxes &boxes, const db::Recordset &receipt,
                    const db::Recordset &master, const db::Recordset &twpboro);
/// The same, reading the boxes and the name from the calling window.
bool PrintREReceipt(const QWidget &caller, const db::Recordset &receipt, const db::Recordset &master,
                    const db::Recordset &twpboro);

/// The per-capita twins, over PCReceipt and PCMaster rows.
bool PrintPCReceipt(const QString &callerName, const receipts::ReceiptBoxes &boxes, const db::Recordset &receipt,
                    const db::Recordset &master, const db::Recordset &twpboro);
bool PrintPCReceipt(const QWidget &caller, const db::Recordset &receipt, const db::Recordset &master,
                    const db::Recordset &twpboro);
