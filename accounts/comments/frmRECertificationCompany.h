#pragma once

#include "certification.h"
#include "controls.h"
#include "form.h"

#include <optional>

/// "Add/Edit Company": a company that asks for certifications, added or its address and
/// contact data changed. Shown modally with the company's name in txtName.
class frmRECertificationCompany : public Form
{
    Q_OBJECT
public:
    frmRECertificationCompany();
    std::vector<StoredBox> storedBoxes() const override;

    TextBox *txtName = nullptr, *txtAddr1 = nullptr, *txtAddr2 = nullptr, *txtCity = nullptr, *txtZipCode = nullptr,
            *txtPhone = nullptr, *txtFax = nullptr, *txtEmail = nullptr;
    ComboBox *cboState = nullptr;
    CommandButton *cmdAccept = nullptr, *cmdCancel = nullptr;

    void cmdAccept_Click();
    void cmdCancel_Click();

protected:
    void Form_Load() override;
    void Form_Activate() override;

private:
    /// Shows the company of the name box as it is on file, when it is.
    void loadCompany();

    QString m_shownName;                           ///< the name the boxes were looked up by
    std::optional<certification::Company> m_shown; ///< the company they show; none: a new one
};
