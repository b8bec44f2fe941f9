// The documents on real print queues of a private print server (scripts/test-cups
// makes them and names them in TAX_TEST_CUPS): each queue with the documents that show
// its point (queueCases), the queues' documents printed in turns so that the jobs of
// different queues print at once. No print holds the desk for its job: the test follows
// each job to its end itself, then checks the file the queue wrote against the same
// document on "PDF File": its paper and orientation, its pages, no ink where the queue
// cannot print (unless the program said what it cuts), the same ink (pictures at 72 dpi:
// a pixel is a point), fitted whole when it is larger than the printable area, and for
// bills, notices, letters and labels the same place on the paper unless ink lay in the
// queue's edges, then moved just off them. Queues that cannot print a document (no letter
// paper, a backend that fails, a printer without paper or without a record of the job)
// are named, at once or when the job ends, and the table says what the program said and
// how long the desk waited. The driverless printers with an office's defaults (page range
// 1, two-sided, two copies, a banner sheet, even or odd pages only, last page first) keep
// a record of each document they receive: every page in its order, one-sided, one copy and
// no banner, whatever they default to; the one that says it has no paper is named before
// anything is sent to it. A job the server printed none of the pages of is not printed. The payment window meets
// queues that refuse, are gone, abort the job or stop with it; the preview places its
// pages as the print does.

#include "documents.h"
#include "frmMessage.h"
#include "frmPCReceivePayment.h"
#include "frmPCReprintReceipt.h"
#include "frmRECertification.h"
#include "frmPrintPreview.h"
#include "frmREReceivePayment.h"
#include "frmREReprintReceipt.h"
#include "frmREPrintDistributionCounty.h"
#include "painter_surface.h"
#include "previewpicture.h"
#include "printers.h"
#include "printhooks.h"
#include "printjobs.h"
#include "printqueues.h"
#include "publicvariables.h"
#include "refundform.h"
#include "reprintreceiptform.h"
#include "selectprinter.h"
#include "windowdriver.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTransform>

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include <csignal>

#include <signal.h>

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

/// Each page's text as pdftotext gives it: which page is which, and in what order.
QStringList pageTexts(const QString &pdf)
{
    QStringList out = run(s("pdftotext"), {s("-layout"), pdf, s("-")}).split(u'\f');
    out.removeLast(); // after the last page's form feed
    for (QString &page : out)
        page = page.simplified();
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

/// Which of the documents a queue prints to show its point.
enum class Docs {
    Every,     ///< every document of both kinds
    OneOfEach, ///< one of each kind (real estate's)
    Paged,     ///< one of each kind that has more than one page
    Few,       ///< the receipt and each document that says it printed: tax bills, second notices,
               ///< labels, Act 169, the certification letter, payment record and comments report
    Receipt,   ///< the receipt alone
    Defaults,  ///< a receipt in two copies, the tax bills, second notices, labels and balance summary, both kinds
    /// the Defaults documents, the receipt and payment record of both kinds and the
    /// certification letter: one page, and taxpayers a page or two each
    Order,
};

/// What the test does once a document's print on a queue has returned, before the
/// queue's next document.
enum class Then {
    GoOn,     ///< nothing: the next one follows
    AwaitEnd, ///< waits until the program has told the job's end; the printer stays as the job left it
    Restart,  ///< waits until the program has told what it must, then starts the queue again, paper loaded
};

/// A queue of the private server: what it shows, the documents that show it, and
/// for a queue that prints, its unprintable edges in points as the sheet is fed (a pool:
/// the widest of its members'); for one that does not, what the program tells of each
/// document (%1 the queue), and of the documents after the first when that differs.
struct QueueCase
{
    const char *kind;
    const char *shows;
    Docs docs;
    QMarginsF edges;
    const char *told = nullptr;
    Then then = Then::GoOn;
    const char *toldNext = nullptr; ///< named before their jobs, with the state the first job left
    bool beforeJob = false;         ///< told before any job is sent
    /// A driverless printer that keeps a record of each document it receives (its pages,
    /// and the job's page range, sides and copies): checked against those records.
    bool driverless = false;
};
const QueueCase queueCases[] = {
    {"letter", "0.25 in edges: every document whole, bills and letters in their place", Docs::Every,
     QMarginsF(18, 18, 18, 18)},
    {"a4", "A4 by default: every job names letter paper and its orientation", Docs::OneOfEach, QMarginsF()},
    {"legal", "legal by default: every job names letter paper", Docs::OneOfEach, QMarginsF()},
    {"half", "0.5 in edges: what is larger fitted whole, a cut named", Docs::OneOfEach, QMarginsF(36, 36, 36, 36)},
    {"uneven", "edges unlike on each side: each moved its own way", Docs::OneOfEach, QMarginsF(18, 36, 28.8, 54)},
    {"pool", "a pool of half and uneven: the widest edges of its members", Docs::OneOfEach, QMarginsF(36, 36, 36, 54)},
    {"twoup", "two pages a sheet by default: one page a sheet", Docs::Paged, QMarginsF(18, 18, 18, 18)},
    {"a4only",
     "no letter paper: named before the job",
     Docs::Few,
     {},
     "has no letter paper",
     Then::GoOn,
     nullptr,
     true},
    // The failing backend leaves the printer saying it has no paper: loaded again after each.
    {"failstop",
     "the backend fails and the printer stops: the job told waiting",
     Docs::Few,
     {},
     "is waiting on %1, which has stopped: Printer is out of paper",
     Then::Restart},
    {"failabort",
     "the backend fails and the job is aborted: told not printed",
     Docs::Few,
     {},
     "did not print on %1: Printer is out of paper",
     Then::Restart},
    // The printer's no-paper reasons stay after the job: the next document is named before its job.
    {"runsout",
     "completed with no paper at the printer: told not printed, the next named before its job",
     Docs::Few,
     {},
     "did not print on %1: out of paper, paper needed",
     Then::AwaitEnd,
     "printer %1 has no paper (media-empty-report, media-needed-report). Load paper in it"},
    {"switchedoff",
     "completed with no record at the printer: told not known",
     Docs::Few,
     {},
     "printed on %1 is not known: the printer kept no record of the job"},
    {"receipt",
     "an 80 mm roll: the receipt named before the job",
     Docs::Receipt,
     {},
     "The receipt printer %1 cannot print the receipt: it has no letter paper. Choose one in Select Printer.",
     Then::GoOn,
     nullptr,
     true},
    // The defaults an office sets on its driverless printers: every job overrides them.
    {"pagerange", "page range 1 by default: every page", Docs::Defaults, {}, nullptr, Then::GoOn, nullptr, false, true},
    {"twosided",
     "two-sided by default: one-sided, a sheet a page",
     Docs::Defaults,
     {},
     nullptr,
     Then::GoOn,
     nullptr,
     false,
     true},
    {"copies", "two copies by default: one copy", Docs::Defaults, {}, nullptr, Then::GoOn, nullptr, false, true},
    {"banner", "a banner sheet by default: none", Docs::Defaults, {}, nullptr, Then::GoOn, nullptr, false, true},
    {"evenpages", "even pages only by default: every page", Docs::Order, {}, nullptr, Then::GoOn, nullptr, false, true},
    {"oddpages", "odd pages only by default: every page", Docs::Order, {}, nullptr, Then::GoOn, nullptr, false, true},
    {"reverse",
     "last page first by default: the first page first",
     Docs::Order,
     {},
     nullptr,
     Then::GoOn,
     nullptr,
     false,
     true},
    {"emptytray",
     "the printer says it has no paper: named before the job",
     Docs::Defaults,
     {},
     " has no paper (media-empty-warning, media-needed-warning). Load paper in it",
     Then::GoOn,
     nullptr,
     true,
     true},
};

/// What the program must tell of a queue's document at the turn (its place among them).
QString toldOf(const QueueCase &q, qsizetype turn, const QString &queue)
{
    const QString text = s(turn > 0 && q.toldNext ? q.toldNext : q.told);
    return text.contains(u"%1") ? text.arg(queue) : text;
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
        // What the program tells of a job after its print has returned, as its box would.
        print::setJobTeller([this](const print::SentJob &job, const QString &text) {
            told << text;
            toldJobs << job.job;
        });
        print::setJobFollowTimes(600000, 100);
    }
    void TearDown() override
    {
        print::setJobTeller({});
        print::setJobFollowTimes(4 * 60 * 60 * 1000, 500);
        print::setUnreachableJobLimit(3 * 60 * 1000);
        DocumentsTest::TearDown();
    }

    QStringList told;    ///< what was told of jobs after their prints returned
    QList<int> toldJobs; ///< the job each was told of

    /// Pumps the window's events until done, ms at most; whether it is done.
    static bool pump(const std::function<bool()> &done, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return done();
    }

    print::PrinterSurface &printer() { return dynamic_cast<print::PrinterSurface &>(print::currentPrinter()); }

    /// The files the queues wrote for the jobs, in job order (a pool's in its members'
    /// folders).
    QStringList outputsOf(const QList<int> &jobs)
    {
        static const QRegularExpression name(s("^job_(\\d+)-"));
        std::map<int, QString> found;
        QDirIterator it(queues[s("out")], {s("job_*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const auto m = name.match(it.fileName());
            if (m.hasMatch() && jobs.contains(m.captured(1).toInt()))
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
        for (const QFileInfo &f :
             QDir(pdfFolder()).entryInfoList({s("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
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
    /// A bill of the kind not yet paid, billNo, shown in its payment window, filled to be
    /// accepted (fillPaymentWithReceipt).
    ReceivePaymentForm &paymentWithReceipt(data::BillKind kind, const QString &billNo)
    {
        const data::KindInfo &k = data::info(kind);
        {
            const db::Recordset like = MainConnection.query(s("SELECT District, Ward FROM %1").arg(k.master));
            db::Row r;
            r.set(s("District"), like.field(u"District")).set(s("Ward"), like.field(u"Ward"));
            r.set(s("Control"), s("9") + billNo.trimmed()).set(s("BillNo"), billNo);
            r.set(s("Name"), s("SMITH JOHN")).set(s("Addr1"), s("1 MAIN ST")).set(s("City"), s("TOWN"));
            r.set(s("State"), s("PA")).set(s("ZipCode"), s("15000")).set(s("TaxYear"), s("2022"));
            for (const char *f : {"AdjFlag", "CPayFlag", "TPayFlag", "SPayFlag", "CAddrFlag"})
                r.set(s(f), s(" "));
            if (kind == data::BillKind::RealEstate)
                for (const char *f : {"Pay1Flag", "Pay2Flag", "Pay3Flag"})
                    r.set(s(f), s(" "));
            for (const auto &line : k.levyLines)
                r.set(line.face, core::Money::fromDouble(10))
                    .set(line.discount, core::Money::fromDouble(9.8))
                    .set(line.penalty, core::Money::fromDouble(11));
            t.connection().insert(k.master, r);
        }
        const bool re = kind == data::BillKind::RealEstate;
        EXPECT_TRUE(windows::showBill(windows::BillWindow::Payment, kind, billNo));
        ReceivePaymentForm &pay = re ? static_cast<ReceivePaymentForm &>(instance<frmREReceivePayment>())
                                     : static_cast<ReceivePaymentForm &>(instance<frmPCReceivePayment>());
        fillPaymentWithReceipt(pay);
        return pay;
    }
    /// The payment window's bill paid over its due with its receipt printed: the boxes the
    /// payment asks are answered (one copy, the refund applied).
    void fillPaymentWithReceipt(ReceivePaymentForm &pay)
    {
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

/// A document on "PDF File": its pages as pictures, document by document, their count and
/// their texts in order.
struct Reference
{
    QList<QList<QImage>> pictures;
    int pages = 0;
    QStringList texts;
};

/// One document printed on one queue, and what came of it.
struct Row
{
    const QueueCase *queue = nullptr;
    qsizetype turn = 0; ///< its place among the queue's documents
    test::PrintedDocument doc;
    QString name;         ///< its job's name
    QList<int> jobs;      ///< the jobs the print handed to the queue
    QTransform placement; ///< the program's placement of its last document
    qint64 deskMs = 0;    ///< how long the print held the desk
    QStringList said;     ///< what the window said, then what was told of its jobs
    QString pages = QStringLiteral("0"), sheets = QStringLiteral("-"), sides = QStringLiteral("-"),
            copies = QStringLiteral("-"), paper = QStringLiteral("-"), orientation = QStringLiteral("-"),
            lost = QStringLiteral("-"), moved = QStringLiteral("-"), fitted = QStringLiteral("-"),
            banner = QStringLiteral("-"), order = QStringLiteral("-");
};

void printTable(const QList<Row> &rows)
{
    // pages: at the printer (the document's own); banner: the sheets the server put
    // before and after the job; order: the pages a driverless printer received against
    // the document's.
    std::printf("\n%-26s %-11s %-8s %-6s %-9s %-6s %-6s %-10s %-5s %-10s %-8s %-9s %-8s %-6s %s\n", "document", "queue",
                "pages", "sheets", "sides", "copies", "paper", "turned", "lost", "moved (pt)", "fitted", "banner",
                "order", "desk", "the program said");
    for (const Row &r : rows)
        std::printf("%-26s %-11s %-8s %-6s %-9s %-6s %-6s %-10s %-5s %-10s %-8s %-9s %-8s %-6s %s\n",
                    qPrintable(r.doc.name), r.queue->kind, qPrintable(r.pages), qPrintable(r.sheets),
                    qPrintable(r.sides), qPrintable(r.copies), qPrintable(r.paper), qPrintable(r.orientation),
                    qPrintable(r.lost), qPrintable(r.moved), qPrintable(r.fitted), qPrintable(r.banner),
                    qPrintable(r.order), qPrintable(QStringLiteral("%1 s").arg(r.deskMs / 1000.0, 0, 'f', 1)),
                    qPrintable(said(r.said)));
    std::fflush(stdout);
}

/// One document as a driverless printer received it.
struct Received
{
    int job = 0; ///< the printer's own number of the job
    QString name;
    QString file;   ///< as the printer kept it
    int pages = 0;  ///< in the file
    QString ranges; ///< the job's page ranges ("1-3,5-5"), empty for all
    QString sides;
    int copies = 1;

    /// The pages it comes out on: those of its ranges, each copy.
    int printed() const
    {
        if (ranges.isEmpty())
            return pages * copies;
        int n = 0;
        for (const QString &range : ranges.split(u',', Qt::SkipEmptyParts)) {
            const QStringList ends = range.split(u'-');
            const int low = std::max(1, ends.value(0).toInt());
            const int high = std::min(pages, ends.size() > 1 ? ends.value(1).toInt() : low);
            n += std::max(0, high - low + 1);
        }
        return n * copies;
    }
    int sheets() const
    {
        const int each = printed() / std::max(copies, 1);
        return (sides.startsWith(u"two-sided") ? (each + 1) / 2 : each) * copies;
    }
};

/// The records a driverless printer kept of the documents it received under a job name.
QList<Received> records(const QString &folder, const QString &name)
{
    QList<Received> out;
    for (const QString &file : QDir(folder).entryList(QDir::Files)) {
        QFile f(QDir(folder).filePath(file));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        Received r;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            const QString key = line.section(u'=', 0, 0), value = line.section(u'=', 1);
            if (key == u"job")
                r.job = value.toInt();
            else if (key == u"name")
                r.name = value;
            else if (key == u"file")
                r.file = value;
            else if (key == u"pages")
                r.pages = value.toInt();
            else if (key == u"page-ranges")
                r.ranges = value;
            else if (key == u"sides")
                r.sides = value;
            else if (key == u"copies")
                r.copies = value.toInt();
        }
        if (r.name == name)
            out << r;
    }
    return out;
}

/// A job as the print server made it: the banner sheets it puts before and after the
/// document ("none,none" for none) and the documents it holds (a banner is one).
struct ServerJob
{
    QString sheets;
    int documents = 0;
};

ServerJob serverJob(int job)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const names[] = {"job-sheets", "number-of-documents"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, names);
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    ServerJob out;
    if (ipp_attribute_t *a = ippFindAttribute(response, "job-sheets", IPP_TAG_ZERO)) {
        QStringList values;
        for (int i = 0; i < ippGetCount(a); ++i)
            values << QString::fromUtf8(ippGetString(a, i, nullptr));
        out.sheets = values.join(u',');
    }
    if (ipp_attribute_t *a = ippFindAttribute(response, "number-of-documents", IPP_TAG_INTEGER))
        out.documents = ippGetInteger(a, 0);
    ippDelete(response);
    return out;
}

/// Checks what a driverless printer received of a document against its own pages:
/// one document a job, no banner sheet, every page in its order, one-sided, one copy.
/// The printer's first job of the row's name that no row before took is the row's (a
/// receipt and its two copies, a document of both kinds, may go under one name); taken
/// holds them. Fills the row.
void checkReceived(Row &row, const Reference &own, const QString &recordsFolder, QSet<QString> &taken)
{
    const int ownPages = own.pages;
    ASSERT_EQ(row.jobs.size(), 1);
    // No banner sheet at the server, which puts one in as a document of its own (the
    // driverless printer takes one document a job and drops the rest).
    const ServerJob job = serverJob(row.jobs.last());
    EXPECT_EQ(job.sheets, s("none,none"));
    EXPECT_EQ(job.documents, 1);
    const QList<Received> named = records(recordsFolder, row.name);
    int first = 0;
    for (const Received &r : named)
        if (!taken.contains(recordsFolder + u'/' + QString::number(r.job)) && (first == 0 || r.job < first))
            first = r.job;
    QList<Received> got;
    for (const Received &r : named)
        if (r.job == first)
            got << r;
    taken.insert(recordsFolder + u'/' + QString::number(first));
    EXPECT_EQ(got.size(), 1);
    int printed = 0, sheets = 0;
    QStringList sides, copies;
    QStringList texts;
    for (const Received &r : got) {
        texts << pageTexts(r.file);
        printed += r.printed();
        sheets += r.sheets();
        sides << (r.sides.isEmpty() ? s("-") : r.sides);
        copies << QString::number(r.copies);
        EXPECT_EQ(r.sides, s("one-sided"));
        EXPECT_EQ(r.copies, 1);
    }
    EXPECT_EQ(printed, ownPages);
    EXPECT_EQ(sheets, ownPages);
    // The pages themselves, in the document's order.
    QStringList backwards = own.texts;
    std::reverse(backwards.begin(), backwards.end());
    row.order = s(texts == own.texts ? "in order" : texts == backwards ? "reversed" : "other");
    EXPECT_EQ(row.order.toStdString(), "in order") << texts.size() << " pages of " << own.texts.size();
    row.pages = QStringLiteral("%1 (%2)").arg(printed).arg(ownPages);
    row.sheets = QString::number(sheets);
    row.sides = sides.join(u',');
    row.copies = copies.join(u',');
    row.banner = job.sheets;
}

/// The documents the defaults printers print: a receipt in two copies (one job of two
/// pages, from Reprint Receipt), the tax bills, the second notices, a sheet of labels and
/// the balance summary, real estate's and per capita's.
QList<test::PrintedDocument> defaultsDocuments(const test::DocumentData &data)
{
    QList<test::PrintedDocument> out;
    for (const test::PrintedDocument &doc : test::printedDocuments(data)) {
        const bool re = !doc.name.startsWith(u"PC ");
        const QString name = re ? doc.name : doc.name.mid(3);
        if (name == u"receipt") {
            test::PrintedDocument two = doc;
            two.name = doc.name + s(", 2 copies");
            const test::DocumentData d = data;
            two.print = [d, re](ScriptedDialogs &boxes) {
                const QString recnum = re ? d.receipt : d.pcReceipt;
                const data::BillKind kind = re ? data::BillKind::RealEstate : data::BillKind::PerCapita;
                windows::showReceipt(windows::ReceiptWindow::Reprint, kind, recnum);
                auto &f = re ? static_cast<ReprintReceiptForm &>(instance<frmREReprintReceipt>())
                             : static_cast<ReprintReceiptForm &>(instance<frmPCReprintReceipt>());
                boxes.type(s("2")).answer(mb::OK);
                f.runHandler([&] { f.cmdPrint_Click(); });
                if (f.isLoaded())
                    f.Unload();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return (re ? s("Real Estate Receipt ") : s("Per Capita Receipt ")) + recnum;
            };
            out << two;
        } else if (name == u"tax bills" || name == u"second notices" || name == u"labels" ||
                   name == u"balance summary") {
            out << doc;
        }
    }
    return out;
}

/// The sides and copies a job was printed with, as the print server keeps them.
std::pair<QString, int> jobSidesAndCopies(int job)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char *const names[] = {"sides", "copies"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, names);
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    std::pair<QString, int> out{s("one-sided"), 1};
    if (response) {
        if (ipp_attribute_t *a = ippFindAttribute(response, "sides", IPP_TAG_KEYWORD))
            out.first = QString::fromUtf8(ippGetString(a, 0, nullptr));
        if (ipp_attribute_t *a = ippFindAttribute(response, "copies", IPP_TAG_INTEGER))
            out.second = ippGetInteger(a, 0);
        ippDelete(response);
    }
    return out;
}

/// Checks each file a queue wrote for a document against the document on "PDF File":
/// its paper and orientation, its pages, no ink where the queue cannot print (unless the
/// program said what it cuts), the same ink, fitted whole when larger than the printable
/// area, bills and letters in their place unless ink lay in the edges. Fills the row.
void checkPrinted(Row &row, const Reference &reference, const QStringList &files, const QString &scratch)
{
    const test::PrintedDocument &doc = row.doc;
    const QueueCase &q = *row.queue;
    const QTransform &placement = row.placement;
    const bool cutSaid = said(row.said).contains(s("cannot print"));
    int pages = 0, lost = 0;
    bool letter = true, turned = false;
    QPoint moved;
    double fitted = 1;
    for (qsizetype f = 0; f < files.size(); ++f) {
        const QList<QImage> &ref = reference.pictures[f];
        const QList<QSizeF> sizes = pageSizes(files[f]);
        QList<QImage> got = pagePictures(files[f], scratch);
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
                const bool clockwise = inkDifference(ref[p], cw, inkBox(cw).topLeft() - inkBox(ref[p]).topLeft()) <=
                                       inkDifference(ref[p], ccw, inkBox(ccw).topLeft() - inkBox(ref[p]).topLeft());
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
            doc.onPaper
                ? 1.0
                : std::min({1.0, double(area.width()) / docInk.width(), double(area.height()) / docInk.height()});
        const double wholePaper =
            doc.onPaper ? 1.0
                        : std::min({1.0, double(area.width()) / sheet.width(), double(area.height()) / sheet.height()});
        EXPECT_LE(scale, needed + pixel) << "document " << f + 1;
        EXPECT_GE(scale, wholePaper - pixel) << "document " << f + 1;
        fitted = std::min(fitted, scale);
        if (f == files.size() - 1) {
            EXPECT_NEAR(placement.isIdentity() ? 1.0 : placement.m11(), scale, pixel + 0.001)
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
    EXPECT_EQ(pages, reference.pages);
    EXPECT_TRUE(letter);
    if (!cutSaid) {
        EXPECT_EQ(lost, 0);
    }
    row.pages = QStringLiteral("%1 (%2)").arg(pages).arg(reference.pages);
    row.paper = s(letter ? "letter" : "other");
    row.orientation = s(turned ? "landscape" : "portrait");
    row.lost = QString::number(lost);
    row.moved = QStringLiteral("%1, %2").arg(moved.x()).arg(moved.y());
    row.fitted = fitted < 1 ? QStringLiteral("%1 %").arg(fitted * 100, 0, 'f', 1) : s("-");
}

} // namespace

TEST_F(CupsTest, EachQueueWithTheDocumentsThatShowItsPoint)
{
    const QList<test::PrintedDocument> every = test::printedDocuments(data);
    const QList<test::PrintedDocument> oneOfEach = test::realEstateDocuments(data);

    // Every document on "PDF File": the pages to match.
    std::map<QString, Reference> reference;
    for (const test::PrintedDocument &doc : every) {
        const QStringList pdfs = printToPdfs(doc);
        ASSERT_EQ(pdfs.size(), doc.documents) << doc.name.toStdString();
        Reference ref;
        for (const QString &pdf : pdfs) {
            ref.pictures << pagePictures(pdf, scratch());
            ref.pages += int(pageSizes(pdf).size());
            ref.texts << pageTexts(pdf);
        }
        reference[doc.name] = ref;
    }
    const QList<test::PrintedDocument> defaults = defaultsDocuments(data);
    ASSERT_EQ(defaults.size(), 10);
    for (const test::PrintedDocument &doc : defaults) {
        if (reference.count(doc.name) != 0)
            continue;
        Reference ref;
        for (const QString &pdf : printToPdfs(doc)) {
            ref.pages += int(pageSizes(pdf).size());
            ref.texts << pageTexts(pdf);
        }
        ASSERT_GT(ref.pages, 0) << doc.name.toStdString();
        reference[doc.name] = ref;
    }
    const QStringList fewDocuments{s("receipt"),        s("tax bills"),      s("second notices"),
                                   s("labels"),         s("Act 169"),        s("certification letter"),
                                   s("payment record"), s("comments report")};
    const QStringList orderDocuments{s("receipt"), s("PC receipt"), s("payment record"), s("PC payment record"),
                                     s("certification letter")};
    const auto documentsOf = [&](Docs docs) {
        if (docs == Docs::Defaults)
            return defaults;
        if (docs == Docs::Order) {
            QList<test::PrintedDocument> out = defaults;
            for (const test::PrintedDocument &doc : every)
                if (orderDocuments.contains(doc.name))
                    out << doc;
            return out;
        }
        QList<test::PrintedDocument> out;
        for (const test::PrintedDocument &doc : docs == Docs::Every ? every : oneOfEach) {
            const bool take = docs == Docs::Every || docs == Docs::OneOfEach ||
                              (docs == Docs::Paged && reference[doc.name].pages > 1) ||
                              (docs == Docs::Few && fewDocuments.contains(doc.name)) ||
                              (docs == Docs::Receipt && doc.name == u"receipt");
            if (take)
                out << doc;
        }
        return out;
    };

    ASSERT_EQ(documentsOf(Docs::Order).size(), defaults.size() + orderDocuments.size());

    // The queues' documents in turns, one of each queue a turn: the jobs of different
    // queues print at once, while the desk goes on.
    QList<Row> rows;
    QList<QList<test::PrintedDocument>> plan;
    qsizetype turns = 0;
    for (const QueueCase &q : queueCases) {
        ASSERT_FALSE(queues[s(q.kind)].isEmpty()) << q.kind;
        plan << documentsOf(q.docs);
        ASSERT_FALSE(plan.last().isEmpty()) << q.kind;
        turns = std::max(turns, plan.last().size());
    }
    // What the window said of a row's document, then what was told of its jobs since.
    const auto saidOf = [&](const Row &row) {
        QStringList all = row.said;
        for (qsizetype i = 0; i < told.size(); ++i)
            if (row.jobs.contains(toldJobs[i]))
                all << told[i];
        return all.join(u'|');
    };
    const auto going = [&](const Row &row) {
        for (int job : row.jobs)
            if (print::lookAtJob(queues[s(row.queue->kind)], job).kind == print::JobEnd::Kind::Going)
                return true;
        return false;
    };
    for (qsizetype turn = 0; turn < turns; ++turn) {
        for (qsizetype c = 0; c < qsizetype(std::size(queueCases)); ++c) {
            if (turn >= plan[c].size())
                continue;
            const QueueCase &q = queueCases[c];
            const QString kind = s(q.kind);
            const QString queue = queues[kind];
            Row row;
            row.queue = &q;
            row.turn = turn;
            row.doc = plan[c][turn];
            SCOPED_TRACE(row.doc.name.toStdString() + " on " + kind.toStdString());
            // The receipt roll as the receipt printer beside a letter printer; any other
            // queue both. The printer last printed on is the queue's (the comments print on it).
            const bool roll = kind == u"receipt";
            assign(roll ? queues[s("letter")] : queue, queue);
            ASSERT_TRUE(print::selectPrinter(roll ? queues[s("letter")] : queue));
            const int before = printer().lastJob();
            QElapsedTimer desk;
            desk.start();
            try {
                row.name = row.doc.print(dialogs);
            } catch (const std::exception &e) {
                row.said << QString::fromUtf8(e.what());
                ADD_FAILURE() << "escaped the window: " << e.what();
            }
            row.deskMs = desk.elapsed();
            row.said = dialogs.texts() + row.said;
            dialogs.clear();
            for (int job = before + 1; job <= printer().lastJob(); ++job)
                row.jobs << job;
            row.placement = printer().lastPlacement();
            if (q.then != Then::GoOn) {
                // What the program tells of it, at once or once the queue has done with its job.
                const QString want = toldOf(q, turn, queue);
                EXPECT_TRUE(pump([&] { return saidOf(row).contains(want); }, 30000)) << saidOf(row).toStdString();
                if (q.then == Then::Restart)
                    restart(queue);
            }
            rows << row;
        }
    }
    // Each job followed to its end, by the program and by the test.
    EXPECT_TRUE(
        pump([&] { return print::followedJobs() == 0 && std::none_of(rows.begin(), rows.end(), going); }, 300000))
        << print::followedJobs() << " jobs still followed";

    QSet<QString> taken; // the driverless printers' jobs the rows took, in the rows' order
    for (Row &row : rows) {
        const QueueCase &q = *row.queue;
        const QString queue = queues[s(q.kind)];
        SCOPED_TRACE(row.doc.name.toStdString() + " on " + q.kind);
        for (qsizetype i = 0; i < told.size(); ++i)
            if (row.jobs.contains(toldJobs[i]))
                row.said << told[i];
        if (!row.jobs.isEmpty()) {
            const auto [sides, copies] = jobSidesAndCopies(row.jobs.last());
            row.sides = sides;
            row.copies = QString::number(copies);
        }
        const QString text = row.said.join(u'|');
        const QString received = QDir(queues[s("eve")]).filePath(s(q.kind) + s("/records"));
        if (q.driverless && !q.told) {
            for (const char *fault : {"did not print", "not known", "has no paper", "refused"})
                EXPECT_FALSE(text.contains(s(fault))) << text.toStdString();
            checkReceived(row, reference[row.doc.name], received, taken);
            continue;
        }
        if (q.driverless) {
            EXPECT_TRUE(records(received, row.name).isEmpty());
        }
        if (q.told) {
            EXPECT_TRUE(text.contains(toldOf(q, row.turn, queue))) << text.toStdString();
            if (q.beforeJob || (row.turn > 0 && q.toldNext)) {
                EXPECT_TRUE(row.jobs.isEmpty()) << "named before its job, yet sent";
            }
            // Never said printed or complete, at once or later.
            for (const char *complete :
                 {"Receipt Printed", "Printing Complete", "Printing complete", "Labels Printed", "Comments Printed"})
                EXPECT_FALSE(text.contains(s(complete))) << text.toStdString();
            continue;
        }
        const QStringList files = outputsOf(row.jobs);
        EXPECT_EQ(files.size(), row.doc.documents) << text.toStdString();
        EXPECT_FALSE(text.contains(s("did not print")) || text.contains(s("not known"))) << text.toStdString();
        if (files.size() != row.doc.documents)
            continue;
        checkPrinted(row, reference[row.doc.name], files, scratch());
        int sheets = 0;
        for (const QString &f : files)
            sheets += int(pageSizes(f).size());
        row.sheets = QString::number(row.sides == u"one-sided" ? sheets : (sheets + 1) / 2);
    }
    restart(queues[s("failstop")]);

    std::printf("\n%-11s %-70s %s\n", "queue", "what it shows", "documents");
    for (qsizetype c = 0; c < qsizetype(std::size(queueCases)); ++c) {
        QStringList names;
        for (const test::PrintedDocument &doc : plan[c])
            names << doc.name;
        std::printf("%-11s %-70s %s\n", queueCases[c].kind, queueCases[c].shows,
                    qPrintable(plan[c].size() == every.size() ? s("every document") : names.join(s(", "))));
    }
    printTable(rows);
}

// A document long enough to be painted in parts goes to a queue without edges as one
// job, its pages whole and in their order (each page's bar a little lower than the last).
TEST_F(CupsTest, ALongDocumentIsOneJobOfEveryPageInItsOrder)
{
    const QString queue = queues[s("legal")];
    ASSERT_TRUE(print::selectPrinter(queue));
    const auto jobsOnQueue = [&] {
        cups_job_t *jobs = nullptr;
        const int count = cupsGetJobs(&jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        cupsFreeJobs(count, jobs);
        return count;
    };
    const int before = jobsOnQueue();
    print::beginDocument(s("Tax Bills"), PageOrientation::Portrait, Paper::Letter, PagePlacement::Paper);
    DrawingSurface &p = print::currentPrinter();
    constexpr int Pages = 41;
    QList<int> expected; // the bar's top in points
    for (int page = 1; page <= Pages; ++page) {
        if (page > 1)
            p.NewPage();
        const double top = 1440 + page * 240;
        p.FilledBox(1440, top, 2880, top + 120, Qt::black);
        expected << int(top / 20);
    }
    p.EndDoc();
    EXPECT_EQ(jobsOnQueue(), before + 1);
    const int job = printer().lastJob();
    ASSERT_GT(job, 0);
    EXPECT_TRUE(pump([&] { return print::followedJobs() == 0; }, 120000));
    QStringList outputs;
    ASSERT_TRUE(pump([&] { return !(outputs = outputsOf({job})).isEmpty(); }, 120000));
    const QList<QSizeF> sizes = pageSizes(outputs.first());
    EXPECT_EQ(sizes.size(), Pages);
    EXPECT_EQ(sizes.value(0), QSizeF(612, 792));
    QTemporaryDir pictures;
    QList<int> tops;
    for (const QImage &page : pagePictures(outputs.first(), pictures.path()))
        tops << inkBox(page).top();
    ASSERT_EQ(tops.size(), Pages);
    for (int i = 0; i < Pages; ++i)
        EXPECT_NEAR(tops[i], expected[i], 1) << "page " << i + 1;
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
    const struct
    {
        QString queue, why;
        bool sent, reprint; // sent: the queue took the receipt
    } rows[] = {
        {refusing, s("The receipt printer %1 is not accepting jobs: Rejecting Jobs.").arg(refusing), false, false},
        {gone, s("The receipt printer %1 is not installed. Choose one in Select Printer.").arg(gone), false, false},
        {abort, s("did not print on %1: Printer is out of paper. Print it again from Reprint Receipt.").arg(abort),
         true, true},
        {stop,
         s("is waiting on %1, which has stopped: Printer is out of paper. It prints when the printer is started "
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
        ASSERT_TRUE(pay.billShown()) << billNo.toStdString() << dialogs.texts().join(u'|').toStdString();
        fillPaymentWithReceipt(pay);
        pay.cmdAccept_Click();
        const QStringList texts = dialogs.texts();
        EXPECT_EQ(texts.value(texts.size() - 1), s("Payment Received"));
        // Told at once, or once the queue has done with the job, the desk free meanwhile.
        const auto toldWhy = [&] {
            const QStringList all = texts + told;
            return std::any_of(all.begin(), all.end(), [&](const QString &text) { return text.contains(row.why); });
        };
        EXPECT_TRUE(pump(toldWhy, 30000)) << (texts + told).join(u'|').toStdString();
        EXPECT_FALSE(pay.billShown());
        const QString recnum =
            MainConnection.scalar(s("SELECT Recnum FROM ZRReceipt WHERE BillNo = ?"), {billNo}).toString();
        EXPECT_EQ(MainConnection.scalar(s("SELECT COUNT(*) FROM ZRRefund WHERE RecNum = ?"), {recnum}).toInt(), 1);
        // Refused before it was sent: the saved receipt is named, to be printed from Reprint Receipt.
        const QString notSent =
            s(" The payment was saved as receipt %1, but its receipt was not printed. Print it from Reprint Receipt.")
                .arg(recnum);
        if (!row.sent) {
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const QString &text) {
                return text.contains(row.why) && text.endsWith(notSent);
            })) << texts.join(u'|').toStdString();
        }
        dialogs.clear();
        pay.Unload();
        if (row.reprint) {
            // The lost receipt prints again once a receipt printer prints.
            assign(queues[s("letter")], queues[s("letter")]);
            windows::showReceipt(windows::ReceiptWindow::Reprint, data::BillKind::RealEstate, recnum);
            auto &reprint = instance<frmREReprintReceipt>();
            dialogs.type(s("1")).answer(mb::OK);
            reprint.cmdPrint_Click();
            // Said once its job has printed (at once, or told when the queue has done).
            EXPECT_TRUE(pump(
                [&] { return dialogs.texts().value(1) == u"Receipt Printed" || told.contains(s("Receipt Printed")); },
                30000))
                << (dialogs.texts() + told).join(u'|').toStdString();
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

TEST_F(CupsTest, SelectPrinterNamesTheDefaultsEveryJobOverrides)
{
    const struct
    {
        const char *kind, *setting;
    } rows[] = {
        {"pagerange", "pages 1"},
        {"twosided", "two-sided"},
        {"copies", "2 copies"},
        {"banner", "banner sheets standard, none"},
        {"evenpages", "page set even"},
        {"oddpages", "page set odd"},
        {"reverse", "output order reverse"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.kind);
        const QString queue = queues[s(row.kind)];
        EXPECT_TRUE(print::overriddenDefaults(queue).contains(s(row.setting)))
            << print::overriddenDefaults(queue).join(u'|').toStdString();
        // As Select Printer tells it of the printer.
        const QString notes = printerNotes(s("Letter"), queue, {}).join(u'\n');
        EXPECT_TRUE(notes.contains(s("The letter printer %1 is set to print ").arg(queue)) &&
                    notes.contains(s(row.setting)) && notes.contains(s("the program's jobs name their own")))
            << notes.toStdString();
    }
    EXPECT_EQ(print::stateText(print::queueState(queues[s("emptytray")])), s("ready (no paper)"));
}

// A job the print server completed without printing any of its pages (a queue printing
// even pages only, handed a one-page document with none of the program's options) is
// told not printed, by the server's own count of its pages; one it printed a page of is
// printed.
TEST_F(CupsTest, AJobThePrintServerPrintedNoneOfThePagesOfIsNotPrinted)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(s("one page.pdf"));
    // The page as "PDF File" writes it.
    assign(s("PDF File"), s("PDF File"));
    ASSERT_TRUE(print::selectPrinter(s("PDF File")));
    for (const QString &f : pdfFiles())
        QFile::remove(QDir(pdfFolder()).filePath(f));
    print::beginDocument(s("One Page"), PageOrientation::Portrait, Paper::Letter, PagePlacement::Paper);
    print::currentPrinter().PrintLine(s("Receipt"));
    print::currentPrinter().EndDoc();
    ASSERT_EQ(pdfFiles().size(), 1);
    ASSERT_TRUE(QFile::copy(QDir(pdfFolder()).filePath(pdfFiles().first()), pdf));
    const struct
    {
        const char *kind;
        print::JobEnd::Kind end;
        const char *reason;
    } rows[] = {
        {"evenpages", print::JobEnd::Kind::Failed, "its one page did not come out"},
        {"oddpages", print::JobEnd::Kind::Completed, ""},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.kind);
        const QString queue = queues[s(row.kind)];
        const int job =
            cupsPrintFile(queue.toUtf8().constData(), QFile::encodeName(pdf).constData(), "One Page", 0, nullptr);
        ASSERT_GT(job, 0) << cupsLastErrorString();
        print::JobEnd end;
        EXPECT_TRUE(
            pump([&] { return (end = print::lookAtJob(queue, job, 1)).kind != print::JobEnd::Kind::Going; }, 30000));
        EXPECT_EQ(end.kind, row.end);
        EXPECT_EQ(end.reason, s(row.reason));
        const print::SentJob sent{
            queue, job, s("Real Estate Receipt 1"), s("Print it again from Reprint Receipt."), s("Receipt Printed"), 1};
        std::printf(
            "%s: %s\n", row.kind,
            qPrintable(end.kind == print::JobEnd::Kind::Completed ? sent.printed : print::jobEndText(sent, end)));
    }
}

namespace {

/// The print server's process stopped: it takes connections and answers none, until
/// thawed (at the latest after seconds, from a thread of its own, whatever the window's
/// thread is doing).
class FrozenServer
{
public:
    FrozenServer(pid_t pid, int seconds) : m_pid(pid)
    {
        ::kill(m_pid, SIGSTOP);
        m_thaw = std::thread([this, seconds] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_thawed; });
            ::kill(m_pid, SIGCONT);
        });
    }
    ~FrozenServer() { thaw(); }
    void thaw()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_thawed = true;
        }
        m_done.notify_all();
        if (m_thaw.joinable())
            m_thaw.join();
    }

private:
    pid_t m_pid;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_thawed = false;
    std::thread m_thaw;
};

/// Ticks on the window's thread: the longest time it went without taking an event, and
/// whether the wait box was open at a tick.
struct WindowTicks
{
    QTimer timer;
    QElapsedTimer since;
    qint64 longest = 0;
    bool boxSeen = false;
    WindowTicks()
    {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            longest = std::max(longest, since.restart());
            boxSeen = boxSeen || isLoaded<frmMessage>();
        });
        since.start();
        timer.start();
    }
    qint64 gap() const { return std::max(longest, since.elapsed()); }
};

/// The jobs the print server holds for a queue, whatever their state.
int jobsOf(const QString &queue)
{
    return int(run(s("lpstat"), {s("-W"), s("all"), s("-o"), queue}).split(u'\n', Qt::SkipEmptyParts).size());
}

} // namespace

namespace {

/// A job's state as the print server gives it ("pending", "processing", ...).
QString serverJobState(int job)
{
    ipp_t *request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/jobs/%d", job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    QString out = s("-");
    if (ipp_attribute_t *a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM))
        out = QString::fromUtf8(ippEnumString("job-state", ippGetInteger(a, 0)));
    ippDelete(response);
    return out;
}

} // namespace

/// The payment windows' kinds, each with its receipt.
constexpr struct
{
    const char *name;
    data::BillKind kind;
} paymentKinds[] = {{"real estate receipt", data::BillKind::RealEstate},
                    {"per capita receipt", data::BillKind::PerCapita}};

TEST_F(CupsTest, AFrozenPrintServerHoldsNotTheWindowAndSendsNothing)
{
    QFile pidFile(queues[s("cupsdpid")]);
    const pid_t cupsd = pidFile.open(QIODevice::ReadOnly) ? pid_t(pidFile.readAll().trimmed().toLongLong()) : 0;
    if (cupsd <= 0 || ::kill(cupsd, 0) != 0)
        GTEST_SKIP() << "the print server's process cannot be stopped from here";
    const QString queue = queues[s("letter")];
    const int limitMs = 2000;
    print::setServerAnswerLimit(limitMs);
    // The wait a print makes, as the program's is, timed.
    QList<qint64> waits;
    print::setJobWaiter([&](const std::function<void()> &wait) {
        QElapsedTimer clock;
        clock.start();
        runWaitingUnder(s("   ***  Printing  ***   ***  Please Wait  ***"), wait, s("Printing"));
        waits << clock.elapsed();
    });
    const QString silent = s("The print server on this computer does not answer: it gave no answer within 2 seconds. "
                             "Nothing was sent to %1. Try again in a moment, or choose another printer in Select "
                             "Printer.")
                               .arg(queue);
    std::printf("\n%-22s %-9s %-9s %s\n", "frozen during", "held ms", "gap ms", "said");
    for (const auto &row : paymentKinds) {
        SCOPED_TRACE(row.name);
        assign(queue, queue);
        const data::KindInfo &k = data::info(row.kind);
        // A bill of the kind not yet paid (the documents' receipts paid every per capita one).
        const QString billNo = QStringLiteral(" 9990%1").arg(int(row.kind));
        ReceivePaymentForm &pay = paymentWithReceipt(row.kind, billNo);
        ASSERT_TRUE(pay.billShown());
        const int jobsBefore = jobsOf(queue);
        waits.clear();
        WindowTicks ticks;
        QElapsedTimer clock;
        {
            FrozenServer frozen(cupsd, 8);
            clock.start();
            pay.cmdAccept_Click();
        }
        const qint64 held = clock.elapsed(), gap = ticks.gap();
        const QStringList texts = dialogs.texts();
        std::printf("%-22s %-9lld %-9lld %s\n", row.name, static_cast<long long>(held), static_cast<long long>(gap),
                    said(texts).toUtf8().constData());
        // The server's silence, and the receipt that was not sent named by its number.
        const QString recnumSaid =
            MainConnection.scalar(s("SELECT Recnum FROM %1 WHERE BillNo = ?").arg(k.receipt), {billNo}).toString();
        EXPECT_TRUE(texts.contains(silent + s(" The payment was saved as receipt %1, but its receipt was not printed. "
                                              "Print it from Reprint Receipt.")
                                                .arg(recnumSaid)))
            << texts.join(u'|').toStdString();
        EXPECT_EQ(texts.value(texts.size() - 1), s("Payment Received"));
        ASSERT_FALSE(waits.isEmpty());
        EXPECT_LE(*std::max_element(waits.begin(), waits.end()), limitMs + 500) << "the wait under the Printing box";
        EXPECT_TRUE(ticks.boxSeen);
        EXPECT_LT(gap, 500) << "the window's thread went without an event";
        const QString recnum =
            MainConnection.scalar(s("SELECT Recnum FROM %1 WHERE BillNo = ?").arg(k.receipt), {billNo}).toString();
        EXPECT_FALSE(recnum.isEmpty()) << "the payment stands";
        pump([] { return false; }, 1000);
        EXPECT_EQ(jobsOf(queue), jobsBefore) << "nothing sent";
        dialogs.clear();
        pay.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        // The certification letter, on the letter printer.
        SCOPED_TRACE("certification letter");
        assign(queue, queue);
        auto &letter = instance<frmRECertification>();
        letter.Show();
        dialogs.answer(mb::OK);
        const int jobsBefore = jobsOf(queue);
        WindowTicks ticks;
        QElapsedTimer clock;
        {
            FrozenServer frozen(cupsd, 8);
            clock.start();
            letter.runHandler([&] {
                letter.txtBillNo->setText(data.billNo.trimmed());
                letter.txtBillNo_LostFocus();
                letter.cboCompany->setText(s("Keystone Abstract"));
                letter.cmdPrint_Click();
            });
        }
        const qint64 held = clock.elapsed(), gap = ticks.gap();
        const QStringList texts = dialogs.texts();
        std::printf("%-22s %-9lld %-9lld %s\n", "certification letter", static_cast<long long>(held),
                    static_cast<long long>(gap), said(texts).toUtf8().constData());
        EXPECT_EQ(texts.join(u'|').toStdString(), silent.toStdString());
        EXPECT_LE(held, limitMs + 1000);
        EXPECT_LT(gap, 500) << "the window's thread went without an event";
        pump([] { return false; }, 1000);
        EXPECT_EQ(jobsOf(queue), jobsBefore) << "nothing sent";
        dialogs.clear();
        if (letter.isLoaded())
            letter.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        // A job followed while the server is frozen: its looks get no answer and are tried
        // again; once the server answers, its end is told.
        SCOPED_TRACE("a followed job");
        ASSERT_TRUE(print::selectPrinter(queue));
        print::setPrintedNotice(s("Printed"));
        print::beginDocument(s("Followed"), PageOrientation::Portrait, Paper::Letter);
        printer().PrintLine(s("Followed"));
        printer().EndDoc();
        ASSERT_TRUE(print::lastJobFollowed()) << "the job had ended when its print returned";
        told.clear();
        WindowTicks ticks;
        {
            FrozenServer frozen(cupsd, 30);
            pump([] { return false; }, 3 * limitMs);
        }
        const qint64 gap = ticks.gap();
        EXPECT_TRUE(pump([&] { return !told.isEmpty(); }, 30000));
        std::printf("%-22s %-9s %-9lld %s\n", "a followed job", "-", static_cast<long long>(gap),
                    said(told).toUtf8().constData());
        EXPECT_EQ(told.join(u'|').toStdString(), "Printed");
        EXPECT_LT(gap, 500) << "the window's thread went without an event";
    }
    print::setJobWaiter({});
    print::setServerAnswerLimit(5000);
}

// Receipts of both kinds, reprinted on a slow printer, a printer switched off before
// them and a print server restarted under them: each job the program stops following is
// told, by its document and printer, with where to print it again; a cancel in the
// program's words and whether it may have come out; at close the jobs still printing.
TEST_F(CupsTest, AJobTheProgramStopsFollowingIsToldWithWhereToPrintItAgain)
{
    using data::BillKind;
    const QString slow = queues[s("slow")], restartServer = queues[s("restart")];
    ASSERT_FALSE(slow.isEmpty());
    ASSERT_FALSE(restartServer.isEmpty());
    const QString slowRecords = QDir(queues[s("eve")]).filePath(s("slow/records"));
    const auto document = [&](BillKind kind) {
        return kind == BillKind::RealEstate ? s("Real Estate Receipt ") + data.receipt
                                            : s("Per Capita Receipt ") + data.pcReceipt;
    };
    struct Printed
    {
        int job = 0;
        QString said; ///< what the window said at once
    };
    const auto reprint = [&](BillKind kind) {
        const QString recnum = kind == BillKind::RealEstate ? data.receipt : data.pcReceipt;
        windows::showReceipt(windows::ReceiptWindow::Reprint, kind, recnum);
        ReprintReceiptForm &f = kind == BillKind::RealEstate
                                    ? static_cast<ReprintReceiptForm &>(instance<frmREReprintReceipt>())
                                    : static_cast<ReprintReceiptForm &>(instance<frmPCReprintReceipt>());
        dialogs.type(s("1"));
        f.cmdPrint_Click();
        Printed out{printer().lastJob(), said(dialogs.texts())};
        dialogs.clear();
        f.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return out;
    };
    const auto toldOfJob = [&](int job) {
        const qsizetype at = toldJobs.indexOf(job);
        return at < 0 ? QString() : told.value(at);
    };
    const auto again = s(" If it did not come out, print it again from Reprint Receipt.");
    struct TableRow
    {
        QString what, document, server, said;
        qint64 gap = 0; ///< the longest the window's thread went without an event, ms
    };
    QList<TableRow> table;
    // Each case's gaps are timed from its start; the window's thread is never held.
    std::optional<WindowTicks> ticks;
    const auto gap = [&] {
        const qint64 g = ticks->gap();
        EXPECT_LT(g, 1000) << "the window's thread went without an event";
        return g;
    };
    const auto check = [&](const char *what, BillKind kind, const Printed &p, const QString &expected,
                           const QString &server) {
        SCOPED_TRACE(what);
        const QString text = toldOfJob(p.job);
        EXPECT_EQ(text, expected) << (told.join(u'|')).toStdString();
        table << TableRow{s(what), document(kind), server, p.said + (p.said.isEmpty() ? s("") : s(" | ")) + text,
                          gap()};
    };

    // Cancelled at the server: the per-capita receipt while it waits behind the real-estate
    // one, which the printer has already taken.
    assign(queues[s("letter")], slow);
    ticks.emplace();
    const Printed taken = reprint(BillKind::RealEstate);
    ASSERT_GT(taken.job, 0);
    ASSERT_TRUE(pump([&] { return !records(slowRecords, document(BillKind::RealEstate)).isEmpty(); }, 60000));
    const Printed waiting = reprint(BillKind::PerCapita);
    ASSERT_GT(waiting.job, 0);
    const QString waitingState = serverJobState(waiting.job), takenState = serverJobState(taken.job);
    run(s("cancel"), {QString::number(waiting.job)});
    run(s("cancel"), {QString::number(taken.job)});
    EXPECT_TRUE(pump([&] { return toldJobs.contains(taken.job) && toldJobs.contains(waiting.job); }, 30000));
    check("cancelled while printing", BillKind::RealEstate, taken,
          s("The document \"%1\" was cancelled at the print server on %2 after its printer had taken it: some or all "
            "of it may have come out.%3")
              .arg(document(BillKind::RealEstate), slow, again),
          takenState + s(", cancelled"));
    check("cancelled while waiting", BillKind::PerCapita, waiting,
          s("The document \"%1\" was cancelled at the print server on %2 before it printed. Print it again from "
            "Reprint Receipt.")
              .arg(document(BillKind::PerCapita), slow),
          waitingState + s(", cancelled"));

    // A printer switched off once the desk has checked it, as its job is handed over: the
    // server tries to reach it for ever. One printer a kind: a printer gone is refused by
    // the next check.
    const auto programWaiter = [](const std::function<void()> &wait) {
        runWaitingUnder(s("   ***  Printing  ***   ***  Please Wait  ***"), wait, s("Printing"));
    };
    print::setUnreachableJobLimit(15000);
    for (const BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        const QString kindName = kind == BillKind::RealEstate ? s("unplugged") : s("unplugged2");
        const QString queue = queues[kindName];
        const int pid = queues[kindName + s("pid")].toInt();
        ASSERT_FALSE(queue.isEmpty());
        ASSERT_GT(pid, 0);
        print::setJobWaiter([&](const std::function<void()> &wait) {
            ::kill(pid, SIGKILL);
            QThread::msleep(300); // its port closed with it
            programWaiter(wait);
        });
        assign(queues[s("letter")], queue);
        const Printed p = reprint(kind);
        print::setJobWaiter(programWaiter);
        ASSERT_GT(p.job, 0);
        // From the hand-over on (the kill and the wait for its port are the test's own).
        ticks.emplace();
        EXPECT_TRUE(pump([&] { return toldJobs.contains(p.job); }, 60000));
        const QString text = toldOfJob(p.job);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.startsWith(
            s("Whether the document \"%1\" printed on %2 is not known: its printer could not be reached for 15 "
              "seconds (")
                .arg(document(kind), queue)));
        EXPECT_TRUE(text.endsWith(again.mid(1)));
        table << TableRow{s("printer gone before the job"), document(kind), serverJobState(p.job),
                          p.said + s(" | ") + text, gap()};
        run(s("cancel"), {s("-a"), queue});
    }
    print::setUnreachableJobLimit(3 * 60 * 1000);

    // Closing while both are followed: each named, with its printer.
    assign(queues[s("letter")], slow);
    ticks.emplace();
    const Printed first = reprint(BillKind::RealEstate), second = reprint(BillKind::PerCapita);
    const QString atClose = print::stillPrintingText();
    EXPECT_EQ(atClose, s("The document \"%1\" is still printing on %2. If it does not come out, print it again from "
                         "Reprint Receipt.\n\nThe document \"%3\" is still printing on %2. If it does not come out, "
                         "print it again from Reprint Receipt.")
                           .arg(document(BillKind::RealEstate), slow, document(BillKind::PerCapita)));
    table << TableRow{
        s("close while following"), document(BillKind::RealEstate) + s(", ") + document(BillKind::PerCapita),
        serverJobState(first.job) + s(", ") + serverJobState(second.job), QString(atClose).replace(u'\n', u' '), gap()};
    run(s("cancel"), {s("-a"), slow});
    EXPECT_TRUE(pump([&] { return print::followedJobs() == 0; }, 30000));

    // The server restarted under a job the printer has: followed to the limit, then told.
    print::setJobFollowTimes(45000, 100);
    ticks.emplace();
    const Printed before = reprint(BillKind::RealEstate), behind = reprint(BillKind::PerCapita);
    ASSERT_TRUE(pump([&] { return serverJobState(before.job) == u"processing"; }, 60000));
    QProcess restart;
    restart.start(restartServer, {});
    // The test's own wait for the restart holds the thread: timed from its end.
    ASSERT_TRUE(restart.waitForFinished(60000));
    ticks.emplace();
    EXPECT_EQ(restart.exitCode(), 0);
    // The server's word on both once it answers again.
    QString afterRestart;
    pump(
        [&] {
            afterRestart = serverJobState(before.job) + s(", ") + serverJobState(behind.job);
            return !afterRestart.contains(u'-');
        },
        10000);
    EXPECT_TRUE(pump([&] { return print::followedJobs() == 0; }, 90000));
    for (const Printed *p : {&before, &behind}) {
        const BillKind kind = p == &before ? BillKind::RealEstate : BillKind::PerCapita;
        const QString text = toldOfJob(p->job);
        // Printed after all (told so), or let go at the limit as not known.
        if (text != u"Receipt Printed") {
            EXPECT_EQ(text, s("Whether the document \"%1\" printed on %2 is not known: the program stopped following "
                              "it after 45 seconds.%3")
                                .arg(document(kind), slow, again));
        }
        table << TableRow{s("pending after a restart"), document(kind), afterRestart, p->said + s(" | ") + text, gap()};
    }
    run(s("cancel"), {s("-a"), slow});

    std::printf("\n%-28s %-58s %-22s %-7s %s\n", "case", "document", "at the server", "gap ms", "the program said");
    for (const TableRow &r : table)
        std::printf("%-28s %-58s %-22s %-7lld %s\n", qPrintable(r.what), qPrintable(r.document), qPrintable(r.server),
                    static_cast<long long>(r.gap), qPrintable(r.said));
    std::fflush(stdout);
}

// A receipt printer switched off before the desk checks it, once the print server has
// tried it (a job of another program's waits on it): the server says it cannot reach it,
// and the desk tells so, never that it lacks paper, and sends nothing. Each kind's
// payment stands and its receipt is named for Reprint Receipt; a document printed on it
// straight away is refused the same way.
TEST_F(CupsTest, APrinterSwitchedOffBeforeItIsCheckedIsToldOutOfReach)
{
    const QString queue = queues[s("offline")];
    const int pid = queues[s("offlinepid")].toInt();
    ASSERT_FALSE(queue.isEmpty());
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGKILL);
    QThread::msleep(300); // its port closed with it
    run(s("lp"), {s("-d"), queue, s("-t"), s("another program's"), s("/etc/hostname")});
    const auto serverSays = [&] { return print::queueState(queue).message; };
    ASSERT_TRUE(pump([&] { return !serverSays().isEmpty(); }, 30000)) << "the server tried the printer";
    const QString why = serverSays().remove(QRegularExpression(s("\\.$")));
    const int jobsBefore = jobsOf(queue);
    const QString how = s(". Nothing was sent to it. Switch it on and connect it, then print again, or choose "
                          "another in Select Printer.");
    std::printf("\n%-22s %s\n", "switched off before", "said");
    for (const auto &row : paymentKinds) {
        SCOPED_TRACE(row.name);
        assign(queues[s("letter")], queue);
        const QString billNo = QStringLiteral(" 9980%1").arg(int(row.kind));
        ReceivePaymentForm &pay = paymentWithReceipt(row.kind, billNo);
        ASSERT_TRUE(pay.billShown());
        pay.cmdAccept_Click();
        const QStringList texts = dialogs.texts();
        std::printf("%-22s %s\n", row.name, said(texts).toUtf8().constData());
        EXPECT_EQ(texts.value(texts.size() - 1), s("Payment Received"));
        const QString recnum =
            MainConnection
                .scalar(s("SELECT Recnum FROM %1 WHERE BillNo = ?").arg(data::info(row.kind).receipt), {billNo})
                .toString();
        ASSERT_FALSE(recnum.isEmpty()) << "the payment stands";
        EXPECT_TRUE(texts.contains(s("The receipt printer %1 cannot be reached: %2%3 The payment was saved as receipt "
                                     "%4, but its receipt was not printed. Print it from Reprint Receipt.")
                                       .arg(queue, why, how, recnum)))
            << texts.join(u'|').toStdString();
        dialogs.clear();
        pay.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    {
        SCOPED_TRACE("a document printed on it");
        ASSERT_TRUE(print::selectPrinter(queue));
        QString refused;
        try {
            print::beginDocument(s("Straight Away"), PageOrientation::Portrait, Paper::Letter);
            printer().PrintLine(s("Straight Away"));
            printer().EndDoc();
        } catch (const print::PrintError &e) {
            refused = QString::fromUtf8(e.what());
            printer().KillDoc();
        }
        std::printf("%-22s %s\n", "a document", refused.toUtf8().constData());
        EXPECT_EQ(refused, s("The printer %1 cannot be reached: %2%3").arg(queue, why, how));
    }
    std::fflush(stdout);
    EXPECT_EQ(jobsOf(queue), jobsBefore) << "nothing sent";
    run(s("cancel"), {s("-a"), queue});
}
