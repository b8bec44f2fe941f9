/*
 * Builds a demo district with receipts, distributions and comments, and lists the printed
 * documents as functions that open a window, fill it in and run its print handler under scripted
 * dialogs. addDocumentData() returns the numbers that printedDocuments() puts into those
 * functions, so it has to run first, on an open program. DocumentsTest sets all this up with the
 * PDF printer assigned, and printToPdf() runs one document and finds the file it wrote. The
 * functions share MainConnection, CurrentDistrict and the single instance of each window, so they
 * run one at a time and leave their windows closed.
 */
#include "documents.h"

#include "act169.h"
#include "conventions.h"
#include "transaction.h"
#include "dates.h"
#include "demodb.h"
#include "frmAct169Report.h"
#include "frmPCCallerComments.h"
#include "frmPCPrint3UpLabels.h"
#include "frmPCPrintDistributionCounty.h"
#include "frmPCPrintDistributionSchool.h"
#include "frmPCPrintDistributionTwp.h"
#include "frmPCPrintLeftForCollectionReport.h"
#include "frmPCPrintReceiptReport.h"
#include "frmPCPrintSecondNotices.h"
#include "frmPCPrintSummaryReport.h"
#include "frmPCPrintTaxBills.h"
#include "frmPCReceivePayment.h"
#include "frmPCReprintReceipt.h"
#include "frmRECallerComments.h"
#include "frmRECertification.h"
#include "frmREPrint3UpLabels.h"
#include "frmREPrintDistributionCounty.h"
#include "frmREPrintDistributionSchool.h"
#include "frmREPrintDistributionTwp.h"
#include "frmREPrintLeftForCollectionReport.h"
#include "frmREPrintReceiptReport.h"
#include "frmREPrintSecondNotices.h"
#include "frmREPrintSummaryReport.h"
#include "frmREPrintTaxBills.h"
#include "frmREReceivePayment.h"
#include "frmREReprintReceipt.h"
#include "pageframe.h"
#include "paymentinfoprintform.h"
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
    // deleteLater() merely posts an event, and no event loop runs between documents, so the
    // deletions are carried out here by asking for that event type.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// count receipts of the first bills of a kind in bill order, each paying its face on
/// every line, entered one a day from March 1.
void insertReceipts(db::Connection &c, data::BillKind kind, int count)
{
    const data::KindInfo &k = data::info(kind);
    const bool realEstate = kind == data::BillKind::RealEstate;
    QStringList faces;
    for (const data::LevyLine &l : k.levyLines)
        faces << l.face;
    // The rows are read by position below: 0 BillNo, 1 Control, 2 Name, 3 Map, and the faces from
    // 4 on. Per capita selects Name a second time in place of Map so that its faces start at 4
    // too.
    const db::Recordset bills = c.query(
        s("SELECT BillNo, Control, Name, %1, %2 FROM %3 WHERE AdjFlag = ' ' AND CAddrFlag = ' ' ORDER BY BillNo")
            .arg(realEstate ? s("Map") : s("Name"), faces.join(s(", ")), k.master));
    // The parameters in the loop are bound by position, so they must be added in exactly the order
    // in which the columns are listed here, with Map present for real estate alone.
    QStringList cols{s("Control"), s("BillNo"), s("AdjNo"), s("Recnum"), s("Name"), s("RDate")};
    if (realEstate)
        cols << s("Map");
    for (const data::LevyLine &l : k.levyLines)
        cols << l.face << l.discount << l.penalty;
    cols << k.instalmentColumns << k.instalmentFlags << s("CPayFlag") << s("TPayFlag") << s("SPayFlag") << s("CDisbNum")
         << s("TDisbNum") << s("SDisbNum") << s("Payor") << s("Checknum");
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << s("?");
    // The receipts and the flags they set on their bills are committed together, after the last
    // one.
    db::Transaction tx(c);
    const auto &rows = bills.rows();
    // Fewer bills than count simply give fewer receipts. With count 24 the entry dates run from
    // March 1 to March 24.
    for (int i = 0; i < count && size_t(i) < rows.size(); ++i) {
        const auto &bill = rows[size_t(i)];
        const QDate entered = QDate(2022, 3, 1).addDays(i);
        db::Params p;
        p.emplace_back(bill[1]);
        p.emplace_back(bill[0]);
        p.emplace_back(0);
        // The sequence can stay 1 because a day gets a single receipt of the kind; the date alone
        // keeps the numbers apart.
        p.emplace_back(data::ReceiptNumber(entered, 1));
        p.emplace_back(bill[2]);
        p.emplace_back(entered);
        if (realEstate)
            p.emplace_back(bill[3]);
        for (qsizetype l = 0; l < k.levyLines.size(); ++l) {
            // Face in full, then a discount and a penalty of 0, matching the three columns added
            // for the line above.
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
        // The county, municipal and school distribution keys start blank, as the receipts are
        // inserted before distributeWeekly() runs.
        for (int key = 0; key < 3; ++key)
            p.emplace_back(data::blankDistributionKey());
        p.emplace_back(bill[2]);
        p.emplace_back(s("1001"));
        c.execute(s("INSERT INTO %1 (%2) VALUES (%3)").arg(k.receipt, cols.join(s(", ")), marks.join(s(", "))), p);
        // The bill's three flags are set to the same F as on the receipt, so that master and
        // receipt agree on what was paid.
        c.execute(s("UPDATE %1 SET CPayFlag = 'F', TPayFlag = 'F', SPayFlag = 'F' WHERE BillNo = ?").arg(k.master),
                  {bill[0]});
    }
    tx.commit();
}

/// Distributes a kind's receipts to every offered body each Monday in March, April and
/// May; returns each body's first distribution number (0: none).
std::array<int, 3> distributeWeekly(db::Connection &c, data::BillKind kind)
{
    // The setup is read for CurrentDistrict, so the program must already be open on the demo
    // database.
    const distribution::Setup setup = distribution::loadSetup(CurrentDistrict, kind);
    std::array<int, 3> first{};
    for (data::TaxingBody body : {data::TaxingBody::County, data::TaxingBody::Municipality, data::TaxingBody::School}) {
        if (!setup.offered[size_t(body)])
            continue;
        // Numbering starts again for each body. The number goes up on every Monday, whether or not
        // that run distributes anything, so March 7 is always 1 and May 30 is 13, and the first
        // number kept may be above 1.
        int number = 0;
        for (QDate d(2022, 3, 7); d <= QDate(2022, 5, 30); d = d.addDays(7)) {
            const distribution::RunResult r =
                distribution::runBody(c, setup, {kind, body, d, ++number}, {[] { return true; }, {}});
            // Later runs leave the first number alone; a body that is not offered, or that never
            // distributed, stays 0.
            if (r.distributed && first[size_t(body)] == 0)
                first[size_t(body)] = number;
        }
    }
    return first;
}

// Shows the window, queues the scripted answers, runs the action and closes the window. Returns
// the report's document name, or the caption for a window that is not a ReportForm; callers whose
// document is named differently ignore it and work out their own.
QString print(ScriptedDialogs &dialogs, Form &window, const std::function<void()> &answers,
              const std::function<void()> &run)
{
    window.Show();
    const auto *report = dynamic_cast<const ReportForm *>(&window);
    // Read before the run, since the action may unload the window. The answers likewise have to be
    // queued first, because the boxes come up while the action is running.
    const QString name = report ? report->documentName() : window.Caption();
    answers();
    // As a button press runs it: an error is the window's message box.
    window.runHandler(run);
    (void)dialogs;
    // Still valid after a run that closed the window, because the deletion waits for
    // closeWindows(). The window must not be touched after that call.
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
    // The fixed date keeps output that shows today's date the same on any day the tests run. It
    // falls after the last receipt, March 24, and the last distribution run, May 30.
    d.today = QDate(2022, 6, 15);
    core::setToday(d.today);
    insertReceipts(MainConnection, data::BillKind::RealEstate, 24);
    insertReceipts(MainConnection, data::BillKind::PerCapita, 24);
    // Needs the receipts inserted above. Index 0 is real estate and index 1 per capita, and
    // printedDocuments() reads them back by the same index.
    d.distributions[0] = distributeWeekly(MainConnection, data::BillKind::RealEstate);
    d.distributions[1] = distributeWeekly(MainConnection, data::BillKind::PerCapita);
    d.countyDistribution = d.distributions[0][0];
    // The receipt with the lowest number stands for its kind: its Recnum goes to the receipt
    // reprint, and its bill to the payment record, the comments report and, for real estate, the
    // certification letter.
    const db::Recordset first =
        MainConnection.query(s("SELECT Recnum, BillNo, Control FROM ZRReceipt ORDER BY Recnum"));
    d.receipt = first.field(u"Recnum").toString();
    d.billNo = first.field(u"BillNo").toString();
    const db::Recordset pc = MainConnection.query(s("SELECT Recnum, BillNo, Control FROM PCReceipt ORDER BY Recnum"));
    d.pcReceipt = pc.field(u"Recnum").toString();
    d.pcBillNo = pc.field(u"BillNo").toString();
    // The comment is stored on the bill and control that the comments report opens, so the report
    // has a row to print.
    MainConnection.execute(
        s("INSERT INTO PCComments (BillNo, Control, CDateTime, Name, Comments, TaxYear, TaxYearBillNo, SeqNo) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {d.pcBillNo, pc.field(u"Control"), s("2022/06/02 10:00:00"), s("Taxpayer"), s("Moved in March."), s("2022"),
         d.pcBillNo, 1});
    MainConnection.execute(
        s("INSERT INTO ZRComments (BillNo, Control, CDateTime, Name, Comments, TaxYear, TaxYearBillNo, SeqNo) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {d.billNo, first.field(u"Control"), s("2022/06/01 09:30:00"), s("Owner"), s("Asked for a receipt copy."),
         s("2022"), d.billNo, 1});
    // The certification letter enters this company by name, so the two texts must stay the same.
    MainConnection.execute(s("INSERT INTO ZRCompany (Name, City) VALUES (?, ?)"), {s("Keystone Abstract"), s("York")});
    return d;
}

// Nothing is printed while the list is built; a document prints when its function is called. The
// functions capture data and the loop's values by copy, since they run after this function has
// returned.
QList<PrintedDocument> printedDocuments(const DocumentData &data)
{
    using O = PageOrientation;
    using data::BillKind;
    QList<PrintedDocument> out;
    // Every document starts as Letter paper and one output file; an entry that writes more changes
    // its documents count after being added.
    const auto add = [&out](const QString &name, O orientation, bool onPaper, bool onReceiptPrinter,
                            std::function<QString(ScriptedDialogs &)> print) {
        out.append({name, orientation, Paper::Letter, onPaper, onReceiptPrinter, 1, std::move(print)});
    };
    // Per capita's are named as real estate's with "PC " before them.
    for (const BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
        const bool re = kind == BillKind::RealEstate;
        const auto named = [re](const char *name) { return (re ? QString() : s("PC ")) + s(name); };
        add(named("receipt"), O::Portrait, false, true, [data, re, kind](ScriptedDialogs &dialogs) {
            const QString recnum = re ? data.receipt : data.pcReceipt;
            // The window has to be opened on the receipt before instance() is used, as the print
            // button works on the receipt it shows.
            windows::showReceipt(windows::ReceiptWindow::Reprint, kind, recnum);
            Form &f = re ? static_cast<Form &>(instance<frmREReprintReceipt>())
                         : static_cast<Form &>(instance<frmPCReprintReceipt>());
            print(
                dialogs, f, [&] { dialogs.type(s("1")).answer(mb::OK); },
                [&] { static_cast<ReprintReceiptForm &>(f).cmdPrint_Click(); });
            return (re ? s("Real Estate Receipt ") : s("Per Capita Receipt ")) + recnum;
        });
        add(named("tax bills"), O::Portrait, true, false, [re, kind](ScriptedDialogs &dialogs) {
            TaxBillForm &f = re ? static_cast<TaxBillForm &>(instance<frmREPrintTaxBills>())
                                : static_cast<TaxBillForm &>(instance<frmPCPrintTaxBills>());
            // The caption is read before print(), which closes the window.
            const QString name = kindDocumentName(kind, f.Caption());
            print(
                dialogs, f, [&] { dialogs.answer(mb::OK); },
                [&] {
                    f.optBillNo->setValue(true);
                    f.optBillEarly->setValue(true);
                    f.txtBillNo->setText(s("1"));
                    f.txtNumberOfMailers->setText(s("2"));
                    // The pointer is null on a form without the coupon box, so it is tested before
                    // use.
                    if (f.chkPrintCoupons)
                        f.chkPrintCoupons->setValue(1);
                    f.cmdOK_Click();
                });
            return name;
        });
        add(named("second notices"), O::Portrait, true, false, [re, kind](ScriptedDialogs &dialogs) {
            SecondNoticeForm &f = re ? static_cast<SecondNoticeForm &>(instance<frmREPrintSecondNotices>())
                                     : static_cast<SecondNoticeForm &>(instance<frmPCPrintSecondNotices>());
            const QString name = kindDocumentName(kind, f.Caption());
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
            return name;
        });
        add(named("labels"), O::Portrait, true, false, [re, kind](ScriptedDialogs &dialogs) {
            LabelForm &f = re ? static_cast<LabelForm &>(instance<frmREPrint3UpLabels>())
                              : static_cast<LabelForm &>(instance<frmPCPrint3UpLabels>());
            const QString name = kindDocumentName(kind, f.Caption());
            print(
                dialogs, f, [&] { dialogs.answer(mb::OK); },
                [&] {
                    f.optPrintAll->setValue(true);
                    f.txtBillNo->setText(s("1"));
                    f.txtNumberOfLabels->setText(s("30"));
                    f.txtStartLabelNumber->setText(s("1"));
                    f.cmdPrint_Click();
                });
            return name;
        });
        add(named("receipts for deposit"), O::Landscape, false, false, [re](ScriptedDialogs &dialogs) {
            ReceiptReportForm &f = re ? static_cast<ReceiptReportForm &>(instance<frmREPrintReceiptReport>())
                                      : static_cast<ReceiptReportForm &>(instance<frmPCPrintReceiptReport>());
            // The order is set before print() shows the window. The dates entered below, March 1
            // to May 31, take in all the demo receipts.
            f.setOrder(s("RECN"));
            return print(
                dialogs, f, [&] { dialogs.answer(mb::OK); },
                [&] {
                    f.txtStartDateEntered->setText(s("03/01/2022"));
                    f.txtEndDateEntered->setText(s("05/31/2022"));
                    f.cmdPrint_Click();
                });
        });
        const std::array<int, 3> numbers = data.distributions[re ? 0 : 1];
        const struct
        {
            const char *name;
            int body;
        } bodies[] = {{"county distribution", 0}, {"municipal distribution", 1}, {"school distribution", 2}};
        for (const auto &b : bodies) {
            const int number = numbers[size_t(b.body)];
            // A body without a distribution has no report to print, so its document is left out
            // and the list's length depends on the data.
            if (number == 0)
                continue;
            // A plain copy for the function to capture, as b refers to an array that is gone by
            // the time it runs.
            const int body = b.body;
            add(named(b.name), O::Landscape, false, false, [number, re, body](ScriptedDialogs &dialogs) {
                DistributionReportForm *f = nullptr;
                // One side of each conditional is cast to the base pointer because the two windows
                // are unrelated types; the other side then converts by itself.
                if (body == 0)
                    f = re ? static_cast<DistributionReportForm *>(&instance<frmREPrintDistributionCounty>())
                           : &instance<frmPCPrintDistributionCounty>();
                else if (body == 1)
                    f = re ? static_cast<DistributionReportForm *>(&instance<frmREPrintDistributionTwp>())
                           : &instance<frmPCPrintDistributionTwp>();
                else
                    f = re ? static_cast<DistributionReportForm *>(&instance<frmREPrintDistributionSchool>())
                           : &instance<frmPCPrintDistributionSchool>();
                return print(
                    dialogs, *f, [&] { dialogs.type(s("1")).answer(mb::OK); },
                    [&] {
                        f->txtPrintDisbNum->setText(QString::number(number));
                        f->cmdPrint_Click();
                    });
            });
        }
        add(named("balance summary"), O::Landscape, false, false, [re](ScriptedDialogs &dialogs) {
            SummaryReportForm &f = re ? static_cast<SummaryReportForm &>(instance<frmREPrintSummaryReport>())
                                      : static_cast<SummaryReportForm &>(instance<frmPCPrintSummaryReport>());
            return print(
                dialogs, f, [&] { dialogs.answer(mb::OK); }, [&] { f.cmdPrint_Click(); });
        });
        add(named("left for collection"), O::Portrait, false, false, [re](ScriptedDialogs &dialogs) {
            Form &f = re ? static_cast<Form &>(instance<frmREPrintLeftForCollectionReport>())
                         : static_cast<Form &>(instance<frmPCPrintLeftForCollectionReport>());
            return print(
                dialogs, f, [&] { dialogs.answer(mb::OK); }, [&] { static_cast<ReportForm &>(f).cmdPrint_Click(); });
        });
        if (re) {
            for (const bool support : {false, true}) {
                add(support ? s("Act 169 with support") : s("Act 169"), O::Landscape, false, false,
                    [support](ScriptedDialogs &dialogs) {
                        auto &f = instance<frmAct169Report>();
                        return print(
                            dialogs, f, [&] { dialogs.answer(mb::OK); },
                            [&] {
                                f.cboMonth->setText(act169::monthNames()[4]);
                                f.cboReportType->setListIndex(0);
                                f.chkPrintDistributionReports->setValue(support ? 1 : 0);
                                f.chkPrintAdjustmentReports->setValue(support ? 1 : 0);
                                f.cmdPrint_Click();
                            });
                    });
                // This changes the entry just added, so it must directly follow the add() call.
                // printToPdf() expects this number of files.
                if (support)
                    out.last().documents = 3; // with the month's distribution and adjustment reports
            }
        }
        add(named("payment record"), O::Portrait, false, false, [data, re](ScriptedDialogs &dialogs) {
            const QString billNo = re ? data.billNo : data.pcBillNo;
            const db::Recordset bill = MainConnection.query(
                s("SELECT * FROM %1 WHERE BillNo = ?").arg(re ? s("ZRMaster") : s("PCMaster")), {billNo});
            // There is no window here for print() to drive, so the answer is queued directly and
            // the catch below reports an error the way runHandler() would.
            dialogs.answer(mb::OK);
            const QString name =
                (re ? s("Real Estate Payment Record ") : s("Per Capita Payment Record ")) + billNo.trimmed();
            try {
                if (re)
                    PrintREPaymentInfo(CurrentDistrict, bill);
                else
                    PrintPCPaymentInfo(CurrentDistrict, bill);
            } catch (const std::exception &e) {
                Form::reportError(name, QString::fromUtf8(e.what())); // as the window's handler does
            }
            return name;
        });
        add(named("comments report"), O::Portrait, false, false, [data, re, kind](ScriptedDialogs &dialogs) {
            const QString billNo = re ? data.billNo : data.pcBillNo;
            const QString control =
                MainConnection
                    .scalar(s("SELECT Control FROM %1 WHERE BillNo = ?").arg(data::info(kind).master), {billNo})
                    .toString();
            // Opens the window on the bill and its control number, which is read from the master
            // row first; the caption and the print button are used after that.
            windows::openComments(kind, {billNo, control, QString()});
            CallerCommentsForm &f = re ? static_cast<CallerCommentsForm &>(instance<frmRECallerComments>())
                                       : static_cast<CallerCommentsForm &>(instance<frmPCCallerComments>());
            const QString name = kindDocumentName(kind, f.Caption());
            print(
                dialogs, f, [&] { dialogs.answer(mb::OK); }, [&] { f.cmdPrint_Click(); });
            return name;
        });
        if (re) {
            add(s("certification letter"), O::Portrait, true, false, [data](ScriptedDialogs &dialogs) {
                auto &f = instance<frmRECertification>();
                const QString name = kindDocumentName(BillKind::RealEstate, f.Caption());
                print(
                    dialogs, f, [&] { dialogs.type(s("1")).answer(mb::OK); },
                    [&] {
                        f.txtBillNo->setText(data.billNo.trimmed());
                        // Setting the text from code does not move the focus, so the handler for
                        // leaving the field is called by hand, before the company is entered and
                        // the letter printed.
                        f.txtBillNo_LostFocus();
                        f.cboCompany->setText(s("Keystone Abstract"));
                        f.cmdPrint_Click();
                    });
                return name;
            });
        }
        add(named("screen print"), O::Portrait, false, false, [re](ScriptedDialogs &dialogs) {
            ReceivePaymentForm &f = re ? static_cast<ReceivePaymentForm &>(instance<frmREReceivePayment>())
                                       : static_cast<ReceivePaymentForm &>(instance<frmPCReceivePayment>());
            // No answers are queued, and the button itself is pressed instead of its handler being
            // called.
            return print(
                dialogs, f, [] {}, [&] { f.cmdPrintScreen->pressFromKeyboard(); });
        });
    }
    add(s("verify log"), O::Landscape, false, false, [](ScriptedDialogs &) {
        const QString name = s("Verify Data Integrity");
        // Without an assigned letter printer the name is returned and no file is written, which
        // printToPdf() reports as a wrong count.
        if (!SelectAssignedPrinter(s("Letter"), s("There is currently no LETTER size printer assigned.")))
            return name;
        // Named before the frame is created on the printer. The log has just its opening and one
        // line, and endDocument() finishes it.
        print::setDocumentName(name);
        try {
            report::PageFrame log(print::currentPrinter(), verify::logSetup());
            verify::beginLog(log);
            log.detailLine(s("Verify Data Integrity Log"));
            log.endDocument();
        } catch (const std::exception &e) {
            Form::reportError(name, QString::fromUtf8(e.what())); // as the window's handler does
        }
        return name;
    });
    return out;
}

QList<PrintedDocument> realEstateDocuments(const DocumentData &data)
{
    QList<PrintedDocument> out;
    // The choice goes by the names given in printedDocuments(), so renaming a document there can
    // change this list. The county distribution and the verify log stay in.
    for (const PrintedDocument &doc : printedDocuments(data))
        if (!doc.name.startsWith(u"PC ") && !doc.name.contains(u"municipal") && !doc.name.contains(u"school") &&
            doc.name != u"Act 169 with support")
            out << doc;
    return out;
}

// The order matters: the folders are set before the program's services start, the demo database
// exists before the program opens on it, and addDocumentData() comes last of these because it uses
// MainConnection and CurrentDistrict.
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
    // An empty list hides the printers of the machine running the tests, so the result does not
    // depend on them.
    print::setInstalledPrintersForTesting(QStringList{});
    assign(s("PDF File"), s("PDF File"));
}

void DocumentsTest::TearDown()
{
    ProgramTest::TearDown();
    // The area is a member of the fixture, so the pointer to it is cleared before the fixture is
    // destroyed.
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
    // Files from an earlier document are removed first, so that those found after the run are this
    // document's alone.
    for (const QString &f : pdfFiles())
        QFile::remove(QDir(m_pdfs.path()).filePath(f));
    const QString name = doc.print(dialogs);
    const QStringList written = pdfFiles();
    // A wrong count fails the test but does not stop it; the returned path is then empty. The box
    // texts go into the message, so they are read before dialogs is cleared.
    EXPECT_EQ(written.size(), doc.documents) << doc.name.toStdString() << ": " << written.join(u'|').toStdString()
                                             << "; boxes " << dialogs.texts().join(u'|').toStdString();
    // Drops answers left unused, which would otherwise reply to the next document's boxes.
    dialogs.clear();
    QString file;
    // A single file is taken whatever its name. Of several, as with Act 169 and its support, the
    // one starting with the document name and a space is taken, and the last in name order if more
    // than one does.
    for (const QString &f : written)
        if (written.size() == doc.documents && (doc.documents == 1 || f.startsWith(name + u' ')))
            file = QDir(m_pdfs.path()).filePath(f);
    return {file, name};
}

} // namespace test
