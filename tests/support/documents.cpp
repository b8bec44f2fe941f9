#include "documents.h"

#include "act169.h"
#include "conventions.h"
#include "database.h"
#include "dates.h"
#include "demodb.h"
#include "frmAct169Report.h"
#include "frmRECallerComments.h"
#include "frmRECertification.h"
#include "frmREPrint3UpLabels.h"
#include "frmREPrintDistributionCounty.h"
#include "frmREPrintLeftForCollectionReport.h"
#include "frmREPrintReceiptReport.h"
#include "frmREPrintSecondNotices.h"
#include "frmREPrintSummaryReport.h"
#include "frmREPrintTaxBills.h"
#include "frmREReceivePayment.h"
#include "frmREReprintReceipt.h"
#include "pageframe.h"
#include "paymentinfoprinting.h"
#include "printers.h"
#include "publicvariables.h"
#include "reportform.h"
#include "runs.h"
#include "selectprinter.h"
#include "verify.h"
#include "windowdriver.h"

#include "form.h"
#include "startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace test {

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

/// Every window is gone before the next document: a window closed by its run is
/// deleted, one a run leaves open is unloaded.
void closeWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// count real-estate receipts of the first bills in bill order, each paying its face
/// on every line, entered one a day from March 1.
void insertReceipts(db::Connection &c, int count)
{
    const data::KindInfo &k = data::info(data::BillKind::RealEstate);
    QStringList faces;
    for (const data::LevyLine &l : k.levyLines)
        faces << l.face;
    const db::Recordset bills = c.query(
        s("SELECT BillNo, Control, Name, Map, %1 FROM ZRMaster WHERE AdjFlag = ' ' AND CAddrFlag = ' ' ORDER BY BillNo")
            .arg(faces.join(s(", "))));
    QStringList cols{s("Control"), s("BillNo"), s("AdjNo"), s("Recnum"), s("Name"), s("RDate"), s("Map")};
    for (const data::LevyLine &l : k.levyLines)
        cols << l.face << l.discount << l.penalty;
    cols << k.instalmentColumns << k.instalmentFlags << s("CPayFlag") << s("TPayFlag") << s("SPayFlag")
         << s("CDisbNum") << s("TDisbNum") << s("SDisbNum") << s("Payor") << s("Checknum");
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << s("?");
    db::Transaction tx(c);
    const auto &rows = bills.rows();
    for (int i = 0; i < count && size_t(i) < rows.size(); ++i) {
        const auto &bill = rows[size_t(i)];
        const QDate entered = QDate(2022, 3, 1).addDays(i);
        db::Params p;
        p.emplace_back(bill[1]);
        p.emplace_back(bill[0]);
        p.emplace_back(0);
        p.emplace_back(data::ReceiptNumber(entered, 1));
        p.emplace_back(bill[2]);
        p.emplace_back(entered);
        p.emplace_back(bill[3]);
        for (qsizetype l = 0; l < k.levyLines.size(); ++l) {
            p.emplace_back(bill[4 + size_t(l)].toMoney());
            p.emplace_back(core::Money());
            p.emplace_back(core::Money());
        }
        for (qsizetype a = 0; a < k.instalmentColumns.size(); ++a)
            p.emplace_back(core::Money());
        for (qsizetype a = 0; a < k.instalmentFlags.size(); ++a)
            p.emplace_back(s(" "));
        for (int body = 0; body < 3; ++body)
            p.emplace_back(s("F"));
        for (int key = 0; key < 3; ++key)
            p.emplace_back(data::blankDistributionKey());
        p.emplace_back(bill[2]);
        p.emplace_back(s("1001"));
        c.execute(s("INSERT INTO ZRReceipt (%1) VALUES (%2)").arg(cols.join(s(", ")), marks.join(s(", "))), p);
        c.execute(s("UPDATE ZRMaster SET CPayFlag = 'F', TPayFlag = 'F', SPayFlag = 'F' WHERE BillNo = ?"),
                  {bill[0]});
    }
    tx.commit();
}

/// Distributes the real-estate receipts to every offered body each Monday in March,
/// April and May; returns the county's first distribution number.
int distributeWeekly(db::Connection &c)
{
    const distribution::Setup setup = distribution::loadSetup(CurrentDistrict, data::BillKind::RealEstate);
    int first = 0;
    for (data::TaxingBody body : {data::TaxingBody::County, data::TaxingBody::Municipality, data::TaxingBody::School}) {
        if (!setup.offered[size_t(body)])
            continue;
        int number = 0;
        for (QDate d(2022, 3, 7); d <= QDate(2022, 5, 30); d = d.addDays(7)) {
            const distribution::RunResult r = distribution::runBody(
                c, setup, {data::BillKind::RealEstate, body, d, ++number}, {[] { return true; }, {}});
            if (body == data::TaxingBody::County && r.distributed && first == 0)
                first = number;
        }
    }
    return first;
}

QString print(ScriptedDialogs &dialogs, Form &window, const std::function<void()> &answers,
              const std::function<void()> &run)
{
    window.Show();
    const auto *report = dynamic_cast<const ReportForm *>(&window);
    const QString name = report ? report->documentName() : window.Caption();
    answers();
    run();
    (void)dialogs;
    if (window.isLoaded())
        window.Unload();
    closeWindows();
    return name;
}

} // namespace

void makeDocumentDemo(db::Connection &c, int parcels)
{
    data::makeDemoDatabase(c, data::DemoOptions{parcels, data::MinDemoPerCapita, 2022});
}

DocumentData addDocumentData()
{
    DocumentData d;
    d.today = QDate(2022, 6, 15);
    core::setToday(d.today);
    insertReceipts(MainConnection, 24);
    d.countyDistribution = distributeWeekly(MainConnection);
    const db::Recordset first = MainConnection.query(s("SELECT Recnum, BillNo, Control FROM ZRReceipt ORDER BY Recnum"));
    d.receipt = first.field(u"Recnum").toString();
    d.billNo = first.field(u"BillNo").toString();
    MainConnection.execute(
        s("INSERT INTO ZRComments (BillNo, Control, CDateTime, Name, Comments, TaxYear, TaxYearBillNo, SeqNo) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {d.billNo, first.field(u"Control"), s("2022/06/01 09:30:00"), s("Owner"), s("Asked for a receipt copy."),
         s("2022"), d.billNo, 1});
    MainConnection.execute(s("INSERT INTO ZRCompany (Name, City) VALUES (?, ?)"),
                           {s("Keystone Abstract"), s("York")});
    return d;
}

QList<PrintedDocument> printedDocuments(const DocumentData &data)
{
    using O = PageOrientation;
    QList<PrintedDocument> out;
    const auto add = [&out](const char *name, O orientation, bool onPaper, bool onReceiptPrinter,
                            std::function<QString(ScriptedDialogs &)> print) {
        out.append({s(name), orientation, Paper::Letter, onPaper, onReceiptPrinter, std::move(print)});
    };

    add("receipt", O::Portrait, false, true, [data](ScriptedDialogs &dialogs) {
        windows::showReceipt(windows::ReceiptWindow::Reprint, data::BillKind::RealEstate, data.receipt);
        auto &f = instance<frmREReprintReceipt>();
        print(dialogs, f, [&] { dialogs.type(s("1")).answer(mb::OK); }, [&] { f.cmdPrint_Click(); });
        return s("Real Estate Receipt ") + data.receipt;
    });
    add("tax bills", O::Portrait, true, false, [](ScriptedDialogs &dialogs) {
        auto &f = instance<frmREPrintTaxBills>();
        return print(
            dialogs, f, [&] { dialogs.answer(mb::OK); },
            [&] {
                f.optBillNo->setValue(true);
                f.optBillEarly->setValue(true);
                f.txtBillNo->setText(s("1"));
                f.txtNumberOfMailers->setText(s("2"));
                f.chkPrintCoupons->setValue(1);
                f.cmdOK_Click();
            });
    });
    add("second notices", O::Portrait, true, false, [](ScriptedDialogs &dialogs) {
        auto &f = instance<frmREPrintSecondNotices>();
        print(
            dialogs, f, [&] { dialogs.answer(mb::OK); },
            [&] {
                f.optBillEarly->setValue(true);
                f.txtYear->setText(s("2022"));
                f.chkPrintAddr->setValue(0);
                f.txtSBillNo->setText(s("1"));
                f.txtNumberOfMailers->setText(s("3"));
                f.cmdOK_Click();
            });
        return s("Real Estate Second Notices");
    });
    add("labels", O::Portrait, true, false, [](ScriptedDialogs &dialogs) {
        auto &f = instance<frmREPrint3UpLabels>();
        print(
            dialogs, f, [&] { dialogs.answer(mb::OK); },
            [&] {
                f.optPrintAll->setValue(true);
                f.txtBillNo->setText(s("1"));
                f.txtNumberOfLabels->setText(s("30"));
                f.txtStartLabelNumber->setText(s("1"));
                f.cmdPrint_Click();
            });
        return s("Real Estate 3 Up Labels");
    });
    add("receipts for deposit", O::Landscape, false, false, [](ScriptedDialogs &dialogs) {
        ReceiptReportOrder = s("RECN");
        auto &f = instance<frmREPrintReceiptReport>();
        return print(
            dialogs, f, [&] { dialogs.answer(mb::OK); },
            [&] {
                f.txtStartDateEntered->setText(s("03/01/2022"));
                f.txtEndDateEntered->setText(s("05/31/2022"));
                f.cmdPrint_Click();
            });
    });
    add("county distribution", O::Landscape, false, false, [data](ScriptedDialogs &dialogs) {
        auto &f = instance<frmREPrintDistributionCounty>();
        return print(
            dialogs, f, [&] { dialogs.type(s("1")).answer(mb::OK); },
            [&] {
                f.txtPrintDisbNum->setText(QString::number(data.countyDistribution));
                f.cmdPrint_Click();
            });
    });
    add("balance summary", O::Landscape, false, false, [](ScriptedDialogs &dialogs) {
        auto &f = instance<frmREPrintSummaryReport>();
        return print(dialogs, f, [&] { dialogs.answer(mb::OK); }, [&] { f.cmdPrint_Click(); });
    });
    add("left for collection", O::Portrait, false, false, [](ScriptedDialogs &dialogs) {
        auto &f = instance<frmREPrintLeftForCollectionReport>();
        return print(dialogs, f, [&] { dialogs.answer(mb::OK); }, [&] { f.cmdPrint_Click(); });
    });
    add("Act 169", O::Landscape, false, false, [](ScriptedDialogs &dialogs) {
        auto &f = instance<frmAct169Report>();
        return print(
            dialogs, f, [&] { dialogs.answer(mb::OK); },
            [&] {
                f.cboMonth->setText(act169::monthNames()[4]);
                f.cboReportType->setListIndex(0);
                f.chkPrintDistributionReports->setValue(0);
                f.chkPrintAdjustmentReports->setValue(0);
                f.cmdPrint_Click();
            });
    });
    add("payment record", O::Portrait, false, false, [data](ScriptedDialogs &dialogs) {
        const db::Recordset bill =
            MainConnection.query(s("SELECT * FROM ZRMaster WHERE BillNo = ?"), {data.billNo});
        dialogs.answer(mb::OK);
        PrintREPaymentInfo(bill, CurrentDistrict.twpboroRow);
        return s("Real Estate Payment Record ") + data.billNo.trimmed();
    });
    add("comments report", O::Portrait, false, false, [data](ScriptedDialogs &dialogs) {
        CommentsBillNo = data.billNo;
        CommentsControl = MainConnection.scalar(s("SELECT Control FROM ZRMaster WHERE BillNo = ?"), {data.billNo})
                              .toString();
        CommentsName = QString();
        windows::open(windows::ToolWindow::Comments, data::BillKind::RealEstate);
        auto &f = instance<frmRECallerComments>();
        print(dialogs, f, [&] { dialogs.answer(mb::OK); }, [&] { f.cmdPrint_Click(); });
        return s("Real Estate Comments");
    });
    add("certification letter", O::Portrait, true, false, [data](ScriptedDialogs &dialogs) {
        auto &f = instance<frmRECertification>();
        return print(
            dialogs, f, [&] { dialogs.type(s("1")).answer(mb::OK); },
            [&] {
                f.txtBillNo->setText(data.billNo.trimmed());
                f.txtBillNo_LostFocus();
                f.cboCompany->setText(s("Keystone Abstract"));
                f.cmdPrint_Click();
            });
    });
    add("screen print", O::Portrait, false, false, [](ScriptedDialogs &dialogs) {
        auto &f = instance<frmREReceivePayment>();
        return print(dialogs, f, [] {}, [&] { f.cmdPrintScreen->pressFromKeyboard(); });
    });
    add("verify log", O::Landscape, false, false, [](ScriptedDialogs &) {
        SelectAssignedPrinter(s("Letter"), s("There is currently no LETTER size printer assigned."));
        const QString name = s("Verify Data Integrity");
        print::setDocumentName(name);
        report::PageFrame log(print::currentPrinter(), verify::logSetup());
        verify::beginLog(log);
        log.detailLine(s("Verify Data Integrity Log"));
        log.endDocument();
        return name;
    });
    return out;
}

QList<PrintedDocument> queueDocuments(const DocumentData &data)
{
    return printedDocuments(data).mid(0, 9);
}

void DocumentsTest::SetUp()
{
    ProgramTest::SetUp();
    setEnv("TAXCOLLECTOR_PDFFOLDER", m_pdfs.path().toUtf8());
    setEnv("TAXCOLLECTOR_DATAFOLDER", m_files.path().toUtf8());
    m_area.show();
    Form::setDocumentArea(&m_area);
    installProgramServices(QString());
    makeDocumentDemo(t.connection(), 40);
    openProgram(t);
    data = addDocumentData();
    print::setInstalledPrintersForTesting(QStringList{});
    assign(s("PDF File"), s("PDF File"));
}

void DocumentsTest::TearDown()
{
    ProgramTest::TearDown();
    Form::setDocumentArea(nullptr);
}

void DocumentsTest::assign(const QString &letter, const QString &receipt)
{
    saveAssignedPrinters(MainConnection, letter, receipt);
}

QStringList DocumentsTest::pdfFiles() const
{
    return QDir(m_pdfs.path()).entryList({s("*.pdf")}, QDir::Files, QDir::Name);
}

std::pair<QString, QString> DocumentsTest::printToPdf(const PrintedDocument &doc)
{
    for (const QString &f : pdfFiles())
        QFile::remove(QDir(m_pdfs.path()).filePath(f));
    const QString name = doc.print(dialogs);
    const QStringList written = pdfFiles();
    EXPECT_EQ(written.size(), 1) << doc.name.toStdString() << ": " << written.join(u'|').toStdString() << "; boxes "
                                 << dialogs.texts().join(u'|').toStdString();
    dialogs.clear();
    return {written.size() == 1 ? QDir(m_pdfs.path()).filePath(written.first()) : QString(), name};
}

} // namespace test
