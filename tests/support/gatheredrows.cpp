/*
 * Drains the reports' row readers into lists, and wraps such lists as readers again for drawing.
 * Each gathering function opens a section or takes the heading, calls nextRow until it returns
 * false, and reads what depends on all the rows, such as totals or the stop, only afterwards. The
 * draw functions hand a GatheredReader to the overload of the same name that takes a reader, so
 * gathered rows go through that same drawing code.
 */
#include "gatheredrows.h"

namespace distreports {

Rows distributionRows(db::Connection &c, const BodyColumns &columns, const QString &key)
{
    RowsReader reader(c, columns, key);
    Rows r;
    SectionStart start;
    // The reader is taken to give receipts first and voids second; this order decides which list
    // the lines land in.
    for (Section *s : {&r.receipts, &r.voids}) {
        reader.nextSection(start);
        s->hasRows = start.hasRows;
        Line line;
        while (reader.nextRow(line))
            s->lines.append(line);
        // Read when the section's rows are out and before the next section is opened.
        s->paired = reader.paired();
    }
    return r;
}

void drawReport(report::PageFrame &frame, const BodyColumns &columns, const PageSet &pages, const Rows &rows,
                const Progress &progress)
{
    // The sections are listed in the order the reader gave them, each with its stored hasRows, so
    // a section whose rows were all left out still differs from one without rows.
    report::GatheredReader<SectionStart, Line> lines({{{Heading::Receipts, rows.receipts.hasRows}, rows.receipts.lines},
                                                      {{Heading::Voids, rows.voids.hasRows}, rows.voids.lines}});
    drawReport(frame, columns, pages, lines, progress);
}

} // namespace distreports

namespace deposit {

ReceiptReport receiptReportRows(db::Connection &c, data::BillKind kind, const Span &span, Order order)
{
    ReceiptReader reader(c, kind, span, order);
    ReceiptReport out;
    out.kind = kind;
    out.span = span;
    // Both start from the kind's empty totals, which is what a section without entries keeps.
    out.receiptTotals = out.voidTotals = emptyTotals(kind);
    SectionStart section;
    while (reader.nextSection(section)) {
        const bool isVoid = section.which == SectionKind::Voids;
        if (isVoid)
            out.anyVoids = section.hasRows;
        Entry e;
        while (reader.nextRow(e)) {
            // Counted into the same section's totals as the list the entry joins; the grand totals
            // are worked out from both at the end.
            countEntry(isVoid ? out.voidTotals : out.receiptTotals, e);
            (isVoid ? out.voids : out.receipts) << e;
        }
    }
    out.grandTotals = grandTotalsOf(out.receiptTotals, out.voidTotals);
    return out;
}

void drawReceiptReport(report::PageFrame &frame, const data::DistrictContext &district, const ReceiptReport &rows,
                       const DrawOptions &options)
{
    // The report keeps no flag for receipts, so theirs is taken from the list. The voids' flag
    // can't be: it may be true while their list is empty.
    report::GatheredReader<SectionStart, Entry> entries(
        {{{SectionKind::Receipts, !rows.receipts.isEmpty()}, rows.receipts},
         {{SectionKind::Voids, rows.anyVoids}, rows.voids}});
    drawReceiptReport(frame, district, rows.kind, rows.span, entries, options);
}

} // namespace deposit

namespace yearend {

ReturnsProof returnsProofRows(db::Connection &c, const data::DistrictContext &district)
{
    ReturnsProofReader reader(c, district);
    ReturnsProof p;
    // There is a single section, opened only for its heading.
    reader.nextSection(p.heading);
    ProofBill b;
    while (reader.nextRow(b))
        p.bills.append(b);
    // Valid for the whole run only now that nextRow has returned false.
    p.totals = reader.totals();
    p.stop = reader.end();
    return p;
}

} // namespace yearend

namespace collection {

CollectionReport collectionRows(db::Connection &c, const data::DistrictContext &district, data::BillKind kind)
{
    CollectionReader reader(c, district, kind);
    CollectionReport r(kind);
    r.heading = reader.heading();
    Section s;
    while (reader.nextSection(s)) {
        CollectionBill b;
        while (reader.nextRow(b))
            s.bills.append(b);
        // Appended once its bills are complete, since the list takes a copy.
        r.sections.append(s);
    }
    r.stop = reader.end();
    return r;
}

} // namespace collection

namespace adjreports {

AdjustmentReport adjustmentReportRows(db::Connection &c, const data::DistrictContext &district, const Input &in)
{
    AdjustmentReader reader(c, district, in);
    AdjustmentReport out = reader.report();
    SectionStart section;
    while (reader.nextSection(section)) {
        // The reference stays good while the blocks are added, as sections grows only here, when
        // the next section begins.
        SectionRows &s = out.sections.emplace_back(SectionRows::empty(in.kind, section.which));
        Block b;
        while (reader.nextRow(b)) {
            // Gathering stops at a block with an incomplete address.
            const bool complete = !b.incompleteAddress;
            if (complete)
                s.addTotals(b);
            // An incomplete block is kept as the last one but not added to the totals. Its flag
            // was copied earlier because b is moved from here.
            s.blocks << std::move(b);
            if (!complete)
                return out;
        }
    }
    return out;
}

} // namespace adjreports

namespace addressreport {

ChangeReport changeReportRows(db::Connection &c, const Request &request)
{
    ChangeReader reader(c, request);
    ChangeReport out;
    // The report itself serves as the section's head: nextSection fills it, then the changes are
    // appended.
    reader.nextSection(out);
    Change ch;
    while (reader.nextRow(ch))
        out.changes.append(ch);
    return out;
}

} // namespace addressreport

namespace act1 {

LatePayerReport latePayerRows(db::Connection &c, const data::DistrictContext &district)
{
    LatePayerReader reader(c, district);
    LatePayerHead head;
    reader.nextSection(head);
    LatePayerReport r;
    r.heading = head.heading;
    r.eligible = head.eligible;
    r.instalmentPayers = head.instalmentPayers;
    LatePayer p;
    while (reader.nextRow(p)) {
        // Unlisted bills are kept too: three bills with one unlisted give three in bills and a
        // listed of 2.
        r.bills.append(p);
        if (p.listed)
            ++r.listed;
    }
    r.stop = reader.end();
    return r;
}

report::DrawEnd drawLatePayerReport(report::PageFrame &frame, const LatePayerReport &r, const Progress &progress)
{
    // A copy, as r is const and the stop has to be marked on the last bill. Drawing then finds it
    // on that row and as the reader's end; without bills, only the end carries it.
    QList<LatePayer> bills = r.bills;
    if (r.stop != data::Integrity::Ok && !bills.isEmpty())
        bills.last().integrity = r.stop;
    report::GatheredReader<LatePayerHead, LatePayer> reader({{{r.heading, r.eligible, r.instalmentPayers}, bills}},
                                                            r.stop);
    return drawLatePayerReport(frame, reader, progress);
}

ZeroAmountReport zeroAmountRows(db::Connection &c, const data::DistrictContext &district)
{
    ZeroAmountReader reader(c, district);
    ZeroAmountReport r;
    reader.nextSection(r.heading);
    ZeroAmountTotals totals;
    ZeroAmountBill b;
    while (reader.nextRow(b)) {
        // Only listed bills count in the totals, while every bill read goes into the list.
        if (b.listed)
            totals.add(b);
        r.bills.append(b);
    }
    r.stop = reader.end();
    r.parcels = totals.parcels;
    r.totalAssessment = totals.totalAssessment;
    r.totalPrevTax = totals.totalPrevTax;
    return r;
}

} // namespace act1
