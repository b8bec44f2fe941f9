// Times the import of the prior year's real-estate comments onto the current bills,
// half of them there already, beside the same reads, lookups and inserts made through
// bare ODBC on the same driver in one transaction.
//
//   bench_comments [--parcels N] [--comments N] [database.db]
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first; the prior year's comments go into a database of their own.

#include "benchdb.h"
#include "callercomments.h"
#include "connection.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include "bareodbc.h"

#include <algorithm>
#include <array>
#include <vector>
#include <cstdio>

namespace {

using bench::seconds;

QString stamp(int i)
{
    return QStringLiteral("2021/%1/%2 %3:%4:00")
        .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
        .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
        .arg(8 + i % 9, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'));
}

void exec(bare::Db *db, const char *sql)
{
    char *err = nullptr;
    if (bare::exec(db, sql, nullptr, nullptr, &err) != bare::OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "");
        bare::free(err);
    }
}

/// The prior year's comments: one per parcel from the first, and the first half of
/// them copied into the current database already.
void makeComments(const QString &current, const QString &prior, int comments)
{
    bare::Db *p = nullptr, *c = nullptr;
    bare::open(bench::connectionString(prior), &p);
    bare::open(bench::connectionString(current), &c);
    exec(p, "CREATE TABLE ZRComments (BillNo VARCHAR(6), Control VARCHAR(6), CDateTime VARCHAR(19), "
            "Name VARCHAR(50), Comments VARCHAR(4000), TaxYear VARCHAR(4), TaxYearBillNo VARCHAR(6), SeqNo INTEGER)");
    bare::Stmt *bills = nullptr, *toPrior = nullptr, *toCurrent = nullptr;
    bare::prepare_v2(c, "SELECT BillNo, Control FROM ZRMaster ORDER BY BillNo", -1, &bills, nullptr);
    bare::prepare_v2(p, "INSERT INTO ZRComments VALUES (?, ?, ?, ?, ?, '2021', ?, ?)", -1, &toPrior, nullptr);
    bare::prepare_v2(c, "INSERT INTO ZRComments VALUES (?, ?, ?, ?, ?, '2021', ?, ?)", -1, &toCurrent, nullptr);
    exec(p, "BEGIN");
    exec(c, "BEGIN");
    for (int i = 0; i < comments && bare::step(bills) == bare::ROW; ++i) {
        const QByteArray billNo(reinterpret_cast<const char *>(bare::column_text(bills, 0)));
        const QByteArray control(reinterpret_cast<const char *>(bare::column_text(bills, 1)));
        const QByteArray at = stamp(i).toUtf8();
        const QByteArray contact = QStringLiteral("Caller %1").arg(i).toUtf8();
        const QByteArray text = QStringLiteral("Asked about the bill, comment %1").arg(i).toUtf8();
        for (bare::Stmt *s : {toPrior, i < comments / 2 ? toCurrent : nullptr}) {
            if (!s)
                continue;
            bare::bind_text(s, 1, billNo.constData(), -1, bare::TRANSIENT);
            bare::bind_text(s, 2, control.constData(), -1, bare::TRANSIENT);
            bare::bind_text(s, 3, at.constData(), -1, bare::TRANSIENT);
            bare::bind_text(s, 4, contact.constData(), -1, bare::TRANSIENT);
            bare::bind_text(s, 5, text.constData(), -1, bare::TRANSIENT);
            bare::bind_text(s, 6, billNo.constData(), -1, bare::TRANSIENT);
            bare::bind_int(s, 7, i + 1);
            bare::step(s);
            bare::reset(s);
        }
    }
    exec(p, "COMMIT");
    exec(c, "COMMIT");
    bare::finalize(bills);
    bare::finalize(toPrior);
    bare::finalize(toCurrent);
    bare::close(p);
    bare::close(c);
}

/// The import's work through bare ODBC, as the program does it: every prior row read and
/// put in the order it was written there (by stamp, then SeqNo), the write lock taken on
/// the receipt counter, the next SeqNo looked up, each row's bill looked up by control,
/// its stamp written again in the stamp's own form, the current bill's comments searched
/// for it, the missing ones inserted.
int bareImport(bare::Db *c, bare::Db *p)
{
    bare::Stmt *rows = nullptr, *bill = nullptr, *already = nullptr, *insert = nullptr, *seqNo = nullptr;
    bare::prepare_v2(p, "SELECT * FROM ZRComments", -1, &rows, nullptr);
    struct Prior
    {
        std::array<QByteArray, 7> text; // BillNo, Control, CDateTime, Name, Comments, TaxYear, TaxYearBillNo
        long long seq = 0;
    };
    std::vector<Prior> read;
    while (bare::step(rows) == bare::ROW) {
        Prior r;
        for (int col = 0; col < 7; ++col)
            r.text[size_t(col)] = QByteArray(reinterpret_cast<const char *>(bare::column_text(rows, col)));
        r.seq = bare::column_int64(rows, 7);
        read.push_back(std::move(r));
    }
    bare::finalize(rows);
    std::stable_sort(read.begin(), read.end(), [](const Prior &a, const Prior &b) {
        const int byStamp = qstrcmp(a.text[2], b.text[2]);
        return byStamp != 0 ? byStamp < 0 : a.seq < b.seq;
    });
    bare::prepare_v2(c, "SELECT BillNo FROM ZRMaster WHERE Control = ? ORDER BY BillNo", -1, &bill, nullptr);
    bare::prepare_v2(c,
                     "SELECT COUNT(*) FROM ZRComments WHERE BillNo = ? AND CDateTime = ? AND Name = ? AND Comments = ?",
                     -1, &already, nullptr);
    bare::prepare_v2(
        c,
        "INSERT INTO ZRComments (BillNo, Control, CDateTime, Name, Comments, TaxYear, TaxYearBillNo, SeqNo) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        -1, &insert, nullptr);
    exec(c, "BEGIN");
    exec(c, "UPDATE ZRReceiptNum SET ReceiptNum = ReceiptNum");
    bare::prepare_v2(c, "SELECT MAX(SeqNo) FROM ZRComments", -1, &seqNo, nullptr);
    bare::step(seqNo);
    long long seq = bare::column_text(seqNo, 0) ? bare::column_int64(seqNo, 0) + 1 : 1;
    bare::finalize(seqNo);
    int copied = 0;
    const QString form = QStringLiteral("yyyy/MM/dd HH:mm:ss");
    for (const Prior &r : read) {
        bare::bind_text(bill, 1, r.text[1].constData(), -1, bare::TRANSIENT);
        if (bare::step(bill) == bare::ROW) {
            const QByteArray billNo(reinterpret_cast<const char *>(bare::column_text(bill, 0)));
            const QDateTime at = QDateTime::fromString(QString::fromUtf8(r.text[2]), form);
            const QByteArray stamp = at.isValid() ? at.toString(form).toUtf8() : r.text[2];
            bare::bind_text(already, 1, billNo.constData(), -1, bare::TRANSIENT);
            bare::bind_text(already, 2, stamp.constData(), -1, bare::TRANSIENT);
            bare::bind_text(already, 3, r.text[3].constData(), -1, bare::TRANSIENT);
            bare::bind_text(already, 4, r.text[4].constData(), -1, bare::TRANSIENT);
            bare::step(already);
            const bool present = bare::column_int(already, 0) > 0;
            bare::reset(already);
            if (!present) {
                bare::bind_text(insert, 1, billNo.constData(), -1, bare::TRANSIENT);
                bare::bind_text(insert, 2, r.text[1].constData(), -1, bare::TRANSIENT);
                bare::bind_text(insert, 3, stamp.constData(), -1, bare::TRANSIENT);
                for (int col = 3; col <= 6; ++col)
                    bare::bind_text(insert, col + 1, r.text[size_t(col)].constData(), -1, bare::TRANSIENT);
                bare::bind_int64(insert, 8, seq++);
                bare::step(insert);
                bare::reset(insert);
                ++copied;
            }
        }
        bare::reset(bill);
    }
    exec(c, "COMMIT");
    for (bare::Stmt *s : {bill, already, insert})
        bare::finalize(s);
    return copied;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int parcels = bench::intOption(args, "--parcels", 100000);
    const int comments = bench::intOption(args, "--comments", 20000);
    QTemporaryDir folder;
    const QString demo = bench::databaseFor(args, folder, parcels);
    if (demo.isEmpty())
        return 1;
    const QString prior = folder.filePath(QStringLiteral("prior.db"));
    makeComments(demo, prior, comments);
    const QString program = folder.filePath(QStringLiteral("program.db")),
                  bare = folder.filePath(QStringLiteral("bare.db"));
    QFile::copy(demo, program);
    QFile::copy(demo, bare);

    db::Connection current, priorConnection;
    current.open(bench::connectionString(program));
    priorConnection.open(bench::connectionString(prior));
    QElapsedTimer timer;
    timer.start();
    const comments::ImportCount n =
        comments::importComments(current, priorConnection, data::BillKind::RealEstate, QStringLiteral("2021"));
    const double programSeconds = seconds(timer);
    current.close();
    priorConnection.close();

    // The bare connections, as the program's, are open before the time starts and closed after it.
    bare::Db *bareCurrent = nullptr, *barePrior = nullptr;
    bare::open(bench::connectionString(bare), &bareCurrent);
    bare::open(bench::connectionString(prior), &barePrior);
    exec(bareCurrent, "PRAGMA synchronous = FULL");
    timer.restart();
    const int copied = bareImport(bareCurrent, barePrior);
    const double bareSeconds = seconds(timer);
    bare::close(barePrior);
    bare::close(bareCurrent);

    std::printf("%d prior comments: %d copied, %d there already, %d without a bill (bare copied %d)\n", n.read,
                n.copied, n.present, n.skipped, copied);
    bench::ratioLine("import_comments", programSeconds, bareSeconds);
    return n.copied == copied ? 0 : 1;
}
