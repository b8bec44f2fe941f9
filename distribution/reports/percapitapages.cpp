/*
 * Builds the page descriptions of the per-capita reports: three headings, the totals labels, the
 * amount columns and the summary. The county, township and school functions differ in their title
 * words and column heads, and hand these to perCapitaPages, which fills in what they share.
 * Nothing is drawn here; the summary is stored as a callback that runs later with the totals. The
 * texts are laid out by character position, so blanks and word widths have to be changed together.
 */
#include "percapitapages.h"

namespace distreports {

namespace {

QString blanks(int n)
{
    return QString(n, u' ');
}

const QString Page = QStringLiteral("Page: ");
const QString ReceiptsTitle = QStringLiteral("Tax Collector Per Capita Distribution Report - ");
const QString VoidsTitle = QStringLiteral("Tax Collector Per Capita Voided Distribution Report - ");
const QString GrandTotalsTitle = QStringLiteral("Tax Collector Per Capita Distribution Report Grand Totals - ");

/// The head words up to "Receipt" (46 characters) and the second column-head line.
const QString HeadsStart = QStringLiteral("Bill         Control                   Receipt");
const QString SecondHeads =
    QStringLiteral("Number       Number                     Number                   Name       "
                   "                Face          Pen                                    Due");

/// The first column-head line with a fixed word in columns 92-97.
QString fixedWordHeads(const QString &word)
{
    // The 46 characters of HeadsStart and 45 blanks put a six-letter word at column 92; a word of
    // another length would shift the heads to its right.
    return HeadsStart + blanks(45) + word + QStringLiteral("        Disc/                                  Total");
}

/// The per-capita face and its discount or penalty in their columns; the occupation
/// tax (levy 1) only in the Total Due, 27 blanks before it.
PageSet perCapitaPages(std::array<report::PageHeader, 3> headings, const QString &totalLabel)
{
    PageSet p;
    p.headings = std::move(headings);
    // The first amount column shows levy 0; -1 stands where a second levy would, as there is no
    // such column here.
    p.levyColumns = {0, -1};
    p.mapColumn = false;
    p.totalsLabel = QStringLiteral("               ***  Totals  ***      Number Of Transactions     ");
    p.grandTotalsLabel = QStringLiteral("        ***  Grand  Totals  ***      Number Of Transactions     ");
    // Levy 1 keeps an entry with a blank label and a false flag, so that its amounts reach the
    // total lines without a row of their own. The 18 blanks are as wide as the PerCapita label.
    const SummaryLayout layout{{{QStringLiteral("       PerCapita: "), 0}, {blanks(18), 1, false}}, totalLabel};
    // The layout is captured by copy because the callback outlives this function.
    p.summary = [layout](report::PageFrame &frame, const Totals &totals) { drawPeriodSummary(frame, layout, totals); };
    return p;
}

/// The township's and the school's headings: the district and ward on the receipts
/// heading alone, the municipality from column 1 on the other two.
std::array<report::PageHeader, 3> municipalHeadings(const HeadingText &h, const std::array<QString, 3> &titles,
                                                    const QString &firstHeads)
{
    const QStringList heads{firstHeads, SecondHeads};
    // The order is receipts, voids, grand totals, the same as in titles.
    return {distributionHeading(h, titles[0], true, 17, heads), distributionHeading(h, titles[1], false, 22, heads),
            distributionHeading(h, titles[2], false, 22, heads)};
}

} // namespace

PageSet perCapitaCountyPages(const HeadingText &heading)
{
    const QString word = QStringLiteral("County");
    const QStringList heads{fixedWordHeads(word), SecondHeads};
    // The blanks make up for the titles' different lengths: 32 + 47 + 6 + 38, 29 + 54 + 6 + 34 and
    // 26 + 60 + 6 + 31 all come to 123, so the page label starts at column 124 on the three
    // headings.
    return perCapitaPages(
        {distributionHeading(heading, blanks(32) + ReceiptsTitle + word + blanks(38) + Page, true, 17, heads),
         distributionHeading(heading, blanks(29) + VoidsTitle + word + blanks(34) + Page, true, 17, heads),
         distributionHeading(heading, blanks(26) + GrandTotalsTitle + word + blanks(31) + Page, true, 17, heads)},
        QStringLiteral("    Total County: "));
}

QString perCapitaMunicipalityWord(const data::DistrictContext &district)
{
    return district.municipalityWord(
        {QStringLiteral("Township"), QStringLiteral("Borough"), QStringLiteral("City"), QString()});
}

PageSet perCapitaTownshipPages(const HeadingText &heading, const QString &municipalityWord)
{
    // The word is padded or cut to exactly 8 characters, so the titles and heads keep their width
    // for any word: Borough gets one blank after it here and one before it in the column head. An
    // empty word gives 8 blanks.
    const QString title = municipalityWord.leftJustified(8, u' ', true);
    const QString head = municipalityWord.rightJustified(8, u' ', true);
    // The word fills columns 89 to 96, and the 9 blanks after it put Disc/ at column 106, where
    // fixedWordHeads has it too.
    const QString firstHeads =
        HeadsStart + blanks(42) + head + QStringLiteral("         Disc/                                  Total");
    // The total label is always 18 characters for these words: "Total Borough:" has 14, is padded
    // to 17 and gets a closing blank, which matches the width of the county's label.
    return perCapitaPages(municipalHeadings(heading,
                                            {blanks(32) + ReceiptsTitle + title + blanks(36) + Page,
                                             blanks(29) + VoidsTitle + title + blanks(32) + Page,
                                             blanks(26) + GrandTotalsTitle + title + blanks(29) + Page},
                                            firstHeads),
                          (QStringLiteral("Total ") + head.trimmed() + u':').rightJustified(17) + u' ');
}

PageSet perCapitaSchoolPages(const HeadingText &heading)
{
    const QString word = QStringLiteral("School");
    // With these blanks the page label starts at column 123 on the receipts and grand-totals
    // titles and at column 124 on the voids title.
    return perCapitaPages(municipalHeadings(heading,
                                            {blanks(32) + ReceiptsTitle + word + blanks(37) + Page,
                                             blanks(29) + VoidsTitle + word + blanks(34) + Page,
                                             blanks(26) + GrandTotalsTitle + word + blanks(30) + Page},
                                            fixedWordHeads(word)),
                          QStringLiteral("    Total School: "));
}

} // namespace distreports
