// Times the real-estate receive-payment window on a demo database: leaving the bill
// box until the bill is shown, and Accept until the window is cleared (no printing),
// each as a median over many bills, beside the bare queries the same steps run
// (through our ODBC layer, and the lookup's reads straight through sqlite3), and the
// payment's write with the engine's synchronous FULL beside NORMAL.
//
//   bench_payment [--parcels N] [--bills N] [database.db]
//   bench_payment [--bills N] --dsn NAME
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first. With --dsn the steps run on that data source (a name, or a
// whole connection string) and its engine, and the lookup's reads are also run through
// bare ODBC; the figures are named for the engine (billshown_pg, ... on PostgreSQL).
// The database is written to (pay flags, receipts).

#include "benchdb.h"
#include "currentbill.h"
#include "database.h"
#include "dates.h"
#include "dialogs.h"
#include "frmREReceivePayment.h"
#include "paymentinfo.h"
#include "publicvariables.h"
#include "receivepayment.h"
#include "session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>

namespace {

using bench::median;

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The lookup's reads: master, snapshots, address rows, the bill's receipts and voids.
const char *const LookupSql[4] = {"SELECT * FROM ZRMaster WHERE BillNo = ?",
                                  "SELECT * FROM ZRAdjust WHERE BillNo = ? ORDER BY AdjNo",
                                  "SELECT * FROM ZRAddress WHERE BillNo = ? ORDER BY AddrID",
                                  "SELECT * FROM ZRReceipt WHERE BillNo = ? AND Recnum NOT IN "
                                  "(SELECT Recnum FROM ZRVoidReceipt WHERE BillNo = ?) ORDER BY Recnum"};

// The lookup's reads through the sqlite3 library: master, snapshots, address rows,
// the bill's receipts and voids for the payment history.
struct Direct
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmts[4] = {};

    explicit Direct(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        for (int i = 0; i < 4; ++i)
            sqlite3_prepare_v2(db, LookupSql[i], -1, &stmts[i], nullptr);
    }
    ~Direct()
    {
        for (sqlite3_stmt *s : stmts)
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
    void lookup(const QByteArray &billNo)
    {
        for (sqlite3_stmt *s : stmts) {
            for (int p = 1; p <= sqlite3_bind_parameter_count(s); ++p)
                sqlite3_bind_text(s, p, billNo.constData(), int(billNo.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(s) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(s); ++i)
                    (void)sqlite3_column_text(s, i);
            sqlite3_reset(s);
        }
    }
};

// The same reads through bare ODBC on a connection of their own: each statement
// prepared once, the bill number bound as text, every field read as text.
class BareReads
{
public:
    explicit BareReads(const QString &connectionString) : m_conn(connectionString), m_open(m_conn.isOpen())
    {
        for (int i = 0; m_open && i < 4; ++i) {
            SQLAllocHandle(SQL_HANDLE_STMT, m_conn.handle(), &m_stmts[i]);
            m_open = SQL_SUCCEEDED(
                SQLPrepare(m_stmts[i], reinterpret_cast<SQLCHAR *>(const_cast<char *>(LookupSql[i])), SQL_NTS));
        }
    }
    ~BareReads()
    {
        for (SQLHSTMT s : m_stmts)
            if (s)
                SQLFreeHandle(SQL_HANDLE_STMT, s);
    }
    bool isOpen() const { return m_open; }

    void lookup(QByteArray billNo)
    {
        SQLLEN len = billNo.size();
        char buf[4096];
        for (SQLHSTMT s : m_stmts) {
            SQLSMALLINT params = 0;
            SQLNumParams(s, &params);
            for (SQLUSMALLINT p = 1; p <= SQLUSMALLINT(params); ++p)
                SQLBindParameter(s, p, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, SQLULEN(billNo.size()), 0,
                                 billNo.data(), len, &len);
            SQLExecute(s);
            SQLSMALLINT cols = 0;
            SQLNumResultCols(s, &cols);
            while (SQL_SUCCEEDED(SQLFetch(s)))
                for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(cols); ++c) {
                    SQLLEN ind = 0;
                    while (SQLGetData(s, c, SQL_C_CHAR, buf, sizeof buf, &ind) == SQL_SUCCESS_WITH_INFO) {
                    }
                }
            SQLFreeStmt(s, SQL_CLOSE);
        }
    }

private:
    bench::BareConnection m_conn;
    bool m_open = false;
    SQLHSTMT m_stmts[4] = {};
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int parcels = bench::intOption(args, "--parcels", 100000);
    const int bills = bench::intOption(args, "--bills", 300);
    const QString dsn = bench::dataSourceOption(args);
    QTemporaryDir tmp;
    const QString path = dsn.isEmpty() ? bench::databaseFor(args, tmp, parcels) : QString();
    if (dsn.isEmpty() && path.isEmpty())
        return 1;
    const QString connection = dsn.isEmpty() ? bench::connectionString(path) : dsn;

    MainConnection.open(connection);
    const QString engine = MainConnection.engineName();
    const bool sqlite = engine == u"SQLite";
    CurrentTaxYear = MainConnection.scalar(QStringLiteral("SELECT TaxYear FROM Millfile ORDER BY District, Ward, TaxYear LIMIT 1")).toString();
    core::setToday(MainConnection.scalar(QStringLiteral("SELECT DiscDate FROM Millfile ORDER BY District, Ward, TaxYear LIMIT 1")).toDate());
    LoadDistrictContext();

    // Unpaid bills, shuffled: the first half for the window, the second for the bare queries.
    const db::Recordset unpaid = MainConnection.query(QStringLiteral(
        "SELECT BillNo FROM ZRMaster WHERE TRIM(CPayFlag) = '' AND TRIM(TPayFlag) = '' AND TRIM(SPayFlag) = '' "
        "ORDER BY BillNo"));
    std::vector<QString> sample;
    for (const auto &row : unpaid.rows())
        sample.push_back(row[0].toString());
    std::mt19937 rng(7);
    std::shuffle(sample.begin(), sample.end(), rng);
    sample.resize(std::min<size_t>(sample.size(), size_t(bills) * 2));
    const size_t half = sample.size() / 2;

    ScriptedDialogs dialogs; // every box answered with its first button (Yes, OK)
    auto &f = instance<frmREReceivePayment>();
    std::vector<double> lookups, accepts;
    int refused = 0;
    QElapsedTimer t;
    for (size_t i = 0; i < half; ++i) {
        dialogs.clear();
        f.txtBillNo->setText(sample[i]);
        t.start();
        f.txtBillNo_LostFocus();
        lookups.push_back(ms(t));
        if (!f.isLoaded())
            return 2;
        if (!f.billShown()) {
            if (refused++ == 0 && !dialogs.texts().isEmpty())
                std::printf("first refusal: %s\n", qPrintable(dialogs.texts().join(QStringLiteral(" | "))));
            continue;
        }
        // The ticks carry over from bill to bill: pay every body this bill owes.
        for (CheckBox *c : {f.chkCounty, f.chkTwp, f.chkSchool})
            if (c->isEnabled())
                c->setValue(1);
        f.txtPayor->setText(QStringLiteral("BENCH PAYOR"));
        f.txtChecknum->setText(QStringLiteral("CASH"));
        t.start();
        f.cmdAccept_Click();
        accepts.push_back(ms(t));
        if (f.billShown()) {
            ++refused;
            f.cmdClearScreen_Click();
        }
    }

    // The same steps' queries alone.
    std::vector<double> bareLookups, bareAccepts, normalAccepts;
    bool syncNormal = false;
    const data::DistrictContext &district = CurrentDistrict;
    const payments::Periods periods = payments::periodsFor(data::BillKind::RealEstate, district, core::today());
    for (size_t i = half; i < sample.size(); ++i) {
        t.start();
        data::CurrentBillLookup found = data::loadCurrentBill(MainConnection, data::BillKind::RealEstate, sample[i]);
        if (found.bill)
            (void)BuildREPaymentInfo(MainConnection, district, found.bill->master);
        bareLookups.push_back(ms(t));
        if (!found.bill)
            continue;
        payments::Payment p;
        p.billNo = sample[i];
        p.control = found.bill->text(u"Control");
        p.received = core::today();
        p.ticks.body = {true, true, true};
        p.periods = periods;
        const db::Recordset &amounts = found.bill->hasSnapshot() ? found.bill->snapshots : found.bill->master;
        p.due = payments::amountsDue(data::BillKind::RealEstate, district, amounts, found.bill->master, periods,
                                     core::today());
        p.shownFlags = data::PayFlags::of(found.bill->master);
        p.shownAmounts = payments::shownAmounts(*found.bill);
        // On SQLite the first half of these bills is written as the driver would by
        // itself (synchronous NORMAL), the second as the program runs (FULL).
        const bool normal = sqlite && i < half + (sample.size() - half) / 2;
        if (normal != syncNormal) {
            MainConnection.execute(normal ? QStringLiteral("PRAGMA synchronous = NORMAL")
                                          : QStringLiteral("PRAGMA synchronous = FULL"));
            syncNormal = normal;
        }
        t.start();
        payments::writePayment(MainConnection, p, core::today());
        (normal ? normalAccepts : bareAccepts).push_back(ms(t));
    }

    // The reads straight through sqlite3 on a file; through bare ODBC on a data source.
    std::vector<double> directLookups, odbcLookups;
    if (dsn.isEmpty()) {
        Direct direct(path);
        for (size_t i = half; i < sample.size(); ++i) {
            t.start();
            direct.lookup(sample[i].toUtf8());
            directLookups.push_back(ms(t));
        }
    } else {
        BareReads reads(dsn);
        if (!reads.isOpen()) {
            std::fprintf(stderr, "bare ODBC cannot prepare the lookup's reads on %s\n", qPrintable(dsn));
            return 1;
        }
        for (size_t i = half; i < sample.size(); ++i) {
            t.start();
            reads.lookup(sample[i].toUtf8());
            odbcLookups.push_back(ms(t));
        }
    }

    std::printf("receive payment, real estate, on %s, %zu bills (%d not payable):\n", qPrintable(engine),
                lookups.size(), refused);
    if (dsn.isEmpty())
        std::printf("  leave bill box -> bill shown:  median %.2f ms (bare queries %.2f ms, through sqlite3 %.3f ms)\n",
                    median(lookups), median(bareLookups), median(directLookups));
    else
        std::printf("  leave bill box -> bill shown:  median %.2f ms (bare queries %.2f ms, bare ODBC %.3f ms)\n",
                    median(lookups), median(bareLookups), median(odbcLookups));
    std::printf("  Accept -> window cleared:      median %.2f ms (bare queries %.2f ms)\n", median(accepts),
                median(bareAccepts));
    if (sqlite)
        std::printf("  the payment's write alone:     median %.3f ms synchronous FULL, %.3f ms NORMAL\n",
                    median(bareAccepts), median(normalAccepts));
    // The figures, one line each, for scripts: bare is the same steps' queries run alone
    // through our layer, or the lookup's reads straight through sqlite3 (a file) or
    // through bare ODBC (a data source). Names end in the engine's suffix.
    const std::string suffix = bench::figureSuffix(engine);
    const auto figure = [&suffix](const char *name, double programMs, double bareMs) {
        bench::ratioLine((name + suffix).c_str(), programMs / 1000, bareMs / 1000);
    };
    figure("billshown", median(lookups), median(bareLookups));
    if (dsn.isEmpty())
        figure("billshown_sqlite3", median(lookups), median(directLookups));
    else
        figure("billshown_odbc", median(lookups), median(odbcLookups));
    figure("accept", median(accepts), median(bareAccepts));
    // The write as the program makes it (FULL) beside the driver's own setting (NORMAL).
    if (sqlite)
        figure("accept_sync_full", median(bareAccepts), median(normalAccepts));
    f.Unload();
    MainConnection.close();
    return 0;
}
