#include "frmPCReprintReceipt.h"

#include "receiptprinting.h"
#include "districtcontext.h"
#include "publicvariables.h"

namespace {

const QColor LightCyan(192, 255, 255);

void paintCyan(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, LightCyan);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

Label *lineLabel(QWidget *parent, const QString &caption, const char *name, double boxLeft, double top)
{
    auto *l = new Label(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(l, boxLeft - 1200, top, 1140, 285);
    return l;
}

} // namespace

frmPCReprintReceipt::frmPCReprintReceipt() : ReprintReceiptForm(data::BillKind::PerCapita, 8650)
{
    place(fraAccountInfo, 240, 720, 6375, 855);
    place(txtControl, 1200, 360, 975, 285);
    labelFor(fraAccountInfo, QStringLiteral("Control #:"), 1200, 360, nullptr, 1080);
    place(lblTwpBoro, 2880, 360, 3255, 285);

    place(fraAddress, 240, 1920, 10695, 1815);
    const struct { QWidget *box; const char16_t *caption; double top; } left[] = {
        {txtName, u"Name:", 240}, {txtAddr1, u"Address 1:", 600}, {txtAddr2, u"Address 2:", 960},
    };
    for (const auto &row : left) {
        place(row.box, 1200, row.top, 3255, 285);
        labelFor(fraAddress, QString::fromUtf16(row.caption), 1200, row.top, nullptr, 1080);
    }
    place(txtCity, 1200, 1320, 2535, 285);
    labelFor(fraAddress, QStringLiteral("City:"), 1200, 1320, nullptr, 1080);
    place(cboState, 4440, 1320, 615, 315);
    labelFor(fraAddress, QStringLiteral("State:"), 4440, 1320, nullptr, 600);
    place(txtZipCode, 5880, 1320, 735, 285);
    labelFor(fraAddress, QStringLiteral("Zipcode:"), 5880, 1320, nullptr, 765);
    place(txtZipCode2, 6720, 1320, 615, 285);
    labelFor(fraAddress, QStringLiteral("-"), 6720, 1320, nullptr, 45);
    txtOccuCode = displayBox(fraAddress, "txtOccuCode", 7200, 240, 855);
    labelFor(fraAddress, QStringLiteral("Code:"), 7200, 240, nullptr, 1000);
    txtOccuDesc = displayBox(fraAddress, "txtOccuDesc", 7200, 600, 3255);
    labelFor(fraAddress, QStringLiteral("Description:"), 7200, 600, nullptr, 1000);
    txtOccuValue = displayBox(fraAddress, "txtOccuValue", 7200, 960, 3255);
    labelFor(fraAddress, QStringLiteral("Value:"), 7200, 960, nullptr, 1000);

    labelFor(fraPaymentInfo, QStringLiteral("County Distribution #:"), 6000, 360, nullptr, 1700);
    lblTDisbNum = labelFor(fraPaymentInfo, QString(), 6000, 720, "lblTDisbNum", 1700);
    labelFor(fraPaymentInfo, QStringLiteral("School Distribution #:"), 6000, 1080, nullptr, 1700);

    place(fraAmounts, 960, 5880, 9135, 2205);
    const struct { Label *heading; const char16_t *caption; double left; } headings[] = {
        {lblCounty, u"County", 1200}, {lblTwp, u"Twp / Borough / City", 4200}, {lblSchool, u"School", 7200},
    };
    for (const auto &h : headings) {
        h.heading->setCaption(QString::fromUtf16(h.caption));
        h.heading->setAlignment(Qt::AlignCenter);
        place(h.heading, h.left, 240, 1575, 240);
    }
    txtCPerCapita = displayBox(fraAmounts, "txtCPerCapita", 1200, 480, 1575, true);
    lblCPerCapita = lineLabel(fraAmounts, QStringLiteral("Per Capita:"), "lblCPerCapita", 1200, 480);
    txtCOccupation = displayBox(fraAmounts, "txtCOccupation", 1200, 840, 1575, true);
    lblCOccuPation = lineLabel(fraAmounts, QStringLiteral("Occupation:"), "lblCOccuPation", 1200, 840);
    txtTPerCapita = displayBox(fraAmounts, "txtTPerCapita", 4200, 480, 1575, true);
    lblTPerCapita = lineLabel(fraAmounts, QStringLiteral("Per Capita:"), "lblTPerCapita", 4200, 480);
    txtTOccupation = displayBox(fraAmounts, "txtTOccupation", 4200, 840, 1575, true);
    lblTOccupation = lineLabel(fraAmounts, QStringLiteral("Occupation:"), "lblTOccupation", 4200, 840);
    txtSPerCapita = displayBox(fraAmounts, "txtSPerCapita", 7200, 480, 1575, true);
    lblSPerCapita = lineLabel(fraAmounts, QStringLiteral("Per Capita:"), "lblSPerCapita", 7200, 480);
    txtSOccupation = displayBox(fraAmounts, "txtSOccupation", 7200, 840, 1575, true);
    lblSOccupation = lineLabel(fraAmounts, QStringLiteral("Occupation:"), "lblSOccupation", 7200, 840);

    place(txtCTotal, 1200, 1320, 1575, 285);
    place(lblCTotal, 0, 1320, 1140, 285);
    place(txtTTotal, 4200, 1320, 1575, 285);
    lblTTotal->setCaption(QStringLiteral("Tot T/B/C:"));
    place(lblTTotal, 3000, 1320, 1140, 285);
    place(txtSTotal, 7200, 1320, 1575, 285);
    Label1 = lineLabel(fraAmounts, QStringLiteral("Tot School:"), "Label1", 7200, 1320);
    place(txtTotal, 4200, 1800, 1575, 285);
    place(lblTotal, 3000, 1800, 1140, 285);

    // Light cyan behind the form, its frames and its captioned labels.
    paintCyan(this);
    for (Frame *f : {fraAccountInfo, fraAddress, fraPaymentInfo, fraAmounts})
        paintCyan(f);
    const auto labels = findChildren<Label *>();
    for (Label *l : labels)
        if (l != lblTwpBoro)
            paintCyan(l);
}

void frmPCReprintReceipt::setUpLines()
{
    rsMillfile = m_district.countyRow;
    showLine(lblCPerCapita, txtCPerCapita, valueOf(rsMillfile, u"SPC").toDouble() != 0);
    showLine(lblCOccuPation, txtCOccupation, valueOf(rsMillfile, u"SMO").toDouble() != 0);

    rsMillfile = m_district.districtRow;
    showLine(lblTPerCapita, txtTPerCapita, valueOf(rsMillfile, u"TPC").toDouble() != 0);
    showLine(lblTOccupation, txtTOccupation, valueOf(rsMillfile, u"TMO").toDouble() != 0);
    showLine(lblSPerCapita, txtSPerCapita, valueOf(rsMillfile, u"SPC").toDouble() != 0);
    showLine(lblSOccupation, txtSOccupation, valueOf(rsMillfile, u"SMO").toDouble() != 0);

    rsTwpboro = m_district.twpboroRow;
    lblTDisbNum->setCaption(m_district.municipalityWord(
        {QStringLiteral("Township Distribution #:"), QStringLiteral("Borough Distribution #:"),
         QStringLiteral("City Distribution #:"), QStringLiteral("City Distribution #:")}));
}

void frmPCReprintReceipt::showBill()
{
    txtOccuCode->setText(textOf(rsMaster, u"OccuCode"));
    txtOccuDesc->setText(textOf(rsMaster, u"OccuDesc"));
    txtOccuValue->setText(textOf(rsMaster, u"OccuValue"));
}

void frmPCReprintReceipt::showAmounts()
{
    const core::Money cpc = lineAmount(QStringLiteral("CPerCapita")), coc = lineAmount(QStringLiteral("COccupation")),
                      tpc = lineAmount(QStringLiteral("TPerCapita")), toc = lineAmount(QStringLiteral("TOccupation")),
                      spc = lineAmount(QStringLiteral("SPerCapita")), soc = lineAmount(QStringLiteral("SOccupation"));
    txtCPerCapita->setText(amountText(cpc));
    txtCOccupation->setText(amountText(coc));
    txtTPerCapita->setText(amountText(tpc));
    txtTOccupation->setText(amountText(toc));
    txtSPerCapita->setText(amountText(spc));
    txtSOccupation->setText(amountText(soc));
    txtCTotal->setText(amountText(cpc + coc));
    txtTTotal->setText(amountText(tpc + toc));
    txtSTotal->setText(amountText(spc + soc));
    txtTotal->setText(amountText(cpc + coc + tpc + toc + spc + soc));
}

bool frmPCReprintReceipt::printReceipt()
{
    return PrintPCReceipt(objectName(), receiptBoxes(), rsReceipt, rsMaster, rsTwpboro);
}

QString frmPCReprintReceipt::letterPrinterMessage() const
{
    return QStringLiteral("There is currently no letter size printer assigned.");
}
