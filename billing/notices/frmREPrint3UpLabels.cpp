/*
 * Gives the shared label window the real-estate bill kind.
 */
#include "frmREPrint3UpLabels.h"

frmREPrint3UpLabels::frmREPrint3UpLabels() : LabelForm(data::BillKind::RealEstate) {}
