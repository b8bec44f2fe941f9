#pragma once

#include <QString>
#include <QStringView>

#include <span>

class QMenuBar;
class QObject;

namespace menu {

namespace MenuFlag {
enum : int { Hidden = 1, Disabled = 2, F12 = 4 };
}

/// One entry of the main menu, as data.
struct Entry
{
    enum Kind { Submenu, Separator, ShowRefreshFocus, ShowRefresh, Modal, Inert };
    int level;           ///< 1 on the menu bar, deeper levels in submenus
    QStringView caption; ///< "&" marks the access key
    QStringView item;    ///< the menu item's name
    Kind kind;
    QStringView form;        ///< the form a command opens
    QStringView reportOrder; ///< the order a command opens the receipts-for-deposit window in
    int flags;
};

/// The whole menu tree in screen order.
std::span<const Entry> entries();

/// Builds the menu bar; each command's action is named after its item and runs `run`.
void build(QMenuBar *bar, QObject *context);

/// Runs a command entry (by item name); false when the entry is not a command or its form is not built.
bool run(QStringView item);

} // namespace menu
