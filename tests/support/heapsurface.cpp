#include "heapsurface.h"

#include <malloc.h>

#include <algorithm>

namespace test {

bool heapMeasured()
{
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

long long heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    // Small blocks in the arenas, large ones mapped of their own.
    return static_cast<long long>(m.uordblks + m.hblkhd);
}

HeapSurface::HeapSurface() : m_start(heapInUse())
{
}

void HeapSurface::drawCommand(const DrawCommand &)
{
    // Every 16th call: counting the heap walks malloc's lists.
    if (m_calls++ % 16 == 0)
        m_peak = std::max(m_peak, heapInUse() - m_start);
}

} // namespace test
