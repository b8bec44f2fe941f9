#pragma once

// The municipality names the county-city rule ("Quarrytown") is tried with, and what
// each rule makes of them: the real-estate bill copy and the notices leave the municipal
// row out where the name does not differ from "Quarrytown" (a null name does not differ,
// a comparison with a null counting as false); late billing takes only a name that
// begins "Quarrytown" as the county city (a null name is not). A district with no
// tbl_Twpboro row is not the county city in any of them.

namespace test {

struct CountyCityCase
{
    const char *name;
    const char16_t *twpboro; ///< nullptr: a null name
    bool municipalLeftOut;   ///< bill copy and notices
    bool lateCountyCity;     ///< late billing's land-value rule
    bool noRow = false;      ///< the district has no tbl_Twpboro row at all
};

inline constexpr CountyCityCase CountyCityCases[] = {
    {"exact", u"Quarrytown", true, true},
    {"longer", u"Quarrytown Heights", true, true},
    {"lower_case", u"quarrytown", false, false},
    {"shorter", u"Quarry", false, false},
    {"empty", u"", false, false},
    {"null", nullptr, true, false},
    {"missing_row", nullptr, false, false, true},
};

} // namespace test
