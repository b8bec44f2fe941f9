/*
 * Builds the window that takes a date range, a sort order and the reportable filter, and runs the
 * change-of-address report from them to the printer or the preview. Both buttons go through
 * rangeAccepted, which checks the dates and fills the request; changePages then gives either a
 * refusal or pages to draw. While the pages are drawn, each change comes back through showProgress
 * into the disabled boxes at the bottom. The kind given to the constructor decides which controls
 * exist, so the map controls are null on per capita.
 */
#include "addressreportform.h"

#include "builder.h"
#include "dialogs.h"
#include "formcolours.h"
#include "publicvariables.h"
#include "reportframe.h"
#include "selectprinter.h"
#include "session.h"

#include <initializer_list>

using addressreport::Order;

namespace {

const QString ReportTitle = QStringLiteral("Print Change Of Address Report");

} // namespace

AddressReportForm::AddressReportForm(data::BillKind kind) : m_kind(kind)
{
    setDocumentKind(kind);
    const bool re = kind == data::BillKind::RealEstate;
    setCaption(ReportTitle);

    // The options stand 240 apart from 360 down, five on real estate and three on per capita: the
    // two more account for the 480 between the frame heights 1695 and 1215.
    fraPrintOrder = make<Frame>(this, "fraPrintOrder").caption(u"Print Order").at(240, 240, 1455, re ? 1695 : 1215);
    const auto option = [&](const char *name, const char16_t *caption, double top) -> OptionButton * {
        return make<OptionButton>(fraPrintOrder, name).caption(caption).at(120, top, 1215, 255);
    };
    double top = 360;
    if (re) {
        optMapRef = option("optMapRef", u"Map Ref #", top);
        top += 240;
    }
    optControl = option("optControl", u"Control #", top);
    top += 240;
    if (re) {
        optMap = option("optMap", u"Map #", top);
        top += 240;
    }
    optName = option("optName", u"Name", top);
    optBill = option("optBill", u"Bill #", top + 240);

    lblStartDate = make<Label>(this, "lblStartDate").caption(u"Start Date:").right().at(1920, 360, 975, 255);
    txtStartDate = make<TextBox>(this, "txtStartDate").maxLength(10).at(3000, 360, 975, 285);
    lblEndDate = make<Label>(this, "lblEndDate").caption(u"End Date:").right().at(1920, 840, 975, 255);
    txtEndDate = make<TextBox>(this, "txtEndDate").maxLength(10).at(3000, 840, 975, 285);
    // Wider than designed: the forms' face needs more room for the caption on one line.
    chkReportable =
        make<CheckBox>(this, "chkReportable").caption(u"Print Reportable Changes Only").at(1920, 1440, 2700, 255);

    const double buttons = re ? 2160 : 2040;
    cmdPrintPreview = make<CommandButton>(this, "cmdPrintPreview")
                          .caption(u"Pre&view")
                          .tip(u"Print Report")
                          .at(360, buttons, 1140, 390);
    cmdPrint = make<CommandButton>(this, "cmdPrint").caption(u"&Print").at(1800, buttons, re ? 1215 : 1140, 375);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").at(3240, buttons, 1140, 390);
    setDefaultButton(cmdPrintPreview);
    setCancelButton(cmdExit);

    // The progress display. Nothing types into these boxes: they carry no typing limit,
    // which would cut what the run writes into them.
    const double progress = re ? 2880 : 2760;
    lblControl = make<Label>(this, "lblControl").caption(u"Control #:").right().hidden().at(1440, progress, 735, 255);
    txtControl = make<TextBox>(this, "txtControl").bold().disabled().hidden().at(2280, progress, 975, 285);
    // Rows are 360 apart. On real estate the map takes the second one, at 3240, and moves name and
    // bill down to 3600 and 3960.
    double row = progress + 360;
    if (re) {
        // Shown from the start, empty until a run fills it.
        lblMap = make<Label>(this, "lblMap").caption(u"Map #:").at(840, row, 555, 255);
        txtMap = make<TextBox>(this, "txtMap").bold().disabled().at(1440, row, 2535, 285);
        row += 360;
    }
    lblName = make<Label>(this, "lblName").caption(u"Name:").right().hidden().at(360, row, 495, 255);
    txtName = make<TextBox>(this, "txtName").bold().disabled().hidden().at(960, row, 3255, 285);
    row += 360;
    lblBillNo = make<Label>(this, "lblBillNo").caption(u"Bill #:").right().hidden().at(1560, row, 615, 255);
    txtBillNo = make<TextBox>(this, "txtBillNo").bold().disabled().hidden().at(2280, row, 975, 285);

    // The first selection differs by kind: real estate starts in map reference order with
    // reportable changes only, per capita in name order with the tick left as built.
    if (re) {
        optMapRef->setChecked(true);
        chkReportable->setValue(1);
    } else {
        optName->setChecked(true);
        txtControl->setToolTip(QStringLiteral("Enter Control #"));
        txtName->setToolTip(QStringLiteral("Enter Name"));
        txtBillNo->setToolTip(QStringLiteral("Enter Bill #"));
        // The per-capita windows' light cyan, behind the window and its captions.
        windows::paintBack({this, fraPrintOrder, optControl, optName, optBill, chkReportable, lblStartDate, lblEndDate,
                            lblControl, lblName, lblBillNo},
                           windows::PerCapitaBack);
    }

    txtStartDate->Change = [this] { txtStartDate_Change(); };
    txtEndDate->Change = [this] { txtEndDate_Change(); };
    cmdPrintPreview->Click = [this] { cmdPrintPreview_Click(); };
    cmdPrint->Click = [this] { cmdPrint_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
}

void AddressReportForm::Form_Load()
{
    setWidth(4800);
    // Leaves room below the last progress box, which ends at 4245 on real estate and at 3765 on
    // per capita.
    setHeight(m_kind == data::BillKind::RealEstate ? 4750 : 4335);
    centreOnBackground();
}

void AddressReportForm::txtStartDate_Change()
{
    // Ten characters are a full mm/dd/yyyy, so the typing goes on in the end box; a shorter text
    // leaves the focus where it is.
    if (txtStartDate->Text().size() == 10)
        txtEndDate->setFocus(Qt::OtherFocusReason);
}

void AddressReportForm::txtEndDate_Change()
{
    if (txtEndDate->Text().size() == 10)
        cmdPrint->setFocus(Qt::OtherFocusReason);
}

void AddressReportForm::cmdExit_Click()
{
    Unload();
}

Order AddressReportForm::selectedOrder() const
{
    // optMapRef and optMap exist on real estate only and are tested for null before use. With no
    // other option set the order is Name.
    if (optMapRef && optMapRef->Value())
        return Order::MapRef;
    if (optControl->Value())
        return Order::Control;
    if (optMap && optMap->Value())
        return Order::Map;
    if (optBill->Value())
        return Order::BillNo;
    return Order::Name;
}

bool AddressReportForm::rangeAccepted(addressreport::Request &request)
{
    const addressreport::RangeCheck check = report::checkDateRange(txtStartDate->Text(), txtEndDate->Text());
    // A date found valid reads "mm/dd/yyyy" in its box, also when the end box fails.
    txtStartDate->setText(check.start);
    txtEndDate->setText(check.end);
    if (check.refused()) {
        // The focus is set after both texts, so a move made by the Change handlers on a ten
        // character date cannot take it from the failed box.
        MsgBox(check.message, mb::Exclamation, check.title);
        (check.failed == addressreport::RangeCheck::Box::Start ? txtStartDate : txtEndDate)
            ->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Written only once the range has passed; on a refusal the caller stops and the request is not
    // used.
    request.kind = m_kind;
    request.range = check;
    request.order = selectedOrder();
    request.reportableOnly = chkReportable->Value() == 1;
    return true;
}

void AddressReportForm::showProgressDisplay()
{
    Refresh();
    // On per capita the list holds two null pointers, lblMap and txtMap, which the test passes
    // over.
    for (QWidget *w : std::initializer_list<QWidget *>{lblControl, txtControl, lblMap, txtMap, lblName, txtName,
                                                       lblBillNo, txtBillNo})
        if (w)
            w->setVisible(true);
    Refresh();
}

void AddressReportForm::showProgress(const addressreport::Change &change)
{
    // Shows the new side of the change, the address row, not the master's.
    txtControl->setText(change.after.control);
    if (txtMap)
        txtMap->setText(change.after.map);
    txtName->setText(change.after.name);
    txtBillNo->setText(change.billNo);
    // Paints at once instead of leaving it to the event loop, which gets no turn while a block is
    // being drawn.
    for (QWidget *w : std::initializer_list<QWidget *>{txtControl, txtMap, txtName, txtBillNo})
        if (w)
            w->repaint();
}

void AddressReportForm::cmdPrint_Click()
{
    addressreport::Request request;
    if (!rangeAccepted(request))
        return;
    // The changes as the pages take them, of the moment the selection is read.
    const report::Pages pages = addressreport::changePages(
        MainConnection, runDistrict(), request, [this](const addressreport::Change &change) { showProgress(change); });
    // The selection has already run, so an empty range is known before a print run starts; the
    // window closes whether or not a printer was chosen.
    if (pages.refused()) {
        // The printer is chosen first, as in a run with rows; nothing is printed either way.
        if (SelectAssignedPrinter(QStringLiteral("Letter"),
                                  QStringLiteral("There is currently no LETTER size printer assigned."))) {
            showProgressDisplay();
            MsgBox(pages.refusal, mb::Exclamation, ReportTitle);
        }
        Unload();
        return;
    }
    // The function captures pages by reference, so the run must call it before this method
    // returns. Drawing reads the reader through, so these pages serve one draw.
    report::ReportRun::print(*this, report::family::ChangeOfAddress, PageOrientation::Landscape,
                             [&](report::PageFrame &frame) {
                                 showProgressDisplay();
                                 pages.draw(frame);
                             });
}

void AddressReportForm::cmdPrintPreview_Click()
{
    addressreport::Request request;
    if (!rangeAccepted(request))
        return;
    report::ReportRun::preview(
        *this, report::family::ChangeOfAddress, PageOrientation::Landscape, [&](report::PageFrame &frame) {
            showProgressDisplay();
            // Selected inside the run, unlike in cmdPrint_Click, so a preview reads the changes as
            // they stand when it draws. Without any change the message comes up from within the
            // run, nothing is drawn and the window stays open.
            const report::Pages pages =
                addressreport::changePages(MainConnection, runDistrict(), request,
                                           [this](const addressreport::Change &change) { showProgress(change); });
            if (pages.refused()) {
                MsgBox(pages.refusal, mb::Exclamation, ReportTitle);
                return;
            }
            pages.draw(frame);
        });
}
