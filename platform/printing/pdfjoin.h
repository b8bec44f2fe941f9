#pragma once

// Joining the PDFs that Qt's PDF writer made of one document's pages into one file.

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace print {

/// Where one page of a joined document was written: the part (its place in the list of
/// parts) and the page's place among that part's pages, both from 0.
struct PartPage
{
    int part = 0;
    int index = 0;
};

/// Writes onto out one PDF of the pages of parts, in the order pages gives, each page
/// of every part once. The parts are files Qt's PDF writer made (one cross-reference
/// table, one flat page tree): their objects are numbered anew into one file under one
/// page tree, the first part's catalog and document information kept; page contents,
/// fonts and pictures are copied as they are. Returns why it could not (a part that
/// cannot be read, is not of that shape, or whose pages do not match pages, or a write
/// to out or table that failed), empty text once the whole file is written. Reads a part
/// an object at a time; table, empty and open for reading and writing, gathers the joined
/// cross-reference table until it is copied onto out, so that the join holds only the
/// part it copies' places.
QString joinPdfParts(const QStringList &parts, const QList<PartPage> &pages, QIODevice &out, QIODevice &table);

} // namespace print
