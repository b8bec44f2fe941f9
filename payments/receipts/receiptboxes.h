#pragma once

// The receipt's boxes as the payment and reprint windows show them: both name their
// boxes alike, so one reading serves both.

#include "printreceipt.h"

namespace receipts {

/// The payor, owner, check and control boxes of a window.
template <class Window> ReceiptBoxes receiptBoxesOf(const Window &w)
{
    ReceiptBoxes b;
    b.payor = w.txtPayor->Text();
    b.pAddr1 = w.txtPAddr1->Text();
    b.pAddr2 = w.txtPAddr2->Text();
    b.pCity = w.txtPCity->Text();
    b.pState = w.cboPState->Text();
    b.pZipCode = w.txtPZipCode->Text();
    b.pZipCode2 = w.txtPZipCode2->Text();
    b.name = w.txtName->Text();
    b.addr1 = w.txtAddr1->Text();
    b.addr2 = w.txtAddr2->Text();
    b.city = w.txtCity->Text();
    b.state = w.cboState->Text();
    b.zipCode = w.txtZipCode->Text();
    b.zipCode2 = w.txtZipCode2->Text();
    b.checknum = w.txtChecknum->Text();
    b.control = w.txtControl->Text();
    return b;
}

/// The same with a real-estate window's co-owner, map, description and assessment boxes.
template <class Window> ReceiptBoxes realEstateReceiptBoxesOf(const Window &w)
{
    ReceiptBoxes b = receiptBoxesOf(w);
    b.coOwner = w.txtCoOwner->Text();
    b.map = w.txtMap->Text();
    b.desc1 = w.txtDesc1->Text();
    b.desc2 = w.txtDesc2->Text();
    b.desc3 = w.txtDesc3->Text();
    b.assLand = w.txtAssLand->Text();
    b.assImpr = w.txtAssImpr->Text();
    return b;
}

} // namespace receipts
