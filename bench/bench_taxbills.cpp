// Times a ZIP-code-order early run of the real-estate tax bills of a whole demo
// duplicate to the "PDF File" printer through the tax-bill window, beside the same
// sheets drawn straight with QPainter on a QPdfWriter from rows read bare through
// sqlite3. Reports bills per second and peak memory after a tenth of the run and after
// the whole run: memory must not grow with the number of bills.
//
//   bench_taxbills [--parcels N] [database.db]
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first.

#include "benchdb.h"
#include "dialogs.h"
#include "frmREPrintTaxBills.h"
#include "publicvariables.h"
#include "session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>

namespace {

double seconds(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

/// The process's peak resident memory so far, in megabytes.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

/// The sheets drawn straight: one page a bill with two copies, each with the heading,
/// the nine levy lines' three amounts, the total, the property and addressee lines and
/// the frames, and the tear line between them.
double bareRun(const QString &path, const QString &pdf)
{
    QElapsedTimer t;
    t.start();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT * FROM ZRMaster ORDER BY ZipCode, ZipCode2, BillNo", -1, &s, nullptr);
    const auto column = [&](const char *name) {
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            if (qstricmp(sqlite3_column_name(s, i), name) == 0)
                return i;
        return -1;
    };
    const char *levy[] = {"County", "C1Face", "C2Face", "Twp", "S1Face", "S2Face", "S3Face", "School", "Sch1Face"};
    int amounts[9][3];
    for (int i = 0; i < 9; ++i) {
        amounts[i][0] = column(QByteArray("D").append(levy[i]).constData());
        amounts[i][1] = column(levy[i]);
        amounts[i][2] = column(QByteArray("P").append(levy[i]).constData());
    }
    const char *lines[] = {"BillNo", "Control", "Map", "Name", "CoOwner", "Addr1", "Addr2", "City",
                           "Desc1",  "Desc2",   "Desc3", "DeedRef", "Acreage", "Assland", "AssImpr"};
    int lineColumns[15];
    for (int i = 0; i < 15; ++i)
        lineColumns[i] = column(lines[i]);

    QPdfWriter writer(pdf);
    writer.setResolution(1440);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    QFont arial(QStringLiteral("Liberation Sans"));
    arial.setPixelSize(9 * 20);
    p.setFont(arial);
    QPen pen(Qt::black);
    pen.setWidthF(7.2);
    p.setPen(pen);
    const auto text = [&](int c) { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c))); };
    bool first = true;
    long long bills = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        if (!first)
            writer.newPage();
        first = false;
        for (int copy = 0; copy < 2; ++copy) {
            const double top = copy == 0 ? 50 : 7900;
            p.drawText(QPointF(500, top + 200), QStringLiteral("REAL ESTATE TAX NOTICE"));
            p.drawRect(QRectF(500, top + 1200, 10550, 2400));
            double y = top + 1500;
            for (int i = 0; i < 9; ++i, y += 200)
                for (int k = 0; k < 3; ++k)
                    p.drawText(QPointF(5500 + k * 1800, y), QString::number(sqlite3_column_double(s, amounts[i][k]), 'f', 2));
            p.drawText(QPointF(500, y), QStringLiteral("TOTAL TAX DUE"));
            y = top + 4000;
            for (int i = 0; i < 15; ++i, y += 200)
                p.drawText(QPointF(i < 8 ? 700 : 6000, i < 8 ? y : y - 1600), text(lineColumns[i]));
        }
        p.drawText(QPointF(600, 7800), QStringLiteral(">>>>>>>>>>>>>>>> TEAR ALONG THIS LINE >>>>>>>>>><<<<<<<<<< TEAR "
                                                     "ALONG THIS LINE <<<<<<<<<<<<<<<<"));
        ++bills;
    }
    p.end();
    sqlite3_finalize(s);
    sqlite3_close(db);
    std::printf("  bare: %lld sheets\n", bills);
    return seconds(t);
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int parcels = bench::intOption(args, "--parcels", 100000);
    QTemporaryDir tmp;
    qputenv("TAXCOLLECTOR_PDFFOLDER", tmp.path().toUtf8());
    const QString path = bench::databaseFor(args, tmp, parcels);
    if (path.isEmpty())
        return 1;

    MainConnection.open(bench::connectionString(path));
    db::Connection &c = MainConnection;
    CurrentTaxYear = c.scalar(QStringLiteral("SELECT TaxYear FROM Millfile ORDER BY rowid")).toString();
    LoadDistrictContext();
    c.execute(QStringLiteral("DELETE FROM tbl_Printers"));
    c.execute(QStringLiteral("INSERT INTO tbl_Printers (PrinterType, DeviceName) VALUES (?, ?)"),
              {QStringLiteral("Letter"), QStringLiteral("PDF File")});
    const int bills = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ZRMaster")).toInt();

    ScriptedDialogs dialogs; // every box answered with its first button (OK)
    const auto run = [&](int mailers) {
        auto &w = instance<frmREPrintTaxBills>();
        w.Show();
        w.optZipCode->setValue(true);
        w.optBillEarly->setValue(true);
        w.txtNumberOfMailers->setText(QString::number(mailers));
        QElapsedTimer t;
        t.start();
        w.cmdOK_Click();
        const double took = seconds(t);
        if (dialogs.texts().value(dialogs.texts().size() - 1) != QStringLiteral("Printing Complete."))
            std::printf("unexpected boxes: %s\n", qPrintable(dialogs.texts().join(QStringLiteral(" | "))));
        dialogs.clear();
        return took;
    };

    const int tenth = std::max(1, bills / 10);
    const double part = run(tenth);
    const double peakTenth = peakMegabytes();
    std::printf("  %d bills: %.1f s, %.0f bills/s, peak memory %.0f MB\n", tenth, part, tenth / part, peakTenth);
    const double program = run(bills);
    const double peakWhole = peakMegabytes();
    std::printf("  %d bills: %.1f s, %.0f bills/s, peak memory %.0f MB (%+.0f MB over the tenth)\n", bills, program,
                bills / program, peakWhole, peakWhole - peakTenth);

    const double bare = bareRun(path, tmp.filePath(QStringLiteral("bare.pdf")));
    std::printf("  bare: %.0f sheets/s, peak memory %.0f MB\n", bills / bare, peakMegabytes());
    std::printf("real-estate tax bills, ZIP-code order, early billing, %d bills to \"PDF File\":\n", bills);
    bench::ratioLine("taxbills_pdf", program, bare);
    for (Form *f : Form::loadedForms())
        f->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainConnection.close();
    return 0;
}
