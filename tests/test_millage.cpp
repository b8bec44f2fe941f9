// The millage windows and their rules: the billing-date calculator, the key checks,
// the county, township and school saves, the Act 1 override columns, Print Screen and
// the activation that looks the year up again.

#include "countymillage.h"
#include "dates.h"
#include "dialogs.h"
#include "form.h"
#include "frmMaintainMillagesCounty.h"
#include "frmMaintainMillagesSchool.h"
#include "frmMaintainMillagesTownship.h"
#include "frmMessage.h"
#include "printers.h"
#include "programtest.h"
#include "publicvariables.h"
#include "recordingsurface.h"
#include "schoolmillage.h"
#include "testdb.h"
#include "townshipmillage.h"

#include <QApplication>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>

using namespace millage;

namespace {

// Decodes a narrow literal as UTF-8. Column names, typed texts and expected messages go through
// it, so the comparisons below are between QStrings and not between a QString and raw bytes.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// The school's name is the key that ties the tests together: seedSchoolMunicipalities() gives it
// to 02/1, and lookUpSchool() and writeSchool() find a school's municipalities by it. It must
// equal the name the minimal seed gives 01/1, since the school window is expected to show it in
// its list.
const QString School = s("Test Area School District");

/// Every column of the rows a condition selects, as text, in key order.
QList<QStringList> snapshot(db::Connection &c, const QString &where, const db::Params &params = {})
{
    QList<QStringList> out;
    // The ORDER BY lets two snapshots be compared with ==. Without it the database may return the
    // same rows in another order after an update, and an unchanged table would look changed. The
    // condition is pasted into the statement as text; only the values in `params` are bound.
    const db::Recordset rs =
        c.query(s("SELECT * FROM Millfile WHERE ") + where + s(" ORDER BY District, Ward, TaxYear"), params);
    for (const auto &row : rs.rows()) {
        QStringList fields;
        for (const db::Value &v : row)
            fields << v.toString();
        out << fields;
    }
    return out;
}

// The fixture for tests that need windows or a seeded database. GoogleTest builds a new one for
// each test, so `t` is a fresh database and no test sees rows another one saved. The dialogs and
// openProgram() come from ProgramTest.
struct MillageTest : test::ProgramTest
{
    test::TestDatabase t;

    void SetUp() override
    {
        ProgramTest::SetUp();
        // Later numbers rest on this seed. It holds two Millfile rows, both of 2022: the county's
        // 00/0 with a rate of 4.5 and early billing, and 01/1, "Test Township", with TMR 1.5, SMR
        // 20, a tolerance of 1.00 and early school billing. Changing the seed means recounting the
        // rows expected below.
        t.seedMinimal();
    }

    db::Connection &c() { return t.connection(); }

    // Reads the row from the database at the moment of the call, so a test sees what was stored
    // and not what a window still holds. A key that is not on file gives a recordset at eof, which
    // callers check where the row may be missing.
    db::Recordset row(const char *district, const char *ward, const char *year)
    {
        return readMillfileRow(c(), {s(district), s(ward), s(year)});
    }

    /// The last box shown, as "title: text".
    QString lastBox() const
    {
        // The empty case needs its own branch because last() on an empty list is not allowed. It
        // also lets the text be streamed into a failure message when no box came up.
        return dialogs.shown().isEmpty() ? QString()
                                         : dialogs.shown().last().title + s(": ") + dialogs.shown().last().text;
    }

    /// Fills a frame's dates from a mail date with its calculator.
    static void figure(TextBox *mail, CommandButton *calc, const char *date)
    {
        // Goes through the box and the button, not straight to figureDates(), so the window's own
        // path from the press to the seven boxes is covered. Callers pass valid dates only: an
        // invalid one brings up a message box, which needs an answer given beforehand.
        mail->setText(s(date));
        calc->pressFromKeyboard();
    }

    /// A second municipality of the school, and a third of another school with its own row.
    void seedSchoolMunicipalities()
    {
        // Only the municipality is added here; 02/1 gets no Millfile row. A school save for 2022
        // therefore has one row to update, 01/1, and one to insert, 02/1. A test that wants the
        // second row on file adds it itself.
        t.insert(s("tbl_Twpboro"), {{"District", s("02")},
                                    {"Ward", s("1")},
                                    {"Twpboro", s("Second Borough")},
                                    {"BTFlag", s("B")},
                                    {"SchoolName", School},
                                    {"SchoolID", s("01")}});
        t.insert(s("tbl_Twpboro"), {{"District", s("03")},
                                    {"Ward", s("1")},
                                    {"Twpboro", s("Other City")},
                                    {"BTFlag", s("C")},
                                    {"SchoolName", s("Other School District")},
                                    {"SchoolID", s("02")}});
        // This row has two uses. A save for the first school must leave its SMR of 30 alone, while
        // a county save must put the county's letter on it, because that letter goes onto the rows
        // of the year whatever their school.
        t.insert(
            s("Millfile"),
            {{"District", s("03")}, {"Ward", s("1")}, {"TaxYear", s("2022")}, {"SMR", 30.0}, {"BillSchool", s("L")}});
        // The two rows of 2021, this one and the county's below, show that a save for 2022 stays
        // within its year: tests take a snapshot of them before the save and compare it
        // afterwards.
        t.insert(s("Millfile"), {{"District", s("01")},
                                 {"Ward", s("1")},
                                 {"TaxYear", s("2021")},
                                 {"SMR", 19.0},
                                 {"BillCounty", s("E")},
                                 {"MailDate", QDate(2021, 3, 1)}});
        t.insert(
            s("Millfile"),
            {{"District", s("00")}, {"Ward", s("0")}, {"TaxYear", s("2021")}, {"SMR", 4.0}, {"BillCounty", s("E")}});
    }
};

// --- The billing-date calculator ------------------------------------------------------

struct CalculatorCase
{
    // `name` becomes the last part of the test's name, so it must be unique in its list and made
    // of letters, digits and underscores. The same holds for the other case structs below.
    const char *name, *mail;
    BillingDates expected;
};

class FigureDatesTest : public ::testing::TestWithParam<CalculatorCase>
{
};

TEST_P(FigureDatesTest, FiguresEveryDateFromTheMailDate)
{
    // The expected dates follow one chain. For 3/1/2022 the penalty-free face period starts two
    // months on, 5/1, and the discount ends the day before, 4/30. The penalty starts two months
    // after that, 7/1, so face 2 is 6/30. The last day is 12/31 of the mail date's year and the
    // tax claim is the day after.
    const CalculatorCase &c = GetParam();
    const std::optional<BillingDates> d = figureDates(s(c.mail));
    // This has to stop the test: the lines below dereference the optional, which is undefined when
    // it is empty.
    ASSERT_TRUE(d);
    // The dates are held as text, so these comparisons check the spelling as well as the day:
    // "03/01/2022" must come back as "3/1/2022".
    EXPECT_EQ(d->mail, c.expected.mail);
    EXPECT_EQ(d->disc, c.expected.disc);
    EXPECT_EQ(d->face1, c.expected.face1);
    EXPECT_EQ(d->face2, c.expected.face2);
    EXPECT_EQ(d->pen, c.expected.pen);
    EXPECT_EQ(d->last, c.expected.last);
    EXPECT_EQ(d->tax, c.expected.tax);
}

// Expected: mail, discount, face 1, face 2, penalty, last day, tax claim.
INSTANTIATE_TEST_SUITE_P(
    Millage, FigureDatesTest,
    ::testing::Values(CalculatorCase{"EndOfJanuary",
                                     "1/31/2022",
                                     {s("1/31/2022"), s("3/30/2022"), s("3/31/2022"), s("5/30/2022"), s("5/31/2022"),
                                      s("12/31/2022"), s("1/1/2023")}},
                      // Leading zeros go: the mail date is rewritten before the others are figured.
                      CalculatorCase{"LeadingZeros",
                                     "03/01/2022",
                                     {s("3/1/2022"), s("4/30/2022"), s("5/1/2022"), s("6/30/2022"), s("7/1/2022"),
                                      s("12/31/2022"), s("1/1/2023")}},
                      // The penalty counts from the face date (2/28 + 2 months), not from the mail date;
                      // the last day to pay is in the mail date's year, before the first face day.
                      CalculatorCase{"December",
                                     "12/31/2022",
                                     {s("12/31/2022"), s("2/27/2023"), s("2/28/2023"), s("4/27/2023"), s("4/28/2023"),
                                      s("12/31/2022"), s("1/1/2023")}},
                      CalculatorCase{"LeapYear",
                                     "12/30/2023",
                                     {s("12/30/2023"), s("2/28/2024"), s("2/29/2024"), s("4/28/2024"), s("4/29/2024"),
                                      s("12/31/2023"), s("1/1/2024")}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(FigureDates, AMailDateThatIsNoDateFiguresNothing)
{
    // Each text is wrong in its own way: February 30 has the right shape but is no day, one is
    // empty, "3/1" has no year, "abc" has no digits, and "2022/03/01" puts the year first.
    for (const char *text : {"02/30/2022", "", "3/1", "abc", "2022/03/01"})
        EXPECT_FALSE(figureDates(s(text))) << text;
}

TEST(TaxYear, NumbersFrom1900To2100)
{
    // Both ends of the range count as tax years, so 1900 and 2100 pass while 1899 and 2101 just
    // miss.
    for (const char *year : {"1900", "2022", "2100"})
        EXPECT_TRUE(isTaxYear(s(year))) << year;
    // "-200" has the four characters of a year but is no year, and "2O22" holds the letter O in
    // place of a zero. A check of length or of the first digit alone would let them through.
    for (const char *year : {"1899", "2101", "20x2", "", "-200", "2O22"})
        EXPECT_FALSE(isTaxYear(s(year))) << year;
}

// Each form keeps its own message; an invalid mail date changes no box of either frame.
TEST_F(MillageTest, AnInvalidMailDateChangesNoBoxAndEachFormSaysItsOwnWay)
{
    openProgram(t);
    struct Frame
    {
        // The order matters: the mail date comes first, because the check below types into
        // boxes[0] and expects the focus there, and treats boxes 1 to 6 as the figured dates.
        MillageForm::DateBoxes boxes;
        CommandButton *calc;
        QString message;
    };
    const auto check = [&](Form &f, const std::vector<Frame> &frames) {
        for (const Frame &fr : frames) {
            // A known text goes into the seven boxes first, so that even a box cleared by the
            // calculator would show up as a change. The mail date then gets a text with month 13.
            for (TextBox *b : fr.boxes)
                b->setText(s("as typed"));
            fr.boxes[0]->setText(s("13/01/2022"));
            // The answer is given before the press, because the message box opens and closes while
            // the press is still running. The same order is used wherever a box is expected.
            dialogs.answer(mb::OK);
            fr.calc->pressFromKeyboard();
            EXPECT_EQ(lastBox(), s("Enter Millage Dates: ") + fr.message);
            EXPECT_EQ(f.focusWidget(), fr.boxes[0]);
            EXPECT_EQ(fr.boxes[0]->Text(), s("13/01/2022"));
            for (size_t i = 1; i < 7; ++i)
                EXPECT_EQ(fr.boxes[i]->Text(), s("as typed")) << fr.message.toStdString() << " " << i;
        }
    };

    auto &county = instance<frmMaintainMillagesCounty>();
    county.Show();
    check(county, {{{county.txtMailDate, county.txtDiscDate, county.txtFaceDate1, county.txtFaceDate2,
                     county.txtPenDate, county.txtLastDate, county.txtTaxDate},
                    county.cmdCalcDates,
                    s("Mail Date Must Be A Valid Date")},
                   {{county.txtPCMailDate, county.txtPCDiscDate, county.txtPCFaceDate1, county.txtPCFaceDate2,
                     county.txtPCPenDate, county.txtPCLastDate, county.txtPCTaxDate},
                    county.cmdCalcDatesPC,
                    s("Mail Date Must Be A Valid Date")}});
    county.Unload();

    auto &twp = instance<frmMaintainMillagesTownship>();
    twp.Show();
    check(twp, {{{twp.txtMailDate, twp.txtDiscDate, twp.txtFaceDate1, twp.txtFaceDate2, twp.txtPenDate, twp.txtLastDate,
                  twp.txtTaxDate},
                 twp.cmdCalcDates,
                 s("Real Estate Billing Mail Date Must Be A Valid Date")},
                {{twp.txtPCMailDate, twp.txtPCDiscDate, twp.txtPCFaceDate1, twp.txtPCFaceDate2, twp.txtPCPenDate,
                  twp.txtPCLastDate, twp.txtPCTaxDate},
                 twp.cmdCalcDatesPC,
                 s("Per Capita Billing Mail Date Must Be A Valid Date")}});

    // A valid mail date in one frame leaves the other alone.
    figure(twp.txtPCMailDate, twp.cmdCalcDatesPC, "03/01/2022");
    EXPECT_EQ(twp.txtPCMailDate->Text(), s("3/1/2022"));
    EXPECT_EQ(twp.txtPCFaceDate1->Text(), s("5/1/2022"));
    // The real-estate boxes still hold the text that check() put there, so a per-capita calculator
    // that wrote into the wrong frame would be seen here.
    EXPECT_EQ(twp.txtDiscDate->Text(), s("as typed"));
}

// --- The key checks --------------------------------------------------------------------

struct YearCase
{
    // `form` picks the window; a text other than "county" or "township" means the school.
    // `message` is the whole "title: text" as lastBox() gives it, and the test also works out the
    // state of the boxes from it.
    const char *name, *form, *year, *message;
};

// MillageTest is already a GoogleTest fixture, so only the parameter interface is added. Deriving
// from TestWithParam instead would bring in a second copy of the Test base. The other window tests
// with parameters do the same.
class TaxYearKeyTest : public MillageTest, public ::testing::WithParamInterface<YearCase>
{
};

TEST_P(TaxYearKeyTest, TheYearBoxTakesNumbersFrom1900To2100)
{
    const YearCase &y = GetParam();
    openProgram(t);
    Form *form = nullptr;
    TextBox *year = nullptr;
    CommandButton *accept = nullptr;
    // The three windows are separate classes, so the pointers and this function carry what the
    // common part needs: the form, its year box, its Accept button and its lookup.
    std::function<void()> lookUp;
    if (qstrcmp(y.form, "county") == 0) {
        auto &f = instance<frmMaintainMillagesCounty>();
        f.Show();
        // Showing the window has already looked up the program's year, 2022, and a loaded row
        // locks the year box. Clear Screen opens the key again so that the case's own year can be
        // typed.
        f.cmdClearScreen_Click();
        form = &f, year = f.txtTaxYear, accept = f.cmdAccept;
        // `f` is itself a reference, so the lambda refers to the window and not to a local of this
        // block. It can still be called after the block has ended.
        lookUp = [&f] { f.txtTaxYear_LostFocus(); };
    } else if (qstrcmp(y.form, "township") == 0) {
        auto &f = instance<frmMaintainMillagesTownship>();
        f.Show();
        f.cmdClearScreen_Click();
        // The township's key has three parts. A valid district and ward must be in place before
        // the year is looked up; otherwise the lookup could not reach the messages these cases are
        // about.
        f.txtDistrict->setText(s("01"));
        f.txtWard->setText(s("1"));
        form = &f, year = f.txtTaxYear, accept = f.cmdAccept;
        lookUp = [&f] { f.txtTaxYear_LostFocus(); };
    } else {
        auto &f = instance<frmMaintainMillagesSchool>();
        f.Show();
        f.cmdClearScreen_Click();
        f.cboSchoolDistrict->setListIndex(0);
        form = &f, year = f.txtTaxYear, accept = f.cmdAccept;
        lookUp = [&f] { f.txtTaxYear_LostFocus(); };
    }
    ASSERT_TRUE(form->isLoaded());
    EXPECT_TRUE(dialogs.shown().isEmpty()) << "the activation's own lookup of 2022 is silent";

    year->setText(s(y.year));
    dialogs.answer(mb::OK);
    lookUp();
    EXPECT_EQ(lastBox(), s(y.message));
    // The message tells which of three outcomes to expect. "Invalid Tax Year" refuses the year and
    // empties the box. "Must Be Added First" takes the year but loads nothing. With the remaining
    // message a new row is started: Accept is enabled and the year box is locked, so the key
    // cannot change under the data.
    const bool refused = QString::fromUtf8(y.message).contains(u"Invalid Tax Year");
    const bool loaded = !refused && !QString::fromUtf8(y.message).contains(u"Must Be Added First");
    EXPECT_EQ(accept->isEnabled(), loaded);
    EXPECT_EQ(year->isEnabled(), !loaded);
    if (refused) {
        EXPECT_TRUE(year->Text().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Millage, TaxYearKeyTest,
    ::testing::Values(
        YearCase{"County1900", "county", "1900",
                 "Enter Tax Year: Tax Year Not On File - This Action Will Add A New Record"},
        YearCase{"County2100", "county", "2100",
                 "Enter Tax Year: Tax Year Not On File - This Action Will Add A New Record"},
        YearCase{"County1899", "county", "1899", "Enter Tax Year: Invalid Tax Year"},
        YearCase{"County2101", "county", "2101", "Enter Tax Year: Invalid Tax Year"},
        YearCase{"CountyLetters", "county", "20x2", "Enter Tax Year: Invalid Tax Year"},
        YearCase{"CountyEmpty", "county", "", "Enter Tax Year: Invalid Tax Year"},
        YearCase{"School1900", "school", "1900",
                 "Enter Tax Year: Tax Year Not On File - This Action Will Add A New Record"},
        YearCase{"School2101", "school", "2101", "Enter Tax Year: Invalid Tax Year"},
        YearCase{"SchoolEmpty", "school", "", "Enter Tax Year: Invalid Tax Year"},
        YearCase{"Township1899", "township", "1899", "Enter Tax Year: Invalid Tax Year"},
        YearCase{"Township20x2", "township", "20x2", "Enter Tax Year: Invalid Tax Year"},
        // A year the township takes but the county has no row for: nothing is loaded.
        YearCase{"TownshipNoCountyRow", "township", "2100",
                 "Enter Tax Year: County Millage Record Not Found. County Millage Record For This Tax Year Must Be "
                 "Added First."}),
    [](const auto &row) { return std::string(row.param.name); });

// Typing alone runs these checks. The district is checked once it has two characters, and the pair
// is looked up once the ward is there too, so setText() is enough to bring up a box and no lookup
// is called by hand.
TEST_F(MillageTest, TheTownshipNeedsANumericDistrictAndWardOfAMunicipality)
{
    openProgram(t);
    auto &f = instance<frmMaintainMillagesTownship>();
    f.Show();
    f.cmdClearScreen_Click();

    f.txtDistrict->setText(s("1"));
    EXPECT_TRUE(dialogs.shown().isEmpty()) << "one character is no district yet";
    dialogs.answer(mb::OK);
    f.txtDistrict->setText(s("1a"));
    EXPECT_EQ(lastBox(), s("Enter District: District Must Be Numeric"));
    // A text that is not numeric stays in the box, unlike an unknown district and ward further
    // down, which empties both boxes.
    EXPECT_EQ(f.txtDistrict->Text(), s("1a"));

    f.txtDistrict->setText(s("01"));
    dialogs.answer(mb::OK);
    f.txtWard->setText(s("x"));
    EXPECT_EQ(lastBox(), s("Enter Ward: Ward Must Be Numeric"));

    // 99 is numeric, so the district box has nothing to say about it. That no such municipality
    // exists can be told only when the ward is typed as well, which is why the message comes after
    // the next step.
    f.txtDistrict->setText(s("99"));
    dialogs.answer(mb::OK);
    f.txtWard->setText(s("1"));
    EXPECT_EQ(lastBox(), s("Select District/Ward: Invalid District/Ward Selected"));
    EXPECT_TRUE(f.txtDistrict->Text().isEmpty());
    EXPECT_TRUE(f.txtWard->Text().isEmpty());

    f.txtDistrict->setText(s("01"));
    f.txtWard->setText(s("1"));
    EXPECT_EQ(f.lblTwpBoro->Caption(), s("Test Township"));
    // The three boxes are the three refusals above. A fourth would mean that one of the valid
    // entries, such as the last 01/1, also brought up a message.
    EXPECT_EQ(dialogs.shown().size(), 3);
}

// --- The township's Accept ---------------------------------------------------------------

struct AmountCase
{
    const char *name, *tolerance, *fee;
    const char *message;        ///< the refusal, or "" for a save
    const char *toleranceShown; ///< the tolerance box afterwards
    double stored;              ///< the tolerance stored, when saved
};

class ToleranceTest : public MillageTest, public ::testing::WithParamInterface<AmountCase>
{
};

TEST_P(ToleranceTest, TheToleranceAndTheFeeLieFrom0To9999Cents)
{
    const AmountCase &a = GetParam();
    openProgram(t);
    auto &f = instance<frmMaintainMillagesTownship>();
    f.Show();
    // The seeded row of 01/1 must have been found, because the saves below expect "Record Changed"
    // and not "Record Added".
    ASSERT_FALSE(f.NewRecord);
    EXPECT_EQ(f.txtTolerance->Text(), s("$1.00")) << "loaded formatted";
    // Accept checks the time frames and dates before the numbers. Both frames are filled with good
    // dates so that the amounts under test decide the outcome.
    figure(f.txtMailDate, f.cmdCalcDates, "3/1/2022");
    figure(f.txtPCMailDate, f.cmdCalcDatesPC, "4/1/2022");
    // Only the per-capita time frame is chosen here. Accept needs both, so the real-estate one has
    // to come from the loaded row.
    f.optBillTwpEarlyPC->setValue(true);
    f.txtTolerance->setText(s(a.tolerance));
    f.txtCertFee->setText(s(a.fee));

    dialogs.answer(mb::OK);
    f.cmdAccept_Click();
    // An empty message in the case stands for a save. That choice also decides the expected title,
    // the style of the box and whether the stored tolerance is the new one or the seeded 1.00.
    const bool saves = *a.message == 0;
    EXPECT_EQ(lastBox(), saves ? s("Maintain Millages: Record Changed") : s("Enter Millage Rates: ") + s(a.message));
    EXPECT_EQ(f.txtTolerance->Text(), s(a.toleranceShown));
    const db::Recordset stored = row("01", "1", "2022");
    if (saves) {
        EXPECT_DOUBLE_EQ(stored.field(u"Tolerance").toDouble(), a.stored);
        EXPECT_EQ(dialogs.shown().last().style, int(mb::OKOnly));
    } else {
        EXPECT_DOUBLE_EQ(stored.field(u"Tolerance").toDouble(), 1.0) << "nothing written";
        EXPECT_EQ(dialogs.shown().last().style, int(mb::Exclamation));
    }
}

// The shown text tells how far Accept got. "12.5" is saved and shown as "$12.50", and a blank
// counts as zero, "$.00". With a fee of "x" the tolerance still reads "5", because both amounts
// must be numeric before either is formatted. With a fee of 150 it reads "$5.00", because the
// tolerance passes its range and is formatted before the fee's range is checked.
INSTANTIATE_TEST_SUITE_P(
    Millage, ToleranceTest,
    ::testing::Values(
        AmountCase{"Zero", "0", "15", "", "$.00", 0.0}, AmountCase{"Fraction", "12.5", "15", "", "$12.50", 12.5},
        AmountCase{"Highest", "99.99", "99.99", "", "$99.99", 99.99},
        AmountCase{"AsShown", "$5.00", "$15.00", "", "$5.00", 5.0}, AmountCase{"Blank", " ", "15", "", "$.00", 0.0},
        AmountCase{"TooHigh", "100", "15", "Overage/Underage Tolerance cannot be greater than $99.99", "100", 0},
        AmountCase{"Negative", "-1", "15", "Overage/Underage Tolerance cannot be less than zero", "-1", 0},
        AmountCase{"NoNumber", "abc", "15", "Overage/Underage Tolerance must be numeric", "abc", 0},
        // The fee is refused after the tolerance already shows its formatted form.
        AmountCase{"FeeTooHigh", "5", "150", "Certification Fee cannot be greater than $99.99", "$5.00", 0},
        AmountCase{"FeeNoNumber", "5", "x", "certification fee must be numeric", "5", 0}),
    [](const auto &row) { return std::string(row.param.name); });

// checkTownship() works on the texts of the screen alone, with no window or database. The test
// starts with several things wrong at once and puts them right one at a time, so each message
// shows which check comes next.
TEST(TownshipAccept, ChecksInTheirOrderAndRewritesBlankNumbersOnlyOnceTheDatesPass)
{
    TownshipScreen sc;
    sc.re = *figureDates(s("3/1/2022"));
    sc.pc = *figureDates(s("4/1/2022"));
    // Two spaces, not an empty text: a box with nothing but blanks must count as blank, be
    // rewritten to "0" and be saved as 0.
    sc.td = s("  ");
    sc.tmr = s("x");
    // No time frame: its message comes first, whatever else is wrong.
    sc.re.mail = s("bad");
    TownshipAccept a = checkTownship(sc);
    EXPECT_EQ(a.refusal.message, s("Twp/Boro/City Real Estate Billing Time Frame must be selected."));
    EXPECT_TRUE(a.rewrites.empty());
    sc.reLate = true;
    a = checkTownship(sc);
    EXPECT_EQ(a.refusal.message, s("Twp/Boro/City Per Capita/Occupation Billing Time Frame must be selected."));
    sc.pcEarly = true;
    a = checkTownship(sc);
    EXPECT_EQ(a.refusal.message, s("Real Estate Mail Date Must Be A Valid Date"));
    EXPECT_EQ(a.refusal.focus, s("txtMailDate"));
    EXPECT_TRUE(a.rewrites.empty()) << "the empty rate box stays empty";

    sc.re.mail = s("3/1/2022");
    a = checkTownship(sc);
    EXPECT_EQ(a.refusal.message, s("Twp/Boro/City Real Estate Millage Rate must be numeric."));
    EXPECT_EQ(a.refusal.title, s("Enter Millage Rates"));
    EXPECT_EQ(a.refusal.focus, s("txtTMR"));
    // Every blank number box shows "0", in Accept's order; the one holding "x" is left.
    std::vector<std::pair<QString, QString>> zeros;
    // txtTMR is missing from the list because it holds "x". The refusal is about that box, and
    // what was typed there must stay visible to be corrected.
    for (const char *box :
         {"txtLMR", "txtTD", "txtTP", "txtTMO", "txtTPC", "txtPCTD", "txtPCTP", "txtTolerance", "txtCertFee"})
        zeros.emplace_back(s(box), s("0"));
    // The rewrites come back even though the screen is refused. Once the dates pass, the blank
    // boxes are to show "0" whatever becomes of the rates.
    EXPECT_EQ(a.rewrites, zeros);

    // A negative millage is taken as it stands; every save leaves the P lines empty.
    sc.tmr = s("-1.25");
    // The apostrophe must come through unchanged in the values: it is not doubled or dropped on
    // the way to the database.
    sc.lines[0] = s("O'BRIEN, TAX COLLECTOR");
    a = checkTownship(sc);
    ASSERT_FALSE(a.refusal.refused()) << a.refusal.message.toStdString();
    EXPECT_DOUBLE_EQ(a.values.get(u"TMR").toDouble(), -1.25);
    EXPECT_DOUBLE_EQ(a.values.get(u"TD").toDouble(), 0.0);
    EXPECT_EQ(a.values.get(u"Line1").toString(), s("O'BRIEN, TAX COLLECTOR"));
    EXPECT_EQ(a.values.get(u"BillTwp").toString(), s("L"));
    EXPECT_EQ(a.values.get(u"BillTwpPC").toString(), s("E"));
    for (const char16_t *empty : {u"PLine1", u"PLine2", u"LatePLine1", u"LatePLine2"}) {
        // Finding the column first shows that it is among the values to be written. An empty text
        // alone would not tell a column written as empty from one left out.
        ASSERT_TRUE(a.values.find(empty));
        EXPECT_EQ(a.values.get(empty).toString(), QString());
    }
    EXPECT_EQ(a.values.get(u"MailDate").toDate(), QDate(2022, 3, 1));
}

TEST_F(MillageTest, ANewTownshipRowIsAddedOnceThenChanged)
{
    seedSchoolMunicipalities();
    // Last year's row of 02/1 has a rate of 1.0. It is there to show that a new row for 2022 does
    // not borrow from it: the rate box is expected to be empty.
    t.insert(s("Millfile"), {{"District", s("02")}, {"Ward", s("1")}, {"TaxYear", s("2021")}, {"TMR", 1.0}});
    // The county's tolerance and fee are given values the other rows do not have, so the 5
    // expected in the new row can have come only from the county's row of the same year.
    c().execute(s("UPDATE Millfile SET Tolerance = 5, CertFee = 10 WHERE District = '00' AND TaxYear = '2022'"));
    openProgram(t);
    auto &f = instance<frmMaintainMillagesTownship>();
    f.Show();
    f.cmdClearScreen_Click();
    f.txtDistrict->setText(s("02"));
    f.txtWard->setText(s("1"));
    f.txtTaxYear->setText(s("2022"));
    dialogs.answer(mb::OK);
    f.txtTaxYear_LostFocus();
    EXPECT_EQ(lastBox(), s("Enter Tax Year: Tax Year Not On File - This Action Will Add A New Record"));
    ASSERT_TRUE(f.NewRecord);
    EXPECT_EQ(f.txtTolerance->Text(), s("5")) << "a new row starts from the county's, unformatted";
    EXPECT_EQ(f.txtCMR->Text(), s("4.5"));
    EXPECT_TRUE(f.txtTMR->Text().isEmpty());

    figure(f.txtMailDate, f.cmdCalcDates, "3/1/2022");
    figure(f.txtPCMailDate, f.cmdCalcDatesPC, "4/1/2022");
    f.optBillTwpEarly->setValue(true);
    f.optBillTwpLatePC->setValue(true);
    f.txtTMR->setText(s("2.5"));
    f.txtLine[0]->setText(s("SECOND BOROUGH"));
    // Two Accepts follow and each ends in a box, so two answers are given. The second Accept must
    // treat the row just added as being on file; a second insert would leave two rows or break the
    // key.
    dialogs.answer(mb::OK).answer(mb::OK);
    f.cmdAccept_Click();
    EXPECT_EQ(lastBox(), s("Maintain Millages: Record Added"));
    f.txtTMR->setText(s("2.75"));
    f.cmdAccept_Click();
    EXPECT_EQ(lastBox(), s("Maintain Millages: Record Changed"));

    ASSERT_EQ(c().scalar(s("SELECT COUNT(*) FROM Millfile WHERE District = '02' AND TaxYear = '2022'")).toInt(), 1);
    const db::Recordset r = row("02", "1", "2022");
    EXPECT_DOUBLE_EQ(r.field(u"TMR").toDouble(), 2.75);
    EXPECT_DOUBLE_EQ(r.field(u"TD").toDouble(), 0.0) << "a blank rate is written as 0";
    EXPECT_EQ(f.txtTD->Text(), s("0"));
    EXPECT_DOUBLE_EQ(r.field(u"Tolerance").toDouble(), 5.0);
    // Traced from the mail date of 3/1/2022: the first face date is 5/1, and the penalty date is
    // two months later, 7/1.
    EXPECT_EQ(r.field(u"PenDate").toDate(), QDate(2022, 7, 1));
    EXPECT_EQ(r.field(u"BillTwp").toString(), s("E"));
    EXPECT_EQ(r.field(u"BillTwpPC").toString(), s("L"));
    // A new row takes the county's letters and the school's, as the load found them: the
    // school's first row of the year (01/1) bills early and has no per-capita letter.
    EXPECT_EQ(r.field(u"BillCounty").toString(), s("E"));
    EXPECT_EQ(r.field(u"BillCountyPC").toString(), s("E"));
    EXPECT_EQ(r.field(u"BillSchool").toString(), s("E"));
    EXPECT_EQ(r.field(u"BillSchoolPC").toString(), s(" "));
    EXPECT_TRUE(r.field(u"SMR").isNull()) << "the school's columns are the school form's";
}

// A save compares what the load found with what is on file at the moment of writing. The load's
// recordset carries this: an empty one means the row was new, and one with a row means it was on
// file. If the two disagree, nothing is written.
TEST(TownshipSave, ARowAddedOrRemovedElsewhereSinceTheLoadIsRefused)
{
    test::TestDatabase t;
    t.seedMinimal();
    db::Connection &c = t.connection();
    TownshipScreen sc;
    sc.reEarly = sc.pcEarly = true;
    sc.re = *figureDates(s("3/1/2022"));
    sc.pc = sc.re;
    sc.tmr = s("9");
    const TownshipAccept a = checkTownship(sc);
    ASSERT_FALSE(a.refusal.refused());
    const QList<QStringList> before = snapshot(c, s("1 = 1"));

    // Loaded as new, but on file now; loaded as on file, but gone.
    const db::Recordset loaded = readMillfileRow(c, {s("01"), s("1"), s("2022")});
    EXPECT_FALSE(writeTownship(c, {s("01"), s("1"), s("2022")}, db::Recordset(), a.values, {}).ok());
    EXPECT_FALSE(writeTownship(c, {s("02"), s("1"), s("2022")}, loaded, a.values, {}).ok());
    EXPECT_EQ(snapshot(c, s("1 = 1")), before);

    const Saved changed = writeTownship(c, {s("01"), s("1"), s("2022")}, loaded, a.values, {});
    ASSERT_TRUE(changed.ok());
    EXPECT_EQ(changed.message, s("Record Changed"));
    EXPECT_DOUBLE_EQ(c.scalar(s("SELECT TMR FROM Millfile WHERE District = '01'")).toDouble(), 9.0);
}

TEST(TownshipLetters, ASchoolWithoutARowForTheYearBillsLate)
{
    test::TestDatabase t;
    t.seedMinimal();
    // With no row for 2030 both letters are "L". With a row, its own letters count, and a missing
    // letter becomes a blank rather than "L". The school is given by its ID here, not by its name.
    EXPECT_EQ(schoolTimeFrame(t.connection(), s("01"), s("2030")).billSchool, s("L"));
    EXPECT_EQ(schoolTimeFrame(t.connection(), s("01"), s("2030")).billSchoolPC, s("L"));
    EXPECT_EQ(schoolTimeFrame(t.connection(), s("01"), s("2022")).billSchool, s("E"));
    EXPECT_EQ(schoolTimeFrame(t.connection(), s("01"), s("2022")).billSchoolPC, s(" ")) << "null is a blank";
}

// --- The county's Accept ---------------------------------------------------------------

TEST_F(MillageTest, LateCountyBillingGoesOntoEveryRowOfTheYearAndNoOther)
{
    seedSchoolMunicipalities();
    openProgram(t);
    // Taken before the window opens, so that neither the load nor the save can have touched it.
    const QList<QStringList> otherYear = snapshot(c(), s("TaxYear = '2021'"));
    auto &f = instance<frmMaintainMillagesCounty>();
    f.Show();
    ASSERT_FALSE(f.AddMode);
    EXPECT_EQ(f.lblCountyName->Caption(), s("Brelwick"));
    EXPECT_EQ(f.txtCMR->Text(), s("4.5"));
    EXPECT_EQ(f.txtDiscDate->Text(), s("04/30/2022")) << "a stored date shows as the system's date";
    EXPECT_TRUE(f.optBillCountyEarly->Value());

    figure(f.txtMailDate, f.cmdCalcDates, "3/1/2022");
    figure(f.txtPCMailDate, f.cmdCalcDatesPC, "4/1/2022");
    f.optBillCountyLate->setValue(true);
    f.txtCMR->setText(s("5.25"));
    f.txtCD->setText(QString());
    dialogs.answer(mb::OK);
    f.cmdAccept_Click();
    EXPECT_EQ(lastBox(), s("Maintain Millages: Record Changed"));

    // The three rows of 2022 are 00/0, 01/1 and 03/1. The count comes first because it also shows
    // that the save added no row for 02/1, which has none. The second count then shows that the
    // letter reached each of the three.
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM Millfile WHERE TaxYear = '2022'")).toInt(), 3);
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM Millfile WHERE TaxYear = '2022' AND BillCounty = 'L'")).toInt(), 3);
    EXPECT_EQ(snapshot(c(), s("TaxYear = '2021'")), otherYear);
    const db::Recordset county = row("00", "0", "2022");
    // The county's row keeps its rates in the columns that hold the school's rates in other rows:
    // the box txtCMR goes to SMR, txtCD to SD and txtCPC to SPC. Whoever reads SMR must know
    // whether the row is 00/0 or a municipality's.
    EXPECT_DOUBLE_EQ(county.field(u"SMR").toDouble(), 5.25);
    EXPECT_DOUBLE_EQ(county.field(u"SD").toDouble(), 0.0);
    EXPECT_EQ(f.txtCD->Text(), s("0"));
    EXPECT_EQ(county.field(u"MailDate").toDate(), QDate(2022, 3, 1));
    // The per-capita letter was not changed on the screen and stays "E". The two time frames are
    // saved separately.
    EXPECT_EQ(county.field(u"BillCountyPC").toString(), s("E"));
    // Every rule and window opened from now on reads the new rates.
    EXPECT_DOUBLE_EQ(CurrentDistrict.countyRow.field(u"SMR").toDouble(), 5.25);
    EXPECT_EQ(CurrentDistrict.districtRow.field(u"BillCounty").toString(), s("L"));
}

TEST_F(MillageTest, AnAmountThePagesCannotPrintIsRefusedAndNothingIsWritten)
{
    openProgram(t);
    const QList<QStringList> before = snapshot(c(), s("1 = 1"));
    auto &f = instance<frmMaintainMillagesCounty>();
    f.Show();
    ASSERT_FALSE(f.AddMode);
    figure(f.txtMailDate, f.cmdCalcDates, "3/1/2022");
    figure(f.txtPCMailDate, f.cmdCalcDatesPC, "4/1/2022");
    f.txtCMR->setText(s("5.25"));
    // The text is a proper number, so it passes the numeric check and is stopped by the upper
    // limit. The good new rate of 5.25 must not be saved either: a refusal holds for the whole
    // screen.
    f.txtCPC->setText(s("850000000000000"));
    dialogs.answer(mb::OK);
    f.cmdAccept_Click();
    EXPECT_EQ(lastBox(), s("Enter Millage Rates: County Per Capita Rate cannot be greater than $999,999,999.99"));
    EXPECT_EQ(dialogs.shown().last().style, int(mb::Exclamation));
    EXPECT_EQ(snapshot(c(), s("1 = 1")), before);
}

struct AmountLimitCase
{
    const char *name, *box, *text;
    const char *message; ///< "" when it is taken
};

class AmountLimitTest : public ::testing::TestWithParam<AmountLimitCase>
{
};

// Each window's amount boxes, with the words of their own numeric check.
TEST_P(AmountLimitTest, AmountsBeyondThePrintedPagesAreRefusedInTheBoxsOwnWords)
{
    const AmountLimitCase &a = GetParam();
    const QString box = s(a.box), text = s(a.text);
    Refusal r;
    if (box == s("txtCPC") || box == s("txtCMO")) {
        CountyScreen sc;
        sc.taxYear = s("2022");
        sc.reEarly = sc.pcLate = true;
        sc.re = *figureDates(s("3/1/2022"));
        sc.pc = sc.re;
        (box == s("txtCPC") ? sc.cpc : sc.cmo) = text;
        r = checkCounty(sc).refusal;
    } else if (box == s("txtTPC") || box == s("txtTMO")) {
        TownshipScreen sc;
        sc.reLate = sc.pcEarly = true;
        sc.re = *figureDates(s("3/1/2022"));
        sc.pc = sc.re;
        (box == s("txtTPC") ? sc.tpc : sc.tmo) = text;
        r = checkTownship(sc).refusal;
    } else {
        SchoolScreen sc;
        sc.reEarly = sc.pcLate = true;
        sc.re = *figureDates(s("3/1/2022"));
        sc.pc = sc.re;
        // The school's check asks for three valid instalment dates before it looks at the numbers.
        // Without them the refusal would name a payment date and not the amount.
        sc.payments = {s("6/30/2022"), s("8/31/2022"), s("10/31/2022")};
        // The two arrays run in parallel: the name at an index belongs to the field at the same
        // index. A new box must be added to both, at the same place, and the loop's limit raised.
        QString *boxes[] = {&sc.spc, &sc.smo, &sc.hsOverride, &sc.fsOverride};
        const char *names[] = {"txtSPC", "txtSMO", "txtHSOverride", "txtFSOverride"};
        for (size_t i = 0; i < 4; ++i)
            if (box == s(names[i]))
                *boxes[i] = text;
        r = checkSchool(sc).refusal;
    }
    // A screen that is taken has an empty refusal message, so the cases with "" pass here without
    // a branch of their own. The title and the focus mean something only after a refusal.
    EXPECT_EQ(r.message, s(a.message));
    if (*a.message) {
        EXPECT_EQ(r.title, s("Enter Millage Rates"));
        EXPECT_EQ(r.focus, box);
    }
}

// Both limits are themselves allowed: $999,999,999.99 passes and 1000000000 does not;
// -99,999,999.99 passes and -100000000 does not. The lower limit has one digit less, which makes
// both 14 characters long once the sign, the commas and the decimals are counted. Amounts may be
// typed with a dollar sign and commas.
INSTANTIATE_TEST_SUITE_P(
    Millage, AmountLimitTest,
    ::testing::Values(AmountLimitCase{"CountyHighest", "txtCPC", "$999,999,999.99", ""},
                      AmountLimitCase{"CountyPerCapita", "txtCPC", "1000000000",
                                      "County Per Capita Rate cannot be greater than $999,999,999.99"},
                      AmountLimitCase{"CountyOccupation", "txtCMO", "850000000000000",
                                      "County Occupation Rate cannot be greater than $999,999,999.99"},
                      AmountLimitCase{"CountyLowest", "txtCMO", "-99,999,999.99", ""},
                      AmountLimitCase{"CountyBelow", "txtCMO", "-100000000",
                                      "County Occupation Rate cannot be less than -$99,999,999.99"},
                      AmountLimitCase{"TownshipPerCapita", "txtTPC", "500000000000000",
                                      "Twp/Boro/City Per Capita Rate cannot be greater than $999,999,999.99"},
                      AmountLimitCase{"TownshipOccupation", "txtTMO", "1,000,000,000.00",
                                      "Twp/Boro/City Occupation Rate cannot be greater than $999,999,999.99"},
                      AmountLimitCase{"SchoolPerCapita", "txtSPC", "1000000000",
                                      "School Per Capita Rate cannot be greater than $999,999,999.99"},
                      AmountLimitCase{"SchoolOccupation", "txtSMO", "-850000000000000",
                                      "School Occupation Rate cannot be less than -$99,999,999.99"},
                      AmountLimitCase{"HomesteadOverride", "txtHSOverride", "1000000000",
                                      "Homestead Override Amount cannot be greater than $999,999,999.99"},
                      AmountLimitCase{"FarmsteadOverride", "txtFSOverride", "$1,000,000,000.00",
                                      "Farmstead Override Amount cannot be greater than $999,999,999.99"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(MillageTest, ACountyYearNotOnFileIsAddedOnceThenChanged)
{
    openProgram(t);
    auto &f = instance<frmMaintainMillagesCounty>();
    f.Show();
    // Clear Screen keeps the dates and the time frames: they are saved with the new year.
    figure(f.txtMailDate, f.cmdCalcDates, "3/1/2023");
    figure(f.txtPCMailDate, f.cmdCalcDatesPC, "4/1/2023");
    f.optBillCountyEarlyPC->setValue(true);
    // The dates were figured before the screen is cleared, and the save further down needs them:
    // nothing fills them in again for 2023. The rates, by contrast, are emptied by the lookup.
    f.cmdClearScreen_Click();
    EXPECT_FALSE(f.optBillCountyEarly->isEnabled());
    EXPECT_TRUE(f.optBillCountyEarly->Value());
    f.txtTaxYear->setText(s("2023"));
    dialogs.answer(mb::OK);
    f.txtTaxYear_LostFocus();
    ASSERT_TRUE(f.AddMode);
    EXPECT_TRUE(f.txtCMR->Text().isEmpty());
    f.txtC1TaxName->setText(s("DEBT"));
    f.txtCPC->setText(s("$5.00"));

    dialogs.answer(mb::OK).answer(mb::OK);
    f.cmdAccept_Click();
    EXPECT_EQ(lastBox(), s("Maintain Millages: Record Added"));
    EXPECT_FALSE(f.AddMode) << "a further Accept changes the row just added";
    f.txtCMR->setText(s("6"));
    f.cmdAccept_Click();
    EXPECT_EQ(lastBox(), s("Maintain Millages: Record Changed"));

    // Two Accepts, one row. If the window still believed the year was new, the second Accept would
    // be refused or would add a second county row.
    ASSERT_EQ(c().scalar(s("SELECT COUNT(*) FROM Millfile WHERE District = '00' AND TaxYear = '2023'")).toInt(), 1);
    const db::Recordset r = row("00", "0", "2023");
    EXPECT_DOUBLE_EQ(r.field(u"SMR").toDouble(), 6.0);
    EXPECT_DOUBLE_EQ(r.field(u"SPC").toDouble(), 5.0);
    // A new county row has its township rate written as 0 and its township letter as a blank, so
    // the columns the county window has no boxes for are not all left null.
    EXPECT_DOUBLE_EQ(r.field(u"TMR").toDouble(), 0.0);
    EXPECT_EQ(r.field(u"S1TaxName").toString(), s("DEBT"));
    // The dates cross into the right year by the calculator's rule: 3/1/2023 gives a first face
    // date of 5/1/2023, and the per-capita tax claim date falls on January 1 of the following
    // year, 2024. They go into the plain date columns, and the late mail date stays null.
    EXPECT_EQ(r.field(u"FaceDate1").toDate(), QDate(2023, 5, 1));
    EXPECT_EQ(r.field(u"PCTaxDate").toDate(), QDate(2024, 1, 1));
    EXPECT_TRUE(r.field(u"LateMailDate").isNull());
    EXPECT_EQ(r.field(u"Line1").toString(), QString());
    EXPECT_EQ(r.field(u"BillCounty").toString(), s("E"));
    EXPECT_EQ(r.field(u"BillTwp").toString(), s(" "));
    EXPECT_EQ(f.txtCD->Text(), s("0"));
}

// The order of the checks is part of what the user sees, since one message is shown at a time.
// Starting from an empty screen, each step satisfies one check and expects the message of the
// next.
TEST(CountyAccept, TimeFramesFirstThenDatesThenRates)
{
    CountyScreen sc;
    sc.taxYear = s("2022");
    EXPECT_EQ(checkCounty(sc).refusal.message, s("County Real Estate Billing Time Frame must be selected."));
    sc.reEarly = true;
    EXPECT_EQ(checkCounty(sc).refusal.message, s("County Per Capita/Occupation Billing Time Frame must be selected."));
    sc.pcLate = true;
    const CountyAccept noDates = checkCounty(sc);
    EXPECT_EQ(noDates.refusal.message, s("Real Estate Mail Date Must Be A Valid Date"));
    EXPECT_EQ(noDates.refusal.title, s("Enter Millage Dates"));
    EXPECT_TRUE(noDates.zeroBoxes.empty());
    sc.re = *figureDates(s("3/1/2022"));
    sc.pc = *figureDates(s("4/1/2022"));
    // One bad date is set after the other thirteen are good. The message and the focus must name
    // that very box, here the last date of the per-capita frame.
    sc.pc.tax = s("1/32/2023");
    EXPECT_EQ(checkCounty(sc).refusal.message, s("Per Capita Tax Claim Date Must Be A Valid Date"));
    EXPECT_EQ(checkCounty(sc).refusal.focus, s("txtPCTaxDate"));
    sc.pc.tax = s("1/1/2023");
    sc.cpc = s("five");
    const CountyAccept noNumber = checkCounty(sc);
    EXPECT_EQ(noNumber.refusal.message, s("County Per Capita Rate must be numeric."));
    // Seven blank number boxes are to show "0". txtCPC is not among them, because it holds the
    // text being refused.
    EXPECT_EQ(noNumber.zeroBoxes.size(), 7u);
    sc.cpc = QString();
    const CountyAccept ok = checkCounty(sc);
    ASSERT_FALSE(ok.refusal.refused());
    EXPECT_EQ(ok.values.pcLetter, s("L"));
    // By this point the texts have been turned into real dates, in the order of the screen's
    // boxes, so index 0 is the mail date.
    EXPECT_EQ(ok.values.re[0], QDate(2022, 3, 1));
}

// Rates of any number of decimals are numbers: taken, and written as the number they read as.
TEST(MillageRates, EveryNumberTheSystemCanReadIsTakenAsTyped)
{
    const struct
    {
        const char *typed;
        double value;
    } rates[] = {{"0.123456789", 0.123456789},
                 {"6.123456789012", 6.123456789012},
                 {"1,250.12345678901", 1250.12345678901},
                 {"-0.25", -0.25},
                 {".5", 0.5}};
    for (const auto &r : rates) {
        SCOPED_TRACE(r.typed);
        CountyScreen county;
        county.taxYear = s("2022");
        county.reEarly = county.pcEarly = true;
        county.re = *figureDates(s("3/1/2022"));
        county.pc = county.re;
        // One rate of the real-estate frame and one of the per-capita frame are tried together, so
        // both sets of boxes read numbers by the same rule. The township's pair below does the
        // same.
        county.cmr = county.pccd = s(r.typed);
        const CountyAccept c = checkCounty(county);
        ASSERT_FALSE(c.refusal.refused()) << c.refusal.message.toStdString();
        EXPECT_DOUBLE_EQ(c.values.rates.get(u"SMR").toDouble(), r.value);
        EXPECT_DOUBLE_EQ(c.values.rates.get(u"PCSD").toDouble(), r.value);

        TownshipScreen twp;
        twp.reEarly = twp.pcEarly = true;
        twp.re = county.re;
        twp.pc = county.re;
        twp.tmr = twp.pctp = s(r.typed);
        const TownshipAccept t = checkTownship(twp);
        ASSERT_FALSE(t.refusal.refused()) << t.refusal.message.toStdString();
        EXPECT_DOUBLE_EQ(t.values.get(u"TMR").toDouble(), r.value);
        EXPECT_DOUBLE_EQ(t.values.get(u"PCTP").toDouble(), r.value);
    }
    // What reads as no number is still refused.
    for (const char *typed : {"1.2.3", "12,34", "$5", "five"}) {
        CountyScreen county;
        county.taxYear = s("2022");
        county.reEarly = county.pcEarly = true;
        county.re = *figureDates(s("3/1/2022"));
        county.pc = county.re;
        county.cmr = s(typed);
        EXPECT_EQ(checkCounty(county).refusal.message, s("County Real Estate Millage Rate must be numeric.")) << typed;
    }
}

TEST_F(MillageTest, ARateOfTwelveDecimalsIsStoredAsTyped)
{
    openProgram(t);
    auto &f = instance<frmMaintainMillagesCounty>();
    f.Show();
    f.txtTaxYear->setText(s("2022"));
    f.txtTaxYear_LostFocus();
    figure(f.txtMailDate, f.cmdCalcDates, "3/1/2022");
    figure(f.txtPCMailDate, f.cmdCalcDatesPC, "4/1/2022");
    f.optBillCountyEarly->setValue(true);
    f.optBillCountyEarlyPC->setValue(true);
    f.txtCMR->setText(s("6.123456789012"));
    // Boxes from the steps before are forgotten, so the message checked below can have come only
    // from this Accept.
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdAccept_Click();
    EXPECT_EQ(lastBox(), s("Maintain Millages: Record Changed"));
    // The row is read again from the database, not from the window, so a rate rounded on its way
    // through the column would be seen. Its 13 digits fit into a double.
    EXPECT_DOUBLE_EQ(row("00", "0", "2022").field(u"SMR").toDouble(), 6.123456789012);
}

TEST(CountySave, AFailedRowWriteTakesTheYearsLettersBackWithIt)
{
    TAX_SQLITE_ONLY("fault injection through a trigger");
    test::TestDatabase t;
    t.seedMinimal();
    db::Connection &c = t.connection();
    // The trigger stops the insert of the county's own row and nothing else. The update that puts
    // the letter on the other rows of the year is let through, so the save breaks off between its
    // two parts.
    c.execute(s("CREATE TRIGGER no_county BEFORE INSERT ON Millfile WHEN NEW.District = '00' "
                "BEGIN SELECT RAISE(ABORT, 'injected fault'); END"));
    t.insert(s("Millfile"), {{"District", s("01")}, {"Ward", s("1")}, {"TaxYear", s("2023")}, {"BillCounty", s("E")}});
    CountyScreen sc;
    sc.taxYear = s("2023");
    sc.reLate = sc.pcLate = true;
    sc.re = *figureDates(s("3/1/2023"));
    sc.pc = sc.re;
    const CountyAccept a = checkCounty(sc);
    ASSERT_FALSE(a.refusal.refused());
    // The save reports the database error by throwing, and the letter on 01/1 must be "E" again
    // afterwards, not the "L" of this screen. Both parts belong to one transaction: otherwise the
    // municipalities would bill late for a year whose county row was not saved.
    EXPECT_THROW(writeCounty(c, a.values, db::Recordset()), db::DbError);
    EXPECT_EQ(c.scalar(s("SELECT BillCounty FROM Millfile WHERE TaxYear = '2023'")).toString(), s("E"));
    // An open transaction left behind would take in the statements that follow on this connection,
    // and they would be lost or held back with it.
    EXPECT_FALSE(c.inTransaction());

    // A row added elsewhere since the lookup: refused, nothing written.
    c.execute(s("DROP TRIGGER no_county"));
    t.insert(s("Millfile"), {{"District", s("00")}, {"Ward", s("0")}, {"TaxYear", s("2023")}, {"SMR", 1.0}});
    const Saved stale = writeCounty(c, a.values, db::Recordset());
    EXPECT_FALSE(stale.ok());
    // The year now has two rows, so the district must be named to read the right letter. It is
    // still "E": a refused save must not have written the letters before it noticed the county
    // row.
    EXPECT_EQ(c.scalar(s("SELECT BillCounty FROM Millfile WHERE District = '01' AND TaxYear = '2023'")).toString(),
              s("E"));
    EXPECT_EQ(c.scalar(s("SELECT COUNT(*) FROM Millfile WHERE District = '00' AND TaxYear = '2023'")).toInt(), 1);
}

// --- The school's Accept ---------------------------------------------------------------

TEST_F(MillageTest, ASchoolSaveUpdatesOneMunicipalityAndAddsTheOther)
{
    seedSchoolMunicipalities();
    // The columns are added before the snapshot is taken. A snapshot selects every column, so
    // columns added in between would make rows that nobody changed compare as different.
    ASSERT_TRUE(addOverrideColumns(c()).ok());
    openProgram(t);
    const QList<QStringList> untouched = snapshot(c(), s("NOT (TaxYear = '2022' AND District IN ('01', '02'))"));
    ASSERT_EQ(untouched.size(), 4); // the county rows of both years, 03/1 and 01/1 of 2021
    // The stored early mail date is kept for later. A save under late billing must leave it as it
    // is and write its own date into LateMailDate.
    const QDate earlyMail = row("01", "1", "2022").field(u"MailDate").toDate();

    auto &f = instance<frmMaintainMillagesSchool>();
    f.Show();
    ASSERT_TRUE(f.isLoaded());
    EXPECT_EQ(f.cboSchoolDistrict->Text(), School);
    EXPECT_EQ(f.txtSMR->Text(), s("20"));
    EXPECT_EQ(f.txtHSOverride->Text(), s(".00"));
    EXPECT_TRUE(f.optBillSchoolEarly->Value());

    figure(f.txtMailDate, f.cmdCalcDates, "8/1/2022");
    figure(f.txtPCMailDate, f.cmdCalcDatesPC, "9/1/2022");
    // The calculator does not fill the three instalment dates; they are typed by hand, and Accept
    // refuses the screen without them.
    f.txtPayment1Date->setText(s("11/30/2022"));
    f.txtPayment2Date->setText(s("12/31/2022"));
    f.txtPayment3Date->setText(s("1/31/2023"));
    f.optBillSchoolLate->setValue(true);
    f.optBillSchoolEarlyPC->setValue(true);
    f.txtSMR->setText(s("21.5"));
    f.txtSMO->setText(QString());
    f.txtHSExclusion->setText(s("15000"));
    f.txtHSOverride->setText(s("1,500.00"));
    f.txtS1TaxName->setText(s("O'DEBT"));
    f.chkOverride->setValue(1);
    f.chkFormula->setCheckState(Qt::PartiallyChecked); // grayed: written as "N"
    dialogs.answer(mb::OK);
    f.cmdAccept_Click();
    ASSERT_EQ(dialogs.shown().size(), 1) << lastBox().toStdString();
    EXPECT_EQ(lastBox(), s("Maintain Millages: Record Updated"));
    EXPECT_EQ(f.txtSMO->Text(), s("0"));

    EXPECT_EQ(snapshot(c(), s("NOT (TaxYear = '2022' AND District IN ('01', '02'))")), untouched);
    // The school's screen is one, but its data is stored once per municipality. The updated row of
    // 01/1 and the inserted row of 02/1 must carry the same school values.
    for (const char *district : {"01", "02"}) {
        const db::Recordset r = row(district, "1", "2022");
        ASSERT_FALSE(r.eof()) << district;
        EXPECT_DOUBLE_EQ(r.field(u"SMR").toDouble(), 21.5) << district;
        EXPECT_DOUBLE_EQ(r.field(u"SMO").toDouble(), 0.0) << district;
        EXPECT_DOUBLE_EQ(r.field(u"HSOverride").toDouble(), 1500.0) << district;
        EXPECT_DOUBLE_EQ(r.field(u"FSOverride").toDouble(), 0.0) << district;
        EXPECT_EQ(r.field(u"HSFSOverride").toString(), s("Y"));
        EXPECT_EQ(r.field(u"SchoolFormula").toString(), s("N"));
        EXPECT_EQ(r.field(u"S1TaxName").toString(), s("O'DEBT"));
        EXPECT_EQ(r.field(u"BillSchool").toString(), s("L"));
        EXPECT_EQ(r.field(u"BillSchoolPC").toString(), s("E"));
        EXPECT_EQ(r.field(u"LateMailDate").toDate(), QDate(2022, 8, 1)) << district;
        // Traced from the per-capita mail date of 9/1/2022: the first face date is two months
        // later, 11/1.
        EXPECT_EQ(r.field(u"PCLateFaceDate1").toDate(), QDate(2022, 11, 1)) << district;
        EXPECT_EQ(r.field(u"LatePayment3Date").toDate(), QDate(2023, 1, 31)) << district;
    }
    // The row on file keeps its municipal columns and its early dates.
    const db::Recordset own = row("01", "1", "2022");
    // The rate belongs to the township window. A school save that wrote whole rows instead of its
    // own columns would wipe it.
    EXPECT_DOUBLE_EQ(own.field(u"TMR").toDouble(), 1.5);
    EXPECT_EQ(own.field(u"MailDate").toDate(), earlyMail);
    // The row added under late billing has no early dates.
    EXPECT_TRUE(row("02", "1", "2022").field(u"MailDate").isNull());
    EXPECT_DOUBLE_EQ(CurrentDistrict.districtRow.field(u"SMR").toDouble(), 21.5);

    // Looked up again, the screen shows what was saved.
    f.cmdClearScreen_Click();
    f.cboSchoolDistrict->setListIndex(0);
    f.txtTaxYear->setText(s("2022"));
    f.txtTaxYear_LostFocus();
    EXPECT_EQ(f.txtHSOverride->Text(), s("1,500.00"));
    // The row holds two sets of dates. With the school billing late, the screen shows the late
    // set, so the 8/1 just saved comes back and not the early date that is still in the row.
    // Loaded dates have leading zeros, unlike figured ones.
    EXPECT_EQ(f.txtMailDate->Text(), s("08/01/2022"));
    EXPECT_EQ(f.txtPayment1Date->Text(), s("11/30/2022"));
    EXPECT_EQ(f.chkOverride->Value(), 1);
    EXPECT_EQ(f.chkFormula->Value(), 0);
}

// Two workstations show the school's 2022 rows. The other saves a new rate first, then
// adds the school's missing row by a township save: each time this window's save writes
// nothing and says why; looked up again, it saves, and saves again.
TEST_F(MillageTest, ASchoolSaveAfterAnotherWorkstationsSaveWritesNothing)
{
    seedSchoolMunicipalities();
    // Here both municipalities start with a row, so the first conflict is purely a changed value
    // and the later one purely a row that appeared.
    t.insert(s("Millfile"), {{"District", s("02")}, {"Ward", s("1")}, {"TaxYear", s("2022")}, {"SMR", 20.0}});
    ASSERT_TRUE(addOverrideColumns(c()).ok());
    openProgram(t);
    auto &f = instance<frmMaintainMillagesSchool>();
    f.Show();
    ASSERT_EQ(f.txtSMR->Text(), s("20"));
    // Types a complete screen that passes the checks, because a save that is refused for a missing
    // date would not reach the comparison with the database.
    const auto fill = [&](const char *smr) {
        figure(f.txtMailDate, f.cmdCalcDates, "8/1/2022");
        figure(f.txtPCMailDate, f.cmdCalcDatesPC, "9/1/2022");
        f.txtPayment1Date->setText(s("11/30/2022"));
        f.txtPayment2Date->setText(s("12/31/2022"));
        f.txtPayment3Date->setText(s("1/31/2023"));
        f.optBillSchoolLate->setValue(true);
        f.optBillSchoolLatePC->setValue(true);
        f.txtSMR->setText(s(smr));
    };
    const auto lookUpAgain = [&] {
        f.cmdClearScreen_Click();
        f.cboSchoolDistrict->setListIndex(0);
        f.txtTaxYear->setText(s("2022"));
        f.txtTaxYear_LostFocus();
    };
    const auto smr = [&](const char *district) {
        const db::Recordset r = row(district, "1", "2022");
        // -1 marks a missing row. None of the rates used here is negative, so it cannot be taken
        // for a stored rate, while 0 could be a null rate.
        return r.eof() ? -1.0 : r.field(u"SMR").toDouble();
    };

    // The other workstation's school save: 25.
    SchoolScreen other;
    other.taxYear = s("2022");
    other.smr = s("25");
    other.re = *figureDates(s("3/1/2022"));
    other.pc = other.re;
    other.payments = {s("6/30/2022"), s("8/31/2022"), s("10/31/2022")};
    other.reLate = other.pcLate = true;
    const SchoolAccept a = checkSchool(other);
    ASSERT_FALSE(a.refusal.refused());
    // The other workstation looks the school up just before it writes, so its stamp is current and
    // its save succeeds. The window's stamp dates from Show() and is out of date from here on.
    ASSERT_TRUE(writeSchool(c(), School, a.values, lookUpSchool(c(), School, s("2022")).stamp).ok());

    fill("21.5");
    dialogs.answer(mb::OK);
    f.cmdAccept_Click();
    EXPECT_EQ(lastBox(), SaveTitle + s(": ") + changedRow().message);
    EXPECT_DOUBLE_EQ(smr("01"), 25.0);
    EXPECT_DOUBLE_EQ(smr("02"), 25.0);

    // Looked up again; the other workstation then adds a row the save writes.
    lookUpAgain();
    EXPECT_EQ(f.txtSMR->Text(), s("25"));
    // The row is deleted and the window looks the year up again, so its stamp now records 01/1
    // alone. The township save then puts 02/1 back. What the window would have inserted is now on
    // file, which brings a different message from a changed value.
    c().execute(s("DELETE FROM Millfile WHERE District = '02' AND TaxYear = '2022'"));
    lookUpAgain();
    ASSERT_TRUE(
        writeTownship(c(), {s("02"), s("1"), s("2022")}, db::Recordset(), db::Row().set(s("TMR"), 1.5), {}).ok());
    fill("21.5");
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdAccept_Click();
    EXPECT_EQ(lastBox(), SaveTitle + s(": ") + staleRow(true).message);
    EXPECT_DOUBLE_EQ(smr("01"), 25.0);
    // The row was added by a township save, so it has no school rate and the null reads as 0. A
    // rate of 21.5 here would mean that the refused save had written one of its rows.
    EXPECT_DOUBLE_EQ(row("02", "1", "2022").field(u"SMR").toDouble(), 0.0);

    lookUpAgain();
    // There is no lookup between the two saves. The second succeeds only because the window takes
    // a new stamp after its own save; with the old one it would refuse its own change as someone
    // else's.
    for (const char *rate : {"21.5", "22"}) {
        fill(rate);
        dialogs.clear();
        dialogs.answer(mb::OK);
        f.cmdAccept_Click();
        EXPECT_EQ(lastBox(), s("Maintain Millages: Record Updated")) << rate;
        EXPECT_DOUBLE_EQ(smr("01"), QString::fromLatin1(rate).toDouble());
        EXPECT_DOUBLE_EQ(smr("02"), QString::fromLatin1(rate).toDouble());
    }
}

struct DateSetCase
{
    const char *name;
    bool onFile, reEarly, pcEarly;
    // Where the screen's dates land: "early" or "late" for the RE, PC and instalment sets.
    const char *re, *pc, *instalments;
    bool otherSetEmpty; ///< the set the dates did not go to is empty (a new row)
};

class SchoolDateSetTest : public ::testing::TestWithParam<DateSetCase>
{
};

TEST_P(SchoolDateSetTest, TheScreensDatesGoIntoTheSetTheRowAndTheTimeFrameGive)
{
    const DateSetCase &d = GetParam();
    test::TestDatabase t;
    t.seedMinimal();
    db::Connection &c = t.connection();
    ASSERT_TRUE(addOverrideColumns(c).ok());
    // One date, unlike any on the screen, goes into both sets. Afterwards a column that still
    // shows 12/1/2021 was left alone, and one that shows a 2022 date was written.
    const QDate stored(2021, 12, 1);
    if (d.onFile)
        c.execute(s("UPDATE Millfile SET MailDate = ?, PCMailDate = ?, Payment1Date = ?, LateMailDate = ?, "
                    "PCLateMailDate = ?, LatePayment1Date = ? WHERE District = '01'"),
                  {stored, stored, stored, stored, stored, stored});
    else
        c.execute(s("DELETE FROM Millfile WHERE District = '01'"));

    SchoolScreen sc;
    sc.taxYear = s("2022");
    sc.re = *figureDates(s("3/1/2022"));
    sc.pc = *figureDates(s("4/1/2022"));
    sc.payments = {s("6/30/2022"), s("8/31/2022"), s("10/31/2022")};
    sc.reEarly = d.reEarly;
    sc.reLate = !d.reEarly;
    sc.pcEarly = d.pcEarly;
    sc.pcLate = !d.pcEarly;
    const SchoolAccept a = checkSchool(sc);
    ASSERT_FALSE(a.refusal.refused()) << a.refusal.message.toStdString();
    // The stamp is taken after the row has been changed or deleted above, so the save sees the
    // database as it was looked up and is not refused.
    const SchoolSaved saved = writeSchool(c, School, a.values, lookUpSchool(c, School, s("2022")).stamp);
    EXPECT_EQ(saved.updated, d.onFile ? 1 : 0);
    EXPECT_EQ(saved.inserted, d.onFile ? 0 : 1);

    const db::Recordset r = readMillfileRow(c, {s("01"), s("1"), s("2022")});
    ASSERT_FALSE(r.eof());
    // Checks one pair of columns: the set named in the case holds the screen's date, and the other
    // is untouched. For a row on file with early billing, LateMailDate must be 3/1/2022 and
    // MailDate still 12/1/2021. For a new row the other column must be null.
    const auto check = [&](const char *set, const QString &early, const QString &late, const QDate &screen) {
        const bool toEarly = qstrcmp(set, "early") == 0;
        EXPECT_EQ(r.field(toEarly ? early : late).toDate(), screen) << set << " " << early.toStdString();
        const db::Value other = r.field(toEarly ? late : early);
        if (d.otherSetEmpty)
            EXPECT_TRUE(other.isNull()) << (toEarly ? late : early).toStdString();
        else
            EXPECT_EQ(other.toDate(), stored) << (toEarly ? late : early).toStdString();
    };
    check(d.re, s("MailDate"), s("LateMailDate"), QDate(2022, 3, 1));
    check(d.pc, s("PCMailDate"), s("PCLateMailDate"), QDate(2022, 4, 1));
    check(d.instalments, s("Payment1Date"), s("LatePayment1Date"), QDate(2022, 6, 30));
    // The letter follows the per-capita time frame even where the dates do not. A new row with
    // early real-estate and late per-capita billing gets "L" here, while its per-capita dates are
    // in the early set.
    EXPECT_EQ(r.field(u"BillSchoolPC").toString(), d.pcEarly ? s("E") : s("L"));
}

INSTANTIATE_TEST_SUITE_P(Millage, SchoolDateSetTest,
                         ::testing::Values(
                             // A row on file takes the screen's dates into its late set whatever the time
                             // frame, the instalment dates too; its early set keeps its values.
                             DateSetCase{"OnFileEarly", true, true, true, "late", "late", "late", false},
                             DateSetCase{"OnFileLate", true, false, false, "late", "late", "late", false},
                             // A new row: the real-estate time frame alone picks the set; the other is empty.
                             DateSetCase{"NewEarly", false, true, true, "early", "early", "early", true},
                             DateSetCase{"NewLate", false, false, false, "late", "late", "late", true},
                             DateSetCase{"NewEarlyWithPerCapitaLate", false, true, false, "early", "early", "early",
                                         true}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(SchoolAccept, NumbersAreCheckedBeforeAnythingIsWritten)
{
    SchoolScreen sc;
    sc.reEarly = sc.pcLate = true;
    sc.re = *figureDates(s("3/1/2022"));
    sc.pc = sc.re;
    // The third instalment date is left empty, so the refusal must name the third payment and not
    // just any date. The instalment dates are checked before the numbers.
    sc.payments = {s("6/30/2022"), s("8/31/2022"), s("")};
    SchoolAccept a = checkSchool(sc);
    EXPECT_EQ(a.refusal.message, s("Payment3 Date Must Be A Valid Date"));
    EXPECT_EQ(a.refusal.focus, s("txtPayment3Date"));
    sc.payments[2] = s("10/31/2022");
    sc.hsOverride = s("1,500.00");
    // These are two letters O, not zeros. The homestead amount before it is good, comma included,
    // so the refusal must pass over it and name the farmstead box.
    sc.fsOverride = s("15OO");
    a = checkSchool(sc);
    EXPECT_EQ(a.refusal.message, s("Farmstead Override Amount must be numeric."));
    EXPECT_EQ(a.refusal.title, s("Enter Millage Rates"));
    EXPECT_EQ(a.refusal.focus, s("txtFSOverride"));
    sc.fsOverride = s(".00");
    a = checkSchool(sc);
    ASSERT_FALSE(a.refusal.refused());
    EXPECT_EQ(a.values.common.get(u"HSOverride").toMoney(), core::Money::fromDollars(1500));
    EXPECT_EQ(a.values.common.get(u"FSOverride").toMoney(), core::Money());
}

TEST_F(MillageTest, ASchoolSaveThatFailsAtItsSecondRowLeavesBothAsTheyWere)
{
    TAX_SQLITE_ONLY("fault injection through a trigger");
    seedSchoolMunicipalities();
    ASSERT_TRUE(addOverrideColumns(c()).ok());
    // The trigger stops the insert for 02/1. The update of 01/1 is not hindered, so a save without
    // a transaction would leave the school with a rate of 99 in one municipality and its old state
    // in the other.
    c().execute(s("CREATE TRIGGER second_row BEFORE INSERT ON Millfile WHEN NEW.District = '02' "
                  "BEGIN SELECT RAISE(ABORT, 'injected fault'); END"));
    const QList<QStringList> before = snapshot(c(), s("1 = 1"));

    SchoolScreen sc;
    sc.taxYear = s("2022");
    sc.smr = s("99");
    sc.reLate = sc.pcLate = true;
    sc.re = *figureDates(s("8/1/2022"));
    sc.pc = sc.re;
    sc.payments = {s("11/30/2022"), s("12/31/2022"), s("1/31/2023")};
    const SchoolAccept a = checkSchool(sc);
    ASSERT_FALSE(a.refusal.refused());
    EXPECT_THROW(writeSchool(c(), School, a.values, lookUpSchool(c(), School, s("2022")).stamp), db::DbError);
    EXPECT_EQ(snapshot(c(), s("1 = 1")), before);
    EXPECT_FALSE(c().inTransaction());
}

// --- The Act 1 override columns ----------------------------------------------------------

TEST(OverrideColumns, AddedOnceWithTheirDefaultsOnEveryRow)
{
    test::TestDatabase t;
    t.seedMinimal();
    db::Connection &c = t.connection();
    const OverrideAdditions first = addOverrideColumns(c);
    EXPECT_TRUE(first.ok()) << first.failed.join(u'\n').toStdString();
    EXPECT_EQ(first.added, (QStringList{s("HSFSOverride"), s("HSOverride"), s("FSOverride")}));
    EXPECT_EQ(c.scalar(s("SELECT COUNT(*) FROM Millfile")).toInt(), 2);
    EXPECT_EQ(c.scalar(s("SELECT COUNT(*) FROM Millfile WHERE HSFSOverride = 'N' AND HSOverride = 0 AND "
                         "FSOverride = 0"))
                  .toInt(),
              2);

    // Values other than the defaults are stored before the second call. If it filled the columns
    // again, the "Y" would go back to "N" and the 1500 to 0.
    c.execute(s("UPDATE Millfile SET HSFSOverride = 'Y', HSOverride = 1500 WHERE District = '01'"));
    const OverrideAdditions again = addOverrideColumns(c);
    EXPECT_TRUE(again.ok());
    EXPECT_TRUE(again.added.isEmpty());
    EXPECT_EQ(c.scalar(s("SELECT HSFSOverride FROM Millfile WHERE District = '01'")).toString(), s("Y"));
    EXPECT_DOUBLE_EQ(c.scalar(s("SELECT HSOverride FROM Millfile WHERE District = '01'")).toDouble(), 1500.0);
}

TEST(OverrideColumns, AColumnAlreadyThereKeepsItsValuesAndTheOthersAreAdded)
{
    test::TestDatabase t;
    t.seedMinimal();
    db::Connection &c = t.connection();
    c.execute(s("ALTER TABLE Millfile ADD COLUMN HSFSOverride VARCHAR(1)"));
    c.execute(s("UPDATE Millfile SET HSFSOverride = 'Y' WHERE District = '01'"));
    const OverrideAdditions a = addOverrideColumns(c);
    EXPECT_TRUE(a.ok());
    EXPECT_EQ(a.added, (QStringList{s("HSOverride"), s("FSOverride")}));
    EXPECT_EQ(c.scalar(s("SELECT HSFSOverride FROM Millfile WHERE District = '01'")).toString(), s("Y"));
    // The column was there before without a default, so the other row's null stays a null. The
    // defaults are filled in only for the columns that this call adds.
    EXPECT_TRUE(c.scalar(s("SELECT HSFSOverride FROM Millfile WHERE District = '00'")).isNull());
    EXPECT_EQ(c.scalar(s("SELECT COUNT(*) FROM Millfile WHERE HSOverride = 0 AND FSOverride = 0")).toInt(), 2);
}

TEST_F(MillageTest, AFailedAdditionAddsNoneAndIsReported)
{
    // A Millfile the engine cannot alter (a view): the addition fails and is named.
    test::TestDatabase v(s("MillageView"), false);
    v.connection().execute(s("CREATE TABLE MillRows (District VARCHAR(2), Ward VARCHAR(1), TaxYear VARCHAR(4))"));
    v.connection().execute(s("CREATE VIEW Millfile AS SELECT * FROM MillRows"));
    const OverrideAdditions a = addOverrideColumns(v.connection());
    EXPECT_FALSE(a.ok());
    EXPECT_TRUE(a.added.isEmpty());
    ASSERT_EQ(a.failed.size(), 1);
    // The transaction must be closed after the failed attempt too, since the same connection goes
    // on being used.
    EXPECT_FALSE(v.connection().inTransaction());
    // The condition is never true, so no rows come back, but the recordset still knows its
    // columns. That is a cheap way to ask whether a column exists.
    EXPECT_FALSE(v.connection().query(s("SELECT * FROM Millfile WHERE 1 = 0")).hasField(u"HSFSOverride"));

    // The window says so and does not open.
    MainConnection.open(v.connectionString());
    dialogs.answer(mb::OK);
    // Creating the window is enough; Show() is not called. The columns are added while it loads,
    // and after a failure it is not left loaded.
    instance<frmMaintainMillagesSchool>();
    EXPECT_FALSE(isLoaded<frmMaintainMillagesSchool>());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().last().style, int(mb::Critical));
    // The part of the failure before its first colon names the column. The box must contain that
    // name and a colon, so the user can tell which addition failed.
    EXPECT_TRUE(dialogs.shown().last().text.contains(a.failed.first().section(u':', 0, 0) + s(": ")))
        << dialogs.shown().last().text.toStdString();
    MainConnection.close();
}

// Two school windows opening at once on a database without the override columns: one
// desk adds them, the other waits and finds them added. Neither is refused.
TEST(OverrideColumns, TwoDesksAddingThemAtOnceAddEachOnceAndNeitherFails)
{
    // Whether the two calls really overlap depends on the scheduler. Repeating the race on a fresh
    // database makes it likelier that some rounds hit the moment between finding a column missing
    // and adding it.
    constexpr int Rounds = 10;
    for (int round = 0; round < Rounds; ++round) {
        test::TestDatabase t;
        t.seedMinimal();
        db::Connection other;
        other.open(t.connectionString());
        OverrideAdditions at[2];
        // The latch counts both desks: neither goes on until the other has arrived, so the two
        // calls start as close together as possible. The test's own thread plays one desk, and one
        // extra thread is enough.
        std::latch start(2);
        const auto desk = [&start](db::Connection &c, OverrideAdditions &out) {
            start.arrive_and_wait();
            out = addOverrideColumns(c);
        };
        // A thread copies its arguments, so std::ref is needed to hand over the connection and the
        // result themselves. Each desk has its own connection and its own result slot, and the
        // slots are read only after join().
        std::thread second(desk, std::ref(other), std::ref(at[1]));
        desk(t.connection(), at[0]);
        second.join();
        for (const OverrideAdditions &a : at)
            ASSERT_TRUE(a.ok()) << "round " << round << ": " << a.failed.join(u'\n').toStdString();
        // Which desk adds which column is left open. Put together and sorted, the two lists must
        // hold the three names once each; a column reported by both would make a fourth entry.
        QStringList added = at[0].added + at[1].added;
        added.sort();
        EXPECT_EQ(added, (QStringList{s("FSOverride"), s("HSFSOverride"), s("HSOverride")})) << "round " << round;
        EXPECT_EQ(t.connection()
                      .scalar(s("SELECT COUNT(*) FROM Millfile WHERE HSFSOverride = 'N' AND HSOverride = 0 AND "
                                "FSOverride = 0"))
                      .toInt(),
                  2);
    }
}

// --- Buttons, printing and activation ----------------------------------------------------

TEST_F(MillageTest, AMousePressOnExitOrClearScreenRunsNoLookup)
{
    openProgram(t);
    auto &f = instance<frmMaintainMillagesCounty>();
    f.Show();
    f.cmdClearScreen_Click();
    f.activateWindow();
    // The test depends on real focus: the lookup hangs on the year box losing it. The window is
    // made active first, since a widget in an inactive window does not get the keyboard focus, and
    // the assertion confirms it.
    QApplication::setActiveWindow(&f);
    f.txtTaxYear->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(f.txtTaxYear->hasFocus());
    // "20" is no tax year. If leaving the box ran the lookup, "Invalid Tax Year" would come up, so
    // silence below means the lookup was held back.
    QTest::keyClicks(f.txtTaxYear, s("20"));

    // A real click is needed here, because the press and the release are separate events and the
    // focus can leave the box between them. Calling cmdClearScreen_Click() would skip that.
    // ButtonPressed must be lowered again, or later lookups would be held back as well.
    QTest::mouseClick(f.cmdClearScreen, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << lastBox().toStdString();
    EXPECT_TRUE(f.txtTaxYear->Text().isEmpty());
    EXPECT_FALSE(f.ButtonPressed) << "the release lowers the flag";

    QTest::keyClicks(f.txtTaxYear, s("20"));
    QTest::mouseClick(f.cmdExit, Qt::LeftButton);
    EXPECT_TRUE(dialogs.shown().isEmpty()) << lastBox().toStdString();
    EXPECT_FALSE(isLoaded<frmMaintainMillagesCounty>());
}

struct PrintCase
{
    const char *name;
    bool legal;
};

class PrintScreenTest : public MillageTest, public ::testing::WithParamInterface<PrintCase>
{
};

TEST_P(PrintScreenTest, TheFormsImageGoesToTheLetterPrinterLandscape)
{
    const PrintCase &p = GetParam();
    // Nothing is printed on paper: the program is told of one installed printer, and what it draws
    // goes to a surface that keeps a list of its commands.
    print::setInstalledPrintersForTesting(QStringList{s("Office Laser")});
    RecordingSurface printer;
    print::setPrinterSurfaceForTesting(&printer);
    openProgram(t);
    Form *form = nullptr;
    std::function<void()> printScreen;
    const QString name = s(p.name);
    if (name == u"County") {
        auto &f = instance<frmMaintainMillagesCounty>();
        form = &f, printScreen = [&f] { f.cmdPrintScreen_Click(); };
    } else if (name == u"Township") {
        auto &f = instance<frmMaintainMillagesTownship>();
        form = &f, printScreen = [&f] { f.cmdPrintScreen_Click(); };
    } else {
        auto &f = instance<frmMaintainMillagesSchool>();
        form = &f, printScreen = [&f] { f.cmdPrintScreen_Click(); };
    }
    form->Show();

    // No printer is assigned to letters yet, so the first attempt must end in a message, with
    // nothing drawn.
    dialogs.answer(mb::OK);
    printScreen();
    EXPECT_EQ(lastBox(), s("Printer Error: There is currently no LETTER printer assigned."));
    EXPECT_EQ(dialogs.shown().last().style, int(mb::Critical));
    EXPECT_TRUE(printer.commands().isEmpty());

    // The assignment is added while the window is already open, and the second attempt finds it.
    // The printer is therefore looked up at each Print Screen and not once when the window loads.
    t.insert(s("tbl_Printers"), {{"PrinterType", s("Letter")}, {"DeviceName", s("Office Laser")}});
    printScreen();
    EXPECT_EQ(print::currentPrinterName(), s("Office Laser"));
    EXPECT_EQ(printer.Orientation(), PageOrientation::Landscape);
    // The county and school windows print on legal paper, the township window on letter size; all
    // three are landscape.
    EXPECT_EQ(printer.PaperSize(), p.legal ? Paper::Legal : Paper::Letter);
    // The whole form goes out as a single picture in a single finished document. The assertion on
    // the count also protects first() below from an empty list.
    ASSERT_EQ(printer.commands().size(), 1);
    EXPECT_EQ(printer.commands().first().kind, DrawCommand::Kind::Picture);
    EXPECT_EQ(printer.endDocCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Millage, PrintScreenTest,
                         ::testing::Values(PrintCase{"County", true}, PrintCase{"Township", false},
                                           PrintCase{"School", true}),
                         [](const auto &row) { return std::string(row.param.name); });

struct DocumentAreaTest : MillageTest
{
    // The windows must be opened inside one area, as in the running program, so that showing one
    // takes the activation from another. The test below depends on that change.
    QMdiArea area; // the main window's document area, where the forms open

    void SetUp() override
    {
        MillageTest::SetUp();
        area.resize(1200, 800);
        area.show();
        QApplication::setActiveWindow(&area);
        Form::setDocumentArea(&area);
    }
    void TearDown() override
    {
        MillageTest::TearDown();
        // Form keeps a plain pointer to the area, and `area` is destroyed with this fixture.
        // Without the reset, a window opened by a later test would use a pointer to an object that
        // is gone.
        Form::setDocumentArea(nullptr);
    }
};

TEST_F(DocumentAreaTest, ComingBackFromAnotherWindowLooksTheYearUpAgainTheFormsOwnBoxesDoNot)
{
    // The first activation looks up a year the county has no row for: each lookup says so.
    c().execute(s("UPDATE Millfile SET TaxYear = '2023' WHERE District = '01'"));
    openProgram(t, s("2023"));
    const QString notOnFile = s("Enter Tax Year: Tax Year Not On File - This Action Will Add A New Record");

    auto &county = instance<frmMaintainMillagesCounty>();
    dialogs.answer(mb::OK);
    county.Show();
    // Activation arrives through the event loop, so the events are run after each Show() before
    // the boxes are counted. Without this the count could be taken too early.
    QApplication::processEvents();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(lastBox(), notOnFile);
    // The typed 7 is a marker. A lookup empties the rates of a year not on file, so the 7 stays as
    // long as no new lookup has run.
    county.txtCMR->setText(s("7"));

    // The form's own wait box comes and goes: no new activation.
    {
        // The inner block ends the wait box's life before the checks. Its coming and its going
        // could both disturb the activation, so events are run once while it is up and once after
        // it has gone.
        WaitBox wait(savingText());
        QApplication::processEvents();
    }
    QApplication::processEvents();
    // The window is already the active one, so showing it again must not count as a return. A
    // lookup here would cost the user what was typed.
    county.Show();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(county.txtCMR->Text(), s("7"));

    // Another window, then back: what was typed goes and the year is looked up again.
    auto &school = instance<frmMaintainMillagesSchool>();
    school.Show();
    QApplication::processEvents();
    ASSERT_EQ(dialogs.shown().size(), 1) << "the school's row of 2023 is on file";
    dialogs.answer(mb::OK);
    county.Show();
    QApplication::processEvents();
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(lastBox(), notOnFile);
    // The second box and the empty rate belong together: the return ran the lookup, and the lookup
    // replaced the screen, including the rate that had not been saved.
    EXPECT_TRUE(county.txtCMR->Text().isEmpty());
}

} // namespace
