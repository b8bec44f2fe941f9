/*
 * Checks how a payment on a tax bill is taken, first through plain functions of the payments
 * namespace and then through the real-estate and per-capita windows working on a small test
 * database. The rule tests build recordsets, ticks and entries by hand, call one function and
 * compare the result, mostly from tables of named cases. The window tests share a fixture that
 * seeds the database before the program opens; a test then inserts a bill, looks it up, fills the
 * boxes, queues the answers to the dialogs to come and presses Accept. The outcome is read back
 * from the dialogs shown, the receipt and master tables and the receipt counter. Printer surfaces
 * and queues are replaced through global hooks, and a test that installs a queue system puts the
 * default back at its end.
 */
#include "conventions.h"
#include "dates.h"
#include "demodb.h"
#include "dialogs.h"
#include "districtcontext.h"
#include "filefault.h"
#include "frmPCReceivePayment.h"
#include "frmREReceivePayment.h"
#include "programtest.h"
#include "publicvariables.h"
#include "painter_surface.h"
#include "printers.h"
#include "printhooks.h"
#include "printjobs.h"
#include "printqueues.h"
#include "receivepayment.h"
#include "recordingsurface.h"
#include "refundform.h"
#include "session.h"
#include "testdb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <QTest>

#include <gtest/gtest.h>

using data::BillKind;
using payments::Money;

namespace {

QString s(const char *t)
{
    // A null pointer gives a null QString here, which Qt compares as equal to an empty one. Where
    // a table uses nullptr to mean "not expected", the test therefore has to look at the pointer
    // before it converts the text.
    return QString::fromUtf8(t);
}
Money m(const char *t)
{
    // The parse result is dereferenced without a check, so the text must be an amount that
    // Money::parse accepts. Input that is meant to be unreadable, such as "abc", goes to the code
    // under test as a string instead.
    return *Money::parse(QString::fromUtf8(t));
}
QString kindName(BillKind k)
{
    // Used as the name suffix of the tests that run once per kind of bill and in failure messages.
    // GoogleTest takes letters, digits and underscores in such a suffix, and the suffixes of one
    // suite must differ.
    return k == BillKind::RealEstate ? s("RE") : s("PC");
}

db::Recordset oneRow(std::initializer_list<std::pair<const char *, db::Value>> values)
{
    // Names and values grow in step, so the value at position i belongs to the column at position
    // i. A null column is given as db::Value(), which is not the same as leaving the column out:
    // the instalment tests pass LatePayment1Date that way to say that no date is on file.
    QStringList names;
    std::vector<db::Value> row;
    for (const auto &[n, v] : values) {
        names << s(n);
        row.push_back(v);
    }
    return db::Recordset::fromParts(names, {row});
}

/// A district context of the rows given; the rest empty.
data::DistrictContext contextOf(const db::Recordset &countyRow, const db::Recordset &districtRow)
{
    // Parts not set here keep their default state, so a test that uses this may call only
    // functions that can do with the county and district rows. The levy layout test fills its
    // context by hand because it also needs the borough row, the flag, the municipality kind and
    // the special taxes.
    data::DistrictContext x;
    x.countyRow = countyRow;
    x.districtRow = districtRow;
    return x;
}

// --- Rules without a window ---------------------------------------------------------

struct PeriodCase
{
    // This becomes the last part of the test's name, so it has to be unique within its table and
    // made of letters, digits or underscores. The same holds for the name in the other case tables
    // below.
    const char *name;
    BillKind kind;
    QDate received;
    // Billing flags of the municipality and the school as the district row holds them. "E" picks
    // the ordinary dates, while "L" and a blank both pick the Late dates.
    const char *billTwp, *billSchool;
    // The period letters expected for the three bodies: D up to and including the discount date, F
    // after it, and P from the penalty date on.
    const char *county, *twp, *school;
};

// The suite shares its name with payments::Periods, so the result type has to be written with its
// namespace inside the test.
class Periods : public ::testing::TestWithParam<PeriodCase>
{
};

TEST_P(Periods, LettersAtTheBoundariesEarlyAndLate)
{
    const PeriodCase &c = GetParam();
    // The two pairs of dates do not overlap: 07/01/2022 is the ordinary penalty date but still
    // lies before the late discount date of 10/31/2022. One date received can thus give P by one
    // pair and D by the other, which shows which pair was used.
    const QDate disc(2022, 4, 30), pen(2022, 7, 1), lateDisc(2022, 10, 31), latePen(2023, 1, 1);
    const bool re = c.kind == BillKind::RealEstate;
    // Real-estate and per-capita columns differ in how they are named: the dates take a PC prefix,
    // the billing flags a PC suffix. The names have to follow the kind of bill, since periodsFor
    // reads the columns of the kind it is given.
    const db::Recordset county = oneRow({{re ? "DiscDate" : "PCDiscDate", disc},
                                         {re ? "PenDate" : "PCPenDate", pen},
                                         {"BillCounty", s("L")},
                                         {"BillCountyPC", s("L")}});
    // The district row carries both pairs of dates and the flags that choose between them. With
    // the municipality "L", the school "E" and 07/01/2022 received, the municipality compares with
    // 10/31/2022 and gets D, the school compares with 07/01/2022 and gets P, and the county gets P
    // from its own row.
    const db::Recordset district = oneRow({{re ? "DiscDate" : "PCDiscDate", disc},
                                           {re ? "PenDate" : "PCPenDate", pen},
                                           {re ? "LateDiscDate" : "PCLateDiscDate", lateDisc},
                                           {re ? "LatePenDate" : "PCLatePenDate", latePen},
                                           {re ? "BillTwp" : "BillTwpPC", s(c.billTwp)},
                                           {re ? "BillSchool" : "BillSchoolPC", s(c.billSchool)}});
    const payments::Periods p = payments::periodsFor(c.kind, contextOf(county, district), c.received);
    EXPECT_EQ(p.of(payments::County), s(c.county));
    EXPECT_EQ(p.of(payments::Municipality), s(c.twp));
    EXPECT_EQ(p.of(payments::School), s(c.school));
}

// The cases sit on both sides of each ordinary boundary: 04/30 is still D and 05/01 is F, 06/30 is
// still F and 07/01 is P. Late billing is tried before its discount date (07/01/2022, D), between
// its dates (12/01/2022, F) and on its penalty date (01/01/2023, P).
INSTANTIATE_TEST_SUITE_P(
    Receive, Periods,
    ::testing::Values(
        PeriodCase{"REOnDiscountDate", BillKind::RealEstate, QDate(2022, 4, 30), "E", "E", "D", "D", "D"},
        PeriodCase{"REDayAfterDiscount", BillKind::RealEstate, QDate(2022, 5, 1), "E", "E", "F", "F", "F"},
        PeriodCase{"REDayBeforePenalty", BillKind::RealEstate, QDate(2022, 6, 30), "E", "E", "F", "F", "F"},
        PeriodCase{"REOnPenaltyDate", BillKind::RealEstate, QDate(2022, 7, 1), "E", "E", "P", "P", "P"},
        // Late billing uses the Late dates; the county keeps its own whatever BillCounty says.
        PeriodCase{"RELateTwp", BillKind::RealEstate, QDate(2022, 7, 1), "L", "E", "P", "D", "P"},
        PeriodCase{"REBlankFrameIsLate", BillKind::RealEstate, QDate(2022, 12, 1), "", "", "P", "F", "F"},
        PeriodCase{"RELateOnLatePenalty", BillKind::RealEstate, QDate(2023, 1, 1), "L", "L", "P", "P", "P"},
        PeriodCase{"PCOnDiscountDate", BillKind::PerCapita, QDate(2022, 4, 30), "E", "E", "D", "D", "D"},
        PeriodCase{"PCFace", BillKind::PerCapita, QDate(2022, 5, 1), "E", "E", "F", "F", "F"},
        PeriodCase{"PCLateSchool", BillKind::PerCapita, QDate(2022, 7, 1), "E", "L", "P", "P", "D"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ReceiveRules, LevyLinesShownByTheRates)
{
    // Only the municipal millage and the school-debt name vary between the calls. The debt name
    // decides whether the last line shows: two blanks count as no name and hide it, "BOND" shows
    // it.
    const auto district = [](double tmr, const char *debt) {
        return oneRow(
            {{"SMR", 20.0}, {"TMR", tmr}, {"LMR", 0.0}, {"S1TaxName", debt ? db::Value(s(debt)) : db::Value()}});
    };
    data::DistrictContext rows;
    // The county has a millage of 4.5 but a debt millage of 0, so its first line shows and its
    // debt line does not, although the debt has a name. The blanks around that name are there to
    // prove that the caption is trimmed before the colon is added.
    rows.countyRow = oneRow({{"SMR", 4.5}, {"S1MR", 0.0}, {"S1TaxName", s(" CDEBT ")}});
    rows.twpboroRow = oneRow({{"BTFlag", s("B")}});
    rows.btFlag = s("B");
    rows.municipality = data::MunicipalityKind::Borough;
    rows.specials = db::Recordset::fromParts({s("Mill"), s("Desc1")}, {{1.0, s("STREET ")}});

    // TMR 0 with one special tax that has a millage: the body shows with slot 1 only.
    rows.districtRow = district(0, "  ");
    payments::LevyLayout l = payments::levyLayout(BillKind::RealEstate, rows);
    // The flags follow the order of the levy lines. Position 0 is on through the county millage of
    // 4.5, position 4 through the one special tax with a millage of 1.0, and position 7 through
    // the school millage of 20. Position 3, the municipality's own line, is off because TMR is 0,
    // and position 8 is off because the debt name is blank.
    EXPECT_EQ(l.lineShown, (std::vector<bool>{true, false, false, false, true, false, false, true, false}));
    EXPECT_EQ(l.bodyShown, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(l.specialCaptions, QStringList{s("STREET:")});
    EXPECT_EQ(l.twpCaption, s("Borough:"));
    EXPECT_EQ(l.countyDebtCaption, s("CDEBT:"));
    // An unknown flag keeps the design caption.
    rows.municipality = data::MunicipalityKind::Unknown;
    EXPECT_EQ(payments::levyLayout(BillKind::RealEstate, rows).twpCaption, QString());
    rows.municipality = data::MunicipalityKind::Borough;

    // TMR 0 and no special tax: the municipal body is hidden; a school-debt name shows its line.
    rows.specials = db::Recordset::fromParts({s("Mill"), s("Desc1")}, {});
    // The context is reused, so both the emptied special taxes and the new district row have to be
    // in place before levyLayout runs again. A special tax left over from the first part would
    // keep the municipal body on screen even with TMR at 0.
    rows.districtRow = district(0, "BOND");
    l = payments::levyLayout(BillKind::RealEstate, rows);
    EXPECT_FALSE(l.bodyShown[payments::Municipality]);
    EXPECT_TRUE(l.lineShown[8]);
    EXPECT_EQ(l.schoolDebtCaption, s("BOND:"));

    // Per capita: the county by its real-estate millages, the others by TPC/TMO, SPC/SMO.
    rows.districtRow = oneRow({{"TPC", 0.0}, {"TMO", 5.0}, {"SPC", db::Value()}, {"SMO", db::Value()}});
    // The six lines come in pairs of county, municipality and school. The county pair still
    // follows SMR 4.5 and S1MR 0 and gives on and off; TPC 0 and TMO 5 give off and on; the null
    // SPC and SMO count as no rate, so both school lines and with them the school body are hidden.
    l = payments::levyLayout(BillKind::PerCapita, rows);
    EXPECT_EQ(l.lineShown, (std::vector<bool>{true, false, false, true, false, false}));
    EXPECT_EQ(l.bodyShown, (std::array<bool, 3>{true, true, false}));
}

TEST(ReceiveRules, ToleranceDecisionAndTexts)
{
    using payments::Tolerance;
    // The first argument is the amount received less the amount due. A difference equal to the
    // tolerance is still inside it: 1.00 is an overage and -1.00 an underage, while one cent
    // further makes a refund on one side and a refusal on the other.
    const Money t = m("1.00");
    EXPECT_EQ(payments::toleranceCase(m("0"), t), Tolerance::Exact);
    EXPECT_EQ(payments::toleranceCase(m("1.00"), t), Tolerance::Overage);
    EXPECT_EQ(payments::toleranceCase(m("1.01"), t), Tolerance::Refund);
    EXPECT_EQ(payments::toleranceCase(m("-1.00"), t), Tolerance::Underage);
    EXPECT_EQ(payments::toleranceCase(m("-1.01"), t), Tolerance::Refused);
    // With a tolerance of zero there is no room for an overage or an underage. One cent too much
    // is already a refund and one cent too little is already refused.
    EXPECT_EQ(payments::toleranceCase(m("0.01"), Money()), Tolerance::Refund);
    EXPECT_EQ(payments::toleranceCase(m("-0.01"), Money()), Tolerance::Refused);
    // The texts are compared character by character, including the two blanks before the amount
    // and the minus sign in front of the dollar sign. A tolerance of zero is written "$.00" in the
    // refusal, without a digit before the point.
    EXPECT_EQ(payments::toleranceQuestion(Tolerance::Underage, m("-1")),
              s("Do you want to apply an underage of  -$1.00 ?"));
    EXPECT_EQ(payments::toleranceRefusal(Money()), s("Payment must be within $.00 of total due."));
}

// --- School instalments: what the amounts area shows --------------------------------

/// The amounts of a real-estate bill paid by instalments: 70, 70, 60 at face, 77 and 66
/// in their penalty periods; every levy line 0.
db::Recordset instalmentBill()
{
    // The levy columns come from the kind's own list and are filled with zeros, then the six
    // instalment columns are appended to names and row together. With the levies at 0, the amounts
    // a test sees can come from the instalment columns alone. PenPayment1 is 0 on purpose: if the
    // penalty column were ever taken for instalment 1, the result would be 0 instead of 70.
    const data::KindInfo &k = data::info(BillKind::RealEstate);
    QStringList names = k.amountColumns;
    std::vector<db::Value> row;
    for (qsizetype i = 0; i < names.size(); ++i)
        row.emplace_back(0.0);
    const std::pair<const char *, double> inst[] = {{"Payment1", 70},   {"Payment2", 70},    {"Payment3", 60},
                                                    {"PenPayment1", 0}, {"PenPayment2", 77}, {"PenPayment3", 66}};
    for (const auto &[n, v] : inst) {
        names << s(n);
        row.push_back(v);
    }
    return db::Recordset::fromParts(names, {row});
}

struct InstalmentStateCase
{
    const char *name;
    const char *pay[3]; ///< the master's Pay1Flag..Pay3Flag
    QDate received;
    bool dueDates; ///< the district has LatePayment1Date..3 (03/31, 06/30, 09/30/2022)
    const char *caption;
    payments::Marker marker;
    // Counted from 0, so 1 means the second instalment; -1 means that no instalment is marked, as
    // on a bill paid in full or one without due dates.
    int marked;
    const char *amounts;    ///< the three instalment amounts, "|" between them
    const char *dfp;        ///< the three period letters
    const char *paymentDue; ///< nullptr: the box is left alone; "": no date on file
};

// GoogleTest finds this overload through the argument's namespace and prints the case by its name.
// Without it, a struct that has no stream operator is shown in failure messages as a run of raw
// bytes.
void PrintTo(const InstalmentStateCase &c, std::ostream *os)
{
    *os << c.name;
}

class InstalmentStates : public ::testing::TestWithParam<InstalmentStateCase>
{
};

// The period letters of the bodies are passed in empty, so what is shown for the instalments can
// only come from the master's flags, the due dates and the date received. For a bill with flags F,
// P and blank received on 10/01/2022, the paid ones give 70 and 77, and the third is past
// 09/30/2022 and gives its penalty amount of 66.
TEST_P(InstalmentStates, MarkerCaptionAmountsAndDueDate)
{
    const InstalmentStateCase &c = GetParam();
    const db::Recordset master =
        oneRow({{"Pay1Flag", s(c.pay[0])}, {"Pay2Flag", s(c.pay[1])}, {"Pay3Flag", s(c.pay[2])}});
    const db::Recordset districtRow = c.dueDates ? oneRow({{"LatePayment1Date", QDate(2022, 3, 31)},
                                                           {"LatePayment2Date", QDate(2022, 6, 30)},
                                                           {"LatePayment3Date", QDate(2022, 9, 30)}})
                                                 : oneRow({{"LatePayment1Date", db::Value()},
                                                           {"LatePayment2Date", db::Value()},
                                                           {"LatePayment3Date", db::Value()}});
    const payments::AmountsDue due = payments::amountsDue(BillKind::RealEstate, contextOf({}, districtRow),
                                                          instalmentBill(), master, payments::Periods(), c.received);
    // The other checks read the instalment part of the result, which means something only when the
    // bill is shown by instalments, so the test stops here if it is not.
    ASSERT_TRUE(due.byInstalments);
    EXPECT_EQ(due.instCaption, s(c.caption));
    EXPECT_EQ(due.marker, c.marker);
    EXPECT_EQ(due.markedInstalment, c.marked);
    const QStringList amounts = s(c.amounts).split(u'|');
    for (int i = 0; i < 3; ++i) {
        // The bytes made by toUtf8 live until the end of the full expression, and m returns its
        // amount by value, so nothing refers to them afterwards. The instalment number streamed at
        // the end counts from 1, as the window numbers them.
        EXPECT_EQ(due.inst[size_t(i)].amount, m(amounts[i].toUtf8().constData())) << i + 1;
        EXPECT_EQ(due.inst[size_t(i)].dfp, s(c.dfp).mid(i, 1)) << i + 1;
        EXPECT_EQ(due.inst[size_t(i)].pd, s(c.pay[i])) << i + 1;
    }
    // Three outcomes are told apart. A null pointer demands an empty optional, which leaves the
    // box alone. An empty text demands an optional that is set but holds an invalid date. A
    // written date has to match exactly. Comparing an empty optional with QDate() fails, so the
    // first two cannot be confused.
    if (!c.paymentDue) {
        EXPECT_FALSE(due.paymentDue.has_value());
    } else {
        EXPECT_EQ(due.paymentDue, core::parseDate(s(c.paymentDue)).value_or(QDate()));
    }
}

using payments::Marker;
// The marked instalment is the first unpaid one, and its own due date sets the colour. Past that
// date, instalment 1 turns red and stays at 70, while instalments 2 and 3 turn yellow and go to 77
// and 66. Unpaid instalments further on are judged by their own dates too: on 10/01/2022, with
// nothing paid, the amounts are 70, 77 and 66, although the marker stands on the first.
INSTANTIATE_TEST_SUITE_P(
    Receive, InstalmentStates,
    ::testing::Values(
        // The due date itself is on time.
        InstalmentStateCase{"FirstOnItsDate",
                            {" ", " ", " "},
                            QDate(2022, 3, 31),
                            true,
                            "FACE",
                            Marker::Green,
                            0,
                            "70|70|60",
                            "FFF",
                            "03/31/2022"},
        // Instalment 1 past its date stays at face, red.
        InstalmentStateCase{"FirstPastItsDateIsRed",
                            {" ", " ", " "},
                            QDate(2022, 4, 1),
                            true,
                            "PAST DATE!",
                            Marker::Red,
                            0,
                            "70|70|60",
                            "FFF",
                            "03/31/2022"},
        InstalmentStateCase{"RedWithTheOthersInPenalty",
                            {" ", " ", " "},
                            QDate(2022, 10, 1),
                            true,
                            "PAST DATE!",
                            Marker::Red,
                            0,
                            "70|77|66",
                            "FPP",
                            "03/31/2022"},
        InstalmentStateCase{"SecondOnItsDate",
                            {"F", " ", " "},
                            QDate(2022, 6, 30),
                            true,
                            "FACE",
                            Marker::Green,
                            1,
                            "70|70|60",
                            "FFF",
                            "06/30/2022"},
        InstalmentStateCase{"SecondPastItsDateIsYellow",
                            {"F", " ", " "},
                            QDate(2022, 7, 1),
                            true,
                            "PENALTY",
                            Marker::Yellow,
                            1,
                            "70|77|60",
                            "FPF",
                            "06/30/2022"},
        InstalmentStateCase{"ThirdOnItsDate",
                            {"F", "F", " "},
                            QDate(2022, 9, 30),
                            true,
                            "FACE",
                            Marker::Green,
                            2,
                            "70|70|60",
                            "FFF",
                            "09/30/2022"},
        // A paid instalment keeps the period it was paid in, whatever the date.
        InstalmentStateCase{"ThirdPastItsDateIsYellow",
                            {"F", "P", " "},
                            QDate(2022, 10, 1),
                            true,
                            "PENALTY",
                            Marker::Yellow,
                            2,
                            "70|77|66",
                            "FPP",
                            "09/30/2022"},
        InstalmentStateCase{"PaidInFull",
                            {"F", "F", "P"},
                            QDate(2022, 10, 1),
                            true,
                            "PAID IN FULL",
                            Marker::None,
                            -1,
                            "70|70|66",
                            "FFP",
                            nullptr},
        // The first unpaid instalment is the one marked, even after a later one was paid.
        InstalmentStateCase{"FirstUnpaidBeforeAPaidOne",
                            {" ", "F", " "},
                            QDate(2022, 4, 1),
                            true,
                            "PAST DATE!",
                            Marker::Red,
                            0,
                            "70|70|60",
                            "FFF",
                            "03/31/2022"},
        InstalmentStateCase{"ThirdPaidSecondNot",
                            {"F", " ", "F"},
                            QDate(2022, 5, 1),
                            true,
                            "FACE",
                            Marker::Green,
                            1,
                            "70|70|60",
                            "FFF",
                            "06/30/2022"},
        // No due dates on file: face amounts, no marker, an empty due date.
        InstalmentStateCase{
            "NoDueDates", {" ", " ", " "}, QDate(2022, 10, 1), false, "", Marker::None, -1, "70|70|60", "FFF", ""}),
    [](const auto &row) { return std::string(row.param.name); });

// --- The order rules of the instalment boxes -------------------------------------------

struct OrderCase
{
    const char *name;
    int clicked;          ///< the box whose handler runs: 0 to 2
    bool school;          ///< "School Payment" ticked
    // This is the state after the click, so the box that was clicked already shows its new tick.
    // Clicked box 0 with "011" means that instalment 1 has just been unticked while 2 and 3 were
    // still ticked.
    const char *ticked;   ///< the three ticks as the click left them, "1" or "0"
    const char *paid;     ///< the three "Pd" boxes
    bool red;             ///< instalment 1 past its date
    const char *expected; ///< the ticks the rules leave
};

void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << c.name;
}

class InstalmentOrder : public ::testing::TestWithParam<OrderCase>
{
};

// The strings are read by position, so the ticks and the paid boxes need three characters. The
// result is turned back into such a string, and a failure therefore reads like a row of the table.
TEST_P(InstalmentOrder, RulesOfTheClickedBox)
{
    const OrderCase &c = GetParam();
    payments::InstalmentBoxes b;
    b.school = c.school;
    for (int i = 0; i < 3; ++i) {
        b.ticked[size_t(i)] = c.ticked[i] == '1';
        b.paid[size_t(i)] = s(c.paid).mid(i, 1);
    }
    b.firstPastDue = c.red;
    const std::array<bool, 3> out = payments::instalmentOrder(c.clicked, b);
    QString got;
    for (bool t : out)
        got += t ? u'1' : u'0';
    EXPECT_EQ(got, s(c.expected));
}

// The outcome depends on which box was clicked, not on the ticks alone. With "011" and nothing
// paid, a click on the first box leaves "000" because unticking 1 takes the others along. The same
// ticks after a click on the third box leave "010": the third loses its tick because 1 is neither
// paid nor ticked, and the second is not looked at.
INSTANTIATE_TEST_SUITE_P(Receive, InstalmentOrder,
                         ::testing::Values(OrderCase{"FirstAlone", 0, true, "100", "   ", false, "100"},
                                           OrderCase{"AllThreeInOrder", 2, true, "111", "   ", false, "111"},
                                           // 1: "School Payment" not ticked takes the tick back.
                                           OrderCase{"FirstWithoutSchool", 0, false, "100", "   ", false, "000"},
                                           OrderCase{"SecondWithoutSchool", 1, false, "110", "   ", false, "100"},
                                           // 2: a paid instalment cannot be ticked.
                                           OrderCase{"FirstPaid", 0, true, "100", "F  ", false, "000"},
                                           OrderCase{"ThirdPaid", 2, true, "111", "  P", false, "110"},
                                           // 3: instalment 1 past its date: none of them stays ticked.
                                           OrderCase{"FirstRed", 0, true, "100", "   ", true, "000"},
                                           OrderCase{"SecondWhileFirstRed", 1, true, "010", "   ", true, "000"},
                                           OrderCase{"ThirdWhileFirstRedAndTicked", 2, true, "111", "   ", true, "000"},
                                           // 4: instalment 1 unticked takes 2 and 3; 2 and 3 need 1 paid or ticked.
                                           OrderCase{"UntickFirstTakesTheOthers", 0, true, "011", "   ", false, "000"},
                                           OrderCase{"SecondWithoutFirst", 1, true, "010", "   ", false, "000"},
                                           OrderCase{"SecondAfterFirstPaid", 1, true, "010", "F  ", false, "010"},
                                           OrderCase{"SecondWithFirstTicked", 1, true, "110", "   ", false, "110"},
                                           OrderCase{"ThirdWithoutFirst", 2, true, "011", "   ", false, "010"},
                                           // 5: an unpaid instalment 2 unticked takes 3; 3 needs 2 paid or ticked.
                                           OrderCase{"UntickSecondTakesThird", 1, true, "101", "   ", false, "100"},
                                           OrderCase{"UntickSecondAfterFirstPaid", 1, true, "001", "F  ", false, "000"},
                                           OrderCase{"ThirdWithoutSecond", 2, true, "101", "   ", false, "100"},
                                           OrderCase{"ThirdAfterTwoPaid", 2, true, "001", "FF ", false, "001"},
                                           OrderCase{"ThirdAfterFirstPaidSecondTicked", 2, true, "011", "F  ", false,
                                                     "011"}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(ReceiveRules, BodyBoxClicks)
{
    // The rules act unless a button's own handler set the ticks; the clearing after an
    // accepted payment runs them.
    EXPECT_TRUE(payments::tickRulesApply(false, false));
    EXPECT_FALSE(payments::tickRulesApply(true, false));
    EXPECT_TRUE(payments::tickRulesApply(true, true));

    // Unticking a body closes its amount boxes. For the school on a real-estate bill it also takes
    // the instalment ticks away, since these stand for parts of the school tax. The last row shows
    // the same click on a per-capita bill leaving them out.
    const struct
    {
        BillKind kind;
        int body;
        bool ticked, enabled, untick;
    } cases[] = {
        {BillKind::RealEstate, payments::County, true, true, false},
        {BillKind::RealEstate, payments::County, false, false, false},
        {BillKind::RealEstate, payments::School, true, true, false},
        {BillKind::RealEstate, payments::School, false, false, true},
        {BillKind::PerCapita, payments::School, false, false, false}, // no instalments
    };
    for (const auto &c : cases) {
        const payments::BodyClick click = payments::bodyClick(c.kind, c.body, c.ticked);
        EXPECT_EQ(click.boxesEnabled, c.enabled) << kindName(c.kind).toStdString() << c.body << c.ticked;
        EXPECT_EQ(click.untickInstalments, c.untick) << kindName(c.kind).toStdString() << c.body << c.ticked;
    }
}

struct BodyBoxCase
{
    const char *name;
    BillKind kind;
    const char *flags;       ///< CPayFlag, TPayFlag, SPayFlag
    const char *instalments; ///< Pay1Flag..Pay3Flag
    // Indexed by payments::County, Municipality and School. A face of 0 means that nothing is owed
    // to the body, and its box closes although no flag says it was paid.
    double faces[3];         ///< of each body on the bill
    bool municipalityShown;
    const char *expected; ///< per body: "O" open, "C" closed, "H" hidden
};

void PrintTo(const BodyBoxCase &c, std::ostream *os)
{
    *os << c.name;
}

class BodyBoxes : public ::testing::TestWithParam<BodyBoxCase>
{
};

// Builds the three inputs of bodyBoxes by hand: the amounts, the flags and the layout. A box has
// to be open only when its body is shown, still owes something and is not settled by its flag.
TEST_P(BodyBoxes, OpenOnlyWhatIsOwed)
{
    const BodyBoxCase &c = GetParam();
    const data::KindInfo &k = data::info(c.kind);
    payments::AmountsDue due;
    // The whole face of a body goes on the first of its levy lines and the others get 0. The sum
    // per body is then the number in the table, however many lines the kind has for it, and
    // due.lines still holds one entry per levy line in the kind's own order.
    std::array<bool, 3> first{true, true, true};
    for (const data::LevyLine &l : k.levyLines) {
        const int b = payments::bodyIndex(l.body);
        payments::LineDue line;
        line.face = first[size_t(b)] ? Money::fromDouble(c.faces[b]) : Money();
        first[size_t(b)] = false;
        due.lines.push_back(line);
    }
    data::PayFlags flags;
    // The flags are cut out by position, so a blank has to be written for a body or an instalment
    // that is not paid. "DX " means county paid at discount, municipality exonerated, school open.
    flags.county = s(c.flags).mid(0, 1);
    flags.municipality = s(c.flags).mid(1, 1);
    flags.school = s(c.flags).mid(2, 1);
    for (int i = 0; i < 3; ++i)
        flags.instalment[i] = s(c.instalments).mid(i, 1);
    payments::LevyLayout layout;
    layout.bodyShown = {true, c.municipalityShown, true};
    const std::array<payments::BodyBox, 3> boxes = payments::bodyBoxes(c.kind, flags, due, layout);
    QString got;
    // The three states become the letters O, C and H, so that one comparison covers all bodies and
    // a failure shows them side by side.
    for (payments::BodyBox b : boxes)
        got += b == payments::BodyBox::Open ? u'O' : b == payments::BodyBox::Closed ? u'C' : u'H';
    EXPECT_EQ(got, s(c.expected));
}

// The school flag "I" on a real-estate bill does not settle the school by itself. The instalment
// flags decide: "FF " leaves the third unpaid and the box open, "FFP" closes it. For the hidden
// municipality, being hidden goes before everything else: it has both a flag and a face of 0,
// which would close it, and still gives H.
INSTANTIATE_TEST_SUITE_P(
    Receive, BodyBoxes,
    ::testing::Values(
        BodyBoxCase{"REAllOwed", BillKind::RealEstate, "   ", "   ", {100, 50, 200}, true, "OOO"},
        BodyBoxCase{"REPaidAndExonerated", BillKind::RealEstate, "DX ", "   ", {100, 50, 200}, true, "CCO"},
        BodyBoxCase{"RENothingOwedOnABody", BillKind::RealEstate, "   ", "   ", {0, 50, 200}, true, "COO"},
        BodyBoxCase{"RESchoolByInstalmentsOneLeft", BillKind::RealEstate, "  I", "FF ", {100, 50, 200}, true, "OOO"},
        BodyBoxCase{"RESchoolByInstalmentsAllPaid", BillKind::RealEstate, "  I", "FFP", {100, 50, 200}, true, "OOC"},
        // A body the district does not show is left as the window set it up.
        BodyBoxCase{"REHiddenBody", BillKind::RealEstate, " D ", "   ", {100, 0, 200}, false, "OHO"},
        // Per capita has no instalments: "I" is a flag like any other.
        BodyBoxCase{"PCSchoolFlagged", BillKind::PerCapita, "  I", "   ", {10, 5, 10}, true, "OOC"}),
    [](const auto &row) { return std::string(row.param.name); });

// --- Accept: the entry checks ------------------------------------------------------------

struct EntryCase
{
    const char *name;
    const char *bodies; ///< "1" per ticked body
    // The boxes come in pairs: what stands in the box at Accept and what last passed the box's own
    // check. Equal texts mean that the entry was checked on leaving the box; an empty second text
    // means that it was not, and Accept has to check it.
    const char *date, *validatedDate;
    const char *payor, *validatedPayor;
    const char *checknum, *validatedChecknum;
    const char *amount, *validatedAmount;
    const char *message, *title; ///< "" when the entries pass
    payments::Focus focus;
    const char *payorOut, *checknumOut, *amountOut; ///< nullptr: the box is not rewritten
};

void PrintTo(const EntryCase &c, std::ostream *os)
{
    *os << c.name;
}

class EntryChecks : public ::testing::TestWithParam<EntryCase>
{
};

// Feeds one set of entries to the check that Accept runs and compares the first refusal, the box
// that gets the focus and the texts to be written back.
TEST_P(EntryChecks, FirstRefusalAndRewrites)
{
    const EntryCase &c = GetParam();
    payments::AcceptEntries in;
    for (int b = 0; b < 3; ++b)
        in.bodies[size_t(b)] = c.bodies[b] == '1';
    in.date = s(c.date);
    in.validatedDate = s(c.validatedDate);
    in.payor = s(c.payor);
    in.validatedPayor = s(c.validatedPayor);
    // The blanks around the owner's name show that the shortcut "o" copies it trimmed: the
    // expected payor is "SMITH JOHN".
    in.ownerName = s(" SMITH JOHN ");
    in.checknum = s(c.checknum);
    in.validatedChecknum = s(c.validatedChecknum);
    in.amount = s(c.amount);
    in.validatedAmount = s(c.validatedAmount);
    const payments::EntryCheck out = payments::whyNotAcceptable(in);
    EXPECT_EQ(out.refusal.message, s(c.message));
    EXPECT_EQ(out.refusal.title, s(c.title));
    EXPECT_EQ(out.refusal.focus, c.focus);
    // A null pointer demands that the box is not rewritten at all, which is stricter than
    // demanding the same text. A box that was changed is written back even if its text stays the
    // same, as the payor JONES in CheckShortcutNotExpanded shows.
    const auto expectRewrite = [](const std::optional<QString> &got, const char *want, const char *box) {
        if (want) {
            EXPECT_EQ(got, std::optional<QString>(s(want))) << box;
        } else {
            EXPECT_FALSE(got.has_value()) << box << ": " << got.value_or(QString()).toStdString();
        }
    };
    expectRewrite(out.payor, c.payorOut, "payor");
    expectRewrite(out.checknum, c.checknumOut, "checknum");
    expectRewrite(out.amount, c.amountOut, "amount");
    // The date received is part of the result only when nothing was refused, so a refused case
    // does not look at it.
    if (!out.refusal.refused()) {
        EXPECT_EQ(out.received, core::parseDate(s(c.date)));
    }
}

using payments::Focus;
const char *const NoBody = "County, Twp/Boro/City and/or School Payment must be checked";
// The checks run in the order bodies, date, payor, check number, amount, and stop at the first
// refusal. The null pointers show this: with no body ticked, the unchecked payor SMITH is not
// written back, and with the check number empty the amount is left alone. What was rewritten
// before the refusal is still handed back, such as "c" turned into CASH ahead of the unreadable
// amount.
INSTANTIATE_TEST_SUITE_P(
    Receive, EntryChecks,
    ::testing::Values(
        EntryCase{"NoBodyTicked", "000", "04/15/2022", "", "SMITH", "", "CASH", "", "$10.00", "", NoBody,
                  "Receive Payment", Focus::None, nullptr, nullptr, nullptr},
        EntryCase{"DateNotADate", "100", "13/45/2022", "", "SMITH", "", "CASH", "", "$10.00", "",
                  "Invalid Date Received", "Enter Date Received", Focus::Date, nullptr, nullptr, nullptr},
        EntryCase{"DateEmpty", "100", " ", "04/15/2022", "SMITH", "", "CASH", "", "$10.00", "", "Invalid Date Received",
                  "Enter Date Received", Focus::Date, nullptr, nullptr, nullptr},
        EntryCase{"PayorEmpty", "001", "04/15/2022", "", " ", "", "CASH", "", "$10.00", "", "Payor Must Be Specified",
                  "Enter Payor", Focus::Payor, nullptr, nullptr, nullptr},
        // The payor rewritten before the refusal stands.
        EntryCase{"ChecknumEmpty", "010", "04/15/2022", "04/15/2022", " o ", "", "", "", "$10.00", "",
                  "Check Number/Cash Must Be Specified", "Enter Check Number", Focus::Checknum, "SMITH JOHN", nullptr,
                  nullptr},
        EntryCase{"AmountNotANumber", "100", "04/15/2022", "", "SMITH", "SMITH", "c", "", "abc", "",
                  "Invalid Payment Amount", "Enter Payment Amount", Focus::Amount, nullptr, "CASH", nullptr},
        EntryCase{"AmountEmpty", "100", "04/15/2022", "", "SMITH", "SMITH", "CASH", "CASH", "", "",
                  "Invalid Payment Amount", "Enter Payment Amount", Focus::Amount, nullptr, nullptr, nullptr},
        EntryCase{"AmountZero", "100", "04/15/2022", "", "SMITH", "SMITH", "CASH", "CASH", "0", "",
                  "Payment Amount Must Be Greater Than Zero", "Enter Payment Amount", Focus::Amount, nullptr, nullptr,
                  nullptr},
        EntryCase{"AmountNegative", "100", "04/15/2022", "", "SMITH", "SMITH", "CASH", "CASH", "-5", "",
                  "Payment Amount Must Be Greater Than Zero", "Enter Payment Amount", Focus::Amount, nullptr, nullptr,
                  nullptr},
        // Changed boxes are checked again: "O" copies the owner's name alone, "C" is CASH,
        // "CH" stays as typed, the amount is formatted.
        EntryCase{"ChangedBoxesRewritten", "111", "7/5/2022", "04/15/2022", "o", "", "c", "", "1500", "", "", "",
                  Focus::None, "SMITH JOHN", "CASH", "$1,500.00"},
        EntryCase{"CheckShortcutNotExpanded", "100", "04/15/2022", "", "JONES", "", "ch", "", "$10.00", "", "", "",
                  Focus::None, "JONES", "ch", "$10.00"},
        // Boxes that passed their own checks are not checked again.
        EntryCase{"UnchangedBoxesLeftAlone", "100", "04/15/2022", "04/15/2022", "JONES ", "JONES", "CHECK # 1",
                  "CHECK # 1", "$10.00", "$10.00", "", "", Focus::None, nullptr, nullptr, nullptr}),
    [](const auto &row) { return std::string(row.param.name); });

// --- Accept: the questions and the payment ---------------------------------------------

struct DecisionCase
{
    const char *name;
    BillKind kind;
    // Six characters read by position. "011110" ticks the municipality, the school and instalments
    // 1 and 2.
    const char *ticks;  ///< county, municipality, school, then instalments 1 to 3
    const char *amount; ///< the amount box
    // A database value rather than an amount, because the column may be null and the decision has
    // to cope with that.
    db::Value tolerance;
    const char *question; ///< "" when none is asked
    const char *questionTitle;
    const char *refusal; ///< "" when the payment is taken
    const char *overage, *refund;
};

void PrintTo(const DecisionCase &c, std::ostream *os)
{
    *os << c.name;
}

class Decisions : public ::testing::TestWithParam<DecisionCase>
{
};

// Runs the decision behind Accept without a window: the ticks, the amounts due and the amount
// typed go in, and the questions to ask, the refusal or the finished payment come out.
TEST_P(Decisions, ToleranceQuestionsAndTheAmountsOfThePayment)
{
    const DecisionCase &c = GetParam();
    // Due: county 100, municipality 40, school 300 (instalments 120, 100, 80).
    payments::AcceptInput in;
    in.kind = c.kind;
    for (int i = 0; i < 3; ++i) {
        in.ticks.body[size_t(i)] = c.ticks[i] == '1';
        in.ticks.pay[size_t(i)] = c.ticks[3 + i] == '1';
    }
    in.due.bodyTotal = {m("100"), m("40"), m("300")};
    in.due.inst[0].amount = m("120");
    in.due.inst[1].amount = m("100");
    in.due.inst[2].amount = m("80");
    in.amount = s(c.amount);
    // The bill number is right-aligned to six characters and has to reach the payment unchanged.
    // The adjustment number is text from a box with blanks around it and has to come out as the
    // number 2.
    in.billNo = s("     7");
    in.adjNo = s(" 2 ");
    in.received = QDate(2022, 4, 15);
    in.checknum = s("CASH");
    const payments::AcceptDecision d = payments::decideAccept(contextOf({}, oneRow({{"Tolerance", c.tolerance}})), in);

    EXPECT_EQ(d.confirm.text, s("Are you sure you want to receive this payment?"));
    EXPECT_EQ(d.confirm.title, s("Receive Payment"));
    EXPECT_EQ(d.confirm.declined, s("Payment NOT received."));
    EXPECT_EQ(d.refusal.message, s(c.refusal));
    if (*c.refusal) {
        EXPECT_EQ(d.refusal.title, s("Receive Payment"));
    }
    // The first character of the question tells whether one is expected, as the text is empty when
    // none is. The test stops on a mismatch, because the texts below are read from the question
    // itself.
    ASSERT_EQ(d.tolerance.has_value(), *c.question != 0);
    if (d.tolerance) {
        EXPECT_EQ(d.tolerance->text, s(c.question));
        EXPECT_EQ(d.tolerance->title, s(c.questionTitle));
        EXPECT_EQ(d.tolerance->declined, s("Payment NOT applied."));
        EXPECT_EQ(d.tolerance->declinedTitle, s("Receive Payment"));
    }
    // A refused payment has no amounts worth comparing, so the test ends before it looks at them.
    if (*c.refusal)
        return;
    EXPECT_EQ(d.payment.overage, m(c.overage));
    EXPECT_EQ(d.payment.refund, m(c.refund));
    EXPECT_EQ(d.payment.adjNo, 2);
    EXPECT_EQ(d.payment.billNo, s("     7"));
    EXPECT_EQ(d.payment.received, QDate(2022, 4, 15));
}

// The total is the sum of the ticked bodies. "011110" is 40 for the municipality plus 120 and 100
// for two instalments, 260 in all, whereas "111000" is 100 + 40 + 300 = 440. On the per-capita
// bill the instalment ticks are ignored: 300.50 less 300 leaves 0.50, an overage inside the
// tolerance; counting the ticks would leave 80.50, a refund.
INSTANTIATE_TEST_SUITE_P(
    Receive, Decisions,
    ::testing::Values(DecisionCase{"Exact", BillKind::RealEstate, "100000", "$100.00", 1.0, "", "", "", "0", "0"},
                      DecisionCase{"OverageInside", BillKind::RealEstate, "100000", "$101.00", 1.0,
                                   "Do you want to apply an overage of  $1.00 ?", "Apply Overage", "", "1", "0"},
                      DecisionCase{"RefundBeyond", BillKind::RealEstate, "100000", "101.01", 1.0,
                                   "Do you want to apply a refund of $1.01 ?", "Apply Refund", "", "0", "1.01"},
                      DecisionCase{"UnderageInside", BillKind::RealEstate, "100000", "$99.00", 1.0,
                                   "Do you want to apply an underage of  -$1.00 ?", "Apply Overage", "", "-1", "0"},
                      DecisionCase{"ShortfallRefused", BillKind::RealEstate, "100000", "$98.99", 1.0, "", "",
                                   "Payment must be within $1.00 of total due.", "0", "0"},
                      // A null tolerance counts as 0: every excess a refund, every shortfall refused.
                      DecisionCase{"NullToleranceRefund", BillKind::RealEstate, "100000", "$100.01", db::Value(),
                                   "Do you want to apply a refund of $0.01 ?", "Apply Refund", "", "0", "0.01"},
                      DecisionCase{"NullToleranceShortfall", BillKind::RealEstate, "100000", "$99.99", db::Value(), "",
                                   "", "Payment must be within $.00 of total due.", "0", "0"},
                      // Ticked instalments stand for the school; the bodies add up.
                      DecisionCase{"InstalmentsForTheSchool", BillKind::RealEstate, "011110", "$260.00", 1.0, "", "",
                                   "", "0", "0"},
                      DecisionCase{"WholeSchoolWithoutInstalments", BillKind::RealEstate, "111000", "$440.00", 1.0, "",
                                   "", "", "0", "0"},
                      // Per capita subtracts the school total whatever else is ticked.
                      DecisionCase{"PerCapitaSchoolTotal", BillKind::PerCapita, "001110", "$300.50", 1.0,
                                   "Do you want to apply an overage of  $0.50 ?", "Apply Overage", "", "0.5", "0"}),
    [](const auto &row) { return std::string(row.param.name); });

// --- The windows against a small database ----------------------------------------------

const QDate Today(2022, 4, 15); // discount period of the minimal seed

struct Window : test::ProgramTest
{
    // The database belongs to the fixture, so each test starts from its own freshly seeded one and
    // may delete or update rows freely.
    test::TestDatabase t;

    // The order matters. The date is fixed and the district's rows are written before openProgram,
    // so that the program loads the finished district. A test that changes those rows later has to
    // call reloadDistrict before it opens a window.
    void SetUp() override
    {
        ProgramTest::SetUp();
        core::setToday(Today);
        t.seedMinimal();
        // Per-capita rates and dates of the district, so all three bodies show.
        t.connection().execute(
            s("UPDATE Millfile SET TPC = 10, TMO = 5, SPC = 10, SMO = 5, PCDiscDate = ?, PCPenDate = ?, "
              "BillTwpPC = 'E', BillSchoolPC = 'E' WHERE District = '01'"),
            {QDate(2022, 4, 30), QDate(2022, 7, 1)});
        openProgram(t);
    }

    /// A bill with a face per levy line (D 2% less, P 10% more) and blank flags.
    void insertBill(BillKind kind, const QString &billNo, const QString &control, std::vector<double> faces,
                    std::initializer_list<std::pair<const char *, db::Value>> extra = {})
    {
        // The faces are given in the order of the kind's levy lines and are indexed without a
        // check: nine for a real-estate bill, six for a per-capita one. A face of 100 gets a
        // discount amount of 98 and a penalty amount of 110.
        const data::KindInfo &k = data::info(kind);
        db::Row r;
        r.set(s("District"), s("01")).set(s("Ward"), s("1")).set(s("Control"), control).set(s("BillNo"), billNo);
        r.set(s("Name"), s("SMITH JOHN")).set(s("Addr1"), s("1 MAIN ST")).set(s("City"), s("TOWN"));
        r.set(s("State"), s("PA")).set(s("ZipCode"), s("15000")).set(s("TaxYear"), s("2022"));
        // The flags are stored as one blank rather than null, because a blank is what stands for
        // "not paid" and "not adjusted" here. The three instalment flags are set for real estate
        // alone.
        for (const char *f : {"AdjFlag", "CPayFlag", "TPayFlag", "SPayFlag", "CAddrFlag"})
            r.set(s(f), s(" "));
        if (kind == BillKind::RealEstate)
            for (const char *f : {"Pay1Flag", "Pay2Flag", "Pay3Flag"})
                r.set(s(f), s(" "));
        for (qsizetype i = 0; i < k.levyLines.size(); ++i) {
            const Money face = Money::fromDouble(faces[size_t(i)]);
            r.set(k.levyLines[i].face, face);
            r.set(k.levyLines[i].discount, face.times(0.98));
            r.set(k.levyLines[i].penalty, face.times(1.10));
        }
        // These come last so that a test can replace a default set above, as the instalment test
        // does with SPayFlag "I" and Pay1Flag "F".
        for (const auto &[c, v] : extra)
            r.set(s(c), v);
        t.connection().insert(k.master, r);
    }
    void insertStandardBill(BillKind kind, const QString &billNo = s("     1"), const QString &control = s("000001"))
    {
        // The county's part adds up to 115 on a real-estate bill and to 15 on a per-capita one. At
        // discount that is 112.70 and 14.70, in the penalty period 126.50 and 16.50; the window
        // tests rely on these sums.
        if (kind == BillKind::RealEstate)
            insertBill(kind, billNo, control, {100, 10, 5, 50, 0, 0, 0, 200, 0});
        else
            insertBill(kind, billNo, control, {10, 5, 10, 5, 10, 5});
    }

    ReceivePaymentForm &open(BillKind kind)
    {
        // Both windows derive from ReceivePaymentForm, and the tests work through that base. One
        // test body can therefore cover both, with the kind choosing the tables and the expected
        // sums.
        if (kind == BillKind::RealEstate)
            return instance<frmREReceivePayment>();
        return instance<frmPCReceivePayment>();
    }
    static void lookUp(ReceivePaymentForm &f, const char *bill)
    {
        // Calls the handler directly, so the lookup runs without the window being shown or holding
        // the focus. Tests in which the focus itself matters type and press Tab instead. If the
        // lookup brings up a message, its answer has to be queued beforehand.
        f.txtBillNo->setText(s(bill));
        f.txtBillNo_LostFocus();
    }
    /// Payor, check and amount as typed and checked on leaving each box.
    static void fill(ReceivePaymentForm &f, const QString &amount)
    {
        // A bill has to be on screen first, because "o" copies its owner. The check number goes in
        // two steps: "ch" is expanded to "CHECK # " on leaving the box, and the number added
        // behind it gives "CHECK # 1234". The amount comes last and is formatted by its own check.
        f.txtPayor->setText(s("o"));
        f.txtPayor_LostFocus();
        f.txtChecknum->setText(s("ch"));
        f.txtChecknum_LostFocus();
        f.txtChecknum->setText(f.txtChecknum->Text() + s("1234"));
        f.txtAmount->setText(amount);
        f.txtAmount_LostFocus();
    }
    // The questions come up inside this call, so the answers have to be queued in dialogs before
    // it, in the order in which the questions are asked.
    static void accept(ReceivePaymentForm &f) { f.cmdAccept->pressFromKeyboard(); }

    db::Recordset receipts(BillKind kind)
    {
        // Recnum starts with the date and ends in the running number, so for payments entered on
        // one day this is the order in which they were taken, and moveLast reaches the newest.
        return t.connection().query(s("SELECT * FROM %1 ORDER BY Recnum").arg(data::info(kind).receipt));
    }
    long long counter(BillKind kind)
    {
        // Holds the number the next receipt will get. It is 1 after seeding, so 2 means that
        // exactly one payment was saved and 1 that nothing was.
        return t.connection().scalar(s("SELECT ReceiptNum FROM %1").arg(data::info(kind).receiptNum)).toInt();
    }
    QString masterFlag(BillKind kind, const char *flag, const char *bill = "     1")
    {
        // The flag and table names are put into the statement as text, since identifiers cannot be
        // bound, while the bill number is bound. It has to be given right-aligned to six
        // characters, as it is stored.
        return t.connection()
            .scalar(s("SELECT %1 FROM %2 WHERE BillNo = ?").arg(s(flag), data::info(kind).master), {s(bill)})
            .toString();
    }
};

// Uses WithParamInterface because Window already is a GoogleTest fixture. TestWithParam would
// bring in testing::Test a second time.
struct BothWindows : Window, ::testing::WithParamInterface<BillKind>
{
};

TEST_P(BothWindows, OpensWithTheSetUpOfTheDistrict)
{
    ReceivePaymentForm &f = open(GetParam());
    ASSERT_TRUE(f.isLoaded());
    EXPECT_EQ(f.Caption(), s("Receive Payment"));
    EXPECT_EQ(f.Width(), GetParam() == BillKind::RealEstate ? 13845 : 11040);
    EXPECT_EQ(f.Height(), GetParam() == BillKind::RealEstate ? 10170 : 8910);
    EXPECT_EQ(f.txtDate->Text(), s("04/15/2022"));
    EXPECT_EQ(f.lblCPeriod->Caption(), s("DISCOUNT"));
    EXPECT_EQ(f.txtBillNo->MaxLength(), 6);
    EXPECT_EQ(f.txtBillNo->toolTip(), s("Enter Bill #"));
    EXPECT_EQ(f.txtChecknum->MaxLength(), 80);
    EXPECT_EQ(f.txtPCity->MaxLength(), 25);
    EXPECT_TRUE(f.txtBillNo->isEnabled());
    EXPECT_FALSE(f.cmdAccept->isEnabled());
    EXPECT_TRUE(f.chkPrintReceipt->isEnabled());
    EXPECT_EQ(f.chkPrintReceipt->Value(), 0); // unticked when the window opens
    // When the window opens, the date can be typed at once on the per-capita side only; on the
    // real-estate side the box starts closed.
    EXPECT_EQ(f.txtDate->isEnabled(), GetParam() == BillKind::PerCapita);
    EXPECT_EQ(f.chkCounty->Value(), 1);

    // Lower case arrives in upper case; "*" in the empty box is swallowed (no scan window yet).
    int key = 'a';
    f.txtBillNo_KeyPress(key);
    EXPECT_EQ(key, 'A');
    key = '*';
    // The handler takes the key by reference: it can change the character, and setting it to 0
    // drops the key press.
    f.txtBillNo_KeyPress(key);
    EXPECT_EQ(key, 0);
}

// One window and one bill go through the outcomes of a lookup in turn: not on file, adjusted,
// paid, exonerated, and adjusted without a snapshot. The last case closes the window, so it has to
// stay at the end.
TEST_P(BothWindows, LookupShowsTheCurrentBillAndRefusesWhatCannotBePaid)
{
    const BillKind kind = GetParam();
    const data::KindInfo &k = data::info(kind);
    insertStandardBill(kind);
    ReceivePaymentForm &f = open(kind);

    // Not on file: the formatted number stays in the box.
    dialogs.answer(mb::OK);
    lookUp(f, "77");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("Bill Number Not On File"));
    EXPECT_EQ(dialogs.shown()[0].title, s("Receive Payment"));
    EXPECT_EQ(f.txtBillNo->Text(), s("    77"));
    EXPECT_FALSE(f.billShown());

    // Two snapshots and an address change: the last of each stands.
    t.connection().execute(s("UPDATE %1 SET AdjFlag = 'A', CAddrFlag = 'A' WHERE BillNo = '     1'").arg(k.master));
    for (int n = 1; n <= 2; ++n) {
        db::Row snap;
        snap.set(s("BillNo"), s("     1")).set(s("Control"), s("000001")).set(s("AdjNo"), n).set(s("Name"), s("SNAP"));
        // The levy amounts are set to 0 first and the first line is overwritten after the loop.
        // Snapshot n then holds a face of 10n and a discount of 9n, so the $18.00 expected below
        // can come from the second snapshot alone.
        for (const data::LevyLine &l : k.levyLines)
            snap.set(l.face, 0.0).set(l.discount, 0.0).set(l.penalty, 0.0);
        snap.set(k.levyLines[0].face, 10.0 * n).set(k.levyLines[0].discount, 9.0 * n);
        t.connection().insert(k.adjust, snap);
    }
    t.insert(k.address, {{"BillNo", s("     1")}, {"AddrID", 1}, {"Name", s("MOVED ONE")}, {"Addr1", s("2 ELM")}});
    t.insert(k.address, {{"BillNo", s("     1")}, {"AddrID", 2}, {"Name", s("MOVED TWO")}, {"Addr1", s("3 OAK")}});
    dialogs.clear();
    // The refused number is still in the box, so the window is cleared before the next lookup.
    f.cmdClearScreen_Click();
    lookUp(f, "1");
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(f.billShown());
    EXPECT_EQ(f.txtAdjNo->Text(), s("2"));
    EXPECT_EQ(f.txtName->Text(), s("MOVED TWO"));
    EXPECT_EQ(f.txtAddr1->Text(), s("3 OAK"));
    EXPECT_FALSE(f.lblAdjustment->isHidden());
    EXPECT_TRUE(f.lblAddressChange->isHidden());
    EXPECT_EQ(f.levyBox(0)->Text(), s("$18.00")); // second snapshot, discount column
    // Only the county owes anything on the snapshot: the other bodies close.
    EXPECT_TRUE(f.chkCounty->isEnabled());
    EXPECT_FALSE(f.chkTwp->isEnabled());
    EXPECT_EQ(f.chkTwp->Value(), 0);
    EXPECT_EQ(f.txtAmount->Text(), s("$18.00"));
    EXPECT_TRUE(f.txtPayor->isEnabled());

    // County and municipality exonerated, school paid: paid in full.
    f.cmdClearScreen_Click();
    // The difference between "paid in full" and "exonerated" is whether a body was paid at all. X,
    // X and F count as paid; with the school set to X as well, the message speaks of an exonerated
    // bill.
    t.connection().execute(
        s("UPDATE %1 SET AdjFlag = ' ', CAddrFlag = ' ', CPayFlag = 'X', TPayFlag = 'X', SPayFlag = 'F'")
            .arg(k.master));
    dialogs.clear();
    dialogs.answer(mb::OK);
    lookUp(f, "1");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text,
              s("This Account has already been paid in full. You cannot receive a payment on this account."));
    EXPECT_EQ(dialogs.shown()[0].title, s("Receive A Payment"));
    EXPECT_FALSE(f.billShown());
    EXPECT_TRUE(f.txtBillNo->Text().isEmpty());

    t.connection().execute(s("UPDATE %1 SET SPayFlag = 'X'").arg(k.master));
    dialogs.clear();
    dialogs.answer(mb::OK);
    lookUp(f, "1");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text,
              s("This tax bill has been exonerated. You cannot receive a payment on this account."));

    // An adjustment flag without its snapshot closes the window.
    t.connection().execute(s("DELETE FROM %1").arg(k.adjust));
    // The school flag is blanked together with setting the adjustment flag. The bill then owes
    // something again, and the absent snapshot is the one thing that can stop the lookup.
    t.connection().execute(s("UPDATE %1 SET AdjFlag = 'A', SPayFlag = ' '").arg(k.master));
    dialogs.clear();
    dialogs.answer(mb::OK);
    lookUp(f, "1");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].title, s("Database Integrity Error"));
    EXPECT_EQ(mb::iconOf(dialogs.shown()[0].style), mb::Critical);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(s("The system has detected an incomplete adjustment transaction.")));
    EXPECT_FALSE(f.isLoaded());
}

TEST_F(Window, TaxClaimWarningEndsWithTheBureauPhone)
{
    // The phone number in the warning comes from the environment, so it is set before the window
    // opens. The warning does not stop the lookup: after its OK the bill is on screen.
    setEnv("TAXCOLLECTOR_TAXCLAIMBUREAUPHONE", "(555) 010-0000");
    insertStandardBill(BillKind::RealEstate);
    t.connection().execute(s("UPDATE ZRMaster SET TaxClaimFlag = 'Y'"));
    ReceivePaymentForm &f = open(BillKind::RealEstate);
    dialogs.answer(mb::OK);
    lookUp(f, "1");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("There may be outstanding delinquent taxes due on this account. Please "
                                         "contact the Tax Claim Bureau at (555) 010-0000."));
    EXPECT_TRUE(f.billShown());
}

// "O" copies the owner into the payor boxes; an owner's text longer than its payor box
// takes (a per-capita name of up to 100 characters, a city of up to 35) is never cut
// without a word: the collector is told which box was cut and goes there, and an Accept
// that copies the name writes nothing until the collector has seen the box.
TEST_F(Window, AnOwnerTooLongForThePayorBoxesIsToldNotCut)
{
    const QString longName = QString(40, u'N') + s(" ") + QString(29, u'M'); // 70 characters
    const QString longCity = QString(30, u'C');
    struct Case
    {
        const char *name;
        BillKind kind;
        QString ownerName, ownerCity;
        bool byAccept;     ///< "o" left in the box and Accept pressed at once
        QString told;      ///< the box named in the message (none: no message)
        const char *focus; ///< where the focus goes then
    } cases[] = {
        {"per-capita name", BillKind::PerCapita, longName, s("TOWN"), false, s("Payor"), "txtPayor"},
        {"real-estate city", BillKind::RealEstate, s("SMITH JOHN"), longCity, false, s("City"), "txtPCity"},
        {"name and city that fit", BillKind::PerCapita, s("SMITH JOHN"), s("TOWN"), false, QString(), "txtChecknum"},
        {"per-capita name at Accept", BillKind::PerCapita, longName, s("TOWN"), true, s("Payor"), "txtPayor"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const data::KindInfo &k = data::info(c.kind);
        // The cases share one database, so bills and receipts of the case before are deleted.
        // Otherwise a second insert of the same bill number and old receipts would disturb the
        // counts below.
        t.connection().execute(s("DELETE FROM %1").arg(k.master));
        t.connection().execute(s("DELETE FROM %1").arg(k.receipt));
        insertStandardBill(c.kind);
        t.connection().execute(s("UPDATE %1 SET Name = ?, City = ?").arg(k.master), {c.ownerName, c.ownerCity});
        ReceivePaymentForm &f = open(c.kind);
        // The window is really shown and made active here because the test asks where the focus
        // went, and Qt gives keyboard focus to widgets of the active window.
        f.Show();
        QApplication::setActiveWindow(&f);
        lookUp(f, "1");
        ASSERT_TRUE(f.billShown());
        ASSERT_EQ(f.txtName->Text(), c.ownerName);
        dialogs.clear();
        if (!c.told.isEmpty())
            dialogs.answer(mb::OK);
        f.txtPayor->setText(s("o"));
        // In this branch the payor box's own check is left out on purpose, so Accept is the first
        // to expand "o" and to find that the name is too long. Check number and amount do pass
        // their checks, which leaves the payor as the only thing that can stop the payment.
        if (c.byAccept) {
            f.txtChecknum->setText(s("1234"));
            f.txtChecknum_LostFocus();
            f.txtAmount_LostFocus();
            accept(f);
        } else {
            f.txtPayor_LostFocus();
        }
        ASSERT_EQ(dialogs.shown().size(), c.told.isEmpty() ? 0 : 1) << dialogs.texts().join(u'|').toStdString();
        if (!c.told.isEmpty()) {
            EXPECT_TRUE(dialogs.shown()[0].text.startsWith(c.told + s(":"))) << dialogs.shown()[0].text.toStdString();
            EXPECT_EQ(mb::iconOf(dialogs.shown()[0].style), mb::Exclamation);
        }
        EXPECT_EQ(f.focusWidget() ? f.focusWidget()->objectName() : QString(), s(c.focus));
        // The box holds the first 50 characters. Of the 70-character name these are the 40 N, the
        // blank and nine M.
        EXPECT_EQ(f.txtPayor->Text(), c.ownerName.left(50));
        EXPECT_EQ(receipts(c.kind).recordCount(), 0);
        if (c.byAccept) {
            // Told once: the next Accept takes the payor as the box now holds it.
            dialogs.clear();
            // The queue holds one Yes for the confirmation and one OK for "Payment Received". If
            // the name were reported a second time, the last text would no longer be that message.
            dialogs.answer(mb::Yes).answer(mb::OK);
            accept(f);
            EXPECT_EQ(dialogs.texts().last(), s("Payment Received")) << dialogs.texts().join(u'|').toStdString();
            db::Recordset r = receipts(c.kind);
            ASSERT_EQ(r.recordCount(), 1);
            EXPECT_EQ(r.field(u"Payor").toString().trimmed(), c.ownerName.left(50));
        }
        f.Unload();
        dialogs.clear();
    }
}

// A bill number that is not on file, left by Tab, keeps the focus in the bill box; after
// Change Date, Tab from the date box passes the locked totals by.
TEST_P(BothWindows, TheFocusStaysWithARefusedBillAndTabPassesTheLockedTotals)
{
    const BillKind kind = GetParam();
    insertStandardBill(kind);
    ReceivePaymentForm &f = open(kind);
    f.Show();
    QApplication::setActiveWindow(&f);
    f.txtBillNo->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(f.txtBillNo->hasFocus());
    QTest::keyClicks(f.txtBillNo, QStringLiteral("77"));
    dialogs.answer(mb::OK);
    // A real key press, so that the focus change itself runs the check. Calling the handler
    // directly would not show whether the focus moves on after the refusal.
    QTest::keyClick(f.txtBillNo, Qt::Key_Tab);
    EXPECT_EQ(dialogs.texts(), QStringList{s("Bill Number Not On File")});
    EXPECT_EQ(f.focusWidget(), f.txtBillNo);

    lookUp(f, "1");
    ASSERT_TRUE(f.billShown());
    QApplication::setActiveWindow(&f);
    f.cmdDate_Click();
    ASSERT_EQ(f.focusWidget(), f.txtDate);
    QTest::keyClick(f.txtDate, Qt::Key_Tab);
    QWidget *next = f.focusWidget();
    ASSERT_TRUE(next);
    EXPECT_NE(next, f.txtDate);
    // The cast gives null for a widget that is not a line edit, such as a check box. The condition
    // is then false, and any such widget is an acceptable next stop; a line edit has to be
    // writable.
    const auto *box = qobject_cast<QLineEdit *>(next);
    EXPECT_FALSE(box && box->isReadOnly()) << next->objectName().toStdString();
    for (QWidget *total : {f.txtCTotal, f.txtTTotal, f.txtSTotal, f.txtTotal})
        EXPECT_NE(next, total) << total->objectName().toStdString();
}

TEST_P(BothWindows, AnUnreadableDateAtAcceptTakesTheFocusEvenWhenItsBoxWasClosed)
{
    const BillKind kind = GetParam();
    insertStandardBill(kind);
    ReceivePaymentForm &f = open(kind);
    QApplication::setActiveWindow(&f);
    lookUp(f, "1");
    fill(f, f.txtAmount->Text());
    // A date typed over while a check was skipped, its box closed again.
    f.txtDate->setText(s("02/30/2022"));
    // A disabled widget cannot take the focus in Qt. Accept therefore has to open the box before
    // it sends the collector there, and the checks below ask for both. The date itself does not
    // exist, so it cannot be read.
    f.txtDate->setEnabled(false);
    dialogs.answer(mb::OK);
    accept(f);
    EXPECT_EQ(dialogs.texts(), QStringList{s("Invalid Date Received")});
    EXPECT_TRUE(f.txtDate->isEnabled());
    EXPECT_TRUE(f.txtDate->hasFocus());
    EXPECT_EQ(receipts(kind).recordCount(), 0);
}

TEST_P(BothWindows, CountyOnlyPaymentAtDiscount)
{
    const BillKind kind = GetParam();
    const bool re = kind == BillKind::RealEstate;
    insertStandardBill(kind);
    ReceivePaymentForm &f = open(kind);
    lookUp(f, "1");
    // Unticking the two bodies makes the window work out the amount again. What is left is the
    // county at discount: 98 + 9.80 + 4.90 = 112.70 for real estate, 9.80 + 4.90 = 14.70 per
    // capita.
    f.chkTwp->setValue(0);
    f.chkSchool->setValue(0);
    const QString due = re ? s("$112.70") : s("$14.70");
    EXPECT_EQ(f.txtAmount->Text(), due);
    fill(f, due);
    EXPECT_EQ(f.txtPayor->Text(), s("SMITH JOHN"));
    EXPECT_EQ(f.txtPAddr1->Text(), s("1 MAIN ST"));
    EXPECT_EQ(f.txtChecknum->Text(), s("CHECK # 1234"));
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    EXPECT_EQ(dialogs.texts(),
              (QStringList{s("Are you sure you want to receive this payment?"), s("Payment Received")}));

    db::Recordset r = receipts(kind);
    ASSERT_EQ(r.recordCount(), 1);
    // The number is the date as year, month and day followed by the counter in four digits, here
    // counter 1 on 04/15/2022.
    EXPECT_EQ(r.field(u"Recnum").toString(), s("202204150001"));
    EXPECT_EQ(r.field(u"RDate").toDate(), Today);
    EXPECT_EQ(r.field(u"AdjNo").toInt(), 0);
    EXPECT_EQ(r.field(u"CPayFlag").toString(), s("D"));
    EXPECT_EQ(r.field(u"TPayFlag").toString(), s(" "));
    EXPECT_EQ(r.field(u"SPayFlag").toString(), s(" "));
    EXPECT_EQ(r.field(u"CDisbNum").toString(), s("      "));
    EXPECT_EQ(r.field(u"Payor").toString(), s("SMITH JOHN"));
    EXPECT_EQ(r.field(u"Checknum").toString(), s("CHECK # 1234"));
    EXPECT_EQ(r.field(u"Overage").toMoney(), Money());
    const char *face = re ? "County" : "CPerCapita";
    // The receipt keeps the face and the change to it in separate columns. The D column holds the
    // discount as a negative amount, 98 - 100 = -2 or 9.80 - 10 = -0.20, and the P column stays 0
    // because no penalty applied. The columns of the unticked school stay 0 as well.
    EXPECT_EQ(r.field(QString::fromLatin1(face)).toMoney(), re ? m("100") : m("10"));
    EXPECT_EQ(r.field(QStringLiteral("D") + s(face)).toMoney(), re ? m("-2") : m("-0.2"));
    EXPECT_EQ(r.field(QStringLiteral("P") + s(face)).toMoney(), Money());
    EXPECT_EQ(r.field(re ? u"School" : u"SPerCapita").toMoney(), Money());
    EXPECT_EQ(masterFlag(kind, "CPayFlag"), s("D"));
    EXPECT_EQ(masterFlag(kind, "TPayFlag"), s(" "));
    EXPECT_EQ(counter(kind), 2);

    // Cleared, ticks kept for the next bill, payor and check recalled.
    EXPECT_FALSE(f.billShown());
    EXPECT_EQ(f.chkTwp->Value(), 0);
    EXPECT_EQ(f.chkCounty->Value(), 1);
    // The partly paid bill again: its history is shown, and only the unpaid bodies open.
    lookUp(f, "1");
    EXPECT_FALSE(f.lblPaymentReceived->isHidden());
    EXPECT_FALSE(f.chkCounty->isEnabled());
    dialogs.clear();
    f.cmdPaymentInfo_Click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, ShownBox::Kind::LongText);
    EXPECT_EQ(dialogs.shown()[0].title, s("Payment Information"));
    EXPECT_TRUE(dialogs.shown()[0].text.contains(s("202204150001")));
    f.cmdClearScreen_Click();

    // A second bill is needed to show two things: the history button has nothing to say about an
    // unpaid bill, and the recall buttons bring back payor and check number from the payment on
    // the bill before.
    insertStandardBill(kind, s("     2"), s("000002"));
    lookUp(f, "2");
    EXPECT_TRUE(f.lblPaymentReceived->isHidden());
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdPaymentInfo_Click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("There have been no payments made on this account"));
    EXPECT_EQ(dialogs.shown()[0].title, s("Receive Payments"));
    f.cmdPrevComments_Click();
    EXPECT_EQ(f.txtChecknum->Text(), s("CHECK # 1234"));
    f.cmdPrevPayor_Click();
    EXPECT_EQ(f.txtPayor->Text(), s("SMITH JOHN"));
    EXPECT_EQ(f.txtPAddr1->Text(), s("1 MAIN ST"));
}

TEST_P(BothWindows, PrintAReceiptPrintsTheCopiesAskedOnTheReceiptPrinter)
{
    const BillKind kind = GetParam();
    insertStandardBill(kind);
    // Two printers with different duties are set up, so that the printer name and the job count
    // further down tell which of them an output went to.
    t.insert(s("tbl_Printers"), {{"PrinterType", s("Receipt")}, {"DeviceName", s("Counter")}});
    t.insert(s("tbl_Printers"), {{"PrinterType", s("Letter")}, {"DeviceName", s("Office")}});
    print::setInstalledPrintersForTesting(QStringList{s("Office"), s("Counter")});
    RecordingSurface paper;
    print::setPrinterSurfaceForTesting(&paper);

    ReceivePaymentForm &f = open(kind);
    f.chkPrintReceipt->setValue(1);
    lookUp(f, "1");
    f.chkTwp->setValue(0); // the county alone, so the bill stays open
    f.chkSchool->setValue(0);
    fill(f, f.txtAmount->Text());
    // Confirm; "x" is refused, then two copies; the payment is reported afterwards.
    dialogs.answer(mb::Yes).type(s("x")).answer(mb::OK).type(s("2")).answer(mb::OK);
    accept(f);
    EXPECT_EQ(dialogs.texts(),
              (QStringList{s("Are you sure you want to receive this payment?"),
                           s("Enter the number of receipts to print:"), s("Number Of Receipts Must Be Numeric."),
                           s("Enter the number of receipts to print:"), s("Payment Received")}));
    int pages = 0; // one a copy
    for (const DrawCommand &c : paper.commands())
        pages += c.kind == DrawCommand::Kind::NewPage;
    // Two copies are two pages of one document, so the new-page commands count 2 and the finished
    // documents 1. From here on each further output raises the document count by one.
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(paper.endDocCount(), 1);
    const QStringList printed = paper.texts();
    EXPECT_EQ(printed.filter(s("202204150001")).size() >= 2, true) << printed.join(u'|').toStdString();
    EXPECT_EQ(f.chkPrintReceipt->Value(), 1); // kept for the next payment

    // Print Screen goes to the letter printer, even right after a receipt.
    dialogs.clear();
    f.cmdPrintScreen->pressFromKeyboard();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(print::currentPrinterName(), s("Office"));
    EXPECT_EQ(paper.endDocCount(), 2);

    // The printed payment record goes to the letter printer, and so does Print Screen after it.
    lookUp(f, "1");
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdPrintPaymentInfo->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Printing Complete")});
    EXPECT_EQ(paper.endDocCount(), 3);
    f.cmdPrintScreen->pressFromKeyboard();
    EXPECT_EQ(print::currentPrinterName(), s("Office"));
    EXPECT_EQ(paper.endDocCount(), 4);
}

TEST_P(BothWindows, ThePaymentRecordNamesTheDistrictTheWindowLoaded)
{
    // The district's rows saved again while the window is open (a save elsewhere reads
    // CurrentDistrict anew): the payment record, like the receipt, stays with the
    // district the window shows.
    const BillKind kind = GetParam();
    insertStandardBill(kind);
    t.insert(s("tbl_Printers"), {{"PrinterType", s("Letter")}, {"DeviceName", s("Office")}});
    print::setInstalledPrintersForTesting(QStringList{s("Office")});
    RecordingSurface paper;
    print::setPrinterSurfaceForTesting(&paper);
    ReceivePaymentForm &f = open(kind);
    lookUp(f, "1");
    // The name is kept before the row is renamed, because reloadDistrict replaces what
    // CurrentDistrict holds.
    const QString loaded = CurrentDistrict.municipalityName();
    ASSERT_FALSE(loaded.isEmpty());
    t.connection().execute(s("UPDATE tbl_Twpboro SET Twpboro = ?"), {s("Renamed Borough")});
    reloadDistrict();
    // Makes sure that the global district really changed. Otherwise the printed name would prove
    // nothing about which copy the window uses.
    ASSERT_EQ(CurrentDistrict.municipalityName(), s("Renamed Borough"));

    dialogs.answer(mb::OK);
    f.cmdPrintPaymentInfo->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Printing Complete")});
    const QString printed = paper.texts().join(u'|');
    EXPECT_TRUE(printed.contains(loaded)) << printed.toStdString();
    EXPECT_FALSE(printed.contains(s("Renamed Borough"))) << printed.toStdString();
}

TEST_P(BothWindows, AReceiptThatDoesNotPrintCostsNothingTheSaveGoesOnToDo)
{
    // The receipt printer refuses its job (a queue that is not accepting jobs), takes it
    // and then aborts it or stops with it, has stopped before, or is gone altogether:
    // each time the payment, its refund, the message and the cleared window all happen,
    // and what did not print is named in the queue's words. The copies are asked first,
    // and a printer that cannot print is named after them.
    const BillKind kind = GetParam();
    // Refused throws when the job is handed over, Aborted and StopsWithIt take the job and fail
    // afterwards, Stopped and Gone are found before anything is sent. The last two leave the
    // letter printer selected, which the selected column of the table records.
    enum class Fault { Refused, Gone, Aborted, StopsWithIt, Stopped };
    const struct
    {
        const char *name;
        Fault fault;
        const char *receiptPrinter;
        bool selected;
        const char *why;
    } rows[] = {
        {"refused", Fault::Refused, "Counter", true,
         "The payment was saved as receipt %1, but its receipt did not print: The printer Counter refused the "
         "document: Destination \"Counter\" is not accepting jobs. Print it again from Reprint Receipt."},
        // Refused before anything is sent: the saved receipt is named, to be printed later.
        {"gone", Fault::Gone, "Removed Counter", false,
         "The receipt printer Removed Counter is not installed. Choose one in Select Printer. The payment was saved "
         "as receipt %1, but its receipt was not printed. Print it from Reprint Receipt."},
        {"aborted", Fault::Aborted, "Counter", true,
         "The receipt for receipt %1 did not print on Counter: Job aborted due to backend errors. Print it again "
         "from Reprint Receipt."},
        {"stops with it", Fault::StopsWithIt, "Counter", true,
         "The receipt for receipt %1 is waiting on Counter, which has stopped: Printer is out of paper. It prints "
         "when the printer is started again."},
        {"stopped before", Fault::Stopped, "Counter", false,
         "The receipt printer Counter has stopped: Paused. Start it again, or choose another in Select Printer. The "
         "payment was saved as receipt %1, but its receipt was not printed. Print it from Reprint Receipt."},
    };
    print::setInstalledPrintersForTesting(QStringList{s("Office"), s("Counter")});
    // The hooks below capture these two variables by reference. Changing them at the head of a row
    // is enough to change how the queue behaves, without installing it again.
    Fault fault = Fault::Refused;
    int submitted = 0;
    print::setQueueSystemForTesting(print::QueueSystem{
        {},
        [&](const print::QueueJob &job) -> int {
            if (fault == Fault::Refused)
                throw print::PrintError("The printer " + job.queue.toStdString() +
                                        " refused the document: Destination \"Counter\" is not accepting jobs.");
            return ++submitted;
        },
        [&](const QString &queue) {
            print::QueueState state;
            // For StopsWithIt the queue reports itself as running until a job was submitted and as
            // stopped from then on. The look before printing passes, and the trouble shows up only
            // with the job in the queue.
            if (queue == u"Counter" && (fault == Fault::Stopped || (fault == Fault::StopsWithIt && submitted > 0))) {
                state.stopped = true;
                state.message = fault == Fault::Stopped ? s("Paused") : s("Printer is out of paper");
            }
            return state;
        },
        [&](const QString &, int) {
            print::JobStatus job;
            if (fault == Fault::Aborted) {
                job.state = print::JobStatus::State::Aborted;
                job.message = s("Job aborted due to backend errors");
            } else if (fault == Fault::StopsWithIt) {
                job.state = print::JobStatus::State::Pending;
                job.reasons = {s("printer-stopped")};
            }
            return job;
        }});
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        fault = row.fault;
        submitted = 0;
        t.connection().execute(s("DELETE FROM %1").arg(data::info(kind).master));
        t.connection().execute(s("DELETE FROM tbl_Printers"));
        insertStandardBill(kind);
        t.insert(s("tbl_Printers"), {{"PrinterType", s("Receipt")}, {"DeviceName", s(row.receiptPrinter)}});
        t.insert(s("tbl_Printers"), {{"PrinterType", s("Letter")}, {"DeviceName", s("Office")}});
        // The letter printer is selected at the start of a row, so the name checked at its end
        // tells whether the receipt printer was ever selected.
        ASSERT_TRUE(print::selectPrinter(s("Office")));
        // Receipts are not deleted between the rows and the counter goes on, so with the counter
        // starting at 1 the next receipt number is this count plus one.
        const int receiptsBefore = receipts(kind).recordCount();

        ReceivePaymentForm &f = open(kind);
        f.chkPrintReceipt->setValue(1);
        lookUp(f, "1");
        f.chkTwp->setValue(0);
        f.chkSchool->setValue(0);
        const Money due = *payments::readAmount(f.txtCTotal->Text());
        // The extra 16.55 is far beyond the tolerance of 1.00 and leads to a refund. The refund is
        // entered in a window of its own after the payment, so it shows whether the save carried
        // on past the printing trouble.
        fill(f, (due + m("16.55")).toString(2));
        const QString recnum = data::ReceiptNumber(Today, receiptsBefore + 1);
        dialogs.clear();
        // Yes confirms the payment, Yes accepts the refund, "1" is the number of copies, and OK
        // answers the message about the receipt. The driven step then fills in the refund window,
        // and the last two OKs close what follows it.
        dialogs.answer(mb::Yes).answer(mb::Yes);
        dialogs.type(s("1"));
        dialogs.answer(mb::OK);
        dialogs.drive([](Form &w) {
            auto &r = static_cast<RefundForm &>(w);
            r.txtDesc1->setText(s("OVERPAID"));
            r.cmdApplyRefund_Click();
        });
        dialogs.answer(mb::OK).answer(mb::OK);
        accept(f);

        const QString why = s(row.why).replace(s("%1"), recnum);
        const QStringList texts = dialogs.texts();
        ASSERT_GE(texts.size(), 3) << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts.contains(why)) << texts.join(u'|').toStdString();
        // The question about copies has to come before the message about the printer. indexOf
        // gives -1 for a text that was not shown, so its presence is checked first.
        const qsizetype copiesAt = texts.indexOf(s("Enter the number of receipts to print:"));
        EXPECT_GE(copiesAt, 0) << texts.join(u'|').toStdString();
        EXPECT_LT(copiesAt, texts.indexOf(why)) << texts.join(u'|').toStdString();
        EXPECT_EQ(texts.last(), s("Payment Received"));
        EXPECT_FALSE(f.billShown()); // the window cleared for the next payment
        db::Recordset written = receipts(kind);
        ASSERT_EQ(written.recordCount(), receiptsBefore + 1);
        written.moveLast();
        EXPECT_EQ(written.field(u"Recnum").toString(), recnum);
        EXPECT_EQ(written.field(u"Refund").toMoney(), m("16.55"));
        const db::Recordset refunds =
            t.connection().query(s("SELECT * FROM %1 WHERE RecNum = ?").arg(data::info(kind).refund), {recnum});
        EXPECT_EQ(refunds.recordCount(), 1); // the refund handed over all the same
        // Nothing printed elsewhere.
        EXPECT_EQ(print::currentPrinterName(), row.selected ? s("Counter") : s("Office"));
        f.Unload();
        // Qt carries out a deferred delete when control returns to the event loop. Delivering it
        // here destroys the unloaded window before the next row opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The hooks refer to local variables of this test, so they must not stay installed after it
    // returns.
    print::setQueueSystemForTesting(print::QueueSystem{});
}

// A receipt "PDF File" cannot write (a full disk) leaves nothing, and the payment saved
// is told as saved, with the folder the receipt could not be written to.
TEST_P(BothWindows, AReceiptTheDiskCannotHoldIsToldAndThePaymentStands)
{
    const BillKind kind = GetParam();
    test::SmallDisk disk(64);
    // Where such a disk cannot be mounted the test is skipped with the reason, rather than
    // reported as failed.
    if (!disk.mounted())
        GTEST_SKIP() << disk.refusal().toStdString();
    const QString folder = disk.path() + s("/PDF");
    // The folder is made before the disk is filled. This way the write of the receipt is what
    // fails, not the making of its folder.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(disk.fillLeaving(4096));
    setEnv("TAXCOLLECTOR_PDFFOLDER", folder.toUtf8());
    insertStandardBill(kind);
    t.insert(s("tbl_Printers"), {{"PrinterType", s("Receipt")}, {"DeviceName", s("PDF File")}});
    t.insert(s("tbl_Printers"), {{"PrinterType", s("Letter")}, {"DeviceName", s("PDF File")}});
    const int receiptsBefore = receipts(kind).recordCount();

    ReceivePaymentForm &f = open(kind);
    f.chkPrintReceipt->setValue(1);
    lookUp(f, "1");
    f.chkTwp->setValue(0);
    f.chkSchool->setValue(0);
    fill(f, f.txtAmount->Text());
    const QString recnum = data::ReceiptNumber(Today, receiptsBefore + 1);
    dialogs.answer(mb::Yes).type(s("1")).answer(mb::OK).answer(mb::OK);
    accept(f);
    EXPECT_EQ(dialogs.texts(), (QStringList{s("Are you sure you want to receive this payment?"),
                                            s("Enter the number of receipts to print:"),
                                            s("The payment was saved as receipt %1, but its receipt could not be "
                                              "written to %2: no space is left on the disk. Print it again from "
                                              "Reprint Receipt.")
                                                .arg(recnum, folder),
                                            s("Payment Received")}));
    EXPECT_EQ(receipts(kind).recordCount(), receiptsBefore + 1);
    // Hidden files are listed too, so a half-written or temporary file left behind would also be
    // noticed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

TEST_P(BothWindows, AReceiptStillPrintingHoldsNothingAndItsEndIsToldLater)
{
    // The queue takes the job and it waits its turn: the payment, its refund question,
    // the message and the cleared window all come at once, with no word of the job. Then
    // the job ends: printed (nothing told), thrown away for want of paper, or with no
    // record of it at the printer, told then, naming the receipt and Reprint Receipt.
    const BillKind kind = GetParam();
    const struct
    {
        const char *name;
        print::JobStatus end;
        const char *told;
    } rows[] = {
        {"printed", {print::JobStatus::State::Completed, {}, {}, {}, {}}, nullptr},
        {"no paper",
         {print::JobStatus::State::Completed, {}, {}, {s("media-empty-report"), s("media-needed-report")}, {}},
         "The document \"%2 %1\" did not print on Counter: out of paper, paper needed. Print it again from "
         "Reprint Receipt."},
        {"no record",
         {print::JobStatus::State::Completed, {}, {}, {s("cups-ipp-missing-job-history")}, {}},
         "Whether the document \"%2 %1\" printed on Counter is not known: the printer kept no record of the job. If "
         "it did not come out, print it again from Reprint Receipt."},
    };
    print::setInstalledPrintersForTesting(QStringList{s("Office"), s("Counter")});
    // A short interval between two looks at the job keeps the waiting loop below brief. The usual
    // times are set again at the end of the test.
    print::setJobFollowTimes(60000, 10);
    // The teller shows its text through MsgBox, so it lands in dialogs like the other messages and
    // can be compared there.
    print::setJobTeller(
        [](const print::SentJob &, const QString &text) { MsgBox(text, mb::Exclamation, s("Printer")); });
    bool ended = false;
    int looks = 0;
    print::JobStatus end;
    print::setQueueSystemForTesting(
        print::QueueSystem{{},
                           [&](const print::QueueJob &) { return 7; },
                           {},
                           [&](const QString &, int) {
                               ++looks;
                               // The job stays pending until a row sets ended; from then on each
                               // look returns the end of that row. Accept therefore runs with a
                               // job that is not finished.
                               return ended ? end : print::JobStatus{print::JobStatus::State::Pending, {}, {}, {}, {}};
                           }});
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ended = false;
        looks = 0;
        end = row.end;
        t.connection().execute(s("DELETE FROM %1").arg(data::info(kind).master));
        t.connection().execute(s("DELETE FROM tbl_Printers"));
        insertStandardBill(kind);
        t.insert(s("tbl_Printers"), {{"PrinterType", s("Receipt")}, {"DeviceName", s("Counter")}});
        t.insert(s("tbl_Printers"), {{"PrinterType", s("Letter")}, {"DeviceName", s("Office")}});
        const int receiptsBefore = receipts(kind).recordCount();
        ReceivePaymentForm &f = open(kind);
        f.chkPrintReceipt->setValue(1);
        lookUp(f, "1");
        f.chkTwp->setValue(0);
        f.chkSchool->setValue(0);
        const Money due = *payments::readAmount(f.txtCTotal->Text());
        fill(f, (due + m("16.55")).toString(2));
        const QString recnum = data::ReceiptNumber(Today, receiptsBefore + 1);
        dialogs.clear();
        dialogs.answer(mb::Yes).answer(mb::Yes).type(s("1")).answer(mb::OK);
        dialogs.drive([](Form &w) {
            auto &r = static_cast<RefundForm &>(w);
            r.txtDesc1->setText(s("OVERPAID"));
            r.cmdApplyRefund_Click();
        });
        dialogs.answer(mb::OK).answer(mb::OK);
        accept(f);
        const QStringList texts = dialogs.texts();
        EXPECT_EQ(looks, 1); // one look at the job as the queue took it, no wait for its end
        EXPECT_EQ(texts.last(), s("Payment Received"));
        // No text shown during Accept may speak of printing on Counter. The question about copies
        // contains "print" but not the printer's name, so both words are required before a text
        // counts as news of the job.
        for (const QString &text : texts)
            EXPECT_FALSE(text.contains(s("print"), Qt::CaseInsensitive) && text.contains(s("Counter")))
                << text.toStdString();
        EXPECT_FALSE(f.billShown());
        EXPECT_EQ(t.connection()
                      .scalar(s("SELECT COUNT(*) FROM %1 WHERE RecNum = ?").arg(data::info(kind).refund), {recnum})
                      .toInt(),
                  1);
        EXPECT_EQ(print::followedJobs(), 1);

        // Later, with the desk free, the job ends.
        dialogs.clear();
        // An answer is queued only if a message is expected. Clearing the dialogs first keeps the
        // texts of the payment out of the comparison below.
        if (row.told)
            dialogs.answer(mb::OK);
        ended = true;
        QElapsedTimer clock;
        clock.start();
        // The followed job is looked at again from the event loop, so events have to be processed
        // until it is dropped. The limit of ten seconds keeps a job that is never dropped from
        // hanging the test; the check after the loop then fails.
        while (print::followedJobs() > 0 && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(print::followedJobs(), 0);
        const QString document = kind == BillKind::RealEstate ? s("Real Estate Receipt") : s("Per Capita Receipt");
        if (row.told) {
            ASSERT_EQ(dialogs.texts().size(), 1);
            EXPECT_EQ(dialogs.texts().first(), s(row.told).arg(recnum, document));
        } else {
            EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        }
        f.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The teller, the follow times and the queue are global, and the queue's hooks refer to locals
    // of this test. All three go back to their usual state here.
    print::setJobTeller({});
    print::setJobFollowTimes(4 * 60 * 60 * 1000, 500);
    print::setQueueSystemForTesting(print::QueueSystem{});
}

TEST_F(Window, SchoolByInstalmentsTwoAndThreeWithThreeInPenalty)
{
    insertBill(BillKind::RealEstate, s("     1"), s("000001"), {100, 10, 5, 50, 0, 0, 0, 200, 0},
               {{"Payment1", 70.0},
                {"Payment2", 70.0},
                {"Payment3", 60.0},
                {"PenPayment1", 0.0},
                {"PenPayment2", 77.0},
                {"PenPayment3", 66.0},
                {"SPayFlag", s("I")},
                {"Pay1Flag", s("F")}});
    // The third due date is put before the second. On 06/15/2022 instalment 2 is then still at
    // face (due 06/30) while instalment 3 is already in penalty (due 06/10), so one payment covers
    // both periods.
    t.connection().execute(s("UPDATE Millfile SET LatePayment1Date = ?, LatePayment2Date = ?, LatePayment3Date = ? "
                             "WHERE District = '01'"),
                           {QDate(2022, 3, 31), QDate(2022, 6, 30), QDate(2022, 6, 10)});
    // The district was already loaded when the program opened, so the new dates count only after
    // this. It has to happen, like the change of today's date, before the window is opened.
    reloadDistrict();
    core::setToday(QDate(2022, 6, 15));
    auto &f = instance<frmREReceivePayment>();
    lookUp(f, "1");
    EXPECT_FALSE(f.fraInstallments->isHidden());
    EXPECT_FALSE(f.chkPay1->isEnabled());
    EXPECT_EQ(f.chkPay2->Value(), 1); // the next unpaid instalment, ticked by itself
    EXPECT_EQ(f.txtInstDFP2->Text(), s("F"));
    EXPECT_EQ(f.txtInstDFP3->Text(), s("P"));
    EXPECT_EQ(f.txtPayment3->Text(), s("$66.00"));
    EXPECT_EQ(f.lblInstPeriod->Caption(), s("FACE"));
    EXPECT_EQ(f.paymentBackColor(2), QColor(0, 255, 0));
    f.chkCounty->setValue(0);
    f.chkTwp->setValue(0);
    f.chkPay3->setValue(1);
    // With county and municipality unticked, the amount is instalment 2 at face plus instalment 3
    // in penalty: 70 + 66 = 136.
    EXPECT_EQ(f.txtAmount->Text(), s("$136.00"));
    // Unticking instalment 2 takes 3 with it; ticking them again in order works.
    f.chkPay2->setValue(0);
    EXPECT_EQ(f.chkPay3->Value(), 0);
    f.chkPay2->setValue(1);
    f.chkPay3->setValue(1);
    fill(f, s("136"));
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);

    db::Recordset r = receipts(BillKind::RealEstate);
    ASSERT_EQ(r.recordCount(), 1);
    // Face and penalty are split again in the receipt. School is the faces 70 + 60 = 130 and
    // PSchool the extra 66 - 60 = 6, and PenPayment3 holds the same 6, not the 66 that was paid.
    const std::pair<const char *, const char *> money[] = {
        {"School", "130"},    {"DSchool", "0"},     {"PSchool", "6"},   {"Sch1Face", "0"},  {"DSch1Face", "0"},
        {"PSch1Face", "0"},   {"Payment1", "0"},    {"Payment2", "70"}, {"Payment3", "60"}, {"PenPayment1", "0"},
        {"PenPayment2", "0"}, {"PenPayment3", "6"}, {"County", "0"},    {"Twp", "0"},       {"Overage", "0"}};
    for (const auto &[col, value] : money)
        EXPECT_EQ(r.field(s(col)).toMoney(), m(value)) << col;
    const std::pair<const char *, const char *> flags[] = {
        {"SPayFlag", "I"}, {"Pay1Flag", " "}, {"Pay2Flag", "F"}, {"Pay3Flag", "P"}, {"CPayFlag", " "}};
    for (const auto &[col, value] : flags)
        EXPECT_EQ(r.field(s(col)).toString(), s(value)) << col;
    // The receipt has a blank for instalment 1, which this payment did not cover, whereas the
    // master keeps the F of the earlier payment and gains F and P for the other two.
    EXPECT_EQ(masterFlag(BillKind::RealEstate, "SPayFlag"), s("I"));
    EXPECT_EQ(masterFlag(BillKind::RealEstate, "Pay1Flag"), s("F"));
    EXPECT_EQ(masterFlag(BillKind::RealEstate, "Pay2Flag"), s("F"));
    EXPECT_EQ(masterFlag(BillKind::RealEstate, "Pay3Flag"), s("P"));
    EXPECT_EQ(masterFlag(BillKind::RealEstate, "CPayFlag"), s(" "));
}

struct ToleranceCase
{
    const char *name;
    BillKind kind;
    const char *delta; ///< amount received minus amount due
    int answer;        ///< to the tolerance question (0: none asked)
    // A text that has to appear somewhere among the dialogs. For a refused or declined payment it
    // is the message at the end instead of the question.
    const char *question;
    const char *overage, *refund;
    bool written;
};

// Combines the window fixture with its own table of cases, so the same differences that the rule
// tests judge also go through the window and into the database.
struct Tolerances : Window, ::testing::WithParamInterface<ToleranceCase>
{
};

TEST_P(Tolerances, OverageUnderageRefundAndRefusal)
{
    const ToleranceCase &c = GetParam();
    insertStandardBill(c.kind);
    ReceivePaymentForm &f = open(c.kind);
    lookUp(f, "1");
    f.chkTwp->setValue(0);
    f.chkSchool->setValue(0);
    const Money due = *payments::readAmount(f.txtCTotal->Text());
    fill(f, (due + m(c.delta)).toString(2));
    // The answers are queued as far as the case needs them: the confirmation, then the tolerance
    // question if there is one, then the refund window and its closing message if money goes back,
    // and at last the final message.
    dialogs.answer(mb::Yes);
    if (c.answer)
        dialogs.answer(c.answer);
    if (c.written && !Money::parse(s(c.refund))->isZero()) {
        dialogs.drive([](Form &w) {
            auto &r = static_cast<RefundForm &>(w);
            r.txtDesc1->setText(s("OVERPAID"));
            r.cmdApplyRefund_Click();
        });
        dialogs.answer(mb::OK); // the whole refund applied
    }
    dialogs.answer(mb::OK); // "Payment Received", the refusal or "Payment NOT applied."
    accept(f);
    if (*c.question) {
        EXPECT_TRUE(dialogs.texts().contains(s(c.question))) << dialogs.texts().join(s(" | ")).toStdString();
    }
    const db::Recordset r = receipts(c.kind);
    ASSERT_EQ(r.recordCount(), c.written ? 1 : 0);
    // The counter and the master's flag have to move together with the receipt. A payment refused
    // or declined uses up no number and leaves the flag blank.
    EXPECT_EQ(counter(c.kind), c.written ? 2 : 1);
    EXPECT_EQ(masterFlag(c.kind, "CPayFlag"), c.written ? s("D") : s(" "));
    if (c.written) {
        EXPECT_EQ(r.field(u"Overage").toMoney(), m(c.overage));
        EXPECT_EQ(r.field(u"Refund").toMoney(), m(c.refund));
        EXPECT_FALSE(f.billShown());
        if (!m(c.refund).isZero()) {
            const db::Recordset refunds = t.connection().query(s("SELECT * FROM %1").arg(data::info(c.kind).refund));
            ASSERT_EQ(refunds.recordCount(), 1);
            EXPECT_EQ(refunds.field(u"RecNum").toString(), r.field(u"Recnum").toString());
        }
    } else {
        EXPECT_TRUE(f.billShown()); // the bill stays on screen
        EXPECT_FALSE(f.ButtonPressed);
    }
}

// With 112.70 due on the real-estate bill, -1.00 means 111.70 received and is still taken as an
// underage, while -1.01 means 111.69 and is refused. On the per-capita bill 5 more than 14.70 goes
// beyond the tolerance and has to create one refund row that carries the receipt's number.
INSTANTIATE_TEST_SUITE_P(
    Receive, Tolerances,
    ::testing::Values(ToleranceCase{"REExact", BillKind::RealEstate, "0", 0, "", "0", "0", true},
                      ToleranceCase{"REOverageInside", BillKind::RealEstate, "1.00", mb::Yes,
                                    "Do you want to apply an overage of  $1.00 ?", "1", "0", true},
                      ToleranceCase{"RERefundBeyond", BillKind::RealEstate, "1.01", mb::Yes,
                                    "Do you want to apply a refund of $1.01 ?", "0", "1.01", true},
                      ToleranceCase{"REUnderage", BillKind::RealEstate, "-1.00", mb::Yes,
                                    "Do you want to apply an underage of  -$1.00 ?", "-1", "0", true},
                      ToleranceCase{"REOutsideRefused", BillKind::RealEstate, "-1.01", 0,
                                    "Payment must be within $1.00 of total due.", "0", "0", false},
                      ToleranceCase{"REOverageDeclined", BillKind::RealEstate, "0.50", mb::No, "Payment NOT applied.",
                                    "0", "0", false},
                      ToleranceCase{"PCExact", BillKind::PerCapita, "0", 0, "", "0", "0", true},
                      ToleranceCase{"PCRefundBeyond", BillKind::PerCapita, "5", mb::Yes,
                                    "Do you want to apply a refund of $5.00 ?", "0", "5", true},
                      ToleranceCase{"PCUnderage", BillKind::PerCapita, "-0.5", mb::Yes,
                                    "Do you want to apply an underage of  -$0.50 ?", "-0.5", "0", true},
                      ToleranceCase{"PCOutsideRefused", BillKind::PerCapita, "-2", 0,
                                    "Payment must be within $1.00 of total due.", "0", "0", false}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_P(BothWindows, AFailureInTheMiddleOfAcceptLeavesTheDatabaseAsItWas)
{
    TAX_SQLITE_ONLY("fault injection through a trigger");
    const BillKind kind = GetParam();
    const data::KindInfo &k = data::info(kind);
    insertStandardBill(kind);
    // The trigger makes the insert of the receipt fail from inside the database, in the middle of
    // the save. The receipt table, the counter and the master's flag must then all read as before,
    // and the bill stays on screen so that the collector can try again.
    t.connection().execute(
        s("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END").arg(k.receipt));
    ReceivePaymentForm &f = open(kind);
    lookUp(f, "1");
    fill(f, f.txtAmount->Text());
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(mb::iconOf(dialogs.shown()[1].style), mb::Critical);
    EXPECT_TRUE(dialogs.shown()[1].text.contains(s("disk full")));
    EXPECT_EQ(receipts(kind).recordCount(), 0);
    EXPECT_EQ(counter(kind), 1);
    EXPECT_EQ(masterFlag(kind, "CPayFlag"), s(" "));
    EXPECT_TRUE(f.billShown());
    EXPECT_FALSE(f.ButtonPressed);
}

// A commit the disk refuses (SQLite then rolls the payment back by itself) is told in the
// program's words with the folder, and leaves nothing. The window's connection is out of
// that transaction afterwards: a payment refused because its bill changed elsewhere leaves
// the counter as it was, and the next payment is told saved and is saved.
TEST_P(BothWindows, AfterACommitTheDiskRefusedThePaymentsAreToldAsTheyAre)
{
    TAX_SQLITE_ONLY("the database file's own writes refused");
    const BillKind kind = GetParam();
    // Three bills are needed: one for the refused commit, one for the payment refused afterwards,
    // and one for the payment that succeeds.
    for (const char *bill : {"     1", "     2", "     3"})
        insertStandardBill(kind, s(bill), s("00000") + s(bill).trimmed());
    ReceivePaymentForm &f = open(kind);
    lookUp(f, "1");
    fill(f, f.txtAmount->Text());
    dialogs.answer(mb::Yes).answer(mb::OK);
    {
        // The limit on file writes holds for this inner block only. It has to be gone before the
        // checks below, since the next payments must be able to write again.
        test::FileLimit full(1);
        accept(f);
    }
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[1].text,
              s("The Tax Collector database could not be written to %1: the disk reported an error. Nothing was "
                "saved.")
                  .arg(QDir::toNativeSeparators(QFileInfo(t.path()).absolutePath())));
    EXPECT_EQ(receipts(kind).recordCount(), 0);
    EXPECT_EQ(counter(kind), 1);
    EXPECT_EQ(masterFlag(kind, "CPayFlag"), s(" "));

    f.cmdClearScreen_Click();
    lookUp(f, "2");
    fill(f, f.txtAmount->Text());
    // The bill is marked as paid after it was looked up, so the window still shows the old state
    // and Accept has to find the change in the database. If the connection were still inside the
    // earlier transaction, part of this attempt could survive, and the counter would show it.
    t.connection().execute(s("UPDATE %1 SET CPayFlag = 'F' WHERE BillNo = ?").arg(data::info(kind).master),
                           {s("     2")});
    dialogs.clear();
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    EXPECT_EQ(receipts(kind).recordCount(), 0);
    EXPECT_EQ(counter(kind), 1) << dialogs.texts().join(u'|').toStdString();

    f.cmdClearScreen_Click();
    lookUp(f, "3");
    fill(f, f.txtAmount->Text());
    dialogs.clear();
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    EXPECT_EQ(dialogs.texts(),
              (QStringList{s("Are you sure you want to receive this payment?"), s("Payment Received")}));
    ASSERT_EQ(receipts(kind).recordCount(), 1);
    // The two failed payments used up no number, so the third bill gets the first one.
    EXPECT_EQ(receipts(kind).field(u"Recnum").toString(), s("202204150001"));
    EXPECT_EQ(counter(kind), 2);
    EXPECT_EQ(masterFlag(kind, "CPayFlag", "     3"), s("D"));
}

TEST_P(BothWindows, ReceiptCounterAt9999IsTakenAndAt10000Refused)
{
    const BillKind kind = GetParam();
    const data::KindInfo &k = data::info(kind);
    insertStandardBill(kind);
    insertStandardBill(kind, s("     2"), s("000002"));
    // The number has four digits in Recnum. 9999 still fits and gives 202204159999; the counter
    // then stands at 10000, which would need a fifth digit, so the next payment is refused and
    // writes nothing.
    t.connection().execute(s("UPDATE %1 SET ReceiptNum = 9999").arg(k.receiptNum));
    ReceivePaymentForm &f = open(kind);
    lookUp(f, "1");
    fill(f, f.txtAmount->Text());
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    ASSERT_EQ(receipts(kind).recordCount(), 1);
    EXPECT_EQ(receipts(kind).field(u"Recnum").toString(), s("202204159999"));
    EXPECT_EQ(counter(kind), 10000);

    lookUp(f, "2");
    fill(f, f.txtAmount->Text());
    dialogs.clear();
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[1].text, data::receiptCounterFullMessage());
    EXPECT_EQ(dialogs.shown()[1].title, s("Receive Payment"));
    EXPECT_EQ(receipts(kind).recordCount(), 1);
    EXPECT_EQ(counter(kind), 10000);
    EXPECT_EQ(masterFlag(kind, "CPayFlag", "     2"), s(" "));
    EXPECT_TRUE(f.billShown());
}

TEST_P(BothWindows, TheAmountsFollowTheDateStoredInTheReceipt)
{
    const BillKind kind = GetParam();
    insertStandardBill(kind);
    ReceivePaymentForm &f = open(kind);
    lookUp(f, "1");
    f.chkTwp->setValue(0);
    f.chkSchool->setValue(0);
    // A penalty-period date typed after "Change Date", Accept pressed without leaving the box.
    f.cmdDate_Click();
    // While this flag is set, the box's own check on losing the focus keeps quiet. The new date is
    // in the box but has not been checked there, and Accept has to take it up itself.
    f.ButtonPressed = true;
    f.txtDate->setText(s("7/5/2022"));
    f.ButtonPressed = false;
    // The county part with 10% added: 115 gives 126.50 and 15 gives 16.50. If Accept still worked
    // with the discount amounts, 126.50 against 112.70 would bring up a refund question, so the
    // two plain dialogs and the overage of 0 show that the due was worked out again.
    const QString penaltyDue = kind == BillKind::RealEstate ? s("126.50") : s("16.50");
    fill(f, penaltyDue);
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    EXPECT_EQ(dialogs.texts(),
              (QStringList{s("Are you sure you want to receive this payment?"), s("Payment Received")}));
    const db::Recordset r = receipts(kind);
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.field(u"RDate").toDate(), QDate(2022, 7, 5));
    EXPECT_EQ(r.field(u"CPayFlag").toString(), s("P"));
    const bool re = kind == BillKind::RealEstate;
    EXPECT_EQ(r.field(re ? u"PCounty" : u"PCPerCapita").toMoney(), re ? m("10") : m("1"));
    EXPECT_EQ(r.field(re ? u"DCounty" : u"DCPerCapita").toMoney(), Money());
    EXPECT_EQ(r.field(u"Overage").toMoney(), Money());
}

TEST_P(BothWindows, FieldChecksOnLeavingTheBoxes)
{
    const BillKind kind = GetParam();
    insertStandardBill(kind);
    ReceivePaymentForm &f = open(kind);
    lookUp(f, "1");
    const struct
    {
        const char *typed, *message;
    } amounts[] = {{"abc", "Invalid Payment Amount"},
                   {"", "Invalid Payment Amount"},
                   {"-5", "Payment Amount Must Be Greater Than Zero"},
                   {"0", "Payment Amount Must Be Greater Than Zero"},
                   // More than the receipt can print.
                   {"99,999,999,999", "Payment Amount Must Not Be More Than $999,999,999.99"},
                   {"1000000000", "Payment Amount Must Not Be More Than $999,999,999.99"}};
    // The title is the same for all refused amounts, so the message alone tells them apart. The
    // limit of $999,999,999.99 is itself allowed, as the entry after the loop shows.
    for (const auto &a : amounts) {
        dialogs.clear();
        dialogs.answer(mb::OK);
        f.txtAmount->setText(s(a.typed));
        f.txtAmount_LostFocus();
        ASSERT_EQ(dialogs.shown().size(), 1) << a.typed;
        EXPECT_EQ(dialogs.shown()[0].text, s(a.message));
        EXPECT_EQ(dialogs.shown()[0].title, s("Enter Payment Amount"));
    }
    f.txtAmount->setText(s("999999999.99")); // the most the receipt prints
    f.txtAmount_LostFocus();
    EXPECT_EQ(f.txtAmount->Text(), s("$999,999,999.99"));
    f.txtAmount->setText(s("1500.5"));
    f.txtAmount_LostFocus();
    EXPECT_EQ(f.txtAmount->Text(), s("$1,500.50"));
    // The shortcut is matched without the blanks around it, so " mo " is expanded too. MONEY ORDER
    // ends in a blank so that a number can follow it. A text that is no shortcut stays as typed.
    for (const auto &[typed, expanded] : {std::pair{"c", "CASH"}, {" mo ", "MONEY ORDER "}, {"chk", "chk"}}) {
        f.txtChecknum->setText(s(typed));
        f.txtChecknum_LostFocus();
        EXPECT_EQ(f.txtChecknum->Text(), s(expanded));
    }
    // A button pressed with the mouse keeps the box quiet.
    f.ButtonPressed = true;
    f.txtAmount->setText(s("abc"));
    // No answer is queued for this call: the flag has to keep the check from showing a message
    // although the amount cannot be read.
    f.txtAmount_LostFocus();
    f.ButtonPressed = false;
    // Accept checks it again: "o" becomes the owner's name only, "c" becomes CASH.
    f.txtPayor->setText(s("o"));
    f.txtChecknum->setText(s("c"));
    dialogs.clear();
    dialogs.answer(mb::OK);
    accept(f);
    EXPECT_EQ(f.txtPayor->Text(), s("SMITH JOHN"));
    // On leaving the payor box, "o" fills the address boxes as well; the expansion at Accept
    // writes the name and leaves the address empty.
    EXPECT_TRUE(f.txtPAddr1->Text().isEmpty());
    EXPECT_EQ(f.txtChecknum->Text(), s("CASH"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("Invalid Payment Amount"));
    EXPECT_FALSE(f.ButtonPressed);
}

// Each BothWindows test runs once per kind of bill, and the suffix RE or PC in its name tells
// which window failed.
INSTANTIATE_TEST_SUITE_P(Receive, BothWindows, ::testing::Values(BillKind::RealEstate, BillKind::PerCapita),
                         [](const auto &row) { return kindName(row.param).toStdString(); });

// A driving window (query, scan) calls the lookup while the bill box still holds the
// focus: the lookup closes the box, the focus moves on, and the lookup must not run
// itself again through that box's LostFocus.
struct DrivenLookup : test::ProgramTest, ::testing::WithParamInterface<BillKind>
{
    // Uses the larger demo database instead of the minimal seed, so the bill number is not known
    // beforehand and has to be queried.
    test::TestDatabase t;
    void SetUp() override
    {
        ProgramTest::SetUp();
        core::setToday(QDate(2022, 4, 20));
        data::makeDemoDatabase(t.connection(), {data::MinDemoParcels, data::MinDemoPerCapita, 7});
        openProgram(t);
    }
};

TEST_P(DrivenLookup, WithTheFocusOnTheBillBoxShowsTheBillOnce)
{
    const data::KindInfo &k = data::info(GetParam());
    // Takes the first bill that is not adjusted, whose county part is unpaid and whose first levy
    // is above 0. Such a bill can be paid, so the lookup has no reason to refuse it or to show a
    // message.
    const QString bill = t.connection()
                             .scalar(s("SELECT BillNo FROM %1 WHERE AdjFlag = ' ' AND CPayFlag = ' ' AND %2 > 0 "
                                       "ORDER BY BillNo")
                                         .arg(k.master, k.levyLines.first().face))
                             .toString();
    ASSERT_FALSE(bill.isEmpty());
    ReceivePaymentForm &f = GetParam() == BillKind::RealEstate
                                ? static_cast<ReceivePaymentForm &>(instance<frmREReceivePayment>())
                                : instance<frmPCReceivePayment>();
    f.Show();
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    f.txtBillNo->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(f.txtBillNo->hasFocus());
    f.txtBillNo->setText(bill.trimmed());
    // The handler is called while the box still has the focus. During the lookup the box is closed
    // and loses the focus, which would call the same handler once more. The checks below ask that
    // the bill is shown, its number formatted once, and no message comes up.
    f.txtBillNo_LostFocus();
    EXPECT_TRUE(f.billShown());
    EXPECT_EQ(f.txtBillNo->Text(), bill);
    EXPECT_FALSE(f.txtName->Text().isEmpty());
    EXPECT_TRUE(f.cmdAccept->isEnabled());
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Receive, DrivenLookup, ::testing::Values(BillKind::RealEstate, BillKind::PerCapita),
                         [](const auto &row) { return kindName(row.param).toStdString(); });

} // namespace
