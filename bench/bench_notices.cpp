// Times an Early Billing real-estate second-notice run with mailer pages over a whole
// demo duplicate, three bills in four marked paid, to the "PDF File" printer through
// the notice window, beside the same pages drawn straight with QPainter on a QPdfWriter
// from rows read through bare ODBC. Reports notices per second; the bare side's
// texts are checked against the program's pages of the first bills.
//
//   bench_notices [--parcels N] [database.db]
//   bench_notices --memory [--parcels N]
//
// Without a database path a demo database of N parcels (default 100000) is made in a
// temporary folder first. The benchmark marks the bills paid in the database it uses.
//
// --memory measures the peak resident memory of one run to "PDF File" of about 100,
// 1,000 and 3,000 pages (50, 500 and 1,500 notices, two pages each, on a demo of 10,000
// parcels unless --parcels), each in a process of its own: the window's run and the
// same pages drawn bare.

#include "benchdb.h"
#include "connection.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "frmREPrintSecondNotices.h"
#include "printers.h"
#include "publicvariables.h"
#include "recordingsurface.h"
#include "session.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "bareodbc.h"
#include "pdfdeflate.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

using bench::seconds;

/// Notices whose texts the bare side is checked against.
constexpr int CheckedNotices = 40;

// A column of -1 gives an empty string, so a name that column() does not find reads as blank text.
QString str(bare::Stmt *s, int c)
{
    return c < 0 ? QString() : QString::fromUtf8(reinterpret_cast<const char *>(bare::column_text(s, c)));
}

// Finds a field by name without regard to case and returns its 0-based index, or -1. It scans the
// columns again on each call, and bareRun calls it for nearly every field, so this search is part
// of the bare time.
int column(bare::Stmt *s, const char *name)
{
    for (int i = 0; i < bare::column_count(s); ++i)
        if (qstricmp(bare::column_name(s, i), name) == 0)
            return i;
    return -1;
}

// The index from column() is passed on without the -1 check that str() makes, so name must be a
// column of the statement's rows.
long long cents(bare::Stmt *s, const char *name)
{
    return bench::cents(bare::column_double(s, column(s, name)));
}

/// "$#,###,###,##0.00".
QString dollars(long long c)
{
    // The amount is formatted without its sign so that the minus can go before the dollar sign. A
    // text starting with the decimal point gets a leading zero: ".05" for -5 cents becomes
    // "-$0.05".
    const QString digits = bench::amount(c < 0 ? -c : c, 0).trimmed();
    return (c < 0 ? QStringLiteral("-$") : QStringLiteral("$")) + (digits.startsWith(u'.') ? u'0' + digits : digits);
}

// Spaces count as blank, which matches the COALESCE(TRIM(...)) test in bareRun's selection. On a
// pay flag, blank means that the body is still unpaid.
bool blank(const QString &flag)
{
    return flag.trimmed().isEmpty();
}

/// A district's rows, read once.
struct District
{
    QString line[3], phone, title, municipal, debtName;
    // These values are only tested against zero: a nonzero one keeps its row on the notice even
    // when the bill's face amount for it is 0.
    double lmr = 0, tmr = 0, smr = 0, s1mr = 0;
    // special[n] and specialMill[n] belong together and pair with the bill's S1Face, S2Face and
    // S3Face. Slots with no Spectax row stay empty and 0, so they print only when the bill has an
    // amount there.
    QString special[3];
    double specialMill[3] = {0, 0, 0};
    // When set, the municipal row is left out of the notice whatever the bill's Twp amount is.
    bool countyCity = false;
};

/// The pages drawn straight: per bill the mailer page and the notice page with the
/// fonts, places and lines the program draws, from rows read through bare ODBC.
class BarePages
{
public:
    explicit BarePages(const QString &file) : m_writer(file)
    {
        // With 1440 units to the inch, one point is 20 units, and all positions below are in these
        // units: y = 1000 is about 0.69 inch from the top. Resolution and page layout are set
        // before the painter begins, so that the first page has them too.
        m_writer.setResolution(1440);
        m_writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        m_p.begin(&m_writer);
        m_p.setPen(Qt::black);
    }
    void font(int points, bool bold)
    {
        // One key for size and weight: 12 points regular is 24 and bold is 25, so no two fonts
        // share a key.
        const int key = points * 2 + (bold ? 1 : 0);
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) {
            QFont f(QStringLiteral("Liberation Sans"));
            f.setPixelSize(points * 20);
            f.setBold(bold);
            f.setHintingPreference(QFont::PreferNoHinting);
            // Without kerning a text's width is the plain sum of its glyph advances. The centred
            // and right-aligned positions depend on that width, so a change here moves the text.
            f.setKerning(false);
            it = m_fonts.insert(key, {f, std::make_shared<QFontMetricsF>(f, &m_writer)});
        }
        // Points into the hash, whose values can move when a font is inserted. Insertion happens
        // only in this method and the pointer is taken again right after it. The metrics are on
        // the heap and do not move.
        m_font = &it->first;
        m_metrics = it->second.get();
        m_p.setFont(*m_font);
    }
    void setY(double y) { m_y = y; }
    double y() const { return m_y; }
    void line(double x, const QString &text)
    {
        if (!text.isEmpty()) {
            // drawText takes the baseline, while m_y is the top of the line, so the ascent is
            // added.
            m_p.drawText(QPointF(x, m_y + m_metrics->ascent()), text);
            if (m_keep)
                m_texts << text;
        }
        // The position moves down for an empty text too. Callers pass empty strings for blank
        // lines, and these are not added to the kept texts.
        m_y += m_metrics->height();
    }
    void empty(int n = 1) { m_y += n * m_metrics->height(); }
    void centred(const QString &text)
    {
        // Centres in a band 10550 units wide that starts at 500: a text 4550 wide begins at (10550
        // - 4550) / 2 + 500 = 3500.
        line((10550 - std::round(m_metrics->horizontalAdvance(text))) / 2 + 500, text);
    }
    // Draws the text so that it ends at right. The cells of one row share a line, because only the
    // call with last set moves down. Unlike line(), an empty text is kept as well, so it counts in
    // the comparison.
    void cell(double right, const QString &text, bool last = false)
    {
        m_p.drawText(QPointF(right - m_metrics->horizontalAdvance(text), m_y + m_metrics->ascent()), text);
        if (m_keep)
            m_texts << text;
        if (last)
            m_y += m_metrics->height();
    }
    void rule(double x1, double y1, double x2, double y2, int pixels)
    {
        QPen pen(Qt::black);
        // The width is scaled to page units: 5 gives 12 units, or 0.6 point, and 10 gives 24.
        pen.setWidthF(pixels * 2.4);
        m_p.setPen(pen);
        m_p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    void newPage() { m_writer.newPage(); }
    void end() { m_p.end(); }
    void keepTexts(bool on) { m_keep = on; }
    const QStringList &texts() const { return m_texts; }

private:
    // Pages deflated at the level the program's printer uses.
    print::FastPdfDeflate m_fast;
    // Members are destroyed in reverse order, so the painter declared after the writer goes before
    // the device it paints on. Keep this order.
    QPdfWriter m_writer;
    QPainter m_p;
    QHash<int, std::pair<QFont, std::shared_ptr<QFontMetricsF>>> m_fonts;
    const QFont *m_font = nullptr;
    const QFontMetricsF *m_metrics = nullptr;
    double m_y = 0;
    bool m_keep = true;
    QStringList m_texts;
};

// Fills a District from three queries run one after the other. A query without a row leaves its
// fields at their defaults, which are empty texts and zero rates. The tax year is fixed in the SQL
// and must agree with openDatabase and the heading of the notice page.
District readDistrict(bare::Db *db, const QByteArray &district, const QByteArray &ward)
{
    District d;
    bare::Stmt *s = nullptr;
    bare::prepare_v2(db, "SELECT * FROM Millfile WHERE District = ? AND Ward = ? AND TaxYear = '2022'", -1, &s,
                     nullptr);
    bare::bind_text(s, 1, district.constData(), -1, bare::TRANSIENT);
    bare::bind_text(s, 2, ward.constData(), -1, bare::TRANSIENT);
    if (bare::step(s) == bare::ROW) {
        for (int i = 0; i < 3; ++i)
            d.line[i] = str(s, column(s, QByteArray("Line").append(char('1' + i)).constData()));
        d.phone = str(s, column(s, "ZRPhone")).trimmed();
        d.lmr = bare::column_double(s, column(s, "LMR"));
        d.tmr = bare::column_double(s, column(s, "TMR"));
        d.smr = bare::column_double(s, column(s, "SMR"));
        d.s1mr = bare::column_double(s, column(s, "S1MR"));
        d.debtName = str(s, column(s, "S1TaxName")).trimmed();
    }
    bare::finalize(s);
    bare::prepare_v2(db, "SELECT Twpboro, BTFlag FROM tbl_Twpboro WHERE District = ? AND Ward = ?", -1, &s, nullptr);
    bare::bind_text(s, 1, district.constData(), -1, bare::TRANSIENT);
    bare::bind_text(s, 2, ward.constData(), -1, bare::TRANSIENT);
    if (bare::step(s) == bare::ROW) {
        const QString name = str(s, 0).trimmed();
        const QString flag = str(s, 1);
        d.municipal = flag == u"C"   ? QStringLiteral("CITY")
                      : flag == u"B" ? QStringLiteral("BOROUGH")
                                     : QStringLiteral("TOWNSHIP");
        // Compares the first ten characters of the untrimmed name, so a longer name that begins
        // this way matches too.
        d.countyCity = str(s, 0).left(10) == u"Quarrytown";
        const auto proper = [](const QString &t) {
            QString out = t.toLower();
            for (qsizetype i = 0; i < out.size(); ++i)
                if (i == 0 || out[i - 1] == u' ')
                    out[i] = out[i].toUpper();
            return out;
        };
        // "MAPLE TOWNSHIP" loses its last 8 characters and becomes "Maple Twp Tax Coll.", while
        // "OAKVILLE" becomes "Oakville Tax Coll.".
        d.title = name.toLower().endsWith(u"township")
                      ? proper(name.left(name.size() - 8)).trimmed() + QStringLiteral(" Twp Tax Coll.")
                      : proper(name) + QStringLiteral(" Tax Coll.");
    }
    bare::finalize(s);
    // The order by TaxKey decides which row fills which special slot, and so which of the bill's
    // special amounts gets which description.
    bare::prepare_v2(db,
                     "SELECT Mill, Desc1 FROM Spectax WHERE District = ? AND Ward = ? AND TaxYear = '2022' "
                     "ORDER BY TaxKey",
                     -1, &s, nullptr);
    bare::bind_text(s, 1, district.constData(), -1, bare::TRANSIENT);
    bare::bind_text(s, 2, ward.constData(), -1, bare::TRANSIENT);
    // The count is tested before the step, so a fourth row is not fetched.
    for (int n = 0; n < 3 && bare::step(s) == bare::ROW; ++n) {
        d.specialMill[n] = bare::column_double(s, 0);
        // The cut to ten characters comes before the trim, so leading spaces use up part of the
        // ten.
        d.special[n] = str(s, 1).toUpper().left(10).trimmed();
    }
    bare::finalize(s);
    return d;
}

/// The run bare: the same selection, the rows of each bill, its amount rows and its two pages.
/// At most limit notices when limit >= 0; the texts of the first checked kept.
double bareRun(const QString &path, const QString &pdf, QStringList &texts, long long &notices, long long limit = -1,
               int checked = CheckedNotices)
{
    bare::Db *db = nullptr;
    bare::open(bench::connectionString(path), &db);
    // The connection is no part of the report: the program's is open before its run.
    QElapsedTimer t;
    t.start();
    bare::Stmt *county = nullptr;
    bare::prepare_v2(db,
                     "SELECT SMR, S1MR, S1TaxName FROM Millfile WHERE District = '00' AND Ward = '0' AND "
                     "TaxYear = '2022'",
                     -1, &county, nullptr);
    bare::step(county);
    const double countyMill = bare::column_double(county, 0), countyDebtMill = bare::column_double(county, 1);
    // Padded or cut to exactly ten characters. The padding stays in the title and shifts the
    // right-aligned text on the notice.
    const QString countyDebtName = str(county, 2).leftJustified(10, u' ', true);
    bare::finalize(county);

    bare::Stmt *master = nullptr, *snapshot = nullptr, *address = nullptr;
    const char *blankSql = "COALESCE(TRIM(%1), '') = ''";
    const auto b = [&](const char *flag) { return QString::fromLatin1(blankSql).arg(QLatin1String(flag)); };
    // Takes a bill when the county, township or school flag is blank, or when the school is paid
    // by instalments ("I") and one of the three is open. The text comparison on BillNo works
    // because numbers are padded on the left: "     9" sorts before "    10".
    const QString selection =
        QStringLiteral("SELECT * FROM ZRMaster WHERE (%1 OR %2 OR (%3 OR (SPayFlag = 'I' AND (%4 OR %5 OR %6)))) AND "
                       "BillNo >= '     1' AND BillNo < 'N' ORDER BY BillNo")
            .arg(b("CPayFlag"), b("TPayFlag"), b("SPayFlag"), b("Pay1Flag"), b("Pay2Flag"), b("Pay3Flag"));
    bare::prepare_v2(db, selection.toUtf8().constData(), -1, &master, nullptr);
    // Descending order puts the newest adjustment first, so one step is enough to get it. The
    // address query below works the same way.
    bare::prepare_v2(db, "SELECT * FROM ZRAdjust WHERE BillNo = ? ORDER BY AdjNo DESC", -1, &snapshot, nullptr);
    bare::prepare_v2(db, "SELECT * FROM ZRAddress WHERE BillNo = ? ORDER BY AddrID DESC", -1, &address, nullptr);

    BarePages p(pdf);
    QHash<QString, District> districts;
    notices = 0;
    // The limit is tested before the step and counts notices drawn, not bills read. Bills skipped
    // further down for owing nothing do not use it up.
    while ((limit < 0 || notices < limit) && bare::step(master) == bare::ROW) {
        const QByteArray bill(reinterpret_cast<const char *>(bare::column_text(master, column(master, "BillNo"))));
        // District and ward joined are the cache key, and the same text is compared with "130"
        // below.
        const QString dw = str(master, column(master, "District")) + str(master, column(master, "Ward"));
        auto it = districts.find(dw);
        if (it == districts.end())
            it = districts.insert(dw, readDistrict(db, str(master, column(master, "District")).toUtf8(),
                                                   str(master, column(master, "Ward")).toUtf8()));
        const District &d = *it;
        // Returns a statement standing on the row to read: the newest adjustment or address when
        // the master's flag is "A" and such a row exists, otherwise the master row itself. Amounts
        // then come from a and names from n, while pay flags are still read from the master.
        const auto latest = [&](bare::Stmt *s, const char *flag) {
            if (str(master, column(master, flag)) != u"A")
                return master;
            bare::reset(s);
            bare::bind_text(s, 1, bill.constData(), int(bill.size()), bare::TRANSIENT);
            return bare::step(s) == bare::ROW ? s : master;
        };
        bare::Stmt *a = latest(snapshot, "AdjFlag");
        bare::Stmt *n = latest(address, "CAddrFlag");
        const auto flag = [&](const char *name) { return str(master, column(master, name)); };

        struct Row
        {
            QString title;
            long long face, total;
        };
        QList<Row> rows;
        const bool cUnpaid = blank(flag("CPayFlag")), tUnpaid = blank(flag("TPayFlag"));
        // The fields whose names start with P hold the amount with the penalty included. A row
        // carries face and total, and the penalty column is worked out as their difference.
        const long long countyFace = cents(a, "County") + cents(a, "C1Face");
        if (cUnpaid && (countyFace != 0 || d.lmr + countyMill != 0))
            rows.append({QStringLiteral("COUNTY"), countyFace, cents(a, "PCounty") + cents(a, "PC1Face")});
        if (cUnpaid && (cents(a, "C2Face") != 0 || countyDebtMill != 0))
            rows.append({countyDebtName, cents(a, "C2Face"), cents(a, "PC2Face")});
        // In this district the first special tax is added to the municipal row, and the loop below
        // starts at the second so that it is not listed twice. Twp 100.00 with S1Face 25.00 prints
        // as one face of 125.00.
        const bool fold = dw == u"130";
        if (tUnpaid && !d.countyCity && (cents(a, "Twp") != 0 || d.tmr != 0))
            rows.append({d.municipal, cents(a, "Twp") + (fold ? cents(a, "S1Face") : 0),
                         cents(a, "PTwp") + (fold ? cents(a, "PS1Face") : 0)});
        const char *specialFace[] = {"S1Face", "S2Face", "S3Face"}, *specialPen[] = {"PS1Face", "PS2Face", "PS3Face"};
        for (int k = fold ? 1 : 0; k < 3; ++k)
            if (tUnpaid && (cents(a, specialFace[k]) != 0 || d.specialMill[k] != 0))
                rows.append({d.special[k], cents(a, specialFace[k]), cents(a, specialPen[k])});
        const QString school = flag("SPayFlag");
        // A blank flag bills the whole school tax and "I" bills the sum of the open instalments;
        // any other value adds no row. With Pay1Flag set and two open payments of 200.00, the face
        // is 400.00.
        if (cents(a, "School") != 0 || d.smr != 0) {
            if (blank(school)) {
                rows.append({QStringLiteral("SCHOOL"), cents(a, "School"), cents(a, "PSchool")});
            } else if (school == u"I") {
                long long face = 0, total = 0;
                bool any = false;
                for (int k = 1; k <= 3; ++k)
                    if (blank(flag(QByteArray("Pay").append(char('0' + k)).append("Flag").constData()))) {
                        any = true;
                        face += cents(a, QByteArray("Payment").append(char('0' + k)).constData());
                        total += cents(a, QByteArray("PenPayment").append(char('0' + k)).constData());
                    }
                if (any)
                    rows.append({QStringLiteral("SCHOOL (I)"), face, total});
            }
        }
        // The school debt row needs a blank flag, so a bill on instalments does not get it.
        if (blank(school) && (cents(a, "Sch1Face") != 0 || d.s1mr != 0))
            rows.append({d.debtName, cents(a, "Sch1Face"), cents(a, "PSch1Face")});
        long long owed = 0;
        for (const Row &r : rows)
            owed += r.face;
        // Rows present only because of a rate have a face of 0. A bill with nothing else gets no
        // pages and is not counted.
        if (owed == 0)
            continue;

        // notices is still the count before this bill, so with checked at 40 the texts of notices
        // 0 to 39 are kept, and with 0 none are.
        p.keepTexts(notices < checked);
        const auto nameColumn = [&](const char *c) { return str(n, column(n, c)); };
        QString city = nameColumn("City");
        while (city.endsWith(u' '))
            city.chop(1);
        const QString cityLine = city + u' ' + nameColumn("State") + QStringLiteral("  ") + nameColumn("ZipCode") +
                                 u' ' + nameColumn("ZipCode2");

        // The mailer page.
        p.font(9, false);
        p.setY(1000);
        p.line(1250, flag("District") + u'-' + flag("Ward") + u'-' + flag("Control") + QStringLiteral(" E RE ") +
                         QString::fromUtf8(bill));
        for (const QString &l : {d.line[0], d.title, d.line[1], d.line[2]})
            p.line(1250, l);
        p.font(14, true);
        p.setY(3500);
        p.centred(QStringLiteral("*** OFFICIAL REAL ESTATE SECOND TAX NOTICE  ***"));
        p.font(12, false);
        p.setY(4600);
        p.line(2000, nameColumn("Name"));
        for (const char *c : {"CoOwner", "Addr1", "Addr2"})
            if (!blank(nameColumn(c)))
                p.line(2000, nameColumn(c));
        p.line(2000, cityLine);
        p.rule(9250, 1000, 10250, 1000, 5);
        p.rule(10250, 1000, 10250, 2150, 5);
        p.rule(10250, 2150, 9250, 2150, 5);
        p.rule(9250, 2150, 9250, 1000, 5);
        p.font(9, false);
        p.setY(1000);
        p.empty();
        for (const char *word : {"     Place", "      U.S.", "   Postage", "      Here"})
            p.line(9260, QString::fromLatin1(word));
        p.newPage();

        // The notice page.
        p.font(16, true);
        p.setY(1000);
        p.centred(QStringLiteral("2022 REAL ESTATE SECOND TAX NOTICE"));
        p.empty(2);
        p.font(12, false);
        p.line(1500, nameColumn("Name"));
        // Blank address lines are skipped and their number is added to the gap below, so the text
        // after the address starts at the same height. With two of the three blank, the gap is 2 +
        // 3 = 5 lines.
        int missing = 0;
        for (const char *c : {"CoOwner", "Addr1", "Addr2"}) {
            if (blank(nameColumn(c)))
                ++missing;
            else
                p.line(1500, c[0] == 'C' ? nameColumn(c).toUpper() : nameColumn(c));
        }
        p.line(1500, cityLine);
        p.empty(missing + 3);
        p.font(12, true);
        const QString quote(u'"');
        for (const QString &l :
             {QStringLiteral("THE LAW REQUIRES THAT THE FOLLOWING NOTICE BE SENT TO YOU."), QString(),
              QStringLiteral("YOUR REAL ESTATE TAXES HAVE NOT BEEN PAID ON TIME AND A PENALTY HAS"),
              QStringLiteral("BEEN ADDED TO THE AMOUNT YOU OWE. IF NOT PAID BY DECEMBER 31, YOUR"),
              QStringLiteral("REAL ESTATE TAXES WILL BE DELINQUENT. AFTER DECEMBER 31, DELINQUENT"),
              QStringLiteral("TAXES MUST BE PAID TO ") + quote + QStringLiteral("TAX CLAIM BUREAU") + quote +
                  QStringLiteral(". IF YOU HAVE ANY"),
              QStringLiteral("QUESTIONS, PLEASE CONTACT ") + d.line[0].trimmed() + QStringLiteral(" BY MAIL AT")})
            p.line(1000, l);
        p.empty();
        for (const QString &l : {d.line[0], d.title, d.line[1], d.line[2]})
            p.line(3000, l);
        p.empty();
        for (const QString &l :
             {QStringLiteral("OR BY TELEPHONE AT ") + d.phone +
                  QStringLiteral(". IF YOUR REAL ESTATE TAXES ARE TO BE PAID"),
              QStringLiteral("FROM AN ESCROW ACCOUNT ESTABLISHED IN CONNECTION WITH YOUR MORTGAGE,"),
              QStringLiteral("YOU SHOULD CONTACT THE COMPANY MANAGING YOUR ESCROW ACCOUNT."), QString()})
            p.line(1000, l);
        // An absolute position, so the bill's figures start at the same height whatever was drawn
        // above.
        p.setY(8000);
        p.font(16, false);
        p.empty(3);
        p.line(1000, QStringLiteral("Control #: ") + flag("Control"));
        p.line(1000, QStringLiteral("Bill #: ") + QString::fromUtf8(bill));
        p.empty(2);
        p.font(12, false);
        p.cell(3000, QStringLiteral("Tax Desc"));
        p.cell(5000, QStringLiteral("Face"));
        p.cell(7000, QStringLiteral("Penalty"));
        p.cell(9000, QStringLiteral("Total Tax"), true);
        const double y = p.y() + 100;
        p.rule(2000, y, 9000, y, 10);
        p.setY(y + 200);
        // Adds the totals with penalty, whereas owed above adds only the faces.
        long long total = 0;
        for (const Row &r : rows) {
            p.cell(3000, r.title);
            p.cell(5000, dollars(r.face));
            p.cell(7000, dollars(r.total - r.face));
            p.cell(9000, dollars(r.total), true);
            total += r.total;
        }
        p.empty(3);
        p.font(16, false);
        p.line(1000, QStringLiteral("TOTAL DUE: ") + dollars(total));
        p.newPage();
        ++notices;
    }
    // Ending the painter finishes the PDF, so it must come before the elapsed time is read.
    // Closing the connection is left out of the time, as opening it was.
    p.end();
    texts = p.texts();
    bare::finalize(master);
    bare::finalize(snapshot);
    bare::finalize(address);
    const double elapsed = seconds(t);
    bare::close(db);
    std::printf("  bare: %lld notices\n", notices);
    return elapsed;
}

/// Three bills in four paid in full, every body.
void markPaid(db::Connection &c)
{
    // Only bills whose number divides by 4 keep the flags they had. The cast turns the padded text
    // into a number for the remainder.
    c.execute(QStringLiteral("UPDATE ZRMaster SET CPayFlag = 'F', TPayFlag = 'F', SPayFlag = 'F' "
                             "WHERE CAST(BillNo AS INTEGER) % 4 <> 0"));
}

/// OK on the notice window: Early Billing, mailer pages, from bill 1.
double runNotices(const QString &mailers)
{
    // Every option is set again on each call because the same window instance serves several runs.
    // Only the OK click is timed. The full run passes an empty mailers text.
    auto &w = instance<frmREPrintSecondNotices>();
    w.Show();
    w.optBillEarly->setValue(true);
    w.txtYear->setText(QStringLiteral("2022"));
    w.chkPrintAddr->setValue(1);
    w.txtSBillNo->setText(QStringLiteral("1"));
    w.txtNumberOfMailers->setText(mailers);
    QElapsedTimer t;
    t.start();
    w.cmdOK_Click();
    return seconds(t);
}

/// Opens the database as the program does.
void openDatabase(const QString &path)
{
    MainConnection.open(bench::connectionString(path));
    CurrentTaxYear = QStringLiteral("2022");
    LoadDistrictContext();
}

/// One side of a memory figure, in this process: "program" runs notices notices from
/// the window, "bare" draws their pages bare. Prints "memory: X MB, P pages" (the
/// program's pages are counted in its file afterwards: 0 here).
int memoryChild(const QString &side, const QString &path, int notices, const QString &pdf)
{
    // Opened for both sides, so the program's connection weighs on both memory figures alike.
    openDatabase(path);
    int pages = 0;
    if (side == u"bare") {
        QStringList texts;
        long long drawn = 0;
        // No texts are kept (checked is 0), so that they do not add to the peak.
        bareRun(path, pdf, texts, drawn, notices, 0);
        pages = int(drawn * 2);
    } else {
        ScriptedDialogs dialogs;
        runNotices(QString::number(notices));
        for (Form *f : Form::loadedForms())
            f->Unload();
        // Objects released with deleteLater are destroyed only when this event is delivered, and
        // no event loop runs here to do it. It comes before the connection is closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MainConnection.close();
    bench::printPeak(pages);
    return 0;
}

/// The memory figures: runs of about 100, 1,000 and 3,000 pages.
int memoryFigures(const QStringList &args)
{
    const int parcels = bench::intOption(args, "--parcels", 10000);
    QTemporaryDir tmp;
    const QDir pdfs(tmp.filePath(QStringLiteral("pdf")));
    // Set in the environment so that the child processes inherit the folder where the printed
    // pages are counted.
    qputenv("TAXCOLLECTOR_PDFFOLDER", pdfs.path().toUtf8());
    const QString path = bench::makeDemo(tmp, parcels);
    openDatabase(path);
    bench::printLetterToPdfFile(MainConnection);
    markPaid(MainConnection);
    MainConnection.close();
    for (const int pages : {100, 1000, 3000}) {
        // Two pages make a notice, so 1000 pages are 500 notices. The path stays last because the
        // child takes its final argument as the database.
        const QStringList childArgs{QStringLiteral("--notices"), QString::number(pages / 2), QStringLiteral("--pdf"),
                                    tmp.filePath(QStringLiteral("bare.pdf")), path};
        const auto [printedPages, drawn] =
            bench::pdfMemoryFigure("notices_pdf_" + std::to_string(pages), childArgs, pdfs);
        std::printf("%d notices: %d pages printed, %d drawn bare\n", pages / 2, printedPages, drawn);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Qt chooses its platform when the application object is built, so this has to be set before
    // it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (const QString side = bench::textOption(args, "--memory-side"); !side.isEmpty())
        return memoryChild(side, args.last(), bench::intOption(args, "--notices", 0), bench::textOption(args, "--pdf"));
    if (args.contains(QStringLiteral("--memory")))
        return memoryFigures(args);
    const int parcels = bench::intOption(args, "--parcels", 100000);
    QTemporaryDir tmp;
    qputenv("TAXCOLLECTOR_PDFFOLDER", tmp.path().toUtf8());
    const QString path = bench::databaseFor(args, tmp, parcels);
    if (path.isEmpty())
        return 1;

    openDatabase(path);
    db::Connection &c = MainConnection;
    bench::printLetterToPdfFile(c);
    // The flags are changed before either side runs, so both select the same bills.
    markPaid(c);
    const int bills = c.scalar(QStringLiteral("SELECT COUNT(*) FROM ZRMaster")).toInt();

    ScriptedDialogs dialogs; // every box answered with its first button (OK)
    // The program's pages of the first notices, recorded, for the bare side's check.
    RecordingSurface recording;
    // The first run goes to the recording surface. It is taken away again before the timed run,
    // which must print to the real PDF file.
    print::setPrinterSurfaceForTesting(&recording);
    runNotices(QString::number(CheckedNotices));
    print::setPrinterSurfaceForTesting(nullptr);
    // Drops the boxes of the recorded run, so that the check below sees only those of the timed
    // one.
    dialogs.clear();

    const double program = runNotices(QString());
    if (dialogs.texts() != QStringList{QStringLiteral("Printing Complete.")})
        std::printf("unexpected boxes: %s\n", qPrintable(dialogs.texts().join(QStringLiteral(" | "))));
    QStringList bareTexts;
    long long notices = 0;
    const double bare = bareRun(path, tmp.filePath(QStringLiteral("bare.pdf")), bareTexts, notices);
    // Both rates use the notices counted by the bare run: 25000 notices in 10 s give 2500 per
    // second.
    std::printf("  program: %.1f s, %.0f notices/s; bare: %.1f s, %.0f notices/s\n", program, notices / program, bare,
                notices / bare);
    std::printf("  first difference of the first %d notices' texts: %s\n", CheckedNotices,
                qPrintable(bench::firstDifference(recording.texts(), bareTexts)));
    std::printf("real-estate second notices, early billing, mailer pages, %d bills (a quarter unpaid) to \"PDF "
                "File\":\n",
                bills);
    bench::ratioLine("notices_pdf", program, bare);
    for (Form *f : Form::loadedForms())
        f->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainConnection.close();
    return 0;
}
