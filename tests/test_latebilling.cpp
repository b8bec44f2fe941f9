// The late billing routine: the late taxes of added bills (real estate and per capita),
// the school amounts copied into snapshots, the per-capita exonerations, the one
// transaction of the writing steps, and the window: its refusal and warning, its fixed
// order, its end messages, and the tax-bill windows it drives.

#include "changenotice.h"
#include "countycitycases.h"
#include "dates.h"
#include "dialogs.h"
#include "form.h"
#include "formcatalog.h"
#include "frmLateBillingRoutines.h"
#include "frmREPrintIneligibleAct1.h"
#include "frmREPrintTaxBills.h"
#include "latebilling.h"
#include "painter_surface.h"
#include "printers.h"
#include "programtest.h"
#include "publicvariables.h"
#include "recordingsurface.h"
#include "relay.h"
#include "testdb.h"
#include "windowdriver.h"

#include <QApplication>
#include <QMdiArea>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

using core::Money;
using data::BillKind;
using latebilling::Step;

// Literals are read as UTF-8, so typographic characters in an expected message compare as the
// characters themselves.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// Two decimals are the precision at which the tests compare money: a computed 1.568 and an
// expected 1.57 meet as the same text.
QString plain(Money m)
{
    return m.toString(2);
}

// Face, discount and penalty in that order, so "16.00 15.68 17.60" is a tax of 16.00 with 2 % off
// and with 10 % added.
QString triple(const latebilling::Triple &t)
{
    return plain(t.face) + u' ' + plain(t.discount) + u' ' + plain(t.penalty);
}

/// The eighteen late amounts of a bill, triple by triple.
QString dump(const latebilling::LateREAmounts &a)
{
    return QStringLiteral("twp %1 | s1 %2 | s2 %3 | s3 %4 | school %5 | debt %6")
        .arg(triple(a.twp), triple(a.special[0]), triple(a.special[1]), triple(a.special[2]), triple(a.school),
             triple(a.schoolDebt));
}

// The per-capita counterpart: four taxes of three amounts each, as one string, so a failing case
// shows at once which of the twelve amounts is off.
QString dump(const latebilling::LatePCAmounts &a)
{
    return QStringLiteral("tpc %1 | tocc %2 | spc %3 | socc %4")
        .arg(triple(a.twpPerCapita), triple(a.twpOccupation), triple(a.schoolPerCapita), triple(a.schoolOccupation));
}

const QString Zero = s("0.00 0.00 0.00");

// ---- The computations -----------------------------------------------------------------

latebilling::RERates baseRates()
{
    // Both bodies bill late, with a 2 % discount and a 10 % penalty on each side. Every millage
    // and special slot is left as RERates starts, so a case sets just what it is about, and "N"
    // picks the plain millage formula for the two school taxes.
    latebilling::RERates r;
    r.late = {true, true};
    r.td = 2;
    r.tp = 10;
    r.sd = 2;
    r.sp = 10;
    r.schoolFormula = r.school1Formula = s("N");
    return r;
}

// One row of the real-estate table. The given function changes fresh base rates and an empty bill
// in place, and expected is the dump of the result, so a tax that should have stayed at 0 fails
// the case as well.
struct RECase
{
    const char *name;
    std::function<void(latebilling::RERates &, latebilling::REAddBill &)> given;
    const char *expected;
};

// Each case isolates one rule: the land-value rule of the county city, the special tax slots, the
// two school formulas, the exemption code, and which body bills late. The discount and the penalty
// are each worked from the face and rounded to cents, as in 8.77, 8.5946 to 8.59, and 9.647 to
// 9.65.
TEST(ComputeREAddTaxes, Table)
{
    using latebilling::REAddBill;
    using latebilling::RERates;
    const RECase cases[] = {
        {"county_city_small",
         [](RERates &r, REAddBill &b) {
             r.countyCity = true;
             // The value is taken at 95 %, rounded to a whole dollar and then to a multiple of
             // fifty. The taxes come from the resulting 100 and 150, not from 130 and 170.
             b.mvLand = Money::fromDollars(130); // 123.5 -> 124 -> 100
             b.mvImpr = Money::fromDollars(170); // 161.5 -> 162 -> 150
         },
         "twp 8.77 8.59 9.65 | s1 0.00 0.00 0.00 | s2 0.00 0.00 0.00 | s3 0.00 0.00 0.00 | school 0.00 0.00 0.00 | "
         "debt 0.00 0.00 0.00"},
        {"county_city_large",
         [](RERates &r, REAddBill &b) {
             r.countyCity = true;
             // A millage here would give 15.00 on the 10,000 assessed. The expected 54.60 shows
             // that the market values alone count: 700 becomes 665 and then 650, 900 becomes 855
             // and then 850.
             r.tmr = 1.5; // not used in the county city
             b.assessed = Money::fromDollars(10000);
             b.mvLand = Money::fromDollars(700);
             b.mvImpr = Money::fromDollars(900);
         },
         "twp 54.60 53.51 60.06 | s1 0.00 0.00 0.00 | s2 0.00 0.00 0.00 | s3 0.00 0.00 0.00 | school 0.00 0.00 0.00 | "
         "debt 0.00 0.00 0.00"},
        {"county_city_95_percent_rounded_once",
         [](RERates &r, REAddBill &b) {
             r.countyCity = true;
             // The order of rounding decides the result. Were 25.49496 first cut to four decimals
             // as 25.4950, it would go on to 25.50, then 26, and 26 rounds up to 50, so the bill
             // would be taxed.
             b.mvLand = *Money::parse(u"26.8368"); // 95 % is 25.49496: 25.49, 25, then 0
         },
         "twp 0.00 0.00 0.00 | s1 0.00 0.00 0.00 | s2 0.00 0.00 0.00 | s3 0.00 0.00 0.00 | school 0.00 0.00 0.00 | "
         "debt 0.00 0.00 0.00"},
        {"county_city_no_values_special_taxed",
         [](RERates &r, REAddBill &b) {
             r.countyCity = true;
             // A slot is its millage, its tax key and its flag. With no market values the
             // municipal tax is 0, yet the special tax still follows the assessment: 1 mill of
             // 10,000 is 10.00.
             r.specialSlots[0] = {1, s("FIRE  "), s(" ")};
             b.assessed = Money::fromDollars(10000);
         },
         "twp 0.00 0.00 0.00 | s1 10.00 9.80 11.00 | s2 0.00 0.00 0.00 | s3 0.00 0.00 0.00 | school 0.00 0.00 0.00 | "
         "debt 0.00 0.00 0.00"},
        {"millage_and_specials",
         [](RERates &r, REAddBill &b) {
             // The municipal tax is millage times assessment over 1,000: 1.5 mills of 10,000 is
             // 15.00, less 2 % is 14.70, plus 10 % is 16.50.
             r.tmr = 1.5;
             r.specialSlots[0] = {1, s("FIRE  "), s(" ")};
             // The blank key alone empties this slot. Its 2 mills would otherwise give 20.00 in
             // s2.
             r.specialSlots[1] = {2, s("      "), s(" ")}; // no tax in the slot
             r.specialSlots[2] = {3, s("LIGHT "), s("Y")}; // left at 0 by its flag
             b.assessed = Money::fromDollars(10000);
         },
         "twp 15.00 14.70 16.50 | s1 10.00 9.80 11.00 | s2 0.00 0.00 0.00 | s3 0.00 0.00 0.00 | school 0.00 0.00 "
         "0.00 | debt 0.00 0.00 0.00"},
        {"no_municipal_millage",
         [](RERates &r, REAddBill &b) {
             // The special taxes do not depend on the municipal millage: twp stays at 0 while the
             // fire tax is still computed.
             r.specialSlots[0] = {1, s("FIRE  "), s(" ")};
             b.assessed = Money::fromDollars(10000);
         },
         "twp 0.00 0.00 0.00 | s1 10.00 9.80 11.00 | s2 0.00 0.00 0.00 | s3 0.00 0.00 0.00 | school 0.00 0.00 0.00 | "
         "debt 0.00 0.00 0.00"},
        {"school_millage",
         [](RERates &r, REAddBill &b) {
             // Two school taxes, each with its own millage on the same assessment: 20 mills of 800
             // is 16.00, and 2 mills is 1.60. The discount on the second, 1.568, rounds to 1.57.
             r.smr = 20;
             r.s1mr = 2;
             b.assessed = Money::fromDollars(800);
         },
         "twp 0.00 0.00 0.00 | s1 0.00 0.00 0.00 | s2 0.00 0.00 0.00 | s3 0.00 0.00 0.00 | school 16.00 15.68 17.60 | "
         "debt 1.60 1.57 1.76"},
        {"school_ratio",
         [](RERates &r, REAddBill &b) {
             // The ratio formula divides the assessment by the first ratio and multiplies it by
             // the second before the millage: 800 / 0.5 x 0.25 is 400, and 20 mills of 400 is
             // 8.00. The debt tax stays at 0 because no second millage is set.
             r.schoolFormula = r.school1Formula = QString(); // a null formula is the ratio formula
             r.smr = 20;
             r.schoolSteb = 0.5;
             r.schoolMarket = 0.25;
             b.assessed = Money::fromDollars(800);
         },
         "twp 0.00 0.00 0.00 | s1 0.00 0.00 0.00 | s2 0.00 0.00 0.00 | s3 0.00 0.00 0.00 | school 8.00 7.84 8.80 | "
         "debt 0.00 0.00 0.00"},
        {"school_ratio_no_steb",
         [](RERates &r, REAddBill &b) {
             // A blank formula selects the ratio formula just as a null one does. The ratio is a
             // divisor, so a zero or negative one must give no tax instead of a division: the case
             // tries 0 for one school tax and -1 for the other.
             r.schoolFormula = r.school1Formula = s(" ");
             r.smr = 20;
             r.s1mr = 2;
             r.schoolSteb = 0;
             r.school1Steb = -1;
             r.schoolMarket = r.school1Market = 0.25;
             b.assessed = Money::fromDollars(800);
         },
         "twp 0.00 0.00 0.00 | s1 0.00 0.00 0.00 | s2 0.00 0.00 0.00 | s3 0.00 0.00 0.00 | school 0.00 0.00 0.00 | "
         "debt 0.00 0.00 0.00"},
        {"exempt",
         [](RERates &r, REAddBill &b) {
             r.tmr = 1.5;
             r.smr = 20;
             r.specialSlots[0] = {1, s("FIRE  "), s(" ")};
             b.assessed = Money::fromDollars(10000);
             // The exemption covers the whole bill: municipal, special and school taxes would all
             // be above 0 at these rates.
             b.exempt = s("E");
         },
         "twp 0.00 0.00 0.00 | s1 0.00 0.00 0.00 | s2 0.00 0.00 0.00 | s3 0.00 0.00 0.00 | school 0.00 0.00 0.00 | "
         "debt 0.00 0.00 0.00"},
        {"exempt_N_is_taxed",
         [](RERates &r, REAddBill &b) {
             r.tmr = 1.5;
             b.assessed = Money::fromDollars(10000);
             // "N" counts as not exempt, so a bill carrying a code is not exempt merely because
             // the field is filled.
             b.exempt = s("N");
         },
         "twp 15.00 14.70 16.50 | s1 0.00 0.00 0.00 | s2 0.00 0.00 0.00 | s3 0.00 0.00 0.00 | school 0.00 0.00 0.00 | "
         "debt 0.00 0.00 0.00"},
        {"only_school_late",
         [](RERates &r, REAddBill &b) {
             // The pair is municipality first, then school. The special taxes go with the
             // municipality, so the fire tax stays at 0 too although its slot is filled.
             r.late = {false, true};
             r.tmr = 1.5;
             r.smr = 20;
             r.specialSlots[0] = {1, s("FIRE  "), s(" ")};
             b.assessed = Money::fromDollars(800);
         },
         "twp 0.00 0.00 0.00 | s1 0.00 0.00 0.00 | s2 0.00 0.00 0.00 | s3 0.00 0.00 0.00 | school 16.00 15.68 17.60 | "
         "debt 0.00 0.00 0.00"},
    };
    // Rates and bill are made anew for each case; nothing that one case sets reaches the next.
    for (const RECase &c : cases) {
        SCOPED_TRACE(c.name);
        latebilling::RERates rates = baseRates();
        latebilling::REAddBill bill;
        c.given(rates, bill);
        EXPECT_EQ(dump(latebilling::ComputeREAddTaxes(rates, bill)), s(c.expected));
    }
}

TEST(ComputeREAddTaxes, RoundToFifty)
{
    // The remainder over the last multiple of fifty decides: up to 25 goes down and 26 or more
    // goes up, so 225 gives 200 and 226 gives 250. Values under 26 fall to 0, as 7 does, and exact
    // multiples stay.
    const std::pair<long long, long long> cases[] = {{225, 200}, {226, 250}, {275, 250}, {276, 300},  {7, 0},
                                                     {30, 50},   {99, 100},  {0, 0},     {1250, 1250}};
    for (const auto &[v, expected] : cases)
        EXPECT_EQ(latebilling::RoundToFifty(v), expected) << v;
}

// The occupation code decides whether a per-capita bill is taxed at all; the rates and the late
// flags then decide the amounts. The two bodies have different percentages here, so a mix-up
// between them would show.
TEST(ComputePCAddTaxes, Table)
{
    latebilling::PCRates rates;
    rates.late = {true, true};
    rates.tpc = Money::fromDollars(10);
    // A rate of zero leaves its three amounts at 0 while the other taxes of the same body are
    // still computed.
    rates.tmo = Money();
    rates.spc = Money::fromDollars(5);
    // An uneven amount exercises the rounding: 12.34 less 1 % is 12.2166, so 12.22, and plus 5 %
    // is 12.957, so 12.96.
    rates.smo = Money::fromCents(1234);
    rates.pctd = 2;
    rates.pctp = 10;
    rates.pcsd = 1;
    rates.pcsp = 5;
    const QString taxed = s("tpc 10.00 9.80 11.00 | tocc 0.00 0.00 0.00 | spc 5.00 4.95 5.25 | socc 12.34 12.22 12.96");
    const QString none = s("tpc 0.00 0.00 0.00 | tocc 0.00 0.00 0.00 | spc 0.00 0.00 0.00 | socc 0.00 0.00 0.00");
    // Taxed means "TAX" with blanks around it ignored, or no code at all, empty or null. Any other
    // code in the table gives zeros, with "tax" in small letters among them.
    const std::pair<db::Value, QString> cases[] = {
        {s("TAX"), taxed}, {s(" TAX "), taxed}, {s(""), taxed},  {db::Value(), taxed}, // a null code is taxed
        {s("NON"), none},  {s("CO"), none},     {s("BL"), none}, {s("US"), none},
        {s("tax"), none}, // letter case counts
    };
    for (const auto &[code, expected] : cases)
        EXPECT_EQ(dump(latebilling::ComputePCAddTaxes(rates, code)), expected) << code.toString().toStdString();

    // A body that bills early is neither computed nor written.
    rates.late = {false, true};
    // The municipality's six amounts are 0 although its rates are unchanged; the school's are the
    // same as when both bodies bill late.
    EXPECT_EQ(dump(latebilling::ComputePCAddTaxes(rates, s("TAX"))),
              s("tpc 0.00 0.00 0.00 | tocc 0.00 0.00 0.00 | spc 5.00 4.95 5.25 | socc 12.34 12.22 12.96"));
}

// ---- The writing steps ------------------------------------------------------------------

/// A database whose district's rates are known: township millage 1.5 with a fire tax of
/// one mill, school 20 and 2 mills, per capita 10 and 5 (municipality), 10 and 20 (school).
struct LateBillingData : test::ProgramTest
{
    test::TestDatabase t;

    // The base fixture is set up first, and the minimal seed must exist before the update, which
    // changes the row of district 01 and would match nothing otherwise.
    void SetUp() override
    {
        ProgramTest::SetUp();
        // A fixed day makes the date ranges predictable: the window tests expect the year range to
        // run from 01/01/2022 to 09/14/2022 and the day range to start and end on 09/14/2022.
        core::setToday(QDate(2022, 9, 14));
        t.seedMinimal();
        // On the 10,000 that master() assesses, these rates give the round figures used below: Twp
        // 15.00, School 200.00 and Sch1Face 20.00. The fire tax of one mill inserted next adds
        // 10.00 in S1Face.
        c().execute(
            s("UPDATE Millfile SET TMR = 1.5, TD = 2, TP = 10, SMR = 20, S1MR = 2, SD = 2, SP = 10, "
              "SchoolFormula = 'N', School1Formula = 'N', TPC = 10, TMO = 5, PCTD = 2, PCTP = 10, "
              "SPC = 10, SMO = 20, PCSD = 2, PCSP = 10, BillTwp = 'L', BillSchool = 'L' WHERE District = '01'"));
        t.insert(s("Spectax"), {{"District", s("01")},
                                {"Ward", s("1")},
                                {"Mill", 1.0},
                                {"TaxKey", s("FIRE")},
                                {"Desc1", s("FIRE")},
                                {"SpecFlag", s("N")}});
    }

    db::Connection &c() { return t.connection(); }
    // Takes database values rather than strings so that a test can also store null. The change
    // reaches the table alone: a context loaded earlier keeps its old flags until it is loaded
    // again.
    void setFlags(const db::Value &twp, const db::Value &school)
    {
        c().execute(s("UPDATE Millfile SET BillTwp = ?, BillSchool = ? WHERE District = '01'"), {twp, school});
    }
    // Reads the tables at each call, so a test that changes Millfile or tbl_Twpboro sees the
    // change in the next step it runs.
    data::DistrictContext district() { return data::loadDistrictContext(c(), s("2022")); }

    /// Every amount column of a kind set to value.
    static void amounts(db::Row &row, BillKind kind, double value)
    {
        for (const QString &column : data::info(kind).amountColumns)
            row.set(column, value);
    }
    // Inserts a master row of either kind with every amount column at one recognizable value, so
    // that an untouched column can be told from a written one. A bill number beginning with "A"
    // makes the row an added bill for the routine.
    void master(BillKind kind, const char *billNo, double amount,
                std::initializer_list<std::pair<const char *, db::Value>> extra = {})
    {
        db::Row row;
        row.set(s("District"), s("01")).set(s("Ward"), s("1")).set(s("BillNo"), s(billNo));
        // The control number is derived from the bill number: trimmed, filled with zeros to six
        // places, and "A" replaced by 9. "A00001" becomes 900001 and "    12" becomes 000012, so
        // the two sorts of bill do not collide.
        row.set(s("Control"), s(billNo).trimmed().rightJustified(6, u'0').replace(u'A', u'9'));
        row.set(s("Name"), s("OWNER ") + s(billNo).trimmed());
        for (const char *flag : {"CPayFlag", "TPayFlag", "SPayFlag", "CAddrFlag", "Exempt"})
            row.set(s(flag), s(" "));
        row.set(s("AdjFlag"), s(" "));
        amounts(row, kind, amount);
        // The two assessments add up to the 10,000 behind the expected taxes. The market values
        // are 0, so a test of the land-value rule has to pass its own.
        if (kind == BillKind::RealEstate)
            row.set(s("AssLand"), 4000.0).set(s("AssImpr"), 6000.0).set(s("MVLand"), 0.0).set(s("MVImpr"), 0.0);
        else
            row.set(s("OccuCode"), s("TAX"));
        // The extra columns come last and so override the defaults and the uniform amount set
        // above.
        for (const auto &[column, value] : extra)
            row.set(s(column), value);
        c().insert(data::info(kind).master, row);
    }
    // Inserts an adjustment snapshot and then flags its master as adjusted. The master must
    // already exist for the flag to take: the update matches nothing otherwise, and a master
    // inserted later has to carry the flag itself.
    void snapshot(BillKind kind, const char *billNo, int adjNo, double amount,
                  std::initializer_list<std::pair<const char *, db::Value>> extra = {})
    {
        db::Row row;
        row.set(s("BillNo"), s(billNo)).set(s("AdjNo"), adjNo).set(s("Control"), s("100001"));
        row.set(s("Name"), s("SNAPSHOT ") + QString::number(adjNo));
        // The adjustment number doubles as the day in May, which gives each snapshot its own date
        // and reason. It therefore has to be a valid day, from 1 to 31.
        row.set(s("AdjDate"), QDate(2022, 5, adjNo)).set(s("Reason"), s("CHANGE %1").arg(adjNo));
        row.set(s("AdjFlag"), s("A"));
        amounts(row, kind, amount);
        for (const auto &[column, value] : extra)
            row.set(s(column), value);
        c().insert(data::info(kind).adjust, row);
        c().execute(s("UPDATE %1 SET AdjFlag = 'A' WHERE BillNo = ?").arg(data::info(kind).master), {s(billNo)});
    }
    /// "column=value" of the given columns of a row, as money with two decimals.
    QString row(const QString &table, const char *billNo, int adjNo, const QStringList &columns)
    {
        const bool snapshot = adjNo > 0;
        const db::Recordset rs =
            c().query(s("SELECT * FROM %1 WHERE BillNo = ?%2").arg(table, snapshot ? s(" AND AdjNo = ?") : QString()),
                      snapshot ? db::Params{s(billNo), adjNo} : db::Params{s(billNo)});
        // An absent row gives a text that no expected amount equals, so the comparison fails with
        // a readable cause.
        if (rs.eof())
            return s("missing");
        QStringList out;
        for (const QString &column : columns)
            out << column + u'=' + rs.field(column).toMoney().toString(2);
        return out.join(u' ');
    }
    long long count(const QString &sql, const db::Params &params = {}) { return c().scalar(sql, params).toInt(); }
};

// Picks the column list for the kind under test, so one test body serves both kinds of bill
// despite their different column names.
QStringList columnsOf(BillKind kind, std::initializer_list<const char *> re, std::initializer_list<const char *> pc)
{
    QStringList out;
    for (const char *column : kind == BillKind::RealEstate ? re : pc)
        out << s(column);
    return out;
}

// A kind of bill with the two billing flags of the district, "L" for late and "E" for early.
struct AddsCase
{
    const char *name;
    BillKind kind;
    const char *billTwp, *billSchool;
};

// Runs the calculating step over a mix of bills and checks both sides of the rule: the late body's
// columns take the computed amounts in the master and in all its snapshots, and every other amount
// checked keeps the value it was inserted with.
TEST_F(LateBillingData, AddedBillsGetTheLateBodiesAmountsInTheMasterRowAndEverySnapshot)
{
    const AddsCase cases[] = {
        {"re_both", BillKind::RealEstate, "L", "L"},
        {"re_school_only", BillKind::RealEstate, "E", "L"},
        {"re_municipality_only", BillKind::RealEstate, "L", "E"},
        {"pc_both", BillKind::PerCapita, "L", "L"},
        {"pc_school_only", BillKind::PerCapita, "E", "L"},
    };
    for (const AddsCase &x : cases) {
        SCOPED_TRACE(x.name);
        // All four tables are emptied for each case, since the same bill numbers are inserted
        // again and the last check counts the snapshots.
        for (const char *table : {"ZRMaster", "ZRAdjust", "PCMaster", "PCAdjust"})
            c().execute(s("DELETE FROM %1").arg(s(table)));
        setFlags(s(x.billTwp), s(x.billSchool));
        const data::KindInfo &k = data::info(x.kind);
        master(x.kind, "A00001", 1.23, {{"CPayFlag", s("F")}, {"TPayFlag", s("F")}}); // a paid added bill
        // The master and the two snapshots hold three different amounts, so a column wrongly
        // copied from one row to another would be noticed.
        snapshot(x.kind, "A00001", 1, 4.56);
        snapshot(x.kind, "A00001", 2, 7.89);
        master(x.kind, "A00002", 1.23); // no snapshot
        master(x.kind, "    12", 1.23); // not added
        snapshot(x.kind, "    12", 1, 4.56);

        std::vector<long long> counts;
        // The step reports its progress through the callback and returns the number of added
        // bills.
        const long long n = latebilling::UpdateAdds(c(), district(), x.kind, [&](Step step, long long count) {
            EXPECT_EQ(step, x.kind == BillKind::RealEstate ? Step::REUpdateAdds : Step::PCUpdateAdds);
            counts.push_back(count);
        });
        EXPECT_EQ(n, 2);
        // The first report is 0, before any bill, then one follows for each added master. The two
        // snapshots of A00001 are not counted, and neither is the bill that was not added.
        EXPECT_EQ(counts, (std::vector<long long>{0, 1, 2}));

        // These decide for each group of columns whether the computed amounts or the old ones are
        // expected.
        const bool twp = s(x.billTwp) == u"L", school = s(x.billSchool) == u"L";
        const QStringList municipal =
            columnsOf(x.kind, {"Twp", "DTwp", "PTwp", "S1Face", "DS1Face", "PS1Face", "S2Face", "PS3Face"},
                      {"TPerCapita", "DTPerCapita", "PTPerCapita", "TOccupation", "DTOccupation", "PTOccupation"});
        const QStringList schoolColumns =
            columnsOf(x.kind, {"School", "DSchool", "PSchool", "Sch1Face", "DSch1Face", "PSch1Face"},
                      {"SPerCapita", "DSPerCapita", "PSPerCapita", "SOccupation", "DSOccupation", "PSOccupation"});
        const QString lateMunicipal =
            x.kind == BillKind::RealEstate
                ? s("Twp=15.00 DTwp=14.70 PTwp=16.50 S1Face=10.00 DS1Face=9.80 PS1Face=11.00 S2Face=0.00 PS3Face=0.00")
                : s("TPerCapita=10.00 DTPerCapita=9.80 PTPerCapita=11.00 TOccupation=5.00 DTOccupation=4.90 "
                    "PTOccupation=5.50");
        // The school taxes of 10,000: 20 mills give 200.00 and 2 mills give 20.00. The per-capita
        // figures are the fixed rates of 10 and 20 instead, and all of them take 2 % off and 10 %
        // on.
        const QString lateSchool =
            x.kind == BillKind::RealEstate
                ? s("School=200.00 DSchool=196.00 PSchool=220.00 Sch1Face=20.00 DSch1Face=19.60 PSch1Face=22.00")
                : s("SPerCapita=10.00 DSPerCapita=9.80 PSPerCapita=11.00 SOccupation=20.00 DSOccupation=19.60 "
                    "PSOccupation=22.00");
        // Builds the text row() gives when no column has changed from the value it was inserted
        // with.
        const auto kept = [](const QStringList &columns, const char *value) {
            QStringList out;
            for (const QString &column : columns)
                out << column + u'=' + s(value);
            return out.join(u' ');
        };
        const QString county = data::info(x.kind).levyLines.first().face;
        struct Row
        {
            QString table;
            const char *billNo;
            int adjNo;
            const char *was;
        };
        // Each row is named with the amount it started from; adjustment number 0 stands for the
        // master.
        for (const Row &r : {Row{k.master, "A00001", 0, "1.23"}, Row{k.adjust, "A00001", 1, "4.56"},
                             Row{k.adjust, "A00001", 2, "7.89"}, Row{k.master, "A00002", 0, "1.23"}}) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(r.table, s(r.billNo)).arg(r.adjNo).toStdString());
            EXPECT_EQ(row(r.table, r.billNo, r.adjNo, municipal), twp ? lateMunicipal : kept(municipal, r.was));
            EXPECT_EQ(row(r.table, r.billNo, r.adjNo, schoolColumns), school ? lateSchool : kept(schoolColumns, r.was));
            EXPECT_EQ(row(r.table, r.billNo, r.adjNo, {county}), kept({county}, r.was)); // never the county
        }
        // An ordinary bill is left alone in both tables, although it has a snapshot like the added
        // one.
        EXPECT_EQ(row(k.master, "    12", 0, municipal + schoolColumns), kept(municipal + schoolColumns, "1.23"));
        EXPECT_EQ(row(k.adjust, "    12", 1, municipal + schoolColumns), kept(municipal + schoolColumns, "4.56"));
        // The bill was marked paid and still received the new amounts, and its payment flag
        // outlives the step.
        EXPECT_EQ(c().scalar(s("SELECT CPayFlag FROM %1 WHERE BillNo = 'A00001'").arg(k.master)).toString(), s("F"));
        // Two snapshots of A00001 and one of bill 12: the step rewrites snapshots and adds none.
        EXPECT_EQ(count(s("SELECT COUNT(*) FROM %1").arg(k.adjust)), 3);
    }
}

TEST_F(LateBillingData, TheCountyCityIsTheMunicipalityOfTheCollectorsDistrictAndWard)
{
    // Another district's county city stands first in the table.
    c().execute(s("DELETE FROM tbl_Twpboro"));
    // Same ward, other district: a lookup that ignored the district could take this row and apply
    // the land-value rule by mistake.
    t.insert(s("tbl_Twpboro"), {{"District", s("02")}, {"Ward", s("1")}, {"Twpboro", s("Quarrytown City")}});
    t.insert(s("tbl_Twpboro"), {{"District", s("01")}, {"Ward", s("1")}, {"Twpboro", s("Test Township")}});
    // Market values of 130 and 170 next to an assessment of 10,000 make the two rules tell apart:
    // 8.77 by land value, 15.00 by millage.
    master(BillKind::RealEstate, "A00001", 0.0, {{"MVLand", 130.0}, {"MVImpr", 170.0}});
    latebilling::UpdateREAdds(c(), district());
    EXPECT_EQ(row(s("ZRMaster"), "A00001", 0, {s("Twp"), s("DTwp"), s("PTwp")}),
              s("Twp=15.00 DTwp=14.70 PTwp=16.50")); // 1.5 mills of 10,000
    // The collector's own municipality as the county city: the land-value rule.
    c().execute(s("UPDATE tbl_Twpboro SET Twpboro = 'Quarrytown City' WHERE District = '01'"));
    // The district context is loaded again here, which is how the new municipality name reaches
    // the calculation.
    latebilling::UpdateREAdds(c(), district());
    EXPECT_EQ(row(s("ZRMaster"), "A00001", 0, {s("Twp"), s("DTwp"), s("PTwp")}), s("Twp=8.77 DTwp=8.59 PTwp=9.65"));
}

// Only a name beginning "Quarrytown" takes the land-value rule; a null name is not the
// county city, nor is a district without a tbl_Twpboro row.
TEST_F(LateBillingData, OnlyANameBeginningQuarrytownIsTheCountyCity)
{
    // One bill serves all the names, because each run overwrites its municipal amounts whichever
    // rule applies.
    master(BillKind::RealEstate, "A00001", 0.0, {{"MVLand", 130.0}, {"MVImpr", 170.0}});
    for (const test::CountyCityCase &x : test::CountyCityCases) {
        SCOPED_TRACE(x.name);
        c().execute(s("DELETE FROM tbl_Twpboro"));
        // A missing row and a row with a null name are separate cases, so the insert is skipped
        // for the first and stores null for the second.
        if (!x.noRow)
            t.insert(s("tbl_Twpboro"),
                     {{"District", s("01")},
                      {"Ward", s("1")},
                      {"Twpboro", x.twpboro ? db::Value(QString::fromUtf16(x.twpboro)) : db::Value()}});
        // The flag is checked on its own and then through the amount written, so a failure shows
        // whether the name test or the calculation is at fault.
        EXPECT_EQ(latebilling::reRates(district()).countyCity, x.lateCountyCity);
        latebilling::UpdateREAdds(c(), district());
        EXPECT_EQ(row(s("ZRMaster"), "A00001", 0, {s("Twp")}), x.lateCountyCity ? s("Twp=8.77") : s("Twp=15.00"));
    }
}

// The assessment as read, cents and all: 600.20 and 400.20 at 25 school mills give
// 25.01, where 1,000 whole dollars would give 25.00.
TEST_F(LateBillingData, TheLateTaxesComputeFromTheAssessmentAsRead)
{
    c().execute(s("UPDATE Millfile SET SMR = 25 WHERE District = '01'"));
    master(BillKind::RealEstate, "A00001", 0.0, {{"AssLand", 600.2}, {"AssImpr", 400.2}});
    latebilling::UpdateREAdds(c(), district());
    // The assessment is 1,000.40. 25 mills give 25.01, the discount 24.5098 rounds to 24.51 and
    // the penalty 27.511 to 27.51. At 2 and 1.5 mills the 40 cents vanish in the rounding, leaving
    // 2.00 and 1.50.
    EXPECT_EQ(row(s("ZRMaster"), "A00001", 0, {s("School"), s("DSchool"), s("PSchool"), s("Sch1Face"), s("Twp")}),
              s("School=25.01 DSchool=24.51 PSchool=27.51 Sch1Face=2.00 Twp=1.50"));
}

// The copy takes the master's six school amounts as they stand into each snapshot of an adjusted
// bill, computing nothing, and must leave the other columns of the snapshot alone.
TEST_F(LateBillingData, TheSchoolAmountsOfEveryAdjustedMasterGoIntoAllItsSnapshots)
{
    setFlags(s("L"), s("E")); // the copy does not follow BillSchool
    // Six distinct values, so that a pair of swapped columns would fail.
    master(BillKind::RealEstate, "    10", 1.23,
           {{"School", 300.0},
            {"DSchool", 294.0},
            {"PSchool", 330.0},
            {"Sch1Face", 30.0},
            {"DSch1Face", 29.4},
            {"PSch1Face", 33.0}});
    // Snapshot 2 carries another flag than its neighbours. The copy follows the flag of the
    // master, so it is updated like them and keeps its "X".
    for (int adjNo = 1; adjNo <= 3; ++adjNo)
        snapshot(BillKind::RealEstate, "    10", adjNo, adjNo * 10.0, {{"AdjFlag", adjNo == 2 ? s("X") : s("A")}});
    master(BillKind::RealEstate, "    11", 5.0); // not adjusted: its orphan snapshot stays
    // Inserted directly because snapshot() would flag the master as adjusted, and the case needs
    // one that is not.
    c().insert(s("ZRAdjust"), db::Row().set(s("BillNo"), s("    11")).set(s("AdjNo"), 1).set(s("School"), 7.0));

    std::vector<std::pair<Step, long long>> status;
    latebilling::CopyRESchoolAmounts(c(), [&](Step step, long long n) { status.emplace_back(step, n); });
    // This step reports just once, with a count of 0, however many snapshots it fills.
    EXPECT_EQ(status, (std::vector<std::pair<Step, long long>>{{Step::REExonerations, 0}}));
    const QStringList school{s("School"), s("DSchool"), s("PSchool"), s("Sch1Face"), s("DSch1Face"), s("PSch1Face")};
    for (int adjNo = 1; adjNo <= 3; ++adjNo) {
        SCOPED_TRACE(adjNo);
        EXPECT_EQ(row(s("ZRAdjust"), "    10", adjNo, school),
                  s("School=300.00 DSchool=294.00 PSchool=330.00 Sch1Face=30.00 DSch1Face=29.40 PSch1Face=33.00"));
        // The municipal and county amounts still hold 10, 20 and 30, the values that tell the
        // three snapshots apart.
        EXPECT_EQ(row(s("ZRAdjust"), "    10", adjNo, {s("Twp"), s("County")}),
                  QStringLiteral("Twp=%1.00 County=%1.00").arg(adjNo * 10));
        const db::Recordset rs = c().query(
            s("SELECT AdjDate, Reason, AdjFlag FROM ZRAdjust WHERE BillNo = '    10' AND AdjNo = ?"), {adjNo});
        EXPECT_EQ(rs.field(0).toDate(), QDate(2022, 5, adjNo));
        EXPECT_EQ(rs.field(1).toString(), s("CHANGE %1").arg(adjNo));
        EXPECT_EQ(rs.field(2).toString(), adjNo == 2 ? s("X") : s("A"));
    }
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRAdjust WHERE BillNo = '    10'")), 3);
    // Its master holds 5.00, so 7.00 shows that nothing was copied.
    EXPECT_EQ(row(s("ZRAdjust"), "    11", 1, {s("School")}), s("School=7.00"));
}

// A bill qualifies when its latest snapshot has every county amount at 0 and still some amount of
// a late body. It then gets one more snapshot, with the late body's amounts at 0 and the rest
// copied. Four bills try the conditions one at a time, and P1 alone meets them.
TEST_F(LateBillingData, PerCapitaBillsWithTheirCountyExoneratedGetASnapshotWithoutTheLateAmounts)
{
    // The municipality is the late body here, so the school amounts neither qualify a bill nor get
    // cleared.
    setFlags(s("L"), s("E"));
    // The six county columns at 0, passed as extras over a uniform amount of 7.
    const auto zeroCounty = std::initializer_list<std::pair<const char *, db::Value>>{
        {"CPerCapita", 0.0},  {"DCPerCapita", 0.0},  {"PCPerCapita", 0.0},
        {"COccupation", 0.0}, {"DCOccupation", 0.0}, {"PCOccupation", 0.0}};
    // P1: its latest snapshot (3) has the county at 0 and TPerCapita 10: exonerated.
    master(BillKind::PerCapita, "     1", 5.0);
    // The two earlier snapshots still carry county amounts of 5; the third one alone decides.
    snapshot(BillKind::PerCapita, "     1", 1, 5.0);
    snapshot(BillKind::PerCapita, "     1", 2, 5.0);
    snapshot(BillKind::PerCapita, "     1", 3, 7.0, zeroCounty);
    // One late amount above 0 is enough, with the other at 0. The name has an apostrophe, and
    // together with the birth date and the occupation value it checks that the personal columns
    // come through the copy intact.
    c().execute(s("UPDATE PCAdjust SET TPerCapita = 10, TOccupation = 0, Name = ?, Birthdate = ?, OccuValue = ? "
                  "WHERE BillNo = '     1' AND AdjNo = 3"),
                {s("O'BRIEN PAT"), QDate(1960, 2, 29), s("1200")});
    // P2: county occupation 5 on its latest snapshot.
    master(BillKind::PerCapita, "     2", 5.0);
    snapshot(BillKind::PerCapita, "     2", 1, 7.0, zeroCounty);
    // One county amount left above 0, here the occupation tax, keeps the bill from counting as
    // exonerated.
    c().execute(s("UPDATE PCAdjust SET COccupation = 5 WHERE BillNo = '     2'"));
    // P3: the late body's amounts are 0.
    master(BillKind::PerCapita, "     3", 5.0);
    snapshot(BillKind::PerCapita, "     3", 1, 0.0);
    // The county amounts are all 0, but the single amount left belongs to the school, which bills
    // early, so there is nothing late to remove.
    c().execute(s("UPDATE PCAdjust SET SPerCapita = 8 WHERE BillNo = '     3'"));
    // P4: an earlier snapshot had the county at 0, the latest has not.
    master(BillKind::PerCapita, "     4", 5.0);
    snapshot(BillKind::PerCapita, "     4", 1, 7.0, zeroCounty);
    snapshot(BillKind::PerCapita, "     4", 2, 7.0);

    const data::DistrictContext d = district();
    std::vector<long long> counts;
    const auto progress = [&](Step step, long long n) {
        EXPECT_EQ(step, Step::PCExonerations);
        counts.push_back(n);
    };
    EXPECT_EQ(latebilling::ExoneratePCLateBills(c(), d, QDate(2022, 9, 14), progress), 1);
    EXPECT_EQ(counts, (std::vector<long long>{0, 1}));
    // Seven snapshots were set up, three, one, one and two for the four bills, and one was added.
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM PCAdjust")), 8);
    // The new snapshot takes the number after the latest: 3 becomes 4.
    const db::Recordset added = c().query(s("SELECT * FROM PCAdjust WHERE BillNo = '     1' AND AdjNo = 4"));
    ASSERT_FALSE(added.eof());
    EXPECT_EQ(added.field(u"AdjDate").toDate(), QDate(2022, 9, 14));
    EXPECT_EQ(added.field(u"Reason").toString(), s("UPDATED FROM LATE BILLING ROUTINE"));
    EXPECT_EQ(added.field(u"AdjFlag").toString(), s("A"));
    EXPECT_EQ(added.field(u"Name").toString(), s("O'BRIEN PAT"));
    EXPECT_EQ(added.field(u"Birthdate").toDate(), QDate(1960, 2, 29)); // the bill keeps its birth date
    EXPECT_EQ(added.field(u"OccuValue").toString(), s("1200"));
    // The discount and penalty were 7 in the snapshot copied from, so the zeros here show that all
    // amounts of the late tax are cleared, not just the face.
    EXPECT_EQ(row(s("PCAdjust"), "     1", 4,
                  {s("TPerCapita"), s("DTPerCapita"), s("PTPerCapita"), s("TOccupation"), s("PTOccupation")}),
              s("TPerCapita=0.00 DTPerCapita=0.00 PTPerCapita=0.00 TOccupation=0.00 PTOccupation=0.00"));
    EXPECT_EQ(row(s("PCAdjust"), "     1", 4, {s("SPerCapita"), s("PSOccupation"), s("CPerCapita")}),
              s("SPerCapita=7.00 PSOccupation=7.00 CPerCapita=0.00")); // the school bills early: copied

    // A second run finds nothing: the new snapshot has no late amount.
    counts.clear();
    // The step can be repeated: the bill still has its county at 0, but its latest snapshot is now
    // the one written above. A later date makes no difference.
    EXPECT_EQ(latebilling::ExoneratePCLateBills(c(), d, QDate(2022, 9, 15), progress), 0);
    EXPECT_EQ(counts, (std::vector<long long>{0}));
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM PCAdjust")), 8);
}

// Runs all four writing steps three times over the same bills: with an error in the second
// calculation, with a broken adjustment in the last step, and without either. The first two must
// leave the tables as they were and send no notice, however many steps had finished.
TEST_F(LateBillingData, TheWritingStepsCommitTogetherOrNotAtAll)
{
    QObject listener;
    QList<data::Change> notices;
    // Change notices are collected for the whole test, so the list also shows whether a run that
    // was rolled back announced anything.
    data::onChange(&listener, [&](const data::Change &change) { notices << change; });
    master(BillKind::RealEstate, "A00001", 1.23);
    master(BillKind::PerCapita, "A00001", 1.23);
    // All four steps are switched on: the two calculations, the school copy and the per-capita
    // exonerations.
    const latebilling::WritingSteps all{true, true, true, true};
    const QString reTwp = s("SELECT Twp FROM ZRMaster WHERE BillNo = 'A00001'");

    // A failure in the per-capita calculation: the real-estate step's writes go too.
    c().execute(s("UPDATE Millfile SET TPC = 1E16 WHERE District = '01'"));
    // The real-estate calculation comes first and succeeds, so there is something to roll back
    // when the per-capita one fails on its rate.
    latebilling::WritingOutcome out = latebilling::runWritingSteps(c(), district(), all, QDate(2022, 9, 14));
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(*out.failed, Step::PCUpdateAdds);
    EXPECT_FALSE(out.error.isEmpty());
    // An ordinary error leaves the integrity result at Ok. The caller can thus tell it from a
    // broken adjustment, which has its own message.
    EXPECT_EQ(out.integrity, data::Integrity::Ok);
    // Back at the 1.23 it was inserted with; a step committed on its own would have left 15.00.
    EXPECT_EQ(c().scalar(reTwp).toMoney(), Money::fromCents(123));
    EXPECT_TRUE(notices.isEmpty());

    // A per-capita bill flagged adjusted without a snapshot: the integrity stop, all rolled back.
    c().execute(s("UPDATE Millfile SET TPC = 10 WHERE District = '01'"));
    master(BillKind::PerCapita, "    77", 1.0, {{"AdjFlag", s("A")}});
    out = latebilling::runWritingSteps(c(), district(), all, QDate(2022, 9, 14));
    ASSERT_FALSE(out.ok());
    EXPECT_EQ(*out.failed, Step::PCExonerations);
    // The last writing step finds the fault after both calculations have run, so the two amounts
    // checked next prove that the rollback reaches back over the earlier steps.
    EXPECT_EQ(out.integrity, data::Integrity::IncompleteAdjustment);
    EXPECT_EQ(c().scalar(reTwp).toMoney(), Money::fromCents(123));
    EXPECT_EQ(c().scalar(s("SELECT TPerCapita FROM PCMaster WHERE BillNo = 'A00001'")).toMoney(),
              Money::fromCents(123));
    EXPECT_TRUE(notices.isEmpty());

    // Whole: every step written, one notice per kind once committed.
    c().execute(s("DELETE FROM PCMaster WHERE BillNo = '    77'"));
    out = latebilling::runWritingSteps(c(), district(), all, QDate(2022, 9, 14));
    EXPECT_TRUE(out.ok()) << out.error.toStdString();
    EXPECT_EQ(c().scalar(reTwp).toMoney(), Money::fromDollars(15));
    EXPECT_EQ(c().scalar(s("SELECT TPerCapita FROM PCMaster WHERE BillNo = 'A00001'")).toMoney(),
              Money::fromDollars(10));
    // The real-estate work takes two steps and the per-capita work two more, yet each kind is
    // announced once, real estate first.
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices[0].kind, BillKind::RealEstate);
    EXPECT_EQ(notices[1].kind, BillKind::PerCapita);
    EXPECT_EQ(notices[0].what, data::Change::What::Adjustment);
    // The run ends its own transaction, leaving the connection free for the next one.
    EXPECT_FALSE(c().inTransaction());
}

// ---- The window -------------------------------------------------------------------------

const QString Warning = s("WARNING!!!");
const QString NoLateBilling = s("There are no Late Billing Records for this taxing district");
const QString Success = s("Late Billing Routines have been completed SUCCESSFULLY!");

// Adds the running program to the seeded database: a document area for the windows, scripted
// answers to the message boxes, and a list of the calls made to the windows that the routine
// drives.
struct LateBillingWindow : LateBillingData
{
    QMdiArea area; // the main window's document area, where the windows open
    // Filled by the entries from recordDriverEntries(), in the order the run makes its calls.
    QStringList calls;

    // The database is seeded before openProgram(), because the program is opened on that data.
    void SetUp() override
    {
        LateBillingData::SetUp();
        area.show();
        QApplication::setActiveWindow(&area);
        Form::setDocumentArea(&area);
        openProgram(t);
    }
    // The registered entries capture this fixture, so they are cleared before it goes away. The
    // document area is released after the base teardown, while the area itself, a member, still
    // exists.
    void TearDown() override
    {
        windows::clearRegistrations();
        ProgramTest::TearDown();
        Form::setDocumentArea(nullptr);
    }
    // Qt carries out a deferred deletion when its event is delivered, which a test without a
    // running event loop has to bring about itself.
    static void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    /// The window opened as the menu opens it, its warning answered.
    frmLateBillingRoutines &open()
    {
        // The answer is queued before Show(), since the box comes up while the window is opening.
        // OK fits both the warning and the refusal.
        dialogs.answer(mb::OK);
        frmLateBillingRoutines &f = instance<frmLateBillingRoutines>();
        f.Show();
        // A refused window has unloaded itself by now, so it is not refreshed. The reference is
        // returned all the same, and callers check isLoaded() before going on with it.
        if (f.isLoaded())
            f.Refresh();
        return f;
    }

    /// Driver entries that record each call with the dates it was given, whether it
    /// came in the late billing batch, and the real-estate added bill's Twp as the call
    /// found it.
    void recordDriverEntries(windows::DrivenReport adjustments = windows::DrivenReport::Ran,
                             windows::DrivenReport taxBills = windows::DrivenReport::Ran)
    {
        // The amount is read at the moment of the call, which places the call in the run: 1.23
        // means before the writing steps, 15.00 after them.
        const auto state = [this](windows::Batch batch) {
            return QStringLiteral("%1 twp=%2")
                .arg(batch == windows::Batch::LateBilling ? s("batch") : s("no batch"))
                .arg(
                    MainConnection.scalar(s("SELECT Twp FROM ZRMaster WHERE BillNo = 'A00001'")).toMoney().toString(2));
        };
        for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita}) {
            const QString name = kind == BillKind::RealEstate ? s("RE") : s("PC");
            // Name, state and the results to return are locals of this function, so the entry
            // holds copies; references would dangle once the function returns and the run calls
            // it.
            windows::setAdjustmentReport(kind, [=, this](QDate start, QDate end, windows::Batch batch) {
                calls << QStringLiteral("%1 exonerations %2-%3 %4")
                             .arg(name, core::shortDate(start), core::shortDate(end), state(batch));
                return adjustments;
            });
            windows::setLateBillingTaxBills(kind, [=, this](windows::Batch batch) {
                calls << QStringLiteral("%1 tax bills %2").arg(name, state(batch));
                return taxBills;
            });
        }
    }
};

// The two flags are database values so that null can be tried, and refused tells which of the two
// boxes must appear.
struct ActivationCase
{
    const char *name;
    db::Value billTwp, billSchool;
    bool refused;
};

// One late body is enough to open the window. The refusal closes it again, while the warning
// belongs to each activation, not just the first.
TEST_F(LateBillingWindow, ADistrictBillingNothingLateIsRefusedEveryOtherWarnedEachTimeItIsActivated)
{
    const ActivationCase cases[] = {
        {"early_early", s("E"), s("E"), true},
        {"null_early", db::Value(), s("E"), true}, // a null flag bills nothing late
        {"blank_null", s(" "), db::Value(), true},
        {"small_l", s("l"), s("E"), true}, // exact: "L" only
        {"late_early", s("L"), s("E"), false},
        {"early_late", s("E"), s("L"), false},
        {"null_late", db::Value(), s("L"), false},
    };
    for (const ActivationCase &x : cases) {
        SCOPED_TRACE(x.name);
        setFlags(x.billTwp, x.billSchool);
        // Brings the program's own copy of the district in line with the flags just stored.
        reloadDistrict();
        dialogs.clear();
        frmLateBillingRoutines &f = open();
        // One box in either case: a refused district does not get the warning as well.
        ASSERT_EQ(dialogs.shown().size(), 1);
        const ShownBox &box = dialogs.shown()[0];
        if (x.refused) {
            EXPECT_EQ(box.text, NoLateBilling);
            EXPECT_EQ(box.title, s("Install Tax Collector Late Billing Data Files"));
            EXPECT_EQ(box.style, mb::Exclamation);
            EXPECT_FALSE(isLoaded<frmLateBillingRoutines>());
        } else {
            EXPECT_TRUE(box.text.startsWith(s("WARNING!  The automated batch process you are initiating")));
            EXPECT_TRUE(box.text.contains(s("\u201CWE RECOMMEND THAT YOU BACKUP YOUR DATABASE IMMEDIATELY PRIOR TO "
                                            "RUNNING THIS PROCESS!\u201D")));
            EXPECT_EQ(box.title, Warning);
            EXPECT_EQ(box.style, mb::Critical);
            ASSERT_TRUE(f.isLoaded());
            // Another window in front, then this one again: the warning again.
            instance<frmREPrintIneligibleAct1>().Show();
            dialogs.answer(mb::OK);
            f.Show();
            // The box from opening and the one from coming back to the front.
            EXPECT_EQ(dialogs.texts().size(), 2);
            EXPECT_EQ(dialogs.shown().last().title, Warning);
            instance<frmREPrintIneligibleAct1>().Unload();
            f.Unload();
        }
        // The closed windows are deleted before the next case opens its own.
        flush();
    }

    // No district row at all: refused.
    c().execute(s("DELETE FROM Millfile WHERE District = '01'"));
    // With no row there are no flags to read, which ends in the same refusal as two early flags.
    reloadDistrict();
    dialogs.clear();
    open();
    EXPECT_EQ(dialogs.texts(), QStringList{NoLateBilling});
    EXPECT_FALSE(isLoaded<frmLateBillingRoutines>());
}

// The session ends before the run writes: the window says so in the program's words,
// nothing written, no raw statement shown.
TEST_F(LateBillingWindow, ALostConnectionIsToldInTheProgramsWords)
{
    if (!test::serverEngine())
        GTEST_SKIP() << "a SQLite file has no connection to lose";
    master(BillKind::RealEstate, "A00001", 0.0);
    setFlags(s("L"), s("E"));
    // The window is opened while the connection still works, so the loss strikes the run and not
    // the loading.
    frmLateBillingRoutines &f = open();
    ASSERT_TRUE(f.isLoaded());
    // Ends the session of the program's connection; the check at the end of the test reads the
    // table through the fixture's.
    test::endSession(t, test::sessionOf(MainConnection));
    f.chkREUpdateAdds->setValue(1);
    dialogs.answer(mb::OK);
    f.cmdRunRoutines_Click();
    ASSERT_FALSE(dialogs.shown().isEmpty());
    // The message combines the general text for a failed step, with the caption of that step, and
    // the reason, so the user learns both what was not saved and that trying again will reconnect.
    EXPECT_EQ(dialogs.shown().last().text,
              s("\"%1\" did not complete. Nothing the calculating and exonerating steps changed was saved, and the "
                "steps after it did not run.\n\nThe connection to the Tax Collector database was lost, and nothing "
                "was written. The program connects again with your next step: try it again then.")
                  .arg(latebilling::stepCaption(latebilling::Step::REUpdateAdds)));
    EXPECT_EQ(c().scalar(s("SELECT Twp FROM ZRMaster WHERE BillNo = 'A00001'")).toMoney(), Money());
}

// Another workstation's millage save since start-up counts: the window reads the
// district's flags and rates as it loads, and the run reads them again, inside its
// transaction, as it writes.
TEST_F(LateBillingWindow, TheWindowReadsTheDistrictAsItLoadsAndTheRunAsItWrites)
{
    master(BillKind::RealEstate, "A00001", 0.0); // assessed at 4000 + 6000
    // Reads the amount from the table at each call, because it is compared after two separate
    // runs.
    const auto twp = [this] { return c().scalar(s("SELECT Twp FROM ZRMaster WHERE BillNo = 'A00001'")).toMoney(); };
    setFlags(s("E"), s("E")); // CurrentDistrict still bills late
    open();
    EXPECT_EQ(dialogs.texts(), QStringList{NoLateBilling});
    EXPECT_FALSE(isLoaded<frmLateBillingRoutines>());
    flush();

    setFlags(s("L"), s("E"));
    dialogs.clear();
    frmLateBillingRoutines &f = open();
    ASSERT_TRUE(f.isLoaded());
    // Changed after the window has loaded. The expected 30.00 is 3 mills of 10,000, where the rate
    // at loading would have given 15.00.
    c().execute(s("UPDATE Millfile SET TMR = 3 WHERE District = '01'"));
    f.chkREUpdateAdds->setValue(1);
    dialogs.answer(mb::OK);
    f.cmdRunRoutines_Click();
    EXPECT_EQ(dialogs.shown().last().text, Success);
    EXPECT_EQ(twp(), Money::fromDollars(30));
    flush();

    dialogs.clear();
    frmLateBillingRoutines &g = open();
    ASSERT_TRUE(g.isLoaded());
    // The window passed its check at loading, and then the district stops billing late. The run
    // must notice this itself and refuse.
    setFlags(s("E"), s("E"));
    c().execute(s("UPDATE Millfile SET TMR = 4 WHERE District = '01'"));
    g.chkREUpdateAdds->setValue(1);
    dialogs.answer(mb::OK);
    g.cmdRunRoutines_Click();
    // The warning from opening and the refusal from the run; there is no success message.
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[1].text, NoLateBilling);
    EXPECT_EQ(dialogs.shown()[1].title, s("Install Tax Collector Late Billing Data Files"));
    EXPECT_EQ(mb::iconOf(dialogs.shown()[1].style), mb::Exclamation);
    EXPECT_FALSE(isLoaded<frmLateBillingRoutines>());
    // Still the amount of the first run. Writing at the new rate of 4 mills would have left 40.00.
    EXPECT_EQ(twp(), Money::fromDollars(30));
}

// When the district has no special tax row, the boxes of the per-capita steps are disabled, and a
// tick set from code must not make them run either.
TEST_F(LateBillingWindow, WithoutASpecialTaxThePerCapitaStepsCannotRun)
{
    c().execute(s("DELETE FROM Spectax"));
    reloadDistrict();
    recordDriverEntries();
    master(BillKind::PerCapita, "A00001", 1.23);
    frmLateBillingRoutines &f = open();
    ASSERT_TRUE(f.isLoaded());
    // Steps are numbered from 1 to StepCount, so the loop reaches every box, the disabled ones
    // included.
    for (int n = 1; n <= latebilling::StepCount; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(f.box(Step(n))->isEnabled(), !latebilling::isPerCapitaStep(Step(n)));
        f.box(Step(n))->setValue(1);
    }
    EXPECT_EQ(f.chkPCPrintTaxBills->Caption(), s("Print Per Capita Tax Bills With Address Changes"));
    dialogs.answer(mb::OK);
    f.cmdRunRoutines_Click();
    // The three real-estate calls alone, though all boxes are ticked. The amount shows 0.00
    // because there is no real-estate bill A00001 in this test.
    EXPECT_EQ(calls, (QStringList{s("RE exonerations 01/01/2022-09/14/2022 batch twp=0.00"),
                                  s("RE exonerations 09/14/2022-09/14/2022 batch twp=0.00"),
                                  s("RE tax bills batch twp=0.00")}));
    // The per-capita calculation was left out as well, since the bill keeps its 1.23.
    EXPECT_EQ(c().scalar(s("SELECT TPerCapita FROM PCMaster WHERE BillNo = 'A00001'")).toMoney(),
              Money::fromCents(123));
    EXPECT_EQ(dialogs.shown().last().text, Success);
}

// The year's exonerations print first, then the writing steps run, then today's exonerations and
// the tax bills print. The amount recorded with each call moves from 1.23 to 15.00 where the
// writing falls.
TEST_F(LateBillingWindow, TheStepsRunInTheirOrderWhateverTheOrderTheyWereTicked)
{
    master(BillKind::RealEstate, "A00001", 1.23);
    recordDriverEntries();
    // A driven window that closes hands the activation back: no warning in the run.
    windows::setAdjustmentReport(BillKind::PerCapita, [this](QDate start, QDate end, windows::Batch) {
        calls << QStringLiteral("PC exonerations %1-%2").arg(core::shortDate(start), core::shortDate(end));
        instance<frmREPrintIneligibleAct1>().Show();
        instance<frmREPrintIneligibleAct1>().Unload();
        instance<frmLateBillingRoutines>().Show();
        return windows::DrivenReport::Ran;
    });
    frmLateBillingRoutines &f = open();
    ASSERT_TRUE(f.isLoaded());
    // Drops the warning from opening, so the boxes counted later all come from the run.
    dialogs.clear();
    // Ticked from last to first, the reverse of the order in which the steps must run.
    for (int n = latebilling::StepCount; n >= 1; --n)
        f.box(Step(n))->setValue(1);
    dialogs.answer(mb::OK);
    f.cmdRunRoutines_Click();
    // The year range begins on January 1 and the day range begins and ends today, so the two
    // exoneration prints of a kind can be told apart by their dates.
    EXPECT_EQ(calls, (QStringList{s("RE exonerations 01/01/2022-09/14/2022 batch twp=1.23"),
                                  s("PC exonerations 01/01/2022-09/14/2022"),
                                  s("RE exonerations 09/14/2022-09/14/2022 batch twp=15.00"),
                                  s("PC exonerations 09/14/2022-09/14/2022"), s("RE tax bills batch twp=15.00"),
                                  s("PC tax bills batch twp=15.00")}));
    ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join(u'\n').toStdString();
    EXPECT_EQ(dialogs.shown()[0].text, Success);
    EXPECT_EQ(dialogs.shown()[0].title, s("Exonerate Late Bills"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::Information);
    // The window has unloaded, but its object has not been deleted yet, so its last texts can
    // still be read.
    EXPECT_EQ(f.txtFileName->Text(), s("UPDATE COMPLETED"));
    EXPECT_EQ(f.txtCount->Text(), s("0")); // the per-capita exonerations found nothing
    EXPECT_FALSE(f.isLoaded());
}

// The failure lies in the middle of the run: one print comes before it, one calculation has
// succeeded, and two prints are still to come.
TEST_F(LateBillingWindow, AFailingStepRollsTheWritingStepsBackAndNothingPrintsAfterIt)
{
    master(BillKind::RealEstate, "A00001", 1.23);
    master(BillKind::PerCapita, "A00001", 1.23);
    c().execute(s("UPDATE Millfile SET TPC = 1E16 WHERE District = '01'"));
    reloadDistrict();
    recordDriverEntries();
    frmLateBillingRoutines &f = open();
    ASSERT_TRUE(f.isLoaded());
    dialogs.clear();
    for (Step step : {Step::REPrintYear, Step::REUpdateAdds, Step::PCUpdateAdds, Step::REPrintToday, Step::RETaxBills})
        f.box(step)->setValue(1);
    dialogs.answer(mb::OK);
    f.cmdRunRoutines_Click();
    // The print for the year had gone out before the writing began and stays done. It is the only
    // call: after the failure neither today's exonerations nor the tax bills are printed.
    EXPECT_EQ(calls, QStringList{s("RE exonerations 01/01/2022-09/14/2022 batch twp=1.23")});
    ASSERT_EQ(dialogs.shown().size(), 1);
    // The step is named by its caption, so the user can see which of the ticked boxes failed.
    EXPECT_TRUE(
        dialogs.shown()[0].text.startsWith(s("\"Calculate Per Capita Taxes For Added Bills\" did not complete.")))
        << dialogs.shown()[0].text.toStdString();
    EXPECT_EQ(dialogs.shown()[0].style, mb::Critical);
    EXPECT_EQ(c().scalar(s("SELECT Twp FROM ZRMaster WHERE BillNo = 'A00001'")).toMoney(), Money::fromCents(123));
    EXPECT_FALSE(f.isLoaded());
}

TEST_F(LateBillingWindow, AnIncompletePerCapitaAdjustmentStopsTheRunWithTheIntegrityMessage)
{
    master(BillKind::RealEstate, "A00001", 1.23);
    // Flagged as adjusted but without a snapshot, which the exoneration step cannot work from.
    master(BillKind::PerCapita, "     5", 1.0, {{"AdjFlag", s("A")}});
    recordDriverEntries();
    frmLateBillingRoutines &f = open();
    dialogs.clear();
    for (Step step : {Step::REUpdateAdds, Step::PCExonerations, Step::PCPrintToday})
        f.box(step)->setValue(1);
    dialogs.answer(mb::OK);
    f.cmdRunRoutines_Click();
    // The print that was ticked depends on the writing steps, so it does not run once they have
    // stopped.
    EXPECT_TRUE(calls.isEmpty());
    ASSERT_EQ(dialogs.shown().size(), 1);
    // A broken adjustment gets the message and title of the integrity check instead of the text
    // for a step that did not complete.
    EXPECT_EQ(dialogs.shown()[0].text, data::integrityMessage(data::Integrity::IncompleteAdjustment));
    EXPECT_EQ(dialogs.shown()[0].title, s("Database Integrity Error"));
    EXPECT_EQ(c().scalar(s("SELECT Twp FROM ZRMaster WHERE BillNo = 'A00001'")).toMoney(), Money::fromCents(123));
}

TEST_F(LateBillingWindow, NoBoxTickedChangesNothingAndSucceeds)
{
    master(BillKind::RealEstate, "A00001", 1.23);
    recordDriverEntries();
    frmLateBillingRoutines &f = open();
    dialogs.clear();
    dialogs.answer(mb::OK);
    // Presses the button itself instead of calling its handler, which also covers the link between
    // the two.
    f.cmdRunRoutines->pressFromKeyboard();
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(dialogs.texts(), QStringList{Success});
    EXPECT_EQ(c().scalar(s("SELECT Twp FROM ZRMaster WHERE BillNo = 'A00001'")).toMoney(), Money::fromCents(123));
    EXPECT_FALSE(f.isLoaded());
}

// The end message sorts the results of the driven windows. Stopped and Refused are listed by step
// caption, in step order, while a window that closed at opening is not listed.
TEST_F(LateBillingWindow, DrivenWindowsThatDidNotPrintAreNamedInTheEndMessage)
{
    recordDriverEntries(windows::DrivenReport::Stopped, windows::DrivenReport::Refused);
    // This replaces the Stopped entry for the per-capita kind. Three steps therefore run with
    // three different results, and the message names two of them.
    windows::setAdjustmentReport(BillKind::PerCapita,
                                 [](QDate, QDate, windows::Batch) { return windows::DrivenReport::ClosedAtOpening; });
    frmLateBillingRoutines &f = open();
    dialogs.clear();
    for (Step step : {Step::REPrintYear, Step::PCPrintYear, Step::PCTaxBills})
        f.box(step)->setValue(1);
    dialogs.answer(mb::OK);
    f.cmdRunRoutines_Click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("Late Billing Routines have been completed, but these steps did not print:\n\n"
                                         "Print Real Estate Exonerations For The Year\n"
                                         "Print Per Capita Tax Bills With Address Changes"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::Exclamation);
    EXPECT_EQ(dialogs.shown()[0].title, s("Exonerate Late Bills"));
}

// A print error ends its own step and no more: the reason is added after the caption, and the run
// goes on to its normal end.
TEST_F(LateBillingWindow, APrintThatFailsIsNamedWithItsReasonAndTheStepsAfterItStillRun)
{
    recordDriverEntries();
    windows::setAdjustmentReport(BillKind::RealEstate, [](QDate, QDate, windows::Batch) -> windows::DrivenReport {
        // Thrown from inside the driven entry, as a printer's refusal would come out of a real
        // window.
        throw print::PrintError("The printer Office refused the document: not accepting jobs");
    });
    frmLateBillingRoutines &f = open();
    dialogs.clear();
    for (Step step : {Step::REPrintYear, Step::PCPrintYear})
        f.box(step)->setValue(1);
    dialogs.answer(mb::OK);
    f.cmdRunRoutines_Click();
    EXPECT_EQ(calls.size(), 1); // the per-capita step after it
    EXPECT_EQ(dialogs.texts(), QStringList{s("Late Billing Routines have been completed, but these steps did not "
                                             "print:\n\nPrint Real Estate Exonerations For The Year: The printer "
                                             "Office refused the document: not accepting jobs")});
    EXPECT_FALSE(f.isLoaded());
}

// The registered entries here are the program's own windows, printing on a recording surface. This
// covers what the recorded entries of the other tests replace: the calls, the documents and the
// windows' own messages.
TEST_F(LateBillingWindow, TheRealWindowsPrintTheBatchAndSayWhenTheyCannot)
{
    formcatalog::registerWindowEntries();
    RecordingSurface printer;
    useLetterPrinter(t, printer);
    master(BillKind::RealEstate, "A00001", 1.23);
    snapshot(BillKind::RealEstate, "    12", 1, 0.0); // today's zero-county snapshot
    // snapshot() dates the row May 1; moving it to today brings it into the range of the
    // exonerations printed for the day.
    c().execute(s("UPDATE ZRAdjust SET AdjDate = ? WHERE BillNo = '    12'"), {QDate(2022, 9, 14)});
    // The master comes after its snapshot here, so it is given the adjusted flag directly. The
    // zero amounts of both make it an exonerated bill.
    master(BillKind::RealEstate, "    12", 0.0, {{"AdjFlag", s("A")}});

    frmLateBillingRoutines &f = open();
    dialogs.clear();
    for (Step step : {Step::REUpdateAdds, Step::REPrintToday, Step::RETaxBills})
        f.box(step)->setValue(1);
    dialogs.answer(mb::OK);
    f.cmdRunRoutines_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{Success});
    // One document for today's exonerations and one for the tax bills.
    EXPECT_EQ(printer.endDocCount(), 2);
    const QStringList texts = printer.texts();
    EXPECT_TRUE(texts.filter(s("ADJUSTED BILLS")).size() > 0);
    EXPECT_EQ(texts.filter(s("BILL # A00001")).size(), 2) << texts.join(u'\n').toStdString(); // the bill's two copies
    EXPECT_FALSE(isLoaded<frmREPrintTaxBills>());
    flush();

    // The tax-bill window on its own: no bill of the batch to print is no refusal.
    c().execute(s("DELETE FROM ZRMaster WHERE BillNo = 'A00001'"));
    // Bill 12 is still in the master, so the window finds the district's bills but none for the
    // batch. That counts as having run, and the end message would not name it.
    EXPECT_EQ(windows::printLateBillingTaxBills(BillKind::RealEstate, windows::Batch::LateBilling),
              windows::DrivenReport::Ran);
    flush();
    // No master row: its refusal, the window left open.
    c().execute(s("DELETE FROM ZRMaster"));
    dialogs.clear();
    // Queued beforehand for the refusal that the window is about to show.
    dialogs.answer(mb::OK);
    EXPECT_EQ(windows::printLateBillingTaxBills(BillKind::RealEstate, windows::Batch::LateBilling),
              windows::DrivenReport::Refused);
    EXPECT_TRUE(dialogs.texts().value(0).startsWith(s("There are no tax bills for the selected districts")));
    EXPECT_TRUE(isLoaded<frmREPrintTaxBills>());
    // The refused window stays open, so it is closed here; otherwise it would still be loaded when
    // the last run drives the same window.
    instance<frmREPrintTaxBills>().Unload();
    flush();

    // No letter printer: each driven window says so and closes; the end message names them.
    c().execute(s("DELETE FROM tbl_Printers"));
    frmLateBillingRoutines &again = open();
    dialogs.clear();
    for (Step step : {Step::REPrintToday, Step::RETaxBills})
        again.box(step)->setValue(1);
    // Three boxes follow one another: one from each of the two driven windows and the end message
    // of the run.
    dialogs.answer(mb::OK).answer(mb::OK).answer(mb::OK);
    again.cmdRunRoutines_Click();
    // Each window tells the user about its printer in its own words, and both steps then appear in
    // the end message as not printed.
    EXPECT_EQ(dialogs.texts(), (QStringList{s("There is currently no LETTER size printer assigned."),
                                            s("There is currently no Laser size printer assigned."),
                                            s("Late Billing Routines have been completed, but these steps did not "
                                              "print:\n\nPrint These Real Estate Exonerations\n"
                                              "Print Real Estate Tax Bills With Address Changes")}));
}

} // namespace
