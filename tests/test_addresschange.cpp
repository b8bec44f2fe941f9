// Address changes: the lookup replaying the bill's address rows, the field checks, the
// postal tick, and Accept appending the next numbered row in one transaction that acts
// only on the rows as the window read them.

#include "addresschange.h"
#include "changenotice.h"
#include "dates.h"
#include "dialogs.h"
#include "form.h"
#include "frmPCAddressChange.h"
#include "frmREAddressChange.h"
#include "names.h"
#include "programtest.h"
#include "publicvariables.h"
#include "testdb.h"
#include "windowdriver.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace addresschange;
using data::BillKind;

namespace {

// Decodes the literal as UTF-8, so a character outside ASCII, such as the U+1F600 in the code-page
// case, arrives whole and not as separate bytes.
QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// --- The field checks, without a window ---------------------------------------------------------

struct FieldCase
{
    // Becomes the last part of the test's name, so within one suite it must be unique and made of
    // letters, digits or underscores.
    const char *name;
    // A plain function pointer taking one text; a check that needs more arguments has to be
    // wrapped first, as state() does.
    Refusal (*check)(const QString &);
    // An empty message stands for "accepted". QString's == treats a null and an empty string as
    // equal, so it does not matter which of the two a check returns.
    const char *text, *message;
};

// Fits checkState, which also wants the list of states, to the one-argument pointer in FieldCase.
// The list is fixed here, so these cases need no database.
Refusal state(const QString &t)
{
    return checkState({s("PA"), s("NJ")}, t);
}

class FieldChecks : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(FieldChecks, GiveTheirMessage)
{
    const FieldCase &c = GetParam();
    // Compares the message alone; the box that should get the focus is tested with the Accept
    // checks further down.
    EXPECT_EQ(c.check(s(c.text)).message, s(c.message));
}

// An empty text passes all three checks tried with it: whether a box may stay empty is decided
// elsewhere, as the per capita window does when it asks for a state and a ZIP. "1.234" has five
// characters and reads as a number, yet it must get the "Invalid Zip Code" message and not the
// numeric one.
INSTANTIATE_TEST_SUITE_P(
    Boxes, FieldChecks,
    ::testing::Values(FieldCase{"zipFive", checkZipCode, "12345", ""}, FieldCase{"zipEmpty", checkZipCode, "", ""},
                      FieldCase{"zipFour", checkZipCode, "1234", "Invalid Zip Code"},
                      FieldCase{"zipLetter", checkZipCode, "12a45", "Zip Code Must Be Numeric"},
                      FieldCase{"zipDecimal", checkZipCode, "1.234", "Invalid Zip Code"},
                      FieldCase{"extFour", checkZipCode2, "1234", ""},
                      FieldCase{"extThree", checkZipCode2, "123", "Invalid Zip Code Extension"},
                      FieldCase{"extLetter", checkZipCode2, "1x34", "Zip Code Extension Must Be Numeric"},
                      FieldCase{"stateListed", state, "PA", ""}, FieldCase{"stateEmpty", state, "", ""},
                      // the list is compared exactly
                      FieldCase{"stateLower", state, "pa", "Invalid State"},
                      FieldCase{"stateUnknown", state, "ZZ", "Invalid State"}),
    [](const auto &row) { return std::string(row.param.name); });

// Starts from one address that passes and copies it for each refusal, so a failing expectation
// points at the field changed in that copy.
TEST(AcceptChecks, RefuseInOrderAndHoldTextsToTheirColumns)
{
    const QStringList states{s("PA")};
    REAddress a;
    a.name = s("DOE JANE");
    a.city = s("YORK");
    a.reason = s("MOVED");
    a.state = s("PA");
    EXPECT_FALSE(checkREAccept(states, a).refused());
    REAddress noCity = a;
    noCity.city = s(" ");
    // This copy has two faults, a blank city and no reason. Getting the city's message shows that
    // the city is checked before the reason, and that a single space counts as empty.
    noCity.reason.clear();
    EXPECT_EQ(checkREAccept(states, noCity).message, s("City Must Be Specified"));
    REAddress badZip = a;
    badZip.zipCode = s("1234");
    EXPECT_EQ(checkREAccept(states, badZip).message, s("Invalid Zip Code"));
    REAddress badState = a;
    badState.state = s("ZZ");
    EXPECT_EQ(checkREAccept(states, badState).focus, Field::State);
    // 48 characters and the postal words pass the reason's 50.
    REAddress longReason = a;
    // uspsReason joins with one space: 48 + 1 + 19 characters make 68, well past 50. The refusal
    // must name the limit and point to the reason box; the text is not cut to fit.
    longReason.reason = uspsReason(QString(48, u'R'));
    const Refusal r = checkREAccept(states, longReason);
    EXPECT_EQ(r.focus, Field::Reason);
    EXPECT_TRUE(r.message.contains(s("50")));
    REAddress longCity = a;
    longCity.city = QString(36, u'C');
    EXPECT_EQ(checkREAccept(states, longCity).focus, Field::City);
    // A blank reason adds nothing in front, not even the joining space.
    EXPECT_EQ(uspsReason(s("  ")), s("USPS Address Change"));
}

// --- The window ---------------------------------------------------------------------------------

struct REAddressWindow : test::ProgramTest
{
    // A member of the fixture, and GoogleTest builds a new fixture for each test, so rows inserted
    // by one test do not reach the next through it.
    test::TestDatabase t;

    // The base class is set up first. Today is pinned to 20 April 2022 because the tests compare
    // the saved ADate with that day. PA and NJ are put in the states table before the program
    // opens on the database; with those two rows "PA" is a listed state and "ZZ" an unknown one.
    void SetUp() override
    {
        ProgramTest::SetUp();
        core::setToday(QDate(2022, 4, 20));
        t.seedMinimal();
        for (const char *st : {"PA", "NJ"})
            t.insert(s("tbl_States"), {{"State", s(st)}});
        openProgram(t);
    }

    db::Connection &c() { return t.connection(); }

    // The bill number must be given as it is stored, right-aligned in six characters, because the
    // lookup pads what is typed: "12" becomes four spaces and "12". Name and Map carry extra
    // blanks so that the tests can see them trimmed. The flag decides the path of the lookup: a
    // blank loads the bill alone, "A" makes it replay the rows of ZRAddress.
    void insertBill(const char *billNo, const char *control, const char *flag = " ")
    {
        t.insert(s("ZRMaster"), {{"District", s("01")},
                                 {"Ward", s("1")},
                                 {"BillNo", s(billNo)},
                                 {"Control", s(control)},
                                 {"Name", s("SMITH JOHN ")},
                                 {"Addr1", s("1 MAIN ST")},
                                 {"City", s("YORK")},
                                 {"State", s("PA")},
                                 {"ZipCode", s("17401")},
                                 {"Map", s(" 12-34 ")},
                                 {"CareOf", s(" ")},
                                 {"Addr3", s(" ")},
                                 {"AdjFlag", s(" ")},
                                 {"CAddrFlag", s(flag)}});
    }

    // Writes the address row and leaves the bill's CAddrFlag alone, so a test that wants the row
    // replayed must insert the bill with "A". Columns not named here, such as Map, get no value.
    void insertChange(const char *billNo, int id, const char *name, const char *reason, QDate date)
    {
        t.insert(s("ZRAddress"), {{"BillNo", s(billNo)},
                                  {"AddrID", id},
                                  {"Name", s(name)},
                                  {"City", s("LANCASTER")},
                                  {"Reason", s(reason)},
                                  {"ADate", date}});
    }

    frmREAddressChange &open()
    {
        frmREAddressChange &f = instance<frmREAddressChange>();
        f.Show();
        return f;
    }

    // Calls the leave handler directly, so the lookup runs without the box having real keyboard
    // focus. Message boxes that the lookup will raise must have been answered in advance with
    // ok().
    void lookUp(frmREAddressChange &f, const char *billNo)
    {
        f.txtBillNo->setText(s(billNo));
        f.txtBillNo_LostFocus();
    }

    // Queues answers before the action that raises the boxes, one for each box expected. A replay
    // needs one for the original bill and one for each change: three changes need ok(4).
    void ok(int n)
    {
        for (int i = 0; i < n; ++i)
            dialogs.answer(mb::OK);
    }

    long long count(const char *sql) { return c().scalar(s(sql)).toInt(); }
};

TEST_F(REAddressWindow, ABillWithoutChangesGetsTheFirstRowAndItsFlag)
{
    insertBill("    12", "100012");
    frmREAddressChange &f = open();
    lookUp(f, "12");
    EXPECT_EQ(f.txtBillNo->Text(), s("    12"));
    // The blank flag means there is nothing to replay, so the lookup shows no message box at all.
    EXPECT_TRUE(dialogs.texts().isEmpty());
    // The new address starts as a trimmed copy of the present one, so a clerk edits just what has
    // changed; Map is not edited below and is still saved as "12-34".
    EXPECT_EQ(f.txtNewName->Text(), s("SMITH JOHN"));
    EXPECT_EQ(f.txtMap->Text(), s("12-34"));
    // While a bill is shown its key cannot be edited; otherwise the number on the screen could
    // differ from the bill that Accept writes to.
    EXPECT_FALSE(f.txtBillNo->isEnabled());
    EXPECT_FALSE(f.chkPrintBill->isEnabled());
    // The apostrophe would end a quoted SQL string, so finding the name unchanged in the row below
    // shows that it is passed as a value.
    f.txtNewName->setText(s("O'BRIEN MARY"));
    f.txtReason->setText(s("SOLD"));
    int notices = 0;
    QObject receiver;
    data::onChange(&receiver, [&](const data::Change &ch) {
        EXPECT_EQ(ch.what, data::Change::What::AddressChange);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ZRAddress"), 1); // sent after the commit
        ++notices;
    });
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), s("Address Changed."));
    EXPECT_EQ(dialogs.shown().last().style, mb::OKOnly);
    EXPECT_EQ(notices, 1);
    db::Recordset row = c().query(s("SELECT * FROM ZRAddress"));
    ASSERT_FALSE(row.eof());
    // With no earlier rows the numbering starts at 1. The bill's flag must turn from blank to "A"
    // along with it, or the next lookup would not replay this row.
    EXPECT_EQ(row.field(u"AddrID").toInt(), 1);
    EXPECT_EQ(row.field(u"Name").toString(), s("O'BRIEN MARY"));
    EXPECT_EQ(row.field(u"Map").toString(), s("12-34"));
    EXPECT_EQ(row.field(u"Control").toString(), s("100012"));
    EXPECT_EQ(row.field(u"ADate").toDate(), QDate(2022, 4, 20));
    EXPECT_EQ(row.field(u"Reportable").toString(), s("0"));
    EXPECT_EQ(c().scalar(s("SELECT CAddrFlag FROM ZRMaster")).toString(), s("A"));
    // Back to key entry.
    EXPECT_TRUE(f.txtBillNo->isEnabled());
    EXPECT_EQ(f.txtBillNo->Text(), QString());
    EXPECT_FALSE(f.cmdAccept->isEnabled());
}

// A box of one line stores no line break, nor another control character: Accept refuses
// it by the box's label, as the collector reads it, and writes nothing; nor a double
// quote before a comma, which would end the text's field in the files. A double quote
// elsewhere is a name's own character and is stored.
TEST_F(REAddressWindow, ALineBreakOrAControlCharacterIsRefusedByTheBoxsLabel)
{
    insertBill("    12", "100012");
    frmREAddressChange &f = open();
    // The table holds pointers to boxes of the open window, so it can be built only after open()
    // and is of use only while that window lives.
    const struct
    {
        const char *name;
        TextBox *box;
        QString text;
        const char *refusal;
    } cases[] = {
        {"lineFeed", f.txtNewAddr1, s("12 MAIN\nST"),
         "Address 1: the text holds a line break, which a box of one line cannot store. Nothing was written."},
        {"return", f.txtNewName, s("DOE\rJANE"),
         "Name: the text holds a line break, which a box of one line cannot store. Nothing was written."},
        {"control", f.txtNewAddr1, s("12 MAIN") + QChar(1),
         "Address 1: the text holds a control character (code 1), which cannot be stored. Nothing was written."},
        {"tab", f.txtReason, s("SOLD\tTWICE"),
         "Reason: the text holds a control character (code 9), which cannot be stored. Nothing was written."},
        {"quoteComma", f.txtNewCoOwner, s("SMITH \"JACK\", JOHN"),
         "Co Owner: the text holds a double quote followed by a comma, which the files sent to the county and the "
         "tax claim office cannot carry. Nothing was written."},
        // The files' code page has no such character: they would write "?".
        {"notInCodePage", f.txtNewName, s("DOE \U0001F600 JANE"),
         "Name: the text holds a character the files' code page does not have (\"\U0001F600\", U+1F600), which the "
         "files sent to the county and the tax claim office cannot carry. Nothing was written."},
    };
    for (const auto &k : cases) {
        lookUp(f, "12");
        // The reason is filled before the case's own text goes in. In the "tab" case the box is
        // the reason itself, so the other order would overwrite the text under test.
        f.txtReason->setText(s("SOLD"));
        k.box->setText(k.text);
        // Makes sure the box kept the odd character. Had it dropped the character on the way in,
        // Accept would see a harmless text and the case would prove nothing.
        ASSERT_EQ(k.box->Text(), k.text) << k.name;
        ok(1);
        f.cmdAccept->pressFromKeyboard();
        EXPECT_EQ(dialogs.texts().last(), s(k.refusal)) << k.name;
        EXPECT_EQ(dialogs.shown().last().style, int(mb::Exclamation)) << k.name;
        // The row and the flag are both looked at, since a refusal must leave neither half of the
        // change behind.
        EXPECT_EQ(count("SELECT COUNT(*) FROM ZRAddress"), 0) << k.name;
        EXPECT_EQ(c().scalar(s("SELECT CAddrFlag FROM ZRMaster")).toString(), s(" ")) << k.name;
        // Goes back to key entry so that the next case can look up the same bill afresh, without
        // the refused text still in a box.
        f.cmdClearScreen_Click();
    }
    lookUp(f, "12");
    // Has both double quotes and a comma, but the comma follows the N of JOHN and not a quote, so
    // this text is accepted and must be stored character for character.
    f.txtNewName->setText(s("SMITH \"JACK\" JOHN, JR"));
    f.txtReason->setText(s("SOLD"));
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), s("Address Changed."));
    EXPECT_EQ(c().scalar(s("SELECT Name FROM ZRAddress")).toString(), s("SMITH \"JACK\" JOHN, JR"));
}

TEST_F(REAddressWindow, ThreeChangesReplayInOrderAndTheFourthIsNumberedFour)
{
    insertBill("     5", "100005", "A");
    // Inserted as 2, 1, 3 so that the replay has to go by AddrID; in order of insertion or of name
    // the checks below could not tell a correct replay from a lucky one as easily.
    insertChange("     5", 2, "SECOND", "SOLD", QDate(2021, 5, 1));
    insertChange("     5", 1, "FIRST", "MOVED", QDate(2020, 1, 2));
    insertChange("     5", 3, "THIRD", "ESTATE", QDate(2022, 3, 4));
    ok(4);
    frmREAddressChange &f = open();
    lookUp(f, "5");
    EXPECT_EQ(dialogs.texts(), (QStringList{s("Original Bill Before Address Change"), s("Address Change Encountered"),
                                            s("Address Change Encountered"), s("Address Change Encountered")}));
    EXPECT_EQ(dialogs.shown().first().style, mb::OKOnly);
    // The old frame ends on the change with the highest number. Map still shows the bill's own
    // value, since the change rows carry none.
    EXPECT_EQ(f.txtName->Text(), s("THIRD"));
    EXPECT_EQ(f.txtOldReason->Text(), s("ESTATE"));
    EXPECT_EQ(f.txtADate->Text(), s("03/04/2022"));
    EXPECT_EQ(f.txtMap->Text(), s("12-34"));
    // One more than the last row replayed: 3 + 1. Accept then writes this number.
    EXPECT_EQ(f.nextAddrId(), 4);
    f.txtReason->setText(s("R"));
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(c().scalar(s("SELECT MAX(AddrID) FROM ZRAddress WHERE BillNo = ?"), {s("     5")}).toInt(), 4);
}

TEST_F(REAddressWindow, AFlagWithoutRowsClosesTheWindow)
{
    insertBill("     6", "100006", "A");
    // Two boxes are expected: the one for the original bill, then the error raised when the flag
    // promises changes and no row is found.
    ok(2);
    frmREAddressChange &f = open();
    lookUp(f, "6");
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown().last().title, s("Database Integrity Error"));
    EXPECT_EQ(dialogs.shown().last().style, mb::Critical);
    // Lets the pending close run before the check. After this the test asks by type whether the
    // window is loaded and no longer touches f.
    QApplication::processEvents();
    EXPECT_FALSE(isLoaded<frmREAddressChange>());
}

TEST_F(REAddressWindow, KeysPadTheBillNumberOnlyAndStarOpensTheScan)
{
    insertBill("   123", "100123");
    // This bill's control number equals the other bill's number. Typing 123 as a control must find
    // bill 1, which shows that control numbers are looked up as typed, without the padding that
    // bill numbers get.
    insertBill("     1", "123");
    int scans = 0;
    // The callback refers to the local counter, so it is replaced by an empty one on the last line
    // of the test, before the counter goes out of scope.
    windows::setToolWindow(windows::ToolWindow::Scan, BillKind::RealEstate, [&] { ++scans; });
    frmREAddressChange &f = open();
    // The handler takes the key by reference and may change it: 0 swallows the key, another value
    // replaces it. A star in an empty box opens the scan and is swallowed; once the box holds "1"
    // the star passes through and no scan opens.
    int key = '*';
    f.txtBillNo_KeyPress(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(scans, 1);
    f.txtBillNo->setText(s("1"));
    key = '*';
    f.txtBillNo_KeyPress(key);
    EXPECT_EQ(key, int('*'));
    EXPECT_EQ(scans, 1);
    key = 'a';
    f.txtControl_KeyPress(key);
    EXPECT_EQ(key, int('A'));
    f.cmdClearScreen_Click();
    f.optControl_Click();
    f.txtControl->setText(s("123"));
    f.txtControl_LostFocus();
    EXPECT_EQ(f.txtBillNo->Text(), s("     1"));
    ok(1);
    f.cmdClearScreen_Click();
    // Both control numbers on file contain "12", so the refusal also shows that a part of a number
    // is not taken as a match.
    f.txtControl->setText(s("12"));
    f.txtControl_LostFocus();
    EXPECT_EQ(dialogs.texts().last(), s("Control Number Not On File"));
    windows::setToolWindow(windows::ToolWindow::Scan, BillKind::RealEstate, {});
}

TEST_F(REAddressWindow, AQueryHandsItsBillOverOnAClearScreen)
{
    insertBill("     7", "100007");
    insertBill("     8", "100008");
    frmREAddressChange &f = open();
    lookUp(f, "7");
    f.txtReason->setText(s("NEW DEED"));
    f.chkReportable->setValue(1);
    // With true the screen is cleared before the bill is loaded, so the reason and the tick
    // entered for bill 7 do not end up on bill 8. Without it the typed reason stays, as the next
    // test shows.
    f.showBill(s("     8"), true);
    EXPECT_EQ(f.txtBillNo->Text(), s("     8"));
    EXPECT_EQ(f.txtName->Text(), s("SMITH JOHN"));
    EXPECT_EQ(f.txtReason->Text(), QString());
    EXPECT_EQ(f.chkReportable->Value(), 0);
}

TEST_F(REAddressWindow, AnotherBillShowsOnlyItsOwnHistoryAndAMouseAcceptChecksTheZip)
{
    insertBill("     7", "100007", "A");
    insertChange("     7", 1, "MOVED OWNER", "MOVED", QDate(2021, 6, 7));
    insertBill("     8", "100008");
    // One box for the original bill 7 and one for its single change. Bill 8 has a blank flag and
    // raises none.
    ok(2);
    frmREAddressChange &f = open();
    lookUp(f, "7");
    EXPECT_EQ(f.txtADate->Text(), s("06/07/2021"));
    f.txtReason->setText(s("NEW DEED"));
    // The scan hands the next bill over without clearing the screen.
    f.showBill(s("     8"));
    // Everything that came from bill 7's history must be gone, and the next number falls from 2
    // back to 1. A leftover number would give bill 8 a first row numbered 2.
    EXPECT_EQ(f.txtName->Text(), s("SMITH JOHN"));
    EXPECT_EQ(f.txtOldReason->Text(), QString());
    EXPECT_EQ(f.txtADate->Text(), QString());
    EXPECT_EQ(f.txtReason->Text(), s("NEW DEED"));
    EXPECT_EQ(f.nextAddrId(), 1);

    // The mouse-down comes before the ZIP box is left: its own check is skipped.
    f.txtNewZipCode->setText(s("1234"));
    f.cmdAccept->MouseDown();
    f.txtNewZipCode_LostFocus();
    // Still the two boxes of the replay, so leaving the ZIP box added no message. The bad ZIP is
    // then caught by Accept itself, which makes the skipped check harmless.
    EXPECT_TRUE(dialogs.texts().size() == 2);
    ok(1);
    f.cmdAccept_Click();
    EXPECT_EQ(dialogs.texts().last(), s("Invalid Zip Code"));
    EXPECT_EQ(dialogs.shown().last().title, s("Enter Zip Code"));
    // The one row is the change inserted for bill 7 at the start; the refused Accept added
    // nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRAddress"), 1);
    // A refusal must also take back the mark of the mouse press, or the check on leaving a box
    // could go on being skipped.
    EXPECT_FALSE(f.ButtonPressed);
}

TEST_F(REAddressWindow, StateBoxUpperCasesMovesOnAndEmptiesAnUnknownState)
{
    insertBill("     9", "100009");
    frmREAddressChange &f = open();
    lookUp(f, "9");
    int key = 'p';
    f.cboNewState_KeyPress(key);
    EXPECT_EQ(key, int('P'));
    // The bill's own state is already PA, so the box is emptied first; setting the same text again
    // would be no change and might not move the focus on.
    f.cboNewState->setText(QString());
    f.cboNewState->setText(s("PA"));
    // When no window of the test run is active, Qt reports no focus widget at all, so that outcome
    // is accepted too.
    EXPECT_TRUE(f.txtNewZipCode->hasFocus() || QApplication::focusWidget() == nullptr);
    f.cboNewState_LostFocus();
    EXPECT_TRUE(dialogs.texts().isEmpty());
    f.cboNewState->setText(s("ZZ"));
    ok(1);
    f.cboNewState_LostFocus();
    EXPECT_EQ(dialogs.texts().last(), s("Invalid State"));
    EXPECT_EQ(f.cboNewState->Text(), QString());
}

TEST_F(REAddressWindow, ThePostalTickAppendsItsWordsAtEachTickAndIsReportable)
{
    insertBill("    10", "100010");
    frmREAddressChange &f = open();
    lookUp(f, "10");
    f.txtReason->setText(s("MOVED"));
    f.chkUSPS->setValue(1);
    EXPECT_EQ(f.txtReason->Text(), s("MOVED USPS Address Change"));
    // The postal tick sets the reportable tick and locks it, so the two cannot disagree while the
    // postal one is on.
    EXPECT_EQ(f.chkReportable->Value(), 1);
    EXPECT_FALSE(f.chkReportable->isEnabled());
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    db::Recordset row = c().query(s("SELECT Reason, Reportable, USPS FROM ZRAddress"));
    ASSERT_FALSE(row.eof());
    EXPECT_EQ(row.field(u"Reason").toString(), s("MOVED USPS Address Change"));
    EXPECT_EQ(row.field(u"Reportable").toString(), s("1"));
    EXPECT_EQ(row.field(u"USPS").toString(), s("1"));

    // Ticked twice, the words are there twice; past the column the save is refused, not cut.
    ok(2);
    // The save above set the bill's flag, so this lookup replays one change and needs the two
    // answers just queued.
    lookUp(f, "10");
    f.txtReason->setText(QString(20, u'R'));
    f.chkUSPS->setValue(1);
    // Taking the tick off clears the reportable tick but leaves the words in the reason, which is
    // why the next tick adds them a second time: 20 + 20 + 20 = 60 characters, past the 50 the
    // reason may hold.
    f.chkUSPS->setValue(0);
    EXPECT_EQ(f.chkReportable->Value(), 0);
    f.chkUSPS->setValue(1);
    EXPECT_EQ(f.txtReason->Text(), QString(20, u'R') + s(" USPS Address Change USPS Address Change"));
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.shown().last().title, s("Change Address"));
    EXPECT_TRUE(dialogs.texts().last().contains(s("reason")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRAddress"), 1);
}

TEST_F(REAddressWindow, ASaveAfterAnotherWorkstationsChangeWritesNothing)
{
    insertBill("    11", "100011");
    frmREAddressChange &f = open();
    lookUp(f, "11");
    f.txtReason->setText(s("SOLD"));
    // Plays the other workstation: a row appears after this window has read the bill. The bill's
    // flag is left blank, so the save cannot notice the change from the flag alone and has to
    // compare the address rows.
    insertChange("    11", 1, "ELSEWHERE", "X", QDate(2022, 4, 1));
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), billChangedMessage());
    // The one row is the other workstation's. The flag is still blank as well, so no part of the
    // refused save was kept.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRAddress"), 1);
    EXPECT_EQ(c().scalar(s("SELECT CAddrFlag FROM ZRMaster")).toString().trimmed(), QString());
}

// --- Per capita -----------------------------------------------------------------------------------

struct NameCase
{
    // Plain pointers, so the texts must outlive the tests; literals do, and the built ones are
    // kept at namespace scope for that reason.
    const char *name, *prefix, *first, *middle, *last, *suffix, *composed, *print;
};

class PCNames : public ::testing::TestWithParam<NameCase>
{
};

// The five parts are put together in two orders: last name and suffix, a comma, then prefix, first
// and middle for the name; the spoken order without a comma for the print name.
TEST_P(PCNames, ComposeInTheirWorkText)
{
    const NameCase &c = GetParam();
    const data::FullName n =
        data::BuildFullName(s(c.prefix), s(c.first), s(c.middle), s(c.last), s(c.suffix), ComposedWidth);
    EXPECT_EQ(n.name, s(c.composed));
    EXPECT_EQ(n.printName, s(c.print));
}

// Worked out for a width of 50: 45 letters and ", JOH" make exactly 50, so the N is lost, while
// "JOHN " and 45 letters are exactly 50 and lose nothing.
const std::string Last45(45, 'L'), Long45Name = Last45 + ", JOH", Long45Print = "JOHN " + Last45;

// The comma appears when there is something on both sides of it, and a suffix without a last name
// counts as the left side: "JR, JOHN". Parts are trimmed, and a blank one leaves no doubled or
// leading space.
INSTANTIATE_TEST_SUITE_P(
    Parts, PCNames,
    ::testing::Values(
        NameCase{"allFive", "DR", "JOHN", "A", "SMITH", "JR", "SMITH JR, DR JOHN A", "DR JOHN A SMITH JR"},
        NameCase{"lastAlone", "", "", "", "SMITH", "", "SMITH", "SMITH"},
        NameCase{"suffixAndFirst", "", "JOHN", "", "", "JR", "JR, JOHN", "JOHN JR"},
        NameCase{"firstAlone", " ", " JOHN ", "", "", "", "JOHN", "JOHN"}, NameCase{"none", "", "", "", "", "", "", ""},
        // 50 characters: the first name is cut in the name, the last name whole in the print name
        NameCase{"longLast", "", "JOHN", "", Last45.c_str(), "", Long45Name.c_str(), Long45Print.c_str()}),
    [](const auto &row) { return std::string(row.param.name); });

// With one part missing the joining space goes too, and blanks around the part that is there are
// trimmed.
TEST(PCStreet, JoinsNumberAndName)
{
    EXPECT_EQ(data::BuildStreetAddress(s("123"), s("MAIN ST"), ComposedWidth), s("123 MAIN ST"));
    EXPECT_EQ(data::BuildStreetAddress(s(" "), s("MAIN ST"), ComposedWidth), s("MAIN ST"));
    EXPECT_EQ(data::BuildStreetAddress(s("123 "), QString(), ComposedWidth), s("123"));
}

// Takes over the database, the pinned date, ok() and count(). The base's lookUp() accepts the real
// estate window only, so these tests write out the two lookup steps themselves.
struct PCAddressWindow : REAddressWindow
{
    // The stored Name deliberately differs from the parts DOE and JANE, so a test can tell which
    // of them the window shows. Addr2 is left out for the same purpose: a street line on the
    // screen must have been composed.
    void insertPCBill(const char *billNo, const char *flag = " ")
    {
        t.insert(s("PCMaster"), {{"District", s("01")},
                                 {"Ward", s("1")},
                                 {"BillNo", s(billNo)},
                                 {"Control", s("200001")},
                                 {"LName", s("DOE")},
                                 {"FName", s("JANE")},
                                 {"Name", s("STORED NAME")},
                                 {"StreetNumber", s("5")},
                                 {"StreetName", s("OAK ST")},
                                 {"City", s("YORK")},
                                 {"State", s("PA")},
                                 {"ZipCode", s("17401")},
                                 {"AdjFlag", s(" ")},
                                 {"CAddrFlag", s(flag)}});
    }
};

TEST_F(PCAddressWindow, TwoChangesReplayAndTheThirdRowCarriesTheComposedLines)
{
    insertPCBill("   123", "A");
    for (int id : {2, 1})
        t.insert(s("PCAddress"), {{"BillNo", s("   123")},
                                  {"AddrID", id},
                                  {"LName", s("ROE %1").arg(id)},
                                  {"City", s("YORK")},
                                  {"Reason", s("R%1").arg(id)},
                                  {"ADate", QDate(2021, 1, id)}});
    ok(3);
    frmPCAddressChange &f = instance<frmPCAddressChange>();
    f.Show();
    f.txtBillNo->setText(s("123"));
    f.txtBillNo_LostFocus();
    EXPECT_EQ(f.txtBillNo->Text(), s("   123"));
    EXPECT_EQ(dialogs.texts(), (QStringList{s("Original Bill Before Address Change"), s("Address Change Encountered"),
                                            s("Address Change Encountered")}));
    // The change rows fill the last name alone, so "ROE 2" also shows that JANE from the bill is
    // not carried into the replayed address.
    EXPECT_EQ(f.old.name->Text(), s("ROE 2"));
    EXPECT_EQ(f.txtOldReason->Text(), s("R2"));
    EXPECT_EQ(f.txtADate->Text(), s("01/02/2021"));
    EXPECT_EQ(f.nextAddrId(), 3);

    // Every part emptied: Accept refuses with the focus in the first name.
    f.neu.lName->setText(QString());
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), s("Name must be specified"));
    f.neu.prefix->setText(s("DR"));
    f.neu.lName->setText(s("O'BRIEN"));
    f.neu.streetNumber->setText(s("12"));
    f.neu.streetName->setText(s("ELM"));
    f.neu.state->setText(QString());
    f.txtReason->setText(s("MOVED"));
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), s("State Must Be Specified"));
    f.neu.state->setText(s("PA"));
    f.neu.zipCode->setText(QString());
    ok(1);
    // Here an empty ZIP is refused as soon as the box is left, although checkZipCode accepts an
    // empty text; Accept refuses it again below.
    f.txtNewZipCode_LostFocus();
    EXPECT_EQ(dialogs.texts().last(), s("Zip Code Must Be Specified"));
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), s("Zip Code Must Be Specified"));
    f.neu.zipCode->setText(s("17402"));
    ok(1);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), s("Address Changed."));
    db::Recordset row = c().query(s("SELECT * FROM PCAddress WHERE AddrID = ?"), {3});
    ASSERT_FALSE(row.eof());
    // With no first name the prefix alone follows the comma. The street is stored twice: composed
    // as "12 ELM" in Addr2 and as parts in their own columns.
    EXPECT_EQ(row.field(u"Name").toString(), s("O'BRIEN, DR"));
    EXPECT_EQ(row.field(u"Addr2").toString(), s("12 ELM"));
    EXPECT_EQ(row.field(u"StreetNumber").toString(), s("12"));
    EXPECT_EQ(row.field(u"ADate").toDate(), QDate(2022, 4, 20));
}

TEST_F(PCAddressWindow, AMouseAcceptChecksTheStateAgainstTheList)
{
    insertPCBill("     4");
    frmPCAddressChange &f = instance<frmPCAddressChange>();
    f.Show();
    f.txtBillNo->setText(s("4"));
    f.txtBillNo_LostFocus();
    f.txtReason->setText(s("MOVED"));
    // One letter typed, then Accept pressed: the mouse-down comes before the box is left.
    f.neu.state->setText(s("Z"));
    f.cmdAccept->MouseDown();
    f.cboNewState_LostFocus();
    // The press was marked by the mouse-down, so leaving the box with "Z" in it raises nothing;
    // the single message counted below comes from Accept.
    EXPECT_TRUE(dialogs.texts().isEmpty());
    ok(1);
    f.cmdAccept_Click();
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_EQ(dialogs.texts().last(), s("Invalid State"));
    EXPECT_EQ(dialogs.shown().last().title, s("Enter State"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PCAddress"), 0);
    EXPECT_EQ(c().scalar(s("SELECT CAddrFlag FROM PCMaster WHERE BillNo = '     4'")).toString(), s(" "));
    EXPECT_FALSE(f.ButtonPressed);
    // An address with every part empty has many faults; the name is the one reported, so it is
    // checked first.
    EXPECT_EQ(checkPCAccept({s("PA")}, PCAddress{}).message, s("Name must be specified"));
}

TEST_F(PCAddressWindow, LightCyanWithTwoFramesOfOneSizeTheOldInBoldAndTheTabOrderOfTheKeysThenTheNewAddress)
{
    frmPCAddressChange &f = instance<frmPCAddressChange>();
    f.Show();
    const QColor cyan(192, 255, 255);
    QList<QWidget *> painted{&f,           f.fraAddress,    f.fraNewAddress, f.optBillNo,
                             f.optControl, f.chkReportable, f.chkUSPS,       f.chkPrintBill};
    for (Label *l : f.findChildren<Label *>())
        painted << l;
    for (QWidget *w : painted) {
        EXPECT_EQ(w->palette().color(QPalette::Window), cyan) << w->objectName().toStdString();
        // Qt paints a child widget's own background colour only when it fills its background, so
        // the palette colour alone would not prove that the cyan is seen.
        EXPECT_TRUE(w->autoFillBackground()) << w->objectName().toStdString();
    }
    EXPECT_EQ(f.fraAddress->size(), f.fraNewAddress->size());
    EXPECT_TRUE(f.fraAddress->font().bold());
    EXPECT_TRUE(f.fraNewAddress->font().bold());
    const QList<QWidget *> oldBoxes{
        f.old.prefix, f.old.fName,     f.old.mName,   f.old.lName,        f.old.suffix,     f.old.relationship,
        f.old.name,   f.old.printName, f.old.addr1,   f.old.streetNumber, f.old.streetName, f.old.addr2,
        f.old.city,   f.old.state,     f.old.zipCode, f.old.zipCode2,     f.txtOldReason,   f.txtADate};
    for (QWidget *w : oldBoxes)
        EXPECT_TRUE(w->font().bold()) << w->objectName().toStdString();
    // Qt hands a frame's font down to the widgets in it. Both frames are bold, so the boxes of the
    // new address need a font of their own to stay plain.
    EXPECT_FALSE(f.neu.fName->font().bold());

    // The expected tab order: the two keys with their option buttons, the new address, then the
    // ticks and the buttons. Boxes of the old address are not listed, so their place in the chain
    // is not checked.
    const QList<QWidget *> order{f.txtBillNo, f.optBillNo,     f.txtControl,     f.optControl,       f.neu.prefix,
                                 f.neu.fName, f.neu.mName,     f.neu.lName,      f.neu.suffix,       f.neu.relationship,
                                 f.neu.name,  f.neu.printName, f.neu.addr1,      f.neu.streetNumber, f.neu.streetName,
                                 f.neu.addr2, f.neu.city,      f.neu.state,      f.neu.zipCode,      f.neu.zipCode2,
                                 f.txtReason, f.chkReportable, f.chkUSPS,        f.chkPrintBill,     f.cmdClearAddress,
                                 f.cmdAccept, f.CmdQuery,      f.cmdClearScreen, f.cmdPrintScreen,   f.cmdExit};
    QList<QWidget *> chain;
    QWidget *w = order.first();
    // Qt's focus chain is a ring through all widgets of the window, labels and frames included.
    // The walk keeps those that are listed, each once, and ends on returning to the bill number
    // box.
    do {
        if (order.contains(w) && !chain.contains(w))
            chain << w;
        w = w->nextInFocusChain();
    } while (w != order.first());
    // Object names are compared in place of pointers, so a failure prints which boxes are out of
    // order. A listed widget absent from the ring shows up as a missing name.
    QStringList names, expected;
    for (QWidget *x : chain)
        names << x->objectName();
    for (QWidget *x : order)
        expected << x->objectName();
    EXPECT_EQ(names, expected);
}

TEST_F(PCAddressWindow, TheOldFrameComposesFromThePartsNotTheStoredName)
{
    insertPCBill("     4");
    frmPCAddressChange &f = instance<frmPCAddressChange>();
    f.Show();
    f.txtBillNo->setText(s("4"));
    f.txtBillNo_LostFocus();
    // Both name lines come from LName and FName, and the street line from its number and name;
    // "STORED NAME" appears in neither.
    EXPECT_EQ(f.old.name->Text(), s("DOE, JANE"));
    EXPECT_EQ(f.old.printName->Text(), s("JANE DOE"));
    EXPECT_EQ(f.old.addr2->Text(), s("5 OAK ST"));
    EXPECT_EQ(f.neu.addr2->Text(), s("5 OAK ST"));
    EXPECT_EQ(f.nextAddrId(), 1);
}

} // namespace
