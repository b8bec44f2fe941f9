// Times the import of the prior year's real-estate comments onto the current bills,
// half of them there already, beside the same reads, lookups and inserts made straight
// through the sqlite3 library in one transaction.
//
//   bench_comments [--parcels N] [--comments N] [database.db]
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first; the prior year's comments go into a database of their own.

#include "benchdb.h"
#include "callercomments.h"
#include "database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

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

void exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "");
        sqlite3_free(err);
    }
}

/// The prior year's comments: one per parcel from the first, and the first half of
/// them copied into the current database already.
void makeComments(const QString &current, const QString &prior, int comments)
{
    sqlite3 *p = nullptr, *c = nullptr;
    sqlite3_open(prior.toUtf8().constData(), &p);
    sqlite3_open(current.toUtf8().constData(), &c);
    exec(p, "CREATE TABLE ZRComments (BillNo VARCHAR(6), Control VARCHAR(6), CDateTime VARCHAR(19), "
            "Name VARCHAR(50), Comments VARCHAR(4000), TaxYear VARCHAR(4), TaxYearBillNo VARCHAR(6), SeqNo INTEGER)");
    sqlite3_stmt *bills = nullptr, *toPrior = nullptr, *toCurrent = nullptr;
    sqlite3_prepare_v2(c, "SELECT BillNo, Control FROM ZRMaster ORDER BY BillNo", -1, &bills, nullptr);
    sqlite3_prepare_v2(p, "INSERT INTO ZRComments VALUES (?, ?, ?, ?, ?, '2021', ?, ?)", -1, &toPrior, nullptr);
    sqlite3_prepare_v2(c, "INSERT INTO ZRComments VALUES (?, ?, ?, ?, ?, '2021', ?, ?)", -1, &toCurrent, nullptr);
    exec(p, "BEGIN");
    exec(c, "BEGIN");
    for (int i = 0; i < comments && sqlite3_step(bills) == SQLITE_ROW; ++i) {
        const QByteArray billNo(reinterpret_cast<const char *>(sqlite3_column_text(bills, 0)));
        const QByteArray control(reinterpret_cast<const char *>(sqlite3_column_text(bills, 1)));
        const QByteArray at = stamp(i).toUtf8();
        const QByteArray contact = QStringLiteral("Caller %1").arg(i).toUtf8();
        const QByteArray text = QStringLiteral("Asked about the bill, comment %1").arg(i).toUtf8();
        for (sqlite3_stmt *s : {toPrior, i < comments / 2 ? toCurrent : nullptr}) {
            if (!s)
                continue;
            sqlite3_bind_text(s, 1, billNo.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, control.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 3, at.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 4, contact.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 5, text.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 6, billNo.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 7, i + 1);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
    }
    exec(p, "COMMIT");
    exec(c, "COMMIT");
    sqlite3_finalize(bills);
    sqlite3_finalize(toPrior);
    sqlite3_finalize(toCurrent);
    sqlite3_close(p);
    sqlite3_close(c);
}

/// The import's work through sqlite3: every prior row read, its bill looked up by control,
/// the current bill's comments searched for it, the missing ones inserted.
int bareImport(const QString &current, const QString &prior)
{
    sqlite3 *p = nullptr, *c = nullptr;
    sqlite3_open(prior.toUtf8().constData(), &p);
    sqlite3_open(current.toUtf8().constData(), &c);
    exec(c, "PRAGMA synchronous = FULL");
    sqlite3_stmt *rows = nullptr, *bill = nullptr, *already = nullptr, *insert = nullptr;
    sqlite3_prepare_v2(p, "SELECT * FROM ZRComments", -1, &rows, nullptr);
    sqlite3_prepare_v2(c, "SELECT BillNo FROM ZRMaster WHERE Control = ? ORDER BY BillNo", -1, &bill, nullptr);
    sqlite3_prepare_v2(c, "SELECT COUNT(*) FROM ZRComments WHERE BillNo = ? AND CDateTime = ? AND Name = ? AND Comments = ?",
                       -1, &already, nullptr);
    sqlite3_prepare_v2(c, "INSERT INTO ZRComments (BillNo, Control, CDateTime, Name, Comments, TaxYear, TaxYearBillNo, SeqNo) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    exec(c, "BEGIN IMMEDIATE");
    int copied = 0, seq = 1000000;
    const auto text = [](sqlite3_stmt *s, int col) { return reinterpret_cast<const char *>(sqlite3_column_text(s, col)); };
    while (sqlite3_step(rows) == SQLITE_ROW) {
        sqlite3_bind_text(bill, 1, text(rows, 1), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(bill) == SQLITE_ROW) {
            const QByteArray billNo(text(bill, 0));
            sqlite3_bind_text(already, 1, billNo.constData(), -1, SQLITE_TRANSIENT);
            for (int col : {2, 3, 4})
                sqlite3_bind_text(already, col, text(rows, col), -1, SQLITE_TRANSIENT);
            sqlite3_step(already);
            const bool present = sqlite3_column_int(already, 0) > 0;
            sqlite3_reset(already);
            if (!present) {
                sqlite3_bind_text(insert, 1, billNo.constData(), -1, SQLITE_TRANSIENT);
                for (int col = 1; col <= 6; ++col)
                    sqlite3_bind_text(insert, col + 1, text(rows, col), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(insert, 8, ++seq);
                sqlite3_step(insert);
                sqlite3_reset(insert);
                ++copied;
            }
        }
        sqlite3_reset(bill);
    }
    exec(c, "COMMIT");
    for (sqlite3_stmt *s : {rows, bill, already, insert})
        sqlite3_finalize(s);
    sqlite3_close(p);
    sqlite3_close(c);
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
    const QString program = folder.filePath(QStringLiteral("program.db")), bare = folder.filePath(QStringLiteral("bare.db"));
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

    timer.restart();
    const int copied = bareImport(bare, prior);
    const double bareSeconds = seconds(timer);

    std::printf("%d prior comments: %d copied, %d there already, %d without a bill (bare copied %d)\n", n.read,
                n.copied, n.present, n.skipped, copied);
    bench::ratioLine("import_comments", programSeconds, bareSeconds);
    return n.copied == copied ? 0 : 1;
}
