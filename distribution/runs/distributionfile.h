#pragma once

// The comma-separated distribution file of one distribution of one taxing body:
// its name, its folder and its lines. The taxing bodies read these files, so the
// layout is fixed to the byte.

#include "billkind.h"
#include "database.h"
#include "money.h"

#include <QByteArray>
#include <QString>

namespace distribution {

/// The body's word in file names: "County", "TwpBoroCity", "School".
QString fileWord(data::TaxingBody body);

/// "RE" or "PC", the district, the body word, the key and ".txt" (RE07County202201.txt).
QString fileName(data::BillKind kind, const QString &district, data::TaxingBody body, const QString &key);

/// The data folder's "Distributions" folder (not created here).
QString folder();

/// The full path of a distribution file in folder().
QString filePath(data::BillKind kind, const QString &district, data::TaxingBody body, const QString &key);

/// An amount as "######.00": no leading zero or blank, two decimals rounded half away
/// ("-.25", ".00", "1234567.89").
QString amountField(core::Money amount);

/// One line of the file, carriage return and line feed included, from the current row
/// of a receipt, void or distribution recordset (the body's columns and the head).
QByteArray line(data::BillKind kind, data::TaxingBody body, const QString &district, const QString &ward,
                const db::Recordset &row, const QString &key);

/// The outcome of writing a file.
struct FileResult
{
    QString path;
    QString error; ///< empty when the file was written
    int lines = 0;
    bool ok() const { return error.isEmpty(); }
};

/// Writes the whole file of a distribution key: every receipt row of the key, then every
/// void row, as the distribution tables hold them, so a file written again after a
/// failure or a re-run loses no line. The folder is created when missing; the old file
/// is replaced only once the new one is complete. Database errors propagate.
FileResult writeFile(db::Connection &c, data::BillKind kind, data::TaxingBody body, const QString &district,
                     const QString &ward, const QString &key);

/// Deletes a distribution file; a missing file or any other failure is ignored.
void removeFile(data::BillKind kind, const QString &district, data::TaxingBody body, const QString &key);

} // namespace distribution
