#include "collection.h"
#include "dates.h"
#include "dialogs.h"
#include "form.h"
#include "frmREMortgageCompanies.h"
#include "frmREReceivePayment.h"
#include "gatheredrows.h"
#include "conventions.h"
#include "mortgageupdate.h"
#include "printers.h"
#include "programtest.h"
#include "publicvariables.h"
#include "realestatesummary.h"
#include "receivepayment.h"
#include "recordingsurface.h"
#include "returnsfile.h"
#include "runs.h"
#include "testdb.h"
#include "voids.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

const QDate Today(2022, 10, 3);

struct MortgageTest : test::ProgramTest
{
    test::TestDatabase t;
    QTemporaryDir diskette, dataFolder;
    RecordingSurface printer;

    void SetUp() override
    {
        ProgramTest::SetUp();
        t.seedMinimal();
        t.insert(s("tbl_Printers"), {{"PrinterType", s("Letter")}, {"DeviceName", s("PDF File")}});
        // A bill whose six lines total 156.80 at discount, 160.00 at face, 176.00 at penalty,
        // with a school line the credit does not pay.
        t.insert(s("ZRMaster"), {{"BillNo", s("    11")},
                                 {"Control", s("000011")},
                                 {"Name", s(" SMITH JOHN ")},
                                 {"Map", s("01-02-003")},
                                 {"County", 100.0},
                                 {"DCounty", 98.0},
                                 {"PCounty", 110.0},
                                 {"C1Face", 10.0},
                                 {"DC1Face", 9.8},
                                 {"PC1Face", 11.0},
                                 {"Twp", 50.0},
                                 {"DTwp", 49.0},
                                 {"PTwp", 55.0},
                                 {"School", 900.0},
                                 {"DSchool", 882.0},
                                 {"PSchool", 990.0},
                                 {"PayFlag", s(" ")},
                                 {"CPayFlag", s(" ")}});
        t.connection().execute(
            s("UPDATE ZRMaster SET District = '01', Ward = '1', TaxYear = '2022', AdjFlag = ' ', CAddrFlag = ' ', "
              "TPayFlag = ' ', SPayFlag = ' ', Pay1Flag = ' ', Pay2Flag = ' ', Pay3Flag = ' ', C2Face = 0, "
              "DC2Face = 0, PC2Face = 0, S1Face = 0, DS1Face = 0, PS1Face = 0, S2Face = 0, DS2Face = 0, "
              "PS2Face = 0, S3Face = 0, DS3Face = 0, PS3Face = 0, Sch1Face = 0, DSch1Face = 0, PSch1Face = 0"));
        openProgram(t);
        core::setToday(Today);
        setEnv("TAXCOLLECTOR_DISKETTEFOLDER", diskette.path().toUtf8());
        setEnv("TAXCOLLECTOR_DATAFOLDER", dataFolder.path().toUtf8());
        print::setPrinterSurfaceForTesting(&printer);
    }

    void writeFile(const QString &path, const QByteArray &content)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    db::Value scalar(const QString &sql) { return t.connection().scalar(sql); }
    QString masterFlags()
    {
        const db::Recordset r = t.connection().query(s("SELECT CPayFlag, TPayFlag, SPayFlag, PayFlag FROM ZRMaster"));
        QString out;
        for (int i = 0; i < r.fieldCount(); ++i)
            out += r.field(i).toString().isEmpty() ? u'_' : r.field(i).toString().at(0);
        return out.replace(u' ', u'_');
    }

    /// Runs the update over a file of these records; OK to each of its messages.
    void runDiskette(const QByteArray &records, int messages = 2)
    {
        writeFile(diskette.filePath(s("merovin.txt")), records);
        dialogs.clear();
        for (int i = 0; i < messages; ++i)
            dialogs.answer(mb::OK);
        instance<frmREMortgageCompanies>().Show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    /// The bill's county and municipal lines credited at discount: 156.80.
    void creditAtDiscount() { runDiskette("000011   11000015680CHK123FIRST MORTGAGE CO\r\n"); }
};

// What the receive-payment window's lookup, payor, check and amount boxes take.
void lookUpAndFill(ReceivePaymentForm &f)
{
    f.txtBillNo->setText(s("11"));
    f.txtBillNo_LostFocus();
    f.txtPayor->setText(s("o"));
    f.txtPayor_LostFocus();
    f.txtChecknum->setText(s("1234"));
    f.txtChecknum_LostFocus();
    f.txtAmount_LostFocus();
}

} // namespace

// The company's program writes the Windows code page: 0x92 is a curly apostrophe.
TEST(DisketteFile, IsReadInTheWindowsCodePage)
{
    const std::vector<mortgage::Record> r =
        mortgage::parseDisketteFile("000011   11000015680CHK123O\x92NEIL \x80 MORTGAGE \xc9\r\n");
    ASSERT_EQ(r.size(), 1u);
    ASSERT_TRUE(r[0].readable);
    EXPECT_EQ(r[0].payor, s("O\u2019NEIL \u20ac MORTGAGE \u00c9").leftJustified(50, u' '));
}

// The installation's script brings the file in; a good, a malformed, an unknown-bill
// and a cut-off record: one credited, the others listed and counted.
TEST_F(MortgageTest, CreditsTheGoodRecordAndReportsEveryOther)
{
    writeFile(diskette.filePath(s("incoming.dat")), "000011   11000015680CHK123FIRST MORTGAGE CO\r\n"
                                                    "000012   1200001X680CHK124SECOND MORTGAGE\r\n"
                                                    "000099   99000010000CHK999OTHER\r\n"
                                                    "000011   11000015680CHK125CUT OFF");
    writeFile(dataFolder.filePath(s("RenFile.sh")),
              "mv \"$TAXCOLLECTOR_DISKETTEFOLDER/incoming.dat\" \"$TAXCOLLECTOR_DISKETTEFOLDER/merovin.txt\"\n");

    dialogs.answer(mb::OK).answer(mb::OK).answer(mb::OK);
    auto &f = instance<frmREMortgageCompanies>();
    f.Show();
    ASSERT_EQ(dialogs.shown().size(), 3);
    EXPECT_EQ(dialogs.shown()[0].title, s("Update From Mortgage Company"));
    EXPECT_EQ(dialogs.shown()[0].style, mb::OKCancel);
    EXPECT_EQ(dialogs.shown()[1].text, s("Update Complete"));
    EXPECT_EQ(dialogs.shown()[2].text, mortgage::summaryMessage(1, 1, 2));
    EXPECT_EQ(f.creditedCount(), 1);
    EXPECT_EQ(f.notCreditedCount(), 1);
    EXPECT_EQ(f.unreadableCount(), 2);
    EXPECT_FALSE(f.isLoaded()); // the run closes its window

    const db::Recordset r = t.connection().query(s("SELECT * FROM ZRReceipt"));
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r[u"Recnum"].toString(), s("202210030001"));
    EXPECT_EQ(r[u"BillNo"].toString(), s("    11"));
    EXPECT_EQ(r[u"Name"].toString(), s("SMITH JOHN"));
    EXPECT_EQ(r[u"AdjNo"].toInt(), 0);
    EXPECT_EQ(r[u"RDate"].toDate(), Today);
    EXPECT_EQ(r[u"County"].toMoney(), core::Money::fromDollars(100));
    EXPECT_EQ(r[u"DCounty"].toMoney(), -core::Money::fromDollars(2));
    EXPECT_EQ(r[u"DC1Face"].toMoney(), -core::Money::fromCents(20));
    EXPECT_TRUE(r[u"PTwp"].toMoney().isZero());
    EXPECT_TRUE(r[u"School"].toMoney().isZero()); // the school plays no part
    EXPECT_TRUE(r[u"C2Face"].toMoney().isZero());
    EXPECT_EQ(r[u"PayFlag"].toString(), s("D"));
    EXPECT_EQ(r[u"DisbNum"].toString(), s("      "));
    // The county and the municipality paid at discount, the school not: what a payment
    // at the counter writes, so every distribution, report and void reads it.
    EXPECT_EQ(r[u"CPayFlag"].toString(), s("D"));
    EXPECT_EQ(r[u"TPayFlag"].toString(), s("D"));
    EXPECT_EQ(r[u"SPayFlag"].toString(), s(" "));
    for (const char16_t *key : {u"CDisbNum", u"TDisbNum", u"SDisbNum"})
        EXPECT_EQ(r[key].toString(), data::blankDistributionKey());
    EXPECT_EQ(r[u"Checknum"].toString(), s("CHK123    "));
    EXPECT_EQ(r[u"Payor"].toString(), s("FIRST MORTGAGE CO").leftJustified(50, u' '));
    EXPECT_EQ(masterFlags(), s("DD_D"));
    EXPECT_EQ(scalar(s("SELECT ReceiptNum FROM ZRReceiptNum")).toInt(), 2);

    const QStringList printed = printer.texts();
    ASSERT_EQ(printed.size(), 4);
    EXPECT_EQ(printed[0], mortgage::exceptionHeading());
    EXPECT_TRUE(printed[1].startsWith(s(" Line 2 cannot be read"))) << printed[1].toStdString();
    EXPECT_EQ(printed[2], s(" 000099     "
                            "    99"
                            "    "
                            "      $100.00"
                            "     ") +
                              s("OTHER").leftJustified(50, u' ') + s("     CHK999    "));
    EXPECT_TRUE(printed[3].startsWith(s(" Line 4 cannot be read"))) << printed[3].toStdString();
    EXPECT_EQ(printer.endDocCount(), 1);
    EXPECT_EQ(printer.Orientation(), PageOrientation::Landscape);
}

// A second run finds the bill paid by its PayFlag; a full receipt counter writes nothing.
TEST_F(MortgageTest, PaidBillsAndAFullCounterAreListedNotWritten)
{
    struct Case
    {
        const char *payFlag;
        int counter;
        QStringList extraMessages;
    };
    const Case cases[] = {
        {"F", 5, {}},
        {" ", 10000, {data::receiptCounterFullMessage()}},
    };
    for (const Case &c : cases) {
        t.connection().execute(s("UPDATE ZRMaster SET PayFlag = ?"), {s(c.payFlag)});
        t.connection().execute(s("UPDATE ZRReceiptNum SET ReceiptNum = ?"), {c.counter});
        writeFile(diskette.filePath(s("merovin.txt")), "000011   11000016000CHK123FIRST MORTGAGE CO\r\n");
        dialogs.clear();
        for (int i = 0; i < 3 + int(c.extraMessages.size()); ++i)
            dialogs.answer(mb::OK);
        instance<frmREMortgageCompanies>().Show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList expected{dialogs.shown().value(0).text};
        expected << c.extraMessages << s("Update Complete") << mortgage::summaryMessage(0, 1, 0);
        EXPECT_EQ(dialogs.texts(), expected) << c.payFlag;
        EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRReceipt")).toInt(), 0);
        EXPECT_EQ(scalar(s("SELECT ReceiptNum FROM ZRReceiptNum")).toInt(), c.counter);
        EXPECT_EQ(scalar(s("SELECT PayFlag FROM ZRMaster")).toString(), s(c.payFlag));
    }
}

// A body is credited whole or the record is listed: a county debt line left due, or a
// body paid at the counter, keeps the bill as it was. The school plays no part.
TEST_F(MortgageTest, ABodyIsCreditedWholeOrTheRecordIsListed)
{
    const struct
    {
        const char *name;
        const char *change;
        bool credited;
        const char *flags; ///< CPayFlag, TPayFlag, SPayFlag, PayFlag after the run
    } cases[] = {
        {"county_debt_due", "UPDATE ZRMaster SET C2Face = 5, DC2Face = 4.9, PC2Face = 5.5", false, "____"},
        {"county_paid_at_the_counter", "UPDATE ZRMaster SET CPayFlag = 'F'", false, "F___"},
        {"municipality_exonerated", "UPDATE ZRMaster SET TPayFlag = 'X'", false, "_X__"},
        {"school_paid_at_the_counter", "UPDATE ZRMaster SET SPayFlag = 'P'", true, "DDPD"},
    };
    for (const auto &c : cases) {
        t.connection().execute(s("DELETE FROM ZRReceipt"));
        t.connection().execute(s("UPDATE ZRMaster SET CPayFlag = ' ', TPayFlag = ' ', SPayFlag = ' ', PayFlag = ' ', "
                                 "C2Face = 0, DC2Face = 0, PC2Face = 0"));
        t.connection().execute(s(c.change));
        printer.Cls();
        runDiskette("000011   11000015680CHK123FIRST MORTGAGE CO\r\n", c.credited ? 2 : 3);
        EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRReceipt")).toInt(), c.credited ? 1 : 0) << c.name;
        EXPECT_EQ(masterFlags(), s(c.flags)) << c.name;
        EXPECT_EQ(printer.texts().size(), c.credited ? 0 : 2) << c.name; // heading and line
    }
}

// After a credit the counter takes the school alone, then refuses the bill as paid; a
// desk that showed the bill before the credit is refused and writes nothing.
TEST_F(MortgageTest, APaymentAfterACreditTakesOnlyTheUnpaidSchool)
{
    ReceivePaymentForm &f = instance<frmREReceivePayment>();
    lookUpAndFill(f);
    EXPECT_EQ(f.txtAmount->Text(), s("$1,166.00")); // every body at penalty
    creditAtDiscount();
    dialogs.clear();
    dialogs.answer(mb::Yes).answer(mb::OK);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(),
              (QStringList{s("Are you sure you want to receive this payment?"), payments::billChangedMessage()}));
    EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRReceipt")).toInt(), 1);

    dialogs.clear();
    lookUpAndFill(f);
    EXPECT_FALSE(f.chkCounty->isEnabled());
    EXPECT_FALSE(f.chkTwp->isEnabled());
    EXPECT_TRUE(f.chkSchool->isEnabled());
    EXPECT_EQ(f.txtAmount->Text(), s("$990.00"));
    dialogs.answer(mb::Yes).answer(mb::OK);
    f.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().value(1), s("Payment Received"));
    const db::Recordset r = t.connection().query(s("SELECT * FROM ZRReceipt WHERE PayFlag IS NULL"));
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r[u"School"].toMoney() + r[u"PSchool"].toMoney(), core::Money::fromDollars(990));
    EXPECT_TRUE(r[u"County"].toMoney().isZero());
    EXPECT_TRUE(r[u"Twp"].toMoney().isZero());
    EXPECT_EQ(masterFlags(), s("DDPD"));

    dialogs.clear();
    dialogs.answer(mb::OK);
    f.txtBillNo->setText(s("11"));
    f.txtBillNo_LostFocus();
    EXPECT_EQ(dialogs.texts(), QStringList{s("This Account has already been paid in full. You cannot receive a "
                                             "payment on this account.")});
}

// The next county and municipal distributions take the credit once, the school's none;
// its void puts the bill back as it was and goes to the next distribution of each.
TEST_F(MortgageTest, ACreditAndItsVoidAreEachDistributedOnce)
{
    creditAtDiscount();
    ASSERT_TRUE(QDir().mkpath(distribution::folder()));
    const distribution::Setup setup = distribution::loadSetup(CurrentDistrict, data::BillKind::RealEstate);
    const auto run = [&](data::TaxingBody body, int number) {
        return distribution::runBody(MainConnection, setup, {data::BillKind::RealEstate, body, Today, number}, {});
    };
    using B = data::TaxingBody;
    for (const B body : {B::County, B::Municipality}) {
        EXPECT_EQ(run(body, 1).receipts, 1) << int(body);
        EXPECT_EQ(run(body, 2).receipts, 0) << int(body); // taken once
    }
    EXPECT_EQ(run(B::School, 1).receipts, 0);
    const db::Recordset d = t.connection().query(s("SELECT * FROM ZRDistribution ORDER BY CTS"));
    ASSERT_EQ(d.recordCount(), 2);
    EXPECT_EQ(d[u"CTS"].toString(), s("C"));
    EXPECT_EQ(d[u"County"].toMoney() + d[u"DCounty"].toMoney() + d[u"C1Face"].toMoney() + d[u"DC1Face"].toMoney(),
              core::Money::fromCents(10780));
    EXPECT_EQ(d[u"CDisbNum"].toString(), s("202201"));

    const QString recnum = s("202210030001");
    const voids::Lookup lookup =
        voids::lookupReceipt(MainConnection, CurrentDistrict, data::BillKind::RealEstate, recnum);
    ASSERT_TRUE(lookup.found());
    EXPECT_EQ(lookup.receipt[u"TDisbNum"].toString(), s("202201"));
    ASSERT_TRUE(
        voids::voidReceipt(MainConnection, data::BillKind::RealEstate, lookup, s("BOUNCED"), Today, Today).voided);
    EXPECT_EQ(masterFlags(), s("____"));
    for (const B body : {B::County, B::Municipality})
        EXPECT_EQ(run(body, 2).voids, 1) << int(body);
    EXPECT_EQ(run(B::School, 1).voids, 0);
    EXPECT_EQ(scalar(s("SELECT SUM(Twp + DTwp) FROM ZRVoidDistribution WHERE CTS = 'T'")).toMoney(),
              -core::Money::fromDollars(49));
    // Put back, the bill is credited again.
    creditAtDiscount();
    EXPECT_EQ(masterFlags(), s("DD_D"));
}

// After a credit the returns file, the balance summary and the left-for-collection
// report show the county and the municipality paid and the school still due.
TEST_F(MortgageTest, AfterACreditTheReportsShowOnlyTheSchoolDue)
{
    creditAtDiscount();

    const yearend::ReturnsFile returns = yearend::buildReturnsFile(MainConnection, CurrentDistrict);
    ASSERT_EQ(returns.lines, 1);
    const QStringList fields = QString::fromLatin1(returns.bytes).trimmed().split(u',');
    ASSERT_EQ(fields.size(), 52);
    // Face and penalty-period amount of each levy line from field 25, county first.
    const auto line = [&](int levy) { return fields[24 + 2 * levy] + u'/' + fields[25 + 2 * levy]; };
    EXPECT_EQ(line(0), line(8)); // the county's as the school debt's: nothing
    EXPECT_EQ(line(3), line(8));
    EXPECT_EQ(line(7), s("900.00/990.00"));
    EXPECT_EQ(fields[45] + fields[46] + fields[47], s("\"D\"\"D\"\" \"")); // CPayFlag, TPayFlag, SPayFlag

    // The receipts at discount of the county and municipal lines; none of the school.
    const struct
    {
        const char *title;
        balance::LineFigures discountReceipts;
    } pages[] = {
        {"COUNTY", {1, core::Money::fromDollars(100), -core::Money::fromDollars(2), {}}},
        {"TOWNSHIP", {1, core::Money::fromDollars(50), -core::Money::fromDollars(1), {}}},
        {"SCHOOL", {}},
    };
    int found = 0;
    for (const balance::SummaryPageRows &p : balance::realEstateSummaryRows(MainConnection, CurrentDistrict))
        for (const auto &want : pages) {
            if (p.header.title.trimmed() != s(want.title))
                continue;
            ++found;
            const balance::LevyPageFigures &figures = std::holds_alternative<balance::SchoolPageFigures>(p.figures)
                                                          ? std::get<balance::SchoolPageFigures>(p.figures).page
                                                          : std::get<balance::LevyPageFigures>(p.figures);
            EXPECT_EQ(figures.receiptsDiscount, want.discountReceipts) << want.title;
        }
    EXPECT_EQ(found, 3);

    const collection::CollectionReport left =
        collection::collectionRows(MainConnection, CurrentDistrict, data::BillKind::RealEstate);
    ASSERT_FALSE(left.sections.isEmpty());
    ASSERT_EQ(left.sections[0].bills.size(), 1);
    const collection::CollectionBill &bill = left.sections[0].bills[0];
    EXPECT_TRUE(bill.listed);
    ASSERT_EQ(bill.lines.size(), 1);
    EXPECT_EQ(bill.lines[0].label, left.heading.bodyLabels[size_t(data::TaxingBody::School)]);
    EXPECT_EQ(bill.lines[0].face, core::Money::fromDollars(900));
    EXPECT_EQ(bill.lines[0].penalty, core::Money::fromDollars(90));
}
