#pragma once

// The zlib level of the PDF pages Qt finishes while a print job is written.
//
// QPdfEngine deflates each page's content stream at zlib's default level as the next
// page begins (and the last one at the end), and offers no setting for it: at the
// default level that is nearly half of the time a long run of bills takes. While a
// FastPdfDeflate lives on a thread, the pages finished on that thread are deflated at
// zlib's fastest level instead: the same pages when read, in a somewhat larger file.
// The program's own definition of zlib's deflateInit_ (which Qt's PDF engine calls,
// and which the executable's dynamic symbols put before zlib's) chooses the level and
// hands over to zlib's.

namespace print {

class FastPdfDeflate
{
public:
    FastPdfDeflate();
    ~FastPdfDeflate();
    FastPdfDeflate(const FastPdfDeflate &) = delete;
    FastPdfDeflate &operator=(const FastPdfDeflate &) = delete;

    /// Whether the pages finished now on this thread are deflated at the fastest level.
    static bool active();
};

} // namespace print
