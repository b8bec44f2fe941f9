/*
 * Builds the per-capita window for reprinting a receipt on top of ReprintReceiptForm, which
 * supplies the shared controls. The constructor only arranges: it places inherited controls, makes
 * the occupation boxes and the six levy lines, and paints the form, frames and labels last.
 * Municipality captions and line visibility wait for setUpLines, which reads m_district, and the
 * bill's own occupation texts wait for showBill. The six levy lines keep one order throughout:
 * county, municipality, school, with per capita before occupation in each.
 */
#include "frmPCReprintReceipt.h"

#include "builder.h"
#include "formcolours.h"
#include "receiptprintform.h"
#include "districtcontext.h"
#include "publicvariables.h"

#include <iterator>
#include <utility>

namespace {

void paintCyan(QWidget *w)
{
    windows::paintBack(w, windows::PerCapitaBack);
}

} // namespace

// place moves controls that the base class has already made, while make creates this window's own.
// The four numbers are left, top, width and height inside the parent.
frmPCReprintReceipt::frmPCReprintReceipt() : ReprintReceiptForm(data::BillKind::PerCapita, 8650)
{
    place(fraAccountInfo, 240, 720, 6375, 855);
    place(txtControl, 1200, 360, 975, 285);
    make<Label>(fraAccountInfo, nullptr).caption(u"Control #:").right().at(60, 360, 1080, 285);
    place(lblTwpBoro, 2880, 360, 3255, 285);

    place(fraAddress, 240, 1920, 10695, 1815);
    placeAddress({{txtName, u"Name:"}, {txtAddr1, u"Address 1:"}, {txtAddr2, u"Address 2:"}});
    txtOccuCode = make<TextBox>(fraAddress, "txtOccuCode").bold().display().at(7200, 240, 855, 285);
    make<Label>(fraAddress, nullptr).caption(u"Code:").right().at(6140, 240, 1000, 285);
    txtOccuDesc = make<TextBox>(fraAddress, "txtOccuDesc").bold().display().at(7200, 600, 3255, 285);
    make<Label>(fraAddress, nullptr).caption(u"Description:").right().at(6140, 600, 1000, 285);
    txtOccuValue = make<TextBox>(fraAddress, "txtOccuValue").bold().display().at(7200, 960, 3255, 285);
    make<Label>(fraAddress, nullptr).caption(u"Value:").right().at(6140, 960, 1000, 285);

    make<Label>(fraPaymentInfo, nullptr).caption(u"County Distribution #:").right().at(4470, 360, 1755, 285);
    // Made without a caption, because the wording depends on the municipality and is filled in by
    // setUpLines.
    lblTDisbNum = make<Label>(fraPaymentInfo, "lblTDisbNum").right().at(4470, 720, 1755, 285);
    make<Label>(fraPaymentInfo, nullptr).caption(u"School Distribution #:").right().at(4470, 1080, 1755, 285);

    place(fraAmounts, 960, 5880, 9135, 2205);
    // One entry for each levy column, 3000 apart; the left edges match the boxes below.
    const struct
    {
        Label *heading;
        const char16_t *caption;
        double left;
    } headings[] = {
        {lblCounty, u"County", 1200},
        {lblTwp, u"Twp / Borough / City", 4200},
        {lblSchool, u"School", 7200},
    };
    for (const auto &h : headings) {
        h.heading->setCaption(QString::fromUtf16(h.caption));
        h.heading->setAlignment(Qt::AlignCenter);
        place(h.heading, h.left, 240, 1575, 240);
    }
    // In each column the label starts 1200 left of its box and is 1140 wide, which leaves a gap of
    // 60: for the municipality, 4200 - 1200 = 3000 and 3000 + 1140 = 4140.
    txtCPerCapita = make<TextBox>(fraAmounts, "txtCPerCapita").bold().disabled().right().at(1200, 480, 1575, 285);
    lblCPerCapita = make<Label>(fraAmounts, "lblCPerCapita").caption(u"Per Capita:").right().at(0, 480, 1140, 285);
    txtCOccupation = make<TextBox>(fraAmounts, "txtCOccupation").bold().disabled().right().at(1200, 840, 1575, 285);
    lblCOccuPation = make<Label>(fraAmounts, "lblCOccuPation").caption(u"Occupation:").right().at(0, 840, 1140, 285);
    txtTPerCapita = make<TextBox>(fraAmounts, "txtTPerCapita").bold().disabled().right().at(4200, 480, 1575, 285);
    lblTPerCapita = make<Label>(fraAmounts, "lblTPerCapita").caption(u"Per Capita:").right().at(3000, 480, 1140, 285);
    txtTOccupation = make<TextBox>(fraAmounts, "txtTOccupation").bold().disabled().right().at(4200, 840, 1575, 285);
    lblTOccupation = make<Label>(fraAmounts, "lblTOccupation").caption(u"Occupation:").right().at(3000, 840, 1140, 285);
    txtSPerCapita = make<TextBox>(fraAmounts, "txtSPerCapita").bold().disabled().right().at(7200, 480, 1575, 285);
    lblSPerCapita = make<Label>(fraAmounts, "lblSPerCapita").caption(u"Per Capita:").right().at(6000, 480, 1140, 285);
    txtSOccupation = make<TextBox>(fraAmounts, "txtSOccupation").bold().disabled().right().at(7200, 840, 1575, 285);
    lblSOccupation = make<Label>(fraAmounts, "lblSOccupation").caption(u"Occupation:").right().at(6000, 840, 1140, 285);

    place(txtCTotal, 1200, 1320, 1575, 285);
    place(lblCTotal, 0, 1320, 1140, 285);
    place(txtTTotal, 4200, 1320, 1575, 285);
    lblTTotal->setCaption(QStringLiteral("Tot T/B/C:"));
    place(lblTTotal, 3000, 1320, 1140, 285);
    place(txtSTotal, 7200, 1320, 1575, 285);
    Label1 = make<Label>(fraAmounts, "Label1").caption(u"Tot School:").right().at(6000, 1320, 1140, 285);
    place(txtTotal, 4200, 1800, 1575, 285);
    place(lblTotal, 3000, 1800, 1140, 285);

    // Light cyan behind the form, its frames and its captioned labels.
    paintCyan(this);
    for (Frame *f : {fraAccountInfo, fraAddress, fraPaymentInfo, fraAmounts})
        paintCyan(f);
    // findChildren also reaches labels nested in the frames, but finds only those that exist by
    // now, so this must stay after the last make call. lblTwpBoro is left out and keeps its own
    // back colour.
    const auto labels = findChildren<Label *>();
    for (Label *l : labels)
        if (l != lblTwpBoro)
            paintCyan(l);
}

void frmPCReprintReceipt::setUpLines()
{
    const payments::LevyLayout layout = receipts::perCapitaReprintLayout(m_district);
    // In the order of the kind's levy lines.
    const std::pair<Label *, QWidget *> lines[] = {
        {lblCPerCapita, txtCPerCapita},   {lblCOccuPation, txtCOccupation}, {lblTPerCapita, txtTPerCapita},
        {lblTOccupation, txtTOccupation}, {lblSPerCapita, txtSPerCapita},   {lblSOccupation, txtSOccupation},
    };
    // Row i of the table is matched with lineShown[i] by position alone, so a reordered row would
    // show or hide the wrong pair.
    for (size_t i = 0; i < std::size(lines); ++i)
        showLine(lines[i].first, lines[i].second, layout.lineShown[i]);

    rsTwpboro = m_district.twpboroRow;
    lblTDisbNum->setCaption(m_district.municipalityWord(
        {QStringLiteral("Township Distribution #:"), QStringLiteral("Borough Distribution #:"),
         QStringLiteral("City Distribution #:"), QStringLiteral("City Distribution #:")}));
}

// Reads the current row of rsMaster, which must already be on the bill.
void frmPCReprintReceipt::showBill()
{
    txtOccuCode->setText(textOf(rsMaster, u"OccuCode"));
    txtOccuDesc->setText(textOf(rsMaster, u"OccuDesc"));
    txtOccuValue->setText(textOf(rsMaster, u"OccuValue"));
}

// The order is that of the table in setUpLines; a change to one has to be made in the other.
QList<TextBox *> frmPCReprintReceipt::lineBoxes() const
{
    return {txtCPerCapita, txtCOccupation, txtTPerCapita, txtTOccupation, txtSPerCapita, txtSOccupation};
}

// Passes the window's object name, by which the receipt run knows a reprint, and the current row
// of rsReceipt, which must be on the chosen receipt.
bool frmPCReprintReceipt::printReceipt(int copies)
{
    return PrintPCReceipt(m_district, objectName(), receiptBoxes(), db::Row::of(rsReceipt), copies);
}

QString frmPCReprintReceipt::letterPrinterMessage() const
{
    return QStringLiteral("There is currently no letter size printer assigned.");
}
