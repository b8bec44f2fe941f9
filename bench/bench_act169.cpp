// Times the monthly Act 169 report of one month for the county on a demo database
// whose receipts of the year were distributed weekly: printed to the "PDF File"
// printer from the Print button to "Printing Complete.", without the support
// documents and with them (the month's distribution reports and both adjustment
// reports). Beside each, the same work bare: the report's queries (and the support
// documents' selections) run through bare ODBC and their figures added up there, and the
// drawing calls of the same pass, recorded once beforehand, painted straight with
// QPainter on a QPdfWriter, one file per document. The bare figures are checked
// against the program's.
//
//   bench_act169 [--parcels N] [--receipts N] [--month M] [--runs N] [database.db]
//
// Without a database path a demo database of N parcels (default 50000) is made in a
// temporary folder first. N receipts (default 50000, a tenth of them per capita up to
// the per-capita bills there are) are entered from March 1 to December 31 and
// distributed to every body on each Monday and on December 31. Month M defaults to 5
// (May: five distributions, additions and adjustments).

#include "act169.h"
#include "benchdb.h"
#include "conventions.h"
#include "database.h"
#include "dialogs.h"
#include "formcatalog.h"
#include "frmAct169Report.h"
#include "printers.h"
#include "publicvariables.h"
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

#include <cmath>
#include <cstdio>
#include <map>

namespace {

using bench::seconds;
using data::BillKind;
using data::TaxingBody;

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
    const db::Recordset bills =
        c.query(QStringLiteral("SELECT BillNo, Control, Name, %1%2 FROM %3 ORDER BY BillNo")
                    .arg(realEstate ? QStringLiteral("Map, ") : QString(), faces.join(QStringLiteral(", ")), k.master));
    const size_t firstFace = realEstate ? 4 : 3;
    QStringList cols{QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("AdjNo"),
                     QStringLiteral("Recnum"), QStringLiteral("Name"), QStringLiteral("RDate")};
    if (realEstate)
        cols << QStringLiteral("Map");
    for (const data::LevyLine &l : k.levyLines)
        cols << l.face << l.discount << l.penalty;
    cols << k.instalmentColumns << k.instalmentFlags << QStringLiteral("CPayFlag") << QStringLiteral("TPayFlag")
         << QStringLiteral("SPayFlag") << QStringLiteral("CDisbNum") << QStringLiteral("TDisbNum")
         << QStringLiteral("SDisbNum");
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    db::Transaction tx(c);
    db::PreparedStatement ins = c.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(k.receipt, cols.join(QStringLiteral(", ")),
                                                   marks.join(QStringLiteral(", "))));
    const QDate first(2022, 3, 1);
    const qint64 days = first.daysTo(QDate(2022, 12, 31)) + 1;
    QHash<QDate, int> counters;
    const auto &rows = bills.rows();
    for (int i = 0; i < count; ++i) {
        const auto &bill = rows[size_t(i) % rows.size()];
        const QDate entered = first.addDays(qint64(i) * days / count);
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
            const long long face = bench::cents(bill[firstFace + size_t(l)].toDouble());
            p.emplace_back(core::Money::fromCents(face));
            p.emplace_back(core::Money::fromCents(flag == u"D" ? -std::llround(face * 0.02) : 0));
            p.emplace_back(core::Money::fromCents(flag == u"P" ? std::llround(face * 0.10) : 0));
        }
        for (qsizetype a = 0; a < k.instalmentColumns.size(); ++a)
            p.emplace_back(core::Money());
        for (qsizetype a = 0; a < k.instalmentFlags.size(); ++a)
            p.emplace_back(QStringLiteral(" "));
        for (int body = 0; body < 3; ++body)
            p.emplace_back(flag);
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
    QList<QDate> dates;
    for (QDate d(2022, 3, 7); d.year() == 2022; d = d.addDays(7))
        dates << d;
    dates << QDate(2022, 12, 31);
    int made = 0;
    for (BillKind kind : Kinds) {
        const distribution::Setup setup = distribution::loadSetup(CurrentDistrict, kind);
        if (!setup.missing.isEmpty()) {
            std::printf("no %s distributions: %s\n", qPrintable(data::info(kind).disbType), qPrintable(setup.missing));
            continue;
        }
        for (TaxingBody body : Bodies) {
            if (!setup.offered[size_t(body)])
                continue;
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
    struct Document
    {
        qsizetype end = 0;
        PageOrientation orientation = PageOrientation::Portrait;
        Paper paper = Paper::Letter;
    };
    QList<Document> documents;
    void EndDoc() override
    {
        documents.append({commands().size(), Orientation(), PaperSize()});
        RecordingSurface::EndDoc();
    }
};

// ---- The bare side ----

using Cents = std::vector<long long>;

/// Texts bound in order, then one call per row.
template <typename Row>
void eachRow(bare::Db *db, const QString &sql, const QList<QByteArray> &binds, Row &&row)
{
    bare::Stmt *s = nullptr;
    bare::prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr);
    int n = 1;
    for (const QByteArray &b : binds)
        bare::bind_text(s, n++, b.constData(), int(b.size()), bare::TRANSIENT);
    while (bare::step(s) == bare::ROW)
        row(s);
    bare::finalize(s);
}

QByteArray isoDate(const QDate &d)
{
    return d.toString(Qt::ISODate).toUtf8();
}

QString columnText(bare::Stmt *s, int column)
{
    const unsigned char *v = bare::column_text(s, column);
    return v ? QString::fromUtf8(reinterpret_cast<const char *>(v)) : QString();
}

/// Reads every column of a row as text, as a report reads its rows.
void readAll(bare::Stmt *s)
{
    for (int i = 0; i < bare::column_count(s); ++i)
        (void)bare::column_text(s, i);
}

/// The cents of count columns from first.
Cents centsOf(bare::Stmt *s, int first, size_t count)
{
    Cents out(count);
    for (size_t i = 0; i < count; ++i)
        out[i] = bench::cents(bare::column_double(s, first + int(i)));
    return out;
}

/// A distribution of the month as line 14 lists it.
struct BareRemittance
{
    int number = 0;
    long long amount = 0;
    QDate date;
};

/// One kind's figures as the bare side adds them up, in the report's sets.
struct BareFigures
{
    Cents original, addedBefore, adjustedBefore, faceBefore, addedInMonth, adjustedInMonth, zeroedInMonth,
        faceInMonth, discountInMonth, penaltyInMonth;
    std::array<std::vector<BareRemittance>, 3> remittances;
};

struct BareGathering
{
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
    Cents addedSince(const QString &dates, const QList<QByteArray> &binds) const
    {
        Cents out(levies());
        eachRow(db,
                QStringLiteral("SELECT COUNT(*), %1 FROM %2 m INNER JOIN %3 a ON m.Control = a.Control WHERE "
                               "UPPER(SUBSTR(m.BillNo, 1, 1)) = 'A' AND %4")
                    .arg(faceSums(QStringLiteral("m.")), k().master, k().adds, dates),
                binds, [&](bare::Stmt *s) {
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
                    size_t at = 0;
                    for (qsizetype l = 0; l < k().levyLines.size(); ++l) {
                        if (k().levyLines[l].body != body)
                            continue;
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
        QList<QByteArray> all = binds;
        all << k().disbType.toUtf8();
        eachRow(db,
                QStringLiteral("SELECT Disbnum, CTS, DisbDate FROM tbl_DisbDates WHERE %1 AND DisbType = ? ORDER BY "
                               "Disbnum")
                    .arg(dates),
                all, [&](bare::Stmt *s) {
                    const QString cts = columnText(s, 1);
                    for (TaxingBody b : Bodies)
                        if (cts == data::ctsCode(b))
                            out.push_back({bare::column_int(s, 0), b,
                                           QDate::fromString(columnText(s, 2).left(10), Qt::ISODate)});
                });
        return out;
    }

    BareFigures run() const
    {
        const size_t n = levies();
        BareFigures f;
        for (Cents *set : {&f.original, &f.addedBefore, &f.adjustedBefore, &f.faceBefore, &f.addedInMonth,
                           &f.adjustedInMonth, &f.zeroedInMonth, &f.faceInMonth, &f.discountInMonth,
                           &f.penaltyInMonth})
            set->assign(n, 0);
        const QByteArray start = isoDate(period.PeriodStart), end = isoDate(period.PeriodEnd);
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
                    if (bill != lastBill)
                        closeBill();
                    lastBill = bill;
                    after = centsOf(s, 1, n);
                    hasMaster = bare::column_type(s, int(1 + n)) != bare::NULL_TYPE;
                    master = centsOf(s, int(2 + n), n);
                });
        closeBill();

        Cents unused(n), unused2(n);
        for (const Disb &d : distributions(QStringLiteral("DisbDate < ?"), {start}))
            for (const QString &table : {k().distribution, k().voidDistribution})
                distributionSums(d.body, table, d.number, f.faceBefore, unused, unused2);

        f.addedInMonth = addedSince(QStringLiteral("a.AdjDate >= ? AND a.AdjDate <= ?"), {start, end});

        // Each bill's last snapshot of the month against its state before the first.
        struct Walk
        {
            QString bill;
            int firstAdjNo = 0;
            Cents last;
        };
        std::vector<Walk> walks;
        eachRow(db,
                QStringLiteral("SELECT BillNo, AdjNo, %1 FROM %2 WHERE AdjFlag <> 'X' AND AdjDate >= ? AND AdjDate "
                               "<= ? ORDER BY BillNo, AdjNo")
                    .arg(faces(QString()), k().adjust),
                {start, end}, [&](bare::Stmt *s) {
                    const QString bill = columnText(s, 0);
                    if (walks.empty() || walks.back().bill != bill)
                        walks.push_back({bill, bare::column_int(s, 1), {}});
                    walks.back().last = centsOf(s, 2, n);
                });
        for (const Walk &w : walks) {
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
                long long total = 0;
                for (size_t l = 0; l < n; ++l)
                    if (k().levyLines[qsizetype(l)].body == body)
                        total += w.last[l];
                for (size_t l = 0; l < n; ++l) {
                    if (k().levyLines[qsizetype(l)].body != body)
                        continue;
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
            for (const QString &table : {k().distribution, k().voidDistribution})
                any = distributionSums(d.body, table, d.number, face, discount, penalty) || any;
            if (!any)
                continue;
            long long amount = 0;
            for (size_t l = 0; l < n; ++l) {
                f.faceInMonth[l] += face[l];
                f.discountInMonth[l] += discount[l];
                f.penaltyInMonth[l] += penalty[l];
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
    const auto cents = [](const act169::Act169FigureSet &set) {
        Cents out;
        for (const core::Money &m : set)
            out.push_back(m.units() / 100);
        return out;
    };
    Cents original;
    for (const data::LevyLine &l : data::info(kind).levyLines)
        original.push_back(program.OriginalTotals.field(QStringLiteral("T") + l.face).toMoney().units() / 100);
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

/// The support documents' selections: each remittance's distribution rows of the
/// body (receipts and voids, each with its pairing test), then for each kind the
/// adjustment report's additions, adjustments and exonerations of the month, each
/// snapshot with its master row and its earlier snapshot.
long long bareSupportSelections(bare::Db *db, const std::array<BareFigures, 2> &figures, TaxingBody body,
                                const QString &taxYear, const act169::ReportingPeriod &period)
{
    long long rows = 0;
    const auto count = [&](bare::Stmt *s) {
        readAll(s);
        ++rows;
    };
    for (size_t kind = 0; kind < 2; ++kind) {
        const data::KindInfo &k = data::info(Kinds[kind]);
        const distreports::BodyColumns columns = distreports::BodyColumns::of(Kinds[kind], body);
        QStringList cols{QStringLiteral("d.Recnum"), QStringLiteral("d.BillNo"), QStringLiteral("d.AdjNo"),
                         QStringLiteral("d.Control"), QStringLiteral("d.Name"), QStringLiteral("d.") + columns.payFlagColumn()};
        for (const data::LevyLine &l : columns.levies)
            cols << QStringLiteral("d.") + l.face << QStringLiteral("d.") + l.discount << QStringLiteral("d.") + l.penalty;
        for (const BareRemittance &r : figures[kind].remittances[size_t(body)]) {
            if (r.amount == 0)
                continue;
            const QByteArray key = data::DistributionKey(taxYear, r.number).toUtf8();
            for (const auto &[table, partner] : {std::pair{k.distribution, k.voidDistribution},
                                                 std::pair{k.voidDistribution, k.distribution}})
                eachRow(db,
                        QStringLiteral("SELECT %1, CASE WHEN EXISTS (SELECT 1 FROM %3 p WHERE p.CTS = d.CTS AND "
                                       "p.Recnum = d.Recnum AND p.%4 = d.%4) THEN 1 ELSE 0 END FROM %2 d WHERE "
                                       "d.CTS = ? AND d.%4 = ? ORDER BY d.BillNo, d.AdjNo, d.Recnum")
                            .arg(cols.join(QStringLiteral(", ")), table, partner, columns.keyColumn()),
                        {data::ctsCode(body).toUtf8(), key}, count);
        }
    }
    const QByteArray start = isoDate(period.PeriodStart), end = isoDate(period.PeriodEnd);
    for (BillKind kind : Kinds) {
        const data::KindInfo &k = data::info(kind);
        eachRow(db,
                QStringLiteral("SELECT m.*, a.Reason, a.AdjDate FROM %1 a INNER JOIN %2 m ON a.BillNo = m.BillNo "
                               "WHERE a.AdjDate >= ? AND a.AdjDate <= ? ORDER BY m.BillNo, a.AdjDate")
                    .arg(k.adds, k.master),
                {start, end}, count);
        for (const char *test : {"<>", "="}) {
            std::vector<std::tuple<QString, QString, int>> snapshots; // control, bill, AdjNo
            eachRow(db,
                    QStringLiteral("SELECT Control, BillNo, AdjNo, * FROM %1 WHERE AdjDate >= ? AND AdjDate <= ? AND "
                                   "AdjFlag %2 'X' ORDER BY BillNo, AdjNo")
                        .arg(k.adjust, QLatin1String(test)),
                    {start, end}, [&](bare::Stmt *s) {
                        count(s);
                        snapshots.emplace_back(columnText(s, 0), columnText(s, 1), bare::column_int(s, 2));
                    });
            for (const auto &[control, bill, adjNo] : snapshots) {
                eachRow(db, QStringLiteral("SELECT * FROM %1 WHERE Control = ? ORDER BY BillNo").arg(k.master),
                        {control.toUtf8()}, count);
                eachRow(db, QStringLiteral("SELECT * FROM %1 WHERE BillNo = ? AND AdjNo < ? ORDER BY AdjNo").arg(k.adjust),
                        {bill.toUtf8(), QByteArray::number(adjNo)}, count);
            }
        }
    }
    return rows;
}

// ---- The report's pages drawn bare ----

/// An amount as the report prints it: "$###,###,###,##0.00" with its own sign, or as a
/// subtracted amount ("-$...").
QString dollarsText(long long cents, bool minus = false)
{
    const bool negative = cents < 0;
    const unsigned long long a = negative ? 0ULL - static_cast<unsigned long long>(cents)
                                          : static_cast<unsigned long long>(cents);
    QString whole = QString::number(a / 100);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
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
        m_writer.setResolution(1440);
        m_writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF()));
        m_painter.begin(&m_writer);
        m_painter.setRenderHint(QPainter::Antialiasing);
        apply();
    }

    double y = 0, x = 0;

    void size(double points) { m_points = points, apply(); }
    void bold(bool on) { m_bold = on, apply(); }
    void italic(bool on) { m_italic = on, apply(); }
    void underline(bool on) { m_underline = on, apply(); }
    double width(const QString &t) const { return t.isEmpty() ? 0 : m_face->metrics.horizontalAdvance(t); }
    double height() const { return m_face->metrics.height(); }
    double mark() const { return whole(y); }

    /// A text at the pen, which moves past it.
    void print(const QString &t)
    {
        if (t.isEmpty())
            return;
        m_painter.setPen(Qt::black);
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
    double centredIn(const QString &t, double left, double span) const { return left + (span - whole(width(t))) / 2; }
    double rightAt(const QString &t, double right) const { return whole(right - width(t) - 250); }
    void newPage()
    {
        m_writer.newPage();
        ++pages;
        x = y = 0;
    }
    void end() { m_painter.end(); }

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
        const auto key = std::tuple{m_points, m_bold, m_italic, m_underline};
        auto it = m_faces.find(key);
        if (it == m_faces.end()) {
            QFont f(QStringLiteral("Liberation Sans"));
            f.setPixelSize(int(std::lround(m_points * 20)));
            f.setBold(m_bold);
            f.setItalic(m_italic);
            f.setUnderline(m_underline);
            f.setHintingPreference(QFont::PreferNoHinting);
            f.setKerning(false);
            it = m_faces.emplace(key, Face{f, QFontMetricsF(f, &m_writer)}).first;
        }
        m_face = &it->second;
        m_painter.setFont(m_face->font);
    }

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
    const auto a = [&](const Cents &set) { return bodySum(BillKind::RealEstate, set, body); };
    const auto c = [&](const Cents &set) { return bodySum(BillKind::PerCapita, set, body); };
    FormSheets p(file);

    // Page one.
    p.x = 500;
    p.y = 0;
    p.size(6);
    p.italic(true);
    p.print(QStringLiteral("DCED APPROVED FORMAT FOR ACT 169 TAX COLLECTOR'S REPORT"));
    p.italic(false);
    p.size(12);
    const QString title = QStringLiteral("County Report");
    p.put(title, 14500 - p.width(title));
    p.size(6);
    p.emptyLine();
    p.size(14);
    p.emptyLine();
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
    const auto head = [&](const QString &t, double right) {
        const double w = p.width(t);
        return right - (2000 - w) / 2 - w;
    };
    const QString realEstate = QStringLiteral("Real Estate");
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

    const auto band = [&](const QString &t) {
        p.size(14);
        const double bandTop = p.y;
        p.band(420, bandTop, 14500, bandTop + 750);
        p.y = bandTop + 225;
        p.end(t, 550);
        p.y = bandTop + 850;
        p.size(10);
    };
    const auto label = [&](const QString &number, const QString &text, const QString &tail = QString()) {
        p.put(number, 550);
        p.put(text, 950);
        if (!tail.isEmpty()) {
            p.bold(true);
            p.print(tail);
            p.bold(false);
        }
    };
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
    const auto zeroTest = [](long long cents) { return Cell{cents, cents == 0}; };
    const auto line = [&](const QString &number, const QString &text, Cell colA, Cell colC, bool last = false,
                          const QString &tail = QString()) {
        label(number, text, tail);
        const QString ta = dollarsText(colA.cents, colA.minus), tc = dollarsText(colC.cents, colC.minus);
        p.put(ta, amountAt(ta, 8500));
        p.end(tc, amountAt(tc, 12500));
        ruleAfter(last);
    };

    band(QStringLiteral("A. Collections"));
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
    balanceA = a(re.faceInMonth);
    balanceC = c(pc.faceInMonth);
    line(QStringLiteral("10."), QStringLiteral("Plus: Penalties"), {a(re.penaltyInMonth), false},
         {c(pc.penaltyInMonth), false});
    balanceA += a(re.penaltyInMonth);
    balanceC += c(pc.penaltyInMonth);
    line(QStringLiteral("11."), QStringLiteral("Less: Discounts"), {a(re.discountInMonth), false},
         {c(pc.discountInMonth), false});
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
    size_t entries = 0;
    for (const auto &[set, prefix] : {std::pair{&re, QStringLiteral("RE - ")}, std::pair{&pc, QStringLiteral("PC - ")}}) {
        for (const BareRemittance &r : set->remittances[size_t(body)]) {
            ++entries;
            if (r.amount != 0)
                rows.push_back({r.date.toString(QStringLiteral("MM/dd/yyyy")),
                                prefix + QStringLiteral("%1").arg(r.number, 2, 10, QLatin1Char('0')),
                                dollarsText(r.amount)});
        }
    }
    const auto openPage = [&] {
        p.newPage();
        p.x = 500;
        p.size(6);
        p.emptyLine();
        p.size(14);
        p.emptyLine();
    };
    const auto headingBand = [&](double bandTop, const QString &t) {
        p.size(14);
        p.y = bandTop;
        p.band(420, bandTop, 14500, bandTop + 750);
        p.y = bandTop + 225;
        p.end(t, 550);
        p.y = bandTop + 750;
        p.size(10);
    };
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
        for (const auto &[t, left] : {std::pair{QStringLiteral("Date"), 420.0},
                                      std::pair{QStringLiteral("Transaction #"), 3625.0},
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
        p.y -= 25;
        p.rule(420, 14500);
        const double rowTop = p.mark();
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
    p.box(420, top, 14500, 8293);
    for (double x : {3635.0, 7250.0, 10875.0})
        p.box(x, top, x, 8293);
    headingBand(top, QStringLiteral("C. Payment of Taxes"));
    line14Heads();
    size_t drawn = 0;
    if (entries <= 8)
        for (const Row &r : rows) {
            remittance(r);
            ++drawn;
        }
    const QString pointer[3] = {QStringLiteral("SEE ATTACHED ADDENDUM"), QStringLiteral("FOR"),
                                QStringLiteral("ITEMIZED DISTRIBUTIONS")};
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
    for (const auto &[t, left] : {std::pair{QStringLiteral("Parcel #"), 420.0}, std::pair{QStringLiteral("Name"), 3625.0}})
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
    for (const QString &l : {QStringLiteral("Carryover from Previous Month"), QStringLiteral("Amount Collected This Month"),
                             QStringLiteral("Less Amount Paid This Month"), QStringLiteral("Ending Balance")}) {
        p.emptyLine();
        p.put(l, 475);
        p.end(field, 4250);
    }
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
        p.size(10);
        const double rowHeight = p.height() + 50, totalHeight = 100 + p.height() + 100;
        size_t next = 0;
        for (;;) {
            openPage();
            headingBand(p.mark(), QStringLiteral("C. Payment of Taxes (ADDENDUM)"));
            const double frameTop = line14Heads();
            int onPage = 0;
            while (next < rows.size() && (onPage == 0 || p.y + rowHeight <= 12240)) {
                remittance(rows[next++]);
                ++onPage;
            }
            const bool totalFits = p.y - 25 + totalHeight <= 12240;
            double totalTop = 0;
            const bool more = next < rows.size() || (!totalFits && onPage > 0);
            if (more) {
                p.y -= 25;
                p.rule(420, 14500);
            } else {
                totalTop = totalRow();
            }
            const double bottom = p.mark();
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

/// The fonts the surfaces' names stand for, as Qt fonts sized in twips.
QFont bareFont(const SurfaceFont &f)
{
    const QString name = f.name.trimmed().toLower();
    QFont q(name == u"courier new" ? QStringLiteral("Liberation Mono")
            : name == u"arial"     ? QStringLiteral("Liberation Sans")
                                   : f.name);
    q.setPixelSize(std::max(1, int(std::lround(f.size * 20))));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikethru);
    q.setHintingPreference(QFont::PreferNoHinting);
    q.setKerning(false);
    return q;
}

/// The recorded documents from first to last (exclusive) painted on QPdfWriters, one
/// file each in folder; returns the pages written.
int bareDocuments(const DocumentRecorder &recorded, qsizetype first, qsizetype last, const QString &folder)
{
    int pages = 0;
    const QList<DrawCommand> &commands = recorded.commands();
    std::map<std::tuple<QString, double, bool, bool, bool, bool>, std::pair<QFont, double>> fonts;
    for (qsizetype d = first; d < last; ++d) {
        const DocumentRecorder::Document &doc = recorded.documents[d];
        QPdfWriter writer(QDir(folder).filePath(QStringLiteral("bare%1.pdf").arg(d)));
        writer.setResolution(1440);
        writer.setPageLayout(QPageLayout(QPageSize(doc.paper == Paper::Legal ? QPageSize::Legal : QPageSize::Letter),
                                         doc.orientation == PageOrientation::Landscape ? QPageLayout::Landscape
                                                                                       : QPageLayout::Portrait,
                                         QMarginsF()));
        QPainter p(&writer);
        ++pages;
        // As on the printer, a new page only once something is drawn on it.
        bool pageWanted = false;
        for (qsizetype i = d == 0 ? 0 : recorded.documents[d - 1].end; i < doc.end; ++i) {
            const DrawCommand &c = commands[i];
            if (c.kind == DrawCommand::Kind::NewPage) {
                pageWanted = true;
                continue;
            }
            if (pageWanted) {
                writer.newPage();
                ++pages;
                pageWanted = false;
            }
            switch (c.kind) {
            case DrawCommand::Kind::Text:
            case DrawCommand::Kind::RotatedText: {
                auto it = fonts.find({c.font.name, c.font.size, c.font.bold, c.font.italic, c.font.underline,
                                      c.font.strikethru});
                if (it == fonts.end()) {
                    const QFont q = bareFont(c.font);
                    it = fonts
                             .emplace(std::tuple{c.font.name, c.font.size, c.font.bold, c.font.italic,
                                                 c.font.underline, c.font.strikethru},
                                      std::pair{q, QFontMetricsF(q, &writer).ascent()})
                             .first;
                }
                p.setFont(it->second.first);
                p.setPen(c.color);
                if (c.kind == DrawCommand::Kind::Text) {
                    p.drawText(QPointF(c.x1, c.y1 + it->second.second), c.text);
                } else {
                    p.save();
                    p.translate(c.x1, c.y1);
                    p.rotate(-c.angle);
                    p.drawText(QPointF(0, it->second.second), c.text);
                    p.restore();
                }
                break;
            }
            case DrawCommand::Kind::Line:
                p.setPen(QPen(c.color, c.penTwips));
                p.drawLine(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2));
                break;
            case DrawCommand::Kind::Box:
            case DrawCommand::Kind::FilledBox:
                p.setPen(QPen(c.color, c.penTwips));
                p.setBrush(c.kind == DrawCommand::Kind::FilledBox ? QBrush(c.color) : QBrush(Qt::NoBrush));
                p.drawRect(QRectF(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2)).normalized());
                p.setBrush(Qt::NoBrush);
                break;
            case DrawCommand::Kind::Picture:
                p.drawImage(QRectF(QPointF(c.x1, c.y1), QPointF(c.x2, c.y2)), c.picture);
                break;
            case DrawCommand::Kind::NewPage:
                break;
            }
        }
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
};

/// One bare pass: the figures of both kinds, with support the support documents'
/// selections; the report's pages laid out and drawn from the figures, then with
/// support the recorded support documents painted.
BareRun bareRun(const QString &path, const QString &taxYear, const act169::ReportingPeriod &period,
                const QString &month, const DocumentRecorder &recorded, bool support, const QString &folder)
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
    eachRow(db, QStringLiteral("SELECT t.Twpboro FROM tbl_Twpboro t INNER JOIN tbl_District d ON d.District = t.District "
                               "AND d.Ward = t.Ward"),
            {}, [&](bare::Stmt *s) { words.twpboro = columnText(s, 0).left(30).trimmed(); });
    if (support)
        r.supportRows = bareSupportSelections(db, r.figures, TaxingBody::County, taxYear, period);
    bare::close(db);
    r.pages = bareReport(QDir(folder).filePath(QStringLiteral("report.pdf")), r.figures, words, r.reportTexts);
    if (support)
        r.pages += bareDocuments(recorded, 1, recorded.documents.size(), folder);
    r.seconds = seconds(t);
    return r;
}

/// The size of the PDF files in folder, and forgets them.
qint64 takePdfBytes(const QString &folder)
{
    qint64 bytes = 0;
    QDir dir(folder);
    for (const QString &f : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files)) {
        bytes += QFileInfo(dir.filePath(f)).size();
        dir.remove(f);
    }
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int parcels = bench::intOption(args, "--parcels", 50000);
    const int receipts = bench::intOption(args, "--receipts", 50000);
    const int month = std::clamp(bench::intOption(args, "--month", 5), 1, 12);
    const int runs = std::max(1, bench::intOption(args, "--runs", 3));
    QTemporaryDir tmp;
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
    const int pcReceipts = int(std::min<long long>(pcBills, receipts / 10));
    insertReceipts(MainConnection, BillKind::RealEstate, receipts - pcReceipts);
    insertReceipts(MainConnection, BillKind::PerCapita, pcReceipts);
    std::printf("inserted %d real-estate and %d per-capita receipts: %.2f s\n", receipts - pcReceipts, pcReceipts,
                seconds(t));
    t.restart();
    const int made = distributeWeekly(MainConnection);
    std::printf("%d distributions, weekly: %.2f s\n", made, seconds(t));
    MainConnection.execute(QStringLiteral("DELETE FROM tbl_Printers WHERE PrinterType = ?"),
                           {QStringLiteral("Letter")});
    MainConnection.execute(QStringLiteral("INSERT INTO tbl_Printers (PrinterType, DeviceName) VALUES (?, ?)"),
                           {QStringLiteral("Letter"), QStringLiteral("PDF File")});

    ScriptedDialogs dialogs;
    const QString monthText = act169::monthNames()[month - 1];
    const auto pass = [&](bool support) {
        auto &f = instance<frmAct169Report>();
        f.Show();
        f.cboMonth->setText(monthText);
        f.cboReportType->setListIndex(0);
        f.chkPrintDistributionReports->setValue(support ? 1 : 0);
        f.chkPrintAdjustmentReports->setValue(support ? 1 : 0);
        dialogs.clear();
        dialogs.answer(mb::OK);
        QElapsedTimer timer;
        timer.start();
        f.cmdPrint_Click();
        const double s = seconds(timer);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return s;
    };

    // The recording pass, with the support documents: what the bare side paints.
    DocumentRecorder recorded;
    print::setPrinterSurfaceForTesting(&recorded);
    pass(true);
    print::setPrinterSurfaceForTesting(nullptr);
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

    const QString pdfFolder = core::settings::pdfFolder();
    struct Measured
    {
        std::vector<double> program, bare;
        BareRun last;
        qint64 pdfBytes = 0;
    };
    std::array<Measured, 2> measured; // without, with the support documents
    for (size_t support = 0; support < 2; ++support) {
        Measured &m = measured[support];
        for (int i = 0; i < runs; ++i) {
            m.program.push_back(pass(support == 1));
            m.pdfBytes = takePdfBytes(pdfFolder);
            m.last = bareRun(path, taxYear, period, monthText, recorded, support == 1, bareFolder);
            m.bare.push_back(m.last.seconds);
        }
    }
    for (size_t kind = 0; kind < 2; ++kind)
        std::printf("bare %s figures unlike the program's: %s\n", qPrintable(data::info(Kinds[kind]).disbType),
                    qPrintable(figureDifference(Kinds[kind], measured[1].last.figures[kind], figures.of(Kinds[kind]))));
    QStringList reportTexts;
    for (qsizetype i = 0; i < recorded.documents.value(0).end; ++i)
        if (recorded.commands()[i].kind == DrawCommand::Kind::Text)
            reportTexts << recorded.commands()[i].text;
    std::printf("report alone: %lld PDF bytes a pass, bare %d page(s); texts unlike the report's: %s\n",
                static_cast<long long>(measured[0].pdfBytes), measured[0].last.pages,
                qPrintable(bench::firstDifference(reportTexts, measured[0].last.reportTexts)));
    std::printf("with support documents: %lld PDF bytes a pass, bare %d page(s), %lld support rows read bare\n",
                static_cast<long long>(measured[1].pdfBytes), measured[1].last.pages, measured[1].last.supportRows);

    std::printf("Act 169 report of %s, %d receipts, median of %d\n", qPrintable(monthText), receipts, runs);
    bench::ratioLine("act169_pdf", bench::median(measured[0].program), bench::median(measured[0].bare));
    bench::ratioLine("act169_support_pdf", bench::median(measured[1].program), bench::median(measured[1].bare));
    instance<frmAct169Report>().Unload();
    MainConnection.close();
    return 0;
}
