/*
 * Shows one real-estate taxpayer's bill, adding to the common query form a search by map number,
 * the homestead mark, instalment flags and the real-estate amounts. loadAmountLines() takes rates
 * and tax names from the district's rows to decide which lines are visible and how they are
 * captioned. DisplayAmounts() fills every amount box from the current source record, then computes
 * the totals from the boxes. lineBoxes() fixes the order that links boxes to levy lines, which is
 * not the order on screen.
 */
#include "frmREQueryIndividual.h"

#include "builder.h"

using data::BillKind;

namespace {

// Rows are 360 apart: row 0 is at 300, row 3 at 1380 and row 6 at 2460.
double amountRow(int n)
{
    return 300.0 + 360.0 * n;
}

// The row is tested before the field is read, so an absent county or district row counts as no
// rate and its lines are hidden.
bool nonZero(const db::Recordset &row, const char *column)
{
    return !row.eof() && !row.bof() && row.field(QLatin1StringView(column)).toDouble() != 0;
}

// An absent row gives an empty string, the same result as a blank name, so callers need just one
// isEmpty() test.
QString trimmedText(const db::Recordset &row, const char *column)
{
    return row.eof() || row.bof() ? QString() : row.field(QLatin1StringView(column)).toString().trimmed();
}

} // namespace

frmREQueryIndividual::frmREQueryIndividual() : IndividualQueryForm(BillKind::RealEstate, 9400)
{
    // The map option, its frame and its box form one set; searchOptions() must list them for the
    // base form to know about them.
    optMap = make<OptionButton>(fraSearchType, "optMap").caption(u" &Map #").at(3650, 300, 1150, 285);
    fraMap = make<Frame>(fraSearchType, "fraMap").caption(u"Map # Criteria").at(120, 660 + 600.0 * 3, 4760, 540);
    make<Label>(fraMap, "lblMap").caption(u"Map #:").right().at(120, 215, 900, 285);
    txtMap = make<TextBox>(fraMap, "txtMap").tip(u"Enter Map #").at(1080, 185, 3520, 315);

    QWidget *d = fraPropertyDescription;
    txtPMap = labelled(d, "lblPMap", u"Map #:", "txtPMap", 120, 300 + 380.0 * 2, 1000, 3700, &lblPMap);
    chkHFFlag =
        make<CheckBox>(d, "chkHFFlag").caption(u"Homestead/Farmstead").disabled().at(1180, 300 + 380.0 * 3, 2600, 285);
    fraPayments = make<Frame>(d, "fraPayments").at(120, 300 + 380.0 * 7 - 60, 4800, 620);
    txtPayment1 = labelled(fraPayments, "lblPayment1", u"Payment 1  ", "txtPayment1", 60, 220, 950, 450);
    txtPayment2 = labelled(fraPayments, "lblPayment2", u"Payment 2  ", "txtPayment2", 1620, 220, 950, 450);
    txtPayment3 = labelled(fraPayments, "lblPayment3", u"Payment 3  ", "txtPayment3", 3180, 220, 950, 450);

    // The amounts: county and school down the left, the municipality down the right.
    const auto amount = [this](const char *labelName, QAnyStringView caption, const char *boxName, int column, int n,
                               Label **label, bool total) {
        // Column 0 holds county and school, column 1 the municipality and the grand total. The
        // label comes back through the pointer so that its visibility and caption can be changed
        // later.
        const double left = column == 0 ? 120 : 2560;
        TextBox *t = labelled(fraAmounts, labelName, caption, boxName, left, amountRow(n), 1150, 1150, label);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setEnabled(true);
        // Totals are locked because DisplayAmounts() computes them; the tax lines can be typed in.
        t->setLocked(total);
        return t;
    };
    txtCounty = amount("lblCounty", u"County:", "txtCounty", 0, 0, &lblCounty, false);
    txtC1Face = amount("lblC1Face", u"Library:", "txtC1Face", 0, 1, &lblC1Face, false);
    txtC2Face = amount("lblC2Face", u"County Debt:", "txtC2Face", 0, 2, &lblC2Face, false);
    txtCTotal = amount("lblCTotal", u"Tot County:", "txtCTotal", 0, 3, &lblCTotal, true);
    txtSchool = amount("lblSchool", u"School:", "txtSchool", 0, 4, &lblSchool, false);
    txtSch1Face = amount("lblSch1Face", u"School Debt:", "txtSch1Face", 0, 5, &lblSch1Face, false);
    txtSTotal = amount("lblSTotal", u"Tot School:", "txtSTotal", 0, 6, &lblSTotal, true);
    txtTwp = amount("lblTwp", u"Twp/Boro:", "txtTwp", 1, 0, &lblTwp, false);
    // The special taxes are numbered from 1 in the control names, the captions and the array index
    // alike, so i also serves as the row below the municipal line.
    for (int i = 1; i <= 3; ++i) {
        Label *l = nullptr;
        const QByteArray labelName = "lblSpecFace" + QByteArray::number(i);
        const QByteArray boxName = "txtSpecFace" + QByteArray::number(i);
        const QString caption = QStringLiteral("Special %1:").arg(i);
        TextBox *t = amount(labelName.constData(), caption, boxName.constData(), 1, i, &l, false);
        lblSpecFace.add(i, l);
        txtSpecFace.add(i, t);
    }
    txtTTotal = amount("lblTTotal", u"Tot Twp:", "txtTTotal", 1, 4, &lblTTotal, true);
    txtTotal = amount("lblTotal", u"Grand Total:", "txtTotal", 1, 6, &lblTotal, true);

    optMap->Click = [this] { optMap_Click(); };
}

QList<IndividualQueryForm::SearchOption> frmREQueryIndividual::searchOptions() const
{
    // The common searches are kept and the map search is added at the end, so a change to the base
    // list carries over here.
    QList<SearchOption> out = IndividualQueryForm::searchOptions();
    out.append({lookup::SearchType::Map, optMap, fraMap, txtMap});
    return out;
}

void frmREQueryIndividual::optMap_Click()
{
    selectSearchType(optMap);
}

QList<TextBox *> frmREQueryIndividual::lineBoxes() const
{
    // The order follows the levy lines, with the municipality at index 3 and the special taxes at
    // 4 to 6, ahead of the school at 7 and 8. On screen the school stands below the county
    // instead, so sorting this list by position would misplace amounts.
    return {txtCounty,      txtC1Face,      txtC2Face, txtTwp,     txtSpecFace(1),
            txtSpecFace(2), txtSpecFace(3), txtSchool, txtSch1Face};
}

QList<TextBox *> frmREQueryIndividual::amountBoxes() const
{
    QList<TextBox *> out = lineBoxes();
    out << txtCTotal << txtTTotal << txtSTotal << txtTotal;
    return out;
}

void frmREQueryIndividual::loadAmountLines()
{
    const db::Recordset &county = m_district.countyRow;
    const db::Recordset &district = m_district.districtRow;
    lblTwp->setCaption(m_district.municipalityWord(
        {QStringLiteral("Township:"), QStringLiteral("Borough:"), QStringLiteral("City:"), QStringLiteral("City:")}));
    const auto line = [](Label *l, TextBox *t, bool shown) {
        l->setVisible(shown);
        t->setVisible(shown);
        t->setEnabled(shown);
    };
    // Unlike a tax line, a total only changes visibility; its enabled state stays as the
    // constructor set it.
    const auto total = [](Label *l, TextBox *t, bool shown) {
        l->setVisible(shown);
        t->setVisible(shown);
    };
    // SMR is read from both rows: in the county row it is the county's rate, in the district row
    // the school's. The library rate LMR also comes from the district row, although its line is
    // shown and totalled with the county.
    const bool countyRate = nonZero(county, "SMR"), library = nonZero(district, "LMR"),
               countyDebt = nonZero(county, "S1MR"), municipal = nonZero(district, "TMR"),
               school = nonZero(district, "SMR");
    // S1TaxName likewise names the county's debt tax in one row and the school's in the other.
    const QString countyDebtName = trimmedText(county, "S1TaxName"),
                  schoolDebtName = trimmedText(district, "S1TaxName");
    line(lblCounty, txtCounty, countyRate);
    line(lblC1Face, txtC1Face, library);
    line(lblC2Face, txtC2Face, countyDebt);
    lblC2Face->setCaption(countyDebtName + u':');
    // One visible line is enough to show a total, so a library rate alone brings up the county
    // total.
    total(lblCTotal, txtCTotal, library || countyRate || countyDebt);
    line(lblTwp, txtTwp, municipal);

    // The first three special taxes in TaxKey order; a slot without a row has millage 0.
    bool anySpecial = false;
    // The cursor goes back to the first row so that a reload does not start where an earlier pass
    // stopped; an empty set is not moved.
    db::Recordset specials = m_district.specials;
    if (specials.recordCount() > 0)
        specials.moveFirst();
    // A row with zero millage still uses up its slot. Millages of 0 and 1.5 hide slot 1, show slot
    // 2 with the second row's name, and hide slot 3 because no row is left. The caption is set in
    // each pass, so no name lingers from another district.
    for (int i = 1; i <= 3; ++i) {
        QString name;
        double mill = 0;
        if (!specials.eof()) {
            name = specials.field(u"Desc1").toString();
            mill = specials.field(u"Mill").toDouble();
            specials.moveNext();
        }
        line(lblSpecFace(i), txtSpecFace(i), mill != 0);
        lblSpecFace(i)->setCaption(name.trimmed() + u':');
        anySpecial = anySpecial || mill != 0;
    }
    total(lblTTotal, txtTTotal, municipal || anySpecial);
    line(lblSchool, txtSchool, school);
    // The school debt line depends on the tax having a name, not on a rate as the other lines do,
    // and the school total uses the same test.
    line(lblSch1Face, txtSch1Face, !schoolDebtName.isEmpty());
    lblSch1Face->setCaption(schoolDebtName + u':');
    total(lblSTotal, txtSTotal, school || !schoolDebtName.isEmpty());
    total(lblTotal, txtTotal, true);
}

void frmREQueryIndividual::DisplayAmounts()
{
    const db::Recordset &src = source();
    // Box i receives levy line i for the period on display, so there must be at least nine levy
    // lines. Hidden boxes are filled too, which keeps old text out of the totals.
    const QList<data::LevyLine> &lines = data::info(BillKind::RealEstate).levyLines;
    const QList<TextBox *> boxes = lineBoxes();
    for (qsizetype i = 0; i < boxes.size(); ++i)
        boxes[i]->setText(lookup::shownAmount(src.field(lookup::amountColumn(lines[i], displayPeriod())).toMoney()));
    // The totals add the amounts as shown, hidden lines included.
    const auto sum = [](std::initializer_list<TextBox *> parts) {
        // The sum starts from zero and reads the displayed text back, so a total agrees with its
        // lines: 100.00, 20.00 and 5.00 give 125.00.
        core::Money m;
        for (TextBox *t : parts)
            m += lookup::shownValue(t->Text());
        return lookup::shownAmount(m);
    };
    txtCTotal->setText(sum({txtCounty, txtC1Face, txtC2Face}));
    txtTTotal->setText(sum({txtTwp, txtSpecFace(1), txtSpecFace(2), txtSpecFace(3)}));
    txtSTotal->setText(sum({txtSchool, txtSch1Face}));
    // The three subtotals must already be set, because the grand total adds their boxes, not the
    // single lines.
    txtTotal->setText(sum({txtCTotal, txtTTotal, txtSTotal}));
}

// Two records are used: the homestead flag and map number come from source, the instalment flags
// from master.
void frmREQueryIndividual::showExtras(const db::Recordset &master, const db::Recordset &source)
{
    // Only an exact "A" ticks the box; a blank or any other value, a lower-case "a" included,
    // leaves it unticked.
    chkHFFlag->setValue(source.field(u"HFFlag").toString() == u"A" ? 1 : 0);
    txtPMap->setText(source.field(u"Map").toString());
    // The instalment pay flags, not amounts.
    txtPayment1->setText(master.field(u"Pay1Flag").toString());
    txtPayment2->setText(master.field(u"Pay2Flag").toString());
    txtPayment3->setText(master.field(u"Pay3Flag").toString());
}

void frmREQueryIndividual::clearExtras()
{
    chkHFFlag->setValue(0);
    txtPMap->setText(QString());
}
