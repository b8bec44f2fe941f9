/*
 * Adds the real estate parts to the general payment form: property and exclusion boxes, nine levy
 * lines and a frame of three instalments. The constructor builds the controls and hands the levy
 * lines to the base form, and the other methods fill, clear or read them. Two tables tie boxes to
 * database columns, so filling and clearing cover the same boxes. The instalment controls sit in
 * arrays indexed 0 to 2, and a click on one of their tick boxes goes through instalment_Click,
 * which settles all three ticks together.
 */
#include "frmREReceivePayment.h"

#include "boxtable.h"
#include "builder.h"
#include "dates.h"
#include "publicfunctions.h"
#include "receiptboxes.h"

using namespace payments;

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// A column the row does not have reads as empty text, so rows with different sets of columns can
// fill the same boxes.
QString column(const db::Recordset &row, QStringView name)
{
    return row.hasField(name) ? row.field(name).toString().trimmed() : QString();
}

// A number as its plain text: no separators, no fixed decimals.
QString plain(core::Money m)
{
    QString t = m.toString(4);
    // Zeros are stripped only after a decimal point; without this test a plain "100" would shrink
    // to "1". So "12500.5000" becomes "12500.5", and "60000.0000" loses its zeros and then its
    // point to give "60000".
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}

using F = frmREReceivePayment;
using B = receipts::ReceiptBoxes;

/// The co-owner and property boxes a bill fills, with their columns: those before the
/// assessed total, and those after it.
BoxFields<F, B> propertyBoxes()
{
    // clang-format off
    static const BoxField<F, B> boxes[] = {
        {&F::txtCoOwner, &B::coOwner, u"CoOwner"},
        {&F::txtMap, &B::map, u"Map"},
        {&F::txtDesc1, &B::desc1, u"Desc1"},
        {&F::txtDesc2, &B::desc2, u"Desc2"},
        {&F::txtDesc3, &B::desc3, u"Desc3"},
        {&F::txtDeedRef, nullptr, u"DeedRef"},
        {&F::cboLandUse, nullptr, u"LandUse"},
        {&F::txtAcreage, nullptr, u"Acreage"},
        {&F::txtAssLand, &B::assLand, u"AssLand"},
        {&F::txtAssImpr, &B::assImpr, u"AssImpr"},
    };
    // clang-format on
    return boxes;
}
// The exclusion boxes have a table of their own, filled and cleared after the assessed total. None
// of the three names a ReceiptBoxes member.
BoxFields<F, B> exclusionBoxes()
{
    // Static, so that the table outlives the call that returns it.
    static const BoxField<F, B> boxes[] = {
        {&F::txtHSExclusion, nullptr, u"HSExclusion"},
        {&F::txtFSExclusion, nullptr, u"FSExclusion"},
        {&F::txtExcFace, nullptr, u"ExcFace"},
    };
    return boxes;
}

} // namespace

// fraAddress and fraAmounts are used below without being made here, so the base constructor must
// have made them already.
frmREReceivePayment::frmREReceivePayment() : ReceivePaymentForm(data::BillKind::RealEstate)
{
    // Rows of the address frame are 360 apart, starting at 300: row(2) is 1020 and row(7) is 2820.
    const auto row = [](int n) { return 300.0 + 360.0 * n; };
    // A caption and its display box on one row of a frame: the owner's and the
    // property's read in the normal colour.
    const auto line = [this](QWidget *parent, const QString &name, const QString &caption, double left, double top,
                             double labelWidth, double boxLeft, double width, Label *&lbl, TextBox *&txt) {
        // The label and box are handed back through the reference parameters, which is how the
        // class's own pointers get set.
        lbl = make<Label>(parent, QStringLiteral("lbl") + name).caption(caption).at(left, top, labelWidth, 285);
        txt = make<TextBox>(parent, QStringLiteral("txt") + name).at(boxLeft, top, width, 315);
        if (parent == fraAddress)
            txt->setDisplayOnly();
        else
            txt->setEnabled(false);
    };
    line(fraAddress, s("CoOwner"), s("Co Owner:"), 120, row(2), 1300, 1440, 5000, lblCoOwner, txtCoOwner);
    struct Entry
    {
        // Pointers to the class's pointers, because the controls do not exist yet when the table
        // is written; the loop below fills them in through these.
        Label **lbl;
        TextBox **txt;
        const char *name;
        const char *caption;
        double left, top, width;
    };
    const Entry lines[] = {
        {&lblMap, &txtMap, "Map", "Map #:", 120, row(7), 2100},
        {&lblDesc1, &txtDesc1, "Desc1", "Description 1:", 120, row(8), 5000},
        {&lblDesc2, &txtDesc2, "Desc2", "Description 2:", 120, row(9), 5000},
        {&lblDesc3, &txtDesc3, "Desc3", "Description 3:", 120, row(10), 5000},
        {&lblDeedRef, &txtDeedRef, "DeedRef", "Deed Ref:", 3600, row(7), 1520},
        {&lblAcreage, &txtAcreage, "Acreage", "Acreage:", 3600, row(11), 1200},
        {&lblAssLand, &txtAssLand, "AssLand", "Assessed Land:", 120, row(12), 1200},
        {&lblAssImpr, &txtAssImpr, "AssImpr", "Assessed Impr.:", 120, row(13), 1200},
        {&lblAssTotal, &txtAssTotal, "AssTotal", "Assessed Total:", 3600, row(12), 1200},
        {&lblHSExclusion, &txtHSExclusion, "HSExclusion", "HS Exclusion:", 3600, row(13), 1200},
        {&lblFSExclusion, &txtFSExclusion, "FSExclusion", "FS Exclusion:", 120, row(14), 1200},
    };
    // Each box starts 1320 right of its label, which is 1300 wide, so a label at 120 has its box
    // at 1440 and one at 3600 has it at 4920.
    for (const Entry &l : lines)
        line(fraAddress, s(l.name), s(l.caption), l.left, l.top, 1300, l.left + 1320, l.width, *l.lbl, *l.txt);
    lblLandUse = make<Label>(fraAddress, "lblLandUse").caption(u"Land Use:").at(120, row(11), 1300, 285);
    cboLandUse = make<ComboBox>(fraAddress, "cboLandUse").display().at(1440, row(11), 1800, 315);
    chkHFFlag =
        make<CheckBox>(fraAddress, "chkHFFlag").caption(u"Homestead/Farmstead").disabled().at(3600, row(14), 2600, 285);

    fraExclusion = make<Frame>(this, "fraExclusion").caption(u"Exclusion").at(6840, 4300, 3000, 800);
    lblExcFace = make<Label>(fraExclusion, "lblExcFace").caption(u"Exclusion:").at(120, 340, 1100, 285);
    txtExcFace = make<TextBox>(fraExclusion, "txtExcFace").disabled().at(1240, 300, 1500, 315);

    // Levy lines: three columns of the amounts frame.
    const double colW = 2280;
    // body picks the column and rowNo the line in it. Each column is split in half between caption
    // and box: body 1, rowNo 2 puts the label at 2340, 1400 and the box at 3480, 1080 wide.
    const auto levy = [&](const char *name, const QString &caption, int body, int rowNo, Label *&lbl, TextBox *&txt) {
        const double left = 60 + colW * body;
        line(fraAmounts, s(name), caption, left, 600 + 400.0 * rowNo, colW / 2, left + colW / 2, colW / 2 - 60, lbl,
             txt);
    };
    levy("County", s("County:"), 0, 0, lblCounty, txtCounty);
    levy("C1Face", s("Library:"), 0, 1, lblC1Face, txtC1Face);
    levy("C2Face", s("County Debt:"), 0, 2, lblC2Face, txtC2Face);
    levy("Twp", s("Twp/Boro:"), 1, 0, lblTwp, txtTwp);
    // The specials sit in rows 1 to 3 below the township line in row 0. Fresh pointers are used
    // for each turn, and the controls are then kept in arrays numbered from 1.
    for (int i = 1; i <= 3; ++i) {
        Label *l = nullptr;
        TextBox *t = nullptr;
        levy("SpecFace", QStringLiteral("Special %1:").arg(i), 1, i, l, t);
        lblSpecFace.add(i, l);
        txtSpecFace.add(i, t);
    }
    levy("School", s("School:"), 2, 0, lblSchool, txtSchool);
    levy("Sch1Face", s("School Debt:"), 2, 1, lblSch1Face, txtSch1Face);
    // Hidden in the design until the set-up shows them.
    for (QWidget *w : std::initializer_list<QWidget *>{txtC1Face, lblC1Face, txtC2Face, lblC2Face, txtSch1Face,
                                                       lblSch1Face, lblSpecFace(1), lblSpecFace(2), lblSpecFace(3),
                                                       txtSpecFace(1), txtSpecFace(2), txtSpecFace(3)})
        w->hide();
    // The two lists must stay in the same order, county, municipal, then school, so that each box
    // lines up with its own caption.
    setLevyControls({txtCounty, txtC1Face, txtC2Face, txtTwp, txtSpecFace(1), txtSpecFace(2), txtSpecFace(3), txtSchool,
                     txtSch1Face},
                    {lblCounty, lblC1Face, lblC2Face, lblTwp, lblSpecFace(1), lblSpecFace(2), lblSpecFace(3), lblSchool,
                     lblSch1Face});

    // Instalments.
    fraInstallments = make<Frame>(this, "fraInstallments").caption(u"Installment Payments").at(9960, 4300, 3765, 1700);
    for (const auto &[caption, left] : {std::pair{"Pay", 120.0}, {"F/P", 2520.0}, {"Pd", 3000.0}})
        make<Label>(fraInstallments, s("lblCol") + s(caption)).caption(s(caption)).at(left, 180, 500, 240);
    // Control names count from 1 and the arrays from 0, so index 0 holds chkPay1 and txtPayment1.
    // The rows come out at tops of 420, 720 and 1020.
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        const double top = 420 + 300.0 * i;
        const auto box = [&](const QString &name, double left, double width) {
            return make<TextBox>(fraInstallments, name).disabled().at(left, top, width, 300).get();
        };
        m_pay[size_t(i)] = make<CheckBox>(fraInstallments, s("chkPay") + n).at(120, top, 300, 285);
        make<Label>(fraInstallments, s("lblPayment") + n).caption(s("Payment #") + n + s(":")).at(420, top, 1000, 285);
        m_payment[size_t(i)] = box(s("txtPayment") + n, 1400, 1080);
        m_dfp[size_t(i)] = box(s("txtInstDFP") + n, 2520, 400);
        m_pd[size_t(i)] = box(s("txtPayment") + n + s("Pd"), 3000, 400);
        m_payment[size_t(i)]->setAlignment(Qt::AlignRight);
    }
    // These names point to the same controls as the arrays, so a change through one is seen
    // through the other.
    chkPay1 = m_pay[0];
    chkPay2 = m_pay[1];
    chkPay3 = m_pay[2];
    txtPayment1 = m_payment[0];
    txtPayment2 = m_payment[1];
    txtPayment3 = m_payment[2];
    txtInstDFP1 = m_dfp[0];
    txtInstDFP2 = m_dfp[1];
    txtInstDFP3 = m_dfp[2];
    txtPayment1Pd = m_pd[0];
    txtPayment2Pd = m_pd[1];
    txtPayment3Pd = m_pd[2];
    make<Label>(fraInstallments, "lblPaymentDate").caption(u"Payment Due:").at(120, 1340, 1200, 285);
    txtPaymentDate = make<TextBox>(fraInstallments, "txtPaymentDate").disabled().at(1400, 1320, 1080, 300);
    lblInstPeriod = make<Label>(fraInstallments, "lblInstPeriod").at(2520, 1340, 1200, 285);
    fraInstallments->hide();

    chkPay1->Click = [this] { chkPay1_Click(); };
    chkPay2->Click = [this] { chkPay2_Click(); };
    chkPay3->Click = [this] { chkPay3_Click(); };
    // A mouse press comes before the click it causes, so ButtonPressed is already false when
    // instalment_Click hands it to tickRulesApply.
    for (CheckBox *c : m_pay)
        c->MouseDown = [this] { ButtonPressed = false; };
}

void frmREReceivePayment::applyLayoutCaptions(const LevyLayout &layout)
{
    // An empty township caption keeps the "Twp/Boro:" set in the constructor.
    if (!layout.twpCaption.isEmpty())
        lblTwp->setCaption(layout.twpCaption);
    lblC2Face->setCaption(layout.countyDebtCaption);
    lblSch1Face->setCaption(layout.schoolDebtCaption);
    // Captions count from 0 and the control array from 1. The array has three slots, which is the
    // most captions a layout may bring.
    for (int i = 0; i < layout.specialCaptions.size(); ++i)
        lblSpecFace(i + 1)->setCaption(layout.specialCaptions[i]);
}

// Fills the property boxes, the assessed total and the exclusions from one bill row.
void frmREReceivePayment::showBillDetails(const db::Recordset &row)
{
    const auto shown = [&](QStringView name) { return column(row, name); };
    fillBoxes(*this, propertyBoxes(), shown);
    // The total is worked out from its two parts: 12000.50 and 30000 show as "42000.5". These two
    // columns are read without the hasField test, so the row must have them.
    txtAssTotal->setText(plain(row.field(u"AssLand").toMoney() + row.field(u"AssImpr").toMoney()));
    fillBoxes(*this, exclusionBoxes(), shown);
    // Only the exact letter "A" ticks the box; a blank, a missing column or any other value clears
    // it.
    chkHFFlag->setValue(column(row, u"HFFlag") == QLatin1String("A") ? 1 : 0);
}

// Writes over the co-owner that showBillDetails put there. A row without that column empties the
// box.
void frmREReceivePayment::showAddressDetails(const db::Recordset &row)
{
    txtCoOwner->setText(column(row, u"CoOwner"));
}

// Undoes showBillDetails. The tick box and the assessed total are in neither table, so they need
// lines of their own here, as a new control outside the tables would.
void frmREReceivePayment::clearBillDetails()
{
    chkHFFlag->setValue(0);
    clearBoxes(*this, propertyBoxes());
    txtAssTotal->setText(QString());
    clearBoxes(*this, exclusionBoxes());
}

void frmREReceivePayment::setBackColor(int index, const QColor &c)
{
    // The colour is remembered even when the style sheet below is already the right one and is
    // left alone.
    m_backColor[size_t(index)] = c;
    // A style sheet set again polishes the box again, though nothing changes.
    TextBox *box = m_payment[size_t(index)];
    const QString sheet = QStringLiteral("background-color: %1;").arg(c.name());
    if (box->styleSheet() != sheet)
        box->setStyleSheet(sheet);
}

void frmREReceivePayment::showInstalments(const AmountsDue &due)
{
    // Without instalments the frame is only hidden; its boxes keep their contents until
    // clearInstalments empties them.
    if (!due.byInstalments) {
        fraInstallments->hide();
        return;
    }
    fraInstallments->show();
    // White, but for the marked instalment's colour.
    static const QColor colours[] = {QColor(255, 255, 255), QColor(0, 255, 0), QColor(255, 0, 0), QColor(255, 255, 0)};
    // Only the marked instalment takes the marker's colour. With markedInstalment 1 and a marker
    // of value 2, the second box turns red and the others white; an index outside 0 to 2 leaves
    // all three white. The marker's values must stay in step with the colours array.
    for (int i = 0; i < 3; ++i) {
        m_payment[size_t(i)]->setText(FormatNumber(due.inst[size_t(i)].amount, LevyFormat));
        m_dfp[size_t(i)]->setText(due.inst[size_t(i)].dfp);
        m_pd[size_t(i)]->setText(due.inst[size_t(i)].pd);
        setBackColor(i, i == due.markedInstalment ? colours[int(due.marker)] : colours[0]);
    }
    lblInstPeriod->setCaption(due.instCaption);
    if (due.paymentDue)
        txtPaymentDate->setText(core::shortDate(*due.paymentDue));
    // An instalment with anything in its Pd box can no longer be ticked. This loop only disables;
    // clearInstalments enables the boxes again for the next bill.
    for (int i = 0; i < 3; ++i)
        if (!m_pd[size_t(i)]->Text().trimmed().isEmpty())
            m_pay[size_t(i)]->setEnabled(false);
}

// Returns the frame to its empty, hidden state. The colours need no reset, because showInstalments
// sets all three again whenever it shows the frame.
void frmREReceivePayment::clearInstalments()
{
    lblInstPeriod->setCaption(QString());
    for (CheckBox *c : m_pay)
        c->setValue(0);
    for (int i = 0; i < 3; ++i) {
        m_payment[size_t(i)]->setText(QString());
        m_dfp[size_t(i)]->setText(QString());
        m_pd[size_t(i)]->setText(QString());
    }
    txtPaymentDate->setText(QString());
    // Needed because showInstalments may have disabled some of them; without it they would stay
    // locked for the next bill.
    for (CheckBox *c : m_pay)
        c->setEnabled(true);
    fraInstallments->hide();
}

// Takes off the ticks alone; amounts, locks and the frame stay as they are, unlike in
// clearInstalments.
void frmREReceivePayment::untickInstalments()
{
    for (CheckBox *c : m_pay)
        c->setValue(0);
}

std::array<bool, 3> frmREReceivePayment::instalmentTicks() const
{
    return {chkPay1->Value() == 1, chkPay2->Value() == 1, chkPay3->Value() == 1};
}

void frmREReceivePayment::tickInstalment(int index)
{
    m_pay[size_t(index)]->setValue(1);
}

// Applies the rules for which instalments may be ticked together. The state of the boxes is
// collected first, instalmentOrder works out all three ticks from it, and only then are the tick
// boxes changed.
void frmREReceivePayment::instalment_Click(int index)
{
    // Leaves at once when the click comes from the loop below or when tickRulesApply says the
    // rules do not count now. Without the first test, setting one box could start the rules again
    // before the others were set.
    if (m_applyingOrder || !tickRulesApply(ButtonPressed, ClearingAfterAccept))
        return;
    InstalmentBoxes boxes;
    boxes.school = chkSchool->Value() == 1;
    boxes.ticked = instalmentTicks();
    for (int i = 0; i < 3; ++i)
        boxes.paid[size_t(i)] = m_pd[size_t(i)]->Text();
    boxes.firstPastDue = paymentRed();
    // The answer covers all three boxes, so a click on one may change the ticks of the others.
    const std::array<bool, 3> ticked = instalmentOrder(index, boxes);
    // The rule has taken the steps of the handlers the unticked boxes run: they stay quiet here.
    m_applyingOrder = true;
    for (int i = 0; i < 3; ++i)
        m_pay[size_t(i)]->setValue(ticked[size_t(i)] ? 1 : 0);
    m_applyingOrder = false;
    // Called once, after the ticks have settled and the guard is down, so the totals are not
    // worked out from a half-changed set.
    ShowTotals();
}

void frmREReceivePayment::chkPay1_Click()
{
    instalment_Click(0);
}

void frmREReceivePayment::chkPay2_Click()
{
    instalment_Click(1);
}

void frmREReceivePayment::chkPay3_Click()
{
    instalment_Click(2);
}

// The form is the only input, so this has to be called before clearBillDetails empties the
// property boxes.
receipts::ReceiptBoxes frmREReceivePayment::receiptBoxes() const
{
    return receipts::realEstateReceiptBoxesOf(*this);
}
