/*
 * Gathers every page of the real-estate summary into memory before anything is drawn.
 * realEstateSummaryRows fills one RealEstateSummaryFigures struct step by step, and levyPage or
 * schoolPage then copies a single levy line out of it into a finished page. The body sets in that
 * struct are shared and overwritten as the run moves from body to body, so a page must be copied
 * out while its own body is loaded. The school page also needs the instalment sets, which are
 * queried here; the other sets come from duplicateSets, snapshotPasses and bodySets.
 */
#include "realestatesummary.h"

#include "connection.h"
#include "readtransaction.h"

#include <optional>

namespace balance {

using data::BillKind;
using data::TaxingBody;

namespace {

// Position of the school line in the kind's levy order. The page table, the choice between the two
// page layouts and schoolPage's base figures all use it, so it must move with that order.
constexpr qsizetype SchoolLevy = 7;

/// A name column of a row as stored, or blanks when it is blank or the row is missing.
QString storedName(const db::Recordset &row, QStringView column)
{
    if (row.eof())
        return QString();
    const QString name = row.field(column).toString();
    return name.trimmed().isEmpty() ? QString() : name;
}

/// The sets of one instalment in a table: at face ("F") and in the penalty period ("P").
std::pair<LineFigures, LineFigures> instalmentSets(db::Connection &c, const QString &table, int n)
{
    // Column and table names cannot be bound as parameters, so they are put into the text:
    // instalment 2 reads Pay2Flag, Payment2 and PenPayment2. Only the flag values are bound.
    const QString flag = QStringLiteral("Pay%1Flag").arg(n);
    const db::Recordset rs =
        c.query(QStringLiteral("SELECT %1 AS Flag, COUNT(*) AS TBills, SUM(Payment%2) AS TSchool, "
                               "SUM(PenPayment%2) AS TPSchool FROM %3 WHERE %1 IN (?, ?) GROUP BY %1")
                    .arg(flag, QString::number(n), table),
                {QStringLiteral("F"), QStringLiteral("P")});
    // A flag that no row carries yields no group at all, so its set stays as it is created here.
    std::pair<LineFigures, LineFigures> sets;
    for (db::Recordset row = rs; !row.eof(); row.moveNext()) {
        LineFigures set;
        set.count = row.field(u"TBills").toInt();
        set.face = row.field(u"TSchool").toMoney();
        const QString f = row.field(u"Flag").toString().trimmed().toUpper();
        if (f == u"F") {
            sets.first = set;
        } else if (f == u"P") {
            set.penalty = row.field(u"TPSchool").toMoney();
            sets.second = set;
        }
    }
    return sets;
}

LineFigures folded(LineFigures body, const std::array<LineFigures, 3> &instalments)
{
    // The body is a copy, so the caller's line is unchanged. Counts are added along with the
    // money: a row with all three flags set to "F" adds three to the folded face count.
    for (const LineFigures &i : instalments)
        body += i;
    return body;
}

} // namespace

PageTitles loadPageTitles(const data::DistrictContext &district)
{
    PageTitles t;
    t.municipalityKind = district.municipalityWord(
        {QStringLiteral("TOWNSHIP"), QStringLiteral("BOROUGH"), QStringLiteral("CITY"), QStringLiteral("CITY")});
    t.countyDebtTitle = storedName(district.countyRow, u"S1TaxName");
    t.schoolDebtTitle = storedName(district.districtRow, u"S1TaxName");
    // The district is const and reading moves the cursor, so a copy is walked. With two rows,
    // entries 1 and 2 are filled and 3 and 4 stay blank, which leaves their pages out.
    db::Recordset specials = district.specials;
    specials.moveFirst();
    // A fifth row and later ones are not kept.
    for (size_t k = 1; k < t.specialTaxTitles.size() && !specials.eof(); ++k, specials.moveNext())
        t.specialTaxTitles[k] = specials.field(u"Desc1").toString();
    return t;
}

QList<SequencePage> pageSequence(const PageTitles &t)
{
    // The levy index is written out for each page because optional pages drop out: with no debt or
    // special tax named, the pages carry levies 0, 1, 3 and 7. Keep the rows of one body together,
    // since realEstateSummaryRows reloads the body sets at each change of body.
    const struct
    {
        qsizetype levy;
        TaxingBody body;
        QString title;
        bool optional;
    } all[] = {
        {0, TaxingBody::County, QStringLiteral("COUNTY"), false},
        {1, TaxingBody::County, QStringLiteral("LIBRARY"), false},
        {2, TaxingBody::County, t.countyDebtTitle, true},
        {3, TaxingBody::Municipality, t.municipalityKind, false},
        {4, TaxingBody::Municipality, t.specialTaxTitles[1], true},
        {5, TaxingBody::Municipality, t.specialTaxTitles[2], true},
        {6, TaxingBody::Municipality, t.specialTaxTitles[3], true},
        {SchoolLevy, TaxingBody::School, QStringLiteral("SCHOOL"), false},
        {8, TaxingBody::School, t.schoolDebtTitle, true},
    };
    QList<SequencePage> pages;
    for (const auto &p : all)
        if (!p.optional || !p.title.trimmed().isEmpty())
            pages.append({p.levy, p.body, core::fixedWidth(p.title, 10)});
    return pages;
}

void loadDuplicateFigures(db::Connection &c, RealEstateSummaryFigures &f)
{
    const DuplicateSets d = duplicateSets(c, BillKind::RealEstate);
    f.duplicateTaxable = d.taxable;
    f.duplicateNonTaxable = d.nonTaxable;
    f.duplicateAdded = d.added;
}

void runSnapshotPasses(db::Connection &c, RealEstateSummaryFigures &f)
{
    const SnapshotPasses p = snapshotPasses(c, BillKind::RealEstate);
    f.adjustmentCount = p.adjustmentCount;
    f.adjustmentTotals = p.adjustmentTotals;
    f.exonerationCounts = p.exonerationCounts;
    f.exonerationTotals = p.exonerationTotals;
}

void loadBodyFigures(db::Connection &c, RealEstateSummaryFigures &f, TaxingBody body)
{
    // The twelve addresses must stand in the order storeBodySets writes them. They all have the
    // same type, so a swapped pair would still compile and print under the wrong heading.
    const BodySets b = bodySets(c, BillKind::RealEstate, body);
    storeBodySets(b, {&f.receiptsFace, &f.receiptsDiscount, &f.receiptsPenalty, &f.voidsFace, &f.voidsDiscount,
                      &f.voidsPenalty, &f.distributedFace, &f.distributedDiscount, &f.distributedPenalty,
                      &f.voidDistributedFace, &f.voidDistributedDiscount, &f.voidDistributedPenalty});
    f.zeroValueReceipts = b.zeroValueReceipts;
    f.zeroValueVoids = b.zeroValueVoids;
}

void loadInstalmentFigures(db::Connection &c, RealEstateSummaryFigures &f)
{
    const data::KindInfo &k = data::info(BillKind::RealEstate);
    // The members are references into the figures and the kind's table names, so the loop below
    // writes straight into f even though the entries are const.
    const struct
    {
        const QString &table;
        std::array<LineFigures, 3> &face, &penalty;
    } tables[] = {
        {k.receipt, f.instReceiptsFace, f.instReceiptsPenalty},
        {k.voidReceipt, f.instVoidsFace, f.instVoidsPenalty},
        {k.distribution, f.instDistributedFace, f.instDistributedPenalty},
        {k.voidDistribution, f.instVoidDistributedFace, f.instVoidDistributedPenalty},
    };
    for (const auto &t : tables) {
        for (int n = 1; n <= 3; ++n) {
            const auto [face, penalty] = instalmentSets(c, t.table, n);
            // Instalments count from 1 and the arrays from 0, so instalment 3 goes into entry 2.
            t.face[size_t(n - 1)] = face;
            t.penalty[size_t(n - 1)] = penalty;
        }
    }
    const QString set = QString();
    // A null in one of the three flags makes its comparison null, and the bill is then not
    // counted.
    f.instalmentsAllPaid =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM ZRMaster WHERE TRIM(Pay1Flag) <> ? AND TRIM(Pay2Flag) <> ? "
                                "AND TRIM(Pay3Flag) <> ?"),
                 {set, set, set})
            .toInt();
    // Ordinary bill numbers (blanks and digits) sort before "A"; added ("A") and
    // non-taxable ("X") bills after it. A null flag is blank.
    f.zeroValueUnpaidSchool =
        c.scalar(QStringLiteral("SELECT COUNT(*) FROM ZRMaster WHERE COALESCE(TRIM(SPayFlag), ?) = ? "
                                "AND School + Sch1Face = ? AND COALESCE(AdjFlag, ?) <> ? AND BillNo < ?"),
                 {QString(), QString(), 0.0, QString(), QStringLiteral("A"), QStringLiteral("A")})
            .toInt();
}

LevyPageFigures levyPage(const RealEstateSummaryFigures &f, qsizetype levy)
{
    // The braces fill PageSources by position, and neighbours such as the adjustment and
    // exoneration totals share a type, so the order must follow its declaration. It holds
    // references and pointers into f for the length of this call only; the result is a copy.
    return levyPageFigures(
        {f.duplicateTaxable,
         f.duplicateNonTaxable,
         f.duplicateAdded,
         f.adjustmentCount,
         f.adjustmentTotals,
         f.exonerationCounts,
         f.exonerationTotals,
         {&f.receiptsFace, &f.receiptsDiscount, &f.receiptsPenalty, &f.voidsFace, &f.voidsDiscount, &f.voidsPenalty},
         f.zeroValueReceipts,
         f.zeroValueVoids,
         {&f.distributedFace, &f.distributedDiscount, &f.distributedPenalty, &f.voidDistributedFace,
          &f.voidDistributedDiscount, &f.voidDistributedPenalty}},
        levy);
}

SchoolPageFigures schoolPage(const RealEstateSummaryFigures &f)
{
    SchoolPageFigures s;
    // Needs the school body and the instalments loaded beforehand. The folding below changes this
    // copy and not f, so a second call does not add the instalments twice. Discount lines are left
    // alone because instalments are read for "F" and "P" only.
    s.page = levyPage(f, SchoolLevy);
    LevyPageFigures &p = s.page;
    p.receiptsFace = folded(p.receiptsFace, f.instReceiptsFace);
    p.receiptsPenalty = folded(p.receiptsPenalty, f.instReceiptsPenalty);
    p.voidsFace = folded(p.voidsFace, f.instVoidsFace);
    p.voidsPenalty = folded(p.voidsPenalty, f.instVoidsPenalty);
    p.distributedFace = folded(p.distributedFace, f.instDistributedFace);
    p.distributedPenalty = folded(p.distributedPenalty, f.instDistributedPenalty);
    p.voidDistributedFace = folded(p.voidDistributedFace, f.instVoidDistributedFace);
    p.voidDistributedPenalty = folded(p.voidDistributedPenalty, f.instVoidDistributedPenalty);
    // Receipts in full for the school less their voids; a bill paid by instalments
    // counts once, when all three are paid.
    s.netBillsPaidInFull = f.receiptsFace.bills + f.receiptsDiscount.bills + f.receiptsPenalty.bills -
                           f.voidsFace.bills - f.voidsDiscount.bills - f.voidsPenalty.bills + f.instalmentsAllPaid;
    s.zeroValueUnpaidSchool = f.zeroValueUnpaidSchool;
    return s;
}

QList<SummaryPageRows> realEstateSummaryRows(db::Connection &c, const data::DistrictContext &district)
{
    // Every page's figures as of one moment, whatever another workstation commits meanwhile.
    const db::ReadTransaction moment(c);
    const PageTitles titles = loadPageTitles(district);
    RealEstateSummaryFigures f;
    loadDuplicateFigures(c, f);
    runSnapshotPasses(c, f);
    QList<SummaryPageRows> pages;
    // Empty at first, and an empty optional differs from any body, so the first page always
    // triggers a load.
    std::optional<TaxingBody> loaded;
    for (const SequencePage &page : pageSequence(titles)) {
        // Each body's figures just before its first page, replacing the last body's.
        if (loaded != page.body) {
            loadBodyFigures(c, f, page.body);
            if (page.body == TaxingBody::School)
                loadInstalmentFigures(c, f);
            loaded = page.body;
        }
        SummaryPageRows rows{words::RealEstate, summaryHeader(district, page.title), LevyPageFigures{}, false};
        // The type assigned here also picks the layout: drawSummaryPage prints the school page
        // when the figures hold SchoolPageFigures.
        if (page.levy == SchoolLevy)
            rows.figures = schoolPage(f);
        else
            rows.figures = levyPage(f, page.levy);
        pages.append(rows);
    }
    return pages;
}

} // namespace balance
