// Times the monthly Act 169 report of one month for the county on a demo database
// whose receipts of the year were distributed weekly: printed to the "PDF File"
// printer from the Print button to "Printing Complete.", without the support
// documents and with them (the month's distribution reports and both adjustment
// reports). Beside each, the same work bare: the report's queries run through bare ODBC,
// their figures added up there and the report's pages laid out from them; with the
// support documents, each remittance's county distribution report and both adjustment
// reports laid out from their rows read bare; every line drawn straight with QPainter
// on a QPdfWriter, one file per document. The bare figures and every document's texts
// are checked against the program's.
//
//   bench_act169 [--parcels N] [--receipts N] [--month M] [--runs N] [database.db]
//
// Without a database path a demo database of N parcels (default 50000) is made in a
// temporary folder first. N receipts (default 50000, a tenth of them per capita up to
// the per-capita bills there are) are entered from March 1 to December 31 and
// distributed to every body on each Monday and on December 31. Month M defaults to 5
// (May: five distributions, additions and adjustments).

#include "act169.h"
#include "adjustmentreport.h"
#include "benchdb.h"
#include "conventions.h"
#include "transaction.h"
#include "preparedstatement.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "fixedtext.h"
#include "formcatalog.h"
#include "frmAct169Report.h"
#include "percapitapages.h"
#include "printers.h"
#include "publicvariables.h"
#include "realestatepages.h"
#include "recordingsurface.h"
#include "runs.h"
#include "session.h"
#include "settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QTemporaryDir>

#include "bareodbc.h"
#include "pdfdeflate.h"

#include <cmath>
#include <cstdio>
#include <map>

namespace {

using bench::seconds;
using data::BillKind;
using data::TaxingBody;

// The position in this list is the kind's index throughout the benchmark: bareReport takes
// figures[0] as real estate and figures[1] as per capita, and SupportHeads and BareRun are filled
// in the same order.
constexpr std::array<BillKind, 2> Kinds{BillKind::RealEstate, BillKind::PerCapita};
constexpr std::array<TaxingBody, 3> Bodies{TaxingBody::County, TaxingBody::Municipality, TaxingBody::School};

/// count receipts of the kind's bills, one bill after another, entered evenly from
/// March 1 to December 31, each paying its bill's face on every line: a third at
/// face, a third with a 2% discount, a third with a 10% penalty. One transaction.
void insertReceipts(db::Connection &c, BillKind kind, int count)
{
    if (count <= 0)
        return;
    const data::KindInfo &k = data::info(kind);
    const bool realEstate = kind == BillKind::RealEstate;
    QStringList faces;
    for (const data::LevyLine &l : k.levyLines)
        faces << l.face;
    // Every bill of the kind is read in one go, so that the loop below takes names and faces from
    // memory while it inserts.
    const db::Recordset bills =
        c.query(QStringLiteral("SELECT BillNo, Control, Name, %1%2 FROM %3 ORDER BY BillNo")
                    .arg(realEstate ? QStringLiteral("Map, ") : QString(), faces.join(QStringLiteral(", ")), k.master));
    // BillNo, Control and Name come first, then Map for real estate only, so the levy faces start
    // at column 4 or at column 3.
    const size_t firstFace = realEstate ? 4 : 3;
    // This list fixes the order of the INSERT's columns. The values are appended to p in the same
    // order below, so a column added here needs its value at the same place there.
    QStringList cols{QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("AdjNo"),
                     QStringLiteral("Recnum"),  QStringLiteral("Name"),   QStringLiteral("RDate")};
    if (realEstate)
        cols << QStringLiteral("Map");
    for (const data::LevyLine &l : k.levyLines)
        cols << l.face << l.discount << l.penalty;
    cols << k.instalmentColumns << k.instalmentFlags << QStringLiteral("CPayFlag") << QStringLiteral("TPayFlag")
         << QStringLiteral("SPayFlag") << QStringLiteral("CDisbNum") << QStringLiteral("TDisbNum")
         << QStringLiteral("SDisbNum");
    // One placeholder per column, counted from the list, so the statement follows when a kind has
    // more levies or instalments.
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    // One commit covers all the rows; a commit for each receipt would make filling the database
    // far slower.
    db::Transaction tx(c);
    db::PreparedStatement ins =
        c.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(k.receipt, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    const QDate first(2022, 3, 1);
    // Both ends count: March 1 to December 31 is 305 days apart, which makes 306 days of entry.
    const qint64 days = first.daysTo(QDate(2022, 12, 31)) + 1;
    // Receipt numbers start again at 1 on each day. The counters belong to this call, so each kind
    // numbers its receipts on its own.
    QHash<QDate, int> counters;
    const auto &rows = bills.rows();
    for (int i = 0; i < count; ++i) {
        // Bills are taken in turn and start over when count exceeds them: with 3 bills, receipts 0
        // to 3 go to bills 0, 1, 2 and 0. The size is the divisor, so a positive count needs at
        // least one bill.
        const auto &bill = rows[size_t(i) % rows.size()];
        // Spreads the receipts evenly with whole-number arithmetic. Of 45000 receipts the last has
        // i = 44999, and 44999 * 306 / 45000 gives 305, which is December 31. The product is taken
        // in 64 bits.
        const QDate entered = first.addDays(qint64(i) * days / count);
        // Receipt 0 is at face, 1 at a discount, 2 at a penalty, then the round repeats. The same
        // letter goes into all three pay flags further down.
        const QString flag = QString(QLatin1Char("FDP"[i % 3]));
        db::Params p;
        p.reserve(size_t(cols.size()));
        p.emplace_back(bill[1]);
        p.emplace_back(bill[0]);
        p.emplace_back(0);
        p.emplace_back(data::ReceiptNumber(entered, ++counters[entered]));
        p.emplace_back(bill[2]);
        p.emplace_back(entered);
        if (realEstate)
            p.emplace_back(bill[3]);
        for (qsizetype l = 0; l < k.levyLines.size(); ++l) {
            // The face becomes whole cents once, and discount and penalty are rounded from those
            // cents, so the stored amounts add up exactly.
            const long long face = bench::cents(bill[firstFace + size_t(l)].toDouble());
            p.emplace_back(core::Money::fromCents(face));
            // A discount is stored as a negative amount: a face of 10000 cents gets -200 at a
            // discount or 1000 at a penalty. Face, discount and penalty can then simply be added
            // to give what was paid, as BareGathering does.
            p.emplace_back(core::Money::fromCents(flag == u"D" ? -std::llround(face * 0.02) : 0));
            p.emplace_back(core::Money::fromCents(flag == u"P" ? std::llround(face * 0.10) : 0));
        }
        for (qsizetype a = 0; a < k.instalmentColumns.size(); ++a)
            p.emplace_back(core::Money());
        for (qsizetype a = 0; a < k.instalmentFlags.size(); ++a)
            p.emplace_back(QStringLiteral(" "));
        for (int body = 0; body < 3; ++body)
            p.emplace_back(flag);
        // The keys of the three bodies start blank, as no distribution has taken the receipt yet;
        // distributeWeekly runs after all receipts are in.
        for (int key = 0; key < 3; ++key)
            p.emplace_back(data::blankDistributionKey());
        ins.execute(p);
    }
    tx.commit();
}

/// Distributes the receipts to every offered body of both kinds on each Monday from
/// March 7 and on December 31; returns how many distributions were made.
int distributeWeekly(db::Connection &c)
{
    // Every kind and body goes through the same dates: the 43 Mondays from March 7 to December 26,
    // then December 31, a Saturday and so not in the list already, 44 in all.
    QList<QDate> dates;
    for (QDate d(2022, 3, 7); d.year() == 2022; d = d.addDays(7))
        dates << d;
    dates << QDate(2022, 12, 31);
    int made = 0;
    for (BillKind kind : Kinds) {
        const distribution::Setup setup = distribution::loadSetup(CurrentDistrict, kind);
        // A kind whose setup lacks something is reported and skipped, and the other kind still
        // runs.
        if (!setup.missing.isEmpty()) {
            std::printf("no %s distributions: %s\n", qPrintable(data::info(kind).disbType), qPrintable(setup.missing));
            continue;
        }
        for (TaxingBody body : Bodies) {
            if (!setup.offered[size_t(body)])
                continue;
            // Each body of each kind counts its own distributions from 1. The number moves on with
            // every date, whether or not that date's run distributed anything, so number 10
            // belongs to the tenth date.
            int number = 0;
            for (const QDate &date : dates) {
                const distribution::RunResult r =
                    distribution::runBody(c, setup, {kind, body, date, ++number}, {[] { return true; }, {}});
                made += r.distributed ? 1 : 0;
            }
        }
    }
    return made;
}

/// The letter printer of the recording pass, with where each document ended and the
/// page it was printed on.
class DocumentRecorder : public RecordingSurface
{
public:
    // end is the count of drawing commands when the document closed. A document's commands run
    // from the end of the one before it up to its own end, which is how main cuts the recording
    // apart.
    struct Document
    {
        qsizetype end = 0;
        PageOrientation orientation = PageOrientation::Portrait;
        Paper paper = Paper::Letter;
    };
    QList<Document> documents;
    void EndDoc() override
    {
        // The note is taken before the base class closes the document, while the count,
        // orientation and paper are still those it was drawn with.
        documents.append({commands().size(), Orientation(), PaperSize()});
        RecordingSurface::EndDoc();
    }
};

// ---- The bare side ----

using Cents = std::vector<long long>;

/// Texts bound in order, then one call per row.
template <typename Row> void eachRow(bare::Db *db, const QString &sql, const QList<QByteArray> &binds, Row &&row)
{
    bare::Stmt *s = nullptr;
    // The temporary UTF-8 text lives only to the end of this call, which is enough because
    // prepare_v2 copies it into the Stmt.
    bare::prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr);
    int n = 1;
    for (const QByteArray &b : binds)
        bare::bind_text(s, n++, b.constData(), int(b.size()), bare::TRANSIENT);
    // The callback sees the statement standing on its row and must copy out what it wants to keep,
    // since the next step overwrites the fields.
    while (bare::step(s) == bare::ROW)
        row(s);
    bare::finalize(s);
}

// Year first and padded with zeros, so that dates compared as text in the queries fall in calendar
// order: "2022-04-30" is below "2022-05-01".
QByteArray isoDate(const QDate &d)
{
    return d.toString(Qt::ISODate).toUtf8();
}

// A null field gives a null string and an empty one a string that is empty but not null.
QString columnText(bare::Stmt *s, int column)
{
    const unsigned char *v = bare::column_text(s, column);
    return v ? QString::fromUtf8(reinterpret_cast<const char *>(v)) : QString();
}

/// The cents of count columns from first.
Cents centsOf(bare::Stmt *s, int first, size_t count)
{
    // Each amount is turned into whole cents as it is read, so the sums made later are integer
    // sums and can be compared with the program's for equality.
    Cents out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = bench::cents(bare::column_double(s, first + int(i)));
    return out;
}

/// A distribution of the month as line 14 lists it.
struct BareRemittance
{
    // The amount is face plus discount plus penalty over the body's levies, with the discount
    // negative.
    int number = 0;
    long long amount = 0;
    QDate date;
};

/// One kind's figures as the bare side adds them up, in the report's sets.
struct BareFigures
{
    // Each set holds one amount per levy line, in the order of the kind's levyLines, so entry l of
    // every set means the same levy. Amounts keep their signs: adjustments may go either way and
    // discounts are negative. The remittances are indexed by TaxingBody.
    Cents original, addedBefore, adjustedBefore, faceBefore, addedInMonth, adjustedInMonth, zeroedInMonth, faceInMonth,
        discountInMonth, penaltyInMonth;
    std::array<std::vector<BareRemittance>, 3> remittances;
};

struct BareGathering
{
    // The connection and the period are borrowed and must outlive the gathering. The methods
    // change nothing here: they return their figures or add to the sets the caller passes.
    bare::Db *db;
    BillKind kind;
    const act169::ReportingPeriod &period;
    QString taxYear;

    const data::KindInfo &k() const { return data::info(kind); }
    size_t levies() const { return size_t(k().levyLines.size()); }
    QString faces(const QString &table) const
    {
        QStringList out;
        for (const data::LevyLine &l : k().levyLines)
            out << table + l.face;
        return out.join(QStringLiteral(", "));
    }
    QString faceSums(const QString &table) const
    {
        QStringList out;
        for (const data::LevyLine &l : k().levyLines)
            out << QStringLiteral("SUM(%1%2)").arg(table, l.face);
        return out.join(QStringLiteral(", "));
    }
    // Sums the faces of the bills whose number begins with A and whose entry in the adds table
    // meets the date condition. The condition has to name its columns with the prefix a., and
    // binds must follow its placeholders.
    Cents addedSince(const QString &dates, const QList<QByteArray> &binds) const
    {
        Cents out(levies());
        eachRow(db,
                QStringLiteral("SELECT COUNT(*), %1 FROM %2 m INNER JOIN %3 a ON m.Control = a.Control WHERE "
                               "UPPER(SUBSTR(m.BillNo, 1, 1)) = 'A' AND %4")
                    .arg(faceSums(QStringLiteral("m.")), k().master, k().adds, dates),
                binds, [&](bare::Stmt *s) {
                    // SUM over no rows is NULL, so the count in column 0 decides whether there is
                    // anything to take; otherwise the zeros set above stand.
                    if (bare::column_int(s, 0) != 0)
                        out = centsOf(s, 1, levies());
                });
        return out;
    }
    /// The body's key, face, discount and penalty columns of one distribution table,
    /// summed; false when no row has the key.
    bool distributionSums(TaxingBody body, const QString &table, int number, Cents &face, Cents &discount,
                          Cents &penalty) const
    {
        // The columns cover only this body's levies, while the caller's sets cover all levies of
        // the kind. The loop below steers each sum to its levy's place.
        const distreports::BodyColumns columns = distreports::BodyColumns::of(kind, body);
        QStringList sums;
        for (const data::LevyLine &l : columns.levies)
            sums << QStringLiteral("SUM(%1), SUM(%2), SUM(%3)").arg(l.face, l.discount, l.penalty);
        bool any = false;
        eachRow(db,
                QStringLiteral("SELECT COUNT(*), %1 FROM %2 WHERE %3 = ?")
                    .arg(sums.join(QStringLiteral(", ")), table, columns.keyColumn()),
                {data::DistributionKey(taxYear, number).toUtf8()}, [&](bare::Stmt *s) {
                    if (bare::column_int(s, 0) == 0)
                        return;
                    any = true;
                    // at counts the body's own levies and l all of them. Each owns three columns
                    // after the count, so the body's second levy, at = 1, is read from columns 4,
                    // 5 and 6.
                    size_t at = 0;
                    for (qsizetype l = 0; l < k().levyLines.size(); ++l) {
                        if (k().levyLines[l].body != body)
                            continue;
                        // The sums are added to what the sets hold, so the caller can call once
                        // for the distribution table and once for the void table and get both
                        // together.
                        face[size_t(l)] += bench::cents(bare::column_double(s, int(1 + at * 3)));
                        discount[size_t(l)] += bench::cents(bare::column_double(s, int(2 + at * 3)));
                        penalty[size_t(l)] += bench::cents(bare::column_double(s, int(3 + at * 3)));
                        ++at;
                    }
                });
        return any;
    }
    struct Disb
    {
        int number;
        TaxingBody body;
        QDate date;
    };
    std::vector<Disb> distributions(const QString &dates, const QList<QByteArray> &binds) const
    {
        std::vector<Disb> out;
        // The type goes last because its placeholder stands after the date condition in the query.
        QList<QByteArray> all = binds;
        all << k().disbType.toUtf8();
        eachRow(db,
                QStringLiteral("SELECT Disbnum, CTS, DisbDate FROM tbl_DisbDates WHERE %1 AND DisbType = ? ORDER BY "
                               "Disbnum")
                    .arg(dates),
                all, [&](bare::Stmt *s) {
                    const QString cts = columnText(s, 1);
                    // The stored code is turned into a TaxingBody by comparing it with each body's
                    // code; a row whose code fits none of them is left out.
                    for (TaxingBody b : Bodies)
                        if (cts == data::ctsCode(b))
                            out.push_back(
                                {bare::column_int(s, 0), b, QDate::fromString(columnText(s, 2).left(10), Qt::ISODate)});
                });
        return out;
    }

    BareFigures run() const
    {
        const size_t n = levies();
        BareFigures f;
        // Every set gets its full length before any query runs, so that a query without rows
        // leaves zeros and the later indexing by levy stays within bounds.
        for (Cents *set : {&f.original, &f.addedBefore, &f.adjustedBefore, &f.faceBefore, &f.addedInMonth,
                           &f.adjustedInMonth, &f.zeroedInMonth, &f.faceInMonth, &f.discountInMonth, &f.penaltyInMonth})
            set->assign(n, 0);
        const QByteArray start = isoDate(period.PeriodStart), end = isoDate(period.PeriodEnd);
        // Bills beginning with A are left out here because addedSince counts them, so none is
        // counted twice. Those beginning with X are left out as well.
        eachRow(db,
                QStringLiteral("SELECT COUNT(*), %1 FROM %2 WHERE UPPER(SUBSTR(BillNo, 1, 1)) <> 'A' AND "
                               "UPPER(SUBSTR(BillNo, 1, 1)) <> 'X'")
                    .arg(faceSums(QString()), k().master),
                {}, [&](bare::Stmt *s) { f.original = centsOf(s, 1, n); });
        f.addedBefore = addedSince(QStringLiteral("a.AdjDate < ?"), {start});

        // Each bill's last snapshot before the month against its master row.
        QString lastBill;
        Cents after, master;
        bool hasMaster = false;
        // Adds the finished bill's change. Each row overwrites after, so when the bill number
        // changes it holds the last snapshot: with a master face of 10000 and snapshots of 9000
        // and 8500, the bill adds -1500. A bill without a master row adds nothing.
        const auto closeBill = [&] {
            if (!lastBill.isNull() && hasMaster)
                for (size_t l = 0; l < n; ++l)
                    f.adjustedBefore[l] += after[l] - master[l];
        };
        eachRow(db,
                QStringLiteral("SELECT a.BillNo, %1, m.BillNo, %2 FROM %3 a LEFT JOIN %4 m ON m.BillNo = a.BillNo "
                               "WHERE a.AdjFlag <> 'X' AND a.AdjDate < ? ORDER BY a.BillNo, a.AdjNo")
                    .arg(faces(QStringLiteral("a.")), faces(QStringLiteral("m.")), k().adjust, k().master),
                {start}, [&](bare::Stmt *s) {
                    const QString bill = columnText(s, 0);
                    // The earlier bill has to be closed before its number and amounts are
                    // overwritten below. On the first row lastBill is still null and closeBill
                    // does nothing.
                    if (bill != lastBill)
                        closeBill();
                    lastBill = bill;
                    after = centsOf(s, 1, n);
                    // This column is m.BillNo, which the LEFT JOIN leaves NULL when the bill has
                    // no master row. The master's faces follow it.
                    hasMaster = bare::column_type(s, int(1 + n)) != bare::NULL_TYPE;
                    master = centsOf(s, int(2 + n), n);
                });
        // No further row announces the end of the last bill, so it is closed here.
        closeBill();

        // The balance at the start of the month needs only the faces; discounts and penalties of
        // earlier distributions are collected here and dropped.
        Cents unused(n), unused2(n);
        // Voided rows are kept in a table of their own, and the figure takes the sums of both
        // tables.
        for (const Disb &d : distributions(QStringLiteral("DisbDate < ?"), {start}))
            for (const QString &table : {k().distribution, k().voidDistribution})
                distributionSums(d.body, table, d.number, f.faceBefore, unused, unused2);

        f.addedInMonth = addedSince(QStringLiteral("a.AdjDate >= ? AND a.AdjDate <= ?"), {start, end});

        // Each bill's last snapshot of the month against its state before the first.
        struct Walk
        {
            // One entry per bill adjusted in the month. As the rows come by AdjNo, firstAdjNo is
            // the lowest number of the month and last ends as the newest amounts.
            QString bill;
            int firstAdjNo = 0;
            Cents last;
        };
        // The walks are collected first and the earlier states looked up afterwards, so no lookup
        // runs while the month's query is still open.
        std::vector<Walk> walks;
        eachRow(db,
                QStringLiteral("SELECT BillNo, AdjNo, %1 FROM %2 WHERE AdjFlag <> 'X' AND AdjDate >= ? AND AdjDate "
                               "<= ? ORDER BY BillNo, AdjNo")
                    .arg(faces(QString()), k().adjust),
                {start, end}, [&](bare::Stmt *s) {
                    const QString bill = columnText(s, 0);
                    // The rows are sorted by bill, so comparing with the last entry is enough to
                    // see where a new bill starts.
                    if (walks.empty() || walks.back().bill != bill)
                        walks.push_back({bill, bare::column_int(s, 1), {}});
                    walks.back().last = centsOf(s, 2, n);
                });
        for (const Walk &w : walks) {
            // The state before the month is the snapshot with the highest number below the month's
            // first one, left standing as each row overwrites the one before. Without such a
            // snapshot the master row serves, and a bill with neither is skipped.
            std::optional<Cents> base;
            eachRow(db,
                    QStringLiteral("SELECT %1 FROM %2 WHERE BillNo = ? AND AdjNo < ? ORDER BY AdjNo")
                        .arg(faces(QString()), k().adjust),
                    {w.bill.toUtf8(), QByteArray::number(w.firstAdjNo)},
                    [&](bare::Stmt *s) { base = centsOf(s, 0, n); });
            if (!base)
                eachRow(db, QStringLiteral("SELECT %1 FROM %2 WHERE BillNo = ?").arg(faces(QString()), k().master),
                        {w.bill.toUtf8()}, [&](bare::Stmt *s) { base = centsOf(s, 0, n); });
            if (!base)
                continue;
            for (TaxingBody body : Bodies) {
                // The body's levies are judged together: whether a change counts as an adjustment
                // or as a zeroed bill depends on the sum of all of them after the last snapshot.
                long long total = 0;
                for (size_t l = 0; l < n; ++l)
                    if (k().levyLines[qsizetype(l)].body == body)
                        total += w.last[l];
                for (size_t l = 0; l < n; ++l) {
                    if (k().levyLines[qsizetype(l)].body != body)
                        continue;
                    // A base of 5000 brought to 4000 puts -1000 into adjustedInMonth. Brought to 0
                    // for the whole body, it puts -5000 into zeroedInMonth instead, so each change
                    // is counted in one of the two sets only.
                    if (total == 0)
                        f.zeroedInMonth[l] -= (*base)[l];
                    else
                        f.adjustedInMonth[l] += w.last[l] - (*base)[l];
                }
            }
        }

        for (const Disb &d : distributions(QStringLiteral("DisbDate >= ? AND DisbDate <= ?"), {start, end})) {
            Cents face(n), discount(n), penalty(n);
            bool any = false;
            // The call stands before "|| any" so that it runs for the void table too; the other
            // way round, a hit in the first table would skip the second and lose its sums.
            for (const QString &table : {k().distribution, k().voidDistribution})
                any = distributionSums(d.body, table, d.number, face, discount, penalty) || any;
            // A number with no rows in either table is no remittance. One whose rows add up to
            // zero still is, and bareReport counts it among its entries.
            if (!any)
                continue;
            long long amount = 0;
            for (size_t l = 0; l < n; ++l) {
                f.faceInMonth[l] += face[l];
                f.discountInMonth[l] += discount[l];
                f.penaltyInMonth[l] += penalty[l];
                // With the discount stored negative, plain addition gives the cash: 10000 - 200 +
                // 0 is 9800.
                amount += face[l] + discount[l] + penalty[l];
            }
            f.remittances[size_t(d.body)].push_back({d.number, amount, d.date});
        }
        return f;
    }
};

/// The first figure set where the bare figures and the program's differ, or "none".
QString figureDifference(BillKind kind, const BareFigures &bare, const act169::KindFigures &program)
{
    // The program's units are hundredths of a cent, so 1000000 units are 10000 cents, the unit of
    // the bare sets.
    const auto cents = [](const act169::Act169FigureSet &set) {
        Cents out;
        for (const core::Money &m : set)
            out.push_back(m.units() / 100);
        return out;
    };
    Cents original;
    // The original totals come as a record whose fields are named T followed by the levy's face
    // column, unlike the other sets, which are lists already.
    for (const data::LevyLine &l : data::info(kind).levyLines)
        original.push_back(program.OriginalTotals.field(QStringLiteral("T") + l.face).toMoney().units() / 100);
    // The sets are checked in the order the figures build up, and the first name that differs is
    // the result; the remittances are compared only when all ten sets agree.
    const std::pair<const char *, std::pair<const Cents *, Cents>> sets[] = {
        {"OriginalTotals", {&bare.original, original}},
        {"AddedBefore", {&bare.addedBefore, cents(program.AddedBefore)}},
        {"AdjustedBefore", {&bare.adjustedBefore, cents(program.AdjustedBefore)}},
        {"FaceBefore", {&bare.faceBefore, cents(program.FaceBefore)}},
        {"AddedInMonth", {&bare.addedInMonth, cents(program.AddedInMonth)}},
        {"AdjustedInMonth", {&bare.adjustedInMonth, cents(program.AdjustedInMonth)}},
        {"ZeroedInMonth", {&bare.zeroedInMonth, cents(program.ZeroedInMonth)}},
        {"FaceInMonth", {&bare.faceInMonth, cents(program.FaceInMonth)}},
        {"DiscountInMonth", {&bare.discountInMonth, cents(program.DiscountInMonth)}},
        {"PenaltyInMonth", {&bare.penaltyInMonth, cents(program.PenaltyInMonth)}},
    };
    for (const auto &[name, pair] : sets)
        if (*pair.first != pair.second)
            return QString::fromLatin1(name);
    for (size_t b = 0; b < 3; ++b) {
        const auto &entries = program.Remittances[b].entries;
        // The counts are compared first, which lets the loop index both lists alike and compare
        // them place by place, in the order of distribution number.
        if (entries.size() != qsizetype(bare.remittances[b].size()))
            return QStringLiteral("remittance count");
        for (qsizetype i = 0; i < entries.size(); ++i)
            if (entries[i].RemittanceDisbNum != bare.remittances[b][size_t(i)].number ||
                entries[i].RemittanceAmount.units() / 100 != bare.remittances[b][size_t(i)].amount ||
                entries[i].RemittanceDate != bare.remittances[b][size_t(i)].date)
                return QStringLiteral("remittance %1").arg(entries[i].RemittanceDisbNum);
    }
    return QStringLiteral("none");
}

// ---- The report's pages drawn bare ----

/// An amount as the report prints it: "$###,###,###,##0.00" with its own sign, or as a
/// subtracted amount ("-$...").
QString dollarsText(long long cents, bool minus = false)
{
    // The magnitude is taken in unsigned arithmetic, because negating the lowest long long would
    // overflow.
    const bool negative = cents < 0;
    const unsigned long long a =
        negative ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    QString whole = QString::number(a / 100);
    // Commas go in from the right, so that the places still to come do not shift: 1234567 becomes
    // 1234,567 at position 4 and then 1,234,567 at position 1.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    // The subtraction sign and the amount's own sign are independent, so zero with minus set gives
    // -$0.00. Cents are padded to two digits: 105 is $1.05.
    return QString(minus ? QStringLiteral("-") : QString()) + (negative ? QStringLiteral("-") : QString()) +
           QStringLiteral("$") + whole + u'.' + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

/// Landscape letter sheets drawn straight in twips in Arial (Liberation Sans), each
/// text's top at the pen's Y and the next line its font's height below, as the report
/// lays itself out; every text kept for the check.
class FormSheets
{
public:
    explicit FormSheets(const QString &file) : m_writer(file)
    {
        // At 1440 dots to the inch one unit is one twip, so the positions below go to the painter
        // unscaled. A landscape letter sheet is then 15840 wide and 12240 high.
        m_writer.setResolution(1440);
        // The layout has to be set before the painter begins, because that opens the first page.
        // Without margins, 0,0 is the corner of the paper.
        m_writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()));
        m_painter.begin(&m_writer);
        m_painter.setRenderHint(QPainter::Antialiasing);
        apply();
    }

    // The pen is public because bareReport moves it directly between texts and rules.
    double y = 0, x = 0;

    void size(double points) { m_points = points, apply(); }
    void bold(bool on) { m_bold = on, apply(); }
    void italic(bool on) { m_italic = on, apply(); }
    void underline(bool on) { m_underline = on, apply(); }
    // Measured in the face in force now, so set size and style before working out a position from
    // a width.
    double width(const QString &t) const { return t.isEmpty() ? 0 : m_face->metrics.horizontalAdvance(t); }
    double height() const { return m_face->metrics.height(); }
    double mark() const { return whole(y); }

    /// A text at the pen, which moves past it.
    void print(const QString &t)
    {
        // An empty text is neither drawn nor kept; main drops the empty texts of the recording in
        // the same way, so the two lists stay in step.
        if (t.isEmpty())
            return;
        m_painter.setPen(Qt::black);
        // drawText places the baseline, while the pen's y is the top of the line, so the ascent is
        // added.
        m_painter.drawText(QPointF(x, y + m_face->metrics.ascent()), t);
        texts << t;
        x += width(t);
    }
    void put(const QString &t, double at)
    {
        x = at;
        print(t);
    }
    void end(const QString &t, double at)
    {
        put(t, at);
        emptyLine();
    }
    void emptyLine()
    {
        x = 0;
        y += height();
    }
    void box(double x1, double y1, double x2, double y2)
    {
        m_painter.setPen(QPen(Qt::black, 10 * 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.setBrush(Qt::NoBrush);
        // With equal x or equal y the box is a single line; the column dividers and the rules are
        // drawn that way.
        if (x1 == x2 || y1 == y2)
            m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
        else
            m_painter.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
    }
    void rule(double x1, double x2) { box(x1, y, x2, y); }
    /// A white rectangle outlined in black: it blanks what was drawn inside it.
    void band(double x1, double y1, double x2, double y2)
    {
        m_painter.fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)), Qt::white);
        box(x1, y1, x2, y2);
    }
    // The width is rounded before it is halved: a text 1000 wide in a span of 3205 from 420 starts
    // at 420 + 2205 / 2 = 1522.5.
    double centredIn(const QString &t, double left, double span) const { return left + (span - whole(width(t))) / 2; }
    // Leaves 250 between the end of the text and the column's right edge.
    double rightAt(const QString &t, double right) const { return whole(right - width(t) - 250); }
    void newPage()
    {
        // The face in force carries over to the new sheet; only the pen goes back to the top left.
        m_writer.newPage();
        ++pages;
        x = y = 0;
    }
    void end() { m_painter.end(); }

    // In the default rounding mode a half goes to the even neighbour: 1522.5 becomes 1522 and
    // 1523.5 becomes 1524.
    static double whole(double v) { return std::nearbyint(v); }

    QStringList texts;
    int pages = 1;

private:
    struct Face
    {
        QFont font;
        QFontMetricsF metrics;
    };
    void apply()
    {
        // Each combination of size and style is built once and found again by this key, so
        // switching back and forth between faces costs only a lookup.
        const auto key = std::tuple{m_points, m_bold, m_italic, m_underline};
        auto it = m_faces.find(key);
        if (it == m_faces.end()) {
            QFont f(QStringLiteral("Liberation Sans"));
            // A point is 20 twips and a pixel here is one twip, so 6 points are 120 pixels and 14
            // points are 280.
            f.setPixelSize(int(std::lround(m_points * 20)));
            f.setBold(m_bold);
            f.setItalic(m_italic);
            f.setUnderline(m_underline);
            // Without hinting and kerning a text's width is the plain sum of its letters'
            // advances, which the centred and right-aligned positions depend on.
            f.setHintingPreference(QFont::PreferNoHinting);
            f.setKerning(false);
            // The metrics are taken for the writer, so they are in its resolution and not in the
            // screen's.
            it = m_faces.emplace(key, Face{f, QFontMetricsF(f, &m_writer)}).first;
        }
        // The address of a map's entry does not change when others are added, so m_face stays
        // valid while the cache grows.
        m_face = &it->second;
        m_painter.setFont(m_face->font);
    }

    // Pages deflated at the level the program's printer uses.
    print::FastPdfDeflate m_fast;
    // Declared before the painter, so that it is destroyed after it: a painter must not outlive
    // the device it paints on.
    QPdfWriter m_writer;
    QPainter m_painter;
    std::map<std::tuple<double, bool, bool, bool>, Face> m_faces;
    const Face *m_face = nullptr;
    double m_points = 10;
    bool m_bold = false, m_italic = false, m_underline = false;
};

/// What the report's heading reads: the month and year, the municipality's name.
struct Act169Words
{
    QString month, year, twpboro;
};

/// The sum of a set's levy lines of the body.
long long bodySum(BillKind kind, const Cents &set, TaxingBody body)
{
    long long sum = 0;
    const auto &lines = data::info(kind).levyLines;
    for (qsizetype l = 0; l < lines.size(); ++l)
        if (lines[l].body == body)
            sum += set[size_t(l)];
    return sum;
}

/// The county's Act 169 report drawn bare from the figures added up bare: page one's
/// collections and reconciliation, page two's payments, and the addendum when the
/// remittances are more than page two's eight slots.
int bareReport(const QString &file, const std::array<BareFigures, 2> &figures, const Act169Words &words,
               QStringList &texts)
{
    const TaxingBody body = TaxingBody::County;
    const BareFigures &re = figures[0], &pc = figures[1];
    // a sums a real-estate set for column A and c a per-capita set for column C. The two kinds
    // have different levy lines, so neither may be given the other's sets.
    const auto a = [&](const Cents &set) { return bodySum(BillKind::RealEstate, set, body); };
    const auto c = [&](const Cents &set) { return bodySum(BillKind::PerCapita, set, body); };
    FormSheets p(file);

    // Page one.
    p.x = 500;
    // The order of the calls below matters as much as the positions: the texts are kept as they
    // are drawn and main hands them in that order to firstDifference.
    p.y = 0;
    p.size(6);
    p.italic(true);
    p.print(QStringLiteral("DCED APPROVED FORMAT FOR ACT 169 TAX COLLECTOR'S REPORT"));
    p.italic(false);
    p.size(12);
    const QString title = QStringLiteral("County Report");
    // Ends at 14500, the right edge of the frame. The width is measured here, after the size has
    // gone to 12.
    p.put(title, 14500 - p.width(title));
    p.size(6);
    p.emptyLine();
    p.size(14);
    p.emptyLine();
    // A text 4000 wide starts at (14500 - 4000) / 2 + 500 = 5750.
    const auto centred = [&](const QString &t) { p.end(t, (14500 - p.width(t)) / 2 + 500); };
    centred(QStringLiteral("Tax Collector's Monthly Report To Taxing Districts"));
    p.size(12);
    centred(QStringLiteral("For The Month Of ") + words.month + QStringLiteral(", ") + words.year);
    p.emptyLine();
    centred(words.twpboro + QStringLiteral(" Taxing District"));
    p.emptyLine();
    p.emptyLine();

    double top = p.y;
    p.box(420, top, 14500, 10478);
    p.box(6500, top, 6500, 10478);
    p.box(8500, top, 8500, 10053);
    p.box(10500, top, 10500, 10053);
    p.box(12500, top, 12500, 10478);
    // Centres a text in the 2000 wide column that ends at right: a width of 1200 under 8500 starts
    // at 8500 - 400 - 1200 = 6900, leaving 400 on either side.
    const auto head = [&](const QString &t, double right) {
        const double w = p.width(t);
        return right - (2000 - w) / 2 - w;
    };
    const QString realEstate = QStringLiteral("Real Estate");
    // This head has one line and the other three have two, so it is set half a line lower to stand
    // in their middle.
    p.y = top + p.height() / 2 + 50;
    p.put(realEstate, head(realEstate, 8500));
    p.y = top + 100;
    const QString blank(11, u'_');
    p.put(QStringLiteral("Interim/Other"), head(QStringLiteral("Interim/Other"), 10500));
    p.put(QStringLiteral("Per Capita/Other"), head(QStringLiteral("Per Capita/Other"), 12500));
    p.end(QStringLiteral("Other"), head(QStringLiteral("Other"), 14500));
    p.put(blank, head(blank, 10500));
    p.put(blank, head(blank, 12500));
    p.end(blank, head(blank, 14500));
    p.emptyLine();

    // Draws a section's title band, which also blanks the column dividers behind it, and leaves
    // the pen 100 below it with size 10 set for the rows that follow.
    const auto band = [&](const QString &t) {
        p.size(14);
        const double bandTop = p.y;
        p.band(420, bandTop, 14500, bandTop + 750);
        p.y = bandTop + 225;
        p.end(t, 550);
        p.y = bandTop + 850;
        p.size(10);
    };
    // The tail is printed as a text of its own in bold, right where the pen stopped after the
    // text.
    const auto label = [&](const QString &number, const QString &text, const QString &tail = QString()) {
        p.put(number, 550);
        p.put(text, 950);
        if (!tail.isEmpty()) {
            p.bold(true);
            p.print(tail);
            p.bold(false);
        }
    };
    // The last line of a section gets no space after its rule, so the next band starts right on
    // the rule.
    const auto ruleAfter = [&](bool last) {
        p.y += 100;
        p.rule(420, 14500);
        if (!last)
            p.y += 100;
    };
    const auto amountAt = [&](const QString &t, double right) { return FormSheets::whole(right - p.width(t) - 100); };
    struct Cell
    {
        long long cents;
        bool minus;
    };
    // A deduction of zero prints as -$0.00. Any other amount already carries its own minus, as the
    // zeroed figures are negative, and gets no second one.
    const auto zeroTest = [](long long cents) { return Cell{cents, cents == 0}; };
    // Prints one numbered line with an amount in column A, ending at 8500, and one in column C,
    // ending at 12500; the columns between and after them stay empty.
    const auto line = [&](const QString &number, const QString &text, Cell colA, Cell colC, bool last = false,
                          const QString &tail = QString()) {
        label(number, text, tail);
        const QString ta = dollarsText(colA.cents, colA.minus), tc = dollarsText(colC.cents, colC.minus);
        p.put(ta, amountAt(ta, 8500));
        p.end(tc, amountAt(tc, 12500));
        ruleAfter(last);
    };

    band(QStringLiteral("A. Collections"));
    // What was still to collect when the month began. The adjustments carry their own sign and
    // only the faces already distributed are subtracted: 1000 original + 50 added - 20 adjusted -
    // 300 collected leaves 730.
    long long balanceA = a(re.original) + a(re.addedBefore) + a(re.adjustedBefore) - a(re.faceBefore);
    long long balanceC = c(pc.original) + c(pc.addedBefore) + c(pc.adjustedBefore) - c(pc.faceBefore);
    line(QStringLiteral("1."), QStringLiteral("Balance Collectable - Beginning Of Month"), {balanceA, false},
         {balanceC, false});
    line(QStringLiteral("2A."), QStringLiteral("Additions: During The Month (*)"), {a(re.addedInMonth), false},
         {c(pc.addedInMonth), false});
    balanceA += a(re.addedInMonth);
    balanceC += c(pc.addedInMonth);
    line(QStringLiteral("2B."), QStringLiteral("Deductions: Credits During The Month - "),
         {a(re.adjustedInMonth), false}, {c(pc.adjustedInMonth), false}, false, QStringLiteral("(from line 17)"));
    balanceA += a(re.adjustedInMonth);
    balanceC += c(pc.adjustedInMonth);
    line(QStringLiteral("3."), QStringLiteral("Total Collectable"), {balanceA, false}, {balanceC, false});
    line(QStringLiteral("4."), QStringLiteral("Less: Face Collections for the Month"), {a(re.faceInMonth), true},
         {c(pc.faceInMonth), true});
    // The collected face is a positive figure printed with a minus, so here it is subtracted,
    // unlike the signed deductions around it.
    balanceA -= a(re.faceInMonth);
    balanceC -= c(pc.faceInMonth);
    line(QStringLiteral("5."), QStringLiteral("Less: Deletions from the List (*)"), {0, true},
         zeroTest(c(pc.zeroedInMonth)));
    balanceC += c(pc.zeroedInMonth);
    line(QStringLiteral("6."), QStringLiteral("Less: Exonerations (*)"), zeroTest(a(re.zeroedInMonth)), {0, true});
    balanceA += a(re.zeroedInMonth);
    line(QStringLiteral("7."), QStringLiteral("Less: Liens/Non-Lienable Installments (*)"), {0, true}, {0, true});
    line(QStringLiteral("8."), QStringLiteral("Balance Collectable - End of Month"), {balanceA, false},
         {balanceC, false}, true);

    band(QStringLiteral("B. Reconciliation of Cash Collected"));
    line(QStringLiteral("9."), QStringLiteral("Face Amount of Collections "), {a(re.faceInMonth), false},
         {c(pc.faceInMonth), false}, false, QStringLiteral("(must agree with line 4)"));
    // The two balances are used again from here for the cash of the month and start over from the
    // collected faces.
    balanceA = a(re.faceInMonth);
    balanceC = c(pc.faceInMonth);
    line(QStringLiteral("10."), QStringLiteral("Plus: Penalties"), {a(re.penaltyInMonth), false},
         {c(pc.penaltyInMonth), false});
    balanceA += a(re.penaltyInMonth);
    balanceC += c(pc.penaltyInMonth);
    line(QStringLiteral("11."), QStringLiteral("Less: Discounts"), {a(re.discountInMonth), false},
         {c(pc.discountInMonth), false});
    // Discounts are negative already, so adding them lowers the cash: 10000 + 500 - 200 is 10300.
    balanceA += a(re.discountInMonth);
    balanceC += c(pc.discountInMonth);
    label(QStringLiteral("12."), QStringLiteral("Total Cash Collected per Column"));
    const QString ta = dollarsText(balanceA), tc = dollarsText(balanceC);
    p.put(QStringLiteral("A."), 6550);
    p.put(ta, amountAt(ta, 8500));
    p.put(QStringLiteral("B."), 8550);
    p.put(QStringLiteral("C."), 10550);
    p.put(tc, amountAt(tc, 12500));
    p.end(QStringLiteral("D."), 12550);
    ruleAfter(false);
    label(QStringLiteral("13."), QStringLiteral("Total Cash Collected - "), QStringLiteral("(12A + 12B + 12C + 12D)"));
    const QString monthTotal = dollarsText(balanceA + balanceC);
    p.end(monthTotal, amountAt(monthTotal, 14500));
    ruleAfter(true);
    p.emptyLine();
    p.end(QStringLiteral("(*) ATTACH ANY SUPPORTING DOCUMENTATION REQUIRED BY YOUR TAXING DISTRICT"), 600);

    // Page two: the remittances with an amount, real estate first, on eight slots when
    // the two lists hold eight or fewer.
    struct Row
    {
        QString date, number, amount;
    };
    std::vector<Row> rows;
    // Counts every remittance, also those with an amount of zero that get no row. It alone decides
    // whether an addendum is made: nine remittances of which one is zero give eight rows and still
    // an addendum.
    size_t entries = 0;
    for (const auto &[set, prefix] :
         {std::pair{&re, QStringLiteral("RE - ")}, std::pair{&pc, QStringLiteral("PC - ")}}) {
        for (const BareRemittance &r : set->remittances[size_t(body)]) {
            ++entries;
            if (r.amount != 0)
                rows.push_back({r.date.toString(QStringLiteral("MM/dd/yyyy")),
                                prefix + QStringLiteral("%1").arg(r.number, 2, 10, QLatin1Char('0')),
                                dollarsText(r.amount)});
        }
    }
    // Moves the pen down by one line of 6 points and one of 14 without printing, so page two and
    // each addendum page start their band at the same height.
    const auto openPage = [&] {
        p.newPage();
        p.x = 500;
        p.size(6);
        p.emptyLine();
        p.size(14);
        p.emptyLine();
    };
    // Like the band of page one, except that the pen ends right at the band's lower edge, where
    // the next band follows.
    const auto headingBand = [&](double bandTop, const QString &t) {
        p.size(14);
        p.y = bandTop;
        p.band(420, bandTop, 14500, bandTop + 750);
        p.y = bandTop + 225;
        p.end(t, 550);
        p.y = bandTop + 750;
        p.size(10);
    };
    // Closes a slot 25 below its text and leaves 25 above the next. The rule stops at 10875, so
    // the column for the total of all taxes stays open.
    const auto closeSlot = [&] {
        p.y += 25;
        p.rule(420, 10875);
        p.y += 25;
    };
    const auto remittance = [&](const Row &r) {
        p.put(r.date, p.centredIn(r.date, 420, 3205));
        p.put(r.number, p.centredIn(r.number, 3625, 3625));
        p.end(r.amount, p.rightAt(r.amount, 10875));
        closeSlot();
    };
    const auto line14Heads = [&] {
        const double bandTop = p.mark();
        p.band(420, bandTop, 14500, bandTop + 428);
        p.y = bandTop + 100;
        p.put(QStringLiteral("14."), 550);
        p.end(QStringLiteral("Amount Remitted During the Month (*)"), 950);
        p.y += 100;
        const double ruleY = FormSheets::whole(p.y);
        p.rule(420, 14500);
        p.y += 100;
        // The first column is 3205 wide, from 420 to 3625, and the others 3625 each.
        for (const auto &[t, left] :
             {std::pair{QStringLiteral("Date"), 420.0}, std::pair{QStringLiteral("Transaction #"), 3625.0},
              std::pair{QStringLiteral("Amount"), 7250.0}})
            p.put(t, p.centredIn(t, left, left == 420 ? 3205 : 3625));
        const QString all = QStringLiteral("TOTAL ALL TAXES");
        p.end(all, p.centredIn(all, 10875, 3625));
        p.y += 100;
        p.rule(420, 14500);
        p.y += 25;
        return ruleY;
    };
    const auto totalRow = [&] {
        // Goes back over the 25 that closeSlot or line14Heads left below its rule, so the wide
        // rule falls on that one.
        p.y -= 25;
        p.rule(420, 14500);
        const double rowTop = p.mark();
        // Blanks the dividers of the first two columns in this row. The row's top is returned so
        // that the addendum can stop its first divider there.
        p.band(420, rowTop, 7250, rowTop + 428);
        p.y = rowTop + 100;
        const QString total = QStringLiteral("Total");
        p.put(total, p.rightAt(total, 10875));
        p.end(monthTotal, p.rightAt(monthTotal, 14500));
        p.y += 100;
        p.rule(420, 14500);
        return rowTop;
    };

    openPage();
    top = p.mark();
    // Frame and dividers come first here, and the bands drawn later blank them where a row needs
    // the full width. The bottom at 8293 is fixed and depends on the eight slots always being
    // filled.
    p.box(420, top, 14500, 8293);
    for (double x : {3635.0, 7250.0, 10875.0})
        p.box(x, top, x, 8293);
    headingBand(top, QStringLiteral("C. Payment of Taxes"));
    line14Heads();
    size_t drawn = 0;
    // Either all remittances stand on this page or none: with more than eight, every slot stays
    // empty and the addendum lists them all.
    if (entries <= 8)
        for (const Row &r : rows) {
            remittance(r);
            ++drawn;
        }
    const QString pointer[3] = {QStringLiteral("SEE ATTACHED ADDENDUM"), QStringLiteral("FOR"),
                                QStringLiteral("ITEMIZED DISTRIBUTIONS")};
    // Fills the slots left over, so the page has eight whatever the count. drawn cannot exceed 8
    // because rows has at most as many elements as entries, which keeps the unsigned subtraction
    // from wrapping. The pointer to the addendum takes slots 3 to 5.
    for (size_t j = 1; j <= 8 - drawn; ++j) {
        if (entries >= 9 && j >= 3 && j <= 5)
            p.end(pointer[j - 3], p.centredIn(pointer[j - 3], 10875, 3625));
        else
            p.emptyLine();
        closeSlot();
    }
    totalRow();

    top = p.mark();
    p.band(420, top, 10875, top + 678);
    p.y = top + 100;
    const QString transaction = QStringLiteral("Transaction #"), blank15(15, u'_');
    p.end(transaction, p.centredIn(transaction, 7250, 3625));
    p.y -= 100;
    p.put(QStringLiteral("15."), 550);
    p.end(QStringLiteral("Amount Paid with this Report Applicable to this Reporting Month"), 950);
    p.y -= 100;
    p.end(blank15, p.centredIn(blank15, 7250, 3625));
    p.y += 100;
    p.rule(420, 14500);

    top = p.mark();
    p.band(420, top, 10875, top + 727);
    p.y = top + 250;
    p.put(QStringLiteral("16."), 550);
    p.put(QStringLiteral("Total Remitted This Month"), 950);
    p.end(monthTotal, p.rightAt(monthTotal, 14500));
    p.y += 250;
    p.rule(420, 14500);

    top = p.mark();
    p.band(420, top, 10875, top + 428);
    p.y = top + 100;
    p.put(QStringLiteral("17."), 550);
    p.end(QStringLiteral("List Other Credit Adjustments (*)"), 950);
    p.y += 100;
    p.rule(420, 10875);
    p.y += 100;
    for (const auto &[t, left] :
         {std::pair{QStringLiteral("Parcel #"), 420.0}, std::pair{QStringLiteral("Name"), 3625.0}})
        p.put(t, p.centredIn(t, left, left == 420 ? 3205 : 3625));
    p.end(QStringLiteral("Amount"), p.centredIn(QStringLiteral("Amount"), 7250, 3625));
    p.y += 100;
    p.rule(420, 10875);
    for (int i = 0; i < 4; ++i) {
        p.emptyLine();
        closeSlot();
    }
    p.put(QStringLiteral("Total"), p.rightAt(QStringLiteral("Total"), 7250));
    p.end(QStringLiteral("$"), 7500);
    p.y += 25;
    p.rule(420, 10875);

    p.emptyLine();
    p.y += 100;
    p.put(QStringLiteral("18."), 500);
    p.end(QStringLiteral("Interest Earnings (If Applicable)") + QString(10, u' ') + QStringLiteral("$ ") +
              QString(18, u'_'),
          900);
    p.emptyLine();

    top = p.mark();
    p.box(420, top, 7250, top + 2500);
    p.y = top + 100;
    p.underline(true);
    const QString use = QStringLiteral("TAXING DISTRICT USE (OPTIONAL)");
    p.end(use, p.centredIn(use, 420, 6830));
    p.underline(false);
    const QString field = QStringLiteral("$ ") + QString(18, u'_');
    for (const QString &l :
         {QStringLiteral("Carryover from Previous Month"), QStringLiteral("Amount Collected This Month"),
          QStringLiteral("Less Amount Paid This Month"), QStringLiteral("Ending Balance")}) {
        p.emptyLine();
        p.put(l, 475);
        p.end(field, 4250);
    }
    // Back to the top of the box just drawn, because the signature part stands beside it on the
    // right and not below it.
    p.y = top;
    p.box(7550, top, 14200, top);
    p.y = top + 100;
    const QString collector = QStringLiteral("Tax Collector"), date = QStringLiteral("Date");
    p.put(collector, p.centredIn(collector, 7250, 3625) + 150);
    p.end(date, p.centredIn(date, 10875, 3625) + 150);
    p.emptyLine();
    p.end(QStringLiteral("I verify this is a complete and accurate reporting of the balance"), 7800);
    p.end(QStringLiteral("collectable, taxes collected and remitted for the month."), 7800);
    p.emptyLine();
    p.emptyLine();
    p.end(QStringLiteral("Received by (taxing district): ") + QString(36, u'_'), 7550);
    p.emptyLine();
    p.end(QStringLiteral("Title: ") + QString(33, u'_') + QStringLiteral("  Date: ") + QString(16, u'_'), 7550);
    p.emptyLine();
    const QString acknowledge = QStringLiteral("I acknowledge the receipt of this report.");
    p.end(acknowledge, p.centredIn(acknowledge, 7250, 7250));

    // The addendum: the rows a page at a time, each page framed, the Total row last.
    if (entries > 8) {
        // The heights are worked out before a page is open, so the size the rows will have must be
        // set first. The 50 are the two steps of closeSlot, and the Total row has 100 above and
        // below its text.
        p.size(10);
        const double rowHeight = p.height() + 50, totalHeight = 100 + p.height() + 100;
        size_t next = 0;
        for (;;) {
            openPage();
            headingBand(p.mark(), QStringLiteral("C. Payment of Taxes (ADDENDUM)"));
            const double frameTop = line14Heads();
            int onPage = 0;
            // A row goes on the page if it ends by 12240, the sheet's height. The first row of a
            // page is placed without that test, so every page takes at least one while rows remain
            // and the loop comes to an end.
            while (next < rows.size() && (onPage == 0 || p.y + rowHeight <= 12240)) {
                remittance(rows[next++]);
                ++onPage;
            }
            // Subtracts the 25 that totalRow goes back before it draws.
            const bool totalFits = p.y - 25 + totalHeight <= 12240;
            double totalTop = 0;
            // Another page follows while rows remain or when the Total row does not fit under the
            // last of them. A page without any rows prints the Total in any case, as a further
            // page would offer no more room.
            const bool more = next < rows.size() || (!totalFits && onPage > 0);
            if (more) {
                p.y -= 25;
                p.rule(420, 14500);
            } else {
                totalTop = totalRow();
            }
            const double bottom = p.mark();
            // The frame is drawn after the rows because its bottom is known only now. The bands
            // can therefore no longer blank it, so the first divider has to stop at the Total row
            // itself.
            p.box(420, frameTop, 14500, bottom);
            p.box(3635, frameTop, 3635, more ? bottom : totalTop);
            p.box(7250, frameTop, 7250, bottom);
            p.box(10875, frameTop, 10875, bottom);
            if (!more)
                break;
        }
    }
    p.end();
    texts = p.texts;
    return p.pages;
}

// ---- The support documents drawn bare ----

/// The words of the support documents' headings as the reports make them (the
/// district's names and the run's dates), as the report benches take them: the county
/// distribution reports' page-1 heading lines of each kind's remittance, and for each
/// kind the adjustment report's page-1 heading lines, each section's column heads and
/// the names of its levy lines.
struct SupportHeads
{
    // bareSupport looks its headings up with at(), which throws on a missing key, so every county
    // remittance with an amount needs an entry here.
    std::map<std::pair<size_t, int>, std::array<QStringList, 3>> county; // (kind, number)
    std::array<QStringList, 2> adjustmentPage;
    std::array<std::array<QStringList, 3>, 2> adjustmentColumns;
    std::array<adjreports::Heading, 2> adjustmentNames;
};

SupportHeads supportHeads(const act169::Act169Figures &figures, const QString &taxYear,
                          const act169::ReportingPeriod &period)
{
    SupportHeads h;
    for (size_t kind = 0; kind < 2; ++kind) {
        for (const act169::Remittance &r : figures.of(Kinds[kind]).remittances(TaxingBody::County).entries) {
            // The remittances come from the program's figures, so the headings exist before a bare
            // run has added up its own. Without a stored period an empty one is used.
            const std::optional<distreports::Period> when = distreports::distributionPeriod(
                MainConnection, Kinds[kind], TaxingBody::County, r.RemittanceDisbNum, taxYear);
            const distreports::HeadingText text = distreports::headingText(
                CurrentDistrict, QStringLiteral("%1").arg(r.RemittanceDisbNum, 2, 10, QLatin1Char('0')),
                when.value_or(distreports::Period()));
            const distreports::PageSet pages = Kinds[kind] == BillKind::RealEstate
                                                   ? distreports::countyPages(text)
                                                   : distreports::perCapitaCountyPages(text);
            std::array<QStringList, 3> &heads = h.county[{kind, r.RemittanceDisbNum}];
            for (size_t i = 0; i < 3; ++i)
                heads[i] = report::headerLines(pages.headings[i], 1);
        }
        // Only the input and the heading are filled in; no rows are loaded, since just the heading
        // lines are taken from it.
        adjreports::AdjustmentReport r;
        r.input.kind = Kinds[kind];
        r.input.start = period.PeriodStart;
        r.input.end = period.PeriodEnd;
        r.input.order = adjreports::Order::Name;
        r.heading = adjreports::headingOf(Kinds[kind], CurrentDistrict);
        h.adjustmentPage[kind] = adjreports::pageHeadingLines(r, 1);
        // Sections 0, 1 and 2 are the added, adjusted and exonerated bills, in the order of the
        // queries in BareAdjustments::run.
        for (size_t sec = 0; sec < 3; ++sec)
            h.adjustmentColumns[kind][sec] =
                adjreports::columnHeadingLines(Kinds[kind], adjreports::sectionCaption(adjreports::Section(sec)));
        h.adjustmentNames[kind] = r.heading;
    }
    return h;
}

/// An amount as "$#,###,##0.00" prints it: its sign before the "$", in 13 characters.
QString money(long long cents)
{
    // A shorter text is filled up on the left: $1,234.50 has nine characters and gets four blanks.
    // A longer one keeps its full length and pushes the rest of its line to the right.
    return dollarsText(cents).rightJustified(13);
}

/// An assessment as "###,###,##0" prints it.
QString assessment(long long v)
{
    return bench::count(v).rightJustified(11);
}

/// A bill of an adjustment report as a master row, a snapshot or an address change
/// gives it: its columns at their places in the select list masterColumns() and
/// snapshotColumns() make.
struct BareBill
{
    QString control, billNo, map, mapRef, cPayFlag, tPayFlag, sPayFlag, addrFlag;
    QString name, coOwner, addr1, addr2, city, state, zipCode;
    long long land = 0, impr = 0;
    Cents levies;
};

/// The select list of a bill: Control, BillNo, Map, MapRef, the pay flags, CAddrFlag,
/// Name, CoOwner, Addr1, Addr2, City, State, ZipCode, AssLand, AssImpr and each levy's
/// face; what the table has not, NULL or 0 (a snapshot has no flags).
QString billColumns(BillKind kind, const QString &q, bool flags)
{
    // Every kind and table gives the same number of columns in the same places, which is what lets
    // billAt read by fixed position. A column put in here has to be put into billAt and
    // BillColumns as well.
    const bool re = kind == BillKind::RealEstate;
    QStringList cols;
    const auto col = [&](const char *name, bool has, const char *otherwise = "NULL") {
        cols << (has ? q + QLatin1String(name) : QLatin1String(otherwise));
    };
    col("Control", true);
    col("BillNo", true);
    col("Map", re);
    col("MapRef", re);
    for (const char *flag : {"CPayFlag", "TPayFlag", "SPayFlag", "CAddrFlag"})
        col(flag, flags);
    col("Name", true);
    col("CoOwner", re);
    for (const char *c : {"Addr1", "Addr2", "City", "State", "ZipCode"})
        col(c, true);
    col("AssLand", re, "0");
    col("AssImpr", re, "0");
    for (const data::LevyLine &l : data::info(kind).levyLines)
        cols << q + l.face;
    return cols.join(QStringLiteral(", "));
}

// Four columns for the bill and map, four flags, name and co-owner, five of the address and two
// assessments: 4 + 4 + 2 + 5 + 2. The levies start here, and what a query adds follows them.
constexpr int BillColumns = 17; // before the levies

BareBill billAt(bare::Stmt *s, int base, size_t levies)
{
    const bench::Fields f{s, base};
    // The values fill the members in the order they are declared, so that order, the numbers here
    // and the select list have to agree.
    BareBill b{f.text(0),
               f.text(1),
               f.text(2),
               f.text(3),
               f.text(4),
               f.text(5),
               f.text(6),
               f.text(7),
               f.text(8),
               f.text(9),
               f.text(10),
               f.text(11),
               f.text(12),
               f.text(13),
               f.text(14),
               std::llround(f.d(15)),
               std::llround(f.d(16)),
               Cents(levies)};
    for (size_t i = 0; i < levies; ++i)
        b.levies[i] = f.c(BillColumns + int(i));
    return b;
}

/// One block of an adjustment report: the bill whose columns it prints, the amounts
/// before and after, the snapshot's number, reason and date.
struct BareBlock
{
    BareBill bill;
    // The same type also holds a section's totals, where only these four and the two levy sets are
    // used.
    long long previousLand = 0, previousImpr = 0, adjustedLand = 0, adjustedImpr = 0;
    Cents previous, adjusted;
    // Stays 0 for an added bill, which has no snapshot, and blockLines then prints blanks.
    int adjNo = 0;
    QString reason, date;
};

QString shortDate(const QString &stored)
{
    // Only the first ten characters count, so a stored time of day does no harm: "2022-05-09
    // 00:00:00" gives 05/09/2022. A text that is no date gives an empty one.
    const QDate d = QDate::fromString(stored.left(10), Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

/// An adjustment report drawn bare on its own file: its sections' rows read in the
/// report's order (by name without regard to case, bill, snapshot), each block's bill,
/// earlier snapshot and address change read as the report reads them, its lines made
/// from them. Returns the pages.
class BareAdjustments
{
public:
    // The members are initialised in the order they are declared: re() reads m_kind while m_out
    // and m_foot are set up, and m_foot asks m_out for its height, so those declarations must keep
    // their order. The headings are held by reference and must outlive the report.
    BareAdjustments(bare::Db *db, size_t kind, const SupportHeads &heads, const act169::ReportingPeriod &period,
                    const QString &file)
        : m_db(db), m_kind(Kinds[kind]), m_k(data::info(m_kind)), m_levies(size_t(m_k.levyLines.size())),
          m_pageHeads(heads.adjustmentPage[kind]), m_columnHeads(heads.adjustmentColumns[kind]),
          m_names(heads.adjustmentNames[kind]), m_start(isoDate(period.PeriodStart)), m_end(isoDate(period.PeriodEnd)),
          m_out(file, re() ? 7 : 8), m_foot(m_out.pageHeight() - (re() ? 2000 : 1500))
    {
    }

    // Counts the section rows and also the master rows, earlier snapshots and address changes that
    // complete reads for them.
    long long rows = 0;

    int run()
    {
        bool found = false;
        const QString master = billColumns(m_kind, QStringLiteral("m."), true);
        const QString snapshot = billColumns(m_kind, QStringLiteral("j."), false);
        const QString extra = QStringLiteral(", j.AdjNo, j.Reason, j.AdjDate");
        // Sorts by the name of the bill's newest address change, the one with the highest AddrID,
        // and by the snapshot's own name when there is none.
        const QString adjustedOrder =
            QStringLiteral(" FROM %1 j LEFT OUTER JOIN %2 ad ON ad.BillNo = j.BillNo AND ad.AddrID = (SELECT "
                           "MAX(x.AddrID) FROM %2 x WHERE x.BillNo = j.BillNo) WHERE j.AdjDate >= ? AND j.AdjDate <= ? "
                           "AND j.AdjFlag <> 'X' ORDER BY COALESCE(ad.Name, j.Name) COLLATE NOCASE, j.BillNo, j.AdjNo")
                .arg(m_k.adjust, m_k.address);
        // All three queries begin with the bill's columns and take the start and end dates as
        // their two placeholders. The first adds only reason and date; the other two add the
        // snapshot's number in front of them.
        const QString sections[3] = {
            QStringLiteral("SELECT %1, a.Reason, a.AdjDate FROM %2 a INNER JOIN %3 m ON a.BillNo = m.BillNo WHERE "
                           "a.AdjDate >= ? AND a.AdjDate <= ? ORDER BY m.Name COLLATE NOCASE, m.BillNo, a.AdjDate")
                .arg(master, m_k.adds, m_k.master),
            QStringLiteral("SELECT ") + snapshot + extra + adjustedOrder,
            QStringLiteral("SELECT %1%2 FROM %3 j WHERE j.AdjDate >= ? AND j.AdjDate <= ? AND j.AdjFlag = 'X' ORDER "
                           "BY j.Name COLLATE NOCASE, j.BillNo, j.AdjNo")
                .arg(snapshot, extra, m_k.adjust)};
        for (size_t sec = 0; sec < 3; ++sec) {
            // A section is read to its end before complete starts its lookups, so those do not run
            // inside the section's open query.
            std::vector<BareBlock> blocks;
            eachRow(m_db, sections[sec], {m_start, m_end}, [&](bare::Stmt *s) {
                ++rows;
                BareBlock b;
                b.bill = billAt(s, 0, m_levies);
                // Reads the columns after the bill and its levies, counted from 0 again.
                const bench::Fields f{s, BillColumns + int(m_levies)};
                if (sec == 0) {
                    b.reason = f.text(0);
                    b.date = shortDate(f.text(1));
                } else {
                    b.adjNo = int(bare::column_int(s, f.base));
                    b.reason = f.text(1);
                    b.date = shortDate(f.text(2));
                }
                blocks.push_back(std::move(b));
            });
            // A section without rows prints nothing, not even its heading.
            if (blocks.empty())
                continue;
            found = true;
            heading(sec);
            BareBlock totals;
            totals.previous = totals.adjusted = Cents(m_levies);
            for (BareBlock &b : blocks) {
                complete(sec, b);
                // The page is changed between blocks only: a block that starts above the foot is
                // finished on its page, and the space kept below m_foot is there to take it.
                if (full())
                    heading(sec);
                blockLines(b);
                totals.previousLand += b.previousLand;
                totals.previousImpr += b.previousImpr;
                totals.adjustedLand += b.adjustedLand;
                totals.adjustedImpr += b.adjustedImpr;
                for (size_t i = 0; i < m_levies; ++i) {
                    totals.previous[i] += b.previous[i];
                    totals.adjusted[i] += b.adjusted[i];
                }
            }
            if (full())
                heading(sec);
            totalsLines(totals, int(blocks.size()));
        }
        // With all three sections empty the report still has a page, headed as the third section,
        // with the notice on it.
        if (!found) {
            heading(2);
            m_out.line();
            m_out.line(QString(67, u' ') + QStringLiteral("***  NO ADJUSTMENTS FOUND  ***"));
        }
        m_out.end();
        return m_out.pages();
    }

    QStringList texts() const { return m_out.texts(); }

private:
    bool re() const { return m_kind == BillKind::RealEstate; }
    bool full() const { return m_out.y() > m_foot; }

    void heading(size_t section)
    {
        // The file already opens with a page, so the first heading only marks the start; every
        // later one begins a new page, also when a new section starts.
        if (m_started) {
            m_out.newPage();
            ++m_page;
        }
        m_started = true;
        QStringList lines = m_pageHeads;
        // The kept heading was made for page 1 and ends in a page number four characters wide,
        // which is replaced: page 12 puts "  12" there.
        lines[0] = lines[0].chopped(4) + QString::number(m_page).rightJustified(4);
        for (const QString &l : lines + m_columnHeads[section])
            m_out.line(l);
    }

    /// What a block takes beyond its row: an adjusted or exonerated snapshot's bill
    /// (its master row by control, else the snapshot) and the amounts before it (the
    /// earlier snapshot, else the master row, else none); every bill's latest address
    /// change when its flag says it has one.
    void complete(size_t section, BareBlock &b)
    {
        // A copy, because b.bill may be replaced by the master row below while the amounts still
        // have to come from the row itself.
        const BareBill row = b.bill;
        const QString rowBill = row.billNo;
        if (section == 0) {
            // An added bill had nothing before, so its previous amounts are all zero and its whole
            // levies show as the change.
            b.previous = Cents(m_levies);
            b.adjusted = row.levies;
            b.adjustedLand = row.land;
            b.adjustedImpr = row.impr;
        } else {
            std::optional<BareBill> master, before;
            // Looked up by control and not by bill number; of several master rows the one with the
            // lowest bill number is taken.
            eachRow(m_db,
                    QStringLiteral("SELECT %1 FROM %2 m WHERE m.Control = ? ORDER BY m.BillNo LIMIT 1")
                        .arg(billColumns(m_kind, QStringLiteral("m."), true), m_k.master),
                    {row.control.toUtf8()}, [&](bare::Stmt *s) { master = billAt(s, 0, m_levies); });
            // An exonerated per-capita bill skips this lookup, as its earlier amounts are taken
            // from its own snapshot further down.
            if (section == 1 || re())
                eachRow(m_db,
                        QStringLiteral("SELECT %1 FROM %2 j WHERE j.BillNo = ? AND j.AdjNo < ? ORDER BY j.AdjNo DESC "
                                       "LIMIT 1")
                            .arg(billColumns(m_kind, QStringLiteral("j."), false), m_k.adjust),
                        {rowBill.toUtf8(), QByteArray::number(b.adjNo)},
                        [&](bare::Stmt *s) { before = billAt(s, 0, m_levies); });
            rows += (master ? 1 : 0) + (before ? 1 : 0);
            // The nearest earlier state wins: the snapshot just before this one, else the master
            // row, else zeros.
            const BareBill *from = before ? &*before : master ? &*master : nullptr;
            b.previous = from ? from->levies : Cents(m_levies);
            b.previousLand = from ? from->land : 0;
            b.previousImpr = from ? from->impr : 0;
            if (section == 1) {
                b.adjusted = row.levies;
                b.adjustedLand = row.land;
                b.adjustedImpr = row.impr;
            } else {
                // For an exonerated per-capita bill the snapshot holds the amounts that were taken
                // away. They become the amounts before, and the zeros below the amounts after.
                if (!re()) {
                    b.previous = row.levies;
                    b.previousLand = b.previousImpr = 0;
                }
                b.adjusted = Cents(m_levies);
            }
            // Name, address and pay flags then come from the master row. A bare snapshot has no
            // flags, so without a master row there are no banners and no address change is looked
            // up.
            if (master)
                b.bill = *master;
        }
        // The newest change replaces name and address only. It is looked up by the row's own bill
        // number, even where the master row brought another one.
        if (b.bill.addrFlag == u"A") {
            eachRow(m_db,
                    QStringLiteral("SELECT Name, %1, Addr1, Addr2, City, State, ZipCode FROM %2 WHERE BillNo = ? ORDER "
                                   "BY AddrID DESC LIMIT 1")
                        .arg(re() ? QStringLiteral("CoOwner") : QStringLiteral("NULL"), m_k.address),
                    {rowBill.toUtf8()}, [&](bare::Stmt *s) {
                        ++rows;
                        const bench::Fields f{s, 0};
                        b.bill.name = f.text(0);
                        b.bill.coOwner = f.text(1);
                        b.bill.addr1 = f.text(2);
                        b.bill.addr2 = f.text(3);
                        b.bill.city = f.text(4);
                        b.bill.state = f.text(5);
                        b.bill.zipCode = f.text(6);
                    });
        }
    }

    static QString blanks(int n) { return QString(n, u' '); }

    QStringList banners(const BareBill &b) const
    {
        // Each banner is filled to this width even when it is empty, so the levy label after it
        // starts in the same column.
        const int field = re() ? 40 : 26;
        const auto banner = [&](const QString &flag, const char *body) {
            const QString words = QLatin1String(body);
            return flag == u"D"   ? QStringLiteral("***  ") + words + QStringLiteral(" Paid at Discount  ***")
                   : flag == u"F" ? QStringLiteral("***  ") + words + QStringLiteral(" Paid at Face  ***")
                   : flag == u"P" ? QStringLiteral("***  ") + words + QStringLiteral(" Paid at Penalty  ***")
                                  : QString();
        };
        QString school = banner(b.sPayFlag, "School");
        if (re() && b.sPayFlag == u"I")
            school = QStringLiteral("***  School Installments Paid  ***");
        return {core::fixedWidth(banner(b.cPayFlag, "County"), field),
                core::fixedWidth(banner(b.tPayFlag, "Township"), field), core::fixedWidth(school, field)};
    }

    /// The levies whose amount changed, each from its label.
    void levyLines(const Cents &previous, const Cents &adjusted, const QStringList &banner)
    {
        const adjreports::Heading &h = m_names;
        QStringList labels;
        QList<size_t> order;
        if (re()) {
            const QString after = blanks(25);
            // Label i belongs to levy line i. A banner is part of the label of its body's first
            // levy, so it is printed only when that levy's amount changed.
            labels = {u' ' + banner[0] + QStringLiteral("                         COUNTY:") + after,
                      blanks(65) + QStringLiteral("LIBRARY:") + after,
                      blanks(62) + h.countyDebtName + u':' + after,
                      u' ' + banner[1] + blanks(23) + h.municipalWord + u':' + after,
                      blanks(62) + h.specialTaxNames.value(0, blanks(10)) + u':' + after,
                      blanks(62) + h.specialTaxNames.value(1, blanks(10)) + u':' + after,
                      blanks(62) + h.specialTaxNames.value(2, blanks(10)) + u':' + after,
                      u' ' + banner[2] + QStringLiteral("                         SCHOOL:") + after,
                      blanks(62) + h.schoolDebtName + u':' + after};
            // Prints levy 2, the county debt, before levy 1, the library; the labels and amounts
            // keep their own places.
            order = {0, 2, 1, 3, 4, 5, 6, 7, 8};
        } else {
            const QString after = blanks(26);
            labels = {u' ' + banner[0] + QStringLiteral("         COUNTY PER CAPITA:") + after,
                      blanks(36) + QStringLiteral("COUNTY OCCUPATION:") + after,
                      u' ' + banner[1] + blanks(7) + h.municipalWord + QStringLiteral(" PER CAPITA:") + after,
                      blanks(34) + h.municipalWord + QStringLiteral(" OCCUPATION:") + after,
                      u' ' + banner[2] + QStringLiteral("         SCHOOL PER CAPITA:") + after,
                      blanks(36) + QStringLiteral("SCHOOL OCCUPATION:") + after};
            order = {0, 1, 2, 3, 4, 5};
        }
        for (size_t i : order) {
            // A set shorter than the labels counts as zero there, so such a levy shows no change
            // and gets no line.
            const long long before = i < previous.size() ? previous[i] : 0;
            const long long now = i < adjusted.size() ? adjusted[i] : 0;
            if (before != now)
                m_out.line(labels[qsizetype(i)] + money(before) + blanks(26) + money(now) + u' ' + money(now - before));
        }
    }

    static long long sum(const Cents &c)
    {
        long long s = 0;
        for (long long v : c)
            s += v;
        return s;
    }

    void blockLines(const BareBlock &b)
    {
        const BareBill &bill = b.bill;
        // The number takes two characters also when there is none, so the amounts after it stay in
        // their columns.
        const QString adjNo = b.adjNo > 0 ? QString::number(b.adjNo).rightJustified(2) : blanks(2);
        const long long before = sum(b.previous), after = sum(b.adjusted);
        const QString reason = core::fixedWidth(b.reason, 30), date = core::fixedWidth(b.date, 10);
        const QString name = core::fixedWidth(bill.name, 30);
        const auto address = [&](int indent) {
            // Blank address parts take no line, so the length of a block varies. The co-owner is
            // considered for real estate only, since a per-capita bill has none.
            for (const QString *line : {&bill.coOwner, &bill.addr1, &bill.addr2})
                if ((re() || line != &bill.coOwner) && !line->trimmed().isEmpty())
                    m_out.line(blanks(indent) + *line);
            m_out.line(blanks(indent) + bill.city.trimmed() + QStringLiteral(", ") + bill.state +
                       QStringLiteral(".  ") + bill.zipCode);
        };
        if (re()) {
            m_out.line(blanks(42) + bill.mapRef);
            m_out.line(u' ' + bill.control + blanks(4) + name + u' ' + core::fixedWidth(bill.map, 20) + u' ' +
                       bill.billNo + blanks(2) + adjNo + u' ' + assessment(b.previousLand) + u' ' +
                       assessment(b.previousImpr) + u' ' + money(before) + blanks(2) + assessment(b.adjustedLand) +
                       u' ' + assessment(b.adjustedImpr) + u' ' + money(after) + u' ' + money(after - before));
            address(11);
            m_out.line(QStringLiteral(" Reason:   ") + reason + u' ' + date);
            levyLines(b.previous, b.adjusted, banners(bill));
            m_out.line();
            m_out.line(QString(164, u'-'));
            return;
        }
        m_out.line(u' ' + bill.control + blanks(5) + name + blanks(4) + bill.billNo + u' ' + adjNo +
                   QStringLiteral("         Total Tax:      ") + money(before) + blanks(26) + money(after) + u' ' +
                   money(after - before));
        address(12);
        m_out.line(QStringLiteral(" Reason:    ") + reason + blanks(3) + date);
        levyLines(b.previous, b.adjusted, banners(bill));
        m_out.line(QString(146, u'-'));
    }

    void totalsLines(const BareBlock &t, int bills)
    {
        const long long before = sum(t.previous), after = sum(t.adjusted);
        const int field = re() ? 40 : 26;
        // Blanks as wide as the banners keep the totals' labels in line with those of the blocks.
        const QStringList noBanners{blanks(field), blanks(field), blanks(field)};
        m_out.line();
        if (re()) {
            m_out.line(QStringLiteral("           Total Transactions: ") + bench::count(bills) +
                       QStringLiteral("                         Total Tax: ") + assessment(t.previousLand) + u' ' +
                       assessment(t.previousImpr) + u' ' + money(before) + blanks(2) + assessment(t.adjustedLand) +
                       u' ' + assessment(t.adjustedImpr) + u' ' + money(after) + u' ' + money(after - before));
            m_out.line();
            levyLines(t.previous, t.adjusted, noBanners);
            return;
        }
        m_out.line(QStringLiteral("            Total Transactions: ") + bench::count(bills) +
                   QStringLiteral("                         Total Tax:      ") + money(before) + blanks(26) +
                   money(after) + u' ' + money(after - before));
        m_out.line();
        levyLines(t.previous, t.adjusted, noBanners);
        m_out.line(QString(146, u'-'));
    }

    bare::Db *m_db;
    BillKind m_kind;
    const data::KindInfo &m_k;
    size_t m_levies;
    const QStringList &m_pageHeads;
    const std::array<QStringList, 3> &m_columnHeads;
    const adjreports::Heading &m_names;
    QByteArray m_start, m_end;
    bench::BarePages m_out;
    double m_foot;
    int m_page = 1;
    bool m_started = false;
};

/// The support documents drawn bare, each on a file of its own in folder: the county
/// distribution report of each remittance of the month (real estate, then per capita),
/// then both adjustment reports, every line made from the rows read here. Adds the
/// pages, the rows read and each document's texts.
int bareSupport(bare::Db *db, const std::array<BareFigures, 2> &figures, const SupportHeads &heads,
                const QString &taxYear, const act169::ReportingPeriod &period, const QString &folder, long long &rows,
                QList<QStringList> &texts)
{
    // The file number runs on across kinds and reports, so each document gets a name of its own in
    // the folder.
    int pages = 0, file = 0;
    for (size_t kind = 0; kind < 2; ++kind) {
        const data::KindInfo &k = data::info(Kinds[kind]);
        const distreports::BodyColumns columns = distreports::BodyColumns::of(Kinds[kind], TaxingBody::County);
        const bool re = Kinds[kind] == BillKind::RealEstate;
        // A per-capita table has no map, and NULL keeps its place so that the columns after it
        // have the same numbers for both kinds.
        QStringList cols{QStringLiteral("d.Recnum"),
                         QStringLiteral("d.BillNo"),
                         QStringLiteral("d.AdjNo"),
                         QStringLiteral("d.Control"),
                         re ? QStringLiteral("d.Map") : QStringLiteral("NULL"),
                         QStringLiteral("d.Name"),
                         QStringLiteral("d.") + columns.payFlagColumn()};
        for (const data::LevyLine &l : columns.levies)
            cols << QStringLiteral("d.") + l.face << QStringLiteral("d.") + l.discount
                 << QStringLiteral("d.") + l.penalty;
        // Filled in two rounds. This one puts in the columns and the key and leaves a fresh %1 and
        // %2 for the two tables, which each section supplies later. The last column is 1 when the
        // same receipt with the same key also stands in the other table.
        const QString sql =
            QStringLiteral("SELECT %1, CASE WHEN EXISTS (SELECT 1 FROM %3 p WHERE p.CTS = d.CTS AND "
                           "p.Recnum = d.Recnum AND p.%4 = d.%4) THEN 1 ELSE 0 END FROM %2 d WHERE "
                           "d.CTS = ? AND d.%4 = ? ORDER BY d.BillNo, d.AdjNo, d.Recnum")
                .arg(cols.join(QStringLiteral(", ")), QStringLiteral("%1"), QStringLiteral("%2"), columns.keyColumn());
        // The first table of a pair supplies the rows and the second is the one searched for a
        // counterpart, so the second section is the first turned round.
        const std::pair<QString, QString> sections[2] = {{k.distribution, k.voidDistribution},
                                                         {k.voidDistribution, k.distribution}};
        for (const BareRemittance &r : figures[kind].remittances[size_t(TaxingBody::County)]) {
            // No document is made for a remittance of zero, and the page's list leaves it out
            // likewise.
            if (r.amount == 0)
                continue;
            bench::CountyLayout layout;
            layout.heads = heads.county.at({kind, r.number});
            layout.levies = int(columns.levies.size());
            layout.map = re;
            layout.totalLabel = QStringLiteral("    Total County: ");
            if (re) {
                layout.columns = {0, 1}; // county, library; the county debt in the total due alone
                layout.summary = {{QStringLiteral("          County: "), 0}, {QStringLiteral("         Library: "), 1}};
            } else {
                layout.columns = {0, -1}; // the occupation tax in the total due alone
                layout.summary = {{QStringLiteral("       PerCapita: "), 0}, {QString(18, u' '), 1, false}};
            }
            const QByteArray key = data::DistributionKey(taxYear, r.number).toUtf8();
            bench::BarePages out(QDir(folder).filePath(QStringLiteral("support%1.pdf").arg(++file)), 8);
            // The layout asks for the rows of section h when it needs them and takes each one
            // while the statement stands on it.
            bench::countyPages(out, layout, [&](size_t h, const std::function<void(bare::Stmt *)> &row) {
                eachRow(db, sql.arg(sections[h].first, sections[h].second),
                        {data::ctsCode(TaxingBody::County).toUtf8(), key}, [&](bare::Stmt *s) {
                            ++rows;
                            row(s);
                        });
            });
            out.end();
            pages += out.pages();
            texts << out.texts();
        }
    }
    // The adjustment reports follow all the distribution reports. main compares documents by their
    // position, so this order has to be that of the recorded ones.
    for (size_t kind = 0; kind < 2; ++kind) {
        BareAdjustments report(db, kind, heads, period,
                               QDir(folder).filePath(QStringLiteral("support%1.pdf").arg(++file)));
        pages += report.run();
        rows += report.rows;
        texts << report.texts();
    }
    return pages;
}

struct BareRun
{
    double seconds = 0;
    std::array<BareFigures, 2> figures;
    long long supportRows = 0;
    int pages = 0;
    QStringList reportTexts;
    QList<QStringList> supportTexts; // each support document's
};

/// One bare pass: the figures of both kinds, the report's pages laid out and drawn from
/// them; with support the support documents laid out and drawn from their rows.
BareRun bareRun(const QString &path, const QString &taxYear, const act169::ReportingPeriod &period,
                const QString &month, const SupportHeads &heads, bool support, const QString &folder)
{
    BareRun r;
    bare::Db *db = nullptr;
    bare::open(bench::connectionString(path), &db);
    // The connection is no part of the report: the program's is open before its run.
    QElapsedTimer t;
    t.start();
    for (size_t kind = 0; kind < 2; ++kind)
        r.figures[kind] = BareGathering{db, Kinds[kind], period, taxYear}.run();
    Act169Words words{month, period.ReportYear, QString()};
    eachRow(db,
            QStringLiteral("SELECT t.Twpboro FROM tbl_Twpboro t INNER JOIN tbl_District d ON d.District = t.District "
                           "AND d.Ward = t.Ward"),
            {}, [&](bare::Stmt *s) { words.twpboro = columnText(s, 0).left(30).trimmed(); });
    // The report is laid out from the figures just gathered, so the time covers queries, sums and
    // drawing together.
    r.pages = bareReport(QDir(folder).filePath(QStringLiteral("report.pdf")), r.figures, words, r.reportTexts);
    if (support)
        r.pages += bareSupport(db, r.figures, heads, taxYear, period, folder, r.supportRows, r.supportTexts);
    // Read after every document has been finished and before the connection closes, so closing is
    // not counted either.
    r.seconds = seconds(t);
    bare::close(db);
    return r;
}

/// The size of the PDF files in folder, and forgets them.
qint64 takePdfBytes(const QString &folder)
{
    qint64 bytes = 0;
    QDir dir(folder);
    // The files are removed once measured, so the next pass starts with an empty folder and counts
    // only its own output.
    for (const QString &f : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
        bytes += QFileInfo(dir.filePath(f)).size();
        dir.remove(f);
    }
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform when the application object is made, so this has to come first; it
    // lets the windows run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int parcels = bench::intOption(args, "--parcels", 50000);
    const int receipts = bench::intOption(args, "--receipts", 50000);
    // A month outside 1 to 12 is brought to the nearer end, as it is used as an index into the
    // month names. At least one run is made, so each median has a value.
    const int month = std::clamp(bench::intOption(args, "--month", 5), 1, 12);
    const int runs = std::max(1, bench::intOption(args, "--runs", 3));
    QTemporaryDir tmp;
    // Data and PDF folders lie in the temporary folder, which is removed with its files at the
    // end, so a run leaves none of them behind.
    qputenv("TAXCOLLECTOR_DATAFOLDER", tmp.filePath(QStringLiteral("data")).toUtf8());
    qputenv("TAXCOLLECTOR_PDFFOLDER", tmp.filePath(QStringLiteral("pdf")).toUtf8());
    QDir().mkpath(tmp.filePath(QStringLiteral("bare")));
    const QString bareFolder = tmp.filePath(QStringLiteral("bare"));
    const QString path = bench::databaseFor(args, tmp, parcels);
    if (path.isEmpty())
        return 1;

    MainConnection.open(bench::connectionString(path));
    ReadCurrentTaxYear();
    LoadDistrictContext();
    formcatalog::registerWindowEntries();
    QElapsedTimer t;
    t.start();
    const long long pcBills =
        MainConnection.query(QStringLiteral("SELECT COUNT(*) AS N FROM PCMaster")).field(u"N").toInt();
    // With 50000 receipts a tenth is 5000, or as many as there are per-capita bills if those are
    // fewer. Real estate takes the rest, so the total stays as asked for.
    const int pcReceipts = int(std::min<long long>(pcBills, receipts / 10));
    insertReceipts(MainConnection, BillKind::RealEstate, receipts - pcReceipts);
    insertReceipts(MainConnection, BillKind::PerCapita, pcReceipts);
    std::printf("inserted %d real-estate and %d per-capita receipts: %.2f s\n", receipts - pcReceipts, pcReceipts,
                seconds(t));
    t.restart();
    const int made = distributeWeekly(MainConnection);
    std::printf("%d distributions, weekly: %.2f s\n", made, seconds(t));
    // Any letter printer already set up is removed first, so that "PDF File" is the only one the
    // report can find.
    MainConnection.execute(QStringLiteral("DELETE FROM tbl_Printers WHERE PrinterType = ?"),
                           {QStringLiteral("Letter")});
    MainConnection.execute(QStringLiteral("INSERT INTO tbl_Printers (PrinterType, DeviceName) VALUES (?, ?)"),
                           {QStringLiteral("Letter"), QStringLiteral("PDF File")});

    ScriptedDialogs dialogs;
    const QString monthText = act169::monthNames()[month - 1];
    // One press of the Print button with its choices set anew. Only the click itself is timed;
    // showing the window and setting its fields come before the clock starts.
    const auto pass = [&](bool support) {
        auto &f = instance<frmAct169Report>();
        f.Show();
        f.cboMonth->setText(monthText);
        f.cboReportType->setListIndex(0);
        f.chkPrintDistributionReports->setValue(support ? 1 : 0);
        f.chkPrintAdjustmentReports->setValue(support ? 1 : 0);
        // The answer has to be waiting before the click, because the message box comes up inside
        // it. Clearing first means that the texts read later belong to this pass alone.
        dialogs.clear();
        dialogs.answer(mb::OK);
        QElapsedTimer timer;
        timer.start();
        f.cmdPrint_Click();
        const double s = seconds(timer);
        // Lets objects marked for later deletion go now, outside the measured time, so that they
        // do not pile up from pass to pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return s;
    };

    // The recording pass, with the support documents: what the bare side paints.
    DocumentRecorder recorded;
    // The recorder stands in for the printer during this one pass and is taken out again before
    // the measured ones, which then write real PDF files.
    print::setPrinterSurfaceForTesting(&recorded);
    pass(true);
    print::setPrinterSurfaceForTesting(nullptr);
    // Taken from the form after the recording pass, as the figures and period that pass computed.
    // Headings, bare runs and checks all use them.
    const act169::Act169Figures figures = instance<frmAct169Report>().figures();
    const act169::ReportingPeriod period = instance<frmAct169Report>().period();
    const QString taxYear = distreports::reportTaxYear(CurrentDistrict);
    std::printf("%s %s, county: %lld document(s), %lld drawing calls, messages: %s\n", qPrintable(monthText),
                qPrintable(period.ReportYear), static_cast<long long>(recorded.documents.size()),
                static_cast<long long>(recorded.commands().size()),
                qPrintable(dialogs.texts().join(QStringLiteral(" | "))));
    for (size_t kind = 0; kind < 2; ++kind) {
        const act169::RemittanceList &list = figures.of(Kinds[kind]).remittances(TaxingBody::County);
        std::printf("  %s county remittances: %d\n", qPrintable(data::info(Kinds[kind]).disbType),
                    list.RemittanceCount());
    }

    // The support documents' headings as the reports make them, outside the bare runs.
    const SupportHeads heads = supportHeads(figures, taxYear, period);
    const QString pdfFolder = core::settings::pdfFolder();
    struct Measured
    {
        std::vector<double> program, bare;
        BareRun last;
        qint64 pdfBytes = 0;
    };
    // The index doubles as the switch: 0 is the report alone and 1 the report with its support
    // documents.
    std::array<Measured, 2> measured; // without, with the support documents
    for (size_t support = 0; support < 2; ++support) {
        Measured &m = measured[support];
        // Program and bare side take turns within each run, so a slow spell of the machine falls
        // on both and not on one alone. The last bare run is kept for the checks.
        for (int i = 0; i < runs; ++i) {
            m.program.push_back(pass(support == 1));
            m.pdfBytes = takePdfBytes(pdfFolder);
            m.last = bareRun(path, taxYear, period, monthText, heads, support == 1, bareFolder);
            m.bare.push_back(m.last.seconds);
        }
    }
    // The figures are gathered in the same way with and without support documents, so checking one
    // of the two runs is enough.
    for (size_t kind = 0; kind < 2; ++kind)
        std::printf("bare %s figures unlike the program's: %s\n", qPrintable(data::info(Kinds[kind]).disbType),
                    qPrintable(figureDifference(Kinds[kind], measured[1].last.figures[kind], figures.of(Kinds[kind]))));
    // Each document's texts as the program drew them, beside the bare ones.
    QList<QStringList> programTexts;
    // i is not reset between documents: each starts at the command where the one before it ended.
    for (qsizetype d = 0, i = 0; d < recorded.documents.size(); ++d) {
        QStringList &texts = programTexts.emplace_back();
        for (; i < recorded.documents[d].end; ++i)
            if (recorded.commands()[i].kind == DrawCommand::Kind::Text && !recorded.commands()[i].text.isEmpty())
                texts << recorded.commands()[i].text;
    }
    // The first recorded document is the report itself and the others are its support documents,
    // so bare support document d is compared with recorded document d + 1.
    const QStringList reportTexts = programTexts.value(0);
    QString supportDifference = QStringLiteral("none");
    const QList<QStringList> &bareSupportTexts = measured[1].last.supportTexts;
    // A different number of documents is reported as such, and the loop below then compares
    // nothing. Otherwise it stops at the first document that differs.
    if (bareSupportTexts.size() != programTexts.size() - 1)
        supportDifference = QStringLiteral("%1 documents bare").arg(bareSupportTexts.size());
    for (qsizetype d = 0; d < bareSupportTexts.size() && supportDifference == u"none"; ++d)
        if (const QString diff = bench::firstDifference(programTexts.value(d + 1), bareSupportTexts[d]);
            diff != u"none")
            supportDifference = QStringLiteral("document %1: %2").arg(d + 1).arg(diff);
    std::printf("report alone: %lld PDF bytes a pass, bare %d page(s); texts unlike the report's: %s\n",
                static_cast<long long>(measured[0].pdfBytes), measured[0].last.pages,
                qPrintable(bench::firstDifference(reportTexts, measured[0].last.reportTexts)));
    // Starts at first so that the program's count can leave out document 0, the report, which the
    // bare support list does not contain.
    const auto textCount = [](const QList<QStringList> &documents, qsizetype first) {
        long long n = 0;
        for (qsizetype d = first; d < documents.size(); ++d)
            n += documents[d].size();
        return n;
    };
    std::printf("with support documents: %lld PDF bytes a pass, bare %d page(s), %lld support rows read bare; support "
                "texts (%lld of the program's, %lld bare) unlike the program's: %s\n",
                static_cast<long long>(measured[1].pdfBytes), measured[1].last.pages, measured[1].last.supportRows,
                textCount(programTexts, 1), textCount(bareSupportTexts, 0), qPrintable(supportDifference));

    std::printf("Act 169 report of %s, %d receipts, median of %d\n", qPrintable(monthText), receipts, runs);
    bench::ratioLine("act169_pdf", bench::median(measured[0].program), bench::median(measured[0].bare));
    bench::ratioLine("act169_support_pdf", bench::median(measured[1].program), bench::median(measured[1].bare));
    instance<frmAct169Report>().Unload();
    MainConnection.close();
    return 0;
}
