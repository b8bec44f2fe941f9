/*
 * Builds the per-capita additions to the shared receive-payment window: four occupation and
 * birthdate boxes in the address frame and six levy lines in the amounts frame. The constructor
 * creates them and registers the levy controls with the base class; the two overrides fill and
 * clear only the bill details.
 */
#include "frmPCReceivePayment.h"

#include "builder.h"
#include "dates.h"

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// A column the row lacks gives an empty text, so a recordset without the occupation columns still
// shows.
QString column(const db::Recordset &row, QStringView name)
{
    return row.hasField(name) ? row.field(name).toString().trimmed() : QString();
}

} // namespace

frmPCReceivePayment::frmPCReceivePayment() : ReceivePaymentForm(data::BillKind::PerCapita)
{
    // A caption and its display box on one row of a frame: the owner's read in the
    // normal colour.
    const auto line = [this](QWidget *parent, const char *name, const char *caption, double left, double top,
                             double labelWidth, double boxLeft, double width, Label *&lbl, TextBox *&txt) {
        lbl = make<Label>(parent, s("lbl") + s(name)).caption(s(caption)).at(left, top, labelWidth, 285);
        txt = make<TextBox>(parent, s("txt") + s(name)).at(boxLeft, top, width, 315);
        if (parent == fraAddress)
            txt->setDisplayOnly();
        else
            txt->setEnabled(false);
    };
    // Tops are 360 apart from 300, so row(7) is 2820.
    const auto row = [](int n) { return 300.0 + 360.0 * n; };
    line(fraAddress, "OccuCode", "Code:", 120, row(7), 1300, 1440, 1000, lblOccuCode, txtOccuCode);
    line(fraAddress, "OccuDesc", "Description:", 120, row(8), 1300, 1440, 3900, lblOccuDesc, txtOccuDesc);
    line(fraAddress, "OccuValue", "Value:", 120, row(9), 1300, 1440, 2000, lblOccuValue, txtOccuValue);
    line(fraAddress, "Birthdate", "Birthdate:", 120, row(10), 1300, 1440, 1300, lblBirthdate, txtBirthdate);

    const double colW = 1740;
    const auto levy = [&](const char *name, const char *caption, int body, int rowNo, Label *&lbl, TextBox *&txt) {
        // Each body takes one column, half label and half box. Body 1 starts at 1800, with its box
        // at 2670 and 810 wide.
        const double left = 60 + colW * body;
        line(fraAmounts, name, caption, left, 600 + 400.0 * rowNo, colW / 2, left + colW / 2, colW / 2 - 60, lbl, txt);
    };
    levy("CPerCapita", "Per Capita:", 0, 0, lblCPerCapita, txtCPerCapita);
    levy("COccupation", "Occupation:", 0, 1, lblCOccuPation, txtCOccupation);
    // levy named the label lblCOccupation after its box; this restores the member's own spelling
    // for lookups by object name.
    lblCOccuPation->setObjectName(s("lblCOccuPation"));
    levy("TPerCapita", "Per Capita:", 1, 0, lblTPerCapita, txtTPerCapita);
    levy("TOccupation", "Occupation:", 1, 1, lblTOccupation, txtTOccupation);
    levy("SPerCapita", "Per Capita:", 2, 0, lblSPerCapita, txtSPerCapita);
    levy("SOccupation", "Occupation:", 2, 1, lblSOccupation, txtSOccupation);
    // Both lists run in the same order, so a box and its label share a position; keep them in
    // step.
    setLevyControls({txtCPerCapita, txtCOccupation, txtTPerCapita, txtTOccupation, txtSPerCapita, txtSOccupation},
                    {lblCPerCapita, lblCOccuPation, lblTPerCapita, lblTOccupation, lblSPerCapita, lblSOccupation});
}

void frmPCReceivePayment::showBillDetails(const db::Recordset &row)
{
    txtOccuCode->setText(column(row, u"OccuCode"));
    txtOccuDesc->setText(column(row, u"OccuDesc"));
    txtOccuValue->setText(column(row, u"OccuValue"));
    txtBirthdate->setText(row.hasField(u"Birthdate") ? core::shortDate(row.field(u"Birthdate").toDate()) : QString());
}

void frmPCReceivePayment::clearBillDetails()
{
    // These must remain the same boxes showBillDetails fills, or an earlier bill's details would
    // stay on screen.
    for (TextBox *b : {txtOccuCode, txtOccuDesc, txtOccuValue, txtBirthdate})
        b->setText(QString());
}
