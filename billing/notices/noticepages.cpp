/*
 * Draws a second notice by moving one cursor down a DrawingSurface, with the wording, optional
 * lines and amounts chosen from a NoticeState that is only read. PrintNoticeHeading draws the
 * whole notice page, going on into the column heads and then the amounts table; the mailer page
 * stands by itself. Each page function makes its own Pen over the same surface, so cursor and font
 * pass from one to the next through the surface. Most blocks start at a fixed height, so a change
 * in one rarely moves the next, but the table starts wherever the heads leave the cursor.
 */
#include "noticepages.h"

#include "billcopy.h"
#include "drawingsurface.h"
#include "noticeamounts.h"
#include "publicfunctions.h"

#include <cmath>

namespace notices {

namespace {

using data::BillKind;

/// The pages' pen: positions in the notice's own coordinates, each shifted by the
/// typed margins on its way to the surface, whose origin stays at the corner.
class Pen
{
public:
    // The surface is held by reference and must outlive the pen, while the margins are copied, so
    // a later change of the state's margins does not reach a pen already made.
    Pen(DrawingSurface &p, const NoticeState &s) : m_p(p), m_left(s.leftMargin), m_top(s.topMargin) {}

    /// Arial at a size, bold or not.
    void font(double points, bool bold)
    {
        m_p.setFontName(QStringLiteral("ARIAL"));
        m_p.setFontSize(points);
        m_p.setFontBold(bold);
    }
    // Reading takes the top margin off and setY adds it back, so a height read here can be offset
    // and set again without counting the margin twice.
    double y() const { return m_p.CurrentY() - m_top; }
    void setY(double y) { m_p.setCurrentY(y + m_top); }
    /// Prints text at x and ends the line.
    void line(double x, const QString &text)
    {
        m_p.setCurrentX(x + m_left);
        m_p.PrintLine(text);
    }
    // An empty line is as high as the current font, so the font has to be set before the gap is
    // made.
    void emptyLines(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            m_p.PrintLine();
    }
    /// A line centred on X 5775: X = (10550 - W) / 2 + 500, W the width in whole twips.
    void centred(const QString &text) { line((10550 - std::round(m_p.TextWidth(text))) / 2 + 500, text); }
    /// A cell whose right edge stands at right; the last cell of a row ends the line.
    void cell(double right, const QString &text, bool last = false)
    {
        // The width is measured in the current font. A text wider than its column runs left into
        // the cell before it, as nothing is cut.
        m_p.setCurrentX(right - m_p.TextWidth(text) + m_left);
        if (last)
            m_p.PrintLine(text);
        else
            m_p.Print(text);
    }
    /// A straight line between two points, at a pen width in printer pixels.
    void rule(double x1, double y1, double x2, double y2, int width)
    {
        m_p.setDrawWidth(width);
        m_p.Line(x1 + m_left, y1 + m_top, x2 + m_left, y2 + m_top);
    }

private:
    DrawingSurface &m_p;
    double m_left, m_top;
};

bool realEstate(const NoticeState &s)
{
    return s.kind == BillKind::RealEstate;
}

bool blank(const db::Recordset &row, const char *column)
{
    // A column holding only spaces counts as blank, so a padded field takes no line on the page.
    return text(row, column).trimmed().isEmpty();
}

/// City without its trailing blanks, State, ZipCode and ZipCode2 as stored.
QString cityLine(const db::Recordset &row)
{
    // Only blanks at the end of the city go, so a padded "MILLTOWN  " with "PA", "17000" and
    // "1234" gives "MILLTOWN PA  17000 1234".
    QString city = text(row, "City");
    while (city.endsWith(u' '))
        city.chop(1);
    return city + u' ' + text(row, "State") + QStringLiteral("  ") + text(row, "ZipCode") + u' ' +
           text(row, "ZipCode2");
}

QString collectorTitle(const NoticeState &s)
{
    // Name and row both come from the municipality last loaded into the state, which the run
    // replaces when it comes to another district or ward.
    return taxbills::CollectorTitle(s.municipalityName, text(s.municipalityRow, "Twpboro"));
}

/// The notice text between the address block and the collector's address, and after it.
struct NoticeTexts
{
    QStringList opening;  ///< from the legal line to "TAXES MUST BE PAID TO ..."
    QString contact;      ///< before Line1
    QString telephoneEnd; ///< after the telephone number
    QStringList closing;  ///< after the telephone line
};

NoticeTexts noticeTexts(BillKind kind)
{
    // The sentences run on from opening into contact and from telephoneEnd into closing, so the
    // pieces of one kind have to be changed together. Both kinds take nine lines, 6 + 3 for real
    // estate and 7 + 2 for per capita, so the text ends at the same height on either notice.
    const QString quote(u'"');
    if (kind == BillKind::RealEstate)
        return {{QStringLiteral("THE LAW REQUIRES THAT THE FOLLOWING NOTICE BE SENT TO YOU."), QString(),
                 QStringLiteral("YOUR REAL ESTATE TAXES HAVE NOT BEEN PAID ON TIME AND A PENALTY HAS"),
                 QStringLiteral("BEEN ADDED TO THE AMOUNT YOU OWE. IF NOT PAID BY DECEMBER 31, YOUR"),
                 QStringLiteral("REAL ESTATE TAXES WILL BE DELINQUENT. AFTER DECEMBER 31, DELINQUENT"),
                 QStringLiteral("TAXES MUST BE PAID TO ") + quote + QStringLiteral("TAX CLAIM BUREAU") + quote +
                     QStringLiteral(". IF YOU HAVE ANY")},
                QStringLiteral("QUESTIONS, PLEASE CONTACT "),
                QStringLiteral(". IF YOUR REAL ESTATE TAXES ARE TO BE PAID"),
                {QStringLiteral("FROM AN ESCROW ACCOUNT ESTABLISHED IN CONNECTION WITH YOUR MORTGAGE,"),
                 QStringLiteral("YOU SHOULD CONTACT THE COMPANY MANAGING YOUR ESCROW ACCOUNT."), QString()}};
    return {{QStringLiteral("YOU ARE BEING PROVIDED THIS SECOND NOTICE AS A COURTESY, AND IS NOT"),
             QStringLiteral("REQUIRED BY LAW."), QString(),
             QStringLiteral("YOUR PER CAPITA TAXES HAVE NOT BEEN PAID ON TIME AND A PENALTY HAS"),
             QStringLiteral("BEEN ADDED TO THE AMOUNT YOU OWE. IF NOT PAID BY DECEMBER 31, YOUR"),
             QStringLiteral("PER CAPITA TAXES WILL BE DELINQUENT. AFTER DECEMBER 31, DELINQUENT"),
             QStringLiteral("TAXES MUST BE PAID TO ") + quote + QStringLiteral("VANTO COLLECTIONS") + quote +
                 QStringLiteral(". IF YOU HAVE ANY QUESTIONS,")},
            QStringLiteral("PLEASE CONTACT "),
            QStringLiteral("."),
            {QString(), QString()}};
}

} // namespace

QString BillingTag(BillKind kind, TimeFrame frame)
{
    // The blank letter for a run of both time frames keeps the tag six characters long, so the
    // bill number after it is not moved by the choice of frame.
    const QString letter = frame == TimeFrame::Early  ? QStringLiteral("E")
                           : frame == TimeFrame::Late ? QStringLiteral("L")
                                                      : QStringLiteral(" ");
    return u' ' + letter + (kind == BillKind::RealEstate ? QStringLiteral(" RE ") : QStringLiteral(" PC "));
}

QString NoticeAmount(core::Money value)
{
    return FormatNumber(value, u"$#,###,###,##0.00");
}

void PrintNoticeHeading(DrawingSurface &p, const NoticeState &s)
{
    Pen pen(p, s);
    const db::Recordset &address = s.addressRow;
    const db::Recordset &district = s.districtRow;
    const bool re = realEstate(s);

    pen.font(16, true);
    pen.setY(1000);
    // The title is measured in the font set just above. At 6000 twips wide it starts at (10550 -
    // 6000) / 2 + 500 = 2775, which puts its middle at 5775.
    pen.centred(re ? s.taxYear + QStringLiteral(" REAL ESTATE SECOND TAX NOTICE")
                   : QStringLiteral("PER CAPITA SECOND TAX NOTICE"));
    pen.emptyLines(2);

    // The block is always as high, however many of its lines are blank.
    pen.font(12, false);
    pen.line(1500, text(address, "Name"));
    // Each optional line left out is counted here and given back as an empty line below the city.
    // A real-estate block is thus 8 lines: with CoOwner and Addr2 blank, 3 printed lines and 2 + 3
    // empty ones. This holds only while the whole block stays in one font.
    int missing = 0;
    QList<std::pair<const char *, bool>> optional{{"Addr1", false}, {"Addr2", false}};
    if (re)
        optional.prepend({"CoOwner", true});
    for (const auto &[column, capitals] : optional) {
        if (blank(address, column))
            ++missing;
        else
            pen.line(1500, capitals ? text(address, column).toUpper() : text(address, column));
    }
    pen.line(1500, cityLine(address));
    pen.emptyLines(missing + 3);

    const NoticeTexts texts = noticeTexts(s.kind);
    pen.font(12, true);
    for (const QString &l : texts.opening)
        pen.line(1000, l);
    // Line1 is trimmed here because it stands inside a sentence; it prints again as the first line
    // of the address below.
    pen.line(1000, texts.contact + text(district, "Line1").trimmed() + QStringLiteral(" BY MAIL AT"));
    pen.emptyLines();
    for (const QString &l :
         {text(district, "Line1"), collectorTitle(s), text(district, "Line2"), text(district, "Line3")})
        pen.line(3000, l);
    pen.emptyLines();
    pen.line(1000, QStringLiteral("OR BY TELEPHONE AT ") + text(district, "ZRPhone").trimmed() + texts.telephoneEnd);
    for (const QString &l : texts.closing)
        pen.line(1000, l);
    pen.font(10, false);

    PrintNoticeColumnHeads(p, s);
    PrintAmountsTable(p, s);
}

void PrintNoticeColumnHeads(DrawingSurface &p, const NoticeState &s)
{
    Pen pen(p, s);
    // The fixed height frees the heads from the length of the text above, which has to end before
    // it. The font comes before the empty lines so that the gap is three lines of 16 points.
    pen.setY(8000);
    pen.font(16, false);
    pen.emptyLines(3);
    pen.line(1000, QStringLiteral("Control #: ") + text(s.noticeBills, "Control"));
    pen.line(1000, QStringLiteral("Bill #: ") + text(s.noticeBills, "BillNo"));
    pen.emptyLines(2);
    pen.font(12, false);
    pen.cell(3000, QStringLiteral("Tax Desc"));
    pen.cell(5000, QStringLiteral("Face"));
    pen.cell(7000, QStringLiteral("Penalty"));
    pen.cell(9000, QStringLiteral("Total Tax"), true);
    // The last head cell has ended its line, so this height is measured from below the head row.
    const double y = pen.y() + 100;
    pen.rule(2000, y, 9000, y, 10);
    // The height is set from y and not from wherever drawing the rule left the cursor.
    pen.setY(y + 200);
}

void PrintAmountsTable(DrawingSurface &p, const NoticeState &s)
{
    Pen pen(p, s);
    core::Money total;
    for (const AmountLine &l : amountLines(s)) {
        pen.cell(3000, l.title);
        pen.cell(5000, NoticeAmount(l.face));
        pen.cell(7000, NoticeAmount(l.penalty));
        pen.cell(9000, NoticeAmount(l.total), true);
        // TOTAL DUE adds the totals, penalties included, while owedFaces adds the faces. Rows of
        // 100.00 + 10.00 and 50.00 + 0 print $160.00 here but owe 150.00 in the run's test.
        total += l.total;
    }
    pen.emptyLines(3);
    pen.font(16, false);
    pen.line(1000, QStringLiteral("TOTAL DUE: ") + NoticeAmount(total));
    pen.font(12, false);
}

void PrintMailerPage(DrawingSurface &p, const NoticeState &s)
{
    Pen pen(p, s);
    const db::Recordset &master = s.noticeBills;
    const db::Recordset &address = s.addressRow;
    const db::Recordset &district = s.districtRow;
    const bool re = realEstate(s);
    constexpr double top = 1000;

    pen.font(9, false);
    pen.setY(top);
    // District 05, ward 1, control 1234 and bill 900 of an early real-estate run give "05-1-1234 E
    // RE 900"; the tag brings its own blanks.
    pen.line(1250, text(master, "District") + u'-' + text(master, "Ward") + u'-' + text(master, "Control") +
                       BillingTag(s.kind, s.frame) + text(master, "BillNo"));
    for (const QString &l :
         {text(district, "Line1"), collectorTitle(s), text(district, "Line2"), text(district, "Line3")})
        pen.line(1250, l);

    pen.font(14, true);
    // Title and mailing address stand at fixed heights, 3500 and 4600, so the return address above
    // does not move them.
    pen.setY(top + 2500);
    pen.centred(re ? QStringLiteral("*** OFFICIAL REAL ESTATE SECOND TAX NOTICE  ***")
                   : QStringLiteral("*** OFFICIAL PER CAPITA SECOND TAX NOTICE  ***"));

    // Skipped lines leave no gap.
    pen.font(12, false);
    pen.setY(4600);
    pen.line(2000, text(address, "Name"));
    QList<const char *> optional{"Addr1", "Addr2"};
    if (re)
        optional.prepend("CoOwner");
    for (const char *column : optional)
        if (!blank(address, column))
            pen.line(2000, text(address, column));
    pen.line(2000, cityLine(address));

    // The stamp box, drawn round from its upper left corner, where the pen ends.
    const double left = 9250;
    // The box spans X 9250 to 10250 and Y 1000 to 2150.
    pen.rule(left, top, left + 1000, top, 5);
    pen.rule(left + 1000, top, left + 1000, top + 1150, 5);
    pen.rule(left + 1000, top + 1150, left, top + 1150, 5);
    pen.rule(left, top + 1150, left, top, 5);
    pen.font(9, false);
    // The rules have moved the cursor, so the height is set again before the words; the empty line
    // keeps them off the top edge, and their leading blanks centre them roughly.
    pen.setY(top);
    pen.emptyLines();
    for (const char *word : {"     Place", "      U.S.", "   Postage", "      Here"})
        pen.line(9260, QString::fromLatin1(word));
}

} // namespace notices
