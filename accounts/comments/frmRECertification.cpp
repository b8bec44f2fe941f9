/*
 * Looks up a real estate bill by number, shows its property and owner, and prints its tax
 * certification letter. A sixth character in the number box, or leaving the box, runs
 * txtBillNo_LostFocus, which keeps the bill found in m_bill and fills the window. While m_bill is
 * empty, the date, Add/Edit, Print and Clear Screen are disabled. cmdPrint_Click checks date,
 * company, printer and copies in that order, draws the copies from m_bill and m_reference, then
 * clears the window. CertButtonPressed, raised by a mouse press on a button, holds off the lookup
 * until the button's action is done.
 */
#include "frmRECertification.h"

#include "builder.h"
#include "conventions.h"
#include "dates.h"
#include "dialogs.h"
#include "frmRECertificationCompany.h"
#include "pageframe.h"
#include "printers.h"
#include "publicvariables.h"
#include "reportform.h"
#include "selectprinter.h"
#include "windowdriver.h"

#include <cmath>

namespace {

const QString PrintTitle = QStringLiteral("Print Certification");

} // namespace

frmRECertification::frmRECertification()
{
    lblBill = make<Label>(this, "lblBill").caption(u"Bill #:").right().at(2880, 240, 495, 255);
    txtBillNo = make<TextBox>(this, "txtBillNo").maxLength(6).tip(u"Enter Bill #").at(3480, 240, 975, 285);
    cmdQuery = make<CommandButton>(this, "cmdQuery").caption(u"&Query").at(5160, 240, 1095, 375);

    fraAddress =
        make<Frame>(this, "fraAddress").caption(u"Property Description").font(8.25, true).at(120, 720, 9375, 3495);
    // Makes a caption in the address frame with no width yet; the caller sets the width with
    // place(), as it knows where the box begins.
    const auto label = [this](const char *name, const char16_t *caption, double left, double top) {
        auto l = make<Label>(fraAddress, name).caption(caption).right();
        // Right-aligned captions end where their boxes begin.
        l.at(left, top, 0, 255);
        return l.get();
    };
    struct Row
    {
        const char *label;
        const char16_t *caption;
        double lx, ly;
        // Address of the member pointer, so that the loop below can store the new text box in it.
        // The member is not usable before the loop has reached its row.
        TextBox **box;
        const char *name;
        double bx, by, bw;
        int length;
    };
    const Row rows[] = {
        {"lblControl", u"Control #:", 360, 360, &txtControl, "txtControl", 1200, 360, 855, 6},
        {"lblMap", u"Map #:", 5160, 360, &txtMap, "txtMap", 5880, 360, 2535, 0},
        {"lblName", u"Name:", 480, 720, &txtName, "txtName", 1200, 720, 3255, 50},
        {"lblDesc1", u"Description 1:", 4800, 720, &txtDesc1, "txtDesc1", 5880, 720, 3255, 50},
        {"lblCoOwner", u"Co Owner:", 240, 1080, &txtCoOwner, "txtCoOwner", 1200, 1080, 3255, 50},
        {"lblDesc2", u"Description 2:", 4800, 1080, &txtDesc2, "txtDesc2", 5880, 1080, 3255, 50},
        {"lblAddr1", u"Address 1:", 240, 1440, &txtAddr1, "txtAddr1", 1200, 1440, 3255, 50},
        {"lblDesc3", u"Description 3:", 4800, 1440, &txtDesc3, "txtDesc3", 5880, 1440, 3255, 50},
        {"lblAddr2", u"Address 2:", 240, 1800, &txtAddr2, "txtAddr2", 1200, 1800, 3255, 50},
        {"lblDeedRef", u"Deed Ref:", 4920, 1800, &txtDeedRef, "txtDeedRef", 5880, 1800, 2535, 25},
        {"lblCity", u"City:", 720, 2160, &txtCity, "txtCity", 1200, 2160, 2535, 35},
        {"lblAcreage", u"Acreage:", 7080, 2160, &txtAcreage, "txtAcreage", 7920, 2160, 975, 10},
        {"lblZipCode", u"Zipcode:", 1800, 2520, &txtZipCode, "txtZipCode", 2640, 2520, 735, 5},
        {"lblAssland", u"Assessed Land:", 1200, 3000, &txtAssLand, "txtAssLand", 2520, 3000, 1215, 10},
        {"lblAssImpr", u"Assessed Impr.:", 3960, 3000, &txtAssImpr, "txtAssImpr", 5280, 3000, 1215, 10},
        {"lblAssTotal", u"Assessed Total:", 6600, 3000, &txtAssTotal, "txtAssTotal", 7920, 3000, 1215, 12},
    };
    for (const Row &r : rows) {
        Label *l = label(r.label, r.caption, r.lx, r.ly);
        // The caption stops 60 short of its box: for "Control #:" 1200 - 360 - 60 = 780 wide.
        place(l, r.lx, r.ly, r.bx - r.lx - 60, 255);
        *r.box =
            make<TextBox>(fraAddress, r.name).maxLength(r.length).display().font(8.25, true).at(r.bx, r.by, r.bw, 285);
    }
    Label *lblLandUse = label("lblLandUse", u"Land Use:", 5040, 2160);
    // The table's rule worked by hand, as a combo box does not fit the table: 5880 - 5040 - 60 =
    // 780, and for the state below 1200 - 600 - 60 = 540.
    place(lblLandUse, 5040, 2160, 780, 255);
    cboLandUse = make<ComboBox>(fraAddress, "cboLandUse").display().font(8.25, true).at(5880, 2160, 975, 315);
    Label *lblState = label("lblState", u"State:", 600, 2520);
    place(lblState, 600, 2520, 540, 255);
    // Wider than the designed 615 twips: this platform's drop-down button leaves a
    // bold state code no room; the widening takes only the blank start of "Zipcode:".
    cboState = make<ComboBox>(fraAddress, "cboState").display().font(8.25, true).at(1200, 2520, 675, 315);
    make<Label>(fraAddress, "lblZipDash").caption(u"-").align(Qt::AlignCenter).at(3360, 2520, 120, 255);
    txtZipCode2 =
        make<TextBox>(fraAddress, "txtZipCode2").maxLength(4).display().font(8.25, true).at(3480, 2520, 615, 285);

    fraCertification =
        make<Frame>(this, "fraCertification").caption(u"Certification Description").at(120, 4320, 9375, 1095);
    make<Label>(fraCertification, "lblCompany").caption(u"Requested By::").right().at(480, 480, 1215, 255);
    // The name typed here is the one Add/Edit stores: at most the company name's width.
    cboCompany = make<ComboBox>(fraCertification, "cboCompany").maxLength(50).at(1800, 480, 2532, 315);
    cmdAddEdit = make<CommandButton>(fraCertification, "cmdAddEdit").caption(u"Add/Edit").at(4560, 480, 975, 375);
    make<Label>(fraCertification, "lblCertDate").caption(u"Certification Date:").right().at(6000, 480, 1455, 255);
    txtCertDate = make<TextBox>(fraCertification, "txtCertDate").maxLength(10).at(7560, 480, 975, 285);

    cmdPrint = make<CommandButton>(this, "cmdPrint").caption(u"Print").at(5160, 5640, 1215, 495);
    cmdClearScreen = make<CommandButton>(this, "cmdClearScreen").caption(u"Clear Screen").at(6600, 5640, 1215, 495);
    cmdCancel = make<CommandButton>(this, "cmdCancel").caption(u"Exit").at(8040, 5640, 1335, 495);

    // With the flag up, txtBillNo_LostFocus returns at once. Otherwise a press on Exit or Clear
    // Screen could first look up a half-typed number, or have the focus pulled back to an empty
    // number box.
    for (CommandButton *b : {cmdAddEdit, cmdCancel, cmdClearScreen, cmdPrint, cmdQuery})
        b->MouseDown = [this] { CertButtonPressed = true; };
    txtBillNo->KeyPress = [this](int &k) { txtBillNo_KeyPress(k); };
    txtBillNo->Change = [this] { txtBillNo_Change(); };
    txtBillNo->LostFocus = [this] { txtBillNo_LostFocus(); };
    cmdQuery->Click = [this] { cmdQuery_Click(); };
    cmdClearScreen->Click = [this] { cmdClearScreen_Click(); };
    cmdAddEdit->Click = [this] { cmdAddEdit_Click(); };
    cmdCancel->Click = [this] { cmdCancel_Click(); };
    cmdPrint->Click = [this] { cmdPrint_Click(); };
}

void frmRECertification::Form_Load()
{
    setCaption(QStringLiteral("Print Real Estate Tax Certification"));
    setWidth(9770);
    setHeight(6870);
    centreOnMainWindow(390);
    // Exit unloads the window without lowering the flag, so each load has to start with it down;
    // left up, it would block every lookup.
    CertButtonPressed = false;
    m_reference = certification::loadReference(MainConnection, CurrentDistrict);
    fillCompanies();
    noBillState();
}

// Reads the names afresh, so a company just added appears in the list. The box ends up empty, and
// a company typed or chosen before has to be entered again.
void frmRECertification::fillCompanies()
{
    cboCompany->Clear();
    for (const QString &name : certification::companyNames(MainConnection))
        cboCompany->AddItem(name);
    cboCompany->setText(QString());
}

// Drops the bill and disables what needs one. The boxes keep their text; callers that have shown a
// bill empty them with emptyBillBoxes.
void frmRECertification::noBillState()
{
    m_bill.reset();
    txtCertDate->setEnabled(false);
    cmdAddEdit->setEnabled(false);
    cmdPrint->setEnabled(false);
    cmdClearScreen->setEnabled(false);
    // Query is offered only while the real estate taxpayer query window exists; the state is read
    // here and not followed afterwards.
    cmdQuery->setEnabled(windows::has(windows::ToolWindow::TaxpayerQuery, data::BillKind::RealEstate));
}

void frmRECertification::emptyBillBoxes()
{
    // The search also goes into the frames, so the certification date is emptied with the property
    // boxes. The company is a combo box and stays; state and land use are combo boxes too and are
    // emptied by name below.
    for (TextBox *t : findChildren<TextBox *>())
        if (t != txtBillNo)
            t->setText(QString());
    cboState->setText(QString());
    cboLandUse->setText(QString());
}

void frmRECertification::showBill(const QString &billNo)
{
    Show();
    Refresh();
    SetFocus();
    txtBillNo->setText(billNo);
    // Needed for a number whose arrival in the box starts no lookup, such as one shorter than six
    // characters. For a six-character number that is not on file the Change handler has already
    // given the message, and m_notOnFile keeps this call from giving it twice.
    txtBillNo_LostFocus();
}

void frmRECertification::txtBillNo_KeyPress(int &keyAscii)
{
    keyAscii = QChar(keyAscii).toUpper().unicode();
    // A star opens the scan window only as the first entry in the box; the key is set to 0 so that
    // the star itself is not entered.
    if (keyAscii == '*' && txtBillNo->Text().trimmed().isEmpty()) {
        keyAscii = 0;
        windows::open(windows::ToolWindow::Scan, data::BillKind::RealEstate);
    }
}

void frmRECertification::txtBillNo_Change()
{
    // The remembered number holds only while the box still shows it. After 000123 was not found,
    // typing 000124 forgets it, and going back to 000123 looks that number up again.
    if (txtBillNo->Text() != m_notOnFile)
        m_notOnFile.clear();
    // Catches a star that did not come through KeyPress, a pasted one for example.
    if (txtBillNo->Text().trimmed() == QLatin1String("*"))
        txtBillNo->setText(QString());
    else if (txtBillNo->Text().size() == 6)
        txtBillNo_LostFocus();
}

// The single way to a bill, called when the box is left, by the Change handler at six characters
// and by showBill. It can run again from within itself, because writing the formatted number
// raises Change.
void frmRECertification::txtBillNo_LostFocus()
{
    if (CertButtonPressed)
        return;
    if (txtBillNo->Text().trimmed().isEmpty()) {
        // An empty number box takes the focus back, so the user leaves it by entering a number or
        // by pressing a button.
        txtBillNo->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A number just found missing is not looked up again as the box is left.
    if (!m_notOnFile.isEmpty() && txtBillNo->Text() == m_notOnFile)
        return;
    const QString billNo = data::BillNumber(txtBillNo->Text());
    if (txtBillNo->Text() != billNo) {
        // The formatted number is six characters: its change starts this lookup again.
        txtBillNo->setText(billNo);
        return;
    }
    certification::Lookup found = certification::lookUpBill(MainConnection, billNo);
    if (found.integrity != data::Integrity::Ok) {
        MsgBox(data::integrityMessage(found.integrity), mb::Critical, QString::fromLatin1(data::IntegrityErrorTitle));
        CertButtonPressed = false;
        // A damaged bill is not shown at all: the window closes after the message, and m_bill is
        // not set from it.
        Unload();
        return;
    }
    if (!found.bill) {
        // Set before the message box opens, so that a loss of focus while it is up does not start
        // the same lookup again.
        m_notOnFile = billNo;
        MsgBox(QStringLiteral("Bill Number Not On File"), mb::Exclamation, QStringLiteral("Receive Payment"));
        // Nothing of an earlier bill stays shown or printable; the number and the
        // company typed stay.
        emptyBillBoxes();
        noBillState();
        CertButtonPressed = false;
        return;
    }
    // The lookup result is moved from and not used again; from here on the screen and the letter
    // read m_bill.
    m_bill = std::move(*found.bill);
    ShowPropertyDescription(m_bill->amounts());
    // Has to follow ShowPropertyDescription, which fills the owner boxes from the amounts row; the
    // other way round the older address would overwrite the changed one.
    if (m_bill->current.hasAddress())
        ShowOwnerAddress(m_bill->address());
    txtCertDate->setText(core::shortDate(core::today()));
    txtCertDate->setEnabled(true);
    cmdAddEdit->setEnabled(true);
    cmdPrint->setEnabled(true);
    cmdClearScreen->setEnabled(true);
    // Stays off while a bill is shown; noBillState decides about it again once the bill is gone.
    cmdQuery->setEnabled(false);
    cboCompany->setFocus(Qt::OtherFocusReason);
}

void frmRECertification::ShowPropertyDescription(const db::Recordset &row)
{
    // A column the row lacks gives empty text, since the row may be a snapshot or the master row.
    // Control, AssLand and AssImpr are read without this test and have to be in both.
    const auto t = [&row](const char16_t *col) {
        return row.hasField(QStringView(col)) ? row.field(QStringView(col)).toString().trimmed() : QString();
    };
    txtControl->setText(row.field(u"Control").toString());
    ShowOwnerAddress(row);
    txtMap->setText(t(u"Map"));
    txtDesc1->setText(t(u"Desc1"));
    txtDesc2->setText(t(u"Desc2"));
    txtDesc3->setText(t(u"Desc3"));
    txtDeedRef->setText(t(u"DeedRef"));
    cboLandUse->setText(t(u"LandUse"));
    txtAcreage->setText(t(u"Acreage"));
    // The total is worked out here and not read from the row: land 12000 and improvements 45500
    // show 57500.
    const long long land = row.field(u"AssLand").toInt(), impr = row.field(u"AssImpr").toInt();
    txtAssLand->setText(QString::number(land));
    txtAssImpr->setText(QString::number(impr));
    txtAssTotal->setText(QString::number(land + impr));
}

// Serves rows of three sources, master, snapshot and changed address, so each must carry all eight
// columns read here.
void frmRECertification::ShowOwnerAddress(const db::Recordset &row)
{
    const auto t = [&row](const char16_t *col) { return row.field(QStringView(col)).toString().trimmed(); };
    txtName->setText(t(u"Name"));
    txtCoOwner->setText(t(u"CoOwner"));
    txtAddr1->setText(t(u"Addr1"));
    txtAddr2->setText(t(u"Addr2"));
    txtCity->setText(t(u"City"));
    cboState->setText(t(u"State"));
    txtZipCode->setText(t(u"ZipCode"));
    txtZipCode2->setText(t(u"ZipCode2"));
}

void frmRECertification::cmdQuery_Click()
{
    windows::open(windows::ToolWindow::TaxpayerQuery, data::BillKind::RealEstate);
    CertButtonPressed = false;
}

void frmRECertification::cmdClearScreen_Click()
{
    // Emptying the number raises Change, which also forgets a number remembered as not on file.
    txtBillNo->setText(QString());
    emptyBillBoxes();
    cboCompany->setText(QString());
    noBillState();
    txtBillNo->setFocus(Qt::OtherFocusReason);
    CertButtonPressed = false;
}

void frmRECertification::cmdAddEdit_Click()
{
    frmRECertificationCompany &dialog = instance<frmRECertificationCompany>();
    // The dialog starts with the company typed or chosen in the box; it is modal, so the list is
    // refilled only after it has closed.
    dialog.txtName->setText(cboCompany->Text());
    dialog.ShowModal();
    fillCompanies();
    CertButtonPressed = false;
}

void frmRECertification::cmdCancel_Click()
{
    Unload();
}

// Asks until it gets a usable number or the user confirms the cancelling. No value means
// cancelled, while 0 is a valid answer.
std::optional<int> frmRECertification::askCopies()
{
    for (;;) {
        const QString answer =
            InputBox(QStringLiteral("Enter the number of certifications to print:"), PrintTitle, QStringLiteral("1"));
        // Answering No to the question goes back to the prompt. Blanks alone are not empty here
        // and fall through to the numeric test.
        if (answer.isEmpty()) {
            if (MsgBox(QStringLiteral("Are you sure you want to cancel the printing of this Certification?"),
                       mb::YesNo + mb::Question, QStringLiteral("Cancel Print Certification")) == mb::Yes) {
                MsgBox(QStringLiteral("Certification NOT printed."), mb::Exclamation, PrintTitle);
                return std::nullopt;
            }
            continue;
        }
        bool numeric = false;
        const double value = answer.trimmed().toDouble(&numeric);
        if (!numeric || !std::isfinite(value)) {
            MsgBox(QStringLiteral("Number Of Certifications Must Be Numeric."), mb::Exclamation, PrintTitle);
            continue;
        }
        const double copies = std::nearbyint(value); // halves to the even number
        // The range is tested after rounding: 2.5 gives 2, 9.4 gives 9 and passes, 9.5 gives 10
        // and is refused.
        if (copies < 0 || copies > 9) {
            MsgBox(QStringLiteral("Invalid Number Of Certifications. Number must be between 0 and 9."), mb::Exclamation,
                   PrintTitle);
            continue;
        }
        return int(copies);
    }
}

void frmRECertification::cmdPrint_Click()
{
    // Lowers the flag on every way out, the early returns included; if it stayed up, the next
    // number typed would not be looked up.
    struct Lower
    {
        bool &flag;
        ~Lower() { flag = false; }
    } lower{CertButtonPressed};
    if (!m_bill)
        return;
    const auto date = core::parseDate(txtCertDate->Text());
    if (!date) {
        MsgBox(QStringLiteral("Certification date must be specified"), mb::Exclamation,
               QStringLiteral("Enter Certification Date"));
        return;
    }
    const certification::DateRange range =
        certification::certificationDateRange(m_bill->master().field(u"TaxYear").toString(), core::today());
    // A tax year that is not four digits gives null dates, which contain every date, so the
    // message is never built from null dates. For tax year 2024 certified in 2024 the range runs
    // from 01/01/2024 to 12/31/2025.
    if (!range.contains(*date)) {
        MsgBox(QStringLiteral("Certification date must be between %1 and %2")
                   .arg(core::shortDate(range.first), core::shortDate(range.last)),
               mb::Exclamation, QStringLiteral("Enter Certification Date"));
        return;
    }
    if (cboCompany->Text().isEmpty()) {
        MsgBox(QStringLiteral("Requested by (Company) must be specified"), mb::Critical,
               QStringLiteral("Enter Requested By"));
        cboCompany->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Only a company on file can be printed. An unknown name opens the company dialog with that
    // name filled in, and Print has to be pressed again afterwards.
    if (!certification::findCompany(MainConnection, cboCompany->Text())) {
        frmRECertificationCompany &dialog = instance<frmRECertificationCompany>();
        dialog.txtName->setText(cboCompany->Text());
        dialog.ShowModal();
        return;
    }
    // Comes before the current printer is fetched below, and before the user is asked for copies
    // that could not be printed.
    if (!SelectAssignedPrinter(QStringLiteral("Letter"),
                               QStringLiteral("There is currently no LETTER size printer assigned.")))
        return;
    const std::optional<int> copies = askCopies();
    // Tests for a cancelled prompt and not for the number: an optional that holds 0 still counts
    // as set.
    if (!copies)
        return;

    DrawingSurface &printer = print::currentPrinter();
    // A letter keeps its place on the paper (a window envelope's address).
    printer.setDocumentName(kindDocumentName(data::BillKind::RealEstate, Caption()));
    printer.setPlacement(PagePlacement::Paper);
    report::PageSetup setup;
    setup.orientation = PageOrientation::Portrait;
    setup.paper = Paper::Letter;
    // Starts from the printer's own font, so whatever is not set below, such as size and bold,
    // carries over.
    setup.font = printer.font();
    setup.font.name = QStringLiteral("ARIAL");
    setup.font.italic = setup.font.strikethru = setup.font.underline = false;
    report::PageFrame frame(printer, setup);
    certification::Letter letter;
    // The letter only points at the window's reference and bill, so both must stay unchanged until
    // the last copy is drawn.
    letter.reference = &m_reference;
    letter.bill = &*m_bill;
    letter.map = txtMap->Text();
    letter.company = cboCompany->Text();
    letter.certDate = core::shortDate(*date);
    frame.beginDocument();
    for (int copy = 1; copy <= *copies; ++copy) {
        frame.startPage(); // every copy a page of its own, no blank sheet after the last
        certification::drawLetter(printer, letter);
    }
    // A job the queue is still printing says it once it has printed.
    print::setPrintedNotice(QStringLiteral("Printing Complete."));
    frame.endDocument();
    // A followed job gives its own notice, so the box is shown only for the others; without the
    // test the user would be told twice.
    if (!print::lastJobFollowed())
        MsgBox(QStringLiteral("Printing Complete."), mb::OKOnly, QStringLiteral("Tax Certification"));
    // Must come after the document has ended: it resets m_bill, which the letter points to.
    cmdClearScreen_Click();
}
