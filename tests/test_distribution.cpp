#include "changenotice.h"
#include "conventions.h"
#include "dates.h"
#include "dberror.h"
#include "dialogs.h"
#include "distributionfile.h"
#include "filefault.h"
#include "form.h"
#include "frmMessage.h"
#include "frmPCDistributeReceipts.h"
#include "frmPCDistributeReceiptsReversal.h"
#include "frmREDistributeReceipts.h"
#include "frmREDistributeReceiptsReversal.h"
#include "pinnedlocale.h"
#include "programtest.h"
#include "relay.h"
#include "publicfunctions.h"
#include "publicvariables.h"
#include "runs.h"
#include "testdb.h"
#include "testfiles.h"
#include "transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/wait.h>

namespace {

using data::BillKind;
using data::TaxingBody;
using namespace distribution;

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

QByteArray bytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct DistributionTest : test::ProgramTest
{
    QTemporaryDir dataFolder;
    std::optional<test::TestDatabase> t;

    void SetUp() override
    {
        ProgramTest::SetUp();
        setEnv("TAXCOLLECTOR_DATAFOLDER", dataFolder.path().toUtf8());
        core::setToday(QDate(2022, 3, 15));
        t.emplace();
        t->seedMinimal();
        openProgram(*t);
    }

    db::Connection &c() { return t->connection(); }

    /// A receipt with every amount 0, blank flags and keys, then the given columns.
    void receipt(BillKind kind, const QString &recnum, std::initializer_list<std::pair<const char *, db::Value>> values)
    {
        const data::KindInfo &k = data::info(kind);
        db::Row row;
        row.set(s("Recnum"), recnum);
        row.set(s("Control"), s("000") + recnum.right(3));
        row.set(s("BillNo"), s("   ") + recnum.right(3));
        row.set(s("AdjNo"), 0);
        row.set(s("Name"), s("TAXPAYER ") + recnum.right(3));
        if (kind == BillKind::RealEstate)
            row.set(s("Map"), s("01-01-") + recnum.right(3));
        for (const QString &col : k.amountColumns + k.instalmentColumns)
            row.set(col, 0.0);
        for (const QString &col : QStringList{s("CPayFlag"), s("TPayFlag"), s("SPayFlag")} + k.instalmentFlags)
            row.set(col, s(" "));
        for (const char *key : {"CDisbNum", "TDisbNum", "SDisbNum"})
            row.set(s(key), data::blankDistributionKey());
        row.set(s("Overage"), 0.0);
        row.set(s("Refund"), 0.0);
        for (const auto &[col, v] : values)
            row.set(s(col), v);
        c().insert(k.receipt, row);
    }
    /// The void row of a stored receipt.
    void voidReceipt(BillKind kind, const QString &recnum, const QDate &voidDate)
    {
        const data::KindInfo &k = data::info(kind);
        const db::Recordset r = c().query(QStringLiteral("SELECT * FROM %1 WHERE Recnum = ?").arg(k.receipt), {recnum});
        c().insert(k.voidReceipt, data::NegatedVoidCopy(kind, r, voidDate, s("WRONG BILL"), voidDate));
    }
    QString keyOf(const QString &table, const char *column, const QString &recnum)
    {
        return c()
            .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE Recnum = ?").arg(s(column), table), {recnum})
            .toString();
    }
    long long count(const QString &sql, const db::Params &p = {}) { return c().scalar(sql, p).toInt(); }
    QString path(BillKind kind, TaxingBody body, const char *key)
    {
        return dataFolder.path() + s("/Distributions/") + fileName(kind, s("01"), body, s(key));
    }
    void expectNoUnexpectedBoxes()
    {
        EXPECT_TRUE(dialogs.unexpected().isEmpty()) << dialogs.unexpected().join(u'\n').toStdString();
        EXPECT_EQ(dialogs.pending(), 0);
    }

    /// Real-estate county distribution 1 made earlier; receipts of several bodies since.
    void seedRealEstate()
    {
        t->insert(s("tbl_DisbDates"),
                  {{"Disbnum", 1}, {"DisbDate", QDate(2022, 3, 1)}, {"CTS", s("C")}, {"DisbType", s("RE")}});
        const BillKind re = BillKind::RealEstate;
        // County at discount, township at face, school by instalment 1.
        receipt(re, s("202203150001"),
                {{"Name", s("O'BRIEN, PAT")},
                 {"Map", s("01-02-003")},
                 {"County", 250.0},
                 {"DCounty", -5.0},
                 {"C1Face", 12.5},
                 {"DC1Face", -0.25},
                 {"CPayFlag", s("D")},
                 {"Twp", 40.0},
                 {"TPayFlag", s("F")},
                 {"School", 100.0},
                 {"SPayFlag", s("I")},
                 {"Payment1", 100.0},
                 {"Pay1Flag", s("F")}});
        // Entered the day after the distribution date.
        receipt(re, s("202203160001"), {{"County", 10.0}, {"CPayFlag", s("F")}});
        // School only.
        receipt(re, s("202203100002"), {{"School", 80.0}, {"DSchool", -1.6}, {"SPayFlag", s("D")}});
        // Already in county distribution 1.
        receipt(re, s("202203010003"), {{"County", 5.0}, {"CPayFlag", s("F")}, {"CDisbNum", s("202201")}});
        // Voided before it was distributed, within the date: receipt and void cancel out.
        receipt(re, s("202203020004"),
                {{"Name", s("SMITH \"JR\"")},
                 {"Map", s("")},
                 {"AdjNo", 1},
                 {"County", 100.0},
                 {"PCounty", 10.0},
                 {"CPayFlag", s("P")}});
        voidReceipt(re, s("202203020004"), QDate(2022, 3, 10));
        // Voided after the distribution date: the void waits.
        receipt(re, s("202203030005"), {{"County", 20.0}, {"CPayFlag", s("F")}, {"CDisbNum", s("202201")}});
        voidReceipt(re, s("202203030005"), QDate(2022, 3, 20));
    }
};

const QByteArray CountyFile2 =
    "\"01\",\"1\",\"000004\",\"   004\",1,\"202203020004\",\"SMITH "
    "\"JR\"\",\"\",100.00,10.00,.00,.00,.00,.00,\"P\",\"202202\"\r\n"
    "\"01\",\"1\",\"000001\",\"   001\",0,\"202203150001\",\"O'BRIEN, "
    "PAT\",\"01-02-003\",250.00,-5.00,12.50,-.25,.00,.00,"
    "\"D\",\"202202\"\r\n"
    "\"01\",\"1\",\"000004\",\"   004\",1,\"202203020004\",\"SMITH \"JR\"\",\"\",-100.00,-10.00,.00,.00,.00,.00,\"P\","
    "\"202202\"\r\n";

// --- numbering -------------------------------------------------------------------

struct CheckCase
{
    const char *name;
    TaxingBody body;
    const char *date, *number, *lastDate, *lastNumber;
    const char *message;         ///< empty: accepted
    const char *date2, *number2; ///< the boxes afterwards
};

const CheckCase checkCases[] = {
    {"first", TaxingBody::County, "03/15/2022", "01", "", "", "", "03/15/2022", "01"},
    {"firstNotOne", TaxingBody::County, "03/15/2022", "2", "", "", "First County Distribution Number Must Be 1",
     "03/15/2022", "02"},
    {"next", TaxingBody::County, "3/5/2022", "6", "03/01/2022", "05", "", "03/05/2022", "06"},
    {"rerunSameDate", TaxingBody::County, "03/01/2022", "5", "03/01/2022", "05", "", "03/01/2022", "05"},
    {"behind", TaxingBody::County, "03/05/2022", "4", "03/01/2022", "05", "Invalid County Distribution Number",
     "03/05/2022", "04"},
    {"skips", TaxingBody::Municipality, "03/05/2022", "7", "03/01/2022", "05",
     "Invalid Twp/Boro/City Distribution Number", "03/05/2022", "07"},
    {"notNumeric", TaxingBody::School, "03/05/2022", "x", "03/01/2022", "05", "Invalid School Distribution Number",
     "03/05/2022", "x"},
    {"earlierDate", TaxingBody::County, "02/28/2022", "6", "03/01/2022", "05",
     "County Distribution Date Must Later Than Previous Distribution Date", "02/28/2022", "6"},
    {"noDate", TaxingBody::School, "02/30/2022", "6", "03/01/2022", "05",
     "School Distribution Date Must Be A Valid Date", "02/30/2022", "6"},
    // Number 99 is the last: the 100th (which the two-character box shows as 10) is refused.
    {"rerun99", TaxingBody::County, "03/15/2022", "99", "03/01/2022", "99", "", "03/15/2022", "99"},
    {"hundredth", TaxingBody::County, "03/15/2022", "10", "03/01/2022", "99",
     "County Distribution Number Cannot Be More Than 99. Distribution 99 is the last County distribution that can "
     "be made; it may only be run again.",
     "03/15/2022", "10"},
    {"hundredthEmpty", TaxingBody::County, "03/15/2022", "", "03/01/2022", "99",
     "County Distribution Number Cannot Be More Than 99. Distribution 99 is the last County distribution that can "
     "be made; it may only be run again.",
     "03/15/2022", ""},
};

class NumberingCheck : public ::testing::TestWithParam<CheckCase>
{
};

TEST_P(NumberingCheck, RefusesOrRewrites)
{
    const CheckCase &k = GetParam();
    const BodyCheck r = checkBody(k.body, {s(k.date), s(k.number), s(k.lastDate), s(k.lastNumber)});
    EXPECT_EQ(r.message, s(k.message));
    EXPECT_EQ(r.date, s(k.date2));
    EXPECT_EQ(r.number, s(k.number2));
}

INSTANTIATE_TEST_SUITE_P(Cases, NumberingCheck, ::testing::ValuesIn(checkCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(Numbering, ProposesTheNextNumberUntil99AndCutsOffAtTheDay)
{
    EXPECT_EQ(proposedNumber(std::nullopt), s("01"));
    EXPECT_EQ(proposedNumber(LastDistribution{5, {}}), s("06"));
    EXPECT_EQ(proposedNumber(LastDistribution{98, {}}), s("99"));
    EXPECT_EQ(proposedNumber(LastDistribution{99, {}}), QString());
    EXPECT_EQ(receiptCutOff(QDate(2022, 3, 5)), s("202203059999"));
}

TEST_F(DistributionTest, RunRefusesNumbersOutOfSequenceAndThe100thBeforeWriting)
{
    t->insert(s("tbl_DisbDates"),
              {{"Disbnum", 99}, {"DisbDate", QDate(2022, 3, 1)}, {"CTS", s("C")}, {"DisbType", s("RE")}});
    receipt(BillKind::RealEstate, s("202203150001"), {{"County", 10.0}, {"CPayFlag", s("F")}});
    const distribution::Setup setup = loadSetup(CurrentDistrict, BillKind::RealEstate);
    for (int number : {100, 98, 0}) {
        EXPECT_THROW(
            runBody(MainConnection, setup, {BillKind::RealEstate, TaxingBody::County, QDate(2022, 3, 15), number}, {}),
            std::invalid_argument)
            << number;
    }
    // A re-run of 99 before the last date is refused too.
    EXPECT_THROW(runBody(MainConnection, setup, {BillKind::RealEstate, TaxingBody::County, QDate(2022, 2, 1), 99}, {}),
                 std::invalid_argument);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution")), 0);
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203150001")), data::blankDistributionKey());
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM tbl_DisbDates")), 1);
    EXPECT_FALSE(QDir(folder()).exists());
}

// --- the file's lines ----------------------------------------------------------------

struct LineCase
{
    const char *name;
    BillKind kind;
    TaxingBody body;
    const char *key;
    std::vector<std::pair<const char *, db::Value>> row;
    const char *expected;
};

db::Recordset rowOf(const std::vector<std::pair<const char *, db::Value>> &values)
{
    QStringList names;
    std::vector<db::Value> row;
    for (const auto &[n, v] : values) {
        names << s(n);
        row.push_back(v);
    }
    return db::Recordset::fromParts(names, {row});
}

TEST(DistributionFile, LinesAreWrittenByteForByte)
{
    const std::vector<std::pair<const char *, db::Value>> head{
        {"Control", s("004512")},      {"BillNo", s("  1234")},        {"AdjNo", 0},
        {"Recnum", s("202203150012")}, {"Name", s("SAMPLE TAXPAYER")}, {"Map", s("07-12-034")}};
    auto with = [&](std::vector<std::pair<const char *, db::Value>> more) {
        auto all = head;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const LineCase cases[] = {
        {"countyReceipt", BillKind::RealEstate, TaxingBody::County, "202201",
         with({{"County", 250.0},
               {"DCounty", -5.0},
               {"PCounty", 0.0},
               {"C1Face", 12.5},
               {"DC1Face", -0.25},
               {"PC1Face", 0.0},
               {"C2Face", 0.0},
               {"DC2Face", 0.0},
               {"PC2Face", 0.0},
               {"CPayFlag", s("D")}}),
         "\"07\",\"1\",\"004512\",\"  1234\",0,\"202203150012\",\"SAMPLE TAXPAYER\",\"07-12-034\",250.00,-5.00,12.50,"
         "-.25,.00,.00,\"D\",\"202201\"\r\n"},
        {"schoolVoid", BillKind::RealEstate, TaxingBody::School, "202203",
         with({{"School", -980.0},
               {"DSchool", 19.6},
               {"PSchool", 0.0},
               {"Sch1Face", -45.0},
               {"DSch1Face", 0.9},
               {"PSch1Face", 0.0},
               {"SPayFlag", s("D")},
               {"Pay1Flag", s(" ")},
               {"Pay2Flag", s(" ")},
               {"Pay3Flag", s(" ")}}),
         "\"07\",\"1\",\"004512\",\"  1234\",0,\"202203150012\",\"SAMPLE TAXPAYER\",\"07-12-034\",-980.00,19.60,-45.00,"
         ".90,\"D\",\" \",\" \",\" \",\"202203\"\r\n"},
        {"townshipLargeAndPenalty", BillKind::RealEstate, TaxingBody::Municipality, "202204",
         with({{"Twp", 1234567.89},
               {"DTwp", 0.0},
               {"PTwp", 0.0},
               {"S1Face", 0.25},
               {"DS1Face", 0.0},
               {"PS1Face", 0.025},
               {"S2Face", 0.0},
               {"DS2Face", 0.0},
               {"PS2Face", 0.0},
               {"S3Face", -0.25},
               {"DS3Face", 0.0},
               {"PS3Face", 0.0},
               {"TPayFlag", s("P")}}),
         "\"07\",\"1\",\"004512\",\"  1234\",0,\"202203150012\",\"SAMPLE TAXPAYER\",\"07-12-034\",1234567.89,.00,.25,"
         ".03,.00,.00,-.25,.00,\"P\",\"202204\"\r\n"},
        {"perCapitaTownship",
         BillKind::PerCapita,
         TaxingBody::Municipality,
         "202202",
         {{"Control", s("000231")},
          {"BillNo", s("   415")},
          {"AdjNo", 0},
          {"Recnum", s("202204020003")},
          {"Name", s("SAMPLE TAXPAYER")},
          {"TPerCapita", 10.0},
          {"DTPerCapita", 0.0},
          {"PTPerCapita", 0.0},
          {"TOccupation", 5.0},
          {"DTOccupation", 0.0},
          {"PTOccupation", 0.0},
          {"TPayFlag", s("F")}},
         "\"07\",\"1\",\"000231\",\"   415\",0,\"202204020003\",\"SAMPLE TAXPAYER\",10.00,.00,5.00,.00,\"F\","
         "\"202202\"\r\n"},
        // The Windows code page: a curly apostrophe is its byte 0x92; what it lacks is "?".
        {"perCapitaCodePage",
         BillKind::PerCapita,
         TaxingBody::County,
         "202201",
         {{"Control", s("000231")},
          {"BillNo", s("   415")},
          {"AdjNo", 0},
          {"Recnum", s("202204020003")},
          {"Name", s("O\u2019BRIEN \u00c9MILE \u0141UKASZ")},
          {"CPerCapita", 10.0},
          {"DCPerCapita", 0.0},
          {"PCPerCapita", 0.0},
          {"COccupation", 0.0},
          {"DCOccupation", 0.0},
          {"PCOccupation", 0.0},
          {"CPayFlag", s("F")}},
         "\"07\",\"1\",\"000231\",\"   415\",0,\"202204020003\",\"O\x92"
         "BRIEN \xc9MILE ?UKASZ\",10.00,.00,.00,"
         ".00,\"F\",\"202201\"\r\n"},
    };
    for (const LineCase &k : cases)
        EXPECT_EQ(line(k.kind, k.body, s("07"), s("1"), rowOf(k.row), s(k.key)), QByteArray(k.expected)) << k.name;
    // Amounts as the number format "######.00" writes them, at the edges of its rounding.
    for (const qint64 units : {0LL, 49LL, 50LL, -49LL, -50LL, -51LL, 2500LL, -2500LL, 9949LL, 9950LL, -9950LL, 10000LL,
                               99999999LL, 12345678912345LL, -12345678912345LL})
        EXPECT_EQ(amountField(core::Money::fromUnits(units)), FormatNumber(core::Money::fromUnits(units), u"######.00"))
            << units;
    EXPECT_EQ(fileName(BillKind::RealEstate, s("07"), TaxingBody::County, s("202201")), s("RE07County202201.txt"));
    EXPECT_EQ(fileName(BillKind::PerCapita, s("07"), TaxingBody::School, s("202201")), s("PC07School202201.txt"));
    EXPECT_EQ(fileName(BillKind::PerCapita, s("07"), TaxingBody::Municipality, s("202201")),
              s("PC07TwpBoroCity202201.txt"));
}

// --- runs ------------------------------------------------------------------------------

TEST_F(DistributionTest, CountyRunMovesOnlyTheCountyShareAndWritesItsFile)
{
    seedRealEstate();
    auto &f = instance<frmREDistributeReceipts>();
    EXPECT_EQ(f.txtCPrevDisbNum->Text(), s("01"));
    EXPECT_EQ(f.txtCPrevDisbDate->Text(), s("03/01/2022"));
    EXPECT_EQ(f.txtCDisbNum->Text(), s("02"));
    EXPECT_EQ(f.txtCDisbDate->Text(), s("03/15/2022"));
    EXPECT_EQ(f.txtSDisbNum->Text(), s("01"));
    f.chkCounty->setValue(1);
    // The wait box is up while the run writes; the receipt box ends on the last row.
    std::optional<bool> waitBoxAtCommit;
    QObject receiver;
    data::onChange(&receiver, [&](const data::Change &change) {
        if (change.what == data::Change::What::Distribution)
            waitBoxAtCommit = isLoaded<frmMessage>();
    });
    dialogs.answer(mb::OK);
    f.cmdDistribute_Click();
    ASSERT_EQ(dialogs.texts(), QStringList{s("Distibution Complete.")});
    expectNoUnexpectedBoxes();
    EXPECT_EQ(waitBoxAtCommit, std::optional(true));
    EXPECT_FALSE(isLoaded<frmMessage>());
    EXPECT_EQ(f.txtRecnum->Text(), s("202203020004"));
    EXPECT_EQ(f.txtVoid->Text(), s("V"));
    EXPECT_FALSE(isLoaded<frmREDistributeReceipts>());

    // Rows: the two receipts and the void within the date, county amounts only.
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution")), 2);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRVoidDistribution")), 1);
    const db::Recordset r = c().query(s("SELECT * FROM ZRDistribution WHERE Recnum = ?"), {s("202203150001")});
    EXPECT_EQ(r.field(u"CTS").toString(), s("C"));
    EXPECT_EQ(r.field(u"County").toMoney(), core::Money::fromDollars(250));
    EXPECT_EQ(r.field(u"DC1Face").toMoney(), -core::Money::fromCents(25));
    EXPECT_EQ(r.field(u"Twp").toMoney(), core::Money());
    EXPECT_EQ(r.field(u"School").toMoney(), core::Money());
    EXPECT_EQ(r.field(u"CPayFlag").toString(), s("D"));
    EXPECT_EQ(r.field(u"TPayFlag").toString(), s(" "));
    EXPECT_EQ(r.field(u"SPayFlag").toString(), s(" "));
    EXPECT_EQ(r.field(u"Pay1Flag").toString(), s(" "));
    EXPECT_EQ(r.field(u"Payment1").toMoney(), core::Money());
    EXPECT_EQ(r.field(u"CDisbNum").toString(), s("202202"));
    EXPECT_EQ(r.field(u"TDisbNum").toString(), data::blankDistributionKey());
    EXPECT_EQ(c().scalar(s("SELECT County FROM ZRVoidDistribution")).toMoney(), -core::Money::fromDollars(100));

    // Stamps: only the county key of what was taken; other keys and rows untouched.
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203150001")), s("202202"));
    EXPECT_EQ(keyOf(s("ZRReceipt"), "TDisbNum", s("202203150001")), data::blankDistributionKey());
    EXPECT_EQ(keyOf(s("ZRReceipt"), "SDisbNum", s("202203150001")), data::blankDistributionKey());
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203160001")), data::blankDistributionKey());
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203100002")), data::blankDistributionKey());
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203010003")), s("202201"));
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203020004")), s("202202"));
    EXPECT_EQ(keyOf(s("ZRVoidReceipt"), "CDisbNum", s("202203020004")), s("202202"));
    EXPECT_EQ(keyOf(s("ZRVoidReceipt"), "CDisbNum", s("202203030005")), data::blankDistributionKey());
    EXPECT_EQ(keyOf(s("ZRVoidReceipt"), "RCDisbNum", s("202203030005")), s("202201"));
    EXPECT_EQ(c().scalar(s("SELECT DisbDate FROM tbl_DisbDates WHERE Disbnum = 2 AND CTS = 'C' AND DisbType = 'RE'"))
                  .toDate(),
              QDate(2022, 3, 15));

    EXPECT_EQ(bytes(path(BillKind::RealEstate, TaxingBody::County, "202202")), CountyFile2);

    // The school run takes the instalment receipt and the school-only one; instalments only on school rows.
    const distribution::Setup setup = loadSetup(CurrentDistrict, BillKind::RealEstate);
    const RunResult school =
        runBody(MainConnection, setup, {BillKind::RealEstate, TaxingBody::School, QDate(2022, 3, 15), 1}, {});
    EXPECT_EQ(school.receipts, 2);
    EXPECT_EQ(school.voids, 0);
    const db::Recordset sr =
        c().query(s("SELECT * FROM ZRDistribution WHERE CTS = 'S' AND Recnum = ?"), {s("202203150001")});
    EXPECT_EQ(sr.field(u"SPayFlag").toString(), s("I"));
    EXPECT_EQ(sr.field(u"Pay1Flag").toString(), s("F"));
    EXPECT_EQ(sr.field(u"Payment1").toMoney(), core::Money::fromDollars(100));
    EXPECT_EQ(sr.field(u"County").toMoney(), core::Money());
    EXPECT_EQ(sr.field(u"CDisbNum").toString(), data::blankDistributionKey());
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203150001")), s("202202"));
    EXPECT_EQ(keyOf(s("ZRReceipt"), "SDisbNum", s("202203150001")), s("202201"));
    EXPECT_EQ(bytes(path(BillKind::RealEstate, TaxingBody::School, "202201")),
              QByteArray("\"01\",\"1\",\"000002\",\"   002\",0,\"202203100002\",\"TAXPAYER 002\",\"01-01-002\",80.00,"
                         "-1.60,.00,.00,\"D\",\" \",\" \",\" \",\"202201\"\r\n"
                         "\"01\",\"1\",\"000001\",\"   001\",0,\"202203150001\",\"O'BRIEN, PAT\",\"01-02-003\",100.00,"
                         ".00,.00,.00,\"I\",\"F\",\" \",\" \",\"202201\"\r\n"));
}

// Every distribution row is the row data::DistributionRow makes of its receipt or void,
// value for value and of the same stored type, for each kind and body.
class RowsOfEachKind : public DistributionTest, public ::testing::WithParamInterface<BillKind>
{
};

TEST_P(RowsOfEachKind, AreTheRowsOfTheirReceiptsAndVoids)
{
    const BillKind kind = GetParam();
    const data::KindInfo &k = data::info(kind);
    const bool re = kind == BillKind::RealEstate;
    // Amounts as the program stores them: money of four decimals.
    const auto paid = [&](const char *recnum, qint64 units,
                          std::initializer_list<std::pair<const char *, db::Value>> more) {
        receipt(kind, s(recnum), {});
        db::Row row;
        row.set(s("CPayFlag"), s("D")).set(s("TPayFlag"), s("F")).set(s("SPayFlag"), s(re ? "I" : "P"));
        for (const data::LevyLine &l : k.levyLines)
            row.set(l.face, core::Money::fromUnits(units))
                .set(l.discount, core::Money::fromUnits(-units / 50))
                .set(l.penalty, core::Money::fromUnits(units / 40));
        for (const auto &[col, value] : more)
            row.set(s(col), value);
        QStringList sets;
        db::Params params;
        for (qsizetype i = 0; i < row.columns.size(); ++i) {
            sets << row.columns[i] + s(" = ?");
            params.push_back(row.values[size_t(i)]);
        }
        params.emplace_back(s(recnum));
        c().execute(QStringLiteral("UPDATE %1 SET %2 WHERE Recnum = ?").arg(k.receipt, sets.join(s(", "))), params);
    };
    paid("202203010001", 1234567, {{"Name", s("O'NEIL, \"RED\"")}});
    paid("202203020002", 2500, {});
    paid("202203030003", 12345678912, {{"AdjNo", 3}});
    // A null amount is written as 0, as the receipt read into memory gave it.
    c().execute(QStringLiteral("UPDATE %1 SET %2 = NULL, %3 = NULL WHERE Recnum = ?")
                    .arg(k.receipt, k.levyLines[0].discount, k.levyLines.back().penalty),
                {s("202203020002")});
    if (re)
        c().execute(s("UPDATE ZRReceipt SET Pay1Flag = 'F', Payment1 = 40.5, PenPayment2 = NULL WHERE Recnum = ?"),
                    {s("202203010001")});
    voidReceipt(kind, s("202203020002"), QDate(2022, 3, 10));

    const distribution::Setup setup = loadSetup(CurrentDistrict, kind);
    for (TaxingBody body : Bodies) {
        const RunResult r = runBody(MainConnection, setup, {kind, body, QDate(2022, 3, 15), 1}, {});
        EXPECT_EQ(r.receipts, 3);
        EXPECT_EQ(r.voids, 1);
    }

    // The rows as the per-row copy made them, into twins of the distribution tables.
    for (const auto &[source, target] : {std::pair{k.receipt, k.distribution}, {k.voidReceipt, k.voidDistribution}}) {
        c().execute(s("DROP TABLE IF EXISTS Expected"));
        if (test::serverEngine()) {
            c().execute(QStringLiteral("CREATE TABLE Expected (LIKE %1)").arg(target));
        } else {
            // SQLite keeps the table's own text: the twin has the same declared types.
            QString ddl =
                c().scalar(s("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {target}).toString();
            ddl.replace(ddl.indexOf(target), target.size(), s("Expected"));
            c().execute(ddl);
        }
        for (TaxingBody body : Bodies) {
            const QString key = data::DistributionKey(setup.taxYear, 1);
            db::Recordset rows = c().query(
                QStringLiteral("SELECT * FROM %1 WHERE %2DisbNum = ? ORDER BY Recnum").arg(source, data::ctsCode(body)),
                {key});
            for (rows.moveFirst(); !rows.eof(); rows.moveNext())
                c().insert(s("Expected"), data::DistributionRow(kind, body, rows, key));
        }
        EXPECT_EQ(count(s("SELECT COUNT(*) FROM Expected")),
                  count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(target)));
        const db::Recordset cols = c().query(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(target));
        for (int i = 0; i < cols.fieldCount(); ++i) {
            const QString col = cols.fieldName(i);
            // A SQLite column holds any type: the copy must store the same one.
            const QString sameType = test::serverEngine() ? QString() : s(" OR typeof(d.%1) <> typeof(e.%1)").arg(col);
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 d JOIN Expected e ON d.CTS = e.CTS AND "
                                           "d.Recnum = e.Recnum WHERE d.%2 IS DISTINCT FROM e.%2%3")
                                .arg(target, col, sameType)),
                      0)
                << target.toStdString() << "." << col.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RowsOfEachKind, ::testing::Values(BillKind::RealEstate, BillKind::PerCapita),
                         [](const auto &row) {
                             return std::string(row.param == BillKind::RealEstate ? "RealEstate" : "PerCapita");
                         });

TEST_F(DistributionTest, EmptyBodiesAskOrSayAndMakeNothingWhenDeclined)
{
    // Real estate asks; No leaves nothing. Per capita says so and leaves nothing.
    {
        auto &f = instance<frmREDistributeReceipts>();
        f.chkTwp->setValue(1);
        dialogs.answer(mb::No).answer(mb::OK).answer(mb::OK);
        f.cmdDistribute_Click();
        ASSERT_EQ(dialogs.shown().size(), 3);
        EXPECT_EQ(dialogs.shown()[0].title, s("Distribute Receiepts"));
        EXPECT_EQ(dialogs.shown()[0].text,
                  s("There are no TOWNSHIP/BOROUGH/CITY receipts available to be distributed up to 03/15/2022. You may "
                    "have already distributed these receipts in a prior distribution or there simply may not be any "
                    "receipts to distribute. Do you want to distribute TOWNSHIP/BOROUGH/CITY receipts anyway?"));
        EXPECT_EQ(dialogs.shown()[1].text, s("TOWNSHIP/BOROUGH/CITY receipts will NOT be distributed."));
        EXPECT_EQ(dialogs.shown()[2].text, s("Distibution Complete."));
    }
    dialogs.clear();
    c().execute(s("UPDATE Millfile SET SPC = 10 WHERE District = '01'"));
    reloadDistrict();
    {
        auto &f = instance<frmPCDistributeReceipts>();
        EXPECT_TRUE(f.chkSchool->isEnabled());
        EXPECT_FALSE(f.chkCounty->isEnabled());
        f.chkSchool->setValue(1);
        dialogs.answer(mb::OK).answer(mb::OK);
        f.cmdDistribute_Click();
        ASSERT_EQ(dialogs.shown().size(), 2);
        EXPECT_EQ(dialogs.shown()[0].text,
                  s("There are no SCHOOL receipts available to be distributed up to 03/15/2022. You may have already "
                    "distributed these receipts in a prior distribution or there simply may not be any receipts to "
                    "distribute."));
        EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly | mb::Information);
    }
    expectNoUnexpectedBoxes();
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM tbl_DisbDates")), 0);
    EXPECT_FALSE(QDir(folder()).exists() && !QDir(folder()).isEmpty());
}

TEST_F(DistributionTest, FailureInTheMiddleOfARunLeavesNothingChanged)
{
    TAX_SQLITE_ONLY("fault injection through a trigger");
    seedRealEstate();
    c().execute(s("CREATE TRIGGER fail_stamp BEFORE UPDATE OF CDisbNum ON ZRReceipt "
                  "WHEN NEW.Recnum = '202203150001' BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    auto &f = instance<frmREDistributeReceipts>();
    f.chkCounty->setValue(1);
    dialogs.answer(mb::OK);
    f.runHandler([&] { f.cmdDistribute_Click(); }, true);
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].style, mb::Critical);
    EXPECT_TRUE(dialogs.shown()[0].text.contains(s("disk full")));
    expectNoUnexpectedBoxes();

    // The first receipt (taken before the failing one) is neither written nor stamped.
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution")), 0);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRVoidDistribution")), 0);
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203020004")), data::blankDistributionKey());
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM tbl_DisbDates")), 1);
    EXPECT_FALSE(QFile::exists(path(BillKind::RealEstate, TaxingBody::County, "202202")));
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
}

// A run whose commit the disk refuses (SQLite then rolls it back by itself) is told in the
// program's words with the database's folder and leaves nothing: no rows, no stamps, no
// file. The next run on the same connection is one transaction again and stands whole.
TEST_F(DistributionTest, ARunWhoseCommitTheDiskRefusesLeavesNothingAndTheNextRunStands)
{
    TAX_SQLITE_ONLY("the database file's own writes refused");
    seedRealEstate();
    // The file of the run is far smaller than the limit; the write-ahead log is past it.
    const long long limit = 16384;
    ASSERT_GT(QFileInfo(t->path() + s("-wal")).size(), limit);
    {
        auto &f = instance<frmREDistributeReceipts>();
        f.chkCounty->setValue(1);
        dialogs.answer(mb::OK);
        test::FileLimit full(limit);
        f.runHandler([&] { f.cmdDistribute_Click(); }, true);
    }
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, s("County distribution 02 has not been made:\nThe Tax Collector database could "
                                         "not be written to %1: the disk reported an error. Nothing was saved.\n\n"
                                         "The window now shows the last distributions as they stand.")
                                           .arg(QDir::toNativeSeparators(QFileInfo(t->path()).absolutePath())));
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution")), 0);
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203150001")), data::blankDistributionKey());
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM tbl_DisbDates")), 1);
    EXPECT_FALSE(QFile::exists(path(BillKind::RealEstate, TaxingBody::County, "202202")));

    if (isLoaded<frmREDistributeReceipts>())
        instance<frmREDistributeReceipts>().Unload();
    auto &f = instance<frmREDistributeReceipts>();
    f.chkCounty->setValue(1);
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdDistribute_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Distibution Complete.")});
    expectNoUnexpectedBoxes();
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution")), 2);
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203150001")), s("202202"));
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM tbl_DisbDates")), 2);
    QFile file(path(BillKind::RealEstate, TaxingBody::County, "202202"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), CountyFile2);
}

TEST_F(DistributionTest, ReRunThatFailsAtItsLastStatementLeavesTheEarlierRunAndItsFile)
{
    TAX_SQLITE_ONLY("fault injection through a trigger");
    seedRealEstate();
    const distribution::Setup setup = loadSetup(CurrentDistrict, BillKind::RealEstate);
    runBody(MainConnection, setup, {BillKind::RealEstate, TaxingBody::County, QDate(2022, 3, 15), 2}, {});
    const QString named = path(BillKind::RealEstate, TaxingBody::County, "202202");
    ASSERT_EQ(bytes(named), CountyFile2);
    receipt(BillKind::RealEstate, s("202203170001"), {{"County", 7.0}, {"CPayFlag", s("F")}});
    c().execute(s("CREATE TRIGGER fail_record BEFORE UPDATE OF DisbDate ON tbl_DisbDates "
                  "WHEN NEW.DisbDate <> OLD.DisbDate BEGIN SELECT RAISE(ABORT, 'power lost'); END"));
    EXPECT_THROW(runBody(MainConnection, setup, {BillKind::RealEstate, TaxingBody::County, QDate(2022, 3, 17), 2}, {}),
                 db::DbError);
    EXPECT_EQ(bytes(named), CountyFile2);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files),
              QStringList{fileName(BillKind::RealEstate, s("01"), TaxingBody::County, s("202202"))});
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203170001")), data::blankDistributionKey());
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution")), 2);
    EXPECT_EQ(lastDistribution(MainConnection, BillKind::RealEstate, TaxingBody::County)->date, QDate(2022, 3, 15));
}

// A second run of the same number adds rows under the key; its file holds the
// lines of that run alone, since a body loads every file it receives.
struct RerunCase
{
    const char *name;
    BillKind kind;
    bool yesToEmpty; ///< real estate asks and is answered Yes; per capita declines
};

class Rerun : public DistributionTest, public ::testing::WithParamInterface<RerunCase>
{
};

TEST_P(Rerun, FileHoldsOnlyTheLinesOfTheRerun)
{
    const BillKind kind = GetParam().kind;
    const data::KindInfo &k = data::info(kind);
    const QString face = k.levyLines[0].face, discount = k.levyLines[0].discount;
    const auto add = [&](const char *recnum, double amount) {
        receipt(kind, s(recnum), {{"CPayFlag", s("F")}});
        c().execute(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE Recnum = ?").arg(k.receipt, face, discount),
                    {amount, -0.25, s(recnum)});
    };
    add("202203100001", 10.0);
    const distribution::Setup setup = loadSetup(CurrentDistrict, kind);
    RunHooks hooks;
    int asked = 0;
    hooks.distributeEmpty = [&] {
        ++asked;
        return GetParam().yesToEmpty;
    };

    RunResult r = runBody(MainConnection, setup, {kind, TaxingBody::County, QDate(2022, 3, 15), 1}, hooks);
    ASSERT_TRUE(r.file && r.file->ok());
    const QString file = path(kind, TaxingBody::County, "202201");
    EXPECT_TRUE(bytes(file).contains("\"202203100001\",\"TAXPAYER 001\""));
    EXPECT_EQ(bytes(file).count("\r\n"), 1);

    add("202203180001", 5.0);
    r = runBody(MainConnection, setup, {kind, TaxingBody::County, QDate(2022, 3, 20), 1}, hooks);
    EXPECT_EQ(r.receipts, 1);
    const QByteArray second = bytes(file);
    EXPECT_TRUE(second.contains("\"202203180001\",\"TAXPAYER 001\"")) << second.constData();
    EXPECT_FALSE(second.contains("202203100001")) << second.constData();
    EXPECT_EQ(second.count("\r\n"), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(k.distribution)), 2);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM tbl_DisbDates")), 1);
    EXPECT_EQ(lastDistribution(MainConnection, kind, TaxingBody::County)->date, QDate(2022, 3, 20));

    // Nothing new: real estate, answered Yes, leaves an empty file; per capita declines
    // and leaves the file and the date as they were.
    r = runBody(MainConnection, setup, {kind, TaxingBody::County, QDate(2022, 3, 21), 1}, hooks);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(r.distributed, GetParam().yesToEmpty);
    EXPECT_EQ(bytes(file), GetParam().yesToEmpty ? QByteArray() : second);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(lastDistribution(MainConnection, kind, TaxingBody::County)->date,
              GetParam().yesToEmpty ? QDate(2022, 3, 21) : QDate(2022, 3, 20));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(k.distribution)), 2);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files),
              QStringList{fileName(kind, s("01"), TaxingBody::County, s("202201"))});
}

INSTANTIATE_TEST_SUITE_P(Kinds, Rerun,
                         ::testing::Values(RerunCase{"RealEstate", BillKind::RealEstate, true},
                                           RerunCase{"PerCapita", BillKind::PerCapita, false}),
                         [](const auto &row) { return std::string(row.param.name); });

// A run longer than a block: every row read once, in receipt order, across the blocks.
TEST_F(DistributionTest, ARunOfManyBlocksWritesEveryRowOnceInOrder)
{
    const BillKind re = BillKind::RealEstate;
    const int receipts = 2 * RunStatements::BlockRows + 1;
    {
        db::Transaction tx(c());
        for (int i = receipts; i >= 1; --i) // stored out of order
            receipt(re, QStringLiteral("20220301%1").arg(i, 4, 10, QLatin1Char('0')),
                    {{"County", 1.0}, {"CPayFlag", s("F")}});
        tx.commit();
    }
    QString last;
    const distribution::Setup setup = loadSetup(CurrentDistrict, re);
    const RunResult r = runBody(MainConnection, setup, {re, TaxingBody::County, QDate(2022, 3, 15), 1},
                                {{}, [&](const QString &recnum, bool) { last = recnum; }, {}});
    ASSERT_TRUE(r.distributed);
    EXPECT_EQ(r.receipts, receipts);
    EXPECT_EQ(r.file->lines, receipts);
    EXPECT_EQ(last, QStringLiteral("20220301%1").arg(receipts, 4, 10, QLatin1Char('0')));
    const QList<QByteArray> lines = bytes(path(re, TaxingBody::County, "202201")).split('\n');
    ASSERT_EQ(lines.size(), receipts + 1); // the last line end
    for (int i = 1; i <= receipts; ++i)
        ASSERT_TRUE(lines[i - 1].contains(QStringLiteral("\"20220301%1\"").arg(i, 4, 10, QLatin1Char('0')).toLatin1()))
            << i << ": " << lines[i - 1].toStdString();
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution WHERE CTS = 'C'")), receipts);
}

TEST_F(DistributionTest, FileIsWrittenBeforeTheRowsAndNamedOnceTheyStand)
{
    seedRealEstate();
    const distribution::Setup setup = loadSetup(CurrentDistrict, BillKind::RealEstate);
    const QString named = path(BillKind::RealEstate, TaxingBody::County, "202202");
    // Just before the first rows are written: the lines are on the disk under
    // another name, the file's own name is not there yet, nothing is in the database.
    int calls = 0;
    RunHooks hooks;
    hooks.progress = [&](const QString &, bool) {
        if (calls++ > 0)
            return;
        EXPECT_FALSE(QFile::exists(named));
        const QStringList files = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(files.size(), 1);
        EXPECT_EQ(bytes(folder() + u'/' + files[0]), CountyFile2);
        EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution")), 0);
    };
    const RunResult r =
        runBody(MainConnection, setup, {BillKind::RealEstate, TaxingBody::County, QDate(2022, 3, 15), 2}, hooks);
    EXPECT_EQ(calls, 2); // receipts, then voids
    EXPECT_TRUE(r.distributed);
    EXPECT_EQ(bytes(named), CountyFile2);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files),
              QStringList{fileName(BillKind::RealEstate, s("01"), TaxingBody::County, s("202202"))});
}

// Another workstation cannot take a payment while the run writes (its first statement
// took the lock a payment takes first: the receipt counter's row), and can while the run
// asks its question (it holds no lock then).
TEST_F(DistributionTest, RunHoldsTheWriteLockWhileItWritesAndNoneWhileItAsks)
{
    seedRealEstate();
    db::Connection other;
    other.open(t->connectionString());
    other.setBusyWait(std::chrono::milliseconds(50)); // a refused write is what is looked for
    const auto otherWrites = [&](bool commit) {
        try {
            db::Transaction tx(other);
            other.execute(s("UPDATE ZRReceiptNum SET ReceiptNum = ReceiptNum"));
            if (commit)
                tx.commit();
            return true;
        } catch (const db::DbError &) {
            return false;
        }
    };
    const distribution::Setup setup = loadSetup(CurrentDistrict, BillKind::RealEstate);
    std::vector<bool> whileWriting;
    RunHooks hooks;
    hooks.progress = [&](const QString &, bool) { whileWriting.push_back(otherWrites(false)); };
    runBody(MainConnection, setup, {BillKind::RealEstate, TaxingBody::County, QDate(2022, 3, 15), 2}, hooks);
    EXPECT_EQ(whileWriting, (std::vector<bool>{false, false}));

    std::optional<bool> whileAsking;
    hooks.distributeEmpty = [&] {
        whileAsking = otherWrites(true);
        return false;
    };
    // No per-capita receipts: the question comes.
    runBody(MainConnection, loadSetup(CurrentDistrict, BillKind::PerCapita),
            {BillKind::PerCapita, TaxingBody::County, QDate(2022, 3, 15), 1}, hooks);
    EXPECT_EQ(whileAsking, std::optional(true));
    EXPECT_TRUE(otherWrites(true));
}

// Two desks start the same new distribution: the second waits on the lock the first took
// with its first statement, then finds the number its window proposed made there. It is
// refused in words with nothing written (no re-run it did not ask for), and its window
// shows the distribution made there.
TEST_F(DistributionTest, TheSameNewDistributionAtTwoDesksWaitsAndTheSecondIsRefused)
{
    seedRealEstate();
    auto &f = instance<frmREDistributeReceipts>();
    ASSERT_EQ(f.txtCPrevDisbNum->Text(), s("01"));
    ASSERT_EQ(f.txtCDisbNum->Text(), s("02"));
    const distribution::Setup setup = loadSetup(CurrentDistrict, BillKind::RealEstate);
    const distribution::RunStatements st =
        distribution::runStatements(setup, {BillKind::RealEstate, TaxingBody::County, QDate(2022, 3, 15), 2});
    // The other desk is inside the same run: it took the run's lock, wrote its rows and
    // recorded number 2.
    db::Connection other;
    other.open(t->connectionString());
    other.begin();
    other.execute(st.lock.sql, st.lock.params);
    for (const distribution::RunStatements::Table &table : st.tables) {
        other.execute(table.insert.sql, table.insert.params);
        other.execute(table.stamp.sql, table.stamp.params);
    }
    other.execute(st.recordNew.sql, st.recordNew.params);
    // Its lines wait beside their name, held, as a run's do while it commits.
    ASSERT_TRUE(QDir().mkpath(folder()));
    core::PendingFile otherFile(path(BillKind::RealEstate, TaxingBody::County, "202202"));
    ASSERT_EQ(otherFile.prepare("ELSEWHERE\r\n"), QString());
    std::thread finish([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        other.commit();
    });
    f.chkCounty->setValue(1);
    dialogs.answer(mb::OK);
    QElapsedTimer timer;
    timer.start();
    f.cmdDistribute_Click();
    finish.join();
    EXPECT_GE(timer.elapsed(), 500) << "it did not wait for the other desk";
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].text, distribution::changedElsewhereMessage(TaxingBody::County, 2, 1, 2));
    EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly | mb::Exclamation);
    expectNoUnexpectedBoxes();
    EXPECT_EQ(f.txtCPrevDisbNum->Text(), s("02"));
    EXPECT_EQ(f.txtCDisbNum->Text(), s("03"));
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM tbl_DisbDates WHERE Disbnum = 2 AND CTS = 'C'")), 1);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution")), 2);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRVoidDistribution")), 1);
    EXPECT_FALSE(QFile::exists(path(BillKind::RealEstate, TaxingBody::County, "202202")));
}

// A file that cannot be written stops the distribution before anything is written,
// with the system's reason; once the fault is gone the same click distributes.
struct FileFaultCase
{
    const char *name;
    const char *reason;
    bool folderIsAFile; ///< else the disk fills up as the county file is written
};

class FileFault : public DistributionTest, public ::testing::WithParamInterface<FileFaultCase>
{
};

TEST_P(FileFault, StopsTheRunWithNothingWrittenAndSaysWhy)
{
    const test::PinnedLocale systemWords(LC_MESSAGES); // the system's reasons in C's words
    seedRealEstate();
    const QString named = path(BillKind::RealEstate, TaxingBody::County, "202202");
    if (GetParam().folderIsAFile) {
        QFile blocker(folder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    } else {
        ASSERT_TRUE(QDir().mkpath(folder()));
    }
    auto &f = instance<frmREDistributeReceipts>();
    f.chkCounty->setValue(1);
    f.chkSchool->setValue(1);
    dialogs.answer(mb::OK);
    {
        std::optional<test::FileLimit> full;
        if (!GetParam().folderIsAFile)
            full.emplace(10);
        f.cmdDistribute_Click();
    }
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly | mb::Critical);
    const QString text = dialogs.shown()[0].text;
    EXPECT_TRUE(text.startsWith(s("County distribution 02 has not been made: its distribution file could not be "
                                  "written:\n") +
                                named + u'\n'))
        << text.toStdString();
    // In the program's words, naming the folder, never the system's own.
    const QString words = s(GetParam().reason);
    EXPECT_TRUE(text.contains(words.contains(u"%1") ? words.arg(QDir::toNativeSeparators(folder())) : words))
        << text.toStdString();
    EXPECT_FALSE(text.contains(s("Not a directory")) || text.contains(s("File too large"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(s("Nothing was written for it, and the distribution stopped there.\n\nSchool "
                                "distribution 01 did not run.\n\nThe window now shows the last distributions as "
                                "they stand.")))
        << text.toStdString();
    expectNoUnexpectedBoxes();
    EXPECT_TRUE(isLoaded<frmREDistributeReceipts>());

    // Neither the county nor the school after it.
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution")), 0);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRVoidDistribution")), 0);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRReceipt WHERE CDisbNum = '202202' OR SDisbNum = '202201'")), 0);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM tbl_DisbDates")), 1);
    EXPECT_FALSE(QFile::exists(named));
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    if (GetParam().folderIsAFile) {
        ASSERT_TRUE(QFile::remove(folder()));
    }
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.cmdDistribute_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Distibution Complete.")});
    expectNoUnexpectedBoxes();
    EXPECT_EQ(bytes(named), CountyFile2);
    EXPECT_TRUE(QFile::exists(path(BillKind::RealEstate, TaxingBody::School, "202201")));
}

INSTANTIATE_TEST_SUITE_P(Faults, FileFault,
                         ::testing::Values(FileFaultCase{"FolderIsAFile",
                                                         "could not be created: a file of that name stands in "
                                                         "the folder's place.",
                                                         true},
                                           FileFaultCase{"FullDisk",
                                                         "could not be written to %1: the file is larger than "
                                                         "the system lets it grow.",
                                                         false}),
                         [](const auto &row) { return std::string(row.param.name); });

// A receipt whose stored text its line cannot carry as it stands (a line break, a quote
// before a comma) stops the run before anything is written, naming the receipt, its
// bill and the column; corrected, it is distributed. A quote elsewhere stands unchanged
// (CountyFile2's "SMITH "JR"").
TEST_F(DistributionTest, AStoredTextThatWouldBreakItsLineStopsTheRunAndIsNamed)
{
    seedRealEstate();
    const QString named = path(BillKind::RealEstate, TaxingBody::County, "202202");
    const struct
    {
        const char *column, *text, *holds;
    } cases[] = {
        {"Name", "O'BRIEN\nPAT", "a line break"},
        {"Map", "01-02\r", "a line break"},
        {"Name", "O'BRIEN \"PAT\", SR", "a double quote followed by a comma"},
        {"Name", "O'BRIEN \u0141UKASZ", "a character the files' code page does not have (\"\u0141\", U+0141)"}};
    for (const auto &k : cases) {
        const QString sql = s("UPDATE ZRReceipt SET %1 = ? WHERE Recnum = '202203150001'").arg(s(k.column));
        const QString was = keyOf(s("ZRReceipt"), k.column, s("202203150001"));
        c().execute(sql, {s(k.text)});
        auto &f = instance<frmREDistributeReceipts>();
        f.chkCounty->setValue(1);
        dialogs.answer(mb::OK);
        f.cmdDistribute_Click();
        ASSERT_EQ(dialogs.shown().size(), 1) << k.text;
        const QString text = dialogs.shown()[0].text;
        EXPECT_TRUE(text.startsWith(s("County distribution 02 has not been made: its distribution file could not be "
                                      "written:\n") +
                                    named + u'\n'))
            << text.toStdString();
        EXPECT_TRUE(text.contains(s("Receipt 202203150001 of bill 001: its %1 text holds %2, which the distribution "
                                    "file cannot carry")
                                      .arg(s(k.column), s(k.holds))))
            << text.toStdString();
        expectNoUnexpectedBoxes();
        EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution")), 0);
        EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRReceipt WHERE CDisbNum = '202202'")), 0);
        EXPECT_EQ(count(s("SELECT COUNT(*) FROM tbl_DisbDates")), 1);
        EXPECT_FALSE(QFile::exists(named));
        dialogs.clear();
        c().execute(sql, {was});
    }
    auto &f = instance<frmREDistributeReceipts>();
    f.chkCounty->setValue(1);
    dialogs.answer(mb::OK);
    f.cmdDistribute_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Distibution Complete.")});
    EXPECT_EQ(bytes(named), CountyFile2);
}

// The rename after the commit is the one step that can fail with the rows written:
// the distribution stands, and its lines are kept where the message says.
TEST_F(DistributionTest, FileThatCannotTakeItsNameKeepsItsLinesBesideIt)
{
    const test::PinnedLocale systemWords(LC_MESSAGES); // the system's reasons in C's words
    seedRealEstate();
    const QString named = path(BillKind::RealEstate, TaxingBody::County, "202202");
    ASSERT_TRUE(QDir().mkpath(named + s("/inside")));
    auto &f = instance<frmREDistributeReceipts>();
    f.chkCounty->setValue(1);
    dialogs.answer(mb::OK).answer(mb::OK);
    f.cmdDistribute_Click();
    ASSERT_EQ(dialogs.shown().size(), 2);
    EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly | mb::Critical);
    EXPECT_EQ(dialogs.shown()[0].text,
              s("County distribution 02 has been made and recorded, but its distribution file could not be given "
                "its name:\n") +
                  named + s("\nIs a directory\n\nIts lines are in ") + named + s(".part."));
    EXPECT_EQ(dialogs.shown()[1].text, s("Distibution Complete."));
    EXPECT_EQ(bytes(named + s(".part")), CountyFile2);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution")), 2);
    EXPECT_EQ(lastDistribution(MainConnection, BillKind::RealEstate, TaxingBody::County)->number, 2);
}

// --- a run stopped between its commit and its file's name ---------------------------------

// Run in a child process: one real-estate county run of TAX_KILLED_NUMBER on
// TAX_KILLED_DATE, killed as soon as its commit stands, before its file takes its name
// (TAX_KILLED_WRITING: as it begins to write its rows, before its commit;
// TAX_KILLED_MARKED: once its lines are marked, before its commit).
TEST(KilledRun, DISABLED_StopsBetweenItsCommitAndItsFilesName)
{
    db::Connection c;
    c.open(qEnvironmentVariable("TAX_KILLED_CONNECTION"));
    const distribution::Setup setup = loadSetup(data::loadDistrictContext(c, s("2022")), BillKind::RealEstate);
    RunHooks hooks;
    hooks.distributeEmpty = [] { return true; };
    if (qEnvironmentVariableIsSet("TAX_KILLED_WRITING"))
        hooks.progress = [](const QString &, bool) { ::raise(SIGKILL); };
    else if (qEnvironmentVariableIsSet("TAX_KILLED_MARKED"))
        hooks.marked = [] { ::raise(SIGKILL); };
    else
        hooks.committed = [] { ::raise(SIGKILL); };
    runBody(c, setup,
            {BillKind::RealEstate, TaxingBody::County,
             QDate::fromString(qEnvironmentVariable("TAX_KILLED_DATE"), Qt::ISODate),
             qEnvironmentVariable("TAX_KILLED_NUMBER").toInt()},
            hooks);
}

struct StoppedRunTest : DistributionTest
{
    /// Where the child is stopped: as it begins to write its rows, once its lines are
    /// marked, or once its commit stands.
    enum class Stop { Writing, Marked, Committed };
    /// Runs the child above and says how it ended.
    void runKilledAtItsCommit(int number, const QDate &date, bool whileWriting = false)
    {
        runKilled(number, date, whileWriting ? Stop::Writing : Stop::Committed);
    }
    void runKilled(int number, const QDate &date, Stop stop)
    {
        std::vector<std::string> env{"TAX_KILLED_CONNECTION=" + t->connectionString().toStdString(),
                                     "TAX_KILLED_NUMBER=" + std::to_string(number),
                                     "TAX_KILLED_DATE=" + date.toString(Qt::ISODate).toStdString()};
        if (stop == Stop::Writing)
            env.push_back("TAX_KILLED_WRITING=1");
        if (stop == Stop::Marked)
            env.push_back("TAX_KILLED_MARKED=1");
        const pid_t child = test::startChildTests("KilledRun.*", env);
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended with " << status;
    }
    /// The lines runs left beside their names.
    QStringList leftovers() { return hidden().filter(QRegularExpression(s("\\.part$"))); }
    /// The hidden files of the folder: all that runs left beside their names (their lines,
    /// and the marks of those that came to their commit).
    QStringList hidden()
    {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression(s("^\\.")));
    }
    /// Every file of the desk's distribution folder.
    QStringList files() { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); }
    /// What the desk's start-up tells of its stopped runs.
    QStringList startUp()
    {
        QStringList told;
        for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita})
            for (const Recovered &r : recoverFiles(MainConnection, loadSetup(CurrentDistrict, kind), kind))
                told << recoveredMessage(r);
        return told;
    }
    void atDesk(const QTemporaryDir &desk) { setEnv("TAXCOLLECTOR_DATAFOLDER", desk.path().toUtf8()); }
    /// A county run through relay whose commit answer is lost, the server then out of
    /// reach: the window tells the outcome not known and closes.
    void distributeLosingTheCommitAnswer(test::Relay &relay)
    {
        MainConnection.open(test::connectionThrough(*t, relay.port()));
        auto &f = instance<frmREDistributeReceipts>();
        f.chkCounty->setValue(1);
        relay.dropCommitReply = true;
        relay.refuse = true;
        dialogs.answer(mb::OK);
        f.cmdDistribute_Click();
        EXPECT_EQ(relay.commitsCut, 1);
        EXPECT_EQ(dialogs.texts(),
                  QStringList{unknownOutcomeMessage(TaxingBody::County, 2) +
                              s("\n\nThe last distributions could not be read again, so this window closes: open it "
                                "again once the database can be reached.")});
    }
};

// Killed after its commit: the distribution stands, its lines wait beside its name for
// the user alone, and the next run gives them the name and says so before it runs.
TEST_F(StoppedRunTest, TheNextRunNamesTheLinesOfARunKilledAfterItsCommit)
{
    seedRealEstate();
    runKilledAtItsCommit(2, QDate(2022, 3, 15));
    const QString named = path(BillKind::RealEstate, TaxingBody::County, "202202");
    EXPECT_EQ(lastDistribution(MainConnection, BillKind::RealEstate, TaxingBody::County)->number, 2);
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203150001")), s("202202"));
    EXPECT_FALSE(QFile::exists(named));
    const QStringList left = leftovers();
    ASSERT_EQ(left.size(), 1);
    const QString leftover = folder() + u'/' + left[0];
    EXPECT_EQ(hidden(), (QStringList{left[0], left[0] + s(".commit")}));
    EXPECT_EQ(bytes(leftover), CountyFile2);
    EXPECT_EQ(QFileInfo(leftover).permissions() &
                  (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());

    receipt(BillKind::RealEstate, s("202203170001"), {{"County", 7.0}, {"CPayFlag", s("F")}});
    auto &f = instance<frmREDistributeReceipts>();
    f.chkCounty->setValue(1);
    f.txtCDisbDate->setText(s("03/17/2022"));
    dialogs.answer(mb::OK).answer(mb::OK);
    f.cmdDistribute_Click();
    ASSERT_EQ(dialogs.shown().size(), 2) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(dialogs.shown()[0].text,
              s("County distribution 02 was made and recorded, but the program was stopped before its distribution "
                "file took its name:\n") +
                  named + s("\n\nThe 3 lines its run wrote have now taken that name."));
    EXPECT_EQ(dialogs.shown()[1].text, s("Distibution Complete."));
    EXPECT_EQ(bytes(named), CountyFile2);
    EXPECT_TRUE(bytes(path(BillKind::RealEstate, TaxingBody::County, "202203")).contains("202203170001"));
    EXPECT_TRUE(hidden().isEmpty());
    expectNoUnexpectedBoxes();
}

// A file gone without lines left is not written again: this desk stopped no run of it
// (the collector moved it away); a re-run killed after its commit leaves the earlier
// run's file standing, and its own lines take the name; lines of runs that never stood
// are removed, never named.
TEST_F(StoppedRunTest, RecoveryTakesOnlyTheLinesOfARunThatStood)
{
    seedRealEstate();
    const distribution::Setup setup = loadSetup(CurrentDistrict, BillKind::RealEstate);
    ASSERT_TRUE(runBody(MainConnection, setup, {BillKind::RealEstate, TaxingBody::County, QDate(2022, 3, 15), 2}, {})
                    .distributed);
    const QString named = path(BillKind::RealEstate, TaxingBody::County, "202202");
    ASSERT_EQ(bytes(named), CountyFile2);
    EXPECT_TRUE(recoverFiles(MainConnection, setup, BillKind::RealEstate).isEmpty());

    ASSERT_TRUE(QFile::rename(named, dataFolder.path() + s("/sent.txt")));
    EXPECT_TRUE(recoverFiles(MainConnection, setup, BillKind::RealEstate).isEmpty());
    EXPECT_FALSE(QFile::exists(named));
    ASSERT_TRUE(QFile::rename(dataFolder.path() + s("/sent.txt"), named));

    // A re-run of 02 killed after its commit.
    receipt(BillKind::RealEstate, s("202203170001"), {{"County", 7.0}, {"CPayFlag", s("F")}});
    runKilledAtItsCommit(2, QDate(2022, 3, 17));
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203170001")), s("202202"));
    EXPECT_EQ(bytes(named), CountyFile2);
    // Lines no run of 02 stood for, and a number never made.
    const auto write = [](const QString &file, const QByteArray &content) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    };
    write(folder() + s("/.RE01County202202.txt.AAAAAA.part"), "\"01\",\"1\",\"NEVER\"\r\n");
    write(folder() + s("/.RE01County202203.txt.BBBBBB.part"), "\"01\",\"1\",\"NEVER\"\r\n");
    ASSERT_EQ(leftovers().size(), 3);
    const QList<Recovered> r = recoverFiles(MainConnection, setup, BillKind::RealEstate);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].lines, 2);
    // The re-run's lines alone: the receipts entered since the first run.
    const QByteArray rerun = bytes(named);
    EXPECT_TRUE(rerun.contains("\"202203160001\"") && rerun.contains("\"202203170001\"")) << rerun.constData();
    EXPECT_FALSE(rerun.contains("\"202203150001\"")) << rerun.constData();
    EXPECT_EQ(rerun.count("\r\n"), 2);
    EXPECT_TRUE(hidden().isEmpty());
    EXPECT_EQ(QFileInfo(named).permissions() & QFileDevice::ReadOwner, QFileDevice::ReadOwner);
}

// Killed after its commit, then the next run finds nothing new and is made empty: the
// file put in place before it is told all the same.
TEST_F(StoppedRunTest, ARecoveryIsToldWhenTheNextRunIsEmpty)
{
    seedRealEstate();
    runKilledAtItsCommit(2, QDate(2022, 3, 15));
    const QString named = path(BillKind::RealEstate, TaxingBody::County, "202202");
    auto &f = instance<frmREDistributeReceipts>();
    EXPECT_EQ(f.txtCDisbNum->Text(), s("03"));
    f.chkCounty->setValue(1);
    dialogs.answer(mb::Yes).answer(mb::OK).answer(mb::OK);
    f.cmdDistribute_Click();
    ASSERT_EQ(dialogs.shown().size(), 3) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(s("There are no COUNTY receipts")));
    EXPECT_EQ(dialogs.shown()[1].text,
              s("County distribution 02 was made and recorded, but the program was stopped before its distribution "
                "file took its name:\n") +
                  named + s("\n\nThe 3 lines its run wrote have now taken that name."));
    EXPECT_EQ(dialogs.shown()[2].text, s("Distibution Complete."));
    EXPECT_EQ(bytes(named), CountyFile2);
    EXPECT_EQ(bytes(path(BillKind::RealEstate, TaxingBody::County, "202203")), QByteArray());
    EXPECT_TRUE(hidden().isEmpty());
    expectNoUnexpectedBoxes();
}

// Killed as it wrote its rows, before its commit; another desk then made that
// distribution of the same receipts: the lines this desk left are of a run that never
// stood, and are removed, never named.
TEST_F(StoppedRunTest, LinesOfARunKilledBeforeItsCommitAreNeverNamed)
{
    seedRealEstate();
    runKilledAtItsCommit(2, QDate(2022, 3, 15), true);
    EXPECT_EQ(lastDistribution(MainConnection, BillKind::RealEstate, TaxingBody::County)->number, 1);
    ASSERT_EQ(leftovers().size(), 1);
    EXPECT_EQ(bytes(folder() + u'/' + leftovers()[0]), CountyFile2);
    {
        QTemporaryDir otherDesk;
        setEnv("TAXCOLLECTOR_DATAFOLDER", otherDesk.path().toUtf8());
        ASSERT_TRUE(runBody(MainConnection, loadSetup(CurrentDistrict, BillKind::RealEstate),
                            {BillKind::RealEstate, TaxingBody::County, QDate(2022, 3, 15), 2}, {})
                        .distributed);
        ASSERT_EQ(
            bytes(
                path(BillKind::RealEstate, TaxingBody::County, "202202").replace(dataFolder.path(), otherDesk.path())),
            CountyFile2);
        setEnv("TAXCOLLECTOR_DATAFOLDER", dataFolder.path().toUtf8());
    }
    EXPECT_TRUE(
        recoverFiles(MainConnection, loadSetup(CurrentDistrict, BillKind::RealEstate), BillKind::RealEstate).isEmpty());
    EXPECT_FALSE(QFile::exists(path(BillKind::RealEstate, TaxingBody::County, "202202")));
    EXPECT_TRUE(hidden().isEmpty());
}

// Lines a stopped run left that cannot take their name (a folder stands there): told with
// where they are, and kept there until they can.
TEST_F(StoppedRunTest, LinesThatCannotTakeTheirNameAreToldAndKept)
{
    const test::PinnedLocale systemWords(LC_MESSAGES); // the system's reasons in C's words
    seedRealEstate();
    runKilledAtItsCommit(2, QDate(2022, 3, 15));
    const QString named = path(BillKind::RealEstate, TaxingBody::County, "202202");
    ASSERT_TRUE(QDir().mkpath(named + s("/inside")));
    ASSERT_EQ(leftovers().size(), 1);
    const QString leftover = folder() + u'/' + leftovers()[0];
    const distribution::Setup setup = loadSetup(CurrentDistrict, BillKind::RealEstate);
    for (int start = 0; start < 2; ++start) {
        const QList<Recovered> r = recoverFiles(MainConnection, setup, BillKind::RealEstate);
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(recoveredMessage(r[0]),
                  s("County distribution 02 was made and recorded, but the program was stopped before its "
                    "distribution file took its name:\n") +
                      named +
                      s("\n\nThe lines its run wrote could not take "
                        "that name: Is a directory\n\nThey are in ") +
                      leftover + s("."));
        EXPECT_EQ(bytes(leftover), CountyFile2);
    }
    ASSERT_TRUE(QDir(named).removeRecursively());
    const QList<Recovered> r = recoverFiles(MainConnection, setup, BillKind::RealEstate);
    ASSERT_EQ(r.size(), 1);
    EXPECT_TRUE(r[0].error.isEmpty());
    EXPECT_EQ(bytes(named), CountyFile2);
    EXPECT_TRUE(hidden().isEmpty());
}

// An empty distribution killed after its commit: its empty file takes its name and is told.
TEST_F(StoppedRunTest, AnEmptyDistributionsFileIsNamedAfterAStop)
{
    runKilledAtItsCommit(1, QDate(2022, 3, 15));
    ASSERT_EQ(lastDistribution(MainConnection, BillKind::RealEstate, TaxingBody::County)->number, 1);
    ASSERT_EQ(leftovers().size(), 1);
    const QString named = path(BillKind::RealEstate, TaxingBody::County, "202201");
    const QList<Recovered> r =
        recoverFiles(MainConnection, loadSetup(CurrentDistrict, BillKind::RealEstate), BillKind::RealEstate);
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].lines, 0);
    EXPECT_TRUE(r[0].error.isEmpty());
    EXPECT_TRUE(QFile::exists(named));
    EXPECT_EQ(bytes(named), QByteArray());
    EXPECT_TRUE(hidden().isEmpty());
}

// Two desks on one database, each with its own data folder: start-up and the runs of a
// desk recover only what its own stopped runs left. A file made at the other desk, one
// moved away after sending, a re-run's file and an empty re-run's file removed: none is
// told of or written again, at either desk.
TEST_F(DistributionTest, ADeskRecoversNoFileItsOwnRunsDidNotLeave)
{
    seedRealEstate();
    QTemporaryDir otherDesk;
    const auto atDesk = [&](const QTemporaryDir &desk) { setEnv("TAXCOLLECTOR_DATAFOLDER", desk.path().toUtf8()); };
    // What start-up tells.
    const auto startUp = [&] {
        QStringList told;
        for (BillKind kind : {BillKind::RealEstate, BillKind::PerCapita})
            for (const Recovered &r : recoverFiles(MainConnection, loadSetup(CurrentDistrict, kind), kind))
                told << recoveredMessage(r);
        return told;
    };
    // One body's run at the window (an empty one answered Yes): what it told besides its
    // question and its end.
    const auto distribute = [&](TaxingBody body, const char *number, const char *date, bool empty) {
        dialogs.clear();
        auto &f = instance<frmREDistributeReceipts>();
        const size_t i = size_t(body);
        const std::array<CheckBox *, 3> ticks{f.chkCounty, f.chkTwp, f.chkSchool};
        const std::array<TextBox *, 3> numbers{f.txtCDisbNum, f.txtTDisbNum, f.txtSDisbNum};
        const std::array<TextBox *, 3> dates{f.txtCDisbDate, f.txtTDisbDate, f.txtSDisbDate};
        ticks[i]->setValue(1);
        if (*number)
            numbers[i]->setText(s(number));
        dates[i]->setText(s(date));
        if (empty)
            dialogs.answer(mb::Yes);
        dialogs.answer(mb::OK);
        f.cmdDistribute_Click();
        QStringList told = dialogs.texts();
        EXPECT_EQ(told.size() > 0 ? told.takeLast() : QString(), s("Distibution Complete."));
        if (empty && !told.isEmpty() && told[0].startsWith(s("There are no ")))
            told.removeFirst();
        return told;
    };
    const auto files = [] { return QDir(folder()).entryList(QDir::Files | QDir::Hidden); };
    const auto name = [](TaxingBody body, const char *key) {
        return fileName(BillKind::RealEstate, s("01"), body, s(key));
    };
    const QString county = name(TaxingBody::County, "202202");

    // Desk A makes county 02.
    atDesk(dataFolder);
    EXPECT_EQ(distribute(TaxingBody::County, "", "03/15/2022", false), QStringList());
    ASSERT_EQ(bytes(folder() + u'/' + county), CountyFile2);

    // Desk B starts and makes school 01: its folder holds its own file alone.
    atDesk(otherDesk);
    EXPECT_EQ(startUp(), QStringList());
    EXPECT_EQ(distribute(TaxingBody::School, "", "03/15/2022", false), QStringList());
    EXPECT_EQ(files(), QStringList{name(TaxingBody::School, "202201")});

    // Desk A: the county file, sent and moved away, stays away.
    atDesk(dataFolder);
    ASSERT_TRUE(QFile::remove(folder() + u'/' + county));
    EXPECT_EQ(startUp(), QStringList());
    EXPECT_EQ(distribute(TaxingBody::Municipality, "", "03/15/2022", false), QStringList());
    EXPECT_EQ(files(), QStringList{name(TaxingBody::Municipality, "202201")});

    // A re-run of county 02: its file holds the receipt of 03/16 and one entered since,
    // alone. Removed, it stays away.
    receipt(BillKind::RealEstate, s("202203170001"), {{"County", 7.0}, {"CPayFlag", s("F")}});
    EXPECT_EQ(distribute(TaxingBody::County, "02", "03/17/2022", false), QStringList());
    const QByteArray rerun = bytes(folder() + u'/' + county);
    EXPECT_EQ(rerun.count("\r\n"), 2);
    EXPECT_TRUE(rerun.contains("\"202203160001\"") && rerun.contains("\"202203170001\"")) << rerun.constData();
    ASSERT_TRUE(QFile::remove(folder() + u'/' + county));
    EXPECT_EQ(startUp(), QStringList());
    EXPECT_EQ(files(), QStringList{name(TaxingBody::Municipality, "202201")});

    // An empty re-run of county 02, accepted: its file is empty. Removed, it stays away.
    EXPECT_EQ(distribute(TaxingBody::County, "02", "03/18/2022", true), QStringList());
    EXPECT_TRUE(QFile::exists(folder() + u'/' + county));
    EXPECT_EQ(bytes(folder() + u'/' + county), QByteArray());
    ASSERT_TRUE(QFile::remove(folder() + u'/' + county));
    EXPECT_EQ(startUp(), QStringList());
    EXPECT_EQ(distribute(TaxingBody::Municipality, "", "03/18/2022", true), QStringList());
    EXPECT_EQ(files(),
              (QStringList{name(TaxingBody::Municipality, "202201"), name(TaxingBody::Municipality, "202202")}));

    // Desk B: its own file still alone.
    atDesk(otherDesk);
    EXPECT_EQ(startUp(), QStringList());
    EXPECT_EQ(files(), QStringList{name(TaxingBody::School, "202201")});
    expectNoUnexpectedBoxes();
}

// A run of three bodies fails in the second: the window says that the first stands, the
// second was not made and the third did not run, and shows the last distributions as
// they stand, so that Distribute goes on from there. On a server the session ends inside
// the second body's run (a lost connection); on a file its statement fails.
TEST_F(DistributionTest, ARunOfSeveralBodiesStoppedInALaterBodySaysWhatStandsAndShowsIt)
{
    seedRealEstate();
    if (test::serverEngine()) {
        c().execute(s("CREATE FUNCTION cut_session() RETURNS trigger AS $$ BEGIN IF NEW.CTS = 'T' THEN "
                      "PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        c().execute(s("CREATE TRIGGER cut_session BEFORE INSERT ON tbl_DisbDates FOR EACH ROW EXECUTE FUNCTION "
                      "cut_session()"));
    } else {
        c().execute(s("CREATE TRIGGER cut_session BEFORE INSERT ON tbl_DisbDates WHEN NEW.CTS = 'T' "
                      "BEGIN SELECT RAISE(ABORT, 'power lost'); END"));
    }
    auto &f = instance<frmREDistributeReceipts>();
    for (CheckBox *tick : {f.chkCounty, f.chkTwp, f.chkSchool})
        tick->setValue(1);
    dialogs.answer(mb::OK);
    f.runHandler([&] { f.cmdDistribute_Click(); }, true);
    ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join(u'|').toStdString();
    const QString told = dialogs.shown()[0].text;
    EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly | mb::Critical);
    EXPECT_TRUE(told.startsWith(s("County distribution 02 has been made and recorded.\n\nTwp/Boro/City distribution "
                                  "01 has not been made:\n")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(test::serverEngine() ? s("was lost, and nothing was written") : s("power lost")))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(s("\n\nSchool distribution 01 did not run.\n\nThe window now shows the last "
                                "distributions as they stand.")))
        << told.toStdString();
    EXPECT_EQ(bytes(path(BillKind::RealEstate, TaxingBody::County, "202202")), CountyFile2);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM tbl_DisbDates WHERE CTS <> 'C'")), 0);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution WHERE CTS <> 'C'")), 0);
    ASSERT_TRUE(isLoaded<frmREDistributeReceipts>());
    EXPECT_EQ(f.txtCPrevDisbNum->Text(), s("02"));
    EXPECT_EQ(f.txtCPrevDisbDate->Text(), s("03/15/2022"));
    EXPECT_EQ(f.txtCDisbNum->Text(), s("03"));
    EXPECT_EQ(f.txtTPrevDisbNum->Text(), QString());
    EXPECT_EQ(f.txtTDisbNum->Text(), s("01"));

    // Distribute again, the county no longer ticked: the other two are made.
    c().execute(s("DROP TRIGGER cut_session") + (test::serverEngine() ? s(" ON tbl_DisbDates") : QString()));
    f.chkCounty->setValue(0);
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.runHandler([&] { f.cmdDistribute_Click(); }, true);
    EXPECT_EQ(dialogs.texts(), QStringList{s("Distibution Complete.")});
    EXPECT_EQ(lastDistribution(MainConnection, BillKind::RealEstate, TaxingBody::Municipality)->number, 1);
    EXPECT_EQ(lastDistribution(MainConnection, BillKind::RealEstate, TaxingBody::School)->number, 1);
    expectNoUnexpectedBoxes();
}

// The desk's data folder fills as the second body's file is written: the box says that the
// county's distribution stands, why the township's was not made and that the school did
// not run, and the window shows the county's distribution, so that Distribute, all three
// still ticked, goes on from there once there is room.
TEST_F(DistributionTest, ARunOfSeveralBodiesStoppedByADiskThatFillsSaysWhatStandsAndShowsIt)
{
    const test::PinnedLocale systemWords(LC_MESSAGES); // the system's reasons in C's words
    test::SmallDisk disk(64);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.refusal().toStdString();
    }
    setEnv("TAXCOLLECTOR_DATAFOLDER", disk.path().toUtf8());
    seedRealEstate();
    // The township's file is far larger than the room the county's file leaves.
    for (int i = 0; i < 200; ++i)
        receipt(BillKind::RealEstate, s("20220311%1").arg(i, 4, 10, QLatin1Char('0')),
                {{"Twp", 10.0}, {"TPayFlag", s("F")}});
    ASSERT_TRUE(QDir().mkpath(folder()));
    ASSERT_TRUE(disk.fillLeaving(8192));
    const QString county = folder() + u'/' + fileName(BillKind::RealEstate, s("01"), TaxingBody::County, s("202202"));
    const QString twp =
        folder() + u'/' + fileName(BillKind::RealEstate, s("01"), TaxingBody::Municipality, s("202201"));

    auto &f = instance<frmREDistributeReceipts>();
    for (CheckBox *tick : {f.chkCounty, f.chkTwp, f.chkSchool})
        tick->setValue(1);
    dialogs.answer(mb::OK);
    f.runHandler([&] { f.cmdDistribute_Click(); }, true);
    ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(dialogs.shown()[0].style, mb::OKOnly | mb::Critical);
    EXPECT_EQ(dialogs.shown()[0].text,
              s("County distribution 02 has been made and recorded.\n\nTwp/Boro/City distribution 01 has not been "
                "made: its distribution file could not be written:\n%1\nIt could not be written to %2: no space is "
                "left on the disk.\n\nNothing was written for it, and the distribution stopped there.\n\nSchool "
                "distribution 01 did not run.\n\nThe window now shows the last distributions as they stand.")
                  .arg(QDir::toNativeSeparators(twp), QDir::toNativeSeparators(folder())))
        << dialogs.shown()[0].text.toStdString();
    EXPECT_EQ(bytes(county), CountyFile2);
    EXPECT_FALSE(QFile::exists(twp));
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM tbl_DisbDates WHERE CTS <> 'C'")), 0);
    ASSERT_TRUE(isLoaded<frmREDistributeReceipts>());
    EXPECT_EQ(f.txtCPrevDisbNum->Text(), s("02"));
    EXPECT_EQ(f.txtCPrevDisbDate->Text(), s("03/15/2022"));
    EXPECT_EQ(f.txtCDisbNum->Text(), s("03"));
    EXPECT_EQ(f.txtTPrevDisbNum->Text(), QString());
    EXPECT_EQ(f.txtTDisbNum->Text(), s("01"));

    // Room again: the county has nothing new and is declined, the other two are made.
    disk.emptyFiller();
    dialogs.clear();
    dialogs.answer(mb::No).answer(mb::OK).answer(mb::OK);
    f.runHandler([&] { f.cmdDistribute_Click(); }, true);
    ASSERT_EQ(dialogs.shown().size(), 3) << dialogs.texts().join(u'|').toStdString();
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith(s("There are no COUNTY receipts available")))
        << dialogs.shown()[0].text.toStdString();
    EXPECT_EQ(dialogs.shown()[1].text, s("COUNTY receipts will NOT be distributed."));
    EXPECT_EQ(dialogs.shown()[2].text, s("Distibution Complete."));
    EXPECT_EQ(lastDistribution(MainConnection, BillKind::RealEstate, TaxingBody::County)->number, 2);
    EXPECT_EQ(lastDistribution(MainConnection, BillKind::RealEstate, TaxingBody::Municipality)->number, 1);
    EXPECT_EQ(lastDistribution(MainConnection, BillKind::RealEstate, TaxingBody::School)->number, 1);
    EXPECT_EQ(bytes(twp).count("\r\n"), 201);
    expectNoUnexpectedBoxes();
}

// The lines are written, and the disk has no room left for their mark: the run stops with
// nothing written, told as the file's own failure is, in the program's words.
TEST_F(DistributionTest, AMarkThatCannotBeWrittenStopsTheRunInTheProgramsWords)
{
    const test::PinnedLocale systemWords(LC_MESSAGES); // the system's reasons in C's words
    test::SmallDisk disk(256, 64);
    if (!disk.mounted()) {
        GTEST_SKIP() << disk.refusal().toStdString();
    }
    setEnv("TAXCOLLECTOR_DATAFOLDER", disk.path().toUtf8());
    seedRealEstate();
    ASSERT_TRUE(QDir().mkpath(folder()));
    // The lines take the last file the disk can hold.
    ASSERT_TRUE(disk.fillNamesLeaving(1));
    const QString named = folder() + u'/' + fileName(BillKind::RealEstate, s("01"), TaxingBody::County, s("202202"));

    auto &f = instance<frmREDistributeReceipts>();
    f.chkCounty->setValue(1);
    dialogs.answer(mb::OK);
    f.runHandler([&] { f.cmdDistribute_Click(); }, true);
    ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(dialogs.shown()[0].text,
              s("County distribution 02 has not been made: its distribution file could not be written:\n%1\nIt "
                "could not be written to %2: no space is left on the disk.\n\nNothing was written for it, and the "
                "distribution stopped there.\n\nThe window now shows the last distributions as they stand.")
                  .arg(QDir::toNativeSeparators(named), QDir::toNativeSeparators(folder())))
        << dialogs.shown()[0].text.toStdString();
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution")), 0);
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203150001")), data::blankDistributionKey());
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM tbl_DisbDates")), 1);
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());

    disk.emptyFiller();
    dialogs.clear();
    dialogs.answer(mb::OK);
    f.runHandler([&] { f.cmdDistribute_Click(); }, true);
    EXPECT_EQ(dialogs.texts(), QStringList{s("Distibution Complete.")});
    EXPECT_EQ(bytes(named), CountyFile2);
    expectNoUnexpectedBoxes();
}

// The same cut where the server cannot be reached again: the window cannot show what
// stands, says so, and closes.
TEST_F(DistributionTest, ARunOfSeveralBodiesCutWhereTheServerStaysAwayClosesTheWindow)
{
    if (!test::serverEngine())
        GTEST_SKIP() << "a SQLite file has no connection to lose";
    seedRealEstate();
    c().execute(s("CREATE FUNCTION cut_session() RETURNS trigger AS $$ BEGIN IF NEW.CTS = 'T' THEN "
                  "PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
    c().execute(s("CREATE TRIGGER cut_session BEFORE INSERT ON tbl_DisbDates FOR EACH ROW EXECUTE FUNCTION "
                  "cut_session()"));
    test::Relay relay(test::serverPort(*t));
    MainConnection.open(test::connectionThrough(*t, relay.port()));
    auto &f = instance<frmREDistributeReceipts>();
    relay.refuse = true; // the open connection stays; a new one is refused
    f.chkCounty->setValue(1);
    f.chkTwp->setValue(1);
    dialogs.answer(mb::OK);
    f.runHandler([&] { f.cmdDistribute_Click(); }, true);
    ASSERT_EQ(dialogs.shown().size(), 1) << dialogs.texts().join(u'|').toStdString();
    const QString told = dialogs.shown()[0].text;
    EXPECT_TRUE(told.startsWith(s("County distribution 02 has been made and recorded.\n\nTwp/Boro/City distribution "
                                  "01 has not been made:\n")))
        << told.toStdString();
    EXPECT_TRUE(told.endsWith(s("\n\nThe last distributions could not be read again, so this window closes: open it "
                                "again once the database can be reached.")))
        << told.toStdString();
    EXPECT_FALSE(isLoaded<frmREDistributeReceipts>());
    relay.refuse = false;
    EXPECT_EQ(lastDistribution(MainConnection, BillKind::RealEstate, TaxingBody::County)->number, 2);
    EXPECT_FALSE(lastDistribution(MainConnection, BillKind::RealEstate, TaxingBody::Municipality));
    EXPECT_EQ(bytes(path(BillKind::RealEstate, TaxingBody::County, "202202")), CountyFile2);
    expectNoUnexpectedBoxes();
}

// The connection goes with the commit's answer and the server cannot be reached: the
// window says that whether the distribution stands is not known and closes, as it cannot
// read the last distributions, and its lines wait beside the name, the user's alone; the
// connection, open again, finds it stood and names them.
TEST_F(StoppedRunTest, ADistributionWhoseCommitAnswerIsLostKeepsItsFileUntilItIsKnown)
{
    if (!test::serverEngine())
        GTEST_SKIP() << "a SQLite file has no connection to lose";
    seedRealEstate();
    test::Relay relay(test::serverPort(*t));
    // The window cannot show what stands either, and closes.
    distributeLosingTheCommitAnswer(relay);
    EXPECT_FALSE(isLoaded<frmREDistributeReceipts>());
    const QString named = path(BillKind::RealEstate, TaxingBody::County, "202202");
    EXPECT_FALSE(QFile::exists(named));
    ASSERT_EQ(leftovers().size(), 1);
    EXPECT_EQ(bytes(folder() + u'/' + leftovers()[0]), CountyFile2);

    relay.refuse = false;
    EXPECT_EQ(lastDistribution(MainConnection, BillKind::RealEstate, TaxingBody::County)->number, 2);
    EXPECT_EQ(bytes(named), CountyFile2);
    EXPECT_TRUE(hidden().isEmpty());
}

// The connection goes with the commit's answer and the server cannot be reached, where
// the server refused the commit (a check deferred to it): once the connection is open
// again and the server says so, the lines are removed, as the window said they would
// be. The other desk then makes that number of the same receipts: this desk's start-up
// names nothing and tells of no stop.
TEST_F(StoppedRunTest, LinesOfARunWhoseLostCommitDidNotStandAreRemovedOnceThatIsKnown)
{
    if (!test::serverEngine())
        GTEST_SKIP() << "a SQLite file has no connection to lose";
    seedRealEstate();
    c().execute(s("CREATE FUNCTION refuse_commit() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused at its "
                  "commit'; END $$ LANGUAGE plpgsql"));
    c().execute(s("CREATE CONSTRAINT TRIGGER refuse_commit AFTER INSERT ON tbl_DisbDates DEFERRABLE INITIALLY "
                  "DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse_commit()"));
    test::Relay relay(test::serverPort(*t));
    distributeLosingTheCommitAnswer(relay);
    ASSERT_EQ(leftovers().size(), 1);
    c().execute(s("DROP TRIGGER refuse_commit ON tbl_DisbDates"));

    relay.refuse = false;
    EXPECT_EQ(lastDistribution(MainConnection, BillKind::RealEstate, TaxingBody::County)->number, 1);
    EXPECT_EQ(files(), QStringList());

    QTemporaryDir otherDesk;
    atDesk(otherDesk);
    ASSERT_TRUE(runBody(c(), loadSetup(CurrentDistrict, BillKind::RealEstate),
                        {BillKind::RealEstate, TaxingBody::County, QDate(2022, 3, 15), 2}, {})
                    .distributed);
    EXPECT_EQ(files(), QStringList{fileName(BillKind::RealEstate, s("01"), TaxingBody::County, s("202202"))});
    EXPECT_EQ(bytes(folder() + s("/RE01County202202.txt")), CountyFile2);

    atDesk(dataFolder);
    EXPECT_EQ(startUp(), QStringList());
    EXPECT_EQ(files(), QStringList());
    expectNoUnexpectedBoxes();
}

// Two desks with their own data folders on one database: this desk's run is killed, then
// the other desk makes a County distribution at its window. This desk's start-up knows
// its own run by the mark the run's transaction recorded, not by lines alike: a run
// killed before its commit never stood and its lines go without a word, though the
// other desk made that number of the same receipts; a run that stood has its lines
// named and told, whatever number came after.
struct ElsewhereCase
{
    const char *name;
    StoppedRunTest::Stop stop;
    int elsewhere;         ///< the number the other desk makes
    bool stood;            ///< this desk's killed run of 02 stands
    bool reversed = false; ///< the other desk reverses 02 first
};

class StoppedThenElsewhere : public StoppedRunTest, public ::testing::WithParamInterface<ElsewhereCase>
{
};

TEST_P(StoppedThenElsewhere, AStartUpNamesOnlyWhatItsOwnRunMadeAndStood)
{
    const ElsewhereCase &p = GetParam();
    seedRealEstate();
    runKilled(2, QDate(2022, 3, 15), p.stop);
    ASSERT_EQ(leftovers().size(), 1);
    ASSERT_EQ(hidden().size(), 2); // its lines and their mark
    const char *date = p.elsewhere == 2 ? "03/15/2022" : "03/17/2022";
    if (p.elsewhere == 3)
        receipt(BillKind::RealEstate, s("202203170001"), {{"County", 7.0}, {"CPayFlag", s("F")}});

    QTemporaryDir otherDesk;
    atDesk(otherDesk);
    if (p.reversed)
        distribution::reverse(c(), loadSetup(CurrentDistrict, BillKind::RealEstate), BillKind::RealEstate,
                              {{TaxingBody::County, 2}});
    auto &f = instance<frmREDistributeReceipts>();
    EXPECT_EQ(f.txtCDisbNum->Text(), QStringLiteral("0%1").arg(p.elsewhere));
    f.chkCounty->setValue(1);
    f.txtCDisbDate->setText(s(date));
    dialogs.answer(mb::OK);
    f.cmdDistribute_Click();
    EXPECT_EQ(dialogs.texts(), QStringList{s("Distibution Complete.")});
    const QString elsewhereName =
        fileName(BillKind::RealEstate, s("01"), TaxingBody::County, QStringLiteral("20220%1").arg(p.elsewhere));
    EXPECT_EQ(files(), QStringList{elsewhereName});
    ASSERT_EQ(lastDistribution(MainConnection, BillKind::RealEstate, TaxingBody::County)->number, p.elsewhere);

    atDesk(dataFolder);
    const QString named = path(BillKind::RealEstate, TaxingBody::County, "202202");
    const QStringList told = startUp();
    if (p.stood) {
        EXPECT_EQ(told, QStringList{s("County distribution 02 was made and recorded, but the program was stopped "
                                      "before its distribution file took its name:\n") +
                                    named + s("\n\nThe 3 lines its run wrote have now taken that name.")});
        EXPECT_EQ(files(), QStringList{fileName(BillKind::RealEstate, s("01"), TaxingBody::County, s("202202"))});
        EXPECT_EQ(bytes(named), CountyFile2);
    } else {
        EXPECT_EQ(told, QStringList());
        EXPECT_EQ(files(), QStringList());
    }
    // A second start-up finds nothing more.
    EXPECT_EQ(startUp(), QStringList());
    EXPECT_EQ(files().size(), p.stood ? 1 : 0);
    expectNoUnexpectedBoxes();
}

INSTANTIATE_TEST_SUITE_P(TwoDesks, StoppedThenElsewhere,
                         ::testing::Values(ElsewhereCase{"KilledBetweenItsMarkAndItsCommitThenTheSameNumberElsewhere",
                                                         StoppedRunTest::Stop::Marked, 2, false},
                                           ElsewhereCase{"KilledAfterItsCommitThenTheNextNumberElsewhere",
                                                         StoppedRunTest::Stop::Committed, 3, true},
                                           ElsewhereCase{"KilledAfterItsCommitThenReversedAndMadeAgainElsewhere",
                                                         StoppedRunTest::Stop::Committed, 2, false, true}),
                         [](const ::testing::TestParamInfo<ElsewhereCase> &i) { return std::string(i.param.name); });

// --- reversal -----------------------------------------------------------------------------

TEST_F(DistributionTest, ReversalUndoesTheLastDistributionAndItsNumberIsProposedAgain)
{
    seedRealEstate();
    const distribution::Setup setup = loadSetup(CurrentDistrict, BillKind::RealEstate);
    runBody(MainConnection, setup, {BillKind::RealEstate, TaxingBody::County, QDate(2022, 3, 15), 2}, {});
    runBody(MainConnection, setup, {BillKind::RealEstate, TaxingBody::School, QDate(2022, 3, 15), 1}, {});
    ASSERT_TRUE(QFile::exists(path(BillKind::RealEstate, TaxingBody::County, "202202")));

    QObject listener;
    int notices = 0;
    data::onChange(&listener, [&](const data::Change &c) {
        EXPECT_EQ(c.what, data::Change::What::Distribution);
        ++notices;
    });
    // County and school ticked, No to the school: nothing is reversed.
    {
        dialogs.answer(mb::OK);
        auto &f = instance<frmREDistributeReceiptsReversal>();
        EXPECT_EQ(f.txtCPrevDisbNum->Text(), s("02"));
        EXPECT_EQ(f.txtTPrevDisbNum->Text(), QString());
        EXPECT_FALSE(f.chkTwp->isEnabled());
        f.chkCounty->setValue(1);
        f.chkSchool->setValue(1);
        dialogs.answer(mb::Yes).answer(mb::No).answer(mb::OK);
        f.cmdDistribute_Click();
        EXPECT_EQ(dialogs.texts().last(), s("Reverse Distribution has ben canceled!"));
        EXPECT_TRUE(isLoaded<frmREDistributeReceiptsReversal>());
        EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution")), 4);
        EXPECT_EQ(notices, 0);

        // Only the county this time.
        f.chkSchool->setValue(0);
        dialogs.answer(mb::Yes).answer(mb::OK);
        f.cmdDistribute_Click();
        EXPECT_EQ(dialogs.texts().last(), s("Distibution Reversal Complete."));
        EXPECT_EQ(notices, 1);
        EXPECT_EQ(dialogs.texts().first(),
                  s("Make sure you have a good backup of your data before reversing any distributions!"));
    }
    expectNoUnexpectedBoxes();
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution WHERE CTS = 'C'")), 0);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution WHERE CTS = 'S'")), 2);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRVoidDistribution")), 0);
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203150001")), data::blankDistributionKey());
    EXPECT_EQ(keyOf(s("ZRReceipt"), "SDisbNum", s("202203150001")), s("202201"));
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203010003")), s("202201"));
    EXPECT_EQ(keyOf(s("ZRVoidReceipt"), "CDisbNum", s("202203020004")), data::blankDistributionKey());
    EXPECT_FALSE(QFile::exists(path(BillKind::RealEstate, TaxingBody::County, "202202")));
    EXPECT_TRUE(QFile::exists(path(BillKind::RealEstate, TaxingBody::School, "202201")));

    // The Distribute Receipts form proposes 02 again and the run takes the same rows.
    dialogs.clear();
    auto &f = instance<frmREDistributeReceipts>();
    EXPECT_EQ(f.txtCPrevDisbNum->Text(), s("01"));
    EXPECT_EQ(f.txtCDisbNum->Text(), s("02"));
    f.chkCounty->setValue(1);
    dialogs.answer(mb::OK);
    f.cmdDistribute_Click();
    expectNoUnexpectedBoxes();
    EXPECT_EQ(bytes(path(BillKind::RealEstate, TaxingBody::County, "202202")), CountyFile2);
}

TEST_F(DistributionTest, PerCapitaReversalTakesOnlyItsKind)
{
    c().execute(s("UPDATE Millfile SET SPC = 5 WHERE District = '00'"));
    reloadDistrict();
    const distribution::Setup peSetup = loadSetup(CurrentDistrict, BillKind::PerCapita);
    receipt(BillKind::PerCapita, s("202203100001"), {{"CPerCapita", 10.0}, {"CPayFlag", s("F")}});
    receipt(BillKind::RealEstate, s("202203100001"), {{"County", 10.0}, {"CPayFlag", s("F")}});
    runBody(MainConnection, peSetup, {BillKind::PerCapita, TaxingBody::County, QDate(2022, 3, 15), 1}, {});
    runBody(MainConnection, loadSetup(CurrentDistrict, BillKind::RealEstate),
            {BillKind::RealEstate, TaxingBody::County, QDate(2022, 3, 15), 1}, {});

    dialogs.answer(mb::OK);
    auto &f = instance<frmPCDistributeReceiptsReversal>();
    f.chkCounty->setValue(1);
    dialogs.answer(mb::Yes).answer(mb::OK);
    f.cmdDistribute_Click();
    expectNoUnexpectedBoxes();
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM PCDistribution")), 0);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRDistribution")), 1);
    EXPECT_EQ(keyOf(s("PCReceipt"), "CDisbNum", s("202203100001")), data::blankDistributionKey());
    EXPECT_EQ(keyOf(s("ZRReceipt"), "CDisbNum", s("202203100001")), s("202201"));
    EXPECT_FALSE(lastDistribution(MainConnection, BillKind::PerCapita, TaxingBody::County));
    EXPECT_FALSE(QFile::exists(path(BillKind::PerCapita, TaxingBody::County, "202201")));
    EXPECT_TRUE(QFile::exists(path(BillKind::RealEstate, TaxingBody::County, "202201")));
}

} // namespace
