#pragma once

#include <QString>
#include <QStringList>

namespace data {

/// Real estate and per capita: twin tables that differ in their amount columns.
enum class BillKind { RealEstate, PerCapita };

/// The taxing bodies: county "C", township/borough/city "T", school district "S".
enum class TaxingBody { County, Municipality, School };

/// The CTS code of a body.
QString ctsCode(TaxingBody body);

/// One taxed line of a bill: its face column and the discount and penalty columns.
struct LevyLine
{
    QString face;     ///< e.g. "County"
    QString discount; ///< "D" + face
    QString penalty;  ///< "P" + face
    TaxingBody body;
};

/// Everything that differs between the twins, as data.
struct KindInfo
{
    BillKind kind;
    QString prefix;   ///< "ZR" or "PC"
    QString disbType; ///< "RE" or "PC" in tbl_DisbDates
    QString master, adjust, address, adds, billNum, receipt, receiptNum, voidReceipt, refund, distribution,
        voidDistribution, comments, lateBillAddress;
    QList<LevyLine> levyLines;
    QStringList amountColumns;     ///< the 27 or 18 amount columns in stored order
    QStringList instalmentColumns; ///< Payment1..3, PenPayment1..3 (real estate only)
    QStringList instalmentFlags;   ///< Pay1Flag..Pay3Flag (real estate only)
    QStringList addressColumns;    ///< what an address row supplies over the snapshot
    QStringList snapshotColumns;   ///< what a snapshot supplies over the master row
};

const KindInfo &info(BillKind kind);

/// A statement text of the program's own, made once for each kind by Make: for the
/// statements a window runs again and again.
template <QString (*Make)(BillKind)> const QString &kindText(BillKind kind)
{
    static const QString texts[2] = {Make(BillKind::RealEstate), Make(BillKind::PerCapita)};
    return texts[kind == BillKind::RealEstate ? 0 : 1];
}

/// The payor block of receipt and void rows, in order.
const QStringList &payorColumns();

/// The 18 tables that hold bill numbers, in start-up's fix-up order.
const QStringList &billNumberTables();

} // namespace data
