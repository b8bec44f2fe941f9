/*
 * Builds the real-estate side of the void window: the map number in the account frame, and county,
 * municipality and school columns in the amounts frame. The lines that not each district has start
 * hidden, and setUpLines shows and names them from the district's rows when the window loads.
 * After that the base class drives the window, filling and clearing the levy boxes by their
 * position in lineBoxes and the map number through showAccount and clearAccount.
 */
#include "frmREVoidReceipt.h"

#include "builder.h"

frmREVoidReceipt::frmREVoidReceipt() : VoidReceiptForm(data::BillKind::RealEstate, 7035, 2805)
{
    // The base class leaves a free row in this frame between the control number at 240 and the
    // name at 960; the map number takes it at 600.
    QWidget *a = fraAccountInfo;
    lblMap = make<Label>(a, "lblMap").caption(u"Map #:").align(Qt::AlignLeft | Qt::AlignVCenter).at(480, 600, 615, 255);
    txtMap = make<TextBox>(a, "txtMap").bold().disabled().at(1080, 600, 2535, 285);

    QWidget *m = fraAmounts;
    lblCounty = make<Label>(m, "lblCounty").caption(u"County:").right().at(480, 360, 615, 255);
    txtCounty = make<TextBox>(m, "txtCounty").bold().disabled().right().at(1200, 360, 1575, 285);
    lblC1Face = make<Label>(m, "lblC1Face").caption(u"Library:").right().at(480, 720, 615, 255);
    txtC1Face = make<TextBox>(m, "txtC1Face").bold().disabled().right().at(1200, 720, 1575, 285);
    lblC2Face = make<Label>(m, "lblC2Face").caption(u"County Debt:").right().at(120, 1080, 975, 255);
    txtC2Face = make<TextBox>(m, "txtC2Face").bold().disabled().right().at(1200, 1080, 1575, 285);
    lblCTotal = make<Label>(m, "lblCTotal").caption(u"Tot County:").right().at(240, 1920, 855, 255);
    txtCTotal = make<TextBox>(m, "txtCTotal").bold().disabled().right().locked().at(1200, 1920, 1575, 285);
    lblTwp = make<Label>(m, "lblTwp").caption(u"Twp/Boro:").right().at(3240, 360, 855, 255);
    txtTwp = make<TextBox>(m, "txtTwp").bold().disabled().right().at(4200, 360, 1575, 285);
    // The slots count from 1, as their captions do. Their tops come out at 720, 1080 and 1440,
    // which keeps the third one above the total line at 1920.
    for (int i = 1; i <= 3; ++i) {
        const double top = 360 + 360 * i;
        lblSpecFace.add(i, make<Label>(m, QStringLiteral("lblSpecFace(%1)").arg(i))
                               .caption(QStringLiteral("Special %1:").arg(i))
                               .right()
                               .at(2880, top, 1215, 255)
                               .hidden());
        txtSpecFace.add(i, make<TextBox>(m, QStringLiteral("txtSpecFace(%1)").arg(i))
                               .bold()
                               .disabled()
                               .right()
                               .at(4200, top, 1575, 285)
                               .hidden());
    }
    lblTTotal = make<Label>(m, "lblTTotal").caption(u"Tot Twp:").right().at(3240, 1920, 855, 255);
    txtTTotal = make<TextBox>(m, "txtTTotal").bold().disabled().right().locked().at(4200, 1920, 1575, 285);
    lblSchool = make<Label>(m, "lblSchool").caption(u"School:").right().at(6480, 360, 615, 255);
    txtSchool = make<TextBox>(m, "txtSchool").bold().disabled().right().at(7200, 360, 1575, 285);
    lblSch1Face = make<Label>(m, "lblSch1Face").caption(u"School Debt:").right().at(5880, 720, 1215, 255);
    txtSch1Face = make<TextBox>(m, "txtSch1Face").bold().disabled().right().at(7200, 720, 1575, 285);
    lblSTotal = make<Label>(m, "lblSTotal").caption(u"Tot School:").right().at(6240, 1920, 855, 255);
    txtSTotal = make<TextBox>(m, "txtSTotal").bold().disabled().right().locked().at(7200, 1920, 1575, 285);
    lblTotal = make<Label>(m, "lblTotal").caption(u"Grand Total:").right().at(3120, 2400, 975, 255);
    txtTotal = make<TextBox>(m, "txtTotal").bold().disabled().right().locked().at(4200, 2400, 1575, 285);
    // setUpLines shows lines but does not hide them, so the optional ones must start out hidden
    // here.
    for (QWidget *w :
         {static_cast<QWidget *>(lblC1Face), static_cast<QWidget *>(txtC1Face), static_cast<QWidget *>(lblC2Face),
          static_cast<QWidget *>(txtC2Face), static_cast<QWidget *>(lblSch1Face), static_cast<QWidget *>(txtSch1Face)})
        w->hide();
}

void frmREVoidReceipt::setUpLines(const data::DistrictContext &district)
{
    const db::Recordset &county = district.countyRow;
    // A missing county row or a blank name leaves the pair hidden. Otherwise the trimmed name
    // replaces the built-in caption, so "Debt " would read "Debt:".
    if (!county.eof() && !county.field(u"S1TaxName").toString().trimmed().isEmpty()) {
        lblC2Face->setCaption(county.field(u"S1TaxName").toString().trimmed() + QStringLiteral(":"));
        lblC2Face->show();
        txtC2Face->show();
    }
    const db::Recordset &districtRow = district.districtRow;
    if (!districtRow.eof()) {
        // This line stands in the county column, yet whether it shows is decided by the district
        // row, not by the county row read above.
        if (!districtRow.field(u"LMR").toMoney().isZero()) {
            lblC1Face->show();
            txtC1Face->show();
        }
        // The same column name as in the county row, but here it names the school's line.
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
    // The walk moves the recordset's position, so it runs on a local Recordset and not on the
    // const district. With two rows, slots 1 and 2 are named and shown and slot 3 stays hidden;
    // with four, the loop ends after the third.
    int slot = 1;
    for (specials.moveFirst(); slot <= 3 && !specials.eof(); specials.moveNext(), ++slot) {
        lblSpecFace(slot)->setCaption(specials.field(u"Desc1").toString().trimmed() + QStringLiteral(":"));
        lblSpecFace(slot)->show();
        txtSpecFace(slot)->show();
    }
}

QList<TextBox *> frmREVoidReceipt::lineBoxes() const
{
    // Nine positions, matched one to one with the receipt's levy amounts. Hidden boxes are listed
    // too: leaving one out would shift each later amount into the wrong box.
    return {txtCounty,      txtC1Face,      txtC2Face, txtTwp,     txtSpecFace(1),
            txtSpecFace(2), txtSpecFace(3), txtSchool, txtSch1Face};
}

// Called by Clear Screen. The map box is not in the base class's box tables, so it has to be
// emptied here.
void frmREVoidReceipt::clearAccount()
{
    txtMap->setText(QString());
}

// Called while a receipt is being shown, right after the base class has filled the boxes both
// windows share.
void frmREVoidReceipt::showAccount(const voids::Display &d)
{
    txtMap->setText(d.map);
}
