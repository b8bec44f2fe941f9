#include "heapsurface.h"

#if defined(__SANITIZE_ADDRESS__)
#define HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HEAP_FROM_SANITIZER 1
#endif
#endif
#ifdef HEAP_FROM_SANITIZER
// The address sanitizer's count (its header is not installed everywhere).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include <algorithm>

namespace test {

long long heapInUse()
{
#ifdef HEAP_FROM_SANITIZER
    // What the program asked for and has not freed; blocks in the quarantine not counted.
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 m = mallinfo2();
    // Small blocks in the arenas, large ones mapped of their own.
    return static_cast<long long>(m.uordblks + m.hblkhd);
#endif
}

HeapSurface::HeapSurface() : m_start(heapInUse()) {}

void HeapSurface::drawCommand(const DrawCommand &)
{
    // Every 16th call: counting the heap walks malloc's lists.
    if (m_calls++ % 16 == 0)
        m_peak = std::max(m_peak, heapInUse() - m_start);
}

} // namespace test
