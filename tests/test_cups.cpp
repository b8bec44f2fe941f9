// The documents on real print queues of a private print server (scripts/test-cups
// makes them and names them in TAX_TEST_CUPS): every document of both kinds on every
// queue, each job checked on the file the queue writes against the same document on
// "PDF File": its paper and orientation, its pages, no ink where the queue cannot print
// (unless the program said what it cuts), the same ink (pictures at 72 dpi: a pixel is
// a point), fitted whole when it is larger than the printable area, and for bills,
// notices, letters and labels the same place on the paper unless ink lay in the
// queue's edges, then moved just off them. Queues that cannot print a document (no
// letter paper, a backend that fails) are named, and the table says what the program
// said. The payment window meets queues that refuse, are gone, abort the job or stop
// with it; the preview places its pages as the print does.

#include "documents.h"
#include "frmPrintPreview.h"
#include "frmREReceivePayment.h"
#include "frmREReprintReceipt.h"
#include "frmREPrintDistributionCounty.h"
#include "painter_surface.h"
#include "previewpicture.h"
#include "printers.h"
#include "printqueues.h"
#include "publicvariables.h"
#include "refundform.h"
#include "windowdriver.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QTransform>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

/// The queues the script made: "a4=...;letter=...;...;pool=...;out=...".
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

/// The ink difference at shift, or at the best offset within two pixels of it when a
/// corner pixel of the ink box came out lighter or darker on the queue.
double alignedDifference(const QImage &ref, const QImage &got, QPoint shift)
{
    double best = inkDifference(ref, got, shift);
    for (int dy = -2; dy <= 2 && best >= 0.02; ++dy)
        for (int dx = -2; dx <= 2 && best >= 0.02; ++dx)
            if (dx != 0 || dy != 0)
                best = std::min(best, inkDifference(ref, got, shift + QPoint(dx, dy)));
    return best;
}

/// A queue that prints, with its unprintable edges in points as the sheet is fed (a
/// pool: the widest of its members').
struct PrintingQueue
{
    const char *kind;
    QMarginsF edges;
};
const PrintingQueue printingQueues[] = {
    {"a4", QMarginsF()},
    {"letter", QMarginsF(18, 18, 18, 18)},
    {"half", QMarginsF(36, 36, 36, 36)},
    {"uneven", QMarginsF(18, 36, 28.8, 54)},
    {"legal", QMarginsF()},
    {"twoup", QMarginsF(18, 18, 18, 18)},
    {"pool", QMarginsF(36, 36, 36, 54)},
};
/// Queues on which no document prints.
const char *const namingQueues[] = {"a4only", "failstop", "failabort"};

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

    /// The files the queues wrote for the jobs after job `after`, in job order (a pool's
    /// in its members' folders).
    QStringList outputsAfter(int after)
    {
        static const QRegularExpression name(s("^job_(\\d+)-"));
        std::map<int, QString> found;
        QDirIterator it(queues[s("out")], {s("job_*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const auto m = name.match(it.fileName());
            if (m.hasMatch() && m.captured(1).toInt() > after)
                found[m.captured(1).toInt()] = path;
        }
        QStringList out;
        for (const auto &[job, path] : found)
            out << path;
        return out;
    }
    /// The PDF files a document wrote on "PDF File", in the order written.
    QStringList printToPdfs(const test::PrintedDocument &doc)
    {
        for (const QString &f : pdfFiles())
            QFile::remove(QDir(pdfFolder()).filePath(f));
        doc.print(dialogs);
        dialogs.clear();
        QStringList out;
        for (const QFileInfo &f : QDir(pdfFolder()).entryInfoList({s("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
            out << f.filePath();
        return out;
    }
    /// Starts a failing queue again, its jobs cancelled and its paper loaded: its backend
    /// left the printer saying it has none, which would name it before the next job.
    void restart(const QString &queue)
    {
        run(s("cancel"), {s("-a"), queue});
        ipp_t *request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                         queue.toUtf8().constData());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_KEYWORD, "printer-state-reasons", nullptr, "none");
        ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
        run(s("cupsenable"), {queue});
    }
};

/// What a box said, shortened for the table.
QString said(const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts) {
        if (t.startsWith(u"Enter the number of"))
            continue;
        out << (t.size() > 120 ? t.left(117) + s("...") : t);
    }
    return out.join(s(" | "));
}

struct Row
{
    QString document, queue, pages, paper, orientation, lost, moved, fitted, said;
};

void printTable(const QList<Row> &rows)
{
    std::printf("\n%-28s %-9s %-8s %-7s %-10s %-5s %-12s %-22s %s\n", "document", "queue", "pages", "paper",
                "turned", "lost", "moved (pt)", "fitted to", "the program said");
    for (const Row &r : rows)
        std::printf("%-28s %-9s %-8s %-7s %-10s %-5s %-12s %-22s %s\n", qPrintable(r.document), qPrintable(r.queue),
                    qPrintable(r.pages), qPrintable(r.paper), qPrintable(r.orientation), qPrintable(r.lost),
                    qPrintable(r.moved), qPrintable(r.fitted), qPrintable(r.said));
    std::fflush(stdout);
}

} // namespace

TEST_F(CupsTest, EveryDocumentOnEveryQueueAsOnPdfFile)
{
    const QList<test::PrintedDocument> docs = test::printedDocuments(data);
    // The documents on "PDF File", the pages to match, document by document.
    QList<QList<QList<QImage>>> reference;
    QList<int> referencePages;
    for (const test::PrintedDocument &doc : docs) {
        const QStringList pdfs = printToPdfs(doc);
        ASSERT_EQ(pdfs.size(), doc.documents) << doc.name.toStdString();
        QList<QList<QImage>> pictures;
        int pages = 0;
        for (const QString &pdf : pdfs) {
            pictures << pagePictures(pdf, scratch());
            pages += int(pageSizes(pdf).size());
        }
        reference << pictures;
        referencePages << pages;
    }

    QList<Row> table;
    int lastJob = 0;
    for (const PrintingQueue &q : printingQueues) {
        const QString kind = s(q.kind);
        const QString queue = queues[kind];
        ASSERT_FALSE(queue.isEmpty()) << q.kind;
        assign(queue, queue);
        for (qsizetype d = 0; d < docs.size(); ++d) {
            const test::PrintedDocument &doc = docs[d];
            SCOPED_TRACE(doc.name.toStdString() + " on " + kind.toStdString());
            // The printer last printed on is the queue's (the comments print on it).
            ASSERT_TRUE(print::selectPrinter(queue));
            QString escaped;
            try {
                doc.print(dialogs);
            } catch (const std::exception &e) {
                escaped = QString::fromUtf8(e.what());
                ADD_FAILURE() << "escaped the window: " << e.what();
            }
            QStringList texts = dialogs.texts();
            if (!escaped.isEmpty())
                texts << escaped;
            dialogs.clear();
            Row row;
            row.document = doc.name;
            row.queue = kind;
            row.said = said(texts);
            const QStringList files = outputsAfter(lastJob);
            EXPECT_EQ(files.size(), doc.documents) << row.said.toStdString();
            if (files.size() != doc.documents) {
                table << row;
                continue;
            }
            lastJob = std::max(lastJob, printer().lastJob());
            // A bill, notice, letter or label its printer cannot hold whole is said so.
            const bool cutSaid = row.said.contains(s("cannot print"));
            int pages = 0, lost = 0;
            bool letter = true, turned = false;
            QPoint moved;
            double fitted = 1;
            for (qsizetype f = 0; f < files.size(); ++f) {
                const QList<QImage> &ref = reference[d][f];
                const QList<QSizeF> sizes = pageSizes(files[f]);
                QList<QImage> got = pagePictures(files[f], scratch());
                pages += int(sizes.size());
                ASSERT_EQ(got.size(), ref.size()) << "document " << f + 1;
                for (const QSizeF &size : sizes)
                    letter = letter && std::abs(size.width() - 612) < 1 && std::abs(size.height() - 792) < 1;
                // The printable area as the document lies, and what the program does to it.
                const bool landscape = doc.orientation == PageOrientation::Landscape;
                QRect docInk;
                for (const QImage &page : ref)
                    docInk |= inkBox(page);
                const QSize sheet = ref.first().size();
                QList<QRect> areas;
                QList<QMarginsF> edges;
                for (qsizetype p = 0; p < got.size(); ++p) {
                    QMarginsF e = q.edges; // left, top, right, bottom of the sheet
                    if (landscape && got[p].width() < got[p].height()) {
                        // Back from the sheet: whichever quarter turn puts its ink on the document's.
                        const QImage cw = got[p].transformed(QTransform().rotate(90));
                        const QImage ccw = got[p].transformed(QTransform().rotate(-90));
                        const bool clockwise = inkDifference(ref[p], cw, inkBox(cw).topLeft() - inkBox(ref[p]).topLeft())
                                               <= inkDifference(ref[p], ccw,
                                                                inkBox(ccw).topLeft() - inkBox(ref[p]).topLeft());
                        got[p] = clockwise ? cw : ccw;
                        // Turned back clockwise: the page lay a quarter counter-clockwise, its
                        // top on the sheet's left edge, its left on the sheet's foot.
                        e = clockwise ? QMarginsF(q.edges.bottom(), q.edges.left(), q.edges.top(), q.edges.right())
                                      : QMarginsF(q.edges.top(), q.edges.right(), q.edges.bottom(), q.edges.left());
                        turned = true;
                    }
                    edges << e;
                    areas << QRect(QPoint(), got[p].size())
                                 .adjusted(int(std::ceil(e.left())), int(std::ceil(e.top())), -int(std::ceil(e.right())),
                                           -int(std::ceil(e.bottom())));
                }
                // The size the document printed at, read on its widest page (a pixel of
                // it either way), and what it must come to: whole in the printable area,
                // never larger, never smaller than the whole paper fitted into that area.
                // The program fits its drawing's extent, which reaches past the ink (a
                // picture's white, a line's leading), so it may come out a little smaller
                // than its ink alone needs.
                qsizetype widest = 0;
                for (qsizetype p = 1; p < ref.size(); ++p)
                    if (inkBox(ref[p]).width() > inkBox(ref[widest]).width())
                        widest = p;
                const int widestInk = std::max(1, inkBox(ref[widest]).width());
                const double pixel = 1.5 / widestInk;
                double scale = double(inkBox(got[widest]).width()) / widestInk;
                if (std::abs(scale - 1) <= pixel)
                    scale = 1;
                const QRect &area = areas[widest];
                const double needed =
                    doc.onPaper ? 1.0
                                : std::min({1.0, double(area.width()) / docInk.width(),
                                            double(area.height()) / docInk.height()});
                const double wholePaper =
                    doc.onPaper ? 1.0
                                : std::min({1.0, double(area.width()) / sheet.width(),
                                            double(area.height()) / sheet.height()});
                EXPECT_LE(scale, needed + pixel) << "document " << f + 1;
                EXPECT_GE(scale, wholePaper - pixel) << "document " << f + 1;
                fitted = std::min(fitted, scale);
                if (f == files.size() - 1) {
                    EXPECT_NEAR(printer().lastPlacement().isIdentity() ? 1.0 : printer().lastPlacement().m11(), scale,
                                pixel + 0.001)
                        << "the placement the program says it printed";
                }
                for (qsizetype p = 0; p < got.size(); ++p) {
                    const QImage &page = got[p];
                    const QMarginsF &e = edges[p];
                    const QRect want = inkBox(ref[p]), have = inkBox(page);
                    lost += linesOutside(page, areas[p]);
                    const double slack = scale < 1 ? 0.004 : 0; // the fit rounds each line's ink
                    EXPECT_NEAR(have.width(), want.width() * scale, 1.5 + slack * want.width()) << "page " << p + 1;
                    EXPECT_NEAR(have.height(), want.height() * scale, 1.5 + slack * want.height()) << "page " << p + 1;
                    const QPoint shift = have.topLeft() - want.topLeft();
                    if (f == 0 && p == 0)
                        moved = shift;
                    if (doc.onPaper) {
                        // Only as far as takes the ink off the edges; centred when too wide.
                        const auto offEdge = [](int low, int high, double lowEdge, double highEdge, int size) {
                            const double room = size - lowEdge - highEdge;
                            if (high - low + 1 > room)
                                return int(std::lround(lowEdge + room / 2 - (low + high + 1) / 2.0));
                            if (low < lowEdge)
                                return int(std::ceil(lowEdge - low));
                            if (high > size - 1 - highEdge)
                                return int(std::floor(size - 1 - highEdge - high));
                            return 0;
                        };
                        // The program moves its drawing's boxes, which reach up to 4 pt past
                        // the ink: between what the ink needs and what those boxes need.
                        const auto within = [&](int by, int low, int high, double lowEdge, double highEdge, int size) {
                            const int ink = offEdge(low, high, lowEdge, highEdge, size);
                            const int boxes = offEdge(low - 4, high + 4, lowEdge, highEdge, size);
                            return by >= std::min(ink, boxes) - 1 && by <= std::max(ink, boxes) + 1;
                        };
                        EXPECT_TRUE(within(shift.x(), docInk.left(), docInk.right(), e.left(), e.right(), sheet.width()))
                            << "page " << p + 1 << " moved " << shift.x() << " pt across";
                        EXPECT_TRUE(within(shift.y(), docInk.top(), docInk.bottom(), e.top(), e.bottom(), sheet.height()))
                            << "page " << p + 1 << " moved " << shift.y() << " pt down";
                    }
                    if (scale == 1 && !cutSaid) {
                        EXPECT_LT(alignedDifference(ref[p], page, shift), 0.02) << "page " << p + 1;
                    }
                }
                EXPECT_EQ(turned, landscape);
            }
            EXPECT_EQ(pages, referencePages[d]);
            EXPECT_TRUE(letter);
            if (!cutSaid) {
                EXPECT_EQ(lost, 0);
            }
            row.pages = QStringLiteral("%1 (%2)").arg(pages).arg(referencePages[d]);
            row.paper = s(letter ? "letter" : "other");
            row.orientation = s(turned ? "landscape" : "portrait");
            row.lost = QString::number(lost);
            row.moved = QStringLiteral("%1, %2").arg(moved.x()).arg(moved.y());
            row.fitted = fitted < 1 ? QStringLiteral("%1 %").arg(fitted * 100, 0, 'f', 1) : s("-");
            table << row;
        }
    }

    // Queues without letter paper, or whose backend fails: each document named, and
    // nothing said to have printed.
    for (const char *k : namingQueues) {
        const QString kind = s(k);
        const QString queue = queues[kind];
        ASSERT_FALSE(queue.isEmpty()) << k;
        assign(queue, queue);
        for (const test::PrintedDocument &doc : docs) {
            SCOPED_TRACE(doc.name.toStdString() + " on " + kind.toStdString());
            ASSERT_TRUE(print::selectPrinter(queue));
            QStringList texts;
            try {
                doc.print(dialogs);
                texts = dialogs.texts();
            } catch (const std::exception &e) {
                ADD_FAILURE() << "escaped the window: " << e.what();
                texts = dialogs.texts() << QString::fromUtf8(e.what());
            }
            dialogs.clear();
            const QString text = texts.join(u'|');
            const QString told = kind == u"a4only"     ? s("has no letter paper")
                                 : kind == u"failstop" ? s("is waiting on %1, which has stopped: Printer is out of paper")
                                                             .arg(queue)
                                                       : s("did not print on %1: Printer is out of paper").arg(queue);
            EXPECT_TRUE(text.contains(told)) << text.toStdString();
            for (const char *complete : {"Printing Complete", "Printing complete", "Receipt Printed"})
                EXPECT_FALSE(text.contains(s(complete))) << text.toStdString();
            if (kind != u"a4only")
                restart(queue);
            table << Row{doc.name, kind, s("0"), s("-"), s("-"), s("-"), s("-"), s("-"), said(texts)};
        }
    }

    // The receipt printer's 80 mm roll cannot hold the receipt: named, nothing printed.
    const QString roll = queues[s("receipt")];
    assign(queues[s("letter")], roll);
    const int before = printer().lastJob();
    docs.first().print(dialogs);
    EXPECT_EQ(dialogs.texts().value(0),
              s("The receipt printer %1 cannot print the receipt: it has no letter paper. Choose one in Select "
                "Printer.")
                  .arg(roll));
    EXPECT_EQ(printer().lastJob(), before);
    table << Row{docs.first().name, s("receipt"), s("0"), s("-"), s("-"), s("-"), s("-"), s("-"), said(dialogs.texts())};
    dialogs.clear();
    printTable(table);
}

TEST_F(CupsTest, AReceiptQueueThatCannotPrintCostsThePaymentNothing)
{
    const QString refusing = queues[s("refusing")], gone = queues[s("gone")], stop = queues[s("failstop")],
                  abort = queues[s("failabort")];
    ASSERT_FALSE(refusing.isEmpty());
    ASSERT_FALSE(gone.isEmpty());
    run(s("lpadmin"), {s("-x"), gone}); // deleted after it was assigned
    restart(stop);
    restart(abort);
    const struct { QString queue, why; bool asksCopies, reprint; } rows[] = {
        {refusing, s("The receipt printer %1 is not accepting jobs: Rejecting Jobs.").arg(refusing), false, false},
        {gone, s("The receipt printer %1 is not installed. Choose one in Select Printer.").arg(gone), false, false},
        {abort, s("did not print on %1: Printer is out of paper. Print it again from Reprint Receipt.").arg(abort), true,
         true},
        {stop, s("is waiting on %1, which has stopped: Printer is out of paper. It prints when the printer is started "
                 "again.")
                   .arg(stop),
         true, false},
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
        dialogs.answer(mb::Yes).answer(mb::Yes);
        dialogs.type(s("1")); // the payment window asks the copies first, whatever the printer
        dialogs.answer(mb::OK);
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
        const QString recnum =
            MainConnection.scalar(s("SELECT Recnum FROM ZRReceipt WHERE BillNo = ?"), {billNo}).toString();
        EXPECT_EQ(MainConnection.scalar(s("SELECT COUNT(*) FROM ZRRefund WHERE RecNum = ?"), {recnum}).toInt(), 1);
        dialogs.clear();
        pay.Unload();
        if (row.reprint) {
            // The lost receipt prints again once a receipt printer prints.
            assign(queues[s("letter")], queues[s("letter")]);
            windows::showReceipt(windows::ReceiptWindow::Reprint, data::BillKind::RealEstate, recnum);
            auto &reprint = instance<frmREReprintReceipt>();
            dialogs.type(s("1")).answer(mb::OK);
            reprint.cmdPrint_Click();
            EXPECT_EQ(dialogs.texts().value(1), s("Receipt Printed"));
            dialogs.clear();
            reprint.Unload();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    restart(stop);
}

TEST_F(CupsTest, ThePreviewPlacesEachPageAsTheUnevenQueuePrintsIt)
{
    // The county distribution report, landscape, on the queue with uneven edges.
    const QString queue = queues[s("uneven")];
    assign(queue, queue);
    auto &report = instance<frmREPrintDistributionCounty>();
    report.Show();
    report.txtPrintDisbNum->setText(QString::number(data.countyDistribution));
    report.cmdPrintPreview_Click();
    PreviewPicture *picture = instance<frmPrintPreview>().picPreview;
    const QTransform shown = picture->pagePlacement();
    ASSERT_TRUE(picture->printable().has_value());
    EXPECT_EQ(*picture->printable(), *print::printableArea(queue, Paper::Letter, PageOrientation::Landscape));
    dialogs.type(s("1")).answer(mb::OK);
    report.cmdPrint_Click();
    dialogs.clear();
    const QTransform printed = printer().lastPlacement();
    EXPECT_FALSE(printed.isIdentity());
    EXPECT_NEAR(shown.m11(), printed.m11(), 1e-9);
    EXPECT_NEAR(shown.dx(), printed.dx(), 0.5);
    EXPECT_NEAR(shown.dy(), printed.dy(), 0.5);
    std::printf("\npreview placement: scale %.4f, moved %.1f, %.1f pt; print: scale %.4f, moved %.1f, %.1f pt\n",
                shown.m11(), shown.dx() / 20, shown.dy() / 20, printed.m11(), printed.dx() / 20, printed.dy() / 20);
    instance<frmPrintPreview>().Unload();
}
