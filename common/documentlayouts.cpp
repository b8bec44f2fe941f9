#include "documentlayouts.h"

namespace layouts {

namespace {

DocumentLayout make(const char *name, PageOrientation orientation, PagePlacement placement, QRectF extent,
                    Paper paper = Paper::Letter)
{
    return {QString::fromUtf8(name), orientation, paper, placement, extent};
}

QRectF span(double left, double top, double right, double bottom)
{
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

const DocumentLayout &receipt()
{
    static const DocumentLayout layout = make("the receipt", PageOrientation::Portrait, PagePlacement::Printable,
                                              span(500 - 12, 250 - 12, 11050 + 12, 15781 + 12));
    return layout;
}

QList<DocumentLayout> letterDocuments()
{
    using O = PageOrientation;
    using P = PagePlacement;
    // Twips from the paper's corner: the ink of a full page of each, real estate's and
    // per capita's together, at the windows' own settings (the notices at their default
    // margins); a report's own rows decide how far down its last page reaches.
    return {
        make("the tax bill", O::Portrait, P::Paper, span(283, 646, 11267, 14438)),
        make("the second notice", O::Portrait, P::Paper, span(1000, 1000, 11639, 14109)),
        make("the sheet of labels", O::Portrait, P::Paper, span(100, 801, 10731, 14655)),
        make("the certification letter", O::Portrait, P::Paper, span(1000, 268, 11241, 14270)),
        make("the receipts-for-deposit report", O::Landscape, P::Printable, span(0, 0, 14978, 11238)),
        make("the distribution report", O::Landscape, P::Printable, span(0, 0, 14306, 11600)),
        make("the balance summary", O::Landscape, P::Printable, span(0, 0, 14258, 10399)),
        make("the left-for-collection report", O::Portrait, P::Printable, span(471, 223, 11050, 14894)),
        make("the Act 169 report", O::Landscape, P::Printable, span(0, 0, 14512, 11566)),
        make("the payment record", O::Portrait, P::Printable, span(2946, 313, 9294, 9295)),
        // A rule across the whole paper, and comments down to its foot.
        make("the comments report", O::Portrait, P::Printable, span(-6, 0, 12246, 15840)),
        // The window fitted to the paper's width.
        make("Print Screen", O::Portrait, P::Printable, span(0, 0, 12240, 9516)),
        // The township window, the tallest of the three, fitted to the paper's height.
        make("a millage window's screen print on legal paper", O::Landscape, P::Printable, span(0, 0, 19367, 12240),
             Paper::Legal),
    };
}

} // namespace layouts
