#pragma once

// One category of the C library's locale pinned to C while it lives, for a test that
// spells the system's own words ("No space left on device" is the C locale's) or reads
// numbers as a driver does in the C locale, whatever locale the run takes.

#include <clocale>
#include <string>

namespace test {

class PinnedLocale
{
public:
    explicit PinnedLocale(int category) : m_category(category), m_before(std::setlocale(category, nullptr))
    {
        std::setlocale(category, "C");
    }
    ~PinnedLocale() { std::setlocale(m_category, m_before.c_str()); }
    PinnedLocale(const PinnedLocale &) = delete;
    PinnedLocale &operator=(const PinnedLocale &) = delete;

private:
    int m_category;
    std::string m_before;
};

} // namespace test
