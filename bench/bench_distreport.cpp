// Times the county real-estate distribution report of one distribution of N receipts
// on a demo database: printed to the "PDF File" printer and drawn on the preview, each
// from the Print or Preview button to the end of the run, beside the same selection
// (both sections with their pairing test) read through bare ODBC, and beside the
// same pages drawn bare: the rows read through bare ODBC, their lines made and drawn
// straight with QPainter on a QPdfWriter in the report's font and page (for the
// preview, recorded on a QPicture a page). The bare lines are checked against the
// preview's.
//
//   bench_distreport [--parcels N] [--receipts N] [--runs N] [database.db]
//   bench_distreport --memory [--parcels N] [--pages N,N,...]
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first. The receipts are added and distributed to the county as a
// new distribution.
//
// --memory measures the peak resident memory of one print to "PDF File" of
// distributions of about 100, 1,000, 3,000 and 10,000 pages (or the sizes --pages
// lists; 52 receipts a page, on a demo of 10,000 parcels unless --parcels), each in a
// process of its own: the window's print, the same pages drawn bare, and the rows
// gathered whole before the pages are drawn (the report as it read them before it read
// them as the pages need them); and of its preview beside the same pages recorded bare
// on a QPicture a page.

#include "benchdb.h"
#include "conventions.h"
#include "transaction.h"
#include "preparedstatement.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "distreport.h"
#include "frmPrintPreview.h"
#include "frmREPrintDistributionCounty.h"
#include "gatheredrows.h"
#include "previewpicture.h"
#include "printers.h"
#include "publicvariables.h"
#include "realestatepages.h"
#include "runs.h"
#include "session.h"
#include "settings.h"

#include "selectprinter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include "bareodbc.h"

#include <array>
#include <cstdio>
#include <functional>

namespace {

using bench::seconds;

/// N real-estate receipts of the duplicate's bills, entered from first on (a thousand
/// a day), every body paid, in one transaction.
void insertReceipts(db::Connection &c, int count, const QDate &first = QDate(2022, 3, 1))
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

/// Rows a bare block asks for: the program's blocks of keys.
constexpr int BareBlockRows = 5000;

/// A section's rows a block at a time in the report's order, each block after the last
/// row of the block before (by BillNo, AdjNo and Recnum, nulls first), as the program
/// reads its keys: the driver holds a block, not the section. select ends with the
/// section's conditions, its columns 0 to 2 are Recnum, BillNo and AdjNo; each row is
/// handed to row while the statement stands on it.
void eachRow(bare::Db *db, const QString &select, const QString &key, const std::function<void(bare::Stmt *)> &row)
{
    std::string bill, recnum;
    long long adjNo = 0;
    bool adjNull = false, first = true;
    for (;;) {
        QString seek;
        if (!first)
            seek = adjNull
                       ? QStringLiteral(" AND d.BillNo >= ? AND ((d.BillNo > ?) OR (d.BillNo = ? AND d.AdjNo IS NOT "
                                        "NULL) OR (d.BillNo = ? AND d.AdjNo IS NULL AND d.Recnum > ?))")
                       : QStringLiteral(" AND d.BillNo >= ? AND ((d.BillNo > ?) OR (d.BillNo = ? AND d.AdjNo > ?) "
                                        "OR (d.BillNo = ? AND d.AdjNo = ? AND d.Recnum > ?))");
        const QByteArray sql = (select + seek +
                                QStringLiteral(" ORDER BY d.BillNo NULLS FIRST, d.AdjNo NULLS FIRST, d.Recnum NULLS "
                                               "FIRST LIMIT %1")
                                    .arg(BareBlockRows))
                                   .toUtf8();
        bare::Stmt *s = nullptr;
        bare::prepare_v2(db, sql.constData(), -1, &s, nullptr);
        const QByteArray k = key.toUtf8();
        int no = 1;
        bare::bind_text(s, no++, k.constData(), int(k.size()), bare::TRANSIENT);
        if (!first) {
            const auto text = [&](const std::string &t) {
                bare::bind_text(s, no++, t.data(), int(t.size()), bare::TRANSIENT);
            };
            text(bill);
            text(bill);
            text(bill);
            if (!adjNull)
                bare::bind_int64(s, no++, adjNo);
            text(bill);
            if (!adjNull)
                bare::bind_int64(s, no++, adjNo);
            text(recnum);
        }
        int n = 0;
        while (bare::step(s) == bare::ROW) {
            row(s);
            ++n;
            const auto *r = bare::column_text(s, 0), *b = bare::column_text(s, 1);
            recnum = r ? reinterpret_cast<const char *>(r) : "";
            bill = b ? reinterpret_cast<const char *>(b) : "";
            adjNull = bare::column_text(s, 2) == nullptr;
            adjNo = adjNull ? 0 : bare::column_int64(s, 2);
        }
        bare::finalize(s);
        if (n < BareBlockRows)
            return;
        first = false;
    }
}

/// The report's selection, both sections, read through bare ODBC.
double bareSelection(const QString &path, const QString &key, long long &rowsRead)
{
    const distreports::BodyColumns columns =
        distreports::BodyColumns::of(data::BillKind::RealEstate, data::TaxingBody::County);
    QStringList cols{QStringLiteral("d.Recnum"),  QStringLiteral("d.BillNo"), QStringLiteral("d.AdjNo"),
                     QStringLiteral("d.Control"), QStringLiteral("d.Map"),    QStringLiteral("d.Name"),
                     QStringLiteral("d.CPayFlag")};
    for (const data::LevyLine &l : columns.levies)
        cols << QStringLiteral("d.") + l.face << QStringLiteral("d.") + l.discount << QStringLiteral("d.") + l.penalty;
    bare::Db *db = nullptr;
    bare::open(bench::connectionString(path), &db);
    // The connection is no part of the report: the program's is open before its run.
    QElapsedTimer t;
    t.start();
    rowsRead = 0;
    for (const auto &[table, partner] :
         {std::pair{"ZRDistribution", "ZRVoidDistribution"}, std::pair{"ZRVoidDistribution", "ZRDistribution"}}) {
        const QString sql =
            QStringLiteral("SELECT %1, CASE WHEN EXISTS (SELECT 1 FROM %3 p WHERE p.CTS = d.CTS AND p.Recnum = "
                           "d.Recnum AND p.CDisbNum = d.CDisbNum) THEN 1 ELSE 0 END FROM %2 d WHERE d.CTS = 'C' "
                           "AND d.CDisbNum = ?")
                .arg(cols.join(QStringLiteral(", ")), QString::fromLatin1(table), QString::fromLatin1(partner));
        eachRow(db, sql, key, [&](bare::Stmt *stmt) {
            for (int i = 0; i < bare::column_count(stmt); ++i)
                (void)bare::column_text(stmt, i);
            ++rowsRead;
        });
    }
    const double elapsed = seconds(t);
    bare::close(db);
    return elapsed;
}

/// The county report's pages drawn bare, in the report's layout: the headings (their
/// lines for page 1, the page number put in), a page break before a detail line below
/// the foot less 1,500 twips, the section totals, the grand totals and the period
/// summary, every figure added up and formatted here from the rows read bare.
struct BareRun
{
    double seconds = 0;
    int pages = 0;
    QStringList texts;
};

BareRun barePages(const QString &path, const QString &key, const QString &pdf, const std::array<QStringList, 3> &heads,
                  bool keepTexts = true)
{
    bench::CountyLayout layout{heads,
                               3, // county, library, county debt: the debt in the total due alone
                               {0, 1},
                               true,
                               {{QStringLiteral("          County: "), 0}, {QStringLiteral("         Library: "), 1}},
                               QStringLiteral("    Total County: ")};
    bare::Db *db = nullptr;
    bare::open(bench::connectionString(path), &db);
    // The connection is no part of the report: the program's is open before its run.
    QElapsedTimer t;
    t.start();
    bench::BarePages out(pdf, 8);
    out.setKeepTexts(keepTexts);
    const char *sql =
        "SELECT d.Recnum, d.BillNo, d.AdjNo, d.Control, d.Map, d.Name, d.CPayFlag, d.County, d.DCounty, d.PCounty, "
        "d.C1Face, d.DC1Face, d.PC1Face, d.C2Face, d.DC2Face, d.PC2Face, CASE WHEN EXISTS (SELECT 1 FROM %2 p WHERE "
        "p.CTS = d.CTS AND p.Recnum = d.Recnum AND p.CDisbNum = d.CDisbNum) THEN 1 ELSE 0 END FROM %1 d WHERE d.CTS "
        "= 'C' AND d.CDisbNum = ?";
    const std::pair<const char *, const char *> sections[] = {{"ZRDistribution", "ZRVoidDistribution"},
                                                              {"ZRVoidDistribution", "ZRDistribution"}};
    bench::countyPages(out, layout, [&](size_t h, const std::function<void(bare::Stmt *)> &row) {
        eachRow(db, QString::fromLatin1(sql).arg(QLatin1String(sections[h].first), QLatin1String(sections[h].second)),
                key, row);
    });
    out.end();
    BareRun run;
    run.seconds = seconds(t);
    bare::close(db);
    run.pages = out.pages();
    run.texts = out.texts();
    return run;
}

/// The county pages of distribution number and the heading lines of their page 1.
struct CountyPages
{
    QString key;
    distreports::PageSet pages;
    std::array<QStringList, 3> heads;
};

CountyPages countyPagesOf(int number)
{
    const QString taxYear = distreports::reportTaxYear(CurrentDistrict);
    const std::optional<distreports::Period> period = distreports::distributionPeriod(
        MainConnection, data::BillKind::RealEstate, data::TaxingBody::County, number, taxYear);
    CountyPages out{data::DistributionKey(taxYear, number),
                    distreports::countyPages(distreports::headingText(
                        CurrentDistrict, QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')),
                        period.value_or(distreports::Period()))),
                    {}};
    for (size_t h = 0; h < 3; ++h)
        out.heads[h] = report::headerLines(out.pages.headings[h], 1);
    return out;
}

/// One side of a memory figure, in this process: "program" prints the distribution
/// from the window, "bare" draws its pages bare, "gathered" reads every row first and
/// then draws the pages on "PDF File"; "preview" previews it from the window,
/// "bare_preview" records its pages bare on a QPicture a page. Prints "memory: X MB,
/// P pages".
int memoryChild(const QString &side, const QString &path, int number, const QString &pdf)
{
    MainConnection.open(bench::connectionString(path));
    ReadCurrentTaxYear();
    LoadDistrictContext();
    int pages = 0;
    double peak = -1;
    if (side == u"bare" || side == u"bare_preview") {
        const CountyPages county = countyPagesOf(number);
        pages = barePages(path, county.key, side == u"bare" ? pdf : QString(), county.heads, false).pages;
    } else if (side == u"preview") {
        ScriptedDialogs dialogs;
        auto &previewed = instance<frmREPrintDistributionCounty>();
        previewed.Show();
        previewed.txtPrintDisbNum->setText(QString::number(number));
        previewed.cmdPrintPreview_Click();
        QApplication::processEvents();
        pages = instance<frmPrintPreview>().pages();
        instance<frmPrintPreview>().cmdClose_Click();
        for (Form *f : Form::loadedForms())
            f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else if (side == u"gathered") {
        const CountyPages county = countyPagesOf(number);
        SelectAssignedPrinter(QStringLiteral("Letter"), QString());
        DrawingSurface &printer = print::currentPrinter();
        report::PageFrame frame(printer,
                                report::familySetup(report::family::Distribution, PageOrientation::Landscape, false));
        const distreports::BodyColumns columns =
            distreports::BodyColumns::of(data::BillKind::RealEstate, data::TaxingBody::County);
        frame.beginDocument();
        const distreports::Rows rows = distreports::distributionRows(MainConnection, columns, county.key);
        distreports::drawReport(frame, columns, county.pages, rows);
        pages = frame.pageNumber();
        frame.endPage();
        frame.endDocument();
    } else {
        ScriptedDialogs dialogs;
        dialogs.type(QStringLiteral("1")).answer(mb::OK);
        auto &printed = instance<frmREPrintDistributionCounty>();
        printed.Show();
        printed.txtPrintDisbNum->setText(QString::number(number));
        printed.cmdPrint_Click();
        // The print's peak, before the pages of its file are counted.
        peak = bench::peakMegabytes();
        pages = bench::newestPdfPages(QDir(core::settings::pdfFolder()));
    }
    MainConnection.close();
    bench::printPeak(pages, peak);
    return 0;
}

/// Runs one side in a process of its own; its peak in megabytes and its pages.
std::pair<double, int> measured(const QString &side, const QString &path, int number, const QString &pdf)
{
    return bench::memorySide(side,
                             {QStringLiteral("--number"), QString::number(number), QStringLiteral("--pdf"), pdf, path});
}

/// The memory figures: distributions of about 100, 1,000, 3,000 and 10,000 pages.
int memoryFigures(const QStringList &args)
{
    const int parcels = bench::intOption(args, "--parcels", 10000);
    QTemporaryDir tmp;
    qputenv("TAXCOLLECTOR_DATAFOLDER", tmp.filePath(QStringLiteral("data")).toUtf8());
    qputenv("TAXCOLLECTOR_PDFFOLDER", tmp.filePath(QStringLiteral("pdf")).toUtf8());
    const QString path = bench::makeDemo(tmp, parcels);
    MainConnection.open(bench::connectionString(path));
    ReadCurrentTaxYear();
    LoadDistrictContext();
    bench::printLetterToPdfFile(MainConnection);
    const distribution::Setup setup = distribution::loadSetup(CurrentDistrict, data::BillKind::RealEstate);
    const int linesPerPage = 52;
    QDate day(2022, 3, 1);
    struct Run
    {
        int pages, number, receipts;
    };
    std::vector<Run> runs;
    QList<int> sizes{100, 1000, 3000, 10000};
    if (const QString list = bench::textOption(args, "--pages"); !list.isEmpty()) {
        sizes.clear();
        for (const QString &n : list.split(u','))
            sizes << std::max(1, n.toInt());
    }
    for (const int pages : sizes) {
        const int receipts = pages * linesPerPage;
        insertReceipts(MainConnection, receipts, day);
        day = day.addDays((receipts + 999) / 1000);
        const auto last =
            distribution::lastDistribution(MainConnection, data::BillKind::RealEstate, data::TaxingBody::County);
        const int number = last ? last->number + 1 : 1;
        const distribution::RunResult run = distribution::runBody(
            MainConnection, setup, {data::BillKind::RealEstate, data::TaxingBody::County, day.addDays(-1), number},
            {[] { return true; }, {}});
        runs.push_back({pages, number, run.receipts});
    }
    MainConnection.close();
    std::vector<double> printed, previewed;
    for (const Run &r : runs) {
        const QString pdf = tmp.filePath(QStringLiteral("bare.pdf"));
        const auto [program, pages] = measured(QStringLiteral("program"), path, r.number, pdf);
        const auto [bare, barePages] = measured(QStringLiteral("bare"), path, r.number, pdf);
        const auto [gathered, gatheredPages] = measured(QStringLiteral("gathered"), path, r.number, pdf);
        std::printf("distribution %d: %d receipts, %d pages printed, %d drawn bare, %d gathered first\n", r.number,
                    r.receipts, pages, barePages, gatheredPages);
        const std::string name = "distreport_pdf_" + std::to_string(r.pages);
        bench::memoryLine(name, program, bare);
        bench::memoryLine(name + "_gathered", gathered, bare);
        const auto [preview, previewPages] = measured(QStringLiteral("preview"), path, r.number, pdf);
        const auto [barePreview, recorded] = measured(QStringLiteral("bare_preview"), path, r.number, pdf);
        std::printf("  previewed: %d pages, recorded bare: %d pages\n", previewPages, recorded);
        bench::memoryLine("distreport_preview_" + std::to_string(r.pages), preview, barePreview);
        printed.push_back(program);
        previewed.push_back(preview);
    }
    if (printed.size() > 1)
        std::printf("distreport_pdf_%d_over_%d: %.2f, distreport_preview_%d_over_%d: %.2f (goal 1.2 at most)\n",
                    sizes.back(), sizes.front(), printed.back() / printed.front(), sizes.back(), sizes.front(),
                    previewed.back() / previewed.front());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const QString side = bench::textOption(args, "--memory-side"); !side.isEmpty())
        return memoryChild(side, args.last(), bench::intOption(args, "--number", 1), bench::textOption(args, "--pdf"));
    if (args.contains(QStringLiteral("--memory")))
        return memoryFigures(args);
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
    bench::printLetterToPdfFile(MainConnection);

    ScriptedDialogs dialogs;
    const QString numberText = QString::number(number);
    const int runs = std::max(1, bench::intOption(args, "--runs", 3));

    const QString key = data::DistributionKey(distreports::reportTaxYear(CurrentDistrict), number);

    // The bare pages, drawn after each print so that both meet the same load: the
    // headings' texts of page 1 as the report makes them, the rest made from the rows.
    const std::optional<distreports::Period> period =
        distreports::distributionPeriod(MainConnection, data::BillKind::RealEstate, data::TaxingBody::County, number,
                                        distreports::reportTaxYear(CurrentDistrict));
    const distreports::PageSet pages = distreports::countyPages(
        distreports::headingText(CurrentDistrict, QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')),
                                 period.value_or(distreports::Period())));
    std::array<QStringList, 3> heads;
    for (size_t h = 0; h < 3; ++h)
        heads[h] = report::headerLines(pages.headings[h], 1);
    std::vector<double> bares;
    BareRun barePdf;

    // Printed: one copy to "PDF File", from the Print button to "Printing Complete.", each
    // followed by the bare pages.
    std::vector<double> prints;
    for (int i = 0; i < runs; ++i) {
        auto &printed = instance<frmREPrintDistributionCounty>();
        printed.Show();
        printed.txtPrintDisbNum->setText(numberText);
        dialogs.clear();
        dialogs.type(QStringLiteral("1")).answer(mb::OK);
        t.restart();
        printed.cmdPrint_Click();
        prints.push_back(seconds(t));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        barePdf = barePages(path, key, tmp.filePath(QStringLiteral("bare.pdf")), heads);
        bares.push_back(barePdf.seconds);
    }
    const double print = bench::median(prints);
    const int printedPages = bench::newestPdfPages(QDir(core::settings::pdfFolder()));
    const QStringList pdfs = QDir(core::settings::pdfFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    qint64 pdfBytes = 0;
    for (const QString &f : pdfs)
        pdfBytes += QFileInfo(QDir(core::settings::pdfFolder()).filePath(f)).size();
    std::printf("printed %d times: %d page(s) in the last copy, %lld PDF bytes a copy, boxes: %s\n", runs, printedPages,
                static_cast<long long>(pdfBytes / std::max<qsizetype>(1, pdfs.size())),
                qPrintable(dialogs.texts().join(QStringLiteral(" | "))));

    // Previewed: from the Preview button to the last page drawn.
    auto &previewed = instance<frmREPrintDistributionCounty>();
    previewed.Show();
    previewed.txtPrintDisbNum->setText(numberText);
    t.restart();
    previewed.cmdPrintPreview_Click();
    QApplication::processEvents();
    const double preview = seconds(t);
    QStringList previewTexts;
    for (const DrawCommand &command : instance<frmPrintPreview>().picPreview->commands())
        if (command.kind == DrawCommand::Kind::Text)
            previewTexts << command.text;
    std::printf("previewed: %d page(s), %lld drawing calls\n", instance<frmPrintPreview>().pages(),
                static_cast<long long>(instance<frmPrintPreview>().picPreview->commands().size()));
    const BareRun barePicture = barePages(path, key, QString(), heads);

    t.restart();
    const distreports::Rows rows = distreports::distributionRows(
        MainConnection, distreports::BodyColumns::of(data::BillKind::RealEstate, data::TaxingBody::County), key);
    const double rowsTime = seconds(t);
    std::printf("of which the rows through our ODBC layer: %lld lines, %.2f s\n",
                static_cast<long long>(rows.receipts.lines.size() + rows.voids.lines.size()), rowsTime);

    long long rowsRead = 0;
    const double bare = bareSelection(path, key, rowsRead);
    std::printf("bare selection through ODBC: %lld rows\n", rowsRead);

    std::printf("bare pages %d times: %d page(s), %lld PDF bytes; lines unlike the preview's: %s\n", runs,
                barePdf.pages, static_cast<long long>(QFileInfo(tmp.filePath(QStringLiteral("bare.pdf"))).size()),
                qPrintable(bench::firstDifference(previewTexts, barePdf.texts)));

    std::printf("county distribution report of %d receipts\n", int(run.receipts));
    // The rows through the layer beside the selection read bare; the printed report
    // beside the same pages made bare (the selection read and the pages drawn), which
    // distreport_pdf_vs_qt has always been; the preview beside the same pages recorded.
    bench::ratioLine("distreport_rows", rowsTime, bare);
    bench::ratioLine("distreport_pdf", print, bench::median(bares));
    bench::ratioLine("distreport_preview", preview, barePicture.seconds);
    bench::ratioLine("distreport_pdf_vs_qt", print, bench::median(bares));
    previewed.Unload();
    instance<frmPrintPreview>().Unload();
    MainConnection.close();
    return 0;
}
