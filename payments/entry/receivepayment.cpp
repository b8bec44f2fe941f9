// The amounts of the receive-payment rules: levy lines shown, periods, amounts due,
// totals of the ticks, instalment order and the tolerance.
#include "receivepayment.h"

#include "paymentfields.h"
#include "publicfunctions.h"

namespace payments {

using namespace fields;

namespace {

using data::TaxingBody;

// The eof test comes first so that a missing county or district row reads as "no such levy" and
// its columns are not read.
bool nonZero(const db::Recordset &row, QStringView column)
{
    return !row.eof() && !money(row, column).isZero();
}

// A missing row gives an empty string, which callers treat like a blank column: no debt name, no
// early billing.
QString text(const db::Recordset &row, QStringView column)
{
    return row.eof() ? QString() : row.field(column).toString();
}

// Only "E", in either case and with spaces around it, counts as early. A blank column or a missing
// row therefore sends periodsFor to the "Late" dates.
bool earlyBilled(const db::Recordset &districtRow, QStringView column)
{
    return text(districtRow, column).trimmed().compare(u"E", Qt::CaseInsensitive) == 0;
}

// Ordered like InstFaceNames, InstPenaltyNames and InstFlagNames: amountsDue reads all four with
// the same index 0 to 2.
const char16_t *const InstDueNames[3] = {u"LatePayment1Date", u"LatePayment2Date", u"LatePayment3Date"};

} // namespace

int bodyIndex(data::TaxingBody body)
{
    switch (body) {
    case TaxingBody::County:
        return County;
    case TaxingBody::Municipality:
        return Municipality;
    case TaxingBody::School:
        return School;
    }
    // Reached only by a value outside the three enumerators. The switch has no default, so a
    // compiler can warn when a body is added without a case.
    return County;
}

// Every line starts hidden and is switched on by the name of its face column. A body is shown when
// one of its rates is set, or for the school also when a debt name is. Per-capita layouts leave
// all the captions empty.
LevyLayout levyLayout(BillKind kind, const data::DistrictContext &district)
{
    const data::KindInfo &k = data::info(kind);
    LevyLayout l;
    l.lineShown.assign(size_t(k.levyLines.size()), false);
    // A face name that no levy line of this kind carries changes nothing and reports nothing, so a
    // misspelt name simply leaves its line hidden.
    const auto show = [&](QStringView face, bool on) {
        for (qsizetype i = 0; i < k.levyLines.size(); ++i)
            if (QStringView(k.levyLines[i].face).compare(face, Qt::CaseInsensitive) == 0)
                l.lineShown[size_t(i)] = on;
    };
    const db::Recordset &cr = district.countyRow;
    const db::Recordset &dr = district.districtRow;
    if (kind == BillKind::RealEstate) {
        // Both rows have an SMR column. Here it is read from the county row for the county line;
        // further down the district row's SMR decides the school line.
        const bool county = nonZero(cr, u"SMR"), library = nonZero(dr, u"LMR"), countyDebt = nonZero(cr, u"S1MR");
        show(u"County", county);
        show(u"C1Face", library);
        show(u"C2Face", countyDebt);
        l.bodyShown[County] = county || library || countyDebt;
        l.countyDebtCaption = text(cr, u"S1TaxName").trimmed() + QStringLiteral(":");

        const bool twp = nonZero(dr, u"TMR");
        bool specialMill = false;
        // The district is const, so the stepping through the rows is done on a local recordset.
        db::Recordset specials = district.specials;
        specials.moveFirst();
        // Row n fills slot n, and rows after the third are ignored. A slot's line is shown even at
        // a Mill of 0, but only a nonzero Mill helps to show the municipality: with TMR 0 and a
        // single special at Mill 0, S1Face is on while the body stays hidden.
        for (int slot = 1; slot <= 3 && !specials.eof(); ++slot, specials.moveNext()) {
            l.specialCaptions << specials.field(u"Desc1").toString().trimmed() + QStringLiteral(":");
            show(QStringLiteral("S%1Face").arg(slot), true);
            specialMill = specialMill || !money(specials, u"Mill").isZero();
        }
        show(u"Twp", twp);
        l.bodyShown[Municipality] = twp || specialMill;
        // An unknown flag keeps the design caption.
        l.twpCaption = district.municipalityWord(
            {QStringLiteral("Township:"), QStringLiteral("Borough:"), QStringLiteral("City:"), QString()});

        const bool school = nonZero(dr, u"SMR");
        // The school debt line goes by its name, not by a rate as the county's does. Without a
        // name the caption is a bare ":", but its line is then hidden.
        const QString debtName = text(dr, u"S1TaxName").trimmed();
        show(u"School", school);
        show(u"Sch1Face", !debtName.isEmpty());
        l.bodyShown[School] = school || !debtName.isEmpty();
        l.schoolDebtCaption = debtName + QStringLiteral(":");
    } else {
        // The county lines go by the county's real-estate millages.
        const bool cpc = nonZero(cr, u"SMR"), cocc = nonZero(cr, u"S1MR");
        show(u"CPerCapita", cpc);
        show(u"COccupation", cocc);
        l.bodyShown[County] = cpc || cocc;
        const bool tpc = nonZero(dr, u"TPC"), tocc = nonZero(dr, u"TMO");
        show(u"TPerCapita", tpc);
        show(u"TOccupation", tocc);
        l.bodyShown[Municipality] = tpc || tocc;
        const bool spc = nonZero(dr, u"SPC"), socc = nonZero(dr, u"SMO");
        show(u"SPerCapita", spc);
        show(u"SOccupation", socc);
        l.bodyShown[School] = spc || socc;
    }
    return l;
}

// Both kinds follow one pattern: a discount date and a penalty date per body go to PeriodCode with
// the date received. Per capita differs only in reading the columns whose names contain PC.
Periods periodsFor(BillKind kind, const data::DistrictContext &district, const QDate &received)
{
    const db::Recordset &countyRow = district.countyRow;
    const db::Recordset &districtRow = district.districtRow;
    Periods p;
    if (kind == BillKind::RealEstate) {
        p.code[County] = data::PeriodCode(received, date(countyRow, u"DiscDate"), date(countyRow, u"PenDate"));
        // Municipality and school share the district row's two pairs of dates. Only the frame
        // column passed in differs, so one can be billed early and the other late.
        const auto body = [&](QStringView frame) {
            return earlyBilled(districtRow, frame)
                       ? data::PeriodCode(received, date(districtRow, u"DiscDate"), date(districtRow, u"PenDate"))
                       : data::PeriodCode(received, date(districtRow, u"LateDiscDate"),
                                          date(districtRow, u"LatePenDate"));
        };
        p.code[Municipality] = body(u"BillTwp");
        p.code[School] = body(u"BillSchool");
    } else {
        p.code[County] = data::PeriodCode(received, date(countyRow, u"PCDiscDate"), date(countyRow, u"PCPenDate"));
        const auto body = [&](QStringView frame) {
            return earlyBilled(districtRow, frame)
                       ? data::PeriodCode(received, date(districtRow, u"PCDiscDate"), date(districtRow, u"PCPenDate"))
                       : data::PeriodCode(received, date(districtRow, u"PCLateDiscDate"),
                                          date(districtRow, u"PCLatePenDate"));
        };
        p.code[Municipality] = body(u"BillTwpPC");
        p.code[School] = body(u"BillSchoolPC");
    }
    return p;
}

// Any code other than "D" or "P", a blank one included, reads as face, the same fallback lineDue
// uses for the amount.
QString periodCaption(const QString &code)
{
    if (code == QLatin1String("D"))
        return QStringLiteral("DISCOUNT");
    if (code == QLatin1String("P"))
        return QStringLiteral("PENALTY");
    return QStringLiteral("FACE");
}

LineDue lineDue(const db::Recordset &amountRow, const data::LevyLine &line, const QString &period)
{
    LineDue l;
    l.face = money(amountRow, line.face);
    if (period == QLatin1String("D")) {
        l.shown = money(amountRow, line.discount);
        l.discountDiff = l.shown - l.face;
    } else if (period == QLatin1String("P")) {
        l.shown = money(amountRow, line.penalty);
        l.penaltyDiff = l.shown - l.face;
    } else {
        l.shown = l.face;
    }
    return l;
}

AmountsDue amountsDue(BillKind kind, const data::DistrictContext &district, const db::Recordset &amountRow,
                      const db::Recordset &masterRow, const Periods &periods, const QDate &received)
{
    const data::KindInfo &k = data::info(kind);
    AmountsDue a;
    for (const data::LevyLine &line : k.levyLines) {
        const int body = bodyIndex(line.body);
        const LineDue l = lineDue(amountRow, line, periods.of(body));
        a.bodyTotal[size_t(body)] += l.shown;
        // One entry per levy line, in the order of levyLines. showTotals, bodyBoxes and receiptRow
        // match the two lists by index, so no line may be skipped here.
        a.lines.push_back(l);
    }
    a.total = a.bodyTotal[County] + a.bodyTotal[Municipality] + a.bodyTotal[School];

    // Without a first instalment above zero the bill is not payable by instalments. The inst
    // entries then keep empty flags, which proposedAmount reads as all unpaid, and paymentDue
    // stays nullopt.
    if (kind != BillKind::RealEstate || money(amountRow, u"Payment1") <= Money())
        return a;
    a.byInstalments = true;
    QDate due[3];
    bool blank[3];
    for (int i = 0; i < 3; ++i) {
        InstalmentDue &in = a.inst[size_t(i)];
        in.face = money(amountRow, InstFaceNames[i]);
        in.penaltyAmount = money(amountRow, InstPenaltyNames[i]);
        in.pd = masterRow.field(InstFlagNames[i]).toString();
        due[i] = date(district.districtRow, InstDueNames[i]);
        blank[i] = data::isBlankFlag(in.pd);
        const QString paid = in.pd.trimmed();
        if (i == 0) {
            // Instalment 1 has no penalty amount.
            in.amount = in.face;
            // This holds after the due date too. Lateness of instalment 1 shows only in the red
            // marker set below, and its letter is never "P", so showTotals finds no penalty
            // difference for it.
            in.dfp = QStringLiteral("F");
        } else if (paid == QLatin1String("F") || paid == QLatin1String("P")) {
            // An instalment already paid keeps the letter it was paid under, whatever the date
            // received is now.
            in.dfp = paid;
            in.amount = paid == QLatin1String("F") ? in.face : in.penaltyAmount;
        } else if (!due[i].isValid() || received <= due[i]) {
            // The due date itself still counts as face: received on that day gives "F", the day
            // after gives "P".
            in.amount = in.face;
            in.dfp = QStringLiteral("F");
        } else {
            in.amount = in.penaltyAmount;
            in.dfp = QStringLiteral("P");
        }
    }
    // Marks one instalment by comparing the date received with its due date. penaltyIsPastDate
    // picks the late case: red for instalment 1, which has no penalty price, yellow for the
    // others.
    const auto mark = [&](int i, bool penaltyIsPastDate) {
        if (!due[i].isValid())
            return; // no due date on file: no marker
        a.markedInstalment = i;
        if (received <= due[i]) {
            a.instCaption = QStringLiteral("FACE");
            a.marker = Marker::Green;
        } else if (penaltyIsPastDate) {
            a.instCaption = QStringLiteral("PAST DATE!");
            a.marker = Marker::Red;
        } else {
            a.instCaption = QStringLiteral("PENALTY");
            a.marker = Marker::Yellow;
        }
    };
    // The first unpaid instalment gets the marker. The test of !blank[2] is reached only when the
    // first two are paid, so there it means all three are, and it must come before the final mark.
    if (blank[0])
        mark(0, true);
    else if (blank[1])
        mark(1, false);
    else if (!blank[2])
        a.instCaption = QStringLiteral("PAID IN FULL");
    else
        mark(2, false);
    for (int i = 0; i < 3; ++i)
        if (blank[i]) {
            // May be an invalid date, which tells the window that no date is on file. When all
            // three are paid the loop sets nothing and the value stays nullopt.
            a.paymentDue = due[i];
            break;
        }
    return a;
}

Proposal proposedAmount(const AmountsDue &due, const Ticks &ticks)
{
    Proposal p;
    if (ticks.body[County])
        p.amount += due.bodyTotal[County];
    if (ticks.body[Municipality])
        p.amount += due.bodyTotal[Municipality];
    if (ticks.body[School]) {
        // With all three flags blank the whole school total is proposed and no instalment ticked.
        // With "F", " ", " " it is the second instalment's amount and tickInstalment 1; with "F",
        // "F", " " the third's and 2.
        const auto blank = [&](int i) { return due.inst[size_t(i)].pd.trimmed().isEmpty(); };
        if (blank(0) && blank(1) && blank(2)) {
            p.amount += due.bodyTotal[School];
        } else if (blank(1)) {
            p.amount += due.inst[1].amount;
            p.tickInstalment = 1;
        } else if (blank(2)) {
            p.amount += due.inst[2].amount;
            p.tickInstalment = 2;
        }
    }
    return p;
}

Totals showTotals(BillKind kind, const data::PayFlags &master, const AmountsDue &due, const Ticks &ticks)
{
    const data::KindInfo &k = data::info(kind);
    Totals t;
    for (int i = 0; i < 3; ++i)
        t.instPeriod[size_t(i)] = Blank;
    // A default AmountsDue has no lines. Leaving here also keeps addLines from indexing past the
    // end of due.lines.
    if (due.lines.size() != size_t(k.levyLines.size()))
        return t; // no bill's amounts yet
    const auto addLines = [&](int body) {
        for (qsizetype i = 0; i < k.levyLines.size(); ++i)
            if (bodyIndex(k.levyLines[i].body) == body)
                t.amount += due.lines[size_t(i)].shown;
    };
    // A ticked body whose master flag is already set adds nothing, so a settled bill is not
    // counted again.
    if (ticks.body[County] && data::isBlankFlag(master.county))
        addLines(County);
    if (ticks.body[Municipality] && data::isBlankFlag(master.municipality))
        addLines(Municipality);
    if (kind != BillKind::RealEstate) {
        if (ticks.body[School] && data::isBlankFlag(master.school))
            addLines(School);
        return t;
    }
    if (ticks.body[School]) {
        if (data::isBlankFlag(master.school) && !ticks.anyInstalment()) {
            addLines(School);
        } else if (ticks.anyInstalment()) {
            for (int i = 0; i < 3; ++i)
                if (ticks.pay[size_t(i)])
                    t.amount += due.inst[size_t(i)].amount;
        } else {
            // The school flag is set but no instalment is ticked, so the next unpaid one is
            // proposed. Only the school is ticked in this call, because county and municipality
            // were added above.
            const Proposal next = proposedAmount(due, Ticks{{false, false, true}, {}});
            t.amount += next.amount;
            t.tickInstalment = next.tickInstalment;
        }
    }
    // Tests the ticks passed in, not the tickInstalment just proposed. The letters and differences
    // are filled only on a call made with that box ticked.
    if (ticks.anyInstalment()) {
        t.schoolOverridden = true;
        for (int i = 0; i < 3; ++i) {
            const InstalmentDue &in = due.inst[size_t(i)];
            if (ticks.pay[size_t(i)] && in.dfp == QLatin1String("P")) {
                // For a face of 100.00 and a penalty amount of 110.00 the difference is 10.00.
                // receiptRow writes it per instalment and puts the sum in the school line's
                // penalty column.
                t.instPenaltyDiff[size_t(i)] = in.penaltyAmount - in.face;
                t.schoolPenaltyDiff += t.instPenaltyDiff[size_t(i)];
                t.instPeriod[size_t(i)] = QStringLiteral("P");
            } else {
                t.instPeriod[size_t(i)] = QStringLiteral("F");
            }
        }
    }
    return t;
}

bool tickRulesApply(bool buttonPressed, bool clearingAfterAccept)
{
    return !buttonPressed || clearingAfterAccept;
}

BodyClick bodyClick(BillKind kind, int body, bool ticked)
{
    BodyClick c;
    c.boxesEnabled = ticked;
    c.untickInstalments = kind == BillKind::RealEstate && body == School && !ticked;
    return c;
}

std::array<BodyBox, 3> bodyBoxes(BillKind kind, const data::PayFlags &master, const AmountsDue &due,
                                 const LevyLayout &layout)
{
    const data::KindInfo &k = data::info(kind);
    const QString flag[3] = {master.county, master.municipality, master.school};
    std::array<BodyBox, 3> boxes{};
    for (int b = 0; b < 3; ++b) {
        if (!layout.bodyShown[size_t(b)]) {
            boxes[size_t(b)] = BodyBox::Hidden;
            continue;
        }
        Money faces;
        // The second bound covers an AmountsDue without lines: the faces then stay 0 and every
        // body the district shows comes out Closed.
        for (qsizetype i = 0; i < k.levyLines.size() && size_t(i) < due.lines.size(); ++i)
            if (bodyIndex(k.levyLines[i].body) == b)
                faces += due.lines[size_t(i)].face;
        bool closed = !data::isBlankFlag(flag[b]);
        if (b == School && kind == BillKind::RealEstate && master.school.trimmed() == QLatin1String("I")) {
            // Starts true and stays so only if every instalment flag is set. With "I" on the
            // school and flags "F", " ", " " the box remains open for the next instalment.
            closed = true;
            for (const QString &f : master.instalment)
                closed = closed && !data::isBlankFlag(f);
        }
        boxes[size_t(b)] = closed || faces.isZero() ? BodyBox::Closed : BodyBox::Open;
    }
    return boxes;
}

namespace {

// One handler's steps; an instalment a step unticks runs its own steps at once.
void runInstalmentRules(int n, const InstalmentBoxes &b, std::array<bool, 3> &ticked)
{
    const auto blank = [&](int i) { return b.paid[size_t(i)].trimmed().isEmpty(); };
    // The recursion ends because each nested run first turns one tick from true to false and no
    // step ever sets one, so there can be at most three.
    const auto untick = [&](int i) {
        if (!ticked[size_t(i)])
            return; // an unchanged box runs no handler
        ticked[size_t(i)] = false;
        runInstalmentRules(i, b, ticked);
    };
    if (!b.school)
        untick(n);
    if (!blank(n))
        untick(n);
    // Takes the later ticks along: unticking instalment 1 runs its own steps, which untick 2 and
    // 3.
    if (b.firstPastDue)
        untick(0);
    if (n == 0) {
        if (!ticked[0]) {
            untick(1);
            untick(2);
        }
        return;
    }
    // From here n is 1 or 2. It falls when instalment 1 is neither ticked nor paid.
    if (!ticked[0] && blank(0))
        untick(n);
    // For n = 1 this drops the third after the second has gone; for n = 2 it drops the clicked box
    // itself. With flags "F", " ", " " and the second unticked, clicking the third passes the step
    // above and is undone here.
    if (!ticked[1] && blank(1))
        untick(2);
}

} // namespace

std::array<bool, 3> instalmentOrder(int clicked, const InstalmentBoxes &boxes)
{
    // The ticks must already include the click, since the steps test the clicked box's new state.
    // Working on a copy leaves the caller's boxes unchanged.
    std::array<bool, 3> ticked = boxes.ticked;
    runInstalmentRules(clicked, boxes, ticked);
    return ticked;
}

// Goes by the ticks alone, without the master's flags that showTotals checks, so a ticked body
// counts in full here. Ticked instalments replace the school's body total; they are not added to
// it.
Money amountDueOfTicks(BillKind kind, const AmountsDue &due, const Ticks &ticks)
{
    Money m;
    if (ticks.body[County])
        m += due.bodyTotal[County];
    if (ticks.body[Municipality])
        m += due.bodyTotal[Municipality];
    if (ticks.body[School]) {
        if (kind != BillKind::RealEstate || !ticks.anyInstalment()) {
            m += due.bodyTotal[School];
        } else {
            for (int i = 0; i < 3; ++i)
                if (ticks.pay[size_t(i)])
                    m += due.inst[size_t(i)].amount;
        }
    }
    return m;
}

// With a tolerance of 5.00, a difference of 7.00 is Refund, 5.00 Overage, 0 Exact, -5.00 Underage
// and -5.01 Refused. Refund must be tested before Overage, as both are above zero. A tolerance of
// 0 leaves only Refund, Exact and Refused.
Tolerance toleranceCase(Money d, Money t)
{
    if (d > t)
        return Tolerance::Refund;
    if (d > Money())
        return Tolerance::Overage;
    if (d.isZero())
        return Tolerance::Exact;
    if (d >= -t)
        return Tolerance::Underage;
    return Tolerance::Refused;
}

QString toleranceQuestion(Tolerance c, Money d)
{
    // The difference is formatted with its sign as given; toleranceCase yields Underage only for
    // one below zero.
    const QString amount = FormatNumber(d, u"$##,###,##0.00");
    switch (c) {
    case Tolerance::Refund:
        return QStringLiteral("Do you want to apply a refund of ") + amount + QStringLiteral(" ?");
    case Tolerance::Overage:
        return QStringLiteral("Do you want to apply an overage of  ") + amount + QStringLiteral(" ?");
    case Tolerance::Underage:
        return QStringLiteral("Do you want to apply an underage of  ") + amount + QStringLiteral(" ?");
    case Tolerance::Exact:
    case Tolerance::Refused:
        break;
    }
    // An empty text means there is nothing to ask: the amount matches, or the payment is refused
    // outright.
    return QString();
}

QString toleranceTitle(Tolerance c)
{
    return c == Tolerance::Refund ? QStringLiteral("Apply Refund") : QStringLiteral("Apply Overage");
}

QString toleranceRefusal(Money t)
{
    return QStringLiteral("Payment must be within ") + FormatNumber(t, u"$##.00") + QStringLiteral(" of total due.");
}

} // namespace payments
