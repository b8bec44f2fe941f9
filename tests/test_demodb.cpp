/*
 * Builds one demo database with a fixed size and seed before the first test, then checks its rows
 * with plain SQL. The helpers recompute taxes, discounts and penalties from the Millfile rates, so
 * stored bill amounts are compared with figures worked out here from rates, assessments and faces.
 * The bill tests that fit both kinds run twice, with table and column names taken from KindInfo,
 * and end by loading bills through the program's own reader. Tests about seeds and refused options
 * create databases of their own, so the shared one stays as it was built. The last test starts the
 * generator as a separate program and looks at the files, output and exit codes it leaves.
 */
#include "billkind.h"
#include "conventions.h"
#include "currentbill.h"
#include "demodb.h"
#include "testdb.h"
#include "testfiles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

using namespace data;
using core::Money;
using db::Value;

namespace {

QString s(const char *t)
{
    return QString::fromLatin1(t);
}

// In order: parcels, per capita bills, seed. Several tests need at least one bill of a rare sort
// (exempt, non-taxable, tax claim, second snapshot) or a share within a band, so changing the
// counts or the seed can make those checks fail although the generator's rules still hold.
const DemoOptions SuiteOptions{300, 200, 77};

// One demo database for the whole program, built once.
class DemoEnvironment : public ::testing::Environment
{
public:
    // googletest calls this inside RUN_ALL_TESTS, before the first test, so the database exists
    // for every test but not yet while static objects are being initialised.
    void SetUp() override
    {
        db = std::make_unique<test::TestDatabase>(s("DemoSuite"));
        summary = makeDemoDatabase(db->connection(), SuiteOptions);
    }
    // Drops the database while main is still running instead of leaving it to the destruction of
    // statics after main returns.
    void TearDown() override { db.reset(); }

    // Static, so that the free functions below can reach the database without holding the
    // environment object.
    static inline std::unique_ptr<test::TestDatabase> db;
    static inline DemoSummary summary;
};
// The variable is there only so that the registration runs as an initialiser, before main starts
// the tests. googletest takes ownership of the environment and deletes it, so nothing here may
// delete it.
const auto *const demoEnvironment = ::testing::AddGlobalTestEnvironment(new DemoEnvironment);

// Valid only between SetUp and TearDown; outside that span the pointer behind it is null. Test
// parameters, which are evaluated earlier, therefore must not call it.
db::Connection &conn()
{
    return DemoEnvironment::db->connection();
}

db::Recordset query(const QString &sql, const db::Params &params = {})
{
    return conn().query(sql, params);
}
// Returns the single value of a query as an integer. Besides COUNT(*) it also reads stored
// numbers, such as the bill counters.
long long count(const QString &sql, const db::Params &params = {})
{
    return conn().scalar(sql, params).toInt();
}

// RowsThatMustExist asserts that this table has exactly one row, and the other helpers and tests
// rely on that when they read the fields without looking for an end of data.
db::Recordset collectorRow()
{
    return query(s("SELECT District, Ward FROM tbl_District ORDER BY District, Ward"));
}

db::Recordset millfileRow(const QString &district, const QString &ward)
{
    return query(s("SELECT * FROM Millfile WHERE District = ? AND Ward = ? ORDER BY TaxYear"), {district, ward});
}

// The county's rates sit in the same table as the districts', under the reserved key "00" and "0".
db::Recordset countyRow()
{
    return millfileRow(s("00"), s("0"));
}

db::Recordset districtRow()
{
    const db::Recordset d = collectorRow();
    return millfileRow(d["District"].toString(), d["Ward"].toString());
}

// Assessed value × millage ÷ 1000 in cents, halves away from zero, in whole numbers.
Money expectedTax(long long assessed, const Value &mills)
{
    // Money counts in ten-thousandths, so after this conversion a rate of 4.5125 mills is the
    // whole number 45125 and no floating point is involved in the rest.
    const std::int64_t tenThousandthMills = Money::fromDouble(mills.toDouble()).units();
    // An assessment of 120000 at 4.5125 mills gives 120000 × 45125 = 5415000000, and dividing by
    // 100000 leaves 54150 cents, or 541.50. The 128-bit type holds the product of any two 64-bit
    // factors, so it cannot overflow.
    const __int128 scaled = static_cast<__int128>(assessed) * tenThousandthMills; // cents × 100000
    __int128 cents = scaled / 100000;
    // The division dropped the fraction, so the remainder decides the rounding. An assessment of
    // 100 at 0.05 mills scales to 50000: 0 cents with remainder 50000, which doubled reaches
    // 100000 and makes it 1 cent.
    if ((scaled % 100000) * 2 >= 100000)
        ++cents;
    return Money::fromCents(static_cast<std::int64_t>(cents));
}

Money withPercent(Money face, double percent)
{
    return core::roundHalfAway(face.times((100.0 + percent) / 100.0), 2);
}

// A cent is 100 units. 12.34 is 123400 units and passes; 12.345 is 123450 units, leaves 50 and
// fails.
bool wholeCents(Money m)
{
    return m.units() % 100 == 0;
}

// Both are plain percentages, 2.0 for two percent, and both are stored as positive numbers, so the
// sign has to be applied where the discount is used.
struct Percents
{
    double discount, penalty;
};

// The county's percentages come from the county row, the municipality's and the school's from the
// district row; the kind of bill then picks between the plain columns and those with the PC
// prefix.
Percents percents(BillKind kind, TaxingBody body)
{
    const db::Recordset county = countyRow(), district = districtRow();
    const bool re = kind == BillKind::RealEstate;
    switch (body) {
    case TaxingBody::County:
        return re ? Percents{county["SD"].toDouble(), county["SP"].toDouble()}
                  : Percents{county["PCSD"].toDouble(), county["PCSP"].toDouble()};
    case TaxingBody::Municipality:
        return re ? Percents{district["TD"].toDouble(), district["TP"].toDouble()}
                  : Percents{district["PCTD"].toDouble(), district["PCTP"].toDouble()};
    // Leaves the switch for the return below it, so that every path through the function ends in a
    // return without a default label.
    case TaxingBody::School:
        break;
    }
    // SD and SP depend on the row they are read from: in the county row they are the county's
    // percentages, in a district row the school's. Swapping the two rows would still find the
    // columns but give the wrong body's rates.
    return re ? Percents{district["SD"].toDouble(), district["SP"].toDouble()}
              : Percents{district["PCSD"].toDouble(), district["PCSP"].toDouble()};
}

// Turns a result into text, one line per row with the fields in column order, so that whole tables
// can be compared as strings.
QString dump(db::Connection &c, const QString &sql)
{
    QStringList lines;
    const db::Recordset rs = c.query(sql);
    for (const auto &row : rs.rows()) {
        QStringList fields;
        for (const Value &v : row)
            fields << v.toString();
        lines << fields.join(QLatin1Char('|'));
    }
    return lines.join(QLatin1Char('\n'));
}

QString everything(db::Connection &c)
{
    QString out;
    // Each table in the order of its key (the added bills and special taxes by what names a row).
    const std::pair<const char *, const char *> tables[] = {{"ZRMaster", "BillNo"},
                                                            {"ZRAdjust", "BillNo, AdjNo"},
                                                            {"ZRAddress", "BillNo, AddrID"},
                                                            {"ZRAdds", "BillNo, AdjDate"},
                                                            {"PCMaster", "BillNo"},
                                                            {"PCAdjust", "BillNo, AdjNo"},
                                                            {"PCAddress", "BillNo, AddrID"},
                                                            {"PCAdds", "BillNo, AdjDate"},
                                                            {"Millfile", "District, Ward, TaxYear"},
                                                            {"Spectax", "District, Ward, TaxKey"}};
    // SQL promises no row order without ORDER BY, so two databases with the same content could
    // otherwise produce different text.
    for (const auto &[table, order] : tables)
        out += dump(c, s("SELECT * FROM %1 ORDER BY %2").arg(s(table), s(order))) + QLatin1Char('\n');
    return out;
}

// Prefixes to be put before the names in DateColumns: "" gives MailDate, "PCLate" gives
// PCLateMailDate. Four groups of seven make 28 dates per row.
const char *const MillfileDateGroups[] = {"", "Late", "PC", "PCLate"};
// The order matters: the date test reads these columns into a vector and compares them by
// position, from d[0] for MailDate to d[6] for TaxDate.
const char *const DateColumns[] = {"MailDate", "DiscDate", "FaceDate1", "FaceDate2", "PenDate", "LastDate", "TaxDate"};

} // namespace

// --- The district and its reference rows -----------------------------------------------------

TEST(DemoDatabase, RowsThatMustExist)
{
    // An ASSERT, because the rest of the test takes its district and ward from this row and would
    // mean nothing without it.
    ASSERT_EQ(count(s("SELECT COUNT(*) FROM tbl_District")), 1);
    const db::Recordset collector = collectorRow();
    const QString district = collector["District"].toString(), ward = collector["Ward"].toString();
    EXPECT_EQ(district.size(), 2);
    EXPECT_EQ(ward.size(), 1);

    EXPECT_EQ(countyRow().recordCount(), 1);
    const db::Recordset row = districtRow();
    ASSERT_EQ(row.recordCount(), 1);
    EXPECT_EQ(row["TaxYear"].toString(), s("2022"));
    EXPECT_EQ(countyRow()["TaxYear"].toString(), s("2022"));

    // Start-up takes the first municipality: it is the collector's, and a township.
    const db::Recordset towns = query(s("SELECT * FROM tbl_Twpboro ORDER BY District, Ward"));
    ASSERT_GE(towns.recordCount(), 1);
    EXPECT_EQ(towns["District"].toString(), district);
    EXPECT_EQ(towns["Ward"].toString(), ward);
    EXPECT_EQ(towns["BTFlag"].toString(), s("T"));
    EXPECT_FALSE(towns["Twpboro"].toString().trimmed().isEmpty());
    const QString school = towns["SchoolName"].toString(), schoolId = towns["SchoolID"].toString();
    EXPECT_FALSE(school.isEmpty());
    // All the listed municipalities must share the first one's school name and number, and each
    // needs exactly one Millfile row of its own.
    for (db::Recordset t = towns; !t.eof(); t.moveNext()) {
        EXPECT_EQ(t["SchoolName"].toString(), school);
        EXPECT_EQ(t["SchoolID"].toString(), schoolId);
        EXPECT_TRUE(s("TBC").contains(t["BTFlag"].toString()));
        EXPECT_EQ(millfileRow(t["District"].toString(), t["Ward"].toString()).recordCount(), 1)
            << t["Twpboro"].toString().toStdString();
    }

    ASSERT_EQ(count(s("SELECT COUNT(*) FROM tbl_County")), 1);
    EXPECT_FALSE(conn().scalar(s("SELECT County FROM tbl_County")).toString().trimmed().isEmpty());

    struct Counter
    {
        const char *table, *column, *billTable;
    };
    // A null billTable marks the receipt counters, which have no bills to be compared with and
    // must still stand at 1.
    for (const Counter &k :
         {Counter{"ZRBillNum", "BillNum", "ZRMaster"}, Counter{"PCBillNum", "BillNum", "PCMaster"},
          Counter{"ZRReceiptNum", "ReceiptNum", nullptr}, Counter{"PCReceiptNum", "ReceiptNum", nullptr}}) {
        SCOPED_TRACE(k.table);
        ASSERT_EQ(count(s("SELECT COUNT(*) FROM %1").arg(s(k.table))), 1);
        const long long value = count(s("SELECT %1 FROM %2").arg(s(k.column), s(k.table)));
        // The bill counter holds the next number to give out, and only bills starting with "A" use
        // it up. With three added bills it must read 4.
        if (k.billTable)
            EXPECT_EQ(value, 1 + count(s("SELECT COUNT(*) FROM %1 WHERE SUBSTR(BillNo, 1, 1) = ?").arg(s(k.billTable)),
                                       {s("A")}));
        else
            EXPECT_EQ(value, 1);
    }

    // Special taxes: at most three, named, in TaxKey order.
    const db::Recordset specials =
        query(s("SELECT * FROM Spectax WHERE District = ? AND Ward = ? ORDER BY TaxKey"), {district, ward});
    EXPECT_GE(specials.recordCount(), 1);
    EXPECT_LE(specials.recordCount(), 3);
    for (db::Recordset t = specials; !t.eof(); t.moveNext()) {
        EXPECT_FALSE(t["Desc1"].toString().trimmed().isEmpty());
        EXPECT_LE(t["Desc1"].toString().size(), 10);
        EXPECT_GT(t["Mill"].toDouble(), 0.0);
    }

    EXPECT_GE(count(s("SELECT COUNT(*) FROM tbl_States")), 50);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM tbl_States WHERE State = ?"), {s("PA")}), 1);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM tbl_States WHERE length(State) <> ?"), {2}), 0);
    EXPECT_GE(count(s("SELECT COUNT(*) FROM tbl_LandUse")), 12);
    // Every bill's land use is a listed code, with that code's description.
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRMaster m LEFT JOIN tbl_LandUse u ON u.LandUse = m.LandUse "
                      "WHERE u.LandUse IS NULL OR u.Desc1 <> m.LDesc")),
              0);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRMaster WHERE State NOT IN (SELECT State FROM tbl_States)")), 0);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM PCMaster WHERE State NOT IN (SELECT State FROM tbl_States)")), 0);

    // No money has moved yet.
    for (const char *empty :
         {"ZRReceipt", "PCReceipt", "ZRVoidReceipt", "PCVoidReceipt", "ZRRefund", "PCRefund", "ZRDistribution",
          "ZRVoidDistribution", "PCDistribution", "PCVoidDistribution", "tbl_DisbDates"})
        EXPECT_EQ(count(s("SELECT COUNT(*) FROM %1").arg(s(empty))), 0) << empty;
    // Both printers are the built-in PDF printer, so the first receipt prints.
    for (const char *type : {"Letter", "Receipt"})
        EXPECT_EQ(count(s("SELECT COUNT(*) FROM tbl_Printers WHERE PrinterType = '%1' AND DeviceName = 'PDF File'")
                            .arg(s(type))),
                  1)
            << type;
}

TEST(DemoDatabase, MillfileRatesTextsAndDates)
{
    const db::Recordset county = countyRow(), district = districtRow();
    // These column names are filled in both rows, with the county's figures in one and the
    // district's in the other, so each is checked twice.
    for (const char *rate : {"SMR", "S1MR", "SD", "SP", "PCSD", "PCSP"}) {
        EXPECT_GT(county[rate].toDouble(), 0.0) << "county " << rate;
        EXPECT_GT(district[rate].toDouble(), 0.0) << "district " << rate;
    }
    for (const char *rate : {"TMR", "LMR", "TD", "TP", "TPC", "PCTD", "PCTP", "SPC"})
        EXPECT_GT(district[rate].toDouble(), 0.0) << rate;
    // The county row must leave the township millage at zero; the township's own rate is in the
    // district row.
    EXPECT_EQ(county["TMR"].toDouble(), 0.0);
    EXPECT_FALSE(county["S1TaxName"].toString().isEmpty());
    EXPECT_FALSE(district["S1TaxName"].toString().isEmpty());
    EXPECT_LE(district["S1TaxName"].toString().size(), 10);

    for (const char *flag : {"BillCounty", "BillCountyPC"}) {
        EXPECT_EQ(county[flag].toString(), s("E"));
        EXPECT_EQ(district[flag].toString(), s("E"));
    }
    for (const char *flag : {"BillTwp", "BillTwpPC", "BillSchool", "BillSchoolPC"})
        EXPECT_EQ(district[flag].toString(), s("E")) << flag;
    // Builds Line1 to Line7 and LateLine1 to LateLine7, and holds each of the 14 texts to 50
    // characters.
    for (const char *prefix : {"Line", "LateLine"})
        for (int i = 1; i <= 7; ++i) {
            const QString text = district[QStringLiteral("%1%2").arg(s(prefix)).arg(i)].toString();
            EXPECT_FALSE(text.trimmed().isEmpty()) << prefix << i;
            EXPECT_LE(text.size(), 50) << prefix << i;
        }
    EXPECT_LE(district["ZRPhone"].toString().size(), 14);
    EXPECT_FALSE(district["ZRPhone"].toString().isEmpty());
    EXPECT_EQ(district["SchoolFormula"].toString(), s("N"));
    EXPECT_GT(district["HSExclusion"].toDouble(), 0.0);
    for (const char *amount : {"Tolerance", "CertFee"}) {
        // Together with the next line this keeps both amounts between 0.00 and 99.99.
        EXPECT_GE(district[amount].toMoney(), Money());
        EXPECT_LE(district[amount].toMoney(), Money::fromCents(9999));
    }

    // Every date is a date, and each billing runs mail < discount < face < penalty < last < tax claim.
    for (const db::Recordset *row : {&county, &district}) {
        for (const char *group : MillfileDateGroups) {
            SCOPED_TRACE(std::string(row == &county ? "county " : "district ") + group);
            std::vector<QDate> d;
            for (const char *column : DateColumns) {
                const Value &v = (*row)[s(group) + s(column)];
                // Checks how the value came back, not just what it says: a date stored as text
                // would fail here. The ASSERT also keeps the vector complete for the index
                // comparisons that follow.
                ASSERT_EQ(v.kind(), Value::Kind::Date) << column;
                d.push_back(v.toDate());
            }
            EXPECT_LT(d[0], d[1]);
            // The periods must join without a gap or an overlap. If the discount ends on 30 April,
            // face starts on 1 May; if face ends on 30 June, the penalty starts on 1 July.
            EXPECT_EQ(d[1].addDays(1), d[2]);
            EXPECT_LE(d[2], d[3]);
            EXPECT_EQ(d[3].addDays(1), d[4]);
            EXPECT_LE(d[4], d[5]);
            EXPECT_LT(d[5], d[6]);
            // Only the mailing date is tied to the tax year, so the later dates of a group may run
            // into the next one.
            EXPECT_EQ(d[0].year(), 2022);
        }
    }
    for (const char *prefix : {"", "Late"}) {
        // A null QDate sorts before any valid date, so the first payment date passes the
        // comparison and each later one must come after its predecessor.
        QDate before;
        for (int i = 1; i <= 3; ++i) {
            const Value &v = district[s(prefix) + QStringLiteral("Payment%1Date").arg(i)];
            ASSERT_EQ(v.kind(), Value::Kind::Date);
            EXPECT_LT(before, v.toDate());
            before = v.toDate();
        }
    }
}

// --- Both duplicates ---------------------------------------------------------------------------------

class DemoBills : public ::testing::TestWithParam<BillKind>
{
protected:
    const KindInfo &k() const { return info(GetParam()); }
    // Lets one query text serve both kinds of bill: the names in braces are replaced by the tables
    // of the current kind. Markers such as %1 are left alone and can still be filled with arg().
    QString sql(const char *text) const
    {
        return s(text)
            .replace(s("{master}"), k().master)
            .replace(s("{adjust}"), k().adjust)
            .replace(s("{address}"), k().address)
            .replace(s("{adds}"), k().adds);
    }
};

TEST_P(DemoBills, AmountTriplesFollowTheDiscountAndPenaltyRule)
{
    std::map<TaxingBody, Percents> byBody;
    // Each call of percents runs three queries, so the rates are fetched once per taxing body here
    // and not again for every row and levy line below.
    for (TaxingBody b : {TaxingBody::County, TaxingBody::Municipality, TaxingBody::School})
        byBody[b] = percents(GetParam(), b);
    // Counts the levy lines compared, so that empty tables fail the test instead of passing it
    // without a single check.
    int checked = 0;
    for (const char *table : {"{master}", "{adjust}"}) {
        for (db::Recordset rs = query(sql("SELECT * FROM %1").arg(sql(table))); !rs.eof(); rs.moveNext()) {
            const QString bill = rs["BillNo"].toString();
            for (const LevyLine &line : k().levyLines) {
                const Percents p = byBody[line.body];
                const Money face = rs[line.face].toMoney();
                // The face itself must have no fraction of a cent. The ASSERTs end the test at the
                // first wrong row, which keeps one bad rate from reporting every bill.
                ASSERT_TRUE(wholeCents(face)) << bill.toStdString() << ' ' << line.face.toStdString();
                ASSERT_EQ(rs[line.discount].toMoney(), withPercent(face, -p.discount))
                    << bill.toStdString() << ' ' << line.discount.toStdString();
                ASSERT_EQ(rs[line.penalty].toMoney(), withPercent(face, p.penalty))
                    << bill.toStdString() << ' ' << line.penalty.toStdString();
                ++checked;
            }
            // The exclusion columns exist for real estate only. The exclusion belongs to the
            // school tax, so it takes the school's discount and penalty.
            if (GetParam() == BillKind::RealEstate) {
                const Percents p = byBody[TaxingBody::School];
                const Money exc = rs["ExcFace"].toMoney();
                ASSERT_EQ(rs["DExcFace"].toMoney(), withPercent(exc, -p.discount)) << bill.toStdString();
                ASSERT_EQ(rs["PExcFace"].toMoney(), withPercent(exc, p.penalty)) << bill.toStdString();
            }
        }
    }
    EXPECT_GT(checked, 0);
}

TEST_P(DemoBills, KeysBillNumbersAndFlags)
{
    const db::Recordset collector = collectorRow();
    const QStringList payFlags =
        GetParam() == BillKind::RealEstate
            ? QStringList{s("CPayFlag"), s("TPayFlag"), s("SPayFlag"), s("Pay1Flag"), s("Pay2Flag"), s("Pay3Flag")}
            : QStringList{s("CPayFlag"), s("TPayFlag"), s("SPayFlag")};
    static const QRegularExpression sixDigits(s("^\\d{6}$")), added(s("^A\\d{5}$")), nonTaxable(s("^X\\d{5}$"));
    std::set<QString> bills, controls;
    int numeric = 0;
    QString previousName;
    // Relies on the sort order of the key: a blank comes before the digits and the digits before
    // the letters. "     9" therefore precedes "    10", delivered bills arrive as 1, 2, 3 and so
    // on, and the lettered bills follow them.
    for (db::Recordset rs = query(sql("SELECT * FROM {master} ORDER BY BillNo")); !rs.eof(); rs.moveNext()) {
        const QString bill = rs["BillNo"].toString();
        SCOPED_TRACE(bill.toStdString());
        // insert() reports false in second when the value is already there, so this finds
        // duplicate bill numbers and the next line duplicate control numbers.
        EXPECT_TRUE(bills.insert(bill).second);
        EXPECT_TRUE(controls.insert(rs["Control"].toString()).second);
        EXPECT_TRUE(sixDigits.match(rs["Control"].toString()).hasMatch());
        ASSERT_EQ(bill.size(), 6);
        if (bill.startsWith(QLatin1Char(' ')) || bill.front().isDigit()) {
            // Delivered bills: 1, 2, ... right-justified, in owner-name order.
            ++numeric;
            EXPECT_EQ(bill, BillNumber(QString::number(numeric)));
            // previousName starts empty, which sorts before any name, so the first bill passes.
            EXPECT_LE(previousName, rs["Name"].toString());
            previousName = rs["Name"].toString();
        } else {
            EXPECT_TRUE(added.match(bill).hasMatch() ||
                        (GetParam() == BillKind::RealEstate && nonTaxable.match(bill).hasMatch()));
        }
        // An unset flag is one blank, not empty text, and no bill has been paid yet.
        for (const QString &flag : payFlags)
            EXPECT_EQ(rs[flag].toString(), s(" ")) << flag.toStdString();
        for (const char *flag : {"AdjFlag", "CAddrFlag"})
            EXPECT_TRUE(rs[flag].toString() == s(" ") || rs[flag].toString() == s("A"));
        EXPECT_EQ(rs["TaxYear"].toString(), s("2022"));
        EXPECT_EQ(rs["District"].toString(), collector["District"].toString());
        EXPECT_EQ(rs["Ward"].toString(), collector["Ward"].toString());
        EXPECT_FALSE(rs["Name"].toString().trimmed().isEmpty());
    }
    const int delivered = GetParam() == BillKind::RealEstate ? SuiteOptions.parcels : SuiteOptions.perCapita;
    // The requested size covers the numbered bills and the non-taxable "X" ones; added "A" bills
    // come on top. For real estate the two counts must make 300. Per capita has no "X" bills, so
    // there the numbered ones alone make 200.
    EXPECT_EQ(numeric + count(sql("SELECT COUNT(*) FROM {master} WHERE SUBSTR(BillNo, 1, 1) = ?"), {s("X")}),
              delivered);
}

TEST_P(DemoBills, HistoryRowsMatchTheMasterFlags)
{
    struct History
    {
        const char *table, *flag, *number, *date;
    };
    // The same rules hold for adjustments and address changes, so one loop checks both with the
    // names from this list. The queries compared with 0 count rows that break a rule. For the
    // numbering, a bill with rows 1 and 3 has hi = 3 but n = 2 and is counted.
    for (const History &h :
         {History{"{adjust}", "AdjFlag", "AdjNo", "AdjDate"}, History{"{address}", "CAddrFlag", "AddrID", "ADate"}}) {
        SCOPED_TRACE(sql(h.table).toStdString());
        const QString table = sql(h.table);
        // Every row belongs to a master row and repeats its control number.
        EXPECT_EQ(count(s("SELECT COUNT(*) FROM %1 h LEFT JOIN %2 m ON m.BillNo = h.BillNo "
                          "WHERE m.BillNo IS NULL OR m.Control <> h.Control")
                            .arg(table, k().master)),
                  0);
        // A flag "A" exactly where rows exist.
        EXPECT_EQ(count(s("SELECT COUNT(*) FROM %1 m WHERE (m.%2 = ?) <> "
                          "EXISTS (SELECT 1 FROM %3 h WHERE h.BillNo = m.BillNo)")
                            .arg(k().master, s(h.flag), table),
                        {s("A")}),
                  0);
        // With no history at all the zero counts above would hold by themselves; this requires at
        // least one flagged bill.
        EXPECT_GT(count(s("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(k().master, s(h.flag)), {s("A")}), 0);
        // Numbers run 1, 2, ... per bill.
        EXPECT_EQ(count(s("SELECT COUNT(*) FROM (SELECT BillNo, MIN(%1) lo, MAX(%1) hi, COUNT(*) n FROM %2 "
                          "GROUP BY BillNo) numbers WHERE lo <> ? OR hi <> n")
                            .arg(s(h.number), table),
                        {1}),
                  0);
        // Likewise requires a bill with a second row, so that the numbering check has a sequence
        // to look at.
        EXPECT_GT(count(s("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(table, s(h.number)), {2}), 0);
        // Their dates are dates.
        for (db::Recordset rs = query(s("SELECT %1 FROM %2").arg(s(h.date), table)); !rs.eof(); rs.moveNext()) {
            ASSERT_EQ(rs.field(0).kind(), Value::Kind::Date);
            EXPECT_EQ(rs.field(0).toDate().year(), 2022);
        }
    }

    // A second snapshot changes the amounts of the first.
    const auto total = [this](const char *alias) {
        // Builds a sum such as "a.X + a.Y" over the face columns of the current kind, for
        // whichever table alias is passed.
        QStringList faces;
        for (const LevyLine &line : k().levyLines)
            faces << s(alias) + QLatin1Char('.') + line.face;
        return faces.join(s(" + "));
    };
    // Joins the table to itself so that a is snapshot 1 and b is snapshot 2 of the same bill. The
    // parameters follow the order of the question marks: 2 for the join, 1 for the WHERE clause.
    EXPECT_GT(count(sql("SELECT COUNT(*) FROM {adjust} a JOIN {adjust} b ON b.BillNo = a.BillNo AND b.AdjNo = ? "
                        "WHERE a.AdjNo = ? AND (%1) <> (%2)")
                        .arg(total("a"), total("b")),
                    {2, 1}),
              0);
    EXPECT_EQ(count(sql("SELECT COUNT(*) FROM {adjust} WHERE AdjFlag <> ?"), {s("A")}), 0);

    // Added bills: one row each in the adds table, the first snapshot, AdjFlag "A".
    const long long addedBills = count(sql("SELECT COUNT(*) FROM {master} WHERE SUBSTR(BillNo, 1, 1) = ?"), {s("A")});
    EXPECT_GE(addedBills, 2);
    EXPECT_EQ(count(sql("SELECT COUNT(*) FROM {adds}")), addedBills);
    // Counts the added bills for which everything agrees: an adds row with the same control
    // number, a first snapshot with the same date, and the flag. One disagreement lowers the count
    // below addedBills.
    EXPECT_EQ(
        count(sql("SELECT COUNT(*) FROM {master} m JOIN {adds} a ON a.BillNo = m.BillNo AND a.Control = m.Control "
                  "JOIN {adjust} j ON j.BillNo = m.BillNo AND j.AdjNo = ? AND j.AdjDate = a.AdjDate "
                  "WHERE SUBSTR(m.BillNo, 1, 1) = ? AND m.AdjFlag = ?"),
              {1, s("A"), s("A")}),
        addedBills);
    for (db::Recordset rs = query(sql("SELECT AdjDate FROM {adds}")); !rs.eof(); rs.moveNext())
        EXPECT_EQ(rs.field(0).kind(), Value::Kind::Date);
    // With three added bills, the third number in the series must exist.
    const QString lastAdded = AddedBill(addedBills);
    EXPECT_EQ(count(sql("SELECT COUNT(*) FROM {master} WHERE BillNo = ?"), {lastAdded}), 1);

    // The program's own reader finds every bill with history whole, at its last snapshot.
    for (db::Recordset rs = query(sql("SELECT BillNo, (SELECT MAX(AdjNo) FROM {adjust} j WHERE j.BillNo = m.BillNo) "
                                      "FROM {master} m WHERE AdjFlag = ? OR CAddrFlag = ?"),
                                  {s("A"), s("A")});
         !rs.eof(); rs.moveNext()) {
        // For a bill with address history but no adjustment, MAX finds no rows and yields null, so
        // the reader's number is then compared with what toInt makes of null.
        const CurrentBillLookup found = loadCurrentBill(conn(), GetParam(), rs.field(0).toString());
        ASSERT_EQ(found.integrity, Integrity::Ok) << rs.field(0).toString().toStdString();
        ASSERT_TRUE(found.bill);
        EXPECT_EQ(found.bill->adjNo(), rs.field(1).toInt());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, DemoBills, ::testing::Values(BillKind::RealEstate, BillKind::PerCapita),
                         [](const ::testing::TestParamInfo<BillKind> &i) {
                             // This becomes the last part of the test name, where googletest
                             // accepts only letters, digits and underscores.
                             return i.param == BillKind::RealEstate ? "RealEstate" : "PerCapita";
                         });

// --- Real estate ----------------------------------------------------------------------------------------

TEST(DemoRealEstate, FacesFollowAssessmentAndMillage)
{
    const db::Recordset county = countyRow(), district = districtRow();
    const db::Recordset collector = collectorRow();
    // Kept in TaxKey order because position decides the column: the first rate belongs to S1Face,
    // the second to S2Face, the third to S3Face.
    std::vector<Value> special;
    for (db::Recordset sp = query(s("SELECT Mill FROM Spectax WHERE District = ? AND Ward = ? ORDER BY TaxKey"),
                                  {collector["District"], collector["Ward"]});
         !sp.eof(); sp.moveNext())
        special.push_back(sp["Mill"]);
    const long long hsCap = district["HSExclusion"].toInt(), fsCap = district["FSExclusion"].toInt();

    int taxable = 0, exempt = 0, excluded = 0;
    for (const char *table : {"ZRMaster", "ZRAdjust"}) {
        // The snapshots are held to the same arithmetic as the master rows, but whether a bill is
        // exempt is read from its master row. The alias keeps that value apart from the Exempt
        // column that a.* can bring along.
        for (db::Recordset rs = query(s("SELECT a.*, m.Exempt AS MasterExempt FROM %1 a "
                                        "JOIN ZRMaster m ON m.BillNo = a.BillNo")
                                          .arg(s(table)));
             !rs.eof(); rs.moveNext()) {
            const std::string bill = rs["BillNo"].toString().toStdString();
            SCOPED_TRACE(std::string(table) + " " + bill);
            const long long t = rs["Assland"].toInt() + rs["AssImpr"].toInt();
            const long long hs = rs["HSExclusion"].toInt(), fs = rs["FSExclusion"].toInt();
            EXPECT_LE(hs, hsCap);
            EXPECT_LE(fs, fsCap);
            // Both exclusions together may not exceed the assessment, or the taxable part would
            // fall below zero.
            EXPECT_LE(hs + fs, t);
            EXPECT_EQ(rs["HFFlag"].toString(), hs + fs > 0 ? s("A") : s(" "));
            EXPECT_EQ(rs["HomesteadFlag"].toString(), hs > 0 ? s("H") : s(" "));
            EXPECT_EQ(rs["FarmsteadFlag"].toString(), fs > 0 ? s("F") : s(" "));
            // An exempt bill keeps its assessment and exclusions, which were checked above, but
            // all its amounts are zero. The continue is needed because the formulas below would
            // expect a tax.
            if (!rs["MasterExempt"].toString().trimmed().isEmpty()) {
                ++exempt;
                for (const QString &column : info(BillKind::RealEstate).amountColumns +
                                                 info(BillKind::RealEstate).instalmentColumns +
                                                 QStringList{s("ExcFace")})
                    EXPECT_EQ(rs[column].toMoney(), Money()) << column.toStdString();
                continue;
            }
            ++taxable;
            // Mind which row supplies each rate: County and C2Face use the county row, while
            // C1Face takes LMR from the district row.
            EXPECT_EQ(rs["County"].toMoney(), expectedTax(t, county["SMR"]));
            EXPECT_EQ(rs["C1Face"].toMoney(), expectedTax(t, district["LMR"]));
            EXPECT_EQ(rs["C2Face"].toMoney(), expectedTax(t, county["S1MR"]));
            EXPECT_EQ(rs["Twp"].toMoney(), expectedTax(t, district["TMR"]));
            for (int i = 0; i < 3; ++i) {
                const QString column = QStringLiteral("S%1Face").arg(i + 1);
                // Columns beyond the number of special taxes must be zero: with two of them,
                // S3Face is 0.00.
                EXPECT_EQ(rs[column].toMoney(), i < int(special.size()) ? expectedTax(t, special[size_t(i)]) : Money())
                    << column.toStdString();
            }
            // The school line holds the tax net of the Act 1 exclusion.
            const Money exclusion = hs + fs > 0 ? expectedTax(hs + fs, district["SMR"]) : Money();
            EXPECT_EQ(rs["ExcFace"].toMoney(), exclusion);
            // The two amounts are rounded separately and then subtracted. At 1 mill, an assessment
            // of 1004 with 6 excluded gives 1.00 - 0.01 = 0.99, whereas taxing the remaining 998
            // directly would give 1.00. Checking the sum keeps to the first way.
            EXPECT_EQ(rs["School"].toMoney() + rs["ExcFace"].toMoney(), expectedTax(t, district["SMR"]));
            EXPECT_EQ(rs["Sch1Face"].toMoney(), expectedTax(t, district["S1MR"]));
            if (hs + fs > 0)
                ++excluded;
        }
    }
    // These three counts show that the exempt branch, the taxable branch and the exclusion case
    // were all reached.
    EXPECT_GT(taxable, 0);
    EXPECT_GT(exempt, 0);
    EXPECT_GT(excluded, 0);
}

TEST(DemoRealEstate, InstalmentsAddUpToTheSchoolTotal)
{
    const double penalty = districtRow()["SP"].toDouble();
    int byInstalments = 0;
    for (const char *table : {"ZRMaster", "ZRAdjust"}) {
        for (db::Recordset rs = query(s("SELECT * FROM %1").arg(s(table))); !rs.eof(); rs.moveNext()) {
            SCOPED_TRACE(std::string(table) + " " + rs["BillNo"].toString().toStdString());
            const Money p1 = rs["Payment1"].toMoney(), p2 = rs["Payment2"].toMoney(), p3 = rs["Payment3"].toMoney();
            // A zero first payment means the bill is not paid by instalments, and then the other
            // five columns must be zero too.
            if (p1.isZero()) {
                for (const char *c : {"Payment2", "Payment3", "PenPayment1", "PenPayment2", "PenPayment3"})
                    EXPECT_EQ(rs[c].toMoney(), Money()) << c;
                continue;
            }
            // Snapshots are checked as well but not counted, so the number stays one of bills.
            if (QByteArray(table) == "ZRMaster")
                ++byInstalments;
            EXPECT_EQ(p1 + p2 + p3, rs["School"].toMoney() + rs["Sch1Face"].toMoney());
            // The total is split as evenly as cents allow, with odd cents going to the earlier
            // payments: 100.00 becomes 33.34, 33.33, 33.33, and 100.01 becomes 33.34, 33.34,
            // 33.33.
            EXPECT_GE(p1, p2);
            EXPECT_GE(p2, p3);
            EXPECT_LE(p1 - p3, Money::fromCents(1));
            EXPECT_EQ(rs["PenPayment1"].toMoney(), Money());
            EXPECT_EQ(rs["PenPayment2"].toMoney(), withPercent(p2, penalty));
            EXPECT_EQ(rs["PenPayment3"].toMoney(), withPercent(p3, penalty));
        }
    }
    // About one delivered bill in ten pays the school by instalments.
    const long long delivered =
        count(s("SELECT COUNT(*) FROM ZRMaster WHERE BillNo < ? AND Exempt = ?"), {s("A"), s(" ")});
    // "BillNo below A" picks the delivered bills, since blanks and digits sort before letters;
    // this leaves out the "A" and "X" bills.
    const long long instalments =
        count(s("SELECT COUNT(*) FROM ZRMaster WHERE BillNo < ? AND Payment1 > ?"), {s("A"), 0});
    // Tests a share of 5 to 15 percent in whole numbers. With 280 delivered bills, 14 to 42 of
    // them must have instalments.
    EXPECT_GE(instalments * 100, delivered * 5);
    EXPECT_LE(instalments * 100, delivered * 15);
    EXPECT_GT(byInstalments, 0);
}

TEST(DemoRealEstate, TheMixOfBills)
{
    const long long all = count(s("SELECT COUNT(*) FROM ZRMaster"));
    const long long exempt = count(s("SELECT COUNT(*) FROM ZRMaster WHERE Exempt = ?"), {s("E")});
    // At least 1 and at most 4 percent of all bills, added and non-taxable ones included: with 310
    // bills that is 4 to 12.
    EXPECT_GE(exempt * 100, all * 1);
    EXPECT_LE(exempt * 100, all * 4);
    // Non-taxable bills are exempt too, so no notice or label goes to them.
    EXPECT_GT(count(s("SELECT COUNT(*) FROM ZRMaster WHERE SUBSTR(BillNo, 1, 1) = ?"), {s("X")}), 0);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRMaster WHERE SUBSTR(BillNo, 1, 1) = ? AND Exempt = ?"), {s("X"), s(" ")}),
              0);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRMaster WHERE Exempt NOT IN (?, ?, ?)"), {s(" "), s("E"), s("N")}), 0);
    const long long claims = count(s("SELECT COUNT(*) FROM ZRMaster WHERE TaxClaimFlag = ?"), {s("Y")});
    EXPECT_GE(claims, 1);
    EXPECT_LE(claims * 100, all * 3);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRMaster WHERE BillNo < ? AND TaxClaimFlag NOT IN (?, ?)"),
                    {s("A"), s(" "), s("Y")}),
              0);
    // CareOf and Addr3 are empty text, never null.
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRMaster WHERE CareOf IS NULL OR Addr3 IS NULL OR CareOf <> ? "
                      "OR Addr3 <> ?"),
                    {s(""), s("")}),
              0);
    EXPECT_GT(count(s("SELECT COUNT(*) FROM ZRMaster WHERE State <> ?"), {s("PA")}), 0);
    // Added bills carry no market value and their situs parts are empty.
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM ZRMaster WHERE SUBSTR(BillNo, 1, 1) = ? AND (MVLand <> ? OR MVImpr <> ? "
                      "OR SitusStreet <> ?)"),
                    {s("A"), 0, 0, s("")}),
              0);
}

// --- Per capita -------------------------------------------------------------------------------------

TEST(DemoPerCapita, OccupationCodesAmountsAndBirthdates)
{
    const db::Recordset county = countyRow(), district = districtRow();
    // Per capita taxes are flat amounts, so each face column is paired with one Millfile value.
    // SPC and SMO appear twice: from the county row they are the county's amounts, from the
    // district row the school's.
    const struct
    {
        const char *face;
        Money amount;
    } lines[] = {
        {"CPerCapita", county["SPC"].toMoney()},   {"COccupation", county["SMO"].toMoney()},
        {"TPerCapita", district["TPC"].toMoney()}, {"TOccupation", district["TMO"].toMoney()},
        {"SPerCapita", district["SPC"].toMoney()}, {"SOccupation", district["SMO"].toMoney()},
    };
    std::map<QString, int> codes;
    int withBirthdate = 0, without = 0;
    for (db::Recordset rs = query(s("SELECT * FROM PCMaster")); !rs.eof(); rs.moveNext()) {
        SCOPED_TRACE(rs["BillNo"].toString().toStdString());
        const QString code = rs["OccuCode"].toString();
        ++codes[code];
        // Only the code TAX is billed; a bill with another code must carry zero on all six lines.
        for (const auto &line : lines)
            EXPECT_EQ(rs[line.face].toMoney(), code == s("TAX") ? line.amount : Money()) << line.face;
        const Value &born = rs["Birthdate"];
        if (born.isNull()) {
            ++without;
        } else {
            ++withBirthdate;
            ASSERT_EQ(born.kind(), Value::Kind::Date);
            EXPECT_GE(born.toDate(), QDate(1920, 1, 1));
            EXPECT_LE(born.toDate(), QDate(2004, 12, 31));
        }
        EXPECT_FALSE(rs["LName"].toString().isEmpty());
        EXPECT_TRUE(rs["Name"].toString().startsWith(rs["LName"].toString()));
        EXPECT_EQ(rs["Exempt"].toString(), s(" "));
    }
    EXPECT_GT(codes[s("NON")], 0);
    EXPECT_GT(codes[s("CO")], 0);
    // At least nine bills in ten are taxed: of 200 bills, 180 or more.
    EXPECT_GE(codes[s("TAX")] * 10, 9 * (codes[s("TAX")] + codes[s("NON")] + codes[s("CO")]));
    // operator[] adds a missing key, so the three codes named above are in the map by now whatever
    // the data held. A size of 3 therefore means that no fourth code turned up.
    EXPECT_EQ(codes.size(), 3u);
    EXPECT_GT(withBirthdate, 0);
    EXPECT_GT(without, 0);
}

// --- Options and the command ----------------------------------------------------------------------

TEST(DemoOptionsTest, TheSameSeedGivesTheSameDatabase)
{
    test::TestDatabase again(s("DemoAgain"));
    makeDemoDatabase(again.connection(), SuiteOptions);
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both complete dumps on a
    // mismatch.
    EXPECT_TRUE(everything(again.connection()) == everything(conn()));

    test::TestDatabase other(s("DemoOther"));
    DemoOptions o = SuiteOptions;
    // The seed is the only difference, so unequal content shows that it really steers what is
    // generated.
    o.seed += 1;
    makeDemoDatabase(other.connection(), o);
    EXPECT_FALSE(everything(other.connection()) == everything(conn()));
}

TEST(DemoOptionsTest, CountsOutOfRangeAreRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        int parcels, perCapita;
        bool ok;
    };
    // Both limits are themselves allowed, and the values just outside them are refused. An empty
    // answer from whyNotDemoOptions means the options are accepted.
    const Case cases[] = {
        {MinDemoParcels, MinDemoPerCapita, true}, {MaxDemoBills, MaxDemoBills, true}, {MinDemoParcels - 1, 100, false},
        {100, MinDemoPerCapita - 1, false},       {MaxDemoBills + 1, 100, false},     {100, -5, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(whyNotDemoOptions({c.parcels, c.perCapita, 1}).isEmpty(), c.ok) << c.parcels << ' ' << c.perCapita;

    test::TestDatabase t(s("DemoRefused"));
    EXPECT_THROW(makeDemoDatabase(t.connection(), {5, 100, 1}), std::invalid_argument);
    // A successful run writes at least the county and district rows to Millfile, so a count of
    // zero shows that the refusal came before them.
    EXPECT_EQ(t.connection().scalar(s("SELECT COUNT(*) FROM Millfile")).toInt(), 0);
}

namespace {

test::ProgramRun makedemodb(const QStringList &args)
{
    return test::runProgram(s(MAKEDEMODB_PATH), args);
}

// Gives an empty array if the file cannot be opened, which differs from the hash of an empty file,
// as that has 32 bytes.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

} // namespace

TEST(MakeDemoDb, WritesANewFileAndNeverOverwrites)
{
    // The directory and whatever the runs leave in it are removed when this object goes out of
    // scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(s("demo.db"));
    const test::ProgramRun first =
        makedemodb({s("--parcels"), s("40"), s("--percapita"), s("20"), s("--seed"), s("5"), path});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out.count(QLatin1Char('\n')), 1) << first.out.toStdString();
    EXPECT_TRUE(first.out.startsWith(path));
    EXPECT_TRUE(first.err.isEmpty());
    {
        // The inner block ends the connection's life before the file is hashed and the program is
        // run on it again.
        db::Connection c;
        c.open(s("DRIVER=SQLite3;Database=%1").arg(path));
        // Added "A" bills are extra, so they are left out before comparing with the 40 and 20
        // asked for.
        EXPECT_EQ(c.scalar(s("SELECT COUNT(*) FROM ZRMaster WHERE SUBSTR(BillNo, 1, 1) <> ?"), {s("A")}).toInt(), 40);
        EXPECT_EQ(c.scalar(s("SELECT COUNT(*) FROM PCMaster WHERE SUBSTR(BillNo, 1, 1) <> ?"), {s("A")}).toInt(), 20);
        EXPECT_EQ(c.scalar(s("SELECT COUNT(*) FROM tbl_District")).toInt(), 1);
    }

    const QByteArray before = fileHash(path);
    // Asks for 50 parcels this time, so that a rewritten file could not match the first one by
    // having the same options.
    const test::ProgramRun second = makedemodb({s("--parcels"), s("50"), path});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(second.out.isEmpty());
    EXPECT_TRUE(second.err.contains(s("not overwritten"))) << second.err.toStdString();
    EXPECT_EQ(fileHash(path), before);

    // Refusals leave no file behind.
    const QString other = dir.filePath(s("other.db"));
    // In turn: a count that is no number, a count below the minimum, a negative seed, no path, two
    // paths, and a path in a folder that does not exist. Each must fail with exit code 1 and a
    // message.
    for (const QStringList &args :
         {QStringList{s("--parcels"), s("many"), other}, QStringList{s("--parcels"), s("5"), other},
          QStringList{s("--seed"), s("-1"), other}, QStringList{}, QStringList{other, dir.filePath(s("third.db"))},
          QStringList{dir.filePath(s("missing/folder.db"))}}) {
        const test::ProgramRun r = makedemodb(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(r.err.isEmpty());
        EXPECT_FALSE(QFile::exists(other));
    }
}
