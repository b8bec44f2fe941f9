/*
 * Lays out the real estate reprint window and fills it from a stored receipt, its master row and
 * the district's tax rows. The constructor positions the controls and starts the optional amount
 * lines hidden; setUpLines() and readSpecialTaxes() then name the lines this district levies and
 * show them. After a lookup, showBill() fills the account and address boxes. Printing takes its
 * texts from the form through receiptBoxes() and its amounts from the receipt row. The base class
 * drives the sequence, and this class supplies the overrides that differ for real estate.
 */
#include "frmREReprintReceipt.h"

#include "builder.h"
#include "receiptprintform.h"
#include "districtcontext.h"
#include "publicvariables.h"
#include "receiptboxes.h"

// Controls that are only passed to place() or given a caption belong to the base class and already
// exist here; those assigned from make() are this form's own. Keep that split, since making an
// inherited control again would leave two of them on the window.
frmREReprintReceipt::frmREReprintReceipt() : ReprintReceiptForm(data::BillKind::RealEstate, 9550)
{
    place(fraAccountInfo, 240, 720, 6375, 1095);
    place(txtControl, 1080, 240, 975, 285);
    make<Label>(fraAccountInfo, nullptr).caption(u"Control #:").right().at(60, 240, 960, 285);
    place(lblTwpBoro, 2880, 240, 3255, 285);
    txtMap = make<TextBox>(fraAccountInfo, "txtMap").bold().display().at(1080, 600, 2535, 285);
    make<Label>(fraAccountInfo, nullptr).caption(u"Map #:").right().at(60, 600, 960, 285);

    place(fraAddress, 240, 1920, 10695, 2175);
    txtCoOwner = make<TextBox>(fraAddress, "txtCoOwner").bold().display().at(1200, 600, 3255, 285);
    // txtCoOwner has to be made before this call, because the list copies the pointer as it
    // stands; the inherited boxes beside it already exist.
    placeAddress(
        {{txtName, u"Name:"}, {txtCoOwner, u"Co Owner:"}, {txtAddr1, u"Address 1:"}, {txtAddr2, u"Address 2:"}});
    txtDesc1 = make<TextBox>(fraAddress, "txtDesc1").bold().display().at(5880, 240, 3255, 285);
    make<Label>(fraAddress, nullptr).caption(u"Description 1:").right().at(4620, 240, 1200, 285);
    txtDesc2 = make<TextBox>(fraAddress, "txtDesc2").bold().display().at(5880, 600, 3255, 285);
    make<Label>(fraAddress, nullptr).caption(u"Description 2:").right().at(4620, 600, 1200, 285);
    txtDesc3 = make<TextBox>(fraAddress, "txtDesc3").bold().display().at(5880, 960, 3255, 285);
    make<Label>(fraAddress, nullptr).caption(u"Description 3:").right().at(4620, 960, 1200, 285);
    txtAssLand = make<TextBox>(fraAddress, "txtAssLand").bold().display().right().at(9360, 480, 1095, 285);
    make<Label>(fraAddress, nullptr).caption(u"Assessed Land:").at(9360, 240, 1200, 240);
    txtAssImpr = make<TextBox>(fraAddress, "txtAssImpr").bold().display().right().at(9360, 1200, 1095, 285);
    make<Label>(fraAddress, nullptr).caption(u"Assessed Impr:").at(9360, 960, 1200, 240);

    make<Label>(fraPaymentInfo, nullptr).caption(u"County Dist. #:").right().at(4860, 360, 1200, 285);
    make<Label>(fraPaymentInfo, nullptr).caption(u"T/B/C Dist. #:").right().at(4860, 720, 1200, 285);
    make<Label>(fraPaymentInfo, nullptr).caption(u"School Dist. #:").right().at(4860, 1080, 1200, 285);

    place(fraAmounts, 1080, 6240, 9135, 2805);
    txtCounty = make<TextBox>(fraAmounts, "txtCounty").bold().disabled().right().at(1200, 360, 1575, 285);
    lblCounty->setCaption(QStringLiteral("County:"));
    place(lblCounty, 60, 360, 1080, 285);
    txtC1Face = make<TextBox>(fraAmounts, "txtC1Face").bold().disabled().right().at(1200, 720, 1575, 285);
    lblC1Face = make<Label>(fraAmounts, "lblC1Face").caption(u"Library:").right().at(0, 720, 1140, 285);
    txtC2Face = make<TextBox>(fraAmounts, "txtC2Face").bold().disabled().right().at(1200, 1080, 1575, 285);
    lblC2Face = make<Label>(fraAmounts, "lblC2Face").caption(u"County Debt:").right().at(0, 1080, 1140, 285);
    txtTwp = make<TextBox>(fraAmounts, "txtTwp").bold().disabled().right().at(4200, 360, 1575, 285);
    lblTwp->setCaption(QStringLiteral("Twp/Boro:"));
    place(lblTwp, 3000, 360, 1140, 285);
    for (int n = 1; n <= 3; ++n) {
        // Each slot sits 360 below the one before: 720, 1080 and 1440 for n = 1, 2 and 3, which
        // puts the first directly under the Twp/Boro line at 360.
        const double top = 360 + 360 * n;
        TextBox *box = make<TextBox>(fraAmounts, "txtSpecFace").bold().disabled().right().at(4200, top, 1575, 285);
        // Boxes and labels are both stored under 1 to 3, so lblSpecFace(n) and txtSpecFace(n) form
        // one line. The slots start hidden, and readSpecialTaxes() shows those that have a row.
        txtSpecFace.add(n, box);
        lblSpecFace.add(n, make<Label>(fraAmounts, "lblSpecFace")
                               .caption(QStringLiteral("Special %1:").arg(n))
                               .right()
                               .at(3000, top, 1140, 285));
        showLine(lblSpecFace(n), box, false);
    }
    txtSchool = make<TextBox>(fraAmounts, "txtSchool").bold().disabled().right().at(7200, 360, 1575, 285);
    lblSchool->setCaption(QStringLiteral("School:"));
    place(lblSchool, 6000, 360, 1140, 285);
    txtSch1Face = make<TextBox>(fraAmounts, "txtSch1Face").bold().disabled().right().at(7200, 720, 1575, 285);
    lblSch1Face = make<Label>(fraAmounts, "lblSch1Face").caption(u"School Debt:").right().at(6000, 720, 1140, 285);
    // Hidden until setUpLines() has seen the district's rows.
    showLine(lblC1Face, txtC1Face, false);
    showLine(lblC2Face, txtC2Face, false);
    showLine(lblSch1Face, txtSch1Face, false);

    place(txtCTotal, 1200, 1920, 1575, 285);
    place(lblCTotal, 60, 1920, 1080, 285);
    place(txtTTotal, 4200, 1920, 1575, 285);
    lblTTotal->setCaption(QStringLiteral("Tot Twp:"));
    place(lblTTotal, 3000, 1920, 1140, 285);
    place(txtSTotal, 7200, 1920, 1575, 285);
    lblSTotal = make<Label>(fraAmounts, "lblSTotal").caption(u"Tot School:").right().at(6000, 1920, 1140, 285);
    place(txtTotal, 4200, 2400, 1575, 285);
    place(lblTotal, 3000, 2400, 1140, 285);
}

void frmREReprintReceipt::setUpLines()
{
    // rsMillfile holds the county row first and the district row further down. Both have columns
    // of the same name, so the order matters: SMR here is the county rate, while SMR on the
    // district row decides the school line.
    rsMillfile = m_district.countyRow;
    showLine(lblCounty, txtCounty, valueOf(rsMillfile, u"SMR").toDouble() != 0);
    // The county debt line takes its caption from the row, and only when its rate is not zero;
    // otherwise the default caption stays on a hidden line.
    if (valueOf(rsMillfile, u"S1MR").toDouble() != 0) {
        lblC2Face->setCaption(textOf(rsMillfile, u"S1TaxName").trimmed() + u':');
        showLine(lblC2Face, txtC2Face, true);
    } else {
        showLine(lblC2Face, txtC2Face, false);
    }

    // From here on rsMillfile is the district row, so LMR, TMR, SMR and S1TaxName below no longer
    // refer to the county row.
    rsMillfile = m_district.districtRow;
    showLine(lblC1Face, txtC1Face, valueOf(rsMillfile, u"LMR").toDouble() != 0);

    rsTwpboro = m_district.twpboroRow;
    lblTwp->setCaption(m_district.municipalityWord(
        {QStringLiteral("Township:"), QStringLiteral("Borough:"), QStringLiteral("City:"), QStringLiteral("City:")}));
    showLine(lblTwp, txtTwp, valueOf(rsMillfile, u"TMR").toDouble() != 0);
    readSpecialTaxes();
    showLine(lblSchool, txtSchool, valueOf(rsMillfile, u"SMR").toDouble() != 0);
    // The school debt line depends on its name, not on a rate: a blank S1TaxName hides it, and a
    // name such as "Bond" shows it with the caption "Bond:".
    const QString schoolDebt = textOf(rsMillfile, u"S1TaxName").trimmed();
    if (!schoolDebt.isEmpty())
        lblSch1Face->setCaption(schoolDebt + u':');
    showLine(lblSch1Face, txtSch1Face, !schoolDebt.isEmpty());
}

// Gives special tax row 1 to slot 1, row 2 to slot 2 and so on. With two rows the loop ends after
// slot 2 and slot 3 is left as it was; with no rows the loop doesn't run.
void frmREReprintReceipt::readSpecialTaxes()
{
    rsSpectax = m_district.specials;
    // Three slots: further rows have no line of their own.
    for (int n = 1; n <= 3 && n <= rsSpectax.recordCount(); ++n) {
        // move() counts rows from 0 and the slots count from 1, hence n - 1.
        rsSpectax.move(n - 1);
        lblSpecFace(n)->setCaption(rsSpectax[u"Desc1"].toString().trimmed() + u':');
        showLine(lblSpecFace(n), txtSpecFace(n), true);
    }
    // Puts the cursor back on the first row, since the loop leaves it on the last one shown.
    rsSpectax.moveFirst();
}

// Reads the specials again, so that the captions follow m_district as it stands after the lookup.
void frmREReprintReceipt::refreshAfterLookup()
{
    readSpecialTaxes();
}

// The map number comes from the receipt row itself, while the other boxes are filled column by
// column from rsMaster. Both recordsets must therefore be in place before this runs.
void frmREReprintReceipt::showBill()
{
    txtMap->setText(textOf(rsReceipt, u"Map"));
    fillBoxes(*this, receipts::realEstateBoxes<frmREReprintReceipt>(),
              [&](QStringView column) { return textOf(rsMaster, column); });
}

// Lists the nine amount boxes by body: three for the county, four for the township and its
// specials, two for the school. Hidden lines are included.
QList<TextBox *> frmREReprintReceipt::lineBoxes() const
{
    return {txtCounty,      txtC1Face,      txtC2Face, txtTwp,     txtSpecFace(1),
            txtSpecFace(2), txtSpecFace(3), txtSchool, txtSch1Face};
}

bool frmREReprintReceipt::printReceipt(int copies)
{
    // objectName() goes along as the caller's name. The receipt footer prints "DUPLICATE RECEIPT"
    // for the exact name "frmREReprintReceipt", so renaming the object would drop that mark.
    return PrintREReceipt(m_district, objectName(), receiptBoxes(), db::Row::of(rsReceipt), copies);
}

receipts::ReceiptBoxes frmREReprintReceipt::receiptBoxes() const
{
    return receipts::realEstateReceiptBoxesOf(*this);
}

QString frmREReprintReceipt::letterPrinterMessage() const
{
    return QStringLiteral("There is currently no LETTER size printer assigned.");
}
