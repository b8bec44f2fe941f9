#include "publicvariables.h"

db::Connection MainConnection;

ReportForm *PreviewCaller = nullptr;

bool REFromQuery = false;
bool PCFromQuery = false;
QString ScanCallerName;

core::FixedText<4> CurrentTaxYear;
data::DistrictContext CurrentDistrict;

void ResetPublicVariables()
{
    MainConnection.close();
    PreviewCaller = nullptr;
    REFromQuery = PCFromQuery = false;
    ScanCallerName.clear();
    CurrentTaxYear = QString();
    CurrentDistrict = data::DistrictContext();
}
