#pragma once

#include "controls.h"
#include "connection.h"
#include "form.h"

/// "Import Comments": the prior tax year's caller comments copied onto this year's bills
/// of the same control number.
class frmImportComments : public Form
{
    Q_OBJECT
public:
    frmImportComments();

    TextBox *txtYear = nullptr, *txtCount = nullptr, *txtCount2 = nullptr;
    CheckBox *chkRE = nullptr, *chkPC = nullptr;
    CommandButton *cmdImportComments = nullptr;

    void cmdImportComments_Click();

protected:
    void Form_Load() override;

private:
    void import();

    /// The prior tax year's database, open from the import's start.
    db::Connection m_priorYear;
};
