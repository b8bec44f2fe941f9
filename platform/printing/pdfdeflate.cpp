#include "pdfdeflate.h"

#include <dlfcn.h>
#include <zlib.h>

namespace print {

namespace {

thread_local int fastDepth = 0;

} // namespace

FastPdfDeflate::FastPdfDeflate()
{
    ++fastDepth;
}

FastPdfDeflate::~FastPdfDeflate()
{
    --fastDepth;
}

bool FastPdfDeflate::active()
{
    return fastDepth > 0;
}

} // namespace print

extern "C" int deflateInit_(z_streamp stream, int level, const char *version, int streamSize)
{
    using Init = int (*)(z_streamp, int, const char *, int);
    static const Init zlibInit = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "deflateInit_"));
    if (!zlibInit)
        return Z_VERSION_ERROR;
    return zlibInit(stream, print::FastPdfDeflate::active() ? Z_BEST_SPEED : level, version, streamSize);
}
