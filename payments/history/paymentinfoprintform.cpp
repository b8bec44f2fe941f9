/*
 * Runs the letter-printer side of one bill's payment record, with one routine shared by the
 * real-estate and per-capita entry points, which differ only in the bill kind they pass. The order
 * matters: choose the printer, name the job, gather the record, then build the page frame and
 * draw. Because gathering comes before the frame, a bill that fails there leaves no half-drawn
 * page.
 */
#include "paymentinfoprintform.h"

#include "currentbill.h"
#include "dialogs.h"
#include "printers.h"
#include "printpaymentinfo.h"
#include "publicvariables.h"
#include "selectprinter.h"

using data::BillKind;

namespace {

void printPaymentInfo(const data::DistrictContext &district, BillKind kind, const db::Recordset &billRow)
{
    if (!SelectAssignedPrinter(QStringLiteral("Letter"),
                               QStringLiteral("There is currently no LETTER size printer assigned.")))
        return;
    print::setDocumentName((kind == BillKind::RealEstate ? QStringLiteral("Real Estate Payment Record ")
                                                         : QStringLiteral("Per Capita Payment Record ")) +
                           billRow[u"BillNo"].toString().trimmed());
    const std::optional<paymentinfo::PaymentRecord> record =
        paymentinfo::paymentRecord(MainConnection, district, kind, billRow);
    if (!record) {
        MsgBox(data::integrityMessage(data::Integrity::IncompleteAddress), mb::Critical,
               QString::fromLatin1(data::IntegrityErrorTitle));
        return;
    }
    report::PageFrame frame(print::currentPrinter(), paymentinfo::paymentRecordSetup());
    // A job the queue is still printing says it once it has printed.
    print::setPrintedNotice(QStringLiteral("Printing Complete"));
    paymentinfo::drawPaymentRecord(frame, *record);
    // The empty text keeps a later print run from inheriting this notice.
    print::setPrintedNotice(QString());
    // A followed job reports its own end through the notice, so the box would tell the user twice.
    if (!print::lastJobFollowed())
        MsgBox(QStringLiteral("Printing Complete"), mb::OKOnly, QStringLiteral("Print Payment Info"));
}

} // namespace

void PrintREPaymentInfo(const data::DistrictContext &district, const db::Recordset &billRow)
{
    printPaymentInfo(district, BillKind::RealEstate, billRow);
}

void PrintPCPaymentInfo(const data::DistrictContext &district, const db::Recordset &billRow)
{
    printPaymentInfo(district, BillKind::PerCapita, billRow);
}
