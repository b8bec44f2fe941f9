/*
 * Turns a date range and a print order into the adjustment report's data: a heading, then up to
 * three sections of bills, each row a block of previous and adjusted amounts with the bill's name
 * and address. The caller works through AdjustmentReader: nextSection builds a section's SQL and
 * opens a cursor on it, then nextRow hands out blocks until it returns false. For each row a block
 * builder copies the row's own columns, looks up other rows for the amounts where it needs them,
 * and leaves name and address to setBill. The reader keeps no totals; SectionRows::addTotals
 * gathers them.
 */
#include "adjustmentreport.h"

#include "connection.h"
#include "dates.h"
#include "fixedtext.h"
#include "schema.h"

#include <cmath>

namespace adjreports {

using core::Money;
using data::BillKind;

// ---- Captions and dates ----

QString orderCaption(Order order)
{
    QString text;
    switch (order) {
    case Order::Control:
        text = QStringLiteral("Control Number Order");
        break;
    case Order::Map:
        text = QStringLiteral("Map Number Order");
        break;
    case Order::Name:
        text = QStringLiteral("Name Order");
        break;
    case Order::Bill:
        text = QStringLiteral("Bill Number Order");
        break;
    case Order::MapRef:
        text = QStringLiteral("Map Ref. Number Order");
        break;
    }
    // The width is the length of the longest caption, "Map Ref. Number Order"; "Name Order" gets
    // 11 spaces in front.
    return text.rightJustified(21, u' ', true);
}

QString sectionCaption(Section section)
{
    QString text;
    switch (section) {
    case Section::Added:
        text = QStringLiteral("ADDED BILLS");
        break;
    case Section::Adjusted:
        text = QStringLiteral("ADJUSTED BILLS");
        break;
    case Section::Exonerated:
        text = QStringLiteral("EXONERATED BILLS");
        break;
    }
    // Sixteen characters is the length of "EXONERATED BILLS", the longest of the three.
    return core::fixedWidth(text, 16);
}

// ---- Amounts ----

Money Amounts::total() const
{
    // Only the levies are added; land and impr are assessments and stay out of the sum.
    Money sum;
    for (const Money &m : levies)
        sum += m;
    return sum;
}

Amounts &Amounts::operator+=(const Amounts &other)
{
    land += other.land;
    impr += other.impr;
    // A total may start with no levy lines: adding four lines to an empty total first grows it to
    // four. A shorter list adds to the first lines and leaves the rest as they are.
    if (levies.size() < other.levies.size())
        levies.resize(other.levies.size());
    for (qsizetype i = 0; i < other.levies.size(); ++i)
        levies[i] += other.levies[i];
    return *this;
}

bool AdjustmentReport::billsFound() const
{
    for (const SectionRows &s : sections)
        if (!s.blocks.isEmpty())
            return true;
    return false;
}

// ---- The heading ----

Heading headingOf(BillKind kind, const data::DistrictContext &district)
{
    Heading h;
    h.district = district.district;
    h.ward = district.ward;
    const QString stored = district.twpboroRow.eof() ? QString() : district.twpboroRow.field(u"Twpboro").toString();
    h.municipality = core::fixedWidth(stored, 30);
    const QString flag = district.btFlag;
    QString word;
    if (kind == BillKind::RealEstate) {
        // Real estate takes CITY for any flag but T and B, an empty one included. Per capita,
        // below, leaves the word blank unless the flag is C, B or T.
        word = flag == u"T"   ? QStringLiteral("TOWNSHIP")
               : flag == u"B" ? QStringLiteral("BOROUGH")
                              : QStringLiteral("CITY");
        const auto debtName = [](const db::Recordset &millfile) {
            const QString name = millfile.eof() ? QString() : millfile.field(u"S1TaxName").toString();
            // A missing row or a name of blanks gives ten spaces, and a longer name is cut after
            // its tenth character.
            return name.trimmed().isEmpty() ? QString(10, u' ') : name.rightJustified(10, u' ', true);
        };
        h.countyDebtName = debtName(district.countyRow);
        h.schoolDebtName = debtName(district.districtRow);
        db::Recordset specials = district.specials; // in TaxKey order, so labels match amounts
        specials.moveFirst();
        // There are three labels whatever the district has: with one special tax the second and
        // third are ten spaces, and a fourth tax gets no label.
        for (int slot = 0; slot < 3; ++slot) {
            QString name;
            if (!specials.eof()) {
                name = specials.field(u"Desc1").toString();
                specials.moveNext();
            }
            h.specialTaxNames << name.rightJustified(10, u' ', true);
        }
    } else {
        if (flag == u"C") {
            word = QStringLiteral("CITY");
            // The prefix takes eight of the 30 characters, which leaves 22 for the name.
            h.municipality = core::fixedWidth(QStringLiteral("City Of ") + stored.trimmed(), 30);
        } else if (flag == u"B") {
            word = QStringLiteral("BOROUGH");
        } else if (flag == u"T") {
            word = QStringLiteral("TOWNSHIP");
        }
    }
    // BOROUGH gets one space in front, and a word left empty becomes eight spaces.
    h.municipalWord = word.rightJustified(8, u' ', true);
    return h;
}

// ---- The sections ----

namespace {

/// An assessment as a whole number.
qint64 whole(const db::Value &v)
{
    // Halves round away from zero: 1234.5 becomes 1235, where a plain cast would cut it to 1234.
    return qint64(std::llround(v.toDouble()));
}

// A zero for each levy line of the kind rather than an empty list, so a zero side has as many
// lines as the amounts beside it.
Amounts zeroAmounts(BillKind kind)
{
    Amounts a;
    a.levies.resize(data::info(kind).levyLines.size());
    return a;
}

// The columns are read by their face names in levyLines order, so one routine serves master rows,
// snapshots and joined adds rows, and an index means the same levy line in each. Per capita leaves
// land and impr untouched.
Amounts amountsOf(BillKind kind, const db::Recordset &row)
{
    Amounts a;
    if (kind == BillKind::RealEstate) {
        a.land = whole(row.field(u"AssLand"));
        a.impr = whole(row.field(u"AssImpr"));
    }
    for (const data::LevyLine &l : data::info(kind).levyLines)
        a.levies << row.field(l.face).toMoney();
    return a;
}

QString text(const db::Recordset &row, QStringView column)
{
    return row.field(column).toString();
}

/// What the section row itself gives a block: the progress display, the reason, the date.
void setRow(Block &b, BillKind kind, const db::Recordset &row, QStringView reason, QStringView adjDate)
{
    // This has to run before setBill, which finds the address changes by rowBillNo, and before the
    // master lookup, which goes by rowControl.
    b.rowControl = text(row, u"Control");
    if (kind == BillKind::RealEstate)
        b.rowMap = text(row, u"Map");
    b.rowName = text(row, u"Name");
    b.rowBillNo = text(row, u"BillNo");
    b.reason = text(row, reason);
    b.adjDate = core::shortDate(row.field(adjDate).toDate());
}

/// The bill's master columns, and its name and address: from the latest address change
/// when its flag says it has one. False when the flag has no address rows behind it.
bool setBill(Block &b, db::Connection &c, BillKind kind, const db::Recordset &bill)
{
    const data::KindInfo &k = data::info(kind);
    const bool realEstate = kind == BillKind::RealEstate;
    b.control = text(bill, u"Control");
    b.billNo = text(bill, u"BillNo");
    if (realEstate) {
        b.map = text(bill, u"Map");
        b.mapRef = text(bill, u"MapRef");
    }
    // A master row has the pay and address flags; a snapshot standing in for a missing
    // master row has neither.
    const auto flag = [&](QStringView column) { return bill.hasField(column) ? text(bill, column) : QString(); };
    b.cPayFlag = flag(u"CPayFlag");
    b.tPayFlag = flag(u"TPayFlag");
    b.sPayFlag = flag(u"SPayFlag");

    db::Recordset source = bill;
    if (flag(u"CAddrFlag") == u"A") {
        source = c.query(QStringLiteral("SELECT * FROM %1 WHERE BillNo = ? ORDER BY BillNo, AddrID").arg(k.address),
                         {b.rowBillNo});
        if (source.eof()) {
            // The control, bill number and pay flags are already set here, but name and address
            // stay empty. The block builders do not look at the result, so this mark is what
            // carries the failure to their caller.
            b.incompleteAddress = true;
            return false;
        }
        // The rows are in AddrID order, so the last is the latest change: of 3, 5 and 9 it is 9.
        source.moveLast();
    }
    b.name = text(source, u"Name");
    if (realEstate)
        b.coOwner = text(source, u"CoOwner");
    b.addr1 = text(source, u"Addr1");
    b.addr2 = text(source, u"Addr2");
    b.city = text(source, u"City");
    b.state = text(source, u"State");
    b.zipCode = text(source, u"ZipCode");
    return true;
}

// The result is empty when no master row has the control; the callers then fall back on the
// snapshot row for the bill's columns.
db::Recordset masterByControl(db::Connection &c, BillKind kind, const QString &control)
{
    return c.query(QStringLiteral("SELECT * FROM %1 WHERE Control = ? ORDER BY BillNo").arg(data::info(kind).master),
                   {control});
}

/// The same bill's snapshot with the next lower number, or an empty recordset.
db::Recordset previousSnapshot(db::Connection &c, BillKind kind, const QString &billNo, int adjNo)
{
    // Numbers may have gaps: with snapshots 1, 2 and 4, the one before 4 is 2, and 1 has none.
    db::Recordset rs = c.query(
        QStringLiteral("SELECT * FROM %1 WHERE BillNo = ? AND AdjNo < ? ORDER BY AdjNo").arg(data::info(kind).adjust),
        {billNo, adjNo});
    if (!rs.eof())
        rs.moveLast();
    return rs;
}

/// The columns of a section's order: the order's text in the one case-blind order of
/// every engine (none in bill order), then the bill and, withAdjNo, the snapshot.
QStringList sortColumns(const db::Connection &c, Order order, const QString &qualifier, bool withAdjNo)
{
    const QString q = qualifier.isEmpty() ? QString() : qualifier + u'.';
    QStringList out;
    // Inside this function the name text means this lambda, which appends a sort column, and not
    // the function above that reads a field.
    const auto text = [&](const char *column) { out << data::caseBlind(c, q + QString::fromLatin1(column)); };
    switch (order) {
    case Order::Control:
        text("Control");
        break;
    case Order::Map:
        text("Map");
        break;
    case Order::Name:
        text("Name");
        break;
    case Order::Bill:
        break;
    case Order::MapRef:
        text("MapRef");
        break;
    }
    // The bill number follows the chosen text, so bills with equal text keep a settled order. Name
    // order with the qualifier m gives the case-blind m.Name, then m.BillNo.
    out << q + QStringLiteral("BillNo");
    if (withAdjNo)
        out << q + QStringLiteral("AdjNo");
    return out;
}

/// A section's order over the columns given, their values among the keys' columns from
/// first on.
QList<data::RowCursor::OrderColumn> orderOf(const QStringList &columns, int first)
{
    // Positions count from zero in the keys' SELECT: with first = 2, three columns stand at 2, 3
    // and 4.
    QList<data::RowCursor::OrderColumn> out;
    for (const QString &c : columns)
        out.append({c, first++});
    return out;
}

/// The county amounts whose sum marks a snapshot for the late-billing list.
QString countySum(BillKind kind, const QString &qualifier)
{
    // In SQL a NULL among these columns makes the whole sum NULL, and a test for 0 then leaves the
    // snapshot out.
    const QString q = qualifier + u'.';
    return kind == BillKind::RealEstate
               ? q + QStringLiteral("County + ") + q + QStringLiteral("C1Face + ") + q + QStringLiteral("C2Face")
               : q + QStringLiteral("CPerCapita + ") + q + QStringLiteral("COccupation");
}

// The AdjFlag value that parts the two snapshot sections: exonerated rows equal it, and adjusted
// rows chosen by flag differ from it, so no snapshot is listed in both.
const QString Exoneration = QStringLiteral("X");

/// The keys of a section's rows with the columns of the run's order, its order, and the
/// rows of a block of them.
struct SectionStatements
{
    // The SELECT lists the key columns first and the order columns after them. keyColumns and the
    // first position in order must both match that layout: 2 for snapshots, 3 for added bills.
    data::RowCursor::Statement keys;
    QList<data::RowCursor::OrderColumn> order;
    data::RowCursor::Statement rows;
    int keyColumns = 2;
};

// The inner join leaves out an adds row whose bill has no master row. Sorting uses the master's
// columns, then the adjustment date, which sets apart several adds of one bill.
SectionStatements addedStatements(const db::Connection &c, const Input &in)
{
    const data::KindInfo &k = data::info(in.kind);
    // An adds row has no key of its own: it is named by its bill, date and reason.
    const QString from = QStringLiteral("FROM %1 a INNER JOIN %2 m ON a.BillNo = m.BillNo WHERE a.AdjDate >= ? AND "
                                        "a.AdjDate <= ?")
                             .arg(k.adds, k.master);
    const QString key = QStringLiteral("a.BillNo AS KeyBill, a.AdjDate AS KeyDate, a.Reason AS KeyReason");
    const QStringList order = sortColumns(c, in.order, QStringLiteral("m"), false) << QStringLiteral("a.AdjDate");
    // The rows statement repeats the date range, because the bill numbers alone would also bring
    // in the same bill's adds from other dates. Its own %1 stays in the text: the multi-argument
    // arg replaces all marks in one pass, so the inserted "%1" is left for the bill list.
    return {{QStringLiteral("SELECT %1, %2 %3").arg(key, order.join(QStringLiteral(", ")), from), {in.start, in.end}},
            orderOf(order, 3),
            {QStringLiteral("SELECT m.*, a.Reason AS AddReason, a.AdjDate AS AddDate, %1 %2 AND a.BillNo IN (%3)")
                 .arg(key, from, QStringLiteral("%1")),
             {in.start, in.end}},
            3};
}

/// Snapshots are named by BillNo and AdjNo.
data::RowCursor::Statement snapshotRows(const Input &in)
{
    // Selecting by bill brings every snapshot of it, also those outside the dates or of the other
    // section; the key's AdjNo tells which are wanted. The inserted "%1" survives as the place for
    // the bill list.
    return {
        QStringLiteral("SELECT * FROM %1 WHERE BillNo IN (%2)").arg(data::info(in.kind).adjust, QStringLiteral("%1")),
        {}};
}

SectionStatements adjustedStatements(const db::Connection &c, const Input &in)
{
    const data::KindInfo &k = data::info(in.kind);
    if (in.order == Order::Name) {
        // One row per snapshot, joined with its bill's latest address change alone.
        const QString condition = in.lateBilling ? countySum(in.kind, QStringLiteral("j")) + QStringLiteral(" = 0")
                                                 : QStringLiteral("j.AdjFlag <> ?");
        // The parameters must follow the question marks in the SQL: the flag test has a third one,
        // while the late-billing sum has none.
        db::Params params{in.start, in.end};
        if (!in.lateBilling)
            params.push_back(Exoneration);
        const QStringList order{data::caseBlind(c, QStringLiteral("COALESCE(ad.Name, j.Name)")),
                                QStringLiteral("j.BillNo"), QStringLiteral("j.AdjNo")};
        // Taking only the highest AddrID keeps a bill with three address changes from giving three
        // rows for one snapshot. The outer join keeps snapshots of bills without any change, and
        // COALESCE then sorts them by their own name.
        return {{QStringLiteral("SELECT j.BillNo, j.AdjNo, %4 FROM %1 j LEFT OUTER JOIN %2 ad ON ad.BillNo = j.BillNo "
                                "AND ad.AddrID = (SELECT MAX(x.AddrID) FROM %2 x WHERE x.BillNo = j.BillNo) "
                                "WHERE j.AdjDate >= ? AND j.AdjDate <= ? AND %3")
                     .arg(k.adjust, k.address, condition, order.join(QStringLiteral(", "))),
                 params},
                orderOf(order, 2),
                snapshotRows(in)};
    }
    // The other orders need no address, so the snapshot table is read alone.
    const QStringList order = sortColumns(c, in.order, QString(), true);
    return {{QStringLiteral("SELECT BillNo, AdjNo, %2 FROM %1 WHERE AdjDate >= ? AND AdjDate <= ? AND AdjFlag <> ?")
                 .arg(k.adjust, order.join(QStringLiteral(", "))),
             {in.start, in.end, Exoneration}},
            orderOf(order, 2),
            snapshotRows(in)};
}

// No address join here in any order: name order sorts by the snapshot's own Name.
SectionStatements exoneratedStatements(const db::Connection &c, const Input &in)
{
    const QStringList order = sortColumns(c, in.order, QString(), true);
    return {{QStringLiteral("SELECT BillNo, AdjNo, %2 FROM %1 WHERE AdjDate >= ? AND AdjDate <= ? AND AdjFlag = ?")
                 .arg(data::info(in.kind).adjust, order.join(QStringLiteral(", "))),
             {in.start, in.end, Exoneration}},
            orderOf(order, 2),
            snapshotRows(in)};
}

// An added bill had nothing before, so its previous side is zero. The row already carries the
// master's columns, so it serves as the bill too and no second lookup is needed.
Block addedBlock(db::Connection &c, const Input &in, const db::Recordset &row)
{
    Block b;
    setRow(b, in.kind, row, u"AddReason", u"AddDate");
    b.previous = zeroAmounts(in.kind);
    b.adjusted = amountsOf(in.kind, row);
    setBill(b, c, in.kind, row);
    return b;
}

Block adjustedBlock(db::Connection &c, const Input &in, const db::Recordset &row)
{
    Block b;
    setRow(b, in.kind, row, u"Reason", u"AdjDate");
    b.adjNo = int(row.field(u"AdjNo").toInt());
    const db::Recordset master = masterByControl(c, in.kind, b.rowControl);
    const db::Recordset before = previousSnapshot(c, in.kind, b.rowBillNo, b.adjNo);
    // The first snapshot of a bill is set against the master row. With 120 on the master, 100 on
    // snapshot 1 and 90 on snapshot 2, the blocks read 120 to 100 and 100 to 90.
    b.previous = !before.eof()   ? amountsOf(in.kind, before)
                 : !master.eof() ? amountsOf(in.kind, master)
                                 : zeroAmounts(in.kind);
    b.adjusted = amountsOf(in.kind, row);
    // The master row comes first because it has the flags that lead to a changed address; the
    // snapshot stands in when there is none.
    setBill(b, c, in.kind, master.eof() ? row : master);
    return b;
}

Block exoneratedBlock(db::Connection &c, const Input &in, const db::Recordset &row)
{
    Block b;
    setRow(b, in.kind, row, u"Reason", u"AdjDate");
    b.adjNo = int(row.field(u"AdjNo").toInt());
    const db::Recordset master = masterByControl(c, in.kind, b.rowControl);
    // Real estate finds its previous amounts as an adjusted bill does, from the snapshot before or
    // else the master.
    if (in.kind == BillKind::RealEstate) {
        const db::Recordset before = previousSnapshot(c, in.kind, b.rowBillNo, b.adjNo);
        b.previous = !before.eof()   ? amountsOf(in.kind, before)
                     : !master.eof() ? amountsOf(in.kind, master)
                                     : zeroAmounts(in.kind);
    } else {
        // For per capita the exoneration snapshot's own amounts are the previous side.
        b.previous = amountsOf(in.kind, row);
    }
    // Nothing is left owing after an exoneration, whatever amounts the snapshot holds.
    b.adjusted = zeroAmounts(in.kind);
    setBill(b, c, in.kind, master.eof() ? row : master);
    return b;
}

} // namespace

AdjustmentReader::AdjustmentReader(db::Connection &c, const data::DistrictContext &district, const Input &in)
    : m_c(c), m_moment(c)
{
    m_report.input = in;
    m_report.heading = headingOf(in.kind, district);
    // Late billing reads the adjusted section alone; otherwise the order is added, adjusted,
    // exonerated.
    if (!in.lateBilling)
        m_sections << Section::Added;
    m_sections << Section::Adjusted;
    if (!in.lateBilling)
        m_sections << Section::Exonerated;
}

AdjustmentReader::~AdjustmentReader() = default;

bool AdjustmentReader::nextSection(SectionStart &start)
{
    // Dropping the old cursor first means that rows not yet read are given up, and that nextRow
    // returns false once the sections have run out.
    m_rows.reset();
    if (++m_section >= m_sections.size())
        return false;
    const Section section = m_sections[m_section];
    const Input &in = m_report.input;
    const SectionStatements st = section == Section::Added      ? addedStatements(m_c, in)
                                 : section == Section::Adjusted ? adjustedStatements(m_c, in)
                                                                : exoneratedStatements(m_c, in);
    m_rows.emplace(m_c, st.keys, st.order, st.rows, st.keyColumns);
    // hasKeys tells the caller whether the section has bills before any block is read.
    start = {section, m_rows->hasKeys()};
    return true;
}

bool AdjustmentReader::nextRow(Block &block)
{
    // Also false when no section is open. The caller's block is left untouched then.
    if (!m_rows || !m_rows->next())
        return false;
    const Input &in = m_report.input;
    switch (m_sections[m_section]) {
    case Section::Added:
        block = addedBlock(m_c, in, m_rows->row());
        break;
    case Section::Adjusted:
        block = adjustedBlock(m_c, in, m_rows->row());
        break;
    case Section::Exonerated:
        block = exoneratedBlock(m_c, in, m_rows->row());
        break;
    }
    return true;
}

// Called once for each block, since a second call would count the bill twice. Assessments are
// summed along with the levies.
void SectionRows::addTotals(const Block &b)
{
    previousTotals += b.previous;
    adjustedTotals += b.adjusted;
}

// The totals get their zero levy lines here, so a section without bills still has a total for each
// line.
SectionRows SectionRows::empty(BillKind kind, Section section)
{
    SectionRows s;
    s.section = section;
    s.previousTotals = zeroAmounts(kind);
    s.adjustedTotals = zeroAmounts(kind);
    return s;
}

} // namespace adjreports
