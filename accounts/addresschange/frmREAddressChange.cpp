#include "frmREAddressChange.h"

#include "builder.h"
#include "dates.h"

using namespace addresschange;

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

} // namespace

frmREAddressChange::frmREAddressChange()
    : AddressChangeForm(data::BillKind::RealEstate, 9780, 8300)
{
    const auto label = [](QWidget *parent, const char *name, const QString &caption, double left, double top,
                          double width) {
        return make<Label>(parent, name).caption(caption).at(left, top, width, 285).get();
    };
    const auto box = [](QWidget *parent, const char *name, double left, double top, double width, int max) {
        return make<TextBox>(parent, name).maxLength(max).disabled().at(left, top, width, 315).get();
    };

    optBillNo = make<OptionButton>(this, "optBillNo").caption(u"Bill #:").at(120, 150, 900, 285);
    txtBillNo = box(this, "txtBillNo", 1050, 120, 900, 6);
    optControl = make<OptionButton>(this, "optControl").caption(u"Control #:").at(2100, 150, 1150, 285);
    txtControl = box(this, "txtControl", 3280, 120, 900, 6);
    lblMap = label(this, "lblMap", s("Map #:"), 4350, 165, 650);
    txtMap = box(this, "txtMap", 5000, 120, 3000, 0);

    // The two frames share their rows: label, box, and the state and ZIP line.
    const auto row = [](int n) { return 270.0 + 345.0 * n; };
    const double lx = 120, lw = 1100, bx = 1250, bw = 4300;
    const auto addressRows = [&](Frame *f, const char *prefix, Label *(&labels)[11], TextBox *(&boxes)[9],
                                 ComboBox *&state) {
        const char *names[] = {"Name", "CoOwner", "CareOf", "Addr1", "Addr2", "Addr3", "City"};
        const char *captions[] = {"Name:", "Co Owner:", "Care Of:", "Address 1:", "Address 2:", "Address 3:", "City:"};
        const int widths[] = {50, 50, 50, 50, 50, 50, 35};
        const auto id = [prefix](const char *kind, const char *name) { return QByteArray(kind) + prefix + name; };
        for (int i = 0; i < 7; ++i) {
            labels[i] = label(f, id("lbl", names[i]).constData(), s(captions[i]), lx, row(i), lw);
            boxes[i] = box(f, id("txt", names[i]).constData(), bx, row(i), bw, widths[i]);
        }
        labels[7] = label(f, id("lbl", "State").constData(), s("State:"), lx, row(7), lw);
        state = make<ComboBox>(f, id("cbo", "State").constData()).disabled().at(bx, row(7), 800, 315);
        labels[8] = make<Label>(f, id("lbl", "ZipCode").constData())
                        .caption(u"Zipcode:")
                        .right()
                        .at(2150, row(7), 800, 285);
        boxes[7] = box(f, id("txt", "ZipCode").constData(), 3000, row(7), 700, 5);
        labels[9] = label(f, id("lbl", "ZipDash").constData(), s("-"), 3730, row(7), 120);
        boxes[8] = box(f, id("txt", "ZipCode2").constData(), 3880, row(7), 600, 4);
    };

    fraAddress = make<Frame>(this, "fraAddress").caption(u"Old Address").at(120, 570, 8000, 3400);
    Label *oldLabels[11] = {};
    TextBox *oldBoxes[9] = {};
    addressRows(fraAddress, "", oldLabels, oldBoxes, cboState);
    lblName = oldLabels[0], lblCoOwner = oldLabels[1], lblCareOf = oldLabels[2], lblAddr1 = oldLabels[3];
    lblAddr2 = oldLabels[4], lblAddr3 = oldLabels[5], lblCity = oldLabels[6], lblState = oldLabels[7];
    lblZipCode = oldLabels[8], lblZipDash = oldLabels[9];
    txtName = oldBoxes[0], txtCoOwner = oldBoxes[1], txtCareOf = oldBoxes[2], txtAddr1 = oldBoxes[3];
    txtAddr2 = oldBoxes[4], txtAddr3 = oldBoxes[5], txtCity = oldBoxes[6], txtZipCode = oldBoxes[7];
    txtZipCode2 = oldBoxes[8];
    lblOldReason = label(fraAddress, "lblOldReason", s("Reason:"), lx, row(8), lw);
    txtOldReason = box(fraAddress, "txtOldReason", bx, row(8), 3500, 50);
    lblADate = label(fraAddress, "lblADate", s("Change Date:"), 4850, row(8), 1250);
    txtADate = box(fraAddress, "txtADate", 6150, row(8), 1200, 0);

    fraNewAddress = make<Frame>(this, "fraNewAddress").caption(u"New Address").at(120, 4050, 8000, 3400);
    Label *newLabels[11] = {};
    TextBox *newBoxes[9] = {};
    addressRows(fraNewAddress, "New", newLabels, newBoxes, cboNewState);
    cboNewState->setMaxLength(2);
    lblNewName = newLabels[0], lblNewCoOwner = newLabels[1], lblNewCareOf = newLabels[2], lblNewAddr1 = newLabels[3];
    lblNewAddr2 = newLabels[4], lblNewAddr3 = newLabels[5], lblNewCity = newLabels[6], lblNewState = newLabels[7];
    lblNewZipCode = newLabels[8], lblNewZipDash = newLabels[9];
    txtNewName = newBoxes[0], txtNewCoOwner = newBoxes[1], txtNewCareOf = newBoxes[2], txtNewAddr1 = newBoxes[3];
    txtNewAddr2 = newBoxes[4], txtNewAddr3 = newBoxes[5], txtNewCity = newBoxes[6], txtNewZipCode = newBoxes[7];
    txtNewZipCode2 = newBoxes[8];
    cmdClearAddress =
        make<CommandButton>(fraNewAddress, "cmdClearAddress").caption(u"Clear A&ddress").at(lx, row(8) - 30, 1300, 360);
    lblReason = label(fraNewAddress, "lblReason", s("Reason:"), 1550, row(8), 800);
    txtReason = box(fraNewAddress, "txtReason", 2350, row(8), 5450, 50);
    chkReportable = make<CheckBox>(fraNewAddress, "chkReportable")
                        .caption(u"Reportable to Assessment")
                        .disabled()
                        .at(5700, row(0), 2200, 480);
    chkUSPS = make<CheckBox>(fraNewAddress, "chkUSPS").caption(u"USPS Address Change").disabled().at(5700, row(2), 2200, 480);
    chkPrintBill =
        make<CheckBox>(fraNewAddress, "chkPrintBill").caption(u"Print A New Tax Bill").disabled().at(5700, row(4), 2200, 480);

    const auto button = [this](const char *name, const char16_t *caption, int n) {
        return make<CommandButton>(this, name).caption(caption).at(8250, 650 + 520.0 * n, 1350, 420).get();
    };
    cmdAccept = button("cmdAccept", u"&Accept", 0);
    CmdQuery = button("CmdQuery", u"&Query", 1);
    cmdClearScreen = button("cmdClearScreen", u"Clea&r Screen", 2);
    cmdPrintScreen = button("cmdPrintScreen", u"&Print Screen", 3);
    cmdExit = button("cmdExit", u"E&xit", 4);

    txtNewName->LostFocus = [this] { txtNewName_LostFocus(); };
    txtNewCity->LostFocus = [this] { txtNewCity_LostFocus(); };
    connectEvents();
}

QList<QWidget *> frmREAddressChange::newInputs() const
{
    return {txtNewName, txtNewCoOwner, txtNewCareOf, txtNewAddr1, txtNewAddr2,
            txtNewAddr3, txtNewCity,    cboNewState,  txtNewZipCode, txtNewZipCode2};
}

// --- The bill shown -------------------------------------------------------------------------

void frmREAddressChange::ShowMasterAddress(const db::Recordset &row)
{
    txtMap->setText(trimmed(row, "Map"));
    ShowAddressRow(row);
}

void frmREAddressChange::ShowAddressRow(const db::Recordset &row)
{
    txtName->setText(trimmed(row, "Name"));
    txtCoOwner->setText(trimmed(row, "CoOwner"));
    txtCareOf->setText(trimmed(row, "CareOf"));
    txtAddr1->setText(trimmed(row, "Addr1"));
    txtAddr2->setText(trimmed(row, "Addr2"));
    txtAddr3->setText(trimmed(row, "Addr3"));
    txtCity->setText(trimmed(row, "City"));
    cboState->setText(trimmed(row, "State"));
    txtZipCode->setText(trimmed(row, "ZipCode"));
    txtZipCode2->setText(trimmed(row, "ZipCode2"));
}

void frmREAddressChange::copyOldAddress()
{
    txtNewName->setText(txtName->Text());
    txtNewCoOwner->setText(txtCoOwner->Text());
    txtNewCareOf->setText(txtCareOf->Text());
    txtNewAddr1->setText(txtAddr1->Text());
    txtNewAddr2->setText(txtAddr2->Text());
    txtNewAddr3->setText(txtAddr3->Text());
    txtNewCity->setText(txtCity->Text());
    cboNewState->setText(cboState->Text());
    txtNewZipCode->setText(txtZipCode->Text());
    txtNewZipCode2->setText(txtZipCode2->Text());
}

// --- The new address -------------------------------------------------------------------------

QWidget *frmREAddressChange::boxOf(Field f) const
{
    switch (f) {
    case Field::Name: return txtNewName;
    case Field::CoOwner: return txtNewCoOwner;
    case Field::CareOf: return txtNewCareOf;
    case Field::Addr1: return txtNewAddr1;
    case Field::Addr2: return txtNewAddr2;
    case Field::Addr3: return txtNewAddr3;
    case Field::City: return txtNewCity;
    case Field::State: return cboNewState;
    case Field::ZipCode: return txtNewZipCode;
    case Field::ZipCode2: return txtNewZipCode2;
    case Field::Reason: return txtReason;
    default: return nullptr;
    }
}

void frmREAddressChange::txtNewName_LostFocus()
{
    if (checksQuiet())
        return;
    if (txtNewName->Text().trimmed().isEmpty())
        refuse({s("Name Must Be Specified"), s("Enter Name"), Field::Name});
}

void frmREAddressChange::txtNewCity_LostFocus()
{
    if (checksQuiet())
        return;
    if (txtNewCity->Text().trimmed().isEmpty())
        refuse({s("City Must Be Specified"), s("Enter City"), Field::City});
}

void frmREAddressChange::cboNewState_LostFocus()
{
    if (checksQuiet())
        return;
    const Refusal r = checkState(m_states, cboNewState->Text());
    if (r.refused()) {
        cboNewState->setText(QString());
        refuse(r);
    }
}

Refusal frmREAddressChange::checkNewZipCode(const QString &text) const
{
    return checkZipCode(text);
}

// --- The buttons ---------------------------------------------------------------------------------

std::optional<db::Row> frmREAddressChange::acceptedRow()
{
    REAddress a;
    a.name = txtNewName->Text();
    a.coOwner = txtNewCoOwner->Text();
    a.careOf = txtNewCareOf->Text();
    a.addr1 = txtNewAddr1->Text();
    a.addr2 = txtNewAddr2->Text();
    a.addr3 = txtNewAddr3->Text();
    a.city = txtNewCity->Text();
    a.state = cboNewState->Text();
    a.zipCode = txtNewZipCode->Text();
    a.zipCode2 = txtNewZipCode2->Text();
    a.reason = txtReason->Text();
    a.reportable = chkReportable->Value() == 1;
    a.usps = chkUSPS->Value() == 1;
    const Refusal r = checkREAccept(m_states, a);
    if (r.refused()) {
        refuse(r);
        return std::nullopt;
    }
    return reAddressRow(m_bill.master, NextAddrID, a, core::today());
}

std::vector<StoredBox> frmREAddressChange::storedBoxes() const
{
    return {{txtNewName, lblNewName},        {txtNewCoOwner, lblNewCoOwner}, {txtNewCareOf, lblNewCareOf},
            {txtNewAddr1, lblNewAddr1},      {txtNewAddr2, lblNewAddr2},     {txtNewAddr3, lblNewAddr3},
            {txtNewCity, lblNewCity},        {cboNewState, lblNewState},     {txtNewZipCode, lblNewZipCode},
            {txtNewZipCode2, lblNewZipCode}, {txtReason, lblReason}};
}

void frmREAddressChange::cmdClearAddress_Click()
{
    ButtonPressedGuard pressed(ButtonPressed);
    for (TextBox *t : {txtNewCoOwner, txtNewCareOf, txtNewAddr1, txtNewAddr2, txtNewAddr3, txtNewCity, txtNewZipCode,
                       txtNewZipCode2})
        t->setText(QString());
    cboNewState->setText(QString());
}

void frmREAddressChange::clearAddresses()
{
    for (TextBox *t : {txtMap, txtName, txtCoOwner, txtCareOf, txtAddr1, txtAddr2, txtAddr3, txtCity, txtZipCode,
                       txtZipCode2, txtNewName, txtNewCoOwner, txtNewCareOf, txtNewAddr1, txtNewAddr2, txtNewAddr3,
                       txtNewCity, txtNewZipCode, txtNewZipCode2})
        t->setText(QString());
    cboState->setText(QString());
    cboNewState->setText(QString());
}
