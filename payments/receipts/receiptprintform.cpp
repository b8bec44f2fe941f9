/*
 * Runs one receipt through the receipt printer and words what the user is told around it. The two
 * global print functions differ only in the bill kind they hand to printReceipt, which chooses the
 * printer, gathers the source, names the document and draws the copies on a page frame.
 * selectReceiptPrinter can also be called alone, so that a window can refuse before it asks for
 * copies. AskNumberOfCopies returns its answer instead of storing it, and the caller passes that
 * number on to the print.
 */
#include "receiptprintform.h"

#include "dialogs.h"
#include "documentlayouts.h"
#include "printers.h"
#include "selectprinter.h"

#include <cmath>

using data::BillKind;

namespace receipts {

namespace {

bool printReceipt(const data::DistrictContext &district, BillKind kind, const QString &callerName,
                  const ReceiptBoxes &boxes, const db::Row &receipt, int copies)
{
    // A receipt printer that is gone, stopped or without letter paper is named; nothing
    // prints elsewhere. A payment's receipt is named too, to be printed later; a reprint
    // window keeps its receipt shown.
    const bool reprint = callerName.endsWith(u"ReprintReceipt");
    // The empty number sent for a reprint drops the "payment was saved" sentence from the refusal.
    if (!selectReceiptPrinter(reprint ? QString() : receipt.get(u"Recnum").toString()))
        return false;
    // Loaded before the document is named or a frame exists, so a missing Millfile row throws
    // while nothing has been started on the printer.
    const ReceiptSource source = loadReceiptSource(district, kind, callerName, boxes, receipt);
    // Real-estate and per-capita receipts of one day share their numbers: the name tells them apart.
    print::setDocumentName((kind == BillKind::RealEstate ? QStringLiteral("Real Estate Receipt ")
                                                         : QStringLiteral("Per Capita Receipt ")) +
                           receipt.get(u"Recnum").toString());
    print::setReprintPlace(QStringLiteral("Print it again from Reprint Receipt."));
    report::PageFrame frame(print::currentPrinter(), receiptSetup());
    drawReceipt(frame, source, copies);
    print::setReprintPlace(QString()); // no copies, no document: nothing left for the next one
    // With 0 copies the run goes through without a page and returns false, so the caller does not
    // report a printed receipt.
    return copies > 0;
}

} // namespace

bool selectReceiptPrinter(const QString &recnum)
{
    // An empty recnum passes an empty extra text, so only the printer's own trouble is told.
    return SelectAssignedPrinter(
        QStringLiteral("Receipt"), QStringLiteral("There is currently no receipt printer assigned."),
        recnum.isEmpty() ? QString()
                         : QStringLiteral("The payment was saved as receipt %1, but its receipt was not printed. "
                                          "Print it from Reprint Receipt.")
                               .arg(recnum));
}

QString notPrintedMessage(const print::PrintError &error, const QString &recnum, const QString &again)
{
    const QString subject = QStringLiteral("The receipt for receipt %1").arg(recnum);
    switch (error.kind()) {
    case print::PrintError::Kind::Waiting:
    case print::PrintError::Kind::Held:
        // It prints once the queue goes on: printing it again would print it twice.
        return error.told(subject);
    // The outcome is not known, so the advice becomes conditional: "Print it again." is joined on
    // as "If it did not come out, print it again."
    case print::PrintError::Kind::Unknown:
        return error.told(subject) + QStringLiteral(" If it did not come out, ") + again.left(1).toLower() +
               again.mid(1);
    // These kinds leave the switch for the plain ending, where the advice follows as its own
    // sentence. They are listed without a default so that the compiler can point out a kind added
    // later.
    case print::PrintError::Kind::Failed:
    case print::PrintError::Kind::Unwritten:
    case print::PrintError::Kind::Other:
        break;
    }
    return error.told(subject) + u' ' + again;
}

std::optional<int> AskNumberOfCopies()
{
    const QString title = QStringLiteral("Print Receipt");
    for (;;) {
        const QString answer =
            InputBox(QStringLiteral("Enter the number of receipts to print:"), title, QStringLiteral("1"));
        // Only a truly empty answer counts as a cancel; spaces alone go on to the number test and
        // are refused there. Answering No to the cancel question asks for the copies again.
        if (answer.isEmpty()) {
            if (MsgBox(QStringLiteral("Are you sure you want to cancel the printing of this receipt?"),
                       mb::YesNo + mb::Question, QStringLiteral("Cancel Print Receipt")) == mb::Yes) {
                MsgBox(QStringLiteral("Receipt NOT printed."), mb::Exclamation, title);
                return std::nullopt;
            }
            continue;
        }
        bool numeric = false;
        const double value = answer.trimmed().toDouble(&numeric);
        if (!numeric || !std::isfinite(value)) {
            MsgBox(QStringLiteral("Number Of Receipts Must Be Numeric."), mb::Exclamation, title);
            continue;
        }
        const double copies = std::nearbyint(value); // halves to the even number
        // The range is tested after rounding: 9.4 becomes 9 and passes, 9.5 becomes 10 and is
        // refused, 2.5 becomes 2, and -0.4 becomes zero and passes.
        if (copies < 0 || copies > 9) {
            MsgBox(QStringLiteral("Invalid Number Of Receipts. Number must be between 0 and 9."), mb::Exclamation,
                   title);
            continue;
        }
        return int(copies);
    }
}

} // namespace receipts

bool PrintREReceipt(const data::DistrictContext &district, const QString &callerName,
                    const receipts::ReceiptBoxes &boxes, const db::Row &receipt, int copies)
{
    return receipts::printReceipt(district, BillKind::RealEstate, callerName, boxes, receipt, copies);
}

bool PrintPCReceipt(const data::DistrictContext &district, const QString &callerName,
                    const receipts::ReceiptBoxes &boxes, const db::Row &receipt, int copies)
{
    return receipts::printReceipt(district, BillKind::PerCapita, callerName, boxes, receipt, copies);
}
