// Times the balance summaries on a large demo database. Real estate: N receipts (some
// of them school instalments), a few hundred of them voided, a year of monthly
// distributions of every body and a few thousand snapshots; per capita: M receipts,
// their voids and distributions and a few hundred snapshots. For each, the whole print
// run to the "PDF File" printer and the whole preview run, each from its button to the
// end of the run, beside the same work done bare: the same aggregate rows and snapshot
// rows read through bare ODBC, the pages' lines made from them and drawn straight with
// QPainter on a QPdfWriter in the report's font and page (for the preview, recorded on
// a QPicture a page). The bare lines are checked against the preview's.
//
//   bench_balance [--parcels N] [--receipts N] [--pc-receipts M] [--snapshots N]
//                 [--pc-snapshots M] [--runs N] [database.db]
//
// Without a database path a demo database of N parcels (default 50000) is made in a
// temporary folder first; the receipts, voids, distributions and snapshots are added
// to the database used.

#include "benchdb.h"
#include "conventions.h"
#include "transaction.h"
#include "preparedstatement.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "frmPCPrintSummaryReport.h"
#include "frmPrintPreview.h"
#include "frmREPrintSummaryReport.h"
#include "previewpicture.h"
#include "publicvariables.h"
#include "runs.h"
#include "session.h"
#include "settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bareodbc.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>

namespace {

using bench::seconds;
using data::BillKind;

// ---- The data -------------------------------------------------------------------

/// N receipts of a kind's bills over the year, each body paid in a period of its own;
/// every seventh real-estate receipt pays school instalments instead, in one
/// transaction.
void insertReceipts(db::Connection &c, BillKind kind, int count)
{
    // Parameters are pushed by position, so the order of the emplace_back calls below must follow
    // bench::receiptColumns(kind). The same function serves both kinds: real estate adds the Map
    // column and three instalments, per capita has neither.
    const data::KindInfo &k = data::info(kind);
    const bool re = kind == BillKind::RealEstate;
    const db::Recordset bills = c.query(QStringLiteral("SELECT BillNo, Control, Name%1 FROM %2 ORDER BY BillNo")
                                            .arg(re ? QStringLiteral(", Map") : QString(), k.master));
    const QStringList cols = bench::receiptColumns(kind);
    db::Transaction tx(c);
    db::PreparedStatement ins = c.prepare(bench::insertStatement(k.receipt, cols));
    const QDate first(2022, 1, 3);
    const auto &rows = bills.rows();
    const char *periods = "DFP";
    for (int i = 0; i < count; ++i) {
        // Bills are taken in turn and used again once the list is through, so a count above the
        // number of bills gives some of them several receipts. The modulo needs at least one bill
        // in the master table.
        const auto &bill = rows[size_t(i) % rows.size()];
        // Entry dates run over 330 days from 3 January, so the last is 28 November 2022 and lies
        // before the last month end that distribute() uses.
        const QDate entered = first.addDays(i % 330);
        const bool instalments = re && i % 7 == 0;
        // The three periods are the base-3 digits of i, one per taxing body, so all 27
        // combinations come up. For i = 5 the digits are 2, 1, 0, giving P, F, D. An instalment
        // receipt has its school flag replaced: i = 14 gives P, F, I.
        const char flags[3] = {periods[i % 3], periods[(i / 3) % 3], instalments ? 'I' : periods[(i / 9) % 3]};
        db::Params p;
        p.reserve(size_t(cols.size()));
        p.emplace_back(bill[1]);
        p.emplace_back(bill[0]);
        p.emplace_back(0);
        // Receipts that share a date lie 330 apart, so i / 330 + 1 numbers them within their day:
        // i = 0 is number 1 on 3 January and i = 330 is number 2 on the same day.
        p.emplace_back(data::ReceiptNumber(entered, i / 330 + 1));
        p.emplace_back(bill[2]);
        if (re)
            p.emplace_back(bill[3]);
        p.emplace_back(entered);
        // Amount columns come in threes, face, discount and penalty of one levy line, so a / 3
        // finds the line and a % 3 the kind of amount. The line's body then picks the pay flag
        // that decides which of the three is filled.
        for (qsizetype a = 0; a < k.amountColumns.size(); ++a) {
            const char flag = flags[size_t(k.levyLines[a / 3].body)];
            // Faces run from 1000 to 40999 cents and are zero on a line paid by instalments. At i
            // = 3, the first line paid in discount gets a face of 1021; its discount column works
            // from 1022 and stores -20. Discounts are stored negative, penalties as a positive
            // tenth.
            const qint64 face = flag == 'I' ? 0 : 1000 + (i * 7 + a) % 40000;
            switch (a % 3) {
            case 0:
                p.emplace_back(core::Money::fromCents(face));
                break;
            case 1:
                p.emplace_back(core::Money::fromCents(flag == 'D' ? -face / 50 : 0));
                break;
            default:
                p.emplace_back(core::Money::fromCents(flag == 'P' ? face / 10 : 0));
                break;
            }
        }
        const qint64 part = 5000 + i % 9000;
        const char instFlag = i % 2 ? 'F' : 'P';
        const int paid = re ? 3 : 0; // the instalments a kind has
        // An instalment receipt pays the first i % 3 + 1 of its three instalments and leaves the
        // others at zero. For i = 14 all three are paid, each 5014 cents, and since i is even they
        // carry flag P and a penalty of 501 cents.
        for (int n = 0; n < paid; ++n)
            p.emplace_back(core::Money::fromCents(instalments && n <= i % 3 ? part : 0));
        for (int n = 0; n < paid; ++n)
            p.emplace_back(core::Money::fromCents(instalments && n <= i % 3 && instFlag == 'P' ? part / 10 : 0));
        for (char f : flags)
            p.emplace_back(QString(QLatin1Char(f)));
        // The flags follow the same test as the amounts above, so an unpaid instalment keeps a
        // blank flag and stays out of the sums that bareSummary() groups by F and P.
        for (int n = 0; n < paid; ++n)
            p.emplace_back(instalments && n <= i % 3 ? QString(QLatin1Char(instFlag)) : QStringLiteral(" "));
        for (int key = 0; key < 3; ++key)
            p.emplace_back(data::blankDistributionKey());
        ins.execute(p);
    }
    tx.commit();
}

/// Every hundredth receipt voided: its negated copy, its void date.
void voidReceipts(db::Connection &c, BillKind kind)
{
    const data::KindInfo &k = data::info(kind);
    // This reads whatever the receipt table holds, so in a database that already had receipts
    // those are counted and voided as well. Whole rows are needed because the void copy is made
    // from the full receipt.
    const db::Recordset receipts = c.query(QStringLiteral("SELECT * FROM %1 ORDER BY Recnum").arg(k.receipt));
    db::Transaction tx(c);
    int n = 0;
    for (db::Recordset r = receipts; !r.eof(); r.moveNext()) {
        // The counter advances on skipped rows too, so the voided rows are numbers 50, 150, 250
        // and so on, counted from zero. A table of 50 receipts or fewer gets no voids.
        if (n++ % 100 != 50)
            continue;
        const QDate when = r.field(u"RDate").toDate().addDays(3);
        // The copy is made from the row as it was read, before VDate is set on the receipt. Both
        // writes are in one transaction, so a void copy and the mark on its receipt are committed
        // together.
        c.insert(k.voidReceipt, data::NegatedVoidCopy(kind, r, when, QStringLiteral("BENCH"), when));
        c.execute(QStringLiteral("UPDATE %1 SET VDate = ? WHERE Recnum = ?").arg(k.receipt),
                  {when, r.field(u"Recnum")});
    }
    tx.commit();
}

/// A distribution of every body at the end of each month.
void distribute(db::Connection &c, BillKind kind)
{
    // CurrentDistrict must be loaded by then, which main() does through LoadDistrictContext()
    // before it fills the tables.
    const distribution::Setup setup = distribution::loadSetup(CurrentDistrict, kind);
    for (int month = 1; month <= 11; ++month) {
        // The first of the month plus a month less a day gives the month's last day whatever its
        // length: month 2 gives 28 February 2022. The loop ends with 30 November.
        const QDate end = QDate(2022, month, 1).addMonths(1).addDays(-1);
        for (data::TaxingBody body : distribution::Bodies) {
            // The next number follows the body's last distribution and starts at 1 when there is
            // none, so a database that already holds distributions is carried on from where it
            // stands. It has to be looked up again each month, since the run before has moved it
            // on.
            const auto last = distribution::lastDistribution(c, kind, body);
            distribution::runBody(c, setup, {kind, body, end, last ? last->number + 1 : 1}, {[] { return true; }, {}});
        }
    }
}

/// N more snapshots of a kind's first bills: an adjustment of every levy line, and for
/// every fifth bill then an exoneration of its county and school lines.
void insertSnapshots(db::Connection &c, BillKind kind, int count)
{
    const data::KindInfo &k = data::info(kind);
    QStringList faces;
    for (const data::LevyLine &l : k.levyLines)
        faces << l.face;
    // Bills already flagged A are left out, so a second run on the same database takes fresh
    // bills. COALESCE is needed because a null flag compared with <> would give null and drop the
    // bill.
    const db::Recordset bills =
        c.query(QStringLiteral("SELECT BillNo, %1 FROM %2 WHERE COALESCE(AdjFlag, ?) <> ? ORDER BY BillNo")
                    .arg(faces.join(u", "), k.master),
                {QString(), QStringLiteral("A")});
    db::Transaction tx(c);
    // Four fixed columns come first and the faces follow, so face f is parameter 4 + f. The
    // exoneration below relies on that offset.
    db::PreparedStatement ins =
        c.prepare(bench::insertStatement(k.adjust, QStringList{QStringLiteral("BillNo"), QStringLiteral("AdjNo"),
                                                               QStringLiteral("AdjFlag"), QStringLiteral("AdjDate")} +
                                                       faces));
    int made = 0;
    for (db::Recordset b = bills; !b.eof() && made < count; b.moveNext()) {
        // This is the number of snapshots made so far, not the bill's place in the list. A bill
        // with two snapshots moves it by two, so the values run 0, 2, 3, 4, 5, 7 and the second
        // snapshot falls to every fourth bill.
        const int bill = made;
        db::Params p{b.field(u"BillNo"), 1, QStringLiteral("A"), QDate(2022, 6, 1)};
        // The adjusted face is 90 to 109 percent of the billed one, cut to whole cents: 123.45 at
        // 90 percent is 12345 * 90 / 100 = 11110 cents.
        for (const QString &f : faces)
            p.emplace_back(core::Money::fromCents(bench::cents(b.field(f).toDouble()) * (90 + bill % 20) / 100));
        ins.execute(p);
        ++made;
        // The count is tested again here because a bill can add two snapshots, and the second must
        // not go past the number asked for.
        if (bill % 5 == 0 && made < count) {
            // The parameters of the first snapshot are used again as number 2, with only the lines
            // outside the municipality set to zero. The municipal lines therefore keep their
            // adjusted amounts, and such a bill is adjusted on some lines and exonerated on
            // others.
            p[1] = 2;
            p[2] = QStringLiteral("X");
            for (qsizetype f = 0; f < faces.size(); ++f)
                if (k.levyLines[f].body != data::TaxingBody::Municipality)
                    p[size_t(4 + f)] = core::Money();
            ins.execute(p);
            ++made;
        }
        c.execute(QStringLiteral("UPDATE %1 SET AdjFlag = ? WHERE BillNo = ?").arg(k.master),
                  {QStringLiteral("A"), b.field(u"BillNo")});
    }
    tx.commit();
}

// ---- The bare side -----------------------------------------------------------------

/// The rows of one statement read bare, every column as a double and its text.
struct BareRows
{
    // Both vectors have the same shape and are indexed by row, then column. The text is kept
    // beside the number because a null reads as an empty text, which is how the snapshot pass
    // tells a missing amount from a zero.
    std::vector<std::vector<double>> numbers;
    std::vector<std::vector<QString>> texts;
};

// Runs one statement to its end and keeps the whole result in memory. The texts are bound in order
// to the question marks, whose positions count from 1, while the columns read back count from 0.
BareRows bareQuery(bare::Db *db, const QString &sql, const QStringList &texts = {})
{
    BareRows out;
    bare::Stmt *s = nullptr;
    bare::prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr);
    std::vector<QByteArray> bound;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        bound.push_back(texts[i].toUtf8());
        bare::bind_text(s, int(i + 1), bound.back().constData(), int(bound.back().size()), bare::TRANSIENT);
    }
    while (bare::step(s) == bare::ROW) {
        std::vector<double> n;
        std::vector<QString> t;
        for (int col = 0; col < bare::column_count(s); ++col) {
            n.push_back(bare::column_double(s, col));
            const unsigned char *v = bare::column_text(s, col);
            t.push_back(v ? QString::fromUtf8(reinterpret_cast<const char *>(v)) : QString());
        }
        out.numbers.push_back(std::move(n));
        out.texts.push_back(std::move(t));
    }
    bare::finalize(s);
    return out;
}

/// A set on one levy line, in cents.
struct BareSet
{
    // n is a count of rows, the other three are cents. Amounts keep the sign they have in the
    // table, so discounts and the amounts of void copies are normally negative and can simply be
    // added.
    long long n = 0, face = 0, disc = 0, pen = 0;
    BareSet &operator+=(const BareSet &o)
    {
        n += o.n;
        face += o.face;
        disc += o.disc;
        pen += o.pen;
        return *this;
    }
};

/// An aggregate over a table by pay flag: per flag, per levy line (face, discount, penalty).
using ByFlag = std::map<QString, std::vector<BareSet>>;

// One query serves all levy lines. Grouped, it gives a row for each of F, D and P that occurs,
// with faces, discounts and penalties; ungrouped, it gives one row of faces for the where clause,
// stored under the blank key. The count is per row of the table, so every line of a group has the
// same n.
ByFlag bareByFlag(bare::Db *db, const QString &table, const QString &flag, const QStringList &faces, bool grouped,
                  const QString &where = QString(), const QStringList &binds = {})
{
    QStringList sums;
    for (const QString &f : faces)
        sums << QStringLiteral("SUM(%1)").arg(f);
    // Discount and penalty columns are named after the face column with a D or a P before it. They
    // are appended in pairs after all the faces, and the reading below depends on that layout.
    for (const QString &f : faces)
        sums << QStringLiteral("SUM(D%1)").arg(f) << QStringLiteral("SUM(P%1)").arg(f);
    const QString sql = grouped
                            ? QStringLiteral("SELECT %1, COUNT(*), %2 FROM %3 WHERE %1 IN ('F', 'D', 'P') GROUP BY %1")
                                  .arg(flag, sums.join(u", "), table)
                            : QStringLiteral("SELECT '', COUNT(*), %1 FROM %2 WHERE %3")
                                  .arg(QStringList(sums.mid(0, faces.size())).join(u", "), table, where);
    const BareRows rows = bareQuery(db, sql, binds);
    ByFlag out;
    for (size_t r = 0; r < rows.numbers.size(); ++r) {
        std::vector<BareSet> lines(size_t(faces.size()));
        const auto &n = rows.numbers[r];
        for (size_t i = 0; i < lines.size(); ++i) {
            lines[i].n = std::llround(n[1]);
            lines[i].face = bench::cents(n[2 + i]);
            if (grouped) {
                lines[i].disc = bench::cents(n[2 + lines.size() + 2 * i]);
                lines[i].pen = bench::cents(n[3 + lines.size() + 2 * i]);
            }
        }
        out[rows.texts[r][0].toUpper()] = lines;
    }
    return out;
}

// Reads a single count from the first column of the first row. A result without rows counts as
// zero.
long long bareCount(bare::Db *db, const QString &sql, const QStringList &binds = {})
{
    const BareRows rows = bareQuery(db, sql, binds);
    return rows.numbers.empty() ? 0 : std::llround(rows.numbers[0][0]);
}

/// What one page prints.
struct BarePage
{
    QString title;
    BareSet taxable, added;
    // exon is the sum of the billed faces that were exonerated, held as a positive amount beside a
    // positive count; the page prints both negated. adj still contains the loss from those
    // exonerations.
    long long nonTaxable = 0, adjCount = 0, adj = 0, exonN = 0, exon = 0;
    std::array<BareSet, 6> receipts, distributed; // F, D, P, then their voids
    long long zeroReceipts = 0, zeroVoids = 0;
    bool school = false;
    long long paidInFull = 0, zeroUnpaid = 0;
};

// Formats cents into a column at least 15 wide. The sign is taken off first, since / and % on a
// negative amount would put a minus into the cents too. For -1234567, the whole part 12345 becomes
// 12,345 and the result is -$12,345.67, padded on the left.
QString dollars(long long c)
{
    const bool negative = c < 0;
    const long long a = negative ? -c : c;
    QString whole = QString::number(a / 100);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, u',');
    return ((negative ? QStringLiteral("-$") : QStringLiteral("$")) + whole + u'.' +
            QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0')))
        .rightJustified(15);
}

// Builds the text of one page, line by line and in printed order, from totals that are already
// complete. Spacing and blank lines count, because measure() compares the lines with those of the
// preview. The duplicate's running totals, the net receipts and the net distributions each feed a
// balance further down.
QStringList barePageLines(const QString &lineOne, const QString &headWord, bool negated, const BarePage &p)
{
    const QString gap(5, u' '), wide(25, u' '), rule(132, u'-');
    const auto label = [](const QString &t, int w = 65) { return t.leftJustified(w); };
    QStringList out{lineOne,
                    rule,
                    QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")) + QString(56, u' ') +
                        QStringLiteral("Number               Taxes           Discounts           Penalties"),
                    headWord.leftJustified(64) +
                        QStringLiteral("Of Bills             At Face             Allowed           Collected"),
                    rule,
                    QString()};
    long long dupN = 0, dupF = 0;
    // Besides giving the line, this adds the set to the duplicate's running count and face, so it
    // must be called once per set and before the net line. A set without bills prints zeros and
    // adds nothing.
    const auto billed = [&](const QString &t, const BareSet &s) {
        if (s.n <= 0)
            return label(t) + bench::count(0) + gap + dollars(0);
        dupN += s.n;
        dupF += s.face;
        return label(t) + bench::count(s.n) + gap + dollars(s.face);
    };
    out << billed(QStringLiteral("Tax Duplicate As Originally Billed - Taxable"), p.taxable);
    out << label(QStringLiteral("Tax Duplicate As Originally Billed - Non Taxable"), 63) +
               QStringLiteral("(%1)").arg(bench::count(std::max(0LL, p.nonTaxable)).trimmed()).rightJustified(9);
    out << billed(QStringLiteral("New Bills Added To Tax Duplicate"), p.added);
    // adj counts an exonerated line as a loss of its whole face, so exon is added back here and
    // taken off on its own line below. With one bill cut from 100.00 to 95.00 and another of 80.00
    // exonerated, adj is -8500 and exon 8000: this line shows -5.00, the next -80.00, and the
    // duplicate falls by 85.00.
    const long long adjustments = p.adjCount != 0 ? p.adj + p.exon : 0;
    dupF += adjustments;
    // No count is printed on this line, so its label is padded further, to 77, to carry the amount
    // past the count column.
    out << label(QStringLiteral("Adjustments Made To Tax Duplicate"), 77) + dollars(adjustments);
    const bool exon = p.exonN >= 1;
    out << label(QStringLiteral("Bills Exonerated From Tax Duplicate")) + bench::count(exon ? -p.exonN : 0) + gap +
               dollars(exon ? -p.exon : 0);
    if (exon) {
        dupN -= p.exonN;
        dupF -= p.exon;
    }
    out << rule
        << label(QStringLiteral("Current Net Duplicate Total To Be Collected")) + bench::count(dupN) + gap +
               dollars(dupF);
    for (int i = 0; i < 5; ++i)
        out << QString();
    // Lays out six sets, receipts then voids in the order F, D, P, followed by their net. It is
    // used for the receipts taken and for those distributed, and it returns the net for the
    // balances that follow.
    const auto block = [&](const std::array<BareSet, 6> &sets, const QString &face, const QString &voided,
                           const QString &net) {
        BareSet total;
        for (size_t i = 0; i < 6; ++i) {
            const bool isVoid = i >= 3;
            const size_t col = i % 3;
            const QString t =
                col == 0
                    ? label(isVoid ? voided : face)
                    : label(QString(40, u' ') + (col == 1 ? QStringLiteral("Discount") : QStringLiteral("Penalty")));
            const BareSet &s = sets[i];
            if (s.n <= 0) {
                out << t + bench::count(0) + gap + dollars(0) + (col == 2 ? wide + dollars(0) : QString());
                continue;
            }
            // negated affects only how a void count is printed. In the total, voids are taken off
            // the count but their faces are added, because void copies already hold negative
            // amounts: a receipt of 50.00 and its void net to a count of 0 and a face of 0.
            QString l = t + bench::count(isVoid && negated ? -s.n : s.n) + gap + dollars(s.face);
            total.n += isVoid ? -s.n : s.n;
            total.face += s.face;
            if (col == 1) {
                l += gap + dollars(s.disc);
                total.disc += s.disc;
            } else if (col == 2) {
                // The penalty column lies beyond the discount column, so 25 spaces stand in for a
                // gap, an empty 15-wide amount and another gap.
                l += wide + dollars(s.pen);
                total.pen += s.pen;
            }
            out << l;
        }
        out << rule
            << label(net) + bench::count(total.n) + gap + dollars(total.face) + gap + dollars(total.disc) + gap +
                   dollars(total.pen);
        return total;
    };
    const BareSet taken = block(p.receipts, QStringLiteral("Receipts Taken                          Face"),
                                QStringLiteral("Voided Receipts                         Face"),
                                p.school ? QStringLiteral("Current Net Receipts Taken (Including Installments)")
                                         : QStringLiteral("Current Net Receipts Taken"));
    const long long zero = p.zeroReceipts - p.zeroVoids;
    // On the school page one bill can account for several instalment payments, so the net number
    // of receipts cannot be taken off the number of bills. The balance there uses the bills paid
    // in full and the zero-value bills, while the amount still comes from the net receipts.
    if (p.school) {
        out << QString() << label(QStringLiteral("Exonerated Bills Marked As Paid (Zero Value)")) + bench::count(zero)
            << QString() << label(QStringLiteral("Current Net Bills Paid In Full")) + bench::count(p.paidInFull)
            << label(QStringLiteral("Installment Bills With Zero Value")) + bench::count(p.zeroUnpaid)
            << QString(65, u' ') + QStringLiteral("-------")
            << label(QStringLiteral("Current Duplicate Balance Yet To Be Collected")) +
                   bench::count(dupN - p.paidInFull - p.zeroUnpaid) + gap + dollars(dupF - taken.face);
    } else {
        // Exonerated bills have already left dupN, so receipts of zero value are added back to
        // avoid taking them off twice. With 100 bills of which 2 are exonerated, and 50 receipts
        // including those 2, the balance is 98 - 50 + 2 = 50 bills.
        out << QString() << QString()
            << label(QStringLiteral("Exonerated Bills Marked As Paid (Zero Value)")) + bench::count(zero) << QString()
            << label(QStringLiteral("Current Duplicate Balance Yet To Be Collected")) +
                   bench::count(dupN - taken.n + zero) + gap + dollars(dupF - taken.face);
    }
    for (int i = 0; i < 5; ++i)
        out << QString();
    const BareSet paid = block(p.distributed, QStringLiteral("Receipts Reported As Distributed        Face"),
                               QStringLiteral("Voided Receipts Reported As Distributed Face"),
                               QStringLiteral("Current Net Receipts Disbursed"));
    for (int i = 0; i < 4; ++i)
        out << QString();
    out << label(QStringLiteral("Receipts Yet To Be Disbursed")) + bench::count(taken.n - paid.n) + gap +
               dollars(taken.face - paid.face);
    return out;
}

// The result of one bare run: its time without opening and closing the connection, and the lines
// it drew, for comparison with the preview.
struct BareRun
{
    double seconds = 0;
    int pages = 0;
    QStringList texts;
};

/// A kind's report bare: its queries through bare ODBC, its pages drawn.
BareRun bareSummary(const QString &path, const QString &pdf, BillKind kind)
{
    bare::Db *db = nullptr;
    bare::open(bench::connectionString(path), &db);
    // The connection is no part of the report: the program's is open before its run.
    QElapsedTimer t;
    t.start();
    const data::KindInfo &k = data::info(kind);
    const bool re = kind == BillKind::RealEstate;
    QStringList faces;
    for (const data::LevyLine &l : k.levyLines)
        faces << l.face;

    // The header and the titles.
    const BareRows district =
        bareQuery(db, QStringLiteral("SELECT District, Ward FROM tbl_District ORDER BY District, Ward"));
    // The first district in order supplies the header and the keys for the queries below. The
    // database must hold at least one district and its matching tbl_Twpboro row, as both are read
    // without a test.
    const QString dist = district.texts[0][0], ward = district.texts[0][1];
    const BareRows twp = bareQuery(
        db, QStringLiteral("SELECT Twpboro, BTFlag FROM tbl_Twpboro WHERE District = ? AND Ward = ?"), {dist, ward});
    const QString flag = twp.texts[0][1];
    const QString word = flag == u"T"   ? QStringLiteral("TOWNSHIP")
                         : flag == u"B" ? QStringLiteral("BOROUGH")
                                        : QStringLiteral("CITY");
    // The row for 2022 sorts first; without one, the earliest year is used, so 2020 is chosen from
    // 2020 and 2021. No row gives an empty name, and the page of that line is then left out.
    const auto debtName = [&](const QString &d, const QString &w) {
        const BareRows r = bareQuery(db,
                                     QStringLiteral("SELECT S1TaxName FROM Millfile WHERE District = ? AND Ward = ? "
                                                    "ORDER BY CASE WHEN TaxYear = ? THEN 0 ELSE 1 END, TaxYear"),
                                     {d, w, QStringLiteral("2022")});
        return r.texts.empty() ? QString() : r.texts[0][0];
    };
    const BareRows specials = bareQuery(
        db, QStringLiteral("SELECT Desc1 FROM Spectax WHERE District = ? AND Ward = ? ORDER BY TaxKey, Desc1"),
        {dist, ward});
    // Per capita: the per-capita lines only, the occupation lines untitled.
    const QStringList titles =
        re ? QStringList{QStringLiteral("COUNTY"),
                         QStringLiteral("LIBRARY"),
                         debtName(QStringLiteral("00"), QStringLiteral("0")),
                         word,
                         specials.texts.size() > 0 ? specials.texts[0][0] : QString(),
                         specials.texts.size() > 1 ? specials.texts[1][0] : QString(),
                         specials.texts.size() > 2 ? specials.texts[2][0] : QString(),
                         QStringLiteral("SCHOOL"),
                         debtName(dist, ward)}
           : QStringList{QStringLiteral("COUNTY"), QString(), word, QString(), QStringLiteral("SCHOOL"), QString()};

    // The duplicate and the passes.
    const QString first = QStringLiteral("UPPER(SUBSTR(BillNo, 1, 1))");
    // The first letter of the bill number splits the master table into three separate sets: A for
    // added bills, X for non-taxable ones and the rest as originally billed. It is compared in
    // upper case, so a small letter lands in the same set.
    const ByFlag taxable = bareByFlag(db, k.master, QString(), faces, false,
                                      first + QStringLiteral(" <> 'A' AND ") + first + QStringLiteral(" <> 'X'"));
    const ByFlag nonTaxable = bareByFlag(db, k.master, QString(), faces, false, first + QStringLiteral(" = 'X'"));
    const ByFlag added = bareByFlag(db, k.master, QString(), faces, false, first + QStringLiteral(" = 'A'"));
    QStringList cols{QStringLiteral("a.BillNo"), QStringLiteral("a.AdjNo")};
    for (const QString &f : faces)
        cols << QStringLiteral("a.") + f;
    for (const QString &f : faces)
        cols << QStringLiteral("m.") + f;
    // The order by bill and AdjNo puts a bill's snapshots next to each other with the highest
    // number last, which the grouping below needs. Columns 2 to n + 1 hold the snapshot's faces
    // and the n after them the billed ones.
    const BareRows snaps = bareQuery(db, QStringLiteral("SELECT %1 FROM %2 a INNER JOIN %3 m ON m.BillNo = a.BillNo "
                                                        "ORDER BY a.BillNo, a.AdjNo")
                                             .arg(cols.join(u", "), k.adjust, k.master));
    const size_t n = size_t(faces.size());
    std::vector<long long> adj(n), exonN(n), exon(n);
    long long adjCount = 0;
    for (size_t r = 0; r < snaps.numbers.size();) {
        // Finds the last snapshot of the bill that starts at r. All its snapshots enter adjCount,
        // but only the last one enters the amounts, because it holds the state of the bill and not
        // a change on top of the one before.
        size_t last = r;
        while (last + 1 < snaps.numbers.size() && snaps.texts[last + 1][0] == snaps.texts[r][0])
            ++last;
        adjCount += static_cast<long long>(last - r + 1);
        for (size_t i = 0; i < n; ++i) {
            const double now = snaps.numbers[last][2 + i], billed = snaps.numbers[last][2 + n + i];
            adj[i] += bench::cents(now) - bench::cents(billed);
            // A line counts as exonerated when it was billed at something other than zero and now
            // stands at zero, both values being present. The text test keeps a null out: a billed
            // 80.00 with a last value of 0 adds one to exonN and 8000 to exon.
            if (!snaps.texts[last][2 + n + i].isEmpty() && billed != 0 && !snaps.texts[last][2 + i].isEmpty() &&
                now == 0) {
                ++exonN[i];
                exon[i] += bench::cents(billed);
            }
        }
        r = last + 1;
    }

    bench::BarePages out(pdf, 9);
    int page = 0;
    for (int body = 0; body < 3; ++body) {
        // The body number picks the letter of its flag column, giving CPayFlag, TPayFlag and
        // SPayFlag. The same number is compared with the levy lines' body, so both must keep the
        // same order.
        const QString payFlag = QString(QLatin1Char("CTS"[body])) + QStringLiteral("PayFlag");
        // The tables are read once per body, since the pay flag is per body, and shared by that
        // body's pages. Their order, receipts, voids, distributions, voided distributions, is
        // repeated in instTables and in the indexes used further down.
        const ByFlag tables[4] = {bareByFlag(db, k.receipt, payFlag, faces, true),
                                  bareByFlag(db, k.voidReceipt, payFlag, faces, true),
                                  bareByFlag(db, k.distribution, payFlag, faces, true),
                                  bareByFlag(db, k.voidDistribution, payFlag, faces, true)};
        QStringList own;
        for (const data::LevyLine &l : k.levyLines)
            if (int(l.body) == body)
                own << l.face;
        const auto zero = [&](const QString &table) {
            return bareCount(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TRIM(%2) <> '' AND %3 = 0")
                                     .arg(table, payFlag, own.join(u" + ")));
        };
        const long long zeroReceipts = zero(k.receipt), zeroVoids = zero(k.voidReceipt);
        // The school's instalments: per table and instalment, at face and at penalty.
        std::array<std::array<BareSet, 2>, 4> inst{};
        long long allPaid = 0, zeroUnpaid = 0;
        if (re && body == 2) {
            const QString instTables[4] = {k.receipt, k.voidReceipt, k.distribution, k.voidDistribution};
            for (size_t tbl = 0; tbl < 4; ++tbl)
                for (int i = 1; i <= 3; ++i) {
                    // The instalment number is put in place of each %1 first, then the table name
                    // for %2. Results for the three instalments are added together, split by F and
                    // P, so a receipt that pays three instalments counts three times.
                    const BareRows r = bareQuery(db, QStringLiteral("SELECT Pay%1Flag, COUNT(*), SUM(Payment%1), "
                                                                    "SUM(PenPayment%1) FROM %2 WHERE Pay%1Flag IN "
                                                                    "('F', 'P') GROUP BY Pay%1Flag")
                                                         .arg(i)
                                                         .arg(instTables[tbl]));
                    for (size_t row = 0; row < r.numbers.size(); ++row) {
                        const bool pen = r.texts[row][0].toUpper() == u"P";
                        BareSet s{std::llround(r.numbers[row][1]), bench::cents(r.numbers[row][2]), 0,
                                  pen ? bench::cents(r.numbers[row][3]) : 0};
                        inst[tbl][pen ? 1 : 0] += s;
                    }
                }
            allPaid = bareCount(db, QStringLiteral("SELECT COUNT(*) FROM ZRMaster WHERE TRIM(Pay1Flag) <> '' AND "
                                                   "TRIM(Pay2Flag) <> '' AND TRIM(Pay3Flag) <> ''"));
            // Bills with no school face, no school payment and no A flag. The last test keeps bill
            // numbers that sort before A, which leaves out the added and non-taxable ones.
            zeroUnpaid = bareCount(
                db, QStringLiteral("SELECT COUNT(*) FROM ZRMaster WHERE COALESCE(TRIM(SPayFlag), '') = '' "
                                   "AND School + Sch1Face = 0 AND COALESCE(AdjFlag, '') <> 'A' AND BillNo < 'A'"));
        }
        for (size_t levy = 0; levy < n; ++levy) {
            if (int(k.levyLines[qsizetype(levy)].body) != body)
                continue;
            // Some real-estate lines and all per-capita lines are printed only if they have a
            // title. The blank per-capita titles therefore leave three pages there: county,
            // municipality and school.
            const bool optional = !re || levy == 2 || (levy >= 4 && levy <= 6) || levy == 8;
            if (optional && titles[qsizetype(levy)].trimmed().isEmpty())
                continue;
            BarePage p;
            // The title is cut or padded to exactly ten characters, so the page number after it
            // stays in the same column.
            p.title = titles[qsizetype(levy)].leftJustified(10, u' ', true);
            // A pay flag without rows is missing from the map, and a zero set stands in for it.
            const auto line = [&](const ByFlag &f, const char *key) {
                const auto it = f.find(QString::fromLatin1(key));
                return it == f.end() ? BareSet{} : it->second[levy];
            };
            p.taxable = line(taxable, "");
            p.nonTaxable = line(nonTaxable, "").n;
            p.added = line(added, "");
            p.adjCount = adjCount;
            p.adj = adj[levy];
            p.exonN = exonN[levy];
            p.exon = exon[levy];
            const char *periods[3] = {"F", "D", "P"};
            for (size_t s = 0; s < 3; ++s) {
                p.receipts[s] = line(tables[0], periods[s]);
                p.receipts[3 + s] = line(tables[1], periods[s]);
                p.distributed[s] = line(tables[2], periods[s]);
                p.distributed[3 + s] = line(tables[3], periods[s]);
                // The query sums discount and penalty for all three flags. What stays is the
                // discount for D and the penalty for P; F keeps neither.
                if (s == 1) {
                    p.receipts[s].pen = p.receipts[3 + s].pen = p.distributed[s].pen = p.distributed[3 + s].pen = 0;
                } else {
                    for (BareSet *x : {&p.receipts[s], &p.receipts[3 + s], &p.distributed[s], &p.distributed[3 + s]}) {
                        x->disc = 0;
                        if (s == 0)
                            x->pen = 0;
                    }
                }
            }
            p.zeroReceipts = zeroReceipts;
            p.zeroVoids = zeroVoids;
            if (re && levy == 7) {
                p.school = true;
                // This has to come before the instalments are added to the receipts below, or
                // single instalment payments would count as bills paid in full. Bills with all
                // three instalments paid come in through allPaid instead.
                p.paidInFull = p.receipts[0].n + p.receipts[1].n + p.receipts[2].n - p.receipts[3].n - p.receipts[4].n -
                               p.receipts[5].n + allPaid;
                p.zeroUnpaid = zeroUnpaid;
                // Instalments have no discount period, so s * 2 maps the two instalment sets to F
                // at index 0 and P at index 2 and leaves D alone. Only the school line at index 7
                // receives them.
                for (size_t s = 0; s < 2; ++s) {
                    p.receipts[s * 2] += inst[0][s];
                    p.receipts[3 + s * 2] += inst[1][s];
                    p.distributed[s * 2] += inst[2][s];
                    p.distributed[3 + s * 2] += inst[3][s];
                }
            }
            // A new page is started from the second page on. After the increment, page is the
            // number to print, and it runs on through all the bodies.
            if (page++ > 0)
                out.newPage();
            const QString lineOne = dist + u'-' + ward + QStringLiteral("  ") +
                                    twp.texts[0][0].leftJustified(30, u' ', true) +
                                    (re ? QStringLiteral("   Tax Collector Real Estate Balance Summary Report For ")
                                        : QStringLiteral("    Tax Collector Per Capita Balance Summary Report For ")) +
                                    p.title + QStringLiteral("                       Page: ") + QString::number(page);
            for (const QString &l : barePageLines(lineOne, re ? QString() : QStringLiteral("Per Capita"), re, p))
                out.line(l);
        }
    }
    // The pages are ended before the clock is read, so finishing the output is part of the time;
    // closing the connection is not.
    out.end();
    BareRun run;
    run.seconds = seconds(t);
    bare::close(db);
    run.pages = out.pages();
    run.texts = out.texts();
    return run;
}

// Collects the texts the preview has recorded, in drawing order, leaving out other kinds of
// command. It must be called after a preview run and before the preview window is unloaded.
QStringList previewTexts()
{
    QStringList out;
    for (const DrawCommand &command : instance<frmPrintPreview>().picPreview->commands())
        if (command.kind == DrawCommand::Kind::Text)
            out << command.text;
    return out;
}

/// A window's print run and preview run, each beside its bare pages; the figure lines.
template <class Window>
void measure(const char *name, ScriptedDialogs &dialogs, int runs, const QTemporaryDir &tmp,
             const std::function<BareRun(const QString &pdf)> &bare)
{
    std::vector<double> prints, bares;
    BareRun barePdf;
    for (int i = 0; i < runs; ++i) {
        auto &w = instance<Window>();
        w.Show();
        // Clearing in every run keeps the recorded dialog texts to one run, so the line printed
        // after the loop shows the boxes of the last run. The OK is queued before the click
        // because the print run may show its box before it returns.
        dialogs.clear();
        dialogs.answer(mb::OK);
        QElapsedTimer t;
        t.start();
        w.cmdPrint_Click();
        prints.push_back(seconds(t));
        // Objects left for deletion by the print run are cleared here, outside both timings, so
        // their cost falls neither on the bare run nor on the next print.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Program and bare run take turns, so a change in the machine's load tends to touch both.
        // Each bare run writes to the same file name, and the last result is kept for the
        // comparison of lines.
        barePdf = bare(tmp.filePath(QStringLiteral("bare.pdf")));
        bares.push_back(barePdf.seconds);
    }
    std::printf("%s printed %d times: boxes %s\n", name, runs, qPrintable(dialogs.texts().join(QStringLiteral(" | "))));

    // Each preview followed by the same pages recorded bare, as the preview keeps them.
    std::vector<double> previews, barePreviews;
    for (int i = 0; i < runs; ++i) {
        auto &w = instance<Window>();
        w.Show();
        QElapsedTimer t;
        t.start();
        w.cmdPrintPreview_Click();
        // Events still pending after the click are handled inside the timing, so work the preview
        // has put off is counted too.
        QApplication::processEvents();
        previews.push_back(seconds(t));
        barePreviews.push_back(bare(QString()).seconds);
    }
    std::printf("%s previewed: %d page(s); bare %d page(s), lines unlike the preview's: %s\n", name,
                instance<frmPrintPreview>().pages(), barePdf.pages,
                qPrintable(bench::firstDifference(previewTexts(), barePdf.texts)));
    // The windows go only after the preview's pages and texts have been read above. Their deferred
    // deletion is carried out here, before the next report is measured.
    instance<Window>().Unload();
    instance<frmPrintPreview>().Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    bench::ratioLine((std::string(name) + "_pdf").c_str(), bench::median(prints), bench::median(bares));
    bench::ratioLine((std::string(name) + "_preview").c_str(), bench::median(previews), bench::median(barePreviews));
}

} // namespace

// Sets up the environment, fills the tables for both kinds and then measures the two reports.
// Filling comes first and is committed, because the bare side reads the database through a
// connection of its own while the program's stays open.
int main(int argc, char **argv)
{
    // The platform has to be set before QApplication is constructed, since Qt picks its platform
    // plugin there. With offscreen no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int parcels = bench::intOption(args, "--parcels", 50000);
    const int receipts = bench::intOption(args, "--receipts", 50000);
    const int snapshots = bench::intOption(args, "--snapshots", 3000);
    const int pcReceipts = bench::intOption(args, "--pc-receipts", 20000);
    const int pcSnapshots = bench::intOption(args, "--pc-snapshots", 300);
    // At least one run is made, as the medians and the comparison of lines need a result.
    const int runs = std::max(1, bench::intOption(args, "--runs", 3));
    QTemporaryDir tmp;
    // The data and PDF folders point into the temporary folder, which is removed when main() ends.
    // The variables are set before the database is prepared and before a window is used.
    qputenv("TAXCOLLECTOR_DATAFOLDER", tmp.filePath(QStringLiteral("data")).toUtf8());
    qputenv("TAXCOLLECTOR_PDFFOLDER", tmp.filePath(QStringLiteral("pdf")).toUtf8());
    const QString path = bench::databaseFor(args, tmp, parcels);
    if (path.isEmpty())
        return 1;

    MainConnection.open(bench::connectionString(path));
    ReadCurrentTaxYear();
    LoadDistrictContext();
    // The order matters: voids are made from receipts, and distributions come after both so that
    // they can take in voids as well. The counts printed are for the whole tables, so rows that
    // were in a given database before are included, except in the receipt count.
    const auto fill = [&](BillKind kind, const char *name, int receiptCount, int snapshotCount) {
        const data::KindInfo &k = data::info(kind);
        const auto rows = [&](const QString &table) {
            return static_cast<long long>(
                MainConnection.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt());
        };
        QElapsedTimer t;
        t.start();
        insertReceipts(MainConnection, kind, receiptCount);
        voidReceipts(MainConnection, kind);
        distribute(MainConnection, kind);
        insertSnapshots(MainConnection, kind, snapshotCount);
        std::printf("%s: %d receipts, %lld voids, %lld distribution rows, %lld snapshots: %.2f s\n", name, receiptCount,
                    rows(k.voidReceipt), rows(k.distribution), rows(k.adjust), seconds(t));
    };
    fill(BillKind::RealEstate, "real estate", receipts, snapshots);
    fill(BillKind::PerCapita, "per capita", pcReceipts, pcSnapshots);
    // The old Letter entry is removed first, so the one added next is the only one and the print
    // run goes to the PDF printer. In a database given on the command line this change stays.
    MainConnection.execute(QStringLiteral("DELETE FROM tbl_Printers WHERE PrinterType = ?"),
                           {QStringLiteral("Letter")});
    MainConnection.execute(QStringLiteral("INSERT INTO tbl_Printers (PrinterType, DeviceName) VALUES (?, ?)"),
                           {QStringLiteral("Letter"), QStringLiteral("PDF File")});

    ScriptedDialogs dialogs;
    measure<frmREPrintSummaryReport>("balance_re", dialogs, runs, tmp,
                                     [&](const QString &pdf) { return bareSummary(path, pdf, BillKind::RealEstate); });
    measure<frmPCPrintSummaryReport>("balance_pc", dialogs, runs, tmp,
                                     [&](const QString &pdf) { return bareSummary(path, pdf, BillKind::PerCapita); });
    MainConnection.close();
    return 0;
}
