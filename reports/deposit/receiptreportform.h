#pragma once

// What the two receipt report windows share: the three span modes with their boxes,
// the void-page check box, Preview, Print and Exit, and the hidden progress display
// the run fills. frmREPrintReceiptReport and frmPCPrintReceiptReport give their kind,
// their layout and their colour.

#include "billkind.h"
#include "controls.h"
#include "districtcontext.h"
#include "fixedtext.h"
#include "receiptreport.h"
#include "reportform.h"

#include <QPointer>

#include <utility>

class ReceiptReportForm : public ReportForm
{
    Q_OBJECT
public:
    Label *lblPrintBy;
    Line *Line1, *Line2, *Line3, *Line4;
    OptionButton *optDateCredited, *optDateEntered, *optRecNum;
    Label *lblStartDateCredited, *lblEndDateCredited, *lblStatrDateEntered, *lblEndDateEntered, *lblStartRecNum,
        *lblEndRecNum;
    TextBox *txtStartDateCredited, *txtEndDateCredited, *txtStartDateEntered, *txtEndDateEntered, *txtStartRecNum,
        *txtEndRecNum;
    CheckBox *chkPrintVoidPage;
    CommandButton *cmdPrintPreview, *cmdPrint, *cmdExit;

    // The progress display (hidden until a run shows it). The real-estate window alone
    // has the map number.
    Label *lblRecnum, *lblControl, *lblName;
    Label *lblMap = nullptr;
    TextBox *txtRecnum, *txtVoid, *txtControl, *txtName;
    TextBox *txtMap = nullptr;

    /// The print run on the letter printer; the window closes at its end.
    void cmdPrint_Click() override;
    /// The same report on the preview; the window stays open.
    void cmdPrintPreview_Click() override;

    /// The order the menu opened the window in: "RECN", "BILL" or "DATE".
    void setOrder(const QString &code);
    QString order() const { return m_order.text(); }
    /// The order title set when the window loaded or got its order (each run heads its
    /// pages with its own).
    QString OrderTitle;

protected:
    /// Where the per-capita window's controls stand apart from the real-estate window's.
    struct Layout
    {
        double height;        ///< of the window
        double spanShift;     ///< the span block and the check box, downwards
        double buttonShift;   ///< the three buttons, to the right
        double progressShift; ///< the receipt and control rows, downwards
        double controlWidth;  ///< of txtControl
        double nameTop;       ///< of the name row
    };
    ReceiptReportForm(data::BillKind kind, const Layout &layout);

    void Form_Load() override;
    void Form_Activate() override;
    bool eventFilter(QObject *watched, QEvent *e) override;

    /// The window's light cyan (the per-capita window) on itself and its captions.
    void paintBack(const QColor &color);

private:
    void optDateCredited_Click();
    void optDateEntered_Click();
    void optRecNum_Click();
    void cmdExit_Click();

    /// Enables the two boxes of a mode, disables the four others, focuses its start box.
    void enableMode(deposit::SpanMode mode);
    /// The start and end boxes of a mode.
    std::pair<TextBox *, TextBox *> spanBoxes(deposit::SpanMode mode) const;
    /// Real estate prints at 8 points, per capita at 7; both preview at 8.
    const report::Family &family() const;
    deposit::SpanMode selectedMode() const;
    /// A span box's Change: a full box sends the focus on; a Tab pressed next, before
    /// any other key, leaves it there.
    void advanceWhenFull(TextBox *box, int length, QWidget *next);

    /// The span check of a run: the boxes rewritten, and on a refusal the warning and
    /// the focus on the box. False when refused.
    bool spanAccepted(deposit::Span &span);
    /// The body of both runs: the progress display, the rows, the pages.
    void runReport(report::PageFrame &frame, const deposit::Span &span);
    /// The progress display on a row; "V" once the run has come to a void.
    void showProgress(const deposit::Line &line, bool voidSeen);

    data::BillKind m_kind;
    Layout m_layout;
    /// Where a full box last sent the focus, until the next key or the focus leaves it.
    QPointer<QWidget> m_advancedTo;

private:
    core::FixedText<4> m_order;
};
