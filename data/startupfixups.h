#pragma once

#include "dbfwd.h"

namespace data {

/// Start-up's two repairs of delivered data, in one transaction: the older added-bill
/// numbers ("A1234" becomes "A01234") in every table that holds bill numbers, and null
/// CareOf/Addr3 lines of the bills, their snapshots and address changes made empty. A
/// second run changes nothing.
void runStartupFixups(db::Connection &c);

} // namespace data
