/*
 * Reads a district's unpaid bills and draws them as a paged proof, real estate or per capita, with
 * the totals on a closing page. proofPages makes a ProofReader for the kind and hands it to
 * drawProof, which takes the one section and then bill after bill until nextRow returns false.
 * listBill fills the ProofBill and adds it to the totals in the same step, so the totals are
 * complete only after the last row. ProofPages picks the header, line and totals functions of the
 * kind, whose column widths must agree with each other.
 */
#include "returnsproof.h"

#include "billcursor.h"
#include "dates.h"
#include "publicfunctions.h"
#include "readtransaction.h"

#include <cmath>
#include <numeric>
#include <optional>

namespace yearend {

using core::Money;
using data::BillKind;
using data::TaxingBody;

namespace {

/// A text in a field of its width: padded on the right, cut when cut is true.
QString left(const QString &text, int width, bool cut = true)
{
    return text.leftJustified(width, u' ', cut);
}

QString blanks(int n)
{
    return QString(n, u' ');
}

/// A bill amount: blank when zero, else grouped with two decimals, in 12 characters.
QString billAmount(Money m)
{
    return FormatRight(m, u"#,###,###.##");
}

/// A column total: the same in 14 characters.
QString columnTotal(Money m)
{
    return FormatRight(m, u"###,###,###.##");
}

Money sum(const QList<Money> &amounts)
{
    return std::accumulate(amounts.begin(), amounts.end(), Money());
}

template <size_t N> Money sum(const std::array<Money, N> &amounts)
{
    return std::accumulate(amounts.begin(), amounts.end(), Money());
}

/// The label of a listed bill: its number, or for an adjusted bill the number of its
/// latest snapshot, "-" and the adjustment number in two digits (more digits whole).
QString billLabel(const db::Recordset &master, const db::Recordset &amountRow)
{
    // An adjusted bill 1234 whose AdjNo is 3 is labelled 1234-03. Number and adjustment both come
    // from the amount row; the master row gives only the flag.
    if (master.field(u"AdjFlag").toString() == QLatin1String("A"))
        return amountRow.field(u"BillNo").toString() + u'-' + FormatRight(amountRow.field(u"AdjNo").toInt(), u"00");
    return master.field(u"BillNo").toString();
}

/// The selected bill as the progress display shows it.
ProofBill selected(const db::Recordset &master, bool realEstate)
{
    ProofBill b;
    b.control = master.field(u"Control").toString();
    if (realEstate)
        b.map = master.field(u"Map").toString();
    b.name = master.field(u"Name").toString();
    return b;
}

void listed(ProofBill &b, const data::BillCursor &bills, const QList<Money> &face)
{
    b.listed = true;
    b.label = billLabel(bills.master(), bills.amountRow());
    b.lineControl = bills.amountRow().field(u"Control").toString();
    b.lineName = bills.nameRow().field(u"Name").toString();
    b.face = face;
}

/// Starts a page (the first only marks it begun) and draws its header lines, made for
/// its page number.
void pageHeader(report::PageFrame &frame, QStringList (*lines)(const ProofHeading &, int), const ProofHeading &h)
{
    frame.startPage();
    for (const QString &line : lines(h, frame.pageNumber()))
        frame.surface().PrintLine(line);
}

using report::printRightAt;

struct SummaryColumn
{
    QString heading;
    Money face, penalty;
    bool amounts = true;
};

struct SummaryBlock
{
    QString title;
    long long count = 0;
    SummaryColumn first;
    std::optional<SummaryColumn> second; ///< none: no second column at all
    Money totalFace, totalPenalty;
};

// Draws one framed block, 7000 wide and 2500 high, with its corner at x and top. It changes the
// surface's font and moves the current Y, so a caller that puts a second block beside it must
// restore Y itself.
void drawBlock(DrawingSurface &s, double x, double top, const SummaryBlock &b)
{
    s.setDrawWidth(3);
    s.Box(x, top, x + 7000, top + 2500);
    s.setFontSize(12);
    s.setFontBold(true);
    const double titleWidth = std::round(s.TextWidth(b.title));
    s.Box(x, top, x + titleWidth + 200, top + 350);
    s.setCurrentY(top + 50);
    s.setCurrentX(x + 100);
    s.PrintLine(b.title);
    s.setFontSize(9);
    s.setFontBold(false);
    s.PrintLine();
    s.PrintLine();

    // The right edge of the row labels, taken from the widest one in the 9 point regular font set
    // above. With x = 0 and a label 1600 wide, edge is 1700 and the columns end at 3200, 4700 and
    // 6200, inside the 7000 box.
    const double edge = x + 100 + std::round(s.TextWidth(QStringLiteral("Total Penalty Amount:")));
    const double column[3] = {edge + 1500, edge + 3000, edge + 4500};
    const auto amount = [](Money m) { return FormatNumber(m, u"#,###,###.00"); };
    printRightAt(s, edge, QStringLiteral("Number Of Returns:"));
    printRightAt(s, column[0], FormatNumber(b.count, u"###,##0"));
    s.PrintLine();
    s.PrintLine();
    s.PrintLine();

    s.setFontBold(true);
    s.setFontUnderline(true);
    printRightAt(s, column[0], b.first.heading);
    if (b.second)
        printRightAt(s, column[1], b.second->heading);
    printRightAt(s, column[2], QStringLiteral("Total"));
    s.PrintLine();
    s.setFontBold(false);
    s.setFontUnderline(false);
    s.PrintLine();

    const struct
    {
        const char16_t *label;
        Money SummaryColumn::*member;
        Money total;
    } rows[] = {{u"Total Face Amount:", &SummaryColumn::face, b.totalFace},
                {u"Total Penalty Amount:", &SummaryColumn::penalty, b.totalPenalty}};
    for (const auto &row : rows) {
        printRightAt(s, edge, QString::fromUtf16(row.label));
        printRightAt(s, column[0], amount(b.first.*row.member));
        // A second column with amounts false keeps its heading but prints nothing in the rows; the
        // total is printed all the same.
        if (b.second && b.second->amounts)
            printRightAt(s, column[1], amount((*b.second).*row.member));
        printRightAt(s, column[2], amount(row.total));
        s.PrintLine();
    }
}

} // namespace

ProofHeading proofHeading(const data::DistrictContext &district)
{
    ProofHeading h;
    if (!district.collectorDistrict.eof()) {
        h.district = district.collectorDistrict.field(u"District").toString();
        h.ward = district.collectorDistrict.field(u"Ward").toString();
    }
    h.municipality = left(district.municipalityName(), 30);
    // Padding to 8 keeps the headings after it in place: Borough gets one blank in front, City
    // four, Township none.
    h.municipalWord = district
                          .municipalityWord({QStringLiteral("Township"), QStringLiteral("Borough"),
                                             QStringLiteral("City"), QStringLiteral("City")})
                          .rightJustified(8);
    h.specialName = blanks(10);
    h.specialFace = blanks(4);
    db::Recordset specials = district.specials;
    if (!specials.eof()) {
        specials.moveFirst();
        const QString desc = specials.field(u"Desc1").toString();
        // rightJustified does not shorten a longer text, hence the separate cut: Fire Protection
        // becomes "Fire Prote", while Light gets five blanks in front.
        h.specialName = desc.size() > 10 ? desc.left(10) : desc.rightJustified(10);
        h.specialFace = QStringLiteral("Face");
    }
    if (district.hasDistrictRow())
        h.schoolDebtName = district.districtRow.field(u"S1TaxName").toString().trimmed();
    return h;
}

namespace {

/// The kind a proof's totals belong to.
template <class Totals> constexpr BillKind ProofKind = BillKind::RealEstate;
template <> constexpr BillKind ProofKind<PcProofTotals> = BillKind::PerCapita;

/// A bill of the real-estate proof is listed when the returns file carries a line for it.
void listBill(ProofTotals &t, ProofBill &b, const data::BillCursor &bills)
{
    const ReturnsAmounts a = returnsAmounts(bills.master(), bills.amountRow());
    if (!a.written())
        return;
    listed(b, bills, QList<Money>(a.face.begin(), a.face.end()));
    b.instalment = a.unpaid.instalmentBill;
    b.lineMap = bills.master().field(u"Map").toString();
    t.add(a);
}

/// A bill of the per-capita proof is listed when it owes a body.
void listBill(PcProofTotals &t, ProofBill &b, const data::BillCursor &bills)
{
    const data::UnpaidBill u =
        data::unpaidBill(BillKind::PerCapita, bills.master(), bills.amountRow(), data::PenaltyMeasure::Gross);
    if (!u.owes())
        return;
    listed(b, bills, u.face);
    t.add(u);
}

} // namespace

// Members are initialised in their declaration order, so m_moment opens the read transaction
// before m_bills makes its selection; reordering the declarations would change that. The heading
// is built once, here.
template <class Totals>
ProofReader<Totals>::ProofReader(db::Connection &c, const data::DistrictContext &district)
    : m_moment(c), m_heading(proofHeading(district)),
      m_bills(c, ProofKind<Totals>, data::unpaidBillCondition(ProofKind<Totals>))
{
}

template <class Totals> bool ProofReader<Totals>::nextSection(ProofHeading &heading)
{
    if (m_started)
        return false;
    m_started = true;
    heading = m_heading;
    return true;
}

template <class Totals> bool ProofReader<Totals>::nextRow(ProofBill &bill)
{
    // The stop is tested first, so the cursor is not moved on after a failed bill.
    if (m_stop != data::Integrity::Ok || !m_bills.next())
        return false;
    // Replaces the whole struct: drawProof reuses one ProofBill, and a listed flag left from the
    // bill before would otherwise get an unlisted bill drawn.
    bill = selected(m_bills.master(), ProofKind<Totals> == BillKind::RealEstate);
    // Must come before listBill, which reads the amount row. The failing bill is still returned,
    // unlisted, so the progress display shows it: if the fifth bill fails, the fifth call gives
    // true, the sixth false, and end() then reports the reason.
    if (m_bills.integrity() != data::Integrity::Ok) {
        m_stop = m_bills.integrity();
        return true;
    }
    listBill(m_totals, bill, m_bills);
    return true;
}

template class ProofReader<ProofTotals>;
template class ProofReader<PcProofTotals>;

// Counts a bill once in returns and once for each body it is unpaid to: one owing county and whole
// school tax raises returns, county, school and schoolFull by 1. Both school branches raise school
// along with their own counter, so school equals schoolFull plus schoolInstalments.
void ProofTotals::add(const ReturnsAmounts &a)
{
    ++returns;
    const data::UnpaidBill &u = a.unpaid;
    if (u.unpaid(TaxingBody::County))
        ++county;
    if (u.unpaid(TaxingBody::Municipality))
        ++municipality;
    constexpr size_t School = 7;
    if (u.unpaid(TaxingBody::School)) {
        ++school;
        ++schoolFull;
        schoolFullFace += a.face[School];
        schoolFullPenalty += a.penalty[School];
    }
    if (u.instalmentsOwed) {
        ++school;
        ++schoolInstalments;
    }
    // What the file carries: the school line holds the carried instalments too.
    for (size_t i = 0; i < 9; ++i) {
        face[i] += a.face[i];
        penalty[i] += a.penalty[i];
    }
    // Instalment amounts go to arrays of their own, since face already holds them. Carried flags
    // of false, true, true raise instalments[1] and [2] and leave [0] as it is.
    for (size_t n = 0; n < 3; ++n) {
        if (!a.instalmentCarried[n])
            continue;
        ++instalments[n];
        instalmentFace[n] += u.instalmentFace[n];
        instalmentPenalty[n] += u.instalmentPenalty[n];
    }
}

QStringList proofHeaderLines(const ProofHeading &h, int pageNumber)
{
    // The width of a bill line: 62 characters up to the blank after the name and six amounts of
    // 12, 62 + 72 = 134.
    const QString rule(134, u'-');
    return {
        QStringLiteral("Date: ") + core::shortDate(core::today()) +
            QStringLiteral("             Tax Collector Real Estate Returns Report for ") + h.district + u'-' + h.ward +
            u' ' + h.municipality + QStringLiteral("               Page: ") + FormatRight(pageNumber, u"###0"),
        rule,
        QStringLiteral("Bill       Control       Map                                        County     Library    ") +
            h.municipalWord + blanks(2) + h.specialName + QStringLiteral("      School       Total"),
        QStringLiteral("Number     Number       Number                 Name                   Face        Face        "
                       "Face        ") +
            h.specialFace + QStringLiteral("        Face        Face"),
        rule};
}

QString proofBillLine(const ProofBill &b)
{
    const QList<Money> &f = b.face;
    return left(b.label, 9, false) + (b.instalment ? u'*' : u' ') + u' ' + left(b.lineControl, 6, false) + blanks(3) +
           left(b.lineMap, 14) + blanks(2) + left(b.lineName, 25) + u' ' + billAmount(f[0]) + billAmount(f[1]) +
           billAmount(f[3]) + billAmount(f[4]) + billAmount(f[7]) + billAmount(sum(f));
}

QStringList proofTotalsLines(const ProofTotals &t)
{
    // Totals take 14 characters where the bill columns have 12, so they alternate over two lines
    // to stay under their columns: county ends at 38 + 7 + 15 + 14 = 74, as in a bill line (62 +
    // 12), and library on the next line at 72 + 14 = 86.
    return {QString(),
            QStringLiteral("                   Number Of Returns: ") + FormatRight(t.returns, u"###,##0") + blanks(15) +
                columnTotal(t.face[0]) + blanks(10) + columnTotal(t.face[3]) + blanks(10) + columnTotal(t.face[7]),
            blanks(72) + columnTotal(t.face[1]) + blanks(10) + columnTotal(t.face[4]) + blanks(10) +
                columnTotal(t.totalFace()),
            QString(),
            QString(),
            QString(),
            QStringLiteral("              Total Face Amount: ") + FormatRight(t.totalFace(), u"###,###,###.00"),
            QStringLiteral("           Total Penalty Amount: ") + FormatRight(t.totalPenalty(), u"###,###,###.00")};
}

void drawProofSummary(DrawingSurface &s, const ProofHeading &h, const ProofTotals &t)
{
    s.setFontName(QStringLiteral("Arial"));
    s.setFontSize(9);
    for (int i = 0; i < 4; ++i)
        s.PrintLine();

    const QString word = h.municipalWord.trimmed();
    const QString special = h.specialName.trimmed();
    const Money instFace = sum(t.instalmentFace), instPenalty = sum(t.instalmentPenalty);
    // Order matters: entries 0 and 1 form the upper row, 2 and 3 the lower. The school blocks take
    // their own sums, because face[7] mixes full payments and instalments.
    const SummaryBlock blocks[4] = {
        {QStringLiteral("County"),
         t.county,
         {QStringLiteral("County"), t.face[0], t.penalty[0]},
         SummaryColumn{QStringLiteral("Library"), t.face[1], t.penalty[1]},
         t.face[0] + t.face[1],
         t.penalty[0] + t.penalty[1]},
        {word,
         t.municipality,
         {word, t.face[3], t.penalty[3]},
         SummaryColumn{special, t.face[4], t.penalty[4], !special.isEmpty()},
         t.face[3] + t.face[4],
         t.penalty[3] + t.penalty[4]},
        {QStringLiteral("School - Full Payments"),
         t.schoolFull,
         {QStringLiteral("School"), t.schoolFullFace, t.schoolFullPenalty},
         h.schoolDebtName.isEmpty() ? std::nullopt
                                    : std::optional(SummaryColumn{h.schoolDebtName, t.face[8], t.penalty[8]}),
         t.schoolFullFace + t.face[8],
         t.schoolFullPenalty + t.penalty[8]},
        {QStringLiteral("School - Installments"),
         t.schoolInstalments,
         {QStringLiteral("School"), instFace, instPenalty},
         std::nullopt,
         instFace,
         instPenalty},
    };
    for (int row = 0; row < 2; ++row) {
        // drawBlock moves the current Y, so top is kept to set the right block level with the
        // left. The left block ends at 7000 and the right one starts at 7472, a gap of 472.
        const double top = s.CurrentY();
        drawBlock(s, 0, top, blocks[2 * row]);
        s.setCurrentY(top);
        drawBlock(s, 7472, top, blocks[2 * row + 1]);
        if (row == 0)
            for (int i = 0; i < 4; ++i)
                s.PrintLine();
    }
}

// ---- Per capita ----

void PcProofTotals::add(const data::UnpaidBill &u)
{
    ++returns;
    for (size_t i = 0; i < 6; ++i) {
        face[i] += u.face[qsizetype(i)];
        penalty[i] += u.penalty[qsizetype(i)];
    }
}

QStringList pcProofHeaderLines(const ProofHeading &h, int pageNumber)
{
    // Again the width of a bill line: 61 characters through the name and its two blanks, four
    // amounts of 12 and three gaps of 2, 61 + 48 + 6 = 115.
    const QString rule(115, u'-');
    return {QStringLiteral("Date: ") + core::shortDate(core::today()) +
                QStringLiteral("    Tax Collector Per Capita Returns Report for ") + h.district + u'-' + h.ward + u' ' +
                h.municipality + QStringLiteral("      Page: ") + FormatRight(pageNumber, u"###0"),
            rule,
            QStringLiteral("Bill      Control                                                  County      ") +
                h.municipalWord + QStringLiteral("         School        Total"),
            QStringLiteral("Number    Number                             Name                    Face          Face    "
                           "      Face          Face"),
            rule,
            QString()};
}

QString pcProofBillLine(const ProofBill &b)
{
    const QList<Money> &f = b.face;
    return left(b.label, 9, false) + u' ' + left(b.lineControl, 6, false) + blanks(18) + left(b.lineName, 25) +
           blanks(2) + billAmount(f[0]) + blanks(2) + billAmount(f[2]) + blanks(2) + billAmount(f[4]) + blanks(2) +
           billAmount(sum(f));
}

QStringList pcProofTotalsLines(const PcProofTotals &t)
{
    // Here the totals fit on one line, because a 12 character amount and its gap of 2 equal one 14
    // character total: county ends at 36 + 7 + 16 + 14 = 73, as in a bill line (61 + 12).
    return {QString(),
            QStringLiteral("                 Number Of Returns: ") + FormatRight(t.returns, u"###,##0") + blanks(16) +
                columnTotal(t.face[0]) + columnTotal(t.face[2]) + columnTotal(t.face[4]) + columnTotal(t.totalFace()),
            QString(),
            QString(),
            QString(),
            QStringLiteral("       Total Face Amount: ") + columnTotal(t.totalFace()),
            QStringLiteral("    Total Penalty Amount: ") + columnTotal(t.totalPenalty())};
}

// ---- The pages of either kind ----

namespace {

/// What the pages of a kind's proof draw.
template <class Totals> struct ProofPages;

template <> struct ProofPages<ProofTotals>
{
    static constexpr auto header = proofHeaderLines;
    static constexpr auto billLine = proofBillLine;
    static constexpr auto totalsLines = proofTotalsLines;
    static constexpr bool pageTestEveryBill = false; ///< before each listed bill alone
    static void end(DrawingSurface &s, const ProofHeading &h, const ProofTotals &t) { drawProofSummary(s, h, t); }
};

template <> struct ProofPages<PcProofTotals>
{
    static constexpr auto header = pcProofHeaderLines;
    static constexpr auto billLine = pcProofBillLine;
    static constexpr auto totalsLines = pcProofTotalsLines;
    static constexpr bool pageTestEveryBill = true; ///< listed or not
    static void end(DrawingSurface &, const ProofHeading &, const PcProofTotals &) {}
};

} // namespace

template <class Totals>
report::DrawEnd drawProof(report::PageFrame &frame, ProofReader<Totals> &proof, const ProofProgress &progress)
{
    using Pages = ProofPages<Totals>;
    DrawingSurface &s = frame.surface();
    frame.clearHeader();
    ProofHeading heading;
    if (!proof.nextSection(heading))
        return proof.end();
    pageHeader(frame, Pages::header, heading);
    ProofBill b;
    while (proof.nextRow(b)) {
        // Per capita turns a full page even for a bill that is not listed, and before the progress
        // call. Real estate waits for the next listed bill, so unlisted bills at the end start no
        // page.
        if (Pages::pageTestEveryBill && frame.pageFull())
            pageHeader(frame, Pages::header, heading);
        if (progress)
            progress(b);
        if (!b.listed)
            continue;
        if (!Pages::pageTestEveryBill && frame.pageFull())
            pageHeader(frame, Pages::header, heading);
        s.PrintLine(Pages::billLine(b));
    }
    // nextRow returns false both at the end and after a stop, and end() tells the two apart. The
    // totals of a reading broken off are partial and are not drawn.
    if (proof.end() != report::DrawEnd::Ok)
        return proof.end();
    // A new page in every case: a proof without listed bills has the header alone on page 1 and
    // its totals on page 2.
    pageHeader(frame, Pages::header, heading);
    for (const QString &line : Pages::totalsLines(proof.totals()))
        s.PrintLine(line);
    Pages::end(s, heading, proof.totals());
    return report::DrawEnd::Ok;
}

template report::DrawEnd drawProof(report::PageFrame &, ProofReader<ProofTotals> &, const ProofProgress &);
template report::DrawEnd drawProof(report::PageFrame &, ProofReader<PcProofTotals> &, const ProofProgress &);

report::Pages proofPages(db::Connection &c, const data::DistrictContext &district, BillKind kind,
                         const ProofProgress &progress)
{
    // c is captured by reference, so the connection must outlive the returned pages; district,
    // kind and progress are held by value. The reader is made inside the call, which gives each
    // drawing its own transaction, selection and totals.
    return {{}, [&c, district, kind, progress](report::PageFrame &frame) {
                if (kind == BillKind::RealEstate) {
                    ReturnsProofReader proof(c, district);
                    return drawProof(frame, proof, progress);
                }
                PcReturnsProofReader proof(c, district);
                return drawProof(frame, proof, progress);
            }};
}

} // namespace yearend
