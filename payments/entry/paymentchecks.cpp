// The entry checks of the receive-payment rules: whether the district and the bill take
// a payment, the boxes' checks, and the Accept's decision.
#include "receivepayment.h"

#include "connection.h"
#include "dates.h"
#include "paymentfields.h"
#include "publicfunctions.h"

namespace payments {

using namespace fields;

QStringList loadStates(db::Connection &c)
{
    QStringList states;
    const db::Recordset rows = c.query(QStringLiteral("SELECT State FROM tbl_States ORDER BY State"));
    for (const auto &row : rows.rows())
        states << row[0].toString();
    return states;
}

// Returns the first thing missing, or an empty string when the district can take payments. The
// county row is checked before its dates are read, so a missing row gets its own message.
QString whyNotUsable(BillKind kind, const data::DistrictContext &district)
{
    if (district.collectorDistrict.eof())
        return QStringLiteral("The collector's district (tbl_District) is not on file.");
    if (!district.hasCountyRow())
        return QStringLiteral("The county's millage row is not on file.");
    if (!district.hasDistrictRow())
        return QStringLiteral("The district's millage row is not on file.");
    if (!district.hasTwpboroRow())
        return QStringLiteral("The township/borough/city row (tbl_Twpboro) is not on file.");
    const bool re = kind == BillKind::RealEstate;
    // Real estate uses DiscDate and PenDate, the other kinds PCDiscDate and PCPenDate; one invalid
    // date of the pair is enough to refuse.
    if (!date(district.countyRow, re ? u"DiscDate" : u"PCDiscDate").isValid() ||
        !date(district.countyRow, re ? u"PenDate" : u"PCPenDate").isValid())
        return QStringLiteral("The county's discount and penalty dates are not on file.");
    return QString();
}

QString whyNotPayable(const data::PayFlags &master, const LevyLayout &layout)
{
    // The braces fill ShownBodies by position, so county, municipality, school must keep this
    // order.
    return whyNotPayable(master, {layout.bodyShown[County], layout.bodyShown[Municipality], layout.bodyShown[School]});
}

QString whyNotPayable(const data::PayFlags &master, data::ShownBodies shown)
{
    // Exoneration is tested first, so a bill that meets both tests gets the exoneration message.
    if (data::isExonerated(master, shown))
        return QStringLiteral("This tax bill has been exonerated. You cannot receive a payment on this account.");
    if (data::isPaidInFull(master, shown))
        return QStringLiteral("This Account has already been paid in full. You cannot receive a payment on this "
                              "account.");
    return QString();
}

QString billChangedMessage()
{
    return QStringLiteral("This bill was changed at another workstation after it was looked up. The payment was NOT "
                          "received: look the bill up again.");
}

namespace {

const QString AcceptTitle = QStringLiteral("Receive Payment");

Refusal refusal(const QString &message, const QString &title, Focus focus = Focus::None)
{
    return Refusal{message, title, focus};
}

// A box is checked again when it is blank or differs from the text its check passed.
bool checkAgain(const QString &text, const QString &validated)
{
    // The blank test is needed because a blank box equals a blank validated text and would
    // otherwise count as passed.
    return text.trimmed().isEmpty() || text.trimmed() != validated.trimmed();
}

} // namespace

// Parses, then tests the range, and returns either a refusal with the focus on the amount box or
// the amount with its text in AmountFormat. whyNotAcceptable calls it for an amount that must be
// checked again.
AmountCheck checkAmount(const QString &text)
{
    AmountCheck c;
    const QString title = QStringLiteral("Enter Payment Amount");
    const std::optional<Money> m = readAmount(text);
    if (!m) {
        c.refusal = refusal(QStringLiteral("Invalid Payment Amount"), title, Focus::Amount);
        return c;
    }
    if (*m <= Money()) {
        c.refusal = refusal(QStringLiteral("Payment Amount Must Be Greater Than Zero"), title, Focus::Amount);
        return c;
    }
    // The receipt's amount fields hold nine digits before the point.
    if (*m > MaxPaymentAmount) {
        c.refusal = refusal(QStringLiteral("Payment Amount Must Not Be More Than ") +
                                FormatNumber(MaxPaymentAmount, AmountFormat),
                            title, Focus::Amount);
        return c;
    }
    c.amount = *m;
    c.text = FormatNumber(*m, AmountFormat);
    return c;
}

// Checks ticks, date, payor, check number and amount in that order and stops at the first refusal.
// The payor, checknum and amount of the result are filled only for a box that was checked again;
// otherwise they keep their defaults.
EntryCheck whyNotAcceptable(const AcceptEntries &in)
{
    EntryCheck c;
    if (!in.bodies[County] && !in.bodies[Municipality] && !in.bodies[School]) {
        c.refusal = refusal(QStringLiteral("County, Twp/Boro/City and/or School Payment must be checked"), AcceptTitle);
        return c;
    }
    const QString date = in.date.trimmed();
    if (checkAgain(date, in.validatedDate) && !core::isDate(date)) {
        c.refusal =
            refusal(QStringLiteral("Invalid Date Received"), QStringLiteral("Enter Date Received"), Focus::Date);
        return c;
    }
    // Parsed outside the check, so a date that passed earlier also reaches the result.
    c.received = core::parseDate(date);

    // A lone "O", in either letter case, stands for the owner's name; other text is taken as
    // typed, untrimmed.
    if (checkAgain(in.payor, in.validatedPayor)) {
        if (in.payor.trimmed().isEmpty()) {
            c.refusal = refusal(QStringLiteral("Payor Must Be Specified"), QStringLiteral("Enter Payor"), Focus::Payor);
            return c;
        }
        // Only the name: the payor's address boxes keep what they hold.
        c.payor = in.payor.trimmed().toUpper() == QLatin1String("O") ? in.ownerName.trimmed() : in.payor;
    }
    if (checkAgain(in.checknum, in.validatedChecknum)) {
        if (in.checknum.trimmed().isEmpty()) {
            c.refusal = refusal(QStringLiteral("Check Number/Cash Must Be Specified"),
                                QStringLiteral("Enter Check Number"), Focus::Checknum);
            return c;
        }
        // "CH" and "MO" are the focus-loss check's alone.
        c.checknum = in.checknum.trimmed().toUpper() == QLatin1String("C") ? QStringLiteral("CASH") : in.checknum;
    }
    if (checkAgain(in.amount, in.validatedAmount)) {
        const AmountCheck amount = checkAmount(in.amount);
        if (amount.refusal.refused()) {
            c.refusal = amount.refusal;
            return c;
        }
        c.amount = amount.text;
    }
    return c;
}

AcceptDecision decideAccept(const data::DistrictContext &district, const AcceptInput &in)
{
    AcceptDecision d;
    d.confirm = Question{QStringLiteral("Are you sure you want to receive this payment?"), AcceptTitle,
                         QStringLiteral("Payment NOT received."), AcceptTitle};

    Payment &p = d.payment;
    p.kind = in.kind;
    p.billNo = in.billNo;
    p.control = in.control;
    p.name = in.name;
    p.map = in.map;
    p.adjNo = in.adjNo.trimmed().isEmpty() ? 0 : in.adjNo.trimmed().toInt();
    p.received = in.received;
    p.payor = in.payor;
    p.checknum = in.checknum;
    p.ticks = in.ticks;
    p.periods = in.periods;
    p.due = in.due;
    p.totals = in.totals;
    p.shownFlags = in.flags;
    p.shownAmounts = in.amounts;
    p.shownBodies = in.shownBodies;

    // An unreadable amount counts as zero here; checkAmount is what reports one.
    const Money received = readAmount(in.amount).value_or(Money());
    // Positive when more was received than the ticked bodies owe, negative when less: against
    // 100.00 due, 105.00 gives 5.00 and 99.50 gives -0.50.
    Money diff = received - amountDueOfTicks(in.kind, in.due, in.ticks);
    const Money tolerance =
        district.hasDistrictRow() ? district.districtRow.field(u"Tolerance").toMoney() : Money(); // null counts as 0
    const Tolerance outcome = toleranceCase(diff, tolerance);
    switch (outcome) {
    case Tolerance::Refused:
        d.refusal = refusal(toleranceRefusal(tolerance), AcceptTitle);
        break;
    case Tolerance::Exact:
        break;
    case Tolerance::Refund:
    case Tolerance::Overage:
    case Tolerance::Underage:
        // The question is worded before a refund clears diff, so it names the real difference.
        d.tolerance = Question{toleranceQuestion(outcome, diff), toleranceTitle(outcome),
                               QStringLiteral("Payment NOT applied."), AcceptTitle};
        if (outcome == Tolerance::Refund) {
            // The difference goes to one place only: a 5.00 refund sets refund to 5.00 and leaves
            // overage at 0.00, while a 5.00 overage leaves refund alone.
            p.refund = diff;
            diff = Money();
        }
        break;
    }
    // An underage within tolerance stays here as a negative overage, such as -0.50; a refused
    // payment carries none.
    p.overage = outcome == Tolerance::Refused ? Money() : diff;
    return d;
}

std::optional<Money> readAmount(const QString &text)
{
    return Money::parse(QStringView(text).trimmed());
}

// The tests run in turn on t, and no expansion equals a later abbreviation, so at most one
// applies. "ch" becomes "CHECK # ", its trailing blank ready for a number; other text comes back
// unchanged.
QString expandChecknum(const QString &text)
{
    QString t = text;
    if (t.trimmed().toUpper() == QLatin1String("C"))
        t = QStringLiteral("CASH");
    if (t.trimmed().toUpper() == QLatin1String("CH"))
        t = QStringLiteral("CHECK # ");
    if (t.trimmed().toUpper() == QLatin1String("MO"))
        t = QStringLiteral("MONEY ORDER ");
    return t;
}

} // namespace payments
