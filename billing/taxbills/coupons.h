#pragma once

// The coupon page of a late real-estate bill: three school-instalment coupons side by
// side and the framed instructions under them.

#include "billstate.h"

class DrawingSurface;

namespace taxbills {

/// The width of one coupon, kept fractional: 9350 / 3 twips.
inline constexpr double CouponWidth = 9350.0 / 3.0;
/// The left edge of coupon n (1 to 3).
double couponLeft(int n);

/// The three coupons from state.copyTop + 1000 down (state.lineY takes that value),
/// in the face the caller selected. Leaves the position below the third coupon's last
/// line, at 10 points, not bold.
void PrintInstalmentCoupons(DrawingSurface &printer, BillRunState &state);

/// The three instruction lines centred on X 5775 from state.copyTop + 300, framed from
/// state.copyTop to 300 below the last line (state.tableTop). Leaves 12 points.
void PrintInstalmentInstructions(DrawingSurface &printer, BillRunState &state);

/// The fitted name of a coupon: trimmed, then cut from the right until it is no wider
/// than a coupon at 8 points in the face given.
QString fittedCouponName(const QString &name, const QString &face);

} // namespace taxbills
