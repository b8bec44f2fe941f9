#include "receivepayment.h"

#include "changenotice.h"
#include "dates.h"
#include "publicfunctions.h"

namespace payments {

namespace {

using data::TaxingBody;

Money money(const db::Recordset &row, QStringView column)
{
    return row.field(column).toMoney(); // null counts as 0
}

bool nonZero(const db::Recordset &row, QStringView column)
{
    return !row.eof() && !money(row, column).isZero();
}

QString text(const db::Recordset &row, QStringView column)
{
    return row.eof() ? QString() : row.field(column).toString();
}

QDate date(const db::Recordset &row, QStringView column)
{
    return row.eof() ? QDate() : row.field(column).toDate();
}

bool earlyBilled(const db::Recordset &districtRow, QStringView column)
{
    return text(districtRow, column).trimmed().compare(u"E", Qt::CaseInsensitive) == 0;
}

const QString Blank = QStringLiteral(" ");

QString flagOrBlank(const QString &f)
{
    return f.isEmpty() ? Blank : f;
}

const char16_t *const InstFlagNames[3] = {u"Pay1Flag", u"Pay2Flag", u"Pay3Flag"};
const char16_t *const InstFaceNames[3] = {u"Payment1", u"Payment2", u"Payment3"};
const char16_t *const InstPenaltyNames[3] = {u"PenPayment1", u"PenPayment2", u"PenPayment3"};
const char16_t *const InstDueNames[3] = {u"LatePayment1Date", u"LatePayment2Date", u"LatePayment3Date"};

} // namespace

int bodyIndex(data::TaxingBody body)
{
    switch (body) {
    case TaxingBody::County: return County;
    case TaxingBody::Municipality: return Municipality;
    case TaxingBody::School: return School;
    }
    return County;
}

QStringList loadStates(db::Connection &c)
{
    QStringList states;
    const db::Recordset rows = c.query(QStringLiteral("SELECT State FROM tbl_States ORDER BY State"));
    for (const auto &row : rows.rows())
        states << row[0].toString();
    return states;
}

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
    if (!date(district.countyRow, re ? u"DiscDate" : u"PCDiscDate").isValid()
        || !date(district.countyRow, re ? u"PenDate" : u"PCPenDate").isValid())
        return QStringLiteral("The county's discount and penalty dates are not on file.");
    return QString();
}

LevyLayout levyLayout(BillKind kind, const data::DistrictContext &district)
{
    const data::KindInfo &k = data::info(kind);
    LevyLayout l;
    l.lineShown.assign(size_t(k.levyLines.size()), false);
    const auto show = [&](QStringView face, bool on) {
        for (qsizetype i = 0; i < k.levyLines.size(); ++i)
            if (QStringView(k.levyLines[i].face).compare(face, Qt::CaseInsensitive) == 0)
                l.lineShown[size_t(i)] = on;
    };
    const db::Recordset &cr = district.countyRow;
    const db::Recordset &dr = district.districtRow;
    if (kind == BillKind::RealEstate) {
        const bool county = nonZero(cr, u"SMR"), library = nonZero(dr, u"LMR"), countyDebt = nonZero(cr, u"S1MR");
        show(u"County", county);
        show(u"C1Face", library);
        show(u"C2Face", countyDebt);
        l.bodyShown[County] = county || library || countyDebt;
        l.countyDebtCaption = text(cr, u"S1TaxName").trimmed() + QStringLiteral(":");

        const bool twp = nonZero(dr, u"TMR");
        bool specialMill = false;
        db::Recordset specials = district.specials;
        specials.moveFirst();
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

Periods periodsFor(BillKind kind, const data::DistrictContext &district, const QDate &received)
{
    const db::Recordset &countyRow = district.countyRow;
    const db::Recordset &districtRow = district.districtRow;
    Periods p;
    if (kind == BillKind::RealEstate) {
        p.code[County] = data::PeriodCode(received, date(countyRow, u"DiscDate"), date(countyRow, u"PenDate"));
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
                       ? data::PeriodCode(received, date(districtRow, u"PCDiscDate"),
                                          date(districtRow, u"PCPenDate"))
                       : data::PeriodCode(received, date(districtRow, u"PCLateDiscDate"),
                                          date(districtRow, u"PCLatePenDate"));
        };
        p.code[Municipality] = body(u"BillTwpPC");
        p.code[School] = body(u"BillSchoolPC");
    }
    return p;
}

QString periodCaption(const QString &code)
{
    if (code == QLatin1String("D"))
        return QStringLiteral("DISCOUNT");
    if (code == QLatin1String("P"))
        return QStringLiteral("PENALTY");
    return QStringLiteral("FACE");
}

AmountsDue amountsDue(BillKind kind, const data::DistrictContext &district, const db::Recordset &amountRow,
                      const db::Recordset &masterRow, const Periods &periods, const QDate &received)
{
    const data::KindInfo &k = data::info(kind);
    AmountsDue a;
    for (const data::LevyLine &line : k.levyLines) {
        const int body = bodyIndex(line.body);
        const QString &code = periods.of(body);
        LineDue l;
        l.face = money(amountRow, line.face);
        const Money d = money(amountRow, line.discount), p = money(amountRow, line.penalty);
        if (code == QLatin1String("D")) {
            l.shown = d;
            l.discountDiff = d - l.face;
        } else if (code == QLatin1String("P")) {
            l.shown = p;
            l.penaltyDiff = p - l.face;
        } else {
            l.shown = l.face;
        }
        a.bodyTotal[size_t(body)] += l.shown;
        a.lines.push_back(l);
    }
    a.total = a.bodyTotal[County] + a.bodyTotal[Municipality] + a.bodyTotal[School];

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
            in.dfp = QStringLiteral("F");
        } else if (paid == QLatin1String("F") || paid == QLatin1String("P")) {
            in.dfp = paid;
            in.amount = paid == QLatin1String("F") ? in.face : in.penaltyAmount;
        } else if (!due[i].isValid() || received <= due[i]) {
            in.amount = in.face;
            in.dfp = QStringLiteral("F");
        } else {
            in.amount = in.penaltyAmount;
            in.dfp = QStringLiteral("P");
        }
    }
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
    if (due.lines.size() != size_t(k.levyLines.size()))
        return t; // no bill's amounts yet
    const auto addLines = [&](int body) {
        for (qsizetype i = 0; i < k.levyLines.size(); ++i)
            if (bodyIndex(k.levyLines[i].body) == body)
                t.amount += due.lines[size_t(i)].shown;
    };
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
            const Proposal next = proposedAmount(due, Ticks{{false, false, true}, {}});
            t.amount += next.amount;
            t.tickInstalment = next.tickInstalment;
        }
    }
    if (ticks.anyInstalment()) {
        t.schoolOverridden = true;
        for (int i = 0; i < 3; ++i) {
            const InstalmentDue &in = due.inst[size_t(i)];
            if (ticks.pay[size_t(i)] && in.dfp == QLatin1String("P")) {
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
        for (qsizetype i = 0; i < k.levyLines.size() && size_t(i) < due.lines.size(); ++i)
            if (bodyIndex(k.levyLines[i].body) == b)
                faces += due.lines[size_t(i)].face;
        bool closed = !data::isBlankFlag(flag[b]);
        if (b == School && kind == BillKind::RealEstate && master.school.trimmed() == QLatin1String("I")) {
            closed = true;
            for (const QString &f : master.instalment)
                closed = closed && !data::isBlankFlag(f);
        }
        boxes[size_t(b)] = closed || faces.isZero() ? BodyBox::Closed : BodyBox::Open;
    }
    return boxes;
}

QString whyNotPayable(const data::PayFlags &master, const LevyLayout &layout)
{
    return whyNotPayable(master, {layout.bodyShown[County], layout.bodyShown[Municipality], layout.bodyShown[School]});
}

QString whyNotPayable(const data::PayFlags &master, data::ShownBodies shown)
{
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

// One handler's steps; an instalment a step unticks runs its own steps at once.
void runInstalmentRules(int n, const InstalmentBoxes &b, std::array<bool, 3> &ticked)
{
    const auto blank = [&](int i) { return b.paid[size_t(i)].trimmed().isEmpty(); };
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
    if (b.firstPastDue)
        untick(0);
    if (n == 0) {
        if (!ticked[0]) {
            untick(1);
            untick(2);
        }
        return;
    }
    if (!ticked[0] && blank(0))
        untick(n);
    if (!ticked[1] && blank(1))
        untick(2);
}

} // namespace

std::array<bool, 3> instalmentOrder(int clicked, const InstalmentBoxes &boxes)
{
    std::array<bool, 3> ticked = boxes.ticked;
    runInstalmentRules(clicked, boxes, ticked);
    return ticked;
}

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
    const QString amount = FormatNumber(d, u"$##,###,##0.00");
    switch (c) {
    case Tolerance::Refund: return QStringLiteral("Do you want to apply a refund of ") + amount + QStringLiteral(" ?");
    case Tolerance::Overage:
        return QStringLiteral("Do you want to apply an overage of  ") + amount + QStringLiteral(" ?");
    case Tolerance::Underage:
        return QStringLiteral("Do you want to apply an underage of  ") + amount + QStringLiteral(" ?");
    case Tolerance::Exact:
    case Tolerance::Refused: break;
    }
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

NewFlags newPayFlags(const Payment &p)
{
    NewFlags f;
    for (int b = 0; b < 3; ++b)
        f.body[size_t(b)] = p.ticks.body[size_t(b)] ? flagOrBlank(p.periods.of(b)) : Blank;
    for (int i = 0; i < 3; ++i)
        f.pay[size_t(i)] = Blank;
    if (p.kind == BillKind::RealEstate)
        for (int i = 0; i < 3; ++i)
            if (p.ticks.pay[size_t(i)]) {
                f.body[School] = QStringLiteral("I");
                f.pay[size_t(i)] = flagOrBlank(p.totals.instPeriod[size_t(i)].trimmed());
            }
    return f;
}

db::Row receiptRow(const Payment &p, const QString &receiptNumber)
{
    const data::KindInfo &k = data::info(p.kind);
    const bool re = p.kind == BillKind::RealEstate;
    const bool byInstalments = re && p.ticks.body[School] && p.ticks.anyInstalment();
    const NewFlags flags = newPayFlags(p);

    db::Row r;
    r.set(QStringLiteral("Control"), p.control);
    r.set(QStringLiteral("BillNo"), p.billNo);
    r.set(QStringLiteral("AdjNo"), p.adjNo);
    r.set(QStringLiteral("Recnum"), receiptNumber);
    r.set(QStringLiteral("Name"), p.name);
    if (re)
        r.set(QStringLiteral("Map"), p.map);
    r.set(QStringLiteral("RDate"), p.received);
    for (qsizetype i = 0; i < k.levyLines.size(); ++i) {
        const data::LevyLine &line = k.levyLines[i];
        const LineDue &due = p.due.lines[size_t(i)];
        Money face, d, pen;
        if (p.ticks.body[size_t(bodyIndex(line.body))]) {
            if (byInstalments && line.body == data::TaxingBody::School) {
                // Instalments: the school line holds the ticked faces and penalty
                // differences, the school debt line nothing.
                if (line.face.compare(QLatin1String("School"), Qt::CaseInsensitive) == 0) {
                    for (int n = 0; n < 3; ++n)
                        if (p.ticks.pay[size_t(n)])
                            face += p.due.inst[size_t(n)].face;
                    pen = p.totals.schoolPenaltyDiff;
                }
            } else {
                face = due.face;
                d = due.discountDiff;
                pen = due.penaltyDiff;
            }
        }
        r.set(line.face, face);
        r.set(line.discount, d);
        r.set(line.penalty, pen);
    }
    r.set(QStringLiteral("Overage"), p.overage);
    r.set(QStringLiteral("Refund"), p.refund);
    const QStringList &payor = data::payorColumns();
    for (int i = 0; i < payor.size(); ++i)
        r.set(payor[i], p.payor[size_t(i)]);
    r.set(QStringLiteral("Checknum"), p.checknum);
    r.set(QStringLiteral("CPayFlag"), flags.body[County]);
    r.set(QStringLiteral("TPayFlag"), flags.body[Municipality]);
    r.set(QStringLiteral("SPayFlag"), flags.body[School]);
    for (const char *col : {"CDisbNum", "TDisbNum", "SDisbNum"})
        r.set(QString::fromLatin1(col), data::blankDistributionKey());
    if (re) {
        for (int n = 0; n < 3; ++n)
            r.set(QString::fromUtf16(InstFaceNames[n]),
                  byInstalments && p.ticks.pay[size_t(n)] ? p.due.inst[size_t(n)].face : Money());
        for (int n = 0; n < 3; ++n)
            r.set(QString::fromUtf16(InstPenaltyNames[n]),
                  byInstalments && p.ticks.pay[size_t(n)] ? p.totals.instPenaltyDiff[size_t(n)] : Money());
        for (int n = 0; n < 3; ++n)
            r.set(QString::fromUtf16(InstFlagNames[n]), flags.pay[size_t(n)]);
    }
    return r;
}

namespace {

QStringList amountColumns(BillKind kind)
{
    const data::KindInfo &k = data::info(kind);
    return k.amountColumns + k.instalmentColumns;
}

// The amounts of the bill as they are now: its last snapshot's when the master says it
// was adjusted, else the master's own; nullopt for a flag without its snapshots.
std::optional<ShownAmounts> currentAmounts(db::Connection &c, BillKind kind, const QString &billNo,
                                           const db::Recordset &master)
{
    if (master.field(u"AdjFlag").toString() != QLatin1String("A"))
        return shownAmounts(kind, master, 0);
    db::Recordset snapshots =
        c.query(QStringLiteral("SELECT AdjNo, %1 FROM %2 WHERE BillNo = ? ORDER BY AdjNo")
                    .arg(amountColumns(kind).join(QStringLiteral(", ")), data::info(kind).adjust),
                {billNo});
    if (snapshots.recordCount() == 0)
        return std::nullopt;
    snapshots.moveLast();
    return shownAmounts(kind, snapshots, int(snapshots.field(u"AdjNo").toInt()));
}

} // namespace

ShownAmounts shownAmounts(BillKind kind, const db::Recordset &amountRow, int adjNo)
{
    ShownAmounts a;
    a.adjNo = adjNo;
    for (const QString &column : amountColumns(kind))
        a.amounts.push_back(money(amountRow, column));
    return a;
}

ShownAmounts shownAmounts(const data::CurrentBill &bill)
{
    return shownAmounts(bill.kind, bill.hasSnapshot() ? bill.snapshots : bill.master, bill.adjNo());
}

PaymentWrite writePayment(db::Connection &c, const Payment &p, const QDate &entryDate)
{
    const data::KindInfo &k = data::info(p.kind);
    PaymentWrite out;
    db::Transaction tx(c);
    // The counter first: it takes the write lock, and when it is full nothing at all is
    // written.
    const std::optional<QString> recnum = data::takeReceiptNumber(c, p.kind, entryDate);
    if (!recnum) {
        out.status = PaymentWrite::Status::CounterFull;
        return out;
    }
    // The flags again, under the lock: another workstation may have paid or voided since
    // the lookup. Returning rolls the counter back.
    const QStringList flagColumns = QStringList{QStringLiteral("CPayFlag"), QStringLiteral("TPayFlag"),
                                                QStringLiteral("SPayFlag")}
                                    + k.instalmentFlags;
    const db::Recordset master =
        c.query(QStringLiteral("SELECT %1, AdjFlag, %2 FROM %3 WHERE BillNo = ?")
                    .arg(flagColumns.join(QStringLiteral(", ")), amountColumns(p.kind).join(QStringLiteral(", ")),
                         k.master),
                {p.billNo});
    if (master.eof() || !data::PayFlags::of(master).sameAs(p.shownFlags)) {
        out.status = PaymentWrite::Status::BillChanged;
        out.refusal = master.eof() ? QString() : whyNotPayable(data::PayFlags::of(master), p.shownBodies);
        if (out.refusal.isEmpty())
            out.refusal = billChangedMessage();
        return out;
    }
    // The amounts too: an adjustment elsewhere leaves the flags as they were.
    if (currentAmounts(c, p.kind, p.billNo, master) != p.shownAmounts) {
        out.status = PaymentWrite::Status::BillChanged;
        out.refusal = billChangedMessage();
        return out;
    }

    const NewFlags flags = newPayFlags(p);
    QStringList sets;
    db::Params params;
    static const char *const bodyFlags[3] = {"CPayFlag", "TPayFlag", "SPayFlag"};
    for (int b = 0; b < 3; ++b)
        if (p.ticks.body[size_t(b)] || (b == School && flags.body[School] == QLatin1String("I"))) {
            sets << QString::fromLatin1(bodyFlags[b]) + QStringLiteral(" = ?");
            params.push_back(flags.body[size_t(b)]);
        }
    if (p.kind == BillKind::RealEstate)
        for (int n = 0; n < 3; ++n)
            if (p.ticks.pay[size_t(n)]) {
                sets << QString::fromUtf16(InstFlagNames[n]) + QStringLiteral(" = ?");
                params.push_back(flags.pay[size_t(n)]);
            }
    if (!sets.isEmpty()) {
        params.push_back(p.billNo);
        c.execute(QStringLiteral("UPDATE %1 SET %2 WHERE BillNo = ?").arg(k.master, sets.join(QStringLiteral(", "))),
                  params);
    }
    c.insert(k.receipt, receiptRow(p, *recnum));
    data::notifyChange(c, {data::Change::What::Payment, p.kind, p.billNo, *recnum});
    tx.commit();
    out.receipt = *recnum;
    return out;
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
    return text.trimmed().isEmpty() || text.trimmed() != validated.trimmed();
}

} // namespace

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
        c.refusal = refusal(QStringLiteral("Payment Amount Must Not Be More Than ")
                                + FormatNumber(MaxPaymentAmount, AmountFormat),
                            title, Focus::Amount);
        return c;
    }
    c.amount = *m;
    c.text = FormatNumber(*m, AmountFormat);
    return c;
}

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
    c.received = core::parseDate(date);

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

    const Money received = readAmount(in.amount).value_or(Money());
    Money diff = received - amountDueOfTicks(in.kind, in.due, in.ticks);
    const Money tolerance =
        district.hasDistrictRow() ? district.districtRow.field(u"Tolerance").toMoney() : Money(); // null counts as 0
    const Tolerance outcome = toleranceCase(diff, tolerance);
    switch (outcome) {
    case Tolerance::Refused: d.refusal = refusal(toleranceRefusal(tolerance), AcceptTitle); break;
    case Tolerance::Exact: break;
    case Tolerance::Refund:
    case Tolerance::Overage:
    case Tolerance::Underage:
        d.tolerance = Question{toleranceQuestion(outcome, diff), toleranceTitle(outcome),
                               QStringLiteral("Payment NOT applied."), AcceptTitle};
        if (outcome == Tolerance::Refund) {
            p.refund = diff;
            diff = Money();
        }
        break;
    }
    p.overage = outcome == Tolerance::Refused ? Money() : diff;
    return d;
}

std::optional<Money> readAmount(const QString &text)
{
    return Money::parse(QStringView(text).trimmed());
}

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
