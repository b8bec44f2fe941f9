/*
 * Gives the shared label window the per-capita bill kind.
 */
#include "frmPCPrint3UpLabels.h"

frmPCPrint3UpLabels::frmPCPrint3UpLabels() : LabelForm(data::BillKind::PerCapita) {}
