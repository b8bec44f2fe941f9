#include "frmREVoidReceipt.h"

#include "publicvariables.h"

frmREVoidReceipt::frmREVoidReceipt() : VoidReceiptForm(data::BillKind::RealEstate, 7035, 2805)
{
    QWidget *a = fraAccountInfo;
    lblMap = label(a, "lblMap", QStringLiteral("Map #:"), 480, 600, 615, false);
    txtMap = shownBox(a, "txtMap", 1080, 600, 2535);

    QWidget *m = fraAmounts;
    lblCounty = label(m, "lblCounty", QStringLiteral("County:"), 480, 360, 615);
    txtCounty = amountBox(m, "txtCounty", 1200, 360);
    lblC1Face = label(m, "lblC1Face", QStringLiteral("Library:"), 480, 720, 615);
    txtC1Face = amountBox(m, "txtC1Face", 1200, 720);
    lblC2Face = label(m, "lblC2Face", QStringLiteral("County Debt:"), 120, 1080, 975);
    txtC2Face = amountBox(m, "txtC2Face", 1200, 1080);
    lblCTotal = label(m, "lblCTotal", QStringLiteral("Tot County:"), 240, 1920, 855);
    txtCTotal = amountBox(m, "txtCTotal", 1200, 1920, true);
    lblTwp = label(m, "lblTwp", QStringLiteral("Twp/Boro:"), 3240, 360, 855);
    txtTwp = amountBox(m, "txtTwp", 4200, 360);
    for (int i = 1; i <= 3; ++i) {
        const QByteArray l = "lblSpecFace(" + QByteArray::number(i) + ')';
        const QByteArray t = "txtSpecFace(" + QByteArray::number(i) + ')';
        lblSpecFace.add(i, label(m, l.constData(), QStringLiteral("Special %1:").arg(i), 2880, 360 + 360 * i, 1215));
        txtSpecFace.add(i, amountBox(m, t.constData(), 4200, 360 + 360 * i));
        lblSpecFace(i)->hide();
        txtSpecFace(i)->hide();
    }
    lblTTotal = label(m, "lblTTotal", QStringLiteral("Tot Twp:"), 3240, 1920, 855);
    txtTTotal = amountBox(m, "txtTTotal", 4200, 1920, true);
    lblSchool = label(m, "lblSchool", QStringLiteral("School:"), 6480, 360, 615);
    txtSchool = amountBox(m, "txtSchool", 7200, 360);
    lblSch1Face = label(m, "lblSch1Face", QStringLiteral("School Debt:"), 5880, 720, 1215);
    txtSch1Face = amountBox(m, "txtSch1Face", 7200, 720);
    lblSTotal = label(m, "lblSTotal", QStringLiteral("Tot School:"), 6240, 1920, 855);
    txtSTotal = amountBox(m, "txtSTotal", 7200, 1920, true);
    lblTotal = label(m, "lblTotal", QStringLiteral("Grand Total:"), 3120, 2400, 975);
    txtTotal = amountBox(m, "txtTotal", 4200, 2400, true);
    for (QWidget *w : {static_cast<QWidget *>(lblC1Face), static_cast<QWidget *>(txtC1Face),
                       static_cast<QWidget *>(lblC2Face), static_cast<QWidget *>(txtC2Face),
                       static_cast<QWidget *>(lblSch1Face), static_cast<QWidget *>(txtSch1Face)})
        w->hide();
}

void frmREVoidReceipt::setUpLines(const data::DistrictContext &district)
{
    const db::Recordset &county = district.countyRow;
    if (!county.eof() && !county.field(u"S1TaxName").toString().trimmed().isEmpty()) {
        lblC2Face->setCaption(county.field(u"S1TaxName").toString().trimmed() + QStringLiteral(":"));
        lblC2Face->show();
        txtC2Face->show();
    }
    const db::Recordset &districtRow = district.districtRow;
    if (!districtRow.eof()) {
        if (!districtRow.field(u"LMR").toMoney().isZero()) {
            lblC1Face->show();
            txtC1Face->show();
        }
        if (!districtRow.field(u"S1TaxName").toString().trimmed().isEmpty()) {
            lblSch1Face->setCaption(districtRow.field(u"S1TaxName").toString().trimmed() + QStringLiteral(":"));
            lblSch1Face->show();
            txtSch1Face->show();
        }
    }
    lblTwp->setCaption(district.municipalityWord(
        {QStringLiteral("Township:"), QStringLiteral("Borough:"), QStringLiteral("City:"), QStringLiteral("City:")}));

    // Three slots; further rows have no place on the form.
    db::Recordset specials = district.specials;
    int slot = 1;
    for (specials.moveFirst(); slot <= 3 && !specials.eof(); specials.moveNext(), ++slot) {
        lblSpecFace(slot)->setCaption(specials.field(u"Desc1").toString().trimmed() + QStringLiteral(":"));
        lblSpecFace(slot)->show();
        txtSpecFace(slot)->show();
    }
}

QList<TextBox *> frmREVoidReceipt::lineBoxes() const
{
    return {txtCounty, txtC1Face, txtC2Face, txtTwp, txtSpecFace(1), txtSpecFace(2), txtSpecFace(3), txtSchool,
            txtSch1Face};
}

void frmREVoidReceipt::clearAccount()
{
    txtMap->setText(QString());
}

void frmREVoidReceipt::showAccount(const voids::Display &d)
{
    txtMap->setText(d.map);
}

bool frmREVoidReceipt::fromQuery() const
{
    return REFromQuery;
}
