/*
 * Shows one taxpayer's per-capita and occupation amounts in three columns, for county,
 * municipality and school, with a total under each and a grand total. The constructor builds the
 * boxes; loadAmountLines() uses the district's rates to decide which of them are visible and names
 * the municipality column. DisplayAmounts() fills the boxes from the current source record and
 * adds them up, whether they are visible or not. lineBoxes() ties the two sides together, because
 * its order must match the per-capita levy lines.
 */
#include "frmPCQueryIndividual.h"

#include "builder.h"

#include <QPalette>

using data::BillKind;

namespace {

// A recordset without a current row counts as 0, so a missing county or district row hides its
// lines and no field is read from it.
double amount(const db::Recordset &row, const char *column)
{
    return row.eof() || row.bof() ? 0 : row.field(QLatin1StringView(column)).toDouble();
}

} // namespace

frmPCQueryIndividual::frmPCQueryIndividual() : IndividualQueryForm(BillKind::PerCapita, 8430)
{
    QPalette back = palette();
    back.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xFF));
    setPalette(back);
    setAutoFillBackground(true);
    // Three columns, one per body: its heading, per capita, occupation and total.
    const auto column = [](int c) { return 120 + 3350.0 * c; };
    // The column number sets the left edge: columns 0, 1 and 2 start at 120, 3470 and 6820. The
    // created label is handed back through the pointer argument, since loadAmountLines() must hide
    // it along with its box.
    const auto box = [this, &column](const char *labelName, QAnyStringView caption, const char *boxName, int c,
                                     double top, Label **label, bool total) {
        TextBox *t = labelled(fraAmounts, labelName, caption, boxName, column(c), top, 1300, 1500, label);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setEnabled(true);
        // Totals are locked against typing because DisplayAmounts() computes them; the six line
        // boxes stay open.
        t->setLocked(total);
        return t;
    };
    const auto heading = [this, &column](const char *name, QAnyStringView caption, int c) {
        return make<Label>(fraAmounts, name)
            .caption(caption)
            .align(Qt::AlignCenter)
            .at(column(c), 240, 2860, 285)
            .get();
    };
    lblCounty = heading("lblCounty", u"County", 0);
    lblTwp = heading("lblTwp", u"Twp / Borough / City", 1);
    lblSchool = heading("lblSchool", u"School", 2);
    txtCPerCapita = box("lblCPerCapita", u"Per Capita:", "txtCPerCapita", 0, 600, &lblCPerCapita, false);
    txtCOccupation = box("lblCOccuPation", u"Occupation:", "txtCOccupation", 0, 980, &lblCOccuPation, false);
    txtCTotal = box("lblCTotal", u"Tot County:", "txtCTotal", 0, 1360, &lblCTotal, true);
    txtTPerCapita = box("lblTPerCapita", u"Per Capita:", "txtTPerCapita", 1, 600, &lblTPerCapita, false);
    txtTOccupation = box("lblTOccupation", u"Occupation:", "txtTOccupation", 1, 980, &lblTOccupation, false);
    txtTTotal = box("lblTTotal", u"Tot T/B/C:", "txtTTotal", 1, 1360, &lblTTotal, true);
    txtSPerCapita = box("lblSPerCapita", u"Per Capita:", "txtSPerCapita", 2, 600, &lblSPerCapita, false);
    txtSOccupation = box("lblSOccupation", u"Occupation:", "txtSOccupation", 2, 980, &lblSOccupation, false);
    txtSTotal = box("lblSTotal", u"Tot School:", "txtSTotal", 2, 1360, &lblSTotal, true);
    txtTotal = box("lblTotal", u"Grand Total:", "txtTotal", 2, 1740, &lblTotal, true);
}

QList<TextBox *> frmPCQueryIndividual::lineBoxes() const
{
    // DisplayAmounts() pairs these boxes with the levy lines by index, so a changed order would
    // put amounts in the wrong boxes without any error.
    return {txtCPerCapita, txtCOccupation, txtTPerCapita, txtTOccupation, txtSPerCapita, txtSOccupation};
}

QList<TextBox *> frmPCQueryIndividual::amountBoxes() const
{
    QList<TextBox *> out = lineBoxes();
    out << txtCTotal << txtTTotal << txtSTotal << txtTotal;
    return out;
}

void frmPCQueryIndividual::loadAmountLines()
{
    const auto line = [](Label *l, TextBox *t, bool shown) {
        l->setVisible(shown);
        t->setVisible(shown);
        t->setEnabled(shown);
    };
    // Handles one body. Each line follows its own rate, while the heading and total appear if
    // either rate is set. With a per-capita rate of 5 and an occupation rate of 0, the occupation
    // line goes but heading, per capita and total stay.
    const auto body = [&line](const db::Recordset &row, const char *perCapita, const char *occupation,
                              Label *lPerCapita, TextBox *tPerCapita, Label *lOccupation, TextBox *tOccupation,
                              std::initializer_list<QWidget *> heads) {
        const bool pc = amount(row, perCapita) != 0, occ = amount(row, occupation) != 0;
        line(lPerCapita, tPerCapita, pc);
        line(lOccupation, tOccupation, occ);
        for (QWidget *w : heads)
            w->setVisible(pc || occ);
    };
    body(m_district.countyRow, "SPC", "SMO", lblCPerCapita, txtCPerCapita, lblCOccuPation, txtCOccupation,
         {lblCounty, lblCTotal, txtCTotal});
    body(m_district.districtRow, "TPC", "TMO", lblTPerCapita, txtTPerCapita, lblTOccupation, txtTOccupation,
         {lblTwp, lblTTotal, txtTTotal});
    // The school's rates have the same column names as the county's, SPC and SMO, but come from
    // the district row. Passing the wrong row would still run and would show or hide the wrong
    // lines.
    body(m_district.districtRow, "SPC", "SMO", lblSPerCapita, txtSPerCapita, lblSOccupation, txtSOccupation,
         {lblSchool, lblSTotal, txtSTotal});
    // This replaces the constructor's general heading with the word for the district at hand; two
    // of the four choices share the word "City:".
    lblTwp->setCaption(m_district.municipalityWord(
        {QStringLiteral("Township:"), QStringLiteral("Borough:"), QStringLiteral("City:"), QStringLiteral("City:")}));
}

void frmPCQueryIndividual::DisplayAmounts()
{
    // The loop runs over the six boxes, so the levy lines must number at least six.
    // displayPeriod() selects which amount column is read for each line.
    const db::Recordset &src = source();
    const QList<data::LevyLine> &lines = data::info(BillKind::PerCapita).levyLines;
    const QList<TextBox *> boxes = lineBoxes();
    for (qsizetype i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(lookup::shownAmount(src.field(lookup::amountColumn(lines[i], displayPeriod())).toMoney()));
    // The totals add the amounts as shown, to the cent, hidden boxes included.
    const auto sum = [](TextBox *a, TextBox *b, TextBox *c = nullptr) {
        // Adding the displayed text keeps each total equal to what can be summed by eye: 5.00 and
        // 10.00 give 15.00.
        core::Money m = lookup::shownValue(a->Text()) + lookup::shownValue(b->Text());
        if (c)
            m += lookup::shownValue(c->Text());
        return lookup::shownAmount(m);
    };
    txtCTotal->setText(sum(txtCPerCapita, txtCOccupation));
    txtTTotal->setText(sum(txtTPerCapita, txtTOccupation));
    txtSTotal->setText(sum(txtSPerCapita, txtSOccupation));
    // The grand total reads the three total boxes, so it has to come after they are set.
    txtTotal->setText(sum(txtCTotal, txtTTotal, txtSTotal));
}
