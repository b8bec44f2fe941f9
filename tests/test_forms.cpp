#include "builder.h"
#include "controls.h"
#include "dberror.h"
#include "dialogs.h"
#include "fontfaces.h"
#include "transaction.h"
#include "form.h"
#include "programtest.h"
#include "readtransaction.h"
#include "testdb.h"

#include <QApplication>
#include <QFontDatabase>
#include <QInputDialog>
#include <QFontInfo>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

QStringList g_log;

class frmTestEvents : public Form
{
    Q_OBJECT
public:
    frmTestEvents()
    {
        txtA = new TextBox(this);
        txtB = new TextBox(this);
        cmdOK = new CommandButton(QStringLiteral("&OK"), this);
        cmdPlain = new CommandButton(QStringLiteral("&Plain"), this);
        chkTick = new CheckBox(QStringLiteral("Tick"), this);
        place(txtA, 100, 100, 1500, 300);
        place(txtB, 100, 500, 1500, 300);
        place(cmdOK, 100, 900, 1200, 400);
        place(cmdPlain, 1400, 900, 1200, 400);
        place(chkTick, 100, 1400, 1200, 300);
        setDefaultButton(cmdOK);
        txtA->LostFocus = [this] { g_log << QStringLiteral("txtA_LostFocus"); };
        txtA->Change = [this] {
            g_log << QStringLiteral("txtA_Change:") + txtA->Text();
            if (txtA->Text() == QLatin1String("copy"))
                txtB->setText(QStringLiteral("copied")); // runs txtB_Change nested
        };
        txtA->KeyPress = [](int &key) {
            if (key == '*') {
                g_log << QStringLiteral("star");
                key = 0;
            } else if (key >= 'a' && key <= 'z') {
                key -= 32;
            }
        };
        txtB->Change = [this] { g_log << QStringLiteral("txtB_Change:") + txtB->Text(); };
        cmdOK->MouseDown = [] { g_log << QStringLiteral("cmdOK_MouseDown"); };
        cmdOK->Click = [] { g_log << QStringLiteral("cmdOK_Click"); };
        cmdPlain->Click = [this] {
            g_log << QStringLiteral("cmdPlain_Click");
            if (failNext)
                throw std::runtime_error("disk full");
            if (unloadNext)
                Unload();
        };
        chkTick->Click = [this] { g_log << QStringLiteral("chkTick_Click:%1").arg(chkTick->Value()); };
    }
    TextBox *txtA, *txtB;
    CommandButton *cmdOK, *cmdPlain;
    CheckBox *chkTick;
    bool failNext = false;
    bool unloadNext = false;
    int loads = 0, activations = 0;

protected:
    void Form_Load() override
    {
        ++loads;
        setCaption(QStringLiteral("Test Events"));
        setWidth(4000);
        setHeight(3000);
    }
    void Form_Activate() override { ++activations; }
};

/// A window whose Form_Load fails while failLoads is above zero, with a lost connection.
class frmTestFailingLoad : public Form
{
    Q_OBJECT
public:
    static inline int failLoads = 0;

protected:
    void Form_Load() override
    {
        setCaption(QStringLiteral("Failing Load"));
        if (failLoads > 0) {
            --failLoads;
            throw db::DbError(QStringLiteral("SELECT State FROM tbl_States ORDER BY State"),
                              {{QStringLiteral("57P01"), 35,
                                QStringLiteral("FATAL: terminating connection due to administrator command")}});
        }
    }
};

class frmTestModal : public Form
{
    Q_OBJECT
public:
    frmTestModal() : Form(Placement::TopLevel) { txtName = new TextBox(this); }
    TextBox *txtName;
};

/// The background picture of the document area, as the main window opens it first.
class frmTestBackground : public Form
{
    Q_OBJECT
protected:
    void Form_Load() override
    {
        setWidth(12000);
        setHeight(9000);
    }
};

/// A child window with a box; Done shows a box and unloads the window, as the
/// distribution window does after its run.
class frmTestChild : public Form
{
    Q_OBJECT
public:
    frmTestChild()
    {
        txtBox = new TextBox(this);
        place(txtBox, 100, 100, 1500, 300);
        cmdDone = new CommandButton(QStringLiteral("&Done"), this);
        place(cmdDone, 100, 500, 1200, 400);
        cmdDone->Click = [this] {
            MsgBox(QStringLiteral("Distibution Complete."), mb::OKOnly, QStringLiteral("Done"));
            Unload();
        };
    }
    TextBox *txtBox;
    CommandButton *cmdDone;

protected:
    void Form_Load() override
    {
        setWidth(3000);
        setHeight(2000);
    }
};
class frmTestChildA : public frmTestChild
{
    Q_OBJECT
};
class frmTestChildB : public frmTestChild
{
    Q_OBJECT
};
class frmTestChildC : public frmTestChild
{
    Q_OBJECT
};

/// The class names of the shown child windows, back to front.
QStringList stackOf(QMdiArea &area)
{
    QStringList out;
    for (QMdiSubWindow *w : area.subWindowList(QMdiArea::StackingOrder))
        if (w->isVisible() && w->widget())
            out << QString::fromLatin1(w->widget()->metaObject()->className());
    return out;
}

void activate(QWidget *w)
{
    w->activateWindow();
    QApplication::setActiveWindow(w);
}

struct FormTest : test::ProgramTest
{
    void SetUp() override
    {
        ProgramTest::SetUp();
        g_log.clear();
    }
};

} // namespace

TEST_F(FormTest, MouseDownRunsBeforeTheBoxLosesFocusThenClick)
{
    auto &f = instance<frmTestEvents>();
    f.Show();
    activate(&f);
    f.txtA->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(f.txtA->hasFocus());
    g_log.clear();
    QTest::mouseClick(f.cmdOK, Qt::LeftButton);
    EXPECT_EQ(g_log, (QStringList{QStringLiteral("cmdOK_MouseDown"), QStringLiteral("txtA_LostFocus"),
                                  QStringLiteral("cmdOK_Click")}));

    // Enter presses the default button: Click alone.
    f.txtB->setFocus(Qt::OtherFocusReason);
    g_log.clear();
    QTest::keyClick(f.txtB, Qt::Key_Return);
    EXPECT_EQ(g_log, QStringList{QStringLiteral("cmdOK_Click")});
}

TEST_F(FormTest, CodeChangesRunHandlersNestedAndKeysCanBeChanged)
{
    auto &f = instance<frmTestEvents>();
    f.Show();
    activate(&f);
    f.txtA->setText(QStringLiteral("copy"));
    EXPECT_EQ(g_log, (QStringList{QStringLiteral("txtA_Change:copy"), QStringLiteral("txtB_Change:copied")}));
    f.txtA->setText(QStringLiteral("copy")); // unchanged: no event
    EXPECT_EQ(g_log.size(), 2);

    g_log.clear();
    f.txtA->setText(QString());
    f.txtA->setFocus(Qt::OtherFocusReason);
    g_log.clear();
    QTest::keyClicks(f.txtA, QStringLiteral("a*b"));
    EXPECT_EQ(f.txtA->Text(), QStringLiteral("AB"));
    EXPECT_TRUE(g_log.contains(QStringLiteral("star")));

    g_log.clear();
    f.chkTick->setValue(1);
    f.chkTick->setValue(1);
    EXPECT_EQ(g_log, QStringList{QStringLiteral("chkTick_Click:1")});
}

TEST_F(FormTest, OneDefaultInstanceLoadedOnceActivatedEachTime)
{
    auto &f = instance<frmTestEvents>();
    f.Show();
    const int activations = f.activations;
    auto &again = instance<frmTestEvents>();
    EXPECT_EQ(&again, &f);
    EXPECT_EQ(f.loads, 1);
    EXPECT_GE(activations, 1);
    EXPECT_EQ(f.Caption(), QStringLiteral("Test Events"));
    EXPECT_NEAR(f.Width(), 4000, TwipsPerPixel);

    // Another form becomes active, then this one again.
    auto &m = instance<frmTestModal>();
    m.Show();
    f.Show();
    EXPECT_EQ(f.activations, activations + 1);
    m.Unload();
}

TEST_F(FormTest, AFormMayUnloadItselfInAHandler)
{
    auto &f = instance<frmTestEvents>();
    f.Show();
    f.unloadNext = true;
    f.cmdPlain->pressFromKeyboard();
    EXPECT_FALSE(f.isLoaded());
    EXPECT_FALSE(isLoaded<frmTestEvents>());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto &fresh = instance<frmTestEvents>();
    EXPECT_EQ(fresh.loads, 1);
    EXPECT_TRUE(fresh.isLoaded());
}

TEST_F(FormTest, AnErrorAtTheHandlerBoundaryIsRolledBackAndReported)
{
    int cleanups = 0;
    static bool registered = false;
    static int *counter = nullptr;
    counter = &cleanups;
    if (!registered) {
        Form::addErrorCleanup([] {
            if (counter)
                ++*counter;
        });
        registered = true;
    }
    auto &f = instance<frmTestEvents>();
    f.Show();
    f.failNext = true;
    dialogs.answer(mb::OK);
    f.cmdPlain->pressFromKeyboard();
    EXPECT_EQ(cleanups, 1);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("disk full"));
    EXPECT_EQ(dialogs.shown()[0].title, QStringLiteral("Test Events"));
    EXPECT_EQ(mb::iconOf(dialogs.shown()[0].style), mb::Critical);
    EXPECT_TRUE(f.isLoaded()); // the program goes on
    counter = nullptr;
}

// A window whose load fails closes, reported once, whether it was opened at the top
// or from another window's handler; the next opening loads it afresh.
TEST_F(FormTest, AWindowThatCouldNotLoadCloses)
{
    auto &f = instance<frmTestEvents>();
    f.Show();
    f.cmdPlain->Click = [] { instance<frmTestFailingLoad>().Show(); };
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "from a handler" : "at the top");
        dialogs.clear();
        frmTestFailingLoad::failLoads = 1;
        dialogs.answer(mb::OK);
        if (nested)
            f.cmdPlain->pressFromKeyboard();
        else
            instance<frmTestFailingLoad>().Show();
        EXPECT_FALSE(isLoaded<frmTestFailingLoad>());
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(
            dialogs.shown()[0].text,
            Form::errorMessage(db::DbError(QString(), {{QStringLiteral("57P01"), 0, QString()}}), Form::Failed::Read));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        instance<frmTestFailingLoad>().Show();
        EXPECT_TRUE(isLoaded<frmTestFailingLoad>());
        instance<frmTestFailingLoad>().Unload();
    }
}

// The report's words for what the database said: the program's for a lost connection,
// a server that cannot be reached (named, without the driver's lines), a full disk, a disk
// error and a database the engine may not write (the folder or the server named), never
// the statement.
TEST(FormErrors, ALostConnectionIsToldInTheProgramsWords)
{
    const QString lost =
        QStringLiteral("The connection to the Tax Collector database was lost, and nothing was written. "
                       "The program connects again with your next step: try it again then.");
    const struct
    {
        const char *state, *text;
        QString expected;
        const char *place = "";
        bool server = false;
        Form::Failed failed = Form::Failed::Write;
    } cases[] = {
        {"57P01", "FATAL: terminating connection due to administrator command", lost},
        {"08S01", "SQLExecDirect unable due to the connection lost", lost},
        {"08001",
         "[unixODBC]connection to server at \"dbserver\" (192.168.1.5), port 5432 failed: Connection refused\n\tIs "
         "the server running on that host and accepting TCP/IP connections?\n",
         QStringLiteral("The Tax Collector database on the server dbserver cannot be reached, and nothing was "
                        "written. Try again in a moment."),
         "dbserver", true},
        {"08001", "connection to server at \"dbserver\", port 5432 failed: Connection refused\n",
         QStringLiteral("The Tax Collector database cannot be reached, and nothing was written. Try again in a "
                        "moment.")},
        {"08001",
         "connection to server at \"dbserver\", port 5432 failed: FATAL:  password authentication failed for user "
         "\"collector\"",
         QStringLiteral("The server dbserver refused the Tax Collector database's log-on, so nothing was written. "
                        "The data source's password (the setting DataSourcePassword) or the server's access rules "
                        "need mending."),
         "dbserver", true},
        {"HY000", "[SQLite]database or disk is full (13)",
         QStringLiteral("The Tax Collector database could not be written to /srv/tax: no space is left on the disk. "
                        "Nothing was saved."),
         "/srv/tax"},
        {"HY000", "[SQLite]disk I/O error (10)",
         QStringLiteral("The Tax Collector database could not be written to /srv/tax: the disk reported an error. "
                        "Nothing was saved."),
         "/srv/tax"},
        {"HY000", "[SQLite]attempt to write a readonly database (8)",
         QStringLiteral("The Tax Collector database could not be written to /srv/tax: the file or its folder may "
                        "not be written. Nothing was saved."),
         "/srv/tax"},
        // A report's sort that spills to a full disk: nothing was to be written.
        {"HY000", "[SQLite]database or disk is full (13)",
         QStringLiteral("The Tax Collector database in /srv/tax could not be read: no space is left on the disk."),
         "/srv/tax", false, Form::Failed::Read},
        {"53100", "ERROR: could not extend file \"base/16384/16385\": No space left on device",
         QStringLiteral("The Tax Collector database could not be written on the server dbserver: no space is left "
                        "on its disk. Nothing was saved."),
         "dbserver", true},
        {"08007", "server closed the connection unexpectedly",
         QStringLiteral("The connection to the Tax Collector database was lost as the work was being saved, and it "
                        "could not be opened again: whether it was saved is not known. Look it up again once the "
                        "database can be reached.")},
        {"55P03", "canceling statement due to lock timeout", Form::busyMessage()},
        {"57014", "ERROR: canceling statement due to statement timeout",
         QStringLiteral("The database server stopped this work at its own time limit for one statement (its "
                        "setting statement_timeout), so nothing was written. That limit needs to be longer, or "
                        "none.")},
        {"42P01", "relation \"nosuch\" does not exist",
         QStringLiteral("SELECT 1 FROM nosuch\n[42P01] relation \"nosuch\" does not exist")},
    };
    for (const auto &c : cases) {
        db::DbError e(QStringLiteral("SELECT 1 FROM nosuch"),
                      {{QString::fromLatin1(c.state), 0, QString::fromUtf8(c.text)}});
        e.setPlace(QString::fromUtf8(c.place), c.server);
        EXPECT_EQ(Form::errorMessage(e, c.failed), c.expected) << c.state << ' ' << c.text;
    }
}

// A lost connection reported at a handler: "nothing was written" only where the error
// rolled a write back; a lookup or a report that failed says it could not be read, and
// so does a read after a write that was saved.
TEST_F(FormTest, ALostConnectionTellsAFailedReadFromAFailedWrite)
{
    test::TestDatabase t(QStringLiteral("FormErrors"), false);
    db::Connection &c = t.connection();
    c.execute(QStringLiteral("CREATE TABLE Kept (N INTEGER)"));
    const auto lose = [](const char *state) {
        throw db::DbError(QStringLiteral("SELECT 1"), {{QString::fromLatin1(state), 0, QStringLiteral("gone")}});
    };
    const QString lostWrite = QStringLiteral("The connection to the Tax Collector database was lost, and nothing was "
                                             "written. The program connects again with your next step: try it again "
                                             "then.");
    const QString lostRead = QStringLiteral("The connection to the Tax Collector database was lost while it was "
                                            "being read. The program connects again with your next step: try it "
                                            "again then.");
    const QString unreachableRead = QStringLiteral("The Tax Collector database cannot be reached, so it could not be "
                                                   "read. Try again in a moment.");
    const struct
    {
        const char *name, *state;
        std::function<void(const std::function<void()> &)> around;
        QString expected;
    } cases[] = {
        {"a lookup", "57P01", [](const auto &f) { f(); }, lostRead},
        {"a report", "08S01",
         [&](const auto &f) {
             db::ReadTransaction read(c);
             f();
         },
         lostRead},
        {"a write", "57P01",
         [&](const auto &f) {
             db::Transaction tx(c);
             c.execute(QStringLiteral("INSERT INTO Kept (N) VALUES (1)"));
             f();
             tx.commit();
         },
         lostWrite},
        {"a print after a saved write", "57P01",
         [&](const auto &f) {
             db::Transaction tx(c);
             c.execute(QStringLiteral("INSERT INTO Kept (N) VALUES (2)"));
             tx.commit();
             f();
         },
         lostRead},
        {"a lookup, the server unreachable", "08001", [](const auto &f) { f(); }, unreachableRead},
    };
    auto &f = instance<frmTestEvents>();
    f.Show();
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        f.cmdPlain->Click = [&] { row.around([&] { lose(row.state); }); };
        dialogs.clear();
        dialogs.answer(mb::OK);
        f.cmdPlain->pressFromKeyboard();
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].text, row.expected);
    }
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM Kept")).toInt(), 1); // the saved write alone
}

TEST_F(FormTest, ScriptedBoxesAndModalForms)
{
    dialogs.answer(mb::No).type(QStringLiteral("3"));
    EXPECT_EQ(MsgBox(QStringLiteral("Sure?"), mb::YesNo | mb::Question, QStringLiteral("Ask")), mb::No);
    EXPECT_EQ(InputBox(QStringLiteral("How many?"), QStringLiteral("Copies")), QStringLiteral("3"));
    EXPECT_TRUE(dialogs.unexpected().isEmpty());
    EXPECT_EQ(MsgBox(QStringLiteral("Surprise"), mb::OKOnly, QStringLiteral("T")), mb::OK);
    EXPECT_EQ(dialogs.unexpected(), QStringList{QStringLiteral("T: Surprise")});
    dialogs.clear(); // seen: the end of the test wants no other

    QString seen;
    dialogs.drive([&](Form &form) {
        auto &m = static_cast<frmTestModal &>(form);
        m.txtName->setText(QStringLiteral("typed"));
        seen = m.txtName->Text();
    });
    instance<frmTestModal>().ShowModal();
    EXPECT_EQ(seen, QStringLiteral("typed"));
    EXPECT_FALSE(isLoaded<frmTestModal>()); // closed when the modal run ended
}

TEST_F(FormTest, FocusLostToAnotherWindowIsNotLeavingTheBox)
{
    auto &f = instance<frmTestEvents>();
    f.Show();
    activate(&f);
    f.txtA->setFocus(Qt::OtherFocusReason);
    g_log.clear();
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(f.txtA, &out);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(f.txtA, &popup);
    EXPECT_TRUE(g_log.isEmpty());
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(f.txtA, &tab);
    EXPECT_EQ(g_log, QStringList{QStringLiteral("txtA_LostFocus")});
}

// The area activates the next window in creation order when the active one goes,
// and would raise the background, opened first, over every other window.
TEST_F(FormTest, WindowsStayInFrontOfTheBackgroundWhenAnotherUnloadsItself)
{
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.resize(1000, 800);
    Form::setDocumentArea(area);
    main.show();
    activate(&main);
    auto &background = instance<frmTestBackground>();
    Form::setBackground(&background);
    background.Show();
    auto &a = instance<frmTestChildA>();
    a.Show();
    auto &b = instance<frmTestChildB>();
    b.Show();
    auto &c = instance<frmTestChildC>();
    c.Show();
    ASSERT_EQ(stackOf(*area), (QStringList{QStringLiteral("frmTestBackground"), QStringLiteral("frmTestChildA"),
                                           QStringLiteral("frmTestChildB"), QStringLiteral("frmTestChildC")}));

    dialogs.answer(mb::OK);
    c.cmdDone->pressFromKeyboard();
    QApplication::processEvents();
    EXPECT_FALSE(isLoaded<frmTestChildC>());
    EXPECT_EQ(stackOf(*area), (QStringList{QStringLiteral("frmTestBackground"), QStringLiteral("frmTestChildA"),
                                           QStringLiteral("frmTestChildB")}));
    EXPECT_EQ(Form::activeForm(), &b); // the one in front takes over

    // The background stays behind even when it is activated (a click on the picture).
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(background.frameWidget()));
    QApplication::processEvents();
    EXPECT_EQ(stackOf(*area).first(), QStringLiteral("frmTestBackground"));
    EXPECT_EQ(stackOf(*area).size(), 3);

    for (Form *f : Form::loadedForms())
        f->Unload();
    Form::setBackground(nullptr);
    Form::setDocumentArea(nullptr);
}

// A lookup called from code while its box holds the focus closes the box: the focus
// moves on, and the box's LostFocus must not run the lookup again.
TEST_F(FormTest, ALostFocusCalledFromCodeDoesNotReenterThroughTheFocusItMoves)
{
    auto &f = instance<frmTestEvents>();
    int lookups = 0;
    const auto lookUp = [&] {
        ++lookups;
        ASSERT_LT(lookups, 3) << "the lookup ran itself again";
        f.txtA->setEnabled(false); // the bill is shown: its box closes
        f.txtB->setFocus(Qt::OtherFocusReason);
        f.txtA->setEnabled(true);
        f.txtA->setFocus(Qt::OtherFocusReason);
        f.txtA->setEnabled(false);
    };
    f.txtA->LostFocus = lookUp;
    f.Show();
    activate(&f);
    f.txtA->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(f.txtA->hasFocus());
    lookUp(); // as a driving window calls txtBillNo_LostFocus
    EXPECT_EQ(lookups, 1);
    EXPECT_FALSE(f.txtA->hasFocus());

    // The collector leaving the box runs it once, also when the check sends the focus
    // back to its box and on again, as a refused amount does.
    int checks = 0;
    f.txtA->LostFocus = [&] {
        ++checks;
        ASSERT_LT(checks, 3) << "the check ran itself again";
        f.txtA->setFocus(Qt::OtherFocusReason);
        f.txtB->setFocus(Qt::OtherFocusReason);
    };
    f.txtA->setEnabled(true);
    f.txtA->setFocus(Qt::OtherFocusReason);
    f.txtB->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(checks, 1);
    f.txtA->setFocus(Qt::OtherFocusReason);
    f.txtB->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(checks, 2); // and again the next time
}

// The window manager draws a box's title in the desktop's title font, wider than the
// forms' font Qt sizes the box by; a box with a short text is widened for its title,
// also after Qt lays it out again.
TEST(MessageBoxes, AreAtLeastAsWideAsTheirTitle)
{
    controls::installFonts();
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const QFontMetrics fm(titleFont);
    const struct
    {
        const char *text;
        int style;
        const char *title;
    } boxes[] = {
        {"Record Changed", mb::OKOnly, "Maintain Millages"},
        {"Adjustment Recorded", mb::OKOnly, "Adjust Tax Bill"},
        {"Printing Complete.", mb::OKOnly, "Print Receipt Report"},
        {"Sure?", mb::YesNo | mb::Question, "Change Of Address For Per Capita Taxpayers"},
    };
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.title);
        const QString title = QString::fromUtf8(b.title);
        const std::unique_ptr<QMessageBox> box = messageBox(QString::fromUtf8(b.text), b.style, title);
        box->show();
        QApplication::processEvents();
        // The title, and the window manager's icon and buttons beside it.
        const int need = fm.horizontalAdvance(title) + 4 * fm.height();
        EXPECT_GE(box->width(), need);
        box->setText(QString::fromUtf8(b.text) + QStringLiteral("!"));
        QApplication::processEvents();
        EXPECT_GE(box->width(), need);
        EXPECT_EQ(box->text(), QString::fromUtf8(b.text) + QStringLiteral("!"));
        box->hide();
    }
}

// An input box is as wide as its title with the window manager's icon and buttons: Qt
// sizes it for its prompt and box alone ("Print Ce...fication").
TEST(InputBoxes, AreAtLeastAsWideAsTheirTitle)
{
    controls::installFonts();
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const QFontMetrics fm(titleFont);
    const struct
    {
        const char *prompt, *title;
    } boxes[] = {
        {"Enter the number of certifications to print:", "Print Certification"},
        {"Enter the number of receipts to print:", "Print Receipt"},
        {"Enter the number of distribution reports to print:", "Print County Distribution Report"},
    };
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.title);
        const QString title = QString::fromUtf8(b.title);
        const std::unique_ptr<QInputDialog> box = inputBox(QString::fromUtf8(b.prompt), title, QStringLiteral("1"));
        box->show();
        QApplication::processEvents();
        EXPECT_GE(box->width(), fm.horizontalAdvance(title) + 4 * fm.height());
        EXPECT_EQ(box->windowTitle(), title);
        EXPECT_EQ(box->labelText(), QString::fromUtf8(b.prompt));
        EXPECT_EQ(box->textValue(), QStringLiteral("1"));
        box->hide();
    }
}

// Every control has a font of its own: a frame's bold caption does not make its
// controls bold, and "MS Sans Serif" draws with the forms' face.
TEST(Fonts, ControlsKeepTheirOwnFontAndTheFormsFace)
{
    QWidget form;
    auto *frame = new Frame(QStringLiteral("County Distribution"), &form);
    QFont bold = frame->font();
    bold.setBold(true);
    frame->setFont(bold);
    auto *label = new Label(QStringLiteral("Distribute To:"), frame);
    auto *box = new TextBox(frame);
    auto *check = new CheckBox(QStringLiteral("Distribute  County"), &form);
    EXPECT_TRUE(frame->font().bold());
    EXPECT_FALSE(label->font().bold());
    EXPECT_FALSE(box->font().bold());
    form.setFont(QFont(QStringLiteral("DejaVu Serif"), 14));
    EXPECT_EQ(check->font().family(), core::FormsFace.toString());
    EXPECT_DOUBLE_EQ(check->font().pointSizeF(), 8.25);
    EXPECT_EQ(QFontInfo(label->font()).family(), core::FormsFace.toString()) << "is fonts-freefont-ttf installed?";
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("MS Sans Serif"))).family(), core::FormsFace.toString());
    EXPECT_EQ(QApplication::font().family(), core::FormsFace.toString());
}

// A check box wraps a caption longer than its width within its height, and a click on
// the second line ticks it.
TEST(Fonts, CheckBoxesWrapTheirCaption)
{
    QWidget form;
    auto *check = new CheckBox(QStringLiteral("Backup the data to the desktop as well"), &form);
    place(check, 0, 0, 1800, 600);
    form.show();
    QImage one(check->size(), QImage::Format_RGB32), two = one;
    check->render(&one);
    // Every caption row that holds ink, below the first line's.
    int inkRows = 0;
    for (int y = check->height() / 2 + 2; y < check->height(); ++y)
        for (int x = 20; x < check->width(); ++x)
            if (qGray(one.pixel(x, y)) < 128) {
                ++inkRows;
                break;
            }
    EXPECT_GT(inkRows, 3) << "the caption's second line is not drawn";
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(check->width() - 10, check->height() - 5));
    EXPECT_EQ(check->Value(), 1);
    (void)two;
}

// The money and number boxes hand over what was typed as a value.
TEST(ValueBoxes, TypedTextBecomesTheValue)
{
    QWidget form;
    MoneyBox *amount = make<MoneyBox>(&form, "txtAmount").at(0, 0, 1500, 315);
    NumberBox *rate = make<NumberBox>(&form, "txtRate").decimals(3).at(0, 400, 1500, 315);
    form.show();
    const struct
    {
        const char *typed;
        std::optional<qint64> cents;
    } amounts[] = {
        {"1500", 150000}, {"1,500.5", 150050}, {"$1,500.00", 150000}, {"abc", {}}, {"", {}},
    };
    for (const auto &a : amounts) {
        amount->setText(QString());
        amount->setFocus();
        QTest::keyClicks(amount, QString::fromUtf8(a.typed));
        const std::optional<core::Money> v = amount->value();
        EXPECT_EQ(v.has_value(), a.cents.has_value()) << a.typed;
        if (v && a.cents) {
            EXPECT_EQ(*v, core::Money::fromCents(*a.cents)) << a.typed;
        }
    }
    QTest::keyClicks(rate, QStringLiteral("12.125"));
    EXPECT_EQ(rate->value(), 12.125);
    QTest::keyClick(rate, Qt::Key_5);
    EXPECT_FALSE(rate->value()); // a fourth decimal is more than the box takes
    // Still a text box for the forms: its text, Change and LostFocus as before.
    EXPECT_EQ(rate->Text(), QStringLiteral("12.1255"));
}

// The builder names, places and sets up a control as its design gives it.
TEST(Builder, ControlsGetTheirDesignedProperties)
{
    QWidget form;
    Frame *fra = make<Frame>(&form, "fraAmounts").caption(u"Amounts").bold().at(120, 120, 4000, 2000);
    Label *lbl = make<Label>(fra, "lblTotal").caption(u"Grand Total:").right().at(120, 300, 1200, 285);
    TextBox *txt =
        make<TextBox>(fra, "txtTotal").maxLength(12).tip(u"Total").locked().disabled().at(1440, 300, 1500, 315);
    CommandButton *cmd =
        make<CommandButton>(&form, "cmdExit").caption(u"E&xit").font(9.75, true).at(120, 2400, 1095, 375);
    EXPECT_EQ(fra->objectName(), QStringLiteral("fraAmounts"));
    EXPECT_EQ(fra->Caption(), QStringLiteral("Amounts"));
    EXPECT_EQ(lbl->parentWidget(), fra);
    EXPECT_EQ(lbl->Caption(), QStringLiteral("Grand Total:"));
    EXPECT_EQ(lbl->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(lbl->geometry(), QRect(8, 20, 80, 19)); // twips to pixels
    EXPECT_FALSE(lbl->font().bold());                 // the frame's bold stays the frame's
    EXPECT_EQ(txt->MaxLength(), 12);
    EXPECT_EQ(txt->toolTip(), QStringLiteral("Total"));
    EXPECT_TRUE(txt->Locked());
    EXPECT_FALSE(txt->isEnabled());
    EXPECT_EQ(cmd->Caption(), QStringLiteral("E&xit"));
    EXPECT_TRUE(cmd->font().bold());
    EXPECT_DOUBLE_EQ(cmd->font().pointSizeF(), 9.75);
}

// The guard lowers the button-pressed flag however the handler ends.
TEST(Builder, ButtonPressedGuardLowersTheFlagOnAnError)
{
    bool pressed = false;
    try {
        ButtonPressedGuard guard(pressed);
        EXPECT_TRUE(pressed);
        throw std::runtime_error("disk full");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(pressed);
}

#include "test_forms.moc"
