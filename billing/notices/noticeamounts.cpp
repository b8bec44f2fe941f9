/*
 * Turns the state of a notice into its amount lines and the sum of their faces. amountLines
 * chooses the real-estate or per-capita list by kind, and owedFaces adds up that same list, so the
 * sum agrees with the lines. Both lists read through Bill, which takes amounts from amountRow, pay
 * flags from noticeBills and rates from districtRow. A line needs its body to be billed and at
 * least partly unpaid, and a face or a rate other than zero; a tax that is levied but comes to 0
 * therefore still shows.
 */
#include "noticeamounts.h"

#include "conventions.h"
#include "districtcontext.h"

namespace notices {

namespace {

using core::Money;

/// A line from its face and penalty-period amounts; without its penalty the total is
/// the face.
AmountLine line(const QString &title, Money face, Money penaltyPeriod, bool noPenalty)
{
    // Whatever the penalty-period amount says, the penalty is zero here and the total is the face.
    if (noPenalty)
        return {title, face, Money(), face};
    // The penalty is the difference of the two amounts: a face of 100 and a penalty-period amount
    // of 110 give a penalty of 10 and a total of 110.
    return {title, face, penaltyPeriod - face, penaltyPeriod};
}

// Reads one notice's rows by column name. It keeps a reference, so the NoticeState must outlive
// it; the functions below use it as a local.
class Bill
{
public:
    explicit Bill(const NoticeState &s) : m_s(s) {}
    Money amount(const char *column) const { return field(m_s.amountRow, column).toMoney(); }
    bool unpaid(const char *flag) const { return data::isBlankFlag(field(m_s.noticeBills, flag)); }
    QString flag(const char *column) const { return text(m_s.noticeBills, column); }
    double district(const char *column) const { return field(m_s.districtRow, column).toDouble(); }
    /// A null name does not differ from "Quarrytown": the municipal row is left out (a
    /// missing row is not the county city).
    bool countyCity() const { return data::countyCity(m_s.municipalityRow) != data::CountyCity::No; }
    QString municipalWord() const
    {
        return data::municipalityWord(data::municipalityKind(text(m_s.municipalityRow, "BTFlag")),
                                      {QStringLiteral("TOWNSHIP"), QStringLiteral("BOROUGH"), QStringLiteral("CITY"),
                                       QStringLiteral("TOWNSHIP")});
    }

private:
    const NoticeState &m_s;
};

} // namespace

QList<AmountLine> realEstateAmountLines(const NoticeState &s)
{
    const Bill b(s);
    QList<AmountLine> out;
    const Money zero;
    const bool county = s.countyBilled && b.unpaid("CPayFlag");
    // County and C1Face share one line, while C2Face gets its own under countyDebtName. Both lines
    // depend on the same pay flag and the same no-penalty choice.
    const Money countyFace = b.amount("County") + b.amount("C1Face");
    if (county && (countyFace != zero || b.district("LMR") + s.countyMillage != 0))
        out << line(QStringLiteral("COUNTY"), countyFace, b.amount("PCounty") + b.amount("PC1Face"),
                    s.noPenalty.county);
    if (county && (b.amount("C2Face") != zero || s.countyDebtMillage != 0))
        out << line(s.countyDebtName, b.amount("C2Face"), b.amount("PC2Face"), s.noPenalty.county);

    const bool twp = s.twpBilled && b.unpaid("TPayFlag");
    // District 13, ward 0: special tax 1 is part of the municipal row.
    const bool fold = b.flag("District") + b.flag("Ward") == u"130";
    if (twp && !b.countyCity() && (b.amount("Twp") != zero || b.district("TMR") != 0)) {
        // When folded, a Twp of 200 and an S1Face of 50 make one line of 250, and the
        // penalty-period amounts are joined in the same way.
        const Money face = b.amount("Twp") + (fold ? b.amount("S1Face") : zero);
        const Money penaltyPeriod = b.amount("PTwp") + (fold ? b.amount("PS1Face") : zero);
        out << line(b.municipalWord(), face, penaltyPeriod, s.noPenalty.municipal);
    }
    const struct
    {
        const char *face, *penalty;
    } specials[] = {{"S1Face", "PS1Face"}, {"S2Face", "PS2Face"}, {"S3Face", "PS3Face"}};
    // Starting at 1 when folded keeps special tax 1 from being listed a second time.
    for (int n = fold ? 1 : 0; n < 3; ++n) {
        // The slots and the column names above share an index, so their order must stay the same.
        const SpecialSlot &slot = s.specials[size_t(n)];
        if (twp && (b.amount(specials[n].face) != zero || slot.mill != 0))
            out << line(slot.name.trimmed(), b.amount(specials[n].face), b.amount(specials[n].penalty),
                        s.noPenalty.municipal);
    }

    if (s.schoolBilled && (b.amount("School") != zero || b.district("SMR") != 0)) {
        if (b.unpaid("SPayFlag")) {
            out << line(QStringLiteral("SCHOOL"), b.amount("School"), b.amount("PSchool"), s.noPenalty.school);
        } else if (b.flag("SPayFlag") == u"I") {
            // Each unpaid instalment counts with its own penalty amount, PenPayment1
            // included even where it is 0.
            const char *flags[] = {"Pay1Flag", "Pay2Flag", "Pay3Flag"};
            const char *faces[] = {"Payment1", "Payment2", "Payment3"};
            const char *penalties[] = {"PenPayment1", "PenPayment2", "PenPayment3"};
            // Tells whether an unpaid instalment was found, which the face alone cannot: with all
            // three paid no line is added, while unpaid ones of 0 still give a line.
            bool any = false;
            Money face, penaltyPeriod;
            for (int n = 0; n < 3; ++n) {
                if (!b.unpaid(flags[n]))
                    continue;
                any = true;
                // With faces of 300, penalty-period amounts of 330 and the first instalment paid,
                // the line shows a face of 600 and, unless the penalty is waived, a total of 660.
                face += b.amount(faces[n]);
                penaltyPeriod += b.amount(penalties[n]);
            }
            if (any)
                out << line(QStringLiteral("SCHOOL (I)"), face, penaltyPeriod, s.noPenalty.instalment);
        }
    }
    // Needs a blank SPayFlag, so a school paid by instalments gets no line for this tax.
    if (s.schoolBilled && b.unpaid("SPayFlag") && (b.amount("Sch1Face") != zero || b.district("S1MR") != 0))
        out << line(text(s.districtRow, "S1TaxName").trimmed(), b.amount("Sch1Face"), b.amount("PSch1Face"),
                    s.noPenalty.school);
    return out;
}

QList<AmountLine> perCapitaAmountLines(const NoticeState &s)
{
    const Bill b(s);
    QList<AmountLine> out;
    const Money zero;
    const QString word = b.municipalWord();
    // One entry for each possible line, in the order of printing. The two taxes of a body share
    // its pay flag but have their own levy, so one can show without the other.
    const struct
    {
        bool billed;
        const char *flag;
        QString title;
        const char *face, *penalty;
        // The rate or amount set for the tax; when it is not 0 the line shows even with a face of
        // 0.
        double levy;
    } lines[] = {
        {s.countyBilled, "CPayFlag", QStringLiteral("COUNTY P/C"), "CPerCapita", "PCPerCapita",
         s.countyPerCapitaAmount},
        {s.countyBilled, "CPayFlag", QStringLiteral("COUNTY OCC"), "COccupation", "PCOccupation",
         s.countyOccupationAmount},
        {s.twpBilled && !b.countyCity(), "TPayFlag", word + QStringLiteral(" P/C"), "TPerCapita", "PTPerCapita",
         b.district("TPC")},
        {s.twpBilled && !b.countyCity(), "TPayFlag", word + QStringLiteral(" OCC"), "TOccupation", "PTOccupation",
         b.district("TMO")},
        {s.schoolBilled, "SPayFlag", QStringLiteral("SCHOOL P/C"), "SPerCapita", "PSPerCapita", b.district("SPC")},
        {s.schoolBilled, "SPayFlag", QStringLiteral("SCHOOL OCC"), "SOccupation", "PSOccupation", b.district("SMO")},
    };
    // No penalty is waived for per-capita bills: false is passed for each line.
    for (const auto &l : lines)
        if (l.billed && b.unpaid(l.flag) && (b.amount(l.face) != zero || l.levy != 0))
            out << line(l.title, b.amount(l.face), b.amount(l.penalty), false);
    return out;
}

QList<AmountLine> amountLines(const NoticeState &state)
{
    // A kind other than real estate takes the per-capita list.
    return state.kind == data::BillKind::RealEstate ? realEstateAmountLines(state) : perCapitaAmountLines(state);
}

Money owedFaces(const NoticeState &state)
{
    // Penalties stay out of the sum: a line with face 100 and total 110 adds 100. With no lines
    // the result is zero.
    Money owed;
    for (const AmountLine &l : amountLines(state))
        owed += l.face;
    return owed;
}

} // namespace notices
