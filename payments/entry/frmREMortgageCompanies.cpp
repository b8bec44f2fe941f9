/*
 * Credits the payments in a mortgage company's diskette file to real estate bills and lists the
 * records it cannot read or credit on the letter printer. Form_Load prepares the window, and the
 * first Form_Activate starts RunDisketteUpdate, which asks for the disk, has a printer chosen,
 * parses the file and hands the readable records to workOnRecord one by one. That method loads the
 * bill through txtBillNo_LostFocus, matches the amount to a period and writes the payment. The
 * steps share m_record, m_bill and MatchPeriod, which must be set in that order before
 * WriteMortgagePayment runs.
 */
#include "frmREMortgageCompanies.h"

#include "builder.h"
#include "conventions.h"
#include "dates.h"
#include "dialogs.h"
#include "painter_surface.h"
#include "printers.h"
#include "publicfunctions.h"
#include "publicvariables.h"
#include "selectprinter.h"

#include <QFile>

namespace {

// Two titles that differ in one letter group: PromptTitle heads the opening prompt and its abort
// message, RunTitle the messages that come once the run is under way.
const QString RunTitle = QStringLiteral("Update From Mortgage Companies");
const QString PromptTitle = QStringLiteral("Update From Mortgage Company");
// Shared by the six levy lines and the three totals, so they read alike.
const QString AmountPattern = QStringLiteral("$###,###,###.00");

} // namespace

// Only txtBillNo is left enabled; the other boxes show what the run is working on. Positions
// inside a frame count from that frame's own corner, which is why each group starts again near 120
// or 240.
frmREMortgageCompanies::frmREMortgageCompanies()
{
    lblBill = make<Label>(this, "lblBill").caption(u"Bill #:").right().at(240, 240, 615, 255);
    txtBillNo = make<TextBox>(this, "txtBillNo").maxLength(6).at(960, 240, 975, 285);
    lblAdjNo = make<Label>(this, "lblAdjNo").caption(u"Adj #:").right().at(2040, 240, 615, 255);
    txtAdjNo = make<TextBox>(this, "txtAdjNo").disabled().at(2760, 240, 375, 285);
    lblDateReceived = make<Label>(this, "lblDateReceived").caption(u"Date Received:").right().at(3360, 240, 1215, 255);
    txtDate = make<TextBox>(this, "txtDate").disabled().at(4680, 240, 1095, 285);

    fraAddress = make<Frame>(this, "fraAddress").caption(u"Property Description").at(240, 660, 9135, 3375);
    QWidget *f = fraAddress;
    lblControl = make<Label>(f, "lblControl").caption(u"Control #:").right().at(120, 300, 975, 255);
    txtControl = make<TextBox>(f, "txtControl").disabled().at(1200, 300, 975, 285);
    lblName = make<Label>(f, "lblName").caption(u"Name:").right().at(120, 660, 975, 255);
    txtName = make<TextBox>(f, "txtName").disabled().at(1200, 660, 3255, 285);
    lblAddr1 = make<Label>(f, "lblAddr1").caption(u"Address 1:").right().at(120, 1020, 975, 255);
    txtAddr1 = make<TextBox>(f, "txtAddr1").disabled().at(1200, 1020, 3255, 285);
    lblAddr2 = make<Label>(f, "lblAddr2").caption(u"Address 2:").right().at(120, 1380, 975, 255);
    txtAddr2 = make<TextBox>(f, "txtAddr2").disabled().at(1200, 1380, 3255, 285);
    lblCity = make<Label>(f, "lblCity").caption(u"City:").right().at(120, 1740, 975, 255);
    txtCity = make<TextBox>(f, "txtCity").disabled().at(1200, 1740, 2055, 285);
    lblState = make<Label>(f, "lblState").caption(u"State:").right().at(120, 2100, 975, 255);
    cboState = make<ComboBox>(f, "cboState").disabled().at(1200, 2085, 735, 315);
    lblZipCode = make<Label>(f, "lblZipCode").caption(u"Zipcode:").right().at(2040, 2100, 735, 255);
    txtZipCode = make<TextBox>(f, "txtZipCode").disabled().at(2880, 2100, 735, 285);
    lblZipDash = make<Label>(f, "lblZipDash").caption(u"-").right().at(3600, 2100, 135, 255);
    txtZipCode2 = make<TextBox>(f, "txtZipCode2").disabled().at(3780, 2100, 615, 285);
    lblAssLand = make<Label>(f, "lblAssLand").caption(u"Assessed Land:").right().at(120, 2460, 1200, 255);
    txtAssLand = make<TextBox>(f, "txtAssLand").disabled().at(1380, 2460, 1215, 285);
    lblAssImpr = make<Label>(f, "lblAssImpr").caption(u"Assessed Impr.:").right().at(120, 2820, 1200, 255);
    txtAssImpr = make<TextBox>(f, "txtAssImpr").disabled().at(1380, 2820, 1215, 285);
    lblAssTotal = make<Label>(f, "lblAssTotal").caption(u"Assessed Total:").right().at(2640, 2820, 1215, 255);
    txtAssTotal = make<TextBox>(f, "txtAssTotal").disabled().at(3960, 2820, 1215, 285);
    lblMap = make<Label>(f, "lblMap").caption(u"Map #:").right().at(4680, 300, 1095, 255);
    txtMap = make<TextBox>(f, "txtMap").disabled().at(5880, 300, 3015, 285);
    lblDesc1 = make<Label>(f, "lblDesc1").caption(u"Description 1:").right().at(4680, 660, 1095, 255);
    txtDesc1 = make<TextBox>(f, "txtDesc1").disabled().at(5880, 660, 3015, 285);
    lblDesc2 = make<Label>(f, "lblDesc2").caption(u"Description 2:").right().at(4680, 1020, 1095, 255);
    txtDesc2 = make<TextBox>(f, "txtDesc2").disabled().at(5880, 1020, 3015, 285);
    lblDesc3 = make<Label>(f, "lblDesc3").caption(u"Description 3:").right().at(4680, 1380, 1095, 255);
    txtDesc3 = make<TextBox>(f, "txtDesc3").disabled().at(5880, 1380, 3015, 285);
    lblDeedRef = make<Label>(f, "lblDeedRef").caption(u"Deed Ref:").right().at(4680, 1740, 1095, 255);
    txtDeedRef = make<TextBox>(f, "txtDeedRef").disabled().at(5880, 1740, 2055, 285);
    lblLandUse = make<Label>(f, "lblLandUse").caption(u"Land Use:").right().at(4680, 2100, 1095, 255);
    cboLandUse = make<ComboBox>(f, "cboLandUse").disabled().at(5880, 2085, 2055, 315);
    lblAcreage = make<Label>(f, "lblAcreage").caption(u"Acreage:").right().at(4680, 2460, 1095, 255);
    txtAcreage = make<TextBox>(f, "txtAcreage").disabled().at(5880, 2460, 1215, 285);

    fraAmounts = make<Frame>(this, "fraAmounts").at(240, 4140, 9135, 2295);
    QWidget *m = fraAmounts;
    lblCounty = make<Label>(m, "lblCounty").caption(u"County:").right().at(240, 240, 1095, 255);
    txtCounty = make<TextBox>(m, "txtCounty").disabled().right().at(1440, 240, 1575, 285);
    // The library line starts hidden, and Form_Load shows it only for a district whose layout has
    // a caption for it.
    lblC1Face = make<Label>(m, "lblC1Face").caption(u"Library:").right().at(240, 600, 1095, 255).hidden();
    txtC1Face = make<TextBox>(m, "txtC1Face").disabled().right().at(1440, 600, 1575, 285).hidden();
    lblCTotal = make<Label>(m, "lblCTotal").caption(u"Tot County:").right().at(240, 1440, 1095, 255);
    txtCTotal = make<TextBox>(m, "txtCTotal").disabled().right().at(1440, 1440, 1575, 285);
    lblTwp = make<Label>(m, "lblTwp").caption(u"Twp/Boro:").right().at(4200, 240, 1335, 255);
    txtTwp = make<TextBox>(m, "txtTwp").disabled().right().at(5640, 240, 1575, 285);
    // The three special lines fill the gap between Twp/Boro at 240 and its total at 1440: i = 1,
    // 2, 3 gives tops of 540, 840 and 1140. The arrays are numbered from 1, as Form_Load and
    // ShowPeriodAmounts expect.
    for (int i = 1; i <= 3; ++i) {
        const double top = 240 + 300 * i;
        lblSpecFace.add(i, make<Label>(m, QStringLiteral("lblSpecFace(%1)").arg(i))
                               .caption(QStringLiteral("Special %1:").arg(i))
                               .right()
                               .at(4200, top, 1335, 255)
                               .hidden());
        txtSpecFace.add(i, make<TextBox>(m, QStringLiteral("txtSpecFace(%1)").arg(i))
                               .disabled()
                               .right()
                               .at(5640, top, 1575, 285)
                               .hidden());
    }
    lblTTotal = make<Label>(m, "lblTTotal").caption(u"Tot Twp:").right().at(4200, 1440, 1335, 255);
    txtTTotal = make<TextBox>(m, "txtTTotal").disabled().right().at(5640, 1440, 1575, 285);
    lblTotal = make<Label>(m, "lblTotal").caption(u"Grand Total:").right().at(2520, 1860, 1335, 255);
    txtTotal = make<TextBox>(m, "txtTotal").disabled().right().at(3960, 1860, 1575, 285);

    fraPaymentInfo = make<Frame>(this, "fraPaymentInfo").caption(u"Payment &Information").at(240, 6540, 9135, 1215);
    QWidget *p = fraPaymentInfo;
    lblAmount = make<Label>(p, "lblAmount").caption(u"Amount:").right().at(120, 300, 975, 255);
    txtAmount = make<TextBox>(p, "txtAmount").disabled().right().at(1200, 300, 1575, 285);
    lblCheckCash = make<Label>(p, "lblCheckCash").caption(u"Check #/ Cash:").right().at(4200, 300, 1215, 255);
    txtChecknum = make<TextBox>(p, "txtChecknum").disabled().at(5520, 300, 1575, 285);
    lblPayor = make<Label>(p, "lblPayor").caption(u"Payor:").right().at(120, 720, 975, 255);
    txtPayor = make<TextBox>(p, "txtPayor").disabled().at(1200, 720, 4215, 285);

    // The same handler serves a user leaving the box and workOnRecord, which calls it directly for
    // each record.
    txtBillNo->LostFocus = [this] { txtBillNo_LostFocus(); };
}

// Fits the window to the current district and sets the starting values the run depends on; it does
// not touch the diskette or the printer.
void frmREMortgageCompanies::Form_Load()
{
    setCaption(QStringLiteral("Diskette Update From Mortgage Companies"));
    setWidth(9765);
    setHeight(8355);
    centreOnBackground();
    // Must follow the centring, since it moves the window 390 up from the position that gave it.
    setTop(Top() - 390);

    const data::DistrictContext &district = CurrentDistrict;
    const mortgage::Layout layout = mortgage::layoutOf(district);
    if (!layout.libraryCaption.isEmpty()) {
        lblC1Face->setCaption(layout.libraryCaption);
        lblC1Face->show();
        txtC1Face->show();
    }
    lblTwp->setCaption(layout.twpCaption);
    // Slots count from 1 and captions from 0, hence the slot - 1. With two captions, slots 1 and 2
    // are named and shown and slot 3 stays hidden. The constructor makes three slots, so a layout
    // may bring no more than three captions.
    for (int slot = 1; slot <= layout.specialCaptions.size(); ++slot) {
        lblSpecFace(slot)->setCaption(layout.specialCaptions[slot - 1]);
        lblSpecFace(slot)->show();
        txtSpecFace(slot)->show();
    }

    m_record = mortgage::Record();
    // More than display: WriteMortgagePayment reads this box back as a date for the payment.
    txtDate->setText(core::shortDate(core::today()));
    // A starting period, so that ShowPeriodAmounts has one to work with before the first record
    // has been matched.
    MatchPeriod = mortgage::openingPeriod(district, core::today());
}

void frmREMortgageCompanies::Form_Activate()
{
    // One run per opening: the run's own message boxes activate the window again.
    if (m_ran)
        return;
    // Set before the run, not after it, because the window can be activated again while
    // RunDisketteUpdate is still waiting on one of its message boxes.
    m_ran = true;
    RunDisketteUpdate();
}

// Carries the whole update from prompt to closing. The early exits all unload the window before
// any record has been worked on, so no payment is written on those paths.
void frmREMortgageCompanies::RunDisketteUpdate()
{
    if (MsgBox(QStringLiteral("Enter the diskette from the mortgage company. Make sure the disk is not "
                              "write-protected. (If you look at the back of the diskette, the lever in the upper "
                              "left hand corner should be down so that the hole is closed.)"),
               mb::OKCancel, PromptTitle) == mb::Cancel) {
        MsgBox(QStringLiteral("UPDATE ABORTED!"), mb::Information, PromptTitle);
        Unload();
        return;
    }
    // Has to come before currentPrinter() is asked for, so that the page and font settings below
    // go to the printer chosen here.
    if (!SelectAssignedPrinter(QStringLiteral("Letter"),
                               QStringLiteral("There is currently no LETTER size printer assigned."))) {
        Unload();
        return;
    }
    DrawingSurface &printer = print::currentPrinter();
    // Named after the list it prints, not the window.
    printer.setDocumentName(QStringLiteral("Mortgage Company Update Exceptions"));
    // Page and font are set once, ahead of the first line, because printListLine measures its
    // lines against them to decide where a page ends.
    printer.setOrientation(PageOrientation::Landscape);
    printer.setPaperSize(Paper::Letter);
    printer.setCurrentX(0);
    printer.setFontName(QStringLiteral("Courier New"));
    printer.setFontSize(9);
    printer.setFontBold(true);
    printer.setFontItalic(false);
    printer.setFontStrikethru(false);
    printer.setFontUnderline(false);
    // Holds the heading back until there is something to list, so a run in which every record is
    // credited prints no heading.
    ExceptionHeadingPending = true;
    m_listStarted = false;
    m_credited = m_notCredited = m_unreadable = 0;

    mortgage::runInstallationScript();
    const std::optional<QString> path = mortgage::waitForDisketteFile(mortgage::disketteFolder(), 15000);
    QFile file(path.value_or(QString()));
    // The test on path comes first, so open() is not tried on the empty name that value_or
    // supplies when no file turned up.
    if (!path || !file.open(QIODevice::ReadOnly)) {
        MsgBox(QStringLiteral("Disk File From Mortgage Company Cannot Be Read"), mb::Exclamation, RunTitle);
        Unload();
        return;
    }
    // The whole file is read and parsed before the first payment is written, so the disk is not
    // needed while records are being credited.
    const std::vector<mortgage::Record> records = mortgage::parseDisketteFile(file.readAll());
    file.close();

    for (const mortgage::Record &r : records) {
        // An unreadable record goes straight to printListLine and not through PrintExceptionLine,
        // which would count it as not credited as well. One bad record does not stop those after
        // it.
        if (!r.readable) {
            ++m_unreadable;
            m_record = r;
            printListLine(mortgage::unreadableLine(r));
            continue;
        }
        workOnRecord(r);
    }

    // The flag is still true when nothing was listed, and then no page is added to the job.
    if (!ExceptionHeadingPending)
        printer.NewPage();
    try {
        printer.EndDoc();
    } catch (const print::PrintError &e) {
        // The payments stand: the run's report of them still follows.
        MsgBox(QStringLiteral("The payments were credited, but the update's list did not print: %1")
                   .arg(QString::fromUtf8(e.what())),
               mb::Exclamation, RunTitle);
    }
    MsgBox(QStringLiteral("Update Complete"), mb::OKOnly, RunTitle);
    // The counts are shown only when something was left over. With 7 credited, 2 not credited and
    // 1 unreadable, both messages appear; with 10 credited and nothing else, only the first does.
    if (m_notCredited > 0 || m_unreadable > 0)
        MsgBox(mortgage::summaryMessage(m_credited, m_notCredited, m_unreadable), mb::Exclamation, RunTitle);
    Unload();
}

// Takes one record to exactly one outcome, a credited payment or a line on the exception list.
// Each failing step returns at once, so no record is listed or counted twice.
void frmREMortgageCompanies::workOnRecord(const mortgage::Record &record)
{
    // Stored before the lookup, because PrintExceptionLine takes its text from m_record and the
    // lookup may already need to list this record.
    m_record = record;
    txtBillNo->setText(record.billNo);
    txtChecknum->setText(record.checknum);
    txtPayor->setText(record.payor);
    txtBillNo_LostFocus();
    // An empty m_bill means the lookup failed and has already listed the record, so printing here
    // would list it a second time.
    if (!m_bill)
        return;
    // The control number guards against crediting the wrong bill when a bill number in the file
    // belongs to another property. It is an exact text comparison: "0123" and "123" count as
    // different.
    if (txtControl->Text() != record.control || mortgage::isPaidByPayFlag(*m_bill)) {
        PrintExceptionLine();
        return;
    }
    // The amount in the record decides the period. An amount that matches none is listed and not
    // credited.
    const std::optional<QString> period = mortgage::matchPeriod(*m_bill, record.amount);
    if (!period) {
        PrintExceptionLine();
        return;
    }
    // The period must be stored first, since both calls below read MatchPeriod. The boxes, filled
    // during the lookup with the period held until now, are refreshed to the matched one.
    MatchPeriod = *period;
    ShowPeriodAmounts();
    WriteMortgagePayment();
}

// Hands its result back through m_bill: filled when the bill can be used, empty when it cannot. On
// each failing path it lists the current record itself, so callers only have to test m_bill.
void frmREMortgageCompanies::txtBillNo_LostFocus()
{
    // The number is put back into the box in the form data::BillNumber gives it, and the lookup
    // reads it from there.
    txtBillNo->setText(data::BillNumber(txtBillNo->Text().trimmed()));
    // Cleared before the lookup, so that a failure cannot leave the previous record's bill in
    // place to be credited with this record's payment.
    m_bill.reset();
    data::CurrentBillLookup found =
        data::loadCurrentBill(MainConnection, data::BillKind::RealEstate, txtBillNo->Text());
    // Checked ahead of found.bill, so a bill whose integrity is not Ok is refused even if one was
    // returned. The message names the problem and the record is still listed.
    if (found.integrity != data::Integrity::Ok) {
        MsgBox(data::integrityMessage(found.integrity), mb::Critical, QString::fromLatin1(data::IntegrityErrorTitle));
        PrintExceptionLine();
        return;
    }
    if (!found.bill) {
        PrintExceptionLine();
        return;
    }
    // Must be stored before the Show methods run, as they read the bill from m_bill without
    // testing it.
    m_bill = std::move(found.bill);
    txtAdjNo->setText(m_bill->hasSnapshot() ? QString::number(m_bill->adjNo()) : QString());
    // The order matters: ShowMortgageBill fills the owner and address boxes from the bill, and
    // ShowMortgageAddress then writes over them when the bill has an address row of its own.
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
    // workOnRecord compares this box with the record's control number, so it has to be filled
    // before that check.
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
    // Worked out here from its two parts: land of 12,000 and improvements of 48,500 show a total
    // of 60,500, without decimals.
    txtAssTotal->setText((b.amount(u"AssLand") + b.amount(u"AssImpr")).toString(0));
    ShowPeriodAmounts();
}

// Replaces the name, address, city, state and zip boxes only; the property, assessment and amount
// boxes keep what ShowMortgageBill put there. It needs a bill for which hasAddress() is true.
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

// Recalculates from m_bill and MatchPeriod at each call, so it must be called again whenever
// either one changes.
void frmREMortgageCompanies::ShowPeriodAmounts()
{
    const mortgage::PeriodAmounts a = mortgage::periodAmounts(*m_bill, MatchPeriod);
    // The order of the boxes must follow that of a.line: county, library, township, then specials
    // 1 to 3. Swapping two entries would show amounts under the wrong captions. Hidden boxes are
    // filled too.
    TextBox *const lines[] = {txtCounty, txtC1Face, txtTwp, txtSpecFace(1), txtSpecFace(2), txtSpecFace(3)};
    for (int i = 0; i < 6; ++i)
        lines[i]->setText(FormatNumber(a.line[i], AmountPattern));
    txtCTotal->setText(FormatNumber(a.countyTotal, AmountPattern));
    txtTTotal->setText(FormatNumber(a.municipalTotal, AmountPattern));
    txtTotal->setText(FormatNumber(a.total, AmountPattern));
    // The amount box shows the period's grand total taken from the bill, not the amount in the
    // record.
    txtAmount->setText(txtTotal->Text());
}

// Needs m_bill, m_record and MatchPeriod to belong to the same record, which workOnRecord sees to.
// The result's status decides whether the record counts as credited or goes on the list.
void frmREMortgageCompanies::WriteMortgagePayment()
{
    const mortgage::MortgageWrite written =
        mortgage::writeMortgagePayment(MainConnection, *m_bill, m_record, MatchPeriod,
                                       core::parseDate(txtDate->Text()).value_or(core::today()), core::today());
    switch (written.status) {
    case mortgage::MortgageWrite::Status::Written:
        break;
    case mortgage::MortgageWrite::Status::CounterFull:
        // The full counter is announced once for the window, since later records may meet it too
        // and a message for each would hold up the run. Those records are still listed one by one.
        if (!m_counterFullShown)
            MsgBox(data::receiptCounterFullMessage(), mb::Exclamation, RunTitle);
        m_counterFullShown = true;
        PrintExceptionLine();
        return;
    case mortgage::MortgageWrite::Status::BillChanged:
        // Paid at another workstation since it was read: not credited, as a paid bill is not.
    case mortgage::MortgageWrite::Status::NotCredited:
        // A body paid already, or one the payment would leave half paid: listed.
        PrintExceptionLine();
        return;
    }
    // Reached for Written alone, as the other cases return above.
    ++m_credited;
}

// The single place where m_notCredited grows, so that count agrees with the number of uncredited
// records listed.
void frmREMortgageCompanies::PrintExceptionLine()
{
    ++m_notCredited;
    printListLine(mortgage::exceptionLine(m_record));
}

// Prints one line of the list, starting a new page when it would not fit. Unreadable and
// uncredited records share it, so they appear in file order.
void frmREMortgageCompanies::printListLine(const QString &text)
{
    DrawingSurface &printer = print::currentPrinter();
    const auto line = [&printer](const QString &t) {
        // The list runs on over as many pages as it needs.
        if (printer.CurrentY() + printer.TextHeight() > printer.ScaleHeight())
            printer.NewPage();
        printer.PrintLine(t);
    };
    // The heading goes through the same page check as the other lines and is printed once, ahead
    // of the first listed record; later pages carry on without it.
    if (ExceptionHeadingPending)
        line(mortgage::exceptionHeading());
    // RunDisketteUpdate also reads this flag at the end, to tell whether anything was listed.
    ExceptionHeadingPending = false;
    line(text);
}
