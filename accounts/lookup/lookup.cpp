/*
 * Builds the SQL and the search plans for the taxpayer and receipt lookups, and moves a result's
 * cursor to the typed entry. The taxpayer statement is a union of master rows and address rows,
 * and one list of parts yields both its text and the key expressions for reading each part in
 * order. A plan carries the SQL, the order, the criterion and an optional value to step to; open
 * and position need the same plan, since a paged read starts at its criterion. After that, page
 * moves through the rows, billRow makes a record of the current one, and requery runs the query
 * again.
 */
#include "lookup.h"

#include "connection.h"
#include "dates.h"

#include <QHash>

namespace lookup {

using data::BillKind;

namespace {

/// "COALESCE(t.a, 0) + COALESCE(t.b, 0) + ...": a missing amount counts as 0.
QString sumOf(const QString &table, const QStringList &columns)
{
    QStringList terms;
    // Without COALESCE a single null would make the whole sum null: 100 + null is null, while here
    // it is 100. The list must hold at least one column, as an empty one gives an empty string and
    // no SQL expression.
    for (const QString &c : columns)
        terms.append(QStringLiteral("COALESCE(%1.%2, 0)").arg(table, c));
    return terms.join(QStringLiteral(" + "));
}

// Amount column names of one bill kind, a list for each level. The three lists have one entry per
// levy line, in the same order, and sumOf turns each list into one total.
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

/// The owner block of a real-estate row beside its name and map: read for the current
/// row when a hand-over needs it (billRow), not for every row of the grid.
const QStringList &reOwnerBlock()
{
    // billRow both selects and appends by this list, so a column added here reaches its record.
    // The list of alike columns in reParts has to gain it too, or address rows that differ only in
    // that column would be merged.
    static const QStringList columns{QStringLiteral("CoOwner"), QStringLiteral("Addr1"), QStringLiteral("Addr2"),
                                     QStringLiteral("City"),    QStringLiteral("State"), QStringLiteral("ZipCode"),
                                     QStringLiteral("ZipCode2")};
    return columns;
}

/// "a.X IS NOT DISTINCT FROM b.X AND ...": two rows alike in those columns, nulls alike.
QString alikeIn(const QString &a, const QString &b, const QStringList &columns)
{
    QStringList out;
    // A plain = yields null when both sides are null, so two rows that both lack Addr2 would count
    // as different. For "Alike", "ZRAddress" and Addr2 the term is Alike.Addr2 IS NOT DISTINCT
    // FROM ZRAddress.Addr2.
    for (const QString &c : columns)
        out << QStringLiteral("%1.%3 IS NOT DISTINCT FROM %2.%3").arg(a, b, c);
    return out.join(QStringLiteral(" AND "));
}

/// The columns of a part of the union, each named as the grid and the searches read it.
QString named(const QList<std::pair<QString, const char *>> &columns)
{
    QStringList out;
    // UNION ALL matches columns by position, so the parts of one statement must list the same
    // columns in the same order. Each kind ensures this by building both of its parts through one
    // row lambda.
    for (const auto &[expression, name] : columns)
        out << expression + QStringLiteral(" AS ") + QLatin1StringView(name);
    return QStringLiteral("SELECT ") + out.join(QStringLiteral(", "));
}

/// A part of the union with its expression for each column the searches order by.
struct Part
{
    db::ResultSet::Arm arm;
    QHash<QString, QString> keys; ///< the order's column -> its expression (none: null)
};

// UNION ALL removes no duplicates, so the joins and WHERE of each part must keep repeated rows
// out. No ORDER BY is added; the order travels in the plan.
QString statementOf(const QList<Part> &parts)
{
    QStringList out;
    for (const Part &p : parts)
        out << p.arm.select + QStringLiteral(" FROM ") + p.arm.tables +
                   (p.arm.joins.isEmpty() ? QString() : u' ' + p.arm.joins) +
                   (p.arm.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + p.arm.where);
    return out.join(QStringLiteral(" UNION ALL "));
}

// Both parts take the situs, the flags and the amounts from the master row and its latest
// snapshot. Only Control, Name, Map and AddrID depend on the part, so an address row shows the
// amounts of its bill under another name.
QList<Part> reParts()
{
    const auto flags = [](const QString &adjust) {
        QList<std::pair<QString, const char *>> out;
        for (const char *f :
             {"CPayFlag", "TPayFlag", "SPayFlag", "Pay1Flag", "Pay2Flag", "Pay3Flag", "AdjFlag", "CAddrFlag"})
            out.append({QStringLiteral("ZRMaster.") + QLatin1StringView(f), f});
        // HFFlag is the one flag that follows the snapshot; the others come from the master row
        // even when the bill has a snapshot.
        out.append({QStringLiteral("CASE WHEN %1.BillNo IS NULL THEN ZRMaster.HFFlag ELSE %1.HFFlag END").arg(adjust),
                    "HFFlag"});
        return out;
    };
    const Sums s = levySums(BillKind::RealEstate);
    // The test is on the snapshot's BillNo, not on each amount, so a snapshot replaces the
    // master's amounts as a whole. With a face of 100 in the master and null in the snapshot, that
    // column adds 0, not 100.
    const auto pick = [&](const QStringList &cols) {
        return QStringLiteral("CASE WHEN ZRAdjust.BillNo IS NULL THEN %1 ELSE %2 END")
            .arg(sumOf(QStringLiteral("ZRMaster"), cols), sumOf(QStringLiteral("ZRAdjust"), cols));
    };
    // The bill's snapshot of the highest AdjNo, or none: a column, never a row more.
    const QString latest = QStringLiteral(
        "LEFT OUTER JOIN ZRAdjust ON ZRMaster.BillNo = ZRAdjust.BillNo AND ZRMaster.Control = ZRAdjust.Control "
        "AND ZRAdjust.AdjNo = (SELECT MAX(Adj2.AdjNo) FROM ZRAdjust Adj2 "
        "WHERE Adj2.BillNo = ZRMaster.BillNo AND Adj2.Control = ZRMaster.Control)");
    // The rows of a bill or of an address row; AddrID tells an address row from the
    // master row (null).
    const auto row = [&](const QString &owner, const QString &addrId) {
        QList<std::pair<QString, const char *>> c{{owner + QStringLiteral(".Control"), "Control"},
                                                  {QStringLiteral("ZRMaster.BillNo"), "BillNo"},
                                                  {owner + QStringLiteral(".Name"), "Name"},
                                                  {owner + QStringLiteral(".Map"), "Map"},
                                                  {QStringLiteral("ZRMaster.SitusDesc1"), "SitusDesc1"},
                                                  {pick(s.discount), "Discount"},
                                                  {pick(s.face), "Face"},
                                                  {pick(s.penalty), "Penalty"}};
        c += flags(QStringLiteral("ZRAdjust"));
        c += QList<std::pair<QString, const char *>>{{QStringLiteral("UPPER(%1.Name)").arg(owner), "UName"},
                                                     {QStringLiteral("UPPER(ZRMaster.SitusStreet)"), "USitusStreet"},
                                                     {QStringLiteral("ZRMaster.SitusStreet"), "SitusStreet"},
                                                     {addrId, "AddrID"}};
        return named(c);
    };
    const QString master = QStringLiteral("ZRMaster"), address = QStringLiteral("ZRAddress");
    // Maps each order column to the plain table column behind it. A column used in a real-estate
    // order of taxpayerPlan needs an entry here: a missing one gives an empty key, which stands
    // for null.
    const auto keys = [](const QString &owner, const QString &addrId) {
        return QHash<QString, QString>{{QStringLiteral("Name"), owner + QStringLiteral(".Name")},
                                       {QStringLiteral("BillNo"), owner + QStringLiteral(".BillNo")},
                                       {QStringLiteral("Control"), owner + QStringLiteral(".Control")},
                                       {QStringLiteral("Map"), owner + QStringLiteral(".Map")},
                                       {QStringLiteral("AddrID"), addrId},
                                       {QStringLiteral("SitusStreet"), QStringLiteral("ZRMaster.SitusStreet")},
                                       {QStringLiteral("SitusDesc1"), QStringLiteral("ZRMaster.SitusDesc1")}};
    };
    // The cast gives the null a type in the column that the address part fills with AddrID. The
    // empty string handed to keys says the same for the order: this part has no AddrID expression.
    Part bills{{row(master, QStringLiteral("CAST(NULL AS INTEGER)")), master, latest, QString(), {}},
               keys(master, QString())};
    // An address row under the master's name is not taken, and of the address rows
    // alike in every column of the row and its owner block only the lowest is.
    const QStringList alike{QStringLiteral("Control"), QStringLiteral("Name"),  QStringLiteral("Map"),
                            QStringLiteral("CoOwner"), QStringLiteral("Addr1"), QStringLiteral("Addr2"),
                            QStringLiteral("City"),    QStringLiteral("State"), QStringLiteral("ZipCode"),
                            QStringLiteral("ZipCode2")};
    // A null name on either side makes <> yield null, so the inner join drops that address row
    // too. If rows 3, 5 and 8 of a bill are alike, 5 and 8 both find the lower row 3 and drop out,
    // and only 3 stays.
    Part others{{row(address, QStringLiteral("ZRAddress.AddrID")),
                 QStringLiteral("ZRMaster INNER JOIN ZRAddress ON ZRMaster.BillNo = ZRAddress.BillNo AND "
                                "ZRMaster.Control = ZRAddress.Control AND ZRMaster.Name <> ZRAddress.Name"),
                 latest,
                 QStringLiteral("NOT EXISTS (SELECT 1 FROM ZRAddress Alike WHERE Alike.BillNo = ZRAddress.BillNo AND "
                                "Alike.AddrID < ZRAddress.AddrID AND %1)")
                     .arg(alikeIn(QStringLiteral("Alike"), address, alike)),
                 {}},
                keys(address, QStringLiteral("ZRAddress.AddrID"))};
    return {bills, others};
}

// Per-capita amounts and flags come straight from PCMaster, with no snapshot joined. Address rows
// are joined by BillNo alone, so an address row may carry a Control other than its master's.
QList<Part> pcParts()
{
    const QStringList owner{QStringLiteral("Name"),    QStringLiteral("Addr1"), QStringLiteral("Addr2"),
                            QStringLiteral("City"),    QStringLiteral("State"), QStringLiteral("ZipCode"),
                            QStringLiteral("ZipCode2")};
    const Sums s = levySums(BillKind::PerCapita);
    const QString m = QStringLiteral("PCMaster");
    const auto row = [&](const QString &table) {
        QList<std::pair<QString, const char *>> c{{table + QStringLiteral(".Control"), "Control"},
                                                  {table + QStringLiteral(".BillNo"), "BillNo"}};
        // These are the same seven columns as in owner above and must stay so: rows are told apart
        // and ordered by that list, and the order columns have to be present in the SELECT.
        static const char *const names[] = {"Name", "Addr1", "Addr2", "City", "State", "ZipCode", "ZipCode2"};
        for (const char *n : names)
            c.append({table + u'.' + QLatin1StringView(n), n});
        c += QList<std::pair<QString, const char *>>{
            {sumOf(m, s.discount), "Discount"}, {sumOf(m, s.face), "Face"}, {sumOf(m, s.penalty), "Penalty"}};
        for (const char *f : {"CPayFlag", "TPayFlag", "SPayFlag", "AdjFlag", "CAddrFlag"})
            c.append({QStringLiteral("PCMaster.") + QLatin1StringView(f), f});
        c.append({QStringLiteral("UPPER(%1.Name)").arg(table), "UName"});
        return named(c);
    };
    const auto keys = [&](const QString &table) {
        // There is no AddrID here, because per-capita rows are told apart by their contents; every
        // owner column therefore needs its own key.
        QHash<QString, QString> out;
        for (const QString &c : owner + QStringList{QStringLiteral("BillNo"), QStringLiteral("Control")})
            out.insert(c, table + u'.' + c);
        return out;
    };
    // An address row is its own row where it differs from its master row, and from
    // the bill's address rows before it, in the control or the owner block.
    const QString address = QStringLiteral("PCAddress");
    const QStringList alike = QStringList{QStringLiteral("Control")} + owner;
    // An address row that differs from its master only in ZipCode2 is kept, and one equal in
    // Control and all seven owner columns is left out. If rows 2 and 4 match each other but not
    // the master, only 2 is kept. NOT works here because IS NOT DISTINCT FROM gives true or false,
    // never null.
    return {{{row(m), m, QString(), QString(), {}}, keys(m)},
            {{row(address),
              QStringLiteral("PCMaster INNER JOIN PCAddress ON PCMaster.BillNo = PCAddress.BillNo"),
              QString(),
              QStringLiteral("NOT (%1) AND NOT EXISTS (SELECT 1 FROM PCAddress Alike WHERE Alike.BillNo = "
                             "PCAddress.BillNo AND Alike.AddrID < PCAddress.AddrID AND %2)")
                  .arg(alikeIn(address, m, alike), alikeIn(QStringLiteral("Alike"), address, alike)),
              {}},
             keys(address)}};
}

QList<Part> partsOf(BillKind kind)
{
    // Any kind other than real estate takes the per-capita parts.
    return kind == BillKind::RealEstate ? reParts() : pcParts();
}

// The find pair and the step pair are separate because a search may find by one column and step by
// another, or not step at all when stepColumn is empty. The find value is a db::Value so that a
// date can be sought as a date, while stepping compares text.
SearchPlan plan(QString sql, QStringList order, const QString &findColumn, db::Value findValue,
                const QString &stepColumn, const QString &stepValue, bool stepUpper)
{
    SearchPlan p;
    p.sql = std::move(sql);
    p.order = std::move(order);
    p.criterion = {findColumn, std::move(findValue)};
    p.stepColumn = stepColumn;
    p.stepValue = stepValue;
    p.stepUpper = stepUpper;
    return p;
}

QStringList split(const char *columns)
{
    // The separator is a comma and one space exactly; "Name,BillNo" would stay a single column
    // name.
    return QString::fromLatin1(columns).split(QStringLiteral(", "));
}

} // namespace

QString taxpayerStatement(BillKind kind)
{
    return statementOf(partsOf(kind));
}

QString receiptStatement(BillKind kind, ReceiptSearch type)
{
    const bool re = kind == BillKind::RealEstate;
    const data::KindInfo &k = data::info(kind);
    // Every order ends in the record number, so receipts of the same date, name, control or map
    // come in record order.
    QString order;
    switch (type) {
    case ReceiptSearch::RecNum:
        order = QStringLiteral("Recnum");
        break;
    case ReceiptSearch::Date:
        order = QStringLiteral("RDate, Recnum");
        break;
    case ReceiptSearch::Name:
        order = QStringLiteral("Name, Control, Recnum");
        break;
    case ReceiptSearch::Control:
        order = QStringLiteral("Control, Recnum");
        break;
    case ReceiptSearch::Map:
        order = QStringLiteral("Map, Recnum");
        break;
    }
    // Map and the three instalment flags are in the result only for real estate, and UName only
    // for a name search, so a reader of those fields must know the kind and the search type.
    return QStringLiteral("SELECT Control, BillNo, Name, ") + (re ? QStringLiteral("Map, ") : QString()) +
           QStringLiteral("RecNum, RDate, ") + sumOf(k.receipt, k.amountColumns) +
           QStringLiteral(" AS Total, VDate, CPayFlag, TPayFlag, SPayFlag") +
           (re ? QStringLiteral(", Pay1Flag, Pay2Flag, Pay3Flag") : QString()) +
           (type == ReceiptSearch::Name ? QStringLiteral(", UPPER(Name) AS UName") : QString()) +
           QStringLiteral(" FROM ") + k.receipt + QStringLiteral(" ORDER BY ") + order;
}

namespace {

SearchPlan taxpayerPlan(BillKind kind, TaxpayerSearch type, const QString &typed)
{
    // Name and situs searches use the upper-cased entry; bill, control and map searches use the
    // text as typed.
    const QString upper = typed.toUpper();
    const QString sql = taxpayerStatement(kind);
    // Each order ends in columns that tell every two rows apart: a real-estate row by its
    // bill and address row (none for the master's), a per-capita row by its bill, control
    // and owner block, which the union keeps distinct.
    if (kind == BillKind::PerCapita) {
        const char *const owner = "Addr1, Addr2, City, State, ZipCode, ZipCode2";
        switch (type) {
        case TaxpayerSearch::Bill:
            return plan(sql, split("BillNo, Control, Name") + split(owner), QStringLiteral("BillNo"), typed,
                        QStringLiteral("BillNo"), typed, false);
        case TaxpayerSearch::Control:
            return plan(sql, split("Control, BillNo, Name") + split(owner), QStringLiteral("Control"), typed,
                        QStringLiteral("Control"), typed, false);
        // Situs and map searches land here too, since the per-capita statement has neither column,
        // and are run as name searches.
        default:
            return plan(sql, split("Name, BillNo, Control") + split(owner), QStringLiteral("Name"), upper,
                        QStringLiteral("Name"), upper, true);
        }
    }
    switch (type) {
    case TaxpayerSearch::Name:
        return plan(sql, split("Name, BillNo, Control, AddrID"), QStringLiteral("Name"), upper, QStringLiteral("Name"),
                    upper, true);
    case TaxpayerSearch::Situs:
        // The find goes by SitusStreet, which is also the leading order column, while the step
        // reads the upper-cased USitusStreet.
        return plan(sql, split("SitusStreet, SitusDesc1, Name, BillNo, Control, AddrID"), QStringLiteral("SitusStreet"),
                    upper, QStringLiteral("USitusStreet"), upper, true);
    case TaxpayerSearch::Bill:
        return plan(sql, split("BillNo, Control, Name, AddrID"), QStringLiteral("BillNo"), typed,
                    QStringLiteral("BillNo"), typed, false);
    case TaxpayerSearch::Control:
        return plan(sql, split("Control, BillNo, Name, AddrID"), QStringLiteral("Control"), typed,
                    QStringLiteral("Control"), typed, false);
    case TaxpayerSearch::Map:
        return plan(sql, split("Map, Name, BillNo, Control, AddrID"), QStringLiteral("Map"), typed,
                    QStringLiteral("Map"), typed, false);
    }
    // Reached only for a value outside the enumeration; the plan then has no SQL.
    return {};
}

} // namespace

SearchPlan taxpayerSearch(BillKind kind, TaxpayerSearch type, const QString &typed)
{
    // The SQL in the plan and the arms added below both come from partsOf for the same kind, so
    // they describe the same parts in the same order.
    SearchPlan p = taxpayerPlan(kind, type, typed);
    // Each part read by key in the plan's order.
    for (const Part &part : partsOf(kind)) {
        db::ResultSet::Arm arm = part.arm;
        // Keys line up with the order by index. For Name, BillNo, Control, AddrID the master part
        // gets ZRMaster.Name, ZRMaster.BillNo, ZRMaster.Control and an empty key, and the address
        // part gets the four ZRAddress columns.
        for (const QString &column : std::as_const(p.order))
            arm.keys << part.keys.value(column);
        p.arms << arm;
    }
    return p;
}

SearchPlan receiptSearch(BillKind kind, ReceiptSearch type, const QString &typed)
{
    const QString sql = receiptStatement(kind, type);
    switch (type) {
    case ReceiptSearch::RecNum:
        // The empty order makes open run the statement as a whole, sorted by its own ORDER BY,
        // instead of paging it.
        return plan(sql, {}, QStringLiteral("RecNum"), typed, QStringLiteral("RecNum"), typed, false);
    case ReceiptSearch::Date:
        // Text that does not parse as a date becomes a null QDate. With no step column,
        // stepForward returns at once and the cursor stays where find left it.
        return plan(sql, {}, QStringLiteral("RDate"), db::Value(core::parseDate(typed).value_or(QDate())), QString(),
                    QString(), false);
    // Texts sort here, as the taxpayer grids do: a server's collation orders punctuation
    // otherwise than SQLite.
    case ReceiptSearch::Name:
        // The statement already upper-cases UName, so the step needs no upper-casing of its own.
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
    // A paged result is read from the criterion's place: find then reads nothing more.
    if (plan.order.isEmpty())
        result.open(c, plan.sql);
    else if (!plan.arms.isEmpty())
        result.openPaged(c, plan.sql, plan.arms, plan.order, plan.criterion.column, plan.criterion.value);
    else
        result.openPaged(c, plan.sql, plan.order, plan.criterion.column, plan.criterion.value);
    // False means that the result has no rows at all; whether the criterion was met is for find to
    // say.
    return result.recordCount() > 0;
}

bool find(db::ResultSet &result, const SearchPlan &plan)
{
    if (result.findFirst(plan.criterion.column, plan.criterion.value))
        return true;
    // A miss leaves the cursor on the last row rather than past the end, so a result with rows
    // still has a current one.
    result.moveLast();
    return false;
}

void stepForward(db::ResultSet &result, const SearchPlan &plan)
{
    if (plan.stepColumn.isEmpty())
        return;
    // The column is looked up once, while key reads the value anew at each position.
    const int k = result.indexOf(plan.stepColumn);
    const auto key = [&] {
        const QString v = result.value(result.position(), k).toString();
        return plan.stepUpper ? v.toUpper() : v;
    };
    // Moves on while the row's text sorts before the step value, and stops on the last row at the
    // latest. For "SMITH" with stepUpper, "Sanders" is passed and "Smith" stops the walk. The
    // comparison is of text, so "10" sorts before "9".
    while (QString::compare(key(), plan.stepValue, Qt::CaseSensitive) < 0 && result.hasNext())
        result.moveNext();
}

void position(db::ResultSet &result, const SearchPlan &plan)
{
    // Stepping follows only a successful find; after a miss the cursor stays on the last row.
    if (find(result, plan))
        stepForward(result, plan);
}

bool mapDiffers(const db::ResultSet &result, const QString &typed)
{
    // A blank entry or a cursor off the rows counts as no difference. Otherwise the typed text is
    // compared untrimmed and case-sensitively, so a trailing space makes it differ.
    if (typed.trimmed().isEmpty() || result.bof() || result.eof())
        return false;
    return result.field(u"Map").toString() != typed;
}

void page(db::ResultSet &result, bool forward)
{
    // A cursor already past the end in the asked direction is not moved again.
    if (!result.isOpen() || (forward ? result.eof() : result.bof()))
        return;
    for (int i = 0; i < PageRows; ++i) {
        if (forward) {
            result.moveNext();
            // Running out of rows ends the page early and leaves the cursor past the end, where
            // the caller can see it by eof, or by bof when going back.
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
    // Per-capita rows already carry their owner block, and a cursor off the rows has no bill to
    // look up, so both return the current record unchanged.
    if (kind != BillKind::RealEstate || row.bof() || row.eof())
        return row;
    const db::Value &addrId = result.field(u"AddrID");
    const db::Value billNo = result.field(u"BillNo");
    const QString columns = reOwnerBlock().join(QStringLiteral(", "));
    // A null AddrID marks a master row, whose owner block is in ZRMaster; otherwise bill number
    // and AddrID together pick the ZRAddress row. The column names come from the fixed list, and
    // the values are bound as parameters.
    const db::Recordset owner =
        addrId.isNull()
            ? c.query(QStringLiteral("SELECT %1 FROM ZRMaster WHERE BillNo = ?").arg(columns), {billNo})
            : c.query(QStringLiteral("SELECT %1 FROM ZRAddress WHERE BillNo = ? AND AddrID = ?").arg(columns),
                      {billNo, addrId});
    QStringList names = result.fieldNames();
    std::vector<db::Value> values;
    // Values are gathered in the order of fieldNames, because fromParts receives names and values
    // as two lists that must match by index.
    for (int i = 0; i < names.size(); ++i)
        values.push_back(result.value(result.position(), i));
    for (const QString &name : reOwnerBlock()) {
        names.append(name);
        // If the owner row is gone by now, its columns are still added, as nulls, so the record
        // has the same fields either way.
        values.push_back(owner.eof() ? db::Value() : owner.field(name));
    }
    return db::Recordset::fromParts(names, {values});
}

bool requery(db::ResultSet &result, const Criterion &criterion)
{
    // A closed result, or a cursor past the end, is left as it is and the query is not run.
    if (!result.isOpen() || result.eof())
        return false;
    result.requery();
    // The cursor is placed afresh by the criterion after the rerun. The outcome of the find is not
    // passed on: true says that the query was run again, not that a matching row was found.
    result.findFirst(criterion.column, criterion.value);
    return true;
}

} // namespace lookup
