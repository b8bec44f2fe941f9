// Times the current-bill lookup of random bills and a full scan of ZRMaster through
// our ODBC layer, beside the same queries run through bare ODBC on the same driver.
//
//   bench_currentbill [--parcels N] [--lookups N] [database.db]
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first.

#include "benchdb.h"
#include "currentbill.h"
#include "connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "bareodbc.h"

#include <cstdio>
#include <random>

namespace {

using bench::seconds;

// The same reads loadCurrentBill makes, through bare ODBC.
struct Direct
{
    bare::Db *db = nullptr;
    // Prepared once in the constructor and reused by lookup, which binds a new bill number and
    // resets after each run, so preparing is no part of the lookup times.
    bare::Stmt *master = nullptr, *adjust = nullptr, *address = nullptr;

    explicit Direct(const QString &path)
    {
        bare::open(bench::connectionString(path), &db);
        bare::prepare_v2(db, "SELECT * FROM ZRMaster WHERE BillNo = ?", -1, &master, nullptr);
        bare::prepare_v2(db, "SELECT * FROM ZRAdjust WHERE BillNo = ? ORDER BY AdjNo", -1, &adjust, nullptr);
        bare::prepare_v2(db, "SELECT * FROM ZRAddress WHERE BillNo = ? ORDER BY AddrID", -1, &address, nullptr);
    }
    // The statements belong to the connection, so they are finalized before it is closed.
    ~Direct()
    {
        bare::finalize(master);
        bare::finalize(adjust);
        bare::finalize(address);
        bare::close(db);
    }

    // Reads every column of every row, as a client-side cursor does.
    static long long drain(bare::Stmt *s)
    {
        // Counts fields, not rows: 3 rows of 10 columns give 30, NULLs included.
        long long cells = 0;
        while (bare::step(s) == bare::ROW) {
            const int n = bare::column_count(s);
            for (int i = 0; i < n; ++i) {
                // Each value is fetched in the type its column reports. NULLs and the other types
                // fall to the default: counted but not fetched.
                switch (bare::column_type(s, i)) {
                case bare::INTEGER:
                    (void)bare::column_int64(s, i);
                    break;
                case bare::FLOAT:
                    (void)bare::column_double(s, i);
                    break;
                case bare::TEXT:
                    (void)bare::column_text(s, i);
                    break;
                default:
                    break;
                }
                ++cells;
            }
        }
        // Leaves the statement ready for the next bind; scan, which made its own, finalizes it
        // afterwards.
        bare::reset(s);
        return cells;
    }

    // The master row decides what else is read: an AdjFlag starting with A adds the ZRAdjust
    // query, a CAddrFlag starting with A the ZRAddress query. A bill with neither costs one
    // statement, one with both costs three, and an unknown bill stops after the first.
    void lookup(const QByteArray &billNo)
    {
        bare::bind_text(master, 1, billNo.constData(), int(billNo.size()), bare::TRANSIENT);
        bool adjusted = false, moved = false;
        if (bare::step(master) == bare::ROW) {
            const int n = bare::column_count(master);
            for (int i = 0; i < n; ++i) {
                const char *name = bare::column_name(master, i);
                const unsigned char *v = bare::column_text(master, i);
                // A NULL flag comes back as a null pointer, so v is tested before its first
                // character is read. An empty flag holds only the terminator and counts as not
                // set.
                if (v && qstrcmp(name, "AdjFlag") == 0)
                    adjusted = v[0] == 'A';
                if (v && qstrcmp(name, "CAddrFlag") == 0)
                    moved = v[0] == 'A';
            }
        }
        bare::reset(master);
        if (adjusted) {
            bare::bind_text(adjust, 1, billNo.constData(), int(billNo.size()), bare::TRANSIENT);
            drain(adjust);
        }
        if (moved) {
            bare::bind_text(address, 1, billNo.constData(), int(billNo.size()), bare::TRANSIENT);
            drain(address);
        }
    }

    // The statement is prepared and finalized in here, so both fall within the time main takes.
    long long scan()
    {
        bare::Stmt *s = nullptr;
        bare::prepare_v2(db, "SELECT * FROM ZRMaster", -1, &s, nullptr);
        const long long cells = drain(s);
        bare::finalize(s);
        return cells;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int parcels = bench::intOption(args, "--parcels", 100000);
    const int lookups = bench::intOption(args, "--lookups", 2000);
    // Declared before the connections and so destroyed after them: the folder and a demo database
    // in it are deleted only once both have gone.
    QTemporaryDir tmp;
    const QString path = bench::databaseFor(args, tmp, parcels);
    if (path.isEmpty())
        return 1;

    db::Connection c;
    c.open(bench::connectionString(path));
    const db::Recordset bills = c.query(QStringLiteral("SELECT BillNo FROM ZRMaster ORDER BY BillNo"));
    std::vector<QString> sample;
    // The fixed seed makes repeated runs over the same bills draw the same sample, so their
    // figures can be compared.
    std::mt19937 rng(7);
    // Both bounds are inclusive, hence the minus 1: 100 bills give indexes 0 to 99. At least one
    // bill is needed. A bill may be drawn more than once.
    std::uniform_int_distribution<int> pick(0, bills.recordCount() - 1);
    for (int i = 0; i < lookups; ++i)
        sample.push_back(bills.rows()[size_t(pick(rng))][0].toString());
    // Made before the timer starts, which keeps connecting and preparing out of the bare figure.
    Direct direct(path);

    QElapsedTimer t;
    t.start();
    // Adds 1 for each lookup that returned a bill; using the result also shows that the lookups
    // did their work.
    int found = 0;
    for (const QString &b : sample)
        found += data::loadCurrentBill(c, data::BillKind::RealEstate, b).bill.has_value();
    const double ours = seconds(t);
    t.restart();
    for (const QString &b : sample)
        direct.lookup(b.toUtf8());
    const double plain = seconds(t);
    // A bare time of zero prints a ratio of 0.0 instead of dividing by it; 0.300 s here against
    // 0.200 s bare prints 1.5.
    std::printf("current bill, %d random lookups: %.3f s here, %.3f s bare (ratio %.1f), %d found\n", lookups, ours,
                plain, plain > 0 ? ours / plain : 0.0, found);

    t.restart();
    const db::Recordset all = c.query(QStringLiteral("SELECT * FROM ZRMaster"));
    const double scanOurs = seconds(t);
    t.restart();
    const long long cells = direct.scan();
    const double scanPlain = seconds(t);
    // The row count comes from our recordset and the field count from the bare scan.
    std::printf("full scan of ZRMaster, %d rows (%lld fields): %.3f s here, %.3f s bare (ratio %.1f)\n",
                all.recordCount(), cells, scanOurs, scanPlain, scanPlain > 0 ? scanOurs / scanPlain : 0.0);
    // The figures, one line each, for scripts; bare is the same reads through bare ODBC.
    bench::ratioLine("lookup", ours, plain);
    bench::ratioLine("fullscan", scanOurs, scanPlain);
    return 0;
}
