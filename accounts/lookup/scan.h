#pragma once

// Barcodes as the scan window reads them. A bill's code is twelve characters: kind
// ("20"/"30" real estate, "21"/"31" per capita), the two-digit year it was printed,
// the district and the control number. A receipt's is fourteen: kind ("40" real
// estate, "41" per capita) and the receipt number. Positions count from the first
// character of the text as it stands; lengths are of the trimmed text.

#include "billkind.h"
#include "dbfwd.h"
#include "rows.h"

#include <QString>

#include <optional>

namespace lookup {

enum class CodeType { Bill, Receipt };

/// What the first two characters of a scanned text say.
struct ScanKind
{
    CodeType type;
    data::BillKind kind;
};
/// The kind of a scanned text, or nullopt for any other first two characters.
std::optional<ScanKind> scanKind(const QString &text);

/// A text the next key processes: a bill code of twelve or a receipt code of fourteen.
bool isCompleteScan(const QString &text);

/// Accept's check: false when the text is too short, or its kind is known and its
/// length is not that kind's ("Invalid Scan - Please Retry"). Another kind passes.
bool isAcceptableScan(const QString &text);

/// Characters 7-12 of a bill code; characters 3-14 of a receipt code.
QString scannedControl(const QString &text);
QString scannedReceipt(const QString &text);

/// Whether the code's year (characters 3-4) differs from characters 3-4 of the tax year.
bool isOtherYear(const QString &text, const QString &taxYear);

/// The master row with the control number; empty (eof) when none.
db::Recordset billByControl(db::Connection &c, data::BillKind kind, const QString &control);
/// The bill's receipt with the greatest number, voided or not; empty when it has none.
db::Recordset lastReceiptOf(db::Connection &c, data::BillKind kind, const QString &billNo);
/// The receipt's number with every column of the master row that has the receipt's
/// control number; empty when there is no such receipt or master row.
db::Recordset billOfReceipt(db::Connection &c, data::BillKind kind, const QString &recnum);

} // namespace lookup
