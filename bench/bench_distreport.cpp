// Times the county real-estate distribution report of one distribution of N receipts
// on a demo database: printed to the "PDF File" printer and drawn on the preview, each
// from the Print or Preview button to the end of the run, beside the same selection
// (both sections with their pairing test) read straight through sqlite3.
//
//   bench_distreport [--parcels N] [--receipts N] [database.db]
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first. The receipts are added and distributed to the county as a
// new distribution.

#include "benchdb.h"
#include "conventions.h"
#include "database.h"
#include "dialogs.h"
#include "distreport.h"
#include "frmPrintPreview.h"
#include "frmREPrintDistributionCounty.h"
#include "previewpicture.h"
#include "printers.h"
#include "publicvariables.h"
#include "runs.h"
#include "session.h"
#include "settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

using bench::seconds;

/// N real-estate receipts of the duplicate's bills, entered from March on, every body
/// paid, in one transaction.
void insertReceipts(db::Connection &c, int count)
{
    const data::KindInfo &k = data::info(data::BillKind::RealEstate);
    const db::Recordset bills =
        c.query(QStringLiteral("SELECT BillNo, Control, Name, Map FROM ZRMaster ORDER BY BillNo"));
    QStringList cols{QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("AdjNo"),
                     QStringLiteral("Recnum"),  QStringLiteral("Name"),   QStringLiteral("Map"),
                     QStringLiteral("RDate")};
    cols << k.amountColumns << k.instalmentColumns << QStringLiteral("CPayFlag") << QStringLiteral("TPayFlag")
         << QStringLiteral("SPayFlag") << k.instalmentFlags << QStringLiteral("CDisbNum") << QStringLiteral("TDisbNum")
         << QStringLiteral("SDisbNum");
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    db::Transaction tx(c);
    db::PreparedStatement ins = c.prepare(QStringLiteral("INSERT INTO ZRReceipt (%1) VALUES (%2)")
                                              .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    const QDate first(2022, 3, 1);
    const auto &rows = bills.rows();
    const char *flags[3] = {"D", "F", "P"};
    for (int i = 0; i < count; ++i) {
        const auto &bill = rows[size_t(i) % rows.size()];
        const QDate entered = first.addDays(i / 1000);
        const char *flag = flags[i % 3];
        db::Params p;
        p.reserve(size_t(cols.size()));
        p.emplace_back(bill[1]);
        p.emplace_back(bill[0]);
        p.emplace_back(0);
        p.emplace_back(data::ReceiptNumber(entered, i % 1000));
        p.emplace_back(bill[2]);
        p.emplace_back(bill[3]);
        p.emplace_back(entered);
        for (qsizetype a = 0; a < k.amountColumns.size(); ++a) {
            const int part = int(a % 3); // face, discount, penalty
            const qint64 face = 10000 + i % 50000;
            if (part == 0)
                p.emplace_back(core::Money::fromCents(face));
            else if (part == 1)
                p.emplace_back(core::Money::fromCents(*flag == 'D' ? -face / 50 : 0));
            else
                p.emplace_back(core::Money::fromCents(*flag == 'P' ? face / 10 : 0));
        }
        for (qsizetype a = 0; a < k.instalmentColumns.size(); ++a)
            p.emplace_back(core::Money());
        for (int body = 0; body < 3; ++body)
            p.emplace_back(QString::fromLatin1(flag));
        for (int n = 0; n < 3; ++n)
            p.emplace_back(QStringLiteral(" "));
        for (int key = 0; key < 3; ++key)
            p.emplace_back(data::blankDistributionKey());
        ins.execute(p);
    }
    tx.commit();
}

/// The report's selection, both sections, read through the sqlite3 library.
double bareSelection(const QString &path, const QString &key, long long &rowsRead)
{
    const distreports::BodyColumns columns =
        distreports::BodyColumns::of(data::BillKind::RealEstate, data::TaxingBody::County);
    QStringList cols{QStringLiteral("d.Recnum"),  QStringLiteral("d.BillNo"), QStringLiteral("d.AdjNo"),
                     QStringLiteral("d.Control"), QStringLiteral("d.Map"),    QStringLiteral("d.Name"),
                     QStringLiteral("d.CPayFlag")};
    for (const data::LevyLine &l : columns.levies)
        cols << QStringLiteral("d.") + l.face << QStringLiteral("d.") + l.discount << QStringLiteral("d.") + l.penalty;
    QElapsedTimer t;
    t.start();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    rowsRead = 0;
    for (const auto &[table, partner] :
         {std::pair{"ZRDistribution", "ZRVoidDistribution"}, std::pair{"ZRVoidDistribution", "ZRDistribution"}}) {
        const QByteArray sql =
            QStringLiteral("SELECT %1, CASE WHEN EXISTS (SELECT 1 FROM %3 p WHERE p.CTS = d.CTS AND p.Recnum = "
                           "d.Recnum AND p.CDisbNum = d.CDisbNum) THEN 1 ELSE 0 END FROM %2 d WHERE d.CTS = 'C' "
                           "AND d.CDisbNum = ? ORDER BY d.BillNo, d.AdjNo, d.Recnum")
                .arg(cols.join(QStringLiteral(", ")), QString::fromLatin1(table), QString::fromLatin1(partner))
                .toUtf8();
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
        const QByteArray k = key.toUtf8();
        sqlite3_bind_text(stmt, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                (void)sqlite3_column_text(stmt, i);
            ++rowsRead;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return seconds(t);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int parcels = bench::intOption(args, "--parcels", 100000);
    const int receipts = bench::intOption(args, "--receipts", 50000);
    QTemporaryDir tmp;
    qputenv("TAXCOLLECTOR_DATAFOLDER", tmp.filePath(QStringLiteral("data")).toUtf8());
    qputenv("TAXCOLLECTOR_PDFFOLDER", tmp.filePath(QStringLiteral("pdf")).toUtf8());
    const QString path = bench::databaseFor(args, tmp, parcels);
    if (path.isEmpty())
        return 1;

    MainConnection.open(bench::connectionString(path));
    ReadCurrentTaxYear();
    LoadDistrictContext();
    QElapsedTimer t;
    t.start();
    insertReceipts(MainConnection, receipts);
    std::printf("inserted %d receipts: %.2f s\n", receipts, seconds(t));

    const distribution::Setup setup = distribution::loadSetup(CurrentDistrict, data::BillKind::RealEstate);
    const auto last =
        distribution::lastDistribution(MainConnection, data::BillKind::RealEstate, data::TaxingBody::County);
    const int number = last ? last->number + 1 : 1;
    t.restart();
    const distribution::RunResult run = distribution::runBody(
        MainConnection, setup, {data::BillKind::RealEstate, data::TaxingBody::County, QDate(2022, 12, 31), number},
        {[] { return true; }, {}});
    std::printf("county distribution %d of %d receipts: %.2f s\n", number, run.receipts, seconds(t));
    MainConnection.execute(QStringLiteral("DELETE FROM tbl_Printers WHERE PrinterType = ?"),
                           {QStringLiteral("Letter")});
    MainConnection.execute(QStringLiteral("INSERT INTO tbl_Printers (PrinterType, DeviceName) VALUES (?, ?)"),
                           {QStringLiteral("Letter"), QStringLiteral("PDF File")});

    ScriptedDialogs dialogs;
    const QString numberText = QString::number(number);

    // Printed: one copy to "PDF File", from the Print button to "Printing Complete.".
    auto &printed = instance<frmREPrintDistributionCounty>();
    printed.Show();
    printed.txtPrintDisbNum->setText(numberText);
    dialogs.type(QStringLiteral("1")).answer(mb::OK);
    t.restart();
    printed.cmdPrint_Click();
    const double print = seconds(t);
    const QStringList pdfs = QDir(core::settings::pdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    qint64 pdfBytes = 0;
    for (const QString &f : pdfs)
        pdfBytes += QFileInfo(QDir(core::settings::pdfFolder()).filePath(f)).size();
    std::printf("printed: %d page(s) in the last copy, %lld PDF bytes, boxes: %s\n", PageNumber,
                static_cast<long long>(pdfBytes), qPrintable(dialogs.texts().join(QStringLiteral(" | "))));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Previewed: from the Preview button to the last page drawn.
    auto &previewed = instance<frmREPrintDistributionCounty>();
    previewed.Show();
    previewed.txtPrintDisbNum->setText(numberText);
    t.restart();
    previewed.cmdPrintPreview_Click();
    QApplication::processEvents();
    const double preview = seconds(t);
    std::printf("previewed: %d page(s), %lld drawing calls\n", PageNumber,
                static_cast<long long>(instance<frmPrintPreview>().picPreview->commands().size()));

    t.restart();
    const distreports::Rows rows = distreports::distributionRows(
        MainConnection, distreports::BodyColumns::of(data::BillKind::RealEstate, data::TaxingBody::County),
        data::DistributionKey(distreports::reportTaxYear(CurrentDistrict), number));
    std::printf("of which the rows through our ODBC layer: %lld lines, %.2f s\n",
                static_cast<long long>(rows.receipts.lines.size() + rows.voids.lines.size()), seconds(t));

    long long rowsRead = 0;
    const double bare =
        bareSelection(path, data::DistributionKey(distreports::reportTaxYear(CurrentDistrict), number), rowsRead);
    std::printf("bare selection through sqlite3: %lld rows\n", rowsRead);

    std::printf("county distribution report of %d receipts\n", int(run.receipts));
    bench::ratioLine("distreport_pdf", print, bare);
    bench::ratioLine("distreport_preview", preview, bare);
    previewed.Unload();
    instance<frmPrintPreview>().Unload();
    MainConnection.close();
    return 0;
}
