/*
 * Keeps a table from form names to functions that open those forms, and registers the concrete
 * windows with the window driver. find() and all() read the table, while registerWindowEntries()
 * stores lambdas through the windows setters, so a window can be reached by its purpose and bill
 * kind instead of its class. Both routes end in instance<T>(), which is called when an opener or
 * lambda runs, not when it is stored. Registration therefore opens nothing, but it has to be done
 * before a window is driven through those entries.
 */
#include "formcatalog.h"

#include "frmBackupData.h"
#include "frmPCAdjustTaxBill.h"
#include "frmREAdjustTaxBill.h"
#include "frmREAddressChange.h"
#include "frmPCAddressChange.h"
#include "frmREPrintAddressReport.h"
#include "frmPCPrintAddressReport.h"
#include "frmKDV.h"
#include "frmMaintainMillagesCounty.h"
#include "frmMaintainMillagesSchool.h"
#include "frmMaintainMillagesTownship.h"
#include "frmMessage.h"
#include "frmPCRefund.h"
#include "frmPrintPreview.h"
#include "frmRERefund.h"
#include "frmPCDistributeReceipts.h"
#include "frmPCQueryIndividual.h"
#include "frmREQueryIndividual.h"
#include "frmScanData.h"
#include "frmPCPrintReceiptReport.h"
#include "frmPCPrintAdjustmentReport.h"
#include "frmPCDistributeReceiptsReversal.h"
#include "frmPCVoidReceipt.h"
#include "frmPCQueryReceipts.h"
#include "frmPCQueryZR.h"
#include "frmREQueryReceipts.h"
#include "frmREQueryZR.h"
#include "frmREDistributeReceipts.h"
#include "frmREPrintReceiptReport.h"
#include "frmREPrintAdjustmentReport.h"
#include "frmREPrintSummaryReport.h"
#include "frmPCPrintSummaryReport.h"
#include "frmREDistributeReceiptsReversal.h"
#include "frmREPrintDistributionCounty.h"
#include "frmREPrintDistributionSchool.h"
#include "frmREPrintDistributionTwp.h"
#include "frmPCPrintDistributionCounty.h"
#include "frmPCPrintDistributionSchool.h"
#include "frmPCPrintDistributionTwp.h"
#include "frmPCReceivePayment.h"
#include "frmREMortgageCompanies.h"
#include "frmREReceivePayment.h"
#include "frmREReprintReceipt.h"
#include "frmPCReprintReceipt.h"
#include "frmREVoidReceipt.h"
#include "frmRestoreData.h"
#include "frmVerifyData.h"
#include "frmEmailDataFile.h"
#include "frmEmailDataFileCounty.h"
#include "frmSelectPrinter.h"
#include "frmPCDistributeRefunds.h"
#include "frmPCPrintDistributionRefunds.h"
#include "frmPCTransferDistributionDesktop.h"
#include "frmPCTransferDistributionEMail.h"
#include "frmREDistributeRefunds.h"
#include "frmREPrintDistributionRefunds.h"
#include "frmRETransferDistributionDesktop.h"
#include "frmRETransferDistributionEMail.h"
#include "frmREPrintTaxBills.h"
#include "frmPCPrintTaxBills.h"
#include "frmRECallerComments.h"
#include "frmPCCallerComments.h"
#include "frmRECertification.h"
#include "frmRECertificationCompany.h"
#include "frmImportComments.h"
#include "frmREPrintSecondNotices.h"
#include "frmPCPrintSecondNotices.h"
#include "frmREPrint3UpLabels.h"
#include "frmPCPrint3UpLabels.h"
#include "frmLateBillingRoutines.h"
#include "frmREPrintIneligibleAct1.h"
#include "frmREPrintAct1ZeroAmounts.h"
#include "frmAct169Report.h"
#include "frmRECreateReturnsFile.h"
#include "frmREPrintReturnsProof.h"
#include "frmPCPrintReturnsProof.h"
#include "frmREPrintLeftForCollectionReport.h"
#include "frmPCPrintLeftForCollectionReport.h"

#include "windowdriver.h"

#include <QHash>
#include <QString>

#include <algorithm>

namespace formcatalog {

namespace {

// Gives different form classes one common signature, so their openers fit in a single hash. T has
// to be a class whose instance converts to Form&, which the compiler checks for each entry.
template <class T> FormOpener opener()
{
    // The lambda captures nothing and calls instance<T>() only when it is run, so building the
    // whole catalog does not ask for a single form.
    return []() -> Form & { return instance<T>(); };
}

// Built on the first call and kept until the program ends. The compiler checks the class in an
// entry but not the string beside it: a misspelt name still builds, and find() then returns null
// for the right one. If a name is listed twice, the later entry replaces the earlier.
const QHash<QString, FormOpener> &catalog()
{
    // The forms the menu can open (a command whose form is not listed stays disabled),
    // then the windows only other windows open.
    static const QHash<QString, FormOpener> forms{
        {QStringLiteral("frmSelectPrinter"), opener<frmSelectPrinter>()},
        {QStringLiteral("frmBackupData"), opener<frmBackupData>()},
        {QStringLiteral("frmRestoreData"), opener<frmRestoreData>()},
        {QStringLiteral("frmVerifyData"), opener<frmVerifyData>()},
        {QStringLiteral("frmEmailDataFileCounty"), opener<frmEmailDataFileCounty>()},
        {QStringLiteral("frmEmailDataFile"), opener<frmEmailDataFile>()},
        {QStringLiteral("frmREReceivePayment"), opener<frmREReceivePayment>()},
        {QStringLiteral("frmPCReceivePayment"), opener<frmPCReceivePayment>()},
        {QStringLiteral("frmREAdjustTaxBill"), opener<frmREAdjustTaxBill>()},
        {QStringLiteral("frmPCAdjustTaxBill"), opener<frmPCAdjustTaxBill>()},
        {QStringLiteral("frmREAddressChange"), opener<frmREAddressChange>()},
        {QStringLiteral("frmPCAddressChange"), opener<frmPCAddressChange>()},
        {QStringLiteral("frmREPrintAddressReport"), opener<frmREPrintAddressReport>()},
        {QStringLiteral("frmPCPrintAddressReport"), opener<frmPCPrintAddressReport>()},
        {QStringLiteral("frmREVoidReceipt"), opener<frmREVoidReceipt>()},
        {QStringLiteral("frmREReprintReceipt"), opener<frmREReprintReceipt>()},
        {QStringLiteral("frmPCReprintReceipt"), opener<frmPCReprintReceipt>()},
        {QStringLiteral("frmPCVoidReceipt"), opener<frmPCVoidReceipt>()},
        {QStringLiteral("frmREQueryZR"), opener<frmREQueryZR>()},
        {QStringLiteral("frmPCQueryZR"), opener<frmPCQueryZR>()},
        {QStringLiteral("frmREQueryReceipts"), opener<frmREQueryReceipts>()},
        {QStringLiteral("frmPCQueryReceipts"), opener<frmPCQueryReceipts>()},
        {QStringLiteral("frmREQueryIndividual"), opener<frmREQueryIndividual>()},
        {QStringLiteral("frmPCQueryIndividual"), opener<frmPCQueryIndividual>()},
        {QStringLiteral("frmScanData"), opener<frmScanData>()},
        {QStringLiteral("frmREMortgageCompanies"), opener<frmREMortgageCompanies>()},
        {QStringLiteral("frmREDistributeReceipts"), opener<frmREDistributeReceipts>()},
        {QStringLiteral("frmPCDistributeReceipts"), opener<frmPCDistributeReceipts>()},
        {QStringLiteral("frmREDistributeReceiptsReversal"), opener<frmREDistributeReceiptsReversal>()},
        {QStringLiteral("frmPCDistributeReceiptsReversal"), opener<frmPCDistributeReceiptsReversal>()},
        {QStringLiteral("frmREPrintDistributionCounty"), opener<frmREPrintDistributionCounty>()},
        {QStringLiteral("frmREPrintDistributionTwp"), opener<frmREPrintDistributionTwp>()},
        {QStringLiteral("frmREPrintDistributionSchool"), opener<frmREPrintDistributionSchool>()},
        {QStringLiteral("frmPCPrintDistributionCounty"), opener<frmPCPrintDistributionCounty>()},
        {QStringLiteral("frmPCPrintDistributionTwp"), opener<frmPCPrintDistributionTwp>()},
        {QStringLiteral("frmPCPrintDistributionSchool"), opener<frmPCPrintDistributionSchool>()},
        {QStringLiteral("frmRETransferDistributionEMail"), opener<frmRETransferDistributionEMail>()},
        {QStringLiteral("frmPCTransferDistributionEMail"), opener<frmPCTransferDistributionEMail>()},
        {QStringLiteral("frmRETransferDistributionDesktop"), opener<frmRETransferDistributionDesktop>()},
        {QStringLiteral("frmPCTransferDistributionDesktop"), opener<frmPCTransferDistributionDesktop>()},
        {QStringLiteral("frmREDistributeRefunds"), opener<frmREDistributeRefunds>()},
        {QStringLiteral("frmPCDistributeRefunds"), opener<frmPCDistributeRefunds>()},
        {QStringLiteral("frmREPrintDistributionRefunds"), opener<frmREPrintDistributionRefunds>()},
        {QStringLiteral("frmPCPrintDistributionRefunds"), opener<frmPCPrintDistributionRefunds>()},
        {QStringLiteral("frmREPrintReceiptReport"), opener<frmREPrintReceiptReport>()},
        {QStringLiteral("frmPCPrintReceiptReport"), opener<frmPCPrintReceiptReport>()},
        {QStringLiteral("frmREPrintAdjustmentReport"), opener<frmREPrintAdjustmentReport>()},
        {QStringLiteral("frmPCPrintAdjustmentReport"), opener<frmPCPrintAdjustmentReport>()},
        {QStringLiteral("frmREPrintSummaryReport"), opener<frmREPrintSummaryReport>()},
        {QStringLiteral("frmPCPrintSummaryReport"), opener<frmPCPrintSummaryReport>()},
        {QStringLiteral("frmRERefund"), opener<frmRERefund>()},
        {QStringLiteral("frmPCRefund"), opener<frmPCRefund>()},
        {QStringLiteral("frmMaintainMillagesCounty"), opener<frmMaintainMillagesCounty>()},
        {QStringLiteral("frmMaintainMillagesTownship"), opener<frmMaintainMillagesTownship>()},
        {QStringLiteral("frmMaintainMillagesSchool"), opener<frmMaintainMillagesSchool>()},
        {QStringLiteral("frmREPrintTaxBills"), opener<frmREPrintTaxBills>()},
        {QStringLiteral("frmPCPrintTaxBills"), opener<frmPCPrintTaxBills>()},
        {QStringLiteral("frmREPrintSecondNotices"), opener<frmREPrintSecondNotices>()},
        {QStringLiteral("frmPCPrintSecondNotices"), opener<frmPCPrintSecondNotices>()},
        {QStringLiteral("frmREPrint3UpLabels"), opener<frmREPrint3UpLabels>()},
        {QStringLiteral("frmPCPrint3UpLabels"), opener<frmPCPrint3UpLabels>()},
        {QStringLiteral("frmRECallerComments"), opener<frmRECallerComments>()},
        {QStringLiteral("frmPCCallerComments"), opener<frmPCCallerComments>()},
        {QStringLiteral("frmRECertification"), opener<frmRECertification>()},
        {QStringLiteral("frmImportComments"), opener<frmImportComments>()},
        {QStringLiteral("frmLateBillingRoutines"), opener<frmLateBillingRoutines>()},
        {QStringLiteral("frmREPrintIneligibleAct1"), opener<frmREPrintIneligibleAct1>()},
        {QStringLiteral("frmREPrintAct1ZeroAmounts"), opener<frmREPrintAct1ZeroAmounts>()},
        {QStringLiteral("frmRECertificationCompany"), opener<frmRECertificationCompany>()},
        {QStringLiteral("frmAct169Report"), opener<frmAct169Report>()},
        {QStringLiteral("frmRECreateReturnsFile"), opener<frmRECreateReturnsFile>()},
        {QStringLiteral("frmREPrintReturnsProof"), opener<frmREPrintReturnsProof>()},
        {QStringLiteral("frmPCPrintReturnsProof"), opener<frmPCPrintReturnsProof>()},
        {QStringLiteral("frmREPrintLeftForCollectionReport"), opener<frmREPrintLeftForCollectionReport>()},
        {QStringLiteral("frmPCPrintLeftForCollectionReport"), opener<frmPCPrintLeftForCollectionReport>()},
        {QStringLiteral("frmPrintPreview"), opener<frmPrintPreview>()},
        {QStringLiteral("frmMessage"), opener<frmMessage>()},
        {QStringLiteral("frmKDV"), opener<frmKDV>()},
    };
    // Returned by reference, not copied: find() hands out pointers into this hash, and all()
    // compares iterators from separate calls, which works only if each call yields the same
    // object.
    return forms;
}

/// A body's distribution report window as the Act 169 report's support document.
template <class T> void distributionReport(data::BillKind kind, data::TaxingBody body)
{
    // Kind and body serve only as the key under which the lambda is stored; the lambda itself
    // knows just T. Nothing checks that T is the report for that kind and body, so a mismatched
    // call would compile and print the wrong report.
    windows::setDistributionReport(kind, body, [](int number, windows::Batch batch) {
        return DistributionReportForm::printForAct169(instance<T>(), number, batch);
    });
}

} // namespace

// Stores one entry for each purpose and bill kind. The lambdas outlive this function, so they may
// capture by value only. A new window needs its entry here as well as its line in the catalog if
// it is to be both driven by others and opened by name.
void registerWindowEntries()
{
    using data::BillKind;
    using namespace windows;
    // A query hands its bill or receipt over with fromQuery set; the windows that do not
    // care take it as any other.
    setBillWindow(BillWindow::Payment, BillKind::RealEstate, [](const QString &billNo, bool fromQuery) {
        // The form is fetched inside the lambda, so each call goes through instance<T>() again and
        // no reference to a form is held between calls.
        instance<frmREReceivePayment>().showBill(billNo, fromQuery);
    });
    setBillWindow(BillWindow::Payment, BillKind::PerCapita, [](const QString &billNo, bool fromQuery) {
        instance<frmPCReceivePayment>().showBill(billNo, fromQuery);
    });
    // Same shape as the payment entries: the bill number and the flag go on unchanged, and
    // showBill decides what the flag means for its own window.
    setBillWindow(BillWindow::Adjustment, BillKind::RealEstate, [](const QString &billNo, bool fromQuery) {
        instance<frmREAdjustTaxBill>().showBill(billNo, fromQuery);
    });
    setBillWindow(BillWindow::Adjustment, BillKind::PerCapita, [](const QString &billNo, bool fromQuery) {
        instance<frmPCAdjustTaxBill>().showBill(billNo, fromQuery);
    });
    setBillWindow(BillWindow::AddressChange, BillKind::RealEstate, [](const QString &billNo, bool fromQuery) {
        instance<frmREAddressChange>().showBill(billNo, fromQuery);
    });
    setBillWindow(BillWindow::AddressChange, BillKind::PerCapita, [](const QString &billNo, bool fromQuery) {
        instance<frmPCAddressChange>().showBill(billNo, fromQuery);
    });
    // The real-estate taxpayer query leaves the focus where it is; every other driver
    // puts it on OK.
    setBillWindow(BillWindow::TaxBill, BillKind::RealEstate, [](const QString &billNo, bool fromQuery) {
        // The second argument has the opposite sense to the one in the entries above. With
        // fromQuery true it becomes false and the focus stays put; with false it becomes true and
        // goes to OK. Passing the flag straight through would swap the two.
        instance<frmREPrintTaxBills>().showBill(billNo, !fromQuery);
    });
    // The flag stays in the parameter list because the entry type carries it for both kinds, but
    // it is unnamed and dropped: this window's showBill is called with the bill number alone.
    setBillWindow(BillWindow::TaxBill, BillKind::PerCapita,
                  [](const QString &billNo, bool) { instance<frmPCPrintTaxBills>().showBill(billNo); });
    // Receipt windows are keyed apart from bill windows and take a receipt number, not a bill
    // number. Both are QStrings, so the compiler would not notice one passed for the other.
    setReceiptWindow(ReceiptWindow::Void, BillKind::RealEstate, [](const QString &recnum, bool fromQuery) {
        instance<frmREVoidReceipt>().showReceipt(recnum, fromQuery);
    });
    setReceiptWindow(ReceiptWindow::Void, BillKind::PerCapita, [](const QString &recnum, bool fromQuery) {
        instance<frmPCVoidReceipt>().showReceipt(recnum, fromQuery);
    });
    // Reprinting makes no difference between a query and another driver, so both reprint entries
    // ignore the flag, while the void entries above pass it on.
    setReceiptWindow(ReceiptWindow::Reprint, BillKind::RealEstate,
                     [](const QString &recnum, bool) { instance<frmREReprintReceipt>().showReceipt(recnum); });
    setReceiptWindow(ReceiptWindow::Reprint, BillKind::PerCapita,
                     [](const QString &recnum, bool) { instance<frmPCReprintReceipt>().showReceipt(recnum); });
    // The query windows: shown, repainted and given the focus, as the menu opens them.
    const auto showQuery = [](Form &f) {
        // Show comes first because a hidden window can neither be repainted nor take the focus.
        f.Show();
        f.Refresh();
        f.SetFocus();
    };
    // showQuery is captured by value because it is a local of this function. The stored lambda
    // runs long after the function has returned, when a reference to it would dangle.
    setToolWindow(ToolWindow::TaxpayerQuery, BillKind::RealEstate,
                  [showQuery] { showQuery(instance<frmREQueryZR>()); });
    // instance<T>() sits inside the lambda body, so a query form is first asked for when its entry
    // is used, not while the entries are being registered.
    setToolWindow(ToolWindow::TaxpayerQuery, BillKind::PerCapita, [showQuery] { showQuery(instance<frmPCQueryZR>()); });
    setToolWindow(ToolWindow::ReceiptQuery, BillKind::RealEstate,
                  [showQuery] { showQuery(instance<frmREQueryReceipts>()); });
    setToolWindow(ToolWindow::ReceiptQuery, BillKind::PerCapita,
                  [showQuery] { showQuery(instance<frmPCQueryReceipts>()); });
    // "*" in an entry window's empty key box and the menu open the one scan window.
    setToolWindow(ToolWindow::Scan, BillKind::RealEstate, [] { frmScanData::showUnlessVisible(); });
    // The kind of the calling window is not passed on. It is not needed, since a scanned code
    // carries its own kind in its first two characters.
    setToolWindow(ToolWindow::Scan, BillKind::PerCapita, [] { frmScanData::showUnlessVisible(); });
    // The comments windows take a payment window's bill only while they show none.
    const auto showComments = [](CallerCommentsForm &f, const CommentsBill &bill) {
        // Takes the common base class, so one helper serves both comments windows. The window is
        // shown and repainted whether or not it accepts the bill.
        f.Show();
        f.Refresh();
        // Blanks alone count as empty. If the window already shows control 000123, a call with
        // another bill leaves that one in place and the new bill is dropped without a message, so
        // comments being worked on are not replaced.
        if (f.txtControl->Text().trimmed().isEmpty())
            f.InitiateComments(bill);
        // Done last and outside the test, so the window gets the focus even when it kept its
        // earlier bill.
        f.SetFocus();
    };
    // As with showQuery, the helper is copied into the lambda because it is a local. The bill is
    // passed by reference and used only during the call.
    setCommentsWindow(BillKind::RealEstate, [showComments](const CommentsBill &bill) {
        showComments(instance<frmRECallerComments>(), bill);
    });
    setCommentsWindow(BillKind::PerCapita, [showComments](const CommentsBill &bill) {
        showComments(instance<frmPCCallerComments>(), bill);
    });
    // Registered for real estate alone; there is no per-capita certification entry in this
    // function.
    setBillWindow(BillWindow::Certification, BillKind::RealEstate,
                  [](const QString &billNo, bool) { instance<frmRECertification>().showBill(billNo); });
    // The printing is done by a static function of the shared base class, which receives the
    // concrete window; its result goes back to the caller unchanged. Start and end are both QDate,
    // so swapping them would still compile.
    setAdjustmentReport(BillKind::RealEstate, [](QDate start, QDate end, Batch batch) {
        return AdjustmentReportForm::printDriven(instance<frmREPrintAdjustmentReport>(), start, end, batch);
    });
    setAdjustmentReport(BillKind::PerCapita, [](QDate start, QDate end, Batch batch) {
        return AdjustmentReportForm::printDriven(instance<frmPCPrintAdjustmentReport>(), start, end, batch);
    });
    // Drives the same form class as the TaxBill entries above, but through the batch route instead
    // of showBill. A change to that form has to suit both uses.
    setLateBillingTaxBills(BillKind::RealEstate, [](Batch batch) {
        return TaxBillForm::printForLateBilling(instance<frmREPrintTaxBills>(), batch);
    });
    setLateBillingTaxBills(BillKind::PerCapita, [](Batch batch) {
        return TaxBillForm::printForLateBilling(instance<frmPCPrintTaxBills>(), batch);
    });
    // Two kinds times three bodies give the six entries below. The Twp forms are the ones
    // registered for the Municipality body.
    distributionReport<frmREPrintDistributionCounty>(BillKind::RealEstate, data::TaxingBody::County);
    distributionReport<frmREPrintDistributionTwp>(BillKind::RealEstate, data::TaxingBody::Municipality);
    distributionReport<frmREPrintDistributionSchool>(BillKind::RealEstate, data::TaxingBody::School);
    distributionReport<frmPCPrintDistributionCounty>(BillKind::PerCapita, data::TaxingBody::County);
    distributionReport<frmPCPrintDistributionTwp>(BillKind::PerCapita, data::TaxingBody::Municipality);
    distributionReport<frmPCPrintDistributionSchool>(BillKind::PerCapita, data::TaxingBody::School);
}

// The result points into the catalog, so the caller must not delete it, and it has to be tested
// for null before use. The match is exact, including upper and lower case.
const FormOpener *find(QStringView formName)
{
    const auto &c = catalog();
    // The hash is keyed by QString, so the view is copied into one for the lookup.
    auto it = c.constFind(formName.toString());
    // The address stays valid for the rest of the run because the hash is const and never changes
    // after it is built.
    return it == c.constEnd() ? nullptr : &it.value();
}

// Returns a list of its own, so the caller may reorder or change it without touching the catalog.
QList<Entry> all()
{
    QList<Entry> out;
    // A hash has no dependable order, so the sequence in which the table is written is lost here
    // and the list has to be sorted afterwards.
    for (auto it = catalog().constBegin(); it != catalog().constEnd(); ++it)
        out.append({it.key(), it.value()});
    // Compares by character code, so capitals come before small letters: "frmPCRefund" sorts ahead
    // of "frmPrintPreview" because C precedes r. Names are unique keys, so there are no ties and
    // the result is the same on each run.
    std::sort(out.begin(), out.end(), [](const Entry &a, const Entry &b) { return a.formName < b.formName; });
    return out;
}

} // namespace formcatalog
