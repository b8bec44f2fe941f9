// Times a full scan of ZRMaster (SELECT * FROM ZRMaster, every field of every row)
// three ways: through our layer (Connection::query), through a bare ODBC loop
// (SQLExecDirect, SQLFetch and SQLGetData of every field as text into a buffer, no
// objects), and straight through the sqlite3 library. Each way runs once to warm the
// cache, then --reps times, the three in turn; the figures compare the medians. The
// best runs are shown too: other programs on the machine only ever add time, and the
// layer, which writes some 400 MB of fresh memory per scan, suffers from them far more
// than the bare loops do.
//
//   bench_scan [--parcels N] [--reps N] [database.db]
//   bench_scan [--reps N] --dsn NAME
//   bench_scan --profile layer|bare [--reps N] [database.db]
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first. With --dsn the scan runs on that data source (a name, or a
// whole connection string) and its engine: the layer against the bare ODBC loop only,
// in figures named for the engine (scan_pg on PostgreSQL). With --profile only that
// side scans, --reps times, for a profiler to look at it alone.

#include "benchdb.h"
#include "connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace {

using bench::median;
using bench::seconds;

const char *const ScanSql = "SELECT * FROM ZRMaster";

// The processor time the process has used, in seconds: on a busy machine the time
// the scans waited for a processor is left out.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double best(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

struct Count
{
    long long rows = 0;
    long long fields = 0;
};

// The scan as a bare ODBC program writes it: one buffer per column, sized from the
// described column, every field read as text (a longer one in pieces).
class BareOdbc
{
public:
    explicit BareOdbc(const QString &connectionString) : m_conn(connectionString) {}
    bool isOpen() const { return m_conn.isOpen(); }

    Count scan()
    {
        Count n;
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        SQLAllocHandle(SQL_HANDLE_STMT, m_conn.handle(), &stmt);
        SQLExecDirect(stmt, reinterpret_cast<SQLCHAR *>(const_cast<char *>(ScanSql)), SQL_NTS);
        SQLSMALLINT cols = 0;
        SQLNumResultCols(stmt, &cols);
        std::vector<std::vector<char>> buffers(static_cast<size_t>(cols));
        for (SQLUSMALLINT c = 1; c <= cols; ++c) {
            SQLULEN size = 0;
            SQLDescribeCol(stmt, c, nullptr, 0, nullptr, nullptr, &size, nullptr, nullptr);
            buffers[c - 1].resize(std::clamp<size_t>(size * 4 + 1, 64, 4096));
        }
        while (SQL_SUCCEEDED(SQLFetch(stmt))) {
            ++n.rows;
            for (SQLUSMALLINT c = 1; c <= cols; ++c) {
                std::vector<char> &buf = buffers[c - 1];
                SQLLEN ind = 0;
                while (SQLGetData(stmt, c, SQL_C_CHAR, buf.data(), SQLLEN(buf.size()), &ind) == SQL_SUCCESS_WITH_INFO) {
                }
                ++n.fields;
            }
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return n;
    }

private:
    bench::BareConnection m_conn;
};

Count sqliteScan(sqlite3 *db)
{
    Count n;
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, ScanSql, -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW) {
        ++n.rows;
        const int cols = sqlite3_column_count(s);
        for (int i = 0; i < cols; ++i) {
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER:
                (void)sqlite3_column_int64(s, i);
                break;
            case SQLITE_FLOAT:
                (void)sqlite3_column_double(s, i);
                break;
            case SQLITE_TEXT:
                (void)sqlite3_column_text(s, i);
                break;
            default:
                break;
            }
            ++n.fields;
        }
    }
    sqlite3_finalize(s);
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int parcels = bench::intOption(args, "--parcels", 100000);
    const int reps = std::max(1, bench::intOption(args, "--reps", 7));
    const QString dsn = bench::dataSourceOption(args);
    QTemporaryDir tmp;
    const QString path = dsn.isEmpty() ? bench::databaseFor(args, tmp, parcels) : QString();
    if (dsn.isEmpty() && path.isEmpty())
        return 1;
    const QString connection = dsn.isEmpty() ? bench::connectionString(path) : dsn;

    db::Connection c;
    c.open(connection);
    const QString engine = c.engineName();
    BareOdbc bare(connection);
    // The sqlite3 library reads the file itself: only for a file made or named here.
    sqlite3 *lite = nullptr;
    if (!bare.isOpen() || (dsn.isEmpty() && sqlite3_open_v2(path.toUtf8().constData(), &lite, SQLITE_OPEN_READONLY,
                                                            nullptr) != SQLITE_OK)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(dsn.isEmpty() ? path : dsn));
        return 1;
    }
    const QString sql = QString::fromLatin1(ScanSql);
    if (const int p = int(args.indexOf(QStringLiteral("--profile"))); p >= 0 && p + 1 < args.size()) {
        const bool layer = args[p + 1] == u"layer";
        long long rows = 0;
        for (int i = 0; i < reps; ++i)
            rows += layer ? c.query(sql).recordCount() : bare.scan().rows;
        std::printf("%s: %lld rows\n", layer ? "layer" : "bare", rows);
        return 0;
    }

    // Warm the cache, and check that the three ways see the same rows and fields.
    const db::Recordset first = c.query(sql);
    const Count seen{first.recordCount(), (long long)first.recordCount() * first.fieldCount()};
    const Count bareSeen = bare.scan();
    const Count liteSeen = lite ? sqliteScan(lite) : seen;
    if (bareSeen.rows != seen.rows || bareSeen.fields != seen.fields || liteSeen.rows != seen.rows ||
        liteSeen.fields != seen.fields) {
        std::fprintf(stderr, "the scans disagree: %lld/%lld/%lld rows\n", seen.rows, bareSeen.rows, liteSeen.rows);
        return 1;
    }

    std::vector<double> ours, release, plain, direct, oursCpu, plainCpu;
    QElapsedTimer t;
    for (int i = 0; i < reps; ++i) {
        double cpu = cpuSeconds();
        t.start();
        auto rs = std::make_unique<db::Recordset>(c.query(sql));
        ours.push_back(seconds(t));
        oursCpu.push_back(cpuSeconds() - cpu);
        t.start();
        rs.reset();
        release.push_back(seconds(t));
        cpu = cpuSeconds();
        t.start();
        (void)bare.scan();
        plain.push_back(seconds(t));
        plainCpu.push_back(cpuSeconds() - cpu);
        if (lite) {
            t.start();
            (void)sqliteScan(lite);
            direct.push_back(seconds(t));
        }
    }
    sqlite3_close(lite);

    const double x = median(ours), y = median(plain), z = median(direct);
    std::printf("full scan of ZRMaster on %s, %lld rows (%lld fields), %d runs each, median (best):\n",
                qPrintable(engine), seen.rows, seen.fields, reps);
    std::printf("  through the layer:          %.3f s (%.3f s); freeing the recordset %.3f s\n", x, best(ours),
                median(release));
    std::printf("  bare ODBC loop:             %.3f s (%.3f s)\n", y, best(plain));
    std::printf("  processor time, layer against bare loop: %.3f s against %.3f s, ratio %.2f\n", median(oursCpu),
                median(plainCpu), median(plainCpu) > 0 ? median(oursCpu) / median(plainCpu) : 0.0);
    if (lite)
        std::printf("  straight through sqlite3:   %.3f s (%.3f s)\n", z, best(direct));
    const std::string suffix = bench::figureSuffix(engine);
    bench::ratioLine(("scan" + suffix).c_str(), x, y);
    if (lite)
        bench::ratioLine("scan_sqlite3", x, z);
    return 0;
}
