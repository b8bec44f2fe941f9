/*
 * Turns the text typed for a receipt span into the order, title and keys a deposit report works
 * with. checkSpan tests the boxes first and hands back a checked copy, which spanOf then converts
 * without reporting errors, so the two must run in that order. The order functions stand apart and
 * read only the menu code.
 */
#include "receiptreport.h"

#include "daterange.h"
#include "dates.h"

#include <QLocale>

#include <cmath>

namespace deposit {

// ---- The order and the span ----

Order orderOf(const QString &code)
{
    if (code == u"BILL")
        return Order::BillNumber;
    if (code == u"DATE")
        return Order::DateCredited;
    // Another code, an empty one included, sorts by receipt number, while orderTitle leaves the
    // title blank unless the code is RECN.
    return Order::ReceiptNumber;
}

QString orderTitle(const QString &code)
{
    QString title;
    if (code == u"BILL")
        title = QStringLiteral("Bill Number Order");
    else if (code == u"DATE")
        title = QStringLiteral("Date Credited Order");
    else if (code == u"RECN")
        title = QStringLiteral("Receipt Number Order");
    // Pads on the left to 20 characters: the 17 of the bill title get three leading blanks, and no
    // title gives 20 blanks.
    return title.rightJustified(20);
}

namespace {

bool isReceiptNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() != 12)
        return false;
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(value);
}

} // namespace

SpanCheck checkSpan(const SpanBoxes &boxes)
{
    SpanCheck out;
    out.checked = boxes;
    if (boxes.mode == SpanMode::ReceiptNumber) {
        if (!isReceiptNumber(boxes.start)) {
            out.failed = SpanCheck::Box::Start;
            out.message = QStringLiteral("Start Receipt Number Must Be A Valid Receipt Number");
            out.title = QStringLiteral("Enter Start Receipt Number");
        } else if (!isReceiptNumber(boxes.end)) {
            out.failed = SpanCheck::Box::End;
            out.message = QStringLiteral("End Receipt Number Must Be A Valid Receipt Number");
            out.title = QStringLiteral("Enter End Receipt Number");
        }
        return out;
    }
    const report::DateRangeCheck dates = report::checkDateRange(boxes.start, boxes.end);
    out.checked.start = dates.start;
    out.checked.end = dates.end;
    out.message = dates.message;
    out.title = dates.title;
    if (dates.failed == report::DateRangeCheck::Box::Start)
        out.failed = SpanCheck::Box::Start;
    else if (dates.failed == report::DateRangeCheck::Box::End)
        out.failed = SpanCheck::Box::End;
    return out;
}

Span spanOf(const SpanBoxes &checked)
{
    Span s;
    s.mode = checked.mode;
    s.start = checked.start.trimmed();
    s.end = checked.end.trimmed();
    switch (checked.mode) {
    case SpanMode::ReceiptNumber:
        s.startKey = checked.start;
        s.endKey = checked.end;
        break;
    case SpanMode::DateEntered:
        // A date that does not parse becomes an invalid QDate here, without a message.
        s.startDate = core::parseDate(checked.start).value_or(QDate());
        s.endDate = core::parseDate(checked.end).value_or(QDate());
        // A blank sorts before the digits and 9999 closes the range of a four-digit ending, so the
        // two keys enclose the numbers that begin with a day of the span.
        s.startKey = core::compactDate(s.startDate).leftJustified(12);
        s.endKey = core::compactDate(s.endDate) + QStringLiteral("9999");
        break;
    case SpanMode::DateCredited:
        s.startDate = core::parseDate(checked.start).value_or(QDate());
        s.endDate = core::parseDate(checked.end).value_or(QDate());
        break;
    }
    return s;
}

} // namespace deposit
