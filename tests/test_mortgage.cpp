#include "dates.h"
#include "dialogs.h"
#include "form.h"
#include "frmREMortgageCompanies.h"
#include "conventions.h"
#include "mortgageupdate.h"
#include "printers.h"
#include "programtest.h"
#include "publicvariables.h"
#include "recordingsurface.h"
#include "testdb.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }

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
        // A bill whose six lines total 156.80 at discount, 160.00 at face, 176.00 at penalty.
        t.insert(s("ZRMaster"), {{"BillNo", s("    11")}, {"Control", s("000011")}, {"Name", s(" SMITH JOHN ")},
                                 {"Map", s("01-02-003")}, {"County", 100.0}, {"DCounty", 98.0}, {"PCounty", 110.0},
                                 {"C1Face", 10.0}, {"DC1Face", 9.8}, {"PC1Face", 11.0}, {"Twp", 50.0},
                                 {"DTwp", 49.0}, {"PTwp", 55.0}, {"School", 900.0}, {"PayFlag", s(" ")},
                                 {"CPayFlag", s(" ")}});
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
};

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
    writeFile(diskette.filePath(s("incoming.dat")),
              "000011   11000015680CHK123FIRST MORTGAGE CO\r\n"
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
    EXPECT_TRUE(r[u"School"].isNull()); // the school plays no part
    EXPECT_EQ(r[u"PayFlag"].toString(), s("D"));
    EXPECT_EQ(r[u"DisbNum"].toString(), s("      "));
    EXPECT_EQ(r[u"Checknum"].toString(), s("CHK123    "));
    EXPECT_EQ(r[u"Payor"].toString(), s("FIRST MORTGAGE CO").leftJustified(50, u' '));
    EXPECT_EQ(scalar(s("SELECT PayFlag FROM ZRMaster")).toString(), s("D"));
    EXPECT_EQ(scalar(s("SELECT CPayFlag FROM ZRMaster")).toString(), s(" "));
    EXPECT_EQ(scalar(s("SELECT ReceiptNum FROM ZRReceiptNum")).toInt(), 2);

    const QStringList printed = printer.texts();
    ASSERT_EQ(printed.size(), 4);
    EXPECT_EQ(printed[0], mortgage::exceptionHeading());
    EXPECT_TRUE(printed[1].startsWith(s(" Line 2 cannot be read"))) << printed[1].toStdString();
    EXPECT_EQ(printed[2], s(" 000099     " "    99" "    " "      $100.00" "     ") + s("OTHER").leftJustified(50, u' ')
                              + s("     CHK999    "));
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
