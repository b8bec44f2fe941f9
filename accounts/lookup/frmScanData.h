#pragma once

#include "billkind.h"
#include "controls.h"
#include "form.h"

#include <optional>

/// "Scan Data": takes the barcode of a bill or a receipt as the scanner types it, finds
/// the bill or receipt and hands it to the window of the action chosen, closing itself
/// first. Modal; opened from the menu or by "*" in an entry window's empty key box.
class frmScanData : public Form
{
    Q_OBJECT
public:
    frmScanData();

    Frame *fraAction, *fraScannedData;
    OptionButton *optPayment, *optAdjust, *optAddress, *optVoidReceipt, *optReprintReceipt, *optTaxBill;
    Image *imgScanner;
    TextBox *txtScanData;
    CommandButton *cmdClear, *cmdAccept, *cmdExit;
    Label *Label1;

    void txtScanData_KeyPress(int &keyAscii);
    void cmdAccept_Click();
    void cmdClear_Click();
    void cmdExit_Click();

    /// Shows the window modally unless it is already showing.
    static void showUnlessVisible();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    /// Checks the code, looks it up, closes the window and drives the target.
    void ProcessScan();
    /// Finds the scanned bill or receipt; false (the window stays) when it is not to be driven.
    bool LookUpScan(const QString &text);
    /// Shows a refusal and leaves the box empty and focused.
    void refuse(const QString &message, int style);
    QList<OptionButton *> options() const;

    /// What one scan found, kept from the lookup to the hand-over.
    struct Scanned
    {
        data::BillKind kind = data::BillKind::RealEstate;
        QString billNo, recnum;
    };
    std::optional<Scanned> m_scanned;
    bool m_preselected = false;
    /// The entry window the scan was last opened from: an opening from no entry window
    /// keeps the last one's name (it outlives the window, which closes after each scan).
    static QString s_callerName;
};
