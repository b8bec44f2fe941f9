/*
 * Tests how reports reach the printer or the preview window, and how the printers themselves are
 * chosen. A small report form hands a drawing function, its family and its orientation to
 * ReportRun::print or ReportRun::preview. What gets drawn lands in a RecordingSurface or in the
 * preview's picture, whose command lists the tests then compare. Message boxes are scripted ahead
 * of the action through dialogs, in the order in which they will appear, and the boxes shown are
 * checked afterwards. Printer lists, margins, queue states and job results come from substitutes,
 * so no real device is needed. The tests move from the printer choice through the scroll
 * arithmetic and header lines to whole print and preview runs.
 */
#include "dates.h"
#include "dialogs.h"
#include "frmMessage.h"
#include "frmPrintPreview.h"
#include "frmSelectPrinter.h"
#include "previewpicture.h"
#include "printers.h"
#include "printhooks.h"
#include "printjobs.h"
#include "printqueues.h"
#include "publicvariables.h"
#include "qttexts.h"
#include "recordingsurface.h"
#include "reportform.h"
#include "reportframe.h"
#include "selectprinter.h"
#include "programtest.h"
#include "testdb.h"
#include "textdump.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

// Readable failures: texts as texts.

namespace {

// Turns a UTF-16 literal from a test table into a QString. The literal must end in a zero
// character; u"" becomes an empty string, which the tables use for an empty box.
QString s(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Handed to SelectAssignedPrinter by the tests and also expected word for word when a print run
// finds no Letter row, so both uses must stay the same text.
const QString NoLetterPrinter = QStringLiteral("There is currently no LETTER size printer assigned.");

/// A small report: a header with two column-heading lines, then what body draws
/// (by default three detail lines, each after the page-break test).
class frmTestReport : public ReportForm
{
    Q_OBJECT
public:
    // The default body prints one header and three detail lines. Tests that need other pages
    // replace body or family after the form exists, which works because both are read when a
    // button is pressed and not here.
    frmTestReport()
    {
        cmdPrint = new CommandButton(QStringLiteral("&Print"), this);
        // Routes the button to the virtual handler, so a press and a direct call to cmdPrint_Click
        // start the same run.
        cmdPrint->Click = [this] { cmdPrint_Click(); };
        body = [](report::ReportRun &run) {
            run.pageHeader(header());
            for (int i = 1; i <= 3; ++i) {
                // The test for room comes before the line and not after it, so a new page with its
                // header is started just when there is another line to put on it.
                run.breakPage(header());
                run.surface().PrintLine(QStringLiteral("Line %1").arg(i));
            }
        };
    }
    CommandButton *cmdPrint;
    // Decides, among other things, the bottom margin, the copies question, the preview's width and
    // font size and the title of the completion box. Tests overwrite it before they print or
    // preview.
    report::Family family = report::family::ChangeOfAddress;
    PageOrientation orientation = PageOrientation::Landscape;
    report::ReportRun::Body body;

    // Static, so that the bodies written inside tests and the test of the header lines use the
    // same header without needing a form.
    static report::PageHeader header()
    {
        report::PageHeader h;
        // The date goes before this text and the page number after it, right-aligned in four
        // places: page 1 gives "Page:    1" and page 12 gives "Page:   12".
        h.title = QStringLiteral("    TEST REPORT    Page: ");
        h.district = QStringLiteral("01");
        h.ward = QStringLiteral("1");
        h.municipality = QStringLiteral("Test Township");
        h.range = QStringLiteral("From: 03/01/2022 To: 08/15/2022");
        // The length of the dashed lines above and below the column headings, in characters: 20
        // here gives twenty hyphens.
        h.ruleWidth = 20;
        h.columnHeadings = {QStringLiteral("Bill No     Name"), QStringLiteral("            Amount")};
        return h;
    }

    // Passes the current family, orientation and body, so changes made by a test up to this moment
    // take effect. Preview takes the same four arguments, which lets a test compare the two
    // results.
    void cmdPrint_Click() override { report::ReportRun::print(*this, family, orientation, body); }
    void cmdPrintPreview_Click() override { report::ReportRun::preview(*this, family, orientation, body); }

protected:
    void Form_Load() override { setCaption(QStringLiteral("Test Report")); }
};

/// Prints as the collector does (Print pressed) or as a batch does.
void printIn(frmTestReport &f, windows::Batch batch)
{
    // The two ways differ in what the user sees: a pressed button asks for copies where the family
    // does and reports completion, while a batch run is expected to do neither.
    if (batch == windows::Batch::None)
        f.cmdPrint->pressFromKeyboard();
    else
        f.printInBatch(batch);
}

/// Fresh database, three installed printers, a recording in place of the printer.
struct FrameTest : test::ProgramTest
{
    test::TestDatabase t;
    // Owned by the fixture; the print code gets just the raw pointer. The recording must therefore
    // outlive its use as the printer, and must be taken out before it is replaced.
    std::unique_ptr<RecordingSurface> printer = std::make_unique<RecordingSurface>();

    // The base fixture is set up first, then the date, the database and last the printers, so that
    // a test body starts with the whole environment in place.
    void SetUp() override
    {
        ProgramTest::SetUp();
        // Fixes today's date. The expected header lines all begin "Date: 08/15/2022" because of
        // it, whatever day the tests run.
        core::setToday(QDate(2022, 8, 15));
        openProgram(t, QStringLiteral("2022"), false);
        // The order matters: the test of the combo boxes expects Office Laser as entry 0. The name
        // with an apostrophe is there to show that such a name survives being stored and read
        // back.
        print::setInstalledPrintersForTesting(QStringList{
            QStringLiteral("Office Laser"), QStringLiteral("Receipt 80mm"), QStringLiteral("O'Neil Laser")});
        print::setPrinterSurfaceForTesting(printer.get());
    }
    void TearDown() override
    {
        // A scripted answer left over means that a box the test counted on never appeared.
        // Checking it here catches that in tests that do not look at the queue themselves.
        EXPECT_EQ(dialogs.pending(), 0);
        ProgramTest::TearDown();
    }
    // Used between the rows of a table, so that each row starts with new windows and not with the
    // state the last row left in them.
    static void closeForms()
    {
        for (Form *f : Form::loadedForms())
            f->Unload();
        QApplication::processEvents();
        // Closed forms are released by a deferred delete, which processEvents does not carry out
        // when no event loop is running. Sending those events by name destroys the windows now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    /// A new recording as the printer, for one row of a table.
    RecordingSurface &freshPrinter()
    {
        // Taken out before the assignment below destroys the old recording, or the print code
        // would hold a pointer to a dead object in between. References to the old recording are
        // invalid after this call.
        print::setPrinterSurfaceForTesting(nullptr);
        printer = std::make_unique<RecordingSurface>();
        print::setPrinterSurfaceForTesting(printer.get());
        return *printer;
    }

    // A plain insert with no look at what is there, so tests can build tables with two rows of a
    // type. The device is a db::Value and not a string so that a row without a name can be stored
    // too.
    void storePrinter(const QString &type, const db::Value &device)
    {
        t.insert(QStringLiteral("tbl_Printers"), {{"PrinterType", type}, {"DeviceName", device}});
    }
    void assignPrinters()
    {
        storePrinter(QStringLiteral("Letter"), QStringLiteral("Office Laser"));
        storePrinter(QStringLiteral("Receipt"), QStringLiteral("Receipt 80mm"));
    }
    // Gives the table as texts such as "Letter=Office Laser", sorted by type and then device, so
    // that two states can be compared as lists. A missing name reads "<null>" and so stays
    // distinct from an empty one.
    QStringList printerRows()
    {
        QStringList out;
        const db::Recordset rs = t.connection().query(
            QStringLiteral("SELECT PrinterType, DeviceName FROM tbl_Printers ORDER BY PrinterType, DeviceName"));
        for (const auto &row : rs.rows())
            out << row.at(0).toString() + u'=' + (row.at(1).isNull() ? QStringLiteral("<null>") : row.at(1).toString());
        return out;
    }
};

/// Picks an entry from a box's dropped-down list, as the user does.
void pickFromList(ComboBox *box, const QString &name)
{
    // The pick goes through the open list and the Return key, so the box reacts as it does to a
    // user, which setting its text would not prove. The name must be in the list: findText gives
    // -1 for others, and no row is then current.
    box->showPopup();
    QAbstractItemView *view = box->view();
    view->setCurrentIndex(view->model()->index(box->findText(name), 0));
    QTest::keyClick(view, Qt::Key_Return);
}

/// A stand-in print system: "A4 Only" has no letter or legal paper, "Half Inch" half an
/// inch of edges, "Uneven" 0.25, 0.5, 0.4 and 0.75 in (left, top, right, foot), the pool
/// "Office Pool" both of them as its members, "Paused" has stopped and "Empty Tray" has no
/// paper.
print::QueueSystem officeQueues()
{
    // Converts inches to twips, 1440 to the inch: a quarter inch is 360 and half an inch 720.
    const auto in = [](double inches) { return inches * 1440; };
    // The four functions are given by position: the margins of a queue, sending a job, the state
    // of a queue and the state of a job. Those for jobs stay empty here because no test using this
    // system sends one.
    return {[in](const QString &queue, Paper) -> std::optional<QMarginsF> {
                // No value means that the queue lacks the paper, which is different from zero
                // margins. The paper asked for is ignored, so letter and legal get the same
                // answer.
                if (queue == u"A4 Only")
                    return std::nullopt;
                if (queue == u"Half Inch")
                    return QMarginsF(in(0.5), in(0.5), in(0.5), in(0.5));
                if (queue == u"Uneven")
                    return QMarginsF(in(0.25), in(0.5), in(0.4), in(0.75));
                // Names not listed above print to the very edge of the sheet. This includes Office
                // Pool itself, so the smaller area expected of the pool can come just from its
                // members.
                return QMarginsF();
            },
            {},
            [](const QString &queue) {
                print::QueueState state;
                if (queue == u"Office Pool") {
                    state.pool = true;
                    // What both members can print is bounded by the larger margin at each edge:
                    // 0.5 in left and right, 0.5 at the top and 0.75 at the foot. That leaves 7.50
                    // x 9.75 in of a letter sheet.
                    state.members = QStringList{QStringLiteral("Half Inch"), QStringLiteral("Uneven")};
                }
                if (queue == u"Paused") {
                    state.stopped = true;
                    state.message = QStringLiteral("Paused");
                }
                // This queue has not stopped; it just gives reasons. The tests use it to tell a
                // printer without paper from one that is paused.
                if (queue == u"Empty Tray")
                    state.reasons =
                        QStringList{QStringLiteral("media-empty-warning"), QStringLiteral("media-needed-warning")};
                return state;
            },
            {}};
}

// Gathers the first header line of each page in drawing order, so the size of the list counts the
// headers and the texts show how the pages were numbered.
QStringList headerTexts(const QList<DrawCommand> &commands)
{
    QStringList out;
    for (const DrawCommand &c : commands)
        if (c.kind == DrawCommand::Kind::Text && c.text.startsWith(u"Date: "))
            out << c.text;
    return out;
}

// Adds one for each NewPage command, as true counts as 1. The end of a printed document records
// one as well, so a document of two pages gives 2.
int newPages(const RecordingSurface &r)
{
    int n = 0;
    for (const DrawCommand &c : r.commands())
        n += c.kind == DrawCommand::Kind::NewPage;
    return n;
}

// ---- The printer choice ----

using SelectPrinterTest = FrameTest;

// Pressing OK with a box empty must name the missing printer, put the focus on that box, leave the
// window open and leave the table as it was. With both boxes empty the letter printer is the one
// named.
TEST_F(SelectPrinterTest, AnEmptyBoxIsRefusedAndNothingIsWritten)
{
    const struct
    {
        const char16_t *letter, *receipt, *message;
        bool letterFocused;
    } rows[] = {
        {u"", u"", u"Letter Printer Must Be Specified", true}, // an empty table
        {u"", u"Receipt 80mm", u"Letter Printer Must Be Specified", true},
        {u"Office Laser", u"", u"Receipt Printer Must Be Specified", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.message).toStdString());
        // The rows of this loop share one database, so what the last row stored has to go before
        // the next is set up.
        t.connection().execute(QStringLiteral("DELETE FROM tbl_Printers"));
        if (*row.letter)
            storePrinter(QStringLiteral("Letter"), s(row.letter));
        if (*row.receipt)
            storePrinter(QStringLiteral("Receipt"), s(row.receipt));
        // Taken after the set-up and before OK, so the comparison at the end of the row shows
        // whether the refused press wrote anything.
        const QStringList before = printerRows();
        auto &f = instance<frmSelectPrinter>();
        f.Show();
        EXPECT_EQ(f.cboLetter->Text(), s(row.letter));
        EXPECT_EQ(f.cboReceipt->Text(), s(row.receipt));
        // Drops the boxes recorded for the previous row; without it the count of one below would
        // fail from the second row on.
        dialogs.clear();
        dialogs.answer(mb::OK);
        f.cmdOK->pressFromKeyboard();
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].text, s(row.message));
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Select Printers"));
        EXPECT_EQ(dialogs.shown()[0].style, mb::Exclamation);
        EXPECT_TRUE(f.isLoaded());
        EXPECT_FALSE(isLoaded<frmMessage>());
        ComboBox *focused = row.letterFocused ? f.cboLetter : f.cboReceipt;
        // The focus may rest on the combo box or on the line edit inside it, depending on how the
        // box passes it on. Either counts as being in the right box.
        EXPECT_TRUE(f.focusWidget() == focused || focused->isAncestorOf(f.focusWidget()));
        EXPECT_EQ(printerRows(), before);
        closeForms();
    }
}

// Saving replaces the whole table and does not just update two rows: the row without a name and
// the row of type Label are both gone afterwards, and one row for each of the two types remains.
TEST_F(SelectPrinterTest, OkLeavesExactlyTheTwoRowsWhateverTheTableHeld)
{
    storePrinter(QStringLiteral("Letter"), QStringLiteral("Office Laser"));
    storePrinter(QStringLiteral("Letter"), nullptr); // counts as absent
    storePrinter(QStringLiteral("Receipt"), QStringLiteral("Receipt 80mm"));
    storePrinter(QStringLiteral("Label"), QStringLiteral("Office Laser"));
    auto &f = instance<frmSelectPrinter>();
    f.Show();
    EXPECT_EQ(f.Caption(), QStringLiteral("Select Printer"));
    EXPECT_EQ(f.lblLetter->Caption(), QStringLiteral("Letter Size Printer:"));
    EXPECT_EQ(f.lblReceipt->Caption(), QStringLiteral("Receipt Printer:"));
    EXPECT_EQ(f.cboLetter->Text(), QStringLiteral("Office Laser"));
    EXPECT_EQ(f.cboReceipt->Text(), QStringLiteral("Receipt 80mm"));

    // The same printer for both, with an apostrophe in its name.
    pickFromList(f.cboLetter, QStringLiteral("O'Neil Laser"));
    // One device may serve both types, so the window must not refuse the same name twice.
    pickFromList(f.cboReceipt, QStringLiteral("O'Neil Laser"));
    f.cmdOK->pressFromKeyboard();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(printerRows(),
              (QStringList{QStringLiteral("Letter=O'Neil Laser"), QStringLiteral("Receipt=O'Neil Laser")}));
    EXPECT_FALSE(f.isLoaded());
    EXPECT_FALSE(isLoaded<frmMessage>());
}

// The boxes have a line edit, yet their text must change by a pick from the list and by nothing
// else. Typing, Backspace and Delete are each tried against it, on both boxes.
TEST_F(SelectPrinterTest, KeysChangeNothingAndPickingFromTheListDoes)
{
    assignPrinters();
    auto &f = instance<frmSelectPrinter>();
    f.Show();
    for (ComboBox *box : {f.cboLetter, f.cboReceipt}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_EQ(box->ListCount(), 4); // the installed printers, then "PDF File"
        EXPECT_EQ(box->List(0), QStringLiteral("Office Laser"));
        // Kept as the value to compare with, because the two boxes start with different printers.
        const QString stored = box->Text();
        QLineEdit *edit = box->lineEdit();
        QTest::keyClicks(edit, QStringLiteral("xyz"));
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(box->Text(), stored);

        // Dropped down and closed without a pick: Delete raises no KeyPress, yet changes nothing.
        box->showPopup();
        box->hidePopup();
        // Home puts the cursor before the text, so Delete has a character it could remove. At the
        // end of the text the key would do nothing in any case and the check would prove nothing.
        QTest::keyClick(edit, Qt::Key_Home);
        QTest::keyClick(edit, Qt::Key_Delete);
        EXPECT_EQ(box->Text(), stored);

        pickFromList(box, QStringLiteral("PDF File"));
        EXPECT_EQ(box->Text(), QStringLiteral("PDF File"));
        // End does the same for Backspace, which needs a character before the cursor. The text is
        // now a picked entry and not the stored one, and it must hold just as firmly.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        EXPECT_EQ(box->Text(), QStringLiteral("PDF File"));
    }
}

// A name that is in the table but not among the installed printers must survive both Cancel and
// OK. Losing it would change the assignment merely because a printer was absent for a while.
TEST_F(SelectPrinterTest, AStoredPrinterNoLongerInstalledIsShownAndSavedAgain)
{
    storePrinter(QStringLiteral("Letter"), QStringLiteral("Gone Printer"));
    storePrinter(QStringLiteral("Receipt"), QStringLiteral("Receipt 80mm"));
    const QStringList before = printerRows();

    auto &cancelled = instance<frmSelectPrinter>();
    pickFromList(cancelled.cboLetter, QStringLiteral("Office Laser"));
    // Picks another printer first and then cancels, so the unchanged table shows that a pick alone
    // writes nothing.
    cancelled.cmdCancel->pressFromKeyboard();
    EXPECT_FALSE(cancelled.isLoaded());
    EXPECT_EQ(printerRows(), before);
    // Destroys the cancelled window, so the one opened next fills its boxes from the table and not
    // from the abandoned pick.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    auto &f = instance<frmSelectPrinter>();
    EXPECT_EQ(f.cboLetter->Text(), QStringLiteral("Gone Printer"));
    // The box shows the stored name although the list does not hold it: -1 means not found. A pick
    // from the list could therefore not bring this name back.
    EXPECT_EQ(f.cboLetter->findText(QStringLiteral("Gone Printer")), -1);
    // Saved again, and said.
    dialogs.answer(mb::OK);
    f.cmdOK->pressFromKeyboard();
    EXPECT_EQ(printerRows(), before);
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral(
                  "The letter printer Gone Printer is not installed: nothing prints on it until it is.")});
}

// ---- The selection rule ----

TEST_F(FrameTest, SelectAssignedPrinterTakesOnlyAnExactlyNamedInstalledPrinter)
{
    // Each row gives the stored name, whether it counts as installed and which printer is current
    // afterwards. A refused name must leave the earlier choice standing, here Receipt 80mm.
    const struct
    {
        const char16_t *stored;
        bool installed;
        const char16_t *current;
    } rows[] = {
        {u"Office Laser", true, u"Office Laser"},
        {u"office laser", false, u"Receipt 80mm"}, // letter case differs: not that printer
        {u"Gone Printer", false, u"Receipt 80mm"},
        {u"O'Neil Laser", true, u"O'Neil Laser"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.stored).toStdString());
        t.connection().execute(QStringLiteral("DELETE FROM tbl_Printers"));
        storePrinter(QStringLiteral("Letter"), s(row.stored));
        // This name sorts after each name in the table above and is not installed. If it were
        // taken, the rows that should succeed would fail.
        storePrinter(QStringLiteral("Letter"), QStringLiteral("zeta laser")); // only the first by name counts
        // Gives a known current printer before each row; otherwise a refused row could pass or
        // fail on what the row before it had selected.
        ASSERT_TRUE(print::selectPrinter(QStringLiteral("Receipt 80mm")));
        dialogs.clear();
        // The answer is queued just for rows that show a box. An answer queued for the others
        // would stay in the queue and be reported by TearDown.
        if (!row.installed)
            dialogs.answer(mb::OK);
        EXPECT_EQ(SelectAssignedPrinter(QStringLiteral("Letter"), NoLetterPrinter), row.installed);
        EXPECT_EQ(print::currentPrinterName(), s(row.current));
        if (row.installed) {
            EXPECT_TRUE(dialogs.shown().isEmpty());
        } else {
            // Named before anything prints; nothing goes to the printer that is current.
            ASSERT_EQ(dialogs.shown().size(), 1);
            EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("The letter printer %1 is not installed. Choose one in "
                                                              "Select Printer.")
                                                   .arg(s(row.stored)));
            EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Printer Error"));
        }
    }
}

// The stored order, the row without a name and the sort order of the database must not influence
// the choice. Four readers of the table are asked, and they must agree, or the window could show
// one printer while reports print on another.
TEST_F(FrameTest, TheFirstPrinterOfATypeIsTheFirstByItsNameOnEveryEngine)
{
    // Stored out of order, with a row without a name: the window shows, and printing
    // uses, the first by name.
    storePrinter(QStringLiteral("Letter"), QStringLiteral("Receipt 80mm"));
    // Database engines differ in whether nulls sort first or last, so a query that simply took the
    // first row could return this one on some of them.
    storePrinter(QStringLiteral("Letter"), db::Value());
    storePrinter(QStringLiteral("Letter"), QStringLiteral("Office Laser"));
    storePrinter(QStringLiteral("Receipt"), QStringLiteral("Receipt 80mm"));
    EXPECT_EQ(assignedPrinter(QStringLiteral("Letter")), QStringLiteral("Office Laser"));
    EXPECT_EQ(loadAssignedPrinters().letter, QStringLiteral("Office Laser"));
    EXPECT_TRUE(SelectAssignedPrinter(QStringLiteral("Letter"), NoLetterPrinter));
    EXPECT_EQ(print::currentPrinterName(), QStringLiteral("Office Laser"));
    auto &f = instance<frmSelectPrinter>();
    EXPECT_EQ(f.cboLetter->Text(), QStringLiteral("Office Laser"));
}

TEST_F(FrameTest, OfTwoRowsOfATypeTheFirstByNameIsTakenWithoutRegardToCase)
{
    // Pairs where a plain comparison or a language's sort order could choose differently. By
    // character code "HP Laser" comes before "brother", since H is 72 and b is 98; with case
    // folded b comes before h, and brother is taken.
    const struct
    {
        const char *first, *second, *taken;
    } rows[] = {
        {"HP Laser", "brother", "brother"}, // "b" before "H" once the letters are folded
        {"brother", "HP Laser", "brother"},
        {"office laser", "Office Laser", "Office Laser"}, // the same name folded: by character code
        {"Zebra_Label", "zebra-label", "zebra-label"},    // "-" before "_" by character code
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.taken);
        t.connection().execute(QStringLiteral("DELETE FROM tbl_Printers"));
        // The first two rows of the table hold the same pair in both orders, so the order of
        // insertion cannot be what decides.
        storePrinter(QStringLiteral("Letter"), QString::fromUtf8(row.first));
        storePrinter(QStringLiteral("Letter"), QString::fromUtf8(row.second));
        EXPECT_EQ(assignedPrinter(QStringLiteral("Letter")), QString::fromUtf8(row.taken));
    }
}

TEST_F(FrameTest, AReportToAPrinterThatCannotPrintItIsNamedAndPrintsNowhere)
{
    // Gone, without letter paper, stopped: named before anything prints, and nothing
    // goes to the printer that is current.
    print::setInstalledPrintersForTesting(QStringList{QStringLiteral("Receipt 80mm"), QStringLiteral("A4 Only"),
                                                      QStringLiteral("Paused"), QStringLiteral("Empty Tray")});
    // This system gives margins even for a name it does not know, so Removed Laser is refused just
    // because it is missing from the installed list above.
    print::setQueueSystemForTesting(officeQueues());
    const struct
    {
        const char *printer, *message;
    } rows[] = {
        {"Empty Tray", "The letter printer Empty Tray has no paper (media-empty-warning, media-needed-warning). Load "
                       "paper in it, or choose another in Select Printer."},
        {"Removed Laser", "The letter printer Removed Laser is not installed. Choose one in Select Printer."},
        {"A4 Only", "The letter printer A4 Only cannot print the letter-size documents: it has no letter paper. Choose "
                    "one in Select Printer."},
        {"Paused",
         "The letter printer Paused has stopped: Paused. Start it again, or choose another in Select Printer."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.printer);
        t.connection().execute(QStringLiteral("DELETE FROM tbl_Printers"));
        storePrinter(QStringLiteral("Letter"), QString::fromUtf8(row.printer));
        ASSERT_TRUE(print::selectPrinter(QStringLiteral("Receipt 80mm")));
        // A new recording for each row, so that an empty command list shows this run drew nothing
        // and not that an earlier one was cleaned up.
        RecordingSurface &paper = freshPrinter();
        auto &f = instance<frmTestReport>();
        f.Show();
        dialogs.clear();
        dialogs.answer(mb::OK);
        // Calls the handler directly, which is the same path as the button. The scripted OK
        // answers the one box that names the printer and the reason.
        f.cmdPrint_Click();
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(row.message)});
        EXPECT_TRUE(paper.commands().isEmpty());
        EXPECT_EQ(paper.endDocCount(), 0);
        EXPECT_EQ(print::currentPrinterName(), QStringLiteral("Receipt 80mm"));
        // The report closes although nothing was printed; a refused printer ends the run in the
        // same way as a finished one does for the window.
        EXPECT_FALSE(f.isLoaded());
        closeForms();
    }
}

TEST_F(SelectPrinterTest, APrinterThatIsGoneIsShownAsGoneAndTheReceiptPrintersPaperIsChecked)
{
    // "Receipt 80mm" has no letter paper; "Office Laser" has a quarter inch of edges.
    print::setQueueSystemForTesting(print::QueueSystem{
        [](const QString &queue, Paper) {
            // Just Receipt 80mm has no paper here. Any other name gets 360 twips, a quarter inch,
            // at each edge, which leaves 8.00 x 10.50 in of a letter sheet.
            return queue == QStringLiteral("Receipt 80mm") ? std::nullopt
                                                           : std::optional<QMarginsF>(QMarginsF(360, 360, 360, 360));
        },
        {},
        {},
        {}});
    storePrinter(QStringLiteral("Letter"), QStringLiteral("Gone Printer"));
    storePrinter(QStringLiteral("Receipt"), QStringLiteral("Office Laser"));
    auto &f = instance<frmSelectPrinter>();
    // The window has not been shown, so isVisible would be false for each of its controls.
    // isVisibleTo asks whether the label would appear once the window does.
    EXPECT_TRUE(f.lblNotInstalled->isVisibleTo(&f));
    EXPECT_EQ(f.lblNotInstalled->Caption(), QStringLiteral("The letter size printer shown is not installed."));
    pickFromList(f.cboLetter, QStringLiteral("Office Laser"));
    EXPECT_FALSE(f.lblNotInstalled->isVisibleTo(&f));

    // Two saves follow. This state must survive the first, which is refused for want of letter
    // paper, and is replaced by the second, which is accepted with notes.
    const QStringList before = printerRows();
    pickFromList(f.cboReceipt, QStringLiteral("Receipt 80mm"));
    dialogs.answer(mb::OK);
    f.cmdOK->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("The receipt printer Receipt 80mm cannot print the receipt: "
                                                          "it has no letter paper. Choose another receipt printer.")});
    EXPECT_EQ(printerRows(), before);
    EXPECT_TRUE(f.isLoaded());

    // A quarter inch of edges holds the receipt only smaller, and moves the letter
    // printer's documents or prints them smaller: saved, and said in the same words.
    dialogs.clear();
    pickFromList(f.cboReceipt, QStringLiteral("Office Laser"));
    dialogs.answer(mb::OK);
    f.cmdOK->pressFromKeyboard();
    ASSERT_EQ(dialogs.texts().size(), 1);
    // The notes on both printers come in one box, a line for each, so the text is split to check
    // them one by one. The receipt printer's note is the last.
    const QStringList notes = dialogs.texts().first().split(u'\n');
    // The receipt is narrow enough, 7.34 of 8.00 in, but too tall. The height decides: 10.50 /
    // 10.80 is 0.972, shown as 97 %.
    EXPECT_EQ(notes.last(),
              QStringLiteral("The receipt printer Office Laser prints the receipt at 97 % of its size: its "
                             "letter paper prints 8.00 x 10.50 in, and the receipt needs 7.34 x 10.80 in."));
    EXPECT_TRUE(
        notes.contains(QStringLiteral("The letter printer Office Laser moves the tax bill 0.05 in right, off the "
                                      "edges it cannot print.")));
    // Both directions are too large here and the tighter one rules: 8.00 / 8.51 gives 94 %, while
    // 10.50 / 11.00 would give 95 %.
    EXPECT_TRUE(
        notes.contains(QStringLiteral("The letter printer Office Laser prints the comments report at 94 % of its "
                                      "size: its letter paper prints 8.00 x 10.50 in, and the comments report "
                                      "needs 8.51 x 11.00 in.")));
    EXPECT_EQ(printerRows(),
              (QStringList{QStringLiteral("Letter=Office Laser"), QStringLiteral("Receipt=Office Laser")}));
}

// The letter printer goes through the same paper check as the receipt printer, and a pool is
// judged by what its members can print. The window's list, its refusal and its notes are all
// checked against the same substitute queues.
TEST_F(SelectPrinterTest, TheLetterPrinterIsCheckedAsTheReceiptPrinterIsAPoolByItsMembers)
{
    print::setInstalledPrintersForTesting(QStringList{QStringLiteral("A4 Only"), QStringLiteral("Office Pool"),
                                                      QStringLiteral("Half Inch"), QStringLiteral("Uneven"),
                                                      QStringLiteral("Paused")});
    print::setQueueSystemForTesting(officeQueues());
    storePrinter(QStringLiteral("Letter"), QStringLiteral("A4 Only"));
    storePrinter(QStringLiteral("Receipt"), QStringLiteral("Office Pool"));
    auto &f = instance<frmSelectPrinter>();

    // The list shows each printer's state and paper beside its name.
    const QAbstractItemModel *list = f.cboLetter->model();
    // Column 0 holds the name and column 1 the state and paper. The count is asserted first
    // because the loop below reads both columns.
    ASSERT_EQ(list->columnCount(), 2);
    QStringList shown;
    for (int row = 0; row < list->rowCount(); ++row)
        shown << list->index(row, 0).data().toString() + QStringLiteral(": ") + list->index(row, 1).data().toString();
    // The sizes are the sheet less the margins. Uneven gives 8.50 - 0.25 - 0.40 = 7.85 in across
    // and 11.00 - 0.50 - 0.75 = 9.75 in down; on legal paper the height is 14.00 - 1.25 = 12.75
    // in.
    EXPECT_EQ(shown,
              (QStringList{
                  QStringLiteral("A4 Only: ready; no letter or legal paper"),
                  QStringLiteral("Office Pool: ready; a pool of Half Inch, Uneven; prints letter 7.50 x 9.75 in, "
                                 "legal 7.50 x 12.75 in"),
                  QStringLiteral("Half Inch: ready; prints letter 7.50 x 10.00 in, legal 7.50 x 13.00 in"),
                  QStringLiteral("Uneven: ready; prints letter 7.85 x 9.75 in, legal 7.85 x 12.75 in"),
                  QStringLiteral("Paused: stopped: Paused; prints letter 8.50 x 11.00 in, legal 8.50 x 14.00 in"),
                  QStringLiteral("PDF File: ready; prints letter 8.50 x 11.00 in, legal 8.50 x 14.00 in"),
              }));
    EXPECT_EQ(f.cboLetter->Text(), QStringLiteral("A4 Only")); // the box shows the name alone

    // A letter printer without letter paper is refused as the receipt printer is.
    const QStringList before = printerRows();
    dialogs.answer(mb::OK);
    f.cmdOK->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("The letter printer A4 Only cannot print the letter-size "
                                                          "documents: it has no letter paper. Choose another letter "
                                                          "printer.")});
    // The stored letter printer was the bad one from the start, so OK is refused even without a
    // new pick, and the table keeps it.
    EXPECT_EQ(printerRows(), before);

    // The pool prints letter paper through its members, and holds what both print: the
    // bill is cut on it, the reports smaller, as on its half-inch member.
    dialogs.clear();
    pickFromList(f.cboLetter, QStringLiteral("Office Pool"));
    dialogs.answer(mb::OK);
    f.cmdOK->pressFromKeyboard();
    EXPECT_EQ(printerRows(),
              (QStringList{QStringLiteral("Letter=Office Pool"), QStringLiteral("Receipt=Office Pool")}));
    ASSERT_EQ(dialogs.texts().size(), 1);
    const QStringList notes = dialogs.texts().first().split(u'\n');
    // The bill is 0.13 in wider than the pool's area, 7.63 against 7.50, and that is shared
    // between the two sides. Its height of 9.58 in fits into 9.75. Unlike the reports the bill is
    // cut and not shrunk.
    EXPECT_TRUE(
        notes.contains(QStringLiteral("The letter printer Office Pool cannot print the tax bill whole: its letter "
                                      "paper prints 7.50 x 9.75 in of the 7.63 x 9.58 in it needs, so 0.06 in at "
                                      "each side is cut.")))
        << notes.join(u'\n').toStdString();
    // The width fits, 7.34 of 7.50 in, so the height sets the scale: 9.75 / 10.80 is 0.903, shown
    // as 90 %.
    EXPECT_TRUE(
        notes.contains(QStringLiteral("The receipt printer Office Pool prints the receipt at 90 % of its size: its "
                                      "letter paper prints 7.50 x 9.75 in, and the receipt needs 7.34 x 10.80 in.")))
        << notes.join(u'\n').toStdString();
    EXPECT_FALSE(f.isLoaded());
}

// Covers two kinds of information: the conditions a printer reports, shown in the list, and the
// defaults set on its queue, told in a note when it is saved. Neither stops the save.
TEST_F(SelectPrinterTest, ThePrintersOwnConditionsAndTheDefaultsEveryJobOverridesAreShown)
{
    print::setInstalledPrintersForTesting(QStringList{QStringLiteral("Empty Tray"), QStringLiteral("Jammed"),
                                                      QStringLiteral("Office Laser"), QStringLiteral("Paused")});
    print::QueueSystem system = officeQueues();
    // A copy of the original function, kept by value in the replacement. Calling system.state
    // inside the new one would call itself without end.
    const auto office = system.state;
    system.state = [office](const QString &queue) {
        print::QueueState state = office(queue);
        if (queue == u"Jammed") // the server's own keyword is not the printer's
            state.reasons =
                QStringList{QStringLiteral("media-jam-error"), QStringLiteral("toner-low-warning"),
                            QStringLiteral("offline-report"), QStringLiteral("cups-waiting-for-job-completed")};
        // These reasons replace the empty list that the first system gives. "paused" is expected
        // to be left out of the list's text, since "stopped: Paused" says it already, while the
        // open cover is shown.
        if (queue == u"Paused")
            state.reasons = QStringList{QStringLiteral("paused"), QStringLiteral("cover-open-error")};
        return state;
    };
    print::setQueueDefaultsForTesting([](const QString &queue) {
        QList<QPair<QByteArray, QString>> out;
        // A mixture of settings that are told and settings that are not. Copies, banner sheets,
        // page ranges and two-sided printing appear in the note; one page a sheet, the media and
        // the job priority do not.
        if (queue == u"Office Laser")
            out = {{"copies", QStringLiteral("2")},
                   {"job-sheets", QStringLiteral("standard,none")},
                   {"media", QStringLiteral("na_letter_8.5x11in")}, // what the documents name: not told
                   {"number-up", QStringLiteral("1")},
                   {"page-ranges", QStringLiteral("1")},
                   {"sides", QStringLiteral("two-sided-long-edge")},
                   {"job-priority", QStringLiteral("50")}};
        // Three of these values ask for nothing special: one copy, one side and no banner sheets.
        // The note is expected to name just the two pages a sheet.
        if (queue == u"Jammed")
            out = {{"copies", QStringLiteral("1")},
                   {"sides", QStringLiteral("one-sided")},
                   {"job-sheets", QStringLiteral("none,none")},
                   {"number-up", QStringLiteral("2")}};
        return out;
    });
    // Installed after the state function has been replaced, so the window opened below sees the
    // added conditions.
    print::setQueueSystemForTesting(system);
    storePrinter(QStringLiteral("Letter"), QStringLiteral("Office Laser"));
    storePrinter(QStringLiteral("Receipt"), QStringLiteral("Empty Tray"));
    auto &f = instance<frmSelectPrinter>();

    const QAbstractItemModel *list = f.cboLetter->model();
    QStringList shown;
    for (int row = 0; row < list->rowCount(); ++row)
        shown << list->index(row, 0).data().toString() + QStringLiteral(": ") + list->index(row, 1).data().toString();
    const QString whole = QStringLiteral("prints letter 8.50 x 11.00 in, legal 8.50 x 14.00 in");
    EXPECT_EQ(shown, (QStringList{
                         QStringLiteral("Empty Tray: ready (no paper); ") + whole,
                         QStringLiteral("Jammed: ready (paper jam, toner low, offline); ") + whole,
                         QStringLiteral("Office Laser: ready; ") + whole,
                         QStringLiteral("Paused: stopped: Paused (cover open); ") + whole,
                         QStringLiteral("PDF File: ready; ") + whole,
                     }));

    // A printer without paper is saved with a note, as one that has stopped is.
    dialogs.answer(mb::OK);
    f.cmdOK->pressFromKeyboard();
    EXPECT_EQ(printerRows(),
              (QStringList{QStringLiteral("Letter=Office Laser"), QStringLiteral("Receipt=Empty Tray")}));
    // The whole text is compared, so it also fixes the order: the letter printer's note comes
    // before the receipt printer's, with a line break between them.
    EXPECT_EQ(dialogs.texts(),
              QStringList{QStringLiteral(
                  "The letter printer Office Laser is set to print 2 copies, banner sheets standard, none, pages 1, "
                  "two-sided: the program's jobs name their own, so these settings do not change what it prints.\n"
                  "The receipt printer Empty Tray has no paper (media-empty-warning, media-needed-warning). Nothing "
                  "prints on it until paper is loaded.")});
    // Releases the saved window, so the next one is built anew for the second pair of printers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    dialogs.clear();
    auto &again = instance<frmSelectPrinter>();
    pickFromList(again.cboLetter, QStringLiteral("Jammed"));
    pickFromList(again.cboReceipt, QStringLiteral("PDF File"));
    dialogs.answer(mb::OK);
    again.cmdOK->pressFromKeyboard();
    // The single text shows two things by what it lacks: the jam is not mentioned when the printer
    // is saved, although the list shows it, and the PDF File entry brings no note.
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("The letter printer Jammed is set to print 2 pages a sheet: "
                                                          "the program's jobs name their own, so these settings do not "
                                                          "change what it prints.")});
    // Takes this test's printer defaults out again.
    print::setQueueDefaultsForTesting({});
}

// With no row of the type, the text passed by the caller is shown as it stands. The Receipt call
// afterwards shows that the refusal of one type has no effect on another.
TEST_F(FrameTest, SelectAssignedPrinterWithoutARowOfTheTypeRefuses)
{
    storePrinter(QStringLiteral("Receipt"), QStringLiteral("Receipt 80mm"));
    dialogs.answer(mb::OK);
    EXPECT_FALSE(SelectAssignedPrinter(QStringLiteral("Letter"), NoLetterPrinter));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, NoLetterPrinter);
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Printer Error"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::Critical);
    EXPECT_TRUE(SelectAssignedPrinter(QStringLiteral("Receipt"),
                                      QStringLiteral("There is currently no receipt printer assigned.")));
    EXPECT_EQ(print::currentPrinterName(), QStringLiteral("Receipt 80mm"));
}

// ---- The preview's scroll rule ----

TEST(PreviewScroll, RangeFollowsPictureAndFrame)
{
    // The horizontal range is the page's: 100 when the picture is wider than the frame.
    const struct
    {
        // The expected vertical maximum is 35 times picture over frame, rounded half to even and
        // held at 32767; a result of 0 becomes 28. Three pages: 36720 / 6000 x 35 = 214.2, so 214.
        const char *name;
        double picH, frameH, picW, frameW;
        // The steps follow from the maximum: a hundredth for the small one and a tenth for the
        // large one, rounded and never less than 1. For 214 that is 2 and 21; for 32767 it is 328
        // and 3277.
        PreviewScrollRange r;
    } rows[] = {
        {"exact height", 6000, 6000, 12240, 9000, {35, 1, 4, 100, 1, 10}}, // 3.5 rounds to even 4
        {"one seventieth", 100, 7000, 0, 9000, {28, 1, 3, 0, 1, 1}},       // 0.5 rounds to 0: 28
        {"just above", 101, 7000, 0, 9000, {1, 1, 1, 0, 1, 1}},
        {"three pages", 36720, 6000, 15840, 9000, {214, 2, 21, 100, 1, 10}},
        {"landscape x 1.4", 12240, 6000, 22176, 9000, {71, 1, 7, 100, 1, 10}},
        {"page fits the frame", 12240, 6000, 12240, 18000, {71, 1, 7, 0, 1, 1}},
        {"page as wide as the frame", 12240, 6000, 12240, 12240, {71, 1, 7, 0, 1, 1}},
        {"16-bit limit", 7e6, 6000, 5e6, 9000, {32767, 328, 3277, 100, 1, 10}},
    };
    for (const auto &row : rows) {
        const PreviewScrollRange r = previewScrollRange(row.picH, row.frameH, row.picW, row.frameW);
        EXPECT_EQ(r.verticalMax, row.r.verticalMax) << row.name;
        EXPECT_EQ(r.verticalSmall, row.r.verticalSmall) << row.name;
        EXPECT_EQ(r.verticalLarge, row.r.verticalLarge) << row.name;
        EXPECT_EQ(r.horizontalMax, row.r.horizontalMax) << row.name;
        EXPECT_EQ(r.horizontalSmall, row.r.horizontalSmall) << row.name;
        EXPECT_EQ(r.horizontalLarge, row.r.horizontalLarge) << row.name;
    }
}

TEST(PreviewScroll, ValueHundredPutsTheFarEdgeOnTheFrame)
{
    const struct
    {
        // The offset is minus the overhang times the value over 100, rounded to a whole number
        // with halves to even. For 36720 in a frame of 6000 the overhang is 30720, so a value of
        // 50 gives -15360.
        double picture, frame;
        int value;
        double offset;
    } rows[] = {
        {36720, 6000, 0, 0},       {36720, 6000, 100, -30720},
        {36720, 6000, 50, -15360}, {36720, 6000, 214, -65741}, // past 100 the picture moves on (-65740.8)
        {6000, 6000, 35, 0},       {6001, 6000, 50, 0},        // -0.5 to even 0
        {6003, 6000, 50, -2},                                  // -1.5 to even -2
    };
    for (const auto &row : rows)
        EXPECT_DOUBLE_EQ(previewOffset(row.picture, row.frame, row.value), row.offset)
            << row.picture << " " << row.value;
}

// Checks the opening layout, then drives the picture's size and the scroll bars and looks at where
// the picture ends up. Sizes are taken from the real frame, so the test does not depend on one
// screen height.
TEST_F(FrameTest, PreviewWindowAppliesItsLayoutAndScrollRules)
{
    auto &p = instance<frmPrintPreview>();
    p.Show();
    EXPECT_EQ(p.Caption(), QStringLiteral("Print Preview"));
    EXPECT_TRUE(p.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(p.picMain->pos(), QPoint(px(240), px(600)));
    EXPECT_EQ(p.VScroll1->x(), p.picMain->geometry().right() + 1);
    EXPECT_EQ(p.VScroll1->height(), p.picMain->height());
    EXPECT_EQ(p.HScroll1->y(), p.picMain->geometry().bottom() + 1);
    EXPECT_EQ(p.HScroll1->width(), p.picMain->width());
    EXPECT_EQ(p.picPreview->pos(), QPoint(px(250), px(250)));

    // Read after the window is shown, because the layout of a maximised window decides the height.
    // The sizes below are multiples of it, which gives known scroll ranges on any screen.
    const double frame = p.frameInsideHeight();
    p.picPreview->setScaleHeight(frame);
    EXPECT_EQ(p.VScroll1->Max(), 35);
    // A seventieth of the frame brings the range to exactly 0.5, which rounds to 0 and so to the
    // fallback of 28.
    p.picPreview->setScaleHeight(frame / 70);
    EXPECT_EQ(p.VScroll1->Max(), 28);
    p.picPreview->setScaleWidth(22176);
    // A condition of the check below and not a result: on a screen wider than this page the
    // horizontal range would be 0 and the expected 100 meaningless.
    ASSERT_GT(22176, p.frameInsideWidth());
    EXPECT_EQ(p.HScroll1->Max(), 100); // the page's range: 100 puts its right edge on the frame's

    p.picPreview->setScaleHeight(3 * frame);
    // With three frames of picture the maximum is about 105, so 100 is within the bar's range. The
    // picture overhangs by two frames and has to move up by just that much.
    p.VScroll1->setValue(100);
    EXPECT_EQ(p.picPreview->y(), px(-2 * frame));
    EXPECT_EQ(p.picPreview->geometry().bottom() + 1, px(frame)); // bottom edges meet
    p.HScroll1->setValue(100);
    EXPECT_EQ(p.picPreview->x(), px(-(22176 - p.frameInsideWidth())));

    p.lblCallerCaption->setCaption(QStringLiteral(" ***  Some Report  *** "));
    const int centre = p.lblCallerCaption->x() + p.lblCallerCaption->width() / 2;
    // Halving whole pixels can lose one, for the label as well as for the window, so the centres
    // may differ by a pixel.
    EXPECT_LE(std::abs(centre - p.width() / 2), 1);
}

// The window has to lay itself out again at each new size and not just at the first activation.
// Going larger, back and then smaller catches positions computed once or added up from the last
// size.
TEST_F(FrameTest, PreviewResizedAfterActivationKeepsEveryControlOffThePage)
{
    auto &p = instance<frmPrintPreview>();
    p.Show();
    QApplication::processEvents();
    // No window manager: the window itself covers the screen before any maximising.
    EXPECT_EQ(p.normalGeometry(), p.screen()->availableGeometry());

    p.lblCallerCaption->setCaption(QStringLiteral(" ***  Some Report  *** "));
    const QSize opened = p.size();
    // The window manager's maximise arrives after the first activation: larger, then
    // back to the first size, then smaller.
    for (const QSize &size : {QSize(opened.width() + 400, opened.height() + 300), opened,
                              QSize(opened.width() - 200, opened.height() - 150)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        p.resize(size);
        // Lets the resize and the layout that follows from it take place before anything is
        // measured.
        QApplication::processEvents();
        // Stops the row if the platform did not grant the size; the positions below would then be
        // compared with the wrong window.
        ASSERT_EQ(p.size(), size);
        const QRect page = p.picMain->geometry();
        // The space below the horizontal bar must equal the space above the page, and the next
        // line asks the same of right and left. The page thus takes up what the fixed parts leave
        // over.
        EXPECT_EQ(page.bottom() + 1 + p.HScroll1->height() + page.top(), p.height());
        EXPECT_EQ(page.right() + 1 + p.VScroll1->width() + page.left(), p.width());
        for (QWidget *w :
             std::initializer_list<QWidget *>{p.VScroll1, p.HScroll1, p.cmdClose, p.cmdPrint, p.lblCallerCaption}) {
            // No control may cover the page or lie outside the window. A control left at its old
            // place fails the first check when the window grows and the second when it shrinks.
            EXPECT_FALSE(w->geometry().intersects(page)) << w->objectName().toStdString();
            EXPECT_TRUE(p.rect().contains(w->geometry())) << w->objectName().toStdString();
        }
        EXPECT_EQ(p.VScroll1->geometry(), QRect(page.right() + 1, page.top(), p.VScroll1->width(), page.height()));
        EXPECT_EQ(p.HScroll1->geometry(), QRect(page.left(), page.bottom() + 1, page.width(), p.HScroll1->height()));
        EXPECT_EQ(p.cmdClose->geometry().right() + 1, p.width() - px(600));
        const int centre = p.lblCallerCaption->x() + p.lblCallerCaption->width() / 2;
        EXPECT_LE(std::abs(centre - p.width() / 2), 1);
    }
}

// ---- Header lines ----

TEST_F(FrameTest, HeaderLinesOnAnySurface)
{
    // A bare recording without a print run, which shows that the header needs no printer, no form
    // and no queue, just a surface with a font.
    RecordingSurface surface;
    surface.setFontName(QStringLiteral("Courier New"));
    surface.setFontSize(8);
    report::PageHeader h = frmTestReport::header();
    report::drawHeaderLines(surface, h, 12);
    EXPECT_EQ(surface.texts(), (QStringList{
                                   QStringLiteral("Date: 08/15/2022    TEST REPORT    Page:   12"),
                                   QStringLiteral("01-1 Test Township                 From: 03/01/2022 To: 08/15/2022"),
                                   QStringLiteral("--------------------"),
                                   QStringLiteral("Bill No     Name"),
                                   QStringLiteral("            Amount"),
                                   QStringLiteral("--------------------"),
                               }));
    // Seven lines, the last one empty.
    EXPECT_DOUBLE_EQ(surface.CurrentY(), 7 * surface.TextHeight());
    EXPECT_DOUBLE_EQ(surface.CurrentX(), 0);

    // The name has a field of 30 characters. Shorter names are padded, and this one is cut after
    // "Tha", so the range follows directly without a space.
    h.municipality = QStringLiteral("A Municipality Name Longer Than Thirty");
    EXPECT_EQ(report::headerLines(h, 12345).mid(0, 2),
              (QStringList{QStringLiteral("Date: 08/15/2022    TEST REPORT    Page: 12345"), // wider: shown whole
                           QStringLiteral("01-1 A Municipality Name Longer ThaFrom: 03/01/2022 To: 08/15/2022")}));
}

// ---- The print run ----

TEST_F(FrameTest, PrintRunPrintsOnTheLetterPrinterAndReportsCompletion)
{
    // Both types are assigned, so the run has to choose by type: reports go to the Letter printer
    // although the Receipt printer is the current one.
    assignPrinters();
    const struct
    {
        windows::Batch batch;
        bool message;
    } rows[] = {
        {windows::Batch::None, true},
        {windows::Batch::Act169, false},
        {windows::Batch::LateBilling, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.batch));
        RecordingSurface &rec = freshPrinter();
        // The surface is left with italic, underline, strikethrough and a horizontal position of
        // 500, as an earlier job might leave it. The first command below must show the font
        // without these and start at 0.
        rec.setFontItalic(true);
        rec.setFontUnderline(true);
        rec.setFontStrikethru(true);
        rec.setCurrentX(500);
        ASSERT_TRUE(print::selectPrinter(QStringLiteral("Receipt 80mm")));
        dialogs.clear();
        if (row.message)
            dialogs.answer(mb::OK);

        auto &f = instance<frmTestReport>();
        printIn(f, row.batch);

        EXPECT_EQ(print::currentPrinterName(), QStringLiteral("Office Laser"));
        EXPECT_EQ(rec.endDocCount(), 1);
        EXPECT_EQ(rec.killDocCount(), 0);
        EXPECT_EQ(rec.Orientation(), PageOrientation::Landscape);
        EXPECT_EQ(rec.PaperSize(), Paper::Letter);
        ASSERT_FALSE(rec.commands().isEmpty());
        const DrawCommand &first = rec.commands().first();
        EXPECT_EQ(first.x1, 0);
        EXPECT_EQ(first.font, (SurfaceFont{QStringLiteral("Courier New"), 9, true, false, false, false}));
        EXPECT_EQ(rec.texts().mid(0, 1), QStringList{QStringLiteral("Date: 08/15/2022    TEST REPORT    Page:    1")});
        // The header writes six texts, at 0 to 5, so the body's own lines start at index 6.
        EXPECT_EQ(rec.texts().mid(6),
                  (QStringList{QStringLiteral("Line 1"), QStringLiteral("Line 2"), QStringLiteral("Line 3")}));
        // A run by hand ends with one box; batch runs must show none, since a box would hold up a
        // batch that goes through many documents.
        if (row.message) {
            ASSERT_EQ(dialogs.shown().size(), 1);
            EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Printing complete."));
            EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Print Change Of Address Report"));
            EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly);
        } else {
            EXPECT_TRUE(dialogs.shown().isEmpty());
        }
        EXPECT_FALSE(f.isLoaded());
        closeForms();
    }
}

// Without a Letter row the run ends after one critical box: nothing is drawn, no document is ended
// and the form closes. The Distribution row adds that a batch does not reach the copies question
// on the way.
TEST_F(FrameTest, PrintRunWithoutALetterPrinterClosesTheReportUnprinted)
{
    storePrinter(QStringLiteral("Receipt"), QStringLiteral("Receipt 80mm"));
    const struct
    {
        const char *name;
        report::Family family;
        windows::Batch batch;
    } rows[] = {
        {"change of address", report::family::ChangeOfAddress, windows::Batch::None},
        {"distribution under Act 169", report::family::Distribution,
         windows::Batch::Act169}, // no copies question either
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        RecordingSurface &rec = freshPrinter();
        dialogs.clear();
        dialogs.answer(mb::OK);
        auto &f = instance<frmTestReport>();
        f.family = row.family;
        printIn(f, row.batch);
        // Exactly one box: neither a copies question before the error nor a completion message
        // after it.
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].text, NoLetterPrinter);
        EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Printer Error"));
        EXPECT_EQ(dialogs.shown()[0].style, mb::Critical);
        EXPECT_TRUE(rec.commands().isEmpty());
        EXPECT_EQ(rec.endDocCount(), 0);
        EXPECT_FALSE(f.isLoaded());
        closeForms();
    }
}

// The limit is the page height less the family's bottom margin, and being on it still counts as
// fitting. Moving by a single twip beyond it tells "greater than" from "greater or equal".
TEST_F(FrameTest, PrintRunBreaksThePageOnlyPastTheBottomMargin)
{
    assignPrinters();
    const struct
    {
        const char *name;
        report::Family family;
        double margin;
        bool asksCopies;
    } rows[] = {
        {"change of address", report::family::ChangeOfAddress, 2000, false},
        {"distribution", report::family::Distribution, 1500, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        RecordingSurface &rec = freshPrinter();
        dialogs.clear();
        // The typed number is queued before the OK because the copies question comes before the
        // completion box.
        if (row.asksCopies)
            dialogs.type(QStringLiteral("1"));
        dialogs.answer(mb::OK);
        auto &f = instance<frmTestReport>();
        f.family = row.family;
        // Captures the table row by reference, which holds because the press below runs the body
        // within this pass of the loop.
        f.body = [&](report::ReportRun &run) {
            const auto h = frmTestReport::header();
            run.pageHeader(h);
            DrawingSurface &page = run.surface();
            page.setCurrentY(page.ScaleHeight() - row.margin); // on the limit: same page
            run.breakPage(h);
            page.PrintLine(QStringLiteral("at the limit"));
            // The first line moved the position on, so it is set anew, one twip past the limit.
            // This time breakPage has to start page 2 and draw the header again.
            page.setCurrentY(page.ScaleHeight() - row.margin + 1);
            run.breakPage(h);
            page.PrintLine(QStringLiteral("past the limit"));
        };
        f.cmdPrint->pressFromKeyboard();
        EXPECT_EQ(headerTexts(rec.commands()),
                  (QStringList{QStringLiteral("Date: 08/15/2022    TEST REPORT    Page:    1"),
                               QStringLiteral("Date: 08/15/2022    TEST REPORT    Page:    2")}));
        EXPECT_EQ(newPages(rec), 2); // the break and the end of the document
        for (const DrawCommand &c : rec.commands()) {
            if (c.text == QLatin1String("at the limit")) {
                EXPECT_EQ(c.page, 1);
            } else if (c.text == QLatin1String("past the limit")) {
                EXPECT_EQ(c.page, 2);
            }
        }
        EXPECT_EQ(rec.endDocCount(), 1);
        closeForms();
    }
}

TEST_F(FrameTest, DistributionReportsAskForTheNumberOfCopies)
{
    assignPrinters();
    const QString prompt = QStringLiteral("Enter the number of distribution reports to print:");
    const QString numeric = QStringLiteral("Number Of Receipts Must Be Numeric.");
    const QString range = QStringLiteral("Invalid Number Of Receipts. Number must be between 0 and 9.");
    const QString cancel = QStringLiteral("Are you sure you want to cancel the printing of this report?");
    // Written with a capital C, unlike the "Printing complete." expected for the change of address
    // report. The texts are compared exactly, so the two must not be merged.
    const QString done = QStringLiteral("Printing Complete.");
    // Script: typed answers, "#Yes" / "#No" / "#OK" for buttons.
    const struct
    {
        const char *name;
        // The script and the expected boxes describe one conversation from both sides. Each
        // question or message in boxes uses up one entry of the script, so "refused then one" has
        // eight of each.
        QStringList script;
        bool act169;
        int copies;
        QStringList boxes;
        bool open;
    } rows[] = {
        {"two", {QStringLiteral("2"), QStringLiteral("#OK")}, false, 2, {prompt, done}, false},
        {"zero", {QStringLiteral("0"), QStringLiteral("#OK")}, false, 0, {prompt, done}, false},
        {"half to even", {QStringLiteral("2.5"), QStringLiteral("#OK")}, false, 2, {prompt, done}, false},
        {"refused then one",
         {QStringLiteral("two"), QStringLiteral("#OK"), QStringLiteral("10"), QStringLiteral("#OK"),
          QStringLiteral("-1"), QStringLiteral("#OK"), QStringLiteral("1"), QStringLiteral("#OK")},
         false,
         1,
         {prompt, numeric, prompt, range, prompt, range, prompt, done},
         false},
        {"empty then no",
         {QString(), QStringLiteral("#No"), QStringLiteral("1"), QStringLiteral("#OK")},
         false,
         1,
         {prompt, cancel, prompt, done},
         false},
        {"empty then yes",
         {QString(), QStringLiteral("#Yes"), QStringLiteral("#OK")},
         false,
         0,
         {prompt, cancel, QStringLiteral("Distribution Report NOT printed.")},
         true},
        {"Act 169", {}, true, 1, {}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        RecordingSurface &rec = freshPrinter();
        ASSERT_TRUE(print::selectPrinter(QStringLiteral("Receipt 80mm")));
        dialogs.clear();
        // Entries are queued in order; whatever is not one of the three button words is typed into
        // the input box. An empty QString is typed as well and stands for leaving the question
        // without an answer.
        for (const QString &step : row.script) {
            if (step == QLatin1String("#OK"))
                dialogs.answer(mb::OK);
            else if (step == QLatin1String("#Yes"))
                dialogs.answer(mb::Yes);
            else if (step == QLatin1String("#No"))
                dialogs.answer(mb::No);
            else
                dialogs.type(step);
        }
        auto &f = instance<frmTestReport>();
        f.family = report::family::Distribution;
        f.body = [](report::ReportRun &run) {
            run.pageHeader(frmTestReport::header());
            // The foot of the page lies past any bottom margin, so breakPage starts a second page.
            // Two pages in each copy are needed to see whether numbering starts again.
            run.surface().setCurrentY(run.surface().ScaleHeight()); // a second page in each copy
            run.breakPage(frmTestReport::header());
        };
        printIn(f, row.act169 ? windows::Batch::Act169 : windows::Batch::None);

        EXPECT_EQ(dialogs.texts(), row.boxes);
        // Each copy is a document of its own, so the ended documents count the copies. Zero copies
        // end none and still finish with the completion message.
        EXPECT_EQ(rec.endDocCount(), row.copies);
        QStringList pages;
        // Builds the headers expected: pages 1 and 2 for each copy, with the number back at 1 for
        // the next copy and not running on to 3.
        for (int copy = 0; copy < row.copies; ++copy)
            pages << QStringLiteral("Date: 08/15/2022    TEST REPORT    Page:    1")
                  << QStringLiteral("Date: 08/15/2022    TEST REPORT    Page:    2");
        EXPECT_EQ(headerTexts(rec.commands()), pages);
        // Just the cancelled run leaves the report open, so that the user can print it after all;
        // zero copies count as a finished run and close it.
        EXPECT_EQ(f.isLoaded(), row.open);
        // A cancelled run does not get as far as the printer.
        EXPECT_EQ(print::currentPrinterName(),
                  row.open ? QStringLiteral("Receipt 80mm") : QStringLiteral("Office Laser"));
        for (const ShownBox &b : dialogs.shown()) {
            if (b.text == numeric || b.text == range) {
                EXPECT_EQ(b.title, QStringLiteral("Print Receipt"));
            } else if (b.text == cancel) {
                EXPECT_EQ(b.style, mb::YesNo | mb::Question);
            } else if (b.text == prompt) {
                EXPECT_EQ(b.title, QStringLiteral("Print Distribution Report"));
            }
        }
        EXPECT_EQ(dialogs.pending(), 0);
        closeForms();
    }
}

// An exception from the body must not escape the button press. The document already begun is
// killed and not ended, and the one box shown carries the exception's own text.
TEST_F(FrameTest, AnErrorAbandonsTheDocumentWithoutACompletionMessage)
{
    assignPrinters();
    auto &f = instance<frmTestReport>();
    f.body = [](report::ReportRun &run) {
        run.pageHeader(frmTestReport::header());
        run.surface().PrintLine(QStringLiteral("Line 1"));
        // Thrown after a header and a line have been drawn, so there is a started document to
        // abandon.
        throw std::runtime_error("disk full");
    };
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    EXPECT_EQ(printer->killDocCount(), 1);
    EXPECT_EQ(printer->endDocCount(), 0);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("disk full"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::Critical);
}

TEST_F(FrameTest, AReportStillPrintingIsSaidCompleteOnlyOnceItsJobHasPrinted)
{
    // The queue takes the job and prints it a while: the window closes with no word of
    // it, and "Printing complete." comes once the job has printed; a job the printer
    // then throws away is told as not printed, never as complete.
    assignPrinters();
    // With the recording taken out, the run sends a job to the print system, here the substitute
    // queue below. Following a job after the window has closed can be tested just on this path.
    print::setPrinterSurfaceForTesting(nullptr);
    print::setJobFollowTimes(60000, 10);
    QStringList told;
    // Catches the messages about followed jobs as texts in place of showing them. It refers to a
    // local variable, so it has to be removed before the test ends.
    print::setJobTeller([&](const print::SentJob &, const QString &text) { told << text; });
    const struct
    {
        const char *name;
        print::JobStatus end;
        const char *told;
    } rows[] = {
        {"printed", {print::JobStatus::State::Completed, {}, {}, {}, {}}, "Printing complete."},
        {"no paper",
         {print::JobStatus::State::Completed, {}, {}, {QStringLiteral("media-empty-report")}, {}},
         "The document \"Test Report\" did not print on Office Laser: out of paper. Print it again from the window "
         "that printed it."},
    };
    // These two are read by the job function through references. The test holds the job in
    // Processing with ended false and lets it finish by setting it to true.
    bool ended = false;
    print::JobStatus end;
    print::setQueueSystemForTesting(print::QueueSystem{
        {},
        [](const print::QueueJob &) { return 1; },
        {},
        [&](const QString &, int) {
            return ended ? end : print::JobStatus{print::JobStatus::State::Processing, {}, {}, {}, {}};
        }});
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ended = false;
        end = row.end;
        told.clear();
        dialogs.clear();
        auto &f = instance<frmTestReport>();
        f.cmdPrint->pressFromKeyboard();
        // The form is gone and one job is being followed, yet no box has appeared: this is the
        // moment between sending the job and its printing.
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'|').toStdString();
        EXPECT_FALSE(f.isLoaded());
        EXPECT_EQ(print::followedJobs(), 1);
        ended = true;
        QElapsedTimer clock;
        clock.start();
        // Runs the event loop so that the job is asked about again, until it is no longer
        // followed. The limit of ten seconds turns a job that never ends into a failed check in
        // place of a hanging test.
        while (print::followedJobs() > 0 && clock.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(told, QStringList{QString::fromUtf8(row.told)});
        closeForms();
    }
    // The teller and the queue functions refer to locals of this test, so they are taken out
    // before those locals go out of scope.
    print::setJobTeller({});
    print::setJobFollowTimes(4 * 60 * 60 * 1000, 500);
    print::setQueueSystemForTesting(print::QueueSystem{});
}

// The overload used here takes a drawing function for each copy and a hook. The hook must see the
// letter printer selected and the number of copies known, with nothing drawn yet, and must run
// once whatever that number is.
TEST_F(FrameTest, TheHookRunsOnceBetweenThePrinterChoiceAndTheCopies)
{
    assignPrinters();
    const struct
    {
        const char *name;
        QStringList typed;
        bool printer;
        int calls, copies;
    } rows[] = {
        {"three copies", {QStringLiteral("3")}, true, 1, 3},
        {"no copies", {QStringLiteral("0")}, true, 1, 0},
        {"cancelled", {QString()}, true, 0, 0}, // the copies question comes first
        {"no letter printer", {QStringLiteral("1")}, false, 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        RecordingSurface &rec = freshPrinter();
        t.connection().execute(QStringLiteral("DELETE FROM tbl_Printers"));
        if (row.printer)
            assignPrinters();
        dialogs.clear();
        for (const QString &typed : row.typed)
            dialogs.type(typed);
        // An empty answer leads to two further boxes, so two answers are queued for it. Each other
        // row ends with one box.
        if (row.typed.first().isEmpty())
            dialogs.answer(mb::Yes).answer(mb::OK); // sure to cancel; NOT printed
        else
            dialogs.answer(mb::OK); // completion, or the printer error
        int calls = 0;
        QStringList seen;
        auto &f = instance<frmTestReport>();
        report::ReportRun::print(
            f, report::family::Distribution, PageOrientation::Landscape,
            [&](report::PageFrame &frame) { frame.line(QStringLiteral("copy")); },
            [&](report::ReportRun &run) {
                ++calls;
                // Records what is true at the time of the call. The count of commands must be "0",
                // which shows that the hook ran before the first copy was drawn.
                seen << print::currentPrinterName() << QString::number(run.copies())
                     << QString::number(rec.commands().size());
            });
        EXPECT_EQ(calls, row.calls);
        // With no call the list is empty, so its content is compared just for the rows in which
        // the hook runs. Zero copies is one of these.
        if (row.calls) {
            EXPECT_EQ(seen,
                      (QStringList{QStringLiteral("Office Laser"), QString::number(row.copies), QStringLiteral("0")}));
        }
        EXPECT_EQ(rec.endDocCount(), row.copies);
        EXPECT_EQ(rec.texts().count(QStringLiteral("copy")), row.copies);
        closeForms();
    }
}

TEST_F(FrameTest, PrintAndPreviewDrawTheSamePagesFromOneFunction)
{
    // A report drawn by a function of the frame alone, as the rules libraries draw them.
    const auto draw = [](report::PageFrame &frame) {
        // Uses PageFrame alone and nothing of ReportRun, so the same function can be a body for
        // printing and for the preview.
        frame.pageHeader(frmTestReport::header());
        for (int i = 1; i <= 3; ++i)
            frame.detailLine(QStringLiteral("Line %1").arg(i));
        frame.line(QStringLiteral("TOTAL"));
    };
    assignPrinters();
    auto &f = instance<frmTestReport>();
    f.body = draw;
    // The change of address family is needed here: a family with another font size or a wider
    // preview would make the two command lists differ for good reason.
    f.cmdPrintPreview_Click(); // change of address: the same font size and width on both
    const QList<DrawCommand> previewed = instance<frmPrintPreview>().picPreview->commands();
    EXPECT_DOUBLE_EQ(instance<frmPrintPreview>().picPreview->pageHeight(), 12240); // its pages: the printer's
    dialogs.answer(mb::OK);
    f.cmdPrint->pressFromKeyboard();
    QList<DrawCommand> printed = printer->commands();
    // An empty list has no last command, so the test has to stop here before looking at it.
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_EQ(printed.last().kind, DrawCommand::Kind::NewPage); // the end of the printed page
    // A printed document ends with a NewPage that the preview does not draw. Without it the two
    // lists must match command for command, compared as text so that a difference can be read.
    printed.removeLast();
    EXPECT_EQ(print::textDump(printed), print::textDump(previewed));
    // Two dumps could also be equal because both lack the drawing; finding the last line of the
    // report rules that out.
    EXPECT_TRUE(print::textDump(previewed).contains(QStringLiteral("\"TOTAL\"")));
}

// ---- The preview run ----

TEST_F(FrameTest, PreviewOfThreePagesGrowsThePictureAndNumbersThePages)
{
    ASSERT_TRUE(print::selectPrinter(QStringLiteral("Receipt 80mm")));
    auto &f = instance<frmTestReport>();
    f.family = report::family::Distribution;
    // Captured by reference, so the second preview from the same form draws one page after this is
    // set to 1.
    int pages = 3;
    f.body = [&pages](report::ReportRun &run) {
        const auto h = frmTestReport::header();
        run.pageHeader(h);
        for (int page = 2; page <= pages; ++page) {
            // ScaleHeight grows by a page with each break in the preview, from 12240 to 24480 to
            // 36720, so this lands one twip past the 1500 margin of the page being drawn. On page
            // 2 that is 24480 - 1499 = 22981.
            run.surface().setCurrentY(run.surface().ScaleHeight() - 1500 + 1);
            run.breakPage(h);
            run.surface().PrintLine(QStringLiteral("Line %1").arg(page));
        }
    };
    f.cmdPrintPreview_Click();

    auto &p = instance<frmPrintPreview>();
    PreviewPicture *picture = p.picPreview;
    EXPECT_EQ(p.caller(), &f);
    EXPECT_EQ(p.pages(), 3);
    // A landscape letter page is 8.5 x 1440 = 12240 twips high and 11 x 1440 = 15840 wide. The
    // pages lie one below the other in a single picture.
    EXPECT_DOUBLE_EQ(picture->ScaleHeight(), 3 * 12240.0); // three landscape pages
    EXPECT_DOUBLE_EQ(picture->ScaleWidth(), 15840);
    const QStringList headers = headerTexts(picture->commands());
    ASSERT_EQ(headers.size(), 3);
    EXPECT_TRUE(headers[2].endsWith(u"Page:    3")) << headers[2].toStdString();
    // The third header starts where the second page ended.
    for (const DrawCommand &c : picture->commands()) {
        // Finds the header of page 3 by its text and checks its place: two page heights down, at
        // 24480, with no gap or drift between the pages.
        if (c.text == headers[2]) {
            EXPECT_DOUBLE_EQ(c.y1, 2 * 12240.0);
        }
    }
    EXPECT_EQ(picture->commands().first().font,
              (SurfaceFont{QStringLiteral("Courier New"), 8, true, false, false, false}));
    EXPECT_EQ(p.lblCallerCaption->Caption(), QStringLiteral(" ***  Test Report  *** "));
    EXPECT_EQ(p.VScroll1->Max(), previewScrollRange(picture->ScaleHeight(), p.frameInsideHeight(),
                                                    picture->ScaleWidth(), p.frameInsideWidth())
                                     .verticalMax);
    // Nothing printed, nothing asked, no printer chosen; the report stays open.
    EXPECT_TRUE(printer->commands().isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(print::currentPrinterName(), QStringLiteral("Receipt 80mm"));
    EXPECT_TRUE(f.isLoaded());

    // Close clears the picture; the next preview starts again from page 1.
    p.cmdClose->pressFromKeyboard();
    EXPECT_TRUE(picture->commands().isEmpty());
    EXPECT_FALSE(p.isLoaded());
    // The closed window is destroyed here, so the next preview has to build another and cannot
    // carry over the page count or the height of three pages.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pages = 1;
    f.cmdPrintPreview_Click();
    auto &again = instance<frmPrintPreview>();
    EXPECT_EQ(again.pages(), 1);
    EXPECT_DOUBLE_EQ(again.picPreview->ScaleHeight(), 12240);
    EXPECT_EQ(headerTexts(again.picPreview->commands()).size(), 1);
}

TEST_F(FrameTest, PreviewLaysOutOnTheLetterPrintersPaperWhicheverPrinterPrintedLast)
{
    // The letter printer loses half an inch at every edge, the receipt printer (printed
    // on last) a quarter: the pages are the paper's, the printable area the letter
    // printer's.
    print::setQueueSystemForTesting(
        print::QueueSystem{[](const QString &queue, Paper) {
                               // Different edges for the two printers, 720 twips against 360, make
                               // it visible whose margins the preview took.
                               const double edge = queue == QStringLiteral("Office Laser") ? 720 : 360;
                               return std::optional<QMarginsF>(QMarginsF(edge, edge, edge, edge));
                           },
                           {},
                           {},
                           {}});
    assignPrinters();
    ASSERT_TRUE(print::selectPrinter(QStringLiteral("Receipt 80mm")));
    auto &f = instance<frmTestReport>();
    f.family = report::family::Distribution;
    f.body = [](report::ReportRun &run) {
        const auto h = frmTestReport::header();
        run.pageHeader(h);
        // The same spot as in the test above, given by the frame's own page top and height and not
        // by the height of the whole picture. It stays right whichever page is being drawn.
        run.surface().setCurrentY(run.pageTop() + run.pageHeight() - 1500 + 1);
        run.breakPage(h);
        run.surface().PrintLine(QStringLiteral("Line 2"));
    };
    f.cmdPrintPreview_Click();
    PreviewPicture *picture = instance<frmPrintPreview>().picPreview;
    EXPECT_DOUBLE_EQ(picture->pageHeight(), 12240);
    EXPECT_DOUBLE_EQ(picture->ScaleHeight(), 2 * 12240.0);
    EXPECT_DOUBLE_EQ(picture->ScaleWidth(), 15840);
    const QStringList headers = headerTexts(picture->commands());
    ASSERT_EQ(headers.size(), 2);
    for (const DrawCommand &c : picture->commands()) {
        if (c.text == headers[1]) {
            EXPECT_DOUBLE_EQ(c.y1, 12240); // the second page starts one paper height down
        }
    }
    // The optional must hold a value before the next line reads it.
    ASSERT_TRUE(picture->printable().has_value());
    // Half an inch off each edge: the area starts at 720, 720 and is 1440 twips less in both
    // directions. With the receipt printer's edges it would start at 360.
    EXPECT_EQ(*picture->printable(), QRectF(720, 720, 15840 - 1440, 12240 - 1440));
    EXPECT_EQ(print::currentPrinterName(), QStringLiteral("Receipt 80mm"));
}

// Keys and wheel move the picture, and the scroll bar's value has to follow. The picture is kept
// between its first page's top and its last page's foot.
TEST_F(FrameTest, PreviewScrollsByTheWheelAndThePageKeys)
{
    auto &p = instance<frmPrintPreview>();
    p.Show();
    const double frame = p.frameInsideHeight();
    // Ten frames of height leave room for a page down or a notch of the wheel without reaching the
    // end, where the movement would be cut short.
    p.picPreview->setScaleHeight(10 * frame);
    // The picture's top in twips, negative once it is scrolled. It is worked out from whole
    // pixels, so the moves below are compared with a tolerance of one pixel.
    const auto top = [&] { return twips(p.picPreview->y()); };
    const auto key = [&](Qt::Key k) { QTest::keyClick(&p, k); };

    key(Qt::Key_Home);
    EXPECT_EQ(top(), 0);
    EXPECT_EQ(p.VScroll1->Value(), 0);
    key(Qt::Key_PageDown);
    EXPECT_NEAR(top(), -(frame - 240), TwipsPerPixel); // a frame less a line
    key(Qt::Key_PageUp);
    EXPECT_EQ(top(), 0);

    // A notch of the wheel down moves three lines, and the bar follows.
    QWheelEvent down(QPointF(10, 10), p.picPreview->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(p.picPreview, &down);
    EXPECT_NEAR(top(), -240.0 * QApplication::wheelScrollLines(), TwipsPerPixel);
    EXPECT_EQ(p.VScroll1->Value(), previewScrollValue(10 * frame, frame, top(), p.VScroll1->Max()));

    key(Qt::Key_End);
    EXPECT_NEAR(p.picPreview->geometry().bottom() + 1, px(frame), 1); // the last page's foot on the frame's
    // The end is at 100 and not at the bar's maximum, which is 350 for ten frames. From 100 on the
    // picture would move past the foot of the last page.
    EXPECT_EQ(p.VScroll1->Value(), 100);
    // Two hundred notches in one event, to overshoot the top by far; the picture must stop at 0
    // and not leave a gap above page 1.
    QWheelEvent up(QPointF(10, 10), p.picPreview->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120 * 200),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(p.picPreview, &up);
    EXPECT_EQ(top(), 0); // never past the first page's top
}

// Two of the families are drawn 1.4 times as wide in the preview, 15840 x 1.4 = 22176, and the
// third keeps the paper's width. Each of them is wider than the frame, so the horizontal range is
// 100 in each row.
TEST_F(FrameTest, PreviewWidthFollowsTheFamilysFactor)
{
    const struct
    {
        const char *name;
        report::Family family;
        double width;
        int horizontalMax;
    } rows[] = {
        {"adjustments RE", report::family::AdjustmentRE, 22176, 100},
        {"receipts PC", report::family::ReceiptsForDepositPC, 22176, 100},
        {"change of address", report::family::ChangeOfAddress, 15840, 100},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        auto &f = instance<frmTestReport>();
        f.family = row.family;
        f.cmdPrintPreview_Click();
        auto &p = instance<frmPrintPreview>();
        EXPECT_DOUBLE_EQ(p.picPreview->ScaleWidth(), row.width);
        EXPECT_EQ(p.HScroll1->Max(), row.horizontalMax);
        // The first command is drawn with the font size that the family names for the preview,
        // which need not be the size it prints with.
        EXPECT_EQ(p.picPreview->commands().first().font.size, row.family.previewFontSize);
    }
}

// The preview's Print button works through the report that opened it. Printing closes the report
// but not the preview, so the button must cope with a report that is closed, and later with one
// that no longer exists.
TEST_F(FrameTest, PreviewPrintReachesTheReportOnlyWhileItIsOpen)
{
    assignPrinters();
    auto &f = instance<frmTestReport>();
    f.cmdPrintPreview_Click();
    auto &p = instance<frmPrintPreview>();
    // Compared again after printing, to show that the run drew on the printer and neither added to
    // the picture nor cleared it.
    const qsizetype drawn = p.picPreview->commands().size();

    dialogs.answer(mb::OK);
    p.cmdPrint->pressFromKeyboard();
    EXPECT_EQ(printer->endDocCount(), 1);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Printing complete.")});
    // The form has been closed but its deferred delete has not run, so the reference f can still
    // be asked here.
    EXPECT_FALSE(f.isLoaded());
    EXPECT_TRUE(p.isLoaded());
    EXPECT_EQ(p.picPreview->commands().size(), drawn);

    // Closed but not yet released, then released: Print does nothing either way.
    p.cmdPrint->pressFromKeyboard();
    // Destroys the report; f must not be used after this line. The preview's caller is expected to
    // become null and not to keep pointing at the released form.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.caller(), nullptr);
    p.cmdPrint->pressFromKeyboard();
    // Still one document and, below, still one box: neither of the two later presses printed,
    // asked or complained.
    EXPECT_EQ(printer->endDocCount(), 1);
    EXPECT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(p.isLoaded());
}

} // namespace

#include "test_reportframe.moc"
