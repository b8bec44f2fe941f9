#pragma once

// The receipt's boxes as the payment and reprint windows show them: both name their
// boxes alike, so one reading serves both.

#include "boxtable.h"
#include "printreceipt.h"

namespace receipts {

/// The payor's name and address boxes, with the columns of the receipt they show.
template <class Window> BoxFields<Window, ReceiptBoxes> payorBoxes()
{
    using W = Window;
    using B = ReceiptBoxes;
    static const BoxField<W, B> boxes[] = {
        {&W::txtPayor, &B::payor, u"Payor"},
        {&W::txtPAddr1, &B::pAddr1, u"PAddr1"},
        {&W::txtPAddr2, &B::pAddr2, u"PAddr2"},
        {&W::txtPCity, &B::pCity, u"PCity"},
        {&W::cboPState, &B::pState, u"PState"},
        {&W::txtPZipCode, &B::pZipCode, u"PZipCode"},
        {&W::txtPZipCode2, &B::pZipCode2, u"PZipCode2"},
    };
    return boxes;
}

/// The owner's name and address boxes, with the columns of the bill they show.
template <class Window> BoxFields<Window, ReceiptBoxes> ownerBoxes()
{
    using W = Window;
    using B = ReceiptBoxes;
    static const BoxField<W, B> boxes[] = {
        {&W::txtName, &B::name, u"Name"},
        {&W::txtAddr1, &B::addr1, u"Addr1"},
        {&W::txtAddr2, &B::addr2, u"Addr2"},
        {&W::txtCity, &B::city, u"City"},
        {&W::cboState, &B::state, u"State"},
        {&W::txtZipCode, &B::zipCode, u"ZipCode"},
        {&W::txtZipCode2, &B::zipCode2, u"ZipCode2"},
    };
    return boxes;
}

/// The payor, owner, check and control boxes of a window.
template <class Window> ReceiptBoxes receiptBoxesOf(const Window &w)
{
    using W = Window;
    using B = ReceiptBoxes;
    static const BoxField<W, B> others[] = {{&W::txtChecknum, &B::checknum}, {&W::txtControl, &B::control}};
    ReceiptBoxes b;
    readBoxes(w, b, payorBoxes<W>());
    readBoxes(w, b, ownerBoxes<W>());
    readBoxes(w, b, BoxFields<W, B>(others));
    return b;
}

/// A real-estate window's co-owner, description and assessment boxes, with the columns
/// of the bill they show.
template <class Window> BoxFields<Window, ReceiptBoxes> realEstateBoxes()
{
    using W = Window;
    using B = ReceiptBoxes;
    // clang-format off
    static const BoxField<W, B> boxes[] = {
        {&W::txtCoOwner, &B::coOwner, u"CoOwner"},
        {&W::txtDesc1, &B::desc1, u"Desc1"},
        {&W::txtDesc2, &B::desc2, u"Desc2"},
        {&W::txtDesc3, &B::desc3, u"Desc3"},
        {&W::txtAssLand, &B::assLand, u"AssLand"},
        {&W::txtAssImpr, &B::assImpr, u"AssImpr"},
    };
    // clang-format on
    return boxes;
}

/// The same with a real-estate window's co-owner, map, description and assessment boxes.
template <class Window> ReceiptBoxes realEstateReceiptBoxesOf(const Window &w)
{
    ReceiptBoxes b = receiptBoxesOf(w);
    readBoxes(w, b, realEstateBoxes<Window>());
    b.map = w.txtMap->Text();
    return b;
}

} // namespace receipts
