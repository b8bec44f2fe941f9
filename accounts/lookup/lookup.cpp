#include "lookup.h"

#include "dates.h"

namespace lookup {

using data::BillKind;

namespace {

/// "COALESCE(t.a, 0) + COALESCE(t.b, 0) + ...": a missing amount counts as 0.
QString sumOf(const QString &table, const QStringList &columns)
{
    QStringList terms;
    for (const QString &c : columns)
        terms.append(QStringLiteral("COALESCE(%1.%2, 0)").arg(table, c));
    return terms.join(QStringLiteral(" + "));
}

struct Sums
{
    QStringList discount, face, penalty;
};

Sums levySums(BillKind kind)
{
    Sums s;
    for (const data::LevyLine &l : data::info(kind).levyLines) {
        s.discount.append(l.discount);
        s.face.append(l.face);
        s.penalty.append(l.penalty);
    }
    return s;
}

/// The real-estate amounts: the latest snapshot's when one was joined, else the master's;
/// named, or bare for a GROUP BY.
QString reAmounts(bool named = true)
{
    const Sums s = levySums(BillKind::RealEstate);
    const auto pick = [named](const QStringList &cols, const char *as) {
        return QStringLiteral("CASE WHEN ZRAdjust.BillNo IS NULL THEN %1 ELSE %2 END")
                   .arg(sumOf(QStringLiteral("ZRMaster"), cols), sumOf(QStringLiteral("ZRAdjust"), cols))
               + (named ? QStringLiteral(" AS ") + QLatin1StringView(as) : QString());
    };
    return pick(s.discount, "Discount") + QStringLiteral(", ") + pick(s.face, "Face") + QStringLiteral(", ")
           + pick(s.penalty, "Penalty");
}

QString pcAmounts()
{
    const Sums s = levySums(BillKind::PerCapita);
    const QString m = QStringLiteral("PCMaster");
    return sumOf(m, s.discount) + QStringLiteral(" AS Discount, ") + sumOf(m, s.face) + QStringLiteral(" AS Face, ")
           + sumOf(m, s.penalty) + QStringLiteral(" AS Penalty");
}

/// The columns of a row of the named table (the master, or an address row).
QString ownerColumns(const QString &table, const QStringList &columns)
{
    QStringList out;
    for (const QString &c : columns)
        out.append(table + u'.' + c);
    return out.join(QStringLiteral(", "));
}

/// The owner block of a real-estate row beside its name and map: read for the current
/// row when a hand-over needs it (billRow), not for every row of the grid.
const QStringList &reOwnerBlock()
{
    static const QStringList columns{QStringLiteral("CoOwner"), QStringLiteral("Addr1"), QStringLiteral("Addr2"),
                                     QStringLiteral("City"),    QStringLiteral("State"), QStringLiteral("ZipCode"),
                                     QStringLiteral("ZipCode2")};
    return columns;
}

QString reStatement()
{
    const QStringList shown{QStringLiteral("Name"), QStringLiteral("Map")};
    const QStringList owner = QStringList{QStringLiteral("Name")} + reOwnerBlock() + QStringList{QStringLiteral("Map")};
    const QString flags = QStringLiteral(
        "ZRMaster.CPayFlag, ZRMaster.TPayFlag, ZRMaster.SPayFlag, ZRMaster.Pay1Flag, ZRMaster.Pay2Flag, "
        "ZRMaster.Pay3Flag, ZRMaster.AdjFlag, ZRMaster.CAddrFlag, "
        "CASE WHEN ZRAdjust.BillNo IS NULL THEN ZRMaster.HFFlag ELSE ZRAdjust.HFFlag END");
    // The bill's snapshot of the highest AdjNo, or none.
    const QString latest = QStringLiteral(
        "LEFT OUTER JOIN ZRAdjust ON ZRMaster.BillNo = ZRAdjust.BillNo AND ZRMaster.Control = ZRAdjust.Control "
        "AND ZRAdjust.AdjNo = (SELECT MAX(Adj2.AdjNo) FROM ZRAdjust Adj2 "
        "WHERE Adj2.BillNo = ZRMaster.BillNo AND Adj2.Control = ZRMaster.Control)");
    const QString amounts = reAmounts();
    // Named, so that the union's order can name them. AddrID tells an address row (the
    // lowest of those alike) from the master row (null).
    return QStringLiteral("SELECT ZRMaster.Control AS Control, ZRMaster.BillNo AS BillNo, ")
           + ownerColumns(QStringLiteral("ZRMaster"), shown) + QStringLiteral(", ZRMaster.SitusDesc1, ") + amounts
           + QStringLiteral(", ") + flags
           + QStringLiteral(" AS HFFlag, UPPER(ZRMaster.Name) AS UName, UPPER(ZRMaster.SitusStreet) AS USitusStreet, "
                            "CAST(NULL AS INTEGER) AS AddrID FROM ZRMaster ")
           + latest
           // The master rows are unique by BillNo, and an address row under the master's
           // name is not taken: only address rows can repeat one another, and those
           // alike in every column of the row and its owner block give one row.
           + QStringLiteral(" UNION ALL SELECT ZRAddress.Control, ZRMaster.BillNo, ")
           + ownerColumns(QStringLiteral("ZRAddress"), shown) + QStringLiteral(", ZRMaster.SitusDesc1, ") + amounts
           + QStringLiteral(", ") + flags
           + QStringLiteral(", UPPER(ZRAddress.Name), UPPER(ZRMaster.SitusStreet), MIN(ZRAddress.AddrID) "
                            "FROM ZRMaster INNER JOIN ZRAddress ON ZRMaster.BillNo = ZRAddress.BillNo "
                            "AND ZRMaster.Control = ZRAddress.Control AND ZRMaster.Name <> ZRAddress.Name ")
           + latest + QStringLiteral(" GROUP BY ZRAddress.Control, ZRMaster.BillNo, ")
           + ownerColumns(QStringLiteral("ZRAddress"), owner) + QStringLiteral(", ZRMaster.SitusDesc1, ")
           + reAmounts(false) + QStringLiteral(", ") + flags
           + QStringLiteral(", UPPER(ZRAddress.Name), UPPER(ZRMaster.SitusStreet) ORDER BY BillNo, Control, UName");
}

QString pcStatement(const QString &orderBy)
{
    const QStringList owner{QStringLiteral("Name"), QStringLiteral("Addr1"), QStringLiteral("Addr2"),
                            QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("ZipCode"),
                            QStringLiteral("ZipCode2")};
    const QString flags = QStringLiteral(
        "PCMaster.CPayFlag, PCMaster.TPayFlag, PCMaster.SPayFlag, PCMaster.AdjFlag, PCMaster.CAddrFlag");
    // Joined on BillNo alone, whatever the name: the union drops an address row equal to
    // its master row in every column.
    return QStringLiteral("SELECT PCMaster.Control AS Control, PCMaster.BillNo AS BillNo, ")
           + ownerColumns(QStringLiteral("PCMaster"), owner)
           + QStringLiteral(", ") + pcAmounts() + QStringLiteral(", ") + flags
           + QStringLiteral(", UPPER(PCMaster.Name) AS UName FROM PCMaster UNION "
                            "SELECT PCAddress.Control, PCAddress.BillNo, ")
           + ownerColumns(QStringLiteral("PCAddress"), owner) + QStringLiteral(", ") + pcAmounts()
           + QStringLiteral(", ") + flags
           + QStringLiteral(", UPPER(PCAddress.Name) AS UName FROM PCMaster "
                            "INNER JOIN PCAddress ON PCMaster.BillNo = PCAddress.BillNo ORDER BY ")
           + orderBy;
}

SearchPlan plan(QString sql, QStringList sort, const QString &findColumn, db::Value findValue,
                const QString &stepColumn, const QString &stepValue, bool stepUpper)
{
    SearchPlan p;
    p.sql = std::move(sql);
    p.sort = std::move(sort);
    p.criterion = {findColumn, std::move(findValue)};
    p.stepColumn = stepColumn;
    p.stepValue = stepValue;
    p.stepUpper = stepUpper;
    return p;
}

QStringList split(const char *columns)
{
    return QString::fromLatin1(columns).split(QStringLiteral(", "));
}

} // namespace

QString taxpayerStatement(BillKind kind)
{
    return kind == BillKind::RealEstate ? reStatement() : pcStatement(QStringLiteral("BillNo, Control, UName, Addr1"));
}

QString receiptStatement(BillKind kind, ReceiptSearch type)
{
    const bool re = kind == BillKind::RealEstate;
    const data::KindInfo &k = data::info(kind);
    QString order;
    switch (type) {
    case ReceiptSearch::RecNum: order = QStringLiteral("Recnum"); break;
    case ReceiptSearch::Date: order = QStringLiteral("RDate, Recnum"); break;
    case ReceiptSearch::Name: order = QStringLiteral("Name, Control, Recnum"); break;
    case ReceiptSearch::Control: order = QStringLiteral("Control, Recnum"); break;
    case ReceiptSearch::Map: order = QStringLiteral("Map, Recnum"); break;
    }
    return QStringLiteral("SELECT Control, BillNo, Name, ") + (re ? QStringLiteral("Map, ") : QString())
           + QStringLiteral("RecNum, RDate, ") + sumOf(k.receipt, k.amountColumns)
           + QStringLiteral(" AS Total, VDate, CPayFlag, TPayFlag, SPayFlag")
           + (re ? QStringLiteral(", Pay1Flag, Pay2Flag, Pay3Flag") : QString())
           + (type == ReceiptSearch::Name ? QStringLiteral(", UPPER(Name) AS UName") : QString())
           + QStringLiteral(" FROM ") + k.receipt + QStringLiteral(" ORDER BY ") + order;
}

SearchPlan taxpayerSearch(BillKind kind, TaxpayerSearch type, const QString &typed)
{
    const QString upper = typed.toUpper();
    if (kind == BillKind::PerCapita) {
        switch (type) {
        case TaxpayerSearch::Bill:
            return plan(pcStatement(QStringLiteral("BillNo, Control, UName, Addr1")), {}, QStringLiteral("BillNo"),
                        typed, QStringLiteral("BillNo"), typed, false);
        case TaxpayerSearch::Control:
            return plan(pcStatement(QStringLiteral("Control, BillNo, UName, Addr1")), {}, QStringLiteral("Control"),
                        typed, QStringLiteral("Control"), typed, false);
        default:
            return plan(taxpayerStatement(kind), split("UName, BillNo"), QStringLiteral("UName"), upper,
                        QStringLiteral("Name"), upper, true);
        }
    }
    const QString sql = taxpayerStatement(kind);
    switch (type) {
    case TaxpayerSearch::Name:
        return plan(sql, split("UName, BillNo"), QStringLiteral("UName"), upper, QStringLiteral("Name"), upper, true);
    case TaxpayerSearch::Situs:
        return plan(sql, split("USitusStreet, SitusDesc1, Name, BillNo"), QStringLiteral("USitusStreet"), upper,
                    QStringLiteral("USitusStreet"), upper, true);
    case TaxpayerSearch::Bill:
        return plan(sql, split("BillNo"), QStringLiteral("BillNo"), typed, QStringLiteral("BillNo"), typed, false);
    case TaxpayerSearch::Control:
        return plan(sql, split("Control"), QStringLiteral("Control"), typed, QStringLiteral("Control"), typed, false);
    case TaxpayerSearch::Map:
        return plan(sql, split("Map, UName, BillNo"), QStringLiteral("Map"), typed, QStringLiteral("Map"), typed,
                    false);
    }
    return {};
}

SearchPlan receiptSearch(BillKind kind, ReceiptSearch type, const QString &typed)
{
    const QString sql = receiptStatement(kind, type);
    switch (type) {
    case ReceiptSearch::RecNum:
        return plan(sql, {}, QStringLiteral("RecNum"), typed, QStringLiteral("RecNum"), typed, false);
    case ReceiptSearch::Date:
        return plan(sql, {}, QStringLiteral("RDate"), db::Value(core::parseDate(typed).value_or(QDate())), QString(),
                    QString(), false);
    // Texts sort here, as the taxpayer grids do: a server's collation orders punctuation
    // otherwise than SQLite.
    case ReceiptSearch::Name:
        return plan(sql, split("UName, Control, RecNum"), QStringLiteral("UName"), typed.toUpper(),
                    QStringLiteral("UName"), typed.toUpper(), false);
    case ReceiptSearch::Control:
        return plan(sql, split("Control, RecNum"), QStringLiteral("Control"), typed, QStringLiteral("Control"), typed,
                    false);
    case ReceiptSearch::Map:
        return plan(sql, split("Map, RecNum"), QStringLiteral("Map"), typed, QStringLiteral("Map"), typed, false);
    }
    return {};
}

bool open(db::ResultSet &result, db::Connection &c, const SearchPlan &plan)
{
    result.open(c, plan.sql);
    if (result.recordCount() == 0)
        return false;
    if (!plan.sort.isEmpty())
        result.sort(plan.sort);
    return true;
}

bool find(db::ResultSet &result, const SearchPlan &plan)
{
    if (result.findFirst(plan.criterion.column, plan.criterion.value))
        return true;
    result.moveLast();
    return false;
}

void stepForward(db::ResultSet &result, const SearchPlan &plan)
{
    if (plan.stepColumn.isEmpty())
        return;
    const int k = result.indexOf(plan.stepColumn);
    const auto key = [&] {
        const QString v = result.value(result.position(), k).toString();
        return plan.stepUpper ? v.toUpper() : v;
    };
    while (result.position() + 1 < result.recordCount()
           && QString::compare(key(), plan.stepValue, Qt::CaseSensitive) < 0)
        result.moveNext();
}

void position(db::ResultSet &result, const SearchPlan &plan)
{
    if (find(result, plan))
        stepForward(result, plan);
}

bool mapDiffers(const db::ResultSet &result, const QString &typed)
{
    if (typed.trimmed().isEmpty() || result.bof() || result.eof())
        return false;
    return result.field(u"Map").toString() != typed;
}

void page(db::ResultSet &result, bool forward)
{
    if (!result.isOpen() || (forward ? result.eof() : result.bof()))
        return;
    for (int i = 0; i < PageRows; ++i) {
        if (forward) {
            result.moveNext();
            if (result.eof())
                return;
        } else {
            result.movePrevious();
            if (result.bof())
                return;
        }
    }
}

db::Recordset billRow(db::Connection &c, BillKind kind, const db::ResultSet &result)
{
    const db::Recordset row = result.current();
    if (kind != BillKind::RealEstate || row.bof() || row.eof())
        return row;
    const db::Value &addrId = result.field(u"AddrID");
    const db::Value billNo = result.field(u"BillNo");
    const QString columns = reOwnerBlock().join(QStringLiteral(", "));
    const db::Recordset owner =
        addrId.isNull()
            ? c.query(QStringLiteral("SELECT %1 FROM ZRMaster WHERE BillNo = ?").arg(columns), {billNo})
            : c.query(QStringLiteral("SELECT %1 FROM ZRAddress WHERE BillNo = ? AND AddrID = ?").arg(columns),
                      {billNo, addrId});
    QStringList names = result.fieldNames();
    std::vector<db::Value> values;
    for (int i = 0; i < names.size(); ++i)
        values.push_back(result.value(result.position(), i));
    for (const QString &name : reOwnerBlock()) {
        names.append(name);
        values.push_back(owner.eof() ? db::Value() : owner.field(name));
    }
    return db::Recordset::fromParts(names, {values});
}

bool requery(db::ResultSet &result, const Criterion &criterion)
{
    if (!result.isOpen() || result.eof())
        return false;
    result.requery();
    result.findFirst(criterion.column, criterion.value);
    return true;
}

} // namespace lookup
