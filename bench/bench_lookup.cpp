// Times the real-estate taxpayer query on a demo database: Search (the rows counted and
// the typed name placed by the engine, the rows the grid shows read from the engine in
// its order, and painted) and Query_ReQuery (the same statements run again, the grid
// painted), each as a median of --reps runs, beside the same statements run through bare
// ODBC on the driver the program uses, every field of the rows read as text. Then the
// peak memory of a Search, each side in a process of its own: the program's window
// beside the bare statements with the rows they read shown in a plain Qt table.
//
//   bench_lookup [--parcels N] [--reps N] [database.db]
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first. A database without address rows or snapshots gets some, so
// the union and the snapshot join have work to do.

#include "bareodbc.h"
#include "benchdb.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "frmREQueryZR.h"
#include "lookup.h"
#include "publicvariables.h"
#include "session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <set>
#include <vector>

namespace {

using bench::median;
using bench::seconds;

const QString Typed = QStringLiteral("smith");

long long count(const char *table)
{
    return MainConnection.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1StringView(table))).toInt();
}

/// The statements of a Search run bare: the names, the count with the typed name's
/// place, and the blocks of rows read from that place (numbered from it, as the grid's
/// result numbers them), each through bare ODBC; the rows of the blocks.
struct BareSearch
{
    bare::Db *db = nullptr;
    QString source;
    QString ascending, descending;
    QString column;

    explicit BareSearch(const QString &path)
    {
        bare::open(bench::connectionString(path), &db);
        const lookup::SearchPlan plan =
            lookup::taxpayerSearch(data::BillKind::RealEstate, lookup::TaxpayerSearch::Name, Typed);
        source = QStringLiteral("(") + plan.sql + QStringLiteral(") q");
        QStringList up, down;
        for (const QString &k : plan.order) {
            up << QStringLiteral("q.") + k + QStringLiteral(" NULLS FIRST");
            down << QStringLiteral("q.") + k + QStringLiteral(" DESC NULLS LAST");
        }
        ascending = up.join(QStringLiteral(", "));
        descending = down.join(QStringLiteral(", "));
        column = plan.criterion.column;
    }
    ~BareSearch() { bare::close(db); }

    /// Runs a statement with its bound text and integers, reading every field.
    std::vector<std::vector<std::string>> run(const QString &sql, const QList<QByteArray> &texts = {},
                                              const std::vector<long long> &numbers = {}) const
    {
        bare::Stmt *s = nullptr;
        const QByteArray text = sql.toUtf8();
        bare::prepare_v2(db, text.constData(), int(text.size()), &s, nullptr);
        int no = 1;
        for (const QByteArray &t : texts)
            bare::bind_text(s, no++, t.constData(), int(t.size()), bare::TRANSIENT);
        for (long long n : numbers)
            bare::bind_int64(s, no++, n);
        std::vector<std::vector<std::string>> rows;
        while (bare::step(s) == bare::ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < bare::column_count(s); ++c) {
                const unsigned char *v = bare::column_text(s, c);
                row.emplace_back(v ? reinterpret_cast<const char *>(v) : "");
            }
            rows.push_back(std::move(row));
        }
        bare::finalize(s);
        return rows;
    }

    std::vector<std::vector<std::string>> search(const std::set<int> &blocks) const
    {
        const QByteArray typed = Typed.toUpper().toUtf8();
        (void)run(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(source));
        (void)run(QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN (q.%1 IS NULL OR q.%1 < ?) THEN 1 ELSE 0 END) FROM %2")
                      .arg(column, source),
                  {typed});
        std::vector<std::vector<std::string>> rows;
        for (int b : blocks) {
            const bool after = b >= 0;
            const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3 LIMIT ? OFFSET ?")
                                    .arg(source,
                                         after ? QStringLiteral("q.%1 >= ?").arg(column)
                                               : QStringLiteral("(q.%1 IS NULL OR q.%1 < ?)").arg(column),
                                         after ? ascending : descending);
            for (auto &row : run(sql, {typed}, {db::ResultSet::BlockRows, (after ? b : -b - 1) * db::ResultSet::BlockRows}))
                rows.push_back(std::move(row));
        }
        return rows;
    }
};

void openProgram(const QString &path)
{
    MainConnection.open(bench::connectionString(path));
    CurrentTaxYear =
        MainConnection.scalar(QStringLiteral("SELECT TaxYear FROM Millfile ORDER BY District, Ward, TaxYear LIMIT 1"))
            .toString();
    LoadDistrictContext();
}

/// The blocks of the rows the grid shows, numbered from the found place.
std::set<int> blocksShown(frmREQueryZR &f, int place)
{
    QTableView *view = f.dtgMasterList->view();
    std::set<int> blocks;
    const int first = std::max(0, view->rowAt(0));
    int last = view->rowAt(view->viewport()->height() - 1);
    if (last < 0)
        last = f.result().recordCount() - 1;
    for (int r = first; r <= last; ++r) {
        const int from = r - place;
        blocks.insert(from >= 0 ? from / db::ResultSet::BlockRows : -((-from - 1) / db::ResultSet::BlockRows) - 1);
    }
    return blocks;
}

/// A Search made in the window, its grid painted; the blocks of the rows painted.
std::set<int> searchAndPaint(frmREQueryZR &f)
{
    f.cmdClearScreen_Click();
    f.selectSearchType(0);
    f.criteriaBox(0)->setText(Typed);
    f.cmdSearch_Click();
    // The grid stands on the first row at or after the name typed; the search steps on
    // from there only past names that sort below it in character order.
    const int place = f.result().position();
    (void)f.dtgMasterList->view()->grab();
    return blocksShown(f, place);
}

/// One side of the memory figure, in this process: the peak after a Search.
int memoryChild(const QString &side, const QString &path)
{
    if (side == u"program") {
        openProgram(path);
        ScriptedDialogs dialogs;
        auto &f = instance<frmREQueryZR>();
        f.Show();
        (void)searchAndPaint(f);
    } else {
        // The rows the program's grid paints, read bare and shown in a plain table of
        // the same size.
        const BareSearch search(path);
        const auto rows = search.search({0});
        QStandardItemModel model(int(rows.size()), rows.empty() ? 0 : int(rows.front().size()));
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                model.setItem(int(r), int(c), new QStandardItem(QString::fromStdString(rows[r][c])));
        QTableView view;
        view.setModel(&model);
        view.resize(1100, 330);
        view.show();
        (void)view.grab();
    }
    std::printf("peak %.1f\n", bench::peakMegabytes());
    return 0;
}

double childPeak(const QString &side, const QString &path)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), side, path});
    p.waitForFinished(-1);
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    return lines.isEmpty() || !lines.back().startsWith("peak ") ? 0 : lines.back().mid(5).toDouble();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const int m = int(args.indexOf(QStringLiteral("--memory"))); m >= 0 && m + 2 < args.size())
        return memoryChild(args[m + 1], args[m + 2]);
    const int parcels = bench::intOption(args, "--parcels", 100000);
    const int reps = std::max(1, bench::intOption(args, "--reps", 5));
    QTemporaryDir tmp;
    const QString path = bench::databaseFor(args, tmp, parcels);
    if (path.isEmpty())
        return 1;

    openProgram(path);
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
    f.Show();
    std::vector<double> searches, requeries, bares;
    QElapsedTimer t;
    int rows = 0;
    std::set<int> blocks;
    for (int r = 0; r < reps; ++r) {
        t.start();
        blocks = searchAndPaint(f);
        searches.push_back(seconds(t));
        rows = f.result().recordCount();
        if (!f.dtgMasterList->isBound() || f.dtgMasterList->cursorRow() != f.result().position()) {
            std::printf("the grid was not filled and positioned\n");
            return 2;
        }
        t.start();
        f.Query_ReQuery();
        (void)f.dtgMasterList->view()->grab();
        requeries.push_back(seconds(t));
    }
    const QString shown = f.dtgMasterList->text(QStringLiteral("Bill #"));

    const BareSearch bareSearch(path);
    size_t bareRows = 0;
    for (int r = 0; r < reps; ++r) {
        t.start();
        bareRows = bareSearch.search(blocks).size();
        bares.push_back(seconds(t));
    }
    // What a Search read before the rows were paged: the whole statement, every field.
    std::vector<double> wholes;
    for (int r = 0; r < std::min(reps, 3); ++r) {
        t.start();
        (void)bareSearch.run(lookup::taxpayerStatement(data::BillKind::RealEstate));
        wholes.push_back(seconds(t));
    }

    const double programPeak = childPeak(QStringLiteral("program"), path);
    const double barePeak = childPeak(QStringLiteral("bare"), path);

    std::printf("real-estate taxpayer query for \"%s\", %d grid rows, on bill %s, median of %d:\n", qPrintable(Typed),
                rows, qPrintable(shown), reps);
    std::printf("  Search -> grid positioned and painted: %.3f s\n", median(searches));
    std::printf("  Query_ReQuery, painted:                %.3f s\n", median(requeries));
    std::printf("  the same statements bare (%zu block(s), %zu rows): %.3f s\n", blocks.size(), bareRows,
                median(bares));
    std::printf("  the whole statement read bare:          %.3f s\n", median(wholes));
    std::printf("  peak memory of a Search: %.0f MB, bare %.0f MB\n", programPeak, barePeak);
    bench::ratioLine("lookup_search", median(searches), median(bares));
    bench::ratioLine("lookup_requery", median(requeries), median(bares));
    std::printf("lookup_search_memory: program %.0f MB, bare %.0f MB, ratio %.2f\n", programPeak, barePeak,
                barePeak > 0 ? programPeak / barePeak : 0.0);
    f.Unload();
    MainConnection.close();
    return 0;
}
