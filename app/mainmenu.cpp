/*
 * Holds the main menu as one flat table and turns it into Qt menus and form launches. build walks
 * the table once, uses each entry's level to find its parent menu, and connects the commands that
 * open a form to run by item name. run looks that name up in the same table, gets the form's
 * opener from the form catalog and shows the form in the way the entry's kind asks for. A new
 * command therefore needs a row here and a form the catalog can find.
 */
#include "mainmenu.h"

#include "form.h"
#include "formcatalog.h"
#include "receiptreportform.h"
#include "publicvariables.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace menu {

namespace {

// Row order is the tree: a submenu comes directly before its children, whose level is one higher,
// so moving a row can change its parent. Real Estate and Per Capita repeat many captions, so the
// item name is the key and must be unique. The three receipts-for-deposit rows of each tax open
// the same form and are told apart by their order code.
const Entry kEntries[] = {
    {1, u"&Real Estate     ", u"mnuRealEstate", Entry::Submenu, u"", u"", 0},
    {2, u"&Payments", u"mnuREPayments", Entry::Submenu, u"", u"", 0},
    {3, u"&Receive Payment", u"mnuREPaymentsReceivePayments", Entry::ShowRefreshFocus, u"frmREReceivePayment", u"", 0},
    {3, u"&Adjust Tax Bill", u"mnuREPaymentsAdjustTaxBill", Entry::ShowRefreshFocus, u"frmREAdjustTaxBill", u"", 0},
    {3, u"&Change Address", u"mnuREPaymentsChangeAddress", Entry::ShowRefreshFocus, u"frmREAddressChange", u"", 0},
    {3, u"&Void Receipt", u"mnuREPaymentsVoidReceipt", Entry::ShowRefreshFocus, u"frmREVoidReceipt", u"", 0},
    {3, u"-", u"mnuREPaymentsDash1", Entry::Separator, u"", u"", 0},
    {3, u"Re&print Receipt", u"mnuREPaymentsReprintReceipt", Entry::ShowRefreshFocus, u"frmREReprintReceipt", u"", 0},
    {3, u"-", u"mnuREPaymentsDash2", Entry::Separator, u"", u"", MenuFlag::Hidden},
    {3, u"&Update From Mortgage Companies", u"mnuREPaymentsMortgageCompanies", Entry::ShowRefreshFocus,
     u"frmREMortgageCompanies", u"", MenuFlag::Hidden},
    {2, u"&Query", u"mnuREQuery", Entry::Submenu, u"", u"", 0},
    {3, u"&Query Taxpayers", u"mnuREQueryZR", Entry::ShowRefreshFocus, u"frmREQueryZR", u"", 0},
    {3, u"Query &Individual Taxpayer", u"mnuREQueryIndividual", Entry::ShowRefreshFocus, u"frmREQueryIndividual", u"",
     0},
    {3, u"Query &Receipts", u"mnuREQueryReceipts", Entry::ShowRefreshFocus, u"frmREQueryReceipts", u"", 0},
    {2, u"&Distribution", u"mnuREDistribution", Entry::Submenu, u"", u"", 0},
    {3, u"&Distribute Receipts", u"mnuREDistributionDistributeReceipts", Entry::ShowRefreshFocus,
     u"frmREDistributeReceipts", u"", 0},
    {3, u"Print &County Distribution", u"mnuREDistributionPrintCounty", Entry::ShowRefreshFocus,
     u"frmREPrintDistributionCounty", u"", 0},
    {3, u"Print &Twp/Boro/City Distribution", u"mnuREDistributionPrintTwp", Entry::ShowRefreshFocus,
     u"frmREPrintDistributionTwp", u"", 0},
    {3, u"Print &School Distribution", u"mnuREDistributionPrintSchool", Entry::ShowRefreshFocus,
     u"frmREPrintDistributionSchool", u"", 0},
    {3, u"-", u"mnuREDistributionDash1", Entry::Separator, u"", u"", 0},
    {3, u"Transfer Distribution File - &Email", u"mnuREDistributionTransferEmail", Entry::ShowRefreshFocus,
     u"frmRETransferDistributionEMail", u"", 0},
    {3, u"Transfer Distribution File - Desk&top", u"mnuREDistributionTransferDesktop", Entry::ShowRefreshFocus,
     u"frmRETransferDistributionDesktop", u"", 0},
    {3, u"-", u"mnuREDistributionDash2", Entry::Separator, u"", u"", 0},
    {3, u"Distribute &Refunds", u"mnuREDistributionRefunds", Entry::ShowRefreshFocus, u"frmREDistributeRefunds", u"",
     0},
    {3, u"Print Distributed Re&funds", u"mnuREDistributionPrintRefunds", Entry::ShowRefreshFocus,
     u"frmREPrintDistributionRefunds", u"", 0},
    {3, u"-", u"mnuREDistributionDash3", Entry::Separator, u"", u"", 0},
    {3, u"Re&verse Distribution", u"mnuREDistributionReverseDistribution", Entry::ShowRefreshFocus,
     u"frmREDistributeReceiptsReversal", u"", 0},
    {2, u"&Reports", u"mnuREReports", Entry::Submenu, u"", u"", 0},
    {3, u"Print &Receipts For Deposit", u"mnuREReportsPrintReciepts", Entry::Submenu, u"", u"", 0},
    {4, u"&Receipt Number Order", u"mnuREReportsPrintReceiptsRecnum", Entry::ShowRefreshFocus,
     u"frmREPrintReceiptReport", u"RECN", 0},
    {4, u"&Bill Number Order", u"mnuREReportsPrintReceiptsBill", Entry::ShowRefreshFocus, u"frmREPrintReceiptReport",
     u"BILL", 0},
    {4, u"&Date Credited Order", u"mnuREReportsPrintReceiptsDate", Entry::ShowRefreshFocus, u"frmREPrintReceiptReport",
     u"DATE", 0},
    {3, u"Print &Voided Receipts", u"mnuREReportsPrintVoidedReceipts", Entry::Inert, u"", u"",
     MenuFlag::Hidden | MenuFlag::Disabled},
    {3, u"-", u"mnuREReportsDash1", Entry::Separator, u"", u"", 0},
    {3, u"Print &Address Changes", u"mnuREReportsPrintAddressChanges", Entry::ShowRefreshFocus,
     u"frmREPrintAddressReport", u"", 0},
    {3, u"Print A&djustments", u"mnuREReportsPrintAdjustments", Entry::ShowRefreshFocus, u"frmREPrintAdjustmentReport",
     u"", 0},
    {3, u"-", u"mnuREReportsDash2", Entry::Separator, u"", u"", 0},
    {3, u"Print &Tax Bills", u"mnuREReportsPrintTaxBills", Entry::ShowRefreshFocus, u"frmREPrintTaxBills", u"", 0},
    {3, u"Print Second &Notices", u"mnuREReportsPrintSecondNotices", Entry::ShowRefreshFocus,
     u"frmREPrintSecondNotices", u"", 0},
    {3, u"Print &Summary Report", u"mnuREReportsPrintSummaryReport", Entry::ShowRefreshFocus,
     u"frmREPrintSummaryReport", u"", 0},
    {3, u"-", u"mnuREReportsDash3", Entry::Separator, u"", u"", 0},
    {3, u"Print R&eturns Proof", u"mnuREReportsPrintReturnsProof", Entry::ShowRefreshFocus, u"frmREPrintReturnsProof",
     u"", 0},
    {3, u"Print &Left For Collection Report", u"mnuREReportsPrintLeftForCollectionReport", Entry::ShowRefresh,
     u"frmREPrintLeftForCollectionReport", u"", 0},
    {3, u"Print Ineligible Act 1 Report", u"mnuREReportsPrintIneligibleAct1", Entry::ShowRefresh,
     u"frmREPrintIneligibleAct1", u"", 0},
    {3, u"Print Act 1 Zero Amounts", u"mnuREReportsPrintAct1ZeroAmounts", Entry::ShowRefreshFocus,
     u"frmREPrintAct1ZeroAmounts", u"", 0},
    {3, u"-", u"mnuREReportsDash4", Entry::Separator, u"", u"", 0},
    {3, u"Print &Mailing Labels", u"mnuREReportsPrintMailingLabels", Entry::ShowRefreshFocus, u"frmREPrint3UpLabels",
     u"", 0},
    {2, u"C&omments", u"mnuREComments", Entry::ShowRefreshFocus, u"frmRECallerComments", u"", 0},
    {1, u"&Per Capita     ", u"mnuPerCapita", Entry::Submenu, u"", u"", 0},
    {2, u"&Payments", u"mnuPCPayments", Entry::Submenu, u"", u"", 0},
    {3, u"&Receive Payments", u"mnuPCPaymentsReceivePayments", Entry::ShowRefreshFocus, u"frmPCReceivePayment", u"", 0},
    {3, u"&Adjust Tax Bill", u"mnuPCPaymentsAdjustTaxBill", Entry::ShowRefreshFocus, u"frmPCAdjustTaxBill", u"", 0},
    {3, u"&Change Address", u"mnuPCPaymentsChangeAddress", Entry::ShowRefreshFocus, u"frmPCAddressChange", u"", 0},
    {3, u"&Void Receipt", u"mnuPCPaymentsVoidReceipt", Entry::ShowRefreshFocus, u"frmPCVoidReceipt", u"", 0},
    {3, u"-", u"mnuPCPaymentsDash1", Entry::Separator, u"", u"", 0},
    {3, u"Re&print Receipt", u"mnuPCPaymentsReprintReceipt", Entry::ShowRefreshFocus, u"frmPCReprintReceipt", u"", 0},
    {2, u"&Query", u"mnuPCQuery", Entry::Submenu, u"", u"", 0},
    {3, u"&Query Taxpayers", u"mnuPCQueryZR", Entry::ShowRefreshFocus, u"frmPCQueryZR", u"", 0},
    {3, u"Query &Individual Taxpayer", u"mnuPCQueryIndividual", Entry::ShowRefreshFocus, u"frmPCQueryIndividual", u"",
     0},
    {3, u"Query &Receipts", u"mnuPCQueryReceipts", Entry::ShowRefreshFocus, u"frmPCQueryReceipts", u"", 0},
    {2, u"&Distribution", u"mnuPCDistribution", Entry::Submenu, u"", u"", 0},
    {3, u"&Distribute Receipts", u"mnuPCDistributionDistributeReceipts", Entry::ShowRefreshFocus,
     u"frmPCDistributeReceipts", u"", 0},
    {3, u"Print &County Distribution", u"mnuPCDistributionPrintCounty", Entry::ShowRefreshFocus,
     u"frmPCPrintDistributionCounty", u"", 0},
    {3, u"Print &Twp/Boro/City Distribution", u"mnuPCDistributionPrintTwp", Entry::ShowRefreshFocus,
     u"frmPCPrintDistributionTwp", u"", 0},
    {3, u"Print &School Distribution", u"mnuPCDistributionPrintSchool", Entry::ShowRefreshFocus,
     u"frmPCPrintDistributionSchool", u"", 0},
    {3, u"-", u"mnuPCDistributionDash1", Entry::Separator, u"", u"", 0},
    {3, u"Transfer Distribution File - &Email", u"mnuPCDistributionTransferEmail", Entry::ShowRefreshFocus,
     u"frmPCTransferDistributionEMail", u"", 0},
    {3, u"Transfer Distribution File - Desk&top", u"mnuPCDistributionTransferDesktop", Entry::ShowRefreshFocus,
     u"frmPCTransferDistributionDesktop", u"", 0},
    {3, u"-", u"mnuPCDistributionDash2", Entry::Separator, u"", u"", 0},
    {3, u"Distribute &Refunds", u"mnuPCDistributionRefunds", Entry::ShowRefreshFocus, u"frmPCDistributeRefunds", u"",
     0},
    {3, u"Print Distributed Re&funds", u"mnuPCDistributionPrintRefunds", Entry::ShowRefreshFocus,
     u"frmPCPrintDistributionRefunds", u"", 0},
    {3, u"-", u"mnuPCDistributionDash3", Entry::Separator, u"", u"", 0},
    {3, u"Re&verse Distribution", u"mnuPCDistributionReverseDistribution", Entry::ShowRefreshFocus,
     u"frmPCDistributeReceiptsReversal", u"", 0},
    {2, u"&Reports", u"mnuPCReports", Entry::Submenu, u"", u"", 0},
    {3, u"Print &Receipts For Deposit", u"mnuPCReportsPrintReciepts", Entry::Submenu, u"", u"", 0},
    {4, u"&Receipt Number Order", u"mnuPCReportsPrintReceiptsRecnum", Entry::ShowRefreshFocus,
     u"frmPCPrintReceiptReport", u"RECN", 0},
    {4, u"&Bill Number Order", u"mnuPCReportsPrintReceiptsBill", Entry::ShowRefreshFocus, u"frmPCPrintReceiptReport",
     u"BILL", 0},
    {4, u"&Date Credited Order", u"mnuPCReportsPrintReceiptsDate", Entry::ShowRefreshFocus, u"frmPCPrintReceiptReport",
     u"DATE", 0},
    {3, u"Print &Voided Receipts", u"mnuPCReportsPrintVoidedReceipts", Entry::Inert, u"", u"",
     MenuFlag::Hidden | MenuFlag::Disabled},
    {3, u"-", u"mnuPCReportsDash1", Entry::Separator, u"", u"", 0},
    {3, u"Print &Address Changes", u"mnuPCReportsPrintAddressChanges", Entry::ShowRefreshFocus,
     u"frmPCPrintAddressReport", u"", 0},
    {3, u"Print A&djustments", u"mnuPCReportsPrintAdjustments", Entry::ShowRefreshFocus, u"frmPCPrintAdjustmentReport",
     u"", 0},
    {3, u"-", u"mnuPCReportsDash2", Entry::Separator, u"", u"", 0},
    {3, u"Print &Tax Bills", u"mnuPCReportsPrintTaxBills", Entry::ShowRefreshFocus, u"frmPCPrintTaxBills", u"", 0},
    {3, u"Print Second &Notices", u"mnuPCReportsPrintSecondNotices", Entry::ShowRefreshFocus,
     u"frmPCPrintSecondNotices", u"", 0},
    {3, u"Print &Summary Report", u"mnuPCReportsPrintSummaryReport", Entry::ShowRefreshFocus,
     u"frmPCPrintSummaryReport", u"", 0},
    {3, u"-", u"mnuPCReportsDash3", Entry::Separator, u"", u"", 0},
    {3, u"Print &Returns Proof", u"mnuPCReportsPrintReturnsProof", Entry::ShowRefreshFocus, u"frmPCPrintReturnsProof",
     u"", 0},
    {3, u"Print &Left For Collection Report", u"mnuPCReportsPrintLeftForCollectionReport", Entry::ShowRefresh,
     u"frmPCPrintLeftForCollectionReport", u"", 0},
    {3, u"-", u"mnuPCReportsDash4", Entry::Separator, u"", u"", 0},
    {3, u"Print &Mailing Labels", u"mnuPCReportsPrintMailingLabels", Entry::ShowRefreshFocus, u"frmPCPrint3UpLabels",
     u"", 0},
    {2, u"C&omments", u"mnuPCComments", Entry::ShowRefreshFocus, u"frmPCCallerComments", u"", 0},
    {1, u"&Tax Certification", u"mnuTaxCertification", Entry::ShowRefresh, u"frmRECertification", u"", 0},
    {1, u"Act &169 Report", u"mnuAct169Report", Entry::ShowRefreshFocus, u"frmAct169Report", u"", 0},
    {1, u"&Utilities     ", u"mnuUtilities", Entry::Submenu, u"", u"", 0},
    {2, u"Maintain &Millages", u"mnuUtilitiesMillages", Entry::Submenu, u"", u"", 0},
    {3, u"&County", u"mnuUtilitiesMillagesCounty", Entry::ShowRefreshFocus, u"frmMaintainMillagesCounty", u"", 0},
    {3, u"&Twp/Boro/City", u"mnuUtilitiesMillagesTwp", Entry::ShowRefreshFocus, u"frmMaintainMillagesTownship", u"", 0},
    {3, u"&School", u"mnuUtilitiesMillagesSchool", Entry::ShowRefreshFocus, u"frmMaintainMillagesSchool", u"", 0},
    {2, u"-", u"mnuUtilitiesDash1", Entry::Separator, u"", u"", 0},
    {2, u"Zip and Email Data File To Brelwick &ITS", u"mnuUtilitiesZipAndEmailCounty", Entry::ShowRefreshFocus,
     u"frmEmailDataFileCounty", u"", 0},
    {2, u"Zip and Email Data File To &KDV", u"mnuUtilitiesZipAndEmail", Entry::ShowRefreshFocus, u"frmEmailDataFile",
     u"", 0},
    {2, u"-", u"mnuUtilitiesDash2", Entry::Separator, u"", u"", 0},
    {2, u"Create &Left For Collection File", u"mnuUtilitiesCreateReturnsFile", Entry::ShowRefresh,
     u"frmRECreateReturnsFile", u"", 0},
    {2, u"-", u"mnuUtilitiesDash3", Entry::Separator, u"", u"", 0},
    {2, u"&Backup Database", u"mnuUtilitiesBackup", Entry::Modal, u"frmBackupData", u"", 0},
    {2, u"&Restore Database", u"mnuUtilitiesRestore", Entry::Modal, u"frmRestoreData", u"", 0},
    {2, u"-", u"mnuUtilitiesDash4", Entry::Separator, u"", u"", 0},
    {2, u"&Verify Data Integrity", u"mnuUtilitiesVerifyData", Entry::ShowRefreshFocus, u"frmVerifyData", u"", 0},
    {2, u"-", u"mnuUtilitiesDash5", Entry::Separator, u"", u"", 0},
    {2, u"&Late Billing Routine", u"mnuUtilitiesLateBillingRoutine", Entry::ShowRefreshFocus, u"frmLateBillingRoutines",
     u"", 0},
    {2, u"-", u"mnuUtilitiesDash6", Entry::Separator, u"", u"", 0},
    {2, u"&Import Comments From Prior Years", u"mnuUtilitiesImportComments", Entry::ShowRefreshFocus,
     u"frmImportComments", u"", 0},
    {1, u"&Scan     ", u"mnuScan", Entry::Submenu, u"", u"", 0},
    {2, u"Scan Data", u"mnuScanData", Entry::Modal, u"frmScanData", u"", MenuFlag::F12},
    {1, u"Prin&ters     ", u"mnuPrinters", Entry::ShowRefreshFocus, u"frmSelectPrinter", u"", 0},
};

} // namespace

// The span points at the static table, so it stays valid while the program runs and the caller
// owns nothing.
std::span<const Entry> entries()
{
    return kEntries;
}

// Acts on the first entry with this item name. The flags are not consulted here:
// mnuREPaymentsMortgageCompanies is hidden in the menu but still runs when called by name,
// provided the catalog finds its form. A true result means the form was opened and shown, not that
// it is still loaded.
bool run(QStringView item)
{
    for (const Entry &e : kEntries) {
        if (e.item != item)
            continue;
        // These kinds have no form to open. Stopping them here also means the switch below meets
        // just Modal, ShowRefresh and ShowRefreshFocus.
        if (e.kind == Entry::Submenu || e.kind == Entry::Separator || e.kind == Entry::Inert)
            return false;
        const FormOpener *open = formcatalog::find(e.form);
        if (!open)
            return false;
        // The opener hands back the form's default instance, so choosing a command again reaches
        // the window that is already loaded instead of making a second one.
        Form &f = (*open)();
        // The order is set after the form is loaded but before it is shown, and again on every
        // run. Choosing mnuREReportsPrintReceiptsBill passes BILL; choosing
        // mnuREReportsPrintReceiptsDate while that window is open passes DATE to the same
        // instance. For a form of another type the cast gives nullptr and the step is skipped.
        if (auto *deposit = dynamic_cast<ReceiptReportForm *>(&f); deposit && !e.reportOrder.isEmpty())
            deposit->setOrder(e.reportOrder.toString());
        switch (e.kind) {
        case Entry::Modal:
            f.ShowModal();
            break;
        case Entry::ShowRefresh:
            f.Show();
            // A form may no longer be loaded when Show returns, so Refresh is guarded. The
            // reference itself must still be usable after an unload, since isLoaded is called
            // through it.
            if (f.isLoaded())
                f.Refresh();
            break;
        // ShowRefreshFocus lands here. It differs from ShowRefresh in the final SetFocus alone.
        default:
            f.Show();
            if (f.isLoaded())
                f.Refresh();
            // Checked a second time because the state may have changed during Refresh; focus is
            // given only to a form that is still loaded.
            if (f.isLoaded())
                f.SetFocus();
            break;
        }
        return true;
    }
    // No row has this name. An empty name ends here too, since every row has an item name.
    return false;
}

// Adds to the bar without clearing it, so a second call on the same bar would add the whole menu
// again. The context object bounds the life of the click connections: once it is destroyed, the
// commands no longer call run.
void build(QMenuBar *bar, QObject *context)
{
    // The menus open at each level, deepest last.
    QList<QMenu *> open;
    for (const Entry &e : kEntries) {
        // Closes menus until just the ancestors of this entry are left. After the level 4 receipt
        // orders three menus are open; the next row has level 3, so 3 >= 3 drops one and the row
        // goes into mnuREReports. A level 1 row empties the list and goes on the bar. Levels must
        // start at 1, because with 0 the test would still hold for an empty list.
        while (open.size() >= e.level)
            open.removeLast();
        const QString caption = e.caption.toString();
        const QString name = e.item.toString();
        // Flags are combined bits, so each is tested by itself: Hidden with Disabled is 3, where 3
        // & 1 and 3 & 2 are set but 3 & 4 is 0.
        const bool hidden = e.flags & MenuFlag::Hidden;
        const bool disabled = e.flags & MenuFlag::Disabled;
        QAction *action = nullptr;
        if (e.kind == Entry::Submenu) {
            // The bar or parent menu owns the new menu; the list of open menus holds plain
            // pointers and deletes nothing when it shrinks.
            QMenu *m = open.isEmpty() ? bar->addMenu(caption) : open.last()->addMenu(caption);
            m->setObjectName(name);
            // A submenu is shown, hidden and disabled through its menu action, so the shared steps
            // below work for it as they do for a command.
            action = m->menuAction();
            open << m;
        } else if (e.kind == Entry::Separator) {
            // Needs an open submenu, so a separator row must have level 2 or deeper. Its "-"
            // caption marks the row in the table and is not passed to Qt.
            action = open.last()->addSeparator();
        } else if (open.isEmpty()) {
            // A level 1 command such as mnuAct169Report has no submenu and sits directly on the
            // bar.
            action = bar->addAction(caption);
        } else {
            action = open.last()->addAction(caption);
        }
        action->setObjectName(name);
        // A hidden entry still gets its action, which can be found by object name and keeps its
        // place in the menu.
        action->setVisible(!hidden);
        const bool isCommand = e.kind != Entry::Submenu && e.kind != Entry::Separator;
        if (isCommand) {
            // The catalog is asked once, while the menu is built. A command whose form it does not
            // find stays visible but grayed out, so a click cannot reach run and fail there
            // silently.
            const bool built = e.kind != Entry::Inert && formcatalog::find(e.form) != nullptr;
            action->setEnabled(!disabled && built);
            if (e.flags & MenuFlag::F12) {
                action->setShortcut(QKeySequence(Qt::Key_F12));
                // The default context would answer F12 only while the main window is active; this
                // one also answers from the program's other top-level windows.
                action->setShortcutContext(Qt::ApplicationShortcut);
            }
            if (e.kind != Entry::Inert) {
                // The lambda keeps its own copy of the name, because it runs long after this
                // loop's variables are gone. The result of run is ignored on a click.
                const QString item = name;
                QObject::connect(action, &QAction::triggered, context, [item] { run(item); });
            }
        } else if (disabled) {
            // Submenus and separators are left enabled unless flagged; disabling a submenu's
            // action makes everything under it unreachable from the menu.
            action->setEnabled(false);
        }
    }
}

} // namespace menu
