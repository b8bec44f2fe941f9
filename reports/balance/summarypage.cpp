/*
 * Turns gathered figures into lines of text on a fixed grid and sends them to the page frame. Each
 * page is built top to bottom from three blocks: the duplicate, the receipts and the
 * distributions. Each block prints its lines while adding them into a Net, and the balances
 * further down are differences between those Nets, so the blocks must run in this order.
 * drawSummaryPages is the entry point; it starts each page, takes its number and chooses the levy
 * or the school layout by the type of the figures.
 */
#include "summarypage.h"

#include "dates.h"
#include "publicfunctions.h"

#include <array>

namespace balance {

namespace {

// With fields as wide as their masks, a full line is 65 for the label, 7 for the count and three
// times 5 + 15 for the amounts, which makes the 132 characters of the rule.
constexpr int LabelWidth = 65;
const QString Gap(5, u' ');
// Covers an empty discount column, 5 + 15 + 5, so that the penalty falls under its own heading.
const QString WideGap(25, u' ');

QString rule()
{
    return QString(132, u'-');
}

QString label(QStringView text, int width = LabelWidth)
{
    // Pads but does not cut, so a text longer than the width would push the fields after it to the
    // right.
    return text.toString().leftJustified(width);
}

QString count(qint64 n)
{
    return FormatRight(n, u"###,##0");
}

QString amount(Money m)
{
    return FormatRight(m, u"$###,###,##0.00");
}

/// The running totals of one page, zero at its start.
struct Net
{
    qint64 count = 0;
    Money face, discount, penalty;
};

enum class Column { Face, Discount, Penalty };

/// A line of a set: its count and face, then the discount or the penalty field. A set
/// without rows prints zeros, its discount line no discount field, and adds nothing.
QString setLine(const QString &text, const LineFigures &set, Column column, bool isVoid, bool negatedVoidCounts,
                Net &net)
{
    // Returns before the net is touched.
    if (!set.present()) {
        QString line = text + count(0) + Gap + amount(Money());
        if (column == Column::Penalty)
            line += WideGap + amount(Money());
        return line;
    }
    const qint64 shown = isVoid && negatedVoidCounts ? -set.count : set.count;
    QString line = text + count(shown) + Gap + amount(set.face);
    // The net always takes off the void count; negatedVoidCounts only decides whether the printed
    // count has a minus sign. Amounts are added for voids too, since void rows hold negated money:
    // 100 receipts of $5,000 and 2 voids of -$80 leave 98 and $4,920.
    net.count += isVoid ? -set.count : set.count;
    net.face += set.face;
    if (column == Column::Discount) {
        line += Gap + amount(set.discount);
        net.discount += set.discount;
    } else if (column == Column::Penalty) {
        line += WideGap + amount(set.penalty);
        net.penalty += set.penalty;
    }
    return line;
}

QString netLine(const QString &text, const Net &net)
{
    return label(text) + count(net.count) + Gap + amount(net.face) + Gap + amount(net.discount) + Gap +
           amount(net.penalty);
}

void blanks(QStringList &out, int n)
{
    for (int i = 0; i < n; ++i)
        out << QString();
}

/// The duplicate block, its rule, its net line and the five empty lines after it.
Net duplicateBlock(QStringList &out, const LevyPageFigures &f)
{
    Net dup;
    // Prints a set and also adds it to the block's total, which it holds by reference, so each set
    // must pass through here once.
    const auto billed = [&](QStringView text, const LineFigures &set) {
        if (!set.present())
            return label(text) + count(0) + Gap + amount(Money());
        dup.count += set.count;
        dup.face += set.face;
        return label(text) + count(set.count) + Gap + amount(set.face);
    };
    out << billed(u"Tax Duplicate As Originally Billed - Taxable", f.taxable);
    // Non-taxable bills are shown for information and do not enter the net. The label is two
    // shorter than usual because the parentheses make the field two wider, which keeps its right
    // edge in line with the other counts.
    out << label(u"Tax Duplicate As Originally Billed - Non Taxable", 63) +
               FormatRight(f.nonTaxable > 0 ? f.nonTaxable : 0, u"(###,##0)");
    out << billed(u"New Bills Added To Tax Duplicate", f.added);
    Money adjustments;
    if (f.adjustmentCount != 0) {
        // The adjustment total already contains the drop to 0 of exonerated bills, so their billed
        // amount is added back here and taken off on a line of its own below. With 1,000 billed,
        // an adjustment total of -250 and 200 exonerated, the lines show -50 and -200 and the net
        // is 750.
        adjustments = f.adjustment + f.exonerated;
        dup.face += adjustments;
    }
    out << label(u"Adjustments Made To Tax Duplicate", 77) + amount(adjustments);
    if (f.exoneratedCount >= 1) {
        out << label(u"Bills Exonerated From Tax Duplicate") + count(-f.exoneratedCount) + Gap + amount(-f.exonerated);
        // Only exonerated bills leave the bill count; an adjusted bill still has to be collected.
        dup.count -= f.exoneratedCount;
        dup.face -= f.exonerated;
    } else {
        out << label(u"Bills Exonerated From Tax Duplicate") + count(0) + Gap + amount(Money());
    }
    out << rule();
    out << label(u"Current Net Duplicate Total To Be Collected") + count(dup.count) + Gap + amount(dup.face);
    blanks(out, 5);
    return dup;
}

/// Three lines of sets taken, three of their voids, a rule and the net line.
Net takenBlock(QStringList &out, const PageWords &w, QStringView takenFace, QStringView voidedFace,
               const std::array<const LineFigures *, 6> &sets, QStringView netText)
{
    // Starts at column 40, under the word "Face" that ends the first label of each group.
    const QString discountLabel = label(QString(40, u' ') + QStringLiteral("Discount"));
    const QString penaltyLabel = label(QString(40, u' ') + QStringLiteral("Penalty"));
    Net net;
    for (size_t i = 0; i < sets.size(); ++i) {
        const bool isVoid = i >= 3;
        // The cast relies on the order of the enum and of the six sets: index 4 is past the first
        // three, so it is a void, and 4 % 3 = 1 makes it the discount line.
        const Column column = Column(i % 3);
        const QString text = column == Column::Face       ? label(isVoid ? voidedFace : takenFace)
                             : column == Column::Discount ? discountLabel
                                                          : penaltyLabel;
        out << setLine(text, *sets[i], column, isVoid, w.negatedVoidCounts, net);
    }
    out << rule();
    // Printed after the loop because setLine builds up the net one line at a time.
    out << netLine(netText.toString(), net);
    return net;
}

Net receiptsBlock(QStringList &out, const PageWords &w, const LevyPageFigures &f, QStringView netText)
{
    return takenBlock(
        out, w, u"Receipts Taken                          Face", u"Voided Receipts                         Face",
        {&f.receiptsFace, &f.receiptsDiscount, &f.receiptsPenalty, &f.voidsFace, &f.voidsDiscount, &f.voidsPenalty},
        netText);
}

/// The distribution block, the four empty lines and what is yet to be disbursed.
void disbursedBlock(QStringList &out, const PageWords &w, const LevyPageFigures &f, const Net &receipts)
{
    // Uses the same layout and sign rules as the receipts block, so the two nets can be
    // subtracted. With 98 receipts of $4,920 and 60 disbursed of $3,000, the last line shows 38
    // and $1,920.
    const Net disbursed = takenBlock(out, w, u"Receipts Reported As Distributed        Face",
                                     u"Voided Receipts Reported As Distributed Face",
                                     {&f.distributedFace, &f.distributedDiscount, &f.distributedPenalty,
                                      &f.voidDistributedFace, &f.voidDistributedDiscount, &f.voidDistributedPenalty},
                                     u"Current Net Receipts Disbursed");
    blanks(out, 4);
    out << label(u"Receipts Yet To Be Disbursed") + count(receipts.count - disbursed.count) + Gap +
               amount(receipts.face - disbursed.face);
}

} // namespace

LineFigures &LineFigures::operator+=(const LineFigures &other)
{
    count += other.count;
    face += other.face;
    discount += other.discount;
    penalty += other.penalty;
    return *this;
}

LineFigures operator+(LineFigures a, const LineFigures &b)
{
    // The left operand is a copy, so neither argument changes.
    return a += b;
}

SummaryHeader summaryHeader(const data::DistrictContext &district, const QString &title)
{
    SummaryHeader h;
    h.district = district.district;
    h.ward = district.ward;
    // Without a municipality row the name keeps its default and the page is still produced.
    if (district.hasTwpboroRow())
        h.municipality = district.twpboroRow.field(u"Twpboro").toString();
    h.title = title;
    return h;
}

QStringList headerLines(const PageWords &words, const SummaryHeader &header, int pageNumber)
{
    // The date is taken when the lines are built, not when the figures were read.
    return {header.district + u'-' + header.ward + QStringLiteral("  ") + header.municipality.text() +
                words.reportFor.toString() + header.title.text() + QStringLiteral("                       Page: ") +
                QString::number(pageNumber),
            rule(),
            core::shortDate(core::today()) +
                QStringLiteral("                                                        Number               Taxes  "
                               "         Discounts           Penalties"),
            words.headingWord.toString().leftJustified(64) +
                QStringLiteral("Of Bills             At Face             Allowed           Collected"),
            rule(),
            QString()};
}

QStringList levyPageLines(const PageWords &words, const SummaryHeader &header, int pageNumber, const LevyPageFigures &f)
{
    QStringList out = headerLines(words, header, pageNumber);
    const Net dup = duplicateBlock(out, f);
    const Net receipts = receiptsBlock(out, words, f, u"Current Net Receipts Taken");
    blanks(out, 2);
    // Voids are taken off, so a zero-value receipt that was voided no longer counts. With a net
    // duplicate of 950 bills and 700 net receipts, 10 of them zero-value, the balance is 950 - 700
    // + 10 = 260.
    const qint64 zeroValue = f.zeroValueReceipts - f.zeroValueVoids;
    out << label(u"Exonerated Bills Marked As Paid (Zero Value)") + count(zeroValue);
    blanks(out, 1);
    // A zero-value receipt marks an exonerated bill paid: that bill already left the
    // net duplicate, so its receipt is not taken off the bills still to collect again.
    out << label(u"Current Duplicate Balance Yet To Be Collected") + count(dup.count - receipts.count + zeroValue) +
               Gap + amount(dup.face - receipts.face);
    blanks(out, 5);
    disbursedBlock(out, words, f, receipts);
    return out;
}

QStringList schoolPageLines(const SummaryHeader &header, int pageNumber, const SchoolPageFigures &school)
{
    // The wording is fixed here because this layout takes no words of its own; drawSummaryPage
    // does not pass the page's words on.
    const PageWords &words = words::RealEstate;
    const LevyPageFigures &f = school.page;
    QStringList out = headerLines(words, header, pageNumber);
    const Net dup = duplicateBlock(out, f);
    const Net receipts = receiptsBlock(out, words, f, u"Current Net Receipts Taken (Including Installments)");
    blanks(out, 1);
    out << label(u"Exonerated Bills Marked As Paid (Zero Value)") + count(f.zeroValueReceipts - f.zeroValueVoids);
    blanks(out, 1);
    out << label(u"Current Net Bills Paid In Full") + count(school.netBillsPaidInFull);
    out << label(u"Installment Bills With Zero Value") + count(school.zeroValueUnpaidSchool);
    out << QString(LabelWidth, u' ') + QString(7, u'-');
    // The bill count cannot use receipts.count, in which one bill may appear once per instalment,
    // so it takes off the bills paid in full and the unpaid ones with no school tax: 950 - 152 - 8
    // = 790. The money does use the receipts net, so partly paid bills reduce the amount still
    // due.
    out << label(u"Current Duplicate Balance Yet To Be Collected") +
               count(dup.count - school.netBillsPaidInFull - school.zeroValueUnpaidSchool) + Gap +
               amount(dup.face - receipts.face);
    blanks(out, 5);
    // Counts on both sides include instalments, since schoolPage folds them into receipts and
    // distributions alike.
    disbursedBlock(out, words, f, receipts);
    return out;
}

void beginSummaryPage(report::PageFrame &frame)
{
    frame.startPage();
}

void beginOwnSummaryPage(report::PageFrame &frame)
{
    // When the frame is on its first page, startPage is called twice; otherwise once, as in
    // beginSummaryPage.
    if (frame.firstPage())
        frame.startPage();
    frame.startPage();
}

void drawLines(report::PageFrame &frame, const QStringList &lines)
{
    for (const QString &line : lines)
        frame.line(line);
}

void drawSummaryPage(report::PageFrame &frame, const SummaryPageRows &page)
{
    if (page.ownPage)
        beginOwnSummaryPage(frame);
    else
        beginSummaryPage(frame);
    // Read after the page has been started, so the heading carries the number of the page it is
    // drawn on.
    const int number = frame.pageNumber();
    // get_if gives null when the figures are of another type, and the levy layout is then used.
    // std::get would throw if the figures were neither type, so a third layout needs its own
    // branch here.
    if (const auto *school = std::get_if<SchoolPageFigures>(&page.figures))
        drawLines(frame, schoolPageLines(page.header, number, *school));
    else
        drawLines(frame, levyPageLines(page.words, page.header, number, std::get<LevyPageFigures>(page.figures)));
}

void drawSummaryPages(report::PageFrame &frame, const QList<SummaryPageRows> &pages)
{
    for (const SummaryPageRows &page : pages)
        drawSummaryPage(frame, page);
}

} // namespace balance
