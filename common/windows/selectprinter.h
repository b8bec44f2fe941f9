#pragma once

// The printer assignment: one letter-size and one receipt printer, kept in
// tbl_Printers of the tax-year database, and the selection every print routine makes.

#include "dbfwd.h"
#include "documentlayout.h"

#include <QList>
#include <QSizeF>
#include <QString>

/// The device names the table holds for the two printer types; empty for a type with
/// no row or a null name. With several rows of a type the first by device name
/// (without regard to case, as every list of names) is kept: the one printing uses.
struct AssignedPrinters
{
    QString letter;
    QString receipt;
};

/// Reads tbl_Printers on MainConnection.
AssignedPrinters loadAssignedPrinters();

/// Replaces the whole table by the two rows ("Letter", letter) and ("Receipt", receipt)
/// in one transaction; a database error rolls it back and propagates as db::DbError.
void saveAssignedPrinters(db::Connection &c, const QString &letter, const QString &receipt);

/// The device name printing uses for a type: its first row by device name, compared
/// without regard to case (ASCII letters folded, then by character code; names equal
/// so by their code points), rows with no name left out; empty when there is none.
QString assignedPrinter(const QString &printerType);

/// Whether an installed printer has exactly this device name (letter case included).
/// A print server that does not answer throws print::ServerSilent ("PDF File" needs none).
bool printerInstalled(const QString &deviceName);

/// "The receipt printer <name> is not installed. Choose one in Select Printer."
/// ("letter printer" for the type "Letter").
QString notInstalledMessage(const QString &printerType, const QString &deviceName);

/// The selection every print routine makes before it prints. Takes the type's printer
/// (assignedPrinter); without one shows message (title "Printer Error", critical icon)
/// and returns false: the caller prints nothing. A printer that is not installed, that
/// has stopped or takes no jobs, or that has no letter paper is named the same way
/// (printerRefusal) and nothing is printed elsewhere. Otherwise makes it the current
/// printer and returns true. notSent, when given, follows the refusal in its box: what
/// was not sent and where to print it later.
bool SelectAssignedPrinter(const QString &printerType, const QString &message, const QString &notSent = QString());

/// Why the type's printer deviceName prints nothing now: not installed, stopped, not
/// accepting jobs, out of paper, without letter paper ("... Choose one in Select
/// Printer."); empty when it prints.
QString printerRefusal(const QString &printerType, const QString &deviceName);

/// The receipt as the receipt printer must hold it: a portrait letter page whose
/// drawing, frames included, spans this much.
QSizeF receiptLayoutSize();

/// Why the receipt printer cannot print the receipt ("The receipt printer <name>
/// cannot print the receipt: it has no letter paper. Choose one in Select Printer."),
/// or empty.
QString receiptPaperRefusal(const QString &deviceName);
/// The same for the letter printer and its letter-size documents.
QString letterPaperRefusal(const QString &deviceName);

/// What the receipt printer's printable area does to the receipt when it cannot hold
/// the whole layout ("The receipt printer <name> prints the receipt at N % of its
/// size: ..."), or empty when it prints it at its size (or has no letter paper).
QString receiptScaleNote(const QString &deviceName);

/// What the type's printer does to a document that it does not print where and as large
/// as drawn, in one sentence: it has no paper for it, cannot print it whole (it is cut),
/// prints it smaller ("... prints <document> at N % of its size: its letter paper prints
/// W x H in, and <document> needs W x H in."), or moves it; empty when it prints it as
/// drawn.
QString documentNote(const QString &printerType, const QString &deviceName, const DocumentLayout &document);

/// Every note of Select Printer on the type's printer: not installed, stopped or not
/// accepting jobs, without paper, the queue's defaults that every job overrides
/// (print::overriddenDefaults), then documentNote() for each of documents, one a line.
QStringList printerNotes(const QString &printerType, const QString &deviceName, const QList<DocumentLayout> &documents);

/// A queue as Select Printer lists it beside its name: its state ("ready", "stopped:
/// <reason>", "not accepting jobs: <reason>", with the printer's conditions such as
/// "(no paper)"), a pool's members, and what it prints of
/// letter and legal paper.
QString printerDescription(const QString &deviceName);
