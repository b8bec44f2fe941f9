#include "dialogs.h"
#include "form.h"
#include "frmParvolen.h"
#include "mainmenu.h"
#include "programtest.h"
#include "publicvariables.h"
#include "session.h"
#include "startup.h"
#include "testdb.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

struct AppTest : test::ProgramTest
{
    void SetUp() override
    {
        ProgramTest::SetUp();
        installProgramServices(QString());
    }
};

// Bill numbers that start-up repairs, and some it must leave alone.
const char *const kBills[] = {"A1234", "A12345", "X1234", " A1234", "  1234"};

void seedBills(test::TestDatabase &t)
{
    int control = 0;
    for (const char *b : kBills) {
        const QString bill = s(b);
        t.insert(s("ZRMaster"), {{"BillNo", bill}, {"Control", QStringLiteral("%1").arg(++control, 6, 10, QLatin1Char('0'))},
                                 {"CareOf", db::Value()}, {"Addr3", db::Value()}});
        t.insert(s("PCRefund"), {{"BillNo", bill}, {"RecNum", bill}, {"RecNumID", 1}});
        t.insert(s("ZRVoidDistribution"), {{"BillNo", bill}, {"CTS", s("C")}, {"Recnum", bill}});
    }
    t.insert(s("ZRAddress"), {{"BillNo", s("A12345")}, {"AddrID", 1}, {"CareOf", s("KEEP")}, {"Addr3", db::Value()}});
}

QStringList billsOf(db::Connection &c, const QString &table)
{
    QStringList out;
    db::Recordset rs = c.query(QStringLiteral("SELECT BillNo FROM %1").arg(table));
    for (; !rs.eof(); rs.moveNext())
        out << rs.field(0).toString();
    out.sort();
    return out;
}

} // namespace

TEST_F(AppTest, StartUpRepairsBillNumbersAndSetsBothTitles)
{
    test::TestDatabase t;
    t.seedMinimal();
    seedBills(t);
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    ASSERT_GE(main.titlesShown().size(), 2);
    EXPECT_EQ(main.titlesShown().first(), frmParvolen::firstTitle());
    EXPECT_TRUE(main.titlesShown().first().startsWith(s("Brelwick County Tax Collector     Version 22.0.1")));
    EXPECT_EQ(main.windowTitle(), s("2022 Brelwick County Tax Collector - Test Township     Version 22.0.1"));
    EXPECT_EQ(CurrentTaxYear.text(), s("2022"));

    QStringList expected{s("A01234"), s("A12345"), s("X1234"), s(" A1234"), s("  1234")};
    expected.sort();
    for (const char *table : {"ZRMaster", "PCRefund", "ZRVoidDistribution"})
        EXPECT_EQ(billsOf(t.connection(), s(table)), expected) << table;
    EXPECT_EQ(t.connection().scalar(s("SELECT COUNT(*) FROM ZRMaster WHERE CareOf IS NULL OR Addr3 IS NULL")).toInt(), 0);
    EXPECT_EQ(t.connection().scalar(s("SELECT CareOf FROM ZRAddress")).toString(), s("KEEP"));
    EXPECT_EQ(t.connection().scalar(s("SELECT Addr3 FROM ZRAddress")).kind(), db::Value::Kind::Text);

    // A second start changes nothing further.
    RunStartupFixups();
    EXPECT_EQ(billsOf(t.connection(), s("ZRMaster")), expected);
    EXPECT_TRUE(dialogs.shown().isEmpty());

    dialogs.answer(mb::No);
    main.close();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].title, s("Backup Data"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::YesNo | mb::Question);
    EXPECT_FALSE(MainConnection.isOpen());
}

TEST_F(AppTest, CommandLineExtendsTheDataSourceName)
{
    setCommandLine(s("   "));
    EXPECT_EQ(DataSourceName(), s("BrelMerovin2022-2"));
    setCommandLine(s("  2021 "));
    EXPECT_EQ(DataSourceName(), s("BrelMerovin2022-2-2021"));

    test::TestDatabase t(s("BrelMerovin2022-2-2021"));
    t.seedMinimal();
    frmParvolen main;
    EXPECT_TRUE(main.MDIForm_Load());
    EXPECT_TRUE(MainConnection.isOpen());
    dialogs.answer(mb::No);
    main.close();
}

TEST_F(AppTest, MissingDataSourceShowsOneMessageAndNoBackupQuestion)
{
    test::TestDatabase t;
    setCommandLine(s("NoSuchYear"));
    dialogs.answer(mb::OK);
    frmParvolen main;
    EXPECT_FALSE(main.MDIForm_Load());
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("Tax Collector Database Not Available"));
    EXPECT_EQ(dialogs.shown()[0].title, s("Brelwick County Tax Collector System"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly); // no icon
    EXPECT_FALSE(main.databaseOpened());
    EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'|').toStdString();
}

// A path the README gives ("Real Estate > Payments > Receive Payment") is one of the menu's.
TEST(Readme, NamesOnlyMenuPathsTheMenuHas)
{
    QStringList menuPaths, stack;
    for (const menu::Entry &e : menu::entries()) {
        stack.resize(e.level - 1);
        stack << e.caption.toString().remove(u'&').trimmed();
        menuPaths << stack.join(s(" > "));
    }
    QFile readme(QStringLiteral(TAX_README));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll()).simplified();
    static const QRegularExpression path(
        QStringLiteral("[A-Z][A-Za-z0-9]*(?: [A-Z][A-Za-z0-9]*)*(?: > [A-Z][A-Za-z0-9]*(?: [A-Z][A-Za-z0-9]*)*)+"));
    int found = 0;
    for (auto it = path.globalMatch(text); it.hasNext(); ++found) {
        const QString named = it.next().captured();
        EXPECT_TRUE(menuPaths.contains(named)) << named.toStdString();
    }
    EXPECT_GT(found, 0);
}

TEST_F(AppTest, MenuTree)
{
    using menu::Entry;
    int commands = 0, submenus = 0, separators = 0, inert = 0, bar = 0, hiddenSeparators = 0;
    for (const Entry &e : menu::entries()) {
        switch (e.kind) {
        case Entry::Submenu: ++submenus; break;
        case Entry::Separator: ++separators; hiddenSeparators += (e.flags & menu::MenuFlag::Hidden) ? 1 : 0; break;
        case Entry::Inert: ++inert; break;
        default: ++commands; break;
        }
        bar += e.level == 1;
    }
    EXPECT_EQ(menu::entries().size(), 116u);
    EXPECT_EQ(commands, 76);
    EXPECT_EQ(submenus, 15);
    EXPECT_EQ(separators, 23);
    EXPECT_EQ(hiddenSeparators, 1);
    EXPECT_EQ(inert, 2);
    EXPECT_EQ(bar, 7);

    test::TestDatabase t;
    t.seedMinimal();
    frmParvolen main;
    ASSERT_TRUE(main.MDIForm_Load());
    const auto action = [&](const char *name) { return main.menuBar()->findChild<QAction *>(s(name)); };
    QStringList barCaptions;
    for (QAction *a : main.menuBar()->actions())
        barCaptions << a->text();
    EXPECT_EQ(barCaptions, (QStringList{s("&Real Estate     "), s("&Per Capita     "), s("&Tax Certification"),
                                        s("Act &169 Report"), s("&Utilities     "), s("&Scan     "),
                                        s("Prin&ters     ")}));
    ASSERT_TRUE(action("mnuREPaymentsReceivePayments"));
    EXPECT_EQ(action("mnuREPaymentsReceivePayments")->text(), s("&Receive Payment"));
    EXPECT_EQ(action("mnuPCPaymentsReceivePayments")->text(), s("&Receive Payments"));
    EXPECT_EQ(action("mnuScanData")->shortcut(), QKeySequence(Qt::Key_F12));
    for (const char *hidden : {"mnuREPaymentsMortgageCompanies", "mnuREPaymentsDash2", "mnuREReportsPrintVoidedReceipts",
                               "mnuPCReportsPrintVoidedReceipts"})
        EXPECT_FALSE(action(hidden)->isVisible()) << hidden;
    EXPECT_FALSE(action("mnuREReportsPrintVoidedReceipts")->isEnabled());
    // Built forms are enabled; the others wait for their forms.
    EXPECT_TRUE(action("mnuPrinters")->isEnabled());
    EXPECT_TRUE(action("mnuUtilitiesBackup")->isEnabled());
    EXPECT_TRUE(action("mnuUtilitiesRestore")->isEnabled());
    for (const char *name : {"mnuUtilitiesVerifyData", "mnuUtilitiesZipAndEmail", "mnuUtilitiesZipAndEmailCounty"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    EXPECT_TRUE(action("mnuREPaymentsAdjustTaxBill")->isEnabled());
    EXPECT_TRUE(action("mnuPCPaymentsAdjustTaxBill")->isEnabled());
    EXPECT_TRUE(action("mnuAct169Report")->isEnabled());
    for (const char *name : {"mnuPCDistributionPrintCounty", "mnuPCDistributionPrintTwp",
                             "mnuPCDistributionPrintSchool", "mnuREDistributionPrintCounty"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;

    // A command chosen twice keeps one window.
    action("mnuPrinters")->trigger();
    Form *first = Form::loadedForm("frmSelectPrinter");
    ASSERT_TRUE(first);
    action("mnuPrinters")->trigger();
    EXPECT_EQ(Form::loadedForm("frmSelectPrinter"), first);
    int printers = 0;
    for (Form *f : Form::loadedForms())
        printers += f->objectName() == QLatin1String("frmSelectPrinter");
    EXPECT_EQ(printers, 1);

    dialogs.answer(mb::No);
    main.close();
}
