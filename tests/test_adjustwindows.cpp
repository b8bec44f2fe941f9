// The adjust windows: the lookup replaying a bill, the recomputations on screen, ACCEPT
// with its checks, the snapshot and the added bill, and the writes that act only on
// rows as the window read them.

#include "adjustsave.h"
#include "dates.h"
#include "dialogs.h"
#include "form.h"
#include "frmPCAdjustTaxBill.h"
#include "frmREAdjustTaxBill.h"
#include "names.h"
#include "programtest.h"
#include "publicvariables.h"
#include "testdb.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace adjustment;
using core::Money;
using data::BillKind;

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// The text has to parse: the result is dereferenced without a test, so this helper suits fixed
// literals and not input that may be refused.
Money m(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// --- The checks of ACCEPT, without a window ---------------------------------------------------

struct CheckCase
{
    // Becomes the suffix of the generated test name, so it must be unique in its table and hold
    // only letters, digits and underscores.
    const char *name;
    bool adding;
    // The texts of the nine amount boxes in the order of the face indexes. School is at index 7,
    // as the rows with a single bad or large amount there show.
    std::array<const char *, 9> faces;
    std::array<const char *, 3> payments;
    const char *reason, *control, *nameText;
    const char *message; ///< empty: accepted
    Focus focus;
    // Which box of a group gets the focus, such as 1 for the second instalment or School for an
    // amount. It stays 0 where the focus names a single box.
    int index;
};

class REChecks : public ::testing::TestWithParam<CheckCase>
{
};

// Runs the check straight on a seeded database with one row of the table. The bill with control
// 100001 is on file beforehand, so that the row controlOnFile finds a duplicate while the other
// rows fail or pass before that point.
TEST_P(REChecks, RefuseInTheirOrderWithTheirFocus)
{
    const CheckCase &c = GetParam();
    test::TestDatabase t;
    t.seedMinimal();
    t.insert(s("ZRMaster"), {{"BillNo", s("     1")}, {"Control", s("100001")}});
    RERates rates;
    // The one rate set by hand; the others keep the defaults of RERates, since the rows test
    // refusals and not the computed amounts.
    rates.schoolPenalty = 10;
    REAcceptEntries in;
    in.adding = c.adding;
    // These boxes hold a plain zero so that a refusal can come only from the entries the table
    // varies.
    in.assLand = in.assImpr = in.hs = in.fs = in.excFace = s("0");
    for (size_t i = 0; i < 9; ++i)
        in.faces[i] = s(c.faces[i]);
    for (size_t i = 0; i < 3; ++i)
        in.payments[i] = s(c.payments[i]);
    // Instalment 1 paid at 100: the split keeps it.
    in.kept = {m("100"), std::nullopt, std::nullopt};
    // With the school ticked and instalment 1 kept at 100, the check divides what is left of the
    // school amount over the other two. The row negativeAfterSplit depends on this: its typed
    // instalments are positive, and only the split makes them negative.
    in.schoolTicked = true;
    in.reason = s(c.reason);
    in.control = s(c.control);
    in.name = s(c.nameText);
    const REAcceptCheck r = checkREAccept(t.connection(), rates, in);
    // Both sides are cut to 40 characters, so a message may go on after the text in the table. The
    // cut also limits what is proved: in "Installment Amounts must not be more than
    // $999,999,999.99" the comparison ends inside "than", before the figure. An empty expected
    // text still demands an empty message.
    EXPECT_EQ(r.refusal.message.left(40), s(c.message).left(40));
    EXPECT_EQ(r.refusal.focus, c.focus);
    EXPECT_EQ(r.refusal.index, c.index);
}

// The 150 at the School index goes with the kept 100: (150 - 100) / 2 gives 25 for instalments 2
// and 3, which is what Pays holds. Rows using both therefore pass the amount checks and reach the
// later ones.
constexpr std::array<const char *, 9> Faces150{"$10.00", "0", "0", "0", "0", "0", "0", "$150.00", "0"};
constexpr std::array<const char *, 3> Pays{"$100.00", "$25.00", "$25.00"};

// A row has to be valid in whatever is checked before its own subject, or an earlier refusal would
// answer in its place. Rows that are not adding leave control and name empty, and the first of
// them is accepted, so those two are demanded only for an added bill.
INSTANTIATE_TEST_SUITE_P(Accept, REChecks,
                         ::testing::Values(CheckCase{"accepted", false, Faces150, Pays, "NEW ASSESSMENT", "", "", "",
                                                     Focus::None, 0},
                                           // county debt is checked before the library
                                           CheckCase{"debtBeforeLibrary",
                                                     false,
                                                     {"1", "x", "y", "0", "0", "0", "0", "0", "0"},
                                                     Pays,
                                                     "R",
                                                     "",
                                                     "",
                                                     "Amounts must be numeric",
                                                     Focus::Amount,
                                                     C2Face},
                                           CheckCase{"instalmentText",
                                                     false,
                                                     Faces150,
                                                     {"$1.00", "abc", "0"},
                                                     "R",
                                                     "",
                                                     "",
                                                     "Installment Amounts must be numeric",
                                                     Focus::Payment,
                                                     1},
                                           // an amount the printed pages cannot hold
                                           CheckCase{"faceTooLarge",
                                                     false,
                                                     {"0", "0", "0", "0", "0", "0", "0", "$1,000,000,000.00", "0"},
                                                     Pays,
                                                     "R",
                                                     "",
                                                     "",
                                                     "Amounts must not be more than $999,999,999.99",
                                                     Focus::Amount,
                                                     School},
                                           CheckCase{"instalmentTooLarge",
                                                     false,
                                                     Faces150,
                                                     {"$1.00", "1000000000", "0"},
                                                     "R",
                                                     "",
                                                     "",
                                                     "Installment Amounts must not be more than $999,999,999.99",
                                                     Focus::Payment,
                                                     1},
                                           // 90 with 100 paid splits to -5 and -5: refused before anything is written
                                           CheckCase{"negativeAfterSplit",
                                                     false,
                                                     {"0", "0", "0", "0", "0", "0", "0", "$90.00", "0"},
                                                     Pays,
                                                     "R",
                                                     "",
                                                     "",
                                                     "Installment Amounts cannot be less than zero.",
                                                     Focus::None,
                                                     0},
                                           CheckCase{"blankReason", false, Faces150, Pays, "   ", "", "",
                                                     "Reason must be specified", Focus::Reason, 0},
                                           CheckCase{"fiveDigitControl", true, Faces150, Pays, "R", "12345", "DOE",
                                                     "Invalid control number", Focus::Control, 0},
                                           CheckCase{"letterControl", true, Faces150, Pays, "R", "12345A", "DOE",
                                                     "Invalid control number", Focus::Control, 0},
                                           CheckCase{"noName", true, Faces150, Pays, "R", "100001", " ",
                                                     "Name must be specified", Focus::Name, 0},
                                           CheckCase{"controlOnFile", true, Faces150, Pays, "R", "100001", "DOE",
                                                     "Control number already exists in the file.", Focus::Control, 0}),
                         [](const auto &row) { return std::string(row.param.name); });

// --- The window -------------------------------------------------------------------------------

/// The fixture's script, with a look at the window while the zero-total question is open.
struct AtTheZeroQuestion : ScriptedDialogs
{
    // May stay empty: the question is then answered like any other message.
    std::function<void()> look;
    // The hook runs before the scripted answer is handed back, so it sees the window and the
    // database exactly as they are while the user is still deciding.
    int message(const QString &text, int style, const QString &title) override
    {
        if (text.startsWith(u"Total Value is ZERO") && look)
            look();
        // The base class still records the text and supplies the answer, so texts() and answer()
        // work as they do for the fixture's own script.
        return ScriptedDialogs::message(text, style, title);
    }
};

// Gives each test its own database and a program opened on it. The expected amounts and numbers in
// the tests below rest on the settings made in SetUp.
struct REAdjust : test::ProgramTest
{
    test::TestDatabase t;

    void SetUp() override
    {
        ProgramTest::SetUp();
        // A fixed day makes the recorded AdjDate predictable; the tests compare it with 20 April
        // 2022.
        core::setToday(QDate(2022, 4, 20));
        t.seedMinimal();
        t.connection().execute(s("UPDATE Millfile SET SchoolFormula = 'N', S1TaxName = NULL WHERE District = '01'"));
        // The counter holds the next number to give out, so the first added bill is shown as
        // A00012 and a successful save leaves 13.
        t.connection().execute(s("UPDATE ZRBillNum SET BillNum = 12"));
        t.insert(s("tbl_LandUse"), {{"LandUse", s("R1")}, {"Desc1", s("RESIDENTIAL")}});
        // Comes last, so the program opens on a database that already holds the settings above.
        // The bills are inserted afterwards by the tests.
        openProgram(t);
    }

    db::Connection &c() { return t.connection(); }

    /// A bill of assessed value 20000 as billed at the seeded rates.
    void insertBill(const char *billNo, std::initializer_list<std::pair<const char *, db::Value>> extra = {})
    {
        db::Row r;
        // The control number takes the last character of the bill number: "     7" gives 100007.
        // Two bills in one test must therefore differ in their last digit to have different
        // controls.
        r.set(s("District"), s("01")).set(s("Ward"), s("1")).set(s("Control"), s("10000") + s(billNo).right(1));
        r.set(s("BillNo"), s(billNo)).set(s("Name"), s("SMITH JOHN")).set(s("TaxYear"), s("2022"));
        // The two assessments add up to 20000. With County 90 and School 400 below, a bill of
        // 10000 comes to 45 and 200, the amounts the adding test expects.
        r.set(s("AssLand"), 5000).set(s("AssImpr"), 15000).set(s("CareOf"), s("C/O BANK"));
        r.set(s("Addr3"), s("SUITE 5")).set(s("SitusStreet"), s("MAIN")).set(s("Trailer"), s("T9"));
        r.set(s("MapRef"), s("M-1")).set(s("Lot1"), s("L1")).set(s("AAFlag"), s("A"));
        r.set(s("County"), 90.0).set(s("C1Face"), 5.0).set(s("C2Face"), 10.0).set(s("Twp"), 30.0);
        // 133.34 + 133.33 + 133.33 makes exactly 400; the odd cent is in the first instalment.
        r.set(s("School"), 400.0).set(s("Payment1"), 133.34).set(s("Payment2"), 133.33).set(s("Payment3"), 133.33);
        // An unset flag is one space, neither null nor an empty string. The tests that expect
        // nothing written compare AdjFlag with that space.
        for (const char *f :
             {"AdjFlag", "CPayFlag", "TPayFlag", "SPayFlag", "Pay1Flag", "Pay2Flag", "Pay3Flag", "CAddrFlag", "HFFlag"})
            r.set(s(f), s(" "));
        // Applied after the defaults, so a test can replace a column such as Payment1 or a flag as
        // well as add one.
        for (const auto &[col, v] : extra)
            r.set(s(col), v);
        c().insert(s("ZRMaster"), r);
    }

    frmREAdjustTaxBill &open()
    {
        frmREAdjustTaxBill &f = instance<frmREAdjustTaxBill>();
        f.Show();
        return f;
    }

    /// Chooses "Adjust An Existing Tax Bill" and types the bill number: the sixth
    /// character starts the lookup.
    void lookUp(frmREAdjustTaxBill &f, const char *billNo)
    {
        // Index 0 is the adjustment and index 1 the added bill. The number below must be passed
        // padded to its six characters, as in "     7", since a shorter text does not reach the
        // sixth character.
        f.cboAction->setListIndex(0);
        f.txtBillNo->setText(s(billNo));
    }

    // Queues the answers ahead of time. The windows ask while the call that triggers them is still
    // running, so this has to come before the lookup or the key press, with one answer for each
    // box that takes one.
    void ok(int n)
    {
        for (int i = 0; i < n; ++i)
            dialogs.answer(mb::OK);
    }

    // Returns the first value of the query as a number. It also serves to read the bill counter,
    // so the result is not necessarily a count of rows.
    long long count(const char *sql) { return c().scalar(s(sql)).toInt(); }
};

// Two snapshots and an address change are on file for one bill. The replay leaves the last state
// on screen: County was 81 in the first snapshot and 82 in the second, so $82.00 stays, and the
// name from ZRAddress replaces SNAP 2 because it is applied after the snapshots.
TEST_F(REAdjust, LookupReplaysSnapshotsAndAddressChangesInOrder)
{
    insertBill("     7", {{"AdjFlag", s("A")}, {"CAddrFlag", s("A")}});
    for (int n : {1, 2})
        t.insert(s("ZRAdjust"), {{"BillNo", s("     7")},
                                 {"AdjNo", n},
                                 {"Control", s("100007")},
                                 {"Name", s("SNAP %1").arg(n)},
                                 {"County", 80.0 + n},
                                 {"AssLand", 5000},
                                 {"AssImpr", 15000},
                                 {"HFFlag", s(" ")}});
    t.insert(s("ZRAddress"), {{"BillNo", s("     7")}, {"AddrID", 1}, {"Name", s("NEW OWNER")}});
    // One answer for the original bill, two for the snapshots and one for the address change.
    ok(4);
    frmREAdjustTaxBill &f = open();
    EXPECT_FALSE(f.cmdAccept->isEnabled());
    lookUp(f, "     7");
    EXPECT_EQ(dialogs.texts(), (QStringList{s("Original Bill Before Adjustment"), s("Adjustment Encountered"),
                                            s("Adjustment Encountered"), s("Address Change Encountered")}));
    EXPECT_EQ(f.txtAdjNo->Text(), s("2"));
    // The number a new snapshot would get: one more than the last number replayed.
    EXPECT_EQ(f.nextAdjNo(), 3);
    EXPECT_EQ(f.txtCounty->Text(), s("$82.00"));
    EXPECT_EQ(f.txtName->Text(), s("NEW OWNER"));
    EXPECT_TRUE(f.cmdAccept->isEnabled());
    // Once a bill is loaded its number is locked, so the entries on screen cannot come to stand
    // under another number.
    EXPECT_FALSE(f.txtBillNo->isEnabled());
}

TEST_F(REAdjust, RefusesABillPaidInFullAndClosesOnAFlagWithoutRows)
{
    insertBill("     1", {{"CPayFlag", s("D")},
                          {"TPayFlag", s("F")},
                          {"SPayFlag", s("I")},
                          {"Pay1Flag", s("F")},
                          {"Pay2Flag", s("F")},
                          {"Pay3Flag", s("P")}});
    insertBill("     2", {{"AdjFlag", s("A")}});
    ok(1);
    frmREAdjustTaxBill &f = open();
    lookUp(f, "     1");
    // The payment history first, then the refusal.
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown().first().title, s("Payment Information"));
    EXPECT_EQ(dialogs.shown().last().title, s("Adjust A Tax Bill"));
    EXPECT_EQ(dialogs.shown().last().text, paidInFullMessage());
    // The refusal empties the number and the action but leaves the window open, which lets the
    // second half of the test use the same window.
    EXPECT_EQ(f.txtBillNo->Text(), QString());
    EXPECT_EQ(f.cboAction->ListIndex(), -1);

    ok(2);
    // Bill 2 carries the flag of an adjusted bill while ZRAdjust has no row for it. The window
    // treats this as damaged data and not as a bill without adjustments.
    lookUp(f, "     2");
    EXPECT_EQ(dialogs.shown().last().title, s("Database Integrity Error"));
    EXPECT_EQ(dialogs.shown().last().style, mb::Critical);
    // The window is still being closed when the lookup returns; the pending events have to run
    // before isLoaded can report it gone. The reference f must not be used after this.
    QApplication::processEvents();
    EXPECT_FALSE(isLoaded<frmREAdjustTaxBill>());
}

TEST_F(REAdjust, TheSnapshotsReplayBeforeAMissingAddressRowClosesTheWindow)
{
    // Both flags are set, but only snapshots are inserted and no ZRAddress row, so the lookup gets
    // through the adjustments before it meets the gap.
    insertBill("     3", {{"AdjFlag", s("A")}, {"CAddrFlag", s("A")}});
    for (int n : {1, 2})
        t.insert(s("ZRAdjust"), {{"BillNo", s("     3")},
                                 {"AdjNo", n},
                                 {"Control", s("100003")},
                                 {"Name", s("SNAP %1").arg(n)},
                                 {"AssLand", 5000},
                                 {"AssImpr", 15000},
                                 {"HFFlag", s(" ")}});
    // Three answers for the replay messages and the fourth for the integrity error.
    ok(4);
    frmREAdjustTaxBill &f = open();
    lookUp(f, "     3");
    EXPECT_EQ(dialogs.texts(),
              (QStringList{s("Original Bill Before Adjustment"), s("Adjustment Encountered"),
                           s("Adjustment Encountered"), data::integrityMessage(data::Integrity::IncompleteAddress)}));
    EXPECT_EQ(dialogs.shown().last().title, s("Database Integrity Error"));
    QApplication::processEvents();
    EXPECT_FALSE(isLoaded<frmREAdjustTaxBill>());
}

TEST_F(REAdjust, AQueryHandsItsBillOverWithNoActionChosenAndTheExclusionsWaitForABill)
{
    insertBill("     5");
    frmREAdjustTaxBill &f = open();
    ASSERT_EQ(f.chkSchool->Value(), 1);
    // A ticked school is not enough to open the exclusion boxes; they stay closed until a bill is
    // on screen. The object name is printed so that a failure tells which box it was.
    for (TextBox *b : std::initializer_list<TextBox *>{f.txtHSExclusion, f.txtFSExclusion, f.txtExcFace})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();

    // The number arrives unpadded and showBill puts it into its six-character form, "     5". With
    // the second argument true the action list keeps no selection, yet the bill can still be
    // accepted.
    f.showBill(s("5"), true);
    EXPECT_EQ(f.cboAction->ListIndex(), -1);
    EXPECT_TRUE(f.cboAction->isEnabled());
    EXPECT_EQ(f.txtBillNo->Text(), s("     5"));
    EXPECT_TRUE(f.cmdAccept->isEnabled());
    EXPECT_TRUE(f.txtHSExclusion->isEnabled());

    // The scan chooses the adjustment first.
    f.cmdClearScreen_Click();
    // Without the second argument the same call selects the adjustment, index 0, before it loads
    // the bill.
    f.showBill(s("5"));
    EXPECT_EQ(f.cboAction->ListIndex(), 0);
    EXPECT_TRUE(f.cmdAccept->isEnabled());
    // The bill has no snapshot, no address change and no payment, so neither way of loading it
    // shows a message.
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(REAdjust, PaidInstalmentStaysOnScreenAndInTheSnapshotCarriesWhatTheWindowCannotShow)
{
    // The school is paid by instalments, and the first is paid at 100 instead of the usual 133.34.
    // That amount is fixed from here on, and its box is closed.
    insertBill("     3", {{"SPayFlag", s("I")}, {"Pay1Flag", s("F")}, {"Payment1", 100.0}});
    frmREAdjustTaxBill &f = open();
    lookUp(f, "     3");
    EXPECT_FALSE(f.txtPayment1->isEnabled());
    EXPECT_TRUE(f.txtPayment2->isEnabled());
    f.txtSchool->setText(s("150"));
    // Setting the text alone does not recompute. Leaving the box does: 150 less the paid 100
    // leaves 50, shared as 25 and 25.
    f.txtAmount_LostFocus(School);
    EXPECT_EQ(f.txtPayment1->Text(), s("$100.00"));
    EXPECT_EQ(f.txtPayment2->Text(), s("$25.00"));
    EXPECT_EQ(f.txtPayment3->Text(), s("$25.00"));
    // Typed without leaving the box, so the amounts derived from the exclusion are not on screen
    // yet when ACCEPT is pressed; the save has to work them out from this text.
    f.txtExcFace->setText(s("12.50"));
    // The apostrophe shows that the text reaches the table unchanged and does not end a string in
    // the SQL.
    f.txtReason->setText(s("O'NEIL APPEAL"));
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), s("Adjustment Recorded"));
    const db::Recordset snap = c().query(s("SELECT * FROM ZRAdjust WHERE BillNo = '     3'"));
    ASSERT_EQ(snap.recordCount(), 1);
    EXPECT_EQ(snap.field(u"AdjNo").toInt(), 1);
    EXPECT_EQ(snap.field(u"Payment1").toMoney(), m("100"));
    EXPECT_EQ(snap.field(u"Payment2").toMoney(), m("25"));
    // The penalty is 10 percent: 25 becomes 27.50.
    EXPECT_EQ(snap.field(u"PenPayment3").toMoney(), m("27.50"));
    // The discount is 2 percent and is taken from the whole school amount: 150 less 3 is 147.
    EXPECT_EQ(snap.field(u"DSchool").toMoney(), m("147"));
    EXPECT_EQ(snap.field(u"Reason").toString(), s("O'NEIL APPEAL"));
    EXPECT_EQ(snap.field(u"AdjDate").toDate(), QDate(2022, 4, 20));
    // The exclusion's amounts belong to the exclusion written.
    EXPECT_EQ(snap.field(u"DExcFace").toMoney(), m("12.25"));
    // 12.50 with 10 percent added is 13.75; the discounted 12.25 above is the same figure less 2
    // percent.
    EXPECT_EQ(snap.field(u"PExcFace").toMoney(), m("13.75"));
    // These values come from the bill on file and not from boxes on screen. A save built only from
    // the window would lose them, and a later replay would have nothing to show for them.
    for (const auto &[col, value] : {std::pair{"CareOf", "C/O BANK"},
                                     {"Addr3", "SUITE 5"},
                                     {"SitusStreet", "MAIN"},
                                     {"Trailer", "T9"},
                                     {"MapRef", "M-1"},
                                     {"Lot1", "L1"},
                                     {"AAFlag", "A"}})
        EXPECT_EQ(snap.field(QString::fromLatin1(col)).toString(), s(value)) << col;
    const db::Recordset master = c().query(s("SELECT AdjFlag, SPayFlag, School FROM ZRMaster WHERE BillNo = '     3'"));
    EXPECT_EQ(master.field(u"AdjFlag").toString(), s("A"));
    EXPECT_EQ(master.field(u"SPayFlag").toString(), s("I"));
    EXPECT_EQ(master.field(u"School").toMoney(), m("400"));
    // A recorded adjustment clears the window, so a second press of ACCEPT does not find the same
    // bill still chosen.
    EXPECT_EQ(f.cboAction->ListIndex(), -1);
}

// The map box takes what its column holds, as every box does; a line break in it is
// refused by its label and nothing is written.
TEST_F(REAdjust, TheMapTakesItsColumnsWidthAndALineBreakIsRefusedByItsLabel)
{
    insertBill("     3");
    frmREAdjustTaxBill &f = open();
    lookUp(f, "     3");
    f.txtReason->setText(s("APPEAL"));
    f.txtMap->setText(s("01-02\n003"));
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(),
              s("Map #: the text holds a line break, which a box of one line cannot store. Nothing was written."));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRAdjust"), 0);
    // The flag is looked at as well as the snapshot table, since a save touches both and a refusal
    // must touch neither.
    EXPECT_EQ(c().scalar(s("SELECT AdjFlag FROM ZRMaster")).toString(), s(" "));

    // The box cuts the text to 50 characters, the width of the column, as it is set. What is then
    // saved is therefore what the user sees, and the save has nothing left to cut.
    f.txtMap->setText(QString(10000, u'M'));
    EXPECT_EQ(f.txtMap->Text(), QString(50, u'M'));
    // The reason typed earlier is still there: a refusal keeps the entries, so correcting the one
    // box is enough.
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), s("Adjustment Recorded"));
    EXPECT_EQ(c().scalar(s("SELECT Map FROM ZRAdjust")).toString(), QString(50, u'M'));
}

TEST_F(REAdjust, ATotalThatLeavesAnInstalmentBelowZeroWritesNothing)
{
    insertBill("     3", {{"SPayFlag", s("I")}, {"Pay1Flag", s("F")}, {"Payment1", 100.0}});
    frmREAdjustTaxBill &f = open();
    lookUp(f, "     3");
    // Typed and ACCEPT pressed at once: the box's own check does not run.
    f.txtSchool->setText(s("90"));
    f.txtReason->setText(s("R"));
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_TRUE(dialogs.texts().last().startsWith(s("Installment Amounts cannot be less than zero.")));
    // ACCEPT splits the amount again itself, although the box was never left: (90 - 100) / 2 is
    // -5. The user sees the negative instalment that led to the refusal.
    EXPECT_EQ(f.txtPayment2->Text(), s("-$5.00"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRAdjust"), 0);
    EXPECT_EQ(c().scalar(s("SELECT AdjFlag FROM ZRMaster WHERE BillNo = '     3'")).toString(), s(" "));
    // Refusing must leave both flags down too, so that the window does not stay marked as busy
    // after a message.
    EXPECT_FALSE(f.ButtonDown);
    EXPECT_FALSE(f.AcceptDown);
}

TEST_F(REAdjust, AddsABillUnderTheNumberShown)
{
    frmREAdjustTaxBill &f = open();
    f.cboAction->setListIndex(1);
    // The letter A followed by the counter's 12, padded to five digits.
    EXPECT_EQ(f.txtBillNo->Text(), s("A00012"));
    EXPECT_EQ(f.txtCounty->Text(), s("0"));
    f.txtControl->setText(s("200001"));
    f.txtName->setText(s("NEW PARCEL"));
    f.cboLandUse->setText(s("R1"));
    // Half the assessed value of the fixture's usual bill, so the taxes are half as well: 45 of 90
    // for the county and 200 of 400 for the school. Leaving the box below starts the computation.
    f.txtAssLand->setText(s("10000"));
    f.txtAssessment_LostFocus(f.txtAssLand);
    EXPECT_EQ(f.txtCounty->Text(), s("$45.00"));
    EXPECT_EQ(f.txtSchool->Text(), s("$200.00"));
    f.txtReason->setText(s("NEW HOUSE"));
    // One answer is enough: the total is not zero, so the question about it does not come.
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Adjustment Recorded")});
    EXPECT_EQ(count("SELECT BillNum FROM ZRBillNum"), 13);
    const db::Recordset bill = c().query(s("SELECT * FROM ZRMaster WHERE BillNo = 'A00012'"));
    ASSERT_FALSE(bill.eof());
    EXPECT_EQ(bill.field(u"Control").toString(), s("200001"));
    // A text left empty is stored as one space and an empty acreage as "0", so these columns are
    // not null on an added bill.
    EXPECT_EQ(bill.field(u"Map").toString(), s(" "));
    EXPECT_EQ(bill.field(u"Acreage").toString(), s("0"));
    // The description is looked up from the code R1 and stored with the bill. It is trimmed here
    // so that padding in the column does not matter.
    EXPECT_EQ(bill.field(u"LDesc").toString().trimmed(), s("RESIDENTIAL"));
    EXPECT_EQ(bill.field(u"TaxYear").toString(), s("2022"));
    // 45 with the 10 percent penalty added.
    EXPECT_EQ(bill.field(u"PCounty").toMoney(), m("49.50"));
    // A third of 200 is 66.666..., rounded to 66.67 for the first instalment.
    EXPECT_EQ(bill.field(u"Payment1").toMoney(), m("66.67"));
    EXPECT_EQ(bill.field(u"CPayFlag").toString(), s(" "));
    const db::Recordset adds = c().query(s("SELECT * FROM ZRAdds"));
    // An added bill is written in two places: the bill in ZRMaster and the reason and date in
    // ZRAdds. Both must be there, and the counter must have moved with them.
    ASSERT_EQ(adds.recordCount(), 1);
    EXPECT_EQ(adds.field(u"BillNo").toString(), s("A00012"));
    EXPECT_EQ(adds.field(u"Reason").toString(), s("NEW HOUSE"));
    EXPECT_EQ(adds.field(u"AdjDate").toDate(), QDate(2022, 4, 20));
}

TEST_F(REAdjust, AZeroBillAnsweredNoAndANumberTakenMeanwhileWriteNothing)
{
    frmREAdjustTaxBill &f = open();
    f.cboAction->setListIndex(1);
    f.txtControl->setText(s("200001"));
    f.txtName->setText(s("NEW PARCEL"));
    f.txtReason->setText(s("R"));
    // No to the zero-total question, then OK to the message that the adding was given up.
    dialogs.answer(mb::No).answer(mb::OK);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), s("Adding tax bill has been aborted."));
    EXPECT_EQ(dialogs.shown().last().style, mb::Critical);

    // Another workstation takes A00012 after the action was chosen.
    test::TestDatabase &db = t;
    // A second connection to the same database plays the other workstation. The window gets no
    // sign of the change and still shows A00012.
    db::Connection other;
    other.open(db.connectionString());
    other.execute(s("UPDATE ZRBillNum SET BillNum = 13"));
    other.close();
    // The entries survived the first attempt, so only the answers are new: Yes to the zero total,
    // then OK to the refusal.
    dialogs.answer(mb::Yes).answer(mb::OK);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), addedNumberTakenMessage(s("A00012")));
    // 13 is the value the other connection set. Had the window gone on and taken the next number
    // itself, this would read 14 and a bill would exist under a number the user never saw.
    EXPECT_EQ(count("SELECT BillNum FROM ZRBillNum"), 13);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRMaster"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRAdds"), 0);
}

// The real-estate window reads the land-use description before the zero-total question
// and asks it with the flag down; a description changed meanwhile is not the one written.
TEST_F(REAdjust, TheZeroQuestionComesAfterTheLandUseWithTheFlagDown)
{
    frmREAdjustTaxBill &f = open();
    f.cboAction->setListIndex(1);
    f.txtControl->setText(s("200001"));
    f.txtName->setText(s("NEW PARCEL"));
    f.cboLandUse->setText(s("R1"));
    f.txtReason->setText(s("R"));
    AtTheZeroQuestion watch;
    // Empty until the hook runs. Comparing with a filled optional therefore fails as well when the
    // question is never asked, which a plain bool set to false would hide.
    std::optional<bool> flag;
    // Runs while the question is open: it notes the flag and changes the description in the table.
    // That RESIDENTIAL is written all the same proves the text was read before the question.
    watch.look = [&] {
        flag = f.ButtonDown;
        c().execute(s("UPDATE tbl_LandUse SET Desc1 = 'CHANGED'"));
    };
    // Yes accepts the bill without value, and OK closes the message that it was recorded. Both go
    // to watch and not to the fixture's dialogs, since watch receives the messages here.
    watch.answer(mb::Yes).answer(mb::OK);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(watch.texts().last(), s("Adjustment Recorded"));
    EXPECT_EQ(flag, std::optional<bool>(false));
    EXPECT_EQ(c().scalar(s("SELECT LDesc FROM ZRMaster WHERE BillNo = 'A00012'")).toString().trimmed(),
              s("RESIDENTIAL"));
}

TEST_F(REAdjust, ABillChangedAtAnotherWorkstationAfterTheLookupIsNotWritten)
{
    insertBill("     4");
    frmREAdjustTaxBill &f = open();
    lookUp(f, "     4");
    db::Connection other;
    other.open(t.connectionString());
    // The county is paid after the window has read the bill with a blank flag. The row no longer
    // matches what was read, so the save must refuse instead of recording an adjustment over the
    // payment.
    other.execute(s("UPDATE ZRMaster SET CPayFlag = 'D' WHERE BillNo = '     4'"));
    other.close();
    f.txtReason->setText(s("R"));
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), billChangedMessage());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRAdjust"), 0);
    // Checks that the bill itself was not marked either; a flag without its snapshot would make
    // the next lookup stop with an integrity error.
    EXPECT_EQ(c().scalar(s("SELECT AdjFlag FROM ZRMaster WHERE BillNo = '     4'")).toString(), s(" "));
}

TEST_F(REAdjust, AFailureInsideAcceptLeavesEverythingAsItWas)
{
    // RAISE(ABORT) inside a trigger is SQLite's own syntax, so the test is limited to that
    // database.
    TAX_SQLITE_ONLY("fault injection through a trigger");
    insertBill("     5");
    // The database refuses the second statement of each save.
    c().execute(s("CREATE TRIGGER fail_snapshot BEFORE INSERT ON ZRAdjust BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    c().execute(s("CREATE TRIGGER fail_adds BEFORE INSERT ON ZRAdds BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    frmREAdjustTaxBill &f = open();
    lookUp(f, "     5");
    f.txtReason->setText(s("R"));
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.shown().last().style, mb::Critical);
    // The bill is marked before the snapshot is inserted, so the blank flag shows that the first
    // statement was undone together with the failed second one.
    EXPECT_EQ(c().scalar(s("SELECT AdjFlag FROM ZRMaster WHERE BillNo = '     5'")).toString(), s(" "));
    EXPECT_FALSE(f.ButtonDown);

    f.cmdClearScreen_Click();
    f.cboAction->setListIndex(1);
    f.txtControl->setText(s("200001"));
    f.txtName->setText(s("NEW PARCEL"));
    // An amount above zero avoids the zero-total question, which leaves the single OK for the
    // error message.
    f.txtCounty->setText(s("10"));
    f.txtReason->setText(s("R"));
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.shown().last().style, mb::Critical);
    // The counter and the new bill must go back together: 12 is still the next number, and the one
    // bill left below is the one inserted for the first half.
    EXPECT_EQ(count("SELECT BillNum FROM ZRBillNum"), 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRMaster"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRAdjust"), 0);
}

TEST_F(REAdjust, AnAmountThePagesCannotPrintIsRefusedAndNothingIsWritten)
{
    insertBill("     6");
    frmREAdjustTaxBill &f = open();
    lookUp(f, "     6");
    const QString refusal = s("Amounts must not be more than $999,999,999.99");
    // The box's own check, as the collector leaves it: nothing is computed with it.
    f.txtCounty->setText(s("850000000000000"));
    ok(1);
    // Calls what leaving the box would call. The refused amount must not reach the sums, where so
    // large a figure would spoil totals that were right.
    f.txtAmount_LostFocus(County);
    EXPECT_EQ(dialogs.texts().last(), refusal);
    // 90 + 5 + 10, the three county amounts of the bill as it was loaded.
    EXPECT_EQ(f.txtCTotal->Text(), s("$105.00")) << "the totals stand as they were";
    // Typed into two boxes and ACCEPT pressed at once: Accept refuses at the first.
    f.txtCounty->setText(s("500000000000000"));
    f.txtTwp->setText(s("500000000000000"));
    f.txtReason->setText(s("R"));
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), refusal);
    // An entry the user can correct gets a plain message; the critical style is kept in these
    // tests for aborted saves and damaged data.
    EXPECT_EQ(dialogs.shown().last().style, mb::OKOnly);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRAdjust"), 0);
    const db::Recordset bill = c().query(s("SELECT * FROM ZRMaster WHERE BillNo = '     6'"));
    EXPECT_EQ(bill.field(u"AdjFlag").toString(), s(" "));
    EXPECT_EQ(bill.field(u"County").toMoney(), m("90"));
    EXPECT_EQ(bill.field(u"Twp").toMoney(), m("30"));
    // The instalment boxes say it in their own words, as the text changes.
    ok(1);
    // No call for leaving the box is needed here, since the instalment boxes check when their text
    // is set. The value is one cent above the limit.
    f.txtPayment2->setText(s("1000000000"));
    EXPECT_EQ(dialogs.texts().last(), s("Payment #2 Amount must not be more than $999,999,999.99"));
}

// --- Per capita --------------------------------------------------------------------------------

struct NameCase
{
    // Five parts of a name, then the two results expected from them: full for the stored name and
    // print for the one on paper.
    const char *name, *prefix, *first, *middle, *last, *suffix, *full, *print;
};

class Names : public ::testing::TestWithParam<NameCase>
{
};

// The name puts the last name and suffix first, then a comma and the prefix, first and middle
// names. The print name follows the spoken order: prefix, first, middle, last, suffix.
TEST_P(Names, ComposeTheNameAndThePrintName)
{
    const NameCase &c = GetParam();
    const data::FullName n = data::BuildFullName(s(c.prefix), s(c.first), s(c.middle), s(c.last), s(c.suffix));
    EXPECT_EQ(n.name, s(c.full));
    EXPECT_EQ(n.printName, s(c.print));
}

// The rows with parts left out show that no stray comma or double space remains: a last name alone
// has no comma, a first name alone has none either, and " JANE " is trimmed. With no last name the
// suffix stands alone before the comma.
INSTANTIATE_TEST_SUITE_P(PerCapita, Names,
                         ::testing::Values(NameCase{"allFive", "DR", "JANE", "Q", "DOE", "JR", "DOE JR, DR JANE Q",
                                                    "DR JANE Q DOE JR"},
                                           NameCase{"lastOnly", "", "", "", "DOE", "", "DOE", "DOE"},
                                           NameCase{"firstOnly", "", " JANE ", "", "", "", "JANE", "JANE"},
                                           NameCase{"lastAndFirst", "", "JANE", "", "DOE", "", "DOE, JANE", "JANE DOE"},
                                           NameCase{"suffixAndFirst", "", "JANE", "", "", "JR", "JR, JANE", "JANE JR"}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(PerCapitaStreet, JoinsTheParts)
{
    EXPECT_EQ(data::BuildStreetAddress(s("12"), s("MAIN ST")), s("12 MAIN ST"));
    // A house number of one space counts as missing, so the address does not start with a blank.
    EXPECT_EQ(data::BuildStreetAddress(s(" "), s("MAIN ST")), s("MAIN ST"));
}

struct PCCheckCase
{
    const char *name;
    bool adding;
    const char *reason, *code, *birthdate;
    // The amounts go in pairs for each body, per capita first and occupation second: COccupation
    // is index 1, TOccupation 3 and SOccupation 5.
    std::array<const char *, 6> faces;
    const char *control;
    const char *message;
    Focus focus;
    int index;
};

class PCChecks : public ::testing::TestWithParam<PCCheckCase>
{
};

// Works like the real-estate test but compares the whole message, so a change in the wording shows
// here. The name is the same for all rows and the rates keep their defaults, as neither decides a
// refusal in this table.
TEST_P(PCChecks, RefuseInTheirOrderWithTheirFocus)
{
    const PCCheckCase &c = GetParam();
    test::TestDatabase t;
    t.seedMinimal();
    t.insert(s("PCMaster"), {{"BillNo", s("     1")}, {"Control", s("100001")}});
    PCAcceptEntries in;
    in.adding = c.adding;
    in.reason = s(c.reason);
    in.occuCode = s(c.code);
    in.birthdate = s(c.birthdate);
    for (size_t i = 0; i < 6; ++i)
        in.faces[i] = s(c.faces[i]);
    in.control = s(c.control);
    in.name = s("DOE, JANE");
    const PCAcceptCheck r = checkPCAccept(t.connection(), PCRates{}, in);
    EXPECT_EQ(r.refusal.message, s(c.message));
    EXPECT_EQ(r.refusal.focus, c.focus);
    EXPECT_EQ(r.refusal.index, c.index);
}

constexpr std::array<const char *, 6> PCFaces{"$10.00", "0", "$5.00", "0", "0", "0"};

// Several rows hold more than one bad entry to fix the order. blankReason also has no code and a
// birthdate of "x", yet the reason is reported. In tooLarge the 999999999.99 before the refused
// box is the limit itself and passes.
INSTANTIATE_TEST_SUITE_P(
    Accept, PCChecks,
    ::testing::Values(PCCheckCase{"accepted", false, "R", "TAX", "2/3/1950", PCFaces, "", "", Focus::None, 0},
                      PCCheckCase{"blankReason", false, " ", "", "x", PCFaces, "", "Reason must be specified",
                                  Focus::Reason, 0},
                      PCCheckCase{"noCode", false, "R", " ", "", PCFaces, "",
                                  "Occupation Status Code must be specified.", Focus::OccuCode, 0},
                      PCCheckCase{"notADate", false, "R", "TAX", "2/30/1950", PCFaces, "",
                                  "Birthdate must be a valid date", Focus::Birthdate, 0},
                      // letters in one box are reported before a negative amount after it
                      PCCheckCase{"textBeforeNegative",
                                  false,
                                  "R",
                                  "TAX",
                                  "",
                                  {"0", "abc", "0", "0", "0", "-1"},
                                  "",
                                  "Amounts must be numeric",
                                  Focus::Amount,
                                  COccupation},
                      PCCheckCase{"negative",
                                  false,
                                  "R",
                                  "TAX",
                                  "",
                                  {"0", "0", "0", "0", "0", "-1"},
                                  "",
                                  "School Occupation Amounts must be positive",
                                  Focus::Amount,
                                  SOccupation},
                      PCCheckCase{"tooLarge",
                                  false,
                                  "R",
                                  "TAX",
                                  "",
                                  {"0", "0", "999999999.99", "1000000000", "0", "0"},
                                  "",
                                  "Township/Borough/City Occupation Amounts must not be more than $999,999,999.99",
                                  Focus::Amount,
                                  TOccupation},
                      PCCheckCase{"fiveCharacterControl", true, "R", "TAX", "", PCFaces, "12345",
                                  "Invalid control number", Focus::Control, 0},
                      PCCheckCase{"controlOnFile", true, "R", "TAX", "", PCFaces, "100001",
                                  "Control number already exists in the file. Please enter a different control number.",
                                  Focus::Control, 0}),
    [](const auto &row) { return std::string(row.param.name); });

// The per-capita counterpart of the fixture above, with its own counter and rates.
struct PCAdjust : test::ProgramTest
{
    test::TestDatabase t;

    void SetUp() override
    {
        ProgramTest::SetUp();
        core::setToday(QDate(2022, 4, 20));
        t.seedMinimal();
        // The county's values come from the row of district 00: its SPC of 10 fills the county box
        // with $10.00. The discount of 2.5 is deliberately not a whole number, so that a
        // percentage cut to an integer gives a wrong amount below.
        t.connection().execute(s("UPDATE Millfile SET SPC = 10, PCSD = 2.5, PCSP = 10 WHERE District = '00'"));
        t.connection().execute(s("UPDATE Millfile SET TPC = 5, TMO = 2, SPC = 12, PCSD = 2, PCSP = 10 "
                                 "WHERE District = '01'"));
        t.connection().execute(s("UPDATE PCBillNum SET BillNum = 7"));
        openProgram(t);
    }
    db::Connection &c() { return t.connection(); }
};

TEST_F(PCAdjust, AnAmountThePagesCannotPrintIsNotComputedWith)
{
    t.insert(s("PCMaster"), {{"District", s("01")},
                             {"Ward", s("1")},
                             {"BillNo", s("    22")},
                             {"Control", s("200022")},
                             {"Name", s("DOE, JOHN")},
                             {"OccuCode", s("TAX")},
                             {"CPerCapita", 10.0},
                             {"AdjFlag", s(" ")},
                             {"CPayFlag", s(" ")},
                             {"TPayFlag", s(" ")},
                             {"SPayFlag", s(" ")},
                             {"CAddrFlag", s(" ")}});
    frmPCAdjustTaxBill &f = instance<frmPCAdjustTaxBill>();
    f.Show();
    f.cboAction->setListIndex(0);
    f.txtBillNo->setText(s("    22"));
    // Kept for comparison after the refusal: the total must be the one computed when the bill was
    // loaded.
    const QString total = f.txtTotal->Text();
    f.txtCPerCapita->setText(s("850000000000000"));
    dialogs.answer(mb::OK);
    f.txtAmount_LostFocus(CPerCapita);
    EXPECT_EQ(dialogs.texts().last(), s("County Per Capita Amounts must not be more than $999,999,999.99"));
    EXPECT_EQ(dialogs.shown().last().style, mb::OKOnly);
    EXPECT_EQ(f.txtTotal->Text(), total);
    f.txtReason->setText(s("R"));
    // ACCEPT checks the amounts again itself. The first refusal left the large amount in its box,
    // so the same message comes a second time and needs its own answer.
    dialogs.answer(mb::OK);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), s("County Per Capita Amounts must not be more than $999,999,999.99"));
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM PCAdjust")).toInt(), 0);
    EXPECT_EQ(c().scalar(s("SELECT CPerCapita FROM PCMaster WHERE BillNo = '    22'")).toMoney(), m("10"));
}

TEST_F(PCAdjust, AdjustsWithTheBirthDateAsADateAndAddsUnderTheNumberShown)
{
    t.insert(s("PCMaster"), {{"District", s("01")},
                             {"Ward", s("1")},
                             {"BillNo", s("    21")},
                             {"Control", s("200021")},
                             {"LName", s("DOE")},
                             {"FName", s("JANE")},
                             {"Name", s("DOE, JANE")},
                             {"OccuCode", s("TAX")},
                             {"CPerCapita", 10.0},
                             {"TPerCapita", 5.0},
                             {"SPerCapita", 12.0},
                             {"AdjFlag", s(" ")},
                             {"CPayFlag", s(" ")},
                             {"TPayFlag", s("F")},
                             {"SPayFlag", s(" ")},
                             {"CAddrFlag", s(" ")}});
    frmPCAdjustTaxBill &f = instance<frmPCAdjustTaxBill>();
    f.Show();
    f.cboAction->setListIndex(0);
    f.txtBillNo->setText(s("    21"));
    // The municipality is paid: its box is closed.
    EXPECT_FALSE(f.chkTwp->isEnabled());
    EXPECT_FALSE(f.txtTPerCapita->isEnabled());
    EXPECT_TRUE(f.txtCPerCapita->isEnabled());
    // The name is put together again as soon as a part changes, without leaving the box: DOE and
    // JR before the comma, JANE after it.
    f.txtSuffix->setText(s("JR"));
    EXPECT_EQ(f.txtName->Text(), s("DOE JR, JANE"));
    // Typed without leading zeros and read back as 02/03/1950: the entry is understood as a date,
    // month first, and stored in one form.
    f.txtBirthdate->setText(s("2/3/1950"));
    f.txtReason->setText(s("MOVED"));
    dialogs.answer(mb::OK);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), s("Adjustment Recorded"));
    const db::Recordset snap = c().query(s("SELECT * FROM PCAdjust WHERE BillNo = '    21'"));
    ASSERT_EQ(snap.recordCount(), 1);
    EXPECT_EQ(snap.field(u"Birthdate").toString(), s("02/03/1950"));
    EXPECT_EQ(snap.field(u"Name").toString(), s("DOE JR, JANE"));
    // The county's percentage as stored: 2.5.
    EXPECT_EQ(snap.field(u"DCPerCapita").toMoney(), m("9.75"));
    // The payment of the municipality must survive an adjustment that concerned the other bodies.
    EXPECT_EQ(c().scalar(s("SELECT TPayFlag FROM PCMaster WHERE BillNo = '    21'")).toString(), s("F"));

    // Adding: the body rates go into the boxes; a zero total answered No writes nothing.
    f.chkSchool->setValue(0);
    f.cboAction->setListIndex(1);
    EXPECT_EQ(f.txtBillNo->Text(), s("A00007"));
    // An added bill is offered its own bill number as control number, which the user may leave as
    // it is.
    EXPECT_EQ(f.txtControl->Text(), s("A00007"));
    EXPECT_EQ(f.txtCPerCapita->Text(), s("$10.00"));
    EXPECT_EQ(f.txtSPerCapita->Text(), s("$0.00"));
    // The municipality unticked for the paid bill stays unticked for the added one.
    EXPECT_EQ(f.txtTPerCapita->Text(), s("$0.00"));
    EXPECT_EQ(f.txtTotal->Text(), s("$10.00"));
    f.txtLName->setText(s("ROE"));
    f.cboOccuCode->setText(s("NON"));
    f.txtReason->setText(s("NEW RESIDENT"));
    // Clears the amounts that could keep the total above zero; the school is already at zero
    // because it is unticked. Only then does ACCEPT ask its question.
    for (MoneyBox *b : {f.txtCPerCapita, f.txtTPerCapita, f.txtTOccupation})
        b->setText(s("0"));
    dialogs.answer(mb::No).answer(mb::OK);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), s("Adding tax bill has been aborted!"));
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM PCMaster")).toInt(), 1);
    // Giving up must not use up the number, so the next attempt still saves under the A00007 shown
    // on screen.
    EXPECT_EQ(c().scalar(s("SELECT BillNum FROM PCBillNum")).toInt(), 7);

    // The total is 10 again, so the question is not asked and one OK is enough.
    f.txtCPerCapita->setText(s("10"));
    dialogs.answer(mb::OK);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), s("Adjustment Recorded"));
    const db::Recordset added = c().query(s("SELECT * FROM PCMaster WHERE BillNo = 'A00007'"));
    ASSERT_FALSE(added.eof());
    // The JR typed for the first bill has not reached the added one; an empty part is stored as
    // one space.
    EXPECT_EQ(added.field(u"Suffix").toString(), s(" "));
    EXPECT_EQ(added.field(u"OccuValue").toString(), s("0"));
    // An empty birthdate is stored as null and not as a space, unlike the text columns.
    EXPECT_TRUE(added.field(u"Birthdate").isNull());
    EXPECT_EQ(c().scalar(s("SELECT BillNum FROM PCBillNum")).toInt(), 8);
    EXPECT_EQ(c().scalar(s("SELECT COUNT(*) FROM PCAdds WHERE BillNo = 'A00007'")).toInt(), 1);
}

// The per-capita window raises the flag once its amounts are recomputed and holds it
// through the zero-total question and the write.
TEST_F(PCAdjust, TheZeroQuestionIsAskedWithTheFlagUp)
{
    frmPCAdjustTaxBill &f = instance<frmPCAdjustTaxBill>();
    f.Show();
    f.cboAction->setListIndex(1);
    f.txtLName->setText(s("ROE"));
    f.cboOccuCode->setText(s("NON"));
    f.txtReason->setText(s("NEW RESIDENT"));
    // The school box is included here because the school is still ticked in this test and its rate
    // was filled in with the others.
    for (MoneyBox *b : {f.txtCPerCapita, f.txtTPerCapita, f.txtTOccupation, f.txtSPerCapita})
        b->setText(s("0"));
    AtTheZeroQuestion watch;
    std::optional<bool> flag;
    // Only the flag is noted; the optional stays empty if the question never comes, and the
    // comparison below then fails.
    watch.look = [&] { flag = f.ButtonDown; };
    watch.answer(mb::Yes).answer(mb::OK);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(watch.texts().last(), s("Adjustment Recorded"));
    // The opposite of what the real-estate window does at the same question, so code shared
    // between the two windows must not assume one state of the flag.
    EXPECT_EQ(flag, std::optional<bool>(true));
}

} // namespace
