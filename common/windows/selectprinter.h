#pragma once

// The printer assignment: one letter-size and one receipt printer, kept in
// tbl_Printers of the tax-year database, and the selection every print routine makes.

#include "database.h"

#include <QString>

/// The device names the table holds for the two printer types; empty for a type with
/// no row or a null name. With several rows of a type the last one read is kept.
struct AssignedPrinters
{
    QString letter;
    QString receipt;
};

/// Reads tbl_Printers on MainConnection.
AssignedPrinters loadAssignedPrinters();

/// Replaces the whole table by the two rows ("Letter", letter) and ("Receipt", receipt)
/// in one transaction; a database error rolls it back and propagates as db::DbError.
void saveAssignedPrinters(db::Connection &c, const QString &letter, const QString &receipt);

/// The selection every print routine makes before it prints. Reads the first row of
/// the type; without one shows message (title "Printer Error", critical icon) and
/// returns false: the caller prints nothing. Otherwise makes the installed printer of
/// exactly that device name (letter case included) the current printer, or leaves the
/// current printer as it was when none is installed, and returns true.
bool SelectAssignedPrinter(const QString &printerType, const QString &message);
