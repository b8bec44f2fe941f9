/*
 * Gives the shared second-notice window the per-capita bill kind.
 */
#include "frmPCPrintSecondNotices.h"

frmPCPrintSecondNotices::frmPCPrintSecondNotices() : SecondNoticeForm(data::BillKind::PerCapita) {}
