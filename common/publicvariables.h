#pragma once

// The program's shared state: the public variables every window reads and sets.
// Flags are plain bools (-1 set, 0 clear in the original terms); fixed-width texts
// keep their widths through core::FixedText.

#include "database.h"
#include "districtcontext.h"
#include "fixedtext.h"
#include "money.h"

#include <QString>

class ReportForm;      // a report window with a public cmdPrint_Click (form layer)

/// The one connection to the tax-year database.
extern db::Connection MainConnection;

/// The report window that filled the preview.
extern ReportForm *PreviewCaller;

extern bool REFromQuery;
extern bool PCFromQuery;
extern QString ScanCallerName;

/// Tax year of the open database.
extern core::FixedText<4> CurrentTaxYear;
/// The collector's district and the tax year's rows, read by LoadDistrictContext().
/// Windows hand it to the rules; rules never read it themselves.
extern data::DistrictContext CurrentDistrict;

/// Puts every public variable back as the program starts: the connection closed,
/// texts and flags empty, CurrentDistrict empty.
void ResetPublicVariables();
