#pragma once

#include "dbfwd.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace data {

/// What the demo tax-year database is to hold.
struct DemoOptions
{
    int parcels = 3000;        ///< delivered real-estate bills (the added bills come on top)
    int perCapita = 2000;      ///< delivered per-capita bills (likewise)
    std::uint64_t seed = 2022; ///< the same seed gives the same database
};

inline constexpr int MinDemoParcels = 20;
inline constexpr int MinDemoPerCapita = 10;
inline constexpr int MaxDemoBills = 500000;

/// What makeDemoDatabase wrote.
struct DemoSummary
{
    int parcels = 0, addedBills = 0, adjustedBills = 0, addressChanges = 0;
    int perCapita = 0, pcAddedBills = 0, pcAdjustedBills = 0, pcAddressChanges = 0;
};

/// The bill texts of the demo's district (Millfile Line1 to Line7, and LateLine1 to
/// LateLine7 for late billing): the collector, the office's address, its hours.
struct DemoCollectorLines
{
    QStringList early, late;
};
DemoCollectorLines demoCollectorLines();

/// Why the options cannot be used (empty when they can).
QString whyNotDemoOptions(const DemoOptions &o);

/// Fills a database that holds the empty schema with a fictional Brelwick County
/// district for tax year 2022: rates, dates and bill texts, the reference tables and
/// counters, both duplicates with added bills, adjustments and address changes. No
/// receipts. One transaction: on failure nothing is written. Throws
/// std::invalid_argument for options whyNotDemoOptions refuses, db::DbError otherwise.
DemoSummary makeDemoDatabase(db::Connection &c, const DemoOptions &o);

} // namespace data
