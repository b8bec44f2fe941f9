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
class DrawingSurface;  // the surface a report draws on (printing layer)

/// The one connection to the tax-year database.
extern db::Connection MainConnection;
/// A prior tax year's database, for the comment import.
extern db::Connection PriorYearConnection;

/// The report window that filled the preview, and the surface it draws on.
extern ReportForm *PreviewCaller;
extern DrawingSurface *PreviewTarget;
/// Page counter shared by printing and preview.
extern int PageNumber;

extern bool REFromQuery;
extern bool PCFromQuery;
extern bool REQueryOpen;
extern bool PCQueryOpen;
extern bool REQueryReceiptsOpen;
extern bool PCQueryReceiptsOpen;
extern QString ScanCallerName;
/// "RECN", "BILL" or "DATE".
extern core::FixedText<4> ReceiptReportOrder;
extern bool Act169Printing;
extern bool LateBillingPrinting;

/// Tax year of the open database.
extern core::FixedText<4> CurrentTaxYear;
/// The collector's district and the tax year's rows, read by LoadDistrictContext().
/// Windows hand it to the rules; rules never read it themselves.
extern data::DistrictContext CurrentDistrict;

/// The bill handed from receive payment to the comments window.
extern core::FixedText<6> CommentsBillNo;
extern core::FixedText<6> CommentsControl;
extern QString CommentsName;

/// Puts every public variable back as the program starts: both connections closed,
/// texts, flags and counters empty, CurrentDistrict empty.
void ResetPublicVariables();
