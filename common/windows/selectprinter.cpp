#include "selectprinter.h"

#include "dialogs.h"
#include "printers.h"
#include "publicvariables.h"

namespace {

const QString LetterType = QStringLiteral("Letter");
const QString ReceiptType = QStringLiteral("Receipt");

} // namespace

AssignedPrinters loadAssignedPrinters()
{
    AssignedPrinters out;
    const db::Recordset rows =
        MainConnection.query(QStringLiteral("SELECT PrinterType, DeviceName FROM tbl_Printers ORDER BY PrinterType, DeviceName"));
    for (const auto &row : rows.rows()) {
        const db::Value &type = row.at(0);
        const db::Value &device = row.at(1);
        if (device.isNull())
            continue;
        // The type column compares without case in the database; so does the window.
        if (type.toString().compare(LetterType, Qt::CaseInsensitive) == 0)
            out.letter = device.toString();
        else if (type.toString().compare(ReceiptType, Qt::CaseInsensitive) == 0)
            out.receipt = device.toString();
    }
    return out;
}

void saveAssignedPrinters(const QString &letter, const QString &receipt)
{
    const QString insert = QStringLiteral("INSERT INTO tbl_Printers (PrinterType, DeviceName) VALUES (?, ?)");
    db::Transaction tx(MainConnection);
    MainConnection.execute(QStringLiteral("DELETE FROM tbl_Printers"));
    MainConnection.execute(insert, {LetterType, letter});
    MainConnection.execute(insert, {ReceiptType, receipt});
    tx.commit();
}

bool SelectAssignedPrinter(const QString &printerType, const QString &message)
{
    const db::Recordset row = MainConnection.query(
        QStringLiteral("SELECT DeviceName FROM tbl_Printers WHERE PrinterType = ? LIMIT 1"),
        {printerType});
    if (row.eof()) {
        MsgBox(message, mb::Critical, QStringLiteral("Printer Error"));
        return false;
    }
    // Not installed: printing goes on where the current printer is, without a word.
    print::selectPrinter(row[u"DeviceName"].toString());
    return true;
}
