#pragma once

class QWidget;

namespace print {

/// Prints the window's image on the current printer as one page: scaled to the page
/// width (smaller when that would run past the page's foot), from the top-left corner,
/// and ends the document, named by the window's caption. The caller selects the
/// printer, and sets an orientation or paper other than portrait letter, first.
void printScreen(QWidget &window);

} // namespace print
