// Every kind of document the program prints, printed one after another on the "PDF
// File" printer as the collector prints them: none takes its name, paper, orientation
// or drawing state from the document printed before it.

#include "documents.h"
#include "filefault.h"
#include "frmREMortgageCompanies.h"
#include "mortgageupdate.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

struct PdfDocumentsTest : test::DocumentsTest
{
    void SetUp() override
    {
        for (const char *tool : {"pdfinfo", "pdftoppm"})
            if (QStandardPaths::findExecutable(s(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        DocumentsTest::SetUp();
    }
    const test::PrintedDocument &document(const QList<test::PrintedDocument> &docs, const char *name)
    {
        const auto it = std::find_if(docs.begin(), docs.end(), [&](const auto &d) { return d.name == s(name); });
        EXPECT_NE(it, docs.end()) << name;
        return *it;
    }
};

/// Each page's size in points as pdfinfo gives it.
QList<QSizeF> pageSizes(const QString &pdf)
{
    QProcess p;
    p.start(s("pdfinfo"), {s("-f"), s("1"), s("-l"), s("9999"), pdf});
    p.waitForFinished(30000);
    static const QRegularExpression line(s("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                                         QRegularExpression::MultilineOption);
    QList<QSizeF> out;
    auto it = line.globalMatch(QString::fromUtf8(p.readAllStandardOutput()));
    while (it.hasNext()) {
        const auto m = it.next();
        out << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return out;
}

/// The pages of a PDF as pictures at a low resolution.
QList<QImage> pagePictures(const QString &pdf, const QString &folder)
{
    const QString stem = QDir(folder).filePath(s("page"));
    QProcess::execute(s("pdftoppm"), {s("-r"), s("36"), s("-gray"), pdf, stem});
    QList<QImage> out;
    for (const QString &f : QDir(folder).entryList({s("page-*.pgm")}, QDir::Files, QDir::Name)) {
        out << QImage(QDir(folder).filePath(f));
        QFile::remove(QDir(folder).filePath(f));
    }
    return out;
}

} // namespace

TEST_F(PdfDocumentsTest, EveryDocumentNamesItsOwnPaperAndOrientationWhateverPrintedBefore)
{
    const QList<test::PrintedDocument> docs = test::printedDocuments(data);
    // A portrait receipt, and the landscape verify log, before each.
    for (const char *before : {"receipt", "verify log"}) {
        const test::PrintedDocument &previous = document(docs, before);
        for (const test::PrintedDocument &doc : docs) {
            SCOPED_TRACE(doc.name.toStdString() + " after the " + before);
            printToPdf(previous);
            const auto [pdf, name] = printToPdf(doc);
            ASSERT_FALSE(pdf.isEmpty());
            // Named after the document, with what a file name cannot hold ("/") as "_".
            static const QRegularExpression unsafe(s("[^A-Za-z0-9 ._-]"));
            EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(QString(name).replace(unsafe, s("_")) + u' '))
                << QFileInfo(pdf).fileName().toStdString();
            const QSizeF letter = doc.orientation == PageOrientation::Landscape ? QSizeF(792, 612) : QSizeF(612, 792);
            const QList<QSizeF> pages = pageSizes(pdf);
            ASSERT_FALSE(pages.isEmpty());
            for (const QSizeF &page : pages)
                EXPECT_EQ(page, letter);
        }
    }
}

// Each PDF is named after its document, never after the window it is printed from
// ("Print ..."): the kind, then what the document is.
TEST_F(PdfDocumentsTest, EveryPdfIsNamedAfterItsDocumentNotItsWindow)
{
    const struct
    {
        const char *document, *named;
    } expected[] = {
        {"tax bills", "Real Estate Tax Bills "}, {"PC tax bills", "Per Capita Tax Bills "},
        {"Act 169", "Act 169 Report "},          {"certification letter", "Real Estate Tax Certification "},
        {"receipt", "Real Estate Receipt "},     {"PC second notices", "Per Capita Second Notices "},
    };
    const QList<test::PrintedDocument> docs = test::printedDocuments(data);
    for (const auto &e : expected) {
        SCOPED_TRACE(e.document);
        const QString pdf = printToPdf(document(docs, e.document)).first;
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(s(e.named))) << QFileInfo(pdf).fileName().toStdString();
    }
    // The mortgage companies' update lists the record it could not credit (a bill not on
    // file), under the list's name rather than the window's.
    {
        const QString diskette = scratch() + s("/diskette");
        ASSERT_TRUE(QDir().mkpath(diskette));
        setEnv("TAXCOLLECTOR_DISKETTEFOLDER", diskette.toUtf8());
        QFile records(diskette + s("/merovin.txt"));
        ASSERT_TRUE(records.open(QIODevice::WriteOnly));
        records.write("000099   99000010000CHK999OTHER\r\n");
        records.close();
        test::PrintedDocument update;
        update.name = s("mortgage update list");
        update.print = [](ScriptedDialogs &d) {
            d.answer(mb::OK).answer(mb::OK).answer(mb::OK);
            instance<frmREMortgageCompanies>().Show();
            return QString();
        };
        const QString pdf = printToPdf(update).first;
        ASSERT_FALSE(pdf.isEmpty());
        EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(s("Mortgage Company Update Exceptions ")))
            << QFileInfo(pdf).fileName().toStdString();
    }
    for (const test::PrintedDocument &doc : docs) {
        SCOPED_TRACE(doc.name.toStdString());
        printToPdf(doc);
        for (const QString &f : pdfFiles())
            EXPECT_FALSE(f.startsWith(s("Print "))) << f.toStdString();
    }
}

TEST_F(PdfDocumentsTest, EveryDocumentLeavesTheNextTaxBillAsItPrintsAlone)
{
    const QList<test::PrintedDocument> docs = test::printedDocuments(data);
    const test::PrintedDocument &bills = document(docs, "tax bills");
    const QList<QImage> alone = pagePictures(printToPdf(bills).first, scratch());
    ASSERT_FALSE(alone.isEmpty());
    for (const test::PrintedDocument &doc : docs) {
        SCOPED_TRACE(doc.name.toStdString());
        printToPdf(doc);
        const QList<QImage> after = pagePictures(printToPdf(bills).first, scratch());
        ASSERT_EQ(after.size(), alone.size());
        for (qsizetype i = 0; i < alone.size(); ++i)
            EXPECT_TRUE(after[i] == alone[i]) << "page " << i + 1;
    }
}

// Every kind of document printed to "PDF File" on a disk too full to hold it is told
// in the program's words, naming the folder, with no completion message, and leaves
// nothing in the folder.
TEST_F(PdfDocumentsTest, EveryDocumentOnAFullDiskIsToldAndLeavesNothing)
{
    test::SmallDisk disk(64);
    if (!disk.mounted())
        GTEST_SKIP() << disk.refusal().toStdString();
    const QString folder = disk.path() + s("/PDF");
    ASSERT_TRUE(QDir().mkpath(folder));
    setEnv("TAXCOLLECTOR_PDFFOLDER", folder.toUtf8());
    const QString told = s("could not be written to %1: no space is left on the disk.").arg(folder);
    for (const test::PrintedDocument &doc : test::realEstateDocuments(data)) {
        SCOPED_TRACE(doc.name.toStdString());
        ASSERT_TRUE(disk.fillLeaving(4096));
        doc.print(dialogs);
        const QStringList boxes = dialogs.texts();
        dialogs.clear();
        EXPECT_EQ(boxes.filter(told).size(), 1) << boxes.join(u'|').toStdString();
        EXPECT_EQ(boxes
                      .filter(QRegularExpression(s("Printing Complete|Receipt Printed"),
                                                 QRegularExpression::CaseInsensitiveOption))
                      .size(),
                  0)
            << boxes.join(u'|').toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        disk.emptyFiller();
    }
}
