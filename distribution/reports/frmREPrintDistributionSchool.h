#pragma once

#include "distributionreportform.h"

/// Prints or previews the report of one real-estate distribution to the school
/// district, with its school debt line and its instalments.
class frmREPrintDistributionSchool : public DistributionReportForm
{
    Q_OBJECT
public:
    frmREPrintDistributionSchool();

    /// The school debt line read at loading: S1MR, SchoolDebtHead and SchoolDebtLabel.
    const distreports::SchoolDebt &schoolDebt() const { return m_debt; }

public slots:
    /// Every typed character in its upper-case form; no key is refused.
    void txtPrintDisbNum_KeyPress(int &keyAscii);

protected:
    void Form_Load() override;
    distreports::PageSet pages(const distreports::HeadingText &heading, bool preview) const override;

private:
    distreports::SchoolDebt m_debt;
};
