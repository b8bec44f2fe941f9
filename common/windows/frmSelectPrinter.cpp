#include "frmSelectPrinter.h"

#include "builder.h"
#include "dialogs.h"
#include "documentlayouts.h"
#include "frmMessage.h"
#include "painter_surface.h"
#include "printerror.h"
#include "printers.h"
#include "publicvariables.h"
#include "selectprinter.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace {

const QString Title = QStringLiteral("Select Printers");

/// Shows each printer's state and paper beside its name in the list dropped down; the
/// box itself, and what is saved, stays the device name.
void describeEntries(ComboBox *box)
{
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    if (!model)
        return;
    model->setColumnCount(2);
    for (int row = 0; row < model->rowCount(); ++row)
        model->setItem(row, 1, new QStandardItem(printerDescription(model->item(row, 0)->text())));
    auto *view = new QTableView(box);
    view->horizontalHeader()->hide();
    view->verticalHeader()->hide();
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    view->setWordWrap(false);
    box->setView(view);
    view->resizeColumnsToContents();
    view->setMinimumWidth(view->horizontalHeader()->length() + 4);
}

} // namespace

frmSelectPrinter::frmSelectPrinter()
{
    lblLetter = make<Label>(this, "lblLetter").caption(u"Letter Size Printer:").at(120, 240, 1575, 255);
    // A device name is stored whole: at most its column's width.
    cboLetter = make<ComboBox>(this, "cboLetter").maxLength(255).at(1740, 180, 2760, 315);
    lblReceipt = make<Label>(this, "lblReceipt").caption(u"Receipt Printer:").at(120, 720, 1575, 255);
    cboReceipt = make<ComboBox>(this, "cboReceipt").maxLength(255).at(1740, 660, 2760, 315);
    cmdOK = make<CommandButton>(this, "cmdOK").caption(u"&OK").at(960, 1320, 1215, 375);
    cmdCancel = make<CommandButton>(this, "cmdCancel").caption(u"&Cancel").at(2520, 1320, 1215, 375);
    lblNotInstalled = make<Label>(this, "lblNotInstalled").at(120, 1020, 4440, 255);
    lblNotInstalled->setVisible(false);

    cboLetter->DropDown = [this] { cboLetter_DropDown(); };
    cboLetter->KeyPress = [this](int &key) { cboLetter_KeyPress(key); };
    cboReceipt->DropDown = [this] { cboReceipt_DropDown(); };
    cboReceipt->KeyPress = [this](int &key) { cboReceipt_KeyPress(key); };
    // A pick from the list is the one way a box changes.
    cboLetter->Click = [this] {
        m_letterPicked = cboLetter->Text();
        cboLetter->setLocked(true);
        showWhichAreGone();
    };
    cboReceipt->Click = [this] {
        m_receiptPicked = cboReceipt->Text();
        cboReceipt->setLocked(true);
        showWhichAreGone();
    };
    // Delete and paste raise no KeyPress; an edit that gets through is undone.
    cboLetter->Change = [this] { keepPickedOnly(cboLetter, m_letterPicked); };
    cboReceipt->Change = [this] { keepPickedOnly(cboReceipt, m_receiptPicked); };
    cmdOK->Click = [this] { cmdOK_Click(); };
    cmdCancel->Click = [this] { cmdCancel_Click(); };
}

void frmSelectPrinter::Form_Load()
{
    setCaption(QStringLiteral("Select Printer"));
    setWidth(4800);
    setHeight(2550);
    centreOnBackground();

    const AssignedPrinters stored = loadAssignedPrinters();
    QStringList installed{print::pdfPrinterName.toString()};
    try {
        installed = print::installedPrinters();
    } catch (const print::ServerSilent &) {
        // A print server that does not answer: "PDF File" alone is offered.
    }
    for (const QString &name : installed) {
        cboLetter->AddItem(name);
        cboReceipt->AddItem(name);
    }
    describeEntries(cboLetter);
    describeEntries(cboReceipt);
    // After the list: Qt shows the first entry when a list gets its first item.
    // A stored name is shown even when no installed printer has it.
    m_letterPicked = stored.letter;
    m_receiptPicked = stored.receipt;
    cboLetter->setText(stored.letter);
    cboReceipt->setText(stored.receipt);
    cboLetter->setLocked(true);
    cboReceipt->setLocked(true);
    showWhichAreGone();
}

void frmSelectPrinter::showWhichAreGone()
{
    // Not called gone when the print server does not say.
    const auto gone = [](const QString &name) {
        try {
            return !name.isEmpty() && !printerInstalled(name);
        } catch (const print::ServerSilent &) {
            return false;
        }
    };
    const bool letterGone = gone(m_letterPicked);
    const bool receiptGone = gone(m_receiptPicked);
    if (letterGone && receiptGone)
        lblNotInstalled->setCaption(QStringLiteral("Neither printer shown is installed."));
    else if (letterGone)
        lblNotInstalled->setCaption(QStringLiteral("The letter size printer shown is not installed."));
    else if (receiptGone)
        lblNotInstalled->setCaption(QStringLiteral("The receipt printer shown is not installed."));
    lblNotInstalled->setVisible(letterGone || receiptGone);
}

void frmSelectPrinter::keepPickedOnly(ComboBox *box, QString &picked)
{
    if (box->Text() != picked) {
        box->setLocked(true);
        box->setText(picked);
    }
}

void frmSelectPrinter::cboLetter_DropDown()
{
    cboLetter->setLocked(false);
}

void frmSelectPrinter::cboLetter_KeyPress(int &keyAscii)
{
    (void)keyAscii;
    cboLetter->setLocked(true);
}

void frmSelectPrinter::cboReceipt_DropDown()
{
    cboReceipt->setLocked(false);
}

void frmSelectPrinter::cboReceipt_KeyPress(int &keyAscii)
{
    (void)keyAscii;
    cboReceipt->setLocked(true);
}

void frmSelectPrinter::cmdOK_Click()
{
    WaitBox wait(QStringLiteral("   ***  Saving Data  ***   ***  Please Wait  ***"));
    if (cboLetter->Text().isEmpty()) {
        wait.close();
        MsgBox(QStringLiteral("Letter Printer Must Be Specified"), mb::Exclamation, Title);
        cboLetter->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (cboReceipt->Text().isEmpty()) {
        wait.close();
        MsgBox(QStringLiteral("Receipt Printer Must Be Specified"), mb::Exclamation, Title);
        cboReceipt->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A printer without letter paper is named and not saved; what each printer does to
    // the documents it prints (smaller, moved, cut, on no paper), whether it is installed
    // and ready, is said once the choice is saved.
    const struct
    {
        QString type, device;
        ComboBox *box;
    } printers[] = {
        {QStringLiteral("Letter"), cboLetter->Text(), cboLetter},
        {QStringLiteral("Receipt"), cboReceipt->Text(), cboReceipt},
    };
    for (const auto &p : printers) {
        const bool receipt = p.box == cboReceipt;
        bool refused = false;
        try {
            refused = printerInstalled(p.device) &&
                      !(receipt ? receiptPaperRefusal(p.device) : letterPaperRefusal(p.device)).isEmpty();
        } catch (const print::ServerSilent &) {
            // Not checked: its notes say so.
        }
        if (refused) {
            wait.close();
            MsgBox(receipt ? QStringLiteral("The receipt printer %1 cannot print the receipt: it has no letter paper. "
                                            "Choose another receipt printer.")
                                 .arg(p.device)
                           : QStringLiteral("The letter printer %1 cannot print the letter-size documents: it has no "
                                            "letter paper. Choose another letter printer.")
                                 .arg(p.device),
                   mb::Exclamation, Title);
            p.box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    QStringList notes = printerNotes(QStringLiteral("Letter"), cboLetter->Text(), layouts::letterDocuments());
    notes += printerNotes(QStringLiteral("Receipt"), cboReceipt->Text(), {layouts::receipt()});
    saveAssignedPrinters(MainConnection, cboLetter->Text(), cboReceipt->Text());
    wait.close();
    if (!notes.isEmpty())
        MsgBox(notes.join(u'\n'), mb::Information, Title);
    Unload();
}

void frmSelectPrinter::cmdCancel_Click()
{
    Unload();
}
