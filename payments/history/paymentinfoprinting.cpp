/*
 * Prints one bill's payment record from a bill row and a municipality row, both handed on to the
 * drawing routine for the bill kind. The printer must be chosen first, since that routine draws
 * straight on the current printer, and the closing message follows only a drawing that succeeded.
 */
#include "paymentinfoprinting.h"

#include "currentbill.h"
#include "dialogs.h"
#include "printers.h"
#include "printpaymentinfo.h"
#include "selectprinter.h"

using data::BillKind;

namespace {

void printPaymentInfo(BillKind kind, const db::Recordset &billRow, const db::Recordset &twpboro)
{
    if (!SelectAssignedPrinter(QStringLiteral("Letter"), QStringLiteral("There is currently no LETTER size printer assigned.")))
        return;
    print::setDocumentName(QStringLiteral("Payment Record ") + billRow[u"BillNo"].toString().trimmed());
    const bool re = kind == BillKind::RealEstate;
    // Both drawing routines share one signature, so the kind picks the function and the call
    // follows at once; false means that nothing was drawn.
    if (!(re ? paymentinfo::drawREPaymentInfo : paymentinfo::drawPCPaymentInfo)(print::currentPrinter(), billRow,
                                                                                 twpboro)) {
        MsgBox(data::integrityMessage(data::Integrity::IncompleteAddress), mb::Critical,
               QString::fromLatin1(data::IntegrityErrorTitle));
        return;
    }
    MsgBox(QStringLiteral("Printing Complete"), mb::OKOnly, QStringLiteral("Print Payment Info"));
}

} // namespace

void PrintREPaymentInfo(const db::Recordset &billRow, const db::Recordset &twpboro)
{
    printPaymentInfo(BillKind::RealEstate, billRow, twpboro);
}

void PrintPCPaymentInfo(const db::Recordset &billRow, const db::Recordset &twpboro)
{
    printPaymentInfo(BillKind::PerCapita, billRow, twpboro);
}
