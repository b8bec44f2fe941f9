#pragma once

class QWidget;

namespace print {

/// Prints the window's image on the current printer as one page: scaled to the page
/// width (smaller when that would run past the page's foot), from the top-left corner,
/// and ends the document. The caller selects the printer first.
void printScreen(QWidget &window);

} // namespace print
