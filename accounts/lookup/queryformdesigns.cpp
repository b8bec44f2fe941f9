// The grid query windows as designed for each kind: search types, grid columns, the
// bottom row and the captions that differ between the twins.

#include "queryform.h"

#include <utility>

using data::BillKind;
using lookup::ReceiptSearch;
using lookup::TaxpayerSearch;
using D = GridColumn::Display;

namespace {

// Caption and field are read as Latin-1, one character per byte, so both must be plain literals in
// that set. A column that passes no display gets AsStored; the money columns ask for Dollars.
GridColumn column(const char *caption, const char *field, double width, D display = D::AsStored)
{
    return {QString::fromLatin1(caption), QString::fromLatin1(field), width, display};
}

/// The pay-flag columns: the three bodies (the middle one captioned as given), and the
/// real-estate school's instalments.
void addPayFlags(std::vector<GridColumn> &columns, BillKind kind, const char *middleCaption)
{
    // Call order is column order, so these flags land wherever the caller has got to in its own
    // list. Per capita gains three columns here and real estate six. The middle caption varies,
    // but the field behind it stays TPayFlag.
    columns.push_back(column("C Pd", "CPayFlag", 469));
    columns.push_back(column(middleCaption, "TPayFlag", 469));
    columns.push_back(column("S Pd", "SPayFlag", 469));
    // The first entry spells out std::pair because a bare braced pair gives the loop no element
    // type to deduce; the later entries then convert to it.
    if (kind == BillKind::RealEstate)
        for (const auto &[caption, field] : {std::pair{"P1", "Pay1Flag"}, {"P2", "Pay2Flag"}, {"P3", "Pay3Flag"}})
            columns.push_back(column(caption, field, 303));
}

/// A window's caption and size; the per-capita windows in their colours.
GridQueryForm::Design windowDesign(BillKind kind, const char16_t *caption, double width, double height)
{
    // Value-initialised, so members not set here start out empty or zero. The caller still has to
    // fill in actions, types and columns.
    GridQueryForm::Design d{};
    d.caption = caption;
    d.width = width;
    d.height = height;
    d.perCapitaColours = kind == BillKind::PerCapita;
    // The print caption and paging flag set below are defaults. TaxpayerQueryForm::design
    // overwrites them after this call, so they must be set before the design is returned.
    d.printScreenCaption = u"&Print Screen";
    d.pagingAlwaysEnabled = false;
    return d;
}

} // namespace

GridQueryForm::Design TaxpayerQueryForm::design(BillKind kind)
{
    // Picks between the two layouts throughout; a kind other than RealEstate gets the per-capita
    // one.
    const bool re = kind == BillKind::RealEstate;
    Design d = re ? windowDesign(kind, u"Query Tax Collector Master File", 16620, 8640)
                  : windowDesign(kind, u"Query Per Capita Tax Billing File", 11370, 9015);
    d.actions = actions(re);
    // The real-estate grid pages with no result shown; the per-capita one has its own
    // Print Screen access key.
    d.pagingAlwaysEnabled = re;
    if (!re)
        d.printScreenCaption = u"P&rint Screen";
    // Per capita has no Situs or Map search. The search value is stored as a plain int, a field
    // that also takes ReceiptSearch values, so the number means something only to the window it
    // was built for.
    if (re)
        d.types = {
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
        };
    else
        d.types = {
            {"optName", u"Search By &Name", "fraName", u"Name Criteria", "lblName", u"Name:", "txtName", 50,
             u"Enter Name", int(TaxpayerSearch::Name)},
            {"optBillNo", u"Search By Bill #", "fraBillNo", u"Bill # Criteria", "lblBillNo", u"Bill #:", "txtBillNo", 6,
             u"Enter Bill #", int(TaxpayerSearch::Bill)},
            {"optControl", u"Search By C&ontrol #", "fraControl", u"Control # Criteria", "lblControl", u"Control #:",
             "txtControl", 6, u"Enter Control #", int(TaxpayerSearch::Control)},
        };
    // Ends with 17 columns for real estate and 11 for per capita.
    d.columns.push_back(column("Control", "Control", 788));
    d.columns.push_back(column("Bill #", "BillNo", re ? 636 : 788));
    d.columns.push_back(column("Name", "Name", re ? 2559 : 3059));
    if (re) {
        d.columns.push_back(column("Situs", "SitusDesc1", 2559));
        d.columns.push_back(column("Map", "Map", 2317));
    }
    // Caption and field are the same word for these three, so one string serves as both; renaming
    // a caption here would also change the field it reads.
    for (const char *amount : {"Discount", "Face", "Penalty"})
        d.columns.push_back(column(amount, amount, 1121, D::Dollars));
    addPayFlags(d.columns, kind, re ? "M Pd" : "T Pd");
    d.columns.push_back(column("Adj", "AdjFlag", re ? 333 : 439));
    d.columns.push_back(column("Addr", "CAddrFlag", 439));
    if (re)
        d.columns.push_back(column("H/F", "HFFlag", 378));
    return d;
}

GridQueryForm::Design ReceiptQueryForm::design(BillKind kind)
{
    const bool re = kind == BillKind::RealEstate;
    Design d = re ? windowDesign(kind, u"Query Real Estate Tax Receipts", 16000, 8070)
                  : windowDesign(kind, u"Query Per Capita Tax Receipts", 13470, 8235);
    d.actions = actions();
    // These four searches serve both kinds; the real-estate Map search is appended after them and
    // so comes last.
    d.types = {
        {"optRecNum", u"Search By &Receipt #", "fraRecNum", u"Receipt Number", "lblRecNum", u"Receipt #:", "txtRecNum",
         12, nullptr, int(ReceiptSearch::RecNum)},
        {"optDate", u"Search By &Date", "fraDate", u"Date Received", "lblDate", u"Date Received:", "txtDate", 10,
         nullptr, int(ReceiptSearch::Date)},
        {"optName", u"Search By &Name", "fraName", u"Name Criteria", "lblName", u"Name:", "txtName", 50, nullptr,
         int(ReceiptSearch::Name)},
        {"optControl", u"Search By C&ontrol #", "fraControl", u"Control # Criteria", "lblControl", u"Control #:",
         "txtControl", 6, nullptr, int(ReceiptSearch::Control)},
    };
    if (re)
        d.types.push_back({"optMap", u"Search By &Map #", "fraMap", u"Map # Criteria", "lblMap", u"Map #:", "txtMap", 0,
                           nullptr, int(ReceiptSearch::Map)});
    d.columns.push_back(column("Control", "Control", 788));
    d.columns.push_back(column("Bill #", "BillNo", 651));
    d.columns.push_back(column("Name", "Name", 2756));
    if (re)
        d.columns.push_back(column("Map", "Map", 2317));
    d.columns.push_back(column("Receipt Number", "RecNum", 1499));
    d.columns.push_back(column("Payment", "Total", 1181, D::Dollars));
    d.columns.push_back(column("Date", "RDate", 954));
    d.columns.push_back(column("Voided", "VDate", 954));
    // Both kinds use "M Pd" here, unlike the taxpayer grid, where per capita shows "T Pd".
    addPayFlags(d.columns, kind, "M Pd");
    return d;
}
