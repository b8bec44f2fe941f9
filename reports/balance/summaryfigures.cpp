/*
 * Builds the SQL for the summaries from a kind's table and column names, and turns the rows into
 * sets whose lists run in levy order. That shared order ties everything together: setOf appends in
 * it, runPasses totals in it, and FigureSet::line and levyPageFigures pick a page's amounts by the
 * same index. duplicateSets, snapshotPasses and bodySets each query the database, while runPasses,
 * storeBodySets and levyPageFigures work only on what they are given. Each query stands alone, so
 * a caller that wants all figures as of one moment must hold a read transaction around the calls.
 */
#include "summaryfigures.h"

#include "connection.h"

#include <stdexcept>

namespace balance {

using data::BillKind;
using data::KindInfo;
using data::TaxingBody;

namespace {

// Which sums a set carries besides its face sums; Face means no others. The select list must have
// asked for the same columns.
enum class Sums { Face, Discount, Penalty };

QString payFlagColumn(TaxingBody body)
{
    // The result goes into the SQL text as a column name, so the body's code has to match the
    // prefix used in the tables.
    return data::ctsCode(body) + QStringLiteral("PayFlag");
}

/// "COUNT(*) AS TBills" and the sums of every levy line: face ("T" and the column),
/// then the discount ("TD") or the penalty ("TP") columns.
QString selectList(const KindInfo &k, bool discounts, bool penalties)
{
    // Both %1 marks take the same name, so a column S1Face becomes "SUM(S1Face) AS TS1Face". setOf
    // finds the sums again by that "T" prefix, so the two functions must change together.
    QStringList out{QStringLiteral("COUNT(*) AS TBills")};
    for (const data::LevyLine &l : k.levyLines)
        out << QStringLiteral("SUM(%1) AS T%1").arg(l.face);
    for (const data::LevyLine &l : k.levyLines) {
        if (discounts)
            out << QStringLiteral("SUM(%1) AS T%1").arg(l.discount);
        if (penalties)
            out << QStringLiteral("SUM(%1) AS T%1").arg(l.penalty);
    }
    return out.join(QStringLiteral(", "));
}

/// The set of the current row. A null sum (no rows, or nulls alone) reads as 0.
FigureSet setOf(const db::Recordset &rs, const KindInfo &k, Sums sums)
{
    // Reads the row the cursor stands on and does not move it; the caller makes sure there is one.
    FigureSet set;
    set.bills = rs.field(u"TBills").toInt();
    for (const data::LevyLine &l : k.levyLines) {
        set.face << rs.field(QStringLiteral("T") + l.face).toMoney();
        if (sums == Sums::Discount)
            set.discount << rs.field(QStringLiteral("T") + l.discount).toMoney();
        if (sums == Sums::Penalty)
            set.penalty << rs.field(QStringLiteral("T") + l.penalty).toMoney();
    }
    return set;
}

/// A set with no rows: TBills 0 and every sum 0.
FigureSet emptySet(const KindInfo &k, Sums sums)
{
    // Gives the lists their full length, so a set without rows has the same shape as one that was
    // read.
    FigureSet set;
    for (qsizetype i = 0; i < k.levyLines.size(); ++i) {
        set.face << Money();
        if (sums == Sums::Discount)
            set.discount << Money();
        if (sums == Sums::Penalty)
            set.penalty << Money();
    }
    return set;
}

/// The face, discount and penalty sets of a table for a body, from one grouped read:
/// the rows whose pay flag is "F", "D" or "P".
std::array<FigureSet, 3> periodSets(db::Connection &c, const KindInfo &k, const QString &table, TaxingBody body)
{
    const QString flag = payFlagColumn(body);
    // One read returns all sums for each flag, and the loop below keeps only those that belong to
    // the flag's period. The three texts are put in by a single arg call, so nothing inside them
    // is taken for a further mark.
    const db::Recordset rs = c.query(QStringLiteral("SELECT %1 AS Flag, %2 FROM %3 WHERE %1 IN (?, ?, ?) GROUP BY %1")
                                         .arg(flag, selectList(k, true, true), table),
                                     {QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("P")});
    // Grouping returns no row for a flag that is not there, so each period starts as an empty set.
    // If only "F" and "P" rows exist, the discount set keeps its zeros. The order here follows
    // BodySets::Set.
    std::array<FigureSet, 3> sets{emptySet(k, Sums::Face), emptySet(k, Sums::Discount), emptySet(k, Sums::Penalty)};
    for (db::Recordset row = rs; !row.eof(); row.moveNext()) {
        // The flag columns compare without regard to case, as the grouping did.
        const QString f = row.field(u"Flag").toString().trimmed().toUpper();
        if (f == u"F")
            sets[BodySets::Face] = setOf(row, k, Sums::Face);
        else if (f == u"D")
            sets[BodySets::Discount] = setOf(row, k, Sums::Discount);
        else if (f == u"P")
            sets[BodySets::Penalty] = setOf(row, k, Sums::Penalty);
    }
    return sets;
}

/// The rows of a table that carry any pay flag for the body while the body's face
/// columns add up to 0 (a null column fails the test).
qint64 zeroValueCount(db::Connection &c, const KindInfo &k, const QString &table, TaxingBody body)
{
    // Only the body's own face columns enter the sum, so a receipt with nothing for the school
    // counts there even if it holds county tax. The kind needs at least one levy line for the
    // body, or the expression would be empty. Amounts of 5 and -5 also add up to 0.
    QStringList faces;
    for (const data::LevyLine &l : k.levyLines)
        if (l.body == body)
            faces << l.face;
    return c
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TRIM(%2) <> ? AND %3 = ?")
                    .arg(table, payFlagColumn(body), faces.join(QStringLiteral(" + "))),
                {QString(), 0.0})
        .toInt();
}

FigureSet duplicateSet(db::Connection &c, const KindInfo &k, const QString &where, const db::Params &params)
{
    // An aggregate without GROUP BY returns exactly one row even when nothing matches, so setOf
    // can read it without a test for the end.
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(selectList(k, false, false), k.master, where), params);
    return setOf(rs, k, Sums::Face);
}

} // namespace

LineFigures FigureSet::line(qsizetype levy) const
{
    // The count is that of the whole set, so every levy page shows the same number of bills
    // whatever the amounts on its line. value() returns a default for an index outside the list,
    // which is how a face set, whose discount and penalty lists are empty, still yields a complete
    // line.
    LineFigures l;
    l.count = bills;
    l.face = face.value(levy);
    l.discount = discount.value(levy);
    l.penalty = penalty.value(levy);
    return l;
}

void storeBodySets(const BodySets &b, const std::array<FigureSet *, 12> &into)
{
    // Position i belongs to table i / 3 and period i % 3: i = 7 gives table 2 and period 1, the
    // distributed discount set.
    const std::array<FigureSet, 3> *const tables[] = {&b.receipts, &b.voids, &b.distributed, &b.voidDistributed};
    for (size_t i = 0; i < into.size(); ++i)
        *into[i] = (*tables[i / 3])[i % 3];
}

LevyPageFigures levyPageFigures(const PageSources &s, qsizetype levy)
{
    LevyPageFigures p;
    p.taxable = s.taxable.line(levy);
    p.nonTaxable = s.nonTaxable.bills;
    p.added = s.added.line(levy);
    // This count covers all levy lines together and is the same on every page; the amount next to
    // it belongs to this line alone.
    p.adjustmentCount = s.adjustmentCount;
    p.adjustment = s.adjustment.value(levy);
    p.exoneratedCount = s.exoneratedCount.value(levy);
    p.exonerated = s.exonerated.value(levy);
    LineFigures *const receipts[] = {&p.receiptsFace, &p.receiptsDiscount, &p.receiptsPenalty,
                                     &p.voidsFace,    &p.voidsDiscount,    &p.voidsPenalty};
    LineFigures *const distributed[] = {&p.distributedFace,     &p.distributedDiscount,     &p.distributedPenalty,
                                        &p.voidDistributedFace, &p.voidDistributedDiscount, &p.voidDistributedPenalty};
    // Both arrays run face, discount, penalty and then the same three for the voids, so a single
    // index serves receipts and distributions.
    for (size_t i = 0; i < 6; ++i) {
        *receipts[i] = s.receipts[i]->line(levy);
        *distributed[i] = s.distributed[i]->line(levy);
    }
    p.zeroValueReceipts = s.zeroValueReceipts;
    p.zeroValueVoids = s.zeroValueVoids;
    return p;
}

qsizetype levyIndex(BillKind kind, QStringView face)
{
    // The name must match exactly, case included. A name that is not found throws and does not
    // return -1, so callers need no check before using the index.
    const QList<data::LevyLine> &lines = data::info(kind).levyLines;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].face == face)
            return i;
    throw std::invalid_argument("not a levy column of the kind");
}

DuplicateSets duplicateSets(db::Connection &c, BillKind kind)
{
    const KindInfo &k = data::info(kind);
    // Bills are sorted by the first character in upper case, so "a15" counts as added and a number
    // that starts with a blank or a digit as taxable. The three conditions do not overlap, and no
    // bill is counted twice.
    const QString first = QStringLiteral("UPPER(SUBSTR(BillNo, 1, 1))");
    const QString added = QStringLiteral("A"), nonTaxable = QStringLiteral("X");
    DuplicateSets d;
    d.taxable =
        duplicateSet(c, k, first + QStringLiteral(" <> ? AND ") + first + QStringLiteral(" <> ?"), {added, nonTaxable});
    d.nonTaxable = duplicateSet(c, k, first + QStringLiteral(" = ?"), {nonTaxable});
    d.added = duplicateSet(c, k, first + QStringLiteral(" = ?"), {added});
    return d;
}

SnapshotPasses runPasses(const QList<SnapshotRow> &rows, qsizetype levyLines)
{
    SnapshotPasses p;
    p.adjustmentTotals.fill(Money(), levyLines);
    p.exonerationCounts.fill(0, levyLines);
    p.exonerationTotals.fill(Money(), levyLines);
    // The step is taken at the end of the body, from one bill's first row to the next bill's. Rows
    // of a bill that were not adjacent would be treated as separate bills.
    for (qsizetype first = 0; first < rows.size();) {
        // A bill's rows come together; the last of them is its latest snapshot.
        qsizetype last = first;
        while (last + 1 < rows.size() && rows[last + 1].billNo == rows[first].billNo)
            ++last;
        const SnapshotRow &latest = rows[last];
        // Every snapshot counts, but only the latest gives amounts: for a bill at rows 4 to 6 the
        // count rises by 3 and row 6 alone is compared with the master.
        p.adjustmentCount += last - first + 1;
        for (qsizetype i = 0; i < levyLines; ++i) {
            const db::Value &now = latest.amounts.value(i), &billed = latest.master.value(i);
            // An exonerated line enters both results. Billed 200 and now 0 adds -200 here, and one
            // bill with 200 below; billed 200 and now 150 adds only -50 here. The page's duplicate
            // block separates the two again.
            p.adjustmentTotals[i] += now.toMoney() - billed.toMoney();
            if (!billed.isNull() && billed.toDouble() != 0 && !now.isNull() && now.toDouble() == 0) {
                ++p.exonerationCounts[i];
                p.exonerationTotals[i] += billed.toMoney();
            }
        }
        first = last + 1;
    }
    return p;
}

SnapshotPasses snapshotPasses(db::Connection &c, BillKind kind)
{
    const KindInfo &k = data::info(kind);
    QStringList cols{QStringLiteral("a.BillNo"), QStringLiteral("a.AdjNo")};
    for (const data::LevyLine &l : k.levyLines)
        cols << QStringLiteral("a.") + l.face;
    for (const data::LevyLine &l : k.levyLines)
        cols << QStringLiteral("m.") + l.face;
    // runPasses depends on this order: BillNo keeps a bill's rows together and AdjNo puts the
    // latest last.
    const db::Recordset rs = c.query(QStringLiteral("SELECT %1 FROM %2 a INNER JOIN %3 m ON m.BillNo = a.BillNo "
                                                    "ORDER BY a.BillNo, a.AdjNo")
                                         .arg(cols.join(QStringLiteral(", ")), k.adjust, k.master));
    const qsizetype n = k.levyLines.size();
    QList<SnapshotRow> rows;
    rows.reserve(rs.recordCount());
    for (const db::RowView r : rs.rows()) {
        SnapshotRow row;
        row.billNo = r[0].toString();
        row.adjNo = r[1].toInt();
        // Fields are read by position, since the snapshot and master columns have the same names.
        // With nine levy lines the snapshot amounts are fields 2 to 10 and the master amounts 11
        // to 19.
        for (qsizetype i = 0; i < n; ++i) {
            row.amounts << r[size_t(2 + i)];
            row.master << r[size_t(2 + n + i)];
        }
        rows << row;
    }
    return runPasses(rows, n);
}

BodySets bodySets(db::Connection &c, BillKind kind, TaxingBody body)
{
    const KindInfo &k = data::info(kind);
    // Four grouped reads and two counts. Zero-value rows are counted for receipts and their voids,
    // not for distributions.
    BodySets b;
    b.receipts = periodSets(c, k, k.receipt, body);
    b.voids = periodSets(c, k, k.voidReceipt, body);
    b.zeroValueReceipts = zeroValueCount(c, k, k.receipt, body);
    b.zeroValueVoids = zeroValueCount(c, k, k.voidReceipt, body);
    b.distributed = periodSets(c, k, k.distribution, body);
    b.voidDistributed = periodSets(c, k, k.voidDistribution, body);
    return b;
}

} // namespace balance
