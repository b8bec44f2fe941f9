#pragma once

// The report dump command: one report of a database, drawn by the report's own rows
// reader and pages function, as the print run draws it on the letter printer (or, with
// --preview, as the preview run draws it on the preview picture), written as the text
// dump the golden tests compare (platform/printing/textdump.h).
//
//     reportdump build/x.db deposit-re entered 03/05/2024 03/06/2024 --order BILL
//     reportdump --preview "DSN=taxpg;PWD=..." distribution-re-county 2
//
// main() writes dump()'s text to standard output and its message to standard error;
// the golden tests call dump() itself, on the database of their fixture.

#include "drawingsurface.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace reportdump {

struct Result
{
    /// 0: the report drawn whole; 1: drawn in part or not at all (the message says
    /// why: a refusal of the window's checks, a stop at a damaged bill, a database
    /// that cannot be opened); 2: the command line is not understood (the usage).
    int status = 0;
    /// What the window would have said, one message a line; the usage on status 2.
    QString message;
    /// Every drawing call, the documents one after the other.
    QList<DrawCommand> commands;

    /// The commands as the text dump.
    QString text() const;
};

/// The command's usage: its options and every report with its arguments.
QString usage();

/// Runs the command line (without the program's name).
Result dump(const QStringList &arguments);

} // namespace reportdump
