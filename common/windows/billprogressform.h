#pragma once

// A report window that reads bill after bill: Preview, Print and Exit, and the hidden
// progress rows a run shows and fills with the bill it reads (its control number, map
// number on real estate, and name). The returns proofs and the left-for-collection
// reports are such windows: each gives its layout and its pages, drawn by one function
// for the print and the preview.

#include "billkind.h"
#include "controls.h"
#include "currentbill.h"
#include "pageframe.h"
#include "reportform.h"

#include <QColor>
#include <QElapsedTimer>

namespace report {
class ReportRun;
}

class BillProgressForm : public ReportForm
{
    Q_OBJECT
public:
    CommandButton *cmdPrintPreview, *cmdPrint, *cmdExit;
    Label *lblControl, *lblName;
    Label *lblMap = nullptr; ///< real estate only
    TextBox *txtControl, *txtName;
    TextBox *txtMap = nullptr;

    /// The print run on the letter printer; the window closes at its end.
    void cmdPrint_Click() override;
    /// The same pages on the preview; the window stays open.
    void cmdPrintPreview_Click() override;
    void cmdExit_Click();

    /// Where the windows' controls differ.
    struct Layout
    {
        QStringView caption;
        QStringView printCaption = u"&Print";
        bool cancelExit = true; ///< Esc presses Exit
        bool mapRow = true;     ///< real estate: the map number's row
        double controlTop = 2040, nameTop = 2760;
        double lblControlLeft = 1440, txtControlLeft = 2280;
        bool tips = false; ///< the progress boxes' tool tips "Enter Control #" ...
        /// Behind the window and its captions; an invalid colour leaves the default.
        QColor back;

        /// The per-capita windows': no map row, the control and name rows higher, a
        /// "Print" without its access key, no Esc, light cyan.
        static Layout perCapita(QStringView caption);
    };

protected:
    BillProgressForm(const Layout &layout, data::BillKind kind, const report::Family &family,
                     PageOrientation orientation);
    /// Paints the layout's back colour behind a caption the window adds.
    void paintBack(QWidget *w) const;
    /// 4800 x 3690 twips, centred on the splash picture.
    void Form_Load() override;

    /// Draws the report's pages on the run, calling progress() with each bill it reads;
    /// the fault of the bill it stopped at, or Ok.
    virtual data::Integrity drawReport(report::ReportRun &run) = 0;
    /// The bill being read. The rows are repainted now and then (a paint per bill would
    /// cost more than reading it) and at the end of the run.
    void progress(const QString &control, const QString &map, const QString &name);

    const data::BillKind m_kind;

private:
    /// The body of both runs: the progress rows, the pages, a stop's message (the
    /// per-capita preview keeps its own words for a missing snapshot).
    void runReport(report::ReportRun &run);

    const QColor m_back;
    const report::Family m_family;
    const PageOrientation m_orientation;
    QElapsedTimer m_sinceRepaint;
};
