#pragma once

// FNV-1a steps, shared by the recordset's table of names and the fetch's cache of texts
// (platform/core alone includes this).

#include <cstddef>

namespace db {

constexpr size_t HashStart = 14695981039346656037ull;

inline size_t hashStep(size_t h, char32_t c)
{
    return (h ^ c) * 1099511628211ull;
}

} // namespace db
