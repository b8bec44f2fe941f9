#pragma once

// What the two change-of-address report windows share: the order options, the date
// boxes with their checks, the reportable filter, Preview, Print and Exit, and the
// progress display a run fills. frmREPrintAddressReport and frmPCPrintAddressReport
// give their kind; the real-estate window has two orders and a map box more. The rows
// and pages are in addressreport.h.

#include "addressreport.h"
#include "controls.h"
#include "reportform.h"

class AddressReportForm : public ReportForm
{
    Q_OBJECT
public:
    Frame *fraPrintOrder;
    OptionButton *optMapRef = nullptr; // real estate
    OptionButton *optControl;
    OptionButton *optMap = nullptr; // real estate
    OptionButton *optName, *optBill;
    Label *lblStartDate, *lblEndDate;
    TextBox *txtStartDate, *txtEndDate;
    CheckBox *chkReportable;
    CommandButton *cmdPrintPreview, *cmdPrint, *cmdExit;
    // The progress display, hidden until a run shows it; the map box on real estate only.
    Label *lblControl, *lblMap = nullptr, *lblName, *lblBillNo;
    TextBox *txtControl, *txtMap = nullptr, *txtName, *txtBillNo;

    /// The print run on the letter printer; the window closes at its end, also when the
    /// range holds no change.
    void cmdPrint_Click() override;
    /// The same report on the preview; the window stays open.
    void cmdPrintPreview_Click() override;
    void cmdExit_Click();
    void txtStartDate_Change();
    void txtEndDate_Change();

protected:
    explicit AddressReportForm(data::BillKind kind);
    void Form_Load() override;

private:
    /// The range check of a run: the boxes rewritten, and on a refusal the warning and
    /// the focus on the box. False when refused.
    bool rangeAccepted(addressreport::Request &request);
    addressreport::Order selectedOrder() const;
    void showProgressDisplay();
    void showProgress(const addressreport::Change &change);

    const data::BillKind m_kind;
};
