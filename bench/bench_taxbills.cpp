// Times a ZIP-code-order early run of the real-estate tax bills of a whole demo
// duplicate to the "PDF File" printer through the tax-bill window, beside the same
// sheets drawn straight with QPainter on a QPdfWriter from rows read through bare ODBC
// (only the columns the sheets use, each found by its place in the statement): the
// program's bill lines, laid out by the bills' rules from those rows and drawn in the
// same faces and places, checked against the program's sheets of the first bills
// recorded. Reports bills per second and peak memory after a tenth of the run and
// after the whole run: memory must not grow with the number of bills.
//
//   bench_taxbills [--parcels N] [database.db]
//
// Without a database path a demo database of N parcels (default 10000) is made in a
// temporary folder first.

#include "benchdb.h"
#include "code39.h"
#include "connection.h"
#include "dialogs.h"
#include "scripteddialogs.h"
#include "frmREPrintTaxBills.h"
#include "printers.h"
#include "publicvariables.h"
#include "recordingsurface.h"
#include "session.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "bareodbc.h"
#include "pdfdeflate.h"
#include <sys/resource.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using bench::columnList;
using bench::Fields;
using bench::seconds;

/// The bills whose sheets are checked against the program's.
constexpr int CheckedBills = 300;

/// The process's peak resident memory so far, in megabytes.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024. The figure is a high-water
    // mark that never falls during the process, so a smaller run must be measured before a larger
    // one.
    return double(usage.ru_maxrss) / 1024.0;
}

/// The columns the sheets read, in the order the statements name them: the amounts
/// (of the master row or the bill's latest snapshot), the name and address (of the
/// master row or its latest address row), then the master row's own.
constexpr const char *AmountColumns[] = {
    "County",    "C1Face",    "C2Face",   "Twp",     "S1Face",  "S2Face",      "S3Face",     "School",  "Sch1Face",
    "ExcFace",   "DCounty",   "DC1Face",  "DC2Face", "DTwp",    "DS1Face",     "DS2Face",    "DS3Face", "DSchool",
    "DSch1Face", "DExcFace",  "PCounty",  "PC1Face", "PC2Face", "PTwp",        "PS1Face",    "PS2Face", "PS3Face",
    "PSchool",   "PSch1Face", "PExcFace", "AssLand", "AssImpr", "HSExclusion", "FSExclusion"};
/// The face columns, then the discount (D) and penalty (P) columns of each in the same order.
enum Amount { County, C1Face, C2Face, Twp, S1Face, S2Face, S3Face, School, Sch1Face, ExcFace, Faces };
// The 30 amounts come as three blocks of ten, so AssLand is column 30. For a face f the discount
// is at Faces + f and the penalty at 2 * Faces + f: Twp is 3, DTwp 13 and PTwp 23.
enum AmountTail { AssLand = 3 * Faces, AssImpr, HSExclusion, FSExclusion };
constexpr const char *NameColumns[] = {"Name", "CoOwner", "Addr1", "Addr2", "City", "State", "ZipCode", "ZipCode2"};
// The enumerators are positions in NameColumns, so both lists must keep the same order. The same
// holds for Own and OwnColumns below.
enum NameColumn { Name, CoOwner, Addr1, Addr2, City, State, ZipCode, ZipCode2 };
constexpr const char *OwnColumns[] = {"BillNo", "District", "Ward",    "Control", "Desc1",    "Desc2",
                                      "Desc3",  "DeedRef",  "Acreage", "AdjFlag", "CAddrFlag"};
enum Own { BillNo, District, Ward, Control, Desc1, Desc2, Desc3, DeedRef, Acreage, AdjFlag, CAddrFlag };
// These counts are also offsets in the master statement, which names the own columns first: the 11
// own columns at 0, the 34 amounts from 11 and the names from 45.
constexpr int OwnCount = int(std::size(OwnColumns)), AmountCount = int(std::size(AmountColumns));

/// A number as the bills' patterns print it: places decimals ("###.000", "#########.00"),
/// no digit before the point below 1; trimmed, the decimals' trailing zeros dropped
/// ("#########.###").
QString decimals(double value, int places, bool trimmed = false)
{
    long long scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    // The magnitude is rounded as one whole number, so a carry reaches the digits before the
    // point: 1.9996 to 3 places becomes 2000 and prints "2.000".
    const long long n = std::llround(std::fabs(value) * double(scale));
    // Padding with zeros keeps the places: 1.05 to 2 places has the remainder 5 and needs "05".
    QString fraction = QStringLiteral("%1").arg(n % scale, places, 10, QLatin1Char('0'));
    if (trimmed)
        while (fraction.endsWith(u'0'))
            fraction.chop(1);
    // The sign is dropped when the value rounds to 0. The point stays even when trimming has
    // removed every decimal, so 2 gives "2." and 0 gives "."; rate() relies on this and tidies
    // both.
    return (value < 0 && n != 0 ? QStringLiteral("-") : QString()) +
           (n >= scale ? QString::number(n / scale) : QString()) + u'.' + fraction;
}

QString money(long long cents)
{
    return bench::amount(cents, 0, false);
}

/// A whole amount of cents in dollars ("###########0").
QString dollars(long long cents)
{
    // Halves round away from zero: 12350 cents print as "124" and -12350 as "-124".
    return QString::number(std::llround(double(cents) / 100));
}

/// A percentage in percent units ("#0.##%" of its fraction): 2 prints "2%", 2.5 "2.5%".
QString rate(double percent)
{
    QString s = decimals(percent, 2, true);
    // The zero must be put in front before the trailing point is cut: 0 arrives as ".", becomes
    // "0." and then "0". In the other order nothing would be left but the percent sign.
    if (s.startsWith(u'.'))
        s.prepend(u'0');
    if (s.endsWith(u'.'))
        s.chop(1);
    return s + u'%';
}

/// The first letter of each blank-separated word in capitals, the rest in small letters.
QString properCase(const QString &text)
{
    const QString t = text.trimmed();
    QString out;
    bool start = true;
    for (const QChar c : t) {
        out += start ? c.toUpper() : c.toLower();
        // Only a blank starts a new word, so a letter after a hyphen or an apostrophe becomes
        // small: "SMITH-JONES" gives "Smith-jones".
        start = c == u' ';
    }
    return out;
}

// Cuts or pads a text with blanks to exactly n characters. The padding counts when the text is
// measured, so callers trim it where only the visible part matters.
QString fixed(const QString &text, int n)
{
    return text.size() >= n ? text.left(n) : text.leftJustified(n, u' ');
}

/// The sheets drawn straight on a QPdfWriter in twips, in the program's faces (Arial as
/// Liberation Sans, its pixel size the points in twips, unhinted, unkerned), each
/// text's top at the pen's Y and the next line its font's height below, as the bills
/// lay themselves out. The texts of the first sheets are kept for the check.
class Sheets
{
public:
    explicit Sheets(const QString &file) : m_writer(file)
    {
        // At 1440 dots an inch one unit is one twip, so every coordinate below is in twips and the
        // Letter page is 12240 by 15840. Resolution, page size and zero margins are set before the
        // painter begins, so that the first page already has them.
        m_writer.setResolution(1440);
        m_writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF()));
        m_painter.begin(&m_writer);
        m_painter.setRenderHint(QPainter::Antialiasing);
    }

    // Selects the face for the texts and measurements that follow. It must be called before the
    // first width(), height() or text, because m_face is null until then.
    void font(bool narrow, double points, bool bold, bool underline = false)
    {
        const auto key = std::tuple{narrow, points, bold, underline};
        auto it = m_fonts.find(key);
        if (it == m_fonts.end()) {
            QFont f(narrow ? QStringLiteral("Liberation Sans Narrow") : QStringLiteral("Liberation Sans"));
            // Twenty pixels a point at this resolution: 9 points become 180 units.
            f.setPixelSize(int(std::lround(points * 20)));
            f.setBold(bold);
            f.setUnderline(underline);
            f.setHintingPreference(QFont::PreferNoHinting);
            f.setKerning(false);
            // The metrics are taken for the writer and not for the screen, so measured widths are
            // in the same units as the coordinates. They are kept per face because the same few
            // faces recur on every bill.
            it = m_fonts.emplace(key, Face{f, QFontMetricsF(f, &m_writer)}).first;
        }
        // The pointer stays good when more faces are added, since a std::map does not move its
        // elements.
        m_face = &it->second;
        m_points = points;
        m_painter.setFont(m_face->font);
    }
    double points() const { return m_points; }
    double width(const QString &t) const { return t.isEmpty() ? 0 : m_face->metrics.horizontalAdvance(t); }
    double height() const { return m_face->metrics.height(); }
    void color(const QColor &c) { m_painter.setPen(c); }

    // The top of the next text, shared by all the drawing methods. put() leaves it, line() moves
    // it down by one font height, and at() and right() set it first and then move it; billCopy
    // reads it back to place what follows.
    double y = 0;

    /// A text at x on the pen's line, which stays.
    void put(const QString &t, double x)
    {
        // An empty text is neither drawn nor kept for the check, but line() still moves down, so
        // an empty field keeps its place on the sheet.
        if (t.isEmpty())
            return;
        // drawText places the baseline at the given point; adding the ascent makes y the top of
        // the text.
        m_painter.drawText(QPointF(x, y + m_face->metrics.ascent()), t);
        keep(t);
    }
    /// A text at x, and the line ends.
    void line(const QString &t, double x)
    {
        put(t, x);
        y += height();
    }
    void line() { y += height(); }
    void at(const QString &t, double x, double top)
    {
        y = top;
        line(t, x);
    }
    void right(const QString &t, double x, double top)
    {
        y = top;
        // The width is rounded to a whole twip before it is subtracted, so the text starts at a
        // whole twip whenever x is whole.
        line(t, x - whole(width(t)));
    }
    void box(double x1, double y1, double x2, double y2, double pen)
    {
        m_painter.setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)));
        // The pen is set back to black because texts are drawn with the same pen; its colour stays
        // in force until the next change.
        m_painter.setPen(Qt::black);
    }
    void rule(double x1, double y1, double x2, double pen)
    {
        m_painter.setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y1));
        m_painter.setPen(Qt::black);
    }
    void filled(double x1, double y1, double x2, double y2)
    {
        m_painter.fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)), Qt::black);
    }
    /// The bars of a Code 39 text at size points, right-aligned at x.
    void barcode(const QString &t, double points, double x, double top)
    {
        // All the bars go into one path that is filled once. The text itself is kept as well, so
        // the check covers the barcode's content although no letters are drawn.
        QPainterPath bars;
        for (const QRectF &bar : code39::bars(t, x - whole(code39::textWidth(t, points)), top, points))
            bars.addRect(bar);
        m_painter.fillPath(bars, Qt::black);
        keep(t);
    }
    void newPage()
    {
        m_writer.newPage();
        // The count starts at 1 because beginning to paint opens the first page; newPage() is
        // therefore called only between pages.
        ++m_pages;
    }
    void end() { m_painter.end(); }

    // Halves go to the even neighbour in the default rounding mode, so 10.5 gives 10 and 11.5
    // gives 12, unlike lround, which goes away from zero. The two are not interchangeable in the
    // layout.
    static double whole(double v) { return std::nearbyint(v); }

    int pages() const { return m_pages; }
    /// Texts are kept until the check's sheets are drawn.
    int keepSheets = 0;
    QStringList texts;

private:
    struct Face
    {
        QFont font;
        QFontMetricsF metrics;
    };
    void keep(const QString &t)
    {
        // Pages count from 1, so keepSheets 0 keeps nothing and 300 keeps the texts of pages 1 to
        // 300. Without this limit the list would grow with the run and add to the memory measured.
        if (m_pages <= keepSheets)
            texts << t;
    }

    // Pages deflated at the level the program's printer uses.
    print::FastPdfDeflate m_fast;
    // Members are destroyed in reverse order: the painter goes before the writer it paints on, and
    // m_fast outlives both. Keep this order of declaration.
    QPdfWriter m_writer;
    QPainter m_painter;
    std::map<std::tuple<bool, double, bool, bool>, Face> m_fonts;
    const Face *m_face = nullptr;
    double m_points = 0;
    int m_pages = 1;
};

/// What the run reads once: the district's and county's rows, the municipality's, the
/// county table's, the special taxes.
struct DistrictValues
{
    QString district, ward, taxYear;
    QString twpboro, btFlag, schoolName;
    bool hasMunicipality = false;
    // The first three stand under the collector's name, the other four under "Office Hours:".
    std::array<QString, 7> lines;
    QString discDate, face1, face2, penDate, mailDate, lastDate, taxDate;
    double lmr = 0, tmr = 0, smr = 0, s1mr = 0, td = 0, tp = 0, sd = 0, sp = 0;
    // A missing rate is told apart from a rate of 0, because levyRows lets these two rates call
    // for a row only when they are not null.
    bool lmrNull = true, tmrNull = true;
    QString s1TaxName;
    bool escrow = false;
    // Each is true only when its Millfile column holds 'E'. They decide which levies, terms and
    // totals appear on every bill of the run.
    bool countyBilled = false, twpBilled = false, schoolBilled = false;
    double countyMillage = 0, countyDebtMillage = 0, countyDiscount = 0, countyPenalty = 0;
    QString countyDebtName, countyName, claimBureau;
    std::array<std::pair<QString, double>, 3> specials; ///< the first three slots: name, millage
};

DistrictValues readDistrict(bare::Db *db)
{
    // A row of one statement, its fields by place; none when there is no row.
    const auto row = [db](const std::string &sql, const std::vector<std::string> &params,
                          const std::function<void(const Fields &)> &use) {
        bare::Stmt *s = nullptr;
        bare::prepare_v2(db, sql.c_str(), -1, &s, nullptr);
        for (size_t i = 0; i < params.size(); ++i)
            bare::bind_text(s, int(i + 1), params[i].c_str(), -1, bare::TRANSIENT);
        // The callback runs for every row returned. Callers that want only the first row must
        // guard against the later ones themselves.
        while (bare::step(s) == bare::ROW)
            use(Fields{s, 0});
        bare::finalize(s);
    };
    DistrictValues d;
    row("SELECT District, Ward FROM tbl_District", {}, [&](const Fields &f) {
        d.district = f.text(0);
        d.ward = f.text(1);
    });
    // Taken only after the statement above has filled them, as the later statements bind these two
    // values.
    const std::string dw[2] = {d.district.toStdString(), d.ward.toStdString()};
    // The district's row of the tax year (of the first year, as the program's start reads it).
    const auto date = [](const Fields &f, int i, const char *format) {
        // Only the first ten characters are parsed, so a time after the date does no harm:
        // "2024-03-01 00:00:00" with "MM/dd/yy" gives "03/01/24". A null or unreadable date gives
        // an empty text.
        const QDate day = QDate::fromString(f.text(i).left(10), Qt::ISODate);
        return day.isValid() ? day.toString(QString::fromLatin1(format)) : QString();
    };
    bool districtRead = false, countyRead = false;
    // The callback reads these columns by place, from TaxYear at 0 to BillSchool at 27. A column
    // put in the middle shifts every index after it.
    row("SELECT TaxYear, Line1, Line2, Line3, Line4, Line5, Line6, Line7, DiscDate, FaceDate1, FaceDate2, PenDate, "
        "MailDate, LastDate, TaxDate, LMR, TMR, SMR, S1MR, TD, TP, SD, SP, S1TaxName, PrintEscrow, BillCounty, "
        "BillTwp, BillSchool FROM Millfile WHERE District = ? AND Ward = ? ORDER BY TaxYear",
        {dw[0], dw[1]}, [&](const Fields &f) {
            // exchange returns the old value and sets the flag, so the first row passes and the
            // later years are skipped.
            if (std::exchange(districtRead, true))
                return;
            d.taxYear = f.text(0);
            for (int i = 0; i < 7; ++i)
                d.lines[size_t(i)] = f.text(1 + i);
            d.discDate = date(f, 8, "MM/dd/yy");
            d.face1 = date(f, 9, "MM/dd/yy");
            d.face2 = date(f, 10, "MM/dd/yy");
            d.penDate = date(f, 11, "MM/dd/yy");
            d.mailDate = date(f, 12, "MM/dd/yyyy");
            d.lastDate = date(f, 13, "MM/dd/yyyy");
            d.taxDate = date(f, 14, "MM/dd/yyyy");
            d.lmr = f.d(15);
            d.lmrNull = f.isNull(15);
            d.tmr = f.d(16);
            d.tmrNull = f.isNull(16);
            d.smr = f.d(17);
            d.s1mr = f.d(18);
            d.td = f.d(19);
            d.tp = f.d(20);
            d.sd = f.d(21);
            d.sp = f.d(22);
            d.s1TaxName = f.text(23);
            d.escrow = f.d(24) == 1;
            d.countyBilled = f.is(25, 'E');
            d.twpBilled = f.is(26, 'E');
            d.schoolBilled = f.is(27, 'E');
        });
    // The row of district '00', ward '0' carries the county's rates. The CASE puts the district's
    // tax year first and the others after it by year: for 2023 among 2022 to 2024 the order is
    // 2023, 2022, 2024. When that year is missing, the earliest one is used.
    row("SELECT SMR, S1MR, SD, SP, S1TaxName FROM Millfile WHERE District = '00' AND Ward = '0' ORDER BY CASE WHEN "
        "TaxYear = ? THEN 0 ELSE 1 END, TaxYear",
        {d.taxYear.toStdString()}, [&](const Fields &f) {
            if (std::exchange(countyRead, true))
                return;
            // In this row the columns that hold the school's rates for a district are read as the
            // county's: SMR is its millage, S1MR its debt millage, SD and SP its discount and
            // penalty.
            d.countyMillage = f.d(0);
            d.countyDebtMillage = f.d(1);
            d.countyDiscount = f.d(2);
            d.countyPenalty = f.d(3);
            d.countyDebtName = fixed(f.text(4), 10);
        });
    row("SELECT Twpboro, BTFlag, SchoolName FROM tbl_Twpboro WHERE District = ? AND Ward = ?", {dw[0], dw[1]},
        [&](const Fields &f) {
            // Stays false when no row matches; the municipality's texts are then empty and the
            // bill is laid out with "TOWNSHIP".
            d.hasMunicipality = true;
            d.twpboro = f.text(0);
            d.btFlag = f.text(1);
            d.schoolName = f.text(2);
        });
    row("SELECT County, Addr2, City, State, ZipCode FROM tbl_County", {}, [&](const Fields &f) {
        // Rows are read until one has a county name that is not blank; the later ones are then
        // passed over.
        if (!d.countyName.isEmpty())
            return;
        d.countyName = fixed(f.text(0), 30).trimmed();
        d.claimBureau = f.text(1).trimmed() + QStringLiteral(", ") + f.text(2).trimmed() + QStringLiteral(", ") +
                        f.text(3) + QStringLiteral(".  ") + f.text(4);
    });
    // An unfilled slot has a label of ten blanks and a rate of 0, so levyRows leaves it out unless
    // the bill itself carries an amount for it.
    for (auto &s : d.specials)
        s = {QString(10, u' '), 0};
    size_t slot = 0;
    row("SELECT Desc1, Mill FROM Spectax WHERE District = ? AND Ward = ? ORDER BY TaxKey, Desc1", {dw[0], dw[1]},
        [&](const Fields &f) {
            // Only the first three taxes by TaxKey and Desc1 find a slot; further rows are
            // ignored. Slot 0 goes with S1Face, slot 1 with S2Face and slot 2 with S3Face.
            if (slot < d.specials.size())
                d.specials[slot++] = {fixed(f.text(0).toUpper(), 10), f.d(1)};
        });
    return d;
}

/// One row of the amounts table.
struct Levy
{
    QString label;
    // Without a value the rate column stays empty, which differs from a rate of 0, printed as
    // ".000 ML".
    std::optional<double> millage;
    // When false only the label and perhaps the rate are printed, and the row adds nothing to the
    // totals.
    bool amounts = false;
    long long discount = 0, face = 0, penalty = 0;
};

/// The levy rows of a bill, in print order, by the bills' rules.
std::vector<Levy> levyRows(const DistrictValues &d, const Fields &b)
{
    std::vector<Levy> rows;
    const auto row = [&](const QString &label, std::optional<double> mill, std::initializer_list<int> faces) {
        // One printed row may join several columns. {County, C1Face} adds columns 0 and 1 for the
        // face, 10 and 11 for the discount, 20 and 21 for the penalty.
        Levy l{label, mill, true, 0, 0, 0};
        for (int f : faces) {
            l.discount += b.c(Faces + f);
            l.face += b.c(f);
            l.penalty += b.c(2 * Faces + f);
        }
        rows.push_back(l);
    };
    const auto nonZero = [&](std::initializer_list<int> faces) {
        // It is the sum that is tested, not each amount: 500 and -500 cents count as zero. A null
        // in any of the columns makes the answer false, whatever the others hold.
        long long sum = 0;
        for (int f : faces) {
            if (b.isNull(f))
                return false;
            sum += b.c(f);
        }
        return sum != 0;
    };
    const QString municipal = d.btFlag == u"C"   ? QStringLiteral("CITY")
                              : d.btFlag == u"B" ? QStringLiteral("BOROUGH")
                                                 : QStringLiteral("TOWNSHIP");
    if (d.countyBilled) {
        // The library rate counts towards the decision to print the row, but the rate shown is the
        // county's own. With a null library rate only the amounts can call for the row.
        if (nonZero({County, C1Face}) || (!d.lmrNull && d.lmr + d.countyMillage != 0))
            row(QStringLiteral("COUNTY"), d.countyMillage, {County, C1Face});
        // The library line shows its rate alone, without amounts.
        if (!d.lmrNull && d.lmr > 0)
            rows.push_back({QStringLiteral("CNTY LIBRARY"), d.lmr, false, 0, 0, 0});
        if (nonZero({C2Face}) || d.countyDebtMillage != 0)
            row(d.countyDebtName, d.countyDebtMillage, {C2Face});
    }
    if (d.twpBilled) {
        // For district and ward that join to "130" the first special tax is folded into the
        // municipal row, both amount and rate. Its own line then prints the label only, so the
        // amount is not counted twice in the totals.
        const bool folded = d.district + d.ward == u"130";
        // This municipality gets no municipal row, but its special taxes are still listed.
        // billCopy makes the same test to leave its discount and penalty out of the terms.
        const bool countyCity = d.hasMunicipality && d.twpboro.left(10) == u"Quarrytown";
        if ((nonZero({Twp}) || (!d.tmrNull && d.tmr != 0)) && !countyCity) {
            if (folded)
                row(municipal, d.tmr + d.specials[0].second, {Twp, S1Face});
            else
                row(municipal, d.tmr, {Twp});
        }
        if (nonZero({S1Face}) || d.specials[0].second != 0) {
            if (folded)
                rows.push_back({d.specials[0].first, std::nullopt, false, 0, 0, 0});
            else
                row(d.specials[0].first, d.specials[0].second, {S1Face});
        }
        if (b.c(S2Face) != 0 || d.specials[1].second != 0)
            row(d.specials[1].first, d.specials[1].second, {S2Face});
        if (b.c(S3Face) != 0 || d.specials[2].second != 0)
            row(d.specials[2].first, d.specials[2].second, {S3Face});
    }
    if (d.schoolBilled) {
        // The school row shows the tax before the reduction: School plus ExcFace. billCopy takes
        // ExcFace off again below the rows, so with 900.00 and 100.00 the row shows 1000.00, the
        // reduction -100.00, and 900.00 goes into the total.
        if (b.c(School) != 0 || d.smr != 0)
            row(QStringLiteral("SCHOOL"), d.smr, {School, ExcFace});
        if (b.c(Sch1Face) != 0 || d.s1mr != 0)
            row(d.s1TaxName, d.s1mr, {Sch1Face});
    }
    return rows;
}

/// One copy of a real-estate bill from top, as the program lays it out; returns the
/// bottom of its return box and sets bottom to its last line's.
double billCopy(Sheets &p, const DistrictValues &d, const QString &today, const Fields &m, const Fields &b,
                const Fields &n, double top, bool lower, double &bottom)
{
    // The heading.
    p.filled(500, top + 600, 11050, top + 950);
    p.font(false, 11, true);
    // White on the bar filled above, so the bar must be drawn first. The colour outlives a change
    // of font and is set back to black after the title.
    p.color(Qt::white);
    const QString title = QStringLiteral("REAL ESTATE TAX NOTICE FOR TAX YEAR ") + d.taxYear + QStringLiteral(" - ") +
                          d.twpboro.trimmed();
    p.at(title, 500 + (10550 - Sheets::whole(p.width(title))) / 2.0, top + 650);
    p.color(Qt::black);
    p.font(false, 9, true);
    p.at(QStringLiteral("Payable To:"), 500, top + 1025);
    // A name ending in "Township", in capitals or not, loses that word: "SPRING TOWNSHIP" gives
    // "Spring Twp Tax Coll.". Other names keep all their words before " Tax Coll.". The result is
    // padded to 40 characters, which is why its trailing blanks are removed before it is measured
    // below.
    const QString name = fixed(d.twpboro, 30).trimmed();
    const QString stored = d.twpboro.trimmed();
    const QString collector = fixed(name.size() >= 8 && properCase(name.right(8)) == u"Township"
                                        ? properCase(stored.left(std::max<qsizetype>(0, stored.size() - 8))) +
                                              QStringLiteral(" Twp Tax Coll.")
                                        : properCase(stored) + QStringLiteral(" Tax Coll."),
                                    40);
    p.line(collector, 600);
    for (int i = 0; i < 3; ++i)
        p.line(d.lines[size_t(i)], 600);
    double headingBottom = p.y;
    double needed = 0, widest = 0;
    for (const QString &s : {collector, d.lines[0], d.lines[1], d.lines[2]}) {
        QString inked = s;
        while (inked.endsWith(u' '))
            inked.chop(1);
        // Measured while the bold face of these lines is still selected: the right edge of the
        // visible text plus a gap of 100.
        needed = std::max(needed, Sheets::whole(600 + p.width(inked) + 100));
    }
    p.font(false, 9, false);
    for (const QString &s : {collector, d.lines[0], d.lines[1], d.lines[2]})
        widest = std::max(widest, Sheets::whole(p.width(s.trimmed())));
    // The hours start 1000 beyond the widest line in plain type, at most at 4000, but never inside
    // the bold text. Widest 2000 and needed 2900 give 3000; widest 3600 and needed 4600 give 4600.
    const double hoursX = std::max(std::min(widest + 1000, 4000.0), needed);
    p.at(QStringLiteral("Office Hours:"), hoursX, top + 1025);
    for (int i = 3; i < 7; ++i)
        p.line(d.lines[size_t(i)], hoursX + 100);
    headingBottom = std::max(headingBottom, p.y);
    p.font(false, 9, true);
    // The county's name ends at the right edge 11050, and the bill number below starts at the
    // name's left edge, so this width places both.
    const double countyWidth = Sheets::whole(p.width(d.countyName));
    p.at(d.countyName, 11050 - countyWidth, top + 1025);
    p.font(false, 12, true);
    p.at(QStringLiteral("BILL # ") + m.text(BillNo), 11050 - countyWidth, p.y + 50);
    // Takes back the 50 added above the bill number, so that lineY counts only the heights of the
    // two lines.
    p.y -= 50;
    double lineY = Sheets::whole(p.y);
    // The barcode's own line (1.5 of its 14 points), then the table below both columns.
    double tableTop = Sheets::whole(std::max(lineY + code39::lineHeight(14), std::ceil(headingBottom) + 15 - 50));
    // The asterisks are Code 39's start and stop characters. The year is that of the computer's
    // clock, not the tax year: in 2025, district "07" and control "0123" give "*(2025070123*".
    const QString code = QStringLiteral("*(20") + today + m.text(District) + m.text(Control) + u'*';
    p.barcode(code, 10, 11050, lineY + 150);

    // The table's frame, headings and rate lines.
    std::vector<Levy> rows = levyRows(d, b);
    // ExcFace is set against the school tax, so the reduction appears only when the school is
    // billed.
    const bool reduction = d.schoolBilled && b.c(ExcFace) != 0;
    p.font(false, 9, false);
    const double row = p.height();
    // A dry run of the rows before anything of the table is drawn, because the frame's height
    // depends on it. 650 is the first row's offset from the table's top and 1850 that of the
    // total; the rounding after each row matches the loop that prints them.
    double fit = 650;
    for (size_t i = 0; i < rows.size(); ++i)
        fit = Sheets::whole(fit + row);
    // The blank line before the reduction is allowed only when the rows alone end above the total.
    const bool gap = fit <= 1850;
    if (reduction)
        fit += (gap ? 3 : 2) * row;
    // What does not fit pushes down the total, the frame's bottom and everything under the table.
    // With rows 200 high, five levies reach 1650; the gap and the reduction's two lines add 600,
    // which makes 2250 and a shift of 400.
    const double shift = std::max(0.0, std::ceil(fit) - 1850);

    p.y = tableTop;
    p.font(true, 8, true);
    // From here on tableTop is the top edge of the frame, and the offsets below are counted from
    // it.
    tableTop = Sheets::whole(p.y + 50);
    const double tt = tableTop;
    // From 500 the columns end at 2000, 3100, 4500, 5900 and 7300. The texts' positions below are
    // fixed numbers that go with these edges, and centred() takes the last three columns' width of
    // 1400 for granted.
    const double widths[] = {1500, 1100, 1400, 1400, 1400};
    // The first pass draws the heading cells, 575 high, the second the cells below, 1525 high plus
    // the shift, so the frame ends 2100 plus the shift under its top.
    for (int r = 0; r < 2; ++r) {
        double x = 500;
        for (double w : widths) {
            p.box(x, r == 0 ? tt : tt + 575, x + w, r == 0 ? tt + 575 : tt + 575 + 1525 + shift, 3 * 2.4);
            x += w;
        }
    }
    const auto centred = [&](const QString &t, double left, double y) {
        p.at(t, left + (1400 - Sheets::whole(p.width(t))) / 2.0, y);
    };
    lineY = tt + 25;
    centred(QStringLiteral("DISCOUNT AMOUNT"), 3100, lineY);
    centred(QStringLiteral("FACE AMOUNT"), 4500, lineY);
    centred(QStringLiteral("PENALTY AMOUNT"), 5900, lineY);
    lineY = Sheets::whole(p.y);
    p.font(true, 9, true);
    p.at(QStringLiteral("TAXES"), 975, lineY);
    p.at(QStringLiteral("TAX RATE"), 2150, lineY);
    p.font(true, 8, true);
    centred(QStringLiteral("Until ") + d.discDate, 3100, lineY);
    centred(QStringLiteral("Between ") + d.face1, 4500, lineY);
    centred(QStringLiteral("Starting ") + d.penDate, 5900, lineY);
    lineY = Sheets::whole(p.y);
    centred(QStringLiteral("And ") + d.face2, 4500, lineY);

    p.font(false, 9, true);
    p.at(QStringLiteral("MAILING DATE: ") + d.mailDate, 7500, tableTop);
    p.font(true, 8, true);
    const QString municipal = d.btFlag == u"C"   ? QStringLiteral("City")
                              : d.btFlag == u"B" ? QStringLiteral("Boro")
                                                 : QStringLiteral("Twp");
    // The same test as in levyRows, so the terms do not name a levy that has no row.
    const bool countyCity = d.hasMunicipality && d.twpboro.left(10) == u"Quarrytown";
    QString discount, penalty;
    const struct
    {
        bool on;
        QString name;
        double d, p;
    } parts[] = {{d.countyBilled, QStringLiteral("County"), d.countyDiscount, d.countyPenalty},
                 {d.twpBilled && !countyCity, municipal, d.td, d.tp},
                 {d.schoolBilled, QStringLiteral("School"), d.sd, d.sp}};
    for (const auto &part : parts) {
        if (!part.on)
            continue;
        // The heading word goes in front of the first levy billed and a comma before the others:
        // "Discount: County @ 2%, School @ 2%". With nothing billed both texts are empty and only
        // their lines are spent.
        discount += (discount.isEmpty() ? QStringLiteral("Discount: ") : QStringLiteral(", ")) + part.name +
                    QStringLiteral(" @ ") + rate(part.d);
        penalty += (penalty.isEmpty() ? QStringLiteral("Penalty: ") : QStringLiteral(", ")) + part.name +
                   QStringLiteral(" @ ") + rate(part.p);
    }
    p.line(discount, 7500);
    p.line(penalty, 7500);

    // The levy rows, the reduction and the total.
    long long totals[3] = {0, 0, 0};
    // Must stay the same offset as the one fit starts from, or the reserved height no longer
    // matches the rows.
    lineY = tableTop + 650;
    p.font(false, 9, false);
    for (const Levy &l : rows) {
        p.at(l.label, 600, lineY);
        if (l.millage)
            p.right(decimals(*l.millage, 3) + QStringLiteral(" ML"), 3000, lineY);
        if (l.amounts) {
            // Each amount ends 50 inside its column's right edge: 4450, 5850 and 7250 against
            // 4500, 5900 and 7300.
            p.right(money(l.discount), 4450, lineY);
            p.right(money(l.face), 5850, lineY);
            p.right(money(l.penalty), 7250, lineY);
            totals[0] += l.discount;
            totals[1] += l.face;
            totals[2] += l.penalty;
        }
        lineY = Sheets::whole(p.y);
    }
    if (reduction) {
        p.y = lineY;
        if (gap)
            p.line();
        p.line(QStringLiteral("PROPERTY TAX"), 550);
        // put() leaves y and each right() moves it, so the line's top is saved to keep the label
        // and the three amounts level.
        const double y = p.y;
        p.put(QStringLiteral("REDUCTION"), 550);
        const long long r[3] = {b.c(Faces + ExcFace), b.c(ExcFace), b.c(2 * Faces + ExcFace)};
        for (int k = 0; k < 3; ++k) {
            p.right(u'-' + money(r[k]), 4450 + 1400 * k, y);
            // Takes out the ExcFace share that the school row added, for the discount, face and
            // penalty alike.
            totals[k] -= r[k];
        }
    }
    const double totalY = tableTop + 1850 + shift;
    p.at(QStringLiteral("TOTAL TAX DUE"), 550, totalY);
    for (int k = 0; k < 3; ++k)
        p.right(money(totals[k]), 4450 + 1400 * k, totalY);
    p.font(false, 8, false);
    // The property block begins beside the table's first rows, one line of the 8 point type below
    // this offset. Setting y is needed because the total has just moved it far down.
    p.y = tableTop + 600;
    p.line();

    // The property block.
    p.font(false, 10, true);
    p.line(QStringLiteral("Control #: ") + m.text(District) + u'-' + m.text(Ward) + u'-' + m.text(Control), 7750);
    p.font(false, 8, false);
    p.line(QStringLiteral("Map #: ") + fixed(m.text(Desc1).trimmed(), 30), 7750);
    p.line(d.twpboro, 7750);
    // An empty line takes the school's place when it is not billed, so the lines below do not move
    // up.
    p.line(d.schoolBilled ? d.schoolName : QString(), 7750);
    p.line(m.text(Desc2), 7750);
    p.line(m.text(Desc3), 7750);
    QString deed = m.text(DeedRef).trimmed();
    // A lone slash is a deed reference with nothing on either side and prints as empty.
    if (deed == u"/")
        deed.clear();
    QString acreage;
    // Null leaves the acreage blank, whereas 0 prints "0". Whole numbers carry no point and others
    // up to three decimals: 12, 12.5, .25.
    if (!m.isNull(Acreage)) {
        const double a = m.d(Acreage);
        acreage = a == std::trunc(a) ? QString::number(a, 'f', 0) : decimals(a, 3, true);
    }
    p.line(QStringLiteral("Acreage: ") + acreage + QStringLiteral("          Deed Ref: ") + deed, 7750);
    p.line();
    const long long land = b.c(AssLand), impr = b.c(AssImpr);
    const auto labelled = [&](const QString &label, long long cents, double right) {
        // Saved before the label so that the figure stands on the same line; right() then ends the
        // line for the next one.
        const double y = p.y;
        p.put(label, 7750);
        p.right(dollars(cents), right, y);
    };
    labelled(QStringLiteral("ASSESSED LAND -"), land, 10250);
    labelled(QStringLiteral("ASSESSED IMPR -"), impr, 10250);
    labelled(QStringLiteral("ASSESSED TOTAL -"), land + impr, 10250);
    p.line();
    const long long hs = b.c(HSExclusion), fs = b.c(FSExclusion);
    // Both exclusions must be present, with a sum above 0, and the school billed; one null is
    // enough to leave out this whole part.
    if (!b.isNull(HSExclusion) && !b.isNull(FSExclusion) && hs + fs > 0 && d.schoolBilled) {
        labelled(QStringLiteral("ACT 1 EXCLUSION -"), -(hs + fs), 10900);
        labelled(QStringLiteral("ACT 1 ADJUSTED TOTAL -"), land + impr - hs - fs, 10900);
        p.font(false, 9, false);
        // The summary goes under the table, 75 below the frame's bottom, on a level with the
        // addressee at the left. The shift keeps it clear of a longer table.
        p.y = tableTop + 2175 + shift;
        const auto summary = [&](const QString &label, long long cents) {
            const double y = p.y;
            p.put(label, 4500);
            p.right(dollars(cents), 7300, y);
        };
        summary(QStringLiteral("Homestead Exclusion"), hs);
        summary(QStringLiteral("Farmstead Exclusion"), fs);
        // The underscores are raised by 150 to sit close under the figures; right() then moves
        // down one line from there, which places the total beneath them.
        p.right(QStringLiteral("________"), 7300, p.y - 150);
        summary(QStringLiteral("Total Act 1 Exclusion"), hs + fs);
        p.line();
    }

    // The addressee, the terms, the label and the return box.
    const double addresseeTop = tableTop + 2175 + shift;
    p.font(false, 9, false);
    p.at(QStringLiteral("Taxes are due and payable and "), 500, addresseeTop);
    p.line(QStringLiteral("payment is requested from:"), 500);
    p.y += 75;
    p.font(false, 9, true);
    p.line(n.text(Name).toUpper(), 750);
    // Empty lines of the address are closed up and counted. The same number of blank lines follows
    // the city, so the address takes the same height for every owner and the parts below keep
    // their place.
    int missing = 0;
    for (const QString &s : {n.text(CoOwner).toUpper(), n.text(Addr1), n.text(Addr2)}) {
        if (s.trimmed().isEmpty())
            ++missing;
        else
            p.line(s, 750);
    }
    // Addresses may be stored with trailing blanks; cutting them leaves one blank between city and
    // state.
    QString city = n.text(City);
    while (city.endsWith(u' '))
        city.chop(1);
    p.line(city + u' ' + n.text(State) + QStringLiteral("  ") + n.text(ZipCode) + u' ' + n.text(ZipCode2), 750);
    const double lastLine = p.y;
    for (int i = 0; i < missing; ++i)
        p.line();
    const double b5 = p.y;
    p.font(false, 9, false);
    const double escrowTop = b5 + 150;
    // Starts 100 higher than the full address would allow, but never above the end of the lines
    // printed. With all lines filled lastLine equals b5, and the text starts right there.
    p.y = std::max(b5 - 100, lastLine);
    p.line(QStringLiteral("Pay Tax Collector before ") + d.lastDate, 500);
    p.line(QStringLiteral("On or after ") + d.taxDate + QStringLiteral(", taxes are payable to Tax Claim Bureau,"),
           500);
    p.line(d.claimBureau, 500);
    const double labelLine = Sheets::whole(p.y);
    // The lower copy is the collector's wherever it stands, even at the top of a page of its own.
    // The first copy is labelled for the taxpayer only while its label lies in the upper half,
    // above 7920.
    const QString label = labelLine < 15840 / 2 && !lower ? QStringLiteral("TAXPAYER OR MORTGAGE HOLDER COPY")
                                                          : QStringLiteral("TAX COLLECTOR COPY");
    const auto boxed = [&](const QString &t, double x, double y, double h) {
        p.box(x, y, x + Sheets::whole(p.width(t)) + 100, y + h, 3 * 2.4);
        p.at(t, x + 50, y + 25);
    };
    p.font(false, 10, true);
    boxed(label, 500, labelLine + 100, 275);
    const double f = Sheets::whole(p.y) + 100;
    p.font(false, 9, true);
    boxed(QStringLiteral("Return both copies with a self addressed stamped envelope for receipt"), 500, f, 250);
    p.font(false, 9, false);
    // Taken before the captions and the escrow note are drawn, as those move y. The caller places
    // the tear line from this value, not from y.
    bottom = Sheets::whole(p.y);
    p.rule(7000, f, 11000, 3 * 2.4);
    p.at(QStringLiteral("Amount Paid"), 7000, f);
    p.at(QStringLiteral("Date"), 8500, f);
    p.at(QStringLiteral("Tax Collector"), 9950, f);
    if (d.escrow) {
        p.font(false, 9, false, true);
        const QString note = QStringLiteral("If taxes are escrowed, forward bill to mortgage holder for payment");
        const double w = Sheets::whole(p.width(note));
        // The box ends at the right margin and grows to the left with the note's width, leaving 50
        // on each side of the text.
        p.box(10950 - w, escrowTop, 11050, escrowTop + 250, 3 * 2.4);
        p.at(note, 11000 - w, escrowTop + 25);
    }
    return f + 250;
}

/// The bills drawn straight, as many sheets as the run prints: one page a bill with both
/// copies and the tear line between them (the lower copy on a page of its own when it
/// does not fit), from the rows read bare. The texts of the first checked sheets are
/// kept in texts.
double bareRun(const QString &path, const QString &pdf, int checked, QStringList &texts, long long &bills)
{
    bare::Db *db = nullptr;
    bare::open(bench::connectionString(path), &db);
    // The connection is no part of the run: the program's is open before it.
    QElapsedTimer t;
    t.start();
    // Inside the measured time: reading the district's values is counted as part of the run.
    const DistrictValues d = readDistrict(db);
    const QString today = QDate::currentDate().toString(QStringLiteral("yy"));
    bare::Stmt *master = nullptr;
    // The order of the three lists fixes the offsets used for the views below. The sort by ZIP
    // code, with the bill number last, must match the program's order, or the check of the texts
    // compares different bills.
    const std::string masterSql = "SELECT " + columnList(OwnColumns) + ", " + columnList(AmountColumns) + ", " +
                                  columnList(NameColumns) + " FROM ZRMaster ORDER BY ZipCode, ZipCode2, BillNo";
    bare::prepare_v2(db, masterSql.c_str(), -1, &master, nullptr);
    bench::LatestRows latest(db, columnList(AmountColumns), columnList(NameColumns));

    Sheets p(pdf);
    p.keepSheets = checked;
    const QString tear = QString(16, u'>') + QStringLiteral(" TEAR ALONG THIS LINE ") + QString(10, u'>') +
                         QString(10, u'<') + QStringLiteral(" TEAR ALONG THIS LINE ") + QString(16, u'<');
    // A view on the statement, not a copy of a row: made once before the first step, it reads
    // whichever row is current.
    const Fields m{master, 0};
    bills = 0;
    while (bare::step(master) == bare::ROW) {
        // A bill flagged 'A' reads its amounts from its snapshot when one is found, otherwise from
        // the master row. Both name the columns in the same order and differ only in the offset,
        // so billCopy uses the same indices for either. Names and addresses follow the same
        // pattern.
        const Fields b = m.is(AdjFlag, 'A') && latest.snapshotOf(m.raw(BillNo)) ? Fields{latest.snapshot, 0}
                                                                                : Fields{master, OwnCount};
        const Fields n = m.is(CAddrFlag, 'A') && latest.addressOf(m.raw(BillNo))
                             ? Fields{latest.address, 0}
                             : Fields{master, OwnCount + AmountCount};
        // A bill whose billed faces come to 0 is passed over unless the school is billed.
        long long total = 0;
        const auto add = [&](bool billed, std::initializer_list<int> faces) {
            for (int f : faces)
                total += billed ? b.c(f) : 0;
        };
        add(d.countyBilled, {County, C1Face, C2Face});
        add(d.twpBilled, {Twp, S1Face, S2Face, S3Face});
        add(d.schoolBilled, {School, Sch1Face});
        // Decided before a page is opened, so a bill passed over leaves no blank sheet and is not
        // counted.
        if (total == 0 && !d.schoolBilled)
            continue;
        if (bills > 0)
            p.newPage();
        double bottom = 0;
        const double end = billCopy(p, d, today, m, b, n, 50, false, bottom);
        const double lineY = bottom + 100;
        p.font(false, 10, true);
        // Where the lower copy would start if the tear line were drawn here. The 550 is taken off
        // because a copy's first ink lies 600 below its top, so the black bar comes 50 under the
        // tear line.
        const double lowerTop = std::lround(lineY + p.height()) - 550;
        // Both copies have the same height, end - 50, so the first tells whether the second fits.
        // With end 7700 and lowerTop 7455 it would reach 15105 and fits; with 8300 and 8055 it
        // would reach 16305, past the page's 15840.
        if (lowerTop + (end - 50) <= 15840) {
            p.at(tear, std::round((10550 - std::round(p.width(tear))) / 2) + 500, lineY);
            billCopy(p, d, today, m, b, n, std::lround(p.y) - 550, true, bottom);
        } else {
            p.newPage();
            billCopy(p, d, today, m, b, n, 50, true, bottom);
        }
        ++bills;
    }
    // Ending the painter finishes the PDF file, so the cost of writing it falls within the
    // measured time.
    p.end();
    texts = p.texts;
    bare::finalize(master);
    latest.finalize();
    const double elapsed = seconds(t);
    bare::close(db);
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    // Unbuffered, so each figure appears as soon as it is known, even when the output goes to a
    // file or a pipe.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // Qt reads the platform when the application object is made, so this must come first. No
    // display is then needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int parcels = bench::intOption(args, "--parcels", 10000);
    QTemporaryDir tmp;
    // The program's PDF files go where TAXCOLLECTOR_PDFFOLDER says, kept; else they go away.
    if (qEnvironmentVariableIsEmpty("TAXCOLLECTOR_PDFFOLDER"))
        qputenv("TAXCOLLECTOR_PDFFOLDER", tmp.path().toUtf8());
    const QString path = bench::databaseFor(args, tmp, parcels);
    if (path.isEmpty())
        return 1;

    MainConnection.open(bench::connectionString(path));
    db::Connection &c = MainConnection;
    CurrentTaxYear =
        c.scalar(QStringLiteral("SELECT TaxYear FROM Millfile ORDER BY District, Ward, TaxYear LIMIT 1")).toString();
    LoadDistrictContext();
    // The table is left with a single row, which sends the Letter printer to "PDF File".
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
        // Only the click is timed; showing the window and setting its options are left out.
        w.cmdOK_Click();
        const double took = seconds(t);
        // The last box tells whether the run came to its end. With no box at all value() gives an
        // empty text, which is reported too. The time is returned in either case.
        if (dialogs.texts().value(dialogs.texts().size() - 1) != QStringLiteral("Printing Complete."))
            std::printf("unexpected boxes: %s\n", qPrintable(dialogs.texts().join(QStringLiteral(" | "))));
        // Cleared so that the next run is judged by its own boxes.
        dialogs.clear();
        return took;
    };

    // The program's sheets of the first bills, recorded, for the bare side's check.
    RecordingSurface recording;
    print::setPrinterSurfaceForTesting(&recording);
    run(std::min(bills, CheckedBills));
    // The printer's own surface must be back before the timed runs, which would otherwise be
    // recorded instead of written to a PDF file.
    print::setPrinterSurfaceForTesting(nullptr);

    // At least one bill, so that a very small database still gives a run to measure.
    const int tenth = std::max(1, bills / 10);
    // The tenth goes before the whole run: the peak never falls, so only in this order does the
    // difference show what the further bills added.
    const double part = run(tenth);
    const double peakTenth = peakMegabytes();
    std::printf("  %d bills: %.1f s, %.0f bills/s, peak memory %.0f MB\n", tenth, part, tenth / part, peakTenth);
    const double program = run(bills);
    const double peakWhole = peakMegabytes();
    std::printf("  %d bills: %.1f s, %.0f bills/s, peak memory %.0f MB (%+.0f MB over the tenth)\n", bills, program,
                bills / program, peakWhole, peakWhole - peakTenth);

    QStringList bareTexts;
    long long sheets = 0;
    // The number of sheets kept is the number of bills recorded above, so the two lists of texts
    // can be compared from the start.
    const double bare =
        bareRun(path, tmp.filePath(QStringLiteral("bare.pdf")), std::min(bills, CheckedBills), bareTexts, sheets);
    // The peak is the whole process's, so the figure here already includes the program's runs and
    // cannot be lower than theirs.
    std::printf("  bare: %lld sheets, %.0f sheets/s, peak memory %.0f MB\n", sheets, sheets / bare, peakMegabytes());
    // A difference is only printed; it changes neither the figures nor the exit code.
    std::printf("  first difference of the first %d bills' texts (%lld of the program's, %lld bare): %s\n",
                std::min(bills, CheckedBills), static_cast<long long>(recording.texts().size()),
                static_cast<long long>(bareTexts.size()),
                qPrintable(bench::firstDifference(recording.texts(), bareTexts)));
    std::printf("real-estate tax bills, ZIP-code order, early billing, %d bills to \"PDF File\":\n", bills);
    bench::ratioLine("taxbills_pdf", program, bare);
    for (Form *f : Form::loadedForms())
        f->Unload();
    // No event loop runs here, so deletions that were put off are carried out by hand, while the
    // connection is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MainConnection.close();
    return 0;
}
