// The windows as the collector drives them from the keyboard, on a private X display under
// a real window manager (run by with-window-manager.sh): every key goes to the main
// window as the display sends it, through Qt's shortcuts and focus, and no test sets the
// focus itself. The menus are opened with their access keys, as the collector opens them.

#include "dates.h"
#include "demodb.h"
#include "dialogs.h"
#include "form.h"
#include "formcatalog.h"
#include "frmMessage.h"
#include "frmPCReceivePayment.h"
#include "frmPrintPreview.h"
#include "previewpicture.h"
#include "frmParvolen.h"
#include "frmREReceivePayment.h"
#include "mainmenu.h"
#include "programtest.h"
#include "publicvariables.h"
#include "qttexts.h"
#include "receivepaymentform.h"
#include "testdb.h"
#include "windowdriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

/// The letter after "&" in a caption, upper-cased.
QChar letterOf(const QString &caption)
{
    const qsizetype i = caption.indexOf(u'&');
    return i >= 0 && i + 1 < caption.size() ? caption.at(i + 1).toUpper() : QChar();
}

struct WindowKeysTest : test::ProgramTest
{
    test::TestDatabase t;
    std::unique_ptr<frmParvolen> main;

    void SetUp() override
    {
        ProgramTest::SetUp();
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X display with a window manager: run through with-window-manager.sh";
        core::setToday(QDate(2022, 4, 20));
        data::makeDemoDatabase(t.connection(), {data::MinDemoParcels, data::MinDemoPerCapita, 7});
        main = std::make_unique<frmParvolen>();
        ASSERT_TRUE(main->MDIForm_Load());
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get(), 10000));
        // Under load the window manager may still be starting: ask for the focus as well.
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), 20000)) << "the window manager activated no window";
        settle();
    }
    void TearDown() override
    {
        if (main) {
            closeMenus();
            unloadWindows();
            main.reset();
            settle();
        }
        ProgramTest::TearDown();
    }

    /// Lets the display, the window manager and the posted events catch up.
    static void settle(int ms = 50)
    {
        QTest::qWait(ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // An open menu takes the keys, as the display gives them to it.
        if (QWidget *popup = QApplication::activePopupWidget())
            QTest::keyClick(popup->windowHandle(), k, mods);
        else
            QTest::keyClick(main->windowHandle(), k, mods);
        settle(20);
    }
    void type(const QString &text)
    {
        for (QChar c : text)
            QTest::keyClick(main->windowHandle(), c.toLatin1());
        settle(20);
    }

    /// The menus down to the command of that name, then the command; empty when the
    /// menu bar has none.
    QList<QAction *> menuPath(const QString &item) const
    {
        QList<QAction *> path;
        const std::function<bool(const QList<QAction *> &)> find = [&](const QList<QAction *> &actions) {
            for (QAction *a : actions) {
                path << a;
                if (a->objectName() == item || (a->menu() && find(a->menu()->actions())))
                    return true;
                path.removeLast();
            }
            return false;
        };
        find(main->menuBar()->actions());
        return path;
    }

    /// Opens a command of the menu with its access keys: Alt with the menu's letter on
    /// the menu bar, then each item's letter (pressed again for a letter items share,
    /// then Enter).
    void menuKeys(const QString &item)
    {
        const QList<QAction *> path = menuPath(item);
        ASSERT_FALSE(path.isEmpty()) << item.toStdString();
        QList<QAction *> level = main->menuBar()->actions();
        for (qsizetype d = 0; d < path.size(); ++d) {
            QAction *a = path[d];
            const QChar letter = letterOf(a->text());
            ASSERT_FALSE(letter.isNull()) << a->text().toStdString();
            qsizetype sharing = 0;
            for (QAction *x : level)
                if (x->isVisible() && letterOf(x->text()) == letter)
                    ++sharing;
            if (d == 0) {
                key(Qt::Key(letter.unicode()), Qt::AltModifier);
            } else if (sharing == 1) {
                ASSERT_TRUE(QApplication::activePopupWidget()) << "no menu open for " << a->text().toStdString();
                key(Qt::Key(letter.unicode()));
            } else {
                // Each press selects the next item of the letter; Enter chooses it.
                auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                ASSERT_TRUE(menu) << "no menu open for " << a->text().toStdString();
                for (qsizetype i = 0; i <= sharing && menu->activeAction() != a; ++i)
                    key(Qt::Key(letter.unicode()));
                ASSERT_EQ(menu->activeAction(), a) << a->text().toStdString();
                key(Qt::Key_Return);
            }
            settle();
            if (a->menu())
                level = a->menu()->actions();
        }
        settle(100);
    }

    /// Opens a command of the menu with the mouse: a press on the menu bar's menu, then
    /// on each item down to the command.
    void menuClicks(const QString &item)
    {
        const QList<QAction *> path = menuPath(item);
        ASSERT_FALSE(path.isEmpty()) << item.toStdString();
        QMenuBar *bar = main->menuBar();
        const QPoint top = bar->mapTo(main.get(), bar->actionGeometry(path.first()).center());
        QTest::mouseMove(main->windowHandle(), top);
        QTest::mouseClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, top);
        settle(100);
        for (qsizetype d = 1; d < path.size(); ++d) {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu) << "no menu open for " << path[d]->text().toStdString();
            const QPoint at = menu->actionGeometry(path[d]).center();
            QTest::mouseMove(menu->windowHandle(), at);
            settle(50);
            QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
            settle(100);
        }
        settle(100);
    }

    /// A press and release of the left button on a widget of the main window, as the
    /// display sends them (the mouse moves there first).
    void click(QWidget *w)
    {
        ASSERT_TRUE(w);
        ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
        const QPoint at = w->mapTo(main.get(), w->rect().center());
        QTest::mouseMove(main->windowHandle(), at);
        QTest::mouseClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        settle(50);
    }
    /// Replaces the text of the box with the focus by typed text.
    void retype(const QString &text)
    {
        key(Qt::Key_End);
        key(Qt::Key_Home, Qt::ShiftModifier);
        key(Qt::Key_Delete);
        type(text);
    }

    static QString focusName()
    {
        QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : s("(none)");
    }
    static QString activeName()
    {
        Form *f = Form::activeForm();
        return f ? f->objectName() : s("(none)");
    }
    static void closeMenus()
    {
        for (int i = 0; i < 5 && QApplication::activePopupWidget(); ++i) {
            QApplication::activePopupWidget()->close();
            settle();
        }
    }
    static void unloadWindows()
    {
        for (Form *f : Form::loadedForms())
            if (f->objectName() != QLatin1String("frmKDV"))
                f->Unload();
        settle();
    }

    /// A bill of a kind the payment window takes without a question.
    QString plainBill(data::BillKind kind, int skip = 0)
    {
        const data::KindInfo &k = data::info(kind);
        db::Recordset rs = MainConnection.query(
            QStringLiteral("SELECT BillNo FROM %1 WHERE CPayFlag = ' ' AND TPayFlag = ' ' AND SPayFlag = ' ' "
                           "AND AdjFlag = ' ' AND %2 > 0 ORDER BY BillNo")
                .arg(k.master, k.levyLines.first().face));
        for (int i = 0; i < skip && !rs.eof(); ++i)
            rs.moveNext();
        return rs.eof() ? QString() : rs.field(0).toString().trimmed();
    }

    /// A paid receipt of a kind, taken as a payment window takes it; its number.
    QString receipt(data::BillKind kind)
    {
        ReceivePaymentForm &f = kind == data::BillKind::RealEstate
                                    ? static_cast<ReceivePaymentForm &>(instance<frmREReceivePayment>())
                                    : static_cast<ReceivePaymentForm &>(instance<frmPCReceivePayment>());
        f.Show();
        f.txtBillNo->setText(plainBill(kind));
        f.txtBillNo_LostFocus();
        f.txtPayor->setText(s("o"));
        f.txtPayor_LostFocus();
        f.txtChecknum->setText(s("1234"));
        f.txtChecknum_LostFocus();
        f.txtAmount->setText(f.txtTotal->Text());
        f.txtAmount_LostFocus();
        f.chkPrintReceipt->setValue(0);
        dialogs.answer(mb::Yes).answer(mb::OK);
        f.cmdAccept->pressFromKeyboard();
        f.Unload();
        settle();
        dialogs.clear();
        return MainConnection.scalar(QStringLiteral("SELECT MAX(Recnum) FROM %1").arg(data::info(kind).receipt))
            .toString();
    }
};

} // namespace

// A whole start date moves the focus to the end date by itself; the Tab the collector
// presses next goes no further. A short date and Tab reach the end date as well.
TEST_F(WindowKeysTest, TabRunsFromTheStartDateToTheEndDate)
{
    for (const char *item : {"mnuREReportsPrintReceiptsRecnum", "mnuPCReportsPrintReceiptsRecnum"})
        for (const char *start : {"04/20/2022", "4/20/2022"}) {
            SCOPED_TRACE(std::string(item) + " " + start);
            menuKeys(s(item));
            ASSERT_EQ(focusName(), s("txtStartDateEntered"));
            type(s(start));
            key(Qt::Key_Tab);
            EXPECT_EQ(focusName(), s("txtEndDateEntered"));
            type(s("04/21/2022"));
            EXPECT_EQ(focusName(), s("cmdPrint")); // a whole end date, so that Enter prints
            key(Qt::Key_Tab);
            EXPECT_EQ(focusName(), s("cmdPrint"));
            // Once more Tab goes on along the tab order.
            key(Qt::Key_Tab);
            EXPECT_EQ(focusName(), s("cmdExit"));
            unloadWindows();
        }
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'\n').toStdString();
}

// Alt with a letter goes to the active window's own access keys before the menu bar's:
// "&Print" of a report window prints (here it refuses the empty boxes), where the menu
// would open "&Per Capita". A letter the window has not goes to the menu bar, and one that
// neither has types nothing into the box.
TEST_F(WindowKeysTest, AltWithALetterPressesTheActiveWindowsOwnKeyFirst)
{
    struct Case
    {
        const char *item; ///< the window, opened with its menu keys
        Qt::Key letter;
        const char *box;  ///< the message the window's own key gives, or none
        const char *menu; ///< the menu bar's menu it opens instead, or none
        bool stays;       ///< the window is still open after it
    } cases[] = {
        {"mnuREReportsPrintReceiptsRecnum", Qt::Key_P, "Start Date Must Be A Valid Date", nullptr, true},
        {"mnuPCReportsPrintReceiptsBill", Qt::Key_P, "Start Date Must Be A Valid Date", nullptr, true},
        {"mnuAct169Report", Qt::Key_P, "Invalid Month Selected.", nullptr, true},
        {"mnuREReportsPrintReceiptsRecnum", Qt::Key_X, nullptr, nullptr, false},       // E&xit
        {"mnuREReportsPrintReceiptsRecnum", Qt::Key_U, nullptr, "mnuUtilities", true}, // the window has no U
        {"mnuREReportsPrintTaxBills", Qt::Key_X, nullptr, nullptr, true},              // OK and Exit have no key
        {"mnuPCReportsPrintTaxBills", Qt::Key_X, nullptr, nullptr, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.item) + " Alt+" + char(c.letter));
        menuKeys(s(c.item));
        const QPointer<Form> window = Form::activeForm();
        ASSERT_TRUE(window);
        QWidget *focus = QApplication::focusWidget();
        auto *box = qobject_cast<QLineEdit *>(focus);
        const QString before = box ? box->text() : QString();
        if (c.box)
            dialogs.answer(mb::OK);
        key(c.letter, Qt::AltModifier);
        auto *open = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        EXPECT_EQ(open ? open->objectName() : QString(), c.menu ? s(c.menu) : QString());
        EXPECT_EQ(dialogs.texts(), c.box ? QStringList{s(c.box)} : QStringList());
        EXPECT_EQ(bool(window) && window->isLoaded(), c.stays);
        if (box && window) {
            EXPECT_EQ(box->text(), before) << "typed into " << focus->objectName().toStdString();
        }
        closeMenus();
        unloadWindows();
        dialogs.clear();
    }
}

// An open menu's letter that several items share selects them in turn, one a press, and
// Enter chooses the one selected; a window open behind the menu takes none of the keys.
TEST_F(WindowKeysTest, AMenuLetterThatItemsShareMovesFromOneToTheNext)
{
    struct Case
    {
        Qt::Key menu, sub; ///< the menu bar's letter, then a submenu's (none: 0)
        Qt::Key letter;
        QStringList selected; ///< the items selected by the first presses, in turn
        const char *opens;    ///< the window Enter opens after the last press
    } cases[] = {
        {Qt::Key_R,
         Qt::Key_D,
         Qt::Key_T,
         {s("mnuREDistributionPrintTwp"), s("mnuREDistributionTransferDesktop"), s("mnuREDistributionPrintTwp"),
          s("mnuREDistributionTransferDesktop")},
         "frmRETransferDistributionDesktop"},
        {Qt::Key_U,
         Qt::Key(0),
         Qt::Key_L,
         {s("mnuUtilitiesCreateReturnsFile"), s("mnuUtilitiesLateBillingRoutine"), s("mnuUtilitiesCreateReturnsFile")},
         "frmRECreateReturnsFile"},
        {Qt::Key_U,
         Qt::Key(0),
         Qt::Key_I,
         {s("mnuUtilitiesZipAndEmailCounty"), s("mnuUtilitiesImportComments")},
         "frmImportComments"},
    };
    // A window with keys of its own stays open behind the menus.
    menuKeys(s("mnuREReportsPrintReceiptsRecnum"));
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, char(c.menu)) + " " + char(c.letter));
        // The window has no R, D or U of its own: the menu bar takes them.
        key(c.menu, Qt::AltModifier);
        if (c.sub)
            key(c.sub);
        for (const QString &want : c.selected) {
            key(c.letter);
            auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_TRUE(m);
            EXPECT_EQ(m->activeAction() ? m->activeAction()->objectName() : QString(), want);
        }
        key(Qt::Key_Return);
        settle(100);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(activeName(), s(c.opens));
        Form *opened = Form::activeForm();
        if (opened && opened->objectName() == s(c.opens))
            opened->Unload();
        settle();
        dialogs.clear();
    }
}

// Each window opens with the focus in the box the collector fills first, and after a
// lookup typed into it the focus is where the collector goes on.
TEST_F(WindowKeysTest, EachWindowOpensAndLooksUpWithTheFocusWhereTheCollectorGoesOn)
{
    formcatalog::registerWindowEntries();
    const QString reReceipt = receipt(data::BillKind::RealEstate);
    const QString pcReceipt = receipt(data::BillKind::PerCapita);
    const QString reBill = plainBill(data::BillKind::RealEstate);
    const QString pcBill = plainBill(data::BillKind::PerCapita);
    ASSERT_EQ(reReceipt.size(), 12);
    ASSERT_EQ(pcReceipt.size(), 12);
    const auto typed = [this](const QString &text, std::initializer_list<Qt::Key> keys = {}) {
        return [this, text, list = std::vector<Qt::Key>(keys)] {
            type(text);
            for (Qt::Key k : list)
                key(k);
        };
    };
    struct Case
    {
        const char *item;
        const char *first;          ///< where the focus is once the window shows
        std::function<void()> keys; ///< what the collector types then (none: nothing)
        const char *after;          ///< where the focus is then
    } cases[] = {
        {"mnuREPaymentsReceivePayments", "txtBillNo", typed(reBill, {Qt::Key_Tab}), "txtPayor"},
        {"mnuPCPaymentsReceivePayments", "txtBillNo", typed(pcBill, {Qt::Key_Tab}), "txtPayor"},
        // The action first; "Adjust An Existing Tax Bill" opens the bill box.
        {"mnuREPaymentsAdjustTaxBill", "cboAction", typed(QString(), {Qt::Key_Down}), "txtBillNo"},
        // Before a bill Tab passes the instalment boxes, which take nothing yet.
        {"mnuREPaymentsAdjustTaxBill", "cboAction", typed(QString(), {Qt::Key_Tab}), "cmdPrintScreen"},
        {"mnuPCPaymentsAdjustTaxBill", "cboAction", typed(QString(), {Qt::Key_Down}), "txtBillNo"},
        {"mnuREPaymentsChangeAddress", "txtBillNo", typed(reBill, {Qt::Key_Tab}), "txtNewName"},
        {"mnuPCPaymentsChangeAddress", "txtBillNo", typed(pcBill, {Qt::Key_Tab}), "txtNewPrefix"},
        // A whole receipt number looks the receipt up; the reason comes next, the void
        // date holds today's date.
        {"mnuREPaymentsVoidReceipt", "txtRecnum", typed(reReceipt), "txtReason"},
        {"mnuREPaymentsVoidReceipt", "txtRecnum", typed(reReceipt, {Qt::Key_Tab}), "txtReason"},
        {"mnuPCPaymentsVoidReceipt", "txtRecnum", typed(pcReceipt, {Qt::Key_Tab}), "txtReason"},
        {"mnuREPaymentsVoidReceipt", "txtRecnum", typed(reReceipt, {Qt::Key_Tab, Qt::Key_Tab}), "txtVDate"},
        {"mnuREPaymentsVoidReceipt", "txtRecnum", typed(reReceipt + s("mistake"), {Qt::Key_Tab}), "txtVDate"},
        {"mnuPCPaymentsVoidReceipt", "txtRecnum", typed(pcReceipt + s("mistake"), {Qt::Key_Tab}), "txtVDate"},
        {"mnuREPaymentsReprintReceipt", "txtRecnum", typed(reReceipt), "cmdPrint"},
        {"mnuPCPaymentsReprintReceipt", "txtRecnum", typed(pcReceipt), "cmdPrint"},
        {"mnuTaxCertification", "txtBillNo", typed(reBill, {Qt::Key_Tab}), "cboCompany"},
        {"mnuREComments", "txtBillNo", typed(reBill, {Qt::Key_Tab}), "txtContact"},
        {"mnuPCComments", "txtBillNo", typed(pcBill, {Qt::Key_Tab}), "txtContact"},
        {"mnuREQueryZR", "txtName", nullptr, nullptr},
        {"mnuPCQueryZR", "txtName", nullptr, nullptr},
        {"mnuREQueryReceipts", "txtRecNum", nullptr, nullptr},
        {"mnuPCQueryReceipts", "txtRecNum", nullptr, nullptr},
        {"mnuREReportsPrintReceiptsDate", "txtStartDateEntered", nullptr, nullptr},
        {"mnuPCReportsPrintReceiptsDate", "txtStartDateEntered", nullptr, nullptr},
        {"mnuREReportsPrintTaxBills", "txtBillNo", nullptr, nullptr},
        {"mnuPCReportsPrintTaxBills", "txtBillNo", nullptr, nullptr},
        {"mnuREDistributionPrintRefunds", "txtDisbNum", nullptr, nullptr},
        {"mnuPCDistributionPrintRefunds", "txtDisbNum", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        menuKeys(s(c.item));
        EXPECT_EQ(focusName(), s(c.first));
        if (c.keys) {
            c.keys();
            settle(100);
            EXPECT_EQ(focusName(), s(c.after));
        }
        if (QString::fromLatin1(c.after ? c.after : "") == u"txtVDate") {
            if (auto *date = qobject_cast<QLineEdit *>(QApplication::focusWidget())) {
                EXPECT_EQ(date->text(), s("04/20/2022"));
            }
        }
        unloadWindows();
        EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();
        dialogs.clear();
    }
}

// A button pressed with the mouse while a box holds a value its check refuses: the
// press runs first (the window's flag is raised before the box is left), so the check
// stays quiet and the button does its work. Every window whose buttons raise such a flag.
TEST_F(WindowKeysTest, AButtonPressedWithTheMouseRunsBeforeTheCheckOfTheBoxBeingLeft)
{
    const QString reReceipt = receipt(data::BillKind::RealEstate);
    const QString pcReceipt = receipt(data::BillKind::PerCapita);
    ASSERT_EQ(reReceipt.size(), 12);
    const auto box = [](const char *name) {
        Form *f = Form::activeForm();
        return f ? f->findChild<QWidget *>(s(name)) : nullptr;
    };
    const auto typed = [this](const QString &text, std::initializer_list<Qt::Key> keys = {}) {
        return [this, text, list = std::vector<Qt::Key>(keys)] {
            for (Qt::Key k : list)
                key(k);
            type(text);
        };
    };
    // A receipt looked up, then a void date that is not a date typed into its box.
    const auto badVoidDate = [&, this](const QString &recnum) {
        return [&, this, recnum] {
            type(recnum);
            click(box("txtVDate"));
            ASSERT_EQ(focusName(), s("txtVDate"));
            retype(s("13/45/2022"));
        };
    };
    // The shown year cleared, its municipality typed again (township) and a short year.
    const auto badTaxYear = [&, this] {
        const auto *district = qobject_cast<QLineEdit *>(box("txtDistrict"));
        const auto *ward = qobject_cast<QLineEdit *>(box("txtWard"));
        const QString typedKey = district && ward ? district->text() + ward->text() : QString();
        click(box("cmdClearScreen"));
        if (!typedKey.isEmpty())
            type(typedKey);
        if (focusName() == u"cboSchoolDistrict") { // the school window: its district first
            key(Qt::Key_Down);
            key(Qt::Key_Tab);
        }
        ASSERT_EQ(focusName(), s("txtTaxYear"));
        retype(s("20"));
        EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();
    };
    struct Case
    {
        const char *item;
        std::function<void()> keys; ///< what the collector types before the press
        const char *button;
        bool closes; ///< the button closes the window
    } cases[] = {

        {"mnuREPaymentsVoidReceipt", badVoidDate(reReceipt), "cmdExit", true},
        {"mnuREPaymentsVoidReceipt", badVoidDate(reReceipt), "cmdClearScreen", false},
        {"mnuPCPaymentsVoidReceipt", badVoidDate(pcReceipt), "cmdExit", true},
        {"mnuPCPaymentsVoidReceipt", badVoidDate(pcReceipt), "cmdClearScreen", false},
        {"mnuUtilitiesMillagesTwp", badTaxYear, "cmdClearScreen", false},
        {"mnuUtilitiesMillagesCounty", badTaxYear, "cmdClearScreen", false},
        {"mnuUtilitiesMillagesSchool", badTaxYear, "cmdClearScreen", false},
        {"mnuPCPaymentsReceivePayments", typed(s("99999")), "cmdExit", true},
        {"mnuREPaymentsReceivePayments", typed(s("99999")), "cmdExit", true},
        {"mnuREPaymentsReprintReceipt", typed(s("2022")), "cmdExit", true},
        {"mnuPCPaymentsReprintReceipt", typed(s("2022")), "cmdExit", true},
        {"mnuREPaymentsChangeAddress", typed(s("99999")), "cmdExit", true},
        {"mnuREPaymentsChangeAddress", typed(s("99999")), "optControl", false}, // an option of the window
        {"mnuPCPaymentsChangeAddress", typed(s("99999")), "cmdExit", true},
        {"mnuREPaymentsAdjustTaxBill", typed(s("99999"), {Qt::Key_Down}), "cmdExit", true},
        {"mnuPCPaymentsAdjustTaxBill", typed(s("99999"), {Qt::Key_Down}), "cmdExit", true},
        {"mnuTaxCertification", typed(s("99999")), "cmdCancel", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.item) + " " + c.button);
        menuKeys(s(c.item));
        const QPointer<Form> window = Form::activeForm();
        ASSERT_TRUE(window);
        c.keys();
        const QString left = focusName();
        dialogs.clear();
        click(window->findChild<QWidget *>(s(c.button)));
        EXPECT_EQ(dialogs.texts(), QStringList()) << "left " << left.toStdString();
        EXPECT_EQ(bool(window) && window->isLoaded(), !c.closes);
        // A window left open is closed as the collector closes it.
        if (window && window->isLoaded())
            click(window->findChild<QWidget *>(s("cmdExit")));
        EXPECT_EQ(dialogs.texts(), QStringList());
        unloadWindows();
        dialogs.clear();
    }
}

// After a lookup the focus is where the collector goes on, also once the window has been
// left for another and come back to (a message box, the wait box): the void windows on
// the reason with the void date as the lookup wrote it, not selected; the receipt query's
// Void of a receipt voided before on the reason as well, after the lookup's message.
TEST_F(WindowKeysTest, AfterALookupTheFocusStaysWhereTheLookupPutIt)
{
    formcatalog::registerWindowEntries();
    const QString reReceipt = receipt(data::BillKind::RealEstate);
    const QString pcReceipt = receipt(data::BillKind::PerCapita);
    const QString pcBill = plainBill(data::BillKind::PerCapita, 1);
    const auto awayAndBack = [this] {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other, 10000));
        other.close();
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), 10000));
        settle(100);
        // On a busy machine the focus comes back a while after the window does.
        for (int i = 0; i < 100 && !QApplication::focusWidget(); ++i)
            settle(50);
    };
    struct Case
    {
        const char *item;
        QString typed;
        const char *focus;
        const char *reason; ///< what the reason box holds then (none: not checked)
    } cases[] = {
        {"mnuREPaymentsVoidReceipt", reReceipt, "txtReason", ""},
        {"mnuPCPaymentsVoidReceipt", pcReceipt, "txtReason", ""},
        // The Tab that leaves the whole receipt number is the lookup's own move to the
        // reason: the reason typed at once goes there, the void date stays.
        {"mnuREPaymentsVoidReceipt", reReceipt + s("\tmistake"), "txtReason", "mistake"},
        {"mnuPCPaymentsVoidReceipt", pcReceipt + s("\tmistake"), "txtReason", "mistake"},
        {"mnuPCPaymentsReceivePayments", pcBill + s("\t"), "txtPayor", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        menuKeys(s(c.item));
        for (QChar ch : c.typed)
            if (ch == u'\t')
                key(Qt::Key_Tab);
            else
                type(QString(ch));
        settle(100);
        EXPECT_EQ(focusName(), s(c.focus));
        awayAndBack();
        EXPECT_EQ(focusName(), s(c.focus));
        ASSERT_TRUE(Form::activeForm());
        if (c.reason) {
            const auto *reason = Form::activeForm()->findChild<QLineEdit *>(s("txtReason"));
            ASSERT_TRUE(reason);
            EXPECT_EQ(reason->text(), s(c.reason));
        }
        if (auto *date = Form::activeForm()->findChild<QLineEdit *>(s("txtVDate"))) {
            EXPECT_EQ(date->text(), s("04/20/2022"));
            EXPECT_FALSE(date->hasSelectedText());
        }
        unloadWindows();
        EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();
        dialogs.clear();
    }

    // A receipt voided, then handed to the void window by the receipt query's Void.
    menuKeys(s("mnuREPaymentsVoidReceipt"));
    type(reReceipt + s("mistake"));
    dialogs.answer(mb::OK);
    click(Form::activeForm()->findChild<QWidget *>(s("cmdAccept")));
    ASSERT_EQ(dialogs.texts(), QStringList{s("Receipt Voided")});
    unloadWindows();
    dialogs.clear();
    dialogs.answer(mb::OK);
    ASSERT_TRUE(windows::showReceipt(windows::ReceiptWindow::Void, data::BillKind::RealEstate, reReceipt, true));
    settle(100);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().contains(u"void", Qt::CaseInsensitive))
        << dialogs.texts().first().toStdString();
    EXPECT_EQ(activeName(), s("frmREVoidReceipt"));
    EXPECT_EQ(focusName(), s("txtReason"));
    unloadWindows();
}

// A preview that takes more than a moment shows the wait box while it draws; in the
// preview, Page Down moves the page straight up, and the horizontal bar's range is the
// page's: at its end the page's right edge is on the frame's, never grey beyond it.
TEST_F(WindowKeysTest, APreviewShowsTheWaitBoxAndScrollsWithinItsPage)
{
    struct ShowWatch : QObject
    {
        bool waitBoxShown = false;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Show && o->objectName() == u"frmMessage")
                waitBoxShown = true;
            return false;
        }
    } watch;
    menuKeys(s("mnuREReportsPrintLeftForCollectionReport"));
    qApp->installEventFilter(&watch);
    click(Form::activeForm()->findChild<QWidget *>(s("cmdPrintPreview")));
    qApp->removeEventFilter(&watch);
    EXPECT_TRUE(watch.waitBoxShown);
    EXPECT_FALSE(isLoaded<frmMessage>());
    ASSERT_TRUE(isLoaded<frmPrintPreview>());
    frmPrintPreview &p = instance<frmPrintPreview>();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p, 10000));
    settle(200);

    const QPoint before = p.picPreview->pos();
    QTest::keyClick(p.windowHandle(), Qt::Key_PageDown);
    settle(100);
    EXPECT_EQ(p.picPreview->x(), before.x());
    EXPECT_LT(p.picPreview->y(), before.y());

    p.HScroll1->triggerAction(QAbstractSlider::SliderToMaximum);
    settle(100);
    const int inside = p.picMain->contentsRect().width();
    if (p.picPreview->width() <= inside) {
        EXPECT_EQ(p.HScroll1->Max(), 0);
    } else {
        EXPECT_NEAR(p.picPreview->geometry().right() + 1, inside, 1);
    }
    EXPECT_GE(p.picPreview->geometry().right() + 1, std::min(inside, p.picPreview->width()) - 1);
    EXPECT_LE(p.picPreview->x(), px(250));
    p.cmdClose_Click();
    unloadWindows();
    dialogs.clear();
}

// A window unloaded from code while a box of it holds the focus runs none of the box's
// checks: the county millage window with its empty tax year shows no "Invalid Tax Year",
// and the program goes on to the next window.
TEST_F(WindowKeysTest, AWindowUnloadedFromCodeChecksNoBoxOfIt)
{
    menuKeys(s("mnuUtilitiesMillagesCounty"));
    click(Form::activeForm()->findChild<QWidget *>(s("cmdClearScreen")));
    ASSERT_EQ(focusName(), s("txtTaxYear"));
    unloadWindows();
    EXPECT_EQ(dialogs.texts(), QStringList());
    menuKeys(s("mnuUtilitiesMillagesSchool"));
    EXPECT_EQ(activeName(), s("frmMaintainMillagesSchool"));
    unloadWindows();
    dialogs.clear();
}

// A press on the title bar of a window behind another brings it forward with the focus
// where it was in it; a press on an empty part of a window does the same.
TEST_F(WindowKeysTest, APressOnAWindowBehindBringsItForward)
{
    menuKeys(s("mnuREReportsPrintReceiptsRecnum"));
    const QPointer<Form> back = Form::activeForm();
    ASSERT_TRUE(back);
    menuKeys(s("mnuREPaymentsVoidReceipt"));
    const QPointer<Form> front = Form::activeForm();
    ASSERT_TRUE(front);
    ASSERT_NE(back, front);
    // The front window moved aside, so that both title bars show.
    front->frameWidget()->move(back->frameWidget()->geometry().right() + 10, 0);
    back->frameWidget()->move(0, 0);
    settle(100);
    QWidget *frame = back->frameWidget();
    const QPoint title = frame->mapTo(main.get(), QPoint(frame->width() / 2, 8));
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, title);
    settle(100);
    EXPECT_EQ(activeName(), back->objectName());
    EXPECT_EQ(focusName(), s("txtStartDateEntered"));
    // An empty spot of the window now behind, at its top left corner.
    const QPoint empty = front->mapTo(main.get(), QPoint(3, 3));
    QTest::mouseClick(main->windowHandle(), Qt::LeftButton, Qt::NoModifier, empty);
    settle(100);
    EXPECT_EQ(activeName(), front->objectName());
    unloadWindows();
    EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();
    dialogs.clear();
}
// A window come back to has the focus where the collector left it: Comments pressed
// after a lookup opens the comments window, a press on Payor brings the payment window
// forward, and once the collector has been to the comments window again the payment
// window opened from the menu still has the focus on Payor, not on Comments.
TEST_F(WindowKeysTest, AWindowComeBackToHasTheFocusWhereTheCollectorLeftIt)
{
    formcatalog::registerWindowEntries();
    menuKeys(s("mnuPCPaymentsReceivePayments"));
    const QPointer<Form> payment = Form::activeForm();
    ASSERT_TRUE(payment);
    type(plainBill(data::BillKind::PerCapita, 1));
    key(Qt::Key_Tab);
    ASSERT_EQ(focusName(), s("txtPayor"));
    click(payment->findChild<QWidget *>(s("cmdComments")));
    const QPointer<Form> comments = Form::activeForm();
    ASSERT_TRUE(comments);
    ASSERT_NE(comments, payment);
    // The comments window aside, so that the payment window's Payor shows.
    const QRect front = payment->frameWidget()->geometry();
    comments->frameWidget()->move(front.right() - 100, front.bottom() - 100);
    settle(100);
    click(payment->findChild<QWidget *>(s("txtPayor")));
    ASSERT_EQ(activeName(), payment->objectName());
    ASSERT_EQ(focusName(), s("txtPayor"));
    type(s("someone"));
    click(comments);
    ASSERT_EQ(activeName(), comments->objectName());
    menuKeys(s("mnuPCPaymentsReceivePayments"));
    EXPECT_EQ(activeName(), payment->objectName());
    EXPECT_EQ(focusName(), s("txtPayor"));
    unloadWindows();
    EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();
    dialogs.clear();
}

// Coming back from the preview to the report window runs its Form_Activate: the focus
// goes to the chosen mode's start box, not the Preview button pressed, and the mode's
// boxes are enabled again, also one disabled while the preview was open.
TEST_F(WindowKeysTest, TheReportWindowComeBackToFromThePreviewIsActivatedAgain)
{
    formcatalog::registerWindowEntries();
    receipt(data::BillKind::RealEstate);
    menuKeys(s("mnuREReportsPrintReceiptsRecnum"));
    const QPointer<Form> report = Form::activeForm();
    ASSERT_TRUE(report);
    ASSERT_EQ(focusName(), s("txtStartDateEntered"));
    type(s("04/20/2022"));
    ASSERT_EQ(focusName(), s("txtEndDateEntered"));
    type(s("04/20/2022"));
    click(report->findChild<QWidget *>(s("cmdPrintPreview")));
    ASSERT_TRUE(isLoaded<frmPrintPreview>()) << dialogs.texts().join(u'|').toStdString();
    frmPrintPreview &p = instance<frmPrintPreview>();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p, 10000));
    settle(200);
    auto *end = report->findChild<QWidget *>(s("txtEndDateEntered"));
    ASSERT_TRUE(end);
    end->setEnabled(false);
    const QPoint close = p.cmdClose->mapTo(&p, p.cmdClose->rect().center());
    QTest::mouseMove(p.windowHandle(), close);
    QTest::mouseClick(p.windowHandle(), Qt::LeftButton, Qt::NoModifier, close);
    settle(100);
    ASSERT_FALSE(isLoaded<frmPrintPreview>());
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), 10000));
    settle(200);
    EXPECT_EQ(activeName(), report->objectName());
    EXPECT_EQ(focusName(), s("txtStartDateEntered"));
    EXPECT_TRUE(end->isEnabled());
    unloadWindows();
    EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();
    dialogs.clear();
}

// A bill number not on file left typed in the payment window is checked once, when the
// collector leaves the box: windows opened and closed over it before and after say nothing.
TEST_F(WindowKeysTest, ABillNumberNotOnFileIsToldOnceForWhatWasTyped)
{
    formcatalog::registerWindowEntries();
    menuKeys(s("mnuREPaymentsReceivePayments"));
    const QPointer<Form> payment = Form::activeForm();
    ASSERT_TRUE(payment);
    ASSERT_EQ(focusName(), s("txtBillNo"));
    type(s("999999"));
    const auto otherWindows = [&] {
        for (const char *item : {"mnuREReportsPrintReceiptsRecnum", "mnuREPaymentsVoidReceipt"}) {
            menuClicks(s(item));
            const QPointer<Form> other = Form::activeForm();
            ASSERT_TRUE(other);
            ASSERT_NE(other, payment);
            click(other->findChild<QWidget *>(s("cmdExit")));
            ASSERT_FALSE(other && other->isLoaded()) << item;
            EXPECT_EQ(activeName(), payment->objectName());
        }
    };
    otherWindows();
    EXPECT_EQ(dialogs.texts(), QStringList());
    dialogs.answer(mb::OK);
    key(Qt::Key_Tab);
    EXPECT_EQ(dialogs.texts(), QStringList{s("Bill Number Not On File")});
    EXPECT_EQ(focusName(), s("txtBillNo"));
    otherWindows();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Bill Number Not On File")});
    unloadWindows();
    dialogs.clear();
}
