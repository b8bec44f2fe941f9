#pragma once

#include "refundform.h"

/// "Apply Refunds": splits the refund of a real-estate receipt among
/// payees, one ZRRefund row each (RecNumID 1, 2, ...; DisbNum tax year + "00"), and
/// closes when the whole refund is applied. A separate top-level window.
///
/// How the receive-payment window opens it (modally, after the
/// receipt is written and printed; the accept goes on when it closes):
///
///     frmRERefund::ShowRefund({txtControl->Text(), txtMap->Text(), txtBillNo->Text(),
///                              txtAdjNo->Text(),
///                              {txtPayor->Text(), txtPAddr1->Text(), txtPAddr2->Text(),
///                               txtPCity->Text(), cboPState->Text(), txtPZipCode->Text(),
///                               txtPZipCode2->Text()},
///                              {txtName->Text(), txtAddr1->Text(), txtAddr2->Text(),
///                               txtCity->Text(), cboState->Text(), txtZipCode->Text(),
///                               txtZipCode2->Text()},
///                              receiptNumber, refund});   // refund > 0
///     // returns when the window has closed
///
/// If the user closes it before the whole refund is applied, it asks first and says
/// how much was not applied.
class frmRERefund : public RefundForm
{
    Q_OBJECT
public:
    frmRERefund();

    /// Hands the bill, addresses, receipt and amount over, then shows the window modally
    /// (ShowModal) and returns when it has closed.
    static void ShowRefund(const payments::RefundHandOver &handOver);
};
