#pragma once

#include <QString>

/// What the program sets up before its main window loads: the command line and
/// the clean-up every error report runs (roll back, abort an open print job).
void installProgramServices(const QString &commandLine);
