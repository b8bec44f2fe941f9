// Times the real-estate receipts-for-deposit report over a whole Date Entered span of a
// large demo database: N receipts taken through the payment functions and some hundred
// of them voided through the void, then the report printed to "PDF File" and drawn on
// the preview through its window, beside the same selection read through bare ODBC,
// and beside the same pages drawn bare: the rows read through bare ODBC, their lines made
// and drawn straight with QPainter on a QPdfWriter in the report's font and page (for
// the preview, recorded on a QPicture a page). The bare lines are checked against the
// preview's.
//
//   bench_deposit [--parcels N] [--receipts N] [--voids N] [--runs N] [database.db]
//   bench_deposit --memory [--parcels N]
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first. The receipts and voids are written into the database used.
//
// --memory measures the peak resident memory of one print to "PDF File" of Date Entered
// spans of about 100, 1,000 and 3,000 pages (200 receipts a day, on a demo of 50,000
// parcels unless --parcels), each in a process of its own: the window's print and the
// same pages drawn bare.

#include "benchdb.h"
#include "currentbill.h"
#include "transaction.h"
#include "dates.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "frmREPrintReceiptReport.h"
#include "gatheredrows.h"
#include "printers.h"
#include "frmPrintPreview.h"
#include "previewpicture.h"
#include "publicvariables.h"
#include "receiptreport.h"
#include "receivepayment.h"
#include "session.h"
#include "voids.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include "bareodbc.h"

#include <array>
#include <cstdio>

namespace {

using bench::seconds;

/// The report's selection through bare ODBC: the receipts of the span, the
/// voids of the span and the receipts of those voids, every column read as text.
double bareSelection(const QString &path, const deposit::Span &span)
{
    bare::Db *db = nullptr;
    bare::open(bench::connectionString(path), &db);
    // The connection is no part of the report: the program's is open before its run.
    QElapsedTimer t;
    t.start();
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
        bare::Stmt *s = nullptr;
        bare::prepare_v2(db, st.sql.toUtf8().constData(), -1, &s, nullptr);
        int p = 1;
        for (const QByteArray *v : {&st.a, &st.b, &st.c, &st.d})
            if (!v->isEmpty())
                bare::bind_text(s, p++, v->constData(), int(v->size()), bare::TRANSIENT);
        while (bare::step(s) == bare::ROW) {
            ++rows;
            for (int i = 0; i < bare::column_count(s); ++i)
                (void)bare::column_text(s, i);
        }
        bare::finalize(s);
    }
    (void)rows;
    const double elapsed = seconds(t);
    bare::close(db);
    return elapsed;
}

/// One receipt or void as the bare side reads it: the texts, the date credited or voided
/// "MM/dd/yy", and the 27 levy amounts, Overage and Refund in cents.
struct BareRow
{
    QString control, bill, recnum, name, checknum, date, map;
    std::array<long long, 29> a{};
};

/// The real-estate levy amounts by their face's index, as the report adds them up.
constexpr size_t County = 0, C1Face = 3, Twp = 9, S1Face = 12, School = 21, Sch1Face = 24, Overage = 27, Refund = 28;

long long levySum(const std::array<long long, 29> &a)
{
    long long s = 0;
    for (size_t i = 0; i < 27; ++i)
        s += a[i];
    return s;
}

long long partSum(const std::array<long long, 29> &a, size_t part)
{
    long long s = 0;
    for (size_t i = part; i < 27; i += 3)
        s += a[i];
    return s;
}

BareRow readRow(bare::Stmt *s)
{
    const auto text = [s](int c) {
        const unsigned char *v = bare::column_text(s, c);
        return v ? QString::fromUtf8(reinterpret_cast<const char *>(v)) : QString();
    };
    BareRow r;
    r.control = text(0);
    r.bill = text(1);
    if (const int adjNo = bare::column_int(s, 2); adjNo > 0)
        r.bill += QStringLiteral("-%1").arg(adjNo, 2, 10, QLatin1Char('0'));
    r.recnum = text(3);
    r.name = text(4);
    r.checknum = text(5);
    const QDate date = QDate::fromString(text(6).left(10), Qt::ISODate);
    r.date = date.isValid() ? date.toString(u"MM/dd/yy") : QString(8, u' ');
    r.map = text(7);
    for (size_t i = 0; i < r.a.size(); ++i)
        r.a[i] = bench::cents(bare::column_double(s, int(8 + i)));
    return r;
}

void entryLines(bench::BarePages &out, const BareRow &r, bool isVoid)
{
    const auto &a = r.a;
    const auto m = [](long long c) { return bench::amount(c, 10); };
    const long long due = levySum(a);
    out.line(r.bill.leftJustified(9) + u' ' + r.control + u' ' + r.recnum + QString(11, u' ') + m(a[County]) + u' ' +
             m(a[C1Face]) + u' ' + m(a[Twp]) + u' ' + m(a[S1Face]) + u' ' + m(a[School] + a[Sch1Face]) + u' ' +
             m(partSum(a, 1)) + u' ' + m(partSum(a, 2)) + u' ' + m(due) + u' ' + bench::amount(a[Overage], 6, false) +
             u' ' + m(a[Refund]) + u' ' + m(due + a[Overage] + a[Refund]));
    out.line(QStringLiteral("          Computer #: ") + r.map.leftJustified(20, u' ', true) + u' ' + r.name);
    out.line(isVoid ? QStringLiteral("          Date Payment Voided: ") + r.date + QStringLiteral("    Check/Cash: ") +
                          r.checknum
                    : QStringLiteral("          Date Payment Credited: ") + r.date + QStringLiteral("  Check/Cash: ") +
                          r.checknum);
    out.line();
}

struct BareTotals
{
    long long transactions = 0;
    std::array<long long, 29> a{};
    void add(const BareRow &r)
    {
        for (size_t i = 0; i < a.size(); ++i)
            a[i] += r.a[i];
    }
};

/// The two totals lines under the heads' columns; label: the second line's start.
std::array<QString, 2> totalsLines(const BareTotals &t, const QString &label)
{
    const auto &a = t.a;
    const auto m = [](long long c) { return bench::amount(c, 12); };
    const QString b10(10, u' ');
    const long long due = levySum(a);
    return {QStringLiteral("     Number Of Transactions ") + bench::count(t.transactions) + QString(3, u' ') +
                m(a[County]) + b10 + m(a[Twp]) + b10 + m(a[School] + a[Sch1Face]) + b10 + m(partSum(a, 2)) +
                QString(12, u' ') + bench::amount(a[Overage], 6, false) + b10 + m(due + a[Overage] + a[Refund]),
            label + m(a[C1Face]) + b10 + m(a[S1Face]) + b10 + m(partSum(a, 1)) + b10 + m(due) + QString(5, u' ') +
                m(a[Refund])};
}

struct BareRun
{
    double seconds = 0;
    int pages = 0;
    QStringList texts;
};

/// The words the bare grand totals take from the district: the municipality's title in
/// 8 characters and the first special tax's in 10 (blanks without one).
struct BareTitles
{
    QString municipality, special;
};

/// The real-estate receipts-for-deposit pages drawn bare, in the report's layout: the
/// heads (their lines for page 1, the page number put in), an entry (a receipt and its
/// void of the span, four lines each) on a new page below the foot less 1,000 twips or
/// when it would not fit, the voids whose receipt was found, the section totals and
/// the grand totals with the table by taxing body, every figure added up and
/// formatted here from the rows read through bare ODBC.
BareRun barePages(const QString &path, const deposit::Span &span, const QString &pdf,
                  const std::array<QStringList, 3> &heads, const BareTitles &titles, bool keepTexts = true)
{
    bare::Db *db = nullptr;
    bare::open(bench::connectionString(path), &db);
    // The connection is no part of the report: the program's is open before its run.
    QElapsedTimer t;
    t.start();
    const QByteArray from = span.startKey.toUtf8(), to = span.endKey.toUtf8();
    const QByteArray fromDate = span.startDate.toString(Qt::ISODate).toUtf8(),
                     toDate = span.endDate.toString(Qt::ISODate).toUtf8();
    const QString list = (QStringList{QStringLiteral("Control"), QStringLiteral("BillNo"), QStringLiteral("AdjNo"),
                                      QStringLiteral("Recnum"), QStringLiteral("Name"), QStringLiteral("Checknum"),
                                      QStringLiteral("%1"), QStringLiteral("Map")} +
                          data::info(data::BillKind::RealEstate).amountColumns +
                          QStringList{QStringLiteral("Overage"), QStringLiteral("Refund")})
                             .join(QStringLiteral(", "));
    const auto statement = [&](const QString &sql, std::initializer_list<const QByteArray *> values) {
        bare::Stmt *s = nullptr;
        bare::prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr);
        int p = 1;
        for (const QByteArray *v : values)
            bare::bind_text(s, p++, v->constData(), int(v->size()), bare::TRANSIENT);
        return s;
    };

    // The voids of the span first: a receipt's void prints beneath it.
    std::vector<BareRow> voids;
    QHash<QString, size_t> voidOf;
    bare::Stmt *s = statement(QStringLiteral("SELECT %1 FROM ZRVoidReceipt WHERE SysDate >= ? AND SysDate <= ? "
                                             "ORDER BY Recnum")
                                  .arg(list.arg(QStringLiteral("VDate"))),
                              {&fromDate, &toDate});
    while (bare::step(s) == bare::ROW) {
        voids.push_back(readRow(s));
        voidOf.insert(voids.back().recnum, voids.size() - 1);
    }
    bare::finalize(s);

    bench::BarePages out(pdf, 8);
    out.setKeepTexts(keepTexts);
    const double foot = out.pageHeight() - 1000;
    int page = 1;
    const auto heading = [&](size_t h) {
        QStringList lines = heads[h];
        lines[0] = lines[0].chopped(4) + QString::number(page).rightJustified(4);
        for (const QString &l : lines)
            out.line(l);
    };
    const auto newPage = [&](size_t h) {
        out.newPage();
        ++page;
        heading(h);
    };
    const auto fits = [&](int lines) { return out.y() + lines * out.lineHeight() <= out.pageHeight(); };
    const QString rule(156, u'-');
    const auto sectionTotals = [&](size_t h, const BareTotals &totals) {
        if (!fits(7))
            newPage(h);
        out.line();
        out.line(rule);
        out.line();
        for (const QString &l :
             totalsLines(totals, QStringLiteral("        ***  Totals  ***                         ")))
            out.line(l);
        out.line();
        out.line(rule);
    };

    heading(0);
    BareTotals receiptTotals, voidTotals;
    QSet<QString> pairedVoids;
    s = statement(QStringLiteral("SELECT %1 FROM ZRReceipt WHERE Recnum >= ? AND Recnum <= ? ORDER BY Recnum")
                      .arg(list.arg(QStringLiteral("RDate"))),
                  {&from, &to});
    bool anyReceipts = false;
    while (bare::step(s) == bare::ROW) {
        anyReceipts = true;
        const BareRow receipt = readRow(s);
        const auto paired = voidOf.constFind(receipt.recnum);
        const bool withVoid = paired != voidOf.constEnd();
        if (out.y() > foot || !fits(withVoid ? 8 : 4))
            newPage(0);
        entryLines(out, receipt, false);
        ++receiptTotals.transactions;
        if (withVoid) {
            entryLines(out, voids[*paired], true);
            pairedVoids.insert(receipt.recnum);
            ++receiptTotals.transactions;
        } else {
            receiptTotals.add(receipt);
        }
    }
    bare::finalize(s);
    if (anyReceipts)
        sectionTotals(0, receiptTotals);
    else
        out.line(QString(68, u' ') + QStringLiteral("***  NO RECEIPTS FOUND  ***"));

    if (!voids.empty()) {
        QSet<QString> listed;
        s = statement(QStringLiteral("SELECT Recnum FROM ZRReceipt WHERE Recnum IN (SELECT Recnum FROM ZRVoidReceipt "
                                     "WHERE SysDate >= ? AND SysDate <= ?) AND VDate >= ? AND VDate <= ?"),
                      {&fromDate, &toDate, &fromDate, &toDate});
        while (bare::step(s) == bare::ROW)
            listed.insert(QString::fromUtf8(reinterpret_cast<const char *>(bare::column_text(s, 0))));
        bare::finalize(s);
        newPage(1);
        for (const BareRow &v : voids) {
            if (pairedVoids.contains(v.recnum))
                continue;
            if (!listed.contains(v.recnum)) {
                if (out.y() > foot)
                    newPage(1);
                continue;
            }
            if (out.y() > foot || !fits(4))
                newPage(1);
            entryLines(out, v, true);
            ++voidTotals.transactions;
            voidTotals.add(v);
        }
        sectionTotals(1, voidTotals);
    }

    BareTotals grand;
    grand.transactions = receiptTotals.transactions + voidTotals.transactions;
    for (size_t i = 0; i < grand.a.size(); ++i)
        grand.a[i] = receiptTotals.a[i] + voidTotals.a[i];
    newPage(2);
    out.line();
    for (const QString &l : totalsLines(grand, QStringLiteral("     ***  Grand Totals  ***                      ")))
        out.line(l);
    out.line();
    out.line(rule);
    for (int i = 0; i < 3; ++i)
        out.line();
    out.line(QStringLiteral("                      Discount         Face      Penalty        Total"));
    out.line(QStringLiteral("                      ========         ====      =======        ====="));
    struct Cells
    {
        long long discount = 0, face = 0, penalty = 0;
        Cells operator+(const Cells &o) const { return {discount + o.discount, face + o.face, penalty + o.penalty}; }
    };
    const auto cells = [&](size_t face) { return Cells{grand.a[face + 1], grand.a[face], grand.a[face + 2]}; };
    const auto row = [&](const QString &label, const Cells &c) {
        const auto m = [](long long v) { return bench::amount(v, 12); };
        out.line(label + m(c.discount) + u' ' + m(c.face) + u' ' + m(c.penalty) + u' ' +
                 m(c.discount + c.face + c.penalty));
    };
    const QString dashes = QStringLiteral("                  ------------ ------------ ------------ ------------");
    const Cells county = cells(County), library = cells(C1Face), twp = cells(Twp), special = cells(S1Face),
                school = cells(School) + cells(Sch1Face);
    row(QStringLiteral("          County: "), county);
    row(QStringLiteral("         Library: "), library);
    out.line(dashes);
    row(QStringLiteral("    Total County: "), county + library);
    out.line();
    row(QString(8, u' ') + titles.municipality + QStringLiteral(": "), twp);
    if (!titles.special.trimmed().isEmpty()) {
        row(QString(6, u' ') + titles.special + QStringLiteral(": "), special);
        out.line(dashes);
        row(QStringLiteral("  ") + (QStringLiteral("Total ") + titles.municipality.trimmed()).rightJustified(14) +
                QStringLiteral(": "),
            twp + special);
    }
    out.line();
    row(QStringLiteral("          School: "), school);
    out.line(QStringLiteral("                  ============ ============ ============ ============"));
    row(QStringLiteral("           TOTAL: "), county + library + twp + special + school);
    out.end();
    BareRun run;
    run.seconds = seconds(t);
    bare::close(db);
    run.pages = out.pages();
    run.texts = out.texts();
    return run;
}

/// The receipts taken through the payment functions, perDay a day from the discount
/// date less 40 days on, each paid in full at the amount of its day, and voids of them
/// spread over them entered on the last day. The first and last days.
std::pair<QDate, QDate> takeReceipts(db::Connection &c, int receipts, int voidCount, int perDay)
{
    const data::DistrictContext &district = CurrentDistrict;
    const data::BillKind kind = data::BillKind::RealEstate;
    std::vector<QString> bills;
    const db::Recordset masters = c.query(QStringLiteral("SELECT BillNo FROM ZRMaster ORDER BY BillNo"));
    for (const auto &row : masters.rows())
        bills.push_back(row[0].toString());
    const QDate first =
        c.scalar(QStringLiteral("SELECT DiscDate FROM Millfile ORDER BY District, Ward, TaxYear LIMIT 1"))
            .toDate()
            .addDays(-40);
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
            const QDate day = first.addDays(i / perDay);
            // The counter runs for the whole tax year, to 9999: each day starts it again, so
            // that 50,000 receipts fit and their numbers (the day, then the counter) stay unique.
            if (i % perDay == 0)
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
                recnums.push_back(w.receiptNumber());
        }
        if (tx)
            tx->commit();
    }
    const QDate last = first.addDays((receipts - 1) / perDay);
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

    return {first, last};
}

/// The heads' texts of page 1 as the report makes them, and the district's titles.
std::pair<std::array<QStringList, 3>, BareTitles> headsOf(const deposit::Span &span)
{
    const data::DistrictContext &district = CurrentDistrict;
    const deposit::PageHeads pageHeads =
        deposit::pageHeads(data::BillKind::RealEstate, district, span, deposit::orderTitle(QStringLiteral("RECN")));
    const std::array<QStringList, 3> heads{report::headerLines(pageHeads.receipts, 1),
                                           report::headerLines(pageHeads.voided, 1),
                                           report::headerLines(pageHeads.grandTotals, 1)};
    BareTitles titles;
    titles.municipality = district
                              .municipalityWord({QStringLiteral("Township"), QStringLiteral("Borough"),
                                                 QStringLiteral("City"), QStringLiteral("City")})
                              .rightJustified(8, u' ', true);
    db::Recordset specials = district.specials;
    specials.moveFirst();
    titles.special =
        specials.eof() ? QString(10, u' ') : specials.field(u"Desc1").toString().rightJustified(10, u' ', true);
    return {heads, titles};
}

/// The report's window in receipt number order with the Date Entered span typed in.
frmREPrintReceiptReport &openReport(const QString &start, const QString &end)
{
    auto &f = instance<frmREPrintReceiptReport>();
    f.setOrder(QStringLiteral("RECN"));
    f.Show();
    f.txtStartDateEntered->setText(start);
    f.txtEndDateEntered->setText(end);
    return f;
}

/// Opens the database as the program does, its Letter printer "PDF File".
void openDatabase(const QString &path)
{
    MainConnection.open(bench::connectionString(path));
    CurrentTaxYear =
        MainConnection.scalar(QStringLiteral("SELECT TaxYear FROM Millfile ORDER BY District, Ward, TaxYear LIMIT 1"))
            .toString();
    LoadDistrictContext();
}

/// One side of a memory figure, in this process: "program" prints the span from the
/// window, "bare" draws its pages bare. Prints "memory: X MB, P pages" (the program's
/// pages are counted in its file afterwards: 0 here).
int memoryChild(const QString &side, const QString &path, const QString &start, const QString &end, const QString &pdf)
{
    openDatabase(path);
    int pages = 0;
    if (side == u"bare") {
        const deposit::Span span = deposit::spanOf({deposit::SpanMode::DateEntered, start, end});
        const auto [heads, titles] = headsOf(span);
        pages = barePages(path, span, pdf, heads, titles, false).pages;
    } else {
        ScriptedDialogs dialogs;
        openReport(start, end).cmdPrint_Click();
        for (Form *f : Form::loadedForms())
            f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MainConnection.close();
    bench::printPeak(pages);
    return 0;
}

/// The memory figures: spans of about 100, 1,000 and 3,000 pages.
int memoryFigures(const QStringList &args)
{
    const int parcels = bench::intOption(args, "--parcels", 50000);
    const int perDay = 200, receiptsPerPage = 14;
    QTemporaryDir tmp;
    qputenv("TAXCOLLECTOR_PDFFOLDER", tmp.filePath(QStringLiteral("pdf")).toUtf8());
    const QString path = bench::makeDemo(tmp, parcels);
    openDatabase(path);
    bench::printLetterToPdfFile(MainConnection);
    const QDate first = takeReceipts(MainConnection, 3000 * receiptsPerPage, 30, perDay).first;
    MainConnection.close();
    for (const int pages : {100, 1000, 3000}) {
        const QString start = core::shortDate(first),
                      end = core::shortDate(first.addDays(pages * receiptsPerPage / perDay - 1));
        const QStringList childArgs{QStringLiteral("--from"),
                                    start,
                                    QStringLiteral("--to"),
                                    end,
                                    QStringLiteral("--pdf"),
                                    tmp.filePath(QStringLiteral("bare.pdf")),
                                    path};
        const auto [printed, drawn] = bench::pdfMemoryFigure("deposit_pdf_" + std::to_string(pages), childArgs,
                                                             QDir(tmp.filePath(QStringLiteral("pdf"))));
        std::printf("Date Entered %s to %s: %d pages printed, %d drawn bare\n", qPrintable(start), qPrintable(end),
                    printed, drawn);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const QString side = bench::textOption(args, "--memory-side"); !side.isEmpty())
        return memoryChild(side, args.last(), bench::textOption(args, "--from"), bench::textOption(args, "--to"),
                           bench::textOption(args, "--pdf"));
    if (args.contains(QStringLiteral("--memory")))
        return memoryFigures(args);
    const int parcels = bench::intOption(args, "--parcels", 100000);
    const int receipts = bench::intOption(args, "--receipts", 50000);
    const int voidCount = bench::intOption(args, "--voids", 300);
    QTemporaryDir tmp;
    qputenv("TAXCOLLECTOR_PDFFOLDER", tmp.path().toUtf8());
    const QString path = bench::databaseFor(args, tmp, parcels);
    if (path.isEmpty())
        return 1;

    openDatabase(path);
    db::Connection &c = MainConnection;
    const data::BillKind kind = data::BillKind::RealEstate;
    const auto [first, last] = takeReceipts(c, receipts, voidCount, 1000);

    const QString start = core::shortDate(first), end = core::shortDate(last);
    const deposit::Span span = deposit::spanOf({deposit::SpanMode::DateEntered, start, end});
    const double bare = bareSelection(path, span);

    // The selection alone, through the report's rows function.
    QElapsedTimer t;
    t.start();
    const deposit::ReceiptReport rows = deposit::receiptReportRows(c, kind, span, deposit::Order::ReceiptNumber);
    const double rowsTime = seconds(t);
    std::printf("  %lld receipts, %lld voids listed, %d transactions\n", (long long)rows.receipts.size(),
                (long long)rows.voids.size(), rows.grandTotals.transactions);

    ScriptedDialogs dialogs; // every box answered with its first button (OK)
    bench::printLetterToPdfFile(c);

    // The bare pages, drawn after each print so that both meet the same load: the heads'
    // texts of page 1 as the report makes them, the rest made from the rows.
    const auto [heads, titles] = headsOf(span);
    std::vector<double> bares;
    BareRun barePdf;

    // Printed to "PDF File", from the Print button to "Printing Complete.", each print
    // followed by the bare pages.
    const int runs = std::max(1, bench::intOption(args, "--runs", 3));
    std::vector<double> pdfs;
    for (int i = 0; i < runs; ++i) {
        frmREPrintReceiptReport &printed = openReport(start, end);
        dialogs.clear();
        t.restart();
        printed.cmdPrint_Click();
        pdfs.push_back(seconds(t));
        if (dialogs.texts() != QStringList{QStringLiteral("Printing Complete.")})
            std::printf("unexpected boxes: %s\n", qPrintable(dialogs.texts().join(QStringLiteral(" | "))));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        barePdf = barePages(path, span, tmp.filePath(QStringLiteral("bare.pdf")), heads, titles);
        bares.push_back(barePdf.seconds);
    }
    const double pdf = bench::median(pdfs);

    frmREPrintReceiptReport &previewed = openReport(start, end);
    t.restart();
    previewed.cmdPrintPreview_Click();
    const double preview = seconds(t);
    const BareRun barePicture = barePages(path, span, QString(), heads, titles);
    QStringList previewTexts;
    const PreviewPicture &picture = *instance<frmPrintPreview>().picPreview;
    for (const DrawCommand &command : picture.commands())
        if (command.kind == DrawCommand::Kind::Text)
            previewTexts << command.text;
    std::printf("printed %d times; previewed: %.0f page(s)\n", runs, picture.ScaleHeight() / 12240);

    std::printf("bare pages %d times: %d page(s), %lld PDF bytes; lines unlike the preview's: %s\n", runs,
                barePdf.pages, static_cast<long long>(QFileInfo(tmp.filePath(QStringLiteral("bare.pdf"))).size()),
                qPrintable(bench::firstDifference(previewTexts, barePdf.texts)));

    std::printf("receipts-for-deposit, real estate, Date Entered %s to %s:\n", qPrintable(start), qPrintable(end));
    // The rows beside the selection read bare; the printed report beside the same pages
    // made bare (the selection read and the pages drawn), which deposit_pdf_vs_qt has
    // always been; the preview beside the same pages recorded.
    bench::ratioLine("deposit_rows", rowsTime, bare);
    bench::ratioLine("deposit_pdf", pdf, bench::median(bares));
    bench::ratioLine("deposit_preview", preview, barePicture.seconds);
    bench::ratioLine("deposit_pdf_vs_qt", pdf, bench::median(bares));
    for (Form *f : Form::loadedForms())
        f->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainConnection.close();
    return 0;
}
