#pragma once

// The levy engine of the adjustment windows: the discount and penalty amounts of a
// face, faces from assessed value and millage, the Act 1 exclusion and the split of the
// school total into three instalments. Every result is rounded to cents half away from
// zero from the exact decimal value, never from a binary product. No widget here.

#include "money.h"

#include <array>
#include <optional>

namespace adjustment {

using core::Money;

/// A face with its discount-period and penalty-period amounts.
struct Triple
{
    Money face, discount, penalty;
};

/// The AmountTriple rule: discount = F - F x D / 100, penalty = F + F x P / 100, each
/// rounded to cents. Percentages are used as stored (2.5 is two and a half per cent).
Triple amountTriple(Money face, double discountPct, double penaltyPct);

/// mills / 1000 x assessed, rounded to cents.
Money millageFace(double mills, long long assessed);

/// assessed / stebRatio x marketRatio x mills / 1000, rounded to cents; 0 when the
/// Steb ratio is 0 or below.
Money ratioFace(long long assessed, double stebRatio, double marketRatio, double mills);

/// Rounded down to the cent (toward minus infinity).
Money floorCents(Money m);

/// The three school instalments at face and in the penalty period.
struct Instalments
{
    std::array<Money, 3> payment{};
    std::array<Money, 3> penalty{}; ///< PenPayment1 is always 0
};

/// Splits a school total. An instalment given in kept (one already paid) stays at that
/// amount; the rest of the total is split evenly over the others, rounded down to the
/// cent, and the missing cents go to those others, first to last, one each at most.
/// With all three kept, or none, the whole total is split evenly. PenPayment2 and 3 are
/// the instalments with the school penalty percentage.
Instalments splitInstalments(Money total, const std::array<std::optional<Money>, 3> &kept, double penaltyPct);

} // namespace adjustment
