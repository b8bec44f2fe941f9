// Times a verify run on a large demo database, phase by phase, beside the same queries
// and statements run through bare ODBC on the same driver, and its log printed to "PDF File"
// beside the same lines drawn straight with QPainter on a QPdfWriter.
//
//   bench_verify [--parcels N] [--receipts N] [--snapshots N] [--runs N]
//   bench_verify --memory
//
// The demo database (default 100,000 parcels) gets N real-estate receipts (default
// 50,000) and a few hundred per-capita ones with the masters' pay flags, the county's
// distribution rows of most of them, some voids, and N snapshots (default 3,000); some
// of each damaged: flags without rows, snapshots of bills without adjustment,
// distributed receipts without their row or with other amounts, receipts of a bill gone.
// Each run verifies a fresh copy of it through the program's phases and another copy
// bare: the same block statements, the findings' lines made from the rows read and drawn
// straight.
//
// --memory measures the peak resident memory of a whole verify run as the window runs it
// (its log printed as it goes), over about 10,000 and 100,000 parcels with a receipt for
// every other bill, beside the same run bare, each side in a process of its own.

#include "benchdb.h"
#include "connection.h"
#include "databasefile.h"
#include "printers.h"
#include "publicvariables.h"
#include "tabledefinitions.h"
#include "verify.h"
#include "verifytexts.h"
#include "quotedfield.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "bareodbc.h"

#include <array>
#include <functional>
#include <cstdio>
#include <stdexcept>

namespace {

using bench::median;
using bench::seconds;
using data::BillKind;

/// Bare ODBC on a file, every field read as text.
class Bare
{
public:
    // Throws std::runtime_error through fail() when the file cannot be opened, so a Bare that
    // exists has an open connection.
    explicit Bare(const QString &path)
    {
        if (bare::open(bench::connectionString(path), &m_db) != bare::OK)
            fail();
        exec("PRAGMA synchronous = FULL"); // as the program's connection
    }
    ~Bare()
    {
        // Kept statements belong to the connection, so they are finalized before it is closed.
        for (bare::Stmt *st : std::as_const(m_kept))
            bare::finalize(st);
        bare::close(m_db);
    }
    Bare(const Bare &) = delete;
    Bare &operator=(const Bare &) = delete;

    void exec(const QString &sql) { run(sql, {}); }
    void exec(const char *sql) { exec(QString::fromLatin1(sql)); }
    /// Runs a statement with its values bound as the ODBC driver binds them; the rows, by column name.
    QList<QStringList> run(const QString &sql, const db::Params &params, QHash<QString, int> *columns = nullptr)
    {
        // One prepare, one run and one finalize for each call; the cost of preparing is part of
        // the measured time.
        bare::Stmt *st = prepare(sql);
        QList<QStringList> rows = run(st, params, columns);
        bare::finalize(st);
        return rows;
    }
    /// The same on a statement prepared at its first run and kept, as the program's walk keeps its own.
    QList<QStringList> runKept(const QString &sql, const db::Params &params, QHash<QString, int> *columns = nullptr)
    {
        // Keyed by the exact SQL text: a statement whose text differs in a single character gets
        // an entry of its own. The reference points into the hash, so the handle prepared below is
        // stored for the next run and for the destructor.
        bare::Stmt *&st = m_kept[sql];
        if (!st)
            st = prepare(sql);
        return run(st, params, columns);
    }
    QList<QStringList> run(const verify::Statement &s, QHash<QString, int> *columns = nullptr)
    {
        return run(s.sql, s.params, columns);
    }

private:
    // The length passed is that of the UTF-8 bytes, not of the QString's characters, which differ
    // as soon as the text leaves ASCII.
    bare::Stmt *prepare(const QString &sql)
    {
        bare::Stmt *st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (bare::prepare_v2(m_db, text.constData(), int(text.size()), &st, nullptr) != bare::OK)
            fail();
        return st;
    }
    QList<QStringList> run(bare::Stmt *st, const db::Params &params, QHash<QString, int> *columns)
    {
        // Params count from 0 and the statement's parameters from 1. Values go in as text whatever
        // their type.
        for (size_t i = 0; i < params.size(); ++i) {
            const QByteArray value = params[i].toString().toUtf8();
            bare::bind_text(st, int(i) + 1, value.constData(), int(value.size()), bare::TRANSIENT);
        }
        const int n = bare::column_count(st);
        // Names are stored in lower case, so lookups must use lower case too. The map is filled
        // before the first step and so is complete even when no row comes back. Of two columns
        // with the same name the later one wins.
        if (columns)
            for (int c = 0; c < n; ++c)
                columns->insert(QString::fromUtf8(bare::column_name(st, c)).toLower(), c);
        QList<QStringList> rows;
        int rc;
        // Leaves the loop at the first code that is not a row; rc then tells a finished statement
        // from a failed one.
        while ((rc = bare::step(st)) == bare::ROW) {
            QStringList row;
            row.reserve(n);
            // A null pointer from column_text becomes a null QString, not merely an empty one. The
            // isNull tests in sameAmount, bareReceipts, bareAdjustments, bareDistributions and
            // bareRowsWithoutBill depend on that difference.
            for (int c = 0; c < n; ++c)
                row << QString::fromUtf8(reinterpret_cast<const char *>(bare::column_text(st, c)));
            rows << row;
        }
        // Reset comes before the check of rc, so that a kept statement can be bound and run again.
        // By now the rows are copies, and no cursor stays open while the caller writes to the same
        // tables.
        bare::reset(st);
        if (rc != bare::DONE)
            fail();
        return rows;
    }
    [[noreturn]] void fail() const { throw std::runtime_error(bare::errmsg(m_db)); }
    bare::Db *m_db = nullptr;
    QHash<QString, bare::Stmt *> m_kept;
};

/// Receipts, distributions, voids and snapshots, some damaged, written straight into the file.
void addRows(const QString &path, int receipts, int snapshots)
{
    Bare b(path);
    // One transaction for all the inserts and updates: with synchronous FULL, a commit after each
    // statement would have to wait for the disk each time.
    b.exec("BEGIN");
    const auto sql = [&](const QString &text) { b.exec(text); };
    // Receipts of the first bills, at their faces; the masters show the payments.
    sql(QStringLiteral("INSERT INTO ZRReceipt (Recnum, BillNo, Control, Name, RDate, County, C1Face, C2Face, Twp, "
                       "S1Face, S2Face, S3Face, School, Sch1Face, CPayFlag, TPayFlag, SPayFlag, CDisbNum, TDisbNum, "
                       "SDisbNum) SELECT '2022' || printf('%08d', rowid), BillNo, Control, Name, '2022-04-15', County, "
                       "C1Face, C2Face, Twp, S1Face, S2Face, S3Face, School, Sch1Face, 'F', 'F', 'D', '      ', "
                       "'      ', '      ' FROM ZRMaster ORDER BY rowid LIMIT %1")
            .arg(receipts));
    // The masters get the same three flags as their receipts. Flags that no row supports are made
    // separately further down.
    sql(QStringLiteral("UPDATE ZRMaster SET CPayFlag = 'F', TPayFlag = 'F', SPayFlag = 'D' WHERE BillNo IN (SELECT "
                       "BillNo FROM ZRReceipt)"));
    // These receipts carry their county distribution number from the start, while the township's
    // and the school's stay blank. Recnum is the year and the rowid in eight digits: rowid 7 gives
    // '202200000007'.
    sql(QStringLiteral(
        "INSERT INTO PCReceipt (Recnum, BillNo, Control, Name, RDate, CPerCapita, TPerCapita, "
        "SPerCapita, CPayFlag, TPayFlag, SPayFlag, CDisbNum, TDisbNum, SDisbNum) SELECT '2022' || "
        "printf('%08d', rowid), BillNo, Control, Name, '2022-04-15', CPerCapita, TPerCapita, "
        "SPerCapita, 'F', 'F', 'F', '202201', '      ', '      ' FROM PCMaster ORDER BY rowid LIMIT 500"));
    sql(QStringLiteral("UPDATE PCMaster SET CPayFlag = 'F', TPayFlag = 'F', SPayFlag = 'F' WHERE BillNo IN (SELECT "
                       "BillNo FROM PCReceipt)"));
    // The county's distribution of four receipts in five.
    sql(QStringLiteral("UPDATE ZRReceipt SET CDisbNum = '202201' WHERE rowid % 5 <> 0"));
    for (const char *table : {"ZRDistribution", "PCDistribution"}) {
        const bool re = table[0] == 'Z';
        // The county's amounts are enough here: the rows are marked 'C', and bareDistributions
        // compares a body only when the row's CTS is that body's letter.
        const QString faces = re ? QStringLiteral("County, C1Face, C2Face") : QStringLiteral("CPerCapita");
        // The marker %2 stands in both the column list and the select list and is filled with the
        // same names, which keeps the two lists in step.
        sql(QStringLiteral("INSERT INTO %1 (CTS, Recnum, BillNo, Control, CPayFlag, TPayFlag, SPayFlag, %2) SELECT "
                           "'C', Recnum, BillNo, Control, CPayFlag, ' ', ' ', %2 FROM %3 WHERE CDisbNum = '202201'")
                .arg(QString::fromLatin1(table), faces,
                     re ? QStringLiteral("ZRReceipt") : QStringLiteral("PCReceipt")));
    }
    // Damaged: distribution rows lost or at other amounts.
    sql(QStringLiteral("DELETE FROM ZRDistribution WHERE Recnum IN (SELECT Recnum FROM ZRDistribution ORDER BY Recnum "
                       "LIMIT 20)"));
    // Taken from the far end of the Recnum order, among the rows that survived the delete, so a
    // receipt does not get both kinds of damage. The amount is off by 1, enough for the exact
    // comparison to see.
    sql(QStringLiteral("UPDATE ZRDistribution SET County = County + 1 WHERE Recnum IN (SELECT Recnum FROM "
                       "ZRDistribution ORDER BY Recnum DESC LIMIT 20)"));
    // Voids of some receipts, and a receipt again after each.
    sql(QStringLiteral("INSERT INTO ZRVoidReceipt (Recnum, BillNo, Control, VDate, SysDate) SELECT Recnum, BillNo, "
                       "Control, '2022-05-01', '2022-05-01' FROM ZRReceipt WHERE rowid % 100 = 7"));
    // Everything from the fifth character of Recnum is kept and the year replaced: the voided
    // '202200000107' is followed by '202300000107'. The new receipt has a county amount and a
    // county flag alone.
    sql(QStringLiteral("INSERT INTO ZRReceipt (Recnum, BillNo, Control, RDate, County, CPayFlag, TPayFlag, SPayFlag) "
                       "SELECT '2023' || substr(Recnum, 5), BillNo, Control, '2022-05-02', 1, 'F', ' ', ' ' FROM "
                       "ZRVoidReceipt"));
    // Snapshots: of adjusted bills, and of bills whose master shows none (removed).
    sql(QStringLiteral("INSERT INTO ZRAdjust (BillNo, AdjNo, Control, County, C1Face, School, AdjDate) SELECT BillNo, "
                       "99, Control, County, C1Face, School, '2022-03-01' FROM ZRMaster ORDER BY rowid LIMIT %1")
            .arg(snapshots));
    // Rowids 3, 23, 43 and so on are left out, so those bills have a snapshot but no flag from
    // this statement. They are the case bareAdjustments removes.
    sql(QStringLiteral("UPDATE ZRMaster SET AdjFlag = 'A' WHERE BillNo IN (SELECT BillNo FROM ZRAdjust) AND rowid % 20 "
                       "<> 3"));
    // Flags without their rows.
    sql(QStringLiteral("UPDATE ZRMaster SET AdjFlag = 'A', CAddrFlag = 'A', TPayFlag = 'P' WHERE rowid IN (SELECT "
                       "rowid FROM ZRMaster ORDER BY rowid DESC LIMIT 200)"));
    sql(QStringLiteral("UPDATE PCMaster SET CPayFlag = 'D' WHERE rowid IN (SELECT rowid FROM PCMaster ORDER BY rowid "
                       "DESC LIMIT 50)"));
    // Receipts of a bill number no master row has.
    sql(QStringLiteral("UPDATE ZRReceipt SET BillNo = 'GONE' || substr(BillNo, 5) WHERE rowid % 1000 = 11"));
    // Texts a file cannot carry: a line break, a quote before a comma.
    sql(QStringLiteral("UPDATE ZRMaster SET Desc2 = 'LOT' || char(10) || '4' WHERE rowid % 4000 = 9"));
    sql(QStringLiteral("UPDATE ZRReceipt SET Name = 'SMITH\", JOHN' WHERE rowid % 10000 = 3"));
    b.exec("COMMIT");
}

// Null, empty and all-space flags count alike. Cleared flags are written as one space, so a test
// for empty text alone would take them as set.
bool isBlank(const QString &flag)
{
    return flag.trimmed().isEmpty();
}

/// What a verify found: its boxes' texts and its log's lines, to compare the program's
/// with the bare run's. Drawn as it goes onto pages when given, and then kept only
/// while keep is set.
struct Found
{
    QStringList boxes, lines;
    bench::BarePages *pages = nullptr;
    bool keep = true;

    // Boxes are windows' texts and not log lines, so they are not drawn on the pages even when
    // there are some.
    void box(const QString &text)
    {
        if (keep)
            boxes << text;
    }
    // Four lines for each finding, the last one empty to set it apart from the next. The wording
    // must equal the program's log lines, since main compares the two lists text for text.
    void finding(const QString &what, bool repaired, const QString &action)
    {
        for (const QString &line :
             {what, repaired ? QStringLiteral("Status: REPAIRED") : QStringLiteral("Status: NOT REPAIRED"),
              QStringLiteral("Action required by user: ") + action, QString()}) {
            if (pages) {
                // Checked before each line, not before each finding, so a finding can begin on one
                // page and end on the next. The bare log in main breaks its pages by the same
                // test.
                if (pages->y() + pages->lineHeight() > pages->pageHeight())
                    pages->newPage();
                pages->line(line);
            }
            if (keep)
                lines << line;
        }
    }
};

/// A block's rows and the places of the columns it names.
struct Block
{
    QList<QStringList> rows;
    QHash<QString, int> columns;
    // The name must be in lower case, as run() stores it. A column the block does not have gives
    // -1, which must not be used as an index.
    int operator()(const char *name) const { return columns.value(QString::fromLatin1(name), -1); }
};

/// The walk bare: the same block statements, each prepared once and rebound, each block
/// after the last row of the one before.
void bareWalk(Bare &b, const verify::Walk &w, const std::function<void(const Block &, int)> &each)
{
    // Holds the key of the last row handed on. It starts out unset, which stands for the beginning
    // of the table.
    db::Value after;
    for (int rows = verify::BlockRows;;) {
        const verify::Statement st = w.block(after, rows);
        Block block;
        // The block is read to its end before the callback sees it, so the callback may update or
        // delete in the table being walked.
        block.rows = b.runKept(st.sql, st.params, &block.columns);
        const int n = int(block.rows.size());
        // A full block may have more behind it, a shorter one is the last. When the rows end
        // exactly at a block's edge, one more block is read and comes back empty.
        const bool more = n == rows;
        const int key = block.columns.value(w.keyField.toLower());
        int taken = n;
        // The last group of a full block may go on in the next one, so its rows are held back and
        // read again with it. With blocks of 4 and the keys A A B B, taken falls to 2, the
        // callback gets the two A rows, and the next block starts after A.
        if (more && w.wholeGroups) {
            const QString last = block.rows[n - 1][key].toCaseFolded();
            while (taken > 0 && block.rows[taken - 1][key].toCaseFolded() == last)
                --taken;
            // The whole block is a single group, so its end is not in sight. The same place is
            // read again with twice the rows, 4 then 8 then 16, until another key or the end of
            // the table shows up. Without this, after would not move and the loop would not end.
            if (taken == 0) {
                rows *= 2;
                continue;
            }
        }
        if (taken > 0) {
            // The callback gets taken and not just the block, because the rows from taken on
            // belong to the next block and would otherwise be handled twice.
            each(block, taken);
            after = block.rows[taken - 1][key];
        }
        if (!more)
            return;
        // A size enlarged for one big group goes back to normal for the following blocks.
        rows = verify::BlockRows;
    }
}

/// Where the rows of the bill at first end.
int billEnd(const QList<QStringList> &rows, int first, int column, int taken)
{
    // Needs first below taken and the rows of a bill next to each other. Bill numbers are compared
    // without regard to case, as bareWalk does for its groups. For the bills 7 7 8 and first 0 the
    // result is 2, one past the last row of bill 7.
    const QString bill = rows[first][column].toCaseFolded();
    int end = first;
    while (end < taken && rows[end][column].toCaseFolded() == bill)
        ++end;
    return end;
}

/// The faces compared for each body, county first.
std::array<QStringList, 3> faces(BillKind kind)
{
    // The three lists stand in the order of PayFlags, and callers use one index for both. The
    // names are in lower case because they are looked up in a block's column map.
    if (kind == BillKind::PerCapita)
        return {
            QStringList{QStringLiteral("cpercapita")}, {QStringLiteral("tpercapita")}, {QStringLiteral("spercapita")}};
    return {QStringList{QStringLiteral("county"), QStringLiteral("c1face"), QStringLiteral("c2face")},
            {QStringLiteral("twp"), QStringLiteral("s1face"), QStringLiteral("s2face"), QStringLiteral("s3face")},
            {QStringLiteral("school"), QStringLiteral("sch1face")}};
}
// County, township, school: the same index picks the flag here, the amounts in faces(), and the
// body, action and CTS texts in the phases.
const std::array<const char *, 3> PayFlags{"cpayflag", "tpayflag", "spayflag"};

/// Amounts as stored; a null on either side is no difference.
bool sameAmount(const QString &a, const QString &b)
{
    // Compared as numbers, so "12.5" and "12.50" are the same amount although the texts differ. No
    // tolerance is applied.
    return a.isNull() || b.isNull() || a.toDouble() == b.toDouble();
}

QString kindPrefix(BillKind kind)
{
    return kind == BillKind::RealEstate ? QStringLiteral("Real Estate Bill # ") : QStringLiteral("Per Capita Bill # ");
}

/// The repairs bare: the same lock, walk and repair statements, the same findings.
void bareRepairs(Bare &b, BillKind kind, Found &found)
{
    const bool re = kind == BillKind::RealEstate;
    const QString prefix = kindPrefix(kind);
    // The township is written in capitals for real estate and in mixed case for per capita. The
    // letters matter, because the lines are compared exactly with the program's.
    const std::array<QString, 3> body{QStringLiteral("COUNTY"),
                                      re ? QStringLiteral("TOWNSHIP") : QStringLiteral("Township"),
                                      QStringLiteral("SCHOOL")};
    const std::array<QString, 3> action{QStringLiteral("Re-enter the county receipt."),
                                        QStringLiteral("Re-enter the township receipt."),
                                        QStringLiteral("Re-enter the school receipt.")};
    b.exec("BEGIN");
    // Run inside the transaction and before the first block is read, so that the reads and the
    // clears based on them belong to one transaction.
    b.run(verify::lockStatement(kind));
    // A flat list of pairs, the finding at even places and its action at odd ones; the loop after
    // the commit relies on that.
    QStringList findings; // what, action: printed once committed
    // Writes a single space, which isBlank takes as no flag. The new value is bound before the
    // bill number.
    const auto clear = [&](const char *column, const QString &bill) {
        b.run(verify::clearFlagStatement(kind, QString::fromLatin1(column)), {QStringLiteral(" "), bill});
    };
    bareWalk(b, verify::repairWalk(kind), [&](const Block &k, int taken) {
        const int bill = k("billno"), adj = k("adjflag"), addr = k("caddrflag"), snap = k("hassnapshot"),
                  address = k("hasaddress");
        // Column places are looked up once for each block instead of once for each row. The
        // matching column has the flag's name with "carried" behind it, such as cpayflagcarried.
        std::array<int, 3> flag{}, carried{};
        for (size_t i = 0; i < 3; ++i) {
            flag[i] = k(PayFlags[i]);
            carried[i] = k.columns.value(QString::fromLatin1(PayFlags[i]) + QStringLiteral("carried"));
        }
        for (int i = 0; i < taken; ++i) {
            const QStringList &r = k.rows[i];
            // Fields are read as text, so the computed columns are compared with "0" and not with
            // a number. The flag must be exactly "A".
            if (r[adj] == u"A" && r[snap] == u"0") {
                clear("AdjFlag", r[bill]);
                findings << QStringLiteral("Bill # ") + r[bill] + QStringLiteral(" has an incomplete ADJUSTMENT.")
                         << QStringLiteral("Re-enter the adjustment.");
            }
            if (r[addr] == u"A" && r[address] == u"0") {
                clear("CAddrFlag", r[bill]);
                findings << prefix + r[bill] + QStringLiteral(" has an incomplete ADDRESS CHANGE.")
                         << QStringLiteral("Re-enter the address change.");
            }
            for (size_t f = 0; f < 3; ++f) {
                const QString value = r[flag[f]].trimmed();
                // A blank flag or an X in either case claims no receipt, and anything but "0" in
                // the carried column means that something supports the flag. A master with
                // TPayFlag 'P' and tpayflagcarried "0" passes all three tests: its flag is cleared
                // and a TOWNSHIP RECEIPT finding made.
                if (value.isEmpty() || value.compare(u"X", Qt::CaseInsensitive) == 0 || r[carried[f]] != u"0")
                    continue;
                clear(PayFlags[f], r[bill]);
                findings << prefix + r[bill] + QStringLiteral(" has an incomplete ") + body[f] +
                                QStringLiteral(" RECEIPT.")
                         << action[f];
            }
        }
    });
    b.exec("COMMIT");
    // Findings are made after the commit, so a failed statement, which throws, leaves none for
    // repairs that were not kept. One bill can give up to five: adjustment, address change and
    // three receipts.
    for (qsizetype i = 0; i + 1 < findings.size(); i += 2)
        found.finding(findings[i], true, findings[i + 1]);
}

void bareReceipts(Bare &b, BillKind kind, Found &found)
{
    const QString boxStart = kind == BillKind::RealEstate ? QStringLiteral("Receipts for Bill # ")
                                                          : QStringLiteral("PC Receipts for Bill # ");
    b.exec("BEGIN");
    // The rows it returns are not used here; running it keeps its cost in the time of this phase.
    b.run(verify::receiptsWithoutBillNo(kind));
    bareWalk(b, verify::receiptWalk(kind), [&](const Block &k, int taken) {
        const int bill = k("billno"), flag = k("masterflag"), master = k("masterbillno"), voided = k("voided");
        // Goes bill by bill, from one bill's first row to the next one's. Whole bills in each
        // block are what this loop needs, since the state below starts afresh for each bill.
        for (int first = 0; first < taken;) {
            const int end = billEnd(k.rows, first, bill, taken);
            int last = 0; // 0 none, 1 standing, 2 voided
            bool mismatch = false;
            for (int i = first; i < end; ++i) {
                // Set when any row follows a standing receipt. Standing then standing is a
                // mismatch, voided then standing is not. Must come before last is updated, as it
                // looks at the row before.
                mismatch = mismatch || last == 1;
                last = k.rows[i][voided] == u"1" ? 2 : 1;
            }
            // The master's flag is the same on all the rows of a bill, so the first row is enough.
            const bool paid = !isBlank(k.rows[first][flag]);
            if (!paid && last == 1)
                mismatch = true;
            // Comes last and overrides the tests before it: with the flag set and the last receipt
            // voided, no box is shown. For the rows standing, voided, mismatch was true after the
            // loop and is false from here.
            if (paid && last == 2)
                mismatch = false;
            // Receipts whose bill has no master row are passed over here and reported by
            // bareRowsWithoutBill. There is one box for each receipt of the bill, so three
            // receipts give the same box three times.
            if (mismatch && !k.rows[first][master].isNull())
                for (int i = first; i < end; ++i)
                    found.box(boxStart + k.rows[first][master] + QStringLiteral(" do not match. Call Support."));
            first = end;
        }
    });
    b.exec("COMMIT");
}

void bareAdjustments(Bare &b, BillKind kind, Found &found)
{
    const QString boxStart = kind == BillKind::RealEstate ? QStringLiteral("RE Receipts for Bill # ")
                                                          : QStringLiteral("PC Receipts for Bill # ");
    const std::array<QStringList, 3> compared = faces(kind);
    b.exec("BEGIN");
    b.run(verify::lockStatement(kind));
    // Collected during the walk and handed to found after the commit, findings first and boxes
    // after them, whatever order the bills had.
    QStringList findings, boxes;
    // A second cursor beside the one inside bareWalk. It holds the last bill of the block before,
    // so that the receipts read cover the same stretch of bills as the snapshots.
    db::Value after;
    bareWalk(b, verify::snapshotWalk(kind), [&](const Block &k, int taken) {
        const int bill = k("billno"), flag = k("masterflag"), master = k("masterbillno");
        const QString last = k.rows[taken - 1][bill];
        Block receipts;
        receipts.rows = b.run(verify::receiptsToCompare(kind, after, last).sql,
                              verify::receiptsToCompare(kind, after, last).params, &receipts.columns);
        // Moved on only after both calls above have used the old value; sooner, the range would be
        // empty.
        after = last;
        QHash<QString, int> lastReceipt;
        const int receiptBill = receipts("billno");
        // Later rows replace earlier ones, so the map ends up with the last receipt of each bill
        // in the order the statement returns them.
        for (int i = 0; i < receipts.rows.size(); ++i)
            lastReceipt.insert(receipts.rows[i][receiptBill].toCaseFolded(), i);
        for (int first = 0; first < taken;) {
            const int end = billEnd(k.rows, first, bill, taken);
            const QStringList &row = k.rows[first];
            // The master exists but shows no adjustment: the bill's snapshots are removed by one
            // statement, while the findings count one for each snapshot row. A bill without a
            // master row takes neither branch.
            if (!row[master].isNull() && isBlank(row[flag])) {
                b.run(verify::snapshotRemoval(kind), {row[bill]});
                for (int i = first; i < end; ++i)
                    findings << kindPrefix(kind) + row[master] + QStringLiteral(" has an incomplete ADJUSTMENT.");
            } else if (const auto r = lastReceipt.constFind(row[bill].toCaseFolded());
                       !row[master].isNull() && r != lastReceipt.cend()) {
                const QStringList &receipt = receipts.rows[*r];
                // The bill's last snapshot is set against its last receipt; earlier snapshots are
                // not compared.
                const QStringList &snapshot = k.rows[end - 1];
                bool differs = false;
                for (size_t f = 0; f < 3; ++f) {
                    // A body the receipt does not show as paid is left out, so its amounts may
                    // differ without a box. One differing amount in a paid body is enough.
                    if (isBlank(receipt[receipts(PayFlags[f])]))
                        continue;
                    for (const QString &face : compared[f])
                        differs = differs ||
                                  !sameAmount(snapshot[k.columns.value(face)], receipt[receipts.columns.value(face)]);
                }
                // One box for each snapshot of the bill, though only the last was compared.
                if (differs)
                    for (int i = first; i < end; ++i)
                        boxes << boxStart + k.rows[i][bill] +
                                     QStringLiteral(" do not match adjusted amounts. Call Support.");
            }
            first = end;
        }
    });
    b.exec("COMMIT");
    for (const QString &f : findings)
        found.finding(f, true, QStringLiteral("Re-enter the adjustment."));
    for (const QString &box : boxes)
        found.box(box);
}

void bareDistributions(Bare &b, BillKind kind, Found &found)
{
    const bool re = kind == BillKind::RealEstate;
    const std::array<QStringList, 3> compared = faces(kind);
    const std::array<QString, 3> cts{QStringLiteral("C"), QStringLiteral("T"), QStringLiteral("S")};
    b.exec("BEGIN");
    // Follows the walk as in bareAdjustments, here by receipt number, so that each block of
    // receipts is matched with the distribution rows of the same range.
    db::Value after;
    bareWalk(b, verify::distributedReceipts(kind), [&](const Block &k, int taken) {
        const int recnum = k("recnum"), bill = k("billno");
        const QString last = k.rows[taken - 1][recnum];
        const verify::Statement st = verify::distributionRows(kind, after, last);
        after = last;
        Block rows;
        rows.rows = b.run(st.sql, st.params, &rows.columns);
        QHash<QString, int> first;
        const int rowRecnum = rows("recnum"), rowCts = rows("cts");
        // Goes backwards because insert replaces: of the rows 0 and 1 for one receipt, 1 is put in
        // first and 0 then takes its place, so the first row is the one compared.
        for (int i = int(rows.rows.size()); i-- > 0;)
            first.insert(rows.rows[i][rowRecnum].toCaseFolded(), i);
        for (int i = 0; i < taken; ++i) {
            const QStringList &r = k.rows[i];
            // Blank numbers for all three bodies mean the receipt was not distributed, and no
            // distribution row is expected. A single number is enough to look for one.
            if (isBlank(r[k("cdisbnum")]) && isBlank(r[k("tdisbnum")]) && isBlank(r[k("sdisbnum")]))
                continue;
            const auto row = first.constFind(r[recnum].toCaseFolded());
            // The rows addRows deletes from ZRDistribution end up here. There is nothing to
            // compare, so the receipt gets this box and no other.
            if (row == first.cend()) {
                found.box((re ? QStringLiteral("Real Estate Distribution Record for Receipt # ")
                              : QStringLiteral("Per Capita Distribution Record for Receipt # ")) +
                          r[recnum] + QStringLiteral(" can not be found in the Distribution File. Call Support."));
                continue;
            }
            const QStringList &d = rows.rows[*row];
            bool differs = false;
            for (size_t f = 0; f < 3; ++f) {
                const int flag = k(PayFlags[f]);
                // A distribution row speaks for one body, named by its CTS letter, so at most one
                // of the three turns compares anything. A county row at 101 for a receipt at 100
                // differs; the same receipt's township amounts are not looked at.
                if (d[rowCts] != cts[f] || isBlank(r[flag]))
                    continue;
                for (const QString &face : compared[f])
                    differs = differs || !sameAmount(r[k.columns.value(face)], d[rows.columns.value(face)]);
                // The flag letters must agree as well as the amounts, and here too a null on
                // either side is no difference.
                const QString &theirs = d[rows(PayFlags[f])];
                differs = differs || (!r[flag].isNull() && !theirs.isNull() && r[flag] != theirs);
            }
            if (differs)
                found.box((re ? QStringLiteral("RE Receipts for Bill # ") : QStringLiteral("PC Receipts for Bill # ")) +
                          r[bill] + QStringLiteral(" do not match distribution amounts. Call Support."));
        }
    });
    b.exec("COMMIT");
}

void bareRowsWithoutBill(Bare &b, BillKind kind, Found &found)
{
    const QString words = kind == BillKind::RealEstate ? QStringLiteral("Real Estate ") : QStringLiteral("Per Capita ");
    b.exec("BEGIN");
    // The order of the walks is the order of the findings, which main compares with the program's.
    const std::array<std::pair<verify::Walk, QString>, 3> walks{
        std::pair{verify::receiptsWithoutBill(kind), QStringLiteral("Receipt # ")},
        std::pair{verify::snapshotsWithoutBill(kind), QStringLiteral("Adjustment # ")},
        std::pair{verify::addressesWithoutBill(kind), QStringLiteral("Address Change # ")}};
    for (const auto &[w, what] : walks)
        bareWalk(b, w, [&](const Block &k, int taken) {
            for (int i = 0; i < taken; ++i) {
                // Columns are taken by place: 0 is the row's own number and 1 its bill number. A
                // null bill number gets its own wording, while a number such as the ones addRows
                // starts with GONE is shown as not on file.
                const QStringList &r = k.rows[i];
                // Passed as not repaired: this phase reads and reports, and changes no row.
                found.finding(words + what + r[0] +
                                  (r[1].isNull() ? QStringLiteral(" has no bill number.")
                                                 : QStringLiteral(" is for Bill # ") + r[1] +
                                                       QStringLiteral(", which is not on file.")),
                              false, QStringLiteral("Call Support. Nothing was deleted."));
            }
        });
    b.exec("COMMIT");
}

/// The stored texts a file cannot carry: the same walks, one box naming the first rows.
void bareUnwritableTexts(Bare &b, BillKind kind, Found &found)
{
    constexpr int NamedRows = 20;
    QStringList named;
    int count = 0;
    b.exec("BEGIN");
    for (const verify::TextTable &t : verify::textTables(kind)) {
        // The walk's columns are the table's keys, then the bill number, then the texts. With two
        // keys the bill is column 2 and the texts begin at 3, so column 4 is named by t.texts[1].
        const int bill = int(t.keys.size()), texts = bill + 1;
        bareWalk(b, verify::textWalk(t), [&](const Block &k, int taken) {
            for (int r = 0; r < taken; ++r) {
                const QStringList &row = k.rows[r];
                for (int i = texts; i < row.size(); ++i) {
                    const QString fault = core::quotedFieldFault(row[i]);
                    // The count goes up for every fault, also past the limit, because the
                    // increment stands before the comparison. It counts texts and not rows: a row
                    // with two bad texts counts twice.
                    if (!fault.isEmpty() && ++count <= NamedRows)
                        named << QStringLiteral("%1, bill %2: %3 holds %4")
                                     .arg(t.table, row[bill].trimmed(), t.texts[i - texts], fault);
                }
            }
        });
    }
    b.exec("COMMIT");
    if (count == 0)
        return;
    // With 23 faults, 20 are named and the last entry reads "... and 3 more." The count runs over
    // all the tables of this kind of bill, which share one box.
    if (count > NamedRows)
        named << QStringLiteral("... and %1 more.").arg(count - NamedRows);
    found.box(QStringLiteral("These stored texts hold a line break, a double quote followed by a comma, or a "
                             "character the files' code page does not have, which a distribution file or the "
                             "returns file cannot carry: the file that would carry one is not written until it is "
                             "corrected.\n\n") +
              named.join(u'\n'));
}

using BarePhase = void (*)(Bare &, BillKind, Found &);
// One for each of verify::phases(), in its order.
const std::array<BarePhase, 6> BarePhases{bareRepairs,       bareReceipts,        bareAdjustments,
                                          bareDistributions, bareRowsWithoutBill, bareUnwritableTexts};

// Seconds, one entry for each round in every list; main prints the medians. The total is timed on
// its own and not summed from the others.
struct Times
{
    std::vector<double> repairs, receipts, adjustments, distributions, orphans, texts, log, definitions, compaction,
        total;
};

/// What the program found, as the window plays it: boxes' texts and the log's lines.
void play(const verify::Events &events, Found &found)
{
    // Keeps the order in which the phases reported, which the comparison with the bare run needs.
    // A box gives one text, a finding the lines the log would show.
    for (const verify::Event &e : events) {
        if (const auto *box = std::get_if<verify::Box>(&e))
            found.box(box->text);
        else if (found.keep)
            found.lines << verify::linesOf(std::get<verify::Finding>(e));
    }
}

/// One side of the memory figure: a whole verify of the file, as the window runs it
/// (the log printed as the findings come), or the same bare.
int memorySide(const QString &side, const QString &path, const QTemporaryDir &tmp)
{
    // Any side other than "program" runs bare. The caller gives each side its own copy of the
    // file, because both change it.
    if (side == u"program") {
        MainConnection.open(bench::connectionString(path));
        report::PageFrame log(print::currentPrinter(), verify::logSetup());
        verify::beginLog(log);
        verify::Counts counts;
        // The findings are printed as each batch arrives and not collected, so the peak does not
        // include a list of them.
        const verify::Run run{
            MainConnection, counts, QStringLiteral("Township"), {}, [&](const verify::Events &events) {
                verify::printFindings(log, events);
            }};
        // Each phase does real estate and then per capita before the next phase starts, the same
        // nesting as on the bare side and in main.
        for (verify::Phase phase : verify::phases())
            for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita})
                phase(run, kind);
        log.endDocument();
        const utilities::Tightened tightened = utilities::tightenTableDefinitions(MainConnection, {});
        // The program's connection is closed before the file is compacted through a connection of
        // its own.
        MainConnection.close();
        db::Connection own;
        own.open(bench::connectionString(path));
        if (!tightened.ok() || !utilities::compactDatabase(own).isEmpty())
            return 1;
    } else {
        bench::BarePages pages(tmp.filePath(QStringLiteral("bare.pdf")), 8);
        // With this and keep off below, neither the drawn texts nor the findings are held in
        // memory, to match the program's side, which prints as it goes.
        pages.setKeepTexts(false);
        Found found;
        found.pages = &pages;
        found.keep = false;
        {
            // The inner block closes this connection, and with it the kept statements, before the
            // file is opened again for VACUUM.
            Bare b(path);
            for (BarePhase phase : BarePhases)
                for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita})
                    phase(b, kind, found);
        }
        pages.end();
        // The tables are rebuilt and the file compacted by the engine on both sides; bare,
        // the compaction stands for both.
        Bare b(path);
        b.exec("VACUUM");
    }
    // Printed at the very end, so that the peak covers the definitions and the compaction as well
    // as the phases.
    bench::printPeak(0);
    return 0;
}

/// The memory figures: a database of about parcels with a receipt for every other bill,
/// verified by each side in a process of its own.
void memoryFigures()
{
    for (int parcels : {10000, 100000}) {
        QTemporaryDir folder;
        const QString made = bench::makeDemo(folder, parcels);
        // For 10,000 parcels that is 5,000 receipts and 333 snapshots, for 100,000 parcels 50,000
        // and 3,333.
        addRows(made, parcels / 2, parcels / 30);
        double peak[2] = {0, 0};
        int i = 0;
        // The program goes first and the bare run second; memoryLine below takes peak[0] and
        // peak[1] in that order. Building the database happens in this process and so does not
        // count in either peak.
        for (const QString &side : {QStringLiteral("program"), QStringLiteral("bare")}) {
            const QString copy = folder.filePath(side + QStringLiteral(".db"));
            QFile::copy(made, copy);
            peak[i++] = bench::memorySide(side, {copy}).first;
        }
        bench::memoryLine("verify_" + std::to_string(parcels), peak[0], peak[1]);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is created, which picks its platform plugin then. No display
    // is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int parcels = bench::intOption(args, "--parcels", 100000);
    const int receipts = bench::intOption(args, "--receipts", 50000);
    const int snapshots = bench::intOption(args, "--snapshots", 3000);
    const int runs = bench::intOption(args, "--runs", 3);

    QTemporaryDir tmp;
    // Sends the PDF output to the temporary folder, which goes away with tmp. It is set before a
    // printer is selected on either path below.
    qputenv("TAXCOLLECTOR_PDFFOLDER", tmp.filePath(QStringLiteral("pdf")).toUtf8());
    // A process started for the memory figures ends here, before any demo database is built, which
    // would spoil its peak. It takes the database's path from the last argument.
    if (const QString side = bench::textOption(args, "--memory-side"); !side.isEmpty()) {
        if (!print::selectPrinter(QStringLiteral("PDF File")))
            return 1;
        return memorySide(side, args.last(), tmp);
    }
    if (args.contains(QStringLiteral("--memory"))) {
        memoryFigures();
        return 0;
    }
    const QString made = bench::makeDemo(tmp, parcels);
    QElapsedTimer t;
    t.start();
    addRows(made, receipts, snapshots);
    std::printf("added %d receipts, their distributions and voids, %d snapshots, damaged rows: %.2f s\n", receipts,
                snapshots, seconds(t));
    if (!print::selectPrinter(QStringLiteral("PDF File"))) {
        std::fprintf(stderr, "no PDF File printer\n");
        return 1;
    }

    Times program, bare;
    for (int round = 0; round < runs; ++round) {
        const QString mine = tmp.filePath(QStringLiteral("program.db")),
                      theirs = tmp.filePath(QStringLiteral("bare.db"));
        // QFile::copy does not overwrite, so the files of the round before are removed first. Both
        // sides then start from the same damaged database, since a verify repairs what it finds.
        QFile::remove(mine);
        QFile::remove(theirs);
        if (!QFile::copy(made, mine) || !QFile::copy(made, theirs)) {
            std::fprintf(stderr, "cannot copy the database\n");
            return 1;
        }

        // The program: its phases on its connection, the log, the definitions, the compaction.
        QElapsedTimer all;
        all.start();
        MainConnection.open(bench::connectionString(mine));
        verify::Counts counts;
        verify::Events events;
        // Events are collected instead of printed at once, so that the phases and the log can be
        // timed apart.
        const verify::Run run{
            MainConnection, counts, QStringLiteral("Township"), {}, [&](const verify::Events &e) { events << e; }};
        const std::array<std::vector<double> *, 6> programTimes{&program.repairs,     &program.receipts,
                                                                &program.adjustments, &program.distributions,
                                                                &program.orphans,     &program.texts};
        const QList<verify::Phase> phases = verify::phases();
        // Times and bare phases are matched with the program's phases by place alone. A phase
        // added on one side would be timed against the wrong one or run past the arrays, so the
        // bench stops instead.
        if (size_t(phases.size()) != programTimes.size() || size_t(phases.size()) != BarePhases.size()) {
            std::fprintf(stderr, "the verify has %lld phases, the bench times %zu\n", (long long)phases.size(),
                         programTimes.size());
            return 1;
        }
        for (qsizetype p = 0; p < phases.size(); ++p) {
            t.restart();
            for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita})
                phases[p](run, kind);
            programTimes[size_t(p)]->push_back(seconds(t));
        }
        t.restart();
        {
            // The frame is closed and destroyed inside the block, so the time taken after it
            // includes finishing the PDF.
            report::PageFrame frame(print::currentPrinter(), verify::logSetup());
            verify::beginLog(frame);
            verify::printFindings(frame, events);
            frame.endDocument();
        }
        program.log.push_back(seconds(t));
        Found mineFound;
        // Done between two timed steps: it is not part of the log's time, though the total's clock
        // keeps running.
        play(events, mineFound);
        t.restart();
        const utilities::Tightened tightened = utilities::tightenTableDefinitions(MainConnection, {});
        program.definitions.push_back(seconds(t));
        // Closed outside the timed steps and before the compaction, which works through a
        // connection of its own.
        MainConnection.close();
        t.restart();
        db::Connection own;
        own.open(bench::connectionString(mine));
        const QString compacted = utilities::compactDatabase(own);
        own.close();
        program.compaction.push_back(seconds(t));
        program.total.push_back(seconds(all));
        // Checked after the times are stored; a failure ends the bench, so no medians come from a
        // verify that did not finish.
        if (!tightened.ok() || !compacted.isEmpty()) {
            std::fprintf(stderr, "the verify failed: %s%s\n", qPrintable(tightened.failure), qPrintable(compacted));
            return 1;
        }

        // Bare: the same statements through bare ODBC, the findings' lines made from its
        // rows and drawn straight.
        all.restart();
        // No pages are set, so the findings are only kept as lines here and drawn later under the
        // log's own time.
        Found theirFound;
        {
            Bare b(theirs);
            const std::array<std::vector<double> *, 6> bareTimes{&bare.repairs,       &bare.receipts, &bare.adjustments,
                                                                 &bare.distributions, &bare.orphans,  &bare.texts};
            for (size_t p = 0; p < BarePhases.size(); ++p) {
                t.restart();
                for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita})
                    BarePhases[p](b, kind, theirFound);
                bareTimes[p]->push_back(seconds(t));
            }
            t.restart();
            bench::BarePages pages(tmp.filePath(QStringLiteral("bare.pdf")), 8);
            // The page break is tested before each line, so a line is not drawn past the foot of
            // the page.
            for (const QString &line : theirFound.lines) {
                if (pages.y() + pages.lineHeight() > pages.pageHeight())
                    pages.newPage();
                pages.line(line);
            }
            pages.end();
            bare.log.push_back(seconds(t));
            t.restart();
            // Replays on the bare copy the statements the program's run reported, so both sides
            // rebuild the same tables. Each entry holds one table's statements and gets a
            // transaction of its own.
            for (const QStringList &table : tightened.statements) {
                b.exec("BEGIN IMMEDIATE");
                for (const QString &sql : table)
                    b.exec(sql);
                b.exec("COMMIT");
            }
            bare.definitions.push_back(seconds(t));
        }
        t.restart();
        {
            // A new connection, opened after the one above is closed, as on the program's side.
            // Opening and closing it count in the time.
            Bare b(theirs);
            b.exec("VACUUM");
            // Run for its cost; the rows it returns are not looked at.
            b.exec("PRAGMA integrity_check");
        }
        bare.compaction.push_back(seconds(t));
        bare.total.push_back(seconds(all));
        std::printf("round %d: program %.2f s, bare %.2f s; %lld log lines, %lld boxes, %lld tables rebuilt\n",
                    round + 1, program.total.back(), bare.total.back(), (long long)mineFound.lines.size(),
                    (long long)mineFound.boxes.size(), (long long)tightened.rebuilt.size());
        // Texts, order and number must all agree. If they differ, the two sides did not do the
        // same work and their times cannot be compared, so the bench fails before any ratio is
        // printed.
        if (mineFound.lines != theirFound.lines || mineFound.boxes != theirFound.boxes) {
            std::fprintf(stderr, "the program and the bare run found different things: lines %s; boxes %s\n",
                         qPrintable(bench::firstDifference(mineFound.lines, theirFound.lines)),
                         qPrintable(bench::firstDifference(mineFound.boxes, theirFound.boxes)));
            return 1;
        }
    }
    // The median of the rounds is used, so one slow round out of three does not move the figure.
    bench::ratioLine("verify_repairs", median(program.repairs), median(bare.repairs));
    bench::ratioLine("verify_receipts", median(program.receipts), median(bare.receipts));
    bench::ratioLine("verify_adjustments", median(program.adjustments), median(bare.adjustments));
    bench::ratioLine("verify_distributions", median(program.distributions), median(bare.distributions));
    bench::ratioLine("verify_rows_without_bill", median(program.orphans), median(bare.orphans));
    bench::ratioLine("verify_unwritable_texts", median(program.texts), median(bare.texts));
    bench::ratioLine("verify_log_pdf_vs_qt", median(program.log), median(bare.log));
    bench::ratioLine("verify_definitions", median(program.definitions), median(bare.definitions));
    bench::ratioLine("verify_compaction", median(program.compaction), median(bare.compaction));
    bench::ratioLine("verify", median(program.total), median(bare.total));
    return 0;
}
