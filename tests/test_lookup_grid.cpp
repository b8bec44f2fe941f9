// The grid queries: the rows of the taxpayer and receipt grids, searching and paging,
// the re-run after a payment or a void, and the hand-over of a bill or receipt to
// another window, looked up there once.

#include "changenotice.h"
#include "dates.h"
#include "datagrid.h"
#include "dberror.h"
#include "dialogs.h"
#include "form.h"
#include "formcatalog.h"
#include "frmPCQueryReceipts.h"
#include "frmPCQueryZR.h"
#include "frmPCVoidReceipt.h"
#include "frmREQueryReceipts.h"
#include "frmREQueryZR.h"
#include "frmREReceivePayment.h"
#include "frmREVoidReceipt.h"
#include "lookup.h"
#include "programtest.h"
#include "publicvariables.h"
#include "relay.h"
#include "schema.h"
#include "testdb.h"
#include "transaction.h"
#include "windowdriver.h"

#include <QApplication>
#include <QThread>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTableView>

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

using data::BillKind;

namespace {

QString s(const char *t)
{
    return QString::fromUtf8(t);
}

struct LookupTest : test::ProgramTest
{
    test::TestDatabase t;
    QMdiArea area;

    void SetUp() override
    {
        ProgramTest::SetUp();
        area.show();
        QApplication::setActiveWindow(&area);
        Form::setDocumentArea(&area);
        t.seedMinimal();
        openProgram(t);
        core::setToday(MainConnection.scalar(s("SELECT DiscDate FROM Millfile WHERE District = '00'")).toDate());
        formcatalog::registerWindowEntries();
    }
    void TearDown() override
    {
        windows::clearRegistrations();
        ProgramTest::TearDown();
        Form::setDocumentArea(nullptr);
    }

    /// 800 real-estate bills, bill and control 1 to 800, named N0001 to N0800.
    void eightHundredNames()
    {
        db::Transaction tx(t.connection());
        for (int i = 1; i <= 800; ++i) {
            const QString n = QString::number(i).rightJustified(4, u'0');
            reBill(n.rightJustified(6).toLatin1().constData(), n.rightJustified(6, u'0').toLatin1().constData(),
                   (s("N") + n).toLatin1().constData());
        }
        tx.commit();
    }
    void reBill(const char *billNo, const char *control, const char *name,
                std::initializer_list<std::pair<const char *, db::Value>> extra = {})
    {
        db::Row r;
        r.set(s("District"), s("01")).set(s("Ward"), s("1")).set(s("TaxYear"), s("2022"));
        r.set(s("BillNo"), s(billNo)).set(s("Control"), s(control)).set(s("Name"), s(name));
        for (const char *f :
             {"AdjFlag", "CPayFlag", "TPayFlag", "SPayFlag", "CAddrFlag", "Pay1Flag", "Pay2Flag", "Pay3Flag", "HFFlag"})
            r.set(s(f), s(" "));
        r.set(s("County"), 100.0).set(s("DCounty"), 98.0).set(s("PCounty"), 110.0);
        for (const auto &[c, v] : extra)
            r.set(s(c), v);
        t.connection().insert(s("ZRMaster"), r);
    }
    void pcBill(const char *billNo, const char *control, const char *name,
                std::initializer_list<std::pair<const char *, db::Value>> extra = {})
    {
        db::Row r;
        r.set(s("District"), s("01")).set(s("Ward"), s("1")).set(s("TaxYear"), s("2022"));
        r.set(s("BillNo"), s(billNo)).set(s("Control"), s(control)).set(s("Name"), s(name));
        r.set(s("Addr1"), s("1 MAIN ST")).set(s("City"), s("TOWN"));
        for (const char *f : {"AdjFlag", "CPayFlag", "TPayFlag", "SPayFlag", "CAddrFlag"})
            r.set(s(f), s(" "));
        r.set(s("CPerCapita"), 10.0).set(s("DCPerCapita"), 9.8).set(s("PCPerCapita"), 11.0);
        for (const auto &[c, v] : extra)
            r.set(s(c), v);
        t.connection().insert(s("PCMaster"), r);
    }
    void receipt(BillKind kind, const char *recnum, const char *name, const QDate &date, const char *map = "")
    {
        db::Row r;
        r.set(s("Recnum"), s(recnum)).set(s("Control"), s("000001")).set(s("BillNo"), s("     1"));
        r.set(s("AdjNo"), 0).set(s("Name"), s(name)).set(s("RDate"), date).set(s("Payor"), s(name));
        r.set(s("Checknum"), s("CASH")).set(s("Overage"), 0.0).set(s("Refund"), 0.0);
        for (const char *f : {"CDisbNum", "TDisbNum", "SDisbNum"})
            r.set(s(f), s("      "));
        if (kind == BillKind::RealEstate) {
            r.set(s("Map"), s(map)).set(s("County"), 100.0).set(s("DCounty"), -2.0);
            r.set(s("CPayFlag"), s("D")).set(s("TPayFlag"), s(" ")).set(s("SPayFlag"), s(" "));
            for (const char *f : {"Pay1Flag", "Pay2Flag", "Pay3Flag"})
                r.set(s(f), s(" "));
        } else {
            r.set(s("CPerCapita"), 10.0).set(s("DCPerCapita"), -0.2);
            r.set(s("CPayFlag"), s("D")).set(s("TPayFlag"), s(" ")).set(s("SPayFlag"), s(" "));
        }
        t.connection().insert(data::info(kind).receipt, r);
    }

    /// The grid rows of a bill in a name search, as (column -> text) of the named columns.
    static QStringList rowsOf(db::ResultSet &rs, const char *billNo, const char *column)
    {
        QStringList out;
        const int bill = rs.indexOf(u"BillNo"), col = rs.indexOf(QString::fromUtf8(column));
        for (int i = 0; i < rs.recordCount(); ++i)
            if (rs.value(i, bill).toString() == s(billNo)) {
                const db::Value &v = rs.value(i, col);
                // The amounts are sums the driver hands back as text.
                out << (QStringList{s("Discount"), s("Face"), s("Penalty")}.contains(s(column)) ? DataGrid::dollars(v)
                                                                                                : v.toString());
            }
        return out;
    }

    struct Search
    {
        BillKind kind;
        lookup::TaxpayerSearch type;
        QString typed;
    };
    /// A search's result read a block at a time stands where a search of its rows read
    /// whole stands, and holds every row in its place: walked back from there to the
    /// first, on to the last, then by jumps that leave the kept blocks behind.
    static void expectPagedAsWhole(const Search &c)
    {
        const lookup::SearchPlan plan = lookup::taxpayerSearch(c.kind, c.type, c.typed);
        db::ResultSet rs;
        ASSERT_TRUE(lookup::open(rs, MainConnection, plan));
        const bool found = lookup::find(rs, plan);
        // The same rows read whole and put in the grid's order, column by column, one
        // order on every engine.
        const db::Recordset unordered = MainConnection.query(plan.sql);
        std::vector<std::vector<db::Value>> sorted;
        for (const db::RowView row : unordered.rows())
            sorted.emplace_back(row.begin(), row.end());
        std::vector<size_t> keys;
        for (const QString &k : plan.order)
            keys.push_back(size_t(unordered.indexOf(k)));
        std::sort(sorted.begin(), sorted.end(), [&](const auto &a, const auto &b) {
            for (size_t k : keys)
                if (const int order = db::compareFields(a[k], b[k]))
                    return order < 0;
            return false;
        });
        const db::Recordset whole = db::Recordset::fromParts(rs.fieldNames(), sorted);
        ASSERT_GT(whole.recordCount(), 2 * db::ResultSet::BlockRows);
        // It stands on the first row at or above the criterion, as a search of the rows
        // read whole finds it.
        int first = whole.recordCount();
        const int k = whole.indexOf(plan.criterion.column);
        for (int i = 0; i < whole.recordCount() && first == whole.recordCount(); ++i)
            if (!whole.rows()[size_t(i)][size_t(k)].isNull() &&
                db::compareFields(whole.rows()[size_t(i)][size_t(k)], plan.criterion.value) >= 0)
                first = i;
        EXPECT_EQ(found, first < whole.recordCount());
        // The driver hands a sum back as text or as a number, as the statement's rows go.
        const auto same = [](const db::Value &a, const db::Value &b) {
            return a.kind() == b.kind() ? a == b : a.toMoney() == b.toMoney();
        };
        const QStringList names = rs.fieldNames();
        // Before the count comes in, the rows known are those from the place, from row 0.
        const int shift = rs.counted() ? 0 : first;
        if (!rs.counted()) {
            EXPECT_TRUE(found);
            EXPECT_LE(rs.recordCount(), db::ResultSet::BlockRows);
            for (int i = 0; i < rs.recordCount(); ++i)
                for (int f = 0; f < names.size(); ++f)
                    if (!same(rs.value(i, f), whole.rows()[size_t(first + i)][size_t(whole.indexOf(names[f]))]))
                        FAIL() << "row " << i << " before the count, " << qPrintable(names[f]) << ": "
                               << qPrintable(rs.value(i, f).toString());
        }
        const int before = rs.position();
        rs.settle();
        ASSERT_EQ(rs.recordCount(), whole.recordCount());
        EXPECT_EQ(rs.position(), before + shift);
        EXPECT_EQ(rs.position(), found ? first : whole.recordCount() - 1);
        // Every row in its place, walked back from there to the first and on to the last,
        // then by jumps that leave the kept blocks behind.
        std::vector<int> walk;
        for (int i = rs.position(); i >= 0; --i)
            walk.push_back(i);
        for (int i = rs.position() + 1; i < whole.recordCount(); ++i)
            walk.push_back(i);
        for (int i = 0; i < 40; ++i)
            walk.push_back((i * 7919) % whole.recordCount());
        for (int i : walk)
            for (int f = 0; f < names.size(); ++f)
                if (!same(rs.value(i, f), whole.rows()[size_t(i)][size_t(whole.indexOf(names[f]))]))
                    FAIL() << "row " << i << ", " << qPrintable(names[f]) << ": "
                           << qPrintable(rs.value(i, f).toString());
        // A row handed over is the row shown, before the place and after it.
        for (int i : {0, rs.position() / 2, whole.recordCount() - 1}) {
            rs.move(i);
            EXPECT_EQ(lookup::billRow(MainConnection, c.kind, rs)[u"BillNo"].toString(),
                      whole.rows()[size_t(i)][size_t(whole.indexOf(u"BillNo"))].toString());
        }
    }

    static void search(GridQueryForm &f, int type, const QString &typed)
    {
        f.cmdClearScreen_Click();
        f.selectSearchType(type);
        f.criteriaBox(type)->setText(typed);
        f.cmdSearch_Click();
    }
};

} // namespace

// The session ends before a search: the search says so in the program's words, and the
// wait panel goes with it, however the search ended.
TEST_F(LookupTest, ASearchOverALostConnectionTakesItsWaitPanelWithIt)
{
    if (!test::serverEngine())
        GTEST_SKIP() << "a SQLite file has no connection to lose";
    reBill("     1", "000001", "SMITH JOHN");
    auto &f = instance<frmREQueryZR>();
    f.Show();
    f.cmdClearScreen_Click();
    f.selectSearchType(0);
    f.criteriaBox(0)->setText(s("SMITH"));
    test::endSession(t, test::sessionOf(MainConnection));
    dialogs.answer(mb::OK);
    f.cmdSearch->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts(), QStringList{s("The connection to the Tax Collector database was lost while it was "
                                             "being read. The program connects again with your next step: try it "
                                             "again then.")});
    EXPECT_FALSE(f.txtSearching->isVisible());
}

TEST_F(LookupTest, RealEstateRowsCarryTheLatestSnapshotAndEveryOtherName)
{
    reBill("     1", "000001", "SMITH JOHN", {{"AdjFlag", s("A")}});
    for (int n = 1; n <= 2; ++n)
        t.insert(s("ZRAdjust"), {{"BillNo", s("     1")},
                                 {"Control", s("000001")},
                                 {"AdjNo", n},
                                 {"County", 50.0 + n * 10},
                                 {"DCounty", 49.0 + n * 10},
                                 {"PCounty", 55.0 + n * 10},
                                 {"HFFlag", s(n == 2 ? "A" : " ")}});
    reBill("     2", "000002", "DOE JANE", {{"CAddrFlag", s("A")}, {"Sch1Face", db::Value()}});
    int id = 0;
    for (const char *name : {"ROE JANE", "POE JANE", "doe jane"}) // the last is the master's name
        t.insert(s("ZRAddress"), {{"BillNo", s("     2")},
                                  {"Control", s("000002")},
                                  {"AddrID", ++id},
                                  {"Name", s(name)},
                                  {"Addr1", s("2 OAK ST")}});

    db::ResultSet rs;
    ASSERT_TRUE(lookup::open(rs, MainConnection,
                             lookup::taxpayerSearch(BillKind::RealEstate, lookup::TaxpayerSearch::Name, QString())));
    EXPECT_EQ(rowsOf(rs, "     1", "Face"), QStringList{s("$70.00")});
    EXPECT_EQ(rowsOf(rs, "     1", "Discount"), QStringList{s("$69.00")});
    EXPECT_EQ(rowsOf(rs, "     1", "Penalty"), QStringList{s("$75.00")});
    EXPECT_EQ(rowsOf(rs, "     1", "HFFlag"), QStringList{s("A")});
    // Sorted by upper-cased name; a missing amount counts as 0.
    EXPECT_EQ(rowsOf(rs, "     2", "UName"), (QStringList{s("DOE JANE"), s("POE JANE"), s("ROE JANE")}));
    EXPECT_EQ(rowsOf(rs, "     2", "Face"), (QStringList{s("$100.00"), s("$100.00"), s("$100.00")}));
}

TEST_F(LookupTest, AHandedOverRealEstateRowCarriesTheOwnerBlockOfItsOwnRow)
{
    reBill("     3", "000003", "KING ANN",
           {{"CoOwner", s("KING BOB")},
            {"Addr1", s("3 ASH ST")},
            {"City", s("TOWN")},
            {"State", s("PA")},
            {"ZipCode", s("17000")}});
    // Two address rows under one other name that differ in the address give two rows;
    // a third alike to the second adds none.
    int id = 0;
    for (const char *addr : {"7 FIR ST", "8 YEW ST", "8 YEW ST"})
        t.insert(s("ZRAddress"), {{"BillNo", s("     3")},
                                  {"Control", s("000003")},
                                  {"AddrID", ++id},
                                  {"Name", s("LANE ANN")},
                                  {"Addr1", s(addr)},
                                  {"City", s("CITY")},
                                  {"ZipCode2", s("0001")}});

    db::ResultSet rs;
    ASSERT_TRUE(lookup::open(rs, MainConnection,
                             lookup::taxpayerSearch(BillKind::RealEstate, lookup::TaxpayerSearch::Name, QString())));
    QStringList owners;
    for (int i = 0; i < rs.recordCount(); ++i) {
        rs.move(i);
        const db::Recordset row = lookup::billRow(MainConnection, BillKind::RealEstate, rs);
        ASSERT_FALSE(row.eof());
        EXPECT_EQ(row[u"BillNo"].toString(), s("     3"));
        QStringList parts;
        for (const char *c : {"Name", "CoOwner", "Addr1", "Addr2", "City", "State", "ZipCode", "ZipCode2"})
            parts << row[QString::fromLatin1(c)].toString();
        owners << parts.join(u'|');
    }
    owners.sort(); // the two address rows tie in the grid's order
    EXPECT_EQ(owners, (QStringList{s("KING ANN|KING BOB|3 ASH ST||TOWN|PA|17000|"),
                                   s("LANE ANN||7 FIR ST||CITY|||0001"), s("LANE ANN||8 YEW ST||CITY|||0001")}));
    rs.move(rs.recordCount());
    EXPECT_TRUE(lookup::billRow(MainConnection, BillKind::RealEstate, rs).eof());
}

TEST_F(LookupTest, PerCapitaRowsShowTheBilledAmountsAndEachDifferingAddressRow)
{
    pcBill("    21", "000021", "DOE JANE", {{"AdjFlag", s("A")}});
    t.insert(s("PCAdjust"), {{"BillNo", s("    21")}, {"Control", s("000021")}, {"AdjNo", 1}, {"CPerCapita", 5.0}});
    // Identical to its master in every column: adds nothing.
    t.insert(s("PCAddress"), {{"BillNo", s("    21")},
                              {"Control", s("000021")},
                              {"AddrID", 1},
                              {"Name", s("DOE JANE")},
                              {"Addr1", s("1 MAIN ST")},
                              {"City", s("TOWN")}});
    pcBill("    22", "000022", "ROE RAY");
    // Differs only in the address: the bill is listed twice.
    t.insert(s("PCAddress"), {{"BillNo", s("    22")},
                              {"Control", s("000022")},
                              {"AddrID", 1},
                              {"Name", s("ROE RAY")},
                              {"Addr1", s("9 ELM ST")},
                              {"City", s("TOWN")}});

    db::ResultSet rs;
    ASSERT_TRUE(lookup::open(rs, MainConnection,
                             lookup::taxpayerSearch(BillKind::PerCapita, lookup::TaxpayerSearch::Bill, QString())));
    EXPECT_EQ(rowsOf(rs, "    21", "Face"), QStringList{s("$10.00")});
    EXPECT_EQ(rowsOf(rs, "    21", "AdjFlag"), QStringList{s("A")});
    EXPECT_EQ(rowsOf(rs, "    22", "Addr1"), (QStringList{s("1 MAIN ST"), s("9 ELM ST")}));
}

TEST_F(LookupTest, SearchesPositionTheGridAsTheCollectorTypes)
{
    reBill("     1", "000001", "SMITH JOHN");
    reBill("     2", "000002", "ADAMS AL");
    reBill("     3", "000003", "O'BRIEN PAT");
    reBill("    12", "000012", "ZED ZOE");
    reBill("A00001", "X00001", "SMITHERS SAM");
    auto &f = instance<frmREQueryZR>();
    enum { Name, Situs, Bill, Control, Map };
    const struct
    {
        int type;
        const char *typed;
        const char *bill; ///< the current row's bill
        const char *box;  ///< the box after the search
    } cases[] = {
        {Name, "smith", "     1", "smith"},
        {Name, "SMITH", "     1", "SMITH"},
        {Name, "o'brien", "     3", "o'brien"}, // an apostrophe is a character like any other
        {Name, "zzz", "    12", "zzz"},         // beyond the last name: the last row
        {Name, "", "     2", ""},               // empty: the first row
        {Bill, "12", "    12", "    12"},       // right-justified before the search
        {Bill, "a0", "A00001", "A0"},
        {Control, "x", "A00001", "x"}, // the database compares without case
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        search(f, c.type, s(c.typed));
        ASSERT_TRUE(f.dtgMasterList->isBound());
        EXPECT_EQ(f.dtgMasterList->text(s("Bill #")), s(c.bill));
        EXPECT_EQ(f.dtgMasterList->cursorRow(), f.result().position());
        EXPECT_EQ(f.criteriaBox(c.type)->Text(), s(c.box));
        EXPECT_FALSE(f.cmdSearch->isEnabled());
        EXPECT_FALSE(f.option(c.type)->isEnabled());
        EXPECT_TRUE(f.action("cmdPayment")->isEnabled());
        // The windows the program has come on.
        EXPECT_TRUE(f.action("cmdPrintTaxBill")->isEnabled());
        EXPECT_TRUE(f.action("cmdPrintTaxCertification")->isEnabled());
    }
    // Clear Screen empties the grid and keeps its columns; the search type stays.
    f.cmdClearScreen_Click();
    EXPECT_EQ(f.dtgMasterList->rowCount(), 0);
    EXPECT_EQ(f.dtgMasterList->view()->model()->columnCount(), 17);
    EXPECT_TRUE(f.criteriaFrame(Control)->isEnabled());
    EXPECT_FALSE(f.action("cmdPayment")->isEnabled());
    EXPECT_TRUE(f.queryOpen());
    f.cmdExit_Click();
    EXPECT_FALSE(f.queryOpen());
}

TEST_F(LookupTest, PagingMovesTwoHundredFiftyRowsAndStopsPastEitherEnd)
{
    {
        db::Transaction tx(t.connection());
        for (int i = 1; i <= 300; ++i)
            pcBill(QString::number(i).rightJustified(6).toLatin1().constData(),
                   QString::number(i).rightJustified(6, u'0').toLatin1().constData(), "TAXPAYER");
        tx.commit();
    }
    auto &f = instance<frmPCQueryZR>();
    EXPECT_FALSE(f.cmdForward->isEnabled()); // no result shown yet
    search(f, 1, QString());
    EXPECT_TRUE(f.cmdForward->isEnabled());
    // Forward goes its 250 rows whether or not the count has come in.
    f.cmdForward_Click();
    ASSERT_EQ(f.result().recordCount(), 300);
    EXPECT_EQ(f.result().position(), 250);
    EXPECT_EQ(f.dtgMasterList->cursorRow(), 250);
    f.dtgMasterList->clickRow(270); // 30 rows before the end
    EXPECT_EQ(f.result().position(), 270);
    f.cmdForward_Click();
    EXPECT_TRUE(f.result().eof());
    EXPECT_EQ(f.dtgMasterList->cursorRow(), -1);
    f.Query_ReQuery(); // past the end: nothing
    f.cmdForward_Click();
    EXPECT_EQ(f.result().position(), 300);
    f.cmdBackward_Click();
    EXPECT_EQ(f.result().position(), 50);
    f.cmdBackward_Click();
    EXPECT_TRUE(f.result().bof());
    EXPECT_EQ(f.dtgMasterList->text(s("Bill #")), QString());
}

TEST_F(LookupTest, ASearchReadsItsRowsFromTheEngineInBlocksInTheGridsOrder)
{
    // Some blocks of rows: names that repeat in other cases and bills, names with
    // punctuation that engines' collations order apart, a few without a name, address
    // rows under other names (two of one name on one bill).
    const QStringList marked{s("SMITH  ANN"), s("Smith John"), s("SMITH&CO"), s("SMITH, JOHN"), s("SMITH-JONES ANN"),
                             s("SMITH.JR"),   s("SMITH10"),    s("SMITH9"),   s("SMITH_A"),     s("smithers")};
    {
        db::Transaction tx(t.connection());
        for (int i = 1; i <= 1100; ++i) {
            const QByteArray bill = QString::number(i).rightJustified(6).toLatin1();
            const QByteArray control = QString::number(i).rightJustified(6, u'0').toLatin1();
            QString name =
                QStringLiteral("%1%2 TAXPAYER %3").arg(QChar(u'A' + i % 26)).arg(QChar(u'a' + i % 7)).arg(i % 5);
            if (i % 20 == 0)
                name = marked[(i / 20) % marked.size()];
            reBill(bill.constData(), control.constData(), "",
                   {{"Name", i % 150 == 0 ? db::Value() : db::Value(i % 2 ? name : name.toLower())},
                    {"SitusStreet", s(i % 3 ? "MAIN ST" : "oak st")},
                    {"SitusDesc1", QStringLiteral("%1 STREET").arg(i % 11)},
                    {"Map", QStringLiteral("%1-%2").arg(i % 13).arg(i % 4)}});
            if (i % 40 == 0)
                for (int a = 1; a <= 2; ++a)
                    t.insert(s("ZRAddress"), {{"BillNo", QString::fromLatin1(bill)},
                                              {"Control", QString::fromLatin1(control)},
                                              {"AddrID", a},
                                              {"Name", s("MM NEW OWNER")},
                                              {"Addr1", QStringLiteral("%1 ELM").arg(a)}});
        }
        for (int i = 1; i <= 600; ++i)
            pcBill(QString::number(i).rightJustified(6).toLatin1().constData(),
                   QString::number(i).rightJustified(6, u'0').toLatin1().constData(), i % 3 ? "MM PC" : "pc",
                   {{"Addr1", QStringLiteral("%1 MAIN ST").arg(i % 4)}});
        tx.commit();
    }
    using T = lookup::TaxpayerSearch;
    const struct
    {
        BillKind kind;
        T type;
        const char *typed;
    } cases[] = {{BillKind::RealEstate, T::Name, "mm"},     {BillKind::RealEstate, T::Name, ""},
                 {BillKind::RealEstate, T::Name, "zzz"},    {BillKind::RealEstate, T::Situs, "n"},
                 {BillKind::RealEstate, T::Bill, "   700"}, {BillKind::RealEstate, T::Control, "000999"},
                 {BillKind::RealEstate, T::Map, "4"},       {BillKind::PerCapita, T::Name, "m"},
                 {BillKind::RealEstate, T::Name, "smith-"}, {BillKind::RealEstate, T::Name, "SMITH_"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(c.type)).arg(s(c.typed)).toStdString());
        expectPagedAsWhole({c.kind, c.type, s(c.typed)});
    }
}

TEST_F(LookupTest, ABlockThatCannotBeReadLeavesTheGridsCellsEmpty)
{
    {
        db::Transaction tx(t.connection());
        for (int i = 1; i <= 600; ++i)
            pcBill(QString::number(i).rightJustified(6).toLatin1().constData(),
                   QString::number(i).rightJustified(6, u'0').toLatin1().constData(), "TAXPAYER");
        tx.commit();
    }
    auto &f = instance<frmPCQueryZR>();
    f.Show();
    search(f, 0, QString());
    f.result().settle();
    ASSERT_EQ(f.dtgMasterList->cellText(0, 1), s("     1"));
    // The rows at the end were never read, and now cannot be: painting them shows no text.
    MainConnection.close();
    f.dtgMasterList->view()->scrollToBottom();
    EXPECT_NO_THROW((void)f.dtgMasterList->view()->grab());
    EXPECT_THROW(f.dtgMasterList->cellText(599, 1), db::DbError);
    MainConnection.reopen();
    EXPECT_EQ(f.dtgMasterList->cellText(599, 1), s("   600"));
}

TEST_F(LookupTest, APaymentTakenThroughTheGridShowsItsFlagsOnTheLastCriterion)
{
    reBill("     1", "000001", "SMITH JOHN");
    reBill("     2", "000002", "SMITH ANN");
    auto &f = instance<frmREQueryZR>();
    search(f, 0, s("smith j"));
    ASSERT_EQ(f.dtgMasterList->text(s("Bill #")), s("     1"));
    EXPECT_EQ(f.dtgMasterList->text(s("Face")), s("$100.00"));

    f.cmdPayment_Click();
    auto &pay = instance<frmREReceivePayment>();
    ASSERT_TRUE(pay.billShown());
    pay.chkPrintReceipt->setValue(0);
    const QString due = pay.txtAmount->Text();
    pay.txtPayor->setText(s("o"));
    pay.txtPayor_LostFocus();
    // The checks are quiet only while the query hands the bill over.
    EXPECT_EQ(pay.txtPayor->Text(), s("SMITH JOHN"));
    pay.txtChecknum->setText(s("c"));
    pay.txtChecknum_LostFocus();
    pay.txtAmount->setText(due);
    pay.txtAmount_LostFocus();
    f.dtgMasterList->clickRow(0); // elsewhere: the re-run stands on the criterion again
    dialogs.answer(mb::Yes).answer(mb::OK);
    pay.cmdAccept_Click();

    EXPECT_EQ(f.dtgMasterList->text(s("Bill #")), s("     1"));
    EXPECT_EQ(f.dtgMasterList->text(s("C Pd")), s("D"));
    EXPECT_EQ(f.dtgMasterList->cursorRow(), f.result().position());

    // An address change never re-runs the search.
    f.dtgMasterList->clickRow(0);
    data::notifyChange(MainConnection, {data::Change::What::AddressChange, BillKind::RealEstate, s("     1"), {}});
    EXPECT_EQ(f.result().position(), 0);
}

TEST_F(LookupTest, AHandOverRunsTheTargetOnceWithTheQueryFlagSet)
{
    reBill("     1", "000001", "SMITH JOHN");
    QStringList handed;
    windows::setBillWindow(
        windows::BillWindow::Certification, BillKind::RealEstate,
        [&](const QString &billNo, bool fromQuery) { handed << billNo + (fromQuery ? s(" set") : s(" clear")); });
    auto &f = instance<frmREQueryZR>();
    search(f, 0, QString());
    ASSERT_TRUE(f.action("cmdPrintTaxCertification")->isEnabled());
    f.cmdPrintTaxCertification_Click();
    EXPECT_EQ(handed, QStringList{s("     1 set")});
}

TEST_F(LookupTest, ADrivenWindowLooksTheBillUpOnce)
{
    // Paid in full: each driven lookup refuses it, and the refusal shows once.
    reBill("     1", "000001", "SMITH JOHN", {{"CPayFlag", s("D")}, {"TPayFlag", s("D")}, {"SPayFlag", s("D")}});
    pcBill("     1", "000001", "SMITH JOHN", {{"CPayFlag", s("D")}, {"TPayFlag", s("D")}, {"SPayFlag", s("D")}});
    const struct
    {
        BillKind kind;
        const char *button;
        const char *refusal;
    } cases[] = {
        {BillKind::RealEstate, "cmdPayment", "This Account has already been paid in full."},
        {BillKind::RealEstate, "cmdAdjust", "This account has already been paid in full."},
        {BillKind::PerCapita, "cmdPayment", "This Account has already been paid in full."},
        {BillKind::PerCapita, "cmdAdjust", "This account has already been paid in full."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        GridQueryForm &f = c.kind == BillKind::RealEstate ? static_cast<GridQueryForm &>(instance<frmREQueryZR>())
                                                          : instance<frmPCQueryZR>();
        search(f, 0, QString());
        dialogs.clear();
        dialogs.answer(mb::OK);
        f.action(c.button)->Click();
        // The adjustment's lookup tells the payment history first: every box once.
        QStringList texts = dialogs.texts();
        int refusals = 0;
        for (const QString &text : std::as_const(texts))
            refusals += text.startsWith(s(c.refusal)) ? 1 : 0;
        EXPECT_EQ(refusals, 1);
        EXPECT_EQ(texts.removeDuplicates(), 0);
    }
}

TEST_F(LookupTest, PaymentInfoAndPrintScreenTellWhatIsMissing)
{
    reBill("     1", "000001", "SMITH JOHN");
    pcBill("     1", "000001", "SMITH JOHN");
    const struct
    {
        TaxpayerQueryForm *form;
        const char *title;
    } cases[] = {{&instance<frmREQueryZR>(), "Payment Information"}, {&instance<frmPCQueryZR>(), "Receive Payments"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        dialogs.clear();
        search(*c.form, 0, QString());
        dialogs.answer(mb::OK);
        c.form->dtgMasterList->RowEvent(); // the grid's row gesture runs Payment Info
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown()[0].text, s("There have been no payments made on this account"));
        EXPECT_EQ(dialogs.shown()[0].title, s(c.title));
        EXPECT_EQ(dialogs.shown()[0].style, int(mb::Information));
        // No row current: nothing to tell.
        c.form->cmdForward_Click();
        c.form->cmdPaymentInfo_Click();
        EXPECT_EQ(dialogs.shown().size(), 1);
    }
    // Every grid prints its screen on the letter printer, and there is none assigned.
    dialogs.clear();
    for (GridQueryForm *f : {static_cast<GridQueryForm *>(&instance<frmREQueryZR>()),
                             static_cast<GridQueryForm *>(&instance<frmPCQueryZR>()),
                             static_cast<GridQueryForm *>(&instance<frmREQueryReceipts>()),
                             static_cast<GridQueryForm *>(&instance<frmPCQueryReceipts>())}) {
        dialogs.answer(mb::OK);
        f->cmdPrintScreen_Click();
    }
    EXPECT_EQ(dialogs.texts(), QStringList(4, s("There is currently no LETTER size printer assigned.")));
}

TEST_F(LookupTest, ReceiptSearchesByDateAndMap)
{
    receipt(BillKind::RealEstate, "202201040001", "ADAMS AL", QDate(2022, 1, 4), "01-02-003");
    receipt(BillKind::RealEstate, "202201050001", "SMITH JOHN", QDate(2022, 1, 5), "01-02-004");
    receipt(BillKind::RealEstate, "202201060001", "ZED ZOE", QDate(2022, 1, 6), "01-03-001");
    auto &f = instance<frmREQueryReceipts>();
    enum { RecNum, Date, Name, Control, Map };

    dialogs.answer(mb::OK);
    search(f, Date, s("02/30/2022"));
    EXPECT_EQ(dialogs.texts(), QStringList{s("Invalid Date")});
    EXPECT_FALSE(f.dtgMasterList->isBound());

    search(f, Date, s("1/5/2022"));
    EXPECT_EQ(f.dtgMasterList->text(s("Date")), s("01/05/2022"));
    EXPECT_EQ(f.dtgMasterList->text(s("Payment")), s("$98.00"));

    search(f, Name, s("smith"));
    EXPECT_EQ(f.dtgMasterList->text(s("Receipt Number")), s("202201050001"));

    dialogs.clear();
    dialogs.answer(mb::OK);
    search(f, Map, s("01-03"));
    EXPECT_EQ(dialogs.texts(), QStringList{s("This map number is NOT an exact match of what you have entered in the "
                                             "map number criteria field.")});
    EXPECT_EQ(f.dtgMasterList->text(s("Map")), s("01-03-001"));
    EXPECT_TRUE(f.action("cmdVoidReceipt")->isEnabled());
}

// The search closes the criteria frame that holds the focus while the message box is
// up. When the main window is active again, the focus is in the search window on its
// rows, not in the first box of another window (the payment window's bill number).
TEST_F(LookupTest, TheSearchWindowKeepsTheFocusWhenItsCriteriaClose)
{
    receipt(BillKind::RealEstate, "202201040001", "ADAMS AL", QDate(2022, 1, 4), "01-02-003");
    receipt(BillKind::RealEstate, "202201060001", "ZED ZOE", QDate(2022, 1, 6), "01-03-001");
    auto &payment = instance<frmREReceivePayment>();
    payment.Show();
    auto &f = instance<frmREQueryReceipts>();
    f.Show();
    QApplication::processEvents();
    enum { Map = 4 };
    f.cmdClearScreen_Click();
    f.selectSearchType(Map);
    ASSERT_EQ(QApplication::focusWidget(), f.criteriaBox(Map));
    f.criteriaBox(Map)->setText(s("01-03"));
    dialogs.answer(mb::OK);
    f.cmdSearch_Click();
    ASSERT_EQ(dialogs.texts().size(), 1); // the map warning
    // The box closes; the window is activated again.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(&area);
    QApplication::processEvents();
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus, f.dtgMasterList->view()) << focus->objectName().toStdString();
    EXPECT_EQ(static_cast<QWidget *>(area.activeSubWindow()), f.frameWidget());
    EXPECT_EQ(f.dtgMasterList->text(s("Map")), s("01-03-001"));
}

struct VoidFromGrid : LookupTest, ::testing::WithParamInterface<BillKind>
{
};

TEST_P(VoidFromGrid, TheVoidWindowLooksUpOnceAndTheGridShowsTheVoidDate)
{
    const BillKind kind = GetParam();
    if (kind == BillKind::RealEstate)
        reBill("     1", "000001", "SMITH JOHN", {{"CPayFlag", s("D")}});
    else
        pcBill("     1", "000001", "SMITH JOHN", {{"CPayFlag", s("D")}});
    receipt(kind, "202204150001", "SMITH JOHN", QDate(2022, 4, 15));
    receipt(kind, "202204150002", "SMITH JOHN", QDate(2022, 4, 15));
    t.connection().execute(s("UPDATE %1 SET VDate = ? WHERE Recnum = '202204150002'").arg(data::info(kind).receipt),
                           {QDate(2022, 4, 15)});
    t.insert(data::info(kind).voidReceipt, {{"Recnum", s("202204150002")}, {"VDate", QDate(2022, 4, 15)}});
    GridQueryForm &f = kind == BillKind::RealEstate ? static_cast<GridQueryForm &>(instance<frmREQueryReceipts>())
                                                    : instance<frmPCQueryReceipts>();
    auto &q = static_cast<ReceiptQueryForm &>(f);
    VoidReceiptForm &v = kind == BillKind::RealEstate ? static_cast<VoidReceiptForm &>(instance<frmREVoidReceipt>())
                                                      : instance<frmPCVoidReceipt>();

    // A voided receipt: its refusal once, not twice.
    search(f, 0, s("202204150002"));
    dialogs.answer(mb::OK);
    q.cmdVoidReceipt_Click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_TRUE(dialogs.texts().front().startsWith(s("Receipt Has Already Been Voided on ")));

    // A live one: shown at once, ready to void with Accept on.
    dialogs.clear();
    f.dtgMasterList->clickRow(0);
    q.cmdVoidReceipt_Click();
    EXPECT_TRUE(dialogs.shown().isEmpty());
    EXPECT_EQ(v.txtBillNo->Text(), s("     1"));
    EXPECT_TRUE(v.cmdAccept->isEnabled());

    v.txtReason->setText(s("ENTERED TWICE"));
    dialogs.answer(mb::OK);
    v.cmdAccept->pressFromKeyboard();
    EXPECT_EQ(dialogs.texts().last(), s("Receipt Voided"));
    // The re-run stands on the last criterion, the receipt voided today.
    EXPECT_EQ(f.dtgMasterList->text(s("Receipt Number")), s("202204150002"));
    f.dtgMasterList->clickRow(0);
    EXPECT_EQ(f.dtgMasterList->text(s("Voided")), core::shortDate(core::today()));
}

INSTANTIATE_TEST_SUITE_P(BothKinds, VoidFromGrid, ::testing::Values(BillKind::RealEstate, BillKind::PerCapita),
                         [](const auto &i) { return i.param == BillKind::RealEstate ? "RealEstate" : "PerCapita"; });

TEST(DataGrid, DollarsShowTheWholeAmountWithTwoDecimals)
{
    const struct
    {
        double v;
        const char *shown;
    } cases[] = {
        {0, "$0.00"}, {1234.5, "$1,234.50"}, {-12, "-$12.00"}, {1234567.891, "$1,234,567.89"}, {0.005, "$0.01"}};
    for (const auto &c : cases)
        EXPECT_EQ(DataGrid::dollars(db::Value(c.v)), s(c.shown)) << c.v;
}

// The places the key reads could go wrong: one name over several blocks, in master and
// address rows alike (two address rows alike give one row), names in other cases,
// rows without a name (they come first), a place before every name and one beyond the last.
TEST_F(LookupTest, ASearchReadsByKeyOverNamesThatRepeatAcrossBlocks)
{
    {
        db::Transaction tx(t.connection());
        for (int i = 1; i <= 700; ++i) {
            const QString bill = QString::number(i).rightJustified(6),
                          control = QString::number(i).rightJustified(6, u'0');
            const db::Value name = i % 97 == 0  ? db::Value()
                                   : i % 3 == 0 ? db::Value(s("OTHER NAME"))
                                                : db::Value(i % 2 ? s("SAME NAME") : s("Same Name"));
            reBill(bill.toLatin1().constData(), control.toLatin1().constData(), "", {{"Name", name}});
            if (i % 3 == 0)
                for (int a = 1; a <= 3; ++a)
                    t.insert(s("ZRAddress"), {{"BillNo", bill},
                                              {"Control", control},
                                              {"AddrID", a},
                                              {"Name", s(a == 3 ? "same name" : "SAME NAME")},
                                              {"Addr1", s(a == 3 ? "2 ELM" : "1 ELM")}});
        }
        for (int i = 1; i <= 400; ++i) {
            const QString bill = QString::number(i).rightJustified(6),
                          control = QString::number(i).rightJustified(6, u'0');
            pcBill(bill.toLatin1().constData(), control.toLatin1().constData(), "SAME");
            // Alike to the master: no row; another address: a row, once for two alike.
            for (int a = 1; a <= 3; ++a)
                if (i % 2 == 0 || a == 1)
                    t.insert(s("PCAddress"), {{"BillNo", bill},
                                              {"Control", control},
                                              {"AddrID", a},
                                              {"Name", s("same")},
                                              {"Addr1", s(a == 1 ? "1 MAIN ST" : "5 OAK ST")},
                                              {"City", s("TOWN")}});
        }
        tx.commit();
    }
    using T = lookup::TaxpayerSearch;
    const Search cases[] = {
        {BillKind::RealEstate, T::Name, s("same name")}, // the place among a thousand alike
        {BillKind::RealEstate, T::Name, s("same nam")},
        {BillKind::RealEstate, T::Name, s("a")},   // after the rows without a name
        {BillKind::RealEstate, T::Name, s("zzz")}, // beyond the last: every block read backward
        {BillKind::RealEstate, T::Name, QString()},
        {BillKind::PerCapita, T::Name, s("same")},
        {BillKind::PerCapita, T::Name, s("zzz")},
    };
    for (const Search &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(c.kind)).arg(c.typed).toStdString());
        expectPagedAsWhole(c);
    }
}

// A Search shows the rows from the name found while they are counted on a connection of
// the window's own; the count moves no row off its line, a move past the rows known waits
// for it, and a count that fails apart is made on the window's connection.
TEST_F(LookupTest, ASearchShowsItsRowsBeforeTheCountAndTheCountMovesNoRowOffItsLine)
{
    eightHundredNames();
    // The counts wait here until the test lets them go (20 s at most); the gate outlives
    // the test for a count still on its way when it ends.
    struct Gate
    {
        std::mutex m;
        std::condition_variable cv;
        bool held = true, failing = false;
    };
    const auto gate = std::make_shared<Gate>();
    db::ResultSet::setBeforeCountForTests([gate] {
        std::unique_lock lock(gate->m);
        gate->cv.wait_for(lock, std::chrono::seconds(20), [&] { return !gate->held; });
        if (gate->failing)
            throw db::DbError(QStringLiteral("Opening the data source"), {});
    });
    const auto set = [gate](bool held, bool failing) {
        {
            const std::lock_guard lock(gate->m);
            gate->held = held;
            gate->failing = failing;
        }
        gate->cv.notify_all();
    };
    const auto hold = [&](bool h) { set(h, gate->failing); };
    struct Unhooked
    {
        std::function<void(bool, bool)> set;
        ~Unhooked()
        {
            set(false, false);
            db::ResultSet::setBeforeCountForTests({});
        }
    } unhooked{set};
    auto &f = instance<frmREQueryZR>();
    f.Show();
    QTableView *view = f.dtgMasterList->view();
    const auto countIn = [&] {
        QElapsedTimer clock;
        clock.start();
        while (!f.result().counted() && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return f.result().counted();
    };

    search(f, 0, s("N0400"));
    ASSERT_FALSE(f.result().counted());
    EXPECT_EQ(f.dtgMasterList->text(s("Name")), s("N0400"));
    EXPECT_EQ(f.dtgMasterList->cursorRow(), 0);
    EXPECT_EQ(view->rowAt(0), 0);
    EXPECT_EQ(f.dtgMasterList->rowCount(), db::ResultSet::BlockRows);
    hold(false);
    ASSERT_TRUE(countIn());
    EXPECT_EQ(f.dtgMasterList->rowCount(), 800);
    EXPECT_EQ(f.dtgMasterList->cursorRow(), 399);
    EXPECT_EQ(view->rowAt(0), 399);
    EXPECT_EQ(f.dtgMasterList->text(s("Name")), s("N0400"));
    EXPECT_EQ(f.dtgMasterList->cellText(398, 2), s("N0399"));

    // Backward, and Forward past the rows known, before the count is in: each waits for
    // it, then goes its 250 rows.
    for (const bool forward : {false, true}) {
        SCOPED_TRACE(forward ? "Forward" : "Backward");
        hold(true);
        search(f, 0, s("N0400"));
        ASSERT_FALSE(f.result().counted());
        f.dtgMasterList->clickRow(100);
        ASSERT_EQ(f.dtgMasterList->text(s("Name")), s("N0500"));
        hold(false);
        forward ? f.cmdForward_Click() : f.cmdBackward_Click();
        EXPECT_TRUE(f.result().counted());
        EXPECT_EQ(f.dtgMasterList->rowCount(), 800);
        EXPECT_EQ(f.dtgMasterList->text(s("Name")), forward ? s("N0750") : s("N0250"));
    }

    // Its own connection cannot count: the window's counts.
    set(true, true);
    search(f, 0, s("N0400"));
    hold(false);
    ASSERT_TRUE(countIn());
    EXPECT_EQ(f.dtgMasterList->rowCount(), 800);
    EXPECT_EQ(f.dtgMasterList->cursorRow(), 399);
}

// Rows another workstation adds after a block was read: the next block goes on from the
// last row read, forward and backward, and shows no row twice.
TEST_F(LookupTest, AScrollGoesOnFromTheRowsShownWhateverAnotherDeskAdds)
{
    eightHundredNames();
    const lookup::SearchPlan plan =
        lookup::taxpayerSearch(BillKind::RealEstate, lookup::TaxpayerSearch::Name, s("N0400"));
    db::ResultSet rs;
    ASSERT_TRUE(lookup::open(rs, MainConnection, plan));
    lookup::position(rs, plan);
    rs.settle();
    ASSERT_EQ(rs.position(), 399);
    const int name = rs.indexOf(u"Name");
    const auto nameAt = [&](int row) { return rs.value(row, name).toString(); };
    // The blocks about the place are read: then ten names come in on either side of it.
    EXPECT_EQ(nameAt(399), s("N0400"));
    EXPECT_EQ(nameAt(398), s("N0399"));
    for (int i = 0; i < 10; ++i)
        for (const char *after : {"N0400", "N0399"}) {
            const QString n = s(after) + QChar(u'A' + i);
            t.insert(s("ZRMaster"),
                     {{"BillNo", n.right(6)}, {"Control", QStringLiteral("X%1").arg(n.right(5))}, {"Name", n}});
        }
    QStringList forward, backward;
    for (int i = 399; i < 800; ++i)
        forward << nameAt(i);
    for (int i = 398; i >= 0; --i)
        backward << nameAt(i);
    for (qsizetype i = 1; i < forward.size(); ++i)
        ASSERT_LT(forward[i - 1], forward[i]) << "forward at " << i;
    for (qsizetype i = 1; i < backward.size(); ++i)
        ASSERT_GT(backward[i - 1], backward[i]) << "backward at " << i;
}

// Each block a taxpayer grid reads comes from an index in the grid's order, in every order
// of either kind: no part of the union has its table sorted whole for a block (a server
// may still sort the rows of one key alike by the columns after it).
TEST(LookupOrders, EveryGridOrderIsReadFromAnIndex)
{
    test::TestDatabase t;
    db::Connection &c = t.connection();
    const bool server = data::isServerEngine(c);
    using lookup::TaxpayerSearch;
    struct Case
    {
        BillKind kind;
        TaxpayerSearch type;
    };
    const Case cases[] = {{BillKind::RealEstate, TaxpayerSearch::Name}, {BillKind::RealEstate, TaxpayerSearch::Situs},
                          {BillKind::RealEstate, TaxpayerSearch::Bill}, {BillKind::RealEstate, TaxpayerSearch::Control},
                          {BillKind::RealEstate, TaxpayerSearch::Map},  {BillKind::PerCapita, TaxpayerSearch::Name},
                          {BillKind::PerCapita, TaxpayerSearch::Bill},  {BillKind::PerCapita, TaxpayerSearch::Control}};
    // A plan line of a sort of every row that reaches it (an incremental sort is not).
    static const QRegularExpression wholeSort(s("^\\s*(->\\s*)?Sort\\s+\\(cost"));
    for (const Case &k : cases) {
        const lookup::SearchPlan plan = lookup::taxpayerSearch(k.kind, k.type, s("M"));
        for (qsizetype a = 0; a < plan.arms.size(); ++a) {
            const db::ResultSet::Arm &arm = plan.arms[a];
            SCOPED_TRACE(
                QStringLiteral("%1 by %2, part %3")
                    .arg(k.kind == BillKind::RealEstate ? s("real estate") : s("per capita"), plan.order.join(u' '))
                    .arg(a)
                    .toStdString());
            // The block at the place typed, as the grid reads it.
            QStringList keys;
            for (qsizetype i = 0; i < plan.order.size(); ++i)
                if (!arm.keys[i].isEmpty())
                    keys << (plan.order[i] == u"AddrID" ? arm.keys[i] : data::caseBlind(c, arm.keys[i])) +
                                s(" NULLS FIRST");
            QStringList where;
            if (!arm.where.isEmpty())
                where << u'(' + arm.where + u')';
            where << data::caseBlind(c, arm.keys.front()) + s(" >= ?");
            const QString block =
                s("SELECT * FROM (%1 FROM %2 %3 WHERE %4 ORDER BY %5 LIMIT 250) a")
                    .arg(arm.select, arm.tables, arm.joins, where.join(s(" AND ")), keys.join(s(", ")));
            QStringList steps;
            bool sorted = false;
            if (server) {
                // However few the rows, a sort is the plan's last resort.
                db::Transaction tx(c);
                c.execute(s("SET LOCAL enable_sort = off"));
                for (db::Recordset r = c.query(s("EXPLAIN ") + block, {s("m")}); !r.eof(); r.moveNext()) {
                    steps << r.field(0).toString();
                    sorted = sorted || wholeSort.match(steps.last()).hasMatch();
                }
                tx.commit();
            } else {
                for (db::Recordset r = c.query(s("EXPLAIN QUERY PLAN ") + block, {s("m")}); !r.eof(); r.moveNext()) {
                    steps << r.field(u"detail").toString();
                    sorted = sorted || steps.last() == u"USE TEMP B-TREE FOR ORDER BY";
                }
            }
            EXPECT_FALSE(sorted) << steps.join(u'\n').toStdString();
        }
    }
}
