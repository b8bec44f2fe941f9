#pragma once

// The left-for-collection reports: every bill still unpaid to a taxing body, with each
// unpaid body's face, penalty (the penalty-period amount less the face) and total,
// totals by page and for the district, and a summary by taxing body. Real estate runs
// in two sections, the bills with a body unpaid in full and the school instalment
// bills with an instalment unpaid, and closes with a page for both; per capita runs
// in one.
//
// The bills are read section by section as the pages take them and drawn on a page
// frame by one routine, so the printed and the previewed pages are the same pages:
//
//     collection::CollectionReader bills(c, district, BillKind::RealEstate);
//     collection::drawCollection(frame, bills.kind(), bills.heading(), bills,
//                                [](const collection::CollectionBill &b) { show(b); });
//     if (bills.end() != report::DrawEnd::Ok) { /* the integrity message */ }

#include "billcursor.h"
#include "billkind.h"
#include "conventions.h"
#include "currentbill.h"
#include "dbfwd.h"
#include "districtcontext.h"
#include "money.h"
#include "pageframe.h"
#include "reportpages.h"
#include "readtransaction.h"
#include "rowreader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace collection {

/// Both reports: "Arial" 8 bold, pages laid out by the report itself.
inline constexpr report::Family CollectionFamily{
    8, 8, std::nullopt, 1.4, u"Printing Complete.", u"Print Receipt Report", false, u"Arial"};

/// The section titles of the real-estate report.
inline constexpr QStringView FullPayments = u"FULL PAYMENTS";
inline constexpr QStringView InstalmentPayments = u"INSTALLMENT PAYMENTS";
inline constexpr QStringView AllPayments = u"ALL PAYMENTS - TOTALS";

/// The words of the page heading and of the municipality.
struct Heading
{
    QString districtLine; ///< the municipality row's District-Ward and name
    QString collector;    ///< Line1 of the district's Millfile row
    QString county;       ///< of tbl_County, in capitals
    QString taxYear;      ///< TaxYear of the district's Millfile row
    /// The body lines' labels, by TaxingBody: "County R/E", "Twp R/E" ("Boro R/E",
    /// "City R/E"), "School R/E", or their "P/C" twins.
    std::array<QString, 3> bodyLabels;
    /// The summary's municipal column: "Township", "Borough" or "City".
    QString municipalWord;
};

/// One body line of a bill block: an unpaid body, or a real-estate bill's unpaid school
/// instalments.
struct BodyLine
{
    QString label;
    core::Money face, penalty;
};

/// A bill of a section's selection, listed or not (every one is shown as it is read
/// and tested for the page break).
struct CollectionBill
{
    /// The master row's, for the progress rows.
    QString control, map, name;
    /// A flag whose rows are missing: the run stops at this bill.
    data::Integrity integrity = data::Integrity::Ok;
    bool listed = false;

    // The block of a listed bill.
    QString mapNumber;        ///< real estate: the master row's Map
    QString number;           ///< District-Ward-Control of the master row
    QString owner;            ///< Name of the latest address row, else of the master row
    QString desc1, desc2;     ///< real estate, of the master row
    QStringList addressLines; ///< (co-owner,) address lines and the city line
    QString value;            ///< the assessed value (real estate) or occupation value, as printed
    QList<BodyLine> lines;    ///< at most three
    data::UnpaidBill unpaid;  ///< what the bill adds to the totals

    /// The block's lines, its closing empty line included.
    int blockLines(data::BillKind kind) const;
};

struct Section
{
    QString title; ///< empty on per capita
    bool instalments = false;
    QList<CollectionBill> bills;
};

/// A totals set: bills listed, face and penalty by levy line, returns by body.
struct UnpaidTotals
{
    explicit UnpaidTotals(data::BillKind kind);

    data::BillKind kind;
    long long bills = 0;
    /// By levy line of the kind (info(kind).levyLines): face, and penalty proper. On
    /// real estate the school line also holds the unpaid instalments.
    QList<core::Money> face, penalty;
    /// The bodies counted in the full-payments section, by TaxingBody.
    std::array<long long, 3> returns{};
    /// The instalment bills of the instalment section.
    long long instalmentReturns = 0;

    /// Adds a listed bill: in the instalment section its unpaid instalments only.
    void add(const CollectionBill &bill, bool instalmentSection);
    void reset();

    core::Money bodyFace(data::TaxingBody body) const;
    core::Money bodyPenalty(data::TaxingBody body) const;
    core::Money allFace() const;
    core::Money allPenalty() const;
    /// Real estate: the county lines without the library's, and the library's.
    core::Money countyLessLibraryFace() const;
    core::Money countyLessLibraryPenalty() const;
};

/// The whole report's rows; gathering stops at a bill whose history is missing.
struct CollectionReport
{
    explicit CollectionReport(data::BillKind k) : kind(k) {}

    data::BillKind kind;
    Heading heading;
    QList<Section> sections;
    /// The fault of the last bill gathered, or Ok.
    data::Integrity stop = data::Integrity::Ok;
};

/// The report's bills read from the database as the pages take them, so that a run
/// over the whole duplicate holds one block of bills at a time; every section as of one
/// moment (a read transaction for the reader's life), whatever another workstation
/// commits meanwhile. Real estate: the bills
/// with a blank county, municipal or school pay flag, listed when such a body's faces
/// on the amount row add up to more than 0; then the instalment bills with an
/// instalment's flag blank, listed when their three instalments add up to more than 0
/// or such a body is unpaid. Per capita: the bills with a blank pay flag, listed by the
/// same body test.
class CollectionReader : public report::RowReader<Section, CollectionBill>
{
public:
    CollectionReader(db::Connection &c, const data::DistrictContext &district, data::BillKind kind);
    ~CollectionReader() override;

    data::BillKind kind() const { return m_kind; }
    const Heading &heading() const { return m_heading; }
    /// Starts the next section (title and kind, no bills).
    bool nextSection(Section &section) override;
    /// The section's next bill; false at its end, and after a bill whose history is
    /// missing (the last bill given).
    bool nextRow(CollectionBill &bill) override;
    report::DrawEnd end() const override { return m_stop; }

private:
    db::Connection &m_c;
    const db::ReadTransaction m_moment; ///< before the heading's reads
    const data::BillKind m_kind;
    const Heading m_heading;
    int m_pass = -1;
    bool m_instalments = false;
    std::optional<data::BillCursor> m_bills;
    data::Integrity m_stop = data::Integrity::Ok;
};

/// The page-break test before every selected row: the position on the page is past the
/// page's height less 2600 twips (real estate) or 3000 (per capita).
bool breaksBeforeRow(data::BillKind kind, double yOnPage, double pageHeight);
/// Where the page totals stand on a page: at 14000 twips, or higher where their
/// block (a rule, an empty line and up to three lines of figures) would pass the foot.
double pageTotalsTop(double pageHeight, double lineHeight);
/// Whether a listed bill's block, starting at yOnPage, would reach the page totals.
bool blockReachesTotals(int blockLines, double yOnPage, double lineHeight, double pageHeight);

/// Called as each selected bill comes up.
using Progress = std::function<void(const CollectionBill &bill)>;

/// Draws the report on the frame, from its first page: the sections with their pages,
/// page totals and district totals, and on real estate the closing page. Stops, with
/// nothing more drawn, at a bill whose history is missing.
report::DrawEnd drawCollection(report::PageFrame &frame, data::BillKind kind, const Heading &heading,
                               report::RowReader<Section, CollectionBill> &bills, const Progress &progress = {});
/// The same from rows gathered before.
report::DrawEnd drawCollection(report::PageFrame &frame, const CollectionReport &rows, const Progress &progress = {});

/// The report of the kind, the run of its window and of the report dump: refused never,
/// its bills read by a CollectionReader as the pages take them.
report::Pages collectionPages(db::Connection &c, const data::DistrictContext &district, data::BillKind kind,
                              const Progress &progress = {});

} // namespace collection
