#pragma once

// Master and snapshot rows for tests: a bill with every body paid and every amount 0,
// then the values a test gives.

#include "billkind.h"
#include "database.h"

#include <initializer_list>
#include <utility>

namespace test {

/// Column values as a test writes them: {{"County", 100.0}, {"CPayFlag", " "}}.
using Values = std::initializer_list<std::pair<const char *, db::Value>>;

/// Sets the values on the row.
void setValues(db::Row &row, Values values);
/// Every amount column of the kind 0 (real estate: the instalment columns too).
void setZeroAmounts(db::Row &row, data::BillKind kind);
/// A bill with no adjustment or address change, every body paid ("D"), the instalment
/// flags blank (real estate) and every amount 0.
void setPaidBill(db::Row &row, data::BillKind kind);

} // namespace test
