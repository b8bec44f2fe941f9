// The documents on real print queues of a private print server (scripts/test-cups
// makes them and names them in TAX_TEST_CUPS): each job is checked on the file the
// queue writes against the same document on "PDF File": its paper, its pages, no ink
// where the queue cannot print, the same ink (pictures at 72 dpi: a pixel is a
// point), fitted whole when it is larger than the printable area, and for bills,
// notices, letters and labels the same place on the paper unless ink lay in the
// queue's edges, then moved just off them. A refusing queue and a queue that is gone
// meet the payment window.

#include "documents.h"
#include "frmREReceivePayment.h"
#include "painter_surface.h"
#include "printers.h"
#include "printqueues.h"
#include "publicvariables.h"
#include "refundform.h"
#include "windowdriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTransform>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

/// The queues the script made: "a4=...;letter=...;receipt=...;refusing=...;gone=...;out=...".
std::map<QString, QString> cupsSetting()
{
    std::map<QString, QString> out;
    for (const QString &part : qEnvironmentVariable("TAX_TEST_CUPS").split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq > 0)
            out[part.left(eq)] = part.mid(eq + 1);
    }
    return out;
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

/// Each page's size in points as pdfinfo gives it.
QList<QSizeF> pageSizes(const QString &pdf)
{
    static const QRegularExpression line(s("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
    QList<QSizeF> out;
    auto it = line.globalMatch(run(s("pdfinfo"), {s("-f"), s("1"), s("-l"), s("9999"), pdf}));
    while (it.hasNext()) {
        const auto m = it.next();
        out << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return out;
}

QList<QImage> pagePictures(const QString &pdf, const QString &folder)
{
    const QString stem = QDir(folder).filePath(s("page"));
    QProcess::execute(s("pdftoppm"), {s("-q"), s("-r"), s("72"), s("-gray"), pdf, stem});
    QList<QImage> out;
    for (const QString &f : QDir(folder).entryList({s("page-*.pgm")}, QDir::Files, QDir::Name)) {
        out << QImage(QDir(folder).filePath(f)).convertToFormat(QImage::Format_Grayscale8);
        QFile::remove(QDir(folder).filePath(f));
    }
    return out;
}

bool inked(const QImage &image, int x, int y)
{
    return image.constScanLine(y)[x] < 160;
}

QRect inkBox(const QImage &image)
{
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inked(image, x, y))
                r |= QRect(x, y, 1, 1);
    return r;
}

/// Runs of rows with ink outside the printable area: the lines a printer would cut.
int linesOutside(const QImage &image, const QRect &printable)
{
    int lines = 0;
    bool inRun = false;
    for (int y = 0; y < image.height(); ++y) {
        bool outside = false;
        for (int x = 0; x < image.width() && !outside; ++x)
            outside = inked(image, x, y) && !printable.contains(x, y);
        lines += outside && !inRun;
        inRun = outside;
    }
    return lines;
}

/// The share of ink pixels of either picture with no ink of the other within a
/// pixel, once the queue's is moved back by offset.
double inkDifference(const QImage &ref, const QImage &got, QPoint offset)
{
    const auto near = [](const QImage &image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px >= 0 && py >= 0 && px < image.width() && py < image.height() && inked(image, px, py))
                    return true;
            }
        return false;
    };
    long long ink = 0, apart = 0;
    for (int y = 0; y < ref.height(); ++y)
        for (int x = 0; x < ref.width(); ++x) {
            if (inked(ref, x, y)) {
                ++ink;
                apart += !near(got, x + offset.x(), y + offset.y());
            }
            const int gx = x + offset.x(), gy = y + offset.y();
            if (gx >= 0 && gy >= 0 && gx < got.width() && gy < got.height() && inked(got, gx, gy)) {
                ++ink;
                apart += !near(ref, x, y);
            }
        }
    return ink == 0 ? 0 : double(apart) / double(ink);
}

struct CupsTest : test::DocumentsTest
{
    std::map<QString, QString> queues = cupsSetting();

    void SetUp() override
    {
        if (queues.count(s("out")) == 0)
            GTEST_SKIP() << "no print server: scripts/test-cups runs this test";
        DocumentsTest::SetUp();
        // The machine's print system, the private server's queues, as the program finds them.
        print::setQueueSystemForTesting(std::nullopt);
        print::setInstalledPrintersForTesting(std::nullopt);
    }

    print::PrinterSurface &printer() { return dynamic_cast<print::PrinterSurface &>(print::currentPrinter()); }

    /// Waits until the queue holds no job that is not done; false after a minute.
    bool drained(const QString &queue)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 60000) {
            if (run(s("lpstat"), {s("-o"), queue}).trimmed().isEmpty())
                return true;
            QThread::msleep(100);
        }
        return false;
    }
    /// The file the queue wrote for a job.
    QString output(const QString &queue, int job)
    {
        const QDir dir(QDir(queues[s("out")]).filePath(queue));
        const QStringList found = dir.entryList({s("job_%1-*.pdf").arg(job)}, QDir::Files);
        return found.size() == 1 ? dir.filePath(found.first()) : QString();
    }
};

struct Row
{
    QString document, queue, pages, paper;
    int lost = 0;
    QString moved, differs;
};

void printTable(const QList<Row> &rows)
{
    std::printf("\n%-22s %-8s %-12s %-18s %-5s %-14s %s\n", "document", "queue", "pages (PDF)", "paper", "lost",
                "moved (pt)", "ink apart");
    for (const Row &r : rows)
        std::printf("%-22s %-8s %-12s %-18s %-5d %-14s %s\n", qPrintable(r.document), qPrintable(r.queue),
                    qPrintable(r.pages), qPrintable(r.paper), r.lost, qPrintable(r.moved), qPrintable(r.differs));
    std::fflush(stdout);
}

} // namespace

TEST_F(CupsTest, EveryDocumentOnEachQueueAsOnPdfFile)
{
    const QList<test::PrintedDocument> docs = test::printedDocuments(data);
    // The documents on "PDF File", the pages to match.
    QList<QList<QImage>> reference;
    QList<int> referencePages;
    for (const test::PrintedDocument &doc : docs) {
        const QString pdf = printToPdf(doc).first;
        ASSERT_FALSE(pdf.isEmpty()) << doc.name.toStdString();
        reference << pagePictures(pdf, scratch());
        referencePages << int(pageSizes(pdf).size());
    }

    QList<Row> table;
    // The A4 queue gives no edges; the letter queue a quarter inch (18 points) each side.
    for (const auto &[kind, edge] : {std::pair{s("a4"), 0}, std::pair{s("letter"), 18}}) {
        const QString queue = queues[kind];
        assign(queue, queue);
        QList<int> jobs;
        for (const test::PrintedDocument &doc : docs) {
            const int before = printer().lastJob();
            doc.print(dialogs);
            dialogs.clear();
            EXPECT_NE(printer().lastJob(), before) << doc.name.toStdString() << " on " << kind.toStdString();
            jobs << printer().lastJob();
        }
        ASSERT_TRUE(drained(queue)) << run(s("lpstat"), {s("-o"), queue}).toStdString();
        for (qsizetype d = 0; d < docs.size(); ++d) {
            const test::PrintedDocument &doc = docs[d];
            SCOPED_TRACE(doc.name.toStdString() + " on " + kind.toStdString());
            Row row;
            row.document = doc.name;
            row.queue = kind;
            const QString file = output(queue, jobs[d]);
            ASSERT_FALSE(file.isEmpty()) << "job " << jobs[d] << " wrote no file";
            const QList<QSizeF> sizes = pageSizes(file);
            QList<QImage> pages = pagePictures(file, scratch());
            row.pages = QStringLiteral("%1 (%2)").arg(sizes.size()).arg(referencePages[d]);
            EXPECT_EQ(sizes.size(), referencePages[d]);
            ASSERT_EQ(pages.size(), reference[d].size());
            // Every sheet is letter; a landscape document lies turned on it.
            bool letter = true, turned = false;
            for (const QSizeF &size : sizes)
                letter = letter && std::abs(size.width() - 612) < 1 && std::abs(size.height() - 792) < 1;
            EXPECT_TRUE(letter);
            // A document whose ink does not fit the printable area is fitted whole into
            // it (bills, notices, letters and labels always fit where they lie).
            QRect docInk;
            for (const QImage &ref : reference[d])
                docInk |= inkBox(ref);
            const QSize areaSize = reference[d].first().size() - QSize(2 * edge, 2 * edge);
            const double scale = std::min({1.0, double(areaSize.width()) / docInk.width(),
                                           double(areaSize.height()) / docInk.height()});
            // Bills, notices, letters and labels move only as far as takes their ink off
            // the edges.
            const auto offEdge = [&](int low, int high, int size) {
                return low < edge ? edge - low : high > size - 1 - edge ? size - 1 - edge - high : 0;
            };
            const QSize sheet = reference[d].first().size();
            const QPoint needed(offEdge(docInk.left(), docInk.right(), sheet.width()),
                                offEdge(docInk.top(), docInk.bottom(), sheet.height()));
            QPoint moved;
            double differs = 0;
            for (qsizetype p = 0; p < pages.size(); ++p) {
                const QImage &ref = reference[d][p];
                QImage got = pages[p];
                if (ref.width() > ref.height() && got.width() < got.height()) {
                    // Back from the sheet: whichever quarter turn puts its ink on the document's.
                    const QImage cw = got.transformed(QTransform().rotate(90));
                    const QImage ccw = got.transformed(QTransform().rotate(-90));
                    got = inkDifference(ref, cw, inkBox(cw).topLeft() - inkBox(ref).topLeft())
                                  <= inkDifference(ref, ccw, inkBox(ccw).topLeft() - inkBox(ref).topLeft())
                              ? cw
                              : ccw;
                    turned = true;
                }
                const QRect area = QRect(QPoint(), got.size()).adjusted(edge, edge, -edge, -edge);
                const QRect want = inkBox(ref), have = inkBox(got);
                row.lost += linesOutside(got, area);
                // The same extent, or the fitted one.
                // (The program fits its drawing's extent, a little more than the ink.)
                const double slack = scale < 1 ? 0.01 : 0;
                EXPECT_NEAR(have.width(), want.width() * scale, 1 + slack * want.width()) << "page " << p + 1;
                EXPECT_NEAR(have.height(), want.height() * scale, 1 + slack * want.height()) << "page " << p + 1;
                const QPoint shift = have.topLeft() - want.topLeft();
                if (p == 0)
                    moved = shift;
                if (doc.onPaper) { // its place on the paper
                    EXPECT_NEAR(shift.x(), needed.x(), 1) << "page " << p + 1;
                    EXPECT_NEAR(shift.y(), needed.y(), 1) << "page " << p + 1;
                }
                if (scale == 1)
                    differs = std::max(differs, inkDifference(ref, got, shift));
            }
            EXPECT_EQ(row.lost, 0);
            EXPECT_EQ(turned, doc.orientation == PageOrientation::Landscape);
            EXPECT_LT(differs, 0.02);
            row.paper = s(letter ? "letter" : "other") + (turned ? s(", landscape") : s(", portrait"));
            row.moved = scale < 1 ? QStringLiteral("fitted %1 %").arg(int(scale * 100))
                                  : QStringLiteral("%1, %2").arg(moved.x()).arg(moved.y());
            row.differs = scale < 1 ? s("-") : QStringLiteral("%1 %").arg(differs * 100, 0, 'f', 2);
            table << row;
        }
    }

    // The receipt printer's 80 mm roll cannot hold the receipt: named, nothing printed.
    const QString roll = queues[s("receipt")];
    assign(queues[s("letter")], roll);
    const int before = printer().lastJob();
    docs.first().print(dialogs);
    EXPECT_EQ(dialogs.texts().value(dialogs.texts().size() - 1),
              s("The receipt printer %1 cannot print the receipt: it has no letter paper. Choose one in Select "
                "Printer.")
                  .arg(roll));
    EXPECT_EQ(printer().lastJob(), before);
    dialogs.clear();
    table << Row{docs.first().name, s("receipt"), s("0"), s("none: refused"), 0, s("-"), s("-")};
    printTable(table);
}

TEST_F(CupsTest, AReceiptQueueThatRefusesOrIsGoneCostsThePaymentNothing)
{
    const QString refusing = queues[s("refusing")], gone = queues[s("gone")];
    ASSERT_FALSE(refusing.isEmpty());
    ASSERT_FALSE(gone.isEmpty());
    run(s("lpadmin"), {s("-x"), gone}); // deleted after it was assigned
    const struct { QString queue, why; } rows[] = {
        {refusing, s("but its receipt did not print: The printer %1 refused the document: ").arg(refusing)},
        {gone, s("The receipt printer %1 is not installed. Choose one in Select Printer.").arg(gone)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.queue.toStdString());
        assign(queues[s("letter")], row.queue);
        const QString billNo =
            MainConnection
                .scalar(s("SELECT BillNo FROM ZRMaster WHERE AdjFlag = ' ' AND CAddrFlag = ' ' AND CPayFlag = ' ' AND "
                          "TPayFlag = ' ' AND SPayFlag = ' ' AND County > 0 ORDER BY BillNo"))
                .toString();
        ASSERT_TRUE(windows::showBill(windows::BillWindow::Payment, data::BillKind::RealEstate, billNo));
        auto &pay = instance<frmREReceivePayment>();
        ASSERT_TRUE(pay.billShown());
        pay.chkPrintReceipt->setValue(1);
        pay.chkTwp->setValue(0);
        pay.chkSchool->setValue(0);
        const core::Money due = *core::Money::parse(pay.txtCTotal->Text().remove(u'$').remove(u','));
        pay.txtPayor->setText(s("o"));
        pay.txtPayor_LostFocus();
        pay.txtChecknum->setText(s("c"));
        pay.txtChecknum_LostFocus();
        pay.txtAmount->setText((due + *core::Money::parse(s("16.55"))).toString(2));
        pay.txtAmount_LostFocus();
        dialogs.answer(mb::Yes).answer(mb::Yes).type(s("1")).answer(mb::OK);
        dialogs.drive([](Form &w) {
            auto &r = static_cast<RefundForm &>(w);
            r.txtDesc1->setText(s("OVERPAID"));
            r.cmdApplyRefund_Click();
        });
        dialogs.answer(mb::OK).answer(mb::OK);
        pay.cmdAccept_Click();
        const QStringList texts = dialogs.texts();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString &text) { return text.contains(row.why); }))
            << texts.join(u'|').toStdString();
        EXPECT_EQ(texts.value(texts.size() - 1), s("Payment Received"));
        EXPECT_FALSE(pay.billShown());
        EXPECT_EQ(MainConnection
                      .scalar(s("SELECT COUNT(*) FROM ZRRefund r INNER JOIN ZRReceipt c ON r.RecNum = c.Recnum WHERE "
                                "c.BillNo = ?"),
                              {billNo})
                      .toInt(),
                  1);
        dialogs.clear();
        pay.Unload();
    }
}
