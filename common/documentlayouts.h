#pragma once

// The layouts of the documents the program prints, each known before its first page:
// where a printer with unprintable edges puts every page of it, what the preview shows,
// and what Select Printer says a printer does to it. Each document's drawing code takes
// its own layout from here; a test prints every document and checks that its ink lies
// inside its layout's extent.

#include "documentlayout.h"

#include <QList>

namespace layouts {

/// The receipt, on the receipt printer: the receipt column 500 to 11050 and the
/// header's top at 250 to the footer frame's foot at 15781, with half the frames'
/// 24-twip pen outside each.
const DocumentLayout &receipt();

/// Every kind of document the letter printer prints, for Select Printer's notes.
QList<DocumentLayout> letterDocuments();

} // namespace layouts
