/*
 * Drives the grid windows that search tax bills and receipts and hand the selected row to other
 * windows. One base builds the controls from a Design and runs each search: the subclass prepares
 * the typed text and makes the plan, lookup opens and positions the shared result, and the grid is
 * then bound to it. That result and the criterion kept from the search also serve paging, the
 * payment history and the re-run after a change elsewhere. The enabled criteria frame marks the
 * active search type; a successful search disables it, so Clear Screen has to come before the next
 * search. Buttons and boxes are looked up by object name, so the names in the designs must match
 * those used here.
 */
#include "queryform.h"

#include "builder.h"
#include "changenotice.h"
#include "conventions.h"
#include "dates.h"
#include "dialogs.h"
#include "formcolours.h"
#include "paymentinfo.h"
#include "paymentinfoprintform.h"
#include "publicvariables.h"
#include "screenprint.h"
#include "selectprinter.h"
#include "windowdriver.h"

#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <utility>

using data::BillKind;

namespace {

const QString NoLetterPrinter = QStringLiteral("There is currently no LETTER size printer assigned.");

// Ignores blanks at the ends and wants digits throughout: " 123 " passes, while "12A", "-5" and
// "1.5" fail.
bool isNumeric(const QString &text)
{
    const QString t = text.trimmed();
    // Blank text has to be refused here, because the loop below would find no offending character
    // in it and let it pass.
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

// --- The shared window -------------------------------------------------------------------------

GridQueryForm::GridQueryForm(BillKind kind, Grid grid, Design design)
    : m_kind(kind), m_grid(grid), m_design(std::move(design))
{
    const double W = m_design.width, H = m_design.height;
    if (m_design.perCapitaColours)
        paintBack(this);

    // The frame starts at 120 and so ends at W - 1740, which leaves a gap of 120 before the button
    // column at W - 1620.
    const double typeWidth = W - 1860;
    fraSearchType = make<Frame>(this, "fraSearchType").caption(u"Search &Type").at(120, 60, typeWidth, 1635);
    paintBack(fraSearchType);
    const int n = int(m_design.types.size());
    // The criteria frames share the space right of the options, each with a gap of 60 after it.
    // With W = 15000 and five types, typeWidth is 13140 and each frame (13140 - 2280 - 120) / 5 -
    // 60 = 2088 wide; the last one ends at 12960. The design must name at least one type, as n is
    // the divisor.
    const double frameLeft = 2280, frameWidth = (typeWidth - frameLeft - 120) / n - 60;
    for (int i = 0; i < n; ++i) {
        const SearchTypeDesign &d = m_design.types[size_t(i)];
        SearchType t;
        t.type = d.type;
        t.option =
            make<OptionButton>(fraSearchType, d.option).caption(d.optionCaption).at(120, 270 + i * 255, 2100, 255);
        t.frame = make<Frame>(fraSearchType, d.frame)
                      .caption(d.frameCaption)
                      .at(frameLeft + i * (frameWidth + 60), 240, frameWidth, 1215);
        t.label = make<Label>(t.frame, d.label).caption(d.labelCaption).at(120, 300, frameWidth - 240, 255);
        t.box = make<TextBox>(t.frame, d.box).maxLength(d.maxLength).at(120, 660, frameWidth - 240, 285);
        // The tip is optional; a design leaves it null for a box without one.
        if (d.tip)
            t.box->setToolTip(QString::fromUtf16(d.tip));
        for (QWidget *w :
             {static_cast<QWidget *>(t.option), static_cast<QWidget *>(t.frame), static_cast<QWidget *>(t.label)})
            paintBack(w);
        m_types.append(t);
        // The index is captured by value and addresses m_types later, so that list has to keep the
        // order of the design's types.
        t.option->Click = [this, i] { selectSearchType(i); };
    }

    const double right = W - 1620;
    cmdSearch = make<CommandButton>(this, "cmdSearch").caption(u"&Search").at(right, 120, 1335, 375);
    cmdClearScreen = make<CommandButton>(this, "cmdClearScreen").caption(u"&Clear Screen").at(right, 600, 1335, 375);
    cmdPrintScreen =
        make<CommandButton>(this, "cmdPrintScreen").caption(m_design.printScreenCaption).at(right, 1080, 1335, 375);

    cmdBackward = make<CommandButton>(this, "cmdBackward").tip(u"Search Backward").at(120, 1800, 495, 375);
    cmdBackward->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    txtSearch = make<TextBox>(this, "txtSearch").locked().align(Qt::AlignCenter).at(660, 1845, 1095, 285);
    txtSearch->setText(QStringLiteral("Search"));
    cmdForward = make<CommandButton>(this, "cmdForward").tip(u"Search Forward").at(1800, 1800, 495, 375);
    cmdForward->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));

    // The grid takes what is left between the paging row and the bottom row: it ends at H - 1560,
    // and the action buttons start 420 lower, at H - 1140.
    const double gridTop = 2280, gridHeight = H - gridTop - 1560;
    dtgMasterList = new DataGrid(this);
    dtgMasterList->setObjectName(QStringLiteral("dtgMasterList"));
    place(dtgMasterList, 120, gridTop, W - 360, gridHeight);
    dtgMasterList->setCaption(QStringLiteral("Search Master File"));
    dtgMasterList->setColumns(m_design.columns);

    txtSearching = make<Label>(this, "txtSearching")
                       .caption(u"***  SEARCHING  ***\nPlease Wait")
                       .align(Qt::AlignCenter)
                       .font(24)
                       .hidden()
                       .at(W / 2 - 3300, gridTop + gridHeight / 2 - 900, 6600, 1500);
    txtSearching->setBorderStyle(true);
    txtSearching->setAutoFillBackground(true);

    // One more than the design's actions, for the Exit button that ends the row.
    const int buttons = int(m_design.actions.size()) + 1;
    // The buttons share the row evenly but grow no wider than 1815. With W = 15000, eight buttons
    // get 14640 / 8 - 60 = 1770 each, while three would get 4820 and are held to 1815.
    const double bw = std::min(1815.0, (W - 360) / buttons - 60), top = H - 1140;
    for (int i = 0; i < int(m_design.actions.size()); ++i) {
        const ActionDesign &a = m_design.actions[size_t(i)];
        CommandButton *b = make<CommandButton>(this, a.name).caption(a.caption).at(120 + i * (bw + 60), top, bw, 375);
        // The callback is copied into the handler, which therefore does not depend on the design's
        // list. It receives the form when clicked, and the subclass's callback casts it to its own
        // type.
        const auto click = a.click;
        b->Click = [this, click] { click(*this); };
        m_actions.append(b);
    }
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"E&xit").at(120 + (buttons - 1) * (bw + 60), top, bw, 375);

    setDefaultButton(cmdSearch);
    cmdSearch->Click = [this] { cmdSearch_Click(); };
    cmdClearScreen->Click = [this] { cmdClearScreen_Click(); };
    cmdPrintScreen->Click = [this] { cmdPrintScreen_Click(); };
    cmdForward->Click = [this] { cmdForward_Click(); };
    cmdBackward->Click = [this] { cmdBackward_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
}

// Does nothing unless the design asks for the per capita colours, so callers need no test of their
// own.
void GridQueryForm::paintBack(QWidget *w) const
{
    if (m_design.perCapitaColours)
        windows::paintBack(w, windows::PerCapitaBack);
}

void GridQueryForm::Form_Load()
{
    // Size comes before centring, and the shift up by 390 comes after it, since each step builds
    // on the position or size set before.
    setCaption(QString::fromUtf16(m_design.caption));
    setHeight(m_design.height);
    setWidth(m_design.width);
    centreOnBackground();
    setTop(Top() - 390);
    // Kept from the load on and passed to the payment history and its printout.
    m_district = CurrentDistrict;

    // Just the first type's frame starts enabled, which is what enabledType reads as the active
    // search type.
    for (int i = 0; i < m_types.size(); ++i)
        m_types[i].frame->setEnabled(i == 0);
    setActionsEnabled(false);
    m_open = true;
    // What another window saves shows here: payments and adjustments in the taxpayer
    // grids, voids in the receipt grids; an address change never re-runs the search.
    data::onChange(this, [this](const data::Change &c) {
        // Saves of the other bill kind are ignored, as are those that arrive before the load is
        // done or after the unload, when the form object may still exist.
        if (c.kind != m_kind || !m_open)
            return;
        const bool taxpayers = c.what == data::Change::What::Payment || c.what == data::Change::What::Adjustment;
        // The test picks one of two conditions by grid: a void re-runs a receipt grid but not a
        // taxpayer grid, and a payment does the reverse.
        if (m_grid == Grid::Taxpayers ? taxpayers : c.what == data::Change::What::Void)
            Query_ReQuery();
    });
    // Selects the first type through its option, once the frames, the buttons and the change
    // handler are set up.
    m_types.front().option->setValue(true);
}

void GridQueryForm::Form_Unload(bool &)
{
    // From here on the change handler returns at once and no longer re-runs the search.
    m_open = false;
}

// The frames' enabled state is the only record of the active type. After a successful search no
// frame is enabled, so the result is -1 and cmdSearch_Click does nothing until the screen is
// cleared.
int GridQueryForm::enabledType() const
{
    for (int i = 0; i < m_types.size(); ++i)
        if (m_types[i].frame->isEnabled())
            return i;
    return -1;
}

void GridQueryForm::setActionsEnabled(bool on)
{
    // Switching on still leaves a button disabled when actionAvailable refuses its name; switching
    // off never asks. The name pointer is valid just for the length of the call, so an override
    // must not keep it.
    for (CommandButton *b : std::as_const(m_actions))
        b->setEnabled(on && actionAvailable(b->objectName().toLatin1().constData()));
    if (!m_design.pagingAlwaysEnabled) {
        cmdBackward->setEnabled(on);
        cmdForward->setEnabled(on);
    }
}

bool GridQueryForm::actionAvailable(const char *) const
{
    return true;
}

bool GridQueryForm::prepareSearch(int)
{
    return true;
}

void GridQueryForm::afterFind(int, const QString &) {}

// Gives null when the design has no box of that name, which is normal for a search type that a
// bill kind lacks.
TextBox *GridQueryForm::boxNamed(const char *name) const
{
    for (const SearchType &t : m_types)
        if (t.box->objectName() == QLatin1StringView(name))
            return t.box;
    return nullptr;
}

CommandButton *GridQueryForm::action(const char *name) const
{
    for (CommandButton *b : m_actions)
        if (b->objectName() == QLatin1StringView(name))
            return b;
    return nullptr;
}

// Serves both the option's click and direct calls; in the latter case the option may not be
// checked yet, so it is checked first. Every box is emptied, so no criterion of another type stays
// behind.
void GridQueryForm::selectSearchType(int index)
{
    if (!m_types.at(index).option->Value())
        m_types[index].option->setChecked(true);
    for (int i = 0; i < m_types.size(); ++i)
        m_types[i].frame->setEnabled(i == index);
    for (const SearchType &t : std::as_const(m_types))
        t.box->setText(QString());
    // The frame has to be enabled by now, because Qt gives no focus to a box inside a disabled
    // frame.
    m_types[index].box->setFocus(Qt::OtherFocusReason);
}

void GridQueryForm::cmdSearch_Click()
{
    const int i = enabledType();
    if (i < 0 || !prepareSearch(m_types[i].type))
        return;
    // Read after prepareSearch, which may have rewritten the box: a bill number is searched in its
    // justified form, not as it was typed.
    const QString typed = m_types[i].box->Text();
    const lookup::SearchPlan plan = planFor(m_types[i].type, typed);
    txtSearching->show();
    txtSearching->raise();
    // Paints the panel at once; the search below runs in this same handler, so an ordinary update
    // would wait until it is over.
    txtSearching->repaint();
    // The panel goes with the search, however it ends (a lost connection included).
    struct HiddenAfter
    {
        QWidget *panel;
        ~HiddenAfter() { panel->hide(); }
    } hiddenAfter{txtSearching};
    // The grid lets go of the result before it is reopened, and is bound again once the row is
    // found, so it does not follow the moves in between.
    dtgMasterList->unbind();
    // With no rows the frame, the options and Search stay enabled, so another search can follow
    // without Clear Screen, and the criterion of the previous search is kept.
    if (!lookup::open(m_result, MainConnection, plan)) {
        noRowsMessage();
        txtSearching->hide();
        return;
    }
    // Kept for Query_ReQuery, which positions the re-run rows by it.
    m_criterion = plan.criterion;
    if (lookup::find(m_result, plan)) {
        // Comes before the stepping, because the map check compares the typed text with the row
        // just found. When nothing meets the criterion the last row is current, and both the check
        // and the stepping are left out.
        afterFind(m_types[i].type, typed);
        lookup::stepForward(m_result, plan);
    }
    // The focus stays in this window, on the rows found.
    disableKeepingFocus(m_types[i].frame, dtgMasterList->view());
    txtSearching->hide();
    dtgMasterList->bind(&m_result);
    // The type cannot be changed while a result is shown; cmdClearScreen_Click enables the options
    // again.
    for (const SearchType &t : std::as_const(m_types))
        t.option->setEnabled(false);
    cmdSearch->setEnabled(false);
    setActionsEnabled(true);
}

void GridQueryForm::cmdClearScreen_Click()
{
    // Detaches the grid only; the result and its criterion stay as they are.
    dtgMasterList->unbind();
    dtgMasterList->repaint();
    setActionsEnabled(false);
    cmdSearch->setEnabled(true);
    for (const SearchType &t : std::as_const(m_types))
        t.option->setEnabled(true);
    // Falls back to the last type when no option is on; otherwise the first one that is on wins.
    // With five types and none chosen, the index is 4.
    int selected = int(m_types.size()) - 1;
    for (int i = 0; i < m_types.size(); ++i)
        if (m_types[i].option->Value()) {
            selected = i;
            break;
        }
    // Enables the frame again that the search disabled, which makes its type active for
    // enabledType and lets its box take the focus.
    for (int i = 0; i < m_types.size(); ++i)
        m_types[i].frame->setEnabled(i == selected);
    m_types[selected].box->setFocus(Qt::OtherFocusReason);
    for (const SearchType &t : std::as_const(m_types))
        t.box->setText(QString());
}

void GridQueryForm::cmdForward_Click()
{
    lookup::page(m_result, true);
}

void GridQueryForm::cmdBackward_Click()
{
    lookup::page(m_result, false);
}

void GridQueryForm::cmdPrintScreen_Click()
{
    // Nothing is printed unless a letter printer was selected; the text is handed over for the
    // case that none is assigned.
    if (SelectAssignedPrinter(QStringLiteral("Letter"), NoLetterPrinter))
        print::printScreen(*this);
}

void GridQueryForm::cmdExit_Click()
{
    Unload();
}

// Returns to the first row that meets the last criterion, not to the row the user had reached
// since. The plan's stepping is not repeated, as only the criterion was kept.
void GridQueryForm::Query_ReQuery()
{
    // The grid, when bound, redisplays itself from the re-run rows.
    lookup::requery(m_result, m_criterion);
}

// --- Taxpayer grids ------------------------------------------------------------------------------

namespace {

enum Hand { ToPayment, ToAdjustment, ToAddress, ToTaxBill, ToCertification };

// Certification is the default case, so a new Hand value needs its own case here or it opens the
// certification window.
windows::BillWindow billWindow(int hand)
{
    switch (hand) {
    case ToPayment:
        return windows::BillWindow::Payment;
    case ToAdjustment:
        return windows::BillWindow::Adjustment;
    case ToAddress:
        return windows::BillWindow::AddressChange;
    case ToTaxBill:
        return windows::BillWindow::TaxBill;
    default:
        return windows::BillWindow::Certification;
    }
}

} // namespace

// The design comes from a static function because it is needed before the base, and so the object,
// is constructed.
TaxpayerQueryForm::TaxpayerQueryForm(BillKind kind) : GridQueryForm(kind, Grid::Taxpayers, design(kind))
{
    // A grid row event shows the payment history, just as the Payment Info button does.
    dtgMasterList->RowEvent = [this] { cmdPaymentInfo_Click(); };
    if (TextBox *bill = boxNamed("txtBillNo")) {
        // The key is changed in place before the box takes it: "a" (97) becomes "A" (65), and
        // digits pass unchanged.
        bill->KeyPress = [](int &key) { key = QChar(key).toUpper().unicode(); };
        // Formats the number as soon as the box is left, so the user sees the form that will be
        // searched. Blank text stays as it is.
        bill->LostFocus = [this, bill] {
            if (bill->Text().trimmed().isEmpty())
                return;
            prepareSearch(int(lookup::TaxpayerSearch::Bill));
        };
    }
    if (TextBox *control = boxNamed("txtControl"))
        control->KeyPress = [](int &key) { key = QChar(key).toUpper().unicode(); };
}

std::vector<GridQueryForm::ActionDesign> TaxpayerQueryForm::actions(bool certification)
{
    // Wraps a member function as the callback type of the base. The cast holds because these
    // actions go to TaxpayerQueryForm windows, so the list must not be given to another form.
    const auto as = [](void (TaxpayerQueryForm::*f)()) {
        return [f](GridQueryForm &form) { (static_cast<TaxpayerQueryForm &>(form).*f)(); };
    };
    std::vector<ActionDesign> a{
        {"cmdPayment", u"&Receive Payment", as(&TaxpayerQueryForm::cmdPayment_Click)},
        {"cmdAdjust", u"&Adjust Amount", as(&TaxpayerQueryForm::cmdAdjust_Click)},
        {"cmdAddress", u"A&ddress Change", as(&TaxpayerQueryForm::cmdAddress_Click)},
        {"cmdPrintTaxBill", u"Print &Tax Bill", as(&TaxpayerQueryForm::cmdPrintTaxBill_Click)},
    };
    // Added at this point so that it stands between the tax bill and payment info buttons; the
    // list's order is the order on screen.
    if (certification)
        a.push_back(
            {"cmdPrintTaxCertification", u"Print Tax &Cert", as(&TaxpayerQueryForm::cmdPrintTaxCertification_Click)});
    a.push_back({"cmdPaymentInfo", u"Payment &Info", as(&TaxpayerQueryForm::cmdPaymentInfo_Click)});
    a.push_back({"cmdPrintPaymentInfo", u"&Print Payment Info", as(&TaxpayerQueryForm::cmdPrintPaymentInfo_Click)});
    return a;
}

bool TaxpayerQueryForm::actionAvailable(const char *name) const
{
    const QLatin1StringView n(name);
    if (n == QLatin1StringView("cmdPayment"))
        return windows::has(windows::BillWindow::Payment, kind());
    if (n == QLatin1StringView("cmdAdjust"))
        return windows::has(windows::BillWindow::Adjustment, kind());
    if (n == QLatin1StringView("cmdAddress"))
        return windows::has(windows::BillWindow::AddressChange, kind());
    if (n == QLatin1StringView("cmdPrintTaxBill"))
        return windows::has(windows::BillWindow::TaxBill, kind());
    if (n == QLatin1StringView("cmdPrintTaxCertification"))
        return windows::has(windows::BillWindow::Certification, kind());
    // The two payment info buttons end up here: they open no bill window and are available for
    // both kinds.
    return true;
}

bool TaxpayerQueryForm::prepareSearch(int type)
{
    (void)type;
    // A numeric bill number is right-justified to six characters, other text upper-cased.
    if (TextBox *bill = boxNamed("txtBillNo")) {
        const QString t = bill->Text();
        // "123" becomes three blanks and 123, and "12a" becomes "12A". Running it again changes
        // nothing, which matters because both leaving the box and Search call it.
        if (!t.trimmed().isEmpty())
            bill->setText(isNumeric(t) ? data::BillNumber(t.trimmed()) : t.toUpper());
    }
    return true;
}

lookup::SearchPlan TaxpayerQueryForm::planFor(int type, const QString &typed) const
{
    return lookup::taxpayerSearch(kind(), lookup::TaxpayerSearch(type), typed);
}

void TaxpayerQueryForm::noRowsMessage()
{
    MsgBox(QStringLiteral("There are no accounts available to search."), mb::Information,
           kind() == BillKind::RealEstate ? QStringLiteral("Search Tax Collector Master File")
                                          : QStringLiteral("Search Per Capita Tax Billing File"));
}

QString TaxpayerQueryForm::currentBillNo() const
{
    // Found by column heading, so the design's grid must have a column headed exactly "Bill #".
    return dtgMasterList->text(QStringLiteral("Bill #"));
}

// Passes just the bill number and kind, not the row itself.
void TaxpayerQueryForm::handTo(int window)
{
    const QString billNo = currentBillNo();
    windows::showBill(billWindow(window), kind(), billNo, true);
}

void TaxpayerQueryForm::cmdPayment_Click()
{
    handTo(ToPayment);
}
void TaxpayerQueryForm::cmdAdjust_Click()
{
    handTo(ToAdjustment);
}
void TaxpayerQueryForm::cmdAddress_Click()
{
    handTo(ToAddress);
}
void TaxpayerQueryForm::cmdPrintTaxBill_Click()
{
    handTo(ToTaxBill);
}
void TaxpayerQueryForm::cmdPrintTaxCertification_Click()
{
    handTo(ToCertification);
}

void TaxpayerQueryForm::cmdPaymentInfo_Click()
{
    // With no row current (paged past either end) there is no bill to tell of.
    if (result().bof() || result().eof())
        return;
    // The grid row lacks the owner block for real estate, so the full bill row is read first;
    // cmdPrintPaymentInfo_Click does the same.
    const db::Recordset row = lookup::billRow(MainConnection, kind(), result());
    const QString history = payments::BuildPaymentInfo(MainConnection, district(), kind(), row);
    if (!history.trimmed().isEmpty())
        dialogs().longText(history, QStringLiteral("Payment Information"));
    else
        MsgBox(QStringLiteral("There have been no payments made on this account"), mb::Information,
               kind() == BillKind::RealEstate ? QStringLiteral("Payment Information")
                                              : QStringLiteral("Receive Payments"));
}

void TaxpayerQueryForm::cmdPrintPaymentInfo_Click()
{
    // At either end billRow would give a recordset without a current row, so there is nothing to
    // print.
    if (result().bof() || result().eof())
        return;
    const db::Recordset row = lookup::billRow(MainConnection, kind(), result());
    if (kind() == BillKind::RealEstate)
        PrintREPaymentInfo(district(), row);
    else
        PrintPCPaymentInfo(district(), row);
}

// --- Receipt grids -------------------------------------------------------------------------------

ReceiptQueryForm::ReceiptQueryForm(BillKind kind) : GridQueryForm(kind, Grid::Receipts, design(kind))
{
    if (TextBox *control = boxNamed("txtControl"))
        control->KeyPress = [](int &key) { key = QChar(key).toUpper().unicode(); };
}

std::vector<GridQueryForm::ActionDesign> ReceiptQueryForm::actions()
{
    return {
        {"cmdVoidReceipt", u"V&oid Receipt",
         [](GridQueryForm &f) { static_cast<ReceiptQueryForm &>(f).cmdVoidReceipt_Click(); }},
        {"cmdReprintReceipt", u"&Reprint Receipt",
         [](GridQueryForm &f) { static_cast<ReceiptQueryForm &>(f).cmdReprintReceipt_Click(); }},
    };
}

bool ReceiptQueryForm::actionAvailable(const char *name) const
{
    // Any name other than the void button's is taken as the reprint button, so a third action
    // needs its own test here.
    if (QLatin1StringView(name) == QLatin1StringView("cmdVoidReceipt"))
        return windows::has(windows::ReceiptWindow::Void, kind());
    return windows::has(windows::ReceiptWindow::Reprint, kind());
}

bool ReceiptQueryForm::prepareSearch(int type)
{
    // Only the date search is checked, since receiptSearch expects a date the system can read.
    // Returning false ends the search before the panel appears, with the focus back in the box and
    // the old result untouched.
    if (type == int(lookup::ReceiptSearch::Date)) {
        TextBox *date = boxNamed("txtDate");
        if (!core::isDate(date->Text())) {
            MsgBox(QStringLiteral("Invalid Date"), mb::Critical, QStringLiteral("Search By Date"));
            date->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

lookup::SearchPlan ReceiptQueryForm::planFor(int type, const QString &typed) const
{
    return lookup::receiptSearch(kind(), lookup::ReceiptSearch(type), typed);
}

void ReceiptQueryForm::noRowsMessage()
{
    MsgBox(QStringLiteral("There are no receipts in the receipts file."), mb::Exclamation,
           QStringLiteral("Query Receipts"));
}

void ReceiptQueryForm::afterFind(int type, const QString &typed)
{
    // A map search lands on the next map number when the typed one is missing, so the user is
    // told; the search still goes on and shows that row.
    if (type == int(lookup::ReceiptSearch::Map) && lookup::mapDiffers(result(), typed))
        MsgBox(QStringLiteral("This map number is NOT an exact match of what you have entered in the map number "
                              "criteria field."),
               mb::Exclamation, QStringLiteral("Query By Map Number"));
}

QString ReceiptQueryForm::currentRecnum() const
{
    // Found by column heading, so the design's grid must have a column headed exactly "Receipt
    // Number".
    return dtgMasterList->text(QStringLiteral("Receipt Number"));
}

void ReceiptQueryForm::cmdVoidReceipt_Click()
{
    const QString recnum = currentRecnum();
    windows::showReceipt(windows::ReceiptWindow::Void, kind(), recnum, true);
}

void ReceiptQueryForm::cmdReprintReceipt_Click()
{
    const QString recnum = currentRecnum();
    windows::showReceipt(windows::ReceiptWindow::Reprint, kind(), recnum, true);
}
