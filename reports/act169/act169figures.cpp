/*
 * Reads the tax-year tables into the figure sets of one bill kind and reduces those sets to a
 * body's balances. gatherFigures runs four steps under one read transaction; each fills its own
 * fields of the KindFigures handed in and reads none that another step filled. The sets follow the
 * kind's levy order, and bodyLines gives a body's indexes in that order, so queries, sets and
 * distribution sums line up by position. balances reads the gathered sets and needs OriginalTotals
 * to hold the row stored by gatherBefore.
 */
#include "act169.h"

#include "connection.h"
#include "conventions.h"
#include "publicfunctions.h"
#include "readtransaction.h"

#include <stdexcept>

namespace act169 {

using core::Money;
using data::BillKind;
using data::TaxingBody;

namespace {

// A body missing here would have its distributions dropped by bodyOfCode and its lines left at
// zero in the month's adjustments.
constexpr std::array<TaxingBody, 3> Bodies{TaxingBody::County, TaxingBody::Municipality, TaxingBody::School};

Act169FigureSet zeroSet(BillKind kind)
{
    // A list built by size holds default Money values, which are zero, so callers can add to an
    // index at once.
    return Act169FigureSet(data::info(kind).levyLines.size());
}

/// "SUM(County) AS TCounty, ..." over the kind's face columns, prefixed by table.
QString faceSums(BillKind kind, const QString &table)
{
    QStringList out;
    // The table prefix goes inside the SUM only: with "m." the column County becomes SUM(m.County)
    // AS TCounty. faceTotals can therefore read joined and single-table queries by the same names.
    for (const data::LevyLine &l : data::info(kind).levyLines)
        out << QStringLiteral("SUM(%1%2) AS T%2").arg(table, l.face);
    return out.join(QStringLiteral(", "));
}

/// The kind's face columns, prefixed by table and aliased with prefix.
QString faceColumns(BillKind kind, const QString &table, const QString &alias = QString())
{
    QStringList out;
    // With table "m." and alias "M" a column County becomes "m.County AS MCounty", which keeps the
    // master's copy apart from the snapshot's in a join.
    for (const data::LevyLine &l : data::info(kind).levyLines)
        out << (alias.isEmpty() ? table + l.face : QStringLiteral("%1%2 AS %3%2").arg(table, l.face, alias));
    return out.join(QStringLiteral(", "));
}

/// A set read from a row's face columns starting at column first; a null is 0.
Act169FigureSet amountsOf(const db::RowView &row, size_t first, qsizetype count)
{
    // Reading is by position: the query must list the face columns side by side in levy order, as
    // faceColumns writes them.
    Act169FigureSet out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        out.append(row[first + size_t(i)].toMoney());
    return out;
}

/// The face sums of an aggregate row, by alias "T" + column; null sums are 0.
Act169FigureSet faceTotals(BillKind kind, const db::Recordset &rs)
{
    Act169FigureSet out;
    for (const data::LevyLine &l : data::info(kind).levyLines)
        out.append(rs.field(QStringLiteral("T") + l.face).toMoney());
    return out;
}

/// The levy lines of each body: their indexes in the kind's levy order.
QList<qsizetype> bodyLines(BillKind kind, TaxingBody body)
{
    // The indexes come out ascending. addFaces pairs them with the sums of BodyColumns by
    // position, so both must list a body's lines in the same order.
    QList<qsizetype> out;
    const QList<data::LevyLine> &lines = data::info(kind).levyLines;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].body == body)
            out.append(i);
    return out;
}

/// The body of an exact CTS code; none for any other text.
std::optional<TaxingBody> bodyOfCode(const QString &cts)
{
    // The comparison neither trims nor folds case. distributions drops a row whose code gives none
    // here.
    for (TaxingBody b : Bodies)
        if (cts == data::ctsCode(b))
            return b;
    return std::nullopt;
}

/// Adds each face sum of a body's distribution to the body's lines of set.
void addFaces(Act169FigureSet &set, const QList<qsizetype> &lines, const QList<Money> &sums)
{
    // Serves discounts and penalties too. For lines {2, 5} the first sum goes to set[2] and the
    // second to set[5]. A missing sum counts as zero, but set is indexed directly and must already
    // have its full length.
    for (qsizetype i = 0; i < lines.size(); ++i)
        set[lines[i]] += sums.value(i);
}

/// The rows of each bill, first and last index, in rows ordered by BillNo (column 0):
/// consecutive rows of the same BillNo, compared as texts, belong to one bill.
QList<std::pair<size_t, size_t>> billRanges(const db::RowList &rows)
{
    // Both indexes are inclusive: the bill numbers 7, 7, 9 give {0, 1} and {2, 2}. Rows not sorted
    // by BillNo would split a bill into several ranges, and its change would be counted more than
    // once.
    QList<std::pair<size_t, size_t>> out;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (out.isEmpty() || rows[i][0].toString() != rows[out.last().first][0].toString())
            out.append({i, i});
        else
            out.last().second = i;
    }
    return out;
}

/// Step 1 to 3 of the gathering: the duplicate as billed, the bills added and the net
/// adjustments before the month.
void gatherBefore(db::Connection &c, BillKind kind, const ReportingPeriod &period, KindFigures &f)
{
    const data::KindInfo &k = data::info(kind);
    const qsizetype levies = k.levyLines.size();
    // Bills whose number starts with A are left out because the additions queries count them by
    // date; taking them here as well would count them twice. The row is kept as a recordset, nulls
    // included, and balances turns a null sum into zero.
    f.OriginalTotals = c.query(QStringLiteral("SELECT COUNT(*) AS TBills, %1 FROM %2 WHERE UPPER(SUBSTR(BillNo, 1, 1)) "
                                              "<> ? AND UPPER(SUBSTR(BillNo, 1, 1)) <> ?")
                                   .arg(faceSums(kind, QString()), k.master),
                               {QStringLiteral("A"), QStringLiteral("X")});

    // The amounts come from the master row and the date from the additions row joined to it by
    // Control. The test is strictly before PeriodStart, and gatherMonthChanges starts at
    // PeriodStart itself, so no additions row falls in both.
    const db::Recordset added =
        c.query(QStringLiteral("SELECT COUNT(*) AS TBills, %1 FROM %2 m INNER JOIN %3 a ON m.Control = a.Control "
                               "WHERE UPPER(SUBSTR(m.BillNo, 1, 1)) = ? AND a.AdjDate < ?")
                    .arg(faceSums(kind, QStringLiteral("m.")), k.master, k.adds),
                {QStringLiteral("A"), period.PeriodStart});
    // An aggregate without GROUP BY returns one row even when nothing matches, so TBills can be
    // read without checking for an empty result.
    f.AddedBefore = added.field(u"TBills").toInt() == 0 ? zeroSet(kind) : faceTotals(kind, added);

    // Each bill's last snapshot before the month (exonerations not walked) against its
    // master row: the successive differences of the walk add up to that. A bill whose
    // master row is missing has no base and adds nothing.
    const db::Recordset rows =
        c.query(QStringLiteral("SELECT a.BillNo, a.AdjNo, %1, m.BillNo AS MasterBillNo, %2 FROM %3 a LEFT JOIN %4 m ON "
                               "m.BillNo = a.BillNo WHERE a.AdjFlag <> ? AND a.AdjDate < ? ORDER BY a.BillNo, a.AdjNo")
                    .arg(faceColumns(kind, QStringLiteral("a.")),
                         faceColumns(kind, QStringLiteral("m."), QStringLiteral("M")), k.adjust, k.master),
                {QStringLiteral("X"), period.PeriodStart});
    f.AdjustedBefore = zeroSet(kind);
    // Column layout: BillNo, AdjNo, the snapshot's levies from 2, MasterBillNo, then the master's
    // levies. With nine levies MasterBillNo is column 11 and the master's amounts are 12 to 20. A
    // null MasterBillNo is how the LEFT JOIN shows that there is no master row.
    const size_t masterFirst = size_t(2 + levies);
    for (const auto &[first, last] : billRanges(rows.rows())) {
        const db::RowView lastRow = rows.rows()[last];
        if (lastRow[masterFirst].isNull())
            continue;
        const Act169FigureSet after = amountsOf(lastRow, 2, levies);
        const Act169FigureSet master = amountsOf(lastRow, masterFirst + 1, levies);
        // A master of 100.00 with snapshots of 90.00 and then 80.00 adds -20.00; the 90.00 is
        // never read.
        for (qsizetype l = 0; l < levies; ++l)
            f.AdjustedBefore[l] += after[l] - master[l];
    }
}

/// The state of a bill just before its first snapshot of the month (AdjNo first): the
/// snapshot numbered highest below it, of either flag and any date, else the master
/// row; none without either.
std::optional<Act169FigureSet> baseRow(db::Connection &c, BillKind kind, const QString &billNo, int first)
{
    const data::KindInfo &k = data::info(kind);
    const qsizetype levies = k.levyLines.size();
    // first is an adjustment number, not a row index. For zero or less the search for earlier
    // snapshots is skipped and the master row is the base.
    if (first > 0) {
        // AdjFlag is not tested here, unlike in the month's own query. If the snapshot just below
        // is flagged X, the month's change is measured from the amounts that one left. Rows ascend
        // by AdjNo, so the last is the nearest.
        const db::Recordset earlier =
            c.query(QStringLiteral("SELECT %1 FROM %2 WHERE BillNo = ? AND AdjNo < ? ORDER BY AdjNo")
                        .arg(faceColumns(kind, QString()), k.adjust),
                    {billNo, first});
        if (!earlier.rows().empty())
            return amountsOf(earlier.rows().back(), 0, levies);
    }
    const db::Recordset master = c.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE BillNo = ?").arg(faceColumns(kind, QString()), k.master), {billNo});
    // Without a base no change can be worked out, and gatherMonthChanges passes over the whole
    // bill.
    if (master.rows().empty())
        return std::nullopt;
    return amountsOf(master.rows().front(), 0, levies);
}

/// The additions and adjustments of the month.
void gatherMonthChanges(db::Connection &c, BillKind kind, const ReportingPeriod &period, KindFigures &f)
{
    const data::KindInfo &k = data::info(kind);
    const qsizetype levies = k.levyLines.size();
    const db::Recordset added =
        c.query(QStringLiteral("SELECT COUNT(*) AS TBills, %1 FROM %2 m INNER JOIN %3 a ON m.Control = a.Control "
                               "WHERE UPPER(SUBSTR(m.BillNo, 1, 1)) = ? AND a.AdjDate >= ? AND a.AdjDate <= ?")
                    .arg(faceSums(kind, QStringLiteral("m.")), k.master, k.adds),
                {QStringLiteral("A"), period.PeriodStart, period.PeriodEnd});
    f.AddedInMonth = added.field(u"TBills").toInt() == 0 ? zeroSet(kind) : faceTotals(kind, added);

    // Each bill's last snapshot of the month against its state before the first: a body
    // whose lines that last snapshot sums to zero counts, negated, under ZeroedInMonth
    // (its lines before the month), the others' changes under AdjustedInMonth.
    f.AdjustedInMonth = zeroSet(kind);
    // The loop below only adds to and subtracts from these two sets, so both must start at zero at
    // full length.
    f.ZeroedInMonth = zeroSet(kind);
    const db::Recordset rows =
        c.query(QStringLiteral("SELECT BillNo, AdjNo, %1 FROM %2 WHERE AdjFlag <> ? AND AdjDate >= ? AND AdjDate <= ? "
                               "ORDER BY BillNo, AdjNo")
                    .arg(faceColumns(kind, QString()), k.adjust),
                {QStringLiteral("X"), period.PeriodStart, period.PeriodEnd});
    for (const auto &[first, last] : billRanges(rows.rows())) {
        const db::RowView firstRow = rows.rows()[first];
        // Rows are ordered by AdjNo within a bill, so this passes the lowest number of the month,
        // whatever the order of the dates.
        const std::optional<Act169FigureSet> base = baseRow(c, kind, firstRow[0].toString(), int(firstRow[1].toInt()));
        if (!base)
            continue;
        const Act169FigureSet after = amountsOf(rows.rows()[last], 2, levies);
        // The zero test is made per body, not per line or per bill: one bill can be zeroed for the
        // school and merely adjusted for the county.
        for (TaxingBody body : Bodies) {
            const QList<qsizetype> lines = bodyLines(kind, body);
            Money total;
            for (qsizetype l : lines)
                total += after[l];
            // Take a body with two lines at 60.00 and 40.00 before the month. A last snapshot of 0
            // and 0 puts -60.00 and -40.00 under ZeroedInMonth and nothing under AdjustedInMonth.
            // A last snapshot of 60.00 and 0 puts 0 and -40.00 under AdjustedInMonth instead.
            const bool zeroed = total.isZero();
            for (qsizetype l : lines) {
                if (zeroed)
                    f.ZeroedInMonth[l] -= (*base)[l];
                else
                    f.AdjustedInMonth[l] += after[l] - (*base)[l];
            }
        }
    }
}

// A row of tbl_DisbDates whose CTS code named a body; the number goes into the distribution key.
struct DisbRow
{
    int number = 0;
    QDate date;
    TaxingBody body;
};

/// The kind's distributions of the dates the condition selects, in Disbnum order; rows
/// of no body are left out.
QList<DisbRow> distributions(db::Connection &c, BillKind kind, const QString &dates, const db::Params &params)
{
    // The DisbType placeholder follows the date condition in the SQL, so its value must come after
    // the date values. The condition itself is spliced in as text, with its values passed in
    // params in placeholder order.
    db::Params p = params;
    p.emplace_back(data::info(kind).disbType);
    const db::Recordset rs = c.query(
        QStringLiteral("SELECT Disbnum, DisbDate, CTS FROM tbl_DisbDates WHERE %1 AND DisbType = ? ORDER BY Disbnum")
            .arg(dates),
        p);
    QList<DisbRow> out;
    for (const db::RowView row : rs.rows())
        if (const std::optional<TaxingBody> body = bodyOfCode(row[2].toString()))
            out.append({int(row[0].toInt()), row[1].toDate(), *body});
    return out;
}

/// The face collected before the month.
void gatherFaceBefore(db::Connection &c, BillKind kind, const ReportingPeriod &period, const QString &taxYear,
                      KindFigures &f)
{
    const data::KindInfo &k = data::info(kind);
    f.FaceBefore = zeroSet(kind);
    for (const DisbRow &d : distributions(c, kind, QStringLiteral("DisbDate < ?"), {period.PeriodStart})) {
        const distreports::BodyColumns columns = distreports::BodyColumns::of(kind, d.body);
        const QString key = data::DistributionKey(taxYear, d.number);
        const QList<qsizetype> lines = bodyLines(kind, d.body);
        // Sums from the void table are added, not subtracted, so a void lowers the figure only by
        // carrying a negative amount: 500.00 and -120.00 give 380.00.
        for (const QString &table : {k.distribution, k.voidDistribution}) {
            const DistributionSums sums = distributionSums(c, columns, table, key);
            if (sums.TBills != 0)
                addFaces(f.FaceBefore, lines, sums.face);
        }
    }
}

/// The collections and remittances of the month.
void gatherMonthCollections(db::Connection &c, BillKind kind, const ReportingPeriod &period, const QString &taxYear,
                            KindFigures &f)
{
    const data::KindInfo &k = data::info(kind);
    f.FaceInMonth = zeroSet(kind);
    f.DiscountInMonth = zeroSet(kind);
    f.PenaltyInMonth = zeroSet(kind);
    // Entries are appended below, so a second gathering into the same figures would list each
    // remittance twice without this.
    for (RemittanceList &list : f.Remittances)
        list.entries.clear();
    for (const DisbRow &d : distributions(c, kind, QStringLiteral("DisbDate >= ? AND DisbDate <= ?"),
                                          {period.PeriodStart, period.PeriodEnd})) {
        const distreports::BodyColumns columns = distreports::BodyColumns::of(kind, d.body);
        // The key takes the tax year even in the January period, whose dates lie in the following
        // calendar year.
        const QString key = data::DistributionKey(taxYear, d.number);
        const QList<qsizetype> lines = bodyLines(kind, d.body);
        const DistributionSums receipts = distributionSums(c, columns, k.distribution, key);
        const DistributionSums voids = distributionSums(c, columns, k.voidDistribution, key);
        // A distribution with rows in neither table gets no entry. One whose receipts and voids
        // cancel out does get an entry of zero: the pages do not print it, but it counts towards
        // the nine that call for the addendum.
        if (receipts.TBills == 0 && voids.TBills == 0)
            continue;
        Remittance entry;
        entry.RemittanceDisbNum = d.number;
        entry.RemittanceDate = d.date;
        for (const DistributionSums *sums : {&receipts, &voids}) {
            if (sums->TBills == 0)
                continue;
            addFaces(f.FaceInMonth, lines, sums->face);
            addFaces(f.DiscountInMonth, lines, sums->discount);
            addFaces(f.PenaltyInMonth, lines, sums->penalty);
            // Discounts are stored negative, so face 1,000.00, discount -20.00 and penalty 5.00
            // make a remittance of 985.00.
            entry.RemittanceAmount += sums->total();
        }
        f.remittances(d.body).entries.append(entry);
    }
}

} // namespace

const QStringList &monthNames()
{
    // Calendar order matters: monthNumber returns the index plus one, so "March" at index 2 is
    // month 3.
    static const QStringList names{QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
                                   QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
                                   QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
                                   QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    return names;
}

std::optional<int> monthNumber(const QString &monthText)
{
    const qsizetype i = monthNames().indexOf(monthText);
    if (i < 0)
        return std::nullopt;
    return int(i) + 1;
}

ReportingPeriod reportingPeriod(int month, const QString &taxYear)
{
    bool ok = false;
    const int year = taxYear.trimmed().toInt(&ok);
    // QDate has no year 0, so a tax year of "0" parses as a number and is still refused here.
    if (!ok || month < 1 || month > 12 || !QDate(year, 1, 1).isValid())
        throw std::invalid_argument(QStringLiteral("The tax year \"%1\" of the district's Millfile row is not a year.")
                                        .arg(taxYear)
                                        .toStdString());
    ReportingPeriod p;
    // January of tax year 2024 gives ReportYear "2025" and the period January 1 to 31, 2025; March
    // gives March 1 to 31, 2024.
    const int reportYear = month == 1 ? year + 1 : year;
    p.ReportMonth = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
    p.ReportYear = month == 1 ? QString::number(reportYear) : taxYear;
    p.PeriodStart = QDate(reportYear, month, 1);
    // Stepping back a day from the first of the next month gives the right length for any month:
    // February 1, 2024 goes to March 1 and back to February 29.
    p.PeriodEnd = p.PeriodStart.addMonths(1).addDays(-1);
    return p;
}

void ClearAct169Figures(Act169Figures &figures)
{
    // The kinds differ in their number of levy lines, so each set is replaced by one of its kind's
    // length.
    for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        KindFigures &f = figures.of(kind);
        for (Act169FigureSet *set :
             {&f.AddedBefore, &f.AdjustedBefore, &f.FaceBefore, &f.AddedInMonth, &f.AdjustedInMonth, &f.ZeroedInMonth,
              &f.FaceInMonth, &f.DiscountInMonth, &f.PenaltyInMonth})
            *set = zeroSet(kind);
        for (RemittanceList &list : f.Remittances)
            list.entries.clear();
    }
}

Money DistributionSums::total() const
{
    Money sum;
    for (const QList<Money> *part : {&face, &discount, &penalty})
        for (const Money &m : *part)
            sum += m;
    return sum;
}

DistributionSums distributionSums(db::Connection &c, const distreports::BodyColumns &columns, const QString &table,
                                  const QString &key)
{
    // The row count lets callers tell a distribution without rows from one whose sums cancel to
    // zero.
    QStringList sums{QStringLiteral("COUNT(*) AS TBills")};
    for (const data::LevyLine &l : columns.levies)
        for (const QString &col : {l.face, l.discount, l.penalty})
            sums << QStringLiteral("SUM(%1) AS T%1").arg(col);
    // The table and column names are spliced into the text because placeholders can stand only for
    // values; the key is bound.
    const db::Recordset rs = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                         .arg(sums.join(QStringLiteral(", ")), table, columns.keyColumn()),
                                     {key});
    DistributionSums out;
    out.TBills = rs.field(u"TBills").toInt();
    for (const data::LevyLine &l : columns.levies) {
        out.face.append(rs.field(QStringLiteral("T") + l.face).toMoney());
        out.discount.append(rs.field(QStringLiteral("T") + l.discount).toMoney());
        out.penalty.append(rs.field(QStringLiteral("T") + l.penalty).toMoney());
    }
    return out;
}

void gatherFigures(db::Connection &c, BillKind kind, const ReportingPeriod &period, const QString &taxYear,
                   KindFigures &figures)
{
    // Held until the function returns, so the four steps see the same data. act169Pages holds a
    // transaction of its own around both kinds, so this one must be able to open inside another.
    const db::ReadTransaction moment(c);
    gatherBefore(c, kind, period, figures);
    gatherFaceBefore(c, kind, period, taxYear, figures);
    gatherMonthChanges(c, kind, period, figures);
    gatherMonthCollections(c, kind, period, taxYear, figures);
}

Money bodyColumn(BillKind kind, const Act169FigureSet &set, TaxingBody body)
{
    // value() yields zero past the end, so a set not yet filled sums to zero.
    Money sum;
    for (qsizetype l : bodyLines(kind, body))
        sum += set.value(l);
    return sum;
}

Balances balances(const Act169Figures &figures, TaxingBody body)
{
    const KindFigures &re = figures.RE, &pc = figures.PC;
    const auto a = [&](const Act169FigureSet &set) { return bodyColumn(BillKind::RealEstate, set, body); };
    const auto c = [&](const Act169FigureSet &set) { return bodyColumn(BillKind::PerCapita, set, body); };
    const auto original = [&](BillKind kind) {
        Money sum;
        // OriginalTotals is read by column name rather than by levy index, with the aliases
        // faceSums gave the columns.
        for (const data::LevyLine &l : data::info(kind).levyLines)
            if (l.body == body)
                sum += NullToZero(figures.of(kind).OriginalTotals.field(QStringLiteral("T") + l.face)).toMoney();
        return sum;
    };
    Balances b;
    // Each balance builds on the one before, so the order of these assignments matters. Example
    // for one column: 1,000.00 billed, 50.00 added, -20.00 adjusted and 300.00 collected before
    // the month begin it at 730.00.
    b.beginning = {original(BillKind::RealEstate) + a(re.AddedBefore) + a(re.AdjustedBefore) - a(re.FaceBefore),
                   original(BillKind::PerCapita) + c(pc.AddedBefore) + c(pc.AdjustedBefore) - c(pc.FaceBefore)};
    // Continuing the example, 40.00 added and -10.00 adjusted in the month make 760.00.
    b.collectable = {b.beginning.A + a(re.AddedInMonth) + a(re.AdjustedInMonth),
                     b.beginning.C + c(pc.AddedInMonth) + c(pc.AdjustedInMonth)};
    // Only face collections reduce the balance; discounts and penalties do not touch it.
    // ZeroedInMonth is negative and therefore added: 760.00 less 200.00 collected, with -60.00
    // zeroed, leaves 500.00.
    b.endOfMonth = {b.collectable.A - a(re.FaceInMonth) + a(re.ZeroedInMonth),
                    b.collectable.C - c(pc.FaceInMonth) + c(pc.ZeroedInMonth)};
    // This is cash rather than face: 200.00 face, 5.00 penalty and a discount of -4.00 give
    // 201.00.
    b.cashCollected = {a(re.FaceInMonth) + a(re.PenaltyInMonth) + a(re.DiscountInMonth),
                       c(pc.FaceInMonth) + c(pc.PenaltyInMonth) + c(pc.DiscountInMonth)};
    return b;
}

} // namespace act169
