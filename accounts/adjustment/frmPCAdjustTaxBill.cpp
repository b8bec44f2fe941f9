#include "frmPCAdjustTaxBill.h"

#include "builder.h"
#include "dates.h"
#include "dialogs.h"
#include "names.h"
#include "publicfunctions.h"
#include "publicvariables.h"
#include "windowdriver.h"

using namespace adjustment;
using data::BillKind;

namespace {

const QString Title = QStringLiteral("Adjust Tax Bill");

} // namespace

frmPCAdjustTaxBill::frmPCAdjustTaxBill() : AdjustForm(BillKind::PerCapita)
{
    fraAdjustCTS = make<Frame>(this, "fraAdjustCTS").caption(u"Adjust Tax Amounts For: ").at(120, 0, 2700, 1180);
    chkCounty = make<CheckBox>(fraAdjustCTS, "chkCounty").caption(u"County Payment").disabled().at(120, 240, 2460, 285);
    chkTwp = make<CheckBox>(fraAdjustCTS, "chkTwp").caption(u"Twp/Boro/City Payment").disabled().at(120, 540, 2460, 285);
    chkSchool = make<CheckBox>(fraAdjustCTS, "chkSchool").caption(u"School Payment").disabled().at(120, 840, 2460, 285);
    m_body = {chkCounty, chkTwp, chkSchool};
    cboAction = named(new ComboBox(this, ComboBox::Style::DropDownList), "cboAction").at(3000, 120, 3300, 315);
    cboAction->AddItem(s("Adjust An Existing Tax Bill"));
    cboAction->AddItem(s("Add A New Tax Bill To The Duplicate"));
    lblBill = label(this, "lblBill", s("Bill #:"), 3000, 585, 600);
    txtBillNo = box(this, "txtBillNo", 3620, 540, 900, 6);
    lblAdjNo = label(this, "lblAdjNo", s("Adj #:"), 4700, 585, 560);
    txtAdjNo = box(this, "txtAdjNo", 5280, 540, 500, 2);

    fraAddress = make<Frame>(this, "fraAddress").caption(u"Add&ress").at(120, 1250, 9160, 4550);
    const auto row = [](int n) { return 300.0 + 340.0 * n; };
    const double lw = 1200, bx = 1360, bw = 3000, rl = 4500, rlw = 1300, rx = 5840, rw = 3200;
    // The name and street rows, one label and box each, in tab order.
    struct NameRow
    {
        const char *stem, *caption;
        Label *frmPCAdjustTaxBill::*lbl;
        TextBox *frmPCAdjustTaxBill::*txt;
        double width;
        int max;
    };
    const NameRow nameRows[] = {
        {"Prefix", "Prefix:", &frmPCAdjustTaxBill::lblPrefix, &frmPCAdjustTaxBill::txtPrefix, 1500, 30},
        {"FName", "First Name:", &frmPCAdjustTaxBill::lblFName, &frmPCAdjustTaxBill::txtFName, bw, 50},
        {"MName", "Middle Name:", &frmPCAdjustTaxBill::lblMName, &frmPCAdjustTaxBill::txtMName, bw, 50},
        {"LName", "Last Name:", &frmPCAdjustTaxBill::lblLName, &frmPCAdjustTaxBill::txtLName, bw, 50},
        {"Suffix", "Suffix:", &frmPCAdjustTaxBill::lblSuffix, &frmPCAdjustTaxBill::txtSuffix, 1500, 30},
        {"Relationship", "Relationship:", &frmPCAdjustTaxBill::lblRelationship, &frmPCAdjustTaxBill::txtRelationship,
         bw, 50},
        {"Name", "Name:", &frmPCAdjustTaxBill::lblName, &frmPCAdjustTaxBill::txtName, bw, 50},
        {"Addr1", "Care Of:", &frmPCAdjustTaxBill::lblAddr1, &frmPCAdjustTaxBill::txtAddr1, bw, 50},
        {"StreetNumber", "Street #:", &frmPCAdjustTaxBill::lblStreetNumber, &frmPCAdjustTaxBill::txtStreetNumber, 1000,
         10},
        {"StreetName", "Street Name:", &frmPCAdjustTaxBill::lblStreetName, &frmPCAdjustTaxBill::txtStreetName, bw, 50},
    };
    for (int n = 0; n < int(std::size(nameRows)); ++n) {
        const NameRow &r = nameRows[n];
        const QByteArray stem(r.stem);
        this->*r.lbl = label(fraAddress, ("lbl" + stem).constData(), s(r.caption), 120, row(n), lw);
        this->*r.txt = box(fraAddress, ("txt" + stem).constData(), bx, row(n), r.width, r.max);
    }
    lblZipCode = label(fraAddress, "lblZipCode", s("Zipcode:"), 120, row(10), lw);
    txtZipCode = box(fraAddress, "txtZipCode", bx, row(10), 620, 5);
    lblZipDash = label(fraAddress, "lblZipDash", s("-"), 2000, row(10), 120);
    txtZipCode2 = box(fraAddress, "txtZipCode2", 2140, row(10), 520, 4);
    lblState = make<Label>(fraAddress, "lblState").caption(u"State:").right().at(2700, row(10), 620, 285);
    cboState = make<ComboBox>(fraAddress, "cboState").maxLength(2).disabled().at(3360, row(10), 1000, 315);
    lblCity = label(fraAddress, "lblCity", s("City:"), 120, row(11), lw);
    cboCity = make<ComboBox>(fraAddress, "cboCity").maxLength(35).disabled().at(bx, row(11), bw, 315);
    lblControl = label(fraAddress, "lblControl", s("Control #:"), rl, row(0), rlw);
    txtControl = box(fraAddress, "txtControl", rx, row(0), 900, 6);
    lblOccuCode = label(fraAddress, "lblOccuCode", s("Status Code:"), rl, row(1), rlw);
    cboOccuCode = make<ComboBox>(fraAddress, "cboOccuCode").maxLength(10).disabled().at(rx, row(1), 1000, 315);
    for (const char *code : {"TAX", "NON", "CO", "BL", "US"})
        cboOccuCode->AddItem(s(code));
    lblOccuDesc = label(fraAddress, "lblOccuDesc", s("Description:"), rl, row(2), rlw);
    txtOccuDesc = box(fraAddress, "txtOccuDesc", rx, row(2), rw, 50);
    lblOccuValue = label(fraAddress, "lblOccuValue", s("Value:"), rl, row(3), rlw);
    txtOccuValue = box(fraAddress, "txtOccuValue", rx, row(3), 1500, 30);
    lblBirthdate = label(fraAddress, "lblBirthdate", s("Birthdate:"), rl, row(4), rlw);
    txtBirthdate = box(fraAddress, "txtBirthdate", rx, row(4), 1300, 10);
    chkReportable = make<CheckBox>(fraAddress, "chkReportable")
                        .caption(u"Reportable to Assessment")
                        .disabled()
                        .at(rx, row(5), 3000, 285);
    chkUSPS = make<CheckBox>(fraAddress, "chkUSPS").caption(u"USPS Address Change").disabled().at(rx, row(6), 3000, 285);
    lblPrintName = label(fraAddress, "lblPrintName", s("Print Name:"), rl, row(7), rlw);
    txtPrintName = box(fraAddress, "txtPrintName", rx, row(7), rw, 50);
    lblAddr2 = label(fraAddress, "lblAddr2", s("Print Addr:"), rl, row(8), rlw);
    txtAddr2 = box(fraAddress, "txtAddr2", rx, row(8), rw, 50);
    lblReason = label(fraAddress, "lblReason", s("Reason:"), rl, row(10), rlw);
    txtReason = box(fraAddress, "txtReason", rx, row(10), rw, 30);
    chkPrintBill =
        make<CheckBox>(fraAddress, "chkPrintBill").caption(u"Print A New Tax Bill").disabled().at(rx, row(11), 3000, 285);

    fraAmounts = make<Frame>(this, "fraAmounts").at(120, 5900, 9160, 2050);
    const auto column = [](int body) { return 120 + 3000.0 * body; };
    lblCounty = make<Label>(fraAmounts, "lblCounty").caption(u"County").align(Qt::AlignCenter).at(column(0), 180, 2800, 285);
    lblTwp = make<Label>(fraAmounts, "lblTwp").caption(u"Township:").align(Qt::AlignCenter).at(column(1), 180, 2800, 285);
    lblSchool = make<Label>(fraAmounts, "lblSchool").caption(u"School").align(Qt::AlignCenter).at(column(2), 180, 2800, 285);
    const auto amount = [&](const char *lname, const char *tname, const char16_t *caption, int body, double top,
                            Label *&l, MoneyBox *&t) {
        l = make<Label>(fraAmounts, lname).caption(caption).at(column(body), top, 1200, 285);
        t = make<MoneyBox>(fraAmounts, tname).align(Qt::AlignRight).disabled().at(column(body) + 1240, top, 1500, 315);
    };
    amount("lblCPerCapita", "txtCPerCapita", u"Per Capita:", 0, 520, lblCPerCapita, txtCPerCapita);
    amount("lblCOccupation", "txtCOccupation", u"Occupation:", 0, 880, lblCOccupation, txtCOccupation);
    amount("lblCTotal", "txtCTotal", u"Tot County:", 0, 1240, lblCTotal, txtCTotal);
    amount("lblTPerCapita", "txtTPerCapita", u"Per Capita:", 1, 520, lblTPerCapita, txtTPerCapita);
    amount("lblTOccupation", "txtTOccupation", u"Occupation:", 1, 880, lblTOccupation, txtTOccupation);
    amount("lblTTotal", "txtTTotal", u"Tot T/B/C:", 1, 1240, lblTTotal, txtTTotal);
    amount("lblSPerCapita", "txtSPerCapita", u"Per Capita:", 2, 520, lblSPerCapita, txtSPerCapita);
    amount("lblSOccupation", "txtSOccupation", u"Occupation:", 2, 880, lblSOccupation, txtSOccupation);
    amount("lblSTotal", "txtSTotal", u"Tot School:", 2, 1240, lblSTotal, txtSTotal);
    amount("lblTotal", "txtTotal", u"Grand Total:", 1, 1640, lblTotal, txtTotal);
    for (MoneyBox *t : {txtCTotal, txtTTotal, txtSTotal, txtTotal}) {
        t->setLocked(true);
        t->setFocusPolicy(Qt::NoFocus);
    }
    m_amount = {txtCPerCapita, txtCOccupation, txtTPerCapita, txtTOccupation, txtSPerCapita, txtSOccupation};

    const auto button = [this](const char *name, const char16_t *caption, int n) {
        return make<CommandButton>(this, name).caption(caption).at(9400, 120 + 480.0 * n, 1560, 400).get();
    };
    cmdQuery = button("cmdQuery", u"&Query", 0);
    cmdPaymentInfo = button("cmdPaymentInfo", u"Payment Info", 1);
    cmdExit = button("cmdExit", u"E&xit", 2);
    cmdClearScreen = button("cmdClearScreen", u"Clea&r Screen", 3);
    cmdPrintScreen = button("cmdPrintScreen", u"&Print Screen", 4);
    cmdAccept = button("cmdAccept", u"&ACCEPT", 5);

    connectHandlers(cmdQuery);
    for (int b = 0; b < 3; ++b)
        m_body[size_t(b)]->Click = [this, b] { chkBody_Click(b); };
    for (int line = 0; line < PCLineCount; ++line)
        m_amount[size_t(line)]->LostFocus = [this, line] { txtAmount_LostFocus(line); };
    for (TextBox *t : {txtPrefix, txtLName, txtFName, txtMName, txtSuffix})
        t->Change = [this] { BuildFullName(); };
    for (TextBox *t : {txtStreetNumber, txtStreetName})
        t->Change = [this] { BuildStreetAddress(); };
}

void frmPCAdjustTaxBill::Form_Load()
{
    setCaption(Title);
    setHeight(9660);
    setWidth(11085);
    centreOnBackground();
    setTop(std::max(0.0, Top() - 390));

    m_district = CurrentDistrict;
    m_rates = pcRates(m_district);
    Label *lineLabels[PCLineCount] = {lblCPerCapita, lblCOccupation, lblTPerCapita,
                                      lblTOccupation, lblSPerCapita,  lblSOccupation};
    for (size_t i = 0; i < size_t(PCLineCount); ++i) {
        lineLabels[i]->setVisible(m_rates.lineShown[i]);
        m_amount[i]->setVisible(m_rates.lineShown[i]);
    }
    Label *heads[3] = {lblCounty, lblTwp, lblSchool};
    Label *totalLabels[3] = {lblCTotal, lblTTotal, lblSTotal};
    MoneyBox *totals[3] = {txtCTotal, txtTTotal, txtSTotal};
    for (size_t b = 0; b < 3; ++b) {
        const bool on = m_rates.bodyShown[b];
        heads[b]->setVisible(on);
        totalLabels[b]->setVisible(on);
        totals[b]->setVisible(on);
        m_body[b]->setVisible(on);
        m_body[b]->setValue(on ? 1 : 0);
    }
    lblTwp->setCaption(m_rates.twpCaption);
    for (const QString &st : stateList(MainConnection))
        cboState->AddItem(st);
    cboState->setText(QString());
    for (QWidget *w : std::initializer_list<QWidget *>{
             chkCounty, chkTwp, chkSchool, txtBillNo, txtControl, txtPrefix, txtFName, txtMName, txtLName, txtSuffix,
             txtRelationship, txtAddr1, txtStreetNumber, txtStreetName, cboCity, cboState, txtZipCode, txtZipCode2,
             cboOccuCode, txtOccuDesc, txtOccuValue, txtBirthdate, txtReason, chkReportable, chkUSPS, chkPrintBill,
             cmdAccept, cmdPaymentInfo})
        w->setEnabled(false);
    for (MoneyBox *b : m_amount)
        b->setEnabled(false);
    cboAction->setEnabled(true);
    cboAction->setCurrentIndex(-1); // no action yet; nothing runs
    cmdQuery->setEnabled(windows::has(windows::ToolWindow::TaxpayerQuery, BillKind::PerCapita));
    ButtonDown = false;
    AcceptDown = false;
}

// --- The action, the body boxes and the amounts ------------------------------------------------

void frmPCAdjustTaxBill::putRates(int body)
{
    const bool ticked = m_body[size_t(body)]->Value() == 1;
    for (int line = 2 * body; line < 2 * body + 2; ++line)
        if (m_rates.lineShown[size_t(line)])
            m_amount[size_t(line)]->setText(ticked ? formatAmount(m_rates.rate[size_t(line)]) : s("$0.00"));
}

void frmPCAdjustTaxBill::showAddedBill(const QString &billNo)
{
    txtControl->setText(billNo);
    for (MoneyBox *b : m_amount)
        b->setText(s("0"));
    for (MoneyBox *b : {txtCTotal, txtTTotal, txtSTotal, txtTotal})
        b->setText(s("0"));
}

void frmPCAdjustTaxBill::openAddedBill()
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             txtControl, txtPrefix, txtLName, txtFName, txtMName, txtSuffix, txtRelationship, txtAddr1,
             txtStreetNumber, txtStreetName, cboCity, cboState, txtZipCode, txtZipCode2, cboOccuCode, txtOccuDesc,
             txtOccuValue, txtBirthdate, txtReason, chkReportable, chkUSPS, cmdAccept})
        w->setEnabled(true);
    chkPrintBill->setEnabled(windows::has(windows::BillWindow::TaxBill, BillKind::PerCapita));
    cmdPaymentInfo->setEnabled(false);
    cmdQuery->setEnabled(false);
    for (CheckBox *c : m_body)
        if (!c->isHidden())
            c->setEnabled(true);
    for (int b = 0; b < 3; ++b) {
        const bool ticked = m_body[size_t(b)]->Value() == 1;
        m_amount[size_t(2 * b)]->setEnabled(ticked);
        m_amount[size_t(2 * b + 1)]->setEnabled(ticked);
        putRates(b);
        ShowTotals();
    }
    txtFName->setFocus(Qt::OtherFocusReason);
}

void frmPCAdjustTaxBill::chkBody_Click(int body)
{
    const bool ticked = m_body[size_t(body)]->Value() == 1;
    m_amount[size_t(2 * body)]->setEnabled(ticked);
    m_amount[size_t(2 * body + 1)]->setEnabled(ticked);
    if (adding()) {
        putRates(body);
        ShowTotals();
    }
}

void frmPCAdjustTaxBill::ShowTotals()
{
    std::array<Money, PCLineCount> f{};
    for (size_t i = 0; i < size_t(PCLineCount); ++i)
        f[i] = readAmount(m_amount[i]->Text()).value_or(Money());
    const Money c = f[CPerCapita] + f[COccupation], t = f[TPerCapita] + f[TOccupation],
                sc = f[SPerCapita] + f[SOccupation];
    txtCTotal->setText(formatAmount(c));
    txtTTotal->setText(formatAmount(t));
    txtSTotal->setText(formatAmount(sc));
    txtTotal->setText(formatAmount(c + t + sc));
}

void frmPCAdjustTaxBill::CalculateDiscountPenalty()
{
    ButtonDown = true;
    std::array<Money, PCLineCount> f{};
    for (size_t i = 0; i < size_t(PCLineCount); ++i)
        f[i] = readAmount(m_amount[i]->Text()).value_or(Money());
    m_triples = pcTriples(m_rates, f);
    ShowTotals();
    for (size_t i = 0; i < size_t(PCLineCount); ++i)
        m_amount[i]->setText(formatAmount(f[i]));
    ButtonDown = false;
}

void frmPCAdjustTaxBill::txtAmount_LostFocus(int line)
{
    if (ButtonDown)
        return;
    MoneyBox *box = amountBox(line);
    if (box->Text().trimmed().isEmpty())
        box->setText(s("$.00"));
    const std::optional<Money> a = readAmount(box->Text());
    // An amount beyond the printed pages is not computed with.
    const bool fits = a && !tooLarge(*a) && !tooLarge(-*a);
    if (fits)
        CalculateDiscountPenalty();
    if (fromQuery() || ButtonDown)
        return;
    if (fits && !a->isNegative())
        return;
    MsgBox(QString::fromLatin1(PCLineWords[line]) + (!a                ? s(" Amounts must be numeric")
                                                     : a->isNegative() ? s(" Amounts must be positive")
                                                                       : s(" Amounts ") + tooLargeWords()),
           mb::OKOnly, Title);
    ButtonDown = false;
    box->setFocus(Qt::OtherFocusReason);
}

void frmPCAdjustTaxBill::BuildFullName()
{
    const FullName n = adjustment::BuildFullName(txtPrefix->Text(), txtFName->Text(), txtMName->Text(),
                                                 txtLName->Text(), txtSuffix->Text());
    txtName->setText(n.name);
    txtPrintName->setText(n.printName);
}

void frmPCAdjustTaxBill::BuildStreetAddress()
{
    txtAddr2->setText(adjustment::BuildStreetAddress(txtStreetNumber->Text(), txtStreetName->Text()));
}

// --- The lookup ----------------------------------------------------------------------------------

void frmPCAdjustTaxBill::openBill(const std::array<bool, 3> &)
{
    for (size_t b = 0; b < 3; ++b)
        if (m_body[b]->Value() == 1) {
            m_amount[2 * b]->setEnabled(true);
            m_amount[2 * b + 1]->setEnabled(true);
        }
    txtReason->setFocus(Qt::OtherFocusReason);
}

void frmPCAdjustTaxBill::showRow(const db::Recordset &row)
{
    txtControl->setText(row.field(u"Control").toString());
    txtName->setText(trimmed(row, "Name"));
    txtPrefix->setText(trimmed(row, "Prefix"));
    txtLName->setText(trimmed(row, "LName"));
    txtFName->setText(trimmed(row, "FName"));
    txtMName->setText(trimmed(row, "MName"));
    txtSuffix->setText(trimmed(row, "Suffix"));
    txtRelationship->setText(trimmed(row, "Relationship"));
    txtAddr1->setText(trimmed(row, "Addr1"));
    txtAddr2->setText(trimmed(row, "Addr2"));
    txtStreetNumber->setText(trimmed(row, "StreetNumber"));
    txtStreetName->setText(trimmed(row, "StreetName"));
    cboCity->setText(trimmed(row, "City"));
    cboState->setText(trimmed(row, "State"));
    txtZipCode->setText(trimmed(row, "ZipCode"));
    txtZipCode2->setText(trimmed(row, "ZipCode2"));
    cboOccuCode->setText(trimmed(row, "OccuCode"));
    txtOccuDesc->setText(trimmed(row, "OccuDesc"));
    txtOccuValue->setText(trimmed(row, "OccuValue"));
    txtBirthdate->setText(trimmed(row, "Birthdate"));
    FillAmountFields(row);
}

void frmPCAdjustTaxBill::FillAddressFields(const db::Recordset &row)
{
    ButtonDown = true;
    txtName->setText(trimmed(row, "Name"));
    txtPrefix->setText(trimmed(row, "Prefix"));
    txtLName->setText(trimmed(row, "LName"));
    txtFName->setText(trimmed(row, "FName"));
    txtMName->setText(trimmed(row, "MName"));
    txtSuffix->setText(trimmed(row, "Suffix"));
    txtPrintName->setText(adjustment::BuildFullName(txtPrefix->Text(), txtFName->Text(), txtMName->Text(),
                                                    txtLName->Text(), txtSuffix->Text())
                              .printName);
    txtRelationship->setText(trimmed(row, "Relationship"));
    txtAddr1->setText(trimmed(row, "Addr1"));
    txtAddr2->setText(trimmed(row, "Addr2"));
    txtStreetNumber->setText(trimmed(row, "StreetNumber"));
    txtStreetName->setText(trimmed(row, "StreetName"));
    cboCity->setText(trimmed(row, "City"));
    cboState->setText(trimmed(row, "State"));
    txtZipCode->setText(trimmed(row, "ZipCode"));
    txtZipCode2->setText(trimmed(row, "ZipCode2"));
    ButtonDown = false;
}

void frmPCAdjustTaxBill::FillAmountFields(const db::Recordset &row)
{
    for (int i = 0; i < PCLineCount; ++i)
        m_amount[size_t(i)]->setText(formatAmount(row.field(pcLineColumn(i)).toMoney()));
    ShowTotals();
}

// --- Clear Screen and the other buttons ----------------------------------------------------------

void frmPCAdjustTaxBill::clearBoxes()
{
    for (TextBox *t : {txtControl, txtName, txtPrefix, txtLName, txtFName, txtMName, txtSuffix, txtRelationship,
                       txtAddr1, txtAddr2, txtStreetNumber, txtStreetName})
        t->setText(QString());
    cboCity->setText(QString());
    cboState->setText(QString());
    txtZipCode->setText(QString());
    txtZipCode2->setText(QString());
    cboOccuCode->setText(QString());
    for (TextBox *t : {txtOccuDesc, txtOccuValue, txtBirthdate, txtReason})
        t->setText(QString());
    for (CheckBox *c : {chkReportable, chkUSPS, chkPrintBill})
        c->setValue(0);
    for (MoneyBox *b : m_amount)
        b->setText(QString());
    for (MoneyBox *b : {txtCTotal, txtTTotal, txtSTotal, txtTotal})
        b->setText(QString());
}

void frmPCAdjustTaxBill::disableBoxes()
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             txtBillNo, txtControl, txtPrefix, txtFName, txtMName, txtLName, txtSuffix, txtRelationship, txtAddr1,
             txtStreetNumber, txtStreetName, cboCity, cboState, txtZipCode, txtZipCode2, cboOccuCode, txtOccuDesc,
             txtOccuValue, txtBirthdate, txtReason, chkReportable, chkUSPS, chkPrintBill, cmdAccept, cmdPaymentInfo})
        w->setEnabled(false);
    for (MoneyBox *b : m_amount)
        b->setEnabled(false);
}

// --- ACCEPT ----------------------------------------------------------------------------------------

QWidget *frmPCAdjustTaxBill::refusalFocus(const Refusal &r)
{
    QWidget *focus = nullptr;
    switch (r.focus) {
    case Focus::Reason: focus = txtReason; break;
    case Focus::OccuCode: focus = cboOccuCode; break;
    case Focus::Birthdate: focus = txtBirthdate; break;
    case Focus::Amount: focus = amountBox(r.index); break;
    case Focus::Control: focus = txtControl; break;
    case Focus::Prefix: focus = txtPrefix; break;
    default: break;
    }
    return focus;
}

AdjustForm::AcceptCheck frmPCAdjustTaxBill::checkAccept()
{
    PCAcceptEntries in;
    in.adding = adding();
    in.reason = txtReason->Text();
    in.occuCode = cboOccuCode->Text();
    in.birthdate = txtBirthdate->Text();
    for (size_t i = 0; i < size_t(PCLineCount); ++i)
        in.faces[i] = m_amount[i]->Text();
    in.control = txtControl->Text();
    in.name = txtName->Text();
    const PCAcceptCheck check = checkPCAccept(MainConnection, m_rates, in);
    if (check.amounts) {
        CalculateDiscountPenalty();
        m_triples = *check.amounts;
    }
    m_birthdate = check.birthdate;
    return {check.refusal, check.zeroTotal};
}

std::vector<StoredBox> frmPCAdjustTaxBill::storedBoxes() const
{
    return {{txtControl, lblControl},
            {txtPrefix, lblPrefix},
            {txtFName, lblFName},
            {txtMName, lblMName},
            {txtLName, lblLName},
            {txtSuffix, lblSuffix},
            {txtRelationship, lblRelationship},
            {txtName, lblName},
            {txtAddr1, lblAddr1},
            {txtAddr2, lblAddr2},
            {txtStreetNumber, lblStreetNumber},
            {txtStreetName, lblStreetName},
            {cboCity, lblCity},
            {cboState, lblState},
            {txtZipCode, lblZipCode},
            {txtZipCode2, lblZipCode},
            {cboOccuCode, lblOccuCode},
            {txtOccuDesc, lblOccuDesc},
            {txtOccuValue, lblOccuValue},
            {txtReason, lblReason}};
}

db::Row frmPCAdjustTaxBill::rowToWrite(bool add, const QDate &adjDate)
{
    PCBillWrite w;
    w.control = txtControl->Text();
    w.billNo = txtBillNo->Text();
    w.adjNo = NextAdjNo;
    w.name = txtName->Text();
    w.prefix = txtPrefix->Text();
    w.lName = txtLName->Text();
    w.fName = txtFName->Text();
    w.mName = txtMName->Text();
    w.suffix = txtSuffix->Text();
    w.relationship = txtRelationship->Text();
    w.addr1 = txtAddr1->Text();
    w.addr2 = txtAddr2->Text();
    w.streetNumber = txtStreetNumber->Text();
    w.streetName = txtStreetName->Text();
    w.city = cboCity->Text();
    w.state = cboState->Text();
    w.zipCode = txtZipCode->Text();
    w.zipCode2 = txtZipCode2->Text();
    w.occuCode = cboOccuCode->Text();
    w.occuDesc = txtOccuDesc->Text();
    w.occuValue = txtOccuValue->Text();
    w.birthdate = m_birthdate;
    w.amounts = m_triples;
    w.reason = txtReason->Text();
    w.adjDate = adjDate;
    return add ? pcAddedMasterRow(w, m_district) : pcSnapshotRow(w);
}
