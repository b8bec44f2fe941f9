/*
 * Keeps the letter and receipt printer choice in tbl_Printers and tells whether a device can print
 * what it is chosen for. Three kinds of answer are built from the same print server queries: a
 * refusal that stops a print, notes shown when a choice is saved, and a one-line description for
 * the drop-down list. SelectAssignedPrinter chains the first kind: stored name, refusal check,
 * selection, message box. Helpers let ServerSilent through; printerRefusal, printerNotes and
 * printerDescription turn it into text, while printerInstalled and the paper checks leave it to
 * their callers. An empty string means nothing to object to or tell.
 */
#include "selectprinter.h"
#include "transaction.h"

#include "dialogs.h"
#include "documentlayouts.h"
#include "painter_surface.h"
#include "printers.h"
#include "printqueues.h"
#include "publicvariables.h"
#include "schema.h"

#include <cmath>

namespace {

// Both the value stored in PrinterType and the one looked up. Callers such as ReportRun::print
// pass the same word as their own literal, so a change here alone would leave them finding no row.
const QString LetterType = QStringLiteral("Letter");
const QString ReceiptType = QStringLiteral("Receipt");

// Any type that is not "Receipt", in whatever case, is handled as the letter printer by the texts
// and paper checks below.
bool isReceiptType(const QString &printerType)
{
    return printerType.compare(ReceiptType, Qt::CaseInsensitive) == 0;
}

/// "The receipt printer <name>", "The letter printer <name>".
QString printerWho(const QString &printerType, const QString &deviceName)
{
    // Both values go into one arg call, which fills the markers in a single pass: a device name
    // that itself contains "%1" stays as it is.
    return QStringLiteral("The %1 printer %2")
        .arg(isReceiptType(printerType) ? QStringLiteral("receipt") : QStringLiteral("letter"), deviceName);
}

// 1440 twips make an inch: 12240 gives "8.50".
QString inches(double twips)
{
    return QString::number(twips / 1440, 'f', 2);
}

} // namespace

AssignedPrinters loadAssignedPrinters()
{
    return {assignedPrinter(LetterType), assignedPrinter(ReceiptType)};
}

QString assignedPrinter(const QString &printerType)
{
    // The first by the name the window shows, compared here rather than by the engine's
    // collation so every engine gives the same one; rows without a name take no part.
    const db::Recordset rows = MainConnection.query(
        QStringLiteral("SELECT DeviceName FROM tbl_Printers WHERE PrinterType = ? AND DeviceName IS NOT NULL"),
        {printerType});
    // Null marks that no row has been taken yet, so the first row always wins its comparison.
    // Names that differ only in case compare equal there and are then settled by the plain,
    // case-sensitive order: of "laser" and "Laser", "Laser" is returned whichever row comes first.
    // With no rows the null string goes back, which callers test with isEmpty().
    QString first;
    for (const auto &row : rows.rows()) {
        const QString name = row.at(0).toString();
        const int order = first.isNull() ? -1 : data::caseBlindValue(name).compare(data::caseBlindValue(first));
        if (order < 0 || (order == 0 && name < first))
            first = name;
    }
    return first;
}

bool printerInstalled(const QString &deviceName)
{
    // "PDF File" is always there, print server or none.
    if (deviceName == print::pdfPrinterName)
        return true;
    // The case must match: a stored name that differs from the server's only in case counts as not
    // installed. This call can throw ServerSilent, which is not the same answer as false.
    return print::installedPrinters().contains(deviceName, Qt::CaseSensitive);
}

QString notInstalledMessage(const QString &printerType, const QString &deviceName)
{
    return printerWho(printerType, deviceName) + QStringLiteral(" is not installed. Choose one in Select Printer.");
}

// Replaces the whole table, rows of any other type included, with exactly two rows. The names are
// stored unchecked; frmSelectPrinter::cmdOK_Click turns away empty ones before calling.
void saveAssignedPrinters(db::Connection &c, const QString &letter, const QString &receipt)
{
    const QString insert = QStringLiteral("INSERT INTO tbl_Printers (PrinterType, DeviceName) VALUES (?, ?)");
    // Opened before the update, so that the row it locks stays held through the delete and both
    // inserts until the commit.
    db::Transaction tx(c);
    // A write that changes nothing first, on the installation's own row: a save at
    // another workstation holds it until it commits, so the delete below sees the rows
    // that save added (an engine that locks rows locks no row a table does not yet hold).
    c.execute(QStringLiteral("UPDATE tbl_County SET County = County"));
    c.execute(QStringLiteral("DELETE FROM tbl_Printers"));
    c.execute(insert, {LetterType, letter});
    c.execute(insert, {ReceiptType, receipt});
    tx.commit();
}

namespace {

// The first obstacle found is the one reported, from the broadest to the narrowest: not installed,
// stopped, not accepting, out of paper, unreachable, no letter paper. Empty means the print may go
// ahead.
QString queueRefusal(const QString &printerType, const QString &deviceName)
{
    if (!printerInstalled(deviceName))
        return notInstalledMessage(printerType, deviceName);
    // Read once, so all the tests below judge the same moment of the queue.
    const print::QueueState state = print::queueState(deviceName);
    if (state.stopped)
        return printerWho(printerType, deviceName) +
               QStringLiteral(" has stopped: %1. Start it again, or choose another in Select Printer.")
                   .arg(state.reason());
    if (!state.accepting)
        return printerWho(printerType, deviceName) +
               QStringLiteral(
                   " is not accepting jobs: %1. Let it take jobs again, or choose another in Select Printer.")
                   .arg(state.reason());
    if (state.outOfPaper())
        return printerWho(printerType, deviceName) +
               QStringLiteral(" has no paper (%1). Load paper in it, or choose another in Select Printer.")
                   .arg(state.reasons.join(QStringLiteral(", ")));
    // A printer the print server cannot reach prints nothing, whatever paper its
    // description offers (it may offer none).
    if (const QString away = state.unreachable(); !away.isEmpty())
        return print::unreachableText(printerWho(printerType, deviceName), away);
    return isReceiptType(printerType) ? receiptPaperRefusal(deviceName) : letterPaperRefusal(deviceName);
}

} // namespace

QString printerRefusal(const QString &printerType, const QString &deviceName)
{
    try {
        return queueRefusal(printerType, deviceName);
    } catch (const print::ServerSilent &e) {
        // The printer may well be installed: the server did not say.
        return e.about(deviceName);
    }
}

// True only when the device has become the selected printer. Each false return has already shown
// its message, so the caller just ends its run. notSent is added to a refusal, not to the message
// for an unassigned printer.
bool SelectAssignedPrinter(const QString &printerType, const QString &message, const QString &notSent)
{
    const QString device = assignedPrinter(printerType);
    if (device.isEmpty()) {
        MsgBox(message, mb::Critical, QStringLiteral("Printer Error"));
        return false;
    }
    // A printer that is gone, stopped or without the paper is named; nothing goes to
    // whichever printer is current. The print server is asked as a print waits.
    QString refusal;
    print::waitForQueue([&] { refusal = printerRefusal(printerType, device); });
    bool selected = false;
    if (refusal.isEmpty()) {
        try {
            // The queue can change after the check above. False here is reported as not installed,
            // and a silent server by its own text.
            selected = print::selectPrinter(device);
        } catch (const print::ServerSilent &e) {
            refusal = e.about(device);
        }
    }
    if (!refusal.isEmpty() || !selected) {
        const QString why = refusal.isEmpty() ? notInstalledMessage(printerType, device) : refusal;
        MsgBox(notSent.isEmpty() ? why : why + u' ' + notSent, mb::Critical, QStringLiteral("Printer Error"));
        return false;
    }
    return true;
}

QSizeF receiptLayoutSize()
{
    return layouts::receipt().extent.size();
}

// Asks only whether the printer offers letter paper at all. A printable area too small for the
// receipt is no refusal; documentNote tells of it.
QString receiptPaperRefusal(const QString &deviceName)
{
    if (print::printableArea(deviceName, Paper::Letter, PageOrientation::Portrait))
        return QString();
    return QStringLiteral("The receipt printer %1 cannot print the receipt: it has no letter paper. Choose one in "
                          "Select Printer.")
        .arg(deviceName);
}

// Asked in portrait only, whatever the orientation of the document to be printed.
QString letterPaperRefusal(const QString &deviceName)
{
    if (print::printableArea(deviceName, Paper::Letter, PageOrientation::Portrait))
        return QString();
    return QStringLiteral("The letter printer %1 cannot print the letter-size documents: it has no letter paper. "
                          "Choose one in Select Printer.")
        .arg(deviceName);
}

// Speaks only when the receipt must shrink: missing paper or a mere move gives an empty string.
// Once the scale is below 1 the wording is documentNote's, which puts a cut before a reduction.
QString receiptScaleNote(const QString &deviceName)
{
    const DocumentLayout &receipt = layouts::receipt();
    const std::optional<QRectF> area = print::printableArea(deviceName, receipt.paper, receipt.orientation);
    if (!area || print::placeLayout(receipt.extent, *area, receipt.placement).scale() >= 1)
        return QString();
    return documentNote(ReceiptType, deviceName, receipt);
}

// Gives at most one note, the gravest first: no such paper, cut, made smaller, moved.
QString documentNote(const QString &printerType, const QString &deviceName, const DocumentLayout &document)
{
    const QString who = printerWho(printerType, deviceName);
    const std::optional<QRectF> area = print::printableArea(deviceName, document.paper, document.orientation);
    if (!area)
        return who + QStringLiteral(" has no %1 paper, which %2 is laid out for.")
                         .arg(print::paperWord(document.paper), document.name);
    // A printer that prints the whole paper prints every document as drawn.
    if (*area == QRectF(QPointF(), paperTwips(document.paper, document.orientation)))
        return QString();
    const QRectF &extent = document.extent;
    const QString cut = print::cutNotice(who, document.name, document.paper, extent, *area, document.placement);
    if (!cut.isEmpty())
        return cut;
    const print::LayoutPlacement placed = print::placeLayout(extent, *area, document.placement);
    // Rounded down, so a reduced document is never said to print at 100 %: a scale of 0.998 reads
    // 99 %.
    if (placed.scale() < 1)
        return who + QStringLiteral(" prints %1 at %2 % of its size: its %3 paper prints %4 x %5 in, and %1 needs %6 x "
                                    "%7 in.")
                         .arg(document.name, QString::number(std::floor(placed.scale() * 100)),
                              print::paperWord(document.paper), inches(area->width()), inches(area->height()),
                              inches(extent.width()), inches(extent.height()));
    // Moves of less than a hundredth of an inch are not told.
    QStringList moves;
    // In twips, positive to the right and down. The limit of 7.2 is 0.005 in, about where two
    // decimals begin to show 0.01 and not 0.00. A dx of 360 with a dy of -144 reads "0.25 in right
    // and 0.10 in up".
    const double dx = placed.transform.dx(), dy = placed.transform.dy();
    if (std::abs(dx) >= 7.2)
        moves << QStringLiteral("%1 in %2")
                     .arg(inches(std::abs(dx)), dx > 0 ? QStringLiteral("right") : QStringLiteral("left"));
    if (std::abs(dy) >= 7.2)
        moves << QStringLiteral("%1 in %2")
                     .arg(inches(std::abs(dy)), dy > 0 ? QStringLiteral("down") : QStringLiteral("up"));
    if (moves.isEmpty())
        return QString();
    return who + QStringLiteral(" moves %1 %2, off the edges it cannot print.")
                     .arg(document.name, moves.join(QStringLiteral(" and ")));
}

namespace {

// Unlike queueRefusal, gathers everything there is to tell, since the choice is saved regardless.
// Only a printer that is not installed ends it early, as it has no queue to ask about.
QStringList queueNotes(const QString &printerType, const QString &deviceName, const QList<DocumentLayout> &documents)
{
    if (!printerInstalled(deviceName))
        return {printerWho(printerType, deviceName) +
                QStringLiteral(" is not installed: nothing prints on it until it is.")};
    QStringList out;
    const print::QueueState state = print::queueState(deviceName);
    if (state.stopped)
        out << printerWho(printerType, deviceName) +
                   QStringLiteral(" has stopped: %1. Nothing prints on it until it is started again.")
                       .arg(state.reason());
    else if (!state.accepting)
        out << printerWho(printerType, deviceName) +
                   QStringLiteral(" is not accepting jobs: %1. Nothing prints on it until it takes jobs again.")
                       .arg(state.reason());
    // Stands apart from the pair above, so a stopped printer that is also out of paper gets both
    // notes.
    if (state.outOfPaper())
        out << printerWho(printerType, deviceName) +
                   QStringLiteral(" has no paper (%1). Nothing prints on it until paper is loaded.")
                       .arg(state.reasons.join(QStringLiteral(", ")));
    const QStringList defaults = print::overriddenDefaults(deviceName);
    if (!defaults.isEmpty())
        out << printerWho(printerType, deviceName) +
                   QStringLiteral(" is set to print %1: the program's jobs name their own, so these settings do not "
                                  "change what it prints.")
                       .arg(defaults.join(QStringLiteral(", ")));
    for (const DocumentLayout &document : documents) {
        const QString note = documentNote(printerType, deviceName, document);
        if (!note.isEmpty())
            out << note;
    }
    return out;
}

// Joins the state, the pool's members if it is one, and the papers with "; ". An area of 11520 by
// 15120 twips is shown as "8.00 x 10.50 in".
QString queueDescription(const QString &deviceName)
{
    const print::QueueState state = print::queueState(deviceName);
    QStringList parts{print::stateText(state)};
    if (state.pool)
        parts << QStringLiteral("a pool of ") + state.members.join(QStringLiteral(", "));
    QStringList papers;
    for (const Paper paper : {Paper::Letter, Paper::Legal}) {
        const std::optional<QRectF> area = print::printableArea(deviceName, paper, PageOrientation::Portrait);
        if (area)
            papers << QStringLiteral("%1 %2 x %3 in")
                          .arg(print::paperWord(paper), inches(area->width()), inches(area->height()));
    }
    parts << (papers.isEmpty() ? QStringLiteral("no letter or legal paper")
                               : QStringLiteral("prints ") + papers.join(QStringLiteral(", ")));
    return parts.join(QStringLiteral("; "));
}

} // namespace

QStringList printerNotes(const QString &printerType, const QString &deviceName, const QList<DocumentLayout> &documents)
{
    try {
        return queueNotes(printerType, deviceName, documents);
    } catch (const print::ServerSilent &e) {
        // Its first sentence: nothing was sent in Select Printer.
        const QString text = e.about(deviceName);
        // The + 1 keeps the full stop: in "No answer. Not sent." the match is at 9, and left(10)
        // gives "No answer.".
        return {text.left(text.indexOf(QStringLiteral(". ")) + 1) + u' ' + printerWho(printerType, deviceName) +
                QStringLiteral(" was not checked.")};
    }
}

// Called for each row of the printer lists, so a silent server is caught here, row by row, and the
// window still opens with its names.
QString printerDescription(const QString &deviceName)
{
    try {
        return queueDescription(deviceName);
    } catch (const print::ServerSilent &) {
        return QStringLiteral("the print server does not answer");
    }
}
