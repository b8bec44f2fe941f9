#pragma once

// The amounts of the adjust windows: what the district levies and how the window shows
// it, the real-estate recomputations from assessment and from typed faces, and the
// per-capita triples. No widget here.

#include "billkind.h"
#include "conventions.h"
#include "districtcontext.h"
#include "levy.h"
#include "money.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace adjustment {

using core::Money;
using data::amountTriple;
using data::BillKind;
using data::floorCents;
using data::Instalments;
using data::millageFace;
using data::ratioFace;
using data::splitInstalments;
using data::Triple;

/// Amounts on the adjust windows: zero shows "$.00".
inline constexpr QStringView AmountFormat = u"$###,###,###.00";
QString formatAmount(Money m);
/// A box's text read as money: "$1,234.50", "-$5.00", "$.00", "12.5"; nullopt for
/// anything else (empty text included).
std::optional<Money> readAmount(const QString &text);
/// Whether an amount passes what the printed pages hold: the boxes refuse it.
bool tooLarge(Money m);
/// The words of that refusal after the box's name: "must not be more than $999,999,999.99".
QString tooLargeWords();
/// A box's text read as a number of assessed value: "12000", "1,250", "12.5";
/// nullopt for anything else.
std::optional<double> readNumber(const QString &text);
/// A number box read as a whole number: a fraction rounds to the nearest, a half to the even.
long long wholeNumber(const QString &text);

// --- Real estate: what the district levies ---------------------------------------------

/// The nine levy lines of a real-estate bill, in the order of the screen.
enum Line { County, C1Face, C2Face, Twp, S1Face, S2Face, S3Face, School, Sch1Face };
inline constexpr int LineCount = 9;
/// The face column of a line ("County", "C1Face", ...).
QString lineColumn(int line);

struct SpecialSlot
{
    QString name; ///< Desc1, ten characters, blank-padded
    double mills = 0;
};

/// The rates and percentages the real-estate window computes with; null counts as 0.
struct RERates
{
    double countyMills = 0, countyDebtMills = 0, libraryMills = 0, twpMills = 0;
    double countyDiscount = 0, countyPenalty = 0, twpDiscount = 0, twpPenalty = 0;
    double schoolDiscount = 0, schoolPenalty = 0;
    double schoolMills = 0, schoolDebtMills = 0;
    bool schoolByMillage = false, schoolDebtByMillage = false; ///< SchoolFormula / School1Formula "N"
    double schoolSteb = 0, schoolMarket = 0, schoolDebtSteb = 0, schoolDebtMarket = 0;
    bool fixedReductions = false; ///< HSFSOverride "Y"
    double hsCap = 0, fsCap = 0;
    Money hsOverride, fsOverride;
    std::array<SpecialSlot, 3> specials{};
    QString countyDebtName, schoolDebtName; ///< S1TaxName of the county and district rows, trimmed
};
RERates reRates(const data::DistrictContext &district);

/// Which lines and bodies the window shows, and their captions.
struct RELayout
{
    std::array<bool, LineCount> lineShown{};
    std::array<bool, 3> bodyShown{};
    QString twpCaption, countyDebtCaption;
    std::array<QString, 3> specialCaptions{};
    QString schoolDebtCaption;
};
RELayout reLayout(const RERates &rates, const data::DistrictContext &district);

/// Percentages of a line: the county's for the three county lines, the municipality's
/// for the municipal and special lines, the school's for the two school lines.
std::pair<double, double> linePercentages(const RERates &rates, int line);

// --- Real estate: the recomputations ----------------------------------------------------

/// The instalments that stay when the school total is split again: those paid by the
/// master row's Pay1Flag..Pay3Flag keep the row shown's Payment n. None for an added bill.
std::array<std::optional<Money>, 3> keptInstalments(bool adding, const data::PayFlags &master,
                                                    const std::array<Money, 3> &shownPayments);

/// The discount and penalty amounts of a line; nullopt where a run leaves them as they were.
using LineAmounts = std::array<std::optional<std::pair<Money, Money>>, LineCount>;

/// What the window holds when an assessment or exclusion box is left.
struct AssessmentInput
{
    long long assLand = 0, assImpr = 0, hs = 0, fs = 0;
    std::array<bool, 3> bodyTicked{};     ///< County, Twp/Boro/City, School Payment
    bool hfTicked = false;                ///< Homestead/Farmstead
    std::array<Money, LineCount> faces{}; ///< the face boxes as they stand
    std::array<Money, 3> payments{};      ///< the instalment boxes as they stand
    std::array<std::optional<Money>, 3> kept{};
};

/// What CalculateFromAssessment leaves.
struct AssessmentResult
{
    long long assTotal = 0;
    std::array<Money, LineCount> faces{};
    LineAmounts amounts{};
    bool schoolRebuilt = false; ///< the school steps ran: exclusion and instalments below are set
    long long hs = 0, fs = 0;   ///< capped at the assessment
    Money excFace, dExcFace, pExcFace;
    enum class ExcShown { Zero, Money, Plain } excShown = ExcShown::Zero;
    Instalments instalments;
    std::array<Money, 4> totals{}; ///< county, municipal, school, grand
};
AssessmentResult calculateFromAssessment(const RERates &rates, const AssessmentInput &in);

/// What CalculateDiscountPenalty leaves: every line's amounts from the faces as typed,
/// the instalments split again (paid ones kept) and the totals.
struct FacesResult
{
    std::array<Money, LineCount> faces{};
    std::array<std::pair<Money, Money>, LineCount> amounts{};
    Instalments instalments;
    std::array<Money, 4> totals{};
};
FacesResult recalcFromFaces(const RERates &rates, const std::array<Money, LineCount> &faces,
                            const std::array<std::optional<Money>, 3> &kept);

/// The four totals of nine faces: county, municipal, school, grand.
std::array<Money, 4> totalsOf(const std::array<Money, LineCount> &faces);

// --- Per capita --------------------------------------------------------------------------

/// The six per-capita lines, in the order of the screen.
enum PCLine { CPerCapita, COccupation, TPerCapita, TOccupation, SPerCapita, SOccupation };
inline constexpr int PCLineCount = 6;
/// The face column of a per-capita line.
QString pcLineColumn(int line);

/// The per-capita amounts and percentages of the county and district rows; null counts as 0.
struct PCRates
{
    std::array<Money, PCLineCount> rate{};       ///< what a new bill's boxes get
    std::array<double, 3> discount{}, penalty{}; ///< per body, as stored
    std::array<bool, PCLineCount> lineShown{};
    std::array<bool, 3> bodyShown{};
    QString twpCaption;
};
PCRates pcRates(const data::DistrictContext &district);

/// The triples of the six lines from the faces as typed, each with its body's percentages.
std::array<Triple, PCLineCount> pcTriples(const PCRates &rates, const std::array<Money, PCLineCount> &faces);

} // namespace adjustment
