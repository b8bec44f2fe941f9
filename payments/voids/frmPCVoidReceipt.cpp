/*
 * Builds the per-capita side of the void window: three columns of levy boxes in the amounts frame
 * that the base constructor made, with the total boxes that the base class fills and clears. When
 * the window loads, setUpLines hides the lines the district does not bill. The base class then
 * writes and empties the levy amounts by position through lineBoxes, and asks acceptAfterLookup
 * whether a finished lookup may enable Accept.
 */
#include "frmPCVoidReceipt.h"

#include "builder.h"

frmPCVoidReceipt::frmPCVoidReceipt() : VoidReceiptForm(data::BillKind::PerCapita, 6600, 2325)
{
    // The base constructor has already made this label; the builder is reopened on it just to turn
    // it bold.
    named(lblTendered, nullptr).bold();

    QWidget *m = fraAmounts;
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    // The columns lie 3000 apart, with boxes at 1200, 4200 and 7200. The right-aligned captions
    // end 105 before their box, for example 240 + 855 = 1095.
    lblCounty = make<Label>(m, "lblCounty").caption(u"County").align(centred).at(1200, 240, 1575, 255);
    lblTwp = make<Label>(m, "lblTwp").caption(u"Twp / Borough / City").align(centred).at(4200, 240, 1575, 255);
    lblSchool = make<Label>(m, "lblSchool").caption(u"School").align(centred).at(7200, 240, 1575, 255);
    lblCPerCapita = make<Label>(m, "lblCPerCapita").caption(u"Per Capita:").right().at(240, 480, 855, 255);
    txtCPerCapita = make<TextBox>(m, "txtCPerCapita").bold().disabled().right().at(1200, 480, 1575, 285);
    lblCOccuPation = make<Label>(m, "lblCOccuPation").caption(u"Occupation:").right().at(210, 840, 885, 255);
    txtCOccupation = make<TextBox>(m, "txtCOccupation").bold().disabled().right().at(1200, 840, 1575, 285);
    lblCTotal = make<Label>(m, "lblCTotal").caption(u"Tot County:").right().at(240, 1320, 855, 255);
    // The total boxes are base class members left for this constructor to make; they must exist
    // before a receipt is shown or the screen is cleared.
    txtCTotal = make<TextBox>(m, "txtCTotal").bold().disabled().right().locked().at(1200, 1320, 1575, 285);
    lblTPerCapita = make<Label>(m, "lblTPerCapita").caption(u"Per Capita:").right().at(3240, 480, 855, 255);
    txtTPerCapita = make<TextBox>(m, "txtTPerCapita").bold().disabled().right().at(4200, 480, 1575, 285);
    lblTOccupation = make<Label>(m, "lblTOccupation").caption(u"Occupation:").right().at(3210, 840, 885, 255);
    txtTOccupation = make<TextBox>(m, "txtTOccupation").bold().disabled().right().at(4200, 840, 1575, 285);
    lblTTotal = make<Label>(m, "lblTTotal").caption(u"Tot T/B/C:").right().at(3240, 1320, 855, 255);
    txtTTotal = make<TextBox>(m, "txtTTotal").bold().disabled().right().locked().at(4200, 1320, 1575, 285);
    lblSPerCapita = make<Label>(m, "lblSPerCapita").caption(u"Per Capita:").right().at(6240, 480, 855, 255);
    txtSPerCapita = make<TextBox>(m, "txtSPerCapita").bold().disabled().right().at(7200, 480, 1575, 285);
    lblSOccupation = make<Label>(m, "lblSOccupation").caption(u"Occupation:").right().at(6210, 840, 885, 255);
    txtSOccupation = make<TextBox>(m, "txtSOccupation").bold().disabled().right().at(7200, 840, 1575, 285);
    Label1 = make<Label>(m, "Label1").caption(u"Tot School:").right().at(6240, 1320, 855, 255);
    txtSTotal = make<TextBox>(m, "txtSTotal").bold().disabled().right().locked().at(7200, 1320, 1575, 285);
    lblTotal = make<Label>(m, "lblTotal").caption(u"Grand Total:").right().at(3120, 1800, 975, 255);
    txtTotal = make<TextBox>(m, "txtTotal").bold().disabled().right().locked().at(4200, 1800, 1575, 285);
    // Has to stay last, because it paints the labels that exist at the time of the call.
    paintCaptionsBack();
}

void frmPCVoidReceipt::setUpLines(const data::DistrictContext &district)
{
    // Each row shows exactly when its amount is billed in this district.
    const auto showWhen = [](const db::Recordset &row, const char16_t *column, Label *l, TextBox *t) {
        // The eof test comes first, so a missing row hides the line without its column being read.
        const bool shown = !row.eof() && !row.field(column).toMoney().isZero();
        l->setVisible(shown);
        t->setVisible(shown);
    };
    const db::Recordset &county = district.countyRow;
    showWhen(county, u"SPC", lblCPerCapita, txtCPerCapita);
    showWhen(county, u"SMO", lblCOccuPation, txtCOccupation);
    const db::Recordset &districtRow = district.districtRow;
    showWhen(districtRow, u"TPC", lblTPerCapita, txtTPerCapita);
    showWhen(districtRow, u"TMO", lblTOccupation, txtTOccupation);
    showWhen(districtRow, u"SPC", lblSPerCapita, txtSPerCapita);
    showWhen(districtRow, u"SMO", lblSOccupation, txtSOccupation);
}

QList<TextBox *> frmPCVoidReceipt::lineBoxes() const
{
    // The base class puts amount i of the receipt into box i, so the order is fixed: county,
    // municipality, school, each with per capita before occupation. Hidden boxes keep their place.
    return {txtCPerCapita, txtCOccupation, txtTPerCapita, txtTOccupation, txtSPerCapita, txtSOccupation};
}

// A first lookup with an empty date box therefore leaves Accept disabled until txtVDate_LostFocus
// finds a valid date there. A receipt handed over by number is asked about again after the lookup,
// when the date is already filled in.
bool frmPCVoidReceipt::acceptAfterLookup() const
{
    // Accept goes by the void date box as it was before this lookup filled it.
    return !txtRecnum->Text().trimmed().isEmpty() && !txtVDate->Text().trimmed().isEmpty();
}
