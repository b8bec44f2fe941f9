#include "dates.h"
#include "demodb.h"
#include "dialogs.h"
#include "frmPCReceivePayment.h"
#include "frmREReceivePayment.h"
#include "publicvariables.h"
#include "printers.h"
#include "receivepayment.h"
#include "recordingsurface.h"
#include "refundform.h"
#include "testdb.h"

#include <QApplication>

#include <gtest/gtest.h>

using data::BillKind;
using payments::Money;

namespace {

QString s(const char *t) { return QString::fromUtf8(t); }
Money m(const char *t) { return *Money::parse(QString::fromUtf8(t)); }
QString kindName(BillKind k) { return k == BillKind::RealEstate ? s("RE") : s("PC"); }

db::Recordset oneRow(std::initializer_list<std::pair<const char *, db::Value>> values)
{
    QStringList names;
    std::vector<db::Value> row;
    for (const auto &[n, v] : values) {
        names << s(n);
        row.push_back(v);
    }
    return db::Recordset::fromParts(names, {row});
}

// --- Rules without a window ---------------------------------------------------------

struct PeriodCase
{
    const char *name;
    BillKind kind;
    QDate received;
    const char *billTwp, *billSchool;
    const char *county, *twp, *school;
};

class Periods : public ::testing::TestWithParam<PeriodCase> {};

TEST_P(Periods, LettersAtTheBoundariesEarlyAndLate)
{
    const PeriodCase &c = GetParam();
    const QDate disc(2022, 4, 30), pen(2022, 7, 1), lateDisc(2022, 10, 31), latePen(2023, 1, 1);
    const bool re = c.kind == BillKind::RealEstate;
    const db::Recordset county = oneRow({{re ? "DiscDate" : "PCDiscDate", disc}, {re ? "PenDate" : "PCPenDate", pen},
                                         {"BillCounty", s("L")}, {"BillCountyPC", s("L")}});
    const db::Recordset district = oneRow({{re ? "DiscDate" : "PCDiscDate", disc},
                                           {re ? "PenDate" : "PCPenDate", pen},
                                           {re ? "LateDiscDate" : "PCLateDiscDate", lateDisc},
                                           {re ? "LatePenDate" : "PCLatePenDate", latePen},
                                           {re ? "BillTwp" : "BillTwpPC", s(c.billTwp)},
                                           {re ? "BillSchool" : "BillSchoolPC", s(c.billSchool)}});
    const payments::Periods p = payments::periodsFor(c.kind, c.received, county, district);
    EXPECT_EQ(p.of(payments::County), s(c.county));
    EXPECT_EQ(p.of(payments::Municipality), s(c.twp));
    EXPECT_EQ(p.of(payments::School), s(c.school));
}

INSTANTIATE_TEST_SUITE_P(
    Receive, Periods,
    ::testing::Values(
        PeriodCase{"REOnDiscountDate", BillKind::RealEstate, QDate(2022, 4, 30), "E", "E", "D", "D", "D"},
        PeriodCase{"REDayAfterDiscount", BillKind::RealEstate, QDate(2022, 5, 1), "E", "E", "F", "F", "F"},
        PeriodCase{"REDayBeforePenalty", BillKind::RealEstate, QDate(2022, 6, 30), "E", "E", "F", "F", "F"},
        PeriodCase{"REOnPenaltyDate", BillKind::RealEstate, QDate(2022, 7, 1), "E", "E", "P", "P", "P"},
        // Late billing uses the Late dates; the county keeps its own whatever BillCounty says.
        PeriodCase{"RELateTwp", BillKind::RealEstate, QDate(2022, 7, 1), "L", "E", "P", "D", "P"},
        PeriodCase{"REBlankFrameIsLate", BillKind::RealEstate, QDate(2022, 12, 1), "", "", "P", "F", "F"},
        PeriodCase{"RELateOnLatePenalty", BillKind::RealEstate, QDate(2023, 1, 1), "L", "L", "P", "P", "P"},
        PeriodCase{"PCOnDiscountDate", BillKind::PerCapita, QDate(2022, 4, 30), "E", "E", "D", "D", "D"},
        PeriodCase{"PCFace", BillKind::PerCapita, QDate(2022, 5, 1), "E", "E", "F", "F", "F"},
        PeriodCase{"PCLateSchool", BillKind::PerCapita, QDate(2022, 7, 1), "E", "L", "P", "P", "D"}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(ReceiveRules, LevyLinesShownByTheRates)
{
    const auto district = [](double tmr, const char *debt) {
        return oneRow({{"SMR", 20.0}, {"TMR", tmr}, {"LMR", 0.0}, {"S1TaxName", debt ? db::Value(s(debt)) : db::Value()}});
    };
    payments::DistrictRows rows;
    rows.countyRow = oneRow({{"SMR", 4.5}, {"S1MR", 0.0}, {"S1TaxName", s(" CDEBT ")}});
    rows.twpboroRow = oneRow({{"BTFlag", s("B")}});
    rows.specials = db::Recordset::fromParts({s("Mill"), s("Desc1")}, {{1.0, s("STREET ")}});

    // TMR 0 with one special tax that has a millage: the body shows with slot 1 only.
    rows.districtRow = district(0, "  ");
    payments::LevyLayout l = payments::levyLayout(BillKind::RealEstate, rows);
    EXPECT_EQ(l.lineShown, (std::vector<bool>{true, false, false, false, true, false, false, true, false}));
    EXPECT_EQ(l.bodyShown, (std::array<bool, 3>{true, true, true}));
    EXPECT_EQ(l.specialCaptions, QStringList{s("STREET:")});
    EXPECT_EQ(l.twpCaption, s("Borough:"));
    EXPECT_EQ(l.countyDebtCaption, s("CDEBT:"));

    // TMR 0 and no special tax: the municipal body is hidden; a school-debt name shows its line.
    rows.specials = db::Recordset::fromParts({s("Mill"), s("Desc1")}, {});
    rows.districtRow = district(0, "BOND");
    l = payments::levyLayout(BillKind::RealEstate, rows);
    EXPECT_FALSE(l.bodyShown[payments::Municipality]);
    EXPECT_TRUE(l.lineShown[8]);
    EXPECT_EQ(l.schoolDebtCaption, s("BOND:"));

    // Per capita: the county by its real-estate millages, the others by TPC/TMO, SPC/SMO.
    rows.districtRow = oneRow({{"TPC", 0.0}, {"TMO", 5.0}, {"SPC", db::Value()}, {"SMO", db::Value()}});
    l = payments::levyLayout(BillKind::PerCapita, rows);
    EXPECT_EQ(l.lineShown, (std::vector<bool>{true, false, false, true, false, false}));
    EXPECT_EQ(l.bodyShown, (std::array<bool, 3>{true, true, false}));
}

TEST(ReceiveRules, ToleranceDecisionAndTexts)
{
    using payments::Tolerance;
    const Money t = m("1.00");
    EXPECT_EQ(payments::toleranceCase(m("0"), t), Tolerance::Exact);
    EXPECT_EQ(payments::toleranceCase(m("1.00"), t), Tolerance::Overage);
    EXPECT_EQ(payments::toleranceCase(m("1.01"), t), Tolerance::Refund);
    EXPECT_EQ(payments::toleranceCase(m("-1.00"), t), Tolerance::Underage);
    EXPECT_EQ(payments::toleranceCase(m("-1.01"), t), Tolerance::Refused);
    EXPECT_EQ(payments::toleranceCase(m("0.01"), Money()), Tolerance::Refund);
    EXPECT_EQ(payments::toleranceCase(m("-0.01"), Money()), Tolerance::Refused);
    EXPECT_EQ(payments::toleranceQuestion(Tolerance::Underage, m("-1")),
              s("Do you want to apply an underage of  -$1.00 ?"));
    EXPECT_EQ(payments::toleranceRefusal(Money()), s("Payment must be within $.00 of total due."));
}

// --- The windows against a small database ----------------------------------------------

const QDate Today(2022, 4, 15); // discount period of the minimal seed

struct Window : ::testing::Test
{
    test::TestDatabase t;
    ScriptedDialogs dialogs;

    void SetUp() override
    {
        core::setToday(Today);
        t.seedMinimal();
        // Per-capita rates and dates of the district, so all three bodies show.
        t.connection().execute(
            s("UPDATE Millfile SET TPC = 10, TMO = 5, SPC = 10, SMO = 5, PCDiscDate = ?, PCPenDate = ?, "
              "BillTwpPC = 'E', BillSchoolPC = 'E' WHERE District = '01'"),
            {QDate(2022, 4, 30), QDate(2022, 7, 1)});
        MainConnection.open(t.connectionString());
        CurrentTaxYear = s("2022");
    }
    void TearDown() override
    {
        for (Form *f : Form::loadedForms())
            f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainConnection.close();
        core::setToday(QDate());
        EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(s("\n")).toStdString();
    }

    /// A bill with a face per levy line (D 2% less, P 10% more) and blank flags.
    void insertBill(BillKind kind, const QString &billNo, const QString &control, std::vector<double> faces,
                    std::initializer_list<std::pair<const char *, db::Value>> extra = {})
    {
        const data::KindInfo &k = data::info(kind);
        db::Row r;
        r.set(s("District"), s("01")).set(s("Ward"), s("1")).set(s("Control"), control).set(s("BillNo"), billNo);
        r.set(s("Name"), s("SMITH JOHN")).set(s("Addr1"), s("1 MAIN ST")).set(s("City"), s("TOWN"));
        r.set(s("State"), s("PA")).set(s("ZipCode"), s("15000")).set(s("TaxYear"), s("2022"));
        for (const char *f : {"AdjFlag", "CPayFlag", "TPayFlag", "SPayFlag", "CAddrFlag"})
            r.set(s(f), s(" "));
        if (kind == BillKind::RealEstate)
            for (const char *f : {"Pay1Flag", "Pay2Flag", "Pay3Flag"})
                r.set(s(f), s(" "));
        for (qsizetype i = 0; i < k.levyLines.size(); ++i) {
            const Money face = Money::fromDouble(faces[size_t(i)]);
            r.set(k.levyLines[i].face, face);
            r.set(k.levyLines[i].discount, face.times(0.98));
            r.set(k.levyLines[i].penalty, face.times(1.10));
        }
        for (const auto &[c, v] : extra)
            r.set(s(c), v);
        t.connection().insert(k.master, r);
    }
    void insertStandardBill(BillKind kind, const QString &billNo = s("     1"), const QString &control = s("000001"))
    {
        if (kind == BillKind::RealEstate)
            insertBill(kind, billNo, control, {100, 10, 5, 50, 0, 0, 0, 200, 0});
        else
            insertBill(kind, billNo, control, {10, 5, 10, 5, 10, 5});
    }

    ReceivePaymentForm &open(BillKind kind)
    {
        if (kind == BillKind::RealEstate)
            return instance<frmREReceivePayment>();
        return instance<frmPCReceivePayment>();
    }
    static void lookUp(ReceivePaymentForm &f, const char *bill)
    {
        f.txtBillNo->setText(s(bill));
        f.txtBillNo_LostFocus();
    }
    /// Payor, check and amount as typed and checked on leaving each box.
    static void fill(ReceivePaymentForm &f, const QString &amount)
    {
        f.txtPayor->setText(s("o"));
        f.txtPayor_LostFocus();
        f.txtChecknum->setText(s("ch"));
        f.txtChecknum_LostFocus();
        f.txtChecknum->setText(f.txtChecknum->Text() + s("1234"));
        f.txtAmount->setText(amount);
        f.txtAmount_LostFocus();
    }
    static void accept(ReceivePaymentForm &f) { f.cmdAccept->pressFromKeyboard(); }

    db::Recordset receipts(BillKind kind)
    {
        return t.connection().query(s("SELECT * FROM %1 ORDER BY Recnum").arg(data::info(kind).receipt));
    }
    long long counter(BillKind kind)
    {
        return t.connection().scalar(s("SELECT ReceiptNum FROM %1").arg(data::info(kind).receiptNum)).toInt();
    }
    QString masterFlag(BillKind kind, const char *flag, const char *bill = "     1")
    {
        return t.connection()
            .scalar(s("SELECT %1 FROM %2 WHERE BillNo = ?").arg(s(flag), data::info(kind).master), {s(bill)})
            .toString();
    }
};

struct BothWindows : Window, ::testing::WithParamInterface<BillKind> {};

TEST_P(BothWindows, OpensWithTheSetUpOfTheDistrict)
{
    ReceivePaymentForm &f = open(GetParam());
    ASSERT_TRUE(f.isLoaded());
    EXPECT_EQ(f.Caption(), s("Receive Payment"));
    EXPECT_EQ(f.txtDate->Text(), s("04/15/2022"));
    EXPECT_EQ(f.lblCPeriod->Caption(), s("DISCOUNT"));
    EXPECT_EQ(f.txtBillNo->MaxLength(), 6);
    EXPECT_EQ(f.txtBillNo->toolTip(), s("Enter Bill #"));
    EXPECT_EQ(f.txtChecknum->MaxLength(), 80);
    EXPECT_EQ(f.txtPCity->MaxLength(), 25);
    EXPECT_TRUE(f.txtBillNo->isEnabled());
    EXPECT_FALSE(f.cmdAccept->isEnabled());
    EXPECT_TRUE(f.chkPrintReceipt->isEnabled());
    EXPECT_EQ(f.chkPrintReceipt->Value(), 0); // unticked when the window opens
    EXPECT_EQ(f.txtDate->isEnabled(), GetParam() == BillKind::PerCapita);
    EXPECT_EQ(f.chkCounty->Value(), 1);

    // Lower case arrives in upper case; "*" in the empty box is swallowed (no scan window yet).
    int key = 'a';
    f.txtBillNo_KeyPress(key);
    EXPECT_EQ(key, 'A');
    key = '*';
    f.txtBillNo_KeyPress(key);
    EXPECT_EQ(key, 0);
}

TEST_P(BothWindows, LookupShowsTheCurrentBillAndRefusesWhatCannotBePaid)
{
    const BillKind kind = GetParam();
    const data::KindInfo &k = data::info(kind);
    insertStandardBill(kind);
    ReceivePaymentForm &f = open(kind);

    // Not on file: the formatted number stays in the box.
    dialogs.answer(mb::OK);
    lookUp(f, "77");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("Bill Number Not On File"));
    EXPECT_EQ(dialogs.shown()[0].title, s("Receive Payment"));
    EXPECT_EQ(f.txtBillNo->Text(), s("    77"));
    EXPECT_FALSE(f.billShown());

    // Two snapshots and an address change: the last of each stands.
    t.connection().execute(s("UPDATE %1 SET AdjFlag = 'A', CAddrFlag = 'A' WHERE BillNo = '     1'").arg(k.master));
    for (int n = 1; n <= 2; ++n) {
        db::Row snap;
        snap.set(s("BillNo"), s("     1")).set(s("Control"), s("000001")).set(s("AdjNo"), n).set(s("Name"), s("SNAP"));
        for (const data::LevyLine &l : k.levyLines)
            snap.set(l.face, 0.0).set(l.discount, 0.0).set(l.penalty, 0.0);
        snap.set(k.levyLines[0].face, 10.0 * n).set(k.levyLines[0].discount, 9.0 * n);
        t.connection().insert(k.adjust, snap);
    }
    t.insert(k.address, {{"BillNo", s("     1")}, {"AddrID", 1}, {"Name", s("MOVED ONE")}, {"Addr1", s("2 ELM")}});
    t.insert(k.address, {{"BillNo", s("     1")}, {"AddrID", 2}, {"Name", s("MOVED TWO")}, {"Addr1", s("3 OAK")}});
    dialogs.clear();
    f.cmdClearScreen_Click();
    lookUp(f, "1");
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_TRUE(f.billShown());
    EXPECT_EQ(f.txtAdjNo->Text(), s("2"));
    EXPECT_EQ(f.txtName->Text(), s("MOVED TWO"));
    EXPECT_EQ(f.txtAddr1->Text(), s("3 OAK"));
    EXPECT_FALSE(f.lblAdjustment->isHidden());
    EXPECT_TRUE(f.lblAddressChange->isHidden());
    EXPECT_EQ(f.levyBox(0)->Text(), s("$18.00")); // second snapshot, discount column
    // Only the county owes anything on the snapshot: the other bodies close.
    EXPECT_TRUE(f.chkCounty->isEnabled());
    EXPECT_FALSE(f.chkTwp->isEnabled());
    EXPECT_EQ(f.chkTwp->Value(), 0);
    EXPECT_EQ(f.txtAmount->Text(), s("$18.00"));
    EXPECT_TRUE(f.txtPayor->isEnabled());

    // County and municipality exonerated, school paid: paid in full.
    f.cmdClearScreen_Click();
    t.connection().execute(
        s("UPDATE %1 SET AdjFlag = ' ', CAddrFlag = ' ', CPayFlag = 'X', TPayFlag = 'X', SPayFlag = 'F'").arg(k.master));
    dialogs.clear();
    dialogs.answer(mb::OK);
    lookUp(f, "1");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text,
              s("This Account has already been paid in full. You cannot receive a payment on this account."));
    EXPECT_EQ(dialogs.shown()[0].title, s("Receive A Payment"));
    EXPECT_FALSE(f.billShown());
    EXPECT_TRUE(f.txtBillNo->Text().isEmpty());

    t.connection().execute(s("UPDATE %1 SET SPayFlag = 'X'").arg(k.master));
    dialogs.clear();
    dialogs.answer(mb::OK);
    lookUp(f, "1");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text,
              s("This tax bill has been exonerated. You cannot receive a payment on this account."));

    // An adjustment flag without its snapshot closes the window.
    t.connection().execute(s("DELETE FROM %1").arg(k.adjust));
    t.connection().execute(s("UPDATE %1 SET AdjFlag = 'A', SPayFlag = ' '").arg(k.master));
    dialogs.clear();
    dialogs.answer(mb::OK);
    lookUp(f, "1");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].title, s("Database Integrity Error"));
    EXPECT_EQ(mb::iconOf(dialogs.shown()[0].style), mb::Critical);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(s("The system has detected an incomplete adjustment transaction.")));
    EXPECT_FALSE(f.isLoaded());
}

TEST_F(Window, TaxClaimWarningEndsWithTheBureauPhone)
{
    qputenv("TAXCOLLECTOR_TAXCLAIMBUREAUPHONE", "(555) 010-0000");
    insertStandardBill(BillKind::RealEstate);
    t.connection().execute(s("UPDATE ZRMaster SET TaxClaimFlag = 'Y'"));
    ReceivePaymentForm &f = open(BillKind::RealEstate);
    dialogs.answer(mb::OK);
    lookUp(f, "1");
    qunsetenv("TAXCOLLECTOR_TAXCLAIMBUREAUPHONE");
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("There may be outstanding delinquent taxes due on this account. Please "
                                         "contact the Tax Claim Bureau at (555) 010-0000."));
    EXPECT_TRUE(f.billShown());
}

TEST_P(BothWindows, CountyOnlyPaymentAtDiscount)
{
    const BillKind kind = GetParam();
    const bool re = kind == BillKind::RealEstate;
    insertStandardBill(kind);
    ReceivePaymentForm &f = open(kind);
    lookUp(f, "1");
    f.chkTwp->setValue(0);
    f.chkSchool->setValue(0);
    const QString due = re ? s("$112.70") : s("$14.70");
    EXPECT_EQ(f.txtAmount->Text(), due);
    fill(f, due);
    EXPECT_EQ(f.txtPayor->Text(), s("SMITH JOHN"));
    EXPECT_EQ(f.txtPAddr1->Text(), s("1 MAIN ST"));
    EXPECT_EQ(f.txtChecknum->Text(), s("CHECK # 1234"));
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    EXPECT_EQ(dialogs.texts(), (QStringList{s("Are you sure you want to receive this payment?"), s("Payment Received")}));

    db::Recordset r = receipts(kind);
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.field(u"Recnum").toString(), s("202204150001"));
    EXPECT_EQ(r.field(u"RDate").toDate(), Today);
    EXPECT_EQ(r.field(u"AdjNo").toInt(), 0);
    EXPECT_EQ(r.field(u"CPayFlag").toString(), s("D"));
    EXPECT_EQ(r.field(u"TPayFlag").toString(), s(" "));
    EXPECT_EQ(r.field(u"SPayFlag").toString(), s(" "));
    EXPECT_EQ(r.field(u"CDisbNum").toString(), s("      "));
    EXPECT_EQ(r.field(u"Payor").toString(), s("SMITH JOHN"));
    EXPECT_EQ(r.field(u"Checknum").toString(), s("CHECK # 1234"));
    EXPECT_EQ(r.field(u"Overage").toMoney(), Money());
    const char *face = re ? "County" : "CPerCapita";
    EXPECT_EQ(r.field(QString::fromLatin1(face)).toMoney(), re ? m("100") : m("10"));
    EXPECT_EQ(r.field(QStringLiteral("D") + s(face)).toMoney(), re ? m("-2") : m("-0.2"));
    EXPECT_EQ(r.field(QStringLiteral("P") + s(face)).toMoney(), Money());
    EXPECT_EQ(r.field(re ? u"School" : u"SPerCapita").toMoney(), Money());
    EXPECT_EQ(masterFlag(kind, "CPayFlag"), s("D"));
    EXPECT_EQ(masterFlag(kind, "TPayFlag"), s(" "));
    EXPECT_EQ(counter(kind), 2);

    // Cleared, ticks kept for the next bill, payor and check recalled.
    EXPECT_FALSE(f.billShown());
    EXPECT_EQ(f.chkTwp->Value(), 0);
    EXPECT_EQ(f.chkCounty->Value(), 1);
    // The partly paid bill again: its history is shown, and only the unpaid bodies open.
    lookUp(f, "1");
    EXPECT_FALSE(f.lblPaymentReceived->isHidden());
    EXPECT_FALSE(f.chkCounty->isEnabled());
    dialogs.clear();
    f.cmdPaymentInfo_Click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].kind, ShownBox::Kind::LongText);
    EXPECT_EQ(dialogs.shown()[0].title, s("Payment Information"));
    EXPECT_TRUE(dialogs.shown()[0].text.contains(s("202204150001")));
    f.cmdClearScreen_Click();

    insertStandardBill(kind, s("     2"), s("000002"));
    lookUp(f, "2");
    EXPECT_TRUE(f.lblPaymentReceived->isHidden());
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdPaymentInfo_Click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("There have been no payments made on this account"));
    EXPECT_EQ(dialogs.shown()[0].title, s("Receive Payments"));
    f.cmdPrevComments_Click();
    EXPECT_EQ(f.txtChecknum->Text(), s("CHECK # 1234"));
    f.cmdPrevPayor_Click();
    EXPECT_EQ(f.txtPayor->Text(), s("SMITH JOHN"));
    EXPECT_EQ(f.txtPAddr1->Text(), s("1 MAIN ST"));
}

TEST_P(BothWindows, PrintAReceiptPrintsTheCopiesAskedOnTheReceiptPrinter)
{
    const BillKind kind = GetParam();
    insertStandardBill(kind);
    t.insert(s("tbl_Printers"), {{"PrinterType", s("Receipt")}, {"DeviceName", s("Counter")}});
    t.insert(s("tbl_Printers"), {{"PrinterType", s("Letter")}, {"DeviceName", s("Office")}});
    print::setInstalledPrintersForTesting(QStringList{s("Office"), s("Counter")});
    RecordingSurface paper;
    print::setPrinterSurfaceForTesting(&paper);

    ReceivePaymentForm &f = open(kind);
    f.chkPrintReceipt->setValue(1);
    lookUp(f, "1");
    f.chkTwp->setValue(0); // the county alone, so the bill stays open
    f.chkSchool->setValue(0);
    fill(f, f.txtAmount->Text());
    // Confirm; "x" is refused, then two copies; the payment is reported afterwards.
    dialogs.answer(mb::Yes).type(s("x")).answer(mb::OK).type(s("2")).answer(mb::OK);
    accept(f);
    EXPECT_EQ(dialogs.texts(), (QStringList{s("Are you sure you want to receive this payment?"),
                                            s("Enter the number of receipts to print:"),
                                            s("Number Of Receipts Must Be Numeric."),
                                            s("Enter the number of receipts to print:"), s("Payment Received")}));
    EXPECT_EQ(NumberOfCopies, 2);
    EXPECT_EQ(paper.endDocCount(), 1);
    const QStringList printed = paper.texts();
    EXPECT_EQ(printed.filter(s("202204150001")).size() >= 2, true) << printed.join(u'|').toStdString();
    EXPECT_EQ(f.chkPrintReceipt->Value(), 1); // kept for the next payment

    // Print Screen goes to the letter printer, even right after a receipt.
    dialogs.clear();
    f.cmdPrintScreen->pressFromKeyboard();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(print::currentPrinterName(), s("Office"));
    EXPECT_EQ(paper.endDocCount(), 2);

    // The printed payment record goes to the letter printer, and so does Print Screen after it.
    lookUp(f, "1");
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdPrintPaymentInfo->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Printing Complete")});
    EXPECT_EQ(paper.endDocCount(), 3);
    f.cmdPrintScreen->pressFromKeyboard();
    EXPECT_EQ(print::currentPrinterName(), s("Office"));
    EXPECT_EQ(paper.endDocCount(), 4);

    print::setPrinterSurfaceForTesting(nullptr);
    print::setInstalledPrintersForTesting(std::nullopt);
}

TEST_F(Window, SchoolByInstalmentsTwoAndThreeWithThreeInPenalty)
{
    insertBill(BillKind::RealEstate, s("     1"), s("000001"), {100, 10, 5, 50, 0, 0, 0, 200, 0},
               {{"Payment1", 70.0}, {"Payment2", 70.0}, {"Payment3", 60.0}, {"PenPayment1", 0.0},
                {"PenPayment2", 77.0}, {"PenPayment3", 66.0}, {"SPayFlag", s("I")}, {"Pay1Flag", s("F")}});
    t.connection().execute(s("UPDATE Millfile SET LatePayment1Date = ?, LatePayment2Date = ?, LatePayment3Date = ? "
                             "WHERE District = '01'"),
                           {QDate(2022, 3, 31), QDate(2022, 6, 30), QDate(2022, 6, 10)});
    core::setToday(QDate(2022, 6, 15));
    auto &f = instance<frmREReceivePayment>();
    lookUp(f, "1");
    EXPECT_FALSE(f.fraInstallments->isHidden());
    EXPECT_FALSE(f.chkPay1->isEnabled());
    EXPECT_EQ(f.chkPay2->Value(), 1); // the next unpaid instalment, ticked by itself
    EXPECT_EQ(f.txtInstDFP2->Text(), s("F"));
    EXPECT_EQ(f.txtInstDFP3->Text(), s("P"));
    EXPECT_EQ(f.txtPayment3->Text(), s("$66.00"));
    EXPECT_EQ(f.lblInstPeriod->Caption(), s("FACE"));
    EXPECT_EQ(f.paymentBackColor(2), QColor(0, 255, 0));
    f.chkCounty->setValue(0);
    f.chkTwp->setValue(0);
    f.chkPay3->setValue(1);
    EXPECT_EQ(f.txtAmount->Text(), s("$136.00"));
    // Unticking instalment 2 takes 3 with it; ticking them again in order works.
    f.chkPay2->setValue(0);
    EXPECT_EQ(f.chkPay3->Value(), 0);
    f.chkPay2->setValue(1);
    f.chkPay3->setValue(1);
    fill(f, s("136"));
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);

    db::Recordset r = receipts(BillKind::RealEstate);
    ASSERT_EQ(r.recordCount(), 1);
    const std::pair<const char *, const char *> money[] = {
        {"School", "130"}, {"DSchool", "0"}, {"PSchool", "6"}, {"Sch1Face", "0"}, {"DSch1Face", "0"},
        {"PSch1Face", "0"}, {"Payment1", "0"}, {"Payment2", "70"}, {"Payment3", "60"}, {"PenPayment1", "0"},
        {"PenPayment2", "0"}, {"PenPayment3", "6"}, {"County", "0"}, {"Twp", "0"}, {"Overage", "0"}};
    for (const auto &[col, value] : money)
        EXPECT_EQ(r.field(s(col)).toMoney(), m(value)) << col;
    const std::pair<const char *, const char *> flags[] = {
        {"SPayFlag", "I"}, {"Pay1Flag", " "}, {"Pay2Flag", "F"}, {"Pay3Flag", "P"}, {"CPayFlag", " "}};
    for (const auto &[col, value] : flags)
        EXPECT_EQ(r.field(s(col)).toString(), s(value)) << col;
    EXPECT_EQ(masterFlag(BillKind::RealEstate, "SPayFlag"), s("I"));
    EXPECT_EQ(masterFlag(BillKind::RealEstate, "Pay1Flag"), s("F"));
    EXPECT_EQ(masterFlag(BillKind::RealEstate, "Pay2Flag"), s("F"));
    EXPECT_EQ(masterFlag(BillKind::RealEstate, "Pay3Flag"), s("P"));
    EXPECT_EQ(masterFlag(BillKind::RealEstate, "CPayFlag"), s(" "));
}

struct ToleranceCase
{
    const char *name;
    BillKind kind;
    const char *delta;   ///< amount received minus amount due
    int answer;          ///< to the tolerance question (0: none asked)
    const char *question;
    const char *overage, *refund;
    bool written;
};

struct Tolerances : Window, ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(Tolerances, OverageUnderageRefundAndRefusal)
{
    const ToleranceCase &c = GetParam();
    insertStandardBill(c.kind);
    ReceivePaymentForm &f = open(c.kind);
    lookUp(f, "1");
    f.chkTwp->setValue(0);
    f.chkSchool->setValue(0);
    const Money due = *payments::readAmount(f.txtCTotal->Text());
    fill(f, (due + m(c.delta)).toString(2));
    dialogs.answer(mb::Yes);
    if (c.answer)
        dialogs.answer(c.answer);
    if (c.written && !Money::parse(s(c.refund))->isZero()) {
        dialogs.drive([](Form &w) {
            auto &r = static_cast<RefundForm &>(w);
            r.txtDesc1->setText(s("OVERPAID"));
            r.cmdApplyRefund_Click();
        });
        dialogs.answer(mb::OK); // the whole refund applied
    }
    dialogs.answer(mb::OK); // "Payment Received", the refusal or "Payment NOT applied."
    accept(f);
    if (*c.question) {
        EXPECT_TRUE(dialogs.texts().contains(s(c.question))) << dialogs.texts().join(s(" | ")).toStdString();
    }
    const db::Recordset r = receipts(c.kind);
    ASSERT_EQ(r.recordCount(), c.written ? 1 : 0);
    EXPECT_EQ(counter(c.kind), c.written ? 2 : 1);
    EXPECT_EQ(masterFlag(c.kind, "CPayFlag"), c.written ? s("D") : s(" "));
    if (c.written) {
        EXPECT_EQ(r.field(u"Overage").toMoney(), m(c.overage));
        EXPECT_EQ(r.field(u"Refund").toMoney(), m(c.refund));
        EXPECT_FALSE(f.billShown());
        if (!m(c.refund).isZero()) {
            const db::Recordset refunds =
                t.connection().query(s("SELECT * FROM %1").arg(data::info(c.kind).refund));
            ASSERT_EQ(refunds.recordCount(), 1);
            EXPECT_EQ(refunds.field(u"RecNum").toString(), r.field(u"Recnum").toString());
        }
    } else {
        EXPECT_TRUE(f.billShown()); // the bill stays on screen
        EXPECT_FALSE(f.ButtonPressed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Receive, Tolerances,
    ::testing::Values(
        ToleranceCase{"REExact", BillKind::RealEstate, "0", 0, "", "0", "0", true},
        ToleranceCase{"REOverageInside", BillKind::RealEstate, "1.00", mb::Yes,
                      "Do you want to apply an overage of  $1.00 ?", "1", "0", true},
        ToleranceCase{"RERefundBeyond", BillKind::RealEstate, "1.01", mb::Yes,
                      "Do you want to apply a refund of $1.01 ?", "0", "1.01", true},
        ToleranceCase{"REUnderage", BillKind::RealEstate, "-1.00", mb::Yes,
                      "Do you want to apply an underage of  -$1.00 ?", "-1", "0", true},
        ToleranceCase{"REOutsideRefused", BillKind::RealEstate, "-1.01", 0,
                      "Payment must be within $1.00 of total due.", "0", "0", false},
        ToleranceCase{"REOverageDeclined", BillKind::RealEstate, "0.50", mb::No, "Payment NOT applied.", "0", "0",
                      false},
        ToleranceCase{"PCExact", BillKind::PerCapita, "0", 0, "", "0", "0", true},
        ToleranceCase{"PCRefundBeyond", BillKind::PerCapita, "5", mb::Yes,
                      "Do you want to apply a refund of $5.00 ?", "0", "5", true},
        ToleranceCase{"PCUnderage", BillKind::PerCapita, "-0.5", mb::Yes,
                      "Do you want to apply an underage of  -$0.50 ?", "-0.5", "0", true},
        ToleranceCase{"PCOutsideRefused", BillKind::PerCapita, "-2", 0, "Payment must be within $1.00 of total due.",
                      "0", "0", false}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_P(BothWindows, AFailureInTheMiddleOfAcceptLeavesTheDatabaseAsItWas)
{
    const BillKind kind = GetParam();
    const data::KindInfo &k = data::info(kind);
    insertStandardBill(kind);
    t.connection().execute(s("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                               .arg(k.receipt));
    ReceivePaymentForm &f = open(kind);
    lookUp(f, "1");
    fill(f, f.txtAmount->Text());
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(mb::iconOf(dialogs.shown()[1].style), mb::Critical);
    EXPECT_TRUE(dialogs.shown()[1].text.contains(s("disk full")));
    EXPECT_EQ(receipts(kind).recordCount(), 0);
    EXPECT_EQ(counter(kind), 1);
    EXPECT_EQ(masterFlag(kind, "CPayFlag"), s(" "));
    EXPECT_TRUE(f.billShown());
    EXPECT_FALSE(f.ButtonPressed);
}

TEST_P(BothWindows, ReceiptCounterAt9999IsTakenAndAt10000Refused)
{
    const BillKind kind = GetParam();
    const data::KindInfo &k = data::info(kind);
    insertStandardBill(kind);
    insertStandardBill(kind, s("     2"), s("000002"));
    t.connection().execute(s("UPDATE %1 SET ReceiptNum = 9999").arg(k.receiptNum));
    ReceivePaymentForm &f = open(kind);
    lookUp(f, "1");
    fill(f, f.txtAmount->Text());
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    ASSERT_EQ(receipts(kind).recordCount(), 1);
    EXPECT_EQ(receipts(kind).field(u"Recnum").toString(), s("202204159999"));
    EXPECT_EQ(counter(kind), 10000);

    lookUp(f, "2");
    fill(f, f.txtAmount->Text());
    dialogs.clear();
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[1].text, data::receiptCounterFullMessage());
    EXPECT_EQ(dialogs.shown()[1].title, s("Receive Payment"));
    EXPECT_EQ(receipts(kind).recordCount(), 1);
    EXPECT_EQ(counter(kind), 10000);
    EXPECT_EQ(masterFlag(kind, "CPayFlag", "     2"), s(" "));
    EXPECT_TRUE(f.billShown());
}

TEST_P(BothWindows, TheAmountsFollowTheDateStoredInTheReceipt)
{
    const BillKind kind = GetParam();
    insertStandardBill(kind);
    ReceivePaymentForm &f = open(kind);
    lookUp(f, "1");
    f.chkTwp->setValue(0);
    f.chkSchool->setValue(0);
    // A penalty-period date typed after "Change Date", Accept pressed without leaving the box.
    f.cmdDate_Click();
    f.ButtonPressed = true;
    f.txtDate->setText(s("7/5/2022"));
    f.ButtonPressed = false;
    const QString penaltyDue = kind == BillKind::RealEstate ? s("126.50") : s("16.50");
    fill(f, penaltyDue);
    dialogs.answer(mb::Yes).answer(mb::OK);
    accept(f);
    EXPECT_EQ(dialogs.texts(), (QStringList{s("Are you sure you want to receive this payment?"), s("Payment Received")}));
    const db::Recordset r = receipts(kind);
    ASSERT_EQ(r.recordCount(), 1);
    EXPECT_EQ(r.field(u"RDate").toDate(), QDate(2022, 7, 5));
    EXPECT_EQ(r.field(u"CPayFlag").toString(), s("P"));
    const bool re = kind == BillKind::RealEstate;
    EXPECT_EQ(r.field(re ? u"PCounty" : u"PCPerCapita").toMoney(), re ? m("10") : m("1"));
    EXPECT_EQ(r.field(re ? u"DCounty" : u"DCPerCapita").toMoney(), Money());
    EXPECT_EQ(r.field(u"Overage").toMoney(), Money());
}

TEST_P(BothWindows, FieldChecksOnLeavingTheBoxes)
{
    const BillKind kind = GetParam();
    insertStandardBill(kind);
    ReceivePaymentForm &f = open(kind);
    lookUp(f, "1");
    const struct { const char *typed, *message; } amounts[] = {
        {"abc", "Invalid Payment Amount"}, {"", "Invalid Payment Amount"},
        {"-5", "Payment Amount Must Be Greater Than Zero"}, {"0", "Payment Amount Must Be Greater Than Zero"}};
    for (const auto &a : amounts) {
        dialogs.clear();
        dialogs.answer(mb::OK);
        f.txtAmount->setText(s(a.typed));
        f.txtAmount_LostFocus();
        ASSERT_EQ(dialogs.shown().size(), 1) << a.typed;
        EXPECT_EQ(dialogs.shown()[0].text, s(a.message));
        EXPECT_EQ(dialogs.shown()[0].title, s("Enter Payment Amount"));
    }
    f.txtAmount->setText(s("1500.5"));
    f.txtAmount_LostFocus();
    EXPECT_EQ(f.txtAmount->Text(), s("$1,500.50"));
    for (const auto &[typed, expanded] : {std::pair{"c", "CASH"}, {" mo ", "MONEY ORDER "}, {"chk", "chk"}}) {
        f.txtChecknum->setText(s(typed));
        f.txtChecknum_LostFocus();
        EXPECT_EQ(f.txtChecknum->Text(), s(expanded));
    }
    // A button pressed with the mouse keeps the box quiet.
    f.ButtonPressed = true;
    f.txtAmount->setText(s("abc"));
    f.txtAmount_LostFocus();
    f.ButtonPressed = false;
    // Accept checks it again: "o" becomes the owner's name only, "c" becomes CASH.
    f.txtPayor->setText(s("o"));
    f.txtChecknum->setText(s("c"));
    dialogs.clear();
    dialogs.answer(mb::OK);
    accept(f);
    EXPECT_EQ(f.txtPayor->Text(), s("SMITH JOHN"));
    EXPECT_TRUE(f.txtPAddr1->Text().isEmpty());
    EXPECT_EQ(f.txtChecknum->Text(), s("CASH"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("Invalid Payment Amount"));
    EXPECT_FALSE(f.ButtonPressed);
}

INSTANTIATE_TEST_SUITE_P(Receive, BothWindows, ::testing::Values(BillKind::RealEstate, BillKind::PerCapita),
                         [](const auto &row) { return kindName(row.param).toStdString(); });

// A driving window (query, scan) calls the lookup while the bill box still holds the
// focus: the lookup closes the box, the focus moves on, and the lookup must not run
// itself again through that box's LostFocus.
struct DrivenLookup : ::testing::TestWithParam<BillKind>
{
    test::TestDatabase t;
    ScriptedDialogs dialogs;
    void SetUp() override
    {
        core::setToday(QDate(2022, 4, 20));
        data::makeDemoDatabase(t.connection(), {data::MinDemoParcels, data::MinDemoPerCapita, 7});
        MainConnection.open(t.connectionString());
        CurrentTaxYear = s("2022");
    }
    void TearDown() override
    {
        for (Form *f : Form::loadedForms())
            f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MainConnection.close();
        core::setToday(QDate());
    }
};

TEST_P(DrivenLookup, WithTheFocusOnTheBillBoxShowsTheBillOnce)
{
    const data::KindInfo &k = data::info(GetParam());
    const QString bill = t.connection()
                             .scalar(s("SELECT BillNo FROM %1 WHERE AdjFlag = ' ' AND CPayFlag = ' ' AND %2 > 0 "
                                       "ORDER BY BillNo")
                                         .arg(k.master, k.levyLines.first().face))
                             .toString();
    ASSERT_FALSE(bill.isEmpty());
    ReceivePaymentForm &f = GetParam() == BillKind::RealEstate ? static_cast<ReceivePaymentForm &>(instance<frmREReceivePayment>())
                                                               : instance<frmPCReceivePayment>();
    f.Show();
    f.activateWindow();
    QApplication::setActiveWindow(&f);
    f.txtBillNo->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(f.txtBillNo->hasFocus());
    f.txtBillNo->setText(bill.trimmed());
    f.txtBillNo_LostFocus();
    EXPECT_TRUE(f.billShown());
    EXPECT_EQ(f.txtBillNo->Text(), bill);
    EXPECT_FALSE(f.txtName->Text().isEmpty());
    EXPECT_TRUE(f.cmdAccept->isEnabled());
    EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Receive, DrivenLookup, ::testing::Values(BillKind::RealEstate, BillKind::PerCapita),
                         [](const auto &row) { return kindName(row.param).toStdString(); });

} // namespace
