#pragma once

// The window every distribution report shares: the last distribution shown at loading,
// the activation that closes the window when there is none, the number check, the
// print run (copies, letter printer, one document per copy) and the preview run over
// the one report run of distreport.h, with the body's pages (bodypages.h). Each report
// gives its kind and its taxing body.

#include "controls.h"
#include "bodypages.h"
#include "distreport.h"
#include "reportform.h"
#include "windowdriver.h"

#include <QElapsedTimer>

#include <optional>

namespace report {
class PageFrame;
}

class DistributionReportForm : public ReportForm
{
    Q_OBJECT
public:
    DistributionReportForm(data::BillKind kind, data::TaxingBody body, const QString &caption);

    Label *lblDisbDate, *lblDisbNum, *lblPrintDisbNum;
    TextBox *txtDisbDate, *txtDisbNum, *txtPrintDisbNum;
    CommandButton *cmdPrintPreview, *cmdPrint, *cmdExit;
    // The progress display, hidden until a run starts; the map box on real estate only.
    Label *lblRecnum, *lblControl, *lblMap = nullptr, *lblName;
    TextBox *txtRecnum, *txtVoid, *txtControl, *txtMap = nullptr, *txtName;

    /// The number of the body's last distribution of the kind, read at loading (0 when
    /// there is none): the highest number a run may report.
    int LastDistributionNumber() const { return m_distributions.last; }
    /// The period the headings print: the last distribution's at loading, then that of
    /// the number the last run reported.
    const distreports::Period &period() const { return m_period; }
    /// The school debt line read at loading: S1MR, SchoolDebtHead and SchoolDebtLabel
    /// (the real-estate school report prints it).
    const distreports::SchoolDebt &schoolDebt() const { return m_debt; }

    /// The Act 169 report's support document (windows::printDistributionReport): the
    /// window is shown, its number box gets the number and its print run is called in
    /// the batch (one copy, no copies question, no completion message; the window closes
    /// at its end).
    /// A window that closed itself as it opened (no distribution to print) is left alone.
    static windows::DrivenReport printForAct169(DistributionReportForm &form, int number, windows::Batch batch);

public slots:
    void cmdPrint_Click() override;
    void cmdPrintPreview_Click() override;
    void cmdExit_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;

    /// The district rows as they stood when the window loaded, then at its last run.
    const data::DistrictContext &district() const { return m_district; }

private:
    /// The check of the number box: false after a refusal (shown, the focus back in the
    /// box); otherwise the box holds the number in two digits.
    bool acceptNumber();
    /// The period of the number accepted.
    void readRun();
    void showProgress();
    /// Notes the line a run has come to; the boxes show it when they are next painted.
    void progress(const distreports::Line &line, bool isVoid);
    /// Writes the latest line noted into the boxes.
    void showLatest();
    void drawCopy(report::PageFrame &frame, bool preview);

    const data::BillKind m_kind;
    const data::TaxingBody m_body;
    const distreports::BodyColumns m_columns;
    data::DistrictContext m_district;
    distreports::SchoolDebt m_debt;
    QString m_taxYear;
    distreports::Distributions m_distributions;
    /// The distribution the dates stand on: the last at loading, then the last run's.
    int m_current = 0;
    distreports::Period m_period;
    int m_number = 0;
    QString m_numberText;
    distreports::Period m_checkedPeriod; ///< of the number the check accepted
    QElapsedTimer m_sinceRepaint;
    std::optional<distreports::Line> m_latest; ///< noted, not yet in the boxes
    bool m_voidSeen = false;                   ///< a void noted since the boxes were written
};
