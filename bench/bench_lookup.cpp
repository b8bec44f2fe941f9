// Times the real-estate taxpayer query on demo databases of 1,000 and 100,000 parcels:
// Search (the rows the grid shows read from the engine by key from the typed name, in
// its order, and painted; then the rows counted with the place of the name, on the
// result's own connection, and the grid painted again) and Query_ReQuery (the same
// statements run again), each as a median of --reps runs, beside the same statements
// run through bare ODBC on the driver the program uses, every field of the rows read as
// text, and the rows painted in a plain Qt table of the grid's size and columns; then
// how each grows from the small database to the large, to the rows painted and to the
// count in. Then the peak
// memory of a Search, each side in a process of its own: the program's window beside the
// bare statements with the rows they read shown in a plain Qt table.
//
//   bench_lookup [--parcels N] [--reps N] [--by name|bill] [--server ATTRIBUTES] [database.db]
//
// With --parcels or a database path only that one database is measured. A database
// without address rows or snapshots gets some, so the union and the snapshot join have
// work to do. --by bill searches by bill number (the bill halfway up the duplicate's
// order) instead of by the name "smith". --server puts the demo databases on a
// PostgreSQL server instead (the driver's attributes, "Servername=127.0.0.1;Port=5432;
// Username=tax"; databases bench_lookup_<parcels>, made anew) and measures the
// program's side alone: the bare side is the SQLite driver's.

#include "bareodbc.h"
#include "benchdb.h"
#include "connection.h"
#include "demodb.h"
#include "dialogs.h"
#include "preparedstatement.h"
#include "scripteddialogs.h"
#include "frmREQueryZR.h"
#include "lookup.h"
#include "publicvariables.h"
#include "schema.h"
#include "session.h"
#include "transaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <cstdlib>
#include <cstdio>
#include <set>
#include <vector>

namespace {

using bench::median;
using bench::seconds;

/// What a Search types, and into which of the window's search types.
struct Typing
{
    lookup::TaxpayerSearch type = lookup::TaxpayerSearch::Name;
    int option = 0; ///< the window's option of the type
    QString text = QStringLiteral("smith");
};
Typing Typed;
/// The server's attributes (--server): empty for SQLite files.
QString Server;

QString connectionOf(const QString &database)
{
    return Server.isEmpty() ? bench::connectionString(database)
                            : QStringLiteral("Driver={PostgreSQL Unicode};%1;Database=%2").arg(Server, database);
}

/// A demo database of the given parcels on the server, made anew; its name.
QString makeServerDemo(int parcels)
{
    const QString name = QStringLiteral("bench_lookup_%1").arg(parcels);
    std::printf("making a demo database of %d parcels on the server ...\n", parcels);
    {
        db::Connection admin;
        admin.open(connectionOf(QStringLiteral("postgres")));
        admin.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        admin.execute(QStringLiteral("CREATE DATABASE %1").arg(name));
    }
    db::Connection c;
    c.open(connectionOf(name));
    bench::fillDemo(c, parcels);
    return name;
}

long long count(const char *table)
{
    return MainConnection.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1StringView(table))).toInt();
}

/// The statements of a Search run bare: the names, the count with the typed name's
/// place (each part counted apart, its names' nulls apart), and the blocks of rows the
/// grid shows read by key (numbered from the place, as the grid's result numbers them;
/// each block after the one before it, or before the one after it), each part of the
/// union sought in its order and the parts' rows merged; then the rows shown painted in
/// a plain Qt table of the grid's size. The rows of the blocks.
struct BareSearch
{
    bare::Db *db = nullptr;
    lookup::SearchPlan plan;
    QString source;

    explicit BareSearch(const QString &path)
        : plan(lookup::taxpayerSearch(data::BillKind::RealEstate, Typed.type, Typed.text))
    {
        bare::open(bench::connectionString(path), &db);
        source = QStringLiteral("(") + plan.sql + QStringLiteral(") q");
    }
    ~BareSearch() { bare::close(db); }

    using Rows = std::vector<std::vector<std::string>>;

    /// Runs a statement with its bound texts (null: a null) and integers, reading every field.
    Rows run(const QString &sql, const std::vector<std::optional<QByteArray>> &texts = {},
             const std::vector<long long> &numbers = {}) const
    {
        bare::Stmt *s = nullptr;
        const QByteArray text = sql.toUtf8();
        bare::prepare_v2(db, text.constData(), int(text.size()), &s, nullptr);
        int no = 1;
        for (const auto &t : texts)
            t ? bare::bind_text(s, no++, t->constData(), int(t->size()), bare::TRANSIENT) : bare::bind_null(s, no++);
        for (long long n : numbers)
            bare::bind_int64(s, no++, n);
        Rows rows;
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

    void exec(const char *sql) const { bare::exec(db, sql); }

    /// A condition of each part and its values; an empty one is no condition.
    struct Part
    {
        QString sql;
        std::vector<std::optional<QByteArray>> values;
    };

    /// The parts' rows meeting their conditions, merged in the grid's order (or against it).
    Rows read(const std::vector<Part> &parts, bool descending, int limit) const
    {
        const QString direction = descending ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST");
        QStringList selects, outer;
        std::vector<std::optional<QByteArray>> values;
        std::vector<long long> limits;
        for (size_t i = 0; i < parts.size(); ++i) {
            const db::ResultSet::Arm &a = plan.arms[qsizetype(i)];
            QStringList where;
            if (!a.where.isEmpty())
                where << u'(' + a.where + u')';
            if (!parts[i].sql.isEmpty())
                where << parts[i].sql;
            QStringList keys;
            for (const QString &k : a.keys)
                if (!k.isEmpty())
                    keys << k + QStringLiteral(" COLLATE NOCASE") + direction;
            // The limits are bound after every text, in their places.
            selects << QStringLiteral("SELECT * FROM (%1 FROM %2 %3%4 ORDER BY %5 LIMIT %6) a%7")
                           .arg(a.select, a.tables, a.joins,
                                where.isEmpty() ? QString()
                                                : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                                keys.join(QStringLiteral(", ")))
                           .arg(limit)
                           .arg(i);
            values.insert(values.end(), parts[i].values.begin(), parts[i].values.end());
        }
        for (const QString &k : plan.order)
            outer << QStringLiteral("q.") + k + QStringLiteral(" COLLATE NOCASE") + direction;
        limits.push_back(limit);
        return run(QStringLiteral("SELECT * FROM (%1) q ORDER BY %2 LIMIT ?")
                       .arg(selects.join(QStringLiteral(" UNION ALL ")), outer.join(QStringLiteral(", "))),
                   values, limits);
    }

    /// Each part's rows after (descending: before) a row's keys, nulls first in the order.
    std::vector<Part> beyond(const std::vector<std::optional<QByteArray>> &key, bool descending) const
    {
        std::vector<Part> out;
        for (const db::ResultSet::Arm &a : plan.arms) {
            QStringList either, alike;
            std::vector<std::optional<QByteArray>> eitherValues, alikeValues;
            bool alikeNever = false;
            for (size_t j = 0; j < key.size() && !alikeNever; ++j) {
                const QString &e = a.keys[qsizetype(j)];
                const QString k = e + QStringLiteral(" COLLATE NOCASE");
                const bool isNull = !key[j];
                if (e.isEmpty()) {
                    if (descending && !isNull)
                        either << (alike.isEmpty() ? QStringLiteral("1 = 1")
                                                   : u'(' + alike.join(QStringLiteral(" AND ")) + u')'),
                            eitherValues.insert(eitherValues.end(), alikeValues.begin(), alikeValues.end());
                    alikeNever = !isNull;
                    continue;
                }
                QString past;
                if (!descending)
                    past = isNull ? e + QStringLiteral(" IS NOT NULL") : k + QStringLiteral(" > ?");
                else if (!isNull)
                    past = QStringLiteral("(%1 < ? OR %2 IS NULL)").arg(k, e);
                if (!past.isEmpty()) {
                    either << u'(' + (QStringList(alike) << past).join(QStringLiteral(" AND ")) + u')';
                    eitherValues.insert(eitherValues.end(), alikeValues.begin(), alikeValues.end());
                    if (!isNull)
                        eitherValues.push_back(key[j]);
                }
                alike << (isNull ? e + QStringLiteral(" IS NULL") : k + QStringLiteral(" = ?"));
                if (!isNull)
                    alikeValues.push_back(key[j]);
            }
            // The first column's range, for its index.
            const QString first = a.keys.front() + QStringLiteral(" COLLATE NOCASE");
            Part p;
            if (either.isEmpty()) {
                p.sql = QStringLiteral("1 = 0");
            } else if (key.front()) {
                p.sql = first + (descending ? QStringLiteral(" <= ?") : QStringLiteral(" >= ?")) +
                        QStringLiteral(" AND (") + either.join(QStringLiteral(" OR ")) + u')';
                p.values.push_back(key.front());
                p.values.insert(p.values.end(), eitherValues.begin(), eitherValues.end());
            } else {
                p.sql = u'(' + either.join(QStringLiteral(" OR ")) + u')';
                p.values = eitherValues;
            }
            out.push_back(p);
        }
        return out;
    }

    /// The order's keys of a row read.
    std::vector<std::optional<QByteArray>> keyOf(const std::vector<std::string> &row, const std::vector<int> &places,
                                                 const std::vector<bool> &nullable) const
    {
        std::vector<std::optional<QByteArray>> key;
        for (size_t i = 0; i < places.size(); ++i) {
            const std::string &v = row[size_t(places[i])];
            key.push_back(nullable[i] && v.empty() ? std::nullopt
                                                   : std::optional<QByteArray>(QByteArray::fromStdString(v)));
        }
        return key;
    }

    /// The rows the grid shows, by their places from first to last, read with the
    /// statements of a Search that stands at place (each block next to the place or
    /// to a block read).
    Rows search(int first, int last) const
    {
        const QByteArray typed = Typed.text.toUpper().toUtf8();
        // The names, from a read of no rows.
        const QStringList fields = fieldNames();
        // Each part counted: its rows, then those at or above the name typed (half its
        // rows at most), and where there are more, those below it, its nulls apart.
        const auto from = [](const db::ResultSet::Arm &a, const QString &condition) {
            QStringList where;
            if (!a.where.isEmpty())
                where << u'(' + a.where + u')';
            if (!condition.isEmpty())
                where << condition;
            return a.tables +
                   (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
        };
        exec("BEGIN");
        QStringList totalTerms, aboveTerms;
        for (const db::ResultSet::Arm &a : plan.arms)
            totalTerms << QStringLiteral("(SELECT COUNT(*) FROM %1)").arg(from(a, QString()));
        const Rows totals = run(QStringLiteral("SELECT ") + totalTerms.join(QStringLiteral(", ")));
        std::vector<long long> caps;
        for (qsizetype i = 0; i < plan.arms.size(); ++i) {
            aboveTerms << QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 AS One FROM %1 LIMIT %2) c)")
                              .arg(from(plan.arms[i],
                                        plan.arms[i].keys.front() + QStringLiteral(" COLLATE NOCASE >= ?")))
                              .arg(std::stoll(totals.at(0).at(size_t(i))) / 2 + 1);
            caps.push_back(std::stoll(totals.at(0).at(size_t(i))) / 2);
        }
        const Rows above = run(QStringLiteral("SELECT ") + aboveTerms.join(QStringLiteral(", ")),
                               std::vector<std::optional<QByteArray>>(size_t(plan.arms.size()), typed));
        long long anchorCount = 0;
        QStringList belowTerms;
        for (qsizetype i = 0; i < plan.arms.size(); ++i) {
            const long long n = std::stoll(above.at(0).at(size_t(i)));
            if (n <= caps[size_t(i)]) {
                anchorCount += std::stoll(totals.at(0).at(size_t(i))) - n;
                continue;
            }
            const db::ResultSet::Arm &a = plan.arms[i];
            belowTerms << QStringLiteral("(SELECT COUNT(*) FROM %1) + (SELECT COUNT(*) FROM %2)")
                              .arg(from(a, a.keys.front() + QStringLiteral(" IS NULL")),
                                   from(a, a.keys.front() + QStringLiteral(" COLLATE NOCASE < ?")));
        }
        if (!belowTerms.isEmpty()) {
            // Kept: the loop reads a row of it.
            const Rows below = run(QStringLiteral("SELECT ") + belowTerms.join(QStringLiteral(", ")),
                                   std::vector<std::optional<QByteArray>>(size_t(belowTerms.size()), typed));
            for (const std::string &n : below.at(0))
                anchorCount += std::stoll(n);
        }
        exec("COMMIT");
        const int anchor = int(anchorCount);
        // The order's places in a row; a name or an address row's number read empty is null.
        std::vector<int> places;
        std::vector<bool> nullable;
        for (const QString &k : plan.order) {
            places.push_back(int(fields.indexOf(k)));
            nullable.push_back(k == u"AddrID" || k == u"Name");
        }
        std::map<int, Rows> read;
        const std::function<const Rows &(int)> block = [&](int b) -> const Rows & {
            if (auto found = read.find(b); found != read.end())
                return found->second;
            Rows rows;
            if (b == 0 || b == -1) {
                std::vector<Part> parts;
                for (const db::ResultSet::Arm &a : plan.arms)
                    parts.push_back({a.keys.front() + (b == 0 ? QStringLiteral(" COLLATE NOCASE >= ?")
                                                              : QStringLiteral(" COLLATE NOCASE < ?")),
                                     {typed}});
                rows = this->read(parts, b < 0, db::ResultSet::BlockRows);
                if (b < 0 && rows.size() < size_t(db::ResultSet::BlockRows)) {
                    std::vector<Part> nulls;
                    for (const db::ResultSet::Arm &a : plan.arms)
                        nulls.push_back({a.keys.front() + QStringLiteral(" IS NULL"), {}});
                    for (auto &r : this->read(nulls, true, db::ResultSet::BlockRows - int(rows.size())))
                        rows.push_back(std::move(r));
                }
            } else {
                const Rows &next = block(b > 0 ? b - 1 : b + 1);
                rows = this->read(beyond(keyOf(next.back(), places, nullable), b < 0), b < 0, db::ResultSet::BlockRows);
            }
            return read.emplace(b, std::move(rows)).first->second;
        };
        Rows out;
        for (int r = first; r <= last; ++r) {
            const int off = r - anchor;
            const int b = off >= 0 ? off / db::ResultSet::BlockRows : -((-off - 1) / db::ResultSet::BlockRows) - 1;
            const Rows &rows = block(b);
            const int i = b >= 0 ? off - b * db::ResultSet::BlockRows : (b + 1) * db::ResultSet::BlockRows - 1 - off;
            if (size_t(i) < rows.size())
                out.push_back(rows[size_t(i)]);
        }
        return out;
    }

    QStringList fieldNames() const
    {
        bare::Stmt *s = nullptr;
        const QByteArray text = QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(source).toUtf8();
        bare::prepare_v2(db, text.constData(), int(text.size()), &s, nullptr);
        bare::step(s);
        QStringList out;
        for (int c = 0; c < bare::column_count(s); ++c)
            out << QString::fromUtf8(bare::column_name(s, c));
        bare::finalize(s);
        return out;
    }
};

/// The rows shown painted bare: a plain Qt table of the grid's size with as many columns.
void paintBare(const BareSearch::Rows &rows, int columns, const QSize &size)
{
    QStandardItemModel model(int(rows.size()), columns);
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns && size_t(c) < rows[r].size(); ++c)
            model.setItem(int(r), c, new QStandardItem(QString::fromStdString(rows[r][size_t(c)])));
    QTableView view;
    view.setModel(&model);
    view.resize(size);
    view.show();
    (void)view.grab();
}

void openProgram(const QString &path)
{
    MainConnection.open(connectionOf(path));
    CurrentTaxYear =
        MainConnection.scalar(QStringLiteral("SELECT TaxYear FROM Millfile ORDER BY District, Ward, TaxYear LIMIT 1"))
            .toString();
    LoadDistrictContext();
}

/// What a Search's grid shows: the places of its first and last lines painted, its
/// columns and size.
struct Shown
{
    int first = 0, last = -1, columns = 0;
    QSize size;
};

/// The grid's first and last lines painted, its columns and size.
Shown shownBy(frmREQueryZR &f)
{
    QTableView *view = f.dtgMasterList->view();
    (void)view->grab();
    Shown shown;
    shown.first = std::max(0, view->rowAt(0));
    shown.last = view->rowAt(view->viewport()->height() - 1);
    if (shown.last < 0)
        shown.last = f.result().recordCount() - 1;
    shown.columns = view->model()->columnCount();
    shown.size = view->size();
    return shown;
}

/// Once the rows shown are painted, the count comes in on its own: the grid painted
/// again over the whole result.
Shown countedAndPainted(frmREQueryZR &f)
{
    while (!f.result().counted())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return shownBy(f);
}

/// A Search made in the window, its grid painted (the rows from the place, before the
/// count is in, where it is not).
void searchAndPaint(frmREQueryZR &f)
{
    f.cmdClearScreen_Click();
    f.selectSearchType(Typed.option);
    f.criteriaBox(Typed.option)->setText(Typed.text);
    f.cmdSearch_Click();
    // The grid stands on the first row at or after the name typed; the search steps on
    // from there only past names that sort below it in character order.
    (void)shownBy(f);
}

/// One side of the memory figure, in this process: the peak after a Search.
int memoryChild(const QString &side, const QString &path, const Shown &shown)
{
    if (side == u"program") {
        openProgram(path);
        ScriptedDialogs dialogs;
        auto &f = instance<frmREQueryZR>();
        f.Show();
        searchAndPaint(f);
        (void)countedAndPainted(f);
    } else {
        // The rows the program's grid paints, read bare and shown in a plain table of
        // the same size.
        const BareSearch search(path);
        paintBare(search.search(shown.first, shown.last), shown.columns, shown.size);
    }
    std::printf("peak %.1f\n", bench::peakMegabytes());
    return 0;
}

double childPeak(const QString &side, const QString &path, const Shown &shown)
{
    QProcess p;
    QStringList args{QStringLiteral("--memory"), side, path};
    for (int v : {shown.first, shown.last, shown.columns, shown.size.width(), shown.size.height()})
        args << QString::number(v);
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
    return lines.isEmpty() || !lines.back().startsWith("peak ") ? 0 : lines.back().mid(5).toDouble();
}

/// The figures of one database: Search and Query_ReQuery beside the same work bare,
/// their medians in seconds; the memory figure when asked.
struct Figures
{
    double search = 0, requery = 0, bare = 0;
    double searchCounted = 0, requeryCounted = 0; ///< the count in and painted too
};

void printTimes(const std::vector<double> &searches, const std::vector<double> &searchesCounted,
                const std::vector<double> &requeries, const std::vector<double> &requeriesCounted)
{
    std::printf("  Search -> grid positioned and painted: %.4f s\n", median(searches));
    std::printf("    and the count in, painted again:     %.4f s\n", median(searchesCounted));
    std::printf("  Query_ReQuery, painted:                %.4f s\n", median(requeries));
    std::printf("    and the count in, painted again:     %.4f s\n", median(requeriesCounted));
}

Figures measure(const QString &path, int reps, bool memory, const std::string &suffix)
{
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
    // The tables as the server's own vacuum leaves them after a load: their statistics
    // read, their pages marked all-visible.
    if (!Server.isEmpty())
        MainConnection.execute(QStringLiteral("VACUUM ANALYZE"));
    if (Typed.type == lookup::TaxpayerSearch::Bill)
        Typed.text = bills.rows()[bills.rows().size() / 2][0].toString();

    ScriptedDialogs dialogs;
    auto &f = instance<frmREQueryZR>();
    f.Show();
    std::vector<double> searches, requeries, bares, searchesCounted, requeriesCounted;
    QElapsedTimer t;
    int rows = 0;
    Shown shown;
    for (int r = 0; r < reps; ++r) {
        // As between a collector's actions: what the last one left to do is done.
        QCoreApplication::processEvents();
        t.start();
        searchAndPaint(f);
        searches.push_back(seconds(t));
        shown = countedAndPainted(f);
        searchesCounted.push_back(seconds(t));
        rows = f.result().recordCount();
        if (!f.dtgMasterList->isBound() || f.dtgMasterList->cursorRow() != f.result().position()) {
            std::printf("the grid was not filled and positioned\n");
            std::exit(2);
        }
        QCoreApplication::processEvents();
        t.start();
        f.Query_ReQuery();
        (void)f.dtgMasterList->view()->grab();
        requeries.push_back(seconds(t));
        (void)countedAndPainted(f);
        requeriesCounted.push_back(seconds(t));
    }
    const QString billShown = f.dtgMasterList->text(QStringLiteral("Bill #"));
    QStringList programNames;
    const int nameColumn = f.result().indexOf(u"BillNo");
    for (int r = shown.first; r <= shown.last; ++r)
        programNames << f.result().value(r, nameColumn).toString();

    if (!Server.isEmpty()) {
        f.Unload();
        MainConnection.close();
        std::printf("real-estate taxpayer query for \"%s\" on the server, %d grid rows, on bill %s, median of %d:\n",
                    qPrintable(Typed.text), rows, qPrintable(billShown), reps);
        printTimes(searches, searchesCounted, requeries, requeriesCounted);
        return {median(searches), median(requeries), 0, median(searchesCounted), median(requeriesCounted)};
    }
    const BareSearch bareSearch(path);
    const int bareBill = int(bareSearch.fieldNames().indexOf(QStringLiteral("BillNo")));
    size_t bareRows = 0;
    for (int r = 0; r < reps; ++r) {
        t.start();
        const BareSearch::Rows painted = bareSearch.search(shown.first, shown.last);
        paintBare(painted, shown.columns, shown.size);
        bares.push_back(seconds(t));
        bareRows = painted.size();
        QStringList bareNames;
        for (const auto &row : painted)
            bareNames << QString::fromStdString(row[size_t(bareBill)]);
        if (bareNames != programNames) {
            std::printf("the bare rows are not the rows the grid shows: %s\n",
                        qPrintable(bench::firstDifference(programNames, bareNames)));
            std::exit(2);
        }
    }
    // What a Search read before the rows were paged: the whole statement, every field.
    std::vector<double> wholes;
    for (int r = 0; r < std::min(reps, 3); ++r) {
        t.start();
        (void)bareSearch.run(lookup::taxpayerStatement(data::BillKind::RealEstate));
        wholes.push_back(seconds(t));
    }
    f.Unload();
    MainConnection.close();

    std::printf("real-estate taxpayer query for \"%s\", %d grid rows, on bill %s, median of %d:\n",
                qPrintable(Typed.text), rows, qPrintable(billShown), reps);
    printTimes(searches, searchesCounted, requeries, requeriesCounted);
    std::printf("  the same statements bare, the %zu rows shown painted: %.3f s\n", bareRows, median(bares));
    std::printf("  the whole statement read bare:          %.3f s\n", median(wholes));
    // The bare side counts too: the program's figure beside it is that of the count in.
    const Figures out{median(searches), median(requeries), median(bares), median(searchesCounted),
                      median(requeriesCounted)};
    bench::ratioLine(("lookup_search" + suffix).c_str(), out.searchCounted, out.bare);
    bench::ratioLine(("lookup_requery" + suffix).c_str(), out.requeryCounted, out.bare);
    if (memory) {
        const double programPeak = childPeak(QStringLiteral("program"), path, shown);
        const double barePeak = childPeak(QStringLiteral("bare"), path, shown);
        std::printf("lookup_search_memory: program %.0f MB, bare %.0f MB, ratio %.2f\n", programPeak, barePeak,
                    barePeak > 0 ? programPeak / barePeak : 0.0);
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const int m = int(args.indexOf(QStringLiteral("--memory"))); m >= 0 && m + 7 < args.size()) {
        const Shown shown{args[m + 3].toInt(), args[m + 4].toInt(), args[m + 5].toInt(),
                          QSize(args[m + 6].toInt(), args[m + 7].toInt())};
        return memoryChild(args[m + 1], args[m + 2], shown);
    }
    const int reps = std::max(1, bench::intOption(args, "--reps", 5));
    if (const int by = int(args.indexOf(QStringLiteral("--by"))); by >= 0 && by + 1 < args.size()) {
        if (args[by + 1] == u"bill") {
            Typed = {lookup::TaxpayerSearch::Bill, 2, QString()};
        } else if (args[by + 1] != u"name") {
            std::fprintf(stderr, "--by takes name or bill\n");
            return 1;
        }
    }
    if (const int server = int(args.indexOf(QStringLiteral("--server"))); server >= 0 && server + 1 < args.size())
        Server = args[server + 1];
    // What the figures' names end in: the search, then the engine.
    const std::string kind =
        std::string(Typed.type == lookup::TaxpayerSearch::Bill ? "_bill" : "") + (Server.isEmpty() ? "" : "_pg");
    QTemporaryDir tmp;
    // One database when one is named (or its size given), else the small and the large.
    const bool one = args.contains(QStringLiteral("--parcels")) ||
                     (args.size() > 1 && !args.last().startsWith(u'-') && QFileInfo::exists(args.last()));
    if (one) {
        const QString path = !Server.isEmpty()
                                 ? makeServerDemo(bench::intOption(args, "--parcels", 100000))
                                 : bench::databaseFor(args, tmp, bench::intOption(args, "--parcels", 100000));
        if (path.isEmpty())
            return 1;
        measure(path, reps, Server.isEmpty(), kind);
        return 0;
    }
    std::map<int, Figures> figures;
    for (int parcels : {1000, 100000}) {
        const QTemporaryDir folder;
        const QString path = Server.isEmpty() ? bench::makeDemo(folder, parcels) : makeServerDemo(parcels);
        figures[parcels] =
            measure(path, reps, parcels == 100000 && Server.isEmpty(), kind + "_" + std::to_string(parcels));
    }
    // How each grows from the small database to the large: the rows shown, then the
    // count in too.
    const auto growth = [&](const char *name, double Figures::*figure) {
        std::printf("%s%s: 100000 parcels %.6f s, 1000 parcels %.6f s, ratio %.2f\n", name, kind.c_str(),
                    figures[100000].*figure, figures[1000].*figure, figures[100000].*figure / figures[1000].*figure);
    };
    growth("lookup_search_growth", &Figures::search);
    growth("lookup_requery_growth", &Figures::requery);
    growth("lookup_search_counted_growth", &Figures::searchCounted);
    growth("lookup_requery_counted_growth", &Figures::requeryCounted);
    return 0;
}
