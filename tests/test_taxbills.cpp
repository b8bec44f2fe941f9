// The tax-bill runs, the mailer page, the relief notice and the coupons, on the
// recording surface, and one late real-estate bill through the "PDF File" printer.

#include "dates.h"
#include "drawingsurface.h"
#include "formcatalog.h"
#include "frmPCPrintTaxBills.h"
#include "frmREPrintTaxBills.h"
#include "mailerpage.h"
#include "printers.h"
#include "programtest.h"
#include "publicvariables.h"
#include "recordingsurface.h"
#include "taxbillrun.h"
#include "windowdriver.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using data::BillKind;
using taxbills::BillRunState;
using taxbills::TimeFrame;

// fromUtf16 is given no length here and reads up to the terminating zero, so the argument must be
// a terminated literal.
QString s(const char16_t *t)
{
    return QString::fromUtf16(t);
}

/// A six-character bill number as stored: right-aligned in blanks.
QString billNo(int n)
{
    // billNo(7) gives five blanks and a 7. A number of more than six digits would come back
    // longer, since rightJustified does not cut by default.
    return QString::number(n).rightJustified(6, u' ');
}

// The run tests take this count as the number of bills printed, which holds only while a bill
// draws this text once.
int tearLines(const RecordingSurface &page)
{
    return int(page.texts().filter(s(u"TEAR ALONG THIS LINE")).size());
}

// Copies the rotated texts in drawing order, so first() on the result is the one drawn first.
QList<DrawCommand> rotated(const RecordingSurface &page)
{
    QList<DrawCommand> out;
    for (const DrawCommand &c : page.commands())
        if (c.kind == DrawCommand::Kind::RotatedText)
            out << c;
    return out;
}

// Opens the program on a seeded test database and puts a recording surface in the printer's place.
// The PDF tests take that surface away again to reach the printer named in tbl_Printers.
class TaxBillsTest : public test::ProgramTest
{
protected:
    test::TestDatabase db;
    RecordingSurface page;

    void SetUp() override
    {
        ProgramTest::SetUp();
        // A fixed day keeps the results independent of the date on which the tests run.
        core::setToday(QDate(2022, 3, 1));
        db.seedMinimal();
        // The PDF tests depend on this row: once the recording surface is gone, Letter output goes
        // to the device named here.
        db.insert(s(u"tbl_Printers"), {{"PrinterType", s(u"Letter")}, {"DeviceName", s(u"PDF File")}});
        openProgram(db);
        print::setPrinterSurfaceForTesting(&page);
    }

    void TearDown() override
    {
        // The program was handed a pointer to page, a member of this fixture, so it has to let go
        // of it before the fixture is destroyed. After a PDF test the pointer is null already, and
        // setting it again changes nothing.
        print::setPrinterSurfaceForTesting(nullptr);
        ProgramTest::TearDown();
    }

    // Stores a master row in ZRMaster with enough columns for a bill to print; extra supplies the
    // columns a test is about. The row goes in through MainConnection, so the program must be open
    // by then.
    void addBill(const QString &number, std::initializer_list<std::pair<const char *, db::Value>> extra = {})
    {
        db::Row row;
        row.set(s(u"BillNo"), number);
        // The blanks of the stored number become zeros: "    12" gives Control 000012, while
        // A00001 fills its six places and stays as it is. The mark lines expected below show this
        // form.
        row.set(s(u"Control"), number.trimmed().rightJustified(6, u'0'));
        row.set(s(u"District"), s(u"01"));
        row.set(s(u"Ward"), s(u"1"));
        row.set(s(u"Name"), s(u"Owner ") + number.trimmed());
        row.set(s(u"City"), s(u"Elm Hollow"));
        row.set(s(u"County"), 100.0);
        for (const auto &[column, value] : extra)
            row.set(QString::fromLatin1(column), value);
        MainConnection.insert(s(u"ZRMaster"), row);
    }

    /// OK on the real-estate window with the mailers box and start bill given.
    frmREPrintTaxBills &runRE(const QString &mailers, const QString &start = QString(), bool printAddr = false)
    {
        // Only the three controls set here are overwritten. A test that needs other options, such
        // as late bills or coupons, sets them on the same instance first. Answers for the expected
        // dialogs must be queued before the call.
        frmREPrintTaxBills &w = instance<frmREPrintTaxBills>();
        w.txtBillNo->setText(start);
        w.txtNumberOfMailers->setText(mailers);
        w.chkPrintAddr->setValue(printAddr ? 1 : 0);
        w.cmdOK_Click();
        return w;
    }
};

// ---- Mailer page ----

TEST(MailerPage, MarkLine)
{
    // Each row varies what decides the two optional endings. The sequence 100 appears unless the
    // run is in bill order, and H/F appears only for a late real-estate bill whose flag is A: the
    // early bill and the per-capita bill carry the same flag and go without.
    const struct
    {
        const char *name;
        BillKind kind;
        TimeFrame frame;
        bool byBillNo;
        const char *hf;
        const char16_t *expected;
    } rows[] = {
        {"re_late_zip_hf", BillKind::RealEstate, TimeFrame::Late, false, "A", u"07-2-001234 L RE    123  100  H/F"},
        {"re_early_no_hf_mark", BillKind::RealEstate, TimeFrame::Early, false, "A", u"07-2-001234 E RE    123  100"},
        {"re_late_bill_order", BillKind::RealEstate, TimeFrame::Late, true, "", u"07-2-001234 L RE    123"},
        {"pc_never_hf", BillKind::PerCapita, TimeFrame::Late, false, "A", u"07-2-001234 L PC    123  100"},
    };
    for (const auto &row : rows) {
        // A fresh state for each row, so no setting is carried over from the row before.
        BillRunState state;
        state.kind = row.kind;
        state.timeFrame = row.frame;
        state.byBillNo = row.byBillNo;
        state.mailerSequence = 100;
        // The bill number keeps its padding in the mark: "RE", one blank and "   123" make the
        // four blanks seen in the expected texts.
        state.masterRows = db::Recordset::fromParts({s(u"District"), s(u"Ward"), s(u"Control"), s(u"BillNo")},
                                                    {{s(u"07"), s(u"2"), s(u"001234"), s(u"   123")}});
        // The flag is given in the bill row alone; the master row above has no such column, so H/F
        // can come only from here.
        state.billRow = db::Recordset::fromParts({s(u"HFFlag")}, {{QString::fromLatin1(row.hf)}});
        EXPECT_EQ(taxbills::MailerMarkLine(state), QString::fromUtf16(row.expected)) << row.name;
    }
}

TEST(MailerPage, FullNameFromParts)
{
    // 26 + 1 + 23 = 50 characters: what remains of the last row's name, with 23 of its 30 b's
    // kept.
    const QString fifty = QString(26, u'a') + u' ' + QString(23, u'b');
    const struct
    {
        const char *name;
        db::Value prefix, first, middle, last, suffix;
        QString expected;
    } rows[] = {
        {"first_last", {}, s(u"Jane"), {}, s(u"Doe"), {}, s(u"JANE DOE")},
        {"blank_prefix_null_middle_suffix", s(u"   "), s(u"Jane"), {}, s(u"Doe"), s(u"Jr"), s(u"JANE DOE JR")},
        {"every_part_trimmed", s(u" Dr "), s(u" Jane"), s(u"Q "), s(u"Doe"), s(u" "), s(u"DR JANE Q DOE")},
        {"inner_blanks_stay", {}, s(u"Mary  Ann"), {}, s(u"Smith"), {}, s(u"MARY  ANN SMITH")},
        // 26 + 1 + 30 characters: cut after the fiftieth.
        {"longer_than_50_cut", {}, QString(26, u'a'), {}, QString(30, u'b'), {}, fifty.toUpper()},
    };
    // A null part or one of blanks only must add neither text nor a separating blank, or the
    // second row would show two blanks between JANE and DOE. Blanks inside a part are left alone,
    // and the result is in capitals.
    for (const auto &row : rows) {
        const db::Recordset address =
            db::Recordset::fromParts({s(u"Prefix"), s(u"FName"), s(u"MName"), s(u"LName"), s(u"Suffix")},
                                     {{row.prefix, row.first, row.middle, row.last, row.suffix}});
        EXPECT_EQ(taxbills::BuildFullName(address), row.expected) << row.name;
    }
}

// ---- Runs ----

TEST_F(TaxBillsTest, NumberOfMailersLimitsTheBillsPrinted)
{
    // With five bills stored, a limit of 2 or 3 visibly cuts the run short, while -1 runs through
    // to the last one.
    for (int n = 1; n <= 5; ++n)
        addBill(billNo(n));
    const struct
    {
        const char *mailers;
        int bills;
    } rows[] = {
        {"2.5", 2}, // halves round to even
        {"2.6", 3},
        {"-1", 5}, // never equals the count: every bill from the start bill
        {"0", 0},  // an empty document, still "Printing Complete."
    };
    for (const auto &row : rows) {
        // The surface and the dialog record both outlast a single run, so they are emptied here;
        // otherwise the counts below would include the rows before.
        page.Cls();
        dialogs.clear();
        dialogs.answer(mb::OK);
        runRE(QString::fromLatin1(row.mailers));
        EXPECT_EQ(tearLines(page), row.bills) << row.mailers;
        EXPECT_EQ(dialogs.texts(), QStringList{s(u"Printing Complete.")}) << row.mailers;
    }
}

TEST_F(TaxBillsTest, StartBillIsMatchedOnTrimmedText)
{
    // Stored as "    11" to "    13", while the test types a bare 12: the two agree only once the
    // blanks are trimmed.
    for (int n = 11; n <= 13; ++n)
        addBill(billNo(n));
    dialogs.answer(mb::OK);
    // The address option is needed here because the mark line read below belongs to the mailer
    // page.
    frmREPrintTaxBills &w = runRE(s(u"1"), s(u"12"), true);
    const QStringList marks = page.texts().filter(s(u" E RE "));
    ASSERT_EQ(marks.size(), 1);
    // Five blanks follow RE: one separator and the four that pad 12 to six places. No sequence
    // number follows, as the run is in bill order.
    EXPECT_EQ(marks.first(), s(u"01-1-000012 E RE     12"));
    EXPECT_TRUE(w.txtBillNo->Text().isEmpty()); // emptied after the run
    EXPECT_EQ(w.runState().mailerSequence, 2);  // one row passed over, one printed

    dialogs.clear();
    page.Cls();
    dialogs.answer(mb::OK);
    // No bill 99 is stored, so the run has to stop before it draws anything.
    runRE(s(u"1"), s(u"99"));
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().first().text, s(u"Start Bill Number does not exist"));
    EXPECT_EQ(dialogs.shown().first().title, s(u"Enter Start Bill Number"));
    EXPECT_TRUE(page.commands().isEmpty());
    // The box is emptied after a refused start bill as well as after a finished run.
    EXPECT_TRUE(w.txtBillNo->Text().isEmpty());
}

TEST_F(TaxBillsTest, MailersBoxRefusals)
{
    // With a bill there to print, an empty page can only come from the refusal.
    addBill(billNo(1));
    // Three blanks count as something typed: they get the numeric message, and only a truly empty
    // box gets the one about a missing number.
    const std::pair<const char16_t *, const char16_t *> cases[] = {{u"", u"Number Of Mailers Must Be Specified"},
                                                                   {u"   ", u"Number Of Mailers Must Be Numeric"},
                                                                   {u"two", u"Number Of Mailers Must Be Numeric"}};
    for (const auto &[typed, message] : cases) {
        dialogs.clear();
        dialogs.answer(mb::OK);
        runRE(QString::fromUtf16(typed));
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown().first().text, s(message)) << '"' << QString::fromUtf16(typed).toStdString() << '"';
        EXPECT_TRUE(page.commands().isEmpty());
    }
}

TEST_F(TaxBillsTest, IntegrityStopEndsTheJobWithTheBillsDrawn)
{
    // Bills 1 and 2 are drawn, bill 3 claims an adjustment that has no row, and bill 4 must not be
    // reached. The limit of 99 lies above the four bills and so plays no part.
    addBill(billNo(1));
    addBill(billNo(2));
    addBill(billNo(3), {{"AdjFlag", s(u"A")}}); // no ZRAdjust row
    addBill(billNo(4));
    dialogs.answer(mb::OK);
    runRE(s(u"99"));
    EXPECT_EQ(tearLines(page), 2);
    // The document is ended rather than killed, which keeps the two bills already drawn.
    EXPECT_EQ(page.endDocCount(), 1);
    EXPECT_EQ(page.killDocCount(), 0);
    ASSERT_EQ(dialogs.shown().size(), 1); // no completion message
    EXPECT_EQ(dialogs.shown().first().title, s(u"Database Integrity Error"));
    // Only the icon part of the style is compared, so this check says nothing about the buttons.
    EXPECT_EQ(mb::iconOf(dialogs.shown().first().style), int(mb::Critical));
    // The stop unloads the window, so the reference runRE returns must not be used after such a
    // run.
    EXPECT_FALSE(isLoaded<frmREPrintTaxBills>());
}

TEST_F(TaxBillsTest, BillRowAndAddressRowComeFromTheLatestRows)
{
    // Both flags send the pickers to the side tables. The master's own HFFlag is blank, so an A in
    // the result must come from an adjustment.
    addBill(billNo(7), {{"AdjFlag", s(u"A")}, {"CAddrFlag", s(u"A")}, {"HFFlag", s(u" ")}});
    // Adjustment 1 has County 50 and a blank flag, adjustment 2 has County 100 and the flag A.
    for (int adj = 1; adj <= 2; ++adj)
        db.insert(
            s(u"ZRAdjust"),
            {{"BillNo", billNo(7)}, {"AdjNo", adj}, {"County", 50.0 * adj}, {"HFFlag", adj == 2 ? s(u"A") : s(u" ")}});
    for (int id = 1; id <= 2; ++id)
        db.insert(s(u"ZRAddress"), {{"BillNo", billNo(7)}, {"AddrID", id}, {"Name", s(u"Name %1").arg(id)}});
    // The state is filled by hand and the two pickers are called directly, without a window or a
    // print run.
    BillRunState state;
    state.masterRows = MainConnection.query(s(u"SELECT * FROM ZRMaster"));
    QString stop;
    // These are assertions that end the test, because the checks below read rows that are only
    // there once both calls have succeeded.
    ASSERT_TRUE(taxbills::PickBillRow(MainConnection, state, stop));
    ASSERT_TRUE(taxbills::PickAddressRow(MainConnection, state, stop));
    // 50 × 2 = 100 rules out adjustment 1 with its 50. The master row also has 100, so it is the
    // flag on the next line that tells adjustment 2 from the master.
    EXPECT_EQ(state.billRow["County"].toMoney(), core::Money::fromDollars(100));
    EXPECT_EQ(state.billRow["HFFlag"].toString(), s(u"A"));
    EXPECT_EQ(state.addressRow["Name"].toString(), s(u"Name 2"));
    EXPECT_EQ(state.masterRows["Name"].toString(), s(u"Owner 7")); // the master row stays as it was
}

TEST_F(TaxBillsTest, LateBillingBatchPrintsEveryBillThatPasses)
{
    // The early date is the cutoff day itself: a change made on that day must still count as not
    // later than the late billing.
    const QDate late(2010, 1, 5), early(2006, 6, 15);
    addBill(s(u"A00001"));                        // an added bill
    addBill(billNo(2), {{"CAddrFlag", s(u"A")}}); // moved after the late billing
    addBill(billNo(3), {{"CAddrFlag", s(u"A")}}); // change on or before 06/15/2006
    addBill(billNo(4), {{"CAddrFlag", s(u"A")}}); // name differs from the late-bill address
    addBill(billNo(5));                           // no change
    // Bill 2 passes: its date is late, its name equals the late-bill name and only the street
    // differs. Bill 3 fails on the date alone, bill 4 on the name alone.
    for (int n = 2; n <= 4; ++n) {
        db.insert(s(u"ZRAddress"), {{"BillNo", billNo(n)},
                                    {"AddrID", 1},
                                    {"Name", s(u"New Owner")},
                                    {"Addr1", s(u"2 New St")},
                                    {"ADate", n == 3 ? early : late}});
        db.insert(s(u"ZRLateBillAddress"),
                  {{"Billno", billNo(n)}, {"Name", n == 4 ? s(u"Other") : s(u"New Owner")}, {"Addr1", s(u"1 Old St")}});
    }
    frmREPrintTaxBills &w = instance<frmREPrintTaxBills>();
    // Far above the number of bills, so the limit cannot be what keeps a bill out.
    w.txtNumberOfMailers->setText(s(u"99999"));
    w.chkPrintAddr->setValue(1);
    // The batch is started through run instead of the OK button, and no dialog answer is queued
    // because none is expected.
    w.run(windows::Batch::LateBilling);
    const QStringList marks = page.texts().filter(s(u" E RE "));
    // Bill 2 comes first although A00001 was stored before it: in bill-number order the leading
    // blanks sort ahead of the letter.
    EXPECT_EQ(marks, (QStringList{s(u"01-1-000002 E RE      2"), s(u"01-1-A00001 E RE A00001")}));
    // Unlike a run started with OK, the batch shows no completion message, and it closes its
    // window by itself.
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_FALSE(isLoaded<frmREPrintTaxBills>());
}

TEST_F(TaxBillsTest, ReliefNoticeOnlyForApprovedExclusionRotatedAtTwips)
{
    // One approved flag and one null flag, so the same run shows a mailer page with the notice and
    // one without.
    addBill(billNo(1), {{"HFFlag", s(u"A")}});
    addBill(billNo(2), {{"HFFlag", db::Value()}});
    dialogs.answer(mb::OK);
    runRE(s(u"2"), QString(), true);
    QList<DrawCommand> first, second;
    // Page 1 is the first bill's mailer page; everything rotated on a later page lands in second.
    // Its count of one therefore also shows that the bill sheets themselves draw no rotated text.
    for (const DrawCommand &c : rotated(page))
        (c.page == 1 ? first : second) << c;
    ASSERT_EQ(first.size(), 7);
    EXPECT_EQ(first.first().text, s(u"NOTICE OF PROPERTY TAX RELIEF"));
    EXPECT_EQ(first.first().font.name.toUpper(), s(u"ARIAL BLACK"));
    // Positions are in twips, 1440 to the inch: y 12240 is 8.5 inches down the page. The angle of
    // 180 turns the text upside down.
    EXPECT_DOUBLE_EQ(first.first().x1, 8160);
    EXPECT_DOUBLE_EQ(first.first().y1, 12240);
    EXPECT_DOUBLE_EQ(first.first().angle, 180);
    EXPECT_DOUBLE_EQ(first.first().font.size, 12);
    ASSERT_EQ(second.size(), 1); // the accessibility line alone
    EXPECT_TRUE(second.first().text.startsWith(s(u"If the tax office is not accessible")));
    EXPECT_DOUBLE_EQ(second.first().x1, 10440);
    EXPECT_DOUBLE_EQ(second.first().y1, 9600);
    EXPECT_DOUBLE_EQ(second.first().font.size, 10);
}

TEST_F(TaxBillsTest, PerCapitaRunSetsPortraitLetter)
{
    // The statement changes only the table; reloadDistrict makes the open program read the new
    // value.
    MainConnection.execute(s(u"UPDATE Millfile SET BillCountyPC = 'E'"));
    reloadDistrict();
    // Written out here because addBill stores its rows in ZRMaster, the real-estate table.
    MainConnection.insert(s(u"PCMaster"), db::Row()
                                              .set(s(u"BillNo"), billNo(1))
                                              .set(s(u"Control"), s(u"000001"))
                                              .set(s(u"District"), s(u"01"))
                                              .set(s(u"Ward"), s(u"1"))
                                              .set(s(u"CPerCapita"), 10.0));
    // The surface starts with the opposite of what is expected, so portrait and letter can only
    // have been set by the run.
    page.setOrientation(PageOrientation::Landscape);
    page.setPaperSize(Paper::Legal);
    dialogs.answer(mb::OK);
    frmPCPrintTaxBills &w = instance<frmPCPrintTaxBills>();
    w.txtNumberOfMailers->setText(s(u"1"));
    w.cmdOK_Click();
    EXPECT_EQ(page.Orientation(), PageOrientation::Portrait);
    EXPECT_EQ(page.PaperSize(), Paper::Letter);
    EXPECT_EQ(tearLines(page), 1);
    // The lower copy begins 500 twips above the middle of the letter page.
    const DrawCommand *tear = nullptr;
    // The loop keeps the last match, which is the only one, as the count of one above has shown.
    for (const DrawCommand &c : page.commands())
        if (c.text.contains(s(u"TEAR ALONG")))
            tear = &c;
    ASSERT_TRUE(tear);
    // A letter page is 11 × 1440 = 15840 twips high, so its middle lies at 7920.
    EXPECT_LT(tear->y1, 15840 / 2);
    EXPECT_EQ(dialogs.texts(), QStringList{s(u"Printing Complete.")});
}

TEST_F(TaxBillsTest, HandOverFillsTheBoxesAndPrintsNothing)
{
    addBill(billNo(123));
    // showBill finds its windows through these registrations. They are shared beyond this test,
    // hence the clearing at the end.
    formcatalog::registerWindowEntries();
    for (bool fromQuery : {false, true}) {
        ASSERT_TRUE(windows::showBill(windows::BillWindow::TaxBill, BillKind::RealEstate, billNo(123), fromQuery));
        frmREPrintTaxBills &w = instance<frmREPrintTaxBills>();
        // The number arrives with its padding, exactly as it was handed over.
        EXPECT_EQ(w.txtBillNo->Text(), billNo(123));
        EXPECT_EQ(w.txtNumberOfMailers->Text(), s(u"1"));
        // The real-estate taxpayer query leaves the focus where it was.
        EXPECT_EQ(w.focusWidget() == w.cmdOK, !fromQuery) << fromQuery;
        // The first pass leaves the focus on OK. Without moving it back, the second pass would
        // find it there and could not show that the query left it alone.
        w.txtBillNo->setFocus();
    }
    EXPECT_TRUE(page.commands().isEmpty());
    EXPECT_TRUE(dialogs.shown().isEmpty());
    windows::clearRegistrations();
}

TEST_F(TaxBillsTest, StarInTheEmptyBillBoxOpensTheScanWindow)
{
    int scans = 0;
    // A counter stands in for the scan window. It refers to a local variable, so the registration
    // has to be cleared before the test returns.
    windows::setToolWindow(windows::ToolWindow::Scan, BillKind::PerCapita, [&] { ++scans; });
    frmPCPrintTaxBills &w = instance<frmPCPrintTaxBills>();
    w.Show();
    // The keys must reach the box as typed input, so the window is shown and the box focused
    // first.
    w.txtBillNo->setFocus();
    QTest::keyClicks(w.txtBillNo, s(u"*"));
    EXPECT_EQ(scans, 1);
    // The star that opens the scan window is swallowed and not left in the box.
    EXPECT_TRUE(w.txtBillNo->Text().isEmpty());
    QTest::keyClicks(w.txtBillNo, s(u"a*"));
    EXPECT_EQ(scans, 1); // after other characters it is an ordinary character
    // The small a is turned into a capital on entry.
    EXPECT_EQ(w.txtBillNo->Text(), s(u"A*"));
    windows::clearRegistrations();
}

// A coupon line prints its leading words alone for a null amount or date, as it stands
// for a zero amount ("$.00").
TEST_F(TaxBillsTest, ACouponLineOfANullAmountOrDatePrintsItsLeadingWordsAlone)
{
    // The second payment date is null, so the same run prints coupons with a date and one without.
    MainConnection.execute(s(u"UPDATE Millfile SET BillCounty = 'L', LatePayment1Date = ?, LatePayment2Date = ?, "
                             u"LatePayment3Date = ? WHERE District = '01'"),
                           {QDate(2022, 9, 5), db::Value(), QDate(2022, 11, 5)});
    reloadDistrict();
    // Between them the three payments cover an amount, a null and a zero, and the two penalties
    // cover an amount below one dollar and a null.
    addBill(billNo(123), {{"Payment1", 100.0},
                          {"Payment2", db::Value()},
                          {"Payment3", 0.0},
                          {"PenPayment2", 0.5},
                          {"PenPayment3", db::Value()}});
    // Set before runRE, which leaves these two options untouched.
    frmREPrintTaxBills &w = instance<frmREPrintTaxBills>();
    w.optBillLate->setValue(true);
    w.chkPrintCoupons->setValue(1);
    dialogs.answer(mb::OK);
    runRE(s(u"1"));
    ASSERT_EQ(dialogs.texts(), QStringList{s(u"Printing Complete.")});
    QStringList lines;
    // Collects the coupon lines in drawing order, so the comparison also fixes the order of lines
    // and coupons.
    for (const QString &text : page.texts())
        if (text.startsWith(u"Face Amount") || text.startsWith(u"Penalty @") || text.startsWith(u"Due") ||
            text.startsWith(u"After"))
            lines << text;
    // The first coupon has no penalty lines. In the second, the null date leaves "Due " and "After
    // " bare, and 0.5 prints as $.50 without a leading zero. In the third, the zero payment gives
    // $.00 while the null penalty gives nothing.
    EXPECT_EQ(lines.join(u'|').toStdString(),
              "Due September 05, 2022|Face Amount $100.00|"
              "Due |Face Amount |After |Penalty @ $.50|"
              "Due November 05, 2022|Face Amount $.00|After November 05, 2022|Penalty @ ");
}

// ---- A real PDF ----

TEST_F(TaxBillsTest, LateBillWithCouponsAndReliefNoticeToPdf)
{
    if (QStandardPaths::findExecutable(s(u"pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Sends the PDF into a temporary folder that is removed with the test, so the file count below
    // sees this run alone.
    setEnv("TAXCOLLECTOR_PDFFOLDER", folder.path().toUtf8());
    // Without the recording surface the run prints through the real "PDF File" printer.
    print::setPrinterSurfaceForTesting(nullptr);
    MainConnection.execute(s(u"UPDATE Millfile SET BillCounty = 'L', LatePayment1Date = ?, LatePayment2Date = ?, "
                             u"LatePayment3Date = ? WHERE District = '01'"),
                           {QDate(2022, 9, 5), QDate(2022, 10, 5), QDate(2022, 11, 5)});
    reloadDistrict();
    // The street is stored with a trailing blank, and the text expected below has the comma
    // directly after St, so the blank must be trimmed before the parts are joined.
    MainConnection.execute(s(u"UPDATE tbl_County SET Addr2 = ?, City = ?, State = ?, ZipCode = ?"),
                           {s(u"2 North Market St "), s(u"Brelwick"), s(u"PA"), s(u"17401")});
    addBill(billNo(123), {{"HFFlag", s(u"A")},
                          {"Payment1", 100.0},
                          {"Payment2", 100.0},
                          {"Payment3", 100.5},
                          {"PenPayment2", 110.0},
                          {"PenPayment3", 110.55}});
    frmREPrintTaxBills &w = instance<frmREPrintTaxBills>();
    w.optBillLate->setValue(true);
    w.chkPrintCoupons->setValue(1);
    dialogs.answer(mb::OK);
    runRE(s(u"1"), QString(), true);
    ASSERT_EQ(dialogs.texts(), QStringList{s(u"Printing Complete.")});

    const QStringList files = QDir(folder.path()).entryList({s(u"*.pdf")});
    ASSERT_EQ(files.size(), 1);
    QProcess p;
    // -layout keeps the words in their places on the page, and the final "-" sends the text to
    // standard output instead of a file.
    p.start(s(u"pdftotext"), {s(u"-layout"), QDir(folder.path()).filePath(files.first()), s(u"-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    // pdftotext lays the words out by their places: blanks between them are compared as one.
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    const QString words = text.simplified();
    // The expected texts are simplified like the page text, since some of them, such as the mark
    // line, hold runs of blanks themselves.
    for (const char16_t *expected : {u"01-1-000123 L RE    123  H/F",
                                     u"OFFICIAL REAL ESTATE TAX BILL",
                                     u"Forwarding Service",
                                     u"OWNER 123",
                                     u"BILL #    123",
                                     u"PAYMENT #1",
                                     u"Due September 05, 2022",
                                     u"Face Amount $100.00",
                                     u"Face Amount $100.50",
                                     u"Penalty @ $110.55",
                                     u"1st installment by 09/05/2022",
                                     u"After November 05, 2022",
                                     u"or none accepted by resolution!",
                                     u"NOTICE OF PROPERTY TAX RELIEF",
                                     u"If you are paying by installments, please use the coupons printed above",
                                     u"TAX NOTICE FOR TAX YEAR",
                                     u"COUNTY 4.500 ML",
                                     u"TOTAL TAX DUE",
                                     u"2 North Market St, Brelwick, PA. 17401",
                                     u"100.00",
                                     u"TAXPAYER OR MORTGAGE HOLDER COPY",
                                     u"TAX COLLECTOR COPY"})
        EXPECT_TRUE(words.contains(QString::fromUtf16(expected).simplified()))
            << QString::fromUtf16(expected).toStdString() << "\n"
            << text.toStdString();
    // pdftotext closes each page with a form feed, so the count of these equals the count of
    // pages.
    EXPECT_EQ(text.count(u'\f'), 3); // mailer page, the two copies, the coupons
}

// A run long enough to be painted in parts: the file's pages are the run's pages, each
// bill's in its place.
TEST_F(TaxBillsTest, ALongRunToPdfKeepsEveryPageInItsOrder)
{
    if (QStandardPaths::findExecutable(s(u"pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    constexpr int Bills = 15;
    // Bills 101 to 115, each owner named after the number, which lets a page be recognised by its
    // text alone.
    for (int n = 1; n <= Bills; ++n)
        addBill(billNo(100 + n));
    // The owner named on each page, as the run draws it.
    const auto owners = [](const QString &pageText) {
        // The name is stored as "Owner 101" and drawn in capitals, hence the pattern.
        static const QRegularExpression owner(s(u"OWNER (\\d+)"));
        QStringList out;
        for (auto it = owner.globalMatch(pageText); it.hasNext();)
            out << it.next().captured(1);
        // An owner named several times on a page counts once. Pages that name two different owners
        // would still give two numbers and fail the comparison.
        out.removeDuplicates();
        return out.join(u' ');
    };
    // The first run goes to the recording surface and supplies the expected pages; the second
    // repeats it through the PDF printer.
    dialogs.answer(mb::OK);
    runRE(QString::number(Bills), QString(), true);
    ASSERT_EQ(dialogs.texts(), QStringList{s(u"Printing Complete.")});
    dialogs.clear();
    // Keyed by page number, and a QMap iterates in key order, so the pages come out in sequence.
    // The blank added after each text keeps neighbouring texts from running together.
    QMap<int, QString> drawn;
    for (const DrawCommand &c : page.commands())
        if (c.kind == DrawCommand::Kind::Text)
            drawn[c.page] += c.text + u' ';
    QStringList expected;
    for (const QString &text : std::as_const(drawn))
        expected << owners(text);
    // 2 × 15 = 30 pages. A page without any text would be absent from the map and show up here.
    ASSERT_EQ(expected.size(), 2 * Bills); // a mailer page and a sheet a bill

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    setEnv("TAXCOLLECTOR_PDFFOLDER", folder.path().toUtf8());
    print::setPrinterSurfaceForTesting(nullptr);
    dialogs.answer(mb::OK);
    runRE(QString::number(Bills), QString(), true);
    ASSERT_EQ(dialogs.texts(), QStringList{s(u"Printing Complete.")});
    // Lists files of any name, hidden ones included, so a partial file left beside the finished
    // PDF would fail the count.
    const QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    ASSERT_EQ(files.size(), 1) << files.join(u'|').toStdString();
    QProcess p;
    p.start(s(u"pdftotext"), {QDir(folder.path()).filePath(files.first()), s(u"-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    // Anything pdftotext has to say about the file's structure appears on standard error, so it
    // must stay empty.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), QString());
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    // The last page also ends in a form feed, so the split leaves one empty piece behind it.
    pages.removeLast();
    QStringList got;
    // simplified turns line breaks into single blanks, so a name broken after OWNER would still
    // match the pattern.
    for (const QString &text : std::as_const(pages))
        got << owners(text.simplified());
    EXPECT_EQ(got, expected);
}

} // namespace
