/*
 * Ties the shared refund form to per-capita bills, setting the hand-over before the window opens.
 */
#include "frmPCRefund.h"

frmPCRefund::frmPCRefund() : RefundForm(data::BillKind::PerCapita) {}

void frmPCRefund::ShowRefund(const payments::RefundHandOver &handOver)
{
    setHandOver(data::BillKind::PerCapita, handOver);
    instance<frmPCRefund>().ShowModal();
}
