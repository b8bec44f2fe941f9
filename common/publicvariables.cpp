/*
 * Defines the program's shared connection, tax year and district, and resets all three together.
 */
#include "publicvariables.h"

#include "connection.h"

db::Connection MainConnection;

core::FixedText<4> CurrentTaxYear;
data::DistrictContext CurrentDistrict;

void ResetPublicVariables()
{
    MainConnection.close();
    CurrentTaxYear = QString();
    CurrentDistrict = data::DistrictContext();
}
