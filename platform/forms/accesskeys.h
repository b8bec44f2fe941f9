#pragma once

// Alt with a letter. Qt gives the key to every shortcut of
// the main window in turn: a child window's "&Print" and the menu bar's "&Per Capita"
// share Alt+P, and the menu comes first. Here the active window's own access keys come
// first, the menu bar's after them; a letter that several of the window's controls
// share moves the focus from one to the next; and Alt with a letter never types into
// a box. Open menus keep Qt's own handling: a letter that several items share moves
// from one to the next, Enter chooses.

#include <QChar>
#include <QString>

class QWidget;

namespace accesskeys {

/// Once per program; the first form does it.
void install();

/// The access key of a caption ("&Print" gives P, "E&xit" X), upper-cased; a null
/// character when it has none ("&&" is an ampersand).
QChar accessKey(const QString &caption);

/// The caption whose access key a control carries: a button's or a frame's; empty for
/// every other control.
QString captionOf(const QWidget *control);

} // namespace accesskeys
