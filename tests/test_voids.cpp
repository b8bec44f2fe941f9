/*
 * Voids receipts through the real-estate and per-capita void windows and checks what that leaves
 * in the database and on the screen. The fixture seeds a bill and a receipt, a lookup brings the
 * receipt up, and Accept writes the negated row, resets the bill's pay flags and stamps the
 * receipt. Message boxes are answered from a queue, so answers go in before the call that raises
 * the boxes, and the texts shown are read back afterwards. One test uses no window and feeds
 * hand-made rows straight to the flag reset.
 */
#include "changenotice.h"
#include "dates.h"
#include "dialogs.h"
#include "form.h"
#include "frmPCVoidReceipt.h"
#include "frmREVoidReceipt.h"
#include "programtest.h"
#include "publicvariables.h"
#include "testdb.h"
#include "voids.h"

#include <QApplication>

#include <gtest/gtest.h>

using data::BillKind;

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

// An unset CDisbNum, TDisbNum or SDisbNum is seeded as six spaces, not as null or an empty string,
// and the checks compare against exactly that.
const QString Blank6 = s("      ");
// Fixed as the program's date, so a stamp of today can be told apart from a typed date such as
// 10/01/2022.
const QDate Today(2022, 10, 3);

// The windows and the checks share one test database: it is seeded, then opened for the program,
// and what a void writes is read back through the same object.
struct VoidTest : test::ProgramTest
{
    test::TestDatabase t;

    void SetUp() override
    {
        ProgramTest::SetUp();
        t.seedMinimal();
        openProgram(t);
        core::setToday(Today);
    }

    // Reads one value straight from the database, so a check does not rest on what a window
    // displays.
    db::Value scalar(const QString &sql, const db::Params &p = {}) { return t.connection().scalar(sql, p); }

    /// A real-estate bill and a receipt that paid every body at discount.
    void seedReDiscountReceipt(const QString &recnum, const QString &cDisb = Blank6)
    {
        // The D flags match those on the receipt, so a void has all three to reset, while the
        // instalment flags are blank from the start. Bill numbers are right-aligned in six
        // characters, here four spaces and 11.
        t.insert(s("ZRMaster"), {{"BillNo", s("    11")},
                                 {"Control", s("000011")},
                                 {"AdjFlag", s(" ")},
                                 {"CPayFlag", s("D")},
                                 {"TPayFlag", s("D")},
                                 {"SPayFlag", s("D")},
                                 {"Pay1Flag", s(" ")},
                                 {"Pay2Flag", s(" ")},
                                 {"Pay3Flag", s(" ")}});
        // Discounts are stored as negative amounts and simply add up: county 100.00 - 2.00 + 10.00
        // - 0.20 = 107.80, township 50.00 - 1.00 = 49.00, school 300.00 - 6.00 = 294.00, together
        // 450.80. The tests expect these figures on screen, so a changed amount here changes them
        // as well.
        t.insert(s("ZRReceipt"), {{"Recnum", recnum},
                                  {"Control", s("000011")},
                                  {"BillNo", s("    11")},
                                  {"AdjNo", 0},
                                  {"Name", s("SMITH JOHN")},
                                  {"Map", s("01-02-003")},
                                  {"RDate", QDate(2022, 4, 15)},
                                  {"County", 100.0},
                                  {"DCounty", -2.0},
                                  {"PCounty", 0.0},
                                  {"C1Face", 10.0},
                                  {"DC1Face", -0.2},
                                  {"Twp", 50.0},
                                  {"DTwp", -1.0},
                                  {"School", 300.0},
                                  {"DSchool", -6.0},
                                  {"Sch1Face", 0.0},
                                  {"Overage", 0.5},
                                  {"Refund", 0.0},
                                  {"Payor", s("SMITH JOHN")},
                                  {"Checknum", s("CHECK # 101")},
                                  {"CPayFlag", s("D")},
                                  {"TPayFlag", s("D")},
                                  {"SPayFlag", s("D")},
                                  {"Pay1Flag", s(" ")},
                                  {"Pay2Flag", s(" ")},
                                  {"Pay3Flag", s(" ")},
                                  {"CDisbNum", cDisb},
                                  {"TDisbNum", Blank6},
                                  {"SDisbNum", Blank6},
                                  {"Payment1", 0.0},
                                  {"PenPayment1", 0.0}});
    }

    void seedPcReceipt(const QString &recnum)
    {
        t.insert(s("PCMaster"), {{"BillNo", s("    21")},
                                 {"Control", s("000021")},
                                 {"AdjFlag", s(" ")},
                                 {"CPayFlag", s("F")},
                                 {"TPayFlag", s("F")},
                                 {"SPayFlag", s("F")}});
        // The school part is 5.00 + 125.50 = 130.50. CDisbNum is filled and the other two are
        // blank, which shows whether a void carries over the key that was set.
        t.insert(
            s("PCReceipt"),
            {{"Recnum", recnum},       {"Control", s("000021")},     {"BillNo", s("    21")}, {"AdjNo", 0},
             {"Name", s("DOE JANE")},  {"RDate", QDate(2022, 5, 2)}, {"CPerCapita", 5.0},     {"TPerCapita", 10.0},
             {"SPerCapita", 5.0},      {"SOccupation", 125.5},       {"Overage", 0.0},        {"Refund", 0.0},
             {"Payor", s("DOE JANE")}, {"Checknum", s("CASH")},      {"CPayFlag", s("F")},    {"TPayFlag", s("F")},
             {"SPayFlag", s("F")},     {"CDisbNum", s("202201")},    {"TDisbNum", Blank6},    {"SDisbNum", Blank6}});
    }
};

/// Drives a void form's boxes and buttons the way the collector does.
template <class F> void lookUp(F &f, const QString &recnum)
{
    // A lookup that is refused shows its message inside this call, so the answer has to be queued
    // before it.
    f.txtRecnum->setText(recnum);
} // twelve characters look up at once

// Both boxes are filled before the press because Accept checks them at that moment. Its message
// boxes also open during the press, so their answers must already be queued.
template <class F> void accept(F &f, const QString &reason, const QString &voidDate)
{
    f.txtReason->setText(reason);
    f.txtVDate->setText(voidDate);
    f.cmdAccept->pressFromKeyboard();
}

} // namespace

// Both twins: the negated copy, the keys at void time, the flags, the stamps, the
// cleared form, and the second lookup refused.
TEST_F(VoidTest, VoidWritesNegatedCopyResetsFlagsAndIsRefusedTheSecondTime)
{
    const QString re = s("202204150001"), pc = s("202205020001");
    seedReDiscountReceipt(re, s("202201"));
    seedPcReceipt(pc);
    // The leading space and the apostrophe are deliberate test data: the stored reason must come
    // back unchanged, neither trimmed nor broken by the quote.
    const QString reason = s(" O'BRIEN PAID TWICE");

    QObject listener;
    QList<data::Change> notices;
    // Listening starts before the first lookup, so a notice sent by the lookup, or sent twice by
    // the void, would show up in the count.
    data::onChange(&listener, [&](const data::Change &c) { notices << c; });
    auto &r = instance<frmREVoidReceipt>();
    lookUp(r, re);
    // The amount box includes the 0.50 overage and the total box does not: 451.30 against 450.80.
    EXPECT_EQ(r.txtAmount->Text(), s("$451.30")); // every amount column and the overage
    EXPECT_EQ(r.txtCTotal->Text(), s("$107.80"));
    EXPECT_EQ(r.txtTotal->Text(), s("$450.80"));
    EXPECT_EQ(r.lblTendered->Caption(), s("***  Overpayment of .50 tendered  ***"));
    // No date has been typed yet; the box already holds the program's date.
    EXPECT_EQ(r.txtVDate->Text(), s("10/03/2022"));
    EXPECT_TRUE(r.cmdAccept->isEnabled());
    dialogs.answer(mb::OK);
    accept(r, reason, s("10/01/2022"));
    ASSERT_EQ(dialogs.texts(), QStringList{s("Receipt Voided")});
    EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly);
    ASSERT_EQ(notices.size(), 1); // once, after the commit
    EXPECT_EQ(notices[0].what, data::Change::What::Void);
    EXPECT_EQ(notices[0].kind, data::BillKind::RealEstate);
    EXPECT_EQ(notices[0].recnum, re);
    // After a void the window is empty and Accept is off, so the same receipt is not left ready
    // for another press.
    EXPECT_TRUE(r.txtRecnum->Text().isEmpty());
    EXPECT_TRUE(r.txtTotal->Text().isEmpty());
    EXPECT_FALSE(r.cmdAccept->isEnabled());

    const db::Recordset v = t.connection().query(s("SELECT * FROM ZRVoidReceipt WHERE Recnum = ?"), {re});
    ASSERT_EQ(v.recordCount(), 1);
    // Each amount changes its sign, discounts included: 100.00 becomes -100.00 and -2.00 becomes
    // 2.00, so the receipt and its void cancel out.
    EXPECT_EQ(v[u"County"].toMoney(), core::Money::fromDollars(-100));
    EXPECT_EQ(v[u"DCounty"].toMoney(), core::Money::fromDollars(2));
    EXPECT_EQ(v[u"DC1Face"].toMoney(), core::Money::fromCents(20));
    EXPECT_EQ(v[u"School"].toMoney(), core::Money::fromDollars(-300));
    EXPECT_EQ(v[u"Overage"].toMoney(), -core::Money::fromCents(50));
    EXPECT_TRUE(v[u"PCounty"].toMoney().isZero());
    EXPECT_EQ(v[u"SPayFlag"].toString(), s("D"));
    // The key the receipt had at void time is kept in the R column, while the void row's own keys
    // start blank. A receipt key that was blank, as for the school, gives a blank R column.
    EXPECT_EQ(v[u"RCDisbNum"].toString(), s("202201")); // went to the county before the void
    EXPECT_EQ(v[u"RSDisbNum"].toString(), Blank6);
    for (const char16_t *key : {u"CDisbNum", u"TDisbNum", u"SDisbNum"})
        EXPECT_EQ(v[key].toString(), Blank6);
    // The void row keeps two dates: the one typed by the collector, 10/01, and the program's date,
    // 10/03.
    EXPECT_EQ(v[u"VDate"].toDate(), QDate(2022, 10, 1));
    EXPECT_EQ(v[u"SysDate"].toDate(), Today);
    EXPECT_EQ(v[u"Reason"].toString(), reason);
    // The receipt itself is stamped with the program's date, not with the typed void date.
    EXPECT_EQ(scalar(s("SELECT VDate FROM ZRReceipt WHERE Recnum = ?"), {re}).toDate(), Today);
    // The original receipt keeps its positive amounts; the reversal exists only as the row in the
    // void table.
    EXPECT_EQ(scalar(s("SELECT County FROM ZRReceipt WHERE Recnum = ?"), {re}).toMoney(),
              core::Money::fromDollars(100));
    // Blank flags come back as spaces, so three reset flags and the untouched first instalment
    // read as four spaces.
    EXPECT_EQ(scalar(s("SELECT CPayFlag || TPayFlag || SPayFlag || Pay1Flag FROM ZRMaster")).toString(), s("    "));

    auto &p = instance<frmPCVoidReceipt>();
    lookUp(p, pc);
    EXPECT_EQ(p.txtSTotal->Text(), s("$130.50"));
    EXPECT_FALSE(p.cmdAccept->isEnabled()); // the void date box was empty before this lookup
    // Leaving the date box is what turns Accept on here, whereas the real-estate window had it
    // enabled right after the lookup.
    p.txtVDate->LostFocus();
    EXPECT_TRUE(p.cmdAccept->isEnabled());
    dialogs.answer(mb::OK);
    accept(p, s("WRONG BILL"), s("10/03/2022"));
    // The real-estate message is still in the list, so the second void makes two.
    ASSERT_EQ(dialogs.texts().size(), 2);
    const db::Recordset pv = t.connection().query(s("SELECT * FROM PCVoidReceipt WHERE Recnum = ?"), {pc});
    ASSERT_EQ(pv.recordCount(), 1);
    // 125.50 is 12550 cents, negated like the real-estate amounts.
    EXPECT_EQ(pv[u"SOccupation"].toMoney(), -core::Money::fromCents(12550));
    EXPECT_EQ(pv[u"RCDisbNum"].toString(), s("202201"));
    EXPECT_EQ(pv[u"CDisbNum"].toString(), Blank6);
    EXPECT_EQ(scalar(s("SELECT VDate FROM PCReceipt")).toDate(), Today);
    EXPECT_EQ(scalar(s("SELECT CPayFlag || TPayFlag || SPayFlag FROM PCMaster")).toString(), s("   "));

    // Looked up again: refused, the screen cleared.
    dialogs.clear();
    // One answer for each of the two refused lookups below.
    dialogs.answer(mb::OK).answer(mb::OK);
    lookUp(r, re);
    lookUp(p, pc);
    // The first message names 10/01, the typed date from the void row, although the receipt is
    // stamped 10/03. The order follows the two lookups.
    EXPECT_EQ(dialogs.texts(), (QStringList{s("Receipt Has Already Been Voided on 10/01/2022"),
                                            s("Receipt Has Already Been Voided on 10/03/2022")}));
    EXPECT_EQ(dialogs.shown()[0].title, s("Void Receipt"));
    EXPECT_EQ(mb::iconOf(dialogs.shown()[0].style), mb::Exclamation);
    EXPECT_TRUE(r.txtRecnum->Text().isEmpty());
    EXPECT_FALSE(r.cmdAccept->isEnabled());
}

// The flags a void resets, from the receipt's flags and the master's instalments.
TEST(VoidFlags, ResetOnlyWhatTheReceiptPaid)
{
    // The order matters because the rows below are filled by position: 0 to 5 are the flags, 6 is
    // the refund and 7 is the first levy face added by the loop.
    QStringList cols{s("CPayFlag"), s("TPayFlag"), s("SPayFlag"), s("Pay1Flag"),
                     s("Pay2Flag"), s("Pay3Flag"), s("Refund")};
    for (const data::LevyLine &l : data::info(BillKind::RealEstate).levyLines)
        cols << l.face;
    // Flag strings hold one character per column, and a space means not paid. The faces amount
    // goes into the first levy face alone, so 0 there means a receipt with no face amount at all.
    struct Case
    {
        const char *name;
        BillKind kind;
        const char *receipt; // C T S 1 2 3
        double refund, faces;
        const char *master;   // 1 2 3
        const char *expected; // column=value pairs, "" for no update
    };
    const Case cases[] = {
        {"instalment 2 of two paid", BillKind::RealEstate, "  I F ", 0, 100, "FF ", "SPayFlag=I Pay2Flag=_"},
        {"instalment 1 alone", BillKind::RealEstate, "  IF  ", 0, 100, "F  ", "SPayFlag=_ Pay1Flag=_"},
        {"all three instalments", BillKind::RealEstate, "  IFPP", 0, 100, "FPP",
         "SPayFlag=_ Pay1Flag=_ Pay2Flag=_ Pay3Flag=_"},
        {"county and school", BillKind::RealEstate, "D F   ", 0, 100, "   ", "CPayFlag=_ SPayFlag=_"},
        // Edge: a refund receipt with no face amount leaves the real-estate bill alone...
        {"refund only", BillKind::RealEstate, "DDD   ", 25, 0, "   ", ""},
        // ...but not a per-capita one.
        {"per capita refund only", BillKind::PerCapita, "DDD   ", 25, 0, "   ", "CPayFlag=_ TPayFlag=_ SPayFlag=_"},
    };
    for (const Case &c : cases) {
        // Builds a row in the column order of cols; columns it does not set keep the value 0.
        const auto row = [&](const char *flags, int count) {
            std::vector<db::Value> values(size_t(cols.size()), db::Value(0));
            // Flags are aligned to the right of the six columns. With a count of 3, columns 0 to 2
            // are blank and columns 3 to 5 take characters 0 to 2, so "FF " sets Pay1Flag and
            // Pay2Flag; with 6 the string fills them all.
            for (int i = 0; i < 6; ++i)
                values[size_t(i)] = QString(QLatin1Char(i < 6 - count ? ' ' : flags[i - (6 - count)]));
            values[6] = db::Value(c.refund);
            values[7] = db::Value(c.faces);
            return values;
        };
        const std::vector<db::Value> receipt = row(c.receipt, 6), master = row(c.master, 3);
        const db::Row set = voids::masterFlagReset(c.kind, db::Recordset::fromParts(cols, {receipt}),
                                                   db::Recordset::fromParts(cols, {master}));
        QStringList got;
        // Columns and values run in parallel. Spaces are shown as underscores so a blanked flag is
        // visible, and since the pairs are joined as they come, the column order is tested too. An
        // empty update gives an empty string.
        for (size_t i = 0; i < set.values.size(); ++i)
            got << set.columns[qsizetype(i)] + u'=' + set.values[i].toString().replace(u' ', u'_');
        EXPECT_EQ(got.join(u' '), s(c.expected)) << c.name;
    }
}

TEST_F(VoidTest, InstalmentReceiptLeavesTheOtherInstalmentPaid)
{
    // Both instalments are paid on the bill, but the receipt below paid only the second, so the
    // void must leave the first alone.
    t.insert(s("ZRMaster"), {{"BillNo", s("    12")},
                             {"Control", s("000012")},
                             {"CPayFlag", s("F")},
                             {"TPayFlag", s("F")},
                             {"SPayFlag", s("I")},
                             {"Pay1Flag", s("F")},
                             {"Pay2Flag", s("F")},
                             {"Pay3Flag", s(" ")}});
    t.insert(s("ZRReceipt"), {{"Recnum", s("202208010007")},
                              {"Control", s("000012")},
                              {"BillNo", s("    12")},
                              {"School", 200.0},
                              {"Payment2", 200.0},
                              {"CPayFlag", s(" ")},
                              {"TPayFlag", s(" ")},
                              {"SPayFlag", s("I")},
                              {"Pay1Flag", s(" ")},
                              {"Pay2Flag", s("F")},
                              {"Pay3Flag", s(" ")},
                              {"CDisbNum", Blank6},
                              {"TDisbNum", Blank6},
                              {"SDisbNum", Blank6}});
    auto &f = instance<frmREVoidReceipt>();
    lookUp(f, s("202208010007"));
    dialogs.answer(mb::OK);
    accept(f, s("BOUNCED"), s("10/03/2022"));
    // Read by position: county F and township F are untouched, school stays I, instalment 1 stays
    // F, and instalment 2 is blanked beside the third, which was blank already.
    EXPECT_EQ(scalar(s("SELECT CPayFlag || TPayFlag || SPayFlag || Pay1Flag || Pay2Flag || Pay3Flag FROM ZRMaster"))
                  .toString(),
              s("FFIF  "));
    // Instalment columns are negated like the levy amounts.
    EXPECT_EQ(scalar(s("SELECT Payment2 FROM ZRVoidReceipt")).toMoney(), core::Money::fromDollars(-200));
}

TEST_F(VoidTest, RefundsGoOnlyWhenNoneWasDistributed)
{
    // The first refund row has the same key in both cases, so secondKey alone decides the message,
    // the icon and whether the refunds stay.
    struct Case
    {
        const char *recnum;
        const char *secondKey;
        const char *message;
        int icon;
        int refundsLeft;
    };
    const Case cases[] = {
        {"202204150001", "202200", "There are refunds with this receipt. Refunds will be removed.", mb::Exclamation, 0},
        {"202204150002", "202201", "There are DISTRIBUTED REFUNDS with this receipt. Refunds will NOT be removed.",
         mb::Critical, 2},
    };
    // Both receipts belong to this one bill, and the second is looked up after the first void has
    // reset its flag.
    t.insert(s("ZRMaster"), {{"BillNo", s("    11")}, {"Control", s("000011")}, {"CPayFlag", s("F")}});
    auto &f = instance<frmREVoidReceipt>();
    for (const Case &c : cases) {
        const QString recnum = s(c.recnum);
        t.insert(s("ZRReceipt"), {{"Recnum", recnum},
                                  {"BillNo", s("    11")},
                                  {"County", 100.0},
                                  {"Refund", 25.0},
                                  {"CPayFlag", s("F")},
                                  {"CDisbNum", Blank6}});
        t.insert(s("ZRRefund"), {{"RecNum", recnum}, {"RecNumID", 1}, {"DisbNum", s("202200")}});
        // In the second case one refund of the two has the key 202201, and that is enough to keep
        // both rows: refunds are removed together or not at all.
        t.insert(s("ZRRefund"), {{"RecNum", recnum}, {"RecNumID", 2}, {"DisbNum", s(c.secondKey)}});
        dialogs.clear();
        // The first answer is for the refund message and the second for the closing "Receipt
        // Voided".
        dialogs.answer(mb::OK).answer(mb::OK);
        lookUp(f, recnum);
        accept(f, s("DUPLICATE"), s("10/03/2022"));
        // Stops here if a box is missing, because the checks below index both.
        ASSERT_EQ(dialogs.shown().size(), 2) << c.recnum;
        EXPECT_EQ(dialogs.shown()[0].text, s(c.message));
        EXPECT_EQ(mb::iconOf(dialogs.shown()[0].style), c.icon);
        EXPECT_EQ(dialogs.shown()[1].text, s("Receipt Voided"));
        EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRRefund WHERE RecNum = ?"), {recnum}).toInt(), c.refundsLeft);
    }
}

// Accept acts only on the receipt looked up for the number in the box, and checks the
// reason, the void date and the void table again.
TEST_F(VoidTest, AcceptVoidsOnlyTheReceiptOnScreen)
{
    const QString a = s("202204150001"), b = s("202204150002");
    seedReDiscountReceipt(a);
    // The same bill with a different amount and no discount, so the screen tells the receipts
    // apart: the township box shows 49.00 for a, and the total is 50.00 for b.
    t.insert(s("ZRReceipt"), {{"Recnum", b},
                              {"BillNo", s("    11")},
                              {"Twp", 50.0},
                              {"TPayFlag", s("F")},
                              {"CDisbNum", Blank6},
                              {"TDisbNum", Blank6},
                              {"SDisbNum", Blank6}});
    auto &f = instance<frmREVoidReceipt>();
    lookUp(f, a);

    // Each of the two presses is refused with one message: the first for a reason of spaces only,
    // the second because February 2022 has no 30th.
    dialogs.answer(mb::OK).answer(mb::OK);
    accept(f, s("   "), s("10/03/2022"));
    accept(f, s("TYPO"), s("02/30/2022"));
    EXPECT_EQ(dialogs.texts(), (QStringList{s("Reason must be specified"), s("Invalid Date Voided")}));
    EXPECT_EQ(dialogs.shown()[0].title, s("Enter Reason"));

    // A press released off Exit keeps the lookups quiet; the number is then changed.
    f.cmdExit->MouseDown();
    f.txtRecnum->setText(b);
    EXPECT_EQ(f.txtTwp->Text(), s("$49.00")); // still receipt a on screen
    dialogs.clear();
    dialogs.answer(mb::OK);
    accept(f, s("TYPO"), s("10/03/2022"));
    // The box now holds b while a was looked up, so Accept voids neither. It asks for another look
    // and brings up the receipt whose number is in the box.
    EXPECT_EQ(dialogs.texts(), QStringList{voids::lookUpAgainMessage()});
    EXPECT_EQ(scalar(s("SELECT COUNT(*) FROM ZRVoidReceipt")).toInt(), 0);
    EXPECT_EQ(f.txtTotal->Text(), s("$50.00")); // b is on screen now

    // Voided behind the screen's back: refused at Accept, nothing written.
    t.insert(s("ZRVoidReceipt"), {{"Recnum", b}, {"VDate", QDate(2022, 9, 30)}});
    dialogs.clear();
    dialogs.answer(mb::OK);
    accept(f, s("TYPO"), s("10/03/2022"));
    EXPECT_EQ(dialogs.texts(), QStringList{s("Receipt Has Already Been Voided on 09/30/2022")});
    // A refused void leaves no trace: the receipt is not stamped and the bill's township flag
    // keeps the D it was seeded with.
    EXPECT_TRUE(scalar(s("SELECT VDate FROM ZRReceipt WHERE Recnum = ?"), {b}).isNull());
    EXPECT_EQ(scalar(s("SELECT TPayFlag FROM ZRMaster")).toString(), s("D"));
    EXPECT_FALSE(f.cmdAccept->isEnabled());
}
