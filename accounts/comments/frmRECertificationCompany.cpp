/*
 * Edits one company's name, address and contact data, or takes in a new one. Each activation looks
 * the company up by the text in the name box and remembers both that name and the record found.
 * Accept checks the boxes, then hands the typed values to certification::saveCompany together with
 * the remembered record, so that the save can be compared with what was shown. A refused save is
 * reported and the lookup is repeated; an accepted save or Cancel unloads the window.
 */
#include "frmRECertificationCompany.h"

#include "builder.h"
#include "certification.h"
#include "dialogs.h"
#include "publicvariables.h"
#include "storedtext.h"

frmRECertificationCompany::frmRECertificationCompany() : Form(Placement::TopLevel)
{
    // The label names given here matter later: storedBoxes() finds each label again by that name.
    const auto row = [this](const char *label, const char16_t *caption, double lx, double ly, double lw, double lh) {
        make<Label>(this, label).caption(caption).right().at(lx, ly, lw, lh);
    };
    row("lblName", u"Name:", 120, 240, 732, 252);
    txtName = make<TextBox>(this, "txtName").maxLength(50).at(960, 240, 3252, 285);
    row("lblAddr1", u"Address 1:", 0, 720, 855, 255);
    txtAddr1 = make<TextBox>(this, "txtAddr1").maxLength(50).at(960, 720, 3255, 285);
    row("lblAddr2", u"Address 2:", 0, 1080, 855, 255);
    txtAddr2 = make<TextBox>(this, "txtAddr2").maxLength(50).at(960, 1080, 3255, 285);
    row("lblCity", u"City:", 480, 1440, 375, 255);
    txtCity = make<TextBox>(this, "txtCity").maxLength(35).at(960, 1440, 2535, 285);
    row("lblState", u"State:", 360, 1800, 495, 255);
    cboState = make<ComboBox>(this, "cboState").maxLength(2).at(960, 1800, 615, 288);
    row("lblZipCode", u"Zipcode:", 1560, 1800, 735, 255);
    txtZipCode = make<TextBox>(this, "txtZipCode").maxLength(5).at(2400, 1800, 735, 285);
    row("lblPhone", u"Phone:", 120, 2280, 732, 252);
    txtPhone = make<TextBox>(this, "txtPhone").maxLength(20).at(960, 2280, 2172, 285);
    row("lblFax", u"Fax:", 120, 2760, 732, 252);
    txtFax = make<TextBox>(this, "txtFax").maxLength(20).at(960, 2760, 2172, 285);
    row("lblEMail", u"E-Mail:", 120, 3240, 732, 252);
    txtEmail = make<TextBox>(this, "txtEmail").maxLength(100).at(960, 3240, 3375, 285);
    cmdAccept = make<CommandButton>(this, "cmdAccept").caption(u"Accept").at(360, 3840, 1215, 495);
    cmdCancel = make<CommandButton>(this, "cmdCancel").caption(u"Cancel").at(3240, 3840, 1095, 495);
    cmdAccept->Click = [this] { cmdAccept_Click(); };
    cmdCancel->Click = [this] { cmdCancel_Click(); };
}

void frmRECertificationCompany::Form_Load()
{
    setCaption(QStringLiteral("Add/Edit Company"));
    setWidth(4775);
    setHeight(5000);
    centreOnMainWindow();
}

// The lookup belongs to activation, so it works from whatever text the name box holds by then.
void frmRECertificationCompany::Form_Activate()
{
    setWidth(4775);
    setHeight(5000);
    centreOnMainWindow(390);
    loadCompany();
}

// When no company is found, the other boxes keep their text and m_shown becomes empty, which makes
// the next Accept pass no earlier record.
void frmRECertificationCompany::loadCompany()
{
    // What the boxes show is what Accept checks is still on file.
    m_shownName = txtName->Text();
    // The name is kept before the stored spelling replaces it in the box. The two may differ in
    // case, which is why Accept compares without regard to case.
    m_shown = certification::findCompany(MainConnection, m_shownName);
    if (const auto &k = m_shown) {
        txtName->setText(k->name);
        txtAddr1->setText(k->addr1);
        txtAddr2->setText(k->addr2);
        txtCity->setText(k->city);
        cboState->setText(k->state);
        txtZipCode->setText(k->zipCode);
        txtPhone->setText(k->phone);
        txtFax->setText(k->fax);
        txtEmail->setText(k->email);
    }
}

void frmRECertificationCompany::cmdAccept_Click()
{
    // Trimming serves this test alone: a name of blanks is refused, but an accepted name is passed
    // on as typed.
    if (txtName->Text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Name must be specified"), mb::Exclamation, QStringLiteral("Enter Name"));
        return;
    }
    if (!storableBoxes(storedBoxes(), QStringLiteral("Add/Edit Company")))
        return;
    // A name typed over the one looked up is a company the window never showed.
    const bool sameName = txtName->Text().compare(m_shownName, Qt::CaseInsensitive) == 0;
    // The values are matched to the company's fields by position, and all are strings, so a
    // swapped pair would still compile. As for the last argument: after a lookup of "Acme", typing
    // "ACME" still passes m_shown, while "Acme Title" passes nothing.
    const QString refusal = certification::saveCompany(MainConnection,
                                                       {txtName->Text(), txtAddr1->Text(), txtAddr2->Text(),
                                                        txtCity->Text(), cboState->Text(), txtZipCode->Text(),
                                                        txtPhone->Text(), txtFax->Text(), txtEmail->Text()},
                                                       sameName ? m_shown : std::nullopt);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, mb::Exclamation, Caption());
        // Reloading renews m_shown, so another Accept is compared with the current record. If the
        // company is found, its stored data replaces what was typed.
        loadCompany();
        return;
    }
    Unload();
}

void frmRECertificationCompany::cmdCancel_Click()
{
    Unload();
}

std::vector<StoredBox> frmRECertificationCompany::storedBoxes() const
{
    // The name must match the constructor's spelling exactly, case included (lblEMail beside
    // txtEmail); otherwise findChild returns null and the box is paired with no label.
    const auto label = [this](const char *name) { return findChild<const Label *>(QLatin1String(name)); };
    return {{txtName, label("lblName")},   {txtAddr1, label("lblAddr1")}, {txtAddr2, label("lblAddr2")},
            {txtCity, label("lblCity")},   {cboState, label("lblState")}, {txtZipCode, label("lblZipCode")},
            {txtPhone, label("lblPhone")}, {txtFax, label("lblFax")},     {txtEmail, label("lblEMail")}};
}
