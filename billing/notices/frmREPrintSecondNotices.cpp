/*
 * Gives the shared second-notice window the real-estate bill kind.
 */
#include "frmREPrintSecondNotices.h"

frmREPrintSecondNotices::frmREPrintSecondNotices() : SecondNoticeForm(data::BillKind::RealEstate) {}
