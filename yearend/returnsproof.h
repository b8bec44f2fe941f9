#pragma once

// The returns proofs: the real-estate proof lists the bills of the returns file with
// their unpaid face amounts by levy line, its totals and a summary by taxing body; the
// per-capita proof lists the unpaid per-capita bills with their count and totals. The
// rows are read as the pages take them and drawn on a report::PageFrame, the same for
// the letter printer and the preview.
//
//     yearend::ReturnsProofReader proof(c, district);
//     if (yearend::drawProof(frame, proof) != report::DrawEnd::Ok) { /* message */ }
//
// No widgets, no public variables.

#include "billcursor.h"
#include "currentbill.h"
#include "dbfwd.h"
#include "districtcontext.h"
#include "money.h"
#include "pageframe.h"
#include "readtransaction.h"
#include "reportpages.h"
#include "returnsfile.h"
#include "rowreader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <numeric>

namespace yearend {

/// The proofs' family: Courier New 9 bold, a new page 1000 twips above the foot, the
/// preview 1.4 pages wide.
inline constexpr report::Family ProofFamily{9, 9, 1000, 1.4, u"Printing Complete.", u"Print Receipt Report"};

/// The texts the page headers and the summary take from the district.
struct ProofHeading
{
    QString district, ward; ///< of the tbl_District row, as stored
    QString municipality;   ///< the municipality's name in 30 characters
    QString municipalWord;  ///< "Township", "Borough" or "City", right-justified in 8
    QString specialName;    ///< the first special tax's Desc1 right-justified in 10, or blanks
    QString specialFace;    ///< "Face" over the special tax's column, or blanks
    QString schoolDebtName; ///< Millfile.S1TaxName of the district row, trimmed
};
ProofHeading proofHeading(const data::DistrictContext &district);

/// One selected bill of a proof.
struct ProofBill
{
    QString control, map, name; ///< of the master row, as the progress display shows them
    bool listed = false;        ///< it owes a body: drawn and added
    QString label;              ///< BillNo, or the latest snapshot's, "-" and its AdjNo in two digits
    bool instalment = false;    ///< real estate: SPayFlag "I"
    QString lineControl;        ///< Control of the amount row
    QString lineMap;            ///< Map of the master row
    QString lineName;           ///< Name of the name row
    /// The line amounts by levy line: real estate the returns file's nine faces, per
    /// capita the six faces of the unpaid bodies.
    QList<core::Money> face;
};

/// Faces and penalty amounts by levy line, with their sums.
template <size_t N> struct LevyTotals
{
    std::array<core::Money, N> face{}, penalty{};
    core::Money totalFace() const { return std::accumulate(face.begin(), face.end(), core::Money()); }
    core::Money totalPenalty() const { return std::accumulate(penalty.begin(), penalty.end(), core::Money()); }
};

/// The counts and totals of the real-estate proof: the returns file's amounts added up.
/// By levy line: the faces and gross penalty amounts (the school's whole unpaid school
/// parts and carried instalments together).
struct ProofTotals : LevyTotals<9>
{
    long long returns = 0, county = 0, municipality = 0, school = 0, schoolFull = 0, schoolInstalments = 0;
    std::array<long long, 3> instalments{};
    core::Money schoolFullFace, schoolFullPenalty;
    std::array<core::Money, 3> instalmentFace{}, instalmentPenalty{};

    /// Adds a listed bill.
    void add(const ReturnsAmounts &amounts);
};

/// The count and totals of the per-capita proof.
struct PcProofTotals : LevyTotals<6>
{
    long long returns = 0;
    void add(const data::UnpaidBill &unpaid);
};

/// The bills of a proof read from the database as the pages take them, a block of bills
/// at a time; as of one moment. One section, headed by the proof's heading; the
/// real-estate proof (ProofTotals) is the returns file's selection, each bill listed
/// when the file carries a line for it, with the file's amounts; the per-capita proof
/// (PcProofTotals) the bills with a blank pay flag, each listed when a body with a blank
/// flag has per capita and occupation above 0 on its amount row. The reading stops
/// after a bill whose history is missing (the last bill given).
template <class Totals> class ProofReader : public report::RowReader<ProofHeading, ProofBill>
{
public:
    ProofReader(db::Connection &c, const data::DistrictContext &district);

    bool nextSection(ProofHeading &heading) override;
    bool nextRow(ProofBill &bill) override;
    report::DrawEnd end() const override { return m_stop; }
    /// The totals of the listed bills given so far: the proof's once the bills are through.
    const Totals &totals() const { return m_totals; }

private:
    const db::ReadTransaction m_moment; ///< before the selection is read
    const ProofHeading m_heading;
    data::BillCursor m_bills;
    Totals m_totals;
    bool m_started = false;
    data::Integrity m_stop = data::Integrity::Ok;
};
using ReturnsProofReader = ProofReader<ProofTotals>;
using PcReturnsProofReader = ProofReader<PcProofTotals>;
extern template class ProofReader<ProofTotals>;
extern template class ProofReader<PcProofTotals>;

/// Called as each selected bill comes up (the bill is the drawing's own, gone once the
/// call returns).
using ProofProgress = std::function<void(const ProofBill &bill)>;

/// Draws a proof on a frame whose document has begun: page 1's header, each listed
/// bill's line (a new page and header first when the page is full: real estate tests
/// before each listed bill, per capita before every selected bill), then on a page of
/// its own the totals, and on the real-estate proof the summary by taxing body. Stops
/// at a bill whose history is missing, drawing nothing more, and says so.
template <class Totals>
report::DrawEnd drawProof(report::PageFrame &frame, ProofReader<Totals> &proof, const ProofProgress &progress = {});
extern template report::DrawEnd drawProof(report::PageFrame &, ProofReader<ProofTotals> &, const ProofProgress &);
extern template report::DrawEnd drawProof(report::PageFrame &, ProofReader<PcProofTotals> &, const ProofProgress &);
/// The kind's proof, the run of its window and of the report dump: refused never, its
/// bills read from the database as the pages take them.
report::Pages proofPages(db::Connection &c, const data::DistrictContext &district, data::BillKind kind,
                         const ProofProgress &progress = {});

// ---- The pieces of the pages (the draw functions use them; tests read them) ----

QStringList proofHeaderLines(const ProofHeading &heading, int pageNumber);
QString proofBillLine(const ProofBill &bill);
QStringList proofTotalsLines(const ProofTotals &totals);
/// The summary's four blocks, at the surface's current position.
void drawProofSummary(DrawingSurface &surface, const ProofHeading &heading, const ProofTotals &totals);

QStringList pcProofHeaderLines(const ProofHeading &heading, int pageNumber);
QString pcProofBillLine(const ProofBill &bill);
QStringList pcProofTotalsLines(const PcProofTotals &totals);

} // namespace yearend
