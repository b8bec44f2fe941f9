/*
 * Fills a database with an invented tax district: rates, reference tables, real-estate bills,
 * per-capita bills and number counters. makeDemoDatabase checks the options, opens one transaction
 * and runs DemoBuilder, which draws parcels and people from a single seeded generator, computes
 * their taxes and sends the rows through Inserter objects. Because that generator is shared,
 * adding, dropping or moving one draw changes what follows for the same seed. For each kind of
 * bill the master rows go in first, with flags that promise history, and the snapshot and address
 * rows that keep the promise follow. The counters come last because they depend on how many bills
 * were added.
 */
#include "demodb.h"
#include "preparedstatement.h"
#include "transaction.h"

#include "conventions.h"
#include "levy.h"
#include "money.h"

#include <QDate>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>
#include <optional>
#include <random>
#include <stdexcept>
#include <vector>

namespace data {

namespace {

using core::Money;
using db::Value;

// --- The district ------------------------------------------------------------------

constexpr char16_t District[] = u"12";
constexpr char16_t Ward[] = u"1";
constexpr char16_t TaxYear[] = u"2022";
// One space is how an unset flag is stored, which is not the same as an empty string.
// Parcel::taxable() trims before testing, so a blank Exempt flag counts as taxable.
constexpr char16_t Blank[] = u" ";

struct Rates
{
    // County row.
    double countyMills = 3.85, countyDebtMills = 0.40, countyDisc = 2, countyPen = 10;
    Money countyPerCapita = Money::fromCents(200), countyOccupation = Money();
    double pcCountyDisc = 2, pcCountyPen = 10;
    // District row.
    double libraryMills = 0.25, twpMills = 1.35, twpDisc = 2, twpPen = 10;
    double schoolMills = 17.25, schoolDebtMills = 0.75, schoolDisc = 2, schoolPen = 10;
    Money twpPerCapita = Money::fromCents(500), twpOccupation = Money::fromCents(300);
    double pcTwpDisc = 2, pcTwpPen = 10;
    Money schoolPerCapita = Money::fromCents(500), schoolOccupation = Money::fromCents(750);
    double pcSchoolDisc = 2, pcSchoolPen = 10;
    // Whole dollars of assessment, not of tax: capExclusions compares them directly with
    // Parcel::total().
    long long homesteadCap = 21500, farmsteadCap = 21500;
};
constexpr Rates R{};

// A tax on the township side with its own millage. Its position in Specials picks its place on the
// bill: the first entry goes to S1Face, the second to S2Face.
struct SpecialTax
{
    const char16_t *name;
    double mills;
    const char16_t *key;
};
constexpr SpecialTax Specials[] = {{u"FIRE", 0.50, u"01"}, {u"ST LIGHTS", 0.20, u"02"}};
// Must stay at three or below. computeAmounts writes these taxes from line[4] upwards, and line[7]
// already belongs to the school; with two entries S3Face keeps its default amount.
constexpr int SpecialCount = int(std::size(Specials));

// --- Random choices ------------------------------------------------------------------

// mt19937_64 gives the same sequence everywhere; the reductions below are our own,
// so a seed makes the same database on every platform.
class Rng
{
public:
    explicit Rng(std::uint64_t seed) : m_gen(seed) {}
    // With n of 1 or less the answer is 0 and the generator is not advanced, so such a call leaves
    // the later sequence untouched.
    int below(int n) { return n <= 1 ? 0 : int(m_gen() % std::uint64_t(n)); }
    // Both ends are included: between(1, 12) can return 1 and 12. When hi is not above lo the
    // result is lo, without a draw.
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    // True in p of 1000 cases on average. It uses up one draw whatever p is, so changing a
    // probability does not by itself shift the sequence, though draws made only on one outcome
    // may.
    bool perMille(int p) { return below(1000) < p; }
    template <typename T, std::size_t N> const T &pick(const T (&items)[N]) { return items[below(int(N))]; }
    /// count distinct members of pool, in the order drawn.
    std::vector<int> draw(std::vector<int> pool, int count)
    {
        // A partial shuffle: step i swaps a random member from the untouched tail into place i.
        // With pool 0,1,2,3 and count 2, offsets 2 and 2 give 2,1,0,3 and then 2,3,0,1, so 2,3 is
        // returned. The pool is a copy, so the caller's vector keeps its order. A count above the
        // pool size is cut down to it, which lets callers ask for a minimum without checking.
        count = std::min<int>(count, int(pool.size()));
        for (int i = 0; i < count; ++i)
            std::swap(pool[size_t(i)], pool[size_t(i + below(int(pool.size()) - i))]);
        pool.resize(size_t(count));
        return pool;
    }

private:
    std::mt19937_64 m_gen;
};

QString str(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// The numbers 0 to n-1, used as the pool for Rng::draw when positions in a vector are to be
// chosen.
std::vector<int> indices(int n)
{
    std::vector<int> v(static_cast<size_t>(n));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

// Pads with zeros on the left and never cuts: digits(7, 3) is "007" and digits(1234, 3) is "1234".
// Map numbers, ZIP codes and X bill numbers need the fixed width.
QString digits(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// --- Amounts -----------------------------------------------------------------------------

// Every amount comes from the levy functions the program itself uses.
Money millageTax(long long assessed, double mills)
{
    return millageFace(mills, Money::fromDollars(assessed));
}

// The computed taxes of one real-estate bill. The index into line is a contract shared with
// computeAmounts, splitSchool and ReColumns, so a reordering has to be made in all of them
// together.
struct ReAmounts
{
    Triple line[9]; // County, C1Face, C2Face, Twp, S1Face, S2Face, S3Face, School, Sch1Face
    Money payment[3], penPayment[3];
    Triple exclusion;
};

// The school total split in thirds, the odd cents to the first instalments.
void splitSchool(ReAmounts &a)
{
    const Instalments split = data::splitInstalments(a.line[7].face + a.line[8].face, {}, R.schoolPen);
    for (size_t i = 0; i < 3; ++i) {
        a.payment[i] = split.payment[i];
        a.penPayment[i] = split.penalty[i];
    }
}

// The per-capita counterpart of ReAmounts; the position in line must match the row in PcColumns.
struct PcAmounts
{
    Triple line[6]; // CPerCapita, COccupation, TPerCapita, TOccupation, SPerCapita, SOccupation
};

// Three outcomes are used. A taxed person with an occupation owes 2.00 + 0 + 5.00 + 3.00 + 5.00 +
// 7.50 = 22.50 at face. Without the occupation tax the lines still go through amountTriple but
// with a zero face, leaving 12.00. An untaxed person gets the default amounts, whatever
// withOccupation says.
PcAmounts pcAmounts(bool taxed, bool withOccupation)
{
    PcAmounts a;
    if (!taxed)
        return a;
    const Money none;
    a.line[0] = amountTriple(R.countyPerCapita, R.pcCountyDisc, R.pcCountyPen);
    a.line[1] = amountTriple(withOccupation ? R.countyOccupation : none, R.pcCountyDisc, R.pcCountyPen);
    a.line[2] = amountTriple(R.twpPerCapita, R.pcTwpDisc, R.pcTwpPen);
    a.line[3] = amountTriple(withOccupation ? R.twpOccupation : none, R.pcTwpDisc, R.pcTwpPen);
    a.line[4] = amountTriple(R.schoolPerCapita, R.pcSchoolDisc, R.pcSchoolPen);
    a.line[5] = amountTriple(withOccupation ? R.schoolOccupation : none, R.pcSchoolDisc, R.pcSchoolPen);
    return a;
}

// --- Inserts -----------------------------------------------------------------------------

// A prepared insert. The first row names the columns; every later row gives the same
// columns in the same order, so names and values are written side by side.
class Inserter
{
public:
    Inserter(db::Connection &c, const char *table) : m_c(c), m_table(str(table)) {}

    // While no statement exists the names are collected; afterwards each name is compared with the
    // one at the same position. Without the check, a swapped pair would bind values to the wrong
    // columns unnoticed. Only the pointer to the name is kept, not its text, so pass string
    // literals or other text that outlives the Inserter. Returning *this allows the chained calls
    // used below.
    Inserter &operator()(const char *column, Value value)
    {
        if (!m_stmt)
            m_columns.push_back(column);
        else if (m_index >= m_columns.size() || std::strcmp(m_columns[m_index], column) != 0)
            throw std::logic_error("demo insert into " + m_table.toStdString() + ": column order differs at " + column);
        ++m_index;
        m_values.push_back(std::move(value));
        return *this;
    }

    // Ends a row. The first call builds and prepares the statement from the collected names; later
    // ones only check that no column was left out. Surplus columns are caught earlier, in
    // operator(). Nothing reaches the table until this is called, so values put without it would
    // run into the next row.
    void done()
    {
        if (!m_stmt) {
            QStringList names, marks;
            for (const char *c : m_columns) {
                names << str(c);
                marks << QStringLiteral("?");
            }
            // For the states table this becomes INSERT INTO tbl_States (State) VALUES (?). Table
            // and column names go into the text itself, while the values are bound.
            m_stmt.emplace(
                m_c.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(m_table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))));
        } else if (m_index != m_columns.size()) {
            throw std::logic_error("demo insert into " + m_table.toStdString() + ": too few columns");
        }
        m_stmt->execute(m_values);
        // Values and position must both be reset, or the next row would be compared from the wrong
        // column on.
        m_values.clear();
        m_index = 0;
    }

private:
    // Held by reference, so the connection must outlive the Inserter.
    db::Connection &m_c;
    QString m_table;
    std::vector<const char *> m_columns;
    // Empty until the first done(); both methods use that as the mark of the first row.
    std::optional<db::PreparedStatement> m_stmt;
    db::Params m_values;
    size_t m_index = 0;
};

// Each entry names the face, discount and penalty columns, in the order putTriples writes them.
// The rows follow ReAmounts::line. Inserter cannot notice a mismatch here, because it checks names
// between rows and not which amount belongs to which name.
const char *const ReColumns[9][3] = {
    {"County", "DCounty", "PCounty"}, {"C1Face", "DC1Face", "PC1Face"}, {"C2Face", "DC2Face", "PC2Face"},
    {"Twp", "DTwp", "PTwp"},          {"S1Face", "DS1Face", "PS1Face"}, {"S2Face", "DS2Face", "PS2Face"},
    {"S3Face", "DS3Face", "PS3Face"}, {"School", "DSchool", "PSchool"}, {"Sch1Face", "DSch1Face", "PSch1Face"},
};
// Rows in the order of PcAmounts::line, each again as face, discount, penalty.
const char *const PcColumns[6][3] = {
    {"CPerCapita", "DCPerCapita", "PCPerCapita"}, {"COccupation", "DCOccupation", "PCOccupation"},
    {"TPerCapita", "DTPerCapita", "PTPerCapita"}, {"TOccupation", "DTOccupation", "PTOccupation"},
    {"SPerCapita", "DSPerCapita", "PSPerCapita"}, {"SOccupation", "DSOccupation", "PSOccupation"},
};

// Walks the names and amounts in step. The count is not checked against either array, so it must
// be the length of both: 9 for real estate, 6 for per capita.
void putTriples(Inserter &ins, const char *const (*columns)[3], const Triple *lines, int count)
{
    for (int i = 0; i < count; ++i)
        ins(columns[i][0], lines[i].face)(columns[i][1], lines[i].discount)(columns[i][2], lines[i].penalty);
}

// Written for each real-estate row, since Inserter wants the same columns every time; a bill
// without instalments simply carries the default amounts.
void putInstalments(Inserter &ins, const ReAmounts &a)
{
    ins("Payment1", a.payment[0])("Payment2", a.payment[1])("Payment3", a.payment[2]);
    ins("PenPayment1", a.penPayment[0])("PenPayment2", a.penPayment[1])("PenPayment3", a.penPayment[2]);
}

// --- Word lists ------------------------------------------------------------------------------

const char *const SurnameHeads[] = {"ALD", "ASH",  "BAR",  "BEL",  "BIRCH", "BRAM", "CALD", "CARR", "DAL",
                                    "DUN", "EL",   "FARN", "FEN",  "GAR",   "GRIM", "HAL",  "HOL",  "KEN",
                                    "KES", "LAN",  "LIND", "MAR",  "MOR",   "NOR",  "OAK",  "PEL",  "QUIL",
                                    "RAV", "ROOK", "SAL",  "STAN", "THORN", "TRE",  "WEL",  "WEX",  "WYN"};
// Joined to a head without a space, as in ASH + FORD; 36 heads and 20 tails give 720 pairings. The
// length of a list enters the modulo in Rng::below, so adding a word changes the database a seed
// produces.
const char *const SurnameTails[] = {"BROOK", "COMBE", "DALE",  "FIELD", "FORD",  "GATE", "HART", "HURST", "LEY", "MERE",
                                    "MOOR",  "RIDGE", "STEAD", "WICK",  "WORTH", "TON",  "WELL", "BY",    "DEN", "LOW"};
const char *const MaleNames[] = {"JAMES",  "ROBERT",  "JOHN",    "MICHAEL", "DAVID",   "WILLIAM", "RICHARD", "JOSEPH",
                                 "THOMAS", "CHARLES", "DANIEL",  "MATTHEW", "ANTHONY", "MARK",    "DONALD",  "STEVEN",
                                 "PAUL",   "ANDREW",  "KENNETH", "JOSHUA",  "KEVIN",   "BRIAN",   "GEORGE",  "TIMOTHY",
                                 "RONALD", "EDWARD",  "JASON",   "JEFFREY", "RYAN",    "GARY",    "ERIC",    "SCOTT",
                                 "HAROLD", "WAYNE",   "DENNIS",  "CARL",    "EARL",    "RAYMOND", "GLENN",   "DALE"};
const char *const FemaleNames[] = {"MARY",    "PATRICIA", "JENNIFER", "LINDA",    "ELIZABETH", "BARBARA", "SUSAN",
                                   "JESSICA", "SARAH",    "KAREN",    "LISA",     "NANCY",     "BETTY",   "MARGARET",
                                   "SANDRA",  "ASHLEY",   "DOROTHY",  "KIMBERLY", "EMILY",     "DONNA",   "MICHELLE",
                                   "CAROL",   "AMANDA",   "MELISSA",  "DEBORAH",  "STEPHANIE", "REBECCA", "SHARON",
                                   "LAURA",   "CYNTHIA",  "KATHLEEN", "AMY",      "SHIRLEY",   "ANGELA",  "HELEN",
                                   "ANNA",    "BRENDA",   "PAMELA",   "NICOLE",   "JUDITH"};
// Each begins with a space because newParcel appends it straight to a surname.
const char *const CompanyKinds[] = {" PROPERTIES LLC", " HOLDINGS LLC", " REALTY LP",      " & SONS INC",
                                    " LAND CO",        " FARMS INC",    " DEVELOPMENT LLC"};
const char *const Institutions[] = {"OSSENBROOK TOWNSHIP",
                                    "OSSENBROOK VALLEY SCHOOL DISTRICT",
                                    "OSSENBROOK VOLUNTEER FIRE CO",
                                    "GRACE FELLOWSHIP OF OSSENBROOK",
                                    "BRELWICK COUNTY",
                                    "OSSEN CREEK CEMETERY ASSOCIATION",
                                    "OSSENBROOK MUNICIPAL AUTHORITY"};
const char *const Utilities[] = {"OSSENBROOK MUNICIPAL AUTHORITY", "BRELWICK COUNTY", "OSSENBROOK TOWNSHIP"};

struct Street
{
    const char *name, *suffix;
};
const Street Streets[] = {
    {"MILLRACE", "RD"},  {"GRANGE HALL", "RD"}, {"OSSEN CREEK", "RD"}, {"TANNERY", "LN"},     {"HOLLOW", "RD"},
    {"MAPLE", "AVE"},    {"CHURCH", "ST"},      {"MAIN", "ST"},        {"PINE", "ST"},        {"ORCHARD", "DR"},
    {"KILN", "RD"},      {"FOUNDRY", "ST"},     {"RIDGE", "RD"},       {"SPRING", "ST"},      {"SCHOOLHOUSE", "RD"},
    {"QUARRY", "RD"},    {"CEDAR", "LN"},       {"BIRCH", "DR"},       {"WALNUT", "ST"},      {"CHESTNUT", "ST"},
    {"MEADOW", "LN"},    {"FAIRVIEW", "AVE"},   {"HILLTOP", "RD"},     {"VALLEY VIEW", "DR"}, {"SAWMILL", "RD"},
    {"LIMESTONE", "RD"}, {"HEMLOCK", "LN"},     {"FORGE", "RD"},       {"OLD STATE", "RD"},   {"STONE CHURCH", "RD"},
    {"BUCK RUN", "RD"},  {"FOX HOLLOW", "LN"},  {"ELDERBERRY", "CT"},  {"WILLOW", "ST"},      {"BROAD", "ST"},
    {"ACADEMY", "ST"},
};
const char *const Directions[] = {"N", "S", "E", "W"};

struct Town
{
    const char *city, *state, *zip;
};
// Owner-occupied parcels, institutions and most per-capita households are placed here.
const Town HomeTown = {"OSSENBROOK", "PA", "17938"};
// Full five-digit ZIP codes, which mailingAt takes as they are. writePerCapita picks entry 1 by
// its index for households outside the home town, so the order matters.
const Town CountyTowns[] = {{"OSSENBROOK", "PA", "17938"},
                            {"NORTH OSSENBROOK", "PA", "17939"},
                            {"WENLOW", "PA", "17941"},
                            {"FALLOWMERE", "PA", "17952"},
                            {"BRELWICK", "PA", "17960"}};
// The ZIP here is only a two-digit beginning; mailingAt sees that it is shorter than five and
// draws the other three digits.
const Town FarTowns[] = {{"KESTRELTON", "NJ", "08"}, {"MARROWAY", "MD", "21"},   {"PELLSBURG", "NY", "12"},
                         {"DUNWICK", "OH", "44"},    {"HOLLISFORD", "DE", "19"}, {"ASHGROVE", "VA", "22"},
                         {"PALM HOLLOW", "FL", "33"}};

const char *const States[] = {"AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "GU", "HI", "IA",
                              "ID", "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT",
                              "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK", "OR", "PA", "PR", "RI",
                              "SC", "SD", "TN", "TX", "UT", "VA", "VI", "VT", "WA", "WI", "WV", "WY"};

// The enumerators are used as indices into Uses, by useInfo and by the cast in drawUse. Keep both
// in the same order and add entries to both together.
enum class Use {
    House,
    MultiFamily,
    Mobile,
    VacantLot,
    Farm,
    FarmLand,
    CleanGreen,
    Commercial,
    VacantCommercial,
    Industrial,
    Exempt,
    Utility
};

struct UseInfo
{
    const char *code, *desc, *desc1;
    int perMille;         // share of the delivered taxable parcels
    int landLo, landHi;   // assessed land, hundreds of dollars
    int imprLo, imprHi;   // assessed improvements, hundreds of dollars
    int acresLo, acresHi; // thousandths of an acre
};
// The shares add up to 1000, which drawUse relies on; Exempt and Utility have 0 because
// makeInstitutional assigns them instead. Reading the first row: land from 8,000 to 40,000
// dollars, improvements from 40,000 to 260,000 dollars, and 0.150 to 2.500 acres. An upper
// improvement bound of 0 marks a use without buildings.
const UseInfo Uses[] = {
    {"R1", "RESIDENTIAL - SINGLE FAMILY", "HOUSE & LOT", 640, 80, 400, 400, 2600, 150, 2500},
    {"R2", "RESIDENTIAL - MULTI FAMILY", "APARTMENT BUILDING", 40, 100, 450, 900, 4000, 200, 1500},
    {"MH", "RESIDENTIAL - MOBILE HOME", "MOBILE HOME & LOT", 40, 50, 200, 80, 450, 200, 1200},
    {"RV", "RESIDENTIAL - VACANT LAND", "VACANT LOT", 80, 30, 350, 0, 0, 250, 5000},
    {"F1", "FARM WITH BUILDINGS", "FARM & BUILDINGS", 60, 400, 1800, 300, 2200, 15000, 160000},
    {"FV", "FARM - VACANT LAND", "FARMLAND", 30, 200, 1500, 0, 0, 10000, 120000},
    {"CG", "CLEAN AND GREEN", "WOODLAND", 30, 150, 900, 0, 600, 10000, 90000},
    {"C1", "COMMERCIAL", "STORE & LOT", 40, 250, 2000, 800, 9000, 300, 5000},
    {"CV", "COMMERCIAL - VACANT LAND", "VACANT COMMERCIAL LOT", 20, 150, 1200, 0, 0, 500, 6000},
    {"I1", "INDUSTRIAL", "INDUSTRIAL BUILDING", 20, 600, 3000, 2000, 15000, 2000, 25000},
    {"EX", "EXEMPT", "EXEMPT PROPERTY", 0, 200, 1500, 0, 8000, 500, 20000},
    {"U1", "UTILITY", "UTILITY PARCEL", 0, 50, 400, 0, 500, 100, 3000},
};
const UseInfo &useInfo(Use u)
{
    return Uses[int(u)];
}

// --- Bills ------------------------------------------------------------------------------------

struct Mailing
{
    // mailingAt fills the address and leaves both names empty, and namePerson does the reverse, so
    // a complete Mailing takes two steps. An empty zip2 means no four-digit extension.
    QString name, coOwner, addr1, addr2, city, state, zip, zip2;
};

// One real-estate bill on its way from the random draws to its rows. The amounts do not follow the
// other fields by themselves: after a change to land, improvements, exclusions, instalments or
// exempt, computeAmounts must run again.
struct Parcel
{
    QString billNo, control;
    Use use = Use::House;
    Mailing owner;
    bool person = true, ownerOccupied = false;
    QString map, mapRef, lot, desc1, desc2, desc3, deedRef, acreage;
    QString situsDesc, situsNumber, situsDirection, situsStreet, situsSuffix;
    long long land = 0, improvements = 0;
    // Assessed dollars taken out of the school tax base, not tax amounts; zero means no exclusion
    // and also clears the matching flag in putExclusion.
    long long homestead = 0, farmstead = 0;
    // Blank for a taxable parcel, "E" for the exempt institutions and "N" for the X-numbered
    // utility parcels; both letters make taxable() false.
    QString exempt = QString::fromUtf16(Blank);
    bool instalments = false, taxClaim = false;
    // How many history rows are planned. They are set before the master row is written, because
    // its AdjFlag and CAddrFlag are derived from them.
    int adjustments = 0, addressChanges = 0;
    ReAmounts amounts;

    long long total() const { return land + improvements; }
    bool taxable() const { return exempt.trimmed().isEmpty(); }
    QString situs() const
    {
        // Empty parts are removed before joining, so a parcel without a direction does not get two
        // spaces in a row.
        QStringList parts{situsNumber, situsDirection, situsStreet, situsSuffix};
        parts.removeAll(QString());
        return parts.join(QLatin1Char(' '));
    }
};

// Fills a fresh ReAmounts and copies it over at the end, so nothing from an earlier computation
// survives, and an exempt parcel ends with default amounts. Example: total 20,000 with a homestead
// of 20,000. School gross is 345.00 and the exclusion is 345.00, so School is 0.00, while the debt
// tax is still 15.00.
void computeAmounts(Parcel &p)
{
    ReAmounts a;
    if (p.taxable()) {
        const long long t = p.total();
        a.line[0] = amountTriple(millageTax(t, R.countyMills), R.countyDisc, R.countyPen);
        a.line[1] = amountTriple(millageTax(t, R.libraryMills), R.countyDisc, R.countyPen);
        a.line[2] = amountTriple(millageTax(t, R.countyDebtMills), R.countyDisc, R.countyPen);
        a.line[3] = amountTriple(millageTax(t, R.twpMills), R.twpDisc, R.twpPen);
        for (int i = 0; i < SpecialCount; ++i)
            a.line[4 + i] = amountTriple(millageTax(t, Specials[i].mills), R.twpDisc, R.twpPen);
        const Money gross = millageTax(t, R.schoolMills);
        const long long excluded = p.homestead + p.farmstead;
        // The exclusion is taxed at the school rate alone, so it reduces neither county, library,
        // township nor debt taxes. Its discount and penalty are worked out from its own face, for
        // the ExcFace columns.
        a.exclusion =
            amountTriple(excluded > 0 ? millageTax(excluded, R.schoolMills) : Money(), R.schoolDisc, R.schoolPen);
        // The exclusion comes off the face first; discount and penalty are then taken from the
        // reduced figure. The subtraction stays at zero or above because capExclusions keeps the
        // excluded amount within the assessment.
        a.line[7] = amountTriple(gross - a.exclusion.face, R.schoolDisc, R.schoolPen);
        a.line[8] = amountTriple(millageTax(t, R.schoolDebtMills), R.schoolDisc, R.schoolPen);
        if (p.instalments)
            splitSchool(a);
    }
    p.amounts = a;
}

// The homestead and farmstead exclusions, capped by the caps and by the assessment.
void capExclusions(Parcel &p, bool homestead, bool farmstead)
{
    // The homestead is served first and the farmstead gets at most what is left. An assessment of
    // 30,000 with both gives 21,500 and 8,500; one of 20,000 gives 20,000 and 0. The homestead
    // must therefore be assigned before the next line reads it.
    p.homestead = homestead ? std::min(R.homesteadCap, p.total()) : 0;
    p.farmstead = farmstead ? std::min(R.farmsteadCap, p.total() - p.homestead) : 0;
}

// One per-capita bill, from the draws to its rows. As with Parcel, amounts is set separately
// through pcAmounts and does not react when occuCode changes.
struct Taxpayer
{
    QString billNo, control, prefix, last, first, middle, suffix, relationship;
    QString careOf, streetNumber, streetName, city, state, zip, zip2;
    QString occuCode = QStringLiteral("TAX"), occuValue;
    // Without a value the column is written as a NULL value rather than as empty text, so the demo
    // data holds both described and undescribed occupations.
    std::optional<QString> occuDesc;
    QDate birthdate;
    int adjustments = 0, addressChanges = 0;
    PcAmounts amounts;

    // Last name first, with absent parts left out. This is both the stored Name and the key that
    // writePerCapita sorts by, so its form decides the order of the bill numbers.
    QString name() const
    {
        QStringList parts{last, first, middle, suffix};
        parts.removeAll(QString());
        return parts.join(QLatin1Char(' '));
    }
    QString street() const { return streetNumber + QLatin1Char(' ') + streetName; }
    // The occupation code alone decides; occuValue has no influence on the tax.
    bool taxed() const { return occuCode == QLatin1String("TAX"); }
};

// The value is text for the OccuValue column. The occupation tax is the flat amount in Rates, so a
// value of 350 is taxed like one of 10.
struct Occupation
{
    const char *desc, *value;
};
const Occupation Occupations[] = {
    {"RETIRED", "10"},       {"HOMEMAKER", "10"},    {"LABORER", "150"},   {"FARMER", "200"},
    {"TEACHER", "300"},      {"NURSE", "300"},       {"CLERK", "150"},     {"MECHANIC", "200"},
    {"TRUCK DRIVER", "200"}, {"SALES", "200"},       {"MANAGER", "350"},   {"SELF EMPLOYED", "250"},
    {"STUDENT", "10"},       {"ELECTRICIAN", "250"}, {"CARPENTER", "200"}, {"MACHINIST", "200"},
};

// Dates of one billing: mail, discount, first and last day of face, penalty, last day, tax claim.
struct Dates
{
    // The constants below are filled by position, so the order of these fields must not change.
    // The periods adjoin: in ReEarly the discount ends on 30 April, face runs from 1 May to 30
    // June, and the penalty starts on 1 July.
    QDate mail, disc, face1, face2, pen, last, tax;
};
const Dates ReEarly{{2022, 3, 1}, {2022, 4, 30},  {2022, 5, 1}, {2022, 6, 30},
                    {2022, 7, 1}, {2022, 12, 31}, {2023, 1, 15}};
const Dates ReLate{{2022, 8, 1},  {2022, 9, 30},  {2022, 10, 1}, {2022, 11, 30},
                   {2022, 12, 1}, {2022, 12, 31}, {2023, 1, 15}};
const Dates PcEarly{{2022, 4, 1}, {2022, 5, 31},  {2022, 6, 1}, {2022, 7, 31},
                    {2022, 8, 1}, {2022, 12, 31}, {2023, 1, 15}};
const Dates PcLate{{2022, 9, 1},  {2022, 10, 31}, {2022, 11, 1}, {2022, 11, 30},
                   {2022, 12, 1}, {2022, 12, 31}, {2023, 1, 15}};

// The prefix selects one of four sets of columns in the same row: with "PCLate" the first becomes
// PCLateMailDate, with an empty prefix MailDate.
void setDates(db::Row &row, const char *prefix, const Dates &d)
{
    const QString p = str(prefix);
    row.set(p + QStringLiteral("MailDate"), d.mail).set(p + QStringLiteral("DiscDate"), d.disc);
    row.set(p + QStringLiteral("FaceDate1"), d.face1).set(p + QStringLiteral("FaceDate2"), d.face2);
    row.set(p + QStringLiteral("PenDate"), d.pen).set(p + QStringLiteral("LastDate"), d.last);
    row.set(p + QStringLiteral("TaxDate"), d.tax);
}

// --- The builder ----------------------------------------------------------------------------------

class DemoBuilder
{
public:
    // The options are copied, the connection is only referred to. The Inserter members prepare
    // nothing yet, so they can be set up for tables whose columns are named later. The two draws
    // in the body are the first taken from the seed.
    DemoBuilder(db::Connection &c, const DemoOptions &o)
        : m_c(c), m_o(o), m_rng(o.seed), m_reMaster(c, "ZRMaster"), m_reAdjust(c, "ZRAdjust"),
          m_reAddress(c, "ZRAddress"), m_reAdds(c, "ZRAdds"), m_pcMaster(c, "PCMaster"), m_pcAdjust(c, "PCAdjust"),
          m_pcAddress(c, "PCAddress"), m_pcAdds(c, "PCAdds")
    {
        // Control numbers: six digits, a different walk through 100000..999999 per kind.
        m_reControlStart = m_rng.below(900000);
        m_pcControlStart = m_rng.below(900000);
    }

    // The order matters twice. Real estate and per capita share the generator, so swapping them
    // would give other data for the same seed. writeCounters reads the added-bill counts that both
    // leave in m_summary, so it must come after them.
    DemoSummary run()
    {
        writeRates();
        writeReferenceTables();
        writeRealEstate();
        writePerCapita();
        writeCounters();
        return m_summary;
    }

private:
    // --- Millfile and reference tables -----------------------------------------------------

    void writeRates()
    {
        // The county has its own row under district "00", ward "0". It shares its columns with the
        // district rows: SMR, S1MR, SPC and SMO hold county figures here and school figures in
        // writeDistrictRow.
        db::Row county;
        county.set(QStringLiteral("District"), u"00").set(QStringLiteral("Ward"), u"0");
        county.set(QStringLiteral("TaxYear"), TaxYear);
        county.set(QStringLiteral("SMR"), R.countyMills).set(QStringLiteral("S1MR"), R.countyDebtMills);
        county.set(QStringLiteral("S1TaxName"), u"CO DEBT");
        county.set(QStringLiteral("SD"), R.countyDisc).set(QStringLiteral("SP"), R.countyPen);
        county.set(QStringLiteral("SPC"), R.countyPerCapita).set(QStringLiteral("SMO"), R.countyOccupation);
        county.set(QStringLiteral("PCSD"), R.pcCountyDisc).set(QStringLiteral("PCSP"), R.pcCountyPen);
        // Township and library figures do not apply to the county row and are set to zero. The
        // library rate stands in the district rows, although computeAmounts applies the county
        // discount and penalty to it.
        for (const char *zero : {"TMR", "LMR", "TD", "TP", "TPC", "TMO", "PCTD", "PCTP"})
            county.set(str(zero), 0.0);
        setDates(county, "", ReEarly);
        setDates(county, "Late", ReLate);
        setDates(county, "PC", PcEarly);
        setDates(county, "PCLate", PcLate);
        county.set(QStringLiteral("BillCounty"), u"E").set(QStringLiteral("BillCountyPC"), u"E");
        // Only the two county billing flags are set to "E"; those for township and school stay
        // empty in this row.
        for (const char *empty : {"BillTwp", "BillTwpPC", "BillSchool", "BillSchoolPC"})
            county.set(str(empty), u"");
        for (const char *prefix : {"", "Late"}) {
            for (int i = 1; i <= 7; ++i)
                county.set(str(prefix) + QStringLiteral("Line%1").arg(i), u"");
            for (int i = 1; i <= 2; ++i)
                county.set(str(prefix) + QStringLiteral("PLine%1").arg(i), u"");
        }
        m_c.insert(QStringLiteral("Millfile"), county);

        const DemoCollectorLines ossenbrook = demoCollectorLines();
        writeDistrictRow(District, Ward, R.twpMills, R.twpPerCapita, R.twpOccupation, ossenbrook.early, ossenbrook.late,
                         QStringLiteral("(570) 555-0142"));

        // The other municipality of the school district keeps its own row.
        const QStringList wenlow{str("THOMAS R ASHCOMBE, TAX COLLECTOR"),
                                 str("22 BRIDGE STREET"),
                                 str("WENLOW, PA 17941"),
                                 str("OFFICE HOURS: MONDAY AND FRIDAY"),
                                 str("10:00 AM TO 2:00 PM"),
                                 str("OTHER TIMES BY APPOINTMENT"),
                                 str("PHONE (570) 555-0187")};
        // Only the township rates and the contact details differ from the first district: 2.10
        // mills, 5.00 per capita and no occupation tax. The same lines serve for early and late
        // billing. The bills below carry the first district's number, so none belong to this row.
        writeDistrictRow(u"13", u"1", 2.10, Money::fromCents(500), Money(), wenlow, wenlow,
                         QStringLiteral("(570) 555-0187"));
    }

    void writeDistrictRow(const char16_t *district, const char16_t *ward, double twpMills, Money twpPerCapita,
                          Money twpOccupation, const QStringList &lines, const QStringList &lateLines,
                          const QString &phone)
    {
        db::Row row;
        row.set(QStringLiteral("District"), district).set(QStringLiteral("Ward"), ward);
        row.set(QStringLiteral("TaxYear"), TaxYear);
        // The school district's figures come from Rates for both municipalities; only the township
        // values are parameters.
        row.set(QStringLiteral("SMR"), R.schoolMills).set(QStringLiteral("S1MR"), R.schoolDebtMills);
        row.set(QStringLiteral("S1TaxName"), u"SCH DEBT");
        row.set(QStringLiteral("SD"), R.schoolDisc).set(QStringLiteral("SP"), R.schoolPen);
        row.set(QStringLiteral("SPC"), R.schoolPerCapita).set(QStringLiteral("SMO"), R.schoolOccupation);
        row.set(QStringLiteral("PCSD"), R.pcSchoolDisc).set(QStringLiteral("PCSP"), R.pcSchoolPen);
        row.set(QStringLiteral("TMR"), twpMills).set(QStringLiteral("LMR"), R.libraryMills);
        row.set(QStringLiteral("TD"), R.twpDisc).set(QStringLiteral("TP"), R.twpPen);
        row.set(QStringLiteral("TPC"), twpPerCapita).set(QStringLiteral("TMO"), twpOccupation);
        row.set(QStringLiteral("PCTD"), R.pcTwpDisc).set(QStringLiteral("PCTP"), R.pcTwpPen);
        setDates(row, "", ReEarly);
        setDates(row, "Late", ReLate);
        setDates(row, "PC", PcEarly);
        setDates(row, "PCLate", PcLate);
        row.set(QStringLiteral("Payment1Date"), QDate(2022, 6, 30));
        row.set(QStringLiteral("Payment2Date"), QDate(2022, 8, 31));
        row.set(QStringLiteral("Payment3Date"), QDate(2022, 10, 31));
        row.set(QStringLiteral("LatePayment1Date"), QDate(2022, 11, 30));
        row.set(QStringLiteral("LatePayment2Date"), QDate(2022, 12, 31));
        row.set(QStringLiteral("LatePayment3Date"), QDate(2023, 1, 31));
        for (const char *flag : {"BillCounty", "BillCountyPC", "BillTwp", "BillTwpPC", "BillSchool", "BillSchoolPC"})
            row.set(str(flag), u"E");
        // QStringList::value returns an empty string past the end, so a shorter list leaves the
        // remaining lines empty instead of failing. Columns count from 1, the list from 0.
        for (int i = 1; i <= 7; ++i) {
            row.set(QStringLiteral("Line%1").arg(i), lines.value(i - 1));
            row.set(QStringLiteral("LateLine%1").arg(i), lateLines.value(i - 1));
        }
        for (const char *empty : {"PLine1", "PLine2", "LatePLine1", "LatePLine2"})
            row.set(str(empty), u"");
        row.set(QStringLiteral("ZRPhone"), phone).set(QStringLiteral("LateZRPhone"), phone);
        row.set(QStringLiteral("PrintEscrow"), 1).set(QStringLiteral("LatePrintEscrow"), 1);
        row.set(QStringLiteral("SchoolFormula"), u"N").set(QStringLiteral("School1Formula"), u"N");
        for (const char *ratio : {"SchoolStebRatio", "SchoolMarketRatio", "School1StebRatio", "School1MarketRatio"})
            row.set(str(ratio), 0.0);
        row.set(QStringLiteral("HSExclusion"), R.homesteadCap).set(QStringLiteral("FSExclusion"), R.farmsteadCap);
        // Amounts in cents: 100 is 1.00 and 1500 is 15.00.
        row.set(QStringLiteral("Tolerance"), Money::fromCents(100))
            .set(QStringLiteral("CertFee"), Money::fromCents(1500));
        row.set(QStringLiteral("Payment1Penalty"), u"N");
        m_c.insert(QStringLiteral("Millfile"), row);
    }

    void writeReferenceTables()
    {
        // Only the district whose bills are made is entered here, while tbl_Twpboro below gets
        // both municipalities.
        db::Row district;
        district.set(QStringLiteral("District"), District).set(QStringLiteral("Ward"), Ward);
        m_c.insert(QStringLiteral("tbl_District"), district);

        struct Municipality
        {
            const char16_t *district, *name, *flag;
        };
        for (const Municipality &m :
             {Municipality{District, u"Ossenbrook Township", u"T"}, Municipality{u"13", u"Wenlow Borough", u"B"}}) {
            db::Row row;
            row.set(QStringLiteral("District"), m.district).set(QStringLiteral("Ward"), Ward);
            row.set(QStringLiteral("Twpboro"), m.name).set(QStringLiteral("BTFlag"), m.flag);
            row.set(QStringLiteral("SchoolName"), u"Ossenbrook Valley School District");
            row.set(QStringLiteral("SchoolID"), u"OVSD");
            m_c.insert(QStringLiteral("tbl_Twpboro"), row);
        }

        db::Row county;
        county.set(QStringLiteral("County"), u"Brelwick County");
        county.set(QStringLiteral("Addr2"), u"Courthouse, 2 North Market Street");
        county.set(QStringLiteral("City"), u"Brelwick").set(QStringLiteral("State"), u"PA");
        county.set(QStringLiteral("ZipCode"), u"17401");
        m_c.insert(QStringLiteral("tbl_County"), county);

        // A new user's first receipt prints: both printers are the built-in "PDF File".
        for (const char16_t *type : {u"Letter", u"Receipt"}) {
            db::Row printer;
            printer.set(QStringLiteral("PrinterType"), type).set(QStringLiteral("DeviceName"), u"PDF File");
            m_c.insert(QStringLiteral("tbl_Printers"), printer);
        }

        // Written from the same array that computeAmounts charges from, so the table and the
        // S1Face and S2Face amounts cannot drift apart.
        for (const SpecialTax &s : Specials) {
            db::Row row;
            row.set(QStringLiteral("District"), District).set(QStringLiteral("Ward"), Ward);
            row.set(QStringLiteral("TaxYear"), TaxYear);
            row.set(QStringLiteral("Mill"), s.mills).set(QStringLiteral("TaxKey"), s.key);
            row.set(QStringLiteral("Desc1"), s.name).set(QStringLiteral("SpecFlag"), u"N");
            m_c.insert(QStringLiteral("Spectax"), row);
        }

        // Local Inserters suffice here, since these tables are filled once. done() must follow
        // every row, also when it has a single column.
        Inserter states(m_c, "tbl_States");
        for (const char *s : States) {
            states("State", str(s));
            states.done();
        }
        Inserter landUse(m_c, "tbl_LandUse");
        for (const UseInfo &u : Uses) {
            landUse("LandUse", str(u.code))("Desc1", str(u.desc));
            landUse.done();
        }
    }

    // Stores the next number to hand out. Added bills are numbered from 1, so after 8 of them the
    // counter stands at 9 and the next bill does not collide with a demo bill. No receipts are
    // written, so those counters start at 1.
    void writeCounters()
    {
        const struct
        {
            const char *table, *column;
            int value;
        } counters[] = {{"ZRBillNum", "BillNum", m_summary.addedBills + 1},
                        {"PCBillNum", "BillNum", m_summary.pcAddedBills + 1},
                        {"ZRReceiptNum", "ReceiptNum", 1},
                        {"PCReceiptNum", "ReceiptNum", 1}};
        for (const auto &counter : counters) {
            db::Row row;
            row.set(str(counter.column), counter.value);
            m_c.insert(str(counter.table), row);
        }
    }

    // --- Names and places ---------------------------------------------------------------------

    // Each draw is its own statement, so the order of draws is fixed whatever the compiler.
    QString surname()
    {
        const QString head = str(m_rng.pick(SurnameHeads));
        return head + str(m_rng.pick(SurnameTails));
    }
    QString initial() { return QString(QChar(u'A' + m_rng.below(26))); }
    // Four digits in about 400 of 1000 cases, otherwise empty. The second draw happens only when
    // the first succeeds.
    QString zipPlus4() { return m_rng.perMille(400) ? digits(m_rng.between(1, 9999), 4) : QString(); }

    Mailing mailingAt(const Town &town, const QString &addr1)
    {
        Mailing m;
        m.addr1 = addr1;
        m.city = str(town.city);
        m.state = str(town.state);
        // "17938" is used unchanged, while "08" with a drawn 7 becomes "08007". Starting the draw
        // at 1 keeps the ending from being 000.
        m.zip = std::strlen(town.zip) == 5 ? str(town.zip) : str(town.zip) + digits(m_rng.between(1, 999), 3);
        m.zip2 = zipPlus4();
        return m;
    }

    QString streetAddress()
    {
        // The street is drawn in its own statement before the number, which keeps the two draws in
        // a fixed order.
        const Street &s = m_rng.pick(Streets);
        return QString::number(m_rng.between(1, 2999)) + QLatin1Char(' ') + str(s.name) + QLatin1Char(' ') +
               str(s.suffix);
    }

    // An address away from the parcel: elsewhere in the county, or out of state.
    Mailing elsewhere()
    {
        // Six in ten addresses lie in the county list, which includes the home town, so an owner
        // living elsewhere can still have a home-town address.
        const Town &town = m_rng.perMille(600) ? m_rng.pick(CountyTowns) : m_rng.pick(FarTowns);
        Mailing m = mailingAt(town, m_rng.perMille(150) ? QStringLiteral("PO BOX %1").arg(m_rng.between(1, 999))
                                                        : streetAddress());
        if (m_rng.perMille(100))
            m.addr2 = QStringLiteral("APT %1").arg(m_rng.between(1, 40));
        return m;
    }

    void namePerson(Mailing &m)
    {
        // Changes only the two name fields, so it can run on a Mailing whose address is already
        // set, as writeReAddress does for a new owner. The old co-owner is cleared first, since a
        // new one is given in only 450 of 1000 cases. Co-owners share the last name and take the
        // first name from the other list.
        const QString last = surname();
        const bool male = m_rng.perMille(500);
        m.name = last + QLatin1Char(' ') + str(male ? m_rng.pick(MaleNames) : m_rng.pick(FemaleNames));
        if (m_rng.perMille(700))
            m.name += QLatin1Char(' ') + initial();
        m.coOwner.clear();
        if (m_rng.perMille(450)) {
            const QString first = str(male ? m_rng.pick(FemaleNames) : m_rng.pick(MaleNames));
            m.coOwner = last + QLatin1Char(' ') + first + QLatin1Char(' ') + initial();
        }
    }

    // --- Real estate ------------------------------------------------------------------------------

    QString reControl() { return nextControl(m_reControlStart, m_reControls); }
    QString pcControl() { return nextControl(m_pcControlStart, m_pcControls); }
    // Each kind passes its own start and counter, and the counter advances through the reference.
    // With start 899999 the first number is 999999; the next is 899999 + 7919, modulo 900000,
    // which is 7918, giving 107918. Numbers are distinct within a kind, but the two kinds may meet
    // on the same number. The long long factor keeps the product out of int range limits.
    static QString nextControl(int start, int &taken)
    {
        // 7919 is prime to 900000, so the walk meets every six-digit number once.
        const long long n = (start + 7919LL * taken++) % 900000;
        return QString::number(100000 + n);
    }

    // Walks through the shares, taking each off until the remainder fits. For r = 700, 640 leaves
    // 60, then 40 leaves 20, and 20 is below the 40 of the mobile homes. A use with share 0 cannot
    // be hit. The final return matters only if the shares add up to less than 1000.
    Use drawUse()
    {
        int r = m_rng.below(1000);
        for (int i = 0; i < int(std::size(Uses)); ++i) {
            if (r < Uses[i].perMille)
                return Use(i);
            r -= Uses[i].perMille;
        }
        return Use::House;
    }

    // Draws a complete parcel except for bill number, control number, flags and amounts, which the
    // callers supply. mapIndex must differ between parcels, because the map number is derived from
    // it alone.
    Parcel newParcel(Use use, int mapIndex)
    {
        const UseInfo &u = useInfo(use);
        Parcel p;
        p.use = use;
        p.land = 100LL * m_rng.between(u.landLo, u.landHi);
        // A use without buildings takes no draw here, so the number of draws per parcel depends on
        // its use.
        p.improvements = u.imprHi > 0 ? 100LL * m_rng.between(u.imprLo, u.imprHi) : 0;
        const int acres = m_rng.between(u.acresLo, u.acresHi);
        // Thousandths become a decimal text: 2500 is "2.500" and 150 is "0.150". Without the
        // padding, 2050 would read as "2.50".
        p.acreage = QStringLiteral("%1.%2").arg(acres / 1000).arg(digits(acres % 1000, 3));

        const Street &s = m_rng.pick(Streets);
        p.situsNumber = QString::number(m_rng.between(1, 2999));
        p.situsDirection = m_rng.perMille(80) ? str(m_rng.pick(Directions)) : QString();
        p.situsStreet = str(s.name);
        p.situsSuffix = str(s.suffix);
        p.situsDesc = p.situs();

        // Eighty lots to a block, both counted from 1. Index 165 is block 3, lot 6, giving map
        // 12-0003-006-000 and reference 0003-006. Different indices therefore give different map
        // numbers.
        const int block = 1 + mapIndex / 80, lot = 1 + mapIndex % 80;
        p.map = QStringLiteral("%1-%2-%3-000").arg(QString::fromUtf16(District), digits(block, 4), digits(lot, 3));
        p.mapRef = QStringLiteral("%1-%2").arg(digits(block, 4), digits(lot, 3));
        p.lot = QString::number(lot);
        p.deedRef = QStringLiteral("BK %1 PG %2").arg(m_rng.between(1200, 2650)).arg(m_rng.between(1, 899));
        p.desc1 = str(u.desc1);
        p.desc2 = p.situsStreet + QLatin1Char(' ') + p.situsSuffix;
        p.desc3 = p.acreage + QStringLiteral(" ACRES");

        const bool residence = use == Use::House || use == Use::Mobile || use == Use::Farm;
        // Companies own about seven in ten commercial and industrial parcels, but only one in
        // twenty of the rest.
        p.person = use == Use::Commercial || use == Use::Industrial ? m_rng.perMille(300) : m_rng.perMille(950);
        if (p.person) {
            namePerson(p.owner);
        } else {
            const QString name = surname();
            p.owner.name = name + str(m_rng.pick(CompanyKinds));
            p.owner.coOwner.clear();
        }
        // The draw is made only for a person owning a residence. Testing it first would consume
        // extra numbers and change the data for a seed.
        p.ownerOccupied = p.person && residence && m_rng.perMille(820);
        // The address helpers return a new Mailing with empty names, so the names are set aside
        // and put back. An owner-occupier's mailing address is the location of the parcel itself.
        const Mailing names = p.owner;
        p.owner = p.ownerOccupied ? mailingAt(HomeTown, p.situs()) : elsewhere();
        p.owner.name = names.name;
        p.owner.coOwner = names.coOwner;
        return p;
    }

    // A parcel of a body that pays no tax, with its owner's office address.
    void makeInstitutional(Parcel &p, Use use, const char *const *owners, int ownerCount)
    {
        // Reworks a parcel that newParcel has already filled. Land, improvements and owner are
        // drawn anew for the new use, and the fresh Mailing drops a former co-owner. Map,
        // location, deed and acreage stay. The exempt flag is left to the caller, who must set it
        // before amounts are computed.
        const UseInfo &u = useInfo(use);
        p.use = use;
        p.person = false;
        p.ownerOccupied = false;
        p.desc1 = str(u.desc1);
        p.land = 100LL * m_rng.between(u.landLo, u.landHi);
        p.improvements = 100LL * m_rng.between(u.imprLo, u.imprHi);
        p.owner = mailingAt(HomeTown, m_rng.perMille(500) ? QStringLiteral("PO BOX %1").arg(m_rng.between(1, 300))
                                                          : streetAddress());
        p.owner.name = str(owners[m_rng.below(ownerCount)]);
    }

    void writeRealEstate()
    {
        const int total = m_o.parcels;
        // With 5000 parcels, 5 become X-numbered utility bills and 4995 get ordinary numbers. At
        // least one utility bill is made, even for a small district.
        const int nonTaxable = std::max(1, total / 1000);
        const int numeric = total - nonTaxable;

        // Map numbers in random order, with room for the added bills.
        const std::vector<int> maps = m_rng.draw(indices(total + 64), total + 64);

        std::vector<Parcel> parcels;
        parcels.reserve(size_t(total));
        for (int i = 0; i < numeric; ++i) {
            parcels.push_back(newParcel(drawUse(), maps[size_t(i)]));
            parcels.back().control = reControl();
        }

        // Two percent, rounded to the nearest whole parcel: for 4995 it is (9990 + 50) / 100 =
        // 100. This has to come before the taxable list is built, so that exempt parcels receive
        // no exclusions, instalments or tax claims.
        for (int i : m_rng.draw(indices(numeric), std::max(1, (numeric * 2 + 50) / 100))) {
            makeInstitutional(parcels[size_t(i)], Use::Exempt, Institutions, int(std::size(Institutions)));
            parcels[size_t(i)].exempt = QStringLiteral("E");
        }

        std::vector<int> taxable, act1;
        for (int i = 0; i < numeric; ++i) {
            const Parcel &p = parcels[size_t(i)];
            if (!p.taxable())
                continue;
            taxable.push_back(i);
            if (p.ownerOccupied)
                act1.push_back(i);
        }
        // Roughly 55 percent of the owner-occupied parcels. The extra 1 ensures one where
        // possible; if there are no candidates, draw cuts the count to zero.
        for (int i : m_rng.draw(act1, int(act1.size()) * 55 / 100 + 1)) {
            Parcel &p = parcels[size_t(i)];
            // The farmstead draw is made for farms only, so other uses receive a homestead
            // exclusion alone.
            capExclusions(p, true, p.use == Use::Farm && m_rng.perMille(700));
        }
        for (int i : m_rng.draw(taxable, std::max(1, numeric / 10)))
            parcels[size_t(i)].instalments = true;
        for (int i : m_rng.draw(taxable, std::max(1, numeric / 100)))
            parcels[size_t(i)].taxClaim = true;

        // Delivered duplicates run in owner-name order.
        std::stable_sort(parcels.begin(), parcels.end(),
                         [](const Parcel &a, const Parcel &b) { return a.owner.name < b.owner.name; });
        // Numbers are given after the sort, so bill 1 has the first name in order. The utility
        // parcels are appended later and stay outside this order.
        for (int i = 0; i < numeric; ++i)
            parcels[size_t(i)].billNo = BillNumber(QString::number(i + 1));
        for (int i = 0; i < nonTaxable; ++i) {
            // Takes the map places after those of the ordinary parcels, so no map number is used
            // twice.
            Parcel p = newParcel(Use::Utility, maps[size_t(numeric + i)]);
            makeInstitutional(p, Use::Utility, Utilities, int(std::size(Utilities)));
            p.exempt = QStringLiteral("N");
            p.billNo = QStringLiteral("X") + digits(i + 1, 5);
            p.control = reControl();
            parcels.push_back(std::move(p));
        }

        // History: adjustments (every third bill twice) and address changes (every fourth twice).
        taxable.clear();
        // The sort has moved the parcels, so the positions collected earlier now point to other
        // ones and the list must be rebuilt. Utility parcels lie beyond numeric and get no
        // history.
        for (int i = 0; i < numeric; ++i)
            if (parcels[size_t(i)].taxable())
                taxable.push_back(i);
        // With 4995 parcels 49 are adjusted, and k = 0, 3, ... 48 makes 17 of them twice. The
        // address changes are drawn separately from the same list, so a bill may have both.
        const std::vector<int> adjusted = m_rng.draw(taxable, std::max(3, numeric / 100));
        for (size_t k = 0; k < adjusted.size(); ++k)
            parcels[size_t(adjusted[k])].adjustments = k % 3 == 0 ? 2 : 1;
        const std::vector<int> moved = m_rng.draw(taxable, std::max(2, numeric / 200));
        for (size_t k = 0; k < moved.size(); ++k)
            parcels[size_t(moved[k])].addressChanges = k % 4 == 0 ? 2 : 1;

        // The master rows hold the bill as first issued; later assessments go only into snapshots.
        // The flags for coming history are already set in them.
        for (Parcel &p : parcels) {
            computeAmounts(p);
            writeReMaster(p, false);
        }
        m_summary.parcels = total;

        for (const Parcel &p : parcels) {
            // Works on a copy that carries over from one adjustment to the next: the second
            // snapshot builds on the first, while p stays as the master row has it.
            Parcel state = p;
            QDate when = QDate(2022, 3, 15).addDays(m_rng.between(0, 120));
            for (int n = 1; n <= p.adjustments; ++n) {
                const QString reason = reassess(state);
                writeReSnapshot(state, n, when, reason);
                // At least 14 days are added, so a higher AdjNo also has a later date.
                when = when.addDays(m_rng.between(14, 90));
            }
            if (p.adjustments > 0)
                ++m_summary.adjustedBills;
            when = QDate(2022, 3, 10).addDays(m_rng.between(0, 200));
            for (int n = 1; n <= p.addressChanges; ++n) {
                // Gets p and not state: address rows hold mailing data, and each change starts
                // from the original owner.
                writeReAddress(p, n, when);
                when = when.addDays(m_rng.between(10, 60));
            }
            if (p.addressChanges > 0)
                ++m_summary.addressChanges;
        }

        // For 4995 parcels this makes 4995 / 600 = 8 added bills; the limits keep it between 3 and
        // 20.
        writeReAddedBills(std::clamp(numeric / 600, 3, 20), maps, total);
    }

    // A new assessment for an adjustment; amounts follow it as the adjust form computes them.
    QString reassess(Parcel &p)
    {
        static const char *const lower[] = {"ASSESSMENT APPEAL", "DEMOLITION", "CORRECTED ASSESSMENT"};
        static const char *const higher[] = {"NEW GARAGE", "INTERIM ASSESSMENT", "ADDITION TO DWELLING"};
        // Remembered so that the adjustment can be shown to change something further down. The
        // reason follows the direction taken: lowered improvements, raised improvements, or
        // lowered land when there are no buildings.
        const long long before = p.total();
        QString reason;
        if (p.improvements > 0 && m_rng.perMille(500)) {
            // Integer arithmetic from left to right; the last division and multiplication cut to
            // whole hundreds. 123,400 at 83 percent is 102,422 and becomes 102,400. Grouping the
            // factors differently would change the result.
            p.improvements = p.improvements * m_rng.between(70, 95) / 100 / 100 * 100;
            reason = str(m_rng.pick(lower));
        } else if (p.improvements > 0) {
            p.improvements += 100LL * m_rng.between(20, 300);
            reason = str(m_rng.pick(higher));
        } else {
            // Lowered the same way, but not below 1,000, so that vacant land keeps an assessment.
            p.land = std::max(1000LL, p.land * m_rng.between(60, 90) / 100 / 100 * 100);
            reason = str(lower[0]);
        }
        // An adjustment must alter the total. Land already at the 1,000 floor would stay the same,
        // and is raised to 2,000 here.
        if (p.total() == before)
            p.land += 1000;
        // The caps depend on the assessment: if the total falls to 18,000, a homestead of 21,500
        // must fall to 18,000 with it, or the exclusion would exceed the gross school tax. An
        // exclusion that was zero stays off.
        if (p.homestead + p.farmstead > 0)
            capExclusions(p, p.homestead > 0, p.farmstead > 0);
        // The adjust form always splits the school total in instalments.
        p.instalments = true;
        // Last, because it reads the assessment, the exclusions and the instalment setting changed
        // above.
        computeAmounts(p);
        return reason;
    }

    void writeReAddedBills(int count, const std::vector<int> &maps, int mapsTaken)
    {
        static const char *const reasons[] = {"NEW CONSTRUCTION", "SUBDIVISION - NEW LOT", "INTERIM ASSESSMENT"};
        for (int i = 0; i < count; ++i) {
            // mapsTaken skips the places used by the delivered parcels. maps must hold at least
            // mapsTaken + count entries.
            Parcel p = newParcel(Use::House, maps[size_t(mapsTaken + i)]);
            p.billNo = AddedBill(i + 1);
            p.control = reControl();
            // The separate location fields are emptied, but situsDesc was already put together by
            // newParcel and still holds the full text.
            p.situsNumber = p.situsDirection = p.situsStreet = p.situsSuffix = QString();
            p.desc2 = QStringLiteral("NEW DWELLING");
            p.mapRef = p.lot = QString();
            // The adjust form writes a blank for each box left empty.
            for (QString *box :
                 {&p.map, &p.owner.name, &p.owner.coOwner, &p.owner.addr1, &p.owner.addr2, &p.owner.city,
                  &p.owner.state, &p.owner.zip, &p.owner.zip2, &p.desc1, &p.desc2, &p.desc3, &p.situsDesc, &p.deedRef})
                if (box->isEmpty())
                    *box = QString::fromUtf16(Blank);
            p.instalments = true;
            computeAmounts(p);
            const QDate added = QDate(2022, 4, 1).addDays(m_rng.between(0, 180));
            const QString reason = str(m_rng.pick(reasons));
            // Passing true sets AdjFlag to "A", which loadCurrentBill takes as a promise of at
            // least one snapshot. Snapshot 1 below keeps it; without that row the bill would be
            // reported as an incomplete adjustment. It repeats the amounts of the master row,
            // since nothing has changed yet.
            writeReMaster(p, true);
            m_reAdds("Control", p.control)("BillNo", p.billNo)("AdjDate", added)("Reason", reason);
            m_reAdds.done();
            writeReSnapshot(p, 1, added, reason);
        }
        m_summary.addedBills = count;
    }

    // Writes the bill as issued. added marks a bill that was not in the delivered duplicate: it
    // gets AdjFlag "A" even with a zero adjustment count, no market values, and an empty tax-claim
    // flag instead of a blank one.
    void writeReMaster(const Parcel &p, bool added)
    {
        const QString empty, blank = QString::fromUtf16(Blank);
        const bool hasHistory = p.adjustments > 0 || added;
        Inserter &m = m_reMaster;
        m("District", District)("Ward", Ward)("Control", p.control)("BillNo", p.billNo);
        m("Name", p.owner.name)("Map", p.map)("CoOwner", p.owner.coOwner)("CareOf", empty);
        m("Addr1", p.owner.addr1)("Addr2", p.owner.addr2)("Addr3", empty);
        m("City", p.owner.city)("State", p.owner.state)("ZipCode", p.owner.zip)("ZipCode2", p.owner.zip2);
        m("Desc1", p.desc1)("Desc2", p.desc2)("Desc3", p.desc3)("SitusDesc1", p.situsDesc);
        m("SitusStreetNumber", p.situsNumber)("SitusDirection", p.situsDirection);
        m("SitusStreet", p.situsStreet)("SitusSuffix", p.situsSuffix);
        m("Acreage", p.acreage)("LandUse", str(useInfo(p.use).code))("LDesc", str(useInfo(p.use).desc));
        m("Trailer", empty)("Assland", p.land)("AssImpr", p.improvements);
        // Assessed at half the market value; added bills carry none.
        m("MVLand", added ? 0LL : 2 * p.land)("MVImpr", added ? 0LL : 2 * p.improvements);
        m("DeedRef", p.deedRef);
        putTriples(m, ReColumns, p.amounts.line, 9);
        putInstalments(m, p.amounts);
        m("AdjFlag", hasHistory ? QStringLiteral("A") : blank);
        // No payment has been made on a demo bill, so the payment flags are blank; the columns are
        // still named because Inserter needs them in every row.
        for (const char *flag : {"CPayFlag", "TPayFlag", "SPayFlag", "Pay1Flag", "Pay2Flag", "Pay3Flag"})
            m(flag, blank);
        m("CAddrFlag", p.addressChanges > 0 ? QStringLiteral("A") : blank);
        m("BankFlag", blank)("SecondNotice", blank)("Exempt", p.exempt)("TaxYear", TaxYear);
        m("MapRef", p.mapRef)("Lot1", p.lot)("AAFlag", Blank);
        // Puts two columns that only the master table receives into the middle of the exclusion
        // group. The snapshot passes an empty function at the same point.
        putExclusion(m, p, [&] {
            m("Defaulted", empty)("TaxClaimFlag", added ? empty : p.taxClaim ? QStringLiteral("Y") : blank);
        });
        m("PayFlag", blank);
        m.done();
    }

    // HFFlag, (between them what the caller puts), HomesteadFlag .. PExcFace, in column order.
    template <typename Between> void putExclusion(Inserter &ins, const Parcel &p, Between between)
    {
        // The exclusion flags come from the amounts: a homestead above zero gives "H", a farmstead
        // "F", and either one sets HFFlag to "A". The callback runs exactly once for each row, so
        // the column order stays the same from row to row.
        const QString blank = QString::fromUtf16(Blank);
        ins("HFFlag", p.homestead + p.farmstead > 0 ? QStringLiteral("A") : blank);
        between();
        ins("HomesteadFlag", p.homestead > 0 ? QStringLiteral("H") : blank);
        ins("FarmsteadFlag", p.farmstead > 0 ? QStringLiteral("F") : blank);
        ins("HSExclusion", p.homestead)("FSExclusion", p.farmstead);
        const Triple &e = p.amounts.exclusion;
        ins("ExcFace", e.face)("DExcFace", e.discount)("PExcFace", e.penalty);
    }

    // Stores the whole bill after the change, not the difference, so a reader needs only the last
    // snapshot. Market values, payment flags and tax year are not among its columns. adjNo counts
    // from 1 within a bill.
    void writeReSnapshot(const Parcel &p, int adjNo, const QDate &when, const QString &reason)
    {
        const QString empty;
        Inserter &a = m_reAdjust;
        a("Control", p.control)("BillNo", p.billNo)("AdjNo", adjNo);
        a("Name", p.owner.name)("Map", p.map)("CoOwner", p.owner.coOwner)("CareOf", empty);
        a("Addr1", p.owner.addr1)("Addr2", p.owner.addr2)("Addr3", empty);
        a("City", p.owner.city)("State", p.owner.state)("ZipCode", p.owner.zip)("ZipCode2", p.owner.zip2);
        a("Desc1", p.desc1)("Desc2", p.desc2)("Desc3", p.desc3)("SitusDesc1", p.situsDesc);
        // The separate location parts are left empty in a snapshot, as are MapRef and Lot1 below;
        // SitusDesc1 carries the location as one text.
        a("SitusStreetNumber", empty)("SitusDirection", empty)("SitusStreet", empty)("SitusSuffix", empty);
        a("Acreage", p.acreage)("LandUse", str(useInfo(p.use).code))("LDesc", str(useInfo(p.use).desc));
        a("Trailer", empty)("Assland", p.land)("AssImpr", p.improvements)("DeedRef", p.deedRef);
        putTriples(a, ReColumns, p.amounts.line, 9);
        putInstalments(a, p.amounts);
        a("AdjDate", when)("Reason", reason)("AdjFlag", u"A")("MapRef", empty)("Lot1", empty)("AAFlag", Blank);
        putExclusion(a, p, [] {});
        a.done();
    }

    void writeReAddress(const Parcel &p, int addrId, const QDate &when)
    {
        static const char *const reasons[] = {"OWNER REQUEST", "USPS FORWARDING ADDRESS", "RETURNED MAIL - NEW ADDRESS",
                                              "PROPERTY SOLD - NEW OWNER", "MORTGAGE COMPANY REQUEST"};
        // The index is used further down: 3 brings a new owner and sets Reportable, 1 sets USPS.
        // Reordering the reasons would attach those effects to the wrong text.
        const int r = m_rng.below(int(std::size(reasons)));
        Mailing to = elsewhere();
        // The owner stays the same unless the reason is a sale; then namePerson replaces both
        // names and leaves the new address alone.
        to.name = p.owner.name;
        to.coOwner = p.owner.coOwner;
        if (r == 3)
            namePerson(to);
        Inserter &a = m_reAddress;
        a("Control", p.control)("BillNo", p.billNo)("AddrID", addrId);
        a("Name", to.name)("Map", p.map)("CoOwner", to.coOwner)("CareOf", QString());
        a("Addr1", to.addr1)("Addr2", to.addr2)("Addr3", QString());
        a("City", to.city)("State", to.state)("ZipCode", to.zip)("ZipCode2", to.zip2);
        a("ADate", when)("Reason", str(reasons[r]));
        a("Reportable", r == 3 ? u"1" : u"0")("USPS", r == 1 ? u"1" : u"0");
        a.done();
    }

    // --- Per capita ----------------------------------------------------------------------------------

    Taxpayer newTaxpayer(const QString &last, const Town &town, const QString &number, const QString &street,
                         const char *relationship, bool male)
    {
        // Only the members of a household's shared address and last name come in as parameters;
        // the rest is drawn. Bill number, control number and amounts are left for the caller, and
        // the occupation code keeps its default, so a new person is taxed.
        Taxpayer t;
        t.last = last;
        t.first = str(male ? m_rng.pick(MaleNames) : m_rng.pick(FemaleNames));
        t.middle = m_rng.perMille(750) ? initial() : QString();
        // Only men can get a suffix, and the choice between the two is drawn only when there is
        // one.
        t.suffix = male && m_rng.perMille(60) ? str(m_rng.perMille(500) ? "JR" : "SR") : QString();
        t.prefix = m_rng.perMille(20) ? QStringLiteral("DR") : QString();
        t.relationship = str(relationship);
        t.streetNumber = number;
        t.streetName = street;
        t.city = str(town.city);
        t.state = str(town.state);
        t.zip = str(town.zip);
        t.zip2 = zipPlus4();
        const Occupation &o = m_rng.pick(Occupations);
        t.occuDesc = str(o.desc);
        t.occuValue = str(o.value);
        if (m_rng.perMille(900)) {
            // Birth years run from 1930 to 2004. Stopping at day 28 makes the date valid in every
            // month, February included. About one person in ten keeps the default, invalid QDate.
            const int year = 2022 - m_rng.between(18, 92);
            const int month = m_rng.between(1, 12);
            t.birthdate = QDate(year, month, m_rng.between(1, 28));
        }
        return t;
    }

    void writePerCapita()
    {
        const int total = m_o.perCapita;
        std::vector<Taxpayer> people;
        // A household started with one place left can add three people, which is two more than the
        // total.
        people.reserve(size_t(total) + 2);
        // Households of one to three adults at one address.
        while (int(people.size()) < total) {
            const QString last = surname();
            const Street &s = m_rng.pick(Streets);
            const QString number = QString::number(m_rng.between(1, 2999));
            const QString street = str(s.name) + QLatin1Char(' ') + str(s.suffix);
            const Town &town = m_rng.perMille(850) ? HomeTown : CountyTowns[1];
            const bool headMale = m_rng.perMille(550);
            people.push_back(newTaxpayer(last, town, number, street, "HEAD", headMale));
            if (m_rng.perMille(550))
                people.push_back(newTaxpayer(last, town, number, street, "SPOUSE", !headMale));
            if (m_rng.perMille(150)) {
                const bool son = m_rng.perMille(500);
                people.push_back(newTaxpayer(last, town, number, street, son ? "SON" : "DAUGHTER", son));
            }
        }
        // Cuts off the overshoot, so the last household may lose a member. Control numbers are
        // given afterwards and none is spent on a person who is dropped.
        people.resize(size_t(total));
        for (Taxpayer &t : people)
            t.control = pcControl();

        // Chosen before the sort, while the positions still fit; the changed code travels with the
        // person. Three percent, but at least two.
        const std::vector<int> untaxed = m_rng.draw(indices(total), std::max(2, total * 3 / 100));
        for (size_t k = 0; k < untaxed.size(); ++k) {
            Taxpayer &t = people[size_t(untaxed[k])];
            // Mixes the cases by position: k = 0 is NON without a description, k = 1 NON with one,
            // k = 2 CO without one.
            t.occuCode = k % 3 == 2 ? QStringLiteral("CO") : QStringLiteral("NON");
            t.occuValue = QStringLiteral("0");
            if (k % 2 == 0)
                t.occuDesc.reset();
        }

        std::stable_sort(people.begin(), people.end(),
                         [](const Taxpayer &a, const Taxpayer &b) { return a.name() < b.name(); });
        std::vector<int> taxed;
        // After the sort, so numbers follow the names and taxed holds final positions. Only taxed
        // people are later picked for history, because an untaxed bill has no amount to take away.
        for (int i = 0; i < total; ++i) {
            Taxpayer &t = people[size_t(i)];
            t.billNo = BillNumber(QString::number(i + 1));
            t.amounts = pcAmounts(t.taxed(), true);
            if (t.taxed())
                taxed.push_back(i);
        }
        const std::vector<int> adjusted = m_rng.draw(taxed, std::max(3, total / 100));
        for (size_t k = 0; k < adjusted.size(); ++k)
            people[size_t(adjusted[k])].adjustments = k % 3 == 0 ? 2 : 1;
        const std::vector<int> moved = m_rng.draw(taxed, std::max(2, total / 200));
        for (size_t k = 0; k < moved.size(); ++k)
            people[size_t(moved[k])].addressChanges = k % 4 == 0 ? 2 : 1;

        for (const Taxpayer &t : people)
            writePcMaster(t, false);
        m_summary.perCapita = total;

        for (const Taxpayer &t : people) {
            // A copy that is carried forward, so the second snapshot keeps the RETIRED occupation
            // from the first; the master row retains the original amounts.
            Taxpayer state = t;
            QDate when = QDate(2022, 4, 15).addDays(m_rng.between(0, 120));
            for (int n = 1; n <= t.adjustments; ++n) {
                // First the occupation tax goes; a second change ends the taxes altogether.
                QString reason;
                if (n == 1) {
                    state.occuDesc = QStringLiteral("RETIRED");
                    state.occuValue = QStringLiteral("0");
                    // The face total drops from 22.50 to 12.00, as only the per-capita lines
                    // remain.
                    state.amounts = pcAmounts(true, false);
                    reason = QStringLiteral("RETIRED - NO OCCUPATION TAX");
                } else {
                    state.occuCode = QStringLiteral("NON");
                    // The amounts are computed apart from the code, so both have to be set for the
                    // snapshot to agree with itself.
                    state.amounts = pcAmounts(false, false);
                    reason = QStringLiteral("MOVED OUT OF DISTRICT");
                }
                writePcSnapshot(state, n, when, reason);
                when = when.addDays(m_rng.between(14, 90));
            }
            if (t.adjustments > 0)
                ++m_summary.pcAdjustedBills;
            when = QDate(2022, 4, 10).addDays(m_rng.between(0, 200));
            for (int n = 1; n <= t.addressChanges; ++n) {
                writePcAddress(t, n, when);
                when = when.addDays(m_rng.between(10, 60));
            }
            if (t.addressChanges > 0)
                ++m_summary.pcAddressChanges;
        }

        // For 3000 people it is 6; the limits are 2 and 15. The result also feeds PCBillNum
        // through m_summary.
        const int added = std::clamp(total / 500, 2, 15);
        for (int i = 0; i < added; ++i) {
            const QString last = surname();
            const Street &s = m_rng.pick(Streets);
            const QString number = QString::number(m_rng.between(1, 2999));
            const bool male = m_rng.perMille(500);
            Taxpayer t =
                newTaxpayer(last, HomeTown, number, str(s.name) + QLatin1Char(' ') + str(s.suffix), "HEAD", male);
            // Cleared after newTaxpayer has made its draws, so the sequence for the following
            // people is unaffected.
            if (i == 0)
                t.birthdate = QDate(); // none typed
            t.billNo = AddedBill(i + 1);
            t.control = pcControl();
            t.amounts = pcAmounts(true, true);
            const QDate when = QDate(2022, 5, 1).addDays(m_rng.between(0, 150));
            const QString reason = QStringLiteral("NEW RESIDENT");
            // The same pairing as for real estate: AdjFlag "A" in the master row needs the
            // snapshot written below.
            writePcMaster(t, true);
            m_pcAdds("Control", t.control)("BillNo", t.billNo)("AdjDate", when)("Reason", reason);
            m_pcAdds.done();
            writePcSnapshot(t, 1, when, reason);
        }
        m_summary.pcAddedBills = added;
    }

    // Shared by the master, snapshot and address rows, so a column added here goes into three
    // tables. The street address is stored in Addr2 and again in two parts; Addr1 takes careOf,
    // which stays empty in the demo data.
    void putPcPerson(Inserter &ins, const Taxpayer &t)
    {
        ins("Name", t.name())("Prefix", t.prefix)("LName", t.last)("FName", t.first)("MName", t.middle);
        ins("Suffix", t.suffix)("Relationship", t.relationship)("Addr1", t.careOf)("Addr2", t.street());
        ins("StreetNumber", t.streetNumber)("StreetName", t.streetName);
        ins("City", t.city)("State", t.state)("ZipCode", t.zip)("ZipCode2", t.zip2);
    }

    void putPcOccupation(Inserter &ins, const Taxpayer &t)
    {
        // An absent description becomes a default Value rather than an empty string. The column is
        // named either way, as Inserter requires.
        ins("OccuCode", t.occuCode)("OccuDesc", t.occuDesc ? Value(*t.occuDesc) : Value())("OccuValue", t.occuValue);
        ins("Birthdate", t.birthdate);
    }

    void writePcMaster(const Taxpayer &t, bool added)
    {
        const QString blank = QString::fromUtf16(Blank);
        Inserter &m = m_pcMaster;
        m("District", District)("Ward", Ward)("Control", t.control)("BillNo", t.billNo);
        putPcPerson(m, t);
        putPcOccupation(m, t);
        putTriples(m, PcColumns, t.amounts.line, 6);
        m("AdjFlag", t.adjustments > 0 || added ? QStringLiteral("A") : blank);
        m("CPayFlag", blank)("TPayFlag", blank)("SPayFlag", blank);
        m("CAddrFlag", t.addressChanges > 0 ? QStringLiteral("A") : blank);
        m("BankFlag", blank)("SecondNotice", blank)("Exempt", blank)("TaxYear", TaxYear);
        m.done();
    }

    // Like the real-estate snapshot, a complete copy of the person, occupation and amounts after
    // the change, under a number counted from 1.
    void writePcSnapshot(const Taxpayer &t, int adjNo, const QDate &when, const QString &reason)
    {
        Inserter &a = m_pcAdjust;
        a("Control", t.control)("BillNo", t.billNo)("AdjNo", adjNo);
        putPcPerson(a, t);
        putPcOccupation(a, t);
        putTriples(a, PcColumns, t.amounts.line, 6);
        a("AdjDate", when)("Reason", reason)("AdjFlag", u"A");
        a.done();
    }

    void writePcAddress(const Taxpayer &t, int addrId, const QDate &when)
    {
        static const char *const reasons[] = {"MOVED WITHIN DISTRICT", "USPS FORWARDING ADDRESS", "TAXPAYER REQUEST"};
        // Only index 1 has an effect beyond its text: it sets the USPS flag, so it must stay the
        // forwarding reason.
        const int r = m_rng.below(int(std::size(reasons)));
        // Copies the person, then replaces street and ZIP extension; names, city and ZIP code
        // remain, so the move stays within the same town.
        Taxpayer to = t;
        const Street &s = m_rng.pick(Streets);
        to.streetNumber = QString::number(m_rng.between(1, 2999));
        to.streetName = str(s.name) + QLatin1Char(' ') + str(s.suffix);
        to.zip2 = zipPlus4();
        Inserter &a = m_pcAddress;
        a("Control", t.control)("BillNo", t.billNo)("AddrID", addrId);
        putPcPerson(a, to);
        a("ADate", when)("Reason", str(reasons[r]))("Reportable", u"0")("USPS", r == 1 ? u"1" : u"0");
        a.done();
    }

    db::Connection &m_c;
    DemoOptions m_o;
    Rng m_rng;
    // Kept as members so that each statement is prepared once and reused for all the rows of its
    // table, also across methods.
    Inserter m_reMaster, m_reAdjust, m_reAddress, m_reAdds, m_pcMaster, m_pcAdjust, m_pcAddress, m_pcAdds;
    // A start and a count of numbers taken for each kind. nextControl raises the counts, and
    // lowering one would hand out the same control numbers again.
    int m_reControlStart = 0, m_pcControlStart = 0, m_reControls = 0, m_pcControls = 0;
    DemoSummary m_summary;
};

} // namespace

DemoCollectorLines demoCollectorLines()
{
    DemoCollectorLines out;
    out.early = {str("MARGARET A PELLWORTH, TAX COLLECTOR"),
                 str("1187 GRANGE HALL ROAD"),
                 str("OSSENBROOK, PA 17938"),
                 str("OFFICE HOURS: TUESDAY AND THURSDAY"),
                 str("9:00 AM TO 4:00 PM, MARCH THROUGH JUNE"),
                 str("OTHER TIMES BY APPOINTMENT"),
                 str("PHONE (570) 555-0142")};
    // Differs from the early lines only in the office hours, entries 3 and 4. Both lists have
    // seven entries because writeDistrictRow stores them as Line1 to Line7.
    out.late = {out.early[0],
                out.early[1],
                out.early[2],
                str("OFFICE HOURS: WEDNESDAY"),
                str("9:00 AM TO 3:00 PM, AUGUST THROUGH NOVEMBER"),
                out.early[5],
                out.early[6]};
    return out;
}

QString whyNotDemoOptions(const DemoOptions &o)
{
    // An empty answer means the options are acceptable. Both limits are inclusive, and when both
    // counts are out of range only the parcel message is given.
    if (o.parcels < MinDemoParcels || o.parcels > MaxDemoBills)
        return QStringLiteral("The number of parcels must be between %1 and %2.").arg(MinDemoParcels).arg(MaxDemoBills);
    if (o.perCapita < MinDemoPerCapita || o.perCapita > MaxDemoBills)
        return QStringLiteral("The number of per-capita taxpayers must be between %1 and %2.")
            .arg(MinDemoPerCapita)
            .arg(MaxDemoBills);
    return QString();
}

DemoSummary makeDemoDatabase(db::Connection &c, const DemoOptions &o)
{
    const QString why = whyNotDemoOptions(o);
    // Refused before the transaction opens, so bad options write nothing.
    if (!why.isEmpty())
        throw std::invalid_argument(why.toStdString());
    db::Transaction tx(c);
    // The builder is a temporary: it and its prepared statements are gone before the commit on the
    // next line. If run() throws, the commit is not reached.
    DemoSummary summary = DemoBuilder(c, o).run();
    tx.commit();
    return summary;
}

} // namespace data
