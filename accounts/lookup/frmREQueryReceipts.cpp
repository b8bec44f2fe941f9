/*
 * Lays out the query window that finds real estate tax receipts by number, date, name, control or
 * map. The constructor passes one filled-in Design to ReceiptQueryForm together with the real
 * estate bill kind. No search, event or drawing code is written here, so a change of caption,
 * criterion or column is a change to that table.
 */
#include "frmREQueryReceipts.h"

using lookup::ReceiptSearch;
using D = GridColumn::Display;

namespace {

GridQueryForm::Design design()
{
    // The values are matched by position, so an entry moved or dropped shifts its meaning without
    // a name to show it. In a criterion the widget names, captions and length end with the
    // ReceiptSearch value, which ties "optDate" to a search by date. In a column the heading comes
    // before the field it reads: "Payment" shows Total and "Voided" shows VDate. Payment is the
    // one column formatted as dollars.
    return {
        u"Query Real Estate Tax Receipts",
        16000,
        8070,
        false,
        {
            {"optRecNum", u"Search By &Receipt #", "fraRecNum", u"Receipt Number", "lblRecNum", u"Receipt #:",
             "txtRecNum", 12, nullptr, int(ReceiptSearch::RecNum)},
            {"optDate", u"Search By &Date", "fraDate", u"Date Received", "lblDate", u"Date Received:", "txtDate", 10,
             nullptr, int(ReceiptSearch::Date)},
            {"optName", u"Search By &Name", "fraName", u"Name Criteria", "lblName", u"Name:", "txtName", 50, nullptr,
             int(ReceiptSearch::Name)},
            {"optControl", u"Search By C&ontrol #", "fraControl", u"Control # Criteria", "lblControl", u"Control #:",
             "txtControl", 6, nullptr, int(ReceiptSearch::Control)},
            {"optMap", u"Search By &Map #", "fraMap", u"Map # Criteria", "lblMap", u"Map #:", "txtMap", 0, nullptr,
             int(ReceiptSearch::Map)},
        },
        {
            {QStringLiteral("Control"), QStringLiteral("Control"), 788, D::AsStored},
            {QStringLiteral("Bill #"), QStringLiteral("BillNo"), 651, D::AsStored},
            {QStringLiteral("Name"), QStringLiteral("Name"), 2756, D::AsStored},
            {QStringLiteral("Map"), QStringLiteral("Map"), 2317, D::AsStored},
            {QStringLiteral("Receipt Number"), QStringLiteral("RecNum"), 1499, D::AsStored},
            {QStringLiteral("Payment"), QStringLiteral("Total"), 1181, D::Dollars},
            {QStringLiteral("Date"), QStringLiteral("RDate"), 954, D::AsStored},
            {QStringLiteral("Voided"), QStringLiteral("VDate"), 954, D::AsStored},
            {QStringLiteral("C Pd"), QStringLiteral("CPayFlag"), 469, D::AsStored},
            {QStringLiteral("M Pd"), QStringLiteral("TPayFlag"), 469, D::AsStored},
            {QStringLiteral("S Pd"), QStringLiteral("SPayFlag"), 469, D::AsStored},
            {QStringLiteral("P1"), QStringLiteral("Pay1Flag"), 303, D::AsStored},
            {QStringLiteral("P2"), QStringLiteral("Pay2Flag"), 303, D::AsStored},
            {QStringLiteral("P3"), QStringLiteral("Pay3Flag"), 303, D::AsStored},
        },
        ReceiptQueryForm::actions(),
        u"&Print Screen",
        false,
    };
}

} // namespace

frmREQueryReceipts::frmREQueryReceipts() : ReceiptQueryForm(data::BillKind::RealEstate, design()) {}
