#pragma once

#include "act169.h"
#include "controls.h"
#include "districtcontext.h"
#include "fixedtext.h"
#include "reportform.h"

#include <functional>
#include <optional>
#include <vector>

/// The monthly Act 169 report: for a month and one taxing body, page one, page two and
/// (for more than eight remittances) the addendum, printed on the letter printer as one
/// document followed by the support documents the boxes ask for, or drawn on the
/// preview. The window stays open after a pass.
class frmAct169Report : public ReportForm
{
    Q_OBJECT
public:
    frmAct169Report();

    Label *lblMonth, *lblReportType, *Label1;
    ComboBox *cboMonth, *cboReportType;
    CheckBox *chkPrintDistributionReports, *chkPrintAdjustmentReports;
    CommandButton *cmdPrintPreview, *cmdPrint, *cmdExit;

    /// The figures of the last pass.
    const act169::Act169Figures &figures() const { return m_figures; }
    /// The period of the last pass that got past the month check.
    const act169::ReportingPeriod &period() const { return m_period; }
    const core::FixedText<30> &TwpboroName() const { return m_twpboroName; }
    const core::FixedText<8> &MunicipalityKind() const { return m_municipalityKind; }

public slots:
    /// The print pass: the letter printer, the period and the report type, the figures
    /// gathered anew, the report as one document, the support documents, "Printing
    /// Complete.". The preview's Print calls it too.
    void cmdPrint_Click() override;
    /// The same pass on the preview, without the support documents.
    void cmdPrintPreview_Click() override;
    void cmdExit_Click();

protected:
    void Form_Load() override;

private:
    /// The period of the boxes, after the month check and the report-type check; none
    /// after a refusal (shown, the focus on its box).
    bool periodAccepted();
    /// Clears and gathers the figures, then draws the chosen body's pages on frame.
    void drawPass(report::PageFrame &frame);
    /// The prints of the distribution reports of the month's remittances with an
    /// amount, then of the two adjustment reports of the month, as the boxes ask.
    std::vector<std::function<void()>> supportDocuments();
    data::TaxingBody body() const;
    /// The district and the names the window shows and the pages print.
    void takeDistrict(const data::DistrictContext &district);

    data::DistrictContext m_district;
    QString m_taxYear;
    core::FixedText<30> m_twpboroName;
    core::FixedText<8> m_municipalityKind;
    act169::ReportingPeriod m_period;
    act169::Act169Figures m_figures;
};
