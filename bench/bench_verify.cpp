// Times a verify run on a large demo database, phase by phase, beside the same queries
// and statements run through bare ODBC on the same driver, and its log printed to "PDF File"
// beside the same lines drawn straight with QPainter on a QPdfWriter.
//
//   bench_verify [--parcels N] [--receipts N] [--snapshots N] [--runs N]
//
// The demo database (default 100,000 parcels) gets N real-estate receipts (default
// 50,000) and a few hundred per-capita ones with the masters' pay flags, the county's
// distribution rows of most of them, some voids, and N snapshots (default 3,000); some
// of each damaged: flags without rows, snapshots of bills without adjustment,
// distributed receipts without their row or with other amounts. Each run verifies a
// fresh copy of it through the program's phases and another copy bare.

#include "benchdb.h"
#include "databasefile.h"
#include "printers.h"
#include "publicvariables.h"
#include "tabledefinitions.h"
#include "verify.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "bareodbc.h"

#include <array>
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
    explicit Bare(const QString &path)
    {
        if (bare::open(bench::connectionString(path), &m_db) != bare::OK)
            fail();
        exec("PRAGMA synchronous = FULL"); // as the program's connection
    }
    ~Bare() { bare::close(m_db); }
    Bare(const Bare &) = delete;
    Bare &operator=(const Bare &) = delete;

    void exec(const QString &sql) { run(sql, {}); }
    void exec(const char *sql) { exec(QString::fromLatin1(sql)); }
    /// Runs a statement with its values bound as the ODBC driver binds them; the rows, by column name.
    QList<QStringList> run(const QString &sql, const db::Params &params, QHash<QString, int> *columns = nullptr)
    {
        bare::Stmt *st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (bare::prepare_v2(m_db, text.constData(), int(text.size()), &st, nullptr) != bare::OK)
            fail();
        for (size_t i = 0; i < params.size(); ++i) {
            const QByteArray value = params[i].toString().toUtf8();
            bare::bind_text(st, int(i) + 1, value.constData(), int(value.size()), bare::TRANSIENT);
        }
        const int n = bare::column_count(st);
        if (columns)
            for (int c = 0; c < n; ++c)
                columns->insert(QString::fromUtf8(bare::column_name(st, c)).toLower(), c);
        QList<QStringList> rows;
        int rc;
        while ((rc = bare::step(st)) == bare::ROW) {
            QStringList row;
            row.reserve(n);
            for (int c = 0; c < n; ++c)
                row << QString::fromUtf8(reinterpret_cast<const char *>(bare::column_text(st, c)));
            rows << row;
        }
        bare::finalize(st);
        if (rc != bare::DONE)
            fail();
        return rows;
    }
    QList<QStringList> run(const verify::Statement &s, QHash<QString, int> *columns = nullptr)
    {
        return run(s.sql, s.params, columns);
    }

private:
    [[noreturn]] void fail() const { throw std::runtime_error(bare::errmsg(m_db)); }
    bare::Db *m_db = nullptr;
};

/// Receipts, distributions, voids and snapshots, some damaged, written straight into the file.
void addRows(const QString &path, int receipts, int snapshots)
{
    Bare b(path);
    b.exec("BEGIN");
    const auto sql = [&](const QString &text) { b.exec(text); };
    // Receipts of the first bills, at their faces; the masters show the payments.
    sql(QStringLiteral("INSERT INTO ZRReceipt (Recnum, BillNo, Control, Name, RDate, County, C1Face, C2Face, Twp, "
                       "S1Face, S2Face, S3Face, School, Sch1Face, CPayFlag, TPayFlag, SPayFlag, CDisbNum, TDisbNum, "
                       "SDisbNum) SELECT '2022' || printf('%08d', rowid), BillNo, Control, Name, '2022-04-15', County, "
                       "C1Face, C2Face, Twp, S1Face, S2Face, S3Face, School, Sch1Face, 'F', 'F', 'D', '      ', "
                       "'      ', '      ' FROM ZRMaster ORDER BY rowid LIMIT %1")
            .arg(receipts));
    sql(QStringLiteral("UPDATE ZRMaster SET CPayFlag = 'F', TPayFlag = 'F', SPayFlag = 'D' WHERE BillNo IN (SELECT "
                       "BillNo FROM ZRReceipt)"));
    sql(QStringLiteral("INSERT INTO PCReceipt (Recnum, BillNo, Control, Name, RDate, CPerCapita, TPerCapita, "
                       "SPerCapita, CPayFlag, TPayFlag, SPayFlag, CDisbNum, TDisbNum, SDisbNum) SELECT '2022' || "
                       "printf('%08d', rowid), BillNo, Control, Name, '2022-04-15', CPerCapita, TPerCapita, "
                       "SPerCapita, 'F', 'F', 'F', '202201', '      ', '      ' FROM PCMaster ORDER BY rowid LIMIT 500"));
    sql(QStringLiteral("UPDATE PCMaster SET CPayFlag = 'F', TPayFlag = 'F', SPayFlag = 'F' WHERE BillNo IN (SELECT "
                       "BillNo FROM PCReceipt)"));
    // The county's distribution of four receipts in five.
    sql(QStringLiteral("UPDATE ZRReceipt SET CDisbNum = '202201' WHERE rowid % 5 <> 0"));
    for (const char *table : {"ZRDistribution", "PCDistribution"}) {
        const bool re = table[0] == 'Z';
        const QString faces = re ? QStringLiteral("County, C1Face, C2Face") : QStringLiteral("CPerCapita");
        sql(QStringLiteral("INSERT INTO %1 (CTS, Recnum, BillNo, Control, CPayFlag, TPayFlag, SPayFlag, %2) SELECT "
                           "'C', Recnum, BillNo, Control, CPayFlag, ' ', ' ', %2 FROM %3 WHERE CDisbNum = '202201'")
                .arg(QString::fromLatin1(table), faces, re ? QStringLiteral("ZRReceipt") : QStringLiteral("PCReceipt")));
    }
    // Damaged: distribution rows lost or at other amounts.
    sql(QStringLiteral("DELETE FROM ZRDistribution WHERE Recnum IN (SELECT Recnum FROM ZRDistribution ORDER BY Recnum "
                       "LIMIT 20)"));
    sql(QStringLiteral("UPDATE ZRDistribution SET County = County + 1 WHERE Recnum IN (SELECT Recnum FROM "
                       "ZRDistribution ORDER BY Recnum DESC LIMIT 20)"));
    // Voids of some receipts, and a receipt again after each.
    sql(QStringLiteral("INSERT INTO ZRVoidReceipt (Recnum, BillNo, Control, VDate, SysDate) SELECT Recnum, BillNo, "
                       "Control, '2022-05-01', '2022-05-01' FROM ZRReceipt WHERE rowid % 100 = 7"));
    sql(QStringLiteral("INSERT INTO ZRReceipt (Recnum, BillNo, Control, RDate, County, CPayFlag, TPayFlag, SPayFlag) "
                       "SELECT '2023' || substr(Recnum, 5), BillNo, Control, '2022-05-02', 1, 'F', ' ', ' ' FROM "
                       "ZRVoidReceipt"));
    // Snapshots: of adjusted bills, and of bills whose master shows none (removed).
    sql(QStringLiteral("INSERT INTO ZRAdjust (BillNo, AdjNo, Control, County, C1Face, School, AdjDate) SELECT BillNo, "
                       "99, Control, County, C1Face, School, '2022-03-01' FROM ZRMaster ORDER BY rowid LIMIT %1")
            .arg(snapshots));
    sql(QStringLiteral("UPDATE ZRMaster SET AdjFlag = 'A' WHERE BillNo IN (SELECT BillNo FROM ZRAdjust) AND rowid % 20 "
                       "<> 3"));
    // Flags without their rows.
    sql(QStringLiteral("UPDATE ZRMaster SET AdjFlag = 'A', CAddrFlag = 'A', TPayFlag = 'P' WHERE rowid IN (SELECT "
                       "rowid FROM ZRMaster ORDER BY rowid DESC LIMIT 200)"));
    sql(QStringLiteral("UPDATE PCMaster SET CPayFlag = 'D' WHERE rowid IN (SELECT rowid FROM PCMaster ORDER BY rowid "
                       "DESC LIMIT 50)"));
    b.exec("COMMIT");
}

bool isBlank(const QString &flag)
{
    return flag.trimmed().isEmpty();
}

/// What one verify found, to compare the program's with the bare run's.
struct Found
{
    long long repairs = 0, boxes = 0, removed = 0;
    bool operator==(const Found &) const = default;
};

/// The repairs bare: the same lock, walk and repair statements.
void bareRepairs(Bare &b, BillKind kind, Found &found)
{
    b.exec("BEGIN");
    b.run(verify::lockStatement(kind));
    QHash<QString, int> col;
    const QList<QStringList> rows = b.run(verify::repairWalk(kind), &col);
    const std::array<const char *, 3> flags{"cpayflag", "tpayflag", "spayflag"};
    const auto clear = [&](const char *column, const QString &bill) {
        b.run(verify::clearFlagStatement(kind, QString::fromLatin1(column)), {QStringLiteral(" "), bill});
        ++found.repairs;
    };
    for (const QStringList &r : rows) {
        const QString bill = r[col[QStringLiteral("billno")]];
        if (r[col[QStringLiteral("adjflag")]] == u"A" && r[col[QStringLiteral("hassnapshot")]] == u"0")
            clear("AdjFlag", bill);
        if (r[col[QStringLiteral("caddrflag")]] == u"A" && r[col[QStringLiteral("hasaddress")]] == u"0")
            clear("CAddrFlag", bill);
        for (const char *flag : flags) {
            const QString value = r[col[QString::fromLatin1(flag)]].trimmed();
            if (!value.isEmpty() && value != u"X" && r[col[QString::fromLatin1(flag) + QStringLiteral("carried")]] == u"0")
                clear(flag, bill);
        }
    }
    b.exec("COMMIT");
}

void bareReceipts(Bare &b, BillKind kind, Found &found)
{
    b.exec("BEGIN");
    QHash<QString, int> col;
    const QList<QStringList> rows = b.run(verify::receiptWalk(kind), &col);
    b.exec("COMMIT");
    const int bill = col[QStringLiteral("billno")], flag = col[QStringLiteral("masterflag")],
              master = col[QStringLiteral("masterbillno")], voided = col[QStringLiteral("voided")];
    for (qsizetype first = 0; first < rows.size();) {
        qsizetype end = first;
        int last = 0; // 0 none, 1 standing, 2 voided
        bool mismatch = false;
        while (end < rows.size() && rows[end][bill].toCaseFolded() == rows[first][bill].toCaseFolded()) {
            mismatch = mismatch || last == 1;
            last = rows[end][voided] == u"1" ? 2 : 1;
            ++end;
        }
        const bool paid = !isBlank(rows[first][flag]);
        if (!paid && last == 1)
            mismatch = true;
        if (paid && last == 2)
            mismatch = false;
        if (mismatch && !rows[first][master].isEmpty())
            found.boxes += end - first;
        first = end;
    }
}

void bareAdjustments(Bare &b, BillKind kind, Found &found)
{
    b.exec("BEGIN");
    b.run(verify::lockStatement(kind));
    QHash<QString, int> scol, rcol;
    const QList<QStringList> snapshots = b.run(verify::snapshotWalk(kind), &scol);
    const QList<QStringList> receipts = b.run(verify::receiptsToCompare(kind), &rcol);
    QHash<QString, qsizetype> last;
    for (qsizetype i = 0; i < receipts.size(); ++i)
        last.insert(receipts[i][rcol[QStringLiteral("billno")]].toCaseFolded(), i);
    const QString face = kind == BillKind::RealEstate ? QStringLiteral("county") : QStringLiteral("cpercapita");
    const int bill = scol[QStringLiteral("billno")], flag = scol[QStringLiteral("masterflag")];
    for (qsizetype first = 0; first < snapshots.size();) {
        qsizetype end = first;
        while (end < snapshots.size() && snapshots[end][bill].toCaseFolded() == snapshots[first][bill].toCaseFolded())
            ++end;
        if (isBlank(snapshots[first][flag])) {
            b.run(verify::snapshotRemoval(kind), {snapshots[first][bill]});
            found.removed += end - first;
        } else if (const auto r = last.constFind(snapshots[first][bill].toCaseFolded()); r != last.cend()) {
            const QStringList &receipt = receipts[*r];
            if (!isBlank(receipt[rcol[QStringLiteral("cpayflag")]])
                && receipt[rcol[face]].toDouble() != snapshots[end - 1][scol[face]].toDouble())
                found.boxes += end - first;
        }
        first = end;
    }
    b.exec("COMMIT");
}

void bareDistributions(Bare &b, BillKind kind, Found &found)
{
    b.exec("BEGIN");
    QHash<QString, int> rcol, dcol;
    const QList<QStringList> receipts = b.run(verify::distributedReceipts(kind), &rcol);
    const QList<QStringList> rows = b.run(verify::distributionRows(kind), &dcol);
    b.exec("COMMIT");
    QHash<QString, qsizetype> first;
    for (qsizetype i = rows.size(); i-- > 0;)
        first.insert(rows[i][dcol[QStringLiteral("recnum")]].toCaseFolded(), i);
    const QString face = kind == BillKind::RealEstate ? QStringLiteral("county") : QStringLiteral("cpercapita");
    for (const QStringList &r : receipts) {
        bool distributed = false;
        for (const char *key : {"cdisbnum", "tdisbnum", "sdisbnum"})
            distributed = distributed || !isBlank(r[rcol[QString::fromLatin1(key)]]);
        if (!distributed)
            continue;
        const auto row = first.constFind(r[rcol[QStringLiteral("recnum")]].toCaseFolded());
        if (row == first.cend()) {
            ++found.boxes;
            continue;
        }
        const QStringList &d = rows[*row];
        if (d[dcol[QStringLiteral("cts")]] == u"C" && !isBlank(r[rcol[QStringLiteral("cpayflag")]])
            && (r[rcol[face]].toDouble() != d[dcol[face]].toDouble()
                || r[rcol[QStringLiteral("cpayflag")]] != d[dcol[QStringLiteral("cpayflag")]]))
            ++found.boxes;
    }
}

struct Times
{
    std::vector<double> repairs, receipts, adjustments, distributions, log, definitions, compaction, total;
};

/// Prints the findings on the log's printer; the lines printed, the empty ones too.
QStringList printLog(const verify::Events &events)
{
    report::PageFrame frame(print::currentPrinter(), verify::logSetup());
    verify::beginLog(frame);
    verify::printFindings(frame, events);
    frame.endDocument();
    QStringList lines;
    for (const verify::Event &e : events)
        if (const auto *f = std::get_if<verify::Finding>(&e))
            lines << f->what << QStringLiteral("Status: REPAIRED") << f->action << QString();
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int parcels = bench::intOption(args, "--parcels", 100000);
    const int receipts = bench::intOption(args, "--receipts", 50000);
    const int snapshots = bench::intOption(args, "--snapshots", 3000);
    const int runs = bench::intOption(args, "--runs", 3);

    QTemporaryDir tmp;
    qputenv("TAXCOLLECTOR_PDFFOLDER", tmp.filePath(QStringLiteral("pdf")).toUtf8());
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

    using Phase = verify::Events (*)(const verify::Run &, BillKind);
    Times program, bare;
    for (int round = 0; round < runs; ++round) {
        const QString mine = tmp.filePath(QStringLiteral("program.db")), theirs = tmp.filePath(QStringLiteral("bare.db"));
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
        const verify::Run run{MainConnection, counts, QStringLiteral("Township"), {}};
        verify::Events events;
        Found mineFound;
        const auto phase = [&](Phase p, std::vector<double> &times) {
            t.restart();
            for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita})
                events << p(run, kind);
            times.push_back(seconds(t));
        };
        phase(verify::repairIncompleteTransactions, program.repairs);
        phase(verify::crossReferenceReceipts, program.receipts);
        phase(verify::crossReferenceAdjustments, program.adjustments);
        phase(verify::crossReferenceDistributions, program.distributions);
        for (const verify::Event &e : events) {
            if (std::holds_alternative<verify::Box>(e))
                ++mineFound.boxes;
            else if (std::get<verify::Finding>(e).what.endsWith(QLatin1String("ADJUSTMENT."))
                     && std::get<verify::Finding>(e).what.startsWith(QLatin1String("Real Estate")))
                ++mineFound.removed;
            else
                ++mineFound.repairs;
        }
        t.restart();
        const QStringList lines = printLog(events);
        program.log.push_back(seconds(t));
        t.restart();
        const utilities::Tightened tightened = utilities::tightenTableDefinitions(MainConnection, {});
        program.definitions.push_back(seconds(t));
        MainConnection.close();
        t.restart();
        db::Connection own;
        own.open(bench::connectionString(mine));
        const QString compacted = utilities::compactDatabase(own);
        own.close();
        program.compaction.push_back(seconds(t));
        program.total.push_back(seconds(all));
        if (!tightened.ok() || !compacted.isEmpty()) {
            std::fprintf(stderr, "the verify failed: %s%s\n", qPrintable(tightened.failure), qPrintable(compacted));
            return 1;
        }

        // Bare: the same statements through bare ODBC, the same lines drawn straight.
        all.restart();
        Found theirFound;
        {
            Bare b(theirs);
            const auto timed = [&](void (*f)(Bare &, BillKind, Found &), std::vector<double> &times) {
                t.restart();
                for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita})
                    f(b, kind, theirFound);
                times.push_back(seconds(t));
            };
            timed(bareRepairs, bare.repairs);
            timed(bareReceipts, bare.receipts);
            timed(bareAdjustments, bare.adjustments);
            timed(bareDistributions, bare.distributions);
            t.restart();
            bench::BarePages pages(tmp.filePath(QStringLiteral("bare.pdf")), 8);
            for (const QString &line : lines) {
                if (pages.y() + pages.lineHeight() > pages.pageHeight())
                    pages.newPage();
                pages.line(line);
            }
            pages.end();
            bare.log.push_back(seconds(t));
            QStringList printed = lines;
            printed.removeAll(QString());
            if (const QString d = bench::firstDifference(printed, pages.texts()); d != u"none")
                std::printf("the bare log's lines differ: %s\n", qPrintable(d));
            t.restart();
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
            Bare b(theirs);
            b.exec("VACUUM");
            b.exec("PRAGMA integrity_check");
        }
        bare.compaction.push_back(seconds(t));
        bare.total.push_back(seconds(all));
        std::printf("round %d: program %.2f s, bare %.2f s; repairs %lld / %lld, boxes %lld / %lld, snapshot "
                    "findings %lld / %lld, %lld tables rebuilt\n",
                    round + 1, program.total.back(), bare.total.back(), mineFound.repairs, theirFound.repairs,
                    mineFound.boxes, theirFound.boxes, mineFound.removed, theirFound.removed,
                    (long long)tightened.rebuilt.size());
        if (!(mineFound == theirFound)) {
            std::fprintf(stderr, "the program and the bare run found different things\n");
            return 1;
        }
    }
    bench::ratioLine("verify_repairs", median(program.repairs), median(bare.repairs));
    bench::ratioLine("verify_receipts", median(program.receipts), median(bare.receipts));
    bench::ratioLine("verify_adjustments", median(program.adjustments), median(bare.adjustments));
    bench::ratioLine("verify_distributions", median(program.distributions), median(bare.distributions));
    bench::ratioLine("verify_log_pdf_vs_qt", median(program.log), median(bare.log));
    bench::ratioLine("verify_definitions", median(program.definitions), median(bare.definitions));
    bench::ratioLine("verify_compaction", median(program.compaction), median(bare.compaction));
    bench::ratioLine("verify", median(program.total), median(bare.total));
    return 0;
}
