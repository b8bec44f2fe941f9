/*
 * Slices a barcode text at fixed positions and looks up the rows it names. scanKind classifies the
 * first two characters and both length checks build on it; the slicing functions check nothing
 * themselves, so the text should be tested first.
 */
#include "scan.h"

#include "connection.h"

namespace lookup {

std::optional<ScanKind> scanKind(const QString &text)
{
    const QString k = text.left(2);
    using data::BillKind;
    if (k == u"20" || k == u"30")
        return ScanKind{CodeType::Bill, BillKind::RealEstate};
    if (k == u"21" || k == u"31")
        return ScanKind{CodeType::Bill, BillKind::PerCapita};
    if (k == u"40")
        return ScanKind{CodeType::Receipt, BillKind::RealEstate};
    if (k == u"41")
        return ScanKind{CodeType::Receipt, BillKind::PerCapita};
    return std::nullopt;
}

namespace {

qsizetype lengthOf(CodeType type)
{
    return type == CodeType::Bill ? 12 : 14;
}

} // namespace

bool isCompleteScan(const QString &text)
{
    const std::optional<ScanKind> k = scanKind(text);
    // A leading blank shifts the first two characters, so such a text has no kind and is never
    // complete.
    return k && text.trimmed().size() == lengthOf(k->type);
}

bool isAcceptableScan(const QString &text)
{
    if (text.trimmed().size() < 2)
        return false;
    const std::optional<ScanKind> k = scanKind(text);
    return !k || text.trimmed().size() == lengthOf(k->type);
}

QString scannedControl(const QString &text)
{
    // In "201903000123" the kind is "20", the year "19" and the control number "000123".
    return text.mid(6, 6);
}

QString scannedReceipt(const QString &text)
{
    return text.mid(2, 12);
}

bool isOtherYear(const QString &text, const QString &taxYear)
{
    return text.mid(2, 2) != taxYear.mid(2, 2);
}

db::Recordset billByControl(db::Connection &c, data::BillKind kind, const QString &control)
{
    // A table name cannot be a bound parameter, so it is put into the text; the control number is
    // bound.
    return c.query(QStringLiteral("SELECT * FROM %1 WHERE Control = ? ORDER BY BillNo").arg(data::info(kind).master),
                   {control});
}

db::Recordset lastReceiptOf(db::Connection &c, data::BillKind kind, const QString &billNo)
{
    db::Recordset rs = c.query(
        QStringLiteral("SELECT * FROM %1 WHERE BillNo = ? ORDER BY Recnum").arg(data::info(kind).receipt), {billNo});
    // Ascending order puts the greatest number last; an empty set is returned unmoved.
    if (rs.recordCount() > 0)
        rs.moveLast();
    return rs;
}

db::Recordset billOfReceipt(db::Connection &c, data::BillKind kind, const QString &recnum)
{
    const data::KindInfo &k = data::info(kind);
    return c.query(QStringLiteral("SELECT %1.Recnum, %2.* FROM %1 INNER JOIN %2 ON %1.Control = %2.Control "
                                  "WHERE %1.Recnum = ? ORDER BY %2.BillNo")
                       .arg(k.receipt, k.master),
                   {recnum});
}

} // namespace lookup
