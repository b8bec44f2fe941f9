// Times the current-bill lookup of random bills and a full scan of ZRMaster through
// our ODBC layer, beside the same queries run straight through the sqlite3 library.
//
//   bench_currentbill [--parcels N] [--lookups N] [database.db]
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first.

#include "benchdb.h"
#include "currentbill.h"
#include "database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <random>

namespace {

using bench::seconds;

// The same reads loadCurrentBill makes, through the sqlite3 library.
struct Direct
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *master = nullptr, *adjust = nullptr, *address = nullptr;

    explicit Direct(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM ZRMaster WHERE BillNo = ?", -1, &master, nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM ZRAdjust WHERE BillNo = ? ORDER BY AdjNo", -1, &adjust, nullptr);
        sqlite3_prepare_v2(db, "SELECT * FROM ZRAddress WHERE BillNo = ? ORDER BY AddrID", -1, &address, nullptr);
    }
    ~Direct()
    {
        sqlite3_finalize(master);
        sqlite3_finalize(adjust);
        sqlite3_finalize(address);
        sqlite3_close(db);
    }

    // Reads every column of every row, as a client-side cursor does.
    static long long drain(sqlite3_stmt *s)
    {
        long long cells = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int n = sqlite3_column_count(s);
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(s, i)) {
                case SQLITE_INTEGER: (void)sqlite3_column_int64(s, i); break;
                case SQLITE_FLOAT: (void)sqlite3_column_double(s, i); break;
                case SQLITE_TEXT: (void)sqlite3_column_text(s, i); break;
                default: break;
                }
                ++cells;
            }
        }
        sqlite3_reset(s);
        return cells;
    }

    void lookup(const QByteArray &billNo)
    {
        sqlite3_bind_text(master, 1, billNo.constData(), int(billNo.size()), SQLITE_TRANSIENT);
        bool adjusted = false, moved = false;
        if (sqlite3_step(master) == SQLITE_ROW) {
            const int n = sqlite3_column_count(master);
            for (int i = 0; i < n; ++i) {
                const char *name = sqlite3_column_name(master, i);
                const unsigned char *v = sqlite3_column_text(master, i);
                if (v && qstrcmp(name, "AdjFlag") == 0)
                    adjusted = v[0] == 'A';
                if (v && qstrcmp(name, "CAddrFlag") == 0)
                    moved = v[0] == 'A';
            }
        }
        sqlite3_reset(master);
        if (adjusted) {
            sqlite3_bind_text(adjust, 1, billNo.constData(), int(billNo.size()), SQLITE_TRANSIENT);
            drain(adjust);
        }
        if (moved) {
            sqlite3_bind_text(address, 1, billNo.constData(), int(billNo.size()), SQLITE_TRANSIENT);
            drain(address);
        }
    }

    long long scan()
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM ZRMaster", -1, &s, nullptr);
        const long long cells = drain(s);
        sqlite3_finalize(s);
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
    QTemporaryDir tmp;
    const QString path = bench::databaseFor(args, tmp, parcels);
    if (path.isEmpty())
        return 1;

    db::Connection c;
    c.open(bench::connectionString(path));
    const db::Recordset bills = c.query(QStringLiteral("SELECT BillNo FROM ZRMaster ORDER BY BillNo"));
    std::vector<QString> sample;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, bills.recordCount() - 1);
    for (int i = 0; i < lookups; ++i)
        sample.push_back(bills.rows()[size_t(pick(rng))][0].toString());
    Direct direct(path);

    QElapsedTimer t;
    t.start();
    int found = 0;
    for (const QString &b : sample)
        found += data::loadCurrentBill(c, data::BillKind::RealEstate, b).bill.has_value();
    const double ours = seconds(t);
    t.restart();
    for (const QString &b : sample)
        direct.lookup(b.toUtf8());
    const double plain = seconds(t);
    std::printf("current bill, %d random lookups: %.3f s here, %.3f s through sqlite3 (ratio %.1f), %d found\n",
                lookups, ours, plain, plain > 0 ? ours / plain : 0.0, found);

    t.restart();
    const db::Recordset all = c.query(QStringLiteral("SELECT * FROM ZRMaster"));
    const double scanOurs = seconds(t);
    t.restart();
    const long long cells = direct.scan();
    const double scanPlain = seconds(t);
    std::printf("full scan of ZRMaster, %d rows (%lld fields): %.3f s here, %.3f s through sqlite3 (ratio %.1f)\n",
                all.recordCount(), cells, scanOurs, scanPlain, scanPlain > 0 ? scanOurs / scanPlain : 0.0);
    // The figures, one line each, for scripts; bare is the same reads straight through sqlite3.
    bench::ratioLine("lookup", ours, plain);
    bench::ratioLine("fullscan", scanOurs, scanPlain);
    return 0;
}
