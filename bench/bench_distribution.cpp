// Times a county distribution run over N real-estate receipts (prepared inserts and
// stamps, one transaction), beside the same inserts and updates run as plain
// statements that are prepared anew for every row.
//
//   bench_distribution [--receipts N]

#include "conventions.h"
#include "database.h"
#include "demodb.h"
#include "publicvariables.h"
#include "runs.h"
#include "schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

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

/// The run's inserts and stamps as plain statements, one preparation per statement.
double plainRun(db::Connection &c, const QString &key, const QDate &date)
{
    QElapsedTimer t;
    t.start();
    db::Transaction tx(c);
    db::Recordset rows = c.query(
        QStringLiteral("SELECT Control, BillNo, AdjNo, Recnum, Name, Map, County, DCounty, PCounty, C1Face, DC1Face, "
                       "PC1Face, C2Face, DC2Face, PC2Face, CPayFlag FROM ZRReceipt WHERE Recnum <= ? AND "
                       "TRIM(CPayFlag) <> ? AND TRIM(CDisbNum) = ? ORDER BY Recnum"),
        {distribution::receiptCutOff(date), QString(), QString()});
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        const db::Row row = data::DistributionRow(data::BillKind::RealEstate, data::TaxingBody::County, rows, key);
        c.insert(QStringLiteral("ZRDistribution"), row);
        c.execute(QStringLiteral("UPDATE ZRReceipt SET CDisbNum = ? WHERE Recnum = ?"),
                  {key, rows.field(u"Recnum").toString()});
    }
    c.execute(QStringLiteral("INSERT INTO tbl_DisbDates (Disbnum, DisbDate, CTS, DisbType) VALUES (?, ?, ?, ?)"),
              {1, date, QStringLiteral("C"), QStringLiteral("RE")});
    tx.commit();
    return seconds(t);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int receipts = 50000;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i)
        if (args[i] == QLatin1String("--receipts") && i + 1 < args.size())
            receipts = args[++i].toInt();

    QTemporaryDir tmp;
    qputenv("TAXCOLLECTOR_DATAFOLDER", tmp.path().toUtf8());
    const QString path = tmp.filePath(QStringLiteral("bench.db"));
    std::printf("making a demo database with %d receipts ...\n", receipts);
    db::Connection &c = MainConnection;
    c.open(QStringLiteral("DRIVER=SQLite3;StepAPI=1;Database=") + path);
    data::createSchema(c);
    data::DemoOptions o;
    o.parcels = 2000;
    o.perCapita = 100;
    data::makeDemoDatabase(c, o);
    CurrentTaxYear = c.scalar(QStringLiteral("SELECT TaxYear FROM Millfile ORDER BY rowid LIMIT 1")).toString();
    QElapsedTimer t;
    t.start();
    insertReceipts(c, receipts);
    std::printf("inserted %d receipts (prepared, one transaction): %.2f s\n", receipts, seconds(t));

    const distribution::Setup setup =
        distribution::loadSetup(data::loadDistrictContext(c, CurrentTaxYear.trimmed()), data::BillKind::RealEstate);
    const QDate date(2022, 6, 30);
    t.restart();
    const distribution::RunResult r = distribution::runBody(
        c, setup, {data::BillKind::RealEstate, data::TaxingBody::County, date, 1}, {});
    const double run = seconds(t);
    std::printf("county run, %d receipts (prepared statements, file of %d lines): %.2f s\n", r.receipts,
                r.file ? r.file->lines : 0, run);

    t.restart();
    const distribution::FileResult f = distribution::writeFile(c, data::BillKind::RealEstate, data::TaxingBody::County,
                                                               setup.district, setup.ward, r.key);
    std::printf("of which the file alone (%d lines): %.2f s\n", f.lines, seconds(t));

    t.restart();
    distribution::reverse(c, setup, data::BillKind::RealEstate, {{data::TaxingBody::County, 1}});
    std::printf("reversal: %.2f s\n", seconds(t));

    const double plain = plainRun(c, r.key, date);
    std::printf("the same inserts and updates as plain statements: %.2f s (ratio %.1f)\n", plain,
                run > 0 ? plain / run : 0.0);
    // The figure for scripts: bare is the same inserts and updates run as plain
    // statements (the run also writes its file, which they do not).
    std::printf("distribution: program %.3f s, bare %.3f s, ratio %.2f\n", run, plain, plain > 0 ? run / plain : 0.0);
    c.close();
    return 0;
}
