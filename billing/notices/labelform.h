#pragma once

// What the two label windows share: all or unpaid taxpayers, the start bill, the
// number of labels, the starting label place, the exempt bills, Print Labels and Exit,
// and the count printed. frmREPrint3UpLabels and frmPCPrint3UpLabels give their kind;
// the per-capita window is light cyan, with its own box widths and button places.

#include "billkind.h"
#include "controls.h"
#include "form.h"

class LabelForm : public Form
{
    Q_OBJECT
public:
    OptionButton *optPrintAll, *optPrintUnpaids;
    Label *lblBill, *lblNumberOfLabels, *lblStartLabelNumber, *lblRecords;
    TextBox *txtBillNo, *txtNumberOfLabels, *txtStartLabelNumber, *txtRecords;
    CheckBox *chkPrintExempts;
    CommandButton *cmdPrint, *cmdExit;

    /// The run ("Print Labels").
    void cmdPrint_Click();
    void cmdExit_Click();

    data::BillKind kind() const { return m_kind; }

protected:
    explicit LabelForm(data::BillKind kind);
    void Form_Load() override;

private:
    data::BillKind m_kind;
};
