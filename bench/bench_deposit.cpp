// Times the real-estate receipts-for-deposit report over a whole Date Entered span of a
// large demo database: N receipts taken through the payment functions and some hundred
// of them voided through the void, then the report printed to "PDF File" and drawn on
// the preview through its window, beside the same selection read bare through sqlite3.
//
//   bench_deposit [--parcels N] [--receipts N] [--voids N] [database.db]
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first. The receipts and voids are written into the database used.

#include "benchdb.h"
#include "currentbill.h"
#include "database.h"
#include "dates.h"
#include "dialogs.h"
#include "frmREPrintReceiptReport.h"
#include "printers.h"
#include "publicvariables.h"
#include "receiptreport.h"
#include "receivepayment.h"
#include "session.h"
#include "voids.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

using bench::seconds;

/// The report's selection through the sqlite3 library: the receipts of the span, the
/// voids of the span and the receipts of those voids, every column read as text.
double bareSelection(const QString &path, const deposit::Span &span)
{
    QElapsedTimer t;
    t.start();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray from = span.startKey.toUtf8(), to = span.endKey.toUtf8();
    const QByteArray fromDate = span.startDate.toString(Qt::ISODate).toUtf8(),
                     toDate = span.endDate.toString(Qt::ISODate).toUtf8();
    const QStringList cols =
        QStringList{QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("AdjNo"),
                    QStringLiteral("Recnum"),  QStringLiteral("Name"),   QStringLiteral("Checknum"),
                    QStringLiteral("%1"),      QStringLiteral("Map")} +
        data::info(data::BillKind::RealEstate).amountColumns +
        QStringList{QStringLiteral("Overage"), QStringLiteral("Refund")};
    const QString list = cols.join(QStringLiteral(", "));
    const struct
    {
        QString sql;
        QByteArray a, b, c, d;
    } statements[] = {
        {QStringLiteral("SELECT %1 FROM ZRReceipt WHERE Recnum >= ? AND Recnum <= ? ORDER BY Recnum")
             .arg(list.arg(QStringLiteral("RDate"))),
         from,
         to,
         {},
         {}},
        {QStringLiteral("SELECT %1 FROM ZRVoidReceipt WHERE SysDate >= ? AND SysDate <= ? ORDER BY Recnum")
             .arg(list.arg(QStringLiteral("VDate"))),
         fromDate,
         toDate,
         {},
         {}},
        {QStringLiteral("SELECT Recnum FROM ZRReceipt WHERE Recnum IN (SELECT Recnum FROM ZRVoidReceipt WHERE SysDate "
                        ">= ? AND SysDate <= ?) AND VDate >= ? AND VDate <= ?"),
         fromDate, toDate, fromDate, toDate},
    };
    long long rows = 0;
    for (const auto &st : statements) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db, st.sql.toUtf8().constData(), -1, &s, nullptr);
        int p = 1;
        for (const QByteArray *v : {&st.a, &st.b, &st.c, &st.d})
            if (!v->isEmpty())
                sqlite3_bind_text(s, p++, v->constData(), int(v->size()), SQLITE_TRANSIENT);
        while (sqlite3_step(s) == SQLITE_ROW) {
            ++rows;
            for (int i = 0; i < sqlite3_column_count(s); ++i)
                (void)sqlite3_column_text(s, i);
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    (void)rows;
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
    const int receipts = bench::intOption(args, "--receipts", 50000);
    const int voidCount = bench::intOption(args, "--voids", 300);
    QTemporaryDir tmp;
    qputenv("TAXCOLLECTOR_PDFFOLDER", tmp.path().toUtf8());
    const QString path = bench::databaseFor(args, tmp, parcels);
    if (path.isEmpty())
        return 1;

    MainConnection.open(bench::connectionString(path));
    db::Connection &c = MainConnection;
    CurrentTaxYear = c.scalar(QStringLiteral("SELECT TaxYear FROM Millfile ORDER BY rowid")).toString();
    LoadDistrictContext();
    const data::DistrictContext &district = CurrentDistrict;
    const data::BillKind kind = data::BillKind::RealEstate;

    // The receipts: a thousand a day, paid in full at the amount of the day.
    std::vector<QString> bills;
    const db::Recordset masters = c.query(QStringLiteral("SELECT BillNo FROM ZRMaster ORDER BY rowid"));
    for (const auto &row : masters.rows())
        bills.push_back(row[0].toString());
    const QDate first = c.scalar(QStringLiteral("SELECT DiscDate FROM Millfile ORDER BY rowid")).toDate().addDays(-40);
    std::printf("taking %d payments through writePayment ...\n", receipts);
    QElapsedTimer t;
    t.start();
    std::vector<QString> recnums;
    {
        std::optional<db::Transaction> tx;
        for (int i = 0; i < receipts; ++i) {
            if (i % 5000 == 0) {
                if (tx)
                    tx->commit();
                tx.emplace(c);
            }
            const QDate day = first.addDays(i / 1000);
            // The counter runs for the whole tax year, to 9999: each day starts it again, so
            // that 50,000 receipts fit and their numbers (the day, then the counter) stay unique.
            if (i % 1000 == 0)
                c.execute(QStringLiteral("UPDATE ZRReceiptNum SET ReceiptNum = ?"), {1});
            const data::CurrentBillLookup found = data::loadCurrentBill(c, kind, bills[size_t(i) % bills.size()]);
            if (!found.bill)
                continue;
            payments::Payment p;
            p.kind = kind;
            p.billNo = found.bill->text(u"BillNo");
            p.control = found.bill->text(u"Control");
            p.name = found.bill->text(u"Name");
            p.map = found.bill->text(u"Map");
            p.adjNo = found.bill->adjNo();
            p.received = day;
            p.checknum = QStringLiteral("CASH");
            p.ticks.body = {true, true, true};
            p.periods = payments::periodsFor(kind, district, day);
            const db::Recordset &amounts = found.bill->hasSnapshot() ? found.bill->snapshots : found.bill->master;
            p.due = payments::amountsDue(kind, district, amounts, found.bill->master, p.periods, day);
            p.shownFlags = data::PayFlags::of(found.bill->master);
            p.shownAmounts = payments::shownAmounts(*found.bill);
            if (const payments::PaymentWrite w = payments::writePayment(c, p, day); w.written())
                recnums.push_back(w.receipt);
        }
        if (tx)
            tx->commit();
    }
    const QDate last = first.addDays((receipts - 1) / 1000);
    std::printf("  %zu receipts from %s to %s: %.1f s\n", recnums.size(), qPrintable(core::shortDate(first)),
                qPrintable(core::shortDate(last)), seconds(t));

    // The voids, spread over the receipts, entered on the last day.
    t.restart();
    int voided = 0;
    for (int i = 0; i < voidCount && !recnums.empty(); ++i) {
        const QString &recnum = recnums[size_t(i) * recnums.size() / size_t(voidCount)];
        const voids::Lookup lookup = voids::lookupReceipt(c, district, kind, recnum);
        if (lookup.found() && voids::voidReceipt(c, kind, lookup, QStringLiteral("BENCH"), last, last).voided)
            ++voided;
    }
    std::printf("  %d voids: %.1f s\n", voided, seconds(t));

    const QString start = core::shortDate(first), end = core::shortDate(last);
    const deposit::Span span = deposit::spanOf({deposit::SpanMode::DateEntered, start, end});
    const double bare = bareSelection(path, span);

    // The selection alone, through the report's rows function.
    t.restart();
    const deposit::ReceiptReport rows = deposit::receiptReportRows(c, kind, span, deposit::Order::ReceiptNumber);
    const double rowsTime = seconds(t);
    std::printf("  %lld receipts, %lld voids listed, %d transactions\n", (long long)rows.receipts.size(),
                (long long)rows.voids.size(), rows.grandTotals.transactions);

    ScriptedDialogs dialogs; // every box answered with its first button (OK)
    c.execute(QStringLiteral("DELETE FROM tbl_Printers"));
    c.execute(QStringLiteral("INSERT INTO tbl_Printers (PrinterType, DeviceName) VALUES (?, ?)"),
              {QStringLiteral("Letter"), QStringLiteral("PDF File")});
    ReceiptReportOrder = QStringLiteral("RECN");

    const auto openReport = [&]() -> frmREPrintReceiptReport & {
        auto &f = instance<frmREPrintReceiptReport>();
        f.Show();
        f.txtStartDateEntered->setText(start);
        f.txtEndDateEntered->setText(end);
        return f;
    };
    frmREPrintReceiptReport &printed = openReport();
    t.restart();
    printed.cmdPrint_Click();
    const double pdf = seconds(t);
    if (dialogs.texts() != QStringList{QStringLiteral("Printing Complete.")})
        std::printf("unexpected boxes: %s\n", qPrintable(dialogs.texts().join(QStringLiteral(" | "))));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    frmREPrintReceiptReport &previewed = openReport();
    t.restart();
    previewed.cmdPrintPreview_Click();
    const double preview = seconds(t);

    std::printf("receipts-for-deposit, real estate, Date Entered %s to %s:\n", qPrintable(start), qPrintable(end));
    bench::ratioLine("deposit_rows", rowsTime, bare);
    bench::ratioLine("deposit_pdf", pdf, bare);
    bench::ratioLine("deposit_preview", preview, bare);
    for (Form *f : Form::loadedForms())
        f->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainConnection.close();
    return 0;
}
