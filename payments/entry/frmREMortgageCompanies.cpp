#include "frmREMortgageCompanies.h"

#include "conventions.h"
#include "dates.h"
#include "dialogs.h"
#include "printers.h"
#include "publicfunctions.h"
#include "publicvariables.h"
#include "selectprinter.h"

#include <QFile>

namespace {

const QString RunTitle = QStringLiteral("Update From Mortgage Companies");
const QString PromptTitle = QStringLiteral("Update From Mortgage Company");
const QString AmountPattern = QStringLiteral("$###,###,###.00");

template<class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

Label *label(QWidget *parent, const char *name, const QString &caption, double left, double top, double width)
{
    auto *l = named(new Label(caption, parent), name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(l, left, top, width, 255);
    return l;
}

TextBox *box(QWidget *parent, const char *name, double left, double top, double width, bool enabled = false)
{
    auto *t = named(new TextBox(parent), name);
    t->setEnabled(enabled);
    place(t, left, top, width, 285);
    return t;
}

TextBox *amountBox(QWidget *parent, const char *name, double left, double top)
{
    TextBox *t = box(parent, name, left, top, 1575);
    t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return t;
}

ComboBox *combo(QWidget *parent, const char *name, double left, double top, double width)
{
    auto *c = named(new ComboBox(parent), name);
    c->setEnabled(false);
    place(c, left, top, width, 315);
    return c;
}

} // namespace

frmREMortgageCompanies::frmREMortgageCompanies()
{
    lblBill = label(this, "lblBill", QStringLiteral("Bill #:"), 240, 240, 615);
    txtBillNo = box(this, "txtBillNo", 960, 240, 975, true);
    txtBillNo->setMaxLength(6);
    lblAdjNo = label(this, "lblAdjNo", QStringLiteral("Adj #:"), 2040, 240, 615);
    txtAdjNo = box(this, "txtAdjNo", 2760, 240, 375);
    lblDateReceived = label(this, "lblDateReceived", QStringLiteral("Date Received:"), 3360, 240, 1215);
    txtDate = box(this, "txtDate", 4680, 240, 1095);

    fraAddress = named(new Frame(QStringLiteral("Property Description"), this), "fraAddress");
    place(fraAddress, 240, 660, 9135, 3375);
    QWidget *f = fraAddress;
    lblControl = label(f, "lblControl", QStringLiteral("Control #:"), 120, 300, 975);
    txtControl = box(f, "txtControl", 1200, 300, 975);
    lblName = label(f, "lblName", QStringLiteral("Name:"), 120, 660, 975);
    txtName = box(f, "txtName", 1200, 660, 3255);
    lblAddr1 = label(f, "lblAddr1", QStringLiteral("Address 1:"), 120, 1020, 975);
    txtAddr1 = box(f, "txtAddr1", 1200, 1020, 3255);
    lblAddr2 = label(f, "lblAddr2", QStringLiteral("Address 2:"), 120, 1380, 975);
    txtAddr2 = box(f, "txtAddr2", 1200, 1380, 3255);
    lblCity = label(f, "lblCity", QStringLiteral("City:"), 120, 1740, 975);
    txtCity = box(f, "txtCity", 1200, 1740, 2055);
    lblState = label(f, "lblState", QStringLiteral("State:"), 120, 2100, 975);
    cboState = combo(f, "cboState", 1200, 2085, 735);
    lblZipCode = label(f, "lblZipCode", QStringLiteral("Zipcode:"), 2040, 2100, 735);
    txtZipCode = box(f, "txtZipCode", 2880, 2100, 735);
    lblZipDash = label(f, "lblZipDash", QStringLiteral("-"), 3600, 2100, 135);
    txtZipCode2 = box(f, "txtZipCode2", 3780, 2100, 615);
    lblAssLand = label(f, "lblAssLand", QStringLiteral("Assessed Land:"), 120, 2460, 1095);
    txtAssLand = box(f, "txtAssLand", 1200, 2460, 1215);
    lblAssImpr = label(f, "lblAssImpr", QStringLiteral("Assessed Impr.:"), 120, 2820, 1095);
    txtAssImpr = box(f, "txtAssImpr", 1200, 2820, 1215);
    lblAssTotal = label(f, "lblAssTotal", QStringLiteral("Assessed Total:"), 2520, 2820, 1215);
    txtAssTotal = box(f, "txtAssTotal", 3840, 2820, 1215);
    lblMap = label(f, "lblMap", QStringLiteral("Map #:"), 4680, 300, 1095);
    txtMap = box(f, "txtMap", 5880, 300, 3015);
    lblDesc1 = label(f, "lblDesc1", QStringLiteral("Description 1:"), 4680, 660, 1095);
    txtDesc1 = box(f, "txtDesc1", 5880, 660, 3015);
    lblDesc2 = label(f, "lblDesc2", QStringLiteral("Description 2:"), 4680, 1020, 1095);
    txtDesc2 = box(f, "txtDesc2", 5880, 1020, 3015);
    lblDesc3 = label(f, "lblDesc3", QStringLiteral("Description 3:"), 4680, 1380, 1095);
    txtDesc3 = box(f, "txtDesc3", 5880, 1380, 3015);
    lblDeedRef = label(f, "lblDeedRef", QStringLiteral("Deed Ref:"), 4680, 1740, 1095);
    txtDeedRef = box(f, "txtDeedRef", 5880, 1740, 2055);
    lblLandUse = label(f, "lblLandUse", QStringLiteral("Land Use:"), 4680, 2100, 1095);
    cboLandUse = combo(f, "cboLandUse", 5880, 2085, 2055);
    lblAcreage = label(f, "lblAcreage", QStringLiteral("Acreage:"), 4680, 2460, 1095);
    txtAcreage = box(f, "txtAcreage", 5880, 2460, 1215);

    fraAmounts = named(new Frame(QString(), this), "fraAmounts");
    place(fraAmounts, 240, 4140, 9135, 2295);
    QWidget *m = fraAmounts;
    lblCounty = label(m, "lblCounty", QStringLiteral("County:"), 240, 240, 1095);
    txtCounty = amountBox(m, "txtCounty", 1440, 240);
    lblC1Face = label(m, "lblC1Face", QStringLiteral("Library:"), 240, 600, 1095);
    txtC1Face = amountBox(m, "txtC1Face", 1440, 600);
    lblC1Face->hide();
    txtC1Face->hide();
    lblCTotal = label(m, "lblCTotal", QStringLiteral("Tot County:"), 240, 1440, 1095);
    txtCTotal = amountBox(m, "txtCTotal", 1440, 1440);
    lblTwp = label(m, "lblTwp", QStringLiteral("Twp/Boro:"), 4200, 240, 1335);
    txtTwp = amountBox(m, "txtTwp", 5640, 240);
    for (int i = 1; i <= 3; ++i) {
        const QByteArray l = "lblSpecFace(" + QByteArray::number(i) + ')';
        const QByteArray t = "txtSpecFace(" + QByteArray::number(i) + ')';
        lblSpecFace.add(i, label(m, l.constData(), QStringLiteral("Special %1:").arg(i), 4200, 240 + 300 * i, 1335));
        txtSpecFace.add(i, amountBox(m, t.constData(), 5640, 240 + 300 * i));
        lblSpecFace(i)->hide();
        txtSpecFace(i)->hide();
    }
    lblTTotal = label(m, "lblTTotal", QStringLiteral("Tot Twp:"), 4200, 1440, 1335);
    txtTTotal = amountBox(m, "txtTTotal", 5640, 1440);
    lblTotal = label(m, "lblTotal", QStringLiteral("Grand Total:"), 2520, 1860, 1335);
    txtTotal = amountBox(m, "txtTotal", 3960, 1860);

    fraPaymentInfo = named(new Frame(QStringLiteral("Payment &Information"), this), "fraPaymentInfo");
    place(fraPaymentInfo, 240, 6540, 9135, 1215);
    QWidget *p = fraPaymentInfo;
    lblAmount = label(p, "lblAmount", QStringLiteral("Amount:"), 120, 300, 975);
    txtAmount = amountBox(p, "txtAmount", 1200, 300);
    lblCheckCash = label(p, "lblCheckCash", QStringLiteral("Check #/ Cash:"), 4200, 300, 1215);
    txtChecknum = box(p, "txtChecknum", 5520, 300, 1575);
    lblPayor = label(p, "lblPayor", QStringLiteral("Payor:"), 120, 720, 975);
    txtPayor = box(p, "txtPayor", 1200, 720, 4215);

    txtBillNo->LostFocus = [this] { txtBillNo_LostFocus(); };
}

void frmREMortgageCompanies::Form_Load()
{
    setCaption(QStringLiteral("Diskette Update From Mortgage Companies"));
    setWidth(9765);
    setHeight(8355);
    centreOnBackground();
    setTop(Top() - 390);

    const data::DistrictContext &district = CurrentDistrict;
    const mortgage::Layout layout = mortgage::layoutOf(district);
    if (!layout.libraryCaption.isEmpty()) {
        lblC1Face->setCaption(layout.libraryCaption);
        lblC1Face->show();
        txtC1Face->show();
    }
    lblTwp->setCaption(layout.twpCaption);
    for (int slot = 1; slot <= layout.specialCaptions.size(); ++slot) {
        lblSpecFace(slot)->setCaption(layout.specialCaptions[slot - 1]);
        lblSpecFace(slot)->show();
        txtSpecFace(slot)->show();
    }

    m_record = mortgage::Record();
    txtDate->setText(core::shortDate(core::today()));
    MatchPeriod = mortgage::openingPeriod(district, core::today());
}

void frmREMortgageCompanies::Form_Activate()
{
    // One run per opening: the run's own message boxes activate the window again.
    if (m_ran)
        return;
    m_ran = true;
    RunDisketteUpdate();
}

void frmREMortgageCompanies::RunDisketteUpdate()
{
    if (MsgBox(QStringLiteral("Enter the diskette from the mortgage company. Make sure the disk is not "
                              "write-protected. (If you look at the back of the diskette, the lever in the upper "
                              "left hand corner should be down so that the hole is closed.)"),
               mb::OKCancel, PromptTitle)
        == mb::Cancel) {
        MsgBox(QStringLiteral("UPDATE ABORTED!"), mb::Information, PromptTitle);
        Unload();
        return;
    }
    if (!SelectAssignedPrinter(QStringLiteral("Letter"), QStringLiteral("There is currently no LETTER size printer assigned."))) {
        Unload();
        return;
    }
    DrawingSurface &printer = print::currentPrinter();
    printer.setOrientation(PageOrientation::Landscape);
    printer.setPaperSize(Paper::Letter);
    printer.setCurrentX(0);
    printer.setFontName(QStringLiteral("Courier New"));
    printer.setFontSize(9);
    printer.setFontBold(true);
    printer.setFontItalic(false);
    printer.setFontStrikethru(false);
    printer.setFontUnderline(false);
    ExceptionHeadingPending = true;
    m_listStarted = false;
    m_credited = m_notCredited = m_unreadable = 0;

    mortgage::runInstallationScript();
    const std::optional<QString> path = mortgage::waitForDisketteFile(mortgage::disketteFolder(), 15000);
    QFile file(path.value_or(QString()));
    if (!path || !file.open(QIODevice::ReadOnly)) {
        MsgBox(QStringLiteral("Disk File From Mortgage Company Cannot Be Read"), mb::Exclamation, RunTitle);
        Unload();
        return;
    }
    const std::vector<mortgage::Record> records = mortgage::parseDisketteFile(file.readAll());
    file.close();

    for (const mortgage::Record &r : records) {
        if (!r.readable) {
            ++m_unreadable;
            m_record = r;
            printListLine(mortgage::unreadableLine(r));
            continue;
        }
        workOnRecord(r);
    }

    if (!ExceptionHeadingPending)
        printer.NewPage();
    printer.EndDoc();
    MsgBox(QStringLiteral("Update Complete"), mb::OKOnly, RunTitle);
    if (m_notCredited > 0 || m_unreadable > 0)
        MsgBox(mortgage::summaryMessage(m_credited, m_notCredited, m_unreadable), mb::Exclamation, RunTitle);
    Unload();
}

void frmREMortgageCompanies::workOnRecord(const mortgage::Record &record)
{
    m_record = record;
    txtBillNo->setText(record.billNo);
    txtChecknum->setText(record.checknum);
    txtPayor->setText(record.payor);
    txtBillNo_LostFocus();
    if (!m_bill)
        return;
    if (txtControl->Text() != record.control || mortgage::isPaidByPayFlag(*m_bill)) {
        PrintExceptionLine();
        return;
    }
    const std::optional<QString> period = mortgage::matchPeriod(*m_bill, record.amount);
    if (!period) {
        PrintExceptionLine();
        return;
    }
    MatchPeriod = *period;
    ShowPeriodAmounts();
    WriteMortgagePayment();
}

void frmREMortgageCompanies::txtBillNo_LostFocus()
{
    txtBillNo->setText(data::BillNumber(txtBillNo->Text().trimmed()));
    m_bill.reset();
    data::CurrentBillLookup found = data::loadCurrentBill(MainConnection, data::BillKind::RealEstate, txtBillNo->Text());
    if (found.integrity != data::Integrity::Ok) {
        MsgBox(data::integrityMessage(found.integrity), mb::Critical, QString::fromLatin1(data::IntegrityErrorTitle));
        PrintExceptionLine();
        return;
    }
    if (!found.bill) {
        PrintExceptionLine();
        return;
    }
    m_bill = std::move(found.bill);
    txtAdjNo->setText(m_bill->hasSnapshot() ? QString::number(m_bill->adjNo()) : QString());
    ShowMortgageBill();
    if (m_bill->hasAddress())
        ShowMortgageAddress();
}

void frmREMortgageCompanies::ShowMortgageBill()
{
    const data::CurrentBill &b = *m_bill;
    // The amounts row: the last snapshot of an adjusted bill, else the master row.
    const auto amountsRow = [&b](const char16_t *column) {
        return b.hasSnapshot() ? b.snapshots.field(column) : b.master.field(column);
    };
    txtControl->setText(b.text(u"Control"));
    txtName->setText(amountsRow(u"Name").toString().trimmed());
    txtAddr1->setText(amountsRow(u"Addr1").toString().trimmed());
    txtAddr2->setText(amountsRow(u"Addr2").toString().trimmed());
    txtCity->setText(amountsRow(u"City").toString().trimmed());
    cboState->setText(amountsRow(u"State").toString().trimmed());
    txtZipCode->setText(amountsRow(u"ZipCode").toString().trimmed());
    txtZipCode2->setText(amountsRow(u"ZipCode2").toString().trimmed());
    txtMap->setText(b.text(u"Map").trimmed());
    txtDesc1->setText(b.text(u"Desc1").trimmed());
    txtDesc2->setText(b.text(u"Desc2").trimmed());
    txtDesc3->setText(b.text(u"Desc3").trimmed());
    txtDeedRef->setText(b.text(u"DeedRef").trimmed());
    cboLandUse->setText(b.text(u"LandUse").trimmed());
    txtAcreage->setText(b.text(u"Acreage").trimmed());
    txtAssLand->setText(b.text(u"AssLand"));
    txtAssImpr->setText(b.text(u"AssImpr"));
    txtAssTotal->setText((b.amount(u"AssLand") + b.amount(u"AssImpr")).toString(0));
    ShowPeriodAmounts();
}

void frmREMortgageCompanies::ShowMortgageAddress()
{
    const db::Recordset &a = m_bill->addresses;
    txtName->setText(a.field(u"Name").toString().trimmed());
    txtAddr1->setText(a.field(u"Addr1").toString().trimmed());
    txtAddr2->setText(a.field(u"Addr2").toString().trimmed());
    txtCity->setText(a.field(u"City").toString().trimmed());
    cboState->setText(a.field(u"State").toString().trimmed());
    txtZipCode->setText(a.field(u"ZipCode").toString().trimmed());
    txtZipCode2->setText(a.field(u"ZipCode2").toString().trimmed());
}

void frmREMortgageCompanies::ShowPeriodAmounts()
{
    const mortgage::PeriodAmounts a = mortgage::periodAmounts(*m_bill, MatchPeriod);
    TextBox *const lines[] = {txtCounty, txtC1Face, txtTwp, txtSpecFace(1), txtSpecFace(2), txtSpecFace(3)};
    for (int i = 0; i < 6; ++i)
        lines[i]->setText(FormatNumber(a.line[i], AmountPattern));
    txtCTotal->setText(FormatNumber(a.countyTotal, AmountPattern));
    txtTTotal->setText(FormatNumber(a.municipalTotal, AmountPattern));
    txtTotal->setText(FormatNumber(a.total, AmountPattern));
    txtAmount->setText(txtTotal->Text());
}

void frmREMortgageCompanies::WriteMortgagePayment()
{
    const std::optional<QString> recnum = mortgage::writeMortgagePayment(
        MainConnection, *m_bill, m_record, MatchPeriod, core::parseDate(txtDate->Text()).value_or(core::today()),
        core::today());
    if (!recnum) {
        if (!m_counterFullShown)
            MsgBox(data::receiptCounterFullMessage(), mb::Exclamation, RunTitle);
        m_counterFullShown = true;
        PrintExceptionLine();
        return;
    }
    ++m_credited;
}

void frmREMortgageCompanies::PrintExceptionLine()
{
    ++m_notCredited;
    printListLine(mortgage::exceptionLine(m_record));
}

void frmREMortgageCompanies::printListLine(const QString &text)
{
    DrawingSurface &printer = print::currentPrinter();
    const auto line = [&printer](const QString &t) {
        // The list runs on over as many pages as it needs.
        if (printer.CurrentY() + printer.TextHeight() > printer.ScaleHeight())
            printer.NewPage();
        printer.PrintLine(t);
    };
    if (ExceptionHeadingPending)
        line(mortgage::exceptionHeading());
    ExceptionHeadingPending = false;
    line(text);
}
