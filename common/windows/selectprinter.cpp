#include "selectprinter.h"

#include "dialogs.h"
#include "printers.h"
#include "printqueues.h"
#include "publicvariables.h"

#include <cmath>

namespace {

const QString LetterType = QStringLiteral("Letter");
const QString ReceiptType = QStringLiteral("Receipt");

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
    QString first;
    for (const auto &row : rows.rows()) {
        const QString name = row.at(0).toString();
        if (first.isNull() || name < first)
            first = name;
    }
    return first;
}

bool printerInstalled(const QString &deviceName)
{
    return print::installedPrinters().contains(deviceName, Qt::CaseSensitive);
}

QString notInstalledMessage(const QString &printerType, const QString &deviceName)
{
    const bool receipt = printerType.compare(ReceiptType, Qt::CaseInsensitive) == 0;
    return QStringLiteral("The %1 printer %2 is not installed. Choose one in Select Printer.")
        .arg(receipt ? QStringLiteral("receipt") : QStringLiteral("letter"), deviceName);
}

void saveAssignedPrinters(db::Connection &c, const QString &letter, const QString &receipt)
{
    const QString insert = QStringLiteral("INSERT INTO tbl_Printers (PrinterType, DeviceName) VALUES (?, ?)");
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

bool SelectAssignedPrinter(const QString &printerType, const QString &message)
{
    const QString device = assignedPrinter(printerType);
    if (device.isEmpty()) {
        MsgBox(message, mb::Critical, QStringLiteral("Printer Error"));
        return false;
    }
    // A printer that is gone is named; nothing goes to whichever printer is current.
    if (!print::selectPrinter(device)) {
        MsgBox(notInstalledMessage(printerType, device), mb::Critical, QStringLiteral("Printer Error"));
        return false;
    }
    return true;
}

QSizeF receiptLayoutSize()
{
    // The receipt column 500 to 11050 and the header's top at 250 to the footer frame's
    // foot at 15781, with half the frames' 24-twip pen outside each.
    return QSizeF(11050 - 500 + 24, 15781 - 250 + 24);
}

QString receiptPaperRefusal(const QString &deviceName)
{
    if (print::printedScale(deviceName, Paper::Letter, PageOrientation::Portrait, receiptLayoutSize()))
        return QString();
    return QStringLiteral("The receipt printer %1 cannot print the receipt: it has no letter paper. Choose one in "
                          "Select Printer.")
        .arg(deviceName);
}

QString receiptScaleNote(const QString &deviceName)
{
    const std::optional<double> scale =
        print::printedScale(deviceName, Paper::Letter, PageOrientation::Portrait, receiptLayoutSize());
    if (!scale || *scale >= 1)
        return QString();
    const QRectF area = *print::printableArea(deviceName, Paper::Letter, PageOrientation::Portrait);
    const QSizeF layout = receiptLayoutSize();
    const auto inches = [](double twips) { return QString::number(twips / 1440, 'f', 2); };
    return QStringLiteral("The receipt printer %1 prints the receipt at %2 % of its size: its letter paper prints "
                          "%3 x %4 in, and the receipt needs %5 x %6 in.")
        .arg(deviceName, QString::number(std::floor(*scale * 100)), inches(area.width()), inches(area.height()),
             inches(layout.width()), inches(layout.height()));
}
