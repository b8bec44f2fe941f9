#pragma once

// The monthly Act 169 report to one taxing body: the reporting period of a month, the
// figure sets gathered for it from the tax-year database (real estate, then per
// capita, by one function over the kind), and the pages drawn on a report::PageFrame,
// the same routines for the letter printer and the preview.
//
//     const std::optional<int> month = act169::monthNumber(cboMonth->Text());
//     const act169::ReportingPeriod period = act169::reportingPeriod(*month, taxYear);
//     act169::ClearAct169Figures(figures);
//     act169::gatherFigures(c, data::BillKind::RealEstate, period, taxYear, figures.RE);
//     act169::gatherFigures(c, data::BillKind::PerCapita, period, taxYear, figures.PC);
//     act169::drawReport(frame, body, heading, figures);   // page one, page two, addendum
//
// No widgets, no public variables: the window hands in the connection, the period and
// the tax year, and keeps the figures of a pass.

#include "billkind.h"
#include "dbfwd.h"
#include "rows.h"
#include "distreport.h"
#include "money.h"
#include "pageframe.h"
#include "reportpages.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace act169 {

// ---- The reporting period ----

/// "January" to "December", as the month box lists them.
const QStringList &monthNames();

/// The month of a month box's text: 1 to 12 for one of the twelve names exactly
/// (letter case and blanks count), none for anything else.
std::optional<int> monthNumber(const QString &monthText);
/// The refusal of a month monthNumber does not know, in the window and the report dump.
inline constexpr QStringView InvalidMonth = u"Invalid Month Selected.";

/// The period of one pass: a whole calendar month.
struct ReportingPeriod
{
    QString ReportMonth; ///< "01" to "12"
    QString ReportYear;  ///< the calendar year of the month
    QDate PeriodStart;   ///< its first day
    QDate PeriodEnd;     ///< its last day
};

/// The period of month in the tax year: February to December lie in the tax year,
/// January is the January after it. A tax year that is not a year raises
/// std::invalid_argument.
ReportingPeriod reportingPeriod(int month, const QString &taxYear);

// ---- The figures ----

/// One amount per levy line of a kind, in the kind's levy order (nine or six).
using Act169FigureSet = QList<core::Money>;

/// One distribution to a body in the month.
struct Remittance
{
    core::Money RemittanceAmount; ///< face, discount and penalty of the body's lines, voids netted
    int RemittanceDisbNum = 0;    ///< the distribution number, not the key
    QDate RemittanceDate;         ///< its DisbDate
};

/// A body's distributions of one kind in the month, in Disbnum order.
struct RemittanceList
{
    QList<Remittance> entries;
    int RemittanceCount() const { return int(entries.size()); }
};

/// Everything a pass gathers for one kind (RE or PC).
struct KindFigures
{
    /// The duplicate as billed: one row of TBills and "T" + each levy line's sum
    /// (null when no bill qualifies).
    db::Recordset OriginalTotals;
    Act169FigureSet AddedBefore, AdjustedBefore, FaceBefore;
    Act169FigureSet AddedInMonth, AdjustedInMonth, ZeroedInMonth;
    Act169FigureSet FaceInMonth, DiscountInMonth, PenaltyInMonth;
    /// By taxing body: county, municipality, school district.
    std::array<RemittanceList, 3> Remittances;

    RemittanceList &remittances(data::TaxingBody body) { return Remittances[size_t(body)]; }
    const RemittanceList &remittances(data::TaxingBody body) const { return Remittances[size_t(body)]; }
};

/// The report's figures of one pass.
struct Act169Figures
{
    KindFigures RE, PC;

    KindFigures &of(data::BillKind kind) { return kind == data::BillKind::RealEstate ? RE : PC; }
    const KindFigures &of(data::BillKind kind) const { return kind == data::BillKind::RealEstate ? RE : PC; }
};

/// Every figure set of both kinds to zero (one value per levy line) and every remittance
/// list empty; the duplicate totals are left as they are.
void ClearAct169Figures(Act169Figures &figures);

/// The per-body aggregate of one distribution over one distribution table: the rows
/// under the key in the body's key column, their count and, per levy line of the body
/// (BodyColumns order), the sums of its face, discount and penalty columns (0 for a
/// sum over no rows).
struct DistributionSums
{
    long long TBills = 0;
    QList<core::Money> face, discount, penalty;
    /// Every face, discount and penalty sum added up.
    core::Money total() const;
};
DistributionSums distributionSums(db::Connection &c, const distreports::BodyColumns &columns, const QString &table,
                                  const QString &key);

/// GatherREFigures and GatherPCFigures: the figures of one kind for the period, into
/// figures (cleared before): the duplicate as billed, the additions and net adjustments
/// before the month, the face collected before it, the additions, net adjustments and
/// levies brought to zero in the month, its face, discount and penalty collections and
/// the remittance lists. "Before" is strictly before PeriodStart, "in the month" from
/// PeriodStart to PeriodEnd, both included; every key is the tax year and the
/// distribution number in two digits. Reads only.
void gatherFigures(db::Connection &c, data::BillKind kind, const ReportingPeriod &period, const QString &taxYear,
                   KindFigures &figures);

/// A figure set summed over the levy lines of a body.
core::Money bodyColumn(data::BillKind kind, const Act169FigureSet &set, data::TaxingBody body);

/// A body's amount in the report's two columns: A of its real-estate levy lines, C of
/// its per-capita ones.
struct Columns
{
    core::Money A, C;
};

/// The balances of a body's page one, worked out before it is drawn: the column
/// balances it prints, from line to line, and the month's cash collected that page two
/// and the addendum total.
struct Balances
{
    /// Line 1: the duplicate as billed (each sum through NullToZero), with the additions
    /// and net adjustments before the month, less the face collected before it.
    Columns beginning;
    /// Line 3: with the month's additions and net adjustments.
    Columns collectable;
    /// Line 8: less the month's face collections, with the levies brought to zero in
    /// the month (stored negative: per capita's deletions, real estate's exonerations).
    Columns endOfMonth;
    /// Line 12: the month's face collections, penalties and discounts (stored negative).
    Columns cashCollected;
    /// Line 13, page two's total and line 16: both columns of line 12.
    core::Money totalCash() const { return cashCollected.A + cashCollected.C; }
};
Balances balances(const Act169Figures &figures, data::TaxingBody body);

// ---- The pages ----

/// The texts a page heading prints besides the figures.
struct Heading
{
    QString monthText; ///< the month box's text
    QString ReportYear;
    QString TwpboroName;      ///< 30 characters, printed trimmed
    QString MunicipalityKind; ///< 8 characters, printed trimmed (the municipal title)
};

/// The amount formats: an amount with its own sign, and an amount a line subtracts
/// (a literal minus before the dollar sign: -5 prints as "--$5.00").
inline constexpr QStringView PlusFormat = u"$###,###,###,##0.00";
inline constexpr QStringView MinusFormat = u"-$###,###,###,##0.00";

/// Page one of a body: "A. Collections" and "B. Reconciliation of Cash Collected",
/// with the body's balances. On the printer it ends with a new page; on the preview it
/// leaves the position one page down and the picture three and a half pages tall.
void drawPageOne(report::PageFrame &frame, data::TaxingBody body, const Heading &heading, const Act169Figures &figures);

/// Page two of a body: "C. Payment of Taxes", the month's remittances on line 14 (or,
/// when the body's two lists hold nine entries or more, the pointer to the addendum)
/// and the body's month's cash collected as its total. On the printer it ends with a
/// new page; on the preview it ends under its last line.
void drawPageTwo(report::PageFrame &frame, data::TaxingBody body, const Act169Figures &figures);

/// The addendum of a body whose two lists hold nine entries or more: every entry with
/// an amount, on as many pages as they take, each with its bands, column heads and
/// frame, and the Total row after the last (on a page of its own when it does not
/// fit). Nothing for eight entries or fewer. On the preview the pages follow one
/// another under page two and the picture grows a page at a time to hold them.
void drawAddendum(report::PageFrame &frame, data::TaxingBody body, const Act169Figures &figures);

/// The three in order, as both passes draw them.
void drawReport(report::PageFrame &frame, data::TaxingBody body, const Heading &heading, const Act169Figures &figures);

// ---- A pass ----

/// The municipal title of the pages and of the report-type list: "Township", "Borough"
/// or "City" (a flag that is none of them is a city).
QString municipalityKind(const data::DistrictContext &district);

/// The heading of a run, as the window shows it: the month box's text, the period's
/// report year, the municipality's name in 30 characters and its title in 8.
Heading heading(const QString &monthText, const ReportingPeriod &period, const data::DistrictContext &district);

/// The printer's set-up of the report: landscape letter, Arial (the pages set their
/// sizes).
report::PageSetup printSetup();
/// The preview's settings: the picture exactly one printer page wide. The pages set
/// their own font.
inline constexpr report::Family PreviewFamily{10, 10, std::nullopt, 1, u"Printing Complete.", u"Print Act 169 Report"};

/// The report's run, for its window and the report dump, once the month and the body
/// are chosen: refused never; each pass, on a frame whose document has begun, puts the
/// position at the left edge and the font plain, clears the figures of both kinds and
/// gathers them as of one moment, then draws the body's pages. The figures stay for
/// the support documents.
report::Pages act169Pages(db::Connection &c, data::TaxingBody body, const Heading &heading,
                          const ReportingPeriod &period, const QString &taxYear, Act169Figures &figures);

/// A distribution report among the support documents.
struct SupportDistribution
{
    data::BillKind kind;
    int number = 0;
};
/// The distribution reports the support documents print, for the window's batch and the
/// report dump, in their order: real estate, then per capita, each kind's remittances to
/// the body of a pass's figures in number order, those of no amount left out.
QList<SupportDistribution> supportDistributions(const Act169Figures &figures, data::TaxingBody body);

} // namespace act169
