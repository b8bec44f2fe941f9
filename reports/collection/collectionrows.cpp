#include "collection.h"

#include "connection.h"
#include "publicfunctions.h"

#include <algorithm>
#include <cmath>

using core::Money;
using data::BillKind;
using data::TaxingBody;

namespace collection {

namespace {

constexpr TaxingBody Bodies[] = {TaxingBody::County, TaxingBody::Municipality, TaxingBody::School};

QString text(const db::Recordset &row, QStringView column)
{
    return row.field(column).toString();
}

/// The index of a levy line of the kind.
qsizetype levyIndex(BillKind kind, QStringView face)
{
    const QList<data::LevyLine> &lines = data::info(kind).levyLines;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].face == face)
            return i;
    return -1;
}

Heading headingOf(db::Connection &c, const data::DistrictContext &district, BillKind kind)
{
    Heading h;
    if (district.hasTwpboroRow()) {
        const db::Recordset &t = district.twpboroRow;
        h.districtLine = text(t, u"District") + u'-' + text(t, u"Ward") + u' ' + text(t, u"Twpboro");
    }
    if (district.hasDistrictRow()) {
        h.collector = text(district.districtRow, u"Line1");
        h.taxYear = text(district.districtRow, u"TaxYear");
    }
    h.county = c.scalar(QStringLiteral("SELECT County FROM tbl_County")).toString().toUpper();
    const QString suffix = kind == BillKind::RealEstate ? QStringLiteral(" R/E") : QStringLiteral(" P/C");
    h.bodyLabels = {QStringLiteral("County") + suffix,
                    district.municipalityWord({QStringLiteral("Twp"), QStringLiteral("Boro"), QStringLiteral("City"),
                                               QStringLiteral("Twp")}) +
                        suffix,
                    QStringLiteral("School") + suffix};
    h.municipalWord = district.municipalityWord(
        {QStringLiteral("Township"), QStringLiteral("Borough"), QStringLiteral("City"), QStringLiteral("Township")});
    return h;
}

/// The address lines under the name: the non-blank ones as stored, then the city line.
QStringList addressLines(const db::Recordset &row, std::initializer_list<QStringView> columns)
{
    QStringList out;
    for (QStringView col : columns) {
        const QString v = text(row, col);
        if (!v.trimmed().isEmpty())
            out << v;
    }
    out << text(row, u"City").trimmed() + QStringLiteral(", ") + text(row, u"State") + QStringLiteral(".  ") +
               text(row, u"ZipCode") + u' ' + text(row, u"ZipCode2");
    return out;
}

/// A number as plain text: no grouping, no fixed decimals (8500, 8500.5).
QString plainNumber(Money m)
{
    return QString::number(m.toDouble(), 'g', 15);
}

/// The occupation value, a text column: a number grouped by thousands without decimals
/// (0 prints nothing); any other text as it stands.
QString occupationValue(const db::Value &v)
{
    const QString stored = v.toString();
    if (v.isNull() || stored.trimmed().isEmpty())
        return QString();
    const std::optional<Money> m = Money::parse(stored.trimmed());
    return m ? FormatNumber(*m, u"###,###,###") : stored;
}

void fillBlock(CollectionBill &b, const data::BillCursor &bills, const Heading &h, BillKind kind,
               bool instalmentSection)
{
    const db::Recordset &master = bills.master(), &names = bills.nameRow(), &amounts = bills.amountRow();
    const bool re = kind == BillKind::RealEstate;
    b.number = text(master, u"District") + u'-' + text(master, u"Ward") + u'-' + text(master, u"Control");
    b.owner = text(names, u"Name");
    const data::UnpaidBill &u = b.unpaid;
    const QList<data::LevyLine> &levy = data::info(kind).levyLines;
    if (re) {
        b.mapNumber = text(master, u"Map");
        b.desc1 = text(master, u"Desc1");
        b.desc2 = text(master, u"Desc2");
        b.addressLines = addressLines(names, {u"CoOwner", u"Addr1", u"Addr2"});
        b.value = plainNumber(amounts.field(u"AssLand").toMoney() + amounts.field(u"AssImpr").toMoney());
    } else {
        b.addressLines = addressLines(names, {u"Addr1", u"Addr2"});
        b.value = occupationValue(amounts.field(u"OccuValue"));
    }
    if (instalmentSection) {
        // The instalments' line only under a school tax above 0.
        const db::Value &school = amounts.field(u"School");
        if (u.instalmentBill && !school.isNull() && school.toMoney() > Money()) {
            BodyLine l{h.bodyLabels[size_t(TaxingBody::School)], {}, {}};
            for (size_t n = 0; n < 3; ++n) {
                l.face += u.instalmentFace[n];
                l.penalty += u.instalmentPenalty[n];
            }
            b.lines << l;
        }
        return;
    }
    for (TaxingBody body : Bodies) {
        if (!u.unpaid(body))
            continue;
        BodyLine l{h.bodyLabels[size_t(body)], {}, {}};
        for (qsizetype i = 0; i < levy.size(); ++i) {
            if (levy[i].body != body)
                continue;
            l.face += u.face[i];
            l.penalty += u.penalty[i];
        }
        b.lines << l;
    }
}

bool anyBodyUnpaid(const data::UnpaidBill &u)
{
    return u.body[0] || u.body[1] || u.body[2];
}

} // namespace

int CollectionBill::blockLines(BillKind kind) const
{
    // Real estate: rows 1 to 4, per capita lines 1 to 3, each with two address lines;
    // a line for every further address line; the closing empty line.
    const int rows = kind == BillKind::RealEstate ? 4 : 3;
    return rows + int(std::max<qsizetype>(0, addressLines.size() - 2)) + 1;
}

// ---- Totals ----

UnpaidTotals::UnpaidTotals(BillKind k) : kind(k)
{
    reset();
}

void UnpaidTotals::reset()
{
    const qsizetype n = data::info(kind).levyLines.size();
    bills = 0;
    face.fill(Money(), n);
    penalty.fill(Money(), n);
    returns = {};
    instalmentReturns = 0;
}

void UnpaidTotals::add(const CollectionBill &b, bool instalmentSection)
{
    ++bills;
    const data::UnpaidBill &u = b.unpaid;
    if (instalmentSection) {
        if (!u.instalmentBill)
            return;
        ++instalmentReturns;
        const qsizetype school = levyIndex(kind, u"School");
        for (size_t n = 0; n < 3; ++n) {
            face[school] += u.instalmentFace[n];
            penalty[school] += u.instalmentPenalty[n];
        }
        return;
    }
    for (TaxingBody body : Bodies)
        if (u.unpaid(body))
            ++returns[size_t(body)];
    // A line of a body that is not unpaid holds 0.
    for (qsizetype i = 0; i < face.size(); ++i) {
        face[i] += u.face[i];
        penalty[i] += u.penalty[i];
    }
}

namespace {

Money sumWhere(const QList<Money> &amounts, BillKind kind, const std::function<bool(const data::LevyLine &)> &keep)
{
    const QList<data::LevyLine> &levy = data::info(kind).levyLines;
    Money sum;
    for (qsizetype i = 0; i < levy.size(); ++i)
        if (keep(levy[i]))
            sum += amounts[i];
    return sum;
}

} // namespace

Money UnpaidTotals::bodyFace(TaxingBody body) const
{
    return sumWhere(face, kind, [body](const data::LevyLine &l) { return l.body == body; });
}

Money UnpaidTotals::bodyPenalty(TaxingBody body) const
{
    return sumWhere(penalty, kind, [body](const data::LevyLine &l) { return l.body == body; });
}

Money UnpaidTotals::allFace() const
{
    return sumWhere(face, kind, [](const data::LevyLine &) { return true; });
}

Money UnpaidTotals::allPenalty() const
{
    return sumWhere(penalty, kind, [](const data::LevyLine &) { return true; });
}

Money UnpaidTotals::countyLessLibraryFace() const
{
    return bodyFace(TaxingBody::County) - face[levyIndex(kind, u"C1Face")];
}

Money UnpaidTotals::countyLessLibraryPenalty() const
{
    return bodyPenalty(TaxingBody::County) - penalty[levyIndex(kind, u"C1Face")];
}

// ---- Gathering ----

CollectionReader::CollectionReader(db::Connection &c, const data::DistrictContext &district, BillKind kind)
    : m_c(c), m_moment(c), m_kind(kind), m_heading(headingOf(c, district, kind))
{
}

CollectionReader::~CollectionReader() = default;

bool CollectionReader::nextSection(Section &s)
{
    const bool re = m_kind == BillKind::RealEstate;
    m_bills.reset();
    if (m_stop != data::Integrity::Ok || ++m_pass >= (re ? 2 : 1))
        return false;
    s = Section();
    s.instalments = m_pass == 1;
    if (re)
        s.title = (s.instalments ? InstalmentPayments : FullPayments).toString();
    m_instalments = s.instalments;
    m_bills.emplace(m_c, m_kind, s.instalments ? data::unpaidInstalmentCondition() : data::unpaidBodyCondition(m_kind));
    return true;
}

bool CollectionReader::nextRow(CollectionBill &b)
{
    if (!m_bills || m_stop != data::Integrity::Ok || !m_bills->next())
        return false;
    const data::BillCursor &bills = *m_bills;
    const db::Recordset &master = bills.master();
    b = CollectionBill();
    b.control = text(master, u"Control");
    if (m_kind == BillKind::RealEstate)
        b.map = text(master, u"Map");
    b.name = text(master, u"Name");
    b.integrity = bills.integrity();
    if (b.integrity != data::Integrity::Ok) {
        m_stop = b.integrity;
        return true;
    }
    data::UnpaidBill u = data::unpaidBill(m_kind, master, bills.amountRow(), data::PenaltyMeasure::Proper);
    b.listed = anyBodyUnpaid(u) || (m_instalments && u.instalmentsOwed);
    if (b.listed) {
        b.unpaid = std::move(u);
        fillBlock(b, bills, m_heading, m_kind, m_instalments);
    }
    return true;
}

} // namespace collection
