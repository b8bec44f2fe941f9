#pragma once

// The start and end date boxes of a report window, checked the one way every report
// checks them.

#include <QDate>
#include <QString>

namespace report {

struct DateRangeCheck
{
    enum class Box { None, Start, End };
    Box failed = Box::None; ///< the box the focus goes to
    QString message, title; ///< the warning
    /// The boxes as the checks leave them: a date found valid rewritten "mm/dd/yyyy",
    /// also when the end box then fails.
    QString start, end;
    QDate startDate, endDate;
    bool refused() const { return failed != Box::None; }
};

/// Both boxes must hold dates the system reads ("Start Date Must Be A Valid Date" under
/// "Enter Start Date", then the end's twin). No check compares the two dates.
DateRangeCheck checkDateRange(const QString &start, const QString &end);

} // namespace report
