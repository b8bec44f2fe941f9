/*
 * Describes the per-capita receipts query as data: window title and size, four ways to search, the
 * grid columns and the actions. The description goes with the per-capita bill kind to
 * ReceiptQueryForm, so this code holds no search logic of its own.
 */
#include "frmPCQueryReceipts.h"

using lookup::ReceiptSearch;
using D = GridColumn::Display;

namespace {

// Entries are matched by position. A search names its option button, frame, label and text box,
// and ends with the ReceiptSearch value as an int, which ties the option to its search. A grid
// column gives the heading before the field, and the two often differ: "Payment" reads Total and
// "M Pd" reads TPayFlag. Voided shows the VDate field, not a yes or no.
GridQueryForm::Design design()
{
    return {
        u"Query Per Capita Tax Receipts",
        13470,
        8235,
        true,
        {
            {"optRecNum", u"Search By &Receipt #", "fraRecNum", u"Receipt Number", "lblRecNum", u"Receipt #:",
             "txtRecNum", 12, nullptr, int(ReceiptSearch::RecNum)},
            {"optDate", u"Search By &Date", "fraDate", u"Date Received", "lblDate", u"Date Received:", "txtDate", 10,
             nullptr, int(ReceiptSearch::Date)},
            {"optName", u"Search By &Name", "fraName", u"Name Criteria", "lblName", u"Name:", "txtName", 50, nullptr,
             int(ReceiptSearch::Name)},
            {"optControl", u"Search By C&ontrol #", "fraControl", u"Control # Criteria", "lblControl", u"Control #:",
             "txtControl", 6, nullptr, int(ReceiptSearch::Control)},
        },
        {
            {QStringLiteral("Control"), QStringLiteral("Control"), 788, D::AsStored},
            {QStringLiteral("Bill #"), QStringLiteral("BillNo"), 651, D::AsStored},
            {QStringLiteral("Name"), QStringLiteral("Name"), 2756, D::AsStored},
            {QStringLiteral("Receipt Number"), QStringLiteral("RecNum"), 1499, D::AsStored},
            {QStringLiteral("Payment"), QStringLiteral("Total"), 1181, D::Dollars},
            {QStringLiteral("Date"), QStringLiteral("RDate"), 954, D::AsStored},
            {QStringLiteral("Voided"), QStringLiteral("VDate"), 954, D::AsStored},
            {QStringLiteral("C Pd"), QStringLiteral("CPayFlag"), 469, D::AsStored},
            {QStringLiteral("M Pd"), QStringLiteral("TPayFlag"), 469, D::AsStored},
            {QStringLiteral("S Pd"), QStringLiteral("SPayFlag"), 469, D::AsStored},
        },
        ReceiptQueryForm::actions(),
        u"&Print Screen",
        false,
    };
}

} // namespace

frmPCQueryReceipts::frmPCQueryReceipts() : ReceiptQueryForm(data::BillKind::PerCapita, design()) {}
