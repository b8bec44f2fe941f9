#pragma once

// The printed payment record of one bill ("Payment Record Receipt") on the letter
// printer: how each taxing body's share was settled, with the receipt that paid it,
// the school instalments of a real-estate bill, and the total paid.
//
// A report in two steps: paymentRecord() gathers the record's lines from the database,
// drawPaymentRecord() draws them on a page frame. The print run on the letter printer
// is the windows' side (paymentinfoprintform.h):
//
//     const std::optional<paymentinfo::PaymentRecord> record =
//         paymentinfo::paymentRecord(MainConnection, CurrentDistrict, kind, billRow);
//     if (!record) { /* the integrity message */ }
//     report::PageFrame frame(print::currentPrinter(), paymentinfo::paymentRecordSetup());
//     paymentinfo::drawPaymentRecord(frame, *record);

#include "billkind.h"
#include "dbfwd.h"
#include "districtcontext.h"
#include "money.h"
#include "pageframe.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace paymentinfo {

/// The lines of one bill's payment record, as they are printed.
struct PaymentRecord
{
    data::BillKind kind = data::BillKind::RealEstate;
    QDate asOf;                       ///< the day printed, "As Of"
    QString municipality;             ///< tbl_Twpboro name, trimmed
    QString county;                   ///< tbl_County, trimmed
    QString taxYear, billNo, control; ///< trimmed
    /// Name, co-owner (real estate, when there is one), the address lines that are not
    /// empty and the city line, from the latest address change when the bill has one.
    QStringList owner;
    QString situs; ///< real estate: "Situs: " and the bill's SitusDesc1

    /// A body settled (paid or exonerated) or a school instalment paid: its sentence
    /// and, when a receipt paid it, the receipt's three lines.
    struct Section
    {
        QString heading;
        QStringList receiptLines;
    };
    QList<Section> sections;
    /// Whether any section was printed; none leaves the no-payments line.
    bool anyPayment = false;
    core::Money total; ///< the receipts' amounts told
};

/// Gathers the record of the bill on billRow's current row (ZRMaster or PCMaster, or a
/// query row with BillNo, Control, CAddrFlag, the owner columns, SitusDesc1 and the
/// three pay flags; not moved): the bill's unvoided receipts, its latest address row,
/// tbl_County and the municipality of the context. None for a bill flagged with an
/// address change that has no address row.
std::optional<PaymentRecord> paymentRecord(db::Connection &c, const data::DistrictContext &district,
                                           data::BillKind kind, const db::Recordset &billRow);

/// The record's page set-up: portrait letter, "Arial" 14 bold, a page break before
/// any line that would pass the foot of the page.
report::PageSetup paymentRecordSetup();

/// Draws the record on the frame, centred, on as many pages as it takes (no header),
/// and ends the document. An error while drawing leaves the document open for the
/// frame to abandon.
void drawPaymentRecord(report::PageFrame &frame, const PaymentRecord &record);

} // namespace paymentinfo
