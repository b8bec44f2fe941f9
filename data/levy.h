#pragma once

// The levy arithmetic every subsystem shares (the adjust windows, late billing, the demo
// database): the discount and penalty amounts of a face, faces from an assessment and
// millage, the split of the school total into three instalments. The assessment is
// exact money, as read or typed. Every result is rounded to cents half away from zero
// from the exact decimal value, never from a binary product. No widget here.

#include "money.h"

#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

namespace data {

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
Money millageFace(double mills, Money assessed);

/// assessed / stebRatio x marketRatio x mills / 1000, rounded to cents; 0 when the
/// Steb ratio is 0 or below.
Money ratioFace(Money assessed, double stebRatio, double marketRatio, double mills);

/// The sum of amount x rate over the terms, rounded once to cents (0.95 of a value;
/// land x 0.05916 + improvements x 0.019).
Money sumOfProducts(std::initializer_list<std::pair<Money, double>> terms);

/// A whole number of dollars, halves to the even number (123.5 gives 124, 122.5 gives 122).
long long wholeDollarsHalfEven(Money m);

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

} // namespace data
