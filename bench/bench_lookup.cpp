// Times the real-estate taxpayer query on a demo database: Search (the whole file read
// with each bill's latest snapshot and the address rows under other names, sorted by
// name, positioned and shown in the grid) and Query_ReQuery (the same statement run
// again and positioned), each as a median of --reps runs, beside the same statement
// stepped through straight in the sqlite3 library, every field read as text.
//
//   bench_lookup [--parcels N] [--reps N] [database.db]
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first. A database without address rows or snapshots gets some, so
// the union and the snapshot join have work to do.

#include "benchdb.h"
#include "dialogs.h"
#include "frmREQueryZR.h"
#include "lookup.h"
#include "publicvariables.h"
#include "session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::median;
using bench::seconds;

/// The statement stepped to its end through sqlite3, every field read as text; the rows.
long long bare(sqlite3 *db, const QByteArray &sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) {
        std::printf("sqlite3: %s\n", sqlite3_errmsg(db));
        return -1;
    }
    long long rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            (void)sqlite3_column_text(st, i);
    }
    sqlite3_finalize(st);
    return rows;
}

long long count(const char *table)
{
    return MainConnection.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1StringView(table))).toInt();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int parcels = bench::intOption(args, "--parcels", 100000);
    const int reps = std::max(1, bench::intOption(args, "--reps", 5));
    QTemporaryDir tmp;
    const QString path = bench::databaseFor(args, tmp, parcels);
    if (path.isEmpty())
        return 1;

    MainConnection.open(bench::connectionString(path));
    CurrentTaxYear = MainConnection.scalar(QStringLiteral("SELECT TaxYear FROM Millfile ORDER BY District, Ward, TaxYear LIMIT 1")).toString();
    LoadDistrictContext();
    // Every 40th bill has an address change and every 25th an adjustment, by bill number.
    const db::Recordset bills = MainConnection.query(QStringLiteral("SELECT BillNo FROM ZRMaster ORDER BY BillNo"));
    const auto everyNth = [&](const char *table, size_t n, const QString &sql) {
        if (count(table) != 0)
            return;
        db::Transaction tx(MainConnection);
        db::PreparedStatement add = MainConnection.prepare(sql);
        for (size_t i = n - 1; i < bills.rows().size(); i += n)
            add.execute({bills.rows()[i][0]});
        tx.commit();
    };
    everyNth("ZRAddress", 40,
             QStringLiteral("INSERT INTO ZRAddress (Control, BillNo, AddrID, Name, Addr1, City, State, ZipCode) "
                            "SELECT Control, BillNo, 1, 'NEW OWNER ' || BillNo, '1 NEW ST', City, State, ZipCode "
                            "FROM ZRMaster WHERE BillNo = ?"));
    everyNth("ZRAdjust", 25,
             QStringLiteral("INSERT INTO ZRAdjust (Control, BillNo, AdjNo, County, DCounty, PCounty, School, DSchool, "
                            "PSchool, HFFlag) SELECT Control, BillNo, 1, County, DCounty, PCounty, School, DSchool, "
                            "PSchool, HFFlag FROM ZRMaster WHERE BillNo = ?"));
    std::printf("ZRMaster %lld rows, ZRAdjust %lld, ZRAddress %lld\n", count("ZRMaster"), count("ZRAdjust"),
                count("ZRAddress"));

    ScriptedDialogs dialogs;
    auto &f = instance<frmREQueryZR>();
    std::vector<double> searches, requeries, bares;
    QElapsedTimer t;
    int rows = 0;
    for (int r = 0; r < reps; ++r) {
        f.cmdClearScreen_Click();
        f.selectSearchType(0);
        f.criteriaBox(0)->setText(QStringLiteral("smith"));
        t.start();
        f.cmdSearch_Click();
        searches.push_back(seconds(t));
        rows = f.result().recordCount();
        if (!f.dtgMasterList->isBound() || f.dtgMasterList->cursorRow() != f.result().position()) {
            std::printf("the grid was not filled and positioned\n");
            return 2;
        }
        t.start();
        f.Query_ReQuery();
        requeries.push_back(seconds(t));
    }

    // The statement alone through our layer: what the search adds is the sort, the
    // positioning and the grid.
    std::vector<double> layer;
    const QString statement = lookup::taxpayerStatement(data::BillKind::RealEstate);
    for (int r = 0; r < reps; ++r) {
        t.start();
        (void)MainConnection.query(statement);
        layer.push_back(seconds(t));
    }

    // The client-side sort alone, on rows already read.
    std::vector<double> sorts;
    {
        db::ResultSet rs;
        rs.open(MainConnection, statement);
        for (int r = 0; r < reps; ++r) {
            t.start();
            rs.sort({QStringLiteral("UName"), QStringLiteral("BillNo")});
            sorts.push_back(seconds(t));
        }
    }

    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray sql = statement.toUtf8();
    long long bareRows = 0;
    for (int r = 0; r < reps; ++r) {
        t.start();
        bareRows = bare(db, sql);
        bares.push_back(seconds(t));
    }
    sqlite3_close(db);

    std::printf("real-estate taxpayer query, %d grid rows (sqlite3 %lld), median of %d:\n", rows, bareRows, reps);
    std::printf("  Search -> grid filled and positioned: %.3f s\n", median(searches));
    std::printf("  Query_ReQuery:                        %.3f s\n", median(requeries));
    std::printf("  the statement through our layer:      %.3f s\n", median(layer));
    std::printf("  the sort by name alone:               %.3f s\n", median(sorts));
    std::printf("  the statement through sqlite3:        %.3f s\n", median(bares));
    bench::ratioLine("lookup_search", median(searches), median(bares));
    bench::ratioLine("lookup_requery", median(requeries), median(bares));
    return 0;
}
