#pragma once

// The documents the program prints, each printed as the collector prints it from its
// window, on the printers tbl_Printers assigns: for the tests that print one after
// another, or on real print queues.

#include "scripteddialogs.h"
#include "drawingsurface.h"
#include "programtest.h"
#include "testdb.h"

#include <QDate>
#include <QList>
#include <QMdiArea>
#include <QString>
#include <QTemporaryDir>

#include <array>

#include <functional>
#include <utility>

namespace db {
class Connection;
}

namespace test {

/// What the documents are printed from: a small demo tax year with real-estate and
/// per-capita receipts entered from March to May and distributed to every body each
/// Monday.
struct DocumentData
{
    QString receipt;   ///< a real-estate receipt
    QString billNo;    ///< the bill it paid, with a comment stored on it
    QString pcReceipt; ///< a per-capita receipt
    QString pcBillNo;  ///< the bill it paid, with a comment stored on it
    int countyDistribution = 0;
    /// Real estate's and per capita's first distribution of each body (county,
    /// municipality, school; 0: none).
    std::array<std::array<int, 3>, 2> distributions{};
    QDate today; ///< the day the documents are printed on
};

/// Fills a database that holds the schema with the demo tax year (parcels bills), before
/// the program opens it.
void makeDocumentDemo(db::Connection &c, int parcels);
/// Adds the receipts, distributions, comment and company the documents print, on
/// MainConnection once the program has opened the database (CurrentDistrict read), and
/// sets today.
DocumentData addDocumentData();

struct PrintedDocument
{
    QString name; ///< in tables and failure messages
    PageOrientation orientation = PageOrientation::Portrait;
    Paper paper = Paper::Letter;
    /// Bills, notices, letters, labels: measured from the paper's corner.
    bool onPaper = false;
    /// On the receipt printer rather than the letter printer.
    bool onReceiptPrinter = false;
    /// The documents it prints (the Act 169 report's support documents are their own).
    int documents = 1;
    /// Prints it through its window, answering its boxes as the collector does; returns
    /// the name its job is given (a report's document name, else its window's caption; the
    /// receipt's, the bills', the notices', the labels', the comments' and the
    /// certification letter's own names).
    std::function<QString(ScriptedDialogs &dialogs)> print;
};

/// Every kind of document the program prints, in a fixed order, real estate's and then
/// per capita's: the receipt, tax bills with coupons, second notices, a sheet of labels,
/// the receipts-for-deposit, the county, municipal and school distribution reports, the
/// balance summary, the left-for-collection report, (real estate) the Act 169 report
/// without and with its support documents, the payment record, the comments report,
/// (real estate) the certification letter and the payment window's screen print; then
/// the verify log. Per capita's names begin with "PC ".
QList<PrintedDocument> printedDocuments(const DocumentData &data);
/// The real-estate ones of them, with the county distribution report, the Act 169 report
/// without support documents and the verify log: one of each kind.
QList<PrintedDocument> realEstateDocuments(const DocumentData &data);

/// The fixture of the tests that print the documents: the demo tax year opened as the
/// program opens it, the windows registered and opening in a document area, a PDF
/// folder and a data folder of their own, and both printers of tbl_Printers set to
/// printer (by default "PDF File", the one installed printer).
class DocumentsTest : public ProgramTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Assigns one printer to both types.
    void assign(const QString &letter, const QString &receipt);
    QString pdfFolder() const { return m_pdfs.path(); }
    QString scratch() const { return m_files.path(); }
    /// The PDF files in the PDF folder, by name.
    QStringList pdfFiles() const;
    /// Prints the document on its printer and returns the PDF file it wrote in the PDF
    /// folder under the name it was to be given (emptied first; empty unless it wrote as
    /// many files as it prints documents) and that name.
    std::pair<QString, QString> printToPdf(const PrintedDocument &doc);

    TestDatabase t;
    DocumentData data;

private:
    QTemporaryDir m_pdfs, m_files;
    QMdiArea m_area;
};

} // namespace test
