#include "frmPCVoidReceipt.h"

frmPCVoidReceipt::frmPCVoidReceipt() : VoidReceiptForm(data::BillKind::PerCapita, 6600, 2325)
{
    lblTendered->setFont(sansFont(true));

    QWidget *m = fraAmounts;
    lblCounty = label(m, "lblCounty", QStringLiteral("County"), 1200, 240, 1575);
    lblTwp = label(m, "lblTwp", QStringLiteral("Twp / Borough / City"), 4200, 240, 1575);
    lblSchool = label(m, "lblSchool", QStringLiteral("School"), 7200, 240, 1575);
    for (Label *heading : {lblCounty, lblTwp, lblSchool})
        heading->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    lblCPerCapita = label(m, "lblCPerCapita", QStringLiteral("Per Capita:"), 240, 480, 855);
    txtCPerCapita = amountBox(m, "txtCPerCapita", 1200, 480);
    lblCOccuPation = label(m, "lblCOccuPation", QStringLiteral("Occupation:"), 240, 840, 855);
    txtCOccupation = amountBox(m, "txtCOccupation", 1200, 840);
    lblCTotal = label(m, "lblCTotal", QStringLiteral("Tot County:"), 240, 1320, 855);
    txtCTotal = amountBox(m, "txtCTotal", 1200, 1320, true);
    lblTPerCapita = label(m, "lblTPerCapita", QStringLiteral("Per Capita:"), 3240, 480, 855);
    txtTPerCapita = amountBox(m, "txtTPerCapita", 4200, 480);
    lblTOccupation = label(m, "lblTOccupation", QStringLiteral("Occupation:"), 3240, 840, 855);
    txtTOccupation = amountBox(m, "txtTOccupation", 4200, 840);
    lblTTotal = label(m, "lblTTotal", QStringLiteral("Tot T/B/C:"), 3240, 1320, 855);
    txtTTotal = amountBox(m, "txtTTotal", 4200, 1320, true);
    lblSPerCapita = label(m, "lblSPerCapita", QStringLiteral("Per Capita:"), 6240, 480, 855);
    txtSPerCapita = amountBox(m, "txtSPerCapita", 7200, 480);
    lblSOccupation = label(m, "lblSOccupation", QStringLiteral("Occupation:"), 6240, 840, 855);
    txtSOccupation = amountBox(m, "txtSOccupation", 7200, 840);
    Label1 = label(m, "Label1", QStringLiteral("Tot School:"), 6240, 1320, 855);
    txtSTotal = amountBox(m, "txtSTotal", 7200, 1320, true);
    lblTotal = label(m, "lblTotal", QStringLiteral("Grand Total:"), 3120, 1800, 975);
    txtTotal = amountBox(m, "txtTotal", 4200, 1800, true);
}

void frmPCVoidReceipt::setUpLines(const data::DistrictContext &district)
{
    // Each row shows exactly when its amount is billed in this district.
    const auto showWhen = [](const db::Recordset &row, const char16_t *column, Label *l, TextBox *t) {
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
    return {txtCPerCapita, txtCOccupation, txtTPerCapita, txtTOccupation, txtSPerCapita, txtSOccupation};
}

bool frmPCVoidReceipt::acceptAfterLookup() const
{
    // Accept goes by the void date box as it was before this lookup filled it.
    return !txtRecnum->Text().trimmed().isEmpty() && !txtVDate->Text().trimmed().isEmpty();
}
