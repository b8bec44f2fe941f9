#include "verify.h"
#include "transaction.h"

#include "conventions.h"
#include "readtransaction.h"
#include "verifytexts.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <stdexcept>

using data::BillKind;
using data::TaxingBody;

namespace verify {

namespace {

constexpr std::array<TaxingBody, 3> Bodies{TaxingBody::County, TaxingBody::Municipality, TaxingBody::School};

QString payFlagColumn(TaxingBody body)
{
    switch (body) {
    case TaxingBody::County:
        return QStringLiteral("CPayFlag");
    case TaxingBody::Municipality:
        return QStringLiteral("TPayFlag");
    case TaxingBody::School:
        return QStringLiteral("SPayFlag");
    }
    return {};
}

/// The face columns a receipt is compared on, for the body it paid: real estate every
/// face of the body's levy lines; per capita the per-capita face alone (the occupation
/// columns take no part).
QStringList comparedFaces(BillKind kind, TaxingBody body)
{
    if (kind == BillKind::PerCapita) {
        switch (body) {
        case TaxingBody::County:
            return {QStringLiteral("CPerCapita")};
        case TaxingBody::Municipality:
            return {QStringLiteral("TPerCapita")};
        case TaxingBody::School:
            return {QStringLiteral("SPerCapita")};
        }
    }
    QStringList faces;
    for (const data::LevyLine &line : data::info(kind).levyLines)
        if (line.body == body)
            faces << line.face;
    return faces;
}

/// Every compared face of the kind, in body order.
QStringList allFaces(BillKind kind)
{
    QStringList faces;
    for (TaxingBody body : Bodies)
        faces << comparedFaces(kind, body);
    return faces;
}

/// The key a bill or receipt number is matched by: the columns compare without regard
/// to letter case, as the database compares them.
QString keyOf(const db::Value &number)
{
    return number.toString().toCaseFolded();
}

/// Where the rows of the bill at first end: a walk keeps a bill's rows together.
size_t billEnd(const db::RowList &all, size_t first, int billNo)
{
    const QString bill = keyOf(all[first][size_t(billNo)]);
    size_t end = first;
    while (end < all.size() && keyOf(all[end][size_t(billNo)]) == bill)
        ++end;
    return end;
}

/// Amounts are equal when they are the same as stored; a null on either side is no difference.
bool sameAmount(const db::Value &a, const db::Value &b)
{
    return a.isNull() || b.isNull() || a.toDouble() == b.toDouble();
}

/// Flags are the same text with letter case significant; a null on either side is no difference.
bool sameFlag(const db::Value &a, const db::Value &b)
{
    return a.isNull() || b.isNull() || a.toString() == b.toString();
}

bool isExonerated(const db::Value &flag)
{
    return flag.toString().trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
}

void execute(db::Connection &c, const Statement &st)
{
    c.execute(st.sql, st.params);
}

/// The face columns the cross-references read, prefixed with a table's alias.
QString facesOf(BillKind kind, const QString &alias)
{
    QStringList out;
    for (const QString &f : allFaces(kind))
        out << alias + u'.' + f;
    return out.join(QStringLiteral(", "));
}

QString kindPrefix(BillKind kind)
{
    return kind == BillKind::RealEstate ? QStringLiteral("Real Estate Bill # ") : QStringLiteral("Per Capita Bill # ");
}

Finding finding(const QString &what, const QString &reenter)
{
    return {what, QStringLiteral("Action required by user: Re-enter the ") + reenter + u'.', true};
}

/// Field indexes of a recordset, looked up once.
struct Columns
{
    explicit Columns(const db::Recordset &rs) : m_rs(rs) {}
    int operator()(const QString &name) const
    {
        const int i = m_rs.indexOf(name);
        if (i < 0)
            throw std::logic_error("verify: a column the query names is missing");
        return i;
    }

private:
    const db::Recordset &m_rs;
};

} // namespace

QString boxTitle()
{
    return QStringLiteral("Verify Data");
}

Statement lockStatement(BillKind kind)
{
    // It changes nothing, but as a write it locks SQLite's whole file and, on a server,
    // every master row of the kind, which each payment, void, adjustment and address
    // change writes before it commits. So no bill's flags or rows change between the
    // phase's reads and its repairs.
    return {QStringLiteral("UPDATE %1 SET AdjFlag = AdjFlag").arg(data::info(kind).master), {}};
}

data::RowCursor::Statement Walk::rows() const
{
    return {select + QStringLiteral(" WHERE ") +
                (conditions.isEmpty() ? QStringLiteral("1 = 1") : conditions.join(QStringLiteral(" AND "))),
            params};
}

data::RowCursor::Forward Walk::forward() const
{
    data::RowCursor::Forward f;
    for (const QString &column : order)
        f.order.append({column, f.order.isEmpty() ? keyField : QString()});
    f.rows = BlockRows;
    f.wholeGroups = wholeGroups;
    return f;
}

Statement Walk::block(const db::Value &after, int rows) const
{
    const data::RowCursor::Statement st =
        data::RowCursor::forwardBlock(this->rows(), forward(), after.isNull() ? db::Params() : db::Params{after}, rows);
    return {st.sql, st.params};
}

void walk(db::Connection &c, const Walk &w, const std::function<void(const db::Recordset &, int)> &each)
{
    data::RowCursor cursor(c, w.rows(), w.forward());
    while (const int taken = cursor.nextBlock())
        each(cursor.block(), taken);
}

Walk repairWalk(BillKind kind)
{
    const data::KindInfo &k = data::info(kind);
    // A voided receipt carries its flags too; an empty flag is none.
    const QString carried = QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM %1 r WHERE r.BillNo = m.BillNo AND "
                                           "TRIM(r.%2) <> ?) THEN 1 ELSE 0 END AS %2Carried");
    Walk w;
    w.select = QStringLiteral("SELECT m.BillNo, m.AdjFlag, m.CAddrFlag, m.CPayFlag, m.TPayFlag, m.SPayFlag, "
                              "CASE WHEN EXISTS (SELECT 1 FROM %2 a WHERE a.BillNo = m.BillNo) THEN 1 ELSE 0 END AS "
                              "HasSnapshot, "
                              "CASE WHEN EXISTS (SELECT 1 FROM %3 a WHERE a.BillNo = m.BillNo) THEN 1 ELSE 0 END AS "
                              "HasAddress, %4, %5, %6 FROM %1 m")
                   .arg(k.master, k.adjust, k.address, carried.arg(k.receipt, payFlagColumn(TaxingBody::County)),
                        carried.arg(k.receipt, payFlagColumn(TaxingBody::Municipality)),
                        carried.arg(k.receipt, payFlagColumn(TaxingBody::School)));
    w.params = {QString(), QString(), QString()};
    w.order = {QStringLiteral("m.BillNo")};
    w.keyField = QStringLiteral("BillNo");
    return w;
}

QString clearFlagStatement(BillKind kind, const QString &column)
{
    return QStringLiteral("UPDATE %1 SET %2 = ? WHERE BillNo = ?").arg(data::info(kind).master, column);
}

Walk receiptWalk(BillKind kind)
{
    const data::KindInfo &k = data::info(kind);
    Walk w;
    w.select = QStringLiteral("SELECT r.BillNo, m.BillNo AS MasterBillNo, m.CPayFlag AS MasterFlag, "
                              "CASE WHEN r.Recnum IN (SELECT v.Recnum FROM %3 v) THEN 1 ELSE 0 END AS Voided "
                              "FROM %1 r LEFT JOIN %2 m ON m.BillNo = r.BillNo")
                   .arg(k.receipt, k.master, k.voidReceipt);
    w.conditions = {QStringLiteral("TRIM(r.CPayFlag) <> ?"), QStringLiteral("r.BillNo IS NOT NULL")};
    w.params = {QString()};
    w.order = {QStringLiteral("r.BillNo"), QStringLiteral("r.Recnum")};
    w.keyField = QStringLiteral("BillNo");
    w.wholeGroups = true;
    return w;
}

Statement receiptsWithoutBillNo(BillKind kind)
{
    return {QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TRIM(CPayFlag) <> ? AND BillNo IS NULL")
                .arg(data::info(kind).receipt),
            {QString()}};
}

Walk snapshotWalk(BillKind kind)
{
    const data::KindInfo &k = data::info(kind);
    Walk w;
    w.select = QStringLiteral("SELECT a.BillNo, m.BillNo AS MasterBillNo, m.AdjFlag AS MasterFlag, %3 FROM %1 a "
                              "LEFT JOIN %2 m ON m.BillNo = a.BillNo")
                   .arg(k.adjust, k.master, facesOf(kind, QStringLiteral("a")));
    w.order = {QStringLiteral("a.BillNo"), QStringLiteral("a.AdjNo")};
    w.keyField = QStringLiteral("BillNo");
    w.wholeGroups = true;
    return w;
}

namespace {

/// The condition of the rows after the first value (none when it is null) up to the second.
QString range(const QString &column, const db::Value &after, const db::Value &last, db::Params &params)
{
    QString sql = column + QStringLiteral(" <= ?");
    params.push_back(last);
    if (!after.isNull()) {
        sql += QStringLiteral(" AND ") + column + QStringLiteral(" > ?");
        params.push_back(after);
    }
    return sql;
}

} // namespace

Statement receiptsToCompare(BillKind kind, const db::Value &after, const db::Value &last)
{
    const data::KindInfo &k = data::info(kind);
    db::Params params;
    const QString within = range(QStringLiteral("r.BillNo"), after, last, params);
    return {QStringLiteral("SELECT r.BillNo, r.CPayFlag, r.TPayFlag, r.SPayFlag, %3 FROM %1 r WHERE %4 AND EXISTS "
                           "(SELECT 1 FROM %2 v WHERE v.BillNo = r.BillNo AND v.Recnum <> r.Recnum) ORDER BY r.BillNo, "
                           "r.Recnum")
                .arg(k.receipt, k.voidReceipt, facesOf(kind, QStringLiteral("r")), within),
            params};
}

QString snapshotRemoval(BillKind kind)
{
    return QStringLiteral("DELETE FROM %1 WHERE BillNo = ?").arg(data::info(kind).adjust);
}

Walk distributedReceipts(BillKind kind)
{
    Walk w;
    w.select = QStringLiteral("SELECT r.Recnum, r.BillNo, r.CDisbNum, r.TDisbNum, r.SDisbNum, r.CPayFlag, r.TPayFlag, "
                              "r.SPayFlag, %2 FROM %1 r")
                   .arg(data::info(kind).receipt, facesOf(kind, QStringLiteral("r")));
    w.order = {QStringLiteral("r.Recnum")};
    w.keyField = QStringLiteral("Recnum");
    return w;
}

Statement distributionRows(BillKind kind, const db::Value &after, const db::Value &last)
{
    db::Params params;
    const QString within = range(QStringLiteral("d.Recnum"), after, last, params);
    // A receipt's rows in the order of their body, so that the one compared is always the same.
    return {QStringLiteral("SELECT d.Recnum, d.CTS, d.CPayFlag, d.TPayFlag, d.SPayFlag, %2 FROM %1 d WHERE %3 "
                           "ORDER BY d.Recnum, d.CTS")
                .arg(data::info(kind).distribution, facesOf(kind, QStringLiteral("d")), within),
            params};
}

namespace {

/// The rows of a history table whose bill has no master row (a null bill number has none).
Walk withoutBill(BillKind kind, const QString &table, const QString &number, bool byBill)
{
    Walk w;
    w.select = QStringLiteral("SELECT h.%2, h.BillNo FROM %1 h").arg(table, number);
    w.conditions = {
        QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 m WHERE m.BillNo = h.BillNo)").arg(data::info(kind).master)};
    if (byBill) {
        w.order = {QStringLiteral("h.BillNo"), QStringLiteral("h.") + number};
        w.keyField = QStringLiteral("BillNo");
        w.wholeGroups = true;
    } else {
        w.order = {QStringLiteral("h.") + number};
        w.keyField = number;
    }
    return w;
}

} // namespace

Walk receiptsWithoutBill(BillKind kind)
{
    return withoutBill(kind, data::info(kind).receipt, QStringLiteral("Recnum"), false);
}

Walk snapshotsWithoutBill(BillKind kind)
{
    return withoutBill(kind, data::info(kind).adjust, QStringLiteral("AdjNo"), true);
}

Walk addressesWithoutBill(BillKind kind)
{
    return withoutBill(kind, data::info(kind).address, QStringLiteral("AddrID"), true);
}

QString municipalityWord(const data::DistrictContext &district)
{
    return district.municipalityWord(
        {QStringLiteral("Township"), QStringLiteral("Borough"), QStringLiteral("City"), QStringLiteral("City")});
}

void repairIncompleteTransactions(const Run &run, BillKind kind)
{
    db::Connection &c = run.c;
    KindCounts &n = run.counts.of(kind);
    const QString prefix = kindPrefix(kind);
    const QString word = run.municipalityWord;
    // The municipality's words in the first line: capitals on real estate, as settled on per capita.
    const QString shownWord = kind == BillKind::RealEstate ? word.toUpper() : word;

    db::Transaction tx(c);
    execute(c, lockStatement(kind));
    const auto clear = [&](const QString &column, const db::Value &bill) {
        c.execute(clearFlagStatement(kind, column), {QStringLiteral(" "), bill});
    };
    // Only repairs, a few of the bills: they wait for the commit.
    Events events;
    walk(c, repairWalk(kind), [&](const db::Recordset &rows, int taken) {
        const Columns col(rows);
        const int billNo = col(QStringLiteral("BillNo")), adjFlag = col(QStringLiteral("AdjFlag")),
                  addrFlag = col(QStringLiteral("CAddrFlag")), hasSnapshot = col(QStringLiteral("HasSnapshot")),
                  hasAddress = col(QStringLiteral("HasAddress"));
        std::array<int, 3> flag{}, carriedBy{};
        for (size_t b = 0; b < Bodies.size(); ++b) {
            flag[b] = col(payFlagColumn(Bodies[b]));
            carriedBy[b] = col(payFlagColumn(Bodies[b]) + QStringLiteral("Carried"));
        }
        for (int i = 0; i < taken; ++i) {
            const db::RowView row = rows.rows()[size_t(i)];
            const db::Value &bill = row[size_t(billNo)];
            const QString shown = bill.toString();
            ++n.bills;
            run.changed();
            // Only a capital "A" announces rows.
            if (row[size_t(adjFlag)].toString() == u"A") {
                ++n.adjustments;
                run.changed();
                if (!row[size_t(hasSnapshot)].toBool()) {
                    clear(QStringLiteral("AdjFlag"), bill);
                    ++n.adjCorrected;
                    run.changed();
                    events << finding(QStringLiteral("Bill # ") + shown +
                                          QStringLiteral(" has an incomplete ADJUSTMENT."),
                                      QStringLiteral("adjustment"));
                }
            }
            if (row[size_t(addrFlag)].toString() == u"A") {
                ++n.addresses;
                run.changed();
                if (!row[size_t(hasAddress)].toBool()) {
                    clear(QStringLiteral("CAddrFlag"), bill);
                    ++n.addrCorrected;
                    run.changed();
                    events << finding(prefix + shown + QStringLiteral(" has an incomplete ADDRESS CHANGE."),
                                      QStringLiteral("address change"));
                }
            }
            bool anyPaid = false;
            for (size_t b = 0; b < Bodies.size(); ++b)
                anyPaid = anyPaid || !data::isBlankFlag(row[size_t(flag[b])]);
            if (!anyPaid)
                continue;
            ++n.receipts;
            run.changed();
            for (size_t b = 0; b < Bodies.size(); ++b) {
                const db::Value &bodyFlag = row[size_t(flag[b])];
                // An exonerated body has no receipt: clearing its flag would make the bill payable.
                if (data::isBlankFlag(bodyFlag) || isExonerated(bodyFlag) || row[size_t(carriedBy[b])].toBool())
                    continue;
                clear(payFlagColumn(Bodies[b]), bill);
                ++n.recCorrected;
                run.changed();
                switch (Bodies[b]) {
                case TaxingBody::County:
                    events << finding(prefix + shown + QStringLiteral(" has an incomplete COUNTY RECEIPT."),
                                      QStringLiteral("county receipt"));
                    break;
                case TaxingBody::Municipality:
                    events << finding(prefix + shown + QStringLiteral(" has an incomplete ") + shownWord +
                                          QStringLiteral(" RECEIPT."),
                                      word.toLower() + QStringLiteral(" receipt"));
                    break;
                case TaxingBody::School:
                    events << finding(prefix + shown + QStringLiteral(" has an incomplete SCHOOL RECEIPT."),
                                      QStringLiteral("school receipt"));
                    break;
                }
            }
        }
    });
    tx.commit();
    run.report(events);
}

void crossReferenceReceipts(const Run &run, BillKind kind)
{
    db::Connection &c = run.c;
    KindCounts &n = run.counts.of(kind);
    const QString boxStart = kind == BillKind::RealEstate ? QStringLiteral("Receipts for Bill # ")
                                                          : QStringLiteral("PC Receipts for Bill # ");

    // Every block of one moment; a box may wait meanwhile, as the read locks nothing.
    db::ReadTransaction moment(c);
    // A receipt without a bill number has no master: passed by, only counted.
    const Statement orphans = receiptsWithoutBillNo(kind);
    for (long long i = c.scalar(orphans.sql, orphans.params).toInt(); i > 0; --i) {
        ++n.receipts2;
        run.changed();
    }
    walk(c, receiptWalk(kind), [&](const db::Recordset &rows, int taken) {
        const Columns col(rows);
        const int billNo = col(QStringLiteral("BillNo")), masterBillNo = col(QStringLiteral("MasterBillNo")),
                  masterFlag = col(QStringLiteral("MasterFlag")), voided = col(QStringLiteral("Voided"));
        const db::RowList &all = rows.rows();
        Events events;
        // The walk's rows of one bill follow one another; each of them examines the bill's
        // county receipts, the same rows, and comes to the same answer.
        for (size_t first = 0; first < size_t(taken);) {
            const size_t end = std::min(billEnd(all, first, billNo), size_t(taken));
            enum class Last { None, Standing, Voided } last = Last::None;
            bool mismatch = false;
            for (size_t i = first; i < end; ++i) {
                // A receipt that stands and is followed by another does not match.
                if (last == Last::Standing)
                    mismatch = true;
                last = all[i][size_t(voided)].toBool() ? Last::Voided : Last::Standing;
            }
            const db::RowView master = all[first];
            // A receipt whose bill has no master row is passed by here: it is listed apart.
            const bool hasMaster = !master[size_t(masterBillNo)].isNull();
            const bool paid = !data::isBlankFlag(master[size_t(masterFlag)]);
            if (!paid && last == Last::Standing)
                mismatch = true;
            if (paid && last == Last::Voided)
                mismatch = false;
            for (size_t i = first; i < end; ++i) {
                ++n.receipts2;
                run.changed();
                if (mismatch && hasMaster)
                    events << Box{boxStart + master[size_t(masterBillNo)].toString() +
                                      QStringLiteral(" do not match. Call Support."),
                                  false};
            }
            first = end;
        }
        run.report(events);
    });
}

void crossReferenceAdjustments(const Run &run, BillKind kind)
{
    db::Connection &c = run.c;
    KindCounts &n = run.counts.of(kind);
    const QString boxStart = kind == BillKind::RealEstate ? QStringLiteral("RE Receipts for Bill # ")
                                                          : QStringLiteral("PC Receipts for Bill # ");

    db::Transaction tx(c);
    execute(c, lockStatement(kind));
    // Boxes and findings of the snapshots wait for the commit.
    Events events;
    db::Value after;
    walk(c, snapshotWalk(kind), [&](const db::Recordset &snapshots, int taken) {
        const db::RowList &all = snapshots.rows();
        const Columns scol(snapshots);
        const int billNo = scol(QStringLiteral("BillNo")), masterBillNo = scol(QStringLiteral("MasterBillNo")),
                  masterFlag = scol(QStringLiteral("MasterFlag"));
        // The block's bills' receipts to compare: the last of a bill is the one compared.
        const db::Value last = all[size_t(taken - 1)][size_t(billNo)];
        const Statement toCompare = receiptsToCompare(kind, after, last);
        after = last;
        const db::Recordset receipts = c.query(toCompare.sql, toCompare.params);
        const Columns rcol(receipts);
        QHash<QString, size_t> lastReceipt;
        const int receiptBill = rcol(QStringLiteral("BillNo"));
        for (size_t i = 0; i < receipts.rows().size(); ++i)
            lastReceipt.insert(keyOf(receipts.rows()[i][size_t(receiptBill)]), i);

        // Which bodies the receipt is compared on, and the columns of each on both sides.
        struct BodyColumns
        {
            int flag;
            QList<std::pair<int, int>> faces; ///< snapshot column, receipt column
        };
        QList<BodyColumns> bodies;
        for (TaxingBody body : Bodies) {
            BodyColumns b{rcol(payFlagColumn(body)), {}};
            for (const QString &face : comparedFaces(kind, body))
                b.faces.append({scol(face), rcol(face)});
            bodies << b;
        }

        for (size_t first = 0; first < size_t(taken);) {
            const size_t end = std::min(billEnd(all, first, billNo), size_t(taken));
            const db::RowView master = all[first];
            const bool hasMaster = !master[size_t(masterBillNo)].isNull();
            if (hasMaster && data::isBlankFlag(master[size_t(masterFlag)])) {
                // The master shows no adjustment: the bill's snapshots go, all of them at its
                // first walk row; each later row finds none left, and counts and prints again.
                c.execute(snapshotRemoval(kind), {all[first][size_t(billNo)]});
                for (size_t i = first; i < end; ++i) {
                    ++n.adjustments2;
                    ++n.adjCorrected2;
                    run.changed();
                    events << finding(kindPrefix(kind) + master[size_t(masterBillNo)].toString() +
                                          QStringLiteral(" has an incomplete ADJUSTMENT."),
                                      QStringLiteral("adjustment"));
                }
                first = end;
                continue;
            }
            // A snapshot whose bill has no master row is passed by here, kept and not
            // compared: it is listed apart.
            bool differs = false;
            const auto found = lastReceipt.constFind(keyOf(all[first][size_t(billNo)]));
            if (hasMaster && found != lastReceipt.cend()) {
                const db::RowView receipt = receipts.rows()[*found];
                const db::RowView snapshot = all[end - 1]; // the highest AdjNo
                for (const BodyColumns &b : bodies) {
                    if (data::isBlankFlag(receipt[size_t(b.flag)]))
                        continue;
                    for (const auto &[s, r] : b.faces)
                        differs = differs || !sameAmount(snapshot[size_t(s)], receipt[size_t(r)]);
                }
            }
            for (size_t i = first; i < end; ++i) {
                ++n.adjustments2;
                run.changed();
                if (differs)
                    events << Box{boxStart + all[i][size_t(billNo)].toString() +
                                      QStringLiteral(" do not match adjusted amounts. Call Support."),
                                  false};
            }
            first = end;
        }
    });
    tx.commit();
    run.report(events);
}

void crossReferenceDistributions(const Run &run, BillKind kind)
{
    db::Connection &c = run.c;
    KindCounts &n = run.counts.of(kind);
    const bool re = kind == BillKind::RealEstate;

    // Every block of one moment; a box may wait meanwhile, as the read locks nothing.
    db::ReadTransaction moment(c);
    db::Value after;
    walk(c, distributedReceipts(kind), [&](const db::Recordset &receipts, int taken) {
        const Columns rcol(receipts);
        const int recnum = rcol(QStringLiteral("Recnum")), billNo = rcol(QStringLiteral("BillNo"));
        // The distribution rows of the block's receipts.
        const db::Value last = receipts.rows()[size_t(taken - 1)][size_t(recnum)];
        const Statement rowsOf = distributionRows(kind, after, last);
        after = last;
        const db::Recordset distributed = c.query(rowsOf.sql, rowsOf.params);
        const Columns dcol(distributed);
        // Each receipt's first row: walked backwards, the first is the one left.
        QHash<QString, size_t> firstRow;
        const int rowRecnum = dcol(QStringLiteral("Recnum"));
        for (size_t i = distributed.rows().size(); i-- > 0;)
            firstRow.insert(keyOf(distributed.rows()[i][size_t(rowRecnum)]), i);

        struct BodyColumns
        {
            QString cts;
            int flag;                         ///< the receipt's pay flag of the body
            QList<std::pair<int, int>> flags; ///< receipt, row: the body's pay flag
            QList<std::pair<int, int>> faces; ///< receipt, row
        };
        QList<BodyColumns> bodies;
        for (TaxingBody body : Bodies) {
            const QString flag = payFlagColumn(body);
            BodyColumns b{data::ctsCode(body), rcol(flag), {{rcol(flag), dcol(flag)}}, {}};
            for (const QString &face : comparedFaces(kind, body))
                b.faces.append({rcol(face), dcol(face)});
            bodies << b;
        }
        const int cts = dcol(QStringLiteral("CTS"));
        const std::array<int, 3> keys{rcol(QStringLiteral("CDisbNum")), rcol(QStringLiteral("TDisbNum")),
                                      rcol(QStringLiteral("SDisbNum"))};

        Events events;
        for (int i = 0; i < taken; ++i) {
            const db::RowView receipt = receipts.rows()[size_t(i)];
            ++n.distributions;
            run.changed();
            bool isDistributed = false;
            for (int key : keys)
                isDistributed = isDistributed || !data::isBlankFlag(receipt[size_t(key)]);
            if (!isDistributed)
                continue;
            const auto found = firstRow.constFind(keyOf(receipt[size_t(recnum)]));
            if (found == firstRow.cend()) {
                events << Box{(re ? QStringLiteral("Real Estate Distribution Record for Receipt # ")
                                  : QStringLiteral("Per Capita Distribution Record for Receipt # ")) +
                                  receipt[size_t(recnum)].toString() +
                                  QStringLiteral(" can not be found in the Distribution File. Call Support."),
                              true};
                continue;
            }
            const db::RowView row = distributed.rows()[*found];
            bool differs = false;
            for (const BodyColumns &b : bodies) {
                if (row[size_t(cts)].toString() != b.cts || data::isBlankFlag(receipt[size_t(b.flag)]))
                    continue;
                for (const auto &[r, d] : b.faces)
                    differs = differs || !sameAmount(receipt[size_t(r)], row[size_t(d)]);
                for (const auto &[r, d] : b.flags)
                    differs = differs || !sameFlag(receipt[size_t(r)], row[size_t(d)]);
            }
            if (differs)
                events << Box{
                    (re ? QStringLiteral("RE Receipts for Bill # ") : QStringLiteral("PC Receipts for Bill # ")) +
                        receipt[size_t(billNo)].toString() +
                        QStringLiteral(" do not match distribution amounts. Call Support."),
                    re};
        }
        run.report(events);
    });
}

void listRowsWithoutBill(const Run &run, BillKind kind)
{
    db::Connection &c = run.c;
    const QString kindWords =
        kind == BillKind::RealEstate ? QStringLiteral("Real Estate ") : QStringLiteral("Per Capita ");
    db::ReadTransaction moment(c);
    const struct
    {
        Walk rows;
        QString what; ///< "Receipt # "
    } walks[] = {{receiptsWithoutBill(kind), QStringLiteral("Receipt # ")},
                 {snapshotsWithoutBill(kind), QStringLiteral("Adjustment # ")},
                 {addressesWithoutBill(kind), QStringLiteral("Address Change # ")}};
    for (const auto &w : walks) {
        walk(c, w.rows, [&](const db::Recordset &rows, int taken) {
            Events events;
            for (int i = 0; i < taken; ++i) {
                const db::RowView row = rows.rows()[size_t(i)];
                const QString of = row[0].toString();
                const db::Value &bill = row[1];
                events << Finding{kindWords + w.what + of +
                                      (bill.isNull() ? QStringLiteral(" has no bill number.")
                                                     : QStringLiteral(" is for Bill # ") + bill.toString() +
                                                           QStringLiteral(", which is not on file.")),
                                  QStringLiteral("Action required by user: Call Support. Nothing was deleted."), false};
            }
            run.report(events);
        });
    }
}

QList<Phase> phases()
{
    return {repairIncompleteTransactions, crossReferenceReceipts, crossReferenceAdjustments,
            crossReferenceDistributions,  listRowsWithoutBill,    findUnwritableTexts};
}

report::PageSetup logSetup()
{
    report::PageSetup setup;
    setup.orientation = PageOrientation::Landscape;
    setup.paper = Paper::Letter;
    setup.font.name = QStringLiteral("Courier New");
    setup.font.size = 8;
    setup.font.bold = true;
    setup.wholeLines = true;
    return setup;
}

void beginLog(report::PageFrame &frame)
{
    frame.beginDocument();
    // The first page is begun, so that the page-break test starts a real new page.
    frame.startPage();
}

QStringList linesOf(const Finding &finding)
{
    return {finding.what,
            finding.repaired ? QStringLiteral("Status: REPAIRED") : QStringLiteral("Status: NOT REPAIRED"),
            finding.action, QString()};
}

void printFindings(report::PageFrame &frame, const Events &events)
{
    for (const Event &e : events)
        if (const Finding *f = std::get_if<Finding>(&e))
            for (const QString &line : linesOf(*f))
                frame.detailLine(line);
}

} // namespace verify
