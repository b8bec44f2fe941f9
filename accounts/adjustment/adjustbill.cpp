/*
 * Works out the figures of an adjusted tax bill without touching a form or storing anything. For
 * real estate, reRates reads a district's rates once; reLayout turns them into shown lines and
 * captions, calculateFromAssessment rebuilds faces from the assessment, and recalcFromFaces starts
 * from faces already given. Both calculations end in instalments and in totals per taxing body.
 * Per-capita bills follow a shorter path from pcRates to pcTriples. Lines are addressed by number
 * throughout, so the order of the line constants carries meaning: county lines first, then
 * township, then school.
 */
#include "adjustbill.h"

#include "publicfunctions.h"

#include <cmath>

namespace adjustment {

namespace {

// An empty recordset or a missing column reads as 0, which the code below treats the same as a tax
// that is not levied.
double number(const db::Recordset &row, const char *column)
{
    if (row.eof() || !row.hasField(QLatin1StringView(column)))
        return 0;
    return row.field(QLatin1StringView(column)).toDouble();
}

QString text(const db::Recordset &row, const char *column)
{
    if (row.eof() || !row.hasField(QLatin1StringView(column)))
        return QString();
    return row.field(QLatin1StringView(column)).toString();
}

const data::MunicipalityWords &captionWords()
{
    static const data::MunicipalityWords w{QStringLiteral("Township:"), QStringLiteral("Borough:"),
                                           QStringLiteral("City:"), QStringLiteral("City:")};
    return w;
}

// Drops the face from a triple, since results keep faces in an array of their own.
std::pair<Money, Money> dp(const Triple &t)
{
    return {t.discount, t.penalty};
}

} // namespace

QString formatAmount(Money m)
{
    return FormatNumber(m, AmountFormat);
}

std::optional<Money> readAmount(const QString &text)
{
    return Money::parse(text);
}

// The limit itself is still accepted; only an amount above it is too large.
bool tooLarge(Money m)
{
    return m > core::LargestPrintedAmount;
}

QString tooLargeWords()
{
    return QStringLiteral("must not be more than ") + FormatNumber(core::LargestPrintedAmount, u"$###,###,##0.00");
}

std::optional<double> readNumber(const QString &text)
{
    return core::parseNumber(text.trimmed(), 10);
}

// Unreadable text gives 0, just like a typed 0, so a caller that must tell them apart needs
// readNumber. Halves go to the even number in the default rounding mode: 2.5 gives 2 and 3.5 gives
// 4.
long long wholeNumber(const QString &text)
{
    const std::optional<double> n = readNumber(text);
    return n ? (long long)std::nearbyint(*n) : 0;
}

// The names stand in the order of the line constants, and line must be from 0 to LineCount - 1, as
// nothing checks it here.
QString lineColumn(int line)
{
    static const char *const names[LineCount] = {"County", "C1Face", "C2Face", "Twp",     "S1Face",
                                                 "S2Face", "S3Face", "School", "Sch1Face"};
    return QString::fromLatin1(names[line]);
}

// SMR, S1MR, SD, SP and S1TaxName are read from both rows with different meanings: in the county
// row they are the county's rates, in the district row the school's. Mixing up the two recordsets
// would compile and give wrong taxes.
RERates reRates(const data::DistrictContext &district)
{
    const db::Recordset &county = district.countyRow;
    const db::Recordset &row = district.districtRow;
    RERates r;
    r.countyMills = number(county, "SMR");
    r.countyDebtMills = number(county, "S1MR");
    r.countyDiscount = number(county, "SD");
    r.countyPenalty = number(county, "SP");
    r.countyDebtName = text(county, "S1TaxName").trimmed();
    r.libraryMills = number(row, "LMR");
    r.twpMills = number(row, "TMR");
    r.twpDiscount = number(row, "TD");
    r.twpPenalty = number(row, "TP");
    r.schoolMills = number(row, "SMR");
    r.schoolDebtMills = number(row, "S1MR");
    r.schoolDiscount = number(row, "SD");
    r.schoolPenalty = number(row, "SP");
    r.schoolDebtName = text(row, "S1TaxName").trimmed();
    // Only an exact N selects millage. Another value, or a missing column, selects the ratio
    // formula.
    r.schoolByMillage = text(row, "SchoolFormula") == QLatin1String("N");
    r.schoolDebtByMillage = text(row, "School1Formula") == QLatin1String("N");
    r.schoolSteb = number(row, "SchoolStebRatio");
    r.schoolMarket = number(row, "SchoolMarketRatio");
    r.schoolDebtSteb = number(row, "School1StebRatio");
    r.schoolDebtMarket = number(row, "School1MarketRatio");
    r.fixedReductions = text(row, "HSFSOverride") == QLatin1String("Y");
    r.hsCap = number(row, "HSExclusion");
    r.fsCap = number(row, "FSExclusion");
    // Read as Money directly and not through number(), so the amount does not pass through a
    // double. Without the column the member keeps its initial value.
    if (!row.eof() && row.hasField(u"HSOverride"))
        r.hsOverride = row.field(u"HSOverride").toMoney();
    if (!row.eof() && row.hasField(u"FSOverride"))
        r.fsOverride = row.field(u"FSOverride").toMoney();
    // The district is const, so the cursor is moved on a local copy.
    db::Recordset specials = district.specials;
    specials.moveFirst();
    // Takes at most the first three specials; further rows are ignored, and unused entries stay as
    // constructed.
    for (size_t i = 0; i < 3 && !specials.eof(); ++i, specials.moveNext()) {
        // Cut or padded to exactly ten characters. A blank name becomes ten spaces, which is why
        // later tests trim it before asking whether it is empty.
        r.specials[i].name = specials.field(u"Desc1").toString().left(10).leftJustified(10);
        r.specials[i].mills = specials.field(u"Mill").toDouble();
    }
    return r;
}

RELayout reLayout(const RERates &r, const data::DistrictContext &district)
{
    RELayout l;
    l.lineShown[County] = r.countyMills != 0;
    l.lineShown[C1Face] = r.libraryMills != 0;
    l.lineShown[C2Face] = r.countyDebtMills != 0;
    l.lineShown[Twp] = r.twpMills != 0;
    for (int i = 0; i < 3; ++i) {
        const QString name = r.specials[size_t(i)].name.trimmed();
        // A special line depends on its name, not its rate, so a named special at zero mills is
        // still shown.
        l.lineShown[size_t(S1Face + i)] = !name.isEmpty();
        if (!name.isEmpty())
            l.specialCaptions[size_t(i)] = name + QStringLiteral(":");
    }
    l.lineShown[School] = r.schoolMills != 0;
    l.lineShown[Sch1Face] = !r.schoolDebtName.isEmpty();
    l.bodyShown[0] = r.countyMills != 0 || r.countyDebtMills != 0 || r.libraryMills != 0;
    l.bodyShown[1] =
        r.twpMills != 0 || r.specials[0].mills != 0 || r.specials[1].mills != 0 || r.specials[2].mills != 0;
    l.bodyShown[2] = r.schoolMills != 0 || !r.schoolDebtName.isEmpty();
    l.twpCaption = district.municipalityWord(captionWords());
    if (l.lineShown[C2Face])
        l.countyDebtCaption = r.countyDebtName + QStringLiteral(":");
    if (l.lineShown[Sch1Face])
        l.schoolDebtCaption = r.schoolDebtName + QStringLiteral(":");
    return l;
}

// Picks the body by comparing line numbers, so it relies on C2Face being the last county line and
// S3Face the last township line.
std::pair<double, double> linePercentages(const RERates &r, int line)
{
    if (line <= C2Face)
        return {r.countyDiscount, r.countyPenalty};
    if (line <= S3Face)
        return {r.twpDiscount, r.twpPenalty};
    return {r.schoolDiscount, r.schoolPenalty};
}

// Marks the instalments whose amounts must survive a new split. On a new bill none are kept;
// otherwise one with a nonblank flag on the master keeps the payment shown. With only the first
// flagged and payments of 100, 100 and 100, the result is 100, empty, empty.
std::array<std::optional<Money>, 3> keptInstalments(bool adding, const data::PayFlags &master,
                                                    const std::array<Money, 3> &shownPayments)
{
    std::array<std::optional<Money>, 3> kept;
    if (adding)
        return kept;
    for (size_t i = 0; i < 3; ++i)
        if (!data::isBlankFlag(master.instalment[i]))
            kept[i] = shownPayments[i];
    return kept;
}

// Returns county, township, school and grand total, in that order. All lines count, including
// those that are not shown.
std::array<Money, 4> totalsOf(const std::array<Money, LineCount> &f)
{
    const Money c = f[County] + f[C1Face] + f[C2Face];
    const Money t = f[Twp] + f[S1Face] + f[S2Face] + f[S3Face];
    const Money s = f[School] + f[Sch1Face];
    return {c, t, s, c + t + s};
}

// Rebuilds the lines of each ticked body from the assessment and carries the other faces over as
// they came in. The school part also works out the exclusion and the instalments.
AssessmentResult calculateFromAssessment(const RERates &r, const AssessmentInput &in)
{
    AssessmentResult out;
    const long long total = in.assLand + in.assImpr;
    out.assTotal = total;
    const Money assessed = Money::fromDollars(total); // the boxes take whole numbers
    out.faces = in.faces;
    out.hs = in.hs;
    out.fs = in.fs;
    // Replaces the face first, because discount and penalty are taken from the new face.
    const auto rebuild = [&](int line, double mills) {
        const auto [d, p] = linePercentages(r, line);
        out.faces[size_t(line)] = millageFace(mills, assessed);
        out.amounts[size_t(line)] = dp(amountTriple(out.faces[size_t(line)], d, p));
    };
    // Sets only discount and penalty. The face keeps the value passed in, and the totals still
    // include it.
    const auto zero = [&](int line) { out.amounts[size_t(line)] = std::pair{Money(), Money()}; };

    if (in.bodyTicked[0]) {
        rebuild(County, r.countyMills);
        if (r.libraryMills != 0)
            rebuild(C1Face, r.libraryMills);
        else
            zero(C1Face);
        if (r.countyDebtMills != 0)
            rebuild(C2Face, r.countyDebtMills);
        else
            zero(C2Face);
    }
    if (in.bodyTicked[1]) {
        if (r.twpMills != 0)
            rebuild(Twp, r.twpMills);
        else
            zero(Twp);
        for (int i = 0; i < 3; ++i) {
            if (!r.specials[size_t(i)].name.trimmed().isEmpty())
                rebuild(S1Face + i, r.specials[size_t(i)].mills);
            else
                zero(S1Face + i);
        }
    }
    if (in.bodyTicked[2]) {
        out.schoolRebuilt = true;
        // By millage, a zero rate zeroes the line's discount and penalty. By ratio, the face is
        // computed whatever the rate, with the line's own pair of ratios.
        const auto schoolLine = [&](int line, bool byMillage, double mills, double steb, double market) {
            if (byMillage) {
                if (mills != 0)
                    rebuild(line, mills);
                else
                    zero(line);
                return;
            }
            out.faces[size_t(line)] = ratioFace(assessed, steb, market, mills);
            out.amounts[size_t(line)] = dp(amountTriple(out.faces[size_t(line)], r.schoolDiscount, r.schoolPenalty));
        };
        schoolLine(School, r.schoolByMillage, r.schoolMills, r.schoolSteb, r.schoolMarket);
        schoolLine(Sch1Face, r.schoolDebtByMillage, r.schoolDebtMills, r.schoolDebtSteb, r.schoolDebtMarket);

        // The exclusion.
        Money e;
        // Without the tick both exclusion amounts are dropped and e stays zero, so the subtraction
        // further down changes nothing.
        if (!in.hfTicked) {
            out.hs = out.fs = 0;
            out.excShown = AssessmentResult::ExcShown::Zero;
        } else {
            // Keeps the two exclusions together within the assessment, with hs served first. For a
            // total of 50,000 with hs 40,000 and fs 20,000, hs stays and fs falls to 10,000.
            if (out.hs > total)
                out.hs = total;
            if (out.hs + out.fs > total)
                out.fs = total - out.hs;
            if (r.schoolByMillage && r.schoolMills == 0) {
                out.excShown = AssessmentResult::ExcShown::Zero;
            } else if (r.schoolByMillage) {
                if (r.fixedReductions) {
                    const auto part = [&](long long x, double cap, Money fixed) {
                        if (x == 0)
                            return;
                        const Money c = millageFace(r.schoolMills, Money::fromDollars(x));
                        // The computed tax c counts only when the value is below the cap and c is
                        // below the fixed amount. With a cap of 30,000 and a fixed 200, a value of
                        // 20,000 with c at 150 gives 150; a value of 30,000 gives 200 even if c is
                        // smaller.
                        e += (double(x) < cap && c < fixed) ? c : fixed;
                    };
                    part(out.hs, r.hsCap, r.hsOverride);
                    part(out.fs, r.fsCap, r.fsOverride);
                    // Fixed amounts do not depend on this bill's school tax, so they could exceed
                    // it; the limit keeps the school face from going below zero.
                    if (e > out.faces[School])
                        e = out.faces[School];
                } else {
                    e = millageFace(r.schoolMills, Money::fromDollars(out.hs + out.fs));
                }
                out.excShown = AssessmentResult::ExcShown::Money;
            } else {
                e = ratioFace(Money::fromDollars(out.hs + out.fs), r.schoolSteb, r.schoolMarket, r.schoolMills);
                out.excShown = r.schoolSteb > 0 ? AssessmentResult::ExcShown::Plain : AssessmentResult::ExcShown::Zero;
            }
        }
        out.excFace = e;
        const Triple et = amountTriple(e, r.schoolDiscount, r.schoolPenalty);
        out.dExcFace = et.discount;
        out.pExcFace = et.penalty;
        // The exclusion must come off before the split and the totals. With a school face of
        // 1,000, school debt of 200 and an exclusion of 300, 900 is split into instalments. The
        // School discount and penalty were computed on the full 1,000; the exclusion's share is
        // returned separately.
        out.faces[School] -= e;
        out.instalments = splitInstalments(out.faces[School] + out.faces[Sch1Face], in.kept, r.schoolPenalty);
    } else {
        // With the school body unticked, the payments pass through unchanged and no split takes
        // place.
        out.instalments.payment = in.payments;
    }
    out.totals = totalsOf(out.faces);
    return out;
}

// Takes the faces as given and derives the rest from them. No exclusion is subtracted here, so the
// School face must already be the amount to bill.
FacesResult recalcFromFaces(const RERates &r, const std::array<Money, LineCount> &faces,
                            const std::array<std::optional<Money>, 3> &kept)
{
    FacesResult out;
    out.faces = faces;
    // Marks the lines that get a new discount and penalty. The others keep their entry as
    // constructed, though their faces still count in the totals. School lines figured by ratio are
    // marked even when their mills are zero.
    std::array<bool, LineCount> computed{};
    computed[County] = true;
    computed[C1Face] = r.libraryMills != 0;
    computed[C2Face] = r.countyDebtMills != 0;
    computed[Twp] = true;
    for (int i = 0; i < 3; ++i)
        computed[size_t(S1Face + i)] = !r.specials[size_t(i)].name.trimmed().isEmpty();
    computed[School] = !r.schoolByMillage || r.schoolMills != 0;
    computed[Sch1Face] = !r.schoolDebtByMillage || r.schoolDebtMills != 0;
    for (int line = 0; line < LineCount; ++line) {
        if (!computed[size_t(line)])
            continue;
        const auto [d, p] = linePercentages(r, line);
        out.amounts[size_t(line)] = dp(amountTriple(faces[size_t(line)], d, p));
    }
    out.instalments = splitInstalments(faces[School] + faces[Sch1Face], kept, r.schoolPenalty);
    out.totals = totalsOf(faces);
    return out;
}

// Each body has two neighbouring lines, per capita then occupation, so line / 2 gives the body: 0
// county, 1 township, 2 school.
QString pcLineColumn(int line)
{
    static const char *const names[PCLineCount] = {"CPerCapita",  "COccupation", "TPerCapita",
                                                   "TOccupation", "SPerCapita",  "SOccupation"};
    return QString::fromLatin1(names[line]);
}

PCRates pcRates(const data::DistrictContext &district)
{
    const db::Recordset &county = district.countyRow;
    const db::Recordset &row = district.districtRow;
    PCRates r;
    // SPC and SMO appear in both rows: the county row holds the county's amounts, the district row
    // the school's. The order must match pcLineColumn.
    const double amounts[PCLineCount] = {number(county, "SPC"), number(county, "SMO"), number(row, "TPC"),
                                         number(row, "TMO"),    number(row, "SPC"),    number(row, "SMO")};
    for (size_t i = 0; i < PCLineCount; ++i) {
        r.rate[i] = Money::fromDouble(amounts[i]);
        r.lineShown[i] = amounts[i] != 0;
    }
    for (size_t b = 0; b < 3; ++b)
        r.bodyShown[b] = r.lineShown[2 * b] || r.lineShown[2 * b + 1];
    r.discount = {number(county, "PCSD"), number(row, "PCTD"), number(row, "PCSD")};
    r.penalty = {number(county, "PCSP"), number(row, "PCTP"), number(row, "PCSP")};
    r.twpCaption = district.municipalityWord(captionWords());
    return r;
}

std::array<Triple, PCLineCount> pcTriples(const PCRates &r, const std::array<Money, PCLineCount> &faces)
{
    std::array<Triple, PCLineCount> out;
    for (size_t i = 0; i < PCLineCount; ++i)
        out[i] = amountTriple(faces[i], r.discount[i / 2], r.penalty[i / 2]);
    return out;
}

} // namespace adjustment
