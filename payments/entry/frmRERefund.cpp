/*
 * Opens the modal refund window for real-estate bills, handing its data over first.
 */
#include "frmRERefund.h"

frmRERefund::frmRERefund() : RefundForm(data::BillKind::RealEstate) {}

void frmRERefund::ShowRefund(const payments::RefundHandOver &handOver)
{
    setHandOver(data::BillKind::RealEstate, handOver);
    instance<frmRERefund>().ShowModal();
}
