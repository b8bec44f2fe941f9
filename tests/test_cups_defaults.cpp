// The defaults an office sets on its printers, on driverless printers of the private
// print server (scripts/test-cups makes them: page range 1, two-sided, two copies, a
// banner sheet, and one without paper; each printer keeps a record of every document it
// receives). Bills, a receipt in two copies, notices, labels and the balance summary of both
// kinds are printed on each, and what the printer received is checked against the
// document's own pages on "PDF File": every page, one-sided, one copy, one document a
// job. The printer without paper is named before anything is sent to it.

#include "documents.h"
#include "frmPCReprintReceipt.h"
#include "frmREReprintReceipt.h"
#include "painter_surface.h"
#include "printers.h"
#include "printqueues.h"
#include "reprintreceiptform.h"
#include "windowdriver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

/// The queues the script made ("pagerange=...;...;eve=<records folder>").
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

int pdfPages(const QString &pdf)
{
    static const QRegularExpression line(s("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
    return line.match(run(s("pdfinfo"), {pdf})).captured(1).toInt();
}

/// One document as a printer received it.
struct Received
{
    int job = 0;
    QString name;
    int pages = 0;          ///< in the file
    QString ranges;         ///< the job's page ranges ("1-3,5-5"), empty for all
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

/// The records a printer kept, in the order it received the documents.
QList<Received> records(const QString &folder)
{
    std::map<std::pair<int, int>, Received> found;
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
            else if (key == u"pages")
                r.pages = value.toInt();
            else if (key == u"page-ranges")
                r.ranges = value;
            else if (key == u"sides")
                r.sides = value;
            else if (key == u"copies")
                r.copies = value.toInt();
        }
        found[{r.job, file.section(u'-', 1).toInt()}] = r;
    }
    QList<Received> out;
    for (const auto &[key, r] : found)
        out << r;
    return out;
}

/// Waits until the queue holds no job that has not ended (a minute at most); whether it did.
bool queueDone(const QString &queue)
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

/// What a box said, shortened for the table.
QString said(const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts)
        out << (t.size() > 100 ? t.left(97) + s("...") : t);
    return out.join(s(" | "));
}

struct DefaultsTest : test::DocumentsTest
{
    std::map<QString, QString> queues = cupsSetting();

    void SetUp() override
    {
        if (queues.count(s("eve")) == 0)
            GTEST_SKIP() << "no print server: scripts/test-cups runs this test";
        DocumentsTest::SetUp();
        print::setQueueSystemForTesting(std::nullopt);
        print::setInstalledPrintersForTesting(std::nullopt);
    }

    QString recordsOf(const QString &kind) const { return QDir(queues.at(s("eve"))).filePath(kind + s("/records")); }

    void clearRecords(const QString &kind)
    {
        QDir dir(recordsOf(kind));
        for (const QString &f : dir.entryList(QDir::Files))
            dir.remove(f);
    }

    /// The documents: a receipt in two copies, the tax bills, the second notices, a sheet of
    /// labels and the balance summary, real estate's and per capita's.
    QList<test::PrintedDocument> documents() const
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
            } else if (name == u"tax bills" || name == u"second notices" || name == u"labels"
                       || name == u"balance summary") {
                out << doc;
            }
        }
        return out;
    }

    /// The pages each document prints on "PDF File".
    QList<int> ownPages(const QList<test::PrintedDocument> &docs)
    {
        QList<int> out;
        for (const test::PrintedDocument &doc : docs) {
            for (const QString &f : pdfFiles())
                QFile::remove(QDir(pdfFolder()).filePath(f));
            doc.print(dialogs);
            dialogs.clear();
            int pages = 0;
            for (const QString &f : pdfFiles())
                pages += pdfPages(QDir(pdfFolder()).filePath(f));
            out << pages;
        }
        return out;
    }
};

struct Row
{
    QString document, queue, pages, sheets, sides, copies, banner, jobs, said;
    qint64 waitedMs = 0;
};

void printTable(const QList<Row> &rows)
{
    // pages: at the printer (the document's own); docs: at the server and at the printer.
    std::printf("\n%-22s %-9s %-7s %-6s %-19s %-6s %-14s %-5s %-9s %s\n", "document", "queue", "pages", "sheets",
                "sides", "copies", "banner", "docs", "desk (ms)", "the program said");
    for (const Row &r : rows)
        std::printf("%-22s %-9s %-7s %-6s %-19s %-6s %-14s %-5s %-9lld %s\n", qPrintable(r.document),
                    qPrintable(r.queue), qPrintable(r.pages), qPrintable(r.sheets), qPrintable(r.sides),
                    qPrintable(r.copies), qPrintable(r.banner), qPrintable(r.jobs), static_cast<long long>(r.waitedMs),
                    qPrintable(r.said));
    std::fflush(stdout);
}

} // namespace

TEST_F(DefaultsTest, EveryPageOneSidedOneCopyAndNoBannerWhateverThePrintersDefaults)
{
    const QList<test::PrintedDocument> docs = documents();
    ASSERT_EQ(docs.size(), 10);
    const QList<int> own = ownPages(docs);
    for (qsizetype d = 0; d < docs.size(); ++d)
        ASSERT_GT(own[d], 0) << docs[d].name.toStdString();

    QList<Row> table;
    for (const char *k : {"pagerange", "twosided", "copies", "banner"}) {
        const QString kind = s(k), queue = queues[kind];
        ASSERT_FALSE(queue.isEmpty()) << k;
        assign(queue, queue);
        ASSERT_TRUE(print::selectPrinter(queue));
        for (qsizetype d = 0; d < docs.size(); ++d) {
            const test::PrintedDocument &doc = docs[d];
            SCOPED_TRACE(doc.name.toStdString() + " on " + k);
            clearRecords(kind);
            QElapsedTimer desk;
            desk.start();
            doc.print(dialogs);
            Row row;
            row.document = doc.name;
            row.queue = kind;
            row.waitedMs = desk.elapsed();
            row.said = said(dialogs.texts());
            dialogs.clear();
            EXPECT_TRUE(queueDone(queue)) << "the job has not ended after a minute";
            const QList<Received> got = records(recordsOf(kind));
            // No banner sheet at the server, which puts one in as a document of its own
            // (the driverless printer takes one document a job and drops the rest).
            const ServerJob job = serverJob(dynamic_cast<print::PrinterSurface &>(print::currentPrinter()).lastJob());
            EXPECT_EQ(job.sheets, s("none,none"));
            EXPECT_EQ(job.documents, 1);
            // One document a job, no banner before it; every page; each page a sheet of its own.
            EXPECT_EQ(got.size(), 1);
            int printed = 0, sheets = 0;
            QStringList sides, copies;
            for (const Received &r : got) {
                printed += r.printed();
                sheets += r.sheets();
                sides << (r.sides.isEmpty() ? s("-") : r.sides);
                copies << QString::number(r.copies);
                EXPECT_EQ(r.sides, s("one-sided"));
                EXPECT_EQ(r.copies, 1);
            }
            EXPECT_EQ(printed, own[d]);
            EXPECT_EQ(sheets, own[d]);
            for (const char *fault : {"did not print", "has no paper", "refused"})
                EXPECT_FALSE(row.said.contains(s(fault))) << row.said.toStdString();
            row.pages = QStringLiteral("%1 (%2)").arg(printed).arg(own[d]);
            row.sheets = QString::number(sheets);
            row.sides = sides.join(u',');
            row.copies = copies.join(u',');
            row.banner = job.sheets;
            row.jobs = QStringLiteral("%1/%2").arg(job.documents).arg(got.size());
            table << row;
        }
    }

    // The printer that says it has no paper: each document named before its job, nothing sent.
    const QString kind = s("emptytray"), queue = queues[kind];
    ASSERT_FALSE(queue.isEmpty());
    assign(queue, queue);
    ASSERT_TRUE(print::selectPrinter(queue));
    for (qsizetype d = 0; d < docs.size(); ++d) {
        const test::PrintedDocument &doc = docs[d];
        SCOPED_TRACE(doc.name.toStdString() + " on emptytray");
        clearRecords(kind);
        const int before = dynamic_cast<print::PrinterSurface &>(print::currentPrinter()).lastJob();
        QElapsedTimer desk;
        desk.start();
        doc.print(dialogs);
        Row row;
        row.document = doc.name;
        row.queue = kind;
        row.waitedMs = desk.elapsed();
        const QString text = dialogs.texts().join(u'|');
        row.said = said(dialogs.texts());
        dialogs.clear();
        EXPECT_TRUE(text.contains(s(" has no paper (media-empty-warning, media-needed-warning)"))) << text.toStdString();
        for (const char *complete : {"Printing Complete", "Printing complete", "Receipt Printed"})
            EXPECT_FALSE(text.contains(s(complete))) << text.toStdString();
        EXPECT_EQ(dynamic_cast<print::PrinterSurface &>(print::currentPrinter()).lastJob(), before);
        EXPECT_TRUE(queueDone(queue));
        const QList<Received> got = records(recordsOf(kind));
        EXPECT_TRUE(got.isEmpty());
        int printed = 0;
        for (const Received &r : got)
            printed += r.printed();
        row.pages = QStringLiteral("%1 (%2)").arg(printed).arg(own[d]);
        row.sheets = row.sides = row.copies = row.banner = s("-");
        row.jobs = QStringLiteral("-/%1").arg(got.size());
        table << row;
    }
    printTable(table);
}

TEST_F(DefaultsTest, SelectPrinterNamesTheDefaultsEveryJobOverrides)
{
    const struct { const char *kind, *setting; } rows[] = {
        {"pagerange", "pages 1"},
        {"twosided", "two-sided"},
        {"copies", "2 copies"},
        {"banner", "banner sheets standard, none"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.kind);
        const QString queue = queues[s(row.kind)];
        EXPECT_TRUE(print::overriddenDefaults(queue).contains(s(row.setting)))
            << print::overriddenDefaults(queue).join(u'|').toStdString();
    }
    EXPECT_EQ(print::stateText(print::queueState(queues[s("emptytray")])), s("ready (no paper)"));
}
