#pragma once

#include "recordingsurface.h"

namespace test {

/// The bytes the program holds on the heap now: by malloc's count, or under the address
/// sanitizer (whose allocator keeps the heap out of malloc's count) by the sanitizer's.
long long heapInUse();

/// A printer for long runs: it keeps nothing it is given, and notes at its drawing calls
/// how far the heap stands above where it stood when the surface was made, so that a
/// test sees what a run holds while it draws.
class HeapSurface : public RecordingSurface
{
public:
    HeapSurface();
    /// The most the heap held above its start at a drawing call, in bytes.
    long long peak() const { return m_peak; }
    /// The drawing calls made.
    long long calls() const { return m_calls; }

protected:
    void drawCommand(const DrawCommand &command) override;

private:
    long long m_start = 0;
    long long m_peak = 0;
    long long m_calls = 0;
};

} // namespace test
