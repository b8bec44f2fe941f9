// Times a county distribution run over N real-estate receipts, its file included,
// beside the same statements with the same bound values run bare through the sqlite3
// library (no file), each the median of five rounds; every round is reversed before
// the next.
//
//   bench_distribution [--receipts N]

#include "benchdb.h"
#include "conventions.h"
#include "database.h"
#include "demodb.h"
#include "publicvariables.h"
#include "runs.h"
#include "schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace {

using bench::median;
using bench::seconds;

void insertReceipts(db::Connection &c, int count)
{
    const data::KindInfo &k = data::info(data::BillKind::RealEstate);
    QStringList cols{QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("AdjNo"),
                     QStringLiteral("Recnum"),  QStringLiteral("Name"),   QStringLiteral("Map"),
                     QStringLiteral("RDate")};
    cols << k.amountColumns << k.instalmentColumns << QStringLiteral("CPayFlag") << QStringLiteral("TPayFlag")
         << QStringLiteral("SPayFlag") << k.instalmentFlags << QStringLiteral("CDisbNum")
         << QStringLiteral("TDisbNum") << QStringLiteral("SDisbNum");
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    db::Transaction tx(c);
    db::PreparedStatement ins = c.prepare(QStringLiteral("INSERT INTO ZRReceipt (%1) VALUES (%2)")
                                              .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    const QDate first(2022, 3, 1);
    for (int i = 0; i < count; ++i) {
        const QDate entered = first.addDays(i / 1000);
        db::Params p;
        p.reserve(size_t(cols.size()));
        p.emplace_back(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
        p.emplace_back(QStringLiteral("%1").arg(i % 999999, 6));
        p.emplace_back(0);
        p.emplace_back(data::ReceiptNumber(entered, i % 1000));
        p.emplace_back(QStringLiteral("TAXPAYER %1").arg(i));
        p.emplace_back(QStringLiteral("01-%1").arg(i));
        p.emplace_back(entered);
        for (qsizetype a = 0; a < k.amountColumns.size(); ++a)
            p.emplace_back(a % 3 == 0 ? core::Money::fromCents(10000 + i % 5000) : core::Money::fromCents(-(i % 300)));
        for (qsizetype a = 0; a < k.instalmentColumns.size(); ++a)
            p.emplace_back(core::Money());
        for (const char *flag : {"D", "F", "F", " ", " ", " "})
            p.emplace_back(QString::fromLatin1(flag));
        for (int key = 0; key < 3; ++key)
            p.emplace_back(data::blankDistributionKey());
        ins.execute(p);
    }
    tx.commit();
}

/// The run's statements straight through sqlite3, values bound as the ODBC driver
/// stores them (dates as "yyyy-mm-dd" text).
class Bare
{
public:
    Bare(const QString &path, int synchronous)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        exec(QStringLiteral("PRAGMA synchronous = %1").arg(synchronous));
    }
    ~Bare() { sqlite3_close(m_db); }

    void exec(const QString &sql) { run({sql, {}}); }
    /// Runs a statement, reading every field of every row as text; the rows it returned
    /// or, for a write, the rows it changed.
    long long run(const distribution::Statement &s)
    {
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = s.sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        for (size_t i = 0; i < s.params.size(); ++i)
            bind(st, int(i) + 1, s.params[i]);
        const int columns = sqlite3_column_count(st);
        long long rows = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++rows;
            for (int col = 0; col < columns; ++col)
                (void)sqlite3_column_text(st, col);
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return columns > 0 ? rows : sqlite3_changes64(m_db);
    }

private:
    static void bind(sqlite3_stmt *st, int no, const db::Value &v)
    {
        switch (v.kind()) {
        case db::Value::Kind::Null:
            sqlite3_bind_null(st, no);
            break;
        case db::Value::Kind::Integer:
            sqlite3_bind_int64(st, no, v.toInt());
            break;
        case db::Value::Kind::Number:
        case db::Value::Kind::Money:
            sqlite3_bind_double(st, no, v.toDouble());
            break;
        case db::Value::Kind::Date:
            bindText(st, no, v.toDate().toString(Qt::ISODate));
            break;
        default:
            bindText(st, no, v.toString());
            break;
        }
    }
    static void bindText(sqlite3_stmt *st, int no, const QString &text)
    {
        const QByteArray t = text.toUtf8();
        sqlite3_bind_text(st, no, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    sqlite3 *m_db = nullptr;
};

/// The run through sqlite3: every statement the program runs, in its order.
double bareRun(const QString &path, int synchronous, const distribution::RunStatements &st, int &receipts)
{
    QElapsedTimer t;
    t.start();
    Bare bare(path, synchronous);
    bare.exec(QStringLiteral("BEGIN"));
    bare.run(st.lock);
    bare.run(st.last);
    receipts = 0;
    for (const distribution::RunStatements::Table &table : st.tables) {
        const long long n = bare.run(table.select);
        if (n == 0)
            continue;
        if (!table.isVoid)
            receipts = int(n);
        bare.run(table.insert);
        bare.run(table.stamp);
    }
    bare.run(st.recordNew);
    bare.exec(QStringLiteral("COMMIT"));
    return seconds(t);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int receipts = bench::intOption(app.arguments(), "--receipts", 50000);

    QTemporaryDir tmp;
    qputenv("TAXCOLLECTOR_DATAFOLDER", tmp.path().toUtf8());
    const QString path = tmp.filePath(QStringLiteral("bench.db"));
    std::printf("making a demo database with %d receipts ...\n", receipts);
    db::Connection &c = MainConnection;
    c.open(bench::connectionString(path));
    data::createSchema(c);
    data::DemoOptions o;
    o.parcels = 2000;
    o.perCapita = 100;
    data::makeDemoDatabase(c, o);
    CurrentTaxYear = c.scalar(QStringLiteral("SELECT TaxYear FROM Millfile ORDER BY District, Ward, TaxYear LIMIT 1")).toString();
    QElapsedTimer t;
    t.start();
    insertReceipts(c, receipts);
    std::printf("inserted %d receipts (prepared, one transaction): %.2f s\n", receipts, seconds(t));
    // The bare connection syncs as the program's does (an engine-only setting).
    const int synchronous = int(c.scalar(QStringLiteral("PRAGMA synchronous")).toInt());

    const distribution::Setup setup =
        distribution::loadSetup(data::loadDistrictContext(c, CurrentTaxYear.trimmed()), data::BillKind::RealEstate);
    const distribution::RunRequest request{data::BillKind::RealEstate, data::TaxingBody::County, QDate(2022, 6, 30), 1};
    const distribution::RunStatements statements = distribution::runStatements(setup, request);
    std::vector<double> program, bare;
    for (int round = 0; round < 5; ++round) {
        t.restart();
        const distribution::RunResult r = distribution::runBody(c, setup, request, {});
        program.push_back(seconds(t));
        const qint64 fileSize = QFile(r.file ? r.file->path : QString()).size();
        distribution::reverse(c, setup, data::BillKind::RealEstate, {{data::TaxingBody::County, 1}});

        int bareReceipts = 0;
        bare.push_back(bareRun(path, synchronous, statements, bareReceipts));
        distribution::reverse(c, setup, data::BillKind::RealEstate, {{data::TaxingBody::County, 1}});
        std::printf("round %d: program %.3f s (%d receipts, file of %d lines, %lld bytes), bare %.3f s (%d receipts)\n",
                    round + 1, program.back(), r.receipts, r.file ? r.file->lines : 0, fileSize, bare.back(),
                    bareReceipts);
        if (!r.file || !r.file->ok() || bareReceipts != r.receipts) {
            std::fprintf(stderr, "the run and the bare statements differ\n");
            return 1;
        }
    }
    // The figure for scripts: the run with its file against the same statements bare.
    bench::ratioLine("distribution", median(program), median(bare));
    c.close();
    return 0;
}
