/*
 * Reads the start text first and returns at once if it fails, so a refusal names one box and a bad
 * start leaves the end text as given, unparsed.
 */
#include "daterange.h"

#include "dates.h"

#include <optional>

namespace report {

DateRangeCheck checkDateRange(const QString &start, const QString &end)
{
    DateRangeCheck out;
    out.start = start;
    out.end = end;
    const std::optional<QDate> first = core::parseDate(start);
    if (!first) {
        out.failed = DateRangeCheck::Box::Start;
        out.message = QStringLiteral("Start Date Must Be A Valid Date");
        out.title = QStringLiteral("Enter Start Date");
        return out;
    }
    // Stored before the end is looked at, so a refusal over the end box still carries a valid
    // startDate.
    out.startDate = *first;
    out.start = core::shortDate(*first);
    const std::optional<QDate> last = core::parseDate(end);
    if (!last) {
        out.failed = DateRangeCheck::Box::End;
        out.message = QStringLiteral("End Date Must Be A Valid Date");
        out.title = QStringLiteral("Enter End Date");
        return out;
    }
    out.endDate = *last;
    out.end = core::shortDate(*last);
    return out;
}

} // namespace report
