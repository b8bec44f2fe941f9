/*
 * Describes the per-capita billing file query as data: three ways to search, by name, bill or
 * control number, and a grid of bills with amounts and flags. TaxpayerQueryForm receives it with
 * the per-capita bill kind and supplies the behaviour.
 */
#include "frmPCQueryZR.h"

using lookup::TaxpayerSearch;
using D = GridColumn::Display;

namespace {

// Entries are matched by position, so a new one must keep the order. Each search ends with its
// TaxpayerSearch value as an int, which must agree with the option and text box named before it.
// Discount, Face and Penalty are displayed as dollars; the remaining columns, including the paid,
// adjustment and address flags, appear as stored.
GridQueryForm::Design design()
{
    return {
        u"Query Per Capita Tax Billing File",
        11370,
        9015,
        true,
        {
            {"optName", u"Search By &Name", "fraName", u"Name Criteria", "lblName", u"Name:", "txtName", 50,
             u"Enter Name", int(TaxpayerSearch::Name)},
            {"optBillNo", u"Search By Bill #", "fraBillNo", u"Bill # Criteria", "lblBillNo", u"Bill #:", "txtBillNo",
             6, u"Enter Bill #", int(TaxpayerSearch::Bill)},
            {"optControl", u"Search By C&ontrol #", "fraControl", u"Control # Criteria", "lblControl", u"Control #:",
             "txtControl", 6, u"Enter Control #", int(TaxpayerSearch::Control)},
        },
        {
            {QStringLiteral("Control"), QStringLiteral("Control"), 788, D::AsStored},
            {QStringLiteral("Bill #"), QStringLiteral("BillNo"), 788, D::AsStored},
            {QStringLiteral("Name"), QStringLiteral("Name"), 3059, D::AsStored},
            {QStringLiteral("Discount"), QStringLiteral("Discount"), 1121, D::Dollars},
            {QStringLiteral("Face"), QStringLiteral("Face"), 1121, D::Dollars},
            {QStringLiteral("Penalty"), QStringLiteral("Penalty"), 1121, D::Dollars},
            {QStringLiteral("C Pd"), QStringLiteral("CPayFlag"), 469, D::AsStored},
            {QStringLiteral("T Pd"), QStringLiteral("TPayFlag"), 469, D::AsStored},
            {QStringLiteral("S Pd"), QStringLiteral("SPayFlag"), 469, D::AsStored},
            {QStringLiteral("Adj"), QStringLiteral("AdjFlag"), 439, D::AsStored},
            {QStringLiteral("Addr"), QStringLiteral("CAddrFlag"), 439, D::AsStored},
        },
        TaxpayerQueryForm::actions(false),
        u"P&rint Screen",
        false,
    };
}

} // namespace

frmPCQueryZR::frmPCQueryZR() : TaxpayerQueryForm(data::BillKind::PerCapita, design()) {}
