/*
 * Prints receipts with the copies and the district taken from shared program variables.
 * AskNumberOfCopies must succeed first, because it leaves the count in NumberOfCopies, which
 * printReceipt reads later. The two global functions only fix the bill kind. The rows the receipt
 * is drawn from are gathered from CurrentDistrict at the moment of printing.
 */
#include "receiptprinting.h"

#include "dialogs.h"
#include "printers.h"
#include "publicvariables.h"
#include "selectprinter.h"

#include <cmath>

using data::BillKind;

namespace receipts {

namespace {

bool printReceipt(BillKind kind, const QString &callerName, const ReceiptBoxes &boxes, const db::Recordset &receipt)
{
    // Assigning the printer comes first because the paper check and the page frame both ask for
    // the current printer.
    if (!SelectAssignedPrinter(QStringLiteral("Receipt"), QStringLiteral("There is currently no receipt printer assigned.")))
        return false;
    // A receipt printer without letter paper is named; nothing prints elsewhere.
    const QString refusal = receiptPaperRefusal(print::currentPrinterName());
    // An empty refusal means the paper will do; otherwise the text itself is shown and the run
    // ends before any row is loaded.
    if (!refusal.isEmpty()) {
        MsgBox(refusal, mb::Critical, QStringLiteral("Printer Error"));
        return false;
    }
    // Reads CurrentDistrict as it stands now, so a district changed between the payment and the
    // print changes the rows used.
    const ReceiptSource source = loadReceiptSource(CurrentDistrict, kind, callerName, boxes, receipt);
    // Real-estate and per-capita receipts of one day share their numbers: the name tells them apart.
    print::setDocumentName((kind == BillKind::RealEstate ? QStringLiteral("Real Estate Receipt ")
                                                         : QStringLiteral("Per Capita Receipt "))
                           + receipt[u"Recnum"].toString());
    report::PageFrame frame(print::currentPrinter(), receiptSetup());
    drawReceipt(frame, source, NumberOfCopies);
    // A count of 0 is a valid answer but yields false here, as no page came out.
    return NumberOfCopies > 0;
}

} // namespace

// Returns false only for a confirmed cancel, and NumberOfCopies then keeps its earlier value, so a
// caller must not print after false.
bool AskNumberOfCopies()
{
    const QString title = QStringLiteral("Print Receipt");
    for (;;) {
        // CopiesAnswer is shared too and holds the last text typed, even one that was refused.
        CopiesAnswer = InputBox(QStringLiteral("Enter the number of receipts to print:"), title, QStringLiteral("1"));
        if (CopiesAnswer.isEmpty()) {
            if (MsgBox(QStringLiteral("Are you sure you want to cancel the printing of this receipt?"),
                       mb::YesNo + mb::Question, QStringLiteral("Cancel Print Receipt"))
                == mb::Yes) {
                MsgBox(QStringLiteral("Receipt NOT printed."), mb::Exclamation, title);
                return false;
            }
            continue;
        }
        bool numeric = false;
        const double value = CopiesAnswer.trimmed().toDouble(&numeric);
        // Text such as "inf" converts without an error, so finiteness is tested separately before
        // the value is rounded.
        if (!numeric || !std::isfinite(value)) {
            MsgBox(QStringLiteral("Number Of Receipts Must Be Numeric."), mb::Exclamation, title);
            continue;
        }
        const double copies = std::nearbyint(value); // halves to the even number
        // Checked on the rounded value: 3.5 counts as 4, while 9.5 rounds to 10 and is asked
        // again.
        if (copies < 0 || copies > 9) {
            MsgBox(QStringLiteral("Invalid Number Of Receipts. Number must be between 0 and 9."), mb::Exclamation,
                   title);
            continue;
        }
        // Stored only once both tests have passed, so a refused answer never reaches the shared
        // count.
        NumberOfCopies = int(copies);
        return true;
    }
}

} // namespace receipts

bool PrintREReceipt(const QString &callerName, const receipts::ReceiptBoxes &boxes, const db::Recordset &receipt,
                    const db::Recordset &master, const db::Recordset &twpboro)
{
    (void)master;
    (void)twpboro;
    return receipts::printReceipt(BillKind::RealEstate, callerName, boxes, receipt);
}

bool PrintPCReceipt(const QString &callerName, const receipts::ReceiptBoxes &boxes, const db::Recordset &receipt,
                    const db::Recordset &master, const db::Recordset &twpboro)
{
    (void)master;
    (void)twpboro;
    return receipts::printReceipt(BillKind::PerCapita, callerName, boxes, receipt);
}
