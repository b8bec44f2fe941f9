#pragma once

// A verify phase of its own: the stored texts the comma-separated files cannot carry.

#include "verify.h"

namespace verify {

/// Names every stored text that the distribution files or the returns file could not
/// carry as it stands (core::quotedFieldFault: a line break, a quote before a comma, a
/// character the files' code page does not have),
/// so that it is corrected before the file that would carry it is refused: the receipt
/// and void rows' texts of the distribution files and, for real estate, the returns
/// file's texts of the bills, their address changes and snapshots. One warning box for
/// the kind, naming each row's table, bill and column. Reads a block of rows at a time,
/// of one moment; writes nothing. Its box is reported once the walk is done.
void findUnwritableTexts(const Run &run, data::BillKind kind);

} // namespace verify
