// Times the real-estate receive-payment window on a demo database: leaving the bill
// box until the bill is shown, and Accept until the window is cleared (no printing),
// each as a median over many bills, beside the same work done bare through ODBC on the
// driver the program uses, with the window's boxes as plain Qt widgets: the lookup's
// reads and the bill put in the boxes; the payment's statements in one transaction with
// the same bound values and the boxes cleared. Also the lookup's reads straight through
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
#include "connection.h"
#include "dates.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "frmREReceivePayment.h"
#include "paymentinfo.h"
#include "publicvariables.h"
#include "receivepayment.h"
#include "session.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QHash>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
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

// The same reads through bare ODBC on the bare side's connection (the one its payments
// are written on, as the window reads and writes on one): each statement prepared once,
// the keys bound as text, every field read as text, the deciding columns found by their
// names once.
class BareReads
{
public:
    explicit BareReads(SQLHDBC dbc) : m_open(dbc != SQL_NULL_HDBC)
    {
        for (int i = 0; m_open && i < 4; ++i) {
            SQLAllocHandle(SQL_HANDLE_STMT, dbc, &m_stmts[i]);
            m_open = SQL_SUCCEEDED(
                SQLPrepare(m_stmts[i], reinterpret_cast<SQLCHAR *>(const_cast<char *>(LookupSql[i])), SQL_NTS));
        }
        m_deciders.fill(0);
        for (int i = 0; m_open && i < Receipts; ++i) {
            SQLSMALLINT cols = 0;
            m_open = SQL_SUCCEEDED(SQLNumResultCols(m_stmts[i], &cols));
            for (SQLUSMALLINT c = 1; m_open && c <= SQLUSMALLINT(cols); ++c) {
                SQLCHAR name[256] = {};
                SQLSMALLINT nameLen = 0, type = 0, digits = 0, nullable = 0;
                SQLULEN size = 0;
                SQLDescribeCol(m_stmts[i], c, name, sizeof name, &nameLen, &type, &size, &digits, &nullable);
                m_names[size_t(i)].emplace_back(reinterpret_cast<const char *>(name));
                m_numbers[size_t(i)].push_back(type == SQL_DOUBLE || type == SQL_FLOAT || type == SQL_REAL ||
                                               type == SQL_NUMERIC || type == SQL_DECIMAL);
                for (int d = 0; i == Master && d < Deciders; ++d)
                    if (qstricmp(reinterpret_cast<const char *>(name), DeciderNames[d]) == 0)
                        m_deciders[size_t(d)] = c;
            }
            m_last[size_t(i)].resize(size_t(cols));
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

    /// The 0-based column of a field in a read's rows, -1 when its rows have none.
    int column(Read read, const char *name) const
    {
        const std::vector<std::string> &names = m_names[size_t(read)];
        for (size_t c = 0; c < names.size(); ++c)
            if (qstricmp(names[c].c_str(), name) == 0)
                return int(c);
        return -1;
    }
    /// Whether a column (0-based) of a read's rows holds a number with decimals.
    bool isNumber(Read read, int column) const { return m_numbers[size_t(read)][size_t(column)]; }
    /// The texts of the last row the master, snapshot or address read brought in the
    /// last lookup, by column.
    const std::vector<std::string> &lastRow(Read read) const { return m_last[size_t(read)]; }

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
                    if (i == Receipts)
                        continue;
                    std::string &text = m_last[size_t(i)][c - 1];
                    if (SQL_SUCCEEDED(rc) && ind >= 0)
                        text.assign(buf, std::min(size_t(ind), sizeof buf - 1));
                    else
                        text.clear();
                    if (i == Master)
                        for (int d = 0; d < Deciders; ++d)
                            if (m_deciders[size_t(d)] == c)
                                m[size_t(d)] = text;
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
    bool m_open = false;
    SQLHSTMT m_stmts[4] = {};
    std::array<SQLUSMALLINT, Deciders> m_deciders{};
    std::array<std::vector<std::string>, Receipts> m_names, m_last;
    std::array<std::vector<bool>, Receipts> m_numbers;
};

/// The payment's write through bare ODBC on a connection of its own, which the bare reads
/// use too: the statements writePayment runs, in its order and one transaction, with the
/// same values bound, and every field of its reads read as text. The values are worked
/// out before (plan), as values a bare program would have in hand; only the receipt's
/// number comes from the counter inside the transaction. The checks the program makes on
/// what it reads are comparisons of a few texts, left out.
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
    SQLHDBC handle() const { return m_open ? m_db->dbc : SQL_NULL_HDBC; }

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
                if (qstricmp(bare::column_name(s, c), "AdjFlag") == 0 && v &&
                    qstrcmp(reinterpret_cast<const char *>(v), "A") == 0)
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

/// The payment window's boxes as plain Qt widgets, with no form layer: a plain QWidget
/// holding a widget of the same Qt class (QLineEdit, QComboBox, QCheckBox, QLabel,
/// QPushButton, QGroupBox) for each of the window's, with its geometry, font, text and
/// state. show() puts a bill in them as the window does: the texts of the fields from
/// the bare reads' rows, the texts the window works out by its rules (amounts, totals,
/// the assessed total, the instalments) and the boxes it opens as given; clear() empties
/// them as the window's Clear Screen does.
class BareWindow
{
public:
    /// What the window worked out for a bill: the texts, ticks and states show() sets
    /// beside the fields' texts, in the order of the lists below.
    struct Worked
    {
        std::vector<QString> texts;
        QString instCaption;
        std::vector<bool> shown, enabled;
        std::vector<std::pair<Qt::CheckState, bool>> checks; ///< value, enabled
        std::vector<QString> sheets;
    };

    BareWindow(const frmREReceivePayment &f, const BareReads &reads) : m_root(new QWidget)
    {
        m_root->setGeometry(f.geometry());
        m_root->setFont(f.font());
        copyChildren(&f, m_root.get());
        const auto line = [this](const QWidget *w) { return static_cast<QLineEdit *>(m_twin.value(w)); };
        const auto twin = [this](const QWidget *w) { return m_twin.value(w); };
        // Each box a field's text shows in; the address rows override the owner's.
        const struct
        {
            const QWidget *box;
            const char *field;
            bool address;
        } fields[] = {{f.txtControl, "Control", false},
                      {f.txtName, "Name", true},
                      {f.txtCoOwner, "CoOwner", true},
                      {f.txtAddr1, "Addr1", true},
                      {f.txtAddr2, "Addr2", true},
                      {f.txtCity, "City", true},
                      {f.cboState, "State", true},
                      {f.txtZipCode, "ZipCode", true},
                      {f.txtZipCode2, "ZipCode2", true},
                      {f.txtMap, "Map", false},
                      {f.txtDesc1, "Desc1", false},
                      {f.txtDesc2, "Desc2", false},
                      {f.txtDesc3, "Desc3", false},
                      {f.txtDeedRef, "DeedRef", false},
                      {f.cboLandUse, "LandUse", false},
                      {f.txtAcreage, "Acreage", false},
                      {f.txtAssLand, "AssLand", false},
                      {f.txtAssImpr, "AssImpr", false},
                      {f.txtHSExclusion, "HSExclusion", false},
                      {f.txtFSExclusion, "FSExclusion", false},
                      {f.txtExcFace, "ExcFace", false}};
        for (const auto &b : fields) {
            FieldBox box;
            box.line = qobject_cast<QLineEdit *>(twin(b.box));
            box.combo = qobject_cast<QComboBox *>(twin(b.box));
            box.address = b.address;
            for (int r = 0; r < Receipts; ++r) {
                box.column[size_t(r)] = reads.column(Read(r), b.field);
                box.number[size_t(r)] = box.column[size_t(r)] >= 0 && reads.isNumber(Read(r), box.column[size_t(r)]);
            }
            m_fields.push_back(box);
        }
        for (int r = 0; r < Receipts; ++r) {
            m_hfFlag[size_t(r)] = reads.column(Read(r), "HFFlag");
            m_adjNoColumn[size_t(r)] = reads.column(Read(r), "AdjNo");
        }
        m_adjFlag = reads.column(Master, "AdjFlag");
        m_cAddrFlag = reads.column(Master, "CAddrFlag");
        m_billNo = line(f.txtBillNo);
        m_adjNo = line(f.txtAdjNo);
        m_hf = static_cast<QCheckBox *>(twin(f.chkHFFlag));

        // What the window works out, and where it shows it.
        m_workedSources = {f.txtAssTotal,   f.txtCTotal,     f.txtTTotal,     f.txtSTotal,
                           f.txtTotal,      f.txtAmount,     f.txtPayment1,   f.txtPayment2,
                           f.txtPayment3,   f.txtInstDFP1,   f.txtInstDFP2,   f.txtInstDFP3,
                           f.txtPayment1Pd, f.txtPayment2Pd, f.txtPayment3Pd, f.txtPaymentDate};
        for (int i = 0; i < int(data::info(data::BillKind::RealEstate).levyLines.size()); ++i) {
            m_workedSources.push_back(f.levyBox(i));
            m_enabledSources.push_back(f.levyBox(i));
        }
        m_enabledSources.push_back(f.cmdComments);
        m_shownSources = {f.fraInstallments, f.lblAdjustment, f.lblAddressChange, f.lblPaymentReceived};
        m_checkSources = {f.chkCounty, f.chkTwp, f.chkSchool, f.chkPay1, f.chkPay2, f.chkPay3};
        m_sheetSources = {f.txtPayment1, f.txtPayment2, f.txtPayment3};
        for (const QWidget *w : m_workedSources)
            m_worked.push_back(line(w));
        for (const QWidget *w : m_enabledSources)
            m_enabled.push_back(twin(w));
        for (const QWidget *w : m_shownSources)
            m_shown.push_back(twin(w));
        for (const QWidget *w : m_checkSources)
            m_checks.push_back(static_cast<QCheckBox *>(twin(w)));
        for (const QWidget *w : m_sheetSources)
            m_sheets.push_back(twin(w));
        m_instCaptionSource = f.lblInstPeriod;
        m_instCaption = static_cast<QLabel *>(twin(f.lblInstPeriod));
        m_instalments = {m_checks[3], m_checks[4], m_checks[5]};
        m_instBoxes = {line(f.txtPayment1),   line(f.txtPayment2),   line(f.txtPayment3),   line(f.txtInstDFP1),
                       line(f.txtInstDFP2),   line(f.txtInstDFP3),   line(f.txtPayment1Pd), line(f.txtPayment2Pd),
                       line(f.txtPayment3Pd), line(f.txtPaymentDate)};
        for (const QWidget *w : std::initializer_list<const QWidget *>{
                 f.cmdAccept, f.cmdPaymentInfo, f.cmdPrintPaymentInfo, f.txtPayor, f.txtPAddr1, f.txtPAddr2, f.txtPCity,
                 f.cboPState, f.txtPZipCode, f.txtPZipCode2, f.txtChecknum, f.txtAmount, f.cmdPrevPayor,
                 f.cmdPrevComments})
            m_opened.push_back(twin(w));
        m_query = twin(f.cmdQuery);
        m_queryEnabled = f.cmdQuery->isEnabled();
        m_focus = twin(f.txtPayor);
        // Clear Screen: the boxes it empties, and those it closes.
        for (const QWidget *w : std::initializer_list<const QWidget *>{
                 f.txtBillNo,   f.txtControl,     f.txtCoOwner,     f.txtMap,     f.txtDesc1,   f.txtDesc2,
                 f.txtDesc3,    f.txtDeedRef,     f.cboLandUse,     f.txtAcreage, f.txtAssLand, f.txtAssImpr,
                 f.txtAssTotal, f.txtHSExclusion, f.txtFSExclusion, f.txtExcFace, f.txtName,    f.txtAddr1,
                 f.txtAddr2,    f.txtCity,        f.cboState,       f.txtZipCode, f.txtZipCode2})
            m_cleared.push_back(twin(w));
        for (int i = 0; i < int(data::info(data::BillKind::RealEstate).levyLines.size()); ++i)
            m_cleared.push_back(twin(f.levyBox(i)));
        for (const QWidget *w : std::initializer_list<const QWidget *>{
                 f.txtCTotal, f.txtTTotal, f.txtSTotal, f.txtTotal, f.txtPayor, f.txtPAddr1, f.txtPAddr2, f.txtPCity,
                 f.cboPState, f.txtPZipCode, f.txtPZipCode2, f.txtChecknum, f.txtAmount})
            m_cleared.push_back(twin(w));
        for (const QWidget *w : std::initializer_list<const QWidget *>{
                 f.chkCounty, f.chkTwp, f.chkSchool, f.txtDate, f.txtPayor, f.txtPAddr1, f.txtPAddr2, f.txtPCity,
                 f.cboPState, f.txtPZipCode, f.txtPZipCode2, f.txtChecknum, f.txtAmount, f.cmdPrevPayor,
                 f.cmdPrevComments, f.cmdAccept, f.cmdComments, f.cmdPaymentInfo, f.cmdPrintPaymentInfo})
            m_closed.push_back(twin(w));
        for (QWidget *w : m_cleared)
            if (auto *l = qobject_cast<QLineEdit *>(w))
                m_clearedLines.push_back(l);
            else
                m_clearedCombos.push_back(static_cast<QComboBox *>(w));
        m_payor = line(f.txtPayor);
        m_checknum = line(f.txtChecknum);
    }

    /// The widgets of each kind, for the report.
    const QMap<QString, int> &kinds() const { return m_kinds; }

    /// What the program's window shows of the bill it shows now.
    Worked workedOut() const
    {
        Worked w;
        for (const QWidget *s : m_workedSources)
            w.texts.push_back(static_cast<const QLineEdit *>(s)->text());
        w.instCaption = m_instCaptionSource->text();
        for (const QWidget *s : m_shownSources)
            w.shown.push_back(!s->isHidden());
        for (const QWidget *s : m_enabledSources)
            w.enabled.push_back(s->isEnabled());
        for (const QWidget *s : m_checkSources)
            w.checks.emplace_back(static_cast<const QCheckBox *>(s)->checkState(), s->isEnabled());
        for (const QWidget *s : m_sheetSources)
            w.sheets.push_back(s->styleSheet());
        return w;
    }

    // A text set only when it differs, as the window's boxes do: QLineEdit lays its
    // text out again on every setText.
    static void setText(QLineEdit *box, const QString &t)
    {
        if (box->text() != t)
            box->setText(t);
    }
    static void setText(QComboBox *box, const QString &t)
    {
        if (box->currentText() != t)
            box->setEditText(t);
    }

    /// Shows the bill the bare reads brought last.
    void show(const QString &billNo, const BareReads &reads, const RowCounts &rows, const Worked &w)
    {
        const std::vector<std::string> &master = reads.lastRow(Master);
        const bool adjusted = m_adjFlag >= 0 && master[size_t(m_adjFlag)] == "A" && rows[Snapshots] > 0;
        const bool moved = m_cAddrFlag >= 0 && master[size_t(m_cAddrFlag)] == "A" && rows[Addresses] > 0;
        const Read current = adjusted ? Snapshots : Master;
        const auto text = [&](Read r, int column) {
            return column < 0 ? QString() : QString::fromUtf8(reads.lastRow(r)[size_t(column)]);
        };
        setText(m_billNo, billNo);
        for (const FieldBox &b : m_fields) {
            const Read r = b.address && moved ? Addresses : current;
            QString t;
            if (b.number[size_t(r)]) {
                const std::string &v = reads.lastRow(r)[size_t(b.column[size_t(r)])];
                if (!v.empty())
                    t = QString::number(std::strtod(v.c_str(), nullptr), 'g', 15);
            } else {
                t = text(r, b.column[size_t(r)]).trimmed();
            }
            if (b.line)
                setText(b.line, t);
            else
                setText(b.combo, t);
        }
        m_hf->setChecked(text(current, m_hfFlag[size_t(current)]).trimmed() == u"A");
        setText(m_adjNo, adjusted ? text(Snapshots, m_adjNoColumn[Snapshots]) : QString());
        for (size_t i = 0; i < m_worked.size(); ++i)
            setText(m_worked[i], w.texts[i]);
        if (m_instCaption->text() != w.instCaption)
            m_instCaption->setText(w.instCaption);
        for (size_t i = 0; i < m_sheets.size(); ++i)
            if (m_sheets[i]->styleSheet() != w.sheets[i])
                m_sheets[i]->setStyleSheet(w.sheets[i]);
        for (size_t i = 0; i < m_shown.size(); ++i)
            m_shown[i]->setVisible(w.shown[i]);
        for (size_t i = 0; i < m_checks.size(); ++i) {
            m_checks[i]->setCheckState(w.checks[i].first);
            m_checks[i]->setEnabled(w.checks[i].second);
        }
        for (size_t i = 0; i < m_enabled.size(); ++i)
            m_enabled[i]->setEnabled(w.enabled[i]);
        for (QWidget *o : m_opened)
            o->setEnabled(true);
        m_query->setEnabled(false);
        m_billNo->setEnabled(false);
        m_focus->setFocus(Qt::OtherFocusReason);
        m_ticks = {w.checks[0].first, w.checks[1].first, w.checks[2].first};
    }

    /// The payor and check number typed before Accept.
    void typePayor(const QString &payor, const QString &checknum)
    {
        setText(m_payor, payor);
        setText(m_checknum, checknum);
    }

    /// Empties the boxes as Clear Screen does.
    void clear()
    {
        m_hf->setChecked(false);
        for (QLineEdit *b : m_clearedLines)
            setText(b, QString());
        for (QComboBox *b : m_clearedCombos)
            setText(b, QString());
        if (!m_instCaption->text().isEmpty())
            m_instCaption->setText(QString());
        for (QCheckBox *c : m_instalments)
            c->setChecked(false);
        for (QLineEdit *b : m_instBoxes)
            setText(b, QString());
        for (QCheckBox *c : m_instalments)
            c->setEnabled(true);
        m_shown[0]->hide();
        m_billNo->setEnabled(true);
        for (QWidget *w : m_closed)
            w->setEnabled(false);
        m_query->setEnabled(m_queryEnabled);
        for (size_t b = 0; b < 3; ++b)
            m_checks[b]->setCheckState(m_ticks[b]);
        for (size_t i = 1; i < m_shown.size(); ++i)
            m_shown[i]->hide();
        m_billNo->setFocus(Qt::OtherFocusReason);
    }

    /// The first of the boxes whose text or state differs from the window's, empty when
    /// none does.
    QString differs() const
    {
        for (const auto &[from, to] : m_pairs)
            if (state(from) != state(to))
                return QStringLiteral("%1 (%2): the window \"%3\", bare \"%4\"")
                    .arg(from->objectName(), QString::fromLatin1(from->metaObject()->className()), state(from),
                         state(to));
        return QString();
    }

private:
    struct FieldBox
    {
        QLineEdit *line = nullptr;
        QComboBox *combo = nullptr;
        bool address = false;
        std::array<int, Receipts> column{};
        std::array<bool, Receipts> number{}; ///< shown as a plain number, as the driver's text may have decimals
    };

    static QString state(const QWidget *w)
    {
        QString t;
        if (auto *line = qobject_cast<const QLineEdit *>(w))
            t = line->text();
        else if (auto *combo = qobject_cast<const QComboBox *>(w))
            t = combo->currentText();
        else if (auto *check = qobject_cast<const QCheckBox *>(w))
            t = check->text() + QLatin1Char('=') + QString::number(int(check->checkState()));
        else if (auto *b = qobject_cast<const QAbstractButton *>(w))
            t = b->text();
        else if (auto *label = qobject_cast<const QLabel *>(w))
            t = label->text();
        else if (auto *g = qobject_cast<const QGroupBox *>(w))
            t = g->title();
        if (!w->isEnabled())
            t += QStringLiteral(" [disabled]");
        if (w->isHidden())
            t += QStringLiteral(" [hidden]");
        if (!w->styleSheet().isEmpty())
            t += QStringLiteral(" {") + w->styleSheet() + QLatin1Char('}');
        return t;
    }

    void copyChildren(const QWidget *from, QWidget *to)
    {
        for (QObject *o : from->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (!w || w->isWindow())
                continue;
            QWidget *copy = nullptr;
            if (auto *combo = qobject_cast<QComboBox *>(w)) {
                auto *n = new QComboBox(to);
                n->setEditable(combo->isEditable());
                for (int i = 0; i < combo->count(); ++i)
                    n->addItem(combo->itemText(i));
                if (n->isEditable()) {
                    n->lineEdit()->setReadOnly(combo->lineEdit()->isReadOnly());
                    n->lineEdit()->setMaxLength(combo->lineEdit()->maxLength());
                    n->setEditText(combo->currentText());
                }
                copy = n;
            } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
                auto *n = new QLineEdit(line->text(), to);
                n->setReadOnly(line->isReadOnly());
                n->setAlignment(line->alignment());
                n->setMaxLength(line->maxLength());
                copy = n;
            } else if (auto *check = qobject_cast<QCheckBox *>(w)) {
                auto *n = new QCheckBox(check->text(), to);
                n->setCheckState(check->checkState());
                copy = n;
            } else if (auto *b = qobject_cast<QPushButton *>(w)) {
                copy = new QPushButton(b->text(), to);
            } else if (auto *label = qobject_cast<QLabel *>(w)) {
                auto *n = new QLabel(label->text(), to);
                n->setAlignment(label->alignment());
                copy = n;
            } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
                copy = new QGroupBox(g->title(), to);
            } else {
                continue;
            }
            ++m_kinds[QString::fromLatin1(copy->metaObject()->className())];
            copy->setObjectName(w->objectName());
            copy->setGeometry(w->geometry());
            copy->setFont(w->font());
            copy->setPalette(w->palette());
            copy->setFocusPolicy(w->focusPolicy());
            copy->setStyleSheet(w->styleSheet());
            copy->setEnabled(w->isEnabledTo(from));
            copy->setHidden(w->isHidden());
            m_twin.insert(w, copy);
            m_pairs.emplace_back(w, copy);
            if (qobject_cast<QGroupBox *>(w))
                copyChildren(w, copy);
        }
    }

    std::unique_ptr<QWidget> m_root;
    QHash<const QWidget *, QWidget *> m_twin;
    std::vector<std::pair<const QWidget *, QWidget *>> m_pairs;
    QMap<QString, int> m_kinds;
    std::vector<FieldBox> m_fields;
    std::array<int, Receipts> m_hfFlag{}, m_adjNoColumn{};
    int m_adjFlag = -1, m_cAddrFlag = -1;
    QLineEdit *m_billNo = nullptr, *m_adjNo = nullptr, *m_payor = nullptr, *m_checknum = nullptr;
    QCheckBox *m_hf = nullptr;
    std::vector<const QWidget *> m_workedSources, m_enabledSources, m_shownSources, m_checkSources, m_sheetSources;
    std::vector<QLineEdit *> m_worked;
    std::vector<QWidget *> m_enabled, m_shown, m_sheets, m_opened, m_cleared, m_closed;
    std::vector<QCheckBox *> m_checks, m_instalments;
    std::vector<QLineEdit *> m_instBoxes, m_clearedLines;
    std::vector<QComboBox *> m_clearedCombos;
    const QLabel *m_instCaptionSource = nullptr;
    QLabel *m_instCaption = nullptr;
    QWidget *m_query = nullptr, *m_focus = nullptr;
    bool m_queryEnabled = false;
    std::array<Qt::CheckState, 3> m_ticks{};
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
    CurrentTaxYear =
        MainConnection.scalar(QStringLiteral("SELECT TaxYear FROM Millfile ORDER BY District, Ward, TaxYear LIMIT 1"))
            .toString();
    core::setToday(
        MainConnection.scalar(QStringLiteral("SELECT DiscDate FROM Millfile ORDER BY District, Ward, TaxYear LIMIT 1"))
            .toDate());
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
    BareWrite write(connection, sqlite);
    BareReads reads(write.handle());
    // The bench's own untimed reads (the payments it makes, the rows it checks) on a
    // connection of their own: the window's connection carries what the window does, as
    // the bare connection carries what the bare side does.
    db::Connection checks;
    checks.open(connection);
    if (!reads.isOpen() || !write.isOpen()) {
        std::fprintf(stderr, "bare ODBC cannot prepare the lookup's reads or open on %s\n", qPrintable(connection));
        return 1;
    }
    // The window's boxes as plain Qt widgets, made from the window as it opened.
    BareWindow bareWindow(f, reads);
    std::unique_ptr<Direct> direct;
    if (dsn.isEmpty())
        direct = std::make_unique<Direct>(path);
    const data::DistrictContext &district = CurrentDistrict;
    const payments::Periods periods = payments::periodsFor(data::BillKind::RealEstate, district, core::today());
    // A payment of every body of the bill, as the window would have made it; none when
    // the bill is not found.
    const auto paymentOf = [&](const QString &billNo) -> std::optional<payments::Payment> {
        data::CurrentBillLookup found = data::loadCurrentBill(checks, data::BillKind::RealEstate, billNo);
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
    const auto sameRows = [&checks](const QString &billNo, const RowCounts &bare) {
        const data::CurrentBillLookup found = data::loadCurrentBill(checks, data::BillKind::RealEstate, billNo);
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
    std::vector<double> lookups, programReads, accepts, fullAccepts, normalAccepts, bareLookups, bareShown, bareAccepts,
        directLookups, directShown;
    int refused = 0, compared = 0, withSnapshots = 0, withAddresses = 0;
    char firstCompared[512] = {};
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
        // What the window works out for the bill (amounts, totals, the boxes it opens),
        // from the window showing it before the bare side's time starts; and the
        // window's boxes then and once cleared, for the bare window to match.
        dialogs.clear();
        f.txtBillNo->setText(bareBill);
        f.txtBillNo_LostFocus();
        if (!f.isLoaded())
            return 2;
        const bool shown = f.billShown();
        const BareWindow::Worked worked = bareWindow.workedOut();
        const QString typedPayor = QStringLiteral("BENCH PAYOR"), typedChecknum = QStringLiteral("CASH");

        t.start();
        const RowCounts bareRows = reads.lookup(bareBill.toUtf8());
        const double readMs = ms(t);
        bareLookups.push_back(readMs);
        double showMs = 0;
        if (shown) {
            t.start();
            bareWindow.show(bareBill, reads, bareRows, worked);
            showMs = ms(t);
            bareShown.push_back(readMs + showMs);
            const QString differs = bareWindow.differs();
            if (!differs.isEmpty()) {
                std::fprintf(stderr, "bill %s shown: %s\n", qPrintable(bareBill), qPrintable(differs));
                return 1;
            }
            if (compared++ == 0)
                std::snprintf(firstCompared, sizeof firstCompared,
                              "bill %s: owner \"%s\", total \"%s\", amount \"%s\" in both", qPrintable(bareBill),
                              qPrintable(f.txtName->Text()), qPrintable(f.txtTotal->Text()),
                              qPrintable(f.txtAmount->Text()));
            withSnapshots += bareRows[Snapshots] > 0 ? 1 : 0;
            withAddresses += bareRows[Addresses] > 0 ? 1 : 0;
        }
        f.cmdClearScreen_Click();
        if (direct) {
            t.start();
            const RowCounts directRows = direct->lookup(bareBill.toUtf8());
            directLookups.push_back(ms(t));
            if (shown)
                directShown.push_back(directLookups.back() + showMs);
            if (directRows != bareRows) {
                std::fprintf(stderr, "sqlite3 and bare ODBC read other rows of bill %s\n", qPrintable(bareBill));
                return 1;
            }
        }
        if (!sameRows(bareBill, bareRows))
            return 1;
        if (const std::optional<payments::Payment> p = paymentOf(bareBill)) {
            BareWrite::Planned planned = BareWrite::plan(*p, core::today());
            if (shown)
                bareWindow.typePayor(typedPayor, typedChecknum);
            t.start();
            if (!write.write(planned))
                return 1;
            if (shown)
                bareWindow.clear();
            bareAccepts.push_back(ms(t));
            const QString differs = shown ? bareWindow.differs() : QString();
            if (!differs.isEmpty()) {
                std::fprintf(stderr, "bill %s cleared: %s\n", qPrintable(bareBill), qPrintable(differs));
                return 1;
            }
        }
    }

    // The bare window beside the window on a few adjusted bills and bills with an address
    // change (the sample may hold none): shown and cleared, nothing written; after the
    // timed bills, whose window they would leave with other ticks.
    int checkedAdjusted = 0, checkedMoved = 0;
    for (const char *flag : {"AdjFlag", "CAddrFlag"}) {
        const db::Recordset some =
            MainConnection.query(QStringLiteral("SELECT BillNo FROM ZRMaster WHERE %1 = ? ORDER BY BillNo LIMIT 20")
                                     .arg(QLatin1String(flag)),
                                 {QStringLiteral("A")});
        for (const auto &row : some.rows()) {
            const QString billNo = row[0].toString();
            dialogs.clear();
            f.txtBillNo->setText(billNo);
            f.txtBillNo_LostFocus();
            if (!f.isLoaded())
                return 2;
            if (!f.billShown())
                continue;
            const RowCounts rows = reads.lookup(billNo.toUtf8());
            bareWindow.show(billNo, reads, rows, bareWindow.workedOut());
            QString differs = bareWindow.differs();
            f.cmdClearScreen_Click();
            bareWindow.clear();
            if (differs.isEmpty())
                differs = bareWindow.differs();
            if (!differs.isEmpty()) {
                std::fprintf(stderr, "bill %s (%s A): %s\n", qPrintable(billNo), flag, qPrintable(differs));
                return 1;
            }
            ++(flag[0] == 'A' ? checkedAdjusted : checkedMoved);
        }
    }

    std::printf("receive payment, real estate, on %s, %zu bills (%d not payable):\n", qPrintable(engine),
                lookups.size(), refused);
    QStringList kinds;
    for (auto k = bareWindow.kinds().cbegin(); k != bareWindow.kinds().cend(); ++k)
        kinds << QStringLiteral("%1 %2").arg(k.value()).arg(k.key());
    std::printf("  the bare window: %s; its boxes matched the window's on %d bills shown (%d adjusted, %d with an "
                "address change) and cleared, and on %d adjusted and %d address-changed bills besides; %s\n",
                qPrintable(kinds.join(QStringLiteral(", "))), compared, withSnapshots, withAddresses, checkedAdjusted,
                checkedMoved, firstCompared);
    std::printf("  leave bill box -> bill shown:  median %.2f ms (bare %.3f ms, the reads bare %.3f ms",
                median(lookups), median(bareShown), median(bareLookups));
    if (dsn.isEmpty())
        std::printf(", through sqlite3 %.3f ms", median(directLookups));
    std::printf(")\n");
    std::printf("  the program's reads alone:     median %.3f ms\n", median(programReads));
    std::printf("  Accept -> window cleared:      median %.2f ms (the write and clearing bare %.2f ms)\n",
                median(accepts), median(bareAccepts));
    if (sqlite)
        std::printf("  the program's write alone:     median %.3f ms synchronous FULL, %.3f ms NORMAL\n",
                    median(fullAccepts), median(normalAccepts));
    else
        std::printf("  the program's write alone:     median %.3f ms\n", median(fullAccepts));
    // The figures, one line each, for scripts: bare is the same reads or statements
    // through bare ODBC on the same driver, and for the bill shown and Accept the same
    // texts set on the plain Qt window. Names end in the engine's suffix.
    const std::string suffix = bench::figureSuffix(engine);
    const auto figure = [&suffix](const char *name, double programMs, double bareMs) {
        bench::ratioLine((name + suffix).c_str(), programMs / 1000, bareMs / 1000);
    };
    figure("billshown", median(lookups), median(bareShown));
    if (dsn.isEmpty())
        figure("billshown_sqlite3", median(lookups), median(directShown));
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
