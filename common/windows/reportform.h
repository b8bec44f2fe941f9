#pragma once

#include "form.h"
#include "windowdriver.h"

namespace report {
class ReportRun;
}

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

    /// Whether the last print run printed the whole report: false from the start of a
    /// run until every copy's document has ended (a refusal, a missing printer, an
    /// integrity stop leave it false).
    bool printCompleted() const { return m_printCompleted; }
    /// What became of the window after a driver called its print run: still open, it
    /// refused; closed, it printed the whole report or stopped.
    windows::DrivenReport drivenOutcome() const;

private:
    friend class report::ReportRun;
    bool m_printCompleted = false;
};
