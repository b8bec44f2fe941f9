// Times the real-estate receive-payment window on a demo database: leaving the bill
// box until the bill is shown, and Accept until the window is cleared (no printing),
// each as a median over many bills, beside the same work done bare through ODBC on the
// driver the program uses: the lookup's reads, and the payment's statements in one
// transaction with the same bound values. Also the lookup's reads straight through
// sqlite3 (a database file only), and the program's write with the engine's
// synchronous FULL beside NORMAL. The sides take turns bill by bill, so that the
// machine's other work falls on them alike.
//
//   bench_payment [--parcels N] [--bills N] [database.db]
//   bench_payment [--bills N] --dsn NAME
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first. With --dsn the steps run on that data source (a name, or a
// whole connection string) and its engine; the figures are named for the engine
// (billshown_pg, ... on PostgreSQL). The database is written to (pay flags, receipts).

#include "bareodbc.h"
#include "benchdb.h"
#include "conventions.h"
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
#include <QHash>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace {

using bench::median;

double ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The reads the window makes to show a real-estate bill, in the program's words: the
// master row; its snapshots when its AdjFlag is "A", its address rows when its
// CAddrFlag is "A"; and, for the payment history, its unvoided receipts when a body was
// paid at a period (D, F or P) or the school by instalments (I).
enum Read { Master, Snapshots, Addresses, Receipts };
const char *const LookupSql[4] = {
    "SELECT * FROM ZRMaster WHERE BillNo = ?", "SELECT * FROM ZRAdjust WHERE BillNo = ? ORDER BY AdjNo",
    "SELECT * FROM ZRAddress WHERE BillNo = ? ORDER BY AddrID",
    "SELECT * FROM ZRReceipt WHERE BillNo = ? AND Control = ? AND NOT EXISTS (SELECT 1 FROM ZRVoidReceipt v "
    "WHERE v.Recnum = ZRReceipt.Recnum) ORDER BY BillNo, Recnum"};
// The master row's fields that decide the other reads, and the receipts' second key.
enum Decider { AdjFlag, CAddrFlag, CPayFlag, TPayFlag, SPayFlag, Control, Deciders };
const char *const DeciderNames[Deciders] = {"AdjFlag", "CAddrFlag", "CPayFlag", "TPayFlag", "SPayFlag", "Control"};

bool flagIs(const std::string &flag, const char *value)
{
    return QByteArray::fromStdString(flag).trimmed() == value;
}

/// Which reads follow the master row, from its deciding fields.
std::array<bool, 4> readsAfter(const std::array<std::string, Deciders> &m)
{
    const auto paid = [](const std::string &f) { return flagIs(f, "D") || flagIs(f, "F") || flagIs(f, "P"); };
    return {true, m[AdjFlag] == "A", m[CAddrFlag] == "A",
            paid(m[CPayFlag]) || paid(m[TPayFlag]) || paid(m[SPayFlag]) || flagIs(m[SPayFlag], "I")};
}

/// The rows each read brought.
using RowCounts = std::array<int, 4>;

// The same reads through the sqlite3 library, each statement prepared once.
struct Direct
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *stmts[4] = {};
    std::array<int, Deciders> deciders{};

    explicit Direct(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        for (int i = 0; i < 4; ++i)
            sqlite3_prepare_v2(db, LookupSql[i], -1, &stmts[i], nullptr);
        for (int d = 0; d < Deciders; ++d)
            for (int c = 0; c < sqlite3_column_count(stmts[Master]); ++c)
                if (qstricmp(sqlite3_column_name(stmts[Master], c), DeciderNames[d]) == 0)
                    deciders[size_t(d)] = c;
    }
    ~Direct()
    {
        for (sqlite3_stmt *s : stmts)
            sqlite3_finalize(s);
        sqlite3_close(db);
    }
    RowCounts lookup(const QByteArray &billNo)
    {
        RowCounts rows{};
        std::array<std::string, Deciders> m;
        std::array<bool, 4> run{true, false, false, false};
        for (int i = 0; i < 4; ++i) {
            if (!run[size_t(i)])
                continue;
            sqlite3_stmt *s = stmts[i];
            sqlite3_bind_text(s, 1, billNo.constData(), int(billNo.size()), SQLITE_TRANSIENT);
            if (i == Receipts)
                sqlite3_bind_text(s, 2, m[Control].data(), int(m[Control].size()), SQLITE_TRANSIENT);
            while (sqlite3_step(s) == SQLITE_ROW) {
                ++rows[size_t(i)];
                for (int c = 0; c < sqlite3_column_count(s); ++c)
                    (void)sqlite3_column_text(s, c);
                if (i == Master)
                    for (int d = 0; d < Deciders; ++d)
                        if (const unsigned char *v = sqlite3_column_text(s, deciders[size_t(d)]))
                            m[size_t(d)] = reinterpret_cast<const char *>(v);
            }
            sqlite3_reset(s);
            if (i == Master) {
                if (rows[Master] == 0)
                    break;
                run = readsAfter(m);
            }
        }
        return rows;
    }
};

// The same reads through bare ODBC on a connection of their own: each statement
// prepared once, the keys bound as text, every field read as text, the deciding
// columns found by their names once.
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
        SQLSMALLINT cols = 0;
        m_open = m_open && SQL_SUCCEEDED(SQLNumResultCols(m_stmts[Master], &cols));
        m_deciders.fill(0);
        for (SQLUSMALLINT c = 1; m_open && c <= SQLUSMALLINT(cols); ++c) {
            SQLCHAR name[256] = {};
            SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            SQLDescribeCol(m_stmts[Master], c, name, sizeof name, &nameLen, &type, &size, &digits, &nullable);
            for (int d = 0; d < Deciders; ++d)
                if (qstricmp(reinterpret_cast<const char *>(name), DeciderNames[d]) == 0)
                    m_deciders[size_t(d)] = c;
        }
        m_open = m_open && std::find(m_deciders.begin(), m_deciders.end(), 0) == m_deciders.end();
    }
    ~BareReads()
    {
        for (SQLHSTMT s : m_stmts)
            if (s)
                SQLFreeHandle(SQL_HANDLE_STMT, s);
    }
    bool isOpen() const { return m_open; }

    RowCounts lookup(QByteArray billNo)
    {
        RowCounts rows{};
        std::array<std::string, Deciders> m;
        std::array<bool, 4> run{true, false, false, false};
        SQLLEN billLen = billNo.size(), controlLen = 0;
        char buf[4096];
        for (int i = 0; i < 4; ++i) {
            if (!run[size_t(i)])
                continue;
            SQLHSTMT s = m_stmts[i];
            SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, SQLULEN(billNo.size()), 0, billNo.data(),
                             billLen, &billLen);
            if (i == Receipts) {
                controlLen = SQLLEN(m[Control].size());
                SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, SQLULEN(controlLen), 0,
                                 m[Control].data(), controlLen, &controlLen);
            }
            SQLExecute(s);
            SQLSMALLINT cols = 0;
            SQLNumResultCols(s, &cols);
            while (SQL_SUCCEEDED(SQLFetch(s))) {
                ++rows[size_t(i)];
                for (SQLUSMALLINT c = 1; c <= SQLUSMALLINT(cols); ++c) {
                    SQLLEN ind = 0;
                    SQLRETURN rc;
                    while ((rc = SQLGetData(s, c, SQL_C_CHAR, buf, sizeof buf, &ind)) == SQL_SUCCESS_WITH_INFO) {
                    }
                    if (i == Master && SQL_SUCCEEDED(rc) && ind >= 0)
                        for (int d = 0; d < Deciders; ++d)
                            if (m_deciders[size_t(d)] == c)
                                m[size_t(d)].assign(buf, size_t(ind));
                }
            }
            SQLFreeStmt(s, SQL_CLOSE);
            if (i == Master) {
                if (rows[Master] == 0)
                    break;
                run = readsAfter(m);
            }
        }
        return rows;
    }

private:
    bench::BareConnection m_conn;
    bool m_open = false;
    SQLHSTMT m_stmts[4] = {};
    std::array<SQLUSMALLINT, Deciders> m_deciders{};
};

/// The payment's write through bare ODBC on a connection of its own: the statements
/// writePayment runs, in its order and one transaction, with the same values bound, and
/// every field of its reads read as text. The values are worked out before (plan), as
/// values a bare program would have in hand; only the receipt's number comes from the
/// counter inside the transaction. The checks the program makes on what it reads are
/// comparisons of a few texts, left out.
class BareWrite
{
public:
    /// One payment's statements and values.
    struct Planned
    {
        QString billNo;
        QString markPaid; ///< the pay flags' update, empty when no flag changes
        db::Params markPaidParams;
        QString insert;
        db::Row receipt;   ///< its Recnum to be set
        int recnumAt = -1; ///< the Recnum field of receipt
        QDate entryDate;
    };

    BareWrite(const QString &connectionString, bool sqlite)
    {
        m_open = bare::open(connectionString, &m_db) == bare::OK &&
                 (!sqlite || bare::exec(m_db, "PRAGMA synchronous = FULL") == bare::OK);
        const data::KindInfo &k = data::info(data::BillKind::RealEstate);
        const QStringList amounts = k.amountColumns + k.instalmentColumns;
        const QStringList flags =
            QStringList{QStringLiteral("CPayFlag"), QStringLiteral("TPayFlag"), QStringLiteral("SPayFlag")} +
            k.instalmentFlags;
        m_counter = QStringLiteral("UPDATE %1 SET ReceiptNum = ReceiptNum + 1 WHERE ReceiptNum BETWEEN 0 AND ?")
                        .arg(k.receiptNum);
        m_counterRead = QStringLiteral("SELECT ReceiptNum FROM %1").arg(k.receiptNum);
        m_lockMaster = QStringLiteral("UPDATE %1 SET AdjFlag = AdjFlag WHERE BillNo = ?").arg(k.master);
        m_lockAdjust = QStringLiteral("UPDATE %1 SET AdjFlag = AdjFlag WHERE BillNo = ?").arg(k.adjust);
        m_flags = QStringLiteral("SELECT %1, AdjFlag, %2 FROM %3 WHERE BillNo = ?")
                      .arg(flags.join(QStringLiteral(", ")), amounts.join(QStringLiteral(", ")), k.master);
        m_snapshots = QStringLiteral("SELECT AdjNo, %1 FROM %2 WHERE BillNo = ? ORDER BY AdjNo")
                          .arg(amounts.join(QStringLiteral(", ")), k.adjust);
    }
    ~BareWrite()
    {
        for (bare::Stmt *s : std::as_const(m_kept))
            bare::finalize(s);
        bare::close(m_db);
    }
    bool isOpen() const { return m_open; }

    static Planned plan(const payments::Payment &p, const QDate &entryDate)
    {
        const data::KindInfo &k = data::info(p.kind);
        Planned out;
        out.billNo = p.billNo;
        out.entryDate = entryDate;
        const payments::NewFlags next = payments::newPayFlags(p);
        QStringList sets;
        static const char *const bodyFlags[3] = {"CPayFlag", "TPayFlag", "SPayFlag"};
        for (int b = 0; b < 3; ++b)
            if (p.ticks.body[size_t(b)] || (b == 2 && next.body[2] == QLatin1String("I"))) {
                sets << QString::fromLatin1(bodyFlags[b]) + QStringLiteral(" = ?");
                out.markPaidParams.push_back(next.body[size_t(b)]);
            }
        for (int n = 0; n < 3 && p.kind == data::BillKind::RealEstate; ++n)
            if (p.ticks.pay[size_t(n)]) {
                sets << k.instalmentFlags[n] + QStringLiteral(" = ?");
                out.markPaidParams.push_back(next.pay[size_t(n)]);
            }
        if (!sets.isEmpty()) {
            out.markPaidParams.push_back(p.billNo);
            out.markPaid =
                QStringLiteral("UPDATE %1 SET %2 WHERE BillNo = ?").arg(k.master, sets.join(QStringLiteral(", ")));
        }
        out.receipt = payments::receiptRow(p, QString());
        out.recnumAt = int(out.receipt.columns.indexOf(QStringLiteral("Recnum")));
        out.insert = bench::insertStatement(k.receipt, out.receipt.columns);
        return out;
    }

    /// False when a statement failed (its message printed).
    bool write(Planned &p)
    {
        bool ok = bare::exec(m_db, "BEGIN") == bare::OK;
        ok = ok && run(m_counter, {data::MaxReceiptCounter}) && bare::changes64(m_db) == 1;
        ok = ok && run(m_counterRead, {});
        p.receipt.values[size_t(p.recnumAt)] = data::ReceiptNumber(p.entryDate, m_first.toLongLong() - 1);
        ok = ok && run(m_lockMaster, {p.billNo});
        ok = ok && run(m_lockAdjust, {p.billNo});
        ok = ok && run(m_flags, {p.billNo});
        if (ok && m_adjusted)
            ok = run(m_snapshots, {p.billNo});
        if (ok && !p.markPaid.isEmpty())
            ok = run(p.markPaid, p.markPaidParams);
        ok = ok && run(p.insert, p.receipt.values);
        ok = ok && bare::exec(m_db, "COMMIT") == bare::OK;
        if (!ok) {
            std::fprintf(stderr, "bare write: %s\n", bare::errmsg(m_db));
            bare::exec(m_db, "ROLLBACK");
        }
        return ok;
    }

private:
    // Runs a statement with its values bound; its first field and whether its AdjFlag
    // is "A" are kept. Each statement is prepared once, at its first use, as the
    // program's connection keeps its own.
    bool run(const QString &sql, const db::Params &params)
    {
        bare::Stmt *s = m_kept.value(sql);
        bool ok = true;
        if (!s) {
            const QByteArray text = sql.toUtf8();
            ok = bare::prepare_v2(m_db, text.constData(), int(text.size()), &s, nullptr) == bare::OK;
            if (ok)
                m_kept.insert(sql, s);
        } else {
            bare::reset(s);
        }
        for (size_t i = 0; ok && i < params.size(); ++i)
            bare::bind_value(s, int(i + 1), params[i]);
        int rc = ok ? bare::step(s) : bare::ERROR;
        m_adjusted = false;
        for (bool first = true; rc == bare::ROW; rc = bare::step(s), first = false) {
            for (int c = 0; c < bare::column_count(s); ++c) {
                const unsigned char *v = bare::column_text(s, c);
                if (first && c == 0)
                    m_first = QByteArray(v ? reinterpret_cast<const char *>(v) : "");
                if (qstricmp(bare::column_name(s, c), "AdjFlag") == 0 && v && qstrcmp(reinterpret_cast<const char *>(v), "A") == 0)
                    m_adjusted = true;
            }
        }
        return rc == bare::DONE;
    }

    bare::Db *m_db = nullptr;
    QHash<QString, bare::Stmt *> m_kept;
    bool m_open = false;
    QByteArray m_first;
    bool m_adjusted = false;
    QString m_counter, m_counterRead, m_lockMaster, m_lockAdjust, m_flags, m_snapshots;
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

    // Unpaid bills, shuffled: a third for the window, a third for the program's write
    // with synchronous FULL and NORMAL, a third for the bare reads and write.
    const db::Recordset unpaid = MainConnection.query(QStringLiteral(
        "SELECT BillNo FROM ZRMaster WHERE TRIM(CPayFlag) = '' AND TRIM(TPayFlag) = '' AND TRIM(SPayFlag) = '' "
        "ORDER BY BillNo"));
    std::vector<QString> sample;
    for (const auto &row : unpaid.rows())
        sample.push_back(row[0].toString());
    std::mt19937 rng(7);
    std::shuffle(sample.begin(), sample.end(), rng);
    sample.resize(std::min<size_t>(sample.size(), size_t(bills) * 3));
    const size_t third = sample.size() / 3, bareFrom = 2 * third;

    ScriptedDialogs dialogs; // every box answered with its first button (Yes, OK)
    auto &f = instance<frmREReceivePayment>();
    BareReads reads(connection);
    BareWrite write(connection, sqlite);
    if (!reads.isOpen() || !write.isOpen()) {
        std::fprintf(stderr, "bare ODBC cannot prepare the lookup's reads or open on %s\n", qPrintable(connection));
        return 1;
    }
    std::unique_ptr<Direct> direct;
    if (dsn.isEmpty())
        direct = std::make_unique<Direct>(path);
    const data::DistrictContext &district = CurrentDistrict;
    const payments::Periods periods = payments::periodsFor(data::BillKind::RealEstate, district, core::today());
    // A payment of every body of the bill, as the window would have made it; none when
    // the bill is not found.
    const auto paymentOf = [&](const QString &billNo) -> std::optional<payments::Payment> {
        data::CurrentBillLookup found = data::loadCurrentBill(MainConnection, data::BillKind::RealEstate, billNo);
        if (!found.bill)
            return std::nullopt;
        payments::Payment p;
        p.billNo = billNo;
        p.control = found.bill->text(u"Control");
        p.received = core::today();
        p.ticks.body = {true, true, true};
        p.periods = periods;
        const db::Recordset &amounts = found.bill->hasSnapshot() ? found.bill->snapshots : found.bill->master;
        p.due = payments::amountsDue(data::BillKind::RealEstate, district, amounts, found.bill->master, periods,
                                     core::today());
        p.shownFlags = data::PayFlags::of(found.bill->master);
        p.shownAmounts = payments::shownAmounts(*found.bill);
        return p;
    };

    // The bare reads brought the rows the program reads for the bill.
    const auto sameRows = [](const QString &billNo, const RowCounts &bare) {
        const data::CurrentBillLookup found = data::loadCurrentBill(MainConnection, data::BillKind::RealEstate, billNo);
        const RowCounts program{found.bill ? 1 : 0, found.bill ? found.bill->snapshots.recordCount() : 0,
                                found.bill ? found.bill->addresses.recordCount() : 0, bare[Receipts]};
        if (program == bare)
            return true;
        std::fprintf(stderr, "bill %s: the bare reads brought %d, %d, %d rows, the program %d, %d, %d\n",
                     qPrintable(billNo), bare[0], bare[1], bare[2], program[0], program[1], program[2]);
        return false;
    };

    // Bill by bill, the sides in turn, so that what else the machine does (another
    // program writing to the disk) falls on all of them alike: the window's lookup and
    // Accept; the program's write alone, on SQLite with synchronous FULL and NORMAL in
    // turn (NORMAL as the driver would write by itself, FULL as the program runs); the
    // lookup's reads and the payment's write through bare ODBC, and on a file the reads
    // through sqlite3.
    std::vector<double> lookups, programReads, accepts, fullAccepts, normalAccepts, bareLookups, bareAccepts, directLookups;
    int refused = 0;
    QElapsedTimer t;
    for (size_t i = 0; i < third; ++i) {
        dialogs.clear();
        f.txtBillNo->setText(sample[i]);
        t.start();
        f.txtBillNo_LostFocus();
        lookups.push_back(ms(t));
        if (!f.isLoaded())
            return 2;
        if (f.billShown()) {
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
        } else if (refused++ == 0 && !dialogs.texts().isEmpty()) {
            std::printf("first refusal: %s\n", qPrintable(dialogs.texts().join(QStringLiteral(" | "))));
        }

        if (const std::optional<payments::Payment> p = paymentOf(sample[third + i])) {
            const bool normal = sqlite && i % 2 == 1;
            if (sqlite)
                MainConnection.execute(normal ? QStringLiteral("PRAGMA synchronous = NORMAL")
                                              : QStringLiteral("PRAGMA synchronous = FULL"));
            t.start();
            payments::writePayment(MainConnection, *p, core::today());
            (normal ? normalAccepts : fullAccepts).push_back(ms(t));
            if (normal)
                MainConnection.execute(QStringLiteral("PRAGMA synchronous = FULL"));
        }

        // The program's own reads of the bill, without the window, before the bare
        // reads of it (the bare side finds the pages read already).
        const QString &bareBill = sample[bareFrom + i];
        t.start();
        (void)data::loadCurrentBill(MainConnection, data::BillKind::RealEstate, bareBill);
        programReads.push_back(ms(t));
        t.start();
        const RowCounts bareRows = reads.lookup(bareBill.toUtf8());
        bareLookups.push_back(ms(t));
        if (direct) {
            t.start();
            const RowCounts directRows = direct->lookup(bareBill.toUtf8());
            directLookups.push_back(ms(t));
            if (directRows != bareRows) {
                std::fprintf(stderr, "sqlite3 and bare ODBC read other rows of bill %s\n", qPrintable(bareBill));
                return 1;
            }
        }
        if (!sameRows(bareBill, bareRows))
            return 1;
        if (const std::optional<payments::Payment> p = paymentOf(bareBill)) {
            BareWrite::Planned planned = BareWrite::plan(*p, core::today());
            t.start();
            if (!write.write(planned))
                return 1;
            bareAccepts.push_back(ms(t));
        }
    }

    std::printf("receive payment, real estate, on %s, %zu bills (%d not payable):\n", qPrintable(engine),
                lookups.size(), refused);
    std::printf("  leave bill box -> bill shown:  median %.2f ms (the reads bare %.3f ms", median(lookups),
                median(bareLookups));
    if (dsn.isEmpty())
        std::printf(", through sqlite3 %.3f ms", median(directLookups));
    std::printf(")\n");
    std::printf("  the program's reads alone:     median %.3f ms\n", median(programReads));
    std::printf("  Accept -> window cleared:      median %.2f ms (the write bare %.2f ms)\n", median(accepts),
                median(bareAccepts));
    if (sqlite)
        std::printf("  the program's write alone:     median %.3f ms synchronous FULL, %.3f ms NORMAL\n",
                    median(fullAccepts), median(normalAccepts));
    else
        std::printf("  the program's write alone:     median %.3f ms\n", median(fullAccepts));
    // The figures, one line each, for scripts: bare is the same reads or statements
    // through bare ODBC on the same driver. Names end in the engine's suffix.
    const std::string suffix = bench::figureSuffix(engine);
    const auto figure = [&suffix](const char *name, double programMs, double bareMs) {
        bench::ratioLine((name + suffix).c_str(), programMs / 1000, bareMs / 1000);
    };
    figure("billshown", median(lookups), median(bareLookups));
    if (dsn.isEmpty())
        figure("billshown_sqlite3", median(lookups), median(directLookups));
    // The lookup's reads as the program makes them, the window left out.
    figure("billshown_reads", median(programReads), median(bareLookups));
    figure("accept", median(accepts), median(bareAccepts));
    // The write as the program makes it (FULL) beside the driver's own setting (NORMAL).
    if (sqlite)
        figure("accept_sync_full", median(fullAccepts), median(normalAccepts));
    f.Unload();
    MainConnection.close();
    return 0;
}
