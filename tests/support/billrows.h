#pragma once

// Master and snapshot rows for tests: a bill with every body paid and every amount 0,
// then the values a test gives.

#include "billkind.h"
#include "rows.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace test {

/// Column values as a test writes them: {{"County", 100.0}, {"CPayFlag", " "}}.
using Values = std::initializer_list<std::pair<const char *, db::Value>>;

/// Values a test keeps, as a list.
using ValueList = std::vector<std::pair<const char *, db::Value>>;

/// Sets the values on the row.
void setValues(db::Row &row, Values values);
void setValues(db::Row &row, const ValueList &values);
/// Every amount column of the kind 0 (real estate: the instalment columns too).
void setZeroAmounts(db::Row &row, data::BillKind kind);
/// A bill with no adjustment or address change, every body paid ("D"), the instalment
/// flags blank (real estate) and every amount 0.
void setPaidBill(db::Row &row, data::BillKind kind);

/// A real-estate bill the left-for-collection and returns-proof dumps both list: every
/// body unpaid, face and penalty amounts on the county's three lines, the municipality's
/// and its first special tax, and the school's two.
const ValueList &unpaidBill();
/// A real-estate bill paid by instalments: the first paid, the other two open with their
/// penalty amounts.
const ValueList &instalmentBill();

} // namespace test
