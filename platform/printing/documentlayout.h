#pragma once

#include "drawingsurface.h"

#include <QRectF>
#include <QString>

/// How a kind of document lies on its paper: what the printer choice checks a printer
/// against, and tells of it.
struct DocumentLayout
{
    QString name; ///< as a sentence names it: "the real-estate tax bills"
    PageOrientation orientation = PageOrientation::Portrait;
    Paper paper = Paper::Letter;
    PagePlacement placement = PagePlacement::Printable;
    /// Twips from the paper's corner (as the document lies, landscape turned): where its
    /// pages' ink lies.
    QRectF extent;
};
