#pragma once

// The program's shared state: the public variables every window reads and sets.
// The tax year keeps its width through core::FixedText.

#include "dbfwd.h"
#include "districtcontext.h"
#include "fixedtext.h"
#include "money.h"

#include <QString>

/// The one connection to the tax-year database.
extern db::Connection MainConnection;

/// Tax year of the open database.
extern core::FixedText<4> CurrentTaxYear;
/// The collector's district and the tax year's rows, read by LoadDistrictContext().
/// Windows hand it to the rules; rules never read it themselves.
///
/// Which district a window uses: a report window, whose pages print the district's
/// rows, reads runDistrict() (session.h) at each Print and Preview, so that its pages
/// show the rows as they stand then, whatever another workstation saved since start-up.
/// Every other window reads CurrentDistrict, and keeps the copy it read as it loaded
/// for what it shows, saves and prints while it is open (the payment window's receipt
/// and payment record among them).
extern data::DistrictContext CurrentDistrict;

/// Puts every public variable back as the program starts: the connection closed,
/// CurrentTaxYear and CurrentDistrict empty.
void ResetPublicVariables();
