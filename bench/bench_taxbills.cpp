// Times a ZIP-code-order early run of the real-estate tax bills of a whole demo
// duplicate to the "PDF File" printer through the tax-bill window, beside the same
// sheets drawn straight with QPainter on a QPdfWriter from rows read through bare
// ODBC. Reports bills per second and peak memory after a tenth of the run and after
// the whole run: memory must not grow with the number of bills.
//
//   bench_taxbills [--parcels N] [database.db]
//
// Without a database path a demo database of N parcels (default 10000) is made in a
// temporary folder first.

#include "benchdb.h"
#include "dialogs.h"
#include "frmREPrintTaxBills.h"
#include "publicvariables.h"
#include "session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "bareodbc.h"
#include <sys/resource.h>

#include <cstdio>

namespace {

using bench::seconds;

/// The process's peak resident memory so far, in megabytes.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

/// The sheets drawn straight: one page a bill with two copies and the tear line. Each
/// copy has what the program's copy has: the filled title band, the heading lines, the
/// bill number and the barcode's bars (one filled path), the ten frame boxes and their
/// headings, the rate lines, nine levy rows with their millage and three amounts
/// right-aligned by measure, the reduction and total, the property and assessment
/// lines, the Act 1 summary, the addressee, the terms, the label and return boxes and
/// the escrow note, in the same fonts. The amounts come from the bill's latest
/// snapshot and the name and address from its latest address row when it has them.
double bareRun(const QString &path, const QString &pdf)
{
    QElapsedTimer t;
    t.start();
    bare::Db *db = nullptr;
    bare::open(bench::connectionString(path), &db);
    bare::Stmt *master = nullptr, *snapshot = nullptr, *address = nullptr;
    bare::prepare_v2(db, "SELECT * FROM ZRMaster ORDER BY ZipCode, ZipCode2, BillNo", -1, &master, nullptr);
    bare::prepare_v2(db, "SELECT * FROM ZRAdjust WHERE BillNo = ? ORDER BY AdjNo DESC", -1, &snapshot, nullptr);
    bare::prepare_v2(db, "SELECT * FROM ZRAddress WHERE BillNo = ? ORDER BY AddrID DESC", -1, &address, nullptr);
    const auto column = [](bare::Stmt *s, const char *name) {
        for (int i = 0; i < bare::column_count(s); ++i)
            if (qstricmp(bare::column_name(s, i), name) == 0)
                return i;
        return -1;
    };
    const char *levy[] = {"County", "C1Face", "C2Face", "Twp", "S1Face", "S2Face", "S3Face", "School", "Sch1Face"};
    const char *levyNames[] = {"COUNTY", "CNTY LIBRARY", "CNTY DEBT", "TOWNSHIP", "STREETS",
                               "FIRE",   "HYDRANTS",     "SCHOOL",    "SCH DEBT"};
    int amounts[9][3], snapAmounts[9][3];
    for (int i = 0; i < 9; ++i)
        for (int k = 0; k < 3; ++k) {
            const QByteArray name = QByteArray(k == 0 ? "D" : k == 2 ? "P" : "").append(levy[i]);
            amounts[i][k] = column(master, name.constData());
            snapAmounts[i][k] = column(snapshot, name.constData());
        }
    const char *property[] = {"Control", "Desc1", "Desc2", "Desc3", "DeedRef", "Acreage"};
    const char *addressee[] = {"Name", "CoOwner", "Addr1", "Addr2", "City", "State", "ZipCode", "ZipCode2"};
    int propertyColumns[6], addresseeColumns[8], addressColumns[8];
    for (int i = 0; i < 6; ++i)
        propertyColumns[i] = column(master, property[i]);
    for (int i = 0; i < 8; ++i) {
        addresseeColumns[i] = column(master, addressee[i]);
        addressColumns[i] = column(address, addressee[i]);
    }
    const int billNo = column(master, "BillNo"), adjFlag = column(master, "AdjFlag"),
              addrFlag = column(master, "CAddrFlag"), land = column(master, "Assland"),
              impr = column(master, "AssImpr"), snapLand = column(snapshot, "Assland"),
              snapImpr = column(snapshot, "AssImpr");

    QPdfWriter writer(pdf);
    writer.setResolution(1440);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&writer);
    const auto font = [](const char *family, int points, bool bold, bool underline = false) {
        QFont f(QString::fromLatin1(family));
        f.setPixelSize(points * 20);
        f.setBold(bold);
        f.setUnderline(underline);
        return f;
    };
    const QFont title = font("Liberation Sans", 11, true), plain9 = font("Liberation Sans", 9, false),
                bold9 = font("Liberation Sans", 9, true), plain8 = font("Liberation Sans", 8, false),
                bold10 = font("Liberation Sans", 10, true), bold12 = font("Liberation Sans", 12, true),
                narrow8 = font("Liberation Sans Narrow", 8, true), under9 = font("Liberation Sans", 9, false, true);
    const QFontMetricsF plain9m(plain9, &writer), plain8m(plain8, &writer), bold10m(bold10, &writer),
        title9m(title, &writer);
    QPen pen(Qt::black);
    pen.setWidthF(7.2);
    p.setPen(pen);
    const auto str = [](bare::Stmt *s, int c) {
        return c < 0 ? QString() : QString::fromUtf8(reinterpret_cast<const char *>(bare::column_text(s, c)));
    };
    const auto at = [&](const QFont &f, double x, double y, const QString &text) {
        p.setFont(f);
        p.drawText(QPointF(x, y), text);
    };
    const auto right = [&](const QFont &f, const QFontMetricsF &m, double x, double y, const QString &text) {
        at(f, x - m.horizontalAdvance(text), y, text);
    };
    const auto boxed = [&](const QFont &f, const QFontMetricsF &m, double x, double y, const QString &text) {
        p.drawRect(QRectF(x, y, m.horizontalAdvance(text) + 100, 275));
        at(f, x + 50, y + 200, text);
    };
    const QString code39Set = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*");
    bool first = true;
    long long bills = 0;
    while (bare::step(master) == bare::ROW) {
        if (!first)
            writer.newPage();
        first = false;
        const QByteArray bill = QByteArray(reinterpret_cast<const char *>(bare::column_text(master, billNo)));
        bare::Stmt *amountRow = master;
        const int(*amountColumns)[3] = amounts;
        int landColumn = land, imprColumn = impr;
        if (str(master, adjFlag) == QLatin1String("A")) {
            bare::reset(snapshot);
            bare::bind_text(snapshot, 1, bill.constData(), int(bill.size()), bare::TRANSIENT);
            if (bare::step(snapshot) == bare::ROW) {
                amountRow = snapshot;
                amountColumns = snapAmounts;
                landColumn = snapLand;
                imprColumn = snapImpr;
            }
        }
        bare::Stmt *nameRow = master;
        const int *nameColumns = addresseeColumns;
        if (str(master, addrFlag) == QLatin1String("A")) {
            bare::reset(address);
            bare::bind_text(address, 1, bill.constData(), int(bill.size()), bare::TRANSIENT);
            if (bare::step(address) == bare::ROW) {
                nameRow = address;
                nameColumns = addressColumns;
            }
        }
        for (int copy = 0; copy < 2; ++copy) {
            const double top = copy == 0 ? 50 : 7900;
            p.fillRect(QRectF(500, top + 600, 10550, 350), Qt::black);
            p.setPen(Qt::white);
            const QString heading = QStringLiteral("REAL ESTATE TAX NOTICE FOR TAX YEAR 2023 - FERNBROOK BOROUGH");
            at(title, 500 + (10550 - title9m.horizontalAdvance(heading)) / 2, top + 850, heading);
            p.setPen(pen);
            at(bold9, 500, top + 1200, QStringLiteral("Payable To:"));
            for (int i = 0; i < 4; ++i)
                at(bold9, 600, top + 1400 + i * 200, QStringLiteral("Collector line %1").arg(i));
            at(plain9, 3300, top + 1200, QStringLiteral("Office Hours:"));
            for (int i = 0; i < 2; ++i)
                at(plain9, 3400, top + 1400 + i * 200, QStringLiteral("Mon 9-4"));
            at(bold9, 10080, top + 1200, QStringLiteral("BRELWICK"));
            at(bold12, 10080, top + 1450, QStringLiteral("BILL # ") + QString::fromUtf8(bill));
            QPainterPath bars;
            double x = 8260;
            for (QChar c : QStringLiteral("*(2023") + str(master, propertyColumns[0]) + QStringLiteral("*")) {
                const int code = int(code39Set.indexOf(c));
                if (code < 0)
                    continue;
                for (int e = 0; e < 9; ++e) {
                    const double w = (code + e) % 3 == 0 ? 37.5 : 12.5; // three wide of nine
                    if (e % 2 == 0)
                        bars.addRect(QRectF(x, top + 1694, w, 200));
                    x += w;
                }
                x += 12.5;
            }
            p.fillPath(bars, Qt::black);
            const double tt = top + 2046;
            const int widths[] = {1500, 1100, 1400, 1400, 1400};
            for (int row = 0; row < 2; ++row) {
                double bx = 500;
                for (int w : widths) {
                    p.drawRect(QRectF(bx, row == 0 ? tt : tt + 575, w, row == 0 ? 575 : 2537));
                    bx += w;
                }
            }
            at(narrow8, 3150, tt + 180, QStringLiteral("DISCOUNT AMOUNT"));
            at(narrow8, 4715, tt + 180, QStringLiteral("FACE AMOUNT"));
            at(narrow8, 5988, tt + 180, QStringLiteral("PENALTY AMOUNT"));
            at(narrow8, 975, tt + 360, QStringLiteral("TAXES"));
            at(narrow8, 2150, tt + 360, QStringLiteral("TAX RATE"));
            at(narrow8, 3380, tt + 360, QStringLiteral("Until 04/30/23"));
            at(narrow8, 4656, tt + 360, QStringLiteral("Between 05/01/23"));
            at(narrow8, 6078, tt + 360, QStringLiteral("Starting 07/01/23"));
            at(narrow8, 4799, tt + 540, QStringLiteral("And 06/30/23"));
            at(bold9, 7500, tt + 150, QStringLiteral("MAILING DATE: 03/01/2023"));
            at(narrow8, 7500, tt + 350, QStringLiteral("Discount: County @ 2%, Twp @ 2%, School @ 2%"));
            at(narrow8, 7500, tt + 530, QStringLiteral("Penalty: County @ 10%, Twp @ 10%, School @ 10%"));
            double y = tt + 800;
            double totals[3] = {0, 0, 0};
            for (int i = 0; i < 9; ++i, y += 201) {
                at(plain9, 600, y, QString::fromLatin1(levyNames[i]));
                right(plain9, plain9m, 3000, y, QString::number(1.5 + i, 'f', 3) + QStringLiteral(" ML"));
                for (int k = 0; k < 3; ++k) {
                    const double v = bare::column_double(amountRow, amountColumns[i][k]);
                    totals[k] += v;
                    right(plain9, plain9m, 4450 + k * 1400, y, QString::number(v, 'f', 2));
                }
            }
            at(plain9, 550, y, QStringLiteral("PROPERTY TAX"));
            at(plain9, 550, y + 201, QStringLiteral("REDUCTION"));
            for (int k = 0; k < 3; ++k)
                right(plain9, plain9m, 4450 + k * 1400, y + 201, QString::number(-totals[k] / 10, 'f', 2));
            at(plain9, 550, y + 402, QStringLiteral("TOTAL TAX DUE"));
            for (int k = 0; k < 3; ++k)
                right(plain9, plain9m, 4450 + k * 1400, y + 402, QString::number(totals[k] * 0.9, 'f', 2));
            at(bold10, 7750, tt + 950, QStringLiteral("Control #: 07-2-") + str(master, propertyColumns[0]));
            y = tt + 1150;
            at(plain8, 7750, y, QStringLiteral("Map #: ") + str(master, propertyColumns[1]).trimmed());
            at(plain8, 7750, y += 179, QStringLiteral("FERNBROOK BOROUGH"));
            at(plain8, 7750, y += 179, QStringLiteral("ELM HOLLOW SCHOOL DISTRICT"));
            at(plain8, 7750, y += 179, str(master, propertyColumns[2]));
            at(plain8, 7750, y += 179, str(master, propertyColumns[3]));
            at(plain8, 7750, y += 179,
               QStringLiteral("Acreage: ") + str(master, propertyColumns[5]) + QStringLiteral("          Deed Ref: ") +
                   str(master, propertyColumns[4]));
            const double l = bare::column_double(amountRow, landColumn),
                         m = bare::column_double(amountRow, imprColumn);
            const std::pair<const char *, double> assessed[] = {{"ASSESSED LAND -", l},
                                                                {"ASSESSED IMPR -", m},
                                                                {"ASSESSED TOTAL -", l + m},
                                                                {"ACT 1 EXCLUSION -", -15000},
                                                                {"ACT 1 ADJUSTED TOTAL -", l + m - 15000}};
            y += 179;
            for (const auto &[label, value] : assessed) {
                at(plain8, 7750, y += 179, QString::fromLatin1(label));
                right(plain8, plain8m, 10250, y, QString::number(value, 'f', 0));
            }
            y = tt + 3350;
            for (const char *label : {"Homestead Exclusion", "Farmstead Exclusion", "Total Act 1 Exclusion"}) {
                at(plain9, 4500, y, QString::fromLatin1(label));
                right(plain9, plain9m, 7300, y, QStringLiteral("15000"));
                y += 201;
            }
            right(plain9, plain9m, 7300, y - 250, QStringLiteral("________"));
            y = tt + 3350;
            at(plain9, 500, y, QStringLiteral("Taxes are due and payable and "));
            at(plain9, 500, y += 201, QStringLiteral("payment is requested from:"));
            y += 75;
            for (int i = 0; i < 4; ++i)
                at(bold9, 750, y += 201, str(nameRow, nameColumns[i]));
            at(bold9, 750, y += 201,
               str(nameRow, nameColumns[4]).trimmed() + u' ' + str(nameRow, nameColumns[5]) + QStringLiteral("  ") +
                   str(nameRow, nameColumns[6]) + u' ' + str(nameRow, nameColumns[7]));
            at(plain9, 500, y += 201, QStringLiteral("Pay Tax Collector before 12/31/2023"));
            at(plain9, 500, y += 201, QStringLiteral("On or after 01/15/2024, taxes are payable to Tax Claim Bureau,"));
            at(plain9, 500, y += 201, QStringLiteral("1 Court Sq, Brelwick, PA.  17001"));
            boxed(bold10, bold10m, 500, y += 300,
                  copy == 0 ? QStringLiteral("TAXPAYER OR MORTGAGE HOLDER COPY") : QStringLiteral("TAX COLLECTOR COPY"));
            boxed(bold9, plain9m, 500, y += 350,
                  QStringLiteral("Return both copies with a self addressed stamped envelope for receipt"));
            p.drawLine(QPointF(7000, y), QPointF(11000, y));
            at(plain9, 7000, y + 160, QStringLiteral("Amount Paid"));
            at(plain9, 8500, y + 160, QStringLiteral("Date"));
            at(plain9, 9950, y + 160, QStringLiteral("Tax Collector"));
            const QString escrow = QStringLiteral("If taxes are escrowed, forward bill to mortgage holder for payment");
            boxed(under9, plain9m, 10950 - plain9m.horizontalAdvance(escrow) - 50, y - 900, escrow);
        }
        const QString tear = QStringLiteral(">>>>>>>>>>>>>>>> TEAR ALONG THIS LINE >>>>>>>>>><<<<<<<<<< TEAR "
                                            "ALONG THIS LINE <<<<<<<<<<<<<<<<");
        at(bold10, 500 + (10550 - bold10m.horizontalAdvance(tear)) / 2, 7800, tear);
        ++bills;
    }
    p.end();
    bare::finalize(master);
    bare::finalize(snapshot);
    bare::finalize(address);
    bare::close(db);
    std::printf("  bare: %lld sheets\n", bills);
    return seconds(t);
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int parcels = bench::intOption(args, "--parcels", 10000);
    QTemporaryDir tmp;
    qputenv("TAXCOLLECTOR_PDFFOLDER", tmp.path().toUtf8());
    const QString path = bench::databaseFor(args, tmp, parcels);
    if (path.isEmpty())
        return 1;

    MainConnection.open(bench::connectionString(path));
    db::Connection &c = MainConnection;
    CurrentTaxYear = c.scalar(QStringLiteral("SELECT TaxYear FROM Millfile ORDER BY District, Ward, TaxYear LIMIT 1")).toString();
    LoadDistrictContext();
    c.execute(QStringLiteral("DELETE FROM tbl_Printers"));
    c.execute(QStringLiteral("INSERT INTO tbl_Printers (PrinterType, DeviceName) VALUES (?, ?)"),
              {QStringLiteral("Letter"), QStringLiteral("PDF File")});
    const int bills = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ZRMaster")).toInt();

    ScriptedDialogs dialogs; // every box answered with its first button (OK)
    const auto run = [&](int mailers) {
        auto &w = instance<frmREPrintTaxBills>();
        w.Show();
        w.optZipCode->setValue(true);
        w.optBillEarly->setValue(true);
        w.txtNumberOfMailers->setText(QString::number(mailers));
        QElapsedTimer t;
        t.start();
        w.cmdOK_Click();
        const double took = seconds(t);
        if (dialogs.texts().value(dialogs.texts().size() - 1) != QStringLiteral("Printing Complete."))
            std::printf("unexpected boxes: %s\n", qPrintable(dialogs.texts().join(QStringLiteral(" | "))));
        dialogs.clear();
        return took;
    };

    const int tenth = std::max(1, bills / 10);
    const double part = run(tenth);
    const double peakTenth = peakMegabytes();
    std::printf("  %d bills: %.1f s, %.0f bills/s, peak memory %.0f MB\n", tenth, part, tenth / part, peakTenth);
    const double program = run(bills);
    const double peakWhole = peakMegabytes();
    std::printf("  %d bills: %.1f s, %.0f bills/s, peak memory %.0f MB (%+.0f MB over the tenth)\n", bills, program,
                bills / program, peakWhole, peakWhole - peakTenth);

    const double bare = bareRun(path, tmp.filePath(QStringLiteral("bare.pdf")));
    std::printf("  bare: %.0f sheets/s, peak memory %.0f MB\n", bills / bare, peakMegabytes());
    std::printf("real-estate tax bills, ZIP-code order, early billing, %d bills to \"PDF File\":\n", bills);
    bench::ratioLine("taxbills_pdf", program, bare);
    for (Form *f : Form::loadedForms())
        f->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainConnection.close();
    return 0;
}
