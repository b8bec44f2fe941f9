#include "frmREReprintReceipt.h"

#include "receiptprinting.h"
#include "districtcontext.h"
#include "publicvariables.h"

namespace {

Label *lineLabel(QWidget *parent, const QString &caption, const char *name, double boxLeft, double top)
{
    auto *l = new Label(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(l, boxLeft - 1200, top, 1140, 285);
    return l;
}

} // namespace

frmREReprintReceipt::frmREReprintReceipt() : ReprintReceiptForm(data::BillKind::RealEstate, 9550)
{
    place(fraAccountInfo, 240, 720, 6375, 1095);
    place(txtControl, 1080, 240, 975, 285);
    labelFor(fraAccountInfo, QStringLiteral("Control #:"), 1080, 240, nullptr, 960);
    place(lblTwpBoro, 2880, 240, 3255, 285);
    txtMap = displayBox(fraAccountInfo, "txtMap", 1080, 600, 2535);
    labelFor(fraAccountInfo, QStringLiteral("Map #:"), 1080, 600, nullptr, 960);

    place(fraAddress, 240, 1920, 10695, 2175);
    txtCoOwner = displayBox(fraAddress, "txtCoOwner", 1200, 600, 3255);
    const struct { QWidget *box; const char16_t *caption; double top; } left[] = {
        {txtName, u"Name:", 240}, {txtCoOwner, u"Co Owner:", 600}, {txtAddr1, u"Address 1:", 960},
        {txtAddr2, u"Address 2:", 1320},
    };
    for (const auto &row : left) {
        place(row.box, 1200, row.top, 3255, 285);
        labelFor(fraAddress, QString::fromUtf16(row.caption), 1200, row.top, nullptr, 1080);
    }
    place(txtCity, 1200, 1680, 2535, 285);
    labelFor(fraAddress, QStringLiteral("City:"), 1200, 1680, nullptr, 1080);
    place(cboState, 4440, 1680, 615, 315);
    labelFor(fraAddress, QStringLiteral("State:"), 4440, 1680, nullptr, 600);
    place(txtZipCode, 5880, 1680, 735, 285);
    labelFor(fraAddress, QStringLiteral("Zipcode:"), 5880, 1680, nullptr, 765);
    place(txtZipCode2, 6720, 1680, 615, 285);
    labelFor(fraAddress, QStringLiteral("-"), 6720, 1680, nullptr, 45);
    txtDesc1 = displayBox(fraAddress, "txtDesc1", 5880, 240, 3255);
    labelFor(fraAddress, QStringLiteral("Description 1:"), 5880, 240, nullptr, 1200);
    txtDesc2 = displayBox(fraAddress, "txtDesc2", 5880, 600, 3255);
    labelFor(fraAddress, QStringLiteral("Description 2:"), 5880, 600, nullptr, 1200);
    txtDesc3 = displayBox(fraAddress, "txtDesc3", 5880, 960, 3255);
    labelFor(fraAddress, QStringLiteral("Description 3:"), 5880, 960, nullptr, 1200);
    txtAssLand = displayBox(fraAddress, "txtAssLand", 9360, 480, 1095, true);
    auto *land = new Label(QStringLiteral("Assessed Land:"), fraAddress);
    place(land, 9360, 240, 1200, 240);
    txtAssImpr = displayBox(fraAddress, "txtAssImpr", 9360, 1200, 1095, true);
    auto *impr = new Label(QStringLiteral("Assessed Impr:"), fraAddress);
    place(impr, 9360, 960, 1200, 240);

    labelFor(fraPaymentInfo, QStringLiteral("County Dist. #:"), 6120, 360, nullptr, 1200);
    labelFor(fraPaymentInfo, QStringLiteral("T/B/C Dist. #:"), 6120, 720, nullptr, 1200);
    labelFor(fraPaymentInfo, QStringLiteral("School Dist. #:"), 6120, 1080, nullptr, 1200);

    place(fraAmounts, 1080, 6240, 9135, 2805);
    txtCounty = displayBox(fraAmounts, "txtCounty", 1200, 360, 1575, true);
    lblCounty->setCaption(QStringLiteral("County:"));
    place(lblCounty, 60, 360, 1080, 285);
    txtC1Face = displayBox(fraAmounts, "txtC1Face", 1200, 720, 1575, true);
    lblC1Face = lineLabel(fraAmounts, QStringLiteral("Library:"), "lblC1Face", 1200, 720);
    txtC2Face = displayBox(fraAmounts, "txtC2Face", 1200, 1080, 1575, true);
    lblC2Face = lineLabel(fraAmounts, QStringLiteral("County Debt:"), "lblC2Face", 1200, 1080);
    txtTwp = displayBox(fraAmounts, "txtTwp", 4200, 360, 1575, true);
    lblTwp->setCaption(QStringLiteral("Twp/Boro:"));
    place(lblTwp, 3000, 360, 1140, 285);
    for (int n = 1; n <= 3; ++n) {
        const double top = 360 + 360 * n;
        auto *box = displayBox(fraAmounts, "txtSpecFace", 4200, top, 1575, true);
        txtSpecFace.add(n, box);
        lblSpecFace.add(n, lineLabel(fraAmounts, QStringLiteral("Special %1:").arg(n), "lblSpecFace", 4200, top));
        showLine(lblSpecFace(n), box, false);
    }
    txtSchool = displayBox(fraAmounts, "txtSchool", 7200, 360, 1575, true);
    lblSchool->setCaption(QStringLiteral("School:"));
    place(lblSchool, 6000, 360, 1140, 285);
    txtSch1Face = displayBox(fraAmounts, "txtSch1Face", 7200, 720, 1575, true);
    lblSch1Face = lineLabel(fraAmounts, QStringLiteral("School Debt:"), "lblSch1Face", 7200, 720);
    showLine(lblC1Face, txtC1Face, false);
    showLine(lblC2Face, txtC2Face, false);
    showLine(lblSch1Face, txtSch1Face, false);

    place(txtCTotal, 1200, 1920, 1575, 285);
    place(lblCTotal, 60, 1920, 1080, 285);
    place(txtTTotal, 4200, 1920, 1575, 285);
    lblTTotal->setCaption(QStringLiteral("Tot Twp:"));
    place(lblTTotal, 3000, 1920, 1140, 285);
    place(txtSTotal, 7200, 1920, 1575, 285);
    lblSTotal = lineLabel(fraAmounts, QStringLiteral("Tot School:"), "lblSTotal", 7200, 1920);
    place(txtTotal, 4200, 2400, 1575, 285);
    place(lblTotal, 3000, 2400, 1140, 285);
}

void frmREReprintReceipt::setUpLines()
{
    rsMillfile = m_district.countyRow;
    showLine(lblCounty, txtCounty, valueOf(rsMillfile, u"SMR").toDouble() != 0);
    if (valueOf(rsMillfile, u"S1MR").toDouble() != 0) {
        lblC2Face->setCaption(textOf(rsMillfile, u"S1TaxName").trimmed() + u':');
        showLine(lblC2Face, txtC2Face, true);
    } else {
        showLine(lblC2Face, txtC2Face, false);
    }

    rsMillfile = m_district.districtRow;
    showLine(lblC1Face, txtC1Face, valueOf(rsMillfile, u"LMR").toDouble() != 0);

    rsTwpboro = m_district.twpboroRow;
    lblTwp->setCaption(m_district.municipalityWord(
        {QStringLiteral("Township:"), QStringLiteral("Borough:"), QStringLiteral("City:"), QStringLiteral("City:")}));
    showLine(lblTwp, txtTwp, valueOf(rsMillfile, u"TMR").toDouble() != 0);
    readSpecialTaxes();
    showLine(lblSchool, txtSchool, valueOf(rsMillfile, u"SMR").toDouble() != 0);
    const QString schoolDebt = textOf(rsMillfile, u"S1TaxName").trimmed();
    if (!schoolDebt.isEmpty())
        lblSch1Face->setCaption(schoolDebt + u':');
    showLine(lblSch1Face, txtSch1Face, !schoolDebt.isEmpty());
}

void frmREReprintReceipt::readSpecialTaxes()
{
    rsSpectax = m_district.specials;
    // Three slots: further rows have no line of their own.
    for (int n = 1; n <= 3 && n <= rsSpectax.recordCount(); ++n) {
        rsSpectax.move(n - 1);
        lblSpecFace(n)->setCaption(rsSpectax[u"Desc1"].toString().trimmed() + u':');
        showLine(lblSpecFace(n), txtSpecFace(n), true);
    }
    rsSpectax.moveFirst();
}

void frmREReprintReceipt::refreshAfterLookup()
{
    readSpecialTaxes();
}

void frmREReprintReceipt::showBill()
{
    txtMap->setText(textOf(rsReceipt, u"Map"));
    txtCoOwner->setText(textOf(rsMaster, u"CoOwner"));
    txtDesc1->setText(textOf(rsMaster, u"Desc1"));
    txtDesc2->setText(textOf(rsMaster, u"Desc2"));
    txtDesc3->setText(textOf(rsMaster, u"Desc3"));
    txtAssLand->setText(textOf(rsMaster, u"AssLand"));
    txtAssImpr->setText(textOf(rsMaster, u"AssImpr"));
}

void frmREReprintReceipt::showAmounts()
{
    const core::Money county = lineAmount(QStringLiteral("County")), library = lineAmount(QStringLiteral("C1Face")),
                      countyDebt = lineAmount(QStringLiteral("C2Face")), twp = lineAmount(QStringLiteral("Twp")),
                      school = lineAmount(QStringLiteral("School")), schoolDebt = lineAmount(QStringLiteral("Sch1Face"));
    core::Money special[3];
    for (int n = 1; n <= 3; ++n) {
        special[n - 1] = lineAmount(QStringLiteral("S%1Face").arg(n));
        txtSpecFace(n)->setText(amountText(special[n - 1]));
    }
    txtCounty->setText(amountText(county));
    txtC1Face->setText(amountText(library));
    txtC2Face->setText(amountText(countyDebt));
    txtTwp->setText(amountText(twp));
    txtSchool->setText(amountText(school));
    txtSch1Face->setText(amountText(schoolDebt));
    const core::Money c = county + library + countyDebt;
    const core::Money t = twp + special[0] + special[1] + special[2];
    const core::Money s = school + schoolDebt;
    txtCTotal->setText(amountText(c));
    txtTTotal->setText(amountText(t));
    txtSTotal->setText(amountText(s));
    txtTotal->setText(amountText(c + t + s));
}

bool frmREReprintReceipt::printReceipt()
{
    return PrintREReceipt(objectName(), receiptBoxes(), rsReceipt, rsMaster, rsTwpboro);
}

receipts::ReceiptBoxes frmREReprintReceipt::receiptBoxes() const
{
    receipts::ReceiptBoxes b = ReprintReceiptForm::receiptBoxes();
    b.coOwner = txtCoOwner->Text();
    b.map = txtMap->Text();
    b.desc1 = txtDesc1->Text();
    b.desc2 = txtDesc2->Text();
    b.desc3 = txtDesc3->Text();
    b.assLand = txtAssLand->Text();
    b.assImpr = txtAssImpr->Text();
    return b;
}

QString frmREReprintReceipt::letterPrinterMessage() const
{
    return QStringLiteral("There is currently no LETTER size printer assigned.");
}
