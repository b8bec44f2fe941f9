#include "publicvariables.h"

db::Connection MainConnection;
db::Connection PriorYearConnection;

ReportForm *PreviewCaller = nullptr;
DrawingSurface *PreviewTarget = nullptr;
int PageNumber = 0;

bool REFromQuery = false;
bool PCFromQuery = false;
bool REQueryOpen = false;
bool PCQueryOpen = false;
bool REQueryReceiptsOpen = false;
bool PCQueryReceiptsOpen = false;
QString ScanCallerName;
core::FixedText<4> ReceiptReportOrder;
bool Act169Printing = false;
bool LateBillingPrinting = false;

core::FixedText<4> CurrentTaxYear;
data::DistrictContext CurrentDistrict;

core::FixedText<6> CommentsBillNo;
core::FixedText<6> CommentsControl;
QString CommentsName;

void ResetPublicVariables()
{
    MainConnection.close();
    PriorYearConnection.close();
    PreviewCaller = nullptr;
    PreviewTarget = nullptr;
    PageNumber = 0;
    REFromQuery = PCFromQuery = false;
    REQueryOpen = PCQueryOpen = false;
    REQueryReceiptsOpen = PCQueryReceiptsOpen = false;
    ScanCallerName.clear();
    ReceiptReportOrder = QString();
    Act169Printing = LateBillingPrinting = false;
    CurrentTaxYear = QString();
    CurrentDistrict = data::DistrictContext();
    CommentsBillNo = QString();
    CommentsControl = QString();
    CommentsName.clear();
}
