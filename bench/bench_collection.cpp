// Times the real-estate left-for-collection report over a demo database with half its
// bills paid and some of the rest paying their school by instalments, printed to
// "PDF File" through its window from Print to "Printing Complete.", beside the same
// pages drawn bare: the two selections, each bill's latest snapshot and address row
// read through bare ODBC (only the columns the pages use, each found by its place in
// the statement), the same texts drawn straight with QPainter on a QPdfWriter at the
// same places in the same fonts. The bare texts are checked against the report's
// drawn on a recording.
//
//   bench_collection [--parcels N] [--runs N (default 1)] [database.db]
//   bench_collection --memory
//   bench_collection --queue-memory [--pages N (default 3000)]
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first; the payments are marked on it (on a given database too).
//
// --memory measures the peak resident memory of the report of about 100 and 10,000
// pages on demo databases of that size, each side in a process of its own: printed to
// "PDF File" from the window beside the same pages drawn bare, and previewed beside the
// same pages recorded on a QPicture a page.
//
// --queue-memory measures the peak resident memory of one print of the report of about N
// pages through its window, each in a process of its own: to a letter printer with a
// quarter inch it cannot print at every side, and to "PDF File". The printer with edges
// is a queue of a print system the benchmark stands in for (its edges, and each job
// taken, copied aside for its pages to be counted, and completed at once): the
// program's own path for such a queue, from the first page to the job handed over; no
// print server runs. A small demo database first sets the parcels a page takes.

#include "benchdb.h"
#include "collection.h"
#include "connection.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "districtcontext.h"
#include "drawingsurface.h"
#include "frmPrintPreview.h"
#include "frmREPrintLeftForCollectionReport.h"
#include "printers.h"
#include "printhooks.h"
#include "printqueues.h"
#include "publicvariables.h"
#include "session.h"

#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QTemporaryDir>

#include "bareodbc.h"
#include "pdfdeflate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::seconds;

/// Half the bills paid; of the rest, one in three paying the school by instalments
/// with the first paid, and one in six with every instalment paid.
void markPayments(const QString &path)
{
    bench::execInTransaction(path,
                             {"UPDATE ZRMaster SET CPayFlag = 'F', TPayFlag = 'F', SPayFlag = 'F' "
                              "WHERE CAST(Control AS INTEGER) % 2 = 0",
                              "UPDATE ZRMaster SET SPayFlag = 'I', Pay1Flag = 'F', Pay2Flag = ' ', Pay3Flag = ' ' "
                              "WHERE CAST(Control AS INTEGER) % 6 IN (1, 3)",
                              "UPDATE ZRMaster SET SPayFlag = 'I', Pay1Flag = 'F', Pay2Flag = 'F', Pay3Flag = 'F' "
                              "WHERE CAST(Control AS INTEGER) % 12 = 5"});
}

/// A surface that keeps only the texts drawn on it: letter portrait, as a printer.
class TextRecorder : public DrawingSurface
{
public:
    QStringList texts;
    int pages = 1;
    double ScaleWidth() const override { return 12240; }
    double ScaleHeight() const override { return 15840; }
    double TwipsPerPixelX() const override { return 2.4; }
    double TwipsPerPixelY() const override { return 2.4; }
    void NewPage() override
    {
        m_pending = true;
        setCurrentX(0);
        setCurrentY(0);
    }

protected:
    void drawCommand(const DrawCommand &c) override
    {
        if (c.kind != DrawCommand::Kind::Text)
            return;
        if (m_pending) {
            ++pages;
            m_pending = false;
        }
        texts << c.text;
    }

private:
    bool m_pending = false;
};

// ---- The bare side ----

QString money(long long cents)
{
    return bench::amount(cents, 0);
}

/// Texts drawn straight on a PDF page at twips positions, in the report's fonts:
/// Liberation Sans bold, white behind each text. Without a file each page is recorded
/// on a QPicture of its own kept to the end, as a preview keeps its pages.
class Page
{
public:
    explicit Page(const QString &file)
    {
        // The metrics of the PDF's device in both cases, so the pages break alike.
        if (!file.isEmpty())
            m_writer = std::make_unique<QPdfWriter>(file);
        else
            m_writer = std::make_unique<QPdfWriter>(&m_nowhere);
        m_writer->setResolution(1440);
        m_writer->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        for (int i = 0; i < 2; ++i) {
            QFont &f = m_fonts[size_t(i)];
            f = QFont(QStringLiteral("Liberation Sans"));
            f.setPixelSize(i == 0 ? 160 : 200);
            f.setBold(true);
            f.setHintingPreference(QFont::PreferNoHinting);
            f.setKerning(false);
            const QFontMetricsF m(f, m_writer.get());
            m_ascent[size_t(i)] = m.ascent();
            m_height[size_t(i)] = m.ascent() + m.descent();
        }
        m_pictures = file.isEmpty();
        if (m_pictures)
            beginPicture();
        else
            m_painter.begin(m_writer.get());
        size(8);
    }

    void size(int points)
    {
        m_big = points == 10;
        m_painter.setFont(m_fonts[m_big]);
    }
    double width(const QString &t) const { return QFontMetricsF(m_fonts[m_big], m_writer.get()).horizontalAdvance(t); }
    double lineHeight() const { return m_height[m_big]; }
    void print(const QString &t)
    {
        m_painter.fillRect(QRectF(m_x, m_y, width(t), lineHeight()), Qt::white);
        m_painter.drawText(QPointF(m_x, m_y + m_ascent[m_big]), t);
        m_x += width(t);
        if (keepTexts)
            texts << t;
    }
    void at(double x, const QString &t)
    {
        m_x = x;
        if (!t.isEmpty())
            print(t);
    }
    void right(double x, const QString &t)
    {
        if (t.isEmpty())
            return;
        m_x = x - std::round(width(t));
        print(t);
    }
    void end()
    {
        m_x = 0;
        m_y += lineHeight();
    }
    void centred(const QString &t)
    {
        m_x = (10500 - std::round(width(t))) / 2 + 500;
        print(t);
        end();
    }
    void rule()
    {
        const int n = int(std::ceil(10500 / width(QStringLiteral("-"))));
        at(500, QString(n, u'-'));
        end();
    }
    double y() const { return m_y; }
    void setY(double y) { m_y = y; }
    void newPage()
    {
        if (m_pictures) {
            m_painter.end();
            beginPicture();
        } else {
            m_writer->newPage();
        }
        ++pages;
        m_y = 0;
    }
    void finish() { m_painter.end(); }

    QStringList texts;
    bool keepTexts = true;
    int pages = 1;

private:
    void beginPicture()
    {
        m_pages.push_back(std::make_unique<QPicture>());
        m_painter.begin(m_pages.back().get());
        m_painter.setFont(m_fonts[m_big]);
    }

    // Pages deflated at the level the program's printer uses.
    print::FastPdfDeflate m_fast;
    QBuffer m_nowhere;
    std::unique_ptr<QPdfWriter> m_writer;
    bool m_pictures = false;
    std::vector<std::unique_ptr<QPicture>> m_pages;
    QPainter m_painter;
    std::array<QFont, 2> m_fonts;
    std::array<double, 2> m_ascent{}, m_height{};
    bool m_big = false;
    double m_x = 0, m_y = 0;
};

constexpr int BodyOf[9] = {0, 0, 0, 1, 1, 1, 1, 2, 2};

struct Totals
{
    long long bills = 0;
    std::array<long long, 9> face{}, pen{};
    std::array<long long, 3> returns{};
    long long instalments = 0;
    static long long ofBody(const std::array<long long, 9> &amounts, int b)
    {
        long long s = 0;
        for (int i = 0; i < 9; ++i)
            s += BodyOf[i] == b ? amounts[size_t(i)] : 0;
        return s;
    }
    long long bodyFace(int b) const { return ofBody(face, b); }
    long long bodyPen(int b) const { return ofBody(pen, b); }
};

struct BareRun
{
    double seconds = 0;
    int pages = 0;
    QStringList texts;
};

/// The columns the pages read, in the order the statements name them: the amounts (of
/// the master row or the bill's latest snapshot), the name and address (of the master
/// row or its latest address row), then the master row's own.
constexpr const char *AmountColumns[] = {
    "County",   "C1Face",   "C2Face",   "Twp",         "S1Face",      "S2Face",  "S3Face",  "School",  "Sch1Face",
    "PCounty",  "PC1Face",  "PC2Face",  "PTwp",        "PS1Face",     "PS2Face", "PS3Face", "PSchool", "PSch1Face",
    "Payment1", "Payment2", "Payment3", "PenPayment2", "PenPayment3", "AssLand", "AssImpr"};
enum Amount { Pen = 9, Payment1 = 18, PenPayment2 = 21, PenPayment3 = 22, AssLand = 23, AssImpr = 24 };
constexpr const char *NameColumns[] = {"Name", "CoOwner", "Addr1", "Addr2", "City", "State", "ZipCode", "ZipCode2"};
enum NameColumn { Name, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2 };
constexpr const char *OwnColumns[] = {"Map",      "District", "Ward",      "Control",  "Desc1",
                                      "Desc2",    "BillNo",   "CAddrFlag", "AdjFlag",  "CPayFlag",
                                      "TPayFlag", "SPayFlag", "Pay1Flag",  "Pay2Flag", "Pay3Flag"};
enum Own {
    Map,
    District,
    Ward,
    Control,
    Desc1,
    Desc2,
    BillNo,
    CAddrFlag,
    AdjFlag,
    CPayFlag,
    TPayFlag,
    SPayFlag,
    Pay1Flag
};
constexpr int OwnCount = int(std::size(OwnColumns)), AmountCount = int(std::size(AmountColumns));

using bench::columnList;
using bench::Fields;

BareRun bareRun(const QString &path, const QString &pdf, const QString &taxYear, bool keepTexts = true)
{
    bare::Db *db = nullptr;
    bare::open(bench::connectionString(path), &db);
    // The connection is no part of the report: the program's is open before its run.
    QElapsedTimer t;
    t.start();
    // A row of one statement, its texts by place.
    const auto one = [&](const char *sql, const std::vector<std::string> &params) {
        bare::Stmt *s = nullptr;
        bare::prepare_v2(db, sql, -1, &s, nullptr);
        for (size_t i = 0; i < params.size(); ++i)
            bare::bind_text(s, int(i + 1), params[i].c_str(), -1, bare::TRANSIENT);
        QStringList out;
        if (bare::step(s) == bare::ROW)
            for (int i = 0; i < bare::column_count(s); ++i)
                out << Fields{s, 0}.text(i);
        bare::finalize(s);
        return out;
    };
    const QStringList district = one("SELECT District, Ward FROM tbl_District", {});
    const std::string d = district.value(0).toStdString(), w = district.value(1).toStdString();
    const QStringList twpboro = one("SELECT District, Ward, Twpboro, BTFlag FROM tbl_Twpboro WHERE District = ? AND "
                                    "Ward = ?",
                                    {d, w});
    const QStringList millfile =
        one("SELECT Line1, TaxYear FROM Millfile WHERE District = ? AND Ward = ? AND TaxYear = ?",
            {d, w, taxYear.toStdString()});
    const QStringList county = one("SELECT County FROM tbl_County", {});
    const QString bt = twpboro.value(3);
    const QString muniLabel = bt == u"C"   ? QStringLiteral("City R/E")
                              : bt == u"B" ? QStringLiteral("Boro R/E")
                                           : QStringLiteral("Twp R/E");
    const QString muniWord = bt == u"C"   ? QStringLiteral("City")
                             : bt == u"B" ? QStringLiteral("Borough")
                                          : QStringLiteral("Township");
    const QString labels[3] = {QStringLiteral("County R/E"), muniLabel, QStringLiteral("School R/E")};
    const QString districtLine = twpboro.value(0) + u'-' + twpboro.value(1) + u' ' + twpboro.value(2);
    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));

    bench::LatestRows latest(db, columnList(AmountColumns), columnList(NameColumns));

    Page p(pdf);
    p.keepTexts = keepTexts;
    bool firstPage = true;
    Totals page, section, all;
    const auto header = [&](const QString &title) {
        if (!firstPage)
            p.newPage();
        firstPage = false;
        p.size(10);
        p.end();
        const double top = p.y();
        p.size(8);
        p.at(500, districtLine);
        p.right(11000, QStringLiteral("Page: ") + QString::number(p.pages));
        p.end();
        p.at(500, millfile.value(0));
        p.right(11000, today);
        p.end();
        p.size(10);
        p.setY(top);
        p.centred(county.value(0).toUpper());
        p.centred(QStringLiteral("REAL ESTATE"));
        p.centred(QStringLiteral("LEFT FOR COLLECTION REPORT FOR TAX YEAR ") + millfile.value(1));
        p.centred(title);
        p.size(8);
        p.end();
        p.end();
        p.rule();
        // The two lines of column heads; a null text ends a line.
        const struct
        {
            double x;
            bool right;
            const char *text;
        } heads[] = {{500, false, "Map Number"},
                     {3500, false, "Control Number"},
                     {6500, false, "R/E"},
                     {8000, true, "Assessed"},
                     {9000, true, "Unpaid"},
                     {10000, true, "Unpaid"},
                     {0, false, nullptr},
                     {500, false, "Name and Address"},
                     {3500, false, "Property Description"},
                     {6500, false, "Tax"},
                     {8000, true, "Value"},
                     {9000, true, "Face"},
                     {10000, true, "Penalty"},
                     {11000, true, "Total"},
                     {0, false, nullptr}};
        for (const auto &h : heads) {
            if (!h.text)
                p.end();
            else if (h.right)
                p.right(h.x, QString::fromLatin1(h.text));
            else
                p.at(h.x, QString::fromLatin1(h.text));
        }
        p.rule();
    };
    const auto bodyLines = [&](const Totals &tt) {
        for (int b = 0; b < 3; ++b) {
            const long long f = tt.bodyFace(b), pe = tt.bodyPen(b);
            if (f <= 0)
                continue;
            p.at(6250, labels[b]);
            p.right(9000, money(f));
            p.right(10000, money(pe));
            p.right(11000, money(f + pe));
            p.end();
        }
    };
    const double lh = p.lineHeight();
    const double totalsTop = std::min(14000.0, 15840 - 5 * lh);
    const auto pageTotals = [&] {
        p.setY(totalsTop);
        p.rule();
        p.end();
        p.at(500, QStringLiteral("Page Totals: ") + QString::number(page.bills));
        bodyLines(page);
        page = Totals();
    };
    const auto row = [&](const QString &label, const QStringList &cells) {
        p.right(2000, label);
        for (qsizetype i = 0; i < cells.size(); ++i)
            p.right(4000 + 2000 * double(i), cells[i]);
        p.end();
    };
    const auto districtTotals = [&](const Totals &tt, bool breakdown) {
        p.end();
        p.at(500, QStringLiteral("District Totals: ") + QString::number(tt.bills));
        bodyLines(tt);
        for (int i = 0; i < 15; ++i)
            p.end();
        long long af = 0, ap = 0;
        for (int i = 0; i < 9; ++i)
            af += tt.face[size_t(i)], ap += tt.pen[size_t(i)];
        const QString dash(20, u'-');
        row({}, {QStringLiteral("County"), muniWord, QStringLiteral("School"), QStringLiteral("Totals")});
        p.end();
        row(QStringLiteral("Number Of Returns:"),
            {bench::count(tt.returns[0]).trimmed(), bench::count(tt.returns[1]).trimmed(),
             bench::count(tt.returns[2] + tt.instalments).trimmed()});
        p.end();
        row(QStringLiteral("Face:"), {money(tt.bodyFace(0)), money(tt.bodyFace(1)), money(tt.bodyFace(2)), money(af)});
        row(QStringLiteral("Penalty:"), {money(tt.bodyPen(0)), money(tt.bodyPen(1)), money(tt.bodyPen(2)), money(ap)});
        row({}, {dash, dash, dash, dash});
        row(QStringLiteral("Totals:"), {money(tt.bodyFace(0) + tt.bodyPen(0)), money(tt.bodyFace(1) + tt.bodyPen(1)),
                                        money(tt.bodyFace(2) + tt.bodyPen(2)), money(af + ap)});
        if (!breakdown)
            return;
        for (int i = 0; i < 3; ++i)
            p.end();
        const long long lf = tt.face[0] + tt.face[2], lp = tt.pen[0] + tt.pen[2];
        row({}, {QStringLiteral("County"), QStringLiteral("Library"), QStringLiteral("Totals")});
        p.end();
        row(QStringLiteral("Face:"), {money(lf), money(tt.face[1]), money(tt.bodyFace(0))});
        row(QStringLiteral("Penalty:"), {money(lp), money(tt.pen[1]), money(tt.bodyPen(0))});
        row({}, {dash, dash, dash});
        row(QStringLiteral("Totals:"),
            {money(lf + lp), money(tt.face[1] + tt.pen[1]), money(tt.bodyFace(0) + tt.bodyPen(0))});
    };

    const std::string columns =
        columnList(OwnColumns) + ", " + columnList(AmountColumns) + ", " + columnList(NameColumns);
    const std::string selections[2] = {
        "SELECT " + columns +
            " FROM ZRMaster WHERE COALESCE(TRIM(CPayFlag), '') = '' OR COALESCE(TRIM(TPayFlag), '') = '' "
            "OR COALESCE(TRIM(SPayFlag), '') = '' ORDER BY BillNo",
        "SELECT " + columns +
            " FROM ZRMaster WHERE SPayFlag = 'I' AND (COALESCE(TRIM(Pay1Flag), '') = '' OR "
            "COALESCE(TRIM(Pay2Flag), '') = '' OR COALESCE(TRIM(Pay3Flag), '') = '') ORDER BY BillNo"};
    const QString titles[2] = {QStringLiteral("FULL PAYMENTS"), QStringLiteral("INSTALLMENT PAYMENTS")};
    bool stopped = false;
    for (int pass = 0; pass < 2 && !stopped; ++pass) {
        const bool inst = pass == 1;
        page = Totals();
        section = Totals();
        header(titles[pass]);
        bare::Stmt *master = nullptr;
        bare::prepare_v2(db, selections[pass].c_str(), -1, &master, nullptr);
        const Fields m{master, 0};
        while (bare::step(master) == bare::ROW) {
            if (p.y() > 15840 - 2600) {
                pageTotals();
                header(titles[pass]);
            }
            const bool moved = m.is(CAddrFlag, 'A'), adjusted = m.is(AdjFlag, 'A');
            if ((moved && !latest.addressOf(m.raw(BillNo))) || (adjusted && !latest.snapshotOf(m.raw(BillNo)))) {
                stopped = true;
                break;
            }
            const Fields n = moved ? Fields{latest.address, 0} : Fields{master, OwnCount + AmountCount};
            const Fields a = adjusted ? Fields{latest.snapshot, 0} : Fields{master, OwnCount};
            bool owes[3];
            for (int b = 0; b < 3; ++b) {
                long long sum = 0;
                bool known = true;
                for (int i = 0; i < 9; ++i)
                    if (BodyOf[i] == b) {
                        known = known && !a.isNull(i);
                        sum += a.c(i);
                    }
                owes[b] = m.blank(CPayFlag + b) && known && sum > 0;
            }
            const bool instBill = m.text(SPayFlag).trimmed() == u"I";
            const bool unpaid[3] = {instBill && m.blank(Pay1Flag), instBill && m.blank(Pay1Flag + 1),
                                    instBill && m.blank(Pay1Flag + 2)};
            const bool owedI = (unpaid[0] || unpaid[1] || unpaid[2]) && !a.isNull(Payment1) &&
                               !a.isNull(Payment1 + 1) && !a.isNull(Payment1 + 2) &&
                               a.c(Payment1) + a.c(Payment1 + 1) + a.c(Payment1 + 2) > 0;
            if (!owes[0] && !owes[1] && !owes[2] && !(inst && owedI))
                continue;

            // The block's lines.
            QStringList addrLines;
            for (const int col : {CoOwner, Addr1, Addr2})
                if (const QString line = n.text(col); !line.trimmed().isEmpty())
                    addrLines << line;
            addrLines << n.text(City).trimmed() + QStringLiteral(", ") + n.text(State) + QStringLiteral(".  ") +
                             n.text(ZipCode) + u' ' + n.text(ZipCode2);
            struct Line
            {
                QString label;
                long long face, pen;
            };
            std::vector<Line> lines;
            long long instFace = 0, instPen = 0;
            if (inst) {
                const long long pens[3] = {a.c(PenPayment2), a.c(PenPayment2), a.c(PenPayment3)};
                for (int k = 0; k < 3; ++k)
                    if (unpaid[k]) {
                        instFace += a.c(Payment1 + k);
                        instPen += pens[k] - a.c(Payment1 + k);
                    }
                if (instBill && !a.isNull(7) && a.c(7) > 0)
                    lines.push_back({labels[2], instFace, instPen});
            } else {
                for (int b = 0; b < 3; ++b) {
                    if (!owes[b])
                        continue;
                    Line l{labels[b], 0, 0};
                    for (int i = 0; i < 9; ++i)
                        if (BodyOf[i] == b) {
                            l.face += a.c(i);
                            l.pen += a.c(Pen + i) - a.c(i);
                        }
                    lines.push_back(l);
                }
            }
            const int blockLines = 4 + std::max(0, int(addrLines.size()) - 2) + 1;
            if (page.bills > 0 && p.y() + blockLines * lh > totalsTop) {
                pageTotals();
                header(titles[pass]);
            }
            const QString value = QString::number(a.d(AssLand) + a.d(AssImpr), 'g', 15);
            const auto figures = [&](const Line &l) {
                p.at(6250, l.label);
                p.right(8000, value);
                p.right(9000, money(l.face));
                p.right(10000, money(l.pen));
                p.right(11000, money(l.face + l.pen));
                p.end();
            };
            const Line none{QString(), 0, 0};
            p.at(500, m.text(Map));
            p.at(3500, m.text(District) + u'-' + m.text(Ward) + u'-' + m.text(Control));
            figures(lines.empty() ? none : lines[0]);
            p.at(500, n.text(Name));
            p.at(3500, m.text(Desc1));
            if (lines.size() >= 2)
                figures(lines[1]);
            else
                p.end();
            p.at(500, addrLines.value(0));
            if (lines.size() >= 3)
                figures(lines[2]);
            else
                p.end();
            p.at(500, addrLines.value(1));
            p.at(3500, m.text(Desc2));
            p.end();
            for (qsizetype i = 2; i < addrLines.size(); ++i) {
                p.at(500, addrLines[i]);
                p.end();
            }
            p.end();

            // The totals.
            for (Totals *tt : {&page, &section, &all}) {
                ++tt->bills;
                if (inst) {
                    if (instBill) {
                        ++tt->instalments;
                        tt->face[7] += instFace;
                        tt->pen[7] += instPen;
                    }
                    continue;
                }
                for (int b = 0; b < 3; ++b)
                    tt->returns[size_t(b)] += owes[b] ? 1 : 0;
                for (int i = 0; i < 9; ++i)
                    if (owes[BodyOf[i]]) {
                        tt->face[size_t(i)] += a.c(i);
                        tt->pen[size_t(i)] += a.c(Pen + i) - a.c(i);
                    }
            }
        }
        bare::finalize(master);
        if (stopped)
            break;
        if (page.bills > 0) {
            pageTotals();
            header(titles[pass]);
        }
        districtTotals(section, !inst);
    }
    if (!stopped) {
        header(QStringLiteral("ALL PAYMENTS - TOTALS"));
        districtTotals(all, true);
    }
    p.finish();
    latest.finalize();
    BareRun out;
    out.seconds = seconds(t);
    bare::close(db);
    out.pages = p.pages;
    out.texts = p.texts;
    return out;
}

/// Opens the database, the first district's tax year its current one, and makes printer
/// the Letter printer.
void openDatabase(const QString &path, const QString &printer = QStringLiteral("PDF File"))
{
    MainConnection.open(bench::connectionString(path));
    db::Connection &c = MainConnection;
    CurrentTaxYear =
        c.scalar(QStringLiteral("SELECT TaxYear FROM Millfile ORDER BY District, Ward, TaxYear LIMIT 1")).toString();
    LoadDistrictContext();
    c.execute(QStringLiteral("DELETE FROM tbl_Printers"));
    c.execute(QStringLiteral("INSERT INTO tbl_Printers (PrinterType, DeviceName) VALUES (?, ?)"),
              {QStringLiteral("Letter"), printer});
}

/// One side of a memory figure, in this process: "program" prints the report from its
/// window, "preview" previews it there, "bare" draws its pages bare on a PDF file,
/// "bare_preview" records them bare on a QPicture a page. Prints "memory: X MB, P pages".
int memoryChild(const QString &side, const QString &path, const QString &pdf)
{
    openDatabase(path);
    int pages = 0;
    if (side.startsWith(u"bare")) {
        pages = bareRun(path, side == u"bare" ? pdf : QString(), CurrentTaxYear, false).pages;
    } else {
        ScriptedDialogs dialogs;
        auto &f = instance<frmREPrintLeftForCollectionReport>();
        f.Show();
        if (side == u"preview") {
            f.cmdPrintPreview_Click();
            QApplication::processEvents();
            pages = instance<frmPrintPreview>().pages();
            instance<frmPrintPreview>().cmdClose_Click();
        } else {
            f.cmdPrint_Click();
        }
        for (Form *form : Form::loadedForms())
            form->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MainConnection.close();
    bench::printPeak(pages);
    return 0;
}

/// The report drawn on a recording, which keeps its texts and counts its pages.
void recordReport(TextRecorder &recorded)
{
    db::Connection &c = MainConnection;
    const data::DistrictContext district = data::loadDistrictContext(c, CurrentTaxYear);
    collection::CollectionReader bills(c, district, data::BillKind::RealEstate);
    report::PageFrame frame(recorded,
                            report::familySetup(collection::CollectionFamily, PageOrientation::Portrait, false));
    frame.beginDocument();
    collection::drawCollection(frame, bills.kind(), bills.heading(), bills);
}

/// The report's pages over a demo database of the given parcels, drawn on a recording.
int recordedPages(const QString &path)
{
    openDatabase(path);
    TextRecorder recorded;
    recordReport(recorded);
    MainConnection.close();
    return recorded.pages;
}

/// The memory figures: reports of about 100 and 10,000 pages, printed and previewed.
int memoryFigures()
{
    QTemporaryDir tmp;
    const QDir pdfs(tmp.filePath(QStringLiteral("pdf")));
    qputenv("TAXCOLLECTOR_PDFFOLDER", pdfs.path().toUtf8());
    // A small demo first sets the parcels a page takes.
    double parcelsPerPage = 0;
    {
        QTemporaryDir probe;
        const int parcels = 2000;
        const QString path = bench::makeDemo(probe, parcels);
        markPayments(path);
        parcelsPerPage = double(parcels) / std::max(1, recordedPages(path));
    }
    std::vector<double> printed;
    for (const int target : {100, 10000}) {
        QTemporaryDir folder;
        const QString path = bench::makeDemo(folder, int(std::lround(target * parcelsPerPage)));
        markPayments(path);
        const QStringList childArgs{QStringLiteral("--pdf"), tmp.filePath(QStringLiteral("bare.pdf")), path};
        const std::string name = std::to_string(target);
        const auto [program, none] = bench::memorySide(QStringLiteral("program"), childArgs);
        const int printedPages = bench::newestPdfPages(pdfs);
        const auto [bare, drawn] = bench::memorySide(QStringLiteral("bare"), childArgs);
        std::printf("left for collection of about %d pages: %d printed, %d drawn bare\n", target, printedPages, drawn);
        bench::memoryLine("collection_pdf_" + name, program, bare);
        printed.push_back(program);
        const auto [preview, previewPages] = bench::memorySide(QStringLiteral("preview"), childArgs);
        const auto [barePreview, recordedPictures] = bench::memorySide(QStringLiteral("bare_preview"), childArgs);
        std::printf("  previewed: %d pages, recorded bare: %d pages\n", previewPages, recordedPictures);
        bench::memoryLine("collection_preview_" + name, preview, barePreview);
    }
    std::printf("collection_pdf_10000_over_100: %.2f (goal 1.2 at most)\n", printed[1] / printed[0]);
    return 0;
}

const QString EdgedQueue = QStringLiteral("Laser With Edges");

/// One side of the queue memory figure, in this process: "queue" prints the report
/// from its window to the queue with edges (its jobs copied into the folder jobs),
/// "queue_pdf" prints it to "PDF File". Prints "memory: X MB, 0 pages" (the pages are
/// counted in the files afterwards).
int queueMemoryChild(const QString &side, const QString &path, const QString &jobs)
{
    const bool queue = side == u"queue";
    if (queue) {
        print::setInstalledPrintersForTesting(QStringList{EdgedQueue});
        print::QueueSystem system;
        system.edges = [](const QString &, Paper) { return std::optional<QMarginsF>(QMarginsF(360, 360, 360, 360)); };
        system.submit = [jobs](const print::QueueJob &job) {
            const QString copy = QDir(jobs).filePath(QStringLiteral("job.pdf"));
            QFile::remove(copy);
            QFile::copy(job.file, copy);
            return 1;
        };
        print::setQueueSystemForTesting(system);
    }
    openDatabase(path, queue ? EdgedQueue : QStringLiteral("PDF File"));
    {
        ScriptedDialogs dialogs;
        auto &f = instance<frmREPrintLeftForCollectionReport>();
        f.Show();
        f.cmdPrint_Click();
        if (dialogs.texts() != QStringList{QStringLiteral("Printing Complete.")})
            std::printf("unexpected boxes: %s\n", qPrintable(dialogs.texts().join(QStringLiteral(" | "))));
        for (Form *w : Form::loadedForms())
            w->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MainConnection.close();
    bench::printPeak(0);
    return 0;
}

/// The queue memory figure: a print of about pages pages to the queue with edges
/// beside the same print to "PDF File".
int queueMemoryFigures(const QStringList &args)
{
    const int target = std::max(1, bench::intOption(args, "--pages", 3000));
    // The parcels a page takes, on a small demo with the same payments.
    int parcels = 0;
    {
        const int probeParcels = 2000;
        QTemporaryDir probe;
        const QString path = bench::makeDemo(probe, probeParcels);
        markPayments(path);
        openDatabase(path, QStringLiteral("PDF File"));
        TextRecorder recorded;
        recordReport(recorded);
        MainConnection.close();
        parcels = int(std::lround(double(target) * probeParcels / std::max(1, recorded.pages)));
    }
    QTemporaryDir tmp;
    const QDir pdfs(tmp.filePath(QStringLiteral("pdf"))), jobs(tmp.filePath(QStringLiteral("jobs")));
    QDir().mkpath(jobs.path());
    qputenv("TAXCOLLECTOR_PDFFOLDER", pdfs.path().toUtf8());
    const QString path = bench::makeDemo(tmp, parcels);
    markPayments(path);
    const QStringList childArgs{QStringLiteral("--jobs"), jobs.path(), path};
    const auto [queue, none] = bench::memorySide(QStringLiteral("queue"), childArgs);
    const auto [pdf, nothing] = bench::memorySide(QStringLiteral("queue_pdf"), childArgs);
    std::printf("left for collection, real estate, %d parcels: %d pages to the queue with edges, %d to \"PDF File\"\n",
                parcels, bench::newestPdfPages(jobs), bench::newestPdfPages(pdfs));
    bench::memoryLine("collection_queue", queue, pdf);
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
        return side.startsWith(u"queue") ? queueMemoryChild(side, args.last(), bench::textOption(args, "--jobs"))
                                         : memoryChild(side, args.last(), bench::textOption(args, "--pdf"));
    if (args.contains(QStringLiteral("--memory")))
        return memoryFigures();
    if (args.contains(QStringLiteral("--queue-memory")))
        return queueMemoryFigures(args);
    const int parcels = bench::intOption(args, "--parcels", 100000);
    // One run by default: a print of the whole duplicate takes about a minute.
    const int runs = std::max(1, bench::intOption(args, "--runs", 1));
    QTemporaryDir tmp;
    qputenv("TAXCOLLECTOR_PDFFOLDER", tmp.path().toUtf8());
    const QString path = bench::databaseFor(args, tmp, parcels);
    if (path.isEmpty())
        return 1;
    markPayments(path);

    openDatabase(path);
    db::Connection &c = MainConnection;

    // The report's texts, drawn once on a recording, for the check of the bare pages.
    TextRecorder recorded;
    {
        QElapsedTimer t;
        t.start();
        recordReport(recorded);
        std::printf("  the report read and laid out on a recording in %.2f s\n", seconds(t));
    }

    ScriptedDialogs dialogs; // every box answered with its first button (OK)
    std::vector<double> program, bare;
    BareRun last;
    for (int r = 0; r < runs; ++r) {
        auto &f = instance<frmREPrintLeftForCollectionReport>();
        f.Show();
        dialogs.clear();
        QElapsedTimer t;
        t.start();
        f.cmdPrint_Click();
        program.push_back(seconds(t));
        if (dialogs.texts() != QStringList{QStringLiteral("Printing Complete.")})
            std::printf("unexpected boxes: %s\n", qPrintable(dialogs.texts().join(QStringLiteral(" | "))));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        last = bareRun(path, tmp.filePath(QStringLiteral("bare.pdf")), CurrentTaxYear);
        bare.push_back(last.seconds);
        std::printf("  run %d: program %.2f s, bare %.2f s\n", r + 1, program.back(), bare.back());
    }
    const double pdf = bench::median(program), qt = bench::median(bare);
    std::printf("left for collection, real estate, %d bills: %d pages (bare %d, %lld PDF bytes); "
                "texts unlike the report's: %s\n",
                int(c.scalar(QStringLiteral("SELECT COUNT(*) FROM ZRMaster")).toInt()), recorded.pages, last.pages,
                static_cast<long long>(QFileInfo(tmp.filePath(QStringLiteral("bare.pdf"))).size()),
                qPrintable(bench::firstDifference(recorded.texts, last.texts)));
    std::printf("  %.0f pages per second (bare %.0f)\n", recorded.pages / pdf, last.pages / qt);
    bench::ratioLine("collection_pdf_vs_qt", pdf, qt);
    return 0;
}
