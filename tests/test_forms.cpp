#include "controls.h"
#include "dialogs.h"
#include "form.h"
#include "programtest.h"

#include <QApplication>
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

class frmTestModal : public Form
{
    Q_OBJECT
public:
    frmTestModal() : Form(Placement::TopLevel)
    {
        txtName = new TextBox(this);
    }
    TextBox *txtName;
};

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
        Form::addErrorCleanup([] { if (counter) ++*counter; });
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

#include "test_forms.moc"
