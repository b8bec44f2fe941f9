/*
 * Lays out the master file query window, which lists real estate bills by name, situs, bill,
 * control or map. A single Design value holds the criteria, the grid columns and the actions, and
 * the constructor gives it to TaxpayerQueryForm with the real estate bill kind. Searching and
 * filling the grid are left to that base class.
 */
#include "frmREQueryZR.h"

using lookup::TaxpayerSearch;
using D = GridColumn::Display;

namespace {

GridQueryForm::Design design()
{
    // Position decides what each value means, so new entries must follow the order of their
    // neighbours. The TaxpayerSearch value closing each criterion must agree with its option:
    // "optSitus" carries Situs, while the grid column headed "Situs" reads SitusDesc1. Discount,
    // Face and Penalty are formatted as dollars; the other columns, flags included, appear as
    // stored. A criterion without a tip has nullptr in that place, as Situs does.
    return {
        u"Query Tax Collector Master File",
        16620,
        8640,
        false,
        {
            {"optName", u"&Name", "fraName", u"Name Criteria", "lblName", u"Name:", "txtName", 50, u"Enter Name",
             int(TaxpayerSearch::Name)},
            {"optSitus", u"&Situs", "fraSitus", u"Situs Criteria", "lblSitus", u"Situs:", "txtSitus", 50, nullptr,
             int(TaxpayerSearch::Situs)},
            {"optBill", u"&Bill #", "fraBill", u"Bill # Criteria", "lblBillNo", u"Bill #:", "txtBillNo", 6,
             u"Enter Bill #", int(TaxpayerSearch::Bill)},
            {"optControl", u"C&ontrol #", "fraControl", u"Control # Criteria", "lblControl", u"Control #:",
             "txtControl", 6, u"Enter Control #", int(TaxpayerSearch::Control)},
            {"optMap", u" &Map #", "fraMap", u"Map # Criteria", "lblMap", u"Map #:", "txtMap", 0, u"Enter Map #",
             int(TaxpayerSearch::Map)},
        },
        {
            {QStringLiteral("Control"), QStringLiteral("Control"), 788, D::AsStored},
            {QStringLiteral("Bill #"), QStringLiteral("BillNo"), 636, D::AsStored},
            {QStringLiteral("Name"), QStringLiteral("Name"), 2559, D::AsStored},
            {QStringLiteral("Situs"), QStringLiteral("SitusDesc1"), 2559, D::AsStored},
            {QStringLiteral("Map"), QStringLiteral("Map"), 2317, D::AsStored},
            {QStringLiteral("Discount"), QStringLiteral("Discount"), 1121, D::Dollars},
            {QStringLiteral("Face"), QStringLiteral("Face"), 1121, D::Dollars},
            {QStringLiteral("Penalty"), QStringLiteral("Penalty"), 1121, D::Dollars},
            {QStringLiteral("C Pd"), QStringLiteral("CPayFlag"), 469, D::AsStored},
            {QStringLiteral("M Pd"), QStringLiteral("TPayFlag"), 469, D::AsStored},
            {QStringLiteral("S Pd"), QStringLiteral("SPayFlag"), 469, D::AsStored},
            {QStringLiteral("P1"), QStringLiteral("Pay1Flag"), 303, D::AsStored},
            {QStringLiteral("P2"), QStringLiteral("Pay2Flag"), 303, D::AsStored},
            {QStringLiteral("P3"), QStringLiteral("Pay3Flag"), 303, D::AsStored},
            {QStringLiteral("Adj"), QStringLiteral("AdjFlag"), 333, D::AsStored},
            {QStringLiteral("Addr"), QStringLiteral("CAddrFlag"), 439, D::AsStored},
            {QStringLiteral("H/F"), QStringLiteral("HFFlag"), 378, D::AsStored},
        },
        TaxpayerQueryForm::actions(true),
        u"&Print Screen",
        true,
    };
}

} // namespace

frmREQueryZR::frmREQueryZR() : TaxpayerQueryForm(data::BillKind::RealEstate, design()) {}
