/*
 * Supplies the individual query form with its data rules: which period applies today, which master
 * rows a search returns, and which adjustment snapshot and levy column to show. The functions keep
 * no state; the form passes in the connection, dates and rows and holds the recordsets it gets
 * back.
 */
#include "individualquery.h"

#include "connection.h"
#include "publicfunctions.h"
#include "schema.h"

namespace lookup {

// Both limits include their own day, and the discount date is tested first. With discount to 30
// June and face to 31 August, 30 June gives "D", 1 July gives "F" and 1 September gives "P".
QString displayPeriod(const QDate &today, const QDate &discDate, const QDate &faceDate2)
{
    if (discDate.isValid() && today <= discDate)
        return QStringLiteral("D");
    if (faceDate2.isValid() && today <= faceDate2)
        return QStringLiteral("F");
    return QStringLiteral("P");
}

QString displayPeriod(data::BillKind kind, const QDate &today, const db::Recordset &districtRow)
{
    // Two invalid dates fail both tests, which makes the result "P".
    if (districtRow.eof() || districtRow.bof())
        return displayPeriod(today, QDate(), QDate());
    const bool re = kind == data::BillKind::RealEstate;
    return displayPeriod(today, districtRow.field(re ? u"DiscDate" : u"PCDiscDate").toDate(),
                         districtRow.field(re ? u"FaceDate2" : u"PCFaceDate2").toDate());
}

db::Recordset searchMasters(db::Connection &c, data::BillKind kind, SearchType type, const QString &value)
{
    const QString &master = data::info(kind).master;
    QString sql;
    QString bound = value;
    // The texts in the one case-blind order of every engine, the value compared the same way.
    const auto text = [&c](const char *column) { return data::caseBlind(c, QString::fromLatin1(column)); };
    // Just table and column expressions are pasted into the SQL; the typed value is bound. BillNo
    // is compared without case folding, so its value goes in unchanged.
    switch (type) {
    case SearchType::Name:
        sql = QStringLiteral("SELECT * FROM %1 WHERE %2 >= ? ORDER BY %2, BillNo").arg(master, text("Name"));
        bound = data::caseBlindValue(value);
        break;
    case SearchType::Bill:
        sql = QStringLiteral("SELECT * FROM %1 WHERE BillNo >= ? ORDER BY BillNo").arg(master);
        break;
    case SearchType::Control:
        sql = QStringLiteral("SELECT * FROM %1 WHERE %2 >= ? ORDER BY %2").arg(master, text("Control"));
        bound = data::caseBlindValue(value);
        break;
    case SearchType::Map:
        sql = QStringLiteral("SELECT * FROM %1 WHERE %2 >= ? ORDER BY %2, BillNo").arg(master, text("Map"));
        bound = data::caseBlindValue(value);
        break;
    }
    // Every row the statement returns is at or after the value: the first row is the one
    // to stand on.
    db::Recordset rs = c.query(sql, {bound});
    rs.moveFirst();
    return rs;
}

db::Recordset latestSnapshot(db::Connection &c, data::BillKind kind, const QString &billNo)
{
    db::Recordset rs =
        c.query(QStringLiteral("SELECT * FROM %1 WHERE BillNo = ? ORDER BY BillNo, AdjNo").arg(data::info(kind).adjust),
                {billNo});
    // An empty set is returned as it is, and callers test recordCount().
    if (rs.recordCount() > 0)
        rs.moveLast();
    return rs;
}

QString amountColumn(const data::LevyLine &line, const QString &period)
{
    if (period == u"D")
        return line.discount;
    if (period == u"F")
        return line.face;
    return line.penalty;
}

QString shownAmount(core::Money amount)
{
    return FormatNumber(amount, u"$###,###,###.00");
}

core::Money shownValue(const QString &text)
{
    return core::Money::parse(text).value_or(core::Money());
}

} // namespace lookup
