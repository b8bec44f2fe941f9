#pragma once

// A verify phase of its own: the stored texts the comma-separated files cannot carry.

#include "verify.h"

namespace verify {

/// A table's texts the files carry, and the key its rows are walked by.
struct TextTable
{
    QString table;
    QStringList keys; ///< never null, unique together; the first is the walk's key
    QStringList texts;
};

/// The tables findUnwritableTexts reads, in its order; the benchmark reads them bare.
QList<TextTable> textTables(data::BillKind kind);
/// A table's rows in key order, a block at a time, the rows of a bill in one block:
/// the keys, the bill, then the texts.
Walk textWalk(const TextTable &t);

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
