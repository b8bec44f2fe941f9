// Caller comments: the window's lookup, save and "O" rule, the order of the stored
// comments, the hand-over from a payment window, the comments report; the certification
// window, its company dialog and its letter; the import of the prior year's comments.

#include "callercomments.h"
#include "certification.h"
#include "dates.h"
#include "dialogs.h"
#include "dumps.h"
#include "form.h"
#include "formcatalog.h"
#include "frmImportComments.h"
#include "frmPCCallerComments.h"
#include "frmRECallerComments.h"
#include "frmRECertification.h"
#include "frmRECertificationCompany.h"
#include "golden.h"
#include "printers.h"
#include "programtest.h"
#include "publicvariables.h"
#include "recordingsurface.h"
#include "schema.h"
#include "session.h"
#include "relay.h"
#include "testdb.h"
#include "textdump.h"
#include "windowdriver.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <stdexcept>

namespace {

using data::BillKind;

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// Ground for the window tests: a fixed clock, a seeded database, the program opened on it and the
// windows registered. CertificationTest and ImportTest derive from it, run its SetUp first and
// then add their own rows, so a row or date changed here reaches their expected texts too.
struct CommentsTest : test::ProgramTest
{
    // Googletest builds a new fixture object for each test, so this database and its rows belong
    // to one test and nothing stored in one is seen by the next.
    test::TestDatabase t;

    // The order matters: the base is set up first, then the clock, then the seed rows, and
    // openProgram comes after them so that it finds a database with its rows in place. A derived
    // fixture that alters district rows later has to call reloadDistrict, as CertificationTest
    // does.
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Now and today are set apart. The time 14:05:09 comes back in the saved comment's stamp
        // as "2022/03/15 14:05:09" and in the grid as "2:05 PM"; today's date fills the
        // certification date.
        core::setNow(QDateTime(QDate(2022, 3, 15), QTime(14, 5, 9)));
        core::setToday(QDate(2022, 3, 15));
        t.seedMinimal();
        openProgram(t);
        formcatalog::registerWindowEntries();
    }
    void TearDown() override
    {
        // The registrations are made in SetUp after the base has been set up, so they are taken
        // off before the base is torn down, the reverse of the way they were made.
        windows::clearRegistrations();
        ProgramTest::TearDown();
    }

    db::Connection &c() { return t.connection(); }
    // Goes through the fixture's own connection and not through MainConnection. That lets it
    // answer while MainConnection is cut off or has had to wait, as the import tests need.
    long long count(const char *sql) { return c().scalar(s(sql)).toInt(); }

    // Stores a bill of tax year 2022. The number must be given as it is kept, right-aligned in six
    // characters: a typed "123" is looked up as "   123", so a row stored as "123" would not be
    // the one found.
    void insertBill(const char *table, const char *billNo, const char *control, const char *name)
    {
        t.insert(s(table), {{"District", s("01")},
                            {"Ward", s("1")},
                            {"BillNo", s(billNo)},
                            {"Control", s(control)},
                            {"Name", s(name)},
                            {"TaxYear", s("2022")},
                            {"AdjFlag", s(" ")},
                            {"CAddrFlag", s(" ")}});
    }
    // The control is 100123 whatever the bill. The per-capita test lists such rows for a bill
    // whose control is 100077, so the list on screen goes by the bill and not by the control. The
    // stamp is stored as given, which lets a test put in an empty one.
    void insertComment(const char *table, const char *billNo, const char *stamp, const char *contact, const char *text,
                       int seq)
    {
        t.insert(s(table), {{"BillNo", s(billNo)},
                            {"Control", s("100123")},
                            {"CDateTime", s(stamp)},
                            {"Name", s(contact)},
                            {"Comments", s(text)},
                            {"TaxYear", s("2022")},
                            {"TaxYearBillNo", s(billNo)},
                            {"SeqNo", seq}});
    }

    // The instance is shared: a second call in the same test finds the window as it was left, with
    // its bill and text. Tests that come back to it therefore clear the screen before the next
    // lookup.
    frmRECallerComments &openRE()
    {
        frmRECallerComments &f = instance<frmRECallerComments>();
        f.Show();
        return f;
    }
    // Setting the text from code moves no focus, so the handler that pads the number and finds the
    // bill is called by hand.
    void lookUp(CallerCommentsForm &f, const char *billNo)
    {
        f.txtBillNo->setText(s(billNo));
        f.txtBillNo_LostFocus();
    }
};

// ---- The comment log -------------------------------------------------------------------

TEST_F(CommentsTest, ASavedCommentIsStampedAndListedWithItsDateAndTime)
{
    // The stored number has three leading blanks while the lookup below types "123". The box must
    // show the padded form afterwards, which proves that the number was completed before the
    // search.
    insertBill("ZRMaster", "   123", "100123", "SMITH JOHN");
    frmRECallerComments &f = openRE();
    lookUp(f, "123");
    EXPECT_EQ(f.txtBillNo->Text(), s("   123"));
    EXPECT_EQ(f.txtControl->Text(), s("100123"));
    EXPECT_EQ(f.txtName->Text(), s("SMITH JOHN"));
    EXPECT_TRUE(f.cmdSave->isEnabled());
    EXPECT_TRUE(f.cmdPrint->isEnabled());

    // The contact is checked before the comment.
    dialogs.answer(mb::OK).answer(mb::OK);
    // Both boxes are empty here, yet one message is expected, the contact's. The second press,
    // with the contact filled, reaches the comment check. Each scripted answer serves one message
    // box, hence two of them queued ahead.
    f.cmdSave_Click();
    f.txtContact->setText(s("Tax Claim"));
    f.cmdSave_Click();
    EXPECT_EQ(dialogs.texts(), (QStringList{s("Contact must be specified"), s("Comment must be entered")}));

    dialogs.clear();
    // The apostrophe would end a quoted SQL string. It has to come back from the table unchanged,
    // so the save must hand the text over in a way that keeps it as data.
    f.txtComment->setText(s("Asked for the payoff, it's due"));
    dialogs.answer(mb::OK);
    f.cmdSave_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Comment saved.")});
    const db::Recordset row = c().query(s("SELECT * FROM ZRComments"));
    ASSERT_EQ(row.recordCount(), 1);
    // The stamp is text with the year first and fixed widths, so sorting it as text sorts it by
    // time. The grid takes it apart again: 2022/03/15 14:05:09 becomes 03/15/2022 and 2:05 PM,
    // with the seconds left out.
    EXPECT_EQ(row.field(u"CDateTime").toString(), s("2022/03/15 14:05:09"));
    EXPECT_EQ(row.field(u"BillNo").toString(), s("   123"));
    EXPECT_EQ(row.field(u"TaxYearBillNo").toString(), s("   123"));
    EXPECT_EQ(row.field(u"TaxYear").toString(), s("2022"));
    EXPECT_EQ(row.field(u"Name").toString(), s("Tax Claim"));
    EXPECT_EQ(row.field(u"Comments").toString(), s("Asked for the payoff, it's due"));
    EXPECT_EQ(f.dtgComments->rowCount(), 1);
    EXPECT_EQ(f.dtgComments->cellText(0, 0), s("03/15/2022"));
    EXPECT_EQ(f.dtgComments->cellText(0, 1), s("2:05 PM"));
    EXPECT_EQ(f.dtgComments->cellText(0, 2), s("Tax Claim"));
    EXPECT_TRUE(f.txtContact->Text().isEmpty());

    // The stored comment the box shows is stored again neither by Save nor by Exit.
    f.txtContact->setText(s("Bank"));
    dialogs.clear();
    dialogs.answer(mb::OK);
    // With a contact given, the refusal can come from the comment check alone. The box is not
    // empty, it still holds the text just saved, and the window has to tell that text from a newly
    // typed one or the log would get it twice.
    f.cmdSave_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Comment must be entered")});
    // No answer is queued for this exit, as no question about saving is expected. The row count
    // afterwards shows that leaving the window stored nothing more.
    f.cmdExit_Click();
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRComments"), 1);
}

TEST_F(CommentsTest, AnUnknownBillClearsTheScreenAndAnUnreadableStampShowsNoDate)
{
    insertBill("ZRMaster", "   123", "100123", "SMITH JOHN");
    // An empty stamp cannot be turned into a date. The row must still be listed, with both its
    // date and its time cell blank, and not be dropped or given a made-up date.
    insertComment("ZRComments", "   123", "", "Clerk", "no stamp", 1);
    frmRECallerComments &f = openRE();
    lookUp(f, "123");
    EXPECT_EQ(f.dtgComments->cellText(0, 0), QString());
    EXPECT_EQ(f.dtgComments->cellText(0, 1), QString());
    f.cmdClearScreen_Click();
    dialogs.answer(mb::OK);
    lookUp(f, "999");
    EXPECT_EQ(dialogs.texts(), QStringList{s("Account Not On File")});
    // A number not on file is removed from the box here, along with Save and the listed comments.
    // The certification window differs: it leaves the failed number standing as "   999".
    EXPECT_TRUE(f.txtBillNo->Text().isEmpty());
    EXPECT_FALSE(f.cmdSave->isEnabled());
    EXPECT_EQ(f.dtgComments->rowCount(), 0);
}

TEST_F(CommentsTest, ContactOStandsForTheOwnerOfTheBillOnScreen)
{
    insertBill("ZRMaster", "   123", "100123", "SMITH JOHN");
    insertBill("ZRMaster", "   124", "100124", "DOE JANE");
    frmRECallerComments &f = openRE();
    // A hand-over of another bill earlier does not name this bill's owner.
    f.InitiateComments({s("   124"), s("100124"), s("  DOE JANE  ")});
    f.txtContact->setText(s(" O "));
    f.txtContact_LostFocus();
    // The name was handed over with two blanks on either side, and the contact must hold it
    // without them.
    EXPECT_EQ(f.txtContact->Text(), s("DOE JANE"));
    f.cmdClearScreen_Click();
    lookUp(f, "123");
    // A capital O alone, once the blanks around it are ignored, is replaced by the owner's name. A
    // small o and a word that merely begins with O stay as typed. The owner expected is SMITH
    // JOHN, from the bill looked up last, not DOE JANE from the earlier hand-over.
    const struct
    {
        const char *typed, *after;
    } cases[] = {{" O ", "SMITH JOHN"}, {"o", "o"}, {"OWNER", "OWNER"}};
    for (const auto &k : cases) {
        f.txtContact->setText(s(k.typed));
        f.txtContact_LostFocus();
        EXPECT_EQ(f.txtContact->Text(), s(k.after)) << k.typed;
    }
}

TEST_F(CommentsTest, CommentsListByTheirStampThenInTheOrderTheyWereStored)
{
    insertBill("PCMaster", "    77", "100077", "ROE RICHARD");
    // The rows go in with sequence numbers 7, 9 and 8. The row numbered 9 has the earliest stamp
    // and must be listed first, so the number cannot be the main sort key; it settles the tie
    // between the two rows stamped 2022/03/02 09:00:00, where 7 comes before 8.
    insertComment("PCComments", "    77", "2022/03/02 09:00:00", "Second", "b", 7);
    insertComment("PCComments", "    77", "2022/03/01 09:00:00", "First", "a", 9);
    insertComment("PCComments", "    77", "2022/03/02 09:00:00", "Third", "c", 8);
    frmPCCallerComments &f = instance<frmPCCallerComments>();
    f.Show();
    lookUp(f, "77");
    ASSERT_EQ(f.dtgComments->rowCount(), 3);
    EXPECT_EQ(f.dtgComments->cellText(0, 2), s("First"));
    EXPECT_EQ(f.dtgComments->cellText(1, 2), s("Second"));
    EXPECT_EQ(f.dtgComments->cellText(2, 2), s("Third"));
    // After a lookup the comment box shows the last row of the list, here the third, whose text is
    // "c".
    EXPECT_EQ(f.txtComment->Text(), s("c"));
    // A new one goes after them, numbered after the highest.
    f.txtContact->setText(s("Fourth"));
    f.txtComment->setText(s("d"));
    dialogs.answer(mb::OK);
    f.cmdSave_Click();
    // The highest number in use is 9, on the row listed first, so the new one gets 10. Adding one
    // to the last listed row would give 9 a second time, and counting the rows would give 4.
    EXPECT_EQ(c().scalar(s("SELECT SeqNo FROM PCComments WHERE Name = 'Fourth'")).toInt(), 10);
    // The new comment is stamped with the fixed time of 2022/03/15, later than the three others,
    // so it lands in the fourth row, index 3.
    EXPECT_EQ(f.dtgComments->cellText(3, 2), s("Fourth"));
}

TEST_F(CommentsTest, APaymentWindowHandsItsBillOverOnlyWhileNoneIsShown)
{
    insertBill("ZRMaster", "   123", "100123", "SMITH JOHN");
    insertBill("ZRMaster", "   124", "100124", "DOE JANE");
    // Opens the comments window and puts the bill in it, with no lookup typed. The instance
    // fetched below is that same window, which is how the test can see what was handed over.
    ASSERT_TRUE(windows::openComments(BillKind::RealEstate, {s("   123"), s("100123"), s("SMITH JOHN")}));
    frmRECallerComments &f = instance<frmRECallerComments>();
    EXPECT_EQ(f.txtBillNo->Text(), s("   123"));
    // A second hand-over while a bill is on screen must leave that bill alone: a comment half
    // typed for 123 would otherwise be stored under 124.
    windows::openComments(BillKind::RealEstate, {s("   124"), s("100124"), s("DOE JANE")});
    EXPECT_EQ(f.txtBillNo->Text(), s("   123"));
}

TEST_F(CommentsTest, ExitAsksForATypedCommentAndABlankContactKeepsTheWindowOpen)
{
    insertBill("ZRMaster", "   123", "100123", "SMITH JOHN");
    frmRECallerComments &f = openRE();
    lookUp(f, "123");
    f.txtComment->setText(s("call back"));
    // Two boxes follow one another: Yes to the question about saving, then OK to the refusal for
    // the blank contact. The save has failed at that point, so Exit must not go on to unload the
    // window, or the typed comment would be lost.
    dialogs.answer(mb::Yes).answer(mb::OK);
    f.cmdExit_Click();
    EXPECT_EQ(dialogs.texts(),
              (QStringList{s("Do you want to save this comment before exiting?"), s("Contact must be specified")}));
    EXPECT_TRUE(f.isLoaded());
    // With the contact filled, the same exit saves the comment and then closes. The count of 1
    // shows that the refused attempt had written nothing and that this one wrote a single row.
    f.txtContact->setText(s("Owner"));
    dialogs.answer(mb::Yes).answer(mb::OK);
    f.cmdExit_Click();
    EXPECT_FALSE(f.isLoaded());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRComments"), 1);
}

// ---- The comments report ----------------------------------------------------------------

TEST(CommentsReport, WrapsAtBlanksKeepsLongWordsWholeAndGoesOnUnderANewHeading)
{
    // The report is drawn from a structure filled by hand, without a database or a window. What it
    // prints depends on these fields and on the width the surface gives each text.
    comments::CommentsReport r;
    r.county = s("Brelwick");
    r.control = s("100123");
    r.owner = s("SMITH JOHN");
    r.printedAt = QDateTime(QDate(2022, 3, 15), QTime(14, 5, 9));
    QString words;
    // Builds "word0 " to "word59 ", ten words of 6 characters and fifty of 7, 410 characters in
    // all. That is too long for one line, and fourteen such comments carry the report on to its
    // third page.
    for (int i = 0; i < 60; ++i)
        words += s("word%1 ").arg(i);
    // One row for each awkward shape: a contact with blanks around it, a single word of 120
    // characters that has no blank to break at, a comment with its own line break, and a row in
    // which stamp, contact and text are all empty.
    r.comments = {
        {s("2022/03/15 14:05:09"), s(" Clerk "), s("Short note")},
        {s("2022/03/16 08:00:00"), s("Bank"), QString(120, u'X') + s(" after")},
        {s("2022/03/17 08:00:00"), s("Owner"), s("line one\r\nline two")},
        {s(""), QString(), QString()},
    };
    for (int i = 0; i < 14; ++i)
        r.comments.append({s("2022/03/18 08:00:00"), s("Caller %1").arg(i), words});
    RecordingSurface printer;
    {
        // The frame lives in its own block and is gone before the count of dropped documents is
        // read. A document thrown away while the frame is being destroyed, although endDocument
        // had been called, would show up there.
        report::PageFrame frame(printer, comments::commentsReportSetup(printer));
        comments::drawCommentsReport(frame, r);
        frame.endDocument();
    }
    EXPECT_EQ(printer.killDocCount(), 0);
    const QString dump = print::textDump(printer.commands());
    // Compares the whole dump with a stored text. A wanted change of the layout therefore has to
    // be made in the stored text as well, while the checks below state the rules that hold
    // whatever the layout.
    EXPECT_TRUE(test::matchesGolden(u"comments/report", dump));
    // Pages 1, 2 and 3, each with its heading; no text passes 1000 twips inside the
    // paper but the one word wider than the column.
    EXPECT_TRUE(dump.contains(s("\"Page:    1\"")));
    EXPECT_TRUE(dump.contains(s("\"Page:    3\"")));
    EXPECT_FALSE(dump.contains(s("\"Page:    4\"")));
    for (const DrawCommand &cmd : printer.commands())
        if (cmd.kind == DrawCommand::Kind::Text && !cmd.font.bold && cmd.font.size == 10 &&
            cmd.text.trimmed() != QString(120, u'X')) {
            // The paper is 12240 twips wide, 8.5 inches of 1440 each. Less the margin of 1000 and
            // with one twip allowed for rounding, a text may end at 11241 at most. Texts are
            // trimmed first, since a trailing blank running past the edge prints nothing.
            EXPECT_LE(cmd.x1 + surfaceTextWidth(cmd.font, cmd.text.trimmed()), 12240 - 1000 + 1)
                << cmd.text.toStdString();
        }
}

/// A printer that notes how many boxes had been shown when its document ended, and
/// fails on the first thing drawn when told to.
struct WatchedPrinter : RecordingSurface
{
    // Borrowed, not owned, and it must be set before a document ends: EndDoc reads through it
    // without looking for null.
    const ScriptedDialogs *dialogs = nullptr;
    // Stays at -1 until a document has ended, which keeps "no document yet" apart from "ended with
    // no box shown", the 0 that the test wants.
    qsizetype boxesAtEnd = -1;
    bool jam = false;

    void EndDoc() override
    {
        // The boxes are counted before the call is passed on, so the number is what the user had
        // already seen when the document was ended. A message shown too early makes it 1.
        boxesAtEnd = dialogs->shown().size();
        RecordingSurface::EndDoc();
    }

protected:
    void drawCommand(const DrawCommand &command) override
    {
        // Throws before the command is recorded, so the first thing drawn fails and the recorder
        // keeps nothing of the failed document.
        if (jam)
            throw std::runtime_error("paper jam");
        RecordingSurface::drawCommand(command);
    }
};

TEST_F(CommentsTest, PrintedIsSaidAfterTheDocumentHasEndedAndABillWithoutCommentsPrintsNothing)
{
    insertBill("ZRMaster", "   123", "100123", "SMITH JOHN");
    WatchedPrinter printer;
    printer.dialogs = &dialogs;
    print::setPrinterSurfaceForTesting(&printer);
    frmRECallerComments &f = openRE();
    lookUp(f, "123");
    dialogs.answer(mb::OK);
    f.cmdPrint_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{s("No Comments")});
    // "No Comments" has to be said before anything is drawn: not even a heading may have reached
    // the printer.
    EXPECT_TRUE(printer.commands().isEmpty());
    insertComment("ZRComments", "   123", "2022/03/01 09:00:00", "Clerk", "Called", 1);
    // The row was written behind the window's back. The bill is cleared and looked up again so
    // that the window reads its comments anew before it prints.
    f.cmdClearScreen_Click();
    lookUp(f, "123");
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdPrint_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Comments Printed")});
    // The boxes were cleared just before this print, so 0 means that "Comments Printed" came after
    // the document had ended.
    EXPECT_EQ(printer.boxesAtEnd, 0);
    EXPECT_EQ(printer.endDocCount(), 1);
    EXPECT_EQ(printer.killDocCount(), 0);
    EXPECT_TRUE(printer.texts().contains(s("Called")));
    // The same report, asked for by its name and the bill number through reportDump, must give the
    // same text as the window's print. A change made to one way of printing and not to the other
    // fails here.
    EXPECT_TRUE(test::sameText(test::reportDump(t, {s("comments-re"), s("123")}), print::textDump(printer.commands())));
    // A printer failing: the document is dropped and nothing says it printed.
    printer.jam = true;
    dialogs.clear();
    // The window lets the printer's error through to its caller. The document must be dropped on
    // the way out, so one dropped document is counted, while the count of ended ones stays at 1
    // from the print before.
    EXPECT_THROW(f.cmdPrint_Click(), std::runtime_error);
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(printer.killDocCount(), 1);
    EXPECT_EQ(printer.endDocCount(), 1);
}

// A contact or comment holding a character the database cannot keep is refused in the
// window's words, and nothing is written; a comment keeps its tabs and line breaks.
TEST_F(CommentsTest, ATextTheDatabaseCannotKeepIsRefusedAndNothingWritten)
{
    insertBill("ZRMaster", "   123", "100123", "SMITH JOHN");
    frmRECallerComments &f = openRE();
    lookUp(f, "123");
    // The zero character is added as a QChar because s() would stop at it, and the case would then
    // store a harmless "CALLED".
    const QString nul = s("CALLED") + QChar(0) + s(" ABOUT THE PENALTY");
    // A box's refusal, in the words every window uses, naming the box.
    const auto control = [](const char *box, int code) {
        return QStringLiteral("%1: the text holds a control character (code %2), which cannot be stored. Nothing "
                              "was written.")
            .arg(s(box))
            .arg(code);
    };
    // Half of a surrogate pair is no character and could not be shown in the message, so its code
    // is given in decimal: 0xD83D is 55357 and 0xDE00 is 56832.
    const auto broken = [](const char *box, int code) {
        return QStringLiteral("%1: the text holds a broken character (code %2), which cannot be stored. Nothing "
                              "was written.")
            .arg(s(box))
            .arg(code);
    };
    const auto comment = [](const char *character, const char *code) {
        return QStringLiteral("Comment: the text holds a character the files' code page does not have (\"%1\", "
                              "U+%2), which cannot be stored. Nothing was written.")
            .arg(s(character), s(code));
    };
    // The contact has a wording of its own for a character outside the code page: it gives the
    // files sent out as the reason, where the comment's wording just says that the character
    // cannot be stored.
    const auto contact = [](const char *character, const char *code) {
        return QStringLiteral("Contact: the text holds a character the files' code page does not have (\"%1\", "
                              "U+%2), which the files sent to the county and the tax claim office cannot carry. "
                              "Nothing was written.")
            .arg(s(character), s(code));
    };
    // In each case one of the two boxes is at fault and the other is good, so the refusal shows
    // which box was blamed. Control characters are named by decimal code, such as 27 or 127,
    // characters outside the code page by at least four hex digits. With several bad characters
    // the first is named: the contact of four Hebrew letters is refused for U+05E9.
    const struct
    {
        const char *name;
        QString contact, comment;
        QString refusal;
    } cases[] = {
        {"nul_in_comment", s("Bank"), nul, control("Comment", 0)},
        {"escape_in_comment", s("Bank"), s("CALLED \x1b[1m"), control("Comment", 27)},
        {"nul_in_contact", s("Ba") + QChar(0) + s("nk"), s("CALLED"), control("Contact", 0)},
        {"delete_in_contact", s("Bank\x7f"), s("CALLED"), control("Contact", 127)},
        {"emoji_in_comment", s("Bank"), s("CALLED \U0001F600 TWICE"), comment("\U0001F600", "1F600")},
        {"cjk_in_comment", s("Bank"), s("CALLED\n\u738B"), comment("\u738B", "738B")},
        {"right_to_left_in_contact", s("\u05E9\u05DC\u05D5\u05DD"), s("CALLED"), contact("\u05E9", "05E9")},
        {"combining_mark_in_contact", s("JOSE\u0301"), s("CALLED"), contact("\u0301", "0301")},
        {"replacement_in_comment", s("Bank"), s("CALLED \uFFFD"), comment("\uFFFD", "FFFD")},
        {"lone_high_surrogate_in_comment", s("Bank"), s("CALLED ") + QChar(0xD83D), broken("Comment", 55357)},
        {"lone_low_surrogate_in_contact", QChar(0xDE00) + s("Bank"), s("CALLED"), broken("Contact", 56832)},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // Both boxes are filled again in every round, since a refusal leaves the texts where they
        // are and the last round's bad one would otherwise be refused again. The count stays at 0
        // throughout, so nothing of a refused pair is written, the good half included.
        f.txtContact->setText(k.contact);
        f.txtComment->setText(k.comment);
        dialogs.clear();
        dialogs.answer(mb::OK);
        f.cmdSave_Click();
        EXPECT_EQ(dialogs.texts(), QStringList{k.refusal});
        EXPECT_EQ(count("SELECT COUNT(*) FROM ZRComments"), 0);
    }
    // Tabs and line breaks are control characters too, but a comment may hold them. Both kinds of
    // line end are in the text, \r\n and \n.
    const QString lines = s("CALLED\tTWICE\r\nABOUT THE PENALTY\nAGAIN");
    f.txtContact->setText(s("Bank"));
    f.txtComment->setText(lines);
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdSave_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Comment saved.")});
    // The row is compared with what the box gives back, not with the text set above, so the check
    // does not depend on how the box keeps a \r\n. The two checks that follow are needed because
    // box and row would also agree if both had lost the tab or the break.
    EXPECT_EQ(c().scalar(s("SELECT Comments FROM ZRComments")).toString(), f.txtComment->Text());
    EXPECT_TRUE(f.txtComment->Text().contains(u'\t'));
    EXPECT_TRUE(f.txtComment->Text().contains(u'\n'));
}

// ---- The certification -------------------------------------------------------------------

struct CertificationTest : CommentsTest
{
    // Records what the letters draw. It keeps the commands of earlier prints in the same test, so
    // a test that prints more than once either clears it with Cls or remembers where its own
    // letter began.
    RecordingSurface printer;

    // Adds to the comments fixture what a letter needs: rates and due dates, the collector's
    // lines, one company, one bill with its receipts, and at the end the letter printer. Changing
    // an amount or date here changes the stored letter and the texts searched for below.
    void SetUp() override
    {
        CommentsTest::SetUp();
        core::setToday(QDate(2022, 3, 15));
        c().execute(s("UPDATE Millfile SET TD = 1.5, TP = 10, SD = 2, SP = 10, Line1 = 'JANE COLLECTOR', "
                      "Line2 = '1 HALL RD', Line3 = 'YORK PA 17401', ZRPhone = '555-0100', S1TaxName = 'SCH DEBT', "
                      "Payment1Penalty = 'N' WHERE District = '01'"));
        // District 00 holds the county's own rates: the letter's "County Discount @ 2.5%" is this
        // SD, while "Township Discount @ 1.5%" is the TD of district 01. Giving the two rows
        // different values shows up a letter that reads the wrong one.
        c().execute(s("UPDATE Millfile SET SD = 2.5, SP = 10 WHERE District = '00'"), {});
        // No WHERE clause, so every district row gets the same dates. The regular set is 3/31,
        // 5/31 and 12/31/22, the late set 8/31, 10/31/22 and 1/31/23. No two dates in these two
        // sets are alike, so each date on a letter can be traced to its column.
        c().execute(s("UPDATE Millfile SET DiscDate = ?, FaceDate2 = ?, LastDate = ?, LateDiscDate = ?, "
                      "LateFaceDate2 = ?, LateLastDate = ?, LatePayment1Date = ?, LatePayment2Date = ?, "
                      "LatePayment3Date = ?"),
                    {QDate(2022, 3, 31), QDate(2022, 5, 31), QDate(2022, 12, 31), QDate(2022, 8, 31),
                     QDate(2022, 10, 31), QDate(2023, 1, 31), QDate(2022, 8, 31), QDate(2022, 10, 31),
                     QDate(2022, 12, 31)});
        // The program was opened before these updates. Without the reload the letters could be
        // made from the district as it was seeded.
        reloadDistrict();
        t.insert(s("ZRCompany"), {{"Name", s("O'Neil Abstract")}, {"City", s("York")}});
        // The SPayFlag "I" makes this an instalment bill; a test below blanks it to get the single
        // school tax. The other flags differ from one another so that one letter shows several
        // states of payment at once, among them "Exonerated", "Unpaid" and "Face".
        t.insert(s("ZRMaster"), {{"District", s("01")},
                                 {"Ward", s("1")},
                                 {"BillNo", s("   123")},
                                 {"Control", s("100123")},
                                 {"TaxYear", s("2022")},
                                 {"Name", s("SMITH JOHN")},
                                 {"Addr1", s("1 MAIN ST")},
                                 {"City", s("YORK")},
                                 {"State", s("PA")},
                                 {"ZipCode", s("17401")},
                                 {"ZipCode2", s("")},
                                 {"Map", s("12-34")},
                                 {"SitusDesc1", s("1 MAIN ST")},
                                 {"AssLand", 120},
                                 {"AssImpr", 305},
                                 {"HSExclusion", 0},
                                 {"FSExclusion", 0},
                                 {"County", 1000.0},
                                 {"DCounty", 980.0},
                                 {"PCounty", 1100.0},
                                 {"C1Face", 0.45},
                                 {"DC1Face", 0.44},
                                 {"PC1Face", 0.5},
                                 {"Twp", 200.0},
                                 {"DTwp", 197.0},
                                 {"PTwp", 220.0},
                                 {"School", 900.0},
                                 {"Payment1", 300.0},
                                 {"Payment2", 300.0},
                                 {"Payment3", 300.0},
                                 {"PenPayment2", 330.0},
                                 {"PenPayment3", 330.0},
                                 {"CPayFlag", s("D")},
                                 {"TPayFlag", s("X")},
                                 {"SPayFlag", s("I")},
                                 {"Pay1Flag", s("F")},
                                 {"Pay2Flag", s(" ")},
                                 {"Pay3Flag", s(" ")},
                                 {"AdjFlag", s(" ")},
                                 {"CAddrFlag", s(" ")}});
        // Two receipts share the bill's control, and the second alone carries a VDate. The first
        // one's 1000.00 and -20.00 come to 980.00, which is also the bill's DCounty.
        t.insert(s("ZRReceipt"), {{"Recnum", s("202203010001")},
                                  {"Control", s("100123")},
                                  {"County", 1000.0},
                                  {"DCounty", -20.0},
                                  {"C1Face", 0.45},
                                  {"Payment1", 300.0}});
        t.insert(
            s("ZRReceipt"),
            {{"Recnum", s("202203010002")}, {"Control", s("100123")}, {"County", 500.0}, {"VDate", QDate(2022, 3, 1)}});
        // Assigns the recorder as the letter printer. The assignment rests on the rows of
        // tbl_Printers: a test below deletes them and gets the message that no LETTER printer is
        // assigned.
        useLetterPrinter(t, printer);
    }

    frmRECertification &open()
    {
        frmRECertification &f = instance<frmRECertification>();
        f.Show();
        return f;
    }
};

TEST_F(CertificationTest, TheLetterOfAnInstalmentBill)
{
    frmRECertification &f = open();
    f.txtBillNo->setText(s("123"));
    f.txtBillNo_LostFocus();
    ASSERT_TRUE(f.hasBill());
    // The total is worked out by the window from the bill's two assessments: 120 for the land and
    // 305 for the buildings make 425.
    EXPECT_EQ(f.txtAssTotal->Text(), s("425"));
    EXPECT_EQ(f.txtCertDate->Text(), s("03/15/2022"));
    f.cboCompany->setText(s("O'Neil Abstract"));
    // The typed "1" goes to the question for the number of copies, the OK to the closing message.
    // The question is an input box, so it needs a text and not a button.
    dialogs.type(s("1")).answer(mb::OK);
    f.cmdPrint_Click();
    EXPECT_EQ(dialogs.texts().last(), s("Printing Complete."));
    EXPECT_EQ(printer.endDocCount(), 1);
    const QString dump = print::textDump(printer.commands());
    EXPECT_TRUE(test::matchesGolden(u"comments/certification_letter", dump));
    const QStringList texts = printer.texts();
    for (const char *expected : {"$980.00", "$.45", "by 3/31/22", "Township Discount @ 1.5%", "County Discount @ 2.5%",
                                 "Exonerated", "Unpaid", "Face", "$300.00", "Phone: 555-0100", "O'Neil Abstract"})
        EXPECT_TRUE(texts.contains(s(expected))) << expected;
    // The heading's two blocks and the closing's two columns each start on one whole twip.
    const auto yOf = [&](const char *text) {
        // Takes the first text that matches exactly, in the order of drawing. If there is none the
        // lambda returns -1 after reporting a failure; without that report two missing texts would
        // both be at -1 and pass as level.
        for (const DrawCommand &cmd : printer.commands())
            if (cmd.kind == DrawCommand::Kind::Text && cmd.text == s(text))
                return cmd.y1;
        ADD_FAILURE() << text;
        return -1.0;
    };
    // Each pair is a text on the left and its neighbour on the right. The left one must sit on a
    // whole number of twips and the right one at exactly the same height, so a rounding done on
    // one side alone is noticed.
    for (const auto &[left, right] :
         {std::pair{"Owner:", "Assessed Land:"}, std::pair{"Requested by:", "Owner Address:"}}) {
        EXPECT_EQ(yOf(left), std::nearbyint(yOf(left))) << left;
        EXPECT_EQ(yOf(right), yOf(left)) << right;
    }
    // The form is cleared after the print.
    EXPECT_FALSE(f.hasBill());
    EXPECT_FALSE(f.cmdPrint->isEnabled());
}

// The longest collector's name the column holds keeps a blank before DATE, which stays
// centred under the date.
TEST_F(CertificationTest, TheLetterAndTheCommentsStillPrintingAreSaidPrintedOnlyOnceTheirJobHasPrinted)
{
    // The queue takes the job and prints it a while: the window says nothing of it yet;
    // its message comes once the job has printed, and a job thrown away is told as not
    // printed, never with the window's message.
    insertComment("ZRComments", "   123", "2022/03/01 09:00:00", "Clerk", "Called", 1);
    // Stands in for a print queue that has taken a job and not finished it. The test ends each job
    // itself through end(), and the messages given at that point are gathered in told, apart from
    // the boxes in dialogs.
    test::StillPrintingQueue queue;
    // For each window, print runs it up to the moment its job is in the queue and checks that no
    // message has come yet; said is the text due once that job has printed.
    const struct
    {
        const char *name;
        std::function<void()> print;
        QString said;
    } windows[] = {
        {"certification",
         [&] {
             frmRECertification &f = open();
             f.txtBillNo->setText(s("123"));
             f.txtBillNo_LostFocus();
             f.cboCompany->setText(s("O'Neil Abstract"));
             dialogs.clear();
             dialogs.type(s("1")).answer(mb::OK);
             f.cmdPrint_Click();
             // The copies question is the only box so far. An OK is queued although none should be
             // needed: if the window spoke too early, its message would be answered and then
             // appear in this list.
             EXPECT_EQ(dialogs.texts(), QStringList{s("Enter the number of certifications to print:")});
         },
         s("Printing Complete.")},
        {"comments",
         [&] {
             // The comments go to whichever printer is selected, so the one the failure message
             // has to name is chosen here.
             ASSERT_TRUE(print::selectPrinter(s("Office Laser")));
             frmRECallerComments &f = openRE();
             f.cmdClearScreen_Click();
             lookUp(f, "   123");
             dialogs.clear();
             dialogs.answer(mb::OK);
             f.cmdPrint_Click();
             EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
         },
         s("Comments Printed")},
    };
    for (const auto &w : windows) {
        // Each window is run twice, once with a job that ends well and once with one that runs out
        // of paper. The windows stay open between the runs, so their boxes are filled again each
        // time.
        for (bool paper : {true, false}) {
            SCOPED_TRACE(std::string(w.name) + (paper ? " printed" : " no paper"));
            queue.told.clear();
            // The queue's count goes on over the four runs, so one new job is looked for as the
            // difference from here.
            const int jobs = queue.jobs;
            w.print();
            EXPECT_EQ(queue.jobs, jobs + 1);
            // An empty list of reasons stands for a job that printed. With "media-empty-report"
            // the job ended for lack of paper, and the user must get one message with the printer
            // and the cause in place of the window's own.
            queue.end(
                test::StillPrintingQueue::completed(paper ? QStringList{} : QStringList{s("media-empty-report")}));
            if (paper) {
                EXPECT_EQ(queue.told, QStringList{w.said});
            } else {
                EXPECT_EQ(queue.told.size(), 1);
                EXPECT_TRUE(queue.told.value(0).contains(s("did not print on Office Laser: out of paper")))
                    << queue.told.value(0).toStdString();
            }
        }
    }
}

TEST_F(CertificationTest, ALongCollectorsNameKeepsABlankBeforeDate)
{
    // One name that fits easily and one of fifty wide letters, which needs far more room than the
    // space before DATE gives at the normal size.
    for (const QString &name : {s("JANE COLLECTOR"), QString(50, u'W')}) {
        SCOPED_TRACE(name.toStdString());
        c().execute(s("UPDATE Millfile SET Line1 = ? WHERE District = '01'"), {name});
        reloadDistrict();
        // The recorder still holds the letter of the round before. Its length is noted here so
        // that only the commands of the new letter are searched.
        const qsizetype from = printer.commands().size();
        frmRECertification &f = open();
        f.txtBillNo->setText(s("123"));
        f.txtBillNo_LostFocus();
        ASSERT_TRUE(f.hasBill());
        f.cboCompany->setText(s("O'Neil Abstract"));
        dialogs.type(s("1")).answer(mb::OK);
        f.cmdPrint_Click();
        const DrawCommand *certified = nullptr, *date = nullptr;
        // A copy that lives to the end of the round. The two pointers set in the loop point into
        // it and stay good even if the recorder's own list changes.
        const QList<DrawCommand> letter = printer.commands().mid(from);
        for (const DrawCommand &cmd : letter) {
            if (cmd.kind == DrawCommand::Kind::Text && cmd.text.startsWith(u"Certified by: "))
                certified = &cmd;
            if (cmd.kind == DrawCommand::Kind::Text && cmd.text == u"DATE")
                date = &cmd;
        }
        ASSERT_TRUE(certified && date);
        EXPECT_EQ(certified->text, s("Certified by: ") + name);
        EXPECT_EQ(certified->y1, date->y1);
        const SurfaceFont ten{s("ARIAL"), 10};
        // The name's right edge plus the width of one blank at size 10 may not pass the left edge
        // of DATE, with half a twip allowed for rounding. The name is measured in the font it was
        // drawn in, which may be smaller than 10.
        EXPECT_LE(certified->x1 + surfaceTextWidth(certified->font, certified->text) + surfaceTextWidth(ten, s(" ")),
                  date->x1 + 0.5);
        const double rule = surfaceTextWidth(ten, QString(56, u'_'));
        // The rule is 56 underscores starting at 1000, so it ends at 1000 + rule. The date ends
        // there too, which puts its centre half its width further left; taking off half the width
        // of "DATE" gives the point where the word must start.
        EXPECT_DOUBLE_EQ(date->x1, 1000 + rule - surfaceTextWidth(ten, s("03/15/2022")) / 2 -
                                       surfaceTextWidth(ten, s("DATE")) / 2);
        EXPECT_EQ(date->font.size, 10);
        // A name that fits keeps the letter's size.
        if (name.size() < 20) {
            EXPECT_EQ(certified->font.size, 10);
        }
        f.Unload(); // the next name is read when the window loads
        // Qt carries out a deleteLater only when control is back in an event loop, which does not
        // happen within this test. Sending those events now removes the unloaded window, so that
        // the next open() builds a fresh one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CertificationTest, ABillWithoutInstalmentsHasTheRegularMunicipalAndTheLateSchoolDates)
{
    // Blanking SPayFlag turns the fixture's bill into one without instalments, and Sch1Face gives
    // the "2022 SCH DEBT" line something to show. The statement has no WHERE because the fixture
    // stores a single bill.
    c().execute(s("UPDATE ZRMaster SET SPayFlag = ' ', Sch1Face = 5, School = 900, DSchool = 882, PSchool = 990"));
    frmRECertification &f = open();
    // All six characters are set at once and no LostFocus call follows. A full number brings the
    // bill up by itself, whereas the tests that set "123" have to leave the box.
    f.txtBillNo->setText(s("   123"));
    f.cboCompany->setText(s("O'Neil Abstract"));
    dialogs.type(s("1")).answer(mb::OK);
    f.cmdPrint_Click();
    QStringList heads;
    // Gathers the underlined column heads in the order they were drawn. Nine are expected, three
    // taxes of three dates each: the first two with the regular dates, the school tax with the
    // late ones, whose last falls in the next year, 1/31/23.
    for (const DrawCommand &cmd : printer.commands())
        if (cmd.kind == DrawCommand::Kind::Text && cmd.font.underline && cmd.text.startsWith(u"by "))
            heads << cmd.text;
    EXPECT_EQ(heads, (QStringList{s("by 3/31/22"), s("by 5/31/22"), s("by 12/31/22"), s("by 3/31/22"), s("by 5/31/22"),
                                  s("by 12/31/22"), s("by 8/31/22"), s("by 10/31/22"), s("by 1/31/23")}));
    const QStringList texts = printer.texts();
    EXPECT_TRUE(texts.contains(s("2022 School")));
    EXPECT_TRUE(texts.contains(s("2022 SCH DEBT")));
    EXPECT_FALSE(texts.contains(s("2022 Sch Payment 1")));
}

TEST_F(CertificationTest, TheCopiesQuestion)
{
    // A wrong answer brings a message and the question again, so one case can hold several
    // answers, used in turn. A half goes to the even neighbour: 2.5 gives 2 copies and 3.5 gives
    // 4. Zero is accepted and still ends with "Printing Complete.", while an empty answer leads to
    // the question about cancelling.
    const struct
    {
        QStringList answers;
        int pages; // -1: nothing printed
        QStringList messages;
    } cases[] = {
        {{s("abc"), s("1")}, 1, {s("Number Of Certifications Must Be Numeric."), s("Printing Complete.")}},
        {{s("10"), s("-1"), s("2.5")},
         2,
         {s("Invalid Number Of Certifications. Number must be between 0 and 9."),
          s("Invalid Number Of Certifications. Number must be between 0 and 9."), s("Printing Complete.")}},
        {{s("3.5")}, 4, {s("Printing Complete.")}},
        {{s("0")}, 0, {s("Printing Complete.")}},
        {{s("")},
         -1,
         {s("Are you sure you want to cancel the printing of this Certification?"), s("Certification NOT printed.")}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.answers.join(u'|').toStdString());
        // Empties the recorded commands, so that the pages counted below are those of this case.
        printer.Cls();
        const int docs = printer.endDocCount();
        frmRECertification &f = open();
        f.txtBillNo->setText(s("   123"));
        f.cboCompany->setText(s("O'Neil Abstract"));
        dialogs.clear();
        for (const QString &a : k.answers)
            dialogs.type(a);
        // One button is queued for each message expected: Yes where the message asks "Are you
        // sure", which confirms the cancelling, and OK for the others. The copies question is not
        // among them, it took its typed texts above.
        for (int i = 0; i < k.messages.size(); ++i)
            dialogs.answer(k.messages[i].startsWith(u"Are you") ? mb::Yes : mb::OK);
        f.cmdPrint_Click();
        QStringList shown;
        for (const auto &b : dialogs.shown())
            if (b.kind != ShownBox::Kind::Input)
                shown << b.text;
        EXPECT_EQ(shown, k.messages);
        int pages = 0;
        for (const DrawCommand &cmd : printer.commands())
            if (cmd.kind == DrawCommand::Kind::Text && cmd.text == QLatin1String("TAX CERTIFICATION"))
                ++pages;
        // Every copy has the title once, so counting titles counts copies. Both 0 and -1 must give
        // no page; they are told apart by the number of ended documents further down.
        EXPECT_EQ(pages, std::max(0, k.pages));
        // One page a copy, no blank sheet after the last.
        const auto newPages =
            std::count_if(printer.commands().begin(), printer.commands().end(),
                          [](const DrawCommand &cmd) { return cmd.kind == DrawCommand::Kind::NewPage; });
        // A new page is begun between copies and not after the last: 4 copies need 3, one copy
        // none, and for 0 or a cancelled print the bound keeps the expected number from falling
        // below zero.
        EXPECT_EQ(newPages, std::max(0, k.pages - 1));
        // Zero copies still open and end one document, with nothing on it; a cancelled print must
        // end none.
        EXPECT_EQ(printer.endDocCount() - docs, k.pages < 0 ? 0 : 1);
        if (f.isLoaded())
            f.cmdClearScreen_Click();
    }
}

TEST_F(CertificationTest, ChecksBeforeThePrinterAndAFailedLookupLeavesNothingToPrint)
{
    frmRECertification &f = open();
    // The six characters alone find the bill, as the next line shows: Print is already on without
    // the box having been left.
    f.txtBillNo->setText(s("   123"));
    ASSERT_TRUE(f.cmdPrint->isEnabled());
    // 13/45/2022 is no date, and it is refused in the same words as a missing one. The company is
    // empty as well at this point but is not mentioned, so the date is checked first.
    f.txtCertDate->setText(s("13/45/2022"));
    dialogs.answer(mb::OK);
    f.cmdPrint_Click();
    f.txtCertDate->setText(s("03/15/2022"));
    dialogs.answer(mb::OK);
    f.cmdPrint_Click();
    // A company not on file opens the dialog with its name; nothing prints.
    f.cboCompany->setText(s("New Title Co"));
    QString handed;
    // Runs when the dialog opens and reads the name it was opened with. The cast is unchecked and
    // relies on the company dialog being the form that appears at this point.
    dialogs.drive([&handed](Form &d) { handed = static_cast<frmRECertificationCompany &>(d).txtName->Text(); });
    f.cmdPrint_Click();
    EXPECT_EQ(handed, s("New Title Co"));
    EXPECT_EQ(dialogs.texts(),
              (QStringList{s("Certification date must be specified"), s("Requested by (Company) must be specified")}));
    EXPECT_TRUE(printer.commands().isEmpty());
    // No letter printer: its message and no copies question.
    c().execute(s("DELETE FROM tbl_Printers"));
    f.cboCompany->setText(s("O'Neil Abstract"));
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdPrint_Click();
    // The one message shows the order once more: with date and company good, the printer is looked
    // for before the number of copies is asked, so nobody answers a question for a letter that
    // cannot print.
    EXPECT_EQ(dialogs.texts(), QStringList{s("There is currently no LETTER size printer assigned.")});
    // A number not on file after a bill was shown: Print goes off, the earlier bill's
    // boxes empty, the number and the company stay.
    ASSERT_EQ(f.txtName->Text(), s("SMITH JOHN"));
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.txtBillNo->setText(s("999"));
    f.txtBillNo_LostFocus();
    f.txtBillNo_LostFocus();
    // The box was left twice with the same wrong number, but a single message is expected. A
    // failed number is not looked up and complained about again while it stands unchanged.
    EXPECT_EQ(dialogs.texts(), QStringList{s("Bill Number Not On File")});
    EXPECT_EQ(dialogs.shown()[0].title, s("Receive Payment"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::Exclamation);
    EXPECT_EQ(f.txtBillNo->Text(), s("   999"));
    EXPECT_FALSE(f.cmdPrint->isEnabled());
    EXPECT_FALSE(f.hasBill());
    EXPECT_TRUE(f.txtName->Text().isEmpty());
    EXPECT_TRUE(f.txtCertDate->Text().isEmpty());
    EXPECT_EQ(f.cboCompany->Text(), s("O'Neil Abstract"));
}

TEST_F(CertificationTest, TheQueryHandsABillOverAndTheBillBoxKeys)
{
    int scans = 0;
    // Puts a counter in the place of the scan window. The lambda holds a reference to the local
    // variable, so it may be called only while this test is running.
    windows::setToolWindow(windows::ToolWindow::Scan, BillKind::RealEstate, [&scans] { ++scans; });
    ASSERT_TRUE(windows::showBill(windows::BillWindow::Certification, BillKind::RealEstate, s("   123")));
    frmRECertification &f = instance<frmRECertification>();
    EXPECT_TRUE(f.hasBill());
    EXPECT_EQ(f.txtName->Text(), s("SMITH JOHN"));
    f.cmdClearScreen_Click();
    // "*" in the empty box opens the scan and stays out; after a character it is one.
    const struct
    {
        const char *before;
        char key, entered;
        int scans;
    } keys[] = {{"", '*', 0, 1}, {"", 'a', 'A', 1}, {"A", '*', '*', 1}};
    for (const auto &k : keys) {
        f.txtBillNo->setText(s(k.before));
        int key = k.key;
        f.txtBillNo_KeyPress(key);
        EXPECT_EQ(key, int(k.entered)) << k.before << k.key;
        EXPECT_EQ(scans, k.scans) << k.before << k.key;
    }
}

TEST_F(CertificationTest, TheCompanyDialogAddsAndRewritesByName)
{
    // Without an existing company the call adds a row, and an empty answer means that it was
    // stored. The apostrophe in the name goes through saving, finding and listing alike.
    ASSERT_EQ(certification::saveCompany(c(),
                                         {s("Acme's Title"), s("1 A St"), QString(), s("York"), s("PA"), s("17401"),
                                          QString(), QString(), QString()},
                                         std::nullopt),
              QString());
    // The company found under the name is passed along, which makes this a rewrite of its row. The
    // list of names below must hold Acme's Title once; a second row would mean that the rewrite
    // had added instead.
    ASSERT_EQ(certification::saveCompany(c(),
                                         {s("Acme's Title"), s("2 B St"), QString(), s("York"), s("PA"), s("17402"),
                                          s("555"), QString(), QString()},
                                         certification::findCompany(c(), s("Acme's Title"))),
              QString());
    const auto k = certification::findCompany(c(), s("Acme's Title"));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->addr1, s("2 B St"));
    EXPECT_EQ(k->phone, s("555"));
    EXPECT_EQ(certification::companyNames(c()), (QStringList{s("Acme's Title"), s("O'Neil Abstract")}));
    frmRECertificationCompany &d = instance<frmRECertificationCompany>();
    // A name of blanks alone counts as no name. The dialog has to stay loaded after the refusal,
    // so the test unloads it itself.
    d.txtName->setText(s("   "));
    dialogs.answer(mb::OK);
    d.cmdAccept_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Name must be specified")});
    EXPECT_TRUE(d.isLoaded());
    d.Unload();
}

// Each box of the company dialog holds what its column holds.
TEST_F(CertificationTest, TheCompanyBoxesHoldWhatTheirColumnsHold)
{
    // The widths are read from the program's own CREATE TABLE statement and not repeated here.
    // Widening a column without its box, or a box without its column, then fails this test.
    QString table;
    for (const QString &statement : data::schemaStatements())
        if (statement.contains(u"CREATE TABLE ZRCompany"))
            table = statement;
    ASSERT_FALSE(table.isEmpty());
    frmRECertificationCompany &d = instance<frmRECertificationCompany>();
    // Pairs each column with the limit of its box. The state is an editable combo box, so its
    // limit is that of the line edit inside it.
    const std::pair<const char *, int> boxes[] = {
        {"Name", d.txtName->MaxLength()},
        {"Addr1", d.txtAddr1->MaxLength()},
        {"Addr2", d.txtAddr2->MaxLength()},
        {"City", d.txtCity->MaxLength()},
        {"State", d.cboState->lineEdit()->maxLength()},
        {"ZipCode", d.txtZipCode->MaxLength()},
        {"Phone", d.txtPhone->MaxLength()},
        {"Fax", d.txtFax->MaxLength()},
        {"EMail", d.txtEmail->MaxLength()},
    };
    for (const auto &[column, maxLength] : boxes) {
        // The word boundary keeps a short column name from being found at the end of a longer one.
        // The digits in the brackets are the width, so VARCHAR(50) asks for a box of 50
        // characters.
        const QRegularExpressionMatch m =
            QRegularExpression(s("\\b%1 VARCHAR\\((\\d+)\\)").arg(s(column))).match(table);
        ASSERT_TRUE(m.hasMatch()) << column;
        EXPECT_EQ(maxLength, m.captured(1).toInt()) << column;
    }
    d.Unload();
}

// A company box holding what cannot be stored is refused by its label, in the words every
// window uses, with the focus on it; nothing is stored. A name of the code page is kept.
TEST_F(CertificationTest, TheCompanyDialogRefusesATextTheDatabaseCannotKeep)
{
    frmRECertificationCompany &d = instance<frmRECertificationCompany>();
    d.Show();
    const auto codePage = [](const char *box, const char *character, const char *code) {
        return QStringLiteral("%1: the text holds a character the files' code page does not have (\"%2\", U+%3), "
                              "which the files sent to the county and the tax claim office cannot carry. Nothing "
                              "was written.")
            .arg(s(box), s(character), s(code));
    };
    // The box is kept as a plain widget because it is also compared with the widget that has the
    // focus after the refusal. Each text breaks one rule in one box, and the refusal must begin
    // with that box's label.
    const struct
    {
        const char *name;
        QWidget *box;
        QString text;
        QString refusal;
    } cases[] = {
        {"nul", d.txtAddr1, s("1 A St") + QChar(0) + s(" Suite 2"),
         s("Address 1: the text holds a control character (code 0), which cannot be stored. Nothing was written.")},
        {"emoji", d.txtName, s("Keystone \U0001F3E0 Abstract"), codePage("Name", "\U0001F3E0", "1F3E0")},
        {"cjk", d.txtCity, s("\u6771\u4EAC"), codePage("City", "\u6771", "6771")},
        {"right_to_left", d.txtAddr2, s("\u0634\u0627\u0631\u0639"), codePage("Address 2", "\u0634", "0634")},
        {"combining_mark", d.txtEmail, s("jose\u0301@example.com"), codePage("E-Mail", "\u0301", "0301")},
        {"replacement", d.txtFax, s("555-\uFFFD"), codePage("Fax", "\uFFFD", "FFFD")},
        {"lone_surrogate", d.txtPhone, s("555-") + QChar(0xD83D),
         s("Phone: the text holds a broken character (code 55357), which cannot be stored. Nothing was written.")},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // Every round starts from a good name and empty boxes, so the case's own text is the only
        // thing to refuse. The name has to be set first, because the emoji case then overwrites
        // it.
        d.txtName->setText(s("Keystone Abstract"));
        for (TextBox *b : {d.txtAddr1, d.txtAddr2, d.txtCity, d.txtPhone, d.txtFax, d.txtEmail})
            b->setText(QString());
        if (auto *typed = qobject_cast<TextBox *>(k.box))
            typed->setText(k.text);
        dialogs.clear();
        dialogs.answer(mb::OK);
        d.cmdAccept_Click();
        EXPECT_EQ(dialogs.texts(), QStringList{k.refusal});
        EXPECT_TRUE(d.isLoaded());
        // The dialog stays open with the cursor in the box that was refused, where the user can
        // mend the text, and the list of companies still holds just the fixture's own.
        EXPECT_EQ(d.focusWidget(), k.box);
        EXPECT_TRUE(certification::companyNames(c()) == QStringList{s("O'Neil Abstract")});
    }
    // The accented letter is in the code page, so this name must pass: not every character beyond
    // ASCII is refused. No answer is queued, since storing a company shows no message.
    d.txtName->setText(s("Caf\u00E9 Abstract"));
    for (TextBox *b : {d.txtAddr1, d.txtAddr2, d.txtCity, d.txtPhone, d.txtFax, d.txtEmail})
        b->setText(QString());
    dialogs.clear();
    d.cmdAccept_Click();
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(certification::findCompany(c(), s("Caf\u00E9 Abstract")));
}

// The certification date: a date the system can read, from the bill's tax year (2022
// here) to the end of the year after today's. The lookup's own date, today, is always
// taken: on a database two years old, and on one set up before its year begins.
TEST_F(CertificationTest, TheCertificationDateLiesInTheTaxYearsRange)
{
    struct Case
    {
        QDate today;
        const char *date;  ///< nullptr: the date the lookup filled in
        const char *range; ///< nullptr: it prints
    };
    // The range for a bill of 2022 seen on 2022/03/15: from the first day of its tax year to the
    // last day of 2023, the year after today's.
    const char *now = "01/01/2022 and 12/31/2023";
    // The upper end moves with today: in 2024 it is 12/31/2025, while the lower end stays at
    // 01/01/2022. Before the tax year begins, today itself is the lower end, so on 12/19/2021 the
    // day before is refused, and the upper end is counted from the tax year, giving 12/31/2023. A
    // short year and a trailing blank, as in "4/15/22 ", are accepted.
    const Case cases[] = {
        {QDate(2022, 3, 15), "12/31/9999", now},
        {QDate(2022, 3, 15), "12/31/2021", now},
        {QDate(2022, 3, 15), "01/01/2024", now},
        {QDate(2022, 3, 15), "4/15/22 ", nullptr},
        {QDate(2022, 3, 15), "01/01/2022", nullptr},
        {QDate(2022, 3, 15), "12/31/2023", nullptr},
        {QDate(2024, 6, 10), nullptr, nullptr}, // a prior year's taxes certified today
        {QDate(2024, 6, 10), "12/31/2025", nullptr},
        {QDate(2024, 6, 10), "01/01/2026", "01/01/2022 and 12/31/2025"},
        {QDate(2024, 6, 10), "12/31/2021", "01/01/2022 and 12/31/2025"},
        {QDate(2021, 12, 20), nullptr, nullptr}, // before the tax year begins
        {QDate(2021, 12, 19), "12/18/2021", "12/19/2021 and 12/31/2023"},
    };
    // Within this loop c is the case and hides the fixture's c(), so the database cannot be
    // reached by that name here.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString() + " " + (c.date ? c.date : "lookup"));
        // Today has to be set before the lookup, because the lookup is what fills in the
        // certification date. The cases without a date of their own print with just that value.
        core::setToday(c.today);
        frmRECertification &f = open();
        f.txtBillNo->setText(s("   123"));
        f.txtBillNo_LostFocus();
        if (c.date)
            f.txtCertDate->setText(s(c.date));
        f.cboCompany->setText(s("O'Neil Abstract"));
        dialogs.clear();
        // The copies question comes after the date check, so a number is typed only for the dates
        // that are accepted.
        if (!c.range)
            dialogs.type(s("1"));
        dialogs.answer(mb::OK);
        printer.Cls();
        f.cmdPrint_Click();
        EXPECT_EQ(dialogs.texts().last(),
                  c.range ? s("Certification date must be between ") + s(c.range) : s("Printing Complete."));
        // A refused date must leave the recorder empty and an accepted one must not. Clearing it
        // just before the print keeps the letter of the case before from counting.
        EXPECT_EQ(printer.commands().isEmpty(), c.range != nullptr);
    }
}

// ---- The import --------------------------------------------------------------------------

struct ImportTest : CommentsTest
{
    // One current bill of each kind. The prior rows are matched to them by control, 100123 and
    // 200061; the bill numbers 501 and 61 differ from those in the prior rows, so a number that
    // was not replaced can be told.
    void SetUp() override
    {
        CommentsTest::SetUp();
        insertBill("ZRMaster", "   501", "100123", "SMITH JOHN");
        insertBill("PCMaster", "    61", "200061", "ROE RICHARD");
    }
};

// A lost connection is told in the program's words, nothing written; a commit whose
// answer is lost while the server cannot be reached is told as not known (it stood).
TEST_F(ImportTest, ALostConnectionIsToldInWordsAndALostCommitAnswerAsNotKnown)
{
    if (!test::serverEngine())
        GTEST_SKIP() << "a SQLite file has no connection to lose";
    test::TestDatabase prior(s("BrelMerovin202021"));
    prior.insert(s("ZRComments"), {{"BillNo", s("   401")},
                                   {"Control", s("100123")},
                                   {"CDateTime", s("2021/05/01 10:00:00")},
                                   {"Name", s("Bank")},
                                   {"Comments", s("escrow")},
                                   {"TaxYear", s("2020")},
                                   {"TaxYearBillNo", s("   301")}});
    // MainConnection is opened again through the relay, while the fixture's own connection still
    // goes straight to the server. The test can thus cut the program off and still count the rows.
    test::Relay relay(test::serverPort(t));
    MainConnection.open(test::connectionThrough(t, relay.port()));
    frmImportComments &f = instance<frmImportComments>();
    f.Show();
    f.chkRE->setValue(1);

    // The session ends before the import writes.
    test::endSession(t, test::sessionOf(MainConnection));
    dialogs.answer(mb::OK);
    f.cmdImportComments_Click();
    EXPECT_EQ(dialogs.texts(),
              QStringList{s("Real Estate comments were not imported: nothing of them was written.\n\nThe connection to "
                            "the Tax Collector database was lost, and nothing was written. The program connects again "
                            "with your next step: try it again then.")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRComments"), 0);
    EXPECT_EQ(MainConnection.scalar(s("SELECT 1")).toInt(), 1); // open again

    // The commit reaches the server but its answer is cut, and with new connections refused the
    // program cannot go back and look. It knows neither that the rows are there nor that they are
    // not, and must say just that.
    relay.dropCommitReply = true;
    relay.refuse = true;
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdImportComments_Click();
    EXPECT_EQ(relay.commitsCut, 1);
    EXPECT_EQ(dialogs.texts(),
              QStringList{s("Real Estate comments: The connection to the Tax Collector database was lost as the work "
                            "was being saved, and it could not be opened again: whether it was saved is not known. "
                            "Look it up again once the database can be reached.")});
    // The row is there although the program could not tell. A message saying that nothing was
    // written would have been wrong.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRComments"), 1);
    // Connections are taken again before the fixture is torn down.
    relay.refuse = false;
}

TEST_F(ImportTest, PriorCommentsGoOntoTheCurrentBillOfTheirControlOnce)
{
    // The prior year's database is found by its name alone, made from the current one and the
    // year: "BrelMerovin2022-2" and 2021 give "BrelMerovin202021". The test databases in this
    // fixture's tests must carry that name for the window to find them.
    EXPECT_EQ(comments::priorDataSourceName(s("BrelMerovin2022-2"), s("2021")), s("BrelMerovin202021"));
    test::TestDatabase prior(s("BrelMerovin202021"));
    // This comment had itself been carried over once: it was made in 2020 on bill 301 and stood on
    // bill 401 in the prior database. The import must give it the new bill number 501 and leave
    // the year 2020 and the bill 301 as they are.
    prior.insert(s("ZRComments"), {{"BillNo", s("   401")},
                                   {"Control", s("100123")},
                                   {"CDateTime", s("2021/05/01 10:00:00")},
                                   {"Name", s("Bank")},
                                   {"Comments", s("escrow")},
                                   {"TaxYear", s("2020")},
                                   {"TaxYearBillNo", s("   301")}});
    prior.insert(s("ZRComments"), {{"BillNo", s("   402")},
                                   {"Control", s("999999")},
                                   {"CDateTime", s("2021/05/02 10:00:00")},
                                   {"Name", s("Nobody")},
                                   {"Comments", s("gone")},
                                   {"TaxYear", s("2021")},
                                   {"TaxYearBillNo", s("   402")}});
    // The stamp has month, day and hour without leading zeros and must arrive as 2021/06/03
    // 09:04:05. Stamps sort as text, where "2021/6/3" would come after "2021/10/01".
    prior.insert(s("PCComments"), {{"BillNo", s("    51")},
                                   {"Control", s("200061")},
                                   {"CDateTime", s("2021/6/3 9:04:05")},
                                   {"Name", s("O'Brien")},
                                   {"Comments", s("moved")},
                                   {"TaxYear", s("2021")},
                                   {"TaxYearBillNo", s("    51")}});
    frmImportComments &f = instance<frmImportComments>();
    f.Show();
    EXPECT_EQ(f.txtYear->Text(), s("2021"));
    dialogs.answer(mb::OK);
    f.cmdImportComments_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Real Estate and/or Per Capita must be checked")});
    // Real estate alone: the row without a current bill is counted, not copied; the
    // button is off while the rows are walked.
    f.chkRE->setValue(1);
    bool offWhileRunning = false;
    // The timer can fire only if the import lets events through while it runs. If it did not, the
    // flag would still be false when it is read, so the check covers both the events and the
    // disabled button.
    QTimer::singleShot(0, &f, [&] { offWhileRunning = !f.cmdImportComments->isEnabled(); });
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdImportComments_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Comments Imported Succesfully!")});
    EXPECT_TRUE(offWhileRunning);
    // Both counters run over the prior rows and not over the copied ones: two were walked,
    // although the one with control 999999 has no current bill and was left out.
    EXPECT_EQ(f.txtCount->Text(), s("2"));
    EXPECT_EQ(f.txtCount2->Text(), s("2"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRComments"), 1);
    // Both kinds: real estate again adds nothing, per capita its row.
    f.chkPC->setValue(1);
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdImportComments_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Comments Imported Succesfully!")});
    const db::Recordset re = c().query(s("SELECT * FROM ZRComments"));
    // Real estate was imported twice by now and there is still one row. A comment already present
    // is recognised, so the import can be repeated without doubling the log.
    ASSERT_EQ(re.recordCount(), 1);
    EXPECT_EQ(re.field(u"BillNo").toString(), s("   501"));
    EXPECT_EQ(re.field(u"TaxYear").toString(), s("2020"));
    EXPECT_EQ(re.field(u"TaxYearBillNo").toString(), s("   301"));
    const db::Recordset pc = c().query(s("SELECT * FROM PCComments"));
    ASSERT_EQ(pc.recordCount(), 1);
    EXPECT_EQ(pc.field(u"CDateTime").toString(), s("2021/06/03 09:04:05"));
    EXPECT_EQ(pc.field(u"Name").toString(), s("O'Brien"));
    // The counters start again for each kind. They end on the per-capita table's single row and
    // not on 3, the sum of both kinds.
    EXPECT_EQ(f.txtCount->Text(), s("1"));
    EXPECT_EQ(f.txtCount2->Text(), s("1"));
    EXPECT_TRUE(f.cmdImportComments->isEnabled());
}

TEST_F(ImportTest, APriorTableWithoutTheYearTakesTheYearShownAndThePriorBill)
{
    // The false makes a database without the usual tables, so that the next statement can lay out
    // an older ZRComments by hand: it has no TaxYear, no TaxYearBillNo and no SeqNo.
    test::TestDatabase prior(s("BrelMerovin202021"), false);
    prior.connection().execute(
        s("CREATE TABLE ZRComments (BillNo VARCHAR(6), Control VARCHAR(6), CDateTime VARCHAR(19), Name VARCHAR(50), "
          "Comments VARCHAR(4000))"));
    prior.insert(s("ZRComments"), {{"BillNo", s("   401")},
                                   {"Control", s("100123")},
                                   {"CDateTime", s("2021/05/01 10:00:00")},
                                   {"Name", s("Bank")},
                                   {"Comments", s("x")}});
    // Called without the window, with the year that the window would show. Rows that name no year
    // of their own have to take it from this argument.
    const comments::ImportCount n = comments::importComments(c(), prior.connection(), BillKind::RealEstate, s("2021"));
    EXPECT_EQ(n.copied, 1);
    const db::Recordset re = c().query(s("SELECT * FROM ZRComments"));
    EXPECT_EQ(re.field(u"TaxYear").toString(), s("2021"));
    // Without a column for the original bill, the number the comment had in the prior database,
    // 401, is kept as that bill, while the comment itself goes onto the current bill of its
    // control.
    EXPECT_EQ(re.field(u"TaxYearBillNo").toString(), s("   401"));
    // No per-capita table there: its message, after the real-estate rows.
    frmImportComments &f = instance<frmImportComments>();
    f.Show();
    f.chkPC->setValue(1);
    dialogs.answer(mb::OK);
    f.cmdImportComments_Click();
    EXPECT_EQ(dialogs.texts(),
              QStringList{s("Per Capita - There is no COMMENTS table in the database for this tax year")});
}

TEST_F(ImportTest, AFailureInsideAKindWritesNothingOfItAndSaysWhy)
{
    // RAISE in a trigger belongs to SQLite, so the failure cannot be staged this way on a server.
    TAX_SQLITE_ONLY("fault injection through a trigger");
    // A second current bill, so that both prior rows have somewhere to go and the second one gets
    // as far as the insert that fails.
    insertBill("ZRMaster", "   502", "100124", "DOE JANE");
    test::TestDatabase prior(s("BrelMerovin202021"));
    for (const char *control : {"100123", "100124"})
        prior.insert(s("ZRComments"), {{"BillNo", s("   401")},
                                       {"Control", s(control)},
                                       {"CDateTime", s("2021/05/01 10:00:00")},
                                       {"Name", s("Bank")},
                                       {"Comments", s("escrow")},
                                       {"TaxYear", s("2021")},
                                       {"TaxYearBillNo", s("   401")}});
    // ABORT undoes the failing statement alone and leaves the transaction open with the earlier
    // row in it. The table can be empty afterwards only if the import itself rolls back all it did
    // for that kind.
    c().execute(s("CREATE TRIGGER refuse BEFORE INSERT ON ZRComments WHEN NEW.Control = '100124' "
                  "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    frmImportComments &f = instance<frmImportComments>();
    f.Show();
    f.chkRE->setValue(1);
    dialogs.answer(mb::OK);
    f.cmdImportComments_Click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(mb::iconOf(dialogs.shown()[0].style), mb::Critical);
    // The database's own words must be part of the message, since they are all that tells the user
    // the cause.
    EXPECT_TRUE(dialogs.shown()[0].text.contains(s("disk full")));
    // The row copied before the failure went with it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRComments"), 0);
    // The button was switched off for the run and has to come back on after a failure too, or the
    // import could not be tried again without opening the window anew.
    EXPECT_TRUE(f.cmdImportComments->isEnabled());
}

// Another workstation holds its write past the program's wait: the import says that
// another workstation is busy and that nothing was written, not the driver's words.
TEST_F(ImportTest, BehindAnotherWorkstationsWriteTheImportSaysItIsBusyAndWritesNothing)
{
    // The lock every import and comment takes first.
    c().begin();
    // Sets the number to itself, so no value changes, but the open transaction now holds the write
    // lock until the rollback below.
    c().execute(s("UPDATE ZRReceiptNum SET ReceiptNum = ReceiptNum"));
    // A short wait keeps the test from sitting through the program's full one. MainConnection is
    // shared by the whole program, so its default has to be put back afterwards.
    MainConnection.setBusyWait(std::chrono::milliseconds(300));
    test::TestDatabase prior(s("BrelMerovin202021"));
    prior.insert(s("ZRComments"), {{"BillNo", s("   401")},
                                   {"Control", s("100123")},
                                   {"CDateTime", s("2021/05/01 10:00:00")},
                                   {"Name", s("Bank")},
                                   {"Comments", s("escrow")},
                                   {"TaxYear", s("2021")},
                                   {"TaxYearBillNo", s("   401")}});
    frmImportComments &f = instance<frmImportComments>();
    f.Show();
    f.chkRE->setValue(1);
    dialogs.answer(mb::OK);
    f.cmdImportComments_Click();
    // The lock is given up and the wait restored before the first ASSERT. A failing ASSERT leaves
    // the test at once, and anything undone only after it would stay behind.
    c().rollback();
    MainConnection.setBusyWait(db::Connection::DefaultBusyWait);
    ASSERT_EQ(dialogs.shown().size(), 1);
    // The message has two parts: what became of the real-estate comments, then the same busy text
    // the forms share. The driver's wording for a locked database must not appear in it.
    EXPECT_EQ(dialogs.shown()[0].text,
              s("Real Estate comments were not imported: nothing of them was written.\n\n") + Form::busyMessage());
    EXPECT_EQ(mb::iconOf(dialogs.shown()[0].style), mb::Critical);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ZRComments"), 0);
}

TEST_F(ImportTest, AMissingPriorFileIsNotMade)
{
    TAX_SQLITE_ONLY("the driver makes a missing database file");
    QString file;
    {
        // The database is made just to learn the path that belongs to the name. It is closed
        // before its file is deleted, as an open file cannot be removed on every system.
        test::TestDatabase prior(s("BrelMerovin202021"));
        file = prior.path();
        prior.connection().close();
        QFile::remove(file);
        frmImportComments &f = instance<frmImportComments>();
        f.Show();
        f.chkRE->setValue(1);
        dialogs.answer(mb::OK);
        f.cmdImportComments_Click();
        EXPECT_EQ(dialogs.texts(), QStringList{s("There Is No Database Available For This Tax Year")});
        // Opening a missing file would create an empty one, and the next attempt would then find a
        // database without tables. The program therefore has to look for the file before it opens
        // a connection.
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

} // namespace
