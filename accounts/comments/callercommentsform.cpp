/*
 * Drives one window in which a bill is looked up, its comments are browsed, a new one is stored
 * and the list is printed. The lookup in txtBillNo_LostFocus comes first: it finds the master row,
 * fills the grid and opens the controls that cmdClearScreen_Click shuts again. A move in
 * CommentRows, which the grid is bound to, puts the stored text into the comment box. New comments
 * are typed into that same box, so m_storedComment is kept to tell typed text from stored text on
 * saving and leaving.
 */
#include "callercommentsform.h"

#include "builder.h"
#include "callercomments.h"
#include "conventions.h"
#include "dates.h"
#include "dialogs.h"
#include "formcolours.h"
#include "printers.h"
#include "publicvariables.h"
#include "reportform.h"
#include "storedtext.h"

namespace {

void paintBack(QWidget *w)
{
    windows::paintBack(w, windows::PerCapitaBack);
}

} // namespace

CallerCommentsForm::CallerCommentsForm(data::BillKind kind) : m_kind(kind)
{
    const bool pc = kind == data::BillKind::PerCapita;
    lblBill = make<Label>(this, "lblBill").caption(u"Bill #:").right().at(600, 240, 615, 255);
    txtBillNo = make<TextBox>(this, "txtBillNo").maxLength(6).tip(u"Enter Bill #").at(1320, 240, pc ? 975 : 972, 285);
    lblControl = make<Label>(this, "lblControl").caption(u"Control #:").right().at(2640, 240, 735, 255);
    txtControl = make<TextBox>(this, "txtControl")
                     .maxLength(6)
                     .tip(u"Control #")
                     .locked()
                     .font(8.25, true)
                     .at(3480, 240, 972, 285);
    cmdClearScreen = make<CommandButton>(this, "cmdClearScreen").caption(u"&Clear Screen").at(4800, 240, 1215, 495);
    lblName = make<Label>(this, "lblName").caption(u"Name:").right().at(pc ? 600 : 480, 600, 615, 255);
    txtName = make<TextBox>(this, "txtName").maxLength(50).tip(u"Name").locked().at(1320, 600, 3255, 285);
    lblContact = make<Label>(this, "lblContact").caption(u"Contact:").right().at(6360, 360, 735, 255);
    txtContact = make<TextBox>(this, "txtContact").maxLength(50).tip(u"Enter Contact Name").at(7200, 360, 3255, 285);
    txtComment = make<TextArea>(this, "txtComment").at(6480, 720, 4335, 3375);
    txtComment->setMaxLength(4000);
    dtgComments = new DataGrid(this);
    dtgComments->setObjectName(QStringLiteral("dtgComments"));
    place(dtgComments, 240, 1080, 6015, 3615);
    dtgComments->setCaption(QStringLiteral("Caller Information"));
    // Date and Time read the same stored column, CDateTime; only the display setting splits it.
    dtgComments->setColumns({
        {QStringLiteral("Date"), QStringLiteral("CDateTime"), 1065, GridColumn::Display::StampDate},
        {QStringLiteral("Time"), QStringLiteral("CDateTime"), 945, GridColumn::Display::StampTime},
        {QStringLiteral("Contact"), QStringLiteral("Name"), 3360, GridColumn::Display::AsStored},
    });
    cmdSave = make<CommandButton>(this, "cmdSave").caption(u"&Save Comment").at(6480, 4200, 1335, 495);
    cmdPrint = make<CommandButton>(this, "cmdPrint").caption(u"Print Comments").at(7920, 4200, 1335, 495);
    cmdExit = make<CommandButton>(this, "cmdExit").caption(u"&Exit").at(9360, 4200, 1215, 495);
    if (pc) {
        paintBack(this);
        for (Label *l : {lblBill, lblControl, lblName, lblContact})
            paintBack(l);
    }

    txtBillNo->Change = [this] { txtBillNo_Change(); };
    txtBillNo->LostFocus = [this] { txtBillNo_LostFocus(); };
    txtContact->LostFocus = [this] { txtContact_LostFocus(); };
    cmdSave->Click = [this] { cmdSave_Click(); };
    cmdClearScreen->Click = [this] { cmdClearScreen_Click(); };
    cmdExit->Click = [this] { cmdExit_Click(); };
    cmdPrint->Click = [this] { cmdPrint_Click(); };
    // Connected to the result set and not to the grid, so the comment box follows any move that
    // the set reports, whoever caused it.
    QObject::connect(&CommentRows, &db::ResultSet::moved, this, [this] { dtgComments_RowChange(); });
}

void CallerCommentsForm::Form_Load()
{
    setCaption(QStringLiteral("Comments"));
    setWidth(11160);
    setHeight(5385);
    centreOnBackground();
    // Shifts the centred window up by 390 but never above the top edge: a Top of 300 would give
    // -90 and becomes 0.
    setTop(std::max(0.0, Top() - 390));
    txtBillNo->setLocked(false);
    txtComment->setLocked(true);
    dtgComments->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdPrint->setEnabled(false);
}

// The order matters: setting a six-character number runs the lookup through txtBillNo_Change,
// which sets CommentOwnerName from the master row. The name handed over must be stored after that
// to win.
void CallerCommentsForm::InitiateComments(const windows::CommentsBill &bill)
{
    txtBillNo->setText(bill.billNo);
    txtControl->setText(bill.control);
    CommentOwnerName = bill.name;
    LoadComments();
}

// The sixth character starts the lookup without waiting for the box to be left. m_formatting keeps
// the lookup's own setText from starting it a second time.
void CallerCommentsForm::txtBillNo_Change()
{
    if (!m_formatting && txtBillNo->Text().size() == 6)
        txtBillNo_LostFocus();
}

// Typing the sixth character and leaving the box both end here, so one number can be looked up
// more than once. A blank box is left alone; a number without a master row clears the whole window
// after the message.
void CallerCommentsForm::txtBillNo_LostFocus()
{
    if (txtBillNo->Text().trimmed().isEmpty())
        return;
    m_formatting = true;
    txtBillNo->setText(data::BillNumber(txtBillNo->Text()));
    m_formatting = false;
    CommentMaster = comments::commentMaster(MainConnection, m_kind, txtBillNo->Text());
    if (CommentMaster.eof()) {
        MsgBox(comments::NotOnFile.toString(), mb::Exclamation, QStringLiteral("Enter Account"));
        cmdClearScreen_Click();
        return;
    }
    LoadComments();
    txtControl->setText(CommentMaster.field(u"Control").toString());
    txtName->setText(CommentMaster.field(u"Name").toString());
    // "O" stands for the owner of the bill on screen: the name shown, unless a hand-over
    // names it (InitiateComments sets it after this lookup).
    CommentOwnerName = txtName->Text();
    // The number stays locked until Clear Screen, because saving takes the bill number from this
    // box and the tax year from CommentMaster, and both must belong to the same bill.
    txtBillNo->setLocked(true);
    txtComment->setLocked(false);
    dtgComments->setEnabled(true);
    cmdSave->setEnabled(true);
    cmdPrint->setEnabled(true);
    txtContact->setFocus(Qt::OtherFocusReason);
}

// The statement sorts oldest first, so moving to the last row selects the newest comment. Without
// rows there is nothing to move to and the comment box keeps its content.
void CallerCommentsForm::LoadComments()
{
    CommentRows.open(MainConnection, comments::commentRowsStatement(m_kind), {txtBillNo->Text()});
    dtgComments->bind(&CommentRows);
    if (CommentRows.recordCount() == 0)
        return;
    CommentRows.moveLast();
}

void CallerCommentsForm::dtgComments_RowChange()
{
    if (!CommentRows.eof() && !CommentRows.bof())
        showStoredComment(CommentRows.field(u"Comments").toString());
}

void CallerCommentsForm::showStoredComment(const QString &text)
{
    txtComment->setText(text);
    // Read back from the box and not taken from the argument: should the box alter the text in any
    // way, commentTyped would otherwise see a difference that nobody typed.
    m_storedComment = txtComment->Text();
}

// With "Called" stored and shown, an untouched box gives false and "Called again" gives true. A
// box with blanks only gives false.
bool CallerCommentsForm::commentTyped() const
{
    return !txtComment->Text().trimmed().isEmpty() && txtComment->Text() != m_storedComment;
}

void CallerCommentsForm::txtContact_LostFocus()
{
    txtContact->setText(comments::contactAfterOwnerRule(txtContact->Text(), CommentOwnerName));
}

// Each refusal returns before CommentSaved is set, which is how cmdExit_Click learns that nothing
// was stored. The checks run in the order contact, comment, then storableBoxes for what the boxes
// may hold.
void CallerCommentsForm::cmdSave_Click()
{
    if (txtContact->Text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Contact must be specified"), mb::Exclamation, QStringLiteral("Enter Contact"));
        txtContact->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!commentTyped()) {
        MsgBox(QStringLiteral("Comment must be entered"), mb::Exclamation, QStringLiteral("Enter Comment"));
        txtComment->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!storableBoxes(storedBoxes(), QStringLiteral("Enter Comments")))
        return;
    comments::NewComment c;
    c.billNo = txtBillNo->Text();
    c.control = txtControl->Text();
    c.contact = txtContact->Text();
    c.text = txtComment->Text().left(4000);
    c.taxYear = CommentMaster.eof() ? QString() : CommentMaster.field(u"TaxYear").toString();
    c.at = core::now();
    comments::saveComment(MainConnection, m_kind, c);
    // Read again so that the grid lists the new comment too.
    LoadComments();
    // The box now shows a stored comment, the one just saved unless an older one is later.
    if (CommentRows.recordCount() > 0)
        showStoredComment(CommentRows.field(u"Comments").toString());
    txtContact->setText(QString());
    CommentSaved = true;
    MsgBox(QStringLiteral("Comment saved."), mb::Information, QStringLiteral("Enter Comments"));
    txtBillNo->setFocus(Qt::OtherFocusReason);
}

// Brings back the locked state of Form_Load. m_storedComment is emptied along with the box, so
// nothing of the last bill counts in the next comparison.
void CallerCommentsForm::cmdClearScreen_Click()
{
    for (TextBox *t : {txtBillNo, txtControl, txtName, txtContact})
        t->setText(QString());
    txtComment->setText(QString());
    m_storedComment.clear();
    dtgComments->unbind();
    dtgComments->repaint();
    txtBillNo->setLocked(false);
    txtComment->setLocked(true);
    dtgComments->setEnabled(false);
    cmdSave->setEnabled(false);
    cmdPrint->setEnabled(false);
    txtBillNo->setFocus(Qt::OtherFocusReason);
}

// Closes at once when nothing was typed, and closes without storing on No. Otherwise the window
// closes only after a save that succeeded.
void CallerCommentsForm::cmdExit_Click()
{
    if (!commentTyped()) {
        Unload();
        return;
    }
    if (MsgBox(QStringLiteral("Do you want to save this comment before exiting?"), mb::YesNo + mb::Question,
               QStringLiteral("Save Comment")) == mb::No) {
        Unload();
        return;
    }
    // Reset first, since an earlier save leaves it true and a refused save would then close the
    // window and lose the text.
    CommentSaved = false;
    cmdSave_Click();
    if (CommentSaved)
        Unload();
}

// The pages are built before the printer is touched, so a bill without comments gets its message
// and no document is begun.
void CallerCommentsForm::cmdPrint_Click()
{
    const report::Pages pages =
        comments::commentsPages(MainConnection, txtControl->Text(),
                                CommentMaster.eof() ? QString() : CommentMaster.field(u"Name").toString(), CommentRows);
    if (pages.refused()) {
        MsgBox(pages.refusal, mb::Exclamation, QStringLiteral("No Comments Found To Print!"));
        return;
    }
    // An error while drawing leaves the frame to drop the document unprinted, and no
    // message says it was printed.
    DrawingSurface &printer = print::currentPrinter();
    // The current printer as a document finds it: its default page, named afresh.
    printer.setDocumentName(kindDocumentName(m_kind, Caption()));
    report::PageFrame frame(printer, comments::commentsReportSetup(printer));
    pages.draw(frame);
    // A job the queue is still printing says it once it has printed.
    print::setPrintedNotice(QStringLiteral("Comments Printed"));
    frame.endDocument();
    if (!print::lastJobFollowed())
        MsgBox(QStringLiteral("Comments Printed"), mb::OKOnly, QStringLiteral("Print Comments"));
    // A row surely exists here, as an empty list was refused above; the window ends on the newest
    // comment.
    CommentRows.moveLast();
}

std::vector<StoredBox> CallerCommentsForm::storedBoxes() const
{
    // The comment box alone takes tabs and line breaks.
    return {{txtContact, lblContact}, {txtComment, QStringLiteral("Comment")}};
}
