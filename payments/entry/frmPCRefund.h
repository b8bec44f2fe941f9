#pragma once

#include "refundform.h"

/// "Apply Per Capita Refunds": the per-capita twin of frmRERefund, writing
/// PCRefund rows. No map box; name, address and reason boxes of 30 characters; the
/// owner button reads "Display Account Address"; a partial payee amount is followed by
/// "There is still ... left to refund. Please continue.".
///
/// Opened by the per-capita receive-payment window, modally, after the receipt:
///
///     frmPCRefund::ShowRefund({txtControl->Text(), QString(), txtBillNo->Text(),
///                              txtAdjNo->Text(), {payor boxes...}, {owner boxes...},
///                              receiptNumber, refund});
///     // returns when the window has closed
class frmPCRefund : public RefundForm
{
    Q_OBJECT
public:
    frmPCRefund();

    /// Hands the bill, addresses, receipt and amount over (the map is not used), then
    /// shows the window modally and returns when it has closed.
    static void ShowRefund(const payments::RefundHandOver &handOver);
};
