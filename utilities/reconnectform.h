#pragma once

// The frame backup, restore and verify put around their work on the database file: the main
// connection is closed, the file work runs, and the connection is opened again by
// the start-up rule whatever the work did, since every window relies on it.

#include <QString>

#include <functional>

class Form;

namespace utilities {

/// Unloads every loaded form but the main window, the background form and keep, the
/// utility that works on the database file (forms are compared by their class names).
void unloadOtherForms(const Form &keep);

/// Opens MainConnection by the start-up rule, reads the county row's tax year into
/// CurrentTaxYear and gives the main window the reconnected title.
/// Returns the reason of a failure, or empty text.
QString reconnectMainConnection();

/// Closes MainConnection, runs operation (the reason of a failure, or empty text) and
/// reopens MainConnection whatever the operation did. A failed operation is shown as
/// failedText and the reason, a failed reconnection with its reason, both under title
/// with the critical icon and after the reconnection. Returns whether the operation
/// succeeded.
bool withMainConnectionClosed(const QString &title, const QString &failedText,
                              const std::function<QString()> &operation);

} // namespace utilities
