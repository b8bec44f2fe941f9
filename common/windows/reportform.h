#pragma once

#include "billkind.h"
#include "form.h"
#include "windowdriver.h"

#include <optional>

namespace report {
class ReportRun;
}

/// The name of the document a window prints: its caption without its leading "Print "
/// ("Act 169 Report").
QString documentNameOf(const QString &caption);

/// The name of a document that a window of one kind prints: the kind, then the window's
/// caption without its leading "Print " ("Real Estate County Distribution Report"). The
/// real-estate and per-capita windows of a report share their captions; their documents
/// (and the files the PDF printer names after them) do not share a name.
QString kindDocumentName(data::BillKind kind, const QString &caption);

/// A report window: it prints its report on the letter printer or draws it on the
/// shared preview. Other windows reach it through this type: the preview's Print
/// button (frmPrintPreview::caller) calls cmdPrint_Click, the Act 169 report and the
/// late billing run printInBatch. Its runs read the district with runDistrict() at each
/// Print and Preview (the rule of which windows do: CurrentDistrict in publicvariables.h).
class ReportForm : public Form
{
    Q_OBJECT
public:
    using Form::Form;

    /// The whole print run; the window closes itself at its end.
    virtual void cmdPrint_Click() = 0;
    /// Draws the report on the preview; the window stays open.
    virtual void cmdPrintPreview_Click() {}

    /// The batch the window prints in: the one a batch runs it for (printInBatch) while
    /// that run lasts, else Batch::None (the collector prints).
    windows::Batch batch() const { return m_batch; }
    /// The print run (cmdPrint_Click) as a batch calls it: the window prints in the
    /// batch for the call, and says after what became of it (drivenOutcome).
    windows::DrivenReport printInBatch(windows::Batch batch);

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

    /// The name of the report's documents: the caption without its "Print " (documentNameOf),
    /// named by the window's kind when it has one (kindDocumentName).
    QString documentName() const;

protected:
    /// The kind of bills the window reports on, which its documents' name says.
    void setDocumentKind(data::BillKind kind) { m_documentKind = kind; }

private:
    friend class report::ReportRun;
    bool m_printCompleted = false;
    windows::Batch m_batch = windows::Batch::None;
    std::optional<data::BillKind> m_documentKind;
};
