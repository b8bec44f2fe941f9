#include "publicvariables.h"

db::Connection MainConnection;

ReportForm *PreviewCaller = nullptr;

core::FixedText<4> CurrentTaxYear;
data::DistrictContext CurrentDistrict;

void ResetPublicVariables()
{
    MainConnection.close();
    PreviewCaller = nullptr;
    CurrentTaxYear = QString();
    CurrentDistrict = data::DistrictContext();
}
