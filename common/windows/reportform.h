#pragma once

#include "form.h"

/// A report window: it prints its report on the letter printer or draws it on the
/// shared preview. Other windows reach it through this type: the preview's Print
/// button (PreviewCaller), the Act 169 report and the late billing run call
/// cmdPrint_Click from outside.
class ReportForm : public Form
{
    Q_OBJECT
public:
    using Form::Form;
    ~ReportForm() override;

    /// The whole print run; the window closes itself at its end.
    virtual void cmdPrint_Click() = 0;
    /// Draws the report on the preview; the window stays open.
    virtual void cmdPrintPreview_Click() {}

    /// Shows the window as a window that drives it does (shown, repainted, given the
    /// focus) and says whether it is still open: false when it closed itself as it
    /// loaded or became active (a report with nothing to print). The driver must not
    /// touch a window that closed.
    [[nodiscard]] bool showDriven();
};
